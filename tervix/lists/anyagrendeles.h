// The order proposal (list kind 715): the items of one warehouse whose free stock (booked plus on
// order less the consumption expected during the lead time) falls below their minimum (or
// maximum) level, with the quantity to order; chosen by an item code range and pattern or by a
// range of item groups. It prints while it walks the warehouse stock records.
#pragma once

#include "tervix/lists/anyaglist.h"

class TAnyagRendelesQuery : public TAnyagListQuery {
public:
    TAnyagRendelesQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder, const char* jobSection,
                        TPrnOut* stream)
        : TAnyagListQuery(window, abort, handOverFolder, jobSection, stream, false) {}

    int Execute() override;
    int FetchList() override;
    // The code pattern; in item-group mode also a goods record of a group in the range.
    int FilterFunc() override;
    int PrintList() override;
    int TerminateList() override { return 0; }

    long warehouse = 1;
    int byCode = 1;
    char firstCode[32] = {};
    char lastCode[32] = {};
    char pattern[32] = {};
    unsigned char mask[20] = {};
    long firstGroup = 1;
    long lastGroup = 1;
    int levelKind = 1;

protected:
    void ReadParams() override;
    int FetchFailed(int) override { return kListLockRefused; }
    void AddDirectLocks(GroupLock& lock) override;

private:
    double Balance(int kind);
    void PrintRow();

    ARUTORZS* aru = nullptr;
    RAKTARTORZS* raktartorzs = nullptr;
    HALMOZAS* halmozas = nullptr;
    bool goodsFound = false;
};

void RegisterAnyagRendelesQueries();
