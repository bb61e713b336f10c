// The invoices printed on pre-printed paper forms at fixed line positions: format 8 (the buyer
// and the invoice data in the form's boxes, one line per item, a small VAT table at the foot of
// the last page) and format 11 (three lines per item, two VAT groups in the total row).
#pragma once
#include "tervix/lists/szlalst/szamlaquery.h"

class TSzamlaSpecQuery : public TSzamlaQuery {
public:
    using TSzamlaQuery::TSzamlaQuery;
    void MakePageHeader() override;
    void PrintBody() override;
    void PrintItem() override;
};

class TSzamlaSpec3Query : public TSzamlaQuery {
public:
    using TSzamlaQuery::TSzamlaQuery;
    void MakePageHeader() override;
    void PrintBody() override;
    void PrintItem() override;

private:
    // A form feed and the next page's header (these forms have no page footer).
    void NextPage();
};
