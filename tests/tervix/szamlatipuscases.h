// The kinds of documents that the readers of cancelling documents are tested over: a document
// that names another invoice (stornosorszam) cancels it only when its kind's base type is the
// cancelling one; a correction names the invoice it corrects too. Built-in kinds and user types
// of each base.
#pragma once
#include <cstdint>

namespace szamlatipuscases {

struct Kind {
    const char* name;
    int32_t kod;       // nyomtatasmodkod of the document
    int32_t userBase;  // the base type of a user type of the type list; 0 for a built-in kind
    int32_t names;     // the serial it names (stornosorszam)
    bool cancels;
};

inline constexpr Kind kKinds[] = {
    {"cancelling", 2, 0, 1, true},
    {"correction", 5, 0, 1, false},
    {"normal", 1, 0, 0, false},
    {"user type of the cancelling base", 12, 2, 1, true},
    {"user type of the correction base", 15, 5, 1, false},
    {"user type of the normal base", 11, 1, 0, false},
};

}  // namespace szamlatipuscases
