// The report engine: the phases and events of a run, the preview's pages and zoom, the printer
// and file renderers (PDF turned into pictures by pdftoppm, text, HTML, RTF read back by a small
// reader and by unrtf).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QScrollArea>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/report/report.h"
#include "platform/sys/codepage.h"
#include "platform/sys/files.h"
#include "platform/sys/literal.h"
#include "platform/vcl/dbclient.h"
#include "platform/vcl/forms.h"
#include "tests/platform/report/rtfreader.h"

using namespace report;

namespace {

// mkpath also succeeds when the folder is already there, so each test can ask for the path no
// matter which one runs first.
AnsiString Shots() {
    QDir().mkpath(QString::fromUtf8(TERVIX_SCREENSHOT_DIR));
    return TERVIX_SCREENSHOT_DIR;
}

// GoogleTest builds a new fixture for each test, so engine settings and handlers do not leak from
// one test to the next. They do stay in force between several runs inside one test.
class ReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application->Initialize();
        // The fields are defined before CreateDataSet; the rows and the display labels need the
        // created dataset and so come after it.
        ds.FieldDefs()->Add("kod", ftInteger);
        ds.FieldDefs()->Add("nev", ftString, 40);
        ds.FieldDefs()->Add("ar", ftFloat);
        ds.FieldDefs()->Add("datum", ftDateTime);
        ds.CreateDataSet();
        const char* names[] = {"Cékla & répa", "Alma <piros>", "Őszibarack", "Dió"};
        // Row i gets the code i + 1 and the name i % 4 followed by the same number: row 0 is
        // "Cékla & répa 1" at 1000.5, row 2 is "Őszibarack 3" at 1027. The number makes each name
        // unique, so a test can search for one row. The day 1 + i % 28 stays within 1 to 28 and is
        // valid for all 90 rows.
        for (int i = 0; i < kRows; ++i)
            ds.AppendRecord({Variant(i + 1), Variant(AnsiString(Cp(names[i % 4])) + " " + AnsiString(i + 1)),
                             Variant(1000.5 + i * 13.25), Variant(TDateTime(2026, 12, 1 + i % 28))});
        // Appending moves the cursor, so it goes back to the first record here; the preview test
        // checks that a run leaves it there.
        ds.First();
        ds.FieldByName("kod")->SetDisplayLabel("Kód"_a);
        ds.FieldByName("nev")->SetDisplayLabel("Megnevezés"_a);
        ds.FieldByName("ar")->SetDisplayLabel("Egységár"_a);
        ds.FieldByName("datum")->SetDisplayLabel("Dátum"_a);
        project.ProjectFile = "termekek.rav";
        project.AddReport("Termekek", "Terméklista"_a,
                          DataSetReport(&ds, "Terméklista"_a,
                                        {{"kod", "", 20, raRight}, {"nev", "", 80}, {"ar", "", 35, raRight}, {"datum", "", 45}}));
        // TearDown deletes this folder with its contents, so output that should outlive the test
        // goes to Shots() instead.
        dir = sys::MakePrivateTempFolder("report_test");
    }
    void TearDown() override { sys::RemoveDirTree(dir); }
    static const char* Cp(const char* utf8) {
        // The converted string is a temporary, so it is stored here to keep the returned pointer
        // from dangling. The caller turns the pointer into an AnsiString at once, before another
        // call adds to the vector.
        static std::vector<std::string> keep;
        keep.push_back(sys::FromUtf8(utf8));
        return keep.back().c_str();
    }
    // Runs a report into a file of the folder with the renderer and returns the file's bytes.
    std::string exportTo(TRvRenderer& renderer, const char* name, const char* reportName = "Termekek") {
        // These settings stay on the engine after the call. Tests go on to use OutputFileName and
        // LastStream() of this run, and the renderer has to live at least until Execute returns.
        engine.DefaultDest = rdFile;
        engine.RenderObject = &renderer;
        engine.OutputFileName = sys::JoinPath(dir, name);
        engine.Execute(project, reportName);
        std::string bytes;
        // An ASSERT macro returns without a value and would not compile in a function returning a
        // string. After a failed read the test therefore goes on with whatever bytes holds.
        EXPECT_TRUE(sys::ReadFileBytes(engine.OutputFileName, bytes));
        return bytes;
    }
    static constexpr int kRows = 90;
    // The report in the project keeps a pointer to this dataset. Members are destroyed in reverse
    // order, so declaring it first lets it outlive both the project and the engine.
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
    // The three handlers write into one list, which lets the test compare the order across the
    // different kinds of event and not just within each kind.
    engine.OnOverrideStatus = [&](TRvSystem&, int phase) { events.push_back("status" + std::to_string(phase)); };
    engine.OnPrintPage = [&](TRvSystem&, int page) { events.push_back("page" + std::to_string(page)); };
    engine.OnOverridePreview = [&](TRvSystem&, int phase, TRvRenderPreview*& p) {
        events.push_back("preview" + std::to_string(phase));
        // In phase 0 the handler passes its own preview object to the engine through the
        // reference; the pages then appear in the scroll area set above.
        if (phase == 0) p = &preview;
    };
    // The report was added as "Termekek", so this run also shows that names are found regardless
    // of case.
    engine.Execute(project, "termekek");
    ASSERT_GE(preview.Pages(), 2);
    // With three pages the list would be status0, page1, page2, page3, status3, preview0,
    // preview1: the pages are all generated before the preview is asked for.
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
    // With preview0 and preview1 closing the run as before, the third entry from the end is the
    // one just before the new preview is requested.
    EXPECT_EQ(events[events.size() - 3], "preview3");

    // Page numbers out of range are clamped: 99 lands on the last page and 0 on page 1.
    preview.PrintPage(99);
    EXPECT_EQ(preview.CurrentPage(), preview.Pages());
    preview.PrevPage();
    EXPECT_EQ(preview.CurrentPage(), preview.Pages() - 1);
    preview.PrintPage(0);
    EXPECT_EQ(preview.CurrentPage(), 1);

    // Each step is ten percentage points, not a ratio: 100 goes to 110, then back through 100 to
    // 90.
    preview.SetZoomFactor(100);
    preview.ZoomIn();
    EXPECT_DOUBLE_EQ(preview.ZoomFactor(), 110);
    preview.ZoomOut();
    preview.ZoomOut();
    EXPECT_DOUBLE_EQ(preview.ZoomFactor(), 90);
    // A wide area: the whole page is smaller than the page width.
    EXPECT_LT(preview.ZoomPageFactor(), preview.ZoomPageWidthFactor());
    preview.SetZoomFactor(preview.ZoomPageWidthFactor());
    // Lets Qt carry out pending layout and paint events, so that the grabbed picture shows the new
    // zoom.
    QApplication::processEvents();
    area.grab().save(QString::fromStdString(Shots().str() + "/report_preview.png"));
    preview.SetZoomFactor(preview.ZoomPageFactor());
    QApplication::processEvents();
    // The extra pixel allows for rounding when the page is scaled to the height of the viewport.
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
    // The form feed stands between pages and not after the last one, hence one less than the page
    // count.
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\f'), pages - 1);
    EXPECT_NE(bytes.find(sys::FromUtf8("Terméklista")), std::string::npos);
    EXPECT_NE(bytes.find("1. oldal / " + std::to_string(pages)), std::string::npos);
    EXPECT_NE(bytes.find(sys::FromUtf8("Őszibarack 3")), std::string::npos);
    // The first line feed must directly follow a carriage return. If the text had no line break at
    // all, the right side would wrap round to 0 while the left is npos, so the check would fail
    // then too.
    EXPECT_EQ(bytes.find('\n'), bytes.find("\r\n") + 1);
    // One line holds the code right-aligned before the name, the price after it.
    const std::string first = TRvRenderText::PageText(*engine.LastStream(), 1);
    const size_t at = first.find(sys::FromUtf8("Cékla & répa 1"));
    ASSERT_NE(at, std::string::npos);
    // Cuts out the whole line around the name: back to the line break before it, plus 2 to skip
    // the \r\n, and on to the next break. The title lines above the rows make sure there is a
    // break to find.
    const size_t lineStart = first.rfind("\r\n", at) + 2;
    const std::string line = first.substr(lineStart, first.find("\r\n", at) - lineStart);
    // The name also ends in 1, but find returns the first match, which has to be the code standing
    // left of the name.
    EXPECT_LT(line.find('1'), line.find(sys::FromUtf8("Cékla")));
    // The price 1000.5 is printed with a decimal comma.
    EXPECT_NE(line.find("1000,5"), std::string::npos);
}

TEST_F(ReportTest, HtmlExportEscapesAndHasOnePicturePerPage) {
    TRvRenderHTML html;
    const std::string bytes = exportTo(html, "lista.html");
    size_t pages = 0;
    // Stepping p by one after a match keeps find from returning the same tag again.
    for (size_t p = 0; (p = bytes.find("<svg class=\"page\"", p)) != std::string::npos; ++p) ++pages;
    EXPECT_EQ(static_cast<int>(pages), engine.LastStream()->PageCount());
    // The literals of this source are UTF-8 like the HTML, so they are compared without the
    // FromUtf8 that the text export needs.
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
    // The page range and the orientation apply to the second run; the file export above was made
    // with the defaults, so the two PDFs can be told apart by page count and shape.
    engine.FirstPage = engine.LastPage = 2;
    engine.Orientation = poLandscape;
    engine.Execute(project, "Termekek");
    ASSERT_EQ(engine.LastPdfFile(), engine.PdfFileName);
    // Nothing under the .part name may remain beside the finished file.
    EXPECT_FALSE(sys::FileExists(engine.PdfFileName + ".part"));

    for (auto [pdfFile, prefix] : {std::pair{file, "report_pdf"}, std::pair{engine.PdfFileName, "report_printed"}}) {
        // At 60 dots per inch an A4 page becomes about 496 by 702 pixels. pdftoppm adds "-1.png",
        // "-2.png" and so on to the prefix, without leading zeros while the document has fewer
        // than ten pages. A missing tool also gives a non-zero result and stops the test.
        const std::string cmd = "pdftoppm -png -r 60 '" + sys::ToOsPath(pdfFile) + "' '" + Shots().str() + "/" + prefix + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    }
    // The file export has every page, the printout only page 2, turned to landscape.
    const QImage first(QString::fromStdString(Shots().str() + "/report_pdf-1.png"));
    ASSERT_FALSE(first.isNull());
    EXPECT_GT(first.height(), first.width());
    EXPECT_TRUE(QImage(QString::fromStdString(Shots().str() + "/report_pdf-2.png")).width() > 0);
    // The number in the picture's name counts pages of the PDF, so page 2 of the report is picture
    // 1 here.
    const QImage printed(QString::fromStdString(Shots().str() + "/report_printed-1.png"));
    ASSERT_FALSE(printed.isNull());
    EXPECT_GT(printed.width(), printed.height());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Shots().str() + "/report_printed-2.png")));
    // Some ink on the page: the text is drawn.
    int dark = 0;
    // Looks at every second pixel in both directions, about 87,000 samples at this size. More than
    // 200 dark ones rule out a blank page without depending on exact glyph shapes.
    for (int y = 0; y < first.height(); y += 2)
        for (int x = 0; x < first.width(); x += 2) dark += qGray(first.pixel(x, y)) < 128;
    EXPECT_GT(dark, 200);
}

// A renderer that cannot write.
class FailingRenderer : public TRvRenderer {
public:
    bool Render(const TRvNDRStream&, const AnsiString&, int, int) override { return false; }
};

TEST_F(ReportTest, FailedOutputKeepsTheOldFile) {
    const AnsiString file = sys::JoinPath(dir, "regi.rtf");
    // Existing content under the target name is what the failed run must leave untouched.
    ASSERT_TRUE(sys::AtomicWriteFile(file, "old"));
    FailingRenderer failing;
    engine.DefaultDest = rdFile;
    engine.RenderObject = &failing;
    engine.OutputFileName = file;
    // A false result from the renderer surfaces as ERvError from Execute. The pages were already
    // generated by then, so LastStream() can feed the direct Render calls below.
    EXPECT_THROW(engine.Execute(project, "Termekek"), ERvError);
    std::string bytes;
    ASSERT_TRUE(sys::ReadFileBytes(file, bytes));
    EXPECT_EQ(bytes, "old");
    TRvRenderPDF pdf;
    // Called directly, a renderer reports an unwritable path by returning false, and it does not
    // create the missing folder.
    EXPECT_FALSE(pdf.Render(*engine.LastStream(), sys::JoinPath(dir, "nincs/ilyen.pdf")));
    TRvRenderRTF rtf;
    EXPECT_FALSE(rtf.Render(*engine.LastStream(), sys::JoinPath(dir, "nincs/ilyen.rtf")));
    EXPECT_FALSE(sys::DirectoryExists(sys::JoinPath(dir, "nincs")));
}

// Two pages drawn by hand: texts in three alignments, fonts and a colour, the page tokens, the
// characters RTF escapes, a line, a rising line, a frame and a fill.
void HandDrawn(TRvCanvas& c) {
    TRvFont bold;
    bold.size = 12;
    bold.bold = true;
    TRvFont serif;
    serif.name = "Times New Roman";
    serif.size = 9;
    serif.italic = true;
    // The low byte is red, so colours read as blue, green, red from the high byte down.
    serif.color = 0x0000C0;  // red
    c.NewPage();
    c.Text(20, 30, "Bal: Őszibarack, ű és ő"_a, bold);
    c.Text(190, 30, "Jobbra"_a, serif, raRight);
    // The box starts at 40 and is 60 wide, so the text is centred on 70.
    c.Text(40, 50, "{a\\b}", TRvFont{}, raCenter, 60);
    c.Text(190, 280, "%p. oldal / %P", TRvFont{}, raRight, 0, true);
    c.Line(15, 40, 195, 40, 0.4);
    // y grows downwards, so going from 100 to 80 makes the line climb to the right.
    c.Line(20, 100, 60, 80);
    c.Rect(15, 60, 100, 20, 0.3, 0x808080);
    c.FillRect(120, 60, 30, 10, 0xE0E0E0);
    c.NewPage();
    c.Text(20, 30, "Második lap"_a, TRvFont{});
    c.Text(190, 280, "%p. oldal / %P", TRvFont{}, raRight, 0, true);
}

long Tw(double mm) { return std::lround(mm * 1440.0 / 25.4); }

TEST_F(ReportTest, RtfExportPlacesTextsLinesAndFramesOnTheirPages) {
    project.AddReport("Kezi", "Kézi lapok"_a, HandDrawn);
    TRvRenderRTF rtf;
    const std::string bytes = exportTo(rtf, "kezi.rtf", "Kezi");
    ASSERT_TRUE(sys::AtomicWriteFile(Shots() + "/report_handdrawn.rtf", bytes));
    // rfind with position 0 can match only at the very start, so this is a "starts with" test.
    ASSERT_EQ(bytes.rfind("{\\rtf1\\ansi\\ansicpg1250", 0), 0u);
    // No byte above ASCII: the letters of the texts are escapes.
    EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](char ch) { return static_cast<unsigned char>(ch) < 0x80; }));
    const rtfreader::Document d = rtfreader::Read(bytes);
    EXPECT_EQ(d.paperw, Tw(210));
    EXPECT_EQ(d.paperh, Tw(297));
    EXPECT_EQ(d.pages, 2);
    EXPECT_EQ(d.title, "Kézi lapok");

    const rtfreader::Paragraph* left = d.Find("Bal: Őszibarack, ű és ő");
    ASSERT_NE(left, nullptr);
    EXPECT_TRUE(left->framed);
    EXPECT_EQ(left->page, 1);
    EXPECT_EQ(left->posx, Tw(20));
    EXPECT_EQ(left->posy, Tw(30));
    EXPECT_EQ(left->align, "ql");
    // RTF gives font sizes in half points, so 12 points are 24 here and the 9 points of the serif
    // font are 18.
    EXPECT_EQ(left->fs, 24);
    EXPECT_TRUE(left->bold);
    EXPECT_EQ(d.fonts.at(left->font), "Arial");
    // The text's box is wide enough for it and one line high, exactly.
    EXPECT_GT(left->absw, Tw(TRvCanvas::TextWidth("Bal: Őszibarack, ű és ő"_a, TRvFont{"Arial", 12, true})));
    // In RTF a negative frame height means exactly that height, a positive one at least that
    // height.
    EXPECT_LT(left->absh, 0);

    const rtfreader::Paragraph* right = d.Find("Jobbra");
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(right->align, "qr");
    // Position and width are rounded to twips separately, so their sum may be off by a little.
    EXPECT_NEAR(right->posx + right->absw, Tw(190), 2);  // the right edge stays where it was drawn
    EXPECT_EQ(d.fonts.at(right->font), "Times New Roman");
    EXPECT_TRUE(right->italic);
    EXPECT_FALSE(right->bold);
    EXPECT_EQ(right->fs, 18);
    // Entry 0 of an RTF colour table is normally the automatic colour, so a text with its own
    // colour needs a higher index.
    EXPECT_GT(right->color, 0);
    const rtfreader::Paragraph* centred = d.Find("{a\\b}");
    ASSERT_NE(centred, nullptr);
    EXPECT_EQ(centred->align, "qc");
    EXPECT_NEAR(centred->posx + centred->absw / 2.0, Tw(70), 2);
    EXPECT_NE(d.Find("1. oldal / 2"), nullptr);
    const rtfreader::Paragraph* second = d.Find("Második lap");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->page, 2);
    ASSERT_NE(d.Find("2. oldal / 2"), nullptr);
    EXPECT_EQ(d.Find("2. oldal / 2")->page, 2);

    // A reader without Unicode takes the CP1250 fallbacks and shows the same letters.
    EXPECT_NE(rtfreader::Read(bytes, false).Find("Bal: Őszibarack, ű és ő"), nullptr);

    // The shapes come in drawing order: level line, rising line, frame, fill. The second page has
    // none.
    ASSERT_EQ(d.shapes.size(), 4u);
    for (const rtfreader::Shape& sh : d.shapes) EXPECT_EQ(sh.page, 1);
    const rtfreader::Shape& rule = d.shapes[0];
    // Type 20 is a line and type 1 a rectangle in the drawing properties of RTF.
    EXPECT_EQ(rule.props.at("shapeType"), 20);
    EXPECT_EQ(std::tuple(rule.left, rule.top, rule.right, rule.bottom), std::tuple(Tw(15), Tw(40), Tw(195), Tw(40)));
    // One millimetre is 36,000 EMU, and 0.4 times that is 14,400.
    EXPECT_EQ(rule.props.at("lineWidth"), 14400);  // 0.4 mm in EMU
    const rtfreader::Shape& rising = d.shapes[1];
    // The box of a shape has its top above its bottom, so the line from (20, 100) to (60, 80) is
    // stored with top 80 and bottom 100, and the vertical flip keeps its direction.
    EXPECT_EQ(std::tuple(rising.left, rising.top, rising.right, rising.bottom), std::tuple(Tw(20), Tw(80), Tw(60), Tw(100)));
    EXPECT_EQ(rising.props.at("fFlipV"), 1);
    EXPECT_EQ(d.shapes[2].props.at("shapeType"), 1);
    EXPECT_EQ(d.shapes[2].props.at("fFilled"), 0);
    EXPECT_EQ(d.shapes[2].props.at("lineColor"), 0x808080);
    EXPECT_EQ(d.shapes[3].props.at("fFilled"), 1);
    EXPECT_EQ(d.shapes[3].props.at("fillColor"), 0xE0E0E0);
    // The fill starts at y = 60 and is 10 high, which puts its bottom at 70.
    EXPECT_EQ(std::tuple(d.shapes[3].left, d.shapes[3].bottom), std::tuple(Tw(120), Tw(70)));
}

// The text of the HTML page unrtf makes of a file, as UTF-8 (its plain-text output knows only
// Latin-1); empty when it cannot be run.
std::string UnrtfText(const AnsiString& file) {
    // Error output is dropped; failure shows in the exit status instead, which is also non-zero
    // when the shell cannot find the program.
    const std::string cmd = "unrtf --html '" + sys::ToOsPath(file) + "' 2>/dev/null";
    std::string html;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[4096];
        // fread does not end the buffer with a zero, so the number of bytes read is passed along.
        for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) html.append(buf, n);
        if (pclose(p) != 0) return {};
    }
    static const std::map<std::string, char32_t> named = {
        {"amp", U'&'},     {"lt", U'<'},      {"gt", U'>'},      {"quot", U'"'},    {"nbsp", U' '},
        {"aacute", U'á'},  {"eacute", U'é'},  {"iacute", U'í'},  {"oacute", U'ó'},  {"ouml", U'ö'},
        {"uacute", U'ú'},  {"uuml", U'ü'},    {"Aacute", U'Á'},  {"Eacute", U'É'},  {"Iacute", U'Í'},
        {"Oacute", U'Ó'},  {"Ouml", U'Ö'},    {"Uacute", U'Ú'},  {"Uuml", U'Ü'}};
    std::string out;
    for (size_t i = 0; i < html.size(); ++i) {
        // An entity runs from & to the next semicolon. The longest name in the table gives a
        // distance of 7, so a semicolon more than 10 away belongs to other text and the & is
        // copied as it is. Tags are copied too, so a searched text must not be split by markup.
        const size_t end = html[i] == '&' ? html.find(';', i) : std::string::npos;
        if (end == std::string::npos || end - i > 10) {
            out += html[i];
            continue;
        }
        const std::string name = html.substr(i + 1, end - i - 1);
        char32_t ch = 0;
        // Decimal references are read after the #: "#337" gives 337, which is ő. A hexadecimal one
        // yields 0 here and is treated as unknown.
        if (!name.empty() && name[0] == '#') ch = static_cast<char32_t>(std::strtoul(name.c_str() + 1, nullptr, 10));
        else if (auto it = named.find(name); it != named.end()) ch = it->second;
        // For an unknown entity just the & is copied; the loop then copies the rest letter by
        // letter, so it stays in the output unchanged.
        if (ch == 0) {
            out += html[i];
            continue;
        }
        out += rtfreader::Utf8(ch);
        // Moves to the semicolon; the loop's own increment then steps past it.
        i = end;
    }
    return out;
}

TEST_F(ReportTest, RtfExportOfADatasetReportHasEveryPageAndRow) {
    TRvRenderRTF rtf;
    engine.Orientation = poLandscape;
    std::string bytes = exportTo(rtf, "lista.rtf");
    // Refers to the stream of the run just made. The later export calls the renderer directly and
    // does not start the engine again.
    const TRvNDRStream& stream = *engine.LastStream();
    // A copy beside the screenshots, to open in a word processor.
    ASSERT_TRUE(sys::AtomicWriteFile(Shots() + "/report_export.rtf", bytes));
    const rtfreader::Document d = rtfreader::Read(bytes);
    EXPECT_EQ(d.pages, stream.PageCount());
    EXPECT_EQ(d.paperw, Tw(297));
    EXPECT_TRUE(d.Has("landscape"));
    // Every text of every page, on its page, in the order drawn.
    std::vector<std::pair<int, std::string>> drawn, read;
    // Pages are numbered from 1 but stored from index 0. ItemText takes the page number so that
    // the tokens are filled in as they are in the exported file.
    for (int page = 1; page <= stream.PageCount(); ++page)
        for (const TRvItem& it : stream.pages[static_cast<size_t>(page - 1)].items)
            if (it.kind == TRvItem::kText) drawn.emplace_back(page, sys::ToUtf8(stream.ItemText(it, page).view()));
    for (const rtfreader::Paragraph& p : d.paragraphs)
        if (p.framed) read.emplace_back(p.page, p.text);
    EXPECT_EQ(read, drawn);
    EXPECT_NE(d.Find("Cékla & répa 1"), nullptr);

    // Pages 2 to 2 only.
    const AnsiString part = sys::JoinPath(dir, "masodik.rtf");
    ASSERT_TRUE(rtf.Render(stream, part, 2, 2));
    ASSERT_TRUE(sys::ReadFileBytes(part, bytes));
    const rtfreader::Document two = rtfreader::Read(bytes);
    EXPECT_EQ(two.pages, 1);
    // A partial export keeps the numbering of the whole report: its single page still says 2 of
    // the full page count.
    EXPECT_NE(two.Find("2. oldal / " + std::to_string(stream.PageCount())), nullptr);
    EXPECT_EQ(two.Find("1. oldal / " + std::to_string(stream.PageCount())), nullptr);

    // A converter of the system reads the file: the title, the rows and the letters.
    const std::string text = UnrtfText(engine.OutputFileName);
    ASSERT_FALSE(text.empty()) << "unrtf (scripts/install-deps) could not read the file";
    for (const char* expected : {"Terméklista", "Cékla & répa 1", "Őszibarack 3", "Alma <piros> 2", "1. oldal / ", "Dátum"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected;
}

TEST_F(ReportTest, AbortAndUnknownReport) {
    // The handler asks for the abort from inside the run, on the event of page 2, and Execute then
    // ends with ERvAborted. CurrentPage() stays at the page where it stopped.
    engine.OnPrintPage = [](TRvSystem& e, int page) {
        if (page == 2) e.Abort();
    };
    EXPECT_THROW(engine.Execute(project, "Termekek"), ERvAborted);
    EXPECT_EQ(engine.CurrentPage(), 2);
    EXPECT_THROW(engine.Execute(project, "Nincs"), ERvError);
    // Without removing the handler the next run would be aborted at page 2 as well.
    engine.OnPrintPage = nullptr;
    engine.StatusFormatGenerating = "Pörgetem a lapokat: %P"_a;
    engine.Execute(project, "Termekek");
    // The custom format covers the generating phase; once the run is over, the status shows the
    // text for finished pages with their total.
    EXPECT_EQ(engine.StatusText(), "Nyomtatott lapok: "_a + AnsiString(engine.LastStream()->PageCount()));
}

}  // namespace
