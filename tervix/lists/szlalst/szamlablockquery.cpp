/*
 * Prints a single invoice or delivery note on 40-column receipt paper. PrintList finds the header
 * record, checks the items' VAT keys and calls PrintReceipt; the second class has its own
 * PrintReceipt for another layout. Lines are built piece by piece: Field and Indent queue parts in
 * the block control, and Full or Line sends the line. Pricing an item also adds it to the VAT
 * sums, so summary and total can be printed only after the items.
 */
#include "tervix/lists/szlalst/szamlablockquery.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "pageout/printinfo.h"
#include "pageout/prnout.h"
#include "pageout/prnutil.h"
#include "pageout/xyprofile.h"
#include "platform/sys/literal.h"
#include "tervix/lists/listcore/listcore.h"
#include "tervix/lists/szlalst/szamlaparts.h"

using szamlaparts::Labelled;
using szamlaparts::PostTown;
using szamlaparts::RateCaption;
using szamlaparts::StreetLine;

TSzamlaBlockQuery::TSzamlaBlockQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder,
                                     const char* jobSection, TPrnOut* stream, TSzamlaList* list)
    : TSzamlaRootQuery(window, abort, handOverFolder, jobSection, stream, list, 32),
      block_(std::make_unique<BlockControl>(stream)) {
    // The receipt settings come from the section BLOKK of the user's ini file, read once when the
    // query is created.
    char ini[300];
    GetUserIni(window, ini);
    block_->ReadProfile(ini, "BLOKK");
}

TSzamlaBlockQuery::~TSzamlaBlockQuery() { block_.reset(); }

int TSzamlaBlockQuery::QueryNonFilterData() {
    // Cleared before the base call and not after it: SplitNote sets this count, and a later reset
    // would discard a note split during that call. An invoice without a note then prints none.
    receiptNoteCount = 0;
    return TSzamlaRootQuery::QueryNonFilterData();
}

// Breaks the note into lines of kNoteWidth and keeps their number for PrintReceipt. The buffer is
// wiped first, so no text of a longer earlier note remains behind a shorter one. Null is treated
// as an empty note.
int TSzamlaBlockQuery::SplitNote(const char* note) {
    std::memset(receiptNote, 0, sizeof receiptNote);
    receiptNoteCount = MakeUp(note ? note : "", kNoteLines, kNoteWidth, receiptNote);
    return 1;
}

// True when the invoice belongs to the partner set up for goods lists, matched by customer code or
// by name. An empty partner setting ends the test early, since it would otherwise equal an empty
// customer name. An empty customer code is not compared, so the name decides.
bool TSzamlaBlockQuery::GoodsListMode() const {
    if (!goodsReceipt || !goodsReceiptPartner[0]) return false;
    const szamlafej_rec& h = fej->rec;
    return (h.vevokod[0] && Hstricmp(h.vevokod, goodsReceiptPartner) == 0) ||
           Hstricmp(h.vevonev, goodsReceiptPartner) == 0;
}

int TSzamlaBlockQuery::PrintList() {
    // Only the invoice of the first serial: the receipt prints one invoice per run.
    const int32_t key[3] = {static_cast<int32_t>(documentKind), static_cast<int32_t>(padCode),
                            static_cast<int32_t>(firstSerial)};
    // The same key serves as lower and upper bound, so at most the one document with this kind,
    // pad and serial is found. Status 2 means there is none and is reported as an empty list, not
    // as an error.
    const int status = InitQuery(fej.get(), 12, dbrec::szamla::K_SZAMLAFEJ_AZON, key, key, 0);
    if (status == 2) return kListNothing;
    if (status != 0) return status;
    if (Stopped()) return kListStopped;
    // An item whose VAT key fits none of the invoice's rates would be left out of the VAT summary
    // and the payable: the invoice is refused as the main printout refuses it.
    if (const int check = CheckItemBuckets()) return check;
    PrintJobHeader();
    PrintReceipt();
    // CheckPrinted runs even if the user has stopped the job meanwhile; kListStopped then takes
    // precedence over its result.
    const int check = CheckPrinted(fej->rec.nyomtatva);
    if (Stopped()) return kListStopped;
    return check;
}

// ---- line building ----

void TSzamlaBlockQuery::Field(int width, int align, const std::string& text, int style) {
    std::string copy = text;
    block_->AddField(width, align, copy.c_str(), style);
    // One styled field marks the whole line, and the mark stays until Full or Line has sent it.
    // Full uses it to choose how the line is printed.
    if (style) styled_ = true;
}

// Adds the last field and sends the line with all that Field queued before it. The widths of one
// line are meant to fill 40 positions, as in 2 + 9 + 29 for the seller's tax number.
void TSzamlaBlockQuery::Full(int width, int align, const std::string& text, int style) {
    Field(width, align, text, style);
    // A line with escape sequences is printed whole: cut at 40 bytes it would lose the end of
    // its text and the sequence that ends the emphasis.
    if (styled_)
        block_->PrintLine();
    else
        block_->PrintField(0, 0, "", 0);
    styled_ = false;
}

// Sends what is queued; with nothing queued it serves as a blank line.
void TSzamlaBlockQuery::Line() {
    block_->PrintLine();
    styled_ = false;
}

void TSzamlaBlockQuery::Indent(int column) { Field(column, 0, ""); }

void TSzamlaBlockQuery::Rule(char byte) { Full(40, 0, std::string(40, byte)); }

std::string TSzamlaBlockQuery::Money(double value, const char* zeroText) {
    char buf[64];
    // The text is formed in a local buffer, so it is returned as a string of its own. zeroText is
    // what the formatter gets for a zero amount; the callers choose between "0", "-" and none.
    return format_.FormatDouble(value, buf, 2, zeroText);
}

std::string TSzamlaBlockQuery::Date(long date) {
    char buf[64];
    return format_.FormatDate(date, buf, 1, 0, 0);
}

// Prices one item, returns its net and hands back the VAT through the reference. Each call also
// adds the item to the VAT sums, so it must be called exactly once per printed item. Pass the
// rounded quantity, so that sums and printed amounts rest on the same figure.
double TSzamlaBlockQuery::PriceItem(double q, double& vat, bool subtotals) {
    const szamlatetel_rec& t = tetel->rec;
    const double net = ItemNet(q, t.kialar);
    vat = ItemVat(t.afakulcs, net);
    AddToBuckets(t.afakulcs, net, vat);
    if (subtotals) {
        subtotalNet += net;
        subtotalVat += vat;
    }
    return net;
}

// ---- the receipt ----

void TSzamlaBlockQuery::SubtotalLine(const char* caption) {
    Rule(kReceiptDash);
    Field(26, 0, caption);
    Full(14, 2, Money(subtotalNet + subtotalVat, "0"));
    prnOut->AddLineFeed();
    // Reset after printing, so the next section starts from zero and no item is counted in two
    // subtotals.
    subtotalNet = subtotalVat = 0;
}

void TSzamlaBlockQuery::PrintReceipt() {
    TPrnOut& out = *prnOut;
    const szamlafej_rec& h = fej->rec;
    const szlaceg_rec& s = seller->rec;
    const TSzamlaCaptions& k = captions;
    goodsList = GoodsListMode();

    // A goods list is printed in one copy, whatever number the job asks for.
    out.AddNumberofCopies(goodsList ? 1 : copies);
    if (emptyLines > 0) out.AddLineFeed(emptyLines);

    // The title banner: the text over the middle of a rule.
    {
        // The text replaces the middle of a full rule, so the banner stays 40 wide. A text of 12
        // bytes with its blanks starts at (40 - 12) / 2 = 14, leaving 14 rule bytes on either
        // side.
        std::string banner(40, kReceiptRule);
        if (goodsList && k.blokkSzamla[0]) {
            std::string text = std::string(" ") + k.blokkSzamla + " ";
            if (text.size() > 40) text.resize(40);
            banner.replace((40 - text.size()) / 2, text.size(), text);
        } else if (layoutKind == 2) {
            banner = "źźźźźźźź Egyszerűsített számla źźźźźźźźź"_cp;
        } else {
            std::string text = std::string(" ") + invoicePrintMode->rec.fejlec + " ";
            // Needed for more than looks: 40 - text.size() is unsigned and would wrap around for a
            // longer text, and replace would then throw.
            if (text.size() > 40) text.resize(40);
            banner.replace((40 - text.size()) / 2, text.size(), text);
        }
        Full(40, 0, banner);
    }
    // A first print gets a blank line in place of the copy caption, so the lines below stay at the
    // same height.
    if (h.nyomtatva > 1)
        Full(40, 2, k.masolat, 3);
    else
        Line();

    // The seller.
    Full(40, 0, k.szallito, 1);
    Indent(2), Full(35, 0, s.cegnev);
    Indent(2), Full(35, 0, PostTown(s.iranyitoszam, s.varos));
    Indent(2), Full(35, 0, StreetLine(s, false));
    Indent(2), Field(9, 0, "Adóig.sz.:"_cp, 1), Full(29, 0, s.adoszam);
    // The licence text of the seller is taken from the field banknev.
    if (receiptLicence) Indent(2), Field(10, 0, k.blokkSzallitoJoveng, 1), Full(28, 0, s.banknev);
    out.AddLineFeed();

    // The buyer, left out of a goods list. The tax-number and licence lines keep to the
    // receipt's 40 positions (2 + 15 + 23).
    if (!goodsList) {
        Full(40, 0, k.vevo, 1);
        Indent(2), Full(35, 0, h.vevonev);
        Indent(2), Full(35, 0, PostTown(h.iranyitoszam, h.varos));
        Indent(2), Full(35, 0, StreetLine(h, false));
        // The partner record is read only if it was found; otherwise it does not belong to this
        // buyer. Lines with nothing to show are left out entirely.
        if (partnerFound && partner->rec.adoszam[0])
            Indent(2), Field(15, 0, "Adóig.sz.:"_cp, 1), Full(23, 0, partner->rec.adoszam);
        if (partnerFound && partner->rec.jovedekiengedely[0])
            Indent(2), Field(15, 0, k.blokkVevoJoveng, 1), Full(23, 0, partner->rec.jovedekiengedely);
        out.AddLineFeed();
    }

    // Date and number.
    Field(10, 0, Date(h.teljesites));
    // A goods list without a caption of its own falls back to the usual one.
    const char* label = goodsList && k.blokkSzamlaszam[0] ? k.blokkSzamlaszam : k.szamlaszam;
    Full(30, 2, Labelled(label, h.szamlaszam));

    // Column captions.
    Rule(kReceiptRule);
    Field(6, 0, "ÁFA%"_cp), Field(10, 0, k.itj), Full(24, 0, "Megnevezés"_cp);
    Indent(3), Field(12, 0, k.egysegar), Field(12, 1, k.mennyiseg), Full(13, 2, k.brutto);
    Rule(kReceiptRule);

    // The items with the subtotals of goods and packaging.
    for (bool on = FirstItem(); on;) {
        // Saved before NextItem, which moves tetel on to the following record.
        const char first = tetel->rec.arukod[0];
        PrintReceiptItem();
        if (receiptSections) out.AddLineFeed();
        on = NextItem();
        if (!subtotalMark) continue;
        const char next = on ? tetel->rec.arukod[0] : 0;
        // SameChar gives 0 for equal characters, like a string comparison. At the end of the items
        // `differs` is false, and the end is handled by !on below.
        const bool differs = on && SameChar(first, next) != 0;
        // The first subtotal is printed on entering the marked group, the second on leaving it or
        // at the end of the list. With items A, A, M, M and the mark M, the step from A to M
        // closes the two A items and the end closes the two M items. A change from A to B prints
        // nothing, and neither does a list that ends without a marked item.
        if (differs && SameChar(next, subtotalMark) == 0) SubtotalLine(k.reszosszeg1);
        if ((!on && SameChar(first, subtotalMark) == 0) || (differs && SameChar(first, subtotalMark) == 0))
            SubtotalLine(k.reszosszeg2);
    }
    Rule(kReceiptDash);

    // The VAT summary.
    char rate[64];
    for (int b = TVatBuckets::Rate1; b <= TVatBuckets::Rate3; ++b) {
        // A rate without a net amount takes no space on the receipt; the test is on the sum, so
        // items that cancel out also drop the rate.
        if (sums.net[b] == 0) continue;
        const std::string r = format_.FormatDouble(rates[b], rate, 0, "0");
        Field(20, 0, RateCaption(r, k.adoalaposszeg)), Full(20, 2, Money(sums.net[b], "0"));
        Field(20, 0, RateCaption(r, k.afaosszeg)), Full(20, 2, Money(sums.vat[b], "0"));
    }
    if (sums.net[TVatBuckets::Zero] != 0)
        Field(20, 0, RateCaption("0", k.adoalaposszeg)), Full(20, 2, Money(sums.net[TVatBuckets::Zero], "0"));
    // These categories bear no VAT, so each gets one line with its net amount instead of the pair
    // printed for a rate.
    const std::pair<int, const char*> exempt[] = {
        {TVatBuckets::Tam, k.afatargyiadomentes}, {TVatBuckets::Akk, k.afahatalyonkivul},
        {TVatBuckets::Aam, k.alanyiadomentes},    {TVatBuckets::Fad, k.forditottadozasu},
        {TVatBuckets::Maa, k.mentesadoalol},      {TVatBuckets::Csm, k.csoportosmentes}};
    for (const auto& [b, caption] : exempt)
        if (sums.net[b] != 0) Field(20, 0, caption), Full(20, 2, Money(sums.net[b], "0"));

    // The total.
    Rule(kReceiptDash);
    // The amount payable is the sum of all the categories filled while the items were printed;
    // zero appears as a dash.
    Field(10, 0, k.fizetendo), Full(30, 2, Money(sums.Total(), "-"), 3);
    out.AddLineFeed();

    // The note.
    if (receiptNoteCount > 0) {
        Full(40, 0, k.megjegyzes, 1);
        for (int i = 0; i < receiptNoteCount; ++i) Full(40, 0, NoteLine(i));
    }
    out.AddLineFeed();

    // The copies. The raw receipt port sends the queue's texts as they stand and cannot number
    // the copies: there the line says how many copies were made, as the unnumbered one does.
    const TPrintInfo* job = out.GetPrintInfo();
    const bool numbers = copyNumbering && !(job && job->GetTarget() == ptRawPort);
    if (numbers) {
        std::string text = k.peldanyszam;
        // This caption goes straight to the stream and not through a block field, so it is
        // converted here explicitly.
        block_->Convert(text);
        out.AddTotalPageNumber(text.c_str());
        out.AddLineFeed();
    } else {
        char text[64];
        std::snprintf(text, sizeof text, "Készült %d példányban"_cp, copyNumbering ? copies : copyCount);
        Full(40, 0, text);
    }
}

void TSzamlaBlockQuery::PrintReceiptItem() {
    const szamlatetel_rec& t = tetel->rec;
    const double q = Round(t.mennyiseg, quantityDecimals);
    // An item whose quantity rounds to 0 is a text line: it shows its name and adds nothing to the
    // sums. With two decimals 0.004 already counts as such. On a customer receipt of layout 2 the
    // name is left out too and a blank line remains. The early return also protects the division
    // by q below.
    if (q == 0) {
        if (!(layoutKind == 2 && customerReceipt)) Field(6, 0, ""), Field(34, 0, t.megnevezes);
        Line();
        return;
    }
    double vat = 0;
    const double net = PriceItem(q, vat, subtotalMark != 0);
    // Negative VAT keys stand for items without a rate and count as 0 % here.
    const double r = t.afakulcs > 0 ? t.afakulcs : 0;
    char buf[64];
    // Prints the share of VAT within the gross price, not the rate itself: a rate of 25 gives (1 -
    // 100 / 125) * 100 = 20.00, and 20 gives 16.67.
    Field(6, 0, format_.FormatDouble((1 - 100 / (r + 100)) * 100, buf, 2, "00.00"));
    Field(10, 0, t.itj);
    Full(24, 0, t.megnevezes);
    // The gross unit price is worked back from the item's gross amount: net 300 and VAT 60 for a
    // quantity of 3 give 120.00. The three fields fill 13 + 13 + 14 positions.
    Field(13, 2, Money((net + vat) / q, nullptr));
    Field(13, 2, std::string(format_.FormatDouble(t.mennyiseg, buf, quantityDecimals, nullptr)) + " " + t.egysegnev);
    Full(14, 2, Money(net + vat, nullptr));
}

// ---- the delivery note of one customer ----

void TSzamlaVelkoBlockQuery::PrintReceipt() {
    // Shows net, VAT and gross totals without a breakdown by rate, and has no subtotals. The
    // totals come from the sums that PrintReceiptItem fills through PriceItem.
    TPrnOut& out = *prnOut;
    const szamlafej_rec& h = fej->rec;
    const szlaceg_rec& s = seller->rec;
    const TSzamlaCaptions& k = captions;
    bool on = FirstItem();
    if (emptyLines > 0) out.AddLineFeed(emptyLines);
    Full(40, 2, Date(h.teljesites));
    Rule(kReceiptRule);
    char text[64];
    std::snprintf(text, sizeof text, "Szállítólevél/%s"_cp, h.vevokod);
    Field(20, 0, text);
    Full(20, 2, std::string("No: ") + h.szamlaszam);
    Rule(kReceiptRule);
    Full(40, 0, k.szallito, 1);
    Indent(2), Full(35, 0, s.cegnev);
    Indent(2), Full(35, 0, PostTown(s.iranyitoszam, s.varos));
    Indent(2), Full(35, 0, s.utca);
    Rule(kReceiptRule);
    Full(40, 0, "Áru megnevezése                 Egységár"_cp);
    Full(40, 0, "  Darab  Hossz  Szél.  Vság. Mennyiség  "_cp);
    Rule(kReceiptRule);
    while (on) {
        // Reset for each item, because PrintReceiptItem returns early for a text item without
        // setting it. more_ is then out of date, but it is read only when skipped_ is true.
        skipped_ = false;
        PrintReceiptItem();
        if (receiptSections) out.AddLineFeed();
        // The dimension line taken by the item was current: step past it too.
        on = skipped_ ? (more_ && NextItem()) : NextItem();
    }
    const std::string dashes(12, kReceiptDash);
    const std::string split = dashes + std::string(16, ' ') + dashes;
    Full(40, 0, split);
    Field(10, 0, "Nettó ár:"_cp), Full(30, 2, Money(sums.NetTotal(), nullptr));
    Field(10, 0, "ÁFA:"_cp), Full(30, 2, Money(sums.VatTotal(), nullptr));
    Full(40, 0, split);
    Field(10, 0, "Bruttó ár:"_cp), Full(30, 2, Money(sums.Total(), nullptr), 3);
    if (receiptNoteCount > 0) {
        Full(40, 0, k.megjegyzes, 1);
        for (int i = 0; i < receiptNoteCount; ++i) Full(40, 0, NoteLine(i));
        Line();
    }
    Rule(kReceiptRule);
    Full(40, 0, "Kiállította:             Átvette:       "_cp);
    for (int i = 0; i < 4; ++i) Line();
    out.AddLineFeed(9);
}

void TSzamlaVelkoBlockQuery::PrintReceiptItem() {
    const szamlatetel_rec& t = tetel->rec;
    const double q = Round(t.mennyiseg, quantityDecimals);
    // A text item reaches this point only if the priced item before it has not already used it up,
    // for instance as the first item or as the second of two texts in a row.
    if (q == 0) {
        Field(4, 0, ""), Full(36, 0, t.megnevezes);
        return;
    }
    double vat = 0;
    PriceItem(q, vat, false);
    char buf[64];
    Field(27, 0, t.megnevezes);
    Full(13, 2, Money(t.kialar, nullptr));
    // Built before NextItem is called: t refers to the record inside tetel and shows the next item
    // afterwards.
    const std::string quantity =
        std::string(format_.FormatDouble(t.mennyiseg, buf, quantityDecimals, nullptr)) + " " + t.egysegnev + "  ";
    // The next item is this one's dimension line only when it is a text item (quantity 0): a
    // priced item after a priced item is an item of its own.
    std::string left(25, ' ');
    // The key of the current item, kept so that the record can be found again if the look-ahead
    // lands on a priced item.
    const int32_t here[4] = {t.allomanyjelleg, t.allomanykod, t.tetelszam, t.tetelsorszam};
    // Looks one item ahead. For a priced item, its text and another priced item, the first takes
    // the text as its dimension line and sets skipped_, so the loop steps on to the second priced
    // item. If two priced items follow each other, the record is set back and the loop's own
    // NextItem reaches the second.
    more_ = NextItem();
    if (more_) {
        if (Round(tetel->rec.mennyiseg, quantityDecimals) == 0) {
            left = tetel->rec.megnevezes;
            // The six characters become six blanks, so the dimensions after them keep their
            // columns: "2x1.000x3" turns into "2", six blanks and "x3".
            for (size_t at = left.find("x1.000"); at != std::string::npos; at = left.find("x1.000", at + 6))
                left.replace(at, 6, "      ");
            skipped_ = true;
        } else {
            // Back to this item: the loop steps to the priced one.
            tetel->Find(KeyObj(dbrec::szamla::K_SZAMLATETEL_AZON, here, sizeof here));
        }
    } else {
        // With more_ false this ends the loop in PrintReceipt; otherwise NextItem would be called
        // again past the end.
        skipped_ = true;
    }
    Field(25, 0, left);
    Full(15, 2, quantity);
}
