// The shipped country table data/vista.ctb gives the Hungarian alphabetical order.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sys/collation.h"
#include "platform/sys/literal.h"

namespace {

class CountryTableFile : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(table.load(std::string(TERVIX_SOURCE_DIR) + "/data/vista.ctb"));
        ASSERT_TRUE(table.ignoreCase());
    }
    int cmp(const char* a, const char* b, bool useB = true) const { return table.compare(a, b, 0, useB); }
    sys::CountryTable table;
};

// Each row ascends strictly, in both tables.
TEST_F(CountryTableFile, HungarianOrderOfLetters) {
    const std::vector<std::vector<const char*>> rows = {
        {"a"_cp, "á"_cp, "b"_cp},
        {"e"_cp, "é"_cp, "f"_cp},
        {"i"_cp, "í"_cp, "j"_cp},
        {"o"_cp, "ó"_cp, "ö"_cp, "ő"_cp, "p"_cp},
        {"u"_cp, "ú"_cp, "ü"_cp, "ű"_cp, "v"_cp},
        {"c"_cp, "č"_cp, "d"_cp},
        {"s"_cp, "š"_cp, "t"_cp},
        {"z"_cp, "ž"_cp},
        {"kar"_cp, "kár"_cp, "kb"_cp},
        {"öreg"_cp, "őr"_cp, "pad"_cp},
        {"szál"_cp, "szél"_cp, "szíj"_cp, "szó"_cp, "szög"_cp, "szűk"_cp},
    };
    for (bool useB : {false, true})
        for (const auto& row : rows)
            for (size_t i = 0; i + 1 < row.size(); ++i) {
                EXPECT_EQ(cmp(row[i], row[i + 1], useB), -1) << row[i] << " " << row[i + 1] << " B=" << useB;
                EXPECT_EQ(cmp(row[i + 1], row[i], useB), 1);
            }
}

// Letter case separates no words, in either table: the exact table is the engine's key order.
TEST_F(CountryTableFile, CaseSeparatesNoWords) {
    EXPECT_EQ(cmp("ÁRVÍZTŰRŐ"_cp, "árvíztűrő"_cp, true), 0);
    EXPECT_EQ(cmp("ÁRVÍZTŰRŐ"_cp, "árvíztűrő"_cp, false), 0);
    EXPECT_EQ(cmp("Zoltán"_cp, "alma"_cp, false), 1);
    EXPECT_EQ(cmp("Ábc"_cp, "abd"_cp, true), 1);   // á after a, whatever the case
    EXPECT_EQ(cmp("Ő"_cp, "ö"_cp, true), 1);
}

// Two different letters never compare equal (keys on names stay distinct), and the upper
// bound "~" that the lists use lies above every letter.
TEST_F(CountryTableFile, EveryLetterHasItsOwnPlace) {
    const auto& entries = table.entriesB();
    ASSERT_FALSE(entries.empty());
    for (const auto& x : entries) {
        for (const auto& y : entries) {
            if (x.ch == y.ch) continue;
            const char a[2] = {static_cast<char>(x.ch), 0};
            const char b[2] = {static_cast<char>(y.ch), 0};
            if (table.lowerMap()[x.ch] == table.lowerMap()[y.ch]) continue;   // the same letter in two cases
            EXPECT_NE(cmp(a, b, true), 0) << int(x.ch) << " " << int(y.ch);
            EXPECT_NE(cmp(a, b, false), 0) << int(x.ch) << " " << int(y.ch);
        }
        const char a[2] = {static_cast<char>(x.ch), 0};
        EXPECT_EQ(cmp(a, "~", true), -1) << int(x.ch);
        EXPECT_EQ(cmp("0", a, true), -1) << int(x.ch);   // digits before letters
    }
}

}  // namespace

namespace {

// The table compiled into the program is the shipped file, byte for byte in its order.
TEST_F(CountryTableFile, BuiltInTableIsTheShippedFile) {
    const sys::CountryTable& builtIn = sys::HungarianCountryTable();
    ASSERT_TRUE(builtIn.loaded());
    EXPECT_TRUE(builtIn.ignoreCase());
    EXPECT_EQ(builtIn.fingerprint(), table.fingerprint());
    EXPECT_EQ(builtIn.compare("Ábel"_cp, "Béla"_cp, 0, false), -1);
}

}  // namespace
