// The settlement-price difference list (list kind 703, form 5) of warehouse 1 in March 2009 run
// through the stock print window: each case a list with its collector range and settings
// against its golden queue (golden/elszar_<case>.que); the landscape printout to PDF; the
// running actual price; the ways a run fails.
#include <cmath>
#include <memory>
#include <string>

#include "listfixture.h"
#include "pageout/abortwin.h"
#include "pageout/printinfo.h"
#include "pageout/prnout.h"
#include "platform/sys/literal.h"
#include "printwindow_test.h"
#include "tervix/lists/anyagelszar.h"
#include "tervix/lists/tempdb.h"

using namespace listfix;

namespace {

namespace a = dbrec::anyag;

anyaglab_rec Collected(const char* code, double quantity, double price, const char* collector) {
    anyaglab_rec l = Line(code, quantity, price);
    Text(l.gyujtokod1, collector);
    return l;
}

// A1 in collector G1: a purchase of 10 at 100, a receipt of 10 at 120, a sale of 5 at 110 and a
// movement of kind 7 of 10 at 200 that moves only the price; A1 in collector G2: an issue of 3
// at 0; A2 without collector: a purchase of 2.6 at 49.5 (3 at 50 after rounding); A3 in G1: a
// receipt of 0 at 50 that opens its group, then 4 at 50; a document of February outside the
// range. The price form 10 "Elszámoló" gives A1 a settlement price of 110.
void SeedSettlement(StockCompany& c) {
    c.Stock(a::RAKTAR, std::vector<raktar_rec>{Warehouse(1, "Központi raktár"_cp, 1, 2)});
    c.Stock(a::ARUTORZS, std::vector<arutorzs_rec>{Item("A1", "Csavar M6"), Item("A2", "Alátét 6 mm"_cp),
                                                   Item("A3", "Tipli 8")});
    c.Stock(a::RAKTARTORZS, std::vector<raktartorzs_rec>{StockItem(1, "A1", 100), StockItem(1, "A2", 50),
                                                         StockItem(1, "A3", 50)});
    arforma_rec form{};
    form.arformakod = 10;
    Text(form.arformanev, "Elszámoló"_cp);
    arforma_rec other{};
    other.arformakod = 11;
    Text(other.arformanev, "Kisker");
    c.Param(dbrec::param::ARFORMA, std::vector<arforma_rec>{form, other});
    eladasiar_rec price{};
    price.raktarkod = 1;
    Text(price.cikkszam, "A1");
    price.arforma = 10;
    price.ar = 110;
    eladasiar_rec otherPrice = price;
    otherPrice.arforma = 11;
    otherPrice.ar = 999;
    c.Stock(a::ELADASIAR, std::vector<eladasiar_rec>{price, otherPrice});
    gyujtokod_rec g1{};
    Text(g1.gyujtokod, "G1");
    Text(g1.gyujtonev, "Első gyűjtő"_cp);
    c.Param(dbrec::param::GYUJTOKOD, std::vector<gyujtokod_rec>{g1});
    std::vector<Document> docs{
        {Head(1, 1, 5, true, 20090302), {Collected("A1", 10, 100, "G1"), Collected("A2", 2.6, 49.5, "")}},
        {Head(1, 2, 2, true, 20090303), {Collected("A1", 10, 120, "G1"), Collected("A3", 0, 50, "G1")}},
        {Head(1, 3, 3, false, 20090305), {Collected("A1", 5, 110, "G1")}},
        {Head(1, 4, 7, true, 20090306), {Collected("A1", 10, 200, "G1"), Collected("A3", 4, 50, "G1")}},
        {Head(1, 5, 1, false, 20090307), {Collected("A1", 3, 0, "G2")}},
        {Head(1, 6, 2, true, 20090210), {Collected("A1", 50, 1000, "G1")}},
    };
    for (const Document& d : docs) ASSERT_EQ(c.Post(d), 0) << d.head.tetelszam;
}

struct SettlementCase {
    const char* name;
    const char* job;       // after LISTAKOD=703, PARAM5=5 and PARAM2=0
    const char* settings;  // "ANYAGLST"
    int status;
};
void PrintTo(const SettlementCase& c, std::ostream* os) { *os << c.name; }

class SettlementListTest : public ::testing::TestWithParam<SettlementCase> {
protected:
    static void SetUpTestSuite() {
        company_ = new StockCompany;
        SeedSettlement(*company_);
    }
    static void TearDownTestSuite() {
        delete company_;
        company_ = nullptr;
    }
    static StockCompany* company_;
};
StockCompany* SettlementListTest::company_ = nullptr;

constexpr const char* kMarch = "PARAM1=1\nDATUM1=20090301\nDATUM2=20090331\n";

TEST_P(SettlementListTest, QueueAsGolden) {
    const SettlementCase& c = GetParam();
    StockCompany& company = *company_;
    company.Settings(c.settings);
    RegisterAnyagElszamoloArQueries();
    ListRun run = RunStockList(company, std::string("LISTAKOD=703\nPARAM5=5\nPARAM2=0\n") + c.job);
    ASSERT_EQ(run.status, c.status) << run.queue;
    if (c.status == 0) ExpectGolden(run.queue, std::string("elszar_") + c.name + ".que");
}

constexpr const char* kForm = "ELSZAMOLOARFORMA=Elsz\xE1mol\xF3\n";

INSTANTIATE_TEST_SUITE_P(
    Lists, SettlementListTest,
    ::testing::Values(
        SettlementCase{"Collectors", "PARAM1=1\nDATUM1=20090301\nDATUM2=20090331\nGYUJTO1=G1\nGYUJTO2=G2\n", kForm, 0},
        SettlementCase{"NoCollectorBounds", kMarch, kForm, 0},
        SettlementCase{"NoPriceForm", "PARAM1=1\nDATUM1=20090301\nDATUM2=20090331\nGYUJTO1=G1\nGYUJTO2=G2\n", "", 0},
        SettlementCase{"UnknownPriceForm", kMarch, "ELSZAMOLOARFORMA=Nincs ilyen\n", 0},
        SettlementCase{"NoDates", "PARAM1=1\n", kForm, 103},
        SettlementCase{"OtherWarehouse", "PARAM1=2\nDATUM1=20090301\nDATUM2=20090331\n", kForm, 103}),
    [](const auto& info) { return std::string(info.param.name); });

// The actual price: a running average of the rounded prices; a zero divisor keeps the price.
TEST(SettlementActualPrice, RunningAverage) {
    struct Row {
        double actual, S, q, p, expected;
    };
    for (const Row& r : {Row{0, 0, 10, 100, 100}, Row{100, 10, 10, 120, 110}, Row{110, 20, -5, 200, (2200.0 + 1000) / 25},
                         Row{0, 0, 0, 50, 0}, Row{80, 5, -5, 10, (400.0 + 50) / 10}, Row{70, -3, 3, 10, 70}}) {
        const double got = TAnyagElszamoloArQuery::NextActualPrice(r.actual, r.S, r.q, r.p);
        EXPECT_FALSE(std::isnan(got));
        EXPECT_DOUBLE_EQ(got, r.expected) << r.actual << " " << r.S << " " << r.q << " " << r.p;
    }
}

// The landscape printout.
TEST(SettlementListPdf, Landscape) {
    StockCompany company;
    SeedSettlement(company);
    company.Settings(kForm);
    RegisterAnyagElszamoloArQueries();
    PdfRun run = RunStockListToPdf(
        company, std::string("LISTAKOD=703\nPARAM5=5\nPARAM2=0\nGYUJTO1=G1\nGYUJTO2=G2\n") + kMarch, "settlement_price");
    ASSERT_EQ(run.status, 0);
    ASSERT_EQ(run.files, 1);
    for (const char* expected : {"Elszámolóár különbözet", "Vásárlás", "Összesen:", "110", "Gyűjtő összesítés:",
                                 "Első gyűjtő"})
        EXPECT_NE(run.text.find(expected), std::string::npos) << expected << "\n" << run.text;
}

// The ways a run fails: a refused lock before and during the collection (601), a row that cannot
// be stored (its status, no rows left, nothing printed), a stop at the first printed row (102,
// the total line still printed).
class Probe : public TAnyagElszamoloArQuery {
public:
    Probe(TAbortWindow* abort, const char* root, TPrnOut* out, int failStore, bool stop)
        : TAnyagElszamoloArQuery(nullptr, abort, root, "JOB", out), abort_(abort), failStore_(failStore), stop_(stop) {}
    int StoreRow(TEMPLIST& row) override {
        if (failStore_ && stored_++ == 1) return failStore_;
        return TAnyagElszamoloArQuery::StoreRow(row);
    }
    int PrintList() override {
        printed = true;
        if (stop_) abort_->HandleButtonStop();
        return TAnyagElszamoloArQuery::PrintList();
    }
    int CloseModulDatabase() override {
        TEMP_TASK& temp = TEMP_TASK::Instance();
        rowsLeft = 0;
        if (temp.Db() && temp.Db()->IsOpen()) {
            TQueryRoot walk;
            TEMPLIST row;
            row.BindDb(temp.Db());
            for (int st = walk.InitQuery(&row, kTempKeyLength, dbrec::dbwtemp::K_TEMPLIST_INDEX, TempListLowKey(),
                                         TempListHighKey(), 0);
                 st == 0; st = walk.GetNextObj())
                ++rowsLeft;
        }
        return TAnyagElszamoloArQuery::CloseModulDatabase();
    }
    bool printed = false;
    int rowsLeft = -1;

private:
    TAbortWindow* abort_;
    int failStore_;
    bool stop_;
    int stored_ = 0;
};

enum class Held { None, Warehouse, Lines };
struct SettlementFault {
    const char* name;
    Held held;
    int failStore;
    bool stop;
    int status;
    bool printed;
    int rowsLeft;
};
void PrintTo(const SettlementFault& c, std::ostream* os) { *os << c.name; }
class SettlementFaultTest : public ::testing::TestWithParam<SettlementFault> {};

TEST_P(SettlementFaultTest, StatusAndWhatIsLeft) {
    const SettlementFault& c = GetParam();
    listtest::EnsureApplication();
    listtest::DialogLog dialogs;
    StockCompany company;
    SeedSettlement(company);
    company.Settings(kForm);
    QueueJob job(company.root, kMarch);
    TAbortWindow abort(nullptr, "Lista", "", "", "", "", ptQueueOnly, 1);
    RAKTAR raktar;
    ANYAGLAB lab;
    std::unique_ptr<SecondTask> holder;
    if (c.held == Held::Warehouse) holder = std::make_unique<SecondTask>(company.StockDb(), raktar);
    if (c.held == Held::Lines) holder = std::make_unique<SecondTask>(company.StockDb(), lab);
    long status = -1;
    bool printed = false;
    int rowsLeft = -1;
    {
        TPrnOut out(job.info.get());
        Probe q(&abort, company.root.c_str(), &out, c.failStore, c.stop);
        listtest::Aim(q, company.root, 1, 7, 0);
        status = q.MakeQuery();
        printed = q.printed, rowsLeft = q.rowsLeft;
        holder.reset();
        out.End();
    }
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(printed, c.printed);
    EXPECT_EQ(rowsLeft, c.rowsLeft);
    const std::string body = QueueBody(ReadFileText(job.queue));
    if (c.stop) {
        EXPECT_NE(body.find("\xD6sszesen:"), std::string::npos) << body;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettlementFaultTest,
    ::testing::Values(SettlementFault{"Done", Held::None, 0, false, 0, true, 8},
                      SettlementFault{"WarehouseLocked", Held::Warehouse, 0, false, 601, false, 0},
                      SettlementFault{"LinesLocked", Held::Lines, 0, false, 601, false, 0},
                      SettlementFault{"RowNotStored", Held::None, S_DBOPEN, false, S_DBOPEN, false, 0},
                      SettlementFault{"Stopped", Held::None, 0, true, 102, true, 8}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
