/*
 * Compares, copies and steps keys held as raw structs, using a table of parts (offset, size, and
 * kind: 4-byte integer, 2-byte integer or text). Earlier parts weigh more, so the order of the
 * table is the sort order. The three comparisons share one loop and differ in how many parts they
 * take and which text comparison they pass. The minimum, maximum and increment operations rewrite
 * a key in place, inside the caller's buffer.
 */
#include "tervix/db/engine/keymanip.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {

// Copied bytewise because a part's offset need not be aligned for its type.
int32_t getLong(const char* p) {
    int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
void putLong(char* p, int32_t v) { std::memcpy(p, &v, 4); }
int16_t getShort(const char* p) {
    int16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

int sign(int v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// The text of a part, zero-terminated: in place when it ends within its n bytes, else copied.
const char* terminated(const char* p, int n, std::string& tmp) {
    // The result points into p or tmp, so both must outlive its use.
    if (std::memchr(p, 0, static_cast<size_t>(n))) return p;
    tmp.assign(p, static_cast<size_t>(n));
    return tmp.c_str();
}

// Raises the last character before the terminator: "AB" becomes "AC". An empty text stays empty,
// and 0xFF wraps to 0, which shortens the text.
void raiseText(char* p, int n) {
    size_t len = strnlen(p, static_cast<size_t>(n));
    if (len == 0) {
        std::memset(p, 0, n >= 2 ? 2 : static_cast<size_t>(n));
        return;
    }
    p[len - 1] = static_cast<char>(static_cast<unsigned char>(p[len - 1]) + 1);
}

}  // namespace

StructManipulator::StructManipulator() : textCompare_(KeyCompareHooks[0]) {}

// Only mode 1 selects the second hook; any other value returns to the first.
void StructManipulator::SetPrefixMatch(int mode) {
    prefixMode_ = mode == 1;
    textCompare_ = KeyCompareHooks[prefixMode_ ? 1 : 0];
}

LayoutManipulator::LayoutManipulator(const Part* parts, int count, bool keepLastLong)
    : count_(count), keepLastLong_(keepLastLong) {
    for (int i = 0; i < count && i < 4; ++i) parts_[i] = parts[i];
}

// The last part in the table must also be the one that ends furthest into the struct.
int LayoutManipulator::keySize() const {
    const Part& last = parts_[count_ - 1];
    return last.offset + last.size;
}

// The first parts of two keys in order, texts through the given key-text comparison.
int LayoutManipulator::compareParts(const void* a, const void* b, bool ignoreCase, int parts,
                                    KeyTextFunction text) const {
    // The first unequal part decides. Integers are compared rather than subtracted, since a
    // difference could overflow.
    const auto* x = static_cast<const char*>(a);
    const auto* y = static_cast<const char*>(b);
    for (int i = 0; i < parts; ++i) {
        const Part& p = parts_[i];
        int r = 0;
        if (p.kind == Long) {
            int32_t u = getLong(x + p.offset), v = getLong(y + p.offset);
            r = u < v ? -1 : (u > v ? 1 : 0);
        } else if (p.kind == Short) {
            int16_t u = getShort(x + p.offset), v = getShort(y + p.offset);
            r = u < v ? -1 : (u > v ? 1 : 0);
        } else {
            std::string ta, tb;
            const char* u = terminated(x + p.offset, p.size, ta);
            const char* v = terminated(y + p.offset, p.size, tb);
            r = sign(text ? text(cmp_, u, v, ignoreCase) : KeyTextOrder(cmp_, u, v));
        }
        if (r) return r;
    }
    return 0;
}

int LayoutManipulator::compare(const void* a, const void* b, bool ignoreCase) const {
    return prefixCompare(a, b, ignoreCase, 0);
}

// Leaves out the last n parts: with three parts and n = 1, the first two count. A negative n
// counts as 0, and a single-part key is compared whole.
int LayoutManipulator::prefixCompare(const void* a, const void* b, bool ignoreCase, int n) const {
    return compareParts(a, b, ignoreCase, count_ == 1 ? 1 : count_ - (n > 0 ? n : 0), textCompare_);
}

// Passing no hook makes the result independent of SetPrefixMatch.
int LayoutManipulator::orderCompare(const void* a, const void* b) const {
    return compareParts(a, b, false, count_, nullptr);
}

// The last part of a multi-part key is left untouched in the target.
void LayoutManipulator::copy(void* to, const void* from) const {
    int parts = count_ == 1 ? 1 : count_ - 1;
    auto* t = static_cast<char*>(to);
    const auto* f = static_cast<const char*>(from);
    for (int i = 0; i < parts; ++i) {
        const Part& p = parts_[i];
        if (p.kind == Text)
            std::strncpy(t + p.offset, f + p.offset, static_cast<size_t>(p.size));
        else
            std::memcpy(t + p.offset, f + p.offset, static_cast<size_t>(p.size));
    }
}

void LayoutManipulator::setMinimum(void* key) const {
    std::memset(key, 0, static_cast<size_t>(keySize()));
}

void LayoutManipulator::setMaximum(void* key) const {
    auto* k = static_cast<char*>(key);
    for (int i = 0; i < count_; ++i) {
        const Part& p = parts_[i];
        if (p.kind == Long) {
            putLong(k + p.offset, INT32_MAX);
        } else if (p.kind == Short) {
            int16_t v = INT16_MAX;
            std::memcpy(k + p.offset, &v, 2);
        } else {
            // 0xFF is the highest byte value; the final byte stays zero as terminator.
            std::memset(k + p.offset, 0xFF, static_cast<size_t>(p.size - 1));
            k[p.offset + p.size - 1] = 0;
        }
    }
}

// Steps the last part but one and clears the last: {1, 5, 7} becomes {1, 6, 0}, or {1, 6, 7} when
// keepLastLong_ holds and the last part is a Long. Nothing carries into earlier parts.
void LayoutManipulator::increment(void* key) const {
    auto* k = static_cast<char*>(key);
    auto raise = [&](const Part& p) {
        if (p.kind == Long)
            putLong(k + p.offset, static_cast<int32_t>(static_cast<uint32_t>(getLong(k + p.offset)) + 1u));
        else if (p.kind == Short) {
            int16_t v = static_cast<int16_t>(static_cast<uint16_t>(getShort(k + p.offset)) + 1u);
            std::memcpy(k + p.offset, &v, 2);
        } else
            raiseText(k + p.offset, p.size);
    };
    if (count_ == 1) {
        raise(parts_[0]);
        return;
    }
    raise(parts_[count_ - 2]);
    const Part& last = parts_[count_ - 1];
    if (keepLastLong_ && last.kind == Long) return;
    if (last.kind == Text)
        k[last.offset] = 0;
    else
        std::memset(k + last.offset, 0, static_cast<size_t>(last.size));
}
