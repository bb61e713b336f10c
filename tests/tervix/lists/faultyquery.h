// A stock list query run directly on a queue with a fault put into its run: the user's cancel
// just before collecting or just before printing, or a temporary database that takes no row.
#pragma once
#include <memory>
#include <string>

#include "listfixture.h"
#include "pageout/abortwin.h"
#include "pageout/printinfo.h"
#include "pageout/prnout.h"
#include "printwindow_test.h"
#include "tervix/lists/anyagrec.h"
#include "tervix/lists/tempdb.h"

namespace listfix {

enum class ListFault { None, CancelCollect, CancelPrint, StoreFails };

template <class Base>
class FaultyQuery : public Base {
public:
    FaultyQuery(TAbortWindow* abort, const char* root, TPrnOut* out, ListFault fault)
        : Base(nullptr, abort, root, "JOB", out), fault_(fault), abort_(abort) {}
    int QueryList() override {
        if (fault_ == ListFault::CancelCollect) abort_->HandleButtonStop();
        if (fault_ != ListFault::StoreFails) return Base::QueryList();
        // Rows go to the current temporary database: one that is not open refuses them.
        StoreDb* before = CurrentListDb(ListDb::Temp);
        TEMP_DB closed("");
        CurrentListDb(ListDb::Temp) = &closed;
        const int st = Base::QueryList();
        CurrentListDb(ListDb::Temp) = before;
        return st;
    }
    int PrintList() override {
        if (fault_ == ListFault::CancelPrint) abort_->HandleButtonStop();
        return Base::PrintList();
    }

private:
    ListFault fault_;
    TAbortWindow* abort_;
};

// Runs the query of class Base on the company's job with the fault: the run's status.
template <class Base>
long RunFaulty(StockCompany& company, const std::string& job, ListFault fault) {
    listtest::EnsureApplication();
    listtest::DialogLog dialogs;
    QueueJob queue(company.root, job);
    TAbortWindow abort(nullptr, "Lista", "", "", "", "", ptQueueOnly, 1);
    TPrnOut out(queue.info.get());
    FaultyQuery<Base> q(&abort, company.root.c_str(), &out, fault);
    listtest::Aim(q, company.root, 1, 7, 0);
    const long status = q.MakeQuery();
    out.End();
    return status;
}

// A second task holding a write lock on every record of one type of the company's stock
// database (RAKTAR, RAKTARTORZS, HALMOZAS, ARUTORZS, ANYAGFEJ or ANYAGLAB) for as long as the
// holder lives; type 0, or any other, holds nothing.
template <class Record>
struct HeldRecords {
    explicit HeldRecords(const AnsiString& db) : task(db, record) {}
    Record record;
    SecondTask task;
};
inline std::shared_ptr<void> HoldStockRecords(StockCompany& company, int type) {
    namespace a = dbrec::anyag;  // the record types; the record classes are global
    const AnsiString db = company.StockDb();
    switch (type) {
    case a::RAKTAR: return std::make_shared<HeldRecords<::RAKTAR>>(db);
    case a::RAKTARTORZS: return std::make_shared<HeldRecords<::RAKTARTORZS>>(db);
    case a::HALMOZAS: return std::make_shared<HeldRecords<::HALMOZAS>>(db);
    case a::ARUTORZS: return std::make_shared<HeldRecords<::ARUTORZS>>(db);
    case a::ANYAGFEJ: return std::make_shared<HeldRecords<::ANYAGFEJ>>(db);
    case a::ANYAGLAB: return std::make_shared<HeldRecords<::ANYAGLAB>>(db);
    default: return nullptr;
    }
}

// What a faulty run left: its status and the data part of its queue.
struct FaultyRun {
    long status = -1;
    std::string body;
};

// Runs the query of class Base on the company's job with the fault while a second task holds
// the records of type `held` (see HoldStockRecords).
template <class Base>
FaultyRun RunFaultyHolding(StockCompany& company, const std::string& job, ListFault fault, int held) {
    FaultyRun run;
    {
        std::shared_ptr<void> holder = HoldStockRecords(company, held);
        run.status = RunFaulty<Base>(company, job, fault);
    }
    run.body = QueueBody(ReadFileText(company.root + "direct.que"));
    return run;
}

}  // namespace listfix
