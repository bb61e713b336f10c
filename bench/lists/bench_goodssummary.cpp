// The goods-first summary over 100 000 invoices of 5 items in one pad: every item collected as a
// summary row into the temporary list database, then the rows printed into a print queue. The
// collection is reported beside bare inserts of the same rows into the temporary database in
// the same run ("collect_ratio", target at most 1.5).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "invoicebench.h"
#include "tervix/lists/szlalst/szlaosszesito.h"
#include "tervix/lists/tempdb.h"

namespace {

using Clock = std::chrono::steady_clock;

const char* const kGoods[] = {"A100", "B200", "C300", "D400", "E500", "F600", "G700", "H800"};
const char* const kBuyers[] = {"V0001", "V0002", "V0003", "V0004", "V0005", "V0006", "V0007"};

szlalst::ListCompany& company() {
    return invoicebench::Company([](long n, long date) {
        szlalst::Invoice inv{1, 1, n, date, {}};
        for (int i = 0; i < 5; ++i)
            inv.items.push_back({static_cast<double>(1 + (n + i) % 3), 10.5 + i, 27, 0, kGoods[(n + i) % 8], "Áru"});
        inv.buyerCode = kBuyers[n % 7];
        return inv;
    });
}

// The summary with the moment its collection ended (the print phase began).
class TimedSummary : public TAruKivonatListaQuery {
public:
    using TAruKivonatListaQuery::TAruKivonatListaQuery;
    int PrintPhase() override {
        collected = Clock::now();
        return TAruKivonatListaQuery::PrintPhase();
    }
    Clock::time_point collected;
};

// The rows the collection makes, read from the invoices beforehand, inserted into an empty
// temporary database: the time of the inserts.
double bareInsertMs(szlalst::ListCompany& c) {
    std::vector<szamlaosszesito_rec> rows;
    rows.reserve(static_cast<size_t>(invoicebench::InvoiceCount()) * 5);
    listtest::WithDb<ListDb::Invoice>(c.InvoiceDb(), [&](StoreDb&) {
        SZAMLAFEJ h(KeyObj(dbrec::szamla::K_SZAMLAFEJ_AZON, nullptr));
        SZAMLATETEL t(SetObj(dbrec::szamla::S_SZAMLAFEJSZAMLATETEL));
        for (int st = h[NavFirst]; st == 0; st = h[NavNext])
            for (int on = FirstSZAMLATETEL(h, t); on == 0; on = t[NavNext]) {
                FillOsszesitoRow(rows.emplace_back(), h.rec, t.rec, true, 1.0);
            }
    });
    TEMP_TASK& temp = TEMP_TASK::Instance();
    if (!temp.Setup(listtest::ShippedData()) || !temp.PrepareFiles(c.data.root.c_str()) || !temp.OpenDb()) return -1;
    const auto start = Clock::now();
    SZAMLAOSSZESITO row;
    for (const szamlaosszesito_rec& r : rows) {
        row.rec = r;
        if (row.NewObj() != 0) break;
    }
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    temp.CloseDb();
    temp.RemoveFiles(true);
    return ms;
}

void BM_GoodsFirstSummary(benchmark::State& state) {
    szlalst::ListCompany& c = company();
    c.Job("DATUM1=20260101\nDATUM2=20261231\nPARAM1=1\nPARAM2=1\nPARAM3=2\nPARAM5=[1:1]\n");
    double listMs = 0, collectMs = 0, insertMs = 0;
    for (auto _ : state) {
        insertMs += bareInsertMs(c);
        const auto start = Clock::now();
        const long status = invoicebench::RunIntoQueue<TimedSummary>(c, [&](TimedSummary& q) {
            collectMs += std::chrono::duration<double, std::milli>(q.collected - start).count();
        });
        if (status != 0) state.SkipWithError("the list failed");
        listMs += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["list_ms"] = listMs / n;
    state.counters["collect_ms"] = collectMs / n;
    state.counters["insert_ms"] = insertMs / n;
    state.counters["collect_ratio"] = insertMs > 0 ? collectMs / insertMs : 0;
}
BENCHMARK(BM_GoodsFirstSummary)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
