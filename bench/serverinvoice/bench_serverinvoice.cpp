// An invoice of 50 lines on the files and on the database server, as a workstation does it: issued
// (InsertSzamla), printed with its stock booked (NyomtatSzamla: the sale document of the
// warehouse, the invoice marked printed), then cancelled (the cancelling invoice filled, stored
// and printed, its stock booked back). Each store runs in a process of its own on a company
// prepared through the services as the tests prepare it (on the server: moved there, as
// scripts/rdm-copy moves an office's company). Printed: the median time of one invoice's whole
// round (issue, print, cancel, print the cancellation) on each store, their ratio, and the
// server's round trips per round and per step. The server is a private cluster on a local socket that syncs
// to disk (scripts/pg-test-cluster ... durable), or the one whose state folder RDM_BENCH_PG names.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/serverbench.h"
#include "platform/rdm/rdm.h"
#include "tests/tervix/services/qztest.h"

namespace {

constexpr int kLines = 50;
constexpr int kRounds = 30;

// The steps of a round, as the round trips per step are printed.
constexpr const char* kSteps[] = {"issue (InsertSzamla)", "print with stock booking", "pads read for the edit",
                                  "cancellation filled", "cancellation stored", "cancellation printed"};
constexpr int kStepCount = static_cast<int>(std::size(kSteps));

struct Figures {
    double medianMs = 0;
    double worstMs = 0;
    double roundTrips = 0;   // per round
    double stepTrips[kStepCount] = {};   // per round, by step
    int failed = 0;          // the step that failed, 0 none
};

// The company of the invoice services' tests, with 50 goods in stock at warehouse 1 and pad 1/1
// booking to it.
class Company : public qztest::QzTest {
public:
    void TestBody() override {}
    bool Prepare() {
        SetUp();
        if (::testing::Test::HasFailure()) return false;
        qz = std::make_unique<QzSzamlazas>(&session, 0);
        codes = stockGoods(kLines, 100000);
        return !::testing::Test::HasFailure();
    }
    void Finish() { TearDown(); }
    int print(int32_t serial) {
        int counter = 0;
        return qz->NyomtatSzamla(SzamlaKulcs{1, 1, serial}, serial, counter, QzSzamlazas::kCsakUjat, 1, 0, true);
    }
    // One round; 0, or the step that failed. The server's round trips of each step are added
    // to trips.
    int Round(double* trips) {
        long long at = rdm_server_round_trips();
        auto step = [&](int i) {
            const long long now = rdm_server_round_trips();
            trips[i] += static_cast<double>(now - at);
            at = now;
        };
        std::vector<szamlatetel_rec> lines;
        for (size_t i = 0; i < codes.size(); ++i) lines.push_back(qztest::WLine(codes[i].c_str(), 1 + i % 3, 200));
        const int32_t s = issue(lines);
        if (s <= 0) return 1;
        step(0);
        if (print(s) != 0) return 2;
        step(1);
        qztest::Editing e({1, 1, 0}, {1, 1, s});
        {
            SzamlaallomanyCDSStore ps(e.tombok.get());
            if (szsvc->ReadSzamlaallomanyok(ps, 0, true) != 0) return 3;
        }
        step(2);
        if (qz->FillSzamla(QzSzamlazas::kStorno, e.p) != 0) return 4;
        step(3);
        int32_t storno = 0;
        if (e.insert(*szsvc, storno) != 0) return 5;
        step(4);
        if (print(storno) != 0) return 6;
        step(5);
        return 0;
    }
    std::unique_ptr<QzSzamlazas> qz;
    std::vector<std::string> codes;
};

Figures Run() {
    Figures f;
    Company co;
    if (!co.Prepare()) {
        f.failed = -1;
        return f;
    }
    double first[kStepCount] = {};
    if ((f.failed = co.Round(first)) != 0) return f;   // the first round prepares the statements
    std::vector<double> ms;
    const long long trips = rdm_server_round_trips();
    for (int i = 0; i < kRounds && f.failed == 0; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        f.failed = co.Round(f.stepTrips);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    f.roundTrips = static_cast<double>(rdm_server_round_trips() - trips) / kRounds;
    for (double& t : f.stepTrips) t /= kRounds;
    co.Finish();
    std::sort(ms.begin(), ms.end());
    f.medianMs = ms[ms.size() / 2];
    f.worstMs = ms.back();
    return f;
}

}  // namespace

int main() {
    bool own = false;
    const std::string state = serverbench::Start("benchinvoice", own);
    if (state.empty()) return 1;
    const Figures files = serverbench::InChild("", Run), server = serverbench::InChild(state, Run);
    serverbench::Stop("benchinvoice", state, own);
    std::printf("A %d-line invoice issued, printed with its stock booked, cancelled and the cancellation printed"
                " (%d rounds, median / worst ms):\n",
                kLines, kRounds);
    std::printf("  files   %9.1f %9.1f\n", files.medianMs, files.worstMs);
    std::printf("  server  %9.1f %9.1f   %.0f round trips per invoice\n", server.medianMs, server.worstMs,
                server.roundTrips);
    for (int i = 0; i < kStepCount; ++i) std::printf("    %-28s %6.0f round trips\n", kSteps[i], server.stepTrips[i]);
    if (files.failed || server.failed) {
        std::printf("  failed at step %d (files), %d (server)\n", files.failed, server.failed);
        return 1;
    }
    std::printf("  server / files: %.2fx\n", server.medianMs / files.medianMs);
    return 0;
}
