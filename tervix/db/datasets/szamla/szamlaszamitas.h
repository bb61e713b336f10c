// The amounts of an invoice computed on its datasets: each item's net, VAT and gross values in
// the invoice's currency and in a second currency (TetelSzamitas), the header's totals
// (SzamlaOsszesito) and the VAT summary by VAT key (BuildAfaOsszesites). Amounts are rounded
// by sys::RoundMoney (halves away from zero) to the decimals of the pad's settings; a setting's
// decimals are its low byte.
//
// The second-currency amounts are the first ones times a factor: with the direction flag set
// rate / unit (the rate when the unit is 0), otherwise unit / rate (0 when the rate is 0).
#pragma once
#include <cstdint>

class TDBWSzamlatetelCDS;
class TDBWSzamlafejCDS;
class TDBWAfaosszesitesCDS;
class TField;

// The factor of the second-currency amounts.
double DevizaSzorzo(bool direction, double rate, int unit);
// A value rounded to the decimals held in the setting's low byte.
double KerekitErtek(double value, int setting);

class TetelSzamitas {
public:
    TetelSzamitas(unsigned char direction, double rate, int32_t unit, int32_t netDecimals, int32_t vatDecimals,
                  int32_t secondNetDecimals, int32_t secondVatDecimals);
    // The current item row, edited and posted: nettoertek := quantity * price (net decimals);
    // afaertek := net * rate / 100 (VAT decimals) when the rate is above 0.01, else 0;
    // bruttoertek := net + VAT; devkialar (2 decimals), devnettoertek, devafaertek (their
    // decimals) and devbruttoertek (not rounded) := the amounts times the factor.
    void calcTetel(TDBWSzamlatetelCDS* items) const;
    double factor() const { return factor_; }

private:
    unsigned char direction_;
    double rate_;
    int32_t unit_;
    double factor_;
    int32_t netDecimals_, vatDecimals_, secondNetDecimals_, secondVatDecimals_;
};

class SzamlaOsszesito {
public:
    SzamlaOsszesito(unsigned char direction, double rate, int32_t unit, int32_t spare, int32_t vatDecimals,
                    int32_t secondDecimals);
    // The sums over every item row (the items are left past their last row): the VAT is the sum
    // of each item's VAT rounded to the VAT decimals, not the VAT of the net total; the second
    // amounts are rounded to the second decimals. With a header, its current row gets ertek,
    // devertek, nettoertek, afaertek, devnettoertek and devafaertek and is posted.
    void calc(TDBWSzamlatetelCDS* items, TDBWSzamlafejCDS* header);

    double brutto = 0, netto = 0, afa = 0;
    double devbrutto = 0, devnetto = 0, devafa = 0;

private:
    unsigned char direction_;
    double rate_;
    int32_t unit_;
    int32_t spare_;
    int32_t vatDecimals_, secondDecimals_;
};

struct AfaOsszesitesTotals {
    double netto = 0, afa = 0, brutto = 0;
};

// Rebuilds the summary: one row per afakod of the items (rows without afakod are left out),
// named by the name field's current text or else the key, with the items' net, VAT and gross
// added up; then, when there is a row, the total row "Összesen" with afakod "zzzz". The summary
// is left on its first row; the totals are returned. With `second` the items' second-currency
// amounts (devnettoertek, devafaertek, devbruttoertek) are added instead: the forint figures of
// a foreign-currency invoice.
AfaOsszesitesTotals BuildAfaOsszesites(TDBWSzamlatetelCDS* items, TField* name, TDBWAfaosszesitesCDS* summary,
                                       bool second = false);
