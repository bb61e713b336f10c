// AnsiString: the class library's single-byte string, holding CP1250 text.
// Positions are 1-based as in the class library (SubString, Pos, operator[], Insert, Delete).
#pragma once
#include <cstdarg>
#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

#include "platform/sys/literal.h"

class AnsiString {
public:
    AnsiString() = default;
    AnsiString(const char* s) : s_(s ? s : "") {}
    AnsiString(const char* s, int len) : s_(s ? std::string(s, len > 0 ? static_cast<size_t>(len) : 0) : std::string()) {}
    AnsiString(const std::string& s) : s_(s) {}
    AnsiString(std::string&& s) : s_(std::move(s)) {}
    explicit AnsiString(std::string_view s) : s_(s) {}
    AnsiString(char c) : s_(1, c) {}
    AnsiString(int v);
    AnsiString(unsigned int v);
    AnsiString(long v);
    AnsiString(unsigned long v);
    AnsiString(long long v);
    AnsiString(short v) : AnsiString(static_cast<int>(v)) {}
    AnsiString(unsigned short v) : AnsiString(static_cast<int>(v)) {}
    AnsiString(double v);  // as FloatToStr: Hungarian decimal comma, 15 significant digits

    // Access
    const char* c_str() const { return s_.c_str(); }
    const char* data() const { return s_.data(); }
    char* data() { return s_.data(); }
    int Length() const { return static_cast<int>(s_.size()); }
    bool IsEmpty() const { return s_.empty(); }
    const std::string& str() const { return s_; }
    std::string& str() { return s_; }
    std::string_view view() const { return s_; }
    char& operator[](int i) { return s_[static_cast<size_t>(i - 1)]; }  // 1-based
    char operator[](int i) const { return s_[static_cast<size_t>(i - 1)]; }

    // Editing (1-based positions; out-of-range parts are clipped, never an error)
    AnsiString& SetLength(int len);
    AnsiString SubString(int index, int count) const;
    int Pos(const AnsiString& sub) const;  // 0 when absent
    AnsiString& Insert(const AnsiString& str, int index);
    AnsiString& Delete(int index, int count);
    AnsiString& Unique() { return *this; }
    int LastDelimiter(const AnsiString& delimiters) const;
    bool IsDelimiter(const AnsiString& delimiters, int index) const;
    AnsiString Trim() const;       // drops control characters and blanks (<= 0x20) at both ends
    AnsiString TrimLeft() const;
    AnsiString TrimRight() const;
    AnsiString UpperCase() const;  // by CP1250 letters
    AnsiString LowerCase() const;
    static AnsiString StringOfChar(char c, int count);

    // Comparison. The operators compare bytes; AnsiCompareIC ignores CP1250 letter case.
    int AnsiCompare(const AnsiString& rhs) const;
    int AnsiCompareIC(const AnsiString& rhs) const;

    // Conversion; ToInt and ToDouble raise EConvertError on bad text.
    int ToInt() const;
    int ToIntDef(int def) const;
    double ToDouble() const;

    // printf-style formatting in the "C" numeric locale; sprintf replaces, cat_sprintf appends.
    AnsiString& sprintf(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    AnsiString& cat_sprintf(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    int printf(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    int cat_printf(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    int vprintf(const char* fmt, va_list args);
    int cat_vprintf(const char* fmt, va_list args);
    static AnsiString Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

    AnsiString& operator+=(const AnsiString& rhs) { s_ += rhs.s_; return *this; }
    AnsiString& operator+=(const char* rhs) { if (rhs) s_ += rhs; return *this; }
    AnsiString& operator+=(char c) { s_ += c; return *this; }

    friend AnsiString operator+(const AnsiString& a, const AnsiString& b) { return AnsiString(a.s_ + b.s_); }
    friend AnsiString operator+(const AnsiString& a, const char* b) { AnsiString r(a); r += b; return r; }
    friend AnsiString operator+(const char* a, const AnsiString& b) { AnsiString r(a); r += b; return r; }
    friend AnsiString operator+(const AnsiString& a, char b) { AnsiString r(a); r += b; return r; }
    friend bool operator==(const AnsiString& a, const AnsiString& b) { return a.s_ == b.s_; }
    friend bool operator==(const AnsiString& a, const char* b) { return a.s_ == (b ? b : ""); }
    friend auto operator<=>(const AnsiString& a, const AnsiString& b) {
        // bytes compare as unsigned, so accented CP1250 letters sort after ASCII
        return std::string_view(a.s_).compare(b.s_) <=> 0;
    }

private:
    std::string s_;
};

std::ostream& operator<<(std::ostream& os, const AnsiString& s);

template <>
struct std::hash<AnsiString> {
    size_t operator()(const AnsiString& s) const noexcept { return std::hash<std::string>()(s.str()); }
};

template <sys::literal::Utf8 L>
AnsiString operator""_a() {
    const auto& v = sys::literal::Converted<L>::value;
    return AnsiString(v.data, static_cast<int>(v.size));
}

namespace sys {
// CP1250 letter case of one byte and of a text.
inline char UpperChar(char c) { return static_cast<char>(cp1250::kUpper[static_cast<unsigned char>(c)]); }
inline char LowerChar(char c) { return static_cast<char>(cp1250::kLower[static_cast<unsigned char>(c)]); }
std::string UpperCase(std::string_view s);
std::string LowerCase(std::string_view s);
// Case-insensitive comparison by CP1250 letters: <0, 0, >0 by the upper-cased bytes.
int CompareIC(std::string_view a, std::string_view b);
bool SameTextIC(std::string_view a, std::string_view b);
bool StartsWithIC(std::string_view text, std::string_view prefix);
// Upper-cases a zero-terminated CP1250 buffer in place and returns it.
char* StrUpperInPlace(char* s);

// The text with each line break (CR LF, a lone LF or a lone CR) turned into one blank, and every
// byte `alsoBlank` (when not 0) into a blank as well: a text that must stay on one line of a file
// or one cell of a tab-separated line.
std::string OneLineText(std::string_view text, char alsoBlank = '\0');
}  // namespace sys
