/*
 * Turns numbers into Hungarian words or Roman numerals, maps text bytes through 256-entry tables,
 * wraps text into fixed-width rows, and wraps small file, ini, log and unit tasks. Both full
 * NumtoText versions split the value into groups of three digits and share wordsFromGroups, while
 * the CodeConvert overloads all end in convert, which picks the table by type. The free functions
 * keep nothing between calls except those tables, built on first use. Results mostly go into
 * buffers the caller owns and must size.
 */
#include "pageout/prnutil.h"

#include <sys/statvfs.h>

#include <cmath>
#include <cstring>

#include "pageout/xyprofile.h"
#include "platform/owl/file.h"
#include "platform/sys/ansistring.h"
#include "platform/sys/codepage.h"
#include "platform/sys/datetime.h"
#include "platform/sys/files.h"
#include "platform/sys/literal.h"
#include "platform/sys/profile.h"
#include "platform/sys/rounding.h"

namespace {

// ---- number words ---------------------------------------------------------------------------

const char* const kOnes[10] = {"",        "egy",    "kettő"_cp, "három"_cp, "négy"_cp,
                               "öt"_cp,   "hat",    "hét"_cp,   "nyolc",    "kilenc"};
// "tizen" and "huszon" are the forms used before a ones digit; groupWords replaces them for an
// exact 10 or 20.
const char* const kTens[10] = {"",          "tizen",     "huszon",    "harminc",   "negyven",
                               "ötven"_cp,  "hatvan",    "hetven",    "nyolcvan",  "kilencven"};
// Indexed by the power of 1000, so eight entries reach just below 10^24. NumtoText keeps its group
// count within this size.
const char* const kGroups[8] = {"", "ezer", "millió"_cp, "milliárd"_cp, "billió"_cp, "billiárd"_cp,
                                "trillió"_cp, "trilliárd"_cp};

// The words of one group of three digits (0..999).
std::string groupWords(int v) {
    // 0 gives an empty string, which wordsFromGroups takes as "skip this group". 215 becomes
    // "kettő" + "száz" + "tizen" + "öt", while 210 ends in "tíz".
    std::string t;
    if (v >= 100) {
        t += kOnes[v / 100];
        t += "száz"_cp;
    }
    int r = v % 100;
    if (r >= 10) {
        if (r == 10)
            t += "tíz"_cp;
        else if (r == 20)
            t += "húsz"_cp;
        else
            t += kTens[r / 10];
    }
    t += kOnes[r % 10];
    return t;
}

// Builds the words from the groups of three digits, lowest first.
void wordsFromGroups(const int* groups, int count, char* buffer) {
    std::string text;
    // Works from the lowest group up and puts each part in front. 1234 arrives as {234, 1}: first
    // "kettőszázharmincnégy", then "egyezer-" before it. The hyphen needs text already to its
    // right, so 1000000 gives "egymillió" without one.
    for (int g = 0; g < count; ++g) {
        std::string part = groupWords(groups[g]);
        if (part.empty()) continue;
        part += kGroups[g];
        if (g > 0 && !text.empty()) part += '-';
        text = part + text;
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
}

// ---- code-page tables -----------------------------------------------------------------------

// Bytes 0x80..0xFF of the default character-printer table: CP1250 letters written with the
// nearest letters of code page 437.
const unsigned char kTable1High[128] = {
    0x9E, 0x9F, 0xA9, 0x9F, 0xB1, 0xB2, 0xB4, 0xB5, 0xB6, 0xB7, 0xB8, 0xB9, 0xBA, 0xBB, 0xBC, 0xBD,
    0xBE, 0xBF, 0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC4, 0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xCB, 0xCC, 0xCD,
    0xFF, 0xAD, 0x9B, 0x9C, 0xE8, 0x9D, 0xB3, 0xEB, 0xCE, 0xCF, 0xA6, 0xAE, 0xAA, 0xD0, 0xD1, 0xD2,
    0xF8, 0xF1, 0xFD, 0xD3, 0xD4, 0xE6, 0xE3, 0xFA, 0xD6, 0xD7, 0xA7, 0xAF, 0xAC, 0xAB, 0xD8, 0xA8,
    0xD9, 0x8F, 0xDB, 0xDC, 0x8E, 0x8F, 0x92, 0x80, 0xDD, 0x90, 0xDE, 0xDF, 0xE0, 0x49, 0xE3, 0xE4,
    0xE5, 0xA5, 0xE7, 0x4F, 0xEA, 0x99, 0x99, 0xED, 0xEE, 0xEF, 0x55, 0x9A, 0x9A, 0xF3, 0xF4, 0xE1,
    0x85, 0xA0, 0x83, 0xF5, 0x84, 0x86, 0x91, 0x87, 0x8A, 0x82, 0x88, 0x89, 0x8D, 0xA1, 0x8C, 0x8B,
    0xF7, 0xA4, 0x95, 0xA2, 0x93, 0x94, 0x94, 0xF6, 0xFB, 0x97, 0xA3, 0x96, 0x81, 0xFC, 0xFE, 0x98,
};

struct ByteTable {
    unsigned char map[256];
};

// ASCII maps to itself, the upper half comes from kTable1High, and the {byte, replacement} pairs
// are applied last so that they win. With the pair {0xC1, 0xB5}, byte 0xC1 maps to 0xB5 instead of
// 0x8F.
ByteTable makeTable(const unsigned char (*changes)[2], size_t count) {
    ByteTable t{};
    for (int b = 0; b < 128; ++b) t.map[b] = static_cast<unsigned char>(b);
    for (int b = 0; b < 128; ++b) t.map[128 + b] = kTable1High[b];
    for (size_t i = 0; i < count; ++i) t.map[changes[i][0]] = changes[i][1];
    return t;
}

// Code page 852 letters in place of the nearest 437 ones.
const unsigned char kTable2Changes[][2] = {{0xC1, 0xB5}, {0xCD, 0xD6}, {0xD3, 0xE0}, {0xD4, 0x8A}, {0xD5, 0x8A},
                                           {0xDA, 0xE9}, {0xDB, 0xEB}, {0xF4, 0x8B}, {0xF5, 0x8B}, {0xFB, 0xFB}};
const unsigned char kTable3Changes[][2] = {{0x83, 0xB0}, {0xB6, 0xD5}, {0xFB, 0x81}};

// The three tables are built together on the first call and then shared. A type other than 2 or 3
// gets the default table, so convert checks the range first.
const ByteTable& table(int type) {
    static const ByteTable t1 = makeTable(nullptr, 0);
    static const ByteTable t2 = makeTable(kTable2Changes, sizeof kTable2Changes / sizeof kTable2Changes[0]);
    static const ByteTable t3 = makeTable(kTable3Changes, sizeof kTable3Changes / sizeof kTable3Changes[0]);
    return type == 2 ? t2 : type == 3 ? t3 : t1;
}

// The OEM conversion: CP1250 to code page 852; typographic quotes and dashes that 852 lacks
// become their plain ASCII forms, other missing characters '?'.
void toOem(char* text, size_t len) {
    static const ByteTable oem = [] {
        ByteTable t{};
        const char16_t* cp1250 = sys::CodePageTable(sys::CodePage::Cp1250);
        for (int b = 0; b < 256; ++b) {
            char16_t u = cp1250[b];
            // Typographic characters are replaced before the lookup, since otherwise they would
            // end up as '?'. Byte 0x84, the low double quote U+201E, thus becomes '"'.
            switch (u) {
                case 0x201A: case 0x2018: case 0x2019: case 0x2039: case 0x203A: u = '\''; break;
                case 0x201E: case 0x201C: case 0x201D: u = '"'; break;
                case 0x2013: case 0x2014: u = '-'; break;
                default: break;
            }
            unsigned char out;
            t.map[b] = sys::UnicodeToByte(u, sys::CodePage::Cp852, out) ? out : static_cast<unsigned char>('?');
        }
        return t;
    }();
    for (size_t i = 0; i < len; ++i) text[i] = static_cast<char>(oem.map[static_cast<unsigned char>(text[i])]);
}

// One byte is replaced by one byte, so the conversion runs in place and the length stays. Types
// outside 1 to 4 leave the text untouched.
void convert(char* text, size_t len, int type) {
    if (type >= 1 && type <= 3) {
        const ByteTable& t = table(type);
        for (size_t i = 0; i < len; ++i) text[i] = static_cast<char>(t.map[static_cast<unsigned char>(text[i])]);
    } else if (type == 4) {
        toOem(text, len);
    }
}

// Differs from CodePageType for the empty name: that returns 0 (no conversion), while here it
// selects the default table 1.
int typeOfName(const char* name) { return name && *name ? CodePageType(name) : 1; }

}  // namespace

int CodePageType(const char* name) {
    if (!name) return 1;
    if (!*name) return 0;
    if (std::strlen(name) > 15) return 1;
    if (sys::SameTextIC(name, "852")) return 2;
    if (sys::SameTextIC(name, "437SPEC")) return 3;
    if (sys::SameTextIC(name, "OEM")) return 4;
    if (sys::SameTextIC(name, "ANSI") || sys::SameTextIC(name, "NONE")) return 0;
    return 1;
}


char* NumtoText(long value, char* buffer) {
    if (!buffer) return buffer;
    buffer[0] = 0;
    if (value < 0) return buffer;
    if (value == 0) {
        std::strcpy(buffer, "nulla");
        return buffer;
    }
    int groups[8] = {};
    int count = 0;
    // Takes the lowest three digits first, so the group's index matches its word in kGroups.
    for (long v = value; v > 0 && count < 8; v /= 1000) groups[count++] = static_cast<int>(v % 1000);
    wordsFromGroups(groups, count, buffer);
    return buffer;
}

char* NumtoText(double value, char* buffer) {
    if (!buffer) return buffer;
    buffer[0] = 0;
    // Flooring comes before the sign test: 0.9 becomes 0 and gives "nulla", while -0.5 becomes -1
    // and gives the empty text. The negated comparison below also catches NaN, which fails every
    // ordering test.
    double whole = std::floor(value);
    // Negative values give the empty text; from 10^24 on the group words run out, so those
    // (and values that are not numbers) give the empty text too.
    if (!(whole >= 0) || whole >= 1e24) return buffer;
    if (whole == 0) {
        std::strcpy(buffer, "nulla");
        return buffer;
    }
    int groups[8] = {};
    int count = 0;
    for (double v = whole; v >= 1 && count < 8; v = std::floor(v / 1000)) groups[count++] = static_cast<int>(std::fmod(v, 1000));
    wordsFromGroups(groups, count, buffer);
    return buffer;
}

// Each decimal digit picks a ready-made string, highest place first: 1994 gives "M" + "CM" + "XC"
// + "IV". With a size of 0 or less the text is copied whole, so the buffer needs up to 16 bytes.
char* NumtoRoman(int value, char* buffer, int size) {
    static const char* const units[10] = {"", "I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX"};
    static const char* const tens[10] = {"", "X", "XX", "XXX", "XL", "L", "LX", "LXX", "LXXX", "XC"};
    static const char* const hundreds[10] = {"", "C", "CC", "CCC", "CD", "D", "DC", "DCC", "DCCC", "CM"};
    static const char* const thousands[4] = {"", "M", "MM", "MMM"};
    if (!buffer) return buffer;
    buffer[0] = 0;
    if (value <= 0) return buffer;
    std::string t;
    int th = (value / 1000) % 10;
    if (th >= 1 && th <= 3) t += thousands[th];
    if (value >= 100) t += hundreds[(value / 100) % 10];
    if (value >= 10) t += tens[(value / 10) % 10];
    t += units[value % 10];
    if (size > 0)
        xstrncpy(buffer, t.c_str(), static_cast<unsigned>(size));
    else
        std::memcpy(buffer, t.c_str(), t.size() + 1);
    return buffer;
}

double pageout::round(double value) { return sys::RoundMoney(value, 0); }

double Round(double value, int decimals) { return sys::RoundMoney(value, decimals); }

int Even(const long value) { return value % 2 == 0 ? 1 : 0; }
int Even(const int value) { return value % 2 == 0 ? 1 : 0; }
// Compared with 0 and not 1, because in C++ the remainder of a negative odd number is -1.
int Odd(const long value) { return value % 2 != 0 ? 1 : 0; }
int Odd(const int value) { return value % 2 != 0 ? 1 : 0; }

int FileExist(const char* fileName) { return TFile::Exists(fileName) ? 1 : 0; }

// The key's own name for "missing" is the default text of 13 characters. The buffer keeps 14, so a
// longer value that begins with the same text still compares as different. The result is that of
// strcmp and can be negative: test it against 0, not 1.
int IniEntryExist(const char* fileName, const char* section, const char* key) {
    char buffer[15];
    GetPrivateProfileString(section, key, "IniEntryExist", buffer, sizeof buffer, fileName);
    return std::strcmp(buffer, "IniEntryExist");
}

long GetTempDriveFreeSpace() {
    struct statvfs st;
    if (statvfs(sys::ToOsPath(sys::TempFolder()).c_str(), &st) != 0) return 0;
    // Multiplied as doubles so that the byte count cannot overflow an integer. 1,000,000 free
    // blocks of 4096 bytes give 4,000,000.
    return static_cast<long>(static_cast<double>(st.f_bavail) * static_cast<double>(st.f_frsize) / 1024.0);
}

// "alma-fa korte" with width 8 gives three rows. The first 7 characters hold a hyphen but no
// blank, so row one is "alma-"; in "fa korte" the blank at 2 gives "fa"; the remaining "korte"
// fits whole. Text left over when the rows run out is dropped.
int MakeUp(const char* text, int rows, int width, char* block) {
    if (!text || !*text || rows < 1 || width < 2 || !block) return 0;
    // This zero fill supplies the terminators: a row takes at most width - 1 bytes, and memcpy
    // below adds no NUL. Unused rows stay empty strings.
    std::memset(block, 0, static_cast<size_t>(rows) * static_cast<size_t>(width));
    const char* p = text;
    int i = 0;
    while (i < rows && *p) {
        // Positions are relative to p, with -1 for "not found". A line break ends the scan and
        // outranks any blank or hyphen before it.
        int breakAt = -1, hyphen = -1, blank = -1, scanned = 0;
        for (; scanned < width - 1 && p[scanned]; ++scanned) {
            char c = p[scanned];
            if (c == '\r' || c == '\n') {
                breakAt = scanned;
                break;
            }
            if (c == '-') hyphen = scanned;
            if (c == ' ') blank = scanned;
        }
        int rowLen;
        const char* next;
        // Stays true when the row was cut by length, blank or hyphen. With width 5, "abcd\nef"
        // fills row one with "abcd" and next points at the line feed; without skipping it, an
        // empty row would come before "ef".
        bool skipBreak = true;
        if (breakAt >= 0) {
            rowLen = breakAt;
            next = p + breakAt;
            skipBreak = false;
        } else if (std::strlen(p) < static_cast<size_t>(width)) {
            rowLen = static_cast<int>(std::strlen(p));
            next = p + rowLen;
            skipBreak = false;
        } else if (blank < 0 && hyphen < 0) {
            rowLen = width - 1;
            next = p + rowLen;
        } else if (blank > hyphen) {
            // The blank is left out of the row but stepped over, so p moves on even when the blank
            // comes first and the row is empty. A hyphen, in the branch below, stays at the row's
            // end.
            rowLen = blank;
            next = p + blank + 1;
        } else {
            rowLen = hyphen + 1;
            next = p + hyphen + 1;
        }
        // The line break at the row's end (LF, CR LF or a lone CR) is not carried to the next row.
        if (breakAt >= 0 || skipBreak) {
            if (*next == '\r') {
                ++next;
                if (*next == '\n') ++next;
            } else if (*next == '\n') {
                ++next;
            }
        }
        std::memcpy(block + static_cast<size_t>(i) * static_cast<size_t>(width), p, static_cast<size_t>(rowLen));
        ++i;
        p = next;
    }
    return i;
}

int ErrorLog(const char* folder, const char* file, const char* message) {
    const char* f = folder ? folder : "";
    const char* n = file ? file : "";
    size_t fl = std::strlen(f), nl = std::strlen(n);
    // Folder and file name together may have 195 characters; longer names, or both empty, return 0
    // before anything is opened.
    if (fl + nl > 195 || (fl == 0 && nl == 0)) return 0;
    std::string name = f;
    // An empty folder gets no backslash, so the file name is then used as given.
    if (fl > 0 && f[fl - 1] != '\\') name += '\\';
    name += n;
    TFile log;
    if (!log.Open(name.c_str(), TFile::WriteOnly | TFile::Append)) return 0;
    std::string line = FormatDateTime("yyyy.mm.dd hh:nn:ss", Now()).str();
    line += '\t';
    // A null message still logs a line with just the time and the tab.
    if (message) line += OneLineText(message);
    line += "\r\n";
    log.Write(line);
    return log.Close() ? 1 : 0;
}

void CodeConvert(char* text, int type) {
    if (text) convert(text, std::strlen(text), type);
}

void CodeConvert(char* text, const char* codePage) { CodeConvert(text, typeOfName(codePage)); }

// Converts by size(), so a NUL inside the string does not end the work as it does in the char*
// version.
void CodeConvert(std::string& text, int type) { convert(text.data(), text.size(), type); }

void CodeConvert(std::string& text, const char* codePage) { CodeConvert(text, typeOfName(codePage)); }

// The casts in these four conversions cut toward zero, so a round trip can lose: Inch2Metric(5) is
// 12, and Metric2Inch(12) is 4.
long Inch2Metric(long value) { return static_cast<long>(static_cast<double>(value) * 2.54); }
long Inch2Point(long value) { return static_cast<long>(static_cast<double>(value) * 0.24); }
long Metric2Inch(long value) { return static_cast<long>(static_cast<double>(value) * 0.393700787401575); }
long Metric2Point(long value) { return static_cast<long>(static_cast<double>(value) * 0.094488188976378); }

txtBuffer::txtBuffer() : txtBuffer(4096) {}

// The storage holds one byte more than the capacity: a zero that nothing overwrites, so the text
// stays terminated even after set() has filled every byte of the capacity.
txtBuffer::txtBuffer(unsigned capacity)
    : data_(new char[(capacity ? capacity : 1) + 1]()), capacity_(capacity ? capacity : 1) {}

txtBuffer::~txtBuffer() { delete[] data_; }

txtBuffer& txtBuffer::operator<<(const char* text) {
    if (!text) return *this;
    size_t n = std::strlen(text);
    // One byte of the capacity is kept for the terminator, which the copy of n + 1 bytes brings
    // along. With capacity 8 and 5 characters held, two more fit and three are dropped; a shorter
    // append can still succeed afterwards.
    if (length_ + n < capacity_) {
        std::memcpy(data_ + length_, text, n + 1);
        length_ += static_cast<unsigned>(n);
    }
    return *this;
}

txtBuffer& txtBuffer::operator<<(char c) {
    if (length_ + 1 < capacity_) {
        data_[length_++] = c;
        data_[length_] = 0;
    }
    return *this;
}

void txtBuffer::clear() {
    std::memset(data_, 0, capacity_);
    length_ = 0;
}

// length_ is not changed, so the next append writes at the old length and its terminator cuts the
// filled text there.
void txtBuffer::set(unsigned char c) { std::memset(data_, c, capacity_); }

// With number "3/12" and copy 2, the tail "# - @" becomes "3/12 - II". Only the first of each mark
// is replaced.
std::string PageTokenText(const std::string& tail, const std::string& number, int copy, bool tailWithoutHash) {
    std::string text = tail;
    size_t at = text.find('#');
    if (at != std::string::npos) text.replace(at, 1, number);
    else if (!tailWithoutHash) text = number;
    // Searched after the number is in place, so the position fits the changed text. A copy of 0 or
    // less has an empty numeral, and the "@" simply disappears.
    at = text.find('@');
    if (at != std::string::npos) {
        char roman[16];
        NumtoRoman(copy, roman, 15);
        text.replace(at, 1, roman);
    }
    return text;
}
