// Key manipulators: compare, copy and step compound key values as the engine stores them
// (parts one after another without gaps: L a 4-byte signed long, H a 2-byte signed short,
// S<n> a zero-terminated text of n bytes).
#pragma once
#include "tervix/db/engine/keytext.h"

class StructManipulator {
public:
    StructManipulator();
    virtual ~StructManipulator() = default;

    // 1 when a is larger, -1 when smaller, 0 when equal; part by part in order.
    virtual int compare(const void* a, const void* b, bool ignoreCase) const = 0;
    // As compare, but the last n parts are not compared (a one-part key ignores n).
    virtual int prefixCompare(const void* a, const void* b, bool ignoreCase, int n) const = 0;
    // Copies every part but the last (a one-part key whole).
    virtual void copy(void* to, const void* from) const = 0;
    virtual void setMinimum(void* key) const = 0;
    virtual void setMaximum(void* key) const = 0;
    // The next key after a prefix: see the implementation.
    virtual void increment(void* key) const = 0;
    virtual int partCount() const = 0;
    // The order the engine keeps the keys in: as compare, but text parts always in full (also
    // in prefix mode), by the collation's exact table and then by their bytes.
    virtual int orderCompare(const void* a, const void* b) const = 0;

    // Mode 1: text parts compare as prefixes (KeyTextStartsWith); any other mode: in full.
    void SetPrefixMatch(int mode);
    bool prefixMatch() const { return prefixMode_; }

    // The collation text parts compare by: the one of the task whose keys are compared (null:
    // CP1250 bytes).
    void setCollation(const RDMCmp* cmp) { cmp_ = cmp; }
    const RDMCmp* collation() const { return cmp_; }

protected:
    KeyTextFunction textCompare_;
    bool prefixMode_ = false;
    const RDMCmp* cmp_ = nullptr;
};

// A manipulator over a table of key parts; the named layouts below are its instances.
class LayoutManipulator : public StructManipulator {
public:
    enum Kind : char { Long = 'L', Short = 'H', Text = 'S' };
    struct Part {
        Kind kind;
        int offset;
        int size;
    };

    // keepLastLong: increment leaves a last long part as it is.
    LayoutManipulator(const Part* parts, int count, bool keepLastLong = false);

    int compare(const void* a, const void* b, bool ignoreCase) const override;
    int prefixCompare(const void* a, const void* b, bool ignoreCase, int n) const override;
    void copy(void* to, const void* from) const override;
    void setMinimum(void* key) const override;
    void setMaximum(void* key) const override;
    void increment(void* key) const override;
    int partCount() const override { return count_; }
    int orderCompare(const void* a, const void* b) const override;
    int keySize() const;

private:
    // text null: the key order (KeyTextOrder).
    int compareParts(const void* a, const void* b, bool ignoreCase, int parts, KeyTextFunction text) const;
    Part parts_[4];
    int count_;
    bool keepLastLong_;
};

#define TERVIX_KEY_LAYOUT(Name, Keep, ...)                                             \
    class Name : public LayoutManipulator {                                            \
        static constexpr Part kParts[] = {__VA_ARGS__};                                \
                                                                                       \
    public:                                                                            \
        Name() : LayoutManipulator(kParts, sizeof kParts / sizeof kParts[0], Keep) {} \
    }

#define TERVIX_KEY_LAYOUT_N(Name, Keep, ...)                                           \
    template <int N>                                                                   \
    class Name : public LayoutManipulator {                                            \
        static constexpr Part kParts[] = {__VA_ARGS__};                                \
                                                                                       \
    public:                                                                            \
        Name() : LayoutManipulator(kParts, sizeof kParts / sizeof kParts[0], Keep) {} \
    }

TERVIX_KEY_LAYOUT(ByteStructManipL, false, {Long, 0, 4});
TERVIX_KEY_LAYOUT(ByteStructManipL2, false, {Long, 0, 4}, {Long, 4, 4});
TERVIX_KEY_LAYOUT(ByteStructManipL3, false, {Long, 0, 4}, {Long, 4, 4}, {Long, 8, 4});
TERVIX_KEY_LAYOUT(ByteStructManipL4, false, {Long, 0, 4}, {Long, 4, 4}, {Long, 8, 4}, {Long, 12, 4});
TERVIX_KEY_LAYOUT(ByteStructManipLLHL, false, {Long, 0, 4}, {Long, 4, 4}, {Short, 8, 2}, {Long, 10, 4});
TERVIX_KEY_LAYOUT_N(ByteStructManipLLS, false, {Long, 0, 4}, {Long, 4, 4}, {Text, 8, N});
TERVIX_KEY_LAYOUT_N(ByteStructManipLLSL, false, {Long, 0, 4}, {Long, 4, 4}, {Text, 8, N}, {Long, 8 + N, 4});
TERVIX_KEY_LAYOUT_N(ByteStructManipLS, false, {Long, 0, 4}, {Text, 4, N});
TERVIX_KEY_LAYOUT_N(ByteStructManipLSL, true, {Long, 0, 4}, {Text, 4, N}, {Long, 4 + N, 4});
TERVIX_KEY_LAYOUT_N(ByteStructManipSL, false, {Text, 0, N}, {Long, N, 4});
TERVIX_KEY_LAYOUT_N(ByteStructManipSLL, false, {Text, 0, N}, {Long, N, 4}, {Long, N + 4, 4});
TERVIX_KEY_LAYOUT_N(ByteStructManipS, false, {Text, 0, N});

#undef TERVIX_KEY_LAYOUT
#undef TERVIX_KEY_LAYOUT_N
