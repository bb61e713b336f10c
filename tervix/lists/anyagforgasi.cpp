/*
 * Gathers the value of the stock movements of one warehouse as temporary rows and prints a
 * twelve-month table of stock value, its running average and the turnover speed in days.
 * ReadParams sets the selection, FetchList derives the year, QueryList stores signed amounts by
 * month and value class, and PrintList adds them up. Execute owns the record objects and lends
 * them through member pointers, so QueryList and LineCounts can work only while Run is active.
 * LineCounts also leaves fej on the document of the current line, and QueryList reads it from
 * there.
 */
#include "tervix/lists/anyagforgasi.h"

#include "tervix/lists/anyagkulcs.h"

#include <cstring>

#include "pageout/prnout.h"
#include "platform/sys/literal.h"
#include "tervix/lists/listcore/listcore.h"
#include "tervix/lists/queryregistry.h"

using namespace pageout;

namespace {

namespace a = dbrec::anyag;

#pragma pack(push, 1)
// Byte image of the database key, in the key's field order. Packing removes the three padding
// bytes that would otherwise follow cikkszam: 4 + 17 + 4 + 4 = 29 bytes instead of 32.
struct LineKey {
    int32_t raktarkod;
    char cikkszam[17];
    int32_t tetelszam;
    int32_t tetelsorszam;
};
#pragma pack(pop)
static_assert(sizeof(LineKey) == 29);

const char* monthName(long month) {
    static const char* const names[12] = {"Január"_cp,  "Február"_cp, "Március"_cp,    "Április"_cp,
                                          "Május"_cp,   "Június"_cp,  "Július"_cp,     "Augusztus",
                                          "Szeptember", "Október"_cp, "November",      "December"};
    return month >= 1 && month <= 12 ? names[month - 1] : "";
}

}  // namespace

// A month outside 1 to 12 gives 0. The century rule gives February 1900 28 days and February 2000
// 29.
int MonthDays(long year, long month) {
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

void TAnyagForgasQuery::ReadParams() {
    warehouse = ParamLong("PARAM1", 1);
    byGroup = ParamInt("PARAM2", 0) != 0;
    CopyCode(firstCode, 17, ParamText("PARAM3", 16));
    CopyCode(lastCode, 17, ParamText("PARAM4", 16));
    // An empty last code narrows the range to the first code alone.
    if (!lastCode[0]) std::memcpy(lastCode, firstCode, sizeof lastCode);
    CopyCode(pattern, sizeof pattern, ParamText("PARAM5", 31));
    BuildCodeMask(pattern, mask);
    firstGroup = ParamLong("PARAM6", 1);
    lastGroup = ParamLong("PARAM7", firstGroup);
    // A group range of 0 to 0 counts as no group selection, so the code range and the pattern
    // decide instead.
    if (byGroup && firstGroup == 0 && lastGroup == 0) byGroup = 0;
    quantityDecimals = 2;
}

int TAnyagForgasQuery::Execute() {
    if (int st = BeginRun()) return st;
    MakeCurrent();
    ARUTORZS aruObj;
    ANYAGFKVTIPUS fkvtipusObj;
    ANYAGFEJ fejObj;
    ANYAGLAB labObj{KeyObj(a::K_ANYAGLAB_CIKKSZAM, nullptr)};
    aru = &aruObj, fkvtipus = &fkvtipusObj, fej = &fejObj, lab = &labObj;
    int st = Run();
    // The objects end with this call, so no pointer to them may outlive it.
    aru = nullptr, fkvtipus = nullptr, fej = nullptr, lab = nullptr;
    return st;
}

// The period is the year of the list date.
int TAnyagForgasQuery::FetchList() {
    SelectRaktar(warehouse);
    // Dates are numbers in YYYYMMDD form: 20240315 / 10000 gives 2024.
    year = HeadlineDate() / 10000;
    firstMonth = 1, lastMonth = 12;
    return 0;
}

void TAnyagForgasQuery::AddCollectLocks(GroupLock& lock) { lock.AddRead(fej, lab, aru, fkvtipus, nullptr); }

void TAnyagForgasQuery::AddPrintLocks(GroupLock& lock) { lock.AddRead(fej, lab, aru, nullptr); }

const char* TAnyagForgasQuery::TransactionName() const { return "Anyag: Feladás listák"_cp; }

bool TAnyagForgasQuery::LineCounts() {
    lab->ToANYAGFEJ(*fej);
    if (!fej->IsOk() || fej->rec.mozgastipus != 1 || fej->rec.konyvmod == 2 || fej->rec.konyvmod == 4) return false;
    const std::string code = FieldText(lab->rec.cikkszam);
    if (!FindArticleRecord(*aru, code.c_str())) return false;
    // The two selections exclude each other: in group mode the pattern is not applied, and in code
    // mode the group is not looked at.
    if (byGroup) {
        if (aru->rec.cikkcsoport < firstGroup || aru->rec.cikkcsoport > lastGroup) return false;
    } else if (!CodeMatchesMask(mask, pattern, code.c_str())) {
        return false;
    }
    const int32_t type = aru->rec.fkvtipus;
    // The ledger type must exist as a record of its own; the number found is compared again so
    // that only an exact match counts.
    return fkvtipus->Find(KeyObj(a::K_ANYAGFKVTIPUS_FKVTIPUS, &type, sizeof type)) == 0 &&
           fkvtipus->rec.fkvtipus == type;
}

// Field 1 holds the month, 2 the value class and 7 the amount. PrintList reads the same numbers
// back, so both places must change together.
int TAnyagForgasQuery::StoreValue(long month, long valueClass, double value) {
    TEMPLIST row;
    PutTempLong(row.rec, 1, month);
    PutTempLong(row.rec, 2, valueClass);
    PutTempAmount(row.rec, 7, value);
    return StoreRow(row);
}

int TAnyagForgasQuery::QueryList() {
    LineKey from{}, to{};
    from.raktarkod = to.raktarkod = static_cast<int32_t>(warehouse);
    if (byGroup) {
        // The key holds no item group, so group mode walks all codes of the warehouse, from the
        // zero image to the 0xFF image, and LineCounts sorts out the groups.
        std::memset(to.cikkszam, 0xFF, sizeof to.cikkszam);
    } else {
        CopyCode(from.cikkszam, sizeof from.cikkszam, firstCode);
        CopyCode(to.cikkszam, sizeof to.cikkszam, lastCode);
    }
    // The highest document and line numbers keep all lines of the last code inside the range.
    to.tetelszam = to.tetelsorszam = 2147483647;
    TQueryRoot walk;
    return CollectWalk(walk, lab, sizeof from, a::K_ANYAGLAB_CIKKSZAM, &from, &to, [&]() -> int {
        // Returning 0 passes over the line and lets the walk go on; a status from StoreValue is
        // handed back to the walk.
        if (!LineCounts()) return 0;
        const long docYear = fej->rec.datum / 10000;
        // Documents after the year and the sales of the years before are outside the period.
        if (docYear > year) return 0;
        // With year 2024, a document of 20240315 goes to month 3 (202403 % 100), and one of
        // 20231130 goes to the opening value.
        const long month = docYear < year ? kOpening : (fej->rec.datum / 100) % 100;
        const double q = lab->rec.mozgas, p = lab->rec.mozgasiar, s = lab->rec.eladasiar;
        switch (fej->rec.mozgasnem) {
        case 1:
        case 15: return StoreValue(month, kStockValue, -(q * p));
        case 2: return StoreValue(month, kStockValue, q * p);
        case 3:
        case 4:
            // A sale lowers the stock value at cost and also adds to cost and sales. With q = 10,
            // p = 5 and s = 8 the three rows are -50, 50 and 80.
            if (int st = StoreValue(month, kStockValue, -(q * p))) return st;
            // Sales of earlier years still lower the opening stock, but must not enter the
            // turnover of this year.
            if (month == kOpening) return 0;
            if (int st = StoreValue(month, kCost, q * p)) return st;
            return StoreValue(month, kSales, q * s);
        case 5:
        case 6: return StoreValue(month, kStockValue, MovementValue(fej->rec.mozgasnem, q, p));
        default: return 0;
        }
    });
}

// Takes its own short read lock with three tries. A refused lock or an unknown group gives an
// empty name, so the heading prints without it and the list goes on.
std::string TAnyagForgasQuery::GroupName(long group) {
    CIKKCSOPORT record;
    GroupLock read('r', &record, nullptr);
    read.SetTries(3);
    std::string name;
    if (read.Lock() == 0 && read.GetLockStatus() == 2) {
        int32_t key = static_cast<int32_t>(group);
        if (record.Find(KeyObj(a::K_CIKKCSOPORT_CIKKCSOPORTKOD, &key, sizeof key)) == 0 &&
            record.rec.cikkcsoportkod == key)
            name = FieldText(record.rec.nev);
    }
    read.Unlock();
    return name;
}

int TAnyagForgasQuery::PrintList() {
    TEMPLIST row;
    int st = InitQuery(&row, kTempKeyLength, dbrec::dbwtemp::K_TEMPLIST_INDEX, TempListLowKey(), TempListHighKey(), 0);
    // Status 2 means no row: here the list is empty, and in the loop below it is the normal end.
    if (st == 2) return kListNothing;
    if (st != 0) return st;

    const std::string last = byGroup ? GroupName(lastGroup) : lastCode;
    const std::string first = byGroup ? GroupName(firstGroup) : firstCode;
    MakeHeader("Anyag:", "Anyag/áru lista"_cp);
    *prnOut << headline;
    MakeHeadline("Rendelés lista"_cp, last.c_str(), byGroup ? "Utolsó csoport"_cp : "Utolsó kód:"_cp, first.c_str(),
                 byGroup ? "Kezdő csoport"_cp : "Kezdő kód:"_cp, "", "", "", "");
    *prnOut << blank << blank << blank << "Aktuális forgási sebesség(nap)"_cp << "Átlag forgási sebesség(nap)"_cp
            << linefeed;
    *prnOut << "Hónap"_cp << "Akt.készletérték"_cp << "Átlag készletérték"_cp << "eladási ár"_cp << "költség"_cp
            << "eladási ár"_cp << "költség"_cp << linefeed << lineseparator << footer << data;
    *prnOut << autopage(true) << counter(0) << size(50) << form(1);

    // The sums of the value classes per month; month 0 is the opening stock value.
    double b1[13] = {}, b3[13] = {}, b5[13] = {};
    bool stopped = false;
    while (st == 0) {
        if (Cancelled()) {
            stopped = true;
            break;
        }
        long month = TempLong(row.rec, 1);
        // Clamping keeps the month a valid index of the 13-element arrays.
        if (month < kOpening) month = kOpening;
        if (month > 12) month = 12;
        const double value = TempAmount(row.rec, 7);
        switch (TempLong(row.rec, 2)) {
        case kStockValue: b1[month] += value; break;
        case kCost: b3[month] += value; break;
        case kSales: b5[month] += value; break;
        default: break;
        }
        st = GetNextObj();
    }
    // Partial sums would give wrong months, so a stopped run prints no table lines.
    if (stopped) return kListStopped;
    if (st != 2) return st;

    double V = b1[kOpening], W = 0, C5 = 0, C3 = 0;
    long D = 0;
    // Stock divided by turnover per day gives days of cover. A stock of 800 with sales of 600 in
    // 60 days is 800 / 10 = 80 days; without turnover the result is 0.
    auto speed = [](double stock, double sum, long days) { return sum != 0 ? stock / (sum / days) : 0.0; };
    // V carries the stock value on from month to month and W sums the month-end values. An opening
    // of 1000 with +200 in January and -400 in February gives V = 1200, then 800, and averages of
    // 1200 and 2000 / 2 = 1000. C5, C3 and D run from January, so the current speed covers the
    // year to date.
    for (long j = firstMonth; j <= lastMonth; ++j) {
        V += b1[j];
        W += V;
        const double AV = W / j;
        C5 += b5[j], C3 += b3[j];
        const double A5 = C5 / j, A3 = C3 / j;
        D += MonthDays(year, j);
        *prnOut << monthName(j) << real(V, quantityDecimals, nullptr) << real(AV, quantityDecimals, nullptr)
                << speed(V, C5, D) << speed(V, C3, D) << speed(AV, A5, D) << speed(AV, A3, D) << linefeed;
    }
    *prnOut << linefeed << form(0) << lineseparator;
    return 0;
}

void RegisterAnyagForgasQueries() { RegisterListQueryClass<TAnyagForgasQuery>("TAnyagForgasQuery"); }

namespace {
// Initialising this constant registers the query at program start, without a call from elsewhere.
const bool registered = (RegisterAnyagForgasQueries(), true);
}
