/*
 * Builds two tax lists in two passes. QueryList walks the document headers of one warehouse, lets
 * TAnyagAdoSubQuery reject the unwanted ones, and stores a temporary row per remaining line with
 * the item code in slot 1, the quantity in 7 and a price or unit tax in 8. The PrintList of the
 * derived class reads the rows back through PrintRows and closes a group when the code changes, so
 * it relies on equal codes arriving together. The parameters and the rate have to be in place
 * first, because they decide what is stored and how it is split.
 */
#include "tervix/lists/anyagado.h"

#include <cmath>
#include <cstring>
#include <string>

#include "pageout/prnout.h"
#include "pageout/prnutil.h"
#include "platform/sys/ansistring.h"
#include "platform/sys/literal.h"
#include "tervix/lists/queryregistry.h"

using namespace pageout;

namespace {

// The consumption-tax rate among the company's double parameters.
constexpr long kFogyasztasiAdoParam = 8;

#pragma pack(push, 1)
// Handed over as raw bytes together with its size, so the fields must stay packed and in this
// order.
struct DocumentKey {
    int32_t raktarkod, tetelszam;
};
#pragma pack(pop)

bool SalesMovement(int32_t mozgasnem) { return SellingPriceMovement(mozgasnem); }

bool CancelledPosting(unsigned char konyvmod) { return konyvmod == 2 || konyvmod == 4; }

}  // namespace

// ---- TAnyagAdoSubQuery ----

TAnyagAdoSubQuery::TAnyagAdoSubQuery(TAnyagAdoRootQuery* root) : TQuery(root), root_(root) {}

// Reads the header through the root's fej, the same object that QueryList gives to CollectWalk.
// Both ends of the date range are included.
int TAnyagAdoSubQuery::FilterFunc() {
    const anyagfej_rec& h = root_->fej->rec;
    return SalesMovement(h.mozgasnem) && h.datum >= root_->firstDate && h.datum <= root_->lastDate &&
           !CancelledPosting(h.konyvmod);
}

// ---- TAnyagAdoRootQuery ----

TAnyagAdoRootQuery::TAnyagAdoRootQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder,
                                       const char* jobSection, TPrnOut* stream)
    : TAnyagListQuery(window, abort, handOverFolder, jobSection, stream, true) {
    // The consumption-tax rate is a parameter of the company.
    needsParamDb = true;
}

void TAnyagAdoRootQuery::ReadParams() {
    warehouse = ParamLong("PARAM1", 1);
    firstDate = ParamLong("DATUM1", 1);
    // Needs firstDate already read: without an end date the list covers that single day.
    lastDate = ParamLong("DATUM2", firstDate);
    listSwitch = ParamInt("PARAM2", 1);
    specialOnly = Setting("FOGYASZTASIADOSPECIALIS", 0);
    rate = 0;
}

// The record objects live on this stack frame, so the three pointers are valid during Run and are
// cleared before the objects go away.
int TAnyagAdoRootQuery::Execute() {
    if (int st = BeginRun()) return st;
    MakeCurrent();
    ANYAGFEJ fejObj;
    ANYAGLAB labObj;
    ARUTORZS aruObj;
    fej = &fejObj, lab = &labObj, aru = &aruObj;
    int st = Run();
    fej = nullptr, lab = nullptr, aru = nullptr;
    return st;
}

int TAnyagAdoRootQuery::ReadRate() {
    DOUBLEPARAM param;
    param.BindDb(task.param);
    if (!task.param || !task.param->IsOpen()) return kListNothing;
    recLock lock(this, &param, 'r');
    if (!lock.ok()) return kListLockRefused;
    int32_t id = ListParamId(moduleIndex, dbCode, kFogyasztasiAdoParam);
    param.Find(&id);
    // The number is compared as well, so that a neighbouring record is not taken for the rate.
    if (!param.IsOk() || param.rec.kod != id) return 110;
    rate = param.rec.ertek;
    return 0;
}

// A failed warehouse selection keeps its own code, while a failed ReadRate, whether 110 or a
// refused lock, becomes kListNothing.
int TAnyagAdoRootQuery::FetchList() {
    if (int st = SelectRaktar(warehouse)) return st;
    // Only the consumption-tax list needs the rate: the product-tax list runs without it.
    if (ConsumptionTax() && ReadRate() != 0) return kListNothing;
    return 0;
}

void TAnyagAdoRootQuery::AddCollectLocks(GroupLock& lock) { lock.AddRead(fej, lab, aru, nullptr); }

void TAnyagAdoRootQuery::AddPrintLocks(GroupLock& lock) { lock.AddRead(fej, lab, aru, nullptr); }

const char* TAnyagAdoRootQuery::TransactionName() const { return "Anyag: Adó listák"_cp; }

bool TAnyagAdoRootQuery::FindArticle(const char* code) { return FindArticleRecord(*aru, code); }

int TAnyagAdoRootQuery::FilterFunc() {
    if (QueryFilterData() != 0) return 0;
    QueryNonFilterData();
    return 1;
}

int TAnyagAdoRootQuery::QueryList() {
    TAnyagAdoSubQuery walk(this);
    DocumentKey from{static_cast<int32_t>(warehouse), 0};
    // The largest 32-bit number as upper end takes in all documents of the warehouse numbered from
    // 0 up.
    DocumentKey to{static_cast<int32_t>(warehouse), 2147483647};
    return CollectWalk(walk, fej, sizeof from, dbrec::anyag::K_ANYAGFEJ_AZON, &from, &to, [&]() -> int {
        for (fej->FirstANYAGLAB(*lab); lab->IsOk(); (*lab)[NavNext]) {
            const std::string code = FieldText(lab->rec.cikkszam);
            // Both tax tests below read the article record, so a line whose article is missing is
            // left out.
            if (!FindArticle(code.c_str())) continue;
            if (ConsumptionTax()) {
                // Tests the lowest bit alone: a value of 3 passes, a value of 2 does not.
                if (specialOnly && !(aru->rec.specialis & 1)) continue;
            } else if (aru->rec.termekado == 0) {
                continue;
            }
            TEMPLIST row;
            PutTempText(row.rec, 1, code.c_str());
            PutTempAmount(row.rec, 7, lab->rec.mozgas);
            // Slot 8 holds the line's selling price for the consumption tax and the article's tax
            // per unit otherwise; the PrintList that reads it must be of the matching kind.
            PutTempAmount(row.rec, 8, ConsumptionTax() ? lab->rec.eladasiar : static_cast<double>(aru->rec.termekado));
            if (int st = StoreRow(row)) return st;
        }
        return 0;
    });
}

// In the headline list a value stands before its label, and the later entry before the earlier
// one.
void TAnyagAdoRootQuery::TaxHeadline() {
    char first[32] = {}, last[32] = {};
    prnOut->FormatDate(firstDate, first, 1, 0, 0);
    prnOut->FormatDate(lastDate, last, 1, 0, 0);
    const char* title = listSwitch == 1 ? "Fogyasztási adó"_cp : listSwitch == 2 ? "Termékadó"_cp : "";
    char rateText[32] = {};
    if (ConsumptionTax()) std::snprintf(rateText, sizeof rateText, "%.2f%%", Round(rate, 2));
    if (ConsumptionTax())
        ListHeadline("Adó lista"_cp, title,
                     {last, "Utolsó dátum:"_cp, first, "Kezdő dátum:"_cp, rateText, "Adókulcs:"_cp, "", ""},
                     {"Kód"_cp, "Megnevezés"_cp, "Mennyiség"_cp, "Eladási érték"_cp, "Adóalap"_cp, "Adó"_cp});
    else
        ListHeadline("Adó lista"_cp, title, {last, "Utolsó dátum:"_cp, first, "Kezdő dátum:"_cp, "", "", "", ""},
                     {"Kód"_cp, "Megnevezés"_cp, "Mennyiség"_cp, "Adó/db"_cp, "Termékadó"_cp});
}

// ---- the consumption-tax list ----

int TAnyagFogyAdoQuery::PrintList() {
    TaxHeadline();
    *prnOut << size(0);
    TEMPLIST row;
    std::string group;
    long double quantity = 0, base = 0, tax = 0;
    long double totalBase = 0, totalTax = 0;
    bool open = false;
    // Prints the collected group and resets its sums. The open flag keeps it silent before the
    // first row and on an empty list.
    auto closeGroup = [&] {
        if (!open) return;
        *prnOut << form(1) << group;
        if (FindArticle(group.c_str()))
            *prnOut << FieldText(aru->rec.nev);
        else
            *prnOut << blank;
        *prnOut << real(static_cast<double>(quantity), quantityDecimals, "") << static_cast<double>(base + tax)
                << static_cast<double>(base) << static_cast<double>(tax) << linefeed;
        // The totals add up unrounded sums and are rounded once, in the closing line.
        totalBase += base, totalTax += tax;
        quantity = base = tax = 0;
        open = false;
    };
    const long double r = rate;
    int st = PrintRows(row, [&] {
        const std::string code = TempText(row.rec, 1);
        // Must come before group is overwritten, because closeGroup prints the old code.
        if (open && rstrcmp(code.c_str(), group.c_str(), 0) != 0) closeGroup();
        group = code, open = true;
        const long double q = TempAmount(row.rec, 7);
        const long double price = TempAmount(row.rec, 8);
        quantity += q;
        // The price includes the tax. With a rate of 25, 2 pieces at 125 give a base of 2 * 125 *
        // 100 / 125 = 200 and a tax of 2 * 125 * 25 / 125 = 50, together the 250 paid.
        base += q * price * 100 / (r + 100);
        tax += q * price * r / (r + 100);
    });
    // A stopped or empty list ends at once. After another error the last group is still printed,
    // but the totals are not.
    if (st == kListStopped || st == kListNothing) return st;
    closeGroup();
    if (st != 0) return st;
    *prnOut << request(3) << form(0) << lineseparator << form(1) << "Összesen:"_cp << blank << blank
            << Round(static_cast<double>(totalBase + totalTax), 0) << Round(static_cast<double>(totalBase), 0)
            << Round(static_cast<double>(totalTax), 0) << linefeed << form(0) << lineseparator << form(1);
    return 0;
}

// ---- the product-tax list ----

int TAnyagTermekAdoQuery::PrintList() {
    TaxHeadline();
    *prnOut << size(50) << form(1);
    TEMPLIST row;
    std::string group;
    double perUnit = 0, quantity = 0, total = 0;
    bool open = false;
    auto closeGroup = [&] {
        if (!open) return;
        // Rounded per item, and the total adds the rounded amounts, so it agrees with the printed
        // lines: 2.4 units at 13 give 31.2, printed and added as 31.
        const double groupTax = Round(quantity * perUnit, 0);
        *prnOut << group;
        if (FindArticle(group.c_str()))
            *prnOut << FieldText(aru->rec.nev);
        else
            *prnOut << blank;
        *prnOut << real(quantity, quantityDecimals, "") << perUnit << groupTax << linefeed;
        total += groupTax;
        quantity = 0;
        open = false;
    };
    int st = PrintRows(row, [&] {
        const std::string code = TempText(row.rec, 1);
        // Codes that differ only in case fall into one group.
        if (open && sys::UpperCase(code) != sys::UpperCase(group)) closeGroup();
        // Taken from the first row of a group. It has to follow closeGroup, which still needs the
        // old value and clears open.
        if (!open) perUnit = TempAmount(row.rec, 8);
        group = code, open = true;
        quantity += TempAmount(row.rec, 7);
    });
    if (st == kListStopped || st == kListNothing) return st;
    closeGroup();
    if (st != 0) return st;
    *prnOut << form(0) << lineseparator << form(1) << "Termékadó összesen:"_cp << blank << blank << blank << total
            << linefeed << form(0) << lineseparator << form(1);
    return 0;
}

void RegisterAnyagAdoQueries() {
    RegisterListQueryClass<TAnyagFogyAdoQuery>("TAnyagFogyAdoQuery");
    RegisterListQueryClass<TAnyagTermekAdoQuery>("TAnyagTermekAdoQuery");
}

namespace {
// The initializer runs during static initialization, which registers both classes without an
// explicit call.
const bool registered = (RegisterAnyagAdoQueries(), true);
}
