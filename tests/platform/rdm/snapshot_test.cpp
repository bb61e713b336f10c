// Snapshots of a database in use: one committed state while another task writes, and the
// failures that leave no copy behind.
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>

#include "platform/rdm/snapshot.h"
#include "rdm_fixture.h"

namespace rdmtest {
namespace {

class RdmSnapshot : public RdmTest {
public:
    using RdmTest::Path;
    using RdmTest::WriteFile;

protected:
    void SetUp() override {
        RdmTest::SetUp();
        if (OnServer()) GTEST_SKIP() << "snapshots are of the embedded files";
    }
    void Fill(RDM_TASK t, int from, int count) {
        for (int i = from; i < from + count; ++i) {
            Item it = MakeItem(("c" + std::to_string(i)).c_str(), ("name " + std::to_string(i)).c_str(), i, i);
            ASSERT_EQ(d_fillnew(kItem, &it, t, 0), S_OKAY);
        }
    }
    // A task that committed `committed` items and wrote `pending` more in a transaction it keeps
    // open while "copy.db3" is taken as the snapshot.
    void SnapshotWhileWriting(RDM_TASK& w, int committed, int pending) {
        w = NewTask();
        Fill(w, 1, committed);
        ASSERT_EQ(d_trbegin("w", w), S_OKAY);
        Fill(w, committed + 1, pending);
        std::string detail;
        ASSERT_EQ(rdm::SnapshotDatabase(Path("shop"), Path("copy.db3"), 1000, detail), S_OKAY) << detail;
    }
};

// Another task has written into the database and not committed: the snapshot holds what was
// committed, and the engine opens it with its keys whole.
TEST_F(RdmSnapshot, HoldsTheCommittedStateWhileAnotherTaskWrites) {
    RDM_TASK w = nullptr;
    ASSERT_NO_FATAL_FAILURE(SnapshotWhileWriting(w, 40, 10));
    ASSERT_EQ(d_trend(w), S_OKAY);

    WriteFile("copy.dbd", kShopSchema);
    RDM_TASK r = NewTask("copy");
    EXPECT_EQ(Count(r, kItem), 40);
    EXPECT_EQ(Walk<Item>(r, kCode).size(), 40u);
    EXPECT_EQ(Walk<Item>(r, kName, true).size(), 40u);
    EXPECT_EQ(Count(NewTask(), kItem), 50);
}

// The snapshot reads the file while this process's own task holds it for writing: once the
// snapshot is done, that task still holds its lock on the file, so a writer in another process
// is still refused until the task commits.
TEST_F(RdmSnapshot, LeavesTheLocksOfThisProcessesTasksHeld) {
    RDM_TASK w = nullptr;
    ASSERT_NO_FATAL_FAILURE(SnapshotWhileWriting(w, 5, 5));

    const std::string otherWriter = "sqlite3 -bail '" + Path("shop.db3") + "' 'BEGIN IMMEDIATE; ROLLBACK;' 2>/dev/null";
    EXPECT_NE(std::system(otherWriter.c_str()), 0);
    ASSERT_EQ(d_trend(w), S_OKAY);
    EXPECT_EQ(std::system(otherWriter.c_str()), 0);
    EXPECT_EQ(Count(NewTask(), kItem), 10);
}

// A database switched to a write-ahead log keeps committed pages in the log: the snapshot holds
// them too.
TEST_F(RdmSnapshot, HoldsWhatAWriteAheadLogKeeps) {
    RDM_TASK w = NewTask();
    Fill(w, 1, 5);
    d_close(w);
    sqlite3* logged = nullptr;
    ASSERT_EQ(sqlite3_open(Path("shop.db3").c_str(), &logged), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(logged, "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;"
                                   "CREATE TABLE extra(x); INSERT INTO extra VALUES (1), (2), (3);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    std::string detail;
    EXPECT_EQ(rdm::SnapshotDatabase(Path("shop"), Path("copy.db3"), 1000, detail), S_OKAY) << detail;
    sqlite3_close(logged);

    sqlite3* copy = nullptr;
    ASSERT_EQ(sqlite3_open(Path("copy.db3").c_str(), &copy), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(copy, "SELECT count(*) FROM extra", -1, &s, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(s, 0), 3);
    sqlite3_finalize(s);
    sqlite3_close(copy);
}

struct FailCase {
    const char* name;
    int status;
    // Prepares the failure; returns the target to write.
    std::string (*prepare)(RdmSnapshot&, sqlite3*& holder);
};

class RdmSnapshotFails : public RdmSnapshot, public ::testing::WithParamInterface<FailCase> {};

TEST_P(RdmSnapshotFails, LeavesNoCopy) {
    const FailCase& c = GetParam();
    RDM_TASK w = NewTask();
    Fill(w, 1, 5);
    d_close(w);
    sqlite3* holder = nullptr;
    std::string target = c.prepare(*this, holder);
    std::string source = std::filesystem::exists(Path("junk.db3")) ? Path("junk") : Path("shop");
    std::string detail;
    EXPECT_EQ(rdm::SnapshotDatabase(source, target, 100, detail), c.status);
    EXPECT_FALSE(detail.empty());
    EXPECT_FALSE(std::filesystem::exists(target));
    if (holder) {
        sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(holder);
    }
    std::filesystem::remove(Path("junk.db3"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RdmSnapshotFails,
    ::testing::Values(
        FailCase{"MissingDatabase", S_NOFILE,
                 [](RdmSnapshot& t, sqlite3*&) {
                     std::filesystem::remove(t.Path("shop.db3"));
                     return t.Path("copy.db3");
                 }},
        FailCase{"NoDatabaseFile", S_NOFILE,
                 [](RdmSnapshot& t, sqlite3*&) {
                     t.WriteFile("junk.db3", std::string(8192, 'x'));
                     return t.Path("copy.db3");
                 }},
        FailCase{"TargetFolderMissing", S_WRITE, [](RdmSnapshot& t, sqlite3*&) { return t.Path("none/copy.db3"); }},
        // A commit that keeps the file locked past the wait.
        FailCase{"WriterPastTheWait", S_UNAVAIL,
                 [](RdmSnapshot& t, sqlite3*& holder) {
                     EXPECT_EQ(sqlite3_open(t.Path("shop.db3").c_str(), &holder), SQLITE_OK);
                     EXPECT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
                     return t.Path("copy.db3");
                 }}),
    [](const ::testing::TestParamInfo<FailCase>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace rdmtest
