/*
 * Searches settlements by one criterion at a time and shows them in a grid, either as a window of
 * its own or as a modal chooser that returns the picked row. Every search goes through
 * applyRequest: the edits and the last-items command build a request, and applyRequest picks the
 * pad, reads the rows, fills in customer names and writes the criterion back to the one-row list
 * behind the edits. The last request stays in kept, which also bridges the time before the form is
 * initialized. A picked row leads to the settlement editor or the invoice form through the module
 * fronts.
 */
#include "tervix/modules/penzugy/kiegyenliteskeresesform.h"

#include <cstring>
#include <string>

#include "platform/sys/files.h"
#include "platform/sys/inifiles.h"
#include "platform/sys/literal.h"
#include "platform/vcl/dbctrls.h"
#include "platform/vcl/dbgrids.h"
#include "platform/vcl/menus.h"
#include "tervix/db/datasets/cdsrecstore.h"
#include "tervix/db/datasets/fielddefs.h"
#include "tervix/db/datasets/param/gyujtokodcds.h"
#include "tervix/db/datasets/penzugy/bizonylatfejcds.h"
#include "tervix/db/datasets/szamla/szamlaallomanycds.h"
#include "tervix/db/datasets/szamla/szamlatombvalasztas.h"
#include "tervix/db/datasets/vcldbutil.h"
#include "tervix/db/datasets/work/workhelpers.h"
#include "tervix/db/records/param.h"
#include "tervix/forms/gridexport.h"
#include "tervix/forms/modulebinding.h"
#include "tervix/forms/placecontrol.h"
#include "tervix/modules/partner/partnerparams.h"
#include "tervix/modules/penzugy/penzugymodule.h"
#include "tervix/modules/szamla/szamlaparams.h"
#include "tervix/services/DBWPenzugy.h"
#include "tervix/services/DBWSzamla.h"
#include "vclkit/Dropdownbutton.h"
#include "vclkit/Gridhelper.h"
#include "vclkit/Qzdbedit.h"
#include "vclkit/Vclhelper.h"

TKiegyenlitesKeresesForm* KiegyenlitesKeresesForm = nullptr;

namespace {

constexpr int kSzamlaKiegyenlitese = 45;
constexpr int kXLSRiport = 49;
constexpr int kRowLimit = 50;
constexpr int kSzamlaFront = 106, kPartnerFront = 105;
constexpr int kKeyItem = DBWPenzugy::kKeresSorszam, kKeyCustomer = DBWPenzugy::kKeresPartner,
              kKeyNumber = DBWPenzugy::kKeresBizonylatszam, kKeyDate = DBWPenzugy::kKeresKiallitva;
constexpr TColor kAltRow = TColor(233 << 16 | 246 << 8 | 250);
const char* const kIniKey = "KiegyenlitesAllomany";

// N is taken from the target array, so at most N - 1 bytes are copied: a char[7] takes six and a
// zero. strncpy writes no terminator when the text fills the limit, so the memset before it
// supplies one.
template <size_t N>
void CopyInto(char (&target)[N], const AnsiString& text) {
    std::memset(target, 0, N);
    std::strncpy(target, text.c_str(), N - 1);
}

}  // namespace

TKiegyenlitesTalalatCDS::TKiegyenlitesTalalatCDS(TComponent* owner) : TDBWKiegyenlitesCDS(owner) {
    VevonevFld = DefineStringField(this, &descriptors_, "VevonevFld", 31, kComputed, "Név"_a);
}

TKiegyenlitesKeresesForm::TKiegyenlitesKeresesForm(TComponent* owner, TKiegyenlitesKeresesForm** global,
                                                   PenzugyGuiModule* module)
    : TDialogForm(owner, global), module_(module) {
    if (global) *global = this;
    SetCaption("Kiegyenlítések keresése"_a);
    SetFormStyle(fsMDIChild);
    SetClientWidth(800);
    SetClientHeight(480);
    designPanel(800, 480, akLeft | akTop | akRight | akBottom);
    CreateCDS(talalatok, this);
    talalatSource = NewDataSource(this, talalatok);
    for (TField* f : {static_cast<TField*>(talalatok->ertek), static_cast<TField*>(talalatok->ft_alap),
                      static_cast<TField*>(talalatok->szamlaertek)})
        static_cast<TFloatField*>(f)->DisplayFormat = "#,##0.00";
    tombok = new TDBWSzamlaallomanyCDS(this);
    // The pads in descending order of kind and code, so that the newest pad comes first.
    tombok->IndexDefs()->Find("szamlaallomany_azon")->Options |= ixDescending;
    tombok->CreateDataSet();
    CreateCDS(feltetel, this);
    feltetelSource = NewDataSource(this, feltetel);
    // The criteria live in this single row for the form's whole life. Later code clears and edits
    // its fields but adds and deletes no row, because the edits and the pad box are bound to it.
    feltetel->Append();
    feltetel->Post();
    CreateCDS(vevok, this);

    auto* top = PlaceControl<TPanel>(this, panMain, "panSearch", 0, 0, 800, 82);
    top->SetAlign(alTop);
    top->SetBevelOuter(bvNone);
    PlaceLabel(this, top, "Számlatömb"_a, 8, 6, 200);
    cbAllomany = PlaceControl<TDBLookupComboBox>(this, top, "cbAllomany", 8, 24, 220, 22);
    setupDBLookupComboBox(cbAllomany, "bizadatbaziskod", feltetelSource, tombok, NewDataSource(this, tombok),
                          "allomanykod", "nev;idoszak;devizanem", nullptr);
    // The rows shown belong to the pad chosen before, so they are dropped; nothing is read until
    // the next search.
    cbAllomany->OnClick = [this](TObject*) { talalatok->EmptyDataSet(); };
    auto edit = [this, top](const char* name, const AnsiString& caption, TField* f, int left, int width) {
        PlaceLabel(this, top, caption, left, 6, width);
        auto* e = PlaceControl<TQzDBEdit>(this, top, name, left, 24, width, 22);
        BindToField(e, feltetelSource, f);
        // Enter is consumed by setting key to 0 and starts the search for this edit's criterion.
        // The edit is captured by value because the handler outlives this call.
        e->OnKeyPress = [this, e](TObject*, char& key) {
            if (key != '\r') return;
            key = 0;
            criteriaEnter(e);
        };
        return e;
    };
    edTetelszam = edit("edTetelszam", "Sorszám"_a, feltetel->tetelszam, 236, 60);
    edSzamlaszam = edit("edSzamlaszam", "Bizonylatszám"_a, feltetel->bizonylatszam, 300, 140);
    edKiallitva = edit("edKiallitva", "Dátum"_a, feltetel->kiallitva, 444, 90);
    edPartner = edit("edPartner", "Vevő"_a, feltetel->partnerkod, 538, 70);
    btnValaszt = PlaceButton(this, top, "btnValaszt", "Választ"_a, 616, 22, 80);
    btnValaszt->OnClick = [this](TObject*) { select(); };
    btnElvet = PlaceButton(this, top, "btnElvet", "Elvet", 700, 22, 80);
    btnElvet->OnClick = [this](TObject*) { SetModalResult(mrCancel); };
    // "Egyéb": the pop-up menu on its arrow; its face runs "&Utolsó tételek".
    dropFunc = PlaceControl<TDropdownButton>(this, top, "btnFunc", 616, 52, 164, 26);
    btnFunc = dropFunc->btnDropdownButton;
    btnFunc->SetCaption("Egyéb"_a);

    grid = PlaceControl<TDBGrid>(this, panMain, "grid", 0, 82, 800, 398);
    grid->SetAlign(alClient);
    grid->SetDataSource(talalatSource);
    customizer_ = std::make_unique<GridCustomizer>(grid, kAltRow, clBlue);
    customizer_->sortKeyVar = &sortKey;
    // Where a column has a matching search, its key number is the service's search key, so
    // applyRequest can hand that key to changeSortOrder and order the grid by the criterion.
    customizer_->addColumn("tetelszam", 50, true, kKeyItem, "tetelszam")->Title()->SetCaption("Sorsz.");
    customizer_->addColumn("ertek", 100, true, 18, "ertek");
    customizer_->addColumn("mnbkod", 35, true, 16, "mnbkod")->Title()->SetCaption("Dev");
    customizer_->addColumn("bizonylatszam", 140, true, kKeyNumber, "bizonylatszam");
    customizer_->addColumn("kiallitva", 80, true, kKeyDate, "kiallitva")->Title()->SetCaption("Dátum"_a);
    customizer_->addColumn("vevokod", 60, true, kKeyCustomer, "vevokod");
    customizer_->addColumn("VevonevFld", 180, false)->Title()->SetCaption("Név"_a);
    customizer_->addColumn("szamlaszam", 90, true);
    SetupGridLook(customizer_.get(), kKeyItem, kAltRow, clBlue);
    grid->OnTitleClick = [this](TColumn* column) { customizer_->TitleClick(column); };
    grid->OnDblClick = [this](TObject*) { select(); };
    initActionSetup(actionSetup, 1);
    actionSetup.gridSource = talalatSource;
}

TKiegyenlitesKeresesForm::~TKiegyenlitesKeresesForm() { DoDestroy(); }

TShellDMod* TKiegyenlitesKeresesForm::dmod() const { return module_ ? module_->GetDMod() : nullptr; }

// Completes the form once it is known whether it runs as a chooser: only a chooser gets the select
// and cancel buttons enabled, and only the normal window can get the invoice, copy and export
// entries.
void TKiegyenlitesKeresesForm::initForm() {
    TQzBaseForm::initForm();
    TShellDMod* d = dmod();
    tombok->EmptyDataSet();
    if (d && d->GetSzamla()) {
        SzamlaallomanyCDSStore store(tombok);
        d->GetSzamla()->ReadSzamlaallomanyok(store, 1, true);
    }
    // pads of type 4 are never searched
    for (tombok->First(); !tombok->Eof();) {
        // Delete leaves the cursor on the row that followed the deleted one, so Next is called
        // only when a row is kept; doing both would skip a row.
        if (tombok->tombtipus->AsInteger() == 4) tombok->Delete();
        else tombok->Next();
    }
    tombok->First();
    cbAllomany->SetDropDownRows(std::max(1, std::min(20, tombok->RecordCount())));

    popup = new TPopupMenu(this);
    const bool chooser = isModal();
    auto item = [this](const AnsiString& caption, std::function<void()> click) {
        auto* m = new TMenuItem(this);
        m->Caption = caption;
        if (click) m->OnClick = [click](TObject*) { click(); };
        popup->Items()->Add(m);
    };
    item("Kiválasztás"_a, [this] { select(); });
    if (!chooser) item("Számla megtekintése"_a, [this] { viewInvoice(); });
    item("-", nullptr);
    item("&Utolsó tételek"_a, [this] { lastItems(); });
    if (!chooser && module_ && module_->Switches().IsOn(kXLSRiport)) {
        item("-", nullptr);
        item("Vágólapra másol"_a, [this] { CopyGridToClipboard(CdsWithWidth{talalatok, 0}, grid->Columns(), 0); });
        item("XLS export", [this] { exportXls(); });
    }
    grid->PopupMenu = popup;
    dropFunc->PopupMenu = popup;
    btnFunc->SetCaption("&Utolsó tételek"_a);
    btnFunc->OnClick = [this](TObject*) { lastItems(); };
    btnValaszt->SetEnabled(chooser);
    btnElvet->SetEnabled(chooser);
    // A chooser got its request before it was shown, when applyRequest could only store it, so the
    // search runs here. The normal window is sent its request after it is shown.
    if (chooser) applyRequest(&kept);
}

// Runs the search of a request and leaves the list, criteria row, kept, sort order and status in
// step with it. A null request changes nothing, nor does mode 1 once the form is initialized;
// before that the request is only stored.
bool TKiegyenlitesKeresesForm::applyRequest(const KiegyenlitesKeresesFuncParams* r) {
    if (!r) return true;
    if (!initialized) {
        if (r != &kept) kept = *r;
        return true;
    }
    if (r->mode == 1) return true;
    int limit = 0;
    AnsiString search;
    switch (r->kulcs) {
        case kKeyCustomer: search = AnsiString(r->vevokod); break;
        case kKeyNumber: search = AnsiString(r->bizonylatszam); break;
        case kKeyDate: search = r->kiallitva ? AnsiString(std::to_string(r->kiallitva).c_str()) : AnsiString(); break;
        // The item-number search, also used for key 0: item 120 gives the text "120", while 0
        // gives "-50", the last fifty. Only this branch sets a limit.
        default:
            limit = kRowLimit;
            search = AnsiString(std::to_string(r->tetelszam == 0 ? -kRowLimit : r->tetelszam).c_str());
            break;
    }
    // A zero or negative item number means the end of the list: the cursor then goes to the last
    // row, and fifty rows found do not count as a cut-off result.
    const bool fromEnd = (r->kulcs != kKeyCustomer && r->kulcs != kKeyNumber && r->kulcs != kKeyDate) &&
                         (r->tetelszam <= 0);
    talalatok->DisableControls();
    talalatok->EmptyDataSet();
    vevok->EmptyDataSet();
    int pad = r->allomany;
    // A request without kind or pad takes the pad remembered in the settings if it is still in the
    // list, otherwise the first one listed. With no pads at all the request's own number stands.
    if ((!r->bizjelleg || !pad) && tombok->RecordCount() > 0) {
        SzamlatombTartomany stored;
        if (TMemIniFile* ini = module_ ? module_->Settings() : nullptr)
            stored.parse(ini->ReadString("options"_a, AnsiString(kIniKey), AnsiString()));
        pad = tombok->Locate("allomanykod", Variant(static_cast<int>(stored.second)), {})
                  ? static_cast<int>(stored.second)
                  : (tombok->First(), tombok->allomanykod->AsInteger());
    }
    TShellDMod* d = dmod();
    int status = 0;
    if (!search.IsEmpty() && d && d->GetPenzugy()) {
        CDSRecStore<kiegyenlites_rec, 0> rows(talalatok, limit);
        CDSRecStore<gyujtokod_rec, dbrec::param::GYUJTOKOD> customers(vevok);
        status = d->GetPenzugy()->ReadKiegyenlitesek(rows, customers, r->kulcs ? r->kulcs : kKeyItem,
                                            DBWPenzugy::kKiegyenlitesJelleg, pad, search.c_str(), true);
        // Locate puts the pad list on the searched pad, whose kerekvegosszeg flag decides the
        // format: with it set, 1234.56 is shown without decimals.
        if (tombok->Locate("allomanykod", Variant(pad), {}))
            talalatok->ertek->DisplayFormat = tombok->kerekvegosszeg->AsBoolean() ? "#,##0" : "#,##0.00";
        if (TMemIniFile* ini = module_ ? module_->Settings() : nullptr) {
            talalatok->First();
            const bool any = talalatok->RecordCount() > 0;
            ini->WriteString("options"_a, AnsiString(kIniKey),
                             SzamlatombTartomany(any ? talalatok->bizjellegkod->AsInteger() : 0,
                                                 any ? talalatok->bizadatbaziskod->AsInteger() : 0)
                                 .toText());
            // The pad is remembered in the user's file, for the next start too; a file that
            // cannot be written keeps the choice for this run only.
            try {
                sys::ForceDirectories(sys::ExtractFileDir(ini->FileName()));
                ini->UpdateFile();
            } catch (const std::exception&) {
            }
        }
    }
    // r may point to kept itself. The copy is then harmless, and so is changing a negative item
    // number to 0, since the code below only asks whether r->tetelszam is above 0.
    kept = *r;
    kept.bizjelleg = DBWPenzugy::kKiegyenlitesJelleg;
    kept.allomany = pad;
    if (kept.tetelszam < 0) kept.tetelszam = 0;
    {
        LocalCdsEdit e(feltetel);
        // All fields are cleared first, so the edits show the one criterion of this search and
        // refreshRec can build the same search again from this row.
        for (int i = 0; i < feltetel->FieldCount(); ++i) feltetel->Fields(i)->Clear();
        feltetel->bizjellegkod->SetAsInteger(DBWPenzugy::kKiegyenlitesJelleg);
        feltetel->bizadatbaziskod->SetAsInteger(pad);
        switch (r->kulcs) {
            case kKeyDate:
                if (r->kiallitva) feltetel->kiallitva->SetAsDateTime(LongToDate(r->kiallitva));
                break;
            case kKeyCustomer: feltetel->partnerkod->SetAsString(AnsiString(r->vevokod)); break;
            case kKeyNumber: feltetel->bizonylatszam->SetAsString(AnsiString(r->bizonylatszam)); break;
            default:
                if (r->tetelszam > 0) feltetel->tetelszam->SetAsInteger(r->tetelszam);
        }
    }
    // Gives each row the name found in vevok by its customer code; an unknown code gives an empty
    // name. The edit guard lives inside the loop body, so it ends before Next moves the cursor.
    for (talalatok->First(); !talalatok->Eof(); talalatok->Next()) {
        LocalCdsEdit e(talalatok);
        const bool found = vevok->Locate("gyujtokod", Variant(talalatok->vevokod->AsString()), {});
        talalatok->VevonevFld->SetAsString(found ? vevok->gyujtonev->AsString() : AnsiString());
    }
    talalatok->EnableControls();
    if (fromEnd) talalatok->Last();
    else talalatok->First();
    if (talalatok->RecordCount() > 0 && grid->CanFocus()) grid->SetFocus();
    sortKey = r->kulcs ? r->kulcs : kKeyItem;
    customizer_->changeSortOrder(sortKey);
    setMode(8);
    const int count = talalatok->RecordCount();
    // Status kind 3 is for a forward search that filled its limit: from item 120 it applies with
    // 50 rows found but not with 49. A customer search has limit 0 and gets 1.
    showSearchStatus(status, limit > 0 && count >= limit && !fromEnd ? 3 : 1, count);
    return true;
}

// Empties the other criteria before searching. refreshRec tests them in a fixed order, so an item
// number left over from an earlier search would win over the customer just typed.
void TKiegyenlitesKeresesForm::criteriaEnter(TQzDBEdit* e) {
    {
        LocalCdsEdit guard(feltetel);
        if (e != edTetelszam) feltetel->tetelszam->Clear();
        if (e != edSzamlaszam) feltetel->bizonylatszam->Clear();
        if (e != edKiallitva) feltetel->kiallitva->Clear();
        if (e != edPartner) feltetel->partnerkod->Clear();
    }
    PostIfEditing(feltetel, true);
    refreshRec(0);
}

// Rebuilds the request from the criteria row: an item number above 0 wins, then customer, date and
// document number. An empty row leaves item number 0, which applyRequest turns into the last
// fifty. The argument is not used.
bool TKiegyenlitesKeresesForm::refreshRec(int) {
    PostIfEditing(feltetel, true);
    KiegyenlitesKeresesFuncParams r;
    r.bizjelleg = DBWPenzugy::kKiegyenlitesJelleg;
    r.allomany = feltetel->bizadatbaziskod->AsInteger();
    r.tetelszam = feltetel->tetelszam->AsInteger();
    if (r.tetelszam < 1) {
        if (!feltetel->partnerkod->AsString().IsEmpty()) {
            r.kulcs = kKeyCustomer;
            CopyInto(r.vevokod, feltetel->partnerkod->AsString());
        } else if (!feltetel->kiallitva->IsNull()) {
            r.kulcs = kKeyDate;
            r.kiallitva = DateToLong(feltetel->kiallitva->AsDateTime());
        } else if (!feltetel->bizonylatszam->AsString().IsEmpty()) {
            r.kulcs = kKeyNumber;
            CopyInto(r.bizonylatszam, feltetel->bizonylatszam->AsString());
        }
    }
    if (!r.kulcs) r.kulcs = kKeyItem;
    r.mode = 2;
    return applyRequest(&r);
}

// Keeps the pad of the criteria row but ignores the typed criterion; if that pad is 0,
// applyRequest falls back to the remembered one.
void TKiegyenlitesKeresesForm::lastItems() {
    const int pad = feltetel->bizadatbaziskod->AsInteger();
    KiegyenlitesKeresesFuncParams r;
    r.kulcs = kKeyItem;
    r.bizjelleg = DBWPenzugy::kKiegyenlitesJelleg;
    r.allomany = pad;
    r.tetelszam = -kRowLimit;
    r.mode = 2;
    applyRequest(&r);
}

void TKiegyenlitesKeresesForm::exportXls() {
    if (isModal() || talalatok->RecordCount() == 0) return;
    GridXLS xls(talalatok, grid->Columns(), "kiegyenlites.xlsx");
    GridXLSExport exporter(&xls, "kiegyenlites.xlsx", module_, module_ ? module_->MessageBoxes() : nullptr, Caption());
    exporter.SaveGridAsXls(true);
}

// Copies the keys of the current row: the first three fields name the settlement, the three szamla
// fields its invoice. With an empty list r is reset, which also empties kept when select or
// viewInvoice pass it.
bool TKiegyenlitesKeresesForm::takeChoice(KiegyenlitesKeresesFuncParams* r) const {
    if (talalatok->RecordCount() == 0) {
        r->reset();
        return false;
    }
    r->bizjelleg = talalatok->bizjellegkod->AsInteger();
    r->allomany = talalatok->bizadatbaziskod->AsInteger();
    r->tetelszam = talalatok->tetelszam->AsInteger();
    r->szamlajelleg = talalatok->szamlajelleg->AsInteger();
    r->szamlaallomany = talalatok->szamlaallomany->AsInteger();
    r->szamlasorszam = talalatok->szamlasorszam->AsInteger();
    return true;
}

// Mode 4, a new settlement, takes the invoice kind and pad of the current row but sends invoice
// number 0; mode 8 sends all three. With an empty list those fields keep their initial values.
void TKiegyenlitesKeresesForm::openSettlement(int mode) {
    KiegyenlitesKeszitesFuncParams r;
    r.mode = mode;
    if (talalatok->RecordCount() > 0) {
        r.szamlajelleg = talalatok->szamlajelleg->AsInteger();
        r.szamlaallomany = talalatok->szamlaallomany->AsInteger();
        r.szamlasorszam = mode == 4 ? 0 : talalatok->szamlasorszam->AsInteger();
    }
    if (module_) module_->Front()->CallFunc(pzKiegyenlitesKeszites, &r);
}

// A chooser only closes here, even with an empty list; OpenKiegyenlitesKereses then reads the row
// through takeChoice and reports failure if there is none.
void TKiegyenlitesKeresesForm::select() {
    if (isModal()) {
        SetModalResult(mrOk);
        return;
    }
    if (takeChoice(&kept)) openSettlement(8);
}

bool TKiegyenlitesKeresesForm::newRec() {
    if (!isModal()) openSettlement(4);
    return true;
}

void TKiegyenlitesKeresesForm::viewInvoice() {
    if (isModal() || !takeChoice(&kept)) return;
    UIModulePublics* front = module_ ? module_->BoundFront(kSzamlaFront) : nullptr;
    if (!front) return;
    SzamlaKeszitesFuncParams r;
    r.mode = 8;
    r.allomanyjelleg = kept.szamlajelleg;
    r.allomanykod = kept.szamlaallomany;
    r.tetelszam = kept.szamlasorszam;
    front->CallFunc(1, &r);
}

// Runs the partner search as a chooser. An empty code on return means nothing was chosen and
// leaves the criterion as it was. A chosen code is only entered; the settlement search waits for
// Enter or a refresh.
void TKiegyenlitesKeresesForm::browsePartner() {
    UIModulePublics* front = module_ ? module_->BoundFront(kPartnerFront) : nullptr;
    if (!front) return;
    PartnerKeresesFuncParams r;
    r.select = 1;
    r.mode = 64;
    r.kulcs = 12006;
    CopyInto(r.kod, feltetel->partnerkod->AsString());
    front->CallFunc(0, &r);
    if (!r.kod[0]) return;
    LocalCdsEdit e(feltetel);
    feltetel->partnerkod->SetAsString(AnsiString(r.kod));
}

bool TKiegyenlitesKeresesForm::browseRec(int) {
    if (ActiveControl() == edPartner) browsePartner();
    else if (grid->CanFocus()) grid->SetFocus();
    return true;
}

// A refusal for the feature or the right returns true, as does the normal window; false comes only
// from a select run without a result. The request must be a KiegyenlitesKeresesFuncParams, since
// the pointer is cast to that type.
bool OpenKiegyenlitesKereses(PenzugyGuiModule* module, void* request) {
    TShellDMod* d = module->GetDMod();
    if (!module->CheckFeature(kSzamlaKiegyenlitese)) return true;
    if (!module->CheckFunctionRight(2, 2, d ? d->GetModCeg()[2] : 0)) return true;
    auto* r = static_cast<KiegyenlitesKeresesFuncParams*>(request);
    if (r && r->select) {
        auto* form = new TKiegyenlitesKeresesForm(module->Front()->Owner(), nullptr, module);
        bool ok = false;
        try {
            form->applyRequest(r);
            TWinControl* caller = nullptr;
            if (TForm* main = Application->MainForm()) caller = main->ActiveMDIChild() ? main->ActiveMDIChild() : main;
            if (form->showModalFor(mrOk, caller)) ok = form->takeChoice(r);
        } catch (...) {
            // An exception ends as a failed choice, so the form is still deleted and the caller
            // gets zeroed keys.
            ok = false;
        }
        delete form;
        if (!ok) r->bizjelleg = r->allomany = r->tetelszam = 0;
        return ok;
    }
    // Read before ShowSingleForm, since showing the window would make the answer true.
    const bool wasVisible = KiegyenlitesKeresesForm && KiegyenlitesKeresesForm->Visible();
    bool created = false;
    TKiegyenlitesKeresesForm* form = ShowSingleForm(
        KiegyenlitesKeresesForm,
        [&] { return new TKiegyenlitesKeresesForm(module->Front()->Owner(), &KiegyenlitesKeresesForm, module); },
        created);
    if (!form) return true;
    // applyRequest only stores a request until the form is initialized, and initForm runs a stored
    // one only for a chooser, so waiting messages are handled first.
    Application->ProcessMessages();
    if (r) form->applyRequest(r);
    else if (created || !wasVisible) {
        // Without a request a window already on screen keeps its rows; a new or hidden one starts
        // with the last fifty items.
        KiegyenlitesKeresesFuncParams fresh;
        fresh.mode = 64;
        fresh.kulcs = 30;
        fresh.bizjelleg = DBWPenzugy::kKiegyenlitesJelleg;
        fresh.tetelszam = -kRowLimit;
        form->applyRequest(&fresh);
    }
    return true;
}
