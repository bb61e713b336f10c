/*
 * Prints the VAT lists of the invoice module, in two families that share the parameter reading.
 * The receipt summary adds each invoice into fixed columns by rate, then into day and grand sums,
 * and prints through a BlockControl. The TAFA2009 family takes its columns from the VAT key table
 * and writes cells to the print stream, per invoice or per day. In both, Execute reads parameters,
 * creates and locks the records and calls PrintList; the current pad must be set before
 * WalkByDate, because the header filter compares against it. A walk status of 2 is not treated as
 * an error.
 */
#include "tervix/lists/szlalst/afalista.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "pageout/prnout.h"
#include "pageout/prnutil.h"
#include "platform/sys/literal.h"

using namespace pageout;

namespace {

constexpr int kReceiptWidth = BlockControl::kPrintedBytes;

std::string text(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }
template <size_t N>
std::string text(const char (&field)[N]) {
    return text(field, N);
}

// The date range, the summary switch and the selected pads (from PARAM4 on).
void readAfaParams(TSzlaListQuery& q, TAfaListaParams& p) {
    // Without stored dates the range runs from the start of the year to the working date; a
    // missing PARAM1 means summary.
    p.startDate = q.ParamLong("DATUM1", q.YearStart());
    p.endDate = q.ParamLong("DATUM2", q.WorkingDate());
    p.summary = q.ParamInt("PARAM1", 1) == 1;
    q.ReadFileParams(4);
}

// Both end dates belong to the range.
bool inRange(long date, const TAfaListaParams& p) { return date >= p.startDate && date <= p.endDate; }

}  // namespace

// ---- TAFAListaRootQuery ----

bool TAFAListaRootQuery::Sums::Empty() const {
    for (double x : v)
        if (x != 0) return false;
    return true;
}

TAFAListaRootQuery::TAFAListaRootQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder,
                                       const char* jobSection, TPrnOut* stream)
    : TSzlaListQuery(window, abort, handOverFolder, jobSection, stream) {}

void TAFAListaRootQuery::ReadParams() { readAfaParams(*this, params); }

void TAFAListaRootQuery::ReadAfaKulcsok() { ReadVatRates(params.startDate, rates); }

// Depends on currentKind and currentNumber, which PrintList sets before it starts a pad's walk.
int TAFAListaRootQuery::FilterFunc() {
    const szamlafej_rec& h = fej->rec;
    return h.allomanyjelleg == currentKind && h.allomanykod == currentNumber && inRange(h.teljesites, params);
}

// Compares exactly, without tolerance. A positive rate must equal one of the three read for the
// start date; codes -1 to -6 land in the columns after kZero, so -3 gives kZero + 3. Other values
// give -1, and SumSzamla leaves such an item out.
int TAFAListaRootQuery::Category(double rate) const {
    for (int i = 0; i < 3; ++i)
        if (rate == rates[i]) return kRate1 + i;
    if (rate == 0) return kZero;
    for (int code = 1; code <= 6; ++code)
        if (rate == -code) return kZero + code;
    return -1;
}

// Net is rounded first and VAT is taken from the rounded net. With no rounding set on the pad, 3
// pieces at 411.52 give net 1234.56 and VAT 333.3312, entered as 333. For foreign-currency items
// the net is converted before rounding and the VAT stays unrounded.
void TAFAListaRootQuery::SumSzamla() {
    invoice.Clear();
    const szamlafej_rec& h = fej->rec;
    const bool roundWhole = pad->rec.kerekertek != 0;
    for (bool on = FirstTetel(); on; on = NextTetel()) {
        const szamlatetel_rec& t = tetel->rec;
        const bool foreign = t.allomanyjelleg == 4 || (h.allomanyjelleg == 8 && h.mnbkod[0]);
        double net = t.kialar * t.mennyiseg;
        if (foreign) net *= CurrencyFactor(h.arfolyam, text(h.mnbkod).c_str());
        net = Round(net, roundWhole ? 0 : 2);
        // A negative afakulcs is an exemption code, not a percentage, so it counts as 0 here;
        // Category still gets the raw value.
        double vat = (t.afakulcs < 0 ? 0 : t.afakulcs) * 0.01 * net;
        if (!foreign) vat = Round(vat, 0);
        const int c = Category(t.afakulcs);
        if (c < 0) continue;
        invoice.v[c] += net;
        // PrintDay and PrintFooter read the VAT at kVat1 + i, so this index needs kRate1 to be 0
        // and the three rate columns to come first.
        if (c <= kRate3) invoice.v[kVat1 + c] += vat;
    }
}

void TAFAListaRootQuery::MakePageHead() {
    if (prnOut) *prnOut << data;
}

// The parameters come before the rates because the rates are read for the start date. The three
// record objects are locked together for the whole list and freed on both paths; a refused lock
// also becomes the class status.
int TAFAListaRootQuery::Execute() {
    if (classStatus_ != 0) return static_cast<int>(classStatus_);
    ReadParams();
    MakeCurrent();
    ReadAfaKulcsok();
    MakeRecords(dbrec::szamla::K_SZAMLAFEJ_TELJESITES);
    int status = ReadLock({pad.get(), fej.get(), tetel.get()});
    if (status == 0) {
        FetchList();
        MakeCurrent();
        status = PrintList();
        TerminateList();
        Unlock();
    } else {
        classStatus_ = status;
    }
    FreeRecords();
    return status;
}

// ---- TAFAKivonatBlockListaQuery ----

TAFAKivonatBlockListaQuery::TAFAKivonatBlockListaQuery(TWindow* window, TAbortWindow* abort,
                                                       const char* handOverFolder, const char* jobSection,
                                                       TPrnOut* stream)
    : TAFAListaRootQuery(window, abort, handOverFolder, jobSection, stream), block_(MakeReceipt()) {}

// The receipt is finished (fed and cut) when the query goes, after the window took the status.
TAFAKivonatBlockListaQuery::~TAFAKivonatBlockListaQuery() { block_.reset(); }

void TAFAKivonatBlockListaQuery::PrintHead() {
    static const char* const heads[3] = {"Dátum"_cp, "Adóalap"_cp, "ÁFA"_cp};
    PrintReceiptHead(*block_, "ÁFA kivonat"_cp, params.startDate, params.endDate, heads);
}

// The three taxed columns come first with their VAT, then the zero and exempt ones with VAT 0. A
// column is skipped when its base is 0, also when corrections have cancelled it out.
void TAFAKivonatBlockListaQuery::PrintDay(long date) {
    BlockControl& b = *block_;
    // A day whose amounts are all zero prints nothing: its date is placed with its first line.
    bool printed = false;
    // Captures by reference so that printed carries over between calls: the day's first line shows
    // the date, later ones ten blanks in its place.
    auto line = [&](double amount, const std::string& vat) {
        if (amount == 0) return;
        b.AddField(10, 0, printed ? std::string(10, ' ').c_str() : DateText(date).c_str(), 0);
        b.AddField(15, 2, AmountText(amount).c_str(), 0);
        b.AddField(15, 2, vat.c_str(), 0);
        b.PrintLine();
        printed = true;
    };
    for (int i = 0; i < 3; ++i) line(day.v[kRate1 + i], AmountText(day.v[kVat1 + i]));
    for (int c = kZero; c <= kCsm; ++c) line(day.v[c], AmountText(0));
}

void TAFAKivonatBlockListaQuery::PrintFooter() {
    BlockControl& b = *block_;
    b.PrintField(kReceiptWidth, 0, std::string(kReceiptWidth, '\x97').c_str(), 0);
    for (int i = 0; i < 3; ++i) {
        if (grand.v[kRate1 + i] == 0) continue;
        char label[32];
        // The percent sign is passed as an argument, not as part of the format, so it prints as it
        // is: a rate of 27 gives "27%" before the word for total.
        std::snprintf(label, sizeof label, "%.0f%s", rates[i], "% össz.:"_cp);
        b.AddField(10, 0, label, 0);
        b.AddField(15, 2, AmountText(grand.v[kRate1 + i]).c_str(), 0);
        b.AddField(15, 2, AmountText(grand.v[kVat1 + i]).c_str(), 0);
        b.PrintLine();
    }
    static const char* const labels[] = {"0% össz.:"_cp, "TAM össz.:"_cp, "AKK össz.:"_cp, "AAM össz.:"_cp,
                                         "FA össz.:"_cp, "AM össz.:"_cp,  "CSM össz.:"_cp};
    for (int c = kZero; c <= kCsm; ++c) {
        if (grand.v[c] == 0) continue;
        // The labels must stay in the order of the columns from kZero to kCsm, since the distance
        // from kZero picks the label.
        b.AddField(10, 0, labels[c - kZero], 0);
        b.AddField(15, 2, AmountText(grand.v[c]).c_str(), 0);
        b.AddField(15, 2, std::string(15, ' ').c_str(), 0);
        b.PrintLine();
    }
    b.PrintField(kReceiptWidth, 0, std::string(kReceiptWidth, '\x97').c_str(), 0);
    b.PrintField(kReceiptWidth, 0, "Készült: DavekBiltoWin+ programmal      "_cp, 0);
}

// Walks the selected pads and prints a line group per day. A stop outranks an error, and an error
// outranks a normal end. The footer is printed in these cases too, once a pad had an invoice, and
// totals the days printed so far.
int TAFAKivonatBlockListaQuery::PrintList() {
    if (!prnOut) return kListNothing;
    grand.Clear();
    bool anyPrinted = false, stopped = false;
    int error = 0;
    for (const TSzamlaFile& f : files) {
        if (stopped) break;
        // Set before WalkByDate, as FilterFunc tests headers against these two.
        currentKind = f.kind, currentNumber = f.number;
        FindPad(f.kind, f.number);
        const int st = WalkByDate(f.kind, f.number, params.startDate, params.endDate);
        if (st == 2) continue;
        if (st != 0) {
            // The first failing pad's status is kept: a later pad does not hide it.
            if (!error) error = st;
            continue;
        }
        // The head waits for the first pad with an invoice in the range, so an empty run prints
        // nothing.
        if (!anyPrinted) PrintHead();
        anyPrinted = true;
        block_->PrintField(kReceiptWidth, 0, (text(pad->rec.nev) + ":").c_str(), 1);
        day.Clear();
        long date = fej->rec.teljesites;
        int walk = 0;
        while (walk == 0) {
            SumSzamla();
            day.Add(invoice);
            walk = GetNextObj();
            if (Stopped()) stopped = true;
            // A day is closed when the walk ends, the user stops or the next header has another
            // date. With invoices on the 3rd, 3rd and 5th, the first day is printed once the
            // header of the 5th is read, which is why the old date is kept in a variable. A
            // stopped day is printed with what it has.
            if (walk != 0 || stopped || fej->rec.teljesites != date) {
                PrintDay(date);
                grand.Add(day);
                day.Clear();
                date = fej->rec.teljesites;
            }
            if (stopped) break;
        }
        if (walk != 0 && walk != 2 && !error) error = walk;
    }
    if (anyPrinted) PrintFooter();
    if (stopped) return kListStopped;
    if (error) return error;
    return anyPrinted ? 0 : kListNothing;
}

// ---- TAFA2009RootQuery ----

TAFA2009RootQuery::TAFA2009RootQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder,
                                     const char* jobSection, TPrnOut* stream)
    : TSzlaListQuery(window, abort, handOverFolder, jobSection, stream) {
    // SetPad looks up there whether a pad's converted amounts are kept whole; without that
    // database they keep two decimals.
    needsFinanceDb = true;
    needsParamDb = true;  // the company's exchange-rate kind and the rates
}

TAFA2009RootQuery::~TAFA2009RootQuery() = default;

void TAFA2009RootQuery::ReadParams() {
    readAfaParams(*this, params);
    itemPrec = ParamInt("TETELPREC", 2);
    vatPrecSetting = ParamInt("TETELAFAPONTOSSAG", 2);
    // Must follow the reading of itemPrec, which is its default.
    foreignPrec = ParamInt("DEVIZASPREC", itemPrec);
}

// FirstTetel stands last on purpose: it runs for headers that passed the other tests and leaves
// the item object on the first item, where AddItems starts. A header without items is dropped.
int TAFA2009RootQuery::FilterFunc() {
    const szamlafej_rec& h = fej->rec;
    return h.allomanyjelleg == currentKind_ && h.allomanykod == currentNumber_ && inRange(h.teljesites, params) &&
           h.nyomtatva >= 1 && FirstTetel();
}

void TAFA2009RootQuery::MakePageHead() {
    if (!prnOut) return;
    MakeHeader("Anyag:", "ÁFA lista"_cp);
    *prnOut << headline;
    const std::string from = DateText(params.startDate), to = DateText(params.endDate);
    MakeHeadline(params.summary ? "ÁFA kivonat"_cp : "ÁFA tételes lista"_cp, to.c_str(), "Utolsó dátum:"_cp,
                 from.c_str(), "Kezdő dátum:"_cp, "", "", "", "");
    // The cells before the base must match headCells in PrintBody: two for the summary, three for
    // the itemised list. The perDay argument given there therefore has to agree with
    // params.summary.
    if (params.summary)
        *prnOut << "Dátum"_cp << "Számlától-ig"_cp << "Adóalap"_cp << "ÁFA [%]"_cp << blank << "ÁFA"_cp;
    else
        *prnOut << "Dátum"_cp << "Sorszám"_cp << "Vevő"_cp << "Adóalap"_cp << "ÁFA [%]"_cp << blank << "ÁFA"_cp;
    *prnOut << linefeed << lineseparator << footer << data;
}

// Prepares what the printing needs in order: parameters, rate kind, VAT keys, then the locked
// records. An empty pad selection or an empty key table ends the list early with kListNothing. The
// keys must live until PrintList is done, since the amount arrays are indexed by them.
int TAFA2009RootQuery::Execute() {
    if (classStatus_ != 0) return static_cast<int>(classStatus_);
    ReadParams();
    if (int st = FetchList()) return st;
    MakeCurrent();
    rateKind = ReadArfolyamParam(this);
    if (files.empty()) return kListNothing;
    {
        // The enclosing braces end the VAT record and its lock object before the invoice records
        // are created and locked.
        AFATORZS vat;
        vat.BindDb(task.system);
        recLock read(this, &vat, 'r');
        keys.reset(read.ok() ? InitAfaKulcs(&vat, dataFolder.c_str()) : nullptr);
    }
    if (!keys || keys->empty()) {
        keys.reset();
        return kListNothing;
    }
    MakeRecords(dbrec::szamla::K_SZAMLAFEJ_TELJESITES);
    // A refused lock ends the list as the VAT summary does: 601, nothing printed.
    int status = ReadLock({pad.get(), fej.get(), tetel.get()});
    if (status == 0) {
        MakeCurrent();
        status = PrintList();
        Unlock();
    }
    keys.reset();
    FreeRecords();
    return status;
}

// Must run before a pad's walk and its AddItems calls. The bits of kerekertek work separately: 1
// makes the base whole, 2 the VAT, and 4 makes AddItems round the base to whole amounts regardless
// of basePrec_. With the value 2 the base keeps its decimals and just the VAT is whole.
void TAFA2009RootQuery::SetPad(long kind, long number) {
    currentKind_ = kind, currentNumber_ = number;
    // Cleared first, so that the setting of the previous pad does not carry over when there is no
    // finance database, register code or matching record.
    financeWhole_ = false;
    if (FindPad(kind, number)) {
        // Each pad's lines with that pad's own rounding, as its invoices printed them: a rounding
        // flag of the pad gives whole amounts, else the decimals of its currency.
        quantityDecimals_ = pad->rec.mennytizedes;
        roundTotal_ = (pad->rec.kerekertek & 4) != 0;
        foreignPad_ = DevizasAllomany(pad->rec);
        basePrec_ = (pad->rec.kerekertek & 1) != 0 ? 0 : foreignPad_ ? foreignPrec : itemPrec;
        vatPrec_ = (pad->rec.kerekertek & 2) != 0 ? 0 : foreignPad_ ? foreignPrec : vatPrecSetting;
        if (financeDbOpen && pad->rec.vevokod != 0) {
            BIZADATBAZIS reg;
            reg.BindDb(task.finance);
            recLock read(this, &reg, 'r');
            if (read.ok() && reg.Find(1, pad->rec.vevokod) == 0) financeWhole_ = reg.rec.kerekitett != 0;
        }
    } else {
        // A missing pad is walked with 2 quantity decimals and whole VAT; the next pad keeps
        // its own precision.
        quantityDecimals_ = 2;
        roundTotal_ = false;
        foreignPad_ = false;
        basePrec_ = itemPrec;
        vatPrec_ = 0;
    }
}

// Adds the current invoice to the block and grand sums. Forint pads round item by item: a base of
// 1234.56 at 27 percent enters 333.33 with two VAT decimals. Foreign-currency pads collect per key
// first: 10.55 and 20.10 at a factor of 400.4 make 12272.26 with VAT 3313.51, or, kept whole, 4224
// + 8048 = 12272 with VAT 3313.
void TAFA2009RootQuery::AddItems() {
    const szamlafej_rec& h = fej->rec;
    double factor = 1;
    if (foreignPad_)
        factor = ForintFactor(this, text(h.mnbkod).c_str(), h.teljesites, rateKind, h.arfolyam);
    // A foreign-currency invoice enters with the forint figures it printed: per VAT key the
    // converted bases added up and the VAT of that forint base.
    const size_t n = keys->size();
    std::vector<double> hufBase(foreignPad_ ? n : 0, 0.0), hufRate(foreignPad_ ? n : 0, 0.0);
    // The header filter left the item object on the header's first item.
    for (bool on = true; on; on = NextTetel()) {
        const szamlatetel_rec& t = tetel->rec;
        const double quantity = Round(t.mennyiseg, quantityDecimals_);
        // Tested after rounding, so 0.004 pieces at two decimals are left out as well.
        if (quantity == 0) continue;
        const double base = Round(quantity * t.kialar, roundTotal_ ? 0 : basePrec_);
        const double rate = t.afakulcs < 0 ? 0 : t.afakulcs;
        // The lookup uses the raw value, negative codes included, so an exemption finds its own
        // key, while its VAT is reckoned with rate 0.
        const int at = keys->pos(t.afakulcs * 0.01);
        if (foreignPad_) {
            hufBase[at] += financeWhole_ ? Round(factor * base, 0) : factor * base;
            hufRate[at] = rate;
            continue;
        }
        const double vat = Round(rate * base * 0.01, vatPrec_);
        blockBase_[at] += base, blockVat_[at] += vat;
        grandBase_[at] += base, grandVat_[at] += vat;
    }
    // For a forint pad hufBase is empty and the loop does nothing.
    for (size_t at = 0; at < hufBase.size(); ++at) {
        if (hufBase[at] == 0) continue;
        const double base = Round(hufBase[at], financeWhole_ ? 0 : 2);
        const double vat = ForintVatOf(hufBase[at], hufRate[at], financeWhole_);
        blockBase_[at] += base, blockVat_[at] += vat;
        grandBase_[at] += base, grandVat_[at] += vat;
    }
}

// The first amount continues the line whose leading cells the caller has written; later keys start
// a new line with that many blank cells. A key is skipped when both base and VAT are 0. With no
// amounts at all the open line is still ended.
void TAFA2009RootQuery::PrintBlockAmounts(int blanks) {
    bool first = true;
    for (size_t i = 0; i < keys->size(); ++i) {
        if (blockBase_[i] == 0 && blockVat_[i] == 0) continue;
        if (!first) *prnOut << pageout::blank(blanks);
        *prnOut << blockBase_[i] << (*keys)[i].label << blank << blockVat_[i] << linefeed;
        first = false;
    }
    if (first) *prnOut << linefeed;
}

// The label fills one cell, so the caller passes one blank fewer than there are leading cells,
// which keeps the amounts under their columns.
void TAFA2009RootQuery::PrintTotals(int blanks) {
    *prnOut << form(0) << lineseparator << form(1);
    for (size_t i = 0; i < keys->size(); ++i) {
        if (grandBase_[i] == 0 && grandVat_[i] == 0) continue;
        char label[64];
        std::snprintf(label, sizeof label, "%s%s", (*keys)[i].name, " összesen:"_cp);
        *prnOut << label << pageout::blank(blanks) << grandBase_[i] << (*keys)[i].label << blank << grandVat_[i]
                << linefeed;
    }
    *prnOut << form(0) << lineseparator << form(1);
    PrintFileLegend();
}

// Prints the list per day or per invoice; a derived class picks the form through perDay. A pad's
// walk status other than 0 and 2 is remembered, the first one counting, and the remaining pads are
// still printed.
int TAFA2009RootQuery::PrintBody(bool perDay) {
    if (!prnOut) return kListNothing;
    const size_t n = keys->size();
    // Sized by the key table, as AddItems and the printing use a key's position as the index.
    grandBase_.assign(n, 0), grandVat_.assign(n, 0), blockBase_.assign(n, 0), blockVat_.assign(n, 0);
    MakePageHead();
    *prnOut << data << autopage(true) << counter(0) << size(0);
    bool found = false, stopped = false;
    int error = 0;
    const int headCells = perDay ? 2 : 3;
    for (const TSzamlaFile& f : files) {
        if (stopped) break;
        // Comes before the walk, because FilterFunc tests headers against the pad set here.
        SetPad(f.kind, f.number);
        const std::string prefix = PadPrefix(f.kind, f.number);
        int walk = WalkByDate(f.kind, f.number, params.startDate, params.endDate);
        if (walk != 0) {
            if (walk != 2 && !error) error = walk;
            continue;
        }
        found = true;
        if (perDay) *prnOut << request(2) << form(2) << (text(pad->rec.nev) + ":") << linefeed << form(1);
        long date = fej->rec.teljesites, firstSerial = fej->rec.tetelszam, lastSerial = firstSerial;
        while (walk == 0) {
            if (!perDay) {
                std::fill(blockBase_.begin(), blockBase_.end(), 0), std::fill(blockVat_.begin(), blockVat_.end(), 0);
                *prnOut << form(1) << DateText(fej->rec.teljesites) << PrefixedNumber(prefix, text(fej->rec.szamlaszam))
                        << text(fej->rec.vevonev);
            }
            // Taken before GetNextObj moves the header on. If serials 11 and 12 share a day and 13
            // has the next, the day's line shows 11 to 12 and the following range starts at 13.
            lastSerial = fej->rec.tetelszam;
            AddItems();
            if (!perDay) PrintBlockAmounts(headCells);
            walk = GetNextObj();
            if (Stopped()) stopped = true;
            // A day stopped by the user is not printed.
            if (perDay && !stopped && (walk != 0 || fej->rec.teljesites != date)) {
                char range[48];
                std::snprintf(range, sizeof range, "%5li - %5li", firstSerial, lastSerial);
                *prnOut << form(1) << DateText(date) << range;
                PrintBlockAmounts(headCells);
                std::fill(blockBase_.begin(), blockBase_.end(), 0), std::fill(blockVat_.begin(), blockVat_.end(), 0);
                date = fej->rec.teljesites, firstSerial = lastSerial = fej->rec.tetelszam;
            }
            if (stopped) break;
        }
        if (walk != 0 && walk != 2 && !error) error = walk;
    }
    int status = stopped ? kListStopped : error ? error : found ? 0 : kListNothing;
    // Totals and legend need a clean end: after a stop or an error they are left out, as the grand
    // sums could hold a day that was not printed or lack part of a pad.
    if (status == 0) PrintTotals(headCells - 1);
    return status;
}
