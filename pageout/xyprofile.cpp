#include "pageout/xyprofile.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/owl/profile.h"
#include "platform/sys/literal.h"

namespace {

void takeName(char* dst, const char* src, unsigned limit) {
    if (src && *src) xstrncpy(dst, src, limit + 1);
}

// Reads the value as text of at most `limit` characters.
std::string readText(const TXyProfile& p, const char* key, size_t limit) {
    std::string buf(limit + 1, '\0');
    TProfile prof(p.GetSection(), p.GetFile());
    prof.GetString(key, buf.data(), static_cast<unsigned>(buf.size()), "");
    buf.resize(std::strlen(buf.c_str()));
    return buf;
}

// The leading real number of a text: blanks, an optional sign, decimal digits with a point and
// an optional exponent; 0 when no such number follows, so "nan", "inf" and hexadecimal texts
// read as 0.
double leadingReal(const char* s) {
    while (*s == ' ' || *s == '\t') ++s;
    const char* p = s;
    if (*p == '+' || *p == '-') ++p;
    bool digit = std::isdigit(static_cast<unsigned char>(p[0])) ||
                 (p[0] == '.' && std::isdigit(static_cast<unsigned char>(p[1])));
    if (!digit || (p[0] == '0' && (p[1] == 'x' || p[1] == 'X'))) return 0;
    return std::strtod(s, nullptr);
}

// The Hungarian order of the letters and signs that have a place of their own.
const char* const kCollation = "aAáÁbBcCdDeEéÉfFgGhHiIíÍjJkKlLmMnNoOóÓöÖőŐpPqQrRsStTuUúÚüÜűŰvVwWxXyYzZ[]^_'{|}~"_cp;

struct Weights {
    int w[256];
    Weights() {
        for (int b = 0; b < 256; ++b) w[b] = b <= 126 ? b : b + 18;
        for (int i = 0; kCollation[i]; ++i) w[static_cast<unsigned char>(kCollation[i])] = i + 65;
    }
};

const Weights& weights() {
    static const Weights w;
    return w;
}

// The Hungarian accented letters: small and capital.
const unsigned char kPairs[][2] = {{0xE1, 0xC1}, {0xE9, 0xC9}, {0xED, 0xCD}, {0xF3, 0xD3}, {0xF5, 0xD5},
                                   {0xF6, 0xD6}, {0xFA, 0xDA}, {0xFB, 0xDB}, {0xFC, 0xDC}};

// Changes the letter case in place: ASCII letters by the runtime's rule `ascii`, then each
// Hungarian accented letter of the pairs found at place `from` (0 small, 1 capital) into its
// partner.
char* changeCase(char* text, int (*ascii)(int), int from) {
    if (!text) return text;
    for (char* p = text; *p; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (c < 0x80) {
            *p = static_cast<char>(ascii(c));
            continue;
        }
        for (const auto& pair : kPairs)
            if (c == pair[from]) *p = static_cast<char>(pair[1 - from]);
    }
    return text;
}

}  // namespace

TXyProfile::TXyProfile(const char* section, const char* file) {
    section_[0] = 0;
    file_[0] = 0;
    takeName(section_, section, 63);
    takeName(file_, file, 126);
}

int TXyProfile::GetInt(const char* key, int def) { return TProfile(section_, file_).GetInt(key, def); }

long TXyProfile::GetLong(const char* key, long def) {
    std::string t = readText(*this, key, 30);
    if (t.empty()) return def;
    return std::strtol(t.c_str(), nullptr, 10);
}

double TXyProfile::GetDouble(const char* key, double def) {
    std::string t = readText(*this, key, 62);
    if (t.empty()) return def;
    return leadingReal(t.c_str());
}

int TXyProfile::GetString(const char* key, char* buffer, unsigned size, const char* def) {
    if (!buffer || size == 0) return 0;
    return TProfile(section_, file_).GetString(key, buffer, size, def ? def : "") ? 1 : 0;
}

int TXyProfile::WriteInt(const char* key, int value) { return WriteLong(key, value); }

int TXyProfile::WriteLong(const char* key, long value) {
    char text[24];
    std::snprintf(text, sizeof text, "%ld", value);
    return WriteString(key, text);
}

int TXyProfile::WriteDouble(const char* key, double value, int decimals) {
    char text[400];
    std::snprintf(text, sizeof text, "%.*f", decimals < 0 ? 0 : decimals > 30 ? 30 : decimals, value);
    return WriteString(key, text);
}

int TXyProfile::WriteString(const char* key, const char* value) {
    return TProfile(section_, file_).WriteString(key, value) ? 1 : 0;
}

int xstrlen(const char* text) {
    if (!text) return 0;
    int n = 0;
    for (const char* p = text; *p; ++p)
        if (static_cast<signed char>(*p) > 32) ++n;
    return n;
}

char* xstrncpy(char* dst, const char* src, unsigned size) {
    if (!dst || !src || size == 0) return dst;
    size_t n = std::strlen(src);
    if (n > size - 1) n = size - 1;
    std::memmove(dst, src, n);
    dst[n] = 0;
    return dst;
}

int Hstrcmp(const char* a, const char* b) {
    const unsigned char* x = reinterpret_cast<const unsigned char*>(a);
    const unsigned char* y = reinterpret_cast<const unsigned char*>(b);
    const int* w = weights().w;
    int byteOrder = 0;  // the first byte difference, for texts of equal weight
    for (;; ++x, ++y) {
        if (!*x || !*y) {
            if (!*x && !*y) return byteOrder;
            return !*x ? -1 : 1;
        }
        if (w[*x] != w[*y]) return w[*x] < w[*y] ? -1 : 1;
        if (!byteOrder && *x != *y) byteOrder = *x < *y ? -1 : 1;
    }
}

char* Hstrupr(char* text) { return changeCase(text, [](int c) { return std::toupper(c); }, 0); }

char* Hstrlwr(char* text) { return changeCase(text, [](int c) { return std::tolower(c); }, 1); }

int Hstricmp(const char* a, const char* b) {
    std::string x = a ? a : "", y = b ? b : "";
    Hstrupr(x.data());
    Hstrupr(y.data());
    return Hstrcmp(x.c_str(), y.c_str());
}
