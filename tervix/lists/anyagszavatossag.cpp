/*
 * Gathers dated receipt batches into temporary rows, then prints the rows below the cut-off date
 * with a running total of quantity and value. Execute lends its local record objects to the member
 * pointers while the shared Run does the work. The filter looks up the item and leaves it in aru,
 * and QueryList then takes the name and unit from there. PrintList works from the temporary rows
 * alone, so whatever a printed line needs must be stored by QueryList under the same field number.
 */
#include "tervix/lists/anyagszavatossag.h"

#include "tervix/lists/anyagkulcs.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "pageout/prnout.h"
#include "platform/sys/ansistring.h"
#include "platform/sys/literal.h"
#include "tervix/lists/listcore/listcore.h"
#include "tervix/lists/queryregistry.h"

using namespace pageout;

namespace {

namespace a = dbrec::anyag;

// Real warehouses are 1 to 40959; 40960 is the warehouse journal.
constexpr int32_t kLastWarehouse = 40959;

// Stops at the first character that is not a digit, so text without a leading digit gives 0, which
// ExpiryDateOf rejects as a month or day. The cast keeps bytes above 127 from reaching isdigit as
// negative values, which it does not accept.
long leadingNumber(const char* text) {
    long n = 0;
    for (; std::isdigit(static_cast<unsigned char>(*text)); ++text) n = n * 10 + (*text - '0');
    return n;
}

}  // namespace

long TAnyagLejaratRootQuery::ExpiryDateOf(const char* identifier) {
    // The length is tested first because the separators are read at offsets 4, 7 and 10.
    if (!identifier || strnlen(identifier, 11) < 11) return 0;
    if (identifier[4] != '.' || identifier[7] != '.' || identifier[10] != '/') return 0;
    const long year = leadingNumber(identifier), month = leadingNumber(identifier + 5),
               day = leadingNumber(identifier + 8);
    if (month < 1 || month > 12 || day < 1 || day > 31) return 0;
    // "2024.05.31/AB12" gives 2024 * 10000 + 5 * 100 + 31 = 20240531, so numeric order is also
    // date order.
    return year * 10000 + month * 100 + day;
}

void TAnyagLejaratRootQuery::ReadParams() {
    warehouse = ParamLong("PARAM1", 1);
    CopyCode(firstCode, sizeof firstCode, ParamText("PARAM2", 23));
    CopyCode(lastCode, sizeof lastCode, ParamText("PARAM3", 23));
    cutOff = ParamLong("PARAM4", 1);
    allWarehouses = Setting("KULUGYILEJARAT") != 0;
    quantityDecimals = 2;
}

int TAnyagLejaratRootQuery::Execute() {
    if (int st = BeginRun()) return st;
    MakeCurrent();
    ARUTORZS aruObj;
    RAKTARTORZS raktartorzsObj;
    FIFOBE fifobeObj{SetObj(a::S_RAKTARTORZSFIFOBE)};
    FIFOKI fifokiObj{SetObj(a::S_FIFOBEFIFOKI)};
    RAKTAR raktarObj;
    // The objects live on this stack frame, so the pointers are valid only during Run and are
    // cleared before returning.
    aru = &aruObj, raktartorzs = &raktartorzsObj, fifobe = &fifobeObj, fifoki = &fifokiObj, raktar = &raktarObj;
    int st = Run();
    aru = nullptr, raktartorzs = nullptr, fifobe = nullptr, fifoki = nullptr, raktar = nullptr;
    return st;
}

int TAnyagLejaratRootQuery::FetchList() { return allWarehouses ? 0 : SelectRaktar(warehouse); }

void TAnyagLejaratRootQuery::AddCollectLocks(GroupLock& lock) {
    lock.AddRead(aru, raktartorzs, fifobe, fifoki, nullptr);
    // The warehouse record is read only for the names shown in all-warehouse mode, so it joins the
    // lock only then.
    if (allWarehouses) lock.AddRead(raktar, nullptr);
}

void TAnyagLejaratRootQuery::AddPrintLocks(GroupLock& lock) { lock.AddRead(aru, nullptr); }

const char* TAnyagLejaratRootQuery::TransactionName() const { return "Anyag:Lejárati idő lista"_cp; }

// Leaves the item record in aru and the outcome in goodsFound for QueryList. Status 2 means not
// found.
int TAnyagLejaratRootQuery::QueryFilterData() {
    goodsFound = FindArticleRecord(*aru, FieldText(raktartorzs->rec.cikkszam).c_str());
    return goodsFound ? 0 : 2;
}

int TAnyagLejaratRootQuery::FilterFunc() {
    // Across warehouses the key range bounds the code only at its two ends. With codes B to D,
    // item Z of warehouse 5 still lies between (1, B) and (40959, D), so the code is tested again
    // here. For a single warehouse the key range is enough.
    if (allWarehouses) {
        const std::string code = FieldText(raktartorzs->rec.cikkszam);
        if (rstrcmp(code.c_str(), firstCode, 0) < 0 || rstrcmp(code.c_str(), lastCode, 0) > 0) return 0;
    }
    if (QueryFilterData() != 0 || !aru->rec.egyediazonosito) return 0;
    QueryNonFilterData();
    return 1;
}

int TAnyagLejaratRootQuery::QueryList() {
    StockItemKey from{}, to{};
    from.raktarkod = allWarehouses ? 1 : static_cast<int32_t>(warehouse);
    to.raktarkod = allWarehouses ? kLastWarehouse : static_cast<int32_t>(warehouse);
    CopyCode(from.cikkszam, sizeof from.cikkszam, firstCode);
    CopyCode(to.cikkszam, sizeof to.cikkszam, lastCode);
    return CollectWalk(*this, raktartorzs, sizeof from, a::K_RAKTARTORZS_AZON, &from, &to, [&]() -> int {
        std::string warehouseName;
        bool warehouseFound = false;
        if (allWarehouses) {
            const int32_t code = raktartorzs->rec.raktarkod;
            // A warehouse counts as found only when the record's own code matches the one sought;
            // otherwise fields 13 and 14 stay unset.
            warehouseFound = raktar->Find(KeyObj(a::K_RAKTAR_RAKTARKOD, &code, sizeof code)) == 0 &&
                             raktar->rec.raktarkod == code;
            if (warehouseFound) warehouseName = FieldText(raktar->rec.nev);
        }
        for (fifobe->FromOwner(*raktartorzs, a::S_RAKTARTORZSFIFOBE); fifobe->IsOk(); (*fifobe)[NavNext]) {
            if (Cancelled()) return kListStopped;
            const std::string identifier = FieldText(fifobe->rec.azonosito);
            const long expiry = ExpiryDateOf(identifier.c_str());
            // Batches with nothing left or without a valid date are skipped. A nonzero expiry also
            // proves that the identifier has at least 11 characters, which the substr(11) below
            // needs, as it throws beyond the end of the string.
            if (!(fifobe->rec.maradek > 0) || expiry == 0) continue;
            TEMPLIST row;
            PutTempLong(row.rec, 1, expiry);
            PutTempText(row.rec, 2, FieldText(fifobe->rec.cikkszam).c_str());
            // The part after the slash: "AB12" for "2024.05.31/AB12". The date is already in field
            // 1.
            PutTempText(row.rec, 7, identifier.substr(11).c_str());
            PutTempAmount(row.rec, 8, fifobe->rec.maradek);
            PutTempAmount(row.rec, 9, fifobe->rec.beszar);
            if (goodsFound) {
                PutTempText(row.rec, 10, FieldText(aru->rec.nev).c_str());
                PutTempText(row.rec, 12, FieldText(aru->rec.mennyegyseg).c_str());
            }
            if (warehouseFound) {
                PutTempLong(row.rec, 13, raktartorzs->rec.raktarkod);
                PutTempText(row.rec, 14, warehouseName.c_str());
            }
            if (int st = StoreRow(row)) return st;
        }
        return 0;
    });
}

void TAnyagLejaratQuery::PrintPageHeading() {
    char cut[64] = {};
    prnOut->FormatDate(cutOff, cut, 1, 0, 0);
    // The sixth and seventh captions must match the two cells that PrintList writes for the same
    // mode: warehouse name and a blank, or unit and price.
    if (allWarehouses)
        ListHeadline("Lejárati idő lista"_cp, "Lejárati idő lista"_cp,
                     {cut, "Lejárati idő:"_cp, lastCode, "Utolsó kód:"_cp, firstCode, "Kezdő kód:"_cp, "", ""},
                     {"Dátum"_cp, "Cikkszám"_cp, "Megnevezés"_cp, "Azonosító"_cp, "Mennyiség"_cp, "Raktár"_cp, "",
                      "Érték"_cp});
    else
        ListHeadline("Lejárati idő lista"_cp, "Lejárati idő lista"_cp,
                     {cut, "Lejárati idő:"_cp, lastCode, "Utolsó kód:"_cp, firstCode, "Kezdő kód:"_cp, "", ""},
                     {"Dátum"_cp, "Cikkszám"_cp, "Megnevezés"_cp, "Azonosító"_cp, "Mennyiség"_cp, "Egység"_cp,
                      "Beszer.ár"_cp, "Érték"_cp});
    *prnOut << size(50) << counter(0) << autopage(true);
}

int TAnyagLejaratQuery::PrintList() {
    // From the first date to the cut-off date with empty item codes: a batch expiring on the
    // cut-off date itself sorts after the upper bound.
    TEMPLIST row, low, high;
    PutTempLong(low.rec, 1, 0);
    PutTempLong(high.rec, 1, cutOff);
    TQueryRoot walk;
    int st = walk.InitQuery(&row, kTempKeyLength, dbrec::dbwtemp::K_TEMPLIST_INDEX, &low.rec, &high.rec, 0);
    // An empty range returns before the heading, so nothing is printed for it.
    if (st == 2) return kListNothing;
    if (st != 0) return st;
    PrintPageHeading();
    // QueryList stores no row with date 0, so the first row always prints its date.
    long previousDate = 0;
    std::string previousCode;
    double totalQuantity = 0, totalValue = 0;
    bool stopped = false;
    while (st == 0) {
        // A cancel leaves the loop instead of returning, so the totals of the rows printed so far
        // still appear before kListStopped is returned.
        if (Cancelled()) {
            stopped = true;
            break;
        }
        const double quantity = TempAmount(row.rec, 8), price = TempAmount(row.rec, 9), value = quantity * price;
        totalQuantity += quantity, totalValue += value;
        const long expiry = TempLong(row.rec, 1);
        const std::string code = TempText(row.rec, 2);
        *prnOut << form(1);
        // A repeated date is left blank, and under it so are a repeated code and name. Rows (0531,
        // A1), (0531, A1), (0531, B2), (0601, B2) print the date on the first and fourth, and the
        // code on all but the second. Each branch fills three cells to keep the columns aligned.
        if (expiry == previousDate) {
            *prnOut << blank;
            if (sys::UpperCase(code) != sys::UpperCase(previousCode))
                *prnOut << code << TempText(row.rec, 10);
            else
                *prnOut << blank << blank;
        } else {
            *prnOut << date(expiry) << code << TempText(row.rec, 10);
        }
        *prnOut << TempText(row.rec, 7) << real(quantity, quantityDecimals, nullptr);
        if (allWarehouses)
            *prnOut << str(TempText(row.rec, 14).c_str(), 21) << blank;
        else
            *prnOut << TempText(row.rec, 12) << price;
        *prnOut << value << linefeed;
        previousDate = expiry, previousCode = code;
        st = walk.GetNextObj();
    }
    char total[64] = {};
    // The total row fills the same eight cells as a list row, with the quantity as bracketed text
    // in the fifth and the value in the eighth.
    prnOut->FormatDouble(totalQuantity, total, quantityDecimals, nullptr);
    *prnOut << form(0) << lineseparator << form(1) << blank << blank << blank << blank
            << (std::string("[") + total + "]") << blank << blank << totalValue << linefeed;
    if (stopped) return kListStopped;
    // Status 2 is the normal end of the rows; other codes are passed on.
    return st == 2 ? 0 : st;
}

void RegisterAnyagLejaratQueries() { RegisterListQueryClass<TAnyagLejaratQuery>("TAnyagLejaratQuery"); }

namespace {
// The initialiser runs the registration during static initialisation; the comma expression then
// yields true.
const bool registered = (RegisterAnyagLejaratQueries(), true);
}
