/*
 * Opens the ledger-account chooser for a data form, either through the form's own selection
 * function or through the front, and writes the chosen pair into its fields.
 */
#include "tervix/modules/torzs/fkvszambrowser.h"

#include "platform/vcl/db.h"
#include "tervix/framework/services/uimodel.h"
#include "tervix/modules/torzs/torzsmodule.h"
#include "vclkit/Datasetguards.h"

bool FkvszamBrowser::Browse(TField* numberField, TField* nameField) {
    if (!select || !numberField) return false;
    AnsiString number, name;
    const AnsiString shownName = nameField ? nameField->AsString() : AnsiString();
    // An empty number counts as no choice, so a cancelled selection leaves both fields untouched.
    if (!select(numberField->AsString(), shownName, number, name) || number.IsEmpty()) return false;
    // The account number holds at most 7 characters and the name 31.
    return WriteChosenPair(numberField, number.SubString(1, 7), nameField, name.SubString(1, 31));
}

bool FkvszamBrowser::Browse(TObject*) {
    request.reset();
    browser::CopyCut(request.kod, codeField);
    request.kulcs = 6006;
    request.mode = 64;
    request.select = 1;
    if (front) front->CallFunc(tzFokonyviSzamok, &request);
    return take(request);
}
