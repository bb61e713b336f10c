/*
 * Runs print jobs out through TOutputQueue and back in through TInputQueue, then feeds the reader
 * hand-made bodies to see how it handles damaged input. In the reader tests both classes find
 * their files through one TPrintInfo, so the queue and index paths are set before either is
 * constructed, and the writer is closed before a reader opens the job. Several tests delete or
 * overwrite the index, which forces the page offsets to come from the markers in the queue file.
 */
#include <gtest/gtest.h>

#include <string>

#include "pageout/printinfo.h"
#include "pageout/prnqueue.h"
#include "platform/sys/literal.h"
#include "testutil.h"

namespace {

TEST(FormatString, TextIsKeptInsideTheLineGrammar) {
    // Too long a text is cut to 127 characters, and the negative form line -3 becomes 0.
    TFormatString s(std::string(200, 'a').c_str(), -3);
    EXPECT_EQ(std::string(s.GetText()), std::string(127, 'a'));
    EXPECT_EQ(s.GetFormLine(), 0);
    // 0x7F closes a cell in the queue file, so it turns into a space like the line breaks; CR LF
    // gives one space, not two. The literal is split because a "b" right after \x7F would be read
    // as another hex digit.
    s.SetText("a\x7F" "b\rc\nd\r\ne");
    EXPECT_STREQ(s.GetText(), "a b c d e");
    TFormatString copy = s;
    EXPECT_STREQ(copy.GetText(), "a b c d e");
}

TEST(PrnQueue, ImagesAndNames) {
    TPrintInfo info;
    TOutputQueue q(&info);
    // Ten images is the limit: kep0 to kep9 fill indexes 0 to 9, and later names leave the count
    // alone.
    for (int i = 0; i < 12; ++i) q.AddImage(("kep" + std::to_string(i)).c_str());
    q.AddImage("");
    EXPECT_EQ(q.GetNumofImage(), 10);
    EXPECT_STREQ(q.GetImage(9), "kep9");
    EXPECT_EQ(q.GetImage(10), nullptr);
    q.SetTitle(std::string(300, 't').c_str());
    q.SetJob(std::string(300, 'j').c_str());
    q.SetName(nullptr);
    EXPECT_EQ(std::string(q.GetTitle()).size(), 127u);
    EXPECT_EQ(std::string(q.GetJob()).size(), 255u);
    EXPECT_STREQ(q.GetName(), "");
}

// Queue files written by hand or kept from earlier runs.
class ReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        queue = tmp.file("job.que");
        index = tmp.file("job.idx");
        info.SetQueueFile(queue.c_str());
        info.SetQueueIndex(index.c_str());
    }

    // Writes a job of `pages` pages with two lines each through the writer.
    void writeJob(int pages) {
        TOutputQueue q(&info);
        for (int p = 1; p <= pages; ++p) {
            q.AddText(("lap " + std::to_string(p)).c_str(), 1);
            q.AddText("a,b,c", 2);
            q.AddLine();
            // Adds a line without cells, so each page has two lines, of two cells and of none.
            q.AddLine();
            q.AddPage(0);
        }
        q.Close();
        EXPECT_TRUE(q.isOK());
    }

    pagetest::TempFolder tmp;
    std::string queue, index;
    TPrintInfo info;
};

TEST_F(ReaderTest, MissingIndexIsRebuiltFromThePageMarkers) {
    writeJob(7);
    sys::DeleteFile(AnsiString(index));
    TInputQueue in(&info);
    ASSERT_TRUE(in.isOK());
    EXPECT_EQ(in.GetPageCount(), 7);  // from "*end*"
    EXPECT_EQ(info.GetNumofPage(), 7);
    // Page 1 is already loaded here, before any page move.
    ASSERT_EQ(in.GetPage().size(), 2u);
    EXPECT_STREQ(in.GetPage()[0][0].GetText(), "lap 1");
    // Forward, back, to the end and to the start: each move needs the right offset, as reading
    // straight on would not get there.
    for (int p : {5, 2, 7, 1}) {
        ASSERT_EQ(in.GotoPage(p), 1) << p;
        EXPECT_EQ(in.GetPage()[0][0].GetText(), "lap " + std::to_string(p));
        // The form line and the text are separated by a comma in the file, so only the first comma
        // may split them.
        EXPECT_STREQ(in.GetPage()[0][1].GetText(), "a,b,c");
        EXPECT_EQ(in.GetPage()[0][1].GetFormLine(), 2);
        EXPECT_EQ(in.GetPage()[1].size(), 0u);
    }
}

TEST_F(ReaderTest, IndexWithWrongCountIsRebuilt) {
    writeJob(3);
    pagetest::writeFile(index, "17\r\nend\r\n3\r\n");  // one offset for three pages
    TInputQueue in(&info);
    ASSERT_EQ(in.GotoPage(3), 1);
    EXPECT_STREQ(in.GetPage()[0][0].GetText(), "lap 3");
}

TEST_F(ReaderTest, PagesOutsideTheJobStopTheReader) {
    writeJob(3);
    {
        TInputQueue in(&info);
        // The failed move keeps page 1 as the current one, but the error sticks: even FirstPage
        // then returns 0. That is why each case here makes its own reader.
        EXPECT_EQ(in.GotoPage(4), 0);
        EXPECT_EQ(in.GetClassStatus(), pqNoSuchPage);
        EXPECT_EQ(in.GetCurrentPage(), 1);
        EXPECT_EQ(in.FirstPage(), 0);  // nothing is loaded after an error
    }
    {
        TInputQueue in(&info);
        EXPECT_EQ(in.PrevPage(), 0);
        EXPECT_EQ(in.GetClassStatus(), pqNoSuchPage);
    }
    {
        TInputQueue in(&info);
        EXPECT_EQ(in.LastPage(), 1);
        EXPECT_EQ(in.NextPage(), 0);
        EXPECT_EQ(in.GetCurrentPage(), 3);
    }
}

TEST_F(ReaderTest, BrokenFiles) {
    const std::string head = "XyZdIriziQueue\r\nForm : \r\nSection : \r\nCopies : 2\r\n;\r\nheader:\r\nheadline:\r\nfooter:\r\ndata:\r\n";
    struct {
        const char* name;
        std::string body;
        // Status 0 marks a body the reader accepts in spite of its odd line; the other values make
        // the page move fail.
        int status;
        int pages;
    } cases[] = {
        {"text after the last cell", head + "*1*\r\n1,abc\x7F" "def\r\n*end*\r\n1\r\n", pqTextAfterCell, 1},
        {"page marker out of order", head + "*1*\r\n1,a\x7F\r\n*3*\r\n1,b\x7F\r\n*end*\r\n2\r\n", pqBadPageMarker, 1},
        {"marker without its second star", head + "*1*\r\n1,a\x7F\r\n*2\r\n*end*\r\n1\r\n", 0, 1},
        {"cell without a comma", head + "*1*\r\nabc\x7F\r\n*end*\r\n1\r\n", 0, 1},
    };
    for (const auto& c : cases) {
        pagetest::writeFile(queue, c.body);
        // An index left from the previous body would hold offsets that do not belong to this one.
        sys::DeleteFile(AnsiString(index));
        TPrintInfo job;
        job.SetQueueFile(queue.c_str());
        job.SetQueueIndex(index.c_str());
        TInputQueue in(&job);
        EXPECT_EQ(in.LastPage(), c.status == 0 ? 1 : 0) << c.name;  // the first page move loads the offsets
        EXPECT_EQ(in.GetClassStatus(), c.status) << c.name;
        EXPECT_EQ(in.GetPageCount(), c.pages) << c.name;
        EXPECT_EQ(job.GetNumofCopy(), 2) << c.name;
    }
    TPrintInfo job;
    job.SetQueueFile(tmp.file("nincs.que").c_str());
    TInputQueue none(&job);
    EXPECT_EQ(none.GetClassStatus(), pqReadOpen);
}

// The writer holds a few pages and reuses the lines of the ones it has written: pages of later
// batches read back with their own lines and cells (long texts, empty lines and lines of fewer
// cells after longer ones), and a page title stays for the pages after it.
TEST_F(ReaderTest, PagesOfLaterBatchesReadBackAsWritten) {
    const int pages = 13;
    auto text = [](int p, int l, int c) {
        return "p" + std::to_string(p) + "l" + std::to_string(l) + "c" + std::to_string(c) + std::string(p % 2 ? 30 : 0, 'x');
    };
    // Neighbouring lines differ in cell count: page 3 has four lines of 4, 0, 1 and 2 cells. Odd
    // pages also carry 30 extra letters, so leftovers in a reused line would show up.
    auto cells = [](int p, int l) { return (p * 3 + l) % 5; };
    auto lines = [](int p) { return 1 + p % 4; };
    {
        TOutputQueue q(&info);
        q.SetTitle("Cím"_cp);
        for (int p = 1; p <= pages; ++p) {
            // An empty title does not clear the earlier one; pages 8 to 13 are still expected to
            // have it.
            if (p == 8) q.SetTitle("");
            for (int l = 0; l < lines(p); ++l) {
                for (int c = 0; c < cells(p, l); ++c) q.AddText(text(p, l, c).c_str(), c + p);
                q.AddLine();
            }
            q.AddPage(0);
        }
        q.Close();
        ASSERT_TRUE(q.isOK());
    }
    TInputQueue in(&info);
    ASSERT_EQ(in.GetPageCount(), pages);
    for (int p = pages; p >= 1; --p) {
        ASSERT_EQ(in.GotoPage(p), 1) << p;
        const TPage& page = in.GetPage();
        EXPECT_STREQ(page.GetTitle(), "Cím"_cp) << p;
        ASSERT_EQ(page.size(), static_cast<size_t>(lines(p))) << p;
        for (int l = 0; l < lines(p); ++l) {
            const TLine& line = page[static_cast<size_t>(l)];
            ASSERT_EQ(line.size(), static_cast<size_t>(cells(p, l))) << p << "/" << l;
            for (int c = 0; c < cells(p, l); ++c) {
                EXPECT_EQ(line[static_cast<size_t>(c)].GetText(), text(p, l, c));
                EXPECT_EQ(line[static_cast<size_t>(c)].GetFormLine(), c + p);
            }
        }
    }
}

TEST_F(ReaderTest, CellTextWithEndMarkerOnTheLastLine) {
    {
        TOutputQueue q(&info);
        // In the file this cell follows its form line number, as in "0,*end*", so it must not be
        // taken for the marker that stands at the start of a line.
        q.AddText("*end*", 0);
        q.AddLine();
        q.AddPage(0);
        q.AddText("*end*", 0);
        q.AddLine();
        q.AddPage(0);
        q.Close();
    }
    sys::DeleteFile(AnsiString(index));
    TInputQueue in(&info);
    EXPECT_EQ(in.GetPageCount(), 2);
    EXPECT_EQ(in.GotoPage(2), 1);
    EXPECT_STREQ(in.GetPage()[0][0].GetText(), "*end*");
}

}  // namespace
