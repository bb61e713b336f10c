#include "pageout/prnexfmt.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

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

// Inserts `sep` every three digits to the left of position `end` of `digits` (which begins
// at `begin`).
void group(std::string& s, size_t begin, size_t end, const char* sep) {
    if (!sep || !*sep) return;
    for (size_t pos = end; pos > begin + 3;) {
        pos -= 3;
        s.insert(pos, sep);
    }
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
    for (int i = 0; i < 36; ++i) {
        std::strncpy(monthNames_[i], kMonthNames[i], 10);
        monthNames_[i][10] = 0;
    }
}

char* PrnExFormat::FormatDate(long date, char* buffer, int yearMode, int monthMode, int dayMode) {
    if (!buffer) return buffer;
    buffer[0] = 0;
    if (date <= 100) return buffer;
    long year = date / 10000, month = (date / 100) % 100, day = date % 100;
    if (year < 100) year += year >= 50 ? 1900 : 2000;
    std::string t;
    char num[24];
    switch (yearMode) {
        case 0: std::snprintf(num, sizeof num, "%ld%s", year % 100, date_); t += num; break;
        case 1: std::snprintf(num, sizeof num, "%ld%s", year, date_); t += num; break;
        case 2: std::snprintf(num, sizeof num, "%ld. ", year); t += num; break;
        default: break;
    }
    bool named = month >= 1 && month <= 12;
    currentMonth_ = nullptr;
    switch (monthMode) {
        case 0: std::snprintf(num, sizeof num, "%02ld%s", month, date_); t += num; break;
        case 1: case 2: case 3: {
            // A month without a name (outside 1..12) is written as its number.
            if (named) currentMonth_ = monthNames_[month - 1 + (monthMode == 1 ? 24 : monthMode == 2 ? 12 : 0)];
            if (currentMonth_) t += currentMonth_;
            else { std::snprintf(num, sizeof num, "%ld", month); t += num; }
            t += monthMode == 3 ? " " : ". ";
            break;
        }
        default: break;
    }
    switch (dayMode) {
        case 0: std::snprintf(num, sizeof num, "%02ld", day); t += num; break;
        case 1: std::snprintf(num, sizeof num, "%ld.", day); t += num; break;
        case 2: std::snprintf(num, sizeof num, "%02ld.", day); t += num; break;
        default: break;
    }
    std::memcpy(buffer, t.c_str(), t.size() + 1);
    return buffer;
}

char* PrnExFormat::FormatLong(long value, char* buffer, const char* zeroText) {
    if (!buffer) return buffer;
    if (value == 0) {
        std::strcpy(buffer, !zeroText ? "-" : *zeroText ? zeroText : "0");
        return buffer;
    }
    std::string s = std::to_string(value);
    group(s, value < 0 ? 1 : 0, s.size(), thousands_);
    std::memcpy(buffer, s.c_str(), s.size() + 1);
    return buffer;
}

char* PrnExFormat::FormatDouble(double value, char* buffer, int decimals, const char* zeroText) {
    if (!buffer) return buffer;
    if (decimals < 0) decimals = 0;
    if (decimals > 20) decimals = 20;  // the shared rounding's limit; keeps the text within 64 bytes
    double v = Round(value, decimals);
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
    if (v == 0 || std::isnan(v)) return zero();
    if (std::isinf(v) || std::fabs(v) >= 1e24) return std::strcpy(buffer, "-?-");
    // The digits of the value at the decimals without leading zeros, padded with zeros to the
    // decimals, and the position of the point (k digits before it).
    sys::DecimalDigits dd = sys::RoundedDigits(v, decimals);
    if (dd.IsZero()) return zero();
    int k = dd.Exponent;
    std::string digits = dd.Digits;
    long want = static_cast<long>(k) + decimals;
    if (want > static_cast<long>(digits.size())) digits.append(static_cast<size_t>(want - static_cast<long>(digits.size())), '0');
    // A first significant digit more than six places after the point (k of -6 is the seventh
    // place) counts as zero.
    if (k < -5) return zero();
    if (k >= 24) return std::strcpy(buffer, "-?-");
    std::string s;
    if (k > 0) {
        s = digits;
        if (decimals != 0) s.insert(static_cast<size_t>(k), decimal_);
        if (k > 3) group(s, 0, static_cast<size_t>(k), thousands_);
    } else {
        s = std::string(static_cast<size_t>(-k), '0') + digits;
        if (decimals != 0) s.insert(0, decimal_);
        s.insert(s.begin(), '0');
    }
    if (v < 0) s.insert(s.begin(), '-');
    std::memcpy(buffer, s.c_str(), s.size() + 1);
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
