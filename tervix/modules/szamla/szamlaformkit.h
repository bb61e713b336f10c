// Small builders of the invoice module's windows: a caption label beside a control, a group box,
// the module's data form base that reaches the data module through the front at every use, and
// the loading of whole record types into lookup lists.
#pragma once
#include <initializer_list>
#include <memory>
#include <vector>

#include "platform/vcl/dbctrls.h"
#include "platform/vcl/extctrls.h"
#include "platform/vcl/stdctrls.h"
#include "tervix/db/datasets/reccds.h"
#include "tervix/db/engine/opguard.h"
#include "tervix/forms/modulebinding.h"
#include "tervix/forms/qzbaseform.h"

class OperationGuard;
class RDMDb;
class SzamlaGuiFront;
class SzamlaGuiModule;
class TSzamlaDMod;

namespace szamlaui {

TLabel* Label(TWinControl* parent, const AnsiString& caption, int left, int top, int width = 110);
TGroupBox* Group(TWinControl* parent, const AnsiString& caption, int left, int top, int width, int height);
// Places a control and returns it.
template <class C>
C* Place(C* control, TWinControl* parent, int left, int top, int width, int height = 21) {
    control->SetParent(parent);
    control->SetBounds(left, top, width, height);
    return control;
}
// The target's only row becomes a copy of the source's current row (every field, keys included).
void ReplaceRow(TClientDataSet* target, TDataSet* source);
// The source's current row into a new row (append) or the current row of the target, posted.
void StoreRow(TDataSet* target, TDataSet* source, bool append);
// Every record of the type (engine order) appended to the dataset; the dataset is emptied first.
int SelectAll(RDMDb* db, int recordType, int recordSize, TRecCDS* into);
// Appends a {key, text} row to a list dataset (text may be null for an empty name).
void AppendRow(TDataSet* list, const char* keyField, int key, const char* textField = nullptr, const char* text = nullptr);

using ::ListReadLocks;

}  // namespace szamlaui

// The base of the invoice module's data dialogs: the module and the front they belong to, and
// the data module looked up anew at every use, so a window left open while the databases are
// released (and reattached) never touches a data module that is gone.
class TSzamlaDialogForm : public TDialogForm {
public:
    template <class T>
    TSzamlaDialogForm(TComponent* owner, T** global, SzamlaGuiFront* front) : TDialogForm(owner, global), front_(front) {}
    // The open data module, or null (the databases are released).
    TSzamlaDMod* dmod() const;
    SzamlaGuiModule* module() const;
    // The data module, or null after telling the user that the data are not available now.
    TSzamlaDMod* requireDMod();
    AnsiString text(const char* key) const;
    int companyId() const;

protected:
    SzamlaGuiFront* front_;
};
