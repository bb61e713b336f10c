// The quantity and the sales summaries of the stock journal, and the movement-type table with
// its "MOZGAS.INI" settings that decide which movement types count as sales.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "pageout/prnout.h"
#include "pageout/prnutil.h"
#include "platform/sys/ansistring.h"
#include "platform/sys/literal.h"
#include "tervix/lists/anyagtorzsrange.h"
#include "tervix/lists/anyagnaplo.h"

using namespace pageout;

namespace {

#pragma pack(push, 1)
// Sums the journal lines of a warehouse per item, as quantity and value or as sales with their
// margin, and keeps the movement-type table that decides what a sale is. StartLines opens the walk
// in item-code order, FilterFunc loads each line's header into fej, and PrintList adds up lines
// until the code changes and then prints the item. The sales summary builds its table before the
// walk and shares it through the pointer of TheMozgasNemArray, where SalesLine finds it. That
// pointer does not own the table and must be cleared before the table goes.
struct LineKey {
    int32_t raktarkod;
    char cikkszam[17];
    int32_t tetelszam, tetelsorszam;
};
#pragma pack(pop)

// A field as a number: 0 when it does not start with one.
long numberField(const std::string& text) {
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    return end == text.c_str() ? 0 : v;
}

// A null source gives an empty text. At most N - 1 characters are copied into the cleared field,
// so the 12-byte texts of the table hold 11 and stay terminated.
template <size_t N>
void copyBounded(char (&to)[N], const char* from) {
    std::memset(to, 0, N);
    if (from) std::memcpy(to, from, strnlen(from, N - 1));
}

}  // namespace

// ---- the movement-type table ----

int TMozgasNemArray::Add(const mozgasnem_rec& record) {
    mozgasnem item(record);
    auto at = std::lower_bound(items_.begin(), items_.end(), item);
    items_.insert(at, item);
    return 1;
}

mozgasnem* TMozgasNemArray::Find(long code) {
    for (mozgasnem& m : items_)
        if (m.mozgasnemkod == code) return &m;
    return nullptr;
}

int TMozgasNemArray::SetIni(long code, const char* codeText, char flag1, const char* text, char flag2, long number1,
                            long number2) {
    // The fields go to an existing element only, so the table has to be filled before the ini is
    // read. The result is 0 whether or not the code was found.
    mozgasnem* m = Find(code);
    if (!m) return 0;
    copyBounded(m->kodszoveg, codeText);
    m->jelzo1 = flag1;
    copyBounded(m->szoveg, text);
    m->jelzo2 = flag2;
    m->szam1 = static_cast<int32_t>(number1);
    m->szam2 = static_cast<int32_t>(number2);
    return 0;
}

// Returns a reference to the pointer so that the sales summary can set and clear it.
TMozgasNemArray*& TheMozgasNemArray() {
    static TMozgasNemArray* table = nullptr;
    return table;
}

void LoadMozgasIni(const char* path) {
    TMozgasNemArray* table = TheMozgasNemArray();
    if (!table || !path) return;
    TListProfile ini("FELADAS", path);
    // The numbering must have no gap: with MOZGASNEM1, MOZGASNEM2 and MOZGASNEM4 present, the loop
    // ends at the missing third key and the fourth is not read.
    for (int n = 1;; ++n) {
        char key[32], value[64] = {};
        std::snprintf(key, sizeof key, "MOZGASNEM%d", n);
        ini.GetString(key, value, sizeof value, "");
        if (!value[0]) break;
        std::vector<std::string> f;
        std::string rest = value;
        // Splits at each comma and keeps empty fields, so "3,,A" gives "3", "" and "A" and the
        // later fields hold their positions. The text after the last comma is added behind the
        // loop.
        for (size_t at; (at = rest.find(',')) != std::string::npos;) {
            f.push_back(rest.substr(0, at));
            rest.erase(0, at + 1);
        }
        f.push_back(rest);
        // code, code text, flag 1, text, flag 2, number 1 [, number 2]
        if (f.size() < 6) continue;
        // An empty flag field becomes 0. Without a seventh field the second number is 0, and
        // SalesLine then does not count the type as a sale.
        table->SetIni(numberField(f[0]), f[1].c_str(), f[2].empty() ? 0 : f[2][0], f[3].c_str(),
                      f[4].empty() ? 0 : f[4][0], numberField(f[5]), f.size() > 6 ? numberField(f[6]) : 0);
    }
}

// ---- TAnyagNaploMennyQuery ----

TAnyagNaploMennyQuery::TAnyagNaploMennyQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder,
                                             const char* jobSection, TPrnOut* stream, int kind)
    : TAnyagNaploRootQuery(window, abort, handOverFolder, jobSection, stream, kind) {}

int TAnyagNaploMennyQuery::Execute() {
    if (int st = BeginRun()) return st;
    MakeCurrent();
    ANYAGFEJ fejObj;
    // PrintList closes an item as soon as the code changes, so the lines must come in item-code
    // order.
    ANYAGLAB labObj{KeyObj(dbrec::anyag::K_ANYAGLAB_CIKKSZAM, nullptr)};
    ARUTORZS aruObj;
    fej = &fejObj, lab = &labObj, aru = &aruObj;
    int st = Run();
    fej = nullptr, lab = nullptr, aru = nullptr;
    return st;
}

void TAnyagNaploMennyQuery::AddDirectLocks(GroupLock& lock) { lock.AddRead(fej, lab, aru, nullptr); }

// Loads the header belonging to the current line into fej; 2 tells FilterFunc that there is none,
// and the line is dropped.
int TAnyagNaploMennyQuery::QueryFilterData() {
    lab->ToANYAGFEJ(*fej);
    return fej->IsOk() ? 0 : 2;
}

// The header has to be loaded before the movement, sales and posting mode tests, which all read
// fej.
int TAnyagNaploMennyQuery::FilterFunc() {
    const anyaglab_rec& l = lab->rec;
    if (!NumberInRange(l.tetelszam) || !CodePasses(FieldText(l.cikkszam).c_str(), false)) return 0;
    if (QueryFilterData() != 0) return 0;
    // Limited to sub-kind 3 because AllMovements() is false for the sales summary, which would
    // otherwise be cut down to the single type in movement; its types are chosen by SalesLine.
    if (subKind == 3 && !AllMovements() && fej->rec.mozgasnem != movement) return 0;
    if (!SalesLine()) return 0;
    // In the first unit lines of posting mode 2 are left out, in the other unit those of mode 1.
    if (unit == 1 ? fej->rec.konyvmod == 2 : fej->rec.konyvmod == 1) return 0;
    QueryNonFilterData();
    return 1;
}

int TAnyagNaploMennyQuery::StartLines() {
    LineKey from{}, to{};
    from.raktarkod = to.raktarkod = static_cast<int32_t>(warehouse);
    ItemCodeRange(firstCode, lastCode, from.cikkszam, to.cikkszam);
    from.tetelszam = static_cast<int32_t>(firstNumber);
    // With no item code given the key end is left open in the number as well; the filter still
    // applies lastNumber.
    to.tetelszam = firstCode.empty() && lastCode.empty() ? 2147483647 : static_cast<int32_t>(lastNumber);
    from.tetelsorszam = 0;
    to.tetelsorszam = 2147483647;
    int st = InitQuery(lab, sizeof from, dbrec::anyag::K_ANYAGLAB_CIKKSZAM, &from, &to, 0);
    // Turns an empty selection into its own result, because the printing loops use 2 for the
    // regular end of the walk.
    if (st == 2) return kListNothing;
    return st;
}

bool TAnyagNaploMennyQuery::Article(const std::string& code) { return FindArticleRecord(*aru, code.c_str()); }

// Ignores case, so "ab1" and "AB1" next to each other are summed as one item.
bool TAnyagNaploMennyQuery::SameCode(const std::string& a, const std::string& b) {
    return sys::UpperCase(a) == sys::UpperCase(b);
}

int TAnyagNaploMennyQuery::PrintList() {
    int st = StartLines();
    if (st != 0) return st;
    if (perIdentifier)
        MakeNaploHeadline({MovementTypeText(movement), "Mozgásnem:"_cp, Number(lastNumber, 0), "Utolsó sorszám:"_cp,
                           Number(firstNumber, 0), "Kezdő sorszám:"_cp, "", ""},
                          {{"Cikkszám"_cp, "Megnevezés"_cp, "Azonosító"_cp, "Mennyiség"_cp, "Egység"_cp,
                            "Egységár"_cp, "Érték"_cp}});
    else
        MakeNaploHeadline({MovementTypeText(movement), "Mozgásnem:"_cp, Number(lastNumber, 0), "Utolsó sorszám:"_cp,
                           Number(firstNumber, 0), "Kezdő sorszám:"_cp, "", ""},
                          {{"Cikkszám"_cp, "Megnevezés"_cp, "", "Mennyiség"_cp, "Érték"_cp}});
    *prnOut << autopage(true) << counter(0) << size(50);
    double quantity = 0, value = 0, totalQuantity = 0, totalValue = 0;
    bool stopped = false;
    while (st == 0) {
        if (Cancelled()) {
            stopped = true;
            break;
        }
        const anyaglab_rec& l = lab->rec;
        // Code and movement type are copied and the line's sums taken before GetNextObj, which
        // replaces the contents of both lab and fej.
        const std::string code = FieldText(l.cikkszam);
        const int kind = fej->rec.mozgasnem;
        const double q = ConvertQuantityByKind(code.c_str(), fej->rec.konyvmod, kind, l.mozgas, 0, 0, 0, 0, nullptr);
        quantity += q;
        value += MovementValue(kind, q, LinePrice(kind, l));
        st = GetNextObj();
        if (st == 0 && SameCode(FieldText(lab->rec.cikkszam), code)) continue;
        *prnOut << form(1) << code;
        if (Article(code))
            *prnOut << FieldText(aru->rec.nev);
        else
            *prnOut << blank;
        *prnOut << blank << real(quantity, quantityDecimals, nullptr) << real(value, 2, nullptr) << linefeed;
        // Only finished items reach the totals. After a cancellation the closing line is still
        // printed, without the item that was being summed.
        totalQuantity += quantity, totalValue += value;
        quantity = value = 0;
    }
    *prnOut << request(3) << lineseparator << "Összesen:"_cp << blank << blank
            << real(totalQuantity, quantityDecimals, nullptr) << real(totalValue, 2, nullptr) << linefeed
            << lineseparator;
    if (stopped) return kListStopped;
    return st == 2 ? 0 : st;
}

// ---- TAnyagNaploEladasQuery ----

int TAnyagNaploEladasQuery::Execute() {
    if (classStatus_ != 0) return static_cast<int>(classStatus_);
    ReadNaploParams();
    // The movement-type table, when the stock database's folder holds the sales settings.
    std::string path = modulDbPath;
    const size_t cut = path.find_last_of("\\/");
    // Swaps the file name for the ini's: "D:\db\stock.dat" becomes "D:\db\MOZGAS.INI". A path
    // without a separator leaves the bare ini name.
    path = (cut == std::string::npos ? std::string() : path.substr(0, cut + 1)) + "MOZGAS.INI";
    std::unique_ptr<TMozgasNemArray> table;
    if (IniEntryExist(path.c_str(), "FELADAS", "MOZGASNEM1")) {
        table = std::make_unique<TMozgasNemArray>();
        TheMozgasNemArray() = table.get();
        MakeCurrent();
        MOZGASNEM type;
        {
            // The block releases the read lock on the movement types before the inherited Execute
            // starts its own run.
            recLock read(this, &type, 'r');
            if (read.ok())
                for (int st = type.Goto(NavFirst); st == 0; st = type.Goto(NavNext)) table->Add(type.rec);
        }
        LoadMozgasIni(path.c_str());
    }
    int st = TAnyagNaploMennyQuery::Execute();
    // Cleared while the table still exists; the unique_ptr frees it on return, and the shared
    // pointer would otherwise be left dangling.
    TheMozgasNemArray() = nullptr;
    return st;
}

// With a table, a type whose second number is 0 is rejected, including one that has no ini line;
// without a table only types 3 and 4 are sales.
bool TAnyagNaploEladasQuery::SalesLine() {
    const anyagfej_rec& h = fej->rec;
    if (TMozgasNemArray* table = TheMozgasNemArray()) {
        if (const mozgasnem* m = table->Find(h.mozgasnem); m && m->szam2 == 0) return false;
    } else if (h.mozgasnem != 3 && h.mozgasnem != 4) {
        return false;
    }
    // A sale counts as currency when the warehouse is foreign or the header's rate does not round
    // to 0. Bit 1 of salesKinds admits forint sales and bit 2 currency sales, so 3 takes both.
    const bool currency = foreignWarehouse || Round(h.arfolyam, 0) != 0;
    return (salesKinds & (currency ? 2 : 1)) != 0;
}

// With a book value of 80 and sales of 100 the margin of 20 is 20 % of sales or, when
// marginOfSales is 0, 25 % of book. A base of 0 returns before the division, and the callers print
// a blank cell for the empty text.
std::string TAnyagNaploEladasQuery::MarginPercent(double margin, double book, double sales) const {
    const double base = marginOfSales ? sales : book;
    if (base == 0) return {};
    const double percent = margin * 100 / base;
    if (percent == 0) return {};
    return Number(percent, 2);
}

int TAnyagNaploEladasQuery::PrintList() {
    int st = StartLines();
    if (st != 0) return st;
    std::vector<std::string> pairs;
    if (salesKinds != 3)
        pairs = {salesKinds == 1 ? "Forintos eladások"_cp : "Devizás eladások"_cp, "Szűrő:"_cp, lastCode,
                 "Utolsó kód:"_cp, firstCode, "Kezdő kód:"_cp, "", ""};
    else
        pairs = {lastCode, "Utolsó kód:"_cp, firstCode, "Kezdő kód:"_cp, "", "", "", ""};
    MakeNaploHeadline(pairs, {{"Cikkszám"_cp, "Megnevezés"_cp, "Mennyiség"_cp, "Nyilv. érték"_cp,
                               "Eladási érték"_cp, "Össz.árrés"_cp, "Árrés/egys."_cp, "Árrés/%"_cp}});
    *prnOut << autopage(true) << counter(0) << size(0);
    double quantity = 0, book = 0, sales = 0;
    double tQuantity = 0, tBook = 0, tSales = 0;
    bool stopped = false;
    bool first = true;
    double ratio = 1;
    while (st == 0) {
        if (Cancelled()) {
            stopped = true;
            break;
        }
        const anyaglab_rec& l = lab->rec;
        const std::string code = FieldText(l.cikkszam);
        // The unit ratio belongs to the item, so it is looked up on its first line and reused
        // until the code changes.
        if (first) ratio = UnitRatio(code.c_str()), first = false;
        const int mode = fej->rec.konyvmod;
        quantity += ConvertQuantity(code.c_str(), mode, l.mozgas);
        // A line of posting mode 4 carries its quantity in the second unit and its prices per
        // first unit: the values take the quantity in the first unit, as the itemised journal
        // values the same line.
        const double m = mode == 4 ? l.mozgas / ratio : l.mozgas;
        sales += l.eladasiar * m;
        book += l.mozgasiar * m;
        st = GetNextObj();
        if (st == 0 && SameCode(FieldText(lab->rec.cikkszam), code)) continue;
        if (st == 0) first = true;
        const double margin = sales - book;
        *prnOut << form(1) << code;
        if (Article(code))
            *prnOut << FieldText(aru->rec.nev);
        else
            *prnOut << blank;
        *prnOut << real(quantity, quantityDecimals, nullptr) << real(book, 2, nullptr) << real(sales, 2, nullptr)
                << real(margin, 2, nullptr);
        // Receipts and returns can bring the quantity to 0; the cell is then left blank to avoid
        // dividing by it.
        if (quantity == 0)
            *prnOut << blank;
        else
            *prnOut << real(margin / quantity, 2, nullptr);
        const std::string percent = MarginPercent(margin, book, sales);
        if (percent.empty())
            *prnOut << blank;
        else
            *prnOut << percent;
        *prnOut << linefeed;
        tQuantity += quantity, tBook += book, tSales += sales;
        quantity = book = sales = 0;
    }
    // Worked out from the summed values, not averaged over the rows: items with book 80, sales 100
    // and book 10, sales 20 give 30 of 120, that is 25 % of sales, though their own rows show 20 %
    // and 50 %.
    const std::string percent = MarginPercent(tSales - tBook, tBook, tSales);
    *prnOut << request(3) << lineseparator << "Összesen:"_cp << blank << real(tQuantity, quantityDecimals, nullptr)
            << real(tBook, 2, nullptr) << real(tSales, 2, nullptr) << real(tSales - tBook, 2, nullptr) << "Átlag:"_cp;
    if (percent.empty())
        *prnOut << blank;
    else
        *prnOut << percent;
    *prnOut << linefeed << lineseparator;
    // Tested after the closing line is out, so a cancelled list still ends with the totals of its
    // finished items.
    if (stopped) return kListStopped;
    return st == 2 ? 0 : st;
}
