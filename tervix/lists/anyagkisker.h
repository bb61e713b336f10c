// The retail cash sales booked as stock documents: the retail sales journal over a range of
// document numbers (list kind 720) and the daily sales of one cash register (list kind 722). A
// retail sales document is a sale (movement type 3) whose document number ends in "/" and four
// digits. Both print while they walk the document headers; the unit prices are shown with the
// item's VAT, the line values as booked.
#pragma once
#include <string>

#include "tervix/lists/anyagnaplo.h"

// The parameters and the warehouse selection of both lists: the journal's, with the last item
// code taking the first when it is empty.
class TAnyagKiskerRootQuery : public TAnyagNaploTetelesQuery {
public:
    TAnyagKiskerRootQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder, const char* jobSection,
                          TPrnOut* stream)
        : TAnyagNaploTetelesQuery(window, abort, handOverFolder, jobSection, stream, 1) {}

    // The warehouse (PARAM8's settings for the warehouse journal) into the title: 0 or 601.
    int FetchList() override { return TAnyagNaploRootQuery::FetchList(); }

protected:
    void ReadParams() override;
};

// List kind 720: the retail documents of the number range with at least one line in the item
// filter, each with those lines.
class TAnyagKiskerTetelesQuery : public TAnyagKiskerRootQuery {
public:
    using TAnyagKiskerRootQuery::TAnyagKiskerRootQuery;

    // 0 for a retail sales document, 2 for any other.
    int QueryFilterData() override;
    int PrintList() override;

    // Whether a document number ends in "/" and four digits.
    static bool RetailNumber(const char* number);

protected:
    // Moves the line object to the document's first line to print (first) or to the next one:
    // false when there is none.
    virtual bool NextLine(bool first) { return NextPassingLine(first); }
    // Walks the document headers of the key range; the headline before the first, each kept
    // document's block, then the grand total (also after a stop): 103 without a document in the
    // range, 102 after a stop, 0 at the end, else the database status.
    int WalkRetail(int keyField, int keyLength, const void* from, const void* to);
    virtual void PrintHeadline();
    void RetailDocumentBlock();
    void PrintColumnHeadings();

    double grandTotal_ = 0;
};

// List kind 722: the retail documents of one day whose text names the cash register and the day
// ("<register>-YYMMDD"), each with all its lines.
class TAnyagKiskerNapiQuery : public TAnyagKiskerTetelesQuery {
public:
    using TAnyagKiskerTetelesQuery::TAnyagKiskerTetelesQuery;

    int FilterFunc() override;
    int PrintList() override;

    // Splits a document text at its last "-": the register identifier before it (white space
    // around it dropped) and the day as six digits YYMMDD after it. False when the text has no
    // such form.
    static bool ReadRegisterDay(const char* text, std::string& reg, long& yymmdd);

    long day = 0;
    std::string cashRegister;

protected:
    void ReadParams() override;
    bool NextLine(bool first) override;
    void PrintHeadline() override;
};

void RegisterAnyagKiskerQueries();
