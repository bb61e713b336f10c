// The turnover-speed list (list kind 713) of warehouse 1 for 2009, the year of the list date, run
// through the stock print window: each case a selection against its golden queue
// (golden/forgas_<case>.que); the days of the months.
#include <string>

#include "listfixture.h"
#include "platform/sys/literal.h"
#include "printwindow_test.h"
#include "tervix/lists/anyagforgasi.h"

using namespace listfix;

namespace {

namespace a = dbrec::anyag;

// F1 (group 1) and F2 (group 2) with ledger type 1; F3 without a ledger type. A receipt of 2008
// makes the opening stock value (1000); January 2009: receipt of F1 10 × 100, sale of F1 4 at
// cost 100 and sale price 150; March: receipt of F2 5 × 20; a document of another movement type,
// one booked in mode 2 and a receipt of 2010, none of which count; February has no movement.
void SeedTurnover(StockCompany& c) {
    c.Stock(a::RAKTAR, std::vector<raktar_rec>{Warehouse(1, "Központi raktár"_cp, 1, 2)});
    arutorzs_rec f1 = Item("F1", "Csavar M6", 1), f2 = Item("F2", "Tipli 8", 2), f3 = Item("F3", "Szög", 1);
    f1.fkvtipus = 1, f2.fkvtipus = 1, f3.fkvtipus = 9;
    c.Stock(a::ARUTORZS, std::vector<arutorzs_rec>{f1, f2, f3});
    std::vector<anyagfkvtipus_rec> types(1);
    types[0].fkvtipus = 1;
    c.Stock(a::ANYAGFKVTIPUS, types);
    cikkcsoport_rec g1{}, g2{};
    g1.cikkcsoportkod = 1, g2.cikkcsoportkod = 2;
    Text(g1.nev, "Kötőelemek"_cp);
    Text(g2.nev, "Dübelek"_cp);
    c.Stock(a::CIKKCSOPORT, std::vector<cikkcsoport_rec>{g1, g2});
    c.Stock(a::RAKTARTORZS, std::vector<raktartorzs_rec>{StockItem(1, "F1", 100), StockItem(1, "F2", 20),
                                                         StockItem(1, "F3", 1)});
    anyagfej_rec otherType = Head(1, 6, 2, true, 20090110), mode2 = Head(1, 7, 2, true, 20090111);
    otherType.mozgastipus = 2;
    mode2.konyvmod = 2;
    std::vector<Document> docs{
        {Head(1, 1, 2, true, 20081215), {Line("F1", 10, 100)}},
        {Head(1, 2, 2, true, 20090105), {Line("F1", 10, 100), Line("F3", 100, 1)}},
        {Head(1, 3, 3, false, 20090120), {Line("F1", 4, 100, 150)}},
        {Head(1, 4, 2, true, 20090310), {Line("F2", 5, 20)}},
        {Head(1, 5, 2, true, 20100110), {Line("F1", 1000, 100)}},
        {otherType, {Line("F1", 500, 100)}},
        {mode2, {Line("F1", 700, 100)}},
    };
    for (const Document& d : docs) ASSERT_EQ(c.Post(d), 0) << d.head.tetelszam;
}

struct TurnoverCase {
    const char* name;
    const char* job;  // after LISTAKOD=713
    int status;
};
void PrintTo(const TurnoverCase& c, std::ostream* os) { *os << c.name; }

class TurnoverSpeedTest : public ::testing::TestWithParam<TurnoverCase> {
protected:
    static void SetUpTestSuite() {
        company_ = new StockCompany;
        SeedTurnover(*company_);
    }
    static void TearDownTestSuite() {
        delete company_;
        company_ = nullptr;
    }
    static StockCompany* company_;
};
StockCompany* TurnoverSpeedTest::company_ = nullptr;

TEST_P(TurnoverSpeedTest, QueueAsGolden) {
    const TurnoverCase& c = GetParam();
    RegisterAnyagForgasQueries();
    ListRun run = RunStockList(*company_, std::string("LISTAKOD=713\n") + c.job);
    ASSERT_EQ(run.status, c.status) << run.queue;
    if (c.status == 0) ExpectGolden(run.queue, std::string("forgas_") + c.name + ".que");
}

INSTANTIATE_TEST_SUITE_P(
    Lists, TurnoverSpeedTest,
    ::testing::Values(TurnoverCase{"Codes", "PARAM1=1\nPARAM3=\nPARAM4=ZZZZ\n", 0},
                      TurnoverCase{"PatternF1", "PARAM1=1\nPARAM3=\nPARAM4=ZZZZ\nPARAM5=F1\n", 0},
                      TurnoverCase{"PatternAsterisk", "PARAM1=1\nPARAM3=\nPARAM4=ZZZZ\nPARAM5=*2\n", 0},
                      TurnoverCase{"SecondGroup", "PARAM1=1\nPARAM2=1\nPARAM6=2\n", 0},
                      // Both groups 0: the code range holds (F1 only).
                      TurnoverCase{"GroupsZero", "PARAM1=1\nPARAM2=1\nPARAM6=0\nPARAM7=0\nPARAM3=F1\n", 0},
                      TurnoverCase{"Nothing", "PARAM1=1\nPARAM3=X\n", 103}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TurnoverSpeed, MonthDays) {
    EXPECT_EQ(MonthDays(2024, 2), 29);
    EXPECT_EQ(MonthDays(2023, 2), 28);
    EXPECT_EQ(MonthDays(2000, 2), 29);
    EXPECT_EQ(MonthDays(1900, 2), 28);
    EXPECT_EQ(MonthDays(2009, 12), 31);
}

}  // namespace
