// The customer variant of the landscape format-10 invoice: its number cell, the fixed column
// order, the VAT-key and VAT cells of every key, the summary rows with their short captions,
// the payable not rounded to the amount precision and its words, the forint VAT line of all
// three rates; the print window's choice of it with VARNIKO.
#include "pageout/printinfo.h"
#include "printwindow_test.h"
#include "szamlaprint_fixture.h"
#include "tervix/lists/szlalst/printwindow.h"
#include "tervix/lists/szlalst/szamlaegyedi2query.h"

using namespace szamlaprint;

namespace {

int RunFormat10(InvoiceCompany& c) {
    return c.RunWith([](const char* root, TPrnOut* out, int target) -> std::unique_ptr<TSzamlaRootQuery> {
        return std::make_unique<TSzamlaSpec2Query>(nullptr, nullptr, root, "JOB", out, nullptr, target);
    });
}

TEST(Format10Variant, EveryKeyInItsCellsAndSummaryRow) {
    listtest::EnsureApplication();
    InvoiceCompany c;
    c.Job("PARAM7=10\nPARAM3=1\n");
    InvoiceSpec inv;
    inv.number = "123";
    inv.items = {{"A-1", "Csavar", 10, "db", 100, 27},
                 {"B-1", "Könyv", 1, "db", 1000, 5},
                 {"C-1", "Alanyi mentes", 1, "db", 200, -3},
                 {"D-1", "Fordított adózás", 1, "db", 300, -4},
                 {"E-1", "Mentes az adó alól", 1, "db", 400, -5},
                 {"F-1", "Csoportos mentes", 1, "db", 500, -6},
                 {"", "Szállítás utánvéttel", 0, "", 0, 0}};
    c.Add(inv);
    ASSERT_EQ(RunFormat10(c), 0);
    ExpectGolden(JoinedPages(c.pages), "szamlavariant_format10_keys.txt");
    ASSERT_EQ(c.pages.size(), 1u);
    const std::string& page = c.pages[0];
    // Buyer code / year issued / number.
    EXPECT_NE(page.find("|8:V0001/2026/123|"), std::string::npos) << page;
    // No., itj, code, name, quantity, unit, unit price, net, key, VAT, gross.
    EXPECT_NE(page.find("10:1.|10:|10:A-1|10:Csavar|10:10,00|10:db|10:100,00|10:1.000,00|10:27|10:270,00|10:1.270,00|"),
              std::string::npos)
        << page;
    // An aam item shows its key and "-" as its VAT.
    EXPECT_NE(page.find("10:Alanyi mentes|10:1,00|10:db|10:200,00|10:200,00|10:-3|10:-|10:200,00|"), std::string::npos)
        << page;
    // The summary rows: short captions of the exemptions, reverse charge in the "fad" row.
    for (const char* row : {"10:200,00|10:aam|10:|10:200,00|", "10:300,00|10:fa|10:|10:300,00|",
                            "10:400,00|10:maa|10:|10:400,00|", "10:500,00|10:csm|10:|10:500,00|",
                            "10:1.000,00|10:27|10:270,00|10:1.270,00|", "10:1.000,00|10:5|10:50,00|10:1.050,00|"})
        EXPECT_NE(page.find(row), std::string::npos) << row << "\n" << page;
    // The grand total row: the net, VAT and gross sums under their columns.
    EXPECT_NE(page.find("10:Összesen:|10:|10:|10:|10:|10:|10:|10:3.400,00|10:|10:320,00|10:3.720,00|\n"),
              std::string::npos)
        << page;
}

TEST(Format10Variant, ThePayableIsNotRoundedAndItsCentsAreInWords) {
    listtest::EnsureApplication();
    InvoiceCompany c;
    c.Job("PARAM7=10\n");
    c.Settings("OSSZEGPREC=0\n");
    InvoiceSpec inv;
    inv.items = {{"A-1", "Szolgáltatás", 1, "db", 1234.5, -1}};
    c.Add(inv);
    ASSERT_EQ(RunFormat10(c), 0);
    ASSERT_EQ(c.pages.size(), 1u);
    const std::string& page = c.pages[0];
    EXPECT_NE(page.find("|12:1.234,50|"), std::string::npos) << page;
    EXPECT_NE(page.find("azaz egyezer-kettőszázharmincnégy 50/100 forint.|"), std::string::npos) << page;
}

// The line is longer than a cell holds: it goes on in a second cell at a group's boundary.
TEST(Format10Variant, TheForintLineShowsAllThreeRates) {
    listtest::EnsureApplication();
    InvoiceCompany c;
    c.Job("PARAM7=10\nDEVIZAS=1\n");
    c.Settings("DEVIZASAFAFT=1\n");
    InvoiceSpec inv;
    inv.currency = "EUR";
    inv.rate = 390.1234;
    inv.items = {{"A-1", "Export", 2, "db", 10, 27}};
    c.Add(inv);
    ASSERT_EQ(RunFormat10(c), 0);
    ASSERT_EQ(c.pages.size(), 1u);
    const std::string& page = c.pages[0];
    EXPECT_NE(page.find("13:27% alap: 7.802,47Ft, 27% ÁFA: 2.106,67Ft; 18% alap: 0.00Ft, 18% ÁFA: 0.00Ft; "
                        "5% alap: 0.00Ft, 5% ÁFA: 0.00Ft;|13: árfolyam: 390,1234|"),
              std::string::npos)
        << page;
}

TEST(Format10Variant, ThePrintWindowChoosesItWithVarniko) {
    listtest::EnsureApplication();
    listtest::DialogLog dialogs;
    InvoiceCompany c;
    c.Job("MODUL=6\nLISTAKOD=601\nPARAM1=1\nPARAM7=10\n");
    c.Settings("VARNIKO=1\n");
    TPrintInfo info;
    info.SetTarget(ptPrinter);
    TPrintWindow w(nullptr, c.data.root.c_str(), "JOB", &info, GetPrinterDLLModul());
    ASSERT_EQ(w.SetupPrint(), 1);
    EXPECT_STREQ(w.InvoiceQuery(), "TSzamlaSpec2Query");
    EXPECT_STREQ(info.GetFormFileSection(), "SZAMLA_FEKVO_COURIER");
}

}  // namespace
