// The partner lookup of the data forms: opens the partner search (partner front function 0) with
// the text of the asking edit or link and writes the chosen partner's code and name into the
// form's fields.
#pragma once
#include "tervix/modules/partner/partnerparams.h"
#include "tervix/modules/torzs/lookupbrowser.h"

class PartnerBrowser : public CodeNameBrowser {
public:
    // The name control is the name edit's link (or any second control asking by name).
    using CodeNameBrowser::CodeNameBrowser;
    // The search by code (code edit or link) or by name (name edit or control) in the mode
    // (select unless 2); true when a partner was written into the fields.
    bool Browse(TObject* control, int mode = 64);

    PartnerKeresesFuncParams request;
};
