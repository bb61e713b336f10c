// The run every stock list shares: the list parameters, the two shapes of a run (collecting rows
// in the temporary list database under a named transaction on TEMP_TASK and printing them in key
// order under a print-phase lock, or printing directly while the source records are walked), the
// statuses of a run, the temporary row fields and the common print layout. A family gives its
// parameters, record objects, locks, FetchList, QueryList and PrintList.
#pragma once
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>

#include "tervix/lists/anyagquery.h"
#include "tervix/lists/anyagrec.h"

// ---- the temporary list row ----

inline constexpr int kTempFieldChars = 20;        // characters of a row field
inline constexpr int kTempKeyLength = 126;        // MEZO01 to MEZO06
// A row field 1 to 19 (null for any other number).
char* TempField(templist_rec& row, int field);
const char* TempField(const templist_rec& row, int field);
// A text cut to 20 characters; a number with "%.12ld"; an amount with "%.4f" (C locale).
void PutTempText(templist_rec& row, int field, const char* text);
void PutTempLong(templist_rec& row, int field, long value);
void PutTempAmount(templist_rec& row, int field, double value);
std::string TempText(const templist_rec& row, int field);
// A text over `fields` row fields from `field` on (a long name), at most `chars` characters and
// never past the last field's end; and the text read back.
void PutTempSpan(templist_rec& row, int field, int fields, const std::string& text, size_t chars);
std::string TempSpan(const templist_rec& row, int field, int fields);
long TempLong(const templist_rec& row, int field);
// Reads "%.4f" back whatever the process's numeric locale; 0 for an empty field.
double TempAmount(const templist_rec& row, int field);
// The key images of the walk over every row: all zero bytes, and all 0xFF bytes, which lie
// above every text (accented codes included) in the key's text order.
const char* TempListLowKey();
const char* TempListHighKey();

// The named transaction of a collecting walk on the process's temporary task: begun by the
// constructor, ended by End, aborted on every other way out.
class CollectTransaction {
public:
    explicit CollectTransaction(const char* name);
    ~CollectTransaction();
    CollectTransaction(const CollectTransaction&) = delete;
    CollectTransaction& operator=(const CollectTransaction&) = delete;
    int Begun() const { return status_ == 0; }
    // The status of the begin: 0 when the transaction is open, else why it could not be.
    int Status() const { return status_; }
    int End(GroupLock* lock);
    int Abort(GroupLock* lock);

private:
    TransAction trans_;
    int status_;
};

// ---- the run ----

class TAnyagListQuery : public TAnyagQuery {
public:
    // collecting: the run collects rows in the temporary list database (opened with the stock
    // database).
    TAnyagListQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder, const char* jobSection,
                    TPrnOut* stream, bool collecting);

    // Class status, parameters and pre-steps (steps 1 to 3): 0 to go on, else the run's status.
    int BeginRun();
    // The rest of the run with the record objects made (steps 4, 6 and on, by shape).
    int Run();

    // The list parameters of the profiles.
    long ParamLong(const char* key, long def) const;
    int ParamInt(const char* key, int def) const;
    std::string ParamText(const char* key, int maxChars, const char* def = "") const;
    // A switch of the stock list settings (section ANYAGLST), default 0.
    int Setting(const char* key, int def = 0) const;
    std::string SettingText(const char* key, int maxChars, const char* def) const;

    // Whether the user cancelled in the abort window (no window: never).
    bool Cancelled() { return Stopped(); }

protected:
    // ---- what a family gives
    virtual void ReadParams() {}
    // Non-zero: the run ends with 103.
    virtual int PreSteps() { return 0; }
    // The status of a run whose FetchList gave a non-zero result.
    virtual int FetchFailed(int status) { return status; }
    // Collecting shape: the records of the collecting walk and of the print phase.
    virtual void AddCollectLocks(GroupLock&) {}
    virtual void AddPrintLocks(GroupLock&) {}
    virtual int PrintLockTries() { return 1; }
    virtual const char* TransactionName() const { return "Anyag: lista"; }
    // Direct shape: the records the printing walk reads, on the query's group lock.
    virtual void AddDirectLocks(GroupLock&) {}

    // ---- shared steps
    // A collecting walk of a sub query over a key range: 103 for an empty range, 102 for a
    // cancel (polled before each record), the first failing row's status, else the walk's end.
    template <class Build>
    int CollectWalk(TQueryRoot& walk, StoreObj* record, int keyLength, int keyField, const void* from, const void* to,
                    Build&& build);
    // Stores a filled row: its status.
    virtual int StoreRow(TEMPLIST& row);
    // Walks every row in key order: 103 without rows, 102 for a cancel, 0 at the end.
    template <class Each>
    int PrintRows(TEMPLIST& row, Each&& each);
    // The same walk through a given query (a sub query keeps the root's row filter out of it).
    template <class Each>
    int PrintRowsOf(TQueryRoot& walk, TEMPLIST& row, Each&& each);
    // The page headline of a list: header, title with up to four value and label pairs, the
    // column headings; the stream is left in the data part.
    // `footerPart`, when given, writes the page footer's lines.
    void ListHeadline(const char* headerText, const char* title, std::initializer_list<const char*> pairs,
                      std::initializer_list<const char*> columns, const std::function<void()>& footerPart = {});
    // The totals block's opening (separator, form line 1, the label); the caller writes the
    // totals and calls CloseTotals.
    void OpenTotals(const char* label, int blanks);
    void CloseTotals();

    bool collecting_;
};

template <class Build>
int TAnyagListQuery::CollectWalk(TQueryRoot& walk, StoreObj* record, int keyLength, int keyField, const void* from,
                                 const void* to, Build&& build) {
    int st = walk.InitQuery(record, keyLength, keyField, from, to, 0);
    if (st == 2) return kListNothing;
    if (st != 0) return st;
    while (st == 0) {
        if (Cancelled()) return kListStopped;
        if (int rowStatus = build()) return rowStatus;
        st = walk.GetNextObj();
    }
    return st == 2 ? 0 : st;
}

template <class Each>
int TAnyagListQuery::PrintRows(TEMPLIST& row, Each&& each) {
    return PrintRowsOf(*this, row, each);
}

template <class Each>
int TAnyagListQuery::PrintRowsOf(TQueryRoot& walk, TEMPLIST& row, Each&& each) {
    int st = walk.InitQuery(&row, kTempKeyLength, dbrec::dbwtemp::K_TEMPLIST_INDEX, TempListLowKey(),
                            TempListHighKey(), 0);
    if (st == 2) return kListNothing;
    if (st != 0) return st;
    while (st == 0) {
        if (Cancelled()) return kListStopped;
        each();
        st = walk.GetNextObj();
    }
    return st == 2 ? 0 : st;
}

// ---- shared pieces of the document printouts ----

// The unit price of a document line: the selling price for movement types 3, 4, 11 and 12, else
// the movement price.
double LinePrice(int mozgasnem, const anyaglab_rec& line);
bool SellingPriceMovement(int mozgasnem);
// Positions the goods record object on the item code's record: false, with the record emptied,
// when there is none.
bool FindArticleRecord(ARUTORZS& aru, const char* code);

// A fixed-width text field as a terminated string.
template <size_t N>
std::string FieldText(const char (&field)[N]) {
    size_t n = 0;
    while (n < N && field[n]) ++n;
    return std::string(field, n);
}
