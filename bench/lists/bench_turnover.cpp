// The turnover lists of the stock module: the itemised collector-code list over 100 000 document
// lines (5 000 documents of 20 lines, 100 collector codes) and the period partner list over the
// documents of 5 000 partners, each against a bare walk of the same lines in the same database,
// measured in the same run (target: each list within 5 times its walk; the ratio is the counter
// "ratio"). A first run outside the timing stores the optional keys the lists complete.
#include "benchlist.h"
#include "tervix/lists/anyagforgalom.h"

namespace {

constexpr int kDocuments = 5000;
constexpr int kLines = 20;
constexpr int kItems = 500;
constexpr int kCodes = 100;
constexpr int32_t kWarehouse = 2;

using namespace benchlist;

#pragma pack(push, 1)
struct CodeKey {
    int32_t raktarkod;
    char kod[7];
    int32_t tail;
};
#pragma pack(pop)

void fillStock() {
    RAKTAR w;
    w.rec.raktarkod = kWarehouse;
    text(w.rec.nev, "K\xF6zponti rakt\xE1r");
    w.rec.tizedes = 2;
    w.NewObj();
    char code[32];
    for (int i = 0; i < kItems; ++i) {
        ARUTORZS a;
        std::snprintf(code, sizeof code, "CIKK-%04d", i);
        text(a.rec.cikkszam, code);
        text(a.rec.nev, "Csavar horganyzott");
        a.NewObj();
    }
    // Print mode 1: the values of receipts and of sales.
    ANYAGNYOMTMOD mode;
    mode.rec.nyomtatasimodkod = 1;
    mode.rec.tipus = 2;
    mode.NewObj();
    for (auto [name, kind, multiplier] : {std::tuple{"Bev\xE9tel", 2, 1}, std::tuple{"Kiad\xE1s", 3, -1}}) {
        NYOMTOSZLOP column;
        text(column.rec.oszlopnev, name);
        column.rec.szorzo = static_cast<unsigned char>(multiplier);
        column.NewObj();
        column.Connect(mode, dbrec::anyag::S_ANYAGNYOMTMODOSZLOP);
        OSZLOPPARAM param;
        param.rec.mozgasnemkod = kind;
        param.NewObj();
        param.Connect(column, dbrec::anyag::S_NYOMTOSZLOPPARAM);
    }
    for (int d = 1; d <= kDocuments; ++d) {
        ANYAGFEJ h;
        h.rec.raktarkod = kWarehouse;
        h.rec.tetelszam = d;
        h.rec.mozgasnem = d % 3 == 0 ? 3 : 2;
        h.rec.beki = 1;
        h.rec.konyvmod = 1;
        h.rec.datum = 20090301 + d % 28;
        std::snprintf(code, sizeof code, "P%04d", d % 5000);
        text(h.rec.partner1, code);
        h.NewObj();
        for (int l = 1; l <= kLines; ++l) {
            char collector[16];
            std::snprintf(collector, sizeof collector, "K%03d", (d + l) % kCodes);
            std::snprintf(code, sizeof code, "CIKK-%04d", (d * 7 + l) % kItems);
            AddDocumentLine(h, kWarehouse, d, l, code, l, 12.5, [&](anyaglab_rec& r) {
                r.datum = h.rec.datum;
                text(r.gyujtokod1, collector);
                r.eladasiar = 19.9;
            });
        }
    }
}

void fillParam() {
    char code[16];
    for (int i = 0; i < kCodes; ++i) {
        GYUJTOKOD g;
        g.rec.gyujtotipuskod = 1;
        std::snprintf(code, sizeof code, "K%03d", i);
        text(g.rec.gyujtokod, code);
        text(g.rec.gyujtonev, "K\xF6lts\xE9ghely");
        g.NewObj();
    }
}

// Every line of the warehouse by its collector code, with its document head.
class CollectorWalk : public TAnyagQuery {
public:
    using TAnyagQuery::TAnyagQuery;
    int Execute() override {
        ANYAGLAB lab{KeyObj(dbrec::anyag::K_ANYAGLAB_GYUJTO1, nullptr)};
        ANYAGFEJ fej;
        CodeKey from{kWarehouse, {}, 0}, to{kWarehouse, {}, 0x7fffffff};
        std::memset(to.kod, 0xFF, sizeof to.kod);
        TQueryRoot walk;
        for (int st = walk.InitQuery(&lab, sizeof from, dbrec::anyag::K_ANYAGLAB_GYUJTO1, &from, &to, 0); st == 0;
             st = walk.GetNextObj()) {
            lab.ToANYAGFEJ(fej);
            lines += fej.IsOk();
        }
        return 0;
    }
    long lines = 0;
};

// Every document of the warehouse by its partner, with its lines.
class PartnerWalk : public TAnyagQuery {
public:
    using TAnyagQuery::TAnyagQuery;
    int Execute() override {
        ANYAGFEJ fej{KeyObj(dbrec::anyag::K_ANYAGFEJ_PARTNER1, nullptr)};
        ANYAGLAB lab;
        CodeKey from{kWarehouse, {}, 0}, to{kWarehouse, {}, 0x7fffffff};
        std::memset(to.kod, 0xFF, sizeof to.kod);
        TQueryRoot walk;
        for (int st = walk.InitQuery(&fej, sizeof from, dbrec::anyag::K_ANYAGFEJ_PARTNER1, &from, &to, 0); st == 0;
             st = walk.GetNextObj())
            for (fej.FirstANYAGLAB(lab); lab.IsOk(); lab[NavNext]) lines += lab.rec.mozgas > 0;
        return 0;
    }
    long lines = 0;
};

template <class List, class Walk>
void compare(benchmark::State& state, const char* job) {
    Company c(fillStock, fillParam, job);
    if (!c.ok) {
        state.SkipWithError("the company could not be made");
        return;
    }
    runOnce<List>(c, state);   // stores the optional keys
    double walk = 0, list = 0;
    for (auto _ : state) {
        list += runOnce<List>(c, state);
        state.PauseTiming();
        walk += runOnce<Walk>(c, state);
        state.ResumeTiming();
    }
    state.counters["walk_s"] = walk / static_cast<double>(state.iterations());
    state.counters["ratio"] = walk > 0 ? list / walk : 0;
}

void BM_CollectorItemised(benchmark::State& state) {
    compare<TAnyagGyujtoTetelesQuery, CollectorWalk>(
        state, "LISTAKOD=703\nPARAM1=2\nPARAM2=0\nPARAM4=1\nPARAM5=1\nPARAM6=1\nGYUJTO1=K000\nGYUJTO2=~~~~\n"
               "DATUM1=20090301\nDATUM2=20090331\n");
}
BENCHMARK(BM_CollectorItemised)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

void BM_PartnerPeriod(benchmark::State& state) {
    compare<TAnyagPartnerIdoszakQuery, PartnerWalk>(
        state, "LISTAKOD=704\nPARAM1=2\nPARAM4=1\nPARAM5=3\nGYUJTO1=P0000\nGYUJTO2=~~~~\nDATUM1=20090301\n"
               "DATUM2=20090331\n");
}
BENCHMARK(BM_PartnerPeriod)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

}  // namespace
