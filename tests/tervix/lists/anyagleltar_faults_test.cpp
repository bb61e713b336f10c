// The ways a stock list run fails, as a table over the lists of this family and the currency
// list: a read lock refused by a second task at the warehouse, in the collect phase or in the
// print phase (601), a temporary row that cannot be stored (its status, nothing printed) and a
// stop in the progress window while rows are collected or printed (102). Each run also tells
// what the temporary database held when it closed and how many transactions were open.
#include <functional>
#include <memory>
#include <string>

#include "listfixture.h"
#include "pageout/abortwin.h"
#include "pageout/printinfo.h"
#include "pageout/prnout.h"
#include "platform/sys/literal.h"
#include "printwindow_test.h"
#include "tervix/lists/anyagdeviza.h"
#include "tervix/lists/anyagleltar.h"
#include "tervix/lists/tempdb.h"

using namespace listfix;

namespace {

// What the test sets around a run and what it saw.
struct Hooks {
    std::function<void()> afterCollect;        // after the collect phase, before the print lock
    std::function<int(int stored)> storeFails;  // non-zero: the status of the row store
    std::function<void()> eachPrint;           // at the start of the print phase
    // Set on entry to PrintList, so a run stopped while printing still counts as printed even if
    // no row came out.
    bool printed = false;
    // Counts the rows handed to the base store, before its answer is known. The store hook gets
    // this number, so it sees 0 for the first row and 1 for the second.
    int stored = 0;
    int rowsLeft = -1;
    int transactions = -1;
};

// Wraps a real list query: each overridden phase notes what it saw in the Hooks, lets the test
// interfere, then passes on to the query's own method. The results live in the caller's Hooks
// because the probe is gone when the test compares them.
template <class Base>
class Probe : public Base {
public:
    Probe(TAbortWindow* abort, const char* root, TPrnOut* out, Hooks& hooks)
        : Base(nullptr, abort, root, "JOB", out), hooks_(hooks) {}
    // The hook runs before the base adds its locks, so a lock that a second task takes here is
    // already in place when the print locks are asked for.
    void AddPrintLocks(GroupLock& lock) override {
        if (hooks_.afterCollect) hooks_.afterCollect();
        Base::AddPrintLocks(lock);
    }
    int PrintList() override {
        hooks_.printed = true;
        if (hooks_.eachPrint) hooks_.eachPrint();
        return Base::PrintList();
    }
    // A refusal by the hook returns its status without reaching the base store and without
    // counting the row.
    int StoreRow(TEMPLIST& row) override {
        if (hooks_.storeFails)
            if (int st = hooks_.storeFails(hooks_.stored)) return st;
        ++hooks_.stored;
        return Base::StoreRow(row);
    }
    // The counting has to come before the base call, which closes the database being looked at.
    // With no open temporary database the count is 0, not -1; -1 remains only when this method was
    // not run.
    int CloseModulDatabase() override {
        TEMP_TASK& temp = TEMP_TASK::Instance();
        hooks_.transactions = temp.transDepth();
        hooks_.rowsLeft = 0;
        if (temp.Db() && temp.Db()->IsOpen()) {
            TQueryRoot walk;
            TEMPLIST row;
            row.BindDb(temp.Db());
            for (int st = walk.InitQuery(&row, kTempKeyLength, dbrec::dbwtemp::K_TEMPLIST_INDEX, TempListLowKey(),
                                         TempListHighKey(), 0);
                 st == 0; st = walk.GetNextObj())
                ++hooks_.rowsLeft;
        }
        return Base::CloseModulDatabase();
    }

private:
    Hooks& hooks_;
};

// Chooses the query class in the test body; the currency list runs on the company with movements,
// the other three on the stock status company.
enum class Family { Inventory, ByAccount, AllWarehouses, Currency };
// The table a second task locks. GoodsAfterCollect takes its lock only from the afterCollect hook,
// so the collect phase gets through and the print phase is refused.
enum class Holder { None, Warehouse, Accumulation, GoodsAfterCollect };

struct FaultCase {
    const char* name;
    Family family;
    const char* job;
    Holder holder;
    int status;
    bool printed;
    int rowsLeft;  // -1: no temporary database
    // Refuses the second row with S_DBOPEN; the first one is stored normally.
    bool storeFails = false;
    int stopAt = 0;  // 1: during the collection, 2: during printing
};
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

// Both companies are seeded once and shared by all cases, so a case has to give back its locks and
// leave the records as it found them.
class StockListFaultTest : public ::testing::TestWithParam<FaultCase> {
protected:
    static void SetUpTestSuite() {
        company_ = new StockCompany;
        SeedStockStatus(*company_);
        movements_ = new StockCompany;
        SeedMovements(*movements_);
    }
    static void TearDownTestSuite() {
        delete company_;
        delete movements_;
        company_ = movements_ = nullptr;
    }
    static StockCompany* company_;
    static StockCompany* movements_;
};
StockCompany* StockListFaultTest::company_ = nullptr;
StockCompany* StockListFaultTest::movements_ = nullptr;

// Returns a handle that keeps the second task alive together with the record it was given by
// reference. A pair destroys its second member first, so the task goes before its record.
template <class Record>
std::shared_ptr<void> hold(StockCompany& c) {
    auto r = std::make_shared<Record>();
    return std::make_shared<std::pair<std::shared_ptr<Record>, std::shared_ptr<SecondTask>>>(
        r, std::make_shared<SecondTask>(c.StockDb(), *r));
}

// Runs one case with its obstacle in place. The hooks set here refer to the local held and abort,
// so they may be called only while this function runs, although the Hooks object itself belongs to
// the caller.
template <class Query>
void runProbe(const FaultCase& c, StockCompany& company, long& status, Hooks& hooks) {
    QueueJob job(company.root, c.job);
    TAbortWindow abort(nullptr, "Lista", "", "", "", "", ptQueueOnly, 1);
    std::shared_ptr<void> held;
    if (c.holder == Holder::Warehouse) held = hold<RAKTAR>(company);
    if (c.holder == Holder::Accumulation) held = hold<HALMOZAS>(company);
    if (c.holder == Holder::GoodsAfterCollect) hooks.afterCollect = [&] { held = hold<ARUTORZS>(company); };
    // The first row is stored (stored is 0) and the second refused (stored is 1). The expected 0
    // rows left therefore show that the first row was undone too.
    if (c.storeFails) hooks.storeFails = [](int stored) { return stored == 1 ? S_DBOPEN : 0; };
    // Presses stop but answers 0, so the row itself is still stored; the 102 has to come from the
    // run noticing the stop, and the rows collected so far must be gone.
    if (c.stopAt == 1) hooks.storeFails = [&abort](int) { abort.HandleButtonStop(); return 0; };
    // Stops only once printing has begun, when the collected rows are already kept: the list by
    // account still holds its 6.
    if (c.stopAt == 2) hooks.eachPrint = [&abort] { abort.HandleButtonStop(); };
    TPrnOut out(job.info.get());
    Probe<Query> q(&abort, company.root.c_str(), &out, hooks);
    listtest::Aim(q, company.root, 1, 7, 0);
    status = q.MakeQuery();
    // Ends the second task's lock, if there is one, so that the next case finds the shared company
    // free.
    held.reset();
    out.End();
}

TEST_P(StockListFaultTest, StatusAndWhatIsLeft) {
    const FaultCase& c = GetParam();
    listtest::EnsureApplication();
    listtest::DialogLog dialogs;
    long status = -1;
    Hooks hooks;
    switch (c.family) {
    case Family::Inventory: runProbe<TAnyagLeltarQuery>(c, *company_, status, hooks); break;
    case Family::ByAccount: runProbe<TAnyagLeltarFkvQuery>(c, *company_, status, hooks); break;
    case Family::AllWarehouses: runProbe<TAnyagLeltarFullQuery>(c, *company_, status, hooks); break;
    case Family::Currency: runProbe<TAnyagDevizaTetelesQuery>(c, *movements_, status, hooks); break;
    }
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(hooks.printed, c.printed);
    // A negative count in the table skips both checks, since such a run has no temporary database
    // to look at.
    if (c.rowsLeft >= 0) {
        EXPECT_EQ(hooks.rowsLeft, c.rowsLeft);
        // Only the temporary database's own transaction of the run is open when it closes.
        EXPECT_EQ(hooks.transactions, 1);
    }
}

constexpr const char* kInventory = "PARAM1=1\nPARAM2=\nPARAM3=ZZZZZZZZZZZZZZZZ\nPARAM4=****************\n";
constexpr const char* kMarch = "PARAM1=1\nDATUM1=20090301\nDATUM2=20090331\n";

// Rows left tell the phase of the failure: by account, anything that fails during collection
// leaves 0, while a refused print lock or a stop in printing leaves all 6. A stop case must spell
// out the false for storeFails because stopAt comes after it.
INSTANTIATE_TEST_SUITE_P(
    Cases, StockListFaultTest,
    ::testing::Values(
        FaultCase{"InventoryDone", Family::Inventory, kInventory, Holder::None, 0, true, -1},
        FaultCase{"InventoryWarehouseLocked", Family::Inventory, kInventory, Holder::Warehouse, 601, false, -1},
        FaultCase{"InventoryRecordsLocked", Family::Inventory, kInventory, Holder::Accumulation, 601, false, -1},
        FaultCase{"InventoryStopped", Family::Inventory, kInventory, Holder::None, 102, true, -1, false, 2},
        FaultCase{"ByAccountDone", Family::ByAccount, kInventory, Holder::None, 0, true, 6},
        FaultCase{"ByAccountWarehouseLocked", Family::ByAccount, kInventory, Holder::Warehouse, 601, false, 0},
        FaultCase{"ByAccountCollectLocked", Family::ByAccount, kInventory, Holder::Accumulation, 601, false, 0},
        FaultCase{"ByAccountPrintLocked", Family::ByAccount, kInventory, Holder::GoodsAfterCollect, 601, false, 6},
        FaultCase{"ByAccountRowNotStored", Family::ByAccount, kInventory, Holder::None, S_DBOPEN, false, 0, true},
        FaultCase{"ByAccountStopCollecting", Family::ByAccount, kInventory, Holder::None, 102, false, 0, false, 1},
        FaultCase{"ByAccountStopPrinting", Family::ByAccount, kInventory, Holder::None, 102, true, 6, false, 2},
        FaultCase{"AllWarehousesRowNotStored", Family::AllWarehouses, kInventory, Holder::None, S_DBOPEN, false, 0,
                  true},
        FaultCase{"CurrencyDone", Family::Currency, kMarch, Holder::None, 0, true, 9},
        FaultCase{"CurrencyWarehouseLocked", Family::Currency, kMarch, Holder::Warehouse, 601, false, 0},
        FaultCase{"CurrencyRowNotStored", Family::Currency, kMarch, Holder::None, S_DBOPEN, false, 0, true},
        FaultCase{"CurrencyStopCollecting", Family::Currency, kMarch, Holder::None, 102, false, 0, false, 1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
