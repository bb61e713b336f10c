/*
 * Edits, searches, formats and case-folds single-byte text held in one std::string. Positions come
 * in as 1-based ints and are turned into 0-based offsets at the point of use, so a search can
 * return 0 for "not found". The printf-style members all end in vformat, which finishes the new
 * text in its own buffer before the target string changes. Case handling goes through the
 * byte-wise helpers in sys, which map one byte to one byte and so keep the length.
 */
#include "platform/sys/ansistring.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <vector>

#include "platform/sys/exceptions.h"
#include "platform/sys/format.h"

namespace {

// Formats in up to two passes: the first tries a stack buffer and also learns the full length n,
// the second runs only when that buffer was too small. A formatting error gives an empty string.
std::string vformat(const char* fmt, va_list args) {
    va_list copy;
    // vsnprintf uses up the va_list it is given, so the first pass works on a copy and args stays
    // fresh for the second.
    va_copy(copy, args);
    char small[256];
    int n = std::vsnprintf(small, sizeof small, fmt, copy);
    va_end(copy);
    if (n < 0) return std::string();
    // The terminator needs a byte too: n = 255 still fits in 256, while n = 256 takes the second
    // pass with 257 bytes.
    if (static_cast<size_t>(n) < sizeof small) return std::string(small, static_cast<size_t>(n));
    std::vector<char> big(static_cast<size_t>(n) + 1);
    std::vsnprintf(big.data(), big.size(), fmt, args);
    return std::string(big.data(), static_cast<size_t>(n));
}

// Taking the byte as unsigned keeps accented letters (0x80 and up) above 0x20; as signed chars
// they would be negative and count as blanks.
bool isBlank(unsigned char c) { return c <= 0x20; }

}  // namespace

AnsiString::AnsiString(int v) : s_(std::to_string(v)) {}
AnsiString::AnsiString(unsigned int v) : s_(std::to_string(v)) {}
AnsiString::AnsiString(long v) : s_(std::to_string(v)) {}
AnsiString::AnsiString(unsigned long v) : s_(std::to_string(v)) {}
AnsiString::AnsiString(long long v) : s_(std::to_string(v)) {}

AnsiString::AnsiString(double v) : s_(FloatToStr(v).str()) {}

AnsiString& AnsiString::SetLength(int len) {
    // Growing fills the new bytes with zeros; a negative length empties the string.
    s_.resize(len > 0 ? static_cast<size_t>(len) : 0, '\0');
    return *this;
}

AnsiString AnsiString::SubString(int index, int count) const {
    // A start before the text uses up part of count: index -1 with count 5 becomes index 1 with
    // count 3. A count running past the end is cut by substr.
    if (index < 1) { count += index - 1; index = 1; }
    if (count <= 0 || index > Length()) return AnsiString();
    return AnsiString(s_.substr(static_cast<size_t>(index - 1), static_cast<size_t>(count)));
}

int AnsiString::Pos(const AnsiString& sub) const {
    if (sub.IsEmpty()) return 0;
    size_t p = s_.find(sub.s_);
    return p == std::string::npos ? 0 : static_cast<int>(p) + 1;
}

AnsiString& AnsiString::Insert(const AnsiString& str, int index) {
    if (index < 1) index = 1;
    // Length() + 1 is the append position; clamping to it keeps std::string::insert from throwing.
    if (index > Length() + 1) index = Length() + 1;
    s_.insert(static_cast<size_t>(index - 1), str.s_);
    return *this;
}

AnsiString& AnsiString::Delete(int index, int count) {
    // A start outside the text deletes nothing, whereas an oversized count is cut at the end:
    // Delete(4, 10) on "abcde" leaves "abc".
    if (index < 1 || index > Length() || count <= 0) return *this;
    s_.erase(static_cast<size_t>(index - 1), static_cast<size_t>(count));
    return *this;
}

// Treats delimiters as a set of bytes, not as a substring: "a/b.c" with "/." gives 4, the position
// of the dot.
int AnsiString::LastDelimiter(const AnsiString& delimiters) const {
    size_t p = s_.find_last_of(delimiters.s_);
    return p == std::string::npos ? 0 : static_cast<int>(p) + 1;
}

bool AnsiString::IsDelimiter(const AnsiString& delimiters, int index) const {
    if (index < 1 || index > Length()) return false;
    return delimiters.s_.find(s_[static_cast<size_t>(index - 1)]) != std::string::npos;
}

AnsiString AnsiString::Trim() const { return TrimLeft().TrimRight(); }

AnsiString AnsiString::TrimLeft() const {
    size_t i = 0;
    while (i < s_.size() && isBlank(static_cast<unsigned char>(s_[i]))) ++i;
    return AnsiString(s_.substr(i));
}

AnsiString AnsiString::TrimRight() const {
    size_t n = s_.size();
    while (n > 0 && isBlank(static_cast<unsigned char>(s_[n - 1]))) --n;
    return AnsiString(s_.substr(0, n));
}

AnsiString AnsiString::UpperCase() const { return AnsiString(sys::UpperCase(s_)); }
AnsiString AnsiString::LowerCase() const { return AnsiString(sys::LowerCase(s_)); }

AnsiString AnsiString::StringOfChar(char c, int count) {
    return AnsiString(std::string(count > 0 ? static_cast<size_t>(count) : 0, c));
}

int AnsiString::AnsiCompare(const AnsiString& rhs) const {
    int c = s_.compare(rhs.s_);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

int AnsiString::AnsiCompareIC(const AnsiString& rhs) const { return sys::CompareIC(s_, rhs.s_); }

int AnsiString::ToInt() const { return StrToInt(*this); }

int AnsiString::ToIntDef(int def) const { return StrToIntDef(*this, def); }

double AnsiString::ToDouble() const { return StrToFloat(*this); }

// Returns the new total length. The text is built before s_ is assigned, so an argument may point
// into this same string.
int AnsiString::vprintf(const char* fmt, va_list args) {
    s_ = vformat(fmt, args);
    return Length();
}

// Returns only the number of bytes added, unlike vprintf. As there, arguments may point into this
// string, because the append comes after formatting.
int AnsiString::cat_vprintf(const char* fmt, va_list args) {
    std::string add = vformat(fmt, args);
    s_ += add;
    return static_cast<int>(add.size());
}

AnsiString& AnsiString::sprintf(const char* fmt, ...) {
    va_list a;
    va_start(a, fmt);
    vprintf(fmt, a);
    va_end(a);
    return *this;
}

AnsiString& AnsiString::cat_sprintf(const char* fmt, ...) {
    va_list a;
    va_start(a, fmt);
    cat_vprintf(fmt, a);
    va_end(a);
    return *this;
}

int AnsiString::printf(const char* fmt, ...) {
    va_list a;
    va_start(a, fmt);
    int n = vprintf(fmt, a);
    va_end(a);
    return n;
}

int AnsiString::cat_printf(const char* fmt, ...) {
    va_list a;
    va_start(a, fmt);
    int n = cat_vprintf(fmt, a);
    va_end(a);
    return n;
}

AnsiString AnsiString::Format(const char* fmt, ...) {
    va_list a;
    va_start(a, fmt);
    AnsiString r;
    r.vprintf(fmt, a);
    va_end(a);
    return r;
}

std::ostream& operator<<(std::ostream& os, const AnsiString& s) { return os << s.str(); }

void Abort() { throw EAbort("Operation aborted"); }

namespace sys {

std::string UpperCase(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = UpperChar(c);
    return r;
}

std::string LowerCase(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = LowerChar(c);
    return r;
}

// Compares the upper-cased bytes as unsigned values, so the order does not depend on whether char
// is signed. When one text is a prefix of the other, the shorter comes first.
int CompareIC(std::string_view a, std::string_view b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        unsigned char x = static_cast<unsigned char>(UpperChar(a[i]));
        unsigned char y = static_cast<unsigned char>(UpperChar(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// Texts of different length cannot match, since case mapping keeps the length, so they are
// rejected without reading them.
bool SameTextIC(std::string_view a, std::string_view b) { return a.size() == b.size() && CompareIC(a, b) == 0; }

bool StartsWithIC(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && CompareIC(text.substr(0, prefix.size()), prefix) == 0;
}

// Needs a zero-terminated, writable buffer; null is passed straight back.
char* StrUpperInPlace(char* s) {
    if (s)
        for (char* p = s; *p; ++p) *p = UpperChar(*p);
    return s;
}

}  // namespace sys

namespace sys {
std::string OneLineText(std::string_view text, char alsoBlank) {
    std::string t;
    t.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // The CR of a CR LF pair is dropped and its LF then becomes the blank, so "a\r\nb" gives
        // "a b" with one blank, not two.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        t += c == '\r' || c == '\n' || (alsoBlank && c == alsoBlank) ? ' ' : c;
    }
    return t;
}
}  // namespace sys
