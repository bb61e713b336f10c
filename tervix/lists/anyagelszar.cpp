/*
 * Values the stock movements of one warehouse at two prices and prints how far the two differ.
 * Execute lends its local record objects to the member pointers for the length of Run, so the
 * methods that read records work only inside that call. QueryList writes one temporary row per
 * stock line; PrintList reads the rows back and closes a group whenever the item or collector code
 * changes, so it needs equal codes next to each other. FetchList sets priceForm, which
 * SettlementPrice reads as each group is closed.
 */
#include "tervix/lists/anyagelszar.h"

#include "tervix/lists/anyagkulcs.h"

#include <cstring>

#include "pageout/prnout.h"
#include "pageout/prnutil.h"
#include "platform/sys/literal.h"
#include "tervix/lists/listcore/listcore.h"
#include "tervix/lists/queryregistry.h"

using namespace pageout;

namespace {

namespace a = dbrec::anyag;

#pragma pack(push, 1)
struct DateKey {
    int32_t raktarkod, datum, tetelszam;
};
// Packing keeps the search key at 4 + 17 + 4 = 25 bytes; default alignment would put three bytes
// before arforma, and the key length passed to Find would grow to 28.
struct PriceKey {
    int32_t raktarkod;
    char cikkszam[17];
    int32_t arforma;
};
#pragma pack(pop)

// Turns a movement kind into its print column: kind 3 is at index 2 of kKinds, so column 2. A kind
// outside the list gives -1; PrintList then leaves its quantity out of the sums, although the row
// has already moved the actual price.
int kindColumn(long kind) {
    for (int i = 0; i < 4; ++i)
        if (TAnyagElszamoloArQuery::kKinds[i] == kind) return i;
    return -1;
}

}  // namespace

TAnyagElszamoloArQuery::TAnyagElszamoloArQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder,
                                               const char* jobSection, TPrnOut* stream)
    : TAnyagListQuery(window, abort, handOverFolder, jobSection, stream, true) {
    // The price forms are kept in the parameter database.
    needsParamDb = true;
}

void TAnyagElszamoloArQuery::ReadParams() {
    CopyCode(firstCollector, sizeof firstCollector, ParamText("GYUJTO1", 15));
    CopyCode(lastCollector, sizeof lastCollector, ParamText("GYUJTO2", 15));
    if (!lastCollector[0]) std::memcpy(lastCollector, firstCollector, sizeof lastCollector);
    firstDate = ParamLong("DATUM1", 1);
    lastDate = ParamLong("DATUM2", firstDate);
    warehouse = ParamLong("PARAM1", 1);
    CopyCode(priceFormName, sizeof priceFormName, SettingText("ELSZAMOLOARFORMA", 32, ""));
    // Cleared on each run because FetchList sets it only on a match; otherwise the form of an
    // earlier run would stay in use.
    priceForm = 0;
    quantityDecimals = 2;
}

int TAnyagElszamoloArQuery::Execute() {
    if (int st = BeginRun()) return st;
    MakeCurrent();
    ANYAGFEJ fejObj{KeyObj(a::K_ANYAGFEJ_DATUM, nullptr)};
    ANYAGLAB labObj;
    ARUTORZS aruObj;
    ELADASIAR eladasiarObj;
    GYUJTOKOD gyujtoObj;
    fej = &fejObj, lab = &labObj, aru = &aruObj, eladasiar = &eladasiarObj, gyujto = &gyujtoObj;
    collectors.clear();
    int st = Run();
    fej = nullptr, lab = nullptr, aru = nullptr, eladasiar = nullptr, gyujto = nullptr;
    collectors.clear();
    return st;
}

// The warehouse's name goes into the title; the settlement price form is found by its name.
// A refused lock ends the run with 601 (nothing is printed).
int TAnyagElszamoloArQuery::FetchList() {
    if (int st = ReadWarehouseForTitle(*this, warehouse, 1, false)) return st;
    MakeCurrent();
    ARFORMA arforma;
    GroupLock read('r', &arforma, nullptr);
    if (read.Lock() != 0 || read.GetLockStatus() != 2) {
        read.Unlock();
        return kListLockRefused;
    }
    // An empty name, or one that no record has, is no error: priceForm stays 0 and every
    // settlement price comes out as 0. Of several matches the first record wins.
    if (priceFormName[0])
        for (int st = arforma.Goto(NavFirst); st == 0; st = arforma.Goto(NavNext))
            if (rstrcmp(FieldText(arforma.rec.arformanev).c_str(), priceFormName, 0) == 0) {
                priceForm = arforma.rec.arformakod;
                break;
            }
    read.Unlock();
    return 0;
}

void TAnyagElszamoloArQuery::AddCollectLocks(GroupLock& lock) { lock.AddRead(fej, lab, nullptr); }

void TAnyagElszamoloArQuery::AddPrintLocks(GroupLock& lock) { lock.AddRead(aru, eladasiar, gyujto, nullptr); }

const char* TAnyagElszamoloArQuery::TransactionName() const { return "Anyag: Elszámolóár"_cp; }

int TAnyagElszamoloArQuery::QueryList() {
    DateKey from{static_cast<int32_t>(warehouse), static_cast<int32_t>(firstDate), 0};
    DateKey to{static_cast<int32_t>(warehouse), static_cast<int32_t>(lastDate), 2147483647};
    return CollectWalk(*this, fej, sizeof from, a::K_ANYAGFEJ_DATUM, &from, &to, [&]() -> int {
        for (fej->FirstANYAGLAB(*lab); lab->IsOk(); (*lab)[NavNext]) {
            if (Cancelled()) return kListStopped;
            TEMPLIST row;
            // Columns 1 and 2 are the codes PrintList groups by, 7 the movement kind, 9 the
            // quantity and 10 the price; both methods must keep to these numbers.
            PutTempText(row.rec, 1, FieldText(lab->rec.cikkszam).c_str());
            PutTempText(row.rec, 2, FieldText(lab->rec.gyujtokod1).c_str());
            PutTempLong(row.rec, 7, fej->rec.mozgasnem);
            PutTempAmount(row.rec, 9, lab->rec.mozgas);
            PutTempAmount(row.rec, 10, lab->rec.mozgasiar);
            if (int st = StoreRow(row)) return st;
        }
        return 0;
    });
}

// Weights the old price by the quantity so far and the new one by the size of q, whatever its
// sign. With actual 100, S 10, q 5 and p 130 the result is (1000 + 650) / 15 = 110, and q = -5
// gives the same. The first row of a group, with S and actual 0, simply takes its own price.
double TAnyagElszamoloArQuery::NextActualPrice(double actual, double S, double q, double p) {
    const double divisor = q >= 0 ? S + q : S - q;
    if (divisor == 0) return actual;
    return q >= 0 ? (S * actual + q * p) / divisor : (S * actual - q * p) / divisor;
}

double TAnyagElszamoloArQuery::SettlementPrice(const std::string& code) {
    if (priceForm == 0) return 0;
    PriceKey key{};
    key.raktarkod = static_cast<int32_t>(warehouse);
    CopyCode(key.cikkszam, sizeof key.cikkszam, code);
    key.arforma = static_cast<int32_t>(priceForm);
    // A zero from Find is not enough: the record is used only if warehouse, price form and all 17
    // bytes of the item code agree, which relies on the zeroed tail of the key. Otherwise the
    // price is 0.
    const bool found = eladasiar->Find(KeyObj(a::K_ELADASIAR_AZON, &key, sizeof key)) == 0 &&
                       eladasiar->rec.raktarkod == key.raktarkod && eladasiar->rec.arforma == key.arforma &&
                       std::memcmp(eladasiar->rec.cikkszam, key.cikkszam, sizeof key.cikkszam) == 0;
    return found ? eladasiar->rec.ar : 0;
}

void TAnyagElszamoloArQuery::PrintPageHeading() {
    char first[64] = {}, last[64] = {};
    prnOut->FormatDate(firstDate, first, 1, 0, 0);
    prnOut->FormatDate(lastDate, last, 1, 0, 0);
    MakeHeader("Anyag:", "Gyűjtő lista"_cp);
    *prnOut << headline;
    MakeHeadline("Elszámolóár különbözet"_cp, last, "Utolsó dátum:"_cp, first, "Kezdő dátum:"_cp, lastCollector,
                 "Utolsó gyűjtő:"_cp, firstCollector, "Kezdő gyűjtő:"_cp);
    *prnOut << blank << blank << "Egységár"_cp << "V á s á r l á s"_cp << "B e v é t e l e z é s"_cp
            << "E l a d á s"_cp << "K i a d á s"_cp << linefeed;
    *prnOut << "Cikkszám"_cp << "Gyűjtő"_cp << "tény"_cp << "elsz.";
    for (int i = 0; i < 4; ++i) *prnOut << "menny." << "tény"_cp << "elsz." << "különb."_cp;
    *prnOut << linefeed << lineseparator << footer << data;
    *prnOut << autopage(true) << counter(0) << size(0);
}

// Leaves a blank in the quantity cell of every column group but the first, whose blank the caller
// must write before the call, so that the sums fall under their own columns.
void TAnyagElszamoloArQuery::PrintValues(const Values& v) {
    for (int i = 0; i < 4; ++i) {
        if (i > 0) *prnOut << blank;
        *prnOut << real(v.actual[i], 0, nullptr) << real(v.settlement[i], 0, nullptr)
                << real(v.actual[i] - v.settlement[i], 0, nullptr);
    }
}

int TAnyagElszamoloArQuery::PrintList() {
    TEMPLIST row;
    TQueryRoot walk;
    int st = walk.InitQuery(&row, kTempKeyLength, dbrec::dbwtemp::K_TEMPLIST_INDEX, TempListLowKey(),
                            TempListHighKey(), 0);
    if (st == 2) return kListNothing;
    if (st != 0) return st;
    collectors.clear();
    PrintPageHeading();

    Values totals;
    std::string code = TempText(row.rec, 1), collector = TempText(row.rec, 2);
    double sums[4] = {}, actual = 0;
    bool stopped = false;
    // Closes the current group. Each value is rounded before the difference is taken, so the
    // printed figures agree: 3 pieces at 10.2 and 10.1 give 31 - 30 = 1, where the unrounded 0.3
    // would print as 0. The totals add the same rounded values.
    auto printGroup = [&] {
        const double E = SettlementPrice(code);
        *prnOut << form(1) << code << collector << real(actual, 0, nullptr) << real(E, 0, nullptr);
        Values group;
        for (int i = 0; i < 4; ++i) {
            const double Q = sums[i];
            *prnOut << real(Q, 0, nullptr) << real(Q * actual, 0, nullptr) << real(Q * E, 0, nullptr)
                    << real(Round(Q * actual, 0) - Round(Q * E, 0), 0, nullptr);
            group.actual[i] = Round(Q * actual, 0);
            group.settlement[i] = Round(Q * E, 0);
            totals.actual[i] += group.actual[i];
            totals.settlement[i] += group.settlement[i];
        }
        *prnOut << linefeed;
        // The collector range limits only the summary; a group outside it is still printed and
        // counted in the totals.
        if (rstrcmp(collector.c_str(), firstCollector, 0) >= 0 && rstrcmp(collector.c_str(), lastCollector, 0) <= 0) {
            auto at = collectors.begin();
            while (at != collectors.end() && rstrcmp(at->first.c_str(), collector.c_str(), 0) < 0) ++at;
            if (at == collectors.end() || rstrcmp(at->first.c_str(), collector.c_str(), 0) != 0)
                at = collectors.insert(at, {collector, Values{}});
            for (int i = 0; i < 4; ++i) {
                at->second.actual[i] += group.actual[i];
                at->second.settlement[i] += group.settlement[i];
            }
        }
    };
    while (st == 0) {
        if (Cancelled()) {
            stopped = true;
            break;
        }
        const double q = Round(TempAmount(row.rec, 9), 0), p = Round(TempAmount(row.rec, 10), 0);
        // Must be summed before q is added to its column, since NextActualPrice wants the quantity
        // before the row.
        const double S = sums[0] + sums[1] + sums[2] + sums[3];
        actual = NextActualPrice(actual, S, q, p);
        const int column = kindColumn(TempLong(row.rec, 7));
        if (column >= 0) sums[column] += q;
        st = walk.GetNextObj();
        const std::string nextCode = st == 0 ? TempText(row.rec, 1) : std::string();
        const std::string nextCollector = st == 0 ? TempText(row.rec, 2) : std::string();
        // The end of the rows also closes a group; testing the codes alone would miss a last group
        // whose codes are both empty, as nextCode and nextCollector are empty then.
        if (st != 0 || rstrcmp(nextCode.c_str(), code.c_str(), 0) != 0 ||
            rstrcmp(nextCollector.c_str(), collector.c_str(), 0) != 0) {
            printGroup();
            code = nextCode, collector = nextCollector;
            for (double& s : sums) s = 0;
            actual = 0;
        }
    }
    // Status 2 is the normal end of the walk; any other one is an error and leaves without totals.
    if (!stopped && st != 2) return st;

    *prnOut << form(0) << lineseparator << form(1) << "Összesen:"_cp << blank << blank << blank << blank;
    PrintValues(totals);
    *prnOut << linefeed << linefeed;
    if (!collectors.empty()) {
        *prnOut << form(2) << "Gyűjtő összesítés:"_cp << linefeed << form(0) << lineseparator << form(2);
        for (const auto& [collectorCode, values] : collectors) {
            if (collectorCode.empty())
                *prnOut << blank << "<gyűjtő nélkül>"_cp;
            else
                *prnOut << collectorCode << GyujtoNev(gyujto, collectorCode.c_str());
            *prnOut << blank;
            PrintValues(values);
            *prnOut << linefeed;
        }
        *prnOut << form(0) << lineseparator;
    }
    return stopped ? kListStopped : 0;
}

void RegisterAnyagElszamoloArQueries() {
    RegisterListQueryClass<TAnyagElszamoloArQuery>("TAnyagElszamoloArQuery");
}

namespace {
const bool registered = (RegisterAnyagElszamoloArQueries(), true);
}
