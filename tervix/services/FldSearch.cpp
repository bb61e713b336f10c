/*
 * Turns the text of a form's code or name field into database reads and leaves the matching rows
 * in list_. exactLookup reads what belongs to one complete code or name, and fillList reads a
 * capped list from the typed text on. Ledger accounts and partners go wholly through SelectExact
 * and SelectPrefix, which fix record type, key and key width at compile time; the other lookups
 * add their own selectors or reader calls. Each fillList posts the edited row before it takes the
 * key text from the field. Items also keep a remembered state: OnExit compares the entry row with
 * what settle() stored and skips the lookup when nothing changed.
 */
#include "tervix/services/FldSearch.h"

#include "tervix/db/datasets/anyag/raktariarucds.h"
#include "tervix/db/datasets/cdsrecstore.h"
#include "tervix/db/engine/dbwriters.h"
#include "tervix/db/engine/keymanip.h"
#include "tervix/db/engine/opguard.h"
#include "tervix/db/engine/recselector.h"
#include "tervix/db/records/anyag.h"
#include "tervix/db/records/irszam.h"
#include "tervix/db/records/param.h"
#include "tervix/db/records/partner.h"
#include "tervix/services/DBWAnyag.h"
#include "tervix/services/DBWBiltosys.h"
#include "tervix/services/dbwframe.h"
#include "tervix/services/dbwkeys.h"

namespace {

constexpr int kListRows = 15;
constexpr int kIrszamRows = 10;
constexpr int kIrszamCodeRows = 100;  // the settlements of one postal code
constexpr int kAruRows = 30;

// The record selectors of the lookups: one code by an exact key, or the codes of a key from a
// text on, matched as a prefix.
template <int N, int RecordType, int KeyField>
using ExactText = TypedSingleRecSelector<dbw::TextKey<N>, RecordType, KeyField, ByteStructManipS<N>>;
template <int N, int RecordType, int KeyField>
using TextRange = TypedRecSelector<dbw::TextKey<N>, RecordType, KeyField, ByteStructManipS<N>>;

// The one record whose key equals the text, into the dataset.
template <class Rec, int N, int RecordType, int KeyField>
int SelectExact(DbRef& ref, TClientDataSet* list, const AnsiString& text, RDMDb* db = nullptr) {
    // A list that is null or is not a record dataset yields a null pointer here and is reported as
    // not found, without touching the database.
    auto* cds = dynamic_cast<TRecCDS*>(list);
    if (!cds) return dbw::kNotFound;
    dbw::TextKey<N> key{};
    dbw::CopyMemberText(key.text, text.c_str());
    ExactText<N, RecordType, KeyField> sel(key);
    CDSRecStore<Rec, RecordType> store(cds, 1);
    return ref.selectSingle(store, sel, true, db);
}

// The records whose key starts with the text, into the dataset, at most rows of them.
template <class Rec, int N, int RecordType, int KeyField>
int SelectPrefix(DbRef& ref, TClientDataSet* list, const AnsiString& text, int rows, RDMDb* db = nullptr) {
    auto* cds = dynamic_cast<TRecCDS*>(list);
    if (!cds) return dbw::kNotFound;
    dbw::TextKey<N> lower{};
    dbw::CopyMemberText(lower.text, text.c_str());
    // There is no upper key: prefix mode is what ends the range, so it has to be set before the
    // select or the rows would run on past the typed text.
    TextRange<N, RecordType, KeyField> sel(&lower, nullptr);
    sel.setPrefixMode(true, 0);
    CDSRecStore<Rec, RecordType> store(cds, rows);
    return ref.select(store, sel, true, db);
}

}  // namespace

// ---- the shared part ----

FldSearchBase::FldSearchBase(TForm* form, TDBLookupComboBox* comboBox, TClientDataSet* listDataSet,
                             TField* listKeyField, TField* listTextField, TField* keyField, TField* textField,
                             TDBEdit* keyEdit, TDBEdit* textEdit, int width, bool singleEditWidth)
    : DatafieldSearch(form, comboBox, listKeyField, listTextField, keyField, textField, true, false, keyEdit,
                      textEdit, width),
      list_(listDataSet ? listDataSet : listDataSet_) {
    spanComboOverEdits(width, singleEditWidth);
}

// A missing field gives an empty text, so callers can pass an optional field without testing it
// first.
AnsiString FldSearchBase::KeyText(TField* field) { return field ? field->AsString() : AnsiString(); }

// Has to run before KeyText() in a fillList, because the row being edited is posted first and the
// key is then taken from the field. A null field, a field without a dataset or a dataset in
// another state is left alone.
void FldSearchBase::PostIfEditing(TField* field) {
    TDataSet* ds = field ? field->DataSet() : nullptr;
    if (ds && (ds->State() == dsEdit || ds->State() == dsInsert)) ds->Post();
}

// Shows the missing database as a row in the list. The text column is optional, the key column is
// not: without it nothing is appended.
void FldSearchBase::appendNoDatabaseRow() {
    if (!list_ || !listKeyField_) return;
    list_->Append();
    listKeyField_->SetAsString("???");
    if (listTextField_) listTextField_->SetAsString("???");
    list_->Post();
}

// Only a zero status is ever changed. For example 0 with an empty list becomes kNotFound, 0 with
// one row stays 0, and an engine error passes through as it is.
int FldSearchBase::foundOrNot(int status) const {
    return status == 0 && (!list_ || list_->IsEmpty()) ? dbw::kNotFound : status;
}

// ---- items ----


int32_t AruFldSearch::warehouse() const {
    // A null field and a stored 0 both end up as warehouse 1; another value, say 5, is used as it
    // stands.
    const int32_t w = raktarField && !raktarField->IsNull() ? raktarField->AsInteger() : 0;
    return w != 0 ? w : 1;
}

int AruFldSearch::exactLookup(TField*) {
    if (!anyag) return 0;
    auto* view = dynamic_cast<TDBWRaktariaruCDS*>(list_);
    if (!view) return dbw::kNotFound;
    RaktariaruErtekekCDSStore store(view, 1);
    // The code is passed as both ends of the range and the store takes one row, so the read is for
    // this code alone, in the current warehouse.
    const AnsiString code = KeyText(keyField_);
    // items blocked in the warehouse are left out
    return foundOrNot(anyag->ReadRaktariaruk(store, codeKey, warehouse(), code.c_str(), code.c_str(), 0, 100, 0));
}

// Takes the snapshot that OnExit compares with. An empty or null code leaves settled_ false, so
// the next leave cannot take the shortcut. Call it only once the entry row holds its final code,
// name and warehouse, since a later change to one of them counts as unsaved and forces a lookup.
void AruFldSearch::settle() {
    settled_ = keyField_ && !keyField_->IsNull() && !keyField_->Text().IsEmpty();
    settledCode_ = settled_ ? keyField_->Text() : AnsiString();
    settledName_ = settled_ && textField_ ? textField_->Text() : AnsiString();
    settledWarehouse_ = warehouse();
}

void AruFldSearch::OnExit(TObject* sender) {
    const bool typed = keyField_ && !keyField_->IsNull() && !keyField_->Text().IsEmpty();
    // All three values must match, not just the code: the same code in another warehouse is looked
    // up again, and so is a row whose name was altered.
    if (typed && settled_ && sender == keyEdit_ && keyField_->Text() == settledCode_ &&
        (textField_ ? textField_->Text() : AnsiString()) == settledName_ && warehouse() == settledWarehouse_) {
        // The base class's OnExit is skipped on this path, so the combo box is disabled here.
        if (comboBox_) comboBox_->SetEnabled(false);
        return;
    }
    // Cleared before the lookup, so that a lookup that fails or throws leaves no old snapshot
    // behind to match against.
    settled_ = false;
    // Declared outside the condition so that the locks live until the function returns, beyond the
    // base class's lookup and settle(). Nothing is locked when there is no code to look up.
    ListReadLocks locks;
    if (anyag && typed)
        locks.hold({{anyag->GetAnyagDb(),
                     {dbrec::anyag::ARUTORZS, dbrec::anyag::RAKTARTORZS, dbrec::anyag::HALMOZAS,
                      dbrec::anyag::MASODCIKK, dbrec::anyag::ELADASIAR}},
                    {anyag->GetParamDb(), {dbrec::param::ARFORMA}}});
    DatafieldSearch::OnExit(sender);
    // What the lookup found is in the entry row; a code not found is looked up again next time.
    if (typed && sender == keyEdit_ && list_ && !list_->IsEmpty()) settle();
}

int AruFldSearch::fillList(TField* field) {
    if (!anyag) return 0;
    auto* view = dynamic_cast<TDBWRaktariaruCDS*>(list_);
    if (!view || !field) return 0;
    PostIfEditing(field);
    // The code field searches by the form's configurable codeKey; a different field searches by
    // item name.
    const int key = field == keyField_ ? codeKey : dbrec::anyag::K_ARUTORZS_NEV;
    RaktariaruErtekekCDSStore store(view, kAruRows);
    anyag->ReadRaktariaruk(store, key, warehouse(), KeyText(field).c_str(), "", 0, 100, 0);
    return 0;
}

// ---- ledger accounts ----


int FkvszamFldSearch::exactLookup(TField*) {
    if (!db) return 0;
    using namespace dbrec::param;
    return SelectExact<fkvszamla_rec, 7, FKVSZAMLA, K_FKVSZAMLA_FKVSZAMLASZAM>(*db, list_, KeyText(keyField_));
}

int FkvszamFldSearch::fillList(TField* field) {
    if (!db) {
        appendNoDatabaseRow();
        return 0;
    }
    PostIfEditing(field);
    // by account number, whichever edit Down was pressed in
    using namespace dbrec::param;
    SelectPrefix<fkvszamla_rec, 7, FKVSZAMLA, K_FKVSZAMLA_FKVSZAMLASZAM>(*db, list_, KeyText(keyField_), kListRows);
    return 0;
}

// ---- collection codes ----


bool GyujtokodFldSearch::byType(int32_t& type) const {
    // Examples: a type field holding 5 gives type 5 and true; no type field and tipus 3 gives type
    // 3 and true; no type field and tipus 0 gives false, and the code is then searched across
    // types. When a type field exists its value goes into type, whatever tipus says.
    const int32_t fieldType = tipusField && !tipusField->IsNull() ? tipusField->AsInteger() : 0;
    type = tipusField ? fieldType : tipus;
    return tipus != 0 || (tipusField && fieldType != 0);
}

int GyujtokodFldSearch::exactLookup(TField*) {
    if (!db) return 0;
    using namespace dbrec::param;
    int32_t typed = 0;
    if (!byType(typed))
        return foundOrNot(SelectExact<gyujtokod_rec, 7, GYUJTOKOD, K_GYUJTOKOD_GYUJTOKOD>(*db, list_, KeyText(keyField_)));
    // A code is unique within its type only: with a type the code is looked up in that type.
    auto* cds = dynamic_cast<TRecCDS*>(list_);
    if (!cds) return dbw::kNotFound;
    // The compound key holds the type first and the code second, so the selector finds the code
    // within that one type.
    dbw::LongTextKey<7> key{typed, {}};
    dbw::CopyMemberText(key.text, KeyText(keyField_).c_str());
    TypedSingleRecSelector<dbw::LongTextKey<7>, GYUJTOKOD, K_TIPUSOSGYUJTOKOD, ByteStructManipLS<7>> sel(key);
    CDSRecStore<gyujtokod_rec, GYUJTOKOD> store(cds, 1);
    return foundOrNot(db->selectSingle(store, sel, true));
}

int GyujtokodFldSearch::fillList(TField* field) {
    if (!db || !field) return 0;
    using namespace dbrec::param;
    PostIfEditing(field);
    // A search by name does not look at the type: names of different types appear together in the
    // list.
    if (field != keyField_) {
        SelectPrefix<gyujtokod_rec, 31, GYUJTOKOD, K_GYUJTOKOD_GYUJTONEV>(*db, list_, KeyText(field), kListRows);
        return 0;
    }
    int32_t typed = 0;
    if (!byType(typed)) {
        SelectPrefix<gyujtokod_rec, 7, GYUJTOKOD, K_GYUJTOKOD_GYUJTOKOD>(*db, list_, KeyText(field), kListRows);
        return 0;
    }
    // the codes of the type from the typed code on
    auto* cds = dynamic_cast<TRecCDS*>(list_);
    if (!cds) return 0;
    // With type 3 and the text "B" the range runs from (3, "B") to the start of type 4, which
    // keeps the following types out. This is a range and not a prefix match, so codes after "B"
    // that do not begin with it are listed too, up to kListRows.
    dbw::LongTextKey<7> lower{typed, {}}, upper{typed + 1, {}};
    dbw::CopyMemberText(lower.text, KeyText(field).c_str());
    TypedRecSelector<dbw::LongTextKey<7>, GYUJTOKOD, K_TIPUSOSGYUJTOKOD, ByteStructManipLS<7>> sel(&lower, &upper);
    CDSRecStore<gyujtokod_rec, GYUJTOKOD> store(cds, kListRows);
    db->select(store, sel, true);
    return 0;
}

// ---- postal codes ----


int IrszamFldSearch::exactLookup(TField* field) {
    if (!biltosys) return 0;
    using namespace dbrec::irszam;
    DbRef ref;
    RDMDb* db = biltosys->GetIrszamDb();
    if (field && field == keyField_) {
        // One postal code may serve several settlements: all of them are read, and the one the
        // record names already is the found row (else the code's first), so that leaving the
        // code does not replace a chosen settlement by another of the same code.
        auto* cds = dynamic_cast<TRecCDS*>(list_);
        if (!cds) return dbw::kNotFound;
        dbw::TextKey<7> code{};
        dbw::CopyMemberText(code.text, KeyText(field).c_str());
        // The same key as lower and upper bound selects the records that share this code, and
        // prefix mode stays off so that longer codes do not match.
        TextRange<7, IRSZAM, K_IRSZAM_IRSZAM> sel(&code, &code);
        CDSRecStore<irszam_rec, IRSZAM> store(cds, kIrszamCodeRows);
        const int status = foundOrNot(ref.select(store, sel, true, db));
        // Locate moves the cursor when it succeeds, and that is the result wanted: with
        // settlements A, B and C under the code and B in the record, the list stands on B. Only a
        // failed search goes back to the first row.
        if (status == 0 && textField_ && listTextField_ && !textField_->IsNull() &&
            !list_->Locate(listTextField_->FieldName, textField_->Value()))
            list_->First();
        return status;
    }
    if (field && field == textField_) {
        auto* cds = dynamic_cast<TRecCDS*>(list_);
        if (!cds) return dbw::kNotFound;
        // the first settlement of that name, by a walk of every postal code
        dbw::TextKey<41> town{};
        dbw::CopyMemberText(town.text, KeyText(field).c_str());
        TypedSingleDbaSelector sel(town.text);
        CDSRecStore<irszam_rec, IRSZAM> store(cds, 1);
        return ref.selectSingle(store, sel, true, db);
    }
    // A field that is neither the key nor the text field reads nothing and counts as found.
    return 0;
}

int IrszamFldSearch::fillList(TField* field) {
    if (!biltosys) {
        appendNoDatabaseRow();
        return 0;
    }
    if (!field) return 0;
    using namespace dbrec::irszam;
    PostIfEditing(field);
    if (field == keyField_) {
        DbRef ref;
        // Unlike the other lookups' fillList, this one hands the status of the read back to the
        // caller.
        return SelectPrefix<irszam_rec, 7, IRSZAM, K_IRSZAM_IRSZAM>(ref, list_, KeyText(field), kIrszamRows,
                                                                   biltosys->GetIrszamDb());
    }
    auto* cds = dynamic_cast<TRecCDS*>(list_);
    if (!cds) return dbw::kNotFound;
    CDSRecStore<irszam_rec, IRSZAM> store(cds, kIrszamRows);
    return biltosys->ReadIrszamok(store, KeyText(field).c_str(), true);
}

// ---- partners ----


int PartnerFldSearch::exactLookup(TField*) {
    if (!db) return 0;
    using namespace dbrec::partner;
    return foundOrNot(SelectExact<partner_rec, 7, PARTNER, K_PARTNER_PARTNERKOD>(*db, list_, KeyText(keyField_)));
}

int PartnerFldSearch::fillList(TField* field) {
    if (!db || !field) return 0;
    using namespace dbrec::partner;
    PostIfEditing(field);
    // The number in each call is the text width of its key, 7 for the code and 31 for the name,
    // and has to change together with the key constant beside it.
    if (field == keyField_)
        SelectPrefix<partner_rec, 7, PARTNER, K_PARTNER_PARTNERKOD>(*db, list_, KeyText(field), kListRows);
    else
        SelectPrefix<partner_rec, 31, PARTNER, K_PARTNER_PARTNERNEV>(*db, list_, KeyText(field), kListRows);
    return 0;
}
