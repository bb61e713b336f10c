// The tax lists of the stock module (list kind 709): the consumption-tax list (the gross sales
// value of each item split into tax base and tax by the company's consumption-tax rate) and the
// product-tax list (quantity times the item's product tax per unit), over the issues of one
// warehouse in a date range. Both collect one row per qualifying document line, grouped by item
// code in the temporary list database, then print one line per item.
#pragma once
#include "tervix/lists/anyaglist.h"

class TAnyagAdoRootQuery;

// Keeps the sales documents (movement types 3, 4, 11, 12) of the date range whose posting mode
// is neither 2 nor 4.
class TAnyagAdoSubQuery : public TQuery {
public:
    explicit TAnyagAdoSubQuery(TAnyagAdoRootQuery* root);
    int FilterFunc() override;

private:
    TAnyagAdoRootQuery* root_;
};

class TAnyagAdoRootQuery : public TAnyagListQuery {
public:
    TAnyagAdoRootQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder, const char* jobSection,
                       TPrnOut* stream);

    int Execute() override;
    int FetchList() override;
    int QueryList() override;
    int FilterFunc() override;
    int TerminateList() override { return 0; }

    long warehouse = 1;
    long firstDate = 1;
    long lastDate = 1;
    int listSwitch = 1;      // 1: consumption-tax rows, else product-tax rows
    int specialOnly = 0;     // the consumption-tax list takes only goods marked special
    double rate = 0;         // consumption-tax rate in percent

    ANYAGFEJ* fej = nullptr;
    ANYAGLAB* lab = nullptr;
    ARUTORZS* aru = nullptr;

protected:
    void ReadParams() override;
    void AddCollectLocks(GroupLock& lock) override;
    void AddPrintLocks(GroupLock& lock) override;
    const char* TransactionName() const override;
    // The headline of both lists with their column headings.
    void TaxHeadline();
    // The goods record of a code; false, with an empty record, when there is none.
    bool FindArticle(const char* code);
    bool ConsumptionTax() const { return listSwitch == 1; }

private:
    // Parameter 8 of the list's parameter database: 0 with the rate read, 110 when there is no
    // such record, 601 when its lock is refused.
    int ReadRate();
};

class TAnyagFogyAdoQuery : public TAnyagAdoRootQuery {
public:
    using TAnyagAdoRootQuery::TAnyagAdoRootQuery;
    int PrintList() override;
};

class TAnyagTermekAdoQuery : public TAnyagAdoRootQuery {
public:
    using TAnyagAdoRootQuery::TAnyagAdoRootQuery;
    int PrintList() override;
};

// Puts the two tax lists into the query registry.
void RegisterAnyagAdoQueries();
