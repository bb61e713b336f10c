// The stocktaking lists (list kind 706) of warehouse 1 run through the stock print window: the
// count sheet, the counted stock and the evaluation, each case a list with its parameters, its
// settings and the stocktaking dates, against its golden queue (golden/kiert_<case>.que); the
// count sheet and the evaluation to PDF; the ways a run fails.
#include <memory>
#include <string>

#include "listfixture.h"
#include "pageout/abortwin.h"
#include "pageout/printinfo.h"
#include "pageout/prnout.h"
#include "platform/sys/literal.h"
#include "printwindow_test.h"
#include "tervix/lists/anyagkiert.h"

using namespace listfix;

namespace {

namespace a = dbrec::anyag;

leltar_rec Count(int32_t warehouse, const char* code, int32_t number, double quantity) {
    leltar_rec r{};
    r.raktarkod = warehouse;
    r.leltarszam = number;
    Text(r.cikkszam, code);
    r.mennyiseg = quantity;
    return r;
}

// Warehouse 1 with: A1 booked 8 and counted under numbers 0, 5 and 9 (2 + 3 + 4); A2 booked 5
// and counted only under number 7; A3 booked 10 and not counted; A4 booked 0 and not counted;
// A5 booked 10 with 3 given and 1 taken on consignment, counted 8; A6 kept but never moved nor
// counted; a count of X9, an item without goods record; goods A7 without a stock record; counts
// and stock of warehouse 2 that no list of warehouse 1 reads.
void SeedStocktaking(StockCompany& c) {
    c.Stock(a::RAKTAR, std::vector<raktar_rec>{Warehouse(1, "Központi raktár"_cp, 1, 2), Warehouse(2, "Bolt", 5, 0)});
    c.Stock(a::ARUTORZS, std::vector<arutorzs_rec>{Item("A1", "Csavar M6"), Item("A2", "Alátét 6 mm"_cp, 0, "kg"),
                                                   Item("A3", "Fúrószár 6 mm"_cp), Item("A4", "Ékszíj A-13"_cp),
                                                   Item("A5", "Acéllemez 2 mm"_cp, 0, "m2"), Item("A6", "Tipli 8"),
                                                   Item("A7", "Kábel 3x1,5"_cp, 0, "m")});
    c.Stock(a::RAKTARTORZS,
            std::vector<raktartorzs_rec>{StockItem(1, "A1", 100), StockItem(1, "A2", 200), StockItem(1, "A3", 150),
                                         StockItem(1, "A4", 50), StockItem(1, "A5", 10), StockItem(1, "A6", 5),
                                         StockItem(2, "A1", 100)});
    c.Stock(a::HALMOZAS,
            std::vector<halmozas_rec>{Accumulation(1, "A1", 1, 10, 2), Accumulation(1, "A2", 1, 5, 0),
                                      Accumulation(1, "A3", 1, 12, 2), Accumulation(1, "A4", 1, 3, 3),
                                      Accumulation(1, "A5", 1, 10, 0), Accumulation(1, "A5", 4, 3, 0),
                                      Accumulation(1, "A5", 5, 1, 0), Accumulation(2, "A1", 1, 40, 0)});
    c.Stock(a::LELTAR, std::vector<leltar_rec>{Count(1, "A1", 5, 3), Count(1, "A1", 0, 2), Count(1, "A1", 9, 4),
                                               Count(1, "A2", 7, 6), Count(1, "A5", 0, 8), Count(1, "X9", 0, 1.5),
                                               Count(2, "A1", 0, 40)});
}

struct KiertCase {
    const char* name;
    const char* job;       // before the range of warehouse 1 (the first line of a key holds)
    const char* settings;  // "ANYAGLST"
    const char* dates;     // the lines of "LELTAR01" in "ANYAG.INI"
    int status;
};
void PrintTo(const KiertCase& c, std::ostream* os) { *os << c.name; }

class StocktakingListTest : public ::testing::TestWithParam<KiertCase> {
protected:
    static void SetUpTestSuite() {
        company_ = new StockCompany;
        SeedStocktaking(*company_);
    }
    static void TearDownTestSuite() {
        delete company_;
        company_ = nullptr;
    }
    static StockCompany* company_;
};
StockCompany* StocktakingListTest::company_ = nullptr;

constexpr const char* kRange = "PARAM1=1\nPARAM2=\nPARAM3=ZZZZZZZZZZZZZZZZ\n";

TEST_P(StocktakingListTest, QueueAsGolden) {
    const KiertCase& c = GetParam();
    StockCompany& company = *company_;
    company.Settings(c.settings);
    listtest::WriteFile(company.root + "ANYAG.INI", std::string("[LELTAR01]\n") + c.dates);
    RegisterAnyagKiertQueries();
    ListRun run = RunStockList(company, std::string("LISTAKOD=706\n") + c.job + kRange);
    ASSERT_EQ(run.status, c.status) << run.queue;
    if (c.status == 0) ExpectGolden(run.queue, std::string("kiert_") + c.name + ".que");
}

INSTANTIATE_TEST_SUITE_P(
    Lists, StocktakingListTest,
    ::testing::Values(
        // Count sheet walking the count records (the default), the goods records of the range
        // (A7 too, which the warehouse never kept) and the warehouse stock records; never dated.
        KiertCase{"SheetByCounts", "PARAM4=1\n", "", "ELSO_DATUM=20090301\n", 0},
        KiertCase{"SheetByGoods", "PARAM4=1\n", "LELTARIV=0\n", "", 0},
        KiertCase{"SheetByStock", "PARAM4=1\n", "LELTARIV=2\n", "", 0},
        KiertCase{"SheetWalkOutOfRange", "PARAM4=1\n", "LELTARIV=5\n", "", 0},
        // Counted stock: every count record a row, X9 without goods record; dated.
        KiertCase{"Counted", "PARAM4=2\n", "", "ELSO_DATUM=20090301\nUTOLSO_DATUM=20090302\n", 0},
        KiertCase{"CountedOneItem", "PARAM4=2\nPARAM2=A1\nPARAM3=\n", "", "", 0},
        // Evaluation: counts summed, A2 found under number 7, A3 short by 10 × 150, A4 not
        // counted; with the consignments A5's booked stock is 10 - 3 + 1 = 8.
        KiertCase{"Evaluation", "", "", "UTOLSO_DATUM=20090331\n", 0},
        KiertCase{"EvaluationBookedOnly", "PARAM4=3\n", "NYILVANTARTOTT=1\n", "", 0},
        KiertCase{"EvaluationConsignment", "PARAM4=3\n", "LELTARKIERTBIZ=1\n", "", 0},
        KiertCase{"EvaluationEmptyRange", "PARAM4=3\nPARAM2=B\nPARAM3=C\n", "", "", 103},
        KiertCase{"CountedNoCounts", "PARAM4=2\nPARAM2=A3\nPARAM3=A4\n", "", "", 103},
        KiertCase{"UnknownType", "PARAM4=4\n", "", "", 198}),
    [](const auto& info) { return std::string(info.param.name); });

// The evaluation's shortage, surplus and balance lines in the PDF.
TEST(StocktakingListPdf, EvaluationTotals) {
    StockCompany company;
    SeedStocktaking(company);
    RegisterAnyagKiertQueries();
    PdfRun run = RunStockListToPdf(company, std::string("LISTAKOD=706\n") + kRange + "PARAM4=3\n",
                                   "stocktaking_evaluation");
    ASSERT_EQ(run.status, 0);
    ASSERT_EQ(run.files, 1);
    for (const char* expected : {"Leltár kiértékelés", "Nyilvántartott", "Nem leltározott!", "Hiány összesen:",
                                 "1.520,00", "Többlet összesen:", "300,00", "Egyenleg:", "-1.220,00"})
        EXPECT_NE(run.text.find(expected), std::string::npos) << expected << "\n" << run.text;
}

// The count sheet in the PDF: one writing line per count record with the item's unit.
TEST(StocktakingListPdf, CountSheet) {
    StockCompany company;
    SeedStocktaking(company);
    RegisterAnyagKiertQueries();
    PdfRun run = RunStockListToPdf(company, std::string("LISTAKOD=706\n") + kRange + "PARAM4=1\n",
                                   "stocktaking_count_sheet");
    ASSERT_EQ(run.status, 0);
    ASSERT_EQ(run.files, 1);
    for (const char* expected : {"Leltár felvételi ív", "Megnevezés", "Mennyiség", "Egység", "Acéllemez 2 mm", "m2",
                                 "________"})
        EXPECT_NE(run.text.find(expected), std::string::npos) << expected << "\n" << run.text;
}

// A refused lock (601, nothing printed) and a stop while printing (102; the evaluation still
// prints its totals).
template <class Query>
class StopProbe : public Query {
public:
    StopProbe(TAbortWindow* abort, const char* root, TPrnOut* out, bool stop)
        : Query(nullptr, abort, root, "JOB", out), abort_(abort), stop_(stop) {}
    int PrintList() override {
        printed = true;
        if (stop_) abort_->HandleButtonStop();
        return Query::PrintList();
    }
    bool printed = false;

private:
    TAbortWindow* abort_;
    bool stop_;
};

enum class Held { None, Warehouse, Counts };
struct KiertFault {
    const char* name;
    int type;
    Held held;
    bool stop;
    int status;
    bool printed;
};
void PrintTo(const KiertFault& c, std::ostream* os) { *os << c.name; }

class StocktakingFaultTest : public ::testing::TestWithParam<KiertFault> {};

template <class Query>
void runFault(const KiertFault& c, StockCompany& company, long& status, bool& printed, std::string& body) {
    QueueJob job(company.root, std::string(kRange) + "PARAM4=" + std::to_string(c.type) + "\n");
    TAbortWindow abort(nullptr, "Lista", "", "", "", "", ptQueueOnly, 1);
    std::unique_ptr<RAKTAR> raktar;
    std::unique_ptr<LELTAR> leltar;
    std::unique_ptr<SecondTask> holder;
    if (c.held == Held::Warehouse) holder = std::make_unique<SecondTask>(company.StockDb(), *(raktar = std::make_unique<RAKTAR>()));
    if (c.held == Held::Counts) holder = std::make_unique<SecondTask>(company.StockDb(), *(leltar = std::make_unique<LELTAR>()));
    {
        TPrnOut out(job.info.get());
        StopProbe<Query> q(&abort, company.root.c_str(), &out, c.stop);
        listtest::Aim(q, company.root, 1, 7, 0);
        status = q.MakeQuery();
        printed = q.printed;
        holder.reset();
        out.End();
    }
    body = QueueBody(ReadFileText(job.queue));
}

TEST_P(StocktakingFaultTest, StatusAndPrintout) {
    const KiertFault& c = GetParam();
    listtest::EnsureApplication();
    listtest::DialogLog dialogs;
    StockCompany company;
    SeedStocktaking(company);
    long status = -1;
    bool printed = false;
    std::string body;
    if (c.type == 1) runFault<TAnyagKiertIvQuery>(c, company, status, printed, body);
    if (c.type == 2) runFault<TAnyagKiertFelvetQuery>(c, company, status, printed, body);
    if (c.type == 3) runFault<TAnyagKiertQuery>(c, company, status, printed, body);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(printed, c.printed);
    if (c.status == 102 && c.type == 3) {
        EXPECT_NE(body.find("Egyenleg:"_cp), std::string::npos) << body;
        EXPECT_EQ(body.find("A1"), std::string::npos) << body;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StocktakingFaultTest,
    ::testing::Values(KiertFault{"SheetWarehouseLocked", 1, Held::Warehouse, false, 601, false},
                      KiertFault{"CountedCountsLocked", 2, Held::Counts, false, 601, false},
                      KiertFault{"EvaluationCountsLocked", 3, Held::Counts, false, 601, false},
                      KiertFault{"SheetStopped", 1, Held::None, true, 102, true},
                      KiertFault{"EvaluationStopped", 3, Held::None, true, 102, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
