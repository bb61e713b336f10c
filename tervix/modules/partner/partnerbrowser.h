// The partner lookup of the data forms: opens the partner search (partner front function 0) with
// the text of the asking edit or link and writes the chosen partner's code and name into the
// form's fields.
#pragma once
#include "tervix/modules/partner/partnerparams.h"

class TField;
class TObject;
class UIModulePublics;

class PartnerBrowser {
public:
    PartnerBrowser(UIModulePublics* front, TField* codeField, TField* nameField, TObject* codeEdit, TObject* nameEdit,
                   TObject* codeLink, TObject* nameControl);
    // The search by code (code edit or link) or by name (name edit or control) in the mode
    // (select unless 2); true when a partner was written into the fields.
    bool Browse(TObject* control, int mode = 64);

    UIModulePublics* front;
    TField* codeField;
    TField* nameField;
    TObject* codeEdit;
    TObject* nameEdit;
    TObject* codeLink;
    TObject* nameControl;
    PartnerKeresesFuncParams request;
};
