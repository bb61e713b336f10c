// One invoice of 50 lines computed the way the invoicing operations and the issuing form do:
// every item's values, the header's totals and the VAT summary over four VAT keys; beside it
// the item values alone, as a baseline for the totals and the summary.
#include <benchmark/benchmark.h>

#include "tervix/db/datasets/szamla/afakulcscds.h"
#include "tervix/db/datasets/szamla/szamlafejcds.h"
#include "tervix/db/datasets/szamla/szamlaszamitas.h"
#include "tervix/db/datasets/szamla/szamlatetelcds.h"

namespace {

constexpr int kLines = 50;

struct Invoice {
    Invoice() {
        items.CreateDataSet();
        header.CreateDataSet();
        summary.CreateDataSet();
        const double rates[] = {27, 18, 5, 0};
        const char* keys[] = {"27", "18", "5", "aam"};
        for (int i = 0; i < kLines; ++i) {
            items.Append();
            items.allomanyjelleg->SetAsInteger(1);
            items.allomanykod->SetAsInteger(5);
            items.tetelszam->SetAsInteger(42);
            items.tetelsorszam->SetAsInteger(i + 1);
            items.arukod->SetAsString(AnsiString::Format("ARU-%03d", i));
            items.mennyiseg->SetAsFloat(1 + i % 7 * 0.5);
            items.kialar->SetAsFloat(100.0 / (i + 3) + i);
            items.afakulcs->SetAsFloat(rates[i % 4]);
            items.afakod->SetAsString(keys[i % 4]);
            items.Post();
        }
        header.Append();
        header.tetelszam->SetAsInteger(42);
        header.Post();
    }
    void itemValues() {
        TetelSzamitas calc(0, 395.12, 1, 2, 2, 2, 2);
        for (items.First(); !items.Eof(); items.Next()) calc.calcTetel(&items);
    }
    TDBWSzamlatetelCDS items{nullptr};
    TDBWSzamlafejCDS header{nullptr};
    TDBWAfaosszesitesCDS summary{nullptr};
};

void BM_ItemValues(benchmark::State& state) {
    Invoice inv;
    for (auto _ : state) inv.itemValues();
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_ItemValues)->Unit(benchmark::kMicrosecond);

void BM_WholeInvoice(benchmark::State& state) {
    Invoice inv;
    double gross = 0;
    for (auto _ : state) {
        inv.itemValues();
        SzamlaOsszesito totals(0, 395.12, 1, 0, 2, 2);
        totals.calc(&inv.items, &inv.header);
        AfaOsszesitesTotals t = BuildAfaOsszesites(&inv.items, nullptr, &inv.summary);
        gross = t.brutto;
        benchmark::DoNotOptimize(gross);
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_WholeInvoice)->Unit(benchmark::kMicrosecond);

}  // namespace
