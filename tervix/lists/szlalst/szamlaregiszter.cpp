/*
 * Prints registers of invoice headers with net, VAT and gross amounts, one row per document or one
 * row per performance day. Execute reads the parameters, runs FetchList under a lock on the pad,
 * then PrintList under a second lock on headers, items and print modes. During the walk SumSzamla
 * leaves the amounts of the current header in net and vat, and the row output and the running
 * totals read them before the walk moves on. The by-serial lists share PrintBySerial and pass in
 * their row and closing part; the by-day lists share WalkDays, where the receipt form replaces
 * only head, day and footer.
 */
#include "tervix/lists/szlalst/szamlaregiszter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "pageout/prnout.h"
#include "pageout/prnutil.h"
#include "platform/sys/literal.h"

using namespace pageout;

namespace {

constexpr int kReceiptWidth = BlockControl::kPrintedBytes;
constexpr int kPageLines = 50;
constexpr size_t kPaymentNameCells = 20;

// The length is bounded by the array size, so a field filled to its last byte without a terminator
// is read correctly.
template <size_t N>
std::string text(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}

// The width 5 pads and does not cut: 7 and 12 give "    7 -    12", and longer serials widen the
// text. The buffer holds two 64-bit values with their signs.
std::string serialRange(long first, long last) {
    char range[48];
    std::snprintf(range, sizeof range, "%5li - %5li", first, last);
    return range;
}

}  // namespace

// ---- TSzamlaListaRootQuery ----

TSzamlaListaRootQuery::TSzamlaListaRootQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder,
                                             const char* jobSection, TPrnOut* stream)
    : TSzlaListQuery(window, abort, handOverFolder, jobSection, stream) {
    needsParamDb = true;  // the payment methods
}

TSzamlaListaRootQuery::~TSzamlaListaRootQuery() = default;

void TSzamlaListaRootQuery::ReadParams() {
    kind = ParamLong("PARAM1", 1);
    number = ParamLong("PARAM2", 1);
    // Only the value 1 selects the day layout of the page head; a missing parameter counts as 2,
    // by serial.
    byDate = ParamInt("PARAM3", 2) == 1;
    firstSerial = ParamLong("SORSZAM1", 1);
    lastSerial = ParamLong("SORSZAM2", 1);
    // Without dates the range runs from the start of the year to the working date, while missing
    // serials leave just serial 1.
    startDate = ParamLong("DATUM1", YearStart());
    endDate = ParamLong("DATUM2", WorkingDate());
    itemPrec = ParamInt("TETELPREC", 2);
    vatPrec = ParamInt("TETELAFAPONTOSSAG", 2);
    printFilter = ParamInt("PARAM5", 1);
    printMode = ParamLong("PARAM6", 1);
    statusMark = kind == 8 && Setting("VELKO", 0) != 0;
}

int TSzamlaListaRootQuery::Execute() {
    if (classStatus_ != 0) return static_cast<int>(classStatus_);
    ReadParams();
    MakeCurrent();
    // The records are made on the key the subclass names through HeaderKey: serial order by
    // default, performance date for the day registers, whose grouping relies on it.
    MakeRecords(HeaderKey());
    if (UsesPrintMode()) printModeRecord = std::make_unique<NYOMTATASIMOD>();
    int status = ReadLock({pad.get()});
    // The pad is needed only for FetchList, so its lock is released before the second one is
    // requested and the two are not held together.
    if (status == 0) {
        FetchList();
        Unlock();
        // A refused second lock ends the list with 601 as the first does: nothing is printed.
        status = ReadLock({fej.get(), tetel.get(), printModeRecord.get()});
        if (status == 0) {
            MakeCurrent();
            status = PrintList();
            Unlock();
        }
    }
    // Reached on a refused lock as well, so the records are freed on that path too.
    printModeRecord.reset();
    FreeRecords();
    return status;
}

int TSzamlaListaRootQuery::FetchList() {
    if (FindPad(kind, number)) {
        const std::string name = text(pad->rec.nev);
        if (!name.empty()) {
            // The new title is built in a separate string because heading is both source and
            // target; snprintf then cuts it to the size of heading. When the pad is not found,
            // heading, decimals and rounding keep their earlier values.
            std::string title = std::string(heading, strnlen(heading, sizeof heading)) + " / " + name;
            std::snprintf(heading, sizeof heading, "%s", title.c_str());
        }
        quantityDecimals = pad->rec.mennytizedes;
        roundTotal = (pad->rec.kerekertek & 4) != 0;
    }
    return 0;
}

// Rounds item by item and takes the VAT from the already rounded net. With both precisions 2, 3
// pieces at 10.25 and a rate of 27 give net 30.75 and VAT 8.3025, rounded to 8.30. With roundTotal
// the net becomes 31 and the VAT 8.37, since roundTotal does not change vatPrec.
void TSzamlaListaRootQuery::SumSzamla() {
    net = vat = 0;
    const int p = roundTotal ? 0 : itemPrec;
    for (bool on = FirstTetel(); on; on = NextTetel()) {
        const szamlatetel_rec& t = tetel->rec;
        const double itemNet = Round(t.kialar * t.mennyiseg, p);
        // A negative rate counts as 0 percent: the item adds to the net and nothing to the VAT.
        double itemVat = itemNet * (t.afakulcs < 0 ? 0 : t.afakulcs) * 0.01;
        // Headers or items are not mixed up here: the kind is read from the item, and for kind 4
        // the VAT stays unrounded.
        if (t.allomanyjelleg != 4) itemVat = Round(itemVat, vatPrec);
        net += itemNet;
        vat += itemVat;
    }
}

void TSzamlaListaRootQuery::MakePageHead() {
    if (!prnOut) return;
    MakeHeader("Anyag:", "Számla lista"_cp);
    *prnOut << headline;
    std::string title;
    if (byDate) title = "Számla összesítő"_cp;
    else if (printFilter == 2) title = "Nem nyomtatott számlák"_cp;
    else if (printFilter == 3) {
        // This title stays unless the lookup succeeds and the record found carries exactly the
        // requested code.
        title = "Egyéb nyomtatási lista"_cp;
        if (printModeRecord && printModeRecord->Find(printMode) == 0 &&
            printModeRecord->rec.nyomtatasimodkod == printMode)
            title = text(printModeRecord->rec.fejlec);
    } else
        title = "Számlalista"_cp;
    // The captions fix the cell count that the rows must match: five by day (date, serial range,
    // three amounts) and seven by serial. MakeHeadline receives the end value before the start
    // value.
    if (byDate) {
        const std::string from = DateText(startDate), to = DateText(endDate);
        MakeHeadline(title.c_str(), to.c_str(), "Utolsó dátum:"_cp, from.c_str(), "Kezdő dátum:"_cp, "", "", "", "");
        *prnOut << "Dátum"_cp << "Számlától-ig"_cp << "Nettó érték"_cp << "ÁFA"_cp << "Bruttó érték"_cp;
    } else {
        const std::string from = std::to_string(firstSerial), to = std::to_string(lastSerial);
        MakeHeadline(title.c_str(), to.c_str(), "Utolsó sorszám:"_cp, from.c_str(), "Kezdő sorszám:"_cp, "", "", "",
                     "");
        *prnOut << "Sorszám"_cp << "Vevő"_cp << (statusMark ? "Státusz"_cp : "Fiz.mód"_cp) << "Teljesítve"_cp
                << "Nettó ár"_cp << "ÁFA"_cp << "Számlaérték"_cp;
    }
    *prnOut << linefeed << lineseparator << footer << data;
}

int TSzamlaListaRootQuery::PrintBySerial(long padKind, const std::function<void()>& each,
                                         const std::function<void()>& after) {
    if (!prnOut) return kListNothing;
    // Status 2 means there is no further header: here, before the first one, it makes the list
    // empty, while after the loop it is the normal end and becomes 0. Other non-zero values are
    // passed on as errors.
    int walk = WalkBySerial(padKind, number, firstSerial, lastSerial);
    if (walk == 2) return kListNothing;
    if (walk != 0) return walk;
    MakePageHead();
    bool stopped = false;
    while (walk == 0) {
        // Amounts, row and totals must be done before GetNextObj, which moves fej to the next
        // header.
        SumSzamla();
        each();
        totalNet += net, totalVat += vat;
        walk = GetNextObj();
        if (Stopped()) {
            stopped = true;
            break;
        }
    }
    // Runs after a user stop or a walk error too, so the closing part shows the totals of the rows
    // printed so far.
    after();
    if (stopped) return kListStopped;
    return walk == 2 ? 0 : walk;
}

// The blanks fill the gap between the caption and the amounts. The day register has five cells:
// caption, one blank and three amounts. The payment block has four, so it passes 0.
void TSzamlaListaRootQuery::PrintGrandTotal(int blanks) {
    *prnOut << "Összesen:"_cp << pageout::blank(blanks) << totalNet << totalVat << (totalNet + totalVat) << linefeed
            << lineseparator;
}

// ---- TSzamlaTetelesListaQuery ----

int TSzamlaTetelesListaQuery::FetchList() {
    TSzamlaListaRootQuery::FetchList();
    // Emptied first, so that a repeated call neither duplicates methods nor keeps old sums.
    payments.clear();
    FIZETESIMOD method;
    method.BindDb(task.param);
    GroupLock read('r', &method, nullptr);
    read.SetTries(3);
    read.Lock();
    // A lock status other than 2 after the three tries counts as refused, and payments stays
    // empty.
    if (read.GetLockStatus() != 2) return kListLockRefused;
    for (int st = method[NavFirst]; st == 0; st = method[NavNext]) {
        Payment p;
        p.code = method.rec.fizetesimodkod;
        p.name = text(method.rec.fizetesimodnev).substr(0, 35);
        payments.push_back(p);
    }
    read.Unlock();
    return 0;
}

int TSzamlaTetelesListaQuery::FilterFunc() {
    const szamlafej_rec& h = fej->rec;
    if (printFilter == 2) return h.nyomtatva == 0;
    if (printFilter == 3) return h.nyomtatasmodkod == printMode;
    return 1;
}

void TSzamlaTetelesListaQuery::MakePageHead() {
    TSzamlaListaRootQuery::MakePageHead();
    if (prnOut) *prnOut << autopage(true) << counter(0) << size(0) << form(1);
}

int TSzamlaTetelesListaQuery::PrintList() {
    return PrintBySerial(
        kind,
        [&] {
            const szamlafej_rec& h = fej->rec;
            // Points into payments, which does not change during the walk. If no method has the
            // header's code it stays null: the third cell is empty and the invoice counts in the
            // grand total but in no payment row.
            Payment* method = nullptr;
            for (Payment& p : payments)
                if (p.code == h.fizmodkod) method = &p;
            std::string third;
            // The mark takes the place of the payment name, but the sums per method are still
            // collected below. The tests run in order: T wins over S, and A is what remains.
            if (statusMark)
                third = ErvenytelenitoSzamla(h) ? "T" : (h.allomanyjelleg == 8 && h.ismtetelszam != 0 ? "S" : "A");
            else if (method)
                third = method->name;
            *prnOut << static_cast<long>(h.tetelszam) << text(h.vevonev) << third << DateText(h.teljesites) << net
                    << vat << (net + vat) << linefeed;
            if (method) method->net += net, method->vat += vat;
        },
        [&] {
            *prnOut << request(3) << form(2) << lineseparator;
            for (const Payment& p : payments) {
                // A net of exactly 0 gives no row, whether the method was unused or its invoices
                // cancel out, such as 100 and -100; the grand total still includes them.
                if (p.net == 0) continue;
                // Cut or padded to 20 characters so that the closing brackets line up.
                std::string name = p.name.substr(0, kPaymentNameCells);
                name.resize(kPaymentNameCells, ' ');
                *prnOut << ("[" + name + "]") << p.net << p.vat << (p.net + p.vat) << linefeed << lineseparator
                        << request(3);
            }
            PrintGrandTotal(0);
        });
}

// ---- TSzamlaOsszesitoListaQuery ----

int TSzamlaOsszesitoListaQuery::WalkDays() {
    // Groups by control break: a day is printed once the next header has another date. Amounts of
    // 100 and 50 on one day and 70 on the next print 150 when the third header is read, and 70
    // when the walk ends.
    int walk = WalkByDate(kind, number, startDate, endDate);
    if (walk == 2) return kListNothing;
    if (walk != 0) return walk;
    PrintHead();
    lineCounter = 0;
    bool stopped = false;
    dayDate = fej->rec.teljesites, dayFirst = dayLast = fej->rec.tetelszam;
    dayNet = dayVat = 0;
    while (walk == 0) {
        // Taken before the walk moves on. Serials 12, 13 and 15 of one day print as 12 - 15, so
        // gaps do not show.
        dayLast = fej->rec.tetelszam;
        SumSzamla();
        dayNet += net, dayVat += vat;
        walk = GetNextObj();
        if (Stopped()) stopped = true;
        // The record may already hold the next day's header, so PrintDay works from the saved day
        // fields. The end of the walk is tested before the date, and a stop still prints the day
        // as far as it was summed.
        if (walk != 0 || stopped || fej->rec.teljesites != dayDate) {
            prnOut->CheckPaperSize(1, lineCounter, kPageLines, 0);
            PrintDay();
            totalNet += dayNet, totalVat += dayVat;
            dayNet = dayVat = 0;
            dayDate = fej->rec.teljesites, dayFirst = dayLast = fej->rec.tetelszam;
        }
        if (stopped) break;
    }
    PrintFooter();
    if (stopped) return kListStopped;
    return walk == 2 ? 0 : walk;
}

int TSzamlaOsszesitoListaQuery::PrintList() {
    // WalkDays uses prnOut without a check of its own, so this test must come first.
    if (!prnOut) return kListNothing;
    return WalkDays();
}

void TSzamlaOsszesitoListaQuery::PrintHead() {
    MakePageHead();
    *prnOut << form(1);
}

void TSzamlaOsszesitoListaQuery::PrintDay() {
    *prnOut << DateText(dayDate) << serialRange(dayFirst, dayLast) << dayNet << dayVat << (dayNet + dayVat) << linefeed;
}

void TSzamlaOsszesitoListaQuery::PrintFooter() {
    prnOut->CheckPaperSize(3, lineCounter, kPageLines, 0);
    *prnOut << lineseparator;
    PrintGrandTotal(1);
}

// ---- TSzamlaOsszesitoBlockListaQuery ----

TSzamlaOsszesitoBlockListaQuery::TSzamlaOsszesitoBlockListaQuery(TWindow* window, TAbortWindow* abort,
                                                                 const char* handOverFolder, const char* jobSection,
                                                                 TPrnOut* stream)
    : TSzamlaOsszesitoListaQuery(window, abort, handOverFolder, jobSection, stream), block_(MakeReceipt()) {}

TSzamlaOsszesitoBlockListaQuery::~TSzamlaOsszesitoBlockListaQuery() { block_.reset(); }

void TSzamlaOsszesitoBlockListaQuery::PrintHead() {
    static const char* const heads[3] = {"Dátum"_cp, "Nettó/ÁFA"_cp, "Bruttó érték"_cp};
    PrintReceiptHead(*block_, "Számla összesítö"_cp, startDate, endDate, heads);
}

// Two receipt lines per day, without the serial range. The VAT field is 25 wide, the date and net
// fields together (10 + 15), so it ends where the net ends above it.
void TSzamlaOsszesitoBlockListaQuery::PrintDay() {
    BlockControl& b = *block_;
    b.AddField(10, 0, DateText(dayDate).c_str(), 0);
    b.AddField(15, 2, AmountText(dayNet).c_str(), 0);
    b.AddField(15, 2, AmountText(dayNet + dayVat).c_str(), 0);
    b.PrintLine();
    b.AddField(25, 2, AmountText(dayVat).c_str(), 0);
    b.PrintLine();
}

// Relies on WalkDays having added the last day to totalNet and totalVat before the call.
void TSzamlaOsszesitoBlockListaQuery::PrintFooter() {
    BlockControl& b = *block_;
    const std::string lower(kReceiptWidth, '\x97');
    b.PrintField(kReceiptWidth, 0, lower.c_str(), 0);
    b.AddField(20, 0, "Nettó összesen:"_cp, 0);
    b.AddField(20, 2, AmountText(totalNet).c_str(), 0);
    b.PrintLine();
    b.AddField(20, 0, "ÁFA összesen:"_cp, 0);
    b.AddField(20, 2, AmountText(totalVat).c_str(), 0);
    b.PrintLine();
    b.PrintField(kReceiptWidth, 2, std::string(15, '\x97').c_str(), 0);
    b.AddField(20, 0, "Bruttó összesen:"_cp, 0);
    b.AddField(20, 2, AmountText(totalNet + totalVat).c_str(), 0);
    b.PrintLine();
    b.PrintField(kReceiptWidth, 0, lower.c_str(), 0);
    b.PrintField(kReceiptWidth, 0, "Készült: Davek Tervix programmal      "_cp, 0);
}

// ---- TSzamlaNonInvoiceQuery ----

TSzamlaNonInvoiceQuery::TSzamlaNonInvoiceQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder,
                                               const char* jobSection, TPrnOut* stream)
    : TSzamlaListaRootQuery(window, abort, handOverFolder, jobSection, stream) {
    withoutCancelled = Setting("SZTORNONELKUL", 0) != 0;
}

int TSzamlaNonInvoiceQuery::FilterFunc() {
    const szamlafej_rec& h = fej->rec;
    // Keeps kind 8 documents with no serial in ismtetelszam; those with a stornosorszam are
    // dropped only when the setting asks for it.
    return h.allomanyjelleg == 8 && h.ismtetelszam == 0 && (!withoutCancelled || h.stornosorszam == 0);
}

// Replaces the base head entirely, so byDate and printFilter have no effect on the title. The
// third caption is blank, and the rows send a blank cell there to keep seven cells.
void TSzamlaNonInvoiceQuery::MakePageHead() {
    if (!prnOut) return;
    MakeHeader("Anyag:", "Számla lista"_cp);
    *prnOut << headline;
    const std::string from = std::to_string(firstSerial), to = std::to_string(lastSerial);
    MakeHeadline("Nem számlázott szállítólevelek"_cp, to.c_str(), "Utolsó sorszám:"_cp, from.c_str(),
                 "Kezdő sorszám:"_cp, "", "", "", "");
    *prnOut << "Sorszám"_cp << "Vevő"_cp << blank << "Teljesítve"_cp << "Nettó ár"_cp << "ÁFA"_cp << "Bruttó érték"_cp
            << linefeed << lineseparator << footer << data << autopage(true) << counter(0) << size(kPageLines);
}

int TSzamlaNonInvoiceQuery::PrintList() {
    // The delivery-note pad of the number, whatever kind the parameters name.
    return PrintBySerial(
        8,
        [&] {
            const szamlafej_rec& h = fej->rec;
            *prnOut << form(1) << static_cast<long>(h.tetelszam) << text(h.vevonev) << blank << DateText(h.teljesites)
                    << net << vat << (net + vat) << linefeed;
        },
        [&] {
            *prnOut << request(3) << lineseparator << form(1) << blank;
            // With the blank cell sent just before, the line has seven cells like the rows: blank,
            // caption, two blanks and three amounts.
            PrintGrandTotal(2);
        });
}
