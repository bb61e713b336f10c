/*
 * Checks how PrnExFormat turns dates, times, whole numbers and amounts into text. Each call writes
 * into the caller's buffer and returns it, so the tests compare the returned pointer. Separators
 * come from the constructor, while the arguments of a call choose the layout, the decimals or the
 * text for zero. Invalid dates and times give an empty string, and amounts too large to show give
 * "-?-".
 */
#include <gtest/gtest.h>

#include <climits>

#include "pageout/prnexfmt.h"
#include "platform/sys/literal.h"
#include "tests/casename.h"

namespace {

// Dates are numbers of the form yyyymmdd, with separate modes for year, month and day; mode 9
// leaves its part out. A short date has a two-digit year: 490101 is 2049 but 500101 is 1950, and
// 101 is 1 January 2000. 100 has day 0 and gives an empty text.
TEST(FormatDate, Modes) {
    PrnExFormat f;
    struct {
        long date;
        int y, m, d;
        const char* text;
    } cases[] = {
        {20240305, 1, 0, 0, "2024.03.05"},
        {20240305, 2, 3, 1, "2024. március 5."_cp},
        {20240305, 2, 1, 2, "2024. III. 05."},
        {20240305, 2, 2, 1, "2024. márc. 5."_cp},
        {20050912, 0, 0, 0, "5.09.12"},
        {20240305, 9, 9, 0, "05"},
        {20241231, 1, 3, 9, "2024.december "},
        {100, 1, 0, 0, ""},
        {101, 1, 0, 0, "2000.01.01"},
        {490101, 1, 0, 0, "2049.01.01"},
        {500101, 1, 0, 0, "1950.01.01"},
        {20241305, 2, 3, 1, "2024. 13 5."},  // a month without a name is written as its number
    };
    for (const auto& c : cases) {
        // Starting with "x" shows that an empty result was really written.
        char buf[64] = "x";
        EXPECT_STREQ(f.FormatDate(c.date, buf, c.y, c.m, c.d), c.text) << c.date << " " << c.y << c.m << c.d;
    }
}

TEST(FormatDate, SeparatorsOfTheFormatter) {
    // The arguments are the group separator, the decimal point, the date separator and the time
    // separator.
    PrnExFormat f(" ", '.', '-', '.');
    char buf[64];
    EXPECT_STREQ(f.FormatDate(20240305, buf, 1, 0, 0), "2024-03-05");
    EXPECT_STREQ(f.FormatTime(140509, buf, 1), "14.05.09");
}

// For zero, null gives "-", an empty text gives the digit 0, and other text is used as it stands.
// Grouping counts digits without the sign, so -100 gets no separator.
TEST(FormatLong, GroupingAndZeroText) {
    PrnExFormat f;
    PrnExFormat plain("");
    char buf[64];
    EXPECT_STREQ(f.FormatLong(0, buf, nullptr), "-");
    EXPECT_STREQ(f.FormatLong(0, buf, ""), "0");
    EXPECT_STREQ(f.FormatLong(0, buf, "nincs"), "nincs");
    EXPECT_STREQ(f.FormatLong(1000, buf, nullptr), "1.000");
    EXPECT_STREQ(plain.FormatLong(1000, buf, nullptr), "1000");
    EXPECT_STREQ(f.FormatLong(-100, buf, nullptr), "-100");
    EXPECT_STREQ(f.FormatLong(-123456, buf, nullptr), "-123.456");
    EXPECT_STREQ(f.FormatLong(1234567890, buf, nullptr), "1.234.567.890");
    EXPECT_STREQ(f.FormatLong(999, buf, nullptr), "999");
}

// Groups of three digits from the point leftwards, by the separator the formatter was made
// with (of any length, or none).
TEST(FormatNumbers, GroupsBySeparatorOfTheFormatter) {
    PrnExFormat dot, blank(" ", '.'), quotes("''"), none("");
    struct {
        PrnExFormat& f;
        double value;
        int decimals;
        const char* text;
    } doubles[] = {
        {blank, 1234567.891, 2, "1 234 567.89"}, {blank, 123456, 0, "123 456"}, {quotes, -1234.5, 1, "-1''234,5"},
        {dot, 999.5, 0, "1.000"},                {dot, 123456.7, 0, "123.457"}, {dot, -100000, 3, "-100.000,000"},
        {none, 1234567.5, 1, "1234567,5"},       {quotes, 0.25, 2, "0,25"},
    };
    char buf[64];
    for (const auto& c : doubles) EXPECT_STREQ(c.f.FormatDouble(c.value, buf, c.decimals, nullptr), c.text) << c.text;
    struct {
        PrnExFormat& f;
        long value;
        const char* text;
    } longs[] = {
        {dot, LONG_MIN, "-9.223.372.036.854.775.808"}, {dot, LONG_MAX, "9.223.372.036.854.775.807"},
        {blank, 1234, "1 234"},                         {quotes, -1234567, "-1''234''567"},
        {none, -1234567, "-1234567"},
    };
    for (const auto& c : longs) EXPECT_STREQ(c.f.FormatLong(c.value, buf, nullptr), c.text) << c.text;
}

struct DoubleCase {
    double value;
    int decimals;
    const char* zero;
    const char* text;
};

// gtest finds this by argument lookup; without it, a failing case would be printed as raw bytes.
void PrintTo(const DoubleCase& c, std::ostream* os) { *os << c.value << " with " << c.decimals << " decimals"; }

class FormatDouble : public ::testing::TestWithParam<DoubleCase> {};

TEST_P(FormatDouble, Text) {
    const DoubleCase& c = GetParam();
    PrnExFormat f;
    char buf[64];
    EXPECT_STREQ(f.FormatDouble(c.value, buf, c.decimals, c.zero), c.text) << c.value << " / " << c.decimals;
}

// An amount that rounds to zero takes the zero text, as 0.004 does with 2 decimals. So do tiny
// amounts such as 1e-8 even with 10 decimals, while 2.5e-6 is written out. Halves round away from
// zero as the decimal number reads: 1.005 gives 1,01 although the stored double lies just below
// it. A negative number of decimals counts as 0.
INSTANTIATE_TEST_SUITE_P(
    Values, FormatDouble,
    ::testing::Values(DoubleCase{-1234567.891, 2, nullptr, "-1.234.567,89"}, DoubleCase{0.004, 2, nullptr, "-"},
                      DoubleCase{0.004, 2, "", "0,00"}, DoubleCase{0, 0, "", "0"}, DoubleCase{0, 2, "nulla", "nulla"},
                      DoubleCase{1e25, 2, nullptr, "-?-"}, DoubleCase{2e23, 0, nullptr, "-?-"}, DoubleCase{1e22, 0, "", "10.000.000.000.000.000.000.000"},
                      DoubleCase{0.05, 3, nullptr, "0,050"}, DoubleCase{0.5, 2, nullptr, "0,50"},
                      DoubleCase{-0.5, 2, nullptr, "-0,50"}, DoubleCase{1.005, 2, nullptr, "1,01"},
                      DoubleCase{2.675, 2, nullptr, "2,68"}, DoubleCase{1234.5, 0, nullptr, "1.235"},
                      DoubleCase{999.999, 2, nullptr, "1.000,00"}, DoubleCase{123.456, -1, nullptr, "123"},
                      DoubleCase{100, 2, nullptr, "100,00"}, DoubleCase{1e-8, 10, nullptr, "-"},
                      DoubleCase{1e-7, 8, nullptr, "-"}, DoubleCase{2.5e-6, 8, nullptr, "0,00000250"},
                      DoubleCase{1e-6, 6, nullptr, "0,000001"}, DoubleCase{-0.001, 2, nullptr, "-"},
                      // long amounts: the digits are those of the rounded amount, read again
                      DoubleCase{-7598821014982.9795, 3, nullptr, "-7.598.821.014.982,981"},
                      DoubleCase{-6126505052.1642065, 6, nullptr, "-6.126.505.052,164208"},
                      DoubleCase{0.00079381293250000015, 19, nullptr, "0,0007938129325000003"}),
    [](const auto& info) {
        // Test names must be unique, and some cases differ only in their zero text, so that and
        // the index go into the name.
        const auto& p = info.param;
        return casename::Make(info.index, p.value, p.decimals, p.zero);
    });

// Times are numbers of the form hhmmss, so 0 is a valid midnight. Hour 24, minute 60 and second 60
// are refused, and minutes are checked in the short form too. A null buffer gives null back.
TEST(FormatTime, ValidAndInvalid) {
    PrnExFormat f;
    char buf[64];
    EXPECT_STREQ(f.FormatTime(140509, buf, 1), "14:05:09");
    EXPECT_STREQ(f.FormatTime(140509, buf, 0), "14:05");
    EXPECT_STREQ(f.FormatTime(0, buf, 1), "00:00:00");
    EXPECT_STREQ(f.FormatTime(240000, buf, 1), "");
    EXPECT_STREQ(f.FormatTime(126000, buf, 0), "");
    EXPECT_STREQ(f.FormatTime(120060, buf, 1), "");
    EXPECT_STREQ(f.FormatTime(-1, buf, 1), "");
    EXPECT_EQ(f.FormatTime(120000, nullptr, 1), nullptr);
}

}  // namespace
