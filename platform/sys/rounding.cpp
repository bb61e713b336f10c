#include "platform/sys/rounding.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace sys {
namespace {

// Digits of a positive finite value at `sig` significant digits (round to nearest of the exact
// binary value): digits[0..sig) and the power of ten of the first digit.
void readDigits(double v, int sig, char* digits, int& exp10) {
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, sig - 1);
    // "d.ddddde+XX" (no point when sig is 1)
    const char* p = buf;
    int n = 0;
    for (; p < res.ptr && *p != 'e'; ++p)
        if (*p != '.') digits[n++] = *p;
    exp10 = 0;
    if (p < res.ptr) {
        ++p;  // 'e'
        bool neg = *p == '-';
        ++p;
        for (; p < res.ptr; ++p) exp10 = exp10 * 10 + (*p - '0');
        if (neg) exp10 = -exp10;
    }
}

enum class Half { AwayFromZero, ToEven };

// Keeps digits[0..keep) of a digit string and rounds by digits[keep..n): returns the kept
// digits (carry included) and whether the carry added a leading digit.
bool roundDigitString(std::string& d, int keep, int n, const char* digits, Half half) {
    if (keep >= n) {
        d.assign(digits, static_cast<size_t>(n));
        return false;
    }
    d.assign(digits, static_cast<size_t>(keep));
    char next = digits[keep];
    bool up;
    if (next > '5') up = true;
    else if (next < '5') up = false;
    else if (half == Half::AwayFromZero) up = true;
    else {
        bool restZero = true;
        for (int i = keep + 1; i < n; ++i)
            if (digits[i] != '0') { restZero = false; break; }
        up = !restZero || (keep > 0 && (d.back() - '0') % 2 == 1);
    }
    if (!up) return false;
    for (int i = keep - 1; i >= 0; --i) {
        if (d[static_cast<size_t>(i)] != '9') { ++d[static_cast<size_t>(i)]; return false; }
        d[static_cast<size_t>(i)] = '0';
    }
    d.insert(d.begin(), '1');
    return true;
}

void trimTrailingZeros(std::string& d) {
    while (!d.empty() && d.back() == '0') d.pop_back();
}

// The powers of ten that a double holds exactly.
constexpr double kPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// The rule's result without digit strings, for the amounts a program rounds nearly always:
// n = |value| rounded at 10^-decimals as a whole number of those units, when it is sure to equal
// what the digit strings give. v x 10^decimals in doubles is off from the value's 15-digit
// decimal by less than 10^-14 of itself, so a fraction of units farther than that from a half
// decides alike; an exact half of the product is an exact half of the decimal too (a value of
// at most 14 significant digits). Otherwise, and from 10^12 units on (where more than 15 digits
// can count), false: the digit strings decide.
bool fastUnits(double v, int decimals, Half half, double& n) {
    if (decimals < -15 || decimals > 15) return false;
    const double p = kPow10[decimals < 0 ? -decimals : decimals];
    const double x = decimals >= 0 ? v * p : v / p;
    if (!(x < 1e12)) return false;
    const double whole = std::floor(x);
    const double fraction = x - whole;  // exact
    const double off = fraction - 0.5;
    if (std::fabs(off) > x * 1e-14 + 1e-300) {
        n = off > 0 ? whole + 1 : whole;
        return true;
    }
    if (off != 0) return false;
    const double error = decimals >= 0 ? std::fma(v, p, -x) : std::fma(x, p, -v);
    if (error != 0) return false;
    n = half == Half::AwayFromZero || std::fmod(whole, 2) != 0 ? whole + 1 : whole;
    return true;
}

// A whole number of units of 10^-decimals as the double nearest to it (both factors are exact,
// so the one rounding of the division or product gives the nearest double, as reading the
// decimal would).
double unitsValue(double n, int decimals) {
    const double p = kPow10[decimals < 0 ? -decimals : decimals];
    return decimals >= 0 ? n / p : n * p;
}

// The rule on digit strings: the value's 15 significant digits (more when the rounding position
// lies past them), rounded at 10^-decimals.
DecimalDigits digitStringRounding(double value, int decimals, Half half) {
    DecimalDigits r;
    const double v = std::fabs(value);
    char digits[40];
    int e10;
    readDigits(v, 15, digits, e10);
    int sig = 15;
    // digits from 10^e10 down to the one after the rounding position
    int needed = e10 + decimals + 2;
    if (needed > 15) {
        // 17 digits identify every double: beyond them there is nothing left to round
        sig = std::min(needed, 17);
        readDigits(v, sig, digits, e10);
    }
    int keep = e10 + decimals + 1;
    if (keep < 0) return r;
    bool carry = roundDigitString(r.Digits, keep, sig, digits, half);
    r.Exponent = e10 + 1 + (carry ? 1 : 0);
    if (keep == 0 && !r.Digits.empty()) r.Exponent = 1 - decimals;  // rounded up to one unit
    trimTrailingZeros(r.Digits);
    if (!r.Digits.empty()) r.Negative = value < 0;
    return r;
}

DecimalDigits roundedDigits(double value, int decimals, Half half) {
    DecimalDigits r;
    if (!std::isfinite(value) || value == 0) return r;
    decimals = std::clamp(decimals, -400, 400);
    const double v = std::fabs(value);
    if (double n; fastUnits(v, decimals, half, n)) {
        if (n == 0) return r;
        char buf[24];
        auto res = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(n));
        const char* end = res.ptr;
        r.Exponent = static_cast<int>(end - buf) - decimals;
        while (end > buf + 1 && end[-1] == '0') --end;
        r.Digits.assign(buf, static_cast<size_t>(end - buf));
        r.Negative = value < 0;
        return r;
    }
    return digitStringRounding(value, decimals, half);
}

double toDouble(const DecimalDigits& d) {
    if (d.Digits.empty()) return 0.0;
    std::string s = d.Digits;
    s += 'e';
    s += std::to_string(d.Exponent - static_cast<int>(d.Digits.size()));
    double v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return d.Negative ? -v : v;
}

double roundedValue(double value, int decimals, Half half) {
    if (!std::isfinite(value)) return value;
    decimals = std::clamp(decimals, -20, 20);
    if (value == 0) return 0.0;
    if (double n; fastUnits(std::fabs(value), decimals, half, n)) {
        if (n == 0) return 0.0;
        const double r = unitsValue(n, decimals);
        return value < 0 ? -r : r;
    }
    return toDouble(digitStringRounding(value, decimals, half));
}

}  // namespace

DecimalDigits RoundedDigits(double value, int decimals) {
    return roundedDigits(value, decimals, Half::AwayFromZero);
}

DecimalDigits SignificantDigits(double value, int precision) {
    DecimalDigits r;
    if (!std::isfinite(value) || value == 0) return r;
    precision = std::clamp(precision, 1, 17);
    int sig = std::max(precision, 15);
    char digits[40];
    int e10;
    readDigits(std::fabs(value), sig, digits, e10);
    bool carry = roundDigitString(r.Digits, precision, sig, digits, Half::AwayFromZero);
    r.Exponent = e10 + 1 + (carry ? 1 : 0);
    trimTrailingZeros(r.Digits);
    r.Negative = value < 0;
    return r;
}

double RoundMoney(double value, int decimals) { return roundedValue(value, decimals, Half::AwayFromZero); }

double RoundHalfEven(double value, int decimals) { return roundedValue(value, decimals, Half::ToEven); }

}  // namespace sys

double SimpleRoundTo(double value, int digit) { return sys::RoundMoney(value, -digit); }

double RoundTo(double value, int digit) { return sys::RoundHalfEven(value, -digit); }
