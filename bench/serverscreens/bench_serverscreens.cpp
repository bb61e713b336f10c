// The screen actions of the round-trip tests (tests/tervix/roundtrips: the login, the product
// list, a new invoice, a product looked up, a line added, the save of ten lines and their print
// with the stock booking, on a forint and on a euro pad), run through the windows on the
// database server, each printed with its round trips and its time. Behind a link with a delay
// (/work/shared/tools/delayed-link, or an office's network) the time shows what a user waits
// for. The server is a private cluster on a local socket that syncs to disk, or the one whose
// state folder RDM_BENCH_PG names (its "host" a socket folder or the address of a server
// elsewhere). Each test runs in a process of its own, as under ctest.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "bench/serverbench.h"
#include "tests/tervix/roundtrips/screentrips.h"

namespace {

// An action as it ends, with the table's case of the test that did it ("forint", "euro").
void Print(const char* action, long long trips, double ms) {
    std::string name = action;
    if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info(); info && info->value_param()) {
        const std::string test = info->name();
        name = test.substr(test.rfind('/') + 1) + ": " + name;
    }
    std::printf("  %-34s %8lld %10.1f\n", name.c_str(), trips, ms);
    std::fflush(stdout);
}

constexpr const char* kTests[] = {"MainScreenRoundTrips.*", "*ScreenInvoiceRoundTrips.*/forint",
                                  "*ScreenInvoiceRoundTrips.*/euro"};

}  // namespace

int main(int argc, char** argv) {
    bool own = false;
    const std::string state = serverbench::Start("benchscreens", own);
    if (state.empty()) return 1;
    setenv("RDM_TEST_PG", state.c_str(), 1);
    std::ifstream in(state + "/host");
    std::string host;
    std::getline(in, host);
    // A server elsewhere: the engine's local connection (the company's move) reaches it through PGHOST.
    if (!host.empty() && host[0] != '/') setenv("PGHOST", host.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    std::printf("Screen actions on the server (%s), each the second time it is done:\n", host.c_str());
    std::printf("  %-34s %8s %10s\n", "action", "trips", "ms");
    std::fflush(stdout);
    int failed = 0;
    for (const char* filter : kTests) {
        const pid_t pid = fork();
        if (pid == 0) {
            GTEST_FLAG_SET(filter, filter);
            GTEST_FLAG_SET(brief, true);
            ::testing::InitGoogleTest(&argc, argv);
            screentrips::TheSink() = Print;
            _exit(RUN_ALL_TESTS() & 0xFF);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::printf("  %s failed\n", filter);
            std::fflush(stdout);   // before the next child, which would write it again
            failed = 1;
        }
    }
    serverbench::Stop("benchscreens", state, own);
    return failed;
}
