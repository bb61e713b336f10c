/*
 * Compares the program's code page tables with iconv, which serves as an independent reference,
 * and then checks the conversions built on them. Two parameterised tests run over six pages: one
 * looks at single table entries, the other sends all 256 byte values through Unicode and back.
 * Plain tests cover recoding between pages, characters a page lacks and malformed UTF-8.
 */
#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

#include "platform/sys/codepage.h"

namespace {

// What iconv makes of one byte of a page, in UTF-16 (0 when iconv has no character for it).
char16_t iconvByte(const char* page, unsigned char byte) {
    // The LE name fixes the byte order and keeps iconv from writing a byte order mark, so a
    // character of the basic plane gives exactly two bytes.
    iconv_t cd = iconv_open("UTF-16LE", page);
    if (cd == reinterpret_cast<iconv_t>(-1)) return 0xFFFF;
    char in[1] = {static_cast<char>(byte)};
    char out[8] = {};
    char* ip = in;
    char* op = out;
    size_t il = 1, ol = sizeof out;
    size_t r = iconv(cd, &ip, &il, &op, &ol);
    iconv_close(cd);
    // Byte 0 converts to U+0000 and so also yields 0, which makes the caller skip it as if it were
    // undefined.
    if (r == static_cast<size_t>(-1) || op - out != 2) return 0;
    return static_cast<char16_t>(static_cast<unsigned char>(out[0]) | (static_cast<unsigned char>(out[1]) << 8));
}

struct Page { sys::CodePage cp; const char* iconvName; };

class CodePageTable : public ::testing::TestWithParam<Page> {};

}  // namespace

TEST_P(CodePageTable, EveryByteMatchesIconv) {
    const Page p = GetParam();
    const char16_t* table = sys::CodePageTable(p.cp);
    int checked = 0;
    for (int b = 0; b < 256; ++b) {
        char16_t expected = iconvByte(p.iconvName, static_cast<unsigned char>(b));
        ASSERT_NE(expected, 0xFFFF) << "iconv lacks " << p.iconvName;
        if (expected == 0) continue;  // iconv leaves the byte undefined
        EXPECT_EQ(table[b], expected) << p.iconvName << " byte " << b;
        ++checked;
    }
    // CP1250 and CP1252 each leave five bytes undefined and byte 0 is skipped, so the lowest count
    // is 256 - 5 - 1 = 250.
    EXPECT_GE(checked, 250);
}

TEST_P(CodePageTable, EveryByteSurvivesUnicode) {
    const Page p = GetParam();
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    // Bytes with no character on the page must survive too, so the conversion may not turn them
    // into a question mark.
    EXPECT_EQ(sys::FromUtf8(sys::ToUtf8(all, p.cp), p.cp), all);
    EXPECT_EQ(sys::FromUtf16(sys::ToUtf16(all, p.cp), p.cp), all);
}

INSTANTIATE_TEST_SUITE_P(Pages, CodePageTable,
                         ::testing::Values(Page{sys::CodePage::Cp1250, "CP1250"}, Page{sys::CodePage::Cp1252, "CP1252"},
                                           Page{sys::CodePage::Cp852, "CP852"}, Page{sys::CodePage::Cp850, "CP850"},
                                           Page{sys::CodePage::Cp437, "CP437"},
                                           Page{sys::CodePage::Iso8859_2, "ISO-8859-2"}),
                         [](const auto& info) {
                             std::string n = info.param.iconvName;
                             // Test names may hold letters, digits and underscores, so ISO-8859-2
                             // becomes ISO_8859_2.
                             for (char& c : n)
                                 if (c == '-') c = '_';
                             return n;
                         });

TEST(CodePage, RecodesBetweenPagesAndReplacesMissingCharacters) {
    // "ő" is 0xF5 in CP1250 and 0x8B in CP852; CP1252 has no ő.
    EXPECT_EQ(sys::Recode("\xF5", sys::CodePage::Cp1250, sys::CodePage::Cp852), "\x8B");
    EXPECT_EQ(sys::Recode("\xF5", sys::CodePage::Cp1250, sys::CodePage::Cp1252), "?");
    // The well-formed four-byte character costs one question mark, not four.
    EXPECT_EQ(sys::FromUtf8("a\xE2\x82\xAC\xF0\x9F\x98\x80", sys::CodePage::Cp1250), "a\x80?");
    EXPECT_EQ(sys::ToUtf8("\xE1"), "\xC3\xA1");
}

TEST(CodePage, MalformedUtf8BecomesTheReplacementCharacter) {
    const struct {
        const char* utf8;
        const char* cp1250;
    } cases[] = {
        {"\xC3\xA1", "\xE1"},                  // well-formed: á
        {"\xC0\xAF", "??"},                    // overlong "/"
        {"\xE0\x80\xAF", "???"},               // overlong "/" in three bytes
        {"\xC0\x80", "??"},                    // overlong zero byte
        {"\xED\xA0\x80", "???"},               // a surrogate
        {"\xF4\x90\x80\x80", "????"},          // beyond U+10FFFF
        {"\xF8\x88\x80\x80\x80", "?????"},     // five-byte form
        {"a\xC3", "a?"},                        // cut short
        {"\xA1" "b", "?b"},                     // a lone continuation byte
    };
    // Malformed input gives one question mark per rejected byte.
    for (const auto& c : cases) EXPECT_EQ(sys::FromUtf8(c.utf8), c.cp1250) << c.utf8;
}
