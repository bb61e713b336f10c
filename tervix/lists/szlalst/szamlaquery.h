// The printed invoice (list code 601, invoices and proforma documents): for every invoice of the
// range one document of all its pages and copies: title, seller and buyer, document data, the
// item table with its VAT buckets and subtotals, the grand total, the VAT summary by rate and
// exemption kind, advance and retention rows, the payable amount and the amount in words, the
// notes and the forint VAT lines of a foreign-currency invoice.
#pragma once
#include <string>

#include "tervix/lists/szlalst/szamlarootquery.h"

class TSzamlaQuery : public TSzamlaRootQuery {
public:
    using TSzamlaRootQuery::TSzamlaRootQuery;

    int PrintList() override;
    // The base's run, then the XML files that could not be written, in one message.
    int Execute() override;
    virtual void MakePageHeader();
    virtual void PrintTitle();
    virtual void PrintParties();
    virtual void PrintDocumentData();
    // The line naming the corrected invoice, when the invoice corrects one.
    void PrintCorrectionReference();
    virtual void PrintColumnHeader();
    virtual void PrintBody();
    virtual void PrintItem();
    virtual void PrintItemRemark(const char* lines, int count);
    // The remark lines with the supplier text and the EAN of the item on the first line (three
    // data in one line).
    virtual void PrintItemRemarkWithCode(const char* lines, int count, const char* supplierText);
    // The supplier's item code of the current item into `text` (at least 32 bytes): the warehouse
    // record's with the retailer block, the supplier-code characteristic's with the supplier-code
    // block (that one wins); whether one was found.
    bool SupplierItemCode(char* text);

    // The remark buffer of an item: lines of 40 characters.
    static constexpr int kRemarkLines = 20;
    static constexpr int kRemarkWidth = 41;
    // The electronic invoice of the current invoice, one writer per kind: 0 when written (or
    // nothing to write), else 1 with the reason in xmlFailures.
    virtual int ExportInvoiceXml(const char* path);
    virtual int ExportUblXml(const char* path);
    virtual int ExportSzamlaXml(const char* path);
    virtual int ExportTranXml(const char* path, const char* prefix);
    virtual int ExportXmlKind5(const char* path);
    // With XMLEXPORT on a device target: the folder, the file of the job name and the writer of
    // XMLEXPORTTIPUS (kind 4 appends its register line once the file is whole).
    void ExportXml();
    // The folder of the XML files (ending in a separator), created when it is the default one.
    std::string XmlFolder();
    // The lines of a failed export (file and reason), reported once after the run.
    std::vector<std::string> xmlFailures;

    // The page-break rule: before a block of n lines that does not fit, the page footer, the
    // next page's header and the column captions.
    void NeedLines(int n);
    // Writes a rule line (form line 0, a cell separator, a line feed).
    void RuleLine();

    int itemOrdinal = 1;
    int extraHeaderLines = 0;
    int lastLine = 0;   // 0 none, 1 item, 2 text line
    int topLines = 0;
    bool extraMode = false;
    bool vatCaptionOwnLine = false;  // the VAT-summary caption on a line of its own

protected:
    // The codes of the current item: the code cell (the goods code with PARAM3; with
    // CIKKSZAMCSERE the supplier's code in its place, ten blanks for none with value 2), the
    // supplier's code found, and the lines under the item that show it when it is not swapped in
    // (the retailer's line with a warehouse code, the supplier-code line).
    struct TItemCodes {
        std::string code;
        std::string found;
        std::string retailerLine;
        std::string supplierLine;
    };
    TItemCodes ItemCodes();
    // The goods remark of the current item with ARUMEGJEGYZES and the stock database open, whole
    // or wrapped into `block` (kRemarkLines of kRemarkWidth; the number of lines); no language
    // sections.
    std::string GoodsRemarkOf(const char* code);
    int GoodsRemarkLines(const char* code, char* block);
    // A warranty retention item (GARANCIALISVISSZATARTAS and key -2) goes on the retention list
    // and is printed after the totals: whether the item was one.
    bool TakeRetention(const szamlatetel_rec& item, double net);
    // The items of the invoice, each followed by the subtotal rows that RESZOSSZEG asks for.
    void PrintItemsWithSubtotals();
    virtual void SubtotalRow(const char* caption);
    // The bucket the advance row shows (with the caption eloleg: akk, else the zero rate), -1
    // for none.
    int AdvanceBucket() const;
    // The advance a bucket holds: its net, less the cash rounding line in akk.
    double AdvanceOf(int bucket) const {
        return bucket == TVatBuckets::Akk ? sums.net[bucket] - cashRounding : sums.net[bucket];
    }
    // The rows of the price discount (a price multiplier strictly between 0 and 1).
    void PriceDiscountRows();
    // The amount in words without its lead word: "[mínusz ]words[ cc/100] money", the whole
    // units and cents taken from the amount rounded to two decimals.
    std::string AmountInWords(double amount, const std::string& money, bool cents) const;

    // The value of a characteristic of a goods code, the name of a characteristic: empty when
    // there is none.
    std::string CharacteristicValue(const char* code, long characteristic);
    std::string CharacteristicName(long characteristic);

private:
    // Positions the goods record on the code (cleared when there is none).
    bool FindGoods(const char* code);
    std::string GoodsRemarkText();
    // The remark lines of the goods record in hand into `block` (kRemarkLines of kRemarkWidth)
    // and, in another language with multilingual names, the name of its section: the number of
    // lines.
    int ItemRemarks(std::string& foreignName, char* block);
    // The leading empty cells of a line under an item.
    void RemarkLead();
    // The remark lines, each on a line of its own; the first one followed by three empty cells
    // and the codes when there are codes.
    void RemarkRows(const char* lines, int count, const char* firstLineCodes);
    // Forint per unit of the invoice's currency on its performance date.
    double ForintFactor();
    void ForintVatLines();
    void ClosingBlock();
    // The leading empty cells of a total row (No. column, format 10, no dual-currency list).
    void LeadCells(bool noList);
    void Amount(double value, int decimals, const char* zeroText = "");
    const char* VatCell(double key, char* buffer) const;
    const char* SummaryCaption(int bucket) const;
};

// Registers the invoice printouts of list code 601 with the invoice print window.
void RegisterInvoicePrintQueries();
// The printouts of the other rows of the print window's choice (receipt, foreign currency,
// delivery notes); called by RegisterInvoicePrintQueries.
void RegisterInvoiceVariantQueries();
