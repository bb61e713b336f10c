/*
 * Records, corrects and deletes the payments of one invoice through a dialog working on client
 * datasets. Opening goes through applyRequest, which loads the invoice into szamla and its
 * payments into kiegyenlitesek; newRec, refreshRec, navigateRec and chooseInvoice all build a
 * request for it. afterScroll copies the selected payment into edit, the one-row buffer behind the
 * input fields, and commitRec sends that buffer to the finance service before copying it back into
 * the list. The doc and inv keys name what update and delete act on, so they have to follow the
 * datasets.
 */
#include "tervix/modules/penzugy/szamlakiegyenlitesform.h"

#include <cstring>

#include "platform/sys/format.h"
#include "platform/sys/literal.h"
#include "platform/vcl/dbctrls.h"
#include "platform/vcl/dbgrids.h"
#include "platform/vcl/stdctrls.h"
#include "tervix/db/datasets/biltosys/devizacds.h"
#include "tervix/db/datasets/cdsrecstore.h"
#include "tervix/db/datasets/penzugy/kiegyenlitescds.h"
#include "tervix/db/datasets/szamla/szamlaallomanycds.h"
#include "tervix/db/datasets/szamla/szamlafejcds.h"
#include "tervix/db/datasets/vcldbutil.h"
#include "tervix/db/datasets/work/workhelpers.h"
#include "tervix/db/engine/rdmdb.h"
#include "tervix/db/records/param.h"
#include "tervix/db/records/szamla.h"
#include "tervix/forms/modulebinding.h"
#include "tervix/forms/placecontrol.h"
#include "tervix/framework/services/msgsink.h"
#include "tervix/modules/penzugy/penzugymodule.h"
#include "tervix/modules/szamla/szamlaparams.h"
#include "tervix/modules/torzs/arfolyambrowser.h"
#include "tervix/modules/torzs/gyujtokodbrowser.h"
#include "tervix/services/DBWBiltosys.h"
#include "tervix/services/DBWParam.h"
#include "tervix/services/DBWPenzugy.h"
#include "tervix/services/DBWSzamla.h"
#include "vclkit/Datasetguards.h"
#include "vclkit/Gridhelper.h"
#include "vclkit/Qzdbedit.h"
#include "vclkit/Vclhelper.h"

TSzamlaKiegyenlitesForm* SzamlaKiegyenlitesForm = nullptr;

namespace {

constexpr int kSzamlaKiegyenlitese = 45;  // the feature switch of the settlements
constexpr int kSzamlaFront = 106, kTorzsFront = 104;
constexpr int kInvoicePads = 1;
constexpr int32_t kLast = DBWSzamla::kUtolso;
// VCL colours hold blue in the high byte and red in the low one, so this is blue 233, green 246,
// red 250, or 0xE9F6FA.
constexpr TColor kAltRow = TColor(233 << 16 | 246 << 8 | 250);

using KiegyenlitesStore = CDSRecStore<kiegyenlites_rec, 0>;
using SzamlafejStore = CDSRecStore<szamlafej_rec, dbrec::szamla::SZAMLAFEJ>;

// Two decimals are forced and thousands are grouped: 1234.5 gives 1,234.50, with the separators
// taken from the locale settings.
AnsiString Money(double v) { return FormatFloat("#,##0.00", v); }

}  // namespace

// Builds the whole window in code. The datasets come first because the controls, the grid and the
// two browsers are bound to their fields or sources; the data itself is loaded later, by initForm
// and applyRequest.
TSzamlaKiegyenlitesForm::TSzamlaKiegyenlitesForm(TComponent* owner, TSzamlaKiegyenlitesForm** global,
                                                 PenzugyGuiModule* module)
    : TDialogForm(owner, global), module_(module) {
    if (global) *global = this;
    SetCaption("Számla kiegyenlítése"_a);
    SetFormStyle(fsMDIChild);
    SetClientWidth(760);
    SetClientHeight(500);
    designPanel(760, 500, akLeft | akTop | akRight | akBottom);

    CreateCDS(szamla, this);
    szamlaSource = NewDataSource(this, szamla);
    CreateCDS(kiegyenlitesek, this);
    kiegyenlitesSource = NewDataSource(this, kiegyenlitesek);
    CreateCDS(edit, this);
    editSource = NewDataSource(this, edit);
    // A null field means the record as a whole changed, for instance by scrolling, and only a
    // change of a single field counts as typing. Code that fills edit itself wraps the work in
    // DisableDataChange so that it does not mark the form as edited.
    editSource->OnDataChange = [this](TObject* s, TField* f) {
        if (f) markEditing(s, true);
    };
    CreateCDS(tombok, this);
    CreateCDS(devizak, this);
    for (TDBWKiegyenlitesCDS* k : {kiegyenlitesek, edit}) k->ertek->DisplayFormat = "#,##0.00";

    auto* grp = PlaceCaptioned<TGroupBox>(this, panMain, "grpKiegyenlites", " Kiegyenlítés "_a, 4, 4, 370, 220);
    auto field = [this, grp](const char* name, const AnsiString& caption, TField* f, int top, int width) {
        PlaceLabel(this, grp, caption, 10, top + 4, 100);
        auto* e = PlaceControl<TQzDBEdit>(this, grp, name, 114, top, width, 22);
        BindToField(e, editSource, f);
        return e;
    };
    // The item number is read-only because the form proposes it through nextItem and the service
    // gives the final one at insertion.
    field("edSorszam", "Sorszám"_a, edit->tetelszam, 22, 80)->SetReadOnly(true);
    field("edDatum", "Dátum"_a, edit->kiallitva, 50, 100);
    edTetelsorErtek = field("edTetelsorErtek", "Érték"_a, edit->ertek, 78, 120);
    field("edMegnevezes", "Bizonylatszám"_a, edit->bizonylatszam, 106, 200);
    PlaceLabel(this, grp, "Devizanem"_a, 10, 138, 100);
    cbDeviza = PlaceControl<TDBLookupComboBox>(this, grp, "cbDeviza", 114, 134, 80, 22);
    setupDBLookupComboBox(cbDeviza, "mnbkod", editSource, devizak, NewDataSource(this, devizak), "mnbkod", "mnbkod",
                          nullptr);
    // Choosing a currency fetches its rate at once, so the rate field does not keep the value of
    // the previous currency. The underlined rate label runs the same fetch on demand.
    cbDeviza->OnClick = [this](TObject*) { fetchRate(); };
    labArfolyam = PlaceLabel(this, grp, "Árfolyam"_a, 10, 166, 100, "labArfolyam");
    labArfolyam->Font().SetColor(clBlue);
    labArfolyam->Font().SetStyle(fsUnderline);
    labArfolyam->OnClick = [this](TObject*) { fetchRate(); };
    auto* rate = PlaceControl<TQzDBEdit>(this, grp, "edArfolyam", 114, 162, 100, 22);
    BindToField(rate, editSource, edit->arfolyam);
    edit->arfolyam->DisplayFormat = "0.0000";
    labGykod = PlaceLabel(this, grp, "Gyűjtőkód"_a, 10, 194, 100, "labGykod");
    labGykod->Font().SetColor(clBlue);
    labGykod->Font().SetStyle(fsUnderline);
    labGykod->OnClick = [this](TObject* s) { browseCollector(s); };
    edGykod = PlaceControl<TQzDBEdit>(this, grp, "edGykod", 114, 190, 80, 22);
    BindToField(edGykod, editSource, edit->gyujtokod);

    auto* sum = PlaceCaptioned<TGroupBox>(this, panMain, "grpOsszesites", " Összesítés "_a, 380, 4, 370, 110);
    auto shown = [this, sum](const char* name, const AnsiString& caption, int top) {
        PlaceLabel(this, sum, caption, 10, top + 4, 120);
        auto* e = PlaceControl<TEdit>(this, sum, name, 134, top, 140, 22);
        e->SetReadOnly(true);
        return e;
    };
    edSzamlaErtek = shown("edSzamlaErtek", "Számla értéke"_a, 22);
    edFizetve = shown("edFizetve", "Össz. befizetés"_a, 50);
    edFizetendo = shown("edFizetendo", "Fizetendő"_a, 78);

    auto* inv = PlaceCaptioned<TGroupBox>(this, panMain, "grpSzamla", " Számla és kiegyenlítései "_a, 380, 118, 370, 106);
    PlaceLabel(this, inv, "Számlatömb"_a, 10, 26, 90);
    edTombnev = PlaceControl<TEdit>(this, inv, "edTombnev", 104, 22, 150, 22);
    edTombnev->SetReadOnly(true);
    auto invField = [this, inv](const char* name, const char* label, const AnsiString& caption, TField* f, int left,
                                int top, int width) {
        TLabel* l = PlaceLabel(this, inv, caption, left, top + 4, 90, label);
        auto* e = PlaceControl<TQzDBEdit>(this, inv, name, left + 94, top, width, 22);
        BindToField(e, szamlaSource, f);
        e->SetReadOnly(true);
        return l;
    };
    for (TLabel* l : {invField("edTetelszam", "labTetelszam", "Számla sorszám"_a, szamla->tetelszam, 10, 50, 60),
                      invField("edSzamlaszam", "labSzamlaszam", "Számlaszám"_a, szamla->szamlaszam, 170, 50, 100)}) {
        l->Font().SetColor(clBlue);
        l->Font().SetStyle(fsUnderline);
        l->OnClick = [this](TObject*) { chooseInvoice(); };
    }
    invField("edVevonev", "", "Vevő"_a, szamla->vevonev, 10, 78, 250);
    btnSzamla = PlaceButton(this, panMain, "btnSzamla", "Számla megtekintése"_a, 380, 228, 150);
    btnSzamla->OnClick = [this](TObject*) { viewInvoice(); };
    btnBrowseSzamla = PlaceButton(this, panMain, "btnBrowseSzamla", "Számla kiválasztása"_a, 540, 228, 150);
    btnBrowseSzamla->OnClick = [this](TObject*) { chooseInvoice(); };

    grid = PlaceControl<TDBGrid>(this, panMain, "grid", 4, 260, 752, 236);
    grid->SetAlign(alBottom);
    grid->SetDataSource(kiegyenlitesSource);
    customizer_ = std::make_unique<GridCustomizer>(grid, kAltRow, clBlue);
    customizer_->addColumn("tetelszam", 40, true)->Title()->SetCaption("Sorsz.");
    customizer_->addColumn("kiallitva", 70, true);
    customizer_->addColumn("ertek", 100, true);
    customizer_->addColumn("mnbkod", 35, true)->Title()->SetCaption("Dev.");
    customizer_->addColumn("bizonylatszam", 150, false);
    customizer_->addColumn("gyujtokod", 60, true);
    SetupGridLook(customizer_.get(), 30, kAltRow, clBlue);

    UIModulePublics* torzs = module ? module->BoundFront(kTorzsFront) : nullptr;
    // Both browsers keep pointers to fields of edit and write their result there, so edit has to
    // exist before them.
    gyujtokod_ = std::make_unique<GyujtokodBrowser>(torzs, edit->gyujtokod, nullptr, edGykod, nullptr, labGykod,
                                                    nullptr);
    arfolyam_ = std::make_unique<ArfolyamBrowser>(nullptr, edit->mnbkod, edit->arfolyam, edit->kiallitva);
    initActionSetup(actionSetup, 1);
    actionSetup.gridSource = kiegyenlitesSource;
    actionSetup.editSource = editSource;
}

TSzamlaKiegyenlitesForm::~TSzamlaKiegyenlitesForm() { DoDestroy(); }

TShellDMod* TSzamlaKiegyenlitesForm::dmod() const { return module_ ? module_->GetDMod() : nullptr; }

// Without a module the key itself is returned, so a message still shows something.
AnsiString TSzamlaKiegyenlitesForm::text(const char* key) const { return module_ ? module_->GetText(key) : AnsiString(key); }

void TSzamlaKiegyenlitesForm::initForm() {
    TQzBaseForm::initForm();
    TShellDMod* d = dmod();
    // the invoice pads of type 2
    tombok->EmptyDataSet();
    if (d && d->GetSzamla()) {
        SzamlaallomanyCDSStore store(tombok);
        d->GetSzamla()->ReadSzamlaallomanyok(store, kInvoicePads, true);
    }
    // Delete already leaves the cursor on the following record, so Next is called only for a kept
    // row. With types 2, 1, 2 the second row is deleted and the third becomes current; an extra
    // Next would skip it.
    for (tombok->First(); !tombok->Eof();) {
        if (tombok->tombtipus->AsInteger() != 2) tombok->Delete();
        else tombok->Next();
    }
    FillDevizaList(devizak, d ? d->GetBiltosys() : nullptr);
    // Attached only here, so nothing that happens to the payment list earlier can reach
    // afterScroll.
    kiegyenlitesek->AfterScroll = [this](TDataSet*) { afterScroll(); };
    // A modal form gets its request before it is shown, when applyRequest can only store it; this
    // replays the stored copy. A non-modal form gets its request from OpenSzamlaKiegyenlites after
    // showing.
    if (isModal()) applyRequest(&request);
}

// Asks the finance service for the last number in the pad's register and adds one: last 12 gives
// 13. A failed read also gives 1. The result is only a proposal, since the insertion reports the
// number really used.
int32_t TSzamlaKiegyenlitesForm::nextItem(int32_t pad) const {
    TShellDMod* d = dmod();
    if (pad == 0 || !d || !d->GetPenzugy()) return 1;
    int32_t last = 0, code = 0;
    if (d->GetPenzugy()->LastBizonylatSorszam(last, DBWPenzugy::kKiegyenlitesJelleg, pad, code, 1, true) != 0) return 1;
    return last + 1;
}

// Both flags are cleared first, so a caller that ignores the return value, as penznem does, works
// with false and false.
bool TSzamlaKiegyenlitesForm::padFlags(int32_t pad, bool& kiegyenlites, bool& devizas) const {
    kiegyenlites = devizas = false;
    TShellDMod* d = dmod();
    if (!d || !d->GetSzamla() || pad == 0) return false;
    // The invoice's own pad, whatever the pad list of the window shows.
    LocalCds<TDBWSzamlaallomanyCDS> one;
    SzamlaallomanyCDSStore store(one.get());
    if (d->GetSzamla()->ReadSzamlaallomany(store, DBWSzamla::kSzamla, pad, true) != 0 || one->RecordCount() == 0)
        return false;
    one->First();
    kiegyenlites = one->kiegyenlites->AsBoolean();
    devizas = one->devizas->AsBoolean();
    return true;
}

// Combines the pad's currency flag with the currency and rate of the invoice head. Without an
// invoice the default value is returned. The exchange units come from devizak, so initForm must
// have filled that list before any sum is made.
SzamlaPenznem TSzamlaKiegyenlitesForm::penznem() const {
    if (szamla->RecordCount() == 0) return {};
    bool kiegyenlites = false, devizas = false;
    padFlags(szamla->allomanykod->AsInteger(), kiegyenlites, devizas);
    SzamlaPenznem p = SzamlaPenznem::Szamla(devizas, szamla->mnbkod->AsString().c_str(), szamla->arfolyam->AsFloat());
    p.egysegek = devizak->valtasiegysegek();
    return p;
}

// Sums the payments in the invoice's currency, stores the result in paid_ and payable_, and shows
// it. For an invoice of 1000 with payments of 300 and 200 in the same currency, 500 is paid and
// 500 payable; an overpaid invoice gives a negative payable amount. It must run after each change
// of the list or of the invoice.
void TSzamlaKiegyenlitesForm::recomputeTotals() {
    double sum = 0;
    const SzamlaPenznem invoice = penznem();
    {
        EnableControlsGuard off(kiegyenlitesek, true);
        const int at = kiegyenlitesek->RecNo();
        auto scroll = kiegyenlitesek->AfterScroll;
        // The loop visits every row, and with the handler attached each step would copy a row into
        // edit and overwrite what the user has there.
        kiegyenlitesek->AfterScroll = nullptr;
        for (kiegyenlitesek->First(); !kiegyenlitesek->Eof(); kiegyenlitesek->Next())
            sum += invoice.Kiegyenlites(kiegyenlitesek->ertek->AsFloat(), kiegyenlitesek->mnbkod->AsString().c_str(),
                                        kiegyenlitesek->arfolyam->AsFloat());
        // The loop ends past the last row, so the earlier position is restored; a position of 0
        // means there was no current row to return to.
        if (at > 0) kiegyenlitesek->SetRecNo(at);
        kiegyenlitesek->AfterScroll = scroll;
    }
    paid_ = sum;
    payable_ = szamla->RecordCount() > 0 ? szamla->ertek->AsFloat() - sum : 0;
    if (szamla->RecordCount() > 0) {
        LocalCdsEdit e(szamla);
        szamla->fizetve->SetAsFloat(sum);
    }
    showTotals();
}

// Only displays what recomputeTotals has stored. Without an invoice the boxes are blank instead of
// showing 0.00, which would read like a settled invoice.
void TSzamlaKiegyenlitesForm::showTotals() {
    const bool has = szamla->RecordCount() > 0;
    edSzamlaErtek->SetText(has ? Money(szamla->ertek->AsFloat()) : AnsiString());
    edFizetve->SetText(has ? Money(paid_) : AnsiString());
    edFizetendo->SetText(has ? Money(payable_) : AnsiString());
    AnsiString pad;
    // Since tombok keeps only pads of type 2, an invoice from another pad shows an empty pad name.
    if (has && tombok->Locate("allomanykod", Variant(szamla->allomanykod->AsInteger()), {})) pad = tombok->nev->AsString();
    edTombnev->SetText(pad);
}

// Runs in fixed steps: store the request if the form is not initialised, note the invoice key,
// empty the datasets, read the invoice and its payments, recompute the totals, then either prepare
// a new settlement or show the first existing one. Unsaved input in edit is lost here, so callers
// that want to keep it must copy it beforehand, as chooseInvoice does.
bool TSzamlaKiegyenlitesForm::applyRequest(const KiegyenlitesKeszitesFuncParams* r) {
    if (!r) return true;
    if (!initialized) {
        // initForm passes the address of request itself, and then there is nothing to copy.
        if (r != &request) request = *r;
        return true;
    }
    if (r->mode == 1) return true;
    invKind = r->szamlajelleg;
    invPad = r->szamlaallomany;
    // A serial means nothing without its pad, so it is dropped when the pad is 0.
    invSerial = invPad ? r->szamlasorszam : 0;
    const bool complete = invKind && invPad;
    {
        // All three datasets are emptied before reading, so nothing of the previous invoice
        // survives a failed read. The scroll handler is detached and the data-change event
        // silenced, because clearing is neither a selection nor typing.
        EnableControlsGuards off(szamla, kiegyenlitesek, edit, nullptr);
        auto scroll = kiegyenlitesek->AfterScroll;
        kiegyenlitesek->AfterScroll = nullptr;
        szamla->EmptyDataSet();
        kiegyenlitesek->EmptyDataSet();
        {
            DisableDataChange quiet(editSource);
            edit->EmptyDataSet();
        }
        kiegyenlitesek->AfterScroll = scroll;
    }
    bool readOk = true;
    TShellDMod* d = dmod();
    // serial 0 reads the pad's first invoice, the highest its last
    if (complete && d && d->GetSzamla() && d->GetPenzugy()) {
        SzamlaKulcs key;
        key.allomanyjelleg = invKind;
        key.allomanykod = invPad;
        key.tetelszam = invSerial;
        SzamlafejStore head(szamla);
        // A status of 0 is not enough: the read may succeed and still bring no row, which counts
        // as not found.
        readOk = d->GetSzamla()->ReadSzamla(&head, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, key, 1) == 0 &&
                 szamla->RecordCount() > 0;
        if (readOk) {
            // The requested serial may be 0 or kLast, so the real one is taken from the row that
            // was read. Later saves, deletes and navigation rely on it.
            invSerial = szamla->tetelszam->AsInteger();
            auto scroll = kiegyenlitesek->AfterScroll;
            kiegyenlitesek->AfterScroll = nullptr;
            KiegyenlitesStore rows(kiegyenlitesek);
            readOk = d->GetPenzugy()->ReadSzamlaKiegyenlitesek(rows, invPad, invSerial, true) == 0;
            kiegyenlitesek->AfterScroll = scroll;
        }
        // An invoice whose payments could not be read is cleared as well; otherwise the whole
        // value would appear payable.
        if (!readOk) {
            szamla->EmptyDataSet();
            kiegyenlitesek->EmptyDataSet();
            invSerial = 0;
        }
    } else {
        invSerial = 0;
        // An incomplete key is a valid way to open an empty form: kind 1 with pad 0 returns true.
        // Kind 1 with pad 3 but no service to read from returns false.
        readOk = !complete;
    }
    // Done before edit is filled, and also when no invoice was found, so that old totals
    // disappear.
    recomputeTotals();
    if (r->mode == 4) {
        {
            // The defaults are written quietly, so an untouched new settlement does not count as
            // edited. Collector code and currency are proposed from the invoice's customer code
            // and currency and can be changed.
            DisableDataChange quiet(editSource);
            edit->Append();
            edit->bizjellegkod->SetAsInteger(DBWPenzugy::kKiegyenlitesJelleg);
            edit->bizadatbaziskod->SetAsInteger(invPad);
            edit->tetelszam->SetAsInteger(nextItem(invPad));
            edit->szamlajelleg->SetAsInteger(invKind);
            edit->szamlaallomany->SetAsInteger(invPad);
            edit->szamlasorszam->SetAsInteger(invSerial);
            // A payment is booked on the day it is entered unless another day is typed: a
            // settlement without a date is refused at saving.
            edit->kiallitva->SetAsDateTime(Date());
            if (szamla->RecordCount() > 0) {
                edit->gyujtokod->SetAsString(szamla->vevokod->AsString());
                edit->mnbkod->SetAsString(szamla->mnbkod->AsString());
            }
            edit->Post();
        }
        // Zero keys mark a settlement that is not stored yet; mode 4 later makes commitRec insert
        // instead of update.
        docKind = docPad = docItem = 0;
        setMode(4);
        resetState();
        if (edTetelsorErtek->CanFocus()) edTetelsorErtek->SetFocus();
    } else {
        kiegyenlitesek->First();
        if (kiegyenlitesek->RecordCount() > 0) afterScroll();
        else docKind = docPad = docItem = 0;
        setMode(8);
        resetState();
    }
    return readOk;
}

// Loads the current payment into edit and remembers its key. The user therefore types into a copy,
// and the list keeps the stored values until commitRec succeeds.
void TSzamlaKiegyenlitesForm::afterScroll() {
    // A row being appended or edited is still incomplete, so only a browsing dataset is copied.
    if (kiegyenlitesek->RecordCount() == 0 || kiegyenlitesek->State() != dsBrowse) return;
    {
        DisableDataChange quiet(editSource);
        // edit holds one row at most: it is created for the first payment and overwritten for
        // later ones.
        if (edit->RecordCount() == 0) edit->Append();
        else edit->Edit();
        CopyFieldValues(edit, kiegyenlitesek, true);
        edit->Post();
    }
    // commitRec and deleteRec address the document by these keys, not by the fields in edit.
    docKind = kiegyenlitesek->bizjellegkod->AsInteger();
    docPad = kiegyenlitesek->bizadatbaziskod->AsInteger();
    docItem = kiegyenlitesek->tetelszam->AsInteger();
    setMode(8);
    resetState();
}

// Checks in order and keeps the first error: required fields, collector code, the pad's settlement
// switch. A missing invoice replaces any earlier error. On failure the message is already shown
// here, so commitRec returns false with reason 0.
bool TSzamlaKiegyenlitesForm::validate() {
    AnsiString error, detail;
    for (TField* f : {static_cast<TField*>(edit->bizjellegkod), static_cast<TField*>(edit->bizadatbaziskod),
                      static_cast<TField*>(edit->tetelszam), static_cast<TField*>(edit->ertek),
                      static_cast<TField*>(edit->kiallitva), static_cast<TField*>(edit->bizonylatszam)}) {
        AnsiString missing;
        if (!CheckRequiredField(f, missing)) {
            error = module_->GetMessage("msg_mandatory_fields");
            detail = text("penzmsg_kiegyenlites_ujmod");
            break;
        }
    }
    const AnsiString code = edit->gyujtokod->AsString();
    if (error.IsEmpty() && !code.IsEmpty()) {
        TShellDMod* d = dmod();
        RDMDb* param = d && d->GetParam() ? d->GetParam()->GetParamDb() : nullptr;
        // The key takes six characters, and the zeroed seventh byte ends the string even when
        // strncpy fills the rest. A code of eight characters, such as ABCDEFGH, is looked up as
        // ABCDEF.
        char key[7] = {};
        std::strncpy(key, code.c_str(), sizeof key - 1);
        gyujtokod_rec found{};
        // A code that cannot be checked, because the parameter database is not available, is
        // refused just like an unknown one.
        if (!param || param->findRead(dbrec::param::K_GYUJTOKOD_GYUJTOKOD, key, &found) != 0)
            error = module_->GetMessage("msg_mandatory_fields");
    }
    // A payment of an invoice whose pad keeps no settlements would be stored where nothing
    // reads it: refused with the reason.
    bool kiegyenlites = false, devizas = false;
    if (error.IsEmpty() && invPad && padFlags(invPad, kiegyenlites, devizas) && !kiegyenlites) {
        error = "A tömbhöz nincsenek engedélyezve a kiegyenlítések!"_a;
        detail = "A számla tömbjénél a \"Kiegyenlítés kezelés\" nincs bekapcsolva, ezért a befizetés nem "
                 "rögzíthető. A tömbök ablakában a tömb beállításai közt kapcsolható be."_a;
    }
    // without an invoice nothing else is worth telling
    if (!invKind || !invPad || !invSerial) {
        error = "Így nem lehet kiegyenlítésket rögzíteni!"_a;
        detail = "Számla nem található!"_a;
    }
    if (error.IsEmpty()) return true;
    showError(error.c_str(), detail.c_str());
    return false;
}

// Posts pending input, validates, writes to the service, and only then changes the list on screen.
// A false return with reason 0 means validate has already told the user; any other reason is a
// status for the caller to report.
bool TSzamlaKiegyenlitesForm::commitRec(int& reason) {
    reason = 0;
    // A data-aware VCL edit passes its text to the field when it loses the focus, so the focus is
    // moved before the records are posted.
    selectFirstControl();
    PostIfEditing(kiegyenlitesek, true);
    PostIfEditing(edit, true);
    PostIfEditing(szamla, true);
    if (!validate()) return false;
    TShellDMod* d = dmod();
    DBWPenzugy* penzugy = d ? d->GetPenzugy() : nullptr;
    if (!penzugy) {
        reason = kNoDatabase;
        return false;
    }
    // Read before setMode(8) below, which would make a new settlement look like an existing one.
    const bool fresh = getMode() == 4;
    int status = 0;
    int32_t serial = 0, line = 0;
    if (fresh) {
        {
            DisableDataChange quiet(editSource);
            LocalCdsEdit e(edit);
            // The number proposed when the form was opened may be taken by now, so it is asked for
            // again just before inserting.
            edit->tetelszam->SetAsInteger(nextItem(invPad));
        }
        KiegyenlitesStore store(edit);
        status = penzugy->InsertSzamlaKiegyenlites(store, szamla->allomanykod->AsInteger(),
                                                   szamla->tetelszam->AsInteger(), &serial, &line, true);
    } else {
        KiegyenlitesStore store(edit);
        // The keys remembered by afterScroll find the stored document, whatever edit now holds.
        status = penzugy->UpdateSzamlaKiegyenlites(store, docPad, docItem, true);
    }
    if (status != 0) {
        reason = status;
        // The typed values and the mode stay as they are, so the user can correct the input and
        // save again.
        setState(esChanged);
        return false;
    }
    // While the loaded invoice is still the one the keys name, the list is patched in place;
    // otherwise it is read again through refreshRec.
    if (szamla->RecordCount() > 0 && szamla->allomanykod->AsInteger() == invPad &&
        szamla->tetelszam->AsInteger() == invSerial) {
        EnableControlsGuard off(kiegyenlitesek, true);
        auto scroll = kiegyenlitesek->AfterScroll;
        kiegyenlitesek->AfterScroll = nullptr;
        DisableDataChange quiet(kiegyenlitesSource);
        if (fresh) kiegyenlitesek->Append();
        else kiegyenlitesek->Edit();
        CopyFieldValues(kiegyenlitesek, edit, true);
        if (fresh) {
            // the service numbers the payment after the register's last one
            kiegyenlitesek->bizadatbaziskod->SetAsInteger(szamla->allomanykod->AsInteger());
            kiegyenlitesek->tetelszam->SetAsInteger(serial);
            kiegyenlitesek->id->SetAsInteger(serial);
            // The line number has to be kept in the row: deleteRec needs it to remove the
            // settlement line, and the caller of the insertion is the only one told.
            kiegyenlitesek->kivezeteskod->SetAsInteger(line);
        }
        kiegyenlitesek->Post();
        kiegyenlitesek->AfterScroll = scroll;
        recomputeTotals();
    } else {
        refreshRec(0);
    }
    // Reloads edit and the doc keys from the stored row, so that a second save updates this
    // payment instead of inserting it again.
    afterScroll();
    setMode(8);
    resetState();
    return true;
}

// Opens a new settlement for the loaded invoice. Without one the pad stays 0, and the form opens
// with a settlement that validate refuses until an invoice is chosen.
bool TSzamlaKiegyenlitesForm::newRec() {
    PostIfEditing(szamla, true);
    KiegyenlitesKeszitesFuncParams r;
    r.mode = 4;
    r.szamlajelleg = kInvoicePads;
    if (szamla->RecordCount() > 0) {
        r.szamlaallomany = szamla->allomanykod->AsInteger();
        r.szamlasorszam = szamla->tetelszam->AsInteger();
    }
    return applyRequest(&r);
}

int TSzamlaKiegyenlitesForm::deleteDocument(int32_t pad, int32_t item) {
    TShellDMod* d = dmod();
    return d && d->GetPenzugy() ? d->GetPenzugy()->DeleteSzamlaKiegyenlites(pad, item, item, true) : kNoDatabase;
}

int TSzamlaKiegyenlitesForm::deleteLine(int32_t pad, int32_t serial, int32_t line) {
    TShellDMod* d = dmod();
    return d && d->GetPenzugy() ? d->GetPenzugy()->DeleteSzamlaKivezetes(pad, serial, line, true) : kNoDatabase;
}

// The payment document and its settlement line go in one transaction: a failure of the second
// step leaves the payment, its document and the register's balance as they were.
bool TSzamlaKiegyenlitesForm::deleteRec(int& reason) {
    reason = 0;
    // Only a stored settlement can be deleted; in mode 4 there is nothing in the database yet.
    if (getMode() != 8) {
        reason = 2;
        return false;
    }
    // Taken from the copy of the selected payment, before the list or edit is changed.
    const int32_t line = edit->kivezeteskod->AsInteger();
    if ((!docKind || !docPad || !docItem) && (!line || !invSerial)) {
        reason = 2;
        return false;
    }
    TShellDMod* d = dmod();
    DKYSession* s = d ? d->GetSession() : nullptr;
    if (!s) {
        reason = kNoDatabase;
        return false;
    }
    if (!s->beginTrans("KiegyenlitesTorles")) {
        reason = kNoTransaction;
        return false;
    }
    int status = 0;
    try {
        status = deleteDocument(docPad, docItem);
        if (status == 0) status = deleteLine(invPad, invSerial, line);
    } catch (...) {
        // The exception is passed on, but the transaction must not stay open behind it.
        s->abortTrans();
        throw;
    }
    // The commit is tried only if both steps returned 0; a failed step goes straight to the abort.
    if (status != 0 || !s->commitTrans()) {
        // A failed commit needs a reason other than 0, so the session's status is used, or -1 when
        // the session reports none.
        if (status == 0) status = s->getStatus() ? s->getStatus() : -1;
        // A failed commit may already have closed the transaction, so it is aborted only while one
        // is still open.
        if (s->transDepth() > 0) s->abortTrans();
        reason = status;
        return false;
    }
    {
        // Deleting moves the cursor to a neighbouring row. The handler is held back during that
        // and afterScroll is called once, after the totals are right.
        auto scroll = kiegyenlitesek->AfterScroll;
        kiegyenlitesek->AfterScroll = nullptr;
        if (kiegyenlitesek->RecordCount() > 0) kiegyenlitesek->Delete();
        kiegyenlitesek->AfterScroll = scroll;
    }
    recomputeTotals();
    if (kiegyenlitesek->RecordCount() > 0) afterScroll();
    else {
        // With the last payment gone the old keys must go too, or a further delete would address
        // the removed document.
        docKind = docPad = docItem = 0;
        DisableDataChange quiet(editSource);
        edit->EmptyDataSet();
    }
    setMode(8);
    return true;
}

// Reads the loaded invoice again in mode 8, which drops unsaved input in edit. If that fails, the
// previous key is tried.
bool TSzamlaKiegyenlitesForm::refreshRec(int) {
    PostIfEditing(szamla, true);
    if (szamla->RecordCount() > 0 && szamla->allomanyjelleg->AsInteger() && szamla->allomanykod->AsInteger() &&
        szamla->tetelszam->AsInteger()) {
        // Saved first because applyRequest overwrites these members and sets the serial to 0 when
        // the read fails.
        const int32_t kind = invKind, pad = invPad, serial = invSerial;
        KiegyenlitesKeszitesFuncParams r;
        r.mode = 8;
        r.szamlajelleg = kInvoicePads;
        r.szamlaallomany = szamla->allomanykod->AsInteger();
        r.szamlasorszam = szamla->tetelszam->AsInteger();
        if (applyRequest(&r)) return true;
        showError(text("penzmsg_szamla_nem_talalhato").c_str());
        r.szamlajelleg = kind;
        r.szamlaallomany = pad;
        r.szamlasorszam = serial;
        return applyRequest(&r);
    }
    showError("Számla nem található!"_cp, "Így nem lehet kiegyenlítésket rögzíteni!"_cp);
    return false;
}

// Turns the operation into a serial number and leaves the search to applyRequest. From serial 7,
// operation 9 asks for 6 and operation 10 for 8; from serial 1, operation 9 asks for 1 again. An
// unknown operation returns false and leaves the open invoice alone.
bool TSzamlaKiegyenlitesForm::navigateRec(int operation) {
    PostIfEditing(szamla, true);
    // After a failed read szamla is empty, and the remembered pad still lets the user move to
    // another invoice.
    const int32_t pad = szamla->RecordCount() > 0 ? szamla->allomanykod->AsInteger() : invPad;
    const int32_t serial = szamla->RecordCount() > 0 ? szamla->tetelszam->AsInteger() : invSerial;
    KiegyenlitesKeszitesFuncParams r;
    r.mode = 8;
    r.szamlajelleg = kInvoicePads;
    r.szamlaallomany = pad;
    switch (operation) {
        case 8: r.szamlasorszam = 0; break;  // the pad's first invoice
        case 9: r.szamlasorszam = std::max(1, serial - 1); break;
        case 10: r.szamlasorszam = serial + 1; break;
        case 11: r.szamlasorszam = kLast; break;
        default: return false;
    }
    return applyRequest(&r);
}

bool TSzamlaKiegyenlitesForm::browseRec(int argument) {
    TWinControl* active = ActiveControl();
    // Only with the focus in the collector-code field does argument 1 open that lookup; everything
    // else opens the invoice search.
    if (argument == 1 && (active == edGykod)) {
        browseCollector(active);
        return true;
    }
    chooseInvoice();
    return true;
}

// The search gets the current invoice as its starting point and returns the choice in the same
// structure. In mode 4 the chosen invoice is attached to the settlement being typed; otherwise its
// existing payments are opened.
void TSzamlaKiegyenlitesForm::chooseInvoice() {
    PostIfEditing(szamla, true);
    UIModulePublics* front = module_ ? module_->BoundFront(kSzamlaFront) : nullptr;
    if (!front) return;
    SzamlaKeresesFuncParams r;
    r.select = 1;
    r.mode = 64;
    r.kulcsmezo = 16046;
    r.allomanyjelleg = kInvoicePads;
    if (szamla->RecordCount() > 0) {
        r.allomanykod = szamla->allomanykod->AsInteger();
        r.tetelszam = szamla->tetelszam->AsInteger();
    }
    r.szamlatipus = 2;
    front->CallFunc(0, &r);
    refreshModebox();
    // Without a full positive key there is no choice, and the form stays as it was.
    if (r.allomanyjelleg <= 0 || r.allomanykod <= 0 || r.tetelszam <= 0) return;
    const bool fresh = getMode() == 4;
    // a new settlement keeps what was typed so far
    LocalCds<TDBWKiegyenlitesCDS> typed;
    // Copied before applyRequest, which empties edit.
    if (fresh && edit->RecordCount() > 0) {
        typed->Append();
        CopyFieldValues(typed.get(), edit, true);
        typed->Post();
    }
    KiegyenlitesKeszitesFuncParams open;
    open.mode = fresh ? 4 : 8;
    open.szamlajelleg = kInvoicePads;
    open.szamlaallomany = r.allomanykod;
    open.szamlasorszam = r.tetelszam;
    applyRequest(&open);
    if (fresh && typed->RecordCount() > 0) {
        DisableDataChange quiet(editSource);
        LocalCdsEdit e(edit);
        // All typed values come back, including currency and collector code, which replace those
        // proposed from the new invoice. The keys still name the old invoice and are therefore
        // rewritten below: 500 typed for invoice 12 stays 500 when invoice 15 is chosen, but now
        // belongs to 15.
        CopyFieldValues(edit, typed.get(), true);
        edit->tetelszam->SetAsInteger(nextItem(r.allomanykod));
        edit->szamlajelleg->SetAsInteger(kInvoicePads);
        edit->szamlaallomany->SetAsInteger(r.allomanykod);
        // This is the serial applyRequest really read; it is 0 if the read failed, and validate
        // then refuses to save.
        edit->szamlasorszam->SetAsInteger(invSerial);
        edit->bizjellegkod->SetAsInteger(DBWPenzugy::kKiegyenlitesJelleg);
        edit->bizadatbaziskod->SetAsInteger(r.allomanykod);
    }
}

void TSzamlaKiegyenlitesForm::viewInvoice() {
    if (isModal()) return;
    UIModulePublics* front = module_ ? module_->BoundFront(kSzamlaFront) : nullptr;
    if (!front) return;
    SzamlaKeszitesFuncParams r;
    r.mode = 8;
    r.allomanyjelleg = invKind;
    r.allomanykod = invPad;
    r.tetelszam = invSerial;
    front->CallFunc(1, &r);
}

void TSzamlaKiegyenlitesForm::browseCollector(TObject* sender) {
    // Posted first so that the browser works with what was typed, not with an older value.
    PostIfEditing(edit, true);
    // the front is looked up at each use: the module may have been bound again since
    gyujtokod_->front = module_ ? module_->BoundFront(kTorzsFront) : nullptr;
    // Any sender other than the edit box is treated as the label.
    const bool chosen = gyujtokod_->Browse(sender == edGykod ? static_cast<TObject*>(edGykod) : labGykod, 5);
    refreshModebox();
    // Only a real choice marks the settlement as changed; closing the lookup does not.
    if (chosen) setState(esChanged);
}

void TSzamlaKiegyenlitesForm::fetchRate() {
    TShellDMod* d = dmod();
    // The parameter service is fetched again at each use, because the form may outlive the one it
    // last saw.
    arfolyam_->param = d ? d->GetParam() : nullptr;
    // The browser reads currency and date from the fields, so pending input is posted first; edit
    // is then reopened so the rate can be written.
    PostIfEditing(edit, true);
    LocalCdsEdit e(edit);
    arfolyam_->FillRate();
}

// Opens the window in one of two ways: a request with select set gets its own modal form, anything
// else shares the single non-modal form. It returns true on every path, also when the feature is
// off or the user keeps an unsaved settlement. A mode 1 request only brings up the window, so the
// user is not asked about unsaved input.
bool OpenSzamlaKiegyenlites(PenzugyGuiModule* module, void* request) {
    if (!module->CheckFeature(kSzamlaKiegyenlitese)) return true;
    auto* r = static_cast<KiegyenlitesKeszitesFuncParams*>(request);
    if (r && r->select) {
        // The null global keeps this temporary form out of SzamlaKiegyenlitesForm, so an open
        // shared form is not replaced.
        auto* form = new TSzamlaKiegyenlitesForm(module->Front()->Owner(), nullptr, module);
        try {
            // The form is not initialised yet, so this only stores a copy of the request for
            // initForm. Nothing is written back to the caller's request.
            form->applyRequest(r);
            TWinControl* caller = nullptr;
            if (TForm* main = Application->MainForm()) caller = main->ActiveMDIChild() ? main->ActiveMDIChild() : main;
            form->showModalFor(mrOk, caller);
        } catch (...) {
        }
        delete form;
        return true;
    }
    bool created = false;
    TSzamlaKiegyenlitesForm* form = ShowSingleForm(
        SzamlaKiegyenlitesForm,
        [&] { return new TSzamlaKiegyenlitesForm(module->Front()->Owner(), &SzamlaKiegyenlitesForm, module); }, created);
    if (!form) return true;
    // Lets pending messages run after the form is shown: applyRequest acts only on an initialised
    // form and would otherwise just store the request.
    Application->ProcessMessages();
    // A living form with an unsaved settlement keeps it unless its user lets it go.
    if (!(r && r->mode == 1) && !MayReplaceDocument(form)) return true;
    // Used when the caller gives no request: a new settlement with no pad, for which the user
    // chooses the invoice in the window.
    KiegyenlitesKeszitesFuncParams fresh;
    fresh.mode = 4;
    fresh.szamlajelleg = kInvoicePads;
    form->applyRequest(r ? r : &fresh);
    return true;
}
