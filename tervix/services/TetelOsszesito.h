// The values of stock-document lines and the totals of a document, rounded in one way for
// every caller: each line's value at its movement price and at its selling price, and the sums
// of a document (each line rounded first, then the sum once more).
#pragma once
#include <utility>

class TDBWAnyaglabCDS;

class TetelOsszesito {
public:
    explicit TetelOsszesito(int decimals) : decimals(decimals) {}
    // Adds every row of the lines (the dataset is left past its last row).
    void Add(TDBWAnyaglabCDS* lines);

    int decimals;
    double mozgasertek = 0;   // the sum of mozgas * mozgasiar
    double eladasertek = 0;   // the sum of mozgas * eladasiar
};

// {max(n, a), max(n, b)}.
std::pair<int, int> MaxDecimals(int n, int a, int b);
// mozgasiertek and eladasiertek of the current row with the pair's decimals; posted.
void RecalcSorertek(std::pair<int, int> decimals, TDBWAnyaglabCDS* lines);
// RecalcSorertek on every row, then the sums with the decimals.
TetelOsszesito RecalcDokumentum(TDBWAnyaglabCDS* lines, int decimals);
