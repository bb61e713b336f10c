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

// Runs the lists in a child process, on the server when `state` names its cluster.
Figures InChild(const std::string& state) {
    int fds[2];
    if (pipe(fds) != 0) std::abort();
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        if (!state.empty()) {
            setenv("RDM_TEST_PG", state.c_str(), 1);
            // A server elsewhere (its address in place of a socket folder, as behind a link
            // with a delay): the engine's local connection reaches it through libpq's PGHOST.
            std::ifstream in(state + "/host");
            std::string host;
            std::getline(in, host);
            if (!host.empty() && host[0] != '/') setenv("PGHOST", host.c_str(), 1);
        }
        Figures f = Run();
        if (write(fds[1], &f, sizeof f) != static_cast<ssize_t>(sizeof f)) _exit(1);
        _exit(0);
    }
    close(fds[1]);
    Figures f;
    f.failed = -2;
    if (read(fds[0], &f, sizeof f) != static_cast<ssize_t>(sizeof f)) f.failed = -2;
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return f;
}

}  // namespace

int main() {
    // libpq's settings of the caller's environment would lead the connections elsewhere.
    std::vector<std::string> names;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "PG", 2) == 0) names.emplace_back(*e, std::strcspn(*e, "="));
    for (const auto& n : names) unsetenv(n.c_str());
    unsetenv("RDM_TEST_PG");
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("TERVIX_SOURCE_DIR", TERVIX_SOURCE_DIR, 0);
    std::string state;
    bool own = false;
    if (const char* given = std::getenv("RDM_BENCH_PG"); given && *given) state = given;
    else {
        char tmpl[] = "/tmp/benchvatXXXXXX";
        if (!mkdtemp(tmpl)) return 1;
        state = tmpl;
        own = true;
        const std::string cmd = std::string(TERVIX_SOURCE_DIR) + "/scripts/pg-test-cluster start '" + state + "' durable >&2";
        if (std::system(cmd.c_str()) != 0) {
            std::fprintf(stderr, "bench_servervat: the database server did not start\n");
            return 1;
        }
    }
    const Figures files = InChild(""), server = InChild(state);
    if (own) {
        const std::string cmd = std::string(TERVIX_SOURCE_DIR) + "/scripts/pg-test-cluster stop '" + state + "' >&2";
        if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "bench_servervat: the server did not stop\n");
        std::filesystem::remove_all(state);
    }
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
