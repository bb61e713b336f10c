// The goods and partner summaries of the invoice lists: every invoice item of the selected pads
// in a fulfilment-date range is collected as a summary row in the temporary list database, and
// the lists print the rows goods first or partner first, itemised or summed per goods and
// partner pair.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "tervix/lists/szlalst/szlalistrun.h"

// The summary rows of the temporary list database.
TERVIX_LIST_RECORD(SZAMLAOSSZESITO, szamlaosszesito_rec, dbrec::dbwtemp::SZAMLAOSSZESITO, Temp, "SZAMLAOSSZESITO");
TERVIX_LIST_RECORD(ELADASOSSZESITO, eladasosszesito_rec, dbrec::dbwtemp::ELADASOSSZESITO, Temp, "ELADASOSSZESITO");

// The byte image of a summary row key: a first and a second code, then up to three numbers.
// Text components are zero-filled after the code; `high` fills the codes left empty with 0xFF
// bytes, which lie above every code, accented ones included.
struct OsszesitoKey {
    unsigned char bytes[40] = {};
    int length = 0;
};
// Key 1014 / 1015 of SZAMLAOSSZESITO: {code of 17, code of 7, three numbers} or {7, 17, three}.
OsszesitoKey SzamlaOsszesitoKey(bool goodsFirst, const std::string& first, const std::string& second, bool high);
// Key 2014 / 2015 of ELADASOSSZESITO: {partner 7, goods 17, date} or {goods 17, partner 7, date}.
OsszesitoKey EladasOsszesitoKey(bool goodsFirst, const std::string& first, const std::string& second, bool high);

// The values of one summary row as the lists print them.
struct OsszesitoRowValues {
    double net = 0;    // final unit price × quantity, to 2 decimals
    double vat = 0;    // net × rate %, whole units except on foreign-currency pads
    double gross = 0;  // net + VAT
};
OsszesitoRowValues SzamlaOsszesitoValues(const szamlaosszesito_rec& row);
// A summary row of an invoice item: the party (the buyer or the invoice's partner), the
// invoice, the goods, and the prices × factor (the home-currency factor of a foreign-currency
// invoice, else 1; the registered price stays as stored); a VAT rate not above 0 counts as 0.
void FillOsszesitoRow(szamlaosszesito_rec& row, const szamlafej_rec& header, const szamlatetel_rec& item, bool buyer,
                      double factor);
// An invoice in a foreign currency: pad kind 4, or a delivery note (8) with a currency code.
bool ForeignInvoice(const szamlafej_rec& header);
// The letter of a pad kind on the lists: 1 and 64 "N", 2 "K", 4 "D", 8 "S", any other a blank.
char PadKindLetter(long kind);

// An invoice list that collects rows in the temporary list database before it prints.
class TSzlaCollectingQuery : public TSzlaListQuery {
public:
    using TSzlaListQuery::TSzlaListQuery;

protected:
    // Runs the collection under the named transaction on the temporary task with the records
    // read-locked as a group: 601 when the lock is refused; the transaction is aborted on every
    // way out but a collection that gave 0; the collection's result.
    int CollectRows(const char* transaction, std::initializer_list<StoreObj*> locks, const std::function<int()>& collect);
};

class TAruOsszesitoRootQuery : public TSzlaCollectingQuery {
public:
    TAruOsszesitoRootQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder, const char* jobSection,
                           TPrnOut* stream);
    ~TAruOsszesitoRootQuery() override;

    int Execute() override;
    // The invoice walk's filter: start date ≤ fulfilment date ≤ end date.
    int FilterFunc() override;
    // The row collection: 103 when no pad gave a first invoice, the status of a row that was
    // not stored, 102 after a stop, else 0.
    int FetchList() override;
    int TerminateList() override { return 0; }
    // The print phase after a good collection: PrintList on the query's task.
    virtual int PrintPhase();
    virtual void ReadListParams();
    // Header "Anyag: Áru összesítő"; the stream moves to the headline part.
    virtual void MakePageHead();

    bool GoodsFirst() const { return order != 2; }
    // The walk bounds of the rows: the chosen code's range, every other code; an open highest
    // code is the highest key.
    OsszesitoKey LowKey() const;
    OsszesitoKey HighKey() const;
    // Texts compared as the group breaks compare them: without regard to letter case.
    int GroupCompare(const char* a, const char* b) const;
    // Ends the current line against a page of 50 lines.
    void CountLines(int lines);

    long startDate = 0, endDate = 0;
    long order = 1;
    int partyKind = 1;
    int listKind = 1;
    std::string goodsFrom, goodsTo, partyFrom, partyTo;  // an empty highest code is open
    bool registeredPrice = false;

    std::unique_ptr<SZAMLAOSSZESITO> byGoods, byPartner;
    SZAMLAOSSZESITO* row = nullptr;
    int lineCount = 0;

protected:
    // The row collection of one invoice's items: the row status, 0 when all were stored.
    virtual int CollectItems();
    // The collect transaction's name, and whether the rows are kept in goods order (the
    // turnover list, kind 3, always is).
    virtual const char* CollectionName() const;
    virtual bool RowsInGoodsOrder() const { return listKind == 3 || GoodsFirst(); }
    // The itemised and the summary lists, goods first or partner first (one page per group
    // code): 103 without rows, a start status passed on, 102 after a stop (the page in progress
    // gets its total block), else 0.
    int PrintItemised();
    int PrintSummary(const std::function<void(const char*, const char*, double, double, double)>& groupLine);
    // The page title "[code] name" of the group the row opens.
    void GroupTitle(const szamlaosszesito_rec& r);
    // The page end: separator, "Összesen:" and the cells, separator.
    void PageTotal(const std::function<void()>& cells);
    // The page head of a summary (listKind 2) or itemised list: title, period, party mode and
    // the column captions; `lastCaption` heads the itemised list's last column.
    void SummaryPageHead(const char* summaryTitle, const char* itemisedTitle, const char* codeCaption,
                         const char* nameCaption, const char* lastCaption);
};

// The page heads of the goods-first and partner-first itemised and summary lists.
class TAruListaRootQuery : public TAruOsszesitoRootQuery {
public:
    using TAruOsszesitoRootQuery::TAruOsszesitoRootQuery;
    void MakePageHead() override;
};

class TPartnerListaRootQuery : public TAruOsszesitoRootQuery {
public:
    using TAruOsszesitoRootQuery::TAruOsszesitoRootQuery;
    void MakePageHead() override;
};

class TAruTetelesListaQuery : public TAruListaRootQuery {
public:
    using TAruListaRootQuery::TAruListaRootQuery;
    int PrintList() override;
};

class TPartnerTetelesListaQuery : public TPartnerListaRootQuery {
public:
    using TPartnerListaRootQuery::TPartnerListaRootQuery;
    int PrintList() override;
};

class TAruKivonatListaQuery : public TAruListaRootQuery {
public:
    using TAruListaRootQuery::TAruListaRootQuery;
    int PrintList() override;
    virtual void PrintGroupLine(const char* code, const char* name, double quantity, double net, double vat);
};

class TPartnerKivonatListaQuery : public TPartnerListaRootQuery {
public:
    using TPartnerListaRootQuery::TPartnerListaRootQuery;
    int PrintList() override;
    virtual void PrintGroupLine(const char* code, const char* name, double quantity, double net, double vat);
};
