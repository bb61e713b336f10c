// The partner search by name prefix over 50 000 partners, each with a billing address: the
// search form's page of 50 rows into the search view, and every partner of a prefix (about
// 1 900 of them) into a store that only counts the rows.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "tervix/db/datasets/cdsrecstore.h"
#include "tervix/db/datasets/partner/partnerkeresescds.h"
#include "tervix/db/engine/rdmdb.h"
#include "tervix/db/engine/rdmsession.h"
#include "tervix/db/records/partner.h"
#include "tervix/services/DBWPartner.h"

namespace {

// Times the same name-prefix search with two receivers: a dataset capped at 50 rows, and a counter
// that keeps no data. Both benchmarks run on one database in a temporary folder, which is built on
// the first use of Shared(), outside the timed loops, and removed when the program exits. A
// failure while building the database or in a search aborts the program, so no figure comes from a
// partial fill.
constexpr int kPartners = 50000;
using namespace dbrec::partner;

// Counts the rows of a search.
class CountRows : public RecStore {
public:
    CountRows() : RecStore(PARTNER, sizeof(partner_rec)) {}
    bool receive(const void*, int) override { return true; }
    bool finishRow(int status) override {
        // A zero status is not counted, and the false returned for it passes that on to the
        // caller.
        if (status) ++rows;
        return status != 0;
    }
    bool hasRow() override { return true; }
    int rows = 0;
};

struct Partners {
    std::string dir;
    RDMSession session;
    RDMDb* db = nullptr;
    Partners() {
        // mkdtemp writes the final name over the X's, so this must be a writable array.
        char tmpl[] = "/tmp/partnerbenchXXXXXX";
        if (!mkdtemp(tmpl)) std::abort();
        dir = tmpl;
        std::filesystem::copy_file(std::string(TERVIX_SOURCE_DIR) + "/data/cat/dbd/partner.dbd", dir + "/partner.dbd");
        std::filesystem::copy_file(std::string(TERVIX_SOURCE_DIR) + "/data/vista.ctb", dir + "/vista.ctb");
        session.taskFilePath = (dir + "/vista.taf").c_str();
        session.ctbPath = (dir + "/vista.ctb").c_str();
        if (!session.open()) std::abort();
        db = session.openDb((dir + "/partner").c_str(), nullptr, true);
        if (!db) std::abort();
        const char* names[] = {"Kovacs", "Nagy", "Szabo", "Toth", "Horvath", "Varga", "Kiss", "Molnar", "Nemeth",
                               "Farkas", "Balogh", "Papp", "Lakatos", "Takacs", "Juhasz", "Oláh", "Meszaros",
                               "Simon", "Racz", "Fekete", "Szilagyi", "Torok", "Feher", "Balazs", "Gal", "Kis"};
        if (!session.beginTrans("fill")) std::abort();
        for (int i = 0; i < kPartners; ++i) {
            partner_rec p;
            DBWPartner::NewPartnerRecord(p);
            std::snprintf(p.partnerkod, sizeof p.partnerkod, "P%05d", i);
            // 7 and 26 share no factor, so every 26 partners in a row use each name once: i = 1
            // gives "Molnar 00001 Kft". "Kov" matches only Kovacs, at i = 0, 26, ... 49998, which
            // is 1924 partners.
            std::snprintf(p.partnernev, sizeof p.partnernev, "%s %05d Kft", names[(i * 7) % 26], i);
            std::snprintf(p.varos, sizeof p.varos, "Budapest");
            szlacim_rec a{};
            std::memcpy(a.partnerkod, p.partnerkod, sizeof a.partnerkod);
            std::snprintf(a.nev1, sizeof a.nev1, "%s", p.partnernev);
            // keyStore is given only the key and no record, so it stands directly after the
            // partner's fillNew and ahead of the address's.
            if (db->fillNew(PARTNER, &p) != 0 || db->keyStore(K_PARTNER_PARTNERNEV) != 0 ||
                db->fillNew(SZLACIM, &a) != 0)
                std::abort();
        }
        if (!session.commitTrans()) std::abort();
    }
    // The database closes before its session, and the folder goes last, once nothing has its files
    // open.
    ~Partners() {
        session.closeDb(db);
        session.close();
        std::filesystem::remove_all(dir);
    }
};

Partners& Shared() {
    static Partners p;
    return p;
}

void BM_NameSearchPageOf50(benchmark::State& state) {
    Partners& p = Shared();
    DBWPartner svc(nullptr);
    for (auto _ : state) {
        // A fresh dataset per iteration keeps rows from piling up; creating it is part of the
        // measured time.
        TDBWPartnerKeresesCDS view(nullptr);
        view.CreateDataSet();
        CDSRecStoreBase rows(&view, 50, PARTNER, sizeof(partner_rec));
        if (svc.KeresPartner(rows, DBWPartner::kKeresNev, "Kov", 0, true, p.db) != 0) std::abort();
        benchmark::DoNotOptimize(view.RecordCount());
    }
}
BENCHMARK(BM_NameSearchPageOf50)->Unit(benchmark::kMillisecond);

void BM_NameSearchWholePrefix(benchmark::State& state) {
    Partners& p = Shared();
    DBWPartner svc(nullptr);
    int rows = 0;
    for (auto _ : state) {
        CountRows count;
        if (svc.KeresPartner(count, DBWPartner::kKeresNev, "Kov", 0, true, p.db) != 0) std::abort();
        rows = count.rows;
    }
    // Holds the last iteration's count, since each iteration starts a new counter.
    state.counters["rows"] = rows;
}
BENCHMARK(BM_NameSearchWholePrefix)->Unit(benchmark::kMillisecond);

}  // namespace
