/*
 * Writes the head of the foreign-trade invoice as rows of form cells on prnOut, and the title and
 * data rows of the delivery note. QueryNonFilterData has to run before printing, since
 * PrintParties and PrintDocumentData read the currency data, consignee and EU flag it leaves in
 * the members. PrintParties writes seller and buyer into the same rows, left and right, and counts
 * the optional caption and value pairs in extraHeaderLines. The delivery note takes neither path
 * and prints from the invoice head record alone.
 */
#include "tervix/lists/szlalst/szamladevizasquery.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "pageout/prnout.h"
#include "platform/outside/numbers.h"
#include "tervix/lists/szlalst/szamlaparts.h"

using pageout::blank;
using pageout::form;
using pageout::linefeed;
using szamlaparts::Cut;
using szamlaparts::Joined;
using szamlaparts::PostTown;
using szamlaparts::StreetLine;

// The base runs first and its status is returned unchanged, so a missing currency record or
// consignee is no error here. Both records are cleared before the lookups, otherwise an invoice
// without them would print those of the invoice before it.
int TSzamlaDevizasQuery::QueryNonFilterData() {
    const int status = TSzamlaQuery::QueryNonFilterData();
    currencyData = {};
    currencyDataFound = false;
    consignee = {};
    consigneeFound = false;
    if (layoutKind == 4) {
        SZAMLADEVADAT d;
        if (d.FromOwner(*fej, dbrec::szamla::S_SZAMLAFEJSZAMLADEVADAT) == 0) {
            currencyData = d.rec;
            currencyDataFound = true;
        }
        if (partnerDbOpen && currencyData.atvevokod[0]) {
            PARTNER p;
            // The key holds six characters and the closing zero; a longer code is cut to that. The
            // record found counts only when its code equals the key exactly.
            char key[7] = {};
            std::snprintf(key, sizeof key, "%s", currencyData.atvevokod);
            consigneeFound = p.Find(KeyObj(dbrec::partner::K_PARTNER_PARTNERKOD, key, sizeof key)) == 0 &&
                             std::strcmp(p.rec.partnerkod, key) == 0;
            if (consigneeFound) consignee = p.rec;
        }
    }
    // Set for every layout kind, unlike the two records above. The test of partnerFound has to
    // stand before the read of the partner record.
    euBuyer = partnerDbOpen && partnerFound && EUTax(partner->rec.adoszam) != 0;
    return status;
}

// The IBAN form is used when the stored number is valid as one or the iban setting asks for it; if
// that yields nothing, the stored text is used. accountGroups is a bit mask over documentKind:
// with a mask of 5, kind 4 is written grouped and kind 2 is not.
std::string TSzamlaDevizasQuery::SellerAccount() const {
    const char* stored = seller->rec.bankszamla;
    const IBAN number(stored);
    const bool grouped = (accountGroups & documentKind) != 0;
    char buf[64];
    std::string account;
    if (number.ok() || iban) account = grouped ? number.getform(buf) : number.get();
    if (account.empty()) account = grouped ? FormatBankszamla(stored, buf) : stored;
    return account;
}

void TSzamlaDevizasQuery::PrintTitle() {
    TPrnOut& out = *prnOut;
    if (prePrinted || !header) {
        out << linefeed << linefeed << linefeed;
        return;
    }
    // Kind 8 takes the delivery-note caption; other kinds take the invoice caption, or the print
    // mode's own heading when that caption is empty.
    const char* title = fej->rec.allomanyjelleg == 8 ? captions.szallitolevel
                        : captions.szamla[0]          ? captions.szamla
                                                      : invoicePrintMode->rec.fejlec;
    out.AddLineSeparator(0);
    out << form(1) << title << linefeed;
    out.AddLineSeparator(0);
}

// Seller and buyer share each row, so a seller cell that is switched off is still written as a
// blank; without it the buyer's text would slide into the left column.
void TSzamlaDevizasQuery::PrintParties() {
    TPrnOut& out = *prnOut;
    const szamlafej_rec& h = fej->rec;
    const szlaceg_rec& s = seller->rec;
    const ceg_rec& c = companyData->rec;
    const szamladevadat_rec& d = currencyData;
    const bool sd = sellerData != 0;
    // A seller cell: the text with seller data, else an empty cell.
    const auto left = [&](const std::string& text) {
        if (sd)
            out << text;
        else
            out << blank;
    };
    const auto right = [&](bool on, const std::string& text) {
        if (on)
            out << text;
        else
            out << blank;
    };
    extraHeaderLines = 0;
    // The extra address replaces the buyer's name and address only when its first name line is
    // filled; otherwise the invoice head's own buyer data is printed.
    extraMode = extraAddress && extraFound && extra->rec.nev1[0];

    out << form(2);
    left(captions.szallito);
    out << captions.vevo << linefeed;

    out << form(3);
    left(c.hosszunev[0] ? c.hosszunev : c.cegnev);
    out << (extraMode ? extra->rec.nev1 : h.vevonev) << linefeed;

    out << form(3);
    left(PostTown(Cut(s.iranyitoszam, 10).c_str(), Cut(s.varos, 20).c_str()));
    out << (extraMode ? std::string(extra->rec.nev2) : Joined(StreetLine(h), ", ", h.varos)) << linefeed;

    out << form(3);
    left(StreetLine(s));
    out << (extraMode ? std::string(extra->rec.varos) : Joined(h.iranyitoszam, ", ", h.orszag)) << linefeed;

    // The extra address has a second name line, which pushes its town, street and postcode down;
    // the last two need rows of their own, with nothing left to print on the seller's side.
    if (extraMode) {
        out << form(3) << blank << StreetLine(extra->rec) << linefeed;
        out << form(3) << blank << Joined(extra->rec.iranyitoszam, ", ", extra->rec.orszag) << linefeed;
    }

    // Tax numbers: an EU buyer with the national-number setting reads the EU captions.
    const char* taxCaption = euBuyer && nationalTaxNumber ? captions.euadoszam : captions.adoszam;
    const bool buyerTax = partnerFound && partner->rec.adoszam[0];
    out << form(2);
    left(taxCaption);
    if (buyerTax) out << taxCaption;
    out << linefeed;
    out << form(3);
    left(euBuyer ? std::string(c.euadoszam) : Cut(s.adoszam, 15));
    // The argument is evaluated even when the cell is off, so the record is read only after
    // partnerFound is tested.
    right(buyerTax, partnerFound ? partner->rec.adoszam : "");
    out << linefeed;

    if (sd) {
        const std::pair<const char*, const char*> numbers[] = {{captions.csoportosadoszam, c.csopadoszam},
                                                               {captions.jovedekiengszam, c.jovedekiszam},
                                                               {captions.mukodesiengszam, c.mukodesieng}};
        for (const auto& [caption, value] : numbers) {
            // An empty number leaves out its caption too; a printed one takes two rows, which are
            // added to extraHeaderLines.
            if (!value[0]) continue;
            out << form(2) << caption << linefeed << form(3) << value << linefeed;
            extraHeaderLines += 2;
        }
        // The buyer's e-mail address of an e-invoice (kept at the start of the partner's reserve).
        const std::string email =
            partnerDbOpen && partnerFound ? Cut(reinterpret_cast<const char*>(partner->rec.toltelek), 51) : "";
        if (eInvoice && !email.empty()) {
            out << form(2) << blank << captions.email << linefeed << form(3) << blank << email << linefeed;
            extraHeaderLines += 2;
        }
    }

    // For an EU buyer the tax row above shows the seller's EU number, so with this setting the
    // national number gets a cell here.
    const bool national = sd && euBuyer && nationalTaxNumber && s.adoszam[0];
    // Code, name or town is enough for the caption. The rows below are written in either case,
    // with empty cells, so this part keeps its height.
    const bool toConsignee = d.atvevokod[0] || d.atvevonev[0] || d.atvevovaros[0];
    out << form(2);
    right(national, captions.adoszam);
    right(toConsignee, captions.cimzett);
    out << linefeed;
    out << form(3);
    right(national, Cut(s.adoszam, 15));
    out << d.atvevonev << linefeed;
    out << form(4);
    left(captions.szamlavezeto);
    out << Joined(d.atvevoutca, ", ", d.atvevovaros) << linefeed;
    out << form(3);
    left(Cut(s.banknev, 30));
    out << Joined(d.atvevoirszam, ", ", d.atvevoorszag) << linefeed;

    // The SWIFT code of the pad's setting, else the seller block's, kept for the rest of the run.
    if (!swift[0]) std::snprintf(swift, sizeof swift, "%s", Cut(s.tbszam, 15).c_str());
    // The consignee's tax number is left out when buyer and consignee are the same partner. The
    // codes are compared without regard to case, so "ab12" and "AB12" count as one.
    const bool consigneeTax =
        consigneeFound && strcasecmp(d.atvevokod, h.vevokod) != 0 && consignee.adoszam[0];
    // One row pair serves both sides: it is printed when either has something to show, and the
    // other side stays blank.
    if (swift[0] || consigneeTax) {
        out << form(2);
        right(sd && swift[0], captions.bankkod);
        right(consigneeTax, captions.adoszam);
        out << linefeed << form(3);
        left(swift);
        right(consigneeTax, consignee.adoszam);
        out << linefeed;
        extraHeaderLines += 2;
    }

    const bool toDisposer = d.rendelkezokod[0] || d.rendelkezonev[0] || d.rendelkezovaros[0];
    out << form(2);
    left(captions.bankszamlaszam);
    right(toDisposer, captions.rendelkezo);
    out << linefeed;
    out << form(3);
    left(SellerAccount());
    out << d.rendelkezonev << linefeed;
    out << form(4);
    left(captions.ugyintezo);
    out << Joined(d.rendelkezoutca, ", ", d.rendelkezovaros) << linefeed;
    out << form(3);
    left(d.ugyintezo);
    out << Joined(d.rendelkezoirszam, ", ", d.rendelkezoorszag) << linefeed;
}

// The two branches leave the value row open, and the document number written after them closes it
// as the last cell in both cases.
void TSzamlaDevizasQuery::PrintDocumentData() {
    TPrnOut& out = *prnOut;
    const szamlafej_rec& h = fej->rec;
    const szamladevadat_rec& d = currencyData;
    if (prePrinted)
        out << linefeed;
    else
        out.AddLineSeparator(0);
    if (h.allomanyjelleg == 8) {
        out << form(7) << captions.teljesites << blank << captions.kiallitva << blank << captions.szallitolevelszam
            << linefeed;
        out << form(8) << DateByTemplate(h.teljesites) << blank << DateByTemplate(h.kelt) << blank;
    } else {
        out << form(7) << captions.fizetesimod << captions.teljesites << captions.fizhatarido << captions.kiallitva
            << captions.szamlaszam << linefeed;
        out << form(8) << payment->rec.fizetesimodnev << DateByTemplate(h.teljesites) << DateByTemplate(h.hatarido)
            << DateByTemplate(h.kelt);
    }
    out << h.szamlaszam << linefeed;
    out << form(7) << captions.paritas << captions.szallitasimod << captions.felado << captions.celallomas
        << (d.szerzodesszam[0] ? captions.kotesszam : captions.devizanem) << linefeed;
    // Caption and value of the last column hang on the same test and must change together. A
    // contract number is shown if there is one; without it, "EUR" in mnbkod prints EUR and an
    // empty mnbkod prints HUF.
    const char* last = d.szerzodesszam[0] ? d.szerzodesszam : h.mnbkod[0] ? h.mnbkod : "HUF";
    out << form(8) << d.paritas << d.szallitasmod << d.felado << d.rendeltetes << last << linefeed;
    PrintCorrectionReference();
    if (!prePrinted) out << form(0) << pageout::cellseparator;
    out << linefeed;
}

void TSzamlaSzallitoQuery::PrintTitle() {
    TPrnOut& out = *prnOut;
    if (prePrinted && !header) {
        out << linefeed << linefeed << linefeed;
        return;
    }
    out.AddLineSeparator(0);
    out << form(1) << captions.szallitolevel << linefeed;
    out.AddLineSeparator(0);
}

// Three values go into the five cells of form 8, so the blanks put them in columns one, three and
// five.
void TSzamlaSzallitoQuery::PrintDocumentData() {
    TPrnOut& out = *prnOut;
    const szamlafej_rec& h = fej->rec;
    if (prePrinted)
        out << linefeed;
    else
        out.AddLineSeparator(0);
    out << form(7) << captions.teljesites << blank << captions.kiallitva << blank << captions.szallitolevelszam
        << linefeed;
    out << form(8) << DateByTemplate(h.teljesites) << blank << DateByTemplate(h.kelt) << blank << h.szamlaszam
        << linefeed;
    if (prePrinted)
        out << linefeed;
    else
        out.AddLineSeparator(0);
}
