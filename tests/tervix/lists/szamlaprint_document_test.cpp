// The printed invoice on a small company: the document composed into the print queue (pages
// read back as text and compared with goldens), the VAT buckets of every key, the refusal of an
// item that fits no bucket, whole-unit rounding, page breaks that never split the closing block,
// and the payable amount with its words.
#include <fstream>
#include <sstream>

#include "../../casename.h"
#include "golden_date.h"
#include "printwindow_test.h"
#include "szamlaprint_fixture.h"
#include "szamlavariant_pdf.h"
#include "pageout/printinfo.h"
#include "pageout/prnout.h"
#include "pageout/prnqueue.h"
#include "tervix/lists/szlalst/printwindow.h"
#include "tervix/lists/szlalst/szamlaquery.h"

using namespace szamlaprint;

namespace {

// The closing slash is part of the result, because ExpectGolden appends the bare file name to it.
std::string GoldenDir() { return std::string(TERVIX_SOURCE_DIR) + "/tests/tervix/lists/golden/"; }

// Compares the text with the golden file (UTF-8); TERVIX_UPDATE_GOLDEN=1 rewrites it.
void ExpectGolden(const std::string& raw, const char* name) {
    // The run date is taken out before both writing and comparing; otherwise a golden file would
    // match only on the day it was made.
    const std::string text = listtest::WithoutRunDate(raw);
    const std::string path = std::string(GoldenDir()) + name;
    // The variable only has to exist; its value is not read. In this mode the text is stored
    // without any comparison, so such a run passes whatever was printed.
    if (std::getenv("TERVIX_UPDATE_GOLDEN")) {
        // Binary mode keeps the line ends as they are, to match the binary reading below.
        std::ofstream(path, std::ios::binary) << text;
        return;
    }
    std::ifstream in(path, std::ios::binary);
    // The assertion leaves only this function. The calling test goes on with its remaining checks.
    ASSERT_TRUE(in) << path << " is missing (TERVIX_UPDATE_GOLDEN=1 makes it)";
    std::stringstream s;
    s << in.rdbuf();
    EXPECT_EQ(text, s.str()) << name;
}

// Puts a numbered heading before each page, so a line that moves to another page changes the
// golden text even when the lines themselves stay the same.
std::string Joined(const std::vector<std::string>& pages) {
    std::string s;
    for (size_t i = 0; i < pages.size(); ++i) s += "=== page " + std::to_string(i + 1) + "\n" + pages[i];
    return s;
}

// The invoice most tests start from. Two items at 27% have nets of 10000 and 3000, and one at 5%
// has 4 times 4250, that is 17000. The VAT is 3510 and 850, which makes 34360 in all. The note has
// a line break so that notes of more than one line are covered.
InvoiceSpec ThreeItems() {
    InvoiceSpec i;
    i.items = {{"A-100", "Csavar M6 (100 db)", 2, "doboz", 5000, 27},
               {"A-200", "Alátét 6 mm (200 db)", 1, "doboz", 3000, 27},
               {"B-300", "Szakkönyv", 4, "db", 4250, 5}};
    i.note = "Köszönjük a vásárlást!\r\nA számla a teljesítéssel egyidejűleg kiegyenlítendő.";
    return i;
}

TEST(InvoiceDocument, AnInvoiceOfThreeItemsComposesItsDocument) {
    listtest::EnsureApplication();
    InvoiceCompany c;
    c.Add(ThreeItems());
    // Prints to the fixture's default target. The pages and the finished query stay in c, so both
    // the text and the sums can be looked at after the run.
    ASSERT_EQ(c.Run(), 0);
    ASSERT_EQ(c.pages.size(), 1u);
    ExpectGolden(Joined(c.pages), "szamlaprint_three_items.txt");
    const TSzamlaRootQuery& q = *c.last;
    // The 5% item lands in Rate3 and not in Rate2: the place comes from the company's VAT table,
    // which has 18% in between, and not from the order in which rates turn up on the invoice.
    EXPECT_DOUBLE_EQ(q.sums.net[TVatBuckets::Rate1], 13000);
    EXPECT_DOUBLE_EQ(q.sums.vat[TVatBuckets::Rate1], 3510);
    EXPECT_DOUBLE_EQ(q.sums.net[TVatBuckets::Rate3], 17000);
    EXPECT_DOUBLE_EQ(q.sums.vat[TVatBuckets::Rate3], 850);
    EXPECT_NE(c.pages[0].find("azaz harmincnégyezer-háromszázhatvan 00/100 forint"), std::string::npos) << c.pages[0];
}

// ---- VAT buckets ----

struct BucketCase {
    const char* name;
    // The VAT key stored with the item. Keys of zero and above are percentages; negative ones name
    // a kind of exemption and bear no VAT.
    double key;
    const char* job;
    int bucket;
    const char* itemCell;  // the VAT cell of the item line
    const char* summary;   // the rate cell of the VAT summary
};

// Key 0 has three rows because the job decides how it prints: as a plain 0, as tam in the bucket
// of key -1 when PARAM15=1, or still in the Zero bucket but with the text "am" on a
// foreign-currency invoice. The negative keys have a bucket each.
const BucketCase kBuckets[] = {
    {"27", 27, "", TVatBuckets::Rate1, "27", "27"},
    {"18", 18, "", TVatBuckets::Rate2, "18", "18"},
    {"5", 5, "", TVatBuckets::Rate3, "5", "5"},
    {"0", 0, "", TVatBuckets::Zero, "0", "0"},
    {"0 subject exempt", 0, "PARAM15=1\n", TVatBuckets::Tam, "tam", "Tárgyi adómentes (tam)"},
    {"0 foreign", 0, "DEVIZAS=1\nPARAM7=1\nPARAM8=magyar\n", TVatBuckets::Zero, "am", "Mentes az adó alól"},
    {"-1", -1, "", TVatBuckets::Tam, "tam", "Tárgyi adómentes (tam)"},
    {"-2", -2, "", TVatBuckets::Akk, "akk", "ÁFA körön kívül (akk)"},
    {"-3", -3, "", TVatBuckets::Aam, "aam", "Alanyi adómentes (aam)"},
    {"-4", -4, "", TVatBuckets::Fad, "fa", "ÁFA trv. 142.§-a alapján az áfa-t a vevő fizeti"},
    {"-5", -5, "", TVatBuckets::Maa, "maa", "Mentes az adó alól (maa)"},
    {"-6", -6, "", TVatBuckets::Csm, "csm", "Mentes az adó alól (csm)"},
};

class BucketTest : public ::testing::TestWithParam<BucketCase> {};

TEST_P(BucketTest, KeyGoesToItsBucketAndSummaryRow) {
    const BucketCase& b = GetParam();
    InvoiceCompany c;
    c.Job(b.job);
    InvoiceSpec inv;
    // Two pieces at 500 give a net of 1000, so the VAT in forints is ten times the percentage.
    inv.items = {{"X-1", "Tétel", 2, "db", 500, b.key}};
    c.Add(inv);
    ASSERT_EQ(c.Run(), 0);
    ASSERT_FALSE(c.pages.empty());
    const TSzamlaRootQuery& q = *c.last;
    // Goes through all the buckets, so an amount counted twice or put into a second bucket is
    // noticed as well.
    for (int i = 0; i < TVatBuckets::Count; ++i) EXPECT_DOUBLE_EQ(q.sums.net[i], i == b.bucket ? 1000 : 0) << i;
    // Relies on the three percentage buckets coming first in the enumeration. For key 27 this is
    // 270; for every bucket after Rate3 it is 0.
    const double vat = b.bucket <= TVatBuckets::Rate3 ? b.key * 10 : 0;
    EXPECT_DOUBLE_EQ(q.sums.VatTotal(), vat);
    const std::string& page = c.pages[0];
    // The closing bar makes this a match of the whole cell: without it an expected "0" would also
    // be found at the start of a longer text.
    EXPECT_NE(page.find(std::string("10:Tétel|10:|10:") + b.itemCell + "|"), std::string::npos) << page;
    EXPECT_NE(page.find(std::string("|10:") + b.summary + "|10:|10:|10:|10:1.000,00|"), std::string::npos) << page;
    // An exempt summary has its caption on a line of its own.
    const bool ownLine = b.bucket > TVatBuckets::Rate3;
    EXPECT_EQ(page.find("10:ÁFA összesítés:|\n") != std::string::npos, ownLine) << page;
}

// Names such as "-1" or "0 foreign" are not valid in GoogleTest, so casename::Make forms a usable
// one from the index and the name.
INSTANTIATE_TEST_SUITE_P(Keys, BucketTest, ::testing::ValuesIn(kBuckets),
                         [](const auto& info) { return casename::Make(info.index, info.param.name); });

// Without the company's table the places are filled from the invoice: 5% is now the second rate,
// where the table had it third. The total is 1270 plus 1050, that is 2320.
TEST(InvoiceBuckets, WithoutAVatPeriodTheInvoiceOwnRatesAreTaken) {
    listtest::EnsureApplication();
    InvoiceCompany c;
    c.NoVatTable();
    InvoiceSpec inv;
    inv.items = {{"X-1", "Tétel", 1, "db", 1000, 27}, {"X-2", "Könyv", 1, "db", 1000, 5}};
    c.Add(inv);
    ASSERT_EQ(c.Run(), 0);
    const TSzamlaRootQuery& q = *c.last;
    EXPECT_DOUBLE_EQ(q.rates[0], 27);
    EXPECT_DOUBLE_EQ(q.rates[1], 5);
    EXPECT_DOUBLE_EQ(q.sums.Total(), 2320);
    EXPECT_NE(c.pages[0].find("12:2.320,00|"), std::string::npos) << c.pages[0];
}

TEST(InvoiceBuckets, AnItemThatFitsNoBucketStopsThePrintWithAMessage) {
    listtest::EnsureApplication();
    listtest::DialogLog dialogs;
    InvoiceCompany c;
    c.NoVatTable();
    InvoiceSpec inv;
    // The invoice's own rates are 27 and 5, and there is no VAT table to fall back on. The 20% of
    // the second item therefore matches nothing.
    inv.rates[0] = 27, inv.rates[1] = 5;
    inv.items = {{"X-1", "Tétel", 1, "db", 1000, 27}, {"X-2", "Régi kulcs", 1, "db", 1000, 20}};
    c.Add(inv);
    EXPECT_EQ(c.Run(2), kListStopped);
    // Holds the number of the offending item counted from 1, so that the message can point to it.
    EXPECT_EQ(c.last->unbucketedItem, 2);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0], "ERROR_DLG");
    // Nothing of the invoice went into the queue.
    for (const std::string& p : c.pages) EXPECT_EQ(p.find("Tétel"), std::string::npos) << p;
}

// The pad's whole-unit item rounding (nets and VAT, flags 1 and 2) rounds the lines and buckets;
// the whole-unit total (flag 4) leaves the items as they are stored.
TEST(InvoiceBuckets, WholeUnitRoundingOfThePadRoundsLinesAndBuckets) {
    listtest::EnsureApplication();
    // 3 is the sum of flags 1 and 2, nets and VAT together. 0 and 4 share the other branch because
    // neither changes the items.
    for (int rounding : {0, 3, 4}) {
        SCOPED_TRACE(rounding);
        InvoiceCompany c;
        c.Pad(2, rounding);
        InvoiceSpec inv;
        // The nets are 1000.2 and 0.4. The second item is there because it rounds to nothing,
        // which shows how a line without an amount is printed.
        inv.items = {{"X-1", "Tétel", 3, "db", 333.4, 27}, {"X-2", "Másik", 1, "db", 0.4, 27}};
        c.Add(inv);
        ASSERT_EQ(c.Run(), 0);
        const TSzamlaRootQuery& q = *c.last;
        const std::string& page = c.pages[0];
        // Each line is rounded before it is added: 1000.2 becomes 1000 and 0.4 becomes 0, and the
        // VAT of 1000 is 270. The small item keeps its unit price of 0,40 but has dashes for its
        // amounts.
        if (rounding == 3) {
            EXPECT_DOUBLE_EQ(q.sums.net[0], 1000);
            EXPECT_DOUBLE_EQ(q.sums.vat[0], 270);
            EXPECT_NE(page.find("10:1.000,00|10:270,00|10:1.270,00|"), std::string::npos) << page;
            EXPECT_NE(page.find("10:0,40|10:-|10:-|10:-|"), std::string::npos) << page;
            EXPECT_NE(page.find("12:1.270,00|"), std::string::npos) << page;
        } else {
            EXPECT_DOUBLE_EQ(q.sums.net[0], 1000.6);
            // VAT is rounded to two decimals line by line: 270.054 gives 270.05 and 0.108 gives
            // 0.11, together 270.16. Computing it from the net sum of 1000.6 would also give
            // 270.16 after rounding, but not the exact sum the tolerance asks for.
            EXPECT_NEAR(q.sums.vat[0], 270.16, 1e-9);
            EXPECT_NE(page.find("12:1.270,76|"), std::string::npos) << page;
        }
        // Whatever the rounding, the printed total must agree with the one stored for invoice 1.
        EXPECT_NEAR(q.sums.Total(), c.StoredTotal(1), 1e-6);
    }
}

// ---- payable and words ----

struct PayableCase {
    const char* name;
    // The item has VAT key 0, so quantity times price is the payable amount. The negative case has
    // quantity -1 and a positive price.
    double quantity, price;
    const char* job;
    const char* payable;
    const char* words;  // "" when no words are printed
};

// OSSZEGPREC is the number of decimals of the payable amount. For 1234.5 the value -1 gives 1230
// and 0 gives 1235; in both cases the words have no hundredths. The foreign row names EUR in
// Hungarian words because PARAM8 asks for that language, while the English document has none.
const PayableCase kPayables[] = {
    {"0", 1, 0, "", "12:0,00|", "azaz nulla 00/100 forint"},
    {"1", 1, 1, "", "12:1,00|", "azaz egy 00/100 forint"},
    {"1234.5", 1, 1234.5, "", "12:1.234,50|", "azaz egyezer-kettőszázharmincnégy 50/100 forint"},
    {"-1234.5", -1, 1234.5, "", "12:-1.234,50|", "azaz mínusz egyezer-kettőszázharmincnégy 50/100 forint"},
    {"1000000", 1, 1000000, "", "12:1.000.000,00|", "azaz egymillió 00/100 forint"},
    {"2000001", 1, 2000001, "", "12:2.000.001,00|", "azaz kettőmillió-egy 00/100 forint"},
    {"prec -1", 1, 1234.5, "OSSZEGPREC=-1\n", "12:1.230|", "azaz egyezer-kettőszázharminc forint"},
    {"prec 0", 1, 1234.5, "OSSZEGPREC=0\n", "12:1.235|", "azaz egyezer-kettőszázharmincöt forint"},
    {"prec 2", 1, 1234.56, "OSSZEGPREC=2\n", "12:1.234,56|", "azaz egyezer-kettőszázharmincnégy 56/100 forint"},
    {"foreign", 1, 1234.5, "DEVIZAS=1\nPARAM7=1\nPARAM8=magyar\n", "12:1.234,50|",
     "azaz egyezer-kettőszázharmincnégy 50/100 EUR"},
    {"english", 1, 1234.5, "DEVIZAS=1\nPARAM7=1\n", "12:Amount payable: EUR:|12:|12:1.234,50|", ""},
};

class PayableTest : public ::testing::TestWithParam<PayableCase> {};

TEST_P(PayableTest, PayableAndItsWords) {
    const PayableCase& p = GetParam();
    InvoiceCompany c;
    c.Job(p.job);
    InvoiceSpec inv;
    // The record has to agree with the job: a job that prints in a foreign currency gets an
    // invoice that has a currency and a rate.
    if (std::string(p.job).find("DEVIZAS") != std::string::npos) inv.currency = "EUR", inv.rate = 390;
    inv.items = {{"X-1", "Tétel", p.quantity, "db", p.price, 0}};
    c.Add(inv);
    ASSERT_EQ(c.Run(), 0);
    const std::string& page = c.pages[0];
    EXPECT_NE(page.find(p.payable), std::string::npos) << page;
    if (*p.words) {
        // The two empty cells in front and the bar behind tie the words to their own row and make
        // sure that nothing follows them.
        EXPECT_NE(page.find(std::string("12:|12:") + p.words + "|12:|"), std::string::npos) << page;
    } else {
        EXPECT_EQ(page.find("azaz"), std::string::npos) << page;
    }
}

INSTANTIATE_TEST_SUITE_P(Amounts, PayableTest, ::testing::ValuesIn(kPayables),
                         [](const auto& info) { return casename::Make(info.index, info.param.name); });

// The akk bucket holds an advance, a cash invoice's rounding line, or both: only the advance
// has the invoice value and advance rows; the rounding prints as its item and in the summary.
struct AdvanceCase {
    // The test looks for "cash" in this name to decide whether the rounding checks apply, so a new
    // case with a rounding line must have it in its name.
    const char* name;
    std::vector<ItemSpec> items;
    const char* value;    // the invoice value row, empty for none
    const char* advance;  // the advance row, empty for none
    const char* payable;
};

// The invoice value is the total before the advance is taken off, with the rounding included. In
// the last case 12700 plus 127 less 2 gives 12825, and less the advance of 5000 it gives 7825. An
// advance and a rounding line share VAT key -2; in this data the rounding line has an empty item
// code.
const AdvanceCase kAdvances[] = {
    {"advance",
     {{"X-1", "Tétel", 1, "db", 10000, 27}, {"E-1", "Előleg beszámítása", -1, "db", 5000, -2}},
     "10:Számlaérték:|10:|10:|10:|10:|10:|10:|10:|10:12.700,00|",
     "10:Előleg:|10:|10:|10:|10:|10:|10:|10:|10:-5.000,00|", "12:7.700,00|"},
    {"cash_rounding", {{"X-1", "Tétel", 1, "db", 100, 27}, {"", "5 Ft-ra kerekítés", 1, "", -2, -2}}, "", "",
     "12:125,00|"},
    {"advance_and_cash_rounding",
     {{"X-1", "Tétel", 1, "db", 10000, 27},
      {"X-2", "Tétel", 1, "db", 100, 27},
      {"E-1", "Előleg beszámítása", -1, "db", 5000, -2},
      {"", "5 Ft-ra kerekítés", 1, "", -2, -2}},
     "10:Számlaérték:|10:|10:|10:|10:|10:|10:|10:|10:12.825,00|",
     "10:Előleg:|10:|10:|10:|10:|10:|10:|10:|10:-5.000,00|", "12:7.825,00|"},
};

class AdvanceTest : public ::testing::TestWithParam<AdvanceCase> {};

TEST_P(AdvanceTest, OnlyABookedAdvanceHasItsOwnRows) {
    const AdvanceCase& a = GetParam();
    listtest::EnsureApplication();
    InvoiceCompany c;
    InvoiceSpec inv;
    inv.items = a.items;
    c.Add(inv);
    ASSERT_EQ(c.Run(), 0);
    const std::string& page = c.pages[0];
    // An empty advance text means that neither row may be printed, so the value row is not looked
    // at separately.
    if (*a.advance) {
        EXPECT_NE(page.find(a.value), std::string::npos) << page;
        EXPECT_NE(page.find(a.advance), std::string::npos) << page;
    } else {
        EXPECT_EQ(page.find("Előleg:"), std::string::npos) << page;
        EXPECT_EQ(page.find("Számlaérték:"), std::string::npos) << page;
    }
    // The rounding has no row among the totals, but it must not vanish: it is looked for as an
    // item line and under its exemption in the VAT summary.
    if (std::string(a.name).find("cash") != std::string::npos) {
        EXPECT_NE(page.find("10:5 Ft-ra kerekítés|"), std::string::npos) << page;
        EXPECT_NE(page.find("ÁFA körön kívül (akk)"), std::string::npos) << page;
    }
    EXPECT_NE(page.find(a.payable), std::string::npos) << page;
}

INSTANTIATE_TEST_SUITE_P(Akk, AdvanceTest, ::testing::ValuesIn(kAdvances),
                         [](const auto& info) { return casename::Make(info.index, info.param.name); });

TEST(InvoiceClosing, ADeliveryNoteWithoutPricesHasNoTotals) {
    listtest::EnsureApplication();
    InvoiceCompany c;
    // PARAM1=8 selects delivery notes and has to match the kind stored in the record below.
    // SZALLITOAR=0 turns the prices off.
    c.Job("PARAM1=8\nSZALLITOAR=0\n");
    InvoiceSpec inv;
    inv.kind = 8;
    inv.number = "SZL-1/26";
    inv.items = {{"X-1", "Tétel", 3, "db", 10000, 27}};
    c.Add(inv);
    ASSERT_EQ(c.Run(), 0);
    const std::string& page = c.pages[0];
    EXPECT_NE(page.find("1:Szállítólevél|"), std::string::npos) << page;
    EXPECT_NE(page.find("10:Tétel|"), std::string::npos) << page;
    // Beside the captions, the amount itself is searched for: 3 times 10000 would print as 30.000
    // if a price column were still filled.
    for (const char* absent : {"Összesen:", "ÁFA összesítés", "Fizetendő", "azaz", "30.000"})
        EXPECT_EQ(page.find(absent), std::string::npos) << absent << "\n" << page;
}

TEST(InvoicePages, SixtyItemsBreakPagesAndTheClosingBlockStaysWhole) {
    listtest::EnsureApplication();
    InvoiceCompany c;
    InvoiceSpec inv;
    // The prices rise by 100 from item to item, so the sum depends on every one of them: 100 times
    // 1830 is 183000.
    for (int i = 1; i <= 60; ++i) inv.items.push_back({"X", "Tétel", 1, "db", 100.0 * i, 27});
    c.Add(inv);
    ASSERT_EQ(c.Run(), 0);
    ASSERT_GE(c.pages.size(), 2u);
    int items = 0, closing = 0;
    for (const std::string& p : c.pages) {
        // Moves on by one character after each hit to count all item lines of the page.
        for (size_t at = p.find("10:Tétel|"); at != std::string::npos; at = p.find("10:Tétel|", at + 1)) ++items;
        // Every page has the column captions and its footer.
        EXPECT_NE(p.find("9:Megnevezés|"), std::string::npos) << p;
        EXPECT_NE(p.find("!/*totalpage*/"), std::string::npos) << p;
        // The caption of the totals marks the page with the closing block. The VAT summary, the
        // payable amount and the words must stand on that same page.
        if (p.find("10:Összesen:|") != std::string::npos) {
            ++closing;
            for (const char* part : {"ÁFA összesítés:", "12:Fizetendő összesen:", "azaz"})
                EXPECT_NE(p.find(part), std::string::npos) << part << "\n" << p;
        }
    }
    // Exactly 60 over all pages: no item is lost at a page break, and none is printed again on the
    // next page.
    EXPECT_EQ(items, 60);
    EXPECT_EQ(closing, 1);
    EXPECT_DOUBLE_EQ(c.last->sums.net[0], 183000);
    ExpectGolden(Joined(c.pages), "szamlaprint_sixty_items.txt");
}

// Companies of three installations (data folders) open at once in one process, each keeping its
// printout's query with the query's engine task and user id: every printout runs, on the server
// as on the files.
TEST(InvoicePrinted, CompaniesOfSeveralInstallationsOpenAtOnceEachPrint) {
    listtest::EnsureApplication();
    InvoiceCompany c[3];
    // All three companies are filled before the first is printed, and all stay open until the end.
    // A loop that did one after the other would not test them side by side.
    for (InvoiceCompany& company : c) company.Add(ThreeItems());
    for (InvoiceCompany& company : c) {
        ASSERT_EQ(company.Run(), 0) << company.data.root.c_str();
        ASSERT_EQ(company.pages.size(), 1u);
    }
    // The first and the last company hold the same invoice, so their pages must be equal, with
    // nothing carried over from the runs before.
    EXPECT_EQ(c[2].pages, c[0].pages);
}

// Goes through the values of printed on a printer: 0 is refused with a message, 1 prints, and 2
// prints with the footer marked as a copy.
TEST(InvoicePrinted, AnUnprintedInvoiceOnAPrinterIsRefusedWithItsMessage) {
    listtest::EnsureApplication();
    listtest::DialogLog dialogs;
    InvoiceSpec inv = ThreeItems();
    {
        // each company of the test is gone before the next one is made
        InvoiceCompany c;
        inv.printed = 0;
        c.Add(inv);
        EXPECT_EQ(c.Run(2), kListStopped);
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0], "ERROR_DLG");
    }
    // The invoice now has serial 2, so the job has to name that number as both ends of its range.
    inv.serial = 2, inv.printed = 1;
    {
        InvoiceCompany d;
        d.Add(inv);
        d.Job("SORSZAM1=2\nSORSZAM2=2\n");
        EXPECT_EQ(d.Run(2), 0);
    }
    // A reprint says so in the footer.
    InvoiceCompany e;
    inv.printed = 2;
    e.Add(inv);
    e.Job("SORSZAM1=2\nSORSZAM2=2\n");
    // An assertion, because the footer is looked for in the first page and there is none when the
    // run fails.
    ASSERT_EQ(e.Run(2), 0);
    ASSERT_FALSE(e.pages.empty());
    EXPECT_NE(e.pages[0].find("!/*totalpage*/Másolat - @/I. példány - #. oldal"), std::string::npos) << e.pages[0];
}

// ---- document head by settings ----

struct HeadCase {
    const char* name;
    const char* job;
    const char* settings;
    int target;
};

// The rows change one or two options against "plain", so the difference between two golden files
// shows what an option does. The last row prints the plain invoice to target 16, the character
// printer.
const HeadCase kHeads[] = {
    {"plain", "", "", 1},
    {"numbered", "SORSZAMOZAS=1\n", "", 1},
    {"net columns", "PARAM3=1\n", "BRUTTO=0\n", 1},
    {"gross with item numbers", "PARAM3=1\n", "BRUTTO=1\nMEGNEVEZESCIKKSZAM=1\n", 1},
    {"pre-printed form", "PARAM7=5\n", "", 1},
    {"header off", "", "FEJLEC=0\n", 1},
    {"seller data off", "", "SZALLITOIADATOK=0\n", 1},
    {"iban and grouping off", "", "IBAN=1\nBANKSZLAFORMAZAS=0\n", 1},
    {"continuous performance", "", "FOLYAMATOS_TELJESITES=1\n", 1},
    {"english", "DEVIZAS=1\nPARAM7=1\n", "", 1},
    {"character printer", "", "", 16},
};

class HeadTest : public ::testing::TestWithParam<HeadCase> {};

// The head of the first page: up to the end of the column captions.
std::string Head(const std::string& page) {
    // Finds the caption row first and then the first empty line after it. One line end is kept, so
    // the text ends in a complete line. If either is missing, the whole page is returned and the
    // golden comparison fails visibly.
    const size_t at = page.find("\n\n", page.find("\n9:"));
    return page.substr(0, at == std::string::npos ? page.size() : at + 1);
}

TEST_P(HeadTest, HeadOfTheDocumentBySettings) {
    const HeadCase& h = GetParam();
    listtest::EnsureApplication();
    InvoiceCompany c;
    c.Job(h.job);
    c.Settings(h.settings);
    InvoiceSpec inv = ThreeItems();
    // This setting needs dates that fit it: the invoice is issued on 30 November, and performance
    // and due date are the same later day, 10 December.
    if (std::string(h.name) == "continuous performance") inv.issued = 20261130, inv.performed = inv.due = 20261210;
    c.Add(inv);
    ASSERT_EQ(c.Run(h.target), 0);
    ASSERT_FALSE(c.pages.empty());
    // Clean turns the name of the case into a file name, as several of the names contain blanks.
    ExpectGolden(Head(c.pages[0]), ("szamlaprint_head_" + casename::Clean(h.name) + ".txt").c_str());
}

INSTANTIATE_TEST_SUITE_P(Settings, HeadTest, ::testing::ValuesIn(kHeads),
                         [](const auto& info) { return casename::Make(info.index, info.param.name); });

TEST(InvoiceDocument, AnExtraAddressAndAReprintInEnglish) {
    listtest::EnsureApplication();
    InvoiceCompany c;
    c.Job("DEVIZAS=1\nPARAM7=1\n");
    InvoiceSpec inv = ThreeItems();
    inv.printed = 2;
    c.Add(inv);
    // The address is added after the invoice it belongs to. Its key is 1, 1 and the serial of the
    // invoice, which is 1 here.
    listtest::WithDb<ListDb::Invoice>(c.data.Db("001/06/000", "szamla"), [](StoreDb&) {
        SZAMLACIM a;
        a.rec.allomanyjelleg = 1, a.rec.allomanykod = 1, a.rec.tetelszam = 1;
        std::snprintf(a.rec.nev1, sizeof a.rec.nev1, "%s", Cp("Vevő Bt. telephelye").c_str());
        std::snprintf(a.rec.nev2, sizeof a.rec.nev2, "%s", Cp("Raktár").c_str());
        std::snprintf(a.rec.iranyitoszam, sizeof a.rec.iranyitoszam, "%s", "6800");
        std::snprintf(a.rec.varos, sizeof a.rec.varos, "%s", Cp("Hódmezővásárhely").c_str());
        std::snprintf(a.rec.utca, sizeof a.rec.utca, "%s", "Ipari");
        std::snprintf(a.rec.kozttipus, sizeof a.rec.kozttipus, "%s", Cp("út").c_str());
        std::snprintf(a.rec.hazszam, sizeof a.rec.hazszam, "%s", "12");
        std::snprintf(a.rec.orszag, sizeof a.rec.orszag, "%s", Cp("Magyarország").c_str());
        ASSERT_EQ(a.NewObj(), 0);
    });
    ASSERT_EQ(c.Run(), 0);
    ExpectGolden(Head(c.pages[0]), "szamlaprint_head_extra_address_reprint.txt");
    // The copy mark stands in the row of the buyer's caption, in the language of the document.
    EXPECT_NE(c.pages[0].find("2:Buyer:|2:Copy|"), std::string::npos) << c.pages[0];
}

// Every page footer carries the excise version line, the delivery note's too whatever
// TULAJDONOS says.
TEST(InvoiceDocument, TheExciseVersionLineIsOnEveryDocumentsFooter) {
    listtest::EnsureApplication();
    // Both document kinds are run with both values of the setting, four invoices in all, as the
    // line must not depend on either.
    for (const int kind : {1, 8})
        for (const char* owner : {"0", "1"}) {
            SCOPED_TRACE(std::to_string(kind) + " TULAJDONOS=" + owner);
            InvoiceCompany c;
            c.Job("PARAM1=" + std::to_string(kind) + "\n");
            c.Settings(std::string("TULAJDONOS=") + owner + "\n");
            InvoiceSpec inv = ThreeItems();
            // The stored kind follows PARAM1, so the job finds the document it asks for.
            inv.kind = kind;
            c.Add(inv);
            ASSERT_EQ(c.Run(), 0);
            ASSERT_FALSE(c.pages.empty());
            EXPECT_NE(c.pages[0].find("15:Jövedéki verzió: 0.0|"), std::string::npos) << c.pages[0];
        }
}

TEST(InvoiceDocument, LineBreaksInStoredTextsBecomeBlanks) {
    listtest::EnsureApplication();
    InvoiceCompany c;
    InvoiceSpec inv;
    // Carriage return and line feed together must become one blank and not two.
    inv.items = {{"X-1", "Első\r\nsor", 1, "db", 100, 27}};
    c.Add(inv);
    ASSERT_EQ(c.Run(), 0);
    EXPECT_NE(c.pages[0].find("10:Első sor|"), std::string::npos) << c.pages[0];
}

// With the setting on, an item of key -2 that takes money off is treated as a retention. The
// labour costs 127000 with VAT; the retained 5000 leaves 122000 to pay.
TEST(InvoiceClosing, WarrantyRetentionIsListedAfterTheTotals) {
    listtest::EnsureApplication();
    InvoiceCompany c;
    c.Settings("GARANCIALISVISSZATARTAS=1\n");
    InvoiceSpec inv;
    inv.items = {{"X-1", "Munkadíj", 1, "db", 100000, 27}, {"G-1", "Visszatartás", -1, "db", 5000, -2}};
    c.Add(inv);
    ASSERT_EQ(c.Run(), 0);
    const std::string& page = c.pages[0];
    // The retention is not an item line; it follows the invoice value and lowers the payable.
    EXPECT_EQ(page.find("10:Visszatartás|"), std::string::npos) << page;
    EXPECT_NE(page.find("10:Számlaérték:|10:|10:|10:|10:|10:|10:|10:|10:127.000,00|"), std::string::npos) << page;
    EXPECT_NE(page.find("10:Visszatartás (ÁFA körön kívül)|10:|10:|10:|10:|10:|10:|10:|10:-5.000,00|"),
              std::string::npos)
        << page;
    EXPECT_NE(page.find("12:122.000,00|"), std::string::npos) << page;
}

TEST(InvoiceClosing, ThePostalChequeIsPrintedWithTheLastFooter) {
    listtest::EnsureApplication();
    InvoiceCompany c;
    c.Settings("POSTAICSEKK=1\nPOSTAICSEKKBEFIZETO=1\n");
    InvoiceSpec inv;
    inv.number = "SZ-17/2024";
    inv.items = {{"X-1", "Tétel", 1, "db", 12345.4, 0}};
    c.Add(inv);
    ASSERT_EQ(c.Run(), 0);
    // The cheque comes with the last footer, so the last page is read and not the first.
    const std::string& page = c.pages.back();
    // The cheque bears whole forints, so 12345.4 becomes 12345, printed on both of its parts and
    // spelled out in words.
    EXPECT_NE(page.find("17:***12345***|17:|17:***12345***|"), std::string::npos) << page;
    EXPECT_NE(page.find("*Tizenkettőezer-háromszáznegyvenöt*"), std::string::npos) << page;
    char code[64];
    // The expected code is made by the program's own function from the partner code, the invoice
    // number and 1. The test therefore proves that the code is printed with the right inputs, not
    // how it is built.
    MakePayerCode(code, "V0001", "SZ-17/2024", 1);
    EXPECT_NE(page.find(std::string("17:") + code + "|"), std::string::npos) << code << "\n" << page;
    EXPECT_NE(page.find("16:Vevő Bt.|16:|16:|17:Vevő Bt.|"), std::string::npos) << page;
}

TEST(InvoiceClosing, AForeignCurrencyInvoiceShowsItsVatInForint) {
    listtest::EnsureApplication();
    InvoiceCompany c;
    c.Job("DEVIZAS=1\nPARAM7=1\nPARAM8=magyar\n");
    InvoiceSpec inv;
    inv.currency = "EUR";
    inv.rate = 390;
    // At 390 forints to the euro the 27% item has a base of 1000 times 390, that is 390000, and a
    // VAT of 270 times 390, that is 105300. The 0% item has a base of 19500. The payable amount
    // stays in euros: 1270 plus 50 is 1320.
    inv.items = {{"X-1", "Tétel", 10, "db", 100, 27}, {"X-2", "Könyv", 1, "db", 50, 0}};
    c.Add(inv);
    ASSERT_EQ(c.Run(), 0);
    const std::string& page = c.pages[0];
    EXPECT_NE(page.find("13:27% alap: 390.000,00Ft, 27% ÁFA: 105.300,00Ft;|"), std::string::npos) << page;
    EXPECT_NE(page.find("13: 0% alap: 19.500,00Ft; árfolyam: 390,0000 HUF/EUR|"), std::string::npos) << page;
    EXPECT_NE(page.find("12:azaz egyezer-háromszázhúsz 00/100 EUR|"), std::string::npos) << page;
}

TEST(InvoiceDocument, AnEInvoiceShowsTheBuyersEmailAndItsFooter) {
    listtest::EnsureApplication();
    InvoiceCompany c;
    c.Job("ESZAMLA=1\n");
    c.Add(ThreeItems());
    listtest::WithDb<ListDb::Partner>(c.data.Db("001/11/000", "partner"), [](StoreDb&) {
        PARTNER p;
        // The array has the length of the key, and the initializer fills what follows the code
        // with zero bytes. All seven bytes take part in the search.
        char key[7] = "V0001";
        ASSERT_EQ(p.Find(KeyObj(dbrec::partner::K_PARTNER_PARTNERKOD, key, sizeof key)), 0);
        // The e-mail address is read from the start of this field. The limit of 51 leaves room for
        // 50 characters and the closing zero.
        std::snprintf(p.rec.toltelek, 51, "%s", "szamla@vevo.example");
        ASSERT_EQ(p.Write(), 0);
    });
    ASSERT_EQ(c.Run(), 0);
    const std::string& page = c.pages[0];
    EXPECT_NE(page.find("6:|6:|6:E-mail:|6:szamla@vevo.example|"), std::string::npos) << page;
    EXPECT_NE(page.find("!/*totalpage*/Elektronikus formában kiállított számla [eSzla] - #. oldal|"), std::string::npos)
        << page;
}

// The job's range of invoices printed as the print window prints it, one job of the list each.
struct RangeRun {
    // Runs the query at once in the constructor and keeps it, so a test can read both the status
    // and the state left after the last invoice of the range.
    explicit RangeRun(InvoiceCompany& c) : q(nullptr, nullptr, c.data.root.c_str(), "JOB", nullptr, &list, 64) {
        info.SetTarget(64);
        listtest::Aim(q, c.data.root, 1, 6, 0);
        status = q.MakeQuery();
    }
    TPrintInfo info;
    // Has to be declared before q: members are built in this order and q is given the address of
    // the list. On destruction q goes first, while the list it points to still exists.
    RangeList list{&info};
    TSzamlaQuery q;
    long status = -1;
};

// The page of an invoice budgets the two lines of its own extra address, whatever the invoice
// printed before it had: in a range each invoice's page has the budget it has printed alone.
TEST(InvoiceRange, EachInvoiceBudgetsItsOwnExtraAddress) {
    listtest::EnsureApplication();
    InvoiceCompany c;
    InvoiceSpec first = ThreeItems(), second = ThreeItems(), third = ThreeItems();
    second.serial = 2, second.number = "SZ-2/26";
    third.serial = 3, third.number = "SZ-3/26";
    c.Add(std::vector<InvoiceSpec>{first, second, third});
    listtest::WithDb<ListDb::Invoice>(c.data.Db("001/06/000", "szamla"), [](StoreDb&) {
        // Invoices 1 and 3 get an extra address and invoice 2 does not, so that neighbours in a
        // range differ in both directions.
        for (int32_t serial : {1, 3}) {
            SZAMLACIM a;
            a.rec.allomanyjelleg = 1, a.rec.allomanykod = 1, a.rec.tetelszam = serial;
            std::snprintf(a.rec.nev1, sizeof a.rec.nev1, "%s", Cp("Vevő Bt. telephelye").c_str());
            std::snprintf(a.rec.iranyitoszam, sizeof a.rec.iranyitoszam, "%s", "6800");
            std::snprintf(a.rec.varos, sizeof a.rec.varos, "%s", Cp("Hódmezővásárhely").c_str());
            ASSERT_EQ(a.NewObj(), 0);
        }
    });
    // The budget of each invoice's page printed alone, and of the last one of a range.
    std::vector<int> alone;
    for (int serial : {1, 2, 3}) {
        c.Job("SORSZAM1=" + std::to_string(serial) + "\nSORSZAM2=" + std::to_string(serial) + "\n");
        // Stays at -1 if the callback is not reached, so a value left from an earlier round cannot
        // be taken for this one.
        int budget = -1;
        ASSERT_EQ(c.RunWith(Maker<TSzamlaQuery>(), 1, [&](TSzamlaRootQuery& q) { budget = q.lineBudget; }), 0);
        alone.push_back(budget);
    }
    // Two lines fewer are left for the invoices with an extra address, and the two invoices that
    // have one must agree.
    EXPECT_EQ(alone[0], alone[1] - 2);
    EXPECT_EQ(alone[2], alone[0]);
    // The range 1 to 2 ends with an invoice without an address after one that has it; the range 2
    // to 3 is the other way round. A budget that was carried over, or lowered twice, would differ
    // from the one measured alone.
    for (int last : {2, 3}) {
        SCOPED_TRACE(last);
        c.Job("SORSZAM1=" + std::to_string(last - 1) + "\nSORSZAM2=" + std::to_string(last) + "\n");
        RangeRun run(c);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.q.lineBudget, alone[last - 1]);
    }
}

TEST(InvoiceRange, ARangeOfThreeInvoicesGivesThreeJobs) {
    listtest::EnsureApplication();
    InvoiceCompany c;
    c.Job("SORSZAM1=1\nSORSZAM2=3\n");
    std::vector<InvoiceSpec> all(3);
    const char* numbers[] = {"SZ-1/26", "SZ-2/26", "SZ-3/26"};
    for (int n = 0; n < 3; ++n) {
        all[n].serial = n + 1;
        all[n].number = numbers[n];
        all[n].items = {{"X-1", "Tétel", 1, "db", 1000.0 * (n + 1), 27}};
    }
    c.Add(all);
    TPrintInfo info;
    info.SetTarget(64);
    // Collects the text of each print job and counts how often one was begun, in place of a real
    // printer.
    RangeList list(&info);
    TSzamlaQuery q(nullptr, nullptr, c.data.root.c_str(), "JOB", nullptr, &list, 64);
    listtest::Aim(q, c.data.root, 1, 6, 0);
    EXPECT_EQ(q.MakeQuery(), 0);
    // One start for each invoice: the range must not be run together into a single job.
    EXPECT_EQ(list.inits, 3);
    ASSERT_EQ(list.jobs.size(), 3u);
    for (int n = 0; n < 3; ++n) {
        EXPECT_NE(list.jobs[n].find(numbers[n]), std::string::npos) << list.jobs[n];
        // Looks for the numbers of the other two invoices as well, so text that slipped into a
        // neighbouring job is found.
        for (int other = 0; other < 3; ++other) {
            if (other != n) {
                EXPECT_EQ(list.jobs[n].find(numbers[other]), std::string::npos) << list.jobs[n];
            }
        }
    }
    // The third invoice has a net of 3000, which with 27% VAT is 3810. This shows that the sums
    // begin anew for each invoice and do not add up along the range.
    EXPECT_NE(list.jobs[2].find("3.810,00"), std::string::npos) << list.jobs[2];
}

}  // namespace
