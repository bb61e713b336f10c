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

DecimalDigits roundedDigits(double value, int decimals, Half half) {
    DecimalDigits r;
    if (!std::isfinite(value) || value == 0) return r;
    decimals = std::clamp(decimals, -400, 400);
    double v = std::fabs(value);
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

double toDouble(const DecimalDigits& d) {
    if (d.Digits.empty()) return 0.0;
    std::string s = d.Digits;
    s += 'e';
    s += std::to_string(d.Exponent - static_cast<int>(d.Digits.size()));
    double v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return d.Negative ? -v : v;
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

double RoundMoney(double value, int decimals) {
    if (!std::isfinite(value)) return value;
    return toDouble(roundedDigits(value, std::clamp(decimals, -20, 20), Half::AwayFromZero));
}

double RoundHalfEven(double value, int decimals) {
    if (!std::isfinite(value)) return value;
    return toDouble(roundedDigits(value, std::clamp(decimals, -20, 20), Half::ToEven));
}

}  // namespace sys

double SimpleRoundTo(double value, int digit) { return sys::RoundMoney(value, -digit); }

double RoundTo(double value, int digit) { return sys::RoundHalfEven(value, -digit); }
