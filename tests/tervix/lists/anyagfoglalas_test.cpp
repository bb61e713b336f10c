// The reservation list (list kind 712) of a product's series in warehouse 1 run through the stock
// print window, each case a product, series and show-all choice against its golden queue
// (golden/foglalas_<case>.que); the ways a run fails.
#include <cstring>
#include <string>

#include "faultyquery.h"
#include "listfixture.h"
#include "platform/sys/literal.h"
#include "printwindow_test.h"
#include "tervix/lists/anyagfoglalas.h"

using namespace listfix;

namespace {

namespace a = dbrec::anyag;

beepulo_rec Component(const char* code, float quantity) {
    beepulo_rec b{};
    Text(b.cikkszam, code);
    std::memcpy(b.toltelek17, &quantity, sizeof quantity);
    return b;
}

// Stores the components of a product as the members of its goods record's set.
void Components(StockCompany& c, const char* code, const std::vector<beepulo_rec>& parts) {
    listtest::WithDb<ListDb::Stock>(c.StockDb(), [&](StoreDb&) {
        char key[17] = {};
        Text(key, code);
        ARUTORZS owner;
        ASSERT_EQ(owner.Find(KeyObj(a::K_ARUTORZS_CIKKSZAM, key, sizeof key)), 0) << code;
        for (const beepulo_rec& p : parts) {
            BEEPULO part;
            part.rec = p;
            ASSERT_EQ(part.NewObj(), 0);
            ASSERT_EQ(part.Connect(owner, a::S_ARUTORZSBEEPULO), 0);
        }
    });
}

// Product T1 of components K1 (2 per product; booked 20, reserved 5, given 3, taken 1: free 13),
// K2 (0.5 per product; free 100), K3 (1 per product; no warehouse record, no goods record);
// product T2 without components; K1 is not a product.
void SeedReservation(StockCompany& c) {
    c.Stock(a::RAKTAR, std::vector<raktar_rec>{Warehouse(1, "Központi raktár"_cp, 1, 2)});
    arutorzs_rec t1 = Item("T1", "Szerelt asztal"), t2 = Item("T2", "Üres termék"_cp);
    t1.termek = 1, t2.termek = 1;
    c.Stock(a::ARUTORZS, std::vector<arutorzs_rec>{t1, t2, Item("K1", "Asztallap"), Item("K2", "Csavar M6")});
    raktartorzs_rec k1 = StockItem(1, "K1", 100), k2 = StockItem(1, "K2", 2);
    Text(k1.szallitokod, "SZ01");
    Text(k1.szallcikkszam, "AL-100");
    c.Stock(a::RAKTARTORZS, std::vector<raktartorzs_rec>{StockItem(1, "T1", 0), StockItem(1, "T2", 0), k1, k2});
    c.Stock(a::HALMOZAS, std::vector<halmozas_rec>{Accumulation(1, "K1", 1, 25, 5), Accumulation(1, "K1", 2, 5, 0),
                                                   Accumulation(1, "K1", 4, 3, 0), Accumulation(1, "K1", 5, 1, 0),
                                                   Accumulation(1, "K2", 1, 100, 0)});
    gyujtokod_rec sup{};
    Text(sup.gyujtokod, "SZ01");
    Text(sup.gyujtonev, "Fa-Bútor Kft."_cp);
    c.Param(dbrec::param::GYUJTOKOD, std::vector<gyujtokod_rec>{sup});
    Components(c, "T1", {Component("K1", 2), Component("K2", 0.5f), Component("K3", 1)});
}

struct ReservationCase {
    const char* name;
    const char* job;  // after LISTAKOD=712
    int status;
};
void PrintTo(const ReservationCase& c, std::ostream* os) { *os << c.name; }

class ReservationListTest : public ::testing::TestWithParam<ReservationCase> {
protected:
    static void SetUpTestSuite() {
        company_ = new StockCompany;
        SeedReservation(*company_);
    }
    static void TearDownTestSuite() {
        delete company_;
        company_ = nullptr;
    }
    static StockCompany* company_;
};
StockCompany* ReservationListTest::company_ = nullptr;

TEST_P(ReservationListTest, QueueAsGolden) {
    const ReservationCase& c = GetParam();
    RegisterAnyagFoglalasQueries();
    ListRun run = RunStockList(*company_, std::string("LISTAKOD=712\nPARAM1=1\n") + c.job);
    ASSERT_EQ(run.status, c.status) << run.queue;
    if (c.status == 0) ExpectGolden(run.queue, std::string("foglalas_") + c.name + ".que");
}

INSTANTIATE_TEST_SUITE_P(
    Lists, ReservationListTest,
    ::testing::Values(
        // Series 10: K1 needs 20 of 13 free (7 to order), K2 5 of 100 (0), K3 10 of 0.
        ReservationCase{"ShowAll", "PARAM5=T1\nPARAM6=10\n", 0},
        ReservationCase{"ShortOnly", "PARAM5=T1\nPARAM6=10\nPARAM2=0\n", 0},
        ReservationCase{"SeriesZero", "PARAM5=T1\nPARAM6=0\n", 0},
        ReservationCase{"NoComponents", "PARAM5=T2\n", 0},
        ReservationCase{"NotAProduct", "PARAM5=K1\n", 103},
        ReservationCase{"NoStockRecord", "PARAM5=K3\n", 103}),
    [](const auto& info) { return std::string(info.param.name); });

// A refused warehouse or list lock (601, nothing printed) and a stop, honoured when the
// components are printed (102).
struct ReservationFault {
    const char* name;
    int held;  // the record type a second task holds
    ListFault fault;
    long status;
};
void PrintTo(const ReservationFault& c, std::ostream* os) { *os << c.name; }

class ReservationFaultTest : public ::testing::TestWithParam<ReservationFault> {};

TEST_P(ReservationFaultTest, StatusAndPrintout) {
    const ReservationFault& c = GetParam();
    StockCompany company;
    SeedReservation(company);
    FaultyRun run = RunFaultyHolding<TAnyagFoglalasQuery>(company, "PARAM1=1\nPARAM5=T1\nPARAM6=10\n", c.fault, c.held);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.body.find("Asztallap") != std::string::npos, c.status == 102) << run.body;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReservationFaultTest,
    ::testing::Values(ReservationFault{"WarehouseLocked", a::RAKTAR, ListFault::None, 601},
                      ReservationFault{"AccumulationsLocked", a::HALMOZAS, ListFault::None, 601},
                      ReservationFault{"GoodsLocked", a::ARUTORZS, ListFault::None, 601},
                      ReservationFault{"Stopped", 0, ListFault::CancelPrint, 102}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
