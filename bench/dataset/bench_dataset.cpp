// The in-memory dataset under load: appending 100 000 rows to a dataset with a unique index and
// a text index, locating rows, filtering and walking.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/vcl/dbclient.h"

namespace {

// Five benchmarks run on generated rows of a client dataset. The append case builds and fills a
// new dataset in each timed pass, with its teardown timed too. The other four share one dataset
// that is filled on first use, so each sets the index and filter state it depends on itself.
constexpr int kRows = 100000;

std::unique_ptr<TClientDataSet> MakeDataSet() {
    auto ds = std::make_unique<TClientDataSet>(nullptr);
    ds->FieldDefs()->Add("kod", ftInteger);
    ds->FieldDefs()->Add("nev", ftString, 30);
    ds->FieldDefs()->Add("raktarkod", ftInteger);
    ds->FieldDefs()->Add("ertek", ftFloat);
    ds->FieldDefs()->Add("aktiv", ftBoolean);
    ds->IndexDefs()->Add("kod", "kod", ixPrimary | ixUnique);
    ds->IndexDefs()->Add("nev", "nev", ixCaseInsensitive);
    ds->CreateDataSet();
    ds->SetIndexName("kod");
    return ds;
}

// Keys in a scattered order, so that every index insert lands somewhere in the middle.
int KeyOf(int i) { return static_cast<int>((static_cast<long long>(i) * 7919) % kRows); }

// 7919 shares no factor with 100000, so KeyOf yields each key from 0 to 99999 once and the unique
// index takes every row. The same holds for 31, so the names differ too: i = 13 gives key 102947 %
// 100000 = 2947 and the name "Cikk 091357".
void Fill(TClientDataSet& ds) {
    TField* kod = ds.FieldByName("kod");
    TField* nev = ds.FieldByName("nev");
    TField* rk = ds.FieldByName("raktarkod");
    TField* ertek = ds.FieldByName("ertek");
    TField* aktiv = ds.FieldByName("aktiv");
    for (int i = 0; i < kRows; ++i) {
        int k = KeyOf(i);
        ds.Append();
        kod->SetAsInteger(k);
        nev->SetAsString(AnsiString::Format("Cikk %06d", (k * 31) % kRows));
        rk->SetAsInteger(k % 50000);
        ertek->SetAsFloat(k * 1.5);
        aktiv->SetAsBoolean(k % 3 != 0);
        ds.Post();
    }
}

void BM_Append100k(benchmark::State& state) {
    for (auto _ : state) {
        auto ds = MakeDataSet();
        Fill(*ds);
        benchmark::DoNotOptimize(ds->RecordCount());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_Append100k)->Unit(benchmark::kMillisecond);

// The static is filled on the first call, which the callers make before their timed loops, so the
// fill stays out of their results.
TClientDataSet& Shared() {
    static std::unique_ptr<TClientDataSet> ds = [] {
        auto d = MakeDataSet();
        Fill(*d);
        return d;
    }();
    return *ds;
}

void BM_LocateIndexed(benchmark::State& state) {
    TClientDataSet& ds = Shared();
    ds.SetFiltered(false);
    ds.SetIndexName("kod");
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ds.Locate("kod", (i * 37) % kRows));
        ++i;
    }
}
BENCHMARK(BM_LocateIndexed);

void BM_LocateScan(benchmark::State& state) {
    // a text key that the active index does not serve: a walk over the rows
    TClientDataSet& ds = Shared();
    ds.SetFiltered(false);
    ds.SetIndexName("kod");
    int i = 0;
    for (auto _ : state) {
        // The lower-case "cikk" matches the stored "Cikk" only through loCaseInsensitive. With i =
        // 1 the name ends in 000037, which belongs to key 3227, so the depth of the walk changes
        // from one search to the next.
        benchmark::DoNotOptimize(ds.Locate("nev", AnsiString::Format("cikk %06d", (i * 37) % kRows), loCaseInsensitive));
        ++i;
    }
}
BENCHMARK(BM_LocateScan)->Unit(benchmark::kMillisecond);

void BM_FilterCount(benchmark::State& state) {
    TClientDataSet& ds = Shared();
    ds.SetIndexName("kod");
    for (auto _ : state) {
        // Keeps keys divisible by 3 whose remainder by 50000 is below 40960: 13654 from the lower
        // half of the keys and 13653 from the upper, 27307 rows in all.
        ds.SetFilter("not aktiv and raktarkod < 40960");
        ds.SetFiltered(true);
        benchmark::DoNotOptimize(ds.RecordCount());
        ds.SetFiltered(false);
    }
}
BENCHMARK(BM_FilterCount)->Unit(benchmark::kMillisecond);

void BM_WalkSum(benchmark::State& state) {
    TClientDataSet& ds = Shared();
    ds.SetFiltered(false);
    ds.SetIndexName("nev");
    TField* ertek = ds.FieldByName("ertek");
    for (auto _ : state) {
        double sum = 0;
        for (ds.First(); !ds.Eof(); ds.Next()) sum += ertek->AsFloat();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_WalkSum)->Unit(benchmark::kMillisecond);

}  // namespace
