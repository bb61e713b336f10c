/*
 * Searches the documents of one pad and passes the chosen row on to issuing, settlement or
 * printing, for invoices, delivery notes and other documents alike. The central state is request_:
 * refreshRec builds it from the one-row filter dataset, applySearch reads the pads, runs the query
 * into list and writes the pad really used back into request_ and the filter. An applySearch
 * before the window is initialized only stores the request. In select mode the window is a modal
 * chooser whose row RunChooser fetches with getResult; otherwise the menu actions fill a parameter
 * record and call the front. Many methods read the current row of pads right after locatePad has
 * moved it, so that order must stay.
 */
#include "tervix/modules/szamla/szamlakereses.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "platform/sys/codepage.h"
#include "platform/sys/inifiles.h"
#include "platform/sys/literal.h"
#include "platform/vcl/choicectrls.h"
#include "platform/vcl/forms.h"
#include "tervix/db/datasets/cdsrecstore.h"
#include "tervix/db/datasets/param/fizetesimodcds.h"
#include "tervix/db/datasets/partner/partnercds.h"
#include "tervix/db/datasets/szamla/nyomtatasimodcds.h"
#include "tervix/db/datasets/szamla/szamlaallomanycds.h"
#include "tervix/modules/szamla/szamlakeszites.h"
#include "tervix/db/datasets/szamla/szamlafejcds.h"
#include "tervix/db/datasets/szamla/szamlatombvalasztas.h"
#include "tervix/db/datasets/vcldbutil.h"
#include "tervix/db/datasets/work/workhelpers.h"
#include "tervix/db/engine/dbwriters.h"
#include "tervix/db/records/param.h"
#include "tervix/forms/gridexport.h"
#include "tervix/forms/placecontrol.h"
#include "tervix/framework/core/modulemanager.h"
#include "tervix/modules/penzugy/kiegyenlitesparams.h"
#include "tervix/modules/szamla/szamladmod.h"
#include "tervix/modules/szamla/szamlafront.h"
#include "tervix/modules/szamla/szamlamodule.h"
#include "tervix/services/DBWParam.h"
#include "tervix/services/DBWPartner.h"
#include "tervix/services/DBWSzamla.h"
#include "tervix/services/FldSearch.h"
#include "vclkit/Datasetguards.h"
#include "vclkit/Dropdownbutton.h"
#include "vclkit/Gridhelper.h"
#include "vclkit/Qzdbedit.h"
#include "vclkit/Vclhelper.h"

// One window per document family. GlobalOf gives simplified invoices the same variable as ordinary
// ones, so these two share SzamlaKeresesForm. A chooser opened by RunChooser is entered in none of
// them.
TSzamlaKeresesForm* SzamlaKeresesForm = nullptr;
TSzamlaKeresesForm* SzallitolevelKeresesForm = nullptr;
TSzamlaKeresesForm* EgyebbizKeresesForm = nullptr;

namespace {

// kSzamlaModule goes into the rights checks; the next three are numbers asked of the module's
// Switches(). kPenzugyModuleId and kKiegyenlitesFunction together address the function that
// kiegyenlites calls in another module.
constexpr int kSzamlaModule = 6;
constexpr int kXLSRiport = 49;
constexpr int kSzamlaKiegyenlitese = 45;
constexpr int kRaktariKonyveles = 27;
constexpr int kPenzugyModuleId = 108;
constexpr int kKiegyenlitesFunction = 28;
constexpr TColor kAltRow = TColor(15333114);
constexpr TColor kTitle = TColor(16711680);

// The target is zeroed over its whole length and at most N - 1 characters are copied, so it stays
// terminated and its tail holds no old bytes. A longer text is cut without notice: a char[8] takes
// 7 characters.
template <size_t N>
void CopyText(char (&target)[N], const AnsiString& text) {
    std::memset(target, 0, N);
    std::strncpy(target, text.c_str(), N - 1);
}

TSzamlaKeresesForm** GlobalOf(int kind) {
    switch (kind) {
        case TSzamlaKeresesForm::kSzallitolevel: return &SzallitolevelKeresesForm;
        case TSzamlaKeresesForm::kEgyeb: return &EgyebbizKeresesForm;
        default: return &SzamlaKeresesForm;
    }
}

}  // namespace

// Each handler keeps its own copy of the entry's function, because the entry list is a local of
// buildPopup and is gone when the user clicks. Entries without a function, such as the separators,
// get no handler. With modalOnly set, entries whose modal mark is false are left out.
void FillSzamlaMenu(TComponent* owner, TPopupMenu* menu, const std::vector<SzamlaMenuEntry>& entries, bool modalOnly) {
    menu->Items()->Clear();
    for (const SzamlaMenuEntry& e : entries) {
        if (modalOnly && !e.modal) continue;
        auto* m = new TMenuItem(owner);
        m->Caption = AnsiString(e.caption);
        m->Tag = e.tag;
        if (e.run) m->OnClick = [run = e.run](TObject*) { run(); };
        menu->Items()->Add(m);
    }
}

// ---- kinds -------------------------------------------------------------------------------------

int TSzamlaKeresesForm::PadKindOf(int kind) {
    return kind == kSzallitolevel ? DBWSzamla::kSzallitolevel : kind == kEgyeb ? DBWSzamla::kEgyebBizonylat : DBWSzamla::kSzamla;
}

// The settings key under which the last used pad is kept. Simplified and ordinary invoices share
// one key, so each sees the pad the other remembered.
const char* TSzamlaKeresesForm::PadKeyOf(int kind) {
    return kind == kSzallitolevel ? "SzallitoAllomany" : kind == kEgyeb ? "EgyebbizAllomany" : "SzamlaAllomany";
}

// The pad kind decides first and tombtipus counts only for invoice pads: an invoice pad of type 4
// gives sfEgyszeruSzamlaKeszites, while a delivery note pad gives sfSzallitoLevelKeszites whatever
// its type.
int TSzamlaKeresesForm::IssuingIndex(int padKind, int tombtipus) {
    if (padKind == DBWSzamla::kSzallitolevel) return sfSzallitoLevelKeszites;
    if (padKind == DBWSzamla::kEgyebBizonylat) return sfEgyebbizKeszites;
    return tombtipus == 4 ? sfEgyszeruSzamlaKeszites : sfSzamlaKeszites;
}

// Maps a front function index to a window kind; an index it does not know falls back to kSzamla.
int SzamlaKeresesKindOfIndex(int index) {
    switch (index) {
        case sfSzallitoLevelKereses: return TSzamlaKeresesForm::kSzallitolevel;
        case sfEgyszeruSzamlaKereses: return TSzamlaKeresesForm::kEgyszerusitett;
        case sfEgyebbizKereses: return TSzamlaKeresesForm::kEgyeb;
        default: return TSzamlaKeresesForm::kSzamla;
    }
}

// ---- construction ------------------------------------------------------------------------------

TSzamlaKeresesForm::TSzamlaKeresesForm(TComponent* owner, TSzamlaKeresesForm** global, SzamlaGuiFront* front, int kind)
    : TSzamlaDialogForm(owner, global, front), kind_(kind) {
    // The pointer is null for a modal chooser, which therefore does not take the place of an open
    // search window of the same kind.
    if (global) *global = this;
    SetCaption("Számla keresés"_a);
    SetClientWidth(1000);
    SetClientHeight(560);
    designPanel(1000, 560, akLeft | akTop | akRight | akBottom);

    list = new TDBWSzamlafejCDS(this);
    filter = new TDBWSzamlafejCDS(this);
    pads = new TDBWSzamlaallomanyCDS(this);
    types = new TDBWNyomtatasimodCDS(this);
    payments = new TDBWFizetesimodCDS(this);
    partners = new TDBWPartnerCDS(this);
    // These two fields are added to list before the loop below creates the datasets: a client
    // dataset builds its structure from the fields present at creation, and fields cannot be added
    // to it while it is open. applySearch fills them after each query.
    tipusnev = NewStringField("tipusnev", 31, list);
    fizetendo = NewFloatField("fizetendo", 0, list);
    tipusnev->SetDisplayLabel("Típus"_a);
    fizetendo->SetDisplayLabel("Fizetendő"_a);
    for (TClientDataSet* ds : std::initializer_list<TClientDataSet*>{list, filter, pads, types, payments, partners})
        if (!ds->Active()) ds->CreateDataSet();
    listSource = NewDataSource(this, list);
    filterSource = NewDataSource(this, filter);
    padSource = NewDataSource(this, pads);
    // The filter dataset gets its single row here. The search edits are bound to it, and
    // showFilter and filterEnter edit this row instead of adding new ones.
    filter->Append();
    filter->Post();

    buildControls();

    // The legend labels take the same colour constants that rowColor returns, so a colour changed
    // there changes in both places.
    for (auto [label, color] : {std::pair{labErvenytelenitve, kErvenytelenitve}, std::pair{labTulfizetes, kTulfizetes},
                                std::pair{labErvenytelenites, kErvenytelenites}, std::pair{labFizetendo, kHatralek}})
        label->Font().SetColor(color);
    today = Now();
    radNev->SetItemIndex(0);
    currentKey = DBWSzamla::kKeresSorszam;
    // The request a select-mode window runs from initForm when no other one was stored before: by
    // serial, from serial 1 on, with pad number 0, which leaves the choice of the pad to
    // applySearch.
    request_.mode = 2;
    request_.kulcsmezo = DBWSzamla::kKeresSorszam;
    request_.allomanyjelleg = 1;
    request_.allomanykod = 0;
    request_.tetelszam = 1;
    initActionSetup(actionSetup, 0);
    actionSetup.gridSource = listSource;
}

// partnerSearch_ and customizer_ point to controls and datasets owned by the window, so they are
// let go here, before the base destructor frees the owned components.
TSzamlaKeresesForm::~TSzamlaKeresesForm() {
    DoDestroy();
    partnerSearch_.reset();
    customizer_.reset();
}

// Needs the datasets and data sources of the constructor, because the edits, the combo and the
// grid are bound to them while they are placed. The popup menu is only created here; buildPopup
// fills it once the switches are known.
void TSzamlaKeresesForm::buildControls() {
    auto* top = PlaceControl<TPanel>(this, panMain, "panSearch", 0, 0, 1000, 104);
    top->SetAlign(alTop);
    top->SetBevelOuter(bvNone);
    grpSzures = PlaceControl<TGroupBox>(this, top, "grpSzures", 4, 2, 806, 100);
    grpSzures->SetCaption(" &Szűrés "_a);
    // the edits of the first row stand over the grid's columns (12 pixels of row indicator)
    struct EditPlace {
        TQzDBEdit** edit;
        const char* name;
        const char* label;
        int left, width;
        TField* field;
    };
    const EditPlace places[] = {
        {&edTetelszam, "edTetelszam", "Sorszám"_cp, 8, 62, filter->tetelszam},
        {&edTeljesites, "edTeljesites", "Teljesítés"_cp, 176, 82, filter->teljesites},
        {&edVevokod, "edVevokod", "Vevőkód"_cp, 260, 72, filter->vevokod},
        {&edVevonev, "edVevonev", "Vevőnév"_cp, 334, 168, filter->vevonev},
        {&edErtek, "edErtek", "Érték"_cp, 504, 88, filter->ertek},
    };
    // Each row of the table carries the address of the member to set, so the loop both creates the
    // edit and stores it; later code such as addColumn relies on these members being set.
    for (const EditPlace& p : places) {
        szamlaui::Label(grpSzures, AnsiString(p.label), p.left, 16, p.width);
        *p.edit = PlaceControl<TQzDBEdit>(this, grpSzures, p.name, p.left, 34, p.width, 22);
        BindToField(*p.edit, filterSource, p.field);
    }
    labAllomany = szamlaui::Label(grpSzures, "Számlatömb"_a, 8, 66, 90);
    cbAllomany = PlaceControl<TDBLookupComboBox>(this, grpSzures, "cbAllomany", 100, 62, 232, 22);
    // The combo pairs the filter's allomany_id with the id of pads. showFilter writes the first
    // through PackAllomanyAzon, readPads has SyncSzamlaallomanyAzon run over the pads, and
    // refreshRec looks the chosen id up again.
    setupDBLookupComboBox(cbAllomany, "allomany_id", filterSource, pads, padSource, "id", "nev;idoszak;devizanem", nullptr);
    // The rows shown belong to the pad chosen before, so a click here drops them; nothing is
    // listed for the new pad until the next search.
    cbAllomany->OnClick = [this](TObject*) {
        if (list->RecordCount() > 0) list->EmptyDataSet();
    };
    labUgynok = szamlaui::Label(grpSzures, "Ügynök"_a, 598, 16, 60);
    edPartner = PlaceControl<TQzDBEdit>(this, grpSzures, "edPartner", 598, 34, 62, 22);
    BindToField(edPartner, filterSource, filter->partnerkod);
    radNev = PlaceControl<TRadioGroup>(this, grpSzures, "radNev", 340, 56, 462, 40);
    radNev->SetCaption(" Név keresésese "_a);
    radNev->SetColumns(3);
    // refreshRec reads the choice by position, so the order of these items matters: 0 searches by
    // kKeresVevonev, 1 by kKeresPartnernev and 2 by kKeresCimnev.
    for (const char* item : {"Számlából"_cp, "Partnertörzsből"_cp, "Számlázási címből"_cp})
        radNev->Items().Add(AnsiString(item));
    chkSzlacim = PlaceControl<TCheckBox>(this, grpSzures, "chkSzlacim", 664, 36, 140, 20);
    chkSzlacim->SetCaption("Számlázási név alapján"_a);
    labFizetesDatum = szamlaui::Label(grpSzures, "Késedelem alapja"_a, 646, 16, 110);
    edFizetesDatum = PlaceControl<TQzDBEdit>(this, grpSzures, "edFizetesDatum", 760, 12, 40, 22);
    for (TControl* c : std::initializer_list<TControl*>{labFizetesDatum, edFizetesDatum}) {
        c->SetVisible(false);
        c->SetEnabled(false);
    }
    // Enter in a search edit starts a search by that edit alone. The key is set to 0 so that it is
    // not processed further by the control.
    for (TQzDBEdit* e : {edTetelszam, edTeljesites, edVevokod, edVevonev, edPartner, edErtek})
        e->OnKeyPress = [this, e](TObject*, char& key) {
            if (key != '\r') return;
            key = 0;
            filterEnter(e);
        };

    btnValaszt = PlaceControl<TButton>(this, top, "btnValaszt", 818, 12, 84, 26);
    btnValaszt->SetCaption("&Választ"_a);
    btnValaszt->OnClick = [this](TObject*) { valaszt(); };
    btnElvet = PlaceControl<TButton>(this, top, "btnElvet", 906, 12, 84, 26);
    btnElvet->SetCaption("Elvet");
    btnElvet->ModalResult = mrCancel;
    // One menu serves both the drop-down button and the right click on the grid.
    popupMenu = new TPopupMenu(this);
    auto* drop = PlaceControl<TDropdownButton>(this, top, "btnFunc", 818, 46, 172, 26);
    drop->PopupMenu = popupMenu;
    btnFunc = drop->btnDropdownButton;
    btnFunc->SetCaption("Egyéb"_a);

    auto* bottom = PlaceControl<TPanel>(this, panMain, "panSzinek", 0, 536, 1000, 24);
    bottom->SetAlign(alBottom);
    bottom->SetBevelOuter(bvNone);
    labSzinek = szamlaui::Label(bottom, "Színek:"_a, 8, 4, 50);
    labErvenytelenitve = szamlaui::Label(bottom, " Érvénytelenítve "_a, 62, 4, 104);
    labTulfizetes = szamlaui::Label(bottom, " Túlfizetés "_a, 170, 4, 80);
    labErvenytelenites = szamlaui::Label(bottom, " Érvénytelenítés "_a, 254, 4, 104);
    labFizetendo = szamlaui::Label(bottom, " Hátralék "_a, 362, 4, 70);
    // on the window's grey the grey legend would not show: the legends sit on the grid's white
    for (TLabel* l : {labErvenytelenitve, labTulfizetes, labErvenytelenites, labFizetendo}) {
        l->SetTransparent(false);
        l->SetColor(clWindow);
    }

    grid = PlaceControl<TDBGrid>(this, panMain, "grid", 0, 104, 1000, 432);
    grid->SetAlign(alClient);
    grid->SetDataSource(listSource);
    grid->PopupMenu = popupMenu;
    // Several rows can be marked only for delivery notes, so only that window can hand back a
    // serial list through getResult.
    if (kind_ == kSzallitolevel) grid->SetOptions(grid->Options() | dgMultiSelect);
    customizer_ = std::make_unique<GridCustomizer>(grid, kAltRow, kTitle);
    customizer_->sortKeyVar = &currentKey;
    GridCustomizer& c = *customizer_;
    // The attribute goes to the last column of the grid, so attr has to wrap the very addColumn
    // call that has just appended the column.
    auto attr = [&](TColumn* col, int attribute) {
        c.addColAttr(grid->Columns()->Count() - 1, static_cast<GridCustomizer::ColumnAttribute>(attribute));
        return col;
    };
    // The search key and the edit given with a column tie the three together: currentKey is the
    // customizer's sort key variable, and filterEnter asks findCtrlKey for the key that belongs to
    // an edit.
    c.addColumn("tetelszam", 70, true, DBWSzamla::kKeresSorszam, "tetelszam", edTetelszam)->Title()->SetCaption("Sorsz.");
    c.addColumn("szamlaszam", 94, true)->Title()->SetCaption(kind_ == kSzallitolevel ? "Száll. szám"_a : "Számlaszám"_a);
    c.addColumn("teljesites", 84, true, DBWSzamla::kKeresTeljesites, "teljesites;tetelszam", edTeljesites);
    c.addColumn("vevokod", 74, true, DBWSzamla::kKeresVevokod, "vevokod;tetelszam", edVevokod);
    c.addColumn("vevonev", 170, true, DBWSzamla::kKeresPartnernev, "vevonev;tetelszam", edVevonev);
    c.addColumn("ertek", 90, true, DBWSzamla::kKeresErtek, "ertek");
    c.addColumn("mnbkod", 30, true)->Title()->SetCaption("Dev");
    c.addColumn("fizetendo", 90, true)->Title()->SetCaption("Fizetendő"_a);
    // The position of the fizetendo column is kept because applySearch shows or hides it for each
    // pad. A column inserted before it must be added above this line.
    dueColumn_ = grid->Columns()->Count() - 1;
    c.addColumn("kelt", 74, true);
    c.addColumn("hatarido", 74, true);
    attr(c.addColumn("nyomtatott", 34, true), GridCustomizer::boolCheck)->Title()->SetCaption("Nyom");
    attr(c.addColumn("ervenytelenitve", 30, true), GridCustomizer::boolCheck)->Title()->SetCaption("Érv"_a);
    if (kind_ == kSzallitolevel || kind_ == kEgyeb)
        attr(c.addColumn("vegszamlazva", 30, true), GridCustomizer::boolCheck)->Title()->SetCaption("Szla");
    c.addColumn("tipusnev", 70, true)->Title()->SetCaption("Típus"_a);
    c.addColumn("partnerkod", 72, true, DBWSzamla::kKeresPartnerkod, "partnerkod;tetelszam", edPartner);
    SetupGridLook2(customizer_.get(), DBWSzamla::kKeresSorszam, kAltRow, kTitle, false);
    // the row's colour by its state (a selected cell keeps the highlight's colours)
    HookRowColorAndTitleClick(customizer_.get(), [this] { return rowColor(); }, &skipTitleClick);
    grid->OnDblClick = [this](TObject*) { gridDblClick(); };
    // Only a starting format: applySearch sets it again by the pad's rounding. The cast skips a
    // field that is missing or not numeric.
    for (const char* f : {"ertek", "fizetve", "devfizetve", "fizetendo"})
        if (auto* n = dynamic_cast<TNumericField*>(list->FindField(f))) n->DisplayFormat = "#,##0.00";

    // the buyer's code and name typed into the filters are looked up in the partner register
    cbVevoList = newDropDownCombo(this, 10);
    setupDBLookupComboBox(cbVevoList, "vevokod", filterSource, partners, NewDataSource(this, partners), "partnerkod",
                          "partnerkod;partnernev", nullptr);
    // The search writes into the filter's vevokod and vevonev. Its db is set later, in initForm,
    // after the partner service has been asked for its database.
    partnerSearch_ = std::make_unique<PartnerFldSearch>(this, cbVevoList, partners, partners->partnerkod,
                                                        partners->partnernev, filter->vevokod, filter->vevonev,
                                                        edVevokod, edVevonev, edVevokod->Width() + edVevonev->Width() + 100);
}

// The third value of an entry tells whether it stays in select mode. For invoices that leaves
// five: the choice, a separator, the last items and the two cancellation lists. Actions that
// create, settle or print a document are marked false, and so are the separators before them, so
// that the short menu does not end in a separator.
void TSzamlaKeresesForm::buildPopup() {
    using Entry = SzamlaMenuEntry;
    // Makes a handler that remembers its preview function number; nyomtatasiKep passes it to
    // runPrint, which uses it as the front index.
    auto preview = [this](int tag) { return [this, tag] { nyomtatasiKep(tag); }; };
    std::vector<Entry> entries;
    const Entry choose{"Kiválasztás/Módosítás"_cp, 0, true, [this] { valaszt(); }};
    const Entry sep{"-", 0, true, nullptr};
    const Entry sepPlain{"-", 0, false, nullptr};
    if (kind_ == kSzallitolevel) {
        entries = {choose,
                   sep,
                   {"&Utolsó tételek"_cp, 0, true, [this] { utolsoTetelek(); }},
                   {"Érvénytelenített szállítólevelek"_cp, 0, true, [this] { ervenytelenitettek(DBWSzamla::kKeresSztornozott); }},
                   {"Érvénytelenítő szállítólevelek"_cp, 0, true, [this] { ervenytelenitettek(DBWSzamla::kKeresSztornozo); }},
                   sepPlain,
                   {"Másolás újként"_cp, 0, false, [this] { masolasUjkent(); }},
                   {"Szállítólevél számlázása"_cp, 0, false, [this] { szamlazas(); }},
                   {"Érvénytelenítés"_cp, 0, false, [this] { ervenytelenites(); }},
                   sepPlain,
                   {"Nyomtatás"_cp, 0, false, [this] { nyomtatas(); }},
                   {"Nyomtatási kép"_cp, sfSzallitolevelPreview, false, preview(sfSzallitolevelPreview)}};
    } else if (kind_ == kEgyeb) {
        entries = {choose,
                   sep,
                   {"&Utolsó tételek"_cp, 0, true, [this] { utolsoTetelek(); }},
                   sepPlain,
                   {"Másolás újként"_cp, 0, false, [this] { masolasUjkent(); }},
                   {"Számlázás"_cp, 0, false, [this] { szamlazas(); }},
                   sepPlain,
                   {"Nyomtatás"_cp, 0, false, [this] { nyomtatas(); }},
                   {"Nyomtatási kép"_cp, sfEgyebbizPreview, false, preview(sfEgyebbizPreview)}};
    } else {
        entries = {choose,
                   sep,
                   {"Utolsó tételek"_cp, 0, true, [this] { utolsoTetelek(); }},
                   {"Érvénytelenített számlák"_cp, 0, true, [this] { ervenytelenitettek(DBWSzamla::kKeresSztornozott); }},
                   {"Érvénytelenítő számlák"_cp, 0, true, [this] { ervenytelenitettek(DBWSzamla::kKeresSztornozo); }},
                   sepPlain,
                   {"Másolás újként"_cp, 0, false, [this] { masolasUjkent(); }},
                   {"Érvénytelenítés"_cp, 0, false, [this] { ervenytelenites(); }}};
        // settlementSwitch_ is read in initForm before this method runs; called earlier, the entry
        // would be missing.
        if (settlementSwitch_) entries.push_back({"Kiegyenlítés"_cp, 0, false, [this] { kiegyenlites(); }});
        entries.push_back(sepPlain);
        entries.push_back({"Nyomtatás"_cp, 0, false, [this] { nyomtatas(); }});
        entries.push_back({"Nyomtatási kép"_cp, sfSzamlaPreview, false, preview(sfSzamlaPreview)});
    }
    if (module() && module()->Switches().IsOn(kXLSRiport)) {
        entries.push_back(sepPlain);
        entries.push_back({"Vágólapra másol"_cp, 0, false, [this] { vagolapra(); }});
        entries.push_back({"XLS export", 0, false, [this] { xlsExport(); }});
    }
    // In select mode the entries marked false are dropped here, so the lists above can be written
    // without regard to the mode.
    FillSzamlaMenu(this, popupMenu, entries, selectMode());
    // the drop-down button's own caption and click are those of "Utolsó tételek"
    btnFunc->SetCaption(kind_ == kSzamla || kind_ == kEgyszerusitett ? "Utolsó tételek"_a : "&Utolsó tételek"_a);
    btnFunc->OnClick = [this](TObject*) { utolsoTetelek(); };
}

// ---- first show and lists ----------------------------------------------------------------------

void TSzamlaKeresesForm::initForm() {
    SetCaption(kind_ == kSzallitolevel ? "Szállítólevelek keresése"_a
               : kind_ == kEgyeb       ? "Proformák keresése"_a
                                       : "Számlák keresése"_a);
    TQzBaseForm::initForm();
    readPads();
    TSzamlaDMod* d = dmod();
    if (d && d->szamla) {
        // types holds the document types of this window's pad kind. applySearch takes the names
        // for the tipusnev column from it, so it has to be filled before the first query.
        EnableControlsGuard g(types, true);
        types->EmptyDataSet();
        CDSRecStore<nyomtatasimod_rec, dbrec::szamla::NYOMTATASIMOD> store(types);
        d->szamla->ReadSzamlatipusok(store, PadKindOf(kind_), true);
    }
    if (SzamlaGuiModule* m = module()) {
        settlementSwitch_ = m->Switches().IsOn(kSzamlaKiegyenlitese);
        stockSwitch_ = m->Switches().IsOn(kRaktariKonyveles);
    }
    // The mode stays 1 when the parameter service is absent or the read fails, and a stored 0 also
    // counts as 1; another stored value, such as 2, is taken as it is. fillPrintRequest passes the
    // result on.
    negativeStockMode_ = 1;
    if (d && d->param) {
        int value = 1;
        if (d->param->GetParamIntDef(value, 7, 4, 1, true) == 0) negativeStockMode_ = value == 0 ? 1 : value;
    }
    // Comes after the switches have been read, since they decide which entries appear.
    buildPopup();
    btnElvet->SetEnabled(selectMode());
    if (d && d->param) {
        EnableControlsGuard g(payments, true);
        szamlaui::SelectAll(d->param->GetParamDb(), dbrec::param::FIZETESIMOD, sizeof(fizetesimod_rec), payments);
        payments->SetFilter("fizetesihatarido = 0");
    }
    partnerDb_ = d && d->partner ? d->partner->GetPartnerDb() : nullptr;
    partnerSearch_->db = &partnerRef_;
    // A chooser runs the request stored by the applySearch call made before it was shown. An
    // ordinary window is searched by OpenSzamlaKereses instead, so nothing is listed for it here.
    if (selectMode()) applySearch(request_);
}

// Reloads the pads of the window's kind and narrows them by type. Without the data module or its
// service pads stays empty, and the callers then work with pad number 0. The reload moves the
// current row to the first pad, so a caller that needs another one must locate it again.
void TSzamlaKeresesForm::readPads() {
    TSzamlaDMod* d = dmod();
    EnableControlsGuard g(pads, true);
    // The filter left by the last run is taken off first, so that the emptying and the reload work
    // on all rows.
    pads->SetFiltered(false);
    pads->EmptyDataSet();
    if (!d || !d->szamla) return;
    SzamlaallomanyCDSStore store(pads);
    d->szamla->ReadSzamlaallomanyok(store, PadKindOf(kind_), true);
    if (kind_ == kSzallitolevel) {
        labAllomany->SetCaption("Szállítólevél tömb"_a);
    } else if (kind_ == kEgyeb) {
        pads->SetFilter(AnsiString::Format("tombtipus = %d", 6));
        pads->SetFiltered(true);
        labAllomany->SetCaption("Proforma tömb"_a);
    } else if (request_.tombtipus != 0) {
        // The request's pad type narrows the invoice pads: type 4 leaves only pads with tombtipus
        // 4, and 0 lists them all. A pad filtered out cannot be found by locatePad either, so
        // applySearch will then not use it as the remembered pad.
        pads->SetFilter(AnsiString::Format("tombtipus = %d", request_.tombtipus));
        pads->SetFiltered(true);
    }
    padFilter_ = kind_ == kEgyeb || kind_ == kSzallitolevel ? 0 : request_.tombtipus;
    SyncSzamlaallomanyAzon(pads, 2);
    pads->First();
    // Between 1 and 20 rows drop down: 0 pads give 1, 7 give 7 and 35 give 20.
    cbAllomany->SetDropDownRows(std::max(1, std::min(pads->RecordCount(), 20)));
}

// Searches by moving the current row of pads and leaves it on the pad found; callers read pads
// fields straight afterwards. The current row is tested first, so a repeated call for the same pad
// does not move. After false the current row is no longer the one before the call, and its fields
// must not be taken for the wanted pad.
bool TSzamlaKeresesForm::locatePad(int jelleg, int kod) {
    if (pads->RecordCount() == 0) return false;
    if (pads->allomanyjelleg->AsInteger() == jelleg && pads->allomanykod->AsInteger() == kod) return true;
    for (pads->First(); !pads->Eof(); pads->Next())
        if (pads->allomanyjelleg->AsInteger() == jelleg && pads->allomanykod->AsInteger() == kod) return true;
    return false;
}

// Gives an empty text when there is no module or no settings; applySearch then goes on to the
// first pad.
AnsiString TSzamlaKeresesForm::rememberedPad() const {
    TMemIniFile* ini = module() ? module()->Settings() : nullptr;
    return ini ? ini->ReadString("options"_a, AnsiString(PadKeyOf(kind_)), AnsiString()) : AnsiString();
}

void TSzamlaKeresesForm::rememberPad(int jelleg, int kod) {
    TMemIniFile* ini = module() ? module()->Settings() : nullptr;
    if (!ini) return;
    ini->WriteString("options"_a, AnsiString(PadKeyOf(kind_)), SzamlatombTartomany(jelleg, kod).toText());
    // TMemIniFile keeps its changes in memory until UpdateFile, so without this call the pad would
    // be forgotten at exit.
    ini->UpdateFile();
}

// ---- searching ---------------------------------------------------------------------------------

bool TSzamlaKeresesForm::applySearch(const SzamlaKeresesFuncParams& q) {
    // Before the first show there are no pads, types or switches to search with, so the request is
    // only kept. A chooser depends on this: RunChooser calls applySearch first and initForm runs
    // the stored request.
    if (!initialized) {
        if (&q != &request_) request_ = q;
        return true;
    }
    // A request of mode 1 asks for no search: the list and the stored request stay as they are.
    if (q.mode == 1) return true;
    // The window's own methods often pass request_ itself, in which case there is nothing to copy.
    if (&q != &request_) request_ = q;
    SzamlaKeresesFuncParams& r = request_;
    // The pads are read at each search (the invoice windows list the pads of the request's pad
    // type, simplified invoices 4): the pads window may have changed a pad since, such as its
    // "Kiegyenlítés kezelés", which decides whether the paid amounts are read.
    readPads();
    // the search text and the row limit of the key
    AnsiString text;
    // 0 means no row limit. Only the serial searches of the default branch set one, so a search by
    // date, code, name or value lists all that the query returns.
    int limit = 0;
    bool lastFirst = false;
    switch (r.kulcsmezo) {
        case DBWSzamla::kKeresTeljesites:
            // A search for one day sends the single value; with datumig set, both values are
            // joined by a minus sign.
            text = IntToStr(r.datumtol);
            if (r.datumig != 0) text = text + "-" + IntToStr(r.datumig);
            break;
        case DBWSzamla::kKeresVevokod: text = r.vevokod; break;
        case DBWSzamla::kKeresPartnerkod: text = r.ugynokkod; break;
        case DBWSzamla::kKeresPartnernev:
        case DBWSzamla::kKeresVevonev:
        case DBWSzamla::kKeresCimnev: text = r.vevonev; break;
        case DBWSzamla::kKeresErtek: {
            // a point and two decimals whatever the host's locale
            char buffer[64];
            // to_chars writes no terminating zero, so the text is built from the two ends of the
            // written part: 1234.5 becomes 1234.50.
            auto end = std::to_chars(buffer, buffer + sizeof buffer, r.ertek, std::chars_format::fixed, 2).ptr;
            text = AnsiString(std::string(buffer, end).c_str());
            break;
        }
        case DBWSzamla::kKeresSzamlatipus: text = IntToStr(r.szamlatipus); break;
        default:
            // serials (and the cancelled and cancelling lists) from a serial on, 50 at most
            limit = kRowLimit;
            // A serial of 0 or below asks for the end of the pad, and the cursor then goes to the
            // last row. Serial 0 is sent as minus kRowLimit, -20 as -20, while 120 lists from 120
            // on with the cursor on the first row.
            lastFirst = r.tetelszam < 0 || r.tetelszam == 0;
            text = IntToStr(r.tetelszam == 0 ? -kRowLimit : r.tetelszam);
            break;
    }
    // Stays 0 when no query is run below, so an empty search text is reported as an empty result
    // and not as a failed read.
    lastStatus_ = 0;
    EnableControlsGuard off(list, true);
    list->EmptyDataSet();
    // the pad: the request's, else the remembered one while it still exists, else the first
    int jelleg = r.allomanyjelleg != 0 ? r.allomanyjelleg : PadKindOf(kind_), kod = r.allomanykod;
    if (kod == 0 && pads->RecordCount() > 0) {
        SzamlatombTartomany remembered;
        // The remembered text comes from the settings and may be empty or unreadable. A failed
        // parse counts as no remembered pad and must not stop the search.
        try {
            remembered.parse(rememberedPad());
        } catch (...) {
            remembered = SzamlatombTartomany();
        }
        // Pad number 0 means nothing was remembered. A pad that has been deleted or is hidden by
        // the type filter fails in locatePad, and the first pad listed is used.
        if (remembered.second != 0 && locatePad(remembered.first, remembered.second)) {
            jelleg = remembered.first;
            kod = remembered.second;
        } else {
            pads->First();
            jelleg = pads->allomanyjelleg->AsInteger();
            kod = pads->allomanykod->AsInteger();
        }
    }
    const bool padFound = locatePad(jelleg, kod);
    int decimals = 2;
    // The paid amounts are wanted only when both the module switch and the pad's kiegyenlites are
    // on. The flag controls the fizetendo column, is passed to the query and decides whether
    // rowColor looks at the due amount.
    dueColumnOn_ = false;
    if (padFound) {
        // A pad with rounded totals shows whole amounts, so 1500 appears as 1,500 and not as
        // 1,500.00, with separators as the locale sets them. A pad that was not found keeps two
        // decimals.
        decimals = pads->kerekvegosszeg->AsBoolean() ? 0 : 2;
        dueColumnOn_ = settlementSwitch_ && pads->kiegyenlites->AsBoolean();
    }
    if (dueColumn_ >= 0) grid->Columns()->Items(dueColumn_)->SetVisible(dueColumnOn_);
    const AnsiString amount = decimals == 0 ? "#,##0" : "#,##0.00";
    for (const char* f : {"ertek", "fizetve", "devfizetve", "fizetendo"})
        if (auto* n = dynamic_cast<TNumericField*>(list->FindField(f))) n->DisplayFormat = amount;
    TSzamlaDMod* d = dmod();
    // An empty text, such as a search by customer code with no code given, runs no query and
    // leaves the list empty.
    if (!text.IsEmpty() && d && d->szamla) {
        SzamlafejKeresesStore store(list, limit);
        lastStatus_ = d->szamla->KeresSzamla(store, r.kulcsmezo, jelleg, kod, text.c_str(), dueColumnOn_);
        const AnsiString currency = padFound ? pads->devizanem->AsString() : AnsiString();
        // The type names, due amounts and currency are filled in row by row after the query. The
        // currency is that of the pad, so it is the same in all rows and empty when the pad was
        // not found.
        FillSzamlatipusNev(list, tipusnev, types, 2);
        FillFizetesimodAdatok(list, fizetendo, payments, 2);
        ForRowsByMode(list, 2, [&] { list->mnbkod->SetAsString(currency); });
    }
    // The pad really used goes back into the request: showFilter shows it, and issueFromRow later
    // issues into it.
    r.allomanyjelleg = jelleg;
    r.allomanykod = kod;
    // A negative serial only meant the end of the list. As 0 it leaves the serial edit empty in
    // showFilter and still means the last rows if the request is run again.
    if (r.tetelszam < 0) r.tetelszam = 0;
    showFilter();
    currentKey = q.kulcsmezo != 0 ? q.kulcsmezo : DBWSzamla::kKeresSorszam;
    if (lastFirst) list->Last();
    else list->First();
    customizer_->changeSortOrder(currentKey);
    customizer_->showSortOrder(currentKey);
    // The guard on list is released before the focus moves to the grid and the window mode is set.
    off.reset(nullptr);
    // Only a pad that gave rows is remembered, so an empty search does not replace the last useful
    // one.
    if (list->RecordCount() > 0) {
        if (grid->CanFocus()) grid->SetFocus();
        rememberPad(jelleg, kod);
    }
    setMode(8);
    // The count chooses the number passed on below: 3 when a search from a given serial filled the
    // whole kRowLimit, so that more rows may follow, otherwise 1. A full list taken from the end
    // of the pad also gives 1.
    const int count = list->RecordCount();
    // a failed read (a refused lock, a lost connection) is no empty result: the user is told why
    showSearchStatus(lastStatus_, limit > 0 && count >= limit && !lastFirst ? 3 : 1, count);
    return true;
}

// Shows the request that was run in the search edits. Values that are zero or not set clear their
// field, so that refreshRec does not later take them for a condition. Of a date range only the
// start is shown, as the filter has one date.
void TSzamlaKeresesForm::showFilter() {
    const SzamlaKeresesFuncParams& r = request_;
    DisableDataChange quiet(filterSource);
    filter->Edit();
    filter->allomanyjelleg->SetAsInteger(r.allomanyjelleg);
    filter->allomanykod->SetAsInteger(r.allomanykod);
    if (r.datumtol > 0) filter->teljesites->SetAsDateTime(LongToDate(r.datumtol));
    else filter->teljesites->Clear();
    filter->vevokod->SetAsString(r.vevokod);
    filter->vevonev->SetAsString(r.vevonev);
    filter->partnerkod->SetAsString(r.ugynokkod);
    if (r.ertek != 0) filter->ertek->SetAsFloat(r.ertek);
    else filter->ertek->Clear();
    if (r.tetelszam >= 1) filter->tetelszam->SetAsInteger(r.tetelszam);
    else filter->tetelszam->Clear();
    // This value selects the pad in the drop-down; it must be packed in the same way as the id of
    // pads, or the combo finds no row.
    filter->allomany_id->SetAsInteger(PackAllomanyAzon(r.allomanyjelleg, r.allomanykod));
    filter->Post();
}

// Builds a new request from the filter row and runs it. Only one condition is used, the first one
// filled in this order: serial, date, customer code, customer name, agent code, value. With both a
// date and a name entered, the search goes by date and the name is ignored.
bool TSzamlaKeresesForm::refreshRec(int) {
    // Text still being edited is posted first, because the conditions below are read from the
    // dataset and not from the edits.
    PostIfEditing(filter, true);
    request_.reset();
    const int serial = filter->tetelszam->IsNull() ? 0 : filter->tetelszam->AsInteger();
    int key = 0;
    if (serial < 1) {
        if (!filter->teljesites->IsNull()) {
            key = DBWSzamla::kKeresTeljesites;
            request_.datumtol = DateToLong(filter->teljesites->AsDateTime());
        } else if (!filter->vevokod->AsString().IsEmpty()) {
            key = DBWSzamla::kKeresVevokod;
            CopyText(request_.vevokod, filter->vevokod->AsString());
        } else if (!filter->vevonev->AsString().IsEmpty()) {
            const int item = radNev->ItemIndex();
            key = item == 1 ? DBWSzamla::kKeresPartnernev : item == 2 ? DBWSzamla::kKeresCimnev : DBWSzamla::kKeresVevonev;
            CopyText(request_.vevonev, filter->vevonev->AsString());
        } else if (!filter->partnerkod->AsString().IsEmpty()) {
            key = DBWSzamla::kKeresPartnerkod;
            CopyText(request_.ugynokkod, filter->partnerkod->AsString());
        } else if (!filter->ertek->IsNull() && filter->ertek->AsFloat() != 0) {
            key = DBWSzamla::kKeresErtek;
            request_.ertek = filter->ertek->AsFloat();
        }
    }
    // Reached with a serial of at least 1 or with no condition at all. In the second case the
    // serial becomes 0, which applySearch turns into the last rows of the pad.
    if (key == 0) {
        key = DBWSzamla::kKeresSorszam;
        request_.tetelszam = std::max(serial, 0);
    }
    request_.mode = 2;
    request_.kulcsmezo = key;
    if (pads->RecordCount() > 0) {
        // the pad chosen in the drop-down
        const int id = filter->allomany_id->AsInteger();
        // The id chosen in the drop-down goes first; when it is empty or no longer listed, the
        // filter's pad kind and number are tried. Either way the current row of pads is what the
        // request takes below.
        if (id == 0 || !pads->Locate("id", Variant(id), {})) {
            locatePad(filter->allomanyjelleg->AsInteger(), filter->allomanykod->AsInteger());
        }
        request_.allomanyjelleg = pads->allomanyjelleg->AsInteger();
        request_.allomanykod = pads->allomanykod->AsInteger();
    }
    currentKey = key;
    // The focused control is noted before the search. Rows send the focus to the grid; with none
    // it goes back where it was, so the user can change the condition and try again.
    TWinControl* before = ActiveControl();
    if (applySearch(request_)) {
        if (list->RecordCount() > 0 && grid->CanFocus()) grid->SetFocus();
        else if (before && before->CanFocus()) before->SetFocus();
    }
    return true;
}

// Empties the other search edits before the search, because refreshRec uses the first filled
// condition. With serial 120 left from the last search, a customer name typed now would otherwise
// be ignored and 120 searched again.
void TSzamlaKeresesForm::filterEnter(TObject* sender) {
    {
        DisableDataChange quiet(filterSource);
        filter->Edit();
        for (TQzDBEdit* e : {edTetelszam, edTeljesites, edVevokod, edVevonev, edPartner, edErtek})
            if (e != sender) filter->FieldByName(e->DataField().c_str())->Clear();
        filter->Post();
    }
    // An edit tied to a grid column also makes that column the sort order. When findCtrlKey gives
    // 0, the present order is kept until refreshRec sets its own.
    if (const int key = customizer_->findCtrlKey(sender)) {
        currentKey = key;
        customizer_->changeSortOrder(key);
    }
    refreshRec(0);
}

// Returns the key of the current row and, when more than one row is marked, their serials too. An
// empty list gives a zero key and false, and in that case the list of serials is empty as well.
bool TSzamlaKeresesForm::getResult(SzamlaKeresesFuncParams& r) {
    std::memset(r.sorszamok, 0, sizeof r.sorszamok);
    if (list->RecordCount() == 0) {
        r.allomanyjelleg = r.allomanykod = r.tetelszam = 0;
        return false;
    }
    r.allomanyjelleg = list->allomanyjelleg->AsInteger();
    r.allomanykod = list->allomanykod->AsInteger();
    r.tetelszam = list->tetelszam->AsInteger();
    TBookmarkList* selected = grid->SelectedRows();
    if (selected->Count() > 1) {
        std::vector<int> serials;
        // Reading the marked rows moves the current row, so its bookmark is taken first and
        // restored afterwards.
        TBookmark here = list->GetBookmark();
        for (int i = 0; i < selected->Count(); ++i) {
            list->GotoBookmark(selected->Items(i));
            serials.push_back(list->tetelszam->AsInteger());
        }
        list->GotoBookmark(here);
        // The serials are handed back in rising order whatever the grid's sorting or the order of
        // marking: rows 12, 7 and 9 give 7,9,12.
        std::sort(serials.begin(), serials.end());
        std::string text;
        for (int s : serials) text += (text.empty() ? "" : ",") + std::to_string(s);
        // a list that would not fit is not cut: the chosen row alone goes back
        if (text.size() < sizeof r.sorszamok) std::strcpy(r.sorszamok, text.c_str());
    }
    return true;
}

// The first match wins. A negative value is coloured as a cancelling document even if it is also
// marked cancelled, and both go before the due amount, which is looked at only when the pad's
// settlements were read.
TColor TSzamlaKeresesForm::rowColor() const {
    if (list->RecordCount() == 0) return clWindowText;
    if (list->ertek->AsFloat() < 0) return kErvenytelenites;
    if (list->ervenytelenitve->AsBoolean()) return kErvenytelenitve;
    if (dueColumnOn_) {
        // today also holds the time of day, which floor cuts off. With today at 45000.6 the limit
        // is 45000, so a deadline of 45000 is not yet late and 44999 is.
        const double due = fizetendo->AsFloat();
        if (due > 0.01 && !list->hatarido->IsNull() && list->hatarido->AsDateTime() < std::floor(double(today)))
            return kHatralek;
        if (due < 0.01) return kTulfizetes;
    }
    return clWindowText;
}

// ---- record slots and actions ------------------------------------------------------------------

void TSzamlaKeresesForm::openIssuing(int function, int index, SzamlaKeszitesFuncParams& r) {
    // Without a front the action does nothing.
    if (!front_) return;
    // function 24 with an issuing index is the issuing function of that index
    front_->CallFunc(function == sfBizonylatKeszites ? index : function, &r);
    skipTitleClick = true;
}

// In select mode it only closes the window with mrOk, and RunChooser then reads the row. Otherwise
// it opens the current document in the issuing window with mode 8, where issuing a new one uses
// mode 4.
void TSzamlaKeresesForm::valaszt() {
    if (selectMode()) {
        SetModalResult(mrOk);
        return;
    }
    SzamlaKeresesFuncParams row;
    if (!getResult(row)) return;
    SzamlaKeszitesFuncParams r;
    r.mode = 8;
    r.allomanyjelleg = row.allomanyjelleg;
    r.allomanykod = row.allomanykod;
    r.tetelszam = row.tetelszam;
    // Type 2 stands in when the row's pad is not among the listed ones, for instance because the
    // type filter hides it.
    r.tombtipus = locatePad(row.allomanyjelleg, row.allomanykod) ? pads->tombtipus->AsInteger() : 2;
    r.nyomtatasmodkod = kind_ == kEgyeb ? 3 : 1;
    const int index = kind_ == kSzallitolevel ? sfSzallitoLevelKeszites : kind_ == kEgyeb ? sfEgyebbizKeszites : sfSzamlaKeszites;
    openIssuing(sfBizonylatKeszites, index, r);
}

void TSzamlaKeresesForm::gridDblClick() {
    valaszt();
    skipTitleClick = true;
}

// Deletes nothing: outside select mode it opens the current document as valaszt does. The result
// is false on both paths, and an empty list or select mode gives the message to select a row.
bool TSzamlaKeresesForm::deleteRec(int&) {
    if (selectMode() || list->RecordCount() == 0) {
        showMustSelect();
        return false;
    }
    valaszt();
    return false;
}

// Starts an empty document on the current pad, if the user has the right for it. Without pads the
// kind comes from the window and the number is 0. In select mode it answers true and does nothing.
bool TSzamlaKeresesForm::newRec() {
    if (selectMode()) return true;
    SzamlaGuiModule* m = module();
    if (!m || !m->CheckAccess(4, kSzamlaModule, companyId())) return false;
    SzamlaKeszitesFuncParams r;
    r.mode = 4;
    const bool padKnown = pads->RecordCount() > 0;
    r.allomanyjelleg = padKnown ? pads->allomanyjelleg->AsInteger() : PadKindOf(kind_);
    r.allomanykod = padKnown ? pads->allomanykod->AsInteger() : 0;
    r.tetelszam = 0;
    int index = sfSzamlaKeszites;
    r.nyomtatasmodkod = 1;
    if (request_.allomanyjelleg == DBWSzamla::kSzallitolevel) {
        index = sfSzallitoLevelKeszites;
    } else if (r.allomanyjelleg == DBWSzamla::kEgyebBizonylat) {
        index = sfEgyebbizKeszites;
        r.nyomtatasmodkod = 3;
    } else if (padKnown && pads->tombtipus->AsInteger() == 4) {
        // An invoice pad of type 4 opens simplified issuing; other invoice pads keep the index set
        // above.
        index = sfEgyszeruSzamlaKeszites;
    }
    if (padKnown) r.tombtipus = pads->tombtipus->AsInteger();
    openIssuing(sfBizonylatKeszites, index, r);
    return true;
}

// With argument 1 the focused control gets the first chance to open its own lookup through
// runBrowseField. Only when that declines, or for another argument, does the focus go to the grid.
bool TSzamlaKeresesForm::browseRec(int argument) {
    if (argument == 1 && ActiveControl() && runBrowseField(ActiveControl())) return true;
    if (grid->CanFocus()) grid->SetFocus();
    return true;
}

// Asks for the end of the current pad: the negative serial makes applySearch list the last
// kRowLimit documents and put the cursor on the last one. The old conditions are dropped first, so
// the search edits are emptied as well.
void TSzamlaKeresesForm::utolsoTetelek() {
    request_.reset();
    request_.mode = 2;
    request_.kulcsmezo = DBWSzamla::kKeresSorszam;
    request_.allomanyjelleg = pads->RecordCount() > 0 ? pads->allomanyjelleg->AsInteger() : PadKindOf(kind_);
    request_.allomanykod = pads->RecordCount() > 0 ? pads->allomanykod->AsInteger() : 0;
    request_.tetelszam = -kRowLimit;
    applySearch(request_);
    if (list->RecordCount() > 0 && grid->CanFocus()) grid->SetFocus();
}

// Runs the cancelled or cancelling list, whichever key is given, on the current pad. The request
// is a local record that applySearch copies into request_, so a later action issues into the pad
// listed here.
void TSzamlaKeresesForm::ervenytelenitettek(int key) {
    SzamlaKeresesFuncParams r;
    r.mode = 2;
    r.kulcsmezo = key;
    r.allomanyjelleg = pads->RecordCount() > 0 ? pads->allomanyjelleg->AsInteger() : PadKindOf(kind_);
    r.allomanykod = pads->RecordCount() > 0 ? pads->allomanykod->AsInteger() : 0;
    currentKey = DBWSzamla::kKeresSorszam;
    applySearch(r);
    if (list->RecordCount() > 0 && grid->CanFocus()) grid->SetFocus();
}

// Starts a new document that takes the current row as its source. The target pad comes from
// request_, the source key from the row, and the serial 0 with mode 4 stands for a new document.
// Copying passes source kind 1 and cancelling 2. Copying serial 57 of an invoice pad of type 4
// thus opens simplified issuing with 57 as the source serial.
void TSzamlaKeresesForm::issueFromRow(int sourceKind, int invoiceKind) {
    if (selectMode()) return;
    if (list->RecordCount() == 0) {
        showMustSelect();
        return;
    }
    SzamlaKeszitesFuncParams r;
    r.mode = 4;
    r.allomanyjelleg = request_.allomanyjelleg;
    r.allomanykod = request_.allomanykod;
    r.tetelszam = 0;
    r.forrasjelleg = list->allomanyjelleg->AsInteger();
    r.forraskod = list->allomanykod->AsInteger();
    r.forrastetelszam = list->tetelszam->AsInteger();
    r.forrasfajta = sourceKind;
    r.nyomtatasmodkod = invoiceKind;
    // The pad's type is also needed to choose the issuing window; type 2 leads to ordinary
    // invoices when the pad is not listed.
    const int tombtipus = locatePad(request_.allomanyjelleg, request_.allomanykod) ? pads->tombtipus->AsInteger() : 2;
    r.tombtipus = tombtipus;
    openIssuing(sfBizonylatKeszites, IssuingIndex(request_.allomanyjelleg, tombtipus), r);
}

void TSzamlaKeresesForm::masolasUjkent() { issueFromRow(1, kind_ == kEgyeb ? 3 : 1); }
void TSzamlaKeresesForm::ervenytelenites() { issueFromRow(2, 2); }

// Bills the current row as a new invoice. For other documents the pad number stays 0; for a
// delivery note a pad has to be found first.
void TSzamlaKeresesForm::szamlazas() {
    if (selectMode()) return;
    if (list->RecordCount() == 0) {
        showMustSelect();
        return;
    }
    SzamlaKeszitesFuncParams r;
    r.mode = 4;
    r.allomanyjelleg = DBWSzamla::kSzamla;
    r.allomanykod = 0;
    r.tetelszam = 0;
    // A delivery note is billed on an invoice pad of its own currency: its amounts are not
    // euros on a euro pad. The remembered invoice pad when it is of that currency, else the first
    // that is; with none the note is not billed.
    if (kind_ == kSzallitolevel) {
        // locatePad leaves pads on the note's own pad, and the next line still reads its currency
        // from there. A note whose pad is not found is treated as one in forints.
        const bool noteForeign = locatePad(list->allomanyjelleg->AsInteger(), list->allomanykod->AsInteger()) &&
                                 pads->devizas->AsBoolean();
        const AnsiString noteCurrency = noteForeign ? pads->devizanem->AsString() : AnsiString("HUF");
        LocalCds<TDBWSzamlaallomanyCDS> invoicePads;
        SzamlaallomanyCDSStore store(invoicePads.get());
        TSzamlaDMod* d = dmod();
        if (d && d->szamla) d->szamla->ReadSzamlaallomanyok(store, DBWSzamla::kSzamla, true);
        // Two pads that are not foreign match whatever their devizanem holds; a foreign one must
        // also have the same currency code.
        auto sameCurrency = [&] {
            const bool foreign = invoicePads->devizas->AsBoolean();
            return foreign == noteForeign && (!foreign || invoicePads->devizanem->AsString() == noteCurrency);
        };
        SzamlatombTartomany remembered;
        try {
            remembered.parse(TSzamlaKeszitesForm::RememberedPad(module(), TSzamlaKeszitesForm::kSzamla));
        } catch (const std::exception&) {
            remembered = SzamlatombTartomany();
        }
        int first = 0;
        bool rememberedFits = false;
        // With a note in EUR and EUR pads 3 and 5, first becomes 3. A remembered 5 is used; a
        // remembered pad 1 in forints is skipped by the currency test and 3 is taken.
        for (invoicePads->First(); !invoicePads->Eof(); invoicePads->Next()) {
            if (!sameCurrency()) continue;
            if (first == 0) first = invoicePads->allomanykod->AsInteger();
            if (remembered.first == DBWSzamla::kSzamla && invoicePads->allomanykod->AsInteger() == remembered.second)
                rememberedFits = true;
        }
        // 0 means that no pad matched, which also happens when the pads could not be read. The
        // method then ends before anything is opened.
        if (first == 0) {
            const AnsiString detail = "A \"Számlatömbök\" ablakban kell a szállítólevél pénznemében számlatömböt felvenni."_a;
            showError(AnsiString::Format("A szállítólevél nem számlázható: nincs %s pénznemű számlatömb."_cp,
                                         noteCurrency.c_str()).c_str(),
                      detail.c_str());
            return;
        }
        r.allomanykod = rememberedFits ? remembered.second : first;
    }
    r.forrasjelleg = list->allomanyjelleg->AsInteger();
    r.forraskod = list->allomanykod->AsInteger();
    r.forrastetelszam = list->tetelszam->AsInteger();
    r.nyomtatasmodkod = 4;
    // Tells issuing what the source is: 4 for an other document, 3 for a delivery note.
    r.forrasfajta = request_.allomanyjelleg == DBWSzamla::kEgyebBizonylat ? 4 : 3;
    openIssuing(sfSzamlaKeszites, sfSzamlaKeszites, r);
}

bool TSzamlaKeresesForm::padKeepsSettlements() {
    if (pads->RecordCount() == 0) return false;
    // As the pad is stored now: "Kiegyenlítés kezelés" may have been ticked in the pads window
    // since this window read its pads.
    TSzamlaDMod* d = dmod();
    LocalCds<TDBWSzamlaallomanyCDS> one;
    SzamlaallomanyCDSStore store(one.get());
    // If the pad cannot be read again, or the read gives no row, the value loaded with the list of
    // pads decides.
    if (!d || !d->szamla ||
        d->szamla->ReadSzamlaallomany(store, pads->allomanyjelleg->AsInteger(), pads->allomanykod->AsInteger(), true) != 0 ||
        one->RecordCount() == 0)
        return pads->kiegyenlites->AsBoolean();
    one->First();
    return one->kiegyenlites->AsBoolean();
}

void TSzamlaKeresesForm::kiegyenlites() {
    if (selectMode()) return;
    // The pad is checked before the row, so on a pad without settlements the user gets that
    // message even when the list is empty.
    if (!padKeepsSettlements()) {
        showWarning(text("szamlamsg_tomb_nem_kiegyenlites"));
        return;
    }
    if (list->RecordCount() == 0) {
        showMustSelect();
        return;
    }
    KiegyenlitesKeszitesFuncParams r;
    r.mode = 8;
    r.szamlajelleg = list->allomanyjelleg->AsInteger();
    r.szamlaallomany = list->allomanykod->AsInteger();
    r.szamlasorszam = list->tetelszam->AsInteger();
    SzamlaGuiModule* m = module();
    // The settlement window belongs to another module and is reached through its front. When that
    // front is not available, the user gets a notice instead.
    UIModulePublics* finance = m ? m->Front()->ModuleFront(kPenzugyModuleId) : nullptr;
    if (finance) finance->CallFunc(kKiegyenlitesFunction, &r);
    else showNotImplemented(FunctionNameNote("Kiegyenlítés"_cp));
}

// Describes the current row for printing, so the list must not be empty. It moves pads to the
// row's pad, and several values below come from there.
void TSzamlaKeresesForm::fillPrintRequest(SzamlaNyomtatasFuncParams& p, bool preview) {
    p.reset();
    p.mode = 2;
    szlalstszamla_rec& l = p.lista;
    l.Cel = preview ? 1 : 0;
    l.Kozvetlen = preview;
    l.Allomanyjelleg = list->allomanyjelleg->AsInteger();
    l.Allomanykod = list->allomanykod->AsInteger();
    // Equal ends make a range of one document.
    l.Sorszamtol = l.Sorszamig = list->tetelszam->AsInteger();
    const bool padFound = locatePad(l.Allomanyjelleg, l.Allomanykod);
    const bool devizas = padFound && pads->devizas->AsBoolean();
    l.Formatum = devizas ? 12 : 1;
    l.Nyomtatasimod = l.Allomanyjelleg == DBWSzamla::kEgyebBizonylat ? 3 : list->nyomtatasmodkod->AsInteger();
    l.Devizas = devizas;
    l.Eszamla = 0;
    // Stock booking needs the module switch and the pad's own setting together; a pad that was not
    // found gives 0.
    p.raktarikonyveles = stockSwitch_ && padFound && pads->raktarikonyveles->AsBoolean() ? 1 : 0;
    p.negativkeszlet = negativeStockMode_;
    TSzamlaDMod* d = dmod();
    // Only pads of type 4 get a Blokkport, and only when the parameter can be read; otherwise the
    // field stays as reset left it.
    if (padFound && pads->tombtipus->AsInteger() == 4 && d && d->param) {
        AnsiString port;
        if (d->param->GetParamStr(port, 0, 2, true) == 0) CopyText(l.Blokkport, port);
    }
    // The preview values have to come last, because they replace Nyomtatasimod and Blokkport set
    // above: a preview is one copy with empty ports, whatever the document or the pad says.
    if (preview) {
        l.Id = 1;
        l.Cikkszammal = 1;
        CopyText(l.Nyelv, "magyar");
        l.Peldanyszam = 1;
        l.Uressorok = 0;
        l.Nyomtatasimod = 1;
        l.Szallitoar = l.Targyiadomentes = l.Nincsnyomtatas = 0;
        l.Jellemzonev1 = l.Jellemzonev2 = 0;
        l.Penztarbizonylat = l.Eszamlamasolat = 0;
        std::memset(l.Port, 0, sizeof l.Port);
        std::memset(l.Blokkport, 0, sizeof l.Blokkport);
    }
}

// Common path of printing and preview. Select mode and an empty list are turned away before
// fillPrintRequest reads the row.
void TSzamlaKeresesForm::runPrint(bool preview, int tag) {
    if (selectMode()) return;
    if (list->RecordCount() == 0) {
        showMustSelect();
        return;
    }
    SzamlaNyomtatasFuncParams p;
    fillPrintRequest(p, preview);
    // Chosen in order: a preview uses the tag of its menu entry, then the window's kind decides.
    // In the invoice window the row's pad is looked at too, so a document from a pad of type 4
    // goes to simplified printing.
    int index = sfSzamlaNyomtatas;
    if (preview) index = tag;
    else if (kind_ == kSzallitolevel) index = sfSzallitolevelNyomtatas;
    else if (kind_ == kEgyszerusitett) index = sfEgyszeruSzamlaNyomtatas;
    else if (kind_ == kEgyeb) index = sfEgyebbizNyomtatas;
    else if (locatePad(p.lista.Allomanyjelleg, p.lista.Allomanykod) && pads->tombtipus->AsInteger() == 4)
        index = sfEgyszeruSzamlaNyomtatas;
    if (front_) front_->CallFunc(index, &p);
}

void TSzamlaKeresesForm::nyomtatas() { runPrint(false, 0); }
// A tag of 0 or below falls back to the invoice preview.
void TSzamlaKeresesForm::nyomtatasiKep(int tag) { runPrint(true, tag > 0 ? tag : sfSzamlaPreview); }

void TSzamlaKeresesForm::vagolapra() { CopyGridToClipboard(CdsWithWidth{list, 0}, grid->Columns(), 0); }

void TSzamlaKeresesForm::xlsExport() {
    if (selectMode() || list->RecordCount() == 0) return;
    GridXLS xls(list, grid->Columns(), "szamla.xls");
    GridXLSExport exporter(&xls, "szamla.xls", module(), module() ? module()->MessageBoxes() : nullptr, Caption());
    exporter.SaveGridAsXls(true);
}

// ---- front -------------------------------------------------------------------------------------

namespace {

// Shows a modal search and writes the chosen row over the caller's request. The result is true
// only when the window closed with mrOk; an exception on the way counts as a cancel. The window is
// deleted on every path, and form starts as null so that a failed construction is harmless there.
bool RunChooser(SzamlaGuiFront* front, int kind, SzamlaKeresesFuncParams* r) {
    TSzamlaKeresesForm* form = nullptr;
    bool ok = false;
    try {
        form = new TSzamlaKeresesForm(front->Owner(), static_cast<TSzamlaKeresesForm**>(nullptr), front, kind);
        // The window is not initialized yet, so this only stores the request; the search runs when
        // the window is first shown.
        form->applySearch(*r);
        TWinControl* caller = nullptr;
        // The active child window is named as the caller if there is one, else the main window.
        if (TForm* main = Application->MainForm()) caller = main->ActiveMDIChild() ? main->ActiveMDIChild() : main;
        ok = form->showModalFor(mrOk, caller);
        // The result is read before the window is deleted, since it comes from the window's own
        // list and grid.
        if (ok) form->getResult(*r);
    } catch (...) {
        ok = false;
    }
    delete form;
    return ok;
}

}  // namespace

// Opens a search window or a chooser for the front. The answer is true on every path, also when a
// feature or right is refused or the user cancels, so the caller cannot tell from it whether a
// window was opened.
bool OpenSzamlaKereses(SzamlaGuiFront* front, int function, int index, void* argument) {
    SzamlaGuiModule* m = front ? front->Module() : nullptr;
    if (!m) return true;
    if (function == sfDevizasSzamlaKereses && !m->CheckFeature(36)) return true;
    if (function == sfEgyszeruSzamlaKereses && !m->CheckFeature(37)) return true;
    if (function == sfBizonylatKereses) {
        // The general search function turns into the delivery note or other document search by its
        // index; with another index it stays the invoice search.
        if (index == sfSzallitoLevelKereses || index == sfEgyebbizKereses) function = index;
    } else if (!m->CheckFunctionRight(2, kSzamlaModule, front->GetDMod() ? front->GetDMod()->companyId : 0)) {
        return true;
    }
    auto* r = static_cast<SzamlaKeresesFuncParams*>(argument);
    int kind = TSzamlaKeresesForm::kSzamla;
    if (function == sfSzallitoLevelKereses) kind = TSzamlaKeresesForm::kSzallitolevel;
    else if (function == sfEgyebbizKereses) kind = TSzamlaKeresesForm::kEgyeb;
    // The caller reads the outcome from its own record: the chosen key after OK, and zeros for the
    // pad and the serial after a cancel.
    if (r && r->select) {
        const int chooserKind = function == sfBizonylatKereses || function == sfSzamlaKereses ? SzamlaKeresesKindOfIndex(index)
                                                                                              : kind;
        if (!RunChooser(front, chooserKind, r)) r->allomanyjelleg = r->allomanykod = r->tetelszam = 0;
        return true;
    }
    TSzamlaKeresesForm** global = GlobalOf(kind);
    // Has to be read before ShowSingleForm, which may create the window; whether it was there
    // before decides below which requests are run.
    const bool existed = *global != nullptr;
    bool created = false;
    TSzamlaKeresesForm* form = ShowSingleForm(
        *global, [&] { return new TSzamlaKeresesForm(front->Owner(), global, front, kind); }, created);
    Application->ProcessMessages();
    if (!form) return true;
    SzamlaKeresesFuncParams use;
    const bool invoices = kind == TSzamlaKeresesForm::kSzamla;
    if (r) {
        // the delivery-note and other-document windows take a request only when they are new
        if (!invoices && existed) return true;
        use = *r;
        // Mode 2 does not reach applySearch below, so a new window gets 64 in its place and runs
        // its first search. The same request to an open invoice window leaves its list alone.
        if (use.mode == 2 && !existed) use.mode = 64;
    } else if (!existed) {
        // A new window without a request starts with the last kRowLimit documents. Pad number 0
        // lets applySearch take the remembered pad or the first one, and type 4 limits the pads to
        // those for simplified invoices.
        use.mode = 64;
        use.kulcsmezo = DBWSzamla::kKeresSorszam;
        use.allomanyjelleg = TSzamlaKeresesForm::PadKindOf(kind);
        use.allomanykod = 0;
        use.tetelszam = -TSzamlaKeresesForm::kRowLimit;
        use.tombtipus = function == sfEgyszeruSzamlaKereses ? 4 : 0;
    } else {
        return true;
    }
    if (use.mode != 2) form->applySearch(use);
    return true;
}
