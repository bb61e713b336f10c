// The value formatter: number and date scanning tables, printing under fixed settings.
#include <gtest/gtest.h>

#include "platform/sys/exceptions.h"
#include "platform/sys/literal.h"
#include "vclkit/Valueformatter.h"

namespace {

// Checks how typed texts become numbers and dates and how values are printed back, using a
// formatter whose settings and current day are fixed here. Since today is always 31 May 2016,
// short date entries complete to the same result on any day and machine. Tests choose the thousand
// separator, and the tables below pair each text with its expected result.
ValueFormatterImp Hungarian(char thousand = ' ') {
    ValueFormatterImp f;
    TFormatSettings fs;
    GetLocaleFormatSettings(1038, fs);
    fs.ThousandSeparator = thousand;
    f.SetFormat(fs);
    f.SetToday(20160531);
    return f;
}

struct NumberCase {
    const char* text;
    bool ok;
    double value;
};

TEST(ValueFormatter, ScanNumberTable) {
    ValueFormatterImp f = Hungarian();
    // Empty text and text without digits succeed with 0. Spaces and letters are skipped, and a
    // second comma ends the number, so "1,2,3" gives 1.2.
    const NumberCase cases[] = {
        {"", true, 0},           {"abc", true, 0},       {"1 234,56", true, 1234.56}, {"-1,5", true, -1.5},
        {"1,2,3", true, 1.2},    {"12 Ft", true, 12},    {"1234567890123456789012345", false, 0},
        {"1e40", true, 140},     // "e" is dropped: the digits stay
        {"99999999999999999999999", true, 99999999999999999999999.0},
        {"999999999999999999999999", true, 999999999999999999999999.0},
    };
    for (const NumberCase& c : cases) {
        // No case expects -7, so an untouched value can be told from a scanned one.
        double v = -7;
        EXPECT_EQ(f.ScanNumber(v, c.text), c.ok) << c.text;
        if (c.ok) EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        else EXPECT_EQ(v, -7) << "a failed scan leaves the value: " << c.text;
    }
    double v = 5;
    EXPECT_FALSE(f.ScanNumber(v, std::string(39, '9').c_str())) << "1e38 or more fails";
    int i = 0;
    EXPECT_TRUE(f.ScanInt(i, "12,9"));
    EXPECT_EQ(i, 12);
    EXPECT_TRUE(f.ScanInt(i, "-12,9"));
    // The fraction is cut off towards zero: rounding would give -13.
    EXPECT_EQ(i, -12);
}

struct DateCase {
    const char* text;
    // Written as year * 10000 + month * 100 + day, so 12 June 2016 is 20160612.
    int date;  // 0: the scan fails
};

TEST(ValueFormatter, ScanDateCompletesShortEntriesWithToday) {
    ValueFormatterImp f = Hungarian();
    // The number of digits decides what is completed: one or two are a day of the current month,
    // three or four a month and day of the current year, five or six also carry a short year.
    // "60612" is read as 06-06-12, hence 2006.
    const DateCase cases[] = {
        {"7", 20160507},         {"17", 20160517},        {"612", 20160612},        {"0612", 20160612},
        {"60612", 20060612},     {"160612", 20160612},    {"20160612", 20160612},   {"2016.6.12", 20160612},
        {"2016.06.12.", 20160612}, {"6.1", 20160601},     {"12345678901", 0},       {"", 0},
        {"2016.02.30", 0},       {"1612345", 11612345 / 100000 == 116 ? 0 : 0},
    };
    for (const DateCase& c : cases) {
        int d = -1;
        const bool ok = f.ScanDate(d, c.text);
        EXPECT_EQ(ok, c.date != 0) << c.text;
        if (ok) {
            EXPECT_EQ(d, c.date) << c.text;
        }
        // Starts from a value other than 0, so the 0 checked below must come from the scan. Unlike
        // ScanNumber, this overload overwrites its result on failure.
        TDateTime dt(5.0);
        if (!ok) {
            EXPECT_FALSE(f.ScanDate(dt, c.text));
            EXPECT_EQ(static_cast<double>(dt), 0.0) << "a failed date scan gives 0: " << c.text;
        }
    }
}

TEST(ValueFormatter, ScanDateUsesItsOwnSettingsNotTheProcesss) {
    ValueFormatterImp f = Hungarian();
    const TFormatSettings saved = sys::DefaultFormatSettings();
    TFormatSettings us;
    GetLocaleFormatSettings(1033, us);
    sys::SetDefaultFormatSettings(us);
    int d = 0;
    EXPECT_TRUE(f.ScanDate(d, "2016.06.12"));
    // The settings belong to the whole process, so they are put back before the result is
    // compared.
    sys::SetDefaultFormatSettings(saved);
    EXPECT_EQ(d, 20160612);
}

TEST(ValueFormatter, Printing) {
    ValueFormatterImp f = Hungarian('.');
    AnsiString out;
    EXPECT_EQ(f.PrintInt(1234567, out), "1.234.567");
    EXPECT_EQ(f.PrintFloat(-1234.5, out, 2), "-1.234,50");
    // A half is rounded up here: 1234.5 without decimals gives 1235, not the even 1234.
    EXPECT_EQ(f.PrintMoney(1234.5, out, 0), "1.235 Ft");
    EXPECT_EQ(f.PrintDate(20160531, out), "2016.05.31");
    EXPECT_EQ(f.PrintDate(0, out), "") << "no date is an empty field";
    EXPECT_THROW(f.PrintDate(20160231, out), EConvertError);
    // 0.7 has a time but day number 0, which counts as no date.
    EXPECT_EQ(f.PrintDate(TDateTime(0.7), out), "");
    EXPECT_EQ(f.PrintDate(EncodeDate(2016, 5, 31), out), "2016.05.31");
    EXPECT_EQ(f.IntDisplayFormat(), "");
    GlobalValueFormatter::set(&f);
    EXPECT_EQ(GlobalValueFormatter::get(), &f);
    // The global holds the address of the local f, so it must be cleared before f goes out of
    // scope.
    GlobalValueFormatter::set(nullptr);
}

}  // namespace
