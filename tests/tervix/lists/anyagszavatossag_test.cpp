// The expiry-date list (list kind 718) run through the stock print window, each case a cut-off
// date, range and warehouse mode against its golden queue (golden/lejarat_<case>.que); the
// expiry date of batch identifiers; the ways a run fails.
#include <memory>
#include <string>

#include "listfixture.h"
#include "pageout/abortwin.h"
#include "pageout/printinfo.h"
#include "pageout/prnout.h"
#include "platform/sys/literal.h"
#include "printwindow_test.h"
#include "tervix/lists/anyagszavatossag.h"

using namespace listfix;

namespace {

namespace a = dbrec::anyag;

// Covers the expiry list from its date parser to its failures. The parser is called directly, the
// list cases run through the print window on one shared company, and the fault cases drive a Probe
// derived from the query on a company of their own. The Probe hooks into the steps of MakeQuery:
// storing rows while collecting, then taking the print locks, then PrintList. This lets a test
// fail a run at a chosen step and see whether printing was reached.
TEST(ExpiryDate, OfIdentifier) {
    struct Row {
        const char* identifier;
        long expected;
    };
    // A date counts only as yyyy.mm.dd followed at once by a slash: "2024.06.30/" gives 20240630,
    // but the same text without the slash gives 0. Month 13, month 0 and day 0 are refused, yet
    // the day isn't checked against the month, so 2024.02.31 comes out as 20240231.
    for (const Row& r : {Row{"2024.06.30/A12", 20240630}, Row{"2024.13.01/X", 0}, Row{"24.06.30/A12", 0},
                         Row{"2024.02.31/Z", 20240231}, Row{"2024.00.10/Z", 0}, Row{"2024.06.00/Z", 0},
                         Row{"2024-06-30/A", 0}, Row{"2024.06.30", 0}, Row{"2024.06.30/", 20240630}, Row{"", 0},
                         Row{"A-1", 0}})
        EXPECT_EQ(TAnyagLejaratRootQuery::ExpiryDateOf(r.identifier), r.expected) << r.identifier;
}

// Items E1 and E2 kept by batch identifier, E3 not. Warehouse 1: E1 batches 2024.06.30/A12 (5
// left), 2024.06.30/B7 (2), 2024.05.10/C (-1), 2024.04.01/D (0), 2024.13.01/X (3); E2
// 2024.06.30/E (1), 24.06.30/F (4). E3 2024.01.01/G (9). Warehouse 2 "Bolt": E1 2024.03.01/H
// (6). A record of warehouse 40960 (the journal) with a batch that no list reads.
void SeedExpiry(StockCompany& c) {
    c.Stock(a::RAKTAR, std::vector<raktar_rec>{Warehouse(1, "Központi raktár"_cp, 1, 2), Warehouse(2, "Bolt", 5, 0)});
    arutorzs_rec e1 = Item("E1", "Tej 2,8%"), e2 = Item("E2", "Joghurt natúr"_cp, 0, "pohár"_cp),
                 e3 = Item("E3", "Só 1 kg"_cp);
    // The mark decides whether the batches of an item are looked at. E3 is left without it
    // although it gets an old batch with stock.
    e1.egyediazonosito = 1, e2.egyediazonosito = 1;
    c.Stock(a::ARUTORZS, std::vector<arutorzs_rec>{e1, e2, e3});
    c.Stock(a::RAKTARTORZS, std::vector<raktartorzs_rec>{StockItem(1, "E1", 200), StockItem(1, "E2", 150),
                                                         StockItem(1, "E3", 100), StockItem(2, "E1", 200),
                                                         StockItem(40960, "E1", 200)});
    // A12 and B7 share a date to show that it is printed once. C and D are older but have -1 and 0
    // left, and X has no valid date.
    c.Batches(1, "E1",
              {Batch("E1", "2024.06.30/A12", 210, 5), Batch("E1", "2024.06.30/B7", 190, 2),
               Batch("E1", "2024.05.10/C", 200, -1), Batch("E1", "2024.04.01/D", 200, 0),
               Batch("E1", "2024.13.01/X", 200, 3)});
    c.Batches(1, "E2", {Batch("E2", "2024.06.30/E", 150, 1), Batch("E2", "24.06.30/F", 150, 4)});
    // With 9 left and a date in January, this batch would appear in the cases reaching up to E9 if
    // the item's mark were ignored.
    c.Batches(1, "E3", {Batch("E3", "2024.01.01/G", 100, 9)});
    c.Batches(2, "E1", {Batch("E1", "2024.03.01/H", 205, 6)});
    c.Batches(40960, "E1", {Batch("E1", "2024.02.01/J", 1, 1)});
}

struct ExpiryCase {
    const char* name;
    const char* job;       // after LISTAKOD=718
    const char* settings;  // "ANYAGLST"
    int status;
};
void PrintTo(const ExpiryCase& c, std::ostream* os) { *os << c.name; }

class ExpiryListTest : public ::testing::TestWithParam<ExpiryCase> {
protected:
    // One company serves all the cases, as seeding it for each would only repeat the work. The
    // fault tests seed their own because they lock its records.
    static void SetUpTestSuite() {
        company_ = new StockCompany;
        SeedExpiry(*company_);
    }
    static void TearDownTestSuite() {
        delete company_;
        company_ = nullptr;
    }
    static StockCompany* company_;
};
StockCompany* ExpiryListTest::company_ = nullptr;

TEST_P(ExpiryListTest, QueueAsGolden) {
    const ExpiryCase& c = GetParam();
    // Set for every case, even when empty, because the company is shared and one case must not run
    // under another's settings.
    company_->Settings(c.settings);
    RegisterAnyagLejaratQueries();
    ListRun run = RunStockList(*company_, std::string("LISTAKOD=718\n") + c.job);
    // A run that ends with another status has no golden queue, so only status 0 goes on to the
    // comparison.
    ASSERT_EQ(run.status, c.status) << run.queue;
    if (c.status == 0) ExpectGolden(run.queue, std::string("lejarat_") + c.name + ".que");
}

// The case on 30 June itself ends with 103, which settles several rules at once. A batch expiring
// on the cut-off date isn't listed yet, and neither are C and D, which are older but have nothing
// left, nor the batch of the unmarked E3.
INSTANTIATE_TEST_SUITE_P(
    Lists, ExpiryListTest,
    ::testing::Values(
        // On 2024-07-01 the three batches of 30 June print their date once and E1 once.
        ExpiryCase{"DayAfter", "PARAM1=1\nPARAM2=E1\nPARAM3=E9\nPARAM4=20240701\n", "", 0},
        ExpiryCase{"OnTheDay", "PARAM1=1\nPARAM2=E1\nPARAM3=E9\nPARAM4=20240630\n", "", 103},
        ExpiryCase{"DefaultCutOff", "PARAM1=1\nPARAM2=E1\nPARAM3=E9\n", "", 103},
        // Every real warehouse, PARAM1 ignored, the range enforced (E2 left out).
        ExpiryCase{"AllWarehouses", "PARAM1=7\nPARAM2=E1\nPARAM3=E1\nPARAM4=20241231\n", "KULUGYILEJARAT=1\n", 0},
        ExpiryCase{"NoStockRecord", "PARAM1=1\nPARAM2=X\nPARAM3=Y\nPARAM4=20241231\n", "", 103}),
    [](const auto& info) { return std::string(info.param.name); });

// A refused lock before the collection and in the print phase (601, nothing printed), a row
// that cannot be stored (its status, no rows left).
class Probe : public TAnyagLejaratQuery {
public:
    Probe(TAbortWindow* abort, const char* root, TPrnOut* out, std::function<void()> afterCollect, int failStore)
        : TAnyagLejaratQuery(nullptr, abort, root, "JOB", out), afterCollect_(std::move(afterCollect)),
          failStore_(failStore) {}
    // Called when the rows have been collected and the print locks are about to be taken. The hook
    // runs first, so another task can grab a record type in that gap, and the base call then meets
    // the lock.
    void AddPrintLocks(GroupLock& lock) override {
        if (afterCollect_) afterCollect_();
        TAnyagLejaratQuery::AddPrintLocks(lock);
    }
    // A failStore other than 0 is returned without storing the row. With 0 the query's own
    // StoreRow does the work.
    int StoreRow(TEMPLIST& row) override {
        if (failStore_) return failStore_;
        return TAnyagLejaratQuery::StoreRow(row);
    }
    // Notes that printing was reached before handing on, so the mark is set even if the printing
    // itself fails.
    int PrintList() override {
        printed = true;
        return TAnyagLejaratQuery::PrintList();
    }
    bool printed = false;

private:
    std::function<void()> afterCollect_;
    int failStore_;
};

// Batches are held before the run starts, so the collection is refused. GoodsAfterCollect takes
// the goods only from the Probe's hook, so the collection succeeds and the print phase fails.
enum class Held { None, Batches, GoodsAfterCollect };
struct ExpiryFault {
    const char* name;
    Held held;
    int failStore;
    int status;
    bool printed;
};
void PrintTo(const ExpiryFault& c, std::ostream* os) { *os << c.name; }
class ExpiryFaultTest : public ::testing::TestWithParam<ExpiryFault> {};

TEST_P(ExpiryFaultTest, Status) {
    const ExpiryFault& c = GetParam();
    listtest::EnsureApplication();
    listtest::DialogLog dialogs;
    StockCompany company;
    SeedExpiry(company);
    QueueJob job(company.root, "PARAM1=1\nPARAM2=E1\nPARAM3=E9\nPARAM4=20240701\n");
    TAbortWindow abort(nullptr, "Lista", "", "", "", "", ptQueueOnly, 1);
    // Both records are declared before holder, so the second task that refers to one of them is
    // destroyed first.
    FIFOBE batches;
    ARUTORZS goods;
    std::unique_ptr<SecondTask> holder;
    if (c.held == Held::Batches) holder = std::make_unique<SecondTask>(company.StockDb(), batches);
    std::function<void()> after;
    // The lambda keeps a reference to holder and fills it during MakeQuery, so the lock outlives
    // the hook and is still held when the base asks for it.
    if (c.held == Held::GoodsAfterCollect)
        after = [&] { holder = std::make_unique<SecondTask>(company.StockDb(), goods); };
    long status = -1;
    bool printed = false;
    {
        // The query keeps a pointer to out, so out is declared first and destroyed last.
        TPrnOut out(job.info.get());
        Probe q(&abort, company.root.c_str(), &out, after, c.failStore);
        listtest::Aim(q, company.root, 1, 7, 0);
        status = q.MakeQuery();
        printed = q.printed;
        holder.reset();
        out.End();
    }
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(printed, c.printed);
}

// RowNotStored expects the very status that StoreRow returned, so MakeQuery must pass it on
// unchanged. Both lock cases give 601, and in every failing case PrintList is never reached.
INSTANTIATE_TEST_SUITE_P(Cases, ExpiryFaultTest,
                         ::testing::Values(ExpiryFault{"Done", Held::None, 0, 0, true},
                                           ExpiryFault{"BatchesLocked", Held::Batches, 0, 601, false},
                                           ExpiryFault{"PrintLocked", Held::GoodsAfterCollect, 0, 601, false},
                                           ExpiryFault{"RowNotStored", Held::None, S_DBOPEN, S_DBOPEN, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
