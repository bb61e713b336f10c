// The record engine: a bulk insert of 100 000 records with two keys in one transaction, a walk
// along a key (with and without reading each record), and finds by a unique key; the same work
// with plain SQLite statements on a table of the same fields as the baseline, and the ratio of
// each figure to it. Then two processes inserting into two databases at once, each with both
// open, against one process alone: writers of different databases should not wait for each other.
// The engine's work runs on both stores: the embedded SQLite files and a PostgreSQL server (a
// private cluster that the program starts with scripts/pg-test-cluster, syncing to disk as the
// server does by default, or the one whose state folder RDM_BENCH_PG names); the server's
// figures are printed beside the files' with their ratio. Every figure is real time: the
// server's work is done in its own processes.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/rdm/rdm.h"

namespace {

// The store of the tasks opened from now on: the files, or the benchmark's server.
std::string gServerName;
void UseStore(bool server) {
    if (server) rdm_dbserver("pgsql", gServerName.c_str(), "INTERNAL");
    else rdm_dbserver("rdm", nullptr, nullptr);
}

constexpr int kCount = 100000;
constexpr int kRec = 10000, kCode = 0, kQty = 1;

#pragma pack(push, 1)
struct Rec {
    char code[12];
    int32_t qty;
    char name[32];
};
#pragma pack(pop)

const char* kSchema =
    "database bench\n"
    "record rec 0 48\n"
    "  field 0 code char 0 12 unique\n"
    "  field 1 qty long 12 4 key\n"
    "  field 2 name char 16 32\n"
    "end\n";

std::string MakeFolder() {
    char tmpl[] = "/tmp/rdmbenchXXXXXX";
    if (!mkdtemp(tmpl)) std::abort();
    std::ofstream(std::string(tmpl) + "/bench.dbd") << kSchema;
    return tmpl;
}

void Code(char* out, int i) { std::snprintf(out, 12, "C%09d", (i * 7919) % kCount); }

RDM_TASK OpenTask(const std::string& dir) {
    RDM_TASK t = nullptr;
    d_opentask(&t);
    if (d_open((dir + "/bench").c_str(), "s", t) != S_OKAY) std::abort();
    return t;
}

int Fill(RDM_TASK t) {
    d_trbegin("bulk", t);
    Rec r;
    std::memset(&r, 0, sizeof r);
    std::strcpy(r.name, "termek");
    for (int i = 0; i < kCount; ++i) {
        Code(r.code, i);
        r.qty = (i * 31) % 1000 - 500;
        if (d_fillnew(kRec, &r, t, 0) != S_OKAY) return -1;
    }
    return d_trend(t);
}

// One filled database of each store shared by the reading benchmarks.
struct Filled {
    std::string dir = MakeFolder();
    RDM_TASK task = nullptr;
    explicit Filled(bool server) {
        UseStore(server);
        task = OpenTask(dir);
        if (Fill(task) != S_OKAY) std::abort();
    }
    ~Filled() {
        d_closetask(task);
        std::filesystem::remove_all(dir);
    }
};
Filled& Shared(bool server) {
    static Filled files(false);
    if (!server) return files;
    static Filled onServer(true);
    return onServer;
}

// A benchmark of the engine on one store; state.range(0) is 1 for the server.
bool OnServer(benchmark::State& state) {
    bool server = state.range(0) != 0;
    UseStore(server);
    return server;
}

void BM_Insert100k(benchmark::State& state) {
    OnServer(state);
    for (auto _ : state) {
        state.PauseTiming();
        std::string dir = MakeFolder();
        RDM_TASK t = OpenTask(dir);
        state.ResumeTiming();
        if (Fill(t) != S_OKAY) state.SkipWithError("insert failed");
        state.PauseTiming();
        d_closetask(t);
        std::filesystem::remove_all(dir);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_Insert100k)->Unit(benchmark::kMillisecond)->Iterations(2)->Arg(0)->Arg(1)->UseRealTime();

// A walk along the quantity key of the shared database: each step's key value, or its record;
// optionally inside a transaction. The number of steps.
int WalkQty(RDM_TASK t, bool records, bool inTransaction) {
    int n = 0;
    int32_t q;
    Rec r;
    if (inTransaction) d_trbegin("scan", t);
    for (int st = d_keyfrst(kQty, t, 0); st == S_OKAY; st = d_keynext(kQty, t, 0)) {
        if ((records ? d_recread(&r, t, 0) : d_keyread(&q, t)) != S_OKAY) break;
        ++n;
    }
    if (inTransaction) d_trend(t);
    return n;
}

void Walks(benchmark::State& state, bool records, bool inTransaction) {
    RDM_TASK t = Shared(OnServer(state)).task;
    for (auto _ : state)
        if (WalkQty(t, records, inTransaction) != kCount) state.SkipWithError("scan incomplete");
    state.SetItemsProcessed(state.iterations() * kCount);
}

void BM_KeyScan(benchmark::State& state) { Walks(state, false, false); }
BENCHMARK(BM_KeyScan)->Unit(benchmark::kMillisecond)->Arg(0)->Arg(1)->UseRealTime();

// The same walk inside a transaction that writes nothing.
void BM_KeyScanInTransaction(benchmark::State& state) { Walks(state, false, true); }
BENCHMARK(BM_KeyScanInTransaction)->Unit(benchmark::kMillisecond)->Arg(0)->Arg(1)->UseRealTime();

// The walk of a list: each step's record is read too.
void BM_KeyScanRead(benchmark::State& state) { Walks(state, true, false); }
BENCHMARK(BM_KeyScanRead)->Unit(benchmark::kMillisecond)->Arg(0)->Arg(1)->UseRealTime();

void BM_FindRead(benchmark::State& state) {
    RDM_TASK t = Shared(OnServer(state)).task;
    std::mt19937 rng(1);
    char code[12];
    Rec r;
    for (auto _ : state) {
        Code(code, static_cast<int>(rng() % kCount));
        if (d_keyfind(kCode, code, t, 0) != S_OKAY || d_recread(&r, t, 0) != S_OKAY) state.SkipWithError("not found");
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FindRead)->Arg(0)->Arg(1)->UseRealTime();

// ---- the baseline: plain SQLite, a table with the record's fields and an index per key ----
//
// The plain program keeps the engine's durability (rollback journal, synchronous FULL) and its
// page cache of 8 MiB per database. It does what a careful SQLite program does: one prepared
// statement per kind of work, bound and reset per row; a walk is one statement; lookups made one
// after another run in one read transaction. In rollback-journal mode each read transaction of
// its own costs SQLite its lock calls on the file, the hot-journal check and the read of the
// header (most of a lookup's time); BM_SqliteFindReadEach gives that lookup beside it, the
// engine's form for a call outside a transaction.

void Exec(sqlite3* db, const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) std::abort();
}

sqlite3_stmt* Prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) std::abort();
    return s;
}

sqlite3* OpenPlain(const std::string& dir) {
    sqlite3* db = nullptr;
    if (sqlite3_open((dir + "/plain.db3").c_str(), &db) != SQLITE_OK) std::abort();
    Exec(db,
         "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL; PRAGMA cache_size=-8192;"
         "CREATE TABLE IF NOT EXISTS rec (code TEXT NOT NULL UNIQUE, qty INTEGER NOT NULL, name TEXT NOT NULL);"
         "CREATE INDEX IF NOT EXISTS rec_qty ON rec (qty);");
    return db;
}

void FillPlain(sqlite3* db) {
    Exec(db, "BEGIN IMMEDIATE");
    sqlite3_stmt* s = Prepare(db, "INSERT INTO rec (code, qty, name) VALUES (?1, ?2, ?3)");
    char code[12];
    for (int i = 0; i < kCount; ++i) {
        Code(code, i);
        sqlite3_bind_text(s, 1, code, -1, SQLITE_STATIC);
        sqlite3_bind_int(s, 2, (i * 31) % 1000 - 500);
        sqlite3_bind_text(s, 3, "termek", -1, SQLITE_STATIC);
        if (sqlite3_step(s) != SQLITE_DONE) std::abort();
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    Exec(db, "COMMIT");
}

struct PlainFilled {
    std::string dir = MakeFolder();
    sqlite3* db = OpenPlain(dir);
    PlainFilled() { FillPlain(db); }
    ~PlainFilled() {
        sqlite3_close(db);
        std::filesystem::remove_all(dir);
    }
};
PlainFilled& PlainShared() {
    static PlainFilled f;
    return f;
}

void BM_SqliteInsert100k(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        std::string dir = MakeFolder();
        sqlite3* db = OpenPlain(dir);
        state.ResumeTiming();
        FillPlain(db);
        state.PauseTiming();
        sqlite3_close(db);
        std::filesystem::remove_all(dir);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_SqliteInsert100k)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

void BM_SqliteKeyScan(benchmark::State& state) {
    sqlite3* db = PlainShared().db;
    sqlite3_stmt* s = Prepare(db, "SELECT qty FROM rec ORDER BY qty");
    for (auto _ : state) {
        int n = 0;
        while (sqlite3_step(s) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_int(s, 0));
            ++n;
        }
        sqlite3_reset(s);
        if (n != kCount) state.SkipWithError("scan incomplete");
    }
    sqlite3_finalize(s);
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_SqliteKeyScan)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SqliteScanRead(benchmark::State& state) {
    sqlite3* db = PlainShared().db;
    sqlite3_stmt* s = Prepare(db, "SELECT code, qty, name FROM rec ORDER BY qty");
    for (auto _ : state) {
        int n = 0;
        while (sqlite3_step(s) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_text(s, 0));
            benchmark::DoNotOptimize(sqlite3_column_text(s, 2));
            ++n;
        }
        sqlite3_reset(s);
        if (n != kCount) state.SkipWithError("scan incomplete");
    }
    sqlite3_finalize(s);
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_SqliteScanRead)->Unit(benchmark::kMillisecond)->UseRealTime();

// Lookups by the unique key, each reading the row; inTransaction: one after another in one read
// transaction, otherwise each in its own (autocommit).
void SqliteFinds(benchmark::State& state, bool inTransaction) {
    sqlite3* db = PlainShared().db;
    sqlite3_stmt* s = Prepare(db, "SELECT code, qty, name FROM rec WHERE code=?1");
    std::mt19937 rng(1);
    char code[12];
    if (inTransaction) Exec(db, "BEGIN");
    for (auto _ : state) {
        Code(code, static_cast<int>(rng() % kCount));
        sqlite3_bind_text(s, 1, code, -1, SQLITE_STATIC);
        if (sqlite3_step(s) != SQLITE_ROW) state.SkipWithError("not found");
        benchmark::DoNotOptimize(sqlite3_column_text(s, 2));
        sqlite3_reset(s);
    }
    if (inTransaction) Exec(db, "COMMIT");
    sqlite3_finalize(s);
    state.SetItemsProcessed(state.iterations());
}
void BM_SqliteFindRead(benchmark::State& state) { SqliteFinds(state, true); }
BENCHMARK(BM_SqliteFindRead)->UseRealTime();
void BM_SqliteFindReadEach(benchmark::State& state) { SqliteFinds(state, false); }
BENCHMARK(BM_SqliteFindReadEach)->UseRealTime();

// ---- writers of two databases at once ------------------------------------------------------

constexpr int kWriterCount = 40000, kPerTransaction = 200;

// A process of a user: the task file of the folder and both databases open, inserting into one
// of them in transactions of kPerTransaction records.
int Writer(const std::string& dir, int db) {
    RDM_TASK t = nullptr;
    d_opentask(&t);
    if (d_dbtaf((dir + "/vista.taf").c_str(), t) != S_OKAY) return 1;
    if (d_open((dir + "/bench").c_str(), "s", t) != S_OKAY || d_iopen((dir + "/bench2").c_str(), t) != S_OKAY) return 2;
    Rec r;
    std::memset(&r, 0, sizeof r);
    std::strcpy(r.name, "termek");
    for (int i = 0; i < kWriterCount;) {
        if (d_trbegin("w", t) != S_OKAY) return 3;
        LOCK_REQUEST lock{kRec, 'w'};
        int st = d_lock(1, &lock, t, db);
        for (int j = 0; st == S_OKAY && j < kPerTransaction; ++j) {
            Code(r.code, i + j);
            r.qty = (i + j) % 1000;
            st = d_fillnew(kRec, &r, t, db);
        }
        if (st == S_OKAY) st = d_trend(t);
        else d_trabort(t);
        if (st == S_OKAY) i += kPerTransaction;
        else if (st != S_UNAVAIL) return 4;
    }
    d_closetask(t);
    return 0;
}

void Writers(benchmark::State& state, int processes) {
    OnServer(state);
    for (auto _ : state) {
        state.PauseTiming();
        std::string dir = MakeFolder();
        std::ofstream(dir + "/bench2.dbd") << kSchema;
        if (Writer(dir, 0) != 0) std::abort();   // makes both databases (and fills the first once)
        RDM_TASK t = nullptr;
        d_opentask(&t);
        if (d_destroy((dir + "/bench").c_str(), t) != S_OKAY) std::abort();
        d_closetask(t);
        t = OpenTask(dir);
        d_closetask(t);
        state.ResumeTiming();
        std::vector<pid_t> pids;
        for (int p = 0; p < processes; ++p) {
            pid_t pid = fork();
            if (pid == 0) _exit(Writer(dir, p));
            pids.push_back(pid);
        }
        for (pid_t pid : pids) {
            int status = 0;
            waitpid(pid, &status, 0);
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("writer failed");
        }
        state.PauseTiming();
        std::filesystem::remove_all(dir);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kWriterCount * processes);
}
void BM_OneWriter(benchmark::State& state) { Writers(state, 1); }
void BM_TwoWritersTwoDatabases(benchmark::State& state) { Writers(state, 2); }
BENCHMARK(BM_OneWriter)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime()->Arg(0)->Arg(1);
BENCHMARK(BM_TwoWritersTwoDatabases)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime()->Arg(0)->Arg(1);

// Prints the runs as usual and keeps each one's items per second for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            auto it = r.counters.find("items_per_second");
            if (!r.error_occurred && it != r.counters.end()) rates[r.benchmark_name()] = it->second.value;
        }
    }
    std::map<std::string, double> rates;
};

// The server of the benchmark: the one RDM_BENCH_PG names (a state folder of
// scripts/pg-test-cluster), or a private cluster started for the run and stopped after it.
// libpq's settings of the caller's environment (PGUSER, PGPORT ...) would lead the connections
// elsewhere: the cluster is reached on its socket folder with libpq's defaults, as the tests do.
struct Server {
    std::string state;
    bool own = false;
    Server() {
        std::vector<std::string> names;
        for (char** e = environ; *e; ++e)
            if (std::strncmp(*e, "PG", 2) == 0) names.emplace_back(*e, std::strcspn(*e, "="));
        for (const auto& n : names) unsetenv(n.c_str());
        const char* given = std::getenv("RDM_BENCH_PG");
        if (given && *given) state = given;
        else {
            state = MakeFolder();
            own = true;
            std::string cmd = std::string(TERVIX_SOURCE_DIR) + "/scripts/pg-test-cluster start '" + state + "' durable >&2";
            if (std::system(cmd.c_str()) != 0) {
                std::fprintf(stderr, "bench_rdm: the database server did not start\n");
                std::exit(1);
            }
        }
        std::ifstream in(state + "/host");
        std::string host;
        std::getline(in, host);
        gServerName = "host=" + host + " dbname=tervix";
    }
    ~Server() {
        if (!own) return;
        std::string cmd = std::string(TERVIX_SOURCE_DIR) + "/scripts/pg-test-cluster stop '" + state + "' >&2";
        if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "bench_rdm: the server did not stop\n");
        std::filesystem::remove_all(state);
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Server server;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    auto rate = [&](const std::string& name) {
        auto it = reporter.rates.find(name);
        return it == reporter.rates.end() ? 0.0 : it->second;
    };
    // Google Benchmark names a run by the function, its argument (0 the files, 1 the server),
    // then its other settings.
    auto run = [](const char* fn, int store, const char* rest) { return std::string(fn) + "/" + std::to_string(store) + rest; };
    const struct {
        const char* label;
        const char* fn;
        const char* rest;
        const char* baseline;
    } work[] = {
        {"100k inserts in one transaction", "BM_Insert100k", "/iterations:2/real_time", "BM_SqliteInsert100k/iterations:2/real_time"},
        {"key walk", "BM_KeyScan", "/real_time", "BM_SqliteKeyScan/real_time"},
        {"key walk inside a transaction", "BM_KeyScanInTransaction", "/real_time", "BM_SqliteKeyScan/real_time"},
        {"key walk reading each record", "BM_KeyScanRead", "/real_time", "BM_SqliteScanRead/real_time"},
        {"find and read", "BM_FindRead", "/real_time", "BM_SqliteFindRead/real_time"},
        {"  (lookups one read each)", "BM_FindRead", "/real_time", "BM_SqliteFindReadEach/real_time"},
        {"one writer, 200 per trans.", "BM_OneWriter", "/iterations:2/real_time", nullptr},
        {"two writers, two databases", "BM_TwoWritersTwoDatabases", "/iterations:2/real_time", nullptr},
    };
    std::printf("\nTime of the engine over plain SQLite on its files and on the server, and of the server over the files:\n");
    std::printf("  %-34s %12s %10s %10s %12s %13s\n", "", "files /s", "files", "server", "server /s", "server/files");
    for (const auto& w : work) {
        double files = rate(run(w.fn, 0, w.rest)), onServer = rate(run(w.fn, 1, w.rest));
        double plain = w.baseline ? rate(w.baseline) : 0;
        auto over = [&](double r) { return plain > 0 && r > 0 ? plain / r : 0.0; };
        std::printf("  %-34s %12.0f", w.label, files);
        if (plain > 0) std::printf(" %9.2fx %9.2fx", over(files), over(onServer));
        else std::printf(" %10s %10s", "", "");
        std::printf(" %12.0f", onServer);
        if (files > 0 && onServer > 0) std::printf(" %12.2fx", files / onServer);
        std::printf("\n");
    }
    std::printf("  (per second: records inserted, key entries walked, finds)\n");
    for (int store = 0; store < 2; ++store) {
        double one = rate(run("BM_OneWriter", store, "/iterations:2/real_time"));
        double two = rate(run("BM_TwoWritersTwoDatabases", store, "/iterations:2/real_time"));
        if (one > 0 && two > 0)
            std::printf("Two processes writing two databases at once (%s), throughput over one alone: %.2fx\n",
                        store ? "server" : "files", two / one);
    }
    return 0;
}
