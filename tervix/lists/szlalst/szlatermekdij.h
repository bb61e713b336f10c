// The product-fee lists of the invoices: the product-fee annex of a serial range of one pad (list
// code 612: per invoice its items' fee lines, the fee total and one statement text per KT code and
// type), and for a date range of one pad the product-fee list (613, one page per KT code and type
// with every invoice line carrying it) and the product-fee extract (613, one line per KT code and
// type). In waste mode (HULLADEKKEZELES) they show the waste-management fee instead.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pageout/prnexfmt.h"
#include "tervix/lists/anyagtermekdij.h"
#include "tervix/lists/szlalst/szlaosszesito.h"

// The summed fee of one KT code and type of an invoice.
struct termekdijfajta {
    termekdijfajta() = default;
    termekdijfajta(const char* ktkod, double amount, int16_t type, float exemption, const char* partner, long kind);
    bool operator==(const termekdijfajta& o) const;
    bool operator<(const termekdijfajta& o) const;

    char ktkod[16] = {};  // at most 15 characters
    int16_t type = 0;
    double amount = 0;
    float exemption = 0;  // of the first row that made the element
    char partner[8] = {};  // the recovery organisation of the first row
    long kind = 0;         // dijfajta of the first row
};

// The fee-kind table of an invoice, in ascending order of KT code (bytes), then type.
class TTermekdijFajtaArray {
public:
    static constexpr unsigned kNotFound = 2147483647u;
    // The index of the element equal to e, kNotFound when there is none.
    unsigned Find(const termekdijfajta& e) const;
    // An element not yet in the table goes before the first that is not smaller; one already in
    // it only has the amount added.
    void Add(const termekdijfajta& e);
    const termekdijfajta& operator[](unsigned i) const { return items_[i]; }
    unsigned GetItemsInContainer() const { return static_cast<unsigned>(items_.size()); }
    void Flush() { items_.clear(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    std::vector<termekdijfajta> items_;
};

// The run the three lists share: the fee records of the invoiced goods collected into the
// temporary list rows under a named transaction, then printed.
class TTermekdijRootQuery : public TSzlaCollectingQuery {
public:
    TTermekdijRootQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder, const char* jobSection,
                        TPrnOut* stream);
    ~TTermekdijRootQuery() override;

    // Every header of the walked range is taken.
    int FilterFunc() override { return QueryFilterData() == 0 && QueryNonFilterData() == 0; }
    int QueryFilterData() override { return 0; }
    int QueryNonFilterData() override { return 0; }
    // 103 without the linked stock database or with a schema of 35 record types or fewer (no
    // product-fee records), 601 when the read locks are refused, a failed row insert's status,
    // 102 after a stop, else the print's result.
    int Execute() override;
    // The pad's name joins the title; its quantity decimals are taken (2 when the pad is missing
    // or unnamed).
    int FetchList() override;
    // 103 without a header in the range, 102 after a stop, a failed insert's status, else 0.
    int QueryList() override;
    int TerminateList() override { return 0; }

    long kind = 1, number = 1;
    bool wasteMode = false;
    int quantityDecimals = 2;

protected:
    virtual void ReadListParams() = 0;
    virtual const char* TransactionName() const = 0;
    virtual int HeaderKey() const = 0;
    // The walk of the pad's headers over the list's range.
    virtual int WalkHeaders() = 0;
    // The temporary row of the current header, item, goods and fee record.
    virtual void FillRow(templist_rec& r) = 0;
    // The temporary rows in index order: 0 on the first, 103 for none, else the status.
    int FirstRow(TQuery& walk);

    std::unique_ptr<TEMPLIST> row;
    std::unique_ptr<ARUTORZS> aru;
    std::unique_ptr<ARUTERMEKDIJ> dij;
    std::unique_ptr<RAKTAR> raktar;
};

class TTermekdijQuery : public TTermekdijRootQuery {
public:
    TTermekdijQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder, const char* jobSection,
                    TPrnOut* stream);
    ~TTermekdijQuery() override;

    int PrintList() override;
    void MakePageHead();

    long firstSerial = 1, lastSerial = 1;
    // The fee amounts of the invoice being printed, per KT code and type.
    TTermekdijFajtaArray fajtak;

protected:
    void ReadListParams() override;
    const char* TransactionName() const override;
    int HeaderKey() const override;
    int WalkHeaders() override;
    void FillRow(templist_rec& r) override;
    // The invoice's closing: its fee total and one statement text per KT code and type.
    void PrintInvoiceEnd(double total);
    // The recovery organisation's name, its code when it cannot be read.
    std::string PartnerName(const char* code);

    std::unique_ptr<PARTNER> partner;
};

// The statement text of a fee-kind table element (CP1250); `partner` names the recovery
// organisation for fee kind 8.
std::string TermekdijNyilatkozat(const termekdijfajta& e, bool wasteMode, const std::string& partner,
                                 PrnExFormat& out);

class TTermekdijListQuery : public TTermekdijRootQuery {
public:
    TTermekdijListQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder, const char* jobSection,
                        TPrnOut* stream);

    int PrintList() override;
    virtual void MakePageHead();

    long firstDate = 0, lastDate = 0;
    bool plainTable = false;  // CEL = 2: no page head block and no page totals

protected:
    void ReadListParams() override;
    const char* TransactionName() const override;
    int HeaderKey() const override;
    int WalkHeaders() override;
    void FillRow(templist_rec& r) override;
    // The fee amount of a row: the unit fee rounded to fillér times the fee quantity, less the
    // exemption, in whole forints; the fee quantity in `quantity`.
    double RowAmount(const templist_rec& r, double& quantity) const;
    // The date pairs of the list's headline.
    void DateHeadline(const char* title);
};

class TTermekdijKivonatListQuery : public TTermekdijListQuery {
public:
    using TTermekdijListQuery::TTermekdijListQuery;

    int PrintList() override;
    void MakePageHead() override;
};

void RegisterTermekdijQueries();
