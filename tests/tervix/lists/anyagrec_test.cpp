// The stock list record classes and the temporary list row: finds on missing keys, set members
// before and after their owner's first member, rows of equal keys, number order of "%.12ld" keys
// and the open upper bound of a walk over accented codes.
#include <cstring>
#include <string>
#include <vector>

#include "listfixture.h"
#include "tervix/lists/anyaglist.h"

using namespace listtest;
using listfix::Text;

namespace {


// Exercises the record classes and the temporary rows directly on newly made databases, with no
// list run around them. Each database fixture creates its file in SetUp, and a test opens it
// through WithDb, whose callback holds the record work. The store and walk helpers of TempRowTest
// take no database argument, so they belong inside that callback. Navigation is checked by status
// as well as by content, because the position a failed step leaves behind matters to the code that
// walks on from it. The last two tests need no database.
class StockRecordTest : public ::testing::Test {
protected:
    void SetUp() override { db = MakeDb(data.root, "anyag", "anyag"); }
    Companies data;
    AnsiString db;
};

TEST_F(StockRecordTest, FindOfAMissingKeyLeaves2AndAWalkGoesOnFromTheNextKey) {
    WithDb<ListDb::Stock>(db, [](StoreDb&) {
        // The gap between 10 and 30 is what the find of 20 falls into.
        for (int32_t code : {10, 30}) {
            CIKKCSOPORT g;
            g.rec.cikkcsoportkod = code;
            Text(g.rec.nev, code == 10 ? "Csavarok" : "Szegek");
            ASSERT_EQ(g.NewObj(), 0);
        }
        CIKKCSOPORT g;
        int32_t missing = 20;
        EXPECT_FALSE(g.Find(&missing).IsOk());
        EXPECT_EQ(g.Status(), 2);
        // The object stands on the next key: a range walk tests the key parts itself from there.
        EXPECT_EQ(g.rec.cikkcsoportkod, 30);
        // 30 is the highest key stored, so the step after it has no record to reach.
        EXPECT_NE(g[NavNext].Status(), 0);
        EXPECT_EQ(g.flag1, 1);
        EXPECT_EQ(g.flag2, 1);
        EXPECT_STREQ(g.RecName(), "CIKKCSOPORT_REC");
    });
}

TEST_F(StockRecordTest, SetMembersHaveNoPositionBeforeTheOwnersFirstAndNoneAfterTheLast) {
    WithDb<ListDb::Stock>(db, [](StoreDb&) {
        ANYAGFEJ head;
        head.rec.raktarkod = 2;
        head.rec.tetelszam = 17;
        ASSERT_EQ(head.NewObj(), 0);
        // A line is stored first and then connected to its head. The head's key numbers in the
        // line don't make it a member: walking from the owner relies on Connect.
        for (int32_t n : {1, 2}) {
            ANYAGLAB line;
            line.rec.raktarkod = 2;
            line.rec.tetelszam = 17;
            line.rec.tetelsorszam = n;
            ASSERT_EQ(line.NewObj(), 0);
            ASSERT_EQ(line.Connect(head, dbrec::anyag::S_ANYAGFEJANYAGLAB), 0);
        }
        ANYAGLAB line;
        EXPECT_NE(line[NavNext].Status(), 0);  // no owner yet
        ASSERT_TRUE(head.FirstANYAGLAB(line).IsOk());
        EXPECT_EQ(line.rec.tetelsorszam, 1);
        ASSERT_TRUE(line[NavNext].IsOk());
        EXPECT_EQ(line.rec.tetelsorszam, 2);
        EXPECT_NE(line[NavNext].Status(), 0);
        ANYAGFEJ owner;
        // The owner is still found although the last NavNext ran past the final member.
        EXPECT_TRUE(line.ToANYAGFEJ(owner).IsOk());
        EXPECT_EQ(owner.rec.tetelszam, 17);
        EXPECT_EQ(owner.flag1, 1);
        EXPECT_EQ(line.flag1, 0);
    });
}

// Rows of the temporary list database written and walked as the lists do.
class TempRowTest : public ::testing::Test {
protected:
    void SetUp() override { db = MakeDb(data.root, "temp", "dbwtemp"); }
    // Value i of a row goes into field i + 1, as the fields count from 1. A failed ASSERT leaves
    // only this helper, so the caller carries on.
    void store(std::initializer_list<std::vector<std::string>> rows) {
        for (const auto& r : rows) {
            TEMPLIST row;
            for (size_t i = 0; i < r.size(); ++i) PutTempText(row.rec, static_cast<int>(i) + 1, r[i].c_str());
            ASSERT_EQ(row.NewObj(), 0);
        }
    }
    // MEZO01 of every row from the lowest to the highest key image.
    std::vector<std::string> walk(const char* high = TempListHighKey(), int textBounds = 0) {
        std::vector<std::string> out;
        TQueryRoot q;
        TEMPLIST row;
        // InitQuery already stands on the first row, so its status is tested before any
        // GetNextObj. The first status other than 0 ends the walk, whether the range is exhausted
        // or the read failed.
        for (int st = q.InitQuery(&row, kTempKeyLength, dbrec::dbwtemp::K_TEMPLIST_INDEX, TempListLowKey(), high,
                                  textBounds);
             st == 0; st = q.GetNextObj())
            out.push_back(TempText(row.rec, 1) + "|" + TempText(row.rec, 7));
        return out;
    }
    Companies data;
    AnsiString db;
};

TEST_F(TempRowTest, EqualKeysAreBothStoredAndNumbersComeBackInNumberOrder) {
    WithDb<ListDb::Temp>(db, [&](StoreDb&) {
        // 10 is stored before 9 on purpose. As plain text "10" would sort ahead of "9", but padded
        // to twelve digits the text order is the number order.
        TEMPLIST a, b;
        PutTempLong(a.rec, 1, 10);
        PutTempLong(b.rec, 1, 9);
        ASSERT_EQ(a.NewObj(), 0);
        ASSERT_EQ(b.NewObj(), 0);
        // Both rows share the key text X and differ only in field 7. Their order is left open: the
        // test asks just that both come back and are different.
        store({{"X", "", "", "", "", "", "first"}, {"X", "", "", "", "", "", "second"}});
        std::vector<std::string> rows = walk();
        ASSERT_EQ(rows.size(), 4u);
        EXPECT_EQ(rows[0], "000000000009|");
        EXPECT_EQ(rows[1], "000000000010|");
        EXPECT_EQ(rows[2].substr(0, 2), "X|");
        EXPECT_EQ(rows[3].substr(0, 2), "X|");
        EXPECT_NE(rows[2], rows[3]);
    });
}

TEST_F(TempRowTest, TheOpenUpperBoundFindsCodesAboveTheTilde) {
    WithDb<ListDb::Temp>(db, [&](StoreDb&) {
        // The accented capitals are single bytes above the tilde's 0x7E, so an upper bound made of
        // tildes sorts below them.
        store({{"\xD5szi alma"}, {"\xC1rpa"}, {"Zab"}, {"~~~~~~~~~~~~~~~~~~~~"}, {"\xD6nt\xF6tt"}});
        std::vector<std::string> rows = walk();
        EXPECT_EQ(rows.size(), 5u);
        bool accented = false;
        // rfind with position 0 tests the start of the string only, so this is a prefix check.
        for (const std::string& r : rows) accented |= r.rfind("\xD5szi", 0) == 0;
        EXPECT_TRUE(accented);
        // Sixteen tildes as the upper bound leave codes out.
        EXPECT_LT(walk("~~~~~~~~~~~~~~~~", 1).size(), rows.size());
    });
}

TEST(TempFieldTest, FieldsAreCutAndNumbersReadBackTheWayTheyWereWritten) {
    templist_rec row{};
    // The 26 letters are cut to 20, a to t, and byte 20 keeps the terminator.
    PutTempText(row, 3, "abcdefghijklmnopqrstuvwxyz");
    EXPECT_EQ(TempText(row, 3), "abcdefghijklmnopqrst");
    EXPECT_EQ(row.mezo03[20], '\0');
    // Amounts are written with four decimals, so 1234.56789 becomes 1234.5679, and reading it back
    // gives the rounded value, not the one passed in.
    PutTempAmount(row, 8, 1234.56789);
    EXPECT_EQ(TempText(row, 8), "1234.5679");
    EXPECT_DOUBLE_EQ(TempAmount(row, 8), 1234.5679);
    PutTempLong(row, 19, 2147483647);
    EXPECT_EQ(TempText(row, 19), "002147483647");
    EXPECT_EQ(TempLong(row, 19), 2147483647);
    // Fields run from 1 to 19. A number outside that gives a null pointer, which the caller must
    // test for.
    EXPECT_EQ(TempField(row, 0), nullptr);
    EXPECT_EQ(TempField(row, 20), nullptr);
}

// The module sits from bit 24 up, the sub-number from bit 12 and the parameter below it: 7, 3 and
// 9 give 0x7003009. Higher bits are cut off first, so 0x17 counts as 7, 0x1003 as 3 and 0x1009 as
// 9.
TEST(ListParamIdTest, ModuleSubNumberAndParameterArePacked) {
    EXPECT_EQ(ListParamId(7, 0, 9), 0x7000009);
    EXPECT_EQ(ListParamId(7, 3, 9), 0x7003009);
    EXPECT_EQ(ListParamId(0x17, 0x1003, 0x1009), 0x7003009);
}

}  // namespace
