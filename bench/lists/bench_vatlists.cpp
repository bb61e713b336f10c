// The VAT lists over 100 000 printed invoices of 5 items in one pad: the itemised VAT list and
// the VAT extract each composed into a print queue (target: under 1 s each), with the ratio to a
// bare walk of the same headers and their items measured in the same run ("ratio_to_walk"); the
// itemised invoice register over the same invoices is reported.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "invoicebench.h"
#include "tervix/lists/szlalst/afalista.h"
#include "tervix/lists/szlalst/szamlaregiszter.h"

namespace {

using Clock = std::chrono::steady_clock;

szlalst::ListCompany& company() {
    return invoicebench::Company([](long n, long date) {
        return szlalst::Invoice{1, 1, n, date,
                                {{static_cast<double>(1 + n % 3), 125.5, 27}, {2, 10.01, 18}, {1, 99.99, 5}, {3, 12, 0}, {1, 300, -1}}};
    });
}

// The headers of the pad in fulfilment-date order and their items, as the lists read them.
double bareWalkMs(szlalst::ListCompany& c) {
    const auto start = Clock::now();
    long items = 0;
    listtest::WithDb<ListDb::Invoice>(c.InvoiceDb(), [&](StoreDb&) {
        SZAMLAFEJ h(KeyObj(dbrec::szamla::K_SZAMLAFEJ_TELJESITES, nullptr));
        SZAMLATETEL t(SetObj(dbrec::szamla::S_SZAMLAFEJSZAMLATETEL));
        TQueryRoot walk;
        const int32_t from[4] = {1, 1, 0, 0}, to[4] = {1, 1, 99999999, INT32_MAX};
        for (int st = walk.InitQuery(&h, sizeof from, dbrec::szamla::K_SZAMLAFEJ_TELJESITES, from, to, 0); st == 0;
             st = walk.GetNextObj())
            for (int on = FirstSZAMLATETEL(h, t); on == 0; on = t[NavNext]) items += t.rec.allomanyjelleg;
    });
    benchmark::DoNotOptimize(items);
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

template <class Query>
void runList(benchmark::State& state, const char* job, bool compare) {
    szlalst::ListCompany& c = company();
    c.Job(job);
    double listMs = 0, walkMs = 0;
    for (auto _ : state) {
        if (compare) walkMs += bareWalkMs(c);
        // The list composed into a queue; nothing is read back.
        const auto start = Clock::now();
        if (invoicebench::RunIntoQueue<Query>(c) != 0) state.SkipWithError("the list failed");
        listMs += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["list_ms"] = listMs / n;
    if (compare) {
        state.counters["walk_ms"] = walkMs / n;
        state.counters["ratio_to_walk"] = walkMs > 0 ? listMs / walkMs : 0;
    }
}

void BM_VatItemisedList(benchmark::State& state) {
    runList<TAFA2009TetelesQuery>(state, "DATUM1=20260101\nDATUM2=20261231\nPARAM1=2\nPARAM4=[1:1]\n", true);
}
void BM_VatExtract(benchmark::State& state) {
    runList<TAFA2009KivonatQuery>(state, "DATUM1=20260101\nDATUM2=20261231\nPARAM1=1\nPARAM4=[1:1]\n", true);
}
void BM_ItemisedRegister(benchmark::State& state) {
    runList<TSzamlaTetelesListaQuery>(state, "SORSZAM1=1\nSORSZAM2=999999\n", false);
}
BENCHMARK(BM_VatItemisedList)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_VatExtract)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_ItemisedRegister)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
