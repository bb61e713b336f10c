/*
 * Runs two windows, one for the collector codes and one for their types. In the code window a
 * search from the filter, the menu or another module becomes a request for applyRequest, which
 * reads the matching codes, adds the type names from tipusok and shows the first row. The type
 * lists therefore have to be filled before the first search, which initForm sees to. Codes live in
 * the parameter database and are written through the master-data service, while types live in the
 * system database and use the plain code table. Two switches decide which types are offered and
 * whether a code may be deleted.
 */
#include "tervix/modules/torzs/gyujtokodform.h"

#include <cstring>

#include "platform/sys/literal.h"
#include "platform/vcl/dbctrls.h"
#include "platform/vcl/extctrls.h"
#include "platform/vcl/menus.h"
#include "tervix/db/datasets/biltosys/gyujtotipuscds.h"
#include "tervix/db/datasets/cdsrecstore.h"
#include "tervix/db/datasets/param/gyujtokodcds.h"
#include "tervix/db/datasets/vcldbutil.h"
#include "tervix/db/datasets/work/workhelpers.h"
#include "tervix/forms/formcenter.h"
#include "tervix/db/records/biltosys.h"
#include "tervix/db/records/param.h"
#include "tervix/forms/modulebinding.h"
#include "tervix/forms/placecontrol.h"
#include "tervix/framework/services/msgsink.h"
#include "tervix/modules/partner/partnerparams.h"
#include "tervix/modules/torzs/selectrun.h"
#include "tervix/modules/torzs/torzsmodule.h"
#include "tervix/services/DBWBiltosys.h"
#include "tervix/services/DBWParam.h"
#include "tervix/services/QzTorzsadatok.h"
#include "vclkit/Datasetguards.h"
#include "vclkit/Dropdownbutton.h"
#include "vclkit/Gridhelper.h"
#include "vclkit/Qzdbedit.h"
#include "vclkit/Vclhelper.h"

TGyujtokodForm* GyujtokodForm = nullptr;
TGyujtotipusForm* GyujtotipusForm = nullptr;

namespace {

constexpr int kZarolas = 8;                // locking instead of deleting
constexpr int kCsoportosGyujtotipus = 9;   // the grouped types 1 and 3 and their buttons
// Limit of an ordinary search; only a list-all request without a search text reads without it.
constexpr int kRowLimit = 50;
constexpr int kPartnerTipus = QzTorzsadatok::kPartnerGyujtotipus;
constexpr int kPartnerModuleId = 105;
using dbrec::param::K_GYUJTOKOD_GYUJTOKOD;
using dbrec::param::K_GYUJTOKOD_GYUJTONEV;
using dbrec::param::K_TIPUSOSGYUJTOKOD;
using dbrec::param::K_TIPUSOSGYUJTONEV;

RDMDb* ParamDb(TShellDMod* d) { return d->GetParam() ? d->GetParam()->GetParamDb() : nullptr; }
// Types belong to the system database, unlike the codes; each screen's specification names the
// accessor it needs.
RDMDb* SystemDb(TShellDMod* d) { return d->GetBiltosys() ? d->GetBiltosys()->GetBiltosysDb() : nullptr; }

using CodeStore = CDSRecStore<gyujtokod_rec, dbrec::param::GYUJTOKOD>;
using TypeStore = CDSRecStore<gyujtotipus_rec, dbrec::biltosys::GYUJTOTIPUS>;

// The codes through the master-data operations, which keep the partner of a type-5 code beside it.
class GyujtokodTable
    : public TextCodeTable<gyujtokod_rec, dbrec::param::GYUJTOKOD, K_GYUJTOKOD_GYUJTOKOD, 7, TDBWGyujtokodCDS> {
public:
    // Reads nothing on purpose: the list is filled by applyRequest, which needs a type, a key and
    // a row limit that this call does not carry.
    int selectAll(TClientDataSet*, RDMDb*, TShellDMod*) const override { return 0; }
    // The cast holds only while the screen's edit dataset is a TDBWGyujtokodCDS, the type named in
    // the base table's arguments. Without the master-data service the result is kNoDatabase.
    int create(TClientDataSet* edit, RDMDb*, TShellDMod* dmod) const override {
        QzTorzsadatok* qz = dmod->GetTorzsadatok();
        if (!qz) return kNoDatabase;
        CodeStore store(static_cast<TDBWGyujtokodCDS*>(edit));
        return qz->CreateGyujtokod(store, true);
    }
    // The key's code is handed over apart from the edit row, so the record to change is not looked
    // up by what the edit row now contains.
    int update(const CodeKey& key, TClientDataSet* edit, RDMDb*, TShellDMod* dmod) const override {
        QzTorzsadatok* qz = dmod->GetTorzsadatok();
        if (!qz) return kNoDatabase;
        CodeStore store(static_cast<TDBWGyujtokodCDS*>(edit));
        return qz->UpdateGyujtokod(store, key.text.c_str(), true);
    }
    int erase(const CodeKey& key, RDMDb*, TShellDMod* dmod) const override {
        QzTorzsadatok* qz = dmod->GetTorzsadatok();
        return qz ? qz->DeleteGyujtokod(key.text.c_str(), true) : kNoDatabase;
    }
};

using GyujtotipusTable = NumberedCodeTable<gyujtotipus_rec, dbrec::biltosys::GYUJTOTIPUS,
                                           dbrec::biltosys::K_GYUJTOTIPUS_GYUJTOTIPUSKOD, TDBWGyujtotipusCDS>;

// The type name column has no index and no sort key; its text is filled in by FillGyujtotipusNev
// after each read.
const CodeScreenSpec kGyujtokod{
    "Gyűjtőkódok"_cp,
    "gyujtokod",
    K_TIPUSOSGYUJTOKOD,
    {{"gyujtonev", 200, true, K_TIPUSOSGYUJTONEV, "gyujtonev", nullptr},
     {"gyujtokod", 80, true, K_TIPUSOSGYUJTOKOD, "gyujtokod", nullptr},
     {"gyujtotipusnev", 150, false, 0, nullptr, "Típus"_cp}},
    {{"edNev", "gyujtonev", "Név"_cp, 240}, {"edKod", "gyujtokod", "Kód"_cp, 80, true}},
    {},
    true,
    "edNev",
    1,
    &ParamDb,
};

const CodeScreenSpec kGyujtotipus{
    "Gyűjtőtípusok"_cp,
    "gyujtotipuskod",
    dbrec::biltosys::K_GYUJTOTIPUS_GYUJTOTIPUSKOD,
    {{"gyujtotipuskod", 40, true, dbrec::biltosys::K_GYUJTOTIPUS_GYUJTOTIPUSKOD, nullptr, nullptr},
     {"gyujtotipusnev", 100, false, 0, nullptr, nullptr}},
    {{"edKod", "gyujtotipuskod", "Kód"_cp, 60}, {"edNev", "gyujtotipusnev", "Név"_cp, 240}},
    {},
    false,
    "edNev",
    1,
    &SystemDb,
};

// Detaches a grid from its data source for the scope, so that a long read does not repaint it
// row by row.
class DisableGridDS {
public:
    explicit DisableGridDS(TDBGrid* grid) : grid_(grid), source_(grid->DataSource()) { grid_->SetDataSource(nullptr); }
    // Runs on an exception as well, so a failed read does not leave the grid without its source.
    ~DisableGridDS() { grid_->SetDataSource(source_); }
    DisableGridDS(const DisableGridDS&) = delete;
    DisableGridDS& operator=(const DisableGridDS&) = delete;

private:
    TDBGrid* grid_;
    TDataSource* source_;
};

// Every row of the source appended to the target.
void AppendRows(TDataSet* target, TDataSet* source) {
    // Leaves the source standing at its end; a caller that needs a certain row has to move there
    // itself.
    for (source->First(); !source->Eof(); source->Next()) {
        target->Append();
        CopyFieldValues(target, source, true);
        target->Post();
    }
}

void DeleteType(TDataSet* types, int code) {
    // Delete works on the current row, so without a successful Locate it would remove an unrelated
    // type.
    if (types->Locate("gyujtotipuskod", Variant(code), {})) types->Delete();
}

// The modal run of a private window over the active window; false for a cancelled run.
template <class Form>
bool RunModal(Form* form) {
    // The caller is the active child window, else the main form, and null when the application has
    // no main form.
    TWinControl* caller = nullptr;
    if (TForm* main = Application->MainForm()) caller = main->ActiveMDIChild() ? main->ActiveMDIChild() : main;
    return form->showModalFor(mrOk, caller);
}

}  // namespace

// ---- the code window ----------------------------------------------------------------------------

TGyujtokodForm::TGyujtokodForm(TComponent* owner, TGyujtokodForm** global, TorzsGuiModule* module)
    : TCodeScreenForm(owner, reinterpret_cast<TCodeScreenForm**>(global), module, kGyujtokod,
                      std::make_unique<GyujtokodTable>()),
      torzs_(module) {
    // Defaults for a window shown without a request: listing mode, sorted by code within the
    // partner type.
    stored.mode = 8;
    stored.kulcs = K_TIPUSOSGYUJTOKOD;
    stored.tipus = kPartnerTipus;
    listSource->OnDataChange = [this](TObject* s, TField* f) { rowChanged(s, f); };

    filter = new TDBWGyujtokodCDS(this);
    createCDSWithDS(filter, filterSource, nullptr, this);
    filter->Append();
    filter->Post();
    // Two copies of the types are kept, because the filter's list has an extra row for all types
    // that must not be offered when a code is edited.
    CreateCDS(tipusok, this);
    CreateCDS(filterTipusok, this);

    auto* top = PlaceControl<TPanel>(this, panMain, "panFilter", 0, 0, 708, 62);
    top->SetAlign(alTop);
    top->SetBevelOuter(bvNone);
    auto* grpSzures = PlaceCaptioned<TGroupBox>(this, top, "grpSzures", " &Szűrés "_a, 4, 2, 600, 56);
    edNevFilter = PlaceControl<TQzDBEdit>(this, grpSzures, "edNevFilter", 8, 22, 200, 22);
    // Both filter edits and the type combo work on the single row appended above, which stays for
    // the life of the form.
    BindToField(edNevFilter, filterSource, filter->gyujtonev);
    edKodFilter = PlaceControl<TQzDBEdit>(this, grpSzures, "edKodFilter", 212, 22, 80, 22);
    BindToField(edKodFilter, filterSource, filter->gyujtokod);
    // Each handler captures its own edit, so filterEnter knows in which of the two Enter was
    // pressed.
    for (TQzDBEdit* e : {edNevFilter, edKodFilter})
        e->OnKeyPress = [this, e](TObject*, char& key) {
            if (key != '\r') return;
            key = 0;
            filterEnter(e);
        };
    cbTipusFilter = PlaceControl<TDBLookupComboBox>(this, grpSzures, "cbTipusFilter", 296, 22, 200, 22);
    setupDBLookupComboBox(cbTipusFilter, "gyujtotipuskod", filterSource, filterTipusok,
                          NewDataSource(this, filterTipusok), "gyujtotipuskod", "gyujtotipusnev", nullptr);

    popupFunc = new TPopupMenu(this);
    popupGrid = new TPopupMenu(this);
    // A null handler is left unassigned, as for the separator, whose caption is a single dash.
    auto item = [this](TPopupMenu* menu, const AnsiString& caption, std::function<void(TObject*)> click) {
        auto* m = new TMenuItem(this);
        m->Caption = caption;
        if (click) m->OnClick = click;
        menu->Items()->Add(m);
    };
    item(popupFunc, "&Mind", [this](TObject* s) { listAll(s); });
    item(popupFunc, "-", nullptr);
    // The button's menu and the grid's menu share these two entries; listing all codes is offered
    // by the button only.
    for (TPopupMenu* menu : {popupFunc, popupGrid}) {
        item(menu, "Partner keresése"_a, [this](TObject*) { searchPartner(); });
        item(menu, "XLS export", [this](TObject*) { exportXls(); });
    }
    btnFunc = PlaceControl<TDropdownButton>(this, grpSzures, "btnFunc", 504, 21, 86, 24);
    btnFunc->PopupMenu = popupFunc;
    btnFunc->btnDropdownButton->SetCaption("Egyéb"_a);
    btnFunc->btnDropdownButton->OnClick = [this](TObject* s) { listAll(s); };
    grid->PopupMenu = popupGrid;
    grid->OnDblClick = [this](TObject*) {
        if (isModal()) SetModalResult(mrOk);
    };

    // the type of the edit panel under the two edits
    grpEdit->SetHeight(grpEdit->Height() + 30);
    labTipus = addLabel("Típus"_a, 12, 86, 130);
    cbTipus = PlaceControl<TDBLookupComboBox>(this, grpEdit, "cbTipus", 146, 82, 240, 22);
    setupDBLookupComboBox(cbTipus, "gyujtotipuskod", editSource, tipusok, NewDataSource(this, tipusok),
                          "gyujtotipuskod", "gyujtotipusnev", nullptr);
    panButtons = PlaceControl<TPanel>(this, grpEdit, "panButtons", 420, 18, 280, 30);
    panButtons->SetBevelOuter(bvNone);
    btnUjTipus = PlaceButton(this, panButtons, "btnUjTipus", "Új &típus"_a, 0, 2, 88);
    btnUjTipus->OnClick = [this](TObject* s) { btnUjTipusClick(s); };
    btnZarolas = PlaceButton(this, panButtons, "btnZarolas", "Zárolás"_a, 92, 2, 88);
    btnZarolas->OnClick = [this](TObject* s) { btnZarolasClick(s); };
    btnCsoport = PlaceButton(this, panButtons, "btnCsoport", "&Csoportosítás"_a, 184, 2, 96);
    btnCsoport->OnClick = [this](TObject* s) { btnCsoportClick(s); };
    if (!switchOn(kCsoportosGyujtotipus)) {
        panButtons->SetVisible(false);
        grpEdit->SetHeight(grpEdit->Height() - 4);
    } else {
        labTipus->Font().SetColor(clBlue);
        labTipus->Font().SetStyle(fsUnderline);
        // With the grouping switch on, the label works as a link that reloads the types without
        // the removal step. As types 1 and 3 are kept in this state anyway, the only row it can
        // bring back is 1999, removed at start when locking is on.
        labTipus->OnClick = [this](TObject*) { reloadTypes(false); };
    }
}

TDBWGyujtokodCDS* TGyujtokodForm::codes() const { return static_cast<TDBWGyujtokodCDS*>(list); }

bool TGyujtokodForm::switchOn(int index) const { return torzs_ && torzs_->Switches().IsOn(index); }

AnsiString TGyujtokodForm::text(const char* key) const { return torzs_ ? torzs_->GetText(key) : AnsiString(key); }

// Refills both type lists from the system database; without that database they hold only the row
// for all types. As a side effect the filter returns to the partner type, whatever the user had
// chosen.
void TGyujtokodForm::fillTypeLists(bool removeHidden) {
    tipusok->EmptyDataSet();
    if (TShellDMod* d = dmod(); d && d->GetBiltosys()) {
        TypeStore store(tipusok);
        d->GetBiltosys()->ReadGyujtotipusok(store);
    }
    if (removeHidden) {
        // Removal comes before the copy, so both lists lose the same rows. With grouping off and
        // locking on, types 1, 3 and 1999 all go.
        if (!switchOn(kCsoportosGyujtotipus)) {
            DeleteType(tipusok, 3);
            DeleteType(tipusok, 1);
        }
        if (switchOn(kZarolas)) DeleteType(tipusok, 1999);
    }
    filterTipusok->EmptyDataSet();
    AppendRows(filterTipusok, tipusok);
    filterTipusok->Append();
    // Code 0 stands for all types in the filter; refreshRec then searches without a type, and
    // listAll refuses it.
    filterTipusok->gyujtotipuskod->SetAsInteger(0);
    filterTipusok->gyujtotipusnev->SetAsString("Összes típus"_a);
    filterTipusok->Post();
    filterTipusok->First();
    LocalCdsEdit e(filter);
    filter->gyujtotipuskod->SetAsInteger(kPartnerTipus);
}

void TGyujtokodForm::reloadTypes(bool removeHidden) { fillTypeLists(removeHidden); }

// The types are loaded before the kept request is applied, because applyRequest takes the type
// names from them. Only a modal run replays the kept request here; the shared window receives its
// own from OpenGyujtokodForm.
void TGyujtokodForm::initForm() {
    TQzBaseForm::initForm();
    fillTypeLists(true);
    // Lets the first listing run even with an empty search text; later such a request needs the
    // all flag.
    firstLoad_ = true;
    if (isModal()) applyRequest(&stored);
    if (edit->RecordCount() > 0 && grid->CanFocus()) grid->SetFocus();
}

// Turns a request into the state of the window. Before initialisation the request is only kept;
// mode 1 changes nothing, mode 4 prepares a new code, and other modes refill the list.
bool TGyujtokodForm::applyRequest(const GyujtokodokFuncParams* request) {
    if (!request) return true;
    if (!initialized) {
        if (request != &stored) stored = *request;
        return true;
    }
    if (request->mode == 1) return true;
    // A request without a key keeps the sort order in use.
    if (request->kulcs) sortKey = request->kulcs;
    customizer_->changeSortOrder(sortKey);
    if (request->mode == 4) {
        prepareNew();
        LocalCdsEdit e(edit);
        // Presetting the type is not the user's edit, so the change event is silenced while it is
        // written.
        DisableDataChange quiet(editSource);
        edit->FieldByName("gyujtotipuskod")->SetAsInteger(request->tipus);
        // The code can be typed only while the record is new; listing and a successful save make
        // the edit read-only again.
        if (TQzDBEdit* kod = Edit("edKod")) kod->SetReadOnly(false);
        return true;
    }
    // Two keys search by name, one across types and one within a type; with any other key the
    // search text is the code.
    const bool byName = request->kulcs == K_GYUJTOKOD_GYUJTONEV || request->kulcs == K_TIPUSOSGYUJTONEV;
    const AnsiString search = byName ? AnsiString(request->nev) : AnsiString(request->kod);
    {
        LocalCdsEdit e(filter);
        filter->gyujtokod->SetAsString(AnsiString(request->kod));
        filter->gyujtonev->SetAsString(AnsiString(request->nev));
        filter->gyujtotipuskod->SetAsInteger(request->tipus);
    }
    // Controls stay off until the new rows are in, and both datasets are emptied first, so nothing
    // of the earlier result remains if the read fails or is skipped.
    list->DisableControls();
    edit->DisableControls();
    list->EmptyDataSet();
    {
        DisableDataChange quiet(editSource);
        edit->EmptyDataSet();
    }
    int limit = kRowLimit;
    listStatus_ = 0;
    // An empty search is read only with the all flag or on the first load. The first load without
    // the flag reads up to 50 codes, the flag lifts the limit, and afterwards an empty search
    // without it leaves the list empty.
    if (!search.IsEmpty() || request->osszes || firstLoad_) {
        firstLoad_ = false;
        if (search.IsEmpty() && request->osszes) limit = 0;
        TShellDMod* d = dmod();
        if (d && d->GetParam()) {
            // Grid and change event stay off during the read and while the names are filled in, so
            // rowChanged does not run for rows that are still incomplete.
            DisableGridDS detached(grid);
            DisableDataChange quiet(listSource);
            const int key = request->kulcs ? request->kulcs : K_TIPUSOSGYUJTOKOD;
            CodeStore store(codes(), limit);
            listStatus_ = ListRead([&] { return d->GetParam()->ReadGyujtokodok(store, key, request->tipus, search.c_str(), true); });
            FillGyujtotipusNev(codes(), tipusok, 0);
        }
    }
    list->EnableControls();
    edit->EnableControls();
    // Cleared before the first row is shown: with an empty list no key remains, and deleteRec
    // answers with reason 2.
    currentKey_ = CodeKey{};
    list->First();
    // Called directly because the event was silenced during the read; for an empty list it does
    // nothing.
    rowChanged(listSource, nullptr);
    setMode(8);
    if (TQzDBEdit* kod = Edit("edKod")) kod->SetReadOnly(true);
    // Without a limit the mark is never set. With the limit of 50, 49 rows count as complete and
    // 50 as cut off, even when there are no more.
    const bool reached = limit > 0 && list->RecordCount() >= limit;
    showSearchStatus(listStatus_, reached ? 3 : 1, list->RecordCount());
    return true;
}

// Ignores changes of single fields and an empty list. The type is taken from the edit row, so
// listDataChange has to run first; grouping is enabled for type 3 alone.
void TGyujtokodForm::rowChanged(TObject* sender, TField* field) {
    if (field || list->RecordCount() == 0) return;
    listDataChange(sender, field);
    if (switchOn(kCsoportosGyujtotipus)) btnCsoport->SetEnabled(edit->FieldByName("gyujtotipuskod")->AsInteger() == 3);
}

// Clears the filter edit in which Enter was not pressed. Otherwise a code left from an earlier
// search would win over a newly typed name, since refreshRec prefers the code.
void TGyujtokodForm::filterEnter(TObject* sender) {
    TQzDBEdit* other = sender == edKodFilter ? edNevFilter : edKodFilter;
    {
        LocalCdsEdit e(filter);
        (other == edKodFilter ? filter->gyujtokod : filter->gyujtonev)->Clear();
    }
    PostIfEditing(filter, true);
    refreshRec(0);
}

// Builds the request from the filter. The code decides when it is filled, the name only when the
// code is empty; with both empty the key is by code and, after the first load, the list comes out
// empty.
bool TGyujtokodForm::refreshRec(int) {
    stored.reset();
    stored.mode = 8;
    selectFirstControl();
    PostIfEditing(filter, true);
    const AnsiString kod = filter->gyujtokod->AsString(), nev = filter->gyujtonev->AsString();
    std::strncpy(stored.kod, kod.c_str(), sizeof stored.kod - 1);
    std::strncpy(stored.nev, nev.c_str(), sizeof stored.nev - 1);
    stored.tipus = filter->gyujtotipuskod->AsInteger();
    stored.kulcs = kod.IsEmpty() && !nev.IsEmpty() ? K_GYUJTOKOD_GYUJTONEV : K_GYUJTOKOD_GYUJTOKOD;
    // Moves from the key across types to its counterpart within a type. This works only while each
    // typed key constant lies exactly 2 above the untyped one, so they cannot be renumbered
    // separately.
    if (stored.tipus != 0) stored.kulcs += 2;
    const bool ok = applyRequest(&stored);
    if (ok && list->RecordCount() > 0 && grid->CanFocus()) grid->SetFocus();
    // a failed read has had its box and status line from applyRequest
    if (!ReadFailed(listStatus_)) showStatus(3, list->RecordCount() >= kRowLimit ? 3 : 1, list->RecordCount());
    return ok;
}

// Lists the codes of the chosen type without a row limit. The type is read before the request is
// reset and filled anew.
void TGyujtokodForm::listAll(TObject* sender) {
    selectFirstControl();
    PostIfEditing(filter, true);
    const int tipus = filter->gyujtotipuskod->AsInteger();
    // A full listing needs a certain type. For the row of all types the list is emptied and the
    // message shown, and nothing is read.
    if (tipus == 0) {
        showStatus(3, 2, 0);
        DisableDataChange quiet(listSource);
        list->EmptyDataSet();
        showError(text("torzsmsg_gytipus_kotelezo").c_str());
        return;
    }
    {
        LocalCdsEdit e(filter);
        filter->gyujtokod->Clear();
        filter->gyujtonev->Clear();
    }
    stored.reset();
    stored.mode = 8;
    stored.osszes = true;
    stored.tipus = tipus;
    stored.kulcs = K_TIPUSOSGYUJTOKOD;
    applyRequest(&stored);
    if (list->RecordCount() > 0 && grid->CanFocus()) grid->SetFocus();
    // The flag is dropped after use, so the kept request no longer asks for a full listing.
    stored.osszes = false;
    adaptPopupMenuFunction(sender, btnFunc);
    if (!ReadFailed(listStatus_)) showStatus(3, 1, list->RecordCount());
}

void TGyujtokodForm::searchPartner() {
    // Only a code of the partner type has a partner to look for; on other rows, and on an empty
    // list, the command does nothing.
    if (list->RecordCount() == 0 || codes()->gyujtotipuskod->AsInteger() != kPartnerTipus) return;
    // The partner module builds on this one: its search is reached through the front the
    // framework bound, never by a call into that library.
    UIModulePublics* partners = torzs_ ? torzs_->BoundFront(kPartnerModuleId) : nullptr;
    if (!partners) {
        showNotImplemented("Partner keresése"_a);
        return;
    }
    PartnerKeresesFuncParams r;
    // Not a selecting call: the partner window is opened on this code, and nothing is read back
    // from the request.
    r.select = 0;
    r.mode = 64;
    r.kulcs = 12006;
    std::strncpy(r.kod, codes()->gyujtokod->AsString().c_str(), sizeof r.kod - 1);
    partners->CallFunc(0, &r);
}

void TGyujtokodForm::exportXls() {
    if (!isModal()) showNotImplemented(AnsiString());
}

void TGyujtokodForm::btnUjTipusClick(TObject*) {
    // Opens the type window without a request. The type lists here are not refilled afterwards; a
    // click on the type label does that.
    if (torzs_) torzs_->Front()->CallFunc(tzGyujtotipusok, nullptr);
}

void TGyujtokodForm::btnZarolasClick(TObject*) { showNotImplemented("Gyűjtőkód zárolása"_a); }

// Checks the edit row in its present mode and shows the message with the fields at fault. Without
// a database it passes, leaving the save to report the lack.
bool TGyujtokodForm::checkRow() {
    TShellDMod* d = dmod();
    if (!d || !d->GetParam()) return true;
    AnsiString message, fields;
    if (!d->GetParam()->CheckGyujtokod(edit, message, fields, NormalizeFormMode(getMode()))) {
        showError(message.c_str(), fields.c_str());
        return false;
    }
    return true;
}

bool TGyujtokodForm::commitRec(int& reason) {
    // Taken before the save, which may itself change the mode.
    const bool wasNew = getMode() == 4;
    if (!TCodeScreenForm::commitRec(reason)) return false;
    {
        // Writing the type name into the saved list row must not reload the edit panel, so the row
        // event is silenced.
        DisableDataChange quiet(listSource);
        LocalCdsEdit e(list);
        FillGyujtotipusNev(codes(), tipusok, 1);
    }
    if (wasNew)
        if (TQzDBEdit* kod = Edit("edKod")) kod->SetReadOnly(true);
    return true;
}

// A new code starts with the type shown in the edit panel, or 0 when none is shown. The type is
// read here because applyRequest prepares the new row before it sets the type.
bool TGyujtokodForm::newRec() {
    stored.reset();
    stored.mode = 4;
    const Variant shown = cbTipus->KeyValue();
    stored.tipus = shown.IsNull() ? 0 : shown.AsInteger();
    return applyRequest(&stored);
}

// Goes from the cheapest refusal to the erase itself: key, right, locking switch, confirmation,
// database. A refusal by right, switch or answer returns false with reason 0, while a missing key,
// a missing database or a failed erase sets a reason for the caller.
bool TGyujtokodForm::deleteRec(int& reason) {
    reason = 0;
    if (currentKey_.text.IsEmpty()) {
        reason = 2;
        return false;
    }
    if (!torzs_ || !torzs_->CheckAccess(16, 1, rightsCompany())) return false;
    if (switchOn(kZarolas)) {
        showWarning(text("torzsmsg_gykod_nemtorolheto"), text("torzsmsg_gykod_nemtorolheto_desc").c_str());
        return false;
    }
    if (torzs_->ConfirmDelete(Caption().c_str()) != kAnswerYes) return false;
    // A partner code takes a second question, with No as the default, because erasing through the
    // master-data service also concerns the partner kept beside it.
    if (edit->FieldByName("gyujtotipuskod")->AsInteger() == kPartnerTipus &&
        askQuestion(text("torzsmsg_gykod_toroles2"), text("torzsmsg_gykod_toroles2_desc").c_str(),
                    kAnswerYes | kAnswerNo, kAnswerNo) != kAnswerYes)
        return false;
    if (!database()) {
        reason = kNoDatabase;
        return false;
    }
    const int status = eraseRow();
    if (status != 0) {
        reason = status;
        return false;
    }
    // The list row goes only after the record has been erased, so a failure leaves the list as it
    // was.
    if (list->RecordCount() > 0) list->Delete();
    return true;
}

// Everything is cleared first, so an empty list returns an empty code and type 0. The copies stop
// one byte short of the buffers to keep the terminator.
void TGyujtokodForm::takeChoice(GyujtokodokFuncParams* request) const {
    std::memset(request->kod, 0, sizeof request->kod);
    std::memset(request->nev, 0, sizeof request->nev);
    request->tipus = 0;
    if (list->RecordCount() == 0) return;
    std::strncpy(request->kod, codes()->gyujtokod->AsString().c_str(), sizeof request->kod - 1);
    std::strncpy(request->nev, codes()->gyujtonev->AsString().c_str(), sizeof request->nev - 1);
    request->tipus = codes()->gyujtotipuskod->AsInteger();
}

// ---- the type window ----------------------------------------------------------------------------

TGyujtotipusForm::TGyujtotipusForm(TComponent* owner, TGyujtotipusForm** global, TorzsGuiModule* module)
    : TCodeScreenForm(owner, reinterpret_cast<TCodeScreenForm**>(global), module, kGyujtotipus,
                      std::make_unique<GyujtotipusTable>()) {
    SetClientWidth(520);
}

// The check belongs to the parameter service, although the types are stored in the system
// database.
bool TGyujtotipusForm::checkRow() {
    TShellDMod* d = dmod();
    if (!d || !d->GetParam()) return true;
    AnsiString message, fields;
    if (!d->GetParam()->CheckGyujtotipus(edit, message, fields, NormalizeFormMode(getMode()))) {
        showError(message.c_str(), fields.c_str());
        return false;
    }
    return true;
}

bool TGyujtotipusForm::commitRec(int& reason) { return TCodeScreenForm::commitRec(reason); }

// Returns false on every path; reason 2 marks mode 16 without a current type, and 0 any other
// case.
bool TGyujtotipusForm::deleteRec(int& reason) {
    // Types are shared by every company and named by their codes: nothing is erased here.
    reason = getMode() == 16 && CurrentKey().number == 0 ? 2 : 0;
    return false;
}

// ---- the front functions ------------------------------------------------------------------------

bool OpenGyujtokodForm(TorzsGuiModule* module, void* request) {
    TShellDMod* dmod = module->GetDMod();
    auto* r = static_cast<GyujtokodokFuncParams*>(request);
    if (!module->CheckFunctionRight(8, 1, dmod ? dmod->GetModCeg()[1] : 0)) return RefuseChooser(r);
    // A private window without the global pointer, so choosing a code does not disturb the shared
    // window.
    if (r && r->select) return RunChooser(new TGyujtokodForm(module->Front()->Owner(), nullptr, module), r);
    bool created = false;
    TGyujtokodForm* form = ShowSingleForm(
        GyujtokodForm, [&] { return new TGyujtokodForm(module->Front()->Owner(), &GyujtokodForm, module); }, created);
    if (!form) return true;
    // Lets a new window finish initialising. Before that applyRequest would only keep the request,
    // and outside a modal run initForm does not replay it.
    Application->ProcessMessages();
    // Without a request the window opens on the partner type. It carries no search text, so the
    // rows come from the first-load rule, and a window already open is emptied by it.
    GyujtokodokFuncParams fresh;
    fresh.mode = 8;
    fresh.kulcs = K_TIPUSOSGYUJTOKOD;
    fresh.tipus = kPartnerTipus;
    form->applyRequest(r ? r : &fresh);
    return true;
}

// A selecting request runs a private modal window, any other the shared one. No chosen type is
// written back into the request.
bool OpenGyujtotipusForm(TorzsGuiModule* module, void* request) {
    auto* r = static_cast<DKYOperationParam*>(request);
    if (r && r->select) {
        TShellDMod* dmod = module->GetDMod();
        if (!module->CheckFunctionRight(8, 1, dmod ? dmod->GetModCeg()[1] : 0)) return true;
        auto* form = new TGyujtotipusForm(module->Front()->Owner(), nullptr, module);
        try {
            // Given before the modal run, which is when the window is shown.
            form->applyRequest(r);
            RunModal(form);
        } catch (...) {
        }
        // Reached after an exception too, since the handler above ends it, so the private window
        // is always released here.
        delete form;
        return true;
    }
    return OpenCodeScreen(
        module, 1, GyujtotipusForm,
        [&] { return new TGyujtotipusForm(module->Front()->Owner(), &GyujtotipusForm, module); }, request);
}
