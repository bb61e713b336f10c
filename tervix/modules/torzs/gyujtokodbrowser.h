// The collector-code lookup of the data forms: opens the master-data module's collector-code
// function (front function 11) in select mode with the text of the asking edit or link and writes
// the chosen code and name into the form's fields.
#pragma once
#include "tervix/modules/torzs/gyujtokodparams.h"
#include "tervix/modules/torzs/lookupbrowser.h"

class GyujtokodBrowser : public CodeNameBrowser {
public:
    using CodeNameBrowser::CodeNameBrowser;
    // The search by code (key 2009) or by name (2010) within the type (0: type 5, partners);
    // true when a code was chosen.
    bool Browse(TObject* sender, int tipus);

    GyujtokodokFuncParams request;
};
