// The delivery note of a stock document.
#include <cstdio>
#include <cstring>

#include "pageout/prnout.h"
#include "pageout/prnutil.h"
#include "platform/sys/literal.h"
#include "tervix/lists/anyagdoc.h"

using namespace pageout;

namespace {
// The body adds empty lines until the line counter reaches this value, which puts the signature
// block at the same height on a short note.
constexpr int kFooterLine = 45;
}

// A rate from 0 up prints as a whole percentage, 27 as "27%". Negative rates are codes for the
// categories without a percentage; the cast drops any fraction, and a code outside -1 to -6 prints
// "?".
std::string VatText(double rate) {
    if (rate >= 0) {
        char text[32];
        std::snprintf(text, sizeof text, "%.0f%%", rate);
        return text;
    }
    switch (static_cast<int>(rate)) {
        case -1: return "tam";
        case -2: return "akk";
        case -3: return "aam";
        case -4: return "fa";
        case -5: return "maa";
        case -6: return "csm";
        default: return "?";
    }
}

TAnyagSzallitoQuery::TAnyagSzallitoQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder,
                                         const char* jobSection, TPrnOut* stream)
    : TAnyagDokumentumQuery(window, abort, handOverFolder, jobSection, stream) {
    // The base constructor has already set this to false, so it must be set here, after it.
    needsPartnerDb = true;
    // The table hangs on one shared pointer. This list frees what was there before and puts in its
    // own; the destructor frees that and leaves null, which is why the readers test the pointer
    // first.
    delete TheArformaPrec();
    TheArformaPrec() = new ArformaPrec;
}

TAnyagSzallitoQuery::~TAnyagSzallitoQuery() {
    delete TheArformaPrec();
    TheArformaPrec() = nullptr;
}

void TAnyagSzallitoQuery::ReadParams() {
    ReadDocumentParams();
    newForm = Setting("SZALLITOFORMA", 1);
    idLabel = SettingText("SZALLITOAZONOSITO", 30, "");
    grossUnitPrice = Setting("SZALLITOEGYSEGAR");
    showMovement = Setting("SZALLITOMOZGASNEM") != 0;
    summary = Setting("SZALLITOOSSZESITO") != 0;
}

int TAnyagSzallitoQuery::Execute() {
    if (int st = BeginRun()) return st;
    std::vector<ware_rec> wares;
    // A null wares_ means no summary is wanted. The vector lives on this stack frame, so the
    // pointer is reset before returning.
    wares_ = summary ? &wares : nullptr;
    MakeCurrent();
    Records common(*this);
    PARTNER partnerObj;
    MOZGASNEM mozgasnemObj;
    partner_ = &partnerObj, mozgasnem_ = &mozgasnemObj;
    // The total is a member, so it is cleared for each run.
    total_ = 0;
    int st = Run();
    wares_ = nullptr;
    return st;
}

int TAnyagSzallitoQuery::FetchList() {
    int st = FetchWarehouse(true, true, false);
    // The table is loaded whatever the warehouse read returned; the status handed back is that of
    // the warehouse read.
    if (TheArformaPrec()) TheArformaPrec()->Load(task.param ? task.param->Name() : "");
    return st;
}

void TAnyagSzallitoQuery::AddDirectLocks(GroupLock& lock) {
    lock.AddRead(aru, lab, nullptr);
    // Partner and movement type are locked under the same conditions under which
    // QueryNonFilterData reads them.
    if (partnerDbOpen) lock.AddRead(partner_, nullptr);
    lock.AddRead(raktar, fej, nullptr);
    if (showMovement) lock.AddRead(mozgasnem_, nullptr);
}

// A missing partner or movement type doesn't stop the note: the result is 0 in any case, and the
// two found flags tell the printing code what it may use.
int TAnyagSzallitoQuery::QueryNonFilterData() {
    TAnyagDokumentumQuery::QueryNonFilterData();
    partnerFound_ = false;
    if (partnerDbOpen) {
        char code[sizeof partner_->rec.partnerkod] = {};
        // The copy leaves at least one zero at the end, and the whole zero-padded buffer serves as
        // the key.
        std::memcpy(code, fej->rec.partner1, std::min(sizeof code - 1, sizeof fej->rec.partner1));
        partnerFound_ = code[0] &&
                        partner_->Find(KeyObj(dbrec::partner::K_PARTNER_PARTNERKOD, code, sizeof code)) == 0 &&
                        std::strncmp(partner_->rec.partnerkod, code, sizeof code) == 0;
        // Clearing keeps data of an earlier partner out of the record.
        if (!partnerFound_) partner_->clear();
    }
    movementFound_ = false;
    if (showMovement) {
        int32_t kind = fej->rec.mozgasnem;
        // A failed Find leaves the object on the next key, so the status and the code itself are
        // both checked.
        movementFound_ = mozgasnem_->Find(&kind).IsOk() && mozgasnem_->rec.mozgasnemkod == kind;
    }
    // Other decimals than 2 apply only to a selling price movement with a price form and a
    // currency code on the document.
    priceDecimals = 2;
    if (SellingPriceMovement(fej->rec.mozgasnem) && priceForm > 0 && fej->rec.mnbkod[0] && TheArformaPrec())
        priceDecimals = TheArformaPrec()->PriceDecimals(static_cast<int>(priceForm), 2);
    return 0;
}

int TAnyagSzallitoQuery::PrintList() {
    int st = FindDocument();
    // The document must be found before anything is printed, since heading and body both read its
    // head record.
    if (st != 0) return st;
    headline();
    *prnOut << autopage(true) << counter(0) << size(50);
    if (Cancelled()) return kListStopped;
    body();
    return 0;
}

void TAnyagSzallitoQuery::headline() {
    TPrnOut& out = *prnOut;
    auto place = [](const std::string& postcode, const std::string& city) {
        return postcode.empty() ? city : postcode + " " + city;
    };
    WriteProgramHeader();
    out << pageout::headline << "Szállítólevél"_cp << ("No.: " + FieldText(fej->rec.szallitoszam)) << linefeed
        << lineseparator;
    out << "Szállító:"_cp << "Vevő:"_cp << linefeed;
    Cell(FieldText(ceg->rec.cegnev));
    const std::string partner1 = FieldText(fej->rec.partner1);
    // Without a partner record the name is looked up by the partner code through GyujtoNev;
    // without a code the cell stays empty. The address cells below have no such fallback.
    Cell(partnerFound_ ? FieldText(partner_->rec.partnernev)
                       : (partner1.empty() ? std::string() : std::string(GyujtoNev(gyujto, partner1.c_str()))));
    out << linefeed;
    Cell(place(FieldText(ceg->rec.iranyitoszam), FieldText(ceg->rec.varos)));
    // The empty cell is still written, to keep the two address columns aligned.
    Cell(partnerFound_ ? place(FieldText(partner_->rec.iranyitoszam), FieldText(partner_->rec.varos)) : std::string());
    out << linefeed;
    Cell(FieldText(ceg->rec.utca));
    Cell(partnerFound_ ? FieldText(partner_->rec.utca) : std::string());
    out << linefeed;
    // The new form shows document number and date once, up here. The old form gives them two
    // columns of their own, filled on the first line of the body.
    if (newForm) {
        out << linefeed << lineseparator << form(2) << "Tétel:"_cp << static_cast<long>(fej->rec.tetelszam);
        if (showMovement) {
            out << "Mozgásnem:"_cp;
            Cell(movementFound_ ? FieldText(mozgasnem_->rec.nev) : std::string());
        } else {
            // Two blanks take the place of the label and the name, so the date stays in its
            // column.
            out << blank << blank;
        }
        out << "Dátum:"_cp << date(fej->rec.datum) << linefeed << form(0);
    }
    prnOut->AddTotalPageNumber();
    out << linefeed << lineseparator << form(1);
    if (!newForm) out << "Tétel"_cp << "Dátum"_cp;
    out << "VTSz" << "Kód"_cp << "Megnevezés"_cp << "Mennyiség"_cp;
    if (newForm) out << "Egység"_cp;
    // The body tests the same condition for each line, so the headings and the cells match in
    // number.
    if (pricesShown()) out << "Egységár"_cp << "ÁFA"_cp << "Bruttó érték"_cp;
    out << linefeed << form(0) << lineseparator << footer << data;
}

void TAnyagSzallitoQuery::body() {
    TPrnOut& out = *prnOut;
    const int kind = fej->rec.mozgasnem;
    // VAT is rounded to whole units unless the document has a currency code.
    const int vatDecimals = fej->rec.mnbkod[0] ? 2 : 0;
    out << form(1) << linefeed;
    bool first = true;
    ForEachLine([&](const anyaglab_rec& l) {
        const std::string code = FieldText(l.cikkszam);
        // A line whose article is missing prints without name and unit, at VAT 0.
        const bool found = FindArticle(code.c_str());
        const std::string unit = Unit();
        if (!newForm) {
            if (first)
                out << static_cast<long>(fej->rec.tetelszam) << date(fej->rec.datum);
            else
                out << blank << blank;
        }
        if (found && aru->rec.itj[0])
            out << FieldText(aru->rec.itj);
        else
            out << blank;
        out << code;
        if (found)
            out << FieldText(aru->rec.nev);
        else
            out << blank;
        out << real(l.mozgas, quantityDecimals, "");
        if (newForm) out << unit;
        if (pricesShown()) {
            const double stored = found ? aru->rec.afakulcs : 0.0;
            // Negative rates are category codes and count as 0% in the sums, while VatText below
            // gets the stored value.
            const double r = stored < 0 ? 0.0 : stored;
            // Without a price form the price comes from the document line itself, otherwise from
            // the price lookup for this warehouse and item.
            const double p = priceForm < 1 ? LinePrice(kind, l) : GetArformaAr(warehouse, code.c_str(), static_cast<int>(priceForm));
            if (grossUnitPrice)
                out << real(p * (1 + r / 100), 2, "");
            else
                out << real(p, priceDecimals, "");
            out << VatText(stored);
            const double net = p * l.mozgas;
            // Only the VAT part is rounded. A net of 33 at 27% has 8.91 VAT, which gives 42
            // without a currency code and 41.91 with one.
            const double gross = net + Round(net * r / 100, vatDecimals);
            out << real(gross, 2, "");
            // The total adds up the line values, so VAT is rounded line by line and not once on
            // the sum.
            total_ += gross;
        }
        out << linefeed;
        if (!idLabel.empty()) {
            // Two blanks pass the first two item columns; the old form needs two more for its
            // number and date columns.
            out << blank << blank;
            if (!newForm) out << blank << blank;
            out << (idLabel + " " + FieldText(l.azonosito)) << linefeed;
        }
        if (wares_) {
            // Rounding before adding makes the summary agree with the printed lines: at two
            // decimals, 1.004 twice gives 2.00, not 2.01.
            const double q = Round(l.mozgas, quantityDecimals);
            bool known = false;
            for (ware_rec& w : *wares_)
                if (w.cikkszam == code) w.quantity += q, known = true;
            // A new code goes to the end, so the summary follows the order in which the items
            // first appear.
            if (!known) wares_->push_back({code, q});
        }
        first = false;
    });
    if (wares_) {
        out << linefeed << request(3) << form(0) << lineseparator << form(1) << "Mennyiségi összesítés:"_cp << linefeed;
        for (const ware_rec& w : *wares_) {
            // The article record still holds the item looked up last, so each one is read again
            // for its name and unit.
            const bool found = FindArticle(w.cikkszam.c_str());
            out << blank << w.cikkszam;
            if (found)
                out << FieldText(aru->rec.nev);
            else
                out << blank;
            out << real(w.quantity, quantityDecimals, "");
            if (found)
                out << Unit();
            else
                out << blank;
            out << linefeed;
        }
    }
    out << request(5);
    while (out.SetCounter() < kFooterLine) out << linefeed;
    // Form feeds stay off until the last line of this block, where they are turned on again.
    out << disableformfeed << linefeed << form(0) << lineseparator << form(2) << "Kiállította:"_cp << "Átvette:"_cp;
    if (pricesShown()) out << "Összesen:"_cp << real(total_, 2, "");
    out << linefeed(2) << form(0) << lineseparator << enableformfeed;
}
