// Stock documents posted through the stock service printed from end to end: the stock print
// window runs the voucher, the delivery note and the labels to the PDF printer; pdftotext shows
// the number and the totals, and pdftoppm makes the pictures stock_voucher, stock_delivery_note
// and stock_labels (build/<type>/screenshots) to look at.
#include <cstring>
#include <cstdlib>

#include "listfixture.h"
#include "pageout/printinfo.h"
#include "pageout/xyprinter.h"
#include "platform/sys/literal.h"
#include "printwindow_test.h"
#include "tervix/lists/anyagdoc.h"

using namespace listfix;

namespace {


void Company(StockCompany& c) {
    c.Stock(dbrec::anyag::RAKTAR, std::vector<raktar_rec>{Warehouse(2, "Központi raktár"_cp, 5)});
    cikkcsoport_rec g{};
    // The three articles below carry this group code 1, and the labels are expected to show the
    // group's name.
    g.cikkcsoportkod = 1;
    Text(g.nev, "Kötőelemek"_cp);
    c.Stock(dbrec::anyag::CIKKCSOPORT, std::vector<cikkcsoport_rec>{g});
    arutorzs_rec a = Item("CS-M6", "Csavar M6 horganyzott"_cp, 1), b = Item("AL-6", "Alátét 6 mm széles"_cp, 1),
                 f = Item("FÚR-6"_cp, "Fúrószár 6 mm, kobaltos"_cp, 1);
    Text(a.itj, "7318");
    Text(f.itj, "8207");
    c.Stock(dbrec::anyag::ARUTORZS, std::vector<arutorzs_rec>{a, b, f});
    partner_rec p{};
    Text(p.partnerkod, "P001");
    Text(p.partnernev, "Vevő és Társa Bt."_cp);
    Text(p.iranyitoszam, "6720");
    Text(p.varos, "Szeged");
    Text(p.utca, "Kárász utca 5."_cp);
    c.Partner(dbrec::partner::PARTNER, std::vector<partner_rec>{p});
    anyagfej_rec in = Head(2, 17, 2, true), out = Head(2, 18, 3, false);
    // Goes through pointers so that the texts land in both heads themselves. Both documents
    // therefore share the voucher number, delivery number and partner that the printed pages are
    // searched for.
    for (anyagfej_rec* h : {&in, &out}) {
        Text(h->bizonylatszam, "B-2009/17");
        Text(h->szallitoszam, "SZ-0042");
        Text(h->szoveg, "Tavaszi beszerzés, Őszi árú"_cp);
        Text(h->partner1, "P001");
    }
    // The receipt is posted first, so the issue below has stock to draw on. Its value is 100 ×
    // 12.5 + 250 × 3.2 + 4 × 1850 = 9450, the total expected on the voucher.
    ASSERT_EQ(c.Post(Document{in, {Line("CS-M6", 100, 12.5), Line("AL-6", 250, 3.2), Line("FÚR-6"_cp, 4, 1850)}}), 0);
    // At sales prices this is 10 × 19.9 + 2490 = 2689. With 27% added it is 3415.03, which the
    // delivery note shows as 3.415,00.
    ASSERT_EQ(c.Post(Document{out, {Line("CS-M6", 10, 12.5, 19.9), Line("FÚR-6"_cp, 1, 1850, 2490)}}), 0);
}

struct PdfCase {
    // Names the test and is also handed to RunStockListToPdf for the pictures, so a rename changes
    // their names too.
    const char* name;
    const char* job;
    std::vector<const char*> texts;
};
void PrintTo(const PdfCase& c, std::ostream* os) { *os << c.name; }

class StockPdfTest : public ::testing::TestWithParam<PdfCase> {};

// Status 0 and exactly one file are required before the text is searched. A missing text is
// reported together with the whole text of the PDF.
TEST_P(StockPdfTest, PrintsToPdf) {
    const PdfCase& c = GetParam();
    StockCompany company;
    Company(company);
    RegisterAnyagDokumentumQueries();
    PdfRun run = RunStockListToPdf(company, std::string("LISTAKOD=710\n") + c.job, c.name);
    ASSERT_EQ(run.status, 0);
    ASSERT_EQ(run.files, 1);
    for (const char* expected : c.texts)
        EXPECT_NE(run.text.find(expected), std::string::npos) << expected << "\n" << run.text;
}

// SORSZAM1 picks the document: 17 is the receipt, 18 the issue. The delivery note and the labels
// both print document 18 with PARAM2=2, and PARAM5=2 turns the job into labels.
INSTANTIATE_TEST_SUITE_P(
    Cases, StockPdfTest,
    ::testing::Values(PdfCase{"stock_voucher", "PARAM1=2\nPARAM2=1\nSORSZAM1=17\n",
                              {"Bevételi bizonylat", "No.: R2-17/09/BE", "Fúrószár 6 mm, kobaltos", "9.450,00",
                               "Össz.Érték:"}},
                      PdfCase{"stock_delivery_note", "PARAM1=2\nPARAM2=2\nSORSZAM1=18\n",
                              {"Szállítólevél", "No.: SZ-0042", "Vevő és Társa Bt.", "27%", "3.415,00"}},
                      PdfCase{"stock_labels", "PARAM1=2\nPARAM2=2\nPARAM5=2\nSORSZAM1=18\n",
                              {"Csavar M6 horganyzott", "Kötőelemek", "B-2009/17"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
