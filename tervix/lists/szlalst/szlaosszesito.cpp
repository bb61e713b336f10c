/*
 * Produces the goods and partner lists in two passes: invoice items are first stored as rows of a
 * temporary table, then the rows are read back in key order and printed by group with totals.
 * Execute drives both, and printing starts only when collecting returned 0. One row object serves
 * for writing and for reading back, so the key it was opened with has to match the order the print
 * walk asks for. The grouping, by goods or by partner, decides the key layout, the range limits
 * and the columns alike, and these must change together.
 */
#include "tervix/lists/szlalst/szlaosszesito.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "pageout/prnout.h"
#include "pageout/prnutil.h"
#include "platform/sys/literal.h"
#include "tervix/db/engine/keytext.h"
#include "tervix/lists/anyaglist.h"

using namespace pageout;

namespace {

constexpr int kPageLines = 50;

// Writes one code into its fixed-width place in a key. At most width - 1 bytes are copied, so for
// a width of 7 a longer code is cut after six and the last byte is left alone. An empty code in a
// high key is filled with 0xFF to sort after every real code, which leaves the range open; in a
// low key it writes nothing.
void putCode(unsigned char* at, int width, const std::string& code, bool high) {
    if (high && code.empty()) {
        std::memset(at, 0xFF, width);
        return;
    }
    std::memcpy(at, code.data(), std::min<size_t>(code.size(), width - 1));
}

// Fills the numeric key parts with 0 for a low key or INT32_MAX for a high one, so they never
// narrow the range. memcpy is used because a byte buffer promises no alignment for int32_t.
void putNumbers(unsigned char* at, int count, bool high) {
    const int32_t v = high ? INT32_MAX : 0;
    for (int i = 0; i < count; ++i) std::memcpy(at + 4 * i, &v, 4);
}

template <size_t N>
std::string code(const char (&field)[N]) {
    return FieldText(field);
}

// A highest code of the list profile: empty or the dialog's "~" leaves the range open.
std::string highCode(const std::string& typed) { return typed == "~" ? std::string() : typed; }

}  // namespace

// The two codes take 17 + 7 or 7 + 17 bytes, 24 in either order, so the numbers start at offset 24
// both ways. Three of them at 4 bytes each bring the key to 36.
OsszesitoKey SzamlaOsszesitoKey(bool goodsFirst, const std::string& first, const std::string& second, bool high) {
    OsszesitoKey k;
    const int w1 = goodsFirst ? 17 : 7, w2 = goodsFirst ? 7 : 17;
    putCode(k.bytes, w1, first, high);
    putCode(k.bytes + w1, w2, second, high);
    putNumbers(k.bytes + 24, 3, high);
    k.length = 36;
    return k;
}

// Same code layout as above but with a single number after it, so the length is 24 + 4 = 28.
OsszesitoKey EladasOsszesitoKey(bool goodsFirst, const std::string& first, const std::string& second, bool high) {
    OsszesitoKey k;
    const int w1 = goodsFirst ? 17 : 7, w2 = goodsFirst ? 7 : 17;
    putCode(k.bytes, w1, first, high);
    putCode(k.bytes + w1, w2, second, high);
    putNumbers(k.bytes + 24, 1, high);
    k.length = 28;
    return k;
}

OsszesitoRowValues SzamlaOsszesitoValues(const szamlaosszesito_rec& r) {
    OsszesitoRowValues v;
    v.net = Round(r.kialar * r.mennyiseg, 2);
    v.vat = v.net * r.afakulcs * 0.01;
    // For kinds other than 4 the VAT is rounded to a whole amount. A price of 199.99 times 3 gives
    // a net of 599.97; at 20 % the VAT is 119.994, rounded to 120, and the gross 719.97. With kind
    // 4 the VAT stays 119.994 and the gross is 719.964.
    if (r.allomanyjelleg != 4) v.vat = Round(v.vat, 0);
    v.gross = v.net + v.vat;
    return v;
}

// Kinds 1 and 64 share a letter. An unlisted kind gives a blank, so its invoice number is printed
// with a leading space.
char PadKindLetter(long kind) {
    switch (kind) {
    case 1:
    case 64: return 'N';
    case 2: return 'K';
    case 4: return 'D';
    case 8: return 'S';
    default: return ' ';
    }
}

void FillOsszesitoRow(szamlaosszesito_rec& r, const szamlafej_rec& h, const szamlatetel_rec& t, bool buyer,
                      double factor) {
    // Zeroing the record first matters: each text copy stops one byte short of the field, and the
    // zero left there ends the string. The copies take the length of the target field, so a source
    // field must be at least that long less one byte.
    std::memset(&r, 0, sizeof r);
    std::memcpy(r.partnerkod, buyer ? h.vevokod : h.partnerkod, sizeof r.partnerkod - 1);
    std::memcpy(r.partnernev, buyer ? h.vevonev : h.partnernev, sizeof r.partnernev - 1);
    r.allomanyjelleg = h.allomanyjelleg;
    r.allomanykod = h.allomanykod;
    r.tetelszam = h.tetelszam;
    std::memcpy(r.szamlaszam, h.szamlaszam, sizeof r.szamlaszam - 1);
    std::memcpy(r.arukod, t.arukod, sizeof r.arukod - 1);
    std::memcpy(r.megnevezes, t.megnevezes, sizeof r.megnevezes - 1);
    r.mennyiseg = t.mennyiseg;
    // nyilvar is taken over unchanged, while the three prices below are multiplied by the currency
    // factor.
    r.nyilvar = t.nyilvar;
    r.arformaar = t.arformaar * factor;
    r.kedvar = t.kedvar * factor;
    r.kialar = t.kialar * factor;
    // A negative VAT rate is stored as 0, so it can't reduce the gross value.
    r.afakulcs = t.afakulcs > 0 ? t.afakulcs : 0;
}

// Kind 4 always counts as foreign, kind 8 only when it carries a currency code. Other invoices are
// collected with a factor of 1.
bool ForeignInvoice(const szamlafej_rec& h) { return h.allomanyjelleg == 4 || (h.allomanyjelleg == 8 && h.mnbkod[0] != 0); }

// ---- TSzlaCollectingQuery ----

int TSzlaCollectingQuery::CollectRows(const char* transaction, std::initializer_list<StoreObj*> locks,
                                      const std::function<int()>& collect) {
    // The transaction opens before the locks are asked for and is closed before they are released.
    // Any non-zero status from collect aborts it, so a failed or stopped run leaves no half-filled
    // set of rows to print.
    CollectTransaction trans(transaction);
    int status = ReadLock(locks);
    if (status != 0) return status;  // the guard aborts the transaction
    MakeCurrent();
    status = collect();
    if (status != 0)
        trans.Abort(nullptr);
    else
        trans.End(nullptr);
    Unlock();
    return status;
}

// ---- TAruOsszesitoRootQuery ----

TAruOsszesitoRootQuery::TAruOsszesitoRootQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder,
                                               const char* jobSection, TPrnOut* stream)
    : TSzlaCollectingQuery(window, abort, handOverFolder, jobSection, stream) {
    needsTempDb = true;
    needsParamDb = true;  // the currency units of foreign-currency invoices
}

TAruOsszesitoRootQuery::~TAruOsszesitoRootQuery() = default;

void TAruOsszesitoRootQuery::ReadListParams() {
    startDate = ParamLong("DATUM1", YearStart());
    endDate = ParamLong("DATUM2", WorkingDate());
    order = ParamLong("PARAM1", 1);
    partyKind = ParamInt("PARAM2", 1);
    listKind = ParamInt("PARAM3", 1);
    char low[32] = {}, high[32] = {};
    if (listProfile) {
        listProfile->GetString("GYUJTO1", low, GoodsFirst() ? 17 : 7, "");
        listProfile->GetString("GYUJTO2", high, GoodsFirst() ? 17 : 7, "~");
    }
    // Only the grouping code gets limits; the other pair stays empty and therefore open. Without a
    // list profile low and high are empty too, and the list covers every code.
    goodsFrom = partyFrom = "";
    goodsTo = partyTo = "";
    if (GoodsFirst())
        goodsFrom = low, goodsTo = highCode(high);
    else
        partyFrom = low, partyTo = highCode(high);
    registeredPrice = Setting("ARULISTANYILVARRAL", 0) != 0;
    ReadFileParams(5);
}

// The walk goes through all serials of a pad, so the date range is applied here, with both end
// days included. Dates are numbers such as 20090315, which compare in calendar order.
int TAruOsszesitoRootQuery::FilterFunc() {
    const long d = fej->rec.teljesites;
    return d >= startDate && d <= endDate;
}

void TAruOsszesitoRootQuery::MakePageHead() {
    MakeHeader("Anyag:", "Áru összesítő"_cp);
    *prnOut << headline;
}

OsszesitoKey TAruOsszesitoRootQuery::LowKey() const {
    return SzamlaOsszesitoKey(GoodsFirst(), GoodsFirst() ? goodsFrom : partyFrom, "", false);
}

// The second code is left empty, which a high key fills with 0xFF. An upper limit of "ABC"
// therefore still takes in every row of ABC, whatever its second code and numbers.
OsszesitoKey TAruOsszesitoRootQuery::HighKey() const {
    return SzamlaOsszesitoKey(GoodsFirst(), GoodsFirst() ? goodsTo : partyTo, "", true);
}

// Groups are told apart with the task's key comparison and not byte by byte, so codes that it
// treats as equal stay under one title. Without a task a null comparison is passed.
int TAruOsszesitoRootQuery::GroupCompare(const char* a, const char* b) const {
    DavekTask* t = Task();
    return KeyTextCompare(t ? t->getCmp() : nullptr, a, b, true);
}

void TAruOsszesitoRootQuery::CountLines(int lines) { prnOut->CheckPaperSize(lines, lineCount, kPageLines, 0); }

int TAruOsszesitoRootQuery::Execute() {
    if (classStatus_ != 0) return static_cast<int>(classStatus_);
    ReadListParams();
    MakeCurrent();
    MakeRecords(dbrec::szamla::K_SZAMLAFEJ_AZON);
    byGoods = std::make_unique<SZAMLAOSSZESITO>(KeyObj(dbrec::dbwtemp::K_SZAMLAOSSZESITO_ARU, nullptr));
    byPartner = std::make_unique<SZAMLAOSSZESITO>(KeyObj(dbrec::dbwtemp::K_SZAMLAOSSZESITO_PARTNER, nullptr));
    // row is only a second pointer to one of the two objects. It is cleared below before its
    // owners are reset.
    row = RowsInGoodsOrder() ? byGoods.get() : byPartner.get();
    int status = CollectRows(CollectionName(), {fej.get(), tetel.get()}, [this] { return FetchList(); });
    // A failure is carried in status and not returned at once, so the clean-up below runs on every
    // path from here.
    if (status == 0) status = PrintPhase();
    row = nullptr;
    byPartner.reset();
    byGoods.reset();
    FreeRecords();
    return status;
}

const char* TAruOsszesitoRootQuery::CollectionName() const {
    // The string is static so that the returned pointer stays valid after the call.
    static const std::string name = "Áruösszesítö"_cp;
    return name.c_str();
}

int TAruOsszesitoRootQuery::PrintPhase() {
    MakeCurrent();
    return PrintList();
}

int TAruOsszesitoRootQuery::CollectItems() {
    const szamlafej_rec& h = fej->rec;
    // The factor is worked out once for each header and holds for all its items. At a rate of 280
    // and a unit of 1, a price of 10 is stored as 2800.
    const double f = ForeignInvoice(h) ? CurrencyFactor(h.arfolyam, code(h.mnbkod).c_str()) : 1.0;
    for (bool on = FirstTetel(); on; on = NextTetel()) {
        const szamlatetel_rec& t = tetel->rec;
        // Items without a goods code are left out: they would have no group to belong to in the
        // goods order.
        if (t.arukod[0] == 0) continue;
        FillOsszesitoRow(row->rec, h, t, partyKind == 1, f);
        if (int st = row->NewObj()) return st;
    }
    return 0;
}

int TAruOsszesitoRootQuery::FetchList() {
    bool found = false;
    for (const TSzamlaFile& file : files) {
        int walk = WalkBySerial(file.kind, file.number, 1, INT32_MAX);
        // found records that a header matched, not that a row was stored. If the headers hold no
        // goods items this still returns 0, and the print walk then reports kListNothing.
        if (walk == 0) found = true;
        while (walk == 0) {
            if (int st = CollectItems()) return st;
            walk = GetNextObj();
            if (Stopped()) return kListStopped;
        }
        // Status 2 is the normal end of a pad and leads on to the next file; any other value is an
        // error and ends the collection.
        if (walk != 2) return walk;
    }
    return found ? 0 : kListNothing;
}

void TAruOsszesitoRootQuery::GroupTitle(const szamlaosszesito_rec& r) {
    char t[80];
    if (GoodsFirst())
        std::snprintf(t, sizeof t, "[%s] %s", code(r.arukod).c_str(), code(r.megnevezes).c_str());
    else
        std::snprintf(t, sizeof t, "[%s] %s", code(r.partnerkod).c_str(), code(r.partnernev).c_str());
    *prnOut << title(t);
}

void TAruOsszesitoRootQuery::PageTotal(const std::function<void()>& cells) {
    // The three lines, separator, total and closing separator, are counted before the first of
    // them is written.
    CountLines(3);
    *prnOut << lineseparator << "Összesen:"_cp;
    cells();
    *prnOut << linefeed << lineseparator;
}

int TAruOsszesitoRootQuery::PrintItemised() {
    TQuery walk(this);
    const OsszesitoKey from = LowKey(), to = HighKey();
    const int keyField = GoodsFirst() ? dbrec::dbwtemp::K_SZAMLAOSSZESITO_ARU : dbrec::dbwtemp::K_SZAMLAOSSZESITO_PARTNER;
    // A successful start already places row on the first record, which is why the title and the
    // group below can be taken from it before the loop.
    int st = walk.InitQuery(row, from.length, keyField, from.bytes, to.bytes, 0);
    if (st == 2) return kListNothing;
    if (st != 0) return st;
    const bool byGoodsCode = GoodsFirst();
    const auto groupOf = [&](const szamlaosszesito_rec& r) { return byGoodsCode ? code(r.arukod) : code(r.partnerkod); };
    const auto otherOf = [&](const szamlaosszesito_rec& r) { return byGoodsCode ? code(r.partnerkod) : code(r.arukod); };
    MakePageHead();
    *prnOut << form(1);
    GroupTitle(row->rec);
    lineCount = 0;
    std::string group = groupOf(row->rec), previous;
    bool first = true;
    double quantity = 0, net = 0, vat = 0, last = 0;
    // The total row has to fill the eight columns of the page head. By goods it is the label, two
    // blanks, quantity, blank, net, blank and last value. By partner four blanks cover the
    // quantity as well, since different goods have no meaningful sum. The references make each
    // call print the sums as they stand then.
    const auto total = [&] {
        PageTotal([&] {
            if (byGoodsCode)
                *prnOut << blank(2) << real(quantity, 2, nullptr) << blank << net << blank << last;
            else
                *prnOut << blank(4) << net << blank << last;
        });
    };
    bool stopped = false;
    while (st == 0) {
        const szamlaosszesito_rec& r = row->rec;
        if (!first && GroupCompare(groupOf(r).c_str(), group.c_str()) != 0) {
            total();
            *prnOut << formfeed;
            lineCount = 0;
            quantity = net = vat = last = 0;
            GroupTitle(r);
            group = groupOf(r);
            previous.clear();
            // Setting first again makes the new group print its first partner or goods code in
            // full, even when the previous page ended with the same one.
            first = true;
        }
        const OsszesitoRowValues v = SzamlaOsszesitoValues(r);
        CountLines(1);
        char invoice[40];
        // A row of kind 1 from pad 3 with the number 000012 prints as "N3/000012".
        std::snprintf(invoice, sizeof invoice, "%c%d/%s", PadKindLetter(r.allomanyjelleg), r.allomanykod,
                      code(r.szamlaszam).c_str());
        *prnOut << invoice;
        const std::string other = otherOf(r);
        // A repeated code leaves its two columns, code and name, blank; the cells must still be
        // written to keep the rest in place.
        if (!first && other == previous)
            *prnOut << blank(2);
        else
            *prnOut << other << (byGoodsCode ? code(r.partnernev) : code(r.megnevezes));
        previous = other;
        first = false;
        // The same flag picks the caption of this column in the page heads, so value and caption
        // have to change together.
        const double lastValue = registeredPrice ? r.nyilvar : v.gross;
        *prnOut << real(r.mennyiseg, 2, nullptr) << real(r.kialar, 2, nullptr) << real(v.net, 2, nullptr);
        prnOut->AddDouble(r.afakulcs, 0, "0", "%");
        *prnOut << real(lastValue, 2, nullptr) << linefeed;
        quantity += r.mennyiseg, net += v.net, vat += v.vat, last += lastValue;
        st = walk.GetNextObj();
        if (Stopped()) {
            stopped = true;
            break;
        }
    }
    // Closes the last group, which no later row would trigger, and also a group cut short by a
    // stop or an error.
    total();
    if (stopped) return kListStopped;
    return st == 2 ? 0 : st;
}

// Adds up neighbouring rows with the same pair of codes and prints one line for each pair through
// groupLine. If group A has P1 with quantities 2 and 3 and P2 with 4, it prints P1 with 5, P2 with
// 4 and a total of 9.
int TAruOsszesitoRootQuery::PrintSummary(
    const std::function<void(const char*, const char*, double, double, double)>& groupLine) {
    TQuery walk(this);
    const OsszesitoKey from = LowKey(), to = HighKey();
    const int keyField = GoodsFirst() ? dbrec::dbwtemp::K_SZAMLAOSSZESITO_ARU : dbrec::dbwtemp::K_SZAMLAOSSZESITO_PARTNER;
    int st = walk.InitQuery(row, from.length, keyField, from.bytes, to.bytes, 0);
    if (st == 2) return kListNothing;
    if (st != 0) return st;
    const bool byGoodsCode = GoodsFirst();
    const auto groupOf = [&](const szamlaosszesito_rec& r) { return byGoodsCode ? code(r.arukod) : code(r.partnerkod); };
    const auto otherOf = [&](const szamlaosszesito_rec& r) { return byGoodsCode ? code(r.partnerkod) : code(r.arukod); };
    const auto nameOf = [&](const szamlaosszesito_rec& r) { return byGoodsCode ? code(r.partnernev) : code(r.megnevezes); };
    MakePageHead();
    *prnOut << form(1);
    GroupTitle(row->rec);
    lineCount = 0;
    std::string group = groupOf(row->rec), other = otherOf(row->rec), name = nameOf(row->rec);
    double lineQuantity = 0, lineNet = 0, lineVat = 0;
    double quantity = 0, net = 0, vat = 0;
    bool stopped = false;
    while (st == 0) {
        const szamlaosszesito_rec& r = row->rec;
        const OsszesitoRowValues v = SzamlaOsszesitoValues(r);
        lineQuantity += r.mennyiseg, lineNet += v.net, lineVat += v.vat;
        // The step comes before the decision because only the next row shows whether the line is
        // complete. From here r refers to that next row, so the line is printed from the saved
        // codes and sums.
        st = walk.GetNextObj();
        // The status is tested first, since row holds no next record after the end or an error.
        const bool sameGroup = st == 0 && GroupCompare(groupOf(row->rec).c_str(), group.c_str()) == 0;
        if (sameGroup && GroupCompare(otherOf(row->rec).c_str(), other.c_str()) == 0) continue;
        CountLines(1);
        groupLine(other.c_str(), name.c_str(), lineQuantity, lineNet, lineVat);
        quantity += lineQuantity, net += lineNet, vat += lineVat;
        lineQuantity = lineNet = lineVat = 0;
        if (Stopped()) {
            stopped = true;
            break;
        }
        // At the end or on an error the loop leaves before the group change, and the total after
        // it closes the page.
        if (st != 0) break;
        if (!sameGroup) {
            PageTotal([&] {
                // Five columns are filled here: label, blank, quantity, net and gross by goods, or
                // label, two blanks, net and gross by partner.
                if (byGoodsCode)
                    *prnOut << blank << real(quantity, 2, nullptr) << net << (net + vat);
                else
                    *prnOut << blank(2) << net << (net + vat);
            });
            *prnOut << formfeed;
            lineCount = 0;
            quantity = net = vat = 0;
            GroupTitle(row->rec);
            group = groupOf(row->rec);
        }
        // The codes are copied as strings for the next line, because the record they come from is
        // overwritten by the next step.
        other = otherOf(row->rec), name = nameOf(row->rec);
    }
    PageTotal([&] {
        if (byGoodsCode)
            *prnOut << blank << real(quantity, 2, nullptr) << net << (net + vat);
        else
            *prnOut << blank(2) << net << (net + vat);
    });
    if (stopped) return kListStopped;
    return st == 2 ? 0 : st;
}

// ---- page heads ----

void TAruOsszesitoRootQuery::SummaryPageHead(const char* summaryTitle, const char* itemisedTitle,
                                             const char* codeCaption, const char* nameCaption,
                                             const char* lastCaption) {
    TPrnOut& out = *prnOut;
    MakeHeader("Anyag:", listKind == 2 ? summaryTitle : itemisedTitle);
    out << headline;
    const std::string from = TSzlaListQuery::DateText(startDate), to = TSzlaListQuery::DateText(endDate);
    // Each value stands before its label and the pairs run backwards, so the end date comes ahead
    // of the start date.
    MakeHeadline("!/*title*/", partyKind == 1 ? "vevő partner"_cp : "áru partner"_cp, "Partner mód:"_cp, to.c_str(),
                 "Utolsó dátum:"_cp, from.c_str(), "Kezdő dátum:"_cp, "", "");
    // The captions must match the cells the print methods write: five for the summary, eight for
    // the itemised list.
    if (listKind == 2)
        out << codeCaption << nameCaption << "Mennyiség"_cp << "Nettó érték"_cp << "Bruttó érték"_cp;
    else
        out << "Számla"_cp << codeCaption << nameCaption << "Mennyiség"_cp << "Egységár"_cp << "Nettó érték"_cp
            << "ÁFA"_cp << lastCaption;
    out << linefeed << lineseparator << footer << data;
}

// The group itself is named in the title line, so the code and name columns of a goods list
// describe the partner.
void TAruListaRootQuery::MakePageHead() {
    SummaryPageHead("Áru/Partner áru kivonat"_cp, "Áru/Partner áru tételes"_cp, "Partner", "Partner neve",
                    registeredPrice ? "Nyilv.ár"_cp : "Bruttó érték"_cp);
}

// The mirror case: the page title names the partner, and the columns describe the goods.
void TPartnerListaRootQuery::MakePageHead() {
    SummaryPageHead("Partner/Áru áru kivonat"_cp, "Partner/Áru áru tételek"_cp, "Árukód"_cp, "Áru neve"_cp,
                    registeredPrice ? "Nyilv.ár"_cp : "Bruttó érték"_cp);
}

// ---- the four lists ----

int TAruTetelesListaQuery::PrintList() { return PrintItemised(); }

int TPartnerTetelesListaQuery::PrintList() { return PrintItemised(); }

// The base class does the grouping and calls back for each finished line, so only the layout of
// that line is decided here.
int TAruKivonatListaQuery::PrintList() {
    return PrintSummary([this](const char* c, const char* n, double q, double net, double vat) {
        PrintGroupLine(c, n, q, net, vat);
    });
}

// The gross is formed from the summed net and VAT, in the same way as in the total row, so lines
// and total agree.
void TAruKivonatListaQuery::PrintGroupLine(const char* c, const char* n, double q, double net, double vat) {
    *prnOut << c << n << real(q, 2, nullptr) << net << (net + vat) << linefeed;
}

int TPartnerKivonatListaQuery::PrintList() {
    return PrintSummary([this](const char* c, const char* n, double q, double net, double vat) {
        PrintGroupLine(c, n, q, net, vat);
    });
}

void TPartnerKivonatListaQuery::PrintGroupLine(const char* c, const char* n, double q, double net, double vat) {
    *prnOut << c << n << real(q, 2, nullptr) << net << (net + vat) << linefeed;
}
