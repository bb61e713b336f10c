#include "pageout/prnexfmt.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "pageout/prnutil.h"
#include "platform/sys/literal.h"
#include "platform/sys/rounding.h"

namespace {

const char* const kMonthNames[36] = {
    "január"_cp, "február"_cp, "március"_cp, "április"_cp, "május"_cp, "június"_cp,
    "július"_cp, "augusztus",  "szeptember", "október"_cp,  "november",  "december",
    "jan",       "febr",       "márc"_cp,    "ápr"_cp,     "máj"_cp,    "jún"_cp,
    "júl"_cp,    "aug",        "szept",      "okt",        "nov",       "dec",
    "I",         "II",         "III",        "IV",         "V",         "VI",
    "VII",       "VIII",       "IX",         "X",          "XI",        "XII",
};

// The month names as the table holds them: each cut to 10 characters and padded with zeros.
struct MonthNameTable {
    char names[36][11];
    MonthNameTable() {
        for (int i = 0; i < 36; ++i) {
            std::strncpy(names[i], kMonthNames[i], 10);
            names[i][10] = 0;
        }
    }
};

char* put(char* out, const char* text) {
    while (*text) *out++ = *text++;
    return out;
}

// `value` in decimal; with `twoDigits` a value of 0 to 9 gets a leading zero.
char* putLong(char* out, long value, bool twoDigits = false) {
    if (twoDigits && value >= 0 && value < 10) *out++ = '0';
    return std::to_chars(out, out + 24, value).ptr;
}

// The first `n` of `digits` (zeros past their end), with `sep` (none when null or empty) before
// every three digits counted from the right.
char* putGrouped(char* out, std::string_view digits, size_t n, const char* sep) {
    const bool grouped = sep && *sep;
    for (size_t i = 0; i < n; ++i) {
        if (grouped && i > 0 && (n - i) % 3 == 0) out = put(out, sep);
        *out++ = i < digits.size() ? digits[i] : '0';
    }
    return out;
}

}  // namespace

PrnExFormat::PrnExFormat(const char* thousands, char decimal, char date, char time) {
    const char* t = thousands ? thousands : ".";
    thousands_ = new char[std::strlen(t) + 1];
    std::strcpy(thousands_, t);
    decimal_[0] = decimal ? decimal : ',';
    decimal_[1] = 0;
    date_[0] = date ? date : '.';
    date_[1] = 0;
    time_[0] = time ? time : ':';
    time_[1] = 0;
    InitMonthNameTable();
}

PrnExFormat::~PrnExFormat() { delete[] thousands_; }

void PrnExFormat::InitMonthNameTable() {
    static const MonthNameTable table;
    static_assert(sizeof table.names == sizeof monthNames_);
    std::memcpy(monthNames_, table.names, sizeof monthNames_);
}

char* PrnExFormat::FormatDate(long date, char* buffer, int yearMode, int monthMode, int dayMode) {
    if (!buffer) return buffer;
    buffer[0] = 0;
    if (date <= 100) return buffer;
    long year = date / 10000, month = (date / 100) % 100, day = date % 100;
    if (year < 100) year += year >= 50 ? 1900 : 2000;
    char* p = buffer;
    switch (yearMode) {
        case 0: p = put(putLong(p, year % 100), date_); break;
        case 1: p = put(putLong(p, year), date_); break;
        case 2: p = put(putLong(p, year), ". "); break;
        default: break;
    }
    bool named = month >= 1 && month <= 12;
    currentMonth_ = nullptr;
    switch (monthMode) {
        case 0: p = put(putLong(p, month, true), date_); break;
        case 1: case 2: case 3: {
            // A month without a name (outside 1..12) is written as its number.
            if (named) currentMonth_ = monthNames_[month - 1 + (monthMode == 1 ? 24 : monthMode == 2 ? 12 : 0)];
            p = currentMonth_ ? put(p, currentMonth_) : putLong(p, month);
            p = put(p, monthMode == 3 ? " " : ". ");
            break;
        }
        default: break;
    }
    switch (dayMode) {
        case 0: p = putLong(p, day, true); break;
        case 1: p = put(putLong(p, day), "."); break;
        case 2: p = put(putLong(p, day, true), "."); break;
        default: break;
    }
    *p = 0;
    return buffer;
}

char* PrnExFormat::FormatLong(long value, char* buffer, const char* zeroText) {
    if (!buffer) return buffer;
    if (value == 0) {
        std::strcpy(buffer, !zeroText ? "-" : *zeroText ? zeroText : "0");
        return buffer;
    }
    char digits[24];
    const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    const char* from = digits;
    char* p = buffer;
    if (value < 0) *p++ = *from++;
    p = putGrouped(p, std::string_view(from, static_cast<size_t>(end - from)), static_cast<size_t>(end - from), thousands_);
    *p = 0;
    return buffer;
}

char* PrnExFormat::FormatDouble(double value, char* buffer, int decimals, const char* zeroText) {
    if (!buffer) return buffer;
    if (decimals < 0) decimals = 0;
    if (decimals > 20) decimals = 20;  // the shared rounding's limit; keeps the text within 64 bytes
    auto zero = [&]() {
        if (zeroText && *zeroText) {
            std::strcpy(buffer, zeroText);
        } else if (zeroText) {
            std::snprintf(buffer, 64, "%.*f", decimals, 0.0);
            if (char* point = std::strchr(buffer, '.')) *point = decimal_[0];
        } else {
            std::strcpy(buffer, "-");
        }
        return buffer;
    };
    // The value is rounded to the decimals and the digits of that rounded amount are shown (no
    // leading zeros; the point k digits after the first). An amount of at most 14 places before
    // and after the point, read back from the rounded double at 15 significant digits, gives the
    // very digits it was rounded to: for such amounts the digits of the rounding serve and the
    // value is rounded once. Longer amounts, infinities and NaN take both steps.
    sys::DecimalDigits dd;
    bool negative = false;
    if (std::isfinite(value)) dd = sys::RoundedDigits(value, decimals);
    if (std::isfinite(value) && (dd.IsZero() || dd.Exponent + decimals <= 14)) {
        if (dd.IsZero()) return zero();
        negative = dd.Negative;
    } else {
        const double v = Round(value, decimals);
        if (v == 0 || std::isnan(v)) return zero();
        if (std::isinf(v) || std::fabs(v) >= 1e24) return std::strcpy(buffer, "-?-");
        dd = sys::RoundedDigits(v, decimals);
        if (dd.IsZero()) return zero();
        negative = v < 0;
    }
    const int k = dd.Exponent;
    // A first significant digit more than six places after the point (k of -6 is the seventh
    // place) counts as zero.
    if (k < -5) return zero();
    if (k >= 24) return std::strcpy(buffer, "-?-");
    // The digits run to the decimals at least, zeros filling in past the significant ones.
    const std::string_view digits = dd.Digits;
    const size_t count = std::max(digits.size(), static_cast<size_t>(std::max(k + decimals, 0)));
    char* p = buffer;
    if (negative) *p++ = '-';
    size_t from = 0;
    if (k > 0) {
        from = static_cast<size_t>(k);
        p = putGrouped(p, digits, from, thousands_);
        if (decimals != 0) p = put(p, decimal_);
    } else {
        *p++ = '0';
        if (decimals != 0) p = put(p, decimal_);
        for (int i = k; i < 0; ++i) *p++ = '0';
    }
    for (size_t i = from; i < count; ++i) *p++ = i < digits.size() ? digits[i] : '0';
    *p = 0;
    return buffer;
}

char* PrnExFormat::FormatTime(long time, char* buffer, int withSeconds) {
    if (!buffer) return nullptr;
    buffer[0] = 0;
    long h = time / 10000, m = (time % 10000) / 100, s = time % 100;
    if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59) return buffer;
    if (withSeconds)
        std::snprintf(buffer, 64, "%02ld%s%02ld%s%02ld", h, time_, m, time_, s);
    else
        std::snprintf(buffer, 64, "%02ld%s%02ld", h, time_, m);
    return buffer;
}
