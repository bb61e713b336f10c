/*
 * Runs the print settings screen for invoices, delivery notes and proformas, with one window per
 * kind. The settings live in a single row of params: construct builds the datasets and controls
 * and adds the row, initForm fills the lists, applyRequest copies a request into the row, and
 * printRec completes it and sends it to print or preview. A request that arrives before initForm
 * has finished waits in stored_. The current record of pads is shared state: the receipt, currency
 * and precision choices read it, so locatePad has to run before them.
 */
#include "tervix/modules/szamla/szamlanyomtatasform.h"

#include <algorithm>
#include <cstring>

#include "platform/sys/literal.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/stdctrls.h"
#include "tervix/db/datasets/anyag/jellemzocds.h"
#include "tervix/db/datasets/cdsrecstore.h"
#include "tervix/db/datasets/szamla/nyomtatasimodcds.h"
#include "tervix/db/datasets/szamla/szamlaallomanycds.h"
#include "tervix/db/datasets/szamla/szlalstcds.h"
#include "tervix/db/datasets/work/nevcds.h"
#include "tervix/forms/modulebinding.h"
#include "tervix/modules/szamla/szamlaformkit.h"
#include "tervix/db/records/szamla.h"
#include "tervix/db/records/param.h"
#include "tervix/db/records/anyag.h"
#include "tervix/modules/szamla/szamladmod.h"
#include "tervix/modules/szamla/szamlamodule.h"
#include "tervix/modules/szamla/szamlanyomtatas.h"
#include "tervix/modules/szamla/szamlanyomtatasui.h"
#include "tervix/services/DBWAnyag.h"
#include "tervix/services/DBWParam.h"
#include "tervix/services/DBWSzamla.h"
#include "vclkit/Datasetguards.h"
#include "vclkit/Labellink.h"
#include "vclkit/Vclhelper.h"

using namespace szamlaprint;

// One slot per kind of screen. OpenSzamlaNyomtatasForm chooses the slot and gives the form its
// address, so the three kinds can be open side by side.
TSzamlaNyomtatasForm* SzamlaNyomtatasForm = nullptr;
TSzamlaNyomtatasForm* SzallitolevelNyomtatasForm = nullptr;
TSzamlaNyomtatasForm* EgyebbizNyomtatasForm = nullptr;

namespace {
// Layout codes used by formatFilter: the first is offered for receipt pads only, the second is
// left out for every pad.
constexpr int kReceiptLayout = 6;
constexpr int kCharacteristicLayout = 2;
}  // namespace

TSzamlaNyomtatasForm::~TSzamlaNyomtatasForm() = default;

// Null without a front; callers test the result before they read lists or parameters.
TSzamlaDMod* TSzamlaNyomtatasForm::dmod() const { return front_ ? front_->GetDMod() : nullptr; }
SzamlaGuiModule* TSzamlaNyomtatasForm::module() const { return front_ ? front_->Module() : nullptr; }

void TSzamlaNyomtatasForm::construct() {
    SetCaption(kind_ == 1 ? "Szállítólevél nyomtatás"_a : kind_ == 2 ? "Proforma nyomtatás"_a : "Számla nyomtatás"_a);
    CreateCDS(params, this);
    CreateCDS(pads, this);
    CreateCDS(types, this);
    CreateCDS(languages, this);
    CreateCDS(allLayouts, this);
    CreateCDS(layouts, this);
    CreateCDS(characteristics, this);
    CreateCDS(characteristics2, this);
    TDataSource* rowSource = NewDataSource(this, params);
    rowSource_ = rowSource;

    // The group of the print settings.
    const int left = 150, wide = 330;
    grpJellemzok = Group(panMain, " Nyomtatási jellemzők "_a, 8, 8, 520, 400);
    int y = 22;
    // Puts a heading at y, moves y down by 27 and returns the old y for the control beside it: the
    // first call returns 22 and leaves y at 49.
    auto row = [&](const AnsiString& caption) {
        Heading(grpJellemzok, caption, 12, y);
        const int top = y;
        y += 27;
        return top;
    };
    int top = row("Számlatömb"_a);
    cbAllomany = Place(new TDBLookupComboBox(this), grpJellemzok, left, top, wide);
    // Two fields share this line, so y is advanced by hand once, after both are placed.
    top = y;
    labSorszamtol = Link(grpJellemzok, "Sorszámtól"_a, 12, top);
    edSorszamtol = Place(new TDBEdit(this), grpJellemzok, left, top, 100);
    labSorszamig = Link(grpJellemzok, "Sorszámig"_a, 262, top);
    edSorszamig = Place(new TDBEdit(this), grpJellemzok, 380, top, 100);
    y += 27;
    top = row("Példányszám"_a);
    edPeldanyszam = Place(new TDBEdit(this), grpJellemzok, left, top, 60);
    top = row("Üres sorok száma"_a);
    edUressorok = Place(new TDBEdit(this), grpJellemzok, left, top, 60);
    top = row("Nyelv"_a);
    cbNyelv = Place(new TDBLookupComboBox(this), grpJellemzok, left, top, wide);
    top = row("Formátum"_a);
    cbFormatum = Place(new TDBLookupComboBox(this), grpJellemzok, left, top, wide);
    top = row("Nyomtatási mód"_a);
    cbMod = Place(new TDBLookupComboBox(this), grpJellemzok, left, top, wide);
    chkCikkszammal = Check(grpJellemzok, "Cikkszám nyomtatása"_a, 12, y, 250);
    y += 25;
    chkSorszamozas = Check(grpJellemzok, "Tételsorszámmal"_a, 12, y, 250);
    y += 25;
    chkJellemzo1 = Check(grpJellemzok, "Termék jellemző névvel"_a, 12, y, 190);
    cbJellemzo1 = Place(new TDBLookupComboBox(this), grpJellemzok, 210, y, 270);
    y += 27;
    // y is not advanced after these controls: they are hidden further down for every kind, so the
    // separator line may overlap them. Showing one of them needs a y step of its own.
    chkJellemzo2 = Check(grpJellemzok, "Termék jellemző névvel"_a, 12, y, 190);
    cbJellemzo2 = Place(new TDBLookupComboBox(this), grpJellemzok, 210, y, 270);
    chkTargyimentes = Check(grpJellemzok, "Tárgyi adómentes"_a, 12, y, 250);
    chkHamis = Check(grpJellemzok, "Nem nyomtat"_a, 262, y, 200);
    lineAboveSzallitoar = Line(grpJellemzok, 8, y + 4, 504);
    y += 12;
    chkSzallitoar = Check(grpJellemzok, "Szállítólevél árral"_a, 12, y, 250);
    y += 27;
    lineBelowSzallitoar = Line(grpJellemzok, 8, y, 504);

    // Bindings.
    setupDBLookupComboBox(cbAllomany, "Allomanykod", rowSource, pads, NewDataSource(this, pads), "allomanykod",
                          "nev;devizanem", nullptr);
    // The language is stored by its name, not by a code, which is why the default elsewhere is the
    // text "magyar".
    setupDBLookupComboBox(cbNyelv, "Nyelv", rowSource, languages, NewDataSource(this, languages), "nev", "nev", nullptr);
    // Bound to layouts, the filtered copy; allLayouts keeps the full list from which
    // refilterLayouts refreshes it.
    setupDBLookupComboBox(cbFormatum, "Formatum", rowSource, layouts, NewDataSource(this, layouts), "kod", "nev", nullptr);
    setupDBLookupComboBox(cbMod, "Nyomtatasimod", rowSource, types, NewDataSource(this, types), "nyomtatasimodkod", "nev",
                          nullptr);
    setupDBLookupComboBox(cbJellemzo1, "Jellemzokod1", rowSource, characteristics, NewDataSource(this, characteristics),
                          "jellemzokod", "jellemzonev", nullptr);
    // The empty last entry ends the table.
    FieldBind binds[] = {{edSorszamtol, params->range.Sorszamtol},
                         {edSorszamig, params->range.Sorszamig},
                         {edPeldanyszam, params->Peldanyszam},
                         {edUressorok, params->Uressorok},
                         {chkCikkszammal, params->Cikkszammal},
                         {chkSorszamozas, params->Sorszamozas},
                         {chkJellemzo1, params->Jellemzonev1},
                         {chkSzallitoar, params->Szallitoar},
                         {chkTargyimentes, params->Targyiadomentes},
                         {chkHamis, params->Nincsnyomtatas},
                         {}};
    bindFields(rowSource, binds);

    // The booking notice follows the pad and the invoice type of the row.
    rowSource->OnDataChange = [this](TObject*, TField*) {
        // Adding the row below can already raise this event, before labKonyveles exists. initForm
        // sets the flag when the lists are ready and then calls the handler itself.
        if (!initialised_) return;
        const AnsiString notice = bookingNotice();
        labKonyveles->SetCaption(notice);
        labKonyveles->SetVisible(!notice.IsEmpty());
    };

    // The row: the pad kind of the screen.
    params->Append();
    params->range.Allomanyjelleg->SetAsInteger(padKind());
    params->Post();

    // Serial pickers.
    auto pick = [this](TObject* s) { pickSerial(s); };
    labSorszamtol->OnClick = pick;
    labSorszamig->OnClick = pick;
    static_assert(sizeof(BrowseFieldEntry) > 0);
    browseTable_[0] = {edSorszamtol, 0, pick};
    browseTable_[1] = {labSorszamtol, 0, pick};
    browseTable_[2] = {edSorszamig, 0, pick};
    browseTable_[3] = {labSorszamig, 0, pick};
    browseTable_[4] = {};
    setBrowseFields(browseTable_);

    // Layout by kind.
    for (TControl* c : std::initializer_list<TControl*>{chkTargyimentes, chkJellemzo2, cbJellemzo2, chkHamis})
        c->SetVisible(false);
    chkSzallitoar->SetVisible(kind_ == 1);
    // Only delivery notes show the price check box, so the group ends at the lower line for them
    // and at the upper line for the others.
    const int groupHeight = kind_ == 1 ? lineBelowSzallitoar->Top() : lineAboveSzallitoar->Top();
    grpJellemzok->SetHeight(groupHeight + 4);
    // Created after the group has its final height, because its position is taken from that
    // height.
    labKonyveles = Heading(panMain, AnsiString(), 12, grpJellemzok->Top() + grpJellemzok->Height() + 8, 510);
    labKonyveles->SetWordWrap(true);
    labKonyveles->SetHeight(34);
    labKonyveles->Font().SetColor(clMaroon);
    labKonyveles->Font().SetStyle(fsBold);
    labKonyveles->SetVisible(false);
    // The group's left edge 8, its width 520 and a right margin of 8.
    mainWidth = 536;
    mainHeight = labKonyveles->Top() + labKonyveles->Height() + 8;
    panMain->SetBounds(0, 0, mainWidth, mainHeight);

    UseSharedPageImages(this);
    searchInvoice = FrontSearch(front_);
}

// Fills the lists first, then reads the printer, switch and precision settings, and sets
// initialised_ last, so that neither the notice nor a request works on half-filled lists.
void TSzamlaNyomtatasForm::initForm() {
    TListDialogForm::initForm();
    // The parameter page starts under the caption header of the maximised window.
    if (headerPanel && headerPanel->Visible())
        panMain->SetBounds(panMain->Left(), headerPanel->Height(), mainWidth, mainHeight);
    TSzamlaDMod* d = dmod();
    // The lists and settings below are read under read locks taken once for all of them.
    szamlaui::ListReadLocks locks;
    if (d) {
        locks.hold({{d->szamla ? d->szamla->GetSzamlaDb() : nullptr,
                     {dbrec::szamla::SZAMLAALLOMANY, dbrec::szamla::SZAMLACIM, dbrec::szamla::NYOMTATASIMOD}},
                    {d->anyag ? d->anyag->GetAnyagDb() : nullptr, {dbrec::anyag::ANYAGJELLEMZO}},
                    {d->param ? d->param->GetParamDb() : nullptr, {dbrec::param::STR50PARAM}}});
    }
    {
        EnableControlsGuard g(pads, true);
        if (d && d->szamla) {
            SzamlaallomanyCDSStore store(pads);
            d->szamla->ReadSzamlaallomanyok(store, padKind(), true);
        }
        // The filter narrows the pads by kind, so locatePad can only find a pad that this screen
        // offers.
        pads->SetFilter(kind_ == 0 ? "tombtipus = 2 or tombtipus = 4" : kind_ == 1 ? "tombtipus = 2" : "tombtipus = 6");
        pads->SetFiltered(true);
        SyncSzamlaallomanyAzon(pads, 2);
        // Between 1 and 20 rows: an empty list still gives 1, and 35 pads give 20.
        cbAllomany->SetDropDownRows(std::min(20, std::max(1, pads->RecordCount())));
    }
    {
        EnableControlsGuard g(types, true);
        if (d && d->szamla) {
            CDSRecStore<nyomtatasimod_rec, dbrec::szamla::NYOMTATASIMOD> store(types);
            d->szamla->ReadSzamlatipusok(store, padKind(), true);
        }
        cbMod->SetDropDownRows(std::max(1, types->RecordCount()));
    }
    {
        EnableControlsGuard g1(languages, true), g2(allLayouts, true);
        if (d && d->szamla) {
            CDSRecStore<nev_rec, 0> names(languages);
            d->szamla->ReadNyelvek(names);
            CDSRecStore<nev_rec, 0> kinds(allLayouts);
            d->szamla->ListNyomtatasiTipusok(kinds);
        }
    }
    {
        EnableControlsGuard g1(characteristics, true), g2(characteristics2, true);
        if (d && d->anyag) {
            CDSRecStore<anyagjellemzo_rec, dbrec::anyag::ANYAGJELLEMZO> store(characteristics);
            d->anyag->ReadAnyagjellemzok(store, true);
        }
        // An extra entry with code 0 and no name, so that "no characteristic" can be shown and
        // chosen. The second list is copied afterwards and therefore has it too.
        characteristics->Append();
        characteristics->FieldByName("jellemzokod")->SetAsInteger(0);
        characteristics->Post();
        characteristics2->SetData(characteristics->Data());
    }
    AnsiString printer;
    // A result of 0 means the parameter was read. The name is kept so that the first applyRequest
    // can use it without reading the parameter again.
    openingPrinterRead_ = d && d->param && d->param->GetParamStr(printer, 6, 2, true) == 0;
    openingPrinter_ = openingPrinterRead_ ? printer : AnsiString();
    if (openingPrinterRead_ && !printer.IsEmpty()) SelectPrinterByName(module(), printer);
    // With this switch off nothing is booked to stock: BlockOf stops at its first test and
    // bookingNotice stays empty.
    stockPosting = module() && module()->Switches().IsOn(27);
    if (d && d->param) {
        d->param->GetParamIntDef(negativeStock, 7, 4, 1, true);
        // A stored 0 is treated like a missing value and becomes 1.
        if (negativeStock == 0) negativeStock = 1;
        d->param->GetParamIntDef(unitPrecision, 1, 2, 2, true);
        d->param->GetParamIntDef(foreignUnitPrecision, 1, 3, 2, true);
    }
    ReadInvoicePrecisions(d, invoicePrecision, foreignPrecision);
    // Changes made so far were ignored by the data change handler, so it is called once by hand to
    // bring the booking notice up to date.
    initialised_ = true;
    if (rowSource_ && rowSource_->OnDataChange) rowSource_->OnDataChange(rowSource_, nullptr);
    // A modal window may have received its request before this point, when applyRequest could only
    // store it; it is carried out now.
    if (haveStored_ && isModal()) applyRequest(stored_);
}

// Moves the pads cursor to the pad of the row. When the code is not in the filtered list the
// cursor goes to the first pad and the result is false, while the row keeps its code. Callers that
// go on regardless must still check for an empty list.
bool TSzamlaNyomtatasForm::locatePad() const {
    const int code = params->range.Allomanykod->AsInteger();
    for (pads->First(); !pads->Eof(); pads->Next())
        if (pads->allomanykod->AsInteger() == code) return true;
    if (pads->RecordCount() > 0) pads->First();
    return false;
}

// Looks at the current pad, so locatePad must have run since the row's pad last changed. An empty
// list counts as no receipt pad.
bool TSzamlaNyomtatasForm::receiptPad() const {
    return pads->RecordCount() > 0 && pads->blokknyomtatas->AsBoolean();
}

// Gives "kod = 6 and kod <> 2" for a receipt pad and "kod <> 6 and kod <> 2" for any other.
AnsiString TSzamlaNyomtatasForm::formatFilter() const {
    AnsiString filter = receiptPad() ? "kod = " + IntToStr(kReceiptLayout) : "kod <> " + IntToStr(kReceiptLayout);
    return filter + " and kod <> " + IntToStr(kCharacteristicLayout);
}

// Copies the full list again with the filter off, then filters it for the current pad. Starting
// from allLayouts brings back the layouts that a previous pad had excluded.
void TSzamlaNyomtatasForm::refilterLayouts() {
    EnableControlsGuard g(layouts, true);
    layouts->SetFiltered(false);
    layouts->SetData(allLayouts->Data());
    layouts->SetFilter(formatFilter());
    layouts->SetFiltered(true);
}

// Takes over a request: selects the printer, fills the row, and for a direct request prints at
// once and returns that result. Before initForm has finished it only stores the request and
// returns true.
bool TSzamlaNyomtatasForm::applyRequest(const SzamlaNyomtatasFuncParams& request) {
    if (!initialised_) {
        stored_ = request;
        haveStored_ = true;
        return true;
    }
    // The printer name read at opening is good for one call. The flag is cleared even when mode 1
    // returns early, so later requests read the parameter afresh.
    const bool openingPrinter = openingPrinterRead_;
    openingPrinterRead_ = false;
    if (request.mode == 1) return true;
    TSzamlaDMod* d = dmod();
    AnsiString printer;
    // An e-invoice needs both the request's flag and switch 43; it then takes its printer from
    // parameter 6.13 instead of 6.2.
    const bool eInvoice = request.lista.Eszamla && module() && module()->Switches().IsOn(43);
    if (!eInvoice && openingPrinter) SelectPrinterByName(module(), openingPrinter_);
    else if (d && d->param) {
        if (eInvoice && d->param->GetParamStr(printer, 6, 13, true) == 0) SelectPrinterByName(module(), printer);
        else if (!eInvoice && d->param->GetParamStr(printer, 6, 2, true) == 0) SelectPrinterByName(module(), printer);
    }
    // Kept for printRec, which starts from this record and needs the counters of earlier prints,
    // which it does not take from the row.
    stored_ = request;
    params->Edit();
    params->writeRecord(&request.lista, 0);
    if (params->Nyomtatasimod->AsInteger() == 0) params->Nyomtatasimod->SetAsInteger(1);
    if (params->Nyelv->AsString().IsEmpty()) params->Nyelv->SetAsString("magyar");
    // The screen's kind overrides the one in the request, because pads was read for this kind
    // only.
    params->range.Allomanyjelleg->SetAsInteger(padKind());
    // The order matters: the layout filter, the default layout and the currency flag below all
    // depend on the pad found here.
    locatePad();
    refilterLayouts();
    if (params->Formatum->AsInteger() == 0) params->Formatum->SetAsInteger(receiptPad() ? kReceiptLayout : 1);
    params->Devizas->SetAsBoolean(pads->RecordCount() > 0 && pads->devizas->AsBoolean());
    params->Post();
    // On a receipt pad the filter leaves a single layout, so there is nothing to choose.
    cbFormatum->SetReadOnly(receiptPad());
    // Kind -1 takes the list branch of printRec, not the booking branch of -2, and does not wait
    // for the user.
    if (request.lista.Kozvetlen) return printRec(0, 0, 0, 0, -1, 1);
    if (viewMode == 1) setPreviewMode(0);
    return true;
}

namespace {
// What keeps the documents of a print from being booked to stock.
enum class BookingBlock { None, Switch, Pad, Type };
}  // namespace

// Tests the switch, the pad and the document type in that order and returns the first obstacle. A
// name is filled in only if its record was reached and found, so an empty name tells the caller
// that the record is missing. The search moves the cursors of pads and types.
static BookingBlock BlockOf(bool stockPosting, TDBWSzamlaallomanyCDS* pads, TDBWNyomtatasimodCDS* types,
                            TDBWSzamlanyomtatasParamCDS* params, AnsiString* padName, AnsiString* typeName) {
    if (!stockPosting) return BookingBlock::Switch;
    bool padPosts = false;
    for (pads->First(); !pads->Eof(); pads->Next())
        if (pads->allomanyjelleg->AsInteger() == params->range.Allomanyjelleg->AsInteger() &&
            pads->allomanykod->AsInteger() == params->range.Allomanykod->AsInteger()) {
            padPosts = pads->raktarikonyveles->AsBoolean();
            if (padName) *padName = pads->nev->AsString();
            break;
        }
    // A pad that is not in the list counts as one that does not post.
    if (!padPosts) return BookingBlock::Pad;
    for (types->First(); !types->Eof(); types->Next())
        if (types->nyomtatasimodkod->AsInteger() == params->Nyomtatasimod->AsInteger()) {
            if (typeName) *typeName = types->nev->AsString();
            return types->keszletcsokkentes->AsBoolean() ? BookingBlock::None : BookingBlock::Type;
        }
    return BookingBlock::Type;
}

// Leaves both cursors where the search stopped. printRec therefore calls it after completeRow and
// the receipt test have read the pad.
bool TSzamlaNyomtatasForm::stockPostingWanted() const {
    return BlockOf(stockPosting, pads, types, params, nullptr, nullptr) == BookingBlock::None;
}

AnsiString TSzamlaNyomtatasForm::bookingNotice() const {
    // Other documents (proforma, advance request, offer) never move goods; without stock
    // keeping nothing is booked anywhere.
    if (kind_ == 2 || !stockPosting) return AnsiString();
    AnsiString pad, type;
    // This runs on every data change, while other methods rely on the current pad, so both
    // positions are saved and put back after the search. 0 stands for an empty list, with nothing
    // to restore.
    const int padAt = pads->RecordCount() > 0 ? pads->RecNo() : 0;
    const int typeAt = types->RecordCount() > 0 ? types->RecNo() : 0;
    const BookingBlock block = BlockOf(stockPosting, pads, types, params, &pad, &type);
    if (padAt > 0) pads->SetRecNo(padAt);
    if (typeAt > 0) types->SetRecNo(typeAt);
    const AnsiString head = "A nyomtatás nem csökkenti a készletet: "_a;
    if (block == BookingBlock::Pad)
        return head + (pad.IsEmpty() ? AnsiString("a számlatömbön"_a) : "a(z) \""_a + pad + "\" tömbön"_a) +
               " nincs bekapcsolva a \"Raktári könyvelés\"."_a;
    if (block == BookingBlock::Type)
        return head + (type.IsEmpty() ? AnsiString("a nyomtatási módhoz nincs számlatípus."_a)
                                      : "a(z) \""_a + type + "\" számlatípus nem készletcsökkentő."_a);
    // Only the unblocked case gets here, as a switched-off stock posting returned at the top; the
    // empty text hides the label.
    return AnsiString();
}

// Fills the fields that follow from the pad and the printer just before printing. The row must be
// in edit state, and the caller posts it. An empty printer name leaves the row's printer as it
// was, and an end serial of 0 becomes the start serial: 120 to 0 prints 120 only.
void TSzamlaNyomtatasForm::completeRow(const AnsiString& printer) {
    if (!printer.IsEmpty()) params->lst.Nyomtato->SetAsString(printer);
    locatePad();
    const bool foreign = pads->RecordCount() > 0 && pads->devizas->AsBoolean();
    params->Devizas->SetAsBoolean(foreign);
    SetPadPrecisions(params, pads->RecordCount() > 0 ? pads : nullptr, invoicePrecision, foreignPrecision);
    params->UnitPrec->SetAsInteger(foreign ? foreignUnitPrecision : unitPrecision);
    if (params->range.Sorszamig->AsInteger() == 0) params->range.Sorszamig->SetAsInteger(params->range.Sorszamtol->AsInteger());
}

// Kind -2 sends the row to the front as a print request, with booking flags and a result. Any
// other kind writes the hand-over file and lets the base class run the list.
bool TSzamlaNyomtatasForm::printRec(int from, int to, int zoom, int orientation, int kind, int ownPrint) {
    const AnsiString printer = SelectedPrinterName(module());
    TSzamlaDMod* d = dmod();
    if (kind == -2) {
        // A row already being edited is left so, which keeps input not yet posted.
        if (params->State() == dsBrowse) params->Edit();
        completeRow(printer);
        // Has to follow completeRow, which has just written the selected printer: for a receipt
        // pad parameter 0.2 replaces it, if it can be read.
        if (receiptPad() && d && d->param) {
            AnsiString port;
            if (d->param->GetParamStr(port, 0, 2, true) == 0) params->lst.Nyomtato->SetAsString(port);
        }
        params->Post();
        SzamlaNyomtatasFuncParams request;
        // The stored record is the base and the row is read over it afterwards, so what the user
        // entered wins.
        request.lista = stored_.lista;
        request.elozokNyomtatvaJelleg = stored_.elozokNyomtatvaJelleg;
        request.elozokNyomtatvaKod = stored_.elozokNyomtatvaKod;
        request.elozokNyomtatvaTetelszam = stored_.elozokNyomtatvaTetelszam;
        params->readRecord(&request.lista, 0);
        request.raktarikonyveles = stockPostingWanted() ? 1 : 0;
        request.negativkeszlet = negativeStock;
        // The request goes by pointer because the outcome comes back in its eredmeny field.
        if (front_) front_->BizonylatKinyomtatas(sfBizonylatKinyomtatas, &request);
        // A failed or cancelled print keeps the screen and its input, so the user can print again.
        if (request.eredmeny == static_cast<int>(SzamlaPrintResult::Failed) ||
            request.eredmeny == static_cast<int>(SzamlaPrintResult::Cancelled))
            return false;
        // A refused print closes the screen as well as a completed one.
        Close();
        return true;
    }
    if (params->State() == dsBrowse) params->Edit();
    // The same target value that DefaultPrintRequest gives to the preview functions.
    params->lst.Cel->SetAsInteger(1);
    completeRow(printer);
    params->Post();
    SzlalstParams handOver(SzamlaHandOverFolder());
    SetSzamlaJobSection(handOver, module(), d);
    // The file must be written before the base class starts the list; if writing fails, an error
    // is shown and no list is started.
    if (!WriteInvoicePrintJob(handOver, params)) {
        showError(module() ? module()->GetText("szamlamsg_stop_print_dberr").c_str() : "",
                  module() ? module()->GetText("szamlamsg_stop_print_dberr_desc").c_str() : nullptr);
        return true;
    }
    return TListDialogForm::printRec(from, to, zoom, orientation, kind, ownPrint);
}

// Lets the user search for an invoice and takes its serial and pad into the row. The sender
// decides which end of the range is filled.
void TSzamlaNyomtatasForm::pickSerial(TObject* sender) {
    const bool fromSide = sender == edSorszamtol || sender == labSorszamtol;
    SzamlaKeresesFuncParams r =
        SerialPickRequest(params->range.Allomanyjelleg->AsInteger(), params->range.Allomanykod->AsInteger(),
                          fromSide ? params->range.Sorszamtol->AsInteger() : params->range.Sorszamig->AsInteger());
    if (searchInvoice) searchInvoice(r);
    refreshModebox();
    // No serial came back, so the row stays unchanged.
    if (r.tetelszam <= 0) return;
    params->Edit();
    // Picking the start sets both ends: 120 gives 120 to 120. Picking the end afterwards moves
    // only the end.
    if (fromSide) params->range.Sorszamtol->SetAsInteger(r.tetelszam);
    params->range.Sorszamig->SetAsInteger(r.tetelszam);
    params->range.Allomanykod->SetAsInteger(r.allomanykod);
    locatePad();
    params->Devizas->SetAsBoolean(pads->RecordCount() > 0 && pads->devizas->AsBoolean());
    refilterLayouts();
    // The picked invoice may belong to another pad, so the layout is set to that pad's default,
    // whereas applyRequest replaces only a 0.
    params->Formatum->SetAsInteger(receiptPad() ? kReceiptLayout : 1);
    params->Post();
    cbFormatum->SetReadOnly(receiptPad());
}

// ---- opening ---------------------------------------------------------------------------------

SzamlaNyomtatasFuncParams DefaultPrintRequest(int function) {
    SzamlaNyomtatasFuncParams r;
    const bool preview = function == sfSzamlaPreview || function == sfSzallitolevelPreview || function == sfEgyebbizPreview;
    // Not 1, because applyRequest returns before filling the row in that mode.
    r.mode = 2;
    r.lista.Cel = preview ? 1 : 0;
    // Makes applyRequest start a preview at once, without waiting for the user.
    r.lista.Kozvetlen = preview ? 1 : 0;
    // Functions are told apart by range, so the highest bound is tested first; the other order
    // would take proforma functions for delivery notes.
    r.lista.Allomanyjelleg = function >= sfEgyebbizNyomtatas ? 64 : function >= sfSzallitolevelNyomtatas ? 8 : 1;
    r.lista.Nyomtatasimod = function >= sfEgyebbizNyomtatas ? 3 : 1;
    r.lista.Allomanykod = 1;
    r.lista.Sorszamtol = r.lista.Sorszamig = 1;
    r.lista.Cikkszammal = 0;
    r.lista.Sorszamozas = 0;
    std::strcpy(r.lista.Nyelv, "magyar");
    r.lista.Peldanyszam = 1;
    r.lista.Nincsnyomtatas = 0;
    return r;
}

// Opens the window of the function's kind, or reuses it, and applies the request. A request with
// select set opens nothing and returns null.
TSzamlaNyomtatasForm* OpenSzamlaNyomtatasForm(SzamlaGuiFront* front, int function, const SzamlaNyomtatasFuncParams* request) {
    if (request && request->select) return nullptr;
    const int kind = function >= sfEgyebbizNyomtatas ? 2 : function >= sfSzallitolevelNyomtatas ? 1 : 0;
    TSzamlaNyomtatasForm*& cell = kind == 1 ? SzallitolevelNyomtatasForm : kind == 2 ? EgyebbizNyomtatasForm : SzamlaNyomtatasForm;
    bool created = false;
    TSzamlaNyomtatasForm* form = OpenListWindow(
        cell, front, [&] { return new TSzamlaNyomtatasForm(Application->MainForm(), &cell, front, kind); }, created);
    if (!form) return nullptr;
    if (request) form->applyRequest(*request);
    else if (created) form->applyRequest(DefaultPrintRequest(function));
    // The slot is tested again instead of using form, since applying the request may have printed
    // and the form holds the slot's address. The result can therefore be null.
    if (cell) cell->endOpening();
    return cell;
}
