// The stocktaking journal and the quantity journal per identifier of the stock journal, and the
// latter's tab-separated export with the items' current stock.
#include <algorithm>
#include <cstring>

#include "pageout/prnexfmt.h"
#include "pageout/prnout.h"
#include "platform/sys/literal.h"
#include "tervix/lists/anyagnaplo.h"

using namespace pageout;

namespace {

// Prints three lists of one warehouse: the counted quantities of a stocktaking, the journal lines
// split by identifier, and those same lines as a tab-separated text. Each Execute keeps its record
// objects on the stack, points the members at them for the run and sets them back to null at the
// end, so the filters and printing methods work only while Execute is running. In the identifier
// lists FilterFunc loads the header of a line into fej, and LineParts then reads lab and fej as a
// pair. Status 2 from the walk is its normal end and becomes 0 for the caller.
constexpr long kRaktarNaplo = 40960;
// The export's result when EXPORTNEV is empty, when the output does not open, and when closing it
// fails after a complete walk.
constexpr int kCannotOpen = 110;

#pragma pack(push, 1)
// The keys are handed over as raw bytes with their sizeof, so their fields must follow each other
// without gaps. CountCodeKey takes 4 + 17 + 4 = 25 bytes packed; default alignment would make it
// 28 and shift the count number.
struct CountKey {
    int32_t raktarkod, leltarszam;
};
struct CountCodeKey {
    int32_t raktarkod;
    char cikkszam[17];
    int32_t leltarszam;
};
// Names one journal line, with the item code ahead of the warehouse, unlike the other keys here.
// Several consumption records can share it, so LineParts walks on from the first match.
struct IssueKey {
    char cikkszam[17];
    int32_t raktarkod, tetelszam, tetelsorszam;
};
struct StockKey {
    int32_t raktarkod;
    char cikkszam[17];
};
struct AccumulationKey {
    int32_t raktarkod;
    char cikkszam[17];
    int32_t mozgastipus;
};
#pragma pack(pop)

// Clears the whole field and copies at most N - 1 characters: a 17-byte field holds 16 characters
// and a closing zero, and a longer code is cut. The zero tail matters because the export compares
// all 17 bytes with memcmp.
template <size_t N>
void putCode(char (&to)[N], const std::string& code) {
    std::memset(to, 0, N);
    std::memcpy(to, code.data(), std::min(code.size(), N - 1));
}

}  // namespace

// ---- TAnyagNaploLeltarQuery ----

int TAnyagNaploLeltarQuery::Execute() {
    if (int st = BeginRun()) return st;
    MakeCurrent();
    // The key order has to match the one PrintList gives to InitQuery; both are chosen by
    // ByNumber(), so a change to that rule reaches both.
    LELTAR leltarObj{KeyObj(ByNumber() ? dbrec::anyag::K_LELTAR_AZON : dbrec::anyag::K_LELTAR_CIKKSZAM, nullptr)};
    ARUTORZS aruObj;
    leltar = &leltarObj, aru = &aruObj;
    int st = Run();
    leltar = nullptr, aru = nullptr;
    return st;
}

void TAnyagNaploLeltarQuery::AddDirectLocks(GroupLock& lock) { lock.AddRead(leltar, aru, nullptr); }

// The false leaves out the item code range: in code order the key bounds set by PrintList already
// limit the codes, and only the pattern is left to test.
int TAnyagNaploLeltarQuery::FilterFunc() { return CodePasses(FieldText(leltar->rec.cikkszam).c_str(), false); }

int TAnyagNaploLeltarQuery::PrintList() {
    int st;
    if (ByNumber()) {
        CountKey from{static_cast<int32_t>(warehouse), static_cast<int32_t>(firstNumber)};
        CountKey to{static_cast<int32_t>(warehouse), static_cast<int32_t>(lastNumber)};
        st = InitQuery(leltar, sizeof from, dbrec::anyag::K_LELTAR_AZON, &from, &to, 0);
    } else {
        CountCodeKey from{}, to{};
        from.raktarkod = to.raktarkod = static_cast<int32_t>(warehouse);
        putCode(from.cikkszam, firstCode);
        putCode(to.cikkszam, lastCode);
        // The count number is the last part of the key, so 0 and the largest 32-bit value let in
        // every count from 0 up for the codes at both ends of the range.
        from.leltarszam = 0;
        to.leltarszam = 2147483647;
        st = InitQuery(leltar, sizeof from, dbrec::anyag::K_LELTAR_CIKKSZAM, &from, &to, 0);
    }
    // Status 2 before the first record means an empty selection, reported without printing a
    // headline; after the loop the same status is the regular end.
    if (st == 2) return kListNothing;
    if (st != 0) return st;
    char firstDate[32] = {}, lastDate[32] = {};
    prnOut->FormatDate(firstCountDate, firstDate, 1, 0, 0);
    prnOut->FormatDate(lastCountDate, lastDate, 1, 0, 0);
    const bool dates = firstCountDate != 0 || lastCountDate != 0;
    // Eight cells, each value ahead of its label and the last bound ahead of the first. Unused
    // pairs are filled with empty texts, so each branch gives the same count.
    std::vector<std::string> pairs;
    if (ByNumber()) {
        const std::string last = Number(lastNumber, 0), first = Number(firstNumber, 0);
        if (dates)
            pairs = {lastDate, "Utolsó dátum:"_cp, firstDate, "Kezdő dátum:"_cp, last, "Utolsó sorszám:"_cp, first,
                     "Kezdő sorszám:"_cp};
        else
            pairs = {last, "Utolsó sorszám:"_cp, first, "Kezdő sorszám:"_cp, "", "", "", ""};
    } else if (dates) {
        pairs = {lastCode, "Utolsó kód:"_cp, firstCode, "Kezdő kód:"_cp, lastDate, "Utolsó dátum:"_cp, firstDate,
                 "Kezdő dátum:"_cp};
    } else {
        pairs = {lastCode, "Utolsó kód:"_cp, firstCode, "Kezdő kód:"_cp, "", "", "", ""};
    }
    MakeNaploHeadline(pairs, {{"Sorszám"_cp, "Cikkszám"_cp, "Megnevezés"_cp, "Mennyiség"_cp}});
    *prnOut << autopage(true) << counter(0) << size(50) << form(1);
    double total = 0;
    bool stopped = false;
    while (st == 0) {
        if (Cancelled()) {
            stopped = true;
            break;
        }
        // A reference into the buffer that GetNextObj refills, so everything about this count has
        // to be printed before the step at the bottom of the loop.
        const leltar_rec& r = leltar->rec;
        const std::string code = FieldText(r.cikkszam);
        total += r.mennyiseg;
        *prnOut << static_cast<long>(r.leltarszam) << code;
        if (FindArticleRecord(*aru, code.c_str()))
            *prnOut << FieldText(aru->rec.nev);
        else
            *prnOut << blank;
        *prnOut << real(r.mennyiseg, quantityDecimals, nullptr) << linefeed;
        st = GetNextObj();
    }
    // A cancelled walk and a read error leave before the closing line, so a total appears only
    // under a complete list.
    if (stopped) return kListStopped;
    if (st != 2) return st;
    *prnOut << request(3) << lineseparator << "Összes:"_cp << blank << blank
            << real(total, quantityDecimals, nullptr) << linefeed << lineseparator;
    return 0;
}

// ---- TAnyagNaploMennyEgyediQuery ----

int TAnyagNaploMennyEgyediQuery::Execute() {
    if (int st = BeginRun()) return st;
    MakeCurrent();
    // Fetched before the record locks are taken, because the test below needs warehouseFound and
    // warehousePriceType. A warehouse that does not qualify ends as an empty list, not as an
    // error.
    if (int st = FetchList()) return st;
    // Lots and their identifiers exist only in a warehouse kept at FIFO or individual prices,
    // in its first unit.
    if (!warehouseFound || (warehousePriceType != 1 && warehousePriceType != 2) || warehouse == kRaktarNaplo ||
        unit != 1)
        return kListNothing;
    ANYAGFEJ fejObj;
    // Item-code order: both PrintList methods over these lines need the lines of an item next to
    // each other.
    ANYAGLAB labObj{KeyObj(dbrec::anyag::K_ANYAGLAB_CIKKSZAM, nullptr)};
    ARUTORZS aruObj;
    FIFOBE fifobeObj;
    FIFOKI fifokiObj;
    RAKTARTORZS raktartorzsObj;
    HALMOZAS halmozasObj;
    fej = &fejObj, lab = &labObj, aru = &aruObj, fifobe = &fifobeObj, fifoki = &fifokiObj;
    // Only the export reads stock records. For the printed list the pointers stay null, and
    // AddDirectLocks then leaves both objects out of the lock.
    raktartorzs = Exporting() ? &raktartorzsObj : nullptr;
    halmozas = Exporting() ? &halmozasObj : nullptr;
    GroupLock& lock = QueryLock();
    // The lock object outlives this call while the record objects are locals, so it is emptied
    // here and again after Unlock, before they are destroyed.
    lock.Clear();
    AddDirectLocks(lock);
    lock.Lock();
    // Remains the result unless the lock status is 2, the one value under which the list is
    // printed.
    int st = kListLockRefused;
    if (lock.GetLockStatus() == 2) {
        MakeCurrent();
        st = PrintList();
    }
    lock.Unlock();
    lock.Clear();
    fej = nullptr, lab = nullptr, aru = nullptr, fifobe = nullptr, fifoki = nullptr;
    raktartorzs = nullptr, halmozas = nullptr;
    return st;
}

void TAnyagNaploMennyEgyediQuery::AddDirectLocks(GroupLock& lock) {
    lock.AddRead(fej, lab, aru, fifobe, fifoki, nullptr);
    if (raktartorzs) lock.AddRead(raktartorzs, halmozas, nullptr);
}

// Tests the line's own fields first and then loads its header; without QueryFilterData the
// movement type and posting mode in fej would belong to another line. A line with no header is
// dropped. Posting modes 2 and 4 are left out: LineParts multiplies quantity by unit price without
// converting units, and a line of mode 4 carries its quantity in the second unit.
int TAnyagNaploMennyEgyediQuery::FilterFunc() {
    const anyaglab_rec& l = lab->rec;
    if (!NumberInRange(l.tetelszam) || !CodePasses(FieldText(l.cikkszam).c_str(), false)) return 0;
    if (QueryFilterData() != 0) return 0;
    if (!AllMovements() && fej->rec.mozgasnem != movement) return 0;
    if (fej->rec.konyvmod == 2 || fej->rec.konyvmod == 4) return 0;
    QueryNonFilterData();
    return 1;
}

// Gives at least one part for any line, which PrintList relies on to finish the row it has begun.
// Receipts (beki 1) give exactly one, issues one per consumption record.
std::vector<TAnyagNaploMennyEgyediQuery::Part> TAnyagNaploMennyEgyediQuery::LineParts() {
    const anyaglab_rec& l = lab->rec;
    // Over all movement types issues count as negative, so the sums are net: 10 received and 4
    // issued give 6. With a single type selected the same issue appears as 4.
    const double sign = AllMovements() ? -1 : 1;
    std::vector<Part> parts;
    if (fej->rec.beki != 1) {
        IssueKey key{};
        std::memcpy(key.cikkszam, l.cikkszam, sizeof key.cikkszam);
        key.raktarkod = l.raktarkod, key.tetelszam = l.tetelszam, key.tetelsorszam = l.tetelsorszam;
        // Find only sets the starting point. The whole key is compared on each record, because the
        // walk would otherwise run on into the consumption of another journal line.
        fifoki->Find(&key);
        for (; fifoki->IsOk(); (*fifoki)[NavNext]) {
            const fifoki_rec& k = fifoki->rec;
            if (std::memcmp(k.cikkszam, key.cikkszam, sizeof key.cikkszam) != 0 || k.raktarkod != key.raktarkod ||
                k.tetelszam != key.tetelszam || k.tetelsorszam != key.tetelsorszam)
                break;
            fifoki->ToFIFOBE(*fifobe);
            const bool lot = fifobe->IsOk();
            // The price is that of the lot: an issue of 5 that took 3 from a lot at 100 and 2 from
            // a lot at 120 gives parts worth 300 and 240. If the lot is missing, the consumption
            // record supplies the identifier, and price and value are 0.
            const double price = lot ? fifobe->rec.beszar : 0;
            const double q = sign * k.mennyiseg;
            parts.push_back({lot ? FieldText(fifobe->rec.azonosito) : FieldText(k.azonosito), q, price, price * q});
        }
        // An issue without consumption records falls through to a single part with the line's own
        // identifier, quantity and price.
        if (!parts.empty()) return parts;
        const double q = sign * l.mozgas;
        parts.push_back({FieldText(l.azonosito), q, l.mozgasiar, q * l.mozgasiar});
        return parts;
    }
    parts.push_back({FieldText(l.azonosito), l.mozgas, l.mozgasiar, l.mozgas * l.mozgasiar});
    return parts;
}

int TAnyagNaploMennyEgyediQuery::PrintList() {
    int st = StartLines();
    if (st != 0) return st;
    MakeNaploHeadline({MovementTypeText(movement), "Mozgásnem:"_cp, Number(lastNumber, 0), "Utolsó sorszám:"_cp,
                       Number(firstNumber, 0), "Kezdő sorszám:"_cp, "", ""},
                      {{"Cikkszám"_cp, "Megnevezés"_cp, "Azonosító"_cp, "Mennyiség"_cp, "Egység"_cp, "Egységár"_cp,
                        "Érték"_cp}});
    *prnOut << autopage(true) << counter(0) << size(50) << form(1);
    double quantity = 0, value = 0, tQuantity = 0, tValue = 0;
    // rowOpen means the code and name of the current item are already printed; its further lines,
    // like the further parts of a line, start with two blank cells to stay in their columns.
    bool stopped = false, rowOpen = false;
    while (st == 0) {
        if (Cancelled()) {
            stopped = true;
            break;
        }
        const std::string code = FieldText(lab->rec.cikkszam);
        const bool found = Article(code);
        const std::string unitText = found ? FieldText(aru->rec.mennyegyseg) : std::string();
        if (!rowOpen) {
            *prnOut << code;
            if (found)
                *prnOut << FieldText(aru->rec.nev);
            else
                *prnOut << blank;
            rowOpen = true;
        } else {
            *prnOut << blank << blank;
        }
        bool firstPart = true;
        for (const Part& p : LineParts()) {
            if (!firstPart) *prnOut << blank << blank;
            firstPart = false;
            *prnOut << p.id << real(p.quantity, quantityDecimals, nullptr);
            if (unitText.empty())
                *prnOut << blank;
            else
                *prnOut << unitText;
            *prnOut << real(p.price, 2, nullptr) << real(p.value, 2, nullptr) << linefeed;
            quantity += p.quantity, value += p.value;
        }
        st = GetNextObj();
        // The status is tested first, since lab->rec holds a next line only when it is 0. The last
        // item therefore also gets its subtotal before the loop ends.
        if (st == 0 && SameCode(FieldText(lab->rec.cikkszam), code)) continue;
        *prnOut << disableformfeed << blank(3) << cellseparator << blank(2) << cellseparator << linefeed << blank(3)
                << real(quantity, quantityDecimals, nullptr) << blank(2) << real(value, 2, nullptr) << linefeed
                << enableformfeed << linefeed;
        tQuantity += quantity, tValue += value;
        quantity = value = 0;
        rowOpen = false;
    }
    if (stopped) return kListStopped;
    if (st != 2) return st;
    *prnOut << request(2) << form(0) << lineseparator << form(1) << "Összesen:"_cp << blank(2)
            << real(tQuantity, quantityDecimals, nullptr) << blank(2) << real(tValue, 2, nullptr) << linefeed;
    return 0;
}

// ---- TAnyagNaploMennyEgyediExportQuery ----

int TAnyagNaploMennyEgyediExportQuery::PrintList() {
    // Runs before the output is opened, so an empty selection returns without touching an earlier
    // export.
    int st = StartLines();
    if (st != 0) return st;
    const std::string name = ParamText("EXPORTNEV", 126);
    if (name.empty()) return kCannotOpen;
    // Written under a temporary name that takes the file's own only when the run is whole: a
    // failed or cancelled run leaves an earlier export as it was.
    TTextOut out;
    out.OpenTextOutput(name.c_str(), "w");
    if (!out.good()) return kCannotOpen;
    PrnExFormat numbers("", ',');
    auto number = [&](double v, int decimals) {
        char text[80] = {};
        numbers.FormatDouble(v, text, decimals, "0");
        return std::string(text);
    };
    while (st == 0) {
        if (Cancelled()) {
            // Leaves the loop and not the method, because the output still has to be closed below.
            st = kListStopped;
            break;
        }
        const std::string code = FieldText(lab->rec.cikkszam);
        const bool found = Article(code);
        const std::string itemName = found ? FieldText(aru->rec.nev) : std::string();
        const std::string unitText = found ? FieldText(aru->rec.mennyegyseg) : std::string();
        AccumulationKey ak{};
        ak.raktarkod = static_cast<int32_t>(warehouse);
        putCode(ak.cikkszam, code);
        ak.mozgastipus = 1;
        // A successful Find is not enough: code, warehouse and type must equal the key, else the
        // stock stays 0. Receipts of 120 and issues of 80 give 40, whatever number range or
        // movement type the list was asked for.
        double stock = 0;
        if (halmozas->Find(&ak).IsOk() && std::memcmp(halmozas->rec.cikkszam, ak.cikkszam, sizeof ak.cikkszam) == 0 &&
            halmozas->rec.raktarkod == ak.raktarkod && halmozas->rec.mozgastipus == 1)
            stock = unit == 1 ? halmozas->rec.bevetelmenny - halmozas->rec.kiadasmenny
                              : halmozas->rec.bevetelmenny2 - halmozas->rec.kiadasmenny2;
        StockKey sk{};
        sk.raktarkod = static_cast<int32_t>(warehouse);
        putCode(sk.cikkszam, code);
        // The record's nyilvar times the stock, so 40 at a price of 50 gives 2000; it stays 0
        // without a matching record.
        double stockValue = 0;
        if (unit == 1 && raktartorzs->Find(KeyObj(dbrec::anyag::K_RAKTARTORZS_AZON, &sk, sizeof sk)) == 0 &&
            std::memcmp(raktartorzs->rec.cikkszam, sk.cikkszam, sizeof sk.cikkszam) == 0 &&
            raktartorzs->rec.raktarkod == sk.raktarkod)
            stockValue = raktartorzs->rec.nyilvar * stock;
        // Stock and stock value repeat on each row of an item, so adding up those two columns
        // counts an item once per row.
        for (const Part& p : LineParts())
            out << code << '\t' << itemName << '\t' << p.id << '\t' << number(p.quantity, quantityDecimals) << '\t'
                << unitText << '\t' << number(p.price, 2) << '\t' << number(p.value, 2) << '\t'
                << number(stock, quantityDecimals) << '\t' << number(stockValue, 2) << "\n";
        st = GetNextObj();
    }
    if (st == 2) st = 0;
    // Marks the output as failed before it is closed, which keeps an incomplete text from taking
    // the file's name.
    if (st != 0) out.setstate(std::ios::failbit);
    // The output is closed after good and failed walks alike. A failing close sets the result only
    // when the walk was good, so an earlier status is not overwritten.
    if (out.CloseTextOutput() != 0 && st == 0) st = kCannotOpen;
    return st;
}
