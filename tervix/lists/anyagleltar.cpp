/*
 * Prints the stock lists of one warehouse, or of all of them: inventory value, stock by incoming
 * batch, free stock, orders, minimum stock, margin and value check. Execute() creates the record
 * objects as locals, lends them to member pointers for the length of Run() and nulls the pointers
 * afterwards. The filter methods leave the current item's accumulation, goods record and found
 * flags in members, and the printing lambdas use these without reading them again. The lists by
 * ledger account and over all warehouses store their rows in a temporary list first and print them
 * from there, with a subtotal at each change of group.
 */
#include "tervix/lists/anyagleltar.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "pageout/prnout.h"
#include "pageout/prnutil.h"
#include "platform/sys/ansistring.h"
#include "platform/sys/literal.h"
#include "tervix/lists/queryregistry.h"

using namespace pageout;

namespace {

namespace a = dbrec::anyag;

#pragma pack(push, 1)
// Packed to 21 bytes (4 + 17), because the raw bytes and the size are handed over as the key. With
// the warehouse in front, two keys of the same warehouse enclose a range of item codes inside it.
struct StockKey {
    int32_t raktarkod;
    char cikkszam[17];
};
// Packed to 25 bytes. Without the packing three filler bytes would stand before kind and the image
// would no longer match the key.
struct AccumulationKey {
    int32_t raktarkod;
    char cikkszam[17];
    int32_t kind;
};
#pragma pack(pop)

constexpr int kLedgerNameBytes = 31;
// Upper end of the walk over all warehouses; stock under a higher warehouse number would not be
// listed.
constexpr int kLastWarehouse = 40959;

StockKey stockKey(long warehouse, const char* code) {
    StockKey k{};
    k.raktarkod = static_cast<int32_t>(warehouse);
    // At most 16 characters are copied, so the last byte of the field stays 0 as a terminator.
    std::memcpy(k.cikkszam, code, strnlen(code, sizeof k.cikkszam - 1));
    return k;
}

void copyText(char* field, size_t size, const std::string& text) {
    // The whole field is cleared first, so nothing of a longer earlier text remains behind a
    // shorter new one. Longer texts are cut to size - 1 bytes.
    std::memset(field, 0, size);
    std::memcpy(field, text.data(), text.size() < size - 1 ? text.size() : size - 1);
}

// Upper and lower case count as equal, so "abc" and "ABC" fall into one account group.
bool sameText(const std::string& x, const std::string& y) { return sys::UpperCase(x) == sys::UpperCase(y); }

// The stamp of a certified inventory: the local date and time with the milliseconds of the clock.
std::string madeStamp() {
    // Seconds and milliseconds come from the same clock reading; two readings could fall on either
    // side of a full second and give a stamp that is off by one.
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    const long ms = static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm local{};
    localtime_r(&t, &local);
    char text[64];
    // The accented letters are single-byte codes. A hex escape runs on as long as hex digits
    // follow, so the letter after each one must not be 0-9 or a-f.
    std::snprintf(text, sizeof text, "K\xE9sz\xFClt: %04ld.%02ld.%02ld. %02d:%02d:%02d.%03ld",
                  static_cast<long>(local.tm_year + 1900), static_cast<long>(local.tm_mon + 1),
                  static_cast<long>(local.tm_mday), local.tm_hour, local.tm_min, local.tm_sec, ms);
    return text;
}

}  // namespace

// The account number lies inside the filler field toltelek4, from byte 31 on. At most 7 characters
// are taken, fewer if a zero byte comes first, so the stored text needs no terminator.
std::string LedgerAccountOf(const anyagfkvtipus_rec& type) {
    const char* at = reinterpret_cast<const char*>(type.toltelek4) + kLedgerNameBytes;
    const size_t room = sizeof type.toltelek4 - kLedgerNameBytes;
    return std::string(at, strnlen(at, room < 7 ? room : 7));
}

// ---- TAnyagLeltarRootQuery ----

TAnyagLeltarRootQuery::TAnyagLeltarRootQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder,
                                             const char* jobSection, TPrnOut* stream, float formVersion,
                                             bool collecting)
    : TAnyagListQuery(window, abort, handOverFolder, jobSection, stream, collecting) {
    // Collector codes, ledger accounts and price forms are kept in the parameter database.
    needsParamDb = true;
    // Form version 3.1 itself gets no unit column: as a float it is about 3.0999999, which is
    // below the double 3.1. Version 3.2 gets one.
    unitColumn = static_cast<double>(formVersion) > 3.1 ? 1 : 0;
}

void TAnyagLeltarRootQuery::ReadParams() {
    warehouse = ParamLong("PARAM1", 1);
    copyText(firstCode, sizeof firstCode, ParamText("PARAM2", 31));
    copyText(lastCode, sizeof lastCode, ParamText("PARAM3", 31));
    // An empty last code makes the range a single item: "A100" alone walks from "A100" to "A100".
    if (!lastCode[0]) std::memcpy(lastCode, firstCode, sizeof lastCode);
    copyText(pattern, sizeof pattern, ParamText("PARAM4", 31));
    // The mask is built from the pattern already cut to its field, since the filters pass both to
    // CodeMatchesMask.
    BuildCodeMask(pattern, mask);
    listType = ParamInt("PARAM5", 1);
    firstUnit = ParamInt("PARAM6", 1) == 1 ? 1 : 0;
    nameChoice = ParamInt("PARAM7", 1);
    // The other list types keep these at 0, so a value left in PARAM8 to PARAM10 has no effect on
    // them.
    variant = 0, priceForm = 0, certified = 0;
    if (listType == 1) {
        variant = ParamInt("PARAM8", 1);
        // Anything outside 1 to 4 falls back to variant 1, which is the one variant with a choice
        // of price form.
        if (variant < 1 || variant > 4) variant = 1;
        if (variant == 1) priceForm = ParamLong("PARAM9", 0);
        certified = ParamInt("PARAM10", 0);
    }
    movements = Setting("LELTAR_MOZGAS");
    zeroStock = Setting("LELTAR_KESZLET");
    accountTitle = Setting("LELTAR_FKVSZAMLA_CIM");
    // The split by warehouse is taken over for variant 3 of list type 1 and forced to 0 for
    // everything else.
    breakdown = listType == 1 && variant == 3 ? Setting("LELTAR_RAKTARBONTASBAN") : 0;
    characteristics = Setting("LELTAR_JELLEMZOK");
    // The title setting depends on certified, which therefore has to be read before this point.
    copyText(type1Title, sizeof type1Title,
             SettingText(certified ? "HITELESCIM" : "NEMHITELESCIM", 63, "Leltár lista"_cp));
    quantityDecimals = 2;
}

// The member pointers are valid only while Run() works; the filters, the locks and PrintList() all
// reach the records through them. They are nulled before the locals go out of scope.
int TAnyagLeltarRootQuery::Execute() {
    if (int st = BeginRun()) return st;
    MakeCurrent();
    ARUTORZS aruObj;
    RAKTARTORZS raktartorzsObj;
    HALMOZAS halmozasObj;
    GYUJTOKOD gyujtoObj;
    ANYAGJELLEMZO jellemzoObj;
    ARUJELLEMZO arujellemzoObj{SetObj(a::S_ARUTORZSARUJELLEMZO)};
    aru = &aruObj, raktartorzs = &raktartorzsObj, halmozas = &halmozasObj, gyujto = &gyujtoObj;
    jellemzo = &jellemzoObj, arujellemzo = &arujellemzoObj;
    int st = Run();
    aru = nullptr, raktartorzs = nullptr, halmozas = nullptr, gyujto = nullptr, jellemzo = nullptr;
    arujellemzo = nullptr;
    return st;
}

int TAnyagLeltarRootQuery::FetchList() { return SelectRaktar(warehouse); }

void TAnyagLeltarRootQuery::AddDirectLocks(GroupLock& lock) {
    lock.AddRead(raktartorzs, halmozas, aru, nullptr);
    // PrintCharacteristics() reads these two records, so this condition has to cover the case in
    // which it is called.
    if (listType == 1 && variant == 1 && characteristics > 0) lock.AddRead(jellemzo, arujellemzo, nullptr);
}

// Looks up the accumulation of one kind for the item the stock record stands on. The record found
// must match in warehouse, kind and all 17 code bytes. If it does not, out is zeroed, so callers
// can take the balance without testing the result and get 0.
bool TAnyagLeltarRootQuery::ReadAccumulation(int kind, halmozas_rec& out) {
    AccumulationKey key{};
    key.raktarkod = raktartorzs->rec.raktarkod;
    std::memcpy(key.cikkszam, raktartorzs->rec.cikkszam, sizeof key.cikkszam);
    key.kind = kind;
    halmozas->Find(KeyObj(a::K_HALMOZAS_AZON, &key, sizeof key));
    const bool found = halmozas->IsOk() && halmozas->rec.raktarkod == key.raktarkod &&
                       halmozas->rec.mozgastipus == kind &&
                       std::memcmp(halmozas->rec.cikkszam, key.cikkszam, sizeof key.cikkszam) == 0;
    if (found)
        out = halmozas->rec;
    else
        out = halmozas_rec{};
    return found;
}

int TAnyagLeltarRootQuery::QueryFilterData() {
    stockFound = ReadAccumulation(kHalmozasKeszlet, stock);
    return 0;
}

int TAnyagLeltarRootQuery::QueryNonFilterData() {
    goodsFound = FindArticleRecord(*aru, ItemCode().c_str());
    // Goods with termek set are dropped. An item without a goods record is kept and printed with
    // an empty name.
    return goodsFound && aru->rec.termek ? 0 : 1;
}

// The code mask is tested first because it needs no database read. The stock has to be read before
// the movement test, which looks at its quantities.
int TAnyagLeltarRootQuery::FilterFunc() {
    if (!CodeMatchesMask(mask, pattern, ItemCode().c_str())) return 0;
    QueryFilterData();
    // Without the movements setting an item with no receipts, no issues and no correction cost is
    // dropped. One with 10 in and 10 out passes here, although its balance is 0.
    if (!movements && stock.bevetelmenny == 0 && stock.kiadasmenny == 0 && raktartorzs->rec.korrkoltseg == 0)
        return 0;
    return QueryNonFilterData();
}

int TAnyagLeltarRootQuery::InventoryFilter() {
    // The qualified name switches off the virtual call. TAnyagLeltarFullQuery::FilterFunc() calls
    // this method, so a virtual call would come back to it without end.
    if (!TAnyagLeltarRootQuery::FilterFunc()) return 0;
    // The balance is judged after rounding: with two decimals 0.004 counts as zero stock and drops
    // the item unless zeroStock is set.
    if (!zeroStock && Round(Balance(stock), quantityDecimals) == 0) return 0;
    return 1;
}

// Relies on goodsFound and the goods record belonging to the current item, so the goods lookup has
// to come first. With nameChoice 1 an empty idegennev falls back to the normal name.
std::string TAnyagLeltarRootQuery::ItemName() const {
    if (!goodsFound) return std::string();
    if (nameChoice == 1 && aru->rec.idegennev[0]) return FieldText(aru->rec.idegennev);
    return FieldText(aru->rec.nev);
}

// The range stays inside one warehouse. Callers take status 2 as an empty range, which they report
// before any heading is printed, and pass on other non-zero values as errors.
int TAnyagLeltarRootQuery::StartWalk() {
    StockKey from = stockKey(warehouse, firstCode), to = stockKey(warehouse, lastCode);
    return InitQuery(raktartorzs, sizeof from, a::K_RAKTARTORZS_AZON, &from, &to, 0);
}

void TAnyagLeltarRootQuery::PrintPageHeading(std::initializer_list<const char*> columns) {
    if (!prnOut) return;
    const char* title = "Leltár lista"_cp;
    switch (listType) {
    case 1: title = variant == 2 && accountTitle ? "!/*title*/" : type1Title; break;
    case 2: title = "Szabad készlet lista"_cp; break;
    case 3: title = "Rendelés lista"_cp; break;
    case 4: title = "Minimum lista"; break;
    case 5: title = "Árrés lista"_cp; break;
    case 6: title = "Érték lista"_cp; break;
    default: break;
    }
    // The stamp is made inside the lambda, so it shows the time at which ListHeadline runs it. For
    // an uncertified list the function stays empty.
    std::function<void()> stamp;
    if (listType == 1 && certified)
        stamp = [this] { *prnOut << lineseparator << blank << blank << madeStamp() << linefeed; };
    // In both parameter lists a value stands before its label, and both have eight entries. The
    // second-unit form adds its unit pair in front and has two empty places fewer.
    if (firstUnit)
        ListHeadline("Leltár lista"_cp, title, {lastCode, "Utolsó kód:"_cp, firstCode, "Kezdő kód:"_cp, "", "", "", ""},
                     columns, stamp);
    else
        ListHeadline("Leltár lista"_cp, title,
                     {"Második"_cp, "Mennyiségi egység:"_cp, lastCode, "Utolsó kód:"_cp, firstCode,
                      "Kezdő kód:"_cp, "", ""},
                     columns, stamp);
    *prnOut << size(0) << counter(0) << autopage(true);
}

void TAnyagLeltarRootQuery::PrintInventoryHeading(const char* codeHeading, const char* nameHeading,
                                                  const char* priceHeading) {
    // The unit column adds an untitled heading between stock and price. Rows and totals have to
    // put a cell there under the same condition, or price and value slip one column.
    if (unitColumn)
        PrintPageHeading({codeHeading, nameHeading, "Bevételezések"_cp, "Kiadások"_cp, "Készlet"_cp, "", priceHeading,
                          "Leltár érték"_cp});
    else
        PrintPageHeading({codeHeading, nameHeading, "Bevételezések"_cp, "Kiadások"_cp, "Készlet"_cp, priceHeading,
                          "Leltár érték"_cp});
}

// The number is formatted here because the brackets have to be joined to it; the total therefore
// goes to the printer as text, not as a number.
std::string TAnyagLeltarRootQuery::Bracketed(double value, int decimals) {
    char number[64] = {};
    prnOut->FormatDouble(value, number, decimals, nullptr);
    return std::string("[") + number + "]";
}

// Puts two cells in either case. The blank in place of a missing name keeps the quantities under
// their headings.
void TAnyagLeltarRootQuery::PrintCodeAndName() {
    *prnOut << form(1) << ItemCode();
    if (goodsFound)
        *prnOut << ItemName();
    else
        *prnOut << blank;
}

// Fills the columns after the stock figure: the unit cell if there is one, an empty price, since a
// total has no single price, and then the value or a blank.
void TAnyagLeltarRootQuery::PrintValueTail(bool valued, double value) {
    if (unitColumn) *prnOut << blank;
    *prnOut << blank;
    if (valued)
        *prnOut << value;
    else
        *prnOut << blank;
    *prnOut << linefeed;
}

// The value is shown for the first unit only; the stock total is taken as in - out, so it agrees
// with the two figures before it.
void TAnyagLeltarRootQuery::PrintGrandTotal(const char* label, int decimals, double in, double out, double value) {
    *prnOut << form(1) << label << blank << Bracketed(in, decimals) << Bracketed(out, decimals)
            << Bracketed(in - out, decimals);
    PrintValueTail(firstUnit, value);
}

void TAnyagLeltarRootQuery::PrintSupplier() {
    // Puts two cells, the supplier code and the name belonging to it, which share the last heading
    // or headings of the order and minimum lists.
    const std::string code = FieldText(raktartorzs->rec.szallitokod);
    *prnOut << code << GyujtoNev(gyujto, code.c_str());
}

// ---- TAnyagLeltarQuery ----

namespace {

// The price form of the inventory value: 0 and negative forms are the book price.
long effectivePriceForm(long form) { return form <= 0 ? kArformaNyilvar : form; }

}  // namespace

int TAnyagLeltarQuery::PrintList() {
    int st = StartWalk();
    if (st == 2) return kListNothing;
    if (st != 0) return st;
    double totalIn = 0, totalOut = 0, totalValue = 0;
    // From here on 0 and negative forms are already the book price, so the tests below need no
    // case for them.
    const long priceKind = effectivePriceForm(priceForm);
    std::string priceHeading = "Nyilv.ár"_cp;
    if (priceKind == kArformaUtolsoFt || priceKind == kArformaUtolsoDev) {
        priceHeading = "Utolsó ár"_cp;
    } else if (priceKind == kArformaNincs) {
        priceHeading.clear();
    } else if (priceKind != kArformaNyilvar) {
        ARFORMA arforma;
        // The price form record is not among the run's locks, so it is read under one of its own.
        // If the lock is refused or the code does not exist, the general heading set below stays.
        recLock lock(this, &arforma, 'r');
        int32_t code = static_cast<int32_t>(priceKind);
        priceHeading = "Ár"_cp;
        if (lock.ok() && arforma.Find(KeyObj(dbrec::param::K_ARFORMA_ARFORMAKOD, &code, sizeof code)) == 0 &&
            arforma.rec.arformakod == code)
            priceHeading = FieldText(arforma.rec.arformanev);
    }
    PrintInventoryHeading("Kód"_cp, "Megnevezés"_cp, priceHeading.c_str());
    // Prices and values are left out for the second unit and for the form without a price; the
    // total line below uses the same flag.
    const bool priced = firstUnit && priceKind != kArformaNincs;
    st = EachItem([&] {
        // The stock and goodsFound used here are those the filter left for this item.
        const double in = Incoming(stock), out = Outgoing(stock), balance = in - out;
        PrintCodeAndName();
        *prnOut << real(in, quantityDecimals, nullptr) << real(out, quantityDecimals, nullptr)
                << real(balance, quantityDecimals, nullptr);
        if (unitColumn) {
            if (goodsFound)
                *prnOut << FieldText(firstUnit ? aru->rec.mennyegyseg : aru->rec.mennyegyseg2);
            else
                *prnOut << blank;
        }
        if (priced) {
            const double price = RaktartorzsArformaAr(raktartorzs, static_cast<int>(priceKind));
            // The correction cost is added once per item, not per piece: 12 in, 4 out, a price of
            // 250 and a correction of 30 give 8 * 250 + 30 = 2030.
            const double value = balance * price + raktartorzs->rec.korrkoltseg;
            *prnOut << price << value;
            totalValue += value;
        } else {
            *prnOut << blank << blank;
        }
        totalIn += in, totalOut += out;
        *prnOut << linefeed;
        if (characteristics > 0) PrintCharacteristics();
    });
    *prnOut << request(2) << form(0) << lineseparator << form(1) << "Összesen:"_cp << blank
            << Bracketed(totalIn, quantityDecimals) << Bracketed(totalOut, quantityDecimals)
            << Bracketed(totalIn - totalOut, quantityDecimals);
    // The total line is printed whatever status EachItem returned, so after a stop it covers the
    // items printed up to then.
    PrintValueTail(priced, totalValue);
    return st;
}

// Prints up to `characteristics` lines under the item. Numbers from 20000 on are passed over
// without being counted: with a limit of 2, the numbers 5, 20001 and 7 print 5 and 7.
void TAnyagLeltarQuery::PrintCharacteristics() {
    if (!goodsFound) return;
    int printed = 0;
    for (FirstARUJELLEMZO(*aru, *arujellemzo); arujellemzo->IsOk() && printed < characteristics;
         (*arujellemzo)[NavNext]) {
        const int32_t number = arujellemzo->rec.jellemzokod;
        if (number >= 20000) continue;
        std::string text = FieldText(arujellemzo->rec.jellemzoertek);
        // The value is printed alone when no characteristic record has exactly this number.
        if (jellemzo->Find(KeyObj(a::K_ANYAGJELLEMZO_JELLEMZOKOD, &number, sizeof number)) == 0 &&
            jellemzo->rec.jellemzokod == number)
            text = FieldText(jellemzo->rec.jellemzonev) + ": " + text;
        *prnOut << form(1) << blank << text << linefeed;
        ++printed;
    }
}

// ---- TAnyagLeltarFkvQuery ----

TAnyagLeltarFkvQuery::TAnyagLeltarFkvQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder,
                                           const char* jobSection, TPrnOut* stream, float formVersion)
    : TAnyagLeltarQuery(window, abort, handOverFolder, jobSection, stream, formVersion, true) {}

const char* TAnyagLeltarFkvQuery::TransactionName() const { return "Anyag: Leltár lista"_cp; }

// Creates its own set of records, adding those for the ledger accounts. gyujto, jellemzo and
// arujellemzo stay null here, so the printing of suppliers and characteristics cannot be used from
// this list.
int TAnyagLeltarFkvQuery::Execute() {
    if (int st = BeginRun()) return st;
    MakeCurrent();
    ARUTORZS aruObj;
    RAKTARTORZS raktartorzsObj;
    HALMOZAS halmozasObj;
    ANYAGFKVTIPUS fkvtipusObj;
    FKVSZAMLA fkvszamlaObj;
    aru = &aruObj, raktartorzs = &raktartorzsObj, halmozas = &halmozasObj;
    fkvtipus = &fkvtipusObj, fkvszamla = &fkvszamlaObj;
    int st = Run();
    aru = nullptr, raktartorzs = nullptr, halmozas = nullptr, fkvtipus = nullptr, fkvszamla = nullptr;
    return st;
}

void TAnyagLeltarFkvQuery::AddCollectLocks(GroupLock& lock) { lock.AddRead(raktartorzs, halmozas, aru, fkvtipus, nullptr); }

void TAnyagLeltarFkvQuery::AddPrintLocks(GroupLock& lock) { lock.AddRead(aru, nullptr); }

// Stores one row per item that passes the filter. The column numbers are a contract with
// PrintList(), which reads the same ones back: 1 account, 2 code, 7 name, 8 in, 9 out, 11 price,
// 12 correction, 13 unit.
int TAnyagLeltarFkvQuery::QueryList() {
    StockKey from = stockKey(warehouse, firstCode), to = stockKey(warehouse, lastCode);
    return CollectWalk(*this, raktartorzs, sizeof from, a::K_RAKTARTORZS_AZON, &from, &to, [&]() -> int {
        // Stays empty when the goods record or its type is missing; such items form the group
        // without an account number.
        std::string account;
        if (goodsFound) {
            const int32_t type = aru->rec.fkvtipus;
            if (fkvtipus->Find(KeyObj(a::K_ANYAGFKVTIPUS_FKVTIPUS, &type, sizeof type)) == 0 &&
                fkvtipus->rec.fkvtipus == type)
                account = LedgerAccountOf(fkvtipus->rec);
        }
        TEMPLIST row;
        PutTempText(row.rec, 1, account.c_str());
        PutTempText(row.rec, 2, ItemCode().c_str());
        PutTempText(row.rec, 7, ItemName().c_str());
        PutTempAmount(row.rec, 8, Incoming(stock));
        PutTempAmount(row.rec, 9, Outgoing(stock));
        // For the second unit price and correction are stored as 0, and PrintList() leaves both
        // cells blank.
        PutTempAmount(row.rec, 11, firstUnit ? raktartorzs->rec.nyilvar : 0.0);
        PutTempAmount(row.rec, 12, firstUnit ? raktartorzs->rec.korrkoltseg : 0.0);
        if (goodsFound)
            PutTempText(row.rec, 13, FieldText(firstUnit ? aru->rec.mennyegyseg : aru->rec.mennyegyseg2).c_str());
        return StoreRow(row);
    });
}

// Prints the stored rows with a subtotal at each change of account. It depends on rows of one
// account following each other, which the walk by the temporary list's key has to provide.
int TAnyagLeltarFkvQuery::PrintList() {
    TQuery walk(this);
    TEMPLIST row;
    double in = 0, out = 0, value = 0, totalIn = 0, totalOut = 0, totalValue = 0;
    std::string account;
    bool open = false;
    auto accountTitleText = [&](const std::string& code) {
        return code.empty() ? std::string("Fkv-i. számlaszám nélkül"_cp)
                            : std::string(FkvSzamlaKodNev(fkvszamla, code.c_str()));
    };
    // Prints the subtotal of the account just finished, moves its sums into the grand totals and
    // zeroes them for the next one. It has to run before `account` is changed, since it prints
    // that account.
    auto closeAccount = [&](bool last, const std::string& next) {
        *prnOut << form(0) << lineseparator << form(1);
        if (account.empty())
            *prnOut << blank << "Fkv-i. számlaszám nélkül"_cp;
        else
            *prnOut << "[" + account + "]" << FkvSzamlaNev(fkvszamla, account.c_str());
        *prnOut << Bracketed(in, quantityDecimals) << Bracketed(out, quantityDecimals)
                << Bracketed(in - out, quantityDecimals);
        if (unitColumn) *prnOut << blank;
        *prnOut << blank;
        if (firstUnit)
            *prnOut << value;
        else
            *prnOut << blank;
        *prnOut << linefeed << form(0) << lineseparator << form(1) << linefeed;
        // The grand totals grow here and nowhere else. After a stop the account still open is not
        // closed, so its rows are not in the grand total.
        totalIn += in, totalOut += out, totalValue += value;
        in = out = value = 0;
        // With account titles each account starts on a new page. The title of the next one is set
        // after the page break; after the last account the break leaves the grand total on a page
        // of its own.
        if (accountTitle) {
            *prnOut << formfeed;
            if (!last) prnOut->AddPageTitle(accountTitleText(next).c_str());
        }
    };
    int st = walk.InitQuery(&row, kTempKeyLength, dbrec::dbwtemp::K_TEMPLIST_INDEX, TempListLowKey(),
                            TempListHighKey(), 0);
    if (st == 2) return kListNothing;
    if (st != 0) return st;
    // The walk already stands on the first row, so its account can go into the page title before
    // the heading is printed.
    account = TempText(row.rec, 1);
    if (accountTitle) prnOut->AddPageTitle(accountTitleText(account).c_str());
    PrintInventoryHeading("Kód/[Számla]"_cp, "Megnevezés"_cp, "Nyilv.ár"_cp);
    while (st == 0) {
        if (Cancelled()) {
            st = kListStopped;
            break;
        }
        const std::string rowAccount = TempText(row.rec, 1);
        // With the accounts 211, 211, 311 the third row closes 211, and the end of the walk closes
        // 311.
        if (open && !sameText(rowAccount, account)) {
            closeAccount(false, rowAccount);
            account = rowAccount;
        }
        open = true;
        const double rowIn = TempAmount(row.rec, 8), rowOut = TempAmount(row.rec, 9), balance = rowIn - rowOut;
        *prnOut << form(1) << TempText(row.rec, 2) << TempText(row.rec, 7) << real(rowIn, quantityDecimals, nullptr)
                << real(rowOut, quantityDecimals, nullptr) << real(balance, quantityDecimals, nullptr);
        if (unitColumn) *prnOut << TempText(row.rec, 13);
        if (firstUnit) {
            const double price = TempAmount(row.rec, 11);
            // The same formula as in the direct list: balance times price plus the correction cost
            // stored with the row.
            const double rowValue = balance * price + TempAmount(row.rec, 12);
            *prnOut << price << rowValue;
            value += rowValue;
        } else {
            *prnOut << blank << blank;
        }
        *prnOut << linefeed;
        in += rowIn, out += rowOut;
        st = walk.GetNextObj();
    }
    // Reaching the end is success, so status 2 becomes 0, and the last account, which no later row
    // can close, is closed here.
    if (st == 2) {
        st = 0;
        if (open) closeAccount(true, account);
    }
    *prnOut << request(2) << form(0) << line2separator;
    PrintGrandTotal("Leltárérték összesen:"_cp, quantityDecimals, totalIn, totalOut, totalValue);
    return st;
}

// ---- TAnyagLeltarFullQuery ----

TAnyagLeltarFullQuery::TAnyagLeltarFullQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder,
                                             const char* jobSection, TPrnOut* stream, float formVersion)
    : TAnyagLeltarQuery(window, abort, handOverFolder, jobSection, stream, formVersion, true) {}

const char* TAnyagLeltarFullQuery::TransactionName() const { return "Anyag: Leltár lista"_cp; }

// raktar is added to the usual records because each collected row carries the name of its
// warehouse. The supplier and characteristics records stay null.
int TAnyagLeltarFullQuery::Execute() {
    if (int st = BeginRun()) return st;
    MakeCurrent();
    ARUTORZS aruObj;
    RAKTARTORZS raktartorzsObj;
    HALMOZAS halmozasObj;
    RAKTAR raktarObj;
    aru = &aruObj, raktartorzs = &raktartorzsObj, halmozas = &halmozasObj, raktar = &raktarObj;
    int st = Run();
    aru = nullptr, raktartorzs = nullptr, halmozas = nullptr, raktar = nullptr;
    return st;
}

int TAnyagLeltarFullQuery::FetchList() {
    // Every warehouse: the decimals stay 2 and the title names no warehouse.
    AddTitleSuffix("Összes raktár"_cp, 0);
    return 0;
}

void TAnyagLeltarFullQuery::AddCollectLocks(GroupLock& lock) {
    lock.AddRead(aru, raktartorzs, halmozas, raktar, nullptr);
}

int TAnyagLeltarFullQuery::QueryFilterData() {
    stockFound = ReadAccumulation(kHalmozasKeszlet, stock);
    return 0;
}

int TAnyagLeltarFullQuery::FilterFunc() {
    const std::string code = ItemCode();
    // The walk's key range limits the code only in the first and the last warehouse. With codes
    // "B" to "D" an item "Z" of warehouse 2 still lies between the two keys, so the code is tested
    // again here.
    if (rstrcmp(code.c_str(), firstCode, 0) < 0 || rstrcmp(code.c_str(), lastCode, 0) > 0) return 0;
    return InventoryFilter();
}

int TAnyagLeltarFullQuery::QueryList() {
    // One range over all warehouses, from number 1 to kLastWarehouse; FilterFunc() cuts it down to
    // the wanted codes.
    StockKey from = stockKey(1, firstCode), to = stockKey(kLastWarehouse, lastCode);
    return CollectWalk(*this, raktartorzs, sizeof from, a::K_RAKTARTORZS_AZON, &from, &to, [&]() -> int {
        TEMPLIST row;
        // The item code goes into column 1, where the other collecting list has the account, so
        // the rows of an item from several warehouses come together in print.
        PutTempText(row.rec, 1, ItemCode().c_str());
        PutTempText(row.rec, 7, ItemName().c_str());
        if (stockFound) {
            PutTempAmount(row.rec, 8, Incoming(stock));
            PutTempAmount(row.rec, 9, Outgoing(stock));
        }
        PutTempAmount(row.rec, 11, firstUnit ? raktartorzs->rec.nyilvar : 0.0);
        PutTempAmount(row.rec, 12, firstUnit ? raktartorzs->rec.korrkoltseg : 0.0);
        if (goodsFound)
            PutTempText(row.rec, 13, FieldText(firstUnit ? aru->rec.mennyegyseg : aru->rec.mennyegyseg2).c_str());
        const int32_t code = raktartorzs->rec.raktarkod;
        // The two spaces indent the warehouse under its item; the question mark remains when no
        // warehouse record has this number.
        std::string place = "  ?";
        if (raktar->Find(KeyObj(a::K_RAKTAR_RAKTARKOD, &code, sizeof code)) == 0 && raktar->rec.raktarkod == code)
            place = "  " + FieldText(raktar->rec.nev);
        PutTempText(row.rec, 14, place.c_str());
        return StoreRow(row);
    });
}

// Adds up the rows of an item over the warehouses and prints one line for it, or with breakdown a
// line per warehouse and then the sum. It reads one row ahead to learn whether the item goes on.
int TAnyagLeltarFullQuery::PrintList() {
    TQuery walk(this);
    TEMPLIST row;
    int st = walk.InitQuery(&row, kTempKeyLength, dbrec::dbwtemp::K_TEMPLIST_INDEX, TempListLowKey(),
                            TempListHighKey(), 0);
    if (st == 2) return kListNothing;
    if (st != 0) return st;
    PrintInventoryHeading("Kód"_cp, breakdown ? "Megnevezés/Raktár"_cp : "Megnevezés"_cp, "");
    double in = 0, out = 0, value = 0, totalIn = 0, totalOut = 0, totalValue = 0;
    // Copied out because GetNextObj() overwrites the row before closeItem() prints these texts.
    std::string item = TempText(row.rec, 1), name = TempText(row.rec, 7), unit = TempText(row.rec, 13);
    auto headLine = [&] { *prnOut << form(1) << item << name << linefeed; };
    // Shared by warehouse lines and item sums. The price cell is left blank because an item can
    // have a different price in each warehouse; the value is blank for the second unit.
    auto amounts = [&](double i, double o, double v) {
        *prnOut << i << o << i - o;
        if (unitColumn) *prnOut << unit;
        *prnOut << blank;
        if (firstUnit)
            *prnOut << v;
        else
            *prnOut << blank;
        *prnOut << linefeed;
    };
    // Prints the item's sum, adds it to the grand totals and clears it. With breakdown the name
    // already stands in the head line, so a rule and two blanks take its place.
    auto closeItem = [&] {
        if (breakdown)
            *prnOut << form(1) << blank << blank << cellseparator << cellseparator << cellseparator << cellseparator
                    << blank << cellseparator << linefeed;
        *prnOut << form(1);
        if (breakdown)
            *prnOut << blank << blank;
        else
            *prnOut << item << name;
        amounts(in, out, value);
        totalIn += in, totalOut += out, totalValue += value;
        in = out = value = 0;
    };
    if (breakdown) headLine();
    while (st == 0) {
        // A stop leaves the loop before closeItem(), so an item begun but not finished is missing
        // from the grand total.
        if (Cancelled()) {
            st = kListStopped;
            break;
        }
        const double rowIn = TempAmount(row.rec, 8), rowOut = TempAmount(row.rec, 9);
        // Valued row by row, since price and correction belong to the warehouse: 10 pieces at 100
        // and 5 at 120 give 1000 + 600 = 1600.
        const double rowValue = (rowIn - rowOut) * TempAmount(row.rec, 11) + TempAmount(row.rec, 12);
        in += rowIn, out += rowOut;
        if (firstUnit) value += rowValue;
        if (breakdown) {
            *prnOut << form(1) << blank << TempText(row.rec, 14);
            amounts(rowIn, rowOut, rowValue);
        }
        st = walk.GetNextObj();
        // The same item goes on, so its sums stay open. The end of the walk or an error status
        // does not pass this test and closes the item below.
        if (st == 0 && rstrcmp(TempText(row.rec, 1).c_str(), item.c_str(), 0) == 0) continue;
        closeItem();
        if (st == 0) {
            // The new row is already loaded, so its texts are taken over before the loop adds its
            // amounts.
            item = TempText(row.rec, 1), name = TempText(row.rec, 7), unit = TempText(row.rec, 13);
            if (breakdown) {
                *prnOut << linefeed;
                headLine();
            }
        }
    }
    if (st == 2) st = 0;
    *prnOut << request(2) << form(0) << lineseparator;
    // Two decimals are fixed here because no single warehouse supplies the setting.
    PrintGrandTotal("Leltár összesen:"_cp, 2, totalIn, totalOut, totalValue);
    return st;
}

// ---- TAnyagLeltarKeszletQuery ----

TAnyagLeltarKeszletQuery::TAnyagLeltarKeszletQuery(TWindow* window, TAbortWindow* abort,
                                                   const char* handOverFolder, const char* jobSection,
                                                   TPrnOut* stream)
    : TAnyagLeltarRootQuery(window, abort, handOverFolder, jobSection, stream, 0, false) {}

void TAnyagLeltarKeszletQuery::ReadParams() {
    TAnyagLeltarRootQuery::ReadParams();
    // Any value other than 1 switches the item totals off.
    itemTotals = Setting("CIKKOSSZESITES", 1) == 1 ? 1 : 0;
}

// halmozas stays null in this list. The filter methods are overridden to work on the incoming
// batches, and ReadAccumulation() must not be called from here.
int TAnyagLeltarKeszletQuery::Execute() {
    if (int st = BeginRun()) return st;
    MakeCurrent();
    ARUTORZS aruObj;
    RAKTARTORZS raktartorzsObj;
    FIFOBE fifobeObj{SetObj(a::S_RAKTARTORZSFIFOBE)};
    FIFOKI fifokiObj{SetObj(a::S_FIFOBEFIFOKI)};
    aru = &aruObj, raktartorzs = &raktartorzsObj, fifobe = &fifobeObj, fifoki = &fifokiObj;
    int st = Run();
    aru = nullptr, raktartorzs = nullptr, fifobe = nullptr, fifoki = nullptr;
    return st;
}

void TAnyagLeltarKeszletQuery::AddDirectLocks(GroupLock& lock) {
    lock.AddRead(raktartorzs, aru, fifobe, fifoki, nullptr);
}

void TAnyagLeltarKeszletQuery::NextOpenBatch() {
    // Moves at least one step, then passes over batches whose remainder is exactly 0; a negative
    // remainder is kept.
    do (*fifobe)[NavNext];
    while (fifobe->IsOk() && fifobe->rec.maradek == 0);
}

// Leaves fifobe on the item's first batch with a remainder. PrintList() starts from that position,
// so nothing may move fifobe in between. Without such a batch the status is not 0 and the item is
// dropped.
int TAnyagLeltarKeszletQuery::QueryFilterData() {
    fifobe->FromOwner(*raktartorzs, a::S_RAKTARTORZSFIFOBE);
    while (fifobe->IsOk() && fifobe->rec.maradek == 0) (*fifobe)[NavNext];
    return fifobe->Status();
}

int TAnyagLeltarKeszletQuery::QueryNonFilterData() {
    // Unlike the root filter, this one keeps goods with termek set; the lookup serves the name
    // only.
    goodsFound = FindArticleRecord(*aru, ItemCode().c_str());
    return 1;
}

int TAnyagLeltarKeszletQuery::FilterFunc() {
    if (!CodeMatchesMask(mask, pattern, ItemCode().c_str())) return 0;
    if (QueryFilterData() != 0) return 0;
    return QueryNonFilterData();
}

int TAnyagLeltarKeszletQuery::PrintList() {
    int st = StartWalk();
    if (st == 2) return kListNothing;
    if (st != 0) return st;
    double totalQuantity = 0, totalValue = 0;
    PrintPageHeading({"Kód"_cp, "Megnevezés"_cp, "Azonosító"_cp, "Mennyiség"_cp, "Beszer.ár"_cp, "Készletérték"_cp});
    st = EachItem([&] {
        double quantitySum = 0, valueSum = 0;
        int batches = 0;
        PrintCodeAndName();
        for (; fifobe->IsOk(); NextOpenBatch()) {
            // The item's code and name share the line of its first batch, so later batches begin
            // with two empty cells.
            if (batches > 0) *prnOut << blank << blank;
            // The value is worked out from the rounded quantity so that it agrees with the printed
            // one: a remainder of 3.456 at two decimals and a price of 100 gives 346, not 345.6.
            const double quantity = Round(fifobe->rec.maradek, quantityDecimals);
            const double price = fifobe->rec.beszar;
            *prnOut << FieldText(fifobe->rec.azonosito) << real(fifobe->rec.maradek, quantityDecimals, nullptr)
                    << price << quantity * price << linefeed;
            quantitySum += quantity, valueSum += quantity * price;
            ++batches;
        }
        // With one batch the sum would repeat the line above, so it is printed from two batches
        // on.
        if (batches >= 2 && itemTotals) {
            *prnOut << request(3) << blank << blank << blank << cellseparator << blank << cellseparator << linefeed;
            *prnOut << blank << blank << blank << real(quantitySum, quantityDecimals, nullptr) << blank << valueSum
                    << linefeed;
        }
        if (itemTotals) *prnOut << linefeed;
        totalQuantity += quantitySum, totalValue += valueSum;
    });
    *prnOut << request(2) << form(0) << lineseparator << form(1) << "Összesen:"_cp << blank << blank
            << Bracketed(totalQuantity, quantityDecimals) << blank;
    if (firstUnit)
        *prnOut << totalValue;
    else
        *prnOut << blank;
    *prnOut << linefeed;
    return st;
}

// ---- TAnyagLeltarSzabadQuery ----

int TAnyagLeltarSzabadQuery::QueryNonFilterData() {
    stockFound = ReadAccumulation(kHalmozasKeszlet, stock);
    goodsFound = FindArticleRecord(*aru, ItemCode().c_str());
    return 0;
}

int TAnyagLeltarSzabadQuery::FilterFunc() {
    if (!CodeMatchesMask(mask, pattern, ItemCode().c_str())) return 0;
    QueryFilterData();
    QueryNonFilterData();
    // An item that matches the mask is listed even without stock or movements; the two settings
    // that drop such items in the inventory have no effect here.
    return 1;
}

int TAnyagLeltarSzabadQuery::PrintList() {
    int st = StartWalk();
    if (st == 2) return kListNothing;
    if (st != 0) return st;
    double t1 = 0, t5 = 0, t4 = 0, t2 = 0, t3 = 0;
    PrintPageHeading({"Kód"_cp, "Megnevezés"_cp, "Készlet"_cp, "Biz.véve"_cp, "Biz.adva"_cp, "Foglalt"_cp,
                      "Szabad"_cp, "Rendelt"_cp});
    st = EachItem([&] {
        // One buffer serves all four kinds. ReadAccumulation() zeroes it when a kind is missing,
        // so the previous kind's figures cannot carry over.
        halmozas_rec h{};
        const double k1 = Balance(stock);
        ReadAccumulation(kHalmozasBizVeve, h);
        const double k5 = Balance(h);
        ReadAccumulation(kHalmozasBizAdva, h);
        const double k4 = Balance(h);
        ReadAccumulation(kHalmozasFoglalt, h);
        const double k2 = Balance(h);
        ReadAccumulation(kHalmozasRendelt, h);
        const double k3 = Balance(h);
        PrintCodeAndName();
        // Free stock is k1 + k5 - k4 - k2: 100 + 10 - 20 - 30 gives 60. The ordered quantity k3 is
        // shown beside it but not counted in.
        for (double v : {k1, k5, k4, k2, k1 + k5 - k4 - k2, k3}) *prnOut << real(v, quantityDecimals, nullptr);
        *prnOut << linefeed;
        t1 += k1, t5 += k5, t4 += k4, t2 += k2, t3 += k3;
    });
    *prnOut << form(0) << lineseparator << form(1) << blank << blank;
    // The free total is worked out from the column totals by the same formula as in the rows, so
    // it needs no sum of its own.
    for (double v : {t1, t5, t4, t2, t1 + t5 - t4 - t2, t3}) *prnOut << Bracketed(v, quantityDecimals);
    *prnOut << linefeed;
    return st;
}

// ---- TAnyagLeltarRendQuery ----

int TAnyagLeltarRendQuery::QueryFilterData() {
    // An item without an accumulation of the ordered kind gives 2 and is dropped before its goods
    // record is read.
    return ReadAccumulation(kHalmozasRendelt, ordered) ? 0 : 2;
}

int TAnyagLeltarRendQuery::QueryNonFilterData() {
    goodsFound = FindArticleRecord(*aru, ItemCode().c_str());
    return 0;
}

int TAnyagLeltarRendQuery::FilterFunc() {
    if (!CodeMatchesMask(mask, pattern, ItemCode().c_str())) return 0;
    if (QueryFilterData() != 0) return 0;
    // Orders that round to 0 at the list's decimals are left out, as they would print as an empty
    // quantity.
    if (Round(Balance(ordered), quantityDecimals) == 0) return 0;
    QueryNonFilterData();
    return 1;
}

int TAnyagLeltarRendQuery::PrintList() {
    int st = StartWalk();
    if (st == 2) return kListNothing;
    if (st != 0) return st;
    double totalStock = 0, totalOrdered = 0;
    PrintPageHeading({"Kód"_cp, "Megnevezés"_cp, "", "Készlet"_cp, "Rendelendő"_cp, "Szállító kód/név"_cp});
    st = EachItem([&] {
        // The filter reads the ordered quantity only, so the stock is read here. This moves
        // halmozas to another record, but `ordered` is a copy and keeps its figures.
        stockFound = ReadAccumulation(kHalmozasKeszlet, stock);
        const double booked = Balance(stock), order = Balance(ordered);
        PrintCodeAndName();
        *prnOut << blank;
        if (stockFound)
            *prnOut << real(booked, quantityDecimals, nullptr);
        else
            *prnOut << 0.0;
        *prnOut << real(order, quantityDecimals, nullptr);
        PrintSupplier();
        *prnOut << linefeed;
        totalStock += booked, totalOrdered += order;
    });
    *prnOut << form(0) << lineseparator << form(1) << blank << blank << blank << Bracketed(totalStock, quantityDecimals)
            << Bracketed(totalOrdered, quantityDecimals) << linefeed;
    return st;
}

// ---- TAnyagLeltarMinQuery ----

int TAnyagLeltarMinQuery::QueryNonFilterData() {
    stockFound = ReadAccumulation(kHalmozasKeszlet, stock);
    goodsFound = FindArticleRecord(*aru, ItemCode().c_str());
    return 0;
}

int TAnyagLeltarMinQuery::FilterFunc() {
    // Tested first because it needs no further read: items without a minimum quantity are not part
    // of this list.
    if (raktartorzs->rec.minmennyiseg == 0) return 0;
    if (!CodeMatchesMask(mask, pattern, ItemCode().c_str())) return 0;
    QueryFilterData();
    QueryNonFilterData();
    return 1;
}

int TAnyagLeltarMinQuery::PrintList() {
    // Read before the walk; it decides whether the minimum is compared with the booked or with the
    // free stock.
    freeStock = Setting("LELTARMINIMUM", 0);
    int st = StartWalk();
    if (st == 2) return kListNothing;
    if (st != 0) return st;
    double totalStock = 0, totalShortage = 0;
    PrintPageHeading({"Kód"_cp, "Megnevezés"_cp, "Min.érték"_cp, "Készlet"_cp, "Hiány"_cp, "Szállító kód/név"_cp, ""});
    st = EachItem([&] {
        const std::string code = ItemCode();
        // The minimum is kept in the first unit and divided by the ratio for the second: 120 with
        // a ratio of 12 becomes 10.
        const double minimum =
            firstUnit ? raktartorzs->rec.minmennyiseg : raktartorzs->rec.minmennyiseg / UnitRatio(code.c_str());
        double onHand = 0;
        if (stockFound) {
            onHand = Balance(stock);
            // Applies the formula of the free stock list. Without a stock record this branch is
            // not reached and the figure stays 0.
            if (freeStock) {
                halmozas_rec h{};
                if (ReadAccumulation(kHalmozasBizVeve, h)) onHand += Balance(h);
                if (ReadAccumulation(kHalmozasBizAdva, h)) onHand -= Balance(h);
                if (ReadAccumulation(kHalmozasFoglalt, h)) onHand -= Balance(h);
            }
        }
        const double shortage = minimum - onHand;
        PrintCodeAndName();
        *prnOut << real(minimum, quantityDecimals, nullptr) << real(onHand, quantityDecimals, nullptr);
        // A surplus prints as 0 and is not set off against other items: a shortage of 5 and a
        // surplus of 3 total 5.
        if (shortage > 0) {
            *prnOut << real(shortage, quantityDecimals, nullptr);
            totalShortage += shortage;
        } else {
            *prnOut << real(0, quantityDecimals, nullptr);
        }
        PrintSupplier();
        *prnOut << linefeed;
        totalStock += onHand;
    });
    *prnOut << form(0) << lineseparator << form(1) << blank << blank << blank << Bracketed(totalStock, quantityDecimals)
            << Bracketed(totalShortage, quantityDecimals) << linefeed;
    return st;
}

// ---- TAnyagLeltarArresQuery and TAnyagLeltarErtekQuery ----

namespace {

// A zero base gives 0 instead of a division by zero; 200 of 800 gives 25.
double percentOf(double part, double whole) { return whole == 0 ? 0.0 : part * 100 / whole; }

}  // namespace

int TAnyagLeltarArresQuery::PrintList() {
    int st = StartWalk();
    if (st == 2) return kListNothing;
    if (st != 0) return st;
    double totalSales = 0, totalPurchase = 0, totalMargin = 0;
    PrintPageHeading({"Kód"_cp, "Megnevezés"_cp, "Készlet"_cp, "Készletérték"_cp, "Elad.ár"_cp, "ELÁBÉ"_cp,
                      "Árrés érték"_cp, "Árrés [%]"_cp});
    st = EachItem([&] {
        const raktartorzs_rec& r = raktartorzs->rec;
        // Multiplies the raw quantities of the accumulation by the book price, so the value does
        // not depend on the unit chosen for the quantity column.
        const double stockValue = (stock.bevetelmenny - stock.kiadasmenny) * r.nyilvar;
        const double margin = r.eladasiertek - r.elabe;
        PrintCodeAndName();
        *prnOut << real(Balance(stock), quantityDecimals, nullptr) << stockValue << r.eladasiertek << r.elabe << margin
                << percentOf(margin, r.eladasiertek) << linefeed;
        // The closing percentage is taken from these totals, not averaged over the items: margins
        // of 50 on 100 and 90 on 900 give 140 of 1000, which is 14, although the items show 50 and
        // 10.
        totalSales += r.eladasiertek, totalPurchase += r.elabe, totalMargin += margin;
    });
    *prnOut << form(0) << lineseparator << form(1) << "Összesen:"_cp << blank << blank << blank << totalSales
            << totalPurchase << totalMargin << percentOf(totalMargin, totalSales) << linefeed << form(0)
            << lineseparator << form(1);
    return st;
}

// Sets the stock valued at book price against the booked values in less out: 8 pieces at 250 are
// 2000, and 5000 - 3100 leaves 1900, so the last column shows 100. There is no total line.
int TAnyagLeltarErtekQuery::PrintList() {
    int st = StartWalk();
    if (st == 2) return kListNothing;
    if (st != 0) return st;
    PrintPageHeading({"Kód"_cp, "Megnevezés"_cp, "Készlet"_cp, "Készletérték"_cp, "Össz.bevét"_cp, "Össz.kiad."_cp,
                      "Érték egyenleg"_cp, "Eltérés"_cp});
    return EachItem([&] {
        const raktartorzs_rec& r = raktartorzs->rec;
        const double stockValue = (stock.bevetelmenny - stock.kiadasmenny) * r.nyilvar;
        const double valueBalance = r.beertek - r.kiertek;
        PrintCodeAndName();
        *prnOut << real(Balance(stock), quantityDecimals, nullptr) << stockValue << r.beertek << r.kiertek
                << valueBalance << stockValue - valueBalance << linefeed;
    });
}

// ---- registration ----

namespace {

// Registers a factory that also hands the form version to the constructor, which the classes with
// a unit column need.
template <class Query>
void registerVersioned(const char* name) {
    RegisterListQuery(name, [](const ListQueryArgs& q) -> std::unique_ptr<TModulRootQuery> {
        return std::make_unique<Query>(q.window, q.abort, q.handOverFolder, q.jobSection, q.stream, q.formVersion);
    });
}

}  // namespace

// The first three lists take the form version because their unit column depends on it; the others
// are registered without one.
void RegisterAnyagLeltarQueries() {
    registerVersioned<TAnyagLeltarQuery>("TAnyagLeltarQuery");
    registerVersioned<TAnyagLeltarFkvQuery>("TAnyagLeltarFkvQuery");
    registerVersioned<TAnyagLeltarFullQuery>("TAnyagLeltarFullQuery");
    RegisterListQueryClass<TAnyagLeltarKeszletQuery>("TAnyagLeltarKeszletQuery");
    RegisterListQueryClass<TAnyagLeltarSzabadQuery>("TAnyagLeltarSzabadQuery");
    RegisterListQueryClass<TAnyagLeltarRendQuery>("TAnyagLeltarRendQuery");
    RegisterListQueryClass<TAnyagLeltarMinQuery>("TAnyagLeltarMinQuery");
    RegisterListQueryClass<TAnyagLeltarArresQuery>("TAnyagLeltarArresQuery");
    RegisterListQueryClass<TAnyagLeltarErtekQuery>("TAnyagLeltarErtekQuery");
}

namespace {
// Initialising this constant runs the registration; its value is of no interest.
const bool registered = (RegisterAnyagLeltarQueries(), true);
}
