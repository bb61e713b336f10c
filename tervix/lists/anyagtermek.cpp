/*
 * Prints, for the products of a warehouse within an item-code range, the components each one is
 * built from. The filter finds the product's article and its first component, and the page printer
 * continues from exactly that position, so the component object must not be moved between the two.
 * The root class owns the walk, the headline and the page breaks, while the two layouts supply the
 * columns and the body of a page. The record objects live only while Execute runs, and the members
 * point at them just for that time.
 */
#include "tervix/lists/anyagtermek.h"

#include <algorithm>
#include <cstring>

#include "pageout/prnout.h"
#include "platform/sys/literal.h"
#include "tervix/lists/anyagtorzsrange.h"

using namespace pageout;

namespace {

#pragma pack(push, 1)
// Packed to 4 + 17 = 21 bytes; with normal alignment it would be 24, and its size is passed on as
// the length of the key.
struct StockKey {
    int32_t raktarkod;
    char cikkszam[17];
};
#pragma pack(pop)

}  // namespace

float ComponentQuantity(const beepulo_rec& part) {
    // The quantity follows the component's item code.
    float q = 0;
    // Copied bytewise because the float lies inside a character field, where its address need not
    // be aligned.
    std::memcpy(&q, part.toltelek17, sizeof q);
    return q;
}

// ---- TAnyagTermekRootQuery ----

TAnyagTermekRootQuery::TAnyagTermekRootQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder,
                                             const char* jobSection, TPrnOut* stream)
    : TAnyagListQuery(window, abort, handOverFolder, jobSection, stream, false) {}

void TAnyagTermekRootQuery::ReadParams() {
    warehouse = ParamLong("PARAM1", 1);
    firstCode = ParamText("PARAM2", 30);
    lastCode = ParamText("PARAM3", 30);
    // A single code makes a range of one product; with both codes empty ItemCodeRange covers all
    // codes.
    if (lastCode.empty()) lastCode = firstCode;
    multiplier = listProfile ? listProfile->GetDouble("PARAM4", 1.0) : 1.0;
    // Zero counts as not given, since it would turn the quantities of the detailed layout into 0.
    if (multiplier == 0) multiplier = 1.0;
    quantityDecimals = 2;
}

int TAnyagTermekRootQuery::FetchList() {
    SelectRaktar(warehouse);
    return 0;
}

// The members are set after BeginRun succeeds and reset after TerminateList, so nothing may use
// them outside this call. The status of Run is what the caller gets.
int TAnyagTermekRootQuery::Execute() {
    if (int st = BeginRun()) return st;
    MakeCurrent();
    RAKTARTORZS raktartorzsObj{KeyObj(dbrec::anyag::K_RAKTARTORZS_AZON, nullptr)};
    ARUTORZS aruObj, partObj;
    BEEPULO beepuloObj;
    raktartorzs = &raktartorzsObj, aru = &aruObj, part = &partObj, beepulo = &beepuloObj;
    int st = Run();
    TerminateList();
    raktartorzs = nullptr, aru = nullptr, part = nullptr, beepulo = nullptr;
    return st;
}

void TAnyagTermekRootQuery::AddDirectLocks(GroupLock& lock) { lock.AddRead(raktartorzs, beepulo, aru, nullptr); }

// Status 2 means the product is left out, for lack of an article or of components. On 0, aru holds
// the product and beepulo its first component.
int TAnyagTermekRootQuery::QueryFilterData() {
    if (!FindArticleRecord(*aru, FieldText(raktartorzs->rec.cikkszam).c_str())) return 2;
    FirstBEEPULO(*aru, *beepulo);
    return beepulo->IsOk() ? 0 : 2;
}

// Turns the status round: 1 keeps the product, 0 drops it.
int TAnyagTermekRootQuery::FilterFunc() {
    int st = QueryFilterData();
    if (st == 0) QueryNonFilterData();
    return st == 0;
}

// Reads into part, so that aru keeps the product itself.
bool TAnyagTermekRootQuery::ComponentArticle() {
    return FindArticleRecord(*part, FieldText(beepulo->rec.cikkszam).c_str());
}

// Each value stands before its label, and the empty strings fill up the eight places PrintList
// passes on.
std::vector<std::string> TAnyagTermekRootQuery::HeadlinePairs() {
    return {lastCode, "Utolsó kód:"_cp, firstCode, "Kezdő kód:"_cp, "", "", "", ""};
}

int TAnyagTermekRootQuery::PrintList() {
    StockKey from{}, to{};
    from.raktarkod = to.raktarkod = static_cast<int32_t>(warehouse);
    ItemCodeRange(firstCode, lastCode, from.cikkszam, to.cikkszam);
    int st = InitQuery(raktartorzs, sizeof from, dbrec::anyag::K_RAKTARTORZS_AZON, &from, &to, 0);
    if (st == 2) return kListNothing;
    if (st != 0) return st;
    // Must outlive the MakeHeadline call, because p only points into these strings.
    const std::vector<std::string> pairs = HeadlinePairs();
    const char* p[8] = {};
    for (size_t i = 0; i < 8; ++i) p[i] = i < pairs.size() ? pairs[i].c_str() : "";
    MakeHeader("Anyag:", "Termék adatok lista"_cp);
    *prnOut << headline;
    MakeHeadline("!/*title*/", p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]);
    // An empty heading becomes a blank cell, which keeps the spacer column of the two-part layout.
    for (const char* c : Columns()) {
        if (*c)
            *prnOut << c;
        else
            *prnOut << blank;
    }
    *prnOut << linefeed << lineseparator << footer << data;
    *prnOut << autopage(true) << counter(0) << size(50);
    while (st == 0) {
        if (Cancelled()) return kListStopped;
        *prnOut << form(1) << title(FieldText(aru->rec.nev).c_str());
        ProductBlock();
        *prnOut << linefeed << formfeed;
        st = GetNextObj();
    }
    // Status 2 is the normal end of the walk; anything else is passed on as an error.
    return st == 2 ? 0 : st;
}

// ---- two components per line ----

std::vector<const char*> TAnyagTermekQuery::Columns() {
    return {"Kód"_cp, "Megnevezés"_cp, "Mennyiség"_cp, "", "Kód"_cp, "Megnevezés"_cp, "Mennyiség"_cp};
}

// An even n leaves a spacer and stays on the line, an odd n ends it. With three components the
// third stands alone on the second line, which PrintList's own linefeed ends.
void TAnyagTermekQuery::ProductBlock() {
    int n = 0;
    for (; beepulo->IsOk(); (*beepulo)[NavNext], ++n) {
        *prnOut << FieldText(beepulo->rec.cikkszam);
        if (ComponentArticle())
            *prnOut << FieldText(part->rec.nev);
        else
            *prnOut << blank;
        *prnOut << real(ComponentQuantity(beepulo->rec), quantityDecimals, nullptr);
        if (n % 2 == 0)
            *prnOut << blank;
        else
            *prnOut << linefeed << linefeed;
    }
}

// ---- one component per line with both units ----

std::vector<std::string> TAnyagTermekSpecQuery::HeadlinePairs() {
    // Only a working buffer: the returned vector holds a copy of the text.
    char m[80] = {};
    prnOut->FormatDouble(multiplier, m, quantityDecimals, nullptr);
    return {m, "Mennyiség:"_cp, lastCode, "Utolsó kód:"_cp, firstCode, "Kezdő kód:"_cp, "", ""};
}

std::vector<const char*> TAnyagTermekSpecQuery::Columns() {
    return {"Kód"_cp, "Megnevezés"_cp, "Mennyiség"_cp, "Egység"_cp, "Mennyiség(2)"_cp, "Egység(2)"_cp};
}

void TAnyagTermekSpecQuery::ProductBlock() {
    for (; beepulo->IsOk(); (*beepulo)[NavNext]) {
        const bool found = ComponentArticle();
        // For 4 products at 2.5 each this is 10; with szamlalo 1 and nevezo 5 the second unit then
        // shows 10 * 1 / 5 = 2.
        const double q = ComponentQuantity(beepulo->rec) * multiplier;
        *prnOut << FieldText(beepulo->rec.cikkszam);
        // Cells that need the missing article are left blank, so the later ones stay in their
        // columns.
        if (found)
            *prnOut << FieldText(part->rec.nev);
        else
            *prnOut << blank;
        *prnOut << real(q, quantityDecimals, nullptr);
        if (found)
            *prnOut << FieldText(part->rec.mennyegyseg);
        else
            *prnOut << blank;
        // A two-unit article without a denominator has no second-unit quantity.
        if (found && part->rec.ketegyseges && part->rec.nevezo != 0)
            *prnOut << real(q * part->rec.szamlalo / part->rec.nevezo, quantityDecimals, nullptr)
                    << FieldText(part->rec.mennyegyseg2);
        else
            *prnOut << blank << blank;
        *prnOut << linefeed;
    }
}
