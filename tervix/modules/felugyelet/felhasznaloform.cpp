/*
 * Shows the users in a grid and lets an administrator add, change or delete one of them, password
 * included. The list dataset feeds the grid. A move in it copies the current row into the one-row
 * edit dataset that the controls are bound to, and a successful save copies that row back. The
 * mode and currentId decide whether a save creates or updates a record. User and credential
 * records are written together, and a change or deletion that would leave no active administrator
 * is refused.
 */
#include "tervix/modules/felugyelet/felhasznaloform.h"

#include <cstring>

#include "platform/sys/literal.h"
#include "tervix/db/datasets/biltosys/felhasznalocds.h"
#include "tervix/db/datasets/biltosys/passwordhash.h"
#include "tervix/db/datasets/cdsrecstore.h"
#include "tervix/db/datasets/vcldbutil.h"
#include "tervix/db/datasets/work/nevcds.h"
#include "tervix/db/datasets/work/workhelpers.h"
#include "tervix/db/engine/dbwriters.h"
#include "tervix/db/engine/keymanip.h"
#include "tervix/db/engine/recselector.h"
#include "tervix/db/engine/recstore.h"
#include "tervix/db/records/biltosys.h"
#include "tervix/forms/modulebinding.h"
#include "tervix/forms/placecontrol.h"
#include "tervix/framework/core/dkmsysbase.h"
#include "tervix/framework/services/msgsink.h"
#include "tervix/modules/felugyelet/felugyeletdmod.h"
#include "tervix/modules/felugyelet/felugyeletforms.h"
#include "tervix/modules/felugyelet/felugyeletmodule.h"
#include "tervix/services/DBWBiltosys.h"
#include "tervix/services/QzFelugyelet.h"
#include "tervix/services/dbwframe.h"
#include "tervix/services/dbwkeys.h"
#include "vclkit/Gridhelper.h"
#include "vclkit/Qzdbedit.h"

TFelhasznaloForm* FelhasznaloForm = nullptr;

using namespace dbrec::biltosys;

namespace {

using UsersById = TypedRecSelector<int32_t, FELHASZNALO, K_FELHASZNALO_FELHASZNALOKOD, ByteStructManipL>;
using UserById = TypedSingleRecSelector<int32_t, FELHASZNALO, K_FELHASZNALO_FELHASZNALOKOD, ByteStructManipL>;
using CredentialById = TypedSingleRecSelector<int32_t, JELSZOHASH, K_JELSZOHASH_FELHASZNALOKOD, ByteStructManipL>;
using CredentialsById = TypedRecSelector<int32_t, JELSZOHASH, K_JELSZOHASH_FELHASZNALOKOD, ByteStructManipL>;

// The status of a save or delete refused because it would leave no active administrator.
constexpr int kLastAdministrator = -1001;

// Both conditions must hold: a user with aktiv 1 and right 63 counts, while right 15 or any other
// aktiv value does not. commitRec, deleteRec and otherActiveAdministrator share this test, so a
// change here moves the limit for all three.
bool IsActiveAdministrator(const felhasznalo_rec& u) { return u.aktiv == 1 && u.defaultjogkod >= 63; }

}  // namespace

// Builds the controls in code. The order matters: the datasets come first, because the grid, the
// field bindings and the lookup combo boxes take their sources and fields from them.
TFelhasznaloForm::TFelhasznaloForm(TComponent* owner, FelugyeletGuiModule* module)
    : TDialogForm(owner, &FelhasznaloForm),
      module_(module),
      dmod_(module ? module->Front()->GetDMod() : nullptr) {
    FelhasznaloForm = this;
    SetCaption("Felhasználók"_a);
    SetFormStyle(fsMDIChild);
    SetClientWidth(880);
    SetClientHeight(560);
    designPanel(880, 560, akLeft | akTop | akRight | akBottom);
    // With this default a window opened without a particular request loads the stored users
    // instead of starting a new one.
    request_.mode = fmModify;

    // the datasets: the list with its lookups, the edit record, the choice lists
    list = new TDBWFelhasznaloCDS(this);
    createCDSWithDS(list, listSource, [this](TObject* s, TField* f) { listDataChange(s, f); }, this);
    // Rights and states are each held twice. jogszintek and allapotNevek supply the names shown in
    // the grid, while jogValaszto and allapotok supply the combo boxes. The copies must stay apart
    // because fillLists cuts jogValaszto down to three rights, and a grid looking its names up
    // there would find none for a user who holds another right.
    CreateCDS(jogszintek, this);
    CreateLookupCDS(jogValaszto, jogSource, nullptr, this);
    CreateLookupCDS(allapotok, allapotSource, nullptr, this);
    CreateCDS(allapotNevek, this);
    NewLookupField(this, list, "jognev", "defaultjogkod", jogszintek, "kod", "nev");
    NewLookupField(this, list, "statusznev", "aktiv", allapotNevek, "kod", "nev");
    list->FieldByName("jognev")->SetDisplayLabel("Saját jog"_a);
    list->FieldByName("statusznev")->SetDisplayLabel("Státusz"_a);
    edit = new TDBWFelhasznaloCDS(this);
    createCDSWithDS(edit, editSource, [this](TObject* s, TField* f) {
        // A null field means that the whole record changed, as when a row is loaded, so only a
        // change of a single field marks the record as being edited.
        if (f) markEditing(s, true);
    }, this);

    // the edits
    panEdit = PlaceControl<TPanel>(this, panMain, "panEdit", 0, 0, 868, 196);
    panEdit->SetAlign(alTop);
    panEdit->SetBevelOuter(bvNone);
    panEdit->SetCaption("");
    PlaceLabel(this, panEdit, "Bejelentkezési név"_a, 8, 12, 150);
    edLoginnev = PlaceControl<TQzDBEdit>(this, panEdit, "edLoginnev", 170, 8, 110, 22);
    edLoginnev->SetMaxLength(8);
    PlaceLabel(this, panEdit, "Felhasználó teljes neve"_a, 8, 42, 150);
    edNev = PlaceControl<TQzDBEdit>(this, panEdit, "edNev", 170, 38, 260, 22);
    edNev->SetMaxLength(50);
    PlaceLabel(this, panEdit, "Jogosultság"_a, 8, 72, 150);
    cbAlapjog = PlaceControl<TDBLookupComboBox>(this, panEdit, "cbAlapjog", 170, 68, 160, 22);
    PlaceLabel(this, panEdit, "Státusz"_a, 8, 102, 150);
    cbAktiv = PlaceControl<TDBLookupComboBox>(this, panEdit, "cbAktiv", 170, 98, 160, 22);
    chkAutologin = PlaceControl<TDBCheckBox>(this, panEdit, "chkAutologin", 170, 128, 200, 20);
    chkAutologin->SetCaption("Automatikus belépés"_a);
    btnJelszo = PlaceButton(this, panEdit, "btnJelszo", "Jelszó megadása"_a, 170, 158, 160);
    btnJelszo->OnClick = [this](TObject* s) { btnJelszoClick(s); };

    grpPwd = PlaceControl<TGroupBox>(this, panEdit, "grpPwd", 450, 4, 230, 100);
    grpPwd->SetCaption(" Új jelszó "_a);
    PlaceControl<TLabel>(this, grpPwd, "", 12, 18, 100, 16)->SetCaption("Új jelszó"_a);
    PlaceControl<TLabel>(this, grpPwd, "", 118, 18, 110, 16)->SetCaption("Ismétlés"_a);
    edPwd1 = PlaceControl<TEdit>(this, grpPwd, "edPwd1", 12, 36, 100, 22);
    edPwd2 = PlaceControl<TEdit>(this, grpPwd, "edPwd2", 118, 36, 100, 22);
    for (TEdit* e : {edPwd1, edPwd2}) {
        e->SetPasswordChar('*');
        e->SetMaxLength(8);
    }
    btnPwdCancel = PlaceButton(this, grpPwd, "btnPwdCancel", "Eredeti jelszó"_a, 12, 66, 130);
    btnPwdCancel->OnClick = [this](TObject* s) { btnPwdCancelClick(s); };
    grpPwd->SetVisible(false);

    grpJogok = PlaceControl<TGroupBox>(this, panEdit, "grpJogok", 450, 106, 400, 84);
    grpJogok->SetCaption(" Adatbázis jogok "_a);
    btnMindehol = PlaceButton(this, grpJogok, "btnMindehol", "Ez a jogosultság mindenhol"_a, 8, 20, 188);
    btnAlapjogok = PlaceButton(this, grpJogok, "btnAlapjogok", "Mindenhol az alapjogosultság"_a, 204, 20, 188);
    btnTorles = PlaceButton(this, grpJogok, "btnTorles", "Minden jogosultság törlése"_a, 8, 50, 188);
    btnEgyedileg = PlaceButton(this, grpJogok, "btnEgyedileg", "Jogosultságok egyedileg"_a, 204, 50, 188);

    grpSzuro = PlaceControl<TGroupBox>(this, panEdit, "grpSzuro", 690, 4, 160, 40);
    grpSzuro->SetCaption("");
    chkAktivFilter = PlaceControl<TCheckBox>(this, grpSzuro, "chkAktivFilter", 8, 12, 146, 20);
    chkAktivFilter->SetCaption("Csak az aktív felhasználók"_a);
    setVisibleEnable(chkAktivFilter, false);
    grpSzuro->SetVisible(false);

    grid = PlaceControl<TDBGrid>(this, panMain, "grid", 0, 196, 788, 350);
    grid->SetAlign(alClient);
    grid->SetDataSource(listSource);
    // The colour is 0xE9F6FA, in the VCL order blue 233, green 246, red 250, which gives a pale
    // cream.
    customizer_ = new GridCustomizer(grid, TColor(233 << 16 | 246 << 8 | 250), clBlue);
    customizer_->sortKeyVar = &sortKey;
    customizer_->addColumn("felhasznalokod", 30, true)->Title()->SetCaption("Kód"_a);
    customizer_->addColumn("rovidnev", 80, true, 6007, "rovidnev");
    customizer_->addColumn("felhasznalonev", 150, false);
    customizer_->addColumn("jognev", 96, true)->Title()->SetCaption("Saját jog"_a);
    customizer_->addColumn("statusznev", 60, true)->Title()->SetCaption("Státusz"_a);
    SetupGridLook(customizer_, 6007, TColor(233 << 16 | 246 << 8 | 250), clBlue);
    // the name column takes what the window's width leaves over
    grid->OnResize = [this, before = grid->OnResize](TObject* s) {
        // The handler that was on the grid before is kept and runs first. The test on customizer_
        // covers a resize that arrives after the destructor has deleted it.
        if (before) before(s);
        if (customizer_) customizer_->fixColumnsWidth();
    };

    // the bindings of the edits to the edit record
    BindToField(edLoginnev, editSource, edit->FieldByName("rovidnev"));
    BindToField(edNev, editSource, edit->FieldByName("felhasznalonev"));
    BindToField(chkAutologin, editSource, edit->FieldByName("deflogin"));
    setupDBLookupComboBox(cbAlapjog, "defaultjogkod", editSource, jogValaszto, jogSource, "kod", "nev", nullptr);
    setupDBLookupComboBox(cbAktiv, "aktiv", editSource, allapotok, allapotSource, "kod", "nev", nullptr);

    initActionSetup(actionSetup, 1);
    actionSetup.gridSource = listSource;
    actionSetup.editSource = editSource;
}

TFelhasznaloForm::~TFelhasznaloForm() {
    DoDestroy();
    // The customizer is deleted by hand and then set to null, since the grid's resize handler
    // still looks at this pointer while the controls are being torn down.
    delete customizer_;
    customizer_ = nullptr;
}

// Asks about the person using the program, not about the user selected in the list. Without a
// module or a rights service the answer is false, so saving, deleting and setting a password are
// refused.
bool TFelhasznaloForm::isAdministrator() const {
    DKMSysBase* rights = module_ ? module_->RightsService() : nullptr;
    return rights && rights->getDefaultRight() >= 63;
}

// Empties the four lists before filling them, so a second call does not double their rows. Without
// the service it returns before touching them.
void TFelhasznaloForm::fillLists() {
    DBWBiltosys* svc = dmod_ ? dmod_->GetBiltosys() : nullptr;
    if (!svc) return;
    for (TNevCDS* ds : {jogszintek, jogValaszto, allapotok, allapotNevek}) ds->EmptyDataSet();
    CDSRecStore<nev_rec, 0> levels(jogszintek), choices(jogValaszto), states(allapotok), stateNames(allapotNevek);
    svc->ListJogosultsagSzintek(levels);
    svc->ListJogosultsagSzintek(choices);
    svc->ListFelhasznaloAllapotok(states);
    svc->ListFelhasznaloAllapotok(stateNames);
    // the default right is chosen among read, write and administrator
    for (jogValaszto->First(); !jogValaszto->Eof();) {
        const int kod = jogValaszto->FieldByName("kod")->AsInteger();
        // Delete leaves the cursor on the following row, so only a kept row needs Next. With codes
        // 1, 3, 15 the loop keeps 1 and steps on, deletes 3 and already stands on 15. A Next after
        // Delete would jump over a row unchecked.
        if (kod == 1 || kod == 15 || kod == 63) jogValaszto->Next();
        else jogValaszto->Delete();
    }
    jogValaszto->First();
    // The combo boxes are rebuilt only after the rights have been cut down, so that they offer the
    // shortened list.
    cbAlapjog->RebuildList();
    cbAktiv->RebuildList();
}

// The choice lists are filled before any request runs, so the combo boxes can already name the
// values of the record that is loaded. Only a modal window runs its request here.
void TFelhasznaloForm::initForm() {
    TQzBaseForm::initForm();
    fillLists();
    if (!module_ || !module_->Switches().IsOn(3)) setVisibleEnable(grpJogok, false);
    if (isModal()) runRequest(&request_);
}

// Hands over both ways of filling the window: prepareNew for a new user and load for the stored
// ones. newRec and refreshRec choose between them through the mode they put in request_.
bool TFelhasznaloForm::runRequest(DKYOperationParam* request) {
    return RunWindowRequest(initialized, request_, request, [this] { prepareNew(); }, [this] { load(); });
}

// Reads all users again and drops whatever stood in the edit record. The change events of the list
// are held back while it fills, so the last line calls listDataChange itself to bring the first
// user into the edit record. With no users that call returns at once, currentId stays 0, and
// commitRec and deleteRec then refuse with reason 2.
void TFelhasznaloForm::load() {
    RDMDb* db = dmod_ && dmod_->GetBiltosys() ? dmod_->GetBiltosys()->GetBiltosysDb() : nullptr;
    list->DisableControls();
    edit->DisableControls();
    listStatus_ = 0;
    {
        DisableDataChange quiet(listSource);
        list->EmptyDataSet();
        edit->EmptyDataSet();
        if (db) {
            CDSRecStore<felhasznalo_rec, FELHASZNALO> store(list);
            UsersById all(0, dbw::kMaxLong);
            DbRef ref;
            listStatus_ = ListRead([&] { return ref.select(store, all, true, db); });
        }
    }
    list->First();
    list->EnableControls();
    edit->EnableControls();
    currentId = 0;
    setMode(fmModify);
    listDataChange(listSource, nullptr);
}

void TFelhasznaloForm::listDataChange(TObject*, TField* field) {
    // A non-null field reports a changed value within the row, not a move to another one. Reacting
    // to it would copy the row over the edit record again.
    if (field || list->RecordCount() == 0) return;
    // From here on the edit record and currentId describe the row the cursor stands on. commitRec
    // relies on this when it writes the saved values back into the current row of the list.
    CopyRowQuiet(edit, editSource, list, false);
    currentId = edit->FieldByName("felhasznalokod")->AsInteger();
    setMode(fmModify);
    resetState();
    showStatus(1, 0, list->RecordCount());
}

// Starts a new user as active and without automatic login, with an id taken from NextRecordId. The
// events are silenced so that these defaults do not count as the user's own edits. currentId stays
// 0 until the save succeeds, which commitRec accepts in fmNew but not in fmModify.
void TFelhasznaloForm::prepareNew() {
    RDMDb* db = dmod_ && dmod_->GetBiltosys() ? dmod_->GetBiltosys()->GetBiltosysDb() : nullptr;
    const int newId = NextRecordId(db, K_FELHASZNALO_FELHASZNALOKOD, FELHASZNALO);
    {
        DisableDataChange quiet(editSource);
        edit->EmptyDataSet();
        edit->Append();
        edit->FieldByName("felhasznalokod")->SetAsInteger(newId);
        edit->FieldByName("aktiv")->SetAsInteger(1);
        edit->FieldByName("deflogin")->SetAsBoolean(false);
        edit->Post();
    }
    currentId = 0;
    setMode(fmNew);
    if (edLoginnev->CanFocus()) edLoginnev->SetFocus();
}

// Returns false with a title and a text for one message. The name is checked for its characters
// only when the required fields are filled. The automatic login rule is tested in any case and
// overwrites an earlier message: with an empty login name, automatic login on and right 15, only
// the login rule is shown.
bool TFelhasznaloForm::validate(AnsiString& title, AnsiString& text) {
    bool ok = true;
    AnsiString missing;
    if (!CheckRequiredFields(missing, {edit->FieldByName("felhasznalokod"), edit->FieldByName("rovidnev"),
                                       edit->FieldByName("defaultjogkod")})) {
        ok = false;
        title = module_ ? module_->GetMessage("msg_mandatory_fields") : AnsiString("msg_mandatory_fields");
        text = missing;
    } else if (!QzFelugyelet::IsAlfanumerikus(edit->FieldByName("rovidnev")->AsString())) {
        ok = false;
        title = module_->GetText("felugyeletmsg_invalidusrname");
        text = module_->GetText("felugyeletmsg_invalidusrname_desc");
    }
    TField* deflogin = edit->FieldByName("deflogin");
    if (!deflogin->IsNull() && deflogin->AsBoolean() && edit->FieldByName("defaultjogkod")->AsInteger() != 63) {
        ok = false;
        title = "Automatikus belépés"_a;
        text = "Automatikus belépés csak adminisztrátori jog mellé adható meg!"_a;
    }
    return ok;
}

// Walks the user records and skips the given id, whose own record is about to change or go. A read
// error ends the walk with false, so the callers refuse the change rather than risk losing the
// last administrator. The walk moves the database's current record, which is why the callers
// select their record by key again afterwards.
bool TFelhasznaloForm::otherActiveAdministrator(int id) {
    RDMDb* db = dmod_->GetBiltosys()->GetBiltosysDb();
    felhasznalo_rec u{};
    for (int s = db->recFirst(FELHASZNALO); s == 0; s = db->recNext()) {
        if (db->recRead(u) != 0) break;
        if (u.felhasznalokod != id && IsActiveAdministrator(u)) return true;
    }
    return false;
}

void TFelhasznaloForm::showLastAdministrator(const char* text) {
    showError(text, "Legalább egy aktív rendszergazdának maradnia kell, különben senki sem nyithatja meg többé a "
                    "felhasználók ablakát."_cp);
}

// Checks first and writes last. reason is 2 when there is no record to save and the write's status
// when the write fails. It stays 0 where the user has already been shown a message here.
bool TFelhasznaloForm::commitRec(int& reason) {
    reason = 0;
    const int mode = getMode();
    if (mode == fmModify && currentId == 0) {
        reason = 2;
        return false;
    }
    if (!isModeAllowed(fmModify) || !isAdministrator()) {
        // Refused: the record toolbar must not count it as saved.
        if (module_ && module_->MessageBoxes()) module_->MessageBoxes()->accessDeniedMsg(0, nullptr);
        return false;
    }
    // A value still being typed must be posted first, because validate and the write read the
    // dataset and not the controls.
    PostIfEditing(edit, true);
    AnsiString title, text;
    if (!validate(title, text)) {
        showError(title.c_str(), text.c_str());
        return false;
    }
    // The visible password group is the only sign that a new password is wanted. While it is
    // hidden, the stored credential is left as it is.
    const bool withPassword = grpPwd->Visible();
    if (withPassword) {
        const AnsiString p1 = edPwd1->Text(), p2 = edPwd2->Text();
        // Both entries must match and have at least 3 characters, so "ab" typed twice is refused
        // and "abc" typed twice passes.
        if (p1 != p2 || p1.Length() < 3) {
            showError(module_->GetText("felugyeletmsg_unsafepwd").c_str(), module_->GetText("felugyeletmsg_unsafepwd_desc").c_str());
            return false;
        }
        // The password goes into the edit record because credentialRecord, called below, builds
        // the credential from that dataset.
        DisableDataChange quiet(editSource);
        edit->Edit();
        edit->FieldByName("pwd")->SetAsString(p1);
        edit->Post();
    }
    RDMDb* db = dmod_ && dmod_->GetBiltosys() ? dmod_->GetBiltosys()->GetBiltosysDb() : nullptr;
    const int id = edit->FieldByName("felhasznalokod")->AsInteger();
    // Judged on the new values: aktiv other than 1 or a right below 63 takes the user out of the
    // active administrators. A change that keeps both, such as a new full name, skips the search
    // for another administrator.
    const bool lowersAdministrator =
        edit->FieldByName("aktiv")->AsInteger() != 1 || edit->FieldByName("defaultjogkod")->AsInteger() < 63;
    jelszohash_rec credential{};
    // The credential is built before the write begins, so a failure here returns with neither
    // record touched.
    if (withPassword && !edit->credentialRecord(credential)) {
        showError(module_->GetText("felugyeletmsg_unsafepwd").c_str(), module_->GetText("felugyeletmsg_unsafepwd_desc").c_str());
        return false;
    }
    const int status = dbw::Write(db, true, mode == fmNew ? "create_rec" : "update_rec", {FELHASZNALO, JELSZOHASH}, {},
                                  [&](RDMDb& d) {
        // The check reads the stored record inside the write, since the copy in the list may be
        // out of date. A new user cannot lower the number of administrators and is not checked.
        // The refusal returns before anything is stored.
        if (mode != fmNew && lowersAdministrator) {
            // The stored user is the last active administrator: nobody could manage users after.
            felhasznalo_rec stored{};
            UserById byId{int32_t(currentId)};
            TypedSingleRecStore<felhasznalo_rec, FELHASZNALO> one(&stored);
            DbRef ref;
            if (ref.selectSingle(one, byId, false, &d) == 0 && IsActiveAdministrator(stored) &&
                !otherActiveAdministrator(currentId))
                return kLastAdministrator;
        }
        CDSRecStore<felhasznalo_rec, FELHASZNALO> store(edit);
        int s = 0;
        if (mode == fmNew) {
            s = create_rec(store, false, nullptr, &d);
        } else {
            UserById byId{int32_t(currentId)};
            s = update_rec(byId, store, false, nullptr, &d);
        }
        // The credential is written only after the user record succeeded, so no password is stored
        // for a user who was not.
        if (s != 0 || !withPassword) return s;
        TypedSingleRecStore<jelszohash_rec, JELSZOHASH> credentialStore(&credential);
        CredentialById byCredential{int32_t(id)};
        return crup_rec(byCredential, credentialStore, false, nullptr, &d);
    });
    {
        // Runs whatever status the write gave, and must stay ahead of the CopyRowQuiet below,
        // which would otherwise carry the typed password into the list.
        DisableDataChange quiet(editSource);
        edit->Edit();
        edit->FieldByName("pwd")->Clear();
        edit->Post();
    }
    std::memset(&credential, 0, sizeof credential);
    if (status == kLastAdministrator) {
        showLastAdministrator("Az utolsó aktív rendszergazdát nem lehet inaktívvá tenni, és a jogát sem lehet csökkenteni!"_cp);
        // The edits stay in the window marked as changed, so the user can correct them and save
        // again.
        setState(esChanged);
        return false;
    }
    if (status != 0) {
        reason = status;
        setState(esChanged);
        return false;
    }
    list->DisableControls();
    // Appends a row for a new user and otherwise overwrites the current one, which spares reading
    // the whole table again.
    CopyRowQuiet(list, listSource, edit, mode == fmNew);
    list->EnableControls();
    // From now on the record counts as stored, so saving a just created user once more updates it
    // instead of creating a second one.
    currentId = id;
    setMode(fmModify);
    resetState();
    grpPwd->SetVisible(false);
    btnJelszo->SetEnabled(true);
    edPwd1->SetText("");
    edPwd2->SetText("");
    return true;
}

bool TFelhasznaloForm::newRec() {
    if (isAdministrator() && isModeAllowed(fmModify)) {
        request_.reset();
        request_.mode = fmNew;
        runRequest(&request_);
    } else if (module_ && module_->MessageBoxes()) {
        module_->MessageBoxes()->accessDeniedMsg(0, nullptr);
    }
    return true;
}

// Deletes the stored user selected in the list. A new record that has not been saved is refused
// with reason 2, as there is nothing stored to remove. The confirmation comes after the rights and
// mode checks, so nobody is asked about a deletion that would be refused anyway.
bool TFelhasznaloForm::deleteRec(int& reason) {
    reason = 0;
    if (getMode() == fmDelete && currentId == 0) {
        reason = 2;
        return false;
    }
    if (!isAdministrator() || !isModeAllowed(fmModify)) {
        // Refused: the record toolbar must not count it as deleted.
        if (module_ && module_->MessageBoxes()) module_->MessageBoxes()->accessDeniedMsg(0, nullptr);
        return false;
    }
    if (getMode() != fmModify || currentId == 0) {
        reason = 2;
        return false;
    }
    if (!module_ || module_->ConfirmDelete(Caption().c_str()) != kAnswerYes) return false;
    RDMDb* db = dmod_ && dmod_->GetBiltosys() ? dmod_->GetBiltosys()->GetBiltosysDb() : nullptr;
    const int id = currentId;
    const int status = dbw::Write(db, true, "erase_rec", {FELHASZNALO, JELSZOHASH}, {}, [&](RDMDb& d) {
        felhasznalo_rec stored{};
        UserById byId{int32_t(id)};
        TypedSingleRecStore<felhasznalo_rec, FELHASZNALO> one(&stored);
        DbRef ref;
        // Tested before the first erase, so a refusal leaves both the user and the credential in
        // place.
        if (ref.selectSingle(one, byId, false, &d) == 0 && IsActiveAdministrator(stored) && !otherActiveAdministrator(id))
            return kLastAdministrator;
        // Lower and upper bound are the same id, so the range covers this one user.
        UsersById range{int32_t(id), int32_t(id)};
        int s = find_erase_rec(range, false, nullptr, &d);
        if (s != 0) return s;
        // The password goes with the user: a later user given the same id must not inherit it.
        CredentialsById credentials{int32_t(id), int32_t(id)};
        s = find_erase_rec(credentials, false, nullptr, &d);
        // Status 2 is accepted for the credential but not for the user above, because a user saved
        // without a password has no credential record to erase.
        return s == 2 ? 0 : s;
    });
    if (status == kLastAdministrator) {
        showLastAdministrator("Az utolsó aktív rendszergazdát nem lehet törölni!"_cp);
        return false;
    }
    if (status != 0) return false;
    list->Delete();
    // While rows remain, the row the cursor lands on is loaded through listDataChange. That
    // handler ignores an empty list, so after the last row the edit record and currentId have to
    // be cleared here.
    if (list->RecordCount() == 0) {
        currentId = 0;
        DisableDataChange quiet(editSource);
        edit->EmptyDataSet();
    }
    return true;
}

// Reloads the list from the database, which discards unsaved edits. The status shown is the one
// load kept in listStatus_, so a failed read is reported even though the window itself was filled
// without error.
bool TFelhasznaloForm::refreshRec(int) {
    request_.reset();
    request_.mode = fmModify;
    selectFirstControl();
    const bool ok = runRequest(&request_);
    if (ok && list->RecordCount() > 0 && grid->CanFocus()) grid->SetFocus();
    showSearchStatus(listStatus_, 0, list->RecordCount());
    return ok;
}

bool TFelhasznaloForm::browseRec(int) {
    if (grid->CanFocus()) grid->SetFocus();
    return true;
}

// Opens the password group and disables its own button until the group is closed by a save or by
// btnPwdCancel. The rights are tested here already, so nobody types a password that commitRec
// would then refuse.
void TFelhasznaloForm::btnJelszoClick(TObject*) {
    if (!isModeAllowed(fmModify) || !isAdministrator()) {
        if (module_ && module_->MessageBoxes()) module_->MessageBoxes()->accessDeniedMsg(0, nullptr);
        return;
    }
    if (grpPwd->Visible()) {
        grpPwd->SetVisible(false);
        btnJelszo->SetEnabled(true);
        return;
    }
    grpPwd->SetVisible(true);
    btnJelszo->SetEnabled(false);
    if (edPwd1->CanFocus()) edPwd1->SetFocus();
}

// Hiding the group is what keeps the old password at the next save. Emptying both fields keeps the
// abandoned text from reappearing when the group is opened again.
void TFelhasznaloForm::btnPwdCancelClick(TObject*) {
    grpPwd->SetVisible(false);
    btnJelszo->SetEnabled(true);
    edPwd1->SetText("");
    edPwd2->SetText("");
}
