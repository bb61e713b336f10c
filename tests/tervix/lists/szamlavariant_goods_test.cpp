// The goods data under the items of the special layouts: the supplier's and the retailer's codes
// and the goods remark lines of format 10, the remark lines of format 11 and of the optician's
// layout; the whole-forint register of a format-10 foreign-currency invoice.
#include <functional>

#include "../../casename.h"
#include "printwindow_test.h"
#include "szamlaprint_fixture.h"
#include "tervix/lists/szlalst/szamlaegyedi2query.h"
#include "tervix/lists/szlalst/szamlaegyediquery.h"
#include "tervix/lists/szlalst/szamlaoptikaquery.h"

using namespace szamlaprint;

namespace {

using Maker = std::function<std::unique_ptr<TSzamlaRootQuery>(const char* root, TPrnOut* out, int target)>;

// Binds a layout class to one factory signature, so that cases with different classes fit in one
// table and run through the same test body. Query must derive from TSzamlaRootQuery and accept
// these seven constructor arguments.
template <class Query>
Maker Make() {
    return [](const char* root, TPrnOut* out, int target) -> std::unique_ptr<TSzamlaRootQuery> {
        return std::make_unique<Query>(nullptr, nullptr, root, "JOB", out, nullptr, target);
    };
}

// One run of a layout: its factory, the two setting texts that drive it, and the cell texts its
// pages must and must not hold.
struct LayoutGoodsCase {
    const char* name;
    Maker make;
    const char* job;       // the job section (the layout format included)
    const char* settings;  // the "szlalst" list settings
    // Searched as plain substrings of the joined pages. A leading "\n" pins the text to the start
    // of a printed line, and the number before each colon is the form line of the cell. In format
    // 10 three empty cells put the text under the item's name.
    std::vector<const char*> present;
    // An empty list checks nothing.
    std::vector<const char*> absent;
};

// The invoice is the same in every row, so the differences come from the layout and its settings.
// With CIKKSZAMCSERE the supplier code replaces K-1 in the item's own row and must not appear
// again on a line below. The optician's row has no setting and still expects the remark.
const LayoutGoodsCase kLayoutGoods[] = {
    {"format 10 supplier code", Make<TSzamlaSpec2Query>(), "PARAM7=10\nSZALLITOKOD=1\n", "",
     {"\n10:|10:|10:|10:SUP-77|"}, {"M-123"}},
    {"format 10 supplier code with its name", Make<TSzamlaSpec2Query>(), "PARAM7=10\nSZALLITOKOD=1\nSZALLITONEV=1\n", "",
     {"\n10:|10:|10:|10:Szállítói kód: SUP-77|"}, {}},
    {"format 10 retailer code", Make<TSzamlaSpec2Query>(), "PARAM7=10\n", "METRO=1\n",
     {"\n10:|10:|10:|10:Szállítói cikkszám: M-123|"}, {"SUP-77"}},
    {"format 10 supplier code in the code cell", Make<TSzamlaSpec2Query>(), "PARAM7=10\nPARAM3=1\nSZALLITOKOD=1\n",
     "CIKKSZAMCSERE=1\n", {"10:1.|10:|10:SUP-77|10:Kábel|"}, {"10:K-1|", "10:|10:|10:|10:SUP-77|"}},
    {"format 10 goods remark", Make<TSzamlaSpec2Query>(), "PARAM7=10\n", "ARUMEGJEGYZES=1\n",
     {"\n10:|10:|10:|10:Réz vezeték, 3x1,5 mm2, beltéri|\n10:|10:|10:|10:szerelésre|\n"}, {}},
    {"format 10 without goods settings", Make<TSzamlaSpec2Query>(), "PARAM7=10\n", "", {"10:Kábel|"},
     {"SUP-77", "M-123", "Réz"}},
    {"format 11 goods remark", Make<TSzamlaSpec3Query>(), "PARAM7=11\n", "ARUMEGJEGYZES=1\n",
     {"\n8:Réz vezeték, 3x1,5 mm2, beltéri|\n8:szerelésre|\n"}, {}},
    {"format 11 without the remark setting", Make<TSzamlaSpec3Query>(), "PARAM7=11\n", "", {"8:Kábel|"}, {"Réz"}},
    {"optician goods remark always", Make<TSzamlaSpec4Query>(), "PARAM7=13\n", "",
     {"\n2:|2:|2:|2:Réz vezeték, 3x1,5 mm2, beltéri|\n2:|2:|2:|2:szerelésre|\n"}, {}},
};

class LayoutGoodsTest : public ::testing::TestWithParam<LayoutGoodsCase> {};

TEST_P(LayoutGoodsTest, ItemsShowTheGoodsDataTheSettingsAskFor) {
    const LayoutGoodsCase& g = GetParam();
    listtest::EnsureApplication();
    InvoiceCompany c;
    // Done for the cases without goods settings too, so their absent texts are left out by the
    // layout, not for want of data.
    c.Goods();
    c.Job(g.job);
    c.Settings(g.settings);
    InvoiceSpec inv;
    inv.items = {{"K-1", "Kábel", 100, "m", 250, 27, 1}};
    c.Add(inv);
    double total = 0;
    // The factory hands the query over to RunWith, so the callback is where the test can read its
    // sums.
    ASSERT_EQ(c.RunWith(g.make, 1, [&](TSzamlaRootQuery& q) { total = q.sums.Total(); }), 0);
    // Without a page, the checks for absent texts would pass on an empty string.
    ASSERT_FALSE(c.pages.empty());
    const std::string page = JoinedPages(c.pages);
    for (const char* text : g.present) EXPECT_NE(page.find(text), std::string::npos) << text << "\n" << page;
    for (const char* text : g.absent) EXPECT_EQ(page.find(text), std::string::npos) << text << "\n" << page;
    // The goods data never change the amounts.
    EXPECT_DOUBLE_EQ(total, 31750);
}

INSTANTIATE_TEST_SUITE_P(Layouts, LayoutGoodsTest, ::testing::ValuesIn(kLayoutGoods),
                         [](const auto& info) { return casename::Make(info.index, info.param.name); });

// The forint amounts of a format-10 foreign-currency invoice are whole forints when the pad's
// finance register keeps its amounts so.
TEST(Format10Variant, AWholeForintRegisterRoundsTheForintAmounts) {
    listtest::EnsureApplication();
    for (bool whole : {false, true}) {
        SCOPED_TRACE(whole);
        InvoiceCompany c;
        c.FinanceRegister(7, whole);
        c.Job("PARAM7=10\nDEVIZAS=1\n");
        c.Settings("DEVIZASAFAFT=1\n");
        InvoiceSpec inv;
        inv.currency = "EUR", inv.rate = 389.37;
        inv.items = {{"X-1", "Tétel", 1, "db", 10.5, 27}};
        c.Add(inv);
        TVatBuckets huf;
        // Neither expected value, so a callback that never ran fails the check below.
        int hufWhole = -1;
        ASSERT_EQ(c.RunWith(Make<TSzamlaSpec2Query>(), 1,
                            [&](TSzamlaRootQuery& q) {
                                huf = q.hufSums;
                                hufWhole = q.hufWhole;
                            }),
                  0);
        EXPECT_EQ(hufWhole, whole ? 1 : 0);
        // 10.50 EUR net and 2.84 EUR VAT at 389.37.
        EXPECT_DOUBLE_EQ(huf.net[TVatBuckets::Rate1], whole ? 4088 : 10.5 * 389.37);
        // The forint VAT is converted from the rounded currency VAT: 2.84 * 389.37 = 1105.81, so
        // 1106. Taking 27% of the whole-forint net of 4088 would give 1104.
        EXPECT_DOUBLE_EQ(huf.vat[TVatBuckets::Rate1], whole ? 1106 : 2.84 * 389.37);
        // Checked both ways: the whole amounts must be missing when the register keeps fractions,
        // as the net is then 4088.385.
        EXPECT_EQ(c.pages[0].find("27% alap: 4.088,00Ft, 27% ÁFA: 1.106,00Ft;") != std::string::npos, whole)
            << c.pages[0];
    }
}

}  // namespace
