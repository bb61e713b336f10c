// The turnover-speed list (list kind 713): month by month through the year of the list date, the
// stock value built up by the receipts and issues of the selected items of one warehouse, its
// running average, and how many days of sales (at sale price and at cost) the current and the
// average stock value cover. Stock-value changes dated before that year make the opening stock
// value; only documents of the year fill the months.
#pragma once

#include "tervix/lists/anyaglist.h"

class TAnyagForgasQuery : public TAnyagListQuery {
public:
    TAnyagForgasQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder, const char* jobSection,
                      TPrnOut* stream)
        : TAnyagListQuery(window, abort, handOverFolder, jobSection, stream, true) {
        // The list date, whose year is the period, is a parameter of the parameter database.
        needsParamDb = true;
    }

    int Execute() override;
    int FetchList() override;
    int QueryList() override;
    int PrintList() override;
    int TerminateList() override { return 0; }

    // Value classes of the rows.
    static constexpr long kStockValue = 1, kCost = 3, kSales = 5;
    // The month of a row: 0 for the opening stock value (documents before the year).
    static constexpr long kOpening = 0;

    long warehouse = 1;
    int byGroup = 0;
    char firstCode[32] = {};
    char lastCode[32] = {};
    char pattern[32] = {};
    unsigned char mask[20] = {};
    long firstGroup = 1;
    long lastGroup = 1;
    long year = 0;
    long firstMonth = 1;
    long lastMonth = 12;

protected:
    void ReadParams() override;
    void AddCollectLocks(GroupLock& lock) override;
    void AddPrintLocks(GroupLock& lock) override;
    const char* TransactionName() const override;

private:
    // Whether the current line counts: a type 1 document not booked in mode 2 or 4, an item of
    // the selection with a ledger type.
    bool LineCounts();
    int StoreValue(long month, long valueClass, double value);
    std::string GroupName(long group);

    ARUTORZS* aru = nullptr;
    ANYAGFKVTIPUS* fkvtipus = nullptr;
    ANYAGFEJ* fej = nullptr;
    ANYAGLAB* lab = nullptr;
};

// The days of a month of a year (February 29 in a leap year).
int MonthDays(long year, long month);

void RegisterAnyagForgasQueries();
