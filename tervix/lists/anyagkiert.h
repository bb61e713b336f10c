// The stocktaking lists of the stock module (list kind 706) for one warehouse: the count sheet
// to write counted quantities on, the counted stock as it was recorded, and the evaluation that
// sets the summed count of every item against its booked stock and values the shortage and the
// surplus at the book price. Counts are the records of type LELTAR (several per item, told apart
// by their count number); the lists only read them and print while they walk.
#pragma once
#include <string>

#include "tervix/lists/anyaglist.h"

class TAnyagKiertRootQuery : public TAnyagListQuery {
public:
    TAnyagKiertRootQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder, const char* jobSection,
                         TPrnOut* stream);

    int Execute() override;
    int FetchList() override { return SelectRaktar(warehouse); }
    int TerminateList() override { return 0; }
    // QueryFilterData 0: QueryNonFilterData runs and the record is taken.
    int FilterFunc() override;
    int QueryFilterData() override { return 0; }
    // Finds the goods record of the walked count record.
    int QueryNonFilterData() override;

    // ---- parameters
    long warehouse = 1;
    char firstCode[32] = {};
    char lastCode[32] = {};
    int listType = 3;
    long firstDate = 0;
    long lastDate = 0;

    // ---- the record objects of a run
    ARUTORZS* aru = nullptr;
    RAKTARTORZS* raktartorzs = nullptr;
    HALMOZAS* halmozas = nullptr;
    LELTAR* leltar = nullptr;
    bool goodsFound = false;

protected:
    void ReadParams() override;
    int FetchFailed(int) override { return kListLockRefused; }
    void AddDirectLocks(GroupLock& lock) override;
    // Header, title, the code range and the dates (when either is set), the column headings; the
    // stream is left in the data part with 50 lines a page, the line counter 0 and paging on.
    void PrintPageHeading();
    // The common frame of a walk: the start status (2 gives 103), the heading, each record
    // through `each` with the stop request polled before it (102), the end of the walk 0.
    template <class Each>
    int Walk(StoreObj* record, int keyLength, int keyField, const void* from, const void* to, Each&& each);
    // The walk over the warehouse's count records of the code range (key 27011).
    template <class Each>
    int WalkCounts(Each&& each);
    // Form line 1, the item code and the name (a blank cell without a goods record).
    void PrintCodeAndName(const std::string& code);
};

template <class Each>
int TAnyagKiertRootQuery::Walk(StoreObj* record, int keyLength, int keyField, const void* from, const void* to,
                               Each&& each) {
    int st = InitQuery(record, keyLength, keyField, from, to, 0);
    if (st == 2) return kListNothing;
    if (st != 0) return st;
    PrintPageHeading();
    while (st == 0) {
        if (Cancelled()) return kListStopped;
        each();
        st = GetNextObj();
    }
    return st == 2 ? 0 : st;
}

// Type 1: the count sheet.
class TAnyagKiertIvQuery : public TAnyagKiertRootQuery {
public:
    using TAnyagKiertRootQuery::TAnyagKiertRootQuery;
    // Finds the goods record of the walked count or stock record (none for a goods walk).
    int QueryNonFilterData() override;
    int PrintList() override;

    int walkChoice = 1;  // LELTARIV: 0 goods records, 1 count records, 2 warehouse stock records
};

// Type 2: every count record of the range as a row.
class TAnyagKiertFelvetQuery : public TAnyagKiertRootQuery {
public:
    using TAnyagKiertRootQuery::TAnyagKiertRootQuery;
    int PrintList() override;
};

// Type 3: the evaluation of the counts against the booked stock.
class TAnyagKiertQuery : public TAnyagKiertRootQuery {
public:
    TAnyagKiertQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder, const char* jobSection,
                     TPrnOut* stream);
    // Reads the item's goods record, its booked stock and the sum of its counts.
    int QueryNonFilterData() override;
    int PrintList() override;

    int bookedOnly = 0;     // NYILVANTARTOTT: no row for an item booked and counted 0
    int consignment = 0;    // LELTARKIERTBIZ: booked stock net of consignments
    double surplusValue = 0, shortageValue = 0, bookedTotal = 0, countedTotal = 0;

    // The current item: booked quantity, whether it was counted and the summed count.
    double booked = 0;
    bool counted = false;
    double countedQuantity = 0;

private:
    // The balance of the current item's accumulation of a kind; whether it exists.
    bool Balance(int kind, double& balance);
};

// Puts the stocktaking lists into the query registry.
void RegisterAnyagKiertQueries();
