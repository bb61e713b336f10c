/*
 * Edits one company record through two datasets: `list` holds the row as read from the system
 * database, and `edit` is the working copy the input fields are bound to. Opening, refreshing and
 * starting a new company all pass through ApplyRequest, which leads to readCompany or startNew. A
 * read fills `list`, listDataChange copies the row to `edit`, and commitRec writes `edit` to the
 * database and then copies it back to `list`. `currentId` ties these steps together: it selects
 * the record to read and update, and it is 0 while a new company is being entered.
 */
#include "tervix/modules/felugyelet/cegform.h"

#include "platform/sys/codepage.h"
#include "platform/sys/literal.h"
#include "tervix/db/datasets/biltosys/bankcds.h"
#include "tervix/db/datasets/biltosys/cegcds.h"
#include "tervix/db/datasets/cdsrecstore.h"
#include "tervix/db/datasets/irszam/irszamcds.h"
#include "tervix/db/datasets/vcldbutil.h"
#include "tervix/db/datasets/work/workhelpers.h"
#include "tervix/db/engine/dbwriters.h"
#include "tervix/db/engine/keymanip.h"
#include "tervix/db/engine/recselector.h"
#include "tervix/db/records/biltosys.h"
#include "tervix/forms/modulebinding.h"
#include "tervix/forms/placecontrol.h"
#include "tervix/modules/felugyelet/felugyeletdmod.h"
#include "tervix/modules/felugyelet/felugyeletforms.h"
#include "tervix/modules/felugyelet/felugyeletmodule.h"
#include "tervix/services/DBWBiltosys.h"
#include "tervix/services/DBWParam.h"
#include "tervix/services/FldSearch.h"
#include "tervix/services/QzFelugyelet.h"
#include "tervix/services/dbwkeys.h"
#include "vclkit/Gridhelper.h"
#include "vclkit/Qzdbedit.h"

TCegForm* CegForm = nullptr;

using namespace dbrec::biltosys;

namespace {

using CegekById = TypedRecSelector<int32_t, CEG, K_CEG_CEGKOD, ByteStructManipL>;
using CegById = TypedSingleRecSelector<int32_t, CEG, K_CEG_CEGKOD, ByteStructManipL>;
using BanksById = TypedRecSelector<int32_t, BANK, K_BANK_BANKKOD, ByteStructManipL>;

// Null when there is no data module or it has no Biltosys part. initForm and readCompany then skip
// their database reads, so their datasets stay empty.
RDMDb* SystemDb(TFelugyeletDMod* dmod) {
    return dmod && dmod->GetBiltosys() ? dmod->GetBiltosys()->GetBiltosysDb() : nullptr;
}

}  // namespace

// A null module is accepted: `dmod_` is then null too, and the excise row is hidden as if switch
// 33 were off.
TCegForm::TCegForm(TComponent* owner, FelugyeletGuiModule* module)
    : TDialogForm(owner, &CegForm), module_(module), dmod_(module ? module->Front()->GetDMod() : nullptr) {
    CegForm = this;
    SetCaption("Saját cég"_a);
    SetFormStyle(fsMDIChild);
    SetClientWidth(700);
    SetClientHeight(470);
    designPanel(700, 470, akLeft | akTop | akRight | akBottom);

    // the datasets
    list = new TDBWCegCDS(this);
    bankNames = new TDBWBankCDS(this);
    bankNames->CreateDataSet();
    // The bank name is looked up in `bankNames` by `bankkod`, and the formatted account number is
    // calculated by the handler set in initForm. Both fields are added before createCDSWithDS sets
    // up `list`, because a dataset takes its field definitions while it is still closed.
    NewLookupField(this, list, "banknev", "bankkod", bankNames, "bankkod", "banknev");
    NewStringField("formasbankszamla", 31, list, 1);
    createCDSWithDS(list, listSource, [this](TObject* s, TField* f) { listDataChange(s, f); }, this);
    edit = new TDBWCegCDS(this);
    // A null field means that the whole row changed, as after a load or a move, so only a change
    // to a single field marks the window as edited. listDataChange makes the opposite choice and
    // ignores single-field changes.
    createCDSWithDS(edit, editSource, [this](TObject* s, TField* f) {
        if (f) markEditing(s, true);
    }, this);
    CreateLookupCDS(bankList, bankSource, nullptr, this);
    CreateLookupCDS(irszamList, irszamSource, nullptr, this);

    grpCeg = PlaceControl<TGroupBox>(this, panMain, "grpCeg", 0, 0, 688, 458);
    grpCeg->SetAlign(alClient);
    grpCeg->SetCaption(" Cég adatok "_a);
    int row = 0;
    // `row` is captured by reference, so each `++row` below moves the following labels and fields
    // down by 30 pixels. Labels sit 4 pixels lower than their fields to line up with the text: in
    // row 3 the label is at 116 and the field at 112.
    auto label = [&](const char* text, int left, int width = 140) {
        auto* l = PlaceControl<TLabel>(this, grpCeg, "", left, 26 + row * 30, width, 16);
        l->SetCaption(text);
        return l;
    };
    auto field = [&](const char* name, int left, int width, const char* fieldName) {
        auto* e = PlaceControl<TQzDBEdit>(this, grpCeg, name, left, 22 + row * 30, width, 22);
        TField* f = edit->FieldByName(fieldName);
        // Field types without a length report a size of 0, and a maximum length of 0 means no
        // limit in the edit control.
        e->SetMaxLength(f->Size > 0 ? f->Size : 0);
        BindToField(e, editSource, f);
        return e;
    };
    const int x = 150;
    label("Név"_cp, 12);
    edNev = field("edNev", x, 300, "cegnev");
    ++row;
    label("Hosszú név"_cp, 12);
    edHosszunev = field("edHosszunev", x, 520, "hosszunev");
    ++row;
    label("Ir.szám/település"_cp, 12);
    edIrszam = field("edIrszam", x, 70, "iranyitoszam");
    edVaros = field("edVaros", x + 76, 224, "varos");
    ++row;
    label("Ker.", 12);
    edKerulet = field("edKerulet", x, 50, "kerulet");
    label("Utca", 212, 40);
    edUtca = field("edUtca", 252, 240, "utca");
    label("Közt.típus"_cp, 504, 70);
    edKozttipus = field("edKozttipus", 582, 88, "kozttipus");
    ++row;
    label("Házszám"_cp, 12);
    edHazszam = field("edHazszam", x, 60, "hazszam");
    label("Épület"_cp, 222, 44);
    edEpulet = field("edEpulet", 268, 44, "epulet");
    label("Lépcsőház"_cp, 322, 66);
    edLepcsohaz = field("edLepcsohaz", 390, 56, "lepcsohaz");
    label("Emelet", 456, 48);
    edEmelet = field("edEmelet", 506, 44, "emelet");
    label("Ajtó"_cp, 560, 36);
    edAjto = field("edAjto", 598, 44, "ajto");
    ++row;
    label("Ország"_cp, 12);
    edOrszagkod = field("edOrszagkod", x, 40, "orszagkod");
    edOrszagnev = field("edOrszagnev", x + 46, 254, "orszag");
    ++row;
    label("Adószám"_cp, 12);
    edAdoszam = field("edAdoszam", x, 130, "adoszam");
    label("EU adószám"_cp, 330, 100);
    edEUAdoszam = field("edEUAdoszam", 440, 150, "euadoszam");
    ++row;
    label("Csoportos adószám"_cp, 12);
    edCsopadoszam = field("edCsopadoszam", x, 130, "csopadoszam");
    label("TB törzsszám"_cp, 330, 100);
    edTBTorzsszam = field("edTBTorzsszam", 440, 150, "tbszam");
    ++row;
    label("Számlavezető bank"_cp, 12);
    cbBank = PlaceControl<TDBLookupComboBox>(this, grpCeg, "cbBank", x, 22 + row * 30, 300, 22);
    setupDBLookupComboBox(cbBank, "bankkod", editSource, bankList, bankSource, "bankkod",
                          concatWithSemicolon("banknev", "banknev"), nullptr);
    ++row;
    label("Számlaszám"_cp, 12);
    edBankszla1 = field("edBankszla1", x, 90, "bankszla1");
    edBankszla2 = field("edBankszla2", x + 96, 90, "bankszla2");
    edBankszla3 = field("edBankszla3", x + 192, 90, "bankszla3");
    ++row;
    labJovedekiszam = label("Jövedéki eng. szám"_cp, 12);
    edJovedekiszam = field("edJovedekiszam", x, 240, "jovedekiszam");
    ++row;
    label("Működési eng. szám"_cp, 12);
    edMukodesieng = field("edMukodesieng", x, 240, "mukodesieng");
    ++row;
    label("Működési nyilv. szám"_cp, 12);
    edMukodesinyilv = field("edMukodesinyilv", x, 240, "mukodesinyilv");
    ++row;
    label("GLN", 12);
    edGln = field("edGln", x, 160, "gln");
    labEv = label("Év"_cp, 330, 40);
    edEv = field("edEv", 372, 50, "idoszak");
    labStatusz = label("Státusz"_cp, 440, 60);
    cbStatusz = PlaceControl<TDBLookupComboBox>(this, grpCeg, "cbStatusz", 500, 22 + row * 30, 100, 22);
    // These four controls stay hidden. The status is not chosen by the user: startNew and
    // commitRec set it to 1 in code.
    for (TControl* c : std::initializer_list<TControl*>{labEv, edEv, labStatusz, cbStatusz}) c->SetVisible(false);

    // the postal-code search: the code finds the town and the town lists its codes
    irszamDropDown = newDropDownCombo(this, 10);
    setupDBLookupComboBox(irszamDropDown, "iranyitoszam", editSource, irszamList, irszamSource, "irszam",
                          "irszam;helyseg", nullptr);
    // The search links both fields to the same lookup rows. The last argument is the width from
    // the left edge of the code field to the right edge of the town field: 226 + 224 - 150 = 300.
    irszamSearch = new IrszamFldSearch(this, irszamDropDown, irszamList, irszamList->FieldByName("irszam"),
                                       irszamList->FieldByName("helyseg"), edit->FieldByName("iranyitoszam"),
                                       edit->FieldByName("varos"), edIrszam, edVaros,
                                       edVaros->Left() + edVaros->Width() - edIrszam->Left());
    irszamSearch->biltosys = dmod_ ? dmod_->GetBiltosys() : nullptr;

    // the company grid, kept hidden: the window shows the one company
    grid = PlaceControl<TDBGrid>(this, panMain, "grid", 0, 0, 688, 120);
    grid->SetDataSource(listSource);
    customizer_ = new GridCustomizer(grid, 15333114, 16711680);
    customizer_->addColumn("cegkod", 20, true, 17006, "cegkod")->Title()->SetCaption("#");
    customizer_->addColumn("cegnev", 190, false);
    customizer_->addColumn("adoszam", 100, true);
    customizer_->addColumn("formasbankszamla", 160, true)->Title()->SetCaption("Bankszámla"_cp);
    customizer_->addColumn("banknev", 110, true)->Title()->SetCaption("Bank");
    SetupGridLook(customizer_, 17006, 15333114, 16711680);
    grid->SetVisible(false);

    // the excise licence number only where excise goods are kept
    if (!module_ || !module_->Switches().IsOn(33)) {
        setVisibleEnable(labJovedekiszam, false);
        setVisibleEnable(edJovedekiszam, false);
        // the rows below close up
        const int hiddenTop = edJovedekiszam->Top();
        for (int i = 0; i < grpCeg->ControlCount(); ++i)
            if (TControl* c = grpCeg->Controls(i); c->Top() > hiddenTop) c->SetTop(c->Top() - 30);
    }
    // The default request, so that a window opened without another one reads the current company.
    request_.mode = fmModify;
    initActionSetup(actionSetup, 1);
    actionSetup.gridSource = listSource;
    actionSetup.editSource = editSource;
}

TCegForm::~TCegForm() {
    // The search object and the grid customizer are deleted here, while the controls and datasets
    // they were given still exist. Those belong to the form and are freed later by the base class.
    DoDestroy();
    delete irszamSearch;
    irszamSearch = nullptr;
    delete customizer_;
    customizer_ = nullptr;
}

void TCegForm::initForm() {
    TQzBaseForm::initForm();
    // Set before the first company is read, so that the row gets its formatted account number as
    // soon as it is loaded.
    list->OnCalcFields = [](TDataSet* ds) {
        AnsiString shown;
        DBWParam::FormatBankszamlaszam(ds->FieldByName("bankszamla")->AsString(), shown);
        ds->FieldByName("formasbankszamla")->SetAsString(shown);
    };
    if (RDMDb* db = SystemDb(dmod_)) {
        bankList->EmptyDataSet();
        CDSRecStore<bank_rec, BANK> banks(bankList);
        // The range from 0 to the largest long takes in every bank with a non-negative code.
        BanksById all(0, dbw::kMaxLong);
        DbRef ref;
        ref.select(banks, all, true, db);
        // The banks are held twice: `bankList` feeds the combo box, and `bankNames` serves the
        // lookup field of `list`, which therefore has a cursor of its own.
        bankNames->EmptyDataSet();
        for (bankList->First(); !bankList->Eof(); bankList->Next()) {
            bankNames->Append();
            CopyFieldValues(bankNames, bankList, true);
            bankNames->Post();
        }
        bankList->First();
        cbBank->RebuildList();
    }
    // Comes after the banks are loaded, because the company row needs them for its bank name and
    // the combo box needs them for its choices.
    if (isModal()) ApplyRequest(&request_);
}

// initForm, newRec and refreshRec pass `request_` itself, so the incoming request and the kept one
// can be the same object.
bool TCegForm::ApplyRequest(DKYOperationParam* request) {
    return RunWindowRequest(initialized, request_, request, [this] { startNew(); }, [this] { readCompany(); });
}

// Prepares an unsaved row with the next free company code and status 1. Nothing is written to the
// database until commitRec.
void TCegForm::startNew() {
    const int newId = NextRecordId(SystemDb(dmod_), K_CEG_CEGKOD, CEG);
    {
        // Without this the field assignments below would reach the handler of `editSource` and
        // mark the new row as changed before the user typed anything.
        DisableDataChange quiet(editSource);
        edit->EmptyDataSet();
        edit->Append();
        edit->FieldByName("cegkod")->SetAsInteger(newId);
        edit->FieldByName("statusz")->SetAsInteger(1);
        edit->Post();
    }
    // No stored record is current now. commitRec takes the real code from the row once the save
    // has succeeded.
    currentId = 0;
    setMode(fmNew);
    if (edNev->CanFocus()) edNev->SetFocus();
}

// Reloads the current company into both datasets. Change events are held back while the rows are
// replaced, and the last line makes the one call that carries the result over to `edit`.
void TCegForm::readCompany() {
    list->DisableControls();
    edit->DisableControls();
    list->EmptyDataSet();
    {
        DisableDataChange quietEdit(editSource);
        edit->EmptyDataSet();
    }
    listStatus_ = 0;
    {
        DisableDataChange quiet(listSource);
        if (RDMDb* db = SystemDb(dmod_)) {
            CDSRecStore<ceg_rec, CEG> store(list);
            // The range selector is used with equal ends, so a `currentId` of 1 reads the codes 1
            // to 1, which is a single record.
            CegekById one{int32_t(currentId), int32_t(currentId)};
            DbRef ref;
            // Kept for refreshRec, which reports it. It stays 0 when there is no database to read.
            listStatus_ = ListRead([&] { return ref.select(store, one, true, db); });
        }
        list->First();
    }
    setMode(fmModify);
    list->EnableControls();
    edit->EnableControls();
    // Called by hand because the events of `listSource` were switched off during the load. The
    // null field stands for a change of the whole row. If nothing was read, the call returns at
    // once and `edit` stays empty.
    listDataChange(listSource, nullptr);
}

void TCegForm::listDataChange(TObject*, TField* field) {
    if (field || list->RecordCount() == 0) return;
    // The copy is made quietly, so filling `edit` does not count as user input.
    CopyRowQuiet(edit, editSource, list, false);
    currentId = list->FieldByName("cegkod")->AsInteger();
    setMode(fmModify);
    resetState();
    showStatus(1, 0, list->RecordCount());
}

// Saves the edited company. On false, `reason` is 2 when no company is current, or the database
// status when the write failed. It stays 0 when access was refused or a required field is empty.
bool TCegForm::commitRec(int& reason) {
    reason = 0;
    const int mode = getMode();
    if (mode == fmModify && currentId == 0) {
        reason = 2;
        return false;
    }
    if (!module_ || !module_->CheckAccess(mode, 0, 0)) return false;
    // A value still being typed is posted first; otherwise the check for required fields and the
    // save would work on the old row.
    PostIfEditing(edit, true);
    AnsiString missing;
    if (!CheckRequiredFields(missing, {edit->FieldByName("cegnev"), edit->FieldByName("varos"), edit->FieldByName("utca")})) {
        showError(module_->GetMessage("msg_mandatory_fields").c_str(), missing.c_str());
        return false;
    }
    // A saved company has status 1 whatever was read. The row has just been posted, so it must be
    // put back into edit mode for the change.
    if (edit->FieldByName("statusz")->AsInteger() != 1) {
        DisableDataChange quiet(editSource);
        edit->Edit();
        edit->FieldByName("statusz")->SetAsInteger(1);
        edit->Post();
    }
    int status = 0;
    // A new company is created through the data module, and -4 is the status when that service is
    // not there. An existing one is updated in place, selected by `currentId`.
    if (mode == fmNew) {
        int32_t made = 0;
        status = dmod_ && dmod_->GetFelugyelet() ? dmod_->GetFelugyelet()->CreateCeg(edit, &made, true) : -4;
    } else {
        CDSRecStore<ceg_rec, CEG> store(edit);
        CegById byId{int32_t(currentId)};
        DbRef ref;
        status = ref.updateRecord(store, byId, true, "update_rec", SystemDb(dmod_));
    }
    // The window stays marked as changed and keeps its mode and its row, so the user can correct
    // the data and save again.
    if (status != 0) {
        reason = status;
        setState(esChanged);
        return false;
    }
    list->DisableControls();
    // The saved row is copied back instead of being read again. It is done quietly, because
    // listDataChange would otherwise copy it straight back into `edit`.
    CopyRowQuiet(list, listSource, edit, mode == fmNew);
    list->EnableControls();
    currentId = edit->FieldByName("cegkod")->AsInteger();
    // After a first save the window changes from new to modify, so the next save updates this
    // record instead of creating another.
    setMode(fmModify);
    resetState();
    return true;
}

// The kept request is overwritten, so whatever it held before is lost.
bool TCegForm::newRec() {
    request_.reset();
    request_.mode = fmNew;
    return ApplyRequest(&request_);
}

// Returns false on every path, so no caller may expect a deletion. The access check only decides
// whether the warning about the single company is shown.
bool TCegForm::deleteRec(int& reason) {
    reason = 0;
    if (getMode() == fmDelete && currentId == 0) {
        reason = 2;
        return false;
    }
    if (module_ && module_->CheckAccess(fmDelete, 0, 0)) showWarning(module_->GetText("felugyeletmsg_egyetlen_ceg_torlese"));
    return false;
}

bool TCegForm::refreshRec(int) {
    request_.reset();
    request_.mode = fmModify;
    selectFirstControl();
    const bool ok = ApplyRequest(&request_);
    // The status of the read is passed along with the row count, so a failed read can be told from
    // an empty result.
    showSearchStatus(listStatus_, 0, list->RecordCount());
    return ok;
}
