// What the invoice list benchmarks share: the count of invoices (TERVIX_BENCH_INVOICES sets
// another for a quick look) and one run of an invoice list query of the fixture's company into
// a print queue, nothing read back.
#pragma once
#include <cstdlib>
#include <functional>

#include "pageout/printinfo.h"
#include "pageout/prnout.h"
#include "szlalst/szlalst_fixture.h"

namespace invoicebench {

inline int InvoiceCount() {
    const char* n = std::getenv("TERVIX_BENCH_INVOICES");
    return n && std::atoi(n) > 0 ? std::atoi(n) : 100000;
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
