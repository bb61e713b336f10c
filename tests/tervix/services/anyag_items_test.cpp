// The stock service's warehouses and item lists: code ranges, prefixes and '@' patterns, the
// warehouse-item search with its blocked modes, price positions and second codes, and the
// stock record and selling prices of one item in a warehouse.
#include <algorithm>
#include <string>
#include <vector>

#include "anyagtest.h"
#include "tervix/db/datasets/anyag/raktariarucds.h"
#include "tests/packedvalue.h"

namespace {

using namespace svctest;
using namespace dbrec::anyag;

// The rows are sorted by default because a search by name or by pattern may deliver them in
// another order than the code. std::sort compares bytes, so capitals come before small letters and
// expected lists must put "ABZ12" and "B1" ahead of "ab".
std::vector<std::string> Codes(const Collect& c, bool sorted = true) {
    std::vector<std::string> out;
    for (size_t i = 0; i < c.rows.size(); ++i) out.push_back(c.row<arutorzs_rec>(i).cikkszam);
    if (sorted) std::sort(out.begin(), out.end());
    return out;
}

class ItemsTest : public AnyagTest {
protected:
    // The codes mix capitals and small letters on purpose, since the searches ignore case. Only A1
    // and A10 are in item group 3, and A10 also begins with A1, so prefix and group cases can be
    // told apart from an exact match.
    void items() {
        put(anyag, ARUTORZS,
            std::vector<arutorzs_rec>{Item("A1", "alma", 3), Item("A10", "almabor", 3), Item("A2", "ananasz"),
                                      Item("ab", "bab"), Item("abx1", "barack", 0, 2), Item("ABZ12", "banan"),
                                      Item("abx2", "birs"), Item("B", "citrom"), Item("B1", "dinnye")});
    }
};

TEST_F(ItemsTest, CodePatterns) {
    // An '@' stands for any run of characters, even an empty one, and case is ignored. What
    // follows the last matched character does not matter: "ab@1" accepts "ABZ12" because a 1 comes
    // after the Z, and the 2 left over is no obstacle.
    struct Case {
        const char* pattern;
        const char* code;
        bool match;
    } cases[] = {
        {"ab@1", "abx1", true},  {"ab@1", "ABZ12", true}, {"ab@1", "abx2", false}, {"ab@@", "ab", true},
        {"ab@@", "abx2", true},  {"ab@x", "ab", false},   {"", "anything", true},
        {"ab", "a", false},      {"@", "", true},         {"ab@1", "ab", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ArutorzsFilterStore::Matches(c.code, c.pattern), c.match) << c.pattern << " / " << c.code;
}

TEST_F(ItemsTest, SelectArutorzs) {
    items();
    using V = std::vector<std::string>;
    // Key 2006 searches by code and 2008 by name. Kind 0 ignores the group, so group 3 still
    // returns all nine items, while kinds 1 and 2 apply it. With kind 1 a lone lower bound acts as
    // a prefix (A1 gives A1 and A10), but with an upper bound it is an inclusive range: A1 to B
    // takes in B and leaves out B1.
    struct Case {
        int key, kind;
        const char* from;
        const char* to;
        const char* pattern;
        int32_t group;
        int status;
        V codes;
    } cases[] = {
        {2006, 0, "", "", "", 3, 0, {"A1", "A10", "A2", "ABZ12", "B", "B1", "ab", "abx1", "abx2"}},
        {2006, 1, "A1", "", "", 0, 0, {"A1", "A10"}},
        {2006, 1, "A1", "B", "", 0, 0, {"A1", "A10", "A2", "ABZ12", "B", "ab", "abx1", "abx2"}},
        {2006, 1, "", "", "", 3, 0, {"A1", "A10"}},
        {2006, 2, "", "", "AB@1", 0, 0, {"ABZ12", "abx1"}},
        {2006, 3, "", "", "a1@", 0, 0, {"A1", "A10"}},
        {2006, 2, "", "", "a@", 3, 0, {"A1", "A10"}},
        {2008, 0, "ba", "", "", 0, 0, {"ABZ12", "ab", "abx1"}},
        {2008, 0, "", "", "", 0, 0, {"A1", "A10", "A2", "ABZ12", "B", "B1", "ab", "abx1", "abx2"}},
        {2006, 4, "", "", "", 0, 2, {}},
        {2010, 0, "", "", "", 0, 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << "/" << c.kind << " " << c.from << ".." << c.to << " "
                                        << c.pattern);
        // Each case gets a new collector, so the rows of one search cannot be counted in the next.
        auto got = CollectOf<arutorzs_rec>(ARUTORZS);
        // An unknown kind (4) or key (2010) must answer 2 and deliver no row, which the empty code
        // lists check.
        EXPECT_EQ(svc->SelectArutorzs(*got, c.key, c.kind, c.from, c.to, c.pattern, c.group, true), c.status);
        EXPECT_EQ(Codes(*got), c.codes);
    }
}

TEST_F(ItemsTest, WarehousesAndStockRecords) {
    // The warehouses are stored as 4, then 1, so the ascending order expected below has to come
    // from the read and not from the order of storing.
    put(anyag, RAKTAR, std::vector<raktar_rec>{Warehouse(4, 5, 2, false, "EUR"), Warehouse(1)});
    auto all = CollectOf<raktar_rec>(RAKTAR);
    EXPECT_EQ(svc->ReadRaktarak(*all, true), 0);
    ASSERT_EQ(all->rows.size(), 2u);
    EXPECT_EQ(Val(all->row<raktar_rec>(0).raktarkod), 1);
    EXPECT_EQ(Val(all->row<raktar_rec>(1).raktarkod), 4);

    auto blank = CollectOf<raktartorzs_rec>(RAKTARTORZS);
    // Warehouse 4 exists but holds no stock record of X. The read still succeeds and delivers one
    // blank record carrying the warehouse, the code asked for and the currency code of the
    // warehouse.
    EXPECT_EQ(svc->ReadRaktar(*blank, 4, "X", true), 0);
    ASSERT_EQ(blank->rows.size(), 1u);
    raktartorzs_rec want{};
    want.raktarkod = 4;
    SVC_TEXT(want, cikkszam, "X");
    SVC_TEXT(want, mnbkod, "EUR");
    raktartorzs_rec got = blank->row<raktartorzs_rec>(0);
    // Comparing whole records proves that every field not set in want is zero, including the bytes
    // behind the short texts. This works only because want starts zeroed.
    EXPECT_EQ(std::memcmp(&got, &want, sizeof want), 0);
    auto none = CollectOf<raktartorzs_rec>(RAKTARTORZS);
    // With no warehouse 7 there is nothing to build a blank record from: status 2 and no row.
    EXPECT_EQ(svc->ReadRaktar(*none, 7, "X", true), 2);
    EXPECT_TRUE(none->rows.empty());

    put(anyag, RAKTARTORZS, std::vector<raktartorzs_rec>{Stock(1, "A", 12), Stock(2, "A", 13)});
    // The last two prices are neighbours that must stay out: the same item in warehouse 2, and
    // code A1 in warehouse 1, which a comparison by prefix would take for A.
    put(anyag, ELADASIAR,
        std::vector<eladasiar_rec>{Price(1, "A", 1, 10), Price(1, "A", 2, 20), Price(2, "A", 1, 99),
                                   Price(1, "A1", 1, 98)});
    auto stock = CollectOf<raktartorzs_rec>(RAKTARTORZS);
    auto prices = CollectOf<eladasiar_rec>(ELADASIAR);
    EXPECT_EQ(svc->ReadRaktartorzs("A", 1, stock.get(), prices.get(), true), 0);
    ASSERT_EQ(stock->rows.size(), 1u);
    EXPECT_DOUBLE_EQ(stock->row<raktartorzs_rec>(0).nyilvar, 12);
    ASSERT_EQ(prices->rows.size(), 2u);
    EXPECT_DOUBLE_EQ(prices->row<eladasiar_rec>(1).ar, 20);
    auto missing = CollectOf<raktartorzs_rec>(RAKTARTORZS);
    // Unlike ReadRaktar, this read makes up no blank record: a missing item gives status 0 and an
    // empty store. The null price store shows that either part can be left out.
    EXPECT_EQ(svc->ReadRaktartorzs("Z", 1, missing.get(), nullptr, true), 0);
    EXPECT_TRUE(missing->rows.empty());
}

TEST_F(ItemsTest, WriteRaktariErtek) {
    put(anyag, RAKTARTORZS, std::vector<raktartorzs_rec>{Stock(1, "A", 12)});
    put(anyag, ELADASIAR,
        std::vector<eladasiar_rec>{Price(1, "A", 1, 10), Price(1, "A", 2, 20), Price(2, "A", 1, 99),
                                   Price(1, "A1", 1, 98)});
    // Reads the prices back through the service as pairs of price form and price, in the order
    // delivered. The null stock store asks for prices only.
    auto pricesOf = [&](int32_t wh, const char* code) {
        auto p = CollectOf<eladasiar_rec>(ELADASIAR);
        EXPECT_EQ(svc->ReadRaktartorzs(code, wh, nullptr, p.get(), true), 0);
        std::vector<std::pair<int32_t, double>> out;
        for (size_t i = 0; i < p->rows.size(); ++i)
            out.emplace_back(Val(p->row<eladasiar_rec>(i).arforma), Val(p->row<eladasiar_rec>(i).ar));
        return out;
    };
    using P = std::vector<std::pair<int32_t, double>>;

    // the prices are replaced and the stock record is updated, or created when missing
    auto prices = CollectOf<eladasiar_rec>(ELADASIAR, {Price(1, "A", 3, 33), Price(1, "A", 1, 11)});
    raktartorzs_rec s = Stock(1, "A", 15);
    TypedSingleRecStore<raktartorzs_rec, RAKTARTORZS> one(&s);
    EXPECT_EQ(svc->WriteRaktariErtek("A", 1, &one, prices.get(), true), 0);
    // The given rows replace the whole set: form 1 goes from 10 to 11, form 3 is new and form 2
    // with its 20 is gone. They were given as 3, 1 and come back ordered by form.
    EXPECT_EQ(pricesOf(1, "A"), (P{{1, 11}, {3, 33}}));
    EXPECT_DOUBLE_EQ(stockOf(1, "A").nyilvar, 15);
    raktartorzs_rec fresh = Stock(3, "A", 7);
    TypedSingleRecStore<raktartorzs_rec, RAKTARTORZS> created(&fresh);
    // Warehouse 3 has no stock record of A yet, so this write has to insert one. A null price
    // store means "leave the prices alone", which differs from the empty store used below.
    EXPECT_EQ(svc->WriteRaktariErtek("A", 3, &created, nullptr, true), 0);
    EXPECT_DOUBLE_EQ(stockOf(3, "A").nyilvar, 7);

    // an empty price store deletes every price of the item in the warehouse, and only those
    auto empty = CollectOf<eladasiar_rec>(ELADASIAR);
    EXPECT_EQ(svc->WriteRaktariErtek("A", 1, nullptr, empty.get(), true), 0);
    EXPECT_TRUE(pricesOf(1, "A").empty());
    EXPECT_EQ(pricesOf(2, "A"), (P{{1, 99}}));
    EXPECT_EQ(pricesOf(1, "A1"), (P{{1, 98}}));

    // a price that cannot be stored takes the deletion back with it
    auto twice = CollectOf<eladasiar_rec>(ELADASIAR, {Price(2, "A", 4, 1), Price(2, "A", 4, 2)});
    // Both rows have warehouse 2, item A and form 4, so the second one hits a key in use and gives
    // 3. The old price 99 must be back and the first form 4 row must be gone too.
    EXPECT_EQ(svc->WriteRaktariErtek("A", 2, nullptr, twice.get(), true), 3);
    EXPECT_EQ(pricesOf(2, "A"), (P{{1, 99}}));
}

class RaktariaruTest : public ItemsTest {
protected:
    void SetUp() override {
        ItemsTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so the failure has
        // to be asked for here before the view and the tables are used.
        if (HasFatalFailure()) return;
        view = std::make_unique<TDBWRaktariaruCDS>(nullptr);
        view->CreateDataSet();
        store = std::make_unique<RaktariaruErtekekCDSStore>(view.get());
        // Prices go to the columns by the position of their form in this list, not by its number:
        // form 5 fills the third column. Form 7 is not listed, so the price 70 stored below must
        // not appear.
        priceForms({1, 2, 5});
        put(anyag, ARUTORZS,
            std::vector<arutorzs_rec>{Item("A", "alma", 3), Item("B", "banan"), Item("C", "citrom", 3, 2),
                                      Item("D", "datolya")});
        // The last argument decides blocking: 4 blocks B in warehouse 1, while D with 3 stays
        // free. C is blocked in warehouse 2 only, which must not affect a search in warehouse 1.
        put(anyag, RAKTARTORZS,
            std::vector<raktartorzs_rec>{Stock(1, "A", 100), Stock(1, "B", 50, 4), Stock(1, "D", 1, 3),
                                         Stock(2, "C", 1, 4)});
        // Only movement kind 1 counts towards the free stock of A: 8 in less 3 out gives 5. The 50
        // of kind 2 must not be added.
        put(anyag, HALMOZAS, std::vector<halmozas_rec>{Totals(1, "A", 8, 3), Totals(1, "A", 50, 0, 2)});
        put(anyag, ELADASIAR,
            std::vector<eladasiar_rec>{Price(1, "A", 1, 10), Price(1, "A", 5, 50), Price(1, "A", 7, 70),
                                       Price(2, "A", 2, 99)});
        put(anyag, MASODCIKK, std::vector<masodcikk_rec>{Barcode("A", "5990001"), Barcode("B", "5990002"),
                                                         Barcode("C", "4000003"), Barcode("X", "5990009")});
    }
    // Keeps the order of the view, unlike Codes, so these tests check the sequence of rows too. It
    // leaves the view at its end; call First before reading fields afterwards.
    std::vector<std::string> rows() {
        std::vector<std::string> out;
        for (view->First(); !view->Eof(); view->Next()) out.push_back(view->cikkszam->AsString().c_str());
        return out;
    }
    // The store works on the view through a plain pointer. Members are destroyed in reverse order,
    // so declaring the view first lets it outlive the store.
    std::unique_ptr<TDBWRaktariaruCDS> view;
    std::unique_ptr<RaktariaruErtekekCDSStore> store;
};

TEST_F(RaktariaruTest, FiltersAndBlockedModes) {
    using V = std::vector<std::string>;
    // Group 0 and item kind 100 set no limit. The blocked mode is 0 for items not blocked, 1 for
    // all and 2 for blocked ones only.
    struct Case {
        int key;
        const char* from;
        int32_t group;
        int termek;
        int blocked;
        V codes;
    } cases[] = {
        {2006, "", 0, 100, 0, {"A", "C", "D"}},       // B is blocked in warehouse 1
        {2006, "", 0, 100, 1, {"A", "B", "C", "D"}},  // all
        {2006, "", 0, 100, 2, {"B"}},                 // only the blocked ones
        {2006, "", 3, 100, 1, {"A", "C"}},            // item group
        {2006, "", 0, 2, 1, {"C"}},                   // item kind
        {2008, "b", 0, 100, 1, {"B"}},                // by name
        {29001, "599", 0, 100, 1, {"A", "B"}},        // by second code; X has no item
        {29001, "599", 0, 100, 0, {"A"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " " << c.from << " " << c.group << " " << c.termek << " "
                                        << c.blocked);
        // All cases fill the same view, so it is emptied first; rows of the previous case would
        // otherwise be listed again.
        view->EmptyDataSet();
        EXPECT_EQ(svc->ReadRaktariaruk(*store, c.key, 1, c.from, "", c.group, c.termek, c.blocked), 0);
        EXPECT_EQ(rows(), c.codes);
    }
    // the receiver's row limit stops the search
    view->EmptyDataSet();
    RaktariaruErtekekCDSStore two(view.get(), 2);
    // Reaching the limit is no error: the status stays 0 with two of the four items delivered.
    EXPECT_EQ(svc->ReadRaktariaruk(two, 2006, 1, "", "", 0, 100, 1), 0);
    EXPECT_EQ(rows(), (V{"A", "B"}));
    EXPECT_EQ(svc->ReadRaktariaruk(*store, 2007, 1, "", "", 0, 100, 1), 2);
    DBWAnyag none(nullptr);
    // A service made without a session answers -4 before any search.
    EXPECT_EQ(none.ReadRaktariaruk(*store, 2006, 1, "", "", 0, 100, 1), -4);
}

TEST_F(RaktariaruTest, RowValuesAndPricePositions) {
    // Blocked mode 1 is needed here, as mode 0 would drop B and put the rows out of step with the
    // expected list.
    ASSERT_EQ(svc->ReadRaktariaruk(*store, 2006, 1, "", "", 0, 100, 1), 0);
    struct Want {
        const char* code;
        bool stock;
        double nyilvar, free, ar1, ar2, ar3;
        const char* barcode;
    } wants[] = {
        {"A", true, 100, 5, 10, 0, 50, "5990001"},  // form 2 missing: 0 at its place
        {"B", true, 50, 0, 0, 0, 0, "5990002"},
        {"C", false, 0, 0, 0, 0, 0, "4000003"},  // no stock record in warehouse 1
        {"D", true, 1, 0, 0, 0, 0, ""},
    };
    view->First();
    for (const Want& w : wants) {
        SCOPED_TRACE(w.code);
        // This must stop the test, since the field checks below would otherwise read past the last
        // row.
        ASSERT_FALSE(view->Eof());
        EXPECT_EQ(std::string(view->cikkszam->AsString().c_str()), w.code);
        // A null warehouse code is how a row shows that the item has no stock record in the
        // warehouse searched; C has one only in warehouse 2.
        EXPECT_EQ(view->raktarkod->IsNull(), !w.stock);
        EXPECT_DOUBLE_EQ(view->nyilvar->AsFloat(), w.nyilvar);
        EXPECT_DOUBLE_EQ(view->szabadkeszlet->AsFloat(), w.free);
        EXPECT_DOUBLE_EQ(view->ar[0]->AsFloat(), w.ar1);
        EXPECT_DOUBLE_EQ(view->ar[1]->AsFloat(), w.ar2);
        EXPECT_DOUBLE_EQ(view->ar[2]->AsFloat(), w.ar3);
        // only three price forms exist: the fourth and fifth columns get no part
        EXPECT_TRUE(view->ar[3]->IsNull());
        EXPECT_TRUE(view->ar[4]->IsNull());
        EXPECT_EQ(std::string(view->vonalkod->AsString().c_str()), w.barcode);
        view->Next();
    }
    EXPECT_TRUE(view->Eof());
}

}  // namespace
