// The itemised VAT list and the VAT extract of list code 602 on ordinary printers.
#include "tervix/lists/szlalst/afalista.h"
#include "szlalst_fixture.h"
#include "pageout/printinfo.h"

namespace szlalst {
namespace {

// Pads 1/1 (two days), 1/2 (rounds its total), 1/3 (foreign currency, its finance register in
// whole units) and the headers of a pad 1/9 that has no pad record.
void Standard(ListCompany& c) {
    c.FinanceRegister(7, true);
    c.AddPad({1, 1, "Számlák"});
    c.AddPad({1, 2, "Kerekítő", 2, 4});
    c.AddPad({1, 3, "Devizás", 2, 0, true, 7});
    c.Currency("EUR", 1);
    c.Put({
        {1, 1, 1, 20090302, {{1, 10.01, 27}, {0.004, 1000, 27}, {2, 50, 5}}},
        {1, 1, 2, 20090302, {{1, 100, 18}}, 1, "Sztornó Kft.", 1, "", 0, 1},  // cancelled: counted
        {1, 1, 3, 20090302, {{1, 999, 27}}, 0},                             // unprinted: left out
        {1, 1, 4, 20090304, {}},                                             // no items: left out
        // VAT without a tax base: 0.03 gives 0.01 VAT, each -0.01 none.
        {1, 1, 5, 20090305, {{1, 0.03, 27}, {1, -0.01, 27}, {1, -0.01, 27}, {1, -0.01, 27}, {1, 200, -1}}},
        {1, 9, 1, 20090303, {{1, 10.01, 27}}},
        {1, 2, 1, 20090303, {{1, 100.6, 27}, {1, 10.01, 27}}},
        {1, 3, 1, 20090306, {{2, 10.25, 27}}, 1, "Foreign GmbH", 1, "EUR", 301.17},
    });
}

struct ListCase {
    const char* name;
    bool summary;
    const char* golden;
};

class VatLists : public ::testing::TestWithParam<ListCase> {};

TEST_P(VatLists, Golden) {
    const ListCase& k = GetParam();
    ListCompany c;
    Standard(c);
    c.Job(std::string("DATUM1=20090301\nDATUM2=20090331\nTETELPREC=2\nTETELAFAPONTOSSAG=2\nPARAM1=") +
          (k.summary ? "1" : "2") + "\nPARAM4=[1:1],[1:9],[1:2]\nPARAM5=[1:3]\n");
    const int status = k.summary ? c.Run<TAFA2009KivonatQuery>() : c.Run<TAFA2009TetelesQuery>();
    EXPECT_EQ(status, 0);
    ExpectGolden(c.Body(), k.golden);
}

INSTANTIATE_TEST_SUITE_P(Lists, VatLists,
                         ::testing::Values(ListCase{"Itemised", false, "szlalst/vat_itemised.txt"},
                                           ListCase{"Extract", true, "szlalst/vat_extract.txt"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(VatLists, Statuses) {
    struct Case {
        const char* name;
        const char* job;
        int lock;  // 1 the invoice headers, 2 the VAT table
        int printed;
        int status;
    };
    const Case cases[] = {
        {"no pad selected", "", 0, 1, 103},
        {"no selected pad has a printed header with items", "PARAM4=[1:1]\n", 0, 0, 103},
        {"the read lock refused", "PARAM4=[1:1]\n", 1, 1, 601},
        {"no VAT key list", "PARAM4=[1:1]\n", 2, 1, 103},
    };
    for (const Case& k : cases) {
        for (bool summary : {false, true}) {
            SCOPED_TRACE(std::string(k.name) + (summary ? " / extract" : " / itemised"));
            ListCompany c;
            c.AddPad({1, 1, "Számlák"});
            c.Put({{1, 1, 1, 20090302, {{1, 100, 27}}, k.printed}});
            c.Job(std::string("DATUM1=20090301\nDATUM2=20090331\nPARAM1=") + (summary ? "1\n" : "2\n") + k.job);
            SZAMLAFEJ header;
            AFATORZS vat;
            std::unique_ptr<InvoiceLock> heldHeaders;
            std::unique_ptr<HeldLock<ListDb::System>> heldTable;
            if (k.lock == 1) heldHeaders = std::make_unique<InvoiceLock>(c.InvoiceDb(), header);
            if (k.lock == 2) heldTable = std::make_unique<HeldLock<ListDb::System>>(c.data.root + "biltosys/biltosys", vat);
            const int status = summary ? c.Run<TAFA2009KivonatQuery>() : c.Run<TAFA2009TetelesQuery>();
            EXPECT_EQ(status, k.status);
            heldHeaders.reset();
            heldTable.reset();
            EXPECT_TRUE(LinesWith(c.Body(), "összesen").empty());
        }
    }
}

// The pad prefix goes before a number once: a number made from the pad's letter and number
// already carries it.
TEST(VatLists, TheNumberCarriesThePadPrefixOnce) {
    struct Case {
        const char* number;
        const char* printed;
    };
    const Case cases[] = {
        {"N1-000001/26", "1:N1-000001/26|"},
        {"N1/000002", "1:N1/000002|"},
        {"17", "1:N1/17|"},
        {"N12-000003/26", "1:N1/N12-000003/26|"},
        {"SZ-4/2026", "1:N1/SZ-4/2026|"},
    };
    ListCompany c;
    c.AddPad({1, 1, "Számlák"});
    std::vector<Invoice> invoices;
    long serial = 0;
    for (const Case& k : cases) {
        Invoice inv;
        inv.serial = ++serial;
        inv.date = 20090302;
        inv.items = {{1, 100, 27}};
        inv.number = k.number;
        invoices.push_back(inv);
    }
    c.Put(invoices);
    c.Job("DATUM1=20090301\nDATUM2=20090331\nPARAM1=2\nPARAM4=[1:1]\n");
    ASSERT_EQ(c.Run<TAFA2009TetelesQuery>(), 0);
    const std::string body = c.Body();
    for (const Case& k : cases) EXPECT_NE(body.find(k.printed), std::string::npos) << k.number << "\n" << body;
    EXPECT_EQ(body.find("N1/N1-"), std::string::npos) << body;
}

// A bakery's month: a forint pad that keeps its VAT in whole forints and a EUR pad, in either
// order of the chosen pads. Each pad's lines come with that pad's own rounding, and a EUR
// invoice with the forint base and VAT it printed at 401,37: the converted bases of a VAT key
// added up, the VAT of that forint base to the fillér.
TEST(VatLists, EachPadWithItsOwnRoundingAndEuroInvoicesAsPrinted) {
    struct Expected {
        const char* what;
        const char* cells;  // base, key, VAT
    };
    const Expected lines[] = {
        {"forint invoice: 27 % of 3 937 in whole forints", "|1:3.937,00|1:27%|1:|1:1.063,00|"},
        {"3 x 20 EUR: 16,20 EUR VAT", "|1:24.082,20|1:27%|1:|1:6.502,19|"},
        {"21,11 EUR: 5,70 EUR VAT", "|1:8.472,92|1:27%|1:|1:2.287,69|"},
        {"the correction -2 x 2,85 EUR at 5 %", "|1:-2.287,81|1:5%|1:|1:-114,39|"},
    };
    for (const char* pads : {"PARAM4=[1:1],[1:2]\n", "PARAM4=[1:2],[1:1]\n"}) {
        for (bool summary : {false, true}) {
            SCOPED_TRACE(std::string(pads) + (summary ? "extract" : "itemised"));
            ListCompany c;
            c.AddPad({1, 1, "Pékség", 2, 2});
            c.AddPad({1, 2, "Euró", 2, 0, true});
            c.Currency("EUR", 1);
            c.Put({
                {1, 1, 1, 20261201, {{1, 3937, 27}}},
                {1, 2, 1, 20261202, {{3, 20, 27}}, 1, "Wiener Bäckerei GmbH", 1, "EUR", 401.37},
                {1, 2, 2, 20261203, {{1, 21.11, 27}}, 1, "Wiener Bäckerei GmbH", 1, "EUR", 401.37},
                {1, 2, 3, 20261204, {{-2, 2.85, 5}}, 1, "Wiener Bäckerei GmbH", 1, "EUR", 401.37},
            });
            c.Job(std::string("DATUM1=20261201\nDATUM2=20261231\nTETELPREC=2\nTETELAFAPONTOSSAG=2\nDEVIZASPREC=2\n") +
                  "PARAM1=" + (summary ? "1" : "2") + "\n" + pads);
            ASSERT_EQ(summary ? c.Run<TAFA2009KivonatQuery>() : c.Run<TAFA2009TetelesQuery>(), 0);
            const std::string body = c.Body();
            for (const Expected& e : lines) {
                size_t blocks = 0;
                for (const std::string& l : LinesWith(body, e.cells)) blocks += l.find("összesen") == std::string::npos;
                EXPECT_EQ(blocks, 1u) << e.what << "\n" << body;
            }
            // The totals: 27 % 3 937 + 24 082,20 + 8 472,92 and 1 063 + 6 502,19 + 2 287,69.
            EXPECT_EQ(LinesWith(body, "összesen:|1:|" + std::string(summary ? "" : "1:|") + "1:36.492,12|1:27%|1:|1:9.852,88|")
                          .size(),
                      1u)
                << body;
        }
    }
}

}  // namespace
}  // namespace szlalst
