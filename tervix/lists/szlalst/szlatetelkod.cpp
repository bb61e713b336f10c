/*
 * Puts the item's short code in the place of the goods code, so that the row layout, grouping and
 * printing inherited from the goods summaries also work for item codes. ReadListParams sets the
 * dates and the code bounds, CollectItems then stores one temporary row per coded item, and the
 * PrintList of the chosen class walks the stored rows. Collecting and printing share the record
 * behind row, so its fields change with each step of a walk. A status of 2 from a walk means that
 * no further row lies in the range; other nonzero values are passed on as failures.
 */
#include "tervix/lists/szlalst/szlatetelkod.h"

#include <cstring>

#include "pageout/prnout.h"
#include "pageout/prnutil.h"
#include "platform/sys/literal.h"
#include "tervix/lists/anyaglist.h"

using namespace pageout;

namespace {

// Takes the field by array reference, so that its size reaches FieldText and is not lost to a bare
// pointer.
template <size_t N>
std::string code(const char (&field)[N]) {
    return FieldText(field);
}

// A last code of the list profile: empty or the dialog's "~" leaves the range open.
std::string highCode(const char* typed) { return std::strcmp(typed, "~") == 0 ? std::string() : std::string(typed); }

// The summed line of the summary lists: code, name, quantity, net value, gross value.
void summedLine(TPrnOut& out, const char* c, const char* n, double quantity, double net, double vat) {
    // The gross value is not handed over but added up here: net 1000 and VAT 270 print as 1270.
    out << c << n << real(quantity, 2, nullptr) << net << (net + vat) << linefeed;
}

}  // namespace

// ---- TTetelOsszesitoRootQuery ----

TTetelOsszesitoRootQuery::TTetelOsszesitoRootQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder,
                                                   const char* jobSection, TPrnOut* stream, bool itemFirst)
    : TAruOsszesitoRootQuery(window, abort, handOverFolder, jobSection, stream) {
    order = itemFirst ? 1 : 2;
}

void TTetelOsszesitoRootQuery::ReadListParams() {
    startDate = ParamLong("DATUM1", YearStart());
    endDate = ParamLong("DATUM2", WorkingDate());
    rangeKind = ParamLong("PARAM1", 1);
    partyKind = ParamInt("PARAM2", 1);
    listKind = ParamInt("PARAM3", 1);
    char low[32] = {}, high[32] = {};
    // Without a list profile the low code stays empty and the high one is "~", which highCode
    // turns into an empty text, so both ends are open.
    if (listProfile) {
        listProfile->GetString("GYUJTO1", low, 17, "");
        listProfile->GetString("GYUJTO2", high, 17, "~");
    } else {
        std::strcpy(high, "~");
    }
    // All four bounds are emptied first, because only one pair is filled below and values left
    // from an earlier read would narrow the other code. With rangeKind 2, "A10" and "~", partyFrom
    // becomes "A10" and the other three stay empty.
    goodsFrom = goodsTo = partyFrom = partyTo = "";
    if (rangeKind == 2)
        partyFrom = low, partyTo = highCode(high);
    else
        goodsFrom = low, goodsTo = highCode(high);
    registeredPrice = false;
    ReadFileParams(5);
}

void TTetelOsszesitoRootQuery::MakePageHead() {
    MakeHeader("Anyag:", "Tételkód összesítő lista"_cp);
    *prnOut << headline;
}

const char* TTetelOsszesitoRootQuery::CollectionName() const {
    static const std::string name = "Tételösszesítő"_cp;
    return name.c_str();
}

// Works on the one header that fej holds. A row that cannot be stored ends the loop with its
// status; a header without coded items gives 0.
int TTetelOsszesitoRootQuery::CollectItems() {
    const szamlafej_rec& h = fej->rec;
    // Currency and rate belong to the header, so one factor serves all its items; 1.0 leaves
    // home-currency amounts as they are.
    const double f = ForeignInvoice(h) ? CurrencyFactor(h.arfolyam, code(h.mnbkod).c_str()) : 1.0;
    for (bool on = FirstTetel(); on; on = NextTetel()) {
        const szamlatetel_rec& t = tetel->rec;
        if (t.tetelkod[0] == 0) continue;
        szamlaosszesito_rec& r = row->rec;
        FillOsszesitoRow(r, h, t, partyKind == 1, f);
        // Must follow FillOsszesitoRow, which fills the same record. The field is cleared whole
        // because the new code may be shorter than what stands there: "AB" copied over "XYCD"
        // would read "ABCD" and form a group of its own.
        std::memset(r.arukod, 0, sizeof r.arukod);
        std::memcpy(r.arukod, t.tetelkod, strnlen(t.tetelkod, sizeof t.tetelkod));
        if (int st = row->NewObj()) return st;
    }
    return 0;
}

// ---- page heads ----

void TTetelAruListaRootQuery::MakePageHead() {
    // The item-code lists show the gross value whatever the registered-price setting.
    SummaryPageHead("Áru/Partner tételkód kivonat"_cp, "Áru/Partner tételkód tételek"_cp, "Kód"_cp, "Partnernév"_cp,
                    "Bruttó érték"_cp);
}

void TTetelPartnerListaRootQuery::MakePageHead() {
    // The first two captions name the item here, while the item-first list names the partner in
    // the same columns.
    SummaryPageHead("Partner/Áru tételkód kivonat"_cp, "Partner/Áru tételkód tételek"_cp, "Tételkód"_cp, "Tételnév"_cp,
                    "Bruttó érték"_cp);
}

// ---- the summary lists ----

int TTetelAruKivonatListaQuery::PrintList() {
    // The lambda goes through the virtual PrintGroupLine, so a derived list can change the line
    // and keep the summing.
    return PrintSummary([this](const char* c, const char* n, double q, double net, double vat) {
        PrintGroupLine(c, n, q, net, vat);
    });
}

void TTetelAruKivonatListaQuery::PrintGroupLine(const char* c, const char* n, double q, double net, double vat) {
    summedLine(*prnOut, c, n, q, net, vat);
}

int TTetelPartnerKivonatListaQuery::PrintList() {
    return PrintSummary([this](const char* c, const char* n, double q, double net, double vat) {
        PrintGroupLine(c, n, q, net, vat);
    });
}

void TTetelPartnerKivonatListaQuery::PrintGroupLine(const char* c, const char* n, double q, double net, double vat) {
    summedLine(*prnOut, c, n, q, net, vat);
}

// ---- the turnover list ----

void TTetelOsszesitoForgalomQuery::MakePageHead() {
    // Calls the root's head directly, past that of TTetelAruListaRootQuery, whose summary captions
    // do not fit this list.
    TTetelOsszesitoRootQuery::MakePageHead();
    const std::string from = DateText(startDate), to = DateText(endDate);
    MakeHeadline("Tételkód forgalom"_cp, to.c_str(), "Utolsó dátum:"_cp, from.c_str(), "Kezdő dátum:"_cp, "", "", "",
                 "");
    *prnOut << "Árukód"_cp << "Árunév"_cp << "Mennyiség"_cp << "Eladási érték"_cp << linefeed << lineseparator << footer
            << data;
}

int TTetelOsszesitoForgalomQuery::PrintList() {
    TQuery walk(this);
    const OsszesitoKey from = LowKey(), to = HighKey();
    int st = walk.InitQuery(row, from.length, dbrec::dbwtemp::K_SZAMLAOSSZESITO_ARU, from.bytes, to.bytes, 0);
    if (st == 2) return kListNothing;
    if (st != 0) return st;
    // The head waits for a first row, so an empty range prints nothing at all.
    MakePageHead();
    *prnOut << form(1);
    lineCount = 0;
    // Copies are needed: when a change of code is noticed, the record already holds the first row
    // of the next group.
    std::string item = code(row->rec.arukod), name = code(row->rec.megnevezes);
    double quantity = 0, value = 0, totalQuantity = 0, totalValue = 0;
    bool stopped = false;
    while (st == 0) {
        const szamlaosszesito_rec& r = row->rec;
        quantity += r.mennyiseg;
        // Each row is rounded before it is added: two rows of 1 x 0.333 give 0.33 + 0.33 = 0.66,
        // not 0.67.
        value += Round(r.kialar * r.mennyiseg, 2);
        st = walk.GetNextObj();
        stopped = Stopped();
        // Falls through to the group line on a new code, at the end of the rows, on a failure and
        // on a stop, so a stopped list still shows the sums reached so far.
        if (!stopped && st == 0 && GroupCompare(code(row->rec.arukod).c_str(), item.c_str()) == 0) continue;
        CountLines(1);
        *prnOut << item << name << real(quantity, 2, nullptr) << real(value, 2, nullptr) << linefeed;
        totalQuantity += quantity, totalValue += value;
        quantity = value = 0;
        if (stopped || st != 0) break;
        item = code(row->rec.arukod), name = code(row->rec.megnevezes);
    }
    CountLines(3);
    *prnOut << lineseparator << "Összesen:"_cp << blank << real(totalQuantity, 2, nullptr)
            << real(totalValue, 2, nullptr) << linefeed << lineseparator;
    if (stopped) return kListStopped;
    return st == 2 ? 0 : st;
}
