// One rounding for every layout of an invoice: the main printout, the receipt, the special
// layouts and the XML export print the item amounts as the stored invoice has them (pad flags 1
// and 2 round item nets and VAT to whole units, flag 4 only the payable), so their sums agree
// with the stored total; the receipt refuses an item that fits none of the invoice's rates as the
// main printout does; and a whole-unit pad's PDF shows the stored figures.
// The receipt builder's header comes before any Qt header (its "emit" is a Qt keyword).
#include "tervix/lists/szlalst/szamlablockquery.h"

#include <cstdlib>
#include <regex>

#include "../../casename.h"
#include "optbase/optset.h"
#include "printwindow_test.h"
#include "szamlaprint_fixture.h"
#include "szamlavariant_pdf.h"
#include "tervix/lists/szlalst/szamlaegyedi2query.h"
#include "tervix/lists/szlalst/szamlaegyediquery.h"
#include "tervix/lists/szlalst/szamlaoptikaquery.h"

using namespace szamlaprint;

namespace {

InvoiceCompany::QueryMaker ReceiptMaker() {
    return [](const char* root, TPrnOut* out, int) -> std::unique_ptr<TSzamlaRootQuery> {
        return std::make_unique<TSzamlaBlockQuery>(nullptr, nullptr, root, "JOB", out, nullptr);
    };
}

struct Layout {
    const char* name;
    const char* job;
    InvoiceCompany::QueryMaker make;
    int target;
};

const std::vector<Layout>& Layouts() {
    static const std::vector<Layout> layouts = {
        {"main", "", Maker<TSzamlaQuery>(), 1},
        {"receipt", "PARAM7=6\n", ReceiptMaker(), 32},
        {"format8", "PARAM7=8\nPARAM3=1\n", Maker<TSzamlaSpecQuery>(), 1},
        {"format11", "PARAM7=11\n", Maker<TSzamlaSpec3Query>(), 1},
        {"landscape", "", Maker<TSzamlaSpec2Query>(), 1},
        {"optician", "PARAM7=13\n", Maker<TSzamlaSpec4Query>(), 1},
    };
    return layouts;
}

// Items whose nets and VAT have cents, so each rounding flag changes the figures.
const std::vector<ItemSpec> kItems = {{"X-1", "Csavar", 3, "db", 333.33, 27},
                                      {"X-2", "Könyv", 1, "db", 0.4, 5},
                                      {"X-3", "Szerszám", 2, "db", 12.345, 18},
                                      {"X-4", "Jóváírás", -1, "db", 10.5, 27}};

struct RoundingCase {
    std::string name;
    size_t layout;
    int rounding;
};

std::vector<RoundingCase> RoundingCases() {
    std::vector<RoundingCase> cases;
    for (size_t l = 0; l < Layouts().size(); ++l)
        for (int rounding : {1, 2, 3, 4, 7})
            cases.push_back({std::string(Layouts()[l].name) + " flags " + std::to_string(rounding), l, rounding});
    return cases;
}

class LayoutRoundingTest : public ::testing::TestWithParam<RoundingCase> {};

TEST_P(LayoutRoundingTest, TheLayoutsSumsAreTheStoredTotal) {
    const RoundingCase& k = GetParam();
    const Layout& layout = Layouts()[k.layout];
    listtest::EnsureApplication();
    InvoiceCompany c;
    c.Pad(2, k.rounding);
    c.Job(layout.job);
    InvoiceSpec inv;
    inv.items = kItems;
    c.Add(inv);
    double printed = -1;
    ASSERT_EQ(c.RunWith(layout.make, layout.target, [&](TSzamlaRootQuery& q) { printed = q.sums.Total(); }), 0);
    EXPECT_NEAR(printed, c.StoredTotal(1), 1e-6);
}

INSTANTIATE_TEST_SUITE_P(PadRounding, LayoutRoundingTest, ::testing::ValuesIn(RoundingCases()),
                         [](const auto& info) { return casename::Make(info.index, info.param.name); });

TEST(ReceiptRefusal, AnItemThatFitsNoRateStopsTheReceiptWithTheMainPrintoutsMessage) {
    listtest::EnsureApplication();
    listtest::DialogLog dialogs;
    InvoiceCompany c;
    c.NoVatTable();
    c.Job("PARAM7=6\n");
    InvoiceSpec inv;
    inv.rates[0] = 27, inv.rates[1] = 5;
    inv.items = {{"X-1", "Tétel", 1, "db", 1000, 27}, {"X-2", "Régi kulcs", 1, "db", 1000, 20}};
    c.Add(inv);
    int item = 0;
    EXPECT_EQ(c.RunWith(ReceiptMaker(), 32, [&](TSzamlaRootQuery& q) { item = q.unbucketedItem; }),
              kListStopped);
    EXPECT_EQ(item, 2);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0], "ERROR_DLG");
    for (const std::string& p : c.pages) EXPECT_EQ(p.find("Tétel"), std::string::npos) << p;
}

// The sum of the numbers of an element inside the part of the text between two tags.
double SumOf(const std::string& xml, const std::string& part, const std::string& element) {
    const size_t from = xml.find("<" + part + ">"), to = xml.find("</" + part + ">");
    if (from == std::string::npos || to == std::string::npos) return -1;
    const std::string inner = xml.substr(from, to - from);
    const std::regex number("<" + element + ">([-0-9.]+)</" + element + ">");
    double sum = 0;
    for (std::sregex_iterator i(inner.begin(), inner.end(), number), end; i != end; ++i)
        sum += std::atof((*i)[1].str().c_str());
    return sum;
}

// The XML file's lines add up to its own totals and to the stored invoice for every pad rounding.
TEST(XmlRounding, TheItemsAddUpToTheTotalsForEveryPadRounding) {
    for (int rounding : {1, 2, 3, 4}) {
        SCOPED_TRACE(rounding);
        listtest::EnsureApplication();
        InvoiceCompany c;
        c.Pad(2, rounding);
        c.Settings("XMLEXPORT=1\nXMLEXPORTTIPUS=4\n");
        InvoiceSpec inv;
        inv.items = kItems;
        c.Add(inv);
        ASSERT_EQ(c.Run(2), 0);
        const std::vector<AnsiString> files = sys::ListFiles(c.data.Db("001/06/000", "ESZAMLA"), "*.xml");
        ASSERT_EQ(files.size(), 1u);
        std::string xml;
        ASSERT_TRUE(sys::ReadFileBytes(sys::JoinPath(c.data.Db("001/06/000", "ESZAMLA"), files[0]), xml));
        const double net = SumOf(xml, "tetelek", "nettoar"), vat = SumOf(xml, "tetelek", "afaertek");
        EXPECT_NEAR(net, SumOf(xml, "vegosszeg", "nettoarossz"), 1e-6) << xml;
        EXPECT_NEAR(vat, SumOf(xml, "vegosszeg", "afaertekossz"), 1e-6) << xml;
        EXPECT_NEAR(net + vat, c.StoredTotal(1), 1e-6) << xml;
    }
}

// A pad that rounds only its total prints the stored item figures; its payable is the stored
// total in whole forints.
TEST(WholeUnitPadPdf, TheItemsPrintAsStoredAndThePayableInWholeForints) {
    listtest::EnsureApplication();
    listtest::DialogLog dialogs;
    InvoiceCompany c;
    SetOPTSETString(7, c.data.root.c_str());
    c.Pad(2, 4);
    c.Job("MODUL=6\nLISTAKOD=601\nCEG=1\nADATBAZIS=0\nPARAM1=1\nPARAM2=1\nPARAM7=1\nSORSZAM1=1\nSORSZAM2=1\n"
          "OSSZEGPREC=0\n");
    InvoiceSpec inv;
    inv.items = kItems;
    c.Add(inv);
    const double stored = c.StoredTotal(1);
    const std::string pdf = PrintVariantPdf<TSzamlaQuery>(c, "TSzamlaQuery", "SZAMLA_GRAFIKUS_BRT");
    ASSERT_FALSE(pdf.empty());
    PdfPicture(pdf, "invoice_print_whole_unit_pad");
    const std::string text = PdfText(pdf);
    // 3 x 333,33 = 999,99 and its VAT 270,00 as stored, not 1.000 and 270.
    for (const char* expected : {"999,99", "270,00", "24,69", "4,44"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    EXPECT_NEAR(stored, 1286.20, 1e-6);
    for (const char* expected : {"1.286,20", " 1.286\n", "azaz egyezer-kettőszáznyolcvanhat forint"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    SetOPTSETString(7, "");
}

// A special layout of a pad that rounds item nets and VAT to whole forints prints the stored
// total to the unit.
TEST(SpecialLayoutRoundingPdf, AWholeForintPadsFormat11PrintsTheStoredTotal) {
    listtest::EnsureApplication();
    listtest::DialogLog dialogs;
    InvoiceCompany c;
    SetOPTSETString(7, c.data.root.c_str());
    c.Pad(2, 3);
    c.Job("MODUL=6\nLISTAKOD=601\nCEG=1\nADATBAZIS=0\nPARAM1=1\nPARAM2=1\nPARAM7=11\nSORSZAM1=1\nSORSZAM2=1\n");
    InvoiceSpec inv;
    inv.items = kItems;
    c.Add(inv);
    const double stored = c.StoredTotal(1);
    const std::string pdf = PrintVariantPdf<TSzamlaSpec3Query>(c, "TSzamlaSpec3Query", "SZAMLA_EGYEDI_QUAV");
    SetOPTSETString(7, "");
    ASSERT_FALSE(pdf.empty());
    PdfPicture(pdf, "invoice_variant_format11_whole_forints");
    const std::string text = PdfText(pdf);
    // 1.000 + 25 - 11 net and 270 + 5 - 3 VAT, each item rounded as stored.
    EXPECT_DOUBLE_EQ(stored, 1286);
    for (const char* expected : {"1.000,00", "25,00", "-11,00", "1.286,00"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
}

}  // namespace
