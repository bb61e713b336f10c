// Rounding of amounts and of shown digits.
//
// Every place that rounds money calls sys::RoundMoney, and the number formatting of format.h
// rounds the digits it shows by the same rule, so a rounded amount and its display always agree.
//
// The rule (the tolerance): a double rarely holds a decimal amount exactly (1.005 is stored as
// 1.00499999999999989...). Before rounding, the value is therefore read as the decimal with 15
// significant digits nearest to it, which is the precision a double is guaranteed to carry; that
// decimal is then rounded half away from zero. So 1.005 reads "1.00500000000000" and rounds to
// 1.01, 2.675 to 2.68, 0.285 to 0.29, -1.005 to -1.01 and -0.5 to -1 at 0 decimals. Only when the
// value is so large that 15 digits do not reach the digit after the rounding position (amounts
// of 10^13 and more at 2 decimals) are more digits read, down to that digit, so no digit of a
// large amount is lost: 123456789.125 rounds to 123456789.13. A result that rounds to zero is
// +0.0, never -0.0.
#pragma once
#include <string>

namespace sys {

// `value` rounded half away from zero to `decimals` places (by the tolerance rule above).
// Negative decimals round to tens (-1), hundreds (-2) ... Infinite and NaN values come back as
// they are; decimals are limited to -20..20.
double RoundMoney(double value, int decimals);

// The same, but an exact half (after the tolerance) goes to the even neighbour.
double RoundHalfEven(double value, int decimals);

// The digits of a value rounded by the rule above, as the number formatting needs them:
// value = 0.D1D2D3... x 10^Exponent, Digits without leading or trailing zeros (empty for zero),
// so Exponent is the number of integer digits (negative for 0.00123 -> "123", -2).
struct DecimalDigits {
    bool Negative = false;
    std::string Digits;
    int Exponent = 0;
    bool IsZero() const { return Digits.empty(); }
};

// Rounded half away from zero at 10^-decimals (the tolerance rule).
DecimalDigits RoundedDigits(double value, int decimals);
// Rounded half away from zero to `precision` significant digits (1..17). Up to 15 digits the
// value is first read at 15 significant digits, so 0.285 at 2 digits gives "29".
DecimalDigits SignificantDigits(double value, int precision);

}  // namespace sys

// The class library's rounding helpers.
// SimpleRoundTo: to a multiple of 10^digit, halves away from zero; digit -2 means 2 decimals,
// 1 means tens. RoundTo: the same positions, but exact halves go to the even neighbour
// (the class library's banker's rounding); use SimpleRoundTo or RoundMoney for money.
double SimpleRoundTo(double value, int digit = -2);
double RoundTo(double value, int digit);
