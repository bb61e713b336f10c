/*
 * Edits one stock posting of a warehouse: a head record, the list of its lines, and a separate
 * one-record edit line through which those lines are entered. Every document reaches the form
 * through applyRequest, which reads a stored posting, has one built from another document, or
 * starts an empty one. Line operations complete and check the edit line, copy it into the list and
 * carry the new totals to the head; commitRec then checks the whole and hands it to the storing
 * services. currentKey names the document on the form, with number 0 for one not stored yet, and
 * mode 4 stands for a new posting, 8 for a stored one. The code moves through the lines and writes
 * fields a great deal itself, so suspendScroll_ and the DisableDataChange guards keep those steps
 * from being taken for the user's.
 */
#include "tervix/modules/keszlet/rkonyvkeszites.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <QPoint>
#include <QWidget>

#include "platform/sys/codepage.h"
#include "platform/sys/datetime.h"
#include "platform/sys/format.h"
#include "platform/sys/literal.h"
#include "platform/sys/rounding.h"
#include "tervix/db/datasets/cdsrecstore.h"
#include "tervix/db/datasets/anyag/raktariarucds.h"
#include "tervix/db/datasets/param/gyujtokodcds.h"
#include "tervix/db/datasets/partner/partnercds.h"
#include "tervix/db/datasets/vcldbutil.h"
#include "tervix/db/datasets/work/workhelpers.h"
#include "tervix/db/engine/dkysession.h"
#include "tervix/db/engine/opguard.h"
#include "tervix/db/engine/rdmdb.h"
#include "tervix/db/engine/rdmsession.h"
#include "tervix/db/records/anyag.h"
#include "tervix/db/records/biltosys.h"
#include "tervix/db/records/partner.h"
#include "tervix/forms/modulebinding.h"
#include "tervix/forms/placecontrol.h"
#include "tervix/modules/keszlet/keszletkit.h"
#include "tervix/modules/keszlet/keszletlista.h"
#include "tervix/modules/keszlet/keszletmodule.h"
#include "tervix/modules/partner/partnerbrowser.h"
#include "tervix/modules/partner/partnermodule.h"
#include "tervix/modules/szamla/szamlaparams.h"
#include "tervix/modules/torzs/arubrowser.h"
#include "tervix/modules/torzs/gyujtokodbrowser.h"
#include "tervix/modules/torzs/torzsmodule.h"
#include "tervix/services/DBWParam.h"
#include "tervix/services/DBWPartner.h"
#include "tervix/services/FldSearch.h"
#include "tervix/services/QzKeszletezes.h"
#include "tervix/services/QzTorzsadatok.h"
#include "tervix/services/TetelOsszesito.h"
#include "tervix/services/qzstores.h"
#include "vclkit/Datasetguards.h"
#include "vclkit/Dropdownbutton.h"
#include "vclkit/Gridhelper.h"
#include "vclkit/Qzdbedit.h"
#include "vclkit/Vclhelper.h"

using namespace keszlet;

TRaktarikonyvKeszitesForm* RaktarikonyvKeszitesForm = nullptr;

namespace {

// A TColor holds blue in its high byte and red in its low one, so this is red 250, green 246, blue
// 233: a pale cream for the alternate rows.
constexpr TColor kAltRow = TColor(233 << 16 | 246 << 8 | 250);
// The layout below the head is computed from the full height: the edit line starts at 128 + 4 =
// 132 and the grid at 128 + 90 = 218 with height 600 - 128 - 94 = 378, which leaves 4 pixels at
// the bottom. The collapsed height is used just by the button that folds the head.
constexpr int kHeadHeight = 128, kCollapsedHead = 57;

TLabel* CaptionLabel(TComponent* owner, TWinControl* parent, const AnsiString& text, int left, int top, int width) {
    auto* l = PlaceControl<TLabel>(owner, parent, "", left, top, width, 16);
    l->SetCaption(text);
    return l;
}

// Gives a label the look of a link but no action; buildControls attaches the clicks at its end,
// once the browse table that serves them is set.
TLabel* Link(TComponent* owner, TWinControl* parent, const char* name, const AnsiString& text, int left, int top,
             int width) {
    auto* l = PlaceControl<TLabel>(owner, parent, name, left, top, width, 16);
    l->SetCaption(text);
    l->Font().SetColor(clBlue);
    l->Font().SetStyle(fsUnderline);
    return l;
}

TQzDBEdit* Edit(TComponent* owner, TWinControl* parent, const char* name, TDataSource* source, TField* field,
                int left, int top, int width) {
    auto* e = PlaceControl<TQzDBEdit>(owner, parent, name, left, top, width, 22);
    BindToField(e, source, field);
    return e;
}

// Types 2 and 5 form one family: their stock price may be typed, they can take the last purchase
// price, and switching between the two keeps the lines already entered.
bool IsReceipt(int type) { return type == 2 || type == 5; }

// The stored byte of a stock sign: 1 incoming, 255 outgoing.
int SignByte(int type) { return DBWAnyag::GetKeszletElojel(type) < 0 ? 255 : 1; }

}  // namespace

// The order matters here. The extra fields are added to a dataset before it is created, since an
// open dataset takes no new fields, and the datasets are ready before buildControls, which binds
// the edits to their fields.
TRaktarikonyvKeszitesForm::TRaktarikonyvKeszitesForm(TComponent* owner, TRaktarikonyvKeszitesForm** global,
                                                     KeszletGuiModule* module)
    : TDialogForm(owner, global), module_(module) {
    if (global) *global = this;
    SetCaption("Raktári könyvelés"_a);
    SetClientWidth(1000);
    SetClientHeight(600);
    designPanel(1000, 600, akLeft | akTop | akRight | akBottom);

    raktarak = new TDBWRaktarCDS(this);
    createCDSWithDS(raktarak, raktarSource, nullptr, this);
    mozgasnemek = new TDBWMozgasnemCDS(this);
    createCDSWithDS(mozgasnemek, mozgasnemSource, nullptr, this);
    arformak = new TDBWArformaCDS(this);
    arformak->CreateDataSet();
    cikkarformak = new TDBWCikkarformaCDS(this);
    NewLookupField(this, cikkarformak, "arformanev", "arforma", arformak, "arformakod", "arformanev");
    NewLookupField(this, cikkarformak, "alaparformanev", "alaparforma", arformak, "arformakod", "arformanev");
    createCDSWithDS(cikkarformak, cikkarformaSource, nullptr, this);

    fej = new TDBWAnyagfejCDS(this);
    NewStringField("partnernev", 31, fej);
    NewFloatField("eladasiertek", 0, fej);
    createCDSWithDS(fej, fejSource, nullptr, this);
    tetelek = new TDBWAnyaglabCDS(this);
    NewStringField("egyseg", 7, tetelek);
    createCDSWithDS(tetelek, tetelSource, nullptr, this);
    tetel = new TDBWAnyaglabCDS(this);
    NewStringField("egyseg", 7, tetel);
    // The price form exists on the edit line alone. The loops that copy fields by name find no
    // such field in the list and pass over it, so selecting a grid row leaves the chosen price
    // form as it was.
    NewIntegerField("arforma", 0, tetel);
    createCDSWithDS(tetel, editSource, nullptr, this);
    // The edit line is a dataset with this one record for the whole life of the form. Other
    // methods call Edit on it without looking at the record count, so it may be cleared field by
    // field but must not be deleted or emptied.
    tetel->Append();
    tetel->Post();
    cikknevek = new TCikknevCDS(this);
    cikknevek->CreateDataSet();

    for (TFloatField* f : {tetel->mozgasiar, tetel->eladasiar, tetel->mozgasiertek, tetelek->mozgasiar,
                           tetelek->eladasiar, tetelek->mozgasiertek, fej->ertek})
        f->DisplayFormat = "0.00";
    static_cast<TFloatField*>(fej->FieldByName("eladasiertek"))->DisplayFormat = "0.00";

    buildControls();
    several = module_ && module_->Switches().IsOn(kTobbRaktar);
    // as the other editors: save, new and delete go through the form center to the record slots,
    // the toolbar sees the lines and the head
    initActionSetup(actionSetup, 1);
    actionSetup.gridSource = tetelSource;
    actionSetup.editSource = fejSource;
    // The kept request starts as a plain new posting, so a modal form shown without a request of
    // its own still has something valid to apply at the end of initForm.
    request.reset();
    request.mode = 4;
}

TRaktarikonyvKeszitesForm::~TRaktarikonyvKeszitesForm() {
    DoDestroy();
    customizer_.reset();
}

// The result can be null when no data module is bound. The callers test it, and then the service
// they take from it, before reading or writing anything.
TShellDMod* TRaktarikonyvKeszitesForm::dmod() const { return DMod(module_); }
int TRaktarikonyvKeszitesForm::rightsCompany() const { return StockCompany(module_); }

// Builds the controls from top to bottom: head, edit line, grid, browsers, then the drop-down
// searches. The browsers and the browse table take pointers to edits and labels, so they can be
// made only after those exist, and setupFieldSearches comes near the end because it replaces key
// handlers set earlier in this method.
void TRaktarikonyvKeszitesForm::buildControls() {
    grpHead = PlaceControl<TGroupBox>(this, panMain, "grpHead", 4, 2, 992, kHeadHeight);
    grpHead->SetCaption(" Könyvelési tétel "_a);
    // first row: warehouse, number, movement type, date
    CaptionLabel(this, grpHead, "Raktár"_a, 8, 18, 120);
    cbRaktar = PlaceControl<TDBLookupComboBox>(this, grpHead, "cbRaktar", 8, 34, 170, 22);
    setupDBLookupComboBox(cbRaktar, "raktarkod", fejSource, raktarak, raktarSource, "raktarkod", "nev", nullptr);
    // VCL combos hold one OnClick each, and this one must be able to refuse: on a stored posting
    // warehouseClicked puts the old warehouse back, on a new one it starts the numbering of the
    // chosen warehouse.
    cbRaktar->OnClick = [this](TObject*) { warehouseClicked(); };
    labTetelszam = Link(this, grpHead, "labTetelszam", "Tételszám"_a, 184, 18, 70);
    edTetelszam = Edit(this, grpHead, "edTetelszam", fejSource, fej->tetelszam, 184, 34, 70);
    edTetelszam->SetReadOnly(true);
    CaptionLabel(this, grpHead, "Mozgásnem"_a, 260, 18, 120);
    cbMozgasnem = PlaceControl<TDBLookupComboBox>(this, grpHead, "cbMozgasnem", 260, 34, 150, 22);
    setupDBLookupComboBox(cbMozgasnem, "mozgasnem", fejSource, mozgasnemek, mozgasnemSource, "mozgasnemkod", "nev",
                          nullptr);
    cbMozgasnem->OnClick = [this](TObject*) { movementTypeChanged(true); };
    CaptionLabel(this, grpHead, "Könyvelési dátum"_a, 416, 18, 110);
    edDatum = Edit(this, grpHead, "edDatum", fejSource, fej->datum, 416, 34, 96);
    labBizonylatszam = Link(this, grpHead, "labBizonylatszam", "Bizonylat szám"_a, 518, 18, 120);
    edBizonylatszam = Edit(this, grpHead, "edBizonylatszam", fejSource, fej->bizonylatszam, 518, 34, 130);
    CaptionLabel(this, grpHead, "Számla/Száll.levél"_a, 654, 18, 120);
    edSzallitoszam = PlaceControl<TEdit>(this, grpHead, "edSzallitoszam", 654, 34, 120, 22);
    edSzallitoszam->SetReadOnly(true);
    edSzallitoszam->SetCursor(crHandPoint);
    // The edit is read-only and shows the text of the linked invoice or delivery note, so a click
    // on it is free to open that document.
    edSzallitoszam->OnClick = [this](TObject*) { openLinkedInvoice(); };
    chkErvenytelenitve = PlaceControl<TDBCheckBox>(this, grpHead, "chkErvenytelenitve", 784, 36, 120, 20);
    chkErvenytelenitve->SetCaption("Érvénytelenítve"_a);
    chkErvenytelenitve->ValueChecked = "True";
    chkErvenytelenitve->ValueUnchecked = "False";
    BindToField(chkErvenytelenitve, fejSource, fej->ervenytelenitve);
    chkErvenytelenitve->SetReadOnly(true);
    // second row: partner, text, values
    labPartnerkod = Link(this, grpHead, "labPartnerkod", "Partner kód"_a, 8, 62, 80);
    edPartnerkod = Edit(this, grpHead, "edPartnerkod", fejSource, fej->partner1, 8, 78, 70);
    labPartnernev = Link(this, grpHead, "labPartnernev", "Partner név"_a, 84, 62, 120);
    edPartnernev = Edit(this, grpHead, "edPartnernev", fejSource, fej->FieldByName("partnernev"), 84, 78, 220);
    edPartnernev->SetReadOnly(true);
    CaptionLabel(this, grpHead, "Könyv. szöveg"_a, 310, 62, 120);
    edSzoveg = Edit(this, grpHead, "edSzoveg", fejSource, fej->szoveg, 310, 78, 228);
    CaptionLabel(this, grpHead, "Nyilvántartási érték"_a, 544, 62, 120);
    edErtek = Edit(this, grpHead, "edErtek", fejSource, fej->ertek, 544, 78, 110);
    edErtek->SetReadOnly(true);
    CaptionLabel(this, grpHead, "Eladási érték"_a, 660, 62, 110);
    edEladasiertek = Edit(this, grpHead, "edEladasiertek", fejSource, fej->FieldByName("eladasiertek"), 660, 78, 110);
    btnPartner = PlaceControl<TButton>(this, grpHead, "btnPartner", 784, 62, 98, 24);
    btnPartner->SetCaption("Partner adatlap"_a);
    btnPartner->OnClick = [this](TObject*) { openPartner(); };
    btnAru = PlaceControl<TButton>(this, grpHead, "btnAru", 886, 62, 98, 24);
    btnAru->SetCaption("Áru adatlap"_a);
    btnAru->OnClick = [this](TObject*) { openProduct(); };
    btnNyomtatas = PlaceControl<TButton>(this, grpHead, "btnNyomtatas", 784, 92, 98, 24);
    btnNyomtatas->SetCaption("Ny&omtatás"_a);
    btnNyomtatas->OnClick = [this](TObject*) { printDocument(); };
    btnTetelsorok = PlaceControl<TButton>(this, grpHead, "btnTetelsorok", 886, 92, 98, 24);
    btnTetelsorok->SetCaption("Tételsorok"_a);
    // A toggle without a flag: the present height tells the state, so 57 goes to 128 and any other
    // height to 57.
    btnTetelsorok->OnClick = [this](TObject*) {
        grpHead->SetHeight(grpHead->Height() == kCollapsedHead ? kHeadHeight : kCollapsedHead);
    };
    popupEgyeb = new TPopupMenu(this);
    auto* drop = PlaceControl<TDropdownButton>(this, grpHead, "btnEgyeb", 660, 104, 110, 22);
    drop->PopupMenu = popupEgyeb;
    btnEgyeb = drop->btnDropdownButton;
    btnEgyeb->SetCaption("Korábbi"_a);
    btnEgyeb->OnClick = [this](TObject*) { copyEarlier(rkfMasolat); };
    chkErvenytelenitve->SetEnabled(false);

    // the edit line: each edit stands above its grid column
    auto* line = PlaceControl<TPanel>(this, panMain, "panTetel", 4, kHeadHeight + 4, 992, 84);
    line->SetBevelOuter(bvNone);
    struct Col {
        int left, width;
    };
    // The same widths lay out the edits and the grid columns, with a gap of 4: the name starts at
    // 4 and is 200 wide, so the code starts at 208. The grid has no price form column, so its
    // value column also covers that place, 86 + 4 + 100 + 4 = 194, and the sale price stands at
    // 518 + 194 = 712 in both. A changed width must be carried through the later left positions.
    const Col name{4, 200}, code{208, 100}, qty{312, 70}, unit{386, 44}, price{434, 80}, value{518, 86},
        form{608, 100}, sale{712, 80}, g1{796, 90}, g2{890, 90};
    labCikknev = Link(this, line, "labCikknev", "Megnevezés"_a, name.left, 2, name.width);
    edCikknev = Edit(this, line, "edCikknev", editSource, tetel->megnevezes, name.left, 18, name.width);
    labKod = Link(this, line, "labKod", "Kód"_a, code.left, 2, 30);
    // Three labels share one place beside the code link. setIdentifierMode shows the one that
    // belongs to the current mode and hides the other two.
    labCikkszam = PlaceControl<TLabel>(this, line, "labCikkszam", code.left + 32, 2, 68, 16);
    labCikkszam->SetCaption("[cikkszám]"_a);
    labVonalkod = PlaceControl<TLabel>(this, line, "labVonalkod", code.left + 32, 2, 68, 16);
    labVonalkod->SetCaption("[vonalkód]"_a);
    labAzonosito = PlaceControl<TLabel>(this, line, "labAzonosito", code.left + 32, 2, 68, 16);
    labAzonosito->SetCaption("[azonosító]"_a);
    popupAzonosito = new TPopupMenu(this);
    const char* modes[] = {"Cikkszám alapján"_cp, "Vonalkód alapján"_cp, "Azonosító alapján"_cp};
    for (int i = 0; i < 3; ++i) {
        auto* m = new TMenuItem(this);
        m->Caption = modes[i];
        // The menu index counts from 0 and the identifier modes from 1, so the second entry, the
        // barcode, sets mode 2.
        m->OnClick = [this, i](TObject*) { setIdentifierMode(i + 1); };
        popupAzonosito->Items()->Add(m);
    }
    for (TLabel* l : {labCikkszam, labVonalkod, labAzonosito})
        l->OnClick = [this, l](TObject*) {
            // The point is taken under the middle of the label in its parent's coordinates, as a
            // label's Left and Top are relative to the parent; the popup needs screen coordinates,
            // hence the mapping through the parent's widget.
            QPoint p(l->Left() + l->Width() / 2, l->Top() + l->Height());
            if (l->Parent() && l->Parent()->Widget()) p = l->Parent()->Widget()->mapToGlobal(p);
            popupAzonosito->Popup(p.x(), p.y());
        };
    edCikkszam = Edit(this, line, "edCikkszam", editSource, tetel->cikkszam, code.left, 18, code.width);
    CaptionLabel(this, line, "Mennyiség"_a, qty.left, 2, qty.width);
    edMenny = Edit(this, line, "edMenny", editSource, tetel->mozgas, qty.left, 18, qty.width);
    CaptionLabel(this, line, "Egység"_a, unit.left, 2, unit.width);
    edEgyseg = Edit(this, line, "edEgyseg", editSource, tetel->FieldByName("egyseg"), unit.left, 18, unit.width);
    edEgyseg->SetReadOnly(true);
    CaptionLabel(this, line, "Nyilvántartási ár"_a, price.left, 2, price.width + 4);
    edNyilvar = Edit(this, line, "edNyilvar", editSource, tetel->mozgasiar, price.left, 18, price.width);
    CaptionLabel(this, line, "Nyilv. érték"_a, value.left, 2, value.width);
    edSorertek = Edit(this, line, "edSorertek", editSource, tetel->mozgasiertek, value.left, 18, value.width);
    edSorertek->SetReadOnly(true);
    CaptionLabel(this, line, "Eladási árforma"_a, form.left, 2, form.width);
    cbArforma = PlaceControl<TDBLookupComboBox>(this, line, "cbArforma", form.left, 18, form.width, 22);
    setupDBLookupComboBox(cbArforma, "arforma", editSource, cikkarformak, cikkarformaSource, "arforma", "arformanev",
                          nullptr);
    // A sale price belongs to the price form it was entered under, so choosing another form sets
    // it to zero. No new price is read here; it comes from typing or from fillFromArticle, which
    // reads the article with the form now chosen.
    cbArforma->OnClick = [this](TObject*) {
        PostIfEditing(tetel, true);
        tetel->Edit();
        tetel->eladasiar->SetAsFloat(0);
        tetel->Post();
    };
    CaptionLabel(this, line, "Eladási ár"_a, sale.left, 2, sale.width);
    edEladasiar = Edit(this, line, "edEladasiar", editSource, tetel->eladasiar, sale.left, 18, sale.width);
    labGyujto1 = Link(this, line, "labGyujto1", "Munkaszám"_a, g1.left, 2, g1.width);
    edGyujto1 = Edit(this, line, "edGyujto1", editSource, tetel->gyujtokod1, g1.left, 18, g1.width);
    labGyujto2 = Link(this, line, "labGyujto2", "Költséghely"_a, g2.left, 2, g2.width);
    edGyujto2 = Edit(this, line, "edGyujto2", editSource, tetel->gyujtokod2, g2.left, 18, g2.width);
    for (TQzDBEdit* e : {edMenny, edNyilvar, edEladasiar})
        e->OnExit = [this](TObject*) {
            // The typed value must be posted into the record before the line value is computed
            // from it, or recalcLines would work with the former quantity or price.
            PostIfEditing(tetel, true);
            recalcLines(tetel);
        };
    const struct {
        TButton** button;
        const char* name;
        const char* caption;
        const char* hint;
        int op;
    } buttons[] = {{&btnTetelsorAdd, "btnTetelsorAdd", "Új"_cp, "F11", loNew},
                   {&btnTetelsorUpdate, "btnTetelsorUpdate", "Módosít"_cp, "Enter", loModify},
                   {&btnTetelsorCancel, "btnTetelsorCancel", "Elvet", "Escape", loCancel},
                   {&btnTetelsorDel, "btnTetelsorDel", "Töröl"_cp, "Del", loDelete}};
    int left = 4;
    for (const auto& b : buttons) {
        *b.button = PlaceControl<TButton>(this, line, b.name, left, 50, 80, 26);
        (*b.button)->SetCaption(b.caption);
        (*b.button)->SetHint(b.hint);
        (*b.button)->OnClick = [this, op = b.op](TObject*) { lineOperation(op); };
        left += 84;
    }
    // Every field of the edit line takes the line keys (F11 new, Enter modify ...), the read-only
    // ones too.
    for (TWinControl* c : std::initializer_list<TWinControl*>{edCikknev, edCikkszam, edMenny, edEgyseg, edNyilvar,
                                                              edSorertek, cbArforma, edEladasiar, edGyujto1, edGyujto2})
        c->OnKeyDown = [this](TObject* s, WORD& key, TShiftState shift) { editKey(s, key, shift); };

    grid = PlaceControl<TDBGrid>(this, panMain, "grid", 4, kHeadHeight + 90, 992, 600 - kHeadHeight - 94);
    grid->Anchors = akLeft | akTop | akRight | akBottom;
    grid->SetDataSource(tetelSource);
    // Columns are addressed by position later: initForm renames columns 7 and 8 after the
    // collector types. A column added or moved before those two needs the same change there.
    customizer_ = std::make_unique<GridCustomizer>(grid, kAltRow, clBlue);
    GridCustomizer& c = *customizer_;
    c.addColumn("megnevezes", name.width + 4, true);
    c.addColumn("cikkszam", code.width + 4, true)->Title()->SetCaption("Kód"_a);
    c.addColumn("mozgas", qty.width + 4, true)->Title()->SetCaption("Mennyiség"_a);
    c.addColumn("egyseg", unit.width + 4, true)->Title()->SetCaption("Egység"_a);
    c.addColumn("mozgasiar", price.width + 4, true)->Title()->SetCaption("Nyilv. ár"_a);
    c.addColumn("mozgasiertek", value.width + 4 + form.width + 4, true)->Title()->SetCaption("Érték"_a);
    c.addColumn("eladasiar", sale.width + 4, true)->Title()->SetCaption("Eladási ár"_a);
    c.addColumn("gyujtokod1", g1.width + 4, true)->Title()->SetCaption(labGyujto1->Caption());
    c.addColumn("gyujtokod2", g2.width, true)->Title()->SetCaption(labGyujto2->Caption());
    SetupGridLook(customizer_.get(), 0, kAltRow, clBlue);
    grid->OnKeyDown = [this](TObject* s, WORD& key, TShiftState shift) { editKey(s, key, shift); };
    grid->OnDblClick = [this](TObject*) { copyRowToEditLine(); };
    // A data change without a field means that the current record changed, not a value in it. The
    // edit line then takes over the row, unless the code itself is moving through the list.
    tetelSource->OnDataChange = [this](TObject*, TField* field) {
        if (!field && !suspendScroll_) copyRowToEditLine();
    };
    popupGrid = new TPopupMenu(this);
    auto* product = new TMenuItem(this);
    product->Caption = "Áru adatlap"_a;
    product->OnClick = [this](TObject*) { openProduct(); };
    popupGrid->Items()->Add(product);
    grid->PopupMenu = popupGrid;
    // A change with a field comes from an edit in the head and marks the posting as edited.
    // Methods that write the head themselves hold a DisableDataChange on this source, otherwise
    // opening a document would already mark it.
    fejSource->OnDataChange = [this](TObject* s, TField* f) {
        if (f) markEditing(s, true);
    };

    UIModulePublics* torzs = module_ ? module_->BoundFront(104) : nullptr;
    aruBrowser_ = std::make_unique<AruBrowser>(torzs, tetel->cikkszam, tetel->megnevezes, nullptr, nullptr, edCikkszam,
                                               edCikknev, nullptr, nullptr, labKod, labCikknev);
    gyujto1Browser_ = std::make_unique<GyujtokodBrowser>(torzs, tetel->gyujtokod1, nullptr, edGyujto1, nullptr,
                                                         labGyujto1, nullptr);
    gyujto2Browser_ = std::make_unique<GyujtokodBrowser>(torzs, tetel->gyujtokod2, nullptr, edGyujto2, nullptr,
                                                         labGyujto2, nullptr);
    partnerBrowser_ = std::make_unique<PartnerBrowser>(module_ ? module_->BoundFront(105) : nullptr, fej->partner1,
                                                       fej->FieldByName("partnernev"), edPartnerkod, edPartnernev,
                                                       labPartnerkod, labPartnernev);
    // Each entry ties a control to the browser it opens, and the edit and its label get the same
    // one. The empty entry added last ends the table, which is handed over without a length.
    static const auto browseTable = [](TRaktarikonyvKeszitesForm* f) {
        std::vector<BrowseFieldEntry> t;
        auto add = [&](TControl* c, TNotifyEvent h) { t.push_back({c, 0, std::move(h)}); };
        auto search = [f](bool byDoc) { return [f, byDoc](TObject*) { f->openPostingSearch(byDoc); }; };
        add(f->edTetelszam, search(false));
        add(f->labTetelszam, search(false));
        add(f->edBizonylatszam, search(true));
        add(f->labBizonylatszam, search(true));
        for (TControl* c : {static_cast<TControl*>(f->edPartnerkod), static_cast<TControl*>(f->labPartnerkod),
                            static_cast<TControl*>(f->edPartnernev), static_cast<TControl*>(f->labPartnernev)})
            add(c, [f](TObject* s) { f->browsePartner(s); });
        for (TControl* c : {static_cast<TControl*>(f->edCikkszam), static_cast<TControl*>(f->labKod),
                            static_cast<TControl*>(f->edCikknev), static_cast<TControl*>(f->labCikknev)})
            add(c, [f](TObject* s) { f->browseArticle(s); });
        add(f->edGyujto1, [f](TObject* s) { f->browseCollector(s, 1); });
        add(f->labGyujto1, [f](TObject* s) { f->browseCollector(s, 1); });
        add(f->edGyujto2, [f](TObject* s) { f->browseCollector(s, 2); });
        add(f->labGyujto2, [f](TObject* s) { f->browseCollector(s, 2); });
        t.push_back({});
        return t;
    };
    const std::vector<BrowseFieldEntry> table = browseTable(this);
    setBrowseFields(table.data());
    // A click on a link label goes through the same table as the browse command on its edit, so
    // the two cannot come to open different windows.
    for (TLabel* l : {labTetelszam, labBizonylatszam, labPartnerkod, labPartnernev, labKod, labCikknev, labGyujto1,
                      labGyujto2})
        l->OnClick = [this](TObject* s) { BrowseField(s); };
    setupFieldSearches();
    setIdentifierMode(1);
}

// Gives the article, partner and collector edits a drop-down list each, with a dataset of its own
// so that one search does not disturb the rows of another. The choice is written into the edited
// record, and for articles and partners OnChange then fills in what depends on the code.
void TRaktarikonyvKeszitesForm::setupFieldSearches() {
    cikkek = new TDBWRaktariaruCDS(this);
    partnerek = new TDBWPartnerCDS(this);
    for (auto*& g : gyujtokodok) g = new TDBWGyujtokodCDS(this);
    // The list datasets are created before the combos and searches are given their fields.
    for (TClientDataSet* ds : std::initializer_list<TClientDataSet*>{cikkek, partnerek, gyujtokodok[0], gyujtokodok[1]})
        ds->CreateDataSet();
    auto combo = [this](TDBLookupComboBox*& box, TDataSource* edited, const char* field, TClientDataSet* list,
                        const char* key, const char* shown) {
        box = newDropDownCombo(this, 10);
        setupDBLookupComboBox(box, field, edited, list, NewDataSource(this, list), key, shown, nullptr);
    };
    combo(cbCikkList, editSource, "cikkszam", cikkek, "cikkszam", "cikkszam;nev;vonalkod;szabadkeszlet;mennyegyseg");
    aruSearch_ = std::make_unique<AruFldSearch>(this, cbCikkList, cikkek, cikkek->cikkszam, cikkek->nev, tetel->cikkszam,
                                                tetel->megnevezes, edCikkszam, edCikknev, 0);
    aruSearch_->belowControl = edCikknev;
    aruSearch_->raktarField = tetel->raktarkod;
    aruSearch_->OnChange = [this](TObject*) { fillFromArticle(); };
    combo(cbPartnerList, fejSource, "partner1", partnerek, "partnerkod", "partnerkod;partnernev");
    partnerSearch_ = std::make_unique<PartnerFldSearch>(this, cbPartnerList, partnerek, partnerek->partnerkod,
                                                        partnerek->partnernev, fej->partner1,
                                                        fej->FieldByName("partnernev"), edPartnerkod, edPartnernev, 0);
    partnerSearch_->belowControl = edPartnerkod;
    partnerSearch_->OnChange = [this](TObject*) { lookupPartner(); };
    combo(cbGyujto1List, editSource, "gyujtokod1", gyujtokodok[0], "gyujtokod", "gyujtokod;gyujtonev");
    gyujto1Search_ = std::make_unique<GyujtokodFldSearch>(this, cbGyujto1List, gyujtokodok[0], gyujtokodok[0]->gyujtokod,
                                                          gyujtokodok[0]->gyujtonev, tetel->gyujtokod1, nullptr,
                                                          edGyujto1, nullptr, 200);
    combo(cbGyujto2List, editSource, "gyujtokod2", gyujtokodok[1], "gyujtokod", "gyujtokod;gyujtonev");
    gyujto2Search_ = std::make_unique<GyujtokodFldSearch>(this, cbGyujto2List, gyujtokodok[1], gyujtokodok[1]->gyujtokod,
                                                          gyujtokodok[1]->gyujtonev, tetel->gyujtokod2, nullptr,
                                                          edGyujto2, nullptr, 200);
    // The searches take Down; every other key stays the editor's (the line keys in the line's
    // edits), and the editor's own exits look the typed codes up.
    const struct {
        TQzDBEdit* edit;
        DatafieldSearch* search;
        bool lineKeys;
    } edits[] = {{edCikkszam, aruSearch_.get(), true},       {edCikknev, aruSearch_.get(), true},
                 {edPartnerkod, partnerSearch_.get(), false}, {edPartnernev, partnerSearch_.get(), false},
                 {edGyujto1, gyujto1Search_.get(), true},     {edGyujto2, gyujto2Search_.get(), true}};
    // OnKeyDown holds a single handler, so for the article and collector edits this one takes the
    // place of the line-key handler set in buildControls and has to pass the other keys on to
    // editKey itself. The partner edits belong to the head, so they get no line keys: Enter there
    // must not add or change a line.
    for (const auto& e : edits)
        e.edit->OnKeyDown = [this, e](TObject* sender, WORD& key, TShiftState shift) {
            if (key == VK_DOWN) {
                bindFieldSearches();
                e.search->OnKeyDown(sender, key, shift);
            } else if (e.lineKeys) {
                editKey(sender, key, shift);
            }
        };
    // fillFromArticle overwrites both prices, so leaving the code edit calls it only while the
    // name is still empty. Tabbing through a line that is already filled keeps the prices typed
    // into it.
    edCikkszam->OnExit = [this](TObject*) {
        if (!tetel->cikkszam->AsString().IsEmpty() && tetel->megnevezes->AsString().IsEmpty()) fillFromArticle();
    };
    edPartnerkod->OnExit = [this](TObject*) { lookupPartner(); };
}

// Runs at each press of Down, just before the list opens. The searches are made in the
// constructor, while the collector types are read later in initForm and the identifier mode can
// change at any moment, so setting them once at creation would leave old values in use.
void TRaktarikonyvKeszitesForm::bindFieldSearches() {
    TShellDMod* d = dmod();
    aruSearch_->anyag = d ? d->GetAnyag() : nullptr;
    // Barcode mode searches by key 29001; modes 1 and 3 both use key 2006.
    aruSearch_->codeKey = identifierMode == 2 ? 29001 : 2006;
    partnerDb_ = d && d->GetPartner() ? d->GetPartner()->GetPartnerDb() : nullptr;
    paramDb_ = d && d->GetParam() ? d->GetParam()->GetParamDb() : nullptr;
    partnerSearch_->db = &partnerRef_;
    gyujto1Search_->db = &paramRef_;
    gyujto2Search_->db = &paramRef_;
    gyujto1Search_->tipus = collectorType1;
    gyujto2Search_->tipus = collectorType2;
}

// Builds the menu anew from a table, clearing it first so that a second call would not double the
// entries. The arguments 1 and 8 are pad kinds: 1 for an invoice, 8 for a delivery note. The
// delivery note entries depend on a module switch.
void TRaktarikonyvKeszitesForm::buildEgyeb() {
    struct Entry {
        const char* caption;
        std::function<void()> run;
    };
    std::vector<Entry> entries = {
        {"Korábbi másolása"_cp, [this] { copyEarlier(rkfMasolat); }},
        {"Korábbi érvénytelenítése"_cp, [this] { copyEarlier(rkfStorno); }},
        {"-", nullptr},
        {"Másolás újként"_cp, [this] { copyCurrent(rkfMasolat); }},
        {"Érvénytelenítés"_cp, [this] { copyCurrent(rkfStorno); }},
        {"-", nullptr},
        {"Számla kiállítása"_cp, [this] { invoiceDocument(1); }},
        {"Számla könyvelése"_cp, [this] { postInvoice(1); }},
    };
    if (module_ && module_->Switches().IsOn(kSzallitolevel)) {
        entries.push_back({"-", nullptr});
        entries.push_back({"Szállítólevél kiállítása"_cp, [this] { invoiceDocument(8); }});
        entries.push_back({"Szállítólevél könyvelése"_cp, [this] { postInvoice(8); }});
    }
    popupEgyeb->Items()->Clear();
    for (const Entry& e : entries) {
        auto* m = new TMenuItem(this);
        m->Caption = e.caption;
        // The function is copied into the handler because the table is local to this method and
        // gone by the time the user clicks. The separators have no function and get no handler.
        if (e.run) m->OnClick = [run = e.run](TObject*) { run(); };
        popupEgyeb->Items()->Add(m);
    }
}

// ---- initialisation ------------------------------------------------------------------------------

void TRaktarikonyvKeszitesForm::readParameters() {
    TShellDMod* d = dmod();
    DBWParam* p = d ? d->GetParam() : nullptr;
    if (!p) return;
    // Numbers fall back to the default given with them, while a flag is changed only when its
    // reading succeeds and otherwise keeps the member's value.
    auto integer = [p](int& out, int group, int index, int def) { p->GetParamIntDef(out, group, index, def, true); };
    auto flag = [p](bool& out, int group, int index) {
        bool v = false;
        if (p->GetParamBool(v, group, index, true) == 0) out = v;
    };
    // The stock mode decides what a shortage does in checkEditLine and checkDocument: 1 refuses
    // it, 2 warns and goes on, 3 lets it pass in silence. A stored 0 is treated as 1, the strict
    // one.
    integer(stockMode, 7, 4, 1);
    if (stockMode == 0) stockMode = 1;
    integer(collectorType1, 7, 2, 2000);
    integer(collectorType2, 7, 3, 2001);
    integer(defaultValueDecimals, 6, 11, 2);
    flag(modifyAllowed, 7, 5);
    integer(stockDecimals, 1, 4, 2);
    flag(partnerRequired, 7, 6);
    integer(grossDecimals, 1, 2, 2);
    flag(noServices, 7, 7);
    flag(lastPurchasePrice, 7, 8);
}

void TRaktarikonyvKeszitesForm::reloadMovementTypes() {
    ReadMovementTypes(module_, mozgasnemek, 0);
    // The editor offers four movement types. Since the filter stays on the dataset,
    // locateMovementType does not find a type outside it either, and movementTypeChanged then
    // locks the price inputs.
    mozgasnemek->SetFilter(
        "mozgasnemkod = 1 or mozgasnemkod = 2 or mozgasnemkod = 3 or mozgasnemkod = 5");
    mozgasnemek->SetFiltered(true);
    // The list is as long as the number of types, but at least one row, so that an empty list
    // still opens.
    cbMozgasnem->SetDropDownRows(std::max(1, mozgasnemek->RecordCount()));
    cbMozgasnem->RebuildList();
}

// The form is activated for the first time before its lists are loaded, so the reload waits for
// listsRead_, which initForm sets.
void TRaktarikonyvKeszitesForm::activated() {
    TDialogForm::activated();
    // movement types restored or renamed in their own window meanwhile show here at once
    if (listsRead_ && returnedFromOtherForm()) reloadMovementTypes();
}

// Loads the lists and parameters, then names the collectors, whose types come from readParameters
// and so must be known by then. A modal form applies its kept request as the last step, because
// serving it needs the warehouses, movement types and decimals loaded here.
void TRaktarikonyvKeszitesForm::initForm() {
    TQzBaseForm::initForm();
    dbEditor = module_ && module_->Switches().IsOn(kDbEditor);
    reloadMovementTypes();
    listsRead_ = true;
    TShellDMod* d = dmod();
    if (d && d->GetParamCDS() == nullptr) {
    }
    if (d) {
        arformak->EmptyDataSet();
        if (RDMDb* param = d->GetAnyag() ? d->GetAnyag()->GetParamDb() : nullptr) {
            using Range = TypedRecSelector<int32_t, dbrec::param::ARFORMA, dbrec::param::K_ARFORMA_ARFORMAKOD,
                                           ByteStructManipL>;
            Range all(0, kMaxNumber);
            CDSRecStore<arforma_rec, dbrec::param::ARFORMA> store(arformak);
            DbRef ref;
            ref.select(store, all, true, param);
        }
        if (d->GetTorzsadatok()) d->GetTorzsadatok()->ReadCikkarformak(cikkarformak, 0);
        // Price forms tied to a currency are hidden from the combo. convertGrossPrice lifts this
        // filter for a moment when it needs to see all of them.
        cikkarformak->SetFilter("devizanem = '' or devizanem is null");
        cikkarformak->SetFiltered(true);
        // The added row of zeros stands for no price form and gives the combo a row to show for 0.
        // Its currency is left null, so it passes the filter set just above.
        cikkarformak->Append();
        cikkarformak->cikkcsoportkod->SetAsInteger(0);
        cikkarformak->arforma->SetAsInteger(0);
        cikkarformak->Post();
        cbArforma->RebuildList();
    }
    ReadWarehouses(module_, raktarak);
    FilterPostingWarehouses(raktarak);
    if (!several) {
        // Without the several-warehouses switch the form works with a single one. Rows are deleted
        // from the end until one is left, so of warehouses 1, 2 and 3 number 1 stays.
        while (raktarak->RecordCount() > 1) {
            raktarak->Last();
            raktarak->Delete();
        }
        raktarak->First();
    }
    cbRaktar->RebuildList();
    readParameters();
    if (d && d->GetBiltosys()) {
        RDMDb* sys = d->GetSession() ? d->GetSession()->getModuleDb(0, 0) : nullptr;
        const struct {
            int type;
            TLabel* label;
            int column;
        } types[] = {{collectorType1, labGyujto1, 7}, {collectorType2, labGyujto2, 8}};
        for (const auto& t : types) {
            gyujtotipus_rec r{};
            int32_t key = t.type;
            // A collector type that is not found, or has an empty name, keeps the built-in caption
            // on both the label and the grid column.
            if (sys && sys->findRead(dbrec::biltosys::K_GYUJTOTIPUS_GYUJTOTIPUSKOD, &key, &r) == 0 && r.gyujtotipusnev[0]) {
                t.label->SetCaption(r.gyujtotipusnev);
                grid->Columns()->Items(t.column)->Title()->SetCaption(r.gyujtotipusnev);
            }
        }
    }
    // With one warehouse there is nothing to choose, so the edit line gets it at once, with the
    // source silenced because this is not an edit by the user.
    if (!several && raktarak->RecordCount() > 0) {
        DisableDataChange quiet(editSource);
        tetel->Edit();
        tetel->raktarkod->SetAsInteger(raktarak->raktarkod->AsInteger());
        tetel->Post();
    }
    buildEgyeb();
    if (isModal()) applyRequest(&request);
}

// Must run before lines or totals are recomputed for a warehouse, as their rounding uses these
// decimals. An unknown warehouse leaves the former ones in force. The value decimals become 0 when
// the warehouse rounds its final amounts to whole units, otherwise the general parameter applies.
void TRaktarikonyvKeszitesForm::takeWarehouseDecimals(int32_t warehouse) {
    if (locateWarehouse(warehouse)) {
        quantityDecimals = raktarak->tizedes->AsInteger();
        priceDecimals = raktarak->nyilvartizedes->AsInteger();
        valueDecimals = raktarak->kerekvegosszeg->AsBoolean() ? 0 : defaultValueDecimals;
    }
    const DisplayFormats& formats = module_ ? module_->Formats() : DisplayFormats();
    auto format = [&formats](int decimals) {
        // Only the display format is limited to 0 to 4 decimals. The rounding in recalcLines takes
        // the decimals as the warehouse gives them.
        return AnsiString(sys::FromUtf16(formats.DecimalFormat(std::clamp(decimals, 0, 4))));
    };
    for (TDBWAnyaglabCDS* ds : {tetelek, tetel}) {
        ds->mozgas->DisplayFormat = format(quantityDecimals);
        ds->mozgasiar->DisplayFormat = format(priceDecimals);
        ds->mozgasiertek->DisplayFormat = format(priceDecimals);
    }
    fej->ertek->DisplayFormat = format(valueDecimals);
    static_cast<TFloatField*>(fej->FieldByName("eladasiertek"))->DisplayFormat = fej->ertek->DisplayFormat;
}

// Also moves the list to the warehouse found, and takeWarehouseDecimals reads its settings from
// that row. False means an empty list or an unknown number.
bool TRaktarikonyvKeszitesForm::locateWarehouse(int32_t warehouse) {
    return raktarak->RecordCount() > 0 && raktarak->Locate("raktarkod", Variant(int(warehouse)), {});
}

bool TRaktarikonyvKeszitesForm::locateMovementType(int32_t type) {
    return mozgasnemek->RecordCount() > 0 && mozgasnemek->Locate("mozgasnemkod", Variant(int(type)), {});
}

// ---- reactions -----------------------------------------------------------------------------------

void TRaktarikonyvKeszitesForm::movementTypeChanged(bool userClick) {
    // Called with true from the combo and with false from applyRequest after a document was loaded
    // or built. Without a head, a chosen type or a type the list knows, the price form and both
    // prices are locked.
    const Variant key = cbMozgasnem->KeyValue();
    const int type = fej->RecordCount() > 0 ? fej->mozgasnem->AsInteger() : 0;
    if (key.IsNull() || type == 0 || !locateMovementType(type)) {
        cbArforma->SetEnabled(false);
        edEladasiar->SetReadOnly(true);
        edNyilvar->SetReadOnly(true);
        return;
    }
    if (userClick) {
        // Lines are kept only when the change stays among the receipts, as prices and stock
        // direction mean something else in the other types. Going from 2 to 5 keeps them; going
        // from 2 to 3 empties the list and brings the totals to zero.
        if (!(IsReceipt(previousMovementType) && IsReceipt(type))) {
            suspendScroll_ = true;
            tetelek->EmptyDataSet();
            suspendScroll_ = false;
            recalcTotals();
        }
        previousMovementType = type;
    }
    const bool sale = type == 3, receipt = IsReceipt(type);
    PostIfEditing(tetel, true);
    DisableDataChange quiet(editSource);
    tetel->Edit();
    if (sale) {
        // Whether the combo is still disabled tells that the document has only now become a sale,
        // and form 3 is then the default. If it is enabled already, the user's form stays. The
        // test therefore has to come before the combo is enabled below.
        if (!cbArforma->Enabled()) tetel->FieldByName("arforma")->SetAsInteger(3);
    } else {
        tetel->eladasiar->Clear();
    }
    cbArforma->SetEnabled(sale);
    edEladasiar->SetReadOnly(!sale);
    edNyilvar->SetReadOnly(!receipt);
    // Types other than receipts move goods at the stock price, so a typed one is removed.
    // lineOperation finds it empty and reads the price from the warehouse's stock record.
    if (!receipt) tetel->mozgasiar->Clear();
    tetel->Post();
    // The movement group and the stock sign follow from the type and are kept in step with it
    // while the posting is new. The head of a stored posting is not rewritten here.
    if (getMode() == 4) {
        DisableDataChange quietHead(fejSource);
        fej->Edit();
        fej->mozgastipus->SetAsInteger(DBWAnyag::GetMozgasCsoport(type));
        fej->beki->SetAsInteger(SignByte(type));
        fej->Post();
    }
}

void TRaktarikonyvKeszitesForm::warehouseClicked() {
    // The number of a stored posting belongs to its warehouse, so the warehouse can be changed
    // only while the posting is new. By now the combo has put the chosen one into the head, and
    // currentKey supplies the value to restore.
    if (getMode() != 4) {
        showError(module_->GetText("keszletmsg_raktarvaltas_tilos").c_str());
        // the head shows the document's own warehouse again
        DisableDataChange quiet(fejSource);
        fej->Edit();
        fej->raktarkod->SetAsInteger(currentKey.raktarkod);
        fej->Post();
        return;
    }
    // The choice has to be posted before it is read back. setupWarehouse then proposes a number in
    // the new warehouse and takes over its decimals.
    PostIfEditing(fej, true);
    const int32_t chosen = fej->raktarkod->AsInteger();
    if (locateWarehouse(chosen)) setupWarehouse(chosen);
}

void TRaktarikonyvKeszitesForm::setIdentifierMode(int mode) {
    // The mode also selects the key of the drop-down search in bindFieldSearches and the kind of
    // search that browseArticle opens.
    identifierMode = mode;
    labCikkszam->SetVisible(mode == 1);
    labVonalkod->SetVisible(mode == 2);
    labAzonosito->SetVisible(mode == 3);
}

void TRaktarikonyvKeszitesForm::editKey(TObject* sender, WORD& key, TShiftState) {
    // Where the key was pressed decides two cases: Enter counts as modify only outside the grid,
    // and Delete removes a line only inside it, because in an edit it must delete characters.
    int op = 0;
    if (key == VK_F11) op = loNew;
    else if (key == VK_RETURN && sender != grid) op = loModify;
    else if (key == VK_ESCAPE) op = loCancel;
    else if (key == VK_DELETE && sender == grid) op = loDelete;
    if (!op) return;
    // The key is used up here, so that Enter or Escape does not go on to act on the form as well.
    key = 0;
    selectFirstControl();
    lineOperation(op);
}

void TRaktarikonyvKeszitesForm::copyRowToEditLine() {
    // With no lines there is no row to take over, and returning keeps what has been typed so far
    // for the first line.
    if (tetelek->RecordCount() == 0) return;
    DisableDataChange quiet(editSource);
    PostIfEditing(tetel, true);
    tetel->Edit();
    for (int i = 0; i < tetel->FieldCount(); ++i) {
        // The fields are matched by name and the loop runs over the edit line's own, so a field
        // that the list lacks keeps its value.
        TField* target = tetel->Fields(i);
        if (TField* source = tetelek->FindField(target->FieldName)) target->SetValue(source->Value());
    }
    tetel->Post();
}

void TRaktarikonyvKeszitesForm::clearEditLine() {
    DisableDataChange quiet(editSource);
    PostIfEditing(tetel, true);
    // Both values must be read before the loop, which clears every field. The warehouse is put
    // back for each type of movement, as later checks and lookups need it.
    const int warehouse = tetel->raktarkod->AsInteger();
    const int form = tetel->FieldByName("arforma")->AsInteger();
    tetel->Edit();
    for (int i = 0; i < tetel->FieldCount(); ++i) tetel->Fields(i)->Clear();
    tetel->raktarkod->SetAsInteger(warehouse);
    // a sale keeps its price form for the next line
    if (form != 0 && fej->RecordCount() > 0 && fej->mozgasnem->AsInteger() == 3)
        tetel->FieldByName("arforma")->SetAsInteger(form);
    tetel->Post();
}

// Handles new, modify, delete and cancel in one place. For new and modify the edit line is
// completed and checked first; a refused line returns before the list is touched and stays in the
// edits to be corrected. All other paths end by clearing the edit line and summing again, and
// cancel alone leaves the edited mark as it was.
bool TRaktarikonyvKeszitesForm::lineOperation(int op) {
    if (op == loNew || op == loModify) {
        PostIfEditing(tetel, true);
        // With nothing to modify, Enter adds the first line instead.
        if (op == loModify && tetelek->RecordCount() == 0) op = loNew;
        const AnsiString code = tetel->cikkszam->AsString();
        tetel->Edit();
        // A line with an article but no quantity gets 1. The quantity is rounded to four decimals
        // before the test, so 0.00004 counts as none and also becomes 1.
        if (!code.IsEmpty() && sys::RoundMoney(tetel->mozgas->AsFloat(), 4) == 0) tetel->mozgas->SetAsFloat(1);
        if (tetel->raktarkod->AsInteger() == 0) tetel->raktarkod->SetAsInteger(fej->raktarkod->AsInteger());
        tetel->Post();
        // A missing stock price is taken from the warehouse's record of the article. If that
        // cannot be read or holds 0, the price stays zero and the check below decides about the
        // line.
        if (tetel->mozgasiar->AsFloat() == 0 && !code.IsEmpty()) {
            TShellDMod* d = dmod();
            raktartorzs_rec r{};
            TypedSingleRecStore<raktartorzs_rec, dbrec::anyag::RAKTARTORZS> store(&r);
            if (d && d->GetAnyag() &&
                d->GetAnyag()->ReadRaktartorzs(code.c_str(), tetel->raktarkod->AsInteger(), &store, nullptr, true) == 0 &&
                r.nyilvar != 0) {
                tetel->Edit();
                tetel->mozgasiar->SetAsFloat(r.nyilvar);
                tetel->Post();
            }
        }
        // The price is turned to net first, because recalcLines computes the sale value from it,
        // and both must be in place before the line is checked.
        convertGrossPrice();
        recalcLines(tetel);
        if (!checkEditLine()) return false;
    }
    // Appending or deleting moves the current record, which would copy that row into the edit
    // line. For a new line this would overwrite the typed values with the blank row before they
    // were copied.
    suspendScroll_ = true;
    switch (op) {
        case loNew: {
            int last = 0;
            {
                // The grid does not follow the walk for the highest line number.
                EnableControlsGuard still(tetelek, true);
                for (tetelek->First(); !tetelek->Eof(); tetelek->Next())
                    last = std::max(last, tetelek->tetelsorszam->AsInteger());
            }
            tetelek->Append();
            for (int i = 0; i < tetel->FieldCount(); ++i) {
                TField* source = tetel->Fields(i);
                if (TField* target = tetelek->FindField(source->FieldName)) target->SetValue(source->Value());
            }
            // The number follows the highest one, not the count of lines, so a gap left by a
            // deletion causes no duplicate: after 1, 2 and 4 comes 5. It is set after the loop,
            // which has copied the edit line's own number over it.
            tetelek->tetelsorszam->SetAsInteger(last + 1);
            tetelek->FieldByName("egyseg")->SetAsString(tetel->FieldByName("egyseg")->AsString());
            tetelek->Post();
            break;
        }
        case loModify: {
            // The row keeps its number through the change. It is saved here because the loop also
            // copies the line number field.
            const int number = tetelek->tetelsorszam->AsInteger();
            tetelek->Edit();
            for (int i = 0; i < tetel->FieldCount(); ++i) {
                TField* source = tetel->Fields(i);
                if (TField* target = tetelek->FindField(source->FieldName)) target->SetValue(source->Value());
            }
            tetelek->tetelsorszam->SetAsInteger(number);
            tetelek->Post();
            break;
        }
        case loDelete:
            if (tetelek->RecordCount() > 0) tetelek->Delete();
            break;
        default: break;
    }
    suspendScroll_ = false;
    clearEditLine();
    recalcTotals();
    if (op == loNew || op == loModify || op == loDelete) markEditing(this, true);
    return true;
}

// ---- lookups and values --------------------------------------------------------------------------

void TRaktarikonyvKeszitesForm::fillFromArticle() {
    // Completes the edit line from the article's code: name, unit, prices and a first quantity. An
    // empty code, a missing service or a failed read leaves the line as it is.
    PostIfEditing(tetel, true);
    const AnsiString code = tetel->cikkszam->AsString();
    TShellDMod* d = dmod();
    if (code.IsEmpty() || !d || !d->GetTorzsadatok()) return;
    arutorzs_rec item{};
    raktartorzs_rec stock{};
    eladasiar_rec price{};
    TypedSingleRecStore<arutorzs_rec, dbrec::anyag::ARUTORZS> itemStore(&item);
    TypedSingleRecStore<raktartorzs_rec, dbrec::anyag::RAKTARTORZS> stockStore(&stock);
    TypedSingleRecStore<eladasiar_rec, dbrec::anyag::ELADASIAR> priceStore(&price);
    if (d->GetTorzsadatok()->ReadCikkKeszlet(&itemStore, &stockStore, &priceStore, code.c_str(),
                                              fej->raktarkod->AsInteger(),
                                              tetel->FieldByName("arforma")->AsInteger()) != 0)
        return;
    // When services are barred, the code stays on the line but no name or price is filled in, so
    // the user sees after the warning which article was refused.
    if (item.termek == 2 && noServices) {
        showWarning("Szolgáltatás raktári könyvelése nem lehetséges!"_a,
                    "Erről a Készletkezelés beállításainál lehet rendelkezni."_cp);
        return;
    }
    if (stock.evzarastorles & (1 << 2)) return;  // blocked in this warehouse
    const int type = fej->mozgasnem->AsInteger();
    DisableDataChange quiet(editSource);
    tetel->Edit();
    tetel->megnevezes->SetAsString(item.nev);
    tetel->FieldByName("egyseg")->SetAsString(item.mennyegyseg);
    // The last purchase price is used when the parameter asks for it and the movement is a
    // receipt; otherwise the price of the stock record is taken.
    tetel->mozgasiar->SetAsFloat(lastPurchasePrice && IsReceipt(type) ? stock.utolsoftar : stock.nyilvar);
    tetel->eladasiar->SetAsFloat(price.ar);
    // A quantity typed before the article was chosen is kept; only an empty or zero one becomes 1.
    if (tetel->mozgas->AsFloat() == 0) tetel->mozgas->SetAsFloat(1);
    tetel->Post();
    recalcLines(tetel);
}

void TRaktarikonyvKeszitesForm::lookupPartner() {
    // The name is written even when it is empty, so a cleared or unknown code does not leave the
    // former partner's name beside it.
    PostIfEditing(fej, true);
    if (fej->RecordCount() == 0) return;
    const AnsiString code = fej->partner1->AsString();
    AnsiString name;
    int32_t form = 0;
    TShellDMod* d = dmod();
    if (!code.IsEmpty() && d && d->GetPartner()) {
        partner_rec p{};
        TypedSingleRecStore<partner_rec, dbrec::partner::PARTNER> store(&p);
        if (d->GetPartner()->GetPartner(store, code.c_str(), true) == 0) {
            name = p.partnernev;
            form = p.arforma;
        }
    }
    {
        DisableDataChange quiet(fejSource);
        fej->Edit();
        fej->FieldByName("partnernev")->SetAsString(name);
        fej->Post();
    }
    // The partner's own price form, if there is one, becomes the form of the edit line. Zero means
    // none is set, and the present form stays.
    if (form != 0) {
        DisableDataChange quiet(editSource);
        tetel->Edit();
        tetel->FieldByName("arforma")->SetAsInteger(form);
        tetel->Post();
    }
}

void TRaktarikonyvKeszitesForm::convertGrossPrice() {
    PostIfEditing(tetel, true);
    const int form = tetel->FieldByName("arforma")->AsInteger();
    // The filter hides the price forms tied to a currency, and Locate would not find those. The
    // gross flag and the precision are read before the filter returns, because filtering again may
    // move the list to another row.
    cikkarformak->SetFiltered(false);
    const bool found = cikkarformak->Locate("cikkcsoportkod;arforma", VarArrayOf({Variant(0), Variant(form)}), {});
    const bool gross = found && cikkarformak->brutto->AsBoolean();
    const int precision = cikkarformak->pontossag->AsInteger();
    cikkarformak->SetFiltered(true);
    if (!gross) return;
    TShellDMod* d = dmod();
    arutorzs_rec item{};
    TypedSingleRecStore<arutorzs_rec, dbrec::anyag::ARUTORZS> itemStore(&item);
    if (!d || !d->GetTorzsadatok() ||
        d->GetTorzsadatok()->ReadCikkKeszlet(&itemStore, nullptr, nullptr, tetel->cikkszam->AsString().c_str(),
                                              fej->raktarkod->AsInteger(), form) != 0 ||
        item.afakulcs <= 0)
        return;
    // The VAT rate is a percentage: at 27 a gross 1270 is divided by 1.27 and gives a net 1000.
    // Articles with a rate of zero or less have returned above, as there is nothing to take out of
    // their price.
    const double net = tetel->eladasiar->AsFloat() / (item.afakulcs * 0.01 + 1);
    const int decimals = form > 0 ? precision : grossDecimals;
    DisableDataChange quiet(editSource);
    tetel->Edit();
    tetel->eladasiar->SetAsFloat(sys::RoundMoney(net, decimals));
    tetel->Post();
}

// Serves both datasets: the list, and the edit line with its single record. Only the list needs
// the scroll lock, since walking it would otherwise load every row into the edit line in turn.
void TRaktarikonyvKeszitesForm::recalcLines(TDBWAnyaglabCDS* lines) {
    const bool own = lines == tetelek;
    if (own) suspendScroll_ = true;
    DisableDataChange quiet(own ? tetelSource : editSource);
    EnableControlsGuard still(lines, true);
    const int at = lines->RecNo();
    for (lines->First(); !lines->Eof(); lines->Next()) {
        lines->Edit();
        // The value is rounded to the larger of the quantity and price decimals: with 2 and 2,
        // 1.25 times 99.99 is 124.9875 and becomes 124.99. The sale value below has at least 2
        // decimals whatever the quantity uses.
        lines->mozgasiertek->SetAsFloat(
            sys::RoundMoney(lines->mozgas->AsFloat() * lines->mozgasiar->AsFloat(), std::max(quantityDecimals, priceDecimals)));
        lines->eladasiertek->SetAsFloat(
            sys::RoundMoney(lines->mozgas->AsFloat() * lines->eladasiar->AsFloat(), std::max(quantityDecimals, 2)));
        lines->Post();
    }
    if (at > 0 && at <= lines->RecordCount()) lines->SetRecNo(at);
    // Enabling the controls can report a change of record, so it is done by hand while the scroll
    // lock is still on, not left to the guard's destructor, which runs after the lock is released.
    still.EnableControls();
    if (own) suspendScroll_ = false;
}

void TRaktarikonyvKeszitesForm::recalcTotals() {
    // An emptied document has no head to carry the totals. Otherwise the line values must be up to
    // date by now: readDocument and applyRequest call recalcLines first, and lineOperation
    // recomputes the edit line before copying it.
    if (fej->RecordCount() == 0) return;
    suspendScroll_ = true;
    const int at = tetelek->RecNo();
    EnableControlsGuard still(tetelek, true);
    TetelOsszesito sum(valueDecimals);
    sum.Add(tetelek);
    if (at > 0 && at <= tetelek->RecordCount()) tetelek->SetRecNo(at);
    still.EnableControls();
    suspendScroll_ = false;
    DisableDataChange quiet(fejSource);
    fej->Edit();
    // The totals are written with the source silenced, so that summing a document just read does
    // not mark it as edited. lineOperation sets that mark itself.
    fej->ertek->SetAsFloat(sum.mozgasertek);
    fej->FieldByName("eladasiertek")->SetAsFloat(sum.eladasertek);
    fej->Post();
}

bool TRaktarikonyvKeszitesForm::checkEditLine() {
    TShellDMod* d = dmod();
    // Without the stock service nothing can be checked, and the line is refused rather than let
    // through.
    if (!d || !d->GetKeszletezes()) return false;
    PostIfEditing(fej, true);
    PostIfEditing(tetel, true);
    double stock = 0;
    const int code = d->GetKeszletezes()->CheckAktTetel(fej, tetel, &stock, stockMode, true);
    if (code == 0) return true;
    // A shortage depends on the stock mode: 3 accepts it silently, 2 shows a warning and accepts,
    // and any other mode goes on to the error below and refuses the line.
    if (code == QzKeszletezes::kKeszlethiany) {
        if (stockMode == 3) return true;
        if (stockMode == 2) {
            showCheckResult(code, tetel, 0, stock, false);
            return true;
        }
    }
    if (code == QzKeszletezes::kHianyzoErtek) {
        showError("Hibás vagy hiányos a tételsor kitöltése!"_cp,
                  "Ellenőrizendők: cikkszám, eladásnál az eladási ár, mennyiségi egység, gyűjtőkód."_cp);
        return false;
    }
    showCheckResult(code, tetel, 0, stock);
    return false;
}

void TRaktarikonyvKeszitesForm::showCheckResult(int code, TDBWAnyaglabCDS* lines, int line, double stock, bool error) {
    if (code == 0) return;
    // The line is a record number counted from 1, and 0 means the current record, which is how the
    // edit line is passed. For the list the failing row becomes current, so that the message and
    // the grid show the same article.
    if (line > 0 && lines->RecNo() != line && line <= lines->RecordCount()) {
        suspendScroll_ = lines == tetelek;
        lines->SetRecNo(line);
        suspendScroll_ = false;
    }
    const AnsiString item = lines->cikkszam->AsString();
    auto text = [this](const char* key) { return module_->GetText(key); };
    AnsiString message, detail;
    switch (code) {
        case 3: message = AnsiString::Format(text("keszletmsg_hibas_cikkszam").c_str(), item.c_str()); break;
        case 4: message = AnsiString::Format(text("keszletmsg_tiltott_cikk").c_str(), item.c_str()); break;
        case 5: message = AnsiString::Format("Szolgáltatás nem könyvelhető: %s"_cp, item.c_str()); break;
        case 6: case 7: message = text("keszletmsg_hibas_sorraktar"); break;
        case 8: {
            message = AnsiString::Format(text("keszletmsg_nincskeszlet_konyvsor").c_str(), item.c_str());
            // The stock on hand is shown with the decimals of the parameter: 3 gives the pattern
            // 0.000, and 0 gives a plain 0. The limit of 10 keeps a bad parameter from making an
            // endless pattern.
            const int places = std::clamp(stockDecimals, 0, 10);
            AnsiString amount = FormatFloat(places > 0 ? "0." + AnsiString::StringOfChar('0', places) : "0", stock);
            if (amount.IsEmpty()) amount = "0";
            detail = AnsiString::Format(text("keszletmsg_nincskeszlet_konyvsor_desc").c_str(), amount.c_str());
            break;
        }
        case 9: message = AnsiString::Format(text("keszletmsg_hibas_gyujtokod").c_str(), line); break;
        case 10: message = text("keszletmsg_hibas_partnerkod"); break;
        case 11: case 12: message = module_->GetMessage("msg_mandatory_fields"); break;
        default:
            message = text("keszletmsg_hibas_konyveles");
            detail = text("keszletmsg_hibas_konyveles_desc");
            break;
    }
    // The same texts serve a refusal and a mere warning. The callers pass false for a shortage
    // that the stock mode lets through.
    if (error) showError(message.c_str(), detail.IsEmpty() ? nullptr : detail.c_str());
    else showWarning(message, detail.IsEmpty() ? nullptr : detail.c_str());
}

bool TRaktarikonyvKeszitesForm::checkDocument() {
    TShellDMod* d = dmod();
    if (!d || !d->GetKeszletezes()) return false;
    int line = 0;
    double stock = 0;
    // The service checks head and lines together and gives back the number of the failing line,
    // which showCheckResult then selects. Shortages follow the same stock mode as in
    // checkEditLine, so a line accepted there with a warning can bring the warning again at
    // saving.
    const int code = d->GetKeszletezes()->CheckKonyveles(fej, tetelek, &line, &stock, stockMode, partnerRequired, true);
    if (code == 0) return true;
    if (code == QzKeszletezes::kKeszlethiany && stockMode == 3) return true;
    if (code == QzKeszletezes::kKeszlethiany && stockMode == 2) {
        showCheckResult(code, tetelek, line, stock, false);
        return true;
    }
    showCheckResult(code, tetelek, line, stock);
    return false;
}

// ---- requests and documents ----------------------------------------------------------------------

void TRaktarikonyvKeszitesForm::emptyDocument() {
    // Leaves no head record at all, so whoever calls this has to append or read one before writing
    // to the head. The edit line is not touched.
    suspendScroll_ = true;
    DisableDataChange quietHead(fejSource);
    fej->EmptyDataSet();
    tetelek->EmptyDataSet();
    cikknevek->EmptyDataSet();
    suspendScroll_ = false;
}

void TRaktarikonyvKeszitesForm::fillUnits() {
    suspendScroll_ = true;
    // The units are not read with the lines but come from the article names dataset, which
    // therefore has to be filled first.
    UpdateMegysegNevek(tetelek, cikknevek, tetelek->FieldByName("egyseg"));
    tetelek->First();
    suspendScroll_ = false;
}

// Loads a stored posting over whatever is on the form; the caller must have asked about unsaved
// changes before. The direction is passed on to the read and decides which posting is taken when
// the number is missing. False leaves the document empty.
bool TRaktarikonyvKeszitesForm::readDocument(AnyagfejKulcs key, int direction) {
    emptyDocument();
    TShellDMod* d = dmod();
    if (!d || !d->GetAnyag()) return false;
    // The grid follows the lines only once they are read, recomputed and named.
    EnableControlsGuard still(tetelek, true);
    auto showLines = [&] {
        // Showing the lines again reports a change of record, and the lock keeps the first row
        // from landing in the edit line.
        suspendScroll_ = true;
        still.EnableControls();
        suspendScroll_ = false;
    };
    suspendScroll_ = true;
    CDSRecStore<anyagfej_rec, dbrec::anyag::ANYAGFEJ> heads(fej);
    CDSRecStore<anyaglab_rec, dbrec::anyag::ANYAGLAB> lines(tetelek);
    CikknevCDSStore names(cikknevek);
    const int status = d->GetAnyag()->ReadRaktariKonyveles(&heads, &lines, &names, key, direction);
    suspendScroll_ = false;
    // Some records may have arrived before a failure, so the datasets are emptied again and no
    // half document is shown.
    if (status != 0 || fej->RecordCount() == 0) {
        emptyDocument();
        showLines();
        return false;
    }
    fej->First();
    // The decimals come first, because values and totals are rounded with them. The units follow,
    // and the grid is shown last.
    takeWarehouseDecimals(fej->raktarkod->AsInteger());
    recalcLines(tetelek);
    recalcTotals();
    fillUnits();
    showLines();
    edSzallitoszam->SetText(InvoiceLinkText(fej));
    return true;
}

// Makes the warehouse current for a new posting in the head, the edit line, the key and the
// decimals. It works with or without a head record, appending one if needed.
void TRaktarikonyvKeszitesForm::setupWarehouse(int32_t warehouse) {
    locateWarehouse(warehouse);
    int32_t first = 0, last = 0;
    TShellDMod* d = dmod();
    if (d && d->GetAnyag()) d->GetAnyag()->GetElsoUtolsoSorszam(&first, &last, warehouse, true);
    // The number is a proposal for display: after 41 it is 42, and in a warehouse without
    // postings, or when the query gives nothing, it is 1. commitRec writes 0 over it before
    // storing, so another user taking 42 meanwhile does no harm.
    const int32_t proposed = last >= 1 ? last + 1 : 1;
    {
        DisableDataChange quiet(fejSource);
        if (fej->RecordCount() == 0) fej->Append();
        else fej->Edit();
        fej->raktarkod->SetAsInteger(warehouse);
        fej->tetelszam->SetAsInteger(proposed);
        // A type that the list does not offer is replaced by the first one it has, so the head
        // does not keep a type that the combo cannot show.
        if (mozgasnemek->RecordCount() > 0 && !locateMovementType(fej->mozgasnem->AsInteger())) {
            mozgasnemek->First();
            fej->mozgasnem->SetAsInteger(mozgasnemek->FieldByName("mozgasnemkod")->AsInteger());
        }
        fej->Post();
    }
    {
        DisableDataChange quiet(editSource);
        tetel->Edit();
        tetel->raktarkod->SetAsInteger(warehouse);
        tetel->Post();
    }
    // Number 0 marks the document as not stored yet. Printing, refreshing and saving rely on it.
    currentKey = {warehouse, 0};
    takeWarehouseDecimals(warehouse);
}

// Has the stock service fill the head and lines straight into the form's datasets from a posting,
// an invoice or a delivery note. All three source keys are passed, and the kind tells the service
// which one to use. The result is its status, with 0 for success.
int TRaktarikonyvKeszitesForm::buildFromSource(const RaktariKonyvKeszitesFuncParams& r) {
    emptyDocument();
    TShellDMod* d = dmod();
    if (!d || !d->GetKeszletezes()) return 1;
    KeszletezesParams p;
    p.celRaktar = r.raktarkod;
    p.celTetelszam = r.tetelszam;
    p.fej = fej;
    p.tetelek = tetelek;
    p.osszegMezo = fej->FieldByName("eladasiertek");
    p.tizedesek = valueDecimals;
    int kind = QzKeszletezes::kSemmi;
    switch (r.forrasfajta) {
        case rkfMasolat: kind = QzKeszletezes::kMasolat; break;
        case rkfStorno: kind = QzKeszletezes::kStorno; break;
        case rkfSzamla: kind = QzKeszletezes::kSzamlabol; break;
        case rkfSzallitolevel: kind = QzKeszletezes::kSzallitolevelbol; break;
        default: kind = 4; break;  // an article request: the build serves no such kind
    }
    p.forras = {r.forrasraktar, r.forrastetelszam};
    p.szamla = {r.szamlajelleg, r.szamlaallomany, r.szamlatetelszam};
    p.szallitolevel = {r.szallitojelleg, r.szallitoallomany, r.szallitotetelszam};
    suspendScroll_ = true;
    int status = 1;
    {
        DisableDataChange quiet(fejSource);
        status = d->GetKeszletezes()->KeszitKonyveles(kind, p);
    }
    suspendScroll_ = false;
    // An invoice that was posted before still gives a usable document, so that status is handled
    // like success here, and applyRequest shows a warning for it.
    if (status == 0 || status == QzKeszletezes::kMarKonyvelt) {
        cikknevek->EmptyDataSet();
        for (tetelek->First(); !tetelek->Eof(); tetelek->Next()) {
            // The names are read once for each article: lines with A, B and A again put just A and
            // B into the list that ReadCikknevek then completes.
            if (cikknevek->Locate("cikkszam", Variant(tetelek->cikkszam->AsString()), {})) continue;
            cikknevek->Append();
            cikknevek->cikkszam->SetAsString(tetelek->cikkszam->AsString());
            cikknevek->Post();
        }
        CikknevCDSStore names(cikknevek, -1);
        if (d->GetAnyag()) d->GetAnyag()->ReadCikknevek(names, true);
        fillUnits();
    }
    return status;
}

void TRaktarikonyvKeszitesForm::setNewHead(const RaktariKonyvKeszitesFuncParams& r) {
    DisableDataChange quiet(fejSource);
    // The document has usually been emptied before this, so the head is appended; an existing one
    // is reused, so there is never a second head record.
    if (fej->RecordCount() == 0) fej->Append();
    else fej->Edit();
    fej->bizonylatszam->SetAsString("");
    fej->konyvmod->SetAsInteger(1);
    fej->mozgasnem->SetAsInteger(r.mozgasnem);
    fej->mozgastipus->SetAsInteger(DBWAnyag::GetMozgasCsoport(r.mozgasnem));
    fej->beki->SetAsInteger(SignByte(r.mozgasnem));
    fej->ervenytelenitve->SetAsBoolean(false);
    fej->ervenytelenito->SetAsBoolean(false);
    fej->Post();
}

bool TRaktarikonyvKeszitesForm::applyRequest(RaktariKonyvKeszitesFuncParams* in) {
    if (!in) return true;
    // A request that comes before the form is initialised is only kept, because the lists it needs
    // are not loaded. The address test avoids copying the kept request onto itself when initForm
    // passes it back.
    if (!initialized) {
        if (in != &request) request = *in;
        return true;
    }
    // Mode 1 only brings the window forward, so the document on it stays as it is.
    if (in->mode == 1) return true;
    // A working copy is used because the warehouse and the movement type may be replaced below,
    // and the caller's request must not change with them.
    RaktariKonyvKeszitesFuncParams r = *in;
    cancelledKey = {};
    lastBuildResult = 0;
    emptyDocument();
    bool ok = false;
    if (r.mode != 4) {
        ok = readDocument({r.raktarkod, r.tetelszam}, readDirection_);
        if (ok) {
            clearEditLine();
            if (!fej->partner1->AsString().IsEmpty()) lookupPartner();
            previousMovementType = fej->mozgasnem->AsInteger();
            // The number comes from the head that was read, not from the request, because stepping
            // over a gap reads a neighbour: asked for 7, the form may hold 6, and the next step
            // must start from there.
            currentKey = {r.raktarkod, fej->tetelszam->AsInteger()};
        }
    } else {
        int32_t warehouse = r.raktarkod;
        // An unknown warehouse counts as none given, and the first in the list takes its place. If
        // there is no warehouse at all, the request fails further down.
        if (warehouse != 0 && !locateWarehouse(warehouse)) warehouse = 0;
        if (warehouse == 0 && raktarak->RecordCount() > 0) {
            raktarak->First();
            warehouse = raktarak->raktarkod->AsInteger();
        }
        if (r.mozgasnem == 0) r.mozgasnem = 2;
        r.raktarkod = warehouse;
        if (r.forrasfajta != rkfNincs) {
            lastBuildResult = buildFromSource(r);
            ok = lastBuildResult == 0 || lastBuildResult == QzKeszletezes::kMarKonyvelt;
        } else {
            setNewHead(r);
            ok = true;
            if (r.cikkszam[0]) {
                // an article request: the new document's edit line comes filled from the article
                DisableDataChange quiet(editSource);
                tetel->Edit();
                tetel->cikkszam->SetAsString(r.cikkszam);
                tetel->Post();
            }
        }
        if (ok && warehouse != 0) {
            // setupWarehouse comes before the writes that follow, since it supplies the number and
            // the warehouse, and the date, the partner and the cancelling flags of the new
            // document are laid over that. A document built from another one thus gets today's
            // date, not that of its source.
            setupWarehouse(warehouse);
            DisableDataChange quiet(fejSource);
            fej->Edit();
            fej->raktarkod->SetAsInteger(warehouse);
            // Only a reversal may carry the cancelling flag. A copy made from a reversal would
            // otherwise take it along.
            if (r.forrasfajta != rkfStorno) fej->ervenytelenito->SetAsBoolean(false);
            fej->ervenytelenitve->SetAsBoolean(false);
            if (r.partnerkod[0]) fej->partner1->SetAsString(r.partnerkod);
            fej->datum->SetAsDateTime(TDateTime::CurrentDate());
            fej->Post();
            currentKey = {warehouse, 0};
            recalcLines(tetelek);
            recalcTotals();
            // clearEditLine wipes every field of the line, so the requested article's code is
            // saved before it and put back after it.
            const AnsiString article = tetel->cikkszam->AsString();
            clearEditLine();
            if (!article.IsEmpty()) {
                DisableDataChange quiet(editSource);
                tetel->Edit();
                tetel->cikkszam->SetAsString(article);
                tetel->Post();
            }
            edSzallitoszam->SetText("");
            if (!fej->partner1->AsString().IsEmpty()) lookupPartner();
            // Remembers which posting is being reversed. commitRec passes it to the service so
            // that both are handled together, and any other request has cleared it at the top of
            // this method.
            if (r.forrasfajta == rkfStorno) cancelledKey = {r.forrasraktar, r.forrastetelszam};
            previousMovementType = fej->mozgasnem->AsInteger();
            setMode(4);
            // The article can be filled in only now, because its prices depend on the warehouse
            // and the movement type that stand in the head.
            if (!article.IsEmpty()) fillFromArticle();
            if (edBizonylatszam->CanFocus()) edBizonylatszam->SetFocus();
        } else if (ok) {
            ok = false;
        }
    }
    // Runs after the mode is set, as it writes the sign and the movement group only for new
    // postings. It is called after a failure too, and then finds no head and locks the price
    // inputs.
    movementTypeChanged(false);
    if (ok) {
        // A posting read from storage starts unedited. One built from a source is marked edited at
        // once, because it exists nowhere else yet and would be lost on closing. An empty new one
        // counts as unedited, so it can be left without a question.
        if (r.mode == 8) {
            setMode(8);
            resetState();
        } else if (r.forrasfajta != rkfNincs) {
            markEditing(this, true);
        } else if (r.tetelszam == 0) {
            resetState();
        }
        if (lastBuildResult == QzKeszletezes::kMarKonyvelt) showWarning(module_->GetText("keszletmsg_konyvelt_szamla"));
    }
    if (in != &request) request = r;
    return ok;
}

// ---- record slots --------------------------------------------------------------------------------

int TRaktarikonyvKeszitesForm::saveModified(AnyagfejKulcs& key) {
    // The rewritten lines and the warehouse's running totals and stock records go together: the
    // whole warehouse is posted again from its first document in the same transaction.
    TShellDMod* d = dmod();
    // Returns 0 when everything is stored, -1 when no database or transaction is available and 5
    // when the tables cannot be locked.
    DBWAnyag* anyag = d ? d->GetAnyag() : nullptr;
    RDMDb* db = anyag ? anyag->GetAnyagDb() : nullptr;
    if (!db) return -1;
    OperationGuard g(db);
    if (!g.beginTrans("RaktariKonyvelesModositas")) return -1;
    // Four tables are locked for writing because reposting also changes the totals and the stock
    // records, and the two read below are held steady meanwhile. The locks are asked for together,
    // before the first write.
    for (int t : {dbrec::anyag::ANYAGFEJ, dbrec::anyag::ANYAGLAB, dbrec::anyag::HALMOZAS, dbrec::anyag::RAKTARTORZS})
        g.request().add('w', t);
    g.request().add('r', dbrec::anyag::RAKTAR);
    g.request().add('r', dbrec::anyag::ARUTORZS);
    if (!g.lock()) {
        g.endTrans(true);
        return 5;
    }
    CDSRecStore<anyagfej_rec, dbrec::anyag::ANYAGFEJ> heads(fej);
    CDSRecStore<anyaglab_rec, dbrec::anyag::ANYAGLAB> lines(tetelek);
    int status = 0;
    try {
        status = anyag->UpdateRaktariKonyveles(heads, lines, key, false);
        int32_t first = 0, last = 0;
        // Each step runs only if the one before it succeeded. The first and last numbers of the
        // warehouse give the range that is posted again.
        if (status == 0) status = anyag->GetElsoUtolsoSorszam(&first, &last, key.raktarkod, false);
        if (status == 0) status = anyag->Ujrakonyveles(key.raktarkod, first, last, false, false);
    } catch (const RDMEngineError& e) {
        // An engine error becomes a status like any other, so the transaction is still closed
        // through finish below.
        status = e.status;
    }
    return g.finish(status);
}

bool TRaktarikonyvKeszitesForm::commitRec(int& reason) {
    // The reason stays 0 when the save is refused here, by rights, by the checks or because
    // modifying is not allowed. A nonzero value is the status of a failed store.
    reason = 0;
    const int mode = getMode();
    if (!module_ || !module_->CheckAccess(mode == 4 ? 4 : 8, kStockModule, rightsCompany())) return false;
    selectFirstControl();
    PostIfEditing(fej, true);
    PostIfEditing(tetel, true);
    if (fej->RecordCount() == 0) return false;
    // A new posting goes out with number 0, which tells the service to assign one. The lines get
    // the same key before the check, so head and lines agree when they are validated and stored.
    AnyagfejKulcs key{fej->raktarkod->AsInteger(), mode == 4 ? 0 : fej->tetelszam->AsInteger()};
    suspendScroll_ = true;
    for (tetelek->First(); !tetelek->Eof(); tetelek->Next()) {
        tetelek->Edit();
        tetelek->raktarkod->SetAsInteger(key.raktarkod);
        tetelek->tetelszam->SetAsInteger(key.tetelszam);
        tetelek->Post();
    }
    suspendScroll_ = false;
    if (!checkDocument()) return false;
    TShellDMod* d = dmod();
    int status = -1;
    if (mode == 4) {
        if (d && d->GetKeszletezes()) {
            // the head carries the number the service gives
            {
                DisableDataChange quiet(fejSource);
                fej->Edit();
                fej->tetelszam->SetAsInteger(0);
                fej->Post();
            }
            CDSRecStore<anyagfej_rec, dbrec::anyag::ANYAGFEJ> heads(fej);
            CDSRecStore<anyaglab_rec, dbrec::anyag::ANYAGLAB> lines(tetelek);
            // Both parts of the key have to be set for a reversal. Otherwise a null pointer is
            // passed and the posting is stored as an ordinary one.
            const bool reversal = cancelledKey.raktarkod != 0 && cancelledKey.tetelszam != 0;
            status = d->GetKeszletezes()->InsertRaktariKonyveles(heads, lines, key, reversal ? &cancelledKey : nullptr,
                                                                stockMode, true);
            if (status != 0) {
                DisableDataChange quiet(fejSource);
                fej->Edit();
                fej->tetelszam->SetAsInteger(currentKey.tetelszam ? currentKey.tetelszam : key.tetelszam);
                fej->Post();
            }
        }
    } else {
        // Changing a stored posting needs both the parameter and the module switch; with just one
        // of them the user gets the message and nothing is written.
        if (!(modifyAllowed && dbEditor)) {
            showNotImplemented("Módosítás"_a);
            return false;
        }
        status = saveModified(key);
    }
    if (status != 0) {
        // The document stays on the form as it was typed, still marked edited, so that it is
        // neither lost on closing nor taken for a saved one.
        reason = status;
        // The failed store has left no valid proposal in a new head, so the next number of the
        // warehouse is asked for again; it may have moved on in the meantime.
        if (mode == 4) setupWarehouse(fej->raktarkod->AsInteger());
        markEditing(this, true);
        return false;
    }
    {
        DisableDataChange quiet(fejSource);
        fej->Edit();
        // The key now holds the number under which the posting was stored. It goes into the head
        // and then into each line, replacing the 0 they were sent with.
        fej->tetelszam->SetAsInteger(key.tetelszam);
        fej->Post();
    }
    suspendScroll_ = true;
    for (tetelek->First(); !tetelek->Eof(); tetelek->Next()) {
        tetelek->Edit();
        tetelek->raktarkod->SetAsInteger(key.raktarkod);
        tetelek->tetelszam->SetAsInteger(key.tetelszam);
        tetelek->Post();
    }
    tetelek->First();
    suspendScroll_ = false;
    clearEditLine();
    currentKey = key;
    // Without this, the next new posting saved from this form would be taken for a reversal of the
    // same document.
    cancelledKey = {};
    setMode(8);
    resetState();
    return true;
}

bool TRaktarikonyvKeszitesForm::newRec() {
    if (!module_ || !module_->CheckAccess(4, kStockModule, rightsCompany())) return false;
    // The new posting inherits the warehouse and the movement type of the one on the form, so a
    // series of similar postings can be entered in a row. Without a type it is 2.
    RaktariKonyvKeszitesFuncParams r;
    r.mode = 4;
    r.raktarkod = fej->RecordCount() > 0 ? fej->raktarkod->AsInteger() : currentKey.raktarkod;
    r.tetelszam = 0;
    r.mozgasnem = fej->RecordCount() > 0 && fej->mozgasnem->AsInteger() ? fej->mozgasnem->AsInteger() : 2;
    applyRequest(&r);
    resetState();
    return true;
}

bool TRaktarikonyvKeszitesForm::deleteRec(int& reason) {
    reason = 0;
    // Deleting a posting is not built: the box says so, and nothing is reported as deleted.
    showNotImplemented("Törlés"_a);
    return false;
}

bool TRaktarikonyvKeszitesForm::refreshRec(int) {
    // An unsaved posting has nothing to read again and is replaced by an empty one. If a stored
    // one can no longer be read, the last posting of the warehouse is shown in its place.
    if (currentKey.tetelszam == 0) return newRec();
    RaktariKonyvKeszitesFuncParams r;
    r.mode = 8;
    r.raktarkod = currentKey.raktarkod;
    r.tetelszam = currentKey.tetelszam;
    if (applyRequest(&r)) return true;
    return navigateRec(11);
}

bool TRaktarikonyvKeszitesForm::navigateRec(int operation) {
    // Steps count from the document on the form: at 12, operation 9 asks for 11 and 10 asks for
    // 13. At 1, going back asks for 1 again. 8 asks for number 0 and the others for the highest
    // possible number, to reach the two ends.
    int32_t number = currentKey.tetelszam;
    switch (operation) {
        case 8: number = 0; break;
        case 9: number = std::max(1, number - 1); break;
        case 10: number = number + 1; break;
        default: number = kMaxNumber; break;
    }
    RaktariKonyvKeszitesFuncParams r;
    r.mode = 8;
    r.raktarkod = currentKey.raktarkod ? currentKey.raktarkod : (fej->RecordCount() ? fej->raktarkod->AsInteger() : 0);
    r.tetelszam = number;
    // prior and next move in their direction, a missing number reading the neighbour
    readDirection_ = operation == 9 ? -1 : 0;
    const bool ok = applyRequest(&r);
    // The direction is valid for this one request. Left at -1, a later refresh of a missing number
    // would quietly read the posting before it.
    readDirection_ = 0;
    clearEditLine();
    // With nothing to show in the warehouse, the form goes over to a new posting instead of
    // staying empty.
    if (!ok) return newRec();
    return true;
}

bool TRaktarikonyvKeszitesForm::browseRec(int argument) {
    // Argument 1 asks for the browser of the focused field first. If that field has none, or for
    // other arguments, the posting search opens.
    if (argument == 1 && ActiveControl() && runBrowseField(ActiveControl())) return true;
    openPostingSearch(false);
    return true;
}

void TRaktarikonyvKeszitesForm::openPostingSearch(bool byDocumentNumber) {
    PostIfEditing(fej, true);
    // The search is opened as a window of its own with the current posting as its starting point.
    // Nothing is read back from the request here, unlike in copyEarlier, which asks for a
    // selection.
    RaktariKonyvKeresesFuncParams r;
    r.mode = 64;
    r.raktarkod = fej->RecordCount() ? fej->raktarkod->AsInteger() : currentKey.raktarkod;
    r.tetelszam = currentKey.tetelszam;
    r.kulcs = byDocumentNumber ? kRkKeyBizonylat : kRkKeySorszam;
    if (byDocumentNumber) CopyText(r.bizonylatszam, fej->bizonylatszam->AsString());
    if (module_) module_->Front()->CallFunc(kfRaktariKonyvKereses, &r);
    refreshModebox();
}

void TRaktarikonyvKeszitesForm::browseArticle(TObject* sender) {
    PostIfEditing(tetel, true);
    aruBrowser_->defaultKind = identifierMode == 2 ? AruBrowser::kVonalkod
                                                   : identifierMode == 3 ? AruBrowser::kAzonosito : AruBrowser::kKod;
    // When an article was chosen, its data is filled in at once and the focus goes to the
    // quantity, the next thing to type. A cancelled browser leaves the line alone.
    if (aruBrowser_->Browse(sender)) {
        fillFromArticle();
        if (edMenny->CanFocus()) edMenny->SetFocus();
    }
    refreshModebox();
}

void TRaktarikonyvKeszitesForm::browseCollector(TObject* sender, int which) {
    PostIfEditing(tetel, true);
    (which == 1 ? gyujto1Browser_ : gyujto2Browser_)->Browse(sender, which == 1 ? collectorType1 : collectorType2);
    refreshModebox();
}

void TRaktarikonyvKeszitesForm::browsePartner(TObject* sender) {
    PostIfEditing(fej, true);
    if (partnerBrowser_->Browse(sender)) {
        PostIfEditing(fej, true);
        lookupPartner();
    }
    refreshModebox();
}

// ---- "Egyéb" -------------------------------------------------------------------------------------

bool TRaktarikonyvKeszitesForm::requireCleanDocument() {
    // The functions that start from the current document hand over only its key, so it has to be
    // stored and unchanged, or they would work from something other than what is on the screen.
    if (getMode() != 4 && !isEditing()) return true;
    const AnsiString message = module_->GetMessage("msg_func_not_here");
    showError(message.c_str(), module_->GetText("keszletmsg_csak_clean_desc").c_str());
    return false;
}

void TRaktarikonyvKeszitesForm::copyEarlier(int sourceKind) {
    if (!module_ || !module_->CheckAccess(4, kStockModule, rightsCompany())) return;
    // The document about to be built replaces the one on the form, so the question about unsaved
    // changes comes before the chooser opens. Refusing it ends the function.
    if (!MayReplaceDocument(this)) return;
    RaktariKonyvKeresesFuncParams s;
    s.select = 1;
    s.mode = 64;
    s.kulcs = kRkKeySorszam;
    s.raktarkod = currentKey.raktarkod;
    s.tetelszam = currentKey.tetelszam;
    module_->Front()->CallFunc(kfRaktariKonyvKereses, &s);
    refreshModebox();
    // The chooser writes its selection back into the request; a number of zero or less means that
    // there is none.
    if (s.tetelszam <= 0) return;
    buildFrom(s.raktarkod, s.tetelszam, sourceKind);
}

void TRaktarikonyvKeszitesForm::copyCurrent(int sourceKind) {
    if (!module_ || !module_->CheckAccess(4, kStockModule, rightsCompany())) return;
    if (!requireCleanDocument()) return;
    // No question about unsaved changes is needed here, as requireCleanDocument has already turned
    // away an edited document.
    buildFrom(currentKey.raktarkod, currentKey.tetelszam, sourceKind);
}

void TRaktarikonyvKeszitesForm::buildFrom(int32_t raktarkod, int32_t tetelszam, int sourceKind) {
    RaktariKonyvKeszitesFuncParams r;
    r.mode = 4;
    r.raktarkod = currentKey.raktarkod;
    r.forrasraktar = raktarkod;
    r.forrastetelszam = tetelszam;
    r.forrasfajta = sourceKind;
    // The movement type of the new posting comes from its source. applyRequest does put 2 in place
    // of this 0, but buildFromSource does not pass it on.
    r.mozgasnem = 0;
    applyRequest(&r);
}

void TRaktarikonyvKeszitesForm::invoiceDocument(int padKind) {
    if (!module_ || !module_->CheckAccess(4, kStockModule, rightsCompany())) return;
    // A modal editor serves the form that opened it, so it does not start an invoice from there.
    if (isModal() || !requireCleanDocument()) return;
    // One posting takes one invoice or delivery note: if the head already carries a link, the user
    // gets a message and no second document is started.
    if (HasInvoiceLink(fej)) {
        showError(module_->GetText("keszletmsg_rkonyv_mar_szamlazva").c_str(),
                  module_->GetText("keszletmsg_rkonyv_mar_szamlazva_desc").c_str());
        return;
    }
    UIModulePublics* front = module_->BoundFront(106);
    if (!front) return;
    SzamlaKeszitesFuncParams r;
    r.mode = 4;
    r.allomanyjelleg = padKind;
    r.raktarkod = currentKey.raktarkod;
    // The posting's number travels in the document number field, together with the warehouse and
    // source kind 5. The invoice module reads the posting itself from that key.
    r.bizonylatszam = currentKey.tetelszam;
    r.nyomtatasmodkod = 1;
    r.forrasfajta = 5;
    const int function = padKind == 8 ? sfSzallitoLevelKeszites : sfSzamlaKeszites;
    front->CallFunc(function, &r);
    refreshModebox();
}

// The opposite direction of invoiceDocument: the user picks an existing invoice or delivery note,
// and a new stock posting is built from it in the current warehouse.
void TRaktarikonyvKeszitesForm::postInvoice(int padKind) {
    if (!module_ || !module_->CheckAccess(4, kStockModule, rightsCompany())) return;
    if (!MayReplaceDocument(this)) return;
    SzamlaKeresesFuncParams s;
    if (!AskInvoiceSerial(module_, s, padKind, 0, 0)) return;
    refreshModebox();
    if (s.tetelszam <= 0) return;
    RaktariKonyvKeszitesFuncParams r;
    r.mode = 4;
    r.raktarkod = currentKey.raktarkod;
    // The chosen key goes into the fields of its own kind, and forrasfajta names which of the two
    // sets buildFromSource shall follow.
    if (padKind == 8) {
        r.szallitojelleg = s.allomanyjelleg;
        r.szallitoallomany = s.allomanykod;
        r.szallitotetelszam = s.tetelszam;
        r.forrasfajta = rkfSzallitolevel;
    } else {
        r.szamlajelleg = s.allomanyjelleg;
        r.szamlaallomany = s.allomanykod;
        r.szamlatetelszam = s.tetelszam;
        r.forrasfajta = rkfSzamla;
    }
    r.mozgasnem = 0;
    applyRequest(&r);
}

void TRaktarikonyvKeszitesForm::openLinkedInvoice() {
    // The link is kept in the head as character, pad and number, and these three are enough for
    // the invoice module to open the document.
    if (!HasInvoiceLink(fej) || !module_) return;
    UIModulePublics* front = module_->BoundFront(106);
    if (!front) return;
    SzamlaKeszitesFuncParams r;
    r.mode = 8;
    r.allomanyjelleg = fej->bizjelleg->AsInteger();
    r.allomanykod = fej->bizallomany->AsInteger();
    r.tetelszam = fej->biztetelszam->AsInteger();
    r.nyomtatasmodkod = 1;
    front->CallFunc(sfBizonylatKeszites, &r);
    refreshModebox();
}

void TRaktarikonyvKeszitesForm::openPartner() {
    const AnsiString code = fej->RecordCount() ? fej->partner1->AsString() : AnsiString();
    UIModulePublics* front = module_ ? module_->BoundFront(105) : nullptr;
    if (code.IsEmpty() || !front) return;
    PartnerKeszitesFuncParams r;
    r.select = 1;
    r.mode = 8;
    CopyText(r.kod, code);
    front->CallFunc(pfPartnerKeszites, &r);
    // The partner form reports whether it saved. If so, the name and the price form may have
    // changed, and they are read again under the same code.
    if (r.mentve) lookupPartner();
    refreshModebox();
}

void TRaktarikonyvKeszitesForm::printDocument() {
    // Printing works from the stored posting by its key, so an unsaved one cannot be printed, and
    // changes typed but not yet saved do not appear on the paper.
    if (currentKey.tetelszam == 0) {
        showError("Csak rögzített bizonylat nyomtatható!"_cp, "Előbb rögzítse a bizonylatot!"_cp);
        return;
    }
    AnsiString path;
    switch (PrintStockDocument(module_, currentKey.raktarkod, currentKey.tetelszam, &path)) {
        case DocumentPrint::HandOverNotSaved:
            showError("A nyomtatási paraméterek mentése nem sikerült!"_cp, path.c_str());
            break;
        case DocumentPrint::Failed: showError("A bizonylat nyomtatása nem sikerült!"_cp); break;
        default: break;
    }
}

void TRaktarikonyvKeszitesForm::openProduct() {
    // The article comes from the current row of the list, not from the edit line, so a code that
    // is typed but not yet added does not count.
    const AnsiString code = tetelek->RecordCount() ? tetelek->cikkszam->AsString() : AnsiString();
    if (code.IsEmpty()) {
        showError(module_->GetText("keszletmsg_konyveles_nem_cikk").c_str());
        return;
    }
    UIModulePublics* front = module_ ? module_->BoundFront(104) : nullptr;
    if (!front) return;
    AruKeresesFuncParams r;
    r.mode = 8;
    r.kulcs = 2006;
    CopyText(r.cikkszam, code);
    front->CallFunc(tzTermekKereses, &r);
    refreshModebox();
}

// ---- front ---------------------------------------------------------------------------------------

bool OpenRaktarikonyvKeszites(KeszletGuiModule* module, void* request) {
    module->CheckFeatureWarn(1, kRaktariKonyveles, "RaktariKonyvelesKeszites");
    auto* r = static_cast<RaktariKonyvKeszitesFuncParams*>(request);
    // A call without a request starts a new posting, so the right to create one is checked before
    // any window appears. True is returned all the same, as the call has been dealt with.
    if (!r && !module->CheckAccess(4, kStockModule, StockCompany(module))) return true;
    if (r && r->select) {
        // A selecting caller gets a modal form of its own. The null global keeps it apart from the
        // ordinary editor window, which may be open with another posting. The request given before
        // the show is only kept, and initForm applies it.
        auto* form = new TRaktarikonyvKeszitesForm(module->Front()->Owner(), nullptr, module);
        bool ok = false;
        try {
            form->applyRequest(r);
            TWinControl* caller = nullptr;
            if (TForm* main = Application->MainForm()) caller = main->ActiveMDIChild() ? main->ActiveMDIChild() : main;
            ok = form->showModalFor(mrOk, caller);
            // A cancelled form gives back number 0, so the caller does not take the number it
            // passed in for a choice.
            if (!ok) r->tetelszam = 0;
        } catch (...) {
            // The form is freed on the way out of an exception as well, and the error goes on to
            // the caller.
            delete form;
            throw;
        }
        delete form;
        return ok;
    }
    bool created = false;
    TRaktarikonyvKeszitesForm* form = ShowSingleForm(
        RaktarikonyvKeszitesForm,
        [&] { return new TRaktarikonyvKeszitesForm(module->Front()->Owner(), &RaktarikonyvKeszitesForm, module); },
        created);
    Application->ProcessMessages();
    if (!form) return true;
    // A living form with an unsaved posting keeps it unless its user lets it go.
    if (!(r && r->mode == 1) && !MayReplaceDocument(form)) return true;
    // Opened without a request, the window gets a plain new posting; applyRequest then finds a
    // warehouse and sets movement type 2.
    RaktariKonyvKeszitesFuncParams fresh;
    fresh.mode = 4;
    form->applyRequest(r ? r : &fresh);
    return true;
}
