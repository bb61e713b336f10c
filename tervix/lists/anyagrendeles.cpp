/*
 * Proposes order quantities for one warehouse by walking its stock records along the warehouse and
 * item code key. Execute keeps the record objects on its stack and lends them to the other methods
 * through member pointers, which are valid only during Run. FilterFunc chooses the records and
 * leaves the article and goodsFound behind for PrintRow, so a row must be printed before the walk
 * moves on. Rows are printed during the walk, without collecting them first.
 */
#include "tervix/lists/anyagrendeles.h"

#include "tervix/lists/anyagkulcs.h"

#include <cstring>

#include "pageout/prnout.h"
#include "platform/sys/literal.h"
#include "tervix/lists/queryregistry.h"

using namespace pageout;

namespace {

namespace a = dbrec::anyag;

}  // namespace

void TAnyagRendelesQuery::ReadParams() {
    warehouse = ParamLong("PARAM1", 1);
    byCode = ParamInt("PARAM2", 1) == 1;
    CopyCode(firstCode, sizeof firstCode, ParamText("PARAM3", 31));
    CopyCode(lastCode, sizeof lastCode, ParamText("PARAM4", 31));
    // An empty last code narrows the range to the first code alone. Both buffers have the same
    // size, so the whole array can be copied.
    if (!lastCode[0]) std::memcpy(lastCode, firstCode, sizeof lastCode);
    CopyCode(pattern, sizeof pattern, ParamText("PARAM5", 31));
    BuildCodeMask(pattern, mask);
    firstGroup = ParamLong("PARAM6", 1);
    // The first group serves as the default here, so it has to be read before this line.
    lastGroup = ParamLong("PARAM7", firstGroup);
    levelKind = ParamInt("PARAM8", 1);
    quantityDecimals = 2;
}

int TAnyagRendelesQuery::Execute() {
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

int TAnyagRendelesQuery::FetchList() { return ReadWarehouseForTitle(*this, warehouse, 5, true); }

void TAnyagRendelesQuery::AddDirectLocks(GroupLock& lock) { lock.AddRead(raktartorzs, halmozas, aru, nullptr); }

int TAnyagRendelesQuery::FilterFunc() {
    const std::string code = FieldText(raktartorzs->rec.cikkszam);
    if (!CodeMatchesMask(mask, pattern, code.c_str())) return 0;
    goodsFound = FindArticleRecord(*aru, code.c_str());
    // By code, an item without an article record still gets its row, with a blank name. By group
    // it is dropped, because its group is unknown.
    if (byCode) return 1;
    return goodsFound && aru->rec.cikkcsoport >= firstGroup && aru->rec.cikkcsoport <= lastGroup;
}

double TAnyagRendelesQuery::Balance(int kind) {
    return AccumulationBalance(*halmozas, raktartorzs->rec.raktarkod, FieldText(raktartorzs->rec.cikkszam), kind);
}

void TAnyagRendelesQuery::PrintRow() {
    const raktartorzs_rec& r = raktartorzs->rec;
    const double stock = Balance(1), ordered = Balance(3);
    // With atfutas 10, eladottmenny 60 and figyelendo 30, expected is 20. Stock 15 and ordered 10
    // then leave 5 free, and a level of 25 gives 20 to order. A zero figyelendo counts as no
    // consumption.
    const double expected = r.figyelendo != 0 ? r.atfutas * r.eladottmenny / r.figyelendo : 0;
    const double free = ordered + stock - expected;
    const double level = levelKind == 1 ? r.minmennyiseg : r.maxmennyiseg;
    const double toOrder = level - free;
    // Written as a negation so that a value that is not a number is skipped too.
    if (!(toOrder > 0)) return;
    *prnOut << FieldText(r.cikkszam);
    if (goodsFound)
        *prnOut << FieldText(aru->rec.nev);
    else
        *prnOut << blank;
    for (double v : {level, stock, ordered, expected, toOrder}) *prnOut << real(v, quantityDecimals, nullptr);
    *prnOut << linefeed;
}

int TAnyagRendelesQuery::PrintList() {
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
    // Status 2 means no more records. Here, before anything is printed, it means an empty list;
    // after the loop it is the normal end and becomes 0.
    if (st == 2) return kListNothing;
    if (st != 0) return st;

    char first[64] = {}, last[64] = {};
    if (!byCode) {
        prnOut->FormatLong(firstGroup, first, nullptr);
        prnOut->FormatLong(lastGroup, last, nullptr);
    }
    MakeHeader("Anyag:", "Rendelés lista"_cp);
    *prnOut << headline;
    if (byCode)
        MakeHeadline("Rendelés lista"_cp, lastCode, "Utolsó kód:"_cp, firstCode, "Kezdő kód:"_cp, "", "", "", "");
    else
        MakeHeadline("Rendelés lista"_cp, last, "Utolsó csoport"_cp, first, "Kezdő csoport"_cp, "", "", "", "");
    *prnOut << "Cikkszám"_cp << "Megnevezés"_cp << (levelKind == 1 ? "Min.készlet"_cp : "Max.készlet"_cp)
            << "Akt.készlet"_cp << "Rendelve" << "Várható fogyás"_cp << "Rendelendö"_cp << linefeed << lineseparator
            << footer << data;
    *prnOut << autopage(true) << counter(0) << size(50) << form(1);
    bool stopped = false;
    while (st == 0) {
        // A cancelled run leaves the loop instead of returning, so the closing line is still
        // printed.
        if (Cancelled()) {
            stopped = true;
            break;
        }
        PrintRow();
        st = GetNextObj();
    }
    *prnOut << form(0) << lineseparator;
    if (stopped) return kListStopped;
    return st == 2 ? 0 : st;
}

void RegisterAnyagRendelesQueries() { RegisterListQueryClass<TAnyagRendelesQuery>("TAnyagRendelesQuery"); }

namespace {
// Initializing this constant registers the class during static initialization, without a call from
// elsewhere.
const bool registered = (RegisterAnyagRendelesQueries(), true);
}
