/*
 * Collects one selection of products and runs the computing or deleting of sale prices over it,
 * then lists two counts. A one-row memory dataset, params, feeds the bound controls; the mask edit
 * stands outside it and is copied in when a button is pressed. btnClick gathers the row and the
 * mask into working, checks them and hands the values to DBWEladasiar. A request reaches the row
 * through applyRequest, which only stores it in working until the form is initialized. initForm
 * must fill the lists first, because it takes the starting warehouse from them.
 */
#include "tervix/modules/torzs/argeneralasform.h"

#include <cstring>

#include "platform/sys/literal.h"
#include "platform/vcl/choicectrls.h"
#include "platform/vcl/dbclient.h"
#include "platform/vcl/dbctrls.h"
#include "platform/vcl/dbgrids.h"
#include "platform/vcl/extctrls.h"
#include "tervix/db/datasets/anyag/kodtablacds.h"
#include "tervix/db/datasets/anyag/raktarcds.h"
#include "tervix/db/datasets/cdsrecstore.h"
#include "tervix/db/datasets/param/arformacds.h"
#include "tervix/db/datasets/vcldbutil.h"
#include "tervix/db/datasets/work/workhelpers.h"
#include "tervix/db/engine/dbwriters.h"
#include "tervix/db/engine/keymanip.h"
#include "tervix/db/engine/recselector.h"
#include "tervix/db/records/anyag.h"
#include "tervix/forms/modulebinding.h"
#include "tervix/forms/placecontrol.h"
#include "tervix/modules/torzs/arubrowser.h"
#include "tervix/modules/torzs/torzsmodule.h"
#include "tervix/services/Argeneralas.h"
#include "tervix/services/DBWAnyag.h"
#include "tervix/services/DBWParam.h"
#include "vclkit/Gridhelper.h"
#include "vclkit/Qzdbedit.h"
#include "vclkit/Vclhelper.h"

TArgeneralasForm* ArgeneralasForm = nullptr;

namespace {

// The code and mask members are char[17], so 16 characters and the closing zero fit. The edit mask
// in the constructor must have the same number of positions.
constexpr int kMaskLength = 16;
// Must equal the third part of the edit mask set in the constructor, since btnClick looks for this
// character to tell unfilled positions.
constexpr char kBlank = '@';
constexpr int32_t kHiddenWarehouse = 40960;
constexpr int kRange = 1, kMask = 3;
// TColor keeps red in its lowest byte, so this is red 250, green 246, blue 233.
constexpr TColor kAltRow = TColor(233 << 16 | 246 << 8 | 250);

// Zeroing first and copying at most N - 1 bytes keeps the target terminated whatever the length: a
// 20-character code going into a char[17] is cut to its first 16.
template <size_t N>
void CopyInto(char (&target)[N], const AnsiString& text) {
    std::memset(target, 0, N);
    std::strncpy(target, text.c_str(), N - 1);
}

}  // namespace

// The defaults mean warehouse 1, a code range with both ends empty, every group and every price
// form. The constructor calls this too, so the text members start out empty.
void ArgeneralasFuncParams::reset() {
    DKYOperationParam::reset();
    kulcs = 0;
    raktar = 1;
    std::memset(cikktol, 0, sizeof cikktol);
    std::memset(cikkig, 0, sizeof cikkig);
    std::memset(maszk, 0, sizeof maszk);
    ures = 0;
    szures = kRange;
    cikkcsoport = 0;
    arforma = 0;
}

TArgeneralasForm::TArgeneralasForm(TComponent* owner, TArgeneralasForm** global, TorzsGuiModule* module)
    : TDialogForm(owner, global), torzs_(module) {
    if (global) *global = this;
    SetCaption("Eladási árak számítása"_a);
    SetFormStyle(fsMDIChild);
    SetClientWidth(720);
    SetClientHeight(470);
    designPanel(720, 470, akLeft | akTop | akRight | akBottom);

    params = new TClientDataSet(this);
    params->FieldDefs()->Add("raktar", ftInteger);
    params->FieldDefs()->Add("cikktol", ftString, 17);
    params->FieldDefs()->Add("cikktolnev", ftString, 31);
    params->FieldDefs()->Add("cikkig", ftString, 17);
    params->FieldDefs()->Add("cikkignev", ftString, 31);
    params->FieldDefs()->Add("maszk", ftString, 17);
    params->FieldDefs()->Add("cikkcsoport", ftInteger);
    params->FieldDefs()->Add("arforma", ftInteger);
    params->CreateDataSet();
    // The single row that applyRequest, radSzuresClick and btnClick edit later; none of them
    // appends one.
    params->Append();
    params->Post();
    paramsSource = NewDataSource(this, params);
    result = new TClientDataSet(this);
    result->FieldDefs()->Add("name", ftString, 50);
    result->FieldDefs()->Add("count", ftInteger);
    result->CreateDataSet();
    resultSource = NewDataSource(this, result);
    CreateCDS(raktarak, this);
    CreateCDS(cikkcsoportok, this);
    CreateCDS(arformak, this);

    auto* grp = PlaceCaptioned<TGroupBox>(this, panMain, "grpParams", " Kiválasztás "_a, 4, 4, 708, 236);
    grp->SetAlign(alTop);
    PlaceLabel(this, grp, "Raktár"_a, 12, 26, 120);
    cbRaktar = PlaceControl<TDBLookupComboBox>(this, grp, "cbRaktar", 140, 22, 240, 22);
    setupDBLookupComboBox(cbRaktar, "raktar", paramsSource, raktarak, NewDataSource(this, raktarak), "raktarkod",
                          "nev", nullptr);
    radSzures = PlaceControl<TRadioGroup>(this, grp, "radSzures", 400, 16, 296, 40);
    radSzures->SetColumns(2);
    radSzures->Items().Add("Cikkszám tartomány"_a);
    radSzures->Items().Add("Maszk szűrés"_a);
    radSzures->OnClick = [this](TObject*) { radSzuresClick(); };

    // The label passes itself to browseProduct, which tells from the control whether the "from" or
    // the "to" code is meant.
    auto link = [this, grp](const char* name, const AnsiString& caption, int top) {
        TLabel* l = PlaceLabel(this, grp, caption, 12, top + 4, 120, name);
        l->Font().SetColor(clBlue);
        l->Font().SetStyle(fsUnderline);
        l->OnClick = [this, l](TObject*) { browseProduct(l); };
        return l;
    };
    auto edit = [this, grp](const char* name, const char* field, int left, int top, int width) {
        auto* e = PlaceControl<TQzDBEdit>(this, grp, name, left, top, width, 22);
        BindToField(e, paramsSource, params->FieldByName(field));
        return e;
    };
    labCikktol = link("labCikktol", "Cikkszámtól"_a, 60);
    edCikkszamtol = edit("edCikkszamtol", "cikktol", 140, 60, 140);
    edCikkszamtolNev = edit("edCikkszamtolNev", "cikktolnev", 284, 60, 260);
    labCikkig = link("labCikkig", "Cikkszámig"_a, 88);
    edCikkszamig = edit("edCikkszamig", "cikkig", 140, 88, 140);
    edCikkszamigNev = edit("edCikkszamigNev", "cikkignev", 284, 88, 260);

    PlaceLabel(this, grp, "Maszk"_a, 12, 134, 120);
    // The digits and the mask edit share a fixed-width font, so each digit can stand over its
    // position in the mask.
    PlaceLabel(this, grp, "1234567890123456", 143, 116, 180, "labRuler")->Font().SetName("Courier New");
    edSzuro = PlaceControl<TMaskEdit>(this, grp, "edSzuro", 140, 130, 180, 22);
    edSzuro->Font().SetName("Courier New");
    // Each of the sixteen c positions takes an optional character and '@' fills those left blank,
    // so EditText keeps the place of what was typed: AB in positions 3 and 4 reads as @@AB
    // followed by twelve '@'.
    edSzuro->SetEditMask(AnsiString("cccccccccccccccc;1;@"));
    edSzuro->SetMaxLength(kMaskLength);

    PlaceLabel(this, grp, "Termékcsoport"_a, 12, 170, 120);
    cbCikkcsoport = PlaceControl<TDBLookupComboBox>(this, grp, "cbCikkcsoport", 140, 166, 240, 22);
    setupDBLookupComboBox(cbCikkcsoport, "cikkcsoport", paramsSource, cikkcsoportok,
                          NewDataSource(this, cikkcsoportok), "cikkcsoportkod", "nev", nullptr);
    PlaceLabel(this, grp, "Árforma"_a, 12, 200, 120);
    cbArforma = PlaceControl<TDBLookupComboBox>(this, grp, "cbArforma", 140, 196, 240, 22);
    setupDBLookupComboBox(cbArforma, "arforma", paramsSource, arformak, NewDataSource(this, arformak), "arformakod",
                          "arformanev;devizanem", nullptr);
    btnSzamitas = PlaceButton(this, grp, "btnSzamitas", "Árak kiszámítása"_a, 420, 164, 130);
    btnTorles = PlaceButton(this, grp, "btnTorles", "Árak törlése"_a, 560, 164, 130);
    btnSzamitas->OnClick = [this](TObject* s) { btnClick(s); };
    btnTorles->OnClick = [this](TObject* s) { btnClick(s); };

    grid = PlaceControl<TDBGrid>(this, panMain, "grid", 4, 244, 708, 220);
    grid->SetAlign(alClient);
    grid->SetDataSource(resultSource);
    customizer_ = std::make_unique<GridCustomizer>(grid, kAltRow, clBlue);
    customizer_->addColumn("name", 150, false)->Title()->SetCaption("Megnevezés"_a);
    customizer_->addColumn("count", 50, true)->Title()->SetCaption("Darab");
    SetupGridLook(customizer_.get(), 0, kAltRow, clBlue);

    UIModulePublics* front = module ? module->Front() : nullptr;
    // Both browsers keep plain pointers to fields and controls, so they can be made only after
    // these exist. The null barcode and identifier arguments leave the lookup to code and name.
    // Without a module front is null and no search is opened.
    fromBrowser_ = std::make_unique<AruBrowser>(front, params->FieldByName("cikktol"), params->FieldByName("cikktolnev"),
                                                nullptr, nullptr, edCikkszamtol, edCikkszamtolNev, nullptr, nullptr,
                                                labCikktol, nullptr);
    toBrowser_ = std::make_unique<AruBrowser>(front, params->FieldByName("cikkig"), params->FieldByName("cikkignev"),
                                              nullptr, nullptr, edCikkszamig, edCikkszamigNev, nullptr, nullptr,
                                              labCikkig, nullptr);
    initActionSetup(actionSetup, 5);
    // The window prints nothing: the record toolbar offers no print and no preview for it.
    actionSetup.entries[DatasetActionSetup::PrintUpdate] = 0;
    actionSetup.entries[DatasetActionSetup::PreviewUpdate] = 0;
}

TArgeneralasForm::~TArgeneralasForm() { DoDestroy(); }

// Without a module the key itself is returned, so callers still get a text to show.
AnsiString TArgeneralasForm::text(const char* key) const { return torzs_ ? torzs_->GetText(key) : AnsiString(key); }

void TArgeneralasForm::fillLists() {
    TShellDMod* d = torzs_ ? torzs_->GetDMod() : nullptr;
    DBWAnyag* anyag = d ? d->GetAnyag() : nullptr;
    // Emptied before the service is tested, so both lists stay empty when the stock service is
    // absent.
    cikkcsoportok->EmptyDataSet();
    raktarak->EmptyDataSet();
    if (anyag) {
        using Groups = TypedRecSelector<int32_t, dbrec::anyag::CIKKCSOPORT, dbrec::anyag::K_CIKKCSOPORT_CIKKCSOPORTKOD,
                                        ByteStructManipL>;
        // Bounds of the key range: group codes from 0 up to the largest 32-bit integer.
        Groups all(0, 2147483647);
        CDSRecStore<cikkcsoport_rec, dbrec::anyag::CIKKCSOPORT> groups(cikkcsoportok);
        DbRef ref;
        ref.select(groups, all, true, anyag->GetAnyagDb());
        // warehouses without the auxiliary journals and the hidden one
        TDBWRaktarCDS every(nullptr);
        every.CreateDataSet();
        CDSRecStore<raktar_rec, dbrec::anyag::RAKTAR> store(&every);
        anyag->ReadRaktarak(store, true);
        for (every.First(); !every.Eof(); every.Next()) {
            if (every.segednaplo->AsBoolean() || every.raktarkod->AsInteger() == kHiddenWarehouse) continue;
            raktarak->Append();
            CopyFieldValues(raktarak, &every, true);
            raktarak->Post();
        }
    }
    arformak->EmptyDataSet();
    if (d && d->GetParam()) d->GetParam()->ReadArformak(arformak, true);
    // Gives the value 0 of arforma, every price form, a line to choose in the combo box. It is
    // added outside the service tests, so it is there even when no price form could be read.
    arformak->Append();
    arformak->arformakod->SetAsInteger(0);
    arformak->arformanev->SetAsString("Mind");
    arformak->Post();
    // initForm takes the code of the current row as the starting warehouse, so the cursor has to
    // stand on the first one.
    raktarak->First();
}

void TArgeneralasForm::initForm() {
    TQzBaseForm::initForm();
    fillLists();
    // Stays 0 when no warehouse was listed; the combo box then gets no key.
    const int first = raktarak->RecordCount() > 0 ? raktarak->raktarkod->AsInteger() : 0;
    if (first) cbRaktar->SetKeyValue(first);
    setKind(kRange);
    // Replaces the warehouse and group held in working. Its other members go into applyRequest as
    // they stand, and the switch is then set again from working.szures.
    working.raktar = first;
    working.cikkcsoport = 0;
    applyRequest(&working);
}

// Sets the switch and enables the inputs that belong to it; any kind but kRange counts as a mask.
// Clearing the other side's values is left to radSzuresClick.
void TArgeneralasForm::setKind(int kind) {
    radSzures->SetItemIndex(kind == kRange ? 0 : 1);
    for (TQzDBEdit* e : {edCikkszamtol, edCikkszamig, edCikkszamtolNev, edCikkszamigNev}) e->SetEnabled(kind == kRange);
    edSzuro->SetEnabled(kind != kRange);
}

// A null request changes nothing, nor does one with mode 1 once the form is initialized. The
// result is true on each path, so it does not tell whether the row was filled.
bool TArgeneralasForm::applyRequest(const ArgeneralasFuncParams* request) {
    if (!request) return true;
    if (!initialized) {
        // initForm passes working itself, and the test spares copying it onto itself.
        if (request != &working) working = *request;
        return true;
    }
    if (request->mode == 1) return true;
    if (request != &working) working = *request;
    setKind(request->szures == kRange ? kRange : kMask);
    LocalCdsEdit e(params);
    params->FieldByName("raktar")->SetAsInteger(request->raktar);
    params->FieldByName("arforma")->SetAsInteger(request->arforma);
    params->FieldByName("cikktol")->SetAsString(AnsiString(request->cikktol));
    params->FieldByName("cikkig")->SetAsString(AnsiString(request->cikkig));
    params->FieldByName("maszk")->SetAsString(AnsiString(request->maszk));
    params->FieldByName("cikkcsoport")->SetAsInteger(request->cikkcsoport);
    return true;
}

// Drops the criteria of the kind being left, because btnClick refuses product codes and a mask
// together. A code left behind in a disabled edit would otherwise block the next mask run.
void TArgeneralasForm::radSzuresClick() {
    const bool range = radSzures->ItemIndex() == 0;
    for (TQzDBEdit* e : {edCikkszamtol, edCikkszamig, edCikkszamtolNev, edCikkszamigNev}) e->SetEnabled(range);
    edSzuro->SetEnabled(!range);
    LocalCdsEdit e(params);
    if (range) {
        params->FieldByName("maszk")->Clear();
        edSzuro->SetText(AnsiString());
    } else {
        params->FieldByName("cikktol")->Clear();
        params->FieldByName("cikkig")->Clear();
    }
}

void TArgeneralasForm::browseProduct(TObject* control) {
    // The browser works on the dataset's fields, not on the edits, so what was typed must be
    // posted before it starts.
    PostIfEditing(params, true);
    // A control that is not the "from" label or one of the two "from" edits is taken as the "to"
    // side.
    const bool from = control == labCikktol || control == edCikkszamtol || control == edCikkszamtolNev;
    AruBrowser* b = from ? fromBrowser_.get() : toBrowser_.get();
    b->Browse(control);
    refreshModebox();
}

// Starts the lookup for the product edit that has the focus. With the focus elsewhere nothing
// opens, yet the result is still true.
bool TArgeneralasForm::browseRec(int) {
    TWinControl* active = ActiveControl();
    for (TObject* c : {static_cast<TObject*>(edCikkszamtol), static_cast<TObject*>(edCikkszamtolNev),
                       static_cast<TObject*>(edCikkszamig), static_cast<TObject*>(edCikkszamigNev)})
        if (active == c) {
            browseProduct(active);
            return true;
        }
    return true;
}

void TArgeneralasForm::btnClick(TObject* sender) {
    const bool deleting = sender == btnTorles;
    TShellDMod* d = torzs_ ? torzs_->GetDMod() : nullptr;
    // a run writes or deletes prices of many products: the right of what it does
    if (!torzs_ || !torzs_->CheckAccess(deleting ? 16 : 8, 7, d ? d->GetModCeg()[7] : 0)) return;
    if (deleting && !askYesNo(text("torzsmsg_confirm_arak_torlese").c_str())) return;
    // EditText keeps the '@' blanks, so the characters of the mask stay in their positions all the
    // way to the service.
    const AnsiString mask = edSzuro->EditText();
    {
        LocalCdsEdit e(params);
        params->FieldByName("maszk")->SetAsString(mask);
    }
    working.raktar = params->FieldByName("raktar")->AsInteger();
    working.arforma = params->FieldByName("arforma")->AsInteger();
    CopyInto(working.cikktol, params->FieldByName("cikktol")->AsString());
    CopyInto(working.cikkig, params->FieldByName("cikkig")->AsString());
    CopyInto(working.maszk, mask);
    working.ures = kBlank;
    working.cikkcsoport = params->FieldByName("cikkcsoport")->AsInteger();
    // Works on a copy so that the mask itself keeps its blanks. Sixteen '@' become spaces, trim to
    // nothing and give kRange; @@AB and twelve '@' leave AB and give kMask.
    AnsiString shown = mask;
    for (int i = 1; i <= shown.Length(); ++i)
        if (shown[i] == kBlank) shown[i] = ' ';
    working.szures = shown.Trim().IsEmpty() ? kRange : kMask;

    // One or both codes, or a mask, but not both kinds. With cikktol A100 alone the run goes on;
    // A100 together with the mask @@AB is refused, and so is an empty selection. The return comes
    // before result is emptied, so the counts of the previous run stay in the grid.
    const bool f = working.cikktol[0] != 0, t = working.cikkig[0] != 0;
    const bool m = mask != AnsiString(std::string(kMaskLength, kBlank).c_str()) && !mask.IsEmpty();
    if (((f || t) && m) || (!f && !t && !m)) {
        showError(text("torzsmsg_argen_cikkszam_input").c_str());
        return;
    }
    long first = 0, second = 0;
    // Starts as an error, so a missing stock service goes down the same failure path as a failed
    // run.
    int status = kNoDatabase;
    if (d && d->GetAnyag()) {
        DBWEladasiar run(*d->GetAnyag(), d->GetSession());
        // In a range run working.maszk may still hold sixteen '@', which is not an empty text, so
        // an empty pattern is passed instead.
        const char* pattern = working.szures == kMask ? working.maszk : "";
        // The two calls order their arguments differently: deleting takes the counters after the
        // product group, generating takes them first. In both, first is shown as the number of
        // products and second as the number of prices.
        status = deleting ? run.DeleteEladasiarak(working.szures, working.raktar, working.arforma, working.cikktol,
                                                  working.cikkig, pattern, working.cikkcsoport, &first, &second, true)
                          : run.GenerateEladasiarak(&first, &second, working.szures, working.raktar, working.arforma,
                                                    working.cikktol, working.cikkig, pattern, working.cikkcsoport, 0.0,
                                                    true);
    }
    // Emptied before the status is tested, so a failed run does not leave the counts of an earlier
    // one on screen.
    result->EmptyDataSet();
    if (status != 0) {
        showStatus(7, 1, 0);
        showError(nullptr);
        return;
    }
    result->AppendRecord({Variant(AnsiString("Érintett termékek száma"_a)), Variant(static_cast<int>(first))});
    result->AppendRecord({Variant(deleting ? AnsiString("Törölt árak száma"_a) : AnsiString("Módosított árak száma"_a)),
                          Variant(static_cast<int>(second))});
    showStatus(7, 1, result->RecordCount());
    showSuccess(nullptr);
}

bool OpenArgeneralasForm(TorzsGuiModule* module, void* request) {
    TShellDMod* dmod = module->GetDMod();
    if (!module->CheckFunctionRight(2, 7, dmod ? dmod->GetModCeg()[7] : 0)) return true;
    auto* r = static_cast<ArgeneralasFuncParams*>(request);
    // The window has no record to hand back, so a request in select mode ends here without opening
    // it.
    if (r && r->select) return true;
    bool created = false;
    TArgeneralasForm* form = ShowSingleForm(
        ArgeneralasForm, [&] { return new TArgeneralasForm(module->Front()->Owner(), &ArgeneralasForm, module); },
        created);
    if (!form) return true;
    Application->ProcessMessages();
    ArgeneralasFuncParams fresh;
    // Mode 1 would make applyRequest skip an initialized form. With 2, opening without a request
    // puts the defaults of reset into the row, also when the window was already open.
    fresh.mode = 2;
    form->applyRequest(r ? r : &fresh);
    return true;
}
