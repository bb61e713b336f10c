/*
 * Fills two pre-printed invoice forms on which vertical position is counted by hand: the rows an
 * item sends are added to linesUsed and measured against lineBudget, which MakePageHeader sets.
 * PrintBody drives both classes: it resets the counters, reads the first item, prints the header,
 * then alternates PrintItem and NextItem and ends with the totals. PrintItem both prints an item
 * and adds it to sums, so the totals are complete only after the walk. Format 8 looks for a full
 * page between items, while format 11 does so inside PrintItem, once the item's height is known.
 */
#include "tervix/lists/szlalst/szamlaegyediquery.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "pageout/prnout.h"
#include "pageout/prnutil.h"
#include "tervix/lists/szlalst/szamlaparts.h"

using pageout::blank;
using pageout::form;
using pageout::linefeed;
using szamlaparts::Blanks;

// ---- format 8 ----

void TSzamlaSpecQuery::MakePageHeader() {
    TPrnOut& out = *prnOut;
    const szamlafej_rec& h = fej->rec;
    out << form(0);
    out.AddLineFeed(4);
    out.AddStr(h.vevonev, 31);
    out.AddLineFeed(2);
    out << form(1);
    out.AddStr(h.varos, 21);
    out << linefeed << form(0);
    out.AddStr(h.utca, 31);
    out << linefeed;
    out.AddStr(h.iranyitoszam, 11);
    out.AddLineFeed(8);
    out << form(2) << h.szamlaszam;
    out.AddDate(h.teljesites);
    out << h.vevokod;
    Blanks(out, 3);
    out.AddPageNumber("#");
    out.AddLineFeed(2);
    out << form(3);
    Blanks(out, 4);
    out << payment->rec.fizetesimodnev << blank;
    out.AddLineFeed(3);
    lineBudget = 30;
}

void TSzamlaSpecQuery::PrintItem() {
    TPrnOut& out = *prnOut;
    const szamlatetel_rec& t = tetel->rec;
    out << form(4) << t.megnevezes;
    // The rounded quantity decides the kind of row: 0.004 with two decimals becomes 0, so the item
    // prints as one line of text and adds nothing to sums.
    const double q = Round(t.mennyiseg, quantityDecimals);
    if (q == 0) {
        out << linefeed;
        ++linesUsed;
        return;
    }
    // Two decimals are asked for explicitly, so itemPrec plays no part here; the pad's whole-unit
    // rounding in ItemNet still takes precedence.
    const double net = ItemNet(q, t.kialar, 2);
    const double vat = ItemVat(t.afakulcs, net);
    out << t.egysegnev;
    out.AddDouble(t.mennyiseg, quantityDecimals, nullptr);
    out.AddDouble(t.kialar, 2, nullptr);
    Blanks(out, 4);
    out.AddDouble(net, 2, nullptr);
    // A negative key marks an exempt kind rather than a percentage, so it prints as 0, just as
    // ItemVat calculates with 0.
    out.AddDouble((t.afakulcs < 0 ? 0.0 : t.afakulcs), 0, "0");
    out << linefeed;
    char line[96];
    if (withItemNumber) {
        if (captions.cikkszam[0])
            std::snprintf(line, sizeof line, "%s: %s", captions.cikkszam, t.arukod);
        else
            std::snprintf(line, sizeof line, "%s", t.arukod);
        out << line << linefeed;
        ++linesUsed;
    }
    std::snprintf(line, sizeof line, "%s: %s", captions.itj, t.itj);
    out << line << linefeed;
    // Covers the item's main row and the row just sent; the optional item number row was counted
    // above. An item thus takes two or three lines.
    linesUsed += 2;
    // Zero and negative keys do not go through BucketOf but straight to the Zero net, so this form
    // has no separate exempt kinds: key -2 with a net of 1000 raises that net by 1000 and no VAT.
    const int bucket = t.afakulcs > 0 ? BucketOf(t.afakulcs) : -1;
    if (bucket >= TVatBuckets::Rate1 && bucket <= TVatBuckets::Rate3) {
        sums.net[bucket] += net;
        sums.vat[bucket] += vat;
    } else {
        sums.net[TVatBuckets::Zero] += net;
    }
}

void TSzamlaSpecQuery::PrintBody() {
    TPrnOut& out = *prnOut;
    const szamlafej_rec& h = fej->rec;
    itemOrdinal = 1;
    linesUsed = 0;
    // An invoice without items skips the loop but still gets its header and the totals block.
    bool on = FirstItem();
    MakePageHeader();
    while (on) {
        if (linesUsed >= lineBudget) {
            out << pageout::formfeed;
            ++pageNumber;
            linesUsed = 0;
            MakePageHeader();
        }
        PrintItem();
        on = NextItem();
    }
    // Pushes the totals down to their fixed place: with 12 lines used it feeds 18 + 2 = 20. An
    // item begun on the last free line can carry linesUsed past the budget, so the difference is
    // held at zero and two feeds remain.
    out.AddLineFeed(std::max(0, lineBudget - linesUsed) + 2);
    out << form(5);
    out.AddDouble(sums.NetTotal(), 2, "0");
    out << blank;
    out.AddDouble(sums.NetTotal(), 2, "0");
    out << blank << (h.mnbkod[0] ? h.mnbkod : "Ft");
    out.AddDouble(sums.Total(), 2, "0");
    out.AddLineFeed(3);
    out << form(6);
    // A rate group: gross, net, the rate and its VAT; four empty cells without a net.
    const auto group = [&](int b) {
        // The blanks use up the group's four cells, so whatever follows in the row stays in its
        // own column.
        if (sums.net[b] == 0) return Blanks(out, 4);
        out.AddDouble(sums.net[b] + sums.vat[b], 2, "0");
        out.AddDouble(sums.net[b], 2, "0");
        out.AddDouble(rates[b], 0, "0");
        out.AddDouble(sums.vat[b], 2, "0");
    };
    out.AddDate(h.hatarido);
    group(TVatBuckets::Rate1);
    out << blank;
    // Adding these four nets is enough because PrintItem of this class fills no exempt bucket. The
    // indexes 0 to 2 are Rate1 to Rate3, the same numbering as in rates.
    out.AddDouble(sums.net[0] + sums.net[1] + sums.net[2] + sums.net[TVatBuckets::Zero], 2, "0");
    out << linefeed << blank;
    group(TVatBuckets::Rate2);
    out << blank << blank << linefeed << blank;
    group(TVatBuckets::Rate3);
    out << blank << blank << linefeed << blank;
    const double zero = sums.net[TVatBuckets::Zero];
    if (zero == 0) {
        Blanks(out, 4);
    } else {
        // Without VAT the gross equals the net, so the same amount goes into both cells, followed
        // by rate 0 and VAT 0.
        out.AddDouble(zero, 2, "0");
        out.AddDouble(zero, 2, "0");
        out << "0" << "0";
    }
    out << blank << blank << linefeed;
    Blanks(out, 6);
    out.AddDouble(sums.VatTotal(), 2, "0");
    out << linefeed;
    if (copyCount != 0) {
        out << linefeed;
        Blanks(out, 6);
        out << captions.peldanyszam << linefeed;
    }
}

// ---- format 11 ----

void TSzamlaSpec3Query::NextPage() {
    *prnOut << pageout::formfeed;
    // Callers come here before sending any row of the block that did not fit, so the block starts
    // whole on the new page with its count at zero.
    ++pageNumber;
    linesUsed = 0;
    MakePageHeader();
}

void TSzamlaSpec3Query::MakePageHeader() {
    TPrnOut& out = *prnOut;
    const szamlafej_rec& h = fej->rec;
    out.AddLineFeed(2);
    // A foreign-language invoice takes its title from the captions and falls back on the print
    // mode's heading when that caption is empty.
    const char* title = hungarian ? invoicePrintMode->rec.fejlec
                        : captions.szamla[0] ? captions.szamla
                                             : invoicePrintMode->rec.fejlec;
    out << form(0) << title;
    out.AddLineFeed(2);
    char text[200];
    std::snprintf(text, sizeof text, "%s - %s - %s", reprint ? captions.ujraEredeti : captions.eredeti,
                  captions.peldanyszam, captions.oldal);
    out << form(1);
    out.AddTotalPageNumber(text);
    out.AddLineFeed(8);
    out << form(2) << captions.vevo << linefeed << form(3);
    out.AddStr(h.vevonev, 31);
    out.AddLineFeed(2);
    out << form(4);
    out.AddStr(h.varos, 21);
    out << linefeed << form(5);
    out.AddStr(h.utca, 31);
    out << linefeed << form(5);
    // The partner record holds usable data only while partnerFound is set for this invoice;
    // otherwise the postal code stands alone and no tax number is printed.
    const bool partnerOn = partnerDbOpen && partnerFound;
    if (partnerOn && partner->rec.orszag[0]) {
        std::snprintf(text, sizeof text, "%s, %s", h.iranyitoszam, partner->rec.orszag);
        out << text;
    } else {
        out.AddStr(h.iranyitoszam, 11);
    }
    out << linefeed << form(6) << h.vevokod << h.szamlaszam;
    out.AddDate(h.kelt);
    out << linefeed;
    if (partnerOn && partner->rec.adoszam[0]) out << form(5) << partner->rec.adoszam;
    // The feed is outside the condition above, so the payment row keeps its height with or without
    // a tax number.
    out.AddLineFeed(5);
    out << form(7) << captions.fizetesimod << payment->rec.fizetesimodnev << DateByTemplate(h.teljesites) << linefeed
        << captions.fizhatarido << DateByTemplate(h.hatarido);
    out.AddLineFeed(4);
    // Room for nine items of three lines when there are no gaps, text lines or remarks.
    lineBudget = 27;
}

void TSzamlaSpec3Query::PrintItem() {
    TPrnOut& out = *prnOut;
    const szamlatetel_rec& t = tetel->rec;
    const double q = Round(t.mennyiseg, quantityDecimals);
    if (q == 0) {
        if (lineBudget < linesUsed + 1) NextPage();
        out << form(8) << blank << t.megnevezes << linefeed;
        ++linesUsed;
        lastLine = 2;
        return;
    }
    const double net = ItemNet(q, t.kialar);
    const double vat = ItemVat(t.afakulcs, net);
    char remarks[kRemarkLines * kRemarkWidth] = {};
    // The remarks are collected before anything is printed because their number is part of the
    // item's height. With 22 lines used, two remarks and a gap, 22 + 3 + 2 + 1 = 28 exceeds 27 and
    // the item moves to the next page.
    const int remarkCount = GoodsRemarkLines(t.arukod, remarks);
    const bool gap = itemBlocks && lastLine;
    if (lineBudget < linesUsed + 3 + remarkCount + (gap ? 1 : 0)) NextPage();
    out << form(8);
    if (gap) {
        out << linefeed;
        ++linesUsed;
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d.", itemOrdinal);
    out << buf << t.itj;
    // The quantity is left out only when itemQuantity is off, the quantity is exactly 1 and the
    // item has neither a warehouse nor a unit. Two blanks then keep the later cells in place.
    const bool showQuantity = itemQuantity || q != 1 || t.raktarkod || t.egysegnev[0];
    if (showQuantity) {
        out.AddDouble(q, quantityDecimals, nullptr);
        out << t.egysegnev;
    } else {
        out << blank << blank;
    }
    if (showQuantity || unitPrice)
        out.AddDouble(t.kialar, unitPrec, nullptr);
    else
        out << blank;
    out << fej->rec.mnbkod;
    // The key is rounded to a whole number to recognise the exempt kinds. A zero key under
    // vatExempt gets the same caption as -1, matching the Tam bucket that BucketOf gives it.
    const long k = std::lround(t.afakulcs);
    const bool noVat = fej->rec.allomanyjelleg == 4 && vatExempt;
    if (noVat) {
        out << "-";
    } else if (k == -1 || (k == 0 && vatExempt)) {
        out << captions.tam;
    } else if (k == -2) {
        out << captions.ahk;
    } else {
        char rate[64];
        std::snprintf(rate, sizeof rate, "%s%%", out.FormatDouble(t.afakulcs, buf, 0, "0"));
        out << rate;
    }
    out.AddDouble(net, itemPrec, nullptr);
    out << linefeed << blank << t.megnevezes;
    for (int i = 0; i < 5; ++i) out << blank;
    if (noVat)
        out << "-";
    else if (k == -1 || k == -2 || (k == 0 && vatExempt))
        out << "";
    else
        out.AddDouble(vat, itemPrec, nullptr);
    out << linefeed;
    for (int i = 0; i < 7; ++i) out << blank;
    out.AddDouble(net + vat, itemPrec, nullptr);
    quantitySum += q;
    AddToBuckets(t.afakulcs, net, vat);
    PrintItemRemark(remarks, remarkCount);
    ++itemOrdinal;
    out << linefeed;
    // Counts the item's own three rows; the gap before it was counted when it was sent.
    linesUsed += 3;
    // Any nonzero value lets itemBlocks put a gap before the next item; PrintBody starts from 0,
    // so the first item gets none.
    lastLine = 1;
}

void TSzamlaSpec3Query::PrintBody() {
    TPrnOut& out = *prnOut;
    itemOrdinal = 1;
    linesUsed = 0;
    lastLine = 0;
    bool on = FirstItem();
    MakePageHeader();
    while (on) {
        PrintItem();
        on = NextItem();
    }
    const int notes = noteLines.count;
    // The notes need one more line for their heading: three notes take four lines, no notes take
    // none.
    const int noteSpace = notes + (notes ? 1 : 0);
    if (lineBudget < linesUsed + noteSpace) NextPage();
    // Places the notes directly above the totals: with 12 lines used and four needed for notes, 27
    // - 12 - 4 = 11 lines are fed.
    out.AddLineFeed(std::max(0, lineBudget - linesUsed - noteSpace));
    if (notes) {
        out << form(2) << captions.megjegyzes << linefeed << form(9);
        for (int i = 0; i < notes; ++i) out << noteLines.line(i) << linefeed;
    }
    out.AddLineFeed(4);
    out << form(10);
    out.AddDouble(sums.NetTotal(), itemPrec, nullptr);
    // At most two VAT groups, in bucket order; the exempt kinds show their caption and "-".
    const char* exemptCaption[] = {captions.tam, captions.ahk, captions.aam, captions.fad, captions.maa, captions.csm};
    int groups = 0;
    for (int b = 0; b < TVatBuckets::Count && groups < 2; ++b) {
        if (sums.net[b] == 0) continue;
        ++groups;
        if (b <= TVatBuckets::Rate3) {
            out.AddDouble(rates[b], 0, "0");
            out.AddDouble(sums.vat[b], itemPrec, nullptr);
        } else if (b == TVatBuckets::Zero) {
            out << "0";
            out.AddDouble(0, itemPrec, nullptr);
        } else {
            // The caption array must keep the bucket order that starts at Tam: key -3 lands in Tam
            // + 2 and so picks the third caption, aam.
            out << exemptCaption[b - TVatBuckets::Tam];
            out.AddDouble(0, itemPrec, nullptr);
        }
    }
    // Unused groups still take their two cells, so the grand total stays in its own column.
    for (; groups < 2; ++groups) out << blank << blank;
    out.AddDouble(sums.Total(), itemPrec, nullptr);
    out << linefeed;
}
