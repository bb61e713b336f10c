// What the invoice list benchmarks share: the count of invoices (TERVIX_BENCH_INVOICES sets
// another for a quick look) and one run of an invoice list query of the fixture's company into
// a print queue, nothing read back.
#pragma once
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "pageout/printinfo.h"
#include "pageout/prnout.h"
#include "szlalst/szlalst_fixture.h"

namespace invoicebench {

inline int InvoiceCount() {
    const char* n = std::getenv("TERVIX_BENCH_INVOICES");
    return n && std::atoi(n) > 0 ? std::atoi(n) : 100000;
}

// The company of the benchmark, made at the first call: pad 1/1 with InvoiceCount() invoices,
// serials 1.. over the months of 2026; `make` gives invoice n of the date its items.
inline szlalst::ListCompany& Company(const std::function<szlalst::Invoice(long n, long date)>& make) {
    static std::unique_ptr<szlalst::ListCompany> c;
    if (!c) {
        c = std::make_unique<szlalst::ListCompany>();
        c->AddPad({1, 1, "Számlák"});
        const long count = InvoiceCount();
        std::vector<szlalst::Invoice> all;
        all.reserve(static_cast<size_t>(count));
        for (long n = 1; n <= count; ++n) all.push_back(make(n, 20260101 + ((n - 1) * 12 / count) * 100 + (n % 28)));
        c->Put(all);
    }
    return *c;
}

// The query of the company's hand-over section "JOB" run over a queue of its own: its status.
// `ran` sees the query after its run (before it is deleted).
template <class Query>
long RunIntoQueue(szlalst::ListCompany& c, const std::function<void(Query&)>& ran = {}) {
    TPrintInfo info;
    info.SetQueueFile((c.data.root + "bench.que").c_str());
    info.SetQueueIndex((c.data.root + "bench.idx").c_str());
    info.SetTarget(64);
    TPrnOut out(&info);
    long status = 0;
    {
        Query q(nullptr, nullptr, c.data.root.c_str(), "JOB", &out);
        listtest::Aim(q, c.data.root, 1, 6, 0);
        status = q.MakeQuery();
        if (ran) ran(q);
    }
    out.End();
    return status;
}

}  // namespace invoicebench
