// End to end: invoices made and cancelled through the invoicing services, then the goods summary
// and the goods sales run through the invoice print window with a list code 605 hand-over; their
// figures reconciled with the invoices' line nets as the invoice form computes them.
#include <map>

#include "listtest.h"
#include "szlalst_fixture.h"
#include "szlalst_services.h"
#include "pageout/printinfo.h"
#include "platform/sys/files.h"
#include "tervix/db/datasets/szamla/szamlaszamitas.h"
#include "tervix/db/datasets/szamla/szamlatetelcds.h"
#include "tervix/db/engine/dkysession.h"
#include "tervix/lists/anyaglist.h"
#include "tervix/lists/anyagrec.h"
#include "tervix/lists/szlalst/szlarecords.h"
#include "tervix/services/DBWParam.h"
#include "tervix/services/dbwprintparams.h"

namespace szlalst {
namespace {

using listtest::WithDb;

constexpr long kFrom = 20261201, kTo = 20261231;

struct Goods {
    double quantity = 0, net = 0;
};

class GoodsListsEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        // The goods and their item groups (A1 and B2 fruit, C3 drinks).
        WithDb<ListDb::Stock>(c.data.Db("001/07/000", "anyag"), [](StoreDb&) {
            for (auto [number, name] : {std::pair<long, const char*>{5, "Gyümölcs"}, {6, "Ital"}}) {
                CIKKCSOPORT r;
                r.rec.cikkcsoportkod = static_cast<int32_t>(number);
                std::snprintf(r.rec.nev, sizeof r.rec.nev, "%s", Cp(name).c_str());
                ASSERT_EQ(r.NewObj(), 0);
            }
            for (auto [goods, group] : {std::pair<const char*, long>{"A1", 5}, {"B2", 5}, {"C3", 6}}) {
                ARUTORZS a;
                std::snprintf(a.rec.cikkszam, sizeof a.rec.cikkszam, "%s", goods);
                a.rec.cikkcsoport = static_cast<int32_t>(group);
                ASSERT_EQ(a.NewObj(), 0);
            }
        });
        // The temporary database's dictionary in the system data folder, as the program ships it.
        sys::ForceDirectories(c.data.root + "cat/dbd");
        ASSERT_TRUE(sys::CopyFile(AnsiString(listtest::ShippedData()) + "/cat/dbd/dbwtemp.dbd",
                                  c.data.root + "cat/dbd/dbwtemp.dbd", true));
        c.Session([&](DKYSession& session) {
            DBWParam param(&session);
            EXPECT_EQ(param.SetParamInt(2, 6, 11, true), 0);
            EXPECT_EQ(param.SetParamInt(2, 6, 12, true), 0);
            // Before the period: the opening columns of the goods sales.
            Insert(session, {1, 20261125, {{2, 1000.4, 27, "Alma", "A1"}, {3, 33.33, 5, "Banán", "B2"}}});
            Insert(session, {1, 20261201,
                             {{1, 1234567.89, 27, "Alma", "A1"}, {7, 17.17, 18, "Sör", "C3"}, {1, 250, 27, "Szállítás"}}});
            const int32_t later = Insert(session, {1, 20261215,
                                                   {{3, 999.99, 27, "Alma", "A1"}, {1.5, 10.01, 5, "Banán", "B2"}},
                                                   0, "", 0, "V0002", "Másik Kft."});
            // Its cancellation, counted as stored.
            Insert(session, {1, 20261216, {{-3, 999.99, 27, "Alma", "A1"}, {-1.5, 10.01, 5, "Banán", "B2"}}, later,
                             "", 0, "V0002", "Másik Kft."});
            Insert(session, {1, 20261220, {{4, 250.125, 27, "Alma", "A1"}}, 0, "", 0, "V0002", "Másik Kft."});
            // After the period: not read.
            Insert(session, {1, 20270105, {{100, 1, 27, "Alma", "A1"}}});
        });
        // The line nets of the stored invoices as the invoice form computes them, per goods,
        // before and inside the period.
        WithDb<ListDb::Invoice>(c.InvoiceDb(), [&](StoreDb&) {
            SZAMLAFEJ h(KeyObj(dbrec::szamla::K_SZAMLAFEJ_AZON, nullptr));
            for (int st = h[NavFirst]; st == 0; st = h[NavNext]) {
                ++invoices;
                TDBWSzamlatetelCDS ds(nullptr);
                ds.CreateDataSet();
                TetelSzamitas calc(1, 1, 1, 2, 2, 2, 2);
                SZAMLATETEL t(SetObj(dbrec::szamla::S_SZAMLAFEJSZAMLATETEL));
                for (int on = FirstSZAMLATETEL(h, t); on == 0; on = t[NavNext]) {
                    ds.Append();
                    ds.writeRecord(&t.rec, 0);
                    ds.Post();
                    calc.calcTetel(&ds);
                    const std::string goods = FieldText(t.rec.arukod);
                    if (goods.empty() || h.rec.teljesites > kTo) continue;
                    Goods& g = (h.rec.teljesites < kFrom ? opening : period)[goods];
                    g.quantity += t.rec.mennyiseg;
                    g.net += ds.nettoertek->AsFloat();
                }
            }
        });
    }

    // The goods list of list code 605 through the print window: kind 2 the summary, 6 the goods
    // sales; order 1 goods first, 2 partner first.
    int Run(int kind, int order, const std::string& from = "", const std::string& to = "~",
            const std::function<void(TPrintInfo&)>& prepare = {}, int target = ptQueueOnly) {
        return c.RunWindow(
            [&](DBWPrintParams& p) {
                p.listakod = 605;
                p.cel = 8;
                p.WriteInteger("DATUM1", kFrom);
                p.WriteInteger("DATUM2", kTo);
                p.WriteInteger("PARAM1", order);
                p.WriteInteger("PARAM2", 1);
                p.WriteInteger("PARAM3", kind);
                p.WriteString("PARAM5", "[1:1]");
                // The dialog's range: every code unless one is typed.
                p.WriteString("GYUJTO1", from.c_str());
                p.WriteString("GYUJTO2", to.c_str());
            },
            target, prepare);
    }

    ListCompany c;
    int invoices = 0;
    std::map<std::string, Goods> opening, period;
};

TEST_F(GoodsListsEndToEnd, GoodsSummaryNetsAreTheInvoiceLineNets) {
    ASSERT_EQ(invoices, 6);
    double quantity = 0, net = 0;
    for (const auto& [goods, g] : period) {
        SCOPED_TRACE(goods);
        // One goods code bounds the list to that goods' page.
        ASSERT_EQ(Run(2, 1, goods, goods), 0);
        const std::vector<std::string> totals = LinesWith(c.Body(), "Összesen:");
        ASSERT_EQ(totals.size(), 1u) << c.Body();
        const std::vector<std::string> cells = Cells(totals[0]);
        ASSERT_EQ(cells.size(), 5u) << totals[0];
        EXPECT_NEAR(Amount(cells[2]), g.quantity, 0.005);
        EXPECT_NEAR(Amount(cells[3]), g.net, 0.005);
        quantity += g.quantity, net += g.net;
    }
    // The whole list: the pages' totals add up to every line net of the period.
    ASSERT_EQ(Run(2, 1), 0);
    double listed = 0;
    for (const std::string& line : LinesWith(c.Body(), "Összesen:")) listed += Amount(Cells(line)[3]);
    EXPECT_NEAR(listed, net, 0.005) << c.Body();
    EXPECT_GT(quantity, 0);
}

TEST_F(GoodsListsEndToEnd, GoodsSalesClosingIsOpeningPlusPeriod) {
    ASSERT_EQ(Run(6, 1), 0);
    const std::string body = c.Body();
    int rows = 0;
    for (const auto& [goods, g] : period) {
        SCOPED_TRACE(goods);
        const std::vector<std::string> lines = LinesWith(body, "1:" + goods + "|");
        ASSERT_EQ(lines.size(), 1u) << body;
        const std::vector<std::string> cells = Cells(lines[0]);
        ASSERT_EQ(cells.size(), 8u) << lines[0];
        const Goods before = opening.count(goods) ? opening.at(goods) : Goods{};
        EXPECT_NEAR(Amount(cells[2]), before.quantity, 0.005);
        EXPECT_NEAR(Amount(cells[3]), before.net, 0.005);
        EXPECT_NEAR(Amount(cells[4]), g.quantity, 0.005);
        EXPECT_NEAR(Amount(cells[5]), g.net, 0.005);
        EXPECT_NEAR(Amount(cells[6]), Amount(cells[2]) + Amount(cells[4]), 0.005);
        EXPECT_NEAR(Amount(cells[7]), Amount(cells[3]) + Amount(cells[5]), 0.005);
        ++rows;
    }
    EXPECT_EQ(rows, 3);
    // The totals line as well.
    const std::vector<std::string> totals = LinesWith(body, "Összesen:");
    ASSERT_FALSE(totals.empty()) << body;
    const std::vector<std::string> cells = Cells(totals[0]);
    ASSERT_EQ(cells.size(), 8u) << totals[0];
    EXPECT_NEAR(Amount(cells[6]), Amount(cells[2]) + Amount(cells[4]), 0.005);
    EXPECT_NEAR(Amount(cells[7]), Amount(cells[3]) + Amount(cells[5]), 0.005);
}

// The partner-first summary and the goods sales printed to PDF: their text holds the totals,
// their first pages are saved to look at.
TEST_F(GoodsListsEndToEnd, ListsOnPaper) {
    const PdfPrinter pdf((c.data.root + "pdf").c_str());
    const auto toPdf = [&](TPrintInfo& info) { pdf.Prepare(info); };
    ASSERT_EQ(Run(2, 2, "", "~", toPdf, ptPrinter), 0);
    std::string text = pdf.Text("szlalst_partner_summary");
    EXPECT_NE(text.find("Összesen:"), std::string::npos) << text;
    EXPECT_NE(text.find("Másik Kft."), std::string::npos) << text;
    ASSERT_EQ(Run(6, 1, "", "~", toPdf, ptPrinter), 0);
    text = pdf.Text("szlalst_goods_sales");
    EXPECT_NE(text.find("Összesen:"), std::string::npos) << text;
    // Values of more than a million stand whole in their cells: A1's period and closing value.
    EXPECT_NE(text.find("1.235.568,39"), std::string::npos) << text;
    EXPECT_NE(text.find("1.237.569,19"), std::string::npos) << text;
    ASSERT_EQ(Run(3, 1, "", "~", toPdf, ptPrinter), 0);
    text = pdf.Text("szlalst_goods_turnover");
    EXPECT_NE(text.find("Összesen:"), std::string::npos) << text;
}

}  // namespace
}  // namespace szlalst
