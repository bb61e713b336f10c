// The itemised VAT list of a month of 1 500 printed invoices of 5 items each (one pad), composed
// into a print queue, on the files and on the database server, each store in a process of its
// own. Printed: the median time of a run on each store and the server's round trips per run.
// The server is a private cluster on a local socket that syncs to disk (scripts/pg-test-cluster
// ... durable), or the one whose state folder RDM_BENCH_PG names (its "host" the socket folder or
// the address of a server elsewhere). Behind a link with a delay between the program and the
// server the round trips times the link's round trip are what an office's network adds.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/lists/invoicebench.h"
#include "bench/serverbench.h"
#include "platform/rdm/rdm.h"
#include "tervix/lists/szlalst/afalista.h"

namespace {

constexpr long kInvoices = 1500;
constexpr int kRuns = 5;

struct Figures {
    double medianMs = 0;
    double worstMs = 0;
    double roundTrips = 0;   // per run
    int failed = 0;
};

Figures Run() {
    Figures f;
    szlalst::ListCompany c;
    c.AddPad({1, 1, "Számlák"});
    std::vector<szlalst::Invoice> month;
    for (long n = 1; n <= kInvoices; ++n)
        month.push_back({1, 1, n, 20260301 + n % 28,
                         {{static_cast<double>(1 + n % 3), 125.5, 27}, {2, 10.01, 18}, {1, 99.99, 5}, {3, 12, 0}, {1, 300, -1}}});
    c.Put(month);
    c.Job("DATUM1=20260301\nDATUM2=20260331\nPARAM1=2\nPARAM4=[1:1]\n");
    std::vector<double> ms;
    long long trips = 0;
    for (int i = 0; i <= kRuns && f.failed == 0; ++i) {
        const long long at = rdm_server_round_trips();
        const auto t0 = std::chrono::steady_clock::now();
        if (invoicebench::RunIntoQueue<TAFA2009TetelesQuery>(c) != 0) f.failed = 1;
        const double one = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        // The first run prepares the statements of the task.
        if (i == 0) continue;
        ms.push_back(one);
        trips += rdm_server_round_trips() - at;
    }
    if (f.failed) return f;
    std::sort(ms.begin(), ms.end());
    f.medianMs = ms[ms.size() / 2];
    f.worstMs = ms.back();
    f.roundTrips = static_cast<double>(trips) / kRuns;
    return f;
}

}  // namespace

int main() {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("TERVIX_SOURCE_DIR", TERVIX_SOURCE_DIR, 0);
    bool own = false;
    const std::string state = serverbench::Start("benchvat", own);
    if (state.empty()) return 1;
    const Figures files = serverbench::InChild("", Run), server = serverbench::InChild(state, Run);
    serverbench::Stop("benchvat", state, own);
    std::printf("The itemised VAT list of a month of %ld invoices of 5 items (%d runs, median / worst ms):\n", kInvoices,
                kRuns);
    std::printf("  files   %9.1f %9.1f\n", files.medianMs, files.worstMs);
    std::printf("  server  %9.1f %9.1f   %.0f round trips per run\n", server.medianMs, server.worstMs, server.roundTrips);
    if (files.failed || server.failed) {
        std::printf("  failed (%d files, %d server)\n", files.failed, server.failed);
        return 1;
    }
    return 0;
}
