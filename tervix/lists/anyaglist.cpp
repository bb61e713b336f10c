/*
 * Runs a stock list from its parameters to its printed pages, either printing while the source
 * records are walked or collecting rows in a temporary database first. BeginRun reads the
 * parameters and must give 0 before Run, which calls FetchList and then branches on collecting_.
 * The collecting branch fills rows inside a CollectTransaction and prints them afterwards under a
 * second lock. Rows are fixed-width text fields laid end to end, so helpers turn numbers into text
 * and back independently of the locale.
 */
#include "tervix/lists/anyaglist.h"

#include <clocale>
#include <cstdlib>
#include <cstring>

#include "pageout/prnout.h"
#include "tervix/lists/listcore/printwin.h"
#include "tervix/lists/tempdb.h"

namespace {

constexpr int kTempFields = 19;
// One byte beyond the characters holds a terminating zero. Field 3 therefore starts at byte 42,
// and the first six fields fill the 126 bytes of the key.
constexpr int kFieldBytes = kTempFieldChars + 1;

// The C locale's number text, whatever locale the process runs in.
locale_t cLocale() {
    static locale_t c = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
    return c;
}

template <class F>
auto inCLocale(F&& f) {
    // uselocale changes the calling thread only, so other threads keep their number format. f has
    // to return normally, since an exception would leave this thread in the C locale.
    locale_t old = uselocale(cLocale());
    auto r = f();
    uselocale(old);
    return r;
}

}  // namespace

char* TempField(templist_rec& row, int field) {
    if (field < 1 || field > kTempFields) return nullptr;
    return reinterpret_cast<char*>(&row) + (field - 1) * kFieldBytes;
}

const char* TempField(const templist_rec& row, int field) {
    if (field < 1 || field > kTempFields) return nullptr;
    return reinterpret_cast<const char*>(&row) + (field - 1) * kFieldBytes;
}

void PutTempText(templist_rec& row, int field, const char* text) {
    char* f = TempField(row, field);
    if (!f) return;
    // Clearing the whole field wipes the tail of a longer earlier text, which would otherwise stay
    // in the key image. A null text leaves the field empty.
    std::memset(f, 0, kFieldBytes);
    if (text) std::memcpy(f, text, strnlen(text, kTempFieldChars));
}

// Zero padding makes text order follow number order for values that are not negative: 42 becomes
// 000000000042 and sorts below 000000000100.
void PutTempLong(templist_rec& row, int field, long value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.12ld", value);
    PutTempText(row, field, text);
}

void PutTempAmount(templist_rec& row, int field, double value) {
    char text[64];
    // 1234.5 becomes 1234.5000. Without a sign, up to 15 digits before the point fit into 20
    // characters with the four decimals; a longer text loses its tail in PutTempText.
    inCLocale([&] { return std::snprintf(text, sizeof text, "%.4f", value); });
    PutTempText(row, field, text);
}

std::string TempText(const templist_rec& row, int field) {
    const char* f = TempField(row, field);
    return f ? std::string(f, strnlen(f, kTempFieldChars)) : std::string();
}

void PutTempSpan(templist_rec& row, int field, int fields, const std::string& text, size_t chars) {
    char* at = TempField(row, field);
    if (!at || fields < 1 || field + fields - 1 > kTempFields) return;
    // A span uses the inner terminators as text bytes and keeps just the last one, so three fields
    // take up to 62 characters. Such a text has to be read back with TempSpan, as TempText would
    // return a piece of it.
    const size_t room = std::min(static_cast<size_t>(fields * kFieldBytes - 1), chars);
    std::memset(at, 0, static_cast<size_t>(fields * kFieldBytes));
    std::memcpy(at, text.data(), std::min(text.size(), room));
}

std::string TempSpan(const templist_rec& row, int field, int fields) {
    const char* at = TempField(row, field);
    if (!at || fields < 1 || field + fields - 1 > kTempFields) return {};
    return std::string(at, strnlen(at, static_cast<size_t>(fields * kFieldBytes)));
}

// Base 10 is given outright so that the padding zeros of PutTempLong are not taken for an octal
// prefix. An empty field gives 0.
long TempLong(const templist_rec& row, int field) { return std::strtol(TempText(row, field).c_str(), nullptr, 10); }

double TempAmount(const templist_rec& row, int field) {
    std::string t = TempText(row, field);
    return inCLocale([&] { return std::strtod(t.c_str(), nullptr); });
}

const char* TempListLowKey() {
    static const char low[kTempKeyLength] = {};
    return low;
}

const char* TempListHighKey() {
    static const std::string high(kTempKeyLength, '\xFF');
    return high.data();
}

// ---- CollectTransaction ----

CollectTransaction::CollectTransaction(const char* name) : trans_(&TEMP_TASK::Instance()) {
    status_ = trans_.Begin(name);
}

CollectTransaction::~CollectTransaction() {
    if (trans_.Active()) Abort(nullptr);
}

int CollectTransaction::End(GroupLock* lock) { return trans_.End(lock); }

int CollectTransaction::Abort(GroupLock* lock) {
    // Read before the abort ends the transaction, so the rows are cleared just when this call
    // closed an open one.
    const bool active = trans_.Active();
    int st = trans_.Abort(lock);
    // The temporary task keeps one transaction open for the whole run, and the collect
    // transaction is nested in it, so its abort undoes nothing by itself. The database holds
    // only this run's rows: they go, so an aborted collection leaves none.
    TEMP_TASK& temp = TEMP_TASK::Instance();
    if (active && temp.Db() && temp.Db()->IsOpen()) {
        temp.MakeCurrent();
        TEMPLIST row;
        row.BindDb(temp.Db());
        // Each round goes back to the first row because the one before it has been deleted. A
        // failed delete has to end the loop, or the same row would be found again without end.
        for (int found = row.Goto(NavFirst); found == 0; found = row.Goto(NavFirst))
            if (row.Delete() != 0) break;
    }
    return st;
}

// ---- TAnyagListQuery ----

TAnyagListQuery::TAnyagListQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder,
                                 const char* jobSection, TPrnOut* stream, bool collecting)
    : TAnyagQuery(window, abort, handOverFolder, jobSection, stream), collecting_(collecting) {
    needsTempDb = collecting;
}

long TAnyagListQuery::ParamLong(const char* key, long def) const {
    return listProfile ? listProfile->GetLong(key, def) : def;
}

int TAnyagListQuery::ParamInt(const char* key, int def) const { return listProfile ? listProfile->GetInt(key, def) : def; }

std::string TAnyagListQuery::ParamText(const char* key, int maxChars, const char* def) const {
    char buffer[256] = {};
    if (!listProfile) return def ? def : "";
    // The length passed on leaves room for the terminator: 30 characters ask for 31 bytes, and
    // larger requests are held to the 256 bytes of the buffer.
    listProfile->GetString(key, buffer, maxChars + 1 < static_cast<int>(sizeof buffer) ? maxChars + 1 : sizeof buffer,
                           def);
    return buffer;
}

int TAnyagListQuery::Setting(const char* key, int def) const {
    char path[400];
    return TListProfile("ANYAGLST", FormSettingsPath(dataFolder.c_str(), path)).GetInt(key, def);
}

std::string TAnyagListQuery::SettingText(const char* key, int maxChars, const char* def) const {
    char path[400];
    char buffer[256] = {};
    TListProfile("ANYAGLST", FormSettingsPath(dataFolder.c_str(), path))
        .GetString(key, buffer, maxChars + 1 < static_cast<int>(sizeof buffer) ? maxChars + 1 : sizeof buffer, def);
    return buffer;
}

int TAnyagListQuery::BeginRun() {
    if (classStatus_ != 0) return static_cast<int>(classStatus_);
    quantityDecimals = 2;
    ReadParams();
    if (PreSteps() != 0) return kListNothing;
    return 0;
}

int TAnyagListQuery::Run() {
    MakeCurrent();
    if (int st = FetchList()) return FetchFailed(st);
    if (!collecting_) {
        GroupLock& lock = QueryLock();
        // The lock names this run's record objects only, which go when Execute returns.
        lock.Clear();
        MakeCurrent();
        AddDirectLocks(lock);
        lock.Lock();
        if (lock.GetLockStatus() != 2) {
            lock.Unlock();
            return kListLockRefused;
        }
        MakeCurrent();
        int st = PrintList();
        lock.Unlock();
        lock.Clear();
        return st;
    }
    // Collecting: the rows are written under the named transaction, which is aborted on every
    // way out but the good one.
    {
        GroupLock& lock = QueryLock();
        lock.Clear();
        AddCollectLocks(lock);
        CollectTransaction trans(TransactionName());
        lock.Lock();
        if (lock.GetLockStatus() != 2) {
            trans.Abort(&lock);
            MakeCurrent();
            return kListLockRefused;
        }
        if (!trans.Begun()) {
            // Nothing can be collected without the transaction: that is the run's failure, not
            // an empty list.
            lock.Unlock();
            MakeCurrent();
            return trans.Status();
        }
        MakeCurrent();
        int st = QueryList();
        if (st != 0) {
            trans.Abort(&lock);
            // The abort makes the temporary task current while it deletes the rows, so this query
            // is made current again before the status goes out.
            MakeCurrent();
            return st;
        }
        trans.End(&lock);
        lock.Clear();
    }
    GroupLock print;
    print.SetTries(PrintLockTries());
    AddPrintLocks(print);
    // The print lock is a local object, so the query may hold its address only until this method
    // returns; the earlier lock is put back whether or not printing took place.
    GroupLock* before = lock_;
    SetLock(&print);
    print.Lock();
    int st = kListLockRefused;
    if (print.GetLockStatus() == 2) {
        MakeCurrent();
        st = PrintList();
    }
    print.Unlock();
    SetLock(before);
    return st;
}

int TAnyagListQuery::StoreRow(TEMPLIST& row) { return row.NewObj(); }

void TAnyagListQuery::ListHeadline(const char* headerText, const char* title, std::initializer_list<const char*> pairs,
                                   std::initializer_list<const char*> columns, const std::function<void()>& footerPart) {
    if (!prnOut) return;
    MakeHeader("Anyag:", headerText);
    const char* p[8] = {};
    int i = 0;
    for (const char* t : pairs)
        if (i < 8) p[i++] = t;
    *prnOut << pageout::headline;
    MakeHeadline(title, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]);
    for (const char* c : columns) {
        // A missing heading still takes a cell, otherwise the later headings would move one column
        // to the left.
        if (c && *c)
            *prnOut << c;
        else
            *prnOut << pageout::blank;
    }
    *prnOut << pageout::linefeed << pageout::lineseparator << pageout::footer;
    if (footerPart) footerPart();
    *prnOut << pageout::data;
}

void TAnyagListQuery::OpenTotals(const char* label, int blanks) {
    if (!prnOut) return;
    *prnOut << pageout::request(3) << pageout::form(0) << pageout::lineseparator << pageout::form(1) << label;
    for (int i = 0; i < blanks; ++i) *prnOut << pageout::blank;
}

void TAnyagListQuery::CloseTotals() {
    if (!prnOut) return;
    *prnOut << pageout::linefeed << pageout::form(0) << pageout::lineseparator << pageout::form(1);
}

bool FindArticleRecord(ARUTORZS& aru, const char* code) {
    char key[sizeof aru.rec.cikkszam] = {};
    // The key is zero-filled and always terminated, because a code is cut one byte short of the
    // field. The found record's code is compared as well, so a hit on a different code counts as
    // no match.
    std::memcpy(key, code, strnlen(code, sizeof key - 1));
    const bool found = aru.Find(KeyObj(dbrec::anyag::K_ARUTORZS_CIKKSZAM, key, sizeof key)) == 0 &&
                       std::strncmp(aru.rec.cikkszam, key, sizeof key) == 0;
    if (!found) aru.clear();
    return found;
}

bool SellingPriceMovement(int mozgasnem) {
    return mozgasnem == 3 || mozgasnem == 4 || mozgasnem == 11 || mozgasnem == 12;
}

double LinePrice(int mozgasnem, const anyaglab_rec& line) {
    return SellingPriceMovement(mozgasnem) ? line.eladasiar : line.mozgasiar;
}
