// Number formatting and conversion with the class library's names and semantics.
//
// Formats come only from fixed format settings (TFormatSettings), never from the host's locale.
// The process-wide settings (sys::DefaultFormatSettings()) are Hungarian: decimal ",", thousands
// separator the byte 0xA0 (no-break space in CP1250), currency "Ft", short date "yyyy.MM.dd".
// Every function without a settings argument uses them; the overloads take a TFormatSettings.
//
// Numeric locale rule: the C library's LC_NUMERIC stays "C" for the whole run, so printf-style
// formatting ("%.4f") and the C conversions always use a point. Qt's application object sets the
// locale from the environment when it is made; call sys::UseCNumericLocale() right after it.
// (The functions here use neither the C locale nor printf, so they are right either way.)
#pragma once
#include <cstdint>
#include <vector>

#include "platform/sys/ansistring.h"

// A default-constructed object has the Hungarian separators and currency layout but no date or
// time formats and no names: take complete settings from sys::FormatSettingsForLcid.
struct TFormatSettings {
    char DecimalSeparator = ',';
    char ThousandSeparator = '\xA0';
    AnsiString CurrencyString;
    // 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $" ($ = CurrencyString)
    uint8_t CurrencyFormat = 3;
    // 0 "($1)", 1 "-$1", 2 "$-1", 3 "$1-", 4 "(1$)", 5 "-1$", 6 "1-$", 7 "1$-", 8 "-1 $",
    // 9 "-$ 1", 10 "1 $-", 11 "$ 1-", 12 "$ -1", 13 "1- $", 14 "($ 1)", 15 "(1 $)"
    uint8_t NegCurrFormat = 8;
    uint8_t CurrencyDecimals = 2;
    char DateSeparator = '.';
    char TimeSeparator = ':';
    char ListSeparator = ';';
    AnsiString ShortDateFormat;
    AnsiString LongDateFormat;
    AnsiString ShortTimeFormat;
    AnsiString LongTimeFormat;
    AnsiString TimeAMString;
    AnsiString TimePMString;
    AnsiString ShortMonthNames[12];  // [0] is January
    AnsiString LongMonthNames[12];
    AnsiString ShortDayNames[7];  // [0] is Sunday
    AnsiString LongDayNames[7];
    // Two-digit years in date texts fall within this many years before the current one.
    uint16_t TwoDigitYearCenturyWindow = 50;
};

namespace sys {

// The settings of a Windows locale id: 1038 Hungarian, 1033 US English, 2057 UK English,
// 1031 German; any other id gives the Hungarian settings (the system's own locale).
// Texts are CP1250.
TFormatSettings FormatSettingsForLcid(int lcid);

// The process-wide current settings (Hungarian until changed). Change them only at start-up,
// before other threads run.
TFormatSettings& DefaultFormatSettings();
void SetDefaultFormatSettings(const TFormatSettings& fs);

// Sets the C library's LC_NUMERIC back to "C" (see the rule at the top of this file).
void UseCNumericLocale();

}  // namespace sys

// The class library's way to get the settings of a locale id (as sys::FormatSettingsForLcid).
void GetLocaleFormatSettings(int lcid, TFormatSettings& fs);

enum TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };

// FormatFloat: up to three sections "positive;negative;zero" separated by ';'.
//   0      digit, or 0 when the value has no digit there
//   #      digit, or nothing
//   .      the first one places the decimal separator; further ones are ignored
//   ,      anywhere in the section (outside quotes): thousands separators on; never shown itself
//   E+ E- e+ e-   scientific notation; the 0s after it give the least exponent digits; "+"
//          shows the sign always, "-" only for negative exponents
//   'x' "x"  literal text; any other character is shown as it stands
// The shown digits are rounded half away from zero (sys::RoundedDigits). A value that rounds to
// zero at the shown decimals uses the zero section; the negative section gets the absolute value
// and shows its own sign; without one, the positive section is used with a leading '-'. An empty
// negative or zero section means the positive one; an empty positive section or format means
// general formatting (FloatToStr).
AnsiString FormatFloat(const AnsiString& format, double value);
AnsiString FormatFloat(const AnsiString& format, double value, const TFormatSettings& fs);

// FloatToStrF: precision = significant digits (1..17); digits = least exponent digits (0..4)
// for ffGeneral/ffExponent, decimals (0..18) for ffFixed/ffNumber/ffCurrency.
AnsiString FloatToStrF(double value, TFloatFormat format, int precision, int digits);
AnsiString FloatToStrF(double value, TFloatFormat format, int precision, int digits, const TFormatSettings& fs);
// FloatToStr: ffGeneral with 15 significant digits ("2,5", "1E20", "1,5E-10").
AnsiString FloatToStr(double value);
AnsiString FloatToStr(double value, const TFormatSettings& fs);

// Currency values (4 decimals, held in a double here): FormatFloat/FloatToStr of the value
// rounded to 4 decimals.
AnsiString FormatCurr(const AnsiString& format, double value);
AnsiString FormatCurr(const AnsiString& format, double value, const TFormatSettings& fs);
AnsiString CurrToStr(double value);
AnsiString CurrToStr(double value, const TFormatSettings& fs);
AnsiString CurrToStrF(double value, TFloatFormat format, int digits);
AnsiString CurrToStrF(double value, TFloatFormat format, int digits, const TFormatSettings& fs);

AnsiString IntToStr(int value);
AnsiString IntToStr(int64_t value);
// (the other integer types, so that no call is ambiguous)
AnsiString IntToStr(unsigned int value);
AnsiString IntToStr(unsigned long value);
AnsiString IntToStr(long long value);
// Upper-case hexadecimal of at least `digits` characters; a negative number as its two's
// complement (8 digits for int, 16 for int64_t).
AnsiString IntToHex(int value, int digits);
AnsiString IntToHex(int64_t value, int digits);
AnsiString IntToHex(unsigned int value, int digits);
AnsiString IntToHex(unsigned long value, int digits);

// Integer texts: blanks before, an optional sign, decimal digits or hexadecimal after "$", "0x"
// or "x", nothing after. EConvertError "'abc' is not a valid integer value".
int StrToInt(const AnsiString& s);
int StrToIntDef(const AnsiString& s, int def);
bool TryStrToInt(const AnsiString& s, int& value);
int64_t StrToInt64(const AnsiString& s);
int64_t StrToInt64Def(const AnsiString& s, int64_t def);
bool TryStrToInt64(const AnsiString& s, int64_t& value);

// Floating point texts: blanks around, an optional sign, digits with the settings' decimal
// separator (Hungarian ","), an optional exponent "E-3". No thousands separators.
// EConvertError "'x' is not a valid floating point value".
double StrToFloat(const AnsiString& s);
double StrToFloat(const AnsiString& s, const TFormatSettings& fs);
double StrToFloatDef(const AnsiString& s, double def);
double StrToFloatDef(const AnsiString& s, double def, const TFormatSettings& fs);
bool TryStrToFloat(const AnsiString& s, double& value);
bool TryStrToFloat(const AnsiString& s, double& value, const TFormatSettings& fs);

// Texts accepted as booleans besides numbers (a number is true when not 0), compared without
// regard to letter case. Empty lists mean "True" and "False". The first entry is the one
// BoolToStr shows.
extern std::vector<AnsiString> TrueBoolStrs;
extern std::vector<AnsiString> FalseBoolStrs;

// EConvertError "'x' is not a valid boolean value".
bool StrToBool(const AnsiString& s);
bool StrToBoolDef(const AnsiString& s, bool def);
bool TryStrToBool(const AnsiString& s, bool& value);
// As the class library: "-1" / "0", or with useBoolStrs "True" / "False" (the first entries of
// TrueBoolStrs / FalseBoolStrs when set).
AnsiString BoolToStr(bool value, bool useBoolStrs = false);
