/*
 * Edits small code tables through a grid of stored records and a one-row edit copy of the current
 * one. A window's constructor makes the two datasets, calls construct() and then binds its own
 * controls; initForm() fills the base list and lets applyRequest() act, which starts a new row or
 * reloads the grid. Moving in the grid copies the row into the edit set, and commitRec() writes
 * that set to the database before it touches the grid. The form mode and currentCode decide
 * between create and update, while quiet_ keeps the form's own dataset writes from counting as
 * user edits.
 */
#include "tervix/modules/szamla/kodforms.h"

#include <climits>

#include "platform/sys/codepage.h"
#include "platform/sys/literal.h"
#include "platform/vcl/forms.h"
#include "tervix/db/datasets/cdsrecstore.h"
#include "tervix/db/datasets/param/fizetesimodcds.h"
#include "tervix/db/datasets/szamla/nyomtatasimodcds.h"
#include "tervix/db/datasets/vcldbutil.h"
#include "tervix/forms/modulebinding.h"
#include "tervix/db/datasets/work/nevcds.h"
#include "tervix/db/engine/dbwriters.h"
#include "tervix/db/engine/keymanip.h"
#include "tervix/framework/services/msgsink.h"
#include "tervix/modules/szamla/szamladmod.h"
#include "tervix/modules/szamla/szamlaforms.h"
#include "tervix/modules/szamla/szamlamodule.h"
#include "tervix/services/DBWParam.h"
#include "tervix/services/DBWSzamla.h"
#include "tervix/services/QzTorzsadatok.h"
#include "vclkit/Datasetguards.h"
#include "vclkit/Gridhelper.h"
#include "vclkit/Vclhelper.h"

using namespace szamlaui;

// The constructors hand the addresses of these cells to the base form, and OpenCodeForm passes the
// same cells to ShowSingleForm together with a factory for the window.
TFizetesimodForm* FizetesimodForm = nullptr;
TSzamlatipusForm* SzamlatipusForm = nullptr;

namespace {

// A code-key range and one record by its code, over any record type with an integer code key.
class CodeRange : public RecSelector {
public:
    // The base class receives the addresses of the two bounds, not their values, so reload() keeps
    // them in named locals that live as long as the selector.
    CodeRange(int recordType, int keyField, const int32_t& lower, const int32_t& upper)
        : RecSelector(recordType, keyField, sizeof(int32_t), true, false, 0, &lower, &upper) {}
    // The unnamed last argument of the compare overrides is ignored: the key is a single integer,
    // so one manipulator serves them all.
    int compare(const void* a, const void* b, int) const override { return manip_.compare(a, b, false); }
    int prefixCompare(const void* a, const void* b, int) const override {
        return manip_.prefixCompare(a, b, false, prefixLength);
    }
    void copy(void* to, const void* from) const override { manip_.copy(to, from); }
    void increment(void* key) const override { manip_.increment(key); }
    int orderCompare(const void* a, const void* b, int) const override { return manip_.orderCompare(a, b); }

private:
    ByteStructManipL manip_;
};

class OneCode : public SingleRecSelector {
public:
    // This too passes on an address. commitRec() and deleteRec() copy currentCode into a local
    // first, so that a row change which rewrites the member cannot turn the selector to another
    // record.
    OneCode(int recordType, int keyField, const int32_t& code)
        : SingleRecSelector(recordType, keyField, sizeof(int32_t), true, false, 0, &code) {}
    int compare(const void* a, const void* b, int) const override { return manip_.compare(a, b, false); }
    int prefixCompare(const void* a, const void* b, int) const override {
        return manip_.prefixCompare(a, b, false, prefixLength);
    }
    void copy(void* to, const void* from) const override { manip_.copy(to, from); }

private:
    ByteStructManipL manip_;
};

}  // namespace

// ---- the pattern ----------------------------------------------------------------------------

TSzamlaKodForm::~TSzamlaKodForm() {
    // Both handlers capture this form, so they are detached before the datasets are torn down;
    // otherwise a late data event would call into a half-destroyed window. The customizer goes
    // next, while the grid and the sortKey it points to still exist.
    listSource->OnDataChange = nullptr;
    editSource->OnDataChange = nullptr;
    customizer.reset();
}

// Expects list and edit to be set already, both still closed. The derived constructor can place
// and bind its controls only afterwards, since the group box, the edit source and the customizer
// come from here.
void TSzamlaKodForm::construct() {
    SetCaption(AnsiString(setup_.caption));
    SetClientWidth(700);
    SetClientHeight(520);
    designPanel(700, 520, TAnchors());
    sortKey = setup_.keyField;
    baseList = new TNevCDS(this);
    // The lookup field is added while list is still closed, because a VCL dataset takes no new
    // fields once it is open. It shows the name from baseList whose "kod" equals the record's base
    // field.
    baseList->CreateDataSet();
    NewLookupField(this, list, setup_.lookupName, setup_.baseField, baseList, "kod", "nev");
    list->CreateDataSet();
    list->FieldByName(setup_.lookupName)->SetDisplayLabel(AnsiString(setup_.lookupTitle));
    edit->CreateDataSet();
    listSource = NewDataSource(this, list);
    editSource = NewDataSource(this, edit);
    baseSource = NewDataSource(this, baseList);
    // A null field means that the row as a whole changed, for example by scrolling; a change
    // inside one field is of no interest for the grid's source.
    listSource->OnDataChange = [this](TObject*, TField* field) {
        if (!field && !quiet_) listRowChanged();
    };
    // Here it is the other way round: a named field means that a value of the edit row was
    // changed, which marks the form as being edited.
    editSource->OnDataChange = [this](TObject*, TField* field) {
        if (field && !quiet_) markEditing(nullptr, true);
    };
    grid = Place(new TDBGrid(this), panMain, 10, 10, 680, 330);
    grid->SetDataSource(listSource);
    grid->SetOptions(dgColumnResize | dgColLines | dgRowLines | dgRowSelect | dgAlwaysShowSelection | dgTitleClick |
                     dgTitles);
    grpJellemzok = Group(panMain, " &Jellemzők "_a, 10, 350, 680, 160);
    // The combo is made at height 0 only provisionally; each window moves it to its own row with
    // SetBounds.
    cbBase = Place(new TDBLookupComboBox(this), grpJellemzok, 110, 0, 200);
    setupDBLookupComboBox(cbBase, setup_.baseField, editSource, baseList, baseSource, "kod", "nev", nullptr);
    customizer = std::make_unique<GridCustomizer>(grid, clNone, clNone);
    customizer->sortKeyVar = &sortKey;
    initActionSetup(actionSetup, 1);
    actionSetup.gridSource = listSource;
    actionSetup.editSource = editSource;
    // Mode 8 is neither 1 nor 4, so a window shown without a request of its own loads the list.
    request.mode = 8;
}

void TSzamlaKodForm::initForm() {
    TDialogForm::initForm();
    fillBaseList();
    cbBase->RebuildList();
    // From here on applyRequest() acts instead of only storing. The base list is filled before
    // that, so the lookup names are there when the first rows arrive.
    initDone_ = true;
    // A modal window applies the stored request itself; for the others the opener calls
    // applyRequest() after showing the window.
    if (isModal()) applyRequest(request);
}

bool TSzamlaKodForm::applyRequest(const DKYOperationParam& r) {
    // newRec(), refreshRec() and initForm() pass the member itself, which needs no copying. From a
    // foreign request only the selection and the mode are taken over.
    if (&r != &request) {
        request.select = r.select;
        request.mode = r.mode;
    }
    if (!initDone_ || request.mode == 1) return true;
    // The order is set before the rows are read, so that a sort key changed by a title click holds
    // for the coming load.
    customizer->changeSortOrder(sortKey);
    if (request.mode == 4) startNew();
    else reload();
    return true;
}

// Only proposes a record: the row lives in the edit set until commitRec() creates it in the
// database.
void TSzamlaKodForm::startNew() {
    int32_t last = 0;
    const int status = ReadLastKey(&last, setup_.keyField, setup_.recordType, true, database());
    // One above the highest stored code: with 7 as the last key the new record gets 8. When no
    // last key is delivered, numbering starts at 1.
    const int code = status == 0 ? last + 1 : 1;
    // Without the flag, filling in the code and the defaults would mark the untouched new record
    // as edited.
    quiet_ = true;
    edit->EmptyDataSet();
    edit->Append();
    edit->FieldByName(setup_.codeField)->SetAsInteger(code);
    setDefaults();
    edit->Post();
    quiet_ = false;
    // No stored record belongs to the row yet, so deleteRec() refuses it; commitRec() lets it
    // through because the mode is fmNew.
    currentCode = 0;
    setMode(fmNew);
    resetState();
    // The control is found by its component name, which is why both windows name their name field
    // "edNev". Renaming it there would silently lose the focus.
    if (TWinControl* name = dynamic_cast<TWinControl*>(FindComponent("edNev")); name && name->CanFocus()) name->SetFocus();
}

void TSzamlaKodForm::reload() {
    {
        // The bound controls stay still during the load and wake at the end of this block, before
        // First() positions the grid.
        EnableControlsGuards off(list, edit, nullptr);
        quiet_ = true;
        list->EmptyDataSet();
        edit->EmptyDataSet();
        listStatus_ = 0;
        if (RDMDb* db = database()) {
            // The range covers the codes from 0 to the largest integer; a record with a negative
            // code would not be listed.
            const int32_t lower = 0, upper = INT_MAX;
            CodeRange all(setup_.recordType, setup_.keyField, lower, upper);
            CDSRecStoreBase store(list, 0, setup_.recordType, setup_.recordSize);
            DbRef ref;
            // The status is kept for refreshRec(), which reports it with the row count, so a
            // failed read can be told from an empty table.
            listStatus_ = ListRead([&] { return ref.select(store, all, true, db); });
        }
        quiet_ = false;
    }
    currentCode = 0;
    list->First();
    // Called outright because the events of the load were suppressed. With an empty list it
    // returns at once, which leaves currentCode at 0 and the mode to the two lines below.
    listRowChanged();
    setMode(fmModify);
    resetState();
}

void TSzamlaKodForm::listRowChanged() {
    // Rows in the middle of an edit or insert are passed over; only a settled grid row may replace
    // the edit copy.
    if (list->IsEmpty() || list->State() != dsBrowse) return;
    quiet_ = true;
    ReplaceRow(edit, list);
    quiet_ = false;
    // Remembers the code under which the record is stored; updates and deletes look it up by this
    // value, not by the grid's position.
    currentCode = edit->FieldByName(setup_.codeField)->AsInteger();
    setMode(fmModify);
    resetState();
    showStatus(1, 0, 0);
}

// Returns false with reason 0 when access, a missing database or a field rule stops the save, and
// with a nonzero reason when no record is loaded or the engine refused the write.
bool TSzamlaKodForm::commitRec(int& reason) {
    reason = 0;
    // Posts a pending edit, so that the checks and the store see the values the user typed last.
    if (edit->State() == dsEdit || edit->State() == dsInsert) edit->Post();
    if (getMode() == fmModify && currentCode == 0) {
        reason = 2;
        return false;
    }
    if (!module() || !module()->CheckAccess(getMode(), setup_.moduleIndex, companyId())) return false;
    if (!requireDMod() || !database()) return false;
    AnsiString missing;
    if (!CheckRequiredFields(missing, requiredFields())) {
        showError(module()->GetMessage("msg_mandatory_fields").c_str(), missing.c_str());
        return false;
    }
    if (!furtherRule()) return false;
    CDSRecStoreBase store(edit, 0, setup_.recordType, setup_.recordSize);
    DbRef ref;
    int status;
    if (getMode() == fmNew) {
        status = ref.createRecords(store, true, nullptr, database());
    } else {
        const int32_t code = currentCode;
        // The update addresses the record by the code it was loaded with, and takes the new
        // contents from the edit row.
        OneCode one(setup_.recordType, setup_.keyField, code);
        status = ref.updateRecord(store, one, true, nullptr, database());
    }
    if (status != 0) {
        reason = status;
        // The edit row keeps its values and counts as unsaved, so the user can correct it and save
        // again.
        setState(esChanged);
        return false;
    }
    quiet_ = true;
    {
        EnableControlsGuard off(list, true);
        // The grid gets the saved row without a reload: added for a new record, else written over
        // the current one. This relies on the mode still being fmNew, so setMode() has to come
        // later.
        StoreRow(list, edit, getMode() == fmNew);
    }
    quiet_ = false;
    currentCode = edit->FieldByName(setup_.codeField)->AsInteger();
    setMode(fmModify);
    resetState();
    return true;
}

bool TSzamlaKodForm::newRec() {
    if (!requireDMod()) return false;
    request.reset();
    request.mode = 4;
    return applyRequest(request);
}

bool TSzamlaKodForm::deleteRec(int& reason) {
    reason = 0;
    if (currentCode == 0) {
        reason = 2;
        return false;
    }
    if (!module() || !module()->CheckAccess(fmDelete, setup_.moduleIndex, companyId())) return false;
    if (!requireDMod() || !database()) return false;
    // The question comes after the access and database checks, so nobody confirms a deletion that
    // would be refused anyway.
    if (module()->ConfirmDelete(Caption().c_str()) != kAnswerYes) return false;
    const int32_t code = currentCode;
    OneCode one(setup_.recordType, setup_.keyField, code);
    DbRef ref;
    const int status = ref.erase(one, true, nullptr, database());
    if (status != 0) {
        reason = status;
        return false;
    }
    // Locate() and Delete() move the grid and may fire listRowChanged(), which sets currentCode to
    // a neighbour; the local code still names the erased record.
    if (list->Locate(setup_.codeField, Variant(code))) list->Delete();
    currentCode = 0;
    // listRowChanged() does nothing for an empty list, so the deleted record has to be cleared
    // from the edit panel here.
    if (list->IsEmpty()) edit->EmptyDataSet();
    else listRowChanged();
    return true;
}

bool TSzamlaKodForm::refreshRec(int) {
    if (!requireDMod()) return false;
    request.reset();
    request.mode = 8;
    selectFirstControl();
    const bool ok = applyRequest(request);
    if (ok && !list->IsEmpty() && grid->CanFocus()) grid->SetFocus();
    showSearchStatus(listStatus_, 1, list->RecordCount());
    return ok;
}

bool TSzamlaKodForm::browseRec(int) {
    if (grid->CanFocus()) grid->SetFocus();
    return true;
}

// ---- payment methods ------------------------------------------------------------------------

namespace {
// Everything the shared code needs to know about a table stands in these two blocks. The record
// size has to belong to the record type beside it, as the store is built from the pair.
const TSzamlaKodForm::Setup kFizetesimod{"Fizetési módok"_cp,       dbrec::param::FIZETESIMOD,
                                         sizeof(fizetesimod_rec), dbrec::param::K_FIZETESIMOD_FIZETESIMODKOD,
                                         "fizetesimodkod",        1,
                                         "tipus",                 "tipusnev",
                                         "Típus"_cp};
const TSzamlaKodForm::Setup kSzamlatipus{"Számlatípusok"_cp,          dbrec::szamla::NYOMTATASIMOD,
                                         sizeof(nyomtatasimod_rec), dbrec::szamla::K_NYOMTATASIMOD_NYOMTATASIMODKOD,
                                         "nyomtatasimodkod",       6,
                                         "alaptipus",              "alaptipusnev",
                                         "Alaptípus"_cp};
}  // namespace

TFizetesimodForm::TFizetesimodForm(TComponent* owner, SzamlaGuiFront* front)
    : TSzamlaKodForm(owner, &FizetesimodForm, front, kFizetesimod) {
    list = new TDBWFizetesimodCDS(this);
    edit = new TDBWFizetesimodCDS(this);
    construct();
    TWinControl* g = grpJellemzok;
    Label(g, "Kód"_a, 12, 24, 90);
    edKod = Place(new TDBEdit(this), g, 110, 24, 60);
    // The code is assigned by startNew() and serves as the key, so it is shown but cannot be typed
    // over or reached with Tab.
    edKod->SetReadOnly(true);
    edKod->TabStop = false;
    Label(g, "Név"_a, 12, 52, 90);
    edNev = Place(new TDBEdit(this), g, 110, 52, 220);
    edNev->Name = "edNev";
    labHatarido = Label(g, "Határidő"_a, 12, 80, 90);
    edNap = Place(new TDBEdit(this), g, 110, 80, 60);
    Label(g, "nap"_a, 176, 80, 40);
    Label(g, "Típus"_a, 12, 108, 90);
    cbTipus = cbBase;
    cbTipus->SetBounds(110, 108, 160, 21);
    chkGyakori = Place(new TDBCheckBox(this), g, 360, 24, 120, 20);
    chkGyakori->SetCaption("Gyakori"_a);
    // The empty last entry ends the table for bindFields().
    FieldBind table[] = {{edKod, editRow()->fizetesimodkod},
                         {edNev, editRow()->fizetesimodnev},
                         {edNap, editRow()->fizetesihatarido},
                         {chkGyakori, editRow()->gyakori},
                         {}};
    bindFields(editSource, table);
    customizer->addColumn("fizetesimodkod", 40, true, dbrec::param::K_FIZETESIMOD_FIZETESIMODKOD);
    customizer->addColumn("fizetesimodnev", 200, false);
    customizer->addColumn("fizetesihatarido", 70, true);
    customizer->addColumn("tipusnev", 140, true);
    SetupGridLook(customizer.get(), sortKey, 15333114, 16711680);
    // The customizer handles the click first; the reload after it then applies the sort key.
    grid->OnTitleClick = [this](TColumn* column) {
        customizer->TitleClick(column);
        refreshRec(0);
    };
}

TDBWFizetesimodCDS* TFizetesimodForm::rows() const { return static_cast<TDBWFizetesimodCDS*>(list); }
TDBWFizetesimodCDS* TFizetesimodForm::editRow() const { return static_cast<TDBWFizetesimodCDS*>(edit); }

// Null while the data module or its parameter service is absent: reload() then leaves the grid
// empty, and saving or deleting is refused.
RDMDb* TFizetesimodForm::database() const {
    TSzamlaDMod* d = dmod();
    return d && d->param ? d->param->GetParamDb() : nullptr;
}

void TFizetesimodForm::fillBaseList() {
    TSzamlaDMod* d = dmod();
    // Emptied before the test, so that without the service the combo offers nothing rather than
    // old names.
    baseList->EmptyDataSet();
    if (!d || !d->torzsadatok) return;
    CDSRecStore<nev_rec, 0> store(baseList);
    d->torzsadatok->ListFizetesiModFajtak(store);
}

void TFizetesimodForm::setDefaults() {
    editRow()->tipus->SetAsInteger(0);
    // Left null, not false: a new payment method carries no statement about this flag until the
    // user ticks it.
    editRow()->gyakori->Clear();
}

std::vector<TField*> TFizetesimodForm::requiredFields() {
    return {editRow()->fizetesimodkod, editRow()->fizetesimodnev};
}

bool TFizetesimodForm::furtherRule() {
    // Type 1 is exempt from the deadline rule. With type 0 a deadline of -3 is refused and 0
    // passes; an empty field reads as 0 and passes too.
    if (editRow()->tipus->AsInteger() != 1 && editRow()->fizetesihatarido->AsInteger() < 0) {
        showIncorrectData(labHatarido->Caption().c_str(), nullptr);
        return false;
    }
    return true;
}

// ---- invoice types --------------------------------------------------------------------------

TSzamlatipusForm::TSzamlatipusForm(TComponent* owner, SzamlaGuiFront* front)
    : TSzamlaKodForm(owner, &SzamlatipusForm, front, kSzamlatipus) {
    list = new TDBWSzamlatipusCDS(this);
    edit = new TDBWSzamlatipusCDS(this);
    construct();
    TWinControl* g = grpJellemzok;
    Label(g, "Név"_a, 12, 24, 90);
    edNev = Place(new TDBEdit(this), g, 110, 24, 220);
    edNev->Name = "edNev";
    Label(g, "Fejléc"_a, 12, 52, 90);
    edFejlec = Place(new TDBEdit(this), g, 110, 52, 220);
    Label(g, "Alaptípus"_a, 12, 80, 90);
    cbAlaptipus = cbBase;
    cbAlaptipus->SetBounds(110, 80, 160, 21);
    chkKeszlet = Place(new TDBCheckBox(this), g, 360, 24, 180, 20);
    chkKeszlet->SetCaption("Készletcsökkentés"_a);
    chkBizomanyos = Place(new TDBCheckBox(this), g, 360, 48, 180, 20);
    chkBizomanyos->SetCaption("Bizományos feloldás"_a);
    chkFoglalas = Place(new TDBCheckBox(this), g, 360, 72, 180, 20);
    chkFoglalas->SetCaption("Foglalás feloldás"_a);
    // Both boxes stay bound to their fields although they are hidden, so the bindings below still
    // cover them.
    chkBizomanyos->SetVisible(false);
    chkFoglalas->SetVisible(false);
    FieldBind table[] = {{edNev, editRow()->nev},
                         {edFejlec, editRow()->fejlec},
                         {chkKeszlet, editRow()->keszletcsokkentes},
                         {chkBizomanyos, editRow()->bizomanyosfeloldas},
                         {chkFoglalas, editRow()->foglalasfeloldas},
                         {}};
    bindFields(editSource, table);
    customizer->addColumn("nyomtatasimodkod", 40, true, dbrec::szamla::K_NYOMTATASIMOD_NYOMTATASIMODKOD);
    customizer->addColumn("nev", 160, false);
    customizer->addColumn("fejlec", 160, false);
    customizer->addColumn("keszletcsokkentes", 60, true);
    customizer->addColAttr(-1, GridCustomizer::boolCheck);
    customizer->addColumn("alaptipusnev", 120, false);
    SetupGridLook(customizer.get(), sortKey, 15333114, 16711680);
}

TDBWSzamlatipusCDS* TSzamlatipusForm::rows() const { return static_cast<TDBWSzamlatipusCDS*>(list); }
TDBWSzamlatipusCDS* TSzamlatipusForm::editRow() const { return static_cast<TDBWSzamlatipusCDS*>(edit); }

RDMDb* TSzamlatipusForm::database() const {
    TSzamlaDMod* d = dmod();
    return d && d->szamla ? d->szamla->GetSzamlaDb() : nullptr;
}

void TSzamlatipusForm::fillBaseList() {
    TSzamlaDMod* d = dmod();
    baseList->EmptyDataSet();
    if (!d || !d->szamla) return;
    CDSRecStore<nev_rec, 0> store(baseList);
    d->szamla->ListSzamlafajtak(store, 0);
}

void TSzamlatipusForm::setDefaults() {
    editRow()->keszletcsokkentes->SetAsBoolean(false);
    // The base type is a required field, so a new record starts with a value that already
    // satisfies the check.
    editRow()->alaptipus->SetAsInteger(1);
}

std::vector<TField*> TSzamlatipusForm::requiredFields() {
    // startNew() supplies the code and setDefaults() the base type, which leaves the name and the
    // heading for the user to fill in.
    return {editRow()->nyomtatasimodkod, editRow()->nev, editRow()->fejlec, editRow()->alaptipus};
}

// ---- openers --------------------------------------------------------------------------------

namespace {
// The reference to the cell lets one template serve both windows. The request is applied after the
// window was shown, whether it was just created or already open.
template <class Form>
void OpenCodeForm(Form*& cell, SzamlaGuiFront* front, const DKYOperationParam& request) {
    bool created = false;
    if (ShowSingleForm(cell, [front] { return new Form(Application->MainForm(), front); }, created))
        cell->applyRequest(request);
}
}  // namespace

void OpenFizetesimodForm(SzamlaGuiFront* front, const DKYOperationParam& request) {
    OpenCodeForm(FizetesimodForm, front, request);
}

void OpenSzamlatipusForm(SzamlaGuiFront* front, const DKYOperationParam& request) {
    OpenCodeForm(SzamlatipusForm, front, request);
}
