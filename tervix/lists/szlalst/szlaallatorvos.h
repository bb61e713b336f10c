// The veterinary order form printed instead of the invoice for print format 14: for each invoice
// of a pad's serial range that has items and supplementary data, one form by which the
// veterinarian orders the invoiced medicines from the distributor for the customer.
#pragma once
#include <memory>
#include <string>

#include "tervix/lists/szlalst/szlalistrun.h"

class TSzamlaList;

class TAllatorvosiMegrendeloQuery : public TSzlaListQuery {
public:
    // `list`: the printing screen's list, which gives each form of a series its own print job.
    TAllatorvosiMegrendeloQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder,
                                const char* jobSection, TPrnOut* stream, TSzamlaList* list = nullptr);
    ~TAllatorvosiMegrendeloQuery() override;

    int Execute() override;
    int FetchList() override;
    int PrintList() override;
    int FilterFunc() override;
    int TerminateList() override { return 0; }
    int QueryFilterData() override { return 0; }
    int QueryNonFilterData() override { return 0; }

    void ReadParams();
    void MakePageHead();
    void PrintOrder();
    void PrintHead();
    void PrintColumnHeads();
    void PrintItems();
    void PrintFooter();
    void ResetLineCounter() { lineCounter = 0; }

    long kind = 1;
    long number = 1;
    long firstSerial = 1, lastSerial = 1;
    std::string logoName;      // ALLATILOGO, up to 31 characters
    std::string settingsPath;  // the settings file the logo's picture reference goes with
    std::string distributor;   // ALLATIFORGALMAZO, up to 128 characters
    int quantityDecimals = 2;
    int lineCounter = 0;
    TSzamlaList* list = nullptr;

private:
    std::unique_ptr<SZAMLADEVADAT> extra;  // the supplementary data of the invoice
};
