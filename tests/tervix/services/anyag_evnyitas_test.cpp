// The year opening of a warehouse (into another warehouse, into itself, a part of the year, a
// posting that fails, refused locks), the deletion of a warehouse's documents and the reset of
// the movement types.
#include <cmath>
#include <string>
#include <vector>

#include "anyagtest.h"
#include "tervix/db/engine/rdmlocks.h"
#include "tervix/services/dbwframe.h"
#include "tervix/services/dbwkeys.h"
#include "tests/packedvalue.h"

namespace {

using namespace svctest;
using namespace dbrec::anyag;

class EvnyitasTest : public AnyagTest {
protected:
    void SetUp() override {
        AnyagTest::SetUp();
        if (HasFatalFailure()) return;
        put(anyag, RAKTAR, std::vector<raktar_rec>{Warehouse(1), Warehouse(2), Warehouse(3)});
        put(anyag, ARUTORZS, std::vector<arutorzs_rec>{Item("A"), Item("B"), Item("C"), Item("D")});
        // a year of warehouse 1: every movement kind
        post(Header(0, 0, 2), {Line("A", 10, 100), Line("B", 5, 50)});  // 1 receipt
        post(Header(0, 0, 3), {Line("A", 4, 0)});                        // 2 sale
        post(Header(0, 0, 4), {Line("A", 1, 0)});                        // 3 issue of code 4
        post(Header(0, 0, 5), {Line("B", 2, 80)});                       // 4 purchase
        post(Header(0, 0, 2), {Line("C", 3, 20)});                       // 5 receipt
        // 6: a receipt of an item that has no stock record in the warehouse
        raw(1, 6, 2, {Line("D", 2, 7, 1, 6)});
        post(Header(0, 0, 2, 20261231), {Line("A", 1, 1)}, 2);            // warehouse 2's own document 1
    }
    void post(anyagfej_rec h, std::vector<anyaglab_rec> lines, int32_t wh = 1) {
        h.raktarkod = wh;
        auto hs = CollectOf<anyagfej_rec>(ANYAGFEJ, {h});
        auto ls = CollectOf<anyaglab_rec>(ANYAGLAB, lines);
        AnyagfejKulcs n{wh, 0};
        ASSERT_EQ(svc->InsertRaktariKonyveles(*hs, *ls, n, nullptr, true, 3, true), 0);
    }
    // A document stored as records only, without running values.
    void raw(int32_t wh, int32_t number, int32_t mozgasnem, std::vector<anyaglab_rec> lines) {
        put(anyag, ANYAGFEJ, std::vector<anyagfej_rec>{Header(wh, number, mozgasnem)});
        int32_t n = 1;
        for (anyaglab_rec& l : lines) l.tetelsorszam = n++;
        put(anyag, ANYAGLAB, lines);
    }
    std::vector<int32_t> documents(int32_t wh) {
        std::vector<int32_t> out;
        anyagfej_rec h;
        for (int s = anyag->keyFirst(K_ANYAGFEJ_AZON); s == 0; s = anyag->keyNext(K_ANYAGFEJ_AZON)) {
            EXPECT_EQ(anyag->recRead(h), 0);
            if (h.raktarkod == wh) out.push_back(Val(h.tetelszam));
        }
        return out;
    }
    // "line:item qty@price" of a document in line order.
    std::vector<std::string> lines(int32_t wh, int32_t number) {
        std::vector<std::string> out;
        anyaglab_rec l;
        for (int s = anyag->keyFirst(K_ANYAGLAB_AZON); s == 0; s = anyag->keyNext(K_ANYAGLAB_AZON)) {
            EXPECT_EQ(anyag->recRead(l), 0);
            if (l.raktarkod != wh || l.tetelszam != number) continue;
            char b[64];
            std::snprintf(b, sizeof b, "%d:%s %g@%g", l.tetelsorszam, l.cikkszam, l.mozgas, l.mozgasiar);
            out.push_back(b);
        }
        return out;
    }
    anyagfej_rec header(int32_t wh, int32_t number) {
        AnyagfejKulcs k{wh, number};
        anyagfej_rec h{};
        EXPECT_TRUE(readByKey(K_ANYAGFEJ_AZON, &k, h)) << wh << "/" << number;
        return h;
    }
    using V = std::vector<std::string>;
    const V kOpening = {"1:A 5@100", "2:B 7@58.57", "3:C 3@20", "4:D 2@7"};
};

TEST_F(EvnyitasTest, IntoAnotherWarehouseTheYearStaysAndTheOpeningComesNext) {
    ASSERT_EQ(Val(stockOf(1, "B").nyilvar), 58.57);
    ASSERT_EQ(svc->Evnyitas(1, 2, 0, 0, 20270101), 0);
    EXPECT_EQ(documents(1), (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(documents(2), (std::vector<int32_t>{1, 2}));
    // the sign of every movement code: the issue of code 4 reduces the stock
    EXPECT_EQ(lines(2, 2), kOpening);
    anyagfej_rec h = header(2, 2);
    EXPECT_STREQ(h.bizonylatszam, "Évnyitás"_cp);
    EXPECT_EQ(Val(h.mozgasnem), 2);
    EXPECT_EQ(Val(h.mozgastipus), 1);
    EXPECT_EQ(h.beki, 1);
    EXPECT_EQ(Val(h.datum), 20270101);
    EXPECT_EQ(h.konyvmod, 1);
    EXPECT_DOUBLE_EQ(h.ertek, 983.99);
    EXPECT_EQ(balanceOf(2, "A"), 6) << "its own 1 and the opening 5";
    EXPECT_EQ(balanceOf(2, "B"), 7);

    // a part of the year: documents below the last number only
    ASSERT_EQ(svc->Evnyitas(1, 3, 0, 3, 20270101), 0);
    EXPECT_EQ(lines(3, 1), (V{"1:A 6@100", "2:B 5@58.57"}));
    ASSERT_EQ(svc->Evnyitas(1, 3, 4, 0, 20270101), 0);
    EXPECT_EQ(lines(3, 2), (V{"1:B 2@58.57", "2:C 3@20", "3:D 2@7"}));
}

TEST_F(EvnyitasTest, IntoItselfOnlyTheOpeningRemains) {
    // a part of the year would delete the rest of it: refused, nothing changes
    for (auto [first, last] : {std::pair{2, 0}, {0, 4}, {3, 5}})
        EXPECT_EQ(svc->Evnyitas(1, 1, first, last, 20270101), dbw::kRefused) << first << "-" << last;
    EXPECT_EQ(documents(1).size(), 6u);

    ASSERT_EQ(svc->Evnyitas(1, 1, 0, 0, 20270101), 0);
    EXPECT_EQ(documents(1), (std::vector<int32_t>{1}));
    EXPECT_EQ(lines(1, 1), kOpening);
    EXPECT_EQ(countOf(anyag, ANYAGLAB), 4 + 1) << "the opening's lines and warehouse 2's line";
    EXPECT_EQ(balanceOf(1, "A"), 5);
    EXPECT_EQ(balanceOf(1, "B"), 7);
    EXPECT_EQ(balanceOf(1, "D"), 2);
    EXPECT_EQ(Val(stockOf(1, "A").nyilvar), 100);
    EXPECT_EQ(Val(stockOf(1, "B").nyilvar), 58.57);
    EXPECT_EQ(documents(2), (std::vector<int32_t>{1}));
    EXPECT_EQ(balanceOf(2, "A"), 1);
}

TEST_F(EvnyitasTest, AFailedPostingLeavesTheWarehouseAsItWas) {
    // warehouse 9 has documents but no warehouse record: the opening's posting fails after the
    // documents were deleted in the same transaction
    raw(9, 1, 2, {Line("A", 3, 10, 9, 1)});
    raw(9, 2, 3, {Line("A", 1, 10, 9, 2)});
    EXPECT_NE(svc->Evnyitas(9, 9, 0, 0, 20270101), 0);
    EXPECT_EQ(documents(9), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(lines(9, 1), (V{"1:A 3@10"}));

    auto other = otherUser();
    RDMDb* theirs = other->openModuleDb(7, 1);
    ASSERT_NE(theirs, nullptr);
    RDMLocks req;
    req.add('r', ANYAGLAB);
    ASSERT_TRUE(theirs->lock(req));
    EXPECT_EQ(svc->Evnyitas(1, 1, 0, 0, 20270101), dbw::kLockRefused);
    EXPECT_EQ(svc->EraseRaktariKonyveles(1, 0, 0, true), dbw::kLockRefused);
    ASSERT_TRUE(theirs->unlock(req));
    EXPECT_EQ(documents(1).size(), 6u);
}

TEST_F(EvnyitasTest, ErasingDocumentsClearsTheWarehousesRunningValues) {
    ASSERT_EQ(svc->EraseRaktariKonyveles(1, 2, 4, true), 0);
    EXPECT_EQ(documents(1), (std::vector<int32_t>{1, 5, 6}));
    EXPECT_TRUE(lines(1, 3).empty());
    EXPECT_EQ(lines(1, 6), (V{"1:D 2@7"}));
    // the running totals of the warehouse are gone and its stock values cleared; warehouse 2 keeps its own
    EXPECT_EQ(balanceOf(1, "A"), 0);
    EXPECT_EQ(Val(stockOf(1, "A").nyilvar), 0);
    EXPECT_EQ(Val(stockOf(1, "A").beertek), 0);
    EXPECT_EQ(balanceOf(2, "A"), 1);
    EXPECT_EQ(Val(stockOf(2, "A").nyilvar), 1);
}

TEST_F(EvnyitasTest, MovementTypesAreResetToTheBuiltInFour) {
    auto type = [](int32_t kod, const char* nev, signed char irany) {
        mozgasnem_rec r{};
        r.mozgasnemkod = kod;
        r.mozgastipuskod = 1;
        SVC_TEXT(r, nev, nev);
        r.irany = static_cast<unsigned char>(irany);
        r.rogzitette = 7;
        return r;
    };
    put(anyag, MOZGASNEM, std::vector<mozgasnem_rec>{type(1, "Régi kiadás"_cp, 1), type(7, "Egyedi", -1)});
    ASSERT_EQ(svc->InsertGyariMozgasnemek(true), 0);
    ASSERT_EQ(svc->InsertGyariMozgasnemek(true), 0);
    std::vector<std::string> got;
    mozgasnem_rec r;
    for (int s = anyag->keyFirst(K_MOZGASNEM_MOZGASNEMKOD); s == 0; s = anyag->keyNext(K_MOZGASNEM_MOZGASNEMKOD)) {
        ASSERT_EQ(anyag->recRead(r), 0);
        EXPECT_EQ(Val(r.rogzitette), 0);
        got.push_back(std::to_string(r.mozgasnemkod) + " " + r.nev + " " +
                      std::to_string(static_cast<signed char>(r.irany)));
    }
    EXPECT_EQ(got, (V{"1 Kiadás -1"_cp, "2 Bevételezés 1"_cp, "3 Eladás -1"_cp, "5 Vásárlás 1"_cp}));

    auto other = otherUser();
    RDMDb* theirs = other->openModuleDb(7, 1);
    ASSERT_NE(theirs, nullptr);
    RDMLocks req;
    req.add('r', MOZGASNEM);
    ASSERT_TRUE(theirs->lock(req));
    EXPECT_EQ(svc->InsertGyariMozgasnemek(true), dbw::kLockRefused);
    ASSERT_TRUE(theirs->unlock(req));
}

}  // namespace
