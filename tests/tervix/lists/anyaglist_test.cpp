// The shared run of the stock lists on a collecting family made for the test: it collects one
// temporary row per document of a date range and prints them in key order. The table runs it on
// the list fixture's company: an empty range, a missing warehouse, a cancel between records,
// collect and print locks refused by a second task, and a row that cannot be stored.
#include <functional>

#include "listfixture.h"
#include "pageout/abortwin.h"
#include "pageout/printinfo.h"
#include "pageout/prnout.h"
#include "platform/sys/literal.h"
#include "printwindow_test.h"
#include "tervix/lists/anyaglist.h"
#include "tervix/lists/tempdb.h"

using namespace listfix;

namespace {

#pragma pack(push, 1)
// Laid out as the date index compares it: warehouse, date, document number. Its size is passed as
// the key length, so it must hold no padding.
struct DateKey {
    int32_t raktarkod, datum, tetelszam;
};
#pragma pack(pop)

// The smallest collecting list: QueryList turns each document of the date range into a temporary
// row, PrintList reads the rows back, and CloseModulDatabase notes what is left. The public fields
// carry the test's hooks in and the results out.
class TPatternQuery : public TAnyagListQuery {
public:
    TPatternQuery(TAbortWindow* abort, const char* root, TPrnOut* out)
        : TAnyagListQuery(nullptr, abort, root, "JOB", out, true) {}

    // The record buffers live on this stack frame, and fej and aru point at them only while Run
    // works. They have to be set before Run, because the lock methods and the collecting walk use
    // them, and they are cleared so that nothing keeps a pointer to a dead buffer.
    int Execute() override {
        if (int st = BeginRun()) return st;
        MakeCurrent();
        ANYAGFEJ fejObj;
        ARUTORZS aruObj;
        fej = &fejObj, aru = &aruObj;
        int st = Run();
        fej = nullptr, aru = nullptr;
        return st;
    }
    // The hook comes before the warehouse is selected and before collecting starts, which lets a
    // case take the temporary database away at that point.
    int FetchList() override {
        if (onFetch) onFetch();
        return SelectRaktar(warehouse);
    }
    int QueryList() override {
        TQuery walk(this);
        // The bounds take in every document of both end days: for warehouse 2 and 1 to 10 March
        // they run from {2, 20090301, 0} to {2, 20090310, 0x7fffffff}. With the dates reversed the
        // lower key lies above the upper one, nothing is collected and the run ends with 103.
        DateKey from{static_cast<int32_t>(warehouse), static_cast<int32_t>(first), 0};
        DateKey to{static_cast<int32_t>(warehouse), static_cast<int32_t>(last), 0x7fffffff};
        return CollectWalk(walk, fej, sizeof from, dbrec::anyag::K_ANYAGFEJ_DATUM, &from, &to, [&] {
            TEMPLIST row;
            // The numbers are read back as zero-padded text, such as 000020090302, so their text
            // order is also their numeric order.
            PutTempLong(row.rec, 1, fej->rec.datum);
            PutTempLong(row.rec, 2, fej->rec.tetelszam);
            // A quarter per document number gives each row its own amount, exact in binary:
            // documents 1, 2 and 3 add 0.25, 0.5 and 0.75. Dividing by 4.0 keeps the fraction that
            // integer division would drop.
            PutTempAmount(row.rec, 7, fej->rec.ertek + fej->rec.tetelszam / 4.0);
            // The hook gets the filled row before it is counted, so collected is then the number
            // of rows before this one. It may still change the row or the database it is bound to.
            if (onRow) onRow(row);
            ++collected;
            return StoreRow(row);
        });
    }
    int PrintList() override {
        TEMPLIST row;
        ListHeadline("Próba", heading, {"2009.03.01", "Kezdő dátum:"}, {"Dátum", "Tétel", "Érték"});
        *prnOut << pageout::autopage(true) << pageout::counter(0) << pageout::size(0);
        double sum = 0;
        // PrintRows loads each temporary row into the buffer and then calls this function, which
        // records the row for the test and adds its amount instead of printing cells.
        int st = PrintRows(row, [&] {
            printed.push_back(TempText(row.rec, 1) + " " + TempText(row.rec, 2));
            sum += TempAmount(row.rec, 7);
        });
        // The totals line is written only after a complete pass; a stopped or failed one returns
        // its status without it.
        if (st == 0) {
            OpenTotals("Összesen:", 1);
            *prnOut << pageout::real(sum, 2, "");
            CloseTotals();
        }
        total = sum;
        return st;
    }
    int CloseModulDatabase() override {
        // What the collecting phase left in the temporary database, before it goes.
        TEMP_TASK& temp = TEMP_TASK::Instance();
        // The depth is read before the counting walk and before the base closes the database; a
        // normal run shows 1, the run's own transaction.
        openTransactions = temp.transDepth();
        rowsLeft = 0;
        if (temp.Db()) {
            TQueryRoot walk;
            TEMPLIST row;
            row.BindDb(temp.Db());
            for (int st = walk.InitQuery(&row, kTempKeyLength, dbrec::dbwtemp::K_TEMPLIST_INDEX, TempListLowKey(),
                                         TempListHighKey(), 0);
                 st == 0; st = walk.GetNextObj())
                ++rowsLeft;
        }
        return TAnyagListQuery::CloseModulDatabase();
    }
    // Collecting and printing lock different tables, so a second task holding just one of them
    // refuses just one phase.
    void AddCollectLocks(GroupLock& lock) override { lock.AddRead(fej, nullptr); }
    void AddPrintLocks(GroupLock& lock) override { lock.AddRead(aru, nullptr); }
    const char* TransactionName() const override { return "Anyag: Próba lista"; }
    void ReadParams() override {
        warehouse = ParamLong("PARAM1", 1);
        first = ParamLong("DATUM1", 1);
        // Without DATUM2 the range is the single day of DATUM1, so first has to be read before
        // last.
        last = ParamLong("DATUM2", first);
    }

    long warehouse = 1, first = 1, last = 1;
    ANYAGFEJ* fej = nullptr;
    ARUTORZS* aru = nullptr;
    std::function<void(TEMPLIST&)> onRow;
    std::function<void()> onFetch;
    // Raised before StoreRow answers, so a row that fails to store is counted as well.
    int collected = 0;
    std::vector<std::string> printed;
    double total = 0;
    // Stays -1 until CloseModulDatabase runs, which tells a run that never got there from one that
    // left no rows.
    int rowsLeft = -1;
    int openTransactions = -1;
};


struct PatternCase {
    const char* name;
    const char* job;
    int status;
    std::vector<std::string> printed;
    // Before the run (a second task's lock, the row hook); the returned object lives through it.
    std::function<std::shared_ptr<void>(StockCompany&, TPatternQuery&, TAbortWindow&)> arrange;
    int rowsLeft;
    int transactions = 1;  // open in the temporary database when it closes
};
void PrintTo(const PatternCase& c, std::ostream* os) { *os << c.name; }

class StockListRunTest : public ::testing::TestWithParam<PatternCase> {};

// Each case gets its own company, so locks and documents do not carry over. The results are copied
// out of the query inside the block because it is destroyed at the block's end.
TEST_P(StockListRunTest, StatusRowsAndPrint) {
    const PatternCase& c = GetParam();
    listtest::EnsureApplication();
    listtest::DialogLog dialogs;
    StockCompany company;
    company.Stock(dbrec::anyag::RAKTAR, std::vector<raktar_rec>{Warehouse(2, "Központi"_cp, 1, 3)});
    // Document 4, of 20 March, lies outside the 1 to 10 March range of the first case, which
    // prints three rows; the whole-month cases have all four to collect.
    for (auto [wh, number, date] : std::vector<std::tuple<int, int, int>>{
             {2, 1, 20090302}, {2, 2, 20090305}, {2, 3, 20090305}, {2, 4, 20090320}}) {
        ASSERT_EQ(company.Post(Document{Head(wh, number, 2, true, date), {Line("CS-M6", 1, 10)}}), 0);
    }
    // A document of a warehouse that has no record (the service posts none there).
    company.Stock(dbrec::anyag::ANYAGFEJ, std::vector<anyagfej_rec>{Head(99, 1, 2, true, 20090303)});
    QueueJob job(company.root, c.job);
    TAbortWindow abort(nullptr, "Lista", "", "", "", "", ptQueueOnly, 1);
    long status = -1;
    std::vector<std::string> printed;
    int rowsLeft = -1, transactions = -1;
    {
        TPrnOut out(job.info.get());
        TPatternQuery q(&abort, company.root.c_str(), &out);
        listtest::Aim(q, company.root, 1, 7, 0);
        // The obstacle is set up after the query exists, since it may hook into it, and before the
        // run. Declared last, the handle is also released first, ahead of the query and the
        // output.
        std::shared_ptr<void> hold = c.arrange ? c.arrange(company, q, abort) : nullptr;
        status = q.MakeQuery();
        printed = q.printed;
        rowsLeft = q.rowsLeft;
        transactions = q.openTransactions;
        // Without a warehouse record the run goes on with two quantity decimals and no warehouse
        // name in the heading.
        if (c.status == 0 && std::string(c.name) == "MissingWarehouseGoesOn") {
            EXPECT_EQ(q.quantityDecimals, 2);
            EXPECT_EQ(std::string(q.heading).find(" / "), std::string::npos);
        }
        if (std::string(c.name) == "CollectsAndPrintsInKeyOrder") {
            EXPECT_EQ(q.quantityDecimals, 3);
            EXPECT_NE(std::string(q.heading).find(" / K\xF6zponti"), std::string::npos);
            EXPECT_DOUBLE_EQ(q.total, 0.25 + 0.5 + 0.75);
        }
        out.End();
    }
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(printed, c.printed);
    EXPECT_EQ(rowsLeft, c.rowsLeft);
    // Only the temporary database's own transaction of the run is open when it closes.
    EXPECT_EQ(transactions, c.transactions);
}

// Locks the document heads for ANYAGFEJ and the goods for any other type. The returned handle owns
// the record as well as the second task, and the pair destroys the task first.
std::shared_ptr<void> lockStock(StockCompany& c, int type) {
    if (type == dbrec::anyag::ANYAGFEJ) {
        auto r = std::make_shared<ANYAGFEJ>();
        return std::make_shared<std::pair<std::shared_ptr<ANYAGFEJ>, std::shared_ptr<SecondTask>>>(
            r, std::make_shared<SecondTask>(c.StockDb(), *r));
    }
    auto r = std::make_shared<ARUTORZS>();
    return std::make_shared<std::pair<std::shared_ptr<ARUTORZS>, std::shared_ptr<SecondTask>>>(
        r, std::make_shared<SecondTask>(c.StockDb(), *r));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StockListRunTest,
    ::testing::Values(
        PatternCase{"CollectsAndPrintsInKeyOrder", "PARAM1=2\nDATUM1=20090301\nDATUM2=20090310\n", 0,
                    {"000020090302 000000000001", "000020090305 000000000002", "000020090305 000000000003"}, nullptr,
                    3},
        PatternCase{"EmptyDateRange", "PARAM1=2\nDATUM1=20090310\nDATUM2=20090301\n", 103, {}, nullptr, 0},
        PatternCase{"MissingWarehouseGoesOn", "PARAM1=99\nDATUM1=20090301\nDATUM2=20090331\n", 0,
                    {"000020090303 000000000001"}, nullptr, 1},
        PatternCase{"CancelBetweenRecords", "PARAM1=2\nDATUM1=20090301\nDATUM2=20090331\n", 102, {},
                    [](StockCompany&, TPatternQuery& q, TAbortWindow& abort) {
                        // Stop is pressed while the first row is being handled, yet 0 rows are
                        // expected: what was stored before the stop was noticed is not kept.
                        q.onRow = [&abort](TEMPLIST&) { abort.HandleButtonStop(); };
                        return std::shared_ptr<void>();
                    },
                    0},
        PatternCase{"CollectLockRefused", "PARAM1=2\nDATUM1=20090301\nDATUM2=20090331\n", 601, {},
                    [](StockCompany& c, TPatternQuery&, TAbortWindow&) { return lockStock(c, dbrec::anyag::ANYAGFEJ); },
                    0},
        PatternCase{"PrintLockRefused", "PARAM1=2\nDATUM1=20090301\nDATUM2=20090331\n", 601, {},
                    [](StockCompany& c, TPatternQuery&, TAbortWindow&) { return lockStock(c, dbrec::anyag::ARUTORZS); },
                    4},
        PatternCase{"RowStoreFails", "PARAM1=2\nDATUM1=20090301\nDATUM2=20090331\n", S_DBOPEN, {},
                    [](StockCompany&, TPatternQuery& q, TAbortWindow&) {
                        // A database that is not opened here. With two rows already counted, the
                        // third is bound to it and its store fails with S_DBOPEN; the 0 rows left
                        // show that the first two were undone.
                        auto closed = std::make_shared<TEMP_DB>("");
                        q.onRow = [closed, &q](TEMPLIST& row) {
                            if (q.collected == 2) row.BindDb(closed.get());
                        };
                        // Returning the database keeps it alive through the run, as the hook's own
                        // copy of the pointer does.
                        return std::shared_ptr<void>(closed);
                    },
                    0},
        // The temporary database gone before the collect transaction begins: the run fails with
        // the engine's status, not as an empty list.
        PatternCase{"CollectTransactionCannotBegin", "PARAM1=2\nDATUM1=20090301\nDATUM2=20090331\n", S_DBOPEN, {},
                    [](StockCompany&, TPatternQuery& q, TAbortWindow&) {
                        // With the database closed this early no transaction is open at the end,
                        // so this case alone replaces the default depth of 1 with 0.
                        q.onFetch = [] { TEMP_TASK::Instance().CloseDb(); };
                        return std::shared_ptr<void>();
                    },
                    0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
