#include "platform/sys/rounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include "tests/casename.h"

namespace {

struct RoundCase {
    double value;
    int decimals;
    double expected;
};

class RoundMoneyTest : public ::testing::TestWithParam<RoundCase> {};

// The results are compared exactly: a rounded amount must be the double nearest to its decimal.
TEST_P(RoundMoneyTest, HalfAwayFromZeroWithTolerance) {
    const RoundCase& c = GetParam();
    EXPECT_EQ(sys::RoundMoney(c.value, c.decimals), c.expected) << c.value << " at " << c.decimals;
    EXPECT_EQ(SimpleRoundTo(c.value, -c.decimals), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, RoundMoneyTest, ::testing::Values(
    // stored just below the half, rounded as written
    RoundCase{1.005, 2, 1.01},
    RoundCase{2.675, 2, 2.68},
    RoundCase{0.285, 2, 0.29},
    RoundCase{0.045, 2, 0.05},
    RoundCase{8.325, 2, 8.33},
    RoundCase{1.45, 1, 1.5},
    RoundCase{-1.005, 2, -1.01},
    RoundCase{-2.675, 2, -2.68},
    // halves at 0 decimals go away from zero
    RoundCase{0.5, 0, 1.0},
    RoundCase{1.5, 0, 2.0},
    RoundCase{2.5, 0, 3.0},
    RoundCase{-0.5, 0, -1.0},
    RoundCase{-2.5, 0, -3.0},
    // below the half stays below
    RoundCase{1.0049999999, 2, 1.0},
    RoundCase{1.004, 2, 1.0},
    RoundCase{0.0049, 2, 0.0},
    RoundCase{0.1 + 0.2, 1, 0.3},
    // carries
    RoundCase{999.995, 2, 1000.0},
    RoundCase{9.96, 1, 10.0},
    RoundCase{0.009, 2, 0.01},
    // large amounts keep every digit
    RoundCase{123456789.125, 2, 123456789.13},
    RoundCase{-123456789.125, 2, -123456789.13},
    RoundCase{98765432109.995, 2, 98765432110.0},
    RoundCase{1000000000000000.5, 0, 1000000000000001.0},
    RoundCase{1e20, 2, 1e20},
    // negative decimals: tens, hundreds
    RoundCase{1234.5, -1, 1230.0},
    RoundCase{1235.0, -1, 1240.0},
    RoundCase{-1235.0, -1, -1240.0},
    RoundCase{149.0, -2, 100.0},
    RoundCase{150.0, -2, 200.0},
    RoundCase{49.0, -2, 0.0},
    RoundCase{5.0, -1, 10.0},
    // nothing to round
    RoundCase{100.0, 2, 100.0},
    RoundCase{0.0, 2, 0.0},
    RoundCase{12.34, 4, 12.34}),
    [](const auto& info) {
        const auto& p = info.param;
        return casename::Make(info.index, p.value, p.decimals);
    });

// The rule spelled out on digit strings: the value's 15 significant digits (printf's correctly
// rounded "%.14e"), rounded at 10^-decimals, read back. Only for values whose digit after the
// rounding position lies within those 15 digits.
double ReferenceRound(double value, int decimals, bool halfEven) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
    std::string digits;
    for (const char* c = buf; *c && *c != 'e'; ++c)
        if (*c != '.') digits += *c;
    const int e10 = std::atoi(std::strchr(buf, 'e') + 1);
    const int keep = e10 + decimals + 1;  // digits before the rounding position
    if (keep < 0) return 0.0;
    std::string kept = digits.substr(0, static_cast<size_t>(keep));
    const char next = digits[static_cast<size_t>(keep)];
    const bool restZero = digits.find_first_not_of('0', static_cast<size_t>(keep) + 1) == std::string::npos;
    bool up = next > '5' || (next == '5' && (!halfEven || !restZero || (!kept.empty() && (kept.back() - '0') % 2 == 1)));
    long long units = kept.empty() ? 0 : std::stoll(kept);
    if (up) ++units;
    if (units == 0) return 0.0;
    const double r = std::strtod((std::to_string(units) + "e" + std::to_string(-decimals)).c_str(), nullptr);
    return value < 0 ? -r : r;
}

TEST(RoundMoney, AgreesWithTheDigitStringsOfTheRule) {
    // Amounts as programs make them: cents, half cents and thirds off by products and sums,
    // near-halves a few units of the last place away, at every usual number of decimals.
    std::mt19937_64 random(20261217);
    std::uniform_int_distribution<long long> units(-99999999999LL, 99999999999LL);
    std::uniform_int_distribution<int> nudge(-4, 4), kind(0, 4), places(-3, 6);
    for (int i = 0; i < 400000; ++i) {
        const int decimals = places(random);
        const long long u = units(random) >> (i % 24);
        double v = 0;
        switch (kind(random)) {
            case 0: v = u / 100.0; break;
            case 1: v = (u * 10 + 5) / std::pow(10.0, decimals + 1); break;       // halves
            case 2: v = u / 3.0 / std::pow(10.0, decimals); break;
            case 3: v = std::nextafter(u * 0.005, nudge(random) > 0 ? 1e300 : -1e300); break;
            default: v = (u / 1000.0) * 1.27; break;
        }
        for (int k = nudge(random); k != 0; k += k > 0 ? -1 : 1) v = std::nextafter(v, k > 0 ? 1e300 : -1e300);
        if (!(std::fabs(v) * std::pow(10.0, decimals) < 1e13)) continue;
        ASSERT_EQ(sys::RoundMoney(v, decimals), ReferenceRound(v, decimals, false)) << std::hexfloat << v << " at " << decimals;
        ASSERT_EQ(sys::RoundHalfEven(v, decimals), ReferenceRound(v, decimals, true)) << std::hexfloat << v << " at " << decimals;
        const sys::DecimalDigits d = sys::RoundedDigits(v, decimals);
        const double back = d.IsZero() ? 0.0
                                       : std::strtod(("0." + d.Digits + "e" + std::to_string(d.Exponent)).c_str(), nullptr);
        ASSERT_EQ(d.Negative ? -back : back, ReferenceRound(v, decimals, false)) << std::hexfloat << v << " at " << decimals;
        ASSERT_TRUE(d.Digits.empty() || (d.Digits.front() != '0' && d.Digits.back() != '0')) << d.Digits;
    }
}

TEST(RoundMoney, ZeroResultIsPositive) {
    EXPECT_FALSE(std::signbit(sys::RoundMoney(-0.004, 2)));
    EXPECT_FALSE(std::signbit(sys::RoundMoney(-0.4, 0)));
    EXPECT_FALSE(std::signbit(sys::RoundMoney(-0.0, 2)));
}

TEST(RoundMoney, NonFiniteValuesPassThrough) {
    EXPECT_TRUE(std::isnan(sys::RoundMoney(std::numeric_limits<double>::quiet_NaN(), 2)));
    EXPECT_EQ(sys::RoundMoney(std::numeric_limits<double>::infinity(), 2), std::numeric_limits<double>::infinity());
}

TEST(RoundMoney, IsStableOnItsOwnResults) {
    // Rounding an amount that is already in cents changes nothing.
    for (int cents = -100000; cents <= 100000; cents += 7) {
        double v = cents / 100.0;
        ASSERT_EQ(sys::RoundMoney(v, 2), v) << v;
    }
}

TEST(RoundMoney, HalfCentsOfEveryAmountRoundUp) {
    // x.xx5 written in the source is never stored exactly; each must still go up.
    for (int i = 0; i < 20000; ++i) {
        double half = (i * 10 + 5) / 1000.0;  // 0.005, 0.015, ..., 199.995
        double expected = (i + 1) / 100.0;
        ASSERT_EQ(sys::RoundMoney(half, 2), expected) << half;
        ASSERT_EQ(sys::RoundMoney(-half, 2), -expected) << -half;
    }
}

TEST(SimpleRoundTo, DefaultIsTwoDecimals) {
    EXPECT_EQ(SimpleRoundTo(1.005), 1.01);
    EXPECT_EQ(SimpleRoundTo(-2.345), -2.35);
    EXPECT_EQ(SimpleRoundTo(1234.5, 0), 1235.0);
    EXPECT_EQ(SimpleRoundTo(1234.5, 1), 1230.0);
}

TEST(RoundTo, HalvesGoToEven) {
    const RoundCase cases[] = {
        {2.5, 0, 2.0},   {3.5, 0, 4.0},    {-2.5, 0, -2.0},  {1.005, -2, 1.0},
        {1.015, -2, 1.02}, {1.0051, -2, 1.01}, {1250.0, 2, 1200.0}, {1350.0, 2, 1400.0},
    };
    for (const RoundCase& c : cases) EXPECT_EQ(RoundTo(c.value, c.decimals), c.expected) << c.value;
}

TEST(DecimalDigits, RoundedAndSignificant) {
    sys::DecimalDigits d = sys::RoundedDigits(1234.5678, 2);
    EXPECT_EQ(d.Digits, "123457");
    EXPECT_EQ(d.Exponent, 4);
    EXPECT_FALSE(d.Negative);
    d = sys::RoundedDigits(-0.00123, 5);
    EXPECT_EQ(d.Digits, "123");
    EXPECT_EQ(d.Exponent, -2);
    EXPECT_TRUE(d.Negative);
    d = sys::RoundedDigits(-0.004, 2);
    EXPECT_TRUE(d.IsZero());
    EXPECT_FALSE(d.Negative);
    d = sys::RoundedDigits(0.6, 0);
    EXPECT_EQ(d.Digits, "1");
    EXPECT_EQ(d.Exponent, 1);
    d = sys::SignificantDigits(0.285, 2);
    EXPECT_EQ(d.Digits, "29");
    EXPECT_EQ(d.Exponent, 0);
    d = sys::SignificantDigits(99.96, 3);
    EXPECT_EQ(d.Digits, "1");
    EXPECT_EQ(d.Exponent, 3);
}

}  // namespace
