/*
 * Prints small jobs through a TXyPrinter on the PDF device and judges each run by the result of
 * Print and by the names and page counts of the files left in the output folder. A test composes
 * pages into the fixture's info with TPrnOut, wraps that info in a TXyPrevPrnPrintout, prints it
 * and reads the folder back with spooled(). The job must be closed with End() before it is
 * printed. Printer settings made in one loop round stay for the next, so the cases reset what they
 * depend on. Margins, printer selection, copy counts and error messages are tested without
 * printing.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <cstdlib>
#include <string>

#include "pageout/abortwin.h"
#include "pageout/prnout.h"
#include "pageout/xyprinter.h"
#include "pageout/xyprintout.h"
#include "platform/sys/codepage.h"
#include "platform/sys/literal.h"
#include "renderutil.h"

using namespace pageout;

namespace {

// The pages of a PDF file written by the PDF printer.
int pdfPages(const std::string& path) {
    std::string bytes = pagetest::readFile(path);
    // The closing [^s] keeps /Type /Pages, the node of the page tree, out of the count: three
    // pages under one such node give 3, not 4.
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page[^s]"));
    // Latin-1 maps each byte to one character and the explicit size carries on past zero bytes, so
    // binary streams in the file cannot cut the search short.
    return static_cast<int>(QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size())).count(page));
}

// Holds the printer and the output folder shared by the helpers. Members are destroyed in reverse
// order, so the progress windows go before the printer, and the job of the base class goes last.
class PrinterTest : public pagetest::JobFixture {
protected:
    void SetUp() override {
        JobFixture::SetUp();
        out = tmp.file("pdf");
        // The third argument is the folder that receives the documents, which is why spooled()
        // lists it as a directory. If this assertion fails, gtest skips the test body.
        ASSERT_TRUE(printer.SetPrinter("PDF", "PDF", out.c_str()));
    }

    // Five pages named A, A, B, B, B (or without names), optionally with a job name.
    void composeFive(bool named, const char* job = nullptr) {
        TPrnOut o(&info);
        if (job) o << str((std::string("!/*job*/") + job).c_str(), 9);
        o << data;
        for (int p = 1; p <= 5; ++p) {
            // The name is written again on each page. Neighbouring pages with the same name form
            // one group, so A covers 2 pages and B covers 3.
            if (named) o << str(p <= 2 ? "!/*name*/A" : "!/*name*/B", 10);
            o << form(0) << ("Oldal " + std::to_string(p)).c_str() << linefeed << formfeed;
        }
        // A failed ASSERT returns only from this helper; the calling test would still go on to
        // print.
        ASSERT_EQ(o.End(), 1);
    }

    // The files of the output folder with their page counts, in name order.
    std::vector<std::pair<std::string, int>> spooled() {
        std::vector<std::pair<std::string, int>> files;
        QDir d(QString::fromStdString(out));
        // The expected lists must be written in this sort order: "Lista(2).pdf" comes before
        // "Lista.pdf" because '(' sorts before '.'. A folder that does not exist gives an empty
        // list.
        for (const QString& f : d.entryList(QDir::Files, QDir::Name))
            files.emplace_back(f.toStdString(), pdfPages(out + "/" + f.toStdString()));
        return files;
    }

    // With the default prompt of 0 the job prints without the print dialog.
    int print(TAbortWindow* progress, TXyRootPrintout& p, TWindow* parent = nullptr, int prompt = 0) {
        return printer.Print(parent, progress, 1, p, prompt);
    }

    // The fixture keeps ownership, so the returned pointer is valid until the test ends and must
    // not be deleted by the caller.
    TAbortWindow* progress() {
        auto* w = new TAbortWindow(nullptr, "Teszt", "Modul", "Lista", "PDF", "", 2, 1);
        w->Create();
        windows.emplace_back(w);
        return w;
    }

    TXyPrinter printer;
    std::string out;
    std::vector<std::unique_ptr<TAbortWindow>> windows;
};

using Files = std::vector<std::pair<std::string, int>>;

TEST_F(PrinterTest, NamedGroupsSpoolOneDocumentEach) {
    composeFive(true);
    TXyPrevPrnPrintout p("Lista", &info);
    EXPECT_EQ(print(progress(), p), 1);
    EXPECT_EQ(spooled(), (Files{{"A.pdf", 2}, {"B.pdf", 3}}));
}

// With two copies the page names no longer split the job: each copy is one document of all 5
// pages. A job name gives files numbered copy_total, as in Szla_1_2; without one the printout's
// title is used and the second file gets "(2)".
TEST_F(PrinterTest, CopiesSpoolOneDocumentEach) {
    struct {
        const char* job;
        Files files;
    } cases[] = {{"Szla", {{"Szla_1_2.pdf", 5}, {"Szla_2_2.pdf", 5}}},
                 {nullptr, {{"Lista(2).pdf", 5}, {"Lista.pdf", 5}}}};
    for (const auto& c : cases) {
        // Files of the previous case would otherwise turn up in spooled() and spoil the
        // comparison.
        QDir(QString::fromStdString(out)).removeRecursively();
        composeFive(true, c.job);
        TXyPrevPrnPrintout p("Lista", &info);
        printer.GetSetup().Copies = 2;
        EXPECT_EQ(print(progress(), p), 1);
        EXPECT_EQ(spooled(), c.files) << (c.job ? c.job : "no job name");
    }
}

// The job has 5 pages. The range 4-9 ends at page 5 and gives 2 pages, 0-1 starts at page 1 and
// gives 1, and 2-3 without PD_PAGENUMS is ignored, so all 5 are printed.
TEST_F(PrinterTest, PageRangesAreClampedToTheJob) {
    struct {
        bool range;
        int from, to;
        int pages;
    } cases[] = {{true, 2, 3, 2}, {true, 4, 9, 2}, {true, 0, 1, 1}, {false, 2, 3, 5}};
    for (const auto& c : cases) {
        QDir(QString::fromStdString(out)).removeRecursively();
        composeFive(false);
        TXyPrevPrnPrintout p("Lista", &info);
        TPrintDialog::TData& d = printer.GetSetup();
        // Only this bit changes. It has to be cleared as well as set, since the flags survive from
        // case to case.
        d.Flags = c.range ? (d.Flags | PD_PAGENUMS) : (d.Flags & ~PD_PAGENUMS);
        d.FromPage = c.from;
        d.ToPage = c.to;
        EXPECT_EQ(print(progress(), p), 1);
        EXPECT_EQ(spooled(), (Files{{"Lista.pdf", c.pages}})) << c.from << "-" << c.to;
    }
}

TEST_F(PrinterTest, NoDeviceContextGivesMinusOne) {
    composeFive(false);
    TXyPrevPrnPrintout p("Lista", &info);
    // No printer of this name is expected to exist, so no device context can be made and Print
    // returns -1, for a plain job and for one split by names.
    printer.GetSetup().SetDevNames("CUPS", "Nincs ilyen nyomtato", "lp9");
    EXPECT_EQ(print(progress(), p), -1);
    printer.GetSetup().Copies = 1;
    composeFive(true);
    TXyPrevPrnPrintout named("Lista", &info);
    EXPECT_EQ(print(progress(), named), -1);
}

// A printout whose user presses Stop while page `at` is drawn.
class StoppingPrintout : public TXyPrevPrnPrintout {
public:
    StoppingPrintout(TPrintInfo* job, TAbortWindow* w, int at) : TXyPrevPrnPrintout("Lista", job), w_(w), at_(at) {}
    // The page is drawn and counted before Stop is pressed, so the page that triggers the stop is
    // included in drawn.
    void PrintPage(int page, TRect& r, unsigned copy) override {
        TXyPrevPrnPrintout::PrintPage(page, r, copy);
        ++drawn;
        if (page == at_) w_->HandleButtonStop();
    }
    // Runs on over all copies, so it shows whether a later copy was started.
    int drawn = 0;

private:
    // Not owned. It must be the same window that is given to Print, or the stop would reach a
    // window the print run does not watch.
    TAbortWindow* w_;
    int at_;
};

// Three copies of 5 pages are asked for, but drawing ends after page 2 of the first. If Stop ended
// only the current copy, each would draw 2 pages and drawn would be 6. Print still returns 1, no
// file remains, and UserAbortDC is back at 0.
TEST_F(PrinterTest, StopAbortsTheDocumentAndEveryLaterCopy) {
    composeFive(false, "Szla");
    TAbortWindow* w = progress();
    StoppingPrintout p(&info, w, 2);
    printer.GetSetup().Copies = 3;
    EXPECT_EQ(print(w, p), 1);
    EXPECT_EQ(p.drawn, 2);
    EXPECT_TRUE(spooled().empty());
    EXPECT_EQ(w->IsEnabled(), 0);
    EXPECT_EQ(TPrinter::UserAbortDC, 0);
}

// Cancel gives 0 and no file. The range 2-3 gives 2 pages, and blank range fields mean the whole
// job. One copy keeps the plain name Lista.pdf, while two give Lista_1_2 and Lista_2_2.
TEST_F(PrinterTest, ThePrintDialogChoosesOrRefuses) {
    composeFive(false);
    TWindow parent(nullptr, "Szulo");
    parent.Create();
    struct {
        int answer;
        const char *from, *to, *copies;
        int result;
        Files files;
    } cases[] = {{IDCANCEL, "", "", "1", 0, {}},
                 {IDOK, "2", "3", "1", 1, {{"Lista.pdf", 2}}},
                 {IDOK, "", "", "2", 1, {{"Lista_1_2.pdf", 5}, {"Lista_2_2.pdf", 5}}}};
    for (const auto& c : cases) {
        QDir(QString::fromStdString(out)).removeRecursively();
        printer.GetSetup().Copies = 1;
        printer.GetSetup().Flags &= ~PD_PAGENUMS;
        // Starts as true so that the later EXPECT_FALSE also proves that the dialog was shown and
        // saw the parent disabled.
        bool parentEnabled = true;
        std::string progressTitle;
        answerDialogs([&](TDialog& d) {
            d.SetDlgItemText(103, c.from);
            d.SetDlgItemText(104, c.to);
            d.SetDlgItemText(102, c.copies);
            parentEnabled = parent.IsWindowEnabled();
            return c.answer;
        });
        {
            // The inner block destroys the composer before the job is printed.
            TPrnOut o(&info);
            o << str("!/*job*/Lista", 9) << data;
            for (int i = 1; i <= 5; ++i) o << form(0) << "x" << linefeed << formfeed;
            ASSERT_EQ(o.End(), 1);
        }
        TXyPrevPrnPrintout p("Lista", &info);
        EXPECT_EQ(printer.Print(&parent, nullptr, 1, p, 1), c.result) << c.copies;
        EXPECT_EQ(spooled(), c.files) << c.from << "-" << c.to << " x" << c.copies;
        EXPECT_FALSE(parentEnabled);
        // The parent must be usable again after Cancel as well as after a finished print.
        EXPECT_TRUE(parent.IsWindowEnabled());
        ASSERT_FALSE(dialogs.empty());
        EXPECT_EQ(dialogs[0].templ, "OWL_PRINT_DLG");
        dialogs.clear();
    }
}

// Only codes -5 to -1 bring up a message; 0 and -6 lie just outside and must stay silent. The
// caption is the program's long name followed by "nyomtatás", or "Nyomtatás" alone when that name
// is empty.
TEST_F(PrinterTest, SpoolerErrorsInHungarian) {
    composeFive(false);
    info.SetPrgLongName("Számlázó"_cp);
    TXyPrevPrnPrintout p("Lista", &info);
    answerDialogs([](TDialog&) { return 2; });
    TWindow parent(nullptr, "Szulo");
    parent.Create();
    struct {
        int code;
        const char* text;
    } cases[] = {{-5, "Nincs elég szabad memória!"},
                 {-4, "Nincs elég szabad 'disk' kapacitás!"},
                 {-3, "A nyomtatás megszakítva!"},
                 {-2, "A nyomtatás megszakítva!"},
                 {-1, "A nyomtatás közben hiba történt!"},
                 {0, nullptr},
                 {-6, nullptr}};
    for (const auto& c : cases) {
        dialogs.clear();
        // The code is set directly, so no real spooler failure is needed.
        printer.Error = c.code;
        printer.ReportError(&parent, p);
        if (!c.text) {
            EXPECT_TRUE(dialogs.empty()) << c.code;
            continue;
        }
        ASSERT_EQ(dialogs.size(), 1u) << c.code;
        EXPECT_EQ(sys::ToUtf8(dialogs[0].caption), "Számlázó nyomtatás");
        EXPECT_EQ(sys::ToUtf8(dialogs[0].lines[2]), c.text);
    }
    info.SetPrgLongName("");
    dialogs.clear();
    printer.Error = -4;
    printer.ReportError(&parent, p);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(sys::ToUtf8(dialogs[0].caption), "Nyomtatás");
}

// The readings follow from a value in whole hundredths of an inch, with fractions dropped. A right
// margin of 100 tenths of a millimetre becomes 39, which reads back as 39 * 2.54 = 99. A bottom
// margin of 6 lines becomes 99 and reads back as 99 * 6 / 100 = 5 lines, so a round trip can lose
// a unit.
TEST_F(PrinterTest, MarginsInThreeMeasures) {
    struct {
        enum_margin margin;
        long value;
        enum_measure set;
        int inch100, metric10, lines;
    } cases[] = {
        {mLeft, 5, msLines, 50, 127, 5},     {mRight, 7, msLines, 70, 177, 7},  {mTop, 3, msLines, 49, 124, 2},
        {mBottom, 6, msLines, 99, 251, 5},   {mLeft, 254, msMetric10, 100, 254, 10}, {mRight, 100, msMetric10, 39, 99, 3}, {mTop, 100, msInch100, 100, 254, 6},
    };
    for (const auto& c : cases) {
        printer.SetMargin(c.margin, c.value, c.set);
        EXPECT_EQ(printer.GetMargin(c.margin, msInch100), c.inch100) << c.margin << "/" << c.set;
        EXPECT_EQ(printer.GetMargin(c.margin, msMetric10), c.metric10) << c.margin << "/" << c.set;
        EXPECT_EQ(printer.GetMargin(c.margin, msLines), c.lines) << c.margin << "/" << c.set;
    }
    printer.SetMargin(static_cast<enum_margin>(7), 50, msInch100);
    EXPECT_EQ(printer.GetMargin(static_cast<enum_margin>(7), msInch100), 0);
    // The image has 300 dots per inch across and 600 down, so the same half inch is 150 dots at
    // the left and 300 at the bottom.
    TImageDC dc(100, 100, 300, 600);
    printer.SetMargin(mLeft, 50, msInch100);
    printer.SetMargin(mBottom, 50, msInch100);
    EXPECT_EQ(printer.GetMargin(mLeft, &dc), 150);
    EXPECT_EQ(printer.GetMargin(mBottom, &dc), 300);
}

TEST_F(PrinterTest, SetupPrinterSelectsAnInstalledPrinterByName) {
    // Copies and the margin get unusual values first, so that an unwanted reset in the next calls
    // would show.
    printer.GetSetup().Copies = 3;
    printer.SetMargin(mLeft, 40, msInch100);
    // The present device, with no driver or the same one: nothing changes.
    printer.SetupPrinter("", "PDF", "x", "");
    printer.SetupPrinter("PDF", "PDF", "x", "");
    EXPECT_EQ(printer.GetSetup().Copies, 3);
    EXPECT_EQ(printer.GetSetup().GetOutputName(), out);
    // No installed printer by that name: nothing changes, nothing is loaded.
    printer.SetupPrinter("EPSON9", "Nincs ilyen", "LPT1:", "win.ini");
    EXPECT_STREQ(printer.GetSetup().GetDeviceName(), "PDF");
    EXPECT_EQ(printer.GetSetup().Copies, 3);
    // The PDF printer named under another driver: switched, copies and margins reset.
    printer.SetupPrinter("masik", "PDF", tmp.file("masik").c_str(), "");
    EXPECT_EQ(printer.GetSetup().GetOutputName(), tmp.file("masik"));
    EXPECT_EQ(printer.GetSetup().Copies, 1);
    EXPECT_EQ(printer.GetMargin(mLeft, msInch100), 0);
    EXPECT_TRUE(printer.GetSetup().Flags & PD_HIDEPRINTTOFILE);
}

// SetNumofCopy remembers the count it replaces; ResetNumofCopy puts it back and returns it.
TEST_F(PrinterTest, CopiesAreSavedAndRestored) {
    printer.GetSetup().Copies = 2;
    printer.SetNumofCopy(5);
    EXPECT_EQ(printer.GetSetup().Copies, 5);
    EXPECT_EQ(printer.ResetNumofCopy(), 2);
    EXPECT_EQ(printer.GetSetup().Copies, 2);
}

// A three-page invoice-like job with accented texts, printed with two copies and, once more,
// by named groups; the pages are turned into pictures for a reviewer (tests/pageout/artifacts).
TEST_F(PrinterTest, AThreePageJobOnPdf) {
    // The cells of a row, closed by semicolons, pair with the values streamed below: DATA#1 has
    // four for code, name, quantity and amount, and HEADER#1 has two for the title and the page
    // number.
    pagetest::writeFile(tmp.file("lista.ini"),
                        "[SETUP]\r\nVersion=1.00\r\nFont#1=0,10.00,12,Courier New CE\r\nFont#2=264,12.00,12,Arial CE\r\n"
                        "Font#3=128,10.00,12,Times New Roman CE\r\n"
                        "[LISTA]\r\nHEADER#1=0,1,0,0,0,40;0,0,2,50,0,26;\r\nHEADLINE#1=0,0,0,0,0,12;0,0,0,12,0,34;0,0,2,46,0,12;0,0,2,58,0,18;\r\n"
                        "HEADLINE#2=0,0,0,0,0,76;\r\nFOOTER#1=0,2,1,0,0,76;\r\n"
                        "DATA#1=0,0,0,0,0,12;0,2,0,12,0,34;0,0,2,46,0,12;0,0,2,58,0,18;\r\n");
    auto composeJob = [&](bool named) {
        TPrnOut o(&info);
        o << str("!/*job*/Szamla", 9);
        o << header << "Árvíztűrő tükörfúrógép Kft."_cp << paging("#. oldal") << linefeed;
        o << headline << "Cikkszám"_cp << "Megnevezés"_cp << "Mennyiség"_cp << "Érték (Ft)"_cp << linefeed << lineseparator;
        o << footer << totalpaging("@. példány, #. oldal"_cp) << linefeed;
        o << data;
        const char* names[] = {"Őszibarack befőtt", "Ügyfélkártya, műanyag", "Ízületvédő kenőcs", "Áfás díj"};
        for (int page = 1; page <= 3; ++page) {
            // Page 1 forms the group Elso and pages 2 and 3 form Tobbi, hence files of 1 and 2
            // pages.
            if (named) o << str(page == 1 ? "!/*name*/Elso" : "!/*name*/Tobbi", 10);
            for (int i = 0; i < 20; ++i) {
                char code[16];
                // Page 2 with i = 7 gives "C-207".
                std::snprintf(code, sizeof code, "C-%d%02d", page, i);
                o << form(0) << code << sys::FromUtf8(names[i % 4]).c_str() << static_cast<long>(i + 1)
                  << (i + 1) * 1234.5 << linefeed;
            }
            o << formfeed;
        }
        ASSERT_EQ(o.End(), 1);
    };
    composeJob(false);
    {
        TXyPrevPrnPrintout p("Lista", &info);
        printer.GetSetup().Copies = 2;
        EXPECT_EQ(print(progress(), p), 1);
    }
    composeJob(true);
    {
        TXyPrevPrnPrintout p("Lista", &info);
        printer.GetSetup().Copies = 1;
        EXPECT_EQ(print(progress(), p), 1);
    }
    // Both runs write to the same folder, so four files are expected. In the named run the group
    // names replace the job name.
    EXPECT_EQ(spooled(), (Files{{"Elso.pdf", 1}, {"Szamla_1_2.pdf", 3}, {"Szamla_2_2.pdf", 3}, {"Tobbi.pdf", 2}}));
    // For the eye: PNG pages of each document beside the test's other pictures.
    if (std::system("command -v pdftoppm >/dev/null 2>&1") == 0) {
        for (const auto& [f, n] : spooled()) {
            // Dropping the last 4 characters removes ".pdf"; pdftoppm adds the page number to the
            // remaining prefix.
            std::string cmd = "pdftoppm -r 60 -png '" + out + "/" + f + "' '" + pagetest::artifact(f.substr(0, f.size() - 4)) + "'";
            EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
        }
    }
}

}  // namespace
