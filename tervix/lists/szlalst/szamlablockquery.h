// The invoice printed as a receipt on a 40-column receipt printer (cash pads and simplified
// invoices): one invoice per run as a fixed sequence of lines, closed by the printer's feed and
// cut; and the delivery note of one customer on the same printer, whose priced items carry their
// dimensions on a second line.
#pragma once
#include <memory>
#include <string>

#include "pageout/prnexfmt.h"
#include "tervix/lists/blockcontrol.h"
#include "tervix/lists/szlalst/szamlarootquery.h"

class TSzamlaBlockQuery : public TSzamlaRootQuery {
public:
    // The print target is the receipt printer (32), whatever the job's own target.
    TSzamlaBlockQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder, const char* jobSection,
                      TPrnOut* stream, TSzamlaList* list);
    // Finishes the receipt (feed, and cut with a cutter) before the base goes.
    ~TSzamlaBlockQuery() override;

    int PrintList() override;
    int QueryNonFilterData() override;
    // The note in at most 88 lines of at most 39 characters, 40 bytes apart: 1.
    int SplitNote(const char* note) override;
    virtual void PrintReceipt();
    virtual void PrintReceiptItem();

    static constexpr int kNoteLines = 88;
    static constexpr int kNoteWidth = 40;
    const char* NoteLine(int i) const { return receiptNote + i * kNoteWidth; }
    char receiptNote[kNoteLines * kNoteWidth] = {};
    int receiptNoteCount = 0;

    // Whether the current invoice prints as a goods list (no buyer block, one copy).
    bool GoodsListMode() const;

    bool goodsList = false;
    // The item sums by the receipt's buckets: the invoice's rates, the zero rate and the exempt
    // kinds (TVatBuckets order).
    double Total() const { return sums.Total(); }

protected:
    BlockControl& Block() { return *block_; }
    // Every text goes to the builder as a copy (it converts and cuts what it is given).
    void Field(int width, int align, const std::string& text, int style = 0);
    void Full(int width, int align, const std::string& text, int style = 0);
    void Line();
    void Indent(int column);
    // A full line of 40 of one byte.
    void Rule(char byte);
    std::string Money(double value, const char* zeroText);
    std::string Date(long date);
    // Net and VAT of the current item by the pad's rounding, the item added to the invoice's
    // buckets (and the subtotal sums when asked): the net, `vat` its VAT.
    double PriceItem(double quantity, double& vat, bool subtotals);

    PrnExFormat format_;

private:
    std::unique_ptr<BlockControl> block_;
    bool styled_ = false;  // the line holds a field with an emphasis
    void SubtotalLine(const char* caption);
};

class TSzamlaVelkoBlockQuery : public TSzamlaBlockQuery {
public:
    using TSzamlaBlockQuery::TSzamlaBlockQuery;
    void PrintReceipt() override;
    void PrintReceiptItem() override;

private:
    // The item after a priced one was taken as its dimension line.
    bool skipped_ = false;
    bool more_ = false;
};

// The rule bytes of a receipt: "ź" and "—" of the program's code page.
inline constexpr char kReceiptRule = '\x9F';
inline constexpr char kReceiptDash = '\x97';
