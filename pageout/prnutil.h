// Free functions shared by the print library and the list code: amounts in Hungarian words,
// Roman numerals, rounding of amounts, wrapping a text into rows, code-page conversion for
// character printers and exports, profile and file tests, unit conversions, the dated error
// log, and a fixed-capacity text buffer. Texts are NUL-terminated CP1250 bytes.
#pragma once
#include <string>
#include <string_view>

#include "platform/sys/ansistring.h"

// The whole part of the value in Hungarian words ("egyezer-kettőszázharmincnégy"); "nulla" for
// 0 (and for every value from 0 up to 1); the empty text for a negative value. The buffer must
// hold 256 bytes. Returns the buffer.
char* NumtoText(long value, char* buffer);
char* NumtoText(double value, char* buffer);
inline char* NumtoText(int value, char* buffer) { return NumtoText(static_cast<long>(value), buffer); }

// The Roman numeral of 1..3999 (the thousands of larger values are dropped; 0 or less gives the
// empty text), cut to size - 1 characters when size is not 0. Returns the buffer.
char* NumtoRoman(int value, char* buffer, int size);

namespace pageout {
// The nearest whole number, halves away from zero (the shared money rounding at 0 decimals).
double round(double value);
}  // namespace pageout

// The value rounded to `decimals` places (negative: tens, hundreds ...) by the shared money
// rounding, so printed amounts equal the stored ones.
double Round(double value, int decimals);

int Even(const long value);
int Even(const int value);
int Odd(const long value);
int Odd(const int value);

// 1 when the file exists, else 0.
int FileExist(const char* fileName);
// Non-zero when `key` is present in `section` of the ini file (even with an empty value).
int IniEntryExist(const char* fileName, const char* section, const char* key);
// Free kilobytes of the file system of the temporary folder; 0 when it cannot be queried.
long GetTempDriveFreeSpace();

// Wraps `text` into a block of rows x width bytes: rows break at line breaks, else at the last
// blank or after the last hyphen that fits, else after width - 1 characters. Every row is
// NUL-terminated. Returns the number of rows filled (0, block untouched, for no text, rows < 1,
// width < 2 or no block).
int MakeUp(const char* text, int rows, int width, char* block);

// Line breaks and one further byte turned into blanks (the base layer's).
using sys::OneLineText;

// Appends "yyyy.mm.dd hh:mm:ss<TAB>message" and a line end to folder\file; 1 when written. A
// line break inside the message becomes a blank, so a message cannot start a line of its own.
int ErrorLog(const char* folder, const char* file, const char* message);

// Code-page types: 0 none (CP1250 stays), 1 the default character-printer table, 2 code page
// 852, 3 the "437SPEC" table, 4 the OEM code page (852). The names "ANSI" and "NONE" select 0,
// "852" 2, "437SPEC" 3, "OEM" 4 (any letter case); any other name, and no name, selects 1.
// The code-page type of a name as the character and export outputs read it: null 1; the empty
// text, "ANSI" and "NONE" 0; "852" 2; "437SPEC" 3; "OEM" 4 (any letter case); any other 1.
int CodePageType(const char* name);
void CodeConvert(char* text, int type);
void CodeConvert(char* text, const char* codePage);
void CodeConvert(std::string& text, int type);
void CodeConvert(std::string& text, const char* codePage);

// The text of a page-number token ("!/*page*/" or "!/*totalpage*/" and a tail): the first "#"
// of the tail becomes `number` (the page, or "page/count"); a tail without "#" gives the number
// alone, or with `tailWithoutHash` the tail unchanged. Then the first "@" becomes the copy in
// Roman numerals.
std::string PageTokenText(const std::string& tail, const std::string& number, int copy, bool tailWithoutHash = false);

long Inch2Metric(long value);
long Inch2Point(long value);
long Metric2Inch(long value);
long Metric2Point(long value);

// A text buffer of fixed capacity; an append that does not fit is dropped whole.
class txtBuffer {
public:
    txtBuffer();
    explicit txtBuffer(unsigned capacity);
    ~txtBuffer();
    txtBuffer(const txtBuffer&) = delete;
    txtBuffer& operator=(const txtBuffer&) = delete;

    txtBuffer& operator<<(const char* text);
    txtBuffer& operator<<(char c);
    const char* operator()() const { return data_; }
    const char* str() const { return data_; }
    unsigned length() const { return length_; }
    void clear();
    // Fills the whole capacity with `c`; the length stays and the text stays terminated.
    void set(unsigned char c);

private:
    char* data_;
    unsigned length_ = 0;
    unsigned capacity_;
};
