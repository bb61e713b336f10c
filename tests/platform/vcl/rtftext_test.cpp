// Reading the text of RTF documents: paragraphs, alignment, character formats, the code page's
// escapes and Unicode characters, the groups that hold no text, and the texts that are not RTF.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/vcl/rtftext.h"
#include "tests/platform/report/rtfreader.h"
#include "tests/casename.h"

namespace {

// Converts one UTF-16 unit at a time, which is enough here because no expected text needs a
// surrogate pair.
std::string Utf8(const std::u16string& s) {
    std::string out;
    for (char16_t c : s) out += rtfreader::Utf8(c);
    return out;
}

// One document and its expected text; the name becomes part of the test's name.
struct TextCase {
    const char* name;
    const char* rtf;
    const char* text;  // the paragraphs' texts, one per line, UTF-8
};

class RtfTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(RtfTextTest, ReadsTheShownText) {
    const TextCase& c = GetParam();
    // PlainText puts a newline between paragraphs and also for \line, so these cases cannot tell
    // the two apart. A closing \par adds no empty last paragraph.
    EXPECT_EQ(Utf8(rtf::Parse(c.rtf).PlainText()), c.text) << c.rtf;
}

INSTANTIATE_TEST_SUITE_P(
    Documents, RtfTextTest,
    ::testing::Values(
        TextCase{"egy_bekezdes", "{\\rtf1 Hello}", "Hello"},
        TextCase{"bekezdesek", "{\\rtf1 a\\par b\\par}", "a\nb"},
        TextCase{"ures_bekezdes_kozben", "{\\rtf1 a\\par\\par b}", "a\n\nb"},
        TextCase{"sortores_es_tab", "{\\rtf1 a\\line b\\tab c}", "a\nb\tc"},
        TextCase{"cp1250_escape", "{\\rtf1\\ansi\\ansicpg1250 \\'c1rv\\'edzt\\'fbr\\'f5 t\\'fck\\'f6rf\\'far\\'f3g\\'e9p}",
                 "Árvíztűrő tükörfúrógép"},
        TextCase{"unicode_helyettesitovel", "{\\rtf1\\uc1 \\u337?r\\u369?}", "őrű"},
        TextCase{"unicode_ket_helyettesito", "{\\rtf1\\uc2 \\u337\\'3f\\'3fk}", "ők"},
        TextCase{"unicode_negativ", "{\\rtf1 \\u-3?}", "\xEF\xBF\xBD"},
        TextCase{"fonttabla_es_info_kimarad",
                 "{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red0\\green0\\blue0;}{\\info{\\title Cim}}Szoveg}",
                 "Szoveg"},
        TextCase{"csillagos_cel_kimarad", "{\\rtf1{\\*\\generator Word;}{\\*\\ismeretlen x}Marad}", "Marad"},
        TextCase{"ismeretlen_vezerloszo_kimarad", "{\\rtf1 a\\sajatszo12 b\\masik c}", "abc"},
        TextCase{"jelek", "{\\rtf1 \\{x\\}\\\\y}", "{x}\\y"},
        TextCase{"sorvegek_nem_szoveg", "{\\rtf1 ab\r\ncd}", "abcd"},
        TextCase{"hatarolo_szokoz", "{\\rtf1\\b Fontos\\b0  szoveg}", "Fontos szoveg"}),
    [](const ::testing::TestParamInfo<TextCase>& i) { return casename::Make(i.index, i.param.name); });

TEST(RtfFormat, RunsCarryTheirFormatAndParagraphsTheirAlignment) {
    const rtf::Document d =
        rtf::Parse("{\\rtf1\\pard\\qc{\\b\\fs32 C\\'edm}\\par\\pard normal {\\i d\\'f6nt\\ul a}l\\ulnone t\\par}");
    ASSERT_EQ(d.paragraphs.size(), 2u);
    EXPECT_EQ(d.paragraphs[0].align, rtf::Paragraph::Center);
    EXPECT_EQ(d.paragraphs[1].align, rtf::Paragraph::Left) << "\\pard resets the alignment";
    const rtf::Document indented = rtf::Parse("{\\rtf1\\li360 a\\par b\\par\\pard c}");
    ASSERT_EQ(indented.paragraphs.size(), 3u);
    EXPECT_EQ(indented.paragraphs[1].leftIndent, 360) << "the indent goes on to the next paragraph";
    EXPECT_EQ(indented.paragraphs[2].leftIndent, 0) << "\\pard ends it";
    ASSERT_EQ(d.paragraphs[0].runs.size(), 1u);
    EXPECT_TRUE(d.paragraphs[0].runs[0].bold);
    EXPECT_EQ(d.paragraphs[0].runs[0].halfPoints, 32);
    const auto& runs = d.paragraphs[1].runs;
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(Utf8(runs[0].text), "normal ");
    EXPECT_FALSE(runs[0].bold) << "the group's bold ended with the group";
    // No \fs applies to this run, so it has the default of 24 half-points, which is 12 points.
    EXPECT_EQ(runs[0].halfPoints, 24);
    EXPECT_EQ(Utf8(runs[1].text), "dönt");
    EXPECT_TRUE(runs[1].italic);
    EXPECT_EQ(Utf8(runs[2].text), "a");
    EXPECT_TRUE(runs[2].italic && runs[2].underline);
    EXPECT_EQ(Utf8(runs[3].text), "lt") << "the italic group closed, the underline went with it";
    EXPECT_FALSE(runs[3].italic || runs[3].underline);
}

TEST(RtfFormat, TextsThatAreNotRtfAreRefused) {
    // Apart from texts without an RTF header, these break off or go wrong inside: a group left
    // open, an outer group open after its inner one closed, a hex escape cut short or with non-hex
    // digits, and a backslash with nothing after it.
    for (const char* bad : {"", "Sima szöveg", "{\\rtf1 nyitva", "{\\rtf1 {a}", "{\\rtf1 \\'4", "{\\rtf1 \\'zz}",
                            "{\\rtf1 vege\\"}) {
        EXPECT_THROW(rtf::Parse(bad), std::runtime_error) << bad;
    }
}

}  // namespace
