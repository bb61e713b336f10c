// The slow-moving stock list (list kind 714) of warehouse 1 run through the stock print window,
// each case a mode, reference date and selection against its golden queue
// (golden/inkurrens_<case>.que); the date shift of the slow-moving periods.
#include <string>

#include "listfixture.h"
#include "platform/sys/literal.h"
#include "printwindow_test.h"
#include "tervix/lists/anyaginkurrens.h"

using namespace listfix;

namespace {

namespace a = dbrec::anyag;

TEST(SlowMovingShiftDate, Table) {
    struct Row {
        long date;
        int unit, count;
        long expected;
    };
    for (const Row& r : {Row{20230131, 4, 1, 20230228}, Row{20240131, 4, 1, 20240229}, Row{20240229, 7, 1, 20250228},
                         Row{20240229, 7, 4, 20280229}, Row{20090301, 2, 3, 20090322}, Row{20090301, 2, 0, 20090301},
                         Row{20091225, 3, 1, 20100104}, Row{20090228, 1, 1, 20090301}, Row{20091130, 5, 1, 20100228},
                         Row{20090831, 6, 1, 20100228}, Row{20090315, 8, 1, 20090315}, Row{20090315, 0, 5, 20090315},
                         Row{20090315, 4, -1, 20090315}, Row{0, 4, 1, 0}, Row{20091215, 4, 14, 20110215}})
        EXPECT_EQ(TAnyagInkurrensQuery::ShiftDate(r.date, r.unit, r.count), r.expected)
            << r.date << " unit " << r.unit << " count " << r.count;
}

halmozas_rec Moved(const char* code, double in, double out, int32_t received, int32_t issued) {
    halmozas_rec h = Accumulation(1, code, 1, in, out);
    h.utolsobevetel = received;
    h.utolsokiadas = issued;
    return h;
}

raktartorzs_rec Period(const char* code, double price, int16_t unit, int16_t count) {
    raktartorzs_rec r = StockItem(1, code, price);
    r.idoszakegyseg = unit;
    r.inkurrens = count;
    return r;
}

// I1 (group 1): received 2009-01-10, never issued, stock 5, one month period. I2 (group 1):
// received 2008-12-01, issued 2009-03-10, stock 2, period of 10 days. I3: received = issued
// (no stock). I4 (group 2): received 2009-03-15, the list date. I5: no accumulation. I6: no
// goods record, received 2008-06-01, stock 1.
void SeedSlowMoving(StockCompany& c) {
    c.Stock(a::RAKTAR, std::vector<raktar_rec>{Warehouse(1, "Központi raktár"_cp, 1, 2)});
    c.Stock(a::ARUTORZS, std::vector<arutorzs_rec>{Item("I1", "Csavar M6", 1), Item("I2", "Alátét 6 mm"_cp, 1),
                                                   Item("I3", "Tipli 8", 1), Item("I4", "Szög 40"_cp, 2),
                                                   Item("I5", "Kábel", 1)});
    c.Stock(a::RAKTARTORZS, std::vector<raktartorzs_rec>{Period("I1", 100, 4, 1), Period("I2", 20, 3, 1),
                                                         Period("I3", 5, 1, 1), Period("I4", 7, 0, 0),
                                                         Period("I5", 1, 1, 1), Period("I6", 50, 7, 1)});
    c.Stock(a::HALMOZAS, std::vector<halmozas_rec>{Moved("I1", 5, 0, 20090110, 0), Moved("I2", 3, 1, 20081201, 20090310),
                                                   Moved("I3", 4, 4, 20080101, 20080201),
                                                   Moved("I4", 3, 0, 20090315, 0), Moved("I6", 1, 0, 20080601, 0)});
}

struct SlowCase {
    const char* name;
    const char* job;  // after LISTAKOD=714
    int status;
};
void PrintTo(const SlowCase& c, std::ostream* os) { *os << c.name; }

class SlowMovingTest : public ::testing::TestWithParam<SlowCase> {
protected:
    static void SetUpTestSuite() {
        company_ = new StockCompany;
        SeedSlowMoving(*company_);
    }
    static void TearDownTestSuite() {
        delete company_;
        company_ = nullptr;
    }
    static StockCompany* company_;
};
StockCompany* SlowMovingTest::company_ = nullptr;

TEST_P(SlowMovingTest, QueueAsGolden) {
    const SlowCase& c = GetParam();
    RegisterAnyagInkurrensQueries();
    ListRun run = RunStockList(*company_, std::string("LISTAKOD=714\n") + c.job);
    ASSERT_EQ(run.status, c.status) << run.queue;
    if (c.status == 0) ExpectGolden(run.queue, std::string("inkurrens_") + c.name + ".que");
}

INSTANTIATE_TEST_SUITE_P(
    Lists, SlowMovingTest,
    ::testing::Values(
        // The list date 2009-03-15 as reference: I4's last receipt on that day is listed too.
        SlowCase{"ReferenceListDate", "PARAM1=1\nPARAM3=\nPARAM4=ZZZZ\n", 0},
        // On 2009-03-01: I2's issue on 03-10 is too late; with PARAM10 0 its receipt decides
        // (the row still shows the issue).
        SlowCase{"ReferenceDate", "PARAM1=1\nPARAM3=\nPARAM4=ZZZZ\nPARAM9=20090301\n", 0},
        SlowCase{"ReceiptDecides", "PARAM1=1\nPARAM3=\nPARAM4=ZZZZ\nPARAM9=20090301\nPARAM10=0\n", 0},
        // Master data on 2009-03-15: I1 limit 02-10, I2 limit 03-20 (not listed), I4 no period,
        // I6 limit 2009-06-01 (not listed).
        SlowCase{"MasterData", "PARAM1=1\nPARAM3=\nPARAM4=ZZZZ\nPARAM8=2\n", 0},
        SlowCase{"FirstGroup", "PARAM1=1\nPARAM2=2\nPARAM6=1\n", 0},
        SlowCase{"Pattern", "PARAM1=1\nPARAM3=\nPARAM4=ZZZZ\nPARAM5=*4\n", 0},
        SlowCase{"EmptyRange", "PARAM1=1\nPARAM3=X\n", 103}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
