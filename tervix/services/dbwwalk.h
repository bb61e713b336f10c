// Key walks of the services: each positions by a key find and then steps, never by a
// remembered position, so a walk stands after writes of the same walk. Each leaves the record
// of the key it answers current and copies the key into got.
#pragma once
#include "tervix/db/engine/rdmdb.h"

namespace dbw {

// The first key at or after the value. A walk that steps on along the key from there (the lines
// of one document) has its find read ahead what such a short range holds.
inline int FindOrNext(RDMDb& d, int field, const void* value, void* got, bool walkFollows = false) {
    int s = walkFollows ? d.keyWalkFind(field, value) : d.keyFind(field, value);
    if (s == 2) s = d.keyNext(field);
    if (s == 0) s = d.keyRead(got);
    return s;
}
// FindOrNext for a walk that steps on along the key from there.
inline int WalkFrom(RDMDb& d, int field, const void* value, void* got) { return FindOrNext(d, field, value, got, true); }
// The last key at or before the value.
inline int FindOrPrev(RDMDb& d, int field, const void* value, void* got) {
    int s = d.keyFind(field, value);
    if (s == 2) s = d.keyPrev(field);
    if (s == 0) s = d.keyRead(got);
    return s;
}
// The first key after the value (present or not).
inline int NextAfter(RDMDb& d, int field, const void* value, void* got) {
    int s = d.keyFind(field, value);
    if (s == 0 || s == 2) s = d.keyNext(field);
    if (s == 0) s = d.keyRead(got);
    return s;
}
// The last key before the value (present or not).
inline int PrevBefore(RDMDb& d, int field, const void* value, void* got) {
    int s = d.keyFind(field, value);
    if (s == 0 || s == 2) s = d.keyPrev(field);
    if (s == 0) s = d.keyRead(got);
    return s;
}

}  // namespace dbw
