/*
 * Pins the behaviour of AnsiString as a string of CP1250 bytes with positions counted from 1.
 * Literals with the _a suffix are converted from the UTF-8 source, while plain char literals are
 * taken as bytes, so "\x80" equals the euro sign. The tests go from that conversion through
 * editing and case mapping to parsing and formatting numbers.
 */
#include <gtest/gtest.h>

#include <climits>

#include "platform/sys/ansistring.h"
#include "platform/sys/exceptions.h"
#include "platform/sys/format.h"

TEST(AnsiStringLiteral, ConvertsUtf8SourceToCp1250Bytes) {
    AnsiString s = "árvíztűrő tükörfúrógép ŐŰ"_a;
    const unsigned char expected[] = {0xE1, 'r', 'v', 0xED, 'z', 't', 0xFB, 'r', 0xF5, ' ', 't', 0xFC, 'k', 0xF6,
                                      'r', 'f', 0xFA, 'r', 0xF3, 'g', 0xE9, 'p', ' ', 0xD5, 0xDB};
    // Stops the test on a wrong length, since the loop indexes expected by s.Length(). The text is
    // 25 bytes in CP1250 but 36 in UTF-8.
    ASSERT_EQ(s.Length(), static_cast<int>(sizeof expected));
    for (int i = 0; i < s.Length(); ++i) EXPECT_EQ(static_cast<unsigned char>(s[i + 1]), expected[i]) << i;
    EXPECT_STREQ("Ft"_cp, "Ft");
    EXPECT_EQ(AnsiString("\x80"), "€"_a);
}

TEST(AnsiString, OneBasedEditing) {
    AnsiString s("abcdef");
    EXPECT_EQ(s.SubString(2, 3), "bcd");
    EXPECT_EQ(s.SubString(5, 10), "ef");
    // Position 0 lies before the text, so a window of two covers places 0 and 1 and yields only
    // "a".
    EXPECT_EQ(s.SubString(0, 2), "a");
    EXPECT_EQ(s.SubString(7, 1), "");
    EXPECT_EQ(s.Pos("cd"), 3);
    EXPECT_EQ(s.Pos("x"), 0);
    EXPECT_EQ(s.Pos(""), 0);
    AnsiString t = s;
    t.Insert("XY", 3);
    EXPECT_EQ(t, "abXYcdef");
    t.Delete(1, 2);
    EXPECT_EQ(t, "XYcdef");
    t.Delete(5, 100);
    EXPECT_EQ(t, "XYcd");
    EXPECT_EQ(AnsiString("a.b.c").LastDelimiter("."), 4);
    EXPECT_EQ(AnsiString(" \t x y \r\n").Trim(), "x y");
    EXPECT_EQ(AnsiString("  x ").TrimLeft(), "x ");
    EXPECT_EQ(AnsiString("  x ").TrimRight(), "  x");
}

TEST(AnsiString, CaseFollowsCp1250Letters) {
    EXPECT_EQ("árvíztűrő tükörfúrógép"_a.UpperCase(), "ÁRVÍZTŰRŐ TÜKÖRFÚRÓGÉP"_a);
    EXPECT_EQ("ŠŤŽĽŔ"_a.LowerCase(), "šťžľŕ"_a);
    EXPECT_EQ("ß"_a.UpperCase(), "ß"_a);
    EXPECT_EQ("őz"_a.AnsiCompareIC("ŐZ"_a), 0);
    EXPECT_TRUE(sys::StartsWithIC("Árvíz"_a.str(), "ár"_a.str()));
    EXPECT_LT(AnsiString("z"), "á"_a);  // bytes compare unsigned
}

TEST(AnsiString, NumberConversion) {
    struct Case { const char* text; bool ok; int value; };
    // Leading blanks pass, trailing ones fail. Hex may fill all 32 bits, so $FFFFFFFF wraps to -1,
    // while decimal 2147483648 is refused.
    const Case cases[] = {{"12", true, 12}, {"  -7", true, -7}, {"+3", true, 3}, {"$FF", true, 255},
                          {"0x10", true, 16}, {"12 ", false, 0}, {"", false, 0}, {"1a", false, 0},
                          {"2147483647", true, 2147483647}, {"2147483648", false, 0},
                          {"x1F", true, 31}, {"-$80000000", true, INT_MIN}, {"$FFFFFFFF", true, -1}};
    for (const auto& c : cases) {
        AnsiString s(c.text);
        EXPECT_EQ(s.ToIntDef(-999), c.ok ? c.value : -999) << c.text;
        EXPECT_EQ(s.ToIntDef(-999), StrToIntDef(s, -999)) << c.text;  // the one integer parse
        if (!c.ok) {
            EXPECT_THROW(s.ToInt(), EConvertError) << c.text;
        }
    }
    // Text to number and back uses a decimal comma; sprintf below keeps the point.
    EXPECT_DOUBLE_EQ(AnsiString("1,5").ToDouble(), 1.5);
    EXPECT_THROW(AnsiString("abc").ToDouble(), EConvertError);
    EXPECT_EQ(AnsiString().sprintf("%.4f|%05d", 1.5, 42), "1.5000|00042");
    EXPECT_EQ(AnsiString(2.5), "2,5");
    EXPECT_EQ(AnsiString(-12), "-12");
}
