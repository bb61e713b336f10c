// The currency lists of the stock module (list kind 717, PARAM3 not 1): the receipts and issues
// of one warehouse in a date range grouped by the currency of the stock document, itemised or
// one line per currency. The root's collecting walk over the document lines also serves the
// customs tariff lists.
#pragma once
#include "tervix/lists/anyaglist.h"

class TAnyagDevizaRootQuery;

// Keeps the documents of the date range (both ends in) whose booking mode is neither 2 nor 4.
class TAnyagDevizaSubQuery : public TQuery {
public:
    TAnyagDevizaSubQuery(TAnyagDevizaRootQuery* root, long firstDate, long lastDate, ANYAGFEJ* fej);
    int FilterFunc() override;

private:
    long firstDate_, lastDate_;
    ANYAGFEJ* fej_;
};

class TAnyagDevizaRootQuery : public TAnyagListQuery {
public:
    TAnyagDevizaRootQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder, const char* jobSection,
                          TPrnOut* stream);

    int Execute() override;
    int FetchList() override;
    int QueryList() override;
    int TerminateList() override { return 0; }

    long warehouse = 1;
    long firstDate = 0;
    long lastDate = 0;
    int listForm = 1;  // 1 itemised, 2 summary

    ANYAGFEJ* fej = nullptr;
    ANYAGLAB* lab = nullptr;
    ARUTORZS* aru = nullptr;
    RAKTARTORZS* raktartorzs = nullptr;
    VAMTARIFA* vamtarifa = nullptr;

protected:
    void ReadParams() override;
    void AddCollectLocks(GroupLock& lock) override;
    void AddPrintLocks(GroupLock& lock) override;
    const char* TransactionName() const override;
    // Fills the row of a document line whose item the warehouse keeps (fej, lab and
    // raktartorzs stand on it): false leaves the line out.
    virtual bool FillRow(templist_rec& row);
    // The unit price of the current line: the selling price for sales movements, else the
    // movement price; in the currency of a foreign-currency warehouse.
    double UnitPrice() const;
    // Header, headline with the dates, the column headings; automatic paging, 50 lines.
    void PrintPageHeading(const char* headerText, const char* subtitle, std::initializer_list<const char*> columns);
    // Form line 1, then the posting number and date of an itemised row (MEZO02, MEZO07) when
    // they differ from the posting printed last, else two blank cells.
    void PrintPosting(const templist_rec& row, long& lastPosting);
    // A currency's code and name as the lists show them: "HUF" and "Forint" for the home
    // currency.
    std::string CurrencyCode(const std::string& code) const;
    std::string CurrencyName(const std::string& code);
};

class TAnyagDevizaTetelesQuery : public TAnyagDevizaRootQuery {
public:
    using TAnyagDevizaRootQuery::TAnyagDevizaRootQuery;
    int PrintList() override;
};

class TAnyagDevizaKivonatQuery : public TAnyagDevizaRootQuery {
public:
    using TAnyagDevizaRootQuery::TAnyagDevizaRootQuery;
    int PrintList() override;
};

void RegisterAnyagDevizaQueries();
