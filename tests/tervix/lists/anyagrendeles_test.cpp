// The order proposal (list kind 715) of warehouse 1 run through the stock print window, each case
// a selection and stock level kind against its golden queue (golden/rendeles_<case>.que).
#include <string>

#include "faultyquery.h"
#include "listfixture.h"
#include "platform/sys/literal.h"
#include "printwindow_test.h"
#include "tervix/lists/anyagrendeles.h"

using namespace listfix;

namespace {

namespace a = dbrec::anyag;

raktartorzs_rec Levels(const char* code, double minimum, double maximum, int16_t watched, int16_t lead, double sold) {
    raktartorzs_rec r = StockItem(1, code, 10);
    r.minmennyiseg = minimum;
    r.maxmennyiseg = maximum;
    r.figyelendo = watched;
    r.atfutas = lead;
    r.eladottmenny = sold;
    return r;
}

// R1 (group 1): minimum 10, stock 4, on order 2, 12 sold in 30 days with a lead time of 15 (6
// expected): 10 to order. R2 (group 1): stock 10 reaches its minimum 5. R3 (group 2): no watched
// period, minimum 8, maximum 20, stock 3. R4: no goods record, minimum 3, no stock.
void SeedOrders(StockCompany& c) {
    c.Stock(a::RAKTAR, std::vector<raktar_rec>{Warehouse(1, "Központi raktár"_cp, 1, 2)});
    c.Stock(a::ARUTORZS, std::vector<arutorzs_rec>{Item("R1", "Csavar M6", 1), Item("R2", "Alátét 6 mm"_cp, 1),
                                                   Item("R3", "Tipli 8", 2)});
    c.Stock(a::RAKTARTORZS, std::vector<raktartorzs_rec>{Levels("R1", 10, 50, 30, 15, 12), Levels("R2", 5, 50, 0, 0, 0),
                                                         Levels("R3", 8, 20, 0, 10, 99), Levels("R4", 3, 6, 0, 0, 0)});
    c.Stock(a::HALMOZAS, std::vector<halmozas_rec>{Accumulation(1, "R1", 1, 6, 2), Accumulation(1, "R1", 3, 2, 0),
                                                   Accumulation(1, "R2", 1, 10, 0), Accumulation(1, "R3", 1, 3, 0)});
}

struct OrderCase {
    const char* name;
    const char* job;  // after LISTAKOD=715
    int status;
};
void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

class OrderProposalTest : public ::testing::TestWithParam<OrderCase> {
protected:
    static void SetUpTestSuite() {
        company_ = new StockCompany;
        SeedOrders(*company_);
    }
    static void TearDownTestSuite() {
        delete company_;
        company_ = nullptr;
    }
    static StockCompany* company_;
};
StockCompany* OrderProposalTest::company_ = nullptr;

TEST_P(OrderProposalTest, QueueAsGolden) {
    const OrderCase& c = GetParam();
    RegisterAnyagRendelesQueries();
    ListRun run = RunStockList(*company_, std::string("LISTAKOD=715\n") + c.job);
    ASSERT_EQ(run.status, c.status) << run.queue;
    if (c.status == 0) ExpectGolden(run.queue, std::string("rendeles_") + c.name + ".que");
}

INSTANTIATE_TEST_SUITE_P(
    Lists, OrderProposalTest,
    ::testing::Values(OrderCase{"Minimum", "PARAM1=1\nPARAM3=\nPARAM4=ZZZZ\n", 0},
                      OrderCase{"Maximum", "PARAM1=1\nPARAM3=\nPARAM4=ZZZZ\nPARAM8=2\n", 0},
                      OrderCase{"Groups", "PARAM1=1\nPARAM2=2\nPARAM6=1\nPARAM7=2\n", 0},
                      OrderCase{"SecondGroup", "PARAM1=1\nPARAM2=2\nPARAM6=2\n", 0},
                      OrderCase{"OneCode", "PARAM1=1\nPARAM3=R3\n", 0},
                      OrderCase{"EmptyRange", "PARAM1=1\nPARAM3=X\n", 103}),
    [](const auto& info) { return std::string(info.param.name); });

// A refused warehouse or list lock (601, nothing printed) and a stop before the first record
// (102, no item line).
struct OrderFault {
    const char* name;
    int held;  // the record type a second task holds
    ListFault fault;
    long status;
};
void PrintTo(const OrderFault& c, std::ostream* os) { *os << c.name; }

class OrderProposalFaultTest : public ::testing::TestWithParam<OrderFault> {};

TEST_P(OrderProposalFaultTest, StatusAndPrintout) {
    const OrderFault& c = GetParam();
    StockCompany company;
    SeedOrders(company);
    FaultyRun run =
        RunFaultyHolding<TAnyagRendelesQuery>(company, "PARAM1=1\nPARAM3=\nPARAM4=ZZZZ\n", c.fault, c.held);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.body.find("Csavar M6"), std::string::npos) << run.body;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OrderProposalFaultTest,
    ::testing::Values(OrderFault{"WarehouseLocked", a::RAKTAR, ListFault::None, 601},
                      OrderFault{"StockRecordsLocked", a::RAKTARTORZS, ListFault::None, 601},
                      OrderFault{"AccumulationsLocked", a::HALMOZAS, ListFault::None, 601},
                      OrderFault{"Stopped", 0, ListFault::CancelPrint, 102}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
