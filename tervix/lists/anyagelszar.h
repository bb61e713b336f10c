// The settlement-price difference list of one warehouse (list kind 703, form 5): the stock lines
// of a date range are collected per item and first collector code, and each group prints its
// quantities of purchase, receipt, sale and issue valued at the actual price (the running
// average of the movement prices) and at the settlement price (the sale price of the price form
// named in the list settings), the grand totals and a summary by collector code.
#pragma once
#include <string>
#include <vector>

#include "tervix/lists/anyaglist.h"

class TAnyagElszamoloArQuery : public TAnyagListQuery {
public:
    TAnyagElszamoloArQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder, const char* jobSection,
                           TPrnOut* stream);

    int Execute() override;
    int FetchList() override;
    int FilterFunc() override { return 1; }
    int QueryFilterData() override { return 0; }
    int QueryNonFilterData() override { return 0; }
    int QueryList() override;
    int PrintList() override;
    int TerminateList() override { return 0; }

    // The movement kinds of the four column groups, in print order: purchase, receipt, sale, issue.
    static constexpr int kKinds[4] = {5, 2, 3, 1};

    // An actual value and a settlement value per column group.
    struct Values {
        double actual[4] = {};
        double settlement[4] = {};
    };
    // The running actual price of a group after a row of quantity q at price p, with S the
    // group's quantity before it; a zero divisor keeps the price.
    static double NextActualPrice(double actual, double S, double q, double p);

    // ---- parameters
    char firstCollector[16] = {};
    char lastCollector[16] = {};
    long firstDate = 1;
    long lastDate = 1;
    long warehouse = 1;
    char priceFormName[33] = {};
    long priceForm = 0;  // 0 until the named price form is found

protected:
    void ReadParams() override;
    int FetchFailed(int) override { return kListLockRefused; }
    void AddCollectLocks(GroupLock& lock) override;
    void AddPrintLocks(GroupLock& lock) override;
    const char* TransactionName() const override;

private:
    void PrintPageHeading();
    double SettlementPrice(const std::string& code);
    void PrintValues(const Values& v);

    ANYAGFEJ* fej = nullptr;
    ANYAGLAB* lab = nullptr;
    ARUTORZS* aru = nullptr;
    ELADASIAR* eladasiar = nullptr;
    GYUJTOKOD* gyujto = nullptr;
    // The collector summary in code order.
    std::vector<std::pair<std::string, Values>> collectors;
};

void RegisterAnyagElszamoloArQueries();
