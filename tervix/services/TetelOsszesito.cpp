/*
 * Values stock-document lines as quantity times price and totals them. RecalcDokumentum first
 * rewrites both values in every row, then Add walks the rows again and multiplies afresh, without
 * reading the stored values.
 */
#include "tervix/services/TetelOsszesito.h"

#include <algorithm>

#include "platform/sys/rounding.h"
#include "tervix/db/datasets/anyag/anyagbizcds.h"

void TetelOsszesito::Add(TDBWAnyaglabCDS* lines) {
    for (lines->First(); !lines->Eof(); lines->Next()) {
        const long double q = lines->mozgas->AsFloat();
        mozgasertek += sys::RoundMoney(static_cast<double>(q * lines->mozgasiar->AsFloat()), decimals);
        eladasertek += sys::RoundMoney(static_cast<double>(q * lines->eladasiar->AsFloat()), decimals);
    }
    // Drops the binary residue of the additions (0.1 + 0.2 gives 0.30000000000000004); another Add
    // continues from these rounded totals.
    mozgasertek = sys::RoundMoney(mozgasertek, decimals);
    eladasertek = sys::RoundMoney(eladasertek, decimals);
}

std::pair<int, int> MaxDecimals(int n, int a, int b) { return {std::max(n, a), std::max(n, b)}; }

void RecalcSorertek(std::pair<int, int> decimals, TDBWAnyaglabCDS* lines) {
    lines->Edit();
    const double q = lines->mozgas->AsFloat();
    lines->mozgasiertek->SetAsFloat(sys::RoundMoney(q * lines->mozgasiar->AsFloat(), decimals.first));
    lines->eladasiertek->SetAsFloat(sys::RoundMoney(q * lines->eladasiar->AsFloat(), decimals.second));
    lines->Post();
}

TetelOsszesito RecalcDokumentum(TDBWAnyaglabCDS* lines, int decimals) {
    // Yields {2, 2} whatever decimals is: with decimals 0, a line of 3 * 0.13 stores 0.39 but adds
    // 0 to the sum.
    const auto pair = MaxDecimals(2, 2, 2);
    for (lines->First(); !lines->Eof(); lines->Next()) RecalcSorertek(pair, lines);
    TetelOsszesito sum(decimals);
    sum.Add(lines);
    return sum;
}
