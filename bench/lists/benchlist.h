// What the stock list benchmarks share: company 1 with its system, parameter and stock
// databases made from the shipped schemas in a private folder (the stock database filled by the
// benchmark), a hand-over section, and one timed run of a query into a print queue.
#pragma once
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "optbase/optset.h"
#include "pageout/printinfo.h"
#include "pageout/prnout.h"
#include "platform/sys/files.h"
#include "tervix/lists/anyagrec.h"
#include "tervix/lists/listdb.h"

namespace benchlist {

template <size_t N>
void text(char (&field)[N], const char* value) {
    std::memset(field, 0, N);
    std::memcpy(field, value, strnlen(value, N - 1));
}

// One line of a stock document stored and connected to its head: warehouse, document and line
// numbers, item code, quantity and price; `more` fills the line's other fields first.
inline void AddDocumentLine(ANYAGFEJ& head, int32_t warehouse, int32_t document, int32_t number, const char* item,
                            double quantity, double price, const std::function<void(anyaglab_rec&)>& more = {}) {
    ANYAGLAB line;
    line.rec.raktarkod = warehouse;
    line.rec.tetelszam = document;
    line.rec.tetelsorszam = number;
    text(line.rec.cikkszam, item);
    line.rec.mozgas = quantity;
    line.rec.mozgasiar = price;
    if (more) more(line.rec);
    line.NewObj();
    line.Connect(head, dbrec::anyag::S_ANYAGFEJANYAGLAB);
}

inline AnsiString shipped(const char* relative) { return AnsiString(TERVIX_SOURCE_DIR) + "/data/" + relative; }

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

// Company 1 with its stock and parameter databases, filled by the benchmark; the hand-over
// section "JOB" holds `job`.
class Company {
public:
    Company(const std::function<void()>& fillStock, const std::function<void()>& fillParam, const char* job)
        : root(sys::IncludeTrailingPathDelimiter(sys::MakePrivateTempFolder("benchstock"))) {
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
        ok = ok && makeDb<ListDb::Param>(root, "001/01/000", "param", fillParam);
        ok = ok && makeDb<ListDb::Stock>(root, "001/07/000", "anyag", fillStock);
        SetOPTSETString(7, root.c_str());
        sys::CopyFile(shipped("vista.ctb"), root + "vista.ctb", true);
        sys::ForceDirectories(root + "FORM");
        FILE* f = std::fopen(sys::ToOsPath(root + "DBWPRINT.INI").c_str(), "w");
        if (f) {
            std::fputs((std::string("[JOB]\nMODUL=7\nCEG=1\nADATBAZIS=0\n") + job).c_str(), f);
            std::fclose(f);
        }
    }
    ~Company() {
        unsetenv("TERVIX_DATA");
        sys::RemoveDirTree(root);
    }
    AnsiString root;
    bool ok = false;
};

// One run of a query into a print queue of the company's folder: its time in seconds.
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

}  // namespace benchlist
