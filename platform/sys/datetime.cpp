/*
 * Converts between TDateTime values, calendar parts and text. A value is a double whose whole part
 * counts days from 1899-12-30 and whose fraction is the time of day, so reading one goes through
 * split and partsOf, and building one through TryEncodeDate and TryEncodeTime. Formatting walks a
 * pattern over the decoded parts; parsing runs a Scanner over the text and hands the numbers to
 * the encoders, which check their ranges. The Try functions report failure by returning false,
 * their plain counterparts throw EConvertError, and the Def ones return the caller's default.
 */
#include "platform/sys/datetime.h"

#include <cmath>
#include <ctime>
#include <string>
#include <string_view>

#include "platform/sys/exceptions.h"

namespace {

constexpr int64_t kMsPerDay = 86400000;
constexpr int64_t kUnixEpochDay = 25569;  // 1970-01-01 as a day number

// Days since 1970-01-01 of a civil date (proleptic Gregorian calendar).
int64_t daysFromCivil(int64_t y, int m, int d) {
    // Years are counted from March, so January and February belong to the year before and a leap
    // day is the last day of its year.
    y -= m <= 2 ? 1 : 0;
    // The 400-year block, rounded down for negative years too, so that `yoe` stays within 0..399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // (153 * mp + 2) / 5 is the number of days before month mp, counted from March as 0: 31 for
    // April, 61 for May.
    const int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // A block of 400 years has 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01.
    return era * 146097 + doe - 719468;
}

// The inverse of daysFromCivil, with the same blocks and the same year starting in March.
void civilFromDays(int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // The divisions take out the leap days before dividing by 365. On the last day of a block,
    // 146096, this gives (146096 - 100 + 4 - 1) / 365 = 399; without them it would give 400.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    // `mp` is 0 for March and 11 for February; January and February get their calendar year back
    // in the next line.
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0));
}

// The day number and the millisecond of the day. A negative value counts its whole days back
// from 1899-12-30 and its fraction forward within that day (-1.25 is 1899-12-29 06:00).
void split(double v, int64_t& day, int64_t& ms) {
    // The test is written as a negation because every comparison with NaN is false. Such values
    // are read as day 0, so decoding them gives 1899-12-30 00:00 and no error.
    if (!(v > -693594.0 && v < 2958466.0)) {  // outside 0001-01-01 .. 9999-12-31, or NaN
        day = 0;
        ms = 0;
        return;
    }
    if (v >= 0) {
        // Rounding the whole value to milliseconds, before the day is taken off, lets the carry
        // reach the day: 1.9999999999 becomes day 2 at 00:00, not day 1 with a full day of
        // milliseconds.
        int64_t total = std::llround(v * static_cast<double>(kMsPerDay));
        day = total / kMsPerDay;
        ms = total % kMsPerDay;
    } else {
        double whole = std::trunc(v);
        day = static_cast<int64_t>(whole);
        ms = std::llround(std::fabs(v - whole) * static_cast<double>(kMsPerDay));
        // The fraction is rounded apart from the day here, so a full day has to be carried by
        // hand: -1.9999999999 is the end of day -1 and becomes day 0 at 00:00.
        if (ms >= kMsPerDay) {
            ms = 0;
            day += 1;
        }
    }
}

// A day number and a time of day as a TDateTime (the time goes backwards before the epoch).
double combine(double day, double time) { return day < 0 ? day - time : day + time; }

// Month, day and `dow` count from 1, and `dow` runs from Sunday (1) to Saturday (7). Code that
// indexes the name arrays subtracts one.
struct Parts {
    int year, month, day, hour, min, sec, msec, dow;
    bool hasTime;
};

Parts partsOf(const TDateTime& dt) {
    int64_t day, ms;
    split(dt.Val, day, ms);
    Parts p{};
    civilFromDays(day - kUnixEpochDay, p.year, p.month, p.day);
    p.hour = static_cast<int>(ms / 3600000);
    p.min = static_cast<int>(ms / 60000 % 60);
    p.sec = static_cast<int>(ms / 1000 % 60);
    p.msec = static_cast<int>(ms % 1000);
    // Day 0 was a Saturday: (0 + 7 + 6) % 7 + 1 = 7. Adding 7 first keeps the remainder from being
    // negative for days before it: day -1 gives 6, a Friday.
    p.dow = static_cast<int>(((day % 7) + 7 + 6) % 7) + 1;
    p.hasTime = ms >= 1000;  // "c" shows the time unless hours, minutes and seconds are 0
    return p;
}

// The year of the local clock, which scanDate uses to complete dates typed with a short year or
// none.
int currentYear() {
    uint16_t y, m, d;
    DecodeDate(Now(), y, m, d);
    return y;
}

}  // namespace

// The first row is for common years, the second for leap years; the column is the month less one.
const uint16_t MonthDays[2][12] = {{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
                                   {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}};

bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

// Gives 0 for a month outside 1..12, which also keeps the table index in range.
int DaysInAMonth(int year, int month) {
    if (month < 1 || month > 12) return 0;
    return MonthDays[IsLeapYear(year) ? 1 : 0][month - 1];
}

int DaysInMonth(const TDateTime& dt) {
    uint16_t y, m, d;
    DecodeDate(dt, y, m, d);
    return DaysInAMonth(y, m);
}

bool TryEncodeDate(int year, int month, int day, TDateTime& out) {
    // daysFromCivil checks nothing, so the ranges must be settled here. On failure `out` keeps its
    // value.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInAMonth(year, month))
        return false;
    out = static_cast<double>(daysFromCivil(year, month, day) + kUnixEpochDay);
    return true;
}

TDateTime EncodeDate(int year, int month, int day) {
    TDateTime r;
    if (!TryEncodeDate(year, month, day, r)) throw EConvertError("Invalid argument to date encode");
    return r;
}

bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& out) {
    if (hour < 0 || hour > 23 || min < 0 || min > 59 || sec < 0 || sec > 59 || msec < 0 || msec > 999) return false;
    // The sum is made in whole milliseconds and divided once: 12:00 is 43200000 / 86400000 = 0.5.
    // Since hour 24 and second 60 are refused, the result stays below 1.
    int64_t ms = ((static_cast<int64_t>(hour) * 60 + min) * 60 + sec) * 1000 + msec;
    out = static_cast<double>(ms) / static_cast<double>(kMsPerDay);
    return true;
}

TDateTime EncodeTime(int hour, int min, int sec, int msec) {
    TDateTime r;
    if (!TryEncodeTime(hour, min, sec, msec, r)) throw EConvertError("Invalid argument to time encode");
    return r;
}

// Does not fail: a value out of range decodes as 1899-12-30, as split decides.
void DecodeDate(const TDateTime& dt, uint16_t& year, uint16_t& month, uint16_t& day) {
    Parts p = partsOf(dt);
    year = static_cast<uint16_t>(p.year);
    month = static_cast<uint16_t>(p.month);
    day = static_cast<uint16_t>(p.day);
}

void DecodeTime(const TDateTime& dt, uint16_t& hour, uint16_t& min, uint16_t& sec, uint16_t& msec) {
    Parts p = partsOf(dt);
    hour = static_cast<uint16_t>(p.hour);
    min = static_cast<uint16_t>(p.min);
    sec = static_cast<uint16_t>(p.sec);
    msec = static_cast<uint16_t>(p.msec);
}

int DayOfWeek(const TDateTime& dt) { return partsOf(dt).dow; }

// Counts in months since year 0, so a step of any size crosses years without a loop. The time of
// day is set aside and put back at the end.
TDateTime IncMonth(const TDateTime& dt, int months) {
    int64_t day, ms;
    split(dt.Val, day, ms);
    Parts p = partsOf(dt);
    int64_t total = static_cast<int64_t>(p.year) * 12 + (p.month - 1) + months;
    // Rounds down for negative totals as well, so the month stays in 1..12. One month back from
    // January 2024 is total 24287, which gives year 2023 and month 12.
    int64_t y = total >= 0 ? total / 12 : (total - 11) / 12;
    int m = static_cast<int>(total - y * 12) + 1;
    int d = p.day;
    // A day the target month lacks becomes its last day: 31 January plus one month is 28 or 29
    // February. For a year outside 1..9999 nothing is adjusted, and EncodeDate throws.
    if (y >= 1 && y <= 9999 && d > DaysInAMonth(static_cast<int>(y), m)) d = DaysInAMonth(static_cast<int>(y), m);
    TDateTime r = EncodeDate(static_cast<int>(y), m, d);
    // combine is needed because before 1899-12-30 the time is subtracted from the day number;
    // plain addition would land on another time.
    return combine(r.Val, static_cast<double>(ms) / static_cast<double>(kMsPerDay));
}

TDateTime Now() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    std::tm tm{};
    time_t secs = ts.tv_sec;
    localtime_r(&secs, &tm);
    TDateTime date = EncodeDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    // localtime_r may report second 60 for a leap second, which EncodeTime would refuse with an
    // exception.
    TDateTime time = EncodeTime(tm.tm_hour, tm.tm_min, tm.tm_sec > 59 ? 59 : tm.tm_sec,
                                static_cast<int>(ts.tv_nsec / 1000000));
    return date.Val + time.Val;
}

TDateTime Date() { return std::trunc(Now().Val); }

TDateTime Time() {
    double v = Now().Val;
    return v - std::trunc(v);
}

// ---------------------------------------------------------------------------------------------
// TDateTime members

TDateTime::TDateTime(uint16_t year, uint16_t month, uint16_t day) : Val(EncodeDate(year, month, day).Val) {}

// The number of arguments tells the constructors apart: three make a date, four a time. Both throw
// EConvertError for parts out of range.
TDateTime::TDateTime(uint16_t hour, uint16_t min, uint16_t sec, uint16_t msec)
    : Val(EncodeTime(hour, min, sec, msec).Val) {}

// Reads the text with the default format settings and throws when it does not fit. A flag other
// than Date or Time expects what StrToDateTime accepts.
TDateTime::TDateTime(const AnsiString& src, TDateTimeFlag flag) {
    switch (flag) {
        case Date: Val = StrToDate(src).Val; break;
        case Time: Val = StrToTime(src).Val; break;
        default: Val = StrToDateTime(src).Val; break;
    }
}

// Within the class, Date and Time name the constructor's flags, so the global functions need the
// leading ::.
TDateTime TDateTime::CurrentDate() { return ::Date(); }
TDateTime TDateTime::CurrentTime() { return ::Time(); }
TDateTime TDateTime::CurrentDateTime() { return ::Now(); }

AnsiString TDateTime::DateString() const { return DateToStr(*this); }
AnsiString TDateTime::TimeString() const { return TimeToStr(*this); }
AnsiString TDateTime::DateTimeString() const { return DateTimeToStr(*this); }
AnsiString TDateTime::FormatString(const AnsiString& format) const { return FormatDateTime(format, *this); }

// A caller may pass null for the parts it does not want; the same holds for DecodeTime.
void TDateTime::DecodeDate(uint16_t* year, uint16_t* month, uint16_t* day) const {
    uint16_t y, m, d;
    ::DecodeDate(*this, y, m, d);
    if (year) *year = y;
    if (month) *month = m;
    if (day) *day = d;
}

void TDateTime::DecodeTime(uint16_t* hour, uint16_t* min, uint16_t* sec, uint16_t* msec) const {
    uint16_t h, n, s, z;
    ::DecodeTime(*this, h, n, s, z);
    if (hour) *hour = h;
    if (min) *min = n;
    if (sec) *sec = s;
    if (msec) *msec = z;
}

int TDateTime::DayOfWeek() const { return ::DayOfWeek(*this); }

// ---------------------------------------------------------------------------------------------
// FormatDateTime

namespace {

// Changes ASCII letters only, so accented bytes in a format pass through untouched whatever the
// locale.
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool startsWithIC(std::string_view s, size_t i, std::string_view what) {
    // The bounds test comes first because substr throws when the start lies past the end.
    return i <= s.size() && sys::StartsWithIC(s.substr(i), what);
}

size_t runLength(std::string_view f, size_t i, char u) {
    size_t n = 0;
    while (i + n < f.size() && upper(f[i + n]) == u) ++n;
    return n;
}

// Whether an am/pm specifier follows position i (outside quoted text).
bool twelveHourAfter(std::string_view f, size_t i) {
    for (; i < f.size(); ++i) {
        char c = f[i];
        if (c == '"' || c == '\'') {
            size_t end = f.find(c, i + 1);
            // An unclosed quote makes the rest of the pattern literal, as in formatInto, so no
            // specifier can follow.
            if (end == std::string_view::npos) return false;
            i = end;
        } else if (upper(c) == 'A' &&
                   (startsWithIC(f, i, "AM/PM") || startsWithIC(f, i, "A/P") || startsWithIC(f, i, "AMPM"))) {
            return true;
        }
    }
    return false;
}

void number(std::string& out, int v, int width) {
    std::string s = std::to_string(v);
    // Pads with zeros but does not cut: 5 at width 2 is "05", while 123 at width 2 stays "123".
    if (static_cast<int>(s.size()) < width) out.append(static_cast<size_t>(width) - s.size(), '0');
    out += s;
}

void formatInto(std::string& out, std::string_view f, const Parts& p, const TFormatSettings& fs, int depth) {
    // "c", "t" and "ddddd" expand formats from the settings, and those may contain the same
    // specifiers. The limit stops a ShortDateFormat of "ddddd" from calling itself without end.
    if (depth > 3) return;
    char last = 0;
    for (size_t i = 0; i < f.size(); ++i) {
        char c = f[i];
        char token = upper(c);
        if (token >= 'A' && token <= 'Z') {
            // "m" means minutes when the last specifier was an hour. Separators do not reset
            // `last`, so in "hh:mm dd/mm" the first "mm" is minutes and the second, after "dd", is
            // the month.
            if (token == 'M' && last == 'H') token = 'N';
            last = token;
        }
        switch (token) {
            case 'Y': {
                size_t n = runLength(f, i, 'Y');
                if (n <= 2) number(out, p.year % 100, 2);
                else number(out, p.year, 4);
                i += n - 1;
                break;
            }
            case 'M': {
                size_t n = runLength(f, i, 'M');
                if (n == 1) number(out, p.month, 1);
                else if (n == 2) number(out, p.month, 2);
                else if (n == 3) out += fs.ShortMonthNames[p.month - 1].str();
                else out += fs.LongMonthNames[p.month - 1].str();
                i += n - 1;
                break;
            }
            case 'D': {
                // The run length picks the form: number, padded number, short name, long name,
                // then the short date format for five letters and the long one for six or more.
                size_t n = runLength(f, i, 'D');
                if (n == 1) number(out, p.day, 1);
                else if (n == 2) number(out, p.day, 2);
                else if (n == 3) out += fs.ShortDayNames[p.dow - 1].str();
                else if (n == 4) out += fs.LongDayNames[p.dow - 1].str();
                else if (n == 5) formatInto(out, fs.ShortDateFormat.view(), p, fs, depth + 1);
                else formatInto(out, fs.LongDateFormat.view(), p, fs, depth + 1);
                i += n - 1;
                break;
            }
            case 'H': {
                size_t n = runLength(f, i, 'H');
                int h = p.hour;
                // Only a specifier later in the same pattern switches the hour to twelve-hour
                // form. Hour 15 then shows as 3, and hour 0 as 12.
                if (twelveHourAfter(f, i + n)) {
                    h %= 12;
                    if (h == 0) h = 12;
                }
                number(out, h, n >= 2 ? 2 : 1);
                i += n - 1;
                break;
            }
            case 'N': {
                // The run is counted with the letter as written, because `token` may be an "M"
                // that was turned into "N" above.
                size_t n = runLength(f, i, upper(c));
                number(out, p.min, n >= 2 ? 2 : 1);
                i += n - 1;
                break;
            }
            case 'S': {
                size_t n = runLength(f, i, 'S');
                number(out, p.sec, n >= 2 ? 2 : 1);
                i += n - 1;
                break;
            }
            case 'Z': {
                size_t n = runLength(f, i, 'Z');
                // One or two letters print the bare number, three or more pad it: 7 ms is "7" or
                // "007".
                number(out, p.msec, n >= 3 ? 3 : 1);
                i += n - 1;
                break;
            }
            case 'T': {
                size_t n = runLength(f, i, 'T');
                formatInto(out, n == 1 ? fs.ShortTimeFormat.view() : fs.LongTimeFormat.view(), p, fs, depth + 1);
                i += n - 1;
                break;
            }
            case 'C':
                formatInto(out, fs.ShortDateFormat.view(), p, fs, depth + 1);
                // At midnight the time is left out, so a plain date prints without a trailing
                // 00:00:00.
                if (p.hasTime) {
                    out += ' ';
                    formatInto(out, fs.LongTimeFormat.view(), p, fs, depth + 1);
                }
                break;
            case 'A':
                if (startsWithIC(f, i, "AMPM")) {
                    out += (p.hour >= 12 ? fs.TimePMString : fs.TimeAMString).str();
                    // The loop adds the last step itself, so each branch moves `i` by one less
                    // than the length of its specifier.
                    i += 3;
                } else if (startsWithIC(f, i, "AM/PM")) {
                    // The marker is copied from the pattern, which keeps its letter case: "am/pm"
                    // prints "pm" and "AM/PM" prints "PM". AMPM above takes its words from the
                    // settings.
                    out.append(f.substr(p.hour >= 12 ? i + 3 : i, 2));
                    i += 4;
                } else if (startsWithIC(f, i, "A/P")) {
                    out += f[p.hour >= 12 ? i + 2 : i];
                    i += 2;
                } else {
                    out += c;
                }
                break;
            // A slash or colon stands for the separator of the settings; to print the character
            // itself, the pattern must quote it.
            case '/': out += fs.DateSeparator; break;
            case ':': out += fs.TimeSeparator; break;
            case '"':
            case '\'': {
                size_t end = f.find(c, i + 1);
                // Without a closing quote, the text runs to the end of the pattern.
                if (end == std::string_view::npos) end = f.size();
                out.append(f.substr(i + 1, end - i - 1));
                i = end;
                break;
            }
            default: out += c; break;
        }
    }
}

}  // namespace

AnsiString FormatDateTime(const AnsiString& format, const TDateTime& dt, const TFormatSettings& fs) {
    std::string out;
    Parts p = partsOf(dt);
    // An empty format works as "c": the short date, followed by the time when there is one.
    formatInto(out, format.IsEmpty() ? std::string_view("c") : format.view(), p, fs, 0);
    return AnsiString(std::move(out));
}

AnsiString FormatDateTime(const AnsiString& format, const TDateTime& dt) {
    return FormatDateTime(format, dt, sys::DefaultFormatSettings());
}

AnsiString DateToStr(const TDateTime& dt, const TFormatSettings& fs) { return FormatDateTime("ddddd", dt, fs); }
AnsiString DateToStr(const TDateTime& dt) { return DateToStr(dt, sys::DefaultFormatSettings()); }
AnsiString TimeToStr(const TDateTime& dt, const TFormatSettings& fs) { return FormatDateTime("tt", dt, fs); }
AnsiString TimeToStr(const TDateTime& dt) { return TimeToStr(dt, sys::DefaultFormatSettings()); }
AnsiString DateTimeToStr(const TDateTime& dt, const TFormatSettings& fs) { return FormatDateTime("c", dt, fs); }
AnsiString DateTimeToStr(const TDateTime& dt) { return DateTimeToStr(dt, sys::DefaultFormatSettings()); }

// ---------------------------------------------------------------------------------------------
// Text to date and time

namespace {

// A cursor over the text being parsed. Reads skip leading blanks; character and textIC put `pos`
// back when they do not match, so optional parts can be tried in turn. number does not, and its
// callers give up when it fails.
struct Scanner {
    std::string_view s;
    size_t pos = 0;

    void blanks() {
        while (pos < s.size() && static_cast<unsigned char>(s[pos]) <= 0x20) ++pos;
    }
    bool atEnd() {
        blanks();
        return pos >= s.size();
    }
    // Blanks, then 1..9 digits.
    bool number(int& value, int& digits) {
        blanks();
        size_t start = pos;
        int64_t v = 0;
        while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9' && pos - start < 9) v = v * 10 + (s[pos++] - '0');
        digits = static_cast<int>(pos - start);
        // A tenth digit is refused instead of being left for the next read. Nine digits fit in an
        // int.
        if (digits == 0 || (pos < s.size() && s[pos] >= '0' && s[pos] <= '9')) return false;
        value = static_cast<int>(v);
        return true;
    }
    // Blanks, then the character.
    bool character(char c) {
        size_t save = pos;
        blanks();
        if (pos < s.size() && s[pos] == c) {
            ++pos;
            return true;
        }
        pos = save;
        return false;
    }
    bool textIC(std::string_view t) {
        // An empty marker would match anywhere, and settings without an am text would then make
        // every time a morning one.
        if (t.empty()) return false;
        size_t save = pos;
        blanks();
        if (pos <= s.size() && s.size() - pos >= t.size() && sys::SameTextIC(s.substr(pos, t.size()), t)) {
            pos += t.size();
            return true;
        }
        pos = save;
        return false;
    }
    // Whether the next non-blank character is a digit.
    bool digitAhead() {
        size_t p = pos;
        while (p < s.size() && static_cast<unsigned char>(s[p]) <= 0x20) ++p;
        return p < s.size() && s[p] >= '0' && s[p] <= '9';
    }
};

enum class DateOrder { MDY, DMY, YMD };

// The first y, m or d outside quotes decides the order: "yyyy.mm.dd." gives YMD. A format with
// none of them counts as MDY.
DateOrder dateOrder(std::string_view f) {
    for (size_t i = 0; i < f.size(); ++i) {
        char c = upper(f[i]);
        if (c == '"' || c == '\'') {
            size_t end = f.find(f[i], i + 1);
            if (end == std::string_view::npos) break;
            i = end;
        } else if (c == 'Y') {
            return DateOrder::YMD;
        } else if (c == 'M') {
            return DateOrder::MDY;
        } else if (c == 'D') {
            return DateOrder::DMY;
        }
    }
    return DateOrder::MDY;
}

bool scanDate(Scanner& sc, const TFormatSettings& fs, double& out) {
    const char sep = fs.DateSeparator;
    int n1, n2, n3 = 0, l1, l2, l3 = 0;
    // Two numbers are the least a date needs. On failure the scanner is left where it stopped, so
    // the caller has to start afresh to try something else.
    if (!sc.number(n1, l1) || !sc.character(sep) || !sc.number(n2, l2)) return false;
    bool three = false;
    // a third number, and a closing separator as in "2026.12.16." or "12.16."
    if (sc.character(sep) && sc.digitAhead()) {
        if (!sc.number(n3, l3)) return false;
        three = true;
        // The closing separator is optional, so the result is not looked at.
        sc.character(sep);
    }
    int y, m, d, yearDigits = 4;
    DateOrder order = dateOrder(fs.ShortDateFormat.view());
    if (three) {
        switch (order) {
            case DateOrder::YMD: y = n1; m = n2; d = n3; yearDigits = l1; break;
            case DateOrder::DMY: d = n1; m = n2; y = n3; yearDigits = l3; break;
            default: m = n1; d = n2; y = n3; yearDigits = l3; break;
        }
        // What counts is the digits typed, not the value: "26" is completed to a full year, while
        // "0026" stays year 26.
        if (yearDigits <= 2) {
            int now = currentYear();
            if (fs.TwoDigitYearCenturyWindow == 0) {
                y += now / 100 * 100;
            } else {
                // Short years fall within the hundred years that start at `base`. In 2026 with a
                // window of 50, `base` is 1976: 80 becomes 1980, while 26 first becomes 1926, lies
                // below `base` and moves to 2026.
                int base = now - fs.TwoDigitYearCenturyWindow;
                y += base / 100 * 100;
                if (y < base) y += 100;
            }
        }
    } else {
        // With two numbers the year is the current one, and both YMD and MDY settings put the
        // month first.
        y = currentYear();
        if (order == DateOrder::DMY) { d = n1; m = n2; }
        else { m = n1; d = n2; }
    }
    TDateTime r;
    // Impossible dates, such as 31 February, are refused here and not shifted to a later day.
    if (!TryEncodeDate(y, m, d, r)) return false;
    out = r.Val;
    return true;
}

bool scanTime(Scanner& sc, const TFormatSettings& fs, double& out) {
    int h, n = 0, s = 0, ms = 0, len;
    if (!sc.number(h, len)) return false;
    bool minutes = false;
    if (sc.character(fs.TimeSeparator)) {
        if (!sc.number(n, len)) return false;
        minutes = true;
        if (sc.character(fs.TimeSeparator)) {
            if (!sc.number(s, len)) return false;
            // The number after the decimal separator is taken as a count of milliseconds, so a
            // value above 999 is refused by TryEncodeTime below.
            if (sc.character(fs.DecimalSeparator) && !sc.number(ms, len)) return false;
        }
    }
    int half = -1;  // 0 am, 1 pm
    if (sc.textIC(fs.TimeAMString.view()) || sc.textIC("AM")) half = 0;
    else if (sc.textIC(fs.TimePMString.view()) || sc.textIC("PM")) half = 1;
    // A bare number is not a time: "7" is refused, while "7 pm" and "7:00" are accepted.
    if (!minutes && half < 0) return false;
    if (half >= 0) {
        if (h > 12) return false;
        // 12 am is hour 0, and 12 pm stays 12; the other pm hours move up by twelve, so 3 pm is
        // 15.
        if (half == 0 && h == 12) h = 0;
        if (half == 1 && h < 12) h += 12;
    }
    TDateTime r;
    if (!TryEncodeTime(h, n, s, ms, r)) return false;
    out = r.Val;
    return true;
}

}  // namespace

bool TryStrToDate(const AnsiString& s, TDateTime& value, const TFormatSettings& fs) {
    Scanner sc{s.view()};
    double d;
    // Text left after the date makes the whole string invalid; trailing blanks do not. `value` is
    // written only on success.
    if (!scanDate(sc, fs, d) || !sc.atEnd()) return false;
    value = d;
    return true;
}
bool TryStrToDate(const AnsiString& s, TDateTime& value) {
    return TryStrToDate(s, value, sys::DefaultFormatSettings());
}

TDateTime StrToDate(const AnsiString& s, const TFormatSettings& fs) {
    TDateTime r;
    if (!TryStrToDate(s, r, fs)) throw EConvertError("'" + s + "' is not a valid date");
    return r;
}
TDateTime StrToDate(const AnsiString& s) { return StrToDate(s, sys::DefaultFormatSettings()); }

TDateTime StrToDateDef(const AnsiString& s, const TDateTime& def, const TFormatSettings& fs) {
    TDateTime r;
    return TryStrToDate(s, r, fs) ? r : def;
}
TDateTime StrToDateDef(const AnsiString& s, const TDateTime& def) {
    return StrToDateDef(s, def, sys::DefaultFormatSettings());
}

bool TryStrToTime(const AnsiString& s, TDateTime& value, const TFormatSettings& fs) {
    Scanner sc{s.view()};
    double t;
    if (!scanTime(sc, fs, t) || !sc.atEnd()) return false;
    value = t;
    return true;
}
bool TryStrToTime(const AnsiString& s, TDateTime& value) {
    return TryStrToTime(s, value, sys::DefaultFormatSettings());
}

TDateTime StrToTime(const AnsiString& s, const TFormatSettings& fs) {
    TDateTime r;
    if (!TryStrToTime(s, r, fs)) throw EConvertError("'" + s + "' is not a valid time");
    return r;
}
TDateTime StrToTime(const AnsiString& s) { return StrToTime(s, sys::DefaultFormatSettings()); }

TDateTime StrToTimeDef(const AnsiString& s, const TDateTime& def) {
    TDateTime r;
    return TryStrToTime(s, r) ? r : def;
}

bool TryStrToDateTime(const AnsiString& s, TDateTime& value, const TFormatSettings& fs) {
    Scanner sc{s.view()};
    double d, t = 0;
    if (scanDate(sc, fs, d)) {
        // Once a date has been read, the rest must be a time or nothing. A date alone keeps `t` at
        // 0, which is midnight.
        if (!sc.atEnd() && (!scanTime(sc, fs, t) || !sc.atEnd())) return false;
        value = combine(d, t);
        return true;
    }
    // The text is read again from its start, because the failed date scan has moved `sc`. A time
    // alone gives a value on day 0.
    return TryStrToTime(s, value, fs);
}
bool TryStrToDateTime(const AnsiString& s, TDateTime& value) {
    return TryStrToDateTime(s, value, sys::DefaultFormatSettings());
}

TDateTime StrToDateTime(const AnsiString& s, const TFormatSettings& fs) {
    TDateTime r;
    if (!TryStrToDateTime(s, r, fs)) throw EConvertError("'" + s + "' is not a valid date and time");
    return r;
}
TDateTime StrToDateTime(const AnsiString& s) { return StrToDateTime(s, sys::DefaultFormatSettings()); }

TDateTime StrToDateTimeDef(const AnsiString& s, const TDateTime& def) {
    TDateTime r;
    return TryStrToDateTime(s, r) ? r : def;
}

// ---------------------------------------------------------------------------------------------

namespace sys {

int32_t DateToLong(const TDateTime& dt) {
    // Exactly 0.0 stands for no date and becomes 0. A value with only a time, such as 0.5, still
    // gives 18991230.
    if (dt.Val == 0.0) return 0;
    uint16_t y, m, d;
    ::DecodeDate(dt, y, m, d);
    // Packs the date as decimal digits, year first, so the numbers sort as the dates do:
    // 2026-12-16 is 20261216.
    return static_cast<int32_t>(y) * 10000 + m * 100 + d;
}

TDateTime LongToDate(int32_t value) {
    if (value <= 0) return 0.0;
    int year = value / 10000;
    // For 20261216 the year is 2026, the month (20261216 - 20260000) / 100 = 12 and the day 1216 -
    // 1200 = 16.
    int month = (value - year * 10000) / 100;
    int day = value % 10000 - month * 100;
    TDateTime r;
    // Digits that form no real date give 0.0, the same as an empty value, and no exception.
    if (year == 0 || day == 0 || !TryEncodeDate(year, month, day, r)) return 0.0;
    return r;
}

}  // namespace sys
