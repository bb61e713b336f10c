// The record engine: a bulk insert of 100 000 records with two keys in one transaction, a walk
// along a key (with and without reading each record), and finds by a unique key; the same work
// with plain SQLite statements on a table of the same fields as the baseline, and the ratio of
// each figure to it. Then two processes inserting into two databases at once, each with both
// open, against one process alone: writers of different databases should not wait for each other.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/rdm/rdm.h"

namespace {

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

// One filled database shared by the reading benchmarks.
struct Filled {
    std::string dir = MakeFolder();
    RDM_TASK task = nullptr;
    Filled() {
        task = OpenTask(dir);
        if (Fill(task) != S_OKAY) std::abort();
    }
    ~Filled() {
        d_closetask(task);
        std::filesystem::remove_all(dir);
    }
};
Filled& Shared() {
    static Filled f;
    return f;
}

void BM_Insert100k(benchmark::State& state) {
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
BENCHMARK(BM_Insert100k)->Unit(benchmark::kMillisecond)->Iterations(2);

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
    RDM_TASK t = Shared().task;
    for (auto _ : state)
        if (WalkQty(t, records, inTransaction) != kCount) state.SkipWithError("scan incomplete");
    state.SetItemsProcessed(state.iterations() * kCount);
}

void BM_KeyScan(benchmark::State& state) { Walks(state, false, false); }
BENCHMARK(BM_KeyScan)->Unit(benchmark::kMillisecond);

// The same walk inside a transaction that writes nothing.
void BM_KeyScanInTransaction(benchmark::State& state) { Walks(state, false, true); }
BENCHMARK(BM_KeyScanInTransaction)->Unit(benchmark::kMillisecond);

// The walk of a list: each step's record is read too.
void BM_KeyScanRead(benchmark::State& state) { Walks(state, true, false); }
BENCHMARK(BM_KeyScanRead)->Unit(benchmark::kMillisecond);

void BM_FindRead(benchmark::State& state) {
    RDM_TASK t = Shared().task;
    std::mt19937 rng(1);
    char code[12];
    Rec r;
    for (auto _ : state) {
        Code(code, static_cast<int>(rng() % kCount));
        if (d_keyfind(kCode, code, t, 0) != S_OKAY || d_recread(&r, t, 0) != S_OKAY) state.SkipWithError("not found");
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FindRead);

// ---- the baseline: plain SQLite, a table with the record's fields and an index per key ----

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
         "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;"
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
BENCHMARK(BM_SqliteInsert100k)->Unit(benchmark::kMillisecond)->Iterations(2);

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
BENCHMARK(BM_SqliteKeyScan)->Unit(benchmark::kMillisecond);

void BM_SqliteScanRead(benchmark::State& state) {
    sqlite3* db = PlainShared().db;
    // The engine's page cache size (8 MiB): the rows are read in the order of another index.
    Exec(db, "PRAGMA cache_size=-8192");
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
    Exec(db, "PRAGMA cache_size=-2000");
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_SqliteScanRead)->Unit(benchmark::kMillisecond);

void BM_SqliteFindRead(benchmark::State& state) {
    sqlite3* db = PlainShared().db;
    sqlite3_stmt* s = Prepare(db, "SELECT code, qty, name FROM rec WHERE code=?1");
    std::mt19937 rng(1);
    char code[12];
    for (auto _ : state) {
        Code(code, static_cast<int>(rng() % kCount));
        sqlite3_bind_text(s, 1, code, -1, SQLITE_STATIC);
        if (sqlite3_step(s) != SQLITE_ROW) state.SkipWithError("not found");
        benchmark::DoNotOptimize(sqlite3_column_text(s, 2));
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SqliteFindRead);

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
    for (auto _ : state) {
        state.PauseTiming();
        std::string dir = MakeFolder();
        std::ofstream(dir + "/bench2.dbd") << kSchema;
        if (Writer(dir, 0) != 0) std::abort();   // makes both files (and fills the first once)
        std::filesystem::remove(dir + "/bench.db3");
        RDM_TASK t = OpenTask(dir);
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
BENCHMARK(BM_OneWriter)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_TwoWritersTwoDatabases)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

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

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const struct {
        const char* engine;
        const char* baseline;
    } pairs[] = {
        {"BM_Insert100k/iterations:2", "BM_SqliteInsert100k/iterations:2"},
        {"BM_KeyScan", "BM_SqliteKeyScan"},
        {"BM_KeyScanInTransaction", "BM_SqliteKeyScan"},
        {"BM_KeyScanRead", "BM_SqliteScanRead"},
        {"BM_FindRead", "BM_SqliteFindRead"},
    };
    std::printf("\nTime of the engine over plain SQLite:\n");
    for (const auto& p : pairs) {
        auto e = reporter.rates.find(p.engine), b = reporter.rates.find(p.baseline);
        if (e == reporter.rates.end() || b == reporter.rates.end() || e->second <= 0) continue;
        std::printf("  %-28s %6.2fx  (%s)\n", p.engine, b->second / e->second, p.baseline);
    }
    auto one = reporter.rates.find("BM_OneWriter/iterations:2/real_time");
    auto two = reporter.rates.find("BM_TwoWritersTwoDatabases/iterations:2/real_time");
    if (one != reporter.rates.end() && two != reporter.rates.end() && one->second > 0)
        std::printf("\nTwo processes writing two databases at once, throughput over one process alone: %.2fx\n",
                    two->second / one->second);
    return 0;
}
