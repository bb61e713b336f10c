/*
 * Checks how form files are read, written and compared: ini files whose SETUP section holds the
 * fonts and whose other sections each hold the header, headline, footer and data lines of one
 * form. The parsing tests hand single lines to a TFormatFile without a file name; the others write
 * or save a file in the fixture's temporary folder and load it again. A model is built by
 * gathering cells with AddFormat and closing them into a line with AddHeader, AddHeadline,
 * AddFooter or AddData. Save empties the model, so a round trip needs a second one to compare
 * with.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <string>

#include "pageout/formfile.h"
#include "pageout/printinfo.h"
#include "platform/sys/profile.h"
#include "testutil.h"

namespace {

class FormFileTest : public ::testing::Test {
protected:
    // Only the path is made here; a test that wants the file has to write it.
    void SetUp() override { ini = tmp.file("lista.ini"); }

    // Parses a text that should give one cell. If it gives none, the failure is noted and a
    // default cell returned, so the caller never indexes an empty line.
    TFormat lineCell(const char* text) {
        TFormatFile f("", "", 0);
        TFormatLine line;
        f.AnalyseLine(text, line);
        EXPECT_EQ(line.size(), 1u) << text;
        return line.empty() ? TFormat() : line[0];
    }

    pagetest::TempFolder tmp;
    std::string ini;
};

TEST_F(FormFileTest, CellsOfAFormLine) {
    TFormatFile f("", "", 0);
    // A cell needs at least six numbers and its closing semicolon. Parsing ends at the first cell
    // that lacks either, so in the third case the good cell after the short one is not taken.
    struct {
        const char* text;
        size_t cells;
    } cases[] = {{"0,0,0,0,0,10;", 1},
                 {"0,0,0,0,0;", 0},
                 {"0,0,0,0,0,10;0,0,0,0;0,0,0,20,0,10;", 1},
                 {"0,0,0,0,0,10;0,0,2,30,0,12,1;", 2},
                 {"0,0,0,0,0,10;0,0,2,30,0,12", 1},
                 {";0,0,0,0,0,10;", 0},
                 {"", 0},
                 {" 1, 2 ,3,4x,5,6,7,8,9,10,11;", 1}};
    for (const auto& c : cases) {
        TFormatLine line;
        // The result is 1 even for a line without cells; only the size of the line tells.
        EXPECT_EQ(f.AnalyseLine(c.text, line), 1);
        EXPECT_EQ(line.size(), c.cells) << c.text;
    }
    TFormat a = lineCell("0,0,0,0,0,10;");
    EXPECT_EQ(a.X, 0);
    EXPECT_EQ(a.Width, 10);
    EXPECT_EQ(a.Height, 0);
    EXPECT_EQ(a.Font, 0);
    EXPECT_EQ(a.Color, 0);
    // A background colour that is not given is 16777215, or 0xFFFFFF, white.
    EXPECT_EQ(a.BkColor, 16777215);
    // The numbers are flags, font, alignment, x, y, width, height, colour and background. Blanks
    // around a number and letters after it do no harm, so "4x" is 4, and the tenth and eleventh
    // numbers do not reach LineWidth.
    TFormat b = lineCell(" 1, 2 ,3,4x,5,6,7,8,9,10,11;");
    EXPECT_EQ(b.Flags, 1);
    EXPECT_EQ(b.Font, 2);
    EXPECT_EQ(b.X, 4);
    EXPECT_EQ(b.Height, 7);
    EXPECT_EQ(b.Color, 8);
    EXPECT_EQ(b.BkColor, 9);
    EXPECT_EQ(b.LineWidth, 76);
    TFormat c = lineCell("1,0,2,-150,250,600,0,255;");
    EXPECT_EQ(c.X, -150);
    EXPECT_EQ(c.Color, 255);
    EXPECT_EQ(c.BkColor, 16777215);
}

TEST_F(FormFileTest, FontLines) {
    TFormatFile f("", "", 0);
    // A font line is flags, pitch, size and face, then up to 13 numbers of the logical font.
    // Without a face the line is refused and adds no font, which leaves three after these six
    // calls.
    EXPECT_EQ(f.AnalyseFontLine("8,12.00,12,Courier New", ""), 1);
    EXPECT_EQ(f.AnalyseFontLine("256,10.00,12,Arial,10,0,0,0,400,0,0,0,238,3,2,1,34", "fej"), 1);
    EXPECT_EQ(f.AnalyseFontLine("128,17.5,10,Times New Roman,-20,0,0,0,700", ""), 1);
    EXPECT_EQ(f.AnalyseFontLine("8", ""), 0);
    EXPECT_EQ(f.AnalyseFontLine("8,12.00", ""), 0);
    EXPECT_EQ(f.AnalyseFontLine("8,12.00,12", ""), 0);
    ASSERT_EQ(f.GetFontFormat().size(), 3u);
    const TFormatFont& courier = f.GetFontFormat()[0];
    EXPECT_EQ(courier.Flags, 8u);
    EXPECT_FLOAT_EQ(courier.Pitch, 12.0f);
    EXPECT_STREQ(courier.LogFont.lfFaceName, "Courier New");
    EXPECT_EQ(courier.HasLogFont, 0);
    const TFormatFont& arial = f.GetFontFormat()[1];
    EXPECT_EQ(arial.HasLogFont, 1);
    EXPECT_EQ(arial.LogFont.lfHeight, 10);
    EXPECT_EQ(arial.LogFont.lfCharSet, 238);
    EXPECT_EQ(arial.LogFont.lfPitchAndFamily, 34);
    EXPECT_STREQ(arial.Name, "fej");
    const TFormatFont& times = f.GetFontFormat()[2];
    // Height, width, escapement, orientation and weight are the five numbers given, so 700 is the
    // weight.
    EXPECT_EQ(times.LogFont.lfWeight, 700);
    EXPECT_EQ(times.LogFont.lfOutPrecision, 3);  // missing trailing numbers keep their defaults
    EXPECT_EQ(times.LogFont.lfPitchAndFamily, 49);
}

TEST_F(FormFileTest, LoadStopsAtTheFirstMissingKey) {
    pagetest::writeFile(ini,
                        "[SETUP]\r\nVersion=1.00\r\nFont#1=8,12.00,12,Courier New\r\nFont%1=alap\r\n"
                        "Font#2=rossz\r\nFont#3=0,10.00,12,Arial\r\nFont#5=0,10.00,12,Elveszett\r\n"
                        "[KESZLET]\r\nNAME=Keszlet\r\nHEADER#1=0,0,0,0,0,30;\r\nHEADER#3=0,0,0,0,0,40;\r\n"
                        "DATA#1=;\r\nDATA#2=0,0,0,0,0,10;0,0,2,30,0,12,1;\r\nDATA#3=0,1,1,5,0,20,0,0,255;\r\n");
    TPrintInfo info;
    info.SetFormFile(ini.c_str());
    // The section is found although the file writes it in capitals.
    info.SetFormFileSection("keszlet");
    // The last argument 1 loads the file at once; with 0 the model starts empty.
    TFormatFile f(&info, 1);
    EXPECT_TRUE(f.isOK());
    EXPECT_STREQ(f.GetQueueId(), "1.00");
    EXPECT_EQ(f.GetFontFormat().size(), 2u);  // the malformed font is skipped; the list ends at Font#4
    EXPECT_EQ(f.GetHeaderFormat().size(), 1u);
    ASSERT_EQ(f.GetDataFormat().size(), 3u);
    // A lone semicolon is an empty line that still counts, so it keeps its place and the list goes
    // on to DATA#2.
    EXPECT_EQ(f.GetDataFormat()[0].size(), 0u);
    EXPECT_EQ(f.GetDataFormat()[1].size(), 2u);
    EXPECT_EQ(f.GetDataFormat()[2][0].BkColor, 255);
    EXPECT_STREQ(f.GetFormatName(), "");  // the name is written, never read

    // A file that does not exist is no error, it just gives no fonts; an empty file name makes
    // LoadFont answer 0.
    TFormatFile missing(tmp.file("nincs.ini").c_str(), "KESZLET", 1);
    EXPECT_TRUE(missing.isOK());
    EXPECT_EQ(missing.GetFontFormat().size(), 0u);
    EXPECT_EQ(missing.LoadFont(), 1);
    TFormatFile noName("", "KESZLET", 1);
    EXPECT_EQ(noName.LoadFont(), 0);
}

// Builds a model with every kind of line and font.
void buildModel(TFormatFile& f, int dataLines) {
    TFormatFont courier;
    courier.Flags = 8;
    courier.Pitch = 12;
    std::strcpy(courier.LogFont.lfFaceName, "Courier New");
    std::strcpy(courier.Name, "alap");
    f.AddFonts(courier);
    TFormatFont arial;
    arial.Flags = 256;
    arial.HasLogFont = 1;
    arial.LogFont.lfHeight = 10;
    arial.LogFont.lfCharSet = 238;
    std::strcpy(arial.LogFont.lfFaceName, "Arial");
    f.AddFonts(arial);

    TFormat cell;
    cell.Width = 30;
    f.AddFormat(cell);
    f.AddHeader();
    // The header has taken the gathered cell, so nothing is pending and the headline is stored
    // without cells.
    f.AddHeadline();  // an empty line
    TFormat colored;
    colored.Flags = 1;
    colored.X = 250;
    colored.Y = 100;
    colored.BkColor = 0xC0C0C0;
    f.AddFormat(colored);
    f.AddFormat(cell);
    f.AddFooter();
    for (int i = 0; i < dataLines; ++i) {
        TFormat d;
        d.X = i * 10;
        d.Align = 2;
        d.Height = 1;
        d.Color = i;  // black for the first one
        f.AddFormat(d);
        f.AddData();
    }
}

TEST_F(FormFileTest, RoundTrip) {
    TFormatFile f(ini.c_str(), "KESZLET", 0);
    f.SetFormatName("Keszletlista");
    buildModel(f, 3);
    TFormatFile expected(ini.c_str(), "KESZLET", 0);
    buildModel(expected, 3);

    EXPECT_EQ(f.Save(), 1);
    EXPECT_EQ(f.GetFontFormat().size(), 0u);  // the model is empty after a save
    EXPECT_EQ(f.GetDataFormat().size(), 0u);
    EXPECT_EQ(f.Load(), 1);

    ASSERT_EQ(f.GetFontFormat().size(), 2u);
    EXPECT_TRUE(f.GetFontFormat()[0] == expected.GetFontFormat()[0]);
    EXPECT_TRUE(f.GetFontFormat()[1] == expected.GetFontFormat()[1]);
    EXPECT_STREQ(f.GetFontFormat()[0].Name, "alap");
    struct {
        const TFormatLines& got;
        const TFormatLines& want;
    } parts[] = {{f.GetHeaderFormat(), expected.GetHeaderFormat()},
                 {f.GetHeadLineFormat(), expected.GetHeadLineFormat()},
                 {f.GetFooterFormat(), expected.GetFooterFormat()},
                 {f.GetDataFormat(), expected.GetDataFormat()}};
    for (const auto& p : parts) {
        ASSERT_EQ(p.got.size(), p.want.size());
        for (size_t i = 0; i < p.got.size(); ++i) {
            ASSERT_EQ(p.got[i].size(), p.want[i].size());
            for (size_t k = 0; k < p.got[i].size(); ++k) {
                EXPECT_TRUE(p.got[i][k] == p.want[i][k]) << i << "/" << k;
                // Fonts are compared separately because operator== of TFormat leaves them out.
                EXPECT_EQ(p.got[i][k].Font, p.want[i][k].Font);
            }
        }
    }
    std::string file = pagetest::readFile(ini);
    EXPECT_NE(file.find("Font#1=8,12.00,12,Courier New\r\n"), std::string::npos);
    EXPECT_NE(file.find("Font#2=256,10.00,12,Arial,10,0,0,0,400,0,0,0,238,3,2,1,49\r\n"), std::string::npos);
    // The second cell drops its colours, as both are the defaults. The first has to write colour 0
    // to reach the background after it: 12632256 is 0xC0C0C0.
    EXPECT_NE(file.find("FOOTER#1=1,1,0,250,100,10,0,0,12632256;0,1,0,0,0,30,0;\r\n"), std::string::npos);
    EXPECT_NE(file.find("HEADLINE#1=;\r\n"), std::string::npos);
    EXPECT_NE(file.find("NAME=Keszletlista\r\n"), std::string::npos);
}

TEST_F(FormFileTest, ShorterSaveRemovesStaleEntries) {
    {
        TFormatFile f(ini.c_str(), "KESZLET", 0);
        buildModel(f, 6);
        ASSERT_EQ(f.Save(), 1);
        // the same model saved again, shorter
        buildModel(f, 2);
        // One font fewer and no name for the other: both Font#2 and Font%1 must leave the file.
        // KESZLET is its only form here; the next test has a second one.
        f.GetFontFormat().resize(1);
        f.GetFontFormat()[0].Name[0] = 0;
        ASSERT_EQ(f.Save(), 1);
    }
    TFormatFile f(ini.c_str(), "KESZLET", 1);
    // Loading runs on until a number is missing, so a DATA#3 left from the first save would be
    // read as part of this form.
    EXPECT_EQ(f.GetDataFormat().size(), 2u);
    ASSERT_EQ(f.GetFontFormat().size(), 1u);
    EXPECT_STREQ(f.GetFontFormat()[0].Name, "");
    std::string file = pagetest::readFile(ini);
    EXPECT_EQ(file.find("DATA#3"), std::string::npos);
    EXPECT_EQ(file.find("DATA#6"), std::string::npos);
    EXPECT_EQ(file.find("Font#2"), std::string::npos);
    EXPECT_EQ(file.find("Font%1"), std::string::npos);

    // A third, longer save must not bring back lines of the first one.
    {
        TFormatFile g(ini.c_str(), "KESZLET", 0);
        // Four lines would join on to a DATA#5 and DATA#6 left by the first save and load as six.
        buildModel(g, 4);
        ASSERT_EQ(g.Save(), 1);
    }
    TFormatFile h(ini.c_str(), "KESZLET", 1);
    EXPECT_EQ(h.GetDataFormat().size(), 4u);
}

// The font table of "SETUP" serves every form of the file: a model of another form with fewer
// fonts, or none, leaves the fonts that the other forms use.
TEST_F(FormFileTest, ModelWithFewerFontsKeepsTheSharedFontTable) {
    {
        TFormatFile first(ini.c_str(), "KESZLET", 0);
        buildModel(first, 2);
        ASSERT_EQ(first.Save(), 1);
    }
    for (int fonts : {1, 0}) {
        TFormatFile other(ini.c_str(), "SZALLITO", 0);
        buildModel(other, 1);
        // The form is saved with one font and then with none, over a table that holds two.
        other.GetFontFormat().resize(static_cast<size_t>(fonts));
        ASSERT_EQ(other.Save(), 1) << fonts;
        TFormatFile back(ini.c_str(), "KESZLET", 1);
        ASSERT_EQ(back.GetFontFormat().size(), 2u) << fonts;
        EXPECT_STREQ(back.GetFontFormat()[0].Name, "alap") << fonts;
        EXPECT_STREQ(back.GetFontFormat()[1].LogFont.lfFaceName, "Arial") << fonts;
        EXPECT_EQ(back.GetDataFormat().size(), 2u) << fonts;
    }
}

TEST_F(FormFileTest, FailedWriteIsReported) {
    // A folder where the file should be, and a file in a folder that does not exist: no write
    // can succeed, whatever the rights of the test.
    std::string folder = tmp.file("lista.ini");
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    for (const std::string& name : {folder, tmp.file("nincs/lista.ini")}) {
        TFormatFile f(name.c_str(), "KESZLET", 0);
        buildModel(f, 2);
        EXPECT_EQ(f.SaveFont(), 0) << name;
        EXPECT_EQ(f.SaveFormat(), 0) << name;
        EXPECT_EQ(f.SaveData(1), 0) << name;
        EXPECT_EQ(f.Save(), 0) << name;
    }
}

TEST_F(FormFileTest, PartWritersNeedAFileAndASection) {
    TFormatFile f("", "KESZLET", 0);
    buildModel(f, 1);
    EXPECT_EQ(f.SaveHeader(1), 0);
    EXPECT_EQ(f.SaveFont(), 0);
    EXPECT_EQ(f.SaveFormat(), 0);
    TFormatFile g(ini.c_str(), "KESZLET", 0);
    buildModel(g, 2);
    // The argument is the number of the first line written: two lines from 5 on become DATA#5 and
    // DATA#6.
    EXPECT_EQ(g.SaveData(5), 1);
    std::string file = pagetest::readFile(ini);
    EXPECT_NE(file.find("DATA#6="), std::string::npos);
    TFormatData empty;
    // Having nothing to write is not a failure.
    EXPECT_EQ(g.WriteFormatData(empty, 1), 1);
}

TEST(FormEquality, FontIsNotCompared) {
    TFormat a, b;
    b.Font = 3;
    EXPECT_TRUE(a == b);
    b.BkColor = 0;
    EXPECT_FALSE(a == b);
    TFormatFont x, y;
    y.Size = 20;
    EXPECT_FALSE(x == y);
    x.HasLogFont = 1;
    // One side with a logical font is enough, and the sizes, which still differ, are then passed
    // over.
    EXPECT_TRUE(x == y);  // with a logical font only the logical fonts count
}

TEST(FormNames, Setters) {
    TFormatFile f("a.ini", "S", 0);
    // An empty or null name is ignored and the earlier one stays.
    f.SetSection("");
    f.SetFileName(nullptr);
    EXPECT_STREQ(f.GetSection(), "S");
    EXPECT_STREQ(f.GetFileName(), "a.ini");
    f.SetSection(std::string(200, 'x').c_str());
    // Overlong texts are cut, not refused: 200 characters to 127 here, 100 to 63 for the queue id.
    EXPECT_EQ(std::strlen(f.GetSection()), 127u);
    f.SetQueueId(std::string(100, 'q').c_str());
    EXPECT_EQ(std::strlen(f.GetQueueId()), 63u);
}

}  // namespace
