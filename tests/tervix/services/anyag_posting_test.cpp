// The stock service's posting: document numbers, the lines of each document, the refusal of
// negative stock, the running totals and stock values by price type, the auxiliary journal,
// cancellation marks and the rewrite of a posted document.
#include <cmath>

#include "anyagtest.h"
#include "tervix/db/engine/rdmlocks.h"
#include "tests/packedvalue.h"

namespace {

using namespace svctest;
using namespace dbrec::anyag;

class PostingTest : public AnyagTest {
protected:
    // Posts the documents in their own transaction with values and the negative-stock check.
    int post(std::vector<anyagfej_rec> headers, std::vector<anyaglab_rec> lines, AnyagfejKulcs& numbering,
             const AnyagfejKulcs* cancelled = nullptr, bool values = true, int check = 1) {
        auto h = CollectOf<anyagfej_rec>(ANYAGFEJ, headers);
        auto l = CollectOf<anyaglab_rec>(ANYAGLAB, lines);
        return svc->InsertRaktariKonyveles(*h, *l, numbering, cancelled, values, check, true);
    }
    int post(std::vector<anyagfej_rec> headers, std::vector<anyaglab_rec> lines) {
        AnyagfejKulcs n;
        return post(std::move(headers), std::move(lines), n);
    }
    anyagfej_rec header(int32_t wh, int32_t number) {
        AnyagfejKulcs k{wh, number};
        anyagfej_rec h{};
        EXPECT_TRUE(readByKey(K_ANYAGFEJ_AZON, &k, h)) << wh << "/" << number;
        return h;
    }
    // The lines of a document in line-number order, as the set holds them.
    std::vector<anyaglab_rec> linesOf(int32_t wh, int32_t number) {
        std::vector<anyaglab_rec> out;
        header(wh, number);
        EXPECT_EQ(anyag->setOwner(S_ANYAGFEJANYAGLAB), 0);
        for (int s = anyag->findFirstMember(S_ANYAGFEJANYAGLAB); s == 0;
             s = anyag->findNextMember(S_ANYAGFEJANYAGLAB)) {
            anyaglab_rec l{};
            EXPECT_EQ(anyag->recRead(l), 0);
            out.push_back(l);
        }
        return out;
    }
    void stockOf5(const char* code, double nyilvar = 100) {
        put(anyag, RAKTARTORZS, std::vector<raktartorzs_rec>{Stock(1, code, nyilvar)});
        put(anyag, HALMOZAS, std::vector<halmozas_rec>{Totals(1, code, 5)});
    }
};

TEST_F(PostingTest, DocumentNumbers) {
    put(anyag, RAKTAR, std::vector<raktar_rec>{Warehouse(1), Warehouse(2), Warehouse(3)});
    put(anyag, ANYAGFEJ, std::vector<anyagfej_rec>{Header(2, 57, 2), Header(3, 4, 2)});

    struct Case {
        int32_t wh;
        int32_t given;
        int documents;
        int status;
        int32_t first;
        int32_t returned;
    } cases[] = {
        {1, 0, 1, 0, 1, 1},     // empty warehouse
        {2, 0, 1, 0, 58, 58},   // after 57, not after warehouse 3's 4
        {1, 0, 2, 0, 2, 3},     // two documents in one call
        {1, 10, 2, 0, 10, 11},  // a given first number
        {2, 57, 1, 3, 0, 0},    // a number in use: the duplicate-key status, nothing written
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.wh << " " << c.given);
        const int before = countOf(anyag, ANYAGFEJ), linesBefore = countOf(anyag, ANYAGLAB);
        const int totalsBefore = countOf(anyag, HALMOZAS);
        std::vector<anyagfej_rec> hs(static_cast<size_t>(c.documents), Header(c.wh, 0, 2));
        AnyagfejKulcs n{c.wh, c.given};
        ASSERT_EQ(post(hs, {Line("A", 1, 10)}, n), c.status);
        if (c.status != 0) {
            EXPECT_EQ(countOf(anyag, ANYAGFEJ), before);
            EXPECT_EQ(countOf(anyag, ANYAGLAB), linesBefore);
            EXPECT_EQ(countOf(anyag, HALMOZAS), totalsBefore);
            continue;
        }
        EXPECT_EQ(n.tetelszam, c.returned);
        for (int i = 0; i < c.documents; ++i) EXPECT_EQ(Val(header(c.wh, c.first + i).tetelszam), c.first + i);
    }
}

TEST_F(PostingTest, LinesFollowTheirDocument) {
    put(anyag, RAKTAR, std::vector<raktar_rec>{Warehouse(1)});
    // the first document's rows carry its own key or none; a row of another key starts the
    // second document's lines, which then carry no key again
    std::vector<anyaglab_rec> lines = {Line("A", 1, 10, 1, 7), Line("B", 2, 10), Line("C", 3, 10, 1, 8),
                                       Line("D", 4, 10)};
    AnyagfejKulcs n;
    ASSERT_EQ(post({Header(1, 7, 2), Header(1, 8, 2)}, lines, n), 0);
    struct Want {
        int32_t number;
        std::vector<std::string> codes;
    } wants[] = {{1, {"A", "B"}}, {2, {"C", "D"}}};
    for (const Want& w : wants) {
        auto got = linesOf(1, w.number);
        ASSERT_EQ(got.size(), w.codes.size()) << w.number;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(std::string(got[i].cikkszam), w.codes[i]);
            EXPECT_EQ(Val(got[i].raktarkod), 1);
            EXPECT_EQ(Val(got[i].tetelszam), w.number);
            EXPECT_EQ(Val(got[i].tetelsorszam), static_cast<int32_t>(i + 1));
        }
    }
    EXPECT_EQ(n.tetelszam, 2);
}

TEST_F(PostingTest, NegativeStockRefusedWithNothingWritten) {
    struct Case {
        const char* code;
        int32_t mozgasnem;
        double qty;
        int status;
    } cases[] = {
        {"A", 1, 5, 0},          // to 0: not below 0
        {"A", 1, 5.00001, 0},    // rounds to 0 at four decimals
        {"A", 1, 5.0001, -100},  // below 0
        {"N", 1, 0.5, -100},     // no stock record: stock 0
        {"N", 2, 0.5, 0},        // an incoming line of it passes
    };
    int32_t wh = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " " << c.qty);
        // each case in a warehouse of its own holding 5 of A
        ++wh;
        put(anyag, RAKTAR, std::vector<raktar_rec>{Warehouse(wh)});
        put(anyag, RAKTARTORZS, std::vector<raktartorzs_rec>{Stock(wh, "A", 100)});
        put(anyag, HALMOZAS, std::vector<halmozas_rec>{Totals(wh, "A", 5)});
        const int headers = countOf(anyag, ANYAGFEJ), lines = countOf(anyag, ANYAGLAB);
        const int totals = countOf(anyag, HALMOZAS), stocks = countOf(anyag, RAKTARTORZS);
        AnyagfejKulcs n;
        // a line of A that passes comes first: a refusal takes it back too
        ASSERT_EQ(post({Header(wh, 0, c.mozgasnem)}, {Line("A", 0, 10), Line(c.code, c.qty, 10)}, n), c.status);
        if (c.status != 0) {
            EXPECT_EQ(countOf(anyag, ANYAGFEJ), headers);
            EXPECT_EQ(countOf(anyag, ANYAGLAB), lines);
            EXPECT_EQ(countOf(anyag, HALMOZAS), totals);
            EXPECT_EQ(countOf(anyag, RAKTARTORZS), stocks);
            EXPECT_EQ(balanceOf(wh, "A"), 5);
            struct {
                int32_t raktarkod;
                char cikkszam[17];
                int32_t kind;
            } __attribute__((packed)) tk{wh, "A", 1};
            halmozas_rec t{};
            ASSERT_TRUE(readByKey(K_HALMOZAS_AZON, &tk, t));
            EXPECT_EQ(Val(t.utolsokiadas), 0);
        } else {
            EXPECT_EQ(countOf(anyag, ANYAGLAB), lines + 2);
        }
    }
    // a check mode other than 1 refuses nothing
    AnyagfejKulcs n;
    EXPECT_EQ(post({Header(1, 0, 1)}, {Line("A", 6, 10)}, n, nullptr, true, 0), 0);
    EXPECT_EQ(balanceOf(1, "A"), -6);
}

TEST_F(PostingTest, BookPriceByPriceType) {
    struct Case {
        const char* what;
        int32_t artipus;
        int32_t decimals;
        double balance;  // before the line (no stock record when NAN)
        double book;
        int32_t mozgasnem;
        double qty;
        double price;
        double wantBook;
        double wantLinePrice;  // the line's stored mozgasiar
        double wantLast;       // utolsoftar
    } cases[] = {
        {"average", 5, 2, 10, 100, 2, 10, 130, 115, 130, 130},
        {"average from nothing", 5, 2, 0, 100, 2, 10, 130, 130, 130, 130},
        {"average to nothing", 5, 2, -10, 100, 2, 10, 130, 100, 130, 130},
        {"average, no stock record", 5, 2, NAN, 0, 2, 4, 12.5, 12.5, 12.5, 12.5},
        {"average rounded", 5, 2, 3, 10, 2, 3, 10.015, 10.01, 10.015, 10.02},
        {"average, 0 decimals", 5, 0, 1, 10, 2, 1, 10.8, 10, 10.8, 11},
        {"issue at the book price", 5, 2, 10, 100.456, 1, 4, 80, 100.46, 100.46, 0},
        {"negative issue is a return", 5, 2, 10, 100, 1, -10, 130, 115, 115, 130},
        {"type 3 receipt", 3, 2, 10, 100, 2, 1, 130, 130, 130, 0},
        {"type 3 issue", 3, 2, 10, 100, 1, 1, 130, 100, 100, 0},
        {"type 4 receipt", 4, 2, 10, 100, 2, 1, 130, 130, 130, 0},
        {"type 4 issue", 4, 2, 10, 100, 1, 1, 130, 100, 100, 0},
        {"a warehouse written without the warehouses window (type 0) averages", 0, 2, 10, 100, 2, 10, 130, 115, 130,
         130},
        {"other type receipt", 1, 2, 10, 100, 2, 1, 130, 100, 130, 0},
        {"other type issue", 1, 2, 10, 100, 1, 1, 130, 100, 100, 0},
    };
    int32_t wh = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ++wh;
        put(anyag, RAKTAR, std::vector<raktar_rec>{Warehouse(wh, c.artipus, c.decimals)});
        if (!std::isnan(c.balance)) {
            put(anyag, RAKTARTORZS, std::vector<raktartorzs_rec>{Stock(wh, "A", c.book)});
            put(anyag, HALMOZAS, std::vector<halmozas_rec>{Totals(wh, "A", c.balance > 0 ? c.balance : 0,
                                                                    c.balance < 0 ? -c.balance : 0)});
        }
        anyagfej_rec h = Header(wh, 0, c.mozgasnem);
        AnyagfejKulcs n;
        ASSERT_EQ(post({h}, {Line("A", c.qty, c.price)}, n, nullptr, true, 0), 0);
        raktartorzs_rec s = stockOf(wh, "A");
        EXPECT_DOUBLE_EQ(s.nyilvar, c.wantBook);
        EXPECT_DOUBLE_EQ(s.utolsoftar, c.wantLast);
        auto lines = linesOf(wh, 1);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_DOUBLE_EQ(lines[0].mozgasiar, c.wantLinePrice);
        EXPECT_DOUBLE_EQ(lines[0].athozat1, std::isnan(c.balance) ? 0 : c.balance);
    }
}

TEST_F(PostingTest, RunningTotalsAndValues) {
    put(anyag, RAKTAR, std::vector<raktar_rec>{Warehouse(1)});
    anyagfej_rec in = Header(1, 0, 2, 20261203);
    anyaglab_rec l1 = Line("A", 10, 100);
    l1.eladasiar = 150;
    AnyagfejKulcs n;
    ASSERT_EQ(post({in}, {l1}, n), 0);
    anyagfej_rec sale = Header(1, 0, 3, 20261205);
    anyaglab_rec l2 = Line("A", 4, 100);
    l2.eladasiar = 150;
    n = {};
    ASSERT_EQ(post({sale}, {l2}, n), 0);
    // movement kind 2 keeps its own running total and leaves kind 1 alone
    anyagfej_rec other = Header(1, 0, 2, 20261206);
    other.mozgastipus = 2;
    n = {};
    ASSERT_EQ(post({other}, {Line("A", 1, 100)}, n), 0);

    dbw_key k{1, "A"};
    halmozas_rec t{};
    struct {
        int32_t raktarkod;
        char cikkszam[17];
        int32_t kind;
    } __attribute__((packed)) tk{1, "A", 1};
    ASSERT_TRUE(readByKey(K_HALMOZAS_AZON, &tk, t));
    EXPECT_DOUBLE_EQ(t.bevetelmenny, 10);
    EXPECT_DOUBLE_EQ(t.kiadasmenny, 4);
    EXPECT_EQ(Val(t.utolsobevetel), 20261203);
    EXPECT_EQ(Val(t.utolsokiadas), 20261205);
    tk.kind = 2;
    ASSERT_TRUE(readByKey(K_HALMOZAS_AZON, &tk, t));
    EXPECT_DOUBLE_EQ(t.bevetelmenny, 1);
    EXPECT_EQ(balanceOf(1, "A"), 6);

    raktartorzs_rec s{};
    ASSERT_TRUE(readByKey(K_RAKTARTORZS_AZON, &k, s));
    EXPECT_DOUBLE_EQ(s.beertek, 1000);
    EXPECT_DOUBLE_EQ(s.kiertek, 400);       // four at the book price 100
    EXPECT_DOUBLE_EQ(s.eladasiertek, 600);  // four at the selling price
    EXPECT_DOUBLE_EQ(s.elabe, 400);         // movement code 3 is a sale
}

TEST_F(PostingTest, AuxiliaryJournalAndWarehouses) {
    put(anyag, RAKTAR, std::vector<raktar_rec>{Warehouse(1, 5, 2, true)});
    stockOf5("A", 100);
    anyaglab_rec l = Line("A", 2, 77);
    l.athozat1 = 33;
    AnyagfejKulcs n;
    ASSERT_EQ(post({Header(1, 0, 1)}, {l}, n), 0);
    auto lines = linesOf(1, 1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_DOUBLE_EQ(lines[0].mozgasiar, 77);
    EXPECT_DOUBLE_EQ(lines[0].athozat1, 33);
    EXPECT_EQ(balanceOf(1, "A"), 5);
    EXPECT_DOUBLE_EQ(stockOf(1, "A").nyilvar, 100);

    // warehouse 0 reads no warehouse and values at type 5 with 0 decimals
    n = {};
    ASSERT_EQ(post({Header(0, 0, 2)}, {Line("B", 1, 12.6)}, n), 0);
    EXPECT_DOUBLE_EQ(stockOf(0, "B").nyilvar, 13);
    // a warehouse that does not exist
    n = {};
    EXPECT_EQ(post({Header(9, 0, 2)}, {Line("B", 1, 1)}, n), 2);
    EXPECT_EQ(countOf(anyag, ANYAGFEJ), 2);
}

TEST_F(PostingTest, CancelledDocumentIsMarked) {
    put(anyag, RAKTAR, std::vector<raktar_rec>{Warehouse(1)});
    AnyagfejKulcs n;
    ASSERT_EQ(post({Header(1, 0, 2)}, {Line("A", 3, 10), Line("B", 1, 10)}, n), 0);
    const raktartorzs_rec before = stockOf(1, "A");
    anyagfej_rec canceller = Header(1, 0, 1);
    canceller.modositasido = 2;
    AnyagfejKulcs cancelled{1, 1};
    n = {};
    ASSERT_EQ(post({canceller}, {}, n, &cancelled), 0);
    EXPECT_EQ(Val(header(1, 1).modositasido), 1);
    EXPECT_EQ(Val(header(1, 2).modositasido), 2);
    EXPECT_EQ(linesOf(1, 1).size(), 2u);
    const raktartorzs_rec after = stockOf(1, "A");
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
    // a second canceller of it (another user built one at the same time) is refused whole:
    // its lines would take the goods out of the stock once more
    const double stock = stockOf(1, "A").beertek;
    n = {};
    EXPECT_EQ(post({Header(1, 0, 2)}, {Line("A", -3, 10)}, n, &cancelled), -100);
    EXPECT_EQ(countOf(anyag, ANYAGFEJ), 2);
    EXPECT_EQ(Val(stockOf(1, "A").beertek), stock);
    // a cancelled document that does not exist: 2, and the canceller is not kept
    AnyagfejKulcs missing{1, 99};
    n = {};
    EXPECT_EQ(post({Header(1, 0, 1)}, {}, n, &missing), 2);
    EXPECT_EQ(countOf(anyag, ANYAGFEJ), 2);
}

TEST_F(PostingTest, RewriteReplacesLinesOnly) {
    put(anyag, RAKTAR, std::vector<raktar_rec>{Warehouse(1)});
    AnyagfejKulcs n;
    ASSERT_EQ(post({Header(1, 0, 2)}, {Line("A", 3, 10), Line("B", 1, 10)}, n), 0);
    const int totals = countOf(anyag, HALMOZAS);
    const raktartorzs_rec before = stockOf(1, "A");

    anyagfej_rec h = Header(1, 1, 2);
    SVC_TEXT(h, partner1, "P1");
    SVC_TEXT(h, szoveg, "javitott");
    anyaglab_rec c = Line("C", 9, 11, 1, 1);
    c.tetelsorszam = 5;
    auto hs = CollectOf<anyagfej_rec>(ANYAGFEJ, {h});
    auto ls = CollectOf<anyaglab_rec>(ANYAGLAB, {c});
    AnyagfejKulcs key;
    ASSERT_EQ(svc->UpdateRaktariKonyveles(*hs, *ls, key, true), 0);
    EXPECT_EQ(std::string(header(1, 1).szoveg), "javitott");
    auto lines = linesOf(1, 1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(std::string(lines[0].cikkszam), "C");
    EXPECT_EQ(Val(lines[0].tetelsorszam), 5);
    EXPECT_EQ(countOf(anyag, ANYAGLAB), 1);
    EXPECT_EQ(countOf(anyag, HALMOZAS), totals);
    const raktartorzs_rec after = stockOf(1, "A");
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
    // the partner key was stored for the rewritten header
    struct {
        int32_t raktarkod;
        char partner[7];
        int32_t tetelszam;
    } __attribute__((packed)) pk{1, "P1", 1};
    EXPECT_EQ(anyag->keyFind(K_ANYAGFEJ_PARTNER1, &pk), 0);

    // a row without a key rewrites the document of the key given, which keeps its key, and
    // so do the lines of the row
    anyagfej_rec unkeyed = Header(0, 0, 2);
    SVC_TEXT(unkeyed, szoveg, "kulcs nelkul");
    auto hs2 = CollectOf<anyagfej_rec>(ANYAGFEJ, {unkeyed});
    anyaglab_rec d = Line("D", 1, 1), e = Line("E", 2, 1);
    d.tetelsorszam = 1;
    e.tetelsorszam = 2;
    auto ls2 = CollectOf<anyaglab_rec>(ANYAGLAB, {d, e});
    AnyagfejKulcs given{1, 1};
    ASSERT_EQ(svc->UpdateRaktariKonyveles(*hs2, *ls2, given, true), 0);
    EXPECT_EQ(std::string(header(1, 1).szoveg), "kulcs nelkul");
    lines = linesOf(1, 1);
    ASSERT_EQ(lines.size(), 2u);
    for (const anyaglab_rec& l : lines) {
        EXPECT_EQ(Val(l.raktarkod), 1);
        EXPECT_EQ(Val(l.tetelszam), 1);
    }
    EXPECT_EQ(countOf(anyag, ANYAGFEJ), 1);

    // a document that does not exist
    auto missing = CollectOf<anyagfej_rec>(ANYAGFEJ, {Header(1, 42, 2)});
    auto none = CollectOf<anyaglab_rec>(ANYAGLAB);
    EXPECT_EQ(svc->UpdateRaktariKonyveles(*missing, *none, key, true), 2);
    EXPECT_EQ(linesOf(1, 1).size(), 2u);
}

TEST_F(PostingTest, LocksAndTransactions) {
    put(anyag, RAKTAR, std::vector<raktar_rec>{Warehouse(1)});
    // another user's write lock on the headers: 5, nothing written
    {
        auto other = otherUser();
        RDMDb* theirs = other->openModuleDb(7, 1);
        ASSERT_NE(theirs, nullptr);
        RDMLocks req;
        req.reset(theirs);
        req.add('w', ANYAGFEJ);
        ASSERT_TRUE(theirs->lock(req));
        AnyagfejKulcs n;
        EXPECT_EQ(post({Header(1, 0, 2)}, {Line("A", 1, 1)}, n), 5);
        double s = 0;
        EXPECT_EQ(countOf(anyag, ANYAGLAB), 0);
        // readers refused a read lock report 5 as well
        RDMLocks req2;
        req2.reset(theirs);
        req2.add('w', RAKTARTORZS);
        ASSERT_TRUE(theirs->lock(req2));
        EXPECT_EQ(svc->GetKeszlet(1, "A", &s, true), 5);
        theirs->unlock(req2);
        theirs->unlock(req);
        // a write lock on the parameters refuses the posting's read lock there
        RDMDb* theirParams = other->getModuleDb(1, 0);
        ASSERT_NE(theirParams, nullptr);
        RDMLocks params(theirParams);
        params.add('w', dbrec::param::STR50PARAM);
        ASSERT_TRUE(theirParams->lock(params));
        EXPECT_EQ(post({Header(1, 0, 2)}, {Line("A", 1, 1)}, n), 5);
        EXPECT_EQ(countOf(anyag, ANYAGFEJ), 0);
        theirParams->unlock(params);
    }
    // without the flag inside a caller's transaction: the caller's abort undoes the posting
    ASSERT_TRUE(session.beginTrans("caller"));
    auto h = CollectOf<anyagfej_rec>(ANYAGFEJ, {Header(1, 0, 2)});
    auto l = CollectOf<anyaglab_rec>(ANYAGLAB, {Line("A", 1, 1)});
    AnyagfejKulcs n;
    EXPECT_EQ(svc->InsertRaktariKonyveles(*h, *l, n, nullptr, true, 1, false), 0);
    AnyagfejKulcs n2;
    EXPECT_EQ(svc->InsertRaktariKonyveles(*h, *l, n2, nullptr, true, 1, true), 0);
    EXPECT_EQ(n2.tetelszam, 2);
    EXPECT_EQ(countOf(anyag, ANYAGFEJ), 2);
    session.abortTrans();
    EXPECT_EQ(countOf(anyag, ANYAGFEJ), 0);
    EXPECT_EQ(countOf(anyag, HALMOZAS), 0);

    DBWAnyag none(nullptr);
    EXPECT_EQ(none.InsertRaktariKonyveles(*h, *l, n, nullptr, true, 1, true), -4);
    EXPECT_EQ(none.UpdateRaktariKonyveles(*h, *l, n, true), -4);
    EXPECT_EQ(none.GetKeszlet(1, "A", nullptr, true), -4);
}

TEST_F(PostingTest, MovementCodeSignAndGroup) {
    struct Case {
        int code, sign, group;
    } cases[] = {
        {1, -1, 1}, {2, 1, 1},  {3, -1, 1},  {4, -1, 1},  {5, 1, 1},   {6, 1, 1},  {7, -1, 2},
        {8, 1, 2},  {9, 1, 3},  {10, -1, 3}, {11, -1, 4}, {12, -1, 4}, {13, 1, 5}, {14, 1, 5},
        {15, -1, 1}, {16, 1, 6}, {0, 1, 1},  {-3, 1, 1},  {17, 1, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DBWAnyag::GetKeszletElojel(c.code), c.sign) << c.code;
        EXPECT_EQ(DBWAnyag::GetMozgasCsoport(c.code), c.group) << c.code;
    }
}

TEST_F(PostingTest, CurrentStock) {
    put(anyag, RAKTARTORZS, std::vector<raktartorzs_rec>{Stock(1, "A"), Stock(1, "B")});
    put(anyag, HALMOZAS, std::vector<halmozas_rec>{Totals(1, "A", 7, 2.5), Totals(1, "B", 4, 0, 2)});
    struct Case {
        const char* code;
        int status;
        double stock;
    } cases[] = {{"A", 0, 4.5}, {"B", 0, 0}, {"C", 2, 0}};
    for (const Case& c : cases) {
        double s = -1;
        EXPECT_EQ(svc->GetKeszlet(1, c.code, &s, true), c.status) << c.code;
        EXPECT_DOUBLE_EQ(s, c.stock) << c.code;
    }
}

}  // namespace
