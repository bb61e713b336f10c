// The agent sales list: per agent (the invoice's partner) the invoices of the selected pads and
// dates with the customer, the net turnover, the customer's commission percentage and the
// commission, one page per agent with the agent's commission total.
#pragma once
#include <memory>
#include <string>

#include "tervix/lists/szlalst/szlaosszesito.h"

class TUgynokiEladasQuery : public TSzlaCollectingQuery {
public:
    TUgynokiEladasQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder, const char* jobSection,
                        TPrnOut* stream);
    ~TUgynokiEladasQuery() override;

    // 103 without the partner database, 601 when the read lock is refused, else the result of
    // the collection or of the printing.
    int Execute() override;
    // An invoice neither cancelled nor cancelling whose customer is in the partner database.
    int FilterFunc() override;
    // Positions the partner record on the customer of the header under the walk: 0 when found.
    int QueryFilterData() override;
    int QueryNonFilterData() override { return 0; }
    // One row per invoice: the status of a row not stored, 102 after a stop, 103 when no pad
    // gave a first invoice, else 0.
    int QueryList() override;
    int PrintList() override;
    int FetchList() override { return 0; }
    int TerminateList() override { return 0; }
    void MakePageHead();
    void ReadListParams();

    long startDate = 1, endDate = 1;
    std::string firstAgent, lastAgent;

private:
    // The net turnover of the header under the walk in the home currency.
    double NetTurnover();

    std::unique_ptr<PARTNER> partner;
    std::unique_ptr<TEMPLIST> row;
};
