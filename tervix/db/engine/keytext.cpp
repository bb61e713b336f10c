#include "tervix/db/engine/keytext.h"

#include <cstring>

#include "platform/sys/ansistring.h"
#include "tervix/db/engine/rdmcmp.h"

namespace {
const RDMCmp* g_cmp = nullptr;

int compareBytes(const char* a, const char* b, bool ignoreCase) {
    const auto* x = reinterpret_cast<const unsigned char*>(a);
    const auto* y = reinterpret_cast<const unsigned char*>(b);
    for (;; ++x, ++y) {
        unsigned char cx = *x, cy = *y;
        if (ignoreCase) {
            cx = static_cast<unsigned char>(sys::LowerChar(static_cast<char>(cx)));
            cy = static_cast<unsigned char>(sys::LowerChar(static_cast<char>(cy)));
        }
        if (cx != cy) return cx < cy ? -1 : 1;
        if (cx == 0) return 0;
    }
}
}  // namespace

int KeyTextCompare(const char* a, const char* b, bool ignoreCase) {
    if (g_cmp && g_cmp->loaded()) return g_cmp->compare(a, b, 0, ignoreCase);
    return compareBytes(a, b, ignoreCase);
}

int KeyTextStartsWith(const char* prefix, const char* text, bool ignoreCase) {
    if (!prefix || !text || !*prefix || !*text) return 1;
    if (ignoreCase) return sys::StartsWithIC(text, prefix) ? 0 : 1;
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0 ? 0 : 1;
}

const KeyTextFunction KeyCompareHooks[2] = {&KeyTextCompare, &KeyTextStartsWith};

void SetKeyCompareTable(const RDMCmp* cmp) { g_cmp = cmp; }
const RDMCmp* KeyCompareTable() { return g_cmp; }
