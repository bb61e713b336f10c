/*
 * Prints the stocktaking lists of one warehouse over a range of item codes: a sheet to write
 * counts on, the recorded counts row by row, and the comparison of the summed counts with the
 * booked stock. Execute creates the record objects locally and lends them to the members for the
 * length of Run. Each PrintList picks a record type and key range and hands a row printer to the
 * shared Walk. The row printers read no goods record themselves; they rely on goodsFound, aru and
 * the sums that QueryNonFilterData sets for the record being walked.
 */
#include "tervix/lists/anyagkiert.h"

#include "tervix/lists/anyagkulcs.h"

#include <cstdio>
#include <cstring>

#include "pageout/prnout.h"
#include "platform/sys/ansistring.h"
#include "platform/sys/files.h"
#include "platform/sys/literal.h"
#include "tervix/lists/listcore/listcore.h"
#include "tervix/lists/queryregistry.h"

using namespace pageout;

namespace {

namespace a = dbrec::anyag;

#pragma pack(push, 1)
// Image of the count key, passed on as raw bytes with its size. Packing keeps it at 4 + 17 + 4 =
// 25 bytes; with normal alignment leltarszam would move from offset 21 to 24 and the bytes would
// no longer match the key.
struct CountKey {
    int32_t raktarkod;
    char cikkszam[17];
    int32_t leltarszam;
};
#pragma pack(pop)
static_assert(sizeof(CountKey) == 25);

// Accumulation kinds given to Balance. The first is the booked stock; with consignment switched
// on, the second is subtracted from it and the third is added.
constexpr int kHalmozasKeszlet = 1;
constexpr int kHalmozasBizAdva = 4;
constexpr int kHalmozasBizVeve = 5;
// The highest 32-bit number, used in the upper bound so that all counts of the last item fall into
// the range.
constexpr int32_t kLastCountNumber = 2147483647;
constexpr int kPageLines = 50;

// Clears the whole field first, so that no stray bytes behind the code get into a key. At most N -
// 1 characters are copied, which keeps a closing zero: a 17-byte field takes 16 characters of a
// longer code.
template <size_t N>
void putCode(char (&field)[N], const char* code) {
    std::memset(field, 0, N);
    std::memcpy(field, code, strnlen(code, N - 1));
}

CountKey countKey(long warehouse, const char* code, int32_t number) {
    CountKey k{};
    k.raktarkod = static_cast<int32_t>(warehouse);
    putCode(k.cikkszam, code);
    k.leltarszam = number;
    return k;
}

// Whether a count record belongs to the warehouse and item (codes compared without regard to case).
bool sameItem(const leltar_rec& count, int32_t warehouse, const std::string& code) {
    return count.raktarkod == warehouse && sys::UpperCase(FieldText(count.cikkszam)) == sys::UpperCase(code);
}

}  // namespace

// ---- TAnyagKiertRootQuery ----

TAnyagKiertRootQuery::TAnyagKiertRootQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder,
                                           const char* jobSection, TPrnOut* stream)
    : TAnyagListQuery(window, abort, handOverFolder, jobSection, stream, false) {
    // The list date of the heading is a parameter of the parameter database.
    needsParamDb = true;
}

void TAnyagKiertRootQuery::ReadParams() {
    warehouse = ParamLong("PARAM1", 1);
    CopyCode(firstCode, sizeof firstCode, ParamText("PARAM2", 31));
    CopyCode(lastCode, sizeof lastCode, ParamText("PARAM3", 31));
    // An empty upper code turns the range into the single item firstCode.
    if (!lastCode[0]) std::memcpy(lastCode, firstCode, sizeof lastCode);
    listType = ParamInt("PARAM4", 3);
    quantityDecimals = 2;
    firstDate = lastDate = 0;
    // The count sheet, type 1, keeps both dates at 0, and PrintPageHeading then leaves the date
    // cells empty.
    if (listType != 1) {
        // The dates of the stocktaking are kept per warehouse in the user's "ANYAG.INI".
        char folder[400] = {};
        GetUserIniPath(window, folder);
        // Without a user folder the file is looked for in the data folder.
        AnsiString file = folder[0] ? AnsiString(folder) + "ANYAG.INI" : sys::JoinPath(dataFolder, "ANYAG.INI");
        char section[32];
        // The number is padded to two digits: warehouse 3 reads section LELTAR03, warehouse 12
        // reads LELTAR12.
        std::snprintf(section, sizeof section, "LELTAR%02ld", warehouse);
        TListProfile dates(section, file.c_str());
        firstDate = dates.GetLong("ELSO_DATUM", 0);
        lastDate = dates.GetLong("UTOLSO_DATUM", 0);
    }
}

// A non-zero status from BeginRun ends the run before any record object exists. Otherwise the four
// objects live until this method returns, and Run reaches them through the member pointers.
int TAnyagKiertRootQuery::Execute() {
    if (int st = BeginRun()) return st;
    MakeCurrent();
    ARUTORZS aruObj;
    RAKTARTORZS raktartorzsObj;
    HALMOZAS halmozasObj;
    LELTAR leltarObj{KeyObj(a::K_LELTAR_CIKKSZAM, nullptr)};
    aru = &aruObj, raktartorzs = &raktartorzsObj, halmozas = &halmozasObj, leltar = &leltarObj;
    int st = Run();
    // The objects are destroyed on return, so the pointers are cleared to leave none dangling.
    aru = nullptr, raktartorzs = nullptr, halmozas = nullptr, leltar = nullptr;
    return st;
}

void TAnyagKiertRootQuery::AddDirectLocks(GroupLock& lock) { lock.AddRead(raktartorzs, halmozas, aru, leltar, nullptr); }

// Returns 1 to take a record and 0 to drop it. The related records are looked up only for a record
// that passed QueryFilterData.
int TAnyagKiertRootQuery::FilterFunc() {
    if (QueryFilterData() != 0) return 0;
    QueryNonFilterData();
    return 1;
}

int TAnyagKiertRootQuery::QueryNonFilterData() {
    goodsFound = FindArticleRecord(*aru, FieldText(leltar->rec.cikkszam).c_str());
    return 0;
}

void TAnyagKiertRootQuery::PrintPageHeading() {
    if (!prnOut) return;
    const char* title = listType == 1   ? "Leltár felvételi ív"_cp
                        : listType == 2 ? "Leltár felvétel"_cp
                                        : "Leltár kiértékelés"_cp;
    char first[64] = {}, last[64] = {};
    if (firstDate || lastDate) {
        prnOut->FormatDate(firstDate, first, 1, 0, 0);
        prnOut->FormatDate(lastDate, last, 1, 0, 0);
    }
    // One date other than 0 is enough to show both; with neither, empty strings fill the same
    // places in the list.
    const bool dated = firstDate || lastDate;
    std::initializer_list<const char*> pairs = {
        lastCode, "Utolsó kód:"_cp, firstCode, "Kezdő kód:"_cp, dated ? last : "", dated ? "Utolsó dátum:"_cp : "",
        dated ? first : "", dated ? "Kezdő dátum:"_cp : ""};
    // The seven headings match the seven cells of an evaluation row, the four others those of a
    // count sheet or count record row. A cell added to a row needs its heading here.
    if (listType == 3)
        ListHeadline("Leltár kiértékelés lista"_cp, title, pairs,
                     {"Kód"_cp, "Megnevezés"_cp, "Nyilvántartott"_cp, "Tényleges"_cp, "Eltérés"_cp, "Nyilv.ár"_cp,
                      "Érték"_cp});
    else
        ListHeadline("Leltár kiértékelés lista"_cp, title, pairs,
                     {"Kód"_cp, "Megnevezés"_cp, "Mennyiség"_cp, "Egység"_cp});
    *prnOut << size(kPageLines) << counter(0) << autopage(true);
}

template <class Each>
int TAnyagKiertRootQuery::WalkCounts(Each&& each) {
    CountKey from = countKey(warehouse, firstCode, 0), to = countKey(warehouse, lastCode, kLastCountNumber);
    return Walk(leltar, sizeof from, a::K_LELTAR_CIKKSZAM, &from, &to, each);
}

void TAnyagKiertRootQuery::PrintCodeAndName(const std::string& code) {
    *prnOut << form(1) << code;
    // The blank cell holds the place of a missing name, so the cells after it stay in their
    // columns.
    if (goodsFound)
        *prnOut << FieldText(aru->rec.nev);
    else
        *prnOut << blank;
}

// ---- the count sheet ----

int TAnyagKiertIvQuery::QueryNonFilterData() {
    // The item code must come from the record that is being walked. In a goods walk, choice 0, aru
    // is itself that record, so no lookup is made that would move it.
    if (walkChoice == 1)
        goodsFound = FindArticleRecord(*aru, FieldText(leltar->rec.cikkszam).c_str());
    else if (walkChoice == 2)
        goodsFound = FindArticleRecord(*aru, FieldText(raktartorzs->rec.cikkszam).c_str());
    else
        goodsFound = true;
    return 0;
}

int TAnyagKiertIvQuery::PrintList() {
    // Has to be settled before a walk starts, because QueryNonFilterData chooses its source record
    // by it. Values outside 0 to 2 fall back to the count records.
    walkChoice = Setting("LELTARIV", 1);
    if (walkChoice < 0 || walkChoice > 2) walkChoice = 1;
    auto row = [this](const std::string& code) {
        *prnOut << request(2) << form(1) << linefeed;
        PrintCodeAndName(code);
        *prnOut << "________";
        if (goodsFound)
            *prnOut << FieldText(aru->rec.mennyegyseg);
        else
            *prnOut << "db";
        *prnOut << linefeed;
    };
    // The goods key holds no warehouse, so this sheet lists the goods of the code range whether or
    // not the warehouse has a stock record for them.
    if (walkChoice == 0) {
        char from[17] = {}, to[17] = {};
        putCode(from, firstCode);
        putCode(to, lastCode);
        return Walk(aru, sizeof from, a::K_ARUTORZS_CIKKSZAM, from, to,
                    [&] { row(FieldText(aru->rec.cikkszam)); });
    }
    if (walkChoice == 2) {
        StockItemKey from = MakeStockItemKey(warehouse, firstCode), to = MakeStockItemKey(warehouse, lastCode);
        return Walk(raktartorzs, sizeof from, a::K_RAKTARTORZS_AZON, &from, &to,
                    [&] { row(FieldText(raktartorzs->rec.cikkszam)); });
    }
    // An item with three count records gets three rows on this sheet.
    return WalkCounts([&] { row(FieldText(leltar->rec.cikkszam)); });
}

// ---- the counted stock ----

int TAnyagKiertFelvetQuery::PrintList() {
    // Counts are not summed here: an item counted as 5 and 7 appears in two rows, while the
    // evaluation shows 12.
    return WalkCounts([&] {
        PrintCodeAndName(FieldText(leltar->rec.cikkszam));
        *prnOut << real(leltar->rec.mennyiseg, quantityDecimals, nullptr);
        if (goodsFound)
            *prnOut << FieldText(aru->rec.mennyegyseg);
        else
            *prnOut << blank;
        *prnOut << linefeed;
    });
}

// ---- the evaluation ----

TAnyagKiertQuery::TAnyagKiertQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder,
                                   const char* jobSection, TPrnOut* stream)
    : TAnyagKiertRootQuery(window, abort, handOverFolder, jobSection, stream) {
    bookedOnly = Setting("NYILVANTARTOTT") == 1;
    consignment = Setting("LELTARKIERTBIZ") == 1;
}

// Takes warehouse and item from the current stock record, so raktartorzs must stand on the item in
// question.
bool TAnyagKiertQuery::Balance(int kind, double& balance) {
    return AccumulationBalance(*halmozas, raktartorzs->rec.raktarkod, FieldText(raktartorzs->rec.cikkszam), kind,
                               balance);
}

int TAnyagKiertQuery::QueryNonFilterData() {
    const std::string code = FieldText(raktartorzs->rec.cikkszam);
    const int32_t wh = raktartorzs->rec.raktarkod;
    goodsFound = FindArticleRecord(*aru, code.c_str());
    double balance = 0;
    Balance(kHalmozasKeszlet, booked);
    // Booked 100 with balances of 10 and 4 gives 100 - 10 + 4 = 94. A kind without an accumulation
    // changes nothing.
    if (consignment) {
        if (Balance(kHalmozasBizAdva, balance)) booked -= balance;
        if (Balance(kHalmozasBizVeve, balance)) booked += balance;
    }
    // Every count of the item, in key order from count number 0 (the first one found need not
    // be number 0), summed.
    counted = false;
    countedQuantity = 0;
    CountKey key = countKey(wh, code.c_str(), 0);
    // Emptied so that the previous item's count cannot be taken for a hit of this search.
    leltar->rec = leltar_rec{};
    const int st = leltar->Find(KeyObj(a::K_LELTAR_CIKKSZAM, &key, sizeof key));
    // Status 2 with a record address means the exact key is missing but the search stopped at a
    // record; sameItem then decides whether it belongs to the item.
    if (st != 0 && (st != 2 || leltar->Addr() == 0)) return 0;
    // Relies on the key order: the counts of an item stand together, so the first record of
    // another item or warehouse ends the sum. A count of 0 still sets counted, which tells it
    // apart from an item never counted.
    while (sameItem(leltar->rec, wh, code)) {
        counted = true;
        countedQuantity += leltar->rec.mennyiseg;
        if (leltar->Goto(NavNext) != 0) break;
    }
    return 0;
}

int TAnyagKiertQuery::PrintList() {
    surplusValue = shortageValue = bookedTotal = countedTotal = 0;
    StockItemKey from = MakeStockItemKey(warehouse, firstCode), to = MakeStockItemKey(warehouse, lastCode);
    const int st = Walk(raktartorzs, sizeof from, a::K_RAKTARTORZS_AZON, &from, &to, [&] {
        const double count = counted ? countedQuantity : 0;
        if (bookedOnly && booked == 0 && count == 0) return;
        PrintCodeAndName(FieldText(raktartorzs->rec.cikkszam));
        // An item with booked stock but no count is treated as counted 0: booked 8 at price 50
        // gives a difference of -8 and adds 400 to the shortage. The "not counted" text is left
        // for items with neither a count nor booked stock.
        if (counted || booked != 0) {
            const double difference = count - booked;
            const double price = raktartorzs->rec.nyilvar;
            *prnOut << real(booked, quantityDecimals, nullptr) << real(count, quantityDecimals, nullptr)
                    << real(difference, quantityDecimals, nullptr) << price << difference * price;
            bookedTotal += booked;
            countedTotal += count;
            // The sign is turned here: booked 10, counted 7 at price 200 prints -600 in the row
            // and adds 600 to the shortage. The closing balance subtracts this sum from the
            // surplus.
            if (difference < 0) shortageValue += -difference * price;
            if (difference > 0) surplusValue += difference * price;
        } else {
            *prnOut << blank << blank << blank << blank << "Nem leltározott!"_cp;
        }
        *prnOut << linefeed;
    });
    // A stopped list still gets its totals, over the rows printed so far, and its status is
    // returned after them. An empty range or a failed walk ends without totals.
    if (st != 0 && st != kListStopped) return st;
    auto bracketed = [this](double value) {
        char number[64] = {};
        prnOut->FormatDouble(value, number, quantityDecimals, nullptr);
        return std::string("[") + number + "]";
    };
    *prnOut << request(7) << form(0) << lineseparator << form(1) << "Hiány összesen:"_cp;
    *prnOut << blank << blank << blank << blank << blank << shortageValue << linefeed;
    *prnOut << form(0) << lineseparator << form(1) << "Többlet összesen:"_cp;
    *prnOut << blank << blank << blank << blank << blank << surplusValue << linefeed;
    *prnOut << form(0) << lineseparator << form(1) << "Egyenleg:"_cp << blank << bracketed(bookedTotal)
            << bracketed(countedTotal) << bracketed(countedTotal - bookedTotal) << blank
            << surplusValue - shortageValue << linefeed;
    *prnOut << form(0) << lineseparator;
    return st;
}

void RegisterAnyagKiertQueries() {
    RegisterListQueryClass<TAnyagKiertIvQuery>("TAnyagKiertIvQuery");
    RegisterListQueryClass<TAnyagKiertFelvetQuery>("TAnyagKiertFelvetQuery");
    RegisterListQueryClass<TAnyagKiertQuery>("TAnyagKiertQuery");
}

namespace {
// Runs the registration while the program's static objects are initialised; the comma expression
// only supplies the value.
const bool registered = (RegisterAnyagKiertQueries(), true);
}
