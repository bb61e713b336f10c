/*
 * Lists the items of one warehouse that are still in stock and whose limit date is not later than
 * the reference date, with quantity, price and value. Nothing is collected first: PrintList walks
 * the stock records and prints each as it comes. FilterFunc decides on a record and leaves its
 * balance, limit date and item record in members, from which PrintList prints the row, so both
 * must work on the same current record. FetchList has to fill in the reference date before the
 * walk starts. ShiftDate does the calendar arithmetic for the limit.
 */
#include "tervix/lists/anyaginkurrens.h"

#include "tervix/lists/anyagkulcs.h"

#include <cstring>
#include <string>

#include "pageout/prnout.h"
#include "pageout/prnutil.h"
#include "platform/sys/literal.h"
#include "tervix/lists/queryregistry.h"

using namespace pageout;

namespace {

namespace a = dbrec::anyag;

bool leapYear(long y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The month must be 1 to 12, because it indexes the table directly.
int daysOf(long y, long m) {
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leapYear(y) ? 29 : days[m - 1];
}

// Days since a fixed origin of the proleptic Gregorian calendar, and back.
long dayNumber(long y, long m, long d) {
    // The year is counted from March, so January and February belong to the year before and the
    // leap day comes last. Day 0 is 1 March of year 0.
    y -= m <= 2;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    // Day of the March-based year: the 153 / 5 pattern yields the month lengths of 31 and 30 days,
    // with April starting at 31 and May at 61.
    const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe;
}

// Reverses dayNumber. An era has 146097 days, which is 400 years; the adjustment for negative
// numbers makes the division round down. The corrections in yoe take the leap days out before
// dividing by 365. For 1 March 2024, doe is 8766, so yoe is (8766 - 6) / 365 = 24 and doy is 0.
long fromDayNumber(long z) {
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const long doe = z - era * 146097;
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long y = yoe + era * 400;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    const long d = doy - (153 * mp + 2) / 5 + 1;
    // Months 0 to 9 are March to December, 10 and 11 are January and February, which go back to
    // the next calendar year below.
    const long m = mp + (mp < 10 ? 3 : -9);
    y += m <= 2;
    return y * 10000 + m * 100 + d;
}

}  // namespace

long TAnyagInkurrensQuery::ShiftDate(long date, int unit, int count) {
    if (date <= 0 || unit <= 0 || count <= 0 || unit > 7) return date;
    long y = date / 10000, m = (date / 100) % 100, d = date % 100;
    // A month or day out of range also leaves the date unchanged.
    if (m < 1 || m > 12 || d < 1 || d > 31) return date;
    if (unit <= 3) {
        static const int step[3] = {1, 7, 10};
        // Units 1 to 3 are fixed numbers of days: 20240220 with unit 2 and count 2 moves 14 days
        // to 20240305.
        return fromDayNumber(dayNumber(y, m, d) + static_cast<long>(count) * step[unit - 1]);
    }
    static const int months[4] = {1, 3, 6, 12};
    // Months are counted from 0 so that division carries the years: 20231115 with unit 5 and count
    // 4 gives 10 + 12 = 22, which is one year and month 11, so 20241115.
    const long total = (m - 1) + static_cast<long>(count) * months[unit - 4];
    y += total / 12;
    m = total % 12 + 1;
    // 20240131 plus one month becomes 20240229.
    if (d > daysOf(y, m)) d = daysOf(y, m);
    return y * 10000 + m * 100 + d;
}

TAnyagInkurrensQuery::TAnyagInkurrensQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder,
                                           const char* jobSection, TPrnOut* stream)
    : TAnyagListQuery(window, abort, handOverFolder, jobSection, stream, false) {
    // The list date, the default reference date, is a parameter of the parameter database.
    needsParamDb = true;
}

void TAnyagInkurrensQuery::ReadParams() {
    warehouse = ParamLong("PARAM1", 1);
    byCode = ParamInt("PARAM2", 1) == 1;
    CopyCode(firstCode, sizeof firstCode, ParamText("PARAM3", 30));
    CopyCode(lastCode, sizeof lastCode, ParamText("PARAM4", 30));
    // An empty last code means the first code alone.
    if (!lastCode[0]) std::memcpy(lastCode, firstCode, sizeof lastCode);
    CopyCode(pattern, sizeof pattern, ParamText("PARAM5", 30));
    BuildCodeMask(pattern, mask);
    firstGroup = ParamLong("PARAM6", 1);
    lastGroup = ParamLong("PARAM7", firstGroup);
    referenceMode = ParamInt("PARAM8", 1) == 1;
    referenceDate = ParamLong("PARAM9", 0);
    issueCounts = ParamInt("PARAM10", 1) == 1;
    quantityDecimals = 2;
}

int TAnyagInkurrensQuery::Execute() {
    if (int st = BeginRun()) return st;
    MakeCurrent();
    ARUTORZS aruObj;
    RAKTARTORZS raktartorzsObj;
    HALMOZAS halmozasObj;
    aru = &aruObj, raktartorzs = &raktartorzsObj, halmozas = &halmozasObj;
    int st = Run();
    aru = nullptr, raktartorzs = nullptr, halmozas = nullptr;
    return st;
}

int TAnyagInkurrensQuery::FetchList() {
    if (int st = ReadWarehouseForTitle(*this, warehouse, 5, true)) return st;
    // A reference date of 0, also the default of PARAM9, stands for the list date.
    if (referenceDate == 0) referenceDate = HeadlineDate();
    return 0;
}

void TAnyagInkurrensQuery::AddDirectLocks(GroupLock& lock) { lock.AddRead(halmozas, raktartorzs, aru, nullptr); }

// Returns 0 to leave the stock record out. The cheaper tests on code and group come before the
// balance is worked out.
int TAnyagInkurrensQuery::FilterFunc() {
    const std::string code = FieldText(raktartorzs->rec.cikkszam);
    if (!CodeMatchesMask(mask, pattern, code.c_str())) return 0;
    goodsFound = FindArticleRecord(*aru, code.c_str());
    // A missing item record excludes the stock record only in group mode, where the group is
    // needed; in code mode the row prints with a blank name.
    if (!byCode && (!goodsFound || aru->rec.cikkcsoport < firstGroup || aru->rec.cikkcsoport > lastGroup)) return 0;
    double balance = 0;
    if (!AccumulationBalance(*halmozas, warehouse, code, 1, balance)) return 0;
    const halmozas_rec& h = halmozas->rec;
    stock = balance;
    if (stock <= 0) return 0;
    // The last issue counts when the setting asks for it and there is one, otherwise the last
    // receipt.
    const long base = issueCounts && h.utolsokiadas != 0 ? h.utolsokiadas : h.utolsobevetel;
    limitDate = referenceMode ? base : ShiftDate(base, raktartorzs->rec.idoszakegyseg, raktartorzs->rec.inkurrens);
    // With a last issue on 20240110 and a reference date of 20240630, the item is listed in
    // reference mode. With a period of 6 months its limit becomes 20240710, and it is left out.
    return limitDate <= referenceDate;
}

int TAnyagInkurrensQuery::PrintList() {
    double totalValue = 0, totalQuantity = 0;
    StockItemKey from{}, to{};
    from.raktarkod = to.raktarkod = static_cast<int32_t>(warehouse);
    if (byCode) {
        CopyCode(from.cikkszam, sizeof from.cikkszam, firstCode);
        CopyCode(to.cikkszam, sizeof to.cikkszam, lastCode);
    } else {
        // Every item of the warehouse: the highest key image of the code.
        std::memset(to.cikkszam, 0xFF, sizeof to.cikkszam);
    }
    int st = InitQuery(raktartorzs, sizeof from, a::K_RAKTARTORZS_AZON, &from, &to, 0);
    if (st == 2) return kListNothing;
    if (st != 0) return st;

    char reference[64] = {}, first[64] = {}, last[64] = {};
    prnOut->FormatDate(referenceDate, reference, 1, 0, 0);
    if (!byCode) {
        prnOut->FormatLong(firstGroup, first, nullptr);
        prnOut->FormatLong(lastGroup, last, nullptr);
    }
    MakeHeader("Anyag:", "Inkurrencia lista");
    *prnOut << headline;
    MakeHeadline("Inkurrencia lista", referenceMode ? "Viszonyítási dátum"_cp : "Törzsadat"_cp, "Mód:"_cp, reference,
                 "Viszony.dátum:"_cp, byCode ? lastCode : last, byCode ? "Utolsó kód:"_cp : "Utolsó csoport"_cp,
                 byCode ? firstCode : first, byCode ? "Kezdő kód:"_cp : "Kezdő csoport"_cp);
    *prnOut << "Cikkszám"_cp << "Megnevezés"_cp << "Utolsó mozgás"_cp << "Inkurrens" << "Mennyiség"_cp
            << "Egységár"_cp << "Érték"_cp << linefeed << lineseparator << footer << data;
    *prnOut << size(50) << counter(0) << autopage(true) << form(1);
    bool stopped = false;
    while (st == 0) {
        if (Cancelled()) {
            stopped = true;
            break;
        }
        const halmozas_rec& h = halmozas->rec;
        // The value is worked out from the rounded quantity, so the printed rows add up to the
        // printed total.
        const double Q = Round(stock, quantityDecimals);
        const double price = raktartorzs->rec.nyilvar;
        *prnOut << FieldText(raktartorzs->rec.cikkszam);
        if (goodsFound)
            *prnOut << FieldText(aru->rec.nev);
        else
            *prnOut << blank;
        *prnOut << date(h.utolsokiadas != 0 ? h.utolsokiadas : h.utolsobevetel) << date(limitDate)
                << real(Q, quantityDecimals, nullptr) << price << price * Q << linefeed;
        totalValue += price * Q;
        totalQuantity += Q;
        st = GetNextObj();
    }
    // The totals are printed after a stop or an error too, and then cover the rows printed so far.
    char quantity[64] = {};
    prnOut->FormatDouble(totalQuantity, quantity, quantityDecimals, nullptr);
    *prnOut << form(0) << lineseparator << form(1) << "Összesen:"_cp << blank << blank << blank
            << (std::string("[") + quantity + "]") << blank << totalValue << linefeed << form(0) << lineseparator;
    if (stopped) return kListStopped;
    // Status 2 is the normal end of the walk and is reported as success.
    return st == 2 ? 0 : st;
}

void RegisterAnyagInkurrensQueries() { RegisterListQueryClass<TAnyagInkurrensQuery>("TAnyagInkurrensQuery"); }

namespace {
const bool registered = (RegisterAnyagInkurrensQueries(), true);
}
