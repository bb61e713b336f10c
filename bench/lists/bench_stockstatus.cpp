// The stock status lists: the inventory of one warehouse of 50 000 items composed into one
// print queue (target: under 1 s), against a bare walk of the same warehouse stock records with
// their accumulation and goods records in the same run (the counter "ratio"); and the inventory
// over all warehouses of 10 000 items held in 5 warehouses, collected and printed by item (its
// time is reported).
#include "benchlist.h"
#include "tervix/lists/anyagleltar.h"

namespace {

using namespace benchlist;

constexpr int kItems = 50000;
constexpr int kSpreadItems = 10000;
constexpr int kWarehouses = 5;

#pragma pack(push, 1)
struct StockKey {
    int32_t raktarkod;
    char cikkszam[17];
};
struct AccumulationKey {
    int32_t raktarkod;
    char cikkszam[17];
    int32_t kind;
};
#pragma pack(pop)

void fillItems(int items, int warehouses) {
    for (int w = 1; w <= warehouses; ++w) {
        RAKTAR r;
        r.rec.raktarkod = w;
        text(r.rec.nev, "Rakt\xE1r");
        r.rec.tizedes = 2;
        r.NewObj();
    }
    char code[32];
    for (int i = 0; i < items; ++i) {
        std::snprintf(code, sizeof code, "CIKK-%06d", i);
        ARUTORZS a;
        text(a.rec.cikkszam, code);
        text(a.rec.nev, "Csavar horganyzott M6");
        text(a.rec.mennyegyseg, "db");
        a.NewObj();
        for (int w = 1; w <= warehouses; ++w) {
            RAKTARTORZS s;
            s.rec.raktarkod = w;
            text(s.rec.cikkszam, code);
            s.rec.nyilvar = 10 + i % 90;
            s.rec.korrkoltseg = i % 7 == 0 ? 5 : 0;
            s.NewObj();
            HALMOZAS h;
            h.rec.raktarkod = w;
            text(h.rec.cikkszam, code);
            h.rec.mozgastipus = 1;
            h.rec.bevetelmenny = 100 + i % 13;
            h.rec.kiadasmenny = i % 11;
            h.NewObj();
        }
    }
}

// The same stock records walked bare: each warehouse stock record of warehouse 1 in key order,
// its kind-1 accumulation and its goods record found by key.
class BareWalk : public TAnyagQuery {
public:
    using TAnyagQuery::TAnyagQuery;
    int Execute() override {
        MakeCurrent();
        RAKTARTORZS stock{KeyObj(dbrec::anyag::K_RAKTARTORZS_AZON, nullptr)};
        HALMOZAS accumulation;
        ARUTORZS goods;
        StockKey from{1, {}}, to{1, {}};
        std::memset(to.cikkszam, 0xFF, sizeof to.cikkszam - 1);
        total = 0, items = 0;
        TQueryRoot walk;
        int st = walk.InitQuery(&stock, sizeof from, dbrec::anyag::K_RAKTARTORZS_AZON, &from, &to, 0);
        for (; st == 0; st = walk.GetNextObj()) {
            AccumulationKey key{1, {}, 1};
            std::memcpy(key.cikkszam, stock.rec.cikkszam, sizeof key.cikkszam);
            if (accumulation.Find(KeyObj(dbrec::anyag::K_HALMOZAS_AZON, &key, sizeof key)) == 0)
                total += accumulation.rec.bevetelmenny - accumulation.rec.kiadasmenny;
            goods.Find(KeyObj(dbrec::anyag::K_ARUTORZS_CIKKSZAM, stock.rec.cikkszam, sizeof stock.rec.cikkszam));
            ++items;
        }
        if (items != kItems) return 2;
        return 0;
    }
    double total = 0;
    long items = 0;
};

void BM_InventoryComposed(benchmark::State& state) {
    Company c([] { fillItems(kItems, 1); }, [] {},
              "LISTAKOD=707\nPARAM1=1\nPARAM2=\nPARAM3=ZZZZZZZZZZZZZZZZ\nPARAM4=****************\n");
    if (!c.ok) {
        state.SkipWithError("the company could not be made");
        return;
    }
    double walk = 0, list = 0;
    for (auto _ : state) {
        list += runOnce<TAnyagLeltarQuery>(c, state);
        state.PauseTiming();
        walk += runOnce<BareWalk>(c, state);
        state.ResumeTiming();
    }
    state.counters["list_s"] = list / static_cast<double>(state.iterations());
    state.counters["walk_s"] = walk / static_cast<double>(state.iterations());
    state.counters["ratio"] = walk > 0 ? list / walk : 0;
}
BENCHMARK(BM_InventoryComposed)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

void BM_InventoryAllWarehouses(benchmark::State& state) {
    Company c([] { fillItems(kSpreadItems, kWarehouses); }, [] {},
              "LISTAKOD=707\nPARAM2=\nPARAM3=ZZZZZZZZZZZZZZZZ\nPARAM4=****************\nPARAM8=3\n");
    if (!c.ok) {
        state.SkipWithError("the company could not be made");
        return;
    }
    for (auto _ : state) runOnce<TAnyagLeltarFullQuery>(c, state);
}
BENCHMARK(BM_InventoryAllWarehouses)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
