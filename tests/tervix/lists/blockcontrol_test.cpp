// Receipt lines byte by byte: fields by width, alignment and style on both printer types, the
// code page, the cut at the line's end, and the feed and cut at the end of the receipt.
#include <fstream>
#include <vector>

#include "listtest.h"
#include "tervix/lists/blockcontrol.h"

namespace {

// One AddField call. The cases use align 0 for left, 1 for centred and 2 for right, and style 0
// for plain, 1 for underline, 2 for bold and 3 for highlight.
struct Field {
    int width, align;
    const char* text;
    int style;
};
struct LineCase {
    const char* name;
    int printerType, highlight, codePage;
    std::vector<Field> fields;
    std::string expected;  // the line PrintLine prints
};
// GoogleTest finds this by argument lookup and shows the case name in its messages instead of a
// dump of the struct's bytes.
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class ReceiptLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(ReceiptLineTest, Bytes) {
    const LineCase& c = GetParam();
    std::vector<std::string> lines;
    {
        BlockControl b(nullptr);
        b.SetLineSink([&](const std::string& l) { lines.push_back(l); });
        b.printerType = c.printerType;
        b.highlight = c.highlight;
        b.codePage = c.codePage;
        for (const Field& f : c.fields) b.AddField(f.width, f.align, f.text, f.style);
        b.PrintLine();
        // The control writes the end of the receipt when it is destroyed at the brace below;
        // taking the sink away first keeps those lines out of `lines`.
        b.SetLineSink(nullptr);
    }
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], c.expected);
}

const std::string E(1, 27);
// Centring "AB" in 7 leaves 5 blanks, 2 on the left and 3 on the right; with one spare blank it
// goes to the right. Style codes enclose the text but not the fill blanks. The zero byte of
// BoldType1 is a std::string because a literal would end there.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReceiptLineTest,
    ::testing::Values(
        LineCase{"LeftThenRight", 0, 1, 0, {{6, 0, "ABC", 0}, {4, 2, "12", 0}}, "ABC     12"},
        LineCase{"CentredWithRoom", 0, 1, 0, {{7, 1, "AB", 0}}, "  AB   "},
        LineCase{"CentredOneBlankLeft", 0, 1, 0, {{3, 1, "AB", 0}}, "AB "},
        LineCase{"TextCutToWidth", 0, 1, 0, {{4, 0, "ABCDEFG", 0}}, "ABCD"},
        LineCase{"BoldType0", 0, 1, 0, {{4, 0, "AB", 2}}, E + "EAB" + E + "F  "},
        LineCase{"BoldType1", 1, 1, 0, {{4, 0, "AB", 2}},
                 E + "E\x01" + E + "EAB" + E + "E" + std::string(1, '\0') + E + "F  "},
        LineCase{"UnderlineRight", 0, 1, 0, {{4, 2, "AB", 1}}, "  " + E + "-1AB" + E + "-0"},
        LineCase{"HighlightOn", 0, 1, 0, {{2, 0, "AB", 3}}, E + "4AB" + E + "5"},
        LineCase{"HighlightOff", 0, 0, 0, {{2, 0, "AB", 3}}, "AB"},
        LineCase{"CodePage852", 0, 1, 2, {{4, 0, "\xE1\xC1\xF5", 0}}, "\xA0\xB5\x8B "},
        LineCase{"FieldsPastTheLineAreCut", 0, 1, 0, {{40, 0, "A", 0}, {30, 2, "B", 0}},
                 "A" + std::string(62, ' ')}),  // 63 bytes: the "B" is left out
    [](const auto& info) { return std::string(info.param.name); });

// The width asked for does not set the line length: 50 is cut to 40, and 5 gives "    7" followed
// by 35 blanks, again 40.
TEST(ReceiptTest, PrintFieldPrintsFortyBytes) {
    std::vector<std::string> lines;
    BlockControl b(nullptr);
    b.SetLineSink([&](const std::string& l) { lines.push_back(l); });
    b.PrintField(50, 0, std::string(70, 'X').c_str(), 0);
    b.PrintField(5, 2, "7", 0);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], std::string(40, 'X'));
    EXPECT_EQ(lines[1], "    7" + std::string(35, ' '));
    b.SetLineSink(nullptr);
}

// `profile` is the text of USER.INI. No field is printed in these cases, so `expected` holds just
// the closing feeds and the cut.
struct EndCase {
    const char* name;
    const char* profile;
    std::vector<std::string> expected;
};
void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }
class ReceiptEndTest : public ::testing::TestWithParam<EndCase> {};
TEST_P(ReceiptEndTest, FeedAndCut) {
    AnsiString dir = sys::MakePrivateTempFolder("blokk");
    AnsiString ini = dir + "/USER.INI";
    ASSERT_TRUE(sys::AtomicWriteFile(ini, GetParam().profile));
    std::vector<std::string> lines;
    {
        BlockControl b(nullptr);
        b.ReadProfile(ini.c_str(), nullptr);
        b.SetLineSink([&](const std::string& l) { lines.push_back(l); });
    }  // the end of the receipt is written when the control goes
    EXPECT_EQ(lines, GetParam().expected);
    sys::RemoveDirTree(dir);
}
// LASTLINECUTTER=2 gives two empty lines before the cut command. In "\x1b" "d1" the literal is
// split because d and 1 are hex digits and would be read into the escape; the m of "\x1bm" is not
// one.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReceiptEndTest,
    ::testing::Values(EndCase{"CutterType1", "[BLOKK]\nCUTTER=1\nTYPE=1\nLASTLINECUTTER=2\n", {"", "", "\x1bm"}},
                      EndCase{"CutterType0", "[BLOKK]\nCUTTER=1\nLASTLINECUTTER=1\n", {"", "\x1b" "d1"}},
                      EndCase{"NoCutter", "[BLOKK]\nLASTLINE=2\n", {"", "", ""}},
                      EndCase{"Defaults", "", std::vector<std::string>(8, "")}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
