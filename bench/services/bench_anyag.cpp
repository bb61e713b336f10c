// Stock posting through the stock service against the same inserts written straight through
// the engine: 10 000 lines (200 documents of 50 lines over 1 000 items) posted in one call with
// running totals, stock values and the negative-stock check; and one 50-line document
// inserted and posted in its own transaction, median and worst of 1 000. The plain writes
// store the same headers and lines with their set connections in one transaction each and
// touch no running total or stock record; the counters give each figure's ratio to them.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/rdm/rdm.h"
#include "tervix/db/engine/rdmdb.h"
#include "tervix/db/engine/rdmsession.h"
#include "tervix/db/engine/recstore.h"
#include "bench/services/benchrows.h"
#include "tervix/services/DBWAnyag.h"

namespace {

using namespace dbrec::anyag;

constexpr int kItems = 1000;
constexpr int kLinesPerDocument = 50;
constexpr int kDocuments = 200;  // 10 000 lines
constexpr int kSingleRuns = 1000;


// One stock database per figure, with one warehouse and the items' opening stock.
struct StockDb {
    std::string dir;
    RDMSession session;
    RDMDb* db = nullptr;

    explicit StockDb(int32_t warehouse) {
        char tmpl[] = "/tmp/benchanyagXXXXXX";
        if (!mkdtemp(tmpl)) std::abort();
        dir = tmpl;
        std::filesystem::copy_file(std::string(TERVIX_SOURCE_DIR) + "/data/cat/dbd/anyag.dbd", dir + "/anyag.dbd");
        std::filesystem::copy_file(std::string(TERVIX_SOURCE_DIR) + "/data/vista.ctb", dir + "/vista.ctb");
        RDMErrorLogPath() = (dir + "/rdmerr.log").c_str();
        session.taskFilePath = (dir + "/vista.taf").c_str();
        session.ctbPath = dir.c_str();
        if (!session.open()) std::abort();
        db = session.openDb((dir + "/anyag").c_str(), "anyag", true);
        if (!db) std::abort();
        if (!session.beginTrans("fill")) std::abort();
        raktar_rec w{};
        w.raktarkod = warehouse;
        w.artipus = 5;
        w.rogzitesido = 2;
        if (db->fillNew(RAKTAR, &w)) std::abort();
        for (int i = 0; i < kItems; ++i) {
            raktartorzs_rec stock{};
            stock.raktarkod = warehouse;
            std::strncpy(stock.cikkszam, BenchCode(i).c_str(), sizeof stock.cikkszam - 1);
            stock.nyilvar = 100;
            halmozas_rec totals{};
            totals.raktarkod = warehouse;
            std::memcpy(totals.cikkszam, stock.cikkszam, sizeof totals.cikkszam);
            totals.mozgastipus = 1;
            totals.bevetelmenny = 1e9;
            if (db->fillNew(RAKTARTORZS, &stock) || db->fillNew(HALMOZAS, &totals)) std::abort();
        }
        if (!session.commitTrans()) std::abort();
    }
    ~StockDb() {
        session.closeDb(db);
        session.close();
        std::filesystem::remove_all(dir);
    }
};

anyagfej_rec Header(int32_t warehouse, int32_t number) {
    anyagfej_rec h{};
    h.raktarkod = warehouse;
    h.tetelszam = number;
    h.mozgastipus = 1;
    h.mozgasnem = 1;  // an issue: valued at the book price, checked against the stock
    h.beki = static_cast<unsigned char>(-1);
    h.datum = 20261217;
    return h;
}

anyaglab_rec Line(int item) {
    anyaglab_rec l{};
    std::strncpy(l.cikkszam, BenchCode(item % kItems).c_str(), sizeof l.cikkszam - 1);
    l.mozgas = 1 + item % 7;
    l.mozgasiar = 120;
    l.eladasiar = 150;
    l.datum = 20261217;
    return l;
}

// The documents' headers and their lines, each line carrying its header row's key.
void Documents(int32_t warehouse, int documents, Rows<anyagfej_rec>& headers, Rows<anyaglab_rec>& lines,
               int& nextItem) {
    headers.rows.clear();
    lines.rows.clear();
    for (int d = 0; d < documents; ++d) {
        // the row's own number only ties the lines to it; the service numbers the document
        headers.rows.push_back(Header(warehouse, d + 1));
        for (int l = 0; l < kLinesPerDocument; ++l) {
            anyaglab_rec line = Line(nextItem++);
            line.raktarkod = warehouse;
            line.tetelszam = d + 1;
            lines.rows.push_back(line);
        }
    }
}

// The same headers and lines stored straight through the engine in one transaction.
void PlainWrites(StockDb& s, const Rows<anyagfej_rec>& headers, const Rows<anyaglab_rec>& lines, int32_t& number) {
    if (!s.session.beginTrans("plain")) std::abort();
    size_t li = 0;
    for (anyagfej_rec h : headers.rows) {
        h.tetelszam = number++;
        if (s.db->fillNew(ANYAGFEJ, &h) || s.db->setOwner(S_ANYAGFEJANYAGLAB)) std::abort();
        for (int n = 1; n <= kLinesPerDocument; ++n, ++li) {
            anyaglab_rec l = lines.rows[li];
            l.raktarkod = h.raktarkod;
            l.tetelszam = h.tetelszam;
            l.tetelsorszam = n;
            if (s.db->fillNew(ANYAGLAB, &l) || s.db->keyStore(K_ANYAGLAB_DATUM) || s.db->connect(S_ANYAGFEJANYAGLAB))
                std::abort();
        }
    }
    if (!s.session.commitTrans()) std::abort();
}

double Seconds(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double gPlainBulk = 0;

void BM_PlainWrites10000Lines(benchmark::State& state) {
    for (auto _ : state) {
        StockDb s(1);
        Rows<anyagfej_rec> h(ANYAGFEJ);
        Rows<anyaglab_rec> l(ANYAGLAB);
        int item = 0;
        Documents(1, kDocuments, h, l, item);
        int32_t number = 1;
        auto t0 = std::chrono::steady_clock::now();
        PlainWrites(s, h, l, number);
        gPlainBulk = Seconds(t0);
        state.SetIterationTime(gPlainBulk);
    }
    state.counters["lines"] = kDocuments * kLinesPerDocument;
}
BENCHMARK(BM_PlainWrites10000Lines)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

void BM_Post10000Lines(benchmark::State& state) {
    double seconds = 0;
    for (auto _ : state) {
        StockDb s(1);
        DBWAnyag svc(nullptr);
        Rows<anyagfej_rec> h(ANYAGFEJ);
        Rows<anyaglab_rec> l(ANYAGLAB);
        int item = 0;
        Documents(1, kDocuments, h, l, item);
        AnyagfejKulcs numbering;
        auto t0 = std::chrono::steady_clock::now();
        if (svc.InsertRaktariKonyveles(h, l, numbering, nullptr, true, 1, true, s.db) != 0) std::abort();
        seconds = Seconds(t0);
        state.SetIterationTime(seconds);
        if (numbering.tetelszam != kDocuments) std::abort();
    }
    state.counters["lines"] = kDocuments * kLinesPerDocument;
    if (gPlainBulk > 0) state.counters["x_plain"] = seconds / gPlainBulk;
}
BENCHMARK(BM_Post10000Lines)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

// One 50-line document per run, kSingleRuns runs on one database: median and worst.
struct Spread {
    double median = 0, worst = 0;
};
Spread SpreadOf(std::vector<double> t) {
    std::sort(t.begin(), t.end());
    return {t[t.size() / 2], t.back()};
}

Spread gPlainSingle;

void BM_PlainWritesOneDocument(benchmark::State& state) {
    StockDb s(1);
    Rows<anyagfej_rec> h(ANYAGFEJ);
    Rows<anyaglab_rec> l(ANYAGLAB);
    int item = 0;
    int32_t number = 1;
    std::vector<double> times;
    for (auto _ : state) {
        Documents(1, 1, h, l, item);
        auto t0 = std::chrono::steady_clock::now();
        PlainWrites(s, h, l, number);
        times.push_back(Seconds(t0));
    }
    gPlainSingle = SpreadOf(times);
    state.counters["median_ms"] = gPlainSingle.median * 1e3;
    state.counters["worst_ms"] = gPlainSingle.worst * 1e3;
}
BENCHMARK(BM_PlainWritesOneDocument)->Unit(benchmark::kMillisecond)->Iterations(kSingleRuns);

void BM_PostOneDocument(benchmark::State& state) {
    StockDb s(1);
    DBWAnyag svc(nullptr);
    Rows<anyagfej_rec> h(ANYAGFEJ);
    Rows<anyaglab_rec> l(ANYAGLAB);
    int item = 0;
    std::vector<double> times;
    for (auto _ : state) {
        Documents(1, 1, h, l, item);
        AnyagfejKulcs numbering;
        auto t0 = std::chrono::steady_clock::now();
        if (svc.InsertRaktariKonyveles(h, l, numbering, nullptr, true, 1, true, s.db) != 0) std::abort();
        times.push_back(Seconds(t0));
    }
    Spread sp = SpreadOf(times);
    state.counters["median_ms"] = sp.median * 1e3;
    state.counters["worst_ms"] = sp.worst * 1e3;
    if (gPlainSingle.median > 0) state.counters["x_plain_median"] = sp.median / gPlainSingle.median;
}
BENCHMARK(BM_PostOneDocument)->Unit(benchmark::kMillisecond)->Iterations(kSingleRuns);

}  // namespace
