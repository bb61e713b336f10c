/*
 * Writes small print jobs through TPrnOut and reads them back through TInputQueue, the two ends of
 * one queue format. Golden files pin the exact bytes, while reading back shows what an output of
 * the job would get. The stream takes its file names, target and paper direction from a
 * TPrintInfo, and reading fills the form file, section and copy count into another one. A job is
 * written in the order header, headline, footer, data, since an earlier part cannot be reopened.
 * The files are complete only after End or after the stream is destroyed, so reading has to come
 * later.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "pageout/printinfo.h"
#include "pageout/prnout.h"
#include "pageout/prnqueue.h"
#include "pageout/xyprinter.h"
#include "platform/sys/literal.h"
#include "testutil.h"

using namespace pageout;

namespace {

// A job whose queue file and index live in a temporary folder.
class StreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        queue = tmp.file("job.que");
        index = tmp.file("job.idx");
        info.SetQueueFile(queue.c_str());
        info.SetQueueIndex(index.c_str());
        info.SetFormFile("FORM\\LISTA.INI");
        info.SetFormFileSection("KESZLET");
    }

    // The pages of the queue file as read back: one string per page, lines separated by "\n",
    // cells as "formline:text|".
    std::vector<std::string> readBack(TPrintInfo& job) {
        // Pages are numbered from 1. The checks are EXPECT and not ASSERT, because ASSERT can be
        // used only in functions without a return value.
        TInputQueue in(&job);
        EXPECT_TRUE(in.isOK()) << in.GetClassStatus();
        std::vector<std::string> pages;
        for (int n = 1; n <= in.GetPageCount(); ++n) {
            EXPECT_EQ(in.GotoPage(n), 1);
            pages.push_back(dump(in.GetPage()));
        }
        return pages;
    }

    // Every cell ends with its own bar, so a cell whose text ends in a bar shows two of them. A
    // line without cells appears as a bare line break.
    static std::string dump(const TPage& page) {
        std::string s;
        for (const TLine& line : page) {
            for (const TFormatString& c : line) s += std::to_string(c.GetFormLine()) + ":" + c.GetText() + "|";
            s += "\n";
        }
        return s;
    }

    pagetest::TempFolder tmp;
    std::string queue, index;
    TPrintInfo info;
};

TEST_F(StreamTest, PageParts) {
    {
        TPrnOut out(&info);
        out << header << "Készletlista"_cp << paging() << linefeed << date(20240315) << linefeed;
        out << headline << form(0) << "Cikkszám"_cp << "Megnevezés"_cp << "Összeg"_cp << linefeed << lineseparator;
        out << footer << totalpaging("@. példány - #. oldal"_cp) << linefeed;
        out << data << form(1) << "A-100" << "Csavar, horganyzott" << 1234.5 << linefeed;
        // A line break inside a text becomes one space, so the cell reads "Első sor". The plain
        // 0.0 is printed as "-".
        out << "A-200" << "Első\r\nsor"_cp << 0.0 << linefeed;
        out << form(2) << cellseparator << verticalline(0) << verticalline(1) << verticalline(2) << linefeed;
        out << line2separator << 1234567L << word(0, "nincs") << real(-0.004, 2, "") << linefeed;
        out << formfeed;
        EXPECT_EQ(out.End(), 1);
    }
    pagetest::expectGolden(queue, "parts.que");
    pagetest::expectGolden(index, "parts.idx");

    // This job knows only the two file names, so the form file and section checked below must have
    // come out of the queue.
    TPrintInfo job;
    job.SetQueueFile(queue.c_str());
    job.SetQueueIndex(index.c_str());
    TInputQueue in(&job);
    ASSERT_TRUE(in.isOK());
    EXPECT_STREQ(job.GetFormFile(), "FORM\\LISTA.INI");
    EXPECT_STREQ(job.GetFormFileSection(), "KESZLET");
    ASSERT_EQ(in.GetHeader().size(), 2u);
    // Paging, separators and rules are stored as marked texts and not as finished ones, so the
    // page number is still open in the queue.
    EXPECT_STREQ(in.GetHeader()[0][1].GetText(), "!/*page*/#. oldal");
    EXPECT_STREQ(in.GetHeader()[1][0].GetText(), "2024.03.15");
    ASSERT_EQ(in.GetHeadLine().size(), 2u);
    EXPECT_STREQ(in.GetHeadLine()[1][0].GetText(), "!/*separator-line*/\x97");
    EXPECT_STREQ(in.GetFooter()[0][0].GetText(), "!/*totalpage*/@. példány - #. oldal"_cp);
    EXPECT_EQ(dump(in.GetPage()),
              "1:A-100|1:Csavar, horganyzott|1:1.234,50|\n"
              "1:A-200|1:" + std::string("Első sor"_cp) + "|1:-|\n"
              "2:!/*separator-cell*/\x97|2:!/*line-vertical-left*/||2:!/*line-vertical-center*/||2:!/*line-vertical-right*/||\n"
              "2:!/*separator-double-line*/\x97|\n"
              "2:1.234.567|2:nincs|2:0,00|\n");
}

TEST_F(StreamTest, AutomaticPaging) {
    {
        TPrnOut out(&info);
        // With 5 lines to a page, the 12 rows fall into pages of 5, 5 and 2. The form line
        // alternates between 1 and 0, which shows that each cell keeps its own.
        out << data << size(5) << autopage(true);
        for (int i = 1; i <= 12; ++i) out << form(i % 2) << static_cast<long>(i) << linefeed;
        out << formfeed << formfeed;  // the second finds an empty page and keeps nothing
        EXPECT_EQ(out.End(), 1);
    }
    pagetest::expectGolden(queue, "autopage.que");
    pagetest::expectGolden(index, "autopage.idx");
    std::vector<std::string> pages = readBack(info);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[0], "1:1|\n0:2|\n1:3|\n0:4|\n1:5|\n");
    EXPECT_EQ(pages[2], "1:11|\n0:12|\n");
    EXPECT_EQ(info.GetNumofPage(), 3);
}

// Short pages are filled up with empty lines to the length of 6: the first has 2 rows and 4 empty
// lines, the second 1 row and 5.
TEST_F(StreamTest, ForcedPageLength) {
    {
        TPrnOut out(&info);
        out << data << size(6) << autopage(true) << pagelengthforce(true);
        out << "egy" << linefeed << "kettő"_cp << linefeed << formfeed;
        out << "három"_cp << linefeed << formfeed;
        EXPECT_EQ(out.End(), 1);
    }
    pagetest::expectGolden(queue, "forced.que");
    std::vector<std::string> pages = readBack(info);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0], "0:egy|\n0:" + std::string("kettő"_cp) + "|\n\n\n\n\n");
    EXPECT_EQ(pages[1], "0:" + std::string("három"_cp) + "|\n\n\n\n\n\n");
}

TEST_F(StreamTest, SeveralPagesCopiesAndDirectives) {
    {
        TPrnOut out(&info);
        out << copy(3) << str("!/*job*/Számlák 2024"_cp, 9);
        // The image is stored as one text with its numbers in decimal, so 0x0200 becomes 512, and
        // the file name moves to the end.
        out.AddImage("logo.bmp", 1, 0x0200, 100, 200, 300, 150, 1);
        // An image described in an INI file is stored as "#", the joined folder and file, and the
        // section name.
        out.AddImage("FORM\\", "kepek.ini", "LOGO");
        // The header holds only places for the two titles. Their texts are set later, between the
        // pages.
        out << header << title() << subtitle() << linefeed << data;
        for (int p = 1; p <= 7; ++p) {
            // A title holds from the page where it is set until it is changed: pages 1 and 2 have
            // none, and pages 3 to 7 share this one.
            if (p == 3) out << title("Második rész"_cp) << str("!/*name*/Raktár 2"_cp, 10);
            if (p == 6) out << subtitle("Utolsó lapok"_cp);
            out << "Lap" << static_cast<long>(p) << linefeed << formfeed;
        }
        out << copy(5);  // too late: the header went out with the fifth held page
        EXPECT_EQ(out.End(), 1);
    }
    pagetest::expectGolden(queue, "pages.que");
    pagetest::expectGolden(index, "pages.idx");

    TPrintInfo job;
    job.SetQueueFile(queue.c_str());
    job.SetQueueIndex(index.c_str());
    TInputQueue in(&job);
    ASSERT_TRUE(in.isOK());
    EXPECT_EQ(job.GetNumofCopy(), 3);
    EXPECT_STREQ(in.GetJob(), "Számlák 2024"_cp);
    ASSERT_EQ(in.GetNumofImage(), 2);
    EXPECT_STREQ(in.GetImage(0), "1,512,100,200,300,150,1,logo.bmp");
    EXPECT_STREQ(in.GetImage(1), "#FORM\\kepek.ini,LOGO");
    EXPECT_EQ(in.GetPageCount(), 7);
    EXPECT_STREQ(in.GetTitle(), "");
    EXPECT_EQ(in.GotoPage(3), 1);
    EXPECT_STREQ(in.GetTitle(), "Második rész"_cp);
    EXPECT_STREQ(in.GetName(), "Raktár 2"_cp);
    EXPECT_STREQ(in.GetSubTitle(), "");
    EXPECT_EQ(in.LastPage(), 1);
    EXPECT_STREQ(in.GetSubTitle(), "Utolsó lapok"_cp);
    // The page carries the title too, and on page 7 it is still the one set on page 3.
    EXPECT_STREQ(in.GetPage().GetTitle(), "Második rész"_cp);
    EXPECT_EQ(in.PrevPage(), 1);
    EXPECT_EQ(in.GetCurrentPage(), 6);
    EXPECT_EQ(dump(in.GetPage()), "0:Lap|0:6|\n");
}

TEST_F(StreamTest, ExportTargetWritesPlainNumbersAndZeros) {
    // Has to be set before the numbers are written, because they are turned into text on their way
    // into the queue.
    info.SetTarget(ptExport);
    {
        TPrnOut out(&info);
        out << data << 0L << 1234567L << 0.0 << 1234.5;
        // The export writes 0 and 1234567 without a dash or thousands points, but a zero with a
        // unit and no zero text still becomes a dash, here "- db".
        out.AddLong(0, nullptr, " db");
        out.AddDouble(0, 2, nullptr, " Ft");
        out.AddLong(0, "nincs", nullptr);
        out << linefeed << formfeed;
        out.End();
    }
    pagetest::expectGolden(queue, "export.que");
    std::vector<std::string> pages = readBack(info);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0], "0:0|0:1234567|0:0,00|0:1234,50|0:- db|0:- Ft|0:nincs|\n");
}

// A cell holds at most 127 characters, so the 300 letters are cut in all four ways of passing a
// zero text.
TEST_F(StreamTest, LongZeroTextsAreCutToTheCell) {
    const std::string zero(300, 'z');
    {
        TPrnOut out(&info);
        out << data;
        out.AddLong(0, zero.c_str(), nullptr);
        // At two decimals 0.001 counts as zero, so the zero text is used. The "!" does not show in
        // the full cell.
        out.AddDouble(0.001, 2, zero.c_str(), "!");
        out << word(0, zero.c_str()) << real(0, 3, zero.c_str()) << linefeed << formfeed;
        out.End();
    }
    std::vector<std::string> pages = readBack(info);
    ASSERT_EQ(pages.size(), 1u);
    const std::string cell = "0:" + std::string(127, 'z') + "|";
    EXPECT_EQ(pages[0], cell + cell + cell + cell + "\n");
}

TEST_F(StreamTest, EmptyJobWritesACompleteFile) {
    {
        TPrnOut out(&info);
        // A header alone makes no page, and the form feed finds no data line to keep.
        out << header << "fej" << linefeed << data << formfeed;
        EXPECT_EQ(out.End(), 1);
    }
    pagetest::expectGolden(queue, "empty.que");
    EXPECT_EQ(pagetest::readFile(index), "end\r\n0\r\n");
    TInputQueue in(&info);
    EXPECT_TRUE(in.isOK());
    EXPECT_EQ(in.GetPageCount(), 0);
    EXPECT_EQ(in.GetPage().size(), 0u);
    // Moving in a queue without pages answers 0, and the current page can still be asked for and
    // is empty.
    EXPECT_EQ(in.FirstPage(), 0);
}

TEST_F(StreamTest, SeventyTwoLinesEndAPage) {
    {
        TPrnOut out(&info);
        out << data;
        for (int i = 1; i <= 73; ++i) out << static_cast<long>(i) << linefeed;
        out << formfeed;
        out.End();
    }
    std::vector<std::string> pages = readBack(info);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(std::count(pages[0].begin(), pages[0].end(), '\n'), 72);
    EXPECT_EQ(pages[1], "0:73|\n");
}

TEST_F(StreamTest, MultiPageTables) {
    {
        TPrnOut out(&info);
        out << data;
        // A table needs at least one page, so 0 is refused.
        EXPECT_EQ(out.EnableMultiPage(0), 0);
        out << multipage(2);
        for (int i = 1; i <= 3; ++i) {
            // Both halves of a row are collected side by side, and one line feed ends the row on
            // both table pages. The separator below also goes to both, and the form feed puts out
            // two pages.
            out << page(0) << "bal" << static_cast<long>(i) << page(1) << "jobb" << static_cast<long>(i) << linefeed;
        }
        out << lineseparator << formfeed;
        out.End();
    }
    std::vector<std::string> pages = readBack(info);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0], "0:bal|0:1|\n0:bal|0:2|\n0:bal|0:3|\n0:!/*separator-line*/\x97|\n");
    EXPECT_EQ(pages[1], "0:jobb|0:1|\n0:jobb|0:2|\n0:jobb|0:3|\n0:!/*separator-line*/\x97|\n");
}

TEST_F(StreamTest, PartsOnlyMoveForward) {
    TPrnOut out(&info);
    EXPECT_EQ(out.AddTo(dfData), dfData);
    // The answer repeats the part asked for even though the step back to the header is ignored.
    // The read-back proves it: the header is empty and the text is in the data.
    EXPECT_EQ(out.AddTo(dfHeader), dfHeader);
    out << "adat" << linefeed << formfeed;
    out.End();
    TInputQueue in(&info);
    EXPECT_EQ(in.GetHeader().size(), 0u);
    EXPECT_EQ(dump(in.GetPage()), "0:adat|\n");
}

TEST_F(StreamTest, FormFeedsFollowTheSwitches) {
    TPrnOut out(&info);
    out << data << autopage(true) << disableformfeed;
    // The page length here is 50 lines, so the last of these line feeds would normally end the
    // page.
    for (int i = 0; i < 50; ++i) out << linefeed;
    EXPECT_EQ(out.SetCounter(), 50);  // no form feed while they are disabled
    out << enableformfeed;
    EXPECT_EQ(out.SetCounter(), 0);  // emitted at once

    out << counter(47);
    EXPECT_EQ(out.lineRequest(3), 1);
    EXPECT_EQ(out.lineRequest(5), 0);
    EXPECT_EQ(out.SetCounter(), 0);
    out << autopage(false) << counter(47);
    // Without automatic paging the same request is granted and the counter stays where it was.
    EXPECT_EQ(out.lineRequest(5), 1);
    EXPECT_EQ(out.SetCounter(), 47);

    int used = 0;
    out.CheckPaperSize(30, used, 50, 0);
    EXPECT_EQ(used, 30);
    // Here 30 + 25 = 55 is over the limit of 50, so the used length starts again at the last
    // argument, 2. The 25 is not added to it.
    out.CheckPaperSize(25, used, 50, 2);
    EXPECT_EQ(used, 2);
}

// A size of 0 asks for the default length. Landscape shortens it to 30 lines for the preview and
// the printer only; the export and the character port keep 50 whatever the printer's setting.
TEST_F(StreamTest, PageLengthByOrientation) {
    struct {
        int target;
        bool landscape;
        int lines;
    } cases[] = {{ptPreview, true, 30}, {ptPrinter, true, 30}, {ptPrinter, false, 50}, {ptExport, true, 50},
                 {ptCharPort, true, 50}};
    for (const auto& c : cases) {
        TPrintInfo job;
        job.SetTarget(c.target);
        job.GetPrinterA()->SetOrientation(c.landscape ? TDevMode::Landscape : TDevMode::Portrait);
        TPrnOut out(&job);
        out << size(0);
        EXPECT_EQ(out.SetSize(), c.lines) << c.target;
        out << size(66);
        EXPECT_EQ(out.SetSize(), 66);
    }
}

TEST_F(StreamTest, TablePagesAreLimited) {
    TPrnOut out(&info);
    // More pages are asked for than a table can have. The call still answers 1, but the table gets
    // 16 pages, numbered 0 to 15.
    EXPECT_EQ(out.EnableMultiPage(20), 1);
    EXPECT_EQ(out.SetPage(15), 15);
    EXPECT_EQ(out.SetPage(16), 16);  // ignored
    out << data << "x" << linefeed << formfeed;
    out.End();
    TInputQueue in(&info);
    ASSERT_EQ(in.GetPageCount(), 16);  // every table page got the line feed's line
    EXPECT_EQ(in.LastPage(), 1);
    // The ignored request for page 16 left page 15 selected, so the text is on the last page of
    // the file.
    EXPECT_EQ(dump(in.GetPage()), "0:x|\n");
    EXPECT_EQ(in.GotoPage(1), 1);
    EXPECT_EQ(dump(in.GetPage()), "\n");
}

TEST_F(StreamTest, SeparatorLineUnderItsOwnFormLine) {
    TPrnOut out(&info);
    out << data << form(4) << "a" << linefeed;
    EXPECT_EQ(out.AddLineSeparator(7), 1);
    out << "b" << linefeed;
    out.AddLineDoubleSeparator(-1);
    out << formfeed;
    EXPECT_EQ(out.GetDataFormLine(), 4);
    out.End();
    TInputQueue in(&info);
    EXPECT_EQ(dump(in.GetPage()), "4:a|\n7:!/*separator-line*/\x97|\n4:b|\n4:!/*separator-double-line*/\x97|\n");
}

TEST_F(StreamTest, DirectivesOfAddStr) {
    TPrnOut out(&info);
    out << data;
    // The marker is taken out and the rest becomes the job name, so no cell appears. The 9 does
    // not cut the name, although the marker alone is 8 characters long.
    out.AddStr("!/*job*/ABC", 9);
    // For plain text the number is a size that counts the closing zero: 4 leaves "ABC" of
    // "ABCDEF", while "AB" fits into 9 and stays whole.
    out.AddStr("ABCDEF", 4);
    out.AddStr("AB", 9);
    out << linefeed << formfeed;
    out.End();
    TInputQueue in(&info);
    EXPECT_STREQ(in.GetJob(), "ABC");
    EXPECT_EQ(dump(in.GetPage()), "0:ABC|0:AB|\n");
}

// A list that ends without its final form feed keeps its last lines: End ends the page.
TEST_F(StreamTest, EndKeepsTheLinesAfterTheLastFormFeed) {
    struct {
        const char* name;
        bool multiPage;
        bool force;
        std::vector<std::string> pages;
    } cases[] = {
        {"one page", false, false, {"0:egy|\n0:kettő|\n"_cp}},
        {"after a full page", false, false, {"0:egy|\n", "0:kettő|\n"_cp}},
        {"forced page length", false, true, {"0:egy|\n0:kettő|\n\n\n"_cp}},
        {"tables", true, false, {"0:egy|\n0:kettő|\n"_cp, "0:egy|\n0:kettő|\n"_cp}},
    };
    for (const auto& c : cases) {
        TPrintInfo job;
        job.SetQueueFile(queue.c_str());
        job.SetQueueIndex(index.c_str());
        {
            TPrnOut out(&job);
            // With a length of 4, the forced case gets 2 empty lines after its 2 rows, also when
            // End closes the page.
            out << data << size(4) << autopage(true) << pagelengthforce(c.force);
            if (c.multiPage) out << multipage(2);
            for (const char* text : {"egy", "kettő"_cp}) {
                if (c.multiPage) out << page(0) << text << page(1) << text;
                else out << text;
                out << linefeed;
                // Only the second case reaches this form feed: it expects two pages without being
                // a table.
                if (c.pages.size() == 2 && !c.multiPage && std::string(text) == "egy") out << formfeed;
            }
            EXPECT_EQ(out.End(), 1) << c.name;
        }
        EXPECT_EQ(readBack(job), c.pages) << c.name;
        EXPECT_EQ(job.GetNumofPage(), static_cast<int>(c.pages.size())) << c.name;
        // a form feed before End adds no empty page
        {
            // The second stream writes to the same two files and replaces the job before it.
            TPrnOut out(&job);
            out << data << pagelengthforce(c.force) << autopage(true) << "egy" << linefeed << formfeed;
            EXPECT_EQ(out.End(), 1) << c.name;
        }
        EXPECT_EQ(readBack(job).size(), 1u) << c.name;
    }
}

// Failures of the queue file after it was opened have statuses of their own: a write that the
// disk refuses, and the last bytes that cannot be put on disk when the file is closed.
TEST_F(StreamTest, FailedQueueWritesAreNotReportedAsOpenFailures) {
    struct {
        const char* name;
        // /dev/full can be opened but refuses the bytes. One page of 20 lines with 100 characters
        // is about 2,000 bytes, which wait in memory until the close fails. Forty pages are about
        // 80,000, so a write has to fail earlier.
        int pages;
        int status;
    } cases[] = {
        {"small job: the close fails", 1, pqCloseFailed},
        {"large job: a write fails", 40, pqWriteFailed},
    };
    for (const auto& c : cases) {
        TPrintInfo job;
        job.SetQueueFile("/dev/full");
        job.SetQueueIndex(index.c_str());
        TPrnOut out(&job);
        out << data;
        for (int p = 0; p < c.pages; ++p) {
            for (int l = 0; l < 20; ++l) out << std::string(100, 'x') << linefeed;
            out << formfeed;
        }
        EXPECT_EQ(out.End(), c.status) << c.name;
        EXPECT_EQ(out.GetClassStatus(), c.status) << c.name;
    }
    EXPECT_EQ(QueueStatusText(pqWriteFailed, "C:\\lista.que"),
              "A(z) C:\\lista.que output 'QUEUE' file kezelése közben hiba lépett fel!"_cp);
    EXPECT_EQ(QueueStatusText(pqCloseFailed, "x"), QueueStatusText(pqWriteFailed, "x"));
    // The name is cut to 58 characters, as in the lines of the error box.
    EXPECT_EQ(QueueStatusText(pqWriteOpen, std::string(70, 'n').c_str()),
              "A(z) " + std::string(58, 'n') + " output 'QUEUE' file-t nem lehet létrehozni(megnyitni) vagy abba írni!"_cp);
    EXPECT_EQ(QueueStatusText(pqNoMemory, "x"), "");
}

TEST_F(StreamTest, UnwritableQueueFileIsReported) {
    TPrintInfo job;
    job.SetQueueFile(tmp.file("nincs/ilyen/job.que").c_str());
    TPrnOut out(&job);
    out << data << "x" << linefeed << formfeed;
    // Writing rows gives no sign of trouble to the caller here; the failure to open the file is
    // reported by End and stays in the status.
    EXPECT_EQ(out.End(), pqWriteOpen);
    EXPECT_EQ(out.GetClassStatus(), pqWriteOpen);
    EXPECT_FALSE(out.isOK());
}

TEST_F(StreamTest, DeletingTheStreamFinishesAnOpenQueue) {
    {
        TPrnOut out(&info);
        out << data;
        // Five pages are needed because earlier pages are held in memory. End is not called, so
        // the destructor at the end of the block has to complete the queue and its index.
        for (int p = 0; p < 5; ++p) out << "x" << linefeed << formfeed;  // the files are opened now
    }
    TInputQueue in(&info);
    EXPECT_TRUE(in.isOK());
    EXPECT_EQ(in.GetPageCount(), 5);
}

}  // namespace
