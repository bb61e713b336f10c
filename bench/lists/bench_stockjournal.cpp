// The itemised stock journal over a year of 100 000 posting lines (5 000 documents of 20 lines)
// and the goods master-data export of 50 000 articles, each against a bare walk of the same
// records in the same database, measured in the same run (target: each within 5 times its walk;
// the ratio is the counter "ratio").
#include "benchlist.h"
#include "tervix/lists/anyagarutorzs.h"
#include "tervix/lists/anyagnaplo.h"

namespace {

constexpr int kDocuments = 5000;
constexpr int kLines = 20;
constexpr int kItems = 500;
constexpr int kArticles = 50000;
constexpr int32_t kWarehouse = 2;

using namespace benchlist;

void warehouse() {
    RAKTAR w;
    w.rec.raktarkod = kWarehouse;
    text(w.rec.nev, "K\xF6zponti rakt\xE1r");
    w.rec.tizedes = 2;
    w.rec.artipus = 5;
    w.NewObj();
    MOZGASNEM m;
    m.rec.mozgasnemkod = 2;
    text(m.rec.nev, "Bev\xE9telez\xE9s");
    m.NewObj();
}

void articles(int count) {
    char code[32];
    for (int i = 0; i < count; ++i) {
        ARUTORZS a;
        std::snprintf(code, sizeof code, "CIKK-%05d", i);
        text(a.rec.cikkszam, code);
        text(a.rec.nev, "Csavar horganyzott");
        text(a.rec.mennyegyseg, "db");
        a.rec.afakulcs = 27;
        a.NewObj();
    }
}

// Warehouse 2 holds the documents 1 to 5 000, a working day's worth each day of 2009.
void fillJournal() {
    warehouse();
    articles(kItems);
    char code[32];
    for (int d = 1; d <= kDocuments; ++d) {
        ANYAGFEJ h;
        h.rec.raktarkod = kWarehouse;
        h.rec.tetelszam = d;
        h.rec.mozgasnem = 2;
        h.rec.beki = 1;
        h.rec.konyvmod = 1;
        h.rec.datum = 20090101 + ((d - 1) * 12 / kDocuments) * 100 + ((d - 1) % 28);
        text(h.rec.bizonylatszam, "B-2009");
        h.NewObj();
        for (int l = 1; l <= kLines; ++l) {
            std::snprintf(code, sizeof code, "CIKK-%05d", (d * 7 + l) % kItems);
            AddDocumentLine(h, kWarehouse, d, l, code, l, 12.5);
        }
    }
}

void fillArticles() {
    warehouse();
    articles(kArticles);
}

// The documents and their lines walked bare: the heads by their key, the lines through the set.
class BareJournalWalk : public TAnyagQuery {
public:
    using TAnyagQuery::TAnyagQuery;
    int Execute() override {
        ANYAGFEJ fej;
        ANYAGLAB lab;
        lines = 0;
        for (int st = fej.Goto(NavFirst); st == 0; st = fej.Goto(NavNext))
            for (fej.FirstANYAGLAB(lab); lab.IsOk(); lab[NavNext]) lines += static_cast<long>(lab.rec.mozgas > 0);
        return 0;
    }
    long lines = 0;
};

// The articles walked bare by their item code.
class BareArticleWalk : public TAnyagQuery {
public:
    using TAnyagQuery::TAnyagQuery;
    int Execute() override {
        ARUTORZS aru;
        count = 0;
        for (int st = aru.Goto(NavFirst); st == 0; st = aru.Goto(NavNext)) count += aru.rec.cikkszam[0] != 0;
        return 0;
    }
    long count = 0;
};

class MasterExport : public TAnyagAruTorzsQuery {
public:
    MasterExport(TWindow* w, TAbortWindow* a, const char* root, const char* section, TPrnOut* out)
        : TAnyagAruTorzsQuery(w, a, root, section, out, false) {}
};

template <class Query, class Walk>
void measure(benchmark::State& state, Company& c) {
    if (!c.ok) {
        state.SkipWithError("the company could not be made");
        return;
    }
    double walk = 0, list = 0;
    for (auto _ : state) {
        list += runOnce<Query>(c, state);
        state.PauseTiming();
        walk += runOnce<Walk>(c, state);
        state.ResumeTiming();
    }
    state.counters["walk_s"] = walk / static_cast<double>(state.iterations());
    state.counters["ratio"] = walk > 0 ? list / walk : 0;
}

void BM_ItemisedJournalYear(benchmark::State& state) {
    Company c(fillJournal, [] {}, "LISTAKOD=701\nPARAM1=2\nPARAM4=0\nSORSZAM1=1\nSORSZAM2=5000\n");
    measure<TAnyagNaploTetelesQuery, BareJournalWalk>(state, c);
}
BENCHMARK(BM_ItemisedJournalYear)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_MasterDataExport(benchmark::State& state) {
    Company c(fillArticles, [] {}, "");
    const std::string job = "LISTAKOD=716\nCEL=2\nEXPORTNEV=" + std::string((c.root + "DBWTEXT.EXP").c_str()) +
                            "\nPARAM5=1,5,7,101\n";
    // The export's name lies in the company's own folder, known once it is made.
    if (FILE* f = std::fopen(sys::ToOsPath(c.root + "DBWPRINT.INI").c_str(), "w")) {
        std::fputs(("[JOB]\nMODUL=7\nCEG=1\nADATBAZIS=0\n" + job).c_str(), f);
        std::fclose(f);
    }
    measure<MasterExport, BareArticleWalk>(state, c);
}
BENCHMARK(BM_MasterDataExport)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
