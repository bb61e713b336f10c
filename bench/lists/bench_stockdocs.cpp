// The stock vouchers: 1 000 documents of 20 lines each composed into one print queue by the
// voucher printout, against a bare walk of the same document heads and lines in the same
// database, measured in the same run (target: the vouchers within 5 times the walk; the ratio is
// the counter "ratio" of the voucher benchmark).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <string>

#include "optbase/optset.h"
#include "pageout/printinfo.h"
#include "pageout/prnout.h"
#include "platform/sys/files.h"
#include "tervix/lists/anyagdoc.h"

namespace {

constexpr int kDocuments = 1000;
constexpr int kLines = 20;
constexpr int kItems = 200;
constexpr int32_t kWarehouse = 2;

template <size_t N>
void text(char (&field)[N], const char* value) {
    std::memset(field, 0, N);
    std::memcpy(field, value, strnlen(value, N - 1));
}

AnsiString shipped(const char* relative) { return AnsiString(TERVIX_SOURCE_DIR "/data/") + relative; }

// A database made from its shipped schema, filled by `fill` in a task of its own.
template <ListDb Kind, class F>
bool makeDb(const AnsiString& root, const char* folder, const char* name, F&& fill) {
    AnsiString dir = root + folder;
    sys::ForceDirectories(dir);
    if (!sys::CopyFile(shipped("cat/dbd/") + name + ".dbd", dir + "/" + name + ".dbd", true)) return false;
    DavekTask task("s");
    task.ctbpath(shipped("").c_str());
    task.MakeCurrent();
    ListModulDb<Kind> db((dir + "/" + name).c_str());
    if (db.Open() != 1) return false;
    db.MakeCurrent();
    TransAction fillAll(&task);
    fillAll.Begin("fill");
    fill();
    fillAll.End();
    db.Close();
    CurrentListDb(Kind) = nullptr;
    return true;
}

// Company 1 with its stock and parameter databases; warehouse 2 holds the documents 1 to 1 000.
class Company {
public:
    Company() : root(sys::IncludeTrailingPathDelimiter(sys::MakePrivateTempFolder("benchstock"))) {
        setenv("TERVIX_DATA", root.c_str(), 1);
        ok = makeDb<ListDb::System>(root, "biltosys", "biltosys", [] {
            struct Entry {
                int module;
                const char* path;
            };
            for (Entry e : {Entry{7, "001\\07\\000\\"}, Entry{1, "001\\01\\000\\"}}) {
                ADATBAZIS a;
                a.rec.cegkod = 1;
                a.rec.modulkod = e.module;
                text(a.rec.eleresiut, e.path);
                text(a.rec.adatbazisnev, e.module == 7 ? "anyag" : "param");
                a.NewObj();
            }
            CEG c;
            c.rec.cegkod = 1;
            text(c.rec.cegnev, "Pr\xF3" "ba Kft.");
            c.NewObj();
        });
        ok = ok && makeDb<ListDb::Param>(root, "001/01/000", "param", [] {});
        ok = ok && makeDb<ListDb::Stock>(root, "001/07/000", "anyag", [] {
            RAKTAR w;
            w.rec.raktarkod = kWarehouse;
            text(w.rec.nev, "K\xF6zponti rakt\xE1r");
            w.rec.tizedes = 2;
            w.rec.artipus = 5;
            w.NewObj();
            char code[32];
            for (int i = 0; i < kItems; ++i) {
                ARUTORZS a;
                std::snprintf(code, sizeof code, "CIKK-%04d", i);
                text(a.rec.cikkszam, code);
                text(a.rec.nev, "Csavar horganyzott");
                text(a.rec.mennyegyseg, "db");
                a.NewObj();
            }
            for (int d = 1; d <= kDocuments; ++d) {
                ANYAGFEJ h;
                h.rec.raktarkod = kWarehouse;
                h.rec.tetelszam = d;
                h.rec.mozgasnem = 2;
                h.rec.beki = 1;
                h.rec.datum = 20090305;
                text(h.rec.bizonylatszam, "B-2009");
                h.NewObj();
                for (int l = 1; l <= kLines; ++l) {
                    ANYAGLAB line;
                    line.rec.raktarkod = kWarehouse;
                    line.rec.tetelszam = d;
                    line.rec.tetelsorszam = l;
                    std::snprintf(code, sizeof code, "CIKK-%04d", (d * 7 + l) % kItems);
                    text(line.rec.cikkszam, code);
                    line.rec.mozgas = l;
                    line.rec.mozgasiar = 12.5;
                    line.NewObj();
                    line.Connect(h, dbrec::anyag::S_ANYAGFEJANYAGLAB);
                }
            }
        });
        SetOPTSETString(7, root.c_str());
        sys::CopyFile(shipped("vista.ctb"), root + "vista.ctb", true);
        sys::ForceDirectories(root + "FORM");
        FILE* job = std::fopen(sys::ToOsPath(root + "DBWPRINT.INI").c_str(), "w");
        if (job) {
            std::fputs("[JOB]\nMODUL=7\nCEG=1\nADATBAZIS=0\nLISTAKOD=710\nPARAM1=2\nPARAM2=1\nSORSZAM1=1\n", job);
            std::fclose(job);
        }
    }
    ~Company() {
        unsetenv("TERVIX_DATA");
        sys::RemoveDirTree(root);
    }
    AnsiString root;
    bool ok = false;
};

// The voucher printout run over every document in one query (the databases opened once).
class Vouchers : public TAnyagBizonylatQuery {
public:
    using TAnyagBizonylatQuery::TAnyagBizonylatQuery;
    int Execute() override {
        for (current_ = 1; current_ <= kDocuments; ++current_)
            if (int st = TAnyagBizonylatQuery::Execute()) return st;
        return 0;
    }

protected:
    void ReadParams() override {
        TAnyagBizonylatQuery::ReadParams();
        number = current_;
    }

private:
    long current_ = 1;
};

// The same documents and lines walked bare: each head found by its key, its lines through the set.
class BareWalk : public TAnyagQuery {
public:
    using TAnyagQuery::TAnyagQuery;
    int Execute() override {
        ANYAGFEJ fej;
        ANYAGLAB lab;
        lines = 0;
        for (int32_t d = 1; d <= kDocuments; ++d) {
            int32_t key[2] = {kWarehouse, d};
            if (!fej.Find(key).IsOk()) return 2;
            for (fej.FirstANYAGLAB(lab); lab.IsOk(); lab[NavNext]) lines += static_cast<long>(lab.rec.mozgas > 0);
        }
        return 0;
    }
    long lines = 0;
};

template <class Query>
double runOnce(Company& c, benchmark::State& state) {
    TPrintInfo info;
    info.SetTarget(ptQueueOnly);
    info.SetQueueFile(sys::ToOsPath(c.root + "bench.que").c_str());
    info.SetQueueIndex(sys::ToOsPath(c.root + "bench.idx").c_str());
    auto start = std::chrono::steady_clock::now();
    {
        TPrnOut out(&info);
        Query q(nullptr, nullptr, c.root.c_str(), "JOB", &out);
        q.taskCtbPath = shipped("");
        if (q.MakeQuery() != 0) state.SkipWithError("the run failed");
        out.End();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_VouchersComposed(benchmark::State& state) {
    Company c;
    if (!c.ok) {
        state.SkipWithError("the company could not be made");
        return;
    }
    double walk = 0, vouchers = 0;
    for (auto _ : state) {
        vouchers += runOnce<Vouchers>(c, state);
        state.PauseTiming();
        walk += runOnce<BareWalk>(c, state);
        state.ResumeTiming();
    }
    state.counters["walk_s"] = walk / static_cast<double>(state.iterations());
    state.counters["ratio"] = walk > 0 ? vouchers / walk : 0;
}
BENCHMARK(BM_VouchersComposed)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

}  // namespace
