// Keeping a warehouse's documents in order: deleting documents with every running value of the
// warehouse, re-posting from the first document, and changing the movement code of a run.
#include "anyagtest.h"
#include "tervix/services/dbwframe.h"
#include "tests/packedvalue.h"

namespace {

using namespace svctest;
using namespace dbrec::anyag;

// Four posted documents are the common start: 1 and 3 bring goods in, 2 and 4 take them out. They
// leave 10 - 3 + 5 - 2 = 10 of A and 4 - 1 = 3 of B.
class MaintenanceTest : public AnyagTest {
protected:
    void SetUp() override {
        AnyagTest::SetUp();
        if (HasFatalFailure()) return;
        // The warehouse has to be stored before the first post, because posting into a missing one
        // is refused with status 2.
        put(anyag, RAKTAR, std::vector<raktar_rec>{Warehouse(1)});
        put(anyag, ARUTORZS, std::vector<arutorzs_rec>{Item("A"), Item("B")});
        post(2, {Line("A", 10, 100), Line("B", 4, 50)});  // 1: receipt
        post(3, {Line("A", 3, 0)});                        // 2: sale
        post(2, {Line("A", 5, 130)});                      // 3: receipt
        post(3, {Line("A", 2, 0), Line("B", 1, 0)});       // 4: sale
    }
    // The empty key lets the service give the next free number, so the order of the calls in SetUp
    // decides which document is 1, 2, 3 or 4.
    void post(int32_t mozgasnem, std::vector<anyaglab_rec> lines) {
        auto h = CollectOf<anyagfej_rec>(ANYAGFEJ, {Header(1, 0, mozgasnem)});
        auto l = CollectOf<anyaglab_rec>(ANYAGLAB, lines);
        AnyagfejKulcs n;
        ASSERT_EQ(svc->InsertRaktariKonyveles(*h, *l, n, nullptr, true, 1, true), 0);
    }
    // The comparison is exact, without a tolerance: re-posting has to arrive at the very same
    // doubles as the first posting.
    struct Values {
        double a, b, priceA, priceB;
        bool operator==(const Values&) const = default;
    };
    Values values() { return {balanceOf(1, "A"), balanceOf(1, "B"), stockOf(1, "A").nyilvar, stockOf(1, "B").nyilvar}; }
    // Walks the document key from its first entry and takes the number out of the key itself, so
    // the result is in key order. It does not filter by warehouse, which is enough while all
    // documents are in warehouse 1.
    std::vector<int32_t> numbers() {
        std::vector<int32_t> out;
        for (int s = anyag->keyFirst(K_ANYAGFEJ_AZON); s == 0; s = anyag->keyNext(K_ANYAGFEJ_AZON)) {
            dbw_key2 k{};
            anyag->keyRead(&k);
            out.push_back(Val(k.b));
        }
        return out;
    }
#pragma pack(push, 1)
    // keyRead fills this as raw bytes, so the layout must equal the key: warehouse, then document
    // number, with no padding.
    struct dbw_key2 {
        int32_t a, b;
    };
#pragma pack(pop)
};

TEST_F(MaintenanceTest, RepostingFromTheFirstDocumentReproducesTheValues) {
    const Values posted = values();
    EXPECT_DOUBLE_EQ(posted.a, 10);
    // The running values must be cleared before the documents are added again; otherwise the
    // balance of A would come out as 20 and not 10.
    ASSERT_EQ(svc->Ujrakonyveles(1, 1, 0, false, true), 0);
    EXPECT_EQ(values(), posted);
    // A first document of 0 means from the start, just like 1, and a last document of 0 means up
    // to the end.
    ASSERT_EQ(svc->Ujrakonyveles(1, 0, 0, true, true), 0);
    EXPECT_EQ(values(), posted);
    // from a later document: refused, nothing added twice
    EXPECT_EQ(svc->Ujrakonyveles(1, 3, 0, false, true), dbw::kRefused);
    EXPECT_EQ(values(), posted);
    // up to an earlier document than the last: refused, no later document left out
    EXPECT_EQ(svc->Ujrakonyveles(1, 0, 2, false, true), dbw::kRefused);
    EXPECT_EQ(values(), posted);
    // Naming the last document, 4, as the upper end covers the whole run and is therefore
    // accepted.
    ASSERT_EQ(svc->Ujrakonyveles(1, 0, 4, false, true), 0);
    EXPECT_EQ(values(), posted);
    EXPECT_EQ(svc->Ujrakonyveles(9, 1, 0, false, true), dbw::kNotFound);
}

TEST_F(MaintenanceTest, RepricingGivesOutgoingLinesTheirBookPrice) {
    // a sale line valued at a wrong price
    AnyagfejKulcs k{1, 2};
    anyagfej_rec h{};
    // The calls build on each other: reading the header makes it the current record, setOwner
    // makes it the owner of the set, and the first line found must become the current record
    // before it can be read or written.
    ASSERT_TRUE(readByKey(K_ANYAGFEJ_AZON, &k, h));
    ASSERT_EQ(anyag->setOwner(S_ANYAGFEJANYAGLAB), 0);
    ASSERT_EQ(anyag->findFirstMember(S_ANYAGFEJANYAGLAB), 0);
    ASSERT_EQ(anyag->setRecFromMember(S_ANYAGFEJANYAGLAB), 0);
    anyaglab_rec l{};
    ASSERT_EQ(anyag->recRead(l), 0);
    // The price is written straight into the line, past the service, so the header and the running
    // values know nothing of it until the next re-posting.
    l.mozgasiar = 7;
    ASSERT_TRUE(session.beginTrans("w"));
    ASSERT_EQ(anyag->recWrite(&l), 0);
    ASSERT_TRUE(session.commitTrans());
    // Finds the header and its line afresh on each call, as the current record cannot be relied on
    // after a re-posting. It returns the line price with the document value.
    auto price = [&] {
        readByKey(K_ANYAGFEJ_AZON, &k, h);
        anyag->setOwner(S_ANYAGFEJANYAGLAB);
        anyag->findFirstMember(S_ANYAGFEJANYAGLAB);
        anyag->setRecFromMember(S_ANYAGFEJANYAGLAB);
        anyaglab_rec r{};
        anyag->recRead(r);
        return std::pair{Val(r.mozgasiar), Val(h.ertek)};
    };
    ASSERT_EQ(svc->Ujrakonyveles(1, 0, 0, false, true), 0);
    // Without repricing the line keeps its 7 and the document value follows from it: 3 pieces at 7
    // make 21. With repricing the line takes the book price 100, which gives 300.
    EXPECT_EQ(price(), (std::pair{7.0, 21.0}));
    ASSERT_EQ(svc->Ujrakonyveles(1, 0, 0, true, true), 0);
    EXPECT_EQ(price(), (std::pair{100.0, 300.0}));
}

TEST_F(MaintenanceTest, DeletingDocumentsClearsTheWarehouseValues) {
    ASSERT_EQ(svc->EraseRaktariKonyveles(1, 2, 3, true), 0);
    EXPECT_EQ(numbers(), (std::vector<int32_t>{1, 4}));
    // The totals of the whole warehouse go, not just the share of documents 2 and 3, so a
    // re-posting must follow before balances can be used again.
    EXPECT_EQ(countOf(anyag, HALMOZAS), 0);
    EXPECT_DOUBLE_EQ(stockOf(1, "A").nyilvar, 0);
    // Documents 1 and 4 have two lines each; the single lines of 2 and 3 went with their headers.
    EXPECT_EQ(countOf(anyag, ANYAGLAB), 4);
    ASSERT_EQ(svc->Ujrakonyveles(1, 0, 0, false, true), 0);
    // Only documents 1 and 4 are left to add up: 10 - 2 = 8 of A and 4 - 1 = 3 of B.
    EXPECT_DOUBLE_EQ(balanceOf(1, "A"), 8);
    EXPECT_DOUBLE_EQ(balanceOf(1, "B"), 3);
    ASSERT_EQ(svc->EraseRaktariKonyveles(1, 0, 0, true), 0);
    EXPECT_TRUE(numbers().empty());
    EXPECT_EQ(countOf(anyag, ANYAGLAB), 0);
}

TEST_F(MaintenanceTest, MovementCodeOfARun) {
    // The two codes have different movement types, so the test can see that the type is taken over
    // from the record of the new code.
    mozgasnem_rec m3{}, m5{};
    m3.mozgasnemkod = 3;
    m3.mozgastipuskod = 1;
    m5.mozgasnemkod = 5;
    m5.mozgastipuskod = 2;
    put(anyag, MOZGASNEM, std::vector<mozgasnem_rec>{m3, m5});
    DBWAnyag::MozgasnemValtas v;
    v.aktiv = 1;
    v.regi = 3;
    v.uj = 5;
    ASSERT_EQ(svc->RaktariKonyvelesModositas(1, 1, 0, v, true), 0);
    for (int32_t n : {1, 2, 3, 4}) {
        AnyagfejKulcs k{1, n};
        anyagfej_rec h{};
        ASSERT_TRUE(readByKey(K_ANYAGFEJ_AZON, &k, h));
        // Only the sales, 2 and 4, carried the old code 3 and change to 5. The receipts lie in the
        // same run but keep their 2.
        EXPECT_EQ(Val(h.mozgasnem), n % 2 == 0 ? 5 : 2) << n;
        if (n % 2 == 0) {
            EXPECT_EQ(Val(h.mozgastipus), 2);
            EXPECT_EQ(int{h.beki}, 1);
        }
    }
    EXPECT_DOUBLE_EQ(balanceOf(1, "A"), 10);  // lines and values stay
}

TEST_F(MaintenanceTest, DocumentSearch) {
    // documents 5 and 6 of partners P1 and P2; only P1 is a collection code
    for (const char* p : {"P1", "P2"}) {
        anyagfej_rec h = Header(1, 0, 2, 20261215);
        SVC_TEXT(h, partner1, p);
        // The second character of the partner tells the two apart: P1 gets B-100 and becomes
        // document 5, P2 gets B-200 and becomes 6.
        SVC_TEXT(h, bizonylatszam, p[1] == '1' ? "B-100" : "B-200");
        auto hs = CollectOf<anyagfej_rec>(ANYAGFEJ, {h});
        auto ls = CollectOf<anyaglab_rec>(ANYAGLAB, {Line("A", 1, 100)});
        AnyagfejKulcs n;
        ASSERT_EQ(svc->InsertRaktariKonyveles(*hs, *ls, n, nullptr, true, 1, true), 0);
    }
    gyujtokod_rec g{};
    SVC_TEXT(g, gyujtokod, "P1");
    put(param, dbrec::param::GYUJTOKOD, std::vector<gyujtokod_rec>{g});
    struct Case {
        int key;
        const char* text;
        int32_t mozgasnem;
        std::vector<int32_t> numbers;
        int result;
    };
    // A negative number counts back from the end: -2 gives 5 and 6, and -10 gives all six as there
    // are no more. The partner is found without regard to case. Result 2 is no sign of an empty
    // answer, since it also comes with rows found.
    const Case cases[] = {
        {K_ANYAGFEJ_AZON, "", 0, {1, 2, 3, 4, 5, 6}, 2},
        {K_ANYAGFEJ_AZON, "-2", 0, {5, 6}, 2},
        {K_ANYAGFEJ_AZON, "-10", 0, {1, 2, 3, 4, 5, 6}, 2},
        {K_ANYAGFEJ_AZON, "4", 3, {4}, 0},
        {K_ANYAGFEJ_DATUM, "20261210", 0, {5, 6}, 2},
        {K_ANYAGFEJ_BIZSZAM, "B-2", 0, {6}, 2},
        {K_ANYAGFEJ_PARTNER1, "p1", 0, {5}, 0},
        {12345, "", 0, {}, 2},
    };
    for (const Case& c : cases) {
        auto hs = CollectOf<anyagfej_rec>(ANYAGFEJ);
        auto codes = CollectOf<gyujtokod_rec>(dbrec::param::GYUJTOKOD);
        EXPECT_EQ(svc->ReadAnyagfejek(*hs, codes.get(), c.key, 1, c.text, c.mozgasnem, true), c.result) << c.text;
        std::vector<int32_t> got;
        // The numbers are compared unsorted, so even a search counted from the end has to deliver
        // its documents in ascending order.
        for (size_t i = 0; i < hs->rows.size(); ++i) got.push_back(Val(hs->row<anyagfej_rec>(i).tetelszam));
        EXPECT_EQ(got, c.numbers) << c.key << " " << c.text;
        // The code P1 belongs only to document 5, so it must be delivered exactly when 5 is among
        // the documents found. P2 has no collection code and adds nothing.
        const bool p1 = std::find(c.numbers.begin(), c.numbers.end(), 5) != c.numbers.end();
        EXPECT_EQ(codes->rows.size(), p1 ? 1u : 0u) << c.text;
    }
}

}  // namespace
