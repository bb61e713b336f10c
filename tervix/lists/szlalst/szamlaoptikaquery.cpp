/*
 * Prints an invoice as a form with fixed line positions over full-page pictures. PrintBody drives
 * it: it loads the closing texts, reads the items one ahead so that a text item can join the
 * priced item before it, then prints the VAT summary, the total, the notes and the closing lines.
 * Check, MakePageHeader and PrintPageFooter share linesUsed and lineBudget, which decide where a
 * page ends. Check may leave another form selected, so its callers choose their form again.
 * PrintOpticianItem adds its amounts to the buckets in sums, so the summary has to follow the last
 * item.
 */
#include "tervix/lists/szlalst/szamlaoptikaquery.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "pageout/prnout.h"
#include "pageout/prnutil.h"
#include "tervix/lists/szlalst/szamlaparts.h"
#include "pageout/xyprofile.h"
#include "platform/sys/files.h"
#include "platform/sys/literal.h"

using pageout::blank;
using pageout::form;
using pageout::linefeed;
using szamlaparts::Blanks;

namespace {

// Keeps at most 63 bytes of an address line; a shorter or empty text comes back whole.
std::string Cut63(const std::string& text) { return text.substr(0, 63); }

}  // namespace

TSzamlaSpec4Query::TSzamlaSpec4Query(TWindow* window, TAbortWindow* abort, const char* handOverFolder,
                                     const char* jobSection, TPrnOut* stream, TSzamlaList* list, int target)
    : TSzamlaQuery(window, abort, handOverFolder, jobSection, stream, list, target) {
    // The goods remarks are always printed under the items, so the goods data are read.
    itemNotes = 1;
    // GoodsRemarkOf gives no text unless itemNotes is set and the stock database is open, so the
    // remarks under the items depend on both settings.
    needsStockDb = true;
}

std::string TSzamlaSpec4Query::ColourPicture() const {
    return sys::JoinPath(handOverFolder, "lumesa.bmp").c_str();
}

std::string TSzamlaSpec4Query::GreyPicture() const {
    return sys::JoinPath(handOverFolder, "lumesabw.bmp").c_str();
}

// Fills the page up to lineBudget and ejects it: with a budget of 42 and 30 lines used it sends 12
// line feeds, at 42 or more none. It does not begin the next page; Check does that by calling
// MakePageHeader, while PrintBody ends with this call.
void TSzamlaSpec4Query::PrintPageFooter() {
    TPrnOut& out = *prnOut;
    if (lineBudget > linesUsed) out.AddLineFeed(lineBudget - linesUsed);
    out << pageout::formfeed;
    ++pageNumber;
    linesUsed = 0;
}

// Keeps a block of n lines on one page. With a budget of 42 and 40 lines used, n = 2 still fits
// and n = 3 starts a new page. After a break the header has left form 1 selected.
void TSzamlaSpec4Query::Check(int n) {
    if (lineBudget >= linesUsed + n) return;
    PrintPageFooter();
    MakePageHeader();
}

// The order of cells and line feeds puts the data on the lines of the picture, so a missing value
// is printed as a blank cell and not left out. It ends by giving the rest of the page a fresh
// budget of 42 lines.
void TSzamlaSpec4Query::MakePageHeader() {
    TPrnOut& out = *prnOut;
    const szamlafej_rec& h = fej->rec;
    // The pictures belong to the job: each is drawn under every page of its copy.
    if (pageNumber == 1) {
        TXyProfile pageout("PAGEOUT", nullptr);
        // The default margin of 20 gives 7.87, rounded to 8, so left is 0; a margin of 30 gives
        // 11.81, rounded to 12, so left is 4.
        const long left = std::lround(Round(pageout.GetDouble("LEFT MARGIN", 20) * 0.3937007874, 0)) - 8;
        out.AddImage(ColourPicture().c_str(), 0, 256 * 1 + 1, left, 0, 768, 1114, 1);
        // The third argument is 257 for copy 1, 513 for copy 2 and 769 for copy 3. With one copy
        // the loop does not run.
        for (int c = 2; c <= copies; ++c) out.AddImage(GreyPicture().c_str(), 0, 256 * c + 1, left, 0, 768, 1114, 1);
    }
    extraAddress = 0;
    const bool partnerOn = partnerDbOpen && partnerFound;
    std::string address[3];
    // Kind 4 prints street, postcode with town, then the partner's country, which stays empty when
    // no partner was found. Other kinds print town, street and postcode as three separate texts.
    if (h.allomanyjelleg == 4) {
        address[0] = h.utca;
        address[1] = std::string(h.iranyitoszam) + (h.iranyitoszam[0] ? " " : "") + h.varos;
        address[2] = partnerOn ? partner->rec.orszag : "";
    } else {
        address[0] = h.varos;
        address[1] = h.utca;
        address[2] = h.iranyitoszam;
    }
    out << form(1);
    out.AddLineFeed(8);
    Blanks(out, 5);
    out << linefeed;
    char text[200];
    std::snprintf(text, sizeof text, "%s - %s - %s", h.nyomtatva > 1 ? captions.ujraEredeti : captions.eredeti,
                  captions.peldanyszam, captions.oldal);
    Blanks(out, 2);
    out.AddTotalPageNumber(text);
    Blanks(out, 2);
    out << linefeed;
    Blanks(out, 5);
    out << linefeed;
    Blanks(out, 3);
    out << DateByTemplate(h.kelt) << blank << linefeed;
    Blanks(out, 5);
    out << linefeed;
    Blanks(out, 3);
    out << DateByTemplate(h.hatarido) << (h.mnbkod[0] ? h.mnbkod : "HUF") << linefeed;
    out << linefeed;
    out << blank;
    if (partnerOn && partner->rec.adoszam[0])
        out << partner->rec.adoszam;
    else
        out << blank;
    out << blank << payment->rec.fizetesimodnev << blank << blank << h.szamlaszam << linefeed;
    out.AddLineFeed(3);
    out << form(6) << h.vevonev;
    for (const std::string& a : address) out << Cut63(a);
    out << linefeed << form(1);
    lineBudget = 42;
    linesUsed = 0;
}

// Prints an item with its remarks and adds it to the totals. A row whose quantity rounds to zero,
// such as 0.004 at two decimals, is plain text: it gets no ordinal and adds nothing to the sums.
void TSzamlaSpec4Query::PrintOpticianItem(const szamlatetel_rec& t, const char* description) {
    TPrnOut& out = *prnOut;
    out << form(2);
    const double q = Round(t.mennyiseg, quantityDecimals);
    if (q == 0) {
        Check(1);
        out << form(2);
        Blanks(out, 3);
        out << t.megnevezes << linefeed;
        ++linesUsed;
        lastLine = 2;
        return;
    }
    const double net = ItemNet(q, t.kialar);
    const double vat = ItemVat(t.afakulcs, net);
    std::string lower = t.megnevezes;
    Hstrlwr(lower.data());
    // The item's own name goes on a second row when the description has taken its place in the
    // first. It is left out if it contains "optikai" or "lencse"; the search runs on the
    // lowercased copy, so capitals in the name do not matter.
    const bool nameLine = description && lower.find("optikai") == std::string::npos &&
                          lower.find("lencse") == std::string::npos;
    char remarks[kRemarkLines * kRemarkWidth] = {};
    const int remarkCount = GoodsRemarkLines(t.arukod, remarks);
    const bool gap = itemBlocks && lastLine;
    // Everything the item prints is counted beforehand, so it is not split between pages: two
    // remark lines, a gap and a name line make 5. gap was fixed before this call, so the count and
    // the printed lines agree even after a page change.
    Check(1 + remarkCount + (gap ? 1 : 0) + (nameLine ? 1 : 0));
    out << form(2);
    if (gap) {
        out << linefeed;
        ++linesUsed;
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d.", itemOrdinal);
    out << buf << t.itj;
    if (description)
        out << description << t.arukod;
    else
        out << blank << t.megnevezes;
    // A quantity of exactly 1 is hidden when itemQuantity is off and the item has neither a
    // warehouse nor a unit name. The unit price then appears only if unitPrice asks for it.
    const bool showQuantity = itemQuantity || q != 1 || t.raktarkod || t.egysegnev[0];
    if (showQuantity)
        out.AddDouble(q, quantityDecimals, nullptr);
    else
        out << blank;
    if (showQuantity || unitPrice)
        out.AddDouble(t.kialar, unitPrec, nullptr);
    else
        out << blank;
    out.AddDouble(net, itemPrec, nullptr);
    const long k = std::lround(t.afakulcs);
    // This test has to come first: on a kind 4 invoice marked vatExempt the dash replaces the
    // captions and the rate that the later branches would print.
    if (fej->rec.allomanyjelleg == 4 && vatExempt)
        out << "-";
    else if (k == -1 || (k == 0 && vatExempt))
        out << captions.tam;
    else if (k == -2)
        out << captions.ahk;
    else
        out.AddDouble(t.afakulcs, 0, "0");
    out.AddDouble(net + vat, itemPrec, nullptr);
    if (nameLine) {
        out << linefeed;
        ++linesUsed;
        Blanks(out, 3);
        out << lower;
        Blanks(out, 5);
    }
    quantitySum += q;
    AddToBuckets(t.afakulcs, net, vat);
    // The row above is still open, so each remark begins with a line feed, and the one after the
    // loop closes the last line. The remarks lie in one block at steps of kRemarkWidth.
    for (int i = 0; i < remarkCount; ++i) {
        out << linefeed;
        ++linesUsed;
        Blanks(out, 3);
        out << remarks + i * kRemarkWidth;
    }
    ++itemOrdinal;
    lastLine = 1;
    out << linefeed;
    ++linesUsed;
}

void TSzamlaSpec4Query::PrintBody() {
    TPrnOut& out = *prnOut;
    const szamlafej_rec& h = fej->rec;
    {
        const TListProfile p(language, captionFile.c_str());
        p.GetString("koszonettel", thanks_, sizeof thanks_, nullptr);
        p.GetString("udvozles", greeting_, sizeof greeting_, nullptr);
        p.GetString("alairo", signatory_, sizeof signatory_, nullptr);
        p.GetString("beosztas", position_, sizeof position_, nullptr);
    }
    itemOrdinal = 1;
    linesUsed = 0;
    lastLine = 0;
    bool on = FirstItem();
    MakePageHeader();
    // A priced item with a goods code takes the text item after it as its description.
    while (on) {
        // A copy is needed because NextItem replaces tetel->rec before this item is printed.
        const szamlatetel_rec item = tetel->rec;
        const bool priced = Round(item.mennyiseg, quantityDecimals) != 0 && item.arukod[0];
        on = NextItem();
        // For a priced item followed by two text items, the first text becomes the description and
        // the second is printed as a text row of its own.
        if (on && priced && Round(tetel->rec.mennyiseg, quantityDecimals) == 0) {
            const std::string description = tetel->rec.megnevezes;
            PrintOpticianItem(item, description.c_str());
            on = NextItem();
        } else {
            PrintOpticianItem(item, nullptr);
        }
    }
    out << form(0) << pageout::cellseparator;
    out.AddLineFeed(2);
    linesUsed += 2;

    // The VAT summary.
    out << form(3);
    char rate[64];
    const auto row = [&](const std::string& label, double value) {
        out << label;
        out.AddDouble(value, itemPrec, "");
        out << linefeed;
        ++linesUsed;
    };
    for (int b = TVatBuckets::Rate1; b <= TVatBuckets::Rate3; ++b) {
        // The base and the tax of a rate take one line each and are reserved together, so they
        // stay on the same page.
        Check(2);
        out << form(3);
        if (sums.net[b] == 0) continue;
        const std::string r = out.FormatDouble(rates[b], rate, 0, "0");
        row(szamlaparts::RateCaption(r, captions.adoalaposszeg), sums.net[b]);
        row(szamlaparts::RateCaption(r, captions.afaosszeg), sums.vat[b]);
    }
    Check(1);
    out << form(3);
    if (sums.net[TVatBuckets::Zero] != 0)
        row(h.allomanyjelleg == 4 ? std::string(captions.adomentes) : szamlaparts::RateCaption("0", captions.adoalaposszeg),
            sums.net[TVatBuckets::Zero]);
    const std::pair<int, const char*> exempt[] = {
        {TVatBuckets::Tam, captions.afatargyiadomentes}, {TVatBuckets::Akk, captions.afahatalyonkivul},
        {TVatBuckets::Aam, captions.alanyiadomentes},    {TVatBuckets::Fad, captions.forditottadozasu},
        {TVatBuckets::Maa, captions.mentesadoalol},      {TVatBuckets::Csm, captions.csoportosmentes}};
    for (const auto& [b, caption] : exempt) {
        if (b <= TVatBuckets::Fad) {
            Check(1);
            out << form(3);
        }
        if (sums.net[b] != 0) row(caption, sums.net[b]);
    }

    // The total twice, and in words.
    const double total = Round(sums.Total(), itemPrec);
    // Three lines for the totals and two for the amount in words are reserved at once.
    Check(5);
    out << form(3);
    for (int i = 0; i < 4; ++i) out << pageout::cellseparator;
    out << linefeed << captions.vegosszesites;
    out.AddDouble(total, itemPrec, nullptr);
    out << captions.vegosszesites;
    out.AddDouble(total, itemPrec, nullptr);
    out << linefeed;
    for (int i = 0; i < 4; ++i) out << pageout::cell2separator;
    out << linefeed;
    linesUsed += 3;
    {
        const bool foreignMoney = h.allomanyjelleg == 4 || (h.allomanyjelleg == 8 && h.mnbkod[0]);
        const std::string money = foreignMoney ? std::string(h.mnbkod) : std::string("forint");
        out << form(3) << linefeed << ("azaz " + AmountInWords(total, money, amountPrec > 0)) << linefeed;
        linesUsed += 2;
    }

    // The notes and the closing texts.
    const int notes = noteLines.count;
    Check(3 + notes + (notes ? 1 : 0));
    // Pushes the notes to the foot of the page, leaving three lines below them. With 42 lines, 20
    // used and 2 notes the filler is 16, and heading and notes then end at 39; without notes the
    // filler is 19 and also ends at 39.
    const int filler = lineBudget - linesUsed - notes - 4 + (notes ? 0 : 1);
    if (filler > 0) {
        out.AddLineFeed(filler);
        linesUsed += filler;
    }
    if (notes) {
        out << form(5) << captions.megjegyzes << linefeed;
        ++linesUsed;
        for (int i = 0; i < notes; ++i) {
            out << form(5) << blank << noteLines.line(i) << linefeed;
            ++linesUsed;
        }
    }
    out << form(4) << linefeed << thanks_ << linefeed << greeting_ << linefeed << blank << signatory_ << linefeed
        << blank << position_;
    out.AddLineFeed(2);
    linesUsed += 6;
    PrintPageFooter();
}
