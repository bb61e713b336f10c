/*
 * Turns numbers, amounts and dates into text and reads them back, with one stored settings record
 * steering both directions. SetFormat replaces that record, which starts out blank. The Print
 * methods write into the caller's string and return it, while the Scan methods report success and
 * fill an output. The integer overloads of the Scan methods go through the double and TDateTime
 * ones and convert the result.
 */
#include "vclkit/Valueformatter.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/sys/exceptions.h"

ValueFormatter* GlobalValueFormatter::Formatter = nullptr;

namespace {
// A zero separator means "not set": ScanNumber then skips that replacement and ScanDate falls back
// to a full stop.
TFormatSettings EmptySettings() {
    TFormatSettings s;
    s.DecimalSeparator = 0;
    s.ThousandSeparator = 0;
    s.CurrencyFormat = 0;
    s.NegCurrFormat = 0;
    s.CurrencyDecimals = 0;
    s.DateSeparator = 0;
    s.TimeSeparator = 0;
    s.ListSeparator = 0;
    s.TwoDigitYearCenturyWindow = 0;
    return s;
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

ValueFormatterImp::ValueFormatterImp() : settings_(EmptySettings()) {}

void ValueFormatterImp::SetFormat(const TFormatSettings& settings) { settings_ = settings; }

AnsiString& ValueFormatterImp::PrintInt(int value, AnsiString& out) {
    out = FloatToStrF(value, ffNumber, 15, 0, settings_);
    return out;
}
AnsiString& ValueFormatterImp::PrintFloat(double value, AnsiString& out, int decimals) {
    out = FloatToStrF(value, ffNumber, 15, decimals, settings_);
    return out;
}
AnsiString& ValueFormatterImp::PrintMoney(double value, AnsiString& out, int decimals) {
    // Works on a copy, so the number of decimals of one amount does not stay behind in the
    // formatter's settings.
    TFormatSettings fs = settings_;
    fs.CurrencyDecimals = static_cast<uint8_t>(decimals < 0 ? 0 : decimals);
    out = FloatToStrF(value, ffCurrency, 15, decimals, fs);
    return out;
}
AnsiString& ValueFormatterImp::PrintDate(int date, AnsiString& out) {
    if (date == 0) {
        // 0 is "no date" everywhere in the records: it shows as an empty field.
        out = AnsiString();
        return out;
    }
    // Takes yyyymmdd apart: 20060612 gives year 2006, month 612 / 100 = 6 and day 12.
    const int year = date / 10000;
    const int month = (date - year * 10000) / 100;
    const int day = date % 100;
    TDateTime dt = EncodeDate(year, month, day);  // EConvertError for no date
    out = FormatDateTime(settings_.ShortDateFormat, dt, settings_);
    return out;
}
AnsiString& ValueFormatterImp::PrintDate(const TDateTime& date, AnsiString& out) {
    // A pure time such as 0.5 has no day part and also prints as empty.
    if (std::trunc(static_cast<double>(date)) == 0) {
        out = AnsiString();
        return out;
    }
    out = FormatDateTime(settings_.ShortDateFormat, date, settings_);
    return out;
}

bool ValueFormatterImp::ScanNumber(double& out, const AnsiString& text) {
    std::string s = text.str();
    // Thousand separators must go before the decimal one becomes a point. With "." and "," as the
    // two separators, "1.234,50" turns into "1234,50" and then "1234.50"; in the other order both
    // points would look alike.
    if (settings_.ThousandSeparator)
        for (size_t i = s.size(); i-- > 0;)
            if (s[i] == settings_.ThousandSeparator) s.erase(i, 1);
    if (settings_.DecimalSeparator) {
        const size_t p = s.find(settings_.DecimalSeparator);
        if (p != std::string::npos) s[p] = '.';
    }
    for (size_t i = s.size(); i-- > 0;)
        if (std::string("0123456789-.,").find(s[i]) == std::string::npos) s.erase(i, 1);
    // Text with no usable characters left counts as 0 and succeeds.
    double v = s.empty() ? 0.0 : std::strtod(s.c_str(), nullptr);
    // Refuses values of 1e38 and beyond and cleaned texts of 25 or more characters; out then keeps
    // its old value.
    if (!(std::fabs(v) < 1e38) || s.size() >= 25) return false;
    out = v;
    return true;
}

bool ValueFormatterImp::ScanInt(int& out, const AnsiString& text) {
    double v = 0;
    ValueFormatter& self = *this;
    if (!self.ScanNumber(v, text)) return false;
    // Cuts toward zero: 3.9 gives 3 and -3.9 gives -3.
    out = static_cast<int>(std::trunc(v));
    return true;
}

bool ValueFormatterImp::ScanDate(TDateTime& out, const AnsiString& text) {
    int today = today_;
    if (today == 0) today = sys::DateToLong(Date());
    char todayText[16];
    // Padding to eight digits puts the year and month at fixed places.
    std::snprintf(todayText, sizeof todayText, "%08d", today);
    const std::string year(todayText, 4), month(todayText + 4, 2);
    const char sep = settings_.DateSeparator ? settings_.DateSeparator : '.';

    std::string s = text.str();
    // One closing separator, as in "6.12.", is dropped so that it does not open an empty group.
    if (!s.empty() && !IsDigit(s.back())) s.pop_back();
    int counts[3] = {0, 0, 0};
    int group = 0;
    // Walks from the right, so group 0 is the day, group 1 the month and group 2 the year, and
    // removes the separators on the way.
    for (size_t i = s.size(); i-- > 0;) {
        if (IsDigit(s[i])) {
            if (group < 3) ++counts[group];
        } else {
            s.erase(i, 1);
            ++group;
        }
    }
    // Single-digit days and months are padded so that the length alone tells the layout.
    // "2006.6.1" is first "200661", then "2006601" with the day padded, and "20060601" with the
    // month.
    if (counts[0] == 1) {
        s.insert(s.size() - 1, "0");
        counts[0] = 2;
    }
    if (counts[1] == 1) s.insert(s.size() - static_cast<size_t>(counts[0]) - 1, "0");

    const size_t n = s.size();
    std::string r;
    auto d = [&](size_t from, size_t len) { return s.substr(from - 1, len); };
    // Missing leading parts come from today. With today in 2006, "612" becomes 2006, 06, 12, and
    // "60612" takes the century "20" and adds "06" for the year.
    switch (n) {
        case 1: r = year + sep + month + sep + "0" + s; break;
        case 2: r = year + sep + month + sep + s; break;
        case 3: r = year + sep + "0" + d(1, 1) + sep + d(2, 2); break;
        case 4: r = year + sep + d(1, 2) + sep + d(3, 2); break;
        case 5: r = year.substr(0, 2) + "0" + d(1, 1) + sep + d(2, 2) + sep + d(4, 2); break;
        case 6: r = year.substr(0, 2) + d(1, 2) + sep + d(3, 2) + sep + d(5, 2); break;
        case 7: r = year.substr(0, 1) + d(1, 3) + sep + d(4, 2) + sep + d(6, 2); break;
        case 8:
        case 9:
        case 10: r = d(1, 4) + sep + d(5, 2) + sep + d(7, 2); break;
        default: r = s; break;
    }
    if (r.empty()) {
        out = TDateTime(0);
        return false;
    }
    // The text is in year, month, day order, so the short date format in the settings has to use
    // that order too.
    TDateTime value;
    // Read with the formatter's own settings, the same that built the text.
    if (!TryStrToDate(AnsiString(r), value, settings_)) {
        out = TDateTime(0);
        return false;
    }
    out = value;
    return true;
}

bool ValueFormatterImp::ScanDate(int& out, const AnsiString& text) {
    TDateTime dt;
    ValueFormatter& self = *this;
    // On failure out is left alone here, whereas the TDateTime overload sets its output to 0.
    if (!self.ScanDate(dt, text)) return false;
    out = sys::DateToLong(dt);
    return true;
}
