/*
 * Checks that ini-file values are read and written correctly through TXyProfile, then checks the
 * text functions for length, copying and Hungarian collation. The profile tests share a fixture
 * that writes a new ini file into a temporary folder before each test, so what one test writes
 * cannot reach another. The remaining tests need no file and compare fixed texts. Accented
 * literals carry the _cp suffix, because the functions work on single-byte text, as the expected
 * byte E9 for é shows.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "pageout/xyprofile.h"
#include "platform/sys/literal.h"
#include "testutil.h"

namespace {

class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ini = tmp.file("lista.ini");
        // Szam stands in both sections with different values, so a read or write that lands in the
        // wrong section shows up.
        pagetest::writeFile(ini,
                            "; megjegyzés\r\n[LISTA]\r\nSzam=42abc\r\nBetu=abc\r\nNegativ=  -17\r\nValos=2.5e1x\r\nHexa=0x10\r\nNemszam=nan\r\nVegtelen=-inf\r\nPont=-.5\r\n"
                            "Ures=\r\nSzoveg=  Kész  \r\n[MASIK]\r\nSzam=1\r\n"_cp);
    }
    pagetest::TempFolder tmp;
    std::string ini;
};

TEST_F(ProfileTest, NumbersAreReadFromTheStartOfTheValue) {
    // Section and key differ in case from the file here ("lista" for [LISTA], "SZAM" for Szam), so
    // the lookup has to ignore case.
    TXyProfile p("lista", ini.c_str());
    // 42abc gives 42, because reading stops at the first character that is no digit. Betu=abc
    // gives 0 and not the default, since the key has a value; the default 7 stands in for a
    // missing key or an empty value.
    struct {
        const char* key;
        long def;
        long expected;
    } longs[] = {{"SZAM", 7, 42}, {"Betu", 7, 0}, {"Negativ", 7, -17}, {"Nincs", 7, 7}, {"Ures", 7, 7}};
    for (const auto& c : longs) EXPECT_EQ(p.GetLong(c.key, c.def), c.expected) << c.key;
    EXPECT_EQ(p.GetInt("Szam", 5), 42);
    EXPECT_EQ(p.GetInt("Nincs", 5), 5);
    // Only plain decimal notation counts: 2.5e1x gives 25, while 0x10 stops after its first 0, and
    // nan and -inf give 0 although strtod would accept all three.
    struct {
        const char* key;
        double expected;
    } reals[] = {{"Valos", 25.0}, {"Betu", 0.0}, {"Nincs", 1.5}, {"Negativ", -17.0},
                 {"Hexa", 0.0},   {"Nemszam", 0.0}, {"Vegtelen", 0.0}, {"Pont", -0.5}};
    for (const auto& c : reals) EXPECT_DOUBLE_EQ(p.GetDouble(c.key, 1.5), c.expected) << c.key;
}

TEST_F(ProfileTest, Strings) {
    TXyProfile p("LISTA", ini.c_str());
    char buf[16];
    EXPECT_EQ(p.GetString("Szoveg", buf, sizeof buf, "x"), 1);
    EXPECT_STREQ(buf, "Kész"_cp);
    EXPECT_EQ(p.GetString("Nincs", buf, sizeof buf, nullptr), 0);
    EXPECT_STREQ(buf, "");
    // The result is 1 for a default text too, so it does not tell whether the key exists.
    EXPECT_EQ(p.GetString("Nincs", buf, sizeof buf, "alap"), 1);
    EXPECT_STREQ(buf, "alap");
    // Size 3 leaves room for two bytes and the terminator; a cut value still returns 1.
    EXPECT_EQ(p.GetString("Szoveg", buf, 3, ""), 1);
    EXPECT_STREQ(buf, "K\xE9");
}

TEST_F(ProfileTest, WritesKeepTheRestOfTheFile) {
    TXyProfile p("LISTA", ini.c_str());
    EXPECT_EQ(p.WriteDouble("Margo", 20, 2), 1);
    EXPECT_EQ(p.WriteLong("Hosszu", -123456789L), 1);
    EXPECT_EQ(p.WriteInt("Szam", 9), 1);
    EXPECT_EQ(p.WriteString("Uj", "érték"_cp), 1);
    char buf[32];
    p.GetString("Margo", buf, sizeof buf, "");
    EXPECT_STREQ(buf, "20.00");
    EXPECT_EQ(p.GetLong("Hosszu", 0), -123456789L);
    EXPECT_EQ(p.GetInt("Szam", 0), 9);
    // The raw file is read, since a lookup through the profile would not show whether the comment
    // and the other section survived.
    std::string file = pagetest::readFile(ini);
    EXPECT_NE(file.find("; megjegyzés"_cp), std::string::npos);
    EXPECT_NE(file.find("[MASIK]\r\nSzam=1"), std::string::npos);

    // The folder does not exist, so the file cannot be created and the write has to report 0.
    TXyProfile bad("LISTA", tmp.file("nincs/ilyen.ini").c_str());
    EXPECT_EQ(bad.WriteString("a", "b"), 0);
}

TEST_F(ProfileTest, NoFileMeansWinIni) {
    TXyProfile p("PAGEOUT", nullptr);
    EXPECT_STREQ(p.GetFile(), "");
    EXPECT_EQ(p.WriteInt("PEN SIZE", 3), 1);
    EXPECT_NE(pagetest::readFile(tmp.file("win.ini")).find("PEN SIZE=3"), std::string::npos);
    // An empty file name means the same as null, and the value written by the first object is
    // found by a second one under names in another case.
    EXPECT_EQ(TXyProfile("pageout", "").GetInt("pen size", 0), 3);
}

TEST(ProfileNames, AreCut) {
    // Both arguments are temporaries that end with this statement, so the getters below depend on
    // the object's own copies, cut to 63 and 126 characters.
    TXyProfile p(std::string(80, 's').c_str(), std::string(200, 'f').c_str());
    EXPECT_EQ(std::strlen(p.GetSection()), 63u);
    EXPECT_EQ(std::strlen(p.GetFile()), 126u);
    TXyProfile q("", nullptr);
    EXPECT_STREQ(q.GetSection(), "");
}

TEST(TextFunctions, LengthAndCopy) {
    // Spaces, the tab and accented letters are not counted, but 7F is: "\x7F!~\t" gives 3. The
    // result is therefore no buffer size.
    EXPECT_EQ(xstrlen(" a b "), 2);
    EXPECT_EQ(xstrlen("ÉŐ"_cp), 0);
    EXPECT_EQ(xstrlen(nullptr), 0);
    EXPECT_EQ(xstrlen("\x7F!~\t"), 3);
    char buf[8] = "zzzzzzz";
    // The size includes the terminator, so 4 copies three characters.
    EXPECT_STREQ(xstrncpy(buf, "abcdef", 4), "abc");
    EXPECT_STREQ(xstrncpy(buf, "abcdef", 7), "abcdef");
    // A null source leaves the buffer as the previous call filled it.
    EXPECT_STREQ(xstrncpy(buf, nullptr, 7), "abcdef");
    EXPECT_EQ(xstrncpy(nullptr, "x", 7), nullptr);
}

int sign(int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

TEST(Collation, HungarianOrder) {
    // Each text sorts before the next one.
    const char* const order[] = {
        "", " ", "1", "9", "a", "ab", "abc", "A", "Alma"};
    const char* const letters[] = {"alma", "Alma", "álom"_cp, "Álom"_cp, "csiga", "cukor", "dió"_cp, "e", "é"_cp,
                                   "f",    "o",    "ó"_cp,    "ö"_cp,    "ő"_cp,  "Ő"_cp,  "p",      "u", "ü"_cp,
                                   "ű"_cp, "Ű"_cp, "v",       "z",       "Z",     "[",     "'",      "~", "\xA0"};
    // The casts give two arrays of different lengths one pointer type; the address then tells
    // which length applies.
    for (const auto* list : {static_cast<const char* const*>(order), static_cast<const char* const*>(letters)}) {
        size_t n = list == order ? std::size(order) : std::size(letters);
        for (size_t i = 0; i + 1 < n; ++i) {
            EXPECT_EQ(Hstrcmp(list[i], list[i + 1]), -1) << i;
            EXPECT_EQ(Hstrcmp(list[i + 1], list[i]), 1) << i;
        }
    }
    EXPECT_EQ(Hstrcmp("alma", "alma"), 0);
}

TEST(Collation, EqualWeightsAreOrderedByTheirBytes) {
    // The byte 96 weighs as much as 'M' (77), '\' (92) as much as 'K' (75).
    EXPECT_EQ(Hstrcmp("`", "M"), 1);
    EXPECT_EQ(Hstrcmp("M", "`"), -1);
    EXPECT_EQ(Hstrcmp("a`b", "aMb"), 1);
    EXPECT_EQ(Hstrcmp("aMb", "a`b"), -1);
    EXPECT_EQ(Hstrcmp("\\x", "Kx"), 1);
    EXPECT_EQ(Hstrcmp("`a", "Mb"), -1);  // the weights decide first
    EXPECT_EQ(Hstrcmp("Ma", "`b"), -1);
}

TEST(Collation, IsATotalOrder) {
    std::vector<std::string> words = {"Mak", "`ak", "mak", "Kar", "\\ar", "kar", "Mák"_cp, "`", "M", "Ma", "`a",
                                      "ár"_cp, "Ár"_cp, "ar", "Ar", "", "12", "1", "csiga", "cukor", "\x80", "\xFF"};
    for (const std::string& a : words)
        for (const std::string& b : words) {
            int ab = Hstrcmp(a.c_str(), b.c_str()), ba = Hstrcmp(b.c_str(), a.c_str());
            // Only signs are compared, so the test does not depend on the size of the result.
            EXPECT_EQ(sign(ab), -sign(ba)) << a << " / " << b;
            // Two different texts must never compare equal, even when all their weights match; the
            // bytes then break the tie.
            EXPECT_EQ(ab == 0, a == b) << a << " / " << b;
            for (const std::string& c : words)
                if (ab < 0 && Hstrcmp(b.c_str(), c.c_str()) < 0) {
                    EXPECT_LT(Hstrcmp(a.c_str(), c.c_str()), 0) << a << " < " << b << " < " << c;
                }
        }
    std::vector<std::string> sorted = words;
    std::sort(sorted.begin(), sorted.end(), [](const std::string& a, const std::string& b) { return Hstrcmp(a.c_str(), b.c_str()) < 0; });
    std::vector<std::string> again = sorted;
    // std::sort is not stable, so starting from the reverse order gives the same list only if no
    // two different words tie.
    std::reverse(again.begin(), again.end());
    std::sort(again.begin(), again.end(), [](const std::string& a, const std::string& b) { return Hstrcmp(a.c_str(), b.c_str()) < 0; });
    EXPECT_EQ(sorted, again);
}

TEST(Collation, CaseFunctions) {
    EXPECT_EQ(Hstricmp("éva"_cp, "ÉVA"_cp), 0);
    EXPECT_EQ(Hstricmp("árvíztűrő"_cp, "ÁRVÍZTŰRŐ"_cp), 0);
    EXPECT_EQ(Hstricmp("alma", "BARACK"), -1);
    std::string l = "ÉVA ÁRVÍZTŰRŐ TÜKÖRFÚRÓGÉP"_cp;
    EXPECT_STREQ(Hstrlwr(l.data()), "éva árvíztűrő tükörfúrógép"_cp);
    // Works on the text that Hstrlwr has just changed in place, so the two calls together make a
    // round trip.
    EXPECT_STREQ(Hstrupr(l.data()), "ÉVA ÁRVÍZTŰRŐ TÜKÖRFÚRÓGÉP"_cp);
    std::string a = "éva"_cp;
    Hstricmp(a.c_str(), "x");
    EXPECT_EQ(a, "éva"_cp);  // the texts themselves are not changed
}

}  // namespace
