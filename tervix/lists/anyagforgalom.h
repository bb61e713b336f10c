// The turnover lists of the stock module by collector code (list kind 703) and by partner (list
// kinds 703 and 704): itemised, quantity summary, period summary and monthly summary. Their
// columns come from a stock print mode: each print column names the movement types it sums, with
// a quantity sign, and a multiplier with which it enters the balance; the mode's kind makes each
// print column a value column, a quantity column or a quantity/value pair. Both families collect
// rows of one shape in the temporary list database and print them the same way; they differ in
// what they walk (document lines by collector code, documents by partner), in the code's names
// and in a few collector settings.
#pragma once
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "tervix/lists/anyaglist.h"

// ---- the columns of a print mode ----

struct PrintModeColumn {
    int kind = 0;            // 0 not in use, 1 value column, 2 quantity column
    int valueMode = 0;       // 1: a value column feeds the balance; 0: a quantity column does
    int multiplier = 0;      // applied to the column's amounts in the balance
    double lineAmount = 0;   // the column's sum for the line (or group) being printed
    double total = 0;        // the column's sum for the code (the period list: the whole list)
    std::string name;
    int pair = 0;
    std::vector<std::pair<long, int>> kinds;   // (movement type, sign)
};

class PrintModeColumns {
public:
    static constexpr int kMax = 4;

    // Builds the columns from the print mode `mode` through the three record objects (the
    // column and parameter objects made on their sets): 0 when at least one column parameter was
    // read, 103 when the mode is missing or names no movement type. The itemised lists take at
    // most two value columns and none from a quantity mode.
    int Setup(ANYAGNYOMTMOD& modeObj, NYOMTOSZLOP& columnObj, OSZLOPPARAM& paramObj, long mode, bool itemised,
              int valueMode);
    // The period summary without value columns switches to quantities, the quantity summary
    // without quantity columns to values; `valueMode` follows.
    void Adjust(int subKind, int& valueMode);
    bool KindInUse(long movementType) const;
    // The position of the movement type in the column's table, or -1.
    int ColumnIndexOfKind(long movementType, int column) const;
    // Adds one line: to each column that sums its movement type and takes its quantity's sign,
    // and the balance.
    void Add(long movementType, double quantity, double price);
    bool Paired() const { return count > 0 && col[0].pair; }
    bool HasKind(int kind) const;
    void ClearLine();
    void ClearTotals();

    PrintModeColumn col[kMax];
    int count = 0;
    double balance = 0;          // of the line or group being printed
    std::vector<long> used;      // movement types named by the columns
};

// ---- the shared run ----

class TAnyagForgalomQuery : public TAnyagListQuery {
public:
    TAnyagForgalomQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder, const char* jobSection,
                        TPrnOut* stream, bool collecting);

    // The list parameters: codes, dates, warehouse, code choice, print mode and sub-kind.
    long warehouse = 1;
    long firstDate = 1;
    long lastDate = 1;
    std::string firstCode, lastCode;
    int choice = 1;          // PARAM3: 1 the first code of the documents, else the second
    long printMode = 1;
    int subKind = 1;
    int valueMode = 1;
    int firstMonth = 1, lastMonth = 1;
    PrintModeColumns columns;

protected:
    void ReadTurnoverParams();
    // The family's texts and names.
    virtual const char* HeaderText() const = 0;
    virtual const char* FirstCodeLabel() const = 0;
    virtual const char* LastCodeLabel() const = 0;
    virtual std::string PageTitle(const std::string& code) = 0;
    virtual std::string CodeName(const std::string& code) = 0;
    // Collector settings of the itemised and quantity summaries.
    virtual int DocumentBlocks() const { return 0; }
    virtual int GroupPrefix() const { return 0; }
    virtual int GroupPrefixTotals() const { return 0; }

    // FetchList, then the column set-up, under a read lock of the print-mode records: 601 when
    // refused, 103 without columns, else 0.
    int ReadColumns();
    // The columns of the summaries (the itemised lists override it).
    virtual int SetupColumns(ANYAGNYOMTMOD& mode, NYOMTOSZLOP& column, OSZLOPPARAM& param);
    // FetchList runs once per run: before the column set-up.
    bool fetched_ = false;
    int itemisedPageSize = 0;
    // Stores the optional keys `keys` that the records of the walk over `walkKey` lack, in a
    // transaction `name` of the query's own task under a write lock of the record type: 0, 601
    // when the lock is refused, else the failing store's or walk's status (nothing stored then).
    int CompleteKeys(StoreObj& record, int walkKey, const void* from, const void* to, int keyLength,
                     std::initializer_list<int> keys, const char* name);
    // One row of the itemised list (document order) or of the summaries.
    void ItemisedRow(TEMPLIST& row, const std::string& code, const anyagfej_rec& head, const anyaglab_rec& line);
    void SummaryRow(TEMPLIST& row, const std::string& code, const anyagfej_rec& head, const anyaglab_rec& line);

    void Headline();
    int PrintItemised();
    int PrintQuantity();
    int PrintPeriod();
    // The monthly summary over accumulation records of one layout (warehouse, kind, code, 12
    // receipt and 12 issue months), walked by the caller's key range with a name per code.
    template <class Rec>
    int PrintMonthly(StoreObj& record, Rec& rec, int keyField, const void* from, const void* to, int keyLength,
                     const std::function<bool(const Rec&)>& keep, const std::function<std::string(const Rec&)>& codeOf,
                     const std::function<std::string(const std::string&)>& name);

    // An upper code bound made only of tildes stands for every code above the first: the
    // 0xFF-filled highest key.
    std::string UpperCode() const;
    // The two code bounds as key images of `width` bytes.
    void CodeBound(char* out, int width, const std::string& code, bool upper) const;

    ARUTORZS* aru = nullptr;
    GYUJTOKOD* gyujto = nullptr;

private:
    void amountCell(const PrintModeColumn& c, double amount);
    void balanceCell(double amount);
    std::string itemName(const std::string& code);
    void summaryTotals(bool pageBreak);
};

// ---- collector-code lists ----

class TGyujtoSubQuery;

class TAnyagGyujtoRootQuery : public TAnyagForgalomQuery {
public:
    TAnyagGyujtoRootQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder, const char* jobSection,
                          TPrnOut* stream, bool monthly = false);

    int Execute() override;
    int FetchList() override;
    int QueryList() override;
    virtual void BuildRow(TEMPLIST&) {}

    long collectorType = 1;
    bool ledgerSwitch = false;
    bool ledgerMode = false;
    ANYAGFEJ* fej = nullptr;
    ANYAGLAB* lab = nullptr;
    FKVSZAMLA* fkv = nullptr;

protected:
    void ReadParams() override;
    int PreSteps() override;
    void AddCollectLocks(GroupLock& lock) override;
    void AddPrintLocks(GroupLock& lock) override;
    const char* TransactionName() const override;
    const char* HeaderText() const override;
    const char* FirstCodeLabel() const override;
    const char* LastCodeLabel() const override;
    std::string PageTitle(const std::string& code) override;
    std::string CodeName(const std::string& code) override;
    // The collector code of a line by the code choice.
    std::string LineCode(const anyaglab_rec& line) const;
    // Whether a code is a collector code of the list's collector type.
    bool OfCollectorType(const std::string& code);
    // Stores the missing optional collector keys of the warehouse's lines in a transaction of
    // their own: 0, 601 when the lock is refused, else the failing store's status.
    int CompleteOptionalKeys();

    friend class TGyujtoSubQuery;
};

class TAnyagGyujtoTetelesQuery : public TAnyagGyujtoRootQuery {
public:
    using TAnyagGyujtoRootQuery::TAnyagGyujtoRootQuery;
    int SetupColumns(ANYAGNYOMTMOD& mode, NYOMTOSZLOP& column, OSZLOPPARAM& param) override;
    void BuildRow(TEMPLIST& row) override;
    int PrintList() override { return PrintItemised(); }

protected:
    int DocumentBlocks() const override;
};

class TAnyagGyujtoMennyQuery : public TAnyagGyujtoRootQuery {
public:
    using TAnyagGyujtoRootQuery::TAnyagGyujtoRootQuery;
    void BuildRow(TEMPLIST& row) override;
    int PrintList() override { return PrintQuantity(); }

protected:
    int GroupPrefix() const override;
    int GroupPrefixTotals() const override;
};

class TAnyagGyujtoIdoszakQuery : public TAnyagGyujtoMennyQuery {
public:
    using TAnyagGyujtoMennyQuery::TAnyagGyujtoMennyQuery;
    int PrintList() override { return PrintPeriod(); }
};

class TAnyagGyujtoHaviQuery : public TAnyagGyujtoRootQuery {
public:
    TAnyagGyujtoHaviQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder, const char* jobSection,
                          TPrnOut* stream)
        : TAnyagGyujtoRootQuery(window, abort, handOverFolder, jobSection, stream, true) {}
    int Execute() override;
    int PrintList() override;

private:
    GYUJTOHALMOZAS* halmozas_ = nullptr;
};

// ---- partner turnover lists ----

class TAnyagPartnerRootQuery : public TAnyagForgalomQuery {
public:
    TAnyagPartnerRootQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder, const char* jobSection,
                           TPrnOut* stream, bool monthly = false);

    int Execute() override;
    int FetchList() override;
    int QueryList() override;
    virtual void BuildRow(TEMPLIST&) {}

    ANYAGFEJ* fej = nullptr;
    ANYAGLAB* lab = nullptr;

protected:
    void ReadParams() override;
    int PreSteps() override;
    void AddCollectLocks(GroupLock& lock) override;
    void AddPrintLocks(GroupLock& lock) override;
    const char* TransactionName() const override;
    const char* HeaderText() const override;
    const char* FirstCodeLabel() const override;
    const char* LastCodeLabel() const override;
    std::string PageTitle(const std::string& code) override;
    std::string CodeName(const std::string& code) override;
    std::string DocumentPartner(const anyagfej_rec& head) const;
    // Stores the missing optional partner keys of the warehouse's documents.
    int EnsurePartnerKeys();
};

class TAnyagPartnerTetelesQuery : public TAnyagPartnerRootQuery {
public:
    using TAnyagPartnerRootQuery::TAnyagPartnerRootQuery;
    int SetupColumns(ANYAGNYOMTMOD& mode, NYOMTOSZLOP& column, OSZLOPPARAM& param) override;
    void BuildRow(TEMPLIST& row) override;
    int PrintList() override { return PrintItemised(); }
};

class TAnyagPartnerMennyQuery : public TAnyagPartnerRootQuery {
public:
    using TAnyagPartnerRootQuery::TAnyagPartnerRootQuery;
    void BuildRow(TEMPLIST& row) override;
    int PrintList() override { return PrintQuantity(); }
};

class TAnyagPartnerIdoszakQuery : public TAnyagPartnerMennyQuery {
public:
    using TAnyagPartnerMennyQuery::TAnyagPartnerMennyQuery;
    int PrintList() override { return PrintPeriod(); }
};

class TAnyagPartnerHaviQuery : public TAnyagPartnerRootQuery {
public:
    TAnyagPartnerHaviQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder, const char* jobSection,
                           TPrnOut* stream)
        : TAnyagPartnerRootQuery(window, abort, handOverFolder, jobSection, stream, true) {}
    int Execute() override;
    int PrintList() override;

private:
    PARTNERHALMOZAS* halmozas_ = nullptr;
};

// Puts the collector-code and partner turnover lists into the query registry.
void RegisterAnyagForgalomQueries();
