/*
 * Checks calendar dates, times of day and their text forms, all carried by TDateTime, a double
 * whose whole part counts days from 1899-12-30 and whose fraction is the time of day. The tests
 * first pin encoding and decoding at the edges of the calendar, then build on these to check
 * formatting, parsing and the packed yyyymmdd integers. Most texts follow the Hungarian default
 * settings, and a few pass other locales explicitly. One fixed moment from sample() feeds the
 * formatting tests, while the clock tests compare successive readings with each other.
 */
#include "platform/sys/datetime.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/sys/exceptions.h"
#include "tests/casename.h"

namespace {

// One calendar day with its serial number. The rows sit around the places where day counting tends
// to slip: the zero day, the missing 1900-02-29 (serial 60 is February 28 and 61 is March 1), leap
// days, and the first and last day of the calendar.
struct DayCase {
    int year, month, day;
    double serial;
    int dayOfWeek;  // 1 = Sunday
};

class DaySerialTest : public ::testing::TestWithParam<DayCase> {};

TEST_P(DaySerialTest, EncodeAndDecode) {
    const DayCase& c = GetParam();
    TDateTime dt = EncodeDate(c.year, c.month, c.day);
    EXPECT_EQ(dt.Val, c.serial);
    uint16_t y, m, d;
    // Decoding starts from the expected serial and not from dt, so an error in encoding cannot be
    // cancelled by the same error in decoding.
    DecodeDate(c.serial, y, m, d);
    EXPECT_EQ(y, c.year);
    EXPECT_EQ(m, c.month);
    EXPECT_EQ(d, c.day);
    EXPECT_EQ(DayOfWeek(dt), c.dayOfWeek);
    EXPECT_EQ(TDateTime(static_cast<uint16_t>(c.year), static_cast<uint16_t>(c.month), static_cast<uint16_t>(c.day)),
              dt);
}

INSTANTIATE_TEST_SUITE_P(Calendar, DaySerialTest, ::testing::Values(
    DayCase{1899, 12, 30, 0, 7},
    DayCase{1899, 12, 31, 1, 1},
    DayCase{1900, 1, 1, 2, 2},
    DayCase{1900, 2, 28, 60, 4},
    DayCase{1900, 3, 1, 61, 5},  // 1900 is no leap year
    DayCase{1899, 12, 29, -1, 6},
    DayCase{1970, 1, 1, 25569, 5},
    DayCase{2000, 2, 29, 36585, 3},
    DayCase{2024, 2, 29, 45351, 5},
    DayCase{2026, 12, 16, 46372, 4},
    DayCase{1, 1, 1, -693593, 2},
    DayCase{9999, 12, 31, 2958465, 6}),
    [](const auto& info) {
        const auto& p = info.param;
        return casename::Make(info.index, p.year, p.month, p.day);
    });

TEST(EncodeDate, RejectsImpossibleDates) {
    const int bad[][3] = {{2026, 2, 29}, {1900, 2, 29}, {2026, 4, 31}, {2026, 13, 1}, {2026, 0, 1},
                          {2026, 1, 0},  {0, 1, 1},     {10000, 1, 1}, {2026, 1, 32}};
    for (const auto& b : bad) {
        try {
            EncodeDate(b[0], b[1], b[2]);
            ADD_FAILURE() << b[0] << "-" << b[1] << "-" << b[2];
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message, "Invalid argument to date encode");
        }
        // The value set beforehand shows that a failed TryEncodeDate leaves its output untouched.
        TDateTime out = 5.0;
        EXPECT_FALSE(TryEncodeDate(b[0], b[1], b[2], out));
        EXPECT_EQ(out.Val, 5.0);
    }
}

TEST(EncodeTime, FractionOfTheDay) {
    // Halves and quarters of a day are exact in binary, so these values can be compared without a
    // tolerance: 12 / 24 = 0.5 and 6 / 24 = 0.25.
    EXPECT_EQ(EncodeTime(12, 0, 0, 0).Val, 0.5);
    EXPECT_EQ(EncodeTime(6, 0, 0, 0).Val, 0.25);
    EXPECT_EQ(EncodeTime(0, 0, 0, 0).Val, 0.0);
    EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
    EXPECT_THROW(EncodeTime(1, 60, 0, 0), EConvertError);
    EXPECT_THROW(EncodeTime(1, 0, 60, 0), EConvertError);
    EXPECT_THROW(EncodeTime(1, 0, 0, 1000), EConvertError);
    // Four uint16_t arguments build a time, where three build a date: 18 hours are 18 / 24 = 0.75
    // of a day.
    EXPECT_EQ(TDateTime(uint16_t{18}, uint16_t{0}, uint16_t{0}, uint16_t{0}).Val, 0.75);
}

TEST(DecodeTime, ToTheNearestMillisecond) {
    const struct { int h, n, s, ms; } times[] = {{0, 0, 0, 0}, {9, 5, 3, 0}, {12, 30, 0, 1}, {23, 59, 59, 999}};
    for (const auto& t : times) {
        // Near serial 46372 neighbouring doubles lie about 0.6 microseconds apart, so the sum may
        // fall slightly below the intended time. Decoding has to round to the millisecond; cutting
        // off could turn 9:05:03.000 into 9:05:02.999.
        TDateTime dt = EncodeDate(2026, 12, 16).Val + EncodeTime(t.h, t.n, t.s, t.ms).Val;
        uint16_t h, n, s, ms;
        DecodeTime(dt, h, n, s, ms);
        EXPECT_EQ(h, t.h);
        EXPECT_EQ(n, t.n);
        EXPECT_EQ(s, t.s);
        EXPECT_EQ(ms, t.ms);
        EXPECT_EQ(sys::DateToLong(dt), 20261216);
    }
    // A hair before midnight is midnight of the next day, in the date and the time alike.
    TDateTime late = EncodeDate(2026, 12, 16).Val + 0.99999999999;
    // The value is about 0.9 microseconds short of midnight, well inside the half millisecond that
    // rounds up. If the time alone were rounded, the pair would read 2026-12-16 00:00, a full day
    // early, so the date has to take the carry as well.
    uint16_t y, m, d, h, n, s, ms;
    DecodeDate(late, y, m, d);
    DecodeTime(late, h, n, s, ms);
    EXPECT_EQ(d, 17);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(FormatDateTime("yyyy.mm.dd hh:nn:ss", late), "2026.12.17 00:00:00");
}

TEST(DecodeDate, BeforeTheEpochTheFractionStillCountsForward) {
    // The whole part and the fraction are taken separately: -1 is December 29 and 0.25 is 06:00.
    // Taking the floor instead would give -2 + 0.75, which is December 28 at 18:00.
    TDateTime dt = -1.25;  // 1899-12-29 06:00
    uint16_t y, m, d, h, n, s, ms;
    DecodeDate(dt, y, m, d);
    DecodeTime(dt, h, n, s, ms);
    EXPECT_EQ(y, 1899);
    EXPECT_EQ(m, 12);
    EXPECT_EQ(d, 29);
    EXPECT_EQ(h, 6);
}

TEST(DecodeDate, ValuesOutsideTheCalendarDecodeAsTheEpoch) {
    // The valid serials run from -693593 to 2958465. NaN compares false with every number, so a
    // range check that merely looks for values too low or too high would let it through.
    for (double v : {3e6, -7e5, 1e300, std::nan("")}) {
        uint16_t y, m, d;
        DecodeDate(v, y, m, d);
        EXPECT_EQ(y * 10000 + m * 100 + d, 18991230) << v;
    }
    // Noon of the last day is above 2958465 and still belongs to the calendar, so the upper limit
    // applies to the whole day.
    EXPECT_EQ(sys::DateToLong(2958465.5), 99991231);
}

TEST(Calendar, LeapYearsAndMonthLengths) {
    // 1900 divides by 100 but not by 400, so it is a common year; 2000 divides by 400 and is a
    // leap year.
    EXPECT_FALSE(IsLeapYear(1900));
    EXPECT_TRUE(IsLeapYear(2000));
    EXPECT_TRUE(IsLeapYear(2024));
    EXPECT_FALSE(IsLeapYear(2026));
    EXPECT_EQ(DaysInAMonth(2024, 2), 29);
    EXPECT_EQ(DaysInAMonth(2026, 2), 28);
    EXPECT_EQ(DaysInAMonth(2026, 4), 30);
    EXPECT_EQ(DaysInAMonth(2026, 12), 31);
    EXPECT_EQ(DaysInAMonth(2026, 13), 0);
    EXPECT_EQ(DaysInMonth(EncodeDate(2028, 2, 10)), 29);
    // The first index picks the leap year row and the second counts months from 0, so [1][1] is
    // February of a leap year.
    EXPECT_EQ(MonthDays[1][1], 29);
}

TEST(IncMonth, KeepsTheDayOrCutsItToTheMonthEnd) {
    // The start date and the number of months are followed by the expected date. August 2026 plus
    // 25 months is month 33, that is two years and month 9, so September 2028; its 30 days cut the
    // 31st to the 30th. January minus 13 months crosses two year ends and lands in December 2024.
    const struct { int y, m, d, months, ey, em, ed; } cases[] = {
        {2026, 1, 31, 1, 2026, 2, 28},   {2024, 1, 31, 1, 2024, 2, 29},  {2026, 3, 31, -1, 2026, 2, 28},
        {2026, 12, 16, 1, 2027, 1, 16},  {2026, 12, 16, -12, 2025, 12, 16}, {2026, 1, 15, -13, 2024, 12, 15},
        {2026, 5, 31, 0, 2026, 5, 31},   {2026, 8, 31, 25, 2028, 9, 30},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IncMonth(EncodeDate(c.y, c.m, c.d), c.months), EncodeDate(c.ey, c.em, c.ed))
            << c.y << "-" << c.m << "-" << c.d << " + " << c.months;
    TDateTime withTime = EncodeDate(2026, 1, 31).Val + 0.25;
    // Without a second argument the step is one month, and the time of day is carried over
    // unchanged.
    EXPECT_EQ(IncMonth(withTime).Val, EncodeDate(2026, 2, 28).Val + 0.25);
}

// Single-digit hour, minute, second and millisecond show whether a specifier pads with zeros: "s
// z" gives 3 7 while "ss.zzz" gives 03.007.
TDateTime sample() {  // Wednesday 2026-12-16 09:05:03.007
    return EncodeDate(2026, 12, 16).Val + EncodeTime(9, 5, 3, 7).Val;
}

struct FormatCase {
    const char* format;
    AnsiString expected;
};

class FormatDateTimeTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatDateTimeTest, Hungarian) {
    EXPECT_EQ(FormatDateTime(GetParam().format, sample()), GetParam().expected) << GetParam().format;
}

INSTANTIATE_TEST_SUITE_P(Specifiers, FormatDateTimeTest, ::testing::Values(
    FormatCase{"yyyy.mm.dd", "2026.12.16"},
    FormatCase{"ddddd t", "2026.12.16 9:05"},
    FormatCase{"hh:nn:ss", "09:05:03"},
    FormatCase{"hh:mm", "09:05"},                  // m after h is the minute
    FormatCase{"h:mm:ss.zzz", "9:05:03.007"},
    FormatCase{"s z", "3 7"},
    FormatCase{"d/m/yy", "16.12.26"},
    FormatCase{"yyyy/mm/dd/", "2026.12.16."},
    FormatCase{"dd. mm", "16. 12"},
    FormatCase{"dddd, mmmm d.", "szerda, december 16."_a},
    FormatCase{"ddd mmm", "Sze dec."},
    FormatCase{"dddddd", "2026. december 16."},
    FormatCase{"c", "2026.12.16 9:05:03"},
    FormatCase{"", "2026.12.16 9:05:03"},
    FormatCase{"tt", "9:05:03"},
    FormatCase{"h:nn am/pm", "9:05 am"},
    FormatCase{"h:nn AM/PM", "9:05 AM"},
    FormatCase{"h a/p", "9 a"},
    FormatCase{"h ampm", "9 de."},
    FormatCase{"\"év\" yyyy"_cp, "év 2026"_a},
    FormatCase{"'yyyy' yyyy", "yyyy 2026"},
    FormatCase{"yyyymmdd", "20261216"}),
    [](const auto& info) {
        const auto& p = info.param;
        return casename::Make(info.index, p.format);
    });

TEST(FormatDateTime, TwelveHourClock) {
    // On the twelve-hour clock 15 becomes 15 - 12 = 3, hour 0 is written as 12 with AM, and hour
    // 12 stays 12 with PM.
    TDateTime afternoon = EncodeTime(15, 30, 0, 0);
    EXPECT_EQ(FormatDateTime("h:nn am/pm", afternoon), "3:30 pm");
    EXPECT_EQ(FormatDateTime("hh:nn ampm", afternoon), "03:30 du.");
    EXPECT_EQ(FormatDateTime("h:nn AM/PM", EncodeTime(0, 10, 0, 0)), "12:10 AM");
    EXPECT_EQ(FormatDateTime("h:nn A/P", EncodeTime(12, 0, 0, 0)), "12:00 P");
    EXPECT_EQ(FormatDateTime("c", EncodeDate(2026, 12, 16)), "2026.12.16");  // no time shown for 00:00
}

TEST(FormatDateTime, OtherLocales) {
    TFormatSettings us = sys::FormatSettingsForLcid(1033);
    EXPECT_EQ(FormatDateTime("ddddd", sample(), us), "12/16/2026");
    EXPECT_EQ(FormatDateTime("t", sample(), us), "9:05 AM");
    EXPECT_EQ(DateTimeToStr(sample(), us), "12/16/2026 9:05:03 AM");
    EXPECT_EQ(FormatDateTime("dddd, mmmm d", sample(), us), "Wednesday, December 16");
    TFormatSettings de = sys::FormatSettingsForLcid(1031);
    EXPECT_EQ(DateToStr(sample(), de), "16.12.2026");
    EXPECT_EQ(FormatDateTime("mmm", EncodeDate(2026, 3, 1), de), "Mär"_a);
    // The separator is the same slash as in the "us" settings, so this tells the order of day and
    // month apart from the separator.
    EXPECT_EQ(DateToStr(sample(), sys::FormatSettingsForLcid(2057)), "16/12/2026");
}

TEST(DateToStr, HungarianDefaults) {
    EXPECT_EQ(DateToStr(sample()), "2026.12.16");
    EXPECT_EQ(TimeToStr(sample()), "9:05:03");
    EXPECT_EQ(DateTimeToStr(sample()), "2026.12.16 9:05:03");
    EXPECT_EQ(sample().DateString(), "2026.12.16");
    EXPECT_EQ(sample().TimeString(), "9:05:03");
    EXPECT_EQ(sample().DateTimeString(), "2026.12.16 9:05:03");
    EXPECT_EQ(sample().FormatString("yyyy"), "2026");
}

// Takes the year from the clock, so that the expectations for texts without a full year hold in
// whatever year the tests run.
int thisYear() {
    uint16_t y, m, d;
    DecodeDate(Date(), y, m, d);
    return y;
}

TEST(StrToDate, AcceptedTexts) {
    const struct { const char* text; int y, m, d; } cases[] = {
        {"2026.12.16", 2026, 12, 16},  {"2026.12.16.", 2026, 12, 16}, {"2026. 12. 16.", 2026, 12, 16},
        {" 2026.1.5 ", 2026, 1, 5},    {"1900.03.01", 1900, 3, 1},    {"2024.02.29", 2024, 2, 29},
        {"0001.01.01", 1, 1, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StrToDate(c.text), EncodeDate(c.y, c.m, c.d)) << c.text;
        TDateTime v;
        EXPECT_TRUE(TryStrToDate(c.text, v)) << c.text;
    }
    // Two numbers are month and day of the current year; two-digit years stay near today.
    EXPECT_EQ(StrToDate("12.16"), EncodeDate(thisYear(), 12, 16));
    // In 2026 the text becomes "26.03.04"; the %02d keeps two digits for a year such as 2105 as
    // well.
    int twoDigits = thisYear() % 100;
    EXPECT_EQ(StrToDate(AnsiString::Format("%02d.03.04", twoDigits)), EncodeDate(thisYear(), 3, 4));
}

TEST(StrToDate, RejectedTexts) {
    // Refused are impossible days, a foreign separator, empty or surplus fields, a trailing time
    // and a year past 9999. "2026.12" has two fields and would be read as month 2026.
    for (const char* text : {"2026.13.01", "2026.02.30", "2026.00.10", "2026-12-16", "abc", "", "2026.12",
                             "2026.12.16.5", "2026.12.16 10:00", "16/12/2026", "2026..12", "10000.01.01"}) {
        try {
            StrToDate(text);
            ADD_FAILURE() << "accepted '" << text << "'";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message, AnsiString("'") + text + "' is not a valid date");
        }
        EXPECT_EQ(StrToDateDef(text, 7.0).Val, 7.0);
    }
}

TEST(StrToDate, OrderFollowsTheShortDateFormat) {
    EXPECT_EQ(StrToDate("12/16/2026", sys::FormatSettingsForLcid(1033)), EncodeDate(2026, 12, 16));
    EXPECT_EQ(StrToDate("16/12/2026", sys::FormatSettingsForLcid(2057)), EncodeDate(2026, 12, 16));
    EXPECT_EQ(StrToDate("16.12.2026", sys::FormatSettingsForLcid(1031)), EncodeDate(2026, 12, 16));
    // With the month first, 16 is no month, and the parser must refuse the text instead of quietly
    // swapping the fields.
    EXPECT_THROW(StrToDate("16/12/2026", sys::FormatSettingsForLcid(1033)), EConvertError);
}

TEST(StrToDate, RoundTripsDateToStr) {
    // The step of 9973 days visits 367 dates spread from year 1 to the end of the calendar. Whole
    // numbers of this size are exact in a double, so no error builds up in the loop.
    for (double serial = -693593; serial <= 2958465; serial += 9973.0) {
        TDateTime dt = serial;
        EXPECT_EQ(StrToDate(DateToStr(dt)), dt) << DateToStr(dt);
    }
}

TEST(StrToTime, Texts) {
    // An hour alone is accepted when a marker follows it, as in "3 PM", while a bare "9" is
    // refused below. With a marker 12 am is hour 0, 12 du. stays 12, and 13 pm is an error.
    const struct { const char* text; int h, n, s, ms; } good[] = {
        {"9:05", 9, 5, 0, 0},      {"09:05:03", 9, 5, 3, 0},  {"23:59:59,250", 23, 59, 59, 250},
        {"3:30 pm", 15, 30, 0, 0}, {"12:00 am", 0, 0, 0, 0},  {"12 du.", 12, 0, 0, 0},
        {"3 PM", 15, 0, 0, 0},     {" 0:00 ", 0, 0, 0, 0},    {"11:15 de.", 11, 15, 0, 0},
    };
    for (const auto& c : good) EXPECT_EQ(StrToTime(c.text), EncodeTime(c.h, c.n, c.s, c.ms)) << c.text;
    for (const char* text : {"25:00", "24:00", "9", "9:60", "abc", "", "13:00 pm", "9:05:", "9:05 x"}) {
        try {
            StrToTime(text);
            ADD_FAILURE() << "accepted '" << text << "'";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message, AnsiString("'") + text + "' is not a valid time");
        }
    }
    EXPECT_EQ(StrToTimeDef("x", 0.5).Val, 0.5);
}

TEST(StrToDateTime, DateTimeOrTimeAlone) {
    EXPECT_EQ(StrToDateTime("2026.12.16 9:05:03"), EncodeDate(2026, 12, 16).Val + EncodeTime(9, 5, 3, 0).Val);
    EXPECT_EQ(StrToDateTime("2026.12.16."), EncodeDate(2026, 12, 16));
    EXPECT_EQ(StrToDateTime("9:05"), EncodeTime(9, 5, 0, 0));
    // The texts are compared and not the values, because the text form drops the 7 milliseconds of
    // sample().
    EXPECT_EQ(DateTimeToStr(StrToDateTime(DateTimeToStr(sample()))), DateTimeToStr(sample()));
    try {
        StrToDateTime("2026.12.16 x");
        ADD_FAILURE();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message, "'2026.12.16 x' is not a valid date and time");
    }
    EXPECT_EQ(StrToDateTimeDef("", 3.0).Val, 3.0);
    EXPECT_EQ(TDateTime("2026.12.16"_a, TDateTime::Date), EncodeDate(2026, 12, 16));
    EXPECT_EQ(TDateTime("9:05"_a, TDateTime::Time), EncodeTime(9, 5, 0, 0));
    // The flag decides which parser runs, so a date given as a time is an error and not a guess.
    EXPECT_THROW(TDateTime("2026.12.16"_a, TDateTime::Time), EConvertError);
}

TEST(RecordDates, LongAndBack) {
    // Each value is year * 10000 + month * 100 + day. Year 1 loses its leading zeros and shrinks
    // to 10101.
    const struct { int32_t value; int y, m, d; } cases[] = {
        {20261216, 2026, 12, 16}, {19000301, 1900, 3, 1}, {18991231, 1899, 12, 31},
        {19700101, 1970, 1, 1},   {20240229, 2024, 2, 29}, {99991231, 9999, 12, 31}, {10101, 1, 1, 1},
    };
    for (const auto& c : cases) {
        TDateTime dt = sys::LongToDate(c.value);
        EXPECT_EQ(dt, EncodeDate(c.y, c.m, c.d)) << c.value;
        EXPECT_EQ(sys::DateToLong(dt), c.value);
    }
    // Serial 0 stands for the empty date, so it packs to 0 and not to 18991230. The day before it
    // is an ordinary date again.
    EXPECT_EQ(sys::DateToLong(0.0), 0);
    EXPECT_EQ(sys::LongToDate(0).Val, 0.0);
    EXPECT_EQ(sys::DateToLong(EncodeDate(2026, 12, 16).Val + 0.75), 20261216);
    EXPECT_EQ(sys::DateToLong(-1.0), 18991229);
}

TEST(RecordDates, ImpossibleLongsGiveTheEmptyDate) {
    // 1216 has year 0, 100000101 has year 10000, and the others fail by month, day, sign or size.
    for (int32_t v : {20261332, 20260230, 20260000, 20261200, 20261301, 1216, -20261216, 100000101, 2147483647})
        EXPECT_EQ(sys::LongToDate(v).Val, 0.0) << v;
}

TEST(TDateTimeClass, ArithmeticAndComparison) {
    TDateTime a = EncodeDate(2026, 12, 16);
    TDateTime b = a + 1;
    EXPECT_EQ(b, EncodeDate(2026, 12, 17));
    EXPECT_TRUE(a < b);
    EXPECT_TRUE(b > a.Val);
    EXPECT_TRUE(a != b);
    EXPECT_TRUE(a == 46372);
    EXPECT_TRUE(0 < a);
    EXPECT_EQ(static_cast<double>(b - a), 1.0);
    EXPECT_EQ(a * 2, 92744.0);  // as a double
    b -= 0.5;
    EXPECT_EQ(b.Val, 46372.5);
    ++b;
    EXPECT_EQ(b.Val, 46373.5);
    TDateTime c;
    EXPECT_EQ(c.Val, 0.0);
    uint16_t y, m, d;
    a.DecodeDate(&y, &m, &d);
    EXPECT_EQ(y * 10000 + m * 100 + d, 20261216);
    EXPECT_EQ(a.DayOfWeek(), 4);
    uint16_t h, n, s, ms;
    sample().DecodeTime(&h, &n, &s, &ms);
    EXPECT_EQ(ms, 7);
}

TEST(Clock, NowDateAndTimeAgree) {
    TDateTime today = Date();
    TDateTime now = Now();
    EXPECT_EQ(today.Val, std::trunc(today.Val));
    EXPECT_GE(now.Val, today.Val);
    // Now() is read after Date(), so midnight may pass in between. The extra 1e-6 of a day allows
    // about 0.09 seconds for that.
    EXPECT_LT(now.Val, today.Val + 1.0 + 1e-6);
    TDateTime t = Time();
    EXPECT_GE(t.Val, 0.0);
    EXPECT_LT(t.Val, 1.0);
    EXPECT_GT(sys::DateToLong(today), 20200101);
    EXPECT_EQ(TDateTime::CurrentDate().Val >= today.Val, true);
}

}  // namespace
