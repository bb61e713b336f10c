/*
 * Converts text between single-byte pages and Unicode. Going to Unicode, a byte is a direct index
 * into its page's 256-entry table; going back, a character is looked up by binary search in a copy
 * of that table sorted by Unicode value. Recode chains the two steps, and the UTF-8 and UTF-16
 * functions add the encoding work around them. The sorted copies are shared by all callers and do
 * not change once built.
 */
#include "platform/sys/codepage.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/sys/cp1250_tables.h"

namespace sys {
namespace detail {
extern const char16_t kCp852[256];
extern const char16_t kCp850[256];
extern const char16_t kCp1252[256];
extern const char16_t kCp437[256];
extern const char16_t kIso8859_2[256];
}  // namespace detail

namespace {

// Unicode-to-byte map of one page: its 256 entries sorted by Unicode value.
struct ReverseTable {
    std::array<std::pair<char16_t, unsigned char>, 256> entries{};
    explicit ReverseTable(const char16_t* table) {
        for (int b = 0; b < 256; ++b) entries[b] = {table[b], static_cast<unsigned char>(b)};
        // The sort must be stable: when two bytes of a page stand for the same character, the
        // lower byte stays first, and that is the one lower_bound finds.
        std::stable_sort(entries.begin(), entries.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
    }
    bool find(char32_t ch, unsigned char& out) const {
        // The cast below keeps only 16 bits, so without this test U+10041 would be found as "A"
        // (U+0041). U+FFFD marks undefined bytes in the tables and must not match one of them.
        if (ch > 0xFFFF || ch == 0xFFFD) return false;
        auto it = std::lower_bound(entries.begin(), entries.end(), static_cast<char16_t>(ch),
                                   [](const auto& e, char16_t v) { return e.first < v; });
        if (it == entries.end() || it->first != ch) return false;
        out = it->second;
        return true;
    }
};

// The first call builds all six tables, whichever page it asks for; later calls only pick one. The
// returned reference stays valid, so callers may hold it through a whole loop. A value outside the
// listed pages gets the CP1250 table.
const ReverseTable& reverse(CodePage cp) {
    static const ReverseTable t1250(cp1250::kToUnicode), t852(detail::kCp852), t850(detail::kCp850),
        t1252(detail::kCp1252), t437(detail::kCp437), t88592(detail::kIso8859_2);
    switch (cp) {
        case CodePage::Cp852: return t852;
        case CodePage::Cp850: return t850;
        case CodePage::Cp1252: return t1252;
        case CodePage::Cp437: return t437;
        case CodePage::Iso8859_2: return t88592;
        case CodePage::Cp1250: break;
    }
    return t1250;
}

// The lead byte carries the length and the top bits, each following byte six more bits. U+0151
// takes two bytes: 0xC0 | 5 and 0x80 | 0x11, which is C5 91.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Decodes one UTF-8 sequence at `i`; a malformed byte gives U+FFFD and is skipped alone.
// Overlong forms ("\xC0\xAF" for "/"), surrogates and values beyond U+10FFFF are malformed:
// they must not turn into the characters they imitate.
char32_t nextUtf8(std::string_view s, size_t& i) {
    unsigned char c = static_cast<unsigned char>(s[i++]);
    if (c < 0x80) return c;
    // Continuation bytes (0x80 to 0xBF) and bytes from 0xF8 up cannot start a sequence and give
    // -1.
    int extra = c >= 0xF8 ? -1 : c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (extra < 0 || i + extra > s.size()) return 0xFFFD;
    // The mask drops the length bits of the lead byte: 0x1F, 0x0F or 0x07 for one, two or three
    // following bytes.
    char32_t v = c & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        unsigned char d = static_cast<unsigned char>(s[i + k]);
        // `i` still stands just after the lead byte here, so the following bytes are decoded again
        // on their own: "\xC3" before "A" gives U+FFFD and then "A".
        if ((d & 0xC0) != 0x80) return 0xFFFD;
        v = (v << 6) | (d & 0x3F);
    }
    // The least value that needs each length, indexed by the number of following bytes. C0 AF
    // decodes to 0x2F, below 0x80, and is refused.
    static constexpr char32_t kLeast[4] = {0, 0x80, 0x800, 0x10000};
    if (v < kLeast[extra] || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return 0xFFFD;
    i += extra;
    return v;
}

}  // namespace

bool CodePageFromNumber(int number, CodePage& out) {
    switch (number) {
        case 1250: case 1252: case 852: case 850: case 437: case 28592:
            // The cast works because each enumerator has its page number as its value. `out` is
            // left alone for other numbers.
            out = static_cast<CodePage>(number);
            return true;
        default:
            return false;
    }
}

const char16_t* CodePageTable(CodePage cp) {
    switch (cp) {
        case CodePage::Cp852: return detail::kCp852;
        case CodePage::Cp850: return detail::kCp850;
        case CodePage::Cp1252: return detail::kCp1252;
        case CodePage::Cp437: return detail::kCp437;
        case CodePage::Iso8859_2: return detail::kIso8859_2;
        case CodePage::Cp1250: break;
    }
    return cp1250::kToUnicode;
}

bool UnicodeToByte(char32_t ch, CodePage cp, unsigned char& out) {
    return reverse(cp).find(ch, out);
}

std::u16string ToUtf16(std::string_view bytes, CodePage cp) {
    const char16_t* t = CodePageTable(cp);
    std::u16string out;
    out.reserve(bytes.size());
    // The cast to unsigned matters where char is signed: byte 0xF5 would otherwise be a negative
    // index.
    for (char c : bytes) out += t[static_cast<unsigned char>(c)];
    return out;
}

std::string ToUtf8(std::string_view bytes, CodePage cp) {
    const char16_t* t = CodePageTable(cp);
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    for (char c : bytes) appendUtf8(out, t[static_cast<unsigned char>(c)]);
    return out;
}

std::string FromUtf16(std::u16string_view text, CodePage cp, char replacement) {
    const ReverseTable& r = reverse(cp);
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            // A surrogate pair becomes one code point, so it costs one replacement and not two.
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        unsigned char b;
        out += r.find(c, b) ? static_cast<char>(b) : replacement;
    }
    return out;
}

std::string FromUtf8(std::string_view utf8, CodePage cp, char replacement) {
    const ReverseTable& r = reverse(cp);
    std::string out;
    out.reserve(utf8.size());
    // nextUtf8 moves `i` forward by at least one byte, even on malformed input, so the loop ends.
    for (size_t i = 0; i < utf8.size();) {
        char32_t c = nextUtf8(utf8, i);
        unsigned char b;
        out += r.find(c, b) ? static_cast<char>(b) : replacement;
    }
    return out;
}

std::string Recode(std::string_view bytes, CodePage from, CodePage to, char replacement) {
    // Returning the bytes unchanged also keeps those with no Unicode value, which the path through
    // the tables would turn into `replacement`.
    if (from == to) return std::string(bytes);
    const char16_t* t = CodePageTable(from);
    const ReverseTable& r = reverse(to);
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        unsigned char b;
        out += r.find(t[static_cast<unsigned char>(c)], b) ? static_cast<char>(b) : replacement;
    }
    return out;
}

}  // namespace sys
