// The product lookup of the edit forms: opens the master-data module's product search in select
// mode (front function 14) with the text of the asking control and writes the chosen product's
// code (and the searched name, barcode or identifier) into the form's fields.
#pragma once
#include "tervix/modules/torzs/torzsparams.h"

class TField;
class TObject;
class UIModulePublics;

class AruBrowser {
public:
    // Search kinds of the default kind (0: none, the asking control decides).
    enum { kKod = 1, kVonalkod = 2, kAzonosito = 3 };

    AruBrowser(UIModulePublics* front, TField* codeField, TField* nameField, TField* barcodeField,
               TField* identifierField, TObject* codeEdit, TObject* nameEdit, TObject* barcodeEdit,
               TObject* identifierEdit, TObject* codeLink, TObject* nameLink);
    // True when a product was chosen and written into the dataset.
    bool Browse(TObject* control);

    UIModulePublics* front;
    TField* codeField;
    TField* nameField;
    TField* barcodeField;
    TField* identifierField;
    TObject* codeEdit;
    TObject* nameEdit;
    TObject* barcodeEdit;
    TObject* identifierEdit;
    TObject* codeLink;
    TObject* nameLink;
    int defaultKind = 0;
    AruKeresesFuncParams request;
};
