// The posting lists of the invoice items by revenue ledger account: the itemised list (one page
// per account with its totals), the extract (one line per account and a grand total), their
// collector-code forms (each account's items grouped by the invoice's revenue collector code
// through summary rows of the temporary list database) and the list of the items that carry no
// account, invoice by invoice.
#pragma once
#include <memory>
#include <string>

#include "tervix/lists/anyagrec.h"
#include "tervix/lists/szlalst/szlaosszesito.h"

class TKontirListaRootQuery : public TSzlaCollectingQuery {
public:
    TKontirListaRootQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder, const char* jobSection,
                          TPrnOut* stream);
    ~TKontirListaRootQuery() override;

    // The item walk's filter: a selected pad, the invoice's fulfilment date in the range.
    int FilterFunc() override;
    // Positions the header on the item's invoice and reads its posting record when the list
    // needs the collector code: the header's status.
    int QueryFilterData() override;
    // A new pad becomes the current one: its decimals, rounding and prefix.
    int QueryNonFilterData() override;
    int Execute() override;
    // Header, headline with the ranges, column captions; the stream moves to the data part.
    virtual void MakePageHead();
    void ReadListParams();

    // Net value and VAT of the item under the walk.
    void ItemValues(double& net, double& vat);
    // The walk over the item key by account, pad kind, pad number and serial: 0 on the first
    // accepted item, 2 for none, else the status.
    int StartItemWalk();

    long startDate = 0, endDate = 0;
    std::string firstAccount, lastAccount;  // as read; an empty or "|" last account is open
    int listKind = 2;
    long currentKind = 0, currentNumber = 0;
    std::string padPrefix;
    int quantityDecimals = 2;
    int wholeRounding = 0;
    std::string currentAccount;
    double accountNet = 0, accountVat = 0;
    double collectorNet = 0, collectorVat = 0;
    std::string collector;  // the revenue collector code of the item's invoice
    int lineCount = 0;

protected:
    // Texts compared as the account and collector breaks compare them: letter case ignored.
    bool SameCode(const std::string& a, const std::string& b) const;
    void Reserve(int lines);
    // "[code] name" of the account as the page title.
    void AccountTitle(const std::string& account);
    // The itemised footer: separator, "Összesen:", three empty cells, net and VAT, separator,
    // form feed.
    void AccountFooter();
    void MakeRecords();
    void FreeRecords();
    // The first bytes of the account field of the item under the walk.
    std::string ItemAccount() const;
    // Whether the item's pad is one of the selected pads.
    bool Selected(long kind, long number) const;

    bool collectorForm = false;  // the collector forms: posting always read, delivery notes converted
    std::unique_ptr<SZAMLATETEL> byAccount;
    std::unique_ptr<SZLAPENZKONTIR> posting;
    std::unique_ptr<FKVSZAMLA> accountName;
    std::unique_ptr<GYUJTOKOD> collectorName;
    std::unique_ptr<SZAMLAOSSZESITO> summary;
};

class TKontirTetelesListaQuery : public TKontirListaRootQuery {
public:
    using TKontirListaRootQuery::TKontirListaRootQuery;
    // One page per account: 103 without items, a walk status passed on, 102 after a stop (the
    // account in progress gets its footer), else 0.
    int PrintList() override;
    void PrintItemLine(double net, double vat);
};

class TKontirKivonatListaQuery : public TKontirListaRootQuery {
public:
    using TKontirListaRootQuery::TKontirListaRootQuery;
    // One line per account and the grand total: statuses as the itemised list.
    int PrintList() override;
    void PrintAccountLine(double sum);
};

class TNemKontirozottListaQuery : public TKontirListaRootQuery {
public:
    using TKontirListaRootQuery::TKontirListaRootQuery;
    // The header walk's filter: an item of non-zero quantity without an account.
    int FilterFunc() override;
    int QueryFilterData() override { return 0; }
    // Pad by pad the invoices with items without an account: 103 when none, 102 after a stop.
    int PrintList() override;
    void PrintInvoiceItems();
};

class TKontirGyujtoListaRootQuery : public TKontirListaRootQuery {
public:
    TKontirGyujtoListaRootQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder,
                                const char* jobSection, TPrnOut* stream);
    // Collection under the named transaction, then printing under a new read lock: 601 when a
    // lock is refused; a row not stored or a stop ends the run with its status, nothing printed.
    int Execute() override;
    // One summary row per accepted item: 0, the status of a row not stored, 102 after a stop,
    // a walk status other than the end.
    int FetchList() override;
    int TerminateList() override { return 0; }
    void MakePageHead() override;

protected:
    // The first summary row in key order: 0, 103 when there is none, else the status.
    int FirstRow(TQuery& walk);
    // The collector code's name, "gyűjtőkód nélkül" for an empty code.
    std::string CollectorText(const std::string& code, bool withCode);
};

class TKontirTetelesGyujtoListaQuery : public TKontirGyujtoListaRootQuery {
public:
    using TKontirGyujtoListaRootQuery::TKontirGyujtoListaRootQuery;
    int PrintList() override;
    void PrintItemLine(double net, double vat);
};

class TKontirKivonatGyujtoListaQuery : public TKontirGyujtoListaRootQuery {
public:
    using TKontirGyujtoListaRootQuery::TKontirGyujtoListaRootQuery;
    int PrintList() override;
};
