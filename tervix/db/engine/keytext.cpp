#include "tervix/db/engine/keytext.h"

#include <cstring>

#include "platform/sys/collation.h"
#include "tervix/db/engine/rdmcmp.h"

namespace {

// The order of a task without a country table: an empty table compares CP1250 bytes.
const sys::CountryTable& tableOf(const RDMCmp* cmp) {
    static const sys::CountryTable bytes;
    return cmp ? cmp->table() : bytes;
}

int sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

}  // namespace

int KeyTextCompare(const RDMCmp* cmp, const char* a, const char* b, bool ignoreCase) {
    return tableOf(cmp).compare(a, b, 0, ignoreCase);
}

int KeyTextStartsWith(const RDMCmp* cmp, const char* prefix, const char* text, bool ignoreCase) {
    if (!prefix || !text || !*prefix || !*text) return 1;
    // The collation compares character by character, so the first strlen(prefix) characters of
    // the text decide; a shorter text ends first and differs.
    int n = static_cast<int>(std::strlen(prefix));
    return tableOf(cmp).compare(prefix, text, n, ignoreCase) == 0 ? 0 : 1;
}

int KeyTextOrder(const RDMCmp* cmp, const char* a, const char* b) {
    if (int r = tableOf(cmp).compare(a, b, 0, false)) return r;
    return sign(std::strcmp(a, b));
}

const KeyTextFunction KeyCompareHooks[2] = {&KeyTextCompare, &KeyTextStartsWith};
