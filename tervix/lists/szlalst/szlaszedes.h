// The picking lists of a serial range of one pad's invoices: the lines of the stock documents
// the printing of the invoices posted, sorted by item group, item and identifier through rows of
// the temporary list database (one printed line per row, or equal lines summed), or in invoice
// order headed by the supplier's item number.
#pragma once
#include <memory>
#include <string>

#include "tervix/lists/anyagrec.h"
#include "tervix/lists/szlalst/szlaosszesito.h"

class TRaktarRootQuery : public TSzlaCollectingQuery {
public:
    TRaktarRootQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder, const char* jobSection,
                     TPrnOut* stream);
    ~TRaktarRootQuery() override;

    // The header walk's filter: an invoice whose stock posting names an existing outgoing sales
    // document with lines; the document's warehouse sets the decimals.
    int FilterFunc() override;
    // Positions the stock posting object on the invoice's posting record: its status.
    int QueryFilterData() override;
    int QueryNonFilterData() override { return 0; }
    int Execute() override;
    // The pad's name appended to the list title.
    int FetchList() override;
    // The rows of every accepted invoice's document lines: 103 for an empty serial range, the
    // status of a row not stored, 102 after a stop, else 0.
    int QueryList() override;
    int PrintList() override;
    int TerminateList() override { return 0; }
    virtual void MakePageHead();
    void ReadListParams();

    // "<letter><warehouse>-<document>": true when the text holds all three.
    static bool ParseStockReference(const char* text, long& warehouse, long& document);

    long padKind = 1, padNumber = 1;
    long firstSerial = 1, lastSerial = 1;
    bool codeOnEveryLine = false;
    int warehouseDecimals = 0;
    int printedDecimals = 0;

protected:
    void MakeRecords(bool sorted);
    void FreeRecords();
    // Every temporary row in key order through a sub query: 0 on the first, 103 for none.
    int FirstRow(TQuery& walk);
    // The row of the document line under the walk with the goods' group, name and unit.
    void LineRow();
    // Stores the row with the quantity rounded to the warehouse's decimals: its status.
    int AddRow(double quantity);
    // The page head with the caption of the first column.
    void PageHead(const char* firstCaption);
    // The end of the body: form line 0 and a separator.
    void EndBody();

    bool warehouseFound = false;
    long warehouseType = 0;
    std::unique_ptr<SZLAANYAGKONTIR> stockPosting;
    std::unique_ptr<RAKTAR> raktar;
    std::unique_ptr<ARUTORZS> aru;
    std::unique_ptr<ANYAGFEJ> anyagFej;
    std::unique_ptr<ANYAGLAB> anyagLab;
    std::unique_ptr<FIFOBE> fifoBe;
    std::unique_ptr<FIFOKI> fifoKi;
    std::unique_ptr<CIKKCSOPORT> cikkCsoport;
    std::unique_ptr<TEMPLIST> row;
    std::unique_ptr<RAKTARTORZS> raktarTorzs;
};

class TRaktarQuery : public TRaktarRootQuery {
public:
    using TRaktarRootQuery::TRaktarRootQuery;
    // Equal lines (group, item and identifier) summed into one.
    int PrintList() override;
};

class TRaktar2Query : public TRaktarRootQuery {
public:
    using TRaktarRootQuery::TRaktarRootQuery;
    int Execute() override;
    // The document lines in invoice order with the supplier's item number.
    int PrintList() override;
    void MakePageHead() override;
};
