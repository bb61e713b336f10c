/*
 * Prints an invoice with numbered item rows, subtotals, a grand-total row, a closing block and, if
 * asked, its VAT in forints. PrintBody sets the order: the item pass comes first, because the rows
 * after it are printed from the sums that PrintItem gathers. Page breaks rest on linesUsed against
 * lineBudget: a block asks NeedLines for its full height before it prints and adds its rows
 * afterwards, so a row added to a block must also be added to its count.
 */
#include "tervix/lists/szlalst/szamlaegyedi2query.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "pageout/prnout.h"
#include "pageout/prnqueue.h"
#include "pageout/prnutil.h"
#include "platform/sys/literal.h"
#include "tervix/lists/modulquery.h"
#include "tervix/lists/szlalst/szamlaparts.h"

using pageout::blank;
using pageout::form;
using pageout::linefeed;
using szamlaparts::Blanks;

// Item, subtotal and closing amounts share the precision itemPrec through this method; unit prices
// are written with unitPrec instead.
void TSzamlaSpec2Query::ItemAmount(double value) { prnOut->AddDouble(value, itemPrec, "-"); }

bool TSzamlaSpec2Query::CurrencyDocument() const { return fej->rec.allomanyjelleg == 4; }

// When this holds, the VAT cells of items and subtotals show a dash and ClosingRows leaves out the
// VAT summary; PrintBody tests it too when it sizes that block.
bool TSzamlaSpec2Query::CurrencyWithoutVat() const { return CurrencyDocument() && vatExempt; }

void TSzamlaSpec2Query::PrintDocumentData() {
    TPrnOut& out = *prnOut;
    const szamlafej_rec& h = fej->rec;
    if (prePrinted)
        out << linefeed;
    else
        RuleLine();
    out << form(7) << captions.fizetesimod << captions.teljesites << captions.kiallitva << captions.fizhatarido
        << captions.szamlaszam << linefeed;
    out << form(8) << payment->rec.fizetesimodnev;
    // With the continuous setting, a fulfilment date equal to the due date and later than the
    // issue date prints as a caption instead of a date: issued 20240301, fulfilled and due
    // 20240331.
    if (continuous && h.teljesites == h.hatarido && h.kelt < h.teljesites)
        out << captions.folyamatos;
    else
        out << DateByTemplate(h.teljesites);
    char number[96];
    // The dates are numbers of the form yyyymmdd, so dividing by 10000 leaves the year: buyer A1,
    // issue date 20240315 and number 77 give "A1/2024/77".
    std::snprintf(number, sizeof number, "%s/%ld/%s", h.vevokod, static_cast<long>(h.kelt / 10000), h.szamlaszam);
    out << DateByTemplate(h.kelt) << DateByTemplate(h.hatarido) << number << linefeed;
    PrintCorrectionReference();
    if (prePrinted)
        out << linefeed;
    else
        RuleLine();
}

void TSzamlaSpec2Query::PrintColumnHeader() {
    TPrnOut& out = *prnOut;
    out << form(9);
    if (!prePrinted) {
        const TSzamlaCaptions& k = captions;
        // Both caption rows write the same eleven cells, and a column that is switched off is
        // filled with blanks, so the captions stay above the item cells.
        const auto row = [&](bool first) {
            out << (first ? "No." : "") << (first ? k.itj : k.itj2);
            if (withItemNumber)
                out << (first ? k.cikkszam : k.cikkszam2);
            else
                out << blank;
            out << (first ? k.megnevezes : k.megnevezes2) << (first ? k.mennyiseg : k.mennyiseg2)
                << (first ? k.egyseg : k.egyseg2);
            if (deliveryPrices)
                out << (first ? k.egysegar : k.egysegar2) << (first ? k.tetelertek : k.tetelertek2)
                    << (first ? k.afa : k.afa2) << (first ? k.afaertek : k.afaertek2)
                    << (first ? k.brutto : k.brutto2);
            else
                Blanks(out, 5);
        };
        row(true);
        if (captions.megnevezes2[0]) {
            out << linefeed;
            row(false);
            // The second caption row is taken off the page's budget, not added to linesUsed.
            --lineBudget;
        }
    }
    out << linefeed << linefeed;
    // Zero tells PrintItem that no item precedes on this page, so no gap row is put under the
    // header.
    lastLine = 0;
}

void TSzamlaSpec2Query::PrintItem() {
    TPrnOut& out = *prnOut;
    const szamlatetel_rec& t = tetel->rec;
    out << form(10);
    const double q = Round(t.mennyiseg, quantityDecimals);
    // The quantity is tested after rounding: with two decimals, 0.004 counts as zero. Such an item
    // is a text line under the name column; it takes no number and adds to no sum.
    if (q == 0) {
        NeedLines(1);
        Blanks(out, 3);
        out << t.megnevezes << linefeed;
        ++linesUsed;
        lastLine = 2;
        return;
    }
    const double net = ItemNet(q, t.kialar);
    const long key = std::lround(t.afakulcs);
    // An item taken as a retention gets no row here and must leave before the VAT, the buckets and
    // the ordinal are touched; ClosingRows lists the retentions under the invoice value.
    if (TakeRetention(t, net)) return;
    const double vat = ItemVat(t.afakulcs, net);
    // The code cell, the supplier's code on lines of its own and the goods remark lines.
    const TItemCodes codes = ItemCodes();
    char remarks[kRemarkLines * kRemarkWidth] = {};
    const int remarkCount = GoodsRemarkLines(t.arukod, remarks);
    const bool gap = itemBlocks && lastLine;
    // The whole item is asked for at once so that it isn't split over two pages. With a supplier's
    // code, two remark lines and a gap that is 1 + 0 + 1 + 2 + 1 = 5 lines.
    NeedLines(1 + (codes.retailerLine.empty() ? 0 : 1) + (codes.supplierLine.empty() ? 0 : 1) + remarkCount +
              (gap ? 1 : 0));
    // The form is chosen again because NeedLines may have started a new page, whose header uses
    // other forms.
    out << form(10);
    if (gap) {
        out << linefeed;
        ++linesUsed;
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d.", itemOrdinal);
    out << buf << t.itj;
    if (withItemNumber)
        out << codes.code;
    else
        out << blank;
    out << t.megnevezes;
    // Quantity and unit stay empty only for a quantity of exactly 1 with neither warehouse code
    // nor unit name, and only while itemQuantity is off.
    const bool showQuantity = itemQuantity || q != 1 || t.raktarkod || t.egysegnev[0];
    if (showQuantity) {
        out.AddDouble(q, quantityDecimals, "-");
        out << t.egysegnev;
    } else {
        out << blank << blank;
    }
    if (deliveryPrices) {
        if (showQuantity || unitPrice)
            out.AddDouble(t.kialar, unitPrec, "-");
        else
            out << blank;
        ItemAmount(net);
        // The key cell shows a dash without VAT, the captions for keys -1 and -2, the first of
        // these also for key 0 on an exempt invoice, and the rate as a number otherwise. The
        // amount cell after it stays empty for those same captioned keys.
        const bool noVat = CurrencyWithoutVat();
        if (noVat)
            out << "-";
        else if (key == -1 || (key == 0 && vatExempt))
            out << captions.tam;
        else if (key == -2)
            out << captions.ahk;
        else
            out << out.FormatDouble(t.afakulcs, buf, 0, "0");
        if (noVat)
            out << "-";
        else if (key == -1 || key == -2 || (key == 0 && vatExempt))
            out << "";
        else
            ItemAmount(vat);
        ItemAmount(net + vat);
    } else {
        Blanks(out, 5);
    }
    quantitySum += q;
    // The bucket returned also decides where the forint amounts go; a negative one keeps the item
    // out of them.
    const int bucket = AddToBuckets(t.afakulcs, net, vat);
    if (subtotalMark) {
        subtotalNet += net;
        subtotalVat += vat;
    }
    if (hufVat && bucket >= 0) {
        // Forint amounts at the invoice's own rate; whole forints when the pad's finance
        // register keeps them so.
        const long unit = GetDevizaEgyseg(this, fej->rec.mnbkod);
        // The rate applies to a number of currency units: a rate of 250 for 100 units gives a
        // factor of 2.5, so a net of 40 becomes 100 forints. A unit of zero or less counts as 1.
        const double factor = fej->rec.arfolyam / (unit > 0 ? unit : 1);
        // Whole forints are rounded item by item, not on the sum: two items of 100.4 make 200, not
        // 201. VAT is added only for the three rate buckets.
        hufSums.net[bucket] += hufWhole ? Round(factor * net, 0) : factor * net;
        if (bucket <= TVatBuckets::Rate3) hufSums.vat[bucket] += hufWhole ? Round(factor * vat, 0) : factor * vat;
    }
    // The supplier's code and the remark lines under the item, after three empty cells.
    const auto extraLine = [&](const char* text) {
        // The feed comes before the text and closes the row above, so the single feed at the end
        // of the method closes the last row, whether or not extra lines were printed.
        out << linefeed;
        ++linesUsed;
        Blanks(out, 3);
        out << text;
    };
    if (!codes.retailerLine.empty()) extraLine(codes.retailerLine.c_str());
    if (!codes.supplierLine.empty()) extraLine(codes.supplierLine.c_str());
    for (int i = 0; i < remarkCount; ++i) extraLine(remarks + i * kRemarkWidth);
    ++itemOrdinal;
    out << linefeed;
    ++linesUsed;
    lastLine = 1;
}

// Takes three lines: separators over the amount columns, the sums, and an empty row. Six blanks
// pass the columns up to the unit, and the caption then stands in the unit-price column.
void TSzamlaSpec2Query::SubtotalRow(const char* caption) {
    TPrnOut& out = *prnOut;
    NeedLines(3);
    out << form(10);
    Blanks(out, 6);
    for (int i = 0; i < 5; ++i) out << pageout::cellseparator;
    out << linefeed << form(10);
    Blanks(out, 6);
    out << caption;
    ItemAmount(subtotalNet);
    out << blank;
    if (CurrencyWithoutVat())
        out << "-";
    else
        ItemAmount(subtotalVat);
    ItemAmount(subtotalNet + subtotalVat);
    out << linefeed << linefeed;
    // Cleared only after printing, so that the next group starts from zero.
    subtotalNet = subtotalVat = 0;
    linesUsed += 3;
}

void TSzamlaSpec2Query::PrintBody() {
    TPrnOut& out = *prnOut;
    const szamlafej_rec& h = fej->rec;
    itemOrdinal = 1;
    totalsPhase = 0;
    linesUsed = 0;
    topLines = emptyLines;
    PrintItemsWithSubtotals();
    // Needs the finished total, so it follows the items; it must also precede the sizing below,
    // which counts the discount lines.
    MakeDiscountLines(h.kelt, h.hatarido, sums.Total(), h.mnbkod);
    // The grand-total row: every accumulator in its column.
    if (deliveryPrices) {
        if (lineBudget < linesUsed + 2) {
            // The rest of the page is fed out before the footer, so that the footer keeps its
            // place; max keeps the feed from going negative on an overfull page.
            out.AddLineFeed(std::max(0, lineBudget - linesUsed));
            PrintPageFooter();
            MakePageHeader();
            PrintColumnHeader();
        }
        RuleLine();
        out << form(10) << captions.vegosszesites;
        // The caption and three blanks bring the quantity to the fifth column, and two more blanks
        // bring the net sum to the eighth, as in the item rows.
        Blanks(out, 3);
        if (quantityTotal != 0)
            out.AddDouble(quantitySum, quantityDecimals, "-");
        else
            out << blank;
        Blanks(out, 2);
        // The sums under their columns: net, (key), VAT, gross.
        ItemAmount(sums.NetTotal());
        out << blank;
        ItemAmount(sums.VatTotal());
        ItemAmount(sums.Total());
        out << linefeed;
        linesUsed += 2;
    }
    // The closing block's size, so that it is never split.
    int size = 0;
    // The size must match ClosingRows row for row, with the same conditions. A Hungarian invoice
    // with two VAT buckets and no advance, retention or discount needs 3 for the VAT summary, 5
    // for the payable and its words, and 1 closing feed: 9 lines.
    const int advanceBucket = AdvanceBucket();
    if (deliveryPrices) {
        if (!CurrencyWithoutVat()) {
            size = 1;
            for (int b = 0; b < TVatBuckets::Count; ++b)
                if (sums.net[b] != 0) ++size;
        }
        if (advanceBucket >= 0) size += 3;
        if (retention && !retentions.empty()) size += static_cast<int>(retentions.size()) + 2;
        size += hungarian ? 5 : 3;
        size += captions.kedvezmeny[0] && h.arszorzo > 0 && h.arszorzo < 1 ? 3 : 1;
    }
    const TNoteLines& noteBuffer = notes && invoiceNotes ? *invoiceNotes : noteLines;
    const int noteCount = noteBuffer.count + discountLineCount;
    // Notes and discount lines share one caption line, counted only if there are any; the forint
    // part takes two lines, its rule and its text.
    const int need = size + noteCount + (noteCount ? 1 : 0) + (hufVat ? 2 : 0);
    NeedLines(need);
    totalsPhase = 1;
    if (deliveryPrices) ClosingRows(advanceBucket);
    // The closing block is on the page now; only what follows it must still fit (checking the
    // whole block again would always break to an empty page).
    linesUsed += size;
    NeedLines(need - size);
    // Pushes the notes and the forint lines to the foot of the page. With a budget of 60, 40 lines
    // used, three notes and forint lines, the filler is 60 - 40 - 3 - 1 - 2 = 14; without forint
    // lines the two lines kept for them are given back, which makes 16.
    const int filler = lineBudget - linesUsed - noteCount - (noteCount ? 1 : 0) - 2 + (hufVat ? 0 : 2);
    if (filler > 0) {
        out.AddLineFeed(filler);
        linesUsed += filler;
    }
    if (noteCount) {
        out << form(2) << captions.megjegyzes << linefeed << form(13);
        for (int i = 0; i < noteBuffer.count; ++i) out << noteBuffer.line(i) << linefeed;
        for (int i = 0; i < discountLineCount; ++i) out << discountLines->c_str() + i * TNoteLines::kWidth << linefeed;
    }
    if (hufVat) ForintLines();
    PrintPageFooter();
}

// Prints from the gathered sums and changes them: the retentions are added to a bucket on the way.
// It must therefore run once per printout, as a second call would add them again.
void TSzamlaSpec2Query::ClosingRows(int advanceBucket) {
    TPrnOut& out = *prnOut;
    const szamlafej_rec& h = fej->rec;
    if (!CurrencyWithoutVat()) {
        RuleLine();
        out << form(10);
        // Indexed by the distance from the Tam bucket, so the captions must stand in the order of
        // the buckets.
        const char* shortCaption[] = {captions.tam, captions.ahk, captions.aam, captions.fad, captions.maa, captions.csm};
        bool firstRow = true;
        char buf[64];
        for (int b = 0; b < TVatBuckets::Count; ++b) {
            // The same test as in PrintBody's sizing, and the two must stay alike. A bucket whose
            // items cancel out, such as 100 and -100, gets no row.
            if (sums.net[b] == 0) continue;
            out << (firstRow ? captions.afaosszesites : "");
            firstRow = false;
            Blanks(out, 6);
            ItemAmount(sums.net[b]);
            if (b <= TVatBuckets::Rate3) {
                out << out.FormatDouble(rates[b], buf, 0, "0");
                ItemAmount(sums.vat[b]);
                ItemAmount(sums.net[b] + sums.vat[b]);
            } else if (b == TVatBuckets::Zero) {
                out << "0";
                ItemAmount(0);
                ItemAmount(sums.net[b]);
            } else {
                out << shortCaption[b - TVatBuckets::Tam] << "";
                ItemAmount(sums.net[b]);
            }
            out << linefeed;
        }
    }
    if (advanceBucket >= 0) {
        RuleLine();
        out << form(10) << captions.szamlaertek;
        Blanks(out, 9);
        // The advance sits in the total as a bucket of its own, so it is taken out here and shown
        // below. A total of 1270 with an advance of -500 gives an invoice value of 1770 and then
        // -500.
        ItemAmount(sums.Total() - sums.net[advanceBucket]);
        out << linefeed << captions.eloleg;
        Blanks(out, 9);
        ItemAmount(sums.net[advanceBucket]);
        out << linefeed;
    }
    if (retention && !retentions.empty()) {
        RuleLine();
        out << form(10) << captions.szamlaertek;
        Blanks(out, 9);
        ItemAmount(sums.Total());
        out << linefeed;
        for (const TRetentionItem& r : retentions) {
            char text[128];
            std::snprintf(text, sizeof text, "%s (ÁFA körön kívül)"_cp, r.text);
            out << text;
            Blanks(out, 9);
            ItemAmount(r.net);
            out << linefeed;
            // Added after the VAT summary and the invoice value were printed, so neither contains
            // the retention, but before the payable is formed, which does. A value of 1000 with a
            // retention of -50 leaves 950 to pay.
            sums.net[TVatBuckets::Akk] += r.net;
        }
    }
    // The payable: every accumulator, not rounded to the amount precision.
    const double payable = sums.Total();
    RuleLine();
    char label[96];
    if (hungarian)
        std::snprintf(label, sizeof label, "%s", captions.normalfizetendo);
    else if (CurrencyDocument())
        std::snprintf(label, sizeof label, "%s %s:", captions.fizetendo, h.mnbkod);
    else
        std::snprintf(label, sizeof label, "%s HUF:", captions.fizetendo);
    out << form(12) << label << blank;
    char amount[64];
    // The colour mark has to be in the same cell as the amount, so the number is first made into
    // text, at the precision ItemAmount would use.
    if (payableColour)
        out << (std::string("!/*textcolor07*/") + out.FormatDouble(payable, amount, itemPrec, "-"));
    else
        ItemAmount(payable);
    out << linefeed;
    RuleLine();
    out << form(12);
    if (hungarian) {
        // The amount in words names the document's currency code on a currency document and
        // "forint" on others.
        const std::string money = CurrencyDocument() ? std::string(h.mnbkod) : "forint";
        out << linefeed << blank << ("azaz " + AmountInWords(payable, money, true) + ".") << blank << linefeed;
    }
    out << linefeed;
    PriceDiscountRows();
}

void TSzamlaSpec2Query::ForintLines() {
    TPrnOut& out = *prnOut;
    // Three buffers are needed because one expression uses all three texts; the rate's text is
    // read a second time for the VAT part.
    char rate[64], base[64], vat[64];
    RuleLine();
    ++linesUsed;
    std::vector<std::string> groups;
    for (int b = TVatBuckets::Rate1; b <= TVatBuckets::Rate3; ++b)
        groups.push_back(std::string(b == TVatBuckets::Rate1 ? "" : " ") + out.FormatDouble(rates[b], rate, 0, "0") +
                         "% alap: " + out.FormatDouble(hufSums.net[b], base, 2, "0.00") + "Ft, " + rate +
                         "% ÁFA: "_cp + out.FormatDouble(ForintVat(b), vat, 2, "0.00") + "Ft;");
    // Every bucket outside the three rates goes into one 0% group, which is left out when the sum
    // is zero.
    double exempt = 0;
    for (int b = TVatBuckets::Zero; b < TVatBuckets::Count; ++b) exempt += hufSums.net[b];
    if (exempt != 0) groups.push_back(std::string(" 0% alap: ") + out.FormatDouble(exempt, base, 2, "0.00") + "Ft;");
    groups.push_back(std::string(" árfolyam: "_cp) + out.FormatDouble(fej->rec.arfolyam, rate, 4, "0.00"));
    // One text, cut into cells at its groups where it is longer than a cell holds (the queue
    // keeps 127 characters of a cell), so that no amount and not the rate is lost.
    out << form(13);
    std::string cell;
    for (const std::string& g : groups) {
        // A group is never divided: with 127 characters to a cell, 100 already there and a group
        // of 40, the cell is written and the group opens the next one. The test for an empty cell
        // avoids writing a blank cell before a single overlong group.
        if (!cell.empty() && cell.size() + g.size() > static_cast<size_t>(TFormatString::MaxText)) {
            out << cell;
            cell.clear();
        }
        cell += g;
    }
    // The exchange rate group is always added, and added last, so there is text left for this
    // final cell.
    out << cell << linefeed;
    ++linesUsed;
}
