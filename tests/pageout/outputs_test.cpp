// The character, raw and export outputs: the bytes they write for composed queues, against
// golden files and worked cases (columns, fonts, tokens, form feeds, code pages), the failed
// writes and the user's stop.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "pageout/abortwin.h"
#include "pageout/printinfo.h"
#include "pageout/prnchar.h"
#include "pageout/prnexport.h"
#include "pageout/prnout.h"
#include "pageout/prnspec.h"
#include "pageout/prnutil.h"
#include "pageout/xyprinter.h"
#include "platform/owl/rawdc.h"
#include "platform/sys/codepage.h"
#include "platform/sys/files.h"
#include "platform/sys/literal.h"
#include "platform/sys/profile.h"
#include "renderutil.h"

using namespace pageout;

namespace {

// Four fonts: 10 cpi plain; 17 cpi emphasised and underlined; 5 cpi italic; 8 cpi.
const char* kCharForm =
    "[SETUP]\r\nVersion=1.00\r\nFont#1=0,10.00,12,Courier New CE\r\nFont#2=34,17.00,8,Courier New CE\r\n"
    "Font#3=1,5.00,20,Courier New CE\r\nFont#4=0,8.00,12,Courier New CE\r\n"
    "[CHAR]\r\nHEADER#1=0,0,0,0,0,40;0,0,2,10,0,20;\r\nHEADLINE#1=0,1,1,0,0,40;\r\nFOOTER#1=0,0,0,0,0,76;\r\n"
    "DATA#1=0,0,0,0,0,10;0,1,2,10,0,20;0,2,0,30,0,10;\r\nDATA#2=0,1,0,5,0,30;\r\n"
    "DATA#3=0,0,0,300,0,10;1,0,0,0,0,10;0,3,0,10,0,10;\r\n";

// Expected dialog texts are typed here as UTF-8 and turned into the code page of the program's own
// texts before they are compared.
std::string cp(const char* utf8) { return sys::FromUtf8(utf8); }

// The text through iconv from CP1250 to another page.
std::string iconvFrom1250(const std::string& text, const char* to) {
    // mkstemp overwrites the six X's in place, so this must be a writable array. From then on it
    // holds the real path that both the command and the final remove use.
    char in[] = "/tmp/pageout_iconv_XXXXXX";
    int fd = mkstemp(in);
    // A failure gives an empty string. Callers that compare sizes first, as the export test does,
    // then fail there instead of comparing nothing.
    if (fd < 0) return {};
    FILE* f = fdopen(fd, "wb");
    fwrite(text.data(), 1, text.size(), f);
    // Closing flushes the buffered text to disk. It has to happen before popen, or iconv could
    // read an empty or partial file.
    fclose(f);
    std::string cmd = std::string("iconv -f CP1250 -t ") + to + " " + in;
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        pclose(p);
    }
    std::remove(in);
    return out;
}

// Gives every test a job with a PDF printer whose port is a folder under the temporary directory,
// and answers any dialog with one stored value. Tests compose a queue through job or goldenJob,
// then run an output on the shared info and read the bytes back with charPort or driverFile.
class OutputTest : public pagetest::JobFixture {
protected:
    void SetUp() override {
        JobFixture::SetUp();
        info.SetPrgShortName("RUV");
        info.SetFunctionName("Lista");
        pdf = tmp.file("pdf");
        info.GetPrinterA()->SetPrinter("PDF", "PDF", pdf.c_str());
        // The lambda reads the member each time a dialog opens, so a value changed after SetUp
        // still counts. A test that needs a sequence of answers installs its own handler over this
        // one.
        answerDialogs([this](TDialog&) { return answer; });
    }
    // A job laid out by `form` (section "CHAR"); `body` writes it through the stream.
    void job(const char* form, const std::function<void(TPrnOut&)>& body) {
        // The form file and its section are set before compose runs the body. Each call overwrites
        // the same char.ini, so a test may lay out several jobs one after another, as the column
        // cases do in a loop.
        pagetest::writeFile(tmp.file("char.ini"), form);
        info.SetFormFile(tmp.file("char.ini").c_str());
        info.SetFormFileSection("CHAR");
        compose(body);
    }
    // The golden job: a header of two cells, a title headline, a page-number footer, three pages
    // of accented texts, a separator and cells beyond the margin, two copies.
    void goldenJob() {
        info.SetNumofCopy(2);
        // Each of the three pages has three data lines, so with two copies an output of the data
        // alone has 18 lines. The title is the same on pages 1 and 2 and changes on page 3.
        job(kCharForm, [](TPrnOut& out) {
            out << header << "Lista" << "Jobb" << linefeed;
            out << headline << title() << linefeed;
            out << footer << paging(nullptr) << linefeed;
            out << data;
            const char* titles[3] = {"Első lap"_cp, "Első lap"_cp, "Utolsó"_cp};
            for (int p = 0; p < 3; ++p) {
                out << title(titles[p]);
                out << form(0) << "Árvíztűrő"_cp << "tükörfúrógép"_cp << std::to_string(p + 1) << linefeed;
                out << form(1) << lineseparator;
                out << form(2) << "messze" << "rejtett" << "kicsi" << linefeed << formfeed;
            }
        });
    }
    // Each call writes the same out.prn, so whatever a test wants from that file itself, such as a
    // golden comparison, must be done before the next call. The returned string is a copy and
    // stays valid.
    std::string charPort(const char* codePage, const char* printer) {
        TByCharPrint out(nullptr, nullptr, "RUV - Lista", &info);
        EXPECT_EQ(out.Print(tmp.file("out.prn").c_str(), codePage, printer), 0);
        return pagetest::readFile(tmp.file("out.prn"));
    }
    // The document the driver outputs left in the PDF printer's folder.
    std::string driverFile() {
        // One finished document is expected. The check is an EXPECT because an ASSERT cannot be
        // used in a function that returns a value; the empty list is therefore handled below
        // rather than indexed.
        std::vector<AnsiString> files = sys::ListFiles(AnsiString(pdf), AnsiString("*"));
        EXPECT_EQ(files.size(), 1u);
        return files.empty() ? std::string() : pagetest::readFile(pdf + "/" + files[0].str());
    }
    // Both the port given to the printer and the folder in which the tests look for the document.
    std::string pdf;
    // 7 answers no and 6 answers yes, so by default a failed write is not tried again.
    int answer = 7;
};

// The text of each cell printed on a line: what follows every CR and its blanks.
std::vector<std::string> cellsOf(const std::string& line) {
    // Whatever stands before the first CR, such as a font code, belongs to no cell. For example
    // "\x12\r3. oldal\r", 20 blanks and "3" gives the two cells "3. oldal" and "3".
    std::vector<std::string> cells;
    size_t at = 0;
    while ((at = line.find('\r', at)) != std::string::npos) {
        size_t p = at + 1;
        while (p < line.size() && line[p] == ' ') ++p;
        // The search starts after the blanks, so a cell's text runs up to the next CR or, in the
        // last cell, to the end of the line.
        size_t end = line.find('\r', p);
        std::string t = line.substr(p, end == std::string::npos ? std::string::npos : end - p);
        // A CR followed at once by LF is the end of the line and not another cell.
        if (!t.empty() && t[0] == '\n') break;
        cells.push_back(t);
        // p is at least one past the CR just handled, so the next find moves on and the loop ends.
        at = p;
    }
    return cells;
}

// The pages of an output, split at its form feeds.
std::vector<std::string> pagesOf(const std::string& bytes) {
    // n form feeds give n + 1 entries; the last holds what follows the final feed, such as the
    // reset, and may be empty. Six feeds therefore make 7 entries.
    std::vector<std::string> pages;
    size_t from = 0, at;
    while ((at = bytes.find('\f', from)) != std::string::npos) {
        pages.push_back(bytes.substr(from, at - from));
        from = at + 1;
    }
    pages.push_back(bytes.substr(from));
    return pages;
}

TEST_F(OutputTest, CharacterPrintToAFileMatchesItsGolden) {
    goldenJob();
    // The file already exists with other contents, so the golden only matches if the port output
    // replaces a file instead of appending to it.
    pagetest::writeFile(tmp.file("out.prn"), "old contents");
    std::string epson = charPort("852", "epson");
    // Compared before the HP run below, which writes over the same out.prn.
    pagetest::expectGolden(tmp.file("out.prn"), "bychar_epson852.prn");
    // Three pages of two copies, each ended by a form feed, then the ESC/P reset.
    EXPECT_EQ(pagesOf(epson).size(), 7u);
    EXPECT_EQ(epson.substr(epson.size() - 3), "\f\x1B@");
    // A PCL printer gets its own reset; without the table the texts stay CP1250.
    std::string hp = charPort("ANSI", "HP");
    // The literal is split because E is a hexadecimal digit: written together, \x1BE would be read
    // as a single escape. The font sequences below are split for the same reason.
    EXPECT_EQ(hp.substr(hp.size() - 3), "\f\x1B" "E");
    EXPECT_NE(hp.find("Árvíztűrő"_cp), std::string::npos);
    EXPECT_NE(epson.find(iconvFrom1250("Árvíztűrő"_cp, "CP852")), std::string::npos);
}

TEST_F(OutputTest, CharacterPrintThroughTheDriverMatchesItsGolden) {
    goldenJob();
    TByCharPrintX out(nullptr, nullptr, "RUV - Lista", &info);
    EXPECT_EQ(out.Print("OEM", "HP"), 0);
    std::string bytes = driverFile();
    // expectGolden compares a file, so the bytes taken from the driver's folder are first written
    // out under a name of their own.
    pagetest::writeFile(tmp.file("x.prn"), bytes);
    pagetest::expectGolden(tmp.file("x.prn"), "bycharx_hp_oem.prn");
    // The reset opens and closes the document; the pages are those of the port output.
    EXPECT_EQ(bytes.substr(0, 2), "\x1B" "E");
    EXPECT_EQ(bytes.substr(bytes.size() - 3), "\f\x1B" "E");
    // Dropping two bytes of reset at each end leaves size - 4 bytes of pages. The port output has
    // no opening reset, so its pages start at offset 0 and the same length is taken from there.
    EXPECT_EQ(bytes.substr(2, bytes.size() - 4), charPort("OEM", "HP").substr(0, bytes.size() - 4));
}

TEST_F(OutputTest, ColumnsFromPositionWidthAlignmentAndPitch) {
    struct Case {
        const char* pitch;
        const char* part;
        int align, x, width;
        const char* text;
        // Zero-based, counted from the CR that starts the cell. A negative result is held at 0 (0
        // + 1 - 5 is -4), and a cell far beyond the margin, x = 300, lands at 137.
        int column;
    } cases[] = {
        {"10.00", "HEADER", 2, 10, 20, "abcde", 25},
        {"17.00", "HEADER", 2, 10, 20, "abcde", 46},
        {"17.00", "HEADER", 2, 10, 2, "abcde", 15},  // trunc(width x factor) - length
        {"17.00", "DATA", 2, 10, 2, "abcde", 16},    // trunc(width x factor - length)
        {"10.00", "HEADER", 1, 10, 20, "abcd", 18},
        {"10.00", "HEADER", 0, 300, 10, "x", 137},
        {"10.00", "HEADER", 2, 0, 1, "abcde", 0},
        {"5.00", "HEADER", 0, 10, 10, "x", 5},
        {"8.00", "HEADER", 0, 10, 10, "x", 5},  // condensed, but placed at 5 characters an inch
        {"12.00", "DATA", 0, 10, 10, "x", 17},
    };
    for (const Case& c : cases) {
        std::string formText = std::string("[SETUP]\r\nFont#1=0,") + c.pitch + ",12,Courier\r\n[CHAR]\r\n" + c.part + "#1=0,0," +
                           std::to_string(c.align) + "," + std::to_string(c.x) + ",0," + std::to_string(c.width) + ";\r\n";
        bool header = std::strcmp(c.part, "HEADER") == 0;
        job(formText.c_str(), [&](TPrnOut& out) {
            // The local bool hides the stream manipulator of the same name, hence the qualified
            // pageout::header. The data line "-" comes after the header and does not disturb the
            // check, which looks at the first CR only.
            if (header) out << pageout::header << c.text << linefeed << data << "-" << linefeed;
            else out << data << form(0) << c.text << linefeed;
        });
        std::string bytes = charPort("", "");
        // Font codes are sent before the CR, so counting from it leaves them out of the column.
        size_t cr = bytes.find('\r');
        ASSERT_NE(cr, std::string::npos) << formText;
        EXPECT_EQ(bytes.compare(cr + 1 + static_cast<size_t>(c.column), std::strlen(c.text), c.text), 0)
            << c.pitch << " " << c.part << " " << c.x;
        // The comparison above would also pass with stray characters to the left of the text; this
        // one requires nothing but blanks between the CR and the column.
        EXPECT_EQ(bytes.find_first_not_of(' ', cr + 1), cr + 1 + static_cast<size_t>(c.column)) << c.pitch << " " << c.x;
    }
}

// The pitch selects normal, double width or condensed type, and the flags add to it: 0x20 emphasis
// in Start, 0x02 underline in Start2, and 0x01 italic, which only the Epson type gets. The form's
// font flag 34 is thus 0x20 + 0x02.
TEST_F(OutputTest, FontSequences) {
    struct {
        uint32_t flags;
        float pitch;
        int printer;
        std::string start, end, start2, end2;
        // The characters per inch used for placing cells, which can differ from the pitch asked
        // for: 17 is placed at 17.3, 11.4 at 10 and 8 at 5, though all three print condensed.
        double positions;
    } cases[] = {
        {0, 10, ptAnyPrinter, "\x12", "", "", "", 10.0},
        {0, 5, ptAnyPrinter, "\x1BW1", "\x1BW0", "", "", 5.0},
        {0, 17, ptAnyPrinter, "\x0F", "\x12", "", "", 17.3},
        {0, 8, ptAnyPrinter, "\x0F", "\x12", "", "", 5.0},
        {0, 11.4f, ptAnyPrinter, "\x0F", "\x12", "", "", 10.0},
        {0x20, 10, ptAnyPrinter, "\x12\x1B" "E", "\x1B" "F", "", "", 10.0},
        {0x02, 10, ptAnyPrinter, "\x12", "", "\x1B-1", "\x1B-0", 10.0},
        {0x01, 10, ptAnyPrinter, "\x12", "", "", "", 10.0},
        {0x01, 10, ptHp, "\x12", "", "", "", 10.0},
        {0x03, 10, ptEpson, "\x12", "", "\x1B-1\x1B" "4", "\x1B-0\x1B" "5", 10.0},
    };
    for (const auto& c : cases) {
        TFormatFont ff;
        ff.Flags = c.flags;
        ff.Pitch = c.pitch;
        TByCharFont f = TByCharRoot::MakeFont(ff, c.printer);
        EXPECT_EQ(f.Start, c.start) << c.flags << " " << c.pitch;
        EXPECT_EQ(f.End, c.end) << c.flags << " " << c.pitch;
        EXPECT_EQ(f.Start2, c.start2) << c.flags << " " << c.pitch;
        EXPECT_EQ(f.End2, c.end2) << c.flags << " " << c.pitch;
        // Extra tells whether there is a second pair of sequences, so it must agree with Start2 in
        // every case.
        EXPECT_EQ(f.Extra, !c.start2.empty());
        EXPECT_DOUBLE_EQ(f.Pitch, c.positions);
    }
    EXPECT_EQ(TByCharRoot::PrinterType("Epson"), ptEpson);
    EXPECT_EQ(TByCharRoot::PrinterType("hp"), ptHp);
    // The name must match as a whole, though in any case of letters: "hp" is the HP type, but "HP
    // LaserJet" falls back to the general one, as a null name does.
    EXPECT_EQ(TByCharRoot::PrinterType("HP LaserJet"), ptAnyPrinter);
    EXPECT_EQ(TByCharRoot::PrinterType(nullptr), ptAnyPrinter);
}

TEST_F(OutputTest, PageTokensAndCopies) {
    info.SetNumofCopy(2);
    job("[SETUP]\r\nFont#1=0,10.00,12,Courier\r\n[CHAR]\r\nDATA#1=0,0,0,0,0,40;0,0,0,20,0,40;\r\n", [](TPrnOut& out) {
        out << data;
        // Each # becomes the page number, or page/total under the totalpage token; @ becomes the
        // number of the copy in Roman numerals; a page token with no text after it prints the bare
        // number.
        for (int p = 0; p < 5; ++p)
            out << form(0) << "!/*page*/#. oldal" << "!/*page*/" << linefeed << "!/*totalpage*/- # -" << "!/*page*/@/#"
                << linefeed << formfeed;
    });
    std::vector<std::string> pages = pagesOf(charPort("", ""));
    // Five pages in two copies make 10 form feeds, and the closing reset is the eleventh entry.
    ASSERT_EQ(pages.size(), 11u);
    auto lines = [](const std::string& page) {
        std::vector<std::vector<std::string>> l;
        size_t from = 0, at;
        // Only text ended by CR LF counts as a line, so anything left after the last one is
        // ignored.
        while ((at = page.find("\r\n", from)) != std::string::npos) {
            l.push_back(cellsOf(page.substr(from, at - from)));
            from = at + 2;
        }
        return l;
    };
    auto third = lines(pages[2]);
    ASSERT_EQ(third.size(), 2u);
    EXPECT_EQ(third[0], (std::vector<std::string>{"3. oldal", "3"}));
    EXPECT_EQ(third[1], (std::vector<std::string>{"- 3/5 -", "I/3"}));
    // Entry 8 is the fourth page of the second copy (8 - 5 = 3, counted from 0). Page numbers
    // start again with each copy, while the Roman number goes on to II.
    EXPECT_EQ(lines(pages[8])[1], (std::vector<std::string>{"- 4/5 -", "II/4"}));
}

TEST_F(OutputTest, SeparatorsFillTheLineOrTheCell) {
    job(kCharForm, [](TPrnOut& out) {
        out << header << "!/*separator-line*/\x97" << linefeed;
        out << data << form(1) << lineseparator << form(0) << "!/*separator-cell*/=" << linefeed;
    });
    std::string bytes = charPort("ruv", "");
    std::string fill(1, '\xC4');  // 0x97 in the default table
    // The CR in front and the CR LF behind fix the length: the line in the 10 cpi font is exactly
    // 76 characters.
    EXPECT_NE(bytes.find("\r" + std::string(76, '\xC4') + "\r\n"), std::string::npos);
    // The data separator is in the 17 cpi font, where the same 76 positions hold 76 x 1.73 =
    // 131.48, cut to 131. The next check makes sure that no run is longer.
    EXPECT_NE(bytes.find(std::string(131, '\xC4')), std::string::npos);
    EXPECT_EQ(bytes.find(std::string(132, '\xC4')), std::string::npos);
    // The cell separator fills only its own cell, here the first of DATA#1, which is 10 wide.
    EXPECT_NE(bytes.find("\r==========\r\n"), std::string::npos);
}

TEST_F(OutputTest, TokensTheCharacterPortDoesNotPrintAndTheDriverDoes) {
    job("[SETUP]\r\nFont#1=0,10.00,12,Courier\r\n[CHAR]\r\nDATA#1=0,0,0,3,0,4;\r\n", [](TPrnOut& out) {
        out << data << form(0) << "!/*textcolor07*/Netto" << linefeed << verticalline(0) << linefeed
            << "!/*array*/ABCDEFGHIJ" << linefeed << "!/*nincs lezárva"_cp << linefeed;
    });
    std::string port = charPort("", "");
    // The cell starts at position 3, so three blanks follow each CR even where the token's text is
    // left out. The unclosed token is no token at all: it prints as plain text and is not cut to
    // the cell's width of 4.
    EXPECT_EQ(port, "\x12\r   \r\n\r   \r\n\r   \r\n\r   !/*nincs lez\xE1rva\r\n\f\x1B@");
    TByCharPrintX x(nullptr, nullptr, "RUV - Lista", &info);
    EXPECT_EQ(x.Print("", ""), 0);
    // The driver output drops the colour token but prints its text, and cuts the array text to the
    // four characters of the cell. It also begins with the reset, which the port output sends only
    // at the end.
    EXPECT_EQ(driverFile(), "\x1B@\x12\r   Netto\r\n\r   \r\n\r   ABCD\r\n\r   !/*nincs lez\xE1rva\r\n\f\x1B@");
}

TEST_F(OutputTest, FormFeedsByTheJobFlags) {
    info.SetNumofCopy(2);
    job("[SETUP]\r\nFont#1=0,10.00,12,Courier\r\n[CHAR]\r\nDATA#1=0,0,0,0,0,4;\r\n", [](TPrnOut& out) {
        out << data;
        for (int p = 0; p < 3; ++p) out << form(0) << "x" << linefeed << formfeed;
    });
    auto feeds = [](const std::string& s) { return std::count(s.begin(), s.end(), '\f'); };
    // One feed for each page: 3 pages x 2 copies = 6.
    EXPECT_EQ(feeds(charPort("", "")), 6);
    info.SetFlag(pfNoLastFormFeed);
    std::string noLast = charPort("", "");
    // The last page of each copy loses its feed, not only the last of the job: 2 feeds x 2 copies
    // = 4.
    EXPECT_EQ(feeds(noLast), 4);
    // After the third page the second copy starts directly behind the line end, with its own font
    // code.
    EXPECT_EQ(noLast.find("\x12\rx\r\n\f\x12\rx\r\n\f\x12\rx\r\n\x12\rx"), 0u);
    info.SetFlag(pfNoFormFeed);
    EXPECT_EQ(feeds(charPort("", "")), 0);
}

TEST_F(OutputTest, CodePageNames) {
    job("[SETUP]\r\nFont#1=0,10.00,12,Courier\r\n[CHAR]\r\nDATA#1=0,0,0,0,0,4;\r\n",
        [](TPrnOut& out) { out << data << form(0) << "ő"_cp << linefeed; });
    struct {
        const char* name;
        // The expected byte for ő: 0xF5 in CP1250, which "ansi", an empty name and "NONE" leave as
        // it is, and 0x8B in page 852. Code page 437 has no ő, and its two tables give 0x94, which
        // is ö there.
        unsigned char byte;
    } cases[] = {{"ruv", 0x94}, {"852", 0x8B}, {"OEM", 0x8B}, {"437spec", 0x94}, {"ansi", 0xF5}, {"", 0xF5}, {"NONE", 0xF5}};
    for (auto c : cases) {
        TByCharPrint out(nullptr, nullptr, "", &info);
        ASSERT_EQ(out.Print(tmp.file("cp.prn").c_str(), c.name, nullptr), 0);
        // The body sends no form feed, yet the page is ended with one before the reset.
        EXPECT_EQ(pagetest::readFile(tmp.file("cp.prn")), std::string("\x12\r") + char(c.byte) + "\r\n\f\x1B@") << c.name;
    }
}

TEST_F(OutputTest, AFailedWriteAsksAgainAndNoEndsTheJob) {
    goldenJob();
    WriteProfileString("ports", "LPT3", "/dev/full");
    // Yes once, then no: the first write is asked twice, the rest is skipped but the reset.
    int asked = 0;
    // Replaces the fixture's fixed answer with a count, so that only the first dialog of the whole
    // test is answered yes.
    answerDialogs([&](TDialog&) { return ++asked == 1 ? 6 : 7; });
    TByCharPrint out(nullptr, nullptr, "", &info);
    // The port name is looked up without regard to case or a trailing colon, so "lpt3:" finds the
    // LPT3 entry. A refused retry ends with 101, the same code as the user's stop.
    EXPECT_EQ(out.Print("lpt3:", "", ""), 101);
    ASSERT_EQ(dialogs.size(), 4u);
    EXPECT_EQ(dialogs[0].templ, "YESNO_DLG");
    EXPECT_EQ(dialogs[0].lines,
              (std::vector<std::string>{"", cp("A nyomtatás közben hiba történt !"), "", cp("Újra megpróbálja ?"), ""}));
    // The raw output alike.
    dialogs.clear();
    // asked is not set back, so every dialog of this run is answered no from the start, while the
    // list of dialogs has been cleared and counts this output alone.
    TSpecPrint raw(nullptr, nullptr, &info);
    EXPECT_EQ(raw.Print("LPT3"), 101);
    EXPECT_EQ(dialogs.size(), 3u);
    // A port or file that cannot be opened: 2141 and nothing written.
    dialogs.clear();
    TByCharPrint closed(nullptr, nullptr, "", &info);
    // The folder does not exist, so the file cannot be created. A failed open returns its code
    // without asking, as the empty dialog list confirms at the end.
    EXPECT_EQ(closed.Print(tmp.file("nincs/out.prn").c_str(), "", ""), 2141);
    TSpecPrint closedRaw(nullptr, nullptr, &info);
    EXPECT_EQ(closedRaw.Print(tmp.file("nincs/out.prn").c_str()), 2141);
    EXPECT_TRUE(dialogs.empty());
}

TEST_F(OutputTest, PortNamesMapThroughTheSetting) {
    WriteProfileString("ports", "LPT1", tmp.file("lpt1.prn").c_str());
    EXPECT_EQ(owl::PortPath("lpt1"), tmp.file("lpt1.prn"));
    // PRN is another name for LPT1 and so finds the same entry of the setting.
    EXPECT_EQ(owl::PortPath("PRN"), tmp.file("lpt1.prn"));
    // Without an entry, the device number is one less than the port number: LPT2 is lp1 and COM1
    // is ttyS0. "LPT12" is not taken for a port and passes through as a file name.
    EXPECT_EQ(owl::PortPath("LPT2:"), "/dev/lp1");
    EXPECT_EQ(owl::PortPath("COM1"), "/dev/ttyS0");
    EXPECT_EQ(owl::PortPath("LPT12"), "LPT12");
    EXPECT_EQ(owl::PortPath("/adat/ki.prn"), "/adat/ki.prn");
    job("[SETUP]\r\nFont#1=0,10.00,12,Courier\r\n[CHAR]\r\nDATA#1=0,0,0,0,0,4;\r\n",
        [](TPrnOut& out) { out << data << form(0) << "a" << "b" << linefeed; });
    // An empty port is LPT1.
    TSpecPrint raw(nullptr, nullptr, &info);
    EXPECT_EQ(raw.Print(""), 0);
    // The raw output puts the cells next to each other without blanks or font codes, and ends with
    // the reset.
    EXPECT_EQ(pagetest::readFile(tmp.file("lpt1.prn")), "ab\r\n\x1B@");
    // A port whose default device is missing fails to open; no file takes the device's place.
    if (sys::FileExists(AnsiString("/dev/lp8"))) GTEST_SKIP() << "/dev/lp8 exists";
    TSpecPrint noDevice(nullptr, nullptr, &info);
    EXPECT_EQ(noDevice.Print("LPT9"), 2141);
    TByCharPrint noDeviceChar(nullptr, nullptr, "", &info);
    EXPECT_EQ(noDeviceChar.Print("lpt9:", "", ""), 2141);
    EXPECT_FALSE(sys::FileExists(AnsiString("/dev/lp8")));
    // Named in the setting, the port may be a file that does not exist yet.
    WriteProfileString("ports", "LPT9", tmp.file("lpt9.prn").c_str());
    TSpecPrint mapped(nullptr, nullptr, &info);
    EXPECT_EQ(mapped.Print("LPT9"), 0);
    EXPECT_EQ(pagetest::readFile(tmp.file("lpt9.prn")), "ab\r\n\x1B@");
}

TEST_F(OutputTest, AQueueThatCannotBeReadEndsEveryOutputWithoutWriting) {
    job(kCharForm, [](TPrnOut& out) { out << data << form(0) << "a" << linefeed; });
    // The queue is composed first and the path changed afterwards, so the rest of the job's
    // settings are in order and only the reading can fail.
    info.SetQueueFile(tmp.file("nincs.que").c_str());
    const std::string port = tmp.file("out.prn");
    TByCharPrint chars(nullptr, nullptr, "RUV - Lista", &info);
    EXPECT_EQ(chars.Print(port.c_str(), "", ""), 2121);
    TByCharPrintX charsX(nullptr, nullptr, "RUV - Lista", &info);
    EXPECT_EQ(charsX.Print("", ""), 2121);
    TSpecPrint raw(nullptr, nullptr, &info);
    EXPECT_EQ(raw.Print(port.c_str()), 2121);
    TSpecPrintX rawX(nullptr, nullptr, "RUV - Lista", &info);
    EXPECT_EQ(rawX.Print(), 2121);
    TExport exp(nullptr, nullptr, &info);
    EXPECT_EQ(exp.Export(port.c_str(), ""), 2121);
    EXPECT_FALSE(sys::FileExists(AnsiString(port)));
    // The folder is made when a document is begun, so its absence shows that the driver outputs
    // gave up before starting one.
    EXPECT_FALSE(sys::DirectoryExists(AnsiString(pdf)));
}

TEST_F(OutputTest, APageTheQueueCannotGiveEndsEveryOutputWithTheReadersCode) {
    goldenJob();
    // Page 2's first line gets a text after its last cell (same length, so the index stays
    // right): the reader fails on page 2 and cannot give page 3.
    std::string q = pagetest::readFile(info.GetQueueFile());
    const size_t at = q.find(std::string("0,2\x7F\r\n"));
    ASSERT_NE(at, std::string::npos);
    // Offset 3 is the \x7F that closes the line's last cell: "0", "," and "2" take offsets 0 to 2.
    // Overwriting this one byte makes the text run on after the cell.
    q[at + 3] = 'x';
    pagetest::writeFile(info.GetQueueFile(), q);
    auto count = [](const std::string& bytes, const std::string& what) {
        size_t n = 0;
        for (size_t p = bytes.find(what); p != std::string::npos; p = bytes.find(what, p + 1)) ++n;
        return n;
    };
    const std::string port = tmp.file("out.prn");
    struct Case {
        const char* output;
        // Each call builds a new output object, so no state passes from one run to the next except
        // the shared info and the files.
        std::function<int()> run;
        bool toDriver;
    };
    const Case cases[] = {
        {"character port", [&] { return TByCharPrint(nullptr, nullptr, "RUV - Lista", &info).Print(port.c_str(), "", ""); }, false},
        {"character driver", [&] { return TByCharPrintX(nullptr, nullptr, "RUV - Lista", &info).Print("", ""); }, true},
        {"raw port", [&] { return TSpecPrint(nullptr, nullptr, &info).Print(port.c_str()); }, false},
        {"raw driver", [&] { return TSpecPrintX(nullptr, nullptr, "RUV - Lista", &info).Print(); }, true},
        {"export", [&] { return TExport(nullptr, nullptr, &info).Export(port.c_str(), ""); }, false},
    };
    for (const Case& c : cases) {
        // Several cases write to the same path, and the export appends by default. Without the
        // removal it would add to the raw output's file, and "messze" would be counted twice.
        std::remove(port.c_str());
        EXPECT_EQ(c.run(), pqTextAfterCell) << c.output;
        // The word "messze" stands once on each page and is plain ASCII, so its count is the
        // number of pages written, whatever the code page.
        if (c.toDriver) {
            // The document is aborted: nothing reaches the printer.
            EXPECT_TRUE(sys::ListFiles(AnsiString(pdf), AnsiString("*")).empty()) << c.output;
        } else {
            // Page 1 only: neither the damaged page nor a stale page in place of page 3.
            EXPECT_EQ(count(pagetest::readFile(port), "messze"), 1u) << c.output;
        }
    }
    // A damaged queue is reported by the return code alone; no output offers to try again.
    EXPECT_TRUE(dialogs.empty());
}

TEST_F(OutputTest, ADriverWriteThatFailsEndsTheJobAsAPrintError) {
    goldenJob();
    // The document's file is a link to a device that refuses every byte.
    ASSERT_TRUE(sys::ForceDirectories(AnsiString(pdf)));
    auto refuse = [this] {
        // While it is being written, the document has a hidden name built from its title, so this
        // must agree with the title given to the outputs below.
        const std::string part = pdf + "/.RUV - Lista.prn.part";
        // symlink fails if the name is taken, so whatever is there is removed first.
        std::remove(part.c_str());
        // In a lambda a failed ASSERT returns from the lambda only; the test itself would go on.
        ASSERT_EQ(symlink("/dev/full", part.c_str()), 0);
    };
    refuse();
    TByCharPrintX chars(nullptr, nullptr, "RUV - Lista", &info);
    EXPECT_EQ(chars.Print("", ""), -1);
    // The first job's abort has removed its link, so the raw output needs a new one.
    refuse();
    TSpecPrintX raw(nullptr, nullptr, "RUV - Lista", &info);
    EXPECT_EQ(raw.Print(), -1);
    // The aborted documents leave nothing behind.
    EXPECT_TRUE(sys::ListFiles(AnsiString(pdf), AnsiString("*")).empty());
    EXPECT_TRUE(dialogs.empty());
}

TEST_F(OutputTest, RawOutputsMatchTheirGoldens) {
    goldenJob();
    TSpecPrint raw(nullptr, nullptr, &info);
    ASSERT_EQ(raw.Print(tmp.file("raw.prn").c_str()), 0);
    pagetest::expectGolden(tmp.file("raw.prn"), "spec.prn");
    // Only the data lines, as stored: 3 lines a page, 3 pages, 2 copies.
    std::string bytes = pagetest::readFile(tmp.file("raw.prn"));
    // Every line, the separator included, counts once: 3 x 3 x 2 = 18.
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 18);
    EXPECT_EQ(bytes.find("Lista"), std::string::npos);
    EXPECT_EQ(bytes.find('\f'), std::string::npos);
    // The first cell starts at the very first byte, with no font code or CR before it, and its
    // letters are still in CP1250.
    EXPECT_EQ(bytes.find("Árvíztűrő"_cp), 0u);
    TSpecPrintX rawX(nullptr, nullptr, "RUV - Lista", &info);
    ASSERT_EQ(rawX.Print(), 0);
    pagetest::writeFile(tmp.file("rawx.prn"), driverFile());
    pagetest::expectGolden(tmp.file("rawx.prn"), "specx.prn");
}

TEST_F(OutputTest, TheDriverOutputExpandsOnlyPageNumbers) {
    job("[SETUP]\r\nFont#1=0,10.00,12,Courier\r\n[CHAR]\r\nDATA#1=0,0,0,0,0,4;\r\n", [](TPrnOut& out) {
        out << data;
        for (int p = 0; p < 7; ++p)
            out << form(0) << "!/*page*/#" << "|" << "!/*page*/Lap" << "|" << "!/*totalpage*/#" << "|"
                << "!/*separator-line*/\x97" << "" << linefeed << formfeed;
    });
    TSpecPrintX rawX(nullptr, nullptr, "RUV - Lista", &info);
    ASSERT_EQ(rawX.Print(), 0);
    std::string bytes = driverFile();
    // On page 2 the page token gives 2 and the total 2/7; the text without a # comes out as it is.
    // The separator token is not expanded and remains with its marker.
    EXPECT_NE(bytes.find("2|Lap|2/7|!/*separator-line*/\x97\r\n"), std::string::npos);
}

TEST_F(OutputTest, PassThroughRecords) {
    EXPECT_EQ(PassThroughRecord("\x1B", 1), std::string("\x01\x00\x1B", 3));
    std::string text(300, 'a');
    // The record begins with the length in two bytes, low byte first: 300 is 0x012C, so 2C 01. The
    // lengths passed to std::string are needed where a literal contains a zero byte.
    EXPECT_EQ(PassThroughRecord(text.data(), text.size()), std::string("\x2C\x01", 2) + text);
    EXPECT_EQ(PassThroughRecord("", 0), std::string(2, '\0'));
}

TEST_F(OutputTest, AStoppedDriverJobIsAbortedAndAMissingPrinterIs2141) {
    goldenJob();
    TAbortWindow progress(nullptr, "", "", "", "", "", 128, 1);
    // The stop is pressed before any output runs, so each job finds it already set. The same
    // window serves all three and remains stopped.
    progress.TStopDialog::HandleButtonStop();
    TByCharPrintX x(nullptr, &progress, "RUV - Lista", &info);
    EXPECT_EQ(x.Print("", ""), 101);
    TSpecPrintX rawX(nullptr, &progress, "RUV - Lista", &info);
    EXPECT_EQ(rawX.Print(), 101);
    EXPECT_TRUE(sys::ListFiles(AnsiString(pdf), AnsiString("*")).empty());
    // The port output still resets the printer after a stop.
    TByCharPrint port(nullptr, &progress, "", &info);
    EXPECT_EQ(port.Print(tmp.file("stop.prn").c_str(), "", ""), 101);
    EXPECT_EQ(pagetest::readFile(tmp.file("stop.prn")), "\x1B@");
    // Done last, because from here on the job has no printer. The driver then returns the same
    // code as a port that cannot be opened.
    info.SetPrinterA(nullptr);
    TByCharPrintX none(nullptr, nullptr, "RUV - Lista", &info);
    EXPECT_EQ(none.Print("", ""), 2141);
}

// ---- the text export --------------------------------------------------------------------------

class ExportTest : public OutputTest {
protected:
    int exportTo(const char* codePage, const std::string& file = "export.txt") {
        TExport e(nullptr, nullptr, &info);
        // An empty name is passed on as it is instead of being joined to the temporary folder. The
        // string behind c_str() lives until the whole return expression is done, so the pointer is
        // valid throughout Export.
        return e.Export(file.empty() ? "" : tmp.file(file).c_str(), codePage);
    }
    std::string exported(const std::string& file = "export.txt") { return pagetest::readFile(tmp.file(file)); }
};

TEST_F(ExportTest, CellsAndTabsLineByLine) {
    job(kCharForm, [](TPrnOut& out) {
        out << header << "Lista" << paging("#. oldal") << linefeed;
        out << data << form(0) << "a" << "b" << "c" << linefeed << "d" << "e\tf" << "g" << linefeed;
    });
    EXPECT_EQ(exportTo("ANSI"), 0);
    // Every cell is followed by a TAB, the last one too. The page-number cell stays empty but
    // keeps its field, and the TAB inside "e\tf" becomes a blank so that it cannot add one.
    EXPECT_EQ(exported(), "Lista\t\t\r\na\tb\tc\t\r\nd\te f\tg\t\r\n");
    // Appended by default; replaced with job flag 16.
    EXPECT_EQ(exportTo("ANSI"), 0);
    EXPECT_EQ(exported(), "Lista\t\t\r\na\tb\tc\t\r\nd\te f\tg\t\r\nLista\t\t\r\na\tb\tc\t\r\nd\te f\tg\t\r\n");
    info.SetFlag(pfOverwrite);
    EXPECT_EQ(exportTo("ANSI"), 0);
    EXPECT_EQ(exported(), "Lista\t\t\r\na\tb\tc\t\r\nd\te f\tg\t\r\n");
    // Line breaks and TABs inside a cell or a title are one blank each: one row, one field.
    job(kCharForm, [](TPrnOut& out) {
        out << headline << title() << linefeed;
        out << data << title("A\tB\r\nC") << form(0) << "h\r\ni" << "j\nk\rl" << "\t" << linefeed;
    });
    EXPECT_EQ(exportTo("ANSI"), 0);
    // The headline's own line has an empty field, and the title follows as a row when the data
    // sets it. CR LF together give one blank, not two.
    EXPECT_EQ(exported(), "\t\r\nA B C\t\r\nh i\tj k l\t \t\r\n");
}

TEST_F(ExportTest, EveryCodePageMatchesItsGoldenAndIconv) {
    // With the flag each export starts from an empty file, so a golden never contains an earlier
    // run.
    info.SetFlag(pfOverwrite);
    info.SetNumofCopy(2);
    const std::string letters = "árvíztűrő tükörfúrógép ÁRVÍZTŰRŐ TÜKÖRFÚRÓGÉP"_cp;
    job(kCharForm, [&](TPrnOut& out) {
        out << header << "Lista" << linefeed << headline << title() << linefeed;
        out << data;
        const char* titles[3] = {"Első"_cp, "Első"_cp, "Utolsó"_cp};
        for (int p = 0; p < 3; ++p)
            out << title(titles[p]) << form(0) << letters << std::to_string(p + 1) << linefeed << lineseparator << formfeed;
    });
    struct {
        const char* codePage;
        const char* golden;
    } cases[] = {{"ANSI", "export_ansi.txt"}, {"ruv", "export_ruv.txt"}, {"852", "export_852.txt"},
                 {"437SPEC", "export_437spec.txt"}, {"OEM", "export_oem.txt"}};
    for (auto c : cases) {
        ASSERT_EQ(exportTo(c.codePage, c.golden), 0);
        pagetest::expectGolden(tmp.file(c.golden), c.golden);
    }
    // The title lines go before the first page and where the title changes; the template once,
    // the data pages of both copies.
    const std::string ansi = exported("export_ansi.txt");
    const std::string first = "Első\t\r\n"_cp, last = "Utolsó\t\r\n"_cp;
    // Page 2 repeats the title and gets no title line. The second copy gets one at its first page,
    // because the title goes back from "Utolsó" to "Első". The bare TAB line after each page's
    // letters is the separator.
    EXPECT_EQ(ansi, "Lista\t\r\n\t\r\n" + first + letters + "\t1\t\r\n\t\r\n" + letters + "\t2\t\r\n\t\r\n" + last + letters +
                        "\t3\t\r\n\t\r\n" + first + letters + "\t1\t\r\n\t\r\n" + letters + "\t2\t\r\n\t\r\n" + last + letters +
                        "\t3\t\r\n\t\r\n");
    // Code page 852, by either name, is what iconv makes of the CP1250 export.
    const std::string by852 = iconvFrom1250(ansi, "CP852");
    // Both pages use one byte for a character, so the sizes must agree. An iconv that is missing
    // or stops early is caught here.
    ASSERT_EQ(by852.size(), ansi.size());
    EXPECT_EQ(exported("export_852.txt"), by852);
    EXPECT_EQ(exported("export_oem.txt"), by852);
    // The 437 tables write the letters code page 437 has as it does.
    const std::string in437 = "áéíóöúüÉÖÜ"_cp;
    const std::string by437 = iconvFrom1250(in437, "CP437");
    ASSERT_EQ(by437.size(), in437.size());
    for (const char* page : {"ruv", "437SPEC"}) {
        std::string t = in437;
        // CodeConvert changes the string in place, so each table starts from a fresh copy.
        CodeConvert(t, page);
        EXPECT_EQ(t, by437) << page;
    }
}

TEST_F(ExportTest, DefaultNameStopAndFailures) {
    job(kCharForm, [](TPrnOut& out) { out << data << form(0) << "a" << linefeed; });
    // An empty name is "export.txt" of the current folder.
    std::string cwd = sys::GetCurrentDir().str();
    // The default name is relative, so the test moves into the temporary folder, where exported()
    // looks for the file. The old folder is restored right after the export, so the later steps
    // run from where the test began.
    ASSERT_TRUE(sys::SetCurrentDir(AnsiString(tmp.path())));
    EXPECT_EQ(exportTo("", ""), 0);
    sys::SetCurrentDir(AnsiString(cwd));
    EXPECT_EQ(exported(), "a\t\r\n");
    // A stopped export leaves no new file, and an older file keeps its lines.
    TAbortWindow progress(nullptr, "", "", "", "", "", 4, 1);
    progress.TStopDialog::HandleButtonStop();
    TExport stopped(nullptr, &progress, &info);
    EXPECT_EQ(stopped.Export(tmp.file("uj.txt").c_str(), ""), 101);
    EXPECT_FALSE(sys::FileExists(AnsiString(tmp.file("uj.txt"))));
    TExport again(nullptr, &progress, &info);
    // The existing file would normally be appended to; unchanged contents show that the stopped
    // export added nothing.
    EXPECT_EQ(again.Export(tmp.file("export.txt").c_str(), ""), 101);
    EXPECT_EQ(exported(), "a\t\r\n");
    // A file that cannot be opened: 2131; a failed write asks with the stream's error bits.
    EXPECT_EQ(exportTo("", "nincs/e.txt"), 2131);
    EXPECT_TRUE(dialogs.empty());
    TExport full(nullptr, nullptr, &info);
    // The fixture answers no, so one failed write gives one dialog and the export ends with 101.
    EXPECT_EQ(full.Export("/dev/full", ""), 101);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].lines, (std::vector<std::string>{"", cp("Az export közben hiba történt !"), cp("(Hibakód: 4)"),
                                                          cp("Újra megpróbálja ?"), ""}));
}

}  // namespace
