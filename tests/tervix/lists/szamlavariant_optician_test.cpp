// The optician's invoice: the rows that join a frame with its lens line (a golden of the queue),
// and the invoice of three copies printed into a PDF with the colour picture under copy 1 (a pixel
// probe on the pdftoppm picture, build/<type>/screenshots).
#include <QColor>
#include <QImage>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "optbase/optset.h"
#include "printwindow_test.h"
#include "szamlaprint_fixture.h"
#include "szamlavariant_pdf.h"
#include "tervix/lists/szlalst/szamlaoptikaquery.h"

using namespace szamlaprint;

namespace {

InvoiceSpec OpticianInvoice() {
    InvoiceSpec i;
    i.number = "OP-9/2026";
    i.items = {{"KER-01", "Fém keret Titan", 1, "db", 20000, 27},
               {"", "Jobb: sph -1.25 cyl -0.50", 0, "", 0, 0},
               {"LEN-02", "Szemüveglencse 1.6", 2, "db", 8000, 27},
               {"", "Bal és jobb, bevonattal", 0, "", 0, 0},
               {"TOK-1", "Tok", 1, "db", 1500, 27},
               {"SZ-1", "Látásvizsgálat", 1, "alk", 5000, -6}};
    i.note = "Garancia: 2 év.";
    return i;
}

TEST(OpticianInvoice, JoinsEachFrameWithItsLensLine) {
    listtest::EnsureApplication();
    InvoiceCompany c;
    c.Job("PARAM7=13\n");
    c.Add(OpticianInvoice());
    ASSERT_EQ(c.RunWith([](const char* root, TPrnOut* out, int target) -> std::unique_ptr<TSzamlaRootQuery> {
                  return std::make_unique<TSzamlaSpec4Query>(nullptr, nullptr, root, "JOB", out, nullptr, target);
              }),
              0);
    ASSERT_EQ(c.pages.size(), 1u);
    ExpectGolden(JoinedPages(c.pages), "szamlavariant_optician.txt");
    const std::string& page = c.pages[0];
    // The frame with its description and goods code, its name in lower case on a line of its own.
    EXPECT_NE(page.find("2:1.|2:|2:Jobb: sph -1.25 cyl -0.50|2:KER-01|"), std::string::npos) << page;
    EXPECT_NE(page.find("2:fém keret titan|"), std::string::npos) << page;
    // A lens has no name line; an item followed by a priced one has no description.
    EXPECT_EQ(page.find("2:szemüveglencse"), std::string::npos) << page;
    EXPECT_NE(page.find("2:3.|2:|2:|2:Tok|"), std::string::npos) << page;
    // The group-exempt item in its own summary row; the description lines are not rows of their own.
    EXPECT_EQ(page.find("2:|2:|2:|2:Jobb"), std::string::npos) << page;
    EXPECT_NE(page.find("3:Mentes az adó alól (csm)|3:5.000,00|"), std::string::npos) << page;
}

// The amount in words takes its whole units and cents from the total rounded to two decimals: a
// total of 1.997 at three item decimals reads two units, never "one 100/100".
TEST(OpticianInvoice, TheWordsOfATotalJustUnderAWholeUnit) {
    listtest::EnsureApplication();
    InvoiceCompany c;
    c.Job("PARAM7=13\nTETELPREC=3\n");
    InvoiceSpec inv;
    inv.items = {{"A-1", "Tisztítókendő", 1, "db", 1.997, -1}};
    c.Add(inv);
    ASSERT_EQ(c.RunWith([](const char* root, TPrnOut* out, int target) -> std::unique_ptr<TSzamlaRootQuery> {
                  return std::make_unique<TSzamlaSpec4Query>(nullptr, nullptr, root, "JOB", out, nullptr, target);
              }),
              0);
    ASSERT_EQ(c.pages.size(), 1u);
    const std::string& page = c.pages[0];
    EXPECT_NE(page.find("3:azaz kettő 00/100 forint|"), std::string::npos) << page;
    EXPECT_EQ(page.find("100/100"), std::string::npos) << page;
}

// The pictures of the three copies in the queue's header: the colour one under copy 1 (layout
// 256 + 1), the black-and-white one under copies 2 and 3, each once for the job.
TEST(OpticianInvoice, PicturesOfEachCopyInTheQueue) {
    listtest::EnsureApplication();
    InvoiceCompany c;
    c.Job("PARAM5=3\nPARAM7=13\n");
    c.Add(OpticianInvoice());
    InvoiceSpec second = OpticianInvoice();
    second.number = "OP-10/2026";
    second.serial = 2;
    c.Add(second);
    ASSERT_EQ(c.RunWith([](const char* root, TPrnOut* out, int target) -> std::unique_ptr<TSzamlaRootQuery> {
                  return std::make_unique<TSzamlaSpec4Query>(nullptr, nullptr, root, "JOB", out, nullptr, target);
              }),
              0);
    std::ifstream in(sys::ToOsPath(c.data.root + "job.que"), std::ios::binary);
    const std::string queue((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> pictures;
    for (size_t at = queue.find("lumesa"); at != std::string::npos; at = queue.find("lumesa", at + 1)) {
        const size_t start = queue.rfind('\n', at) + 1;
        pictures.push_back(queue.substr(start, queue.find_first_of("\r\n", at) - start));
    }
    ASSERT_EQ(pictures.size(), 3u) << queue;
    EXPECT_NE(pictures[0].find(",257,"), std::string::npos) << pictures[0];
    EXPECT_NE(pictures[0].find("lumesa.bmp"), std::string::npos) << pictures[0];
    EXPECT_NE(pictures[1].find(",513,"), std::string::npos) << pictures[1];
    EXPECT_NE(pictures[1].find("lumesabw.bmp"), std::string::npos) << pictures[1];
    EXPECT_NE(pictures[2].find(",769,"), std::string::npos) << pictures[2];
    EXPECT_NE(pictures[2].find("lumesabw.bmp"), std::string::npos) << pictures[2];
}

// A solid picture of one colour, of the page's proportions.
void Picture(const AnsiString& path, QColor colour) {
    QImage image(384, 557, QImage::Format_RGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(QString::fromStdString(sys::ToOsPath(path)), "BMP"));
}

TEST(OpticianInvoicePdf, TheColourPictureUnderTheFirstCopyOnly) {
    listtest::EnsureApplication();
    listtest::DialogLog dialogs;
    InvoiceCompany c;
    SetOPTSETString(7, c.data.root.c_str());
    c.Job("MODUL=6\nLISTAKOD=601\nCEG=1\nADATBAZIS=0\nPARAM1=1\nPARAM2=1\nPARAM5=3\nPARAM7=13\nSORSZAM1=1\nSORSZAM2=1\n");
    c.Add(OpticianInvoice());
    // The shop's pictures; the hand-over folder need not end in a separator.
    const AnsiString folder = c.data.root.SubString(1, c.data.root.Length() - 1);
    const QColor colour(250, 190, 60), grey(200, 200, 200);
    Picture(c.data.root + "lumesa.bmp", colour);
    Picture(c.data.root + "lumesabw.bmp", grey);
    const std::vector<std::string> pdfs =
        PrintVariantPdfs<TSzamlaSpec4Query>(c, "TSzamlaSpec4Query", "SZAMLA_EGYEDI_OPTIK", folder, ptPrinter);
    SetOPTSETString(7, "");
    // One document per copy, in copy order.
    ASSERT_EQ(pdfs.size(), 3u);
    for (size_t copy = 1; copy <= pdfs.size(); ++copy) {
        SCOPED_TRACE(pdfs[copy - 1]);
        EXPECT_NE(pdfs[copy - 1].find("_" + std::to_string(copy) + "_3.pdf"), std::string::npos);
        const std::string picture = PdfPicture(pdfs[copy - 1], "invoice_variant_optician_copy" + std::to_string(copy));
        ASSERT_FALSE(picture.empty());
        // A probe in an empty part of the page shows the picture under it: the colour one under
        // the first copy, the black-and-white one under the others.
        QImage page;
        ASSERT_TRUE(page.load(QString::fromStdString(picture)));
        const QColor probe = page.pixelColor(page.width() / 2, page.height() * 9 / 10);
        const QColor& want = copy == 1 ? colour : grey;
        EXPECT_LE(std::abs(probe.red() - want.red()) + std::abs(probe.green() - want.green()) +
                      std::abs(probe.blue() - want.blue()),
                  30)
            << probe.name().toStdString();
        // The page shows its copy number.
        const std::string text = PdfText(pdfs[copy - 1]);
        const char* roman[] = {"", "I", "II", "III"};
        EXPECT_NE(text.find(std::string(roman[copy]) + "/III"), std::string::npos) << text;
    }
}

}  // namespace
