/*
 * Runs the ledger-account window: a filter on top, the list of matching accounts, and an edit
 * panel with a free-text description. Requests go through applyRequest, which either prepares a
 * new account or refills the list by number prefix, by name prefix or in full. Moving in the list
 * reaches rowChanged, which loads the row and its description, and writeRow saves the two
 * together. The member stored keeps a request that arrives before the window is initialised, and
 * currentKey_ identifies the account being edited. OpenFkvszamForm starts either the single shared
 * window or a private chooser.
 */
#include "tervix/modules/torzs/fkvszamform.h"

#include <cstring>

#include "platform/sys/literal.h"
#include "platform/vcl/dbctrls.h"
#include "platform/vcl/extctrls.h"
#include "tervix/db/datasets/blobsegmentcds.h"
#include "tervix/db/datasets/cdsrecstore.h"
#include "tervix/db/datasets/param/fkvszamlacds.h"
#include "tervix/db/datasets/vcldbutil.h"
#include "tervix/db/datasets/work/workhelpers.h"
#include "tervix/db/records/param.h"
#include "tervix/forms/formcenter.h"
#include "tervix/forms/modulebinding.h"
#include "tervix/forms/placecontrol.h"
#include "tervix/framework/services/msgsink.h"
#include "tervix/modules/torzs/selectrun.h"
#include "tervix/modules/torzs/torzsmodule.h"
#include "tervix/services/DBWParam.h"
#include "vclkit/Gridhelper.h"
#include "vclkit/Qzdbedit.h"
#include "vclkit/Vclhelper.h"

TFkvszamForm* FkvszamForm = nullptr;

namespace {

using namespace dbrec::param;
// Applies to the prefix searches; listing all accounts hands 0 to the store instead, meaning no
// limit.
constexpr int kRowLimit = 50;
constexpr int kFkvszamZarolas = 17;  // the lock button of the accounts

RDMDb* ParamDb(TShellDMod* d) { return d->GetParam() ? d->GetParam()->GetParamDb() : nullptr; }

using AccountTable = TextCodeTable<fkvszamla_rec, FKVSZAMLA, K_FKVSZAMLA_FKVSZAMLASZAM, 7, TDBWFkvszamlaCDS>;
using AccountRange = AccountTable::Range;
using AccountStore = CDSRecStore<fkvszamla_rec, FKVSZAMLA>;
// Search key on the account name. Its 31 bytes have to match the width given to ByteStructManipS
// below.
struct NameKey {
    char text[31];
};
using NameRange = TypedRecSelector<NameKey, FKVSZAMLA, K_FKVSZAMLA_FKVSZAMLANEV, ByteStructManipS<31>>;
using HeadSelector =
    TypedSingleRecSelector<AccountTable::Key, FKVSZLALEIRASFEJ, K_FKVSZLALEIRASFEJ_FKVSZAMLASZAM, ByteStructManipS<7>>;
using HeadStore = CDSRecStore<fkvszlaleirasfej_rec, FKVSZLALEIRASFEJ>;
using SegmentStore = BlobRecStore<fkvszlaleiras_rec, FKVSZLALEIRAS>;

const CodeScreenSpec kFkvszam{
    "Főkönyvi számok"_cp,
    "fkvszamlaszam",
    K_FKVSZAMLA_FKVSZAMLASZAM,
    {{"fkvszamlaszam", 80, true, K_FKVSZAMLA_FKVSZAMLASZAM, "fkvszamlaszam", nullptr},
     {"fkvszamlanev", 250, false, 0, nullptr, nullptr}},
    {{"edKod", "fkvszamlaszam", "Fkv.szám"_cp, 80}, {"edNev", "fkvszamlanev", "Név"_cp, 240}},
    {},
    true,
    "edKod",
    1,
    &ParamDb,
};

}  // namespace

TFkvszamForm::TFkvszamForm(TComponent* owner, TFkvszamForm** global, TorzsGuiModule* module)
    : TCodeScreenForm(owner, reinterpret_cast<TCodeScreenForm**>(global), module, kFkvszam,
                      std::make_unique<AccountTable>()),
      torzs_(module) {
    stored.mode = 8;
    stored.kulcs = K_FKVSZAMLA_FKVSZAMLASZAM;
    // Row moves come to rowChanged, which calls listDataChange itself before it reads the
    // description.
    listSource->OnDataChange = [this](TObject* s, TField* f) { rowChanged(s, f); };

    filter = new TDBWFkvszamlaCDS(this);
    createCDSWithDS(filter, filterSource, nullptr, this);
    // The filter dataset holds one permanent row, since the bound edit needs a record to type
    // into.
    filter->Append();
    filter->Post();
    CreateCDS(fej, this);
    leiras = std::make_unique<TBlobSegmentCDS>();
    if (!leiras->DataSet()->Active()) leiras->DataSet()->CreateDataSet();
    leirasSource = NewDataSource(this, leiras->DataSet());
    // A null field means that the row moved or the dataset was reloaded; only a change of a
    // field's value marks the form as edited.
    leirasSource->OnDataChange = [this](TObject* s, TField* f) {
        if (f) markEditing(s, true);
    };

    auto* top = PlaceControl<TPanel>(this, panMain, "panFilter", 0, 0, 708, 62);
    top->SetAlign(alTop);
    top->SetBevelOuter(bvNone);
    auto* grpSzures = PlaceCaptioned<TGroupBox>(this, top, "grpSzures", " &Szűrés "_a, 4, 2, 300, 56);
    edKodFilter = PlaceControl<TQzDBEdit>(this, grpSzures, "edKodFilter", 8, 22, 80, 22);
    BindToField(edKodFilter, filterSource, filter->fkvszamlaszam);
    // Enter starts the search; clearing the key keeps the edit from handling it as well.
    edKodFilter->OnKeyPress = [this](TObject*, char& key) {
        if (key != '\r') return;
        key = 0;
        refreshRec(0);
    };
    btnFunc = PlaceButton(this, grpSzures, "btnFunc", "&Mind", 96, 21, 86, 24);
    btnFunc->OnClick = [this](TObject*) { listAll(); };
    grid->OnDblClick = [this](TObject*) {
        if (isModal()) SetModalResult(mrOk);
    };
    // The sort order changes first and the search is then run again, because a limited list holds
    // only part of the matches.
    grid->OnTitleClick = [this](TColumn* column) {
        customizer_->TitleClick(column);
        refreshRec(0);
    };

    // the description beside the two edits
    grpEdit->SetCaption(" &Jellemzők "_a);
    // The panel grows before the memo is placed, as the memo takes its height from the panel's new
    // height less 54.
    grpEdit->SetHeight(grpEdit->Height() + 60);
    addLabel("Megjegyzés"_a, 400, 26, 90);
    edMegjegyzes = PlaceControl<TDBMemo>(this, grpEdit, "edMegjegyzes", 400, 44, 300, grpEdit->Height() - 54);
    edMegjegyzes->SetDataSource(leirasSource);
    edMegjegyzes->SetDataField("BlobFld");
    btnZarolas = PlaceButton(this, grpEdit, "btnZarolas", "Zárolás"_a, 146, 88, 88);
    btnZarolas->OnClick = [this](TObject* s) { btnZarolasClick(s); };
    btnZarolas->SetVisible(torzs_ && torzs_->Switches().IsOn(kFkvszamZarolas));
}

TFkvszamForm::~TFkvszamForm() = default;

TDBWFkvszamlaCDS* TFkvszamForm::accounts() const { return static_cast<TDBWFkvszamlaCDS*>(list); }

AnsiString TFkvszamForm::text(const char* key) const { return torzs_ ? torzs_->GetText(key) : AnsiString(key); }

// The memo text as it stands in the dataset; typing still pending in the memo counts only after a
// post, which is why writeRow posts before it asks.
AnsiString TFkvszamForm::Description() const {
    TClientDataSet* d = leiras->DataSet();
    return d->RecordCount() > 0 ? leiras->BlobField()->AsString() : AnsiString();
}

// Empties head and segments for an account without a description. The data-change guard keeps the
// refill from marking the form as edited.
void TFkvszamForm::clearDescription() {
    DisableDataChange quiet(leirasSource);
    fej->EmptyDataSet();
    leiras->clear();
    // an empty row, so that the memo takes typing at once
    leiras->DataSet()->Append();
    leiras->DataSet()->Post();
}

// Loads the description kept under the number. Both datasets are emptied first, so an empty number
// or a missing database shows a blank memo and not the previous account's text. A blank row is
// added when nothing was read, for the same reason as in clearDescription.
void TFkvszamForm::readDescription(const AnsiString& number) {
    DisableDataChange quiet(leirasSource);
    fej->EmptyDataSet();
    leiras->clear();
    TShellDMod* d = dmod();
    if (d && d->GetParam() && !number.IsEmpty()) {
        HeadSelector owner(AccountTable::Of(number));
        HeadStore head(fej);
        SetSelector set(FKVSZLALEIRASFEJ, S_FKVSZLALEIRASFEJLEIRAS);
        SegmentStore segments(leiras.get());
        d->GetParam()->ReadFkvszlaleiras(owner, head, set, segments);
    }
    if (leiras->DataSet()->RecordCount() == 0) {
        leiras->DataSet()->Append();
        leiras->DataSet()->Post();
    }
}

// A modal run replays the request kept in stored before the window was shown; the shared window
// gets its request from OpenFkvszamForm after showing.
void TFkvszamForm::initForm() {
    TQzBaseForm::initForm();
    if (isModal()) applyRequest(&stored);
    if (list->RecordCount() > 0 && grid->CanFocus()) grid->SetFocus();
}

bool TFkvszamForm::applyRequest(const FkvszamokFuncParams* request) {
    if (!request) return true;
    if (!initialized) {
        // The form also passes its own stored request here, which needs no copy onto itself.
        if (request != &stored) stored = *request;
        return true;
    }
    if (request->mode == 1) return true;
    if (request->mode == 4) {
        prepareNew();
        clearDescription();
        resetState();
        return true;
    }
    {
        // The filter is set to the request's texts, so the window shows what was searched even
        // when the request came from outside.
        LocalCdsEdit e(filter);
        filter->fkvszamlaszam->SetAsString(AnsiString(request->kod));
        filter->fkvszamlanev->SetAsString(AnsiString(request->nev));
    }
    list->DisableControls();
    edit->DisableControls();
    list->EmptyDataSet();
    listStatus_ = 0;
    {
        DisableDataChange quiet(editSource);
        edit->EmptyDataSet();
    }
    const AnsiString number(request->kod), name(request->nev);
    // A lookup by name (an empty number, key 6007) lists the accounts whose name begins with it.
    const bool byName = number.IsEmpty() && !name.IsEmpty() && request->kulcs == K_FKVSZAMLA_FKVSZAMLANEV;
    TShellDMod* d = dmod();
    // With neither a number, a name lookup nor the all flag, nothing is read and the list stays
    // empty. A number wins over the all flag: number 38 with the flag set still lists at most 50
    // accounts beginning with 38.
    if (d && d->GetParam() && (!number.IsEmpty() || request->osszes || byName)) {
        // Keeps rowChanged from running for each row the store appends, which would read a
        // description every time.
        DisableDataChange quiet(listSource);
        AccountStore store(accounts(), number.IsEmpty() && !byName ? 0 : kRowLimit);
        DbRef ref;
        if (byName) {
            NameKey lower{};
            // The key starts zeroed and at most 30 characters are copied, so the last byte stays a
            // terminator.
            std::strncpy(lower.text, name.c_str(), sizeof lower.text - 1);
            NameRange prefix(&lower, nullptr);
            prefix.setPrefixMode(true, 0);
            listStatus_ = ListRead([&] { return ref.select(store, prefix, true, ParamDb(d)); });
        } else if (number.IsEmpty()) {
            AccountRange all;
            listStatus_ = ListRead([&] { return ref.select(store, all, true, ParamDb(d)); });
        } else {
            const AccountTable::Key lower = AccountTable::Of(number);
            AccountRange prefix(&lower, nullptr);
            prefix.setPrefixMode(true, 0);
            listStatus_ = ListRead([&] { return ref.select(store, prefix, true, ParamDb(d)); });
        }
    }
    list->EnableControls();
    edit->EnableControls();
    // The old key is dropped before the new list is entered, so an empty result leaves no account
    // marked as current.
    currentKey_ = CodeKey{};
    list->First();
    // Called by hand because the handler was silenced during the read. It ignores an empty list,
    // so the description has to be cleared separately in that case.
    if (list->RecordCount() > 0) rowChanged(listSource, nullptr);
    else clearDescription();
    if (TQzDBEdit* kod = Edit("edKod"); kod && kod->CanFocus()) kod->SetFocus();
    setMode(8);
    resetState();
    return true;
}

// Field edits are ignored; only a move to another row loads data. The state is reset last, because
// filling the edit row and the memo must not count as the user's change.
void TFkvszamForm::rowChanged(TObject* sender, TField* field) {
    if (field || list->RecordCount() == 0) return;
    listDataChange(sender, field);
    readDescription(accounts()->fkvszamlaszam->AsString());
    resetState();
}

// Searches by the number in the filter. The key is fixed to the account number, so a name left in
// the filter does not start a name search, and an empty number gives an empty list.
bool TFkvszamForm::refreshRec(int) {
    stored.reset();
    // The request's reset leaves the mode as it was, so the mode is set again each time.
    stored.mode = 8;
    selectFirstControl();
    PostIfEditing(filter, true);
    std::strncpy(stored.kod, filter->fkvszamlaszam->AsString().c_str(), sizeof stored.kod - 1);
    std::strncpy(stored.nev, filter->fkvszamlanev->AsString().c_str(), sizeof stored.nev - 1);
    stored.kulcs = K_FKVSZAMLA_FKVSZAMLASZAM;
    const bool ok = applyRequest(&stored);
    if (ok && list->RecordCount() > 0 && grid->CanFocus()) grid->SetFocus();
    // Status 3 tells that the limit was reached: 49 rows give 1 and 50 rows give 3, even if
    // exactly 50 accounts match.
    showSearchStatus(listStatus_, list->RecordCount() >= kRowLimit ? 3 : 1, list->RecordCount());
    return ok;
}

void TFkvszamForm::listAll() {
    {
        LocalCdsEdit e(filter);
        filter->fkvszamlaszam->Clear();
    }
    stored.reset();
    stored.mode = 8;
    stored.kulcs = K_FKVSZAMLA_FKVSZAMLASZAM;
    stored.osszes = true;
    applyRequest(&stored);
    if (list->RecordCount() > 0 && grid->CanFocus()) grid->SetFocus();
    // The flag is dropped after use, so the kept request no longer asks for the full list. The
    // status is always 1 here, as no limit applied.
    stored.osszes = false;
    showSearchStatus(listStatus_, 1, list->RecordCount());
}

void TFkvszamForm::btnZarolasClick(TObject*) { showNotImplemented("Főkönyvi szám zárolás"_a); }

// Passes when there is no database; writeRow then ends with kNoDatabase, so the lack is still
// reported.
bool TFkvszamForm::checkRow() {
    TShellDMod* d = dmod();
    if (!d || !d->GetParam()) return true;
    AnsiString message, fields;
    if (!d->GetParam()->CheckFkvszamla(edit, message, fields, NormalizeFormMode(getMode()))) {
        showError(message.c_str(), fields.c_str());
        return false;
    }
    return true;
}

// The account and its description in one transaction, so that a failure of either leaves both
// as they were. A renumbered account takes its description to the new number; none is left
// behind under the old one, where an account given that number later would find it.
int TFkvszamForm::writeRow(int mode) {
    TShellDMod* d = dmod();
    DKYSession* s = d ? d->GetSession() : nullptr;
    DBWParam* param = d ? d->GetParam() : nullptr;
    if (!s || !param) return kNoDatabase;
    // Text typed in the memo must be in the dataset before the description is tested and stored.
    PostIfEditing(leiras->DataSet(), true);
    const AnsiString number = edit->FieldByName("fkvszamlaszam")->AsString();
    const bool described = !Description().IsEmpty();
    {
        DisableDataChange quiet(leirasSource);
        fej->EmptyDataSet();
        // The head row exists only for a non-empty description; otherwise the head set handed over
        // below is empty.
        if (described) {
            fej->Append();
            fej->FieldByName("fkvszamlaszam")->SetAsString(number);
            fej->Post();
        }
    }
    if (!s->beginTrans("Fkvszamla")) return kNoTransaction;
    int status = 0;
    try {
        status = TCodeScreenForm::writeRow(mode);
        SetSelector set(FKVSZLALEIRASFEJ, S_FKVSZLALEIRASFEJLEIRAS);
        // A new account without a description writes no description records. A changed account
        // always runs the update, so that emptying the memo is stored too.
        if (status == 0 && mode == 4 && described) {
            HeadSelector owner(AccountTable::Of(number));
            HeadStore head(fej);
            SegmentStore segments(leiras.get());
            status = param->createFkvszlaleiras(owner, head, set, segments);
        } else if (status == 0 && mode != 4) {
            HeadSelector owner(AccountTable::Of(number));
            HeadStore head(fej);
            SegmentStore segments(leiras.get());
            status = param->updateFkvszlaleiras(owner, head, set, segments);
            // Needs currentKey_ to hold the old number still. If 3811 became 3812, the text has
            // just been written under 3812, and this second update hands over empty sets for 3811
            // to remove it there.
            if (status == 0 && currentKey_.text != number) {
                LocalCds<TDBWFkvszlaleirasfejCDS> none;
                TBlobSegmentCDS nothing;
                HeadSelector old(AccountTable::Of(currentKey_.text));
                HeadStore oldHead(none.get());
                SegmentStore oldSegments(&nothing);
                status = param->updateFkvszlaleiras(old, oldHead, set, oldSegments);
            }
        }
    } catch (...) {
        // The transaction is closed before the exception goes on, or the session would be left
        // inside it.
        s->abortTrans();
        throw;
    }
    if (status != 0 || !s->commitTrans()) {
        // A failed commit may leave no status in the session; -1 then keeps the caller from
        // reading the result as success.
        if (status == 0) status = s->getStatus() ? s->getStatus() : -1;
        // Aborts only while a transaction is still open, since this point is also reached after a
        // failed commit.
        if (s->transDepth() > 0) s->abortTrans();
        return status;
    }
    return 0;
}

// After a successful save the number filter is cleared; on failure it stays as typed.
bool TFkvszamForm::commitRec(int& reason) {
    PostIfEditing(leiras->DataSet(), true);
    if (!TCodeScreenForm::commitRec(reason)) return false;
    LocalCdsEdit e(filter);
    filter->fkvszamlaszam->Clear();
    return true;
}

bool TFkvszamForm::newRec() {
    stored.reset();
    stored.mode = 4;
    return applyRequest(&stored);
}

// Returns false on every path, so no account is erased. In mode 8 a current account brings up the
// warning; in mode 16 an empty key gives reason 2.
bool TFkvszamForm::deleteRec(int& reason) {
    reason = 0;
    const int mode = getMode();
    if (mode == 8 && !currentKey_.text.IsEmpty()) {
        showWarning(text("torzsmsg_fkvszam_nemtorolheto"), text("torzsmsg_fkvszam_nemtorolheto_desc").c_str());
        return false;
    }
    if (mode == 16 && currentKey_.text.IsEmpty()) reason = 2;
    return false;
}

// Both texts are zeroed first, so the copies, one byte shorter than the buffers, end in a
// terminator, and an empty list reports an empty number.
void TFkvszamForm::takeChoice(FkvszamokFuncParams* request) const {
    std::memset(request->kod, 0, sizeof request->kod);
    std::memset(request->nev, 0, sizeof request->nev);
    if (list->RecordCount() == 0) return;
    std::strncpy(request->kod, accounts()->fkvszamlaszam->AsString().c_str(), sizeof request->kod - 1);
    std::strncpy(request->nev, accounts()->fkvszamlanev->AsString().c_str(), sizeof request->nev - 1);
}

bool OpenFkvszamForm(TorzsGuiModule* module, void* request) {
    TShellDMod* dmod = module->GetDMod();
    auto* r = static_cast<FkvszamokFuncParams*>(request);
    if (!module->CheckFunctionRight(8, 1, dmod ? dmod->GetModCeg()[1] : 0)) return RefuseChooser(r);
    // The chooser gets no global pointer, so an open shared window is neither reused nor replaced
    // by it.
    if (r && r->select) return RunChooser(new TFkvszamForm(module->Front()->Owner(), nullptr, module), r);
    bool created = false;
    TFkvszamForm* form = ShowSingleForm(
        FkvszamForm, [&] { return new TFkvszamForm(module->Front()->Owner(), &FkvszamForm, module); }, created);
    if (!form) return true;
    // applyRequest acts only on an initialised form; earlier it would merely keep the request,
    // which initForm replays only in a modal run. Pending messages are therefore processed first.
    Application->ProcessMessages();
    FkvszamokFuncParams fresh;
    fresh.mode = 8;
    fresh.kulcs = K_FKVSZAMLA_FKVSZAMLASZAM;
    form->applyRequest(r ? r : &fresh);
    return true;
}
