// The stock vouchers: 1 000 documents of 20 lines each composed into one print queue by the
// voucher printout, against a bare walk of the same document heads and lines in the same
// database, measured in the same run (target: the vouchers within 5 times the walk; the ratio is
// the counter "ratio" of the voucher benchmark).
#include "benchlist.h"
#include "tervix/lists/anyagdoc.h"

namespace {

constexpr int kDocuments = 1000;
constexpr int kLines = 20;
constexpr int kItems = 200;
constexpr int32_t kWarehouse = 2;

using namespace benchlist;

// Warehouse 2 holds the documents 1 to 1 000.
void fillStock() {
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
            std::snprintf(code, sizeof code, "CIKK-%04d", (d * 7 + l) % kItems);
            AddDocumentLine(h, kWarehouse, d, l, code, l, 12.5);
        }
    }
}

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

void BM_VouchersComposed(benchmark::State& state) {
    Company c(fillStock, [] {}, "LISTAKOD=710\nPARAM1=2\nPARAM2=1\nSORSZAM1=1\n");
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
