// The program's suites on the database server. A suite's second run (ctest's "pg." tests, with
// RDM_TEST_PG naming the state folder of the private cluster that the run started) prepares its
// company on the files as the first run does and then moves it to the server as an office
// does (rdm::CopyInstallation, what `scripts/rdm-copy --from rdm --to pgsql` runs): from then
// on the engine's tasks, and a program started on the data root (its "tervix.cfg"), use the
// server. Each test process has a database of its own on the cluster (PGDATABASE), so that the
// catalogs and locks of the processes of a run stay apart.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "platform/rdm/copy.h"
#include "platform/rdm/rdm.h"

namespace serverrun {

// The cluster's socket folder, or empty when the run is the files'.
inline const std::string& Host() {
    static const std::string host = [] {
        const char* state = std::getenv("RDM_TEST_PG");
        std::string h;
        if (!state || !*state) return h;
        std::ifstream in(std::string(state) + "/host");
        std::getline(in, h);
        if (h.empty()) {
            std::fprintf(stderr, "RDM_TEST_PG=%s: no running test cluster (scripts/pg-test-cluster start)\n", state);
            std::abort();
        }
        return h;
    }();
    return host;
}
inline bool OnServer() { return !Host().empty(); }

// What psql prints for a statement on the cluster's database `db`; false on its failure.
inline bool Psql(const std::string& db, const std::string& sql) {
    const std::string cmd = "psql -X -q -At -v ON_ERROR_STOP=1 -h '" + Host() + "' -d " + db + " -c '" + sql + "' >/dev/null";
    return std::system(cmd.c_str()) == 0;
}

// The process's own database on the cluster, made at the first move and dropped at the end.
inline void OwnDatabase() {
    static const bool made = [] {
        const std::string name = "t" + std::to_string(getpid());
        if (!Psql("tervix", "CREATE DATABASE " + name)) return false;
        setenv("PGDATABASE", name.c_str(), 1);
        static const std::string drop = name;
        std::atexit([] { Psql("tervix", "DROP DATABASE IF EXISTS " + drop + " WITH (FORCE)"); });
        return true;
    }();
    EXPECT_TRUE(made) << "no database of the test process on " << Host();
}

// Back to the files, where a fixture prepares its company before moving it (a test before it
// in the same process may have left the engine on the server).
inline void FilesFirst() {
    if (OnServer()) rdm_dbserver("rdm", nullptr, nullptr);
}

// On the server's run: every database below `root` copied to the server and checked there,
// their files removed (whatever still reached for a file would fail, not pass on the files),
// the server's settings added to root's "tervix.cfg" when it has one, and the engine's tasks
// opened from now on on the server. `ctb`: the folder of the country table (default: root).
// Nothing on the files' run.
inline ::testing::AssertionResult MoveToServer(const std::string& root, const std::string& ctb = std::string()) {
    if (!OnServer()) return ::testing::AssertionSuccess();
    OwnDatabase();
    rdm::Store files, server;
    server.type = "pgsql";
    server.name = Host();
    server.net = "INTERNAL";
    rdm::CopyResult result;
    const int st = rdm::CopyInstallation(root, files, server, ctb.empty() ? root : ctb, false, result,
                                         [](const std::string&) {});
    if (st != S_OKAY || !result.ok()) {
        std::string why = "the copy to the server failed (" + std::to_string(st) + ")";
        for (const auto& p : result.problems) why += "\n" + p;
        return ::testing::AssertionFailure() << why;
    }
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec); !ec && it != std::filesystem::end(it);
         it.increment(ec))
        if (it->path().extension() == ".db3") std::filesystem::remove(it->path(), ec);
    const std::string cfg = root + "/tervix.cfg";
    if (std::filesystem::exists(cfg)) {
        std::ofstream out(cfg, std::ios::app | std::ios::binary);
        out << "dbsrv_type=pgsql\ndbsrv_name=" << Host() << "\ndbsrv_net=internal\n";
    }
    if (rdm::UseStore(server) != S_OKAY) return ::testing::AssertionFailure() << "the engine refused the server";
    return ::testing::AssertionSuccess();
}

// An outage of the server as the test process's tasks meet it: their connections are ended
// (as a stop of the server ends them) and no new one is taken until Back; the cluster serves
// the other test processes meanwhile.
inline bool Outage() {
    const char* db = std::getenv("PGDATABASE");
    if (!db || !*db) return false;
    const std::string name = db;
    return Psql("tervix", "ALTER DATABASE " + name + " ALLOW_CONNECTIONS false") &&
           Psql("tervix", "SELECT pg_terminate_backend(pid, 10000) FROM pg_stat_activity WHERE datname = $n$" + name + "$n$");
}
inline bool Back() {
    const char* db = std::getenv("PGDATABASE");
    return db && *db && Psql("tervix", std::string("ALTER DATABASE ") + db + " ALLOW_CONNECTIONS true");
}

// Whether the engine's store holds the database (its path without extension): its file, or its
// schema on the server.
inline bool Stored(const std::string& base) {
    RDM_TASK t = nullptr;
    if (d_opentask(&t) != S_OKAY) return false;
    const bool yes = d_stored(base.c_str(), t) == S_OKAY;
    d_closetask(t);
    return yes;
}

}  // namespace serverrun
