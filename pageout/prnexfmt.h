// PrnExFormat: the formatter of dates (long yyyymmdd), times (long hhmmss), whole and decimal
// numbers with Hungarian conventions. The callers supply buffers of at least 64 bytes.
#pragma once

class PrnExFormat {
public:
    // A null text or a 0 character takes the default: thousands ".", decimal ",", date ".",
    // time ":". An empty thousands separator switches grouping off.
    PrnExFormat(const char* thousands = nullptr, char decimal = 0, char date = 0, char time = 0);
    virtual ~PrnExFormat();
    PrnExFormat(const PrnExFormat&) = delete;
    PrnExFormat& operator=(const PrnExFormat&) = delete;

    void InitMonthNameTable();

    // Year mode: 0 two digits, 1 four digits (each followed by the date separator), 2 four
    // digits, "." and a blank, other: no year. Month mode: 0 two digits and the separator,
    // 1 Roman numeral, 2 abbreviation (each with "." and a blank), 3 full name and a blank,
    // other: none. Day mode: 0 two digits, 1 without a leading zero and ".", 2 two digits and
    // ".", other: none. Dates of 100 or less give the empty text.
    char* FormatDate(long date, char* buffer, int yearMode, int monthMode, int dayMode);
    // Zero gives the zero text ("-" when null, "0" when empty).
    char* FormatLong(long value, char* buffer, const char* zeroText);
    // The value rounded to the decimals; a value that is zero then gives the zero text ("-" when
    // null, 0 with the decimals when empty); 24 or more integer digits give "-?-".
    char* FormatDouble(double value, char* buffer, int decimals, const char* zeroText);
    // hh:mm or hh:mm:ss; an invalid time gives the empty text. Null buffer: null.
    char* FormatTime(long time, char* buffer, int withSeconds);

    const char* ThousandSeparator() const { return thousands_; }

protected:
    char* thousands_;
    char decimal_[2];
    char date_[2];
    char time_[2];
    const char* currentMonth_ = nullptr;
    char monthNames_[36][11];
};
