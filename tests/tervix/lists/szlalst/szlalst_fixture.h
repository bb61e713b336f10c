// The invoice lists' fixture: a company with invoice pads of any kind and number, invoices stored
// with their items in the header's item set, the VAT table, currencies, payment methods and
// print modes the test gives, a list query run over a queue of its own, and the pages as text.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pageout/abortwin.h"
#include "pageout/printinfo.h"
#include "szamlaprint_fixture.h"

class DBWPrintParams;
class DKYSession;
class TPrintInfo;

namespace szlalst {

using szamlaprint::Cp;
using szamlaprint::ExpectGolden;
using szamlaprint::Utf8;

struct Item {
    double quantity;
    double price;
    double vat;
    long kind = 0;  // the item's own pad kind; 0 takes the header's
    const char* goods = "";  // arukod
    const char* name = "Áru";
    double registered = 0;  // nyilvar
    const char* account = "";  // arbevfkvszla
    const char* itemCode = "";  // tetelkod
};

struct Invoice {
    long kind = 1;
    long pad = 1;
    long serial = 1;
    long date = 20090310;
    std::vector<Item> items;
    int printed = 1;
    const char* buyer = "Vevő Bt.";
    long payment = 1;
    const char* currency = "";
    double rate = 0;
    long storno = 0;
    long invoiced = 0;  // ismtetelszam
    long printMode = 1;
    const char* number = "";  // szamlaszam, "<serial>" when empty
    const char* buyerCode = "";  // vevokod
    const char* partner = "";    // partnerkod
    const char* partnerName = "";
    double value = 0;             // ertek
    int cancelled = 0;            // sztornirozva
    const char* city = "";        // varos (UTF-8)
    const char* street = "";      // utca (UTF-8)
    const char* streetKind = "";  // kozttipus (UTF-8)
    const char* houseNumber = ""; // hazszam
    const char* postcode = "";    // iranyitoszam
    const char* collector = nullptr;  // a finance posting record with this arbevgyujto
    const char* stockRef = nullptr;   // a stock posting record with this anyagtetelszam
};

struct PartnerSpec {
    const char* code;
    const char* name;  // UTF-8
    const char* account;
    long bank = 0;
    const char* city = "";    // UTF-8
    const char* postcode = "";
    const char* street = "";  // UTF-8
    const char* contact = "";   // ugyintezo (UTF-8)
    const char* position = "";  // beosztas (UTF-8)
    double credit = 0;          // hitelkepesseg
};

struct PadSpec {
    long kind = 1;
    long number = 1;
    const char* name = "Számlák";
    int decimals = 2;
    int rounding = 0;  // kerekertek
    bool foreign = false;
    long register_ = 0;  // vevokod
    const char* mark = "SZ";
    long warehouse = 0;  // raktarkod: the warehouse its printing posts to
};

class ListCompany : public szamlaprint::InvoiceCompany {
public:
    ListCompany();
    void AddPad(const PadSpec& pad);
    void Put(const std::vector<Invoice>& invoices);
    // Replaces the VAT table by records of {validity date, three rates}.
    void VatTable(const std::vector<afatorzs_rec>& records);
    void Currency(const char* code, long unit);
    void PaymentMethod(long code, const char* name);
    // A kind of the type list; `base` its base type.
    void PrintMode(long code, const char* title, int base = 0);
    void Partner(const PartnerSpec& partner);
    void Bank(long code, const char* name);
    // The "BLOKK" section of the list user's ini file.
    void ReceiptSettings(const std::string& lines);

    using Maker = std::function<std::unique_ptr<TModulRootQuery>(const char* root, TPrnOut* out)>;
    // Runs the query over a queue of its own (deleted before the queue closes, as the print
    // window does): the status; the pages in `pages`.
    int RunQuery(const Maker& make, int target = 1, const std::function<void(TModulRootQuery&)>& before = {});
    template <class Query>
    int Run(int target = 1, const std::function<void(TModulRootQuery&)>& before = {}) {
        return RunQuery(
            [this](const char* root, TPrnOut* out) { return std::make_unique<Query>(nullptr, abort, root, "JOB", out); },
            target, before);
    }
    // Runs the list of the hand-over `fill` writes (section "JOB" of the invoice module, company
    // 1) through the invoice print window and its list job: the list status; the pages read.
    // `prepare` may set up the job's printer before the window is made.
    int RunWindow(const std::function<void(DBWPrintParams&)>& fill, int target,
                  const std::function<void(TPrintInfo&)>& prepare = {});
    // Work in a session of the program on the company, with the invoice and parameter
    // databases open.
    void Session(const std::function<void(DKYSession&)>& work);
    void ReadQueue(const AnsiString& queue, const AnsiString& index);
    // The data lines of every page (form line and cells), UTF-8.
    std::string Body() const;
    std::string head;  // the header and headline parts of the last run, UTF-8
    std::vector<std::string> titles;  // the page titles of the last run, UTF-8
    std::string foot;  // its footer part, UTF-8
    std::vector<std::string> statusLines;  // the five lines of the last RunWindow's status box, UTF-8
    TAbortWindow* abort = nullptr;  // the progress window the queries of Run get
    AnsiString InvoiceDb() const { return data.Db("001/06/000", "szamla"); }
};

// A second task of the process holding a write lock on a record type of a database.
template <ListDb Kind>
class HeldLock {
public:
    HeldLock(const AnsiString& db, StoreObj& record) : task_("s") {
        task_.ctbpath(listtest::ShippedData());
        task_.MakeCurrent();
        db_ = std::make_unique<ListModulDb<Kind>>(db.c_str());
        EXPECT_EQ(db_->Open(), 1);
        db_->MakeCurrent();
        record.BindDb(db_.get());
        lock_ = std::make_unique<GroupLock>('w', &record, nullptr);
        EXPECT_EQ(lock_->Lock(), 0);
        CurrentListDb(Kind) = nullptr;
    }
    ~HeldLock() {
        lock_->Unlock();
        task_.MakeCurrent();
        db_->Close();
        CurrentListDb(Kind) = nullptr;
    }

private:
    DavekTask task_;
    std::unique_ptr<ListModulDb<Kind>> db_;
    std::unique_ptr<GroupLock> lock_;
};
using InvoiceLock = HeldLock<ListDb::Invoice>;

// Runs `run` with the records of `Record` write-locked by another user (lock) and the progress
// window's stop pressed beforehand (stop): its status. The progress window is taken away after.
template <class Record>
int RunInterrupted(ListCompany& c, bool lock, bool stop, const std::function<int()>& run) {
    TAbortWindow abort(nullptr, "Lista", "", "", "", "", ptQueueOnly, 1);
    if (stop) {
        abort.HandleButtonStop();
        c.abort = &abort;
    }
    std::unique_ptr<InvoiceLock> held;
    Record record;
    if (lock) held = std::make_unique<InvoiceLock>(c.InvoiceDb(), record);
    const int status = run();
    held.reset();
    c.abort = nullptr;
    return status;
}

// A table: one row per line of the body whose cells hold `text`.
std::vector<std::string> LinesWith(const std::string& body, const std::string& text);

}  // namespace szlalst
