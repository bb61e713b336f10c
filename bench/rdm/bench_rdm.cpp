// The record engine: a bulk insert of 100 000 records with two keys in one transaction, a walk
// along a key, and finds by a unique key; the same work with plain SQLite statements on a table
// of the same fields as the baseline, and the ratio of each figure to it.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>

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

void BM_KeyScan(benchmark::State& state) {
    RDM_TASK t = Shared().task;
    for (auto _ : state) {
        int n = 0;
        int32_t q;
        for (int st = d_keyfrst(kQty, t, 0); st == S_OKAY; st = d_keynext(kQty, t, 0)) {
            d_keyread(&q, t);
            ++n;
        }
        if (n != kCount) state.SkipWithError("scan incomplete");
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_KeyScan)->Unit(benchmark::kMillisecond);

// The same walk inside a transaction: the files are locked once for the whole walk.
void BM_KeyScanInTransaction(benchmark::State& state) {
    RDM_TASK t = Shared().task;
    for (auto _ : state) {
        int n = 0;
        int32_t q;
        d_trbegin("scan", t);
        for (int st = d_keyfrst(kQty, t, 0); st == S_OKAY; st = d_keynext(kQty, t, 0)) {
            d_keyread(&q, t);
            ++n;
        }
        d_trend(t);
        if (n != kCount) state.SkipWithError("scan incomplete");
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_KeyScanInTransaction)->Unit(benchmark::kMillisecond);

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
        {"BM_FindRead", "BM_SqliteFindRead"},
    };
    std::printf("\nTime of the engine over plain SQLite:\n");
    for (const auto& p : pairs) {
        auto e = reporter.rates.find(p.engine), b = reporter.rates.find(p.baseline);
        if (e == reporter.rates.end() || b == reporter.rates.end() || e->second <= 0) continue;
        std::printf("  %-28s %6.2fx  (%s)\n", p.engine, b->second / e->second, p.baseline);
    }
    return 0;
}
