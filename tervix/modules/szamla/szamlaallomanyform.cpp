/*
 * Runs the window in which the document pads of one kind are listed, edited, created and deleted,
 * with one class serving three window kinds. Pads read from the database fill list, and its
 * current row is copied into the one-row detail set to which the edit controls are bound. Saving
 * goes the other way: commitRec validates detail, save writes it with its note in a transaction,
 * and the row then returns to list. Requests go through applyRequest, which loads nothing until
 * initForm has filled the lookup lists. handling_ keeps the code's own field writes from counting
 * as user input.
 */
#include "tervix/modules/szamla/szamlaallomanyform.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include "platform/sys/codepage.h"
#include "platform/sys/datetime.h"
#include "platform/sys/literal.h"
#include "platform/vcl/forms.h"
#include "tervix/forms/modulebinding.h"
#include "tervix/db/datasets/anyag/raktarcds.h"
#include "tervix/db/datasets/biltosys/bankcds.h"
#include "tervix/db/datasets/biltosys/devizacds.h"
#include "tervix/db/datasets/blobsegmentcds.h"
#include "tervix/db/datasets/cdsrecstore.h"
#include "tervix/db/datasets/param/afatipuscds.h"
#include "tervix/db/datasets/param/arformacds.h"
#include "tervix/db/datasets/param/fkvszamlacds.h"
#include "tervix/db/datasets/penzugy/bizadatbaziscds.h"
#include "tervix/db/datasets/szamla/nyomtatasimodcds.h"
#include "tervix/db/datasets/szamla/szamlaallomanycds.h"
#include "tervix/db/datasets/vcldbutil.h"
#include "tervix/db/datasets/work/nevcds.h"
#include "tervix/db/engine/dbwriters.h"
#include "tervix/db/records/anyag.h"
#include "tervix/db/records/biltosys.h"
#include "tervix/db/records/param.h"
#include "tervix/db/records/penzugy.h"
#include "tervix/framework/services/msgsink.h"
#include "tervix/modules/szamla/szamladmod.h"
#include "tervix/modules/szamla/szamlaforms.h"
#include "tervix/modules/szamla/szamlamodule.h"
#include "tervix/services/DBWAnyag.h"
#include "tervix/services/DBWBiltosys.h"
#include "tervix/services/DBWParam.h"
#include "tervix/services/DBWPenzugy.h"
#include "tervix/services/DBWSzamla.h"
#include "tervix/services/FldSearch.h"
#include "vclkit/Datasetguards.h"
#include "vclkit/Gridhelper.h"
#include "vclkit/Vclhelper.h"

using namespace szamlaui;

// One cell for each window kind. OpenSzamlaAllomanyForm picks the cell by index and the
// constructor hands its address to the base class.
TSzamlaAllomanyForm* SzamlaAllomanyForm = nullptr;
TSzamlaAllomanyForm* SzallitoAllomanyForm = nullptr;
TSzamlaAllomanyForm* EgyebAllomanyForm = nullptr;

namespace {

// Indexed by window kind: 0 invoices, 1 delivery notes, 2 other documents. windowKind steers the
// layout, while padKind, taken from this table, is the kind stored in the pad's key. The two must
// not be interchanged in database calls.
constexpr int kPadKinds[3] = {DBWSzamla::kSzamla, DBWSzamla::kSzallitolevel, DBWSzamla::kEgyebBizonylat};
const char* const kCaptions[3] = {"Számlatömbök"_cp, "Szállítólevél tömbök"_cp, "Proforma tömbök"_cp};

// The pad type where the user has none to choose: 6 in window kind 2, otherwise 2. New pads start
// with it, and save() writes it into the pads of the windows that hide the type. In the invoice
// window it is just the starting value.
int DefaultType(int windowKind) { return windowKind == 2 ? 6 : 2; }

TDBLookupComboBox* Lookup(TWinControl* parent, int left, int top, int width) {
    return Place(new TDBLookupComboBox(parent), parent, left, top, width);
}

TDBCheckBox* Check(TWinControl* parent, const AnsiString& caption, int left, int top, int width = 170) {
    auto* c = Place(new TDBCheckBox(parent), parent, left, top, width, 20);
    c->SetCaption(caption);
    return c;
}

// Stores of the pad's note.
using NoteStore = BlobRecStore<szmegj_rec, dbrec::szamla::SZMEGJ>;
using RegisterStore = CDSRecStore<bizadatbazis_rec, dbrec::penzugy::BIZADATBAZIS>;

// The pads window's ledger-account search: it asks the window for the parameter database at
// every lookup, so a window left open while the databases are released reads nothing (and lists
// the no-database row) instead of a database that is gone.
class PadLedgerSearch : public FkvszamFldSearch {
public:
    using FkvszamFldSearch::FkvszamFldSearch;
    // Both overrides set db before handing over to the base method, because a reference kept from
    // an earlier lookup may no longer be valid.
    int exactLookup(TField* field) override {
        db = currentDb ? currentDb() : nullptr;
        return FkvszamFldSearch::exactLookup(field);
    }
    int fillList(TField* field) override {
        db = currentDb ? currentDb() : nullptr;
        return FkvszamFldSearch::fillList(field);
    }
    // Gives the database for one lookup, or null for none. The function set in setupLedgerSearch
    // captures the window, so the search must not be used after the window is gone.
    std::function<DbRef*()> currentDb;
};

}  // namespace

// The order of the steps matters. The data sets exist before buildControls because the controls
// are bound to their fields, and setupGrid follows because it needs the grid and the switches read
// at the top.
TSzamlaAllomanyForm::TSzamlaAllomanyForm(TComponent* owner, TSzamlaAllomanyForm** cell, SzamlaGuiFront* front,
                                         int kind)
    : TSzamlaDialogForm(owner, cell, front),
      windowKind(kind),
      padKind(kPadKinds[kind < 0 || kind > 2 ? 0 : kind]),
      withType(kind == 0) {
    // Without a module every switch counts as off. Switch 28 has an effect only together with
    // switch 27, so manyWarehouses implies stockPosting.
    const NimbrelComplexity* sw = module() ? &module()->Switches() : nullptr;
    // Lets validate() accept changes to the otherwise fixed fields of a pad that already has
    // documents.
    dbEditor = sw && sw->IsOn(7);
    stockPosting = sw && sw->IsOn(27);
    manyWarehouses = stockPosting && sw->IsOn(28);
    SetCaption(AnsiString(kCaptions[windowKind]));
    SetClientWidth(960);
    SetClientHeight(700);
    designPanel(960, 700, TAnchors());

    // Three sets of the same record layout: list holds the pads read, detail the one being edited,
    // and filterRow a single row whose tombtipus is the chosen type filter. The shared layout lets
    // rows be copied from one to another.
    list = new TDBWSzamlaallomanyCDS(this);
    detail = new TDBWSzamlaallomanyCDS(this);
    filterRow = new TDBWSzamlaallomanyCDS(this);
    padTypes = new TNevCDS(this);
    filterTypes = new TNevCDS(this);
    roundings = new TNevCDS(this);
    numberForms = new TNevCDS(this);
    vatTypes = new TDBWAfatipusCDS(this);
    banks = new TDBWBankCDS(this);
    invoiceTypes = new TDBWNyomtatasimodCDS(this);
    warehouses = new TDBWRaktarCDS(this);
    customerRegisters = new TDBWBizadatbazisCDS(this);
    cashRegisters = new TDBWBizadatbazisCDS(this);
    priceForms = new TDBWArformaCDS(this);
    currencies = new TDBWDevizaCDS(this);
    // list is left out of this loop because its two lookup fields have to be added before its own
    // CreateDataSet further down.
    for (TClientDataSet* ds : std::initializer_list<TClientDataSet*>{
             detail, filterRow, padTypes, filterTypes, roundings, numberForms, vatTypes, banks, invoiceTypes,
             warehouses, customerRegisters, cashRegisters, priceForms, currencies})
        ds->CreateDataSet();
    // Display fields for the grid. A row's pontossag, for example, shows the nev of the roundings
    // row whose kod equals that row's mennytizedes.
    NewLookupField(this, list, "pontossag", "mennytizedes", roundings, "kod", "nev");
    NewLookupField(this, list, "tipusnev", "tombtipus", padTypes, "kod", "nev");
    list->CreateDataSet();
    list->FieldByName("pontossag")->SetDisplayLabel("Menny."_a);
    list->FieldByName("tipusnev")->SetDisplayLabel("Típus"_a);
    // This one row stays for the life of the window. A type of 0 means no filtering, as reload()
    // applies a filter just for a nonzero type.
    filterRow->Append();
    filterRow->FieldByName("tombtipus")->SetAsInteger(0);
    filterRow->Post();
    note = std::make_unique<TBlobSegmentCDS>();
    if (!note->DataSet()->Active()) note->DataSet()->CreateDataSet();

    listSource = new TDataSource(this);
    listSource->SetDataSet(list);
    detailSource = new TDataSource(this);
    detailSource->SetDataSet(detail);
    // The event also comes with a null field when the row or the state changes as a whole.
    // Reacting to a given field alone separates an edit from a newly loaded pad.
    detailSource->OnDataChange = [this](TObject*, TField* field) {
        if (field) detailFieldChanged(field);
    };
    filterSource = new TDataSource(this);
    filterSource->SetDataSet(filterRow);
    noteSource = new TDataSource(this);
    noteSource->SetDataSet(note->DataSet());
    noteSource->OnDataChange = [this](TObject*, TField* field) {
        if (field) markEditing(nullptr, true);
    };
    // Each move in the list refills detail and reads the note again. Code that walks or refills
    // list therefore unhooks this handler first, as reload(), validate() and save() do.
    list->AfterScroll = [this](TDataSet*) { listRowChanged(); };

    buildControls();
    setupGrid();
    initActionSetup(actionSetup, 1);
    actionSetup.gridSource = listSource;
    actionSetup.editSource = detailSource;
    // The request in force until another arrives. In applyRequest mode 4 starts a new pad, mode 1
    // stops before loading anything, and other modes, such as this 8, read the list.
    request.mode = 8;
}

// The handlers come off first, because the data sets belong to the form and could still raise
// events while it is being torn down. The customizer and the searches point at the grid, the edits
// and the data sets, so they are released while those still exist.
TSzamlaAllomanyForm::~TSzamlaAllomanyForm() {
    list->AfterScroll = nullptr;
    detailSource->OnDataChange = nullptr;
    noteSource->OnDataChange = nullptr;
    customizer.reset();
    vevoSearch.reset();
    tetelSearch.reset();
    DoDestroy();
}

// Places the controls, then binds them to detail, and finally hides those that the window kind or
// the switches rule out. The tops given to the detail rows and check boxes are just a start:
// compactDetail() stacks the visible ones anew once loadLists() has hidden more.
void TSzamlaAllomanyForm::buildControls() {
    TWinControl* p = panMain;
    grid = Place(new TDBGrid(this), p, 10, 10, 700, 230);
    grid->SetDataSource(listSource);
    grid->SetOptions(dgColumnResize | dgColLines | dgRowLines | dgRowSelect | dgAlwaysShowSelection | dgTitleClick |
                     dgTitles);
    grpSzuro = Group(p, " Szűrés "_a, 720, 10, 230, 70);
    panFilter = Place(new TPanel(this), grpSzuro, 8, 18, 214, 44);
    panFilter->SetBevelOuter(bvNone);
    Label(panFilter, "Tömb típusa"_a, 0, 0, 100);
    cbTombtipusFilter = Lookup(panFilter, 0, 20, 210);
    setupDBLookupComboBox(cbTombtipusFilter, "tombtipus", filterSource, filterTypes, NewDataSource(this, filterTypes), "kod", "nev", nullptr);
    // Choosing a type reloads the list at once. refreshRec posts filterRow before it reads the
    // choice, so nothing has to be posted here.
    cbTombtipusFilter->OnCloseUp = [this](TObject*) { refreshRec(0); };

    grpJellemzok = Group(p, " Tömb &jellemzői "_a, 10, 250, 600, 340);
    TWinControl* g = grpJellemzok;
    const int lx = 12, cx = 132;
    Label(g, "Név"_a, lx, 24);
    edNev = Place(new TDBEdit(this), g, cx, 24, 230);
    Label(g, "Számlajel"_a, lx, 52);
    edElotag = Place(new TDBEdit(this), g, cx, 52, 90);
    Label(g, "Kezdő sorszám"_a, lx, 80);
    edKezdosorszam = Place(new TDBEdit(this), g, cx, 80, 90);
    Label(g, "Év"_a, lx, 108);
    edIdoszak = Place(new TDBEdit(this), g, cx, 108, 60);
    labTombtipus = Label(g, "Típus"_a, lx, 136);
    cbTombtipus = Lookup(g, cx, 136, 180);
    Label(g, "Számlaszám forma"_a, lx, 164);
    cbSzamlaszamforma = Lookup(g, cx, 164, 180);
    Label(g, "Menny. pontosság"_a, lx, 192);
    cbMennyTizedes = Lookup(g, cx, 192, 180);
    Label(g, "Alap árforma"_a, lx, 220);
    cbArforma = Lookup(g, cx, 220, 180);
    Label(g, "Devizanem"_a, lx, 248);
    cbDeviza = Lookup(g, cx, 248, 80);
    labBank = Label(g, "Számlavezető"_a, lx, 276);
    cbBank = Lookup(g, cx, 276, 230);
    labBankszamla = Label(g, "Bankszámlaszám"_a, lx, 304);
    edBankszamla = Place(new TDBEdit(this), g, cx, 304, 230);
    shpBank = Place(new TShape(this), g, lx, 300, 350, 1);
    shpBank->SetVisible(false);
    // The rows in their order, so that hidden ones leave no gap (compactDetail).
    // The group's labels so far are the captions of these rows, in creation order.
    TLabel* labels[11] = {};
    // Label and control are paired by index alone. A new row needs its label created before this
    // loop, its control at the same position in the array below, and the three counts of 11 raised
    // together.
    for (int i = 0, li = 0; i < g->ControlCount() && li < 11; ++i)
        if (auto* l = dynamic_cast<TLabel*>(g->Controls(i))) labels[li++] = l;
    TControl* controls[] = {edNev,          edElotag, edKezdosorszam, edIdoszak, cbTombtipus, cbSzamlaszamforma,
                            cbMennyTizedes, cbArforma, cbDeviza,      cbBank,    edBankszamla};
    for (int i = 0; i < 11; ++i) rows_.push_back({labels[i], controls[i]});
    cbNyomtmod = Lookup(g, cx, 248, 10);
    cbNyomtmod2 = Lookup(g, cx, 248, 10);

    const int kx = 400;
    int y = 22;
    // Returns the current top and then moves on by 24, so the check boxes get 22, 46, 70 and so
    // on, and the twelfth gets 286.
    auto next = [&y] { const int at = y; y += 24; return at; };
    chkKerekNetto = Check(g, "Kerek tétel nettó"_a, kx, next());
    chkKerekAFA = Check(g, "Kerek tétel ÁFA"_a, kx, next());
    chkKerekOsszeg = Check(g, "Kerek végösszeg"_a, kx, next());
    chkFolyamatos = Check(g, "Folyamatos teljesítés"_a, kx, next());
    chkNyomtatas = Check(g, "Azonnali nyomtatás"_a, kx, next());
    chkESzamla = Check(g, "E-számla"_a, kx, next());
    chkOsszesitendo = Check(g, "Összesítendő"_a, kx, next());
    chkRaktkonyv = Check(g, "Raktári könyvelés"_a, kx, next());
    chkBlokknyomtatas = Check(g, "Blokk nyomtatása"_a, kx, next());
    chkKiegyenlites = Check(g, "Kiegyenlítés kezelés"_a, kx, next());
    chkDevizas = Check(g, "Devizás"_a, kx, next());
    chkDevizaAFA = Check(g, "Deviza áfás"_a, kx, next());
    // The order here is the order from top to bottom in which compactDetail() stacks the visible
    // boxes.
    checks_ = {chkKerekNetto, chkKerekAFA,     chkKerekOsszeg,    chkFolyamatos,   chkNyomtatas, chkESzamla,
               chkOsszesitendo, chkRaktkonyv, chkBlokknyomtatas, chkKiegyenlites, chkDevizas,   chkDevizaAFA};

    grpPenzugy = Group(p, " Pénzügyi jellemzők "_a, 620, 250, 330, 170);
    TWinControl* f = grpPenzugy;
    labVevofkvszam = Label(f, "Vevő könyvelése"_a, 10, 24, 100);
    edVevofkvszam = Place(new TDBEdit(this), f, 112, 24, 64);
    edVevofkvszamNev = Place(new TDBEdit(this), f, 180, 24, 140);
    labTetelfkvszam = Label(f, "Árbevétel könyv."_a, 10, 52, 100);
    edTetelfkvszam = Place(new TDBEdit(this), f, 112, 52, 64);
    edTetelfkvszamNev = Place(new TDBEdit(this), f, 180, 52, 140);
    Label(f, "Vevőszámla"_a, 10, 80, 100);
    cbVevo = Lookup(f, 112, 80, 208);
    Label(f, "Pénztár"_a, 10, 108, 100);
    cbPenztar = Lookup(f, 112, 108, 208);
    Label(f, "Áfatípus"_a, 10, 136, 100);
    cbAfatipus = Lookup(f, 112, 136, 208);

    grpRaktar = Group(p, " Árak nyilvántartása és raktári könyvelések "_a, 620, 430, 330, 60);
    Label(grpRaktar, "Raktár"_a, 10, 24, 100);
    cbRaktar = Lookup(grpRaktar, 112, 24, 208);

    btnSzamlatorles = Place(new TButton(this), p, 620, 560, 160, 26);
    btnSzamlatorles->SetCaption("Bizonylatok törlése"_a);

    grpMegj = Group(p, " A bizonylat állandó megjegyzése "_a, 10, 600, 940, 90);
    edMegj = Place(new TDBMemo(this), grpMegj, 10, 20, 920, 62);
    edMegj->SetDataSource(noteSource);
    edMegj->SetDataField("BlobFld");

    // Ties each control to its field in detail, with an empty entry to end the table. The two
    // account name edits are missing on purpose: the names are not fields of the pad and come from
    // the one-row sets made in setupLedgerSearch().
    FieldBind table[] = {{edNev, detail->nev},
                         {edElotag, detail->szamlajel},
                         {edKezdosorszam, detail->kezdotetelszam},
                         {edIdoszak, detail->idoszak},
                         {edBankszamla, detail->bankszamla},
                         {edVevofkvszam, detail->vevofkvszla},
                         {edTetelfkvszam, detail->tetelfkvszla},
                         {chkKerekNetto, detail->kerekadoalap},
                         {chkKerekAFA, detail->kerekafa},
                         {chkKerekOsszeg, detail->kerekvegosszeg},
                         {chkDevizaAFA, detail->devizaafas},
                         {chkFolyamatos, detail->folyamatostelj},
                         {chkNyomtatas, detail->azonnalinyomtatas},
                         {chkESzamla, detail->eszamla},
                         {chkOsszesitendo, detail->osszesitendo},
                         {chkRaktkonyv, detail->raktarikonyveles},
                         {chkBlokknyomtatas, detail->blokknyomtatas},
                         {chkKiegyenlites, detail->kiegyenlites},
                         {chkDevizas, detail->devizas},
                         {}};
    bindFields(detailSource, table);
    setupLedgerSearch();
    detail->kezdotetelszam->DisplayFormat = "#";
    detail->bankszamla->Size = 30;
    // Bound in the invoice window alone. The other kinds hide the combo, and save() fills the type
    // in for them.
    if (withType) setupDBLookupComboBox(cbTombtipus, "tombtipus", detailSource, padTypes, NewDataSource(this, padTypes), "kod", "nev", nullptr);
    setupDBLookupComboBox(cbSzamlaszamforma, "szamlaszamforma", detailSource, numberForms, NewDataSource(this, numberForms), "kod", "kod;nev", nullptr);
    setupDBLookupComboBox(cbMennyTizedes, "mennytizedes", detailSource, roundings, NewDataSource(this, roundings), "kod", "nev", nullptr);
    setupDBLookupComboBox(cbArforma, "arforma", detailSource, priceForms, NewDataSource(this, priceForms), "arformakod", "arformanev;pontossag",
                          nullptr);
    setupDBLookupComboBox(cbBank, "bank", detailSource, banks, NewDataSource(this, banks), "bankkod", "banknev;varos", nullptr);
    setupDBLookupComboBox(cbVevo, "vevokod", detailSource, customerRegisters, NewDataSource(this, customerRegisters), "bizadatbaziskod", "nev;mnbkod",
                          nullptr);
    setupDBLookupComboBox(cbPenztar, "penztarkod", detailSource, cashRegisters, NewDataSource(this, cashRegisters), "bizadatbaziskod", "nev;mnbkod",
                          nullptr);
    setupDBLookupComboBox(cbRaktar, "raktarkod", detailSource, warehouses, NewDataSource(this, warehouses), "raktarkod", "nev", nullptr);
    setupDBLookupComboBox(cbNyomtmod, "nyomtatasimod", detailSource, invoiceTypes, NewDataSource(this, invoiceTypes), "nyomtatasimodkod", "nev",
                          nullptr);
    setupDBLookupComboBox(cbNyomtmod2, "nyomtatasimod", detailSource, invoiceTypes, NewDataSource(this, invoiceTypes), "nyomtatasimodkod", "nev",
                          nullptr);
    setupDBLookupComboBox(cbAfatipus, "afatipuskod", detailSource, vatTypes, NewDataSource(this, vatTypes), "afatipuskod",
                          "afatipusnev;fkvszamla", nullptr);
    setupDBLookupComboBox(cbDeviza, "devizanem", detailSource, currencies, NewDataSource(this, currencies), "mnbkod", "mnbkod", nullptr);
    cbMennyTizedes->SetDropDownRows(9);
    cbArforma->SetDropDownRows(9);
    cbDeviza->SetDropDownRows(4);

    // Visibility by window kind and switches.
    if (windowKind != 0) {
        grpSzuro->SetVisible(false);
        panFilter->SetVisible(false);
        cbTombtipus->SetVisible(false);
        labTombtipus->SetVisible(false);
        // The grid takes over the space of the hidden filter group: 10 + 940 ends at 950, the same
        // right edge as the group's 720 + 230.
        grid->SetWidth(940);
    }
    if (!stockPosting) chkRaktkonyv->SetVisible(false);
    if (!stockPosting || !manyWarehouses) grpRaktar->SetVisible(false);
    const bool penzugy = module() && module()->Switches().IsOn(44);
    if (!penzugy || windowKind != 0) {
        // Without the finance group the warehouse group and the button move up beside the detail.
        grpPenzugy->SetVisible(false);
        // The group moves to the top of the detail area, and the button sits 10 below it: 250 + 60
        // + 10 = 320.
        grpRaktar->SetTop(250);
        btnSzamlatorles->SetTop(320);
    }
    cbNyomtmod->SetVisible(false);
    cbNyomtmod2->SetVisible(false);
    chkDevizaAFA->SetVisible(false);
}

// Gives the customer and the revenue account the same wiring. The account number is a field of
// detail, but its name is not, so each account gets a one-row set for the name, a set for the
// accounts found, and a search that links them with the edits and the drop-down.
void TSzamlaAllomanyForm::setupLedgerSearch() {
    struct Account {
        TDBWFkvszamlaCDS*& nameRow;
        TDBWFkvszamlaCDS*& accounts;
        TDataSource*& nameSource;
        TDBLookupComboBox*& dropDown;
        std::unique_ptr<FkvszamFldSearch>& search;
        TField* number;
        TDBEdit* numberEdit;
        TDBEdit* nameEdit;
    };
    // The first five members are references to the form's own pointers, so what the loop creates
    // lands directly in the form's members. A third account would need just one more entry here.
    Account accounts[] = {{vevoNameRow, vevoAccounts, vevoNameSource, cbVevofkvszamList, vevoSearch, detail->vevofkvszla,
                           edVevofkvszam, edVevofkvszamNev},
                          {tetelNameRow, tetelAccounts, tetelNameSource, cbTetelfkvszamList, tetelSearch,
                           detail->tetelfkvszla, edTetelfkvszam, edTetelfkvszamNev}};
    for (Account& a : accounts) {
        // The name row is added here so that the search and the name edit have a row to work on
        // from the start. clearLedgerNames() later empties this row instead of deleting it.
        a.nameRow = new TDBWFkvszamlaCDS(this);
        a.nameRow->CreateDataSet();
        a.nameRow->Append();
        a.nameRow->Post();
        a.accounts = new TDBWFkvszamlaCDS(this);
        a.accounts->CreateDataSet();
        a.nameSource = new TDataSource(this);
        a.nameSource->SetDataSet(a.nameRow);
        a.nameEdit->SetDataSource(a.nameSource);
        a.nameEdit->SetDataField("fkvszamlanev");
        a.nameEdit->SetReadOnly(true);
        a.dropDown = newDropDownCombo(this, 10);
        setupDBLookupComboBox(a.dropDown, a.number->FieldName.c_str(), detailSource, a.accounts,
                              NewDataSource(this, a.accounts), "fkvszamlaszam", "fkvszamlaszam;fkvszamlanev", nullptr);
        auto* search = new PadLedgerSearch(this, a.dropDown, a.accounts, a.accounts->fkvszamlaszam,
                                           a.accounts->fkvszamlanev, a.number, a.nameRow->fkvszamlanev, a.numberEdit,
                                           a.nameEdit, 0);
        // Runs at each lookup and takes the parameter database afresh from the data module. It
        // yields null when the data module or its parameter service is absent.
        search->currentDb = [this]() -> DbRef* {
            TSzamlaDMod* d = dmod();
            ledgerDb_ = d && d->param ? d->param->GetParamDb() : nullptr;
            return ledgerDb_ ? &ledgerRef_ : nullptr;
        };
        a.search.reset(search);
    }
    // F9 in either edit and a click on the label choose the account.
    const TNotifyEvent choose = [this](TObject* sender) { chooseLedgerAccount(sender); };
    const BrowseFieldEntry browse[] = {{labVevofkvszam, 0, choose},    {edVevofkvszam, 0, choose},
                                       {edVevofkvszamNev, 0, choose},  {labTetelfkvszam, 0, choose},
                                       {edTetelfkvszam, 0, choose},    {edTetelfkvszamNev, 0, choose},
                                       {}};
    setBrowseFields(browse);
    for (TLabel* l : {labVevofkvszam, labTetelfkvszam}) l->OnClick = [this](TObject* sender) { BrowseField(sender); };
}

// Leaves each name set with a row whose name is empty, adding the row if there is none. It runs
// before a pad's names are looked up, so an account that is not found does not go on showing the
// previous pad's name.
void TSzamlaAllomanyForm::clearLedgerNames() {
    for (TDBWFkvszamlaCDS* row : {vevoNameRow, tetelNameRow}) {
        if (row->IsEmpty()) {
            row->Append();
        } else {
            row->Edit();
            row->fkvszamlanev->Clear();
        }
        row->Post();
    }
}

// Fills the two name rows from the account numbers in detail. listRowChanged() calls it with
// handling_ set, so that any write of the search to detail is not taken for user input.
void TSzamlaAllomanyForm::lookupLedgerNames() {
    vevoSearch->findFieldData(detail->vevofkvszla, vevoNameRow->fkvszamlanev, true);
    tetelSearch->findFieldData(detail->tetelfkvszla, tetelNameRow->fkvszamlanev, true);
}

// The sender decides the account: the label and the two edits of the customer account mean that
// one, and anything else means the revenue account. Nothing is written if the front offers no
// picker, detail has no row or the user chooses nothing.
void TSzamlaAllomanyForm::chooseLedgerAccount(TObject* sender) {
    const bool customer = sender == labVevofkvszam || sender == edVevofkvszam || sender == edVevofkvszamNev;
    TField* number = customer ? detail->vevofkvszla : detail->tetelfkvszla;
    TDBWFkvszamlaCDS* nameRow = customer ? vevoNameRow : tetelNameRow;
    AnsiString chosenNumber, chosenName;
    const bool chosen = front_ && front_->selectLedgerAccount && !detail->IsEmpty() &&
                        front_->selectLedgerAccount(number->AsString(), nameRow->fkvszamlanev->AsString(),
                                                    chosenNumber, chosenName);
    if (chosen) {
        {
            // Each edit guard has its own block, so the work on detail is finished before the name
            // row is opened.
            LocalCdsEdit edit(detail);
            number->SetAsString(chosenNumber);
        }
        {
            LocalCdsEdit edit(nameRow);
            nameRow->fkvszamlanev->SetAsString(chosenName);
        }
        setState(esChanged);
    }
    refreshModebox();
}

// The columns depend on windowKind and stockPosting, so both must be set before this runs. The
// type, continuous and e-invoice columns appear for invoice pads alone.
void TSzamlaAllomanyForm::setupGrid() {
    customizer = std::make_unique<GridCustomizer>(grid, clNone, clNone);
    // The customizer gets the address of the form's sortKey, so the sort order is kept in the form
    // and applyRequest can apply it again before each load.
    customizer->sortKeyVar = &sortKey;
    customizer->addColumn("allomanykod", 40, true, 15007);
    customizer->addColumn("nev", 200, false, 15008);
    customizer->addColumn("szamlajel", 70, true);
    customizer->addColumn("idoszak", 55, true);
    if (windowKind == 0) customizer->addColumn("tipusnev", 110, true);
    TColumn* dev = customizer->addColumn("devizanem", 40, true);
    dev->Title()->SetCaption("Dev."_a);
    if (windowKind == 0) {
        customizer->addColumn("folyamatostelj", 60, true)->Title()->SetCaption("Folyam."_a);
        // The index -1 addresses the column added just before, so this call has to follow its
        // addColumn directly.
        customizer->addColAttr(-1, GridCustomizer::boolCheck);
        customizer->addColumn("eszamla", 70, true)->Title()->SetCaption("E-számla"_a);
        customizer->addColAttr(-1, GridCustomizer::boolCheck);
    }
    if (stockPosting) {
        customizer->addColumn("raktarikonyveles", 50, true)->Title()->SetCaption("Könyv."_a);
        customizer->addColAttr(-1, GridCustomizer::boolCheck);
    }
    customizer->addColumn("pontossag", 80, true);
    SetupGridLook(customizer.get(), sortKey, 15333114, 16711680);
}

// ---- first show -----------------------------------------------------------------------------

void TSzamlaAllomanyForm::loadLists() {
    // Fills the lookup sets once, before the first request is carried out. Many of them get a row
    // with code 0, so that a pad field holding 0 has an empty choice to show. Without a data
    // module the sets stay as they are.
    TSzamlaDMod* d = dmod();
    if (!d) return;
    EnableControlsGuards off(padTypes, filterTypes, vatTypes, banks, invoiceTypes, warehouses, customerRegisters,
                             cashRegisters, roundings, priceForms, numberForms, currencies, nullptr);
    // VAT types: an empty first row, then those of the parameter database.
    vatTypes->EmptyDataSet();
    AppendRow(vatTypes, "afatipuskod", 0);
    if (d->param) {
        // Read into a scratch set and copied row by row, so that the 0 row added above stays in
        // first place.
        LocalCds<TDBWAfatipusCDS> all;
        SelectAll(d->param->GetParamDb(), dbrec::param::AFATIPUS, sizeof(afatipus_rec), all.get());
        for (all->First(); !all->Eof(); all->Next()) {
            vatTypes->Append();
            CopyFieldValues(vatTypes, all.get(), true);
            vatTypes->Post();
        }
    }
    if (windowKind == 0 && d->szamla) {
        padTypes->EmptyDataSet();
        CDSRecStore<nev_rec, 0> types(padTypes);
        d->szamla->ListAllomanyfajtak(types, DBWSzamla::kSzamla);
        if (!module()->Switches().IsOn(36)) chkDevizas->SetVisible(false);
        // With switch 37 off, type 4 is not offered. The row is deleted before the copying below,
        // so it vanishes from the type filter as well as from the pad's own type list.
        if (!module()->Switches().IsOn(37) && padTypes->Locate("kod", Variant(4))) padTypes->Delete();
        filterTypes->EmptyDataSet();
        for (padTypes->First(); !padTypes->Eof(); padTypes->Next()) {
            filterTypes->Append();
            CopyFieldValues(filterTypes, padTypes, true);
            filterTypes->Post();
        }
        // The filter is set only after the copying, which would otherwise skip the rows it hides.
        // filterTypes gets its own filter, which also admits 0 for the row meaning all types.
        padTypes->SetFilter("kod = 2 or kod = 4");
        padTypes->SetFiltered(true);
        AppendRow(filterTypes, "kod", 0, "nev", "Mind");
        filterTypes->SetFilter("kod = 2 or kod = 4 or kod = 0");
        filterTypes->SetFiltered(true);
    } else if (d->szamla) {
        padTypes->EmptyDataSet();
        CDSRecStore<nev_rec, 0> types(padTypes);
        d->szamla->ListAllomanyfajtak(types, padKind);
    }
    // Hides what does not apply to delivery notes or to other documents. This must happen before
    // compactDetail(), which closes the gaps according to what is still visible.
    if (windowKind == 1) {
        for (TControl* c : std::initializer_list<TControl*>{chkFolyamatos, chkESzamla, chkKiegyenlites, chkBlokknyomtatas,
                                                              cbBank, labBank, edBankszamla, labBankszamla, shpBank})
            c->SetVisible(false);
    } else if (windowKind == 2) {
        for (TControl* c : std::initializer_list<TControl*>{chkNyomtatas, chkBlokknyomtatas, chkRaktkonyv, chkKiegyenlites,
                                                              chkESzamla, chkFolyamatos, chkOsszesitendo, grpRaktar})
            c->SetVisible(false);
    }
    if (d->biltosys) SelectAll(d->biltosys->GetBiltosysDb(), 10016, sizeof(bank_rec), banks);
    AppendRow(banks, "bankkod", 0);
    if (d->szamla) SelectAll(d->szamla->GetSzamlaDb(), dbrec::szamla::NYOMTATASIMOD, sizeof(nyomtatasimod_rec), invoiceTypes);
    AppendRow(invoiceTypes, "nyomtatasimodkod", 0);
    if (d->anyag) SelectAll(d->anyag->GetAnyagDb(), dbrec::anyag::RAKTAR, sizeof(raktar_rec), warehouses);
    AppendRow(warehouses, "raktarkod", 0);
    // The same condition as the one under which buildControls() leaves the finance group visible,
    // so the registers are read only when their combos can be seen.
    if (windowKind == 0 && module()->Switches().IsOn(44) && d->penzugy) {
        RegisterStore customers(customerRegisters), cash(cashRegisters);
        d->penzugy->ReadBizadatbazisok(customers, 1, true);
        d->penzugy->ReadBizadatbazisok(cash, 4, true);
        AppendRow(customerRegisters, "bizadatbaziskod", 0);
        AppendRow(cashRegisters, "bizadatbaziskod", 0);
    }
    if (d->biltosys) {
        d->biltosys->FillKerekitesek(roundings, false);
        roundings->SetFilter("kod >= 0 and kod <= 4");
        roundings->SetFiltered(true);
    }
    if (d->param) d->param->ReadArformak(priceForms, true);
    AppendRow(priceForms, "arformakod", 0);
    if (d->szamla) {
        CDSRecStore<nev_rec, 0> forms(numberForms);
        d->szamla->ListSzamlaszamFormak(forms);
    }
    // A blank row goes in first and gives pads without a currency an empty choice. The sort order
    // set below then ranks the currencies by fontossag and, within that, by mnbkod.
    currencies->EmptyDataSet();
    currencies->Append();
    currencies->Post();
    if (d->biltosys) {
        CDSRecStore<deviza_rec, dbrec::biltosys::DEVIZA> store(currencies);
        d->biltosys->ReadDevizak(store, true);
    }
    currencies->SetIndexFieldNames("fontossag;mnbkod");
    // The combos were bound in the constructor, while their sets were still empty, so they have to
    // build their lists again from the rows just loaded.
    for (TDBLookupControl* c : std::initializer_list<TDBLookupControl*>{
             cbTombtipus, cbTombtipusFilter, cbSzamlaszamforma, cbMennyTizedes, cbArforma, cbBank, cbVevo, cbPenztar,
             cbRaktar, cbNyomtmod, cbNyomtmod2, cbAfatipus, cbDeviza})
        c->RebuildList();
}

// loadLists() comes before compactDetail() because it hides controls, and initDone_ is set only
// when the lists are ready. A modal window carries out its stored request here; otherwise
// OpenSzamlaAllomanyForm passes the request on after showing the window.
void TSzamlaAllomanyForm::initForm() {
    TDialogForm::initForm();
    SetCaption(AnsiString(kCaptions[windowKind]));
    loadLists();
    compactDetail();
    currencyRule();
    warehouseRule();
    initDone_ = true;
    if (isModal()) applyRequest(request);
}

// Stacks the visible rows 28 apart from 24 and the visible check boxes 24 apart from 22, then fits
// the group to the longer column. In the delivery note window eight rows remain: the last is at 24
// + 7 * 28 = 220, its bottom at 244, and the group becomes 256 high.
void TSzamlaAllomanyForm::compactDetail() {
    int y = 24, bottom = 0;
    for (const auto& [label, control] : rows_) {
        if (!control->Visible()) continue;
        control->SetTop(y);
        if (label) label->SetTop(y + 3);
        bottom = y + 24;
        y += 28;
    }
    y = 22;
    for (TControl* c : checks_) {
        if (!c->Visible()) continue;
        c->SetTop(y);
        bottom = std::max(bottom, y + 22);
        y += 24;
    }
    // With all eleven rows visible the last one ends at 328, which gives exactly the limit of 340.
    // A twelfth row would need a higher limit and would push against the note group below.
    grpJellemzok->SetHeight(std::min(340, bottom + 12));
}

// ---- requests -------------------------------------------------------------------------------

bool TSzamlaAllomanyForm::applyRequest(const SzamlaallomanyKeresesFuncParams& r) {
    // initForm, newRec and refreshRec pass the form's own request, which is then already in place.
    // Anything else is copied field by field, so the caller's object need not live on.
    if (&r != &request) {
        request.select = r.select;
        request.mode = r.mode;
        request.allomanyjelleg = r.allomanyjelleg;
        request.allomanykod = r.allomanykod;
        request.tombtipus = r.tombtipus;
    }
    // Before the first show the lookup lists are empty, so the request is merely stored and
    // reported as accepted.
    if (!initDone_) return true;
    if (request.mode == 1) return true;
    customizer->changeSortOrder(sortKey);
    if (request.mode == 4) startNew();
    else reload();
    return true;
}

// Proposes the highest code of this pad kind plus one, or 1 when there is no data module or the
// pads cannot be read. The result is not reserved, which is why save() asks for it again inside
// its transaction.
int TSzamlaAllomanyForm::nextCode() {
    TSzamlaDMod* d = dmod();
    if (!d || !d->szamla) return 1;
    dbw::Long2 last{};
    // In the key, a is the pad kind and b the code. If the last key has this window's kind and
    // code 12, the result is 13 without reading any pads.
    const int status = ReadLastKey(&last, dbrec::szamla::K_SZAMLAALLOMANY_AZON, dbrec::szamla::SZAMLAALLOMANY, true,
                                   d->szamla->GetSzamlaDb());
    // The last key of the whole key may belong to a later pad kind: walk the range of this kind.
    if (status != 0 || last.a != padKind) {
        LocalCds<TDBWSzamlaallomanyCDS> pads;
        SzamlaallomanyCDSStore store(pads.get());
        if (d->szamla->ReadSzamlaallomanyok(store, padKind, true) != 0) return 1;
        return MaxFieldValue(pads->allomanykod) + 1;
    }
    return last.b + 1;
}

// Replaces detail with one row of defaults and empties the note and the account names. The
// remembered key is zeroed because the new pad has no stored row yet.
void TSzamlaAllomanyForm::startNew() {
    rememberedKind = rememberedCode = 0;
    const int code = nextCode();
    {
        EnableControlsGuard off(detail, true);
        // Filling in the defaults raises field changes. Without the flag detailFieldChanged()
        // would treat them as typing and start rewriting dependent fields.
        handling_ = true;
        detail->EmptyDataSet();
        detail->Append();
        uint16_t y = 0, m = 0, dd = 0;
        DecodeDate(Date(), y, m, dd);
        SetNewPadValues(detail, padKind, code, DefaultType(windowKind), y);
        // defaultSign() reads the type and the code from detail, so it can run only after
        // SetNewPadValues has set them.
        detail->szamlajel->SetAsString(defaultSign());
        detail->Post();
        handling_ = false;
    }
    {
        EnableControlsGuard off(note->DataSet(), true);
        note->clear();
    }
    clearLedgerNames();
    setMode(fmNew);
    // Comes after the filling, so that a new pad starts out as unchanged.
    resetState();
    cbDeviza->SetReadOnly(!detail->devizas->AsBoolean());
    currencyRule();
    if (edNev->CanFocus()) edNev->SetFocus();
}

// Reads the pads of this kind anew and shows the first one. Whatever was in detail is replaced,
// and the window ends in modify mode even when the list is empty.
void TSzamlaAllomanyForm::reload() {
    TSzamlaDMod* d = dmod();
    {
        EnableControlsGuards off(list, detail, nullptr);
        // With the handler in place, each row stored would trigger a copy into detail and a read
        // of the note. It is put back once the list is complete.
        auto scroll = list->AfterScroll;
        list->AfterScroll = nullptr;
        list->EmptyDataSet();
        listStatus_ = 0;
        if (d && d->szamla) {
            SzamlaallomanyCDSStore store(list);
            listStatus_ = d->szamla->ReadSzamlaallomanyok(store, padKind, true);
        }
        // The delivery note window shows its pads unfiltered. The others filter by the requested
        // type, unless that is 0.
        if (windowKind != 1) {
            list->SetFiltered(false);
            if (request.tombtipus != 0) {
                char filter[40];
                // The longest possible text, with a negative ten-digit number, takes 24 characters
                // including the terminator, so 40 is enough.
                std::snprintf(filter, sizeof filter, "tombtipus = %d", request.tombtipus);
                list->SetFilter(filter);
                list->SetFiltered(true);
            }
        }
        list->AfterScroll = scroll;
    }
    list->First();
    // Called directly because First() need not raise a scroll event when the list already stands
    // on its first row.
    listRowChanged();
    // listRowChanged() returns at once for an empty list, so the previous pad has to be cleared
    // from the detail controls here.
    if (list->IsEmpty()) {
        note->clear();
        detail->EmptyDataSet();
        clearLedgerNames();
    }
    setMode(fmModify);
    resetState();
}

// Brings the list's current pad into the detail controls: copies the row, remembers its key, reads
// its note and looks up the account names. It does nothing while the list is empty or in an edit
// state, as when a row is being stored into it.
void TSzamlaAllomanyForm::listRowChanged() {
    if (list->IsEmpty() || list->State() != dsBrowse) return;
    TSzamlaDMod* d = dmod();
    {
        EnableControlsGuards off(detail, note->DataSet(), nullptr);
        clearLedgerNames();
        handling_ = true;
        ReplaceRow(detail, list);
        handling_ = false;
        // The key as stored. validate() reads the stored pad by it and save() updates by it.
        rememberedKind = detail->allomanyjelleg->AsInteger();
        rememberedCode = detail->allomanykod->AsInteger();
        note->clear();
        if (d && d->szamla) {
            NoteStore store(note.get());
            d->szamla->ReadAllomanyMegj(store, rememberedKind, rememberedCode, true);
        }
        // The flag must be cleared even when the lookup throws. If it stayed set,
        // detailFieldChanged() would ignore every later edit.
        handling_ = true;
        try {
            lookupLedgerNames();
        } catch (...) {
            handling_ = false;
            throw;
        }
        handling_ = false;
    }
    setMode(fmModify);
    resetState();
    showStatus(1, 0, 0);
    cbDeviza->SetReadOnly(!detail->devizas->AsBoolean());
    // Receipt printing can be switched for type 4 pads only.
    chkBlokknyomtatas->SetReadOnly(detail->tombtipus->AsInteger() != 4);
    warehouseRule();
}

// Builds the sign from a letter and the pad's code. An invoice pad with code 12 gets N12, or E12
// for type 4, and D12 if it is a currency pad. A delivery note pad gets S12. Other documents use
// P, L or A for types 6, 8 and 10, and the bare number for other types.
AnsiString TSzamlaAllomanyForm::defaultSign() const {
    const int type = detail->tombtipus->AsInteger();
    const char* letter = "";
    if (windowKind == 1) letter = "S";
    else if (windowKind == 2) letter = type == 6 ? "P" : type == 8 ? "L" : type == 10 ? "A" : "";
    else letter = detail->devizas->AsBoolean() ? "D" : type == 4 ? "E" : "N";
    return AnsiString(letter) + AnsiString(detail->allomanykod->AsInteger());
}

// ---- handlers -------------------------------------------------------------------------------

void TSzamlaAllomanyForm::currencyRule() {
    // An invoice pad of type 4 cannot be a currency pad, and validate() rejects the combination,
    // so both controls are locked for it. For other pads the currency can be chosen only while the
    // currency flag is on. The check for an empty detail covers the time before the first pad is
    // loaded.
    const bool simplified = padKind == DBWSzamla::kSzamla && !detail->IsEmpty() && detail->tombtipus->AsInteger() == 4;
    cbDeviza->SetReadOnly(simplified || !detail->devizas->AsBoolean());
    chkDevizas->SetReadOnly(simplified);
}

// A warehouse can be chosen only for a pad that posts stock. Without several warehouses the group
// is hidden and there is nothing to lock.
void TSzamlaAllomanyForm::warehouseRule() {
    if (manyWarehouses) cbRaktar->SetReadOnly(!detail->raktarikonyveles->AsBoolean());
}

// Keeps dependent fields in step with the one just edited. The writes made here raise the same
// event again, and handling_ makes those nested calls return at once, so each branch must do all
// the follow-up work itself.
void TSzamlaAllomanyForm::detailFieldChanged(TField* field) {
    if (handling_) return;
    markEditing(nullptr, true);
    handling_ = true;
    try {
        if (field == detail->tombtipus) {
            // The sign follows the type only while the pad is new. On a stored pad it is one of
            // the fields that validate() guards.
            if (getMode() == fmNew) detail->szamlajel->SetAsString(defaultSign());
            // Type 4 excludes currency, so the flag is dropped. The devizas branch does not run
            // for this write because handling_ is set, hence the currency code is cleared here
            // too.
            if (detail->tombtipus->AsInteger() == 4 && detail->devizas->AsBoolean()) {
                detail->devizas->SetAsBoolean(false);
                detail->devizanem->Clear();
            }
            currencyRule();
        } else if (field == detail->devizas) {
            // A pad that is not kept in currency must not hold on to a currency code.
            if (!detail->devizas->AsBoolean()) detail->devizanem->Clear();
            // A new currency pad keeps its amounts in cents: the whole-unit roundings that a new
            // pad starts with are forint roundings.
            if (getMode() == fmNew && detail->devizas->AsBoolean())
                for (TBooleanField* whole : {detail->kerekadoalap, detail->kerekafa, detail->kerekvegosszeg})
                    whole->SetAsBoolean(false);
            // Limited to invoice pads because defaultSign() looks at the currency flag for them
            // alone.
            if (getMode() == fmNew && windowKind == 0) detail->szamlajel->SetAsString(defaultSign());
            cbDeviza->SetReadOnly(!detail->devizas->AsBoolean());
        } else if (field == detail->raktarikonyveles) {
            // Warehouse 1 is the starting value. validate() demands a warehouse for a pad that
            // posts stock, and with a single warehouse the user has no combo in which to set it.
            if (detail->raktarikonyveles->AsBoolean()) detail->raktarkod->SetAsInteger(1);
            else detail->raktarkod->Clear();
            warehouseRule();
        }
    } catch (...) {
        handling_ = false;
        throw;
    }
    handling_ = false;
}

// ---- record slots ---------------------------------------------------------------------------

bool TSzamlaAllomanyForm::newRec() {
    // The right to create is checked before the data module is requested, and the old request is
    // wiped so that no earlier type or code carries over into the new pad.
    if (!module() || !module()->CheckAccess(fmNew, 6, companyId())) return false;
    if (!requireDMod()) return false;
    request.reset();
    request.mode = 4;
    return applyRequest(request);
}

bool TSzamlaAllomanyForm::refreshRec(int) {
    // A choice just made in the filter combo may still be pending in the row, and the type is read
    // from it below.
    if (filterRow->State() == dsEdit || filterRow->State() == dsInsert) filterRow->Post();
    if (!requireDMod()) return false;
    // The pad in view is shown again, read anew with the list (after another user's change the
    // window is told to refresh).
    const int shown = getMode() == fmModify ? rememberedCode : 0;
    request.reset();
    request.mode = 8;
    // The invoice window takes the user's filter, where 0 means all. Window kind 2 asks for type
    // 6. Delivery notes get 2 here, but reload() does not filter them.
    request.tombtipus = windowKind == 0 ? filterRow->tombtipus->AsInteger() : DefaultType(windowKind);
    const bool ok = applyRequest(request);
    // reload() has moved to the first pad and overwritten rememberedCode, so the code saved
    // beforehand is used. The code alone is enough, as all rows of the list share one pad kind. If
    // the pad is no longer listed, the first one stays in view.
    if (ok && shown != 0 && !list->IsEmpty()) list->Locate("allomanykod", Variant(shown), {});
    if (ok && !list->IsEmpty() && grid->CanFocus()) grid->SetFocus();
    showSearchStatus(listStatus_, 1, list->RecordCount());
    currencyRule();
    return ok;
}

// Argument 1 offers a choice for the active control. With argument 0, or when that choice does not
// succeed, the focus goes to the grid.
bool TSzamlaAllomanyForm::browseRec(int argument) {
    bool result = true;
    if (argument == 1 && ActiveControl()) result = runBrowseField(ActiveControl());
    if ((argument == 0 || !result) && grid->Visible() && grid->CanFocus()) grid->SetFocus();
    return result;
}

// Returns kOk or the code of the first rule broken, and fills in the texts to show. Mandatory
// fields come first, then forbidden combinations and duplicate signs. Only an existing pad is also
// compared with its stored row. commitRec() turns kAskNumberForm into a question and other
// positive codes into a refusal.
int TSzamlaAllomanyForm::validate(AnsiString& message, AnsiString& detailText) {
    message = detailText = AnsiString();
    struct Mandatory {
        TField* field;
        const char* label;
    };
    std::vector<Mandatory> fields = {{detail->nev, "Név"_cp}, {detail->tombtipus, "Típus"_cp}, {detail->szamlajel, "Számlajel"_cp},
                                     {detail->idoszak, "Időszak"_cp}};
    if (detail->devizas->AsBoolean()) fields.push_back({detail->devizanem, "Devizanem"});
    if (detail->raktarikonyveles->AsBoolean()) fields.push_back({detail->raktarkod, "Raktár"_cp});
    for (const Mandatory& m : fields) {
        // A 0 in an integer field counts as empty, because 0 is the code of the empty row in the
        // lookup lists.
        const bool empty = m.field->IsNull() || m.field->AsString().Trim().IsEmpty() ||
                           ((m.field->DataType() == ftInteger || m.field->DataType() == ftSmallint) && m.field->AsInteger() == 0);
        if (empty) {
            message = module() ? module()->GetMessage("msg_mandatory_fields") : AnsiString("msg_mandatory_fields");
            detailText = ", "_a + AnsiString(m.label);
            return kMandatory;
        }
    }
    if (padKind == DBWSzamla::kSzamla && detail->tombtipus->AsInteger() == 4 && detail->devizas->AsBoolean()) {
        message = module() ? module()->GetMessage("msg_incorrect_data") : AnsiString("msg_incorrect_data");
        detailText = chkDevizas->Caption();
        return kIncorrect;
    }
    {
        LocalCds<TDBWSzamlaallomanyCDS> copy;
        // Walking the list with the handler in place would copy each row into detail and wipe out
        // the input being checked. The handler and the row position are restored on both ways out
        // of this block.
        auto scroll = list->AfterScroll;
        list->AfterScroll = nullptr;
        const int at = list->RecNo();
        for (list->First(); !list->Eof(); list->Next()) {
            // The pad's own row is skipped by its code. A sign may be reused in another period:
            // N12 of one year does not clash with N12 of the next.
            if (list->allomanykod->AsInteger() != detail->allomanykod->AsInteger() &&
                list->szamlajel->AsString() == detail->szamlajel->AsString() &&
                list->idoszak->AsString() == detail->idoszak->AsString()) {
                if (at > 0) list->SetRecNo(at);
                list->AfterScroll = scroll;
                message = text("szamlamsg_szamlaall_azonosjel");
                return kSameSign;
            }
        }
        if (at > 0) list->SetRecNo(at);
        list->AfterScroll = scroll;
    }
    if (getMode() != fmModify) return kOk;
    TSzamlaDMod* d = dmod();
    if (!d || !d->szamla) return kIncorrect;
    LocalCds<TDBWSzamlaallomanyCDS> stored;
    SzamlaallomanyCDSStore storedStore(stored.get());
    // The stored row is read afresh rather than taken from the list, so the comparison is with
    // what the database holds now. If the pad cannot be read or is gone, the save is refused.
    if (d->szamla->ReadSzamlaallomany(storedStore, rememberedKind, rememberedCode, true) != 0 || stored->IsEmpty())
        return kIncorrect;
    // Compares as text, so a null and an empty string count as equal.
    auto differs = [&](TField* a, const char* name) { return a->AsString() != stored->FieldByName(name)->AsString(); };
    // The fields that are fixed once a pad has documents. The period is the exception: it may
    // still be filled in if the stored one is empty.
    const bool fixedChanged = differs(detail->szamlajel, "szamlajel") || differs(detail->kezdotetelszam, "kezdotetelszam") ||
                              differs(detail->devizanem, "devizanem") || differs(detail->tombtipus, "tombtipus") ||
                              (differs(detail->idoszak, "idoszak") && !stored->idoszak->AsString().IsEmpty()) ||
                              differs(detail->folyamatostelj, "folyamatostelj");
    // A function rather than a value, so that the database is asked only when a guarded field has
    // really changed. A first number above 0 means that the pad has documents.
    auto hasDocuments = [&] {
        int32_t first = 0, last = 0;
        d->szamla->GetElsoUtolsoSzamla(&first, &last, rememberedKind, rememberedCode, true);
        return first > 0;
    };
    if (fixedChanged) {
        if (!dbEditor && hasDocuments()) {
            message = text("szamlamsg_szamlatomb_const_mezok");
            detailText = text("szamlamsg_szamlatomb_const_mezok_desc");
            return kFixedFields;
        }
    } else if (differs(detail->szamlaszamforma, "szamlaszamforma") && hasDocuments()) {
        // Changing the number form of a pad in use is not forbidden. The user is asked, and
        // commitRec() goes on only after a yes.
        message = text("szamlamsg_szamlatomb_szlaszamforma");
        detailText = text("szamlamsg_szamlatomb_szlaszamforma_desc");
        return kAskNumberForm;
    }
    return kOk;
}

bool TSzamlaAllomanyForm::commitRec(int& reason) {
    reason = 0;
    // Moving the focus makes the control being edited pass its text to its field. After that the
    // rows are posted, because validate() and save() work from the data sets and not from the
    // controls.
    selectFirstControl();
    if (detail->State() == dsEdit || detail->State() == dsInsert) detail->Post();
    if (note->DataSet()->State() == dsEdit) note->DataSet()->Post();
    if (!module() || !module()->CheckAccess(getMode(), 6, companyId())) return false;
    if (!requireDMod()) return false;
    AnsiString message, detailText;
    const int code = validate(message, detailText);
    if (code == kAskNumberForm) {
        // No is the preselected answer, and anything but yes leaves the pad unsaved with the input
        // in place.
        if (askQuestion(message, detailText.c_str(), kAnswerYes | kAnswerNo, kAnswerNo) != kAnswerYes) return false;
    } else if (code > 0) {
        if (!message.IsEmpty()) showError(message.c_str(), detailText.IsEmpty() ? nullptr : detailText.c_str());
        return false;
    }
    return save(reason);
}

// The pad, its finance register (invoice pads) and its note in one transaction: a failure of any
// leaves none of them written, and the window keeps its mode and the input.
bool TSzamlaAllomanyForm::save(int& reason) {
    TSzamlaDMod* d = dmod();
    if (!d || !d->szamla || !d->session) return false;
    // The type combo is hidden in these windows, so the type is set here before the record is
    // written. handling_ keeps this from counting as an edit.
    if (!withType) {
        LocalCdsEdit edit(detail);
        handling_ = true;
        detail->tombtipus->SetAsInteger(DefaultType(windowKind));
        handling_ = false;
    }
    const bool newPad = getMode() == fmNew;
    DKYSession* s = d->session;
    if (!s->beginTrans("SzamlaAllomany")) {
        reason = kNoTransaction;
        setState(esChanged);
        return false;
    }
    int status = 0;
    try {
        if (newPad) {
            // The code shown since startNew() may have been taken by another user in the meantime,
            // so it is determined again inside the transaction.
            const int padCode = nextCode();
            LocalCdsEdit edit(detail);
            handling_ = true;
            detail->allomanykod->SetAsInteger(padCode);
            // The register written below is coded with the pad's own code, so vevokod can take
            // that code before the register exists. A new pad without settlement gets 0.
            detail->vevokod->SetAsInteger(detail->kiegyenlites->AsBoolean() ? padCode : 0);
            handling_ = false;
        }
        const AnsiString account = detail->bankszamla->AsString();
        SzamlaallomanyCDSStore padStore(detail);
        if (newPad) {
            status = d->szamla->InsertSzamlaallomany(padStore, account.c_str(), true);
        } else {
            // The row is selected by the key under which the pad was read, not by the current
            // contents of detail.
            SzamlaallomanySelector sel(dbw::Long2{rememberedKind, rememberedCode});
            status = d->szamla->UpdateSzamlaallomany(padStore, account.c_str(), sel, true);
        }
        if (status == 0 && windowKind == 0 && d->penzugy) {
            // The register is prepared from the pad's final code.
            LocalCds<TDBWBizadatbazisCDS> reg;
            reg->Append();
            reg->bizjellegkod->SetAsInteger(8);
            reg->bizadatbaziskod->SetAsInteger(detail->allomanykod->AsInteger());
            // The register's name keeps at most the first 31 characters of the pad's name, so a
            // name of 40 loses its last nine.
            reg->nev->SetAsString(detail->nev->AsString().SubString(1, 31));
            reg->Post();
            RegisterStore regStore(reg.get());
            if (newPad) {
                int32_t id = detail->allomanykod->AsInteger();
                status = d->penzugy->InsertAllomany(regStore, &id, true);
            } else {
                status = d->penzugy->WriteAllomany(regStore, true);
            }
        }
        // Each write runs only if those before it succeeded, so status holds the first failure.
        // The note comes last, since its key is the pad's final code.
        if (status == 0) {
            NoteStore noteStore(note.get());
            status = d->szamla->WriteAllomanyMegj(noteStore, detail->allomanyjelleg->AsInteger(),
                                                  detail->allomanykod->AsInteger(), true);
        }
    } catch (...) {
        // The exception may have come while the flag was set above, so it is cleared along with
        // ending the transaction. Otherwise later edits would be ignored.
        handling_ = false;
        s->abortTrans();
        setState(esChanged);
        throw;
    }
    // The commit is attempted only if every write returned 0. A failed write and a failed commit
    // then share the same way out.
    if (status != 0 || !s->commitTrans()) {
        // A commit can fail without leaving a status. The -1 makes sure that the caller still gets
        // a nonzero reason.
        if (status == 0) status = s->getStatus() ? s->getStatus() : -1;
        // A failed commit may already have closed the transaction, so it is aborted only if one is
        // still open.
        if (s->transDepth() > 0) s->abortTrans();
        reason = status;
        setState(esChanged);
        return false;
    }
    {
        // The list is touched only after the commit, so it does not show a pad that was rolled
        // back. With the handler off, storing the row does not reload detail.
        EnableControlsGuard off(list, true);
        auto scroll = list->AfterScroll;
        list->AfterScroll = nullptr;
        StoreRow(list, detail, newPad);
        list->AfterScroll = scroll;
    }
    // From here on a pad just created counts as an existing one, and the next save updates it
    // instead of inserting it again.
    rememberedKind = detail->allomanyjelleg->AsInteger();
    rememberedCode = detail->allomanykod->AsInteger();
    setMode(fmModify);
    resetState();
    return true;
}

// Deletes a pad only if it has no documents; otherwise it shows their number and leaves everything
// as it is. The user needs the right to create pads as well as the right that belongs to the
// current mode.
bool TSzamlaAllomanyForm::deleteRec(int& reason) {
    reason = 0;
    if (!module() || !module()->CheckAccess(fmNew, 6, companyId()) || !module()->CheckAccess(getMode(), 6, companyId()))
        return false;
    TSzamlaDMod* d = requireDMod();
    if (!d || !d->szamla || detail->IsEmpty()) {
        reason = 2;
        return false;
    }
    const int kind = detail->allomanyjelleg->AsInteger(), code = detail->allomanykod->AsInteger();
    int32_t first = 0, last = 0;
    // If the document range cannot be read, nothing is deleted, because it is then unknown whether
    // the pad is in use.
    if (d->szamla->GetElsoUtolsoSzamla(&first, &last, kind, code, true) != 0) return false;
    if (first < 1) {
        if (!askYesNo(text("szamlamsg_szamlatomb_torlese").c_str(), text("szamlamsg_szamlatomb_torlese_desc").c_str()))
            return false;
        SzamlaallomanySelector sel(dbw::Long2{kind, code});
        const int status = d->szamla->DeleteSzamlaallomany(sel, true);
        if (status != 0) {
            showError(nullptr);
            return false;
        }
        // The list row is removed only after the database has deleted the pad. The row is found by
        // its full key.
        if (list->Locate("allomanyjelleg;allomanykod", Variant::FromArray({Variant(kind), Variant(code)}))) list->Delete();
        showSuccess(nullptr);
        // An empty list has no row for listRowChanged() to show, so the controls are cleared
        // directly. Otherwise the row that is now current is loaded.
        if (list->IsEmpty()) {
            detail->EmptyDataSet();
            note->clear();
        } else {
            listRowChanged();
        }
        return true;
    }
    char count[200];
    // The message text serves as the format and must contain one integer placeholder. The count
    // comes from the ends of the range: first 5 and last 12 give 8.
    std::snprintf(count, sizeof count, text("szamlamsg_szamlak_torlese_desc1").c_str(), static_cast<int>(last - first + 1));
    showWarning(text("szamlamsg_szamlatomb_torlese2"), count);
    return false;
}

// ---- opener ---------------------------------------------------------------------------------

void OpenSzamlaAllomanyForm(SzamlaGuiFront* front, int windowKind, const SzamlaallomanyKeresesFuncParams& request) {
    // The order must match the window kinds, as in kPadKinds. A kind outside 0 to 2 uses the cell
    // of the invoice window.
    TSzamlaAllomanyForm** cells[3] = {&SzamlaAllomanyForm, &SzallitoAllomanyForm, &EgyebAllomanyForm};
    TSzamlaAllomanyForm** cell = cells[windowKind < 0 || windowKind > 2 ? 0 : windowKind];
    // Inside the main window, as the other module windows.
    bool created = false;
    ShowSingleForm(*cell, [&] { return new TSzamlaAllomanyForm(Application->MainForm(), cell, front, windowKind); }, created);
    // The request is also applied to a window that was already open, so calling the opener again
    // reloads it or starts a new pad. The cell is checked because it can be empty once the call
    // above has returned.
    if (*cell) (*cell)->applyRequest(request);
}
