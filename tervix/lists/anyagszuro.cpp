/*
 * Collects the lines of one warehouse's documents into temporary rows and prints them in two group
 * levels with subtotals. Execute reads the parameters itself and lends its record objects to the
 * member pointers for the length of Run. FetchList settles the movement types and the ledger
 * switch, FilterFunc picks the documents, and QueryList stores each line under the three codes
 * that Codes arranges. PrintList depends on the rows coming back sorted by the first two codes,
 * since it closes a group as soon as a code changes. Names are looked up only while printing.
 */
#include "tervix/lists/anyagszuro.h"

#include <algorithm>
#include <cstring>

#include "pageout/prnout.h"
#include "pageout/prnutil.h"
#include "platform/sys/literal.h"
#include "tervix/lists/queryregistry.h"

using namespace pageout;

namespace {

#pragma pack(push, 1)
// Passed to the walk as raw bytes with its size, so the field order and the packing are part of
// the key layout: warehouse, date, document number.
struct DateKey {
    int32_t raktarkod, datum, tetelszam;
};
#pragma pack(pop)

// The long parameter that switches the second collector code to ledger accounts.
constexpr long kLedgerParam = 9;
constexpr size_t kTitleWidth = 38;

// Recognises an upper code made of tildes alone, which PrintList takes as an open end. An empty
// string does not count.
bool AllTildes(const std::string& s) { return !s.empty() && s.find_first_not_of('~') == std::string::npos; }

}  // namespace

// ---- TAnyagSzuroRootQuery ----

TAnyagSzuroRootQuery::TAnyagSzuroRootQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder,
                                           const char* jobSection, TPrnOut* stream)
    : TAnyagListQuery(window, abort, handOverFolder, jobSection, stream, true) {
    // Collector codes, ledger accounts and the ledger switch.
    needsParamDb = true;
}

void TAnyagSzuroRootQuery::ReadSzuroParams() {
    firstDate = ParamLong("DATUM1", 0);
    lastDate = ParamLong("DATUM2", 0);
    warehouse = ParamLong("PARAM1", 1);
    firstCode = ParamText("PARAM2", 23);
    lastCode = ParamText("PARAM3", 23);
    grouping1 = ParamInt("PARAM4", 0);
    grouping2 = ParamInt("PARAM5", 0);
    printMode = ParamLong("PARAM6", 0);
    partnerMode = ParamInt("PARAM7", 0);
    // Types 2 and 1 are the default; the zeros behind them end the list. FetchList replaces them
    // when a print mode is given, so the parameters must be read before it runs.
    std::fill(std::begin(kinds), std::end(kinds), 0);
    kinds[0] = 2;
    kinds[1] = 1;
}

bool TAnyagSzuroRootQuery::KindListed(long kind) const {
    for (long k : kinds) {
        // The end mark is tested before the match, so type 0 is never listed. A full array has no
        // end mark and simply runs out.
        if (k == 0) return false;
        if (k == kind) return true;
    }
    return false;
}

// ---- TAnyagSzuroQuery ----

const char* TAnyagSzuroQuery::TransactionName() const { return "Anyag:Szürö lista"_cp; }

void TAnyagSzuroQuery::AddCollectLocks(GroupLock& lock) { lock.AddRead(mozgasnem_, aru_, fej_, lab_, nullptr); }

// The name lookups of CodeName and SzuroTitle happen while printing, so the collector code and
// account records are locked here and not for collecting.
void TAnyagSzuroQuery::AddPrintLocks(GroupLock& lock) { lock.AddRead(aru_, gyujto_, fkv_, nullptr); }

int TAnyagSzuroQuery::Execute() {
    if (classStatus_ != 0) return static_cast<int>(classStatus_);
    ReadSzuroParams();
    // The two levels must use different codes. With 1 and 1, IsItemCode would claim both positions
    // while Codes puts the item only in the first. The parameters have to be read before this
    // test.
    if (grouping1 == grouping2) return 110;
    MakeCurrent();
    MOZGASNEM mozgasnemObj;
    ARUTORZS aruObj;
    ANYAGFEJ fejObj{KeyObj(dbrec::anyag::K_ANYAGFEJ_DATUM, nullptr)};
    ANYAGLAB labObj;
    GYUJTOKOD gyujtoObj;
    FKVSZAMLA fkvObj;
    mozgasnem_ = &mozgasnemObj, aru_ = &aruObj, fej_ = &fejObj, lab_ = &labObj, gyujto_ = &gyujtoObj, fkv_ = &fkvObj;
    // Clears the pointers on every way out of the function. It is declared after the record
    // objects and so is destroyed before them, which leaves no moment when a member points to a
    // dead object.
    struct Reset {
        TAnyagSzuroQuery* q;
        ~Reset() {
            q->mozgasnem_ = nullptr, q->aru_ = nullptr, q->fej_ = nullptr, q->lab_ = nullptr, q->gyujto_ = nullptr;
            q->fkv_ = nullptr;
        }
    } reset{this};
    // The parameters are read already: the shared run goes on from the warehouse selection.
    return Run();
}

void TAnyagSzuroQuery::KindsOfPrintMode() {
    // The defaults are dropped first, so when the mode, its column or the lock is not available
    // the list stays empty and KindListed accepts no document.
    std::fill(std::begin(kinds), std::end(kinds), 0);
    MakeCurrent();
    ANYAGNYOMTMOD mode;
    NYOMTOSZLOP column{SetObj(dbrec::anyag::S_ANYAGNYOMTMODOSZLOP)};
    OSZLOPPARAM param{SetObj(dbrec::anyag::S_NYOMTOSZLOPPARAM)};
    GroupLock lock('r', &mode, &column, &param, nullptr);
    lock.Lock();
    // The records are read only when the lock reports status 2.
    if (lock.GetLockStatus() == 2) {
        int32_t key = static_cast<int32_t>(printMode);
        mode.Find(&key);
        // The record's own code is compared with the key, so a record with another code is not
        // taken for the mode.
        if (mode.IsOk() && mode.rec.nyomtatasimodkod == key) {
            FirstNYOMTOSZLOP(mode, column);
            int n = 0;
            // Only the first column's parameters are used, at most kKinds of them. A stored type
            // of 0 would end the list for KindListed.
            if (column.IsOk())
                for (FirstOSZLOPPARAM(column, param); param.IsOk() && n < kKinds; param[NavNext])
                    kinds[n++] = param.rec.mozgasnemkod;
        }
    }
    lock.Unlock();
}

int TAnyagSzuroQuery::FetchList() {
    long value = 0;
    LONGPARAM param;
    param.BindDb(task.param);
    // The order of the tests matters: the database pointer is checked before IsOpen, and the
    // parameter is read only from an open database, before value is looked at. Partner mode rules
    // out ledger mode.
    ledgerMode = !partnerMode && task.param && task.param->IsOpen() &&
                 LongParam(&param, ListParamId(moduleIndex, dbCode, kLedgerParam), value) && value != 0;
    if (printMode > 0) KindsOfPrintMode();
    return SelectRaktar(warehouse);
}

int TAnyagSzuroQuery::QueryFilterData() {
    fej_->FirstANYAGLAB(*lab_);
    // A document without lines never yields 0: the line object's own status is returned, or 2 when
    // that status is 0.
    return lab_->IsOk() ? 0 : lab_->Status() ? lab_->Status() : 2;
}

int TAnyagSzuroQuery::FilterFunc() {
    // The movement type is tested first, so lines are fetched only for documents of a listed type.
    // The fetch also positions lab_ for the loop in QueryList.
    if (!KindListed(fej_->rec.mozgasnem) || QueryFilterData() != 0) return 0;
    QueryNonFilterData();
    return 1;
}

int TAnyagSzuroQuery::DirectionOfKind(long kind) {
    int32_t key = static_cast<int32_t>(kind);
    mozgasnem_->Find(&key);
    if (!mozgasnem_->IsOk() || mozgasnem_->rec.mozgasnemkod != key) return 0;
    // The cast makes the direction signed even where plain char is unsigned, so a stored byte 0xFF
    // reads as -1.
    return static_cast<signed char>(mozgasnem_->rec.irany);
}

// The first grouping chooses c1, the second c2, and the code left over becomes c3. With groupings
// 3 and 1, item X and collector codes A and B give c1 = B, c2 = X, c3 = A. A first grouping
// outside 1 to 3 leaves all three empty.
void TAnyagSzuroQuery::Codes(const anyagfej_rec& h, const anyaglab_rec& l, std::string& c1, std::string& c2,
                             std::string& c3) const {
    const std::string item = FieldText(l.cikkszam);
    const std::string k1 = FieldText(l.gyujtokod1), k2 = FieldText(l.gyujtokod2);
    const std::string p1 = partnerMode ? FieldText(h.partner1) : k1;
    const std::string p2 = partnerMode ? FieldText(h.partner2) : k2;
    c1.clear(), c2.clear(), c3.clear();
    switch (grouping1) {
        case 1:
            c1 = item;
            if (grouping2 == 2)
                c2 = p1, c3 = p2;
            else
                c2 = p2, c3 = p1;
            break;
        case 2:
            c1 = k1;
            if (grouping2 == 1)
                c2 = item, c3 = k2;
            else
                c2 = k2, c3 = item;
            break;
        case 3:
            c1 = k2;
            if (grouping2 == 1)
                c2 = item, c3 = k1;
            else
                c2 = k1, c3 = item;
            break;
        default: break;
    }
}

int TAnyagSzuroQuery::QueryList() {
    DateKey from{static_cast<int32_t>(warehouse), static_cast<int32_t>(firstDate), 0};
    // The highest document number in the upper bound takes in every document of the last date. The
    // code range is not applied here but in PrintList, on the first-level code.
    DateKey to{static_cast<int32_t>(warehouse), static_cast<int32_t>(lastDate), 0x7fffffff};
    return CollectWalk(*this, fej_, sizeof from, dbrec::anyag::K_ANYAGFEJ_DATUM, &from, &to, [&]() -> int {
        const anyagfej_rec& h = fej_->rec;
        const int direction = DirectionOfKind(h.mozgasnem);
        // The filter left the line object on the document's first line.
        for (; lab_->IsOk(); (*lab_)[NavNext]) {
            const anyaglab_rec& l = lab_->rec;
            TEMPLIST row;
            std::string c1, c2, c3;
            Codes(h, l, c1, c2, c3);
            PutTempText(row.rec, 1, c1.c_str());
            PutTempText(row.rec, 2, c2.c_str());
            PutTempLong(row.rec, 3, h.tetelszam);
            PutTempLong(row.rec, 7, h.datum);
            const std::string text = FieldText(h.szoveg);
            PutTempText(row.rec, 8, text.c_str());
            // Text too long for one field continues in field 9; PrintList joins the two again.
            if (text.size() > static_cast<size_t>(kTempFieldChars))
                PutTempText(row.rec, 9, text.substr(kTempFieldChars).c_str());
            double q = Round(l.mozgas, quantityDecimals);
            // Direction 1 keeps the sign, a negative one turns it, and 0, which also stands for an
            // unknown type, clears the quantity: 5 becomes 5, -5 or 0. This must come before
            // MovementValue, which works from the signed quantity.
            if (direction < 1) q = -q;
            if (direction == 0) q = 0;
            PutTempAmount(row.rec, 10, q);
            PutTempAmount(row.rec, 11, MovementValue(h.mozgasnem, q, l.mozgasiar));
            PutTempText(row.rec, 12, c3.c_str());
            if (int st = StoreRow(row)) return st;
        }
        return 0;
    });
}

// Mirrors the arrangement made by Codes: the item sits at the level whose grouping is 1, or in
// position 3 when neither is. Groupings 2 and 3 therefore give position 3. Change both together.
bool TAnyagSzuroQuery::IsItemCode(int position) const {
    return (grouping1 == 1 && position == 1) || (grouping2 == 1 && position == 2) ||
           (grouping1 != 1 && grouping2 != 1 && position == 3);
}

// The same rule for grouping 3: groupings 1 and 2 leave the second collector code in position 3.
bool TAnyagSzuroQuery::IsSecondCollector(int position) const {
    return (grouping1 == 3 && position == 1) || (grouping2 == 3 && position == 2) ||
           (grouping1 != 3 && grouping2 != 3 && position == 3);
}

// Whatever is neither the item nor, in ledger mode, the second collector code is looked up as a
// collector code.
std::string TAnyagSzuroQuery::CodeName(const std::string& code, int position) {
    if (IsItemCode(position)) return FindArticleRecord(*aru_, code.c_str()) ? FieldText(aru_->rec.nev) : std::string();
    if (IsSecondCollector(position) && ledgerMode) return FkvSzamlaNev(fkv_, code.c_str());
    return GyujtoNev(gyujto_, code.c_str());
}

void TAnyagSzuroQuery::SzuroTitle(const std::string& code) {
    std::string name;
    bool found = false;
    if (grouping1 == 1) {
        found = FindArticleRecord(*aru_, code.c_str());
        if (found) name = FieldText(aru_->rec.nev);
    } else if (grouping1 == 3 && ledgerMode) {
        name = FkvSzamlaNev(fkv_, code.c_str());
        found = !name.empty();
    } else {
        name = GyujtoNev(gyujto_, code.c_str());
        found = !name.empty();
    }
    std::string text;
    if (found)
        text = code.size() + name.size() + 3 > kTitleWidth ? name : "[" + code + "] " + name;
    else if (grouping1 == 1 || (grouping1 == 3 && ledgerMode) || !code.empty())
        text = "[" + code + "]";
    else
        text = "[gyűjtőkód nélkül]"_cp;
    *prnOut << title(text.c_str());
}

int TAnyagSzuroQuery::PrintList() {
    // The bounds are raw key images with the first-level code at the front. Both buffers start
    // zeroed, so a shorter code is already padded.
    char low[kTempKeyLength] = {}, high[kTempKeyLength] = {};
    std::memcpy(low, firstCode.data(), std::min<size_t>(firstCode.size(), kTempFieldChars));
    if (AllTildes(lastCode)) {
        // The whole key is set to the highest byte value, because a literal tilde is only 0x7E and
        // codes with higher bytes could sort after it.
        std::memset(high, 0xFF, sizeof high);
    } else {
        std::memcpy(high, lastCode.data(), std::min<size_t>(lastCode.size(), kTempFieldChars));
        // The byte after the first field stays 0 and the rest becomes 0xFF, so rows whose first
        // code equals lastCode are included whatever their second code is.
        std::memset(high + kTempFieldChars + 1, 0xFF, sizeof high - kTempFieldChars - 1);
    }
    TQuery rows(this);
    TEMPLIST row;
    int st = rows.InitQuery(&row, kTempKeyLength, dbrec::dbwtemp::K_TEMPLIST_INDEX, low, high, 0);
    if (st == 2) return kListNothing;
    if (st != 0) return st;

    MakeHeader("Anyag:", "Cikkszám/gyűjtőkód lista"_cp);
    *prnOut << headline;
    char first[32] = {}, last[32] = {};
    prnOut->FormatDate(firstDate, first, 1, 0, 0);
    prnOut->FormatDate(lastDate, last, 1, 0, 0);
    MakeHeadline("!/*title*/", last, "Utolsó dátum:"_cp, first, "Kezdő dátum:"_cp, "", "", "", "");
    // Names the code that neither grouping uses, by the same rule as Codes. Groupings 1 and 3
    // leave the first collector code; 1 and 2 leave the second, which is an account in ledger
    // mode.
    const char* third = grouping1 != 1 && grouping2 != 1 ? "Cikkszám"_cp
                        : grouping1 == 3 || grouping2 == 3 ? (partnerMode ? "Partnerkód"_cp : "Gyűjtőkód"_cp)
                        : partnerMode                      ? "Partnerkód"_cp
                        : ledgerMode                       ? "Fkv-i.szla"
                                                           : "Gyűjtőkód"_cp;
    *prnOut << "Tétel"_cp << "Dátum"_cp << "Könyv.szöveg"_cp << "Mennyiség"_cp << "Érték"_cp << third
            << "Megnevezés"_cp << linefeed << lineseparator << footer << data;
    *prnOut << autopage(true) << counter(0) << size(0);

    // InitQuery has already loaded the first row, so the group codes and the title are set before
    // the loop.
    std::string current1 = TempText(row.rec, 1), current2 = TempText(row.rec, 2);
    SzuroTitle(current1);
    // q1 and v1 add up the first level, q2 and v2 the second.
    double q1 = 0, v1 = 0, q2 = 0, v2 = 0;
    auto bracket = [&](double q) {
        char n[64] = {}, text[80] = {};
        prnOut->FormatDouble(q, n, quantityDecimals, nullptr);
        std::snprintf(text, sizeof text, "[%s]", n);
        return std::string(text);
    };
    // An empty text still has to fill its cell, or the following ones would shift to the left.
    auto cell = [&](const std::string& s) {
        if (s.empty())
            *prnOut << blank;
        else
            *prnOut << s;
    };
    while (st == 0) {
        if (Cancelled()) return kListStopped;
        q2 += TempAmount(row.rec, 10);
        v2 += TempAmount(row.rec, 11);
        const std::string code3 = TempText(row.rec, 12);
        *prnOut << form(1) << TempLong(row.rec, 3) << date(TempLong(row.rec, 7));
        cell(TempText(row.rec, 8) + TempText(row.rec, 9));
        *prnOut << real(TempAmount(row.rec, 10), quantityDecimals, nullptr) << TempAmount(row.rec, 11);
        cell(code3);
        cell(CodeName(code3, 3));
        *prnOut << linefeed;
        // The next row overwrites this one, so the line must be fully printed first, and the
        // subtotals below use current1 and current2 for the group just ended.
        st = rows.GetNextObj();
        const bool more = st == 0;
        // Both codes are compared because the second can stay the same while the first changes:
        // going from (A, x) to (B, x) closes both levels. The end of the rows closes them too.
        if (more && rstrcmp(TempText(row.rec, 1).c_str(), current1.c_str(), 0) == 0 &&
            rstrcmp(TempText(row.rec, 2).c_str(), current2.c_str(), 0) == 0)
            continue;
        *prnOut << form(0) << lineseparator << form(1) << ("[" + current2 + "]") << blank;
        cell(CodeName(current2, 2));
        *prnOut << bracket(q2) << v2 << linefeed;
        // The second-level sums go into the first level before they are cleared. Quantities 5 and
        // 3 under (A, x) and 2 under (A, y) print [8], [2] and then [10] for A.
        q1 += q2, v1 += v2, q2 = v2 = 0;
        if (more) current2 = TempText(row.rec, 2);
        if (!more || rstrcmp(TempText(row.rec, 1).c_str(), current1.c_str(), 0) != 0) {
            *prnOut << form(0) << lineseparator << form(1) << ("[" + current1 + "]") << blank;
            cell(CodeName(current1, 1));
            *prnOut << bracket(q1) << v1 << linefeed << form(0) << lineseparator << formfeed;
            q1 = v1 = 0;
            // After the last row there is no new code to read, so the next group and its title are
            // set only when a row was fetched.
            if (more) {
                current1 = TempText(row.rec, 1);
                SzuroTitle(current1);
            }
        }
    }
    // Catches a cancel made during the last row, which the loop would not test again.
    if (Cancelled()) return kListStopped;
    return st == 2 ? 0 : st;
}

void RegisterAnyagSzuroQueries() { RegisterListQueryClass<TAnyagSzuroQuery>("TAnyagSzuroQuery"); }

namespace {
const bool registered = (RegisterAnyagSzuroQueries(), true);
}
