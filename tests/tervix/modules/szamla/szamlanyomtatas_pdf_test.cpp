// An invoice printed from the printing screen into the PDF printer through the invoice list
// connector of the program: the hand-over, the booking and the list engine's invoice print list;
// pdftotext shows the stored invoice, pdftoppm makes a picture of the page, and the screen's
// preview page shows the invoice (build/<type>/screenshots).
#include <QApplication>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/tervix/modules/szamla/pdftext.h"
#include "nyomtatasfixture.h"
#include "optbase/optset.h"
#include "tervix/lists/listconn/szamlalistconnector.h"
#include "platform/vcl/forms.h"
#include "tests/tervix/forms/listjob/listjob.h"
#include "tervix/modules/szamla/szamlanyomtatasform.h"

namespace szamlatest {
namespace {

class PdfTest : public NyomtatasTest {
protected:
    void SetUp() override {
        NyomtatasTest::SetUp();
        if (HasFatalFailure()) return;
        RegisterSzamlaListConnector();
        setenv("TERVIX_DATA", sys::ToOsPath(root).c_str(), 1);
        listjob::AnswerDialogs(true);
    }
    void TearDown() override {
        listjob::AnswerDialogs(false);
        delete SzamlaNyomtatasForm;
        QApplication::processEvents();
        unsetenv("TERVIX_DATA");
        NyomtatasTest::TearDown();
    }
    std::vector<std::string> Pdfs() {
        std::vector<std::string> out;
        for (const AnsiString& f : sys::ListFiles(root + "/pdf", "*.pdf")) out.push_back(sys::ToOsPath(sys::JoinPath(root + "/pdf", f)));
        return out;
    }
    static std::string Text(const std::string& pdf) { return PdfText(pdf); }
};

// The program's invoice connector serves the module's jobs, and a list run aims the list side
// at the session's data root while the database root still names no folder of this machine.
TEST_F(PdfTest, TheProgramsConnectorAimsTheListAtTheDataRoot) {
    std::unique_ptr<DBWListConnector> c(MakeListConnector(6));
    ASSERT_NE(dynamic_cast<SzamlaListConnector*>(c.get()), nullptr);
    c.reset();
    const std::string before = GetOPTSETString(7, nullptr);
    SetOPTSETString(7, "k:\\davek\\db\\");
    StoreInvoices(1);
    SzamlaNyomtatasFuncParams request = DefaultPrintRequest(sfSzamlaNyomtatas);
    ASSERT_TRUE(module->Front()->CallFunc(sfSzamlaNyomtatas, &request));
    QApplication::processEvents();
    ASSERT_NE(SzamlaNyomtatasForm, nullptr);
    SzamlaNyomtatasForm->printRec(0, 0, 0, 0, -1, 1);
    QApplication::processEvents();
    EXPECT_EQ(std::string(GetOPTSETString(7, nullptr)), S(sys::IncludeTrailingPathDelimiter(root)));
    EXPECT_EQ(Printed(1), 0) << "a preview books nothing";
    // A root that exists is left as it is.
    SetOPTSETString(7, sys::IncludeTrailingPathDelimiter(config).c_str());
    SzamlaNyomtatasForm->printRec(0, 0, 0, 0, -1, 1);
    QApplication::processEvents();
    EXPECT_EQ(std::string(GetOPTSETString(7, nullptr)), S(sys::IncludeTrailingPathDelimiter(config)));
    SetOPTSETString(7, before.c_str());
}

// The screen previews a stored invoice through the list engine and prints it into a PDF.
TEST_F(PdfTest, TheScreenPrintsTheInvoiceIntoAPdfAndPreviewsIt) {
    ASSERT_TRUE(std::unique_ptr<DBWListConnector>(MakeListConnector(6)) != nullptr);
    StoreInvoices(1);
    const std::string number = S(AnsiString(Head(1).szamlaszam).Trim());
    SzamlaNyomtatasFuncParams request = DefaultPrintRequest(sfSzamlaNyomtatas);
    ASSERT_TRUE(module->Front()->CallFunc(sfSzamlaNyomtatas, &request));
    QApplication::processEvents();
    TSzamlaNyomtatasForm* f = SzamlaNyomtatasForm;
    ASSERT_NE(f, nullptr);
    f->SetBounds(0, 0, 1200, 900);
    // The preview page composes the invoice through the list engine.
    EXPECT_TRUE(f->printRec(0, 0, 0, 0, -1, 1));
    QApplication::processEvents();
    EXPECT_EQ(f->viewMode, 1);
    ASSERT_NE(f->getListConnector(), nullptr);
    EXPECT_GE(f->getListConnector()->getPageCount(), 1);
    SaveScreenshot(f->Widget(), "nyomtatas_preview");
    EXPECT_EQ(Printed(1), 0) << "a preview books nothing";
    f->setPreviewMode(0);
    // The print: booked, marked and printed by the list engine into the PDF printer's folder.
    EXPECT_TRUE(f->printRec(0, 0, 0, 0, -2, 0));
    QApplication::processEvents();
    EXPECT_EQ(Printed(1), 1);
    EXPECT_TRUE(sink.errors.empty()) << sink.errors[0].text << " " << sink.errors[0].details;
    const auto pdfs = Pdfs();
    ASSERT_EQ(pdfs.size(), 1u);
    const std::string text = Text(pdfs[0]);
    for (const std::string& expected : {number, std::string("Kovács Bt."), std::string("Alma csomag")})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    const std::string shots = TERVIX_SCREENSHOT_DIR;
    EXPECT_EQ(std::system(("pdftoppm -png -r 80 -f 1 -l 1 -singlefile '" + pdfs[0] + "' '" + shots + "/nyomtatas_pdf'").c_str()), 0);
}

// A correcting invoice names the invoice it corrects (number and date) on its printout; a
// cancelling invoice names its original in its text line, and a plain invoice names none.
TEST_F(PdfTest, ACorrectionNamesTheInvoiceItCorrects) {
    ASSERT_TRUE(std::unique_ptr<DBWListConnector>(MakeListConnector(6)) != nullptr);
    StoreInvoices(1);
    const std::string original = S(AnsiString(Head(1).szamlaszam).Trim());
    // The text of the PDF of one printed invoice.
    const auto print = [&](int serial) {
        for (const std::string& pdf : Pdfs()) std::remove(pdf.c_str());
        SzamlaNyomtatasFuncParams request = DefaultPrintRequest(sfSzamlaNyomtatas);
        request.lista.Sorszamtol = request.lista.Sorszamig = serial;
        EXPECT_TRUE(module->Front()->CallFunc(sfSzamlaNyomtatas, &request));
        QApplication::processEvents();
        TSzamlaNyomtatasForm* f = SzamlaNyomtatasForm;
        if (!f) return std::pair{std::string(), std::string()};
        f->setPreviewMode(0);
        EXPECT_TRUE(f->printRec(0, 0, 0, 0, -2, 0));
        QApplication::processEvents();
        delete SzamlaNyomtatasForm;
        QApplication::processEvents();
        const auto pdfs = Pdfs();
        EXPECT_EQ(pdfs.size(), 1u);
        return pdfs.size() == 1 ? std::pair{pdfs[0], Text(pdfs[0])} : std::pair{std::string(), std::string()};
    };
    ASSERT_FALSE(print(1).second.empty());
    ASSERT_EQ(Printed(1), 1);
    struct Case {
        const char* what;
        int kind;
        bool names;
    } cases[] = {{"correction", 5, true}, {"cancellation", 2, false}, {"plain invoice", 1, false}};
    int serial = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        header = [&](szamlafej_rec& h) {
            h.nyomtatasmodkod = c.kind;
            h.stornosorszam = c.kind == 1 ? 0 : 1;
            h.kelt = h.teljesites = h.hatarido = 20260112;
        };
        StoreInvoices(1);
        header = nullptr;
        ++serial;
        const auto [pdf, text] = print(serial);
        ASSERT_NE(text.find("Kovács Bt."), std::string::npos) << text;
        const std::string reference = "Helyesbített számla: " + original + ", kelte: 2026.január 5.";
        EXPECT_EQ(text.find(reference) != std::string::npos, c.names) << text;
        if (c.names) {
            const std::string shots = TERVIX_SCREENSHOT_DIR;
            EXPECT_EQ(std::system(("pdftoppm -png -r 80 -f 1 -l 1 -singlefile '" + pdf + "' '" + shots +
                                   "/nyomtatas_helyesbito'").c_str()),
                      0);
        }
    }
}

// The forint VAT line of a euro invoice is the rate applied to the forint base, not the euro
// VAT converted: 27 % of the base's forints, to the cent.
TEST_F(PdfTest, TheForintVatOfACurrencyInvoiceIsTheRateOfItsForintBase) {
    ASSERT_TRUE(std::unique_ptr<DBWListConnector>(MakeListConnector(6)) != nullptr);
    AddPad(1, 2, 3, "Euró számlák"_cp);
    header = [](szamlafej_rec& h) {
        std::strcpy(h.mnbkod, "EUR");
        h.arfolyam = 392.15;
    };
    line = [](szamlatetel_rec& t) {
        t.mennyiseg = 1;
        t.kialar = 354.39;
        t.afakulcs = 27;
    };
    StoreInvoices(1, 2);
    header = nullptr;
    line = nullptr;
    SzamlaNyomtatasFuncParams request = DefaultPrintRequest(sfSzamlaNyomtatas);
    request.lista.Allomanykod = 2;
    request.lista.Devizas = 1;
    ASSERT_TRUE(module->Front()->CallFunc(sfSzamlaNyomtatas, &request));
    QApplication::processEvents();
    ASSERT_NE(SzamlaNyomtatasForm, nullptr);
    SzamlaNyomtatasForm->setPreviewMode(0);
    EXPECT_TRUE(SzamlaNyomtatasForm->printRec(0, 0, 0, 0, -2, 0));
    QApplication::processEvents();
    const auto pdfs = Pdfs();
    ASSERT_EQ(pdfs.size(), 1u);
    const std::string text = Text(pdfs[0]);
    // "27% alap: <base>Ft, 27% ÁFA: <vat>Ft;" with the amounts as "138.973,04"
    const std::string lead = "27% alap: ";
    const size_t at = text.find(lead);
    ASSERT_NE(at, std::string::npos) << text;
    const auto amount = [&](size_t from) {
        std::string digits;
        for (size_t i = from; i < text.size() && (std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == '.' ||
                                                  text[i] == ',' || text[i] == '-');
             ++i)
            if (text[i] != '.') digits += text[i] == ',' ? '.' : text[i];
        return std::stod(digits);
    };
    const double base = amount(at + lead.size());
    EXPECT_NEAR(base, 354.39 * 392.15, 0.006);
    const std::string vatLead = "27% ÁFA: ";
    const size_t vatAt = text.find(vatLead, at);
    ASSERT_NE(vatAt, std::string::npos) << text;
    EXPECT_DOUBLE_EQ(amount(vatAt + vatLead.size()), std::round(base * 27) / 100) << text;
    const std::string shots = TERVIX_SCREENSHOT_DIR;
    EXPECT_EQ(std::system(("pdftoppm -png -r 80 -f 1 -l 1 -singlefile '" + pdfs[0] + "' '" + shots +
                           "/nyomtatas_deviza_forint_afa'").c_str()),
              0);
}

}  // namespace
}  // namespace szamlatest
