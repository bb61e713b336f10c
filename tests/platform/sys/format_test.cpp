/*
 * Pins down the text that the float, currency, integer and boolean conversions write and accept,
 * mostly under Hungarian settings: decimal comma, 0xA0 between thousands, "Ft" as currency. Tables
 * of rows drive FormatFloat and FloatToStrF through parameterized suites; plain tests cover the
 * other conversions, where a rejected text must raise EConvertError. Calls without a settings
 * argument depend on process-wide defaults. Those defaults, the boolean text lists and the C
 * numeric locale outlive a single test, so a test or fixture that changes one puts it back.
 */
#include "platform/sys/format.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <cmath>
#include <limits>

#include "platform/sys/exceptions.h"
#include "platform/sys/rounding.h"
#include "tests/casename.h"

namespace {

// A single byte, so the expected texts are in a one-byte code page; in UTF-8 the same character
// would take two bytes.
const char NB = '\xA0';  // Hungarian thousands separator

AnsiString nb(const char* s) {  // "1_234" with the Hungarian separator in place of each '_'
    AnsiString r(s);
    // AnsiString counts its characters from 1, so the loop includes Length() and leaves out 0.
    for (int i = 1; i <= r.Length(); ++i)
        if (r[i] == '_') r[i] = NB;
    return r;
}

// The rows are stored when the suites are registered and read later, when the tests run. The
// format is a bare pointer, so its text must live that long; the expected text is held as a string
// of its own.
struct FloatCase {
    const char* format;
    double value;
    AnsiString expected;
};

// An empty fixture that lets two tables share one test body. The rows show that the section is
// chosen after rounding: under "0.00,;-0.00,;#", -0.004 becomes zero and gives an empty text,
// while -0.005 gives "-0,01". Halves go away from zero by their decimal digits: 1.005 gives "1,01"
// although the nearest double lies slightly below 1.005.
class FormatFloatTest : public ::testing::TestWithParam<FloatCase> {};

// Passes no settings, so each row relies on the Hungarian default being in force. In the exponent
// rows, the digits before the decimal point set the scale: 1234.5 with "00.0E+0" keeps two of them
// and gives "12,3E+2". "E+" always writes the exponent's sign, "E-" only a negative one: "1,23E03"
// against "1,23E-04".
TEST_P(FormatFloatTest, Hungarian) {
    const FloatCase& c = GetParam();
    EXPECT_EQ(FormatFloat(c.format, c.value), c.expected) << "format \"" << c.format << "\" of " << c.value;
}

// The display formats of the program.
INSTANTIATE_TEST_SUITE_P(ProgramFormats, FormatFloatTest, ::testing::Values(
    FloatCase{"0.00,;-0.00,;#", 1234567.891, nb("1_234_567,89")},
    FloatCase{"0.00,;-0.00,;#", -1234567.891, nb("-1_234_567,89")},
    FloatCase{"0.00,;-0.00,;#", 0.0, ""},
    FloatCase{"0.00,;-0.00,;#", -0.004, ""},   // shows as zero: the zero section
    FloatCase{"0.00,;-0.00,;#", 0.004, ""},
    FloatCase{"0.00,;-0.00,;#", -0.005, "-0,01"},
    FloatCase{"0.00,;-0.00,;#", 1.005, "1,01"},
    FloatCase{"0.00,;-0.00,;#", 2.675, "2,68"},
    FloatCase{"0.00,;-0.00,;#", 999.995, nb("1_000,00")},
    FloatCase{"0.00,;-0.00,;#", 123456789.125, nb("123_456_789,13")},
    FloatCase{"0.00,;-0.00,;#", 100.0, "100,00"},
    FloatCase{"0.00,;-0.00,;#", 0.5, "0,50"},
    FloatCase{"0.,;-0.,;#", 1234.5, nb("1_235")},
    FloatCase{"0.,;-0.,;#", -1234.5, nb("-1_235")},
    FloatCase{"0.,;-0.,;#", 0.4, ""},
    FloatCase{"0.,;-0.,;#", 0.5, "1"},
    FloatCase{"0.,;-0.,;#", 999.0, "999"},
    FloatCase{"0.0000,;-0.0000,;#", 1234.56789, nb("1_234,5679")},
    FloatCase{"0.000,;-0.000,;#", -0.0005, "-0,001"},
    FloatCase{"0%;-0%;#", 15.0, "15%"},
    FloatCase{"0%;-0%;#", -15.5, "-16%"},
    FloatCase{"0%;-0%;#", 0.0, ""},
    FloatCase{"#", 0.0, ""},
    FloatCase{"#", 12.7, "13"},
    FloatCase{"#", -3.0, "-3"},
    FloatCase{"#", 1234567.0, "1234567"},
    FloatCase{"0 sorszámon,;0,;#"_cp, 5.0, "5 sorszámon"_a},
    FloatCase{"0 sorszámon,;0,;#"_cp, 1234.0, nb("1_234 sorszámon"_cp)},
    FloatCase{"0 sorszámon,;0,;#"_cp, -7.0, "7"},
    FloatCase{"0 sorszámon,;0,;#"_cp, 0.0, ""}),
    [](const auto& info) {
        // googletest wants case names that are unique in a suite and free of punctuation, and the
        // formats are full of it. The row index is passed too, so a row inserted in the middle
        // shifts the index of the rows after it.
        const auto& p = info.param;
        return casename::Make(info.index, p.format, p.value);
    });

// Sections, placeholders, literals and exponents in general.
INSTANTIATE_TEST_SUITE_P(Semantics, FormatFloatTest, ::testing::Values(
    FloatCase{"0.00;-0.00", -0.004, "0,00"},   // rounds to zero: no "-0,00"
    FloatCase{"0.00", -0.004, "0,00"},
    FloatCase{"0.00", -2.5, "-2,50"},           // one section: a leading minus
    FloatCase{"0.00;(0.00)", -2.5, "(2,50)"},   // the negative section shows its own sign
    FloatCase{"0.00;;\"nulla\"", -3.0, "-3,00"}, // empty negative section: the positive one
    FloatCase{"0.00;;\"nulla\"", 0.0, "nulla"},
    FloatCase{"0.00;-0.00;", 0.0, "0,00"},       // empty zero section: the positive one
    FloatCase{";-0", 2.5, "2,5"},                // empty positive section: general format
    FloatCase{"", 2.5, "2,5"},
    FloatCase{"#,##0.00", 1234567.891, nb("1_234_567,89")},
    FloatCase{"#,##0.00", 12.0, "12,00"},
    FloatCase{"0.0#", 1.5, "1,5"},
    FloatCase{"0.0#", 1.25, "1,25"},
    FloatCase{"0.0#", 1.0, "1,0"},
    FloatCase{"0.0#", 1.255, "1,26"},
    FloatCase{"#.##", 0.5, ",5"},
    FloatCase{"#.##", 3.0, "3"},
    FloatCase{"0.##", 0.0, "0"},
    FloatCase{"000", 5.0, "005"},
    FloatCase{"#0", 0.0, "0"},
    FloatCase{"0000,", 5.0, nb("0_005")},
    FloatCase{"00-00", 1234.0, "12-34"},
    FloatCase{"0", 123456.0, "123456"},
    FloatCase{"0.00 Ft", 12.5, "12,50 Ft"},
    FloatCase{"'#'0", 5.0, "#5"},
    FloatCase{"\"x\"0", -5.0, "-x5"},
    FloatCase{"\"a;b\"0;-0", 5.0, "a;b5"},       // ';' inside quotes does not split
    FloatCase{"0.00E+00", 1234.5, "1,23E+03"},
    FloatCase{"0.00E+00", -1234.5, "-1,23E+03"},
    FloatCase{"0.00E-00", 1234.5, "1,23E03"},
    FloatCase{"0.00E-00", 0.00012345, "1,23E-04"},
    FloatCase{"0.00e+0", 5.0, "5,00e+0"},
    FloatCase{"00.0E+0", 1234.5, "12,3E+2"},
    FloatCase{"0.###E+0", 0.0, "0E+0"},
    FloatCase{"#.###E-0", 0.0, "0E0"},           // a mantissa always shows a digit
    FloatCase{"#.###E-0", 0.5, "5E-1"},
    FloatCase{"#.###E-0", -1234.0, "-1,234E3"},
    FloatCase{"0.00", 1e20, "1E20"}),
    [](const auto& info) {
        const auto& p = info.param;
        return casename::Make(info.index, p.format, p.value);
    });           // beyond 18 integer digits: general format

// These values have no digits to place, so the format has no effect and a fixed text comes out,
// with a minus for negative infinity.
TEST(FormatFloat, NonFiniteValues) {
    EXPECT_EQ(FormatFloat("0.00", std::numeric_limits<double>::quiet_NaN()), "NAN");
    EXPECT_EQ(FormatFloat("0.00", std::numeric_limits<double>::infinity()), "INF");
    EXPECT_EQ(FormatFloat("0.00", -std::numeric_limits<double>::infinity()), "-INF");
}

// 1033 is the Windows language id of US English and 1031 that of German. The comma and point in a
// format are only placeholders: the settings supply the characters, so "#,##0.00" gives
// "-1.234,50" in German.
TEST(FormatFloat, UsesTheGivenSettings) {
    TFormatSettings us = sys::FormatSettingsForLcid(1033);
    EXPECT_EQ(FormatFloat("0.00,;-0.00,;#", 1234567.891, us), "1,234,567.89");
    TFormatSettings de = sys::FormatSettingsForLcid(1031);
    EXPECT_EQ(FormatFloat("#,##0.00", -1234.5, de), "-1.234,50");
}

// A C numeric locale with a decimal comma, built in a temporary folder (none is installed).
class CommaLocaleTest : public ::testing::Test {
protected:
    // The steps depend on each other: the source must exist before localedef compiles it, and
    // LOCPATH must point to the result before setlocale looks the name up.
    void SetUp() override {
        // mkdtemp writes the generated name over the X characters, so this must be a writable
        // array and not a pointer to a literal.
        char tmpl[] = "/tmp/tervix-locale-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        // Set as soon as the folder exists, so that TearDown can remove it even if a later step
        // fails.
        dir_ = tmpl;
        std::string source = dir_ + "/comma";
        FILE* f = std::fopen(source.c_str(), "w");
        ASSERT_NE(f, nullptr);
        // U002C is the comma and U002E the point, the reverse of the US convention, so a
        // conversion that leans on the C locale gives a visibly different text.
        std::fputs("LC_NUMERIC\ndecimal_point \"<U002C>\"\nthousands_sep \"<U002E>\"\ngrouping 3;3\n"
                   "END LC_NUMERIC\n", f);
        std::fclose(f);
        // The output folder's name must match the name given to setlocale below, because LOCPATH
        // is searched for a folder named after the locale.
        std::string cmd = "localedef -c -i " + source + " -f ANSI_X3.4-1968 " + dir_ + "/xx_XX >/dev/null 2>&1";
        // localedef warns about the categories left out and exits with 1; the locale still works
        int rc = std::system(cmd.c_str());
        (void)rc;
        setenv("LOCPATH", dir_.c_str(), 1);
        // With the exit code ignored, this call is the real check that the build worked. A machine
        // that can't build the locale skips the test instead of failing it.
        if (!std::setlocale(LC_NUMERIC, "xx_XX")) GTEST_SKIP() << "localedef could not build a comma locale";
    }
    // Also runs after a skip or a failed assertion in SetUp, so dir_ may still be empty here, and
    // then there is no folder to remove.
    void TearDown() override {
        std::setlocale(LC_NUMERIC, "C");
        unsetenv("LOCPATH");
        if (!dir_.empty()) std::system(("rm -rf " + dir_).c_str());
    }
    std::string dir_;
};

// The first half runs with the comma locale active and expects the conversions to follow only
// their own settings; the second half expects UseCNumericLocale to end that locale.
TEST_F(CommaLocaleTest, FormattingIgnoresTheCLocale) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.1f", 1.5);
    // Guards the checks below: under the plain "C" locale they could pass without proving
    // anything.
    ASSERT_STREQ(buf, "1,5") << "the comma locale is not in effect";
    TFormatSettings us = sys::FormatSettingsForLcid(1033);
    EXPECT_EQ(FormatFloat("0.00", 1.5, us), "1.50");
    EXPECT_EQ(FloatToStr(2.5, us), "2.5");
    // A conversion that followed the C locale would stop at the point and read 1.
    EXPECT_DOUBLE_EQ(StrToFloat("1.5", us), 1.5);
    EXPECT_EQ(FloatToStr(2.5), "2,5");
    EXPECT_DOUBLE_EQ(StrToFloat("2,25"), 2.25);
    // Compared exactly: the result must be the very double that the literal 1.01 stands for.
    EXPECT_EQ(sys::RoundMoney(1.005, 2), 1.01);
    sys::UseCNumericLocale();
    // A null name only asks for the current locale and changes nothing.
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    std::snprintf(buf, sizeof buf, "%.1f", 1.5);
    EXPECT_STREQ(buf, "1.5");
}

// The meaning of the two counts depends on the format. For ffFixed, precision caps the significant
// digits and digits sets the decimals. For ffExponent, precision counts the mantissa digits and
// digits is the least width of the exponent: 1234.5 with 4 and 2 gives "1,235E+03".
struct FloatToStrFCase {
    double value;
    TFloatFormat format;
    int precision, digits;
    AnsiString expected;
};

class FloatToStrFTest : public ::testing::TestWithParam<FloatToStrFCase> {};

// Rounding comes before grouping: -999.5 with no decimals becomes -1000 and so gains a separator.
// A value too large for the precision leaves fixed notation: 1e20 with precision 15 comes out in
// exponent form with 15 digits.
TEST_P(FloatToStrFTest, Hungarian) {
    const FloatToStrFCase& c = GetParam();
    EXPECT_EQ(FloatToStrF(c.value, c.format, c.precision, c.digits), c.expected)
        << c.value << " format " << c.format << " " << c.precision << "/" << c.digits;
}

INSTANTIATE_TEST_SUITE_P(Formats, FloatToStrFTest, ::testing::Values(
    FloatToStrFCase{1234.5678, ffGeneral, 6, 0, "1234,57"},
    FloatToStrFCase{1234567.0, ffGeneral, 4, 0, "1,235E6"},
    FloatToStrFCase{1234567.0, ffGeneral, 4, 2, "1,235E06"},
    FloatToStrFCase{0.00001, ffGeneral, 15, 0, "0,00001"},
    FloatToStrFCase{0.000001, ffGeneral, 15, 0, "1E-6"},
    FloatToStrFCase{1234.5, ffExponent, 4, 2, "1,235E+03"},
    FloatToStrFCase{-0.00012, ffExponent, 3, 0, "-1,20E-4"},
    FloatToStrFCase{0.0, ffExponent, 3, 1, "0,00E+0"},
    FloatToStrFCase{1234.5678, ffFixed, 15, 2, "1234,57"},
    FloatToStrFCase{1234.5678, ffFixed, 6, 4, "1234,5700"},  // no more than 6 significant digits
    FloatToStrFCase{2.675, ffFixed, 15, 2, "2,68"},
    FloatToStrFCase{-0.001, ffFixed, 15, 2, "0,00"},
    FloatToStrFCase{5.0, ffFixed, 15, 0, "5"},
    FloatToStrFCase{1e20, ffFixed, 15, 2, "1,00000000000000E+20"},
    FloatToStrFCase{1234567.891, ffNumber, 15, 2, nb("1_234_567,89")},
    FloatToStrFCase{-999.5, ffNumber, 15, 0, nb("-1_000")},
    FloatToStrFCase{1234.5, ffCurrency, 15, 2, nb("1_234,50 Ft")},
    FloatToStrFCase{-1234.5, ffCurrency, 15, 2, nb("-1_234,50 Ft")}),
    [](const auto& info) {
        const auto& p = info.param;
        return casename::Make(info.index, p.value, p.format, p.precision, p.digits);
    });

TEST(FloatToStrF, CurrencyPatternsOfOtherLocales) {
    TFormatSettings us = sys::FormatSettingsForLcid(1033);
    EXPECT_EQ(FloatToStrF(1234.5, ffCurrency, 15, 2, us), "$1,234.50");
    EXPECT_EQ(FloatToStrF(-1234.5, ffCurrency, 15, 2, us), "($1,234.50)");
    TFormatSettings de = sys::FormatSettingsForLcid(1031);
    // 0x80 is the euro sign in Windows code page 1252.
    EXPECT_EQ(FloatToStrF(-3.0, ffCurrency, 15, 2, de), "-3,00 \x80");
    TFormatSettings custom = us;
    // This pattern puts the amount in parentheses with a space before the currency text, unlike
    // the US default above, which puts the currency first.
    custom.NegCurrFormat = 15;
    custom.CurrencyString = "Ft";
    EXPECT_EQ(FloatToStrF(-3.0, ffCurrency, 15, 0, custom), "(3 Ft)");
}

// 0.1 + 0.2 is slightly more than 0.3 as a double, and 15 digits hide the difference. The same
// limit decides the notation: 999999999999999 has 15 digits and stays plain, while 1e15 needs 16
// and turns into "1E15".
TEST(FloatToStr, FifteenSignificantDigits) {
    const struct { double value; const char* expected; } cases[] = {
        {2.5, "2,5"},
        {0.0, "0"},
        {100.0, "100"},
        {-0.00001, "-0,00001"},
        {0.1 + 0.2, "0,3"},
        {1.0 / 3.0, "0,333333333333333"},
        {999999999999999.0, "999999999999999"},
        {1e15, "1E15"},
        {1e20, "1E20"},
        {1.5e-10, "1,5E-10"},
        {123456789012345678.0, "1,23456789012346E17"},
    };
    for (const auto& c : cases) EXPECT_EQ(FloatToStr(c.value), c.expected) << c.value;
    EXPECT_EQ(AnsiString(2.5), "2,5");
    EXPECT_EQ(FloatToStr(2.5, sys::FormatSettingsForLcid(1033)), "2.5");
}

// 1.23456 is cut to four decimals as "1,2346", and CurrToStr drops trailing zeros, so 10.0 gives
// "10".
TEST(FormatCurr, RoundsToFourDecimalsFirst) {
    EXPECT_EQ(FormatCurr("0.00,;-0.00,;#", 1234.565), nb("1_234,57"));
    EXPECT_EQ(CurrToStr(1.23456), "1,2346");
    EXPECT_EQ(CurrToStr(10.0), "10");
    EXPECT_EQ(CurrToStrF(1234.5, ffCurrency, 2), nb("1_234,50 Ft"));
}

TEST(IntToStr, DecimalAndHex) {
    EXPECT_EQ(IntToStr(-5), "-5");
    EXPECT_EQ(IntToStr(int64_t{1234567890123}), "1234567890123");
    // The second argument is a least width: it pads 255 to "00FF" but never cuts, so 0xABC with
    // width 1 keeps its three digits.
    EXPECT_EQ(IntToHex(255, 4), "00FF");
    EXPECT_EQ(IntToHex(0xABC, 1), "ABC");
    // Negative values show their two's complement bits, so the argument's type sets the length:
    // eight digits for an int, sixteen for an int64_t.
    EXPECT_EQ(IntToHex(-1, 2), "FFFFFFFF");
    EXPECT_EQ(IntToHex(int64_t{-1}, 0), "FFFFFFFFFFFFFFFF");
    EXPECT_EQ(IntToHex(int64_t{0x1F}, 8), "0000001F");
    EXPECT_EQ(IntToHex(0xFFFFFFFFu, 4), "FFFFFFFF");
    // Lies above the largest 32-bit signed value; treated as an int it would come out negative.
    EXPECT_EQ(IntToStr(4000000000u), "4000000000");
    EXPECT_EQ(IntToStr(size_t{7}), "7");
    EXPECT_EQ(IntToStr(-9000000000LL), "-9000000000");
}

// Leading spaces, a sign and the hex prefixes "$", "0x" and "x" are accepted. Hex may use all 32
// bits, so "0xFFFFFFFF" is -1, whereas decimal text must stay within the signed range.
TEST(StrToInt, AcceptedTexts) {
    const struct { const char* text; int expected; } cases[] = {
        {"12", 12},       {" -7", -7},        {"+3", 3},           {"$FF", 255},
        {"0x10", 16},     {"x1a", 26},        {"2147483647", INT32_MAX},
        {"-2147483648", INT32_MIN},           {"0xFFFFFFFF", -1},  {"007", 7},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StrToInt(c.text), c.expected) << c.text;
        int v = 0;
        EXPECT_TRUE(TryStrToInt(c.text, v)) << c.text;
        EXPECT_EQ(v, c.expected);
    }
    EXPECT_EQ(StrToInt64("9223372036854775807"), INT64_MAX);
    EXPECT_EQ(StrToInt64("-9223372036854775808"), INT64_MIN);
    EXPECT_EQ(StrToInt64("$FFFFFFFFFFFFFFFF"), -1);
    EXPECT_EQ(StrToInt64(" 4294967296"), int64_t{4294967296});
}

// A trailing space is refused although a leading one is accepted. "2147483648" is one past the
// largest int, and "0x100000000" needs a 33rd bit.
TEST(StrToInt, RejectedTexts) {
    for (const char* text : {"abc", "", " ", "12 ", "1.5", "1,5", "2147483648", "-2147483649", "-", "$",
                             "0x", "0x100000000", "1e3", "12a"}) {
        try {
            StrToInt(text);
            // Reached only if nothing was thrown. ADD_FAILURE doesn't leave the test, so the
            // remaining texts are still tried.
            ADD_FAILURE() << "accepted '" << text << "'";
        } catch (const EConvertError& e) {
            // The first operand is made an AnsiString because two plain char pointers can't be
            // joined with +.
            EXPECT_EQ(e.Message, AnsiString("'") + text + "' is not a valid integer value");
        }
        EXPECT_EQ(StrToIntDef(text, -99), -99) << text;
        int v = 42;
        EXPECT_FALSE(TryStrToInt(text, v)) << text;
        EXPECT_EQ(v, 42) << "a failed conversion leaves the output alone";
    }
    EXPECT_THROW(StrToInt64("9223372036854775808"), EConvertError);
    EXPECT_EQ(StrToInt64Def("x", 5), 5);
}

// Spaces are allowed at both ends here, unlike in StrToInt, and digits may be missing on one side
// of the comma: ",5" is 0.5 and "5," is 5.
TEST(StrToFloat, AcceptedTexts) {
    const struct { const char* text; double expected; } cases[] = {
        {"1,5", 1.5},  {" -2,25 ", -2.25}, {"+4", 4},    {"1E3", 1000}, {"1e-2", 0.01},
        {",5", 0.5},   {"5,", 5},          {"0", 0},     {"1234567,891", 1234567.891},
        {"2,5E+2", 250},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(StrToFloat(c.text), c.expected) << c.text;
        EXPECT_DOUBLE_EQ(AnsiString(c.text).ToDouble(), c.expected) << c.text;
    }
    EXPECT_DOUBLE_EQ(StrToFloat("1.5", sys::FormatSettingsForLcid(1033)), 1.5);
}

// Stricter than C's strtod, which would take "nan", "inf" and "0x10". "1e400" is beyond the range
// of a double and counts as an error, not as infinity.
TEST(StrToFloat, RejectedTexts) {
    for (const char* text : {"abc", "", "1.5", "1,5,6", "1 000", "1e", "e5", ",", "-", "1e400", "nan", "inf",
                             "0x10", "1,5 Ft", "12-"}) {
        try {
            StrToFloat(text);
            ADD_FAILURE() << "accepted '" << text << "'";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message, AnsiString("'") + text + "' is not a valid floating point value");
        }
        EXPECT_EQ(StrToFloatDef(text, -1.0), -1.0) << text;
    }
    // The comma groups thousands in US settings, yet it is refused in input rather than skipped.
    EXPECT_THROW(StrToFloat("1,5", sys::FormatSettingsForLcid(1033)), EConvertError);
}

// Works for values that 15 significant digits describe fully, as these do; 1.0 / 3.0 would lose
// its last digits on the way.
TEST(StrToFloat, RoundTripsFloatToStr) {
    for (double v : {0.1, -1234.5678, 1e-7, 6.02214076e23, 46372.375})
        EXPECT_DOUBLE_EQ(StrToFloat(FloatToStr(v)), v) << v;
}

// The two lists are global. Clearing them after each test brings back the built-in texts, which
// the default test relies on.
class BoolTextTest : public ::testing::Test {
protected:
    void TearDown() override {
        TrueBoolStrs.clear();
        FalseBoolStrs.clear();
    }
};

// Besides the words, in any letter case, a number is accepted: zero is false and anything else
// true, so "2,5" is true and "0,0" false.
TEST_F(BoolTextTest, DefaultTexts) {
    const struct { const char* text; bool expected; } cases[] = {
        {"True", true}, {"true", true}, {"FALSE", false}, {"1", true},
        {"0", false},   {"-1", true},   {"2,5", true},    {"0,0", false},
    };
    for (const auto& c : cases) EXPECT_EQ(StrToBool(c.text), c.expected) << c.text;
    try {
        StrToBool("yes");
        ADD_FAILURE() << "accepted 'yes'";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message, "'yes' is not a valid boolean value");
    }
    EXPECT_THROW(StrToBool(""), EConvertError);
    EXPECT_TRUE(StrToBoolDef("yes", true));
    EXPECT_EQ(BoolToStr(true), "-1");
    EXPECT_EQ(BoolToStr(false), "0");
    EXPECT_EQ(BoolToStr(true, true), "True");
    EXPECT_EQ(BoolToStr(false, true), "False");
}

// Filled lists also match without regard to case: "OK" is accepted though only "ok" is listed. The
// order matters for output, because BoolToStr writes the first entry of each list.
TEST_F(BoolTextTest, ProgramTexts) {
    TrueBoolStrs = {"1", "Y", "y", "I", "i", "ok", "T", "True"};
    FalseBoolStrs = {"0", "N", "n", "no", "F", "False"};
    EXPECT_TRUE(StrToBool("ok"));
    EXPECT_TRUE(StrToBool("OK"));
    EXPECT_FALSE(StrToBool("no"));
    EXPECT_FALSE(StrToBool("N"));
    bool v = true;
    EXPECT_FALSE(TryStrToBool("", v));
    EXPECT_FALSE(TryStrToBool("maybe", v));
    EXPECT_EQ(BoolToStr(true, true), "1");
    EXPECT_EQ(BoolToStr(false, true), "0");
}

TEST(FormatSettings, Locales) {
    TFormatSettings hu = sys::FormatSettingsForLcid(1038);
    EXPECT_EQ(hu.DecimalSeparator, ',');
    EXPECT_EQ(hu.ThousandSeparator, NB);
    EXPECT_EQ(hu.CurrencyString, "Ft");
    EXPECT_EQ(hu.ShortDateFormat, "yyyy.MM.dd");
    EXPECT_EQ(hu.DateSeparator, '.');
    EXPECT_EQ(hu.LongMonthNames[0], "január"_a);
    // Index 1 is Monday, so the week starts with Sunday at 0; months start with January at 0.
    EXPECT_EQ(hu.LongDayNames[1], "hétfő"_a);
    // An id that isn't known falls back to the Hungarian date format instead of failing.
    EXPECT_EQ(sys::FormatSettingsForLcid(9999).ShortDateFormat, hu.ShortDateFormat);
    EXPECT_EQ(sys::DefaultFormatSettings().ThousandSeparator, NB);

    TFormatSettings us = sys::FormatSettingsForLcid(1033);
    EXPECT_EQ(us.DecimalSeparator, '.');
    EXPECT_EQ(us.ThousandSeparator, ',');
    EXPECT_EQ(us.DateSeparator, '/');
    EXPECT_EQ(sys::FormatSettingsForLcid(2057).ShortDateFormat, "dd/MM/yyyy");
    EXPECT_EQ(sys::FormatSettingsForLcid(1031).LongMonthNames[2], "März"_a);

    TFormatSettings got;
    GetLocaleFormatSettings(1033, got);
    EXPECT_EQ(got.CurrencyString, "$");
}

TEST(FormatSettings, ChangingTheDefaultChangesTheDefaultFormatting) {
    // Kept as a copy, so it still holds the old settings after the default is replaced.
    TFormatSettings saved = sys::DefaultFormatSettings();
    sys::SetDefaultFormatSettings(sys::FormatSettingsForLcid(1033));
    EXPECT_EQ(FloatToStr(2.5), "2.5");
    EXPECT_EQ(FormatFloat("0.00,", 1234.5), "1,234.50");
    // The checks above use EXPECT, which goes on after a failure, so this line is still reached.
    // An ASSERT there would return early and leave US settings to the tests that follow.
    sys::SetDefaultFormatSettings(saved);
    EXPECT_EQ(FloatToStr(2.5), "2,5");
}

}  // namespace
