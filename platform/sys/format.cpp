/*
 * Converts numbers and booleans to text and back under a set of locale rules (separators, currency
 * layout, date patterns, names). Calls that pass no settings use one shared mutable default, which
 * starts out Hungarian. On the way out a double is first rounded to decimal digits plus an
 * exponent, and the layout helpers then work on those digits alone, so rounding happens before any
 * separator, sign or padding is placed. On the way in, the Try functions do the parsing and report
 * failure by returning false; the plain forms turn that into EConvertError and the Def forms into
 * the caller's fallback.
 */
#include "platform/sys/format.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <string>
#include <string_view>

#include "platform/sys/exceptions.h"
#include "platform/sys/rounding.h"

// Words accepted for true, and the first of them is the one written. While the list is empty,
// "True" stands in for it; once filled, only its own entries count. FalseBoolStrs works the same
// way with "False".
std::vector<AnsiString> TrueBoolStrs;
std::vector<AnsiString> FalseBoolStrs;

namespace sys {
namespace {

// Arrays cannot be assigned, so names are copied one by one. Taking them by reference fixes the
// length in the type: a list with the wrong size fails to compile.
void setNames(AnsiString (&dst)[12], const AnsiString (&src)[12]) { std::copy(src, src + 12, dst); }
void setNames(AnsiString (&dst)[7], const AnsiString (&src)[7]) { std::copy(src, src + 7, dst); }

const AnsiString kEnglishShortMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const AnsiString kEnglishLongMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                           "July",    "August",   "September", "October", "November", "December"};
const AnsiString kEnglishShortDays[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const AnsiString kEnglishLongDays[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// Also the starting default and the answer for unknown locale ids, so a change here reaches every
// caller that passes no settings.
TFormatSettings hungarian() {
    TFormatSettings fs;
    fs.DecimalSeparator = ',';
    // No-break space in CP1250. isBlank does not count it as a blank, and parseFloat rejects it
    // inside a number, so grouped output does not read back.
    fs.ThousandSeparator = '\xA0';
    fs.CurrencyString = "Ft";
    // Index into the positive patterns of currencyText: 3 is "1 $", giving "5,00 Ft".
    // NegCurrFormat 8 is "-1 $", giving "-5,00 Ft".
    fs.CurrencyFormat = 3;
    fs.NegCurrFormat = 8;
    fs.CurrencyDecimals = 2;
    fs.DateSeparator = '.';
    fs.TimeSeparator = ':';
    fs.ListSeparator = ';';
    fs.ShortDateFormat = "yyyy.MM.dd";
    fs.LongDateFormat = "yyyy. MMMM d.";
    fs.ShortTimeFormat = "h:mm";
    fs.LongTimeFormat = "h:mm:ss";
    fs.TimeAMString = "de.";
    fs.TimePMString = "du.";
    const AnsiString shortMonths[12] = {"jan."_a,  "febr."_a, "márc."_a,  "ápr."_a, "máj."_a, "jún."_a,
                                        "júl."_a, "aug."_a,  "szept."_a, "okt."_a, "nov."_a, "dec."_a};
    const AnsiString longMonths[12] = {"január"_a, "február"_a,   "március"_a, "április"_a,
                                       "május"_a,  "június"_a,    "július"_a,  "augusztus"_a,
                                       "szeptember"_a, "október"_a, "november"_a, "december"_a};
    // Day names start with Sunday at index 0 in each locale here; month names start with January
    // at index 0.
    const AnsiString shortDays[7] = {"V"_a, "H"_a, "K"_a, "Sze"_a, "Cs"_a, "P"_a, "Szo"_a};
    const AnsiString longDays[7] = {"vasárnap"_a, "hétfő"_a,  "kedd"_a,    "szerda"_a,
                                    "csütörtök"_a, "péntek"_a, "szombat"_a};
    setNames(fs.ShortMonthNames, shortMonths);
    setNames(fs.LongMonthNames, longMonths);
    setNames(fs.ShortDayNames, shortDays);
    setNames(fs.LongDayNames, longDays);
    return fs;
}

// Both variants share separators and names; only currency, date and time patterns differ.
TFormatSettings english(bool us) {
    TFormatSettings fs;
    fs.DecimalSeparator = '.';
    fs.ThousandSeparator = ',';
    fs.DateSeparator = '/';
    fs.TimeSeparator = ':';
    fs.ListSeparator = ',';
    fs.CurrencyDecimals = 2;
    fs.TimeAMString = "AM";
    fs.TimePMString = "PM";
    if (us) {
        fs.CurrencyString = "$";
        fs.CurrencyFormat = 0;
        // Pattern 0 puts negative amounts in brackets, "($5.00)"; the other variant uses pattern
        // 1, a leading minus.
        fs.NegCurrFormat = 0;
        fs.ShortDateFormat = "M/d/yyyy";
        fs.LongDateFormat = "dddd, MMMM dd, yyyy";
        fs.ShortTimeFormat = "h:mm AMPM";
        fs.LongTimeFormat = "h:mm:ss AMPM";
    } else {
        // CP1250 has no pound sign
        fs.CurrencyString = "GBP";
        fs.CurrencyFormat = 0;
        fs.NegCurrFormat = 1;
        fs.ShortDateFormat = "dd/MM/yyyy";
        fs.LongDateFormat = "dd MMMM yyyy";
        fs.ShortTimeFormat = "hh:mm";
        fs.LongTimeFormat = "hh:mm:ss";
    }
    setNames(fs.ShortMonthNames, kEnglishShortMonths);
    setNames(fs.LongMonthNames, kEnglishLongMonths);
    setNames(fs.ShortDayNames, kEnglishShortDays);
    setNames(fs.LongDayNames, kEnglishLongDays);
    return fs;
}

TFormatSettings german() {
    TFormatSettings fs;
    fs.DecimalSeparator = ',';
    fs.ThousandSeparator = '.';
    fs.CurrencyString = "€"_a;
    fs.CurrencyFormat = 3;
    fs.NegCurrFormat = 8;
    fs.CurrencyDecimals = 2;
    fs.DateSeparator = '.';
    fs.TimeSeparator = ':';
    fs.ListSeparator = ';';
    fs.ShortDateFormat = "dd.MM.yyyy";
    fs.LongDateFormat = "dddd, d. MMMM yyyy";
    fs.ShortTimeFormat = "hh:mm";
    fs.LongTimeFormat = "hh:mm:ss";
    fs.TimeAMString = "";
    fs.TimePMString = "";
    const AnsiString shortMonths[12] = {"Jan", "Feb", "Mär"_a, "Apr", "Mai", "Jun",
                                        "Jul", "Aug", "Sep",    "Okt", "Nov", "Dez"};
    const AnsiString longMonths[12] = {"Januar", "Februar", "März"_a,   "April",   "Mai",      "Juni",
                                       "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
    const AnsiString shortDays[7] = {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};
    const AnsiString longDays[7] = {"Sonntag", "Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag"};
    setNames(fs.ShortMonthNames, shortMonths);
    setNames(fs.LongMonthNames, longMonths);
    setNames(fs.ShortDayNames, shortDays);
    setNames(fs.LongDayNames, longDays);
    return fs;
}

// The cast matters where char is signed: accented CP1250 letters would otherwise be negative and
// pass as blanks.
bool isBlank(char c) { return static_cast<unsigned char>(c) <= 0x20; }

// Returns a view into the same characters, so it is valid only as long as the text passed in.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

}  // namespace

TFormatSettings FormatSettingsForLcid(int lcid) {
    switch (lcid) {
        case 1033: return english(true);
        case 2057: return english(false);
        case 1031: return german();
        // An unknown id is not an error; it gets the Hungarian rules.
        default: return hungarian();
    }
}

// Built on the first call, so it can be used regardless of the order in which static objects are
// initialised. The reference is to the live object: changing a field affects all later calls that
// pass no settings.
TFormatSettings& DefaultFormatSettings() {
    static TFormatSettings settings = hungarian();
    return settings;
}

void SetDefaultFormatSettings(const TFormatSettings& fs) { DefaultFormatSettings() = fs; }

// Applies to the whole process and affects C functions such as printf and strtod. The conversions
// here do not depend on it, as they take their separators from TFormatSettings.
void UseCNumericLocale() { std::setlocale(LC_NUMERIC, "C"); }

}  // namespace sys

void GetLocaleFormatSettings(int lcid, TFormatSettings& fs) { fs = sys::FormatSettingsForLcid(lcid); }

// ---------------------------------------------------------------------------------------------
// Number to text

namespace {

using sys::DecimalDigits;

// Returns null for a finite value, so callers can test and return in one step. They call it before
// rounding, which means the digit helpers only see finite numbers.
const char* nonFinite(double v) {
    if (std::isnan(v)) return "NAN";
    if (std::isinf(v)) return v > 0 ? "INF" : "-INF";
    return nullptr;
}

// Integer digits of a rounded value ("" below 1) and its fraction digits (without trailing zeros).
void splitDigits(const DecimalDigits& d, std::string& intPart, std::string& fracPart) {
    intPart.clear();
    fracPart.clear();
    if (d.IsZero()) return;
    const std::string& D = d.Digits;
    // The value is 0.Digits times ten to the Exponent. "1234" with exponent 2 splits into "12" and
    // "34"; "5" with exponent -2 gives an empty integer part and "005", that is 0.005.
    int X = d.Exponent;
    if (X > 0) {
        if (static_cast<int>(D.size()) <= X) {
            // All digits lie before the point, and the missing places are zeros: "12" with
            // exponent 4 is "1200".
            intPart = D + std::string(static_cast<size_t>(X) - D.size(), '0');
        } else {
            intPart = D.substr(0, static_cast<size_t>(X));
            fracPart = D.substr(static_cast<size_t>(X));
        }
    } else {
        fracPart = std::string(static_cast<size_t>(-X), '0') + D;
    }
}

std::string groupThousands(const std::string& digits, char sep) {
    std::string r;
    size_t n = digits.size();
    for (size_t i = 0; i < n; ++i) {
        r += digits[i];
        // Counting the digits still to come places separators from the right: in "1234567" one
        // follows the 1 (six left) and the 4 (three left).
        size_t left = n - 1 - i;
        if (left > 0 && left % 3 == 0) r += sep;
    }
    return r;
}

// minDigits is a lower bound, never a cut: 5 with two digits and a forced sign is "+05", while 123
// stays "+123".
std::string exponentText(int exp, bool alwaysSign, int minDigits) {
    std::string r;
    if (exp < 0) r += '-';
    else if (alwaysSign) r += '+';
    std::string digits = std::to_string(exp < 0 ? -exp : exp);
    if (static_cast<int>(digits.size()) < minDigits) r.append(static_cast<size_t>(minDigits) - digits.size(), '0');
    return r + digits;
}

// Fixed notation of a rounded value: integer part ("0" when none), then `decimals` decimals.
std::string fixedText(const DecimalDigits& d, int decimals, bool thousands, const TFormatSettings& fs) {
    // Writes no sign; callers add it, because currency patterns may put it elsewhere or use
    // brackets.
    std::string ip, fp;
    splitDigits(d, ip, fp);
    if (ip.empty()) ip = "0";
    std::string r = thousands ? groupThousands(ip, fs.ThousandSeparator) : ip;
    if (decimals > 0) {
        // The digits come without trailing zeros, so they are filled up here: 1.5 with three
        // decimals turns "5" into "500".
        fp.resize(static_cast<size_t>(decimals), '0');
        r += fs.DecimalSeparator;
        r += fp;
    }
    return r;
}

std::string exponentNotation(const DecimalDigits& d, int precision, int minExpDigits, bool padDigits,
                             bool alwaysSign, const TFormatSettings& fs) {
    std::string D = d.Digits;
    // One digit stands before the point here, while Exponent counts from 0.Digits, hence the minus
    // one: "1234" with exponent 3 is 123.4 and prints as 1.234E2.
    int exp = d.IsZero() ? 0 : d.Exponent - 1;
    if (D.empty()) D = "0";
    if (padDigits && static_cast<int>(D.size()) < precision) D.resize(static_cast<size_t>(precision), '0');
    std::string r(1, D[0]);
    if (D.size() > 1) {
        r += fs.DecimalSeparator;
        r += D.substr(1);
    }
    r += 'E';
    r += exponentText(exp, alwaysSign, minExpDigits);
    return r;
}

std::string generalText(double value, int precision, int digits, const TFormatSettings& fs) {
    // Also catches negative zero, which would otherwise risk a sign.
    if (value == 0) return "0";
    DecimalDigits d = sys::SignificantDigits(value, precision);
    std::string r = d.Negative ? "-" : "";
    // Plain notation is kept while the integer part fits the precision and at most four zeros
    // follow the point. With precision 15, 1e14 is written out and 1e15 becomes "1E15"; 0.00001
    // has exponent -4 and stays plain, 0.000001 becomes "1E-6".
    if (d.Exponent > precision || d.Exponent < -4) {
        r += exponentNotation(d, precision, digits, false, false, fs);
    } else {
        std::string ip, fp;
        splitDigits(d, ip, fp);
        r += ip.empty() ? "0" : ip;
        if (!fp.empty()) {
            r += fs.DecimalSeparator;
            r += fp;
        }
    }
    return r;
}

// Digits rounded at `decimals` places but to no more than `precision` significant digits.
DecimalDigits fixedDigits(double value, int precision, int decimals) {
    DecimalDigits d = sys::RoundedDigits(value, decimals);
    // Rounds again from the original value, not from the digits already rounded, so no error
    // builds up. 1234.567 with precision 5 and two decimals needs six digits, is cut to 1234.6,
    // and fixedText then shows 1234.60.
    if (!d.IsZero() && static_cast<int>(d.Digits.size()) > precision) d = sys::SignificantDigits(value, precision);
    return d;
}

// In a pattern '$' stands for the currency text and '1' for the amount; other characters are
// copied. The amount must come without a sign, since the pattern supplies it.
std::string currencyText(const std::string& amount, bool negative, const TFormatSettings& fs) {
    static const char* const kPositive[4] = {"$1", "1$", "$ 1", "1 $"};
    static const char* const kNegative[16] = {"($1)", "-$1",  "$-1",  "$1-",  "(1$)",  "-1$",  "1-$",   "1$-",
                                              "-1 $", "-$ 1", "1 $-", "$ 1-", "$ -1", "1- $", "($ 1)", "(1 $)"};
    // The masks keep any setting inside the tables: 16 and 4 entries.
    const char* pattern = negative ? kNegative[fs.NegCurrFormat & 15] : kPositive[fs.CurrencyFormat & 3];
    std::string r;
    for (const char* p = pattern; *p; ++p) {
        if (*p == '$') r += fs.CurrencyString.str();
        else if (*p == '1') r += amount;
        else r += *p;
    }
    return r;
}

// ---- FormatFloat sections

struct Section {
    // A view into the caller's format string, which has to outlive the section.
    std::string_view text;
    int intPlaces = 0;       // '0' and '#' before the decimal point
    // From this placeholder on, integer digits are mandatory; -1 means none are.
    int firstIntZero = -1;   // index of the first '0' among them
    int decPlaces = 0;       // placeholders after the point
    // Decimals shown even when zero: "0.0#" has two decimal places but a minimum of one.
    int minDecimals = 0;     // up to the last '0' after the point
    bool thousands = false;
    bool scientific = false;
};

// First of two passes over a section: it counts placeholders so that rounding and alignment are
// known before render writes anything. render walks the same text again, so both must agree on
// quotes, points and exponents.
Section analyse(std::string_view text) {
    Section s;
    s.text = text;
    bool point = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\'' || c == '"') {
            size_t end = text.find(c, i + 1);
            // Quoted text holds no placeholders. An unclosed quote runs to the end of the section.
            i = end == std::string_view::npos ? text.size() : end;
        } else if ((c == '0' || c == '#') && !s.scientific) {
            if (!point) {
                // For "#,##0.00" this ends with four integer places and the first zero at index 3,
                // so one integer digit is mandatory.
                if (c == '0' && s.firstIntZero < 0) s.firstIntZero = s.intPlaces;
                ++s.intPlaces;
            } else {
                ++s.decPlaces;
                if (c == '0') s.minDecimals = s.decPlaces;
            }
        } else if (c == '.' && !s.scientific) {
            point = true;
        } else if (c == ',') {
            s.thousands = true;
        } else if ((c == 'E' || c == 'e') && !s.scientific && i + 1 < text.size() &&
                   (text[i + 1] == '+' || text[i + 1] == '-')) {
            // From here on '0' and '#' no longer count as digit places; the zeros right after the
            // sign set the width of the exponent.
            s.scientific = true;
            ++i;
            while (i + 1 < text.size() && text[i + 1] == '0') ++i;
        }
    }
    return s;
}

// Cuts the format at semicolons outside quotes into at most three sections: positive, negative,
// zero. Anything after a third semicolon is ignored.
std::vector<std::string_view> splitSections(std::string_view format) {
    std::vector<std::string_view> r;
    size_t start = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        if (c == '\'' || c == '"') {
            size_t end = format.find(c, i + 1);
            i = end == std::string_view::npos ? format.size() - 1 : end;
        } else if (c == ';') {
            r.push_back(format.substr(start, i - start));
            start = i + 1;
            if (r.size() == 3) return r;
        }
    }
    // The last section is added even when empty, so the result has at least one element and
    // callers may read index 0.
    r.push_back(format.substr(start));
    if (r.size() > 3) r.resize(3);
    return r;
}

DecimalDigits sectionDigits(const Section& s, double value) {
    // Scientific sections round to significant digits, one per placeholder: "0.00E+00" asks for
    // three. At least one integer digit is assumed, even without a placeholder.
    if (s.scientific) return sys::SignificantDigits(value, std::max(s.intPlaces, 1) + s.decPlaces);
    return sys::RoundedDigits(value, s.decPlaces);
}

// Expects digits already rounded for this section by sectionDigits. Literals are copied as they
// come, so a section without placeholders or a point shows only its text and no number.
std::string render(const Section& s, const DecimalDigits& d, bool minus, const TFormatSettings& fs) {
    std::string ip, fp;
    int exp = 0;
    if (s.scientific) {
        int mant = std::max(s.intPlaces, 1);
        if (d.IsZero()) {
            ip = "0";  // a mantissa always shows a digit: "#.###E-0" of 0 is "0E0"
        } else {
            std::string D = d.Digits;
            // Digits lack trailing zeros, so a short mantissa is filled: 1000 under "00E+0" has
            // the single digit "1", becomes "10", and gets exponent 2.
            if (static_cast<int>(D.size()) < mant) D.resize(static_cast<size_t>(mant), '0');
            ip = D.substr(0, static_cast<size_t>(mant));
            fp = D.substr(static_cast<size_t>(mant));
            // The mantissa takes mant digits before the point, so the exponent shrinks by as many:
            // 12345 under "00.0E+0" has digits "123" and exponent 5, and shows as 12.3E+3.
            exp = d.Exponent - mant;
        }
    } else {
        splitDigits(d, ip, fp);
    }
    // Leading zeros asked for by '0' placeholders.
    if (s.firstIntZero >= 0) {
        // Counts the places from the first '0' to the point. "0000" needs four digits, so 12
        // becomes "0012"; "#,##0" needs one, so 0.5 still gets its zero.
        size_t least = static_cast<size_t>(s.intPlaces - s.firstIntZero);
        if (ip.size() < least) ip.insert(0, least - ip.size(), '0');
    }
    // Shows the decimals the value has, but no fewer than the '0' places demand: 1.5 under
    // "0.00##" gives two decimals, "50".
    int decimals = std::max(s.minDecimals, static_cast<int>(fp.size()));
    fp.resize(static_cast<size_t>(decimals), '0');

    const bool group = s.thousands && !s.scientific;
    const int L = static_cast<int>(ip.size());
    std::string out;
    if (minus) out += '-';
    auto putInt = [&](int from, int to) {  // integer digits [from, to) with their separators
        // Negative positions are skipped, so a placeholder without a digit prints nothing.
        for (int p = std::max(from, 0); p < to; ++p) {
            out += ip[static_cast<size_t>(p)];
            int left = L - 1 - p;
            if (group && left > 0 && left % 3 == 0) out += fs.ThousandSeparator;
        }
    };
    int intIndex = 0, decIndex = 0;
    bool point = false, intDone = false, exponentDone = false;
    const std::string_view t = s.text;
    for (size_t i = 0; i < t.size(); ++i) {
        char c = t[i];
        if (c == '\'' || c == '"') {
            size_t end = t.find(c, i + 1);
            if (end == std::string_view::npos) end = t.size();
            out.append(t.substr(i + 1, end - i - 1));
            i = end;
        } else if ((c == '0' || c == '#') && !exponentDone) {
            if (!point) {
                // placeholder k shows integer digit k + (L - intPlaces); the first one also
                // shows the digits that have no placeholder of their own
                int offset = L - s.intPlaces;
                // With fewer digits than placeholders the offset is negative: 12 under "####" has
                // offset -2, so the first two placeholders stay empty and the last two print 1 and
                // 2.
                if (intIndex == 0) putInt(0, offset);
                putInt(intIndex + offset, intIndex + offset + 1);
                ++intIndex;
                intDone = true;
            } else {
                // Surplus '#' places write nothing, which is how trailing zeros vanish.
                if (decIndex < decimals) out += fp[static_cast<size_t>(decIndex)];
                ++decIndex;
            }
        } else if (c == '.' && !exponentDone) {
            if (!point) {
                point = true;
                // No integer placeholder came before the point, so the whole integer part goes out
                // now: 12.5 under ".00" is "12" and then the decimals.
                if (!intDone) {
                    putInt(0, L);
                    intDone = true;
                }
                // With no decimals to show the separator goes too: 3 under "0.##" is "3".
                if (decimals > 0) out += fs.DecimalSeparator;
            }
        } else if (c == ',') {
            // thousands flag only
        } else if ((c == 'E' || c == 'e') && !exponentDone && s.scientific && i + 1 < t.size() &&
                   (t[i + 1] == '+' || t[i + 1] == '-')) {
            // "E+" forces a sign on the exponent, while "E-" shows only a minus. The zeros that
            // follow give its least width, capped at four.
            bool always = t[i + 1] == '+';
            int minDigits = 0;
            i += 1;
            while (i + 1 < t.size() && t[i + 1] == '0') {
                ++minDigits;
                ++i;
            }
            out += c;
            out += exponentText(exp, always, std::min(minDigits, 4));
            exponentDone = true;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

// Picks a section by sign, rounds by that section's places, then picks again if the result is
// zero. The second choice has to wait for the rounding, because only then is it known whether
// anything is left to show.
AnsiString FormatFloat(const AnsiString& format, double value, const TFormatSettings& fs) {
    if (const char* nf = nonFinite(value)) return nf;
    std::vector<std::string_view> sections = splitSections(format.view());
    if (format.IsEmpty() || sections[0].empty()) return FloatToStr(value, fs);

    bool negative = value < 0;
    // A missing or empty negative section falls back to the positive one, which then gets an
    // automatic minus.
    size_t index = negative && sections.size() >= 2 && !sections[1].empty() ? 1 : 0;
    Section s = analyse(sections[index]);
    DecimalDigits d = sectionDigits(s, value);
    if (d.IsZero()) {
        // Zero, or a value that shows as zero: the zero section, else the positive one.
        negative = false;
        index = sections.size() >= 3 && !sections[2].empty() ? 2 : 0;
        s = analyse(sections[index]);
        d = DecimalDigits();
    }
    // Numbers of 1e18 and above are not laid out by the format but written in general notation,
    // such as "1E18".
    if (!s.scientific && d.Exponent > 18) return FloatToStr(value, fs);
    // The negative section gets no automatic minus; its own text must carry one if wanted.
    return AnsiString(render(s, d, negative && index == 0, fs));
}

AnsiString FormatFloat(const AnsiString& format, double value) {
    return FormatFloat(format, value, sys::DefaultFormatSettings());
}

// The meaning of digits depends on the format: the least number of exponent digits for ffGeneral
// and ffExponent, the number of decimals for the others. Both it and precision are clamped, so
// out-of-range arguments do not fail.
AnsiString FloatToStrF(double value, TFloatFormat format, int precision, int digits, const TFormatSettings& fs) {
    if (const char* nf = nonFinite(value)) return nf;
    // 17 significant digits are enough to tell any two doubles apart.
    precision = std::clamp(precision, 1, 17);
    switch (format) {
        case ffGeneral:
            return AnsiString(generalText(value, precision, std::clamp(digits, 0, 4), fs));
        case ffExponent: {
            DecimalDigits d = sys::SignificantDigits(value, precision);
            std::string r = d.Negative ? "-" : "";
            return AnsiString(r + exponentNotation(d, precision, std::clamp(digits, 0, 4), true, true, fs));
        }
        case ffFixed:
        case ffNumber:
        case ffCurrency: {
            digits = std::clamp(digits, 0, 18);
            DecimalDigits d = fixedDigits(value, precision, digits);
            // The integer part needs more digits than precision allows, so exponent notation takes
            // over, even for ffCurrency, which then loses its currency text. With precision 15,
            // 1e15 prints a 15-digit mantissa and "E+15".
            if (d.Exponent > precision) {
                std::string r = d.Negative ? "-" : "";
                return AnsiString(r + exponentNotation(sys::SignificantDigits(value, precision), precision, 0, true,
                                                       true, fs));
            }
            // ffNumber and ffCurrency group thousands; ffFixed does not.
            std::string amount = fixedText(d, digits, format != ffFixed, fs);
            if (format == ffCurrency) return AnsiString(currencyText(amount, d.Negative, fs));
            return AnsiString(d.Negative ? "-" + amount : amount);
        }
    }
    return AnsiString();
}

AnsiString FloatToStrF(double value, TFloatFormat format, int precision, int digits) {
    return FloatToStrF(value, format, precision, digits, sys::DefaultFormatSettings());
}

// 15 digits hide binary noise: 0.1 + 0.2 shows 0.3. Such text may therefore read back as a
// slightly different double.
AnsiString FloatToStr(double value, const TFormatSettings& fs) { return FloatToStrF(value, ffGeneral, 15, 0, fs); }
AnsiString FloatToStr(double value) { return FloatToStr(value, sys::DefaultFormatSettings()); }

// The amount is rounded to four decimals first, and the format then rounds that result, not the
// original value.
AnsiString FormatCurr(const AnsiString& format, double value, const TFormatSettings& fs) {
    return FormatFloat(format, sys::RoundMoney(value, 4), fs);
}
AnsiString FormatCurr(const AnsiString& format, double value) {
    return FormatCurr(format, value, sys::DefaultFormatSettings());
}
AnsiString CurrToStr(double value, const TFormatSettings& fs) { return FloatToStr(sys::RoundMoney(value, 4), fs); }
AnsiString CurrToStr(double value) { return CurrToStr(value, sys::DefaultFormatSettings()); }
AnsiString CurrToStrF(double value, TFloatFormat format, int digits, const TFormatSettings& fs) {
    // 17 is the highest precision FloatToStrF accepts, which delays the switch to exponent
    // notation as long as possible.
    return FloatToStrF(sys::RoundMoney(value, 4), format, 17, digits, fs);
}
AnsiString CurrToStrF(double value, TFloatFormat format, int digits) {
    return CurrToStrF(value, format, digits, sys::DefaultFormatSettings());
}

AnsiString IntToStr(int value) { return AnsiString(std::to_string(value)); }
AnsiString IntToStr(int64_t value) { return AnsiString(std::to_string(value)); }
AnsiString IntToStr(unsigned int value) { return AnsiString(std::to_string(value)); }
AnsiString IntToStr(unsigned long value) { return AnsiString(std::to_string(value)); }
// Can stand beside the int64_t overload only where int64_t is a different type, such as long on
// 64-bit Linux.
AnsiString IntToStr(long long value) { return AnsiString(std::to_string(value)); }

namespace {
// digits is a least width, filled with zeros: 10 with four digits is "000A". Longer values are not
// cut.
AnsiString hexText(uint64_t v, int digits) {
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, v, 16);
    // to_chars writes no terminating zero, so the end comes from the returned pointer. Its letters
    // are lower case and are raised below.
    std::string s(buf, res.ptr);
    for (char& c : s) c = static_cast<char>(c >= 'a' && c <= 'f' ? c - 'a' + 'A' : c);
    digits = std::clamp(digits, 0, 32);
    if (static_cast<int>(s.size()) < digits) s.insert(0, static_cast<size_t>(digits) - s.size(), '0');
    return AnsiString(s);
}
}  // namespace

// Going through the 32-bit unsigned type keeps -1 at "FFFFFFFF"; widening the signed value
// directly would give sixteen digits.
AnsiString IntToHex(int value, int digits) { return hexText(static_cast<uint32_t>(value), digits); }
AnsiString IntToHex(int64_t value, int digits) { return hexText(static_cast<uint64_t>(value), digits); }
AnsiString IntToHex(unsigned int value, int digits) { return hexText(value, digits); }
AnsiString IntToHex(unsigned long value, int digits) { return hexText(value, digits); }

// ---------------------------------------------------------------------------------------------
// Text to number

namespace {

// Blanks, optional sign, decimal or hexadecimal ("$", "0x", "x") digits, nothing after.
// Hexadecimal texts may use every bit of the type (0xFFFFFFFF is -1 for 32 bits).
bool parseInteger(std::string_view s, int bits, int64_t& out) {
    size_t i = 0;
    while (i < s.size() && sys::isBlank(s[i])) ++i;
    bool neg = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) neg = s[i++] == '-';
    int base = 10;
    if (i < s.size() && s[i] == '$') { base = 16; ++i; }
    else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) { base = 16; i += 2; }
    else if (i < s.size() && (s[i] == 'x' || s[i] == 'X')) { base = 16; ++i; }
    // A sign or a hexadecimal prefix with no digit after it is not a number.
    if (i >= s.size()) return false;
    const uint64_t limit = bits == 32 ? 0xFFFFFFFFull : ~0ull;
    uint64_t v = 0;
    for (; i < s.size(); ++i) {
        char c = s[i];
        unsigned d;
        if (c >= '0' && c <= '9') d = static_cast<unsigned>(c - '0');
        else if (base == 16 && c >= 'a' && c <= 'f') d = static_cast<unsigned>(c - 'a' + 10);
        else if (base == 16 && c >= 'A' && c <= 'F') d = static_cast<unsigned>(c - 'A' + 10);
        else return false;
        // Tests before multiplying, so v cannot wrap. For 32 bits, 429496729 followed by a 6 is
        // refused, as (4294967295 - 6) / 10 is only 429496728.
        if (v > (limit - d) / static_cast<unsigned>(base)) return false;
        v = v * static_cast<unsigned>(base) + d;
    }
    const uint64_t maxPos = bits == 32 ? 0x7FFFFFFFull : 0x7FFFFFFFFFFFFFFFull;
    if (neg) {
        // The negative range reaches one further than the positive: "-2147483648" passes for 32
        // bits, "-2147483649" does not.
        if (v > maxPos + 1) return false;
        // The lowest value is named outright because, for 64 bits, its magnitude does not fit in
        // int64_t and could not be negated.
        out = v == maxPos + 1 ? (bits == 32 ? INT32_MIN : INT64_MIN) : -static_cast<int64_t>(v);
    } else if (v > maxPos) {
        // Decimal 4294967295 gets through the loop but fails here; as "0xFFFFFFFF" it is taken as
        // a bit pattern and gives -1.
        if (base != 16) return false;
        out = bits == 32 ? static_cast<int32_t>(static_cast<uint32_t>(v)) : static_cast<int64_t>(v);
    } else {
        out = static_cast<int64_t>(v);
    }
    return true;
}

// Checks the text itself and rebuilds it with a '.' for from_chars, which knows no locale:
// "-3,5e2" with a comma separator becomes "-3.5e2", or -350. Blanks are allowed on both sides,
// unlike in parseInteger. The output is written only on success.
bool parseFloat(std::string_view text, double& out, const TFormatSettings& fs) {
    std::string_view s = sys::trimmed(text);
    size_t i = 0;
    std::string c;  // the number in the form std::from_chars reads
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
        if (s[i] == '-') c += '-';
        // A plus is skipped without being copied, since from_chars does not accept one.
        ++i;
    }
    size_t digits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') { c += s[i++]; ++digits; }
    if (i < s.size() && s[i] == fs.DecimalSeparator) {
        c += '.';
        ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') { c += s[i++]; ++digits; }
    }
    // Digits on both sides of the separator are counted together, so ",5" and "5," are valid but a
    // lone separator is not.
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        c += 'e';
        ++i;
        if (i < s.size() && (s[i] == '-' || s[i] == '+')) c += s[i++];
        size_t expDigits = 0;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') { c += s[i++]; ++expDigits; }
        if (expDigits == 0) return false;
    }
    // Anything left over fails, including thousands separators.
    if (i != s.size()) return false;
    double v = 0;
    auto res = std::from_chars(c.data(), c.data() + c.size(), v);
    // Also refuses numbers too large for a double.
    if (res.ec != std::errc() || res.ptr != c.data() + c.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// Being noreturn, it lets callers return their variable right after the check: that line is
// reached only when parsing has set it.
[[noreturn]] void invalid(const AnsiString& s, const char* what) {
    throw EConvertError("'" + s + "' is not a valid " + what);
}

}  // namespace

bool TryStrToInt(const AnsiString& s, int& value) {
    int64_t v;
    if (!parseInteger(s.view(), 32, v)) return false;
    // Loses nothing, because parsing with 32 bits has already limited the range.
    value = static_cast<int>(v);
    return true;
}

int StrToInt(const AnsiString& s) {
    int v;
    if (!TryStrToInt(s, v)) invalid(s, "integer value");
    return v;
}

int StrToIntDef(const AnsiString& s, int def) {
    int v;
    // v is read only after success; on failure it was never set.
    return TryStrToInt(s, v) ? v : def;
}

bool TryStrToInt64(const AnsiString& s, int64_t& value) { return parseInteger(s.view(), 64, value); }

int64_t StrToInt64(const AnsiString& s) {
    int64_t v;
    if (!TryStrToInt64(s, v)) invalid(s, "integer value");
    return v;
}

int64_t StrToInt64Def(const AnsiString& s, int64_t def) {
    int64_t v;
    return TryStrToInt64(s, v) ? v : def;
}

bool TryStrToFloat(const AnsiString& s, double& value, const TFormatSettings& fs) {
    return parseFloat(s.view(), value, fs);
}
bool TryStrToFloat(const AnsiString& s, double& value) {
    return TryStrToFloat(s, value, sys::DefaultFormatSettings());
}

double StrToFloat(const AnsiString& s, const TFormatSettings& fs) {
    double v;
    if (!TryStrToFloat(s, v, fs)) invalid(s, "floating point value");
    return v;
}
double StrToFloat(const AnsiString& s) { return StrToFloat(s, sys::DefaultFormatSettings()); }

double StrToFloatDef(const AnsiString& s, double def, const TFormatSettings& fs) {
    double v;
    return TryStrToFloat(s, v, fs) ? v : def;
}
double StrToFloatDef(const AnsiString& s, double def) { return StrToFloatDef(s, def, sys::DefaultFormatSettings()); }

namespace {
bool inList(const std::vector<AnsiString>& list, const char* fallback, const AnsiString& s) {
    // The built-in word counts only while the list is empty, so a custom list that should still
    // accept it must contain it.
    if (list.empty()) return sys::SameTextIC(s.view(), fallback);
    for (const AnsiString& t : list)
        if (sys::SameTextIC(s.view(), t.view())) return true;
    return false;
}
}  // namespace

// Numbers are tried first, with the default settings, so a numeric entry in the word lists has no
// effect: "0" is false and any other number true. A word found in both lists is true, as that list
// is searched first.
bool TryStrToBool(const AnsiString& s, bool& value) {
    double v;
    if (TryStrToFloat(s, v)) {
        value = v != 0;
        return true;
    }
    if (inList(TrueBoolStrs, "True", s)) {
        value = true;
        return true;
    }
    if (inList(FalseBoolStrs, "False", s)) {
        value = false;
        return true;
    }
    return false;
}

bool StrToBool(const AnsiString& s) {
    bool v;
    if (!TryStrToBool(s, v)) invalid(s, "boolean value");
    return v;
}

bool StrToBoolDef(const AnsiString& s, bool def) {
    bool v;
    return TryStrToBool(s, v) ? v : def;
}

AnsiString BoolToStr(bool value, bool useBoolStrs) {
    // Both texts read back through TryStrToBool as numbers, whatever the word lists hold.
    if (!useBoolStrs) return value ? "-1" : "0";
    const std::vector<AnsiString>& list = value ? TrueBoolStrs : FalseBoolStrs;
    if (!list.empty()) return list.front();
    return value ? "True" : "False";
}
