// The printed invoice: 1 000 invoices of 20 lines composed into one print queue by one run of
// the printout (target: under 20 ms per invoice, the counter "ms_per_invoice").
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "pageout/printinfo.h"
#include "pageout/prnout.h"
#include "szamlaprint_fixture.h"
#include "tervix/lists/szlalst/szamlaquery.h"

namespace {

// Fills a company with numbered invoices of 20 lines each, then times one query composing the
// whole range into a queue file. The measured span covers the print settings, the output, the
// query and End(), but neither the filling nor the destructors at the end of the loop body. The
// hand-over section bounds the run by serial, from 1 to the benchmark's argument.
void BM_ComposeInvoices(benchmark::State& state) {
    const int invoices = static_cast<int>(state.range(0));
    szamlaprint::InvoiceCompany c;
    c.Job("SORSZAM1=1\nSORSZAM2=" + std::to_string(invoices) + "\n");
    std::vector<szamlaprint::InvoiceSpec> all(static_cast<size_t>(invoices));
    // Sized once and never grown, because each invoice below keeps only a c_str() pointer into its
    // string; a reallocation could leave those pointers dangling.
    std::vector<std::string> numbers(all.size());
    for (int n = 1; n <= invoices; ++n) {
        szamlaprint::InvoiceSpec& inv = all[static_cast<size_t>(n - 1)];
        inv.serial = n;
        numbers[static_cast<size_t>(n - 1)] = "SZ-" + std::to_string(n) + "/26";
        inv.number = numbers[static_cast<size_t>(n - 1)].c_str();
        for (int i = 1; i <= 20; ++i)
            inv.items.push_back({"A-100", "Csavar M6 (100 db)", 1.0 + i % 4, "doboz", 125.5 * i, i % 5 ? 27.0 : 5.0});
    }
    c.Add(all);
    const AnsiString queue = c.data.root + "bench.que", index = c.data.root + "bench.idx";
    double ms = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        TPrintInfo info;
        info.SetQueueFile(queue.c_str());
        info.SetQueueIndex(index.c_str());
        info.SetTarget(64);  // composed, nothing printed: the whole range goes into one queue
        TPrnOut out(&info);
        TSzamlaQuery q(nullptr, nullptr, c.data.root.c_str(), "JOB", &out, nullptr, 64);
        listtest::Aim(q, c.data.root, 1, 6, 0);
        if (q.MakeQuery() != 0) state.SkipWithError("the printout failed");
        out.End();
        ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    // The sum of all runs is divided by invoices times iterations, so 5000 ms for one run of 1000
    // gives 5.
    state.counters["ms_per_invoice"] = ms / (static_cast<double>(invoices) * static_cast<double>(state.iterations()));
}
BENCHMARK(BM_ComposeInvoices)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime()->Arg(1000);

}  // namespace
