// Bulk product maintenance: the VAT-key change of the selected items and their deletion with
// everything stored about them, the restricted deletion of blocked items, items that stock
// documents name, refused locks and a failing item that undoes the whole run.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "anyagtest.h"
#include "tervix/db/datasets/anyag/termekkarbantartascds.h"
#include "tervix/db/datasets/cdsrecstore.h"
#include "tervix/db/datasets/szamla/afakulcscds.h"
#include "tervix/db/datasets/vcldbutil.h"
#include "tervix/db/records/biltosys.h"
#include "tervix/services/QzTorzsadatok.h"
#include "tervix/services/anyagkeys.h"
#include "tervix/services/dbwframe.h"

namespace {

using namespace svctest;
using namespace dbrec::anyag;

struct Job {
    int muvelet;
    int tartomany;
    const char* tol;
    const char* ig;
    int cikkcsoport;
    const char* rol;
    const char* ra;
};

class TermekkarbantartasTest : public AnyagTest {
protected:
    void SetUp() override {
        AnyagTest::SetUp();
        if (HasFatalFailure()) return;
        qz = std::make_unique<QzTorzsadatok>(&session, 0);
        afatorzs_rec vat{};
        vat.ervenyes = 20120101;
        vat.afa1 = 27;
        vat.afa2 = 18;
        vat.afa3 = 5;
        put(biltosys, dbrec::biltosys::AFATORZS, std::vector<afatorzs_rec>{vat});
        CDSRecStore<afakulcs_rec, 0> into(keys.get());
        ASSERT_EQ(qz->FillAfakulcsok(into, 20260101, false), 0);
        ASSERT_EQ(keys->RecordCount(), 10);
    }
    void TearDown() override {
        qz.reset();
        AnyagTest::TearDown();
    }
    int run(const Job& j, long* kept = nullptr) {
        LocalCds<TTermekKarbantartasCDS> job;
        termekkarbantartas_rec r{};
        r.id = 1;
        r.muvelet = j.muvelet;
        r.tartomany = j.tartomany;
        SVC_TEXT(r, cikkszamtol, j.tol);
        SVC_TEXT(r, cikkszamig, j.ig);
        r.cikkcsoport = j.cikkcsoport;
        SVC_TEXT(r, afakulcsrol, j.rol);
        SVC_TEXT(r, afakulcsra, j.ra);
        job->Append();
        job->writeRecord(&r, 0);
        job->Post();
        return qz->Termekkarbantartas(job.get(), keys.get(), kept);
    }
    std::map<std::string, float> rates() {
        std::map<std::string, float> out;
        for (const arutorzs_rec& r : recordsOf<arutorzs_rec>(anyag, ARUTORZS)) out[r.cikkszam] = r.afakulcs;
        return out;
    }
    std::vector<std::string> itemCodes() {
        std::vector<std::string> out;
        for (auto& [code, rate] : rates()) out.push_back(code);
        return out;
    }
    // The item codes of the records of a type whose item code stands at the offset.
    template <class R>
    std::multiset<std::string> codesOf(int type, size_t offset) {
        std::multiset<std::string> out;
        for (const R& r : recordsOf<R>(anyag, type)) out.insert(reinterpret_cast<const char*>(&r) + offset);
        return out;
    }
    static arutorzs_rec Rated(const char* code, float rate, int32_t group = 0) {
        arutorzs_rec r = Item(code, code, group);
        r.afakulcs = rate;
        return r;
    }
    // Everything stored about an item: stock records, prices and totals in the warehouses,
    // a second code, two characteristics and a note.
    void fullItem(const char* code, std::vector<std::pair<int32_t, unsigned char>> stocks) {
        put(anyag, ARUTORZS, std::vector<arutorzs_rec>{Item(code)});
        for (auto [wh, flags] : stocks) {
            put(anyag, RAKTARTORZS, std::vector<raktartorzs_rec>{Stock(wh, code, 10, flags)});
            put(anyag, ELADASIAR, std::vector<eladasiar_rec>{Price(wh, code, 1, 100), Price(wh, code, 2, 120)});
            put(anyag, HALMOZAS, std::vector<halmozas_rec>{Totals(wh, code, 5, 0, 1), Totals(wh, code, 1, 0, 2)});
        }
        put(anyag, MASODCIKK, std::vector<masodcikk_rec>{Barcode(code, (std::string("599") + code).c_str())});
        arujellemzo_rec c1{}, c2{};
        SVC_TEXT(c1, cikkszam, code);
        c1.jellemzokod = 1;
        SVC_TEXT(c2, cikkszam, code);
        c2.jellemzokod = 20100;
        arutorzsmegj_rec seg{};
        std::memcpy(seg.szegmens, "megjegyzes", 10);
        auto chars = CollectOf<arujellemzo_rec>(ARUJELLEMZO, {c1, c2});
        auto note = CollectOf<arutorzsmegj_rec>(ARUTORZSMEGJ, {seg});
        ASSERT_EQ(svc->WriteAruAdat(code, nullptr, chars.get(), nullptr, nullptr, note.get(), true), 0);
    }
    void documentLine(const char* code, int32_t number = 1) {
        put(anyag, ANYAGLAB, std::vector<anyaglab_rec>{Line(code, 1, 10, 1, number)});
    }
    // The item codes each record kind still holds.
    struct Left {
        std::multiset<std::string> stocks, prices, totals, barcodes, chars;
        int notes;
    };
    Left left() {
        return {codesOf<raktartorzs_rec>(RAKTARTORZS, offsetof(raktartorzs_rec, cikkszam)),
                codesOf<eladasiar_rec>(ELADASIAR, offsetof(eladasiar_rec, cikkszam)),
                codesOf<halmozas_rec>(HALMOZAS, offsetof(halmozas_rec, cikkszam)),
                codesOf<masodcikk_rec>(MASODCIKK, offsetof(masodcikk_rec, cikkszam)),
                codesOf<arujellemzo_rec>(ARUJELLEMZO, offsetof(arujellemzo_rec, cikkszam)),
                countOf(anyag, ARUTORZSMEGJ)};
    }
    static std::multiset<std::string> times(std::initializer_list<std::pair<const char*, int>> codes) {
        std::multiset<std::string> out;
        for (auto [c, n] : codes)
            for (int i = 0; i < n; ++i) out.insert(c);
        return out;
    }

    std::unique_ptr<QzTorzsadatok> qz;
    LocalCds<TAfakulcsCDS> keys;
};

TEST_F(TermekkarbantartasTest, VatKeyChangeOfTheSelectedItems) {
    const std::vector<arutorzs_rec> items = {Rated("A", 27), Rated("B", 0), Rated("C", -1), Rated("D", 5),
                                             Rated("E", 27, 2), Rated("F", 18), Rated("G", -4, 2)};
    struct Case {
        Job job;
        std::map<std::string, float> changed;  // the items whose rate is no longer their own
    } cases[] = {
        {{0, 0, "", "", 0, "27", "18"}, {{"A", 18}, {"E", 18}}},
        // the old key ignores letter case; a special key stores its negative code
        {{0, 0, "", "", 0, "TAM", "aam"}, {{"C", -3}}},
        {{0, 0, "", "", 0, "fa", "0"}, {{"G", 0}}},
        {{0, 0, "", "", 0, "27", "tam"}, {{"A", -1}, {"E", -1}}},
        // a key the list does not know is read as a number
        {{0, 0, "", "", 0, "5", "7"}, {{"D", 7}}},
        {{0, 0, "", "", 0, "18", "x"}, {{"F", 0}}},
        // by item group, by code range, by a code prefix
        {{0, 1, "", "", 2, "27", "5"}, {{"E", 5}}},
        {{0, 1, "A", "D", 0, "27", "5"}, {{"A", 5}}},
        {{0, 1, "E", "", 0, "27", "5"}, {{"E", 5}}},
        // an item of rate 0 has an empty key text
        {{0, 0, "", "", 0, "0", "27"}, {}},
        {{0, 0, "", "", 0, "", "27"}, {{"B", 27}}},
        // an unknown operation changes nothing
        {{7, 0, "", "", 0, "27", "18"}, {}},
    };
    for (const Case& c : cases) {
        for (int s = anyag->recFirst(ARUTORZS); s == 0; s = anyag->recFirst(ARUTORZS)) ASSERT_EQ(anyag->deleteRec(), 0);
        put(anyag, ARUTORZS, items);
        std::map<std::string, float> expected;
        for (const arutorzs_rec& r : items) expected[r.cikkszam] = r.afakulcs;
        for (auto& [code, rate] : c.changed) expected[code] = rate;
        EXPECT_EQ(run(c.job), 0) << c.job.rol << " -> " << c.job.ra;
        EXPECT_EQ(rates(), expected) << c.job.rol << " -> " << c.job.ra;
    }
    // an empty selection
    EXPECT_EQ(run({0, 1, "X", "Y", 0, "27", "18"}), 0);
}

TEST_F(TermekkarbantartasTest, DeletionTakesEverythingOfAnItemButKeepsItemsOnDocuments) {
    put(anyag, RAKTAR, std::vector<raktar_rec>{Warehouse(1), Warehouse(2), Warehouse(5)});
    fullItem("A", {{1, 0}, {2, dbw::kTiltottaru}});
    fullItem("B", {{1, 0}});
    fullItem("C", {});
    fullItem("D", {{5, 0}});
    documentLine("B");

    long kept = -1;
    EXPECT_EQ(run({1, 1, "A", "C", 0, "", ""}, &kept), QzTorzsadatok::kBizonylatosTermek);
    EXPECT_EQ(kept, 1);
    EXPECT_EQ(itemCodes(), (std::vector<std::string>{"B", "D"}));
    Left l = left();
    EXPECT_EQ(l.stocks, times({{"B", 1}, {"D", 1}}));
    EXPECT_EQ(l.prices, times({{"B", 2}, {"D", 2}}));
    EXPECT_EQ(l.totals, times({{"B", 2}, {"D", 2}}));
    EXPECT_EQ(l.barcodes, times({{"B", 1}, {"D", 1}}));
    EXPECT_EQ(l.chars, times({{"B", 2}, {"D", 2}}));
    EXPECT_EQ(l.notes, 2);

    // without document lines the whole selection goes
    EXPECT_EQ(run({1, 1, "D", "", 0, "", ""}, &kept), 0);
    EXPECT_EQ(kept, 0);
    EXPECT_EQ(itemCodes(), (std::vector<std::string>{"B"}));
    EXPECT_EQ(left().stocks, times({{"B", 1}}));
}

TEST_F(TermekkarbantartasTest, RestrictedDeletionTakesOnlyItemsBlockedWhereverStocked) {
    const unsigned char T = dbw::kTiltottaru;
    put(anyag, RAKTAR, std::vector<raktar_rec>{Warehouse(1), Warehouse(2)});
    fullItem("X", {{1, T}, {2, T}});  // blocked everywhere: deleted
    fullItem("Y", {{1, T}, {2, 0}});  // blocked in the first warehouse only: stays whole
    fullItem("W", {{1, 0}, {2, T}});  // not blocked in the first: stays whole
    fullItem("Z", {});                // no stock record: stays
    fullItem("V", {{2, T}});          // on a document: stays
    fullItem("U", {{2, T | 1}});      // blocked with other marks: deleted
    documentLine("V");
    documentLine("W", 2);  // stays as it is not blocked: not counted as kept for its documents

    long kept = 0;
    EXPECT_EQ(run({1, 0, "ignored", "", 0, "", ""}, &kept), QzTorzsadatok::kBizonylatosTermek);
    EXPECT_EQ(kept, 1);
    EXPECT_EQ(itemCodes(), (std::vector<std::string>{"V", "W", "Y", "Z"}));
    Left l = left();
    EXPECT_EQ(l.stocks, times({{"Y", 2}, {"W", 2}, {"V", 1}}));
    EXPECT_EQ(l.prices, times({{"Y", 4}, {"W", 4}, {"V", 2}}));
    EXPECT_EQ(l.totals, times({{"Y", 4}, {"W", 4}, {"V", 2}}));
    EXPECT_EQ(l.barcodes, times({{"Y", 1}, {"W", 1}, {"Z", 1}, {"V", 1}}));
    EXPECT_EQ(l.notes, 4);
}

TEST_F(TermekkarbantartasTest, RefusedLocksAndAFailingItemLeaveEveryItem) {
    put(anyag, RAKTAR, std::vector<raktar_rec>{Warehouse(1)});
    fullItem("A", {{1, 0}});
    fullItem("B", {{1, 0}});
    put(anyag, ARUTORZS, std::vector<arutorzs_rec>{Rated("R", 27)});

    {
        auto other = otherUser();
        RDMDb* theirs = other->openModuleDb(7, 1);
        ASSERT_NE(theirs, nullptr);
        for (int type : {ARUTORZS, HALMOZAS}) {
            RDMLocks req;
            req.add('r', type);
            ASSERT_TRUE(theirs->lock(req));
            EXPECT_EQ(run({1, 1, "", "", 0, "", ""}), dbw::kLockRefused) << type;
            EXPECT_EQ(itemCodes().size(), 3u);
            ASSERT_TRUE(theirs->unlock(req));
        }
        RDMLocks req;
        req.add('r', ARUTORZS);
        ASSERT_TRUE(theirs->lock(req));
        EXPECT_EQ(run({0, 0, "", "", 0, "27", "18"}), dbw::kLockRefused);
        EXPECT_EQ(rates()["R"], 27);
        ASSERT_TRUE(theirs->unlock(req));
    }

    // B owns a component record: the engine refuses to delete it, and A, deleted before it in
    // the same run, comes back with all it had.
    ASSERT_TRUE(session.beginTrans("component"));
    arutorzs_rec b{};
    ASSERT_EQ(anyag->findRead(K_ARUTORZS_CIKKSZAM, "B", &b), 0);
    ASSERT_EQ(anyag->setOwner(S_ARUTORZSBEEPULO), 0);
    beepulo_rec part{};
    SVC_TEXT(part, cikkszam, "A");
    ASSERT_EQ(anyag->fillNew(BEEPULO, &part), 0);
    ASSERT_EQ(anyag->connect(S_ARUTORZSBEEPULO), 0);
    ASSERT_TRUE(session.commitTrans());

    int result = run({1, 1, "A", "B", 0, "", ""});
    EXPECT_NE(result, 0);
    EXPECT_NE(result, QzTorzsadatok::kBizonylatosTermek);
    EXPECT_EQ(itemCodes(), (std::vector<std::string>{"A", "B", "R"}));
    Left l = left();
    EXPECT_EQ(l.stocks, times({{"A", 1}, {"B", 1}}));
    EXPECT_EQ(l.prices, times({{"A", 2}, {"B", 2}}));
    EXPECT_EQ(l.chars, times({{"A", 2}, {"B", 2}}));
    EXPECT_EQ(l.notes, 2);
}

}  // namespace
