// The country table, and key texts ordered by it.
#include <filesystem>
#include <random>
#include <string>

#include "platform/sys/collation.h"
#include "platform/sys/literal.h"
#include "rdm_fixture.h"

using namespace rdmtest;

namespace {

// CP1250: á 0xE1, Á 0xC1, ö 0xF6, Ö 0xD6, ő 0xF5, Ő 0xD5.
const char* kTable =
    "\xE1 \xC1 0 a\n"
    "\xF6 \xD6 0 oz\n"
    "\xF5 \xD5 0 oz\n";

class RdmCollation : public RdmTest {
protected:
    int Compare(const std::string& table, const char* a, const char* b, int n = 0, bool useB = false) {
        WriteFile("t.ctb", table);
        sys::CountryTable ctb;
        EXPECT_TRUE(ctb.load(Path("t.ctb")));
        return ctb.compare(a, b, n, useB);
    }
};

// 'a' first and 'b' last of 257 lines with different sort strings: 'b' ranks 256.
std::string LongTable() {
    std::string t = "a a 0 00\n";
    const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    for (int i = 1; i < 256; ++i) t += std::string("x x 0 ") + digits[1 + i / 36] + digits[i % 36] + "\n";
    return t + "b b 0 zz\n";
}

TEST_F(RdmCollation, CountryTableComparisons) {
    const std::string longTable = LongTable();
    struct Case {
        const char* table;
        const char* a;
        const char* b;
        int n;
        int expected;
    } cases[] = {
        {"\xC1 x 0 a\n", "\xC1" "bc", "abc", 0, 0},     // Á sorts as a
        {"\xC1 x 0 a\n", "\xC1" "bc", "b", 0, -1},
        {"\xC1 x 0 az\n", "\xC1" "bc", "abc", 0, 1},    // a second sort character makes it larger
        {"\xC1 x 0 az\n", "abc", "\xC1" "bc", 0, -1},
        {kTable, "\xF6t", "\xF5t", 0, 0},              // ö and ő share a rank
        {kTable, "ot", "\xF6t", 0, -1},
        {kTable, "\xF6t", "pa", 0, -1},
        {kTable, "ab", "\xE1" "c", 0, -1},
        {kTable, "abc", "abd", 2, 0},                  // a limit of characters
        {kTable, "ab", "abc", 0, -1},
        {kTable, "\xFF\xFF", "\xF6zzz", 0, 1},          // 255 stays above every text
        {kTable, "\xFF", "\x9A", 0, 1},
        {"ignorecase\n\xC1 x 0 a\n", "\xC1", "a", 0, 0},
        {longTable.c_str(), "a", "b", 0, -1},           // ranks beyond 255 keep their order
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(Compare(c.table, c.a, c.b, c.n), c.expected);
    }
}

TEST_F(RdmCollation, FileDetails) {
    WriteFile("t.ctb", "IgnoreCase\r\n\xE1 \xC1 3 a\r\n");
    sys::CountryTable ctb;
    ASSERT_TRUE(ctb.load(Path("t.ctb")));
    EXPECT_TRUE(ctb.ignoreCase());
    ASSERT_EQ(ctb.entriesA().size(), 1u);
    const sys::CtbEntry& e = ctb.entriesA()[0];
    EXPECT_EQ(e.ch, 0xE1);
    EXPECT_EQ(e.ch2, 0xC1);
    EXPECT_EQ(e.digit, 3);
    EXPECT_EQ(e.sort0, 'a');
    EXPECT_EQ(e.sort1, 0);   // the carriage return is no sort character
    EXPECT_EQ(ctb.indexMapA()[0xE1], 0);
    EXPECT_EQ(ctb.indexMapA()['a'], -1);
    EXPECT_FALSE(ctb.load(Path("missing.ctb")));
    EXPECT_FALSE(ctb.loaded());
    // Without a table texts compare as bytes.
    EXPECT_EQ(ctb.compare("\xE1", "b", 0, false), 1);
}

TEST_F(RdmCollation, KeyTextsFollowTheTaskTable) {
    WriteFile("vista.ctb", kTable);
    const char* names[] = {"pa", "\xF6t", "ot", "ad", "\xE1" "c", "ab", "\xF5" "a", "b"};
    const std::vector<std::string> expected = {"ab", "\xE1" "c", "ad", "b", "ot", "\xF5" "a", "\xF6t", "pa"};
    struct Name {
        char s[21];
    };
    auto walk = [&](RDM_TASK t) {
        std::vector<std::string> out;
        for (const Name& n : Walk<Name>(t, kName)) out.push_back(n.s);
        return out;
    };
    {
        // Filled by a task without a country table: byte order.
        RDM_TASK t = NewTask();
        int i = 0;
        for (const char* n : names) {
            Item it = MakeItem(std::to_string(i++).c_str(), n);
            ASSERT_EQ(d_fillnew(kItem, &it, t, 0), S_OKAY);
        }
        EXPECT_NE(walk(t), expected);
        d_close(t);
    }
    // Opened with the table: the keys are put in its order.
    RDM_TASK t = NewTask(nullptr);
    ASSERT_EQ(d_ctbpath(dir.c_str(), t), S_OKAY);
    ASSERT_EQ(d_open(Path("shop").c_str(), "s", t), S_OKAY);
    EXPECT_EQ(walk(t), expected);
    // A failed find of an accented text lands between its neighbours.
    Name n{};
    std::strcpy(n.s, "\xF6" "b");
    EXPECT_EQ(d_keyfind(kName, n.s, t, 0), S_NOTFOUND);
    ASSERT_EQ(d_keynext(kName, t, 0), S_OKAY);
    d_keyread(&n, t);
    EXPECT_STREQ(n.s, "\xF6t");
    // A bound of 255 bytes lies after every key.
    std::memset(n.s, 0xFF, 20);
    n.s[20] = 0;
    EXPECT_EQ(d_keyfind(kName, n.s, t, 0), S_NOTFOUND);
    ASSERT_EQ(d_keyprev(kName, t, 0), S_OKAY);
    d_keyread(&n, t);
    EXPECT_STREQ(n.s, "pa");
}

// The shipped country table: the engine keeps a mixed-case Hungarian word list in alphabetical
// order, letter case separating no words, and the program's comparison agrees in both tables.
TEST_F(RdmCollation, TheShippedTableOrdersHungarianWords) {
    std::filesystem::copy_file(std::string(TERVIX_SOURCE_DIR) + "/data/vista.ctb", Path("vista.ctb"));
    const std::vector<std::string> expected = {
        "12"_cp,  "Adam"_cp, "alma"_cp, "Ábra"_cp, "ádám"_cp, "Béla"_cp, "csak"_cp, "Éva"_cp,
        "ital"_cp, "íz"_cp,   "ott"_cp,  "óra"_cp,  "Ödön"_cp, "öz"_cp,   "őz"_cp,    "uborka"_cp, "új"_cp,
        "ütő"_cp, "Űr"_cp,   "zebra"_cp, "Zoltán"_cp,
    };
    RDM_TASK t = NewTask(nullptr);
    ASSERT_EQ(d_ctbpath(dir.c_str(), t), S_OKAY);
    ASSERT_EQ(d_open(Path("shop").c_str(), "s", t), S_OKAY);
    for (size_t i = expected.size(); i-- > 0;) {
        Item it = MakeItem(std::to_string(i).c_str(), expected[i].c_str());
        ASSERT_EQ(d_fillnew(kItem, &it, t, 0), S_OKAY);
    }
    struct Name {
        char s[21];
    };
    std::vector<std::string> walked;
    for (const Name& n : Walk<Name>(t, kName)) walked.push_back(n.s);
    EXPECT_EQ(walked, expected);

    sys::CountryTable ctb;
    ASSERT_TRUE(ctb.load(Path("vista.ctb")));
    for (size_t i = 0; i + 1 < expected.size(); ++i)
        for (bool useB : {false, true}) {
            SCOPED_TRACE(expected[i] + " / " + expected[i + 1]);
            EXPECT_EQ(ctb.compare(expected[i].c_str(), expected[i + 1].c_str(), 0, useB), -1);
        }
    // Words that differ only in letter case are one key value.
    EXPECT_EQ(ctb.compare("\xC1RV\xCDZ", "\xE1rv\xEDz", 0, false), 0);
    char name[21] = "ALMA";
    EXPECT_EQ(d_keyfind(kName, name, t, 0), S_OKAY);
}

// The sort bytes of texts compare as the texts do, in every table the engine accepts, both
// tables A and B, with and without a character limit; texts that compare equal have equal bytes.
TEST_F(RdmCollation, SortKeysCompareAsTheTexts) {
    std::vector<std::string> words = {
        "Abel"_cp, "Ábel"_cp, "Ágnes"_cp, "Béla"_cp, "Csaba"_cp, "Cukor"_cp, "Olga"_cp, "Oszkár"_cp,
        "Ödön"_cp, "Őri"_cp, "Ugor"_cp, "Úr"_cp, "Zoltán"_cp, "ALMA"_cp, "alma"_cp, "alm"_cp, "12"_cp,
        "", "\xFF\xFF", "\x9A", "a\xF6", "A\xD6" "b", "o\xF5", "ab"};
    std::mt19937 rng(7);
    for (int i = 0; i < 200; ++i) {
        std::string w;
        for (int n = std::uniform_int_distribution<int>(0, 5)(rng); n-- > 0;)
            w.push_back(static_cast<char>(std::uniform_int_distribution<int>(1, 255)(rng)));
        words.push_back(w);
    }
    sys::CountryTable none, table;
    WriteFile("t.ctb", kTable);
    ASSERT_TRUE(table.load(Path("t.ctb")));
    for (const sys::CountryTable* ctb : std::vector<const sys::CountryTable*>{&none, &table, &sys::HungarianCountryTable()})
        for (bool useB : {false, true})
            for (int limit : {0, 2}) {
                SCOPED_TRACE(std::to_string(ctb->loaded()) + "/" + std::to_string(useB) + "/" + std::to_string(limit));
                ASSERT_TRUE(ctb->sortable(useB));
                for (const auto& a : words)
                    for (const auto& b : words) {
                        std::string ka, kb;
                        ctb->sortKey(a.c_str(), limit, useB, ka);
                        ctb->sortKey(b.c_str(), limit, useB, kb);
                        int bytes = ka.compare(kb);
                        bytes = bytes < 0 ? -1 : (bytes > 0);
                        ASSERT_EQ(bytes, ctb->compare(a.c_str(), b.c_str(), limit, useB)) << a << " / " << b;
                    }
            }
}

// A table whose sort strings mix letter cases orders á before é, é before m and m before á:
// no key can hold that order, and the task refuses the table.
TEST_F(RdmCollation, AMixedCaseTableIsRefused) {
    WriteFile("vista.ctb", "\xE1 \xC1 0 Z\n\xE9 \xC9 0 a\n");
    sys::CountryTable ctb;
    ASSERT_TRUE(ctb.load(Path("vista.ctb")));
    EXPECT_FALSE(ctb.sortable(false));
    RDM_TASK t = NewTask(nullptr);
    EXPECT_EQ(d_ctbpath(dir.c_str(), t), S_INVSORT);
    EXPECT_EQ(Errors(), std::vector<int>{S_INVSORT});
    // The task goes on without a table.
    ASSERT_EQ(d_open(Path("shop").c_str(), "s", t), S_OKAY);
}

// The keys of a database follow one text order at a time: a task with another country table
// is refused while the database is open elsewhere, and reorders the keys when it is not.
TEST_F(RdmCollation, AnotherTableWhileTheDatabaseIsOpenElsewhere) {
    WriteFile("vista.ctb", kTable);
    RDM_TASK plain = NewTask();
    for (const char* n : {"pa", "\xF6t", "ot"}) {
        Item it = MakeItem(n, n);
        ASSERT_EQ(d_fillnew(kItem, &it, plain, 0), S_OKAY);
    }
    RDM_TASK t = NewTask(nullptr);
    ASSERT_EQ(d_ctbpath(dir.c_str(), t), S_OKAY);
    EXPECT_EQ(d_open(Path("shop").c_str(), "s", t), S_EXCLUSIVE);
    d_close(plain);
    ASSERT_EQ(d_open(Path("shop").c_str(), "s", t), S_OKAY);
    struct Name {
        char s[21];
    };
    std::vector<std::string> walked;
    for (const Name& n : Walk<Name>(t, kName)) walked.push_back(n.s);
    EXPECT_EQ(walked, (std::vector<std::string>{"ot", "\xF6t", "pa"}));
    // Now the task without the table is the other one.
    EXPECT_EQ(d_open(Path("shop").c_str(), "s", plain), S_EXCLUSIVE);
    EXPECT_EQ(Errors(), (std::vector<int>{S_EXCLUSIVE, S_EXCLUSIVE}));
}

// Ranges and prefix walks over accented names, with the shipped table and without one: a walk
// from the first key at or after the lower bound, stopped at the first key above the upper one
// by the same comparison, gives exactly the names of the range.
TEST_F(RdmCollation, RangesAndPrefixesOverAccentedKeys) {
    const std::vector<std::string> names = {"Abel"_cp, "Ábel"_cp, "Ágnes"_cp, "Béla"_cp, "Csaba"_cp,
                                            "Cukor"_cp, "Olga"_cp, "Oszkár"_cp, "Ödön"_cp, "Őri"_cp,
                                            "Ugor"_cp, "Úr"_cp, "Zoltán"_cp};
    std::filesystem::copy_file(std::string(TERVIX_SOURCE_DIR) + "/data/vista.ctb", Path("vista.ctb"));
    struct Case {
        bool table;
        const char* from;
        const char* to;
        int n;   // characters compared against the bounds (0: whole texts)
        std::vector<std::string> expected;
    } cases[] = {
        {true, "A", "Bz", 0, {"Abel"_cp, "Ábel"_cp, "Ágnes"_cp, "Béla"_cp}},
        {true, "O", "O", 1, {"Olga"_cp, "Oszkár"_cp}},
        {true, "Ö"_cp, "Ő"_cp, 1, {"Ödön"_cp, "Őri"_cp}},
        {true, "U", "Úz"_cp, 0, {"Ugor"_cp, "Úr"_cp}},
        {true, "Cs", "Cs", 2, {"Csaba"_cp}},
        {false, "A", "Bz", 0, {"Abel"_cp}},   // bytes: é (0xE9) lies above z
        {false, "O", "O", 1, {"Olga"_cp, "Oszkár"_cp}},
        {false, "\xC1", "\xC1", 1, {"Ábel"_cp, "Ágnes"_cp}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + ".." + c.to + (c.table ? " with the table" : " without"));
        Destroy("shop");
        RDM_TASK t = NewTask(nullptr);
        if (c.table) {
            ASSERT_EQ(d_ctbpath(dir.c_str(), t), S_OKAY);
        }
        ASSERT_EQ(d_open(Path("shop").c_str(), "s", t), S_OKAY);
        for (size_t i = 0; i < names.size(); ++i) {
            Item it = MakeItem(std::to_string(i).c_str(), names[i].c_str());
            ASSERT_EQ(d_fillnew(kItem, &it, t, 0), S_OKAY);
        }
        sys::CountryTable none;
        const sys::CountryTable& order = c.table ? sys::HungarianCountryTable() : none;
        char key[21] = {};
        std::strncpy(key, c.from, 20);
        std::vector<std::string> got;
        int st = d_keyfind(kName, key, t, 0);
        if (st == S_NOTFOUND) st = d_keynext(kName, t, 0);
        for (; st == S_OKAY; st = d_keynext(kName, t, 0)) {
            ASSERT_EQ(d_keyread(key, t), S_OKAY);
            if (order.compare(key, c.to, c.n, false) > 0) break;
            got.push_back(key);
        }
        EXPECT_EQ(got, c.expected);
        d_closetask(t);
        tasks.pop_back();
    }
}

}  // namespace
