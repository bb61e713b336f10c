/*
 * Shows a searchable product list with a detail panel for the current product, and saves the
 * product with its barcode, note, characteristics, stock values and prices in one transaction. A
 * request reaches applyRequest, which prepares an empty product or calls search; search fills the
 * list, and loadProduct reads the details of the current row. The data sources' change handlers
 * load a product or mark the form edited, and loading_ silences them while code fills the data
 * sets. shownCode_ holds the stored code of the product in view, by which reads and saves find its
 * records.
 */
#include "tervix/modules/torzs/termekform.h"

#include <sys/stat.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/sys/codepage.h"
#include "platform/sys/datetime.h"
#include "platform/sys/files.h"
#include "platform/sys/literal.h"
#include "platform/sys/rounding.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/shell.h"
#include "tervix/db/datasets/blobsegmentcds.h"
#include "tervix/db/datasets/cdsrecstore.h"
#include "tervix/db/datasets/vcldbutil.h"
#include "tervix/db/datasets/work/workhelpers.h"
#include "tervix/db/engine/dbwriters.h"
#include "tervix/db/engine/dkysession.h"
#include "tervix/db/engine/keymanip.h"
#include "tervix/db/engine/opguard.h"
#include "tervix/db/engine/recselector.h"
#include "tervix/db/records/anyag.h"
#include "tervix/db/records/biltosys.h"
#include "tervix/db/records/param.h"
#include "tervix/forms/gridexport.h"
#include "tervix/forms/modulebinding.h"
#include "tervix/forms/placecontrol.h"
#include "tervix/modules/torzs/torzsmodule.h"
#include "tervix/services/DBWAnyag.h"
#include "tervix/services/DBWBiltosys.h"
#include "tervix/services/DBWParam.h"
#include "tervix/services/QzTorzsadatok.h"
#include "tervix/framework/services/msgsink.h"
#include "vclkit/Datasetguards.h"
#include "vclkit/Dropdownbutton.h"
#include "vclkit/Gridhelper.h"
#include "vclkit/Qzdbedit.h"
#include "vclkit/Vclhelper.h"

TTermekForm* TermekForm = nullptr;

namespace {

// Feature switches the form reads.
constexpr int kDbEditor = 7;
constexpr int kAruEgyebAdatok = 13;
constexpr int kAruTermekdij = 14;
constexpr int kAruSzereles = 15;
constexpr int kAruHelyettesites = 16;
constexpr int kAruJellemzok = 17;
constexpr int kDedikaltJellemzok = 21;
constexpr int kRaktariKonyveles = 27;
constexpr int kTobbRaktar = 28;
constexpr int kIntrastat = 30;
constexpr int kJovedekiAruk = 33;
constexpr int kXLSRiport = 49;

// Search key numbers: the same values select the field a search compares, go to ReadRaktariaruk,
// and tie a grid column to its filter edit for sorting.
constexpr int kKeyCode = 2006, kKeyName = 2008, kKeyBarcode = 29001;
// fillLookups appends this value to the filter's type list as the choice of every type; the type
// list of the edit panel does not get it, so it is not offered for a product there.
constexpr int kAllTypes = 100;
constexpr int kServiceKind = 2;
constexpr int32_t kWarehouseLimit = 40960;
// TColor keeps blue in the high byte, so this is red 250, green 246, blue 233, a pale tint for
// alternate rows.
constexpr TColor kAltRow = TColor(233 << 16 | 246 << 8 | 250);

using ArutorzsStore = CDSRecStore<arutorzs_rec, dbrec::anyag::ARUTORZS>;
using RaktartorzsStore = CDSRecStore<raktartorzs_rec, dbrec::anyag::RAKTARTORZS>;
using EladasiarStore = CDSRecStore<eladasiar_rec, dbrec::anyag::ELADASIAR>;
using JellemzoStore = CDSRecStore<arujellemzo_rec, dbrec::anyag::ARUJELLEMZO>;
using MasodcikkStore = CDSRecStore<masodcikk_rec, dbrec::anyag::MASODCIKK>;
using NoteStore = BlobRecStore<arutorzsmegj_rec, dbrec::anyag::ARUTORZSMEGJ>;

// Key of the lookup by code: 17 bytes, so at most 16 characters and a closing zero. writeProduct
// zero-fills it before copying, which keeps the terminator and leaves no undefined bytes behind a
// short code.
struct Cikkszam {
    char text[17];
};
using ArutorzsByCode =
    TypedSingleRecSelector<Cikkszam, dbrec::anyag::ARUTORZS, dbrec::anyag::K_ARUTORZS_CIKKSZAM, ByteStructManipS<17>>;

// A lookup with nothing chosen has a null key, which becomes 0 here. Where 0 is a real choice, as
// with the product type, the caller has to test for null itself, as refreshRec does.
int KeyOf(const Variant& v) { return v.IsNull() || v.IsEmpty() ? 0 : static_cast<int>(v); }

TLabel* Label(TComponent* owner, TWinControl* parent, const AnsiString& caption, int left, int top, int width) {
    auto* l = PlaceControl<TLabel>(owner, parent, "", left, top + 3, width, 17);
    l->SetCaption(caption);
    return l;
}

TLabel* Link(TComponent* owner, TWinControl* parent, const char* name, const AnsiString& caption, int left, int top,
             int width, std::function<void()> click) {
    auto* l = PlaceControl<TLabel>(owner, parent, name, left, top + 3, width, 17);
    l->SetCaption(caption);
    l->Font().SetColor(clBlue);
    l->Font().SetStyle(fsUnderline);
    l->OnClick = [click](TObject*) { click(); };
    return l;
}

TGroupBox* Group(TComponent* owner, TWinControl* parent, const char* name, const AnsiString& caption, int left,
                 int top, int width, int height) {
    auto* g = PlaceControl<TGroupBox>(owner, parent, name, left, top, width, height);
    g->SetCaption(caption);
    return g;
}

TQzDBEdit* Edit(TComponent* owner, TWinControl* parent, const char* name, int left, int top, int width,
                TDataSource* source, TField* field) {
    auto* e = PlaceControl<TQzDBEdit>(owner, parent, name, left, top, width, 22);
    if (source && field) BindToField(e, source, field);
    return e;
}

TDBLookupComboBox* Lookup(TComponent* owner, TWinControl* parent, const char* name, int left, int top, int width) {
    return PlaceControl<TDBLookupComboBox>(owner, parent, name, left, top, width, 22);
}

TButton* Button(TComponent* owner, TWinControl* parent, const char* name, const AnsiString& caption, const char* hint,
                int left, int top, int width, std::function<void()> click) {
    auto* b = PlaceControl<TButton>(owner, parent, name, left, top, width, 24);
    b->SetCaption(caption);
    if (hint) b->SetHint(hint);
    b->OnClick = [click](TObject*) { click(); };
    return b;
}

// Leaves the set in insert or edit state on its single working row; the caller has to post. Used
// for the edit lines and attachment rows, where an empty set must gain a row first.
void EditRow(TDataSet* ds) {
    if (ds->RecordCount() == 0) ds->Append();
    else ds->Edit();
}

// The value into the field of every row, walked in record order, so that a key field changed
// on the way does not move a row past the walk.
template <class V>
void SetAll(TClientDataSet* ds, const char* field, const V& value) {
    AnsiString index;
    int kind = 0;
    SaveIndex(ds, index, kind);
    for (ds->First(); !ds->Eof(); ds->Next()) {
        ds->Edit();
        // The setter is chosen from the deduced type: a plain int goes in as an integer, anything
        // else has to be something SetAsString accepts.
        if constexpr (std::is_same_v<V, int>) ds->FieldByName(field)->SetAsInteger(value);
        else ds->FieldByName(field)->SetAsString(value);
        ds->Post();
    }
    RestoreIndex(ds, index, kind);
}

// A field counts as missing when it is null, a string of blanks, or a number equal to 0. Two
// spaces in nev therefore fail the mandatory check just as an empty name does.
bool Missing(TField* f) {
    if (f->IsNull()) return true;
    if (dynamic_cast<TStringField*>(f)) return f->AsString().Trim().IsEmpty();
    return f->AsFloat() == 0;
}

// The company's display format of n decimals (0..4; 2 for any other), thousands apart
// ("0.00,;-0.00,;#").
AnsiString DecimalFormat(const TorzsGuiModule* module, int decimals) {
    static const DisplayFormats defaults;
    const DisplayFormats& f = module ? module->Formats() : defaults;
    return AnsiString(sys::FromUtf16(f.DecimalFormat(decimals < 0 || decimals > 4 ? 2 : decimals)));
}

// The display format of a price form's precision: a rounding to tens, hundreds or thousands
// (-1..-3) shows whole units.
AnsiString PriceFormat(const TorzsGuiModule* module, int precision) {
    // Precision -2 gives 0 decimals and 3 gives 3; -5 or 7 pass through and DecimalFormat turns
    // them into 2.
    return DecimalFormat(module, precision >= -3 && precision <= -1 ? 0 : precision);
}

void SetFormat(TField* f, const AnsiString& format) {
    if (auto* n = dynamic_cast<TFloatField*>(f)) n->DisplayFormat = format;
}

// Lower-cased copy of a CP1250 text.
AnsiString Lower(const AnsiString& s) { return s.LowerCase(); }

}  // namespace

// ---- row editors ------------------------------------------------------------------------------

bool ArSheetEditor::validate(TDBWEladasiarCDS* row) {
    // A price row needs a price form and an amount other than zero. Amounts smaller than 1e-9 in
    // size count as zero, as a double left over from arithmetic may not be exactly 0.
    if (row->arforma->AsInteger() == 0 || std::fabs(row->ar->AsFloat()) < 1e-9) return false;
    FillEladasiarArforma(row, forms_, 3);
    return true;
}

// Code 0 or a blank value is turned down, so a characteristic is not taken over without content;
// an accepted row gets its name from the type list for the grid.
bool JellemzoSheetEditor::validate(TDBWArujellemzoCDS* row) {
    if (row->jellemzokod->AsInteger() == 0 || row->jellemzoertek->AsString().Trim().IsEmpty()) return false;
    FillJellemzoNev(row, types_, 3);
    return true;
}

// ---- form -------------------------------------------------------------------------------------

TTermekForm::TTermekForm(TComponent* owner, TTermekForm** global, TorzsGuiModule* module)
    : TDialogForm(owner, global), module_(module) {
    if (global) *global = this;
    SetCaption("Termékek"_a);
    SetClientWidth(1040);
    SetClientHeight(720);
    designPanel(1040, 720, akLeft | akTop | akRight | akBottom);

    // The two name fields are added by hand. This has to happen before CreateDataSet fixes the
    // field list; UpdateRaktariaruAfaFields later fills them from the warehouse and group lists.
    list = new TDBWRaktariaruCDS(this);
    NewStringField("cikkcsoportnev", 31, list);
    NewStringField("raktarnev", 31, list);
    filterRow = new TDBWRaktariaruCDS(this);
    raktarak = new TDBWRaktarCDS(this);
    cikkcsoportok = new TDBWCikkcsoportCDS(this);
    filterTipusok = new TNevCDS(this);
    tipusok = new TNevCDS(this);
    arformak = new TDBWArformaCDS(this);
    afakulcsok = new TAfakulcsCDS(this);
    egysegek = new TDBWAnyagmegysegCDS(this);
    product = new TDBWArutorzsCDS(this);
    raktartorzs = new TDBWRaktartorzsCDS(this);
    arak = new TDBWEladasiarCDS(this);
    arEdit = new TDBWEladasiarCDS(this);
    jellemzoTipusok = new TDBWAnyagjellemzoCDS(this);
    jellemzok = new TDBWArujellemzoCDS(this);
    jovedekiJellemzok = new TDBWArujellemzoCDS(this);
    dedikaltJellemzok = new TDBWArujellemzoCDS(this);
    jellemzoEdit = new TDBWArujellemzoCDS(this);
    masodcikk = new TDBWMasodcikkCDS(this);
    for (TClientDataSet* ds : std::initializer_list<TClientDataSet*>{
             list, filterRow, raktarak, cikkcsoportok, filterTipusok, tipusok, arformak, afakulcsok, egysegek, product,
             raktartorzs, arak, arEdit, jellemzoTipusok, jellemzok, jovedekiJellemzok, dedikaltJellemzok, jellemzoEdit,
             masodcikk})
        ds->CreateDataSet();
    // Each attachment has its own one-row set and source, so three edits can be bound to the same
    // field, jellemzoertek, and still hold different values.
    for (TermekCsatolas& c : csatolasok) {
        c.row = new TDBWArujellemzoCDS(this);
        c.row->CreateDataSet();
        c.source = NewDataSource(this, c.row);
        // a file name typed into the edit is a characteristic change too, so the save keeps it
        c.source->OnDataChange = [this](TObject* s, TField* f) {
            if (!f || loading_) return;
            jellemzoChanged_ = true;
            markEditing(s, true);
        };
    }
    leiras = std::make_unique<TBlobSegmentCDS>();
    if (!leiras->DataSet()->Active()) leiras->DataSet()->CreateDataSet();
    afaKeys_ = std::make_unique<AfaKeyList>();
    afaKeys_->list = afakulcsok;
    // Routes VAT field updates through the key list of this form, so code that is given only the
    // AfaKeyList can fill rate, key and print text. The lambda uses the form's afakulcsok and must
    // not outlive the form.
    afaKeys_->sync = [this](TField* rate, TField* key, TField* print, int mode) {
        afakulcsok->syncAfaFields(rate, key, print, nullptr, nullptr, nullptr, mode);
    };

    listSource = NewDataSource(this, list);
    // A null field means that the current record changed, not a value in it; that is the moment to
    // load the details of the row. loadProduct itself returns at once while loading_ is set.
    listSource->OnDataChange = [this](TObject*, TField* f) {
        if (!f) loadProduct();
    };
    filterSource = NewDataSource(this, filterRow);
    // The reverse test of the list's handler: only a change of one field, made while no code is
    // filling the sets, marks the form as edited. Without the loading_ test just opening a product
    // would look like a change.
    auto editing = [this](TObject* s, TField* f) {
        if (f && !loading_) markEditing(s, true);
    };
    productSource = NewDataSource(this, product);
    productSource->OnDataChange = editing;
    raktartorzsSource = NewDataSource(this, raktartorzs);
    raktartorzsSource->OnDataChange = editing;
    arakSource = NewDataSource(this, arak);
    arEditSource = NewDataSource(this, arEdit);
    jellemzokSource = NewDataSource(this, jellemzok);
    // Moving in the characteristics grid copies the row into the edit line below it. The edit
    // line's own handler is switched off meanwhile, so the copying raises no change events there.
    jellemzokSource->OnDataChange = [this](TObject*, TField* f) {
        if (f || loading_) return;
        DisableDataChange quiet(jellemzoEditSource);
        EditRow(jellemzoEdit);
        if (jellemzok->RecordCount() > 0) CopyFieldValues(jellemzoEdit, jellemzok, true);
        else {
            // Only the type and the value are cleared; cikkszam stays, as characteristicButton
            // takes the product code for the next row from it.
            jellemzoEdit->jellemzokod->Clear();
            jellemzoEdit->jellemzoertek->Clear();
        }
        jellemzoEdit->Post();
    };
    jellemzoEditSource = NewDataSource(this, jellemzoEdit);
    masodcikkSource = NewDataSource(this, masodcikk);
    masodcikkSource->OnDataChange = editing;
    leirasSource = NewDataSource(this, leiras->DataSet());
    leirasSource->OnDataChange = [this](TObject* s, TField* f) {
        if (f && !loading_) {
            leirasChanged_ = true;
            markEditing(s, true);
        }
    };

    // The filter controls are bound to this single row. It has to exist from here on, since the
    // rest of the form calls Edit on filterRow without checking for a row.
    filterRow->Append();
    filterRow->termek->SetAsInteger(kAllTypes);
    filterRow->cikkcsoport->SetAsInteger(0);
    filterRow->Post();

    arEditor_ = std::make_unique<ArSheetEditor>(arEdit, arak, arakSource, arformak);
    jellemzoEditor_ = std::make_unique<JellemzoSheetEditor>(jellemzoEdit, jellemzok, jellemzokSource, jellemzoTipusok);

    // The order matters: buildSearch creates panDetail, buildDetails fills it, and layoutTabs
    // shows or hides the tabs that buildDetails made.
    buildSearch();
    buildDetails();
    layoutTabs();

    // display formats at creation
    SetFormat(list->afakulcs, "0.0%");
    SetFormat(raktartorzs->nyilvar, DecimalFormat(module_, 2));
    for (TField* f : {static_cast<TField*>(arak->ar), static_cast<TField*>(arEdit->ar)})
        SetFormat(f, DecimalFormat(module_, 4));

    initActionSetup(actionSetup, 1);
    actionSetup.gridSource = listSource;
    actionSetup.editSource = productSource;
    request_.mode = 8;
}

TTermekForm::~TTermekForm() {
    // These handlers call into the form's members. They are taken off before DoDestroy, so an
    // event raised while the data sets go down does not run loadProduct or the edit-line copy on a
    // form being dismantled.
    listSource->OnDataChange = nullptr;
    jellemzokSource->OnDataChange = nullptr;
    leirasSource->OnDataChange = nullptr;
    DoDestroy();
    customizer_.reset();
    arCustomizer_.reset();
    jellemzoCustomizer_.reset();
}

TShellDMod* TTermekForm::dmod() const { return module_ ? module_->GetDMod() : nullptr; }

int TTermekForm::rightsCompany() const {
    TShellDMod* d = dmod();
    return d ? d->GetModCeg()[1] : 0;
}

bool TTermekForm::switchOn(int index) const { return module_ && module_->Switches().IsOn(index); }

AnsiString TTermekForm::text(const char* key) const { return module_ ? module_->GetText(key) : AnsiString(key); }

void TTermekForm::buildSearch() {
    auto* top = PlaceControl<TPanel>(this, panMain, "panSearch", 0, 0, 1040, 76);
    top->SetAlign(alTop);
    top->SetBevelOuter(bvNone);
    grpSzures = Group(this, top, "grpSzures", " &Szűrés és keresés "_a, 4, 2, 560, 70);
    Label(this, grpSzures, "Kód"_a, 8, 16, 120);
    edKodFilter = Edit(this, grpSzures, "edKodFilter", 8, 38, 130, filterSource, filterRow->cikkszam);
    Label(this, grpSzures, "Név"_a, 142, 16, 120);
    edNevFilter = Edit(this, grpSzures, "edNevFilter", 142, 38, 250, filterSource, filterRow->nev);
    Label(this, grpSzures, "Vonalkód"_a, 396, 16, 120);
    edVonalkodFilter = Edit(this, grpSzures, "edVonalkodFilter", 396, 38, 156, filterSource, filterRow->vonalkod);
    for (TQzDBEdit* e : {edKodFilter, edNevFilter, edVonalkodFilter})
        e->OnKeyPress = [this, e](TObject*, char& key) {
            // Enter starts the search with this edit as the only text criterion. Clearing the key
            // keeps the edit from handling it as well.
            if (key != '\r') return;
            key = 0;
            filterEnter(e);
        };

    grpSzukites = Group(this, top, "grpSzukites", " Keresés szűkítése "_a, 570, 2, 370, 70);
    labRaktarFilter = Label(this, grpSzukites, "Raktár"_a, 8, 16, 120);
    cbRaktarFilter = Lookup(this, grpSzukites, "cbRaktarFilter", 8, 38, 130);
    setupDBLookupComboBox(cbRaktarFilter, "raktarkod", filterSource, raktarak, NewDataSource(this, raktarak), "raktarkod",
                          "nev;raktarkod", nullptr);
    Label(this, grpSzukites, "Termékcs."_a, 142, 16, 110);
    cbCikkcsoportFilter = Lookup(this, grpSzukites, "cbCikkcsoportFilter", 142, 38, 120);
    setupDBLookupComboBox(cbCikkcsoportFilter, "cikkcsoport", filterSource, cikkcsoportok,
                          NewDataSource(this, cikkcsoportok), "cikkcsoportkod", "nev", nullptr);
    labTipusFilter = Label(this, grpSzukites, "Típus"_a, 266, 16, 90);
    cbTermektipusFilter = Lookup(this, grpSzukites, "cbTermektipusFilter", 266, 38, 96);
    setupDBLookupComboBox(cbTermektipusFilter, "termek", filterSource, filterTipusok, NewDataSource(this, filterTipusok),
                          "kod", "nev", nullptr);
    chkJovedekiFilter = PlaceControl<TCheckBox>(this, top, "chkJovedekiFilter", 946, 4, 90, 20);
    chkJovedekiFilter->SetCaption("Jövedéki  termékek"_a);
    chkJovedekiFilter->SetVisible(false);
    // Without warehouse bookkeeping the warehouse filter is hidden but still exists, and filterRow
    // keeps its code, so the searches go on using the first warehouse.
    if (!switchOn(kRaktariKonyveles)) {
        // the type filter takes the warehouse filter's place
        labRaktarFilter->SetVisible(false);
        cbRaktarFilter->SetVisible(false);
        labTipusFilter->SetLeft(8);
        cbTermektipusFilter->SetLeft(8);
    }

    popupList = new TPopupMenu(this);
    auto item = [this](const AnsiString& caption, std::function<void()> click) {
        auto* m = new TMenuItem(this);
        m->Caption = caption;
        if (click) m->OnClick = [click](TObject*) { click(); };
        popupList->Items()->Add(m);
        return m;
    };
    item("&Minden áru"_a, [this] { listAll(false); });
    item("-", nullptr);
    item("Letiltott áruk"_a, [this] { listAll(true); });
    if (switchOn(kXLSRiport)) {
        item("-", nullptr);
        item("Vágólapra másol"_a, [this] { copyToClipboard(); });
        item("XLS export", [this] { exportXls(); });
    }
    // the main button lists everything, its arrow drops the list functions
    auto* drop = PlaceControl<TDropdownButton>(this, top, "btnFunc", 946, 26, 86, 24);
    drop->PopupMenu = popupList;
    btnFunc = drop->btnDropdownButton;
    btnFunc->SetCaption("&Mind");
    btnFunc->OnClick = [this](TObject*) { listAll(false); };
    btnReszletek = Button(this, top, "btnReszletek", "&Részletek"_a, nullptr, 946, 50, 86,
                          [this] { panDetail->SetVisible(!panDetail->Visible()); });

    panDetail = PlaceControl<TPanel>(this, panMain, "panDetail", 0, 380, 1040, 340);
    panDetail->SetAlign(alBottom);
    panDetail->SetBevelOuter(bvNone);

    grid = PlaceControl<TDBGrid>(this, panMain, "grid", 0, 76, 1040, 300);
    grid->SetAlign(alClient);
    grid->SetDataSource(listSource);
    grid->PopupMenu = popupList;
    customizer_ = std::make_unique<GridCustomizer>(grid, kAltRow, clBlue);
    customizer_->sortKeyVar = &sortKey;
    GridCustomizer& c = *customizer_;
    // code and name keep the widths of their filter edits; the foreign name takes what is left
    c.addColumn("cikkszam", 134, true, kKeyCode, "cikkszam", edKodFilter);
    c.addColumn("nev", 254, true, kKeyName, "nev", edNevFilter);
    if (switchOn(kRaktariKonyveles)) c.addColumn("szabadkeszlet", 70, true);
    c.addColumn("mennyegyseg", 40, true);
    // Columns ar1 to ar5 are added with field names only; fillLookups later gives them the
    // captions and decimals of the first price forms and removes the ones no form uses.
    for (int i = 1; i <= 5; ++i) c.addColumn(AnsiString("ar") + AnsiString(std::to_string(i).c_str()), 70, true);
    c.addColumn("vonalkod", 156, true, kKeyBarcode, "vonalkod", edVonalkodFilter);
    c.addColumn("cikkcsoportnev", 100, true)->Title()->SetCaption("Termékcsoport"_a);
    c.addColumn("afaprint", 35, true);
    c.addColumn("itj", 90, true)->Title()->SetCaption("TESZOR/SZJ"_a);
    if (switchOn(kAruJellemzok)) {
        c.addColumn("specialisaru", 50, true);  // as wide as its title "Speciális"
        // Count() - 1 means the column added just above, so no other column may be added between
        // the two calls.
        c.addColAttr(grid->Columns()->Count() - 1, GridCustomizer::boolCheck);
    }
    c.addColumn("idegennev", 120, false);
    SetupGridLook(customizer_.get(), kKeyCode, kAltRow, clBlue);
    grid->OnTitleClick = [this](TColumn* column) { customizer_->TitleClick(column); };
    // In a selecting run a double click accepts the row by closing the form with mrOk, which
    // RunSelect waits for; otherwise the customizer handles it, provided there is a row.
    grid->OnDblClick = [this](TObject* s) {
        if (selectMode()) {
            SetModalResult(mrOk);
            return;
        }
        if (list->RecordCount() > 0) customizer_->DblClickDataChange(s);
    };
}

void TTermekForm::buildDetails() {
    grpAlapadatok = Group(this, panDetail, "grpAlapadatok", " &Alapadatok "_a, 4, 2, 340, 334);
    TWinControl* g = grpAlapadatok;
    const int lx = 10, cx = 122;
    int y = 20;
    // Places a caption and moves y on by one row before returning, which is why the control of the
    // row uses y - 27. First row: the label is given 20, y becomes 47, and the edit is put at 20
    // again.
    auto row = [&](const AnsiString& caption) {
        TLabel* l = Label(this, g, caption, lx, y, cx - lx - 4);
        y += 27;
        return l;
    };
    row("Kód"_a);
    edKod = Edit(this, g, "edKod", cx, y - 27, 140, productSource, product->cikkszam);
    row("Név"_a);
    edNev = Edit(this, g, "edNev", cx, y - 27, 208, productSource, product->nev);
    row("Idegen nyelvű név"_a);
    edIdegennev = Edit(this, g, "edIdegennev", cx, y - 27, 208, productSource, product->idegennev);
    labSzj = row("TESZOR/SZJ");
    edSzj = Edit(this, g, "edSzj", cx, y - 27, 140, productSource, product->itj);
    row("Egység"_a);
    cbEgyseg = PlaceControl<TDBComboBox>(this, g, "cbEgyseg", cx, y - 27, 90, 22);
    cbEgyseg->SetDataSource(productSource);
    cbEgyseg->SetDataField("mennyegyseg");
    cbEgyseg->SetMaxLength(6);
    row("Áfakulcs"_a);
    cbAfakulcs = Lookup(this, g, "cbAfakulcs", cx, y - 27, 90);
    setupDBLookupComboBox(cbAfakulcs, "afakod", productSource, afakulcsok, NewDataSource(this, afakulcsok), "kod",
                          "afaprint", nullptr);
    labTermekcsop = row("Termékcsoport"_a);
    cbCikkcsoport = Lookup(this, g, "cbCikkcsoport", cx, y - 27, 208);
    setupDBLookupComboBox(cbCikkcsoport, "cikkcsoport", productSource, cikkcsoportok, NewDataSource(this, cikkcsoportok),
                          "cikkcsoportkod", "nev", nullptr);
    cbCikkcsoport->OnCloseUp = [this](TObject*) { groupChanged(); };
    row("Típus"_a);
    cbTermektipus = Lookup(this, g, "cbTermektipus", cx, y - 27, 160);
    setupDBLookupComboBox(cbTermektipus, "termek", productSource, tipusok, NewDataSource(this, tipusok), "kod", "nev",
                          nullptr);
    row("Vonalkód"_a);
    // The barcode is a record of its own: the edit writes to masodcikk, not to product, and
    // WriteAruAdat saves it.
    edVonalkod = Edit(this, g, "edVonalkod", cx, y - 27, 160, masodcikkSource, masodcikk->vonalkod);
    chkSpec = PlaceControl<TDBCheckBox>(this, g, "chkSpec", cx, y + 2, 110, 20);
    chkSpec->SetCaption("Speciális"_a);
    BindToField(chkSpec, productSource, product->specialisaru);
    chkTiltott = PlaceControl<TDBCheckBox>(this, g, "chkTiltott", cx + 120, y + 2, 100, 20);
    chkTiltott->SetCaption("Tiltott");
    // The blocked mark belongs to the stock record, so it is read and saved for the warehouse
    // chosen on the price tab, unlike chkSpec, which is a field of the product.
    BindToField(chkTiltott, raktartorzsSource, raktartorzs->tiltottaru);
    if (!switchOn(kAruJellemzok)) {
        chkSpec->SetVisible(false);
        chkTiltott->SetVisible(false);
    }
    // the product group chosen in the edit fills an empty SZJ
    productSource->OnDataChange = [this](TObject* s, TField* f) {
        if (!f || loading_) return;
        markEditing(s, true);
        if (f == product->cikkcsoport) groupChanged();
    };

    pageReszlet = PlaceControl<TPageControl>(this, panDetail, "pageReszlet", 350, 2, 686, 334);
    // The order of the calls below is the order of the tabs; layoutTabs relies on sheetJellemzok
    // being page 0 of pageEgyeb.
    auto sheet = [this](TPageControl* pc, const char* name, const AnsiString& caption) {
        auto* s = new TTabSheet(this);
        s->Name = name;
        s->SetPageControl(pc);
        s->SetCaption(caption);
        return s;
    };
    sheetArak = sheet(pageReszlet, "sheetArak", "Árak és értékek"_a);
    sheetLeiras = sheet(pageReszlet, "sheetLeiras", "Termékleírás"_a);
    sheetReszletes = sheet(pageReszlet, "sheetReszletes", "Részletes jellemzők"_a);
    buildPrices(sheetArak);

    edLeiras = PlaceControl<TDBMemo>(this, sheetLeiras, "edLeiras", 4, 4, 640, 296);
    edLeiras->SetAlign(alClient);
    edLeiras->SetDataSource(leirasSource);
    edLeiras->SetDataField("BlobFld");

    pageEgyeb = PlaceControl<TPageControl>(this, sheetReszletes, "pageEgyeb", 0, 0, 646, 304);
    pageEgyeb->SetAlign(alClient);
    sheetJellemzok = sheet(pageEgyeb, "sheetJellemzok", "Egyedi jellemzők"_a);
    sheetArukonyveles = sheet(pageEgyeb, "sheetArukonyveles", "Speciális tulajdonságok"_a);
    sheetTermekdij = sheet(pageEgyeb, "sheetTermekdij", "Termékdíj"_a);
    sheetSzereles = sheet(pageEgyeb, "sheetSzereles", "Összeszerelés/Recept"_a);
    sheetIntrastat = sheet(pageEgyeb, "sheetIntrastat", "Intrastat");
    sheetHelyettesites = sheet(pageEgyeb, "sheetHelyettesites", "Áru helyettesítése"_a);
    sheetJovedeki = sheet(pageEgyeb, "sheetJovedeki", "Jövedéki adatok"_a);
    buildCharacteristics(sheetJellemzok);

    // special properties
    TWinControl* sp = sheetArukonyveles;
    TGroupBox* k = Group(this, sp, "grpKonyveles", " Könyvelési jellemzők "_a, 6, 6, 300, 120);
    Label(this, k, "Termékadó"_a, 10, 22, 120);
    Edit(this, k, "edTermekado", 140, 22, 100, productSource, product->termekado);
    Label(this, k, "Közvetlen költség"_a, 10, 50, 120);
    Edit(this, k, "edKozvkoltseg", 140, 50, 100, productSource, product->kozvkoltseg);
    Label(this, k, "Költségszorzó"_a, 10, 78, 120);
    Edit(this, k, "edKoltsegszorzo", 140, 78, 100, productSource, product->koltsegszorzo);
    TGroupBox* f = Group(this, sp, "grpFelepites", " Áru felépítése "_a, 6, 132, 300, 100);
    auto* chkKet = PlaceControl<TDBCheckBox>(this, f, "chkKetegyseges", 10, 22, 260, 20);
    chkKet->SetCaption("Kétegységes"_a);
    BindToField(chkKet, productSource, product->ketegyseg);
    auto* chkEgy = PlaceControl<TDBCheckBox>(this, f, "chkEgyedi", 10, 46, 260, 20);
    chkEgy->SetCaption("Egyedileg azonosított"_a);
    BindToField(chkEgy, productSource, product->egyediazonositos);
    PlaceControl<TCheckBox>(this, f, "chkOsszetett", 10, 70, 260, 20)->SetCaption("Termék (részegységek)"_a);
    TGroupBox* m = Group(this, sp, "grpMasodik", " Második nyilvántartási egység "_a, 312, 6, 320, 160);
    Label(this, m, "Egység"_a, 10, 22, 100);
    Edit(this, m, "edEgyseg1", 120, 22, 80, productSource, product->mennyegyseg)->SetReadOnly(true);
    Label(this, m, "Második egység"_a, 10, 50, 100);
    // No member points to this box: fillLookups finds it by the name cbEgyseg2 to copy the unit
    // list, so a changed name would leave its list empty.
    auto* cbEgyseg2 = PlaceControl<TDBComboBox>(this, m, "cbEgyseg2", 120, 50, 80, 22);
    cbEgyseg2->SetDataSource(productSource);
    cbEgyseg2->SetDataField("mennyegyseg2");
    Label(this, m, "---------- Kiszámítása ----------"_a, 10, 78, 300);
    Label(this, m, "Számláló"_a, 10, 104, 100);
    Edit(this, m, "edSzamlalo", 120, 104, 60, productSource, product->szamlalo);
    Label(this, m, "/", 186, 104, 10);
    Label(this, m, "Nevező"_a, 10, 130, 100);
    Edit(this, m, "edNevezo", 120, 130, 60, productSource, product->nevezo);
    Label(this, m, "*", 186, 130, 10);
    for (TTabSheet* s : {sheetTermekdij, sheetSzereles, sheetIntrastat, sheetHelyettesites, sheetJovedeki})
        Label(this, s, s->Caption(), 10, 10, 300);
}

void TTermekForm::buildPrices(TWinControl* sheet) {
    panRaktar = PlaceControl<TPanel>(this, sheet, "panRaktar", 0, 0, 646, 30);
    panRaktar->SetAlign(alTop);
    panRaktar->SetBevelOuter(bvNone);
    labRaktar = Label(this, panRaktar, "Raktár szerint"_a, 8, 4, 100);
    cbRaktar = Lookup(this, panRaktar, "cbRaktar", 110, 4, 220);
    // This combo box is bound to no field: its KeyValue is where the detail warehouse is kept.
    // fillLookups and search set it, detailWarehouse reads it, and OnCloseUp reloads the values.
    setupDBLookupComboBox(cbRaktar, "", nullptr, raktarak, NewDataSource(this, raktarak), "raktarkod", "nev;raktarkod",
                          nullptr);
    cbRaktar->OnCloseUp = [this](TObject*) { warehouseChanged(); };

    panErtekek = PlaceControl<TPanel>(this, sheet, "panErtekek", 0, 30, 382, 274);
    panErtekek->SetAlign(alLeft);
    panErtekek->SetBevelOuter(bvNone);
    grpForgalmi = Group(this, panErtekek, "grpForgalmi", " Forgalmi értékek "_a, 4, 0, 374, 196);
    // Drives the block of value edits. The order counts: the first entry becomes edNyilvar and
    // stays editable, and the position decides row and column.
    struct V {
        const char* name;
        const char* label;
        TField* field;
    } values[] = {
        {"edNyilvar", "N&yilvántartási ár"_cp, raktartorzs->nyilvar},
        {"edBeertek", "Össz. be érték"_cp, raktartorzs->beertek},
        {"edKiertek", "Össz. ki érték"_cp, raktartorzs->kiertek},
        {"edOssz", "Össz. be - ki érték"_cp, raktartorzs->ertek},
        {"edKeszletertek", "Készlet érték"_cp, raktartorzs->keszletertek},
        {"edUtolsoFtAr", "Utolsó bevételezés"_cp, raktartorzs->utolsoftar},
        {"edEladasiertek", "Össz. eladás"_cp, raktartorzs->eladasiertek},
        {"edElabe", "ELÁBÉ"_cp, raktartorzs->elabe},
        {"edArres", "Árrés érték"_cp, raktartorzs->arres},
        {"edArresFelso", "Felülről (%)"_cp, raktartorzs->arresfelso},
        {"edArresAlso", "Alulról (%)"_cp, raktartorzs->arresalso},
    };
    int i = 0;
    for (const V& v : values) {
        // Six edits to a column: entry 7, counted from 0 (edElabe), gives column 1, row 1, so its
        // label is asked for at left 192, top 48 and its edit at left 304.
        const int column = i / 6, r = i % 6;
        Label(this, grpForgalmi, AnsiString(v.label), 8 + column * 184, 20 + r * 28, 112);
        TQzDBEdit* e = Edit(this, grpForgalmi, v.name, 120 + column * 184, 20 + r * 28, 62, raktartorzsSource, v.field);
        if (i > 0) e->SetReadOnly(true);
        if (i == 0) edNyilvar = e;
        ++i;
    }

    TWinControl* p = sheet;
    const int px = 386;
    Label(this, p, " Árforma szerinti eladási árak                   Ár"_a, px, 34, 292);
    gridArak = PlaceControl<TDBGrid>(this, p, "gridArak", px, 54, 292, 150);
    gridArak->SetDataSource(arakSource);
    arCustomizer_ = std::make_unique<GridCustomizer>(gridArak, kAltRow, clBlue);
    arCustomizer_->addColumn("arformanev", 118, true);
    arCustomizer_->addColumn("arformaprec", 25, true)->Title()->SetCaption("Pr.");
    arCustomizer_->addColumn("ar", 90, false);
    arCustomizer_->addColumn("devizanem", 36, true)->Title()->SetCaption("Dev.");
    SetupGridLook(arCustomizer_.get(), 0, kAltRow, clBlue);
    gridArak->OnCellClick = [this](TColumn*) { priceRowToEdit(); };
    gridArak->OnDblClick = [this](TObject*) { priceRowToEdit(); };
    cbArforma = Lookup(this, p, "cbArforma", px, 210, 150);
    setupDBLookupComboBox(cbArforma, "arforma", arEditSource, arformak, NewDataSource(this, arformak), "arformakod",
                          "arformanev;pontossag", nullptr);
    edEladasiar = Edit(this, p, "edEladasiar", px + 154, 210, 94, arEditSource, arEdit->ar);
    edArformaDeviza = Edit(this, p, "edArformaDeviza", px + 252, 210, 40, arEditSource, arEdit->devizanem);
    edArformaDeviza->SetReadOnly(true);
    btnArAdd = Button(this, p, "btnArAdd", "Új sor"_a, "F11", px, 240, 72, [this] { priceButton(roAdd); });
    btnArUpdate = Button(this, p, "btnArUpdate", "Módosít"_a, "Enter", px + 73, 240, 72, [this] { priceButton(roModify); });
    btnArDel = Button(this, p, "btnArDel", "Töröl"_a, "Del", px + 146, 240, 72, [this] { priceButton(roDelete); });
    btnArCancel = Button(this, p, "btnArCancel", "Elvet", "Escape", px + 219, 240, 73, [this] { priceButton(roCancel); });
    // Shared by the amount edit and the grid. Keys it does not know leave by the early return with
    // key untouched, so typing and cursor movement go on; a handled key is set to 0 and goes no
    // further.
    auto keys = [this](TObject*, WORD& key, TShiftState) {
        if (key == VK_F11) priceButton(roAdd);
        else if (key == VK_RETURN) priceButton(roModify);
        else if (key == VK_ESCAPE) priceButton(roCancel);
        else return;
        key = 0;
    };
    edEladasiar->OnKeyDown = keys;
    gridArak->OnKeyDown = [this, keys](TObject* s, WORD& key, TShiftState st) {
        // Delete removes a price row only while the grid has the focus; in the amount edit it
        // keeps its usual meaning, which is why it is not in the shared lambda.
        if (key == VK_DELETE) {
            priceButton(roDelete);
            key = 0;
            return;
        }
        keys(s, key, st);
    };
    if (!switchOn(kRaktariKonyveles)) panErtekek->SetVisible(false);
    if (!switchOn(kTobbRaktar)) {
        cbRaktar->SetReadOnly(true);
        panRaktar->SetVisible(false);
        grpForgalmi->SetCaption(" " + labRaktar->Caption() + " ");
    }
}

void TTermekForm::buildCharacteristics(TWinControl* sheet) {
    TWinControl* p = sheet;
    gridJellemzo = PlaceControl<TDBGrid>(this, p, "gridJellemzo", 6, 6, 300, 150);
    gridJellemzo->SetDataSource(jellemzokSource);
    jellemzoCustomizer_ = std::make_unique<GridCustomizer>(gridJellemzo, kAltRow, clBlue);
    jellemzoCustomizer_->addColumn("jellemzonev", 140, true);
    jellemzoCustomizer_->addColumn("jellemzoertek", 140, false);
    SetupGridLook(jellemzoCustomizer_.get(), 0, kAltRow, clBlue);
    cbJellemzoTipus = Lookup(this, p, "cbJellemzoTipus", 6, 162, 140);
    setupDBLookupComboBox(cbJellemzoTipus, "jellemzokod", jellemzoEditSource, jellemzoTipusok,
                          NewDataSource(this, jellemzoTipusok), "jellemzokod", "jellemzonev", nullptr);
    edJellemzoErtek = Edit(this, p, "edJellemzoErtek", 150, 162, 156, jellemzoEditSource, jellemzoEdit->jellemzoertek);
    btnJellemzoAdd = Button(this, p, "btnJellemzoAdd", "Új sor"_a, "F11", 6, 190, 74, [this] { characteristicButton(roAdd); });
    btnJellemzoUpdate = Button(this, p, "btnJellemzoUpdate", "Módosít"_a, "Enter", 81, 190, 74,
                               [this] { characteristicButton(roModify); });
    btnJellemzoDel = Button(this, p, "btnJellemzoDel", "Töröl"_a, "Del", 156, 190, 74, [this] { characteristicButton(roDelete); });
    btnJellemzoCancel = Button(this, p, "btnJellemzoCancel", "Elvet", "Escape", 231, 190, 74,
                               [this] { characteristicButton(roCancel); });
    auto keys = [this](TObject*, WORD& key, TShiftState) {
        if (key == VK_F11) characteristicButton(roAdd);
        else if (key == VK_RETURN) characteristicButton(roModify);
        else if (key == VK_ESCAPE) characteristicButton(roCancel);
        else return;
        key = 0;
    };
    cbJellemzoTipus->OnKeyDown = keys;
    edJellemzoErtek->OnKeyDown = keys;
    gridJellemzo->OnKeyDown = [this](TObject*, WORD& key, TShiftState) {
        if (key != VK_DELETE) return;
        characteristicButton(roDelete);
        key = 0;
    };

    grpKiemelt = Group(this, p, "grpKiemelt", " Kiemelt jellemzők "_a, 314, 6, 326, 220);
    const char* edits[3] = {"edKep", "edBelyegkep", "edDok"};
    const char* captions[3] = {"Áru képe"_cp, "Bélyegkép"_cp, "Dokumentáció"_cp};
    const char* names[3] = {"labKep", "labBelyegkep", "labDok"};
    for (int i = 0; i < 3; ++i) {
        TermekCsatolas& c = csatolasok[i];
        const int y = 20 + i * 64;
        c.labChoose = Link(this, grpKiemelt, names[i], AnsiString(captions[i]), 10, y, 120, [this, i] { attachmentChoose(i); });
        c.edit = Edit(this, grpKiemelt, edits[i], 10, y + 20, 306, c.source, c.row->jellemzoertek);
        c.labName = Link(this, grpKiemelt, (AnsiString(names[i]) + "Name").c_str(), "Fájlnév cikkszám alapján"_a, 140, y,
                         170, [this, i] { attachmentName(i); });
        c.labView = Link(this, grpKiemelt, (AnsiString(names[i]) + "View").c_str(), "Megtekint", 250, y + 44, 66,
                         [this, i] { attachmentView(i); });
    }
}

void TTermekForm::layoutTabs() {
    // This local hides the data set member of the same name for the rest of the method.
    const bool jellemzok = switchOn(kAruJellemzok);
    if (!switchOn(kDedikaltJellemzok)) grpKiemelt->SetVisible(false);
    struct T {
        TTabSheet* sheet;
        int sw;
    } tabs[] = {{sheetJellemzok, kAruJellemzok},     {sheetArukonyveles, kAruEgyebAdatok}, {sheetTermekdij, kAruTermekdij},
                {sheetSzereles, kAruSzereles},       {sheetIntrastat, kIntrastat},         {sheetHelyettesites, kAruHelyettesites},
                {sheetJovedeki, kJovedekiAruk}};
    int shown = 0;
    for (const T& t : tabs) {
        const bool on = switchOn(t.sw);
        t.sheet->SetTabVisible(on);
        if (on) ++shown;
    }
    // With no sheet switched on the whole detail tab goes. With only the characteristics on, their
    // tab header is hidden and page 0, which is sheetJellemzok, is made active, so the content
    // shows without a single tab above it.
    if (shown == 0) sheetReszletes->SetTabVisible(false);
    else if (shown == 1 && jellemzok) {
        sheetJellemzok->SetTabVisible(false);
        pageEgyeb->SetActivePageIndex(0);
    }
    // Activates the first sheet that still has a tab. When the only header was hidden above, the
    // loop finds none and page 0 stays active.
    for (int i = 0; i < pageEgyeb->PageCount(); ++i)
        if (pageEgyeb->Pages(i)->TabVisible()) {
            pageEgyeb->SetActivePageIndex(i);
            break;
        }
    pageReszlet->SetActivePageIndex(0);
}

namespace {

// The read locks of the window's opening, one request per database: its code lists, and the
// first search with the details of its first product, read under them ask for no lock of their
// own, and what the search reads ahead serves the details (a lock call in between would end it).
// Whether the price forms are held.
bool HoldOpeningReads(ListReadLocks& locks, TShellDMod* d) {
    if (!d) return false;
    DBWAnyag* a = d->GetAnyag();
    DBWParam* p = d->GetParam();
    DBWBiltosys* b = d->GetBiltosys();
    RDMDb* forms = p ? p->GetParamDb() : nullptr;
    // The product database's types are four code lists plus the seven that search locks for
    // itself; a type added there belongs here too, or the first search would need a lock of its
    // own.
    locks.hold({{a ? a->GetAnyagDb() : nullptr,
                 {dbrec::anyag::RAKTAR, dbrec::anyag::CIKKCSOPORT, dbrec::anyag::ANYAGMEGYSEG,
                  dbrec::anyag::ANYAGJELLEMZO, dbrec::anyag::ARUTORZS, dbrec::anyag::RAKTARTORZS, dbrec::anyag::HALMOZAS,
                  dbrec::anyag::MASODCIKK, dbrec::anyag::ELADASIAR, dbrec::anyag::ARUJELLEMZO,
                  dbrec::anyag::ARUTORZSMEGJ}},
                {forms, {dbrec::param::ARFORMA}},
                {b ? b->GetBiltosysDb() : nullptr, {dbrec::biltosys::AFATORZS}}});
    // True only when there is a parameter database and the hold on it was obtained; the first
    // search may then pass on the price forms already in arformak.
    return forms && locks.holds(forms);
}

}  // namespace

namespace {

using CikkcsoportRange =
    TypedRecSelector<int32_t, dbrec::anyag::CIKKCSOPORT, dbrec::anyag::K_CIKKCSOPORT_CIKKCSOPORTKOD, ByteStructManipL>;

// The first reads of the code lists and the parameters the window opens with, asked for before
// them: on the server they go together, with the first of the reads. Only read ahead: what
// cannot be asked for is read by its list as without it.
void AskLookups(TShellDMod* d) {
    if (!d) return;
    try {
        if (DBWAnyag* anyag = d->GetAnyag()) {
            anyag->AskCodeLists();
            // From 0 to the largest 32-bit code, which is every code that is not negative.
            // fillLookups builds the same range for the real read, so the two should change
            // together.
            CikkcsoportRange groups(0, 2147483647);
            RecSelector::ahead(groups, RecSelector::kListRows, anyag->GetAnyagDb());
        }
        if (DBWParam* p = d->GetParam()) {
            p->AskArformak();
            // Each key is the first number times 1000 plus the second: 6011 and 1004 are the pairs
            // 6, 11 and 1, 4 that fillLookups reads with GetParamIntDef.
            p->PrefetchParams({6 * 1000 + 11, 1 * 1000 + 4});
        }
        if (QzTorzsadatok* t = d->GetTorzsadatok()) t->AskAfakulcsok();
    } catch (const RDMEngineError&) {
    }
}

}  // namespace

// Refills the code lists behind the combo boxes and then shapes the price columns. loading_ stays
// set until the end, so the row changes made here do not load products or mark an edit.
void TTermekForm::fillLookups() {
    TShellDMod* d = dmod();
    DBWAnyag* anyag = d ? d->GetAnyag() : nullptr;
    loading_ = true;
    AskLookups(d);
    // warehouses below the limit
    raktarak->EmptyDataSet();
    if (anyag) {
        // Read into a scratch set first, since the code range is filtered here and not by the
        // service; the store would otherwise put each row straight into the visible list.
        TDBWRaktarCDS all(nullptr);
        all.CreateDataSet();
        CDSRecStore<raktar_rec, dbrec::anyag::RAKTAR> store(&all);
        anyag->ReadRaktarak(store, true);
        for (all.First(); !all.Eof(); all.Next()) {
            const int32_t code = all.raktarkod->AsInteger();
            if (code < 1 || code >= kWarehouseLimit) continue;
            raktarak->Append();
            CopyFieldValues(raktarak, &all, true);
            raktarak->Post();
        }
    }
    raktarak->First();
    const int first = raktarak->RecordCount() > 0 ? raktarak->raktarkod->AsInteger() : 0;
    filterRow->Edit();
    filterRow->raktarkod->SetAsInteger(first);
    filterRow->Post();
    cbRaktar->SetKeyValue(first);
    // groups: an empty row first
    cikkcsoportok->EmptyDataSet();
    cikkcsoportok->Append();
    cikkcsoportok->cikkcsoportkod->SetAsInteger(0);
    cikkcsoportok->Post();
    if (anyag) {
        CikkcsoportRange all(0, 2147483647);
        CDSRecStore<cikkcsoport_rec, dbrec::anyag::CIKKCSOPORT> store(cikkcsoportok);
        DbRef ref;
        ref.select(store, all, true, anyag->GetAnyagDb());
    }
    // product types
    for (TNevCDS* t : {tipusok, filterTipusok}) {
        t->EmptyDataSet();
        if (anyag) anyag->FillArutipusok(t);
        if (!switchOn(kAruSzereles) && t->Locate("kod", 1, {})) t->Delete();
    }
    filterTipusok->Append();
    filterTipusok->kod->SetAsInteger(kAllTypes);
    filterTipusok->nev->SetAsString("Mind");
    filterTipusok->Post();
    filterTipusok->First();
    // price forms, VAT keys, units, characteristic types, parameters
    arformak->EmptyDataSet();
    if (d && d->GetParam()) d->GetParam()->ReadArformak(arformak, true);
    afakulcsok->EmptyDataSet();
    if (d && d->GetTorzsadatok()) {
        CDSRecStore<afakulcs_rec, 0> store(afakulcsok);
        d->GetTorzsadatok()->FillAfakulcsok(store, sys::DateToLong(TDateTime::CurrentDate()), false);
    }
    egysegek->EmptyDataSet();
    // An empty unit comes first, so that a product can be given none; checkMandatory accepts that
    // for kind 2 only.
    egysegek->Append();
    egysegek->egysegnev->SetAsString("");
    egysegek->Post();
    if (anyag) {
        CDSRecStore<anyagmegyseg_rec, dbrec::anyag::ANYAGMEGYSEG> store(egysegek);
        anyag->ReadMegysegek(store, true);
    }
    cbEgyseg->Items().Clear();
    for (egysegek->First(); !egysegek->Eof(); egysegek->Next()) cbEgyseg->Items().Add(egysegek->egysegnev->AsString());
    if (auto* c2 = dynamic_cast<TDBComboBox*>(FindComponent("cbEgyseg2"))) c2->Items().Assign(cbEgyseg->Items());
    jellemzoTipusok->EmptyDataSet();
    if (anyag) {
        TDBWAnyagjellemzoCDS all(nullptr);
        all.CreateDataSet();
        CDSRecStore<anyagjellemzo_rec, dbrec::anyag::ANYAGJELLEMZO> store(&all);
        anyag->ReadAnyagjellemzok(store, true);
        for (all.First(); !all.Eof(); all.Next()) {
            const int code = all.jellemzokod->AsInteger();
            // Keeps codes 0 to 19999. The attachment codes 20100 to 20102 lie above that, so they
            // cannot be picked as ordinary characteristics and stay with their own edits.
            if (code < 0 || code > 19999) continue;
            jellemzoTipusok->Append();
            CopyFieldValues(jellemzoTipusok, &all, true);
            jellemzoTipusok->Post();
        }
    }
    if (d && d->GetParam()) {
        d->GetParam()->GetParamIntDef(valueDecimals_, 6, 11, 2, false);
        d->GetParam()->GetParamIntDef(quantityDecimals_, 1, 4, 2, false);
    }
    // the price columns by the first five price forms
    int n = 0;
    // Pairs price form n, counted from 0, with column ar(n+1): the second form gives ar2 its
    // decimals and title. At most five are taken, as the grid has five price columns.
    for (arformak->First(); !arformak->Eof() && n < 5; arformak->Next(), ++n) {
        const AnsiString field = AnsiString("ar") + AnsiString(std::to_string(n + 1).c_str());
        SetFormat(list->FieldByName(field.c_str()), PriceFormat(module_, arformak->pontossag->AsInteger()));
        for (int c = 0; c < grid->Columns()->Count(); ++c)
            if (grid->Columns()->Items(c)->FieldName() == field) grid->Columns()->Items(c)->Title()->SetCaption(arformak->arformanev->AsString());
    }
    // After the loop n is the number of forms used. With three forms k runs 5, 4 and takes out ar5
    // and ar4. The inner loop counts down because deleting a column shifts those after it.
    for (int k = 5; k > n; --k) {
        const AnsiString field = AnsiString("ar") + AnsiString(std::to_string(k).c_str());
        for (int c = grid->Columns()->Count() - 1; c >= 0; --c)
            if (grid->Columns()->Items(c)->FieldName() == field) customizer_->delColumn(c);
    }
    arformak->First();
    SetFormat(list->szabadkeszlet, DecimalFormat(module_, quantityDecimals_));
    loading_ = false;
}

// Fills the lists, then runs a selecting form's stored request. Both happen while reads is alive,
// so the locks last until the method returns and the search still finds the price forms as they
// were read.
void TTermekForm::initForm() {
    TQzBaseForm::initForm();
    // The lists, and a selecting run's first search, under one hold of what they read.
    ListReadLocks reads;
    priceFormsHeld_ = HoldOpeningReads(reads, dmod());
    fillLookups();
    firstSearch_ = true;
    if (selectMode()) applyRequest(&request_);
    priceFormsHeld_ = false;
    if (selectMode() && list->RecordCount() > 0) {
        if (grid->CanFocus()) grid->SetFocus();
        return;
    }
    TWinControl* focus = sortKey == kKeyName ? edNevFilter : sortKey == kKeyBarcode ? edVonalkodFilter : edKodFilter;
    if (focus->CanFocus()) focus->SetFocus();
}

int32_t TTermekForm::detailWarehouse() const { return KeyOf(cbRaktar->KeyValue()); }
int32_t TTermekForm::filterWarehouse() const { return filterRow->raktarkod->AsInteger(); }

bool TTermekForm::applyRequest(AruKeresesFuncParams* request) {
    if (!request) return true;
    // A request that comes before the form is initialised is only stored; initForm applies it for
    // a selecting form. The pointer test avoids copying request_ onto itself.
    if (!initialized) {
        if (request != &request_) request_ = *request;
        return true;
    }
    if (request->mode == 1) return true;
    sortKey = request->kulcs;
    customizer_->changeSortOrder(sortKey);
    if (request->mode == 64) panDetail->SetVisible(false);
    if (request->mode == 4) {
        prepareNew();
        return true;
    }
    // The counter tells whether search loaded a product: loadProduct reads the stock record
    // through readWarehouseValues, which raises it. nyilvarStored_ is then fresh and a second read
    // is saved; otherwise updateNyilvarEnabled asks the database.
    const int reads = warehouseReads_;
    search(*request);
    // Has to follow search, which moves the detail warehouse to the filter's; loading a row does
    // not set the formats itself.
    applyWarehouseFormats();
    // The search that showed a product has just read its stock record.
    if (warehouseReads_ != reads)
        showNyilvarEnabled(nyilvarStored_);
    else
        updateNyilvarEnabled();
    return true;
}

void TTermekForm::search(AruKeresesFuncParams& r) {
    // Takes the flag and clears it in one step, so it covers a single search: later ones run
    // without the opening locks and may not rely on the price forms read earlier.
    const bool formsHeld = std::exchange(priceFormsHeld_, false);
    const char* textField = r.kulcs == kKeyName ? "nev" : r.kulcs == kKeyBarcode ? "vonalkod" : "cikkszam";
    const AnsiString text = r.kulcs == kKeyName ? AnsiString(r.nev) : r.kulcs == kKeyBarcode ? AnsiString(r.vonalkod)
                                                                                          : AnsiString(r.cikkszam);
    filterRow->Edit();
    filterRow->FieldByName(textField)->SetAsString(text);
    filterRow->cikkcsoport->SetAsInteger(r.cikkcsoport);
    filterRow->Post();
    const int32_t warehouse = filterWarehouse();
    // Gives 0, 1 or 2: listAll for blocked goods sets both marks and gets 2, as csakTiltottak is
    // tested first.
    const int blocked = r.csakTiltottak ? 2 : r.tiltottak ? 1 : 0;
    const bool all = r.osszes != 0;
    searchStatus_ = 0;
    // An empty text without osszes reads nothing and leaves the list as it stands, which spares a
    // read when the filter edits are empty. The first search is let through, so a newly opened
    // window gets its list.
    if (text.IsEmpty() && !all && !firstSearch_) return;
    firstSearch_ = false;
    listedAll_ = all;
    TShellDMod* d = dmod();
    int status = kNoDatabase;
    // The list and the details of its first product read under one lock of what they read.
    const auto held = HoldReadLocks(d && d->GetAnyag() ? d->GetAnyag()->GetAnyagDb() : nullptr,
                               {dbrec::anyag::ARUTORZS, dbrec::anyag::RAKTARTORZS, dbrec::anyag::HALMOZAS,
                                dbrec::anyag::MASODCIKK, dbrec::anyag::ELADASIAR, dbrec::anyag::ARUJELLEMZO,
                                dbrec::anyag::ARUTORZSMEGJ});
    {
        // The list must not start a load while it is emptied and refilled row by row. Its handler
        // is off for the block, which is why loadProduct is called by hand further down.
        DisableDataChange quiet(listSource);
        EnableControlsGuard off(list, true);
        grid->SetDataSource(nullptr);
        list->EmptyDataSet();
        emptyDetails();
        if (d && d->GetAnyag()) {
            // A listing of everything without a text gets the limit 0, other searches kRowLimit;
            // the status at the end uses the same condition to tell whether the list reached its
            // limit.
            RaktariaruErtekekCDSStore store(list, all && text.IsEmpty() ? 0 : kRowLimit);
            // the price forms of the columns, while the lock they were read under is held still
            std::vector<int32_t> forms;
            if (formsHeld) {
                for (arformak->First(); !arformak->Eof(); arformak->Next())
                    forms.push_back(arformak->arformakod->AsInteger());
                arformak->First();
            }
            status = d->GetAnyag()->ReadRaktariaruk(store, r.kulcs, warehouse, text.c_str(), "", r.cikkcsoport,
                                                     r.termektipus, blocked, nullptr, nullptr,
                                                     formsHeld ? &forms : nullptr);
            // keys the search does not serve read nothing
            if (status == 2 && r.kulcs != kKeyCode && r.kulcs != kKeyName && r.kulcs != kKeyBarcode) status = 0;
        }
        UpdateRaktariaruAfaFields(list, afaKeys_.get(), list->FieldByName("raktarnev"), raktarak,
                                  list->FieldByName("cikkcsoportnev"), cikkcsoportok, 2);
        list->First();
        grid->SetDataSource(listSource);
    }
    customizer_->showSortOrder(sortKey);
    // Each search brings the detail warehouse back to the filter's, before loadProduct reads the
    // stock values by it.
    cbRaktar->SetKeyValue(warehouse);
    setMode(8);
    if (list->RecordCount() == 0) {
        emptyDetails();
        shownCode_ = "";
    } else {
        loadProduct();
    }
    // a refused lock, a lost connection or an engine error: the list is short or empty, so say so
    searchStatus_ = status;
    showSearchStatus(searchStatus_, list->RecordCount() >= kRowLimit && !(all && text.IsEmpty()) ? 3 : 1,
                     list->RecordCount());
}

bool TTermekForm::refreshRec(int) {
    PostIfEditing(filterRow, true);
    // The product in view is read again from the store (after another user's change the window
    // is told to refresh): the list is searched again, every product when it held every one
    // ("Mind") and the panel is empty, and the product shown before is shown again.
    const AnsiString shown = shownCode_;
    request_.reset();
    request_.mode = 8;
    sortKey = 0;
    // The request is rebuilt from the filter row, with code before name before barcode: if two are
    // filled, the first in that order is searched and the other is ignored.
    const AnsiString code = filterRow->cikkszam->AsString(), name = filterRow->nev->AsString(),
                     barcode = filterRow->vonalkod->AsString();
    if (!code.IsEmpty()) {
        request_.kulcs = kKeyCode;
        std::strncpy(request_.cikkszam, code.c_str(), sizeof request_.cikkszam - 1);
    } else if (!name.IsEmpty()) {
        request_.kulcs = kKeyName;
        std::strncpy(request_.nev, name.c_str(), sizeof request_.nev - 1);
    } else if (!barcode.IsEmpty()) {
        request_.kulcs = kKeyBarcode;
        std::strncpy(request_.vonalkod, barcode.c_str(), sizeof request_.vonalkod - 1);
    } else {
        request_.kulcs = kKeyCode;
        request_.osszes = listedAll_ && !shown.IsEmpty() ? 1 : 0;
    }
    request_.cikkcsoport = filterRow->cikkcsoport->AsInteger();
    request_.termektipus = KeyOf(cbTermektipusFilter->KeyValue());
    // KeyOf gives 0 both for the type 0 and for no choice. Only a null key is widened to all
    // types, so a chosen type 0 stays a filter.
    if (request_.termektipus == 0 && cbTermektipusFilter->KeyValue().IsNull()) request_.termektipus = kAllTypes;
    applyRequest(&request_);
    request_.osszes = 0;
    // Finding the row moves the list's cursor, and the list's handler then loads that product. If
    // the product is no longer in the list, the one loaded by the search stays in view.
    if (!shown.IsEmpty() && shownCode_ != shown) list->Locate("cikkszam", Variant(shown), {});
    if (list->RecordCount() > 0 && grid->CanFocus()) grid->SetFocus();
    if (!ReadFailed(searchStatus_)) showStatus(3, list->RecordCount() > kRowLimit - 1 ? 3 : 1, list->RecordCount());
    return true;
}

void TTermekForm::filterEnter(TObject* sender) {
    // One text at a time: the other two edits are emptied, since refreshRec would otherwise prefer
    // a leftover code to the name just typed.
    filterRow->Edit();
    for (TQzDBEdit* e : {edKodFilter, edNevFilter, edVonalkodFilter})
        if (e != sender) filterRow->FieldByName(e->DataField().c_str())->SetAsString("");
    filterRow->Post();
    const int key = customizer_->findCtrlKey(sender);
    if (key) {
        sortKey = key;
        customizer_->changeSortOrder(key);
    }
    refreshRec(0);
}

void TTermekForm::listAll(bool onlyBlocked) {
    selectFirstControl();
    PostIfEditing(filterRow, true);
    const TCursor saved = Screen->Cursor();
    Screen->SetCursor(crHourGlass);
    filterRow->Edit();
    filterRow->cikkszam->SetAsString("");
    filterRow->nev->SetAsString("");
    filterRow->vonalkod->SetAsString("");
    filterRow->Post();
    request_.reset();
    request_.mode = 8;
    request_.kulcs = kKeyCode;
    request_.cikkcsoport = filterRow->cikkcsoport->AsInteger();
    request_.osszes = 1;
    const Variant t = cbTermektipusFilter->KeyValue();
    request_.termektipus = t.IsNull() || t.IsEmpty() ? kAllTypes : static_cast<int>(t);
    if (onlyBlocked) request_.tiltottak = request_.csakTiltottak = 1;
    applyRequest(&request_);
    if (list->RecordCount() > 0 && grid->CanFocus()) grid->SetFocus();
    request_.osszes = 0;
    Screen->SetCursor(saved);
    if (!ReadFailed(searchStatus_)) showStatus(3, 1, list->RecordCount());
}

void TTermekForm::copyToClipboard() { CopyGridToClipboard(CdsWithWidth{list, 0}, grid->Columns(), 0); }

void TTermekForm::exportXls() {
    if (list->RecordCount() == 0 || selectMode()) return;
    GridXLS xls(list, grid->Columns(), "aru.xls");
    GridXLSExport exporter(&xls, "aru.xls", module_, module_ ? module_->MessageBoxes() : nullptr, Caption());
    exporter.SaveGridAsXls(true);
}

bool TTermekForm::browseRec(int) {
    if (grid->CanFocus()) grid->SetFocus();
    return true;
}

void TTermekForm::afterModeChange() {
    // The code is typed for a new product; for a stored one it may change only with the kDbEditor
    // switch on. writeProduct then still finds the record by the old code in shownCode_.
    edKod->SetReadOnly(!(getMode() == 4 || switchOn(kDbEditor)));
}

// ---- details ------------------------------------------------------------------------------------

void TTermekForm::emptyDetails() {
    const bool was = loading_;
    loading_ = true;
    for (TClientDataSet* ds : std::initializer_list<TClientDataSet*>{product, raktartorzs, arak, masodcikk, jellemzok,
                                                                      jovedekiJellemzok, dedikaltJellemzok})
        ds->EmptyDataSet();
    leiras->clear();
    for (TermekCsatolas& c : csatolasok) c.row->EmptyDataSet();
    leirasChanged_ = false;
    loading_ = was;
}

// Shows the current list row: the product fields come from the list itself, the rest from the
// database by code. shownCode_ has to be set before the two read calls, as both use it.
void TTermekForm::loadProduct() {
    if (loading_) return;
    jellemzoChanged_ = false;
    if (list->RecordCount() == 0) {
        emptyDetails();
        return;
    }
    loading_ = true;
    emptyDetails();
    loading_ = true;
    product->Append();
    CopyFieldValues(product, list, true);
    product->Post();
    UpdateAfaFields(product, afaKeys_.get(), 2);
    product->First();
    shownCode_ = product->cikkszam->AsString();
    loading_ = false;
    readWarehouseValues(true);
    readProductData();
    setMode(8);
    resetState();
    showStatus(1, 0, 0);
    // Cleared once more after the reads, so that a save passes on characteristics and note only if
    // the user changes them from here on.
    jellemzoChanged_ = false;
    leirasChanged_ = false;
}

// Reads the stock record and prices of the product in view for the detail warehouse and prepares
// the price edit line. rowChange is false when the user picked another warehouse; the formats are
// then changed here, while after a search applyRequest does it.
void TTermekForm::readWarehouseValues(bool rowChange) {
    loading_ = true;
    // a warehouse change shows the values in that warehouse's decimals: the formats are set
    // before the values are written, so the edits show them in the new formats
    if (!rowChange) applyWarehouseFormats();
    raktartorzs->EmptyDataSet();
    arak->EmptyDataSet();
    const int32_t w = detailWarehouse();
    TShellDMod* d = dmod();
    int status = kNoDatabase;
    if (d && d->GetAnyag() && !shownCode_.IsEmpty()) {
        RaktartorzsStore stock(raktartorzs);
        EladasiarStore prices(arak);
        status = d->GetAnyag()->ReadRaktartorzs(shownCode_.c_str(), w, &stock, &prices, true);
    }
    // A failed read counts as price 0, so the stock value below becomes 0 and not a figure from a
    // half-filled row.
    const double p = status == 0 && raktartorzs->RecordCount() == 1 ? raktartorzs->nyilvar->AsFloat() : 0;
    const bool stored = raktartorzs->RecordCount() == 1 && std::fabs(raktartorzs->nyilvar->AsFloat()) > 1e-9;
    // A product may have no stock record in this warehouse. A row is then made with its marks
    // false and its price 0, so the bound edits have a row to write to.
    if (raktartorzs->RecordCount() == 0) {
        raktartorzs->Append();
        for (TField* f : {raktartorzs->minimumszamitas, raktartorzs->evzarastorli, raktartorzs->inkurrensaru,
                          raktartorzs->tiltottaru})
            f->SetAsBoolean(false);
        raktartorzs->nyilvar->SetAsFloat(0);
    } else {
        raktartorzs->Edit();
    }
    // the stock value of the chosen warehouse: its own quantity at its own book price (the list
    // shows the quantities of the search's warehouse)
    double quantity = 0;
    // The list already has the quantity when both warehouses are the same, which saves a call.
    // Example: 12 pieces at a book price of 250 give keszletertek 3000.
    if (w == filterWarehouse()) {
        quantity = list->RecordCount() > 0 ? list->szabadkeszlet->AsFloat() : 0;
    } else if (status == 0 && d && d->GetAnyag()) {
        if (d->GetAnyag()->GetKeszlet(w, shownCode_.c_str(), &quantity, true) != 0) quantity = 0;
    }
    raktartorzs->keszletertek->SetAsFloat(quantity * p);
    raktartorzs->Post();
    FillEladasiarArforma(arak, arformak, 2);
    arak->First();
    {
        DisableDataChange quiet(arEditSource);
        arEdit->EmptyDataSet();
        arEdit->Append();
        arEdit->raktarkod->SetAsInteger(w);
        arEdit->cikkszam->SetAsString(shownCode_);
        arEdit->Post();
    }
    loading_ = false;
    ++warehouseReads_;
    nyilvarStored_ = stored;
    showNyilvarEnabled(stored);
}

void TTermekForm::readProductData() {
    loading_ = true;
    TShellDMod* d = dmod();
    if (d && d->GetAnyag() && !shownCode_.IsEmpty()) {
        MasodcikkStore second(masodcikk);
        JellemzoStore ordinary(jellemzok), excise(jovedekiJellemzok), dedicated(dedikaltJellemzok);
        NoteStore note(leiras.get());
        d->GetAnyag()->ReadArutorzs(shownCode_.c_str(), nullptr, &second, &ordinary, &excise, &dedicated, &note, true);
    }
    FillJellemzoNev(jellemzok, jellemzoTipusok, 2);
    jellemzok->First();
    {
        DisableDataChange quiet(jellemzoEditSource);
        jellemzoEdit->EmptyDataSet();
        jellemzoEdit->Append();
        if (jellemzok->RecordCount() > 0) CopyFieldValues(jellemzoEdit, jellemzok, true);
        jellemzoEdit->cikkszam->SetAsString(shownCode_);
        jellemzoEdit->Post();
    }
    spreadDedicated();
    loading_ = false;
}

// Puts the stored attachment values into the three one-row sets by code. Only the first record of
// a code is used; an attachment without one keeps an empty set, which EditRow gives a row when a
// name is chosen.
void TTermekForm::spreadDedicated() {
    for (TermekCsatolas& c : csatolasok) {
        c.row->EmptyDataSet();
        for (dedikaltJellemzok->First(); !dedikaltJellemzok->Eof(); dedikaltJellemzok->Next()) {
            if (dedikaltJellemzok->jellemzokod->AsInteger() != c.kod) continue;
            c.row->Append();
            c.row->cikkszam->SetAsString(dedikaltJellemzok->cikkszam->AsString());
            c.row->jellemzokod->SetAsInteger(c.kod);
            c.row->jellemzoertek->SetAsString(dedikaltJellemzok->jellemzoertek->AsString());
            c.row->Post();
            break;
        }
    }
}

void TTermekForm::collectDedicated() {
    // The three attachment rows replace their codes; dedicated characteristics of other codes
    // read with the product stay, so a save does not lose them.
    for (dedikaltJellemzok->First(); !dedikaltJellemzok->Eof();) {
        // After Delete the cursor already stands on the following record, so Next is called only
        // on the branch that keeps the row.
        const int code = dedikaltJellemzok->jellemzokod->AsInteger();
        if (code == 20100 || code == 20101 || code == 20102) dedikaltJellemzok->Delete();
        else {
            dedikaltJellemzok->Edit();
            dedikaltJellemzok->cikkszam->SetAsString(shownCode_);
            dedikaltJellemzok->Post();
            dedikaltJellemzok->Next();
        }
    }
    for (TermekCsatolas& c : csatolasok) {
        PostIfEditing(c.row, true);
        const AnsiString value = c.row->RecordCount() > 0 ? c.row->jellemzoertek->AsString() : AnsiString();
        // An emptied attachment is not added back; as its old row was deleted above, the set
        // passed on no longer holds it.
        if (value.IsEmpty()) continue;
        dedikaltJellemzok->Append();
        dedikaltJellemzok->cikkszam->SetAsString(shownCode_);
        dedikaltJellemzok->jellemzokod->SetAsInteger(c.kod);
        dedikaltJellemzok->jellemzoertek->SetAsString(value);
        dedikaltJellemzok->Post();
    }
    SetAll(jovedekiJellemzok, "cikkszam", shownCode_);
}

// Copies the group's itj to a product that has none. A filled itj is not overwritten, and an
// unknown group or a group without itj changes nothing.
void TTermekForm::groupChanged() {
    if (product->RecordCount() == 0) return;
    const AnsiString itj = product->itj->AsString();
    if (!product->itj->IsNull() && !itj.IsEmpty()) return;
    if (!cikkcsoportok->Locate("cikkcsoportkod", product->cikkcsoport->AsInteger(), {})) return;
    const AnsiString groupItj = cikkcsoportok->itj->AsString();
    if (cikkcsoportok->itj->IsNull() || groupItj.IsEmpty()) return;
    const bool was = loading_;
    // The assignment below would come back through the product source's handler; loading_ stops
    // that, and setState marks the change afterwards.
    loading_ = true;
    const bool editing = product->State() == dsEdit || product->State() == dsInsert;
    if (!editing) product->Edit();
    product->itj->SetAsString(groupItj);
    // inside the user's own edit the row is posted by the edit
    if (!editing) product->Post();
    loading_ = was;
    setState(esChanged);
}

void TTermekForm::warehouseChanged() {
    if (shownCode_.IsEmpty()) {
        applyWarehouseFormats();
        return;
    }
    readWarehouseValues(false);
}

// The list's quantity follows the filter's warehouse, the detail values follow the detail
// warehouse, so the two may show different decimals. With quantityDecimals_ 2 and a filter
// warehouse whose tizedes is 0, the list shows whole units. kerekvegosszeg likewise brings the
// sales values to 0 decimals.
void TTermekForm::applyWarehouseFormats() {
    int q = quantityDecimals_;
    if (raktarak->Locate("raktarkod", filterWarehouse(), {})) q = raktarak->tizedes->AsInteger();
    int p = 2, v = valueDecimals_;
    if (raktarak->Locate("raktarkod", detailWarehouse(), {})) {
        p = raktarak->nyilvartizedes->AsInteger();
        if (raktarak->kerekvegosszeg->AsBoolean()) v = 0;
    }
    SetFormat(list->szabadkeszlet, DecimalFormat(module_, q));
    for (TField* f : {static_cast<TField*>(raktartorzs->nyilvar), static_cast<TField*>(raktartorzs->keszletertek),
                      static_cast<TField*>(raktartorzs->beertek), static_cast<TField*>(raktartorzs->kiertek),
                      static_cast<TField*>(raktartorzs->ertek)})
        SetFormat(f, DecimalFormat(module_, p));
    for (TField* f : {static_cast<TField*>(raktartorzs->eladasiertek), static_cast<TField*>(raktartorzs->elabe),
                      static_cast<TField*>(raktartorzs->utolsoftar), static_cast<TField*>(raktartorzs->utolsodevar),
                      static_cast<TField*>(raktartorzs->arres)})
        SetFormat(f, DecimalFormat(module_, v));
    SetFormat(raktartorzs->arresfelso, "0%");
    SetFormat(raktartorzs->arresalso, "0%");
}

void TTermekForm::updateNyilvarEnabled() {
    bool stored = false;
    TShellDMod* d = dmod();
    // A new product has no stock record, so the read is skipped in mode 4. Otherwise a scratch set
    // takes the record, which leaves the values on screen, perhaps already edited, alone.
    if (getMode() != 4 && d && d->GetAnyag() && !shownCode_.IsEmpty()) {
        TDBWRaktartorzsCDS probe(nullptr);
        probe.CreateDataSet();
        RaktartorzsStore store(&probe);
        stored = d->GetAnyag()->ReadRaktartorzs(shownCode_.c_str(), detailWarehouse(), &store, nullptr, true) == 0 &&
                 probe.RecordCount() > 0 && std::fabs(probe.nyilvar->AsFloat()) > 1e-9;
    }
    showNyilvarEnabled(stored);
}

// The book price can be typed for a new product or while none is stored; once a price other than
// zero is saved the edit is disabled.
void TTermekForm::showNyilvarEnabled(bool stored) { edNyilvar->SetEnabled(getMode() == 4 || !stored); }

// Sets up an empty product without touching the list. The marks are written as false rather than
// left null, and the first VAT key of the list is offered.
void TTermekForm::prepareNew() {
    emptyDetails();
    loading_ = true;
    product->Append();
    product->termek->SetAsInteger(0);
    product->specialisaru->SetAsBoolean(false);
    product->egyediazonositos->SetAsBoolean(false);
    product->ketegyseg->SetAsBoolean(false);
    afakulcsok->First();
    if (afakulcsok->RecordCount() > 0) product->afakod->SetAsString(afakulcsok->kod->AsString());
    product->Post();
    raktartorzs->Append();
    for (TField* f : {raktartorzs->minimumszamitas, raktartorzs->evzarastorli, raktartorzs->inkurrensaru,
                      raktartorzs->tiltottaru})
        f->SetAsBoolean(false);
    raktartorzs->Post();
    {
        DisableDataChange quiet(arEditSource);
        arEdit->EmptyDataSet();
        arEdit->Append();
        arEdit->raktarkod->SetAsInteger(detailWarehouse());
        arEdit->Post();
    }
    loading_ = false;
    shownCode_ = "";
    jellemzoChanged_ = false;
    panDetail->SetVisible(true);
    setMode(4);
    updateNyilvarEnabled();
    if (edNev->CanFocus()) edNev->SetFocus();
}

bool TTermekForm::newRec() {
    if (!module_ || !module_->CheckAccess(4, 1, rightsCompany())) return false;
    request_.reset();
    request_.mode = 4;
    return applyRequest(&request_);
}

bool TTermekForm::checkMandatory() {
    struct M {
        TField* field;
        const char* label;
    } fields[] = {{product->cikkszam, "Cikkszám"_cp}, {product->nev, "Név"_cp}, {product->mennyegyseg, "Mennyiségi egység"_cp}};
    for (const M& m : fields) {
        // A product of kind 2 may be saved without a unit; code and name are still required.
        if (m.field == product->mennyegyseg && product->termek->AsInteger() == kServiceKind) continue;
        if (!Missing(m.field)) continue;
        showError(module_ ? module_->GetMessage("msg_mandatory_fields").c_str() : "msg_mandatory_fields",
                  AnsiString(m.label).c_str());
        return false;
    }
    return true;
}

// Writes the product, its own data and its warehouse values in one transaction under write
// locks on every record type the save touches, so a failing later step (or a lock another user
// holds) leaves nothing of the save stored.
int TTermekForm::writeProduct(int mode, int32_t w) {
    TShellDMod* d = dmod();
    DBWAnyag* anyag = d ? d->GetAnyag() : nullptr;
    RDMDb* db = anyag ? anyag->GetAnyagDb() : nullptr;
    if (!db) return kNoDatabase;
    // Kept to restore shownCode_: it is set to the new code before the dependent records are
    // written, and has to go back if a later step fails or throws.
    const AnsiString oldCode = shownCode_;
    int status = 0;
    try {
        OperationGuard guard(db);
        if (!guard.beginTrans("TermekMentes")) return kNoTransaction;
        // The types written by the steps below; the warehouses are only read. A step that writes
        // another type needs it added here too.
        for (int type : {dbrec::anyag::ARUTORZS, dbrec::anyag::ARUJELLEMZO, dbrec::anyag::ARUTORZSMEGJ,
                         dbrec::anyag::MASODCIKK, dbrec::anyag::RAKTARTORZS, dbrec::anyag::ELADASIAR})
            guard.request().add('w', type);
        guard.request().add('r', dbrec::anyag::RAKTAR);
        if (!guard.lock()) {
            guard.endTrans(true);
            return 5;
        }
        DbRef ref;
        ArutorzsStore store(product);
        product->First();
        if (mode == 4) {
            status = ref.createRecords(store, false, nullptr, db);
        } else {
            Cikkszam key{};
            // The record is found by the code it was stored under, not by the one on screen, so an
            // edited code renames the product instead of looking for one that does not exist yet.
            std::strncpy(key.text, oldCode.c_str(), sizeof key.text - 1);
            ArutorzsByCode byCode{key};
            status = ref.updateRecord(store, byCode, false, nullptr, db);
        }
        if (status == 0) {
            // From here the new code counts: the characteristics, barcode and attachments are
            // keyed with it, so they stay with the product after a change of code.
            shownCode_ = product->cikkszam->AsString();
            SetAll(jellemzok, "cikkszam", shownCode_);
            SetAll(masodcikk, "cikkszam", shownCode_);
            collectDedicated();
            MasodcikkStore second(masodcikk);
            JellemzoStore ordinary(jellemzok), excise(jovedekiJellemzok), dedicated(dedikaltJellemzok);
            NoteStore note(leiras.get());
            // Parts the user did not change are passed as null instead of their sets; the barcode
            // set is handed over every time, as no flag tracks it.
            status = anyag->WriteAruAdat(shownCode_.c_str(), &second, jellemzoChanged_ ? &ordinary : nullptr,
                                         jellemzoChanged_ ? &excise : nullptr, jellemzoChanged_ ? &dedicated : nullptr,
                                         leirasChanged_ ? &note : nullptr, false, db);
        }
        if (status == 0) {
            SetAll(raktartorzs, "cikkszam", shownCode_);
            SetAll(raktartorzs, "raktarkod", w);
            SetAll(arak, "cikkszam", shownCode_);
            SetAll(arak, "raktarkod", w);
            // Prices can be present while the stock set is empty. The stock row is then read
            // inside the transaction, so that the write below has both sets to work with.
            if (raktartorzs->RecordCount() == 0 && arak->RecordCount() > 0) {
                RaktartorzsStore fresh(raktartorzs);
                status = anyag->ReadRaktar(fresh, w, shownCode_.c_str(), false, db);
            }
        }
        if (status == 0) {
            RaktartorzsStore stock(raktartorzs);
            EladasiarStore prices(arak);
            status = anyag->WriteRaktariErtek(shownCode_.c_str(), w, &stock, &prices, false, db);
        }
        status = guard.finish(status);
    } catch (...) {
        shownCode_ = oldCode;
        throw;
    }
    if (status != 0) shownCode_ = oldCode;
    return status;
}

void TTermekForm::updateListRow(int mode, int32_t w) {
    // the handler is detached until the controls are back, so the row is not loaded again
    DisableDataChange quiet(listSource);
    EnableControlsGuard off(list, true);
    if (mode == 4 || list->RecordCount() == 0) list->Append();
    else list->Edit();
    if (masodcikk->RecordCount() > 0) list->vonalkod->SetAsString(masodcikk->vonalkod->AsString());
    // The list's prices belong to the filter's warehouse. After a save for warehouse 2 with the
    // filter on 1, the prices in arak must not go into the row.
    if (mode == 4 || w == filterWarehouse()) {
        CopyFieldValues(list, product, true);
        // Set to 0 first, because a price the user deleted is no longer in arak and its old amount
        // would otherwise stay in the row.
        for (TFloatField* f : list->ar) f->SetAsFloat(0);
        FillRaktariaruArak(list, arak, arformak);
    }
    list->raktarkod->SetAsInteger(filterWarehouse());
    UpdateRaktariaruAfaFields(list, afaKeys_.get(), list->FieldByName("raktarnev"), raktarak,
                              list->FieldByName("cikkcsoportnev"), cikkcsoportok, 3);
    list->Post();
}

// Saves the product in view or a new one. When it returns false, reason is 0 for a refused right
// or a missing mandatory field, 2 when there was nothing to save, and otherwise the status
// writeProduct gave.
bool TTermekForm::commitRec(int& reason) {
    reason = 0;
    const int mode = getMode();
    if (!module_ || !module_->CheckAccess(mode, 1, rightsCompany())) return false;
    selectFirstControl();
    // Input still in the edit buffers is posted here, because the save walks the sets and works
    // from finished rows.
    for (TClientDataSet* ds : std::initializer_list<TClientDataSet*>{product, raktartorzs, masodcikk, jellemzoEdit, arEdit})
        PostIfEditing(ds, true);
    PostIfEditing(leiras->DataSet(), true);
    if (mode == 8 && shownCode_.IsEmpty()) {
        reason = 2;
        return false;
    }
    if (product->RecordCount() == 0) {
        reason = 2;
        return false;
    }
    if (!checkMandatory()) return false;
    const int32_t w = detailWarehouse();
    int status = 0;
    {
        // loading_ and the disabled controls cover the save, because SetAll and collectDedicated
        // walk and change the bound sets; their events must not count as user input.
        loading_ = true;
        EnableControlsGuards off(product, masodcikk, jellemzok, arak, leiras->DataSet(), nullptr);
        product->Edit();
        product->Post();
        UpdateAfaFields(product, afaKeys_.get(), 0);
        product->First();
        try {
            status = writeProduct(mode, w);
        } catch (...) {
            // An exception leaves the form usable: loading_ is released, the state stays changed
            // so the input can be saved again, and the error goes on to the caller.
            loading_ = false;
            setState(esChanged);
            throw;
        }
        loading_ = false;
    }
    if (status != 0) {
        reason = status;
        setState(esChanged);
        return false;
    }
    updateListRow(mode, w);
    jellemzoChanged_ = false;
    leirasChanged_ = false;
    setMode(8);
    resetState();
    // A book price just stored locks its edit, so this is asked again after the save.
    updateNyilvarEnabled();
    return true;
}

bool TTermekForm::deleteRec(int& reason) {
    reason = 0;
    if (getMode() == 16 && shownCode_.IsEmpty()) {
        reason = 2;
        return false;
    }
    if (!module_ || !module_->CheckAccess(16, 1, rightsCompany())) return false;
    // Deleting a product is not available: whatever the answer, nothing was deleted, so the
    // result is false and no delete status is shown.
    if (module_->ConfirmDelete(Caption().c_str()) == kAnswerYes) showNotImplemented("");
    return false;
}

// ---- prices -----------------------------------------------------------------------------------

void TTermekForm::priceRowToEdit() {
    // The edit line's handler is off while the fields are copied, so it does not react to its own
    // filling. With no price row the fields are cleared and the line stays as an empty row.
    DisableDataChange quiet(arEditSource);
    EditRow(arEdit);
    if (arak->RecordCount() > 0) CopyFieldValues(arEdit, arak, true);
    else
        for (int i = 0; i < arEdit->FieldCount(); ++i) arEdit->Fields(i)->Clear();
    arEdit->Post();
}

// Checks the edit line before an add or a change and rounds its amount. The rounding is done even
// when the check fails, so the user sees the amount as the price form allows it.
bool TTermekForm::checkPriceRow(int operation) {
    PostIfEditing(arEdit, true);
    if (arEdit->RecordCount() == 0) return false;
    const int form = arEdit->arforma->AsInteger();
    bool exists = false;
    {
        // The walk moves the price grid's cursor, so the position is remembered and put back; with
        // an empty list there is none to restore.
        const int at = arak->RecNo();
        for (arak->First(); !arak->Eof(); arak->Next())
            if (arak->arforma->AsInteger() == form) {
                exists = true;
                break;
            }
        if (at > 0 && at <= arak->RecordCount()) arak->SetRecNo(at);
    }
    const bool zero = std::fabs(arEdit->ar->AsFloat()) < 1e-9;
    // Adding needs a price form not yet in the list and an amount other than zero. A change passes
    // if the form is in the list, even with 0, or if the amount is not zero.
    const bool pass = operation == roAdd ? !exists && !zero : exists || !zero;
    int p = 2;
    if (arformak->Locate("arformakod", form, {})) p = arformak->pontossag->AsInteger();
    // Negative precision rounds to tens, hundreds or thousands: with -2 an amount of 1260 becomes
    // 1300. Outside -3 to 4 two decimals are used, the same as for an unknown price form.
    if (p < -3 || p > 4) p = 2;
    arEdit->Edit();
    arEdit->ar->SetAsFloat(sys::RoundMoney(arEdit->ar->AsFloat(), p));
    arEdit->Post();
    return pass;
}

void TTermekForm::showChangeFailed(const char* key, const char* descKey) {
    showError(text(key).c_str(), text(descKey).c_str());
}

bool TTermekForm::priceButton(int operation) {
    if ((operation == roAdd || operation == roModify) && !checkPriceRow(operation)) return false;
    // Warehouse and code are saved before the operation and written back after it, because the
    // edit line may come out of the editor with other contents and the next added price still
    // needs both keys.
    const int32_t w = arEdit->RecordCount() > 0 ? arEdit->raktarkod->AsInteger() : detailWarehouse();
    const AnsiString code = arEdit->RecordCount() > 0 ? arEdit->cikkszam->AsString() : shownCode_;
    const bool ok = arEditor_->runOperation(operation);
    {
        DisableDataChange quiet(arEditSource);
        EditRow(arEdit);
        arEdit->raktarkod->SetAsInteger(w);
        arEdit->cikkszam->SetAsString(code);
        arEdit->Post();
    }
    if (ok) {
        // Cancel only drops the input in the edit line, so it does not mark the form as changed.
        if (operation != roCancel) setState(esChanged);
        return true;
    }
    showChangeFailed("torzsmsg_aruar_change_failed", "torzsmsg_aruar_change_failed_desc");
    return false;
}

// ---- characteristics and attachments ------------------------------------------------------------

bool TTermekForm::characteristicButton(int operation) {
    const AnsiString code = jellemzoEdit->RecordCount() > 0 ? jellemzoEdit->cikkszam->AsString() : shownCode_;
    // The operation moves and changes jellemzok; with loading_ set the source's handler does not
    // copy a row over the edit line in between.
    loading_ = true;
    const bool ok = jellemzoEditor_->runOperation(operation);
    loading_ = false;
    {
        DisableDataChange quiet(jellemzoEditSource);
        EditRow(jellemzoEdit);
        jellemzoEdit->cikkszam->SetAsString(code);
        jellemzoEdit->Post();
    }
    if (ok) {
        if (operation != roCancel) {
            setState(esChanged);
            // Without this flag writeProduct would pass no characteristics and the change would
            // not be saved.
            jellemzoChanged_ = true;
        }
        return true;
    }
    showChangeFailed("torzsmsg_arujellemzo_change_failed", "torzsmsg_arujellemzo_change_failed_desc");
    return false;
}

AnsiString TTermekForm::dataFolder() const {
    TShellDMod* d = dmod();
    return d && d->GetSession() ? d->GetSession()->dataPath() : AnsiString();
}

namespace {

// A relative attachment value that names no ".." component, so it stays inside its folder.
bool StaysInside(const AnsiString& relative) {
    const std::string& s = relative.str();
    // Splits at both kinds of separator and compares whole components: kep\..\a.jpg is refused,
    // kep/a..b.jpg is not. The bound is inclusive, so an empty component after a closing separator
    // is looked at too before the loop ends.
    for (size_t from = 0; from <= s.size();) {
        size_t sep = s.find_first_of("\\/", from);
        if (sep == std::string::npos) sep = s.size();
        if (s.compare(from, sep - from, "..") == 0) return false;
        from = sep + 1;
    }
    return true;
}

bool IsLauncherName(std::string name) {
    // Lower-cased first, so Start.DESKTOP is recognised too. The cast to unsigned char is needed,
    // as tolower is undefined for most negative values and accented letters may be negative in a
    // plain char.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    static const std::string kLauncher = ".desktop";
    return name.size() >= kLauncher.size() && name.compare(name.size() - kLauncher.size(), kLauncher.size(), kLauncher) == 0;
}

// What the desktop's opener may be handed: an existing regular file (a link followed) that no
// one may execute and that is no launcher, whose opening would run what it names.
bool IsOpenableDocument(const AnsiString& path) {
    const std::string os = sys::ToOsPath(sys::ResolvePath(path));
    // stat follows a link, so the type and mode tested are those of the target; a directory or a
    // device fails the regular-file test, a missing file the call itself.
    struct stat st {};
    if (::stat(os.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    if (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) return false;
    if (IsLauncherName(os)) return false;
    // The target of a link may have another name: a link manual.pdf to start.desktop passes the
    // first name check and is refused here. realpath allocates its result, so free releases it;
    // free accepts the null of a failed call.
    char* real = ::realpath(os.c_str(), nullptr);
    const bool launcher = real && IsLauncherName(real);
    std::free(real);
    return !launcher;
}

}  // namespace

AnsiString TTermekForm::attachmentPath(const AnsiString& value) const {
    if (value.IsEmpty()) return value;
    const AnsiString data = dataFolder();
    // A leading percent sign means a file in the company's own attachment folder: %a1.jpg for
    // company 7 becomes 007/csatolas/termek/a1.jpg below the data folder. An empty result is the
    // sign of a refused value.
    if (value[1] == '%') {
        const AnsiString rest = value.SubString(2, value.Length() - 1);
        if (!StaysInside(rest)) return AnsiString();
        char folder[32];
        std::snprintf(folder, sizeof folder, "%03d", dmod() ? dmod()->GetCegkod() : 0);
        return data + "/" + folder + "/csatolas/termek/" + rest;
    }
    // The converted form serves only to see whether the path is absolute; what is returned is the
    // value as stored.
    const AnsiString plain = sys::NativePath(value);
    if (!plain.IsEmpty() && plain[1] == '/') return value;
    // a value stored relative to the data folder resolves against it, and stays inside it
    if (!StaysInside(value)) return AnsiString();
    return data + "/" + value;
}

void TTermekForm::attachmentChoose(int i) {
    TermekCsatolas& c = csatolasok[i];
    TOpenDialog dialog(nullptr);
    dialog.InitialDir = dataFolder();
    if (!dialog.Execute()) return;
    // Both sides are lower-cased, so the comparison with the data folder ignores case; the name is
    // also stored that way.
    AnsiString name = Lower(dialog.FileName);
    AnsiString data = Lower(dataFolder());
    while (!data.IsEmpty() && (data[data.Length()] == '/' || data[data.Length()] == '\\'))
        data = data.SubString(1, data.Length() - 1);
    // A file below the data folder is stored relative to it. With data /srv/adat (9 characters)
    // and name /srv/adat/kep/a.jpg (19), SubString(11, 9) leaves kep/a.jpg. The separator test
    // keeps /srv/adat2/a.jpg from being taken for a file inside.
    if (!data.IsEmpty() && name.Length() > data.Length() && name.SubString(1, data.Length()) == data &&
        (name[data.Length() + 1] == '/' || name[data.Length() + 1] == '\\'))
        name = name.SubString(data.Length() + 2, name.Length() - data.Length() - 1);
    const int size = c.row->jellemzoertek->Size;
    // The field has a fixed size; a longer name is refused with a message, because a cut one would
    // no longer name the chosen file.
    if (name.Length() > size) {
        char detail[96];
        std::snprintf(detail, sizeof detail, "Maximum %d hosszúságú fájlnevet tud tárol a program."_cp, size);
        showError("Fájlnév túl hosszú, nem lehet tárolni!"_a.c_str(), detail);
        return;
    }
    EditRow(c.row);
    c.row->cikkszam->SetAsString(shownCode_);
    c.row->jellemzokod->SetAsInteger(c.kod);
    c.row->jellemzoertek->SetAsString(name);
    c.row->Post();
    jellemzoChanged_ = true;
}

// Sets the name from the product code: code A1 gives %A1 and the attachment's suffix, which
// attachmentPath resolves in the company's folder. Whether the file exists is not checked here.
void TTermekForm::attachmentName(int i) {
    TermekCsatolas& c = csatolasok[i];
    EditRow(c.row);
    c.row->cikkszam->SetAsString(shownCode_);
    c.row->jellemzokod->SetAsInteger(c.kod);
    c.row->jellemzoertek->SetAsString("%" + shownCode_ + c.suffix);
    c.row->Post();
    jellemzoChanged_ = true;
}

void TTermekForm::attachmentView(int i) {
    TermekCsatolas& c = csatolasok[i];
    PostIfEditing(c.row, true);
    const AnsiString value = c.row->RecordCount() > 0 ? c.row->jellemzoertek->AsString() : AnsiString();
    if (value.IsEmpty()) return;
    const AnsiString path = attachmentPath(value);
    // a missing file is not opened; a value that climbs out of its folder, or names a program,
    // a launcher or no regular file, is refused with its name
    if (!path.IsEmpty() && !sys::FileExists(path)) return;
    // An empty path has to reach this test: it is how attachmentPath reports a refused value, and
    // it must lead to the message rather than the silent return above.
    if (path.IsEmpty() || !IsOpenableDocument(path)) {
        showError("A csatolt fájl nem nyitható meg!"_a.c_str(), value.c_str());
        return;
    }
    vcl::ShellOpen(path);
}

// ---- fronts -----------------------------------------------------------------------------------

namespace {

bool RunSelect(TorzsGuiModule* module, AruKeresesFuncParams* request) {
    // The null global keeps this form out of TermekForm, so an open product window and a selection
    // can stand side by side. The form lives for this call only and is deleted on both ways out.
    auto* form = new TTermekForm(module->Front()->Owner(), nullptr, module);
    bool ok = false;
    try {
        // Called before the form is shown, so the request is only stored here and run by initForm.
        form->applyRequest(request);
        TWinControl* caller = nullptr;
        if (TForm* main = Application->MainForm()) caller = main->ActiveMDIChild() ? main->ActiveMDIChild() : main;
        ok = form->showModalFor(mrOk, caller);
        if (ok) {
            const AnsiString code = form->list->RecordCount() > 0 ? form->list->cikkszam->AsString() : AnsiString();
            // The buffer is zeroed and at most size - 1 characters are copied, so the code
            // returned is terminated; an empty list gives an empty code although the answer was
            // mrOk.
            std::memset(request->cikkszam, 0, sizeof request->cikkszam);
            std::strncpy(request->cikkszam, code.c_str(), sizeof request->cikkszam - 1);
        } else {
            request->cikkszam[0] = 0;
        }
    } catch (...) {
        delete form;
        throw;
    }
    delete form;
    return ok;
}

TTermekForm* ShowForm(TorzsGuiModule* module) {
    bool created = false;
    TTermekForm* form = ShowSingleForm(
        TermekForm, [&] { return new TTermekForm(module->Front()->Owner(), &TermekForm, module); }, created);
    Application->ProcessMessages();
    return form;
}

}  // namespace

bool OpenTermekKereses(TorzsGuiModule* module, void* request) {
    auto* r = static_cast<AruKeresesFuncParams*>(request);
    if (r && r->select) return RunSelect(module, r);
    // Both facts are taken before ShowForm, which makes and shows the window and would change
    // them.
    const bool wasVisible = TermekForm && TermekForm->Visible();
    const bool madeNow = !TermekForm;
    // A window opened now reads its lists and its first search under one hold; one made now
    // read its price forms under it, which its first search then takes.
    ListReadLocks reads;
    const bool formsHeld = !wasVisible && HoldOpeningReads(reads, module->GetDMod());
    TTermekForm* form = ShowForm(module);
    if (!form) return true;
    // Only a form made by this call read its price forms under these locks; a hidden older one has
    // a list from earlier, which must not be passed on as current.
    form->priceFormsHeld(madeNow && formsHeld);
    if (r) form->applyRequest(r);
    else if (!wasVisible) {
        // A plain opening without a request searches by code with the detail panel hidden (mode
        // 64). A window that was already visible keeps its list as it is.
        AruKeresesFuncParams fresh;
        fresh.mode = 64;
        fresh.kulcs = 2006;
        form->applyRequest(&fresh);
    }
    form->priceFormsHeld(false);
    return true;
}

bool OpenTermekKeszites(TorzsGuiModule* module, void* request) {
    auto* r = static_cast<AruKeresesFuncParams*>(request);
    TShellDMod* d = module->GetDMod();
    const int company = d ? d->GetModCeg()[1] : 0;
    if (r && r->select) {
        if (!module->CheckAccess(r->mode, 1, company)) return false;
        // Set after the check, which needs the mode the caller asked for; from here the form
        // starts with an empty product.
        r->mode = 4;
        return RunSelect(module, r);
    }
    if (!module->CheckAccess(4, 1, company)) return true;
    TTermekForm* form = ShowForm(module);
    if (!form) return true;
    AruKeresesFuncParams fresh;
    fresh.mode = 4;
    form->applyRequest(r ? r : &fresh);
    return true;
}
