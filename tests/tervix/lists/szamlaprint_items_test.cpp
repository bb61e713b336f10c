// The item lines of the printed invoice with the goods data of the stock database (supplier
// codes, characteristic, remarks, names in the invoice language, second unit, EAN) and under the
// items of the special layouts, the dual-currency items of the format-10 layout, the forint
// amounts of a whole-forint finance register, the consignee of a foreign-currency invoice, and the printed totals against the
// totals the invoicing service stores.
#include <cmath>

#include "../../casename.h"
#include "printwindow_test.h"
#include "szamlaprint_fixture.h"
#include "tervix/lists/anyagrec.h"
#include "tervix/lists/szlalst/szamlaegyedi2query.h"
#include "tervix/lists/szlalst/szamlaegyediquery.h"
#include "tervix/lists/szlalst/szamlaoptikaquery.h"
#include "tervix/lists/szlalst/szamlaquery.h"

using namespace szamlaprint;
using listtest::WithDb;

namespace {

// The field's size is deduced from the array, so a text that is too long is cut to N - 1 bytes and
// still ends in a zero. A plain pointer does not compile here, which keeps the size from being
// mistaken.
template <size_t N>
void Put(char (&field)[N], const std::string& text) {
    std::snprintf(field, N, "%s", text.c_str());
}

// A printout of another layout than the main one, run over the fixture's queue.
using Maker = InvoiceCompany::QueryMaker;

// Gives RunWith a factory for one layout class. The query is built inside the run because root and
// queue are known only there, and "JOB" names the job section it reads.
template <class Query>
Maker Make() {
    return [](const char* root, TPrnOut* out, int target) -> std::unique_ptr<TSzamlaRootQuery> {
        return std::make_unique<Query>(nullptr, nullptr, root, "JOB", out, nullptr, target);
    };
}

// `present` and `absent` are searched as plain pieces of the page text. A piece that includes the
// "10:" cells and bars also fixes the columns, while a bare word such as "Réz" checks the whole
// page.
struct GoodsCase {
    const char* name;
    const char* job;       // the job section
    const char* settings;  // the "szlalst" list settings
    const char* code;      // the goods of the item
    std::vector<const char*> present;
    std::vector<const char*> absent;
    Maker make = nullptr;  // the layout's printout; the main printout when empty
};

// The item is 100 m of a good bundled by 50 m, so the second unit reads 2,00 köteg and both totals
// read 100,00 / 2,00. Rows with an `absent` list show that data stay off the page until a setting
// asks for them. The absent "cikkszám::" catches a second colon after the caption, and the two
// three-data rows differ only in the spaces around the dash.
const GoodsCase kGoods[] = {
    {"plain", "", "", "K-1", {"10:Kábel|10:|10:27|10:100,00|10:m|"}, {"SUP-77", "köteg", "Réz"}},
    {"second unit", "", "MENNYEGYSEG2=1\n", "K-1", {"10:|10:|10:|10:2,00|10:köteg|"}, {}},
    {"quantity total", "", "MENNYHALMOZAS=1\nMENNYEGYSEG2=1\n", "K-1", {"10:Összesen:|10:|10:|10:100,00|10:|"}, {}},
    {"second-unit total", "", "MENNYHALMOZAS=2\nMENNYEGYSEG2=1\n", "K-1", {"10:Összesen:|10:|10:|10:2,00|10:|"}, {}},
    {"both totals", "", "MENNYHALMOZAS=3\nMENNYEGYSEG2=1\n", "K-1", {"10:Összesen:|10:|10:|10:100,00 / 2,00|10:|"}, {}},
    {"remark", "", "ARUMEGJEGYZES=1\n", "K-1", {"10:Réz vezeték, 3x1,5 mm2, beltéri|", "10:szerelésre|"}, {}},
    {"english name", "PARAM9=angol\n", "TOBBNYELVU=1\nARUMEGJEGYZES=1\n", "K-2",
     {"10:Cable reel|", "10:Wooden reel, returnable|"}, {"Fa dob", "Kabeltrommel"}},
    {"english name without remarks", "PARAM9=angol\n", "TOBBNYELVU=1\n", "K-2", {"10:Cable reel|"}, {"Wooden"}},
    {"no section of the language", "PARAM9=angol\n", "TOBBNYELVU=1\nARUMEGJEGYZES=1\n", "K-1", {"10:Kábel|"},
     {"Réz"}},
    {"hungarian takes the whole remark", "", "TOBBNYELVU=1\nARUMEGJEGYZES=1\n", "K-2",
     {"10:Kábeldob|", "10:Fa dob|", "10:Cable reel|"}, {}},
    {"supplier code", "SZALLITOKOD=1\n", "", "K-1", {"10:SUP-77|"}, {"Szállítói kód"}},
    {"supplier code with its name", "SZALLITOKOD=1\nSZALLITONEV=1\n", "", "K-1", {"10:Szállítói kód: SUP-77|"}, {}},
    {"characteristic", "SZALLITOKOD=1\nPARAM16=5\nPARAM17=1\n", "", "K-1", {"10:SUP-77|", "10:Szín: piros|"}, {}},
    {"characteristic without its name", "SZALLITOKOD=1\nPARAM16=5\n", "", "K-1", {"10:piros|"}, {"Szín"}},
    {"retailer code", "", "METRO=1\n", "K-1", {"Szállítói cikkszám: M-123|"}, {"SUP-77", "cikkszám::"}},
    {"supplier code replaces the item number", "PARAM3=1\nSZALLITOKOD=1\n", "CIKKSZAMCSERE=1\n", "K-1",
     {"10:|10:SUP-77|10:|"}, {"10:K-1|"}},
    {"three data in one line", "SZALLITOKOD=1\n", "HAROMADATEGYSORBAN=1\nARUMEGJEGYZES=1\n", "K-1",
     {"|10:SUP-77 - EAN: 5991234567890|"}, {}},
    {"three data without remarks", "SZALLITOKOD=1\n", "HAROMADATEGYSORBAN=1\n", "K-1",
     {"|10:SUP-77  -  EAN: 5991234567890|"}, {}},
    // The special layouts: the supplier's codes and the remark lines under the item of format
    // 10, the remark lines of format 11 and of the optician's layout (always on there).
    {"format 10 supplier code", "PARAM7=10\nSZALLITOKOD=1\n", "", "K-1", {"\n10:|10:|10:|10:SUP-77|"}, {"M-123"},
     Make<TSzamlaSpec2Query>()},
    {"format 10 supplier code with its name", "PARAM7=10\nSZALLITOKOD=1\nSZALLITONEV=1\n", "", "K-1",
     {"\n10:|10:|10:|10:Szállítói kód: SUP-77|"}, {}, Make<TSzamlaSpec2Query>()},
    {"format 10 retailer code", "PARAM7=10\n", "METRO=1\n", "K-1", {"\n10:|10:|10:|10:Szállítói cikkszám: M-123|"},
     {"SUP-77"}, Make<TSzamlaSpec2Query>()},
    {"format 10 supplier code in the code cell", "PARAM7=10\nPARAM3=1\nSZALLITOKOD=1\n", "CIKKSZAMCSERE=1\n", "K-1",
     {"10:1.|10:|10:SUP-77|10:Kábel|"}, {"10:K-1|", "10:|10:|10:|10:SUP-77|"}, Make<TSzamlaSpec2Query>()},
    {"format 10 goods remark", "PARAM7=10\n", "ARUMEGJEGYZES=1\n", "K-1",
     {"\n10:|10:|10:|10:Réz vezeték, 3x1,5 mm2, beltéri|\n10:|10:|10:|10:szerelésre|\n"}, {},
     Make<TSzamlaSpec2Query>()},
    {"format 10 without goods settings", "PARAM7=10\n", "", "K-1", {"10:Kábel|"}, {"SUP-77", "M-123", "Réz"},
     Make<TSzamlaSpec2Query>()},
    {"format 11 goods remark", "PARAM7=11\n", "ARUMEGJEGYZES=1\n", "K-1",
     {"\n8:Réz vezeték, 3x1,5 mm2, beltéri|\n8:szerelésre|\n"}, {}, Make<TSzamlaSpec3Query>()},
    {"format 11 without the remark setting", "PARAM7=11\n", "", "K-1", {"8:Kábel|"}, {"Réz"}, Make<TSzamlaSpec3Query>()},
    {"optician goods remark always", "PARAM7=13\n", "", "K-1",
     {"\n2:|2:|2:|2:Réz vezeték, 3x1,5 mm2, beltéri|\n2:|2:|2:|2:szerelésre|\n"}, {}, Make<TSzamlaSpec4Query>()},
};

class GoodsTest : public ::testing::TestWithParam<GoodsCase> {};

// The layouts differ in how they print, but the goods, the price and the expected total are the
// same for each row, so a setting that touched the amounts would show in the last check.
TEST_P(GoodsTest, ItemLinesShowTheGoodsDataTheSettingsAskFor) {
    const GoodsCase& g = GetParam();
    listtest::EnsureApplication();
    InvoiceCompany c;
    c.Goods();
    c.Job(g.job);
    c.Settings(g.settings);
    InvoiceSpec inv;
    inv.items = {{g.code, std::string(g.code) == "K-1" ? "Kábel" : "Kábeldob", 100, "m", 250, 27, 1}};
    c.Add(inv);
    double total = 0;
    // RunWith deletes the query before it returns, so the total has to be taken out in the
    // callback. Run() keeps its query in `last`, which can be read afterwards.
    if (g.make) {
        ASSERT_EQ(c.RunWith(g.make, 1, [&](TSzamlaRootQuery& q) { total = q.sums.Total(); }), 0);
    } else {
        ASSERT_EQ(c.Run(), 0);
        total = c.last->sums.Total();
    }
    // Exactly one page is required before pages[0] is used; a printout that spilled onto a second
    // page would also make the `absent` checks incomplete.
    ASSERT_EQ(c.pages.size(), 1u);
    const std::string& page = c.pages[0];
    for (const char* text : g.present) EXPECT_NE(page.find(text), std::string::npos) << text << "\n" << page;
    for (const char* text : g.absent) EXPECT_EQ(page.find(text), std::string::npos) << text << "\n" << page;
    // The goods data never change the amounts.
    EXPECT_DOUBLE_EQ(total, 31750);
}

INSTANTIATE_TEST_SUITE_P(Settings, GoodsTest, ::testing::ValuesIn(kGoods),
                         [](const auto& info) { return casename::Make(info.index, info.param.name); });

// Each item prints several lines, and 25 of them fill at least three pages, so there are at least
// two page breaks where an item could be torn apart. Equal counts of the item line and its detail
// lines on every page show that none was.
TEST(InvoicePages, AnItemWithItsGoodsLinesNeverSplitsAcrossPages) {
    listtest::EnsureApplication();
    InvoiceCompany c;
    c.Goods();
    c.Job("SZALLITOKOD=1\nPARAM16=5\n");
    c.Settings("ARUMEGJEGYZES=1\nMENNYEGYSEG2=1\n");
    InvoiceSpec inv;
    for (int i = 0; i < 25; ++i) inv.items.push_back({"K-1", "Kábel", 100, "m", 250, 27, 1});
    c.Add(inv);
    ASSERT_EQ(c.Run(), 0);
    ASSERT_GE(c.pages.size(), 3u);
    const auto count = [](const std::string& page, const std::string& text) {
        size_t n = 0;
        // The search goes on one character after each hit, so repeated lines are all counted.
        for (size_t at = page.find(text); at != std::string::npos; at = page.find(text, at + 1)) ++n;
        return n;
    };
    size_t items = 0;
    for (const std::string& page : c.pages) {
        // Every item on a page has its second unit, supplier code, colour and remark there too.
        const size_t n = count(page, "10:Kábel|");
        // Each of these texts occurs once per item. The colour stands without its caption because
        // PARAM17 is not set in the job.
        for (const char* line : {"10:köteg|", "10:SUP-77|", "10:piros|", "10:szerelésre|"})
            EXPECT_EQ(count(page, line), n) << line << "\n" << page;
        items += n;
    }
    // The sum over the pages catches items lost or printed twice at a page break, which the
    // comparison within a page would not notice.
    EXPECT_EQ(items, 25u);
}

// ---- dual currency, forint registers, the consignee ----

TEST(InvoiceDualCurrency, ListedItemsArePricedInTheCurrencyAndPaidInIt) {
    listtest::EnsureApplication();
    InvoiceCompany c;
    c.Job("PARAM7=10\n");
    c.Settings("KETTOSDEVIZANEM=1\n");
    c.InvoiceIni("KELDORAN=D-1;D-2\n");
    InvoiceSpec inv;
    inv.currency = "EUR", inv.rate = 400;
    // Only D-1 is on the list, so its price of 10 is in euros, while the price of 1000 for X-1 is
    // in forints. At a rate of 400 the first is 4000 Ft net with 1080 VAT, the second 1000 with
    // 270.
    inv.items = {{"D-1", "Szolgáltatás", 1, "db", 10, 27}, {"X-1", "Anyag", 1, "db", 1000, 27}};
    c.Add(inv);
    ASSERT_EQ(c.Run(), 0);
    const TSzamlaRootQuery& q = *c.last;
    ASSERT_EQ(q.dualCurrencyCodes.size(), 2u);
    EXPECT_EQ(q.dualItemPrinted, 1);
    // The listed item enters the buckets with its forint amounts, its currency net goes to the
    // second-currency buckets.
    EXPECT_DOUBLE_EQ(q.sums.net[TVatBuckets::Rate1], 5000);
    EXPECT_DOUBLE_EQ(q.sums.vat[TVatBuckets::Rate1], 1350);
    // Despite its name, `hufSums` holds the euro net here, 10 and not 4000. Its VAT is zero
    // because the VAT of the listed item is paid in forints.
    EXPECT_DOUBLE_EQ(q.hufSums.net[TVatBuckets::Rate1], 10);
    EXPECT_DOUBLE_EQ(q.hufSums.VatTotal(), 0);
    ASSERT_EQ(c.pages.size(), 1u);
    const std::string& page = c.pages[0];
    // The forint gross is 5080 + 1270 = 6350. The listed item's net of 4000 Ft is paid as 10,00
    // EUR, so 2.350,00 remains to be paid in forints, which is 1080 VAT and the 1270 of the other
    // item.
    for (const char* text : {"10:Szolgáltatás|10:27|10:1,00|10:db|10:EUR|10:10,00|10:10,00|10:|10:|",
                             "10:Anyag|10:27|10:1,00|10:db|10:Ft|10:1.000,00|10:1.000,00|10:270,00|10:1.270,00|",
                             "|10:Ft|10:400,0000|10:4.000,00|10:1.080,00|10:5.080,00|", "12:2.350,00|",
                             "12:Fizetendő: EUR:|12:|12:10,00|", "12:és tíz 00/100 EUR|"})
        EXPECT_NE(page.find(text), std::string::npos) << text << "\n" << page;
}

// An item is on the dual-currency list when its code equals an entry in the text order of the
// country table (which knows no letter case: an accented capital and its small letter, "D" and
// "d", are one letter there); a longer code is another code.
TEST(InvoiceDualCurrency, TheCodeListIsMatchedInTheTextOrder) {
    struct Case {
        const char* list;
        const char* code;
        int dual;
    };
    // The rows cover the second entry of a list, an accented letter in the other case, a code that
    // only begins like an entry, and a plain letter in the other case.
    const Case cases[] = {{"D-1;D-2", "D-2", 1}, {"DÁ-1", "Dá-1", 1}, {"D-1", "D-12", 0}, {"D-1", "d-1", 1}};
    listtest::EnsureApplication();
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.list) + " / " + k.code);
        // A new company for each row keeps the list and the invoice of one row out of the next.
        InvoiceCompany c;
        c.Job("PARAM7=10\n");
        c.Settings("KETTOSDEVIZANEM=1\n");
        c.InvoiceIni("KELDORAN=" + std::string(k.list) + "\n");
        InvoiceSpec inv;
        inv.currency = "EUR", inv.rate = 400;
        // The item spec keeps only a pointer to the code, so the converted text needs a variable
        // that lives until the invoice is added.
        const std::string code = Cp(k.code);  // item codes are stored as they stand
        inv.items = {{code.c_str(), "Szolgáltatás", 1, "db", 10, 27}};
        c.Add(inv);
        ASSERT_EQ(c.Run(), 0);
        EXPECT_EQ(c.last->dualItemPrinted, k.dual);
    }
}

// 10.50 EUR net and 2.84 EUR VAT at 389.37: the main printout rounds the forint VAT of each
// item always, the format-10 variant only with the register, as it does the net. The printed
// forint VAT is 27 % of the printed forint base (1 103,76 of 4 088, whole: 1 104), not the euro
// VAT converted (1 106).
TEST(InvoiceForintLines, AWholeForintRegisterRoundsTheForintNet) {
    listtest::EnsureApplication();
    struct Case {
        const char* name;
        Maker make;  // the main printout when empty
        const char* job;
        const char* settings;
        // The register kind changes nothing for the main printout: 2.84 x 389.37 = 1105.81 becomes
        // 1106 either way. Format 10 keeps the fraction unless the register is in whole forints.
        double vatOfAFractionalRegister;
    };
    const Case cases[] = {{"main printout", nullptr, "DEVIZAS=1\nPARAM7=1\nPARAM8=magyar\n", "", 1106},
                          {"format 10", Make<TSzamlaSpec2Query>(), "PARAM7=10\nDEVIZAS=1\n", "DEVIZASAFAFT=1\n",
                           2.84 * 389.37}};
    for (const Case& k : cases)
        for (bool whole : {false, true}) {
            SCOPED_TRACE(std::string(k.name) + (whole ? " whole" : " fractional"));
            InvoiceCompany c;
            // The register is set up before the job and the invoice, so that the printout finds
            // its whole-forint flag when it runs.
            c.FinanceRegister(7, whole);
            c.Job(k.job);
            c.Settings(k.settings);
            InvoiceSpec inv;
            inv.currency = "EUR", inv.rate = 389.37;
            inv.items = {{"X-1", "Tétel", 1, "db", 10.5, 27}};
            c.Add(inv);
            // The start value is neither 0 nor 1, so a callback that was not called cannot pass
            // for a fractional register.
            int hufWhole = -1;
            TVatBuckets huf;
            // Copies the values out instead of keeping a reference, because in the RunWith branch
            // the query is gone by the time they are compared.
            const auto keep = [&](TSzamlaRootQuery& q) {
                hufWhole = q.hufWhole;
                huf = q.hufSums;
            };
            if (k.make) {
                ASSERT_EQ(c.RunWith(k.make, 1, keep), 0);
            } else {
                ASSERT_EQ(c.Run(), 0);
                keep(*c.last);
            }
            EXPECT_EQ(hufWhole, whole ? 1 : 0);
            // 10.5 x 389.37 is 4088.385, which a whole-forint register turns into 4088.
            EXPECT_DOUBLE_EQ(huf.net[TVatBuckets::Rate1], whole ? 4088 : 10.5 * 389.37);
            EXPECT_DOUBLE_EQ(huf.vat[TVatBuckets::Rate1], whole ? 1106 : k.vatOfAFractionalRegister);
            // One check serves both registers: the whole-forint text must be on the page with the
            // first and must be missing with the second. Its VAT of 1.104 is 27% of 4088 and
            // differs on purpose from the 1106 in the bucket above, which is the converted euro
            // VAT.
            EXPECT_EQ(c.pages[0].find("27% alap: 4.088,00Ft, 27% ÁFA: 1.104,00Ft;") != std::string::npos, whole)
                << c.pages[0];
            // With a fractional register both printed amounts come from the unrounded base:
            // 4088.385 prints as 4.088,39 and 27% of it, 1103.864, as 1.103,86.
            if (!whole) {
                EXPECT_NE(c.pages[0].find("27% alap: 4.088,39Ft, 27% ÁFA: 1.103,86Ft;"), std::string::npos)
                    << c.pages[0];
            }
        }
}

TEST(InvoiceConsignee, AForeignCurrencyLayoutFindsTheConsigneeOfTheCurrencyData) {
    listtest::EnsureApplication();
    struct Case {
        const char* name;
        const char* job;
        bool withData;
        bool found;
    };
    // The second row takes away the currency data, the third keeps them but changes the layout
    // format. The consignee is found only when the data and the currency layout come together.
    const Case cases[] = {
        {"currency layout", "DEVIZAS=1\nPARAM7=0\nPARAM8=magyar\n", true, true},
        {"currency layout without currency data", "DEVIZAS=1\nPARAM7=0\nPARAM8=magyar\n", false, false},
        {"layout format 1 prints as an invoice", "DEVIZAS=1\nPARAM7=1\nPARAM8=magyar\n", true, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        InvoiceCompany c;
        c.Job(k.job);
        // The consignee also needs a partner record of its own under code C0002, the code the
        // currency data carry; the partner found is checked apart from the data found.
        WithDb<ListDb::Partner>(c.data.Db("001/11/000", "partner"), [](StoreDb&) {
            PARTNER p;
            Put(p.rec.partnerkod, "C0002");
            Put(p.rec.partnernev, Cp("Átvevő GmbH"));
            ASSERT_EQ(p.NewObj(), 0);
        });
        InvoiceSpec inv;
        inv.currency = "EUR", inv.rate = 390;
        inv.items = {{"X-1", "Tétel", 1, "db", 100, 0}};
        c.Add(inv);
        if (k.withData)
            WithDb<ListDb::Invoice>(c.data.Db("001/06/000", "szamla"), [](StoreDb&) {
                // The currency data hang on the invoice header, so the invoice must be stored
                // before this step, and the new record is stored before it is connected.
                SZAMLAFEJ h;
                const int32_t key[3] = {1, 1, 1};
                ASSERT_EQ(h.Find(KeyObj(dbrec::szamla::K_SZAMLAFEJ_AZON, key, sizeof key)), 0);
                SZAMLADEVADAT d;
                Put(d.rec.atvevokod, "C0002");
                Put(d.rec.atvevonev, Cp("Átvevő GmbH"));
                Put(d.rec.paritas, "DAP Wien");
                ASSERT_EQ(d.NewObj(), 0);
                ASSERT_EQ(d.Connect(h, dbrec::szamla::S_SZAMLAFEJSZAMLADEVADAT), 0);
            });
        ASSERT_EQ(c.Run(), 0);
        const TSzamlaRootQuery& q = *c.last;
        // The expected kind is read from the job text: PARAM7=0 gives layout kind 4 and PARAM7=1
        // gives 1. In the third row the data exist but are not looked up, so both flags stay
        // false.
        EXPECT_EQ(q.layoutKind, std::string(k.job).find("PARAM7=0") != std::string::npos ? 4 : 1);
        EXPECT_EQ(q.currencyDataFound, k.found);
        EXPECT_EQ(q.secondPartnerFound, k.found);
    }
}

// ---- printed totals against the stored ones ----

struct StoredCase {
    const char* name;
    int rounding;  // the pad's rounding flags
    std::vector<ItemSpec> items;
};

// Three rates and a negative quantity in one invoice. Under whole nets 0.4 falls to 0, and the
// credit line's VAT of -2.835 lies halfway between two cents, where the printout and the service
// must round the same way.
const std::vector<ItemSpec> kMixed = {{"X-1", "Csavar", 3, "db", 333.33, 27},
                                      {"X-2", "Könyv", 1, "db", 0.4, 5},
                                      {"X-3", "Szerszám", 2, "db", 12.345, 18},
                                      {"X-4", "Jóváírás", -1, "db", 10.5, 27}};
// Negative VAT keys, a key of 0 and a normal rate stand side by side, so the total has to take in
// nets from outside the rate buckets too. 1.5 x 6666.67 = 10000.005 is another half-cent case.
const std::vector<ItemSpec> kExempt = {{"X-1", "Bérlet", 1, "hó", 1234.56, -1},
                                       {"X-2", "Posta", 1, "db", 99.99, -2},
                                       {"X-3", "Export", 2, "db", 50.25, 0},
                                       {"X-4", "Munkadíj", 1.5, "óra", 6666.67, 27}};

// The flags add up: 1 rounds the nets, 2 the VAT and 3 both.
const StoredCase kStored[] = {
    {"decimals", 0, kMixed},           {"whole nets", 1, kMixed},       {"whole VAT", 2, kMixed},
    {"whole nets and VAT", 3, kMixed}, {"exemptions", 0, kExempt},      {"exemptions whole", 3, kExempt},
};

class StoredTotalTest : public ::testing::TestWithParam<StoredCase> {};

TEST_P(StoredTotalTest, BucketSumsEqualTheStoredTotal) {
    const StoredCase& k = GetParam();
    listtest::EnsureApplication();
    InvoiceCompany c;
    // The pad's rounding is set before the invoice is added and printed, so that the printout and
    // the stored total work by the same flags.
    c.Pad(2, k.rounding);
    InvoiceSpec inv;
    inv.items = k.items;
    c.Add(inv);
    ASSERT_EQ(c.Run(), 0);
    const double stored = c.StoredTotal(1);
    // The tolerance covers only the noise of adding doubles; a difference of a single cent in the
    // rounding still fails.
    EXPECT_NEAR(c.last->sums.Total(), stored, 1e-6);
    char payable[64];
    std::snprintf(payable, sizeof payable, "%.2f", stored);
    std::string text = payable;
    text.replace(text.find('.'), 1, ",");
    // Puts a dot before each group of three digits, going left from the comma: 1234567,00 becomes
    // 1234.567,00 and then 1.234.567,00. The limit of 3, or 4 after a minus sign, stops it before
    // a dot would stand in front of the first digit, so 123,00 and -123,00 stay as they are.
    for (size_t at = text.find(',') ; at > 3 + (text[0] == '-' ? 1 : 0);) text.insert(at -= 3, ".");
    EXPECT_NE(c.pages[0].find("12:" + text + "|"), std::string::npos) << text << "\n" << c.pages[0];
}

INSTANTIATE_TEST_SUITE_P(PadRounding, StoredTotalTest, ::testing::ValuesIn(kStored),
                         [](const auto& info) { return casename::Make(info.index, info.param.name); });

}  // namespace
