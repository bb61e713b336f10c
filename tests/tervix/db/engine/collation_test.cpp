// The country-table collation, the key-text hooks and the key manipulators.
#include <algorithm>
#include <fstream>

#include "dbtest.h"
#include "tervix/db/engine/keymanip.h"
#include "tervix/db/engine/keytext.h"
#include "tervix/db/engine/rdmcmp.h"
#include "tests/packedvalue.h"
#include "tests/casename.h"

namespace {

// Binary mode keeps the CP1250 bytes and the "\r\n" line ends as written. The stream is a
// temporary, so the file is flushed and closed before the path is returned. A session finds the
// table under this same name when its ctbPath is the root folder.
AnsiString writeCtb(const TempRoot& root, const std::string& text) {
    AnsiString path = root.path + "/vista.ctb";
    std::ofstream(path.c_str(), std::ios::binary) << text;
    return path;
}

// The expected value is matched exactly, so compare has to answer -1, 0 or 1 and not just any
// number of the right sign.
struct CmpCase {
    const char* ctb;
    const char* a;
    const char* b;
    int expected;
};

class CountryTableTest : public ::testing::TestWithParam<CmpCase> {};

// \xC1 is Á in CP1250.
INSTANTIATE_TEST_SUITE_P(
    Cases, CountryTableTest,
    ::testing::Values(CmpCase{"\xC1 \xC1 0 a\n", "\xC1"
                                                 "bc",
                              "abc", 0},
                      CmpCase{"\xC1 \xC1 0 a\n", "\xC1"
                                                 "bc",
                              "b", -1},
                      CmpCase{"\xC1 \xC1 0 az\n", "\xC1"
                                                  "bc",
                              "abc", 1},
                      CmpCase{"\xC1 \xC1 0 az\n", "abc", "\xC1"
                                                         "bc",
                              -1},
                      // characters without entries compare by their lower-case forms
                      CmpCase{"\xC1 \xC1 0 a\n", "ABC", "abd", -1}, CmpCase{"\xC1 \xC1 0 a\n", "abc", "ab", 1},
                      // two entries compare by rank
                      CmpCase{"x x 0 b\ny y 0 a\n", "x", "y", 1}, CmpCase{"x x 0 b\ny y 0 b\n", "xa", "ya", 0}),
    [](const auto& info) {
        // GoogleTest needs distinct names within a suite. Two cases compare the same pair of texts
        // under different tables, so the index goes into the name as well.
        const auto& p = info.param;
        return casename::Make(info.index, p.a, p.b);
    });

// With "a" in the last column "\xC1bc" equals "abc" and the answer is 0. With "az" the accented
// letter comes after a plain a, so the answer is 1, and -1 when the two texts change places.
TEST_P(CountryTableTest, ComparesAsTheCountryTableOrders) {
    TempRoot root;
    RDMCmp cmp;
    ASSERT_TRUE(cmp.loadCountryTable(writeCtb(root, GetParam().ctb)));
    EXPECT_EQ(cmp.compare(GetParam().a, GetParam().b, 0, false), GetParam().expected);
}

TEST(CountryTable, IgnoreCaseLineAndTheCharacterLimit) {
    TempRoot root;
    RDMCmp cmp;
    ASSERT_TRUE(cmp.loadCountryTable(writeCtb(root, "IgnoreCase\r\n\xC1 \xE1 0 a1\r\n")));
    EXPECT_TRUE(cmp.ignoreCase());
    // The third argument limits how many characters count. Two characters see only "ab" on both
    // sides; the third brings in X against Y. The other tests pass 0, which compares the whole
    // texts.
    EXPECT_EQ(cmp.compare("abX", "abY", 2, false), 0);
    EXPECT_EQ(cmp.compare("abX", "abY", 3, false), -1);
    // A failed load also drops the table loaded before it, so the object does not go on ordering
    // by the old one.
    EXPECT_FALSE(cmp.loadCountryTable(root.path + "/nincs.ctb"));
    EXPECT_FALSE(cmp.loaded());
}

// The shipped Hungarian country table as a session's collation.
const RDMCmp& hungarian() {
    // The table is read once, on the first call, and the object is deliberately left alive until
    // the process ends, so each case can share it. If the load fails, the failure is reported in
    // whichever test called first.
    static const RDMCmp* cmp = [] {
        auto* c = new RDMCmp;
        EXPECT_TRUE(c->loadCountryTable(AnsiString(TERVIX_SOURCE_DIR) + "/data/vista.ctb"));
        return c;
    }();
    return *cmp;
}

enum class Fn { Compare, StartsWith, Order };

// For the starts-with cases a is the prefix and b the text searched. The ignoreCase value is not
// passed on for Order, which takes no such argument.
struct HookCase {
    Fn fn;
    bool withTable;
    const char* a;
    const char* b;
    bool ignoreCase;
    int expected;
};

class KeyTextTest : public ::testing::TestWithParam<HookCase> {};

TEST_P(KeyTextTest, ComparesByTheGivenCollation) {
    const HookCase& c = GetParam();
    const RDMCmp* cmp = c.withTable ? &hungarian() : nullptr;
    int r = 0;
    switch (c.fn) {
    case Fn::Compare:
        r = KeyTextCompare(cmp, c.a, c.b, c.ignoreCase);
        // The hook table has to give the same answer as the direct call: entry 0 is the full
        // comparison, entry 1 the starts-with test.
        EXPECT_EQ(KeyCompareHooks[0](cmp, c.a, c.b, c.ignoreCase), r);
        break;
    case Fn::StartsWith:
        // Like a comparison, this answers 0 for a match and 1 otherwise. An empty prefix counts as
        // no match: "" against "abc" gives 1.
        r = KeyTextStartsWith(cmp, c.a, c.b, c.ignoreCase);
        EXPECT_EQ(KeyCompareHooks[1](cmp, c.a, c.b, c.ignoreCase), r);
        break;
    case Fn::Order: r = KeyTextOrder(cmp, c.a, c.b); break;
    }
    EXPECT_EQ(r, c.expected) << c.a << " / " << c.b;
}

// An empty collation (a task without a country table) behaves as no collation at all.
TEST(KeyTextCompare, AnEmptyCollationComparesBytes) {
    // The object is passed by a real pointer but no table was ever loaded into it, so the
    // functions must check for a loaded table and not only for null.
    RDMCmp empty;
    EXPECT_GT(KeyTextCompare(&empty, "\xC1", "b", false), 0);  // bytes: 0xC1 above 'b'
    EXPECT_EQ(KeyTextCompare(&empty, "ABC", "abc", true), 0);
    // By bytes 'B' (0x42) comes before 'a' (0x61); a case-blind order would put them the other way
    // round.
    EXPECT_LT(KeyTextOrder(&empty, "B", "a"), 0);
}

// The same pair can turn round with the table: "\xC1" against "b" gives 1 by bytes (0xC1 over
// 0x62) but -1 by the Hungarian order. "Ödön" follows "Oszkár" although d comes before s, because
// Ö is weighed as a letter after O.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeyTextTest,
    ::testing::Values(
        // starts-with, without a table: CP1250 bytes, letter case folded when asked
        HookCase{Fn::StartsWith, false, "ab", "ABC", false, 1}, HookCase{Fn::StartsWith, false, "ab", "ABC", true, 0},
        HookCase{Fn::StartsWith, false, "ab", "abc", false, 0}, HookCase{Fn::StartsWith, false, "", "abc", true, 1},
        HookCase{Fn::StartsWith, false, "ab", "", true, 1}, HookCase{Fn::StartsWith, false, "abc", "ab", false, 1},
        HookCase{Fn::StartsWith, false, "\xE1", "\xC1rv\xEDz", true, 0},
        // with the Hungarian table: an accented letter is its own letter, letter case is not
        HookCase{Fn::StartsWith, true, "\xE1", "\xC1rv\xEDz", false, 0},
        HookCase{Fn::StartsWith, true, "a", "Ábel"_cp, true, 1}, HookCase{Fn::StartsWith, true, "cs", "Csaba", true, 0},
        HookCase{Fn::StartsWith, true, "", "abc", false, 1}, HookCase{Fn::StartsWith, true, "abc", "ab", true, 1},
        // full comparison
        HookCase{Fn::Compare, false, "\xC1", "b", false, 1}, HookCase{Fn::Compare, true, "\xC1", "b", false, -1},
        HookCase{Fn::Compare, false, "ABC", "abc", true, 0}, HookCase{Fn::Compare, false, "ABC", "abc", false, -1},
        HookCase{Fn::Compare, true, "Ödön"_cp, "Oszkár"_cp, true, 1},
        HookCase{Fn::Compare, true, "Őri"_cp, "Ödön"_cp, true, 1},
        // the key order: the exact table, equal weights by their bytes; letter case never folded
        HookCase{Fn::Order, false, "ABC", "abc", true, -1}, HookCase{Fn::Order, false, "Z", "a", true, -1},
        HookCase{Fn::Order, true, "Abel", "abel", false, -1}, HookCase{Fn::Order, true, "abel", "Ábel"_cp, false, -1},
        HookCase{Fn::Order, true, "Ágnes"_cp, "Béla"_cp, false, -1},
        HookCase{Fn::Order, true, "Zoltán"_cp, "Zoltán"_cp, false, 0}),
    [](const auto& info) {
        const auto& p = info.param;
        return casename::Make(info.index, p.fn, p.withTable, p.a, p.b, p.ignoreCase);
    });

template <class K>
std::string bytes(const K& k) {
    return std::string(reinterpret_cast<const char*>(&k), sizeof k);
}

// Packed like the record keys; their members are compared by value (Val(k.a)), since a
// reference to a packed member may be misaligned.
#pragma pack(push, 1)
struct LLHL {
    // Packed, c starts at offset 10, right after the two-byte h. Natural alignment would move it
    // to 12 and the struct would no longer match the key layout.
    int32_t a, b;
    int16_t h;
    int32_t c;
};
struct LS7 {
    int32_t a;
    char s[7];
};
struct LSL7 {
    int32_t a;
    char s[7];
    int32_t b;
};
struct SL5 {
    char s[5];
    int32_t a;
};
#pragma pack(pop)

TEST(KeyManipulators, CompareSignedPartsInOrder) {
    ByteStructManipL2 l2;
    // The negative numbers show that the parts are compared as signed: read as unsigned, -5 would
    // come after 3. Against c the first parts are equal, so 9 against -1 decides and gives 1.
    grpnum_key a{-5, 9}, b{3, 0}, c{-5, -1};
    EXPECT_EQ(l2.compare(&a, &b, false), -1);
    EXPECT_EQ(l2.compare(&a, &c, false), 1);
    EXPECT_EQ(l2.prefixCompare(&a, &c, false, 1), 0);  // the last part left out
    EXPECT_EQ(l2.compare(&a, &a, false), 0);

    ByteStructManipLLHL m;
    // The first two parts are equal and the 16-bit part decides, -3 against 4. The last part, 9
    // against 0, would say the opposite but is not reached.
    LLHL x{1, 2, -3, 9}, y{1, 2, 4, 0};
    EXPECT_EQ(m.compare(&x, &y, false), -1);
    EXPECT_EQ(m.partCount(), 4);

    ByteStructManipLS<7> ls;
    LS7 p{1, "ab"}, q{1, "AB"};
    EXPECT_EQ(ls.compare(&p, &q, true), 0);
    EXPECT_NE(ls.compare(&p, &q, false), 0);
    LS7 r{1, "abc"};
    // Prefix matching is a setting kept in the manipulator, so it affects later comparisons until
    // it is set back to 0. Then "ab" is again a shorter text than "abc" and gives -1.
    ls.SetPrefixMatch(1);
    EXPECT_EQ(ls.compare(&p, &r, false), 0);  // "abc" starts with "ab"
    ls.SetPrefixMatch(0);
    EXPECT_EQ(ls.compare(&p, &r, false), -1);

    // a full-width text without its terminator compares within its bytes
    ByteStructManipS<5> s5;
    char f1[5] = {'a', 'b', 'c', 'd', 'e'}, f2[5] = {'a', 'b', 'c', 'd', 'f'};
    EXPECT_EQ(s5.compare(f1, f2, false), -1);
}

TEST(KeyManipulators, IncrementAndCopy) {
    ByteStructManipL l;
    int32_t v = 41;
    l.increment(&v);
    EXPECT_EQ(v, 42);

    ByteStructManipS<7> s;
    // A text is incremented by raising its last character, "abc" to "abd". An empty text has no
    // character to raise: it stays empty, and the stray byte behind its terminator is cleared.
    char t[7] = "abc", e[7] = "";
    s.increment(t);
    EXPECT_STREQ(t, "abd");
    e[1] = 'x';
    s.increment(e);
    EXPECT_EQ(e[0], 0);
    EXPECT_EQ(e[1], 0);

    ByteStructManipL2 l2;
    // With two numbers the first is raised and the last restarts at 0, so {1, 7} becomes {2, 0}, a
    // key past the entries of group 1.
    grpnum_key k{1, 7};
    l2.increment(&k);
    EXPECT_EQ(Val(k.grp), 2);
    EXPECT_EQ(Val(k.num), 0);

    ByteStructManipLSL<7> lsl;
    // Here the part before the last is raised, "ab" to "ac", and the last number keeps its 9. The
    // text and number key below differs: its last number goes back to 0.
    LSL7 m{1, "ab", 9};
    lsl.increment(&m);
    EXPECT_EQ(Val(m.a), 1);
    EXPECT_STREQ(m.s, "ac");
    EXPECT_EQ(Val(m.b), 9);

    ByteStructManipSL<5> sl;
    SL5 n{"ab", 4};
    sl.increment(&n);
    EXPECT_STREQ(n.s, "ac");
    EXPECT_EQ(Val(n.a), 0);

    LSL7 to{0, "zz", 5}, from{3, "kk", 8};
    lsl.copy(&to, &from);  // every part but the last
    EXPECT_EQ(Val(to.a), 3);
    EXPECT_STREQ(to.s, "kk");
    EXPECT_EQ(Val(to.b), 5);
}

TEST(KeyManipulators, MinimumAndMaximum) {
    ByteStructManipLS<7> ls;
    LS7 k{5, "ab"};
    // The text is filled with 0xFF up to its last byte but one, and the final byte stays 0, so the
    // largest key is still a terminated string.
    ls.setMaximum(&k);
    EXPECT_EQ(Val(k.a), INT32_MAX);
    EXPECT_EQ(static_cast<unsigned char>(k.s[5]), 0xFF);
    EXPECT_EQ(k.s[6], 0);
    // The minimum of a number part is 0, not INT32_MIN, and the text becomes empty.
    ls.setMinimum(&k);
    EXPECT_EQ(Val(k.a), 0);
    EXPECT_EQ(k.s[0], 0);
}

}  // namespace

namespace {

// The key order the engine keeps and the program's own comparison agree, with and without a
// country table.
TEST(KeyOrder, TheEngineAndTheSessionCollationAgree) {
    const char* names[] = {"b", "\xC1"
                                "bc",
                           "abc", "az", "Ab", "\xE1"
                                          "g",
                           "a"};
    for (bool withTable : {true, false}) {
        TempRoot root;
        AnsiString name = root.makeDb("p", "proba", "proba.dbd");
        // The table has to be in place before the session opens, since the collation is checked as
        // loaded right after open. Without a table ctbPath stays unset.
        if (withTable) writeCtb(root, "\xC1 \xC1 0 a1\n\xE1 \xE1 0 a1\na a 0 a\n");
        RDMSession s;
        s.taskFilePath = root.path + "/vista.taf";
        if (withTable) s.ctbPath = root.path;
        ASSERT_TRUE(s.open());
        EXPECT_EQ(s.getCmp()->loaded(), withTable);
        RDMDb* db = s.openDb(name.c_str(), nullptr, true);
        ASSERT_NE(db, nullptr);
        int num = 0;
        for (const char* n : names) {
            // The rising number gives each record its own group and number pair, while the names
            // arrive unsorted, so the order read back comes from the index.
            tetel_rec r = Tetel(1, ++num, n);
            ASSERT_EQ(db->fillNew(kTetel, &r), 0);
        }
        std::vector<std::string> walked;
        // The buffer is as wide as the nev field of the record. Tetel copies at most 16
        // characters, which leaves room for the terminator.
        char key[17];
        for (int st = db->keyFirst(kNev); st == 0; st = db->keyNext(kNev)) {
            ASSERT_EQ(db->keyRead(key), 0);
            walked.emplace_back(key);
        }
        // The walk stops at the first nonzero status, whether that is the end or an error, so the
        // count shows that no entry was missed.
        ASSERT_EQ(walked.size(), std::size(names));
        // Checking each neighbouring pair is enough to prove the whole order. A result of 0 is
        // allowed, because the key order may separate texts of equal weight by their bytes.
        for (size_t i = 1; i < walked.size(); ++i)
            EXPECT_LE(s.getCmp()->compare(walked[i - 1].c_str(), walked[i].c_str(), 0, false), 0)
                << withTable << " " << walked[i - 1] << " / " << walked[i];
        // These pairs show that the engine really used the table: by bytes "\xE1g" would follow
        // "b" (0xE1 over 0x62), while the table places it before.
        if (withTable) {
            // accented a after every plain a, before b
            auto at = [&](const char* n) { return std::find(walked.begin(), walked.end(), n) - walked.begin(); };
            EXPECT_LT(at("az"), at("\xC1"
                                   "bc"));
            EXPECT_LT(at("\xE1"
                         "g"),
                      at("b"));
        }
        s.close();
    }
}

}  // namespace
