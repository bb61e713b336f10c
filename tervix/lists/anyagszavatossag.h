// The expiry-date list (list kind 718): the open receipt batches of items kept by batch
// identifier whose expiry date (the date the identifier begins with, "YYYY.MM.DD/") falls before
// a cut-off date, in expiry-date order, in one warehouse or in all warehouses. The batches are
// collected as temporary rows and printed in their key order.
#pragma once
#include <string>

#include "tervix/lists/anyaglist.h"

class TAnyagLejaratRootQuery : public TAnyagListQuery {
public:
    TAnyagLejaratRootQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder, const char* jobSection,
                           TPrnOut* stream)
        : TAnyagListQuery(window, abort, handOverFolder, jobSection, stream, true) {}

    int Execute() override;
    int FetchList() override;
    // In all-warehouse mode the code range; an item kept by batch identifier.
    int FilterFunc() override;
    int QueryFilterData() override;
    int QueryNonFilterData() override { return 0; }
    int QueryList() override;

    // The expiry date YYYYMMDD an identifier begins with ("YYYY.MM.DD/..."), 0 when it has none.
    static long ExpiryDateOf(const char* identifier);

    long cutOff = 1;
    long warehouse = 1;
    char firstCode[24] = {};
    char lastCode[24] = {};
    int allWarehouses = 0;

protected:
    void ReadParams() override;
    void AddCollectLocks(GroupLock& lock) override;
    void AddPrintLocks(GroupLock& lock) override;
    const char* TransactionName() const override;

    ARUTORZS* aru = nullptr;
    RAKTARTORZS* raktartorzs = nullptr;
    FIFOBE* fifobe = nullptr;
    FIFOKI* fifoki = nullptr;
    RAKTAR* raktar = nullptr;
    bool goodsFound = false;
};

class TAnyagLejaratQuery : public TAnyagLejaratRootQuery {
public:
    using TAnyagLejaratRootQuery::TAnyagLejaratRootQuery;
    int PrintList() override;

private:
    void PrintPageHeading();
};

void RegisterAnyagLejaratQueries();
