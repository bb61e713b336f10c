// The slow-moving stock list (list kind 714): the items of one warehouse that still have stock
// but have not moved since a limit date, with their stock value. The limit is the last movement
// itself, compared with a reference date, or the last movement pushed forward by the item's own
// slow-moving period of its warehouse stock record. It prints while it walks.
#pragma once

#include "tervix/lists/anyaglist.h"

class TAnyagInkurrensQuery : public TAnyagListQuery {
public:
    TAnyagInkurrensQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder, const char* jobSection,
                         TPrnOut* stream);

    int Execute() override;
    int FetchList() override;
    int FilterFunc() override;
    int PrintList() override;
    int TerminateList() override { return 0; }

    // A date YYYYMMDD moved forward by count period units (1 day, 7 days, 10 days, 1, 3 or 6
    // months, 1 year); a day the target month lacks becomes its last day. A date, unit or count
    // of 0 or less, or an unknown unit, leaves the date as it is.
    static long ShiftDate(long date, int unit, int count);

    long warehouse = 1;
    int byCode = 1;
    char firstCode[32] = {};
    char lastCode[32] = {};
    char pattern[32] = {};
    unsigned char mask[20] = {};
    long firstGroup = 1;
    long lastGroup = 1;
    int referenceMode = 1;
    long referenceDate = 0;
    int issueCounts = 1;

protected:
    void ReadParams() override;
    int FetchFailed(int) override { return kListLockRefused; }
    void AddDirectLocks(GroupLock& lock) override;

private:
    ARUTORZS* aru = nullptr;
    RAKTARTORZS* raktartorzs = nullptr;
    HALMOZAS* halmozas = nullptr;
    bool goodsFound = false;
    long limitDate = 0;
    double stock = 0;
};

void RegisterAnyagInkurrensQueries();
