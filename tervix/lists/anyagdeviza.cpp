/*
 * Collects the document lines of one warehouse and date range into temporary rows and prints them
 * in blocks by currency code, itemised or with one line per currency. QueryList walks the document
 * heads by date key, lets the sub-query filter them and has FillRow build a row for a line whose
 * stock record is found. The PrintList methods read the rows back, add up receipt and issue values
 * and close a block when the code changes, so rows of one currency must arrive next to each other.
 * The record objects live only during Execute; the other methods reach them through shared
 * pointers.
 */
#include "tervix/lists/anyagdeviza.h"

#include <cstring>
#include <string>

#include "pageout/prnout.h"
#include "platform/sys/ansistring.h"
#include "platform/sys/literal.h"
#include "tervix/lists/queryregistry.h"

using namespace pageout;

namespace {

namespace a = dbrec::anyag;

#pragma pack(push, 1)
struct DateKey {
    int32_t raktarkod, datum, tetelszam;
};
// Packed this is 4 + 17 = 21 bytes; with default alignment padding would make it 24, and sizeof is
// what the search gets as the key length.
struct StockKey {
    int32_t raktarkod;
    char cikkszam[17];
};
#pragma pack(pop)

bool cancelledBooking(unsigned char konyvmod) { return konyvmod == 2 || konyvmod == 4; }

// Ignores case, so rows with "eur" and "EUR" fall into one block.
bool sameText(const std::string& x, const std::string& y) { return sys::UpperCase(x) == sys::UpperCase(y); }

}  // namespace

// ---- TAnyagDevizaSubQuery ----

TAnyagDevizaSubQuery::TAnyagDevizaSubQuery(TAnyagDevizaRootQuery* root, long firstDate, long lastDate, ANYAGFEJ* fej)
    : TQuery(root), firstDate_(firstDate), lastDate_(lastDate), fej_(fej) {}

// Reads the head object that QueryList also hands to CollectWalk, so it judges the record that
// object holds at the moment.
int TAnyagDevizaSubQuery::FilterFunc() {
    const anyagfej_rec& h = fej_->rec;
    return h.datum >= firstDate_ && h.datum <= lastDate_ && !cancelledBooking(h.konyvmod);
}

// ---- TAnyagDevizaRootQuery ----

TAnyagDevizaRootQuery::TAnyagDevizaRootQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder,
                                             const char* jobSection, TPrnOut* stream)
    : TAnyagListQuery(window, abort, handOverFolder, jobSection, stream, true) {
    // The working date of the headings is a parameter of the company.
    needsParamDb = true;
}

void TAnyagDevizaRootQuery::ReadParams() {
    warehouse = ParamLong("PARAM1", 1);
    firstDate = ParamLong("DATUM1", runDate_);
    // Has to follow the reading of firstDate, which is its default: with DATUM2 left out the list
    // covers a single day.
    lastDate = ParamLong("DATUM2", firstDate);
    listForm = ParamInt("PARAM2", 1) == 1 ? 1 : 2;
    quantityDecimals = 2;
}

int TAnyagDevizaRootQuery::Execute() {
    if (int st = BeginRun()) return st;
    MakeCurrent();
    // Opened on the same date key that QueryList uses for its bounds.
    ANYAGFEJ fejObj{KeyObj(a::K_ANYAGFEJ_DATUM, nullptr)};
    ANYAGLAB labObj;
    ARUTORZS aruObj;
    RAKTARTORZS raktartorzsObj;
    VAMTARIFA vamtarifaObj;
    fej = &fejObj, lab = &labObj, aru = &aruObj, raktartorzs = &raktartorzsObj, vamtarifa = &vamtarifaObj;
    int st = Run();
    // The objects above are locals, so the pointers are cleared before they go out of scope.
    fej = nullptr, lab = nullptr, aru = nullptr, raktartorzs = nullptr, vamtarifa = nullptr;
    return st;
}

// A refused lock on the warehouse is a refused lock (601), not an empty list; a missing
// warehouse is no error.
int TAnyagDevizaRootQuery::FetchList() { return SelectRaktar(warehouse); }

// The collecting looks up the stock record of each line, so raktartorzs is locked in this phase.
void TAnyagDevizaRootQuery::AddCollectLocks(GroupLock& lock) { lock.AddRead(fej, lab, raktartorzs, nullptr); }

void TAnyagDevizaRootQuery::AddPrintLocks(GroupLock& lock) { lock.AddRead(fej, lab, aru, nullptr); }

const char* TAnyagDevizaRootQuery::TransactionName() const { return "Anyag: Devizanem listák"_cp; }

double TAnyagDevizaRootQuery::UnitPrice() const {
    const anyaglab_rec& l = lab->rec;
    if (SellingPriceMovement(fej->rec.mozgasnem)) return foreignWarehouse ? l.eladasiardev : l.eladasiar;
    return foreignWarehouse ? l.mozgasiardev : l.mozgasiar;
}

bool TAnyagDevizaRootQuery::FillRow(templist_rec& row) {
    const anyaglab_rec& l = lab->rec;
    PutTempText(row, 1, FieldText(fej->rec.mnbkod).c_str());
    PutTempLong(row, 2, l.tetelszam);
    PutTempLong(row, 3, l.tetelsorszam);
    PutTempLong(row, 7, fej->rec.datum);
    PutTempText(row, 8, FieldText(l.cikkszam).c_str());
    PutTempText(row, 9, FieldText(raktartorzs->rec.vamtarifakod).c_str());
    // Only one of the columns 10 and 11 is written: a receipt of 5 puts 5 in column 10. The print
    // methods read both, so each line needs a new row, as QueryList makes it.
    PutTempAmount(row, fej->rec.beki == 1 ? 10 : 11, l.mozgas);
    PutTempAmount(row, 12, UnitPrice());
    return true;
}

int TAnyagDevizaRootQuery::QueryList() {
    TAnyagDevizaSubQuery walk(this, firstDate, lastDate, fej);
    DateKey from{static_cast<int32_t>(warehouse), static_cast<int32_t>(firstDate), 0};
    // The highest 32-bit number as the last key part takes in every posting of the last day.
    DateKey to{static_cast<int32_t>(warehouse), static_cast<int32_t>(lastDate), 2147483647};
    return CollectWalk(walk, fej, sizeof from, a::K_ANYAGFEJ_DATUM, &from, &to, [&]() -> int {
        for (fej->FirstANYAGLAB(*lab); lab->IsOk(); (*lab)[NavNext]) {
            StockKey key{};
            key.raktarkod = fej->rec.raktarkod;
            // Copies the full 17 bytes, not just up to a zero byte, so lab's code field must be at
            // least that long.
            std::memcpy(key.cikkszam, lab->rec.cikkszam, sizeof key.cikkszam);
            raktartorzs->Find(KeyObj(a::K_RAKTARTORZS_AZON, &key, sizeof key));
            // The record counts only if both key parts agree with the line; otherwise the line is
            // left out and the walk goes on.
            if (!raktartorzs->IsOk() || raktartorzs->rec.raktarkod != key.raktarkod ||
                std::memcmp(raktartorzs->rec.cikkszam, key.cikkszam, sizeof key.cikkszam) != 0)
                continue;
            TEMPLIST row;
            if (!FillRow(row.rec)) continue;
            // A failed store ends the lines of this document and hands its status to CollectWalk.
            if (int st = StoreRow(row)) return st;
        }
        return 0;
    });
}

void TAnyagDevizaRootQuery::PrintPageHeading(const char* headerText, const char* subtitle,
                                             std::initializer_list<const char*> columns) {
    char first[32] = {}, last[32] = {};
    prnOut->FormatDate(firstDate, first, 1, 0, 0);
    prnOut->FormatDate(lastDate, last, 1, 0, 0);
    // The cells go value before label, and the last date before the first.
    ListHeadline(headerText, subtitle, {last, "Utolsó dátum:"_cp, first, "Kezdő dátum:"_cp, "", "", "", ""}, columns);
    *prnOut << autopage(true) << counter(0) << size(50);
}

std::string TAnyagDevizaRootQuery::CurrencyCode(const std::string& code) const { return code.empty() ? "HUF" : code; }

std::string TAnyagDevizaRootQuery::CurrencyName(const std::string& code) {
    if (code.empty()) return "Forint";
    // A null name has to be caught here, since a std::string must not be built from a null
    // pointer.
    const char* name = GetDevizaNev(this, code.c_str());
    return name ? name : "";
}

void TAnyagDevizaRootQuery::PrintPosting(const templist_rec& row, long& lastPosting) {
    *prnOut << form(1);
    // Both branches put out two cells, so the item code that follows stays in its column.
    const long posting = TempLong(row, 2);
    if (posting != lastPosting) {
        *prnOut << posting << date(TempLong(row, 7));
        lastPosting = posting;
    } else {
        *prnOut << blank << blank;
    }
}

// ---- the itemised currency list ----

int TAnyagDevizaTetelesQuery::PrintList() {
    TQuery walk(this);
    TEMPLIST row;
    std::string code;
    bool open = false;
    long lastPosting = -1;
    double inQ = 0, outQ = 0, inV = 0, outV = 0;
    // Prints the totals of the block under the code still held in code, then clears them for the
    // next one.
    auto closeBlock = [&] {
        std::string text = "HUF (Forint)";
        if (!code.empty()) {
            const std::string name = CurrencyName(code);
            text = name.empty() ? code : code + "(" + name + ")";
        }
        *prnOut << request(6) << form(0) << lineseparator << form(2) << "Devizanem:" << text << linefeed;
        *prnOut << "Össz.bevétel:"_cp << blank << real(inQ, quantityDecimals, nullptr) << blank << inV << blank
                << linefeed;
        *prnOut << "Össz.kiadás:"_cp << blank << blank << real(outQ, quantityDecimals, nullptr) << blank << outV
                << linefeed;
        *prnOut << "Egyenleg:" << blank;
        // Quantity and value choose their column separately, a positive balance left, zero or less
        // right. Receipts of 10 at 1 and issues of 4 at 5 give a quantity of 6 on the left and a
        // value of 10 - 20 = -10 on the right.
        const double qb = inQ - outQ, vb = inV - outV;
        if (qb > 0)
            *prnOut << real(qb, quantityDecimals, nullptr) << blank;
        else
            *prnOut << blank << real(qb, quantityDecimals, nullptr);
        if (vb > 0)
            *prnOut << vb << blank;
        else
            *prnOut << blank << vb;
        *prnOut << linefeed << form(0) << lineseparator << form(1);
        inQ = outQ = inV = outV = 0;
        // Makes the first row of the next block show its posting number and date again.
        lastPosting = -1;
    };
    bool headed = false;
    int st = PrintRowsOf(walk, row, [&] {
        // The heading waits for the first row, so a list without rows gets none.
        if (!headed) {
            PrintPageHeading("Devizanem lista", "Devizanem tételes lista"_cp,
                             {"Tétel"_cp, "Dátum"_cp, "Kód"_cp, "Tarifaszám"_cp, "Bevételezve"_cp, "Kiadva", "Egységár"_cp,
                              "Be. érték"_cp, "Ki. érték"_cp});
            headed = true;
        }
        const std::string rowCode = TempText(row.rec, 1);
        // The old block must be closed before code takes the new value and before this row is
        // added, or its totals would carry the wrong name and amount.
        if (open && !sameText(rowCode, code)) closeBlock();
        // Within a block the spelling of its first row is kept.
        if (!open || !sameText(rowCode, code)) code = rowCode;
        open = true;
        const double in = TempAmount(row.rec, 10), out = TempAmount(row.rec, 11), price = TempAmount(row.rec, 12);
        inQ += in, outQ += out, inV += in * price, outV += out * price;
        PrintPosting(row.rec, lastPosting);
        *prnOut << TempText(row.rec, 8) << TempText(row.rec, 9) << real(in, quantityDecimals, nullptr)
                << real(out, quantityDecimals, nullptr) << price << in * price << out * price << linefeed;
    });
    // No later row closes the last block, so it is done here; after a failed or stopped run its
    // totals are left out.
    if (st == 0 && open) closeBlock();
    return st;
}

// ---- the currency summary ----

int TAnyagDevizaKivonatQuery::PrintList() {
    TQuery walk(this);
    TEMPLIST row;
    std::string code;
    bool open = false, headed = false;
    double inV = 0, outV = 0;
    // The whole block is this one line; nothing is printed for the single rows.
    auto closeBlock = [&] {
        *prnOut << form(1) << CurrencyCode(code) << CurrencyName(code) << inV << outV << inV - outV << linefeed;
        inV = outV = 0;
    };
    int st = PrintRowsOf(walk, row, [&] {
        if (!headed) {
            PrintPageHeading("Devizanem lista", "Devizanem kivonat lista",
                             {"Deviza", "Megnevezés"_cp, "Be. érték"_cp, "Ki. érték"_cp, "Egyenleg"});
            *prnOut << form(1);
            headed = true;
        }
        const std::string rowCode = TempText(row.rec, 1);
        if (open && !sameText(rowCode, code)) closeBlock();
        if (!open || !sameText(rowCode, code)) code = rowCode;
        open = true;
        const double price = TempAmount(row.rec, 12);
        // Values are added row by row because the price may differ between lines: 2 at 10 and 3 at
        // 20 give 80.
        inV += TempAmount(row.rec, 10) * price, outV += TempAmount(row.rec, 11) * price;
    });
    // The closing separator appears only if at least one row came and the reading ended with
    // status 0.
    if (st == 0 && open) {
        closeBlock();
        *prnOut << form(0) << lineseparator << form(1);
    }
    return st;
}

void RegisterAnyagDevizaQueries() {
    RegisterListQueryClass<TAnyagDevizaTetelesQuery>("TAnyagDevizaTetelesQuery");
    RegisterListQueryClass<TAnyagDevizaKivonatQuery>("TAnyagDevizaKivonatQuery");
}

namespace {
// Initialising this constant runs the registration during static initialisation.
const bool registered = (RegisterAnyagDevizaQueries(), true);
}
