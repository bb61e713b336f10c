// The invoice of foreign trade: the main printout with the seller and buyer side by side, the
// buyer's address written the foreign way, the consignee and the disposer of the goods, the
// seller's SWIFT code, bank and clerk, and a row of trade data; and the delivery note on a form
// printer, the main printout under the delivery-note title and document data.
#pragma once
#include <string>

#include "tervix/lists/szlalst/szamlaquery.h"

class TSzamlaDevizasQuery : public TSzamlaQuery {
public:
    using TSzamlaQuery::TSzamlaQuery;

    // The base's preparation, then the currency data and the consignee's partner record (layout
    // kind 4 only; empty otherwise).
    int QueryNonFilterData() override;
    void PrintTitle() override;
    void PrintParties() override;
    void PrintDocumentData() override;

    szamladevadat_rec currencyData{};
    bool currencyDataFound = false;
    partner_rec consignee{};
    bool consigneeFound = false;
    // The buyer's partner record holds a Community tax number.
    bool euBuyer = false;

private:
    // The seller's bank account as an IBAN or a grouped account number (IBAN setting and
    // account grouping as the main printout writes them).
    std::string SellerAccount() const;
};

class TSzamlaSzallitoQuery : public TSzamlaQuery {
public:
    using TSzamlaQuery::TSzamlaQuery;
    void PrintTitle() override;
    void PrintDocumentData() override;
};
