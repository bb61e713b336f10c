// What the invoice printout's tests share: a data root with the shipped form files, a job
// section of "DBWPRINT.INI", the "szlalst" list settings and "SZAMLA.INI" written by the test,
// and the printout's base query made over them.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "listtest.h"
#include "platform/sys/ansistring.h"
#include "tervix/lists/szlalst/szamlarootquery.h"
#include "tervix/lists/szlalst/printwindow.h"

namespace szamlaprint {

using listtest::Companies;
using listtest::ShippedData;

// CP1250 text of a UTF-8 literal written in a test (ini files are CP1250).
std::string Cp(const std::string& utf8);
// UTF-8 of a CP1250 text, for messages and comparisons written in UTF-8.
std::string Utf8(const char* cp1250);

// Compares the text with the golden file of tests/tervix/lists/golden (bytes as they stand);
// TERVIX_UPDATE_GOLDEN=1 rewrites it.
void ExpectGolden(const std::string& text, const std::string& name);
// The pages one after the other, each after a "=== page <n>" line.
std::string JoinedPages(const std::vector<std::string>& pages);

class PrintSetup {
public:
    PrintSetup();
    // Lines of the job section, the "szlalst" settings and "SZAMLA.INI" ("KEY=value\n" ...).
    void Job(const std::string& lines);
    void Settings(const std::string& lines);
    void InvoiceIni(const std::string& lines);
    // Replaces the caption file by one of the test's own (UTF-8 text, written as CP1250).
    void Captions(const std::string& text);
    // The query over what was written, for a print target (1 preview, 2 printer, 8 PDF ...).
    std::unique_ptr<TSzamlaRootQuery> Query(int target = 1) const;
    std::string JobValue(const char* key) const;

    Companies data;
};

}  // namespace szamlaprint

class DKYSession;

namespace szamlaprint {

struct ItemSpec {
    const char* code;
    const char* name;  // UTF-8
    double quantity;
    const char* unit;
    double price;
    double vatKey;
    long warehouse = 0;
    const char* itemCode = "";  // tetelkod
};

struct InvoiceSpec {
    long kind = 1;
    long serial = 1;
    const char* number = "SZ-1/26";
    int printed = 1;
    float rates[3] = {0, 0, 0};
    std::vector<ItemSpec> items;
    const char* note = "";  // UTF-8
    long performed = 20261201, issued = 20261201, due = 20261211;
    const char* currency = "";
    double rate = 0;
    long printMode = 1;  // the header's invoice kind (nyomtatasmodkod)
};

// A company with invoice pads (kinds 1 and 8, code 1, mark "SZ"), a VAT table period from 2012 of
// 27, 18 and 5 per cent, a buyer, and the invoices the test adds.
class InvoiceCompany : public PrintSetup {
public:
    InvoiceCompany();
    // The pad's quantity decimals and rounding flags.
    void Pad(int quantityDecimals, int rounding);
    void Add(const InvoiceSpec& invoice);
    // Many invoices in one transaction of one open of the invoice database.
    void Add(const std::vector<InvoiceSpec>& invoices);
    // Removes the VAT table's periods.
    void NoVatTable();
    // The invoice types of a new company with their printed titles (normal, cancelling,
    // proforma, corrective).
    void InvoiceTypes();
    // The invoice's gross total as the invoicing service stores it (recomputed with the given
    // amount decimals of the invoice parameters).
    double StoredTotal(long serial, int decimals = 2);
    // Issues an invoice of pad 1/1 through the invoicing services (stored with the number the
    // pad gives, its total recomputed, marked printed): its serial.
    long Issue(const InvoiceSpec& invoice);
    szamlafej_rec Header(long serial);
    // Goods in the stock database: "K-1" in metres and in bundles of 50 m, with a remark, a
    // supplier code (characteristic 1), a colour (characteristic 5), the retailer's code of
    // warehouse 1 and an EAN code; "K-2" with English and German sections in its remark.
    void Goods();
    // A finance database linked to the invoices, with register 1/code of the pad (its
    // "vevokod"), kept in whole forints or not.
    void FinanceRegister(long code, bool wholeForints);
    // Runs the printout over a queue of its own: the list status; the pages as text
    // ("formline:text|" cells, "\n" lines).
    int Run(int target = 1);
    // Runs the printout `make` builds over a queue of its own and deletes it before the queue is
    // closed, as the print window does (`inspect` sees it after its run): the list status.
    using QueryMaker = std::function<std::unique_ptr<TSzamlaRootQuery>(const char* root, TPrnOut* out, int target)>;
    int RunWith(const QueryMaker& make, int target = 1,
                const std::function<void(TSzamlaRootQuery&)>& inspect = nullptr);
    // The bytes of the last queue played to a raw port (a file).
    std::string RawBytes() const;
    std::vector<std::string> pages;
    std::unique_ptr<TSzamlaRootQuery> last;

private:
    // Runs the work in a session of the program on the company, with the invoice and
    // parameter databases open.
    void WithSession(const std::function<void(DKYSession&)>& work);
    void AmountDecimals(DKYSession& session, int decimals);
    void ReadPages();
};

// A list job of several invoices that keeps each job's queue text (UTF-8, "formline:text|"
// cells, "\n" lines).
class RangeList : public TSzamlaList {
public:
    explicit RangeList(TPrintInfo* info) : TSzamlaList(nullptr, info, nullptr) {}
    TPrnOut* InitList() override;
    int PrintList() override;
    int inits = 0;
    std::vector<std::string> jobs;
};

}  // namespace szamlaprint
