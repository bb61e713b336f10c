// The ledger-account lookup of the data forms: the master-data module's ledger-account window
// (front function 0) opened in select mode on the number of the code field, the chosen account
// written into the fields. A form of a module that reaches the window through a selection
// function of its own (the invoice module's) gives that function instead of the front.
#pragma once
#include <functional>

#include "platform/sys/ansistring.h"
#include "tervix/modules/torzs/fkvszamparams.h"
#include "tervix/modules/torzs/lookupbrowser.h"

class TField;

class FkvszamBrowser : public CodeNameBrowser {
public:
    // (current number, current name, out number, out name) -> true when an account was chosen.
    using Selection = std::function<bool(const AnsiString&, const AnsiString&, AnsiString&, AnsiString&)>;

    explicit FkvszamBrowser(Selection select)
        : CodeNameBrowser(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), select(std::move(select)) {}
    using CodeNameBrowser::CodeNameBrowser;
    // Through the selection function: true when an account was chosen and written into the
    // number and name fields (the name field may be absent).
    bool Browse(TField* numberField, TField* nameField);
    // Through the front, whichever control asks: always by the code field's number. True when an
    // account was chosen.
    bool Browse(TObject* sender);

    Selection select;
    FkvszamokFuncParams request;
};
