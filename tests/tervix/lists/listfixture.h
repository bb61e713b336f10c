// The list fixture of the stock and invoice lists: a temporary company whose master data are
// stored through the engine and whose stock documents are posted through the stock service, a
// hand-over section written as a dialog writes it, a list run through the real stock print
// window into a queue file, and the comparison of that queue with a golden copy
// (TERVIX_UPDATE_GOLDEN=1 rewrites the golden copy; review the diff before keeping it).
#pragma once
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "listtest.h"
#include "tervix/db/records/anyag.h"
#include "tervix/db/records/param.h"
#include "tervix/db/records/partner.h"

class TPrintInfo;

namespace listfix {

// Fills a fixed text field, cut to fit and zero-filled.
template <size_t N>
void Text(char (&field)[N], const char* value) {
    std::memset(field, 0, N);
    std::memcpy(field, value, strnlen(value, N - 1));
}

// A stock document to post: its head and lines (the lines take the head's warehouse and number).
struct Document {
    anyagfej_rec head{};
    std::vector<anyaglab_rec> lines;
};

anyagfej_rec Head(int32_t warehouse, int32_t number, int32_t mozgasnem, bool receipt, int32_t datum = 20090305);
anyaglab_rec Line(const char* code, double quantity, double price, double sellingPrice = 0, const char* id = "");
arutorzs_rec Item(const char* code, const char* name, int32_t group = 0, const char* unit = "db", float vat = 27);
raktar_rec Warehouse(int32_t code, const char* name, int32_t artipus = 5, int decimals = 2);
// A warehouse stock record with its book price and correction cost.
raktartorzs_rec StockItem(int32_t warehouse, const char* code, double bookPrice, double correction = 0);
// An accumulation of a kind: incoming and outgoing in the first and second unit.
halmozas_rec Accumulation(int32_t warehouse, const char* code, int32_t kind, double in, double out, double in2 = 0,
                          double out2 = 0);
// A receipt batch with its identifier, unit purchase price and remaining quantity.
fifobe_rec Batch(const char* code, const char* id, double price, double remaining);

// Company 1 "Próba Kft." (1051 Budapest, Fő utca 1.) with its stock, parameter and partner
// databases in the catalogue; the list date is 2009-03-15 (long parameter 1); the shipped form
// files are in the root's "FORM" folder and the system data folder is the root.
class StockCompany : public listtest::Companies {
public:
    StockCompany();
    ~StockCompany();

    AnsiString StockDb() const;
    AnsiString ParamDb() const;
    AnsiString PartnerDb() const;

    // Stores records of one type through the engine (a task of its own).
    void PutStock(int type, const void* records, size_t size, size_t count);
    void PutParam(int type, const void* records, size_t size, size_t count);
    void PutPartner(int type, const void* records, size_t size, size_t count);
    template <class R>
    void Stock(int type, const std::vector<R>& rows) {
        PutStock(type, rows.data(), sizeof(R), rows.size());
    }
    template <class R>
    void Param(int type, const std::vector<R>& rows) {
        PutParam(type, rows.data(), sizeof(R), rows.size());
    }
    template <class R>
    void Partner(int type, const std::vector<R>& rows) {
        PutPartner(type, rows.data(), sizeof(R), rows.size());
    }
    void LongParam(int32_t id, int32_t value);
    // Stores the receipt batches of an item's warehouse stock record as the members of its set.
    void Batches(int32_t warehouse, const char* code, const std::vector<fifobe_rec>& batches);
    // Stores the characteristics of an item as the members of its goods record's set.
    void Characteristics(const char* code, const std::vector<arujellemzo_rec>& values);
    // A currency of the system database.
    void Currency(const char* code, const char* name, int32_t unit = 1);

    // Posts a document through the stock service with the number of its head: 0 or the status.
    int Post(const Document& document);

    // The stock list settings (section "ANYAGLST" of the form settings).
    void Settings(const std::string& lines) const;

private:
    void put(const AnsiString& db, int kind, int type, const void* records, size_t size, size_t count);
};

// The stock of the stock status lists, stored record by record (no documents): warehouses 1
// "Központi raktár" (2 decimals), 2 "Bolt" (0 decimals) and 3 "Külső raktár", records of
// warehouses 0 and 40960 that no list reads, items with ledger types of two accounts and one
// without, a product, a two-unit item, batches (open, used up, negative), reservations, orders,
// consignments, a correction cost without movement, minimum quantities and suppliers, a sale
// price form and characteristics.
void SeedStockStatus(StockCompany& company);
// Stock documents of warehouse 1 in March 2009 in forints, euros and dollars (a currency
// without a name), with customs tariff numbers on the items, documents of booking modes 2 and 4,
// one before the range, a line of an item the warehouse keeps no record of, and a receipt on
// 2009-03-15 that balances the sale of 2009-03-10.
void SeedMovements(StockCompany& company);

// What a list run through the print window left.
struct ListRun {
    int status = -1;        // the list's status
    std::string queue;      // the queue file's text, the root's path replaced by "<root>"
};

// Writes the hand-over section "JOB" (MODUL=7, the company and database, then `job`'s lines)
// and runs the list through the stock print window and its list job into a queue file.
// The job's printer, target and the like can be set up by `prepare` before the window is made.
ListRun RunStockList(StockCompany& company, const std::string& job, int target = 8,
                     const std::function<void(TPrintInfo&)>& prepare = {});

// A job of the hand-over section "JOB" (MODUL=7, the company, then `job`'s lines) queued into
// a file of the root, for a query run directly on a print stream over `info`.
struct QueueJob {
    QueueJob(const AnsiString& root, const std::string& job);
    ~QueueJob();
    std::unique_ptr<TPrintInfo> info;
    AnsiString queue;
};

// Runs a stock list through the stock print window to the PDF printer (one PDF into the root's
// "pdf" folder) and gives the status and the PDF's text (pdftotext -layout); the first page is
// saved as <screenshots>/<picture>.png to look at.
struct PdfRun {
    int status = -1;
    int files = 0;
    std::string text;
};
PdfRun RunStockListToPdf(StockCompany& company, const std::string& job, const std::string& picture);
// The same with the job's printer set up further by `prepare` (its orientation, say).
PdfRun RunStockListToPdfWith(StockCompany& company, const std::string& job, const std::string& picture,
                             const std::function<void(TPrintInfo&)>& prepare);

// The data part of a queue: its page lines (what the list wrote), without the header lines.
std::string QueueBody(const std::string& queue);

// A second task of the process holding a write lock on a record type of the stock database.
// (With ListDb::System, a record type of the system database at `db`.)
class SecondTask {
public:
    template <class Record>
    SecondTask(const AnsiString& db, Record& record, ListDb kind = ListDb::Stock) : task_("s"), kind_(kind) {
        task_.ctbpath(listtest::ShippedData());
        task_.MakeCurrent();
        if (kind == ListDb::System)
            db_ = std::make_unique<BILTOSYS_DB>(db.c_str());
        else
            db_ = std::make_unique<ANYAG_DB>(db.c_str());
        EXPECT_EQ(db_->Open(), 1);
        db_->MakeCurrent();
        record.BindDb(db_.get());
        lock_ = std::make_unique<GroupLock>('w', &record, nullptr);
        EXPECT_EQ(lock_->Lock(), 0);
        CurrentListDb(kind_) = nullptr;
    }
    ~SecondTask() {
        lock_->Unlock();
        task_.MakeCurrent();
        db_->Close();
        CurrentListDb(kind_) = nullptr;
    }

private:
    DavekTask task_;
    ListDb kind_;
    std::unique_ptr<MODUL_DB> db_;
    std::unique_ptr<GroupLock> lock_;
};

// Compares a text with tests/tervix/lists/golden/<name> byte for byte.
void ExpectGolden(const std::string& text, const std::string& name);
std::string ReadFileText(const AnsiString& path);

}  // namespace listfix
