/*
 * Runs the posting search of a warehouse, both as the single standing window and as a modal picker
 * that hands the chosen posting back to its caller. The edits at the top write into a one-row
 * dataset; refreshRec turns that row into request_, and applyRequest reads the matching heads into
 * the list, writes the request back into the edits, sorts and sets the row. Requests from other
 * windows enter applyRequest directly. A request that arrives before the form is initialized is
 * only stored, so the order of showing and applying matters. Opening, copying, cancelling and
 * invoicing a posting are passed on as function calls to the module fronts.
 */
#include "tervix/modules/keszlet/rkonyvkereses.h"

#include <cstring>
#include <functional>
#include <vector>

#include "platform/sys/codepage.h"
#include "platform/sys/literal.h"
#include "platform/vcl/forms.h"
#include "tervix/db/datasets/cdsrecstore.h"
#include "tervix/db/datasets/partner/partnercds.h"
#include "tervix/db/datasets/vcldbutil.h"
#include "tervix/db/datasets/work/workhelpers.h"
#include "tervix/db/records/anyag.h"
#include "tervix/db/records/param.h"
#include "tervix/forms/gridexport.h"
#include "tervix/forms/modulebinding.h"
#include "tervix/forms/placecontrol.h"
#include "tervix/modules/keszlet/keszletkit.h"
#include "tervix/modules/keszlet/keszletmodule.h"
#include "tervix/modules/partner/partnerbrowser.h"
#include "tervix/modules/szamla/szamlaparams.h"
#include "tervix/services/DBWAnyag.h"
#include "tervix/services/DBWParam.h"
#include "tervix/services/DBWPartner.h"
#include "tervix/services/FldSearch.h"
#include "vclkit/Datasetguards.h"
#include "vclkit/Dropdownbutton.h"
#include "vclkit/Gridhelper.h"
#include "vclkit/Qzdbedit.h"

using namespace keszlet;

// The standing window only; the modal picker is built with a null global and leaves this pointer
// alone.
TRaktariKonyvelesKeresesForm* RaktariKonyvelesKeresesForm = nullptr;

namespace {

// TColor keeps blue in the high byte, so this is red 250, green 246, blue 233.
constexpr TColor kAltRow = TColor(233 << 16 | 246 << 8 | 250);

// The label gets an empty component name, so several can share one owner; the result is kept only
// where the caller goes on to colour the label.
TLabel* Label(TComponent* owner, TWinControl* parent, const AnsiString& caption, int left, int top, int width) {
    auto* l = PlaceControl<TLabel>(owner, parent, "", left, top, width, 17);
    l->SetCaption(caption);
    return l;
}

}  // namespace

// Builds datasets first, then the controls bound to them, then the grid, and last the partner
// search, which needs both edits and datasets. Warehouses, movement types and postings are not
// read here: initForm and applyRequest do that.
TRaktariKonyvelesKeresesForm::TRaktariKonyvelesKeresesForm(TComponent* owner, TRaktariKonyvelesKeresesForm** global,
                                                           KeszletGuiModule* module)
    : TDialogForm(owner, global), module_(module) {
    // Set before the controls are built, so code that runs during construction already finds the
    // window. It is null for the modal picker.
    if (global) *global = this;
    SetCaption("Raktári könyvelések"_a);
    // The buttons beside the filter end 8 pixels inside the right edge.
    SetClientWidth(910);
    SetClientHeight(540);
    designPanel(910, 540, akLeft | akTop | akRight | akBottom);

    // The filter uses the same record layout as a posting head. Its one row is posted at once
    // because the later code only edits this row and never appends another.
    filter = new TDBWAnyagfejCDS(this);
    createCDSWithDS(filter, filterSource, nullptr, this);
    filter->Append();
    filter->Post();
    // The partner name has a one-row dataset of its own, apart from the filter, so writeFilter can
    // keep or blank it independently of the code.
    partnerRow = new TClientDataSet(this);
    NewStringField("partnernev", 31, partnerRow);
    createCDSWithDS(partnerRow, partnerSource, nullptr, this);
    partnerRow->Append();
    partnerRow->Post();
    mozgasnemek = new TDBWMozgasnemCDS(this);
    createCDSWithDS(mozgasnemek, mozgasnemSource, nullptr, this);
    raktarak = new TDBWRaktarCDS(this);
    createCDSWithDS(raktarak, raktarSource, nullptr, this);
    // Filled by the same service call that reads the heads; applyRequest takes the partner names
    // from it. No control shows it, so it has no data source.
    gyujtokodok = new TDBWGyujtokodCDS(this);
    gyujtokodok->CreateDataSet();
    list = new TDBWAnyagfejCDS(this);
    // The extra fields must be added before the dataset is opened. The movement name is looked up
    // from mozgasnemek, which therefore has to exist by now; partnernev is a plain field that
    // applyRequest fills row by row.
    NewLookupField(this, list, "mozgasnemnev", "mozgasnem", mozgasnemek, "mozgasnemkod", "nev");
    NewStringField("partnernev", 31, list);
    createCDSWithDS(list, listSource, nullptr, this);

    auto* top = PlaceControl<TPanel>(this, panMain, "panSearch", 0, 0, 900, 64);
    top->SetAlign(alTop);
    top->SetBevelOuter(bvNone);
    Label(this, top, "Raktár"_a, 8, 4, 150);
    cbRaktar = PlaceControl<TDBLookupComboBox>(this, top, "cbRaktar", 8, 22, 150, 22);
    setupDBLookupComboBox(cbRaktar, "raktarkod", filterSource, raktarak, raktarSource, "raktarkod", "nev", nullptr);
    Label(this, top, "Sorsz."_a, 164, 4, 60);
    edTetelszam = PlaceControl<TQzDBEdit>(this, top, "edTetelszam", 164, 22, 60, 22);
    BindToField(edTetelszam, filterSource, filter->tetelszam);
    Label(this, top, "Mozgásnem"_a, 230, 4, 130);
    cbMozgasnem = PlaceControl<TDBLookupComboBox>(this, top, "cbMozgasnem", 230, 22, 130, 22);
    setupDBLookupComboBox(cbMozgasnem, "mozgasnem", filterSource, mozgasnemek, mozgasnemSource, "mozgasnemkod", "nev",
                          nullptr);
    Label(this, top, "Dátum"_a, 366, 4, 90);
    edDatum = PlaceControl<TQzDBEdit>(this, top, "edDatum", 366, 22, 90, 22);
    BindToField(edDatum, filterSource, filter->datum);
    Label(this, top, "Bizonylat"_a, 462, 4, 110);
    edBizonylat = PlaceControl<TQzDBEdit>(this, top, "edBizonylat", 462, 22, 110, 22);
    BindToField(edBizonylat, filterSource, filter->bizonylatszam);
    Label(this, top, "Partner kód"_a, 578, 4, 70);
    edPartnerkod = PlaceControl<TQzDBEdit>(this, top, "edPartnerkod", 578, 22, 64, 22);
    BindToField(edPartnerkod, filterSource, filter->partner1);
    Label(this, top, "Partner név"_a, 646, 4, 120);
    edPartnernev = PlaceControl<TQzDBEdit>(this, top, "edPartnernev", 646, 22, 150, 22);
    BindToField(edPartnernev, partnerSource, partnerRow->FieldByName("partnernev"));
    // Each edit gets its own handler with the edit captured by value. Clearing the key keeps Enter
    // from reaching the edit's default handling after the search has run.
    for (TQzDBEdit* e : {edTetelszam, edDatum, edBizonylat, edPartnerkod, edPartnernev})
        e->OnKeyPress = [this, e](TObject*, char& key) {
            if (key != '\r') return;
            key = 0;
            filterEnter(e);
        };
    btnValaszt = PlaceControl<TButton>(this, top, "btnValaszt", 802, 4, 92, 24);
    btnValaszt->SetCaption("Választ"_a);
    btnValaszt->OnClick = [this](TObject*) {
        skipTitleClick = true;
        openSelected();
    };
    // Lies exactly over btnValaszt and starts hidden, so the two must not be visible together.
    btnElvet = PlaceControl<TButton>(this, top, "btnElvet", 802, 4, 92, 24);
    btnElvet->SetCaption("Elvet");
    btnElvet->SetVisible(false);
    btnValaszt->Anchors = akRight | akTop;
    popupList = new TPopupMenu(this);
    auto* drop = PlaceControl<TDropdownButton>(this, top, "btnFunc", 802, 32, 92, 24);
    drop->PopupMenu = popupList;
    btnFunc = drop->btnDropdownButton;
    btnFunc->SetCaption("&Utolsó tételek"_a);
    drop->Anchors = akRight | akTop;
    btnFunc->OnClick = [this](TObject*) { lastPostings(); };

    auto* bottom = PlaceControl<TPanel>(this, panMain, "panSzinek", 0, 516, 900, 24);
    bottom->SetAlign(alBottom);
    bottom->SetBevelOuter(bvNone);
    Label(this, bottom, "Színek:"_a, 8, 4, 50);
    labErvenytelenitve = Label(this, bottom, " Érvénytelenítve"_a, 62, 4, 96);
    labErvenytelenites = Label(this, bottom, " Érvénytelenítés"_a, 162, 4, 96);
    // The samples take the same two constants as rowColor, so the legend and the rows change
    // together.
    for (auto [label, color] :
         {std::pair{labErvenytelenitve, kErvenytelenitettColor}, std::pair{labErvenytelenites, kStornoColor}}) {
        label->Font().SetColor(color);
        label->SetTransparent(false);
        label->SetColor(clWindow);
    }

    grid = PlaceControl<TDBGrid>(this, panMain, "grid", 0, 64, 900, 452);
    grid->SetAlign(alClient);
    grid->SetDataSource(listSource);
    grid->PopupMenu = popupList;
    // A column is added with its sort key, its index fields and, where there is one, the filter
    // edit that belongs to it. filterEnter relies on that link: Enter in edDatum finds
    // kRkKeyDatum. The second index field, tetelszam, keeps postings of equal date, document or
    // partner in number order.
    customizer_ = std::make_unique<GridCustomizer>(grid, kAltRow, clBlue);
    // The customizer works on the form's own sortKey through its address, so that member has to
    // outlive it.
    customizer_->sortKeyVar = &sortKey;
    GridCustomizer& c = *customizer_;
    c.addColumn("tetelszam", 50, true, kRkKeySorszam, "tetelszam", edTetelszam)->Title()->SetCaption("Sorsz."_a);
    c.addColumn("mozgasnemnev", 110, true, 15009, "mozgasnem")->Title()->SetCaption("Mozgásnem"_a);
    c.addColumn("ertek", 100, true)->Title()->SetCaption("Érték"_a);
    c.addColumn("datum", 80, true, kRkKeyDatum, "datum;tetelszam", edDatum)->Title()->SetCaption("Dátum"_a);
    c.addColumn("bizonylatszam", 120, true, kRkKeyBizonylat, "bizonylatszam;tetelszam", edBizonylat)
        ->Title()
        ->SetCaption("Bizonylatszám"_a);
    c.addColumn("ervenytelenitve", 34, true)->Title()->SetCaption("Érv."_a);
    // Addresses the last column by its index, so it must directly follow the addColumn of
    // ervenytelenitve.
    c.addColAttr(grid->Columns()->Count() - 1, GridCustomizer::boolCheck);
    c.addColumn("partner1", 70, true, kRkKeyPartner, "partner1;tetelszam", edPartnerkod)
        ->Title()
        ->SetCaption("Partner kód"_a);
    c.addColumn("partnernev", 220, false, 15022, "partnernev;tetelszam")->Title()->SetCaption("Partner név"_a);
    SetupGridLook(customizer_.get(), kRkKeySorszam, kAltRow, clBlue);
    // The hook gets the address of skipTitleClick; the actions here that open a posting or an
    // invoice raise the flag.
    HookRowColorAndTitleClick(customizer_.get(), [this] { return rowColor(); }, &skipTitleClick);
    grid->OnDblClick = [this](TObject*) {
        skipTitleClick = true;
        openSelected();
    };

    partnerBrowser_ = std::make_unique<PartnerBrowser>(module_ ? module_->BoundFront(105) : nullptr, filter->partner1,
                                                       partnerRow->FieldByName("partnernev"), edPartnerkod,
                                                       edPartnernev, nullptr, nullptr);
    // Both one-row datasets are posted before browsing, so a code or name still being typed is
    // stored when the partner search starts. The empty entry closes the table.
    const BrowseFieldEntry table[] = {
        {edPartnerkod, 0, [this](TObject* s) {
             PostIfEditing(filter, true);
             PostIfEditing(partnerRow, true);
             partnerBrowser_->Browse(s);
         }},
        {edPartnernev, 0, [this](TObject* s) {
             PostIfEditing(filter, true);
             PostIfEditing(partnerRow, true);
             partnerBrowser_->Browse(s);
         }},
        {}};
    setBrowseFields(table);

    // Down in the partner-name edit drops the partners whose name begins with the text, shown as
    // name and code; the chosen one's code and name go into the filter.
    partners = new TDBWPartnerCDS(this);
    partners->CreateDataSet();
    cbPartnerList = newDropDownCombo(this, 10);
    setupDBLookupComboBox(cbPartnerList, "partner1", filterSource, partners, NewDataSource(this, partners), "partnerkod",
                          "partnernev;partnerkod", nullptr);
    partnerSearch_ = std::make_unique<PartnerFldSearch>(this, cbPartnerList, partners, partners->partnerkod,
                                                        partners->partnernev, filter->partner1,
                                                        partnerRow->FieldByName("partnernev"), nullptr, edPartnernev,
                                                        edPartnerkod->Width() + edPartnernev->Width() + 100);
    partnerSearch_->belowControl = edPartnerkod;
    partnerSearch_->db = &partnerRef_;
    // The partner database is fetched anew at each Down and becomes null when the module or its
    // partner service is absent. Other keys stay with the edit.
    edPartnernev->OnKeyDown = [this](TObject* sender, WORD& key, TShiftState shift) {
        if (key != VK_DOWN) return;
        TShellDMod* d = DMod(module_);
        partnerDb_ = d && d->GetPartner() ? d->GetPartner()->GetPartnerDb() : nullptr;
        partnerSearch_->OnKeyDown(sender, key, shift);
    };
    initActionSetup(actionSetup, 0);
    actionSetup.gridSource = listSource;
    // The starting request, which initForm runs in select mode unless the caller's own has
    // replaced it. A negative number asks for that many last postings, here kRowLimit of them.
    request_.mode = 64;
    request_.kulcs = kRkKeySorszam;
    request_.tetelszam = -kRowLimit;
}

// The customizer holds the grid and the address of sortKey. The grid is destroyed with the base
// class, so the customizer is dropped here while both still exist.
TRaktariKonyvelesKeresesForm::~TRaktariKonyvelesKeresesForm() {
    DoDestroy();
    customizer_.reset();
}

// Judges the current row of the list. The sign of the value is tested first, so a negative posting
// that is also marked invalid gets kStornoColor. An empty list has no current row and takes the
// normal text colour.
TColor TRaktariKonyvelesKeresesForm::rowColor() const {
    if (list->RecordCount() == 0) return clWindowText;
    if (list->ertek->AsFloat() < 0) return kStornoColor;
    if (list->ervenytelenitve->AsBoolean()) return kErvenytelenitettColor;
    return clWindowText;
}

// Rebuilds the menu from nothing, so it can be called again. The flag in an entry says whether it
// stays in select mode, where the actions that create or export something are left out. An entry
// without a function is a separator.
void TRaktariKonyvelesKeresesForm::buildPopup() {
    struct Entry {
        const char* caption;
        bool modal;
        std::function<void()> run;
    };
    std::vector<Entry> all = {
        {"Kiválasztás/Módosítás"_cp, true, [this] { openSelected(); }},
        {"-", true, nullptr},
        {"&Utolsó tételek"_cp, true, [this] { lastPostings(); }},
        {"-", true, nullptr},
        {"Másolás"_cp, false, [this] { copyPosting(rkfMasolat); }},
        {"Érvénytelenítés"_cp, false, [this] { copyPosting(rkfStorno); }},
        {"-", false, nullptr},
        {"Könyvelés számlázása"_cp, false, [this] { invoicePosting(1); }},
    };
    if (module_ && module_->Switches().IsOn(kSzallitolevel)) {
        all.push_back({"-", false, nullptr});
        all.push_back({"Szállítólevél kiállítása"_cp, false, [this] { invoicePosting(8); }});
    }
    if (module_ && module_->Switches().IsOn(kXLSRiport)) {
        all.push_back({"-", true, nullptr});
        all.push_back({"Vágólapra másol"_cp, false, [this] { copyToClipboard(); }});
        all.push_back({"XLS export", false, [this] { exportXls(); }});
    }
    popupList->Items()->Clear();
    const bool modal = selectMode();
    for (const Entry& e : all) {
        if (modal && !e.modal) continue;
        auto* m = new TMenuItem(this);
        m->Caption = e.caption;
        // The function is copied into the handler because the entry list is gone once this method
        // returns.
        if (e.run) m->OnClick = [run = e.run](TObject*) { run(); };
        popupList->Items()->Add(m);
    }
}

// Loads what the filter combos need, then sets up menu and decimals. The first search runs here
// only in select mode; the standing window gets its request from OpenRaktariKonyvKereses after it
// is shown.
void TRaktariKonyvelesKeresesForm::initForm() {
    TQzBaseForm::initForm();
    ReadWarehouses(module_, raktarak);
    FilterPostingWarehouses(raktarak);
    {
        DisableDataChange quiet(filterSource);
        filter->Edit();
        // Starts with the warehouse left current after filtering, or 0 when none is left;
        // applyRequest would otherwise choose the first one itself.
        filter->raktarkod->SetAsInteger(raktarak->RecordCount() ? raktarak->raktarkod->AsInteger() : 0);
        filter->Post();
    }
    cbRaktar->RebuildList();
    ReadMovementTypes(module_, mozgasnemek, 1);
    // Code 0 is the entry for all movement types. It has to be named in the filter below too, or
    // the row would disappear from the combo.
    AddMovementTypeRow(mozgasnemek, 0, "Mind");
    mozgasnemek->SetFilter(
        "mozgasnemkod = 0 or mozgasnemkod = 1 or mozgasnemkod = 2 or mozgasnemkod = 3 or mozgasnemkod = 5");
    mozgasnemek->SetFiltered(true);
    cbMozgasnem->RebuildList();
    buildPopup();
    TShellDMod* d = DMod(module_);
    // Without a parameter service defaultDecimals_ keeps the value it had. valueDecimals is set
    // again for the warehouse of each search.
    if (d && d->GetParam()) d->GetParam()->GetParamIntDef(defaultDecimals_, 6, 11, 2, true);
    valueDecimals = defaultDecimals_;
    // Runs the request stored before the window was shown. With no result the focus goes to the
    // number edit so the user can type another, otherwise to the grid.
    if (selectMode()) {
        applyRequest(&request_);
        if (list->RecordCount() == 0) {
            if (edTetelszam->CanFocus()) edTetelszam->SetFocus();
        } else if (grid->CanFocus()) {
            grid->SetFocus();
        }
    }
}

int TRaktariKonyvelesKeresesForm::currentWarehouse() const { return filter->raktarkod->AsInteger(); }
int TRaktariKonyvelesKeresesForm::currentMovementType() const { return filter->mozgasnem->AsInteger(); }

// Runs a search and brings list, filter edits, sort order and status in line with it. The result
// is true on every path; a failed read shows in lastStatus and in the message at the end. The
// request may be request_ itself, as in refreshRec and lastPostings, or one from outside.
bool TRaktariKonyvelesKeresesForm::applyRequest(RaktariKonyvKeresesFuncParams* request) {
    if (!request) return true;
    // The datasets are not filled yet, so the request is only kept. The comparison avoids copying
    // request_ onto itself.
    if (!initialized) {
        if (request != &request_) request_ = *request;
        return true;
    }
    if (request->mode == 1) return true;
    // Works on a copy, so adjusting the number below does not change the caller's request.
    RaktariKonyvKeresesFuncParams r = *request;
    AnsiString text;
    int limit = 0;
    bool toLast = false;
    // Turns the key into the search text. By number, 120 gives "120" and starts at the first row;
    // 0 gives "-50" and -50 gives "-50", both ending on the last row. Only this branch sets a row
    // limit. An empty partner code or document number gives an empty text, and then nothing is
    // read and the list stays empty.
    switch (r.kulcs) {
        case kRkKeyDatum: text = AnsiString::Format("%d", int(r.datum)); break;
        case kRkKeyPartner: text = r.partnerkod; break;
        case kRkKeyBizonylat: text = r.bizonylatszam; break;
        default:
            limit = kRowLimit;
            if (r.kulcs == kRkKeySorszam && r.tetelszam == 0) {
                text = "-50";
                toLast = true;
            } else {
                text = AnsiString::Format("%d", int(r.tetelszam));
                toLast = r.tetelszam < 0;
            }
            break;
    }
    int32_t warehouse = r.raktarkod;
    // Warehouse 0 means none was named, so the first in the list is taken. With no warehouse at
    // all it stays 0.
    if (warehouse == 0 && raktarak->RecordCount() > 0) {
        raktarak->First();
        warehouse = raktarak->raktarkod->AsInteger();
    }
    lastStatus = 0;
    {
        // The grid is held still while rows are added and the loop below moves through them. Both
        // datasets are emptied even when no read follows, so an earlier result can't remain under
        // a new filter.
        EnableControlsGuard off(list, true);
        list->EmptyDataSet();
        gyujtokodok->EmptyDataSet();
        TShellDMod* d = DMod(module_);
        if (!text.IsEmpty() && d && d->GetAnyag()) {
            CDSRecStore<anyagfej_rec, dbrec::anyag::ANYAGFEJ> heads(list, limit);
            CDSRecStore<gyujtokod_rec, dbrec::param::GYUJTOKOD> codes(gyujtokodok);
            const int status = d->GetAnyag()->ReadAnyagfejek(heads, &codes, r.kulcs == 0 ? kRkKeySorszam : r.kulcs,
                                                             warehouse, text.c_str(), r.mozgasnem, true);
            // 2 only says that a collector code named by a head does not exist
            if (status != 0 && status != 2) lastStatus = status;
            // Puts the partner names into the rows. A head without a partner code, or with a code
            // missing from gyujtokodok, gets an empty name.
            for (list->First(); !list->Eof(); list->Next()) {
                const AnsiString code = list->partner1->AsString();
                AnsiString name;
                if (!code.IsEmpty() && gyujtokodok->Locate("gyujtokod", Variant(code), {}))
                    name = gyujtokodok->FieldByName("gyujtonev")->AsString();
                list->Edit();
                list->FieldByName("partnernev")->SetAsString(name);
                list->Post();
            }
        }
    }
    r.raktarkod = warehouse;
    // A negative value was a count of last postings, not a posting number, so it must not appear
    // in the number edit.
    if (r.tetelszam < 0) r.tetelszam = 0;
    // A request from outside is stored with its resolved warehouse and without a negative number.
    // The window's own request takes over only the warehouse, so after lastPostings request_ still
    // holds -kRowLimit.
    if (request != &request_) request_ = r;
    else request_.raktarkod = warehouse;
    writeFilter(r);
    sortKey = r.kulcs == 0 ? kRkKeySorszam : r.kulcs;
    // Sorting has to come before First and Last, since the index decides which rows those are.
    customizer_->changeSortOrder(sortKey);
    if (toLast) list->Last();
    else list->First();
    customizer_->showSortOrder(sortKey);
    // A warehouse with kerekvegosszeg set shows values without decimals, the others with the
    // default number. The format takes at most 4: a setting of 6 is shown with 4. Locate also
    // makes the searched warehouse the current row of raktarak.
    valueDecimals = raktarak->Locate("raktarkod", Variant(int(warehouse)), {}) && raktarak->kerekvegosszeg->AsBoolean()
                        ? 0
                        : defaultDecimals_;
    list->ertek->DisplayFormat = AnsiString(
        sys::FromUtf16(module_ ? module_->Formats().NumberFormat(std::min(valueDecimals, 4)) : u"0.00"));
    if (list->RecordCount() > 0 && grid->CanFocus()) grid->SetFocus();
    setMode(8);
    const int count = list->RecordCount();
    // A number search that fills the list up to its limit gets a different status from a shorter
    // one, because further postings may exist. For the other keys limit is 0 and this case does
    // not arise.
    if (lastStatus == 0) showStatus(3, limit > 0 && count >= limit ? 3 : 1, count);
    else if (lastStatus == -917) showSearchStatus(lastStatus, 0, 0);   // the server connection was lost
    else showStatus(3, 2, 0);
    if (lastStatus != 0 && lastStatus != -917) {
        // A refused lock or a failing database leaves the list short: the user is told so.
        showError("A könyvelési tételek olvasása nem sikerült!"_cp,
                  AnsiString::Format("Hibakód: %d"_cp, lastStatus).c_str());
    }
    return true;
}

// Shows a request in the filter edits. A date of 0 or one that can't be converted clears the date,
// and a number below 1 clears the number, so the next refreshRec does not search by them.
void TRaktariKonyvelesKeresesForm::writeFilter(const RaktariKonyvKeresesFuncParams& r) {
    DisableDataChange quiet(filterSource);
    filter->Edit();
    filter->raktarkod->SetAsInteger(r.raktarkod);
    TDateTime date;
    if (r.datum != 0 && LongToDateChecked(date, r.datum)) filter->datum->SetAsDateTime(date);
    else filter->datum->Clear();
    filter->bizonylatszam->SetAsString(r.bizonylatszam);
    filter->partner1->SetAsString(r.partnerkod);
    filter->ertek->SetAsFloat(r.ertek);
    if (r.tetelszam < 1) filter->tetelszam->Clear();
    else filter->tetelszam->SetAsInteger(r.tetelszam);
    filter->mozgasnem->SetAsInteger(r.mozgasnem);
    filter->Post();
    // The name is blanked only when there is no partner code; with a code, the name chosen or
    // typed before stays beside it.
    if (r.partnerkod[0] == 0) {
        DisableDataChange quietName(partnerSource);
        partnerRow->Edit();
        partnerRow->FieldByName("partnernev")->SetAsString("");
        partnerRow->Post();
    }
}

// Hands the current row to the caller of the picker. On an empty list warehouse and number become
// 0 and the result is false, while the movement type is left as it was.
bool TRaktariKonyvelesKeresesForm::returnSelection(RaktariKonyvKeresesFuncParams* request) {
    if (list->RecordCount() == 0) {
        request->raktarkod = 0;
        request->tetelszam = 0;
        return false;
    }
    request->raktarkod = list->raktarkod->AsInteger();
    request->tetelszam = list->tetelszam->AsInteger();
    request->mozgasnem = list->mozgasnem->AsInteger();
    return true;
}

// Builds request_ from the filter, where the first filled field wins: number, date, partner code,
// document. With number 120 and a date both present, only the number is searched. With all four
// empty, number 0 makes applyRequest show the last 50. Warehouse and movement type go along in
// each case.
bool TRaktariKonyvelesKeresesForm::refreshRec(int) {
    // Remembered before the search, since applyRequest may move the focus; with no result the user
    // returns to the control being used.
    TControl* was = ActiveControl();
    PostIfEditing(filter, true);
    request_.reset();
    if (filter->tetelszam->AsInteger() >= 1) {
        request_.kulcs = kRkKeySorszam;
        request_.tetelszam = filter->tetelszam->AsInteger();
    } else if (!filter->datum->IsNull()) {
        request_.kulcs = kRkKeyDatum;
        request_.datum = DateToLong(filter->datum->AsDateTime());
    } else if (!filter->partner1->AsString().IsEmpty()) {
        request_.kulcs = kRkKeyPartner;
        CopyText(request_.partnerkod, filter->partner1->AsString());
    } else if (!filter->bizonylatszam->AsString().IsEmpty()) {
        request_.kulcs = kRkKeyBizonylat;
        CopyText(request_.bizonylatszam, filter->bizonylatszam->AsString());
    } else {
        request_.kulcs = kRkKeySorszam;
        request_.tetelszam = 0;
    }
    request_.raktarkod = currentWarehouse();
    request_.mozgasnem = currentMovementType();
    request_.mode = 2;
    sortKey = request_.kulcs;
    if (!applyRequest(&request_)) return false;
    if (list->RecordCount() > 0) {
        if (grid->CanFocus()) grid->SetFocus();
    } else if (auto* w = dynamic_cast<TWinControl*>(was); w && w->CanFocus()) {
        w->SetFocus();
    }
    return true;
}

// Enter in an edit makes that edit the only search field. The others are cleared because
// refreshRec would otherwise prefer a number left from an earlier search to the date just typed.
// The partner name counts as the partner code, so Enter there keeps the code.
void TRaktariKonyvelesKeresesForm::filterEnter(TObject* sender) {
    TObject* own = sender == edPartnernev ? static_cast<TObject*>(edPartnerkod) : sender;
    {
        DisableDataChange quiet(filterSource);
        // Typed text is posted first, so that it is stored before the other fields are cleared and
        // the row is posted again.
        PostIfEditing(filter, true);
        PostIfEditing(partnerRow, true);
        filter->Edit();
        for (TQzDBEdit* e : {edTetelszam, edDatum, edBizonylat, edPartnerkod})
            if (e != own) filter->FieldByName(e->DataField().c_str())->Clear();
        filter->Post();
    }
    // A control that belongs to no column gives 0 and leaves the order alone. refreshRec then sets
    // sortKey again from the field it really searches by, which is the number when the edit was
    // empty.
    if (const int key = customizer_->findCtrlKey(own)) {
        sortKey = key;
        customizer_->changeSortOrder(key);
    }
    refreshRec(0);
}

// Asks for right 4 in mode 4 and for right 8 otherwise. Without a module the answer is false, so
// callers may use module_ unchecked after a true result.
bool TRaktariKonyvelesKeresesForm::checkRight() {
    return module_ && module_->CheckAccess(getMode() == 4 ? 4 : 8, kStockModule, StockCompany(module_));
}

// In select mode it only ends the modal window; OpenRaktariKonyvKereses then reads the row through
// returnSelection, which also catches an empty list. Otherwise the posting is opened in its own
// window by warehouse and number.
void TRaktariKonyvelesKeresesForm::openSelected() {
    if (selectMode()) {
        SetModalResult(mrOk);
        return;
    }
    if (list->RecordCount() == 0) {
        showMustSelect();
        return;
    }
    RaktariKonyvKeszitesFuncParams r;
    r.mode = 8;
    r.raktarkod = list->raktarkod->AsInteger();
    r.tetelszam = list->tetelszam->AsInteger();
    if (module_) module_->Front()->CallFunc(kfRaktariKonyvKeszites, &r);
    skipTitleClick = true;
}

// Keeps the warehouse and movement type but drops the other filter fields; applyRequest then
// clears their edits as well and stands on the last row.
void TRaktariKonyvelesKeresesForm::lastPostings() {
    PostIfEditing(filter, true);
    request_.reset();
    request_.kulcs = kRkKeySorszam;
    request_.raktarkod = filter->raktarkod->AsInteger();
    request_.mozgasnem = filter->mozgasnem->AsInteger();
    request_.tetelszam = -kRowLimit;
    request_.mode = 2;
    applyRequest(&request_);
    if (list->RecordCount() > 0 && grid->CanFocus()) grid->SetFocus();
}

// Writes nothing itself: it opens the posting window in mode 4 with number 0, as for a new
// posting, and names the current row as the source. sourceKind tells a copy from a cancellation.
void TRaktariKonyvelesKeresesForm::copyPosting(int sourceKind) {
    if (selectMode() || !checkRight()) return;
    if (list->RecordCount() == 0) {
        showMustSelect();
        return;
    }
    RaktariKonyvKeszitesFuncParams r;
    r.mode = 4;
    r.raktarkod = list->raktarkod->AsInteger();
    r.tetelszam = 0;
    r.forrasraktar = list->raktarkod->AsInteger();
    r.forrastetelszam = list->tetelszam->AsInteger();
    r.forrasfajta = sourceKind;
    if (sourceKind == rkfStorno) r.mozgasnem = 0;
    module_->Front()->CallFunc(kfRaktariKonyvKeszites, &r);
    skipTitleClick = true;
}

// Opens the invoice module's window with the current posting as source; padKind 8 leads to the
// delivery note, other kinds to the invoice.
void TRaktariKonyvelesKeresesForm::invoicePosting(int padKind) {
    if (selectMode() || !checkRight()) return;
    // A posting counts as invoiced only when all three document fields are filled; if one of them
    // is 0, the call goes on.
    if (list->RecordCount() > 0 && list->bizjelleg->AsInteger() != 0 && list->bizallomany->AsInteger() != 0 &&
        list->biztetelszam->AsInteger() != 0) {
        showError(module_->GetText("keszletmsg_rkonyv_mar_szamlazva").c_str(),
                  module_->GetText("keszletmsg_rkonyv_mar_szamlazva_desc").c_str());
        return;
    }
    if (list->RecordCount() == 0) {
        showMustSelect();
        return;
    }
    // The invoice module may be absent, and then nothing happens.
    UIModulePublics* front = module_->BoundFront(106);
    if (!front) return;
    SzamlaKeszitesFuncParams r;
    r.mode = 4;
    r.allomanyjelleg = padKind;
    r.allomanykod = 0;
    r.tetelszam = 0;
    r.raktarkod = list->raktarkod->AsInteger();
    // The document number field carries the posting's number here, which together with the
    // warehouse identifies the source.
    r.bizonylatszam = list->tetelszam->AsInteger();
    r.nyomtatasmodkod = 1;
    r.forrasfajta = 5;
    const int function = padKind == 8 ? sfSzallitoLevelKeszites : sfSzamlaKeszites;
    front->CallFunc(function, &r);
    skipTitleClick = true;
}

void TRaktariKonyvelesKeresesForm::copyToClipboard() {
    if (selectMode()) return;
    CopyGridToClipboard(CdsWithWidth{list, 0}, grid->Columns(), 0);
}

// Takes the grid's present columns, as the clipboard copy does, but stops on an empty list.
void TRaktariKonyvelesKeresesForm::exportXls() {
    if (selectMode() || list->RecordCount() == 0) return;
    GridXLS xls(list, grid->Columns(), "konyveles.xls");
    GridXLSExport exporter(&xls, "konyveles.xls", module_, module_ ? module_->MessageBoxes() : nullptr, Caption());
    exporter.SaveGridAsXls(true);
}

// Asks for right 4 directly, because checkRight would ask for right 8 in the mode a search leaves
// behind. In select mode it reports success without opening anything.
bool TRaktariKonyvelesKeresesForm::newRec() {
    if (selectMode()) return true;
    if (!module_ || !module_->CheckAccess(4, kStockModule, StockCompany(module_))) return false;
    RaktariKonyvKeszitesFuncParams r;
    r.mode = 4;
    r.raktarkod = currentWarehouse();
    module_->Front()->CallFunc(kfRaktariKonyvKeszites, &r);
    skipTitleClick = true;
    return true;
}

// Deletes nothing here: it opens the current posting in mode 8, just as openSelected does, and
// returns false. The reference argument is not touched.
bool TRaktariKonyvelesKeresesForm::deleteRec(int&) {
    if (selectMode()) {
        showMustSelect();
        return true;
    }
    RaktariKonyvKeresesFuncParams chosen;
    if (!returnSelection(&chosen)) {
        showMustSelect();
        return true;
    }
    RaktariKonyvKeszitesFuncParams r;
    r.mode = 8;
    r.raktarkod = chosen.raktarkod;
    r.tetelszam = chosen.tetelszam;
    if (module_) module_->Front()->CallFunc(kfRaktariKonyvKeszites, &r);
    skipTitleClick = true;
    return false;
}

// With argument 1 the browse link of the active control is tried first; if there is none, the
// focus goes to the grid.
bool TRaktariKonyvelesKeresesForm::browseRec(int argument) {
    if (argument == 1 && ActiveControl() && runBrowseField(ActiveControl())) return true;
    if (grid->CanFocus()) grid->SetFocus();
    return true;
}

// ---- front ---------------------------------------------------------------------------------------

bool OpenRaktariKonyvKereses(KeszletGuiModule* module, void* request) {
    // Entry point with two ways: a request with select set gets a modal window of its own and is
    // filled with the choice, any other shows the single standing window. Without the function
    // right neither opens.
    module->CheckFeatureWarn(1, kRaktariKonyveles, "RaktariKonyvelesKereses");
    if (!module->CheckFunctionRight(2, kStockModule, StockCompany(module))) return false;
    auto* r = static_cast<RaktariKonyvKeresesFuncParams*>(request);
    if (r && r->select) {
        auto* form = new TRaktariKonyvelesKeresesForm(module->Front()->Owner(), nullptr, module);
        bool ok = false;
        try {
            // The window is not initialized yet, so this only stores the request; initForm runs
            // it.
            form->applyRequest(r);
            TWinControl* caller = nullptr;
            if (TForm* main = Application->MainForm()) caller = main->ActiveMDIChild() ? main->ActiveMDIChild() : main;
            ok = form->showModalFor(mrOk, caller) && form->returnSelection(r);
            // After a cancel or an empty list the caller finds warehouse and number 0, not the
            // values it passed in.
            if (!ok) {
                r->raktarkod = 0;
                r->tetelszam = 0;
            }
        } catch (...) {
            // The modal window is deleted on this path too, before the exception goes on to the
            // caller.
            delete form;
            throw;
        }
        delete form;
        return ok;
    }
    // Noted before the window is shown. If it was already visible it keeps its list, and the
    // request is not applied.
    const bool visible = RaktariKonyvelesKeresesForm && RaktariKonyvelesKeresesForm->Visible();
    bool created = false;
    TRaktariKonyvelesKeresesForm* form = ShowSingleForm(
        RaktariKonyvelesKeresesForm,
        [&] {
            return new TRaktariKonyvelesKeresesForm(module->Front()->Owner(), &RaktariKonyvelesKeresesForm, module);
        },
        created);
    // Lets the new window finish its initialization; before that applyRequest would only store the
    // request, and outside select mode initForm does not run it.
    Application->ProcessMessages();
    if (!form || visible) return true;
    // Used when the caller gives no request: warehouse 0 becomes the first warehouse, and -50
    // shows its last 50 postings with the last row current.
    RaktariKonyvKeresesFuncParams fresh;
    fresh.mode = 64;
    fresh.kulcs = kRkKeySorszam;
    fresh.raktarkod = 0;
    fresh.tetelszam = -50;
    form->applyRequest(r ? r : &fresh);
    return true;
}
