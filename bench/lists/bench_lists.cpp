// The temporary sort database of the lists: 100 000 sort rows written and read back in key
// order (target: under 2 s), against the same rows in one SQLite table with an index on the
// six key columns, measured in the same run.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <string>

#include "platform/sys/files.h"
#include "tervix/lists/listcore/listcore.h"
#include "tervix/lists/tempdb.h"

namespace {

int kRows = 100000;  // the rows of the running benchmark (its argument)

// Row i: a pseudo-random number key as the lists write numbers, then the other fields.
void fill(templist_rec& r, int i) {
    // Fields 3 to 6 stay empty strings, and the SQLite benchmark reads each field up to its zero.
    std::memset(&r, 0, sizeof r);
    // 7919 shares no factor with 1000 or 100000, so each key from 0 to kRows - 1 comes exactly
    // once, out of order: with 100000 rows, row 13 gets 2947. A multiple of 7919 as argument would
    // repeat keys.
    long key = (static_cast<long>(i) * 7919) % kRows;
    // Twelve digits with leading zeros make text order equal to number order.
    std::snprintf(r.mezo01, sizeof r.mezo01, "%.12ld", key);
    std::snprintf(r.mezo02, sizeof r.mezo02, "%.4f", key * 1.5);
    for (int f = 6; f < 24; ++f) std::snprintf(reinterpret_cast<char*>(&r) + 21 * f, 21, "mezo%d-%d", f, i);
}

void BM_TempDbInsertAndOrderedRead(benchmark::State& state) {
    kRows = static_cast<int>(state.range(0));
    AnsiString folder = sys::MakePrivateTempFolder("benchlists");
    // One shared instance, so each round closes it and removes its files; rows left behind would
    // spoil the next count.
    TEMP_TASK& t = TEMP_TASK::Instance();
    for (auto _ : state) {
        if (!t.Setup((std::string(TERVIX_SOURCE_DIR) + "/data").c_str()) || !t.PrepareFiles(folder.c_str()) || !t.OpenDb()) {
            state.SkipWithError("the temporary database does not open");
            break;
        }
        TEMPLIST row;
        for (int i = 0; i < kRows; ++i) {
            fill(row.rec, i);
            row.NewObj();
        }
        TEMPLIST walk(KeyObj(dbrec::dbwtemp::K_TEMPLIST_INDEX, nullptr));
        TQueryRoot q;
        long n = 0;
        // The bounds must enclose every key, or rows fall out and the count below misses kRows.
        for (int st = q.InitQuery(&walk, sizeof kTempListHigh - 1, dbrec::dbwtemp::K_TEMPLIST_INDEX, kTempListLow,
                                  kTempListHigh, 1);
             st == 0; st = q.GetNextObj())
            ++n;
        if (n != kRows) state.SkipWithError("rows missing");
        t.CloseDb();
        t.RemoveFiles(true);
    }
    sys::RemoveDirTree(folder);
}
BENCHMARK(BM_TempDbInsertAndOrderedRead)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime()->Arg(1000)->Arg(100000);

void BM_SqliteTableBaseline(benchmark::State& state) {
    kRows = static_cast<int>(state.range(0));
    AnsiString folder = sys::MakePrivateTempFolder("benchlists");
    std::string path = sys::ToOsPath(folder + "/baseline.db");
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        std::string cols, marks;
        for (int f = 1; f <= 24; ++f) {
            cols += (f > 1 ? "," : "") + std::string("m") + std::to_string(f) + " TEXT";
            marks += f > 1 ? ",?" : "?";
        }
        sqlite3_exec(db, ("CREATE TABLE t(" + cols + ")").c_str(), nullptr, nullptr, nullptr);
        // Made before the rows, so that every insert pays for keeping the index.
        sqlite3_exec(db, "CREATE INDEX k ON t(m1,m2,m3,m4,m5,m6)", nullptr, nullptr, nullptr);
        // Without one transaction each insert would commit by itself, and the syncs to disk would
        // swamp the time measured.
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* ins = nullptr;
        sqlite3_prepare_v2(db, ("INSERT INTO t VALUES(" + marks + ")").c_str(), -1, &ins, nullptr);
        templist_rec r;
        for (int i = 0; i < kRows; ++i) {
            fill(r, i);
            // SQLite counts parameters from 1. SQLITE_TRANSIENT makes it copy the text, as r is
            // overwritten by the next row.
            for (int f = 0; f < 24; ++f) sqlite3_bind_text(ins, f + 1, reinterpret_cast<char*>(&r) + 21 * f, -1, SQLITE_TRANSIENT);
            sqlite3_step(ins);
            sqlite3_reset(ins);
        }
        sqlite3_finalize(ins);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_stmt* sel = nullptr;
        sqlite3_prepare_v2(db, "SELECT * FROM t ORDER BY m1,m2,m3,m4,m5,m6", -1, &sel, nullptr);
        long n = 0;
        while (sqlite3_step(sel) == SQLITE_ROW) ++n;
        // sqlite3_close refuses while a statement is open. The file is then removed because CREATE
        // TABLE would fail on it in the next round.
        sqlite3_finalize(sel);
        sqlite3_close(db);
        std::remove(path.c_str());
        if (n != kRows) state.SkipWithError("rows missing");
    }
    sys::RemoveDirTree(folder);
}
// Same arguments and rounds as above, so that the two times can be compared; real time counts the
// waits for the disk too.
BENCHMARK(BM_SqliteTableBaseline)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime()->Arg(1000)->Arg(100000);

}  // namespace
