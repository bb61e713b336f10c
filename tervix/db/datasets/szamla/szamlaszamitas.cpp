/*
 * Computes invoice amounts directly on dataset rows. TetelSzamitas fills the amounts of one item
 * row, SzamlaOsszesito adds up the items' nettoertek into header totals, and BuildAfaOsszesites
 * groups the finished item amounts by afakod. The items therefore have to be calculated before
 * either summing step runs. Both summing steps walk the items from the first row and leave them at
 * the end, without restoring the caller's row.
 */
#include "tervix/db/datasets/szamla/szamlaszamitas.h"

#include "platform/sys/literal.h"
#include "platform/sys/rounding.h"
#include "tervix/db/datasets/szamla/afakulcscds.h"
#include "tervix/db/datasets/szamla/szamlafejcds.h"
#include "tervix/db/datasets/szamla/szamlatetelcds.h"
#include "tervix/db/datasets/vcldbutil.h"

namespace {

// The comparison is strictly greater, so zero, negative rates and 0.01 itself all give a VAT of 0.
constexpr double kNoVatRate = 0.01;  // rates up to this carry no VAT

// The rate is a percentage: net 31 at 27 gives 8.37, which is 8 with 0 decimals.
double itemVat(double net, double rate, int decimals) {
    return rate > kNoVatRate ? KerekitErtek(net * rate * 0.01, decimals) : 0.0;
}

}  // namespace

// For a rate of 250 per 100 units the factor is 2.5 with the direction set and 0.4 without it.
double DevizaSzorzo(bool direction, double rate, int unit) { return SafeRatio(direction, rate, unit); }

// Higher bytes of the setting are ignored, so 258 (0x102) means 2 decimals. The byte is read as
// signed, so 0x80 and above become negative.
double KerekitErtek(double value, int setting) {
    return sys::RoundMoney(value, static_cast<int8_t>(setting & 0xFF));
}

// ---- TetelSzamitas ----

TetelSzamitas::TetelSzamitas(unsigned char direction, double rate, int32_t unit, int32_t netDecimals,
                             int32_t vatDecimals, int32_t secondNetDecimals, int32_t secondVatDecimals)
    : direction_(direction),
      rate_(rate),
      unit_(unit),
      factor_(DevizaSzorzo(direction != 0, rate, unit)),
      netDecimals_(netDecimals),
      vatDecimals_(vatDecimals),
      secondNetDecimals_(secondNetDecimals),
      secondVatDecimals_(secondVatDecimals) {}

// VAT is taken from the rounded net. Quantity 3 at 10.25 with 0 decimals gives net 31; at 27
// percent the VAT is 8 and the gross 39.
void TetelSzamitas::calcTetel(TDBWSzamlatetelCDS* t) const {
    t->Edit();
    double net = KerekitErtek(t->mennyiseg->AsFloat() * t->kialar->AsFloat(), netDecimals_);
    double vat = itemVat(net, t->afakulcs->AsFloat(), vatDecimals_);
    double gross = net + vat;
    t->nettoertek->SetAsFloat(net);
    t->afaertek->SetAsFloat(vat);
    t->bruttoertek->SetAsFloat(gross);
    t->devkialar->SetAsFloat(KerekitErtek(t->kialar->AsFloat() * factor_, 2));
    // Converted from the rounded net, not from devkialar, so it can differ from quantity times
    // devkialar.
    t->devnettoertek->SetAsFloat(KerekitErtek(net * factor_, secondNetDecimals_));
    t->devafaertek->SetAsFloat(KerekitErtek(vat * factor_, secondVatDecimals_));
    // Left unrounded, so it need not equal the sum of the two rounded parts. With factor 2.5 and 0
    // decimals, net 31 and VAT 8 become 78 and 20, while gross 39 becomes 97.5.
    t->devbruttoertek->SetAsFloat(gross * factor_);
    t->Post();
}

// ---- SzamlaOsszesito ----

SzamlaOsszesito::SzamlaOsszesito(unsigned char direction, double rate, int32_t unit, int32_t spare,
                                 int32_t vatDecimals, int32_t secondDecimals)
    : direction_(direction),
      rate_(rate),
      unit_(unit),
      spare_(spare),
      vatDecimals_(vatDecimals),
      secondDecimals_(secondDecimals) {}

void SzamlaOsszesito::calc(TDBWSzamlatetelCDS* items, TDBWSzamlafejCDS* header) {
    // The results are public members that the loop adds to, so they are cleared to let one object
    // be used repeatedly.
    brutto = netto = afa = devbrutto = devnetto = devafa = 0;
    double factor = DevizaSzorzo(direction_ != 0, rate_, unit_);
    for (items->First(); !items->Eof(); items->Next()) {
        double net = items->nettoertek->AsFloat();
        // VAT is worked out again from nettoertek and afakulcs; the stored afaertek is not read.
        afa += itemVat(net, items->afakulcs->AsFloat(), vatDecimals_);
        netto += net;
    }
    brutto = netto + afa;
    // Each total is converted and rounded by itself. With factor 0.5 and 0 decimals, 31 and 9
    // become 16 and 5, but their gross 40 becomes 20.
    devnetto = KerekitErtek(netto * factor, secondDecimals_);
    devafa = KerekitErtek(afa * factor, secondDecimals_);
    devbrutto = KerekitErtek(brutto * factor, secondDecimals_);
    if (!header) return;
    // A header already in edit or insert stays in that state, and the Post below then also saves
    // the caller's pending changes.
    if (header->State() == dsBrowse) header->Edit();
    header->ertek->SetAsFloat(brutto);
    header->devertek->SetAsFloat(devbrutto);
    header->nettoertek->SetAsFloat(netto);
    header->afaertek->SetAsFloat(afa);
    header->devnettoertek->SetAsFloat(devnetto);
    header->devafaertek->SetAsFloat(devafa);
    header->Post();
}

// ---- BuildAfaOsszesites ----

AfaOsszesitesTotals BuildAfaOsszesites(TDBWSzamlatetelCDS* items, TField* name, TDBWAfaosszesitesCDS* summary,
                                       bool second) {
    AfaOsszesitesTotals totals;
    summary->EmptyDataSet();
    for (items->First(); !items->Eof(); items->Next()) {
        if (items->afakod->IsNull()) continue;
        AnsiString key = items->afakod->AsString();
        // FindKey searches the active index, so the summary must be ordered by afakod.
        if (summary->FindKey({Variant(key)})) {
            summary->Edit();
        } else {
            summary->Append();
            // The name is read when a key first turns up; later items with that key do not change
            // it.
            summary->nev->SetAsString(name ? name->AsString() : key);
            summary->afakod->SetAsString(key);
        }
        const double net = (second ? items->devnettoertek : items->nettoertek)->AsFloat(),
                     vat = (second ? items->devafaertek : items->afaertek)->AsFloat(),
                     gross = (second ? items->devbruttoertek : items->bruttoertek)->AsFloat();
        // A newly appended row has empty amounts that read as 0, so new and found rows share this
        // addition. Nets 100 and 200 under one key end as a single row of 300.
        summary->netto->SetAsFloat(summary->netto->AsFloat() + net);
        summary->afa->SetAsFloat(summary->afa->AsFloat() + vat);
        summary->brutto->SetAsFloat(summary->brutto->AsFloat() + gross);
        totals.netto += net;
        totals.afa += vat;
        totals.brutto += gross;
        summary->Post();
    }
    // The total row comes after the walk, so it is not added into itself; without any group there
    // is no total row.
    if (summary->RecordCount() > 0) {
        summary->Append();
        summary->nev->SetAsString("Összesen"_a);
        summary->afakulcs->SetAsFloat(0);
        summary->afakod->SetAsString("zzzz");
        summary->netto->SetAsFloat(totals.netto);
        summary->afa->SetAsFloat(totals.afa);
        summary->brutto->SetAsFloat(totals.brutto);
        summary->Post();
    }
    summary->First();
    return totals;
}
