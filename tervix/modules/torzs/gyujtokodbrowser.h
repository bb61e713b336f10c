// The collector-code lookup of the data forms: opens the master-data module's collector-code
// function (front function 11) in select mode with the text of the asking edit or link and writes
// the chosen code and name into the form's fields.
#pragma once
#include "tervix/modules/torzs/gyujtokodparams.h"

class TField;
class TObject;
class UIModulePublics;

class GyujtokodBrowser {
public:
    GyujtokodBrowser(UIModulePublics* front, TField* codeField, TField* nameField, TObject* codeEdit,
                     TObject* nameEdit, TObject* codeLink, TObject* nameLink);
    // The search by code (key 2009) or by name (2010) within the type (0: type 5, partners);
    // true when a code was chosen.
    bool Browse(TObject* sender, int tipus);

    UIModulePublics* front;
    TField* codeField;
    TField* nameField;
    TObject* codeEdit;
    TObject* nameEdit;
    TObject* codeLink;
    TObject* nameLink;
    GyujtokodokFuncParams request;
};
