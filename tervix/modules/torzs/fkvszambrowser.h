// The ledger-account lookup of the data forms: the master-data module's ledger-account selection
// opened on the number (or, with an empty number, the name) of the fields the caller names, the
// chosen account written into them.
#pragma once
#include <functional>

#include "platform/sys/ansistring.h"

class TField;

class FkvszamBrowser {
public:
    // (current number, current name, out number, out name) -> true when an account was chosen.
    using Selection = std::function<bool(const AnsiString&, const AnsiString&, AnsiString&, AnsiString&)>;

    explicit FkvszamBrowser(Selection select) : select(std::move(select)) {}
    // True when an account was chosen and written into the number and name fields (the name
    // field may be absent).
    bool Browse(TField* numberField, TField* nameField);

    Selection select;
};
