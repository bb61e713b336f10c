/*
 * Checks the helpers around printing: amounts in Hungarian words, Roman numerals, rounding, unit
 * conversion, text wrapping, code pages, ini and log files, and an appending text buffer. Most
 * tests send a table of inputs through one function, and output buffers are often filled with junk
 * first so that a missing terminator or an untouched buffer shows. The code page tests convert one
 * byte at a time and take iconv as the independent reference for what a page contains. No state is
 * shared between tests; those that need files make their own temporary folder.
 */
#include <gtest/gtest.h>
#include <iconv.h>

#include <cstring>
#include <string>

#include "pageout/prnutil.h"
#include "platform/sys/literal.h"
#include "platform/sys/profile.h"
#include "testutil.h"
#include "tests/casename.h"

namespace {

struct WordsCase {
    double value;
    // Empty when the amount has no wording, as for negative values.
    const char* words;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// WordsCase; failures then show the amount instead of raw bytes.
void PrintTo(const WordsCase& c, std::ostream* os) { *os << c.value; }

class NumberWords : public ::testing::TestWithParam<WordsCase> {};

TEST_P(NumberWords, WholeNumbersAndDoublesGiveTheSameWords) {
    const WordsCase& c = GetParam();
    char buf[256];
    EXPECT_STREQ(NumtoText(c.value, buf), c.words) << c.value;
    // Only whole amounts go through the long version too, as 1234.99 would lose its fraction in
    // the cast. The largest value in the table, 987654321012, needs a 64-bit long.
    if (c.value == static_cast<long>(c.value)) {
        EXPECT_STREQ(NumtoText(static_cast<long>(c.value), buf), c.words);
    }
}

// Fractions are cut, not rounded: 0.75 is "nulla" and 1234.99 reads as 1234. A value below zero
// gives an empty text, even -0.5, which would truncate to 0. Groups of three digits are joined by
// hyphens and a zero group is left out, so 1000001 has no thousands part.
INSTANTIATE_TEST_SUITE_P(
    Amounts, NumberWords,
    ::testing::Values(WordsCase{0, "nulla"}, WordsCase{0.75, "nulla"}, WordsCase{1, "egy"}, WordsCase{2, "kettő"_cp},
                      WordsCase{10, "tíz"_cp}, WordsCase{11, "tizenegy"}, WordsCase{12, "tizenkettő"_cp},
                      WordsCase{20, "húsz"_cp}, WordsCase{21, "huszonegy"},
                      WordsCase{22, "huszonkettő"_cp}, WordsCase{30, "harminc"}, WordsCase{99, "kilencvenkilenc"},
                      WordsCase{100, "egyszáz"_cp}, WordsCase{110, "egyszáztíz"_cp},
                      WordsCase{200, "kettőszáz"_cp}, WordsCase{1000, "egyezer"}, WordsCase{1001, "egyezer-egy"},
                      WordsCase{1999, "egyezer-kilencszázkilencvenkilenc"_cp}, WordsCase{2000, "kettőezer"_cp},
                      WordsCase{12345, "tizenkettőezer-háromszáznegyvenöt"_cp},
                      WordsCase{2500000, "kettőmillió-ötszázezer"_cp},
                      WordsCase{1000000, "egymillió"_cp}, WordsCase{1000001, "egymillió-egy"_cp},
                      WordsCase{1002000, "egymillió-kettőezer"_cp},
                      WordsCase{1234567890, "egymilliárd-kettőszázharmincnégymillió-ötszázhatvanhétezer-nyolcszázkilencven"_cp},
                      WordsCase{1234567, "egymillió-kettőszázharmincnégyezer-ötszázhatvanhét"_cp},
                      WordsCase{1234.99, "egyezer-kettőszázharmincnégy"_cp},
                      WordsCase{3000000000.0, "hárommilliárd"_cp},
                      WordsCase{987654321012.0,
                                "kilencszáznyolcvanhétmilliárd-hatszázötvennégymillió-háromszázhuszonegyezer-tizenkettő"_cp},
                      WordsCase{-5, ""}, WordsCase{-0.5, ""}),
    [](const auto& info) {
        // GoogleTest requires names that are unique within the suite, hence the index beside the
        // value.
        const auto& p = info.param;
        return casename::Make(info.index, p.value);
    });

// A plain TEST can use this suite name because the parameterized one runs as Amounts/NumberWords.
TEST(NumberWords, LargestAmountFitsTheBuffer) {
    char buf[256];
    // Doubles just below 10^24 are 2^27, about 1.34e8, apart, so the 24 nines alone round to the
    // same double as 1e24. Taking off 1e8 lands on the next lower one.
    NumtoText(999999999999999999999999.0 - 1e8, buf);  // below 10^24; words of every group
    EXPECT_LE(std::strlen(buf), 255u);
    EXPECT_STREQ(NumtoText(1e24, buf), "");  // the group words run out
}

struct RomanCase {
    int value;
    // Buffer size counting the terminator: 1999 with size 3 leaves room for "MC". With 0 the
    // numeral comes out whole.
    int size;
    const char* text;
};

TEST(Roman, Numerals) {
    // A thousands digit of 4 yields no letters while the lower digits are still written, so 4000
    // is empty and 4004 is "IV". Zero and negative values give an empty text.
    const RomanCase cases[] = {{1, 0, "I"},       {4, 0, "IV"},           {9, 0, "IX"},  {14, 0, "XIV"},
                               {40, 0, "XL"},     {90, 0, "XC"},          {400, 0, "CD"}, {1999, 0, "MCMXCIX"},
                               {3999, 0, "MMMCMXCIX"}, {0, 0, ""},         {-3, 0, ""},   {1999, 3, "MC"},
                               {4000, 0, ""},     {4004, 0, "IV"}};
    for (const RomanCase& c : cases) {
        // The junk makes an empty expected text meaningful: a buffer left untouched would fail.
        char buf[32] = "garbage";
        EXPECT_STREQ(NumtoRoman(c.value, buf, c.size), c.text) << c.value << " size " << c.size;
    }
}

// Halves go away from zero, so -2.5 becomes -3. They are judged by the decimal value as written:
// 1.005 is stored slightly below that and times 100 gives 100.49999999999999, yet 1.01 is
// expected. Negative decimals round left of the point, as 1250 with -2 gives 1300.
TEST(Rounding, AmountsRoundLikeTheStoredOnes) {
    struct {
        double value;
        int decimals;
        double expected;
    } cases[] = {
        {2.345, 2, 2.35}, {1.005, 2, 1.01}, {0.285, 2, 0.29}, {2.5, 0, 3},     {3.5, 0, 4},
        {-2.5, 0, -3},    {-0.5, 0, -1},    {1250, -2, 1300}, {1249, -2, 1200}, {-1.005, 2, -1.01},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(Round(c.value, c.decimals), c.expected) << c.value << " " << c.decimals;
    EXPECT_DOUBLE_EQ(pageout::round(0.5), 1);
    EXPECT_DOUBLE_EQ(pageout::round(-2.5), -3);
    // This is 2^52 + 1; doubles of this size have no fraction left, so rounding has nothing to
    // change.
    EXPECT_DOUBLE_EQ(pageout::round(4503599627370497.0), 4503599627370497.0);
}

// In C++ -3 % 2 is -1, so a parity test that compares the remainder with 1 would miss negative odd
// values.
TEST(Parity, NegativeOddValuesAreOdd) {
    EXPECT_EQ(Odd(-3), 1);
    EXPECT_EQ(Even(-3), 0);
    EXPECT_EQ(Even(0L), 1);
    EXPECT_EQ(Odd(7L), 1);
}

TEST(Units, ConversionsTruncate) {
    EXPECT_EQ(Inch2Metric(100), 254);
    EXPECT_EQ(Metric2Inch(250), 98);  // 98.4 truncated
    EXPECT_EQ(Inch2Point(1000), 240);
    // The exact result is about -94.49; truncation goes toward zero, where rounding down would
    // give -95.
    EXPECT_EQ(Metric2Point(-1000), -94);
}

// ---- wrapping -------------------------------------------------------------------------------

struct WrapCase {
    const char* text;
    int rows;
    // Bytes per row with the terminator, so a width of 10 holds 9 characters.
    int width;
    std::vector<std::string> expected;
};

void PrintTo(const WrapCase& c, std::ostream* os) { *os << '"' << c.text << "\" in " << c.rows << " x " << c.width; }

class Wrapping : public ::testing::TestWithParam<WrapCase> {};

TEST_P(Wrapping, Rows) {
    const WrapCase& c = GetParam();
    // Rows lie back to back, row i starting at i * width. The block begins without a single
    // terminator, so each row has to get its own, including the rows past the last one used, which
    // must read as empty.
    std::string block(static_cast<size_t>(c.rows * c.width), 'X');
    int n = MakeUp(c.text, c.rows, c.width, block.data());
    // Has to stop the test on a mismatch, since the loop below indexes expected by n.
    ASSERT_EQ(n, static_cast<int>(c.expected.size())) << c.text;
    for (int i = 0; i < c.rows; ++i) {
        const char* row = block.data() + i * c.width;
        EXPECT_LT(std::strlen(row), static_cast<size_t>(c.width));
        EXPECT_EQ(std::string(row), i < n ? c.expected[static_cast<size_t>(i)] : "") << "row " << i << " of " << c.text;
    }
}

// A row breaks at the last space or hyphen that fits; the space is dropped and the hyphen stays,
// so "ab cd-efgh ij" gives "ab cd-" and "efgh ij". A word longer than 9 characters is cut. A line
// break right after a full row adds no empty row, but two in a row do. Text beyond the last row is
// lost.
INSTANTIATE_TEST_SUITE_P(
    Texts, Wrapping,
    ::testing::Values(WrapCase{"alma korte szilva", 5, 10, {"alma", "korte", "szilva"}},
                      WrapCase{"abcdefghijklmnop", 5, 10, {"abcdefghi", "jklmnop"}},
                      WrapCase{"elso\r\nmasodik", 5, 10, {"elso", "masodik"}},
                      WrapCase{"egy\rketto\nharom", 5, 10, {"egy", "ketto", "harom"}},
                      WrapCase{"ab-cdefghijk", 5, 10, {"ab-", "cdefghijk"}},
                      WrapCase{"abcdefghi\nx", 5, 10, {"abcdefghi", "x"}},
                      WrapCase{"abcdefghi\r\nx", 5, 10, {"abcdefghi", "x"}},
                      // A lone CR after a full row is one line break: the next character stays,
                      // and a CR at the very end does not lead past the text.
                      WrapCase{"abcdefghi\rx", 5, 10, {"abcdefghi", "x"}},
                      WrapCase{"abcdefghi\r", 5, 10, {"abcdefghi"}},
                      WrapCase{"a\n\nb", 5, 10, {"a", "", "b"}},
                      WrapCase{"egy ketto harom negy ot hat het", 2, 10, {"egy", "ketto"}},
                      WrapCase{"ab cd-efgh ij", 5, 10, {"ab cd-", "efgh ij"}},
                      WrapCase{"ab-cd efghijkl", 5, 10, {"ab-cd", "efghijkl"}}),
    [](const auto& info) {
        const auto& p = info.param;
        return casename::Make(info.index, p.text, p.rows, p.width);
    });

TEST(Wrapping, NothingToWrapLeavesTheBlock) {
    char block[20];
    std::memset(block, 'X', sizeof block);
    EXPECT_EQ(MakeUp("", 2, 10, block), 0);
    EXPECT_EQ(MakeUp(nullptr, 2, 10, block), 0);
    EXPECT_EQ(MakeUp("abc", 0, 10, block), 0);
    // A width of 1 has room for the terminator only, so it counts as nothing to wrap into.
    EXPECT_EQ(MakeUp("abc", 2, 1, block), 0);
    EXPECT_EQ(block[0], 'X');
}

// ---- code pages -----------------------------------------------------------------------------

// What iconv makes of one CP1250 byte in `page`; -1 when the page has no such character.
int iconvByte(const char* page, unsigned char byte) {
    iconv_t cd = iconv_open(page, "CP1250");
    // -2 keeps a conversion that iconv does not offer apart from a character the page lacks.
    if (cd == reinterpret_cast<iconv_t>(-1)) return -2;
    char in[1] = {static_cast<char>(byte)};
    char out[8] = {};
    char* ip = in;
    char* op = out;
    size_t il = 1, ol = sizeof out;
    size_t r = iconv(cd, &ip, &il, &op, &ol);
    iconv_close(cd);
    if (r == static_cast<size_t>(-1) || op - out != 1) return -1;
    return static_cast<unsigned char>(out[0]);
}

// CodeConvert works on a terminated string, so byte 0 cannot be tried this way. The result is
// unsigned so that bytes above 127 do not compare as negative numbers.
unsigned char convert(unsigned char byte, int type) {
    char t[2] = {static_cast<char>(byte), 0};
    CodeConvert(t, type);
    return static_cast<unsigned char>(t[0]);
}

// The loops below take each byte as one CP1250 letter, so this must stay a single-byte text.
const char* const kHungarianLetters = "áÁéÉíÍóÓöÖőŐúÚüÜűŰ"_cp;

TEST(CodePages, AsciiStaysInEveryTable) {
    for (int type = 0; type <= 4; ++type)
        for (int b = 1; b < 128; ++b) EXPECT_EQ(convert(static_cast<unsigned char>(b), type), b) << type << " " << b;
}

TEST(CodePages, TablesOfTheCharacterPrinters) {
    // Types 0 and 7 leave the byte as it is, 7 being outside the known tables. Type 1 may fall
    // back to a plain letter: 0xCD, Í in CP1250, becomes I.
    struct {
        int type;
        unsigned char from, to;
    } cases[] = {{2, 0xF5, 0x8B}, {2, 0xDB, 0xEB}, {1, 0xF5, 0x94}, {1, 0xC1, 0x8F}, {3, 0xFB, 0x81},
                 {1, 0x97, 0xC4}, {1, 0xCD, 'I'},  {1, 0xD3, 'O'},  {1, 0xDA, 'U'},  {1, 0xD5, 0x99},
                 {1, 0xDB, 0x9A}, {1, 0xFB, 0x96}, {3, 0x83, 0xB0}, {3, 0xB6, 0xD5}, {2, 0xD4, 0x8A},
                 {0, 0xF5, 0xF5}, {7, 0xF5, 0xF5}};
    for (const auto& c : cases) EXPECT_EQ(convert(c.from, c.type), c.to) << "type " << c.type << " byte " << int(c.from);
}

TEST(CodePages, Table852WritesEveryHungarianLetterAsIconvDoes) {
    for (const char* p = kHungarianLetters; *p; ++p) {
        unsigned char b = static_cast<unsigned char>(*p);
        EXPECT_EQ(convert(b, 2), iconvByte("CP852", b)) << int(b);
    }
}

TEST(CodePages, DefaultTableUsesCodePage437WhereItHasTheLetter) {
    // Counts the letters really compared, so the test cannot pass by skipping them all; 10 of the
    // 18 exist in code page 437.
    int checked = 0;
    for (const char* p = kHungarianLetters; *p; ++p) {
        unsigned char b = static_cast<unsigned char>(*p);
        int in437 = iconvByte("CP437", b);
        if (in437 < 0) continue;
        EXPECT_EQ(convert(b, 1), in437) << int(b);
        ++checked;
    }
    EXPECT_EQ(checked, 10);  // á é í ó ö ú ü É Ö Ü
}

TEST(CodePages, OemIsCodePage852) {
    for (int b = 128; b < 256; ++b) {
        int expected = iconvByte("CP852", static_cast<unsigned char>(b));
        if (expected < 0) continue;
        EXPECT_EQ(convert(static_cast<unsigned char>(b), 4), expected) << b;
    }
    // The loop skips this byte because code page 852 has no em dash, so its replacement is checked
    // here.
    EXPECT_EQ(convert(0x97, 4), '-');  // the em dash of the separators
}

TEST(CodePages, NamesSelectTheTable) {
    // Letter case is ignored, and a null, empty or unknown name selects type 1.
    struct {
        const char* name;
        int type;
    } cases[] = {{"852", 2}, {"437spec", 3}, {"437SPEC", 3}, {"oem", 4},       {"ANSI", 0},
                 {"none", 0}, {"", 1},       {nullptr, 1},   {"PCL", 1},       {"0123456789ABCDEF", 1}};
    for (const auto& c : cases) {
        // The bytes are chosen to tell tables apart: 0xFB becomes 0x96 in type 1 but 0x81 in type
        // 3.
        std::string viaName = "\xF5\xDB\xFB";
        std::string viaType = viaName;
        CodeConvert(viaName, c.name);
        CodeConvert(viaType, c.type);
        EXPECT_EQ(viaName, viaType) << (c.name ? c.name : "(null)");
        char arr[4] = "\xF5\xDB\xFB";
        CodeConvert(arr, c.name);
        EXPECT_EQ(std::string(arr), viaType);
    }
}

// ---- files, profiles, log -------------------------------------------------------------------

TEST(IniEntry, PresentEvenWhenEmpty) {
    pagetest::TempFolder tmp;
    std::string ini = tmp.file("lista.ini");
    pagetest::writeFile(ini, "[LISTA]\r\nURES=\r\nVAN=1\r\n");
    // An entry with nothing after the equals sign still exists, so presence must not be judged by
    // the value. Section and key match in either letter case.
    EXPECT_NE(IniEntryExist(ini.c_str(), "LISTA", "URES"), 0);
    EXPECT_NE(IniEntryExist(ini.c_str(), "lista", "van"), 0);
    EXPECT_EQ(IniEntryExist(ini.c_str(), "LISTA", "NINCS"), 0);
    EXPECT_EQ(IniEntryExist(tmp.file("nincs.ini").c_str(), "LISTA", "VAN"), 0);
    EXPECT_EQ(FileExist(ini.c_str()), 1);
    EXPECT_EQ(FileExist(tmp.file("LISTA.INI").c_str()), 1);  // letter case resolved
    EXPECT_EQ(FileExist(tmp.file("nincs.ini").c_str()), 0);
}

TEST(ErrorLogFile, AppendsDatedLines) {
    pagetest::TempFolder tmp;
    EXPECT_EQ(ErrorLog(tmp.path().c_str(), "hiba.log", "Első hiba"_cp), 1);
    // The folder may end in a slash or not; both calls reach the same log.
    EXPECT_EQ(ErrorLog((tmp.path() + "/").c_str(), "hiba.log", "masodik"), 1);
    // Each entry takes 22 bytes besides its text: 19 for the date and time, a tab, and CR LF.
    std::string log = pagetest::readFile(tmp.file("hiba.log"));
    // "yyyy.mm.dd hh:mm:ss<TAB>text" CR LF, twice.
    ASSERT_EQ(log.size(), 2 * 22 + std::strlen("Első hiba"_cp) + std::strlen("masodik"));
    EXPECT_EQ(log[4], '.');
    EXPECT_EQ(log[10], ' ');
    EXPECT_EQ(log.substr(19, 1 + std::strlen("Első hiba"_cp) + 2), std::string("\t") + "Első hiba"_cp + "\r\n");
    EXPECT_NE(log.find("\tmasodik\r\n"), std::string::npos);

    // a line break inside a message cannot start a line of its own in the log
    const std::string before = pagetest::readFile(tmp.file("hiba.log"));
    // The message imitates a dated entry after a line break. Each break, CR LF included, becomes
    // one space, while the tab inside is kept.
    EXPECT_EQ(ErrorLog(tmp.path().c_str(), "hiba.log", "egy\r\n2024.01.01 00:00:00\thamis\nketto\rharom"), 1);
    const std::string added = pagetest::readFile(tmp.file("hiba.log")).substr(before.size());
    EXPECT_EQ(added.substr(19), "\tegy 2024.01.01 00:00:00\thamis ketto harom\r\n");

    // Failure is reported as 0: for empty names, for a path of 200 characters before any
    // separator, and for a folder that does not exist.
    EXPECT_EQ(ErrorLog("", "", "x"), 0);
    EXPECT_EQ(ErrorLog(std::string(190, 'a').c_str(), "123456.log", "x"), 0);
    EXPECT_EQ(ErrorLog((tmp.path() + "/nincs/ilyen").c_str(), "hiba.log", "x"), 0);
}

TEST(TextBuffer, AppendsThatDoNotFitAreDropped) {
    // A capacity of 8 holds 7 characters and the terminator. An append that does not fit is
    // dropped whole, never cut: a third "abc" would need 9, so nothing of it arrives, while a
    // single 'd' still fits.
    txtBuffer b(8);
    b << "abc" << "abc";
    EXPECT_STREQ(b.str(), "abcabc");
    EXPECT_EQ(b.length(), 6u);
    b << "abc";
    EXPECT_STREQ(b(), "abcabc");
    b << 'd';
    EXPECT_EQ(b.length(), 7u);
    b << 'e';
    EXPECT_STREQ(b.str(), "abcabcd");
    b.clear();
    EXPECT_EQ(b.length(), 0u);
    EXPECT_STREQ(b.str(), "");
    txtBuffer big;
    big << std::string(4096, 'x').c_str();
    EXPECT_EQ(big.length(), 0u);  // 4096 is not below the capacity
    big << std::string(4095, 'x').c_str();
    EXPECT_EQ(big.length(), 4095u);
}

TEST(TextBuffer, FilledBufferStaysTerminated) {
    for (unsigned capacity : {1u, 8u, 4096u}) {
        txtBuffer b(capacity);
        b << "ab";
        // Filling covers the full capacity, so the terminator needs one byte beyond it. The length
        // is not changed by set: it stays 2 from "ab", or 0 at capacity 1, where "ab" did not fit.
        b.set('x');
        EXPECT_EQ(std::string(b.str()), std::string(capacity, 'x')) << capacity;
        EXPECT_EQ(b.length(), capacity > 2 ? 2u : 0u) << capacity;
        b.clear();
        EXPECT_STREQ(b.str(), "") << capacity;
    }
}

}  // namespace
