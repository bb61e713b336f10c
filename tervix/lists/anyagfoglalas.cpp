/*
 * Works out how much of each component of a product is free in the warehouse and how much must be
 * ordered. PrintList leaves before any heading is made unless the product has a stock record in
 * the warehouse and an article record with termek set. During the walk the member termek stays on
 * the product, while aru and raktartorzs move from component to component. Their objects belong to
 * Execute, which clears the pointers when Run returns.
 */
#include "tervix/lists/anyagfoglalas.h"

#include "tervix/lists/anyagkulcs.h"

#include <cstdio>
#include <cstring>

#include "pageout/prnout.h"
#include "platform/sys/literal.h"
#include "tervix/lists/anyagtermek.h"
#include "tervix/lists/queryregistry.h"

using namespace pageout;

namespace {

namespace a = dbrec::anyag;

// Cuts the code to N - 1 characters and zeroes the rest, so the field is always terminated:
// product, with 32 bytes, takes at most 31. The code must not be null.
template <size_t N>
void putCode(char (&field)[N], const char* code) {
    std::memset(field, 0, N);
    std::memcpy(field, code, strnlen(code, N - 1));
}

}  // namespace


TAnyagFoglalasQuery::TAnyagFoglalasQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder,
                                         const char* jobSection, TPrnOut* stream)
    : TAnyagListQuery(window, abort, handOverFolder, jobSection, stream, false) {
    // Supplier names are collector codes of the parameter database.
    needsParamDb = true;
}

void TAnyagFoglalasQuery::ReadParams() {
    warehouse = ParamLong("PARAM1", 1);
    showAll = ParamInt("PARAM2", 1);
    putCode(product, ParamText("PARAM5", 31).c_str());
    series = ParamLong("PARAM6", 1);
    quantityDecimals = 2;
}

int TAnyagFoglalasQuery::Execute() {
    if (int st = BeginRun()) return st;
    MakeCurrent();
    ARUTORZS termekObj, aruObj;
    RAKTARTORZS raktartorzsObj;
    HALMOZAS halmozasObj;
    BEEPULO beepuloObj;
    GYUJTOKOD gyujtoObj;
    termek = &termekObj, aru = &aruObj, raktartorzs = &raktartorzsObj, halmozas = &halmozasObj;
    beepulo = &beepuloObj, gyujto = &gyujtoObj;
    int st = Run();
    termek = aru = nullptr, raktartorzs = nullptr, halmozas = nullptr, beepulo = nullptr, gyujto = nullptr;
    return st;
}

void TAnyagFoglalasQuery::AddDirectLocks(GroupLock& lock) { lock.AddRead(raktartorzs, halmozas, aru, beepulo, nullptr); }

double TAnyagFoglalasQuery::Balance(const char* code, int kind) {
    return AccumulationBalance(*halmozas, warehouse, code, kind);
}

int TAnyagFoglalasQuery::PrintList() {
    StockItemKey key = MakeStockItemKey(warehouse, product);
    int st = raktartorzs->Find(KeyObj(a::K_RAKTARTORZS_AZON, &key, sizeof key));
    // A record of another warehouse or item counts as not found and becomes status 2.
    if (st == 0 && (raktartorzs->rec.raktarkod != key.raktarkod ||
                    std::memcmp(raktartorzs->rec.cikkszam, key.cikkszam, sizeof key.cikkszam) != 0))
        st = 2;
    if (st == 2) return kListNothing;
    if (st != 0) return st;
    if (!FindArticleRecord(*termek, product) || !termek->rec.termek) return kListNothing;

    char seriesText[32];
    std::snprintf(seriesText, sizeof seriesText, "%.0f", series);
    MakeHeader("Anyag:", "Anyagfoglalási lista"_cp);
    *prnOut << headline;
    MakeHeadline("Anyagfoglalási lista"_cp, seriesText, "Széria szám:"_cp, FieldText(termek->rec.nev).c_str(),
                 "Termék:"_cp, "", "", "", "");
    *prnOut << "Szállítói"_cp << linefeed;
    *prnOut << "Cikkszám"_cp << "Megnevezés"_cp << "Szükséglet"_cp << "Szabad" << "Rendelendö"_cp << "cikkszám"_cp
            << "Szállító"_cp << linefeed << lineseparator << footer << data;
    *prnOut << autopage(true) << counter(0) << size(50);

    for (FirstBEEPULO(*termek, *beepulo); beepulo->IsOk(); (*beepulo)[NavNext]) {
        const std::string code = FieldText(beepulo->rec.cikkszam);
        // With 100 booked, 30 reserved, 10 given and 5 taken on consignment, 65 are free. If a
        // series of 10 needs 8 each, need is 80 and the row asks for 15.
        const double free = Balance(code.c_str(), 1) - Balance(code.c_str(), 2) - Balance(code.c_str(), 4) +
                            Balance(code.c_str(), 5);
        const double need = series * ComponentQuantity(beepulo->rec);
        if (showAll || need - free > 0) {
            const bool named = FindArticleRecord(*aru, code.c_str());
            StockItemKey partKey = MakeStockItemKey(warehouse, code);
            // This search moves raktartorzs away from the product's record, which is no longer
            // needed. Without an exact match both supplier cells stay blank, so the row keeps its
            // number of cells.
            const bool stocked = raktartorzs->Find(KeyObj(a::K_RAKTARTORZS_AZON, &partKey, sizeof partKey)) == 0 &&
                                 raktartorzs->rec.raktarkod == partKey.raktarkod &&
                                 std::memcmp(raktartorzs->rec.cikkszam, partKey.cikkszam, sizeof partKey.cikkszam) == 0;
            *prnOut << form(1) << code;
            if (named)
                *prnOut << FieldText(aru->rec.nev);
            else
                *prnOut << blank;
            *prnOut << real(need, quantityDecimals, nullptr) << real(free, quantityDecimals, nullptr);
            // A surplus prints as 0, never as a negative order; such rows appear only with
            // showAll.
            if (free >= need)
                *prnOut << 0L;
            else
                *prnOut << real(need - free, quantityDecimals, nullptr);
            if (stocked) {
                const std::string supplier = FieldText(raktartorzs->rec.szallitokod);
                *prnOut << FieldText(raktartorzs->rec.szallcikkszam) << GyujtoNev(gyujto, supplier.c_str());
            } else {
                *prnOut << blank << blank;
            }
            *prnOut << linefeed;
        }
        Cancelled();
    }
    *prnOut << form(0) << linefeed;
    return Cancelled() ? kListStopped : 0;
}

void RegisterAnyagFoglalasQueries() { RegisterListQueryClass<TAnyagFoglalasQuery>("TAnyagFoglalasQuery"); }

namespace {
// Static initialisation of this constant registers the class, so the function needs no explicit
// call.
const bool registered = (RegisterAnyagFoglalasQueries(), true);
}
