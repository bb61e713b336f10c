/*
 * Prints cash retail sales document by document, each with its item lines, and closes with a grand
 * total. One list covers a range of serial numbers, the other a single day at one cash register.
 * Each PrintList only builds the key bounds; WalkRetail does the rest, calling the virtual
 * PrintHeadline and then RetailDocumentBlock for each header in fej that the filter accepts. The
 * daily list adds its own test of the header text to that filter and its own way of stepping
 * through the lines in lab.
 */
#include "tervix/lists/anyagkisker.h"

#include <cctype>
#include <cstdint>
#include <cstring>
#include <limits>

#include "pageout/prnout.h"
#include "platform/sys/literal.h"
#include "platform/sys/rounding.h"
#include "tervix/lists/queryregistry.h"

using namespace pageout;

namespace {

namespace a = dbrec::anyag;

#pragma pack(push, 1)
// Key 15024 of the document headers.
struct NumberKey {
    int32_t raktarkod, tetelszam;
};
// Key 15025 of the document headers.
struct DayKey {
    int32_t raktarkod, datum, tetelszam;
};
#pragma pack(pop)

constexpr int kRetailMovement = 3;

// A plain range test, which unlike the isdigit function is also defined for negative char values.
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Compares byte by byte after the lengths. The casts are needed because tolower is undefined for
// negative char values, which accented letters can have.
bool sameIgnoringCase(const std::string& x, const std::string& y) {
    if (x.size() != y.size()) return false;
    for (size_t i = 0; i < x.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(x[i])) != std::tolower(static_cast<unsigned char>(y[i])))
            return false;
    return true;
}

// A text of spaces only gives an empty string, since b then runs up to e.
std::string trimmed(const std::string& text) {
    size_t b = 0, e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
    return text.substr(b, e - b);
}

}  // namespace

// ---- TAnyagKiskerRootQuery ----

void TAnyagKiskerRootQuery::ReadParams() {
    ReadNaploParams();
    // Must follow ReadNaploParams, which supplies the codes; an empty upper code then means the
    // single item firstCode.
    if (lastCode.empty()) lastCode = firstCode;
}

// ---- TAnyagKiskerTetelesQuery ----

bool TAnyagKiskerTetelesQuery::RetailNumber(const char* number) {
    const size_t n = number ? std::strlen(number) : 0;
    if (n < 5 || number[n - 5] != '/') return false;
    for (size_t i = n - 4; i < n; ++i)
        if (!isDigit(number[i])) return false;
    return true;
}

int TAnyagKiskerTetelesQuery::QueryFilterData() {
    const anyagfej_rec& h = fej->rec;
    // The condition covers both tests: 0 keeps the document, 2 drops it.
    return h.mozgasnem == kRetailMovement && RetailNumber(FieldText(h.bizonylatszam).c_str()) ? 0 : 2;
}

// Two heading rows, because a document prints one row for its header and further rows for its
// lines. The choice by followUp has to match the one in RetailDocumentBlock.
void TAnyagKiskerTetelesQuery::PrintColumnHeadings() {
    *prnOut << "Tétel"_cp << "Dátum"_cp << "Bizonylat/" << (followUp ? "Utóbizonylat/"_cp : "Megnevezés/"_cp)
            << "Partnerek/" << blank;
    if (foreignWarehouse)
        *prnOut << "Deviza/" << "Árfolyam/"_cp;
    else
        *prnOut << blank << blank;
    *prnOut << blank << linefeed;
    *prnOut << blank << blank << " Anyagkód"_cp << " Anyagnév"_cp << " Gyűjtők"_cp << blank << "Mennyiség"_cp
            << "Egységár"_cp << "Tételérték"_cp << linefeed << lineseparator << footer << data;
}

void TAnyagKiskerTetelesQuery::PrintHeadline() {
    char last[32] = {}, first[32] = {};
    prnOut->FormatLong(lastNumber, last, nullptr);
    prnOut->FormatLong(firstNumber, first, nullptr);
    MakeHeader("Anyag:", "Kisker.tételek"_cp);
    *prnOut << headline;
    MakeHeadline("Kiskereskedelmi készpénzes értékesítés"_cp, last, "Utolsó sorszám:"_cp, first, "Kezdő sorszám:"_cp,
                 "", "", "", "");
    PrintColumnHeadings();
}

void TAnyagKiskerTetelesQuery::RetailDocumentBlock() {
    const anyagfej_rec& h = fej->rec;
    *prnOut << request(2) << form(1) << static_cast<long>(h.tetelszam) << date(h.datum) << FieldText(h.bizonylatszam)
            << (followUp ? FieldText(h.utobizszam) : FieldText(h.szoveg));
    PrintPartnerCells();
    *prnOut << linefeed;
    double quantity = 0, value = 0;
    // The first call goes to the document's first line, the later ones move on. A document without
    // lines skips the loop and adds 0 to the grand total.
    for (bool more = NextLine(true); more; more = NextLine(false)) {
        const anyaglab_rec& l = lab->rec;
        const std::string code = FieldText(l.cikkszam);
        const bool named = FindArticleRecord(*aru, code.c_str());
        *prnOut << blank << blank << code;
        if (named)
            *prnOut << FieldText(aru->rec.nev);
        else
            *prnOut << blank;
        *prnOut << FieldText(l.gyujtokod1) << FieldText(l.gyujtokod2) << real(l.mozgas, quantityDecimals, nullptr);
        if (h.konyvmod == 2) {
            // A line booked without value: shown with zero amounts, counted nowhere.
            *prnOut << real(0.0, 2, nullptr) << real(0.0, 2, nullptr);
        } else {
            double price = LinePrice(h.mozgasnem, l);
            // Adds the percentage in afakulcs: a price of 1000 with 27 prints as 1270. Without a
            // goods record the rate is unknown and the price stays as LinePrice gave it.
            if (named) price *= 1 + aru->rec.afakulcs * 0.01;
            *prnOut << real(price, 2, nullptr) << real(l.eladasiardev, 2, nullptr);
            // Each value is rounded to two decimals before it is added, so the total agrees with
            // the printed rows: two lines of 10.004 give 20.00, not 20.01.
            value += SimpleRoundTo(l.eladasiardev, -2);
            quantity += l.mozgas;
        }
        *prnOut << linefeed;
    }
    if (itemTotals == 1) {
        *prnOut << blank(6) << cellseparator << cellseparator << cellseparator << linefeed << blank(6)
                << ("[" + Number(quantity, quantityDecimals) + "]") << blank << real(value, 2, nullptr) << linefeed;
    }
    // Stands outside the itemTotals test, so the grand total is complete even when the document
    // totals are not printed.
    grandTotal_ += value;
    *prnOut << linefeed;
}

int TAnyagKiskerTetelesQuery::WalkRetail(int keyField, int keyLength, const void* from, const void* to) {
    // The sum is a member that RetailDocumentBlock adds to, so each walk must start it at 0.
    grandTotal_ = 0;
    int st = InitQuery(fej, keyLength, keyField, from, to, 0);
    // Tested before the headline, so an empty range prints nothing.
    if (st == 2) return kListNothing;
    if (st != 0) return st;
    PrintHeadline();
    *prnOut << autopage(true) << counter(0) << size(50);
    // A stop request only leaves the loop, so that the total of the documents printed so far still
    // appears before kListStopped is returned.
    bool stopped = false;
    while (st == 0) {
        if (Cancelled()) {
            stopped = true;
            break;
        }
        RetailDocumentBlock();
        // Comes after the block, because it moves fej on and the block reads the current header.
        // Status 2 here is the normal end of the walk and is returned as 0.
        st = GetNextObj();
    }
    *prnOut << form(0) << lineseparator << form(1) << "Összesen:"_cp << blank(7) << real(grandTotal_, 2, nullptr)
            << linefeed;
    if (stopped) return kListStopped;
    return st == 2 ? 0 : st;
}

int TAnyagKiskerTetelesQuery::PrintList() {
    NumberKey from{static_cast<int32_t>(warehouse), static_cast<int32_t>(firstNumber)};
    NumberKey to{static_cast<int32_t>(warehouse), static_cast<int32_t>(lastNumber)};
    return WalkRetail(a::K_ANYAGFEJ_AZON, sizeof from, &from, &to);
}

// ---- TAnyagKiskerNapiQuery ----

void TAnyagKiskerNapiQuery::ReadParams() {
    day = ParamLong("DATUM1", 0);
    cashRegister = ParamText("PARAM9", 11);
    TAnyagKiskerTetelesQuery::ReadParams();
}

// Splits at the last dash, so a register name may hold dashes itself: "K-2-240315" gives register
// "K-2" and day 240315. Without a dash, six digits behind it or a name before it the result is
// false, and yymmdd is left unchanged.
bool TAnyagKiskerNapiQuery::ReadRegisterDay(const char* text, std::string& reg, long& yymmdd) {
    const std::string t = trimmed(text ? text : "");
    const size_t dash = t.rfind('-');
    if (dash == std::string::npos) return false;
    const std::string digits = t.substr(dash + 1);
    if (digits.size() != 6) return false;
    for (char c : digits)
        if (!isDigit(c)) return false;
    reg = trimmed(t.substr(0, dash));
    if (reg.empty()) return false;
    yymmdd = std::strtol(digits.c_str(), nullptr, 10);
    return true;
}

int TAnyagKiskerNapiQuery::FilterFunc() {
    if (QueryFilterData() != 0) return 0;
    std::string reg;
    long yymmdd = 0;
    if (!ReadRegisterDay(FieldText(fej->rec.szoveg).c_str(), reg, yymmdd)) return 0;
    // The remainder drops the century: 20240315 becomes 240315. Leading zeros do no harm, as
    // "050101" and 20050101 both come to 50101.
    if (!sameIgnoringCase(reg, cashRegister) || yymmdd != day % 1000000) return 0;
    fej->FirstANYAGLAB(*lab);
    return 1;
}

// Goes through the lines by way of the header in fej, which must therefore stay on the document
// until its block is finished.
bool TAnyagKiskerNapiQuery::NextLine(bool first) {
    if (first)
        fej->FirstANYAGLAB(*lab);
    else
        (*lab)[NavNext];
    return lab->IsOk();
}

void TAnyagKiskerNapiQuery::PrintHeadline() {
    char dayText[32] = {};
    prnOut->FormatDate(day, dayText, 1, 0, 0);
    MakeHeader("Anyag:", "Kisker.tételek"_cp);
    *prnOut << headline;
    MakeHeadline("Napi kisker. készpénzes értékesítés"_cp, dayText, "Dátum:"_cp, cashRegister.c_str(),
                 "Pénztárgép:"_cp, "", "", "", "");
    PrintColumnHeadings();
}

int TAnyagKiskerNapiQuery::PrintList() {
    // Serial numbers from 0 to the highest value span the whole day in the warehouse. The register
    // is not part of the key, so FilterFunc has to sort it out.
    DayKey from{static_cast<int32_t>(warehouse), static_cast<int32_t>(day), 0};
    DayKey to{static_cast<int32_t>(warehouse), static_cast<int32_t>(day), std::numeric_limits<int32_t>::max()};
    return WalkRetail(a::K_ANYAGFEJ_DATUM, sizeof from, &from, &to);
}

// ---- registration ----

void RegisterAnyagKiskerQueries() {
    RegisterListQueryClass<TAnyagKiskerTetelesQuery>("TAnyagKiskerTetelesQuery");
    RegisterListQueryClass<TAnyagKiskerNapiQuery>("TAnyagKiskerNapiQuery");
}

namespace {
const bool registered = (RegisterAnyagKiskerQueries(), true);
}
