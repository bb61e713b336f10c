/*
 * Composes small print jobs, draws their pages onto 100 dpi images and counts pixels in chosen
 * rectangles to check where text, lines and pictures land. A test first writes its form and
 * profile settings, then sends a job through TPrnOut, whose End() completes the queue files named
 * by the fixture's info. A printout built over the same info reads that queue and draws a page and
 * copy on request. Other tests leave the pixels aside and ask the printout or TPictures directly
 * for titles, font faces, page numbers or parsed picture items.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <cstring>
#include <string>

#include "pageout/pictures.h"
#include "pageout/prnout.h"
#include "pageout/xyprintout.h"
#include "platform/sys/codepage.h"
#include "platform/sys/literal.h"
#include "platform/sys/profile.h"
#include "renderutil.h"

using namespace pageout;
using pagetest::colored;
using pagetest::dark;

namespace {

// At this resolution one pixel is a hundredth of an inch, so a position given in hundredths, such
// as 150, is also the pixel position to probe.
constexpr int kDpi = 100;
constexpr QRgb kRed = qRgb(255, 0, 0);

// Pages drawn at 100 dpi: 1000 pixels wide (254 mm, so a column is 1000 / 78 = 12 pixels) or
// 800 (203 mm: a column is a tenth of an inch, 10 pixels); a row is 16 pixels.
class RenderTest : public pagetest::JobFixture {
protected:
    void SetUp() override {
        // The base runs first because it writes the form file and points info at it. The margins
        // are tenths of a millimetre: 254 is 25.4 mm, one inch, and 127 is half of that.
        JobFixture::SetUp();
        // Margins of printed pages: one inch left (100 pixels), half an inch down (50 pixels).
        WriteProfileString("PAGEOUT", "LEFT MARGIN", "254");
        WriteProfileString("PAGEOUT", "TOP MARGIN", "127");
    }

    // The device lives only for this call. The printout is therefore detached from it before the
    // return, and copy() gives the caller an image that owns its pixels and outlives the device.
    QImage draw(TXyRootPrintout& p, int page, int copy, int width = 1000) {
        TImageDC dc(width, 1400, kDpi, kDpi);
        p.SetPrintParams(&dc, {width, 1400});
        TRect r;
        // The copy number travels in PrintPage's last argument. It decides which pictures are
        // drawn and what the copy mark in a page token turns into.
        p.PrintPage(page, r, static_cast<unsigned>(copy));
        p.SetPrintParams(nullptr, {});
        return dc.Finish().copy();
    }

    // Builds a new printout on each call, so a profile value or job written just before it takes
    // effect. A test that wants to question the printout afterwards builds its own and calls
    // draw().
    QImage drawJob(int page = 1, int copy = 1, int width = 1000) {
        TXyPrevPrnPrintout p("Lista", &info);
        return draw(p, page, copy, width);
    }

    // Corner of the printed area and height of a row, in pixels. Row 2 starts at 50 + 2 * 16 = 82
    // and its middle line, where separators are expected, is y = 90.
    static constexpr int x0 = 100, y0 = 50, lh = 16;
    static int rowTop(int r) { return y0 + r * lh; }
    static int mid(int r) { return rowTop(r) + lh / 2; }

    // One solid colour lets a test compare the count of coloured pixels with the area the picture
    // should cover.
    std::string bitmap(const char* name, int w, int h, QRgb c) {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(c);
        std::string path = tmp.file(name);
        img.save(QString::fromStdString(path), "BMP");
        return path;
    }
};

TEST_F(RenderTest, TextStandsInItsCellLeftRightOrCentred) {
    // form(0) picks the data line with three cells, and the strings fill them in order: XXXX goes
    // to the left-aligned cell, YY to the right-aligned one and ZZ to the centred one.
    compose([](TPrnOut& out) { out << data << form(0) << "XXXX" << "YY" << "ZZ" << linefeed; });
    QImage img = drawJob();
    img.save(QString::fromStdString(pagetest::artifact("cells.png")));
    int top = rowTop(0), bottom = rowTop(1);
    // Left: from x0 on, 4 characters of 10 pixels.
    EXPECT_GT(dark(img, x0, top, x0 + 40, bottom), 20);
    EXPECT_EQ(dark(img, 0, 0, x0 - 1, 1400), 0);
    // XXXX ends at x = 140 and the second cell starts at 100 + 20 * 12 = 340, so the strip from
    // 142 to 334 has to be blank.
    EXPECT_EQ(dark(img, x0 + 42, top, x0 + 235, bottom), 0);
    // Right: ends at the cell's right edge, x0 + 30 columns.
    int right = x0 + 30 * 12;
    // The cell ends at 100 + 360 = 460 and YY is two characters of 10 pixels, so its ink is looked
    // for between 440 and 460.
    EXPECT_GT(dark(img, right - 20, top, right, bottom), 10);
    EXPECT_EQ(dark(img, right + 1, top, right + 60, bottom), 0);
    // Centred: the cell spans columns 40 to 50; the 20-pixel text around its middle.
    int middle = x0 + 45 * 12;
    // The cell runs from 580 to 700 with its middle at 640, so ZZ should take 630 to 650. The two
    // checks below make sure that it does not lean to either side.
    EXPECT_GT(dark(img, middle - 10, top, middle + 10, bottom), 10);
    EXPECT_EQ(dark(img, middle + 12, top, middle + 60, bottom), 0);
    EXPECT_EQ(dark(img, middle - 60, top, middle - 12, bottom), 0);
    // Nothing above the data row (no header was written) and nothing below it.
    EXPECT_EQ(dark(img, 0, 0, 1000, top - 1), 0);
    EXPECT_EQ(dark(img, 0, bottom + 2, 1000, 1400), 0);
}

TEST_F(RenderTest, ColumnWidthFollowsThePrintableWidth) {
    struct {
        int width, column;
    } cases[] = {{1000, 1000 / 78}, {800, kDpi / 10}};
    // A cell separator fills its cell from edge to edge, so its two ends show the column width
    // more exactly than letters would. On the 1000-pixel page the line runs from 160 to 520, on
    // the 800-pixel page from 150 to 450.
    compose([](TPrnOut& out) { out << data << form(1) << "!/*separator-cell*/" << linefeed; });
    for (const auto& c : cases) {
        QImage img = drawJob(1, 1, c.width);
        // The cell: column 5, 30 wide, on the middle line of row 0.
        int from = x0 + 5 * c.column, to = from + 30 * c.column;
        EXPECT_GT(dark(img, from, mid(0), from + 2, mid(0) + 1), 0) << c.width;
        EXPECT_GT(dark(img, to - 2, mid(0), to, mid(0) + 1), 0) << c.width;
        // The strips just outside both ends are checked over the full page height, so a line only
        // a few pixels too long fails as well.
        EXPECT_EQ(dark(img, from - 6, 0, from - 1, 1400), 0) << c.width;
        EXPECT_EQ(dark(img, to + 1, 0, to + 6, 1400), 0) << c.width;
    }
}

TEST_F(RenderTest, SeparatorsAndVerticalLines) {
    // One token a row; the cell is column 5, 30 wide, 2 rows high; a column is 12 pixels.
    const char* tokens[] = {"!/*separator-line*/",     "!/*separator-cell*/",     "!/*separator-double-line*/",
                            "!/*separator-double-cell*/", "!/*line-vertical-left*/", "!/*line-vertical-center*/",
                            "!/*line-vertical-right*/", "!/*textcolor07*/piros",   "!/*graph*/",
                            "!/*extra01*/semmi"};
    // Three line feeds follow each token: two rows for the height of the cell and one blank row.
    // Token i therefore starts at row 3 * i, which is what row() below returns.
    compose([&](TPrnOut& out) {
        out << data;
        for (const char* t : tokens) out << form(1) << t << linefeed << linefeed << linefeed;
    });
    QImage img = drawJob();
    img.save(QString::fromStdString(pagetest::artifact("separators.png")));
    auto row = [](int i) { return 3 * i; };
    // A full-width line is 76 columns long: past the right edge of this 1000-pixel page.
    int cx = x0 + 60, cw = 360;
    // One pixel and whether it must be dark. Double lines lie 3 pixels above and below the middle
    // line, with a gap between them. Vertical lines start at the middle line and run two rows, 32
    // pixels, down. Their left, centre and right places are those of the cell's first column, not
    // of the whole cell: x = 160, 166 and 172.
    struct Probe {
        int token;
        int x, y;
        bool ink;
    } probes[] = {
        {0, x0 + 1, mid(row(0)), true},     {0, 999, mid(row(0)), true},
        {0, x0 + 50, mid(row(0)) - 2, false},
        {1, cx + 1, mid(row(1)), true},     {1, cx + cw - 1, mid(row(1)), true}, {1, cx - 3, mid(row(1)), false},
        {1, cx + cw + 3, mid(row(1)), false},
        {2, x0 + 5, mid(row(2)) - 3, true}, {2, x0 + 5, mid(row(2)) + 3, true}, {2, x0 + 5, mid(row(2)), false},
        {2, 999, mid(row(2)) + 3, true},
        {3, cx + 5, mid(row(3)) - 3, true}, {3, cx + 5, mid(row(3)) + 3, true}, {3, cx + 5, mid(row(3)), false},
        {3, cx - 3, mid(row(3)) + 3, false},
        {4, cx, mid(row(4)) + 1, true},     {4, cx, mid(row(4)) + 31, true},  {4, cx, mid(row(4)) + 34, false},
        {4, cx, mid(row(4)) - 2, false},
        {5, cx + 6, mid(row(5)) + 10, true}, {5, cx, mid(row(5)) + 10, false},
        {6, x0 + 6 * 12, mid(row(6)) + 10, true}, {6, cx, mid(row(6)) + 10, false},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(dark(img, p.x, p.y, p.x + 1, p.y + 1) > 0, p.ink) << tokens[p.token] << " at " << p.x << "," << p.y;
    // Colour, graph and companion items draw nothing.
    for (int t = 7; t < 10; ++t) EXPECT_EQ(dark(img, 0, rowTop(row(t)), 1000, rowTop(row(t) + 3)), 0) << tokens[t];
}

// A page of lines only is drawn exactly: it is compared with its golden picture
// (TERVIX_UPDATE_GOLDEN=1 rewrites it).
TEST_F(RenderTest, GoldenPageOfLines) {
    WriteProfileString("PAGEOUT", "PEN SIZE", "2");
    // The job holds lines and no text, so the picture does not depend on the fonts of the machine
    // that runs the test.
    compose([](TPrnOut& out) {
        out << header << "!/*separator-double-line*/" << linefeed;
        out << footer << "!/*separator-line*/" << linefeed;
        out << data;
        for (const char* t : {"!/*separator-cell*/", "!/*separator-double-cell*/", "!/*line-vertical-left*/",
                              "!/*line-vertical-center*/", "!/*line-vertical-right*/"})
            out << form(1) << t << linefeed;
    });
    // The header, five data rows and the footer stand in the top part of the page, so 300 pixel
    // rows are enough to compare.
    QImage img = drawJob(1, 1, 800).copy(0, 0, 800, 300);
    std::string golden = pagetest::goldenPath("lines.png");
    // The golden picture is read back after it is rewritten, so an updating run compares the page
    // with what it has just saved.
    if (getenv("TERVIX_UPDATE_GOLDEN")) img.save(QString::fromStdString(golden));
    QImage want(QString::fromStdString(golden));
    ASSERT_FALSE(want.isNull()) << golden;
    // Both sides are brought to one pixel format first, because images with the same look but
    // different storage formats do not compare as equal.
    EXPECT_TRUE(img.convertToFormat(QImage::Format_RGB32) == want.convertToFormat(QImage::Format_RGB32));
}

// A width from 0 to 256 is taken as written. A missing, negative or larger value, here -5 and 300,
// falls back to 1.
TEST_F(RenderTest, PenSizeFromTheProfile) {
    struct {
        const char* value;
        int width;
    } cases[] = {{nullptr, 1}, {"0", 0}, {"3", 3}, {"-5", 1}, {"300", 1}, {"256", 256}};
    compose([](TPrnOut& out) { out << data << form(1) << "!/*separator-line*/" << linefeed; });
    for (const auto& c : cases) {
        WriteProfileString("PAGEOUT", "PEN SIZE", c.value);
        TXyPrevPrnPrintout p("Lista", &info);
        EXPECT_EQ(p.PenWidth(), c.width) << (c.value ? c.value : "none");
    }
    // Width 0 must still leave a visible line.
    WriteProfileString("PAGEOUT", "PEN SIZE", "0");
    QImage thin = drawJob();
    EXPECT_GT(dark(thin, x0 + 10, mid(0), x0 + 11, mid(0) + 1), 0);
    WriteProfileString("PAGEOUT", "PEN SIZE", "6");
    QImage thick = drawJob();
    // Five rows around the middle line are probed and more than four must be dark, so a 6-pixel
    // pen has to cover all of them.
    EXPECT_GT(dark(thick, x0 + 10, mid(0) - 2, x0 + 11, mid(0) + 3), 4);
}

TEST_F(RenderTest, TemplatePartsDrawOnlyTheRowsTheFormHas) {
    compose([](TPrnOut& out) {
        // The form has one header line, so H2 and H3 have no place to go. If they took up rows
        // anyway, the headline, data and footer below would slide down and miss their probes.
        out << header << "H1" << linefeed << "H2" << linefeed << "H3" << linefeed;
        out << headline << "HHHHHHHHHHHHHHHHHHHH" << linefeed;
        out << footer << "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFF" << linefeed;
        out << data << form(0) << "D" << linefeed;
    });
    QImage img = drawJob();
    // Row 0: the first header line; row 1: the headline (20 characters); row 2: data; row 3: the
    // footer (30 characters). The header's second and third lines have no form line.
    EXPECT_GT(dark(img, x0, rowTop(0), x0 + 20, rowTop(1)), 0);
    EXPECT_EQ(dark(img, x0 + 30, rowTop(0), 1000, rowTop(1)), 0);
    // Twenty characters from x = 100 end at 300, so ink between 250 and 300 shows that this row
    // holds the headline and not the one-letter data row.
    EXPECT_GT(dark(img, x0 + 150, rowTop(1), x0 + 200, rowTop(2)), 0);
    EXPECT_EQ(dark(img, x0 + 20, rowTop(2), 1000, rowTop(3)), 0);
    // The footer's thirty characters end at x = 400, so ink from 350 on tells it from the shorter
    // headline.
    EXPECT_GT(dark(img, x0 + 250, rowTop(3), x0 + 300, rowTop(4)), 0);
}

TEST_F(RenderTest, AbsoluteCellsStandAtTheirPosition) {
    // form(2) is the line with the absolute cell. It is the first thing written, yet it must
    // appear at (200, 250) and not in row 0.
    compose([](TPrnOut& out) { out << data << form(2) << "ABS" << linefeed; });
    QImage img = drawJob();
    // Hundredths of an inch from the margins: (1.00, 2.00) inches.
    int x = x0 + kDpi, y = y0 + 2 * kDpi;
    EXPECT_GT(dark(img, x, y, x + 30, y + lh), 10);
    EXPECT_EQ(dark(img, 0, 0, 1000, y - 1), 0);
}

TEST_F(RenderTest, TokensOfPageNumbersAndCopies) {
    compose([](TPrnOut& out) {
        out << data;
        // Each page is closed here and compose() adds one more form feed. The count of 10 checked
        // below shows that the last one does not open an empty page.
        for (int i = 0; i < 10; ++i) out << form(0) << "sor" << linefeed << formfeed;
    });
    TXyPrevPrnPrintout p("Lista", &info);
    ASSERT_EQ(p.GetMaxPage(), 10);
    // The page tokens take their numbers from the page drawn last, so page 3 of copy 2 is drawn
    // before any token is analysed.
    draw(p, 3, 2);
    // The first # becomes the page and the first @ the copy in Roman numerals; a second @ stays,
    // as in "(@)". With no text after the token the number stands alone. A token that is not
    // closed is returned unchanged as plain text.
    struct {
        const char* item;
        int code;
        const char* text;
    } cases[] = {
        {"!/*page*/", tkText, "3"},
        {"!/*page*/# / @", tkText, "3 / II"},
        {"!/*page*/oldal: #, példány: @ (@)", tkText, "oldal: 3, példány: II (@)"},
        {"!/*totalpage*/#. oldal", tkText, "3/10. oldal"},
        {"!/*totalpage*/", tkText, "3/10"},
        {"!/*pagex*/#", tkText, "3"},
        {"!/*nincs lezárva", tkText, "!/*nincs lezárva"},
        {"!/*extra01*/xyz", tkExtra, "xyz"},
        {"!/*separator-line*/", tkSeparatorLine, ""},
        {"!/*separator-double-cell*/", tkSeparatorDoubleCell, ""},
        {"!/*line-vertical-center*/", tkLineVerticalCenter, ""},
        {"!/*line-vertical-right*/", tkLineVerticalRight, ""},
        {"!/*textcolor07*/piros", tkNothing, ""},
        {"!/*graph*/x", tkNothing, ""},
    };
    for (const auto& c : cases) {
        char text[128];
        // StringAnalayse rewrites the text in place, so it gets a writable copy with room for a
        // longer result.
        std::strcpy(text, sys::FromUtf8(c.item).c_str());
        EXPECT_EQ(p.StringAnalayse(text, nullptr), c.code) << c.item;
        EXPECT_EQ(sys::ToUtf8(text), c.text) << c.item;
    }
}

TEST_F(RenderTest, SpoolDocumentTitles) {
    // A named job adds "_copy_copies" when either number is above 1, so copy 2 of 1 still gives
    // Szla_2_1. Without a job name the printout's own title is used, whatever the copies. The long
    // name is cut at 35 characters and its suffix is lost.
    struct {
        const char* job;
        int copies, copy;
        const char* title;
    } cases[] = {{"", 1, 1, "Lista"},
                 {"", 3, 2, "Lista"},
                 {"Szla", 1, 1, "Szla"},
                 {"Szla", 3, 2, "Szla_2_3"},
                 {"Szla", 1, 2, "Szla_2_1"},
                 {"Egy nagyon hosszu nev, ami nem fer el", 12, 10, "Egy nagyon hosszu nev, ami nem fer "}};
    for (const auto& c : cases) {
        // A fresh job description for each case keeps one case's settings out of the next. The
        // inner block also destroys the stream before the printout opens the same queue.
        TPrintInfo job;
        setJob(job);
        {
            TPrnOut out(&job);
            if (*c.job) out << str((std::string("!/*job*/") + c.job).c_str(), 9);
            out << data << form(0) << "x" << linefeed << formfeed;
            ASSERT_EQ(out.End(), 1);
        }
        TXyPrevPrnPrintout p("Lista", &job);
        EXPECT_STREQ(p.GetTitle(c.copies, c.copy), c.title) << c.job;
    }
}

TEST_F(RenderTest, FacesByFamilyAndProfile) {
    // Replaces the fixture's form file before anything is composed. It defines four fonts, while
    // the test asks for five: index 4 has no line here and gets Liberation Mono in each case.
    pagetest::writeFile(tmp.file("lista.ini"),
                        "[SETUP]\r\nFont#1=0,10.00,12,Courier New CE\r\nFont#2=256,10.00,12,Nincs ilyen\r\n"
                        "Font#3=128,10.00,12,\r\nFont#4=8,12.00,12,Arial CE\r\n[LISTA]\r\nDATA#1=0,0,0,0,0,10;\r\n");
    compose([](TPrnOut& out) { out << data << form(0) << "x" << linefeed; });
    // With Courier set to a known face, indexes 0 and 3 both change, although the form names Arial
    // CE for the latter. The key acts on a family, not on one font.
    struct {
        const char* courierKey;
        const char* faces[5];
    } cases[] = {
        {nullptr, {"Liberation Mono", "Liberation Sans", "Liberation Serif", "Liberation Sans", "Liberation Mono"}},
        // A face the profile names wins over the font's own for its whole family.
        {"DejaVu Sans Mono", {"DejaVu Sans Mono", "Liberation Sans", "Liberation Serif", "DejaVu Sans Mono", "Liberation Mono"}},
        // A face no device knows is passed over.
        {"Nincs ilyen betu", {"Liberation Mono", "Liberation Sans", "Liberation Serif", "Liberation Sans", "Liberation Mono"}},
    };
    for (const auto& c : cases) {
        WriteProfileString("PAGEOUT", "Courier", c.courierKey);
        TXyPrevPrnPrintout p("Lista", &info);
        drawJob();
        draw(p, 1, 1);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(p.FontFace(i), c.faces[i]) << (c.courierKey ? c.courierKey : "-") << " font " << i;
    }
}

// ---- pictures ---------------------------------------------------------------------------------

TEST_F(RenderTest, PicturesByPageCopyAndLayer) {
    std::string logo = bitmap("logo.bmp", 40, 20, kRed);
    // The second number packs copy and layer: 257 is 256 + 1, for copy 1 under the text, and 513
    // is 2 * 256 + 1, for copy 2. In 511 the low byte is 255, which is -1 as a signed byte, so it
    // means copy 1 over the text.
    struct {
        int where, layout;
        bool drawn[2][2];  // [copy - 1][page - 1]
    } cases[] = {
        {0, 257, {{true, true}, {false, false}}},    // every page of copy 1
        {0, 513, {{false, false}, {true, true}}},    // copy 2
        {0, 1, {{true, true}, {true, true}}},        // every copy
        {-1, 1, {{true, false}, {true, false}}},     // odd pages
        {-2, 1, {{false, true}, {false, true}}},     // even pages
        {2, 1, {{false, true}, {false, true}}},      // page 2
        {0, 511, {{true, true}, {false, false}}},    // over the text, copy 1
    };
    for (const auto& c : cases) {
        {
            TPrnOut out(&info);
            out.AddImage(logo.c_str(), c.where, c.layout, 150, 0, 100, 50, 1);
            out << data << form(0) << "x" << linefeed << formfeed << form(0) << "y" << linefeed << formfeed;
            ASSERT_EQ(out.End(), 1);
        }
        TXyPrevPrnPrintout p("Lista", &info);
        for (int copy = 1; copy <= 2; ++copy)
            for (int page = 1; page <= 2; ++page) {
                // The picture should cover x from 150 to 250 and y from 0 to 50. The probe stays 2
                // pixels inside, 96 * 46 = 4416 pixels, and wants more than 3600 of them red.
                QImage img = draw(p, page, copy);
                // 1.5 inches from the left edge of the device, 1 by 0.5 inches.
                bool red = colored(img, kRed, 152, 2, 248, 48) > 90 * 40;
                EXPECT_EQ(red, c.drawn[copy - 1][page - 1]) << c.where << "/" << c.layout << " copy " << copy << " page " << page;
                EXPECT_EQ(colored(img, kRed, 255, 0, 1000, 1400), 0);
            }
    }
}

TEST_F(RenderTest, PicturesUnderAndOverTheText) {
    std::string logo = bitmap("logo.bmp", 40, 20, kRed);
    for (int layout : {1, -1}) {
        {
            TPrnOut out(&info);
            // Under or over the first data row: x0 = 1 inch, y0 = half an inch.
            out.AddImage(logo.c_str(), 0, layout, 100, 50, 300, 16, 1);
            out << data << form(0) << "XXXXXXXXXX" << linefeed << formfeed;
            ASSERT_EQ(out.End(), 1);
        }
        QImage img = drawJob();
        img.save(QString::fromStdString(pagetest::artifact(layout == 1 ? "under.png" : "over.png")));
        // Pure red does not count as dark, since dark() wants all three channels below 128. The
        // ink found is thus the text alone, and it drops to 0 when the picture covers it.
        int ink = dark(img, x0, rowTop(0), x0 + 100, rowTop(0) + 16);
        if (layout == 1) EXPECT_GT(ink, 50);
        else EXPECT_EQ(ink, 0);
    }
}

TEST_F(RenderTest, PictureSizesKeepTheBitmapsShape) {
    std::string logo = bitmap("logo.bmp", 40, 20, kRed);
    // Sizes are cut down to whole pixels: 50 mm is 196.85 pixels, so 196, and the 2:1 shape gives
    // a height of 98. In columns and lines a picture column is 10 pixels, although text columns on
    // this page are 12.
    struct {
        long x, y, dx, dy;
        int measure;
        QRect rect;  // pixels at 100 dpi
    } cases[] = {
        {100, 0, 500, 0, 2, QRect(39, 0, 196, 98)},  // mm: 10 mm in, 50 mm wide, height by the shape
        {150, 0, 0, 50, 1, QRect(150, 0, 100, 50)},   // width by the shape
        {0, 0, 0, 0, 1, QRect(0, 0, 40, 20)},         // the bitmap's pixels as hundredths
        {2, 1, 3, 1, 0, QRect(20, 16, 30, 16)},       // columns and lines
        {24, 24, 12, 12, 3, QRect(100, 100, 50, 50)}, // 24ths of an inch
    };
    for (const auto& c : cases) {
        {
            TPrnOut out(&info);
            out.AddImage(logo.c_str(), 0, 1, c.x, c.y, c.dx, c.dy, c.measure);
            // An empty string makes a page without letters, which could otherwise cover red pixels
            // and spoil the exact count.
            out << data << form(0) << "" << linefeed << formfeed;
            ASSERT_EQ(out.End(), 1);
        }
        QImage img = drawJob();
        QRect r = c.rect;
        // QRect's right() and bottom() name the last pixel inside, while colored() stops before
        // its end values, hence the + 1. The same count over the whole page below proves that no
        // red lies outside.
        EXPECT_EQ(colored(img, kRed, r.left(), r.top(), r.right() + 1, r.bottom() + 1), r.width() * r.height())
            << c.measure << " " << c.dx << "x" << c.dy;
        EXPECT_EQ(colored(img, kRed, 0, 0, 1000, 1400), r.width() * r.height()) << c.measure;
    }
}

TEST_F(RenderTest, PictureItemsAcceptedOrRefused) {
    pagetest::writeFile(tmp.file("kepek.ini"),
                        "[BAL]\r\nPATH=a.bmp\r\nWHERE=bal\r\nLAYOUT=felül\r\nMEASURE=mm\r\nX=100\r\nDX=500\r\n"
                        "[JOBB]\r\nPATH=b.bmp\r\nWHERE=JOBB\r\nMEASURE=pont\r\nCOPIES=2\r\n"
                        "[HARMAS, vesszovel]\r\nPATH=c.bmp\r\nWHERE=3\r\nLAYOUT=alul\r\nMEASURE=valami\r\n"
                        "[NINCSPATH]\r\nWHERE=1\r\n[NEGATIV]\r\nPATH=d.bmp\r\nDY=-1\r\n");
    // An item with an empty file name, "#,LOGO", is read from the profile, so this section is
    // written there and not in kepek.ini.
    WriteProfileString("LOGO", "PATH", "w.bmp");
    WriteProfileString("LOGO", "WHERE", "LEFT");
    std::string ini = tmp.file("kepek.ini");
    // The path comes last, so it may contain commas, and so may a section name. Refused are a page
    // below -2, an unknown layout, a negative size or measure, missing fields and a section
    // without PATH. An unknown MEASURE word is not refused but read as 1.
    struct {
        std::string item;
        bool accepted;
        int where, layout, copies, measure;
        long x, dx;
        const char* path;
    } cases[] = {
        {"0,257,150,0,768,1114,1,c:\\kep\\logo.bmp", true, 0, 1, 1, 1, 150, 768, "c:\\kep\\logo.bmp"},
        {"5,511,1,2,3,4,0,x.bmp,y", true, 5, -1, 1, 0, 1, 3, "x.bmp,y"},
        {"0,-1,0,0,0,0,1,x.bmp", true, 0, -1, 0, 1, 0, 0, "x.bmp"},
        {"-3,1,0,0,0,0,1,x.bmp", false, 0, 0, 0, 0, 0, 0, ""},
        {"0,1,0,0,-1,0,1,x.bmp", false, 0, 0, 0, 0, 0, 0, ""},
        {"0,2,0,0,0,0,1,x.bmp", false, 0, 0, 0, 0, 0, 0, ""},
        {"0,1,0,0,0,0,-1,x.bmp", false, 0, 0, 0, 0, 0, 0, ""},
        {"0,1,0,0,0,0", false, 0, 0, 0, 0, 0, 0, ""},
        {"", false, 0, 0, 0, 0, 0, 0, ""},
        {"#" + ini + ",BAL", true, -2, -1, 0, 2, 100, 500, "a.bmp"},
        {"#" + ini + ",JOBB", true, -1, 1, 2, 3, 0, 0, "b.bmp"},
        {"#" + ini + ",HARMAS, vesszovel", true, 3, 1, 0, 1, 0, 0, "c.bmp"},
        {"#" + ini + ",NINCSPATH", false, 0, 0, 0, 0, 0, 0, ""},
        {"#" + ini + ",NEGATIV", false, 0, 0, 0, 0, 0, 0, ""},
        {"#" + ini, false, 0, 0, 0, 0, 0, 0, ""},
        {"#,LOGO", true, -2, 1, 0, 1, 0, 0, "w.bmp"},
    };
    for (const auto& c : cases) {
        TPictures pics(2);
        std::string item = sys::FromUtf8(c.item);
        EXPECT_EQ(pics.AddPicture(item.data(), 0), c.accepted ? 1 : 0) << c.item;
        // Stops the test when the count is wrong, because GetPicture(0) needs an accepted picture.
        ASSERT_EQ(pics.GetCount(), c.accepted ? 1 : 0) << c.item;
        if (!c.accepted) continue;
        const TBitmapRef& b = pics.GetPicture(0);
        EXPECT_EQ(b.Where, c.where) << c.item;
        EXPECT_EQ(b.Layout, c.layout) << c.item;
        EXPECT_EQ(b.Copies, c.copies) << c.item;
        EXPECT_EQ(b.Measure, c.measure) << c.item;
        EXPECT_EQ(b.X, c.x) << c.item;
        EXPECT_EQ(b.DX, c.dx) << c.item;
        EXPECT_STREQ(b.Path, c.path) << c.item;
        EXPECT_EQ(b.Position, 0);
    }
}

TEST_F(RenderTest, AMissingPictureIsReportedOnceAndTinyOnesAreNotDrawn) {
    // The error box comes up while the printout is being built, so the answer has to be in place
    // before that.
    answerDialogs([](TDialog&) { return 2; });
    std::string tiny = bitmap("pont.bmp", 1, 1, kRed);
    std::string good = bitmap("logo.bmp", 40, 20, kRed);
    std::string missing = tmp.file("nincs.bmp");
    {
        TPrnOut out(&info);
        out.AddImage(missing.c_str(), 0, 1, 0, 0, 100, 100, 1);
        out.AddImage(good.c_str(), 0, 1, 300, 0, 100, 50, 1);
        out.AddImage(tiny.c_str(), 0, 1, 500, 0, 100, 100, 1);
        out << data << form(0) << "x" << linefeed;
        ASSERT_EQ(out.End(), 1);
    }
    TXyPrevPrnPrintout p("Lista", &info);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].templ, "ERROR_DLG");
    EXPECT_EQ(sys::ToUtf8(dialogs[0].caption), "Nyomtatási hiba");
    EXPECT_EQ(sys::ToUtf8(dialogs[0].lines[1]), "Nem lehet megnyitni a");
    EXPECT_EQ(dialogs[0].lines[2], missing);
    EXPECT_EQ(sys::ToUtf8(dialogs[0].lines[3]), "kép file-t!");
    QImage img = draw(p, 1, 1);
    // The missing picture leaves its place empty, the good one fills its 100 by 50 pixels, and the
    // 1 by 1 bitmap is not stretched to the 100 by 100 it asked for.
    EXPECT_EQ(colored(img, kRed, 0, 0, 300, 1400), 0);
    EXPECT_EQ(colored(img, kRed, 300, 0, 400, 50), 100 * 50);
    EXPECT_EQ(colored(img, kRed, 400, 0, 1000, 1400), 0);
}

TEST_F(RenderTest, PreviewPrintoutMovesFromPageToPage) {
    compose([](TPrnOut& out) {
        out << data;
        for (int i = 0; i < 4; ++i) out << form(0) << "sor" << linefeed << formfeed;
    });
    TXyPreviewPrintout p("Lista", &info);
    // The moves build on each other. -1 goes to the first page, -2 back, -3 on and -4 to the last,
    // stopping at both ends. A positive number is a page, and 0, 5 and -5 change nothing in this
    // four-page job.
    struct {
        int move, page;
    } steps[] = {{-2, 1}, {-1, 1}, {-3, 2}, {-3, 3}, {-4, 4}, {-3, 4}, {-4, 4}, {-2, 3},
                 {-1, 1}, {0, 1},  {5, 1},  {3, 3},  {-5, 3}, {4, 4},  {1, 1}};
    for (const auto& s : steps) {
        p.PaintPage(s.move);
        EXPECT_EQ(p.GetCurrentPage(), s.page) << s.move;
        // The queue keeps a page position of its own, which has to move together with the
        // printout's.
        EXPECT_EQ(p.Queue()->GetCurrentPage(), s.page) << s.move;
    }
}

}  // namespace
