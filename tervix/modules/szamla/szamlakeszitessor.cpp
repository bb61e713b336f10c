// The invoice issuing form's amounts (lines, currency, VAT summary, cash rounding, totals, the
// amount still to be paid) and its entry row with the line operations.
#include <algorithm>
#include <cstdio>

#include "platform/sys/datetime.h"
#include "platform/sys/format.h"
#include "platform/sys/literal.h"
#include "platform/sys/rounding.h"
#include "tervix/db/datasets/anyag/arutorzscds.h"
#include "tervix/db/datasets/anyag/cikkarformacds.h"
#include "tervix/db/datasets/anyag/eladasiarcds.h"
#include "tervix/db/datasets/anyag/raktarcds.h"
#include "tervix/db/datasets/anyag/raktariarucds.h"
#include "tervix/db/datasets/biltosys/devizacds.h"
#include "tervix/db/datasets/param/arformacds.h"
#include "tervix/db/datasets/param/fizetesimodcds.h"
#include "tervix/db/datasets/partner/partnercds.h"
#include "tervix/db/datasets/penzugy/kiegyenlitescds.h"
#include "tervix/db/datasets/szamla/afakulcscds.h"
#include "tervix/db/datasets/szamla/nyomtatasimodcds.h"
#include "tervix/db/datasets/szamla/szamlaallomanycds.h"
#include "tervix/db/datasets/szamla/szamlafejcds.h"
#include "tervix/db/datasets/szamla/szamlaszamitas.h"
#include "tervix/db/datasets/szamla/szamlatetelcds.h"
#include "tervix/db/datasets/vcldbutil.h"
#include "tervix/db/records/szamlatipus.h"
#include "tervix/modules/szamla/szamladmod.h"
#include "tervix/modules/szamla/szamlakeszites.h"
#include "tervix/modules/szamla/szamlamodule.h"
#include "tervix/modules/torzs/arfolyambrowser.h"
#include "tervix/modules/torzs/arubrowser.h"
#include "tervix/modules/torzs/torzsmodule.h"
#include "tervix/services/DBWAnyag.h"
#include "tervix/services/DBWPartner.h"
#include "tervix/services/DBWPenzugy.h"
#include "tervix/services/FldSearch.h"
#include "tervix/services/QzSzamlazas.h"
#include "tervix/services/QzTorzsadatok.h"
#include "vclkit/Datasetguards.h"
#include "vclkit/Gridhelper.h"
#include "vclkit/Labellink.h"
#include "vclkit/Qzdbedit.h"
#include "vclkit/Qzdbgrid.h"
#include "vclkit/Qzradiobutton.h"
#include "vclkit/Vclhelper.h"

namespace {

// Called before amounts are read, so that a value still being typed is stored first. In other
// states it does nothing, which lets callers use it freely.
void PostIfEditing(TDataSet* ds) {
    if (ds->State() == dsEdit || ds->State() == dsInsert) ds->Post();
}
// An edit or insert already open is left as it is, so the values pending in it survive.
void EditIfBrowsing(TDataSet* ds) {
    if (ds->State() == dsBrowse) ds->Edit();
}

// The header's data-change handler held back while the totals are written.
class HoldDataChange {
public:
    // source_ is declared before held_, so it is set first. The handler is moved out and then
    // nulled explicitly, since a moved-from function object isn't guaranteed to be empty.
    explicit HoldDataChange(TDataSource* source) : source_(source), held_(std::move(source->OnDataChange)) {
        source_->OnDataChange = nullptr;
    }
    // Restoring in the destructor covers early returns and exceptions alike; without it the header
    // would stay without its handler.
    ~HoldDataChange() { source_->OnDataChange = std::move(held_); }
    // A copy would put the handler back at its own end, while the original still has to hold it.
    HoldDataChange(const HoldDataChange&) = delete;
    HoldDataChange& operator=(const HoldDataChange&) = delete;

private:
    TDataSource* source_;
    TDataChangeEvent held_;
};

}  // namespace

// ---- pad, decimals and currency ----

AnsiString TSzamlaKeszitesForm::decimalFormat(int decimals) const {
    // Stands in while the form has no module; being static, it is built once.
    static const DisplayFormats defaults;
    const DisplayFormats& f = module() ? module()->Formats() : defaults;
    // Decimals 0 to 4 map to formats 12 to 16, and values outside are clamped: 6 gives 16, and the
    // -1 of an unknown price form would give 12.
    return f.Get(12 + std::clamp(decimals, 0, 4));
}

// Finds the header's pad in tombok and leaves the cursor on it. Callers depend on that: they read
// tombok's fields straight after a true result. After false the cursor may be past the last row,
// so those fields must not be used.
bool TSzamlaKeszitesForm::locatePad() const {
    const int jelleg = fej->allomanyjelleg->AsInteger(), kod = fej->allomanykod->AsInteger();
    if (tombok->RecordCount() == 0) return false;
    // The current row is tried first, so repeated calls for the same pad cost no scan and move
    // nothing.
    if (tombok->allomanyjelleg->AsInteger() == jelleg && tombok->allomanykod->AsInteger() == kod) return true;
    for (tombok->First(); !tombok->Eof(); tombok->Next())
        if (tombok->allomanyjelleg->AsInteger() == jelleg && tombok->allomanykod->AsInteger() == kod) return true;
    return false;
}

// The order matters: devizas is read from the row that locatePad() has just found.
bool TSzamlaKeszitesForm::foreignPad() const { return locatePad() && tombok->devizas->AsBoolean(); }

// Gives the rounding for the pad's own currency (amount, net, vat, total) and for the other one.
// With amountDecimals 0 and foreignAmountDecimals 2, a forint pad gets amount 0 and other 2, a
// foreign pad amount 2 and other 0.
TSzamlaKeszitesForm::Decimals TSzamlaKeszitesForm::decimals() const {
    Decimals d;
    const bool found = locatePad();
    const bool foreign = found && tombok->devizas->AsBoolean();
    d.amount = foreign ? foreignAmountDecimals : amountDecimals;
    d.other = foreign ? amountDecimals : foreignAmountDecimals;
    // Without a pad there are no rounding flags to read; amount and other keep the values of a pad
    // that isn't foreign.
    if (!found) {
        d.quantity = d.net = d.vat = d.total = 0;
        return d;
    }
    d.quantity = tombok->mennytizedes->AsInteger();
    // The pad's flags round net, VAT and total separately, so a foreign pad with 2 decimals can
    // still have a whole total beside a net of 2 decimals.
    d.net = tombok->kerekadoalap->AsBoolean() ? 0 : d.amount;
    d.vat = tombok->kerekafa->AsBoolean() ? 0 : d.amount;
    d.total = tombok->kerekvegosszeg->AsBoolean() ? 0 : d.amount;
    return d;
}

// True when the header refers to a cancelled invoice and its type resolves to an invalidating one.
// recalcRounding() uses it to leave the lines alone.
bool TSzamlaKeszitesForm::cancelling() const {
    if (fej->RecordCount() == 0 || fej->stornosorszam->AsInteger() == 0) return false;
    nyomtatasimod_rec listed{};
    const int32_t kod = fej->nyomtatasmodkod->AsInteger();
    // A type that isn't in the list comes back as null; the base type is then worked out from the
    // code alone, with no listed record passed.
    const Variant base = szamlatipusok->Lookup("nyomtatasimodkod", Variant(kod), "rogzitesido");
    listed.nyomtatasimodkod = kod;
    if (!base.IsNull() && !base.IsEmpty()) listed.rogzitesido = base.AsInteger();
    return szamlatipus::Ervenytelenito(
        szamlatipus::Alaptipus(kod, base.IsNull() || base.IsEmpty() ? nullptr : &listed));
}

// How many units of the currency the rate is quoted for: with a unit of 100 and a rate of 250, one
// unit is worth 2.5. An empty or unlisted code gives 1, so the rate is taken as it stands. The
// scan moves the cursor of devizak.
int TSzamlaKeszitesForm::currencyUnit() const {
    const AnsiString code = fej->mnbkod->AsString();
    if (code.IsEmpty()) return 1;
    for (devizak->First(); !devizak->Eof(); devizak->Next())
        if (devizak->mnbkod->AsString() == code) return devizak->valtasiegysegField->AsInteger();
    return 1;
}

double TSzamlaKeszitesForm::factor() const {
    return DevizaSzorzo(foreignPad(), fej->arfolyam->AsFloat(), currencyUnit());
}

// The pad's own currency is shown when both sides agree: foreign chosen on a foreign pad, or
// forint on a forint pad. When they differ, the dev... fields are the ones shown and typed into.
bool TSzamlaKeszitesForm::ownDisplay() const { return radDeviza->Checked() == foreignPad(); }

// ---- amounts ----

void TSzamlaKeszitesForm::recalcLine(TDBWSzamlatetelCDS* rows, bool allRows) {
    // The calculation reads the stored row, so a pending edit has to be posted before it.
    PostIfEditing(rows);
    const Decimals d = decimals();
    const TetelSzamitas calc(foreignPad() ? 1 : 0, fej->arfolyam->AsFloat(), currencyUnit(), d.net, d.vat, d.other,
                             d.other);
    if (allRows) {
        // The guards end in reverse order: the bookmark returns to the user's row while scroll
        // handling is still off. Otherwise the walk over the lines would run the scroll handler
        // and overwrite the entry row.
        DisableOnScroll noScroll(rows);
        AutoBookmark back(rows);
        QzSzamlazas::RecalcTetelek(rows, calc);
    } else if (rows->RecordCount() > 0) {
        // Works on the current row alone; an empty dataset is skipped because it has no row to
        // calculate.
        calc.calcTetel(rows);
    }
}

// Recalculates the entry row after typing. In the pad's own currency the full line calculation
// runs; in the other currency the dev... amounts are derived from devkialar, and kialar waits
// until lineOperation() converts it.
void TSzamlaKeszitesForm::recalcEntryRow() {
    PostIfEditing(tetel);
    if (ownDisplay()) {
        recalcLine(tetel, false);
        return;
    }
    // The other currency shown: only its amounts follow what was typed.
    const int other = decimals().other;
    tetel->Edit();
    // With quantity 2, price 5.00, a rate of 27 and two decimals: net 10.00, VAT 2.70, gross
    // 12.70. Net is rounded first and VAT is taken from the rounded net, so the three figures add
    // up.
    const double net = SimpleRoundTo(tetel->mennyiseg->AsFloat() * tetel->devkialar->AsFloat(), -other);
    const double rate = tetel->afakulcs->AsFloat();
    // A rate of 0.01 or less, negative values included, gives no VAT.
    const double vat = rate > 0.01 ? SimpleRoundTo(rate * net * 0.01, -other) : 0.0;
    tetel->devnettoertek->SetAsFloat(net);
    tetel->devafaertek->SetAsFloat(vat);
    tetel->devbruttoertek->SetAsFloat(net + vat);
    tetel->Post();
}

// Lines come before totals because the totals are built from the lines' stored amounts. The
// rounding line and the VAT summary aren't rebuilt here; lineOperation() does that itself.
void TSzamlaKeszitesForm::recalcAll() {
    PostIfEditing(fej);
    recalcLine(tetelek, true);
    recalcLine(tetel, false);
    recalcTotals();
}

void TSzamlaKeszitesForm::recalcTotals() {
    // Posted before the handler is held back, so a change the user left pending in the header is
    // still reported; what the totals write afterwards is not.
    PostIfEditing(fej);
    const Decimals d = decimals();
    HoldDataChange hold(fejSource);
    // Summing walks the lines. Scroll handling and the controls stay off until the bookmark has
    // returned to the row, otherwise the entry row would be refilled on the way.
    DisableOnScroll noScroll(tetelek);
    EnableControlsGuard controls(tetelek, true);
    AutoBookmark back(tetelek);
    SzamlaOsszesito(foreignPad() ? 1 : 0, fej->arfolyam->AsFloat(), currencyUnit(), d.net, d.vat, d.other)
        .calc(tetelek, fej);
}

void TSzamlaKeszitesForm::rebuildVatSummary() {
    // The scroll handling comes back last: enabling the controls reports the row again.
    DisableOnScroll noScroll(tetelek);
    EnableControlsGuard controls(tetelek, true);
    EnableControlsGuard summaryControls(afaosszesites, true);
    // Declared last and so ended first: the row is back in place before the controls and the
    // scroll handling return.
    AutoBookmark back(tetelek);
    // The sheet is headed "in forints": a foreign-currency invoice shows its forint figures.
    BuildAfaOsszesites(tetelek, tetelek->FieldByName("afaprint"), afaosszesites, foreignPad());
}

// Translates the header's payment method code into its type. An unlisted code gives -1, which
// matches none of the types tested by the callers. The scan moves the cursor of fizmodok.
int TSzamlaKeszitesForm::paymentType() const {
    const int code = fej->fizmodkod->AsInteger();
    for (fizmodok->First(); !fizmodok->Eof(); fizmodok->Next())
        if (fizmodok->fizetesimodkod->AsInteger() == code) return fizmodok->tipus->AsInteger();
    return -1;
}

void TSzamlaKeszitesForm::recalcRounding() {
    if (cancelling()) return;  // the cancelled invoice's rounding line stays, reversed
    const int t = paymentType();
    // Types 1 and 3 are rounded as cash, and just on a pad in the home currency; a foreign invoice
    // gets no cash rounding.
    const bool cash = !foreignPad() && (t == 1 || t == 3);
    DisableOnScroll noScroll(tetelek);
    EnableControlsGuard controls(tetelek, true);
    // Called with cash false as well, so that switching away from a cash method also reaches the
    // lines.
    QzSzamlazas::KerekitesSor(fej, tetelek, nullptr, cash);
    if (!cash) return;
    // The new rounding line (the last by number) gets its VAT print text like the others.
    AutoBookmark back(tetelek);
    // The line is looked for at the end of the list, so this depends on the rounding line having
    // the highest number.
    tetelek->Last();
    // If no rounding line was made, the last row is an ordinary line; the name test keeps it from
    // being edited.
    if (tetelek->megnevezes->AsString() != AnsiString(QzSzamlazas::kKerekitesSzoveg)) return;
    tetelek->Edit();
    UpdateTetelErtekek(tetelek, 1, afakulcsok, tetelek->FieldByName("afaprint"));
    tetelek->Post();
}

// Swaps the grid's price and net columns and the edit boxes between the pad's currency and the
// other one. It reads the radio buttons and the pad, so both must be set before the call. It
// converts no amounts.
void TSzamlaKeszitesForm::switchDisplay() {
    const bool own = ownDisplay();
    TDBGridColumns* c = gridTetelsor->Columns();
    while (c->Count() > 6) tetelCustomizer->delColumn(c->Count() - 1);
    // The first six columns are common to both views and stay; the price and net columns are taken
    // off the end and added again for the chosen currency.
    tetelCustomizer->addColumn(own ? "kialar" : "devkialar", 80, true);
    tetelCustomizer->addColumn(own ? "nettoertek" : "devnettoertek", 80, true);
    alignGridColumns();
    for (TControl* x : std::initializer_list<TControl*>{edNettoErtek, edAFAErtek, edBruttoErtek, edAr, edTetelsorErtek})
        x->SetVisible(own);
    for (TControl* x : std::initializer_list<TControl*>{edNettoErtekDev, edAFAErtekDev, edBruttoErtekDev, edArDev,
                                                        edTetelsorErtekDev}) {
        x->SetVisible(!own);
        x->SetEnabled(!own);
    }
    // The hidden price box is disabled too, so input goes to the one price box that belongs to the
    // view.
    edAr->SetEnabled(own);
    const AnsiString home = homeCurrency.IsEmpty() ? AnsiString("Ft") : homeCurrency;
    // The label follows the chosen button and not the pad: the header's currency code for the
    // foreign view, the home currency or "Ft" for the other.
    labErtekDev->SetCaption(radDeviza->Checked() ? fej->mnbkod->AsString() : home);
}

void TSzamlaKeszitesForm::setDisplayFromPad() {
    {
        // Setting the buttons would run their click handlers, possibly in between, when just one
        // of them is changed. The pause ends with the block, and the view is then switched once.
        PauseOnClick<TQzRadioButton> p1(radForint), p2(radDeviza);
        const bool foreign = foreignPad();
        radDeviza->SetChecked(foreign);
        radForint->SetChecked(!foreign);
    }
    switchDisplay();
}

// Must run again when the pad or a decimals setting changes, because the formats are copied into
// the fields. Display alone is affected; the rounding of stored values comes from decimals() in
// the calculations.
void TSzamlaKeszitesForm::applyDisplayFormats() {
    const Decimals d = decimals();
    const bool foreign = foreignPad();
    for (TDBWSzamlatetelCDS* rows : {tetelek, tetel}) {
        rows->mennyiseg->DisplayFormat = decimalFormat(d.quantity);
        rows->nettoertek->DisplayFormat = decimalFormat(d.net);
        rows->afaertek->DisplayFormat = decimalFormat(d.vat);
        rows->bruttoertek->DisplayFormat = decimalFormat(d.total);
        rows->devnettoertek->DisplayFormat = decimalFormat(d.other);
        rows->devafaertek->DisplayFormat = rows->devnettoertek->DisplayFormat;
        rows->devbruttoertek->DisplayFormat = rows->devnettoertek->DisplayFormat;
        // devkialar holds the price in the currency the pad doesn't use, so a foreign pad takes
        // the home price decimals here and a forint pad the foreign ones.
        rows->devkialar->DisplayFormat = decimalFormat(foreign ? unitPriceDecimals : foreignUnitPriceDecimals);
    }
    tetelek->kialar->DisplayFormat = decimalFormat(priceDecimals);
    // The entry row follows its own price form, while the list uses one precision for its whole
    // price column, kept up by lineOperation().
    tetel->kialar->DisplayFormat = decimalFormat(entryPrecision());
    fej->ertek->DisplayFormat = decimalFormat(d.total);
    fej->nettoertek->DisplayFormat = decimalFormat(d.net);
    fej->afaertek->DisplayFormat = decimalFormat(d.vat);
    fej->devertek->DisplayFormat = decimalFormat(d.other);
    fej->devnettoertek->DisplayFormat = fej->devertek->DisplayFormat;
    fej->devafaertek->DisplayFormat = fej->devertek->DisplayFormat;
    // fizetendo is reached by name, so the cast requires that the field be created as a float
    // field.
    static_cast<TFloatField*>(fej->FieldByName("fizetendo"))->DisplayFormat = fej->ertek->DisplayFormat;
}

void TSzamlaKeszitesForm::refreshRate() {
    // A pending header change is stored first, so the rate is filled for the values the user sees.
    // The recalculation must follow it, as the amounts in the other currency depend on the rate.
    PostIfEditing(fej);
    arfolyamBrowser->FillRate(ArfolyamBrowser::kAlap);
    recalcAll();
}

// Works out what is still to be paid, writes it to the header's fizetendo and sets the overdue
// flag. On a pad without payment tracking, or with a total of zero or less, the amount is 0.
void TSzamlaKeszitesForm::calcOutstanding() {
    double remainder = 0;
    overdue = false;
    TSzamlaDMod* d = dmod();
    // This is the payment method's code, while paymentType() below gives its type; the two
    // comparisons with 1 test different things.
    const int fizmod = fej->fizmodkod->AsInteger();
    // locatePad() has to come first: kiegyenlites here and devizas further down are read from the
    // row it finds.
    if (locatePad() && tombok->kiegyenlites->AsBoolean() && fizmod != 1 && fej->ertek->AsFloat() > 0) {
        double paidSum = 0;
        LocalCds<TDBWKiegyenlitesCDS> paid;
        CDSRecStore<kiegyenlites_rec, 0> store(paid.get());
        // If the payments can't be read, paidSum stays 0 and the whole total counts as
        // outstanding.
        if (d && d->penzugy &&
            d->penzugy->ReadSzamlaKiegyenlitesek(store, fej->allomanykod->AsInteger(), fej->tetelszam->AsInteger(),
                                                 true) == 0) {
            // each payment as much as it pays in the invoice's currency
            SzamlaPenznem invoice = SzamlaPenznem::Szamla(tombok->devizas->AsBoolean(), fej->mnbkod->AsString().c_str(),
                                                          fej->arfolyam->AsFloat());
            // Payments may be in another currency than the invoice; the list's units are needed to
            // convert rates quoted for more than one unit.
            invoice.egysegek = devizak->valtasiegysegek();
            for (paid->First(); !paid->Eof(); paid->Next())
                paidSum += invoice.Kiegyenlites(paid->ertek->AsFloat(), paid->mnbkod->AsString().c_str(),
                                                paid->arfolyam->AsFloat());
        }
        remainder = SzamlaPenznem::Hatralek(fej->ertek->AsFloat(), paidSum);
    }
    // A missing date can't be overdue; the null test keeps it from being read as a very early
    // date.
    if (remainder > 0 && !fej->teljesites->IsNull() && fej->teljesites->AsDateTime() < Now()) {
        overdue = paymentType() != 1;
    }
    {
        // The handler is held back for this write alone, so storing the computed amount isn't
        // taken for a change made by the user.
        HoldDataChange hold(fejSource);
        EditIfBrowsing(fej);
        fej->FieldByName("fizetendo")->SetAsFloat(remainder);
        fej->Post();
    }
    // Colour value 255 is pure red. When nothing is overdue the colour is copied from the gross
    // box, which takes back an earlier red.
    if (edHatralek->Visible())
        edHatralek->Font().SetColor(overdue ? static_cast<TColor>(255) : edBruttoErtek->Font().Color());
}

// ---- entry row ----

int TSzamlaKeszitesForm::priceFormPrecision(int arforma) const {
    // -1 means no such price form, as 0 is a real precision; callers must test for p >= 0. The
    // scan moves the cursor of arformak.
    if (arforma <= 0) return -1;
    for (arformak->First(); !arformak->Eof(); arformak->Next())
        if (arformak->arformakod->AsInteger() == arforma) return arformak->pontossag->AsInteger();
    return -1;
}

AnsiString TSzamlaKeszitesForm::priceFormCurrency(int arforma) const {
    if (arforma <= 0) return {};
    for (arformak->First(); !arformak->Eof(); arformak->Next())
        if (arformak->arformakod->AsInteger() == arforma) return arformak->devizanem->AsString();
    return {};
}

// Describes the invoice's currency with its rate and the units of the listed currencies;
// fillEntryFromItem() uses it to convert a price form's price.
SzamlaPenznem TSzamlaKeszitesForm::padCurrency() const {
    SzamlaPenznem p = SzamlaPenznem::Szamla(foreignPad(), fej->mnbkod->AsString().c_str(), fej->arfolyam->AsFloat());
    p.egysegek = devizak->valtasiegysegek();
    return p;
}

// An entry row without a listed price form falls back to unitPriceDecimals.
int TSzamlaKeszitesForm::entryPrecision() const {
    const int p = priceFormPrecision(tetel->arforma->AsInteger());
    return p >= 0 ? p : unitPriceDecimals;
}

// Copies the list's current line into the entry row, where it can be changed and put back. This is
// why code that walks tetelek switches scroll handling off first. An empty list leaves the entry
// row as it was.
void TSzamlaKeszitesForm::itemListScrolled() {
    if (tetelek->RecordCount() == 0) return;
    tetel->Edit();
    CopyFieldValues(tetel, tetelek, true);
    // Without several warehouses in use, the first listed one replaces whatever the line holds.
    if (!manyWarehouses && raktarak->RecordCount() > 0) {
        raktarak->First();
        tetel->raktarkod->SetAsInteger(raktarak->raktarkod->AsInteger());
    }
    tetel->Post();
    // A stored line keeps its net unit price: it is shown, and put back, as a net price.
    setGrossEntry(false);
    if (aruSearch) aruSearch->settle();
}

// Empties the entry row but keeps its warehouse and price form, so that the next line starts with
// the same ones.
void TSzamlaKeszitesForm::clearEntryRow() {
    PostIfEditing(tetel);
    // Both values are read before the loop below, which clears these two fields along with the
    // rest.
    const Variant raktar = tetel->raktarkod->Value(), arforma = tetel->arforma->Value();
    tetel->Edit();
    for (int i = 0; i < tetel->FieldCount(); ++i) tetel->Fields(i)->Clear();
    tetel->raktarkod->SetValue(raktar);
    tetel->arforma->SetValue(arforma);
    tetel->Post();
}

// Chooses the price form and warehouse for a new line. The buyer's price form goes before the
// pad's; the warehouse is the pad's, else the first listed. What can't be found stays as
// clearEntryRow() kept it.
void TSzamlaKeszitesForm::setEntryDefaults() {
    int arforma = 0, raktar = 0;
    TSzamlaDMod* d = dmod();
    const AnsiString buyer = fej->vevokod->AsString();
    if (d && d->partner && !buyer.IsEmpty()) {
        LocalCds<TDBWPartnerCDS> partner;
        CDSRecStore<partner_rec, dbrec::partner::PARTNER> store(partner.get());
        if (d->partner->GetPartner(store, buyer.c_str(), true) == 0 && partner->RecordCount() > 0) {
            partner->First();
            arforma = partner->arforma->AsInteger();
        }
    }
    if (locatePad()) {
        if (arforma <= 0) arforma = tombok->arforma->AsInteger();
        raktar = tombok->raktarkod->AsInteger();
        if (raktar <= 0 && raktarak->RecordCount() > 0) {
            raktarak->First();
            raktar = raktarak->raktarkod->AsInteger();
        }
    }
    if (raktar > 0) {
        tetel->Edit();
        tetel->raktarkod->SetAsInteger(raktar);
        tetel->Post();
    }
    // Passing false keeps a price already in the row; a click on a price form clears it.
    if (arforma > 0) selectPriceForm(arforma, false);
}

void TSzamlaKeszitesForm::selectPriceForm(int arforma, bool byClick) {
    // A null field reads as 0, so without the null test choosing price form 0 on an empty row
    // would store nothing.
    if (tetel->arforma->AsInteger() != arforma || tetel->arforma->IsNull()) {
        tetel->Edit();
        tetel->arforma->SetAsInteger(arforma);
        tetel->Post();
    }
    const int p = priceFormPrecision(arforma);
    tetel->kialar->DisplayFormat = decimalFormat(p >= 0 ? p : priceDecimals);
    // Net is assumed unless cikkarformak marks the price form as gross; the first matching row
    // decides.
    bool gross = false;
    if (arforma > 0)
        for (cikkarformak->First(); !cikkarformak->Eof(); cikkarformak->Next())
            if (cikkarformak->arforma->AsInteger() == arforma) {
                gross = cikkarformak->brutto->AsBoolean();
                break;
            }
    setGrossEntry(gross);
    // The price belonged to the price form chosen before, so after a user's click it has to be
    // given again.
    if (byClick) {
        tetel->Edit();
        tetel->kialar->Clear();
        tetel->Post();
    }
}

void TSzamlaKeszitesForm::setGrossEntry(bool gross) {
    // The flag decides in lineOperation() whether the typed price is divided by the VAT rate, so
    // it must agree with what kialar holds. A line copied back from the list is already net and
    // needs 0.
    unitPriceMode = gross ? 1 : 0;
    labNetto->SetVisible(!gross);
    labBrutto->SetVisible(gross);
    labBrutto->SetEnabled(gross);
}

void TSzamlaKeszitesForm::setKeyMode(int mode) {
    itemKeyMode = mode;
    labCikkszam->SetVisible(mode == kKeyCikkszam);
    labVonalkod->SetVisible(mode == kKeyVonalkod);
    labVonalkod->SetEnabled(mode == kKeyVonalkod);
    labAzonosito->SetVisible(mode == kKeyAzonosito);
    labAzonosito->SetEnabled(mode == kKeyAzonosito);
    // The search key has to change together with the label, so that a typed code is looked up as
    // what the label says. aruSearch must exist by this point.
    if (mode == kKeyCikkszam) aruSearch->codeKey = 2006;
    else if (mode == kKeyVonalkod) aruSearch->codeKey = 29001;
}

void TSzamlaKeszitesForm::fillEntryFromItem() {
    // While the user is still in the opened drop-down list, the row gets just a quantity of 1 and
    // no item is read.
    if (ActiveControl() == cbAruList && aruSearch->Opener()) {
        tetel->Edit();
        tetel->mennyiseg->SetAsFloat(1);
        tetel->Post();
        return;
    }
    PostIfEditing(tetel);
    const AnsiString code = tetel->arukod->AsString();
    TSzamlaDMod* d = dmod();
    if (code.IsEmpty()) {
        // A row with a name but no code is a free text line and is kept; the row is cleared when
        // both are empty.
        if (tetel->megnevezes->AsString().IsEmpty()) clearEntryRow();
    } else if (d && d->torzsadatok) {
        LocalCds<TDBWArutorzsCDS> item;
        LocalCds<TDBWEladasiarCDS> price;
        CDSRecStore<arutorzs_rec, dbrec::anyag::ARUTORZS> itemStore(item.get());
        CDSRecStore<eladasiar_rec, dbrec::anyag::ELADASIAR> priceStore(price.get());
        const int32_t raktar = tetel->raktarkod->AsInteger(), arforma = tetel->arforma->AsInteger();
        // The code's search has just read the item in the line's warehouse: its row gives the
        // item, and only the line's price is read. Anything else reads item, stock and price.
        bool read = false;
        // The search's row is used when it is the single one and matches both code and warehouse;
        // otherwise a row left from an earlier search could fill in the wrong item.
        if (itemFromSearch_ && raktar != 0 && raktariaruk->Active() && raktariaruk->RecordCount() == 1 &&
            raktariaruk->cikkszam->AsString() == code && raktariaruk->raktarkod->AsInteger() == raktar) {
            arutorzs_rec r{};
            read = raktariaruk->readRecord(&r, 0) && itemStore.receive(&r, 0) &&
                   d->torzsadatok->ReadEladasiar(&priceStore, code.c_str(), raktar, arforma) == 0;
            // A half successful attempt may have left a record behind. Both stores are emptied so
            // that the full read below doesn't add to it.
            if (!read) {
                item->EmptyDataSet();
                price->EmptyDataSet();
            }
        }
        if (!read)
            read = d->torzsadatok->ReadCikkKeszlet(&itemStore, nullptr, &priceStore, code.c_str(), raktar, arforma) == 0;
        if (read && item->RecordCount() > 0) {
            item->First();
            tetel->Edit();
            // Bit 0 of specialis marks a text line: 1 and 3 do, 2 doesn't.
            if ((item->specialis->AsInteger() & 1) != 0) {
                // A text line: the name alone.
                tetel->arukod->Clear();
                tetel->megnevezes->SetAsString(item->nev->AsString());
                for (TField* f : std::initializer_list<TField*>{tetel->itj, tetel->afakulcs, tetel->egysegnev,
                                                                tetel->kialar})
                    f->Clear();
            } else {
                tetel->arukod->SetAsString(item->cikkszam->AsString());
                tetel->megnevezes->SetAsString(item->nev->AsString());
                tetel->itj->SetAsString(item->itj->AsString());
                tetel->afakulcs->SetAsFloat(item->afakulcs->AsFloat());
                tetel->egysegnev->SetAsString(item->mennyegyseg->AsString());
                price->First();
                // A price form of another currency than the pad's gives its price at the invoice's
                // rate; without that rate the price stays empty.
                const std::optional<double> ar =
                    price->RecordCount() == 0
                        ? std::optional<double>(0.0)
                        : padCurrency().Egysegar(price->ar->AsFloat(), priceFormCurrency(arforma).c_str(),
                                                 foreignPad() ? foreignUnitPriceDecimals : unitPriceDecimals);
                if (ar) tetel->kialar->SetAsFloat(*ar);
                else tetel->kialar->Clear();
                // Runs after afakulcs is set, because the row's other VAT fields are filled on the
                // basis of its values.
                UpdateTetelAfaFields(tetel, 3, afakulcsok, tetel->FieldByName("afaprint"));
                // Items with termek 2 carry no warehouse, which also frees the line from the mixed
                // warehouse test in checkLine().
                if (item->termek->AsInteger() == 2) tetel->raktarkod->Clear();
            }
            tetel->Post();
        }
    }
    // Runs even when no item was found, so the amounts agree with whatever the row now holds.
    recalcEntryRow();
    if (fromDropDown_) edMennyiseg->SetFocus();
}

bool TSzamlaKeszitesForm::browseItem(TObject* sender) {
    PostIfEditing(tetel);
    aruBrowser->defaultKind = itemKeyMode == kKeyVonalkod   ? AruBrowser::kVonalkod
                              : itemKeyMode == kKeyAzonosito ? AruBrowser::kAzonosito
                                                             : AruBrowser::kKod;
    // When the user chooses nothing, the entry row isn't filled and the focus stays.
    if (!aruBrowser->Browse(sender)) return false;
    fillEntryFromItem();
    pageTetel->SetActivePageIndex(0);
    if (edMennyiseg->CanFocus()) edMennyiseg->SetFocus();
    return true;
}

void TSzamlaKeszitesForm::openProductSheet() {
    const AnsiString code = tetel->arukod->AsString();
    if (code.IsEmpty()) {
        showWarning(text("szamlamsg_invoice_not_product"));
        return;
    }
    AruKeresesFuncParams r;
    r.mode = 8;
    r.kulcs = 2006;
    // The copy is cut to the size of the field and ends with a terminator, so a longer code can't
    // run over it.
    std::snprintf(r.cikkszam, sizeof r.cikkszam, "%s", code.c_str());
    if (aruBrowser->front) aruBrowser->front->CallFunc(tzTermekKereses, &r);
}

// Enter adds the entry row as a new line, Ctrl+Enter inserts it before the current one, F11 writes
// it over the current one, Escape drops it and F9 opens the item browser.
void TSzamlaKeszitesForm::itemKeyDown(TObject* sender, WORD& key, TShiftState shift) {
    int code = 0;
    switch (key) {
        case VK_RETURN: code = (shift & ssCtrl) ? opBeszur : opUj; break;
        case VK_F11: code = opModosit; break;
        case VK_DELETE:
            // Delete removes a line from the grid alone; in an edit box it must go on deleting
            // characters.
            if (sender == gridTetelsor) code = opTorol;
            break;
        case VK_ESCAPE: code = opElvet; break;
        case VK_F9:
            if (sender == edArukod || sender == edArunev) {
                key = 0;
                browseItem(sender);
            }
            return;
        default: return;
    }
    if (code == 0) return;
    // Zeroing the key marks it as handled, so the control doesn't act on it as well.
    key = 0;
    lineOperation(code);
}

// Decides whether the entry row may become a line; it shows the message itself. lineOperation()
// calls it before touching the list, so a refusal changes no lines.
bool TSzamlaKeszitesForm::checkLine() {
    auto zero = [](TField* f) { return FieldIsZero(f, 4); };
    auto empty = [](TField* f) { return StringFieldIsEmpty(f); };
    const bool complete = !zero(tetel->kialar) && !zero(tetel->nettoertek) && !zero(tetel->mennyiseg) &&
                          (!empty(tetel->arukod) || !empty(tetel->megnevezes)) && !empty(tetel->afakod);
    // A bare row has no price, quantity, code or VAT code. The name isn't tested, so a line of
    // text alone passes; a row between bare and complete is refused.
    const bool bare = zero(tetel->kialar) && zero(tetel->nettoertek) && zero(tetel->mennyiseg) && empty(tetel->arukod) &&
                      empty(tetel->afakod) && zero(tetel->devkialar);
    if (!complete && !bare) {
        showError(text("szamlamsg_hibas_szamlasor").c_str());
        return false;
    }
    const int raktar = tetel->raktarkod->AsInteger();
    if (raktar != 0) {
        DisableOnScroll noScroll(tetelek);
        AutoBookmark back(tetelek);
        for (tetelek->First(); !tetelek->Eof(); tetelek->Next()) {
            const int other = tetelek->raktarkod->AsInteger();
            // Comparing with the first line that has a warehouse is enough, as the later ones had
            // to match it when added. With lines in 0, 2, 2 an entry in 2 passes at the second
            // line and one in 3 is refused.
            if (other == 0) continue;
            if (other != raktar) {
                showError(text("szamlamsg_szamlasor_raktarmix").c_str());
                return false;
            }
            break;
        }
    }
    TSzamlaDMod* d = dmod();
    if (!d || !d->szamlazas || empty(tetel->arukod)) return true;
    // Stock counts when posting is switched on and the pad posts to the warehouse; the flag is
    // passed on, so the check's other tests still run without it.
    const bool stock = stockPosting && locatePad() && tombok->raktarikonyveles->AsBoolean();
    return checkStock(tetel, stock, tetel->arukod->AsString()) == 0;
}

// Returns 0 when the rows may be issued and a different number for each kind of refusal, after
// showing its message. A warning about short stock still returns 0. rowCode may be empty when more
// than one row is checked.
int TSzamlaKeszitesForm::checkStock(TDBWSzamlatetelCDS* rows, bool stock, const AnsiString& rowCode) {
    TSzamlaDMod* d = dmod();
    if (!d || !d->szamlazas) return 1;
    double free = 0;
    char item[17] = {};
    const int s = d->szamlazas->CheckSzamlaKeszlet(rows, &free, &item, stock, true);
    // The refused line's code: the entry row's own, else the one the check names, else the row
    // the check stopped on.
    const AnsiString code = !rowCode.IsEmpty() ? rowCode : item[0] ? AnsiString(item) : rows->arukod->AsString();
    switch (s) {
        case 0: return 0;
        case 2:
            // An item missing from the goods master names its code.
            showError(text("szamlamsg_hibas_szamlasor").c_str(), code.c_str());
            return 5;
        case 3: showError(text("szamlamsg_szamlasor_raktarmix").c_str()); return 6;
        case 4: {
            // Mode 3 accepts a shortage silently, mode 2 warns and accepts, and the other modes
            // refuse the line with 7.
            if (stockShortageMode == 3) return 0;
            char message[256], detail[256];
            std::snprintf(message, sizeof message, text("szamlamsg_nincskeszlet_szlasor").c_str(), item);
            const AnsiString amount = FormatFloat(decimalFormat(quantityDecimals), free);
            std::snprintf(detail, sizeof detail, text("szamlamsg_nincskeszlet_szlasor_desc").c_str(),
                          amount.IsEmpty() ? "0" : amount.c_str());
            if (stockShortageMode == 2) {
                showWarning(AnsiString(message), detail);
                return 0;
            }
            showError(message, detail);
            return 7;
        }
        case 5: showError(text("szamlamsg_szamlasor_tiltottcikk").c_str(), code.c_str()); return 8;
        default: showError(text("szamlamsg_hibas_szamlasor").c_str()); return 1;
    }
}

// Carries out one line operation from start to end: the entry row is completed and checked, the
// list changed, the entry row prepared again, then rounding, totals and VAT summary follow. Early
// returns leave the list and the totals untouched.
void TSzamlaKeszitesForm::lineOperation(int code) {
    PostIfEditing(tetel);
    PostIfEditing(fej);
    const bool putting = code == opUj || code == opModosit || code == opBeszur;
    if (putting) {
        tetel->Edit();
        // A priced row without a quantity counts as one piece; a text line without a price keeps
        // its empty quantity.
        if (!FieldIsZero(tetel->kialar, 4) && FieldIsZero(tetel->mennyiseg, 4)) tetel->mennyiseg->SetAsFloat(1);
        // A line without an item code moves no stock, so it mustn't hold a warehouse that
        // checkLine() would compare.
        if (StringFieldIsEmpty(tetel->arukod)) tetel->raktarkod->Clear();
        UpdateTetelErtekek(tetel, 1, afakulcsok, tetel->FieldByName("afaprint"));
        const int p = entryPrecision();
        if (!ownDisplay()) {
            // A price typed in the other currency into the pad's currency.
            const double rate = fej->arfolyam->AsFloat();
            const int unit = currencyUnit();
            // With rate 400 and unit 1, a price of 1000 typed on a foreign pad becomes 1000 *
            // 1/400 = 2.5, and 2.5 typed on a forint pad becomes 1000. Zero rates and units are
            // caught to avoid a division by zero.
            const double g = foreignPad() ? (rate == 0 ? 0.0 : unit / rate) : (unit == 0 ? rate : rate / unit);
            tetel->kialar->SetAsFloat(SimpleRoundTo(tetel->devkialar->AsFloat() * g, -p));
        }
        tetel->Post();
        recalcLine(tetel, false);
        if (!checkLine()) return;
    }
    // Both precisions are taken before the list changes: after a deletion the line's price form
    // could no longer be read.
    const int oldPrecision = priceDecimals;
    const int linePrecision = putting ? entryPrecision()
                                      : (tetelek->RecordCount() > 0 ? std::max(0, priceFormPrecision(tetelek->arforma->AsInteger())) : 0);
    {
        DisableOnScroll noScroll(tetelek);
        EnableControlsGuard controls(tetelek, true);
        // A gross price is stored as net on the line; the entry row keeps the price as typed, so
        // a refused or repeated operation never converts it twice.
        const int netPrecision = entryPrecision();
        auto putLine = [this, netPrecision](int number, bool append) {
            if (append) tetelek->Append();
            else tetelek->Edit();
            CopyFieldValues(tetelek, tetel, true);
            const double rate = tetelek->afakulcs->AsFloat();
            // A gross 1270 at a rate of 27 is stored as 1270 / 1.27 = 1000. Rates below 0.01 leave
            // the price alone, as there is no VAT to take out.
            if (unitPriceMode == 1 && rate >= 0.01)
                tetelek->kialar->SetAsFloat(SimpleRoundTo(tetelek->kialar->AsFloat() / (1 + rate * 0.01), -netPrecision));
            // The document's keys and the line number are set after the copy, which would
            // otherwise leave the entry row's own values in them.
            tetelek->allomanyjelleg->SetAsInteger(fej->allomanyjelleg->AsInteger());
            tetelek->allomanykod->SetAsInteger(fej->allomanykod->AsInteger());
            tetelek->tetelszam->SetAsInteger(fej->tetelszam->AsInteger());
            tetelek->tetelsorszam->SetAsInteger(number);
            UpdateTetelErtekek(tetelek, 1, afakulcsok, tetelek->FieldByName("afaprint"));
            tetelek->Post();
            // The copied amounts were calculated from the price as typed; after the conversion to
            // net they have to be calculated again.
            if (unitPriceMode == 1) recalcLine(tetelek, false);
        };
        switch (code) {
            case opElvet:
                // Clearing keeps the last warehouse and price form, so the defaults must be set
                // after it to replace them.
                clearEntryRow();
                setEntryDefaults();
                return;
            case opUj: {
                int last = 0;
                // The highest number is sought instead of counting rows, since a deletion leaves
                // gaps: after 1, 2, 4 the new line gets 5.
                for (tetelek->First(); !tetelek->Eof(); tetelek->Next())
                    last = std::max(last, tetelek->tetelsorszam->AsInteger());
                putLine(last + 1, true);
                break;
            }
            case opBeszur: {
                const int at = tetelek->RecordCount() > 0 ? tetelek->tetelsorszam->AsInteger() : 0;
                if (at < 1) return;
                // Renumbering goes from the end so that no two lines share a number on the way:
                // inserting at 2 into 1, 2, 3 makes 3 into 4, then 2 into 3, and the new line
                // takes 2.
                for (tetelek->Last(); !tetelek->Bof(); tetelek->Prior()) {
                    const int n = tetelek->tetelsorszam->AsInteger();
                    if (n >= at) {
                        tetelek->Edit();
                        tetelek->tetelsorszam->SetAsInteger(n + 1);
                        tetelek->Post();
                    }
                }
                putLine(at, true);
                break;
            }
            case opModosit: {
                const int at = tetelek->RecordCount() > 0 ? tetelek->tetelsorszam->AsInteger() : 0;
                if (at < 1) return;
                putLine(at, false);
                break;
            }
            case opTorol:
                if (tetelek->RecordCount() == 0) return;
                tetelek->Delete();
                break;
            default: return;
        }
        clearEntryRow();
        // After a deletion the entry row keeps the warehouse and price form in use instead of
        // going back to the defaults.
        if (code != opTorol) setEntryDefaults();
        markEditing(nullptr, true);
    }
    if (code == opUj || code == opModosit) {
        if (edArunev->CanFocus()) edArunev->SetFocus();
    }
    // The order matters: the rounding line is one of the lines that the totals and the VAT summary
    // are then built from.
    recalcRounding();
    recalcTotals();
    rebuildVatSummary();
    updatePadCombo();
    // The list's price precision.
    if (code == opUj || code == opBeszur) {
        // Adding a line can raise the list's precision but not lower it: a 4-decimal price form
        // takes a 2-decimal list to 4, and a 2-decimal one leaves a list of 4 as it is.
        if (linePrecision > priceDecimals) priceDecimals = linePrecision;
    } else if (oldPrecision == linePrecision) {
        // Deleting a 2-decimal line from a list shown with 4 changes nothing; deleting a 4-decimal
        // one calls for a new look at the lines left, as it may have been the last of its kind.
        priceDecimals = listPriceDecimals();
    }
    if (priceDecimals != oldPrecision) tetelek->kialar->DisplayFormat = decimalFormat(priceDecimals);
}

// The number of decimals that suits the prices of the whole list. An empty list gives
// unitPriceDecimals.
int TSzamlaKeszitesForm::listPriceDecimals() {
    if (tetelek->RecordCount() == 0) return unitPriceDecimals;
    DisableOnScroll noScroll(tetelek);
    AutoBookmark back(tetelek);
    int p = MaxTetelArformaErtek(tetelek, arformak);
    // Lines without a listed price form count with unitPriceDecimals: if the listed forms need 1
    // and one line has none, a setting of 2 gives 2.
    for (tetelek->First(); !tetelek->Eof(); tetelek->Next())
        if (priceFormPrecision(tetelek->arforma->AsInteger()) < 0) p = std::max(p, unitPriceDecimals);
    return p;
}
