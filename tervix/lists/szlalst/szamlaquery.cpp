/*
 * Prints invoices from a range of serial numbers, or a single one, and registers the query under
 * its name. PrintList walks the records, checks the items, and lets PrintBody print the items and
 * then the closing block. The line count is shared state: MakePageHeader sets lineBudget,
 * PrintColumnHeader may lower it, the printing methods raise linesUsed, and NeedLines changes the
 * page when a block would not fit. PrintItem fills the VAT buckets in sums and hufSums that
 * ClosingBlock reads, so the items must be finished first. Most optional fields leave blank cells
 * behind, because cells are placed by their order.
 */
#include "tervix/lists/szlalst/szamlaquery.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <utility>

#include "pageout/abortwin.h"
#include "pageout/prnlist.h"
#include "pageout/prnout.h"
#include "pageout/prnutil.h"
#include "platform/sys/literal.h"
#include "tervix/lists/queryregistry.h"
#include "tervix/lists/szlalst/printwindow.h"
#include "tervix/lists/szlalst/szamlaparts.h"
#include "tervix/modules/felugyelet/cim.h"

using pageout::blank;
using pageout::form;
using pageout::linefeed;

using szamlaparts::Cut;
using szamlaparts::PostTown;
using szamlaparts::StreetLine;

// Does not count its line in linesUsed; the caller includes it in its own total or in the budget
// it takes off.
void TSzamlaQuery::RuleLine() { *prnOut << form(0) << pageout::cellseparator << linefeed; }

// Call this before a block of n lines and select the form again afterwards, since a page change
// prints the headers in forms of their own. With 44 lines and 42 used, n = 2 stays on the page and
// n = 3 does not.
void TSzamlaQuery::NeedLines(int n) {
    if (lineBudget >= linesUsed + n) return;
    PrintPageFooter();
    MakePageHeader();
    PrintColumnHeader();
}

// The rounding and the printed decimals are separate: 1234.567 with decimals 0 is passed on as
// 1235, with 2 as 1234.57, and AddDouble is given 2 decimals both times.
void TSzamlaQuery::Amount(double value, int decimals, const char* zeroText) {
    prnOut->AddDouble(Round(value, decimals), 2, zeroText);
}

// Returns 0 when the range has been printed, or a status or check code. For each invoice of a
// range the lock is released after printing and taken again before the next record is read.
int TSzamlaQuery::PrintList() {
    // The two keys differ in the last part alone, so the query runs over the serials of one
    // document kind and one pad.
    const int32_t from[3] = {static_cast<int32_t>(documentKind), static_cast<int32_t>(padCode),
                             static_cast<int32_t>(firstSerial)};
    const int32_t to[3] = {from[0], from[1], static_cast<int32_t>(lastSerial)};
    int status = InitQuery(fej.get(), 12, dbrec::szamla::K_SZAMLAFEJ_AZON, from, to, 0);
    // Status 2 means no record: here nothing was found at all, while after the loop it is the
    // normal end of the range and becomes 0.
    if (status == 2) return kListNothing;
    if (status != 0) return status;
    const bool range = !SingleInvoice();
    while (status == 0) {
        if (Stopped()) return kListStopped;
        // In a range, every invoice asks the list for its output stream anew; a null stream ends
        // the run before anything is printed.
        if (range && list) prnOut = list->InitList();
        if (!prnOut) return kListStopped;
        // The item check comes before any output, so an invoice that fails it prints nothing. The
        // XML export waits for both this check and the one after printing to give 0.
        int check = CheckItemBuckets();
        if (check == 0) {
            PrintJobHeader();
            PrintBody();
            check = CheckPrinted(fej->rec.nyomtatva);
            if (check == 0) ExportXml();
        }
        // A single invoice leaves here without releasing the lock or touching the list, so both
        // remain with the caller.
        if (!range) return check ? check : 0;
        lock.Unlock();
        // Codes 301 to 306 end the whole range, and the list begun for this invoice is aborted.
        // The lock was released just before, so it is not held while the message is shown. Other
        // codes let the run go on to the next invoice.
        if (check >= 301 && check <= 306) {
            if (check != kInvoiceItemWithoutBucket) ShowPrintError(check);
            if (list) list->AbortList();
            return kListStopped;
        }
        if (list) {
            if (classStatus_)
                list->AbortList();
            else
                list->PrintList();
        }
        MakeCurrent();
        int tries = 0;
        // Calls Lock at most 50 times and gives up earlier when the user stops. Leaving the loop
        // does not prove success, so the lock status is tested next.
        while (lock.Lock() != 0 && !Stopped() && ++tries < 50) {
        }
        if (lock.GetLockStatus() != 2) return kListLockRefused;
        status = GetNextObj();
    }
    if (Stopped()) return kListStopped;
    return status == 2 ? 0 : status;
}

// Sets lineBudget to the lines left for the body. The first matching layout gives the base figure,
// then the top lines, the extra address, the extra header lines and the subject block are taken
// off. extraHeaderLines has to start at zero here because the print methods below count into it.
void TSzamlaQuery::MakePageHeader() {
    extraHeaderLines = 0;
    if (pageNumber > 1) topLines = emptyLines;
    if (layoutKind == 4 && format10)
        lineBudget = 19;
    else if (layoutKind == 4)
        lineBudget = 35 + (hufVat ? 0 : 3) + (hufEquivalent ? 0 : 1);
    else if (format10)
        lineBudget = 28;
    else if (a5)
        lineBudget = 15;
    else if (postalCheque)
        lineBudget = 24;
    else
        lineBudget = 44;
    lineBudget -= topLines;
    // The two lines of the extra address's street and postcode, when this invoice prints them.
    if (extraAddress && extraFound && extra->rec.nev1[0]) lineBudget -= 2;
    if (topLines) prnOut->AddLineFeed(topLines);
    PrintTitle();
    PrintParties();
    PrintDocumentData();
    // Possible only after PrintParties and PrintDocumentData, which count their optional lines
    // while printing them.
    lineBudget -= extraHeaderLines;
    const TNoteLines* subject = notes ? invoiceNotes.get() : nullptr;
    if (pageNumber == 1 && subject && subject->count) {
        *prnOut << form(2) << captions.targy << linefeed << form(13);
        for (int i = 0; i < subject->count; ++i) *prnOut << subject->line(i) << linefeed;
        *prnOut << linefeed;
        RuleLine();
        // The heading, the empty line and the rule make the 3; the note lines are added to them.
        lineBudget -= 3 + subject->count;
    }
}

// Takes three lines in both cases, so what follows starts at the same height with or without a
// title.
void TSzamlaQuery::PrintTitle() {
    TPrnOut& out = *prnOut;
    if (prePrinted || !header) {
        out << linefeed << linefeed << linefeed;
        return;
    }
    const char* title = "";
    // The order is the priority. A Hungarian invoice prefers the print mode's title to
    // captions.szamla, other languages the reverse, and captions.fejlec outranks both. Kind 8
    // takes its own caption before any of them.
    if (fej->rec.allomanyjelleg == 8)
        title = captions.szallitolevel;
    else if (captions.fejlec[0])
        title = captions.fejlec;
    else if (hungarian && printModeFound)
        title = invoicePrintMode->rec.fejlec;
    else if (captions.szamla[0])
        title = captions.szamla;
    else if (printModeFound)
        title = invoicePrintMode->rec.fejlec;
    RuleLine();
    out << form(1) << title << linefeed;
    RuleLine();
}

// Prints two columns, the seller's cells first and the buyer's after them. Optional rows add to
// extraHeaderLines so that MakePageHeader can shorten the page; the two further rows of an extra
// address are taken off there directly.
void TSzamlaQuery::PrintParties() {
    TPrnOut& out = *prnOut;
    const szamlafej_rec& h = fej->rec;
    const szlaceg_rec& s = seller->rec;
    const ceg_rec& c = companyData->rec;
    const bool sd = sellerData != 0;
    // A seller part of one or two cells; empty cells without seller data.
    const auto sellerCells = [&](const char* a, const char* b = nullptr) {
        if (sd) {
            out << a;
            if (b) out << b;
        } else {
            out << blank;
            if (b) out << blank;
        }
    };
    extraMode = extraAddress && extraFound;
    const bool emphasis = emphasiseName && !extraMode;

    out << form(2);
    sellerCells(captions.szallito);
    out << captions.vevo;
    if (reprint && !hungarian) out << captions.masolat;
    out << linefeed;
    // An extra address without a name is dropped in favour of the buyer's own. MakePageHeader
    // tests the same name before it takes off two lines, so the two conditions have to change
    // together.
    if (extraMode && !extra->rec.nev1[0]) extraMode = false;

    // The seller's own name is used when it is filled and differs from the company's; otherwise
    // the company's long name, and the short one when that is empty.
    const char* sellerName = std::strcmp(s.cegnev, c.cegnev) != 0 && s.cegnev[0] ? s.cegnev
                             : c.hosszunev[0]                                  ? c.hosszunev
                                                                               : c.cegnev;
    out << form(emphasis ? 3 : 5);
    sellerCells(sellerName);
    out << (extraMode ? extra->rec.nev1 : h.vevonev) << linefeed;

    out << form(emphasis ? 4 : 5);
    sellerCells(PostTown(s.iranyitoszam, s.varos).c_str());
    out << (extraMode ? std::string(extra->rec.nev2) : PostTown(h.iranyitoszam, h.varos)) << linefeed;

    out << form(5);
    sellerCells(StreetLine(s).c_str());
    out << (extraMode ? std::string(extra->rec.varos) : std::string(StreetLine(h).c_str())) << linefeed;
    if (extraMode) {
        out << form(5) << blank << StreetLine(extra->rec).c_str() << linefeed;
        std::string last = extra->rec.iranyitoszam;
        // The comma is added only between two filled parts, so a missing postcode or country
        // leaves no stray separator.
        if (!last.empty() && extra->rec.orszag[0]) last += ", ";
        last += extra->rec.orszag;
        out << form(5) << blank << last << linefeed;
    }

    out << form(6);
    sellerCells(captions.adoszam, Cut(s.adoszam, 15).c_str());
    // The transaction number appears on the first page alone; later pages get two blank cells,
    // which keeps the row. With currencyKind 4 the partner's tax number has its turn instead.
    if (transactionNumber && currencyKind != 4) {
        if (pageNumber == 1 && transaction[0])
            out << "Tranzakciószám:"_cp << (std::string("!/*extra01*/") + transaction);
        else
            out << blank << blank;
    } else if (partnerFound && customerTaxNumber && partner->rec.adoszam[0]) {
        out << captions.adoszam << partner->rec.adoszam;
    } else {
        out << blank << blank;
    }
    out << linefeed;
    if (sd && c.csopadoszam[0]) {
        out << form(6) << captions.csoportosadoszam << c.csopadoszam << linefeed;
        ++extraHeaderLines;
    }

    out << form(6);
    sellerCells(captions.szamlavezeto, Cut(s.banknev, 30).c_str());
    if (partnerFound && !transactionNumber && partner->rec.bankszamlaszam[0]) {
        char grouped[64];
        // accountGroups is a bit mask over document kinds: the account number is printed in groups
        // when the bit of this invoice's kind is set, otherwise as it is stored.
        out << captions.bankszamlaszam
            << ((accountGroups & documentKind) ? FormatBankszamla(partner->rec.bankszamlaszam, grouped)
                                               : partner->rec.bankszamlaszam);
    } else {
        out << blank << blank;
    }
    out << linefeed;
    if (sd && currencyKind == 4) {
        // s.tbszam, cut to 15 characters, comes before the swift setting. When both are empty the
        // row is left out and not counted.
        std::string code = s.tbszam[0] ? Cut(s.tbszam, 15) : std::string(swift);
        if (!code.empty()) {
            out << form(6) << captions.bankkod << code << linefeed;
            ++extraHeaderLines;
        }
    }

    out << form(6);
    {
        std::string account;
        const IBAN number(s.bankszamla);
        char buf[64];
        const bool grouped = (accountGroups & documentKind) != 0;
        // The IBAN form is taken when the number is recognised as one or when the iban setting
        // asks for it. If that yields an empty text, the next line falls back to the stored
        // account number.
        if (number.ok() || iban)
            account = grouped ? number.getform(buf) : number.get();
        if (account.empty()) account = grouped ? FormatBankszamla(s.bankszamla, buf) : s.bankszamla;
        sellerCells(captions.bankszamlaszam, account.c_str());
    }
    if (partnerFound && !transactionNumber && customerExcise && partner->rec.jovedekiengedely[0])
        out << captions.jovedekiengszam << partner->rec.jovedekiengedely;
    else
        out << blank << blank;
    out << linefeed;
    if (sd) {
        const std::pair<const char*, const char*> licences[] = {{captions.jovedekiengszam, c.jovedekiszam},
                                                                {captions.mukodesiengszam, c.mukodesieng},
                                                                {"Műk.eng.nyilv:"_cp, c.mukodesinyilv}};
        // Only filled licences get a row, and each row is counted because it shortens the space
        // for the items.
        for (const auto& [caption, value] : licences) {
            if (!value[0]) continue;
            out << form(6) << caption << value << linefeed;
            ++extraHeaderLines;
        }
        // The buyer's e-mail address of an e-invoice (kept at the start of the partner's reserve).
        const std::string email = partnerFound ? Cut(reinterpret_cast<const char*>(partner->rec.toltelek), 51) : "";
        if (eInvoice && !email.empty()) {
            out << form(6) << blank << blank << captions.email << email << linefeed;
            ++extraHeaderLines;
        }
    }
}

// On pre-printed paper a line feed stands in for each rule, so the height does not change. Kind 8
// has no payment method or due date and prints its three values with blank cells between them.
void TSzamlaQuery::PrintDocumentData() {
    TPrnOut& out = *prnOut;
    const szamlafej_rec& h = fej->rec;
    if (prePrinted)
        out << linefeed;
    else
        RuleLine();
    if (h.allomanyjelleg == 8) {
        out << form(7) << captions.teljesites << blank << captions.kiallitva << blank << captions.szallitolevelszam
            << linefeed;
        out << form(8) << DateByTemplate(h.teljesites) << blank << DateByTemplate(h.kelt) << blank << h.szamlaszam;
    } else {
        out << form(7) << captions.fizetesimod << captions.teljesites << captions.kiallitva << captions.fizhatarido
            << captions.szamlaszam << linefeed;
        out << form(8) << payment->rec.fizetesimodnev;
        // When the performance date equals the due date and the invoice was issued earlier, the
        // caption for continuous service replaces the performance date. An invoice issued on the
        // due date itself still shows the date.
        if (continuous && h.teljesites == h.hatarido && h.kelt < h.teljesites)
            out << captions.folyamatos;
        else
            out << DateByTemplate(h.teljesites);
        out << DateByTemplate(h.kelt) << DateByTemplate(h.hatarido) << h.szamlaszam;
    }
    out << linefeed;
    PrintCorrectionReference();
    if (prePrinted)
        out << linefeed;
    else
        RuleLine();
}

void TSzamlaQuery::PrintCorrectionReference() {
    if (correctionReference.empty()) return;
    *prnOut << form(13) << correctionReference << linefeed;
    ++extraHeaderLines;
}

// Must follow MakePageHeader, because a second row of captions is taken off the budget set there.
// Clearing lastLine keeps PrintItem from putting an empty line above the first item of a page.
void TSzamlaQuery::PrintColumnHeader() {
    TPrnOut& out = *prnOut;
    out << form(9);
    if (prePrinted) {
        out << linefeed << linefeed;
        lastLine = 0;
        return;
    }
    const bool list10 = !dualCurrencyCodes.empty();
    // One row of captions: first (true) or the second-line captions.
    const auto row = [&](bool first) {
        const TSzamlaCaptions& k = captions;
        const char* itj = first ? k.itj : k.itj2;
        const char* cikk = first ? k.cikkszam : k.cikkszam2;
        const char* nev = first ? k.megnevezes : k.megnevezes2;
        if (numbering) out << (first ? "No." : "");
        const int arr = nameItemNumber;
        if (format10) {
            out << itj;
            if (!list10) {
                if (withItemNumber)
                    out << cikk;
                else
                    out << blank;
            }
            out << nev;
        } else if (gross && arr <= 1) {
            out << itj;
            if (withItemNumber)
                out << cikk;
            else
                out << blank;
        } else if (gross) {
            out << nev << blank;
        } else if (withItemNumber) {
            out << itj << (arr <= 1 ? std::string(nev) + "/" + cikk : std::string(cikk) + "/" + nev);
        } else {
            out << itj << nev;
        }
        const auto secondName = [&]() {
            out << linefeed;
            if (numbering) out << blank;
            if (arr == 3 || arr == 2) {
                out << itj;
                if (withItemNumber)
                    out << cikk;
                else
                    out << blank;
            } else {
                out << nev << blank;
            }
        };
        const bool priceForm = first && captions.arformaar[0];
        // The price-form caption under the price columns (an empty cell without prices).
        const auto priceFormCaption = [&]() {
            if (!priceForm) return;
            out << blank << blank << blank;
            if (deliveryPrices)
                out << captions.arformaar;
            else
                out << blank;
        };
        if (!format10 && gross && (arr == 1 || arr == 3)) {
            priceFormCaption();
            secondName();
        }
        out << (first ? k.afa : k.afa2) << (first ? k.mennyiseg : k.mennyiseg2) << (first ? k.egyseg : k.egyseg2);
        if (deliveryPrices) {
            if (list10) out << (first ? k.devizanem : k.devizanem2);
            const char* unit = first ? k.egysegar : k.egysegar2;
            if (list10)
                out << std::string(unit) + "/" + (first ? k.arfolyam : k.arfolyam2);
            else
                out << unit;
            out << (first ? k.tetelertek : k.tetelertek2) << (first ? k.afaertek : k.afaertek2);
            if (gross) out << (first ? k.brutto : k.brutto2);
        } else {
            // Without prices the cells are still written as blanks, so that the row keeps its
            // number of cells.
            if (list10) out << blank;
            out << blank << blank << blank;
            if (gross) out << blank;
        }
        if (!format10 && gross && (arr == 0 || arr == 2)) {
            secondName();
            priceFormCaption();
        }
    };
    row(true);
    if (captions.megnevezes2[0]) {
        out << linefeed;
        row(false);
        // A second set of captions costs one line in format10 and two otherwise, where an item
        // heading may itself take two rows.
        lineBudget -= format10 ? 1 : 2;
    }
    out << linefeed << linefeed;
    lastLine = 0;
}

// Returns either a caption or the given buffer, which must hold at least 32 bytes and outlive the
// use of the result. A key of 27 gives "27"; 0 becomes the exempt caption under vatExempt, another
// caption with currencyKind 4, and "0" otherwise.
const char* TSzamlaQuery::VatCell(double key, char* buffer) const {
    const long k = std::lround(key);
    if (k == 0 && vatExempt) return captions.tam;
    switch (k) {
    case -1: return captions.tam;
    case -2: return captions.ahk;
    case -3: return captions.aam;
    case -4: return captions.fad;
    case -5: return captions.maa;
    case -6: return captions.csm;
    default: break;
    }
    if (k == 0 && currencyKind == 4) return captions.am;
    std::snprintf(buffer, 32, "%.0f", key);
    return buffer;
}

// Rate buckets and the zero bucket have no caption here and give an empty text; ClosingBlock
// prints a number or its own caption for them.
const char* TSzamlaQuery::SummaryCaption(int bucket) const {
    switch (bucket) {
    case TVatBuckets::Tam: return captions.afatargyiadomentes;
    case TVatBuckets::Akk: return captions.afahatalyonkivul;
    case TVatBuckets::Aam: return captions.alanyiadomentes;
    case TVatBuckets::Fad: return captions.forditottadozasu;
    case TVatBuckets::Maa: return captions.mentesadoalol;
    case TVatBuckets::Csm: return captions.csoportosmentes;
    default: return "";
    }
}

namespace {

#pragma pack(push, 1)
// Packed to 21 bytes, four for the number and 17 for the code. With normal alignment it would grow
// to 24, and the size passed to KeyObj would no longer be that of the fields.
struct WarehouseItemKey {
    int32_t raktarkod;
    char cikkszam[17];
};
// Packing puts the number directly after the 17 bytes of the code; without it three padding bytes
// would come between them.
struct CharacteristicKey {
    char cikkszam[17];
    int32_t jellemzokod;
};
#pragma pack(pop)

// Copies at most N - 1 characters and ends the field with a zero. The callers clear their keys
// first, so the bytes behind a short code are zero as well.
template <size_t N>
void PutCode(char (&field)[N], const char* text) {
    std::snprintf(field, N, "%s", text);
}

// The section of a language in a goods remark: "[language]" and a line break, up to the next
// line that begins with "[" (or the end of the text); npos when the text has none.
std::pair<size_t, size_t> LanguageSection(const std::string& text, const char* language) {
    const std::string head = std::string("[") + language + "]";
    // The heading counts only at the start of a line and only if a line break follows it; letter
    // case is ignored. For "[en]\r\nLamp\r\nNote\r\n[de]\r\n" and "en" the result is 6 and 18,
    // which covers the Lamp and Note lines with their breaks.
    for (size_t at = 0; at + head.size() <= text.size(); ++at) {
        if ((at != 0 && text[at - 1] != '\n') || strncasecmp(text.c_str() + at, head.c_str(), head.size()) != 0)
            continue;
        size_t from = at + head.size();
        if (text.compare(from, 2, "\r\n") == 0)
            from += 2;
        else if (from < text.size() && text[from] == '\n')
            ++from;
        else
            continue;
        size_t to = text.find("\n[", from);
        to = to == std::string::npos ? text.size() : to + 1;
        return {from, to};
    }
    return {std::string::npos, std::string::npos};
}

// The text without its trailing line breaks.
std::string TrimLineEnds(std::string text) {
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
    return text;
}

}  // namespace

// Writes the code into text, or an empty text when there is none. Both sources may be tried, and
// the goods characteristic comes second, so it replaces a code found in the warehouse record.
bool TSzamlaQuery::SupplierItemCode(char* text) {
    text[0] = 0;
    if (!stockDbOpen) return false;
    const szamlatetel_rec& t = tetel->rec;
    bool found = false;
    MakeCurrent();
    if (retailerBlock && t.raktarkod > 0 && warehouseItem) {
        WarehouseItemKey key{};
        key.raktarkod = t.raktarkod;
        PutCode(key.cikkszam, t.arukod);
        // The key fields of the record are compared again after Find, so the supplier's code is
        // taken only from this warehouse and this item.
        if (warehouseItem->Find(KeyObj(dbrec::anyag::K_RAKTARTORZS_AZON, &key, sizeof key)) == 0 &&
            warehouseItem->rec.raktarkod == key.raktarkod && std::strcmp(warehouseItem->rec.cikkszam, key.cikkszam) == 0 &&
            warehouseItem->rec.szallcikkszam[0]) {
            std::snprintf(text, sizeof warehouseItem->rec.szallcikkszam, "%s", warehouseItem->rec.szallcikkszam);
            found = true;
        }
    }
    if (supplierCodeBlock) {
        const std::string value = CharacteristicValue(t.arukod, 1);
        if (!value.empty()) {
            std::snprintf(text, sizeof itemCharacteristic->rec.jellemzoertek, "%s", value.c_str());
            found = true;
        }
    }
    return found;
}

// Gives an empty text for an empty code, a missing table or a record that does not match both
// parts of the key.
std::string TSzamlaQuery::CharacteristicValue(const char* code, long characteristic) {
    if (!itemCharacteristic || !code[0]) return {};
    CharacteristicKey key{};
    PutCode(key.cikkszam, code);
    key.jellemzokod = static_cast<int32_t>(characteristic);
    ARUJELLEMZO& c = *itemCharacteristic;
    if (c.Find(KeyObj(dbrec::anyag::K_ARUJELLEMZO_AZON, &key, sizeof key)) != 0 ||
        std::strcmp(c.rec.cikkszam, key.cikkszam) != 0 || c.rec.jellemzokod != key.jellemzokod)
        return {};
    // Cut stops at the size of the field, so a value that fills it without a closing zero is still
    // read correctly.
    return Cut(c.rec.jellemzoertek, sizeof c.rec.jellemzoertek);
}

std::string TSzamlaQuery::CharacteristicName(long characteristic) {
    if (!characteristicType) return {};
    const int32_t key = static_cast<int32_t>(characteristic);
    ANYAGJELLEMZO& c = *characteristicType;
    if (c.Find(KeyObj(dbrec::anyag::K_ANYAGJELLEMZO_JELLEMZOKOD, &key, sizeof key)) != 0 || c.rec.jellemzokod != key)
        return {};
    return Cut(c.rec.jellemzonev, sizeof c.rec.jellemzonev);
}

// On a miss the record is cleared, so the goods of an earlier item cannot be taken for this one.
// GoodsRemarkText reads the remark of the current record and therefore needs a successful call of
// this method first.
bool TSzamlaQuery::FindGoods(const char* code) {
    if (!goods || !code[0]) return false;
    char key[17] = {};
    PutCode(key, code);
    if (goods->Find(KeyObj(dbrec::anyag::K_ARUTORZS_CIKKSZAM, key, sizeof key)) == 0 &&
        std::strcmp(goods->rec.cikkszam, key) == 0)
        return true;
    goods->clear();
    return false;
}

std::string TSzamlaQuery::GoodsRemarkText() {
    if (!goods || !goodsRemark || !task.stock) return {};
    VariLenText remark(dbrec::anyag::S_ARUTORZSMEGJ, task.stock);
    remark.SetOwner(goods.get(), 1);
    const long length = remark.Length();
    return length > 0 ? std::string(remark.Buffer(), static_cast<size_t>(length)) : std::string();
}

// Splits the goods remark into a translated name and remark lines, and returns how many lines it
// put into block. For a section "Lamp", "Note" the name is "Lamp" and the remark "Note". Hungarian
// invoices use the whole text as the remark and leave the name empty.
int TSzamlaQuery::ItemRemarks(std::string& foreignName, char* block) {
    foreignName.clear();
    if (!(itemNotes || multilingual)) return 0;
    const std::string text = GoodsRemarkText();
    if (text.empty()) return 0;
    if (multilingual && !hungarian) {
        const auto [from, to] = LanguageSection(text, language);
        // Without a section for the language both results stay empty, and PrintItem prints the
        // name stored in the invoice item.
        if (from == std::string::npos) return 0;
        const std::string section = text.substr(from, to - from);
        const size_t end = section.find_first_of("\r\n");
        foreignName = Cut(section.substr(0, end).c_str(), sizeof tetel->rec.megnevezes - 1);
        if (!itemNotes || end == std::string::npos) return 0;
        size_t rest = section.find('\n', end);
        rest = rest == std::string::npos ? section.size() : rest + 1;
        const std::string remark = TrimLineEnds(section.substr(rest));
        return remark.empty() ? 0 : MakeUp(remark.c_str(), kRemarkLines, kRemarkWidth, block);
    }
    if (!itemNotes) return 0;
    return MakeUp(TrimLineEnds(text).c_str(), kRemarkLines, kRemarkWidth, block);
}

// Decides where the found code goes: in place of the item number when itemCodeSwap is set,
// otherwise on lines of its own under the item. With both blocks on, the same code can fill both
// lines.
TSzamlaQuery::TItemCodes TSzamlaQuery::ItemCodes() {
    const szamlatetel_rec& t = tetel->rec;
    TItemCodes c;
    if (withItemNumber) c.code = t.arukod;
    if (!stockDbOpen || !(supplierCodeBlock || (retailerBlock && t.raktarkod > 0))) return c;
    char found[40];
    if (SupplierItemCode(found)) c.found = found;
    if (itemCodeSwap) {
        // A found code replaces the item number. If none is found, value 2 prints ten spaces in
        // its place, while other non-zero values keep the item number.
        if (!c.found.empty())
            c.code = c.found;
        else if (itemCodeSwap == 2)
            c.code = std::string(10, ' ');
        return c;
    }
    if (c.found.empty()) return c;
    // The caption and the code; a caption's own colon is not doubled.
    const auto labelled = [&](const std::string& label) {
        return label.empty() ? c.found : szamlaparts::Labelled(label.c_str(), c.found);
    };
    if (retailerBlock && t.raktarkod > 0) c.retailerLine = labelled(captions.szallitocikkszam);
    if (supplierCodeBlock) c.supplierLine = supplierName ? labelled(CharacteristicName(1)) : c.found;
    return c;
}

// Moves the goods table to the given code, so goods->rec belongs to that item afterwards, or is
// cleared if the code is unknown.
std::string TSzamlaQuery::GoodsRemarkOf(const char* code) {
    if (!stockDbOpen || !itemNotes || !code[0] || !FindGoods(code)) return {};
    return TrimLineEnds(GoodsRemarkText());
}

int TSzamlaQuery::GoodsRemarkLines(const char* code, char* block) {
    const std::string text = GoodsRemarkOf(code);
    return text.empty() ? 0 : MakeUp(text.c_str(), kRemarkLines, kRemarkWidth, block);
}

// Sets an item with VAT key -2 aside when retention is on. PrintItem then stops, so the item has
// no row or ordinal and is missing from the sums until ClosingBlock lists it and adds its net
// amount.
bool TSzamlaQuery::TakeRetention(const szamlatetel_rec& item, double net) {
    if (!retention || std::lround(item.afakulcs) != -2) return false;
    TRetentionItem r;
    std::snprintf(r.text, sizeof r.text, "%s", item.megnevezes);
    r.net = net;
    retentions.push_back(r);
    return true;
}

// Returns the bucket that holds the advance, or -1 for none. An advance in the Akk bucket comes
// first; otherwise any non-zero amount in the zero-rate bucket is taken.
int TSzamlaQuery::AdvanceBucket() const {
    if (!captions.eloleg[0]) return -1;
    if (AdvanceOf(TVatBuckets::Akk) != 0) return TVatBuckets::Akk;
    if (sums.net[TVatBuckets::Zero] != 0) return TVatBuckets::Zero;
    return -1;
}

// Puts the discount percentage in place of the "#" in the caption: a multiplier of 0.9 gives 10. A
// multiplier of 1 or more, or of 0 or less, prints nothing.
void TSzamlaQuery::PriceDiscountRows() {
    TPrnOut& out = *prnOut;
    const double multiplier = fej->rec.arszorzo;
    if (!captions.kedvezmeny[0] || multiplier <= 0 || multiplier >= 1) return;
    std::string text = captions.kedvezmeny;
    const size_t at = text.find('#');
    if (at == std::string::npos) return;
    char pct[64];
    text.replace(at, 1, out.FormatDouble((1 - multiplier) * 100, pct, 2, ""));
    out << blank << text << blank << linefeed << linefeed;
}

std::string TSzamlaQuery::AmountInWords(double amount, const std::string& money, bool cents) const {
    // Whole units and cents of the amount as printed (two decimals): 0.999 is one whole unit,
    // never "0 100/100".
    const long long hundredths = std::llround(std::fabs(amount) * 100);
    char words[256];
    NumtoText(static_cast<long>(hundredths / 100), words);
    char text[512];
    // The minus depends on the rounded value: -12.5 becomes 1250 hundredths, a minus and "50/100",
    // whereas -0.004 becomes 0 and has no sign.
    const char* minus = amount < 0 && hundredths != 0 ? "mínusz "_cp : "";
    if (cents)
        std::snprintf(text, sizeof text, "%s%s %02lld/100 %s", minus, words, hundredths % 100, money.c_str());
    else
        std::snprintf(text, sizeof text, "%s%s %s", minus, words, money.c_str());
    return text;
}

// Works in a fixed order: it filters the item, collects its texts, counts its lines, prints the
// rows and then adds to the sums. Text rows, skipped zero prices and retentions return early and
// so leave the sums and the ordinal alone.
void TSzamlaQuery::PrintItem() {
    TPrnOut& out = *prnOut;
    const szamlatetel_rec& t = tetel->rec;
    const szamlafej_rec& h = fej->rec;
    out << form(10);
    const double q = Round(t.mennyiseg, quantityDecimals);
    if (q == 0) {
        NeedLines(1);
        out << form(10);
        if (numbering) out << blank;
        if (format10)
            out << blank << blank;
        else if (!gross)
            out << blank;
        out << t.megnevezes << linefeed;
        ++linesUsed;
        lastLine = 2;
        return;
    }
    // Without zeroUnitPrice an item whose price rounds to zero disappears completely, along with
    // its quantity in the totals.
    if (Round(t.kialar, unitPrec) == 0 && !zeroUnitPrice) return;
    double net = ItemNet(q, t.kialar);
    if (TakeRetention(t, net)) return;
    double vat = ItemVat(t.afakulcs, net);

    // The item code, the supplier's code and the characteristic of the goods.
    TItemCodes codes = ItemCodes();
    std::string& code = codes.code;
    const std::string& supplierText = codes.supplierLine;
    std::string characteristicLine;
    if (stockDbOpen && supplierCodeBlock && characteristic > 0) {
        const std::string value = CharacteristicValue(t.arukod, characteristic);
        if (!value.empty())
            characteristicLine = (characteristicName ? CharacteristicName(characteristic) + ": " : "") + value;
    }
    if (!gross && withItemNumber && captions.cikkszam[0]) code = std::string(captions.cikkszam) + ": " + code;

    // Remarks, the name in the invoice language and the second unit of the goods.
    char remarks[kRemarkLines * kRemarkWidth] = {};
    std::string foreignName;
    int remarkCount = 0;
    bool goodsFound = false;
    if (stockDbOpen && t.arukod[0] && (itemNotes || secondUnit || multilingual)) {
        goodsFound = FindGoods(t.arukod);
        if (goodsFound) remarkCount = ItemRemarks(foreignName, remarks);
    }
    const char* name = foreignName.empty() ? t.megnevezes : foreignName.c_str();
    const arutorzs_rec* g = goodsFound ? &goods->rec : nullptr;
    // Both parts of the ratio must be non-zero, which also guards the division below. With a
    // quantity of 10 and a ratio of 3 to 2 the second quantity is 15.
    const bool hasSecond = secondUnit && g && g->ketegyseges && g->mennyegyseg2[0] && g->szamlalo != 0 && g->nevezo != 0;
    const double q2 = hasSecond ? q * g->szamlalo / g->nevezo : 0;

    // An item of the dual-currency list: which of its amounts are in the invoice's currency.
    const bool list10 = !dualCurrencyCodes.empty();
    int dualBits = 0;
    bool dual = false;
    if (list10) {
        // In the list's text order, the last matching entry deciding.
        const char* key = t.tetelkod[0] ? t.tetelkod : t.arukod;
        for (auto c = dualCurrencyCodes.rbegin(); c != dualCurrencyCodes.rend(); ++c)
            if (rstrcmp(c->code, key, 0) == 0) {
                dual = true;
                dualBits = static_cast<unsigned char>(c->flag);
                dualItemPrinted = 1;
                break;
            }
    }

    const int arr = nameItemNumber;
    // Counts the lines before anything is printed, so that the item stays on one page. A gross
    // item outside format10 with one supplier line and two remark lines needs 2 + 1 + 2 = 5. A new
    // kind of row under the item has to be added here too.
    int need = 1;
    if (!format10 && (gross || withItemNumber)) need = 2;
    if (!codes.retailerLine.empty()) ++need;
    if (!supplierText.empty()) ++need;
    if (supplierCodeBlock && !characteristicLine.empty()) ++need;
    if (format10 ? (hasSecond || !foreignName.empty())
                 : hasSecond && ((gross && (arr == 1 || arr == 3)) || (!gross && !withItemNumber)))
        ++need;
    need += remarkCount;
    if (itemBlocks && lastLine) ++need;
    if (dual) need += 3;
    if (!format10 && !foreignName.empty()) ++need;
    NeedLines(need);
    out << form(10);
    // lastLine is read again after NeedLines: if the page has changed, PrintColumnHeader has set
    // it to 0 and the separating line is not printed.
    if (itemBlocks && lastLine) {
        out << linefeed;
        ++linesUsed;
    }
    char buf[64];
    if (numbering) {
        std::snprintf(buf, sizeof buf, "%d.", itemOrdinal);
        out << buf;
    }
    const bool priceForm = captions.arformaar[0] != 0;
    // A further row of the item: its No. cell; the customs number and code, or the name.
    const auto nextRow = [&]() {
        out << linefeed;
        ++linesUsed;
        if (numbering) out << blank;
    };
    const auto nameOrCode = [&](bool codes) {
        if (codes)
            out << t.itj << code;
        else
            out << name << blank;
    };
    const auto priceFormCells = [&]() {
        out << blank << blank << blank;
        if (deliveryPrices)
            out.AddDouble(t.arformaar, unitPrec);
        else
            out << blank;
    };
    const auto secondQuantity = [&]() {
        out.AddDouble(q2, quantityDecimals);
        out << g->mennyegyseg2;
    };
    if (format10) {
        out << t.itj;
        if (!list10) {
            if (withItemNumber)
                out << code;
            else
                out << blank;
        }
        out << name;
    } else if (gross) {
        // Values 0 and 1 start with the codes, 2 and 3 with the name. For 1 and 3 the other half
        // follows at once on a new row, so the amounts land on the second row.
        nameOrCode(arr < 2);
        if (arr == 1 || arr == 3) {
            if (priceForm) priceFormCells();
            nextRow();
            nameOrCode(arr == 3);
        }
    } else {
        out << t.itj;
        if (withItemNumber) {
            out << ((arr >= 2) ? code.c_str() : name);
            if (arr == 1 || arr == 3) {
                out << blank << blank << blank << blank << blank << blank;
                nextRow();
                out << blank << ((arr == 1) ? code.c_str() : name);
            }
        } else {
            out << name;
        }
    }
    out << VatCell(t.afakulcs, buf);
    const bool showQuantity = itemQuantity || q != 1 || t.raktarkod || t.egysegnev[0];
    if (showQuantity) {
        out.AddDouble(q, quantityDecimals);
        out << t.egysegnev;
    } else {
        out << blank << blank;
    }
    const long k = std::lround(t.afakulcs);
    // For keys -1 to -4, and for 0 when the invoice is exempt or of currencyKind 4, the VAT amount
    // cell is left blank.
    const bool noVatCell = (k <= -1 && k >= -4) || (k == 0 && (vatExempt || currencyKind == 4));
    // The amounts of a row: an empty cell for what a dual-currency item does not have in it.
    const auto amounts = [&](double n, double v, bool hasNet, bool hasVat) {
        if (hasNet)
            Amount(n, NetDecimals(), nullptr);
        else
            out << blank;
        if (noVatCell || !hasVat)
            out << blank;
        else
            Amount(v, VatDecimals(), nullptr);
        if (gross) {
            // The gross cell is filled only when both amounts belong to this row, and it is
            // rounded to the finer of the two precisions.
            if (hasNet && hasVat)
                Amount(n + v, std::max(NetDecimals(), VatDecimals()), nullptr);
            else
                out << blank;
        }
    };
    if (deliveryPrices) {
        if (list10) out << (dual ? h.mnbkod : "Ft");
        if (showQuantity || unitPrice)
            out.AddDouble(Round(t.kialar, unitPrec), unitPrec);
        else
            out << blank;
        // Bit 1 of the flag marks the net amount as being in the invoice's currency, bit 2 the
        // VAT. An item outside the dual list shows both.
        amounts(net, vat, !dual || (dualBits & 1), !dual || (dualBits & 2));
    } else {
        out << blank << blank << blank;
        if (list10) out << blank;
        if (gross) out << blank;
    }
    if (!format10) {
        if (gross && (arr == 1 || arr == 3)) {
            if (hasSecond) {
                nextRow();
                out << blank << blank << blank;
                secondQuantity();
            }
        } else if (gross && (arr == 0 || (arr == 2 && (withItemNumber || t.itj[0] || priceForm || hasSecond)))) {
            nextRow();
            nameOrCode(arr == 2);
            if (hasSecond) {
                out << blank;
                secondQuantity();
            } else {
                out << blank << blank << blank;
            }
            if (priceForm) {
                if (deliveryPrices)
                    out.AddDouble(t.arformaar, unitPrec);
                else
                    out << blank;
            }
        } else if (!gross && withItemNumber && (arr == 0 || arr == 2)) {
            nextRow();
            out << blank << (arr == 0 ? code.c_str() : name);
            if (hasSecond) {
                out << blank;
                secondQuantity();
            }
        } else if (!gross && !withItemNumber && hasSecond) {
            nextRow();
            out << blank << blank << blank;
            secondQuantity();
        }
        if (!foreignName.empty() && (arr == 2 || arr == 3)) {
            nextRow();
            out << t.megnevezes;
        }
    } else {
        if (dual) {
            // The currency amounts go to the second-currency buckets; the item enters the main
            // buckets with its forint amounts.
            const int bucket = BucketOf(t.afakulcs);
            if (bucket >= 0) {
                // In this branch hufSums collects amounts in the invoice's currency, which
                // ClosingBlock reads as the part payable in that currency. This must happen before
                // net and vat are converted below.
                if (dualBits & 1) hufSums.net[bucket] += net;
                if ((dualBits & 2) && bucket <= TVatBuckets::Rate3) hufSums.vat[bucket] += vat;
            }
            // From here net and vat are forints: 100 at a rate of 390.5 becomes 39050. The VAT is
            // worked out again from the rounded net and not converted, so the printed pair agrees.
            net = Round(net * h.arfolyam, 0);
            vat = ItemVat(t.afakulcs, net);
            nextRow();
            out << blank << (withItemNumber ? code.c_str() : "") << blank << blank << blank << blank;
            for (int i = 0; i < 5; ++i) out << pageout::cellseparator;
            nextRow();
            out << blank << blank << blank << blank << blank << "Ft";
            out.AddDouble(h.arfolyam, 4);
            if (deliveryPrices) amounts(net, vat, true, true);
        }
        if (hasSecond || !foreignName.empty()) {
            nextRow();
            out << blank << blank;
            if (!list10) out << blank;
            out << (foreignName.empty() ? "" : t.megnevezes) << blank;
            if (hasSecond)
                secondQuantity();
            else
                out << blank << blank;
        }
    }

    quantitySum += q;
    if (hasSecond) secondQuantitySum += Round(q2, quantityDecimals);
    const int bucket = AddToBuckets(t.afakulcs, net, vat);
    // Cash rounding is recognised by the item's name and its bucket together, and is also kept in
    // a sum of its own.
    if (bucket == TVatBuckets::Akk && std::strcmp(t.megnevezes, kCashRoundingName) == 0) cashRounding += net;
    if (subtotalMark) {
        subtotalNet += net;
        subtotalVat += vat;
    }
    if (hufVat && bucket >= 0) {
        const double factor = ForintFactor();
        // The VAT is rounded to whole forints for each item, the net only with hufWhole: a factor
        // of 400.5 and a net of 10.25 give 4105.125, or 4105 when whole.
        const double hufNet = hufWhole ? Round(factor * net, 0) : factor * net;
        hufSums.net[bucket] += hufNet;
        if (bucket <= TVatBuckets::Rate3) hufSums.vat[bucket] += Round(factor * vat, 0);
    }

    // The lines under the item: supplier codes, the characteristic and the remarks.
    const auto extraLine = [&](const std::string& text) {
        out << linefeed;
        ++linesUsed;
        if (numbering) out << blank;
        if (format10)
            out << blank << blank;
        else if (!gross)
            out << blank;
        out << text;
    };
    const auto remarkLines = [&]() {
        if (threeDataInOneLine)
            PrintItemRemarkWithCode(remarks, remarkCount, supplierText.c_str());
        else
            PrintItemRemark(remarks, remarkCount);
    };
    if (!codes.retailerLine.empty()) extraLine(codes.retailerLine);
    if (remarksFirst) remarkLines();
    // With threeDataInOneLine the supplier text has already been handed to remarkLines, so
    // printing it here would repeat it.
    if (!threeDataInOneLine && !supplierText.empty()) extraLine(supplierText);
    if (!characteristicLine.empty()) extraLine(characteristicLine);
    if (!remarksFirst) remarkLines();

    ++itemOrdinal;
    out << linefeed;
    ++linesUsed;
    lastLine = 1;
}

// Skips the cells before the name column, so that remarks stand under the item's name in each
// layout.
void TSzamlaQuery::RemarkLead() {
    if (numbering) *prnOut << blank;
    if (format10)
        *prnOut << blank << blank;
    else if (!gross)
        *prnOut << blank;
}

// Expects at least one line, with the texts at steps of kRemarkWidth. The codes, if given, go
// behind the first line only.
void TSzamlaQuery::RemarkRows(const char* lines, int count, const char* firstLineCodes) {
    TPrnOut& out = *prnOut;
    out << linefeed;
    ++linesUsed;
    for (int i = 0; i < count; ++i) {
        if (i) {
            out << linefeed;
            ++linesUsed;
        }
        RemarkLead();
        out << lines + i * kRemarkWidth;
        if (i == 0 && firstLineCodes) out << blank << blank << blank << firstLineCodes;
    }
}

void TSzamlaQuery::PrintItemRemark(const char* lines, int count) {
    if (count) RemarkRows(lines, count, nullptr);
}

// Unlike PrintItemRemark it prints a line even without remarks, because the codes need a place.
// The barcode is added only if the second code table has a record with exactly this item number.
void TSzamlaQuery::PrintItemRemarkWithCode(const char* lines, int count, const char* supplierText) {
    std::string ean;
    if (threeDataInOneLine && secondCode && tetel->rec.arukod[0]) {
        char key[17] = {};
        PutCode(key, tetel->rec.arukod);
        MakeCurrent();
        if (secondCode->Find(KeyObj(dbrec::anyag::K_MASODCIKK_CIKKSZAM, key, sizeof key)) == 0 &&
            std::strcmp(secondCode->rec.cikkszam, key) == 0)
            ean = std::string(captions.ean) + " " + Cut(secondCode->rec.vonalkod, sizeof secondCode->rec.vonalkod);
    }
    char both[160];
    if (count) {
        std::snprintf(both, sizeof both, "%s - %s", supplierText, ean.c_str());
        RemarkRows(lines, count, both);
        return;
    }
    TPrnOut& out = *prnOut;
    out << linefeed;
    ++linesUsed;
    RemarkLead();
    std::snprintf(both, sizeof both, "%s  -  %s", supplierText, ean.c_str());
    out << blank << blank << blank << blank << both;
}

double TSzamlaQuery::ForintFactor() {
    const szamlafej_rec& h = fej->rec;
    // The :: is needed because the member of the same name hides the free function inside the
    // class.
    return ::ForintFactor(this, h.mnbkod, h.teljesites, rateKind, h.arfolyam);
}

// Prints a rule, a line with the taxed rates if there are any, and a line with the exempt base and
// the exchange rate. ClosingBlock reserves three lines for this.
void TSzamlaQuery::ForintVatLines() {
    TPrnOut& out = *prnOut;
    char rate[64], base[64], vat[64];
    RuleLine();
    out << form(13);
    std::string line;
    for (int b = TVatBuckets::Rate1; b <= TVatBuckets::Rate3; ++b) {
        if (hufSums.net[b] == 0 && hufSums.vat[b] == 0) continue;
        if (!line.empty()) line += " ";
        // The texts returned by FormatDouble are joined in a single expression, so rate, base and
        // VAT each need a buffer of their own.
        line += std::string(out.FormatDouble(rates[b], rate, 0, "0")) + "% alap: " +
                out.FormatDouble(hufSums.net[b], base, 2, "0.00") + "Ft, " + rate + "% ÁFA: "_cp +
                out.FormatDouble(ForintVat(b), vat, 2, "0.00") + "Ft;";
    }
    if (!line.empty()) out << line << linefeed;
    out << form(13);
    double exempt = 0;
    for (int b = TVatBuckets::Zero; b < TVatBuckets::Count; ++b) exempt += hufSums.net[b];
    line.clear();
    if (exempt != 0) line = std::string(" 0% alap: ") + out.FormatDouble(exempt, base, 2, "0.00") + "Ft;";
    const szamlafej_rec& h = fej->rec;
    line += std::string(" árfolyam: "_cp) +
            out.FormatDouble(GetArfolyam(this, h.mnbkod, h.teljesites, static_cast<int>(rateKind), h.arfolyam), rate, 4, "") +
            " HUF/" + h.mnbkod;
    out << line << linefeed;
}

// Skips the leading cells of a summary row. noList adds the item number cell, which does not exist
// when a dual-currency list is in use.
void TSzamlaQuery::LeadCells(bool noList) {
    if (numbering) *prnOut << blank;
    if (format10) *prnOut << blank;
    if (noList && dualCurrencyCodes.empty()) *prnOut << blank;
}

// Prints and then clears the running subtotal, so each row covers the items since the one before.
void TSzamlaQuery::SubtotalRow(const char* caption) {
    TPrnOut& out = *prnOut;
    NeedLines(3);
    out << form(10);
    LeadCells(false);
    out << blank << blank << blank << blank;
    for (int i = 0; i < (gross ? 5 : 4); ++i) out << pageout::cellseparator;
    out << linefeed << form(10);
    LeadCells(false);
    out << blank << blank << blank << blank << blank << caption;
    Amount(subtotalNet, itemPrec);
    Amount(subtotalVat, itemPrec);
    // The gross is the sum of the two rounded figures, so the row adds up as printed: 10.004 and
    // 2.004 at two decimals give 12.00, while rounding their sum would give 12.01.
    if (gross) Amount(Round(subtotalNet, itemPrec) + Round(subtotalVat, itemPrec), itemPrec);
    out << linefeed << linefeed;
    linesUsed += 3;
    subtotalNet = subtotalVat = 0;
}

void TSzamlaQuery::PrintBody() {
    itemOrdinal = 1;
    totalsPhase = 0;
    linesUsed = 0;
    // Set before the first header is printed, because MakePageHeader sets topLines itself only
    // from page 2 on.
    topLines = emptyLines;
    PrintItemsWithSubtotals();
    ClosingBlock();
}

void TSzamlaQuery::PrintItemsWithSubtotals() {
    bool on = FirstItem();
    MakePageHeader();
    PrintColumnHeader();
    while (on) {
        // Taken before NextItem moves the record on; afterwards the first character of the old
        // code could no longer be compared.
        const char first = tetel->rec.arukod[0];
        PrintItem();
        on = NextItem();
        if (subtotalMark) {
            const char next = on ? tetel->rec.arukod[0] : 0;
            const bool differs = on && SameChar(next, first) != 0;
            // SameChar gives 0 for equal characters. With "*" as the mark and codes beginning A,
            // A, *, B, the first subtotal comes after the second A and the other after the starred
            // item, or at the end of the list if that item is the last.
            if (differs && SameChar(next, subtotalMark) == 0) SubtotalRow(captions.reszosszeg1);
            if ((!on && SameChar(first, subtotalMark) == 0) || (differs && SameChar(first, subtotalMark) == 0))
                SubtotalRow(captions.reszosszeg2);
        }
    }
}

// Prints the totals row, the VAT summary, the payable amount and the notes. The lines of the
// summary are counted first and then reserved together with the notes, so a row added below must
// also be added to that count.
void TSzamlaQuery::ClosingBlock() {
    TPrnOut& out = *prnOut;
    const szamlafej_rec& h = fej->rec;
    // Has to run before the size is worked out, because the discount lines it makes are printed
    // among the notes.
    MakeDiscountLines(h.kelt, h.hatarido, sums.Total(), h.mnbkod);
    const int larger = std::max(NetDecimals(), VatDecimals());
    if (deliveryPrices) {
        if (lineBudget < linesUsed + 3) {
            out.AddLineFeed(std::max(0, lineBudget - linesUsed));
            PrintPageFooter();
            MakePageHeader();
            PrintColumnHeader();
        }
        out << linefeed;
        RuleLine();
        out << form(10) << captions.vegosszesites;
        LeadCells(true);
        out << blank;
        char first[64], second[64];
        if (quantityTotal == 1) {
            out.AddDouble(quantitySum, quantityDecimals, "");
        } else if (quantityTotal == 2) {
            out.AddDouble(secondQuantitySum, quantityDecimals, "");
        } else if (quantityTotal == 3) {
            out << (std::string(out.FormatDouble(quantitySum, first, quantityDecimals, "")) + " / " +
                    out.FormatDouble(secondQuantitySum, second, quantityDecimals, ""));
        } else {
            out << blank;
        }
        out << blank;
        if (!dualCurrencyCodes.empty()) out << "Ft";
        out << blank;
        Amount(sums.NetTotal(), NetDecimals());
        Amount(sums.VatTotal(), VatDecimals());
        if (gross) Amount(sums.Total(), larger);
        out << linefeed;
        linesUsed += 3;
    }
    // The size of the closing block, so that it is never split.
    int size = 0;
    int advanceBucket = AdvanceBucket();
    // An invoice without a non-zero bucket keeps the previous invoice's choice.
    bool& ownLine = vatCaptionOwnLine;
    if (deliveryPrices) {
        size = 1;
        // The order of the two loops matters: exempt buckets put the VAT caption on its own line,
        // and any used rate bucket then takes it back to the first row. vatSummaryBreak overrules
        // both.
        for (int b = TVatBuckets::Zero; b < TVatBuckets::Count; ++b)
            if (sums.net[b] != 0) ++size, ownLine = true;
        for (int b = TVatBuckets::Rate1; b <= TVatBuckets::Rate3; ++b)
            if (sums.net[b] != 0) ++size, ownLine = false;
        if (vatSummaryBreak) ownLine = true;
        if (ownLine) ++size;
        if (advanceBucket >= 0) size += 3;
        if (retention && !retentions.empty()) size += static_cast<int>(retentions.size()) + 2;
        // With one rate, Hungarian text and no extras the size is 1 + 1 + 3 + 2 + 1 = 8: three
        // rules, the rate row, the payable, the amount in words and two empty lines.
        size += 3 + (dualItemPrinted ? 1 : 0);
        if (hungarian) size += dualItemPrinted ? 3 : 2;
        size += captions.kedvezmeny[0] && h.arszorzo > 0 && h.arszorzo < 1 ? 3 : 1;
    }
    const TNoteLines& noteBuffer = notes && invoiceNotes ? *invoiceNotes : noteLines;
    const int noteCount = noteBuffer.count + discountLineCount;
    const int need = size + noteCount + (noteCount ? 1 : 0) + (hufEquivalent ? 1 : 0) + (hufVat ? 3 : 0);
    NeedLines(need);
    totalsPhase = 1;
    double payable = 0;
    if (deliveryPrices) {
        RuleLine();
        out << form(10);
        if (ownLine) out << captions.afaosszesites << linefeed;
        bool firstRow = true;
        char buf[64];
        for (int b = 0; b < TVatBuckets::Count; ++b) {
            if (sums.net[b] == 0) continue;
            if (firstRow && !ownLine)
                out << captions.afaosszesites;
            else
                out << blank;
            firstRow = false;
            LeadCells(true);
            if (b <= TVatBuckets::Rate3) {
                std::snprintf(buf, sizeof buf, "%.0f", rates[b]);
                out << buf;
            } else if (b == TVatBuckets::Zero) {
                if (currencyKind == 4)
                    out << captions.adomentes;
                else
                    out << "0";
            } else {
                out << SummaryCaption(b);
            }
            out << blank << blank;
            if (!dualCurrencyCodes.empty()) out << "Ft";
            out << blank;
            Amount(sums.net[b], NetDecimals());
            if (b <= TVatBuckets::Rate3)
                Amount(sums.vat[b], VatDecimals());
            else if (b == TVatBuckets::Zero && currencyKind != 4)
                out << "";
            else
                out << blank;
            if (gross) Amount(sums.net[b] + (b <= TVatBuckets::Rate3 ? sums.vat[b] : 0), larger);
            out << linefeed << form(10);
        }
        const auto valueRow = [&](const char* caption, double value, int decimals) {
            out << form(10) << caption;
            LeadCells(false);
            out << blank << blank << blank << blank << blank << blank;
            if (gross) out << blank;
            Amount(value, decimals);
            out << linefeed;
        };
        if (advanceBucket >= 0) {
            RuleLine();
            const double advance = AdvanceOf(advanceBucket);
            // The advance is taken out of the total to show the value before it: with a total of
            // 600 and an advance of -400 the rows read 1000 and -400.
            valueRow(captions.szamlaertek, sums.Total() - advance,
                     advanceBucket == TVatBuckets::Zero ? itemPrec : itemVatPrec);
            valueRow(captions.eloleg, advance, itemPrec);
        }
        if (retention && !retentions.empty()) {
            RuleLine();
            valueRow(captions.szamlaertek, sums.Total(), itemPrec);
            for (const TRetentionItem& r : retentions) {
                valueRow((std::string(r.text) + " " + captions.garancialisvisszatartasmegj).c_str(), r.net, itemPrec);
                // PrintItem kept these amounts out of the sums, so they are added here, after the
                // invoice value is shown and before the payable is worked out. A value of 1000
                // with a retention of -50 leaves 950 to pay.
                sums.net[TVatBuckets::Akk] += r.net;
            }
        }
        payable = Round(Round(sums.Total(), amountPrec), 2);
        // The part of the dual-currency items payable in the invoice's currency.
        const double inCurrency = hufSums.Total();
        // The main buckets hold the dual items in forints, so the part payable in currency is
        // taken off: 100000 with 100 in currency at a rate of 390 leaves 61000. That part gets a
        // payable line of its own below.
        if (dualItemPrinted) payable -= Round(inCurrency * h.arfolyam, 0);
        RuleLine();
        char label[96];
        if (!hungarian || dualItemPrinted || (h.allomanyjelleg == 8 && h.mnbkod[0])) {
            if (currencyKind == 4)
                std::snprintf(label, sizeof label, "%s %s:", captions.fizetendo, h.mnbkod);
            else
                std::snprintf(label, sizeof label, "%s HUF:", captions.fizetendo);
        } else {
            std::snprintf(label, sizeof label, "%s", captions.normalfizetendo);
        }
        out << form(12) << label << blank;
        if (payableColour) {
            char amount[64];
            out << (std::string("!/*textcolor07*/") + out.FormatDouble(Round(payable, itemPrec), amount, 2, ""));
        } else {
            // amountPrec may round the value with a negative figure, but the number of printed
            // decimals is held at 0 or above.
            out.AddDouble(Round(payable, amountPrec), std::max(amountPrec, 0), "");
        }
        out << linefeed;
        if (dualItemPrinted) {
            std::snprintf(label, sizeof label, "%s %s:", captions.fizetendo, h.mnbkod);
            out << form(12) << label << blank;
            char amount[64];
            if (payableColour)
                out << (std::string("!/*textcolor07*/") + out.FormatDouble(Round(inCurrency, itemPrec), amount, 2, ""));
            else
                out.AddDouble(Round(inCurrency, itemPrec), 2, "");
            out << linefeed;
        }
        RuleLine();
        out << form(12);
        if (hungarian) {
            const std::string money = currencyKind == 4 ? std::string(h.mnbkod) : huf[0] ? std::string(huf) : "forint";
            out << linefeed << blank << ("azaz " + AmountInWords(payable, money, amountPrec > 0)) << blank << linefeed;
            if (dualItemPrinted) {
                // The part in the invoice's currency, under the sign of the payable.
                const double c = payable < 0 ? -std::fabs(inCurrency) : std::fabs(inCurrency);
                out << blank << ("és "_cp + AmountInWords(c, h.mnbkod, true)) << blank << linefeed;
            }
        }
        out << linefeed;
        PriceDiscountRows();
    }
    // The closing block is on the page now; what follows it (the notes) must still fit.
    linesUsed += size;
    NeedLines(need - size);
    int filler = lineBudget - linesUsed - noteCount - (noteCount ? 1 : 0) - 4 + (hufEquivalent ? 0 : 1) + (hufVat ? 0 : 3);
    if (filler > 0) {
        out.AddLineFeed(filler);
        linesUsed += filler;
    }
    if (noteCount) {
        out << form(2) << captions.megjegyzes << linefeed << form(13);
        for (int i = 0; i < noteBuffer.count; ++i) out << noteBuffer.line(i) << linefeed;
        // The discount lines lie in one text at steps of TNoteLines::kWidth, each ended by a zero.
        for (int i = 0; i < discountLineCount; ++i) out << discountLines->c_str() + i * TNoteLines::kWidth << linefeed;
    }
    if (hufVat) ForintVatLines();
    // The amounts are divided by the rate, so a zero rate leaves the whole line out.
    if (hufEquivalent && h.arfolyam != 0) {
        char rate[64], a[64], b[64], c[64];
        std::string line = std::string(captions.arfolyam) + ": " + out.FormatDouble(h.arfolyam, rate, 3, "0.000") +
                           " HUF/" + h.mnbkod + "; ";
        line += std::string(captions.tetelertek) + ": " + out.FormatDouble(sums.NetTotal() / h.arfolyam, a, 2, "") + " " +
                h.mnbkod + "; ";
        if (sums.VatTotal() != 0)
            line += std::string(captions.afaertek) + ": " + out.FormatDouble(sums.VatTotal() / h.arfolyam, b, 2, "") +
                    " " + h.mnbkod + "; ";
        line += std::string(captions.normalfizetendo) + ": " + out.FormatDouble(payable / h.arfolyam, c, 2, "") + " " +
                h.mnbkod + "; ";
        out << line << linefeed;
    }
    PrintPageFooter();
}

void RegisterInvoicePrintQueries() {
    // The factory passes the arguments on unchanged and casts the list to TSzamlaList, so whoever
    // asks for this query must supply a list of that type or null.
    RegisterListQuery("TSzamlaQuery", [](const ListQueryArgs& a) -> std::unique_ptr<TModulRootQuery> {
        return std::make_unique<TSzamlaQuery>(a.window, a.abort, a.handOverFolder, a.jobSection, a.stream,
                                              static_cast<TSzamlaList*>(a.list), a.target);
    });
    RegisterInvoiceVariantQueries();
}

namespace {
// The comma expression runs the registration while this unit's static data are initialised; the
// value true is there only to give the constant something to hold.
const bool kRegistered = (RegisterInvoicePrintQueries(), true);
}
