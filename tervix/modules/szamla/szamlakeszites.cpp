/*
 * Builds and wires the window for writing invoices, simplified invoices, delivery notes and
 * proformas; the kind given to the constructor steers one class through all four. Everything on
 * screen passes through in-memory datasets: stores and services fill them, data sources tie them
 * to the controls, and the line being typed lives in a one-row dataset apart from the list of
 * lines. The constructor makes datasets, controls, bindings, searches, menus and events in a fixed
 * order and then hides what the kind and the switches do not need. No list is read until the first
 * show, when initForm loads lists and settings under shared read locks and, if a request waits,
 * its document after them.
 */
#include "tervix/modules/szamla/szamlakeszites.h"

#include <algorithm>

#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QWidget>

#include "platform/sys/datetime.h"
#include "platform/sys/literal.h"
#include "platform/vcl/forms.h"
#include "tervix/db/datasets/anyag/cikkarformacds.h"
#include "tervix/db/datasets/anyag/kodtablacds.h"
#include "tervix/db/datasets/anyag/raktarcds.h"
#include "tervix/db/datasets/anyag/raktariarucds.h"
#include "tervix/db/datasets/biltosys/devizacds.h"
#include "tervix/db/datasets/blobsegmentcds.h"
#include "tervix/db/datasets/irszam/irszamcds.h"
#include "tervix/db/datasets/param/afatipuscds.h"
#include "tervix/db/datasets/param/arformacds.h"
#include "tervix/db/datasets/param/fizetesimodcds.h"
#include "tervix/db/datasets/param/fkvszamlacds.h"
#include "tervix/db/datasets/param/gyujtokodcds.h"
#include "tervix/db/datasets/partner/partnercds.h"
#include "tervix/db/datasets/szamla/afakulcscds.h"
#include "tervix/db/datasets/szamla/nyomtatasimodcds.h"
#include "tervix/db/datasets/szamla/szamlaallomanycds.h"
#include "tervix/db/datasets/szamla/szamlafejcds.h"
#include "tervix/db/datasets/szamla/szamlaszamitas.h"
#include "tervix/db/datasets/szamla/szamlatetelcds.h"
#include "tervix/db/datasets/vcldbutil.h"
#include "tervix/db/datasets/work/nevcds.h"
#include "tervix/db/engine/keymanip.h"
#include "tervix/db/records/anyag.h"
#include "tervix/db/records/biltosys.h"
#include "tervix/db/records/param.h"
#include "tervix/db/records/szamla.h"
#include "tervix/modules/partner/partnerbrowser.h"
#include "tervix/modules/szamla/szamladmod.h"
#include "tervix/modules/szamla/szamlamodule.h"
#include "tervix/modules/torzs/arfolyambrowser.h"
#include "tervix/modules/torzs/arubrowser.h"
#include "tervix/modules/torzs/fkvszambrowser.h"
#include "tervix/modules/torzs/gyujtokodbrowser.h"
#include "tervix/services/DBWAnyag.h"
#include "tervix/services/DBWBiltosys.h"
#include "tervix/services/DBWParam.h"
#include "tervix/services/DBWPartner.h"
#include "tervix/services/DBWSzamla.h"
#include "tervix/services/FldSearch.h"
#include "tervix/services/QzTorzsadatok.h"
#include "vclkit/Datasetguards.h"
#include "vclkit/Dropdownbutton.h"
#include "vclkit/Gridhelper.h"
#include "vclkit/Imageutils.h"
#include "vclkit/Labellink.h"
#include "vclkit/Qzdbedit.h"
#include "vclkit/Qzdbgrid.h"
#include "vclkit/Qzdbmemo.h"
#include "vclkit/Qzradiobutton.h"
#include "vclkit/Vclhelper.h"

using namespace szamlaui;

TSzamlaKeszitesForm* SzamlaKeszitesForm = nullptr;
TSzamlaKeszitesForm* SzallitolevelKeszitesForm = nullptr;

namespace {

// Row pitch and heights of the header and the entry panel.
constexpr int kRow = 23;
// Two pixels less than the row pitch of 23, so controls stacked at multiples of kRow keep a gap of
// 2 between them. A change to one of the two constants moves or closes that gap in the whole
// header and entry panel.
constexpr int kEditH = 21;

// The owner and the parent differ on purpose: the form owns the control and frees it, while the
// parent is the tab or panel it is drawn on and from which left and top are measured.
TQzDBEdit* Edit(TComponent* owner, TWinControl* parent, int left, int top, int width) {
    return Place(new TQzDBEdit(owner), parent, left, top, width, kEditH);
}

TDBLookupComboBox* Lookup(TComponent* owner, TWinControl* parent, int left, int top, int width) {
    return Place(new TDBLookupComboBox(owner), parent, left, top, width, kEditH);
}

TLabelLink* Link(TComponent* owner, TWinControl* parent, const AnsiString& caption, int left, int top, int width) {
    // A link is set 3 pixels lower than the top it is given and is 17 high, so a link and an edit
    // called with the same top share a text line: at top 29 the edit covers 29 to 50 and the link
    // 32 to 49.
    auto* l = Place(new TLabelLink(owner), parent, left, top + 3, width, 17);
    l->SetCaption(caption);
    // Loaded is normally called when a control is read from a stored form. Controls made in code
    // get no such call, so it is made by hand, after the parent and the caption are set.
    l->Loaded();
    return l;
}

TDBCheckBox* Check(TComponent* owner, TWinControl* parent, const AnsiString& caption, int left, int top, int width) {
    auto* c = Place(new TDBCheckBox(owner), parent, left, top, width, 20);
    c->SetCaption(caption);
    return c;
}

TButton* Button(TComponent* owner, TWinControl* parent, const AnsiString& caption, int left, int top, int width,
                int height = 25) {
    auto* b = Place(new TButton(owner), parent, left, top, width, height);
    b->SetCaption(caption);
    return b;
}

// A button that can carry a picture beside its caption.
TButton* BitButton(TComponent* owner, TWinControl* parent, const AnsiString& caption, int left, int top, int width,
                   int height = 25) {
    // The object is a TBitBtn but is handed back as a TButton, so the form can keep plain and
    // picture buttons in members of one type. The pictures come later, in applyButtonImages.
    auto* b = Place(new TBitBtn(owner), parent, left, top, width, height);
    b->SetCaption(caption);
    return b;
}

TTabSheet* Tab(TComponent* owner, TPageControl* pages, const AnsiString& caption) {
    auto* t = new TTabSheet(owner);
    // Joining the page control appends the sheet after those already there, so the order of the
    // Tab calls is the order of the tabs on screen, and also the page index that applyLayout uses
    // when it selects page 0.
    t->SetPageControl(pages);
    t->SetCaption(caption);
    return t;
}

TPanel* Panel(TComponent* owner, TWinControl* parent, int left, int top, int width, int height) {
    auto* p = Place(new TPanel(owner), parent, left, top, width, height);
    p->SetBevelOuter(bvNone);
    return p;
}

// Off hides and disables, HideCtl merely hides. Inputs and panels go through Off so that a control
// out of sight cannot take the focus or a shortcut either; for labels hiding is mostly enough.
void Off(TControl* c) { setVisibleEnable(c, false); }
void HideCtl(TControl* c) { c->SetVisible(false); }

// Every record of a code table along its code key into the emptied dataset: a walk along a key
// reads the records ahead with their entries, where a walk in record order reads each record on
// its own.
template <int RecordType, int KeyField>
void SelectByCode(RDMDb* db, int recordSize, TRecCDS* into) {
    // Emptied before the database is tested, so a missing database leaves an empty list behind and
    // not the rows of an earlier load. Callers add their own extra rows, such as the one with code
    // 0, after this returns.
    into->EmptyDataSet();
    if (!db) return;
    DbRef ref;
    TypedRecSelector<int32_t, RecordType, KeyField, ByteStructManipL> codes;
    CDSRecStoreBase store(into, 0, RecordType, recordSize);
    ref.select(store, codes, true, db);
}

TDataSource* Source(TComponent* owner, TDataSet* ds) {
    auto* s = new TDataSource(owner);
    s->SetDataSet(ds);
    return s;
}

}  // namespace

// Maps the form's document kind to the kind under which its number pads are kept. There are four
// document kinds but three pad kinds: the simplified invoice falls through to kSzamla and so draws
// on the same pads as the ordinary invoice. The result filters the pads and the invoice types in
// loadLists.
int TSzamlaKeszitesForm::PadKindOf(int kind) {
    return kind == kSzallitolevel ? DBWSzamla::kSzallitolevel
           : kind == kEgyeb       ? DBWSzamla::kEgyebBizonylat
                                  : DBWSzamla::kSzamla;
}

TSzamlaKeszitesForm::TSzamlaKeszitesForm(TComponent* owner, TSzamlaKeszitesForm** cell, SzamlaGuiFront* front,
                                         int documentKind)
    : TSzamlaDialogForm(owner, cell, front), kind(documentKind), padKind(PadKindOf(documentKind)) {
    // The form may be made without a module. All switches then read as off, which gives the
    // plainest layout: no currency, no ledger fields, one warehouse. The flags are copied once
    // here, so a switch changed later does not reach a window that is already open.
    const NimbrelComplexity* sw = module() ? &module()->Switches() : nullptr;
    auto on = [sw](int i) { return sw && sw->IsOn(i); };
    stockPosting = on(27);
    manyWarehouses = on(28);
    deliveryNotes = on(35);
    foreignCurrency = on(36);
    otherDocs = on(38);
    transport = on(42);
    finance = on(44);
    settlements = on(45);
    contra = on(46);
    defaultDate = Date();  // an issue date carries no time of day
    // Starting values of the request that initForm hands to load for a modal run or when a request
    // was left pending. An opener that wants another document has to overwrite them before the
    // first show.
    request.mode = 4;
    request.allomanyjelleg = padKind;
    request.allomanykod = 1;
    request.tetelszam = 0;
    request.nyomtatasmodkod = 1;

    SetCaption("Számlakészítés"_a);
    SetClientWidth(1264);
    SetClientHeight(760);
    layoutFlags |= 1;
    designPanel(1264, 760, akLeft | akTop | akRight | akBottom);

    // The order matters. Bindings need both the fields and the edits; the searches measure the
    // placed edits for their widths; setupEvents wraps handlers that the searches have installed;
    // and applyLayout comes last because it hides, moves and resizes controls that the earlier
    // steps have made and measured.
    createDataSets();
    buildHead();
    buildItems();
    buildFooter();
    bindControls();
    setupLookups();
    setupSearches();
    setupHelpers();
    setupGrids();
    setupMenus();
    setupEvents();
    applyButtonImages();
    applyLayout();

    // Tells the shared action code of the base form which source feeds the grid and which one the
    // edits. It needs the data sources from createDataSets, so it cannot move ahead of that call.
    initActionSetup(actionSetup, 2);
    actionSetup.gridSource = tetelekSource;
    actionSetup.editSource = fejSource;
}

TSzamlaKeszitesForm::~TSzamlaKeszitesForm() {
    // The handlers are taken off first because they call back into this form. Closing or freeing a
    // dataset can still raise scroll and data-change events, and these would then reach members
    // that are already gone.
    tetelek->AfterScroll = nullptr;
    // The same six sources to which setupEvents gives the marking handler. A source added to that
    // loop has to be added here as well.
    for (TDataSource* s : {fejSource, fizmodSourceSource, devizakSource, penzkontirSource, szamlacimSource, megjSource})
        s->OnDataChange = nullptr;
    // The searches and grid customizers hold plain pointers to controls, fields and database
    // references of this form, so they are dropped while all of these still exist, ahead of
    // DoDestroy.
    vevoIrszamSearch.reset();
    szamlaIrszamSearch.reset();
    vevoSearch.reset();
    ugynokSearch.reset();
    aruSearch.reset();
    arbevFkvSearch.reset();
    vevoFkvSearch.reset();
    masodFkvSearch.reset();
    arbevGyujtoSearch.reset();
    munkaszamSearch.reset();
    koltseghelySearch.reset();
    tetelCustomizer.reset();
    afaCustomizer.reset();
    DoDestroy();
}

// ---- datasets ----

void TSzamlaKeszitesForm::createDataSets() {
    // The head is a single row in fej. The lines are held twice: tetelek is the list behind the
    // grid, tetel a single row behind the entry edits. Typing therefore changes tetel and leaves
    // the list alone until a line operation carries the values over.
    fej = new TDBWSzamlafejCDS(this);
    tetelek = new TDBWSzamlatetelCDS(this);
    tetel = new TDBWSzamlatetelCDS(this);
    tombok = new TDBWSzamlaallomanyCDS(this);
    afakulcsok = new TAfakulcsCDS(this);
    fizmodSource = new TDBWFizetesimodCDS(this);
    fizmodok = new TDBWFizetesimodCDS(this);
    devizak = new TDBWDevizaCDS(this);
    tetelDevizak = new TDBWDevizaCDS(this);
    afatipusok = new TDBWAfatipusCDS(this);
    arformak = new TDBWArformaCDS(this);
    cikkarformak = new TDBWCikkarformaCDS(this);
    raktarak = new TDBWRaktarCDS(this);
    vevoIrszamok = new TDBWIrszamCDS(this);
    szamlaIrszamok = new TDBWIrszamCDS(this);
    arbevFkvszamlak = new TDBWFkvszamlaCDS(this);
    szamlatipusok = new TDBWNyomtatasimodCDS(this);
    megysegek = new TDBWAnyagmegysegCDS(this);
    partnerek = new TDBWPartnerCDS(this);
    raktariaruk = new TDBWRaktariaruCDS(this);
    szamlafajtak = new TNevCDS(this);
    afaosszesites = new TDBWAfaosszesitesCDS(this);
    szamlacim = new TDBWSzamlacimCDS(this);
    ceg = new TDBWSzlacegCDS(this);
    penzkontir = new TDBWSzlapenzkontirCDS(this);
    anyagkontir = new TDBWSzlaanyagkontirCDS(this);
    // Both arrays work in pairs: an even index is the list a search fills while the user types,
    // the odd index after it is a one-row dataset holding the name of the chosen code. For example
    // gyujtokodok[0] is searched for the job number and gyujtokodok[1] shows its name.
    for (auto*& g : gyujtokodok) g = new TDBWGyujtokodCDS(this);
    for (auto*& f : fkvszamlak) f = new TDBWFkvszamlaCDS(this);
    megj = std::make_unique<TBlobSegmentCDS>();

    // The added fields, before the tables are made.
    NewStringField("penzugyibizszam", 21, penzkontir);
    // A lookup field stores nothing itself: it finds the row of arformak whose arformakod equals
    // arforma and shows that row's name. The price forms therefore have to stay loaded as long as
    // cikkarformak is shown.
    NewLookupField(this, cikkarformak, "arformanev", "arforma", arformak, "arformakod", "arformanev");
    // A field that exists in the dataset but in no generated member, so the rest of the code
    // reaches it with FieldByName. The outstanding amount in the footer is bound to it.
    NewFloatField("fizetendo", 0, fej);
    NewStringField("formasbankszamla", 31, ceg);
    NewStringField("afaprint", 7, tetelek);
    NewStringField("afaprint", 7, tetel);
    tetelek->FieldByName("afaprint")->SetDisplayLabel("ÁFA"_a);
    NewLookupField(this, szamlatipusok, "alaptipusnev", "rogzitesido", szamlafajtak, "kod", "nev");
    // Pads from the highest kind and code down.
    if (tombok->IndexDefs()->Count() > 0) tombok->IndexDefs()->Items(0)->Options |= ixDescending;
    // Tables that are already open are skipped, since creating them again would drop their rows.
    // The two arrays and the note's dataset are not in this list and are created just below.
    for (TClientDataSet* ds : std::initializer_list<TClientDataSet*>{
             fej, tetelek, tetel, tombok, afakulcsok, fizmodSource, fizmodok, devizak, tetelDevizak, afatipusok,
             arformak, cikkarformak, raktarak, vevoIrszamok, szamlaIrszamok, arbevFkvszamlak, szamlatipusok,
             megysegek, partnerek, raktariaruk, szamlafajtak, afaosszesites, szamlacim, ceg, penzkontir, anyagkontir})
        if (!ds->Active()) ds->CreateDataSet();
    // Lines in their order.
    tetelek->SetIndexFieldNames("tetelsorszam");
    for (auto* g : gyujtokodok) g->CreateDataSet();
    for (auto* f : fkvszamlak) f->CreateDataSet();
    if (!megj->DataSet()->Active()) megj->DataSet()->CreateDataSet();
    // These datasets stand for one record each, so each gets one blank row at once. Without a row
    // the bound edits would have nothing to show or to write into. Of the arrays only the odd
    // elements are here, because the even ones are search lists that start empty.
    for (TClientDataSet* one : std::initializer_list<TClientDataSet*>{fej, tetel, szamlacim, ceg, penzkontir, anyagkontir,
                                                                      gyujtokodok[1], gyujtokodok[3], gyujtokodok[5],
                                                                      fkvszamlak[1], fkvszamlak[3]}) {
        one->Append();
        one->Post();
    }

    // The sources are made after the tables and are owned by the form. Several controls can share
    // one source, and an event set on it, such as the marking in setupEvents, then covers all of
    // them.
    fejSource = Source(this, fej);
    tetelekSource = Source(this, tetelek);
    tetelSource = Source(this, tetel);
    tombokSource = Source(this, tombok);
    afakulcsSource = Source(this, afakulcsok);
    // The payment-method list takes over the source: the combo shows the list (frequent first).
    fizmodSourceSource = Source(this, fizmodok);
    devizakSource = Source(this, devizak);
    afatipusSource = Source(this, afatipusok);
    cikkarformaSource = Source(this, cikkarformak);
    raktarSource = Source(this, raktarak);
    szamlatipusSource = Source(this, szamlatipusok);
    afaosszesitesSource = Source(this, afaosszesites);
    szamlacimSource = Source(this, szamlacim);
    cegSource = Source(this, ceg);
    penzkontirSource = Source(this, penzkontir);
    anyagkontirSource = Source(this, anyagkontir);
    megjSource = Source(this, megj->DataSet());
    for (int i = 0; i < 6; ++i) gyujtokodSource[i] = Source(this, gyujtokodok[i]);
    for (int i = 0; i < 4; ++i) fkvszamlaSource[i] = Source(this, fkvszamlak[i]);

    // A store carries records of one type into one dataset. It keeps the dataset it is given, so
    // the stores are made after the datasets. The last number stands where SelectByCode passes the
    // record size, so it has to follow any change to the layout of its record.
    fejStore = std::make_unique<CDSRecStore<szamlafej_rec, dbrec::szamla::SZAMLAFEJ>>(fej, -1, dbrec::szamla::SZAMLAFEJ, 360);
    tetelStore = std::make_unique<CDSRecStore<szamlatetel_rec, dbrec::szamla::SZAMLATETEL>>(tetelek, 0, dbrec::szamla::SZAMLATETEL, 165);
    cimStore = std::make_unique<CDSRecStore<szamlacim_rec, dbrec::szamla::SZAMLACIM>>(szamlacim, 0, dbrec::szamla::SZAMLACIM, 223);
    cegStore = std::make_unique<CDSRecStore<szlaceg_rec, dbrec::szamla::SZLACEG>>(ceg, -1, dbrec::szamla::SZLACEG, 254);
    penzkontirStore = std::make_unique<CDSRecStore<szlapenzkontir_rec, dbrec::szamla::SZLAPENZKONTIR>>(penzkontir, 0, dbrec::szamla::SZLAPENZKONTIR, 33);
    anyagkontirStore = std::make_unique<CDSRecStore<szlaanyagkontir_rec, dbrec::szamla::SZLAANYAGKONTIR>>(anyagkontir, 0, dbrec::szamla::SZLAANYAGKONTIR, 56);
    megjStore = std::make_unique<BlobRecStore<szmegj_rec, dbrec::szamla::SZMEGJ>>(megj.get());

    // Display formats and alignments.
    fej->arfolyam->DisplayFormat = decimalFormat(4);
    // The format has a part for positive, negative and zero values, split by semicolons. A
    // counterpart with serial 152 reads "152 sorszámon", while a serial of 0, meaning no
    // counterpart, leaves the box blank instead of showing a nought.
    fej->stornosorszam->DisplayFormat = "0 sorszámon,;0,;#"_a;
    fej->vegtetelszam->DisplayFormat = "0 sorszámon,; ;#"_a;
    for (TFloatField* f : {afaosszesites->netto, afaosszesites->afa, afaosszesites->brutto})
        f->DisplayFormat = decimalFormat(2);
    // The middle part is empty, so a negative amount falls back on the first part, and the last
    // part turns zero into an empty box: a settled document shows nothing in the outstanding
    // field.
    static_cast<TFloatField*>(fej->FieldByName("fizetendo"))->DisplayFormat = "0,;;#";
    for (TField* f : std::initializer_list<TField*>{tetel->mennyiseg, tetel->kialar, tetel->nettoertek,
                                                    tetel->devkialar, tetel->devnettoertek})
        f->Alignment = taRightJustify;
}

// ---- controls ----

void TSzamlaKeszitesForm::buildHead() {
    panHead = Place(new TPanel(this), panMain, 0, 0, 1264, 240);
    panHead->SetBevelOuter(bvNone);
    panHead->SetAlign(alTop);
    grpSzamla = Group(panHead, " Számla adatai "_a, 4, 2, 1256, 236);
    grpSzamla->SetAlign(alClient);
    TWinControl* g = grpSzamla;

    // The address area.
    pageCim = Place(new TPageControl(this), g, 8, 18, 470, 210);
    tabVevo = Tab(this, pageCim, "&Vevő"_a);
    tabSzamlacim = Tab(this, pageCim, "Számlázási cím"_a);
    tabEgyeb = Tab(this, pageCim, "Egyéb"_a);
    tabSzallito = Tab(this, pageCim, "Szállító"_a);
    // An address: name row(s), postal code and town, street, number parts, district, country.
    struct AddressEdits {
        // Pointers to the form's own edit members, so the lambda below can fill them in. All
        // entries have one type and callers give them as a plain list, so a swapped pair compiles
        // and silently puts, say, the floor into the door's edit. Keep the order here and in the
        // three lists alike.
        TQzDBEdit **irszam, **varos, **utca, **tipus, **hazszam, **epulet, **lepcsohaz, **emelet, **ajto, **kerulet,
            **orszag;
    };
    // Lays out four rows from the given top, and the callers place their own rows around them. On
    // the seller's tab it starts at 6 + 23 = 29 and its last row is at 98, so the tax number can
    // follow at 6 + 5 * 23 = 121.
    auto address = [this](TWinControl* p, int top, const AddressEdits& a) {
        const int lx = 6, x = 96;
        Label(p, "Cím"_a, lx, top, 88);
        *a.irszam = Edit(this, p, x, top, 50);
        *a.varos = Edit(this, p, x + 54, top, 240);
        Label(p, "Utca"_a, lx, top + kRow, 88);
        *a.utca = Edit(this, p, x, top + kRow, 220);
        *a.tipus = Edit(this, p, x + 224, top + kRow, 70);
        Label(p, "Házsz./ép./lh."_a, lx, top + 2 * kRow, 88);
        *a.hazszam = Edit(this, p, x, top + 2 * kRow, 50);
        *a.epulet = Edit(this, p, x + 54, top + 2 * kRow, 40);
        *a.lepcsohaz = Edit(this, p, x + 98, top + 2 * kRow, 40);
        Label(p, "Em./ajtó"_a, x + 144, top + 2 * kRow, 56);
        *a.emelet = Edit(this, p, x + 202, top + 2 * kRow, 40);
        *a.ajto = Edit(this, p, x + 246, top + 2 * kRow, 48);
        Label(p, "Kerület"_a, lx, top + 3 * kRow, 88);
        *a.kerulet = Edit(this, p, x, top + 3 * kRow, 50);
        Label(p, "Ország"_a, x + 60, top + 3 * kRow, 50);
        *a.orszag = Edit(this, p, x + 112, top + 3 * kRow, 182);
    };
    {
        TWinControl* p = tabVevo;
        labVevo = Link(this, p, "Vevő"_a, 6, 6, 88);
        edVevoKod = Edit(this, p, 96, 6, 70);
        edVevoNev = Edit(this, p, 170, 6, 290);
        address(p, 6 + kRow, {&edVevoIrszam, &edVevoVaros, &edVevoUtca, &edVevoUtcatipus, &edVevoHazszam, &edVevoEpulet,
                              &edVevoLepcsohaz, &edVevoEmelet, &edVevoAjto, &edVevoKerulet, &edVevoOrszag});
    }
    {
        TWinControl* p = tabSzamlacim;
        Label(p, "Név"_a, 6, 6, 88);
        edSzamlaVevonev = Edit(this, p, 96, 6, 364);
        edSzamlaVevonev2 = Edit(this, p, 96, 6 + kRow, 364);
        address(p, 6 + 2 * kRow, {&edSzamlaIrszam, &edSzamlaVaros, &edSzamlaUtca, &edSzamlaKozttipus, &edSzamlaHazszam,
                                  &edSzamlaEpulet, &edSzamlaLepcsohaz, &edSzamlaEmelet, &edSzamlaAjto, &edSzamlaKerulet,
                                  &edSzamlaOrszag});
    }
    {
        TWinControl* p = tabEgyeb;
        labArszorzo = Label(p, "Árszorzó"_a, 6, 6, 88);
        edArszorzo = Edit(this, p, 96, 6, 70);
        labUgynok = Link(this, p, "Üzletkötő"_a, 6, 6 + kRow, 88);
        edUgynokKod = Edit(this, p, 96, 6 + kRow, 70);
        edUgynokNev = Edit(this, p, 170, 6 + kRow, 290);
    }
    {
        TWinControl* p = tabSzallito;
        Label(p, "Cégnév"_a, 6, 6, 88);
        edCegNev = Edit(this, p, 96, 6, 364);
        address(p, 6 + kRow, {&edCegIrszam, &edCegVaros, &edCegUtca, &edCegKozttipus, &edCegHazszam, &edCegEpulet,
                              &edCegLepcsohaz, &edCegEmelet, &edCegAjto, &edCegKerulet, &edCegSwift});
        // The seller's country edit is the SWIFT code here: the seller block has no country.
        Label(p, "Adószám"_a, 6, 6 + 5 * kRow, 88);
        edCegAdoszam = Edit(this, p, 96, 6 + 5 * kRow, 110);
        Label(p, "Bank"_a, 212, 6 + 5 * kRow, 34);
        edCegBank = Edit(this, p, 248, 6 + 5 * kRow, 212);
        Label(p, "Számlaszám"_a, 6, 6 + 6 * kRow, 88);
        edCegSzamlaszam = Edit(this, p, 96, 6 + 6 * kRow, 364);
    }

    // The first two rows of both number panels: type and pad, number and serial.
    auto numberRows = [this](TWinControl* p, TDBLookupComboBox** type, TDBLookupComboBox** pad, TLabelLink** numberLink,
                             TQzDBEdit** number, TLabelLink** serialLink, TQzDBEdit** serial) {
        // Shared by the two number panels so that they cannot drift apart. It takes the addresses
        // of the members to set, because each panel keeps its own set of controls.
        Label(p, "Típus"_a, 0, 0, 70);
        *type = Lookup(this, p, 72, 0, 120);
        Label(p, "Tömb"_a, 198, 0, 40);
        *pad = Lookup(this, p, 240, 0, 128);
        *numberLink = Link(this, p, "Számlaszám"_a, 0, kRow, 70);
        *number = Edit(this, p, 72, kRow, 120);
        *serialLink = Link(this, p, "Sorszám"_a, 198, kRow, 54);
        *serial = Edit(this, p, 254, kRow, 114);
    };
    // The number panel: type, pad, number, serial, printed and cancelled marks.
    const int px = 486;
    panSzamlaszam1 = Panel(this, g, px, 16, 370, 72);
    {
        TWinControl* p = panSzamlaszam1;
        numberRows(p, &cbSzamlatipus, &cbAllomany, &labSzamlaszam, &edSzamlaszam, &labTetelszam, &edTetelszam);
        chkNyomtatva = Check(this, p, "Nyomtatva"_a, 0, 2 * kRow + 2, 90);
        chkErvenytelenitve = Check(this, p, "Érvénytelenítve"_a, 96, 2 * kRow + 2, 120);
        edStornoszam = Edit(this, p, 254, 2 * kRow + 2, 114);
        edStornoszam->SetHint("Érvénytelenítő/érvénytelenített tétel sorszáma"_a);
        edStornoszam->SetShowHint(true);
    }
    // The dates panel: currency and rate, dates, payment method, the invoiced mark.
    panDatum = Panel(this, g, px, 90, 370, 132);
    {
        TWinControl* p = panDatum;
        labDeviza = Label(p, "Deviza"_a, 0, 0, 70);
        cbDeviza = Lookup(this, p, 72, 0, 70);
        labArfolyam = Link(this, p, "Árfolyam"_a, 198, 0, 54);
        edArfolyam = Edit(this, p, 254, 0, 114);
        labKelt = Label(p, "Számla kelte"_a, 0, kRow, 70);
        edKelt = Edit(this, p, 72, kRow, 120);
        labTeljesites = Label(p, "Teljesítés"_a, 198, kRow, 54);
        edTeljesites = Edit(this, p, 254, kRow, 114);
        labFizetesimod = Label(p, "Fiz. mód"_a, 0, 2 * kRow, 70);
        cbFizetesimod = Lookup(this, p, 72, 2 * kRow, 296);
        labHatarido = Label(p, "Határidő"_a, 0, 3 * kRow, 70);
        edHatarido = Edit(this, p, 72, 3 * kRow, 120);
        labSzamvitelitelj = Label(p, "Szv. telj."_a, 198, 3 * kRow, 54);
        edSzamvitelitelj = Edit(this, p, 254, 3 * kRow, 114);
        chkVegszamlazva = Check(this, p, "Számlázva"_a, 0, 4 * kRow + 2, 90);
        edVegszamlazva = Edit(this, p, 96, 4 * kRow + 2, 150);
        edVegszamlazva->SetHint("Számlázás sorszáma"_a);
        edVegszamlazva->SetShowHint(true);
    }
    // The simplified invoice's panel: type, pad, number and serial, dates and marks together.
    panDatum2 = Panel(this, g, px, 16, 370, 132);
    {
        // Both sets of number and date controls are built whatever the kind, and both panels start
        // at the same spot. bindControls and setupLookups tie up just the set that belongs to the
        // kind, and applyLayout turns the other panel off.
        TWinControl* p = panDatum2;
        numberRows(p, &cbSzamlatipus2, &cbAllomany2, &labSzamlaszam2, &edSzamlaszam2, &labTetelszam2, &edTetelszam2);
        Label(p, "Számla kelte"_a, 0, 2 * kRow, 70);
        edKelt2 = Edit(this, p, 72, 2 * kRow, 120);
        Label(p, "Teljesítés"_a, 198, 2 * kRow, 54);
        edTeljesites2 = Edit(this, p, 254, 2 * kRow, 114);
        chkNyomtatva2 = Check(this, p, "Nyomtatva"_a, 0, 3 * kRow + 2, 90);
        chkErvenytelenitve2 = Check(this, p, "Érvénytelenítve"_a, 96, 3 * kRow + 2, 120);
        edStornoszam2 = Edit(this, p, 254, 3 * kRow + 2, 114);
    }

    // The buttons.
    panButtons = Panel(this, g, 864, 16, 140, 210);
    {
        TWinControl* p = panButtons;
        btnReszletek = Button(this, p, "Számlasorok"_a, 0, 0, 136);
        btnNyomtatas = BitButton(this, p, "Ny&omtatás"_a, 0, 28, 136);
        btnPreview = BitButton(this, p, "Számlakép"_a, 0, 56, 136);
        btnVevo = Button(this, p, "Vevő a&datlap"_a, 0, 84, 136);
        // The caption set here is a placeholder until setupMenus, which renames the button, hangs
        // the action menu on it and lets a click on its main part run the first menu item.
        btnEgyeb = Place(new TDropdownButton(this), p, 0, 112, 136, 25);
        btnEgyeb->btnDropdownButton->SetCaption("Egyéb"_a);
        btnEngedmeny = Button(this, p, "&Engedmény"_a, 0, 145, 136);
        btnSztorno = Button(this, p, "Érvénytelenítés"_a, 0, 174, 136);
        labDetails = Link(this, p, ""_a, 0, 196, 136);
    }
    // Taken now, before applyLayout shrinks the header of the simplified invoice, so these keep
    // the full sizes: 72 + 10 = 82 for the number area and 240 for the header.
    panelHeightCim = panSzamlaszam1->Height() + 10;
    panelHeightHead = panHead->Height();
}

void TSzamlaKeszitesForm::buildItems() {
    pageTetel = Place(new TPageControl(this), panMain, 0, 236, 1264, 440);
    // The page control takes what the header at the top and the footer at the bottom leave free,
    // so the bounds given when it is placed matter only until the first alignment.
    pageTetel->SetAlign(alClient);
    tabTetelsorok = Tab(this, pageTetel, "&Tételsorok"_a);
    tabMegjegyzes = Tab(this, pageTetel, "&Megjegyzés"_a);
    tabAfa = Tab(this, pageTetel, "ÁFA összesítés "_a);
    tabRaktar = Tab(this, pageTetel, "Raktári könyvelés"_a);
    tabSzallitas = Tab(this, pageTetel, "Szállítási adatok"_a);
    tabPenzugy = Tab(this, pageTetel, "Pénzügy"_a);

    // The entry row below the grid: the line's columns in the grid's order, then its settings
    // and the line buttons.
    panTetelsorInput = Panel(this, tabTetelsorok, 0, 300, 1250, 100);
    panTetelsorInput->SetAlign(alBottom);
    gridTetelsor = Place(new TQzDBGrid(this), tabTetelsorok, 0, 0, 1250, 300);
    gridTetelsor->SetAlign(alClient);
    {
        TWinControl* p = panTetelsorInput;
        const int ly = 4, ey = 22, ly2 = 50, ey2 = 68;
        int x = 4;
        // Gives out the left edge of the next column and moves x past it, leaving a gap of 2. The
        // calls have side effects, so their order is the order of the columns on screen.
        auto col = [&](int width) {
            const int at = x;
            x += width + 2;
            return at;
        };
        // With x starting at 4 the edges come out as 4, 306, 418, 506, 578, 664, 726 and 838, and
        // x ends at 960, where the controls to the right of the columns begin. setupGrids adds its
        // columns in this same order and alignGridColumns measures these controls, so a new or
        // moved column has to be changed in all three places.
        const int xNev = col(300), xKod = col(110), xVtsz = col(86), xAfa = col(70), xMenny = col(84),
                  xEgys = col(60), xAr = col(110), xErtek = col(120);
        labArunev = Link(this, p, "Megnevezés"_a, xNev, ly, 120);
        edArunev = Edit(this, p, xNev, ey, 300);
        labArukod = Link(this, p, "Kód"_a, xKod, ly, 30);
        // Three captions on one spot, one for each way of finding an item. applyLayout starts with
        // the article number's caption, and a click on the caption opens the menu that changes the
        // mode.
        labCikkszam = Label(p, "(cikkszám)"_a, xKod + 32, ly, 78);
        labVonalkod = Label(p, "(vonalkód)"_a, xKod + 32, ly, 78);
        labAzonosito = Label(p, "(azonosító)"_a, xKod + 32, ly, 78);
        edArukod = Edit(this, p, xKod, ey, 110);
        labVtsz = Label(p, "TESZOR/SZJ"_a, xVtsz, ly, 86);
        edVtsz = Edit(this, p, xVtsz, ey, 86);
        labAfakulcs = Label(p, "ÁFA kulcs"_a, xAfa, ly, 70);
        cbAfakulcs = Lookup(this, p, xAfa, ey, 70);
        labMennyiseg = Label(p, "Mennyiség"_a, xMenny, ly, 84);
        edMennyiseg = Edit(this, p, xMenny, ey, 84);
        labEgyseg = Label(p, "Egység"_a, xEgys, ly, 60);
        cbEgyseg = Place(new TDBComboBox(this), p, xEgys, ey, 60, kEditH);
        labAr = Label(p, "Egységár"_a, xAr, ly, 56);
        labNetto = Label(p, "(nettó)"_a, xAr + 58, ly, 52);
        labBrutto = Label(p, "(bruttó)"_a, xAr + 58, ly, 52);
        edAr = Edit(this, p, xAr, ey, 110);
        // The foreign-currency price lies exactly over the home price, and the line value below is
        // doubled in the same way. One of each pair may be visible at a time; applyLayout starts
        // with the foreign ones off.
        edArDev = Edit(this, p, xAr, ey, 110);
        labTetelErtek = Label(p, "Tétel érték"_a, xErtek, ly, 120);
        edTetelsorErtek = Edit(this, p, xErtek, ey, 120);
        edTetelsorErtekDev = Edit(this, p, xErtek, ey, 120);
        labTetelDeviza = Label(p, "Deviza"_a, x, ly, 60);
        cbTetelDeviza = Lookup(this, p, x, ey, 60);
        edVonalkod = Edit(this, p, x, ey, 100);

        labArforma = Label(p, "Árforma"_a, xNev, ly2, 120);
        cbArforma = Lookup(this, p, xNev, ey2, 146);
        labAfatipus = Label(p, "Áfatípus"_a, xNev + 154, ly2, 120);
        cbAfatipus = Lookup(this, p, xNev + 154, ey2, 146);
        labRaktar = Label(p, "Raktár/Szolgáltatások"_a, xKod, ly2, 150);
        cbRaktar = Lookup(this, p, xKod, ey2, 198);
        labArbevszla = Link(this, p, "Árb. szla"_a, xAfa + 2, ly2, 70);
        edArbevszla = Edit(this, p, xAfa + 2, ey2, 82);
        Label(p, "Árszorzó"_a, xMenny + 14, ly2, 60);
        edArszorzo2 = Edit(this, p, xMenny + 14, ey2, 60);
        // Wide enough for the picture and the caption with a margin on either side.
        const int bx = xAr, bw = 64, bwWide = 74;
        // Each left edge is the sum of the widths before it plus a gap of 2 for each button: 726,
        // 792, 868 and 934. Adding or widening a button means carrying the change through the sums
        // after it.
        btnTetelsorAdd = BitButton(this, p, "Új"_a, bx, ey2 - 2, bw);
        btnTetelsorUpdate = BitButton(this, p, "Módosít"_a, bx + bw + 2, ey2 - 2, bwWide);
        btnTetelsorDel = BitButton(this, p, "Töröl"_a, bx + bw + bwWide + 4, ey2 - 2, bw);
        btnTetelsorCancel = BitButton(this, p, "Elvet"_a, bx + 2 * bw + bwWide + 6, ey2 - 2, bw);
        panKedvezmeny = Group(p, " Kedvezmény "_a, x, 0, 200, 96);
    }
    {
        TWinControl* p = tabMegjegyzes;
        edMegjegyzes = Place(new TQzDBMemo(this), p, 6, 6, 900, 300);
        btnTombmegj = Button(this, p, "Tömb megj."_a, 912, 6, 100);
        btnMegjtorol = Button(this, p, "Törlés"_a, 912, 36, 100);
    }
    {
        TWinControl* p = tabAfa;
        labAfaossz = Label(p, "ÁFA összesítés forintban"_a, 6, 4, 300);
        gridAfa = Place(new TQzDBGrid(this), p, 6, 26, 520, 200);
        labAfaosszDesc = Label(p, "Figyelem! A devizából számolt forint ÁFA értéke nem feltétlenül egyezik meg a forintra váltott összesített ÁFA értékekkel."_a,
                               6, 232, 900);
    }
    {
        TWinControl* p = tabRaktar;
        // The group box is just a frame here. The controls that follow have the tab as their
        // parent, so their positions count from the tab's corner and not from the box, and moving
        // the box does not take them along.
        Group(p, " Árumozgás gyűjtőkódok "_a, 6, 6, 520, 84);
        labMunkaszam = Link(this, p, "Munkaszám"_a, 18, 28, 90);
        edMunkaszam = Edit(this, p, 110, 28, 80);
        edMunkaszamnev = Edit(this, p, 194, 28, 320);
        labKoltseghely = Link(this, p, "Költséghely"_a, 18, 28 + kRow, 90);
        edKoltseghely = Edit(this, p, 110, 28 + kRow, 80);
        edKoltseghelynev = Edit(this, p, 194, 28 + kRow, 320);
        Label(p, "Könyvelési tételszám"_a, 18, 100, 130);
        edAnyagtetel = Edit(this, p, 150, 100, 120);
    }
    {
        TWinControl* p = tabSzallitas;
        auto block = [this, p](const AnsiString& title, int left, TQzDBEdit** kod, TQzDBEdit** nev, TQzDBEdit** irszam,
                               TQzDBEdit** varos, TQzDBEdit** utca, TQzDBEdit** orszag) {
            // As on the stock tab, the group is a frame and the edits lie on the tab. That is why
            // left is added to each position below: the second block starts at 452, and its code
            // edit lands at 452 + 84 = 536.
            Group(p, title, left, 6, 440, 130);
            Label(p, "Kód, név"_a, left + 10, 26, 70);
            *kod = Edit(this, p, left + 84, 26, 70);
            *nev = Edit(this, p, left + 158, 26, 272);
            Label(p, "Cím"_a, left + 10, 26 + kRow, 70);
            *irszam = Edit(this, p, left + 84, 26 + kRow, 50);
            *varos = Edit(this, p, left + 138, 26 + kRow, 292);
            Label(p, "Utca"_a, left + 10, 26 + 2 * kRow, 70);
            *utca = Edit(this, p, left + 84, 26 + 2 * kRow, 346);
            Label(p, "Ország"_a, left + 10, 26 + 3 * kRow, 70);
            *orszag = Edit(this, p, left + 84, 26 + 3 * kRow, 200);
        };
        block(" Címzett "_a, 6, &edCimzettKod, &edCimzettNev, &edCimzettIrszam, &edCimzettVaros, &edCimzettUtca,
              &edCimzettOrszag);
        block(" Rendelkező "_a, 452, &edSzallitasKod, &edSzallitasNev, &edSzallitasIrszam, &edSzallitasVaros,
              &edSzallitasUtca, &edSzallitasOrszag);
        const int y = 146;
        Label(p, "Ügyintéző"_a, 16, y, 70);
        edUgyintezo = Edit(this, p, 90, y, 200);
        Label(p, "Paritás"_a, 300, y, 60);
        edParitas = Edit(this, p, 362, y, 84);
        Label(p, "Kötésszám"_a, 462, y, 70);
        edKotesszam = Edit(this, p, 536, y, 120);
        Label(p, "Célállomás"_a, 16, y + kRow, 70);
        edCelallomas = Edit(this, p, 90, y + kRow, 200);
        Label(p, "Száll. mód"_a, 300, y + kRow, 60);
        edSzallitasimod = Edit(this, p, 362, y + kRow, 84);
        Label(p, "Feladó"_a, 462, y + kRow, 70);
        edFelado = Edit(this, p, 536, y + kRow, 200);
    }
    {
        TWinControl* p = tabPenzugy;
        const int lx = 12, x = 150;
        Label(p, "Vevő áfatípusa"_a, lx, 10, 130);
        cbVevoAfatipus = Lookup(this, p, x, 10, 300);
        labVevoFkvszla = Link(this, p, "Vevő főkönyvi számla"_a, lx, 10 + kRow, 136);
        edVevoFkvszlaszam = Edit(this, p, x, 10 + kRow, 80);
        edVevoFkvszlanev = Edit(this, p, x + 84, 10 + kRow, 300);
        labArbevGyujto = Link(this, p, "Árbevétel gyűjtőkód"_a, lx, 10 + 2 * kRow, 136);
        edArbevGyujtokod = Edit(this, p, x, 10 + 2 * kRow, 80);
        edArbevGyujtonev = Edit(this, p, x + 84, 10 + 2 * kRow, 300);
        labMasodFkvszla = Link(this, p, "Másodlagos főkönyv"_a, lx, 10 + 3 * kRow, 136);
        edMasodFkvszlaszam = Edit(this, p, x, 10 + 3 * kRow, 80);
        edMasodFkvszlanev = Edit(this, p, x + 84, 10 + 3 * kRow, 300);
        labPenzugyiTetel = Label(p, "Bizonylatszám"_a, lx, 10 + 4 * kRow, 136);
        edPenzugyBizszam = Edit(this, p, x, 10 + 4 * kRow, 160);
    }
}

void TSzamlaKeszitesForm::buildFooter() {
    panFooter = Place(new TPanel(this), panMain, 0, 700, 1264, 60);
    panFooter->SetBevelOuter(bvNone);
    panFooter->SetAlign(alBottom);
    grpErtek = Group(panFooter, " Érték "_a, 4, 2, 748, 54);
    {
        TWinControl* p = grpErtek;
        labErtekDev = Label(p, "Ft"_a, 10, 20, 32);
        Label(p, "Nettó"_a, 44, 20, 40);
        edNettoErtek = Edit(this, p, 86, 20, 120);
        // Home and foreign totals share the same places in pairs. The radio buttons on the right
        // choose which set is seen, through switchDisplay.
        edNettoErtekDev = Edit(this, p, 86, 20, 120);
        Label(p, "ÁFA"_a, 214, 20, 30);
        edAFAErtek = Edit(this, p, 244, 20, 110);
        edAFAErtekDev = Edit(this, p, 244, 20, 110);
        Label(p, "Bruttó"_a, 362, 20, 44);
        edBruttoErtek = Edit(this, p, 406, 20, 130);
        edBruttoErtekDev = Edit(this, p, 406, 20, 130);
        labHatralek = Label(p, "Hátralék:"_a, 546, 20, 60);
        edHatralek = Edit(this, p, 606, 20, 130);
    }
    grpPenznem = Group(panFooter, " Pénznem "_a, 758, 2, 190, 54);
    radForint = Place(new TQzRadioButton(this), grpPenznem, 12, 22, 80, 20);
    radForint->SetCaption("Forint"_a);
    radDeviza = Place(new TQzRadioButton(this), grpPenznem, 100, 22, 80, 20);
    radDeviza->SetCaption("Deviza"_a);
    // The totals are results, worked out from the lines, so they are shown but not typed. The
    // foreign ones are locked as well because they may take the place of the home ones.
    for (TQzDBEdit* e : {edNettoErtek, edAFAErtek, edBruttoErtek, edNettoErtekDev, edAFAErtekDev, edBruttoErtekDev,
                         edHatralek})
        e->SetReadOnly(true);
}

void TSzamlaKeszitesForm::bindControls() {
    // Ties the edits to their fields. For the simplified invoice the second set of number, date
    // and mark controls gets the very same head fields, so the rest of the form can work on fej
    // without asking which panel is in use.
    const bool k2 = kind == kEgyszerusitett;
    // The empty entry closes the table and has to stay last, as in the tables below. Fields that
    // were added at run time, such as fizetendo, have no member and are looked up by name.
    FieldBind head[] = {
        {k2 ? edTetelszam2 : edTetelszam, fej->tetelszam},
        {k2 ? edSzamlaszam2 : edSzamlaszam, fej->szamlaszam},
        {edVevoKod, fej->vevokod}, {edVevoNev, fej->vevonev},
        {edVevoIrszam, fej->iranyitoszam}, {edVevoVaros, fej->varos}, {edVevoKerulet, fej->kerulet},
        {edVevoOrszag, fej->orszag}, {edVevoUtca, fej->utca}, {edVevoUtcatipus, fej->kozttipus},
        {edVevoHazszam, fej->hazszam}, {edVevoEpulet, fej->epulet}, {edVevoLepcsohaz, fej->lepcsohaz},
        {edVevoEmelet, fej->emelet}, {edVevoAjto, fej->ajto},
        {edArszorzo, fej->arszorzo},
        {edUgynokKod, fej->partnerkod}, {edUgynokNev, fej->partnernev},
        {k2 ? edKelt2 : edKelt, fej->kelt},
        {k2 ? edTeljesites2 : edTeljesites, fej->teljesites},
        {edSzamvitelitelj, fej->szamvitelitelj},
        {edHatarido, fej->hatarido},
        {edArfolyam, fej->arfolyam},
        {k2 ? chkNyomtatva2 : chkNyomtatva, fej->nyomtatott},
        {chkVegszamlazva, fej->vegszamlazva}, {edVegszamlazva, fej->vegtetelszam},
        {k2 ? chkErvenytelenitve2 : chkErvenytelenitve, fej->ervenytelenitve},
        {k2 ? edStornoszam2 : edStornoszam, fej->stornosorszam},
        {edBruttoErtek, fej->ertek}, {edNettoErtek, fej->nettoertek}, {edAFAErtek, fej->afaertek},
        {edBruttoErtekDev, fej->devertek}, {edNettoErtekDev, fej->devnettoertek}, {edAFAErtekDev, fej->devafaertek},
        {edHatralek, fej->FieldByName("fizetendo")},
        {}};
    bindFields(fejSource, head);
    FieldBind cim[] = {
        {edSzamlaVevonev, szamlacim->nev1}, {edSzamlaVevonev2, szamlacim->nev2},
        {edSzamlaIrszam, szamlacim->iranyitoszam}, {edSzamlaVaros, szamlacim->varos},
        {edSzamlaKerulet, szamlacim->kerulet}, {edSzamlaUtca, szamlacim->utca},
        {edSzamlaKozttipus, szamlacim->kozttipus}, {edSzamlaHazszam, szamlacim->hazszam},
        {edSzamlaEpulet, szamlacim->epulet}, {edSzamlaLepcsohaz, szamlacim->lepcsohaz},
        {edSzamlaEmelet, szamlacim->emelet}, {edSzamlaAjto, szamlacim->ajto}, {edSzamlaOrszag, szamlacim->orszag},
        {}};
    bindFields(szamlacimSource, cim);
    FieldBind seller[] = {
        {edCegNev, ceg->cegnev}, {edCegIrszam, ceg->iranyitoszam}, {edCegVaros, ceg->varos},
        {edCegKerulet, ceg->kerulet}, {edCegUtca, ceg->utca}, {edCegKozttipus, ceg->kozttipus},
        {edCegHazszam, ceg->hazszam}, {edCegEpulet, ceg->epulet}, {edCegLepcsohaz, ceg->lepcsohaz},
        {edCegEmelet, ceg->emelet}, {edCegAjto, ceg->ajto}, {edCegAdoszam, ceg->adoszam},
        {edCegBank, ceg->banknev}, {edCegSzamlaszam, ceg->FieldByName("formasbankszamla")},
        {edCegSwift, ceg->bankswift},
        {}};
    bindFields(cegSource, seller);
    FieldBind entry[] = {
        {edArunev, tetel->megnevezes}, {edArukod, tetel->arukod}, {edVtsz, tetel->itj},
        {edMennyiseg, tetel->mennyiseg}, {cbEgyseg, tetel->egysegnev}, {edAr, tetel->kialar},
        {edTetelsorErtek, tetel->nettoertek}, {edArDev, tetel->devkialar},
        {edTetelsorErtekDev, tetel->devnettoertek},
        {}};
    bindFields(tetelSource, entry);
    // The ledger fields are bound only with the ledger switch on. Without it their controls are
    // hidden by applyLayout and stay unbound, so nothing can be written into the accounts through
    // them.
    if (contra) {
        FieldBind more[] = {{edArbevszla, tetel->arbevfkvszla}, {}};
        bindFields(tetelSource, more);
        FieldBind fin[] = {{edVevoFkvszlaszam, penzkontir->vevofkvszla},
                           {edArbevGyujtokod, penzkontir->arbevgyujto},
                           {edMasodFkvszlaszam, penzkontir->masodlagosfkvszla},
                           {edPenzugyBizszam, penzkontir->FieldByName("penzugyibizszam")},
                           {}};
        bindFields(penzkontirSource, fin);
        // The number is bound to the document's own record, while the name comes from a one-row
        // helper dataset. The name is thus for display and is not stored with the document.
        FieldBind names1[] = {{edVevoFkvszlanev, fkvszamlak[1]->fkvszamlanev}, {}};
        bindFields(fkvszamlaSource[1], names1);
        FieldBind names2[] = {{edMasodFkvszlanev, fkvszamlak[3]->fkvszamlanev}, {}};
        bindFields(fkvszamlaSource[3], names2);
        FieldBind names3[] = {{edArbevGyujtonev, gyujtokodok[5]->gyujtonev}, {}};
        bindFields(gyujtokodSource[5], names3);
    }
    // Bound without regard to any switch: the collector codes of the stock movement do not depend
    // on the ledger. Where the stock tab is not wanted, applyLayout hides the tab and leaves these
    // bindings in place.
    FieldBind link[] = {{edMunkaszam, anyagkontir->arugyujto1},
                        {edKoltseghely, anyagkontir->arugyujto2},
                        {edAnyagtetel, anyagkontir->anyagtetelszam},
                        {}};
    bindFields(anyagkontirSource, link);
    FieldBind w1[] = {{edMunkaszamnev, gyujtokodok[1]->gyujtonev}, {}};
    bindFields(gyujtokodSource[1], w1);
    FieldBind w2[] = {{edKoltseghelynev, gyujtokodok[3]->gyujtonev}, {}};
    bindFields(gyujtokodSource[3], w2);
    edMegjegyzes->SetDataSource(megjSource);
    edMegjegyzes->SetDataField(megj->BlobField()->FieldName);

    // The list of controls ends with a typed null pointer. Keep it last when adding a control, and
    // keep the cast, so that the end mark has the same type as the entries before it.
    assignReadOnly(true, edTetelszam, edSzamlaszam, chkNyomtatva, chkVegszamlazva, chkErvenytelenitve, cbAllomany,
                   edTetelsorErtek, edTetelsorErtekDev, cbTetelDeviza, static_cast<TWinControl*>(nullptr));
    if (k2)
        assignReadOnly(true, edTetelszam2, edSzamlaszam2, chkNyomtatva2, chkErvenytelenitve2, cbAllomany2,
                       static_cast<TWinControl*>(nullptr));
    if (contra)
        assignReadOnly(true, edVevoFkvszlanev, edMasodFkvszlanev, edArbevGyujtonev, static_cast<TWinControl*>(nullptr));
}

void TSzamlaKeszitesForm::setupLookups() {
    const bool k2 = kind == kEgyszerusitett;
    // The arguments run from the edited field to the list: the combo, the field and source it
    // writes to, then the list's dataset, source and key, and last the columns it shows. Here the
    // head's allomany_id takes the id of the chosen pad, and the drop-down shows name, period and
    // currency.
    setupDBLookupComboBox(k2 ? cbAllomany2 : cbAllomany, "allomany_id", fejSource, tombok, tombokSource, "id",
                          "nev;idoszak;devizanem", nullptr);
    // The simplified invoice has no payment-method choice: applyLayout turns the combo off for it,
    // so it is not tied to a list either.
    if (!k2)
        setupDBLookupComboBox(cbFizetesimod, "fizmodkod", fejSource, fizmodok, fizmodSourceSource, "fizetesimodkod",
                              "fizetesimodnev;fizetesihatarido", nullptr);
    setupDBLookupComboBox(cbDeviza, "mnbkod", fejSource, devizak, devizakSource, "mnbkod", "mnbkod", nullptr);
    setupDBLookupComboBox(cbArforma, "arforma", tetelSource, cikkarformak, cikkarformaSource, "arforma", "arformanev",
                          nullptr);
    // Two combos over one list of VAT types: one sets the type of the line, the other that of the
    // buyer's ledger record. Both therefore follow any change made to afatipusok.
    if (contra) {
        setupDBLookupComboBox(cbAfatipus, "afatipus", tetelSource, afatipusok, afatipusSource, "afatipuskod",
                              "afatipusnev;fkvszamla", nullptr);
        setupDBLookupComboBox(cbVevoAfatipus, "afatipuskod", penzkontirSource, afatipusok, afatipusSource,
                              "afatipuskod", "afatipusnev;fkvszamla", nullptr);
    }
    setupDBLookupComboBox(cbAfakulcs, "afakod", tetelSource, afakulcsok, afakulcsSource, "kod", "afaprint", nullptr);
    cbAfakulcs->SetDropDownRows(10);
    if (manyWarehouses)
        setupDBLookupComboBox(cbRaktar, "raktarkod", tetelSource, raktarak, raktarSource, "raktarkod", "nev", nullptr);
    setupDBLookupComboBox(k2 ? cbSzamlatipus2 : cbSzamlatipus, "nyomtatasmodkod", fejSource, szamlatipusok,
                          szamlatipusSource, "nyomtatasimodkod", "nev;alaptipusnev", nullptr);
    // Unlike the lookups above, this combo holds plain text and no key: its choices are copied
    // from the unit table in loadLists, and the line stores the text itself. Hence the length
    // limit of 6 characters.
    SetDBComboMaxLength(cbEgyseg, 6);
}

void TSzamlaKeszitesForm::setupSearches() {
    auto combo = [this]() { return newDropDownCombo(this, 10); };
    // Width from the left edge of one control to the right edge of another, used to make a
    // drop-down list as wide as the edits it belongs to. For the agent that is 460 - 96 = 364.
    // Both controls must lie on the same parent, or the two positions do not compare.
    auto span = [](TControl* right, TControl* left) { return right->BoundsRight() - left->Left(); };
    cbVevoIrszamList = combo();
    setupDBLookupComboBox(cbVevoIrszamList, "iranyitoszam", fejSource, vevoIrszamok, Source(this, vevoIrszamok), "irszam",
                          "irszam;helyseg", nullptr);
    vevoIrszamSearch = std::make_unique<IrszamFldSearch>(this, cbVevoIrszamList, vevoIrszamok, vevoIrszamok->irszam,
                                                         vevoIrszamok->helyseg, fej->iranyitoszam, fej->varos,
                                                         edVevoIrszam, edVevoVaros, span(edVevoVaros, edVevoIrszam));
    vevoIrszamSearch->belowControl = edVevoIrszam;
    cbSzamlaIrszamList = combo();
    setupDBLookupComboBox(cbSzamlaIrszamList, "iranyitoszam", szamlacimSource, szamlaIrszamok, Source(this, szamlaIrszamok),
                          "irszam", "irszam;helyseg", nullptr);
    szamlaIrszamSearch = std::make_unique<IrszamFldSearch>(
        this, cbSzamlaIrszamList, szamlaIrszamok, szamlaIrszamok->irszam, szamlaIrszamok->helyseg,
        szamlacim->iranyitoszam, szamlacim->varos, edSzamlaIrszam, edSzamlaVaros, edSzamlaVaros->Width());
    // a foreign address has a postal code the list does not hold, or none: the typed town stays
    for (IrszamFldSearch* s : {vevoIrszamSearch.get(), szamlaIrszamSearch.get()}) {
        s->keepOtherOnClear = true;
        s->notFoundMode = 0;
    }
    // Buyer and agent search through one shared partner list, so its rows belong to whichever
    // search ran last. They are not a lasting list of partners and should not be read as one.
    TDataSource* partnerSource = Source(this, partnerek);
    cbVevoList = combo();
    setupDBLookupComboBox(cbVevoList, "vevokod", fejSource, partnerek, partnerSource, "partnerkod",
                          "partnerkod;partnernev", nullptr);
    vevoSearch = std::make_unique<PartnerFldSearch>(this, cbVevoList, partnerek, partnerek->partnerkod,
                                                    partnerek->partnernev, fej->vevokod, fej->vevonev, edVevoKod,
                                                    edVevoNev, edVevoNev->Width());
    cbUgynokList = combo();
    setupDBLookupComboBox(cbUgynokList, "partnerkod", fejSource, partnerek, partnerSource, "partnerkod",
                          "partnerkod;partnernev", nullptr);
    ugynokSearch = std::make_unique<PartnerFldSearch>(this, cbUgynokList, partnerek, partnerek->partnerkod,
                                                      partnerek->partnernev, fej->partnerkod, fej->partnernev,
                                                      edUgynokKod, edUgynokNev, span(edUgynokNev, edUgynokKod));
    cbAruList = combo();
    setupDBLookupComboBox(cbAruList, "arukod", tetelSource, raktariaruk, Source(this, raktariaruk), "cikkszam",
                          "nev;cikkszam;szabadkeszlet;mennyegyseg;ar1;ar2;ar3;ar4;ar5", nullptr);
    // The search writes the article number and the name into the entry row's fields, and its list
    // spans the whole entry row, 958 - 4 = 954 pixels, to make room for stock and five prices.
    aruSearch = std::make_unique<AruFldSearch>(this, cbAruList, raktariaruk, raktariaruk->cikkszam, raktariaruk->nev,
                                               tetel->arukod, tetel->megnevezes, edArukod, edArunev,
                                               span(edTetelsorErtek, edArunev));
    aruSearch->belowControl = edArunev;
    aruSearch->keepOtherOnClear = true;
    // Gives the search the warehouse field of the entry row. It is the field and not a value, so
    // the warehouse is the one chosen at the time of the search and not the one at construction.
    aruSearch->raktarField = tetel->raktarkod;

    // Makes the list combo and the search of one ledger account edit. The box comes in by
    // reference because it is created here and kept in a form member. For the line's revenue
    // account there is no name field and no name edit, hence the nulls and the test before
    // belowControl is set.
    auto ledger = [&](TDBLookupComboBox*& box, TDBWFkvszamlaCDS* list, TDataSource* editSource, const char* field,
                      TField* number, TField* name, TQzDBEdit* numberEdit, TQzDBEdit* nameEdit, int width) {
        box = combo();
        setupDBLookupComboBox(box, field, editSource, list, Source(this, list), "fkvszamlaszam",
                              "fkvszamlaszam;fkvszamlanev", nullptr);
        auto s = std::make_unique<FkvszamFldSearch>(this, box, list, list->fkvszamlaszam, list->fkvszamlanev, number,
                                                    name, numberEdit, nameEdit, width);
        if (nameEdit) s->belowControl = numberEdit;
        return s;
    };
    // The same for collector codes, where both a code and a name edit are needed, since the list's
    // width is measured across the two. The type narrows which codes are offered.
    auto collector = [&](TDBLookupComboBox*& box, TDBWGyujtokodCDS* list, TDataSource* editSource, const char* field,
                         TField* code, TField* name, TQzDBEdit* codeEdit, TQzDBEdit* nameEdit, int tipus) {
        box = combo();
        setupDBLookupComboBox(box, field, editSource, list, Source(this, list), "gyujtokod", "gyujtokod;gyujtonev",
                              nullptr);
        auto s = std::make_unique<GyujtokodFldSearch>(this, box, list, list->gyujtokod, list->gyujtonev, code, name,
                                                      codeEdit, nameEdit, span(nameEdit, codeEdit));
        s->belowControl = codeEdit;
        s->tipus = tipus;
        return s;
    };
    // Without the ledger switch these four searches are not made and their pointers stay null, so
    // code that walks over the searches, as loadLists does, has to test each one first.
    if (contra) {
        arbevFkvSearch = ledger(cbArbevFkvList, arbevFkvszamlak, tetelSource, "arbevfkvszla", tetel->arbevfkvszla,
                                nullptr, edArbevszla, nullptr, 200);
        vevoFkvSearch = ledger(cbVevoFkvList, fkvszamlak[0], penzkontirSource, "vevofkvszla", penzkontir->vevofkvszla,
                               fkvszamlak[1]->fkvszamlanev, edVevoFkvszlaszam, edVevoFkvszlanev,
                               span(edVevoFkvszlanev, edVevoFkvszlaszam));
        masodFkvSearch = ledger(cbMasodFkvList, fkvszamlak[2], penzkontirSource, "masodlagosfkvszla",
                                penzkontir->masodlagosfkvszla, fkvszamlak[3]->fkvszamlanev, edMasodFkvszlaszam,
                                edMasodFkvszlanev, span(edMasodFkvszlanev, edMasodFkvszlaszam));
        arbevGyujtoSearch = collector(cbArbevGyujtoList, gyujtokodok[4], penzkontirSource, "arbevgyujto",
                                      penzkontir->arbevgyujto, gyujtokodok[5]->gyujtonev, edArbevGyujtokod,
                                      edArbevGyujtonev, 0);
    }
    // The type 0 given here is a starting value. readParams puts the configured types into this
    // search and the next one, after the settings have been read.
    munkaszamSearch = collector(cbMunkaszamList, gyujtokodok[0], anyagkontirSource, "arugyujto1", anyagkontir->arugyujto1,
                                gyujtokodok[1]->gyujtonev, edMunkaszam, edMunkaszamnev, 0);
    koltseghelySearch = collector(cbKoltseghelyList, gyujtokodok[2], anyagkontirSource, "arugyujto2",
                                  anyagkontir->arugyujto2, gyujtokodok[3]->gyujtonev, edKoltseghely, edKoltseghelynev, 0);
}

void TSzamlaKeszitesForm::setupHelpers() {
    SzamlaGuiModule* m = module();
    // The fronts of the partner and master-data modules open their browsing windows. Either may be
    // missing, and the browsers are then made with a null front, so that the rest of the form can
    // rely on the objects being there.
    UIModulePublics* partnerFront = m ? m->PartnerFront() : nullptr;
    UIModulePublics* torzsFront = m ? m->TorzsFront() : nullptr;
    vevoBrowser = std::make_unique<PartnerBrowser>(partnerFront, fej->vevokod, fej->vevonev, edVevoKod, edVevoNev,
                                                   labVevo, nullptr);
    ugynokBrowser = std::make_unique<PartnerBrowser>(partnerFront, fej->partnerkod, fej->partnernev, edUgynokKod,
                                                     edUgynokNev, labUgynok, nullptr);
    aruBrowser = std::make_unique<AruBrowser>(torzsFront, tetel->arukod, tetel->megnevezes, tetel->arukod, nullptr,
                                              edArukod, edArunev, edArukod, nullptr, labArukod, labArunev);
    arfolyamBrowser = std::make_unique<ArfolyamBrowser>(nullptr, fej->mnbkod, fej->arfolyam, fej->teljesites);
    munkaszamBrowser = std::make_unique<GyujtokodBrowser>(torzsFront, anyagkontir->arugyujto1, gyujtokodok[1]->gyujtonev,
                                                          edMunkaszam, edMunkaszamnev, labMunkaszam, nullptr);
    koltseghelyBrowser = std::make_unique<GyujtokodBrowser>(torzsFront, anyagkontir->arugyujto2,
                                                            gyujtokodok[3]->gyujtonev, edKoltseghely,
                                                            edKoltseghelynev, labKoltseghely, nullptr);
    arbevGyujtoBrowser = std::make_unique<GyujtokodBrowser>(torzsFront, penzkontir->arbevgyujto,
                                                            gyujtokodok[5]->gyujtonev, edArbevGyujtokod,
                                                            edArbevGyujtonev, labArbevGyujto, nullptr);
    // The ledger account window is reached through a function that the front supplies. With no
    // front an empty function is passed, so the browser object exists in either case.
    fkvszamBrowser = std::make_unique<FkvszamBrowser>(front_ ? front_->selectLedgerAccount : FkvszamBrowser::Selection());

    auto partner = [this](TObject* s) { browsePartner(s); };
    auto item = [this](TObject* s) { browseItem(s); };
    auto ledger = [this](TObject* s) { browseLedger(s); };
    auto coll = [this](TObject* s) { browseCollector(s); };
    const bool k2 = kind == kEgyszerusitett;
    auto notYet = [this](TObject*) { browseRec(0); };
    // Says which handler answers when browsing is asked for on a control. An edit and its link
    // share one handler, which tells them apart by the sender. The number and serial entries
    // depend on the kind, as only one set of them is in use, and the empty entry closes the table.
    std::vector<BrowseFieldEntry> table = {
        {edVevoKod, 0, partner}, {edVevoNev, 0, partner}, {labVevo, 0, partner},
        {edUgynokKod, 0, partner}, {edUgynokNev, 0, partner}, {labUgynok, 0, partner},
        {k2 ? edTetelszam2 : edTetelszam, 0, notYet}, {k2 ? labTetelszam2 : labTetelszam, 0, notYet},
        {k2 ? edSzamlaszam2 : edSzamlaszam, 0, notYet}, {k2 ? labSzamlaszam2 : labSzamlaszam, 0, notYet},
        {edArukod, 0, item}, {labArukod, 0, item}, {edArunev, 0, item}, {labArunev, 0, item},
        {labArbevszla, 0, ledger}, {edVevoFkvszlaszam, 0, ledger}, {edVevoFkvszlanev, 0, ledger},
        {labVevoFkvszla, 0, ledger}, {edMasodFkvszlaszam, 0, ledger}, {edMasodFkvszlanev, 0, ledger},
        {labMasodFkvszla, 0, ledger},
        {edMunkaszam, 0, coll}, {labMunkaszam, 0, coll}, {edKoltseghely, 0, coll}, {labKoltseghely, 0, coll},
        {labArbevGyujto, 0, coll}, {edArbevGyujtokod, 0, coll}, {edArbevGyujtonev, 0, coll},
        {}};
    setBrowseFields(table.data());
    // A click on a link goes the same way as browsing from the edit: BrowseField is given the link
    // as sender and finds its entry in the table above. A new link needs an entry there and a
    // place in this list.
    for (TLabelLink* l : {labVevo, labTetelszam, labSzamlaszam, labTetelszam2, labSzamlaszam2, labArukod, labArunev,
                          labArbevszla, labMunkaszam, labKoltseghely, labVevoFkvszla, labMasodFkvszla, labArbevGyujto})
        l->OnClick = [this](TObject* s) { BrowseField(s); };
}

void TSzamlaKeszitesForm::browsePartner(TObject* sender) {
    // Only the agent's three controls are tested; any other sender counts as the buyer. A further
    // partner field would therefore open the buyer's browser until it is given its own test here.
    PartnerBrowser* b = (sender == edUgynokKod || sender == edUgynokNev || sender == labUgynok) ? ugynokBrowser.get()
                                                                                                : vevoBrowser.get();
    b->Browse(sender, 64);
}

void TSzamlaKeszitesForm::browseLedger(TObject* sender) {
    // The line's account has no name edit, so null is passed for the name field. The other two
    // accounts also fill their one-row name dataset, which refreshes the name beside the number.
    // The buyer's account is the fallback for any other sender.
    if (sender == labArbevszla) fkvszamBrowser->Browse(tetel->arbevfkvszla, nullptr);
    else if (sender == edMasodFkvszlaszam || sender == edMasodFkvszlanev || sender == labMasodFkvszla)
        fkvszamBrowser->Browse(penzkontir->masodlagosfkvszla, fkvszamlak[3]->fkvszamlanev);
    else fkvszamBrowser->Browse(penzkontir->vevofkvszla, fkvszamlak[1]->fkvszamlanev);
}

// Picks the browser by sender and passes the collector type along. The two stock collectors use
// the types read by readParams, the same ones their searches use, so browsing and typing offer the
// same codes. The revenue collector uses type 0.
void TSzamlaKeszitesForm::browseCollector(TObject* sender) {
    if (sender == edMunkaszam || sender == labMunkaszam) munkaszamBrowser->Browse(sender, gyujtoTipus1);
    else if (sender == edKoltseghely || sender == labKoltseghely) koltseghelyBrowser->Browse(sender, gyujtoTipus2);
    else arbevGyujtoBrowser->Browse(sender, 0);
}

void TSzamlaKeszitesForm::setupGrids() {
    gridTetelsor->SetDataSource(tetelekSource);
    // The columns follow the entry row below the grid from left to right. The widths given here do
    // not last: alignGridColumns sets them from the edits a few lines further down.
    tetelCustomizer = std::make_unique<GridCustomizer>(gridTetelsor, clNone, clNone);
    tetelCustomizer->addColumn("megnevezes", 100, true);
    tetelCustomizer->addColumn("arukod", 80, true);
    tetelCustomizer->addColumn("itj", 60, true);
    tetelCustomizer->addColumn("afaprint", 50, true);
    tetelCustomizer->addColumn("mennyiseg", 60, true);
    tetelCustomizer->addColumn("egysegnev", 40, true);
    tetelCustomizer->addColumn("kialar", 80, true);
    tetelCustomizer->addColumn("nettoertek", 80, true);
    SetupGridLook(tetelCustomizer.get(), itemSortKey, static_cast<TColor>(15333114), static_cast<TColor>(16711680));
    gridTetelsor->OnDblClick = [this](TObject* s) { tetelCustomizer->DblClickDataScroll(s); };
    alignGridColumns();

    gridAfa->SetDataSource(afaosszesitesSource);
    afaCustomizer = std::make_unique<GridCustomizer>(gridAfa, clNone, clNone);
    afaCustomizer->addColumn("nev", 80, false);
    afaCustomizer->addColumn("netto", 80, true);
    afaCustomizer->addColumn("afa", 80, true);
    afaCustomizer->addColumn("brutto", 80, true);
    SetupGridLook(afaCustomizer.get(), 0, static_cast<TColor>(15333114), static_cast<TColor>(16711680));
    TDBGridColumns* c = gridAfa->Columns();
    c->Items(0)->Title()->SetCaption("ÁFA kulcs"_a);
    for (int i = 1; i < 4; ++i) c->Items(i)->Title()->Alignment = taCenter;
}

// Makes each grid column end above the matching control of the entry row. It reads the present
// bounds of the controls, so it has to be called again after they have been moved or resized.
void TSzamlaKeszitesForm::alignGridColumns() {
    TDBGridColumns* c = gridTetelsor->Columns();
    // With fewer than eight columns the pairing of columns and controls by index no longer holds,
    // so the widths are left as they are.
    if (c->Count() < 8) return;
    TControl* right[8] = {edArunev, edArukod, edVtsz, cbAfakulcs, edMennyiseg, cbEgyseg, edAr, edTetelsorErtek};
    c->Items(0)->SetWidth(edArunev->Width() - 1);
    // Measured from right edge to right edge, which takes in the gap between the controls; the 1
    // taken off is for the grid line. For the code column that is 416 - 304 - 1 = 111.
    for (int i = 1; i < 8; ++i) c->Items(i)->SetWidth(right[i]->BoundsRight() - right[i - 1]->BoundsRight() - 1);
}

void TSzamlaKeszitesForm::setupMenus() {
    NotifyEventDesc gridItems[] = {
        {"Törlés"_cp, nullptr, [this](TObject*) { lineOperation(opTorol); }, 0, false},
        {"-", nullptr, nullptr, 0, false},
        {"Áru adatlap"_cp, nullptr, [this](TObject*) { openProductSheet(); }, 0, false},
        {nullptr, nullptr, nullptr, 0, false}};
    tetelMenu = createPopupMenuFunctions(gridItems, this, nullptr, false);
    gridTetelsor->PopupMenu = tetelMenu;
    // The delete button borrows the caption and the handler of the first menu item, so the two
    // cannot differ. Deleting therefore has to stay first in the table above.
    btnTetelsorDel->SetCaption(tetelMenu->Items()->Items(0)->Caption);
    btnTetelsorDel->OnClick = tetelMenu->Items()->Items(0)->OnClick;

    NotifyEventDesc priceItems[] = {
        {"Egységárak nettóban"_cp, nullptr, [this](TObject*) { setGrossEntry(false); }, 1, false},
        {"Egységárak bruttóban"_cp, nullptr, [this](TObject*) { setGrossEntry(true); }, 2, false},
        {nullptr, nullptr, nullptr, 0, false}};
    arMenu = createPopupMenuFunctions(priceItems, this, nullptr, false);
    NotifyEventDesc keyItems[] = {
        {"Cikkszám alapján"_cp, nullptr, [this](TObject*) { setKeyMode(kKeyCikkszam); }, 1, false},
        {"Vonalkód alapján"_cp, nullptr, [this](TObject*) { setKeyMode(kKeyVonalkod); }, 2, false},
        {"Azonosító alapján"_cp, nullptr, [this](TObject*) { setKeyMode(kKeyAzonosito); }, 3, false},
        {nullptr, nullptr, nullptr, 0, false}};
    keresesMenu = createPopupMenuFunctions(keyItems, this, nullptr, false);
    // Opens a menu right under a label. The label's position counts from its parent, so it is the
    // parent's widget that turns the point into screen coordinates; mapping through the label
    // itself would add the offset twice.
    auto popupAt = [](TPopupMenu* menu, TControl* at) {
        QPoint p(at->Left(), at->Top() + at->Height());
        if (at->Parent() && at->Parent()->Widget()) p = at->Parent()->Widget()->mapToGlobal(p);
        menu->Popup(p.x(), p.y());
    };
    for (TLabel* l : {labNetto, labBrutto}) {
        // The label is captured by value because the loop variable is gone when the click comes.
        // The two labels lie on the same spot, and each opens the menu under itself.
        l->OnClick = [this, l, popupAt](TObject*) { popupAt(arMenu, l); };
        l->SetCursor(crHandPoint);
    }
    for (TLabel* l : {labCikkszam, labVonalkod, labAzonosito}) {
        l->OnClick = [this, l, popupAt](TObject*) { popupAt(keresesMenu, l); };
        l->SetCursor(crHandPoint);
    }

    // The other actions; their work comes with the document operations.
    std::vector<std::pair<AnsiString, bool>> entries;
    auto add = [&](const AnsiString& caption) { entries.emplace_back(caption, true); };
    const bool k0 = kind == kSzamla, k1 = kind == kSzallitolevel, k3 = kind == kEgyeb;
    // The first group of entries depends on the kind, and each later group starts with its own
    // separator and is added when its switch is on. Entries are added only where they apply, so a
    // menu of a simple setup has no greyed items.
    if (!k3) {
        add("Korábbi másolása"_a);
        add("Korábbi érvénytelenítése"_a);
        add("-");
        add("Másolás újként"_a);
        add("Érvénytelenítés"_a);
    } else {
        add("Korábbi másolása"_a);
        add("-");
        add("Másolás újként"_a);
    }
    if (!k3 && stockPosting) {
        add("-");
        add("Raktári eladás másolása"_a);
    }
    if (deliveryNotes) {
        add("-");
        add("Szállítólevél számlázása"_a);
    }
    if (k1 && otherDocs) {
        add("-");
        add("Szállítólevél számlából"_a);
    }
    if (!k1 && otherDocs) {
        add("-");
        add("Proforma számlázása"_a);
    }
    if (k0 && settlements) {
        add("-");
        add("Kiegyenlítések"_a);
    }
    egyebMenu = new TPopupMenu(this);
    for (const auto& e : entries) {
        auto* item = new TMenuItem(this);
        item->Caption = e.first;
        if (e.first != "-") {
            // The handler keeps its own copy of the caption, since the list of entries ends with
            // this method. The caption is also the key by which runOtherAction finds the action,
            // so the wording has to be the same in both places.
            const AnsiString caption = e.first;
            item->OnClick = [this, caption](TObject*) { runOtherAction(caption); };
        }
        egyebMenu->Items()->Add(item);
    }
    btnEgyeb->PopupMenu = egyebMenu;
    btnEgyeb->btnDropdownButton->SetCaption("Korábbi"_a);
    // A click on the main part of the button runs the first entry without opening the menu. For
    // each kind that is "Korábbi másolása", which is why the button is called "Korábbi". Another
    // entry put in first place would change what the button does.
    btnEgyeb->btnDropdownButton->OnClick = egyebMenu->Items()->Items(0)->OnClick;
}

// Finds the action by comparing the caption with the same texts that setupMenus uses. A caption
// with no match ends in the message of the last branch, so a reworded menu entry would show that
// message instead of doing its work.
void TSzamlaKeszitesForm::runOtherAction(const AnsiString& caption) {
    if (caption == "Korábbi másolása"_a) copyEarlier();
    else if (caption == "Korábbi érvénytelenítése"_a) cancelEarlier();
    else if (caption == "Másolás újként"_a) copyCurrent();
    else if (caption == "Érvénytelenítés"_a) cancelCurrent();
    else if (caption == "Szállítólevél számlázása"_a) billDeliveryNote();
    else if (caption == "Szállítólevél számlából"_a) deliveryNoteFromInvoice();
    else if (caption == "Proforma számlázása"_a) billProforma();
    else if (caption == "Kiegyenlítések"_a) openSettlements();
    else if (caption == "Raktári eladás másolása"_a) copyStockSale();
    else showNotImplemented(caption);
}

void TSzamlaKeszitesForm::applyButtonImages() {
    // The pictures are kept in image lists on another form. If that form does not exist, the
    // buttons simply keep their captions.
    if (!SzamlaGuiForm) return;
    GetImageListBmp(btnNyomtatas, SzamlaGuiForm->imgShared32, 4);
    const std::pair<TButton*, int> small[] = {
        {btnPreview, 18}, {btnTetelsorAdd, 13}, {btnTetelsorUpdate, 14}, {btnTetelsorDel, 15}, {btnTetelsorCancel, 16}};
    for (const auto& [button, index] : small) GetImageListBmp(button, SzamlaGuiForm->imgShared16, index);
}

void TSzamlaKeszitesForm::setupEvents() {
    // A data source reports a change with a field when one field was edited, and with null when
    // the whole record changed, as on loading or moving. Only the first counts as the user's work,
    // so loading a record does not by itself mark the document as being edited.
    auto mark = [this](TObject*, TField* field) {
        if (field) markEditing(nullptr, true);
    };
    for (TDataSource* s : {fejSource, fizmodSourceSource, devizakSource, penzkontirSource, szamlacimSource, megjSource})
        s->OnDataChange = mark;
    edTeljesites->OnExit = [this](TObject*) { refreshRate(); };
    edArfolyam->OnExit = [this](TObject*) { recalcAll(); };
    // Another currency needs another rate, and a line half typed in the old currency would carry a
    // price that no longer fits, so the entry row is cleared after the rate is renewed.
    cbDeviza->OnCloseUp = [this](TObject*) {
        refreshRate();
        clearEntryRow();
    };
    // A rate cannot be looked up without a currency. With the field empty, a click on the link
    // opens the currency list instead, and the rate follows when that list closes.
    labArfolyam->OnClick = [this](TObject*) {
        if (fej->mnbkod->AsString().IsEmpty()) {
            cbDeviza->DropDown();
            return;
        }
        refreshRate();
        clearEntryRow();
    };
    // An empty choice arrives as a null key, which cannot be turned into a number, so it is passed
    // on as 0. The price form further down is treated the same way.
    cbFizetesimod->OnCloseUp = [this](TObject*) {
        applyPayment(cbFizetesimod->KeyValue().IsNull() ? 0 : static_cast<int>(cbFizetesimod->KeyValue()));
    };
    for (TDBLookupComboBox* b : {cbAllomany, cbAllomany2})
        b->OnClick = [this](TObject*) { padChanged(); };
    edKelt->OnExit = [this](TObject*) { issueDateEntered(); };
    edHatarido->OnExit = [this](TObject*) { deadlineEntered(); };
    vevoSearch->OnChange = [this](TObject*) { reloadBuyer(); };
    edStornoszam->OnClick = [this](TObject*) { openCounterpart(); };
    edStornoszam2->OnClick = [this](TObject*) { openCounterpart(); };
    edVegszamlazva->OnClick = [this](TObject*) { openBilling(); };
    btnSztorno->OnClick = [this](TObject*) { cancelCurrent(); };
    btnVevo->OnClick = [this](TObject*) { openBuyerSheet(); };
    btnTombmegj->OnClick = [this](TObject*) { padNote(); };
    btnReszletek->OnClick = [this](TObject*) { toggleFooter(); };
    edAnyagtetel->OnClick = [this](TObject*) { openStockDocument(); };
    edAnyagtetel->SetCursor(crHandPoint);
    // The modifier keys are read from the keyboard at the moment of the click, because the click
    // event brings none with it. The second argument of print is true only when both Ctrl and
    // Shift are held; either one alone prints as usual.
    btnNyomtatas->OnClick = [this](TObject*) {
        const Qt::KeyboardModifiers m = QGuiApplication::queryKeyboardModifiers();
        print(false, (m & Qt::ControlModifier) && (m & Qt::ShiftModifier));
    };
    btnPreview->OnClick = [this](TObject*) { print(true); };
    // Changing the page moves the focus to the page control itself, so it does not stay in an edit
    // on the page just left. The test comes first because a control that is hidden or disabled
    // cannot take the focus.
    pageTetel->OnChange = [this](TObject*) {
        if (pageTetel->CanFocus()) pageTetel->SetFocus();
    };
    pageCim->OnChange = [this](TObject*) {
        if (pageCim->CanFocus()) pageCim->SetFocus();
    };
    cbArforma->OnCloseUp = [this](TObject*) { selectPriceForm(cbArforma->KeyValue().IsNull() ? 0 : static_cast<int>(cbArforma->KeyValue()), true); };
    // The line value depends on quantity and price, so it is worked out when one of these is left,
    // not at each key. Both price edits are covered, since either may be the visible one.
    for (TQzDBEdit* e : {edAr, edArDev, edMennyiseg}) e->OnExit = [this](TObject*) { recalcEntryRow(); };
    tetelek->AfterScroll = [this](TDataSet*) { itemListScrolled(); };
    edMegjegyzes->OnEnter = [this](TObject*) {
        if (auto* memo = qobject_cast<QPlainTextEdit*>(edMegjegyzes->Widget())) memo->moveCursor(QTextCursor::End);
    };
    btnTetelsorAdd->OnClick = [this](TObject*) { lineOperation(opUj); };
    btnTetelsorUpdate->OnClick = [this](TObject*) { lineOperation(opModosit); };
    btnTetelsorCancel->OnClick = [this](TObject*) { lineOperation(opElvet); };
    for (TWinControl* c : std::initializer_list<TWinControl*>{edArunev, edArukod, edVtsz, edMennyiseg, edAr,
                                                              edTetelsorErtek, edArDev, edTetelsorErtekDev,
                                                              gridTetelsor, cbAfakulcs, cbEgyseg}) {
        // Each control may already have a key handler, as the item search sets its own on the code
        // and name edits. The old handler is kept and called from the new one; plain assignment
        // would stop the search from seeing its keys. This needs setupSearches to have run before.
        TKeyEvent next = c->OnKeyDown;  // the item search's own keys in the code and name edits
        c->OnKeyDown = [this, next](TObject* s, WORD& key, TShiftState shift) {
            // The form's line keys come first. A handler that has used a key sets it to 0, and the
            // older handler is then passed over, so that one key press does not both work on a
            // line and steer the search list.
            itemKeyDown(s, key, shift);
            if (key != 0 && next) next(s, key, shift);
        };
    }
    // The flag is up just while the entry row is filled, so the code called from there can tell a
    // choice made in the search from an item that came in some other way.
    aruSearch->OnChange = [this](TObject*) {
        itemFromSearch_ = true;
        fillEntryFromItem();
        itemFromSearch_ = false;
    };
    // Wraps the close-up handler that the item search has already put on the list. While the older
    // handler runs, the flag says that the item was picked from the drop-down list and not found
    // by typing.
    TNotifyEvent closeUp = cbAruList->OnCloseUp;
    cbAruList->OnCloseUp = [this, closeUp](TObject* s) {
        fromDropDown_ = true;
        if (closeUp) closeUp(s);
        fromDropDown_ = false;
    };
    // Both radio buttons call the same method, which takes no argument and so has to read from the
    // buttons which currency is wanted. applyLayout suspends these handlers while it sets the
    // first choice.
    radForint->OnClick = [this](TObject*) { switchDisplay(); };
    radDeviza->OnClick = [this](TObject*) { switchDisplay(); };
    btnMegjtorol->OnClick = [this](TObject*) { clearNote(); };

    btnTetelsorAdd->SetHint("F11");
    btnTetelsorUpdate->SetHint("Enter");
    btnTetelsorCancel->SetHint("Escape");
    btnTetelsorDel->SetHint("Del");
    for (TButton* b : {btnTetelsorAdd, btnTetelsorUpdate, btnTetelsorCancel, btnTetelsorDel}) b->SetShowHint(true);
}

// Cuts the full form down to what the kind and the switches call for. Each block mostly takes
// things away, so the blocks can overlap: a control hidden by a switch and again by the kind does
// no harm. The parts that move controls or change heights are the ones where order counts.
void TSzamlaKeszitesForm::applyLayout() {
    // Always.
    for (TControl* c : std::initializer_list<TControl*>{edVonalkod, btnSztorno, labDetails, labBrutto, labVonalkod,
                                                        labAzonosito, btnEngedmeny})
        Off(c);
    HideCtl(panKedvezmeny);
    // The form starts in home currency, so the foreign edits lying over the home ones are turned
    // off here. switchDisplay changes the pairs over later.
    for (TControl* c : std::initializer_list<TControl*>{edNettoErtekDev, edAFAErtekDev, edBruttoErtekDev, edArDev,
                                                        edTetelsorErtekDev})
        Off(c);
    HideCtl(labTetelDeviza);
    Off(cbTetelDeviza);
    {
        // The handlers are already attached at this point. Without the pause, checking the button
        // would run switchDisplay while the layout is still being made. The inner block ends the
        // pause right after the one assignment.
        PauseOnClick<TQzRadioButton> p1(radForint), p2(radDeviza);
        radForint->SetChecked(true);
    }
    pageCim->SetActivePageIndex(0);
    pageTetel->SetActivePageIndex(0);
    // Without the ledger the whole finance tab goes, and with it the line's VAT type and revenue
    // account and the accounting date. Labels are hidden, inputs are also disabled.
    if (!contra) {
        tabPenzugy->SetTabVisible(false);
        for (TControl* c : std::initializer_list<TControl*>{labAfatipus, labArbevszla, labSzamvitelitelj}) HideCtl(c);
        for (TControl* c : std::initializer_list<TControl*>{cbAfatipus, edArbevszla, edSzamvitelitelj}) Off(c);
    }
    if (!foreignCurrency) {
        for (TControl* c : std::initializer_list<TControl*>{cbDeviza, edArfolyam, grpPenznem}) Off(c);
        HideCtl(labDeviza);
        HideCtl(labArfolyam);
    }
    if (!transport) {
        tabSzallitas->SetTabVisible(false);
        HideCtl(labArszorzo);
        Off(edArszorzo);
    }
    if (!manyWarehouses) {
        HideCtl(labRaktar);
        Off(cbRaktar);
    }
    if (kind == kSzallitolevel) Off(edSzamvitelitelj);
    // The simplified invoice has its dates, numbers and marks in one panel, so both ordinary
    // panels go, along with currency, rate, payment method and deadline. Those inputs are turned
    // off one by one as well as with their panel.
    if (kind == kEgyszerusitett) {
        panDatum2->SetAlign(alRight);
        for (TControl* c : std::initializer_list<TControl*>{labArfolyam, labDeviza, labHatarido, labFizetesimod,
                                                            labTeljesites, labSzamvitelitelj})
            HideCtl(c);
        for (TControl* c : std::initializer_list<TControl*>{grpPenznem, edTeljesites, edSzamvitelitelj, cbFizetesimod,
                                                            edHatarido, cbDeviza, edArfolyam, chkVegszamlazva, panDatum,
                                                            panSzamlaszam1})
            Off(c);
        for (TTabSheet* t : {tabEgyeb, tabSzallito, tabSzallitas}) t->SetTabVisible(false);
        // Drops the height of the number panel: 240 - 72 = 168. The heights of the address pages
        // and of the button panel are worked out from the new value below, 146 and 148, so this
        // line has to stay ahead of them.
        panHead->SetHeight(panHead->Height() - panSzamlaszam1->Height());
        // The simplified panel stands beside the address pages, before the buttons.
        panDatum2->SetAlign(alNone);
        panDatum2->SetBounds(panSzamlaszam1->Left(), 16, 370, 132);
        pageCim->SetHeight(panHead->Height() - 22);
        panButtons->SetHeight(panHead->Height() - 20);
    } else {
        Off(panDatum2);
    }
    if (kind == kEgyeb) {
        for (TControl* c : std::initializer_list<TControl*>{chkErvenytelenitve, edSzamvitelitelj, labSzamvitelitelj})
            Off(c);
        for (TTabSheet* t : {tabRaktar, tabPenzugy, tabSzallitas}) t->SetTabVisible(false);
    }
    if (kind == kSzallitolevel || kind == kEgyeb) {
        if (kind == kEgyeb) {
            // On a proforma the invoiced mark takes the bounds of the cancelled mark, and its
            // serial those of the counterpart's serial. The parent is changed first, because the
            // bounds are measured from the parent and would otherwise land elsewhere in the dates
            // panel.
            chkVegszamlazva->SetParent(panSzamlaszam1);
            chkVegszamlazva->SetBounds(chkErvenytelenitve->Left(), chkErvenytelenitve->Top(), chkErvenytelenitve->Width(),
                                       chkErvenytelenitve->Height());
            edVegszamlazva->SetParent(panSzamlaszam1);
            edVegszamlazva->SetBounds(edStornoszam->Left(), edStornoszam->Top(), edStornoszam->Width(),
                                      edStornoszam->Height());
        }
        // Delivery notes and proformas can be invoiced later but are not themselves owed, so they
        // keep the invoiced box and lose the outstanding amount. For the two invoice kinds it is
        // the other way round.
        Off(edHatralek);
        Off(labHatralek);
    } else {
        Off(chkVegszamlazva);
    }
    labAfaosszDesc->SetVisible(kind != kEgyszerusitett);
    // Brings the caption of the code edit and the search into one starting state. It comes after
    // the other two captions on the same spot have been turned off above.
    setKeyMode(kKeyCikkszam);
}

// ---- first show ----

AnsiString TSzamlaKeszitesForm::CaptionOf(int kind) {
    // The plain invoice is the default branch, so a kind without a case of its own is titled as an
    // invoice.
    switch (kind) {
        case kSzallitolevel: return "Szállítólevél készítés"_a;
        case kEgyszerusitett: return "Egyszerűsített számla készítés"_a;
        case kEgyeb: return "Proforma számla készítés"_a;
        default: return "Számla készítés"_a;
    }
}

// Can run more than once, but all after the base call is done at the first run alone. The caption
// is set before the base call and only the first time, so that a caption given later is not
// overwritten at the next show.
void TSzamlaKeszitesForm::initForm() {
    if (!initDone_) SetCaption(CaptionOf(kind));
    TSzamlaDialogForm::initForm();
    if (initDone_) return;
    initDone_ = true;
    // The lists and the settings are read under read locks taken once for all of them (held
    // already when the opening took them). A request's document is loaded after them: its fill
    // may ask its user, and no lock waits on a question.
    {
        szamlaui::ListReadLocks locks;
        // Locks first, then lists, then settings. readParams relies on the read ahead that
        // loadLists starts, and both rely on the locks, which are let go at the end of this block.
        HoldOpeningLocks(locks, dmod());
        loadLists();
        readParams();
    }
    // A modal run is there to hand a document back to its opener, so printing, preview and
    // cancelling are closed off. The buttons stay visible but grey.
    if (modal) {
        for (TControl* c : std::initializer_list<TControl*>{btnPreview, btnNyomtatas, btnSztorno}) c->SetEnabled(false);
    }
    // A request applied before the first show (a modal run, or a form whose first show came
    // after its opener) is loaded now.
    if (modal || pendingRequest_) {
        // Cleared before the load, so that a load which leads back here does not find the request
        // still waiting.
        pendingRequest_ = false;
        load(request);
    }
}

// Fills both currency lists, from initForm through loadLists and again from activated. It starts
// by emptying the list, so it can be run as often as needed without doubling rows. Without a data
// module the old list is left alone.
void TSzamlaKeszitesForm::readCurrencies() {
    TSzamlaDMod* d = dmod();
    if (!d) return;
    EnableControlsGuard g(devizak, true);
    devizak->EmptyDataSet();
    // A blank row, so that "no currency" can be chosen. It has no rank in fontossag, and empty
    // values sort first in the index set below, which keeps it at the top of the list.
    devizak->Append();
    devizak->Post();
    if (d->biltosys) {
        CDSRecStore<deviza_rec, dbrec::biltosys::DEVIZA> store(devizak);
        d->biltosys->ReadDevizak(store, true);
    }
    cbDeviza->SetDropDownRows(6);
    devizak->SetIndexFieldNames("fontossag;mnbkod");
    // The line's currency list gets a copy of the rows, not a shared dataset, so moving in the
    // head's combo does not move the row of the line's combo.
    tetelDevizak->SetData(devizak->Data());
}

void TSzamlaKeszitesForm::activated() {
    TSzamlaDialogForm::activated();
    // a currency added in its own window meanwhile is offered at once
    if (initDone_ && returnedFromOtherForm()) {
        readCurrencies();
        cbDeviza->RebuildList();
    }
}

// Takes the data module as an argument and uses nothing of the form, so an opener can hold the
// same locks before a form exists. The record types are grouped by database, and a service that is
// missing gives a null database. A list added to loadLists needs its record type here too, or it
// is read outside the shared locks.
void TSzamlaKeszitesForm::HoldOpeningLocks(szamlaui::ListReadLocks& locks, TSzamlaDMod* d) {
    if (!d) return;
    locks.hold(d->param ? d->param->GetParamDb() : nullptr,
               {dbrec::param::FIZETESIMOD, dbrec::param::AFATIPUS, dbrec::param::ARFORMA, dbrec::param::STR50PARAM,
                dbrec::param::ARFOLYAM});
    locks.hold(d->anyag ? d->anyag->GetAnyagDb() : nullptr,
               {dbrec::anyag::CIKKARFORMA, dbrec::anyag::RAKTAR, dbrec::anyag::ANYAGMEGYSEG});
    locks.hold(d->szamla ? d->szamla->GetSzamlaDb() : nullptr,
               {dbrec::szamla::SZAMLAALLOMANY, dbrec::szamla::NYOMTATASIMOD, dbrec::szamla::SZAMLAFEJ,
                dbrec::szamla::SZMEGJ, dbrec::szamla::SZAMLACIM});
    locks.hold(d->biltosys ? d->biltosys->GetBiltosysDb() : nullptr,
               {dbrec::biltosys::DEVIZA, dbrec::biltosys::AFATORZS, dbrec::biltosys::CEG});
}

// Reads all the lists the combos offer. Each service is tested on its own, so one that is missing
// leaves its list empty or with just its blank row while the others still load. Display updates
// are held back by the guards, since each row added would otherwise redraw the combos.
void TSzamlaKeszitesForm::loadLists() {
    TSzamlaDMod* d = dmod();
    if (!d) return;
    RDMDb* paramDb = d->param ? d->param->GetParamDb() : nullptr;
    // 1. Payment methods.
    {
        EnableControlsGuard g1(fizmodSource, true), g2(fizmodok, true);
        // Along their code (every one has its unique code); the list is ordered below by its own
        // index.
        SelectByCode<dbrec::param::FIZETESIMOD, dbrec::param::K_FIZETESIMOD_FIZETESIMODKOD>(
            paramDb, sizeof(fizetesimod_rec), fizmodSource);
        // A simplified invoice is paid on the spot, so its source is filtered to payment methods
        // with a deadline of 0 days.
        if (kind == kEgyszerusitett) {
            fizmodSource->SetFilter("fizetesihatarido = 0");
            fizmodSource->SetFiltered(true);
        }
        // A delivery note need not name a payment method, so it gets a row with code 0. It is
        // added to the source, before the copy is made, so that both datasets have it.
        if (kind == kSzallitolevel) AppendRow(fizmodSource, "fizetesimodkod", 0);
        fizmodok->EmptyDataSet();
        fizmodok->SetData(fizmodSource->Data());
        for (fizmodok->First(); !fizmodok->Eof(); fizmodok->Next()) {
            fizmodok->Edit();
            // Turns the flag round because false sorts before true. A frequent method goes from
            // true to false and so comes before the others: frequent code 3 stands ahead of rare
            // code 1. From here on gyakori in fizmodok means the opposite of what it means in
            // fizmodSource.
            fizmodok->gyakori->SetAsBoolean(!fizmodok->gyakori->AsBoolean());
            fizmodok->Post();
        }
        // Set after the loop on purpose. With the index already active, each change of gyakori
        // would move the current row, and the walk could skip rows or meet some twice.
        fizmodok->SetIndexFieldNames("gyakori;fizetesimodkod");
        // Shows the whole list without scrolling, but at least one row, since an empty table would
        // otherwise ask for a drop-down of no height.
        cbFizetesimod->SetDropDownRows(std::max(1, fizmodok->RecordCount()));
    }
    // 2. Currencies: the empty entry first.
    readCurrencies();
    // 3, 4. VAT types and price forms, each with its empty choice.
    {
        EnableControlsGuard g1(afatipusok, true), g2(arformak, true), g3(cikkarformak, true);
        SelectByCode<dbrec::param::AFATIPUS, dbrec::param::K_AFATIPUS_AFATIPUSKOD>(paramDb, sizeof(afatipus_rec),
                                                                                 afatipusok);
        AppendRow(afatipusok, "afatipuskod", 0);
        arformak->EmptyDataSet();
        if (d->param) d->param->ReadArformak(arformak, true);
        // 5. The item-group price forms of group 0, over the price forms just read (the opening's
        // read lock holds them).
        if (d->torzsadatok) d->torzsadatok->ReadCikkarformak(cikkarformak, 0, arformak);
        // The row with code 0 goes into the price forms as well as the item-group ones, because
        // the name shown for the second is looked up in the first. It is added after the
        // item-group forms have been read, so that reading works on the real price forms alone.
        AppendRow(arformak, "arformakod", 0);
        AppendRow(cikkarformak, "arforma", 0);
    }
    // 6. Pads of the kind.
    {
        EnableControlsGuard g(tombok, true);
        if (d->szamla) {
            SzamlaallomanyCDSStore store(tombok);
            d->szamla->ReadSzamlaallomanyok(store, padKind, true);
            SyncSzamlaallomanyAzon(tombok, 2);
        }
        // Between 1 and 20 rows: no pads still give 1, and 35 pads give 20 with a scroll bar. Both
        // combos get the value, though only the one for the kind is in use.
        const int rows = std::min(20, std::max(1, tombok->RecordCount()));
        cbAllomany->SetDropDownRows(rows);
        cbAllomany2->SetDropDownRows(rows);
    }
    // 7. VAT keys valid today.
    {
        EnableControlsGuard g(afakulcsok, true);
        if (d->torzsadatok) {
            CDSRecStore<afakulcs_rec, 0> store(afakulcsok);
            d->torzsadatok->FillAfakulcsok(store, DateToLong(Date()), false);
        }
    }
    // 8. Warehouses below 40960 without a subsidiary journal.
    {
        EnableControlsGuard g(raktarak, true);
        if (d->anyag) {
            CDSRecStore<raktar_rec, dbrec::anyag::RAKTAR> store(raktarak);
            d->anyag->ReadRaktarak(store, true);
        }
        // The filter is asked for each record as the dataset is walked, so it has to stay cheap
        // and must not move the dataset. The row count and First below already see only the
        // accepted warehouses.
        raktarak->OnFilterRecord = [this](TDataSet*, bool& accept) {
            accept = !raktarak->segednaplo->AsBoolean() && raktarak->raktarkod->AsInteger() < 40960;
        };
        raktarak->SetFiltered(true);
        // With a single warehouse the combo is turned off and the user cannot choose, so the list
        // is left standing on its first accepted row.
        if (!manyWarehouses && raktarak->RecordCount() > 0) raktarak->First();
    }
    // 9. Units.
    {
        if (d->anyag) {
            CDSRecStore<anyagmegyseg_rec, dbrec::anyag::ANYAGMEGYSEG> store(megysegek);
            d->anyag->ReadMegysegek(store, true);
        }
        // The texts are added to what the combo already holds, and nothing clears it first. That
        // is right as long as the lists are loaded once, which initDone_ sees to in initForm; a
        // second run would list each unit twice.
        for (megysegek->First(); !megysegek->Eof(); megysegek->Next())
            cbEgyseg->Items().Add(megysegek->egysegnev->AsString());
    }
    // 10, 11. Invoice types and kind names.
    {
        EnableControlsGuard g(szamlatipusok, true);
        if (d->szamla) {
            CDSRecStore<nyomtatasimod_rec, dbrec::szamla::NYOMTATASIMOD> store(szamlatipusok);
            d->szamla->ReadSzamlatipusok(store, padKind, true);
            // The kind names are not offered in a combo themselves. They feed the lookup field
            // alaptipusnev, which shows a name beside each invoice type.
            CDSRecStore<nev_rec, 0> names(szamlafajtak);
            d->szamla->ListSzamlafajtak(names, padKind);
        }
        const int rows = std::max(1, szamlatipusok->RecordCount());
        cbSzamlatipus->SetDropDownRows(rows);
        cbSzamlatipus2->SetDropDownRows(rows);
    }
    // 12. Home currency. It and the settings read after the lists come from one read ahead.
    if (d->param) {
        // Each number is a group times 1000 plus the parameter's own number: 6020 is parameter 20
        // of group 6, which readParams asks for as 6, 20. A parameter that is read there but not
        // named here is still read, but by itself and not from this one pass.
        d->param->PrefetchParams({1001, 1002, 1003, 1004, 6007, 6011, 6012, 6020, 7002, 7003, 7004});
        LocalCds<TNevCDS> home;
        CDSRecStore<nev_rec, 0> store(home.get());
        // A return value of 0 means success. On a failure, or with no row found, homeCurrency
        // keeps the value it had.
        if (d->param->GetAlapDeviza(store, true) == 0 && home->RecordCount() > 0) {
            home->First();
            homeCurrency = home->nev->AsString();
        }
    }
    // 14. The services of the searches.
    vevoIrszamSearch->biltosys = d->biltosys;
    szamlaIrszamSearch->biltosys = d->biltosys;
    partnerDb_ = d->partner ? d->partner->GetPartnerDb() : nullptr;
    paramDb_ = paramDb;
    // The searches were made in the constructor without any database and get it here, once the
    // data module is at hand. They receive the address of a reference held by the form, so they
    // must not outlive it; the destructor drops them first for that reason.
    vevoSearch->db = &partnerRef_;
    ugynokSearch->db = &partnerRef_;
    aruSearch->anyag = d->anyag;
    DbRef* paramRef = &paramRef_;
    // The ledger searches exist only with the ledger switch on, so each pointer is tested. The
    // collector loop below tests as well, because its first search is one of those.
    for (FkvszamFldSearch* s : {arbevFkvSearch.get(), vevoFkvSearch.get(), masodFkvSearch.get()})
        if (s) s->db = paramRef;
    for (GyujtokodFldSearch* s : {arbevGyujtoSearch.get(), munkaszamSearch.get(), koltseghelySearch.get()})
        if (s) s->db = paramRef;
    arfolyamBrowser->param = d->param;
}

// Reads the numeric settings that the calculations and searches use. Calls with a default fill
// that in when nothing is stored; the others leave it to the code around them to deal with a
// missing value. Without a parameter service the values set earlier stay.
void TSzamlaKeszitesForm::readParams() {
    TSzamlaDMod* d = dmod();
    if (!d || !d->param) return;
    DBWParam* p = d->param;
    // These two are read further down with the call that takes no default, so they are set to 0
    // first. A type that is not configured then stays 0.
    gyujtoTipus1 = 0;
    gyujtoTipus2 = 0;
    // In the order of their codes: the reads go along the key, each answered from the read ahead
    // of the lists' loading.
    p->GetParamIntDef(unitPriceDecimals, 1, 2, 2, false);
    p->GetParamIntDef(foreignUnitPriceDecimals, 1, 3, 2, false);
    p->GetParamIntDef(quantityDecimals, 1, 4, 2, false);
    p->GetParamIntDef(rateType, 6, 7, 1, false);
    // Passed on as soon as it is read, so that the rate browser starts with the same kind of rate
    // that the form itself uses.
    arfolyamBrowser->defaultKind = rateType;
    p->GetParamIntDef(amountDecimals, 6, 11, 2, false);
    p->GetParamIntDef(foreignAmountDecimals, 6, 12, 2, false);
    int stored = 0;
    TDateTime date;
    // The stored date replaces the current date from the constructor only if the read succeeds,
    // the value is not 0 and it converts to a real date. If any of the three fails, the current
    // date stays.
    if (p->GetParamInt(stored, 6, 20, false) == 0 && stored != 0 && LongToDateChecked(date, stored)) defaultDate = date;
    p->GetParamInt(gyujtoTipus1, 7, 2, false);
    p->GetParamInt(gyujtoTipus2, 7, 3, false);
    p->GetParamIntDef(stockShortageMode, 7, 4, 1, false);
    // The default of 1 covers a parameter that is not stored; this line covers one stored as 0.
    // After it the mode is not 0 in either case, so the code that uses it needs no branch for 0.
    if (stockShortageMode == 0) stockShortageMode = 1;
    // Replaces the type 0 with which setupSearches made the two searches. Browsing takes the same
    // two values in browseCollector, so a code found one way can be found the other way too.
    munkaszamSearch->tipus = gyujtoTipus1;
    koltseghelySearch->tipus = gyujtoTipus2;
    // The form opens with the home currency chosen, so entry starts with the decimals of the home
    // unit price. The foreign number of decimals is kept apart for when the display is switched.
    priceDecimals = unitPriceDecimals;
}
