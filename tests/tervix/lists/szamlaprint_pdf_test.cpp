// Invoices printed from end to end (issued through the invoicing services, or stored with a
// number of their own): the job handed over in "DBWPRINT.INI" runs through the
// invoice module's list connector and the invoice print window, which picks the shipped form
// section and runs the printout registered for list code 601 into a PDF with the company logo
// of "listform.ini"; pdftotext shows the stored number, the buyer, the totals and the amount in
// words, and pdftoppm makes pictures of the first page (build/<type>/screenshots).
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "pageout/printinfo.h"
#include "pageout/xyprinter.h"
#include "optbase/optset.h"
#include "printwindow_test.h"
#include "szamlaprint_fixture.h"
#include "invoiceconnector_test.h"
#include "tervix/lists/szlalst/printwindow.h"
#include "tervix/lists/szlalst/szamlaquery.h"

using namespace szamlaprint;
using listtest::InvoiceConnector;

namespace {

// What one print leaves for a test to check. The fields keep their empty values when no PDF was
// written, so the text searches for expected words then fail in the calling test too.
struct PdfRun {
    std::string pdf;
    std::string text;
    int pages = 0;
};

// Prints the handed-over invoice into a PDF of the root's "pdf" folder.
PdfRun PrintToPdf(InvoiceCompany& c, const char* shot, const std::string& settings = "",
                  const char* section = "SZAMLA_GRAFIKUS_BRT") {
    // The checks in this helper are EXPECT ones because an ASSERT returns without a value and does
    // not compile in a function that returns a PdfRun. A failed step is therefore reported and the
    // run goes on.
    PdfRun run;
    // The extra settings land inside the SZLALST section, just before the LOGO1 header, so each of
    // them has to end with a line break or it would run into that header.
    listtest::WriteFile(c.data.root + "FORM/listform.ini",
                        "[SZLALST]\nBRUTTO=1\nCEGLOGO=1\n" + settings + "[LOGO1]\nPATH=" + std::string((c.data.root + "logo.png").c_str()) +
                            "\nWHERE=0\nMEASURE=MM\nX=1820\nY=0\nDX=55\nDY=55\n");
    EXPECT_TRUE(sys::CopyFile(AnsiString(ShippedData()) + "/skin/MsgInfo.png", c.data.root + "logo.png", true));
    // The printout as registered, aimed at the test's company and schemas.
    RegisterInvoicePrintQueries();
    // Checked before the next registration under the same name, which would otherwise hide that
    // the module's own registration is missing.
    EXPECT_TRUE(IsListQueryRegistered("TSzamlaQuery"));
    // A copy for the factory to capture by value: the factory stays in the registry beyond this
    // statement and must not refer to the company object.
    const AnsiString root = c.data.root;
    RegisterListQuery("TSzamlaQuery", [root](const ListQueryArgs& a) -> std::unique_ptr<TModulRootQuery> {
        auto q = std::make_unique<TSzamlaQuery>(a.window, a.abort, a.handOverFolder, a.jobSection, a.stream,
                                                static_cast<TSzamlaList*>(a.list), a.target);
        // The same 1, 6 and 0 that the jobs of these tests give as CEG, MODUL and ADATBAZIS. A
        // test with another company or module in its job would need them changed here as well.
        listtest::Aim(*q, root, 1, 6, 0);
        return q;
    });
    const AnsiString pdfFolder = c.data.root + "pdf";
    EXPECT_TRUE(sys::ForceDirectories(pdfFolder));
    {
        // The block ends the connector's life before the registration is put back and the folder
        // is listed. The job has to be written before this point, as every caller does.
        InvoiceConnector conn;
        conn.attach(nullptr, c.data.root.c_str(), "JOB");
        conn.JobInfo()->SetTarget(ptPreview);
        conn.JobInfo()->GetPrinterA()->SetPrinter("PDF", "PDF", sys::ToOsPath(pdfFolder).c_str());
        EXPECT_TRUE(conn.print(0, 0, -2, 0, true));
        // The section is chosen during the print, so it can be compared only afterwards and before
        // the connector closes.
        EXPECT_STREQ(conn.JobInfo()->GetFormFileSection(), section);
        conn.close();
    }
    // Puts the module's own factory back, so that a later test does not print with one still aimed
    // at this company's folder.
    RegisterInvoicePrintQueries();
    const std::vector<AnsiString> files = sys::ListFiles(pdfFolder, "*.pdf");
    // Exactly one file is expected, and the file name depends on the invoice number. Each test
    // therefore prints once per company; a second invoice printed into the same folder would leave
    // two files.
    EXPECT_EQ(files.size(), 1u);
    if (files.empty()) return run;
    run.pdf = sys::ToOsPath(sys::JoinPath(pdfFolder, files[0]));
    const std::string text = run.pdf + ".txt";
    // The layout option keeps words and figures that stand on one printed line together in the
    // text, which the searches for whole phrases rely on.
    EXPECT_EQ(std::system(("pdftotext -layout '" + run.pdf + "' '" + text + "'").c_str()), 0);
    std::ifstream in(text);
    std::stringstream s;
    s << in.rdbuf();
    run.text = s.str();
    // pdftotext ends every page with a form feed, the last one included, so the number of form
    // feeds is the number of pages.
    for (size_t at = run.text.find('\f'); at != std::string::npos; at = run.text.find('\f', at + 1)) ++run.pages;
    const std::string shots = TERVIX_SCREENSHOT_DIR;
    std::system(("mkdir -p '" + shots + "'").c_str());
    // With singlefile the picture gets the plain name without a page number, so a later run
    // overwrites the same screenshot.
    EXPECT_EQ(std::system(("pdftoppm -png -r 90 -f 1 -l 1 -singlefile '" + run.pdf + "' '" + shots + "/" + shot + "'").c_str()),
              0);
    return run;
}

TEST(InvoicePdf, AHandedOverInvoicePrintsIntoAPdfWithTheLogo) {
    listtest::EnsureApplication();
    listtest::DialogLog dialogs;
    InvoiceCompany c;
    // The option is set outside the company object and would outlast it, so each test sets it
    // before printing and resets it as its last step.
    SetOPTSETString(7, c.data.root.c_str());
    c.Job("MODUL=6\nLISTAKOD=601\nCEG=1\nADATBAZIS=0\nPARAM1=1\nPARAM2=1\nPARAM7=1\nSORSZAM1=7\nSORSZAM2=7\n");
    InvoiceSpec inv;
    // The serial must lie in the job's range, here SORSZAM1 to SORSZAM2, both 7, or the job would
    // not select this invoice.
    inv.serial = 7;
    inv.number = "SZ-7/2026";
    // Gross amounts: 2 x 5000 at 27% is 12700, 3000 at 27% is 3810, 4 x 4250 at 5% is 17850 and
    // 1500 at 27% is 1905, together the 36265 looked for below.
    inv.items = {{"A-100", "Csavar M6 (100 db)", 2, "doboz", 5000, 27},
                 {"A-200", "Alátét 6 mm (200 db)", 1, "doboz", 3000, 27},
                 {"B-300", "Szakkönyv", 4, "db", 4250, 5},
                 {"C-400", "Szállítási díj", 1, "alkalom", 1500, 27}};
    inv.note = "Köszönjük a vásárlást!";
    c.Add(inv);
    const PdfRun run = PrintToPdf(c, "invoice_print_1page");
    EXPECT_EQ(run.pages, 1) << run.text;
    for (const char* expected : {"SZÁMLA", "SZ-7/2026", "Vevő Bt.", "6720 Szeged", "Próba Kereskedelmi Kft.",
                                 "Csavar M6 (100 db)", "36.265,00", "azaz harminchatezer-kettőszázhatvanöt 00/100 forint",
                                 "Köszönjük a vásárlást!", "Eredeti - I/I. példány - 1/1. oldal"})
        EXPECT_NE(run.text.find(expected), std::string::npos) << expected << "\n" << run.text;
    // The job's name is the invoice number made a file name.
    EXPECT_NE(run.pdf.find("SZ-7_2026"), std::string::npos) << run.pdf;
    SetOPTSETString(7, "");
}

TEST(InvoicePdf, AnInvoiceOfThreePagesKeepsItsClosingBlockOnTheLastPage) {
    listtest::EnsureApplication();
    listtest::DialogLog dialogs;
    InvoiceCompany c;
    SetOPTSETString(7, c.data.root.c_str());
    InvoiceSpec inv;
    // Every third item has 5% VAT, 36 of the 110, and the other 74 have 27%, so the VAT summary
    // has two rates to show. The number of items is what fills three pages of the shipped form.
    for (int i = 1; i <= 110; ++i) inv.items.push_back({"X", "Tétel", 1, "db", 10.0 * i, i % 3 ? 27.0 : 5.0});
    const long serial = c.Issue(inv);
    // The job below names serial 1 as a fixed value, so any other serial would print the wrong
    // invoice or none.
    ASSERT_EQ(serial, 1);
    c.Job("MODUL=6\nLISTAKOD=601\nCEG=1\nADATBAZIS=0\nPARAM1=1\nPARAM2=1\nPARAM7=1\nSORSZAM1=1\nSORSZAM2=1\n");
    const PdfRun run = PrintToPdf(c, "invoice_print_3pages");
    EXPECT_EQ(run.pages, 3) << run.text;
    // The search starts one character before the end to pass over the form feed that closes the
    // last page. It finds the one closing page two, and the text from there on is page three
    // alone. With a single page nothing is found and the whole text is taken.
    const size_t lastPage = run.text.rfind('\f', run.text.size() - 2);
    const std::string last = run.text.substr(lastPage == std::string::npos ? 0 : lastPage);
    for (const char* expected : {"Összesen:", "ÁFA összesítés:", "Fizetendő összesen:", "azaz", "3/3. oldal"})
        EXPECT_NE(last.find(expected), std::string::npos) << expected << "\n" << last;
    SetOPTSETString(7, "");
}

TEST(InvoicePdf, AnInvoiceIssuedThroughTheServicesPrintsItsStoredNumberAndTotal) {
    listtest::EnsureApplication();
    listtest::DialogLog dialogs;
    InvoiceCompany c;
    SetOPTSETString(7, c.data.root.c_str());
    InvoiceSpec inv;
    // 3 x 333.33 is 999.99 with 270.00 VAT, and 2 x 4250.55 is 8501.10 with 425.06 VAT. The item
    // with rate -2 adds its 990 without VAT.
    inv.items = {{"A-100", "Csavar M6 (100 db)", 3, "doboz", 333.33, 27},
                 {"B-300", "Szakkönyv", 2, "db", 4250.55, 5},
                 {"E-1", "Postaköltség", 1, "alkalom", 990, -2}};
    const long serial = c.Issue(inv);
    ASSERT_GT(serial, 0);
    const szamlafej_rec h = c.Header(serial);
    // The number is searched for in the printed text below, and an empty one would be found in any
    // text, so that check would prove nothing.
    ASSERT_NE(h.szamlaszam[0], 0);
    // The header was read before the print below, so this value is already stored once the invoice
    // is issued.
    EXPECT_EQ(static_cast<int>(h.nyomtatva), 1);
    const std::string range = "SORSZAM1=" + std::to_string(serial) + "\nSORSZAM2=" + std::to_string(serial) + "\n";
    c.Job("MODUL=6\nLISTAKOD=601\nCEG=1\nADATBAZIS=0\nPARAM1=1\nPARAM2=1\nPARAM7=1\n" + range);
    const PdfRun run = PrintToPdf(c, "invoice_print_issued");
    EXPECT_EQ(run.pages, 1) << run.text;
    // The stored total (1.269,99 + 8.926,16 + 990) printed as the payable amount, in figures and words.
    EXPECT_DOUBLE_EQ(h.ertek, 11186.15);
    for (const char* expected : {h.szamlaszam, "Vevő Bt.", "6720 Szeged", "11.186,15",
                                 "azaz tizenegyezer-egyszáznyolcvanhat 15/100 forint"})
        EXPECT_NE(run.text.find(expected), std::string::npos) << expected << "\n" << run.text;
    SetOPTSETString(7, "");
}

// A cash invoice brought to a multiple of 5 forints by its rounding line: the line prints as the
// rounding it is, never as an advance, and the payable is the rounded amount.
TEST(InvoicePdf, ACashInvoicesRoundingPrintsAsARoundingNotAnAdvance) {
    listtest::EnsureApplication();
    listtest::DialogLog dialogs;
    InvoiceCompany c;
    SetOPTSETString(7, c.data.root.c_str());
    c.Job("MODUL=6\nLISTAKOD=601\nCEG=1\nADATBAZIS=0\nPARAM1=1\nPARAM2=1\nPARAM7=1\nSORSZAM1=3\nSORSZAM2=3\n");
    c.Pad(2, 2);  // item VAT in whole forints, as a cash pad keeps it
    InvoiceSpec inv;
    inv.serial = 3;
    inv.number = "SZ-3/2026";
    // 18251 at 27% carries 4927.77 VAT, kept as 4928 in whole forints, which gives 23179. The
    // rounding line adds 1 without VAT and brings the payable to 23180.
    inv.items = {{"A-100", "Csavar M6 (100 db)", 1, "doboz", 18251, 27}, {"", "5 Ft-ra kerekítés", 1, "", 1, -2}};
    c.Add(inv);
    const PdfRun run = PrintToPdf(c, "invoice_print_cash_rounding");
    for (const char* expected : {"5 Ft-ra kerekítés", "ÁFA körön kívül (akk)", "Fizetendő összesen:", "23.180,00",
                                 "azaz huszonháromezer-egyszáznyolcvan 00/100 forint"})
        EXPECT_NE(run.text.find(expected), std::string::npos) << expected << "\n" << run.text;
    // Captions that would appear if the rounding line were taken for an advance.
    for (const char* absent : {"Előleg", "Számlaérték"})
        EXPECT_EQ(run.text.find(absent), std::string::npos) << absent << "\n" << run.text;
    SetOPTSETString(7, "");
}

// A delivery note dates itself with the neutral caption of the shipped caption file.
TEST(InvoicePdf, ADeliveryNoteIsDatedWithoutCallingItAnInvoice) {
    listtest::EnsureApplication();
    listtest::DialogLog dialogs;
    InvoiceCompany c;
    SetOPTSETString(7, c.data.root.c_str());
    // PARAM1 is 8 here to match the kind of the stored document, and both ends of the range match
    // its serial 2.
    c.Job("MODUL=6\nLISTAKOD=601\nCEG=1\nADATBAZIS=0\nPARAM1=8\nPARAM2=1\nPARAM7=1\nSORSZAM1=2\nSORSZAM2=2\n");
    InvoiceSpec inv;
    inv.kind = 8;
    inv.serial = 2;
    inv.number = "SZL-2/2026";
    inv.items = {{"A-100", "Csavar M6 (100 db)", 3, "doboz", 5000, 27}};
    c.Add(inv);
    const PdfRun run = PrintToPdf(c, "delivery_note_print");
    for (const char* expected : {"Szállítólevél", "SZL-2/2026", "Kelt:", "Csavar M6 (100 db)"})
        EXPECT_NE(run.text.find(expected), std::string::npos) << expected << "\n" << run.text;
    EXPECT_EQ(run.text.find("Számla kelte"), std::string::npos) << run.text;
    SetOPTSETString(7, "");
}

TEST(InvoicePdf, GoodsDataLinesPrintUnderTheirItems) {
    listtest::EnsureApplication();
    listtest::DialogLog dialogs;
    InvoiceCompany c;
    SetOPTSETString(7, c.data.root.c_str());
    c.Goods();
    InvoiceSpec inv;
    // 100 x 250 and 2 x 4500 make 34000 net, 43180 with 27% VAT. The 102,00 expected below equals
    // the two quantities added up, 100 + 2.
    inv.items = {{"K-1", "Kábel", 100, "m", 250, 27, 1}, {"K-2", "Kábeldob", 2, "db", 4500, 27, 1}};
    const long serial = c.Issue(inv);
    const std::string range = "SORSZAM1=" + std::to_string(serial) + "\nSORSZAM2=" + std::to_string(serial) + "\n";
    c.Job("MODUL=6\nLISTAKOD=601\nCEG=1\nADATBAZIS=0\nPARAM1=1\nPARAM2=1\nPARAM7=1\nSZALLITOKOD=1\nSZALLITONEV=1\n"
          "PARAM16=5\nPARAM17=1\n" + range);
    // The goods lines need both the switches of the job above and these form settings, which no
    // other test here passes.
    const PdfRun run = PrintToPdf(c, "invoice_print_goods", "ARUMEGJEGYZES=1\nMENNYEGYSEG2=1\nMENNYHALMOZAS=3\n");
    EXPECT_EQ(run.pages, 1) << run.text;
    for (const char* expected : {"Kábel", "2,00 köteg", "Szállítói kód: SUP-77", "Szín: piros",
                                 "Réz vezeték, 3x1,5 mm2, beltéri", "szerelésre", "102,00 / 2,00", "43.180,00"})
        EXPECT_NE(run.text.find(expected), std::string::npos) << expected << "\n" << run.text;
    SetOPTSETString(7, "");
}

}  // namespace
