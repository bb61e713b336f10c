// The sales summary: quantity and net value of each item per partner or per item over the
// selected pads and fulfilment dates, with item subtotals and a grand total.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "tervix/lists/szlalst/szlaosszesito.h"

// Whether an item code matches a pattern: "*" stands for any character, the pattern's first 16
// positions are compared, an empty pattern matches every code.
bool ItemCodeMatches(const char* code, const std::string& pattern);

class TEladasRootQuery : public TSzlaCollectingQuery {
public:
    TEladasRootQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder, const char* jobSection,
                     TPrnOut* stream);
    ~TEladasRootQuery() override;

    int Execute() override;
    // The walk's filter: first date ≤ fulfilment date ≤ last date.
    int FilterFunc() override;
    int FetchList() override { return 0; }
    // The row collection: the storing status of a row that was not stored, 103 when no pad's
    // walk could start, 102 after a stop, else 0.
    int QueryList() override;
    int TerminateList() override { return 0; }
    virtual void ReadListParams();

    long startDate = 0, endDate = 0;
    std::string partyFrom, partyTo;  // an empty last code is open
    std::string itemFrom, itemTo;    // an empty last code is open
    bool buyer = true;               // PARAM3 1: the invoice's buyer
    std::string pattern;
    int mode = 0;  // 0 per item and partner, 1 with item subtotals, 2 per item

protected:
    // The walk of the chosen party range in the headers of each selected pad on the party key,
    // through the date filter, the stop polled after each header: `header` gives the status of
    // a row that was not stored (which ends the walk). 103 when no pad's walk could start, 102
    // after a stop, else 0.
    int WalkHeaders(const std::function<int(const szamlafej_rec&)>& header);

    std::unique_ptr<SZAMLAOSSZESITO> row;
};

class TEladasQuery : public TEladasRootQuery {
public:
    using TEladasRootQuery::TEladasRootQuery;
    int PrintList() override;
    virtual void MakePageHead();
};
