/*
 * Builds and runs the partner editor: one partner with its addresses, classifications, sites and
 * contacts is read into in-memory datasets, edited through bound controls and saved as a whole.
 * OpenPartnerKeszites takes a request, either into a private modal form or into the single window,
 * and applyRequest turns it into a loaded or a new partner; refresh, navigation and the partner
 * search end there too. Contacts and sites are typed into one-row copies that reach their lists
 * through panelCommand. commitRec checks the data, gives the linked rows the partner's code and
 * calls the service. loadedCode_, the mode and the edit state tie these steps together.
 */
#include "tervix/modules/partner/partnerkeszitesform.h"

#include <cstring>
#include <type_traits>
#include <vector>

#include "platform/sys/literal.h"
#include "platform/vcl/forms.h"
#include "tervix/db/datasets/cdsrecstore.h"
#include "tervix/db/datasets/vcldbutil.h"
#include "tervix/db/datasets/work/workhelpers.h"
#include "tervix/db/engine/rdmdb.h"
#include "tervix/db/engine/keymanip.h"
#include "tervix/db/engine/recselector.h"
#include "tervix/db/records/biltosys.h"
#include "tervix/db/records/param.h"
#include "tervix/db/records/partner.h"
#include "tervix/forms/modulebinding.h"
#include "tervix/forms/placecontrol.h"
#include "tervix/framework/services/msgsink.h"
#include "tervix/framework/services/uimodel.h"
#include "tervix/modules/partner/adoszamellenorzesview.h"
#include "tervix/modules/partner/partnerbrowser.h"
#include "tervix/modules/partner/partnerkeresesform.h"
#include "tervix/modules/partner/partnermodule.h"
#include "tervix/modules/partner/partnerselect.h"
#include "tervix/modules/szamla/szamlaparams.h"
#include "tervix/services/DBWParam.h"
#include "tervix/services/DBWPartner.h"
#include "tervix/services/FldSearch.h"
#include "tervix/services/dbwkeys.h"
#include "vclkit/Datasetguards.h"
#include "vclkit/Dropdownbutton.h"
#include "vclkit/Gridhelper.h"
#include "vclkit/Qzdbedit.h"
#include "vclkit/Vclhelper.h"

TPartnerKeszitesForm* PartnerKeszitesForm = nullptr;

namespace {

// Index of a module switch. When it is on, afterModeChange leaves the code edit writable for
// stored partners too, so the typed code can differ from loadedCode_.
constexpr int kDbEditor = 7;
// Switch indexes read by layoutPages: the first, third and fourth show or hide a detail tab, the
// second the rating panel and its lookup box.
constexpr int kPartnerKapcsolatok = 23, kPartnerMinosites = 24, kPartnerTortenet = 25, kPartnerTelephely = 26;
// Used both as the index into the array of GetModCeg and as the module number handed to
// CheckAccess, so the two must stay in step.
constexpr int kPartnerModule = 11;
// TColor keeps blue in the high byte and red in the low one, so this is red 250, green 246, blue
// 233. The shifts bind tighter than the bitwise or, which is why no brackets are needed.
constexpr TColor kAltRow = TColor(233 << 16 | 246 << 8 | 250);

// The caption is set 3 pixels lower than the top asked for, so a label and a 22 pixel edit given
// the same top stand on one line. The control is created without a name; a caller that wants to
// find it later has to set one, as Link does.
TLabel* Label(TComponent* owner, TWinControl* parent, const AnsiString& caption, int left, int top, int width) {
    auto* l = PlaceControl<TLabel>(owner, parent, "", left, top + 3, width, 17);
    l->SetCaption(caption);
    return l;
}

// A label that works as a link: blue, underlined, running `click`.
TLabel* Link(TComponent* owner, TWinControl* parent, const char* name, const AnsiString& caption, int left, int top,
             int width, std::function<void()> click) {
    auto* l = Label(owner, parent, caption, left, top, width);
    l->Name = name;
    l->Font().SetColor(clBlue);
    l->Font().SetStyle(fsUnderline);
    // The std::function is copied into the handler, so a temporary lambda passed by the caller
    // outlives this call. What such a lambda captures by reference must live as long as the label.
    l->OnClick = [click](TObject*) { click(); };
    return l;
}

// The form is the owner, so the edit can be found again with FindComponent under the given name.
// Names must therefore be unique over the whole form, not just within one sheet.
TQzDBEdit* Edit(TComponent* owner, TWinControl* parent, const char* name, int left, int top, int width,
                TDataSource* source, TField* field) {
    auto* e = PlaceControl<TQzDBEdit>(owner, parent, name, left, top, width, 22);
    BindToField(e, source, field);
    return e;
}

TDBCheckBox* Check(TComponent* owner, TWinControl* parent, const char* name, const AnsiString& caption, int left,
                   int top, TDataSource* source, TField* field) {
    auto* c = PlaceControl<TDBCheckBox>(owner, parent, name, left, top, 90, 20);
    c->SetCaption(caption);
    BindToField(c, source, field);
    return c;
}

// Tabs stand in the order in which their sheets are attached here. SetActivePageIndex(0) elsewhere
// relies on this, so the sheet that should open first must be created first.
TTabSheet* Sheet(TComponent* owner, TPageControl* pc, const char* name, const AnsiString& caption) {
    auto* s = new TTabSheet(owner);
    s->Name = name;
    s->SetPageControl(pc);
    s->SetCaption(caption);
    return s;
}

TButton* Button(TComponent* owner, TWinControl* parent, const char* name, const AnsiString& caption, int left, int top,
                std::function<void()> click) {
    auto* b = PlaceControl<TBitBtn>(owner, parent, name, left, top, 76, 24);
    b->SetCaption(caption);
    b->OnClick = [click](TObject*) { click(); };
    return b;
}

// Brings a one-row dataset into an editable state whether or not its row exists yet: an empty one
// gets a new row, otherwise the current row is edited. The caller has to Post afterwards.
void EditRow(TDataSet* ds) {
    if (ds->RecordCount() == 0) ds->Append();
    else ds->Edit();
}

// Blanks the edit row of a contact or site panel. Read-only fields are skipped because they can't
// be written, and the partner code is put back last since the loop has cleared it as well.
void ClearRow(TDataSet* ds, const AnsiString& partnerkod) {
    EditRow(ds);
    for (int i = 0; i < ds->FieldCount(); ++i)
        if (!ds->Fields(i)->ReadOnly) ds->Fields(i)->Clear();
    ds->FieldByName("partnerkod")->SetAsString(partnerkod);
    ds->Post();
}

// Every record of a lookup list by its key from 0 up, and an empty row of key 0 ("none").
template <class Rec, int Type, int Key>
void ReadLookup(TClientDataSet* list, RDMDb* db, const char* keyField, bool withEmpty) {
    // Emptying first lets the list be read again without doubled rows. Without a database the read
    // is skipped, and the list ends with just the empty row when one is asked for.
    list->EmptyDataSet();
    if (db) {
        // The range has both ends in it and starts at 0, so records with a negative key are not
        // picked up.
        TypedRecSelector<int32_t, Type, Key, ByteStructManipL> all(0, 2147483647);
        CDSRecStore<Rec, Type> store(static_cast<TRecCDS*>(list));
        DbRef ref;
        ref.select(store, all, false, db);
    }
    // The empty row is added only when the table holds no record of key 0 itself; a second row
    // with that key would make the lookup ambiguous.
    if (withEmpty && !list->Locate(keyField, 0, {})) {
        list->Append();
        list->FieldByName(keyField)->SetAsInteger(0);
        list->Post();
    }
    list->First();
}

}  // namespace

// The order of the steps matters. Datasets are created before anything is bound to them, the main
// part and the pages before buildSearches, which needs their edits, and layoutPages comes after
// the sheets and the rating box exist. No partner is read here; that waits until the form is
// initialised.
TPartnerKeszitesForm::TPartnerKeszitesForm(TComponent* owner, TPartnerKeszitesForm** global, PartnerGuiModule* module)
    : TDialogForm(owner, global), module_(module) {
    // A modal instance gets no global pointer, so it never takes the place of the module's own
    // window in PartnerKeszitesForm.
    if (global) *global = this;
    dbEditor_ = switchOn(kDbEditor);
    SetCaption("Partner");
    SetClientWidth(780);
    SetClientHeight(600);
    designPanel(780, 600, akLeft | akTop);

    partner = new TDBWPartnerCDS(this);
    szlacim = new TDBWSzlacimCDS(this);
    besorolas = new TDBWPartnerbesorolasCDS(this);
    besorolasNevek = new TDBWBesorolasCDS(this);
    fizetesimodok = new TDBWFizetesimodCDS(this);
    arformak = new TDBWArformaCDS(this);
    minositesek = new TDBWMinositesCDS(this);
    bankok = new TDBWBankCDS(this);
    telephelyek = new TDBWTelephelyCDS(this);
    telephelyEdit = new TDBWTelephelyCDS(this);
    kapcsolatok = new TDBWUgyintezoCDS(this);
    kapcsolatEdit = new TDBWUgyintezoCDS(this);
    ugynok = new TDBWGyujtokodCDS(this);
    gyujtokodok = new TDBWGyujtokodCDS(this);
    irszamok = new TDBWIrszamCDS(this);
    szlaIrszamok = new TDBWIrszamCDS(this);
    for (TClientDataSet* ds : std::initializer_list<TClientDataSet*>{partner, szlacim, besorolas, besorolasNevek,
                                                                      fizetesimodok, arformak, minositesek, bankok,
                                                                      telephelyek, telephelyEdit, kapcsolatok,
                                                                      kapcsolatEdit, ugynok, gyujtokodok, irszamok,
                                                                      szlaIrszamok})
        ds->CreateDataSet();
    // The field is null when only the row changes, and that is no edit. The loading_ flag keeps
    // the writes made by a load from marking the document. The handler is attached to the partner,
    // billing address and classification sources; typing in a contact or site panel does not pass
    // here, and panelCommand sets the changed state for those.
    auto editing = [this](TObject* s, TField* f) {
        if (f && !loading_) markEditing(s, true);
    };
    partnerSource = NewDataSource(this, partner);
    partnerSource->OnDataChange = editing;
    szlacimSource = NewDataSource(this, szlacim);
    szlacimSource->OnDataChange = editing;
    besorolasSource = NewDataSource(this, besorolas);
    besorolasSource->OnDataChange = editing;
    telephelySource = NewDataSource(this, telephelyek);
    telephelyEditSource = NewDataSource(this, telephelyEdit);
    kapcsolatSource = NewDataSource(this, kapcsolatok);
    kapcsolatEditSource = NewDataSource(this, kapcsolatEdit);
    ugynokSource = NewDataSource(this, ugynok);
    // The agent's name lives in a dataset of its own with one row, so its edit has a field to show
    // and write even with no agent. emptyAll and readAgent put this blank row back whenever they
    // empty the dataset.
    ugynok->Append();
    ugynok->Post();
    // the contacts read with the sites are the rows marked "K"; the read moves them to their list
    telephelyek->OnFilterRecord = [](TDataSet* d, bool& accept) {
        accept = d->FieldByName("iranyitoszam")->AsString() == kUgyintezoJel;
    };
    // a row chosen in a panel's list fills the panel's edits
    telephelySource->OnDataChange = [this](TObject*, TField* f) {
        // A non-null field means a value changed within the row, and only a move to another row
        // should refill the edits. During a load the rows come and go without the panel following
        // them.
        if (f || loading_) return;
        EditRow(telephelyEdit);
        if (telephelyek->RecordCount() > 0) CopyFieldValues(telephelyEdit, telephelyek, true);
        telephelyEdit->Post();
    };
    // The same rule as for the sites: moving in the list overwrites what is typed in the panel.
    // panelCommand silences this source while it works, because otherwise its own Append and Post
    // would replace the typed values before they were copied.
    kapcsolatSource->OnDataChange = [this](TObject*, TField* f) {
        if (f || loading_) return;
        EditRow(kapcsolatEdit);
        if (kapcsolatok->RecordCount() > 0) CopyFieldValues(kapcsolatEdit, kapcsolatok, true);
        kapcsolatEdit->Post();
    };

    buildMain();
    buildPages();
    buildSearches();
    applyDisplayFormats();
    layoutPages();
    initActionSetup(actionSetup, 1);
    actionSetup.editSource = partnerSource;
    // The starting request is for a new partner, so a form whose kept request is never replaced
    // opens with an empty record instead of looking for a code.
    request_.mode = 4;
}

TPartnerKeszitesForm::~TPartnerKeszitesForm() {
    // These handlers capture the form and work on its datasets, so they are detached before
    // DoDestroy begins taking things down; a late row change would otherwise run into
    // half-destroyed state. The helpers that were given grids and edits are released next, while
    // those controls still belong to the form.
    telephelySource->OnDataChange = nullptr;
    kapcsolatSource->OnDataChange = nullptr;
    partnerSource->OnDataChange = nullptr;
    szlacimSource->OnDataChange = nullptr;
    besorolasSource->OnDataChange = nullptr;
    DoDestroy();
    besorolasCustomizer_.reset();
    kapcsolatCustomizer_.reset();
    telephelyCustomizer_.reset();
    irszamSearch_.reset();
    szlaIrszamSearch_.reset();
    ugynokSearch_.reset();
    ugynokBrowser_.reset();
}

// Null without a module, or when the module has none to give. Callers test the result and go on
// with no service, with empty lists, or with company 0 for the rights check.
TShellDMod* TPartnerKeszitesForm::dmod() const { return module_ ? module_->GetDMod() : nullptr; }

int TPartnerKeszitesForm::rightsCompany() const {
    TShellDMod* d = dmod();
    return d ? d->GetModCeg()[kPartnerModule] : 0;
}

// Without a module every switch counts as off, so the optional tabs and the rating panel are then
// hidden.
bool TPartnerKeszitesForm::switchOn(int index) const { return module_ && module_->Switches().IsOn(index); }

void TPartnerKeszitesForm::buildMain() {
    TWinControl* p = panMain;
    labNev = Link(this, p, "labNev", "Név/kód"_a, 8, 8, 70, [this] { browseField(labNev); });
    edKod = Edit(this, p, "edKod", 84, 8, 70, partnerSource, partner->partnerkod);
    edNev = Edit(this, p, "edNev", 158, 8, 300, partnerSource, partner->partnernev);
    Check(this, p, "chkPassziv", "Passzív"_a, 470, 8, partnerSource, partner->passziv);
    Check(this, p, "chkTiltva", "T&iltott", 560, 8, partnerSource, partner->tiltva);
    Check(this, p, "chkSpecialis", "Speciális"_a, 470, 30, partnerSource, partner->specialis);
    Check(this, p, "chkEszamla", "E-számla"_a, 560, 30, partnerSource, partner->eszamla);
    // The click ends the form only in select mode. Outside it initForm hides and disables the
    // button, so the handler's own test is a second barrier.
    btnSelect = Button(this, p, "btnSelect", "Kiválasztás"_a, 680, 8, [this] {
        if (selectMode()) SetModalResult(mrOk);
    });
    btnSelect->ModalResult = mrOk;
    // "Egyéb": the invoice module's forms for the partner, from a popup under the button
    popupEgyeb = new TPopupMenu(this);
    struct Entry {
        const char* caption;
        int tag;
        std::function<void()> run;
    };
    // The menu is built from this table in the order shown. The separator has no function to run,
    // and the loop leaves its item without a handler, since calling an empty std::function would
    // throw.
    const Entry entries[] = {
        {"Számla készítése"_cp, 2, [this] { newInvoice(static_cast<int>(PartnerSzamlaKind::Szamla)); }},
        {"Egysz. számla készítése"_cp, 4, [this] { newInvoice(static_cast<int>(PartnerSzamlaKind::EgyszeruSzamla)); }},
        {"Szállítólevél készítése"_cp, 2, [this] { newInvoice(static_cast<int>(PartnerSzamlaKind::Szallitolevel)); }},
        {"Proforma számla"_cp, 2, [this] { newInvoice(static_cast<int>(PartnerSzamlaKind::Proforma)); }},
        {"-", 0, nullptr},
        {"Vevő számláinak keresése"_cp, 0, [this] { invoicesOfPartner(); }},
        {"Kintlevőségek ellenőrzése"_cp, 0, [this] { showNotImplemented("Kintlevőségi lista"_a); }},
        {"Vásárlások összesítése"_cp, 0, [this] { showNotImplemented("Vásárlás összesítés"_a); }},
    };
    for (const Entry& e : entries) {
        auto* m = new TMenuItem(this);
        m->Caption = e.caption;
        m->Tag = e.tag;
        // The function is copied into the handler because the table is local to buildMain and is
        // gone by the time the menu is used.
        if (e.run) m->OnClick = [run = e.run](TObject*) { run(); };
        popupEgyeb->Items()->Add(m);
    }
    auto* drop = PlaceControl<TDropdownButton>(this, p, "btnEgyebDrop", 680, 36, 86, 24);
    drop->PopupMenu = popupEgyeb;
    btnEgyeb = drop->btnDropdownButton;
    btnEgyeb->SetCaption("Egyéb"_a);
    // The menu is looked up at click time, not when the handler is made. initForm takes it away in
    // select mode, and from then on the button does nothing.
    btnEgyeb->OnClick = [drop](TObject* s) {
        if (drop->PopupMenu) drop->btnDropdownClick(s);
    };
    egyebDrop_ = drop;

    pageCim = PlaceControl<TPageControl>(this, p, "pageCim", 4, 58, 772, 176);
    sheetLevelezesi = Sheet(this, pageCim, "sheetLevelezesi", "Levelezési cím / Központi telephely"_a);
    sheetSzamlazasi = Sheet(this, pageCim, "sheetSzamlazasi", "Számlázási cím"_a);
    sheetTorolt = Sheet(this, pageCim, "sheetTorolt", "Törölt számlázási cím"_a);
    struct E {
        const char* name;
        TField* field;
        const char* caption;
        int x, y, w;
    };
    // Lays out a sheet from a table: the caption goes at the given top and the edit 18 pixels
    // below it. For example the e-mail entry with top 92 gets its edit at 110, ending at 132. That
    // entry is told apart by its name, because its caption is a link that starts sendEmail.
    auto place = [this](TWinControl* parent, TDataSource* source, std::initializer_list<E> edits) {
        for (const E& e : edits) {
            if (std::strcmp(e.name, "edEmail") == 0)
                labEmail = Link(this, parent, "labEmail", AnsiString(e.caption), e.x, e.y, e.w, [this] { sendEmail(); });
            else Label(this, parent, AnsiString(e.caption), e.x, e.y, e.w);
            Edit(this, parent, e.name, e.x, e.y + 18, e.w, source, e.field);
        }
    };
    place(sheetLevelezesi, partnerSource,
          {{"edOrszagkod", partner->orszagkod, "Ország"_cp, 8, 4, 40},
           {"edOrszagnev", partner->orszag, "", 52, 4, 130},
           {"edIrszam", partner->iranyitoszam, "Irszám"_cp, 188, 4, 60},
           {"edVaros", partner->varos, "Település"_cp, 252, 4, 180},
           {"edKerulet", partner->kerulet, "Kerület"_cp, 436, 4, 60},
           {"edUtca", partner->utca, "Utcanév"_cp, 8, 48, 220},
           {"edUtcatipus", partner->kozttipus, "Közt.típ."_cp, 232, 48, 70},
           {"edHazszam", partner->hazszam, "Házszám"_cp, 306, 48, 60},
           {"edEpulet", partner->epulet, "Épület"_cp, 370, 48, 50},
           {"edLepcsohaz", partner->lepcsohaz, "Lépcs."_cp, 424, 48, 50},
           {"edEmelet", partner->emelet, "Emelet", 478, 48, 50},
           {"edAjto", partner->ajto, "Ajtó"_cp, 532, 48, 50},
           {"edTelefon", partner->telefonszam, "Tel.", 8, 92, 150},
           {"edFax", partner->faxszam, "Fax", 162, 92, 150},
           {"edEmail", partner->email, "E-mail", 316, 92, 266}});
    // The casts are unchecked and rest on the names in the table above. Renaming an entry there
    // without changing it here leaves a null pointer, which buildSearches would then use when it
    // measures the edits.
    edVaros = static_cast<TQzDBEdit*>(FindComponent("edVaros"));
    edEmail = static_cast<TQzDBEdit*>(FindComponent("edEmail"));
    edIrszam = static_cast<TQzDBEdit*>(FindComponent("edIrszam"));
    place(sheetSzamlazasi, szlacimSource,
          {{"edSzlanev1", szlacim->nev1, "Név 1"_cp, 8, 4, 280},
           {"edSzlanev2", szlacim->nev2, "Név 2"_cp, 292, 4, 280},
           {"edSzlaIrszam", szlacim->iranyitoszam, "Ir.szám"_cp, 8, 48, 60},
           {"edSzlaVaros", szlacim->varos, "Település"_cp, 72, 48, 180},
           {"edSzlaKerulet", szlacim->kerulet, "Kerület"_cp, 256, 48, 60},
           {"edSzlaorszag", szlacim->orszag, "Ország"_cp, 320, 48, 150},
           {"edSzlaUtca", szlacim->utca, "Utca", 8, 92, 220},
           {"edSzlaUtcatipus", szlacim->kozttipus, "Jelleg", 232, 92, 70},
           {"edSzlaHazszam", szlacim->hazszam, "Házszám"_cp, 306, 92, 60},
           {"edSzlaEpulet", szlacim->epulet, "Épület"_cp, 370, 92, 50},
           {"edSzlaLepcsohaz", szlacim->lepcsohaz, "Lépcs."_cp, 424, 92, 50},
           {"edSzlaEmelet", szlacim->emelet, "Emelet", 478, 92, 50},
           {"edSzlaAjto", szlacim->ajto, "Ajtó"_cp, 532, 92, 50}});
    // The billing edits are fetched by name in the same way; the postal code and town are needed
    // by their own postal code search.
    edSzlanev1 = static_cast<TQzDBEdit*>(FindComponent("edSzlanev1"));
    edSzlaVaros = static_cast<TQzDBEdit*>(FindComponent("edSzlaVaros"));
    edSzlaIrszam = static_cast<TQzDBEdit*>(FindComponent("edSzlaIrszam"));
    place(sheetTorolt, szlacimSource,
          {{"edSzlacim1", szlacim->cim1, "Cím 1"_cp, 8, 4, 400}, {"edSzlacim2", szlacim->cim2, "Cím 2"_cp, 8, 48, 400}});
    // The two archived lines show stored fields of the billing address but are disabled, so they
    // can be read and not typed into.
    for (const char* n : {"edSzlacim1", "edSzlacim2"}) static_cast<TQzDBEdit*>(FindComponent(n))->SetEnabled(false);
    // the explanation beside the two archived lines, one label a line
    const char* const note[] = {"Ez a 2 cím mező már nem érvényes számlázási cím,"_cp,
                                "csak archivált adatok a v6 előtti adatbázisból."_cp,
                                "Ennek segítségével lehet és szükséges pontosítani"_cp,
                                "az érvényes számlázási címet."_cp};
    for (int i = 0; i < 4; ++i) Label(this, sheetTorolt, AnsiString(note[i]), 420, 4 + i * 18, 340);
}

void TPartnerKeszitesForm::buildPages() {
    pageReszlet = PlaceControl<TPageControl>(this, panMain, "pageReszlet", 4, 238, 772, 358);
    sheetJellemzok = Sheet(this, pageReszlet, "sheetJellemzok", "Jellemzők"_a);
    sheetKapcsolatok = Sheet(this, pageReszlet, "sheetKapcsolatok", "Kapcsolatok");
    sheetTelephelyek = Sheet(this, pageReszlet, "sheetTelephelyek", "Telephelyek");
    sheetFeljegyzesek = Sheet(this, pageReszlet, "sheetFeljegyzesek", "Feljegyzések"_a);
    TWinControl* j = sheetJellemzok;

    auto* azon = PlaceControl<TGroupBox>(this, j, "grpAzonosito", 4, 4, 386, 158);
    azon->SetCaption(" Azonosító, engedélyek "_a);
    Label(this, azon, "Adószám"_a, 8, 20, 150);
    edAdoszam = Edit(this, azon, "edAdoszam", 160, 20, 150, partnerSource, partner->adoszam);
    // One link for both kinds of check. The flag decides which field checkTaxNumber reads: false
    // takes the tax number, true the identifier whose type is chosen in the box above it.
    auto check = [this, azon](const char* name, int top, bool group) {
        auto* l = Label(this, azon, "(ellenőrzés)"_a, 314, top, 70);
        l->Name = name;
        l->Font().SetColor(clBlue);
        l->Font().SetStyle(fsUnderline);
        l->OnClick = [this, group](TObject*) { checkTaxNumber(group); };
    };
    check("labAdoszam2", 20, false);
    Label(this, azon, "Engedély/azonosító típusa"_a, 8, 104, 150);
    cbEngedelyTipus = PlaceControl<TDBComboBox>(this, azon, "cbEngedelyTipus", 160, 104, 150, 22);
    // The chosen caption itself is stored in the bound field. checkTaxNumber compares that field
    // with the text of the second entry, so changing the wording here means changing it there, and
    // rows stored with the old text would no longer match.
    for (const char* t : {"", "Csoportos adószám"_cp, "Jövedéki eng. szám"_cp, "Jöv. működési eng."_cp})
        cbEngedelyTipus->Items().Add(t);
    cbEngedelyTipus->SetDataSource(partnerSource);
    cbEngedelyTipus->SetDataField("csekkszamlaszam");
    Label(this, azon, "Azonosító száma"_a, 8, 128, 150);
    edEngedely = Edit(this, azon, "edEngedely", 160, 128, 150, partnerSource, partner->jovedekiszam);
    check("labEngedelyszam2", 128, true);
    Label(this, azon, "Bankszámla típusa"_a, 8, 48, 150);
    cbSzamlatipus = PlaceControl<TComboBox>(this, azon, "cbSzamlatipus", 160, 48, 150, 22);
    cbSzamlatipus->Items().Add("Bankszámla"_a);
    cbSzamlatipus->Items().Add("IBAN számlaszám"_a);
    cbSzamlatipus->SetItemIndex(0);
    // List index 0 means kind 1, the three-part number, and index 1 means kind 2, the IBAN. The
    // edits are switched before the focus is moved, because a hidden or disabled control can't
    // take it.
    cbSzamlatipus->OnChange = [this](TObject*) {
        setAccountKind(cbSzamlatipus->ItemIndex() == 1 ? 2 : 1);
        TWinControl* focus = cbSzamlatipus->ItemIndex() == 1 ? static_cast<TWinControl*>(edIban) : edBankszla1;
        if (focus->CanFocus()) focus->SetFocus();
    };
    Label(this, azon, "Bankszámla"_a, 8, 76, 150);
    edBankszla1 = Edit(this, azon, "edBankszla1", 160, 76, 62, partnerSource, partner->bankszla1);
    labSep1 = Label(this, azon, "-", 224, 76, 6);
    edBankszla2 = Edit(this, azon, "edBankszla2", 232, 76, 62, partnerSource, partner->bankszla2);
    labSep2 = Label(this, azon, "-", 296, 76, 6);
    edBankszla3 = Edit(this, azon, "edBankszla3", 304, 76, 62, partnerSource, partner->bankszla3);
    // Lies over the three account edits: they run from 160 to 304 + 62 = 366, and this one from
    // 160 for 206 pixels to the same end. setAccountKind keeps just one of the two sets visible.
    edIban = Edit(this, azon, "edIban", 160, 76, 206, partnerSource, partner->iban);
    edIban->SetVisible(false);

    auto* kapcs = PlaceControl<TGroupBox>(this, j, "grpKapcsolodo", 4, 164, 380, 100);
    kapcs->SetCaption(" Kapcsolódó partnerkódok "_a);
    Label(this, kapcs, "Ügyintéző"_a, 8, 20, 90);
    Edit(this, kapcs, "edUgyintezo", 100, 20, 270, partnerSource, partner->ugyintezo);
    Label(this, kapcs, "Beosztása"_a, 8, 46, 90);
    Edit(this, kapcs, "edBeosztas", 100, 46, 270, partnerSource, partner->beosztas);
    labUgynokkod = Link(this, kapcs, "labUgynokkod", "Ügynök kód/név"_a, 8, 72, 90, [this] { browseField(labUgynokkod); });
    // The agent's code belongs to the partner row, the name beside it to the separate agent
    // dataset. The search, the browser and readAgent have to keep the two in step.
    edUgynokkod = Edit(this, kapcs, "edUgynokkod", 100, 72, 70, partnerSource, partner->kapcsolodo_partnerkod);
    edUgynoknev = Edit(this, kapcs, "edUgynoknev", 174, 72, 196, ugynokSource, ugynok->gyujtonev);

    panMinosites = PlaceControl<TPanel>(this, j, "panMinosites", 4, 266, 380, 60);
    panMinosites->SetBevelOuter(bvNone);
    Label(this, panMinosites, "Engedmény [%] "_a, 4, 4, 100);
    edEngedmeny = Edit(this, panMinosites, "edEngedmeny", 106, 4, 60, partnerSource, partner->engedmeny);
    Label(this, panMinosites, "Késedelmi kamat [%] "_a, 176, 4, 130);
    edKamat = Edit(this, panMinosites, "edKamat", 306, 4, 60, partnerSource, partner->kesedelmikamat);
    Label(this, panMinosites, "Hitelkeret", 4, 32, 100);
    edHitelkeret = Edit(this, panMinosites, "edHitelkeret", 106, 32, 100, partnerSource, partner->hitelkepesseg);

    auto* fiz = PlaceControl<TGroupBox>(this, j, "grpFizetes", 396, 4, 364, 136);
    fiz->SetCaption(" Fizetési jellemzők "_a);
    // One entry describes a lookup box from its partner field to the list and the column it
    // chooses from. The last member is the address of the form's own pointer, so the loop can
    // store the created box there; comparing that address also picks out the rating box.
    struct L {
        const char* name;
        const char* caption;
        const char* field;
        TClientDataSet* list;
        const char* key;
        const char* shown;
        TDBLookupComboBox** box;
    } lookups[] = {
        {"cbFizetesimod", "Fizetési mód "_cp, "fizetesimodkod", fizetesimodok, "fizetesimodkod",
         "fizetesimodnev;fizetesihatarido", &cbFizetesimod},
        {"cbArforma", "Árforma"_cp, "arforma", arformak, "arformakod", "arformanev", &cbArforma},
        {"cbBank", "Számlavezető"_cp, "bankkod", bankok, "bankkod", "banknev;varos", &cbBank},
        {"cbMinosites", "Minősítés"_cp, "osztalyzat", minositesek, "osztalyzat", "minositesnev", &cbMinosites},
    };
    int ly = 20;
    // Rows are 27 pixels apart, so the boxes stand at 20, 47, 74 and 101. The rating's label is
    // given a name because layoutPages looks it up to hide it together with its box.
    for (const L& l : lookups) {
        TLabel* label = Label(this, fiz, AnsiString(l.caption), 8, ly, 100);
        if (l.box == &cbMinosites) label->Name = "labMinosites";
        *l.box = PlaceControl<TDBLookupComboBox>(this, fiz, l.name, 110, ly, 244, 22);
        setupDBLookupComboBox(*l.box, l.field, partnerSource, l.list, NewDataSource(this, l.list), l.key, l.shown, nullptr);
        ly += 27;
    }
    auto* bes = PlaceControl<TGroupBox>(this, j, "grpBesorolas", 396, 144, 364, 182);
    bes->SetCaption(" Besorolások "_a);
    gridBesorolas = PlaceControl<TDBGrid>(this, bes, "gridBesorolas", 8, 20, 348, 154);
    gridBesorolas->SetDataSource(besorolasSource);
    besorolasCustomizer_ = std::make_unique<GridCustomizer>(gridBesorolas, kAltRow, clBlue);
    // Must be added first: the check mark drawing on the next line is tied to column index 0, not
    // to the field name.
    besorolasCustomizer_->addColumn("selected", 25, true)->Title()->SetCaption("");
    besorolasCustomizer_->addColAttr(0, GridCustomizer::boolCheck);
    besorolasCustomizer_->addColumn("besorolasnev", 290, true);
    SetupGridLook(besorolasCustomizer_.get(), 0, kAltRow, clBlue);
    // Only a click in the mark column toggles the row; a click on the name just selects it.
    gridBesorolas->OnCellClick = [this](TColumn* column) {
        if (column && column->FieldName() == "selected") toggleClassification();
    };

    // contacts and sites: a list over its edit panel
    gridKapcsolat = PlaceControl<TDBGrid>(this, sheetKapcsolatok, "gridKapcsolat", 4, 4, 756, 220);
    gridKapcsolat->SetDataSource(kapcsolatSource);
    kapcsolatCustomizer_ = std::make_unique<GridCustomizer>(gridKapcsolat, kAltRow, clBlue);
    kapcsolatCustomizer_->addColumn("ugyintezonev", 220, true);
    kapcsolatCustomizer_->addColumn("beosztas", 160, true);
    kapcsolatCustomizer_->addColumn("telefon", 120, true);
    kapcsolatCustomizer_->addColumn("email", 220, true);
    SetupGridLook(kapcsolatCustomizer_.get(), 0, kAltRow, clBlue);
    TWinControl* k = sheetKapcsolatok;
    Label(this, k, "Név"_a, 4, 228, 220);
    edKapcsolatNev = Edit(this, k, "edKapcsolatNev", 4, 246, 220, kapcsolatEditSource, kapcsolatEdit->ugyintezonev);
    Label(this, k, "Beosztás"_a, 228, 228, 160);
    Edit(this, k, "edKapcsolatBeo", 228, 246, 160, kapcsolatEditSource, kapcsolatEdit->beosztas);
    Label(this, k, "Telefon", 392, 228, 120);
    PlaceControl<TQzDBEdit>(this, k, "edKapcsolatTel", 392, 246, 120, 22)->SetEnabled(false);
    labUgyintezoMail = Link(this, k, "labUgyintezoMail", "E-mail", 516, 228, 40, [this] { sendContactEmail(); });
    Edit(this, k, "edKapcsolatMail", 516, 246, 240, kapcsolatEditSource, kapcsolatEdit->email);
    Label(this, k, "Megjegyzés"_a, 4, 272, 220);
    Edit(this, k, "edKapcsolatMegj", 4, 290, 384, kapcsolatEditSource, kapcsolatEdit->megjegyzes);
    // Both panels use the same command numbers: 13 adds, 14 updates, 15 deletes and 3 cancels.
    // panelKey sends the same numbers from the keyboard, and panelCommand interprets them.
    Button(this, k, "btnKapcsAdd", "Hozzáad"_a, 392, 290, [this] { contactCommand(13); });
    Button(this, k, "btnKapcsUpdate", "Módosít"_a, 484, 290, [this] { contactCommand(14); });
    Button(this, k, "btnKapcsDel", "Töröl"_a, 576, 290, [this] { contactCommand(15); });
    Button(this, k, "btnKapcsCancel", "Elvet", 668, 290, [this] { contactCommand(3); });

    gridTelephely = PlaceControl<TDBGrid>(this, sheetTelephelyek, "gridTelephely", 4, 4, 756, 220);
    gridTelephely->SetDataSource(telephelySource);
    telephelyCustomizer_ = std::make_unique<GridCustomizer>(gridTelephely, kAltRow, clBlue);
    telephelyCustomizer_->addColumn("telephelynev", 220, true);
    telephelyCustomizer_->addColumn("varos", 160, true);
    telephelyCustomizer_->addColumn("iranyitoszam", 70, true);
    telephelyCustomizer_->addColumn("utcahazszam", 180, true);
    telephelyCustomizer_->addColumn("telefon", 100, true);
    SetupGridLook(telephelyCustomizer_.get(), 0, kAltRow, clBlue);
    TWinControl* t = sheetTelephelyek;
    Label(this, t, "Név"_a, 4, 228, 220);
    edTelephelyNev = Edit(this, t, "edTelephelyNev", 4, 246, 220, telephelyEditSource, telephelyEdit->telephelynev);
    Label(this, t, "Város"_a, 228, 228, 160);
    Edit(this, t, "edTelephelyVaros", 228, 246, 160, telephelyEditSource, telephelyEdit->varos);
    Label(this, t, "Ir.szám"_a, 392, 228, 70);
    Edit(this, t, "edTelephelyIrszam", 392, 246, 70, telephelyEditSource, telephelyEdit->iranyitoszam);
    Label(this, t, "Utca, házszám"_a, 466, 228, 180);
    Edit(this, t, "edTelephelyUtca", 466, 246, 180, telephelyEditSource, telephelyEdit->utcahazszam);
    Label(this, t, "Telefon", 650, 228, 110);
    Edit(this, t, "edTelephelyTel", 650, 246, 110, telephelyEditSource, telephelyEdit->FieldByName("telefon"))->SetEnabled(false);
    Button(this, t, "btnTelepAdd", "Hozzáad"_a, 392, 290, [this] { siteCommand(13); });
    Button(this, t, "btnTelepUpdate", "Módosít"_a, 484, 290, [this] { siteCommand(14); });
    Button(this, t, "btnTelepDel", "Töröl"_a, 576, 290, [this] { siteCommand(15); });
    Button(this, t, "btnTelepCancel", "Elvet", 668, 290, [this] { siteCommand(3); });

    // "Feljegyzések": a list and an entry of notes, neither bound to data nor with a command
    TWinControl* n = sheetFeljegyzesek;
    gridEsemeny = PlaceControl<TDBGrid>(this, n, "gridEsemeny", 4, 4, 756, 180);
    labEsemenyDatum = Link(this, n, "labEsemenyDatum", "Dátum"_a, 4, 188, 100, [this] { showNotesCalendar(); });
    edEsemenyDatum = PlaceControl<TEdit>(this, n, "edEsemenyDatum", 4, 206, 100, 22);
    Label(this, n, "Tárgy"_a, 108, 188, 200);
    edEsemenyCim = PlaceControl<TEdit>(this, n, "edEsemenyCim", 108, 206, 652, 22);
    edEsemeny = PlaceControl<TMemo>(this, n, "edEsemeny", 4, 232, 664, 90);
    edEsemeny->SetWordWrap(true);
    Button(this, n, "btnEsemenyAdd", "Hozzáad"_a, 676, 232, [] {});
    Button(this, n, "btnEsemenyUpdate", "Módosít"_a, 676, 262, [] {});
    Button(this, n, "btnEsemenyDel", "Töröl"_a, 676, 292, [] {});
    calendar = new TMonthCalendar(this);
    calendar->Name = "calEsemeny";
    calendar->SetParent(n);
    calendar->SetBounds(4, 228, 220, 160);
    calendar->SetVisible(false);
    // a double click only hides the calendar; the date is not taken over
    calendar->OnDblClick = [this](TObject*) { calendar->SetVisible(false); };

    // the list columns are as wide as the panel's edits under them
    auto widths = [this](TDBGrid* grid, std::initializer_list<const char*> edits) {
        // A column gets the distance between the left edges of its edit and the next one, so the
        // gap is included; the last gets its edit's own width. For the contacts, with edits at 4,
        // 228, 392 and 516, that is 224, 164 and 124, then 240. This replaces the widths given to
        // addColumn. The names must be listed in column order, and surplus ones are ignored.
        std::vector<TControl*> e;
        for (const char* n : edits) e.push_back(static_cast<TControl*>(FindComponent(n)));
        for (size_t i = 0; i < e.size() && static_cast<int>(i) < grid->Columns()->Count(); ++i)
            grid->Columns()->Items(static_cast<int>(i))->SetWidth(i + 1 < e.size() ? e[i + 1]->Left() - e[i]->Left()
                                                                                   : e[i]->Width());
    };
    widths(gridKapcsolat, {"edKapcsolatNev", "edKapcsolatBeo", "edKapcsolatTel", "edKapcsolatMail"});
    widths(gridTelephely, {"edTelephelyNev", "edTelephelyVaros", "edTelephelyIrszam", "edTelephelyUtca", "edTelephelyTel"});

    // the panel buttons' pictures: add, update, delete, cancel
    const char* const panelButtons[] = {"btnKapcsAdd", "btnKapcsUpdate", "btnKapcsDel", "btnKapcsCancel",
                                        "btnTelepAdd", "btnTelepUpdate", "btnTelepDel", "btnTelepCancel"};
    // The remainder makes both groups of four start over, giving pictures 13, 14, 15 and 16. For
    // the first three the picture number equals the command number; cancel has picture 16 but
    // command 3.
    for (int i = 0; i < 8; ++i)
        PartnerButtonImage(module_, static_cast<TButton*>(FindComponent(panelButtons[i])), 13 + i % 4);

    // the panel keys, on each panel's grid and edits
    auto keys = [this](bool contacts, std::initializer_list<TWinControl*> controls) {
        // The flag is copied into the handler, so one function serves both panels and still knows
        // which list the key belongs to.
        for (TWinControl* c : controls)
            c->OnKeyDown = [this, contacts](TObject* s, WORD& key, TShiftState shift) { panelKey(contacts, s, key, shift); };
    };
    auto byName = [this](const char* name) { return static_cast<TWinControl*>(FindComponent(name)); };
    keys(true, {gridKapcsolat, edKapcsolatNev, byName("edKapcsolatBeo"), byName("edKapcsolatTel"),
                byName("edKapcsolatMail"), byName("edKapcsolatMegj")});
    keys(false, {gridTelephely, edTelephelyNev, byName("edTelephelyVaros"), byName("edTelephelyIrszam"),
                 byName("edTelephelyUtca"), byName("edTelephelyTel")});
}

// Gives the two postal codes and the agent a drop-down search over a code and name pair. It needs
// the edits of buildMain and buildPages, and it ties each search to the dataset fields behind
// them, so a choice is written to the row and not just shown.
void TPartnerKeszitesForm::buildSearches() {
    cbIrszamList = newDropDownCombo(this, 10);
    setupDBLookupComboBox(cbIrszamList, "iranyitoszam", partnerSource, irszamok, NewDataSource(this, irszamok), "irszam",
                          "irszam;helyseg", nullptr);
    // The drop-down is made as wide as the pair of edits together: from 188 to 252 + 180 = 432,
    // which is 244 pixels. The billing address gives the same width from 8 to 252.
    irszamSearch_ = std::make_unique<IrszamFldSearch>(this, cbIrszamList, irszamok, irszamok->irszam, irszamok->helyseg,
                                                      partner->iranyitoszam, partner->varos, edIrszam, edVaros,
                                                      edVaros->BoundsRight() - edIrszam->Left());
    irszamSearch_->belowControl = edIrszam;
    cbSzlaIrszamList = newDropDownCombo(this, 10);
    setupDBLookupComboBox(cbSzlaIrszamList, "iranyitoszam", szlacimSource, szlaIrszamok,
                          NewDataSource(this, szlaIrszamok), "irszam", "irszam;helyseg", nullptr);
    szlaIrszamSearch_ = std::make_unique<IrszamFldSearch>(
        this, cbSzlaIrszamList, szlaIrszamok, szlaIrszamok->irszam, szlaIrszamok->helyseg, szlacim->iranyitoszam,
        szlacim->varos, edSzlaIrszam, edSzlaVaros, edSzlaVaros->BoundsRight() - edSzlaIrszam->Left());
    szlaIrszamSearch_->belowControl = edSzlaIrszam;
    // a foreign address has a postal code the list does not hold, or none: the typed town stays
    for (IrszamFldSearch* s : {irszamSearch_.get(), szlaIrszamSearch_.get()}) {
        s->keepOtherOnClear = true;
        s->notFoundMode = 0;
    }
    cbUgynokList = newDropDownCombo(this, 10);
    setupDBLookupComboBox(cbUgynokList, "kapcsolodo_partnerkod", partnerSource, gyujtokodok,
                          NewDataSource(this, gyujtokodok), "gyujtokod", "gyujtokod;gyujtonev", nullptr);
    ugynokSearch_ = std::make_unique<GyujtokodFldSearch>(this, cbUgynokList, gyujtokodok, gyujtokodok->gyujtokod,
                                                         gyujtokodok->gyujtonev, partner->kapcsolodo_partnerkod,
                                                         ugynok->gyujtonev, edUgynokkod, edUgynoknev,
                                                         edUgynoknev->BoundsRight() - edUgynokkod->Left());
    ugynokSearch_->belowControl = edUgynokkod;
    // The agent search uses the form's own database reference, the one readAgent also reads
    // through.
    ugynokSearch_->db = &paramRef_;
    // Without this object the postal code searches get no database service and paramDb_ is left as
    // it was; the form is still built.
    TShellDMod* d = dmod();
    if (d) {
        irszamSearch_->biltosys = d->GetBiltosys();
        szlaIrszamSearch_->biltosys = d->GetBiltosys();
        paramDb_ = d->GetParam() ? d->GetParam()->GetParamDb() : nullptr;
    }
    // The browser writes the code to the partner row and the name to the agent row. It is also
    // given both edits and the link, so browseField can ask it whether a control belongs to the
    // agent.
    ugynokBrowser_ = std::make_unique<PartnerBrowser>(module_ ? module_->Front() : nullptr,
                                                      partner->kapcsolodo_partnerkod, ugynok->gyujtonev, edUgynokkod,
                                                      edUgynoknev, labUgynokkod, nullptr);
}

void TPartnerKeszitesForm::applyDisplayFormats() {
    // Stands in for the module's formats when the form has no module. It is static so that the
    // reference taken on the next line stays valid and the object is built once.
    static const DisplayFormats defaults;
    const DisplayFormats& f = module_ ? module_->Formats() : defaults;
    partner->engedmeny->DisplayFormat = f.Get(12);
    partner->kesedelmikamat->DisplayFormat = f.Get(13);
    partner->hitelkepesseg->DisplayFormat = f.Get(0);
    for (TFloatField* field : {partner->engedmeny, partner->kesedelmikamat, partner->hitelkepesseg})
        field->Alignment = taRightJustify;
}

// Applies the module switches to the finished pages. Tabs are hidden rather than removed, so the
// controls on them exist in any case and code that reaches them needs no test.
void TPartnerKeszitesForm::layoutPages() {
    sheetTelephelyek->SetTabVisible(switchOn(kPartnerTelephely));
    sheetFeljegyzesek->SetTabVisible(switchOn(kPartnerTortenet));
    sheetKapcsolatok->SetTabVisible(switchOn(kPartnerKapcsolatok));
    const bool onlyFirst = !switchOn(kPartnerTelephely) && !switchOn(kPartnerTortenet) && !switchOn(kPartnerKapcsolatok);
    // With none of the optional pages on, a single tab would say nothing, so it is hidden too. The
    // page is made active afterwards, which keeps its content in view although its tab is gone.
    if (onlyFirst) sheetJellemzok->SetTabVisible(false);
    pageReszlet->SetActivePageIndex(0);
    // Hiding alone would not be enough for the rating controls: they are disabled as well, so they
    // can't be reached with the keyboard.
    if (!switchOn(kPartnerMinosites)) {
        panMinosites->SetVisible(false);
        panMinosites->SetEnabled(false);
        cbMinosites->SetVisible(false);
        cbMinosites->SetEnabled(false);
        // the rating's label goes with its box
        if (auto* label = dynamic_cast<TLabel*>(FindComponent("labMinosites"))) label->SetVisible(false);
    }
}

// Reads the lookup lists, then in select mode carries out the request kept until now. The
// classification names have to be there first, because applyRequest builds the partner's
// classification rows from them. In the ordinary window the request is applied by
// OpenPartnerKeszites instead.
void TPartnerKeszitesForm::initForm() {
    TQzBaseForm::initForm();
    TShellDMod* d = dmod();
    besorolasNevek->EmptyDataSet();
    // The classification names come from the partner database, unlike the other lists below, and
    // get no empty row, since a classification is marked or not marked and never chosen as none.
    if (d && d->GetPartner()) {
        using Range = TypedRecSelector<int32_t, dbrec::partner::BESOROLAS, dbrec::partner::K_BESOROLAS_BESOROLASKOD,
                                       ByteStructManipL>;
        Range all(0, 2147483647);
        CDSRecStore<besorolas_rec, dbrec::partner::BESOROLAS> store(besorolasNevek);
        DbRef ref;
        ref.select(store, all, false, d->GetPartner()->GetPartnerDb());
    }
    besorolasNevek->First();
    RDMDb* paramDb = d && d->GetParam() ? d->GetParam()->GetParamDb() : nullptr;
    RDMDb* systemDb = d && d->GetSession() ? d->GetSession()->getModuleDb(0, 0) : nullptr;
    ReadLookup<fizetesimod_rec, dbrec::param::FIZETESIMOD, dbrec::param::K_FIZETESIMOD_FIZETESIMODKOD>(
        fizetesimodok, paramDb, "fizetesimodkod", true);
    ReadLookup<arforma_rec, dbrec::param::ARFORMA, dbrec::param::K_ARFORMA_ARFORMAKOD>(arformak, paramDb, "arformakod",
                                                                                     true);
    ReadLookup<minosites_rec, dbrec::param::MINOSITES, dbrec::param::K_MINOSITES_OSZTALYZAT>(minositesek, paramDb,
                                                                                           "osztalyzat", true);
    ReadLookup<bank_rec, dbrec::biltosys::BANK, dbrec::biltosys::K_BANK_BANKKOD>(bankok, systemDb, "bankkod", true);
    pageReszlet->SetActivePageIndex(0);
    if (selectMode()) {
        // Taking the menu away also stops the button's own handler, which tests for it. newInvoice
        // and invoicesOfPartner refuse select mode as well.
        egyebDrop_->PopupMenu = nullptr;
        egyebDrop_->SetEnabled(false);
        btnEgyeb->SetEnabled(false);
        applyRequest(&request_);
    } else {
        btnSelect->SetVisible(false);
        btnSelect->SetEnabled(false);
    }
}

// Empties what belongs to one partner, including the two panel rows, and leaves the lookup lists
// alone, since they are read once in initForm. The agent gets its blank row back so that its name
// edit still has something to work on.
void TPartnerKeszitesForm::emptyAll() {
    for (TClientDataSet* ds : std::initializer_list<TClientDataSet*>{partner, szlacim, besorolas, telephelyek,
                                                                      telephelyEdit, kapcsolatok, kapcsolatEdit, ugynok})
        ds->EmptyDataSet();
    ugynok->Append();
    ugynok->Post();
}

// Switches between the three-part account number (1) and the IBAN (2); other values are not
// provided for, as the box index is the kind less one. The fields of the other kind are cleared,
// not merely hidden, so a later save stores one kind. The write goes through the partner row and
// marks the document as edited, which is why applyRequest calls this before resetState.
void TPartnerKeszitesForm::setAccountKind(int kind) {
    EditRow(partner);
    if (kind == 2) {
        partner->bankszla1->Clear();
        partner->bankszla2->Clear();
        partner->bankszla3->Clear();
    } else {
        partner->iban->Clear();
    }
    partner->Post();
    for (TControl* c : std::initializer_list<TControl*>{edBankszla1, edBankszla2, edBankszla3, labSep1, labSep2}) {
        c->SetVisible(kind == 1);
        c->SetEnabled(kind == 1);
    }
    edIban->SetVisible(kind == 2);
    edIban->SetEnabled(kind == 2);
    // The handler is taken off while the index is set, because it would call this method again and
    // move the focus. It is put back unchanged.
    auto change = cbSzamlatipus->OnChange;
    cbSzamlatipus->OnChange = nullptr;
    cbSzamlatipus->SetItemIndex(kind - 1);
    cbSzamlatipus->OnChange = change;
}

// Returns 1 when done or when nothing had to be done, 0 when the partner could not be read or
// initialised. Mode 1 leaves the content as it is, mode 4 starts a new partner, and any other mode
// loads the partner whose code is in the request.
int TPartnerKeszitesForm::applyRequest(PartnerKeszitesFuncParams* request) {
    if (!request) return 1;
    // Before initialisation the lists are not ready, so the request is only kept. The comparison
    // avoids copying the form's own request onto itself.
    if (!initialized) {
        if (request != &request_) request_ = *request;
        return 1;
    }
    if (request->mode == 1) return 1;
    TShellDMod* d = dmod();
    DBWPartner* service = d ? d->GetPartner() : nullptr;
    int result = 0;
    loading_ = true;
    if (request->mode == 4) {
        emptyAll();
        CDSRecStore<partner_rec, dbrec::partner::PARTNER> store(partner);
        if (service && service->InitPartner(store) == 0) {
            CompletePartnerBesorolas(besorolas, besorolasNevek, request->kod);
            result = 1;
        }
        partner->First();
        // The flag is dropped before the account kind is set, so that call may mark the document
        // as edited; resetState further down clears the mark. Keep resetState last, or an
        // untouched new partner would count as changed.
        loading_ = false;
        setAccountKind(1);
        // An empty loaded code is how the rest of the form knows there is no stored partner:
        // e-mail, deleting and the invoice search then do nothing.
        loadedCode_ = "";
        setMode(4);
        resetState();
        if (edNev->CanFocus()) edNev->SetFocus();
        return result;
    }
    {
        // Both list sources stay silent for the whole block, because filling and moving rows would
        // otherwise run the panel handlers again and again. The block's end releases them before
        // loading_ is cleared.
        DisableDataChange quietSites(telephelySource);
        DisableDataChange quietContacts(kapcsolatSource);
        emptyAll();
        if (service) {
            CDSRecStore<partner_rec, dbrec::partner::PARTNER> p(partner);
            CDSRecStore<szlacim_rec, dbrec::partner::SZLACIM> a(szlacim);
            CDSRecStore<partnerbesorolas_rec, dbrec::partner::PARTNERBESOROLAS> b(besorolas);
            CDSRecStore<telephely_rec, dbrec::partner::TELEPHELY> t(telephelyek);
            // Status 0 alone is not enough; a partner row must have arrived too. The
            // classifications get their names and are then completed from the full list, so
            // unmarked ones can be ticked as well. Contacts are moved out of the site list before
            // either list is shown.
            if (service->ReadPartner(&p, &a, &b, &t, nullptr, request->kod, true) == 0 && partner->RecordCount() > 0) {
                FillBesorolasNev(besorolas, besorolasNevek, 0);
                CompletePartnerBesorolas(besorolas, besorolasNevek, request->kod);
                DBWPartner::MoveRows(kapcsolatok, telephelyek);
                result = 1;
            }
        }
        // Must follow the read, as the code comes from the row just loaded. Without a code the
        // blank agent row of emptyAll stays.
        if (result && !partner->kapcsolodo_partnerkod->AsString().IsEmpty()) readAgent();
        partner->First();
        telephelyek->First();
        kapcsolatok->First();
        besorolas->First();
    }
    loading_ = false;
    // After a failed read the datasets are already empty, but loadedCode_ and the mode still have
    // their former values. refreshRec depends on the 0 to go to the first partner instead.
    if (!result) return 0;
    // A stored IBAN decides for kind 2, anything else for kind 1. If a partner has both, the
    // three-part number is cleared from the loaded row.
    setAccountKind(partner->iban->AsString().IsEmpty() ? 1 : 2);
    // AnsiString counts from 1, so this keeps at most the first six characters, the length
    // navigateRec reserves for a key.
    loadedCode_ = AnsiString(request->kod).SubString(1, 6);
    const int m = request->mode;
    // Only the listed modes are taken over. Anything else, for instance 32, opens the partner in
    // mode 1.
    setMode(m == 2 || m == 4 || m == 8 || m == 16 || m == 64 ? m : 1);
    resetState();
    return 1;
}

// Fills the agent row by the code in the partner row. It always leaves one row behind: the record
// found or, without a database, on a read error or for an unknown code, a blank one. The code in
// the partner row is not changed in those cases.
void TPartnerKeszitesForm::readAgent() {
    // The agent's name is that of its collection code, which need not have a partner of its own.
    using namespace dbrec::param;
    TShellDMod* d = dmod();
    paramDb_ = d && d->GetParam() ? d->GetParam()->GetParamDb() : nullptr;
    dbw::TextKey<7> key{};
    dbw::CopyMemberText(key.text, partner->kapcsolodo_partnerkod->AsString().c_str());
    TypedSingleRecSelector<dbw::TextKey<7>, GYUJTOKOD, K_GYUJTOKOD_GYUJTOKOD, ByteStructManipS<7>> one(key);
    ugynok->EmptyDataSet();
    CDSRecStore<gyujtokod_rec, GYUJTOKOD> store(ugynok, 1);
    if (!paramDb_ || paramRef_.selectSingle(store, one, false) != 0 || ugynok->RecordCount() == 0) {
        ugynok->EmptyDataSet();
        ugynok->Append();
        ugynok->Post();
    }
    ugynok->First();
}

// Hands the loaded code back, cut to the buffer with a closing zero, and tells through mentve
// whether a save succeeded. False when no stored partner is loaded, such as a new one that was
// never saved.
bool TPartnerKeszitesForm::returnResult(PartnerKeszitesFuncParams* request) {
    std::memset(request->kod, 0, sizeof request->kod);
    std::strncpy(request->kod, loadedCode_.c_str(), sizeof request->kod - 1);
    request->mentve = saved_;
    return !loadedCode_.IsEmpty();
}

// Loads by code in mode 8 through the form's own request. The code is copied into the request
// before applyRequest replaces loadedCode_, so a caller may pass loadedCode_ itself, as refreshRec
// does.
bool TPartnerKeszitesForm::loadCode(const AnsiString& code) {
    request_.reset();
    request_.mode = 8;
    std::strncpy(request_.kod, code.c_str(), sizeof request_.kod - 1);
    return applyRequest(&request_) == 1;
}

// The code is the key of the stored record, so it can be typed only for a new partner, or when the
// database editor switch is on.
void TPartnerKeszitesForm::afterModeChange() { edKod->SetReadOnly(!(dbEditor_ || getMode() == 4)); }

bool TPartnerKeszitesForm::newRec() {
    if (!module_ || !module_->CheckAccess(4, kPartnerModule, rightsCompany())) return false;
    request_.reset();
    request_.mode = 4;
    applyRequest(&request_);
    return true;
}

// Reads the current partner again. With none loaded it starts a new one, and if the record can no
// longer be read it goes to the first partner.
bool TPartnerKeszitesForm::refreshRec(int) {
    if (loadedCode_.IsEmpty()) return newRec();
    if (!loadCode(loadedCode_)) return navigateRec(8);
    return true;
}

// Moves along the partner code key: 8 is the first, 11 the last, 9 the previous and 10 the next.
// Any other number is refused. Without a database, or when no key can be read because the table is
// empty, a new partner is started instead.
bool TPartnerKeszitesForm::navigateRec(int operation) {
    TShellDMod* d = dmod();
    RDMDb* db = d && d->GetPartner() ? d->GetPartner()->GetPartnerDb() : nullptr;
    if (!db) return newRec();
    constexpr int K = dbrec::partner::K_PARTNER_PARTNERKOD;
    // Seven zeroed bytes for a code of six, so the copy below ends in a zero whatever the length
    // of the loaded code.
    char code[7] = {};
    std::strncpy(code, loadedCode_.c_str(), 6);
    int status = -1;
    switch (operation) {
        case 8: status = db->keyFirst(K); break;
        case 11: status = db->keyLast(K); break;
        case 9:
        case 10:
            // The index has to be positioned on the current code before it can step. If nothing is
            // loaded or the code is gone, previous goes to the first record and next to the last.
            if (loadedCode_.IsEmpty() || db->keyFind(K, code) != 0) {
                status = operation == 9 ? db->keyFirst(K) : db->keyLast(K);
                break;
            }
            status = operation == 9 ? db->keyPrev(K) : db->keyNext(K);
            // past either end: stay at that end
            if (status != 0) status = operation == 9 ? db->keyFirst(K) : db->keyLast(K);
            break;
        default: return false;
    }
    char found[7] = {};
    if (status == 0) status = db->keyRead(found);
    if (status != 0) return newRec();
    return loadCode(found);
}

bool TPartnerKeszitesForm::browseRec(int) {
    browseField(ActiveControl());
    return true;
}

// Opens the chooser that fits the control. The pending edits are posted first, so that the search
// starts from what has just been typed. Agent controls go to the agent browser, the code, the name
// and its link to the partner search; for any other control just the mode box is refreshed.
void TPartnerKeszitesForm::browseField(TObject* c) {
    PostIfEditing(partner, true);
    PostIfEditing(ugynok, true);
    if (ugynokBrowser_ && ugynokBrowser_->sideOf(c) != CodeNameBrowser::kOther) {
        if (ugynokBrowser_->Browse(c, 64)) {
            PostIfEditing(partner, true);
            PostIfEditing(ugynok, true);
            refreshModebox();
        }
        return;
    }
    if (c != edKod && c != edNev && c != labNev) {
        refreshModebox();
        return;
    }
    // the partner search hands back a partner; unsaved changes are not dropped without a word
    PartnerKeresesFuncParams r;
    r.select = 1;
    r.mode = 64;
    // The code edit searches by code, the name edit and the link by name. Whichever it is, the
    // text in the partner row is passed as the starting key.
    if (c == edKod) {
        r.kulcs = 12006;
        std::strncpy(r.kod, partner->partnerkod->AsString().c_str(), sizeof r.kod - 1);
    } else {
        r.kulcs = 12011;
        std::strncpy(r.nev, partner->partnernev->AsString().c_str(), sizeof r.nev - 1);
    }
    // The code may have been sent as the search key, so a filled code counts as a choice only
    // because the search empties it unless the user ended with OK.
    if (!module_ || !module_->Front()->CallFunc(pfPartnerKereses, &r) || !r.kod[0]) return;
    // The question about unsaved changes comes after a partner was chosen, so leaving the search
    // without a choice asks nothing and changes nothing.
    if (editState != esClean && getConnector() && getFormCenter() &&
        !getFormCenter()->askLoseData(getConnector(), Caption().c_str()))
        return;
    loadCode(r.kod);
}

// An empty mark counts as unmarked, so the first click sets it. commitRec saves the rows marked
// here and filters out the others.
void TPartnerKeszitesForm::toggleClassification() {
    if (besorolas->RecordCount() == 0) return;
    besorolas->Edit();
    besorolas->selected->SetAsBoolean(besorolas->selected->IsNull() || !besorolas->selected->AsBoolean());
    besorolas->Post();
}

// Carries out a panel command on a contact or site list, working between the list and its one-row
// edit dataset. Nothing is written to the database; the list is changed in memory and commitRec
// saves it with the partner. A command that has nothing to act on, or a blank name, returns early
// without marking the document as changed.
template <class List, class Edit>
void TPartnerKeszitesForm::panelCommand(List* list, TDataSource* listSource, Edit* edit, TField* name,
                                        TIntegerField* id, int command, bool contacts) {
    DisableDataChange quiet(listSource);
    if (command == 13 || command == 14) {
        EditRow(edit);
        // The number and partner code of the list's current row are put into the edit row before
        // the copy, because an update copies all values back and would otherwise overwrite the
        // row's own identity.
        edit->FieldByName(id->FieldName.c_str())->SetAsInteger(list->RecordCount() > 0 ? id->AsInteger() : 0);
        edit->FieldByName("partnerkod")->SetAsString(list->RecordCount() > 0 ? list->FieldByName("partnerkod")->AsString()
                                                                             : loadedCode_);
        edit->Post();
        if (edit->FieldByName(name->FieldName.c_str())->AsString().Trim().IsEmpty()) return;
        // Updating with an empty list has no row to change and is treated as adding.
        if (command == 13 || list->RecordCount() == 0) {
            // The next number is taken before the new row is appended: with 1, 2 and 5 in the list
            // it is 6, so gaps are not refilled. It is written after the copy, which has just put
            // the old row's number there.
            const int next = MaxFieldValue(id) + 1;
            list->Append();
            CopyFieldValues(list, edit, true);
            // For a new partner this is still empty; commitRec writes the final code into all
            // linked rows before saving.
            list->FieldByName("partnerkod")->SetAsString(loadedCode_);
            id->SetAsInteger(next);
        } else {
            list->Edit();
            CopyFieldValues(list, edit, true);
        }
        // Decided at compile time, so the marking is compiled for the contact list alone. It is
        // done before Post, while the row can still be written.
        if constexpr (std::is_same_v<List, TDBWUgyintezoCDS>) MarkUgyintezoRows(list, 1);
        list->Post();
        ClearRow(edit, loadedCode_);
    } else if (command == 15) {
        if (list->RecordCount() == 0) return;
        list->Delete();
        ClearRow(edit, loadedCode_);
    } else if (command == 3) {
        ClearRow(edit, loadedCode_);
    } else {
        return;
    }
    (void)contacts;
    setState(esChanged);
}

void TPartnerKeszitesForm::contactCommand(int command) {
    panelCommand(kapcsolatok, kapcsolatSource, kapcsolatEdit, kapcsolatok->ugyintezonev, kapcsolatok->ugyintezokod,
                 command, true);
}

void TPartnerKeszitesForm::siteCommand(int command) {
    panelCommand(telephelyek, telephelySource, telephelyEdit, telephelyek->telephelynev, telephelyek->telephelykod,
                 command, false);
}

// Saves the partner with its linked rows and returns true only when the service reports 0. The
// reason is set just for a failed write; a missing right, a missing service or a rejected check
// returns false and leaves it untouched.
bool TPartnerKeszitesForm::commitRec(int& reason) {
    int mode = getMode();
    // A partner opened in mode 2 is saved as a change, so the rights check and the partner check
    // both see 8.
    if (mode == 2) mode = 8;
    if (!module_ || !module_->CheckAccess(mode, kPartnerModule, rightsCompany())) return false;
    // A bound edit passes its text to the dataset when the focus leaves it, so the focus is moved
    // before the rows are posted. Otherwise the field being typed in could be missing from the
    // save.
    selectFirstControl();
    PostIfEditing(partner, true);
    PostIfEditing(szlacim, true);
    TShellDMod* d = dmod();
    DBWPartner* service = d ? d->GetPartner() : nullptr;
    if (!service || partner->RecordCount() == 0) return false;
    AnsiString message, detail;
    if (!service->CheckPartner(partner, message, detail, mode == 2 || mode == 4 || mode == 8 || mode == 16 || mode == 64 ? mode : 1)) {
        showError(message.c_str(), detail.c_str());
        return false;
    }
    // A new partner is known by the code just typed, a stored one by the code it was loaded with,
    // even if the code edit has been changed since. The update gets this value as the key.
    const AnsiString key = mode == 4 ? partner->partnerkod->AsString() : loadedCode_;
    int status = 0;
    {
        // Controls and row handlers are off while the linked rows are walked and filtered, so the
        // grids don't follow the walk and the panels aren't refilled by it.
        EnableControlsGuard offPartner(partner, true);
        EnableControlsGuard offAddress(szlacim, true);
        EnableControlsGuard offClasses(besorolas, true);
        DisableDataChange quietSites(telephelySource);
        DisableDataChange quietContacts(kapcsolatSource);
        // every linked row belongs to the saved partner (a new partner's rows were made before it
        // had a code); walked in record order, so the changed key moves no row past the walk
        struct SetKey : CdsFieldOperator<TStringField> {
            AnsiString key;
            bool apply(TStringField* f) override {
                f->SetAsString(key);
                return true;
            }
        } setKey;
        setKey.key = key;
        for (TStringField* f : {besorolas->partnerkod, szlacim->partnerkod, telephelyek->partnerkod, kapcsolatok->partnerkod})
            ApplyToAllRows(f, setKey);
        // only the marked classifications are the partner's
        besorolas->SetFilter("selected = True");
        besorolas->SetFiltered(true);
        // The filter has to come off on both paths. If an exception left it on, the grid would go
        // on showing just the marked classifications and the others could no longer be ticked.
        try {
            status = mode == 4 ? service->InsertPartnerKapcs(partner, szlacim, besorolas, telephelyek, kapcsolatok, true)
                               : service->UpdatePartnerKapcs(partner, szlacim, besorolas, telephelyek, kapcsolatok,
                                                             key.c_str(), true);
        } catch (...) {
            besorolas->SetFiltered(false);
            throw;
        }
        besorolas->SetFiltered(false);
    }
    if (status != 0) {
        reason = status;
        return false;
    }
    // Taken from the saved row, since the code may be newly typed or changed. With the mode set to
    // 8, the next save of the same partner is an update and not a second insert.
    loadedCode_ = partner->partnerkod->AsString();
    setMode(8);
    saved_ = true;
    resetState();
    return true;
}

// Never deletes a record and returns false on every path. A partner that is already passive is
// referred to maintenance; for another the user may agree to make it passive, which only changes
// the row in memory and still has to be saved.
bool TPartnerKeszitesForm::deleteRec(int&) {
    if (!module_ || !module_->CheckAccess(16, kPartnerModule, rightsCompany()) || loadedCode_.IsEmpty()) return false;
    if (partner->passziv->AsBoolean()) {
        reportMessage("Partner törlése nem lehetséges közvetlenül!"_a,
                      "A passzív partnereket a karbantartásnál lehet törölni."_cp);
        return false;
    }
    const AnsiString detail = "Partner törlése nem lehetséges közvetlenül. Először rögzíteni kell passzívként,"_a +
                              "\n" + "majd a karbantartásnál lehet a passzív partnereket törölni."_a;
    if (askQuestion("Passzívvá teszi ezt a partner?"_a, detail.c_str(), kAnswerYes | kAnswerNo, kAnswerYes) == kAnswerYes) {
        partner->Edit();
        partner->passziv->SetAsBoolean(true);
        partner->Post();
        setState(esChanged);
    }
    return false;
}

void TPartnerKeszitesForm::newInvoice(int kind) {
    // A new partner is let through this test although it has no loaded code, so that the user gets
    // the message below instead of no answer. With nothing loaded in any other mode, or in select
    // mode, the command is silent.
    if (selectMode() || (loadedCode_.IsEmpty() && getMode() != 4)) return;
    if (getMode() == 4) {
        showError("Csak már rögzített partnerhez lehet számlázást kérni!"_cp);
        return;
    }
    StartPartnerInvoice(module_, static_cast<PartnerSzamlaKind>(kind), partner->partnerkod->AsString(),
                        partner->partnernev->AsString(), 1);
}

// Checks the partner's own tax number or, for a group, the identifier number. The group check also
// needs the type field to hold exactly the group tax number caption offered by the type box; with
// another type the number is something else and the check is refused with a message.
bool TPartnerKeszitesForm::checkTaxNumber(bool group) {
    PostIfEditing(partner, true);
    AnsiString text;
    if (!group) {
        text = partner->adoszam->AsString();
        if (text.Trim().IsEmpty()) {
            showError("Az ellenőrzés csak az adószám megadása után lehetséges!"_cp);
            return false;
        }
    } else {
        text = partner->jovedekiszam->AsString();
        if (text.Trim().IsEmpty() || partner->csekkszamlaszam->AsString() != "Csoportos adószám"_a) {
            showError("Az ellenőrzés csak a csoportos adószám megadása után lehetséges!"_cp);
            return false;
        }
    }
    AdoszamEllenorzesView view(ReadAdoszamLekerdezesHosts(module_ ? module_->ConfigFolder() : AnsiString()));
    return view.Check(this, text);
}

// Opens the invoice search filtered to this partner. Nothing happens in select mode, for a partner
// not yet stored, or when the invoice module's front is not bound.
void TPartnerKeszitesForm::invoicesOfPartner() {
    if (selectMode() || loadedCode_.IsEmpty()) return;
    UIModulePublics* front = module_ ? module_->BoundFront(106) : nullptr;
    if (!front) return;
    SzamlaKeresesFuncParams r;
    r.mode = 64;
    r.kulcsmezo = 16049;
    r.allomanyjelleg = 1;
    std::strncpy(r.vevokod, partner->partnerkod->AsString().c_str(), sizeof r.vevokod - 1);
    front->CallFunc(sfSzamlaKereses, &r);
}

void TPartnerKeszitesForm::sendEmail() {
    if (loadedCode_.IsEmpty()) return;
    SendPartnerEmail(this, partner->email->AsString(), partner->partnernev->AsString());
}

// Uses the contact selected in the list, not the text in the panel's edits, so a changed address
// counts only after the update command.
void TPartnerKeszitesForm::sendContactEmail() {
    if (kapcsolatok->RecordCount() == 0) return;
    SendPartnerEmail(this, kapcsolatok->email->AsString(), kapcsolatok->ugyintezonev->AsString());
}

// Turns a key into a panel command: Delete removes, F11 without Ctrl adds, Enter updates and
// Escape cancels. Delete counts only in the grid; in an edit the key is left alone so that it
// still erases a character.
void TPartnerKeszitesForm::panelKey(bool contacts, TObject* sender, WORD& key, TShiftState shift) {
    int command = 0;
    if (key == VK_DELETE) {
        if (sender != (contacts ? gridKapcsolat : gridTelephely)) return;
        command = 15;
    } else if (key == VK_F11 && !(shift & ssCtrl)) {
        command = 13;
    } else if (key == VK_RETURN) {
        command = 14;
    } else if (key == VK_ESCAPE) {
        command = 3;
    } else {
        return;
    }
    // Setting the key to 0 marks it as used up, so that the control does not act on the same Enter
    // or Escape after the command.
    key = 0;
    if (contacts) contactCommand(command);
    else siteCommand(command);
}

void TPartnerKeszitesForm::showNotesCalendar() { selectDate(calendar, edEsemenyDatum, sheetFeljegyzesek); }

// ---- front -------------------------------------------------------------------------------------

bool OpenPartnerKeszites(PartnerGuiModule* module, void* request) {
    auto* r = static_cast<PartnerKeszitesFuncParams*>(request);
    // A select request gets a form of its own with no global pointer. returnResult then writes the
    // code and the saved flag back into the request.
    if (r && r->select) {
        return RunPartnerSelect(new TPartnerKeszitesForm(module->Front()->Owner(), nullptr, module), r,
                                &TPartnerKeszitesForm::returnResult);
    }
    // No request at all means a new partner. The mode found here is the one checked for rights,
    // and a refused right still returns true, since the call itself was handled.
    const int mode = r ? r->mode : 4;
    TShellDMod* d = module->GetDMod();
    if (!module->CheckAccess(mode, kPartnerModule, d ? d->GetModCeg()[kPartnerModule] : 0)) return true;
    bool created = false;
    TPartnerKeszitesForm* form = ShowSingleForm(
        PartnerKeszitesForm,
        [&] { return new TPartnerKeszitesForm(module->Front()->Owner(), &PartnerKeszitesForm, module); }, created);
    // Waiting messages are handled before the request is applied. A request that reaches a form
    // not yet initialised is only kept, and initForm carries out a kept one in select mode only.
    Application->ProcessMessages();
    if (!form) return true;
    // A living editor with an unsaved partner keeps it unless its user lets it go.
    if (!(r && r->mode == 1) && !MayReplaceDocument(form)) return true;
    PartnerKeszitesFuncParams fresh;
    fresh.mode = mode;
    form->applyRequest(r ? r : &fresh);
    return true;
}
