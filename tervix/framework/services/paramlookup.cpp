/*
 * Scans the option items from index 1 upward and returns a pointer into the matching item's own
 * text, just past its '='.
 */
#include "tervix/framework/services/paramlookup.h"

#include <cstring>

#include "tervix/framework/services/easyparam.h"

const char* GetValueIC(const EasyParam& params, const char* key) {
    if (!key) return nullptr;
    const size_t n = std::strlen(key);
    for (int i = 1; i < params.Count(); ++i) {
        if (params.Kind(i) != EasyParam::kindOption) continue;
        const char* item = params.GetItem(i);
        if (!item || !*item) continue;
        const char* k = item + 1;  // after the dash or slash
        const char* eq = std::strchr(k, '=');
        const size_t len = eq ? static_cast<size_t>(eq - k) : std::strlen(k);
        if (len != n || !sys::SameTextIC(std::string_view(k, len), std::string_view(key, n))) continue;
        // A match without '=' ends the search with null; "/Lang=de" looked up as "LANG" gives
        // "de".
        return eq ? eq + 1 : nullptr;
    }
    return nullptr;
}
