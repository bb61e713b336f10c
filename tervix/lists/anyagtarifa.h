// The customs tariff lists of the stock module (list kind 717, PARAM3 = 1): the receipts and
// issues of one warehouse in a date range grouped by the tariff number the warehouse keeps for
// each item, with the values of each currency apart; itemised with a block per tariff number,
// or one line per tariff number and currency. They collect the document lines as the currency
// lists do.
#pragma once
#include <cstring>
#include <string>
#include <vector>

#include "tervix/lists/anyagdeviza.h"

// A currency of the itemised list's table with the values of the current tariff block.
struct devatom {
    char code[8] = {};
    char name[32] = {};
    double receipt = 0;
    double issue = 0;
    int used = 0;
    // Codes are compared on at most their first 4 characters.
    bool operator==(const devatom& other) const { return std::strncmp(code, other.code, 4) == 0; }
};
using TDevValueArray = std::vector<devatom>;

class TAnyagTarifaRootQuery : public TAnyagDevizaRootQuery {
public:
    using TAnyagDevizaRootQuery::TAnyagDevizaRootQuery;
    int FetchList() override;

    int identifiers = 0;        // EGYEDIAZONOSITO, itemised list only
    int warehouseIds = 0;       // the warehouse's price-calculation type is 1

protected:
    void ReadParams() override;
    void AddPrintLocks(GroupLock& lock) override;
    bool FillRow(templist_rec& row) override;
    void PrintTariffHeading(const char* subtitle, std::initializer_list<const char*> columns);
};

class TAnyagTarifaTetelesQuery : public TAnyagTarifaRootQuery {
public:
    using TAnyagTarifaRootQuery::TAnyagTarifaRootQuery;
    int PrintList() override;

    // The currencies under a 5-try read lock: the home currency first, then every currency
    // record in code order; empty when the lock is refused.
    void ReadDevizaTable();
    // Adds a row's values to the last entry of its currency and marks it used; a currency
    // missing from the table adds nothing.
    void AddDevizaValues(const char* code, double receipt, double issue);

    TDevValueArray table;
};

class TAnyagTarifaKivonatQuery : public TAnyagTarifaRootQuery {
public:
    using TAnyagTarifaRootQuery::TAnyagTarifaRootQuery;
    int PrintList() override;

protected:
    bool FillRow(templist_rec& row) override;
};

void RegisterAnyagTarifaQueries();
