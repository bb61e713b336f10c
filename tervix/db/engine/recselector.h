// Record selectors: which records of one type a read, count or erase walks (a key range, a
// prefix, one exact key, the members of a set, or every record of the type).
#pragma once
#include <cstring>

#include "tervix/db/engine/keymanip.h"

class RDMDb;
class RecStore;

class RecSelector {
public:
    RecSelector(int recordType, int keyField, int keyLength, bool useUpper, bool ignoreCase, int dataField);
    // Bounds copied in (key length bytes each); either may be null.
    RecSelector(int recordType, int keyField, int keyLength, bool useUpper, bool ignoreCase, int dataField,
                const void* lower, const void* upper = nullptr);
    // A lower bound given as text: copied up to the key length, the rest zero.
    RecSelector(int recordType, int keyField, int keyLength, bool useUpper, bool ignoreCase, int dataField,
                const char* lowerText);
    virtual ~RecSelector();
    RecSelector(const RecSelector&) = delete;
    RecSelector& operator=(const RecSelector&) = delete;

    virtual const void* lowerBound() const { return hasLower_ ? lower_ : nullptr; }
    virtual const void* upperBound() const { return hasUpper_ ? upper_ : nullptr; }
    virtual int getKeyLength() const { return keyLength; }
    virtual int getRecordType() const { return recordType; }
    virtual int getKeyField() const { return keyField; }
    virtual bool getUseUpper() const { return useUpper; }
    virtual int compare(const void* a, const void* b, int field) const { return 0; }
    virtual int prefixCompare(const void* a, const void* b, int field) const { return 0; }
    virtual void copy(void* to, const void* from) const {}
    virtual void increment(void* key) const {}
    virtual void setPrefixMode(bool flag, int length) {}
    // 0 when a and b agree in every part but the last (the group of a key: a currency of
    // {currency, date}); a one-part key, and the base, have one group.
    virtual int groupCompare(const void* a, const void* b) const { return 0; }
    // compare by the key order, also in prefix mode (where compare tests prefixes).
    virtual int orderCompare(const void* a, const void* b, int field) const { return compare(a, b, field); }
    // The collation key texts compare by: every walk sets the one of the task of the database it
    // walks, so that its range and stop tests follow that database's key order.
    virtual void setCollation(const RDMCmp* cmp) { collation_ = cmp; }
    const RDMCmp* collation() const { return collation_; }

    // Replaces the bounds (key length bytes; null clears one).
    void setLower(const void* lower);
    void setUpper(const void* upper);
    void* lowerBuffer() { return lower_; }
    void* upperBuffer() { return upper_; }

    // The walk: delivers every selected record to the store (or erases or counts them).
    // lock: take a read lock (erasing: begin a transaction level and take a write lock).
    // Returns 0, 5 (lock or store refused), -26 (no transaction) or the engine status.
    static int run(RecSelector& s, RecStore* store, bool erase, int* count, bool lock, const char* trName, RDMDb* db);
    static int select(RecSelector& s, RecStore& store, bool lock, RDMDb* db);
    // Asks the engine for the first `rows` entries of the walk that select makes, read ahead
    // (on the server sent with the next statement): the code lists a window opens with, asked
    // one after another, cost one round trip. Nothing for a set's or a keyless walk.
    static int ahead(RecSelector& s, int rows, RDMDb* db);
    // What a code list's walk asks for ahead: most code lists are shorter, so that their end
    // comes with their first read.
    static constexpr int kListRows = 32;
    static int erase(RecSelector& s, bool lock, const char* trName, RDMDb* db);
    static int count(RecSelector& s, int* count, bool lock, RDMDb* db);
    // Finds the last key of the range and copies it into the upper bound: 0, or 2 when the
    // range holds no key (or the selector has no key range).
    static int firstKeyInRange(RecSelector& s, bool lock, RDMDb* db);
    static int lastKeyInRange(RecSelector& s, bool lock, RDMDb* db) { return firstKeyInRange(s, lock, db); }

    int recordType;
    int keyField;
    int keyLength;
    int dataField;
    bool useUpper;
    bool ignoreCase;
    int skipCount = 0;
    bool stepAfterHit = false;
    bool stepBackAfterHit = false;
    bool nextThenPrev = false;
    bool prevIfNotFound = false;
    bool prefixMode = false;
    int prefixLength = 0;

protected:
    bool prefixTest() const { return prefixMode || prefixLength > 0; }
    const RDMCmp* collation_ = nullptr;
    char* lower_ = nullptr;
    char* upper_ = nullptr;
    bool hasLower_ = false;
    bool hasUpper_ = false;
};

// One record by an exact key, or (key field 0) the first record whose data field equals it.
class SingleRecSelector : public RecSelector {
public:
    using RecSelector::RecSelector;
    const void* upperBound() const override { return nullptr; }
    virtual const void* key() const { return lowerBound(); }

    static int select(SingleRecSelector& s, RecStore& store, bool lock, RDMDb* db);
    // 0 when the key exists, 2 when not.
    static int exists(SingleRecSelector& s, bool lock, RDMDb* db);
    // The record after (direction > 0), before (< 0) or at (0) the key.
    static int selectNeighbour(SingleRecSelector& s, int direction, RecStore& store, bool lock, RDMDb* db);
};

// The members of a set: record type is the owner type, key field the set.
class SetSelector : public RecSelector {
public:
    SetSelector(int ownerRecordType, int set) : RecSelector(ownerRecordType, set, 0, false, false, 0) {}
    int set() const { return keyField; }
};

// Every record of a type in the engine's record order.
class DbaSelector : public RecSelector {
public:
    DbaSelector(int recordType, int dataField = 0) : RecSelector(recordType, 0, 0, false, false, dataField) {}
};

// A key range over a typed key compared by the key's manipulator.
template <class Key, int RecordType, int KeyField, class Manip, bool UseUpper = true, bool IgnoreCase = true>
class TypedRecSelector : public RecSelector {
public:
    TypedRecSelector() : RecSelector(RecordType, KeyField, sizeof(Key), UseUpper, IgnoreCase, 0) {}
    explicit TypedRecSelector(const Key& lower)
        : RecSelector(RecordType, KeyField, sizeof(Key), UseUpper, IgnoreCase, 0, &lower) {}
    TypedRecSelector(const Key& lower, const Key& upper)
        : RecSelector(RecordType, KeyField, sizeof(Key), UseUpper, IgnoreCase, 0, &lower, &upper) {}
    TypedRecSelector(const Key* lower, const Key* upper)
        : RecSelector(RecordType, KeyField, sizeof(Key), UseUpper, IgnoreCase, 0, lower, upper) {}
    // A text lower bound (a text key or the leading text of one).
    explicit TypedRecSelector(const char* lowerText)
        : RecSelector(RecordType, KeyField, sizeof(Key), UseUpper, IgnoreCase, 0, lowerText) {}

    int compare(const void* a, const void* b, int) const override { return manip_.compare(a, b, ignoreCase); }
    int prefixCompare(const void* a, const void* b, int) const override {
        return manip_.prefixCompare(a, b, ignoreCase, prefixLength);
    }
    void copy(void* to, const void* from) const override { manip_.copy(to, from); }
    void setCollation(const RDMCmp* cmp) override {
        RecSelector::setCollation(cmp);
        manip_.setCollation(cmp);
    }
    void increment(void* key) const override { manip_.increment(key); }
    int orderCompare(const void* a, const void* b, int) const override { return manip_.orderCompare(a, b); }
    int groupCompare(const void* a, const void* b) const override {
        return manip_.partCount() > 1 ? manip_.prefixCompare(a, b, ignoreCase, 1) : 0;
    }
    void setPrefixMode(bool flag, int length) override {
        prefixMode = flag;
        manip_.SetPrefixMatch(flag ? 1 : 0);
        prefixLength = length;
    }
    Key* lower() { return reinterpret_cast<Key*>(lower_); }
    Key* upper() { return reinterpret_cast<Key*>(upper_); }
    Manip& manipulator() { return manip_; }

protected:
    Manip manip_;
};

// One record by a typed exact key.
template <class Key, int RecordType, int KeyField, class Manip>
class TypedSingleRecSelector : public SingleRecSelector {
public:
    TypedSingleRecSelector() : SingleRecSelector(RecordType, KeyField, sizeof(Key), true, false, 0) {}
    explicit TypedSingleRecSelector(const Key& key)
        : SingleRecSelector(RecordType, KeyField, sizeof(Key), true, false, 0, &key) {}

    int compare(const void* a, const void* b, int) const override { return manip_.compare(a, b, ignoreCase); }
    int prefixCompare(const void* a, const void* b, int) const override {
        return manip_.prefixCompare(a, b, ignoreCase, prefixLength);
    }
    void copy(void* to, const void* from) const override { manip_.copy(to, from); }
    void setCollation(const RDMCmp* cmp) override {
        RecSelector::setCollation(cmp);
        manip_.setCollation(cmp);
    }
    void setKey(const Key& key) { setLower(&key); }
    Key* keyValue() { return reinterpret_cast<Key*>(lower_); }

protected:
    Manip manip_;
};

// The first record of type 10000 whose data field 2 equals a 41-byte text.
class TypedSingleDbaSelector : public SingleRecSelector {
public:
    explicit TypedSingleDbaSelector(const char* text)
        : SingleRecSelector(10000, 0, 41, true, true, 2, text) {}
    int compare(const void* a, const void* b, int) const override { return manip_.compare(a, b, ignoreCase); }
    int prefixCompare(const void* a, const void* b, int) const override {
        return manip_.prefixCompare(a, b, ignoreCase, prefixLength);
    }
    void copy(void* to, const void* from) const override { manip_.copy(to, from); }
    void setCollation(const RDMCmp* cmp) override {
        RecSelector::setCollation(cmp);
        manip_.setCollation(cmp);
    }

private:
    ByteStructManipS<41> manip_;
};
