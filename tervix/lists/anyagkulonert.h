// The special sales export of the stock module (list kind 724): the sale lines of one warehouse
// and period as a tab-separated table for a spreadsheet, with per-kilogram and per-package
// figures from the goods record; nothing is printed.
#pragma once
#include <string>

#include "tervix/lists/anyaglist.h"
#include "tervix/lists/listcore/listcore.h"

class TAnyagSpecForgalomExportQuery : public TAnyagListQuery {
public:
    TAnyagSpecForgalomExportQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder,
                                  const char* jobSection, TPrnOut* stream);
    int Execute() override;
    int FetchList() override;
    int PrintList() override;
    int TerminateList() override { return 0; }

    long warehouse = 1;
    bool headingRow = true;
    long firstDate = 0, lastDate = 0;
    std::string exportName;
    bool currencyColumns = false;

    // The output file of an export name: a relative name lies in the data folder; "" when the
    // name would lead out of it.
    std::string OutputPath() const;
    // One row of the current document line.
    std::string Row();

protected:
    void ReadParams() override;
    void AddDirectLocks(GroupLock& lock) override;

private:
    ANYAGFEJ* fej_ = nullptr;
    ANYAGLAB* lab_ = nullptr;
    ARUTORZS* aru_ = nullptr;
    CIKKCSOPORT* csoport_ = nullptr;
    FIFOKI* fifoki_ = nullptr;
    FIFOBE* fifobe_ = nullptr;
    PARTNER* partner_ = nullptr;
    RAKTAR* raktar_ = nullptr;
    TTextOut* out_ = nullptr;
};

void RegisterAnyagSpecForgalomQueries();
