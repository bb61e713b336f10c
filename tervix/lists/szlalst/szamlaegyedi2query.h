// The landscape invoice of layout format 10 as one customer's fixed-pitch form wants it: the page
// header, title and parties of the main printout; its own document data (the invoice number as
// buyer code / year / number), one fixed column order, a VAT summary with short exemption
// captions, a payable amount not rounded to the amount precision, and forint VAT lines that
// always show the three rates.
#pragma once
#include "tervix/lists/szlalst/szamlaquery.h"

class TSzamlaSpec2Query : public TSzamlaQuery {
public:
    using TSzamlaQuery::TSzamlaQuery;
    void PrintDocumentData() override;
    void PrintColumnHeader() override;
    void PrintBody() override;
    void PrintItem() override;
    void SubtotalRow(const char* caption) override;

private:
    // An amount with the item precision, "-" for zero.
    void ItemAmount(double value);
    // A currency document: the header's document kind 4.
    bool CurrencyDocument() const;
    // On a currency document with PARAM15 the VAT cells are "-" and there is no summary.
    bool CurrencyWithoutVat() const;
    // The VAT summary, advance and retention rows, the payable and its words, the price discount.
    void ClosingRows(int advanceBucket);
    void ForintLines();
};
