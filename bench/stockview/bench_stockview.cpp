// The warehouse item view over a stock database of 20 000 items in one warehouse (each with a
// stock record, a running-total record, two selling prices, every second one a bar code): the
// whole view filled row by row from the database, and a search by name prefix that walks the
// name key and fills the rows of the items found. The baseline is the walk over the items
// alone, without the other records or the rows; the counters give each figure's ratio to it.
// A last figure fills the whole view inside one transaction level. The program ends with the
// figures in one table: each one's time per run and its ratio to the walk.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/benchrecords.h"
#include "platform/rdm/rdm.h"
#include "tervix/db/datasets/anyag/raktariarucds.h"
#include "tervix/db/engine/rdmdb.h"
#include "tervix/db/engine/rdmsession.h"

namespace {

using bench::Code;
using bench::Text;

using namespace dbrec::anyag;

constexpr int kItems = 20000;
constexpr int32_t kWarehouse = 1;
const int32_t kForms[raktariaru::kArak] = {1280, 1024, 0, 0, 0};

// Names spread over the alphabet: a one-letter prefix finds about 770 items.
std::string Name(int i) {
    return bench::SpreadName(i, "termek");
}

struct StockDb {
    std::string dir;
    RDMSession session;
    RDMDb* db = nullptr;

    StockDb() {
        char tmpl[] = "/tmp/stockviewXXXXXX";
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
        fill();
    }
    ~StockDb() {
        session.closeDb(db);
        session.close();
        std::filesystem::remove_all(dir);
    }

    void fill() {
        if (!session.beginTrans("fill")) std::abort();
        for (int i = 0; i < kItems; ++i) {
            arutorzs_rec item{};
            Text(item.cikkszam, Code(i));
            Text(item.nev, Name(i));
            Text(item.mennyegyseg, "db");
            item.cikkcsoport = i % 50;
            item.afakulcs = 27.0f;
            item.specialis = static_cast<unsigned char>(i % 4);
            raktartorzs_rec stock{};
            stock.raktarkod = kWarehouse;
            std::memcpy(stock.cikkszam, item.cikkszam, sizeof stock.cikkszam);
            stock.nyilvar = 100 + i % 900;
            stock.beertek = 1000;
            stock.kiertek = 300;
            halmozas_rec totals{};
            totals.raktarkod = kWarehouse;
            std::memcpy(totals.cikkszam, item.cikkszam, sizeof totals.cikkszam);
            totals.mozgastipus = 1;
            totals.bevetelmenny = 50;
            totals.kiadasmenny = i % 50;
            if (db->fillNew(ARUTORZS, &item) || db->fillNew(RAKTARTORZS, &stock) || db->fillNew(HALMOZAS, &totals))
                std::abort();
            for (int form : {1280, 1024}) {
                eladasiar_rec price{};
                price.raktarkod = kWarehouse;
                std::memcpy(price.cikkszam, item.cikkszam, sizeof price.cikkszam);
                price.arforma = form;
                price.ar = 10.0 + i % 1000;
                if (db->fillNew(ELADASIAR, &price)) std::abort();
            }
            if (i % 2 == 0) {
                masodcikk_rec code{};
                std::memcpy(code.cikkszam, item.cikkszam, sizeof code.cikkszam);
                Text(code.vonalkod, "599" + Code(i).substr(1));
                if (db->fillNew(MASODCIKK, &code)) std::abort();
            }
        }
        if (!session.commitTrans()) std::abort();
    }

    // The items along a key: every one (no prefix), or those whose name starts with it.
    std::vector<arutorzs_rec> items(int key, const std::string& prefix = {}) {
        std::vector<arutorzs_rec> out;
        arutorzs_rec r;
        int s;
        if (prefix.empty()) {
            s = db->keyFirst(key);
        } else {
            char start[31] = {};
            Text(start, prefix);
            s = db->keyFind(key, start);
            if (s == S_NOTFOUND) s = db->keyNext(key);
        }
        for (; s == S_OKAY; s = db->keyNext(key)) {
            if (db->recRead(r) != S_OKAY) std::abort();
            if (!prefix.empty() && std::strncmp(r.nev, prefix.c_str(), prefix.size()) != 0) break;
            out.push_back(r);
        }
        return out;
    }
};

StockDb& Db() {
    static StockDb db;
    return db;
}

int FillView(TDBWRaktariaruCDS& view, const std::vector<arutorzs_rec>& items) {
    RaktariaruErtekekCDSStore store(&view);
    view.DisableControls();
    if (ReadRaktariaruRows(Db().db, store, kWarehouse, items.data(), items.size(), kForms) != S_OKAY) std::abort();
    view.EnableControls();
    return store.rowsTaken();
}

double gWalkSeconds = 0;
// Each view figure's mean time of a run, by benchmark.
std::vector<std::pair<std::string, double>> gFigures;

void BM_ItemWalk(benchmark::State& state) {
    StockDb& db = Db();
    size_t n = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        n = db.items(K_ARUTORZS_CIKKSZAM).size();
        gWalkSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        benchmark::DoNotOptimize(n);
    }
    state.counters["items"] = static_cast<double>(n);
}
BENCHMARK(BM_ItemWalk)->Unit(benchmark::kMillisecond);

// The view filled with the items along a key (all of them, or those of a name prefix); with
// inTransaction the reads run inside one transaction level (aborted afterwards), where the
// engine need not look for other processes' commits at every call.
void ViewOfItems(benchmark::State& state, const char* name, int key, const char* prefix, bool inTransaction = false) {
    StockDb& db = Db();
    int rows = 0;
    double seconds = 0, total = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        if (inTransaction && !db.session.beginTrans("read")) std::abort();
        TDBWRaktariaruCDS view(nullptr);
        view.CreateDataSet();
        rows = FillView(view, db.items(key, prefix));
        if (inTransaction) db.session.abortTrans();
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        total += seconds;
    }
    if (rows == 0) std::abort();
    if (state.iterations() > 0) {
        // A benchmark may run more than once (the first runs find its number of iterations).
        auto it = std::find_if(gFigures.begin(), gFigures.end(), [&](const auto& f) { return f.first == name; });
        if (it == gFigures.end()) it = gFigures.emplace(gFigures.end(), name, 0.0);
        it->second = total / static_cast<double>(state.iterations());
    }
    state.counters["rows"] = rows;
    if (gWalkSeconds > 0) state.counters["x_walk"] = seconds / gWalkSeconds;
}

void BM_FillWarehouseView(benchmark::State& state) { ViewOfItems(state, "BM_FillWarehouseView", K_ARUTORZS_CIKKSZAM, ""); }
BENCHMARK(BM_FillWarehouseView)->Unit(benchmark::kMillisecond);

void BM_SearchByNamePrefix(benchmark::State& state) { ViewOfItems(state, "BM_SearchByNamePrefix", K_ARUTORZS_NEV, "K"); }
BENCHMARK(BM_SearchByNamePrefix)->Unit(benchmark::kMillisecond);

void BM_FillWarehouseViewInTransaction(benchmark::State& state) {
    ViewOfItems(state, "BM_FillWarehouseViewInTransaction", K_ARUTORZS_CIKKSZAM, "", true);
}
BENCHMARK(BM_FillWarehouseViewInTransaction)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\nThe warehouse item view of %d items (mean time of a run, and its ratio to the item walk):\n", kItems);
    if (gWalkSeconds > 0) std::printf("  %-36s %10.1f ms\n", "BM_ItemWalk", gWalkSeconds * 1000);
    for (const auto& [name, seconds] : gFigures) {
        std::printf("  %-36s %10.1f ms", name.c_str(), seconds * 1000);
        if (gWalkSeconds > 0) std::printf(" %9.1fx", seconds / gWalkSeconds);
        std::printf("\n");
    }
    return 0;
}
