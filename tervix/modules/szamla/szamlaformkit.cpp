/*
 * Builds captioned controls, copies rows between datasets, fills lists from a database and gives
 * dialog forms their data module. The form asks its front for the module on each call and keeps no
 * copy, so the answer can turn null between calls.
 */
#include "tervix/modules/szamla/szamlaformkit.h"

#include "platform/sys/literal.h"
#include "tervix/db/datasets/cdsrecstore.h"
#include "tervix/db/datasets/vcldbutil.h"
#include "tervix/db/engine/dbwriters.h"
#include "tervix/db/engine/opguard.h"
#include "tervix/modules/szamla/szamladmod.h"
#include "tervix/modules/szamla/szamlafront.h"
#include "tervix/modules/szamla/szamlamodule.h"

namespace szamlaui {

TLabel* Label(TWinControl* parent, const AnsiString& caption, int left, int top, int width) {
    auto* l = new TLabel(parent);
    l->SetParent(parent);
    l->SetCaption(caption);
    l->SetBounds(left, top + 3, width, 17);
    return l;
}

TGroupBox* Group(TWinControl* parent, const AnsiString& caption, int left, int top, int width, int height) {
    auto* g = new TGroupBox(parent);
    g->SetParent(parent);
    g->SetCaption(caption);
    g->SetBounds(left, top, width, height);
    return g;
}

// The target is emptied before the source is read, so the two must be different datasets.
void ReplaceRow(TClientDataSet* target, TDataSet* source) {
    target->EmptyDataSet();
    StoreRow(target, source, true);
}

// Without append the target's current row is overwritten, so the caller positions it first.
void StoreRow(TDataSet* target, TDataSet* source, bool append) {
    if (append) target->Append();
    else target->Edit();
    CopyFieldValues(target, source, true);
    target->Post();
}

// The list is emptied before the database check, so after kNoDatabase it holds no old rows; only
// the return code tells that from an empty table.
int SelectAll(RDMDb* db, int recordType, int recordSize, TRecCDS* into) {
    into->EmptyDataSet();
    if (!db) return kNoDatabase;
    DbRef ref;
    DbaSelector all(recordType);
    CDSRecStoreBase store(into, 0, recordType, recordSize);
    return ref.select(store, all, true, db);
}

void AppendRow(TDataSet* list, const char* keyField, int key, const char* textField, const char* text) {
    list->Append();
    list->FieldByName(keyField)->SetAsInteger(key);
    if (textField && text) list->FieldByName(textField)->SetAsString(text);
    list->Post();
}

}  // namespace szamlaui

TSzamlaDMod* TSzamlaDialogForm::dmod() const { return front_ ? front_->GetDMod() : nullptr; }

SzamlaGuiModule* TSzamlaDialogForm::module() const { return front_ ? front_->Module() : nullptr; }

// Still returns null after the message, so callers must test the result; dmod() gives the same
// null silently.
TSzamlaDMod* TSzamlaDialogForm::requireDMod() {
    TSzamlaDMod* d = dmod();
    if (!d) showError("Az adatbázisok most nem érhetők el (adatmentés)."_a.c_str(), "Próbálja újra később."_a.c_str());
    return d;
}

// Without a module the key itself becomes the text.
AnsiString TSzamlaDialogForm::text(const char* key) const { return module() ? module()->GetText(key) : AnsiString(key); }

int TSzamlaDialogForm::companyId() const { return dmod() ? dmod()->companyId : 0; }
