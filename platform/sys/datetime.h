// Dates and times with the class library's names and semantics.
//
// A TDateTime is a double: the integer part counts days since 1899-12-30 (0.0), the fraction is
// the time of day (0.5 = noon). Datasets hold TDateTime; records hold dates as a 32-bit
// YYYYMMDD (sys::DateToLong / sys::LongToDate), where 0 is the empty date.
// Texts follow the format settings of format.h (Hungarian by default: "yyyy.MM.dd", "h:mm").
#pragma once
#include <compare>
#include <cstdint>

#include "platform/sys/ansistring.h"
#include "platform/sys/format.h"

class TDateTime {
public:
    enum TDateTimeFlag { Date, Time, DateTime };

    TDateTime() = default;
    TDateTime(double v) : Val(v) {}
    // A date or a time; EConvertError "Invalid argument to date encode" / "... time encode".
    TDateTime(uint16_t year, uint16_t month, uint16_t day);
    TDateTime(uint16_t hour, uint16_t min, uint16_t sec, uint16_t msec);
    // Text by the current settings (StrToDate, StrToTime or StrToDateTime by the flag).
    explicit TDateTime(const AnsiString& src, TDateTimeFlag flag = DateTime);

    static TDateTime CurrentDate();
    static TDateTime CurrentTime();
    static TDateTime CurrentDateTime();

    operator double() const { return Val; }

    TDateTime& operator=(double v) { Val = v; return *this; }
    TDateTime& operator+=(const TDateTime& rhs) { Val += rhs.Val; return *this; }
    TDateTime& operator+=(double rhs) { Val += rhs; return *this; }
    TDateTime& operator-=(const TDateTime& rhs) { Val -= rhs.Val; return *this; }
    TDateTime& operator-=(double rhs) { Val -= rhs; return *this; }
    TDateTime& operator++() { Val += 1; return *this; }
    TDateTime operator++(int) { TDateTime t(*this); Val += 1; return t; }
    TDateTime& operator--() { Val -= 1; return *this; }
    TDateTime operator--(int) { TDateTime t(*this); Val -= 1; return t; }
    TDateTime operator+(const TDateTime& rhs) const { return Val + rhs.Val; }
    TDateTime operator+(double rhs) const { return Val + rhs; }
    TDateTime operator+(int rhs) const { return Val + rhs; }
    TDateTime operator-(const TDateTime& rhs) const { return Val - rhs.Val; }
    TDateTime operator-(double rhs) const { return Val - rhs; }
    TDateTime operator-(int rhs) const { return Val - rhs; }

    bool operator==(const TDateTime& rhs) const { return Val == rhs.Val; }
    bool operator==(double rhs) const { return Val == rhs; }
    bool operator==(int rhs) const { return Val == rhs; }
    auto operator<=>(const TDateTime& rhs) const { return Val <=> rhs.Val; }
    auto operator<=>(double rhs) const { return Val <=> rhs; }
    auto operator<=>(int rhs) const { return Val <=> static_cast<double>(rhs); }

    AnsiString DateString() const;       // DateToStr
    AnsiString TimeString() const;       // TimeToStr
    AnsiString DateTimeString() const;   // DateTimeToStr
    AnsiString FormatString(const AnsiString& format) const;  // FormatDateTime
    void DecodeDate(uint16_t* year, uint16_t* month, uint16_t* day) const;
    void DecodeTime(uint16_t* hour, uint16_t* min, uint16_t* sec, uint16_t* msec) const;
    int DayOfWeek() const;  // 1 = Sunday ... 7 = Saturday

    double Val = 0.0;
};

// Days in each month, [leap year][month - 1].
extern const uint16_t MonthDays[2][12];

bool IsLeapYear(int year);
int DaysInAMonth(int year, int month);  // 0 for a month outside 1..12
int DaysInMonth(const TDateTime& dt);

// Years 1..9999. EncodeDate raises EConvertError "Invalid argument to date encode".
TDateTime EncodeDate(int year, int month, int day);
bool TryEncodeDate(int year, int month, int day, TDateTime& out);
// Hours 0..23, minutes and seconds 0..59, milliseconds 0..999.
// EncodeTime raises EConvertError "Invalid argument to time encode".
TDateTime EncodeTime(int hour, int min, int sec, int msec);
bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& out);
// The time is taken to the nearest millisecond; 23:59:59.9996 is the next day's midnight.
// A value outside the years 1..9999 (or NaN) decodes as 1899-12-30 00:00.
void DecodeDate(const TDateTime& dt, uint16_t& year, uint16_t& month, uint16_t& day);
void DecodeTime(const TDateTime& dt, uint16_t& hour, uint16_t& min, uint16_t& sec, uint16_t& msec);
int DayOfWeek(const TDateTime& dt);  // 1 = Sunday ... 7 = Saturday

// The date `months` months later (earlier when negative); the day is kept, or cut to the last
// day of the new month (IncMonth(2026-01-31) is 2026-02-28); the time of day is kept.
TDateTime IncMonth(const TDateTime& dt, int months = 1);

TDateTime Now();   // date and time of the local clock, to the millisecond
TDateTime Date();  // today, no time
TDateTime Time();  // the time of day, no date

// FormatDateTime specifiers (letters in any case):
//   c        short date, then a blank and the long time unless the time is 00:00:00
//   d dd     day (dd with a leading zero); ddd dddd short / long day name
//   ddddd    short date format; dddddd long date format
//   m mm     month, or minutes right after an h/hh specifier; mmm mmmm short / long month name
//   yy yyyy  two- / four-digit year
//   h hh     hour (12-hour clock when an am/pm specifier follows); n nn minute; s ss second
//   z zzz    millisecond
//   t tt     short / long time format
//   am/pm a/p  "am"/"pm" or "a"/"p" in the case written; ampm the settings' TimeAMString/PMString
//   /        date separator; :  time separator
//   "x" 'x'  literal text; other characters stand as they are
// An empty format means "c".
AnsiString FormatDateTime(const AnsiString& format, const TDateTime& dt);
AnsiString FormatDateTime(const AnsiString& format, const TDateTime& dt, const TFormatSettings& fs);

AnsiString DateToStr(const TDateTime& dt);  // short date format
AnsiString DateToStr(const TDateTime& dt, const TFormatSettings& fs);
AnsiString TimeToStr(const TDateTime& dt);  // long time format
AnsiString TimeToStr(const TDateTime& dt, const TFormatSettings& fs);
AnsiString DateTimeToStr(const TDateTime& dt);  // "c"
AnsiString DateTimeToStr(const TDateTime& dt, const TFormatSettings& fs);

// Date texts: numbers separated by the date separator in the order of the short date format
// (Hungarian: year, month, day: "2026.12.16", also "2026.12.16." and "2026. 12. 16."); two
// numbers are month and day (day and month in day-first orders) of the current year; years of
// one or two digits fall within the century window. EConvertError "'x' is not a valid date".
TDateTime StrToDate(const AnsiString& s);
TDateTime StrToDate(const AnsiString& s, const TFormatSettings& fs);
TDateTime StrToDateDef(const AnsiString& s, const TDateTime& def);
TDateTime StrToDateDef(const AnsiString& s, const TDateTime& def, const TFormatSettings& fs);
bool TryStrToDate(const AnsiString& s, TDateTime& value);
bool TryStrToDate(const AnsiString& s, TDateTime& value, const TFormatSettings& fs);

// Time texts: "h:n", "h:n:s" or "h:n:s<decimal separator>zzz", optionally followed by am/pm
// (or the settings' AM/PM strings); a lone hour only with am/pm.
// EConvertError "'x' is not a valid time".
TDateTime StrToTime(const AnsiString& s);
TDateTime StrToTime(const AnsiString& s, const TFormatSettings& fs);
TDateTime StrToTimeDef(const AnsiString& s, const TDateTime& def);
bool TryStrToTime(const AnsiString& s, TDateTime& value);
bool TryStrToTime(const AnsiString& s, TDateTime& value, const TFormatSettings& fs);

// A date, a date and a time, or a time alone.
// EConvertError "'x' is not a valid date and time".
TDateTime StrToDateTime(const AnsiString& s);
TDateTime StrToDateTime(const AnsiString& s, const TFormatSettings& fs);
TDateTime StrToDateTimeDef(const AnsiString& s, const TDateTime& def);
bool TryStrToDateTime(const AnsiString& s, TDateTime& value);
bool TryStrToDateTime(const AnsiString& s, TDateTime& value, const TFormatSettings& fs);

namespace sys {

// Record dates: year * 10000 + month * 100 + day; the empty date 0.0 gives 0.
int32_t DateToLong(const TDateTime& dt);
// 0 gives the empty date 0.0, and so does a value that is no existing date (20261332, 20260230),
// rather than an error.
TDateTime LongToDate(int32_t value);

}  // namespace sys
