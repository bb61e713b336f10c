/*
 * Prints turnover by collector code or by partner, as itemised, quantity, period and monthly
 * lists. Execute of the collecting lists lends its record objects to the member pointers and fills
 * columns from the print mode before Run; QueryList then stores temporary rows for the movements
 * some column uses, and the print methods add the rows up through columns. The monthly lists
 * collect nothing and read an accumulation record straight through PrintMonthly. For the collected
 * lists, columns holds the line, total and balance sums, so the order of adding, printing and
 * clearing matters.
 */
#include "tervix/lists/anyagforgalom.h"

#include <algorithm>
#include <cstring>

#include "pageout/prnout.h"
#include "pageout/prnutil.h"
#include "platform/sys/ansistring.h"
#include "platform/sys/literal.h"
#include "tervix/lists/queryregistry.h"

using namespace pageout;

namespace {

#pragma pack(push, 1)
// Key 16015 of the document lines, 15024 of the documents.
struct LineKey {
    int32_t raktarkod, tetelszam, tetelsorszam;
};
struct DocumentKey {
    int32_t raktarkod, tetelszam;
};
// Keys 16018/16019 of the lines (warehouse, code, date) and 15026/15027 of the documents
// (warehouse, partner, document number).
struct CodeDateKey {
    int32_t raktarkod;
    char kod[7];
    int32_t datum;
};
// Keys 19004 and 20004 of the monthly accumulations: warehouse, code kind, code.
struct MonthlyKey {
    int32_t raktarkod;
    unsigned char szam;
    char kod[7];
};
#pragma pack(pop)
// The sizes are passed as key lengths, so padding would shift the search key. CodeDateKey is 4 + 7
// + 4 = 15 bytes and would be 16 with default alignment.
static_assert(sizeof(CodeDateKey) == 15);
static_assert(sizeof(MonthlyKey) == 12);

const char* const kMonths[] = {"január"_cp, "február"_cp, "március"_cp,   "április"_cp, "május"_cp,   "június"_cp,
                               "július"_cp, "augusztus", "szeptember", "október"_cp, "november", "december"};

// Expects 1 to 12 and does not check; MonthOf gives nothing else.
std::string MonthName(int month) { return kMonths[month - 1]; }

// Takes the month out of a yyyymmdd number: 20240315 gives 202403 - 202400 = 3. The clamp covers
// values without a valid month, such as the default date 1, which gives 0 and becomes 1, so that
// the month can index kMonths and haviertek.
int MonthOf(long date) {
    long m = date / 100 - date / 10000 * 100;
    return static_cast<int>(std::clamp(m, 1L, 12L));
}

bool CancelledPosting(unsigned char konyvmod) { return konyvmod == 2 || konyvmod == 4; }

// Codes that differ only in letter case fall into one group.
bool SameText(const std::string& a, const std::string& b) { return sys::UpperCase(a) == sys::UpperCase(b); }

// The first n characters of an item code (at most its 16).
std::string Prefix(const std::string& code, int n) { return code.substr(0, std::min<size_t>(n, 16)); }

constexpr int kItemCodeWidth = 16;

}  // namespace

// ---- PrintModeColumns ----

int PrintModeColumns::Setup(ANYAGNYOMTMOD& modeObj, NYOMTOSZLOP& columnObj, OSZLOPPARAM& paramObj, long mode,
                            bool itemised, int listValueMode) {
    *this = PrintModeColumns();
    // The set was just emptied, so a failed setup leaves no columns of an earlier print mode
    // behind.
    int32_t key = static_cast<int32_t>(mode);
    modeObj.Find(&key);
    // The key is compared again, so a search that ends on another mode counts as nothing to print.
    if (!modeObj.IsOk() || modeObj.rec.nyomtatasimodkod != key) return kListNothing;
    const int modeKind = static_cast<signed char>(modeObj.rec.tipus);
    // A mode of kind 1 has quantity columns only, while the itemised list prints value columns.
    if (itemised && modeKind == 1) return kListNothing;
    const int limit = itemised ? 2 : kMax;
    // Becomes 0 only when some column has a movement kind; a mode whose columns are all without
    // one counts as nothing to print.
    int result = kListNothing;
    for (FirstNYOMTOSZLOP(modeObj, columnObj); columnObj.IsOk() && count < limit; columnObj[NavNext]) {
        const std::string name = FieldText(columnObj.rec.oszlopnev);
        const int multiplier = static_cast<signed char>(columnObj.rec.szorzo);
        int made[2] = {-1, -1};
        // Fills the next free column and returns its index; count moves on by one with each call,
        // so a pair takes neighbouring columns.
        auto slot = [&](int kind, int flag, int pair) {
            PrintModeColumn& c = col[count];
            c.kind = kind, c.valueMode = flag, c.multiplier = multiplier, c.name = name, c.pair = pair;
            return count++;
        };
        if (itemised) {
            made[0] = slot(1, 1, 0);
        } else if (modeKind == 1 || modeKind == 2) {
            // Mode kind 1 makes a quantity column (kind 2) and mode kind 2 a value column (kind
            // 1): the two numberings run opposite ways.
            made[0] = slot(modeKind == 1 ? 2 : 1, listValueMode, 0);
        } else if (count < 3) {
            // The other modes print an entry as a quantity and value pair, quantity first for mode
            // kind 3 and value first otherwise. With count at 2 the pair takes columns 2 and 3;
            // from 3 on there is no room and the entry is skipped.
            made[0] = slot(modeKind == 3 ? 2 : 1, listValueMode, 1);
            made[1] = slot(modeKind == 3 ? 1 : 2, listValueMode, 1);
        } else {
            continue;
        }
        for (FirstOSZLOPPARAM(columnObj, paramObj); paramObj.IsOk(); paramObj[NavNext]) {
            result = 0;
            const long kind = paramObj.rec.mozgasnemkod;
            const int sign = static_cast<signed char>(paramObj.rec.elojel);
            if (!KindInUse(kind)) used.push_back(kind);
            // Both halves of a pair get the same movement kinds, so quantity and value describe
            // the same rows.
            for (int m : made)
                if (m >= 0) col[m].kinds.emplace_back(kind, sign);
        }
    }
    return result;
}

// Switches the balance to the other kind of column when the wanted one does not exist. A quantity
// list (subKind 2) with value columns only gets valueMode 1; without this Add would find no column
// to feed the balance and it would stay 0. The query's flag and the copies in the columns must
// change together.
void PrintModeColumns::Adjust(int subKind, int& listValueMode) {
    int to = -1;
    if (subKind == 3 && !HasKind(1)) to = 0;
    if (subKind == 2 && !HasKind(2)) to = 1;
    if (to < 0) return;
    listValueMode = to;
    for (int i = 0; i < count; ++i) col[i].valueMode = to;
}

bool PrintModeColumns::HasKind(int kind) const {
    for (int i = 0; i < count; ++i)
        if (col[i].kind == kind) return true;
    return false;
}

bool PrintModeColumns::KindInUse(long movementType) const {
    return std::find(used.begin(), used.end(), movementType) != used.end();
}

// Returns the position within the column's own list of movement kinds, not a column number; -1
// means the column does not take that kind or does not exist.
int PrintModeColumns::ColumnIndexOfKind(long movementType, int column) const {
    if (column < 0 || column >= count) return -1;
    const auto& k = col[column].kinds;
    for (size_t i = 0; i < k.size(); ++i)
        if (k[i].first == movementType) return static_cast<int>(i);
    return -1;
}

// Books one movement into every column that takes its kind. In a quantity column with multiplier
// -1 and valueMode 0, a quantity of 5 adds 5 to lineAmount and total but -5 to balance.
void PrintModeColumns::Add(long movementType, double quantity, double price) {
    for (int i = 0; i < count; ++i) {
        PrintModeColumn& c = col[i];
        const int at = ColumnIndexOfKind(movementType, i);
        if (c.kind == 0 || at < 0) continue;
        const int sign = c.kinds[at].second;
        const double amount = c.kind == 1 ? MovementValue(static_cast<int>(movementType), quantity, price) : quantity;
        // Sign 1 lets only positive quantities through and -1 only negative ones, so a zero passes
        // neither; any other sign takes everything.
        if ((sign == -1 && !(quantity < 0)) || (sign == 1 && !(quantity > 0))) continue;
        c.lineAmount += amount;
        c.total += amount;
        // Only the column kind chosen by valueMode feeds the balance, so the two halves of a pair
        // are never added together.
        if ((c.kind == 1 && c.valueMode == 1) || (c.kind == 2 && c.valueMode == 0)) balance += amount * c.multiplier;
    }
}

// Clears the balance as well, so a caller that still needs it must add it to its own sum first.
void PrintModeColumns::ClearLine() {
    for (auto& c : col) c.lineAmount = 0;
    balance = 0;
}

void PrintModeColumns::ClearTotals() {
    for (auto& c : col) c.total = 0;
}

// ---- TAnyagForgalomQuery ----

TAnyagForgalomQuery::TAnyagForgalomQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder,
                                         const char* jobSection, TPrnOut* stream, bool collecting)
    : TAnyagListQuery(window, abort, handOverFolder, jobSection, stream, collecting) {
    // Collector codes (and their names for partner codes), ledger accounts, long parameter 9.
    needsParamDb = true;
}

void TAnyagForgalomQuery::ReadTurnoverParams() {
    firstCode = ParamText("GYUJTO1", 15);
    lastCode = ParamText("GYUJTO2", 15);
    if (lastCode.empty()) lastCode = firstCode;
    firstDate = ParamLong("DATUM1", 1);
    lastDate = ParamLong("DATUM2", firstDate);
    warehouse = ParamLong("PARAM1", 1);
    choice = ParamInt("PARAM3", 1);
    printMode = ParamLong("PARAM4", 1);
    subKind = ParamInt("PARAM5", 1);
    // Only the quantity list starts with a quantity balance; Adjust may still change it once the
    // columns are known.
    valueMode = subKind != 2 ? 1 : 0;
    firstMonth = MonthOf(firstDate);
    lastMonth = MonthOf(lastDate);
    // Makes the next FetchList read again; it skips its work while this is set.
    fetched_ = false;
}

std::string TAnyagForgalomQuery::UpperCode() const {
    if (!lastCode.empty() && lastCode.find_first_not_of('~') == std::string::npos) return std::string(kItemCodeWidth, '\xFF');
    return lastCode;
}

// Builds one end of a key range. Codes are cut to width - 1 and padded with zeros, so a field of 7
// holds 6 characters. An upper code made only of '~' means no upper limit and fills the field with
// 0xFF, which leaves no terminating zero: the result is a key, not a C string.
void TAnyagForgalomQuery::CodeBound(char* out, int width, const std::string& code, bool upper) const {
    std::memset(out, 0, width);
    if (upper && !lastCode.empty() && lastCode.find_first_not_of('~') == std::string::npos) {
        std::memset(out, 0xFF, width);
        return;
    }
    std::memcpy(out, code.data(), std::min<size_t>(code.size(), width - 1));
}

int TAnyagForgalomQuery::SetupColumns(ANYAGNYOMTMOD& mode, NYOMTOSZLOP& column, OSZLOPPARAM& param) {
    return columns.Setup(mode, column, param, printMode, false, valueMode);
}

int TAnyagForgalomQuery::ReadColumns() {
    MakeCurrent();
    ANYAGNYOMTMOD modeObj;
    NYOMTOSZLOP columnObj{SetObj(dbrec::anyag::S_ANYAGNYOMTMODOSZLOP)};
    OSZLOPPARAM paramObj{SetObj(dbrec::anyag::S_NYOMTOSZLOPPARAM)};
    GroupLock lock;
    lock.AddRead(&modeObj, &columnObj, &paramObj, nullptr);
    lock.Lock();
    if (lock.GetLockStatus() != 2) {
        lock.Unlock();
        return kListLockRefused;
    }
    // Runs under the same lock; a failure skips the column setup, and since fetched_ is set by
    // then, a later call returns at once.
    int st = FetchList();
    if (st == 0) st = SetupColumns(modeObj, columnObj, paramObj);
    // Has to wait for the columns, since it looks at which kinds they have.
    if (st == 0) columns.Adjust(subKind, valueMode);
    lock.Unlock();
    return st;
}

// Stores the missing optional keys of the records in a key range. A refused lock, a failed
// keystore or a walk error aborts the transaction and is returned; an empty range ends with status
// 2 at once and goes straight to the commit.
int TAnyagForgalomQuery::CompleteKeys(StoreObj& record, int walkKey, const void* from, const void* to,
                                      int keyLength, std::initializer_list<int> keys, const char* name) {
    GroupLock lock('w', &record, nullptr);
    TransAction trans(&task);
    trans.Begin(name);
    lock.Lock();
    if (lock.GetLockStatus() != 2) {
        trans.Abort(&lock);
        return kListLockRefused;
    }
    // Other users get in between two records through the transaction hole.
    struct Walk : TQuery {
        Walk(TAnyagForgalomQuery* q, TransAction* t, GroupLock* l) : TQuery(q), query(q) { BeginWritingWalk(t, l); }
        // Passes the hole on to the list query, so its own handling applies between records.
        int QueryTransactionHole(TransAction* t, GroupLock* l) override { return query->QueryTransactionHole(t, l); }
        TAnyagForgalomQuery* query;
    } walk(this, &trans, &lock);
    int st = walk.InitQuery(&record, keyLength, walkKey, from, to, 0);
    while (st == 0) {
        for (int field : keys) {
            // Zero means the key is there already, so a repeated run stores nothing new. The call
            // names a field but no record: it depends on the record the walk has just made
            // current.
            if (task.stock->keyexist(field) == 0) continue;
            if (int stored = task.stock->keystore(field)) {
                trans.Abort(&lock);
                return stored;
            }
        }
        st = walk.GetNextObj();
    }
    // Status 2 is the end of the range, the one way out that may be committed.
    if (st != 2) {
        trans.Abort(&lock);
        return st;
    }
    // The stored keys are committed here, not left to the end of the transaction object.
    return trans.End(&lock);
}

// Column 2 holds the document serial and 3 the item; 9 is the quantity and 10 the price.
// SummaryRow numbers them differently, with 8 as quantity and 9 as price, so PrintItemised can
// read only rows laid out as here.
void TAnyagForgalomQuery::ItemisedRow(TEMPLIST& row, const std::string& code, const anyagfej_rec& head,
                                      const anyaglab_rec& line) {
    PutTempText(row.rec, 1, code.c_str());
    PutTempLong(row.rec, 2, head.tetelszam);
    PutTempText(row.rec, 3, FieldText(line.cikkszam).c_str());
    PutTempLong(row.rec, 7, head.datum);
    PutTempLong(row.rec, 8, head.mozgasnem);
    PutTempAmount(row.rec, 9, line.mozgas);
    PutTempAmount(row.rec, 10, LinePrice(head.mozgasnem, line));
}

// PrintQuantity reads these columns back, and PrintPeriod all but the item in column 2.
void TAnyagForgalomQuery::SummaryRow(TEMPLIST& row, const std::string& code, const anyagfej_rec& head,
                                     const anyaglab_rec& line) {
    PutTempText(row.rec, 1, code.c_str());
    PutTempText(row.rec, 2, FieldText(line.cikkszam).c_str());
    PutTempLong(row.rec, 7, head.mozgasnem);
    PutTempAmount(row.rec, 8, line.mozgas);
    PutTempAmount(row.rec, 9, LinePrice(head.mozgasnem, line));
}

void TAnyagForgalomQuery::Headline() {
    MakeHeader("Anyag:", HeaderText());
    *prnOut << headline;
    const char* title = subKind == 3 ? "Időszaki érték kivonat"_cp : subKind == 4 ? "Havi érték kivonat"_cp : "!/*title*/";
    char first[32] = {}, last[32] = {};
    // The monthly list covers whole months, so it shows month names in place of dates.
    if (subKind == 4) {
        std::snprintf(first, sizeof first, "%s", MonthName(firstMonth).c_str());
        std::snprintf(last, sizeof last, "%s", MonthName(lastMonth).c_str());
        MakeHeadline(title, last, "Utolsó hónap:"_cp, first, "Kezdő hónap:"_cp, lastCode.c_str(), LastCodeLabel(),
                     firstCode.c_str(), FirstCodeLabel());
    } else {
        prnOut->FormatDate(firstDate, first, 1, 0, 0);
        prnOut->FormatDate(lastDate, last, 1, 0, 0);
        MakeHeadline(title, last, "Utolsó dátum:"_cp, first, "Kezdő dátum:"_cp, lastCode.c_str(), LastCodeLabel(),
                     firstCode.c_str(), FirstCodeLabel());
    }
    // Writes one cell in either case; leaving out an empty one would shift the cells after it.
    auto name = [&](const PrintModeColumn& c) {
        if (c.kind != 0 && !c.name.empty())
            *prnOut << c.name;
        else
            *prnOut << blank;
    };
    if (subKind == 1) {
        *prnOut << "Tétel"_cp << "Dátum"_cp << "Kód"_cp << "Név"_cp << "Mennyiség"_cp << "Egységár"_cp;
        for (int i = 0; i < 2; ++i) {
            if (columns.col[i].kind == 1)
                name(columns.col[i]);
            else
                *prnOut << blank;
        }
    } else if (subKind == 4) {
        *prnOut << "Forgalom" << "Egyenleg" << linefeed << "Gyűjtő"_cp << "Megnevezés"_cp << "Bevétel"_cp
                << "Kiadás"_cp << "Bevétel"_cp << "Kiadás"_cp;
    } else {
        // A pair shares one name, taken from its first column, so only columns 0 and 2 are asked
        // and blanks fill the remaining cells.
        if (columns.Paired()) {
            *prnOut << blank;
            name(columns.col[0]);
            *prnOut << blank << blank;
            if (columns.col[2].kind != 0)
                name(columns.col[2]);
            else
                *prnOut << blank;
            *prnOut << blank;
        } else {
            for (int i = 0; i < PrintModeColumns::kMax; ++i) {
                name(columns.col[i]);
                if (i == 0 || i == 2) *prnOut << blank;
            }
        }
        *prnOut << (valueMode ? "Érték"_cp : "Mennyiség"_cp) << linefeed << "Kód"_cp << "Megnevezés"_cp;
        for (const auto& c : columns.col) {
            if (c.kind == 1)
                *prnOut << "érték"_cp;
            else if (c.kind == 2)
                *prnOut << "mennyiség"_cp;
            else
                *prnOut << blank;
        }
        *prnOut << "egyenleg";
    }
    *prnOut << linefeed << lineseparator << footer << data;
}

void TAnyagForgalomQuery::amountCell(const PrintModeColumn& c, double amount) {
    if (c.kind == 1)
        *prnOut << amount;
    else if (c.kind == 2)
        *prnOut << real(amount, quantityDecimals, nullptr);
    else
        *prnOut << blank;
}

// Follows valueMode rather than a column, because the balance is made of the kind valueMode
// selects.
void TAnyagForgalomQuery::balanceCell(double amount) {
    if (valueMode)
        *prnOut << amount;
    else
        *prnOut << real(amount, quantityDecimals, nullptr);
}

std::string TAnyagForgalomQuery::itemName(const std::string& code) {
    return FindArticleRecord(*aru, code.c_str()) ? FieldText(aru->rec.nev) : std::string();
}

// Prints each stock line and closes documents and codes behind it: a change is noticed only when
// the next row arrives, so the sums and documentNumber still describe the previous document at
// that moment.
int TAnyagForgalomQuery::PrintItemised() {
    TEMPLIST row;
    std::string current, document;
    long lastSerial = -1;
    double quantityTotal = 0, codeBalance = 0;
    double documentQuantity = 0, documentAmount[2] = {0, 0};
    std::string documentNumber;
    bool started = false;
    const int blocks = DocumentBlocks();
    auto documentBlock = [&] {
        // A setting of 0 prints no block, 1 prints it with the document number label and any other
        // value without the label.
        if (blocks) {
            *prnOut << form(1) << blank << blank;
            if (blocks == 1)
                *prnOut << "Bizonylatszám:"_cp;
            else
                *prnOut << blank;
            if (documentNumber.empty())
                *prnOut << blank;
            else
                *prnOut << documentNumber;
            *prnOut << cellseparator << blank;
            for (int i = 0; i < 2; ++i) {
                if (columns.col[i].kind != 0)
                    *prnOut << cellseparator;
                else
                    *prnOut << blank;
            }
            *prnOut << linefeed << blank << blank << blank << blank;
            char q[64] = {}, text[80] = {};
            prnOut->FormatDouble(documentQuantity, q, quantityDecimals, nullptr);
            std::snprintf(text, sizeof text, "[%s]", q);
            *prnOut << text << blank;
            for (int i = 0; i < 2; ++i) {
                if (columns.col[i].kind != 0)
                    *prnOut << documentAmount[i];
                else
                    *prnOut << blank;
            }
            *prnOut << linefeed << linefeed;
        }
        // Outside the condition because the rows add to these sums even when no block is printed.
        documentQuantity = 0, documentAmount[0] = documentAmount[1] = 0;
    };
    auto codeEnd = [&] {
        // Collects the balance that Add has gathered over all lines of the code; the row step
        // clears lineAmount line by line but leaves balance alone until here.
        codeBalance += columns.balance;
        columns.balance = 0;
        *prnOut << request(5) << form(0) << lineseparator << form(2) << "Forgalom összesen:"_cp << blank << blank
                << blank << blank << blank;
        for (int i = 0; i < 2; ++i) {
            if (columns.col[i].kind == 1)
                *prnOut << columns.col[i].total;
            else
                *prnOut << blank;
        }
        *prnOut << linefeed << form(0) << lineseparator << form(2) << "Egyenleg:" << blank << blank << blank;
        char q[64] = {}, text[80] = {};
        prnOut->FormatDouble(quantityTotal, q, quantityDecimals, nullptr);
        std::snprintf(text, sizeof text, "[%s]", q);
        *prnOut << text << blank << blank << codeBalance << linefeed << form(0) << lineseparator;
        codeBalance = quantityTotal = 0;
        columns.ClearTotals();
        columns.ClearLine();
    };
    Headline();
    *prnOut << autopage(true) << counter(0) << size(itemisedPageSize);
    int st = PrintRows(row, [&] {
        const std::string code = TempText(row.rec, 1);
        const long serial = TempLong(row.rec, 2);
        // The order is fixed: the document block belongs inside the code's part, so it goes before
        // codeEnd, and its sums must be reset before the new row is added.
        if (started && (serial != lastSerial || !SameText(code, current))) documentBlock();
        if (started && !SameText(code, current)) {
            codeEnd();
            *prnOut << formfeed;
        }
        if (!started || !SameText(code, current)) {
            *prnOut << title(PageTitle(code).c_str());
            current = code;
            // Forces serial and date to be printed for the first line of a code, even if the
            // previous code ended with the same document.
            lastSerial = -1;
        }
        started = true;
        const double quantity = TempAmount(row.rec, 9);
        const double price = TempAmount(row.rec, 10);
        // Adds the quantity as it is printed, rounded, so the bracketed total matches the lines
        // above it.
        quantityTotal += Round(quantity, quantityDecimals);
        columns.Add(TempLong(row.rec, 8), quantity, price);
        *prnOut << form(1);
        if (serial != lastSerial)
            *prnOut << serial << date(TempLong(row.rec, 7));
        else
            *prnOut << blank << blank;
        const std::string item = TempText(row.rec, 3);
        *prnOut << item;
        const std::string n = itemName(item);
        if (n.empty())
            *prnOut << blank;
        else
            *prnOut << n;
        *prnOut << real(quantity, quantityDecimals, nullptr) << price;
        for (int i = 0; i < 2; ++i) {
            if (columns.col[i].kind != 0) {
                *prnOut << columns.col[i].lineAmount;
                documentAmount[i] += columns.col[i].lineAmount;
                columns.col[i].lineAmount = 0;
            } else {
                *prnOut << blank;
            }
        }
        *prnOut << linefeed;
        documentQuantity += quantity;
        documentNumber = TempText(row.rec, 11);
        lastSerial = serial;
    });
    // Nothing found or a stop leaves without closing lines; otherwise the last document and code
    // are closed here, as no further row does it.
    if (st == kListNothing || st == kListStopped) return st;
    if (started) {
        documentBlock();
        codeEnd();
    }
    return st;
}

// Leaves the last line unfinished just before its balance cell; the caller must write the balance
// and end the line.
void TAnyagForgalomQuery::summaryTotals(bool pageBreak) {
    *prnOut << request(5) << form(0) << lineseparator << form(1) << "Forgalom összesen:"_cp << blank;
    for (const auto& c : columns.col) amountCell(c, c.total);
    *prnOut << blank << linefeed << form(0) << lineseparator << form(1) << "Egyenleg:" << blank << blank << blank
            << blank << blank;
    (void)pageBreak;
}

int TAnyagForgalomQuery::PrintQuantity() {
    TEMPLIST row;
    std::string current, group, groupCode, subPrefix;
    double codeBalance = 0;
    double subtotal[PrintModeColumns::kMax] = {};
    bool started = false;
    // With prefix 3 the items ABC10 and ABC20 share one line. sub works only without prefix: each
    // item keeps its line and a subtotal follows whenever the first sub characters change.
    const int prefix = std::min(GroupPrefix(), kItemCodeWidth);
    const int sub = prefix ? 0 : std::min(GroupPrefixTotals(), kItemCodeWidth);
    auto groupKey = [&](const std::string& item) { return prefix ? Prefix(item, prefix) : item; };
    auto groupLine = [&] {
        codeBalance += columns.balance;
        *prnOut << form(1);
        if (prefix) {
            *prnOut << Prefix(groupCode, prefix) << "cikkszám csoport"_cp;
        } else {
            *prnOut << groupCode;
            const std::string n = itemName(groupCode);
            if (n.empty())
                *prnOut << blank;
            else
                *prnOut << n;
        }
        for (int i = 0; i < PrintModeColumns::kMax; ++i) {
            amountCell(columns.col[i], columns.col[i].lineAmount);
            if (sub) subtotal[i] += columns.col[i].lineAmount;
        }
        balanceCell(columns.balance);
        *prnOut << linefeed;
        columns.ClearLine();
    };
    auto subtotalLine = [&] {
        *prnOut << form(0) << lineseparator << form(1) << subPrefix << "cikkszám csoport összesen:"_cp;
        for (int i = 0; i < PrintModeColumns::kMax; ++i) {
            amountCell(columns.col[i], subtotal[i]);
            subtotal[i] = 0;
        }
        *prnOut << linefeed << linefeed;
    };
    auto codeEnd = [&] {
        summaryTotals(true);
        *prnOut << codeBalance << linefeed << form(0) << lineseparator;
        codeBalance = 0;
        columns.ClearTotals();
    };
    Headline();
    *prnOut << autopage(true) << counter(0) << size(50);
    int st = PrintRows(row, [&] {
        const std::string code = TempText(row.rec, 1);
        const std::string item = TempText(row.rec, 2);
        const bool codeChange = started && !SameText(code, current);
        // The three levels close from the inside out. groupLine adds its amounts to the subtotal
        // and subtotalLine clears that, so swapping them would push a group into the next
        // subtotal.
        if (started && (codeChange || !SameText(groupKey(item), group))) groupLine();
        if (started && sub && (codeChange || !SameText(Prefix(item, sub), subPrefix))) subtotalLine();
        if (codeChange) {
            codeEnd();
            *prnOut << formfeed;
        }
        if (!started || codeChange) {
            *prnOut << title(PageTitle(code).c_str());
            current = code;
        }
        // groupCode keeps the first item of the group, whose code supplies the printed prefix or
        // the article name.
        if (!started || codeChange || !SameText(groupKey(item), group)) group = groupKey(item), groupCode = item;
        if (sub) subPrefix = Prefix(item, sub);
        started = true;
        // Comes last, because the calls above must still see the sums without this row.
        columns.Add(TempLong(row.rec, 7), TempAmount(row.rec, 8), TempAmount(row.rec, 9));
    });
    if (st == kListNothing || st == kListStopped) return st;
    if (started) {
        groupLine();
        if (sub) subtotalLine();
        codeEnd();
    }
    return st;
}

int TAnyagForgalomQuery::PrintPeriod() {
    TEMPLIST row;
    std::string current;
    double grandBalance = 0;
    bool started = false;
    auto codeLine = [&] {
        grandBalance += columns.balance;
        *prnOut << form(1) << current;
        const std::string n = CodeName(current);
        if (n.empty())
            *prnOut << blank;
        else
            *prnOut << n;
        for (const auto& c : columns.col) amountCell(c, c.lineAmount);
        balanceCell(columns.balance);
        *prnOut << linefeed;
        columns.ClearLine();
    };
    Headline();
    *prnOut << autopage(true) << counter(0) << size(50);
    int st = PrintRows(row, [&] {
        const std::string code = TempText(row.rec, 1);
        if (started && !SameText(code, current)) codeLine();
        current = code;
        started = true;
        columns.Add(TempLong(row.rec, 7), TempAmount(row.rec, 8), TempAmount(row.rec, 9));
    });
    // Unlike in PrintItemised and PrintQuantity, a stopped list still prints its last line and
    // totals, and the stop status is returned after them.
    if (st == kListNothing) return st;
    if (started) codeLine();
    summaryTotals(false);
    balanceCell(grandBalance);
    *prnOut << linefeed << form(0) << lineseparator;
    return st;
}

// Prints one line per accumulation record that keep accepts, with the sums of the chosen months.
// The heading is made only after the first record is found, so an empty range returns kListNothing
// and prints nothing.
template <class Rec>
int TAnyagForgalomQuery::PrintMonthly(StoreObj& record, Rec& rec, int keyField, const void* from, const void* to,
                                      int keyLength, const std::function<bool(const Rec&)>& keep,
                                      const std::function<std::string(const Rec&)>& codeOf,
                                      const std::function<std::string(const std::string&)>& name) {
    struct Walk : TQuery {
        Walk(TQuery* parent, Rec& r, const std::function<bool(const Rec&)>& k) : TQuery(parent), rec(r), keep(k) {}
        int FilterFunc() override { return keep(rec) ? 1 : 0; }
        // A reference, so that keep sees the record the walk has just read.
        Rec& rec;
        const std::function<bool(const Rec&)>& keep;
    } walk(this, rec, keep);
    int st = walk.InitQuery(&record, keyLength, keyField, from, to, 0);
    if (st == 2) return kListNothing;
    if (st != 0) return st;
    Headline();
    *prnOut << pageout::form(1) << pageout::size(50) << pageout::counter(0) << pageout::autopage(true);
    double allIn = 0, allOut = 0;
    // Puts the difference into one of two cells: 500 in and 300 out print 200 and 0, while 300 in
    // and 500 out print 0 and 200.
    auto balancePair = [&](double in, double out) {
        if (in - out > 0)
            *prnOut << in - out << 0.0;
        else
            *prnOut << 0.0 << out - in;
    };
    while (st == 0) {
        if (Cancelled()) return kListStopped;
        double in = 0, out = 0;
        // The first twelve values are the monthly receipts and the next twelve the issues: March
        // reads index 2 and index 14.
        for (int m = firstMonth; m <= lastMonth; ++m) in += rec.haviertek[m - 1], out += rec.haviertek[12 + m - 1];
        const std::string code = codeOf(rec);
        *prnOut << code;
        const std::string n = name(code);
        if (n.empty())
            *prnOut << pageout::blank;
        else
            *prnOut << n;
        *prnOut << in << out;
        balancePair(in, out);
        *prnOut << pageout::linefeed;
        allIn += in, allOut += out;
        st = walk.GetNextObj();
    }
    if (st != 2) return st;
    *prnOut << pageout::form(0) << pageout::lineseparator << pageout::form(1) << "Forgalom \xF6sszesen:"
            << pageout::blank << allIn << allOut;
    // Nets the grand sums, not the line balances: lines of 500/300 and 100/200 show 200 and 0,
    // then 0 and 100, while the total shows 100 and 0.
    balancePair(allIn, allOut);
    *prnOut << pageout::linefeed << pageout::form(0) << pageout::lineseparator;
    return 0;
}

// ---- collector-code lists ----

class TGyujtoSubQuery : public TQuery {
public:
    explicit TGyujtoSubQuery(TAnyagGyujtoRootQuery* root) : TQuery(root), root_(root) {}
    // Tests the line itself first and reads its document only when that passes. A kept line leaves
    // fej on its document, which QueryList and BuildRow then use.
    int FilterFunc() override {
        const anyaglab_rec& l = root_->lab->rec;
        // Needed although the key range has dates: the key sorts by code first, so for codes
        // between the two ends the walk meets lines of any date.
        if (l.datum < root_->firstDate || l.datum > root_->lastDate) return 0;
        if (!root_->ledgerMode && !root_->OfCollectorType(root_->LineCode(l))) return 0;
        root_->lab->ToANYAGFEJ(*root_->fej);
        if (!root_->fej->IsOk()) return 0;
        return !CancelledPosting(root_->fej->rec.konyvmod);
    }

private:
    TAnyagGyujtoRootQuery* root_;
};

TAnyagGyujtoRootQuery::TAnyagGyujtoRootQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder,
                                             const char* jobSection, TPrnOut* stream, bool monthly)
    : TAnyagForgalomQuery(window, abort, handOverFolder, jobSection, stream, !monthly) {
    itemisedPageSize = 0;
}

void TAnyagGyujtoRootQuery::ReadParams() {
    ReadTurnoverParams();
    ParamInt("PARAM2", 1);
    collectorType = ParamLong("PARAM6", 1);
}

const char* TAnyagGyujtoRootQuery::HeaderText() const { return "Gyűjtő lista"_cp; }
const char* TAnyagGyujtoRootQuery::FirstCodeLabel() const { return "Kezdő gyűjtő:"_cp; }
const char* TAnyagGyujtoRootQuery::LastCodeLabel() const { return "Utolsó gyűjtő:"_cp; }
const char* TAnyagGyujtoRootQuery::TransactionName() const { return "Anyag: Gyűjtő listák"_cp; }

std::string TAnyagGyujtoRootQuery::PageTitle(const std::string& code) {
    return ledgerMode ? FkvSzamlaKodNev(fkv, code.c_str()) : GyujtoKodNev(gyujto, code.c_str());
}

std::string TAnyagGyujtoRootQuery::CodeName(const std::string& code) {
    return ledgerMode ? FkvSzamlaNev(fkv, code.c_str()) : GyujtoNev(gyujto, code.c_str());
}

// QueryList chooses its walk key by the same test on choice; the two must agree, or rows would
// carry a code outside the range walked.
std::string TAnyagGyujtoRootQuery::LineCode(const anyaglab_rec& line) const {
    return choice == 1 ? FieldText(line.gyujtokod1) : FieldText(line.gyujtokod2);
}

bool TAnyagGyujtoRootQuery::OfCollectorType(const std::string& code) {
    // The record found last serves while its type and code still match.
    if (gyujto->rec.gyujtotipuskod == collectorType && FieldText(gyujto->rec.gyujtokod) == code && !code.empty())
        return true;
    char key[sizeof gyujto->rec.gyujtokod] = {};
    std::memcpy(key, code.data(), std::min(code.size(), sizeof key - 1));
    if (gyujto->Find(KeyObj(dbrec::param::K_GYUJTOKOD_GYUJTOKOD, key, sizeof key)) != 0 ||
        std::strncmp(gyujto->rec.gyujtokod, key, sizeof key) != 0) {
        // Emptied so that the shortcut above cannot match a record left over from the failed
        // search.
        gyujto->clear();
        return false;
    }
    return gyujto->rec.gyujtotipuskod == collectorType;
}

// Covers the lines of the warehouse from serial 1 up, and completes both collector keys whatever
// choice says.
int TAnyagGyujtoRootQuery::CompleteOptionalKeys() {
    MakeCurrent();
    ANYAGLAB line{KeyObj(dbrec::anyag::K_ANYAGLAB_AZON, nullptr)};
    LineKey from{static_cast<int32_t>(warehouse), 1, 1};
    LineKey to{static_cast<int32_t>(warehouse), 0x7fffffff, 0x7fffffff};
    return CompleteKeys(line, dbrec::anyag::K_ANYAGLAB_AZON, &from, &to, sizeof from,
                        {dbrec::anyag::K_ANYAGLAB_GYUJTO1, dbrec::anyag::K_ANYAGLAB_GYUJTO2},
                        "Anyag: gyűjtő optional key"_cp);
}

int TAnyagGyujtoRootQuery::PreSteps() { return CompleteOptionalKeys(); }

int TAnyagGyujtoRootQuery::FetchList() {
    if (fetched_) return 0;
    fetched_ = true;
    RAKTAR raktar;
    if (int st = ReadRaktar(&raktar, warehouse)) return st;
    LONGPARAM param;
    param.BindDb(task.param);
    long value = 0;
    // Off when the parameter database is absent or closed, or when LongParam finds no value; the
    // order of the tests keeps LongParam from being called without an open database.
    ledgerSwitch = task.param && task.param->IsOpen() && LongParam(&param, ListParamId(moduleIndex, dbCode, 9), value) &&
                   value != 0;
    // Ledger mode applies only to the second code, so choice 1 always works with collectors.
    ledgerMode = choice != 1 && ledgerSwitch;
    return 0;
}

int TAnyagGyujtoRootQuery::Execute() {
    if (int st = BeginRun()) return st;
    MakeCurrent();
    ANYAGFEJ fejObj;
    ANYAGLAB labObj;
    ARUTORZS aruObj;
    GYUJTOKOD gyujtoObj;
    FKVSZAMLA fkvObj;
    fej = &fejObj, lab = &labObj, aru = &aruObj, gyujto = &gyujtoObj, fkv = &fkvObj;
    // Declared after the record objects and so destroyed before them: the pointers are cleared on
    // every return while the objects still exist.
    struct Reset {
        TAnyagGyujtoRootQuery* q;
        ~Reset() { q->fej = nullptr, q->lab = nullptr, q->aru = nullptr, q->gyujto = nullptr, q->fkv = nullptr; }
    } reset{this};
    // Each failure of ReadColumns, a refused lock included, is reported as nothing to print.
    if (ReadColumns() != 0) return kListNothing;
    return Run();
}

// gyujto is needed here too, because the filter looks up the collector's type.
void TAnyagGyujtoRootQuery::AddCollectLocks(GroupLock& lock) { lock.AddRead(fej, lab, gyujto, nullptr); }

void TAnyagGyujtoRootQuery::AddPrintLocks(GroupLock& lock) { lock.AddRead(aru, gyujto, fkv, nullptr); }

int TAnyagGyujtoRootQuery::QueryList() {
    TGyujtoSubQuery walk(this);
    CodeDateKey from{}, to{};
    from.raktarkod = to.raktarkod = static_cast<int32_t>(warehouse);
    CodeBound(from.kod, sizeof from.kod, firstCode, false);
    CodeBound(to.kod, sizeof to.kod, lastCode, true);
    from.datum = static_cast<int32_t>(firstDate);
    to.datum = static_cast<int32_t>(lastDate);
    const int key = choice == 1 ? dbrec::anyag::K_ANYAGLAB_GYUJTO1 : dbrec::anyag::K_ANYAGLAB_GYUJTO2;
    return CollectWalk(walk, lab, sizeof from, key, &from, &to, [&]() -> int {
        // A movement kind that no column takes is left out of the list altogether.
        if (!columns.KindInUse(fej->rec.mozgasnem)) return 0;
        TEMPLIST row;
        BuildRow(row);
        return StoreRow(row);
    });
}

int TAnyagGyujtoTetelesQuery::SetupColumns(ANYAGNYOMTMOD& mode, NYOMTOSZLOP& column, OSZLOPPARAM& param) {
    return columns.Setup(mode, column, param, printMode, true, valueMode);
}

void TAnyagGyujtoTetelesQuery::BuildRow(TEMPLIST& row) {
    ItemisedRow(row, LineCode(lab->rec), fej->rec, lab->rec);
    PutTempText(row.rec, 11, FieldText(fej->rec.bizonylatszam).c_str());
}

int TAnyagGyujtoTetelesQuery::DocumentBlocks() const { return Setting("GYUJTOTETELESBIZONYLAT", 0); }

void TAnyagGyujtoMennyQuery::BuildRow(TEMPLIST& row) { SummaryRow(row, LineCode(lab->rec), fej->rec, lab->rec); }

int TAnyagGyujtoMennyQuery::GroupPrefix() const { return Setting("GYUJTOMENNYCSOPORT", 0); }

// Has an effect only while GroupPrefix is 0, since PrintQuantity ignores it otherwise.
int TAnyagGyujtoMennyQuery::GroupPrefixTotals() const { return Setting("GYUJTOMENNYCSOPORTOSSZ", 0); }

// Does its own locking and printing instead of calling BeginRun and Run. The parameters must be
// read first, the lock taken next, and FetchList called before PrintList because it sets
// ledgerMode, which decides how codes are filtered and named.
int TAnyagGyujtoHaviQuery::Execute() {
    if (classStatus_ != 0) return static_cast<int>(classStatus_);
    ReadParams();
    MakeCurrent();
    GYUJTOHALMOZAS halmozasObj;
    GYUJTOKOD gyujtoObj;
    FKVSZAMLA fkvObj;
    RAKTAR raktarObj;
    gyujto = &gyujtoObj, fkv = &fkvObj;
    GroupLock& lock = QueryLock();
    lock.Clear();
    lock.AddRead(&raktarObj, &halmozasObj, &gyujtoObj, nullptr);
    lock.Lock();
    if (lock.GetLockStatus() != 2) {
        lock.Clear();
        gyujto = nullptr, fkv = nullptr;
        // Kept so that a further Execute returns the refusal at its first test.
        classStatus_ = kListLockRefused;
        return kListLockRefused;
    }
    FetchList();
    MakeCurrent();
    halmozas_ = &halmozasObj;
    int st = PrintList();
    halmozas_ = nullptr;
    MakeCurrent();
    TerminateList();
    lock.Unlock();
    lock.Clear();
    gyujto = nullptr, fkv = nullptr;
    return st;
}

int TAnyagGyujtoHaviQuery::PrintList() {
    // The record is set only while Execute runs; called outside it, the list has nothing to print.
    if (!halmozas_) return kListNothing;
    MonthlyKey from{}, to{};
    from.raktarkod = to.raktarkod = static_cast<int32_t>(warehouse);
    from.szam = to.szam = static_cast<unsigned char>(choice == 1 ? 1 : 2);
    CodeBound(from.kod, sizeof from.kod, firstCode, false);
    CodeBound(to.kod, sizeof to.kod, lastCode, true);
    // In ledger mode every code in range is kept, since the codes are then not collectors with a
    // type to compare.
    return PrintMonthly<gyujtohalmozas_rec>(
        *halmozas_, halmozas_->rec, dbrec::anyag::K_GYUJTOHALMOZAS_AZON, &from, &to, sizeof from,
        [&](const gyujtohalmozas_rec& r) { return ledgerMode || OfCollectorType(FieldText(r.gyujtokod)); },
        [](const gyujtohalmozas_rec& r) { return FieldText(r.gyujtokod); },
        [&](const std::string& code) { return CodeName(code); });
}

// ---- partner turnover lists ----

class TPartnerSubQuery : public TQuery {
public:
    explicit TPartnerSubQuery(TAnyagPartnerRootQuery* root) : TQuery(root), root_(root) {}
    // Works on fej alone; the date test does the job that the widened key range in QueryList
    // leaves open.
    int FilterFunc() override {
        const anyagfej_rec& h = root_->fej->rec;
        return h.datum >= root_->firstDate && h.datum <= root_->lastDate && !CancelledPosting(h.konyvmod);
    }

private:
    TAnyagPartnerRootQuery* root_;
};

TAnyagPartnerRootQuery::TAnyagPartnerRootQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder,
                                               const char* jobSection, TPrnOut* stream, bool monthly)
    : TAnyagForgalomQuery(window, abort, handOverFolder, jobSection, stream, !monthly) {
    itemisedPageSize = 50;
}

void TAnyagPartnerRootQuery::ReadParams() {
    ReadTurnoverParams();
    // A partner code has at most 6 characters.
    if (firstCode.size() > 6) firstCode.resize(6);
    // An upper code of '~' alone is left as it is, because CodeBound takes it as no upper limit.
    if (lastCode.size() > 6 && lastCode.find_first_not_of('~') != std::string::npos) lastCode.resize(6);
}

const char* TAnyagPartnerRootQuery::HeaderText() const { return "Partner lista"; }
const char* TAnyagPartnerRootQuery::FirstCodeLabel() const { return "Kezdő partner:"_cp; }
const char* TAnyagPartnerRootQuery::LastCodeLabel() const { return "Utolsó partner:"_cp; }
const char* TAnyagPartnerRootQuery::TransactionName() const { return "Anyag: Partner listák"_cp; }
std::string TAnyagPartnerRootQuery::PageTitle(const std::string& code) { return GyujtoKodNev(gyujto, code.c_str()); }
std::string TAnyagPartnerRootQuery::CodeName(const std::string& code) { return GyujtoNev(gyujto, code.c_str()); }

std::string TAnyagPartnerRootQuery::DocumentPartner(const anyagfej_rec& head) const {
    return choice == 1 ? FieldText(head.partner1) : FieldText(head.partner2);
}

int TAnyagPartnerRootQuery::EnsurePartnerKeys() {
    MakeCurrent();
    ANYAGFEJ head;
    DocumentKey from{static_cast<int32_t>(warehouse), 1};
    DocumentKey to{static_cast<int32_t>(warehouse), 0x7fffffff};
    return CompleteKeys(head, dbrec::anyag::K_ANYAGFEJ_AZON, &from, &to, sizeof from,
                        {dbrec::anyag::K_ANYAGFEJ_PARTNER1, dbrec::anyag::K_ANYAGFEJ_PARTNER2},
                        "Anyag: partner optional key");
}

int TAnyagPartnerRootQuery::PreSteps() { return EnsurePartnerKeys(); }

int TAnyagPartnerRootQuery::FetchList() {
    if (fetched_) return 0;
    fetched_ = true;
    return SelectRaktar(warehouse);
}

int TAnyagPartnerRootQuery::Execute() {
    if (int st = BeginRun()) return st;
    MakeCurrent();
    // Same test as in QueryList, so fej is opened on the key that is walked there.
    const int key = choice == 1 ? dbrec::anyag::K_ANYAGFEJ_PARTNER1 : dbrec::anyag::K_ANYAGFEJ_PARTNER2;
    ANYAGFEJ fejObj{KeyObj(key, nullptr)};
    ANYAGLAB labObj;
    ARUTORZS aruObj;
    GYUJTOKOD gyujtoObj;
    fej = &fejObj, lab = &labObj, aru = &aruObj, gyujto = &gyujtoObj;
    struct Reset {
        TAnyagPartnerRootQuery* q;
        ~Reset() { q->fej = nullptr, q->lab = nullptr, q->aru = nullptr, q->gyujto = nullptr; }
    } reset{this};
    if (ReadColumns() != 0) return kListNothing;
    return Run();
}

void TAnyagPartnerRootQuery::AddCollectLocks(GroupLock& lock) { lock.AddRead(fej, lab, nullptr); }

void TAnyagPartnerRootQuery::AddPrintLocks(GroupLock& lock) { lock.AddRead(aru, nullptr); }

int TAnyagPartnerRootQuery::QueryList() {
    TPartnerSubQuery walk(this);
    CodeDateKey from{}, to{};
    from.raktarkod = to.raktarkod = static_cast<int32_t>(warehouse);
    CodeBound(from.kod, sizeof from.kod, firstCode, false);
    CodeBound(to.kod, sizeof to.kod, lastCode, true);
    // The partner keys order a partner's documents by their number, not by date: the walk takes
    // every document of the partners and the sub query keeps those of the dates.
    from.datum = 0;
    to.datum = 0x7fffffff;
    const int key = choice == 1 ? dbrec::anyag::K_ANYAGFEJ_PARTNER1 : dbrec::anyag::K_ANYAGFEJ_PARTNER2;
    return CollectWalk(walk, fej, sizeof from, key, &from, &to, [&]() -> int {
        // Checked once for the document, since its lines share its movement kind; all lines of a
        // kept document become rows.
        if (!columns.KindInUse(fej->rec.mozgasnem)) return 0;
        for (fej->FirstANYAGLAB(*lab); lab->IsOk(); (*lab)[NavNext]) {
            TEMPLIST row;
            BuildRow(row);
            if (int st = StoreRow(row)) return st;
        }
        return 0;
    });
}

int TAnyagPartnerTetelesQuery::SetupColumns(ANYAGNYOMTMOD& mode, NYOMTOSZLOP& column, OSZLOPPARAM& param) {
    return columns.Setup(mode, column, param, printMode, true, valueMode);
}

void TAnyagPartnerTetelesQuery::BuildRow(TEMPLIST& row) { ItemisedRow(row, DocumentPartner(fej->rec), fej->rec, lab->rec); }

void TAnyagPartnerMennyQuery::BuildRow(TEMPLIST& row) { SummaryRow(row, DocumentPartner(fej->rec), fej->rec, lab->rec); }

int TAnyagPartnerHaviQuery::Execute() {
    if (classStatus_ != 0) return static_cast<int>(classStatus_);
    ReadParams();
    MakeCurrent();
    // Comes before anything is lent or locked, so a failure can return directly.
    if (int st = FetchList()) return st;
    PARTNERHALMOZAS halmozasObj;
    GYUJTOKOD gyujtoObj;
    gyujto = &gyujtoObj;
    GroupLock& lock = QueryLock();
    lock.Clear();
    lock.AddRead(&halmozasObj, nullptr);
    lock.Lock();
    if (lock.GetLockStatus() != 2) {
        lock.Clear();
        gyujto = nullptr;
        return kListLockRefused;
    }
    MakeCurrent();
    halmozas_ = &halmozasObj;
    int st = PrintList();
    halmozas_ = nullptr;
    TerminateList();
    lock.Unlock();
    lock.Clear();
    gyujto = nullptr;
    return st;
}

int TAnyagPartnerHaviQuery::PrintList() {
    if (!halmozas_) return kListNothing;
    MonthlyKey from{}, to{};
    from.raktarkod = to.raktarkod = static_cast<int32_t>(warehouse);
    from.szam = to.szam = static_cast<unsigned char>(choice == 1 ? 1 : 2);
    CodeBound(from.kod, sizeof from.kod, firstCode, false);
    CodeBound(to.kod, sizeof to.kod, lastCode, true);
    // Every partner in the key range is kept; there is no type test as there is for collectors.
    return PrintMonthly<partnerhalmozas_rec>(
        *halmozas_, halmozas_->rec, dbrec::anyag::K_PARTNERHALMOZAS_AZON, &from, &to, sizeof from,
        [](const partnerhalmozas_rec&) { return true; },
        [](const partnerhalmozas_rec& r) { return FieldText(r.partnerkod); },
        [&](const std::string& code) { return CodeName(code); });
}

void RegisterAnyagForgalomQueries() {
    RegisterListQueryClass<TAnyagGyujtoTetelesQuery>("TAnyagGyujtoTetelesQuery");
    RegisterListQueryClass<TAnyagGyujtoMennyQuery>("TAnyagGyujtoMennyQuery");
    RegisterListQueryClass<TAnyagGyujtoIdoszakQuery>("TAnyagGyujtoIdoszakQuery");
    RegisterListQueryClass<TAnyagGyujtoHaviQuery>("TAnyagGyujtoHaviQuery");
    RegisterListQueryClass<TAnyagPartnerTetelesQuery>("TAnyagPartnerTetelesQuery");
    RegisterListQueryClass<TAnyagPartnerMennyQuery>("TAnyagPartnerMennyQuery");
    RegisterListQueryClass<TAnyagPartnerIdoszakQuery>("TAnyagPartnerIdoszakQuery");
    RegisterListQueryClass<TAnyagPartnerHaviQuery>("TAnyagPartnerHaviQuery");
}

namespace {
// Static initialisation of this constant runs the eight registrations; the comma expression serves
// only to give it a value.
const bool registered = (RegisterAnyagForgalomQueries(), true);
}
