// The invoices of the pre-printed forms (formats 8 and 11): the pages composed into the queue
// as goldens, the header repeated on every page, the VAT table and total row of the last page;
// the print window's choice of these layouts over every document kind; and format 11 printed
// into a PDF through the list connector.
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "../../casename.h"
#include "optbase/optset.h"
#include "printwindow_test.h"
#include "szamlaprint_fixture.h"
#include "szamlavariant_pdf.h"
#include "tervix/lists/szlalst/szamlaegyediquery.h"

using namespace szamlaprint;

namespace {

// The lines of a page before its first item line (form line 4 of format 8).
std::string HeadOf(const std::string& page, const char* firstItem) {
    return page.substr(0, page.find(firstItem));
}

TEST(SpecialLayout8, ALongListRepeatsTheHeaderAndEndsWithTheVatTable) {
    listtest::EnsureApplication();
    InvoiceCompany c;
    c.Job("PARAM7=8\nPARAM3=1\n");
    InvoiceSpec inv;
    for (int i = 1; i <= 24; ++i)
        inv.items.push_back({"T-1", "Tétel", static_cast<double>(i), "db", 100, i % 3 == 0 ? 5.0 : 27.0});
    inv.items.push_back({"M-1", "Mentes tétel", 1, "db", 1000, -5});
    c.Add(inv);
    ASSERT_EQ(c.RunWith(Maker<TSzamlaSpecQuery>()), 0);
    ASSERT_EQ(c.pages.size(), 3u) << JoinedPages(c.pages);
    ExpectGolden(JoinedPages(c.pages), "szamlavariant_format8_long_list.txt");
    // Every page starts with the same header (its page number a page cell) at the same lines.
    const std::string first = HeadOf(c.pages[0], "4:");
    EXPECT_NE(first.find("|2:!/*page*/#|"), std::string::npos) << first;
    for (size_t p = 1; p < c.pages.size(); ++p) EXPECT_EQ(HeadOf(c.pages[p], "4:"), first) << "page " << p + 1;
    // The VAT table is on the last page only; the exempt item is in the zero-rate group.
    for (size_t p = 0; p + 1 < c.pages.size(); ++p) EXPECT_EQ(c.pages[p].find("\n6:"), std::string::npos);
    EXPECT_NE(c.pages.back().find("6:|6:1.000,00|6:1.000,00|6:0|6:0|"), std::string::npos) << c.pages.back();
}

TEST(SpecialLayout11, TheTotalRowShowsTwoVatGroupsAndTheWholeGross) {
    listtest::EnsureApplication();
    InvoiceCompany c;
    c.Job("PARAM7=11\n");
    InvoiceSpec inv;
    inv.printed = 2;
    inv.items = {{"A-1", "Csavar", 10, "db", 100, 27},
                 {"B-1", "Könyv", 2, "db", 1000, 5},
                 {"", "Ajándék könyvjelzővel", 0, "", 0, 0},
                 {"C-1", "Tanácsadás", 1, "ora", 5000, -1}};
    inv.note = "Köszönjük!";
    c.Add(inv);
    ASSERT_EQ(c.RunWith(Maker<TSzamlaSpec3Query>()), 0);
    ASSERT_EQ(c.pages.size(), 1u);
    ExpectGolden(JoinedPages(c.pages), "szamlavariant_format11_two_rates_and_tam.txt");
    const std::string& page = c.pages[0];
    // A reprint: the total-page cell starts with the caption of a copy.
    EXPECT_NE(page.find("1:!/*totalpage*/Másolat - "), std::string::npos) << page;
    // 27 % and 5 % are the two groups; the tam item stays out of the row but in the gross.
    EXPECT_NE(page.find("10:8.000,00|10:27|10:270,00|10:5|10:100,00|10:8.370,00|"), std::string::npos) << page;
}

struct ChoiceCase {
    const char* name;
    const char* job;
};

const ChoiceCase kChoices[] = {
    {"invoice", "PARAM1=1\n"},          {"receipt", "PARAM1=2\n"},      {"currency", "PARAM1=4\n"},
    {"delivery note", "PARAM1=8\n"},    {"proforma", "PARAM1=64\n"},    {"customer receipt", "PARAM1=8\nPARAM12=1\n"},
};

class SpecialChoiceTest : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(SpecialChoiceTest, Format8WinsOverEveryKind) {
    listtest::EnsureApplication();
    listtest::DialogLog dialogs;
    InvoiceCompany c;
    c.Job(std::string("MODUL=6\nLISTAKOD=601\n") + GetParam().job + "PARAM7=8\n");
    TPrintInfo info;
    info.SetTarget(ptPrinter);
    TPrintWindow w(nullptr, c.data.root.c_str(), "JOB", &info, GetPrinterDLLModul());
    ASSERT_EQ(w.SetupPrint(), 1);
    EXPECT_STREQ(w.InvoiceQuery(), "TSzamlaSpecQuery");
    EXPECT_STREQ(info.GetFormFileSection(), "SZAMLA_EGYEDI_DUVA");
}

INSTANTIATE_TEST_SUITE_P(Kinds, SpecialChoiceTest, ::testing::ValuesIn(kChoices),
                         [](const auto& info) { return casename::Make(info.index, info.param.name); });

TEST(SpecialLayoutPdf, Format11PrintsIntoAPdf) {
    listtest::EnsureApplication();
    listtest::DialogLog dialogs;
    InvoiceCompany c;
    SetOPTSETString(7, c.data.root.c_str());
    c.Job("MODUL=6\nLISTAKOD=601\nCEG=1\nADATBAZIS=0\nPARAM1=1\nPARAM2=1\nPARAM7=11\nSORSZAM1=4\nSORSZAM2=4\n");
    InvoiceSpec inv;
    inv.serial = 4;
    inv.number = "SZ-4/2026";
    inv.items = {{"A-1", "Csavar M6", 10, "db", 100, 27},
                 {"B-1", "Szakkönyv", 2, "db", 1000, 5},
                 {"C-1", "Tanácsadás", 1, "ora", 5000, -1}};
    inv.note = "Köszönjük a vásárlást!";
    c.Add(inv);
    const std::string pdf = PrintVariantPdf<TSzamlaSpec3Query>(c, "TSzamlaSpec3Query", "SZAMLA_EGYEDI_QUAV");
    SetOPTSETString(7, "");
    ASSERT_FALSE(pdf.empty());
    const std::string text = PdfText(pdf);
    for (const char* expected : {"SZÁMLA", "Vevő Bt.", "SZ-4/2026", "Csavar M6", "Szakkönyv", "Tanácsadás",
                                 "Köszönjük a vásárlást!", "8.370,00"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    EXPECT_FALSE(PdfPicture(pdf, "invoice_variant_format11").empty());
}

}  // namespace
