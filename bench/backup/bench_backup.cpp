// The backup of a company database of about 200 MB made through the engine: a plain copy of its
// files and a snapshot of its store file (each the best of five, taken in turn), and the whole
// save into a zip archive (snapshot and packing, timed once), as MB/s of the database's files
// and as the ratio to the copy.
// Targets: the snapshot within 2x the copy; the whole save at 20 MB/s or more.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/rdm/rdm.h"
#include "platform/rdm/snapshot.h"
#include "tervix/modules/felugyelet/adatmentesarchive.h"

namespace fs = std::filesystem;

namespace {

constexpr long long kTargetBytes = 200LL * 1000 * 1000;
constexpr int kRounds = 5;

constexpr const char* kSchema = R"(database biltosys
record tetel 0 256
  field 0 sorszam long 0 4 unique
  field 1 nev char 4 60 key
  field 2 cim char 64 100
  field 3 megjegyzes char 164 80
  field 4 osszeg double 244 8 key
  field 5 datum long 252 4
end
)";

#pragma pack(push, 1)
struct Tetel {
    int32_t sorszam;
    char nev[60];
    char cim[100];
    char megjegyzes[80];
    double osszeg;
    int32_t datum;
};
#pragma pack(pop)
static_assert(sizeof(Tetel) == 256);

void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "bench_backup: %s\n", what);
        std::abort();
    }
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// A data root whose system database holds records of invoice-like texts and numbers until its
// files reach the target size.
struct Database {
    std::string dir, root, base;
    long long bytes = 0;

    Database() {
        char tmpl[] = "/tmp/benchbackupXXXXXX";
        Check(mkdtemp(tmpl) != nullptr, "no temporary folder");
        dir = tmpl;
        root = dir + "/root";
        fs::create_directories(root + "/biltosys");
        fs::create_directories(dir + "/dest");
        base = root + "/biltosys/biltosys";
        std::FILE* f = std::fopen((base + ".dbd").c_str(), "w");
        Check(f && std::fputs(kSchema, f) >= 0 && std::fclose(f) == 0, "schema not written");
        RDM_TASK t = nullptr;
        Check(d_opentask(&t) == S_OKAY && d_open(base.c_str(), "s", t) == S_OKAY, "database not opened");
        static const char* kNames[] = {"Kovács", "Szabó", "Tóth", "Nagy", "Horváth", "Varga", "Kiss", "Molnár"};
        static const char* kStreets[] = {"Petőfi utca", "Kossuth tér", "Rákóczi út", "Dózsa György út", "Fő utca"};
        int n = 0;
        while (bytes < kTargetBytes) {
            Check(d_trbegin("fill", t) == S_OKAY, "no transaction");
            for (int i = 0; i < 20000; ++i, ++n) {
                Tetel r{};
                r.sorszam = n;
                std::snprintf(r.nev, sizeof r.nev, "%s Kft. %06d", kNames[n % 8], n);
                std::snprintf(r.cim, sizeof r.cim, "%04d Budapest, %s %d.", 1000 + n % 240, kStreets[n % 5], n % 97 + 1);
                std::snprintf(r.megjegyzes, sizeof r.megjegyzes, "Számla %d/%d, fizetés átutalással", n, 2026);
                r.osszeg = (n % 10007) * 1.27;
                r.datum = 20260101 + n % 365;
                Check(d_fillnew(10000, &r, t, 0) == S_OKAY, "record not written");
            }
            Check(d_trend(t) == S_OKAY, "not committed");
            bytes = static_cast<long long>(fs::file_size(base + ".db3") + fs::file_size(base + ".dbd"));
        }
        d_close(t);
        d_closetask(t);
    }
    ~Database() { fs::remove_all(dir); }
};

void BM_BackupOfA200MbDatabase(benchmark::State& state) {
    Database db;
    const double mb = static_cast<double>(db.bytes) / 1e6;
    for (auto _ : state) {
        // The copy and the snapshot in turn, five times: the best of each, so that a moment of a
        // loaded machine does not decide the ratio.
        double copy = 1e9, snapshot = 1e9;
        for (int round = 0; round < kRounds; ++round) {
            auto c0 = std::chrono::steady_clock::now();
            for (const char* ext : {".dbd", ".db3"})
                fs::copy_file(db.base + ext, db.dir + "/dest/copy" + ext, fs::copy_options::overwrite_existing);
            copy = std::min(copy, Seconds(c0));

            std::string detail;
            auto s0 = std::chrono::steady_clock::now();
            Check(rdm::SnapshotDatabase(db.base, db.dir + "/dest/snapshot.db3", 5000, detail) == S_OKAY, "no snapshot");
            snapshot = std::min(snapshot, Seconds(s0));
        }

        ZipDatabaseRequest r;
        r.dataRoot = db.root.c_str();
        r.databaseFolder = (db.root + "/biltosys").c_str();
        r.destination = (db.dir + "/dest").c_str();
        r.company = 1;
        r.installation = 12;
        ZipDatabaseResult res;
        auto z0 = std::chrono::steady_clock::now();
        Check(ZipDatabase(r, res), "no archive");
        const double save = Seconds(z0);

        state.counters["database_mb"] = mb;
        state.counters["copy_mb_s"] = mb / copy;
        state.counters["snapshot_mb_s"] = mb / snapshot;
        state.counters["snapshot_to_copy"] = snapshot / copy;
        state.counters["save_mb_s"] = mb / save;
        state.counters["save_to_copy"] = save / copy;
        state.counters["archive_mb"] = static_cast<double>(res.size) / 1e6;
        state.counters["target_snapshot_to_copy"] = 2;
        state.counters["target_save_mb_s"] = 20;
    }
}

}  // namespace

BENCHMARK(BM_BackupOfA200MbDatabase)->Unit(benchmark::kSecond)->Iterations(1);

BENCHMARK_MAIN();
