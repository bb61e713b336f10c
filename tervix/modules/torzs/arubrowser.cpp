/*
 * Turns a lookup asked by a control into a call of the product search and writes the answer into
 * the form's dataset. The request member travels both ways: Browse fills in the search text,
 * CallFunc passes its address, and the chosen product is read back from the same members. The
 * pointers to fields and controls are borrowed, so they must outlive the browser.
 */
#include "tervix/modules/torzs/arubrowser.h"

#include "platform/vcl/db.h"
#include "tervix/framework/services/uimodel.h"
#include "tervix/modules/torzs/lookupbrowser.h"
#include "tervix/modules/torzs/torzsmodule.h"
#include "vclkit/Datasetguards.h"

AruBrowser::AruBrowser(UIModulePublics* front, TField* codeField, TField* nameField, TField* barcodeField,
                       TField* identifierField, TObject* codeEdit, TObject* nameEdit, TObject* barcodeEdit,
                       TObject* identifierEdit, TObject* codeLink, TObject* nameLink)
    : front(front),
      codeField(codeField),
      nameField(nameField),
      barcodeField(barcodeField),
      identifierField(identifierField),
      codeEdit(codeEdit),
      nameEdit(nameEdit),
      barcodeEdit(barcodeEdit),
      identifierEdit(identifierEdit),
      codeLink(codeLink),
      nameLink(nameLink) {}

bool AruBrowser::Browse(TObject* control) {
    // The request is reused between calls; without the reset the code chosen last time would pass
    // for a new choice.
    request.reset();
    int kind = defaultKind;
    // A name control wins over defaultKind, while the barcode and identifier edits count only when
    // defaultKind is 0.
    if (control && (control == nameEdit || control == nameLink)) {
        request.kulcs = 2008;
        browser::CopyCut(request.nev, nameField);
        kind = kKod;
    } else {
        if (kind == 0 && control && control == barcodeEdit) kind = kVonalkod;
        if (kind == 0 && control && control == identifierEdit) kind = kAzonosito;
        if (kind == kVonalkod && barcodeField) {
            request.kulcs = 29001;
            browser::CopyCut(request.vonalkod, barcodeField);
        } else if (kind == kAzonosito && identifierField) {
            request.kulcs = 31000;
            browser::CopyCut(request.azonosito, identifierField);
        } else if (kind == kKod && codeField) {
            request.kulcs = 2006;
            browser::CopyCut(request.cikkszam, codeField);
        }
    }
    request.select = 1;
    request.mode = 64;
    if (front) front->CallFunc(tzTermekKereses, &request);
    // An empty product code means nothing was chosen, and the dataset is left untouched.
    if (request.cikkszam[0] == 0) return false;
    // The first field present supplies the dataset, so the other fields must belong to it too; a
    // name field alone is not enough.
    TField* first = codeField ? codeField : barcodeField ? barcodeField : identifierField;
    if (!first || !first->DataSet()) return false;
    TDataSet* ds = first->DataSet();
    if (ds->State() == dsBrowse) ds->Edit();
    if (kind == kVonalkod && barcodeField) barcodeField->SetAsString(AnsiString(request.vonalkod));
    if (kind == kAzonosito && identifierField) identifierField->SetAsString(AnsiString(request.azonosito));
    if (codeField) codeField->SetAsString(AnsiString(request.cikkszam));
    if (nameField) nameField->SetAsString(AnsiString(request.nev));
    // This also posts an edit or insert that was already open before the call, together with its
    // other changes.
    if (ds->State() == dsEdit || ds->State() == dsInsert) ds->Post();
    return true;
}
