// The invoice kinds (a header's nyomtatasmodkod) by their base type. A kind of the type list
// (NYOMTATASIMOD) carries its base type (0..8); a code that is not listed is a built-in kind and
// is its own base type. Both a cancelling document and a correction name another invoice
// (stornosorszam): only the base type tells them apart, so every reader asks these.
#pragma once
#include <cstdint>

#include "tervix/db/records/szamla.h"

namespace szamlatipus {

constexpr int kNormal = 1;
constexpr int kErvenytelenito = 2;  // cancels the invoice it names
constexpr int kHelyesbito = 5;      // corrects the invoice it names and stands as an invoice of its own

// The base type of kind `kod`; `listed` is its record of the type list, or none.
inline int Alaptipus(int32_t kod, const nyomtatasimod_rec* listed) {
    if (!listed) return kod;
    return listed->rogzitesido >= 0 && listed->rogzitesido <= 8 ? listed->rogzitesido : 0;
}

// A document of this base type cancels the document it names.
constexpr bool Ervenytelenito(int alaptipus) { return alaptipus == kErvenytelenito; }

}  // namespace szamlatipus
