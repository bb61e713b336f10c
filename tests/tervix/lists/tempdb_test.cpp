// The temporary sort database: every field of a sort row comes back, rows in key order by the
// collation of the texts, duplicates kept, nothing left on disk after the run, and two programs
// running lists in one temporary folder at once.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "listtest.h"
#include "tervix/lists/tempdb.h"

using namespace listtest;

namespace {

char* Field(templist_rec& r, int i) { return reinterpret_cast<char*>(&r) + 21 * i; }
constexpr int kFields = sizeof(templist_rec) / 21;

// One run: set up, prepare the files in `folder`, open.
void Open(TEMP_TASK& t, const AnsiString& folder) {
    ASSERT_EQ(t.Setup(ShippedData()), 1);
    ASSERT_EQ(t.PrepareFiles(folder.c_str()), 1);
    ASSERT_EQ(t.OpenDb(), 1) << (t.Db() ? t.Db()->Status() : 0) << " " << t.BasePath().c_str();
}

void Insert(const std::vector<std::string>& keys, const char* tag) {
    for (size_t i = 0; i < keys.size(); ++i) {
        TEMPLIST row;
        std::snprintf(row.rec.mezo01, sizeof row.rec.mezo01, "%s", keys[i].c_str());
        for (int f = 1; f < kFields; ++f) {
            std::string text = tag + std::to_string(i) + "." + std::to_string(f);
            std::snprintf(Field(row.rec, f), 21, "%s", text.substr(0, 20).c_str());
        }
        ASSERT_EQ(row.NewObj(), 0);
    }
}

// The rows in the key's order, walked as the lists walk them: from an empty key to the upper bound.
std::vector<templist_rec> Rows() {
    std::vector<templist_rec> out;
    TEMPLIST row(KeyObj(dbrec::dbwtemp::K_TEMPLIST_INDEX, nullptr));
    TQueryRoot walk;
    for (int st = walk.InitQuery(&row, sizeof kTempListHigh - 1, dbrec::dbwtemp::K_TEMPLIST_INDEX, kTempListLow,
                                 kTempListHigh, 1);
         st == 0; st = walk.GetNextObj())
        out.push_back(row.rec);
    return out;
}
// The first field and the row's last field of each row.
std::vector<std::string> Walk() {
    std::vector<std::string> out;
    for (const templist_rec& r : Rows()) out.push_back(std::string(r.mezo01) + "|" + r.mezo24);
    return out;
}

class TempDbTest : public ::testing::Test {
protected:
    void SetUp() override { shared = sys::IncludeTrailingPathDelimiter(sys::MakePrivateTempFolder("listtmp")); }
    void TearDown() override {
        TEMP_TASK::Instance().CloseDb();
        TEMP_TASK::Instance().RemoveFiles(true);
        sys::RemoveDirTree(shared);
    }
    bool SharedEmpty() const {
        return sys::ListDir(shared).empty();
    }
    AnsiString shared;
};

TEST_F(TempDbTest, EveryFieldComesBackInKeyOrderWithDuplicates) {
    TEMP_TASK& t = TEMP_TASK::Instance();
    Open(t, shared);
    EXPECT_EQ(t.BasePath().Pos(shared.c_str()), 1);  // a folder of its own inside the given one
    EXPECT_TRUE(sys::FileExists(t.BasePath() + ".dbd"));
    // The keys as the lists write them: names in CP1250, numbers "%.12ld", amounts "%.4f".
    Insert({"\xF5r", "b", "\xE1g", "", "\xC1g", "ag", "000000000012", "-12.5000", "b"}, "r");
    std::vector<std::string> rows = Walk();
    const std::vector<std::string> expected = {
        "|r3.23", "-12.5000|r7.23", "000000000012|r6.23", "ag|r5.23", "\xE1g|r2.23", "\xC1g|r4.23",
        "b|r1.23", "b|r8.23", "\xF5r|r0.23"};
    EXPECT_EQ(rows, expected);

    // Every field of a row, the sort key's six and the rest.
    std::vector<templist_rec> all = Rows();
    ASSERT_EQ(all.size(), expected.size());
    for (int f = 1; f < kFields; ++f) EXPECT_EQ(std::string(Field(all.back(), f)), "r0." + std::to_string(f)) << f;

    EXPECT_EQ(t.CloseDb(), 1);
    EXPECT_EQ(t.RemoveFiles(true), 1);
    EXPECT_TRUE(t.BasePath().IsEmpty());
    EXPECT_TRUE(SharedEmpty());
}

TEST_F(TempDbTest, ARunStartsEmptyAndFailuresAreReported) {
    TEMP_TASK& t = TEMP_TASK::Instance();
    EXPECT_EQ(t.Setup(""), 0);
    EXPECT_EQ(t.OpenDb(), 0);  // nothing prepared
    Open(t, shared);
    Insert({"a"}, "x");
    t.CloseDb();
    t.RemoveFiles(true);
    Open(t, shared);
    EXPECT_TRUE(Walk().empty());
    // A folder that cannot hold the files.
    EXPECT_EQ(t.PrepareFiles((shared + "missing/deeper").c_str()), 0);
}

// Two programs run a list each in the same temporary folder at once: each reads back its own
// rows only, and each leaves the other's files alone.
TEST_F(TempDbTest, TwoProcessesDoNotDisturbEachOther) {
    int toChild[2], toParent[2];
    ASSERT_EQ(pipe(toChild), 0);
    ASSERT_EQ(pipe(toParent), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    auto run = [&](int in, int out, const char* tag, size_t count) -> bool {
        TEMP_TASK& t = TEMP_TASK::Instance();
        if (t.Setup(ShippedData()) != 1 || t.PrepareFiles(shared.c_str()) != 1 || t.OpenDb() != 1) return false;
        Insert(std::vector<std::string>(count, tag), tag);
        char b = 1;
        if (write(out, &b, 1) != 1 || read(in, &b, 1) != 1) return false;  // both have written
        std::vector<std::string> rows = Walk();
        bool own = rows.size() == count &&
                   std::all_of(rows.begin(), rows.end(), [&](const std::string& r) { return r.rfind(tag, 0) == 0; });
        t.CloseDb();
        t.RemoveFiles(true);
        if (write(out, &b, 1) != 1 || read(in, &b, 1) != 1) return false;  // both have finished
        return own;
    };
    if (child == 0) _exit(run(toChild[0], toParent[1], "child", 3) ? 0 : 1);
    EXPECT_TRUE(run(toParent[0], toChild[1], "parent", 5));
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(SharedEmpty());
}

}  // namespace
