// Compile-time conversion of UTF-8 source literals into CP1250 bytes.
//   AnsiString s = "Konfigurációs probléma!"_a;   // CP1250 text
//   const char* p = "Hibás jelszó"_cp;             // zero-terminated CP1250 bytes, static storage
// A character that CP1250 lacks stops the compilation.
#pragma once
#include <cstddef>

#include "platform/sys/cp1250_tables.h"

namespace sys::literal {

template <std::size_t N>
struct Utf8 {
    char text[N]{};
    consteval Utf8(const char (&s)[N]) {
        for (std::size_t i = 0; i < N; ++i) text[i] = s[i];
    }
};

template <std::size_t N>
struct Bytes {
    char data[N]{};
    std::size_t size = 0;
};

// Called only when a literal holds a character outside CP1250; being not constexpr,
// reaching it during constant evaluation is a compile error.
void character_is_not_in_cp1250();
void malformed_utf8_in_literal();

consteval unsigned char toCp1250(char32_t c) {
    if (c < 0x80) return static_cast<unsigned char>(c);
    for (int b = 0x80; b < 256; ++b)
        if (sys::cp1250::kToUnicode[b] == c && !(b >= 0x80 && b <= 0x9F && c == static_cast<char32_t>(b)))
            return static_cast<unsigned char>(b);
    character_is_not_in_cp1250();
    return 0;
}

template <std::size_t N>
consteval Bytes<N> convert(const Utf8<N>& in) {
    Bytes<N> out{};
    std::size_t i = 0, o = 0;
    const std::size_t len = N - 1;  // without the terminating zero
    while (i < len) {
        unsigned char c = static_cast<unsigned char>(in.text[i]);
        char32_t v = 0;
        int extra = 0;
        if (c < 0x80) { v = c; }
        else if ((c & 0xE0) == 0xC0) { v = c & 0x1F; extra = 1; }
        else if ((c & 0xF0) == 0xE0) { v = c & 0x0F; extra = 2; }
        else if ((c & 0xF8) == 0xF0) { v = c & 0x07; extra = 3; }
        else malformed_utf8_in_literal();
        if (i + extra >= len + 1) malformed_utf8_in_literal();
        for (int k = 1; k <= extra; ++k) {
            unsigned char d = static_cast<unsigned char>(in.text[i + k]);
            if ((d & 0xC0) != 0x80) malformed_utf8_in_literal();
            v = (v << 6) | (d & 0x3F);
        }
        i += 1 + extra;
        out.data[o++] = static_cast<char>(toCp1250(v));
    }
    out.data[o] = 0;
    out.size = o;
    return out;
}

template <Utf8 L>
struct Converted {
    static constexpr auto value = convert(L);
};

}  // namespace sys::literal

class AnsiString;

template <sys::literal::Utf8 L>
constexpr const char* operator""_cp() {
    return sys::literal::Converted<L>::value.data;
}

// Defined in ansistring.h, which includes this header.
template <sys::literal::Utf8 L>
AnsiString operator""_a();
