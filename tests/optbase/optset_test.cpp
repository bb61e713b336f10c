// The company-parameter store: numbers, capacities, the module table and the database paths.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "optbase/optset.h"
#include "platform/sys/literal.h"

namespace {

class OptSetTest : public ::testing::Test {
protected:
    // The parameters are one store for the whole program, so each test starts from the defaults
    // and leaves them behind.
    void SetUp() override { ResetOPTSET(); }
    void TearDown() override { ResetOPTSET(); }
    char buf[kDbPathSize] = {};
};

TEST_F(OptSetTest, TextParametersByNumber) {
    char* p = GetOPTSETString(7, buf);
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(buf, "k:\\davek\\db\\");
    EXPECT_STREQ(p, "k:\\davek\\db\\");
    // The old content shows that a failed lookup empties the buffer as well as returning null.
    std::strcpy(buf, "junk");
    EXPECT_EQ(GetOPTSETString(5, buf), nullptr);  // a numeric number
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(GetOPTSETString(137, buf), nullptr);
    EXPECT_EQ(GetOPTSETString(100, nullptr), nullptr);
    // Only the value and its zero are written into the buffer.
    std::memset(buf, 'x', sizeof buf);
    GetOPTSETString(9, buf);
    EXPECT_STREQ(buf, "s");
    // The value takes buf[0] and its zero buf[1], so buf[2] is the first byte that must be
    // untouched.
    EXPECT_EQ(buf[2], 'x');
    EXPECT_STREQ(GetOPTSETString(3, nullptr), "Vevő"_cp);
    EXPECT_STREQ(GetOPTSETString(9, nullptr), "s");
    EXPECT_STREQ(GetOPTSETString(18, nullptr), "k:\\davek\\");
    EXPECT_STREQ(GetOPTSETString(8, nullptr), "k:\\davek\\db\\biltosys\\biltosys");

    struct Module {
        int m;
        const char* display;
        const char* shortName;
    };
    const Module table[] = {{1, "PARAMÉTER"_cp, "param"},  {2, "PÉNZÜGY"_cp, "penzugy"},
                            {6, "SZÁMLA"_cp, "szamla"},     {7, "ANYAG"_cp, "anyag"},
                            {10, "TÁRGYI ESZKÖZ"_cp, "eszkoz"}, {11, "PARTNER"_cp, "partner"},
                            {15, "TERMELÉSIRÁNYÍTÁS"_cp, "prodman"}, {16, "16.modul", "_16."}};
    // A module's texts and number stand at fixed distances: module 7 has its display name at 107,
    // its short name at 127 and its number at 507.
    for (const Module& row : table) {
        EXPECT_STREQ(GetOPTSETString(100 + row.m, buf), row.display) << row.m;
        EXPECT_STREQ(GetOPTSETString(120 + row.m, buf), row.shortName) << row.m;
        EXPECT_EQ(GetOPTSETLong(500 + row.m), row.m);
    }
}

TEST_F(OptSetTest, SettersRefuseUndefinedNumbersAndTextsBeyondTheCapacity) {
    // A numeric setter answers 1 when it stores and 19 for an undefined number; a text setter
    // answers the stored text, or null when it refuses.
    EXPECT_EQ(SetOPTSETLong(99, 5), 19);
    EXPECT_EQ(GetOPTSETLong(99), 0);
    EXPECT_EQ(SetOPTSETLong(15, 30), 1);
    EXPECT_EQ(GetOPTSETLong(15), 30);
    EXPECT_EQ(SetOPTSETString(5, "x"), nullptr);
    // This compares addresses, not characters: the setter returns the store's own text.
    EXPECT_EQ(SetOPTSETString(2, "123456789"), GetOPTSETString(2, nullptr));  // exactly 9
    EXPECT_EQ(SetOPTSETString(2, "1234567890"), nullptr);
    EXPECT_STREQ(GetOPTSETString(2, nullptr), "123456789");
    // A module's short name is as long as the stored one at most.
    EXPECT_EQ(SetOPTSETString(127, "anyagx"), nullptr);
    EXPECT_NE(SetOPTSETString(127, "stock"), nullptr);
    EXPECT_STREQ(GetOPTSETString(127, nullptr), "stock");
}

TEST_F(OptSetTest, NumericDefaultsAndInit) {
    const std::pair<int, long> defaults[] = {{5, 0},   {6, 1},   {10, 3},  {11, 64}, {12, 16}, {15, 1},
                                             {17, 0},  {21, 100}, {24, 0}, {31, 0},  {507, 7}, {516, 16},
                                             {526, 0}, {541, 0},  {556, 0}};
    for (auto [n, v] : defaults) EXPECT_EQ(GetOPTSETLong(n), v) << n;
    for (int undefined : {0, 7, 13, 14, 16, 18, 30, 32, 500, 517, 520, 537, 540, 557})
        EXPECT_EQ(SetOPTSETLong(undefined, 1), 19) << undefined;

    SetOPTSETString(7, "d:\\data\\");
    SetOPTSETLong(17, 12);
    // The system database path in 8 is worked out from the root in 7 only here, so the root has to
    // be set first. GetDbPath needs no such call, as DatabasePaths shows.
    InitOPTSET();
    EXPECT_EQ(GetOPTSETLong(526), -1);
    EXPECT_EQ(GetOPTSETLong(521), -1);
    EXPECT_EQ(GetOPTSETLong(536), -1);
    EXPECT_EQ(GetOPTSETLong(541), 0);
    EXPECT_STREQ(GetOPTSETString(8, nullptr), "d:\\data\\biltosys\\biltosys");
    EXPECT_STREQ(GetDbPath(6, 0, buf), "d:\\data\\012\\06\\000\\szamla");
    // A root too long for the system database path leaves that path empty, not cut.
    ASSERT_NE(SetOPTSETString(7, std::string(290, 'r').c_str()), nullptr);
    InitOPTSET();
    EXPECT_STREQ(GetOPTSETString(8, nullptr), "");
}

TEST_F(OptSetTest, DatabasePaths) {
    struct Case {
        long company, module, sub;
        const char* sub_path;
    };
    // Company, module and sub-number are filled with zeros to 3, 2 and 3 digits, but a longer
    // number is kept whole, as 1234 is. A module without a short name, such as 0 or 17, gives an
    // empty path.
    const Case cases[] = {
        {1, 7, 0, "001\\07\\000\\anyag"},
        {1234, 7, 0, "1234\\07\\000\\anyag"},
        {0, 11, 5, "000\\11\\005\\partner"},
        {3, 16, 1234, "003\\16\\1234\\_16."},
        {3, 0, 0, ""},
        {3, 17, 0, ""},
    };
    for (const Case& c : cases) {
        SetOPTSETLong(17, c.company);
        EXPECT_STREQ(GetDbSubPath(c.module, c.sub, buf), c.sub_path) << c.company << " " << c.module;
    }
    SetOPTSETLong(17, 1);
    EXPECT_STREQ(GetDbPath(1, 0, buf), "k:\\davek\\db\\001\\01\\000\\param");
    // The longest root still gives a whole path.
    std::string root(299, 'r');
    ASSERT_NE(SetOPTSETString(7, root.c_str()), nullptr);
    // 299 characters of root and 18 of sub-path make 317, so the buffer must hold 318 with the
    // zero.
    EXPECT_EQ(std::string(GetDbPath(15, 999, buf)), root + "001\\15\\999\\prodman");
    EXPECT_NE(GetOPTSETInstance(), nullptr);
}

}  // namespace
