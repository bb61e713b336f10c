// The report engine: the phases and events of a run, the preview's pages and zoom, the printer
// and file renderers (PDF turned into pictures by pdftoppm, text, HTML) and the RTF renderer that
// cannot write.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QScrollArea>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/report/report.h"
#include "platform/sys/codepage.h"
#include "platform/sys/files.h"
#include "platform/sys/literal.h"
#include "platform/vcl/dbclient.h"
#include "platform/vcl/forms.h"

using namespace report;

namespace {

AnsiString Shots() {
    QDir().mkpath(QStringLiteral(TERVIX_SCREENSHOT_DIR));
    return TERVIX_SCREENSHOT_DIR;
}

class ReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application->Initialize();
        ds.FieldDefs()->Add("kod", ftInteger);
        ds.FieldDefs()->Add("nev", ftString, 40);
        ds.FieldDefs()->Add("ar", ftFloat);
        ds.FieldDefs()->Add("datum", ftDateTime);
        ds.CreateDataSet();
        const char* names[] = {"Cékla & répa", "Alma <piros>", "Őszibarack", "Dió"};
        for (int i = 0; i < kRows; ++i)
            ds.AppendRecord({Variant(i + 1), Variant(AnsiString(Cp(names[i % 4])) + " " + AnsiString(i + 1)),
                             Variant(1000.5 + i * 13.25), Variant(TDateTime(2026, 12, 1 + i % 28))});
        ds.First();
        ds.FieldByName("kod")->SetDisplayLabel("Kód"_a);
        ds.FieldByName("nev")->SetDisplayLabel("Megnevezés"_a);
        ds.FieldByName("ar")->SetDisplayLabel("Egységár"_a);
        ds.FieldByName("datum")->SetDisplayLabel("Dátum"_a);
        project.ProjectFile = "termekek.rav";
        project.AddReport("Termekek", "Terméklista"_a,
                          DataSetReport(&ds, "Terméklista"_a,
                                        {{"kod", "", 20, raRight}, {"nev", "", 80}, {"ar", "", 35, raRight}, {"datum", "", 45}}));
        dir = sys::MakePrivateTempFolder("report_test");
    }
    void TearDown() override { sys::RemoveDirTree(dir); }
    static const char* Cp(const char* utf8) {
        static std::vector<std::string> keep;
        keep.push_back(sys::FromUtf8(utf8));
        return keep.back().c_str();
    }
    static constexpr int kRows = 90;
    TClientDataSet ds{nullptr};
    TRvProject project;
    TRvSystem engine;
    AnsiString dir;
};

TEST_F(ReportTest, RunToPreviewGoesThroughThePhasesAndShowsPages) {
    QScrollArea area;
    area.resize(700, 500);
    area.show();
    TRvRenderPreview preview;
    preview.SetScrollBox(&area);
    std::vector<std::string> events;
    engine.OnOverrideStatus = [&](TRvSystem&, int phase) { events.push_back("status" + std::to_string(phase)); };
    engine.OnPrintPage = [&](TRvSystem&, int page) { events.push_back("page" + std::to_string(page)); };
    engine.OnOverridePreview = [&](TRvSystem&, int phase, TRvRenderPreview*& p) {
        events.push_back("preview" + std::to_string(phase));
        if (phase == 0) p = &preview;
    };
    engine.Execute(project, "termekek");
    ASSERT_GE(preview.Pages(), 2);
    std::vector<std::string> expected = {"status0"};
    for (int i = 1; i <= preview.Pages(); ++i) expected.push_back("page" + std::to_string(i));
    expected.insert(expected.end(), {"status3", "preview0", "preview1"});
    EXPECT_EQ(events, expected);
    EXPECT_EQ(preview.CurrentPage(), 1);
    EXPECT_EQ(engine.LastStream()->title, "Terméklista"_a);
    // The dataset's current row is kept.
    EXPECT_EQ(ds.RecNo(), 1);

    // The next run frees the preview of the last one first.
    events.clear();
    engine.Execute(project, "Termekek");
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events[events.size() - 3], "preview3");

    preview.PrintPage(99);
    EXPECT_EQ(preview.CurrentPage(), preview.Pages());
    preview.PrevPage();
    EXPECT_EQ(preview.CurrentPage(), preview.Pages() - 1);
    preview.PrintPage(0);
    EXPECT_EQ(preview.CurrentPage(), 1);

    preview.SetZoomFactor(100);
    preview.ZoomIn();
    EXPECT_DOUBLE_EQ(preview.ZoomFactor(), 110);
    preview.ZoomOut();
    preview.ZoomOut();
    EXPECT_DOUBLE_EQ(preview.ZoomFactor(), 90);
    // A wide area: the whole page is smaller than the page width.
    EXPECT_LT(preview.ZoomPageFactor(), preview.ZoomPageWidthFactor());
    preview.SetZoomFactor(preview.ZoomPageWidthFactor());
    QApplication::processEvents();
    area.grab().save(QString::fromStdString(Shots().str() + "/report_preview.png"));
    preview.SetZoomFactor(preview.ZoomPageFactor());
    QApplication::processEvents();
    EXPECT_LE(preview.PageImage()->height(), area.viewport()->height() + 1);
    area.grab().save(QString::fromStdString(Shots().str() + "/report_preview_wholepage.png"));
}

TEST_F(ReportTest, PageTokensAndTextExport) {
    engine.DefaultDest = rdFile;
    TRvRenderText text;
    engine.RenderObject = &text;
    engine.OutputFileName = sys::JoinPath(dir, "lista.txt");
    engine.Execute(project, "Termekek");
    std::string bytes;
    ASSERT_TRUE(sys::ReadFileBytes(engine.OutputFileName, bytes));
    const int pages = engine.LastStream()->PageCount();
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\f'), pages - 1);
    EXPECT_NE(bytes.find(sys::FromUtf8("Terméklista")), std::string::npos);
    EXPECT_NE(bytes.find("1. oldal / " + std::to_string(pages)), std::string::npos);
    EXPECT_NE(bytes.find(sys::FromUtf8("Őszibarack 3")), std::string::npos);
    EXPECT_EQ(bytes.find('\n'), bytes.find("\r\n") + 1);
    // One line holds the code right-aligned before the name, the price after it.
    const std::string first = TRvRenderText::PageText(*engine.LastStream(), 1);
    const size_t at = first.find(sys::FromUtf8("Cékla & répa 1"));
    ASSERT_NE(at, std::string::npos);
    const size_t lineStart = first.rfind("\r\n", at) + 2;
    const std::string line = first.substr(lineStart, first.find("\r\n", at) - lineStart);
    EXPECT_LT(line.find('1'), line.find(sys::FromUtf8("Cékla")));
    EXPECT_NE(line.find("1000,5"), std::string::npos);
}

TEST_F(ReportTest, HtmlExportEscapesAndHasOnePicturePerPage) {
    TRvRenderHTML html;
    engine.DefaultDest = rdFile;
    engine.RenderObject = &html;
    engine.OutputFileName = sys::JoinPath(dir, "lista.html");
    engine.Execute(project, "Termekek");
    std::string bytes;
    ASSERT_TRUE(sys::ReadFileBytes(engine.OutputFileName, bytes));
    size_t pages = 0;
    for (size_t p = 0; (p = bytes.find("<svg class=\"page\"", p)) != std::string::npos; ++p) ++pages;
    EXPECT_EQ(static_cast<int>(pages), engine.LastStream()->PageCount());
    EXPECT_NE(bytes.find("Cékla &amp; répa 1"), std::string::npos);  // UTF-8
    EXPECT_NE(bytes.find("Alma &lt;piros&gt; 2"), std::string::npos);
    EXPECT_EQ(bytes.find("<piros>"), std::string::npos);
}

TEST_F(ReportTest, PdfAndPrinterOutputTurnIntoPictures) {
    TRvRenderPDF pdf;
    const AnsiString file = sys::JoinPath(dir, "lista.pdf");
    engine.DefaultDest = rdFile;
    engine.RenderObject = &pdf;
    engine.OutputFileName = file;
    engine.Execute(project, "Termekek");
    ASSERT_TRUE(sys::FileExists(file));

    engine.DefaultDest = rdPrinter;
    engine.PrinterName = "PDF";
    engine.PdfFileName = sys::JoinPath(dir, "nyomtatott.pdf");
    engine.FirstPage = engine.LastPage = 2;
    engine.Orientation = poLandscape;
    engine.Execute(project, "Termekek");
    ASSERT_EQ(engine.LastPdfFile(), engine.PdfFileName);
    EXPECT_FALSE(sys::FileExists(engine.PdfFileName + ".part"));

    for (auto [pdfFile, prefix] : {std::pair{file, "report_pdf"}, std::pair{engine.PdfFileName, "report_printed"}}) {
        const std::string cmd = "pdftoppm -png -r 60 '" + sys::ToOsPath(pdfFile) + "' '" + Shots().str() + "/" + prefix + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    }
    // The file export has every page, the printout only page 2, turned to landscape.
    const QImage first(QString::fromStdString(Shots().str() + "/report_pdf-1.png"));
    ASSERT_FALSE(first.isNull());
    EXPECT_GT(first.height(), first.width());
    EXPECT_TRUE(QImage(QString::fromStdString(Shots().str() + "/report_pdf-2.png")).width() > 0);
    const QImage printed(QString::fromStdString(Shots().str() + "/report_printed-1.png"));
    ASSERT_FALSE(printed.isNull());
    EXPECT_GT(printed.width(), printed.height());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Shots().str() + "/report_printed-2.png")));
    // Some ink on the page: the text is drawn.
    int dark = 0;
    for (int y = 0; y < first.height(); y += 2)
        for (int x = 0; x < first.width(); x += 2) dark += qGray(first.pixel(x, y)) < 128;
    EXPECT_GT(dark, 200);
}

TEST_F(ReportTest, FailedOutputKeepsTheOldFile) {
    const AnsiString file = sys::JoinPath(dir, "regi.rtf");
    ASSERT_TRUE(sys::AtomicWriteFile(file, "old"));
    TRvRenderRTF rtf;
    engine.DefaultDest = rdFile;
    engine.RenderObject = &rtf;
    engine.OutputFileName = file;
    EXPECT_THROW(engine.Execute(project, "Termekek"), ERvError);
    std::string bytes;
    ASSERT_TRUE(sys::ReadFileBytes(file, bytes));
    EXPECT_EQ(bytes, "old");
    TRvRenderPDF pdf;
    EXPECT_FALSE(pdf.Render(*engine.LastStream(), sys::JoinPath(dir, "nincs/ilyen.pdf")));
}

TEST_F(ReportTest, AbortAndUnknownReport) {
    engine.OnPrintPage = [](TRvSystem& e, int page) {
        if (page == 2) e.Abort();
    };
    EXPECT_THROW(engine.Execute(project, "Termekek"), ERvAborted);
    EXPECT_EQ(engine.CurrentPage(), 2);
    EXPECT_THROW(engine.Execute(project, "Nincs"), ERvError);
    engine.OnPrintPage = nullptr;
    engine.StatusFormatGenerating = "Pörgetem a lapokat: %P"_a;
    engine.Execute(project, "Termekek");
    EXPECT_EQ(engine.StatusText(), "Nyomtatott lapok: "_a + AnsiString(engine.LastStream()->PageCount()));
}

}  // namespace
