// The backup archives: their names, the zip writer checked with the standard zip tools, a
// database archived and restored through the engine, and failures that must leave an earlier
// archive whole.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/rdm/rdm.h"
#include "platform/sys/files.h"
#include "tervix/modules/felugyelet/adatmentesarchive.h"

namespace fs = std::filesystem;

namespace {

struct NameCase {
    const char* name;
    int mode;
    bool single;
    const char* expected;
};

class BackupFileName : public ::testing::TestWithParam<NameCase> {};

TEST_P(BackupFileName, FollowsTheModeAndDate) {
    const NameCase& c = GetParam();
    EXPECT_EQ(std::string(MakeBackupFileName(c.mode, 6, 0, 1, 12, c.single, 2010, 3, 5).c_str()), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Modes, BackupFileName,
                         ::testing::Values(NameCase{"PerDatabaseMode0", 0, false, "0012-001-06-000-100305"},
                                           NameCase{"PerDatabaseMode1", 1, false, "0012-100305-001-06-000"},
                                           NameCase{"SingleMode0", 0, true, "0012-001-100305"},
                                           NameCase{"SingleMode1", 1, true, "0012-100305-001"},
                                           NameCase{"OtherModeEmpty", 2, false, ""}),
                         [](const ::testing::TestParamInfo<NameCase>& i) { return std::string(i.param.name); });

constexpr const char* kSchema = R"(database biltosys
record item 0 40
  field 0 code long 0 4 unique
  field 1 name char 4 36 key
end
)";

#pragma pack(push, 1)
struct Item {
    int32_t code;
    char name[36];
};
#pragma pack(pop)

std::string Shell(const std::string& cmd, int& rc) {
    std::string out;
    FILE* p = popen((cmd + " 2>&1").c_str(), "r");
    if (!p) {
        rc = -1;
        return out;
    }
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    int st = pclose(p);
    rc = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return out;
}

std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A data root with the system database made through the engine.
class ArchiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("tervix-archive-" + std::to_string(getpid()) + "-" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "root" / "biltosys");
        fs::create_directories(dir / "dest");
        std::ofstream(dir / "root" / "biltosys" / "biltosys.dbd") << kSchema;
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string base(const fs::path& root) const { return (root / "biltosys" / "biltosys").string(); }

    // Inserts count items starting at first in one transaction of a task of its own.
    static void Insert(const std::string& b, int first, int count) {
        RDM_TASK t = nullptr;
        ASSERT_EQ(d_opentask(&t), S_OKAY);
        d_timeout(10, t);
        ASSERT_EQ(d_open(b.c_str(), "s", t), S_OKAY);
        ASSERT_EQ(d_trbegin("t", t), S_OKAY);
        for (int i = first; i < first + count; ++i) {
            Item it{};
            it.code = i;
            std::snprintf(it.name, sizeof it.name, "item %06d", i);
            ASSERT_EQ(d_fillnew(10000, &it, t, 0), S_OKAY);
        }
        ASSERT_EQ(d_trend(t), S_OKAY);
        d_close(t);
        d_closetask(t);
    }

    // The items through the name key, in order, each checked against its record.
    static int CountByKey(const std::string& b, bool& consistent) {
        RDM_TASK t = nullptr;
        consistent = false;
        if (d_opentask(&t) != S_OKAY) return -1;
        int n = -1;
        if (d_open(b.c_str(), "s", t) == S_OKAY) {
            n = 0;
            consistent = true;
            for (int st = d_keyfrst(1, t, 0); st == S_OKAY; st = d_keynext(1, t, 0)) {
                Item it{};
                if (d_recread(&it, t, 0) != S_OKAY) consistent = false;
                char want[36];
                std::snprintf(want, sizeof want, "item %06d", it.code);
                if (std::strcmp(want, it.name) != 0) consistent = false;
                ++n;
            }
            d_close(t);
        }
        d_closetask(t);
        return n;
    }

    ZipDatabaseRequest request() const {
        ZipDatabaseRequest r;
        r.dataRoot = (dir / "root").string().c_str();
        r.databaseFolder = (dir / "root" / "biltosys").string().c_str();
        r.destination = (dir / "dest").string().c_str();
        r.module = 0;
        r.company = 1;
        r.installation = 12;
        return r;
    }

    fs::path dir;
};

TEST_F(ArchiveTest, SystemDatabaseArchiveUnzipsIntoAWorkingDataRoot) {
    Insert(base(dir / "root"), 1, 300);
    ZipDatabaseResult res;
    ASSERT_TRUE(ZipDatabase(request(), res)) << res.error.c_str();
    EXPECT_EQ(res.size, static_cast<int64_t>(fs::file_size(res.archive.c_str())));
    std::string zip = res.archive.c_str();
    EXPECT_NE(zip.find(std::string(MakeBackupFileName(0, 0, 0, 1, 12).c_str()) + ".zip"), std::string::npos);

    int rc = 0;
    std::string test = Shell("unzip -t '" + zip + "'", rc);
    EXPECT_EQ(rc, 0) << test;
    // zipinfo -T: the entry times as yyyymmdd.hhmmss.
    std::string info = Shell("zipinfo -T '" + zip + "'", rc);
    ASSERT_EQ(rc, 0) << info;
    for (const char* name : {"biltosys/biltosys.dbd", "biltosys/biltosys.db3"}) {
        size_t at = info.find(name);
        ASSERT_NE(at, std::string::npos) << info;
        size_t lineStart = info.rfind('\n', at) + 1;
        std::string line = info.substr(lineStart, at - lineStart);
        // The last token before the name is the time.
        std::string stamp = line.substr(line.find_last_not_of(' ', line.size() - 1) - 14, 15);
        struct tm tmv {};
        ASSERT_TRUE(strptime(stamp.c_str(), "%Y%m%d.%H%M%S", &tmv)) << line;
        tmv.tm_isdst = -1;
        time_t entry = mktime(&tmv);
        time_t file = static_cast<time_t>(sys::FileAge(((dir / "root").string() + "/" + name).c_str()));
        EXPECT_LE(std::llabs(static_cast<long long>(entry - file)), 2) << name << " " << stamp;
    }
    EXPECT_EQ(info.find('\\'), std::string::npos) << info;

    fs::create_directories(dir / "restored");
    std::string out = Shell("cd '" + (dir / "restored").string() + "' && unzip -q '" + zip + "'", rc);
    ASSERT_EQ(rc, 0) << out;
    bool consistent = false;
    EXPECT_EQ(CountByKey(base(dir / "restored"), consistent), 300);
    EXPECT_TRUE(consistent);
    EXPECT_EQ(Shell("sqlite3 '" + base(dir / "restored") + ".db3' 'PRAGMA integrity_check'", rc), "ok\n");
}

// Another process commits into the database the whole time: the archive still holds one
// committed state (whole transactions of 50 items) that the engine reads back.
TEST_F(ArchiveTest, ArchiveWhileAnotherProcessWritesIsRestorable) {
    std::string b = base(dir / "root");
    Insert(b, 1, 50);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        for (int round = 1; round < 60; ++round) Insert(b, round * 50 + 1, 50);
        _exit(0);
    }
    usleep(50000);
    ZipDatabaseRequest r = request();
    r.waitSeconds = 20;
    ZipDatabaseResult res;
    bool ok = ZipDatabase(r, res);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(ok) << res.error.c_str();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    fs::create_directories(dir / "restored");
    int rc = 0;
    std::string out = Shell("cd '" + (dir / "restored").string() + "' && unzip -q '" + std::string(res.archive.c_str()) + "'", rc);
    ASSERT_EQ(rc, 0) << out;
    bool consistent = false;
    int n = CountByKey(base(dir / "restored"), consistent);
    EXPECT_TRUE(consistent);
    EXPECT_GE(n, 50);
    EXPECT_EQ(n % 50, 0) << n;
    EXPECT_EQ(Shell("sqlite3 '" + base(dir / "restored") + ".db3' 'PRAGMA integrity_check'", rc), "ok\n");
}

// A file that cannot be read fails the archive: the earlier archive of the name stays as it was
// and no temporary file is left behind.
TEST_F(ArchiveTest, UnreadableFileKeepsTheEarlierArchive) {
    fs::path good = dir / "root" / "biltosys" / "biltosys.dbd";
    fs::path bad = dir / "root" / "biltosys" / "unreadable";
    fs::create_directories(bad);   // a folder opens but cannot be read as a file
    fs::path archive = dir / "dest" / "earlier.zip";
    std::ofstream(archive, std::ios::binary) << "the earlier archive";

    ZLib z;
    z.files = {good.string().c_str(), bad.string().c_str()};
    z.archive = archive.string().c_str();
    z.baseFolder = (dir / "root").string().c_str();
    EXPECT_FALSE(z.zip());
    EXPECT_FALSE(z.error.IsEmpty());
    EXPECT_EQ(Slurp(archive), "the earlier archive");
    int entries = 0;
    for (const auto& e : fs::directory_iterator(dir / "dest")) {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(entries, 1);

    ZLib missing = z;
    missing.files = {good.string().c_str(), (dir / "root" / "nothing").string().c_str()};
    EXPECT_FALSE(missing.zip());
    EXPECT_EQ(Slurp(archive), "the earlier archive");
}

// While another task keeps the database's write byte past the wait, no snapshot can be had: the
// save fails with the reason and writes no archive.
TEST_F(ArchiveTest, DatabaseHeldByAWriterFailsTheSave) {
    std::string b = base(dir / "root");
    Insert(b, 1, 10);
    RDM_TASK t = nullptr;
    ASSERT_EQ(d_opentask(&t), S_OKAY);
    ASSERT_EQ(d_open(b.c_str(), "s", t), S_OKAY);
    ASSERT_EQ(d_trbegin("w", t), S_OKAY);
    LOCK_REQUEST lock{};
    lock.item = 10000;
    lock.type = 'w';
    ASSERT_EQ(d_lock(1, &lock, t, 0), S_OKAY);
    ZipDatabaseRequest r = request();
    r.waitSeconds = 0;
    ZipDatabaseResult res;
    EXPECT_FALSE(ZipDatabase(r, res));
    EXPECT_FALSE(res.error.IsEmpty());
    EXPECT_TRUE(fs::is_empty(dir / "dest"));
    d_trabort(t);
    d_close(t);
    d_closetask(t);
    EXPECT_TRUE(ZipDatabase(r, res)) << res.error.c_str();
}

// A file is named in the archive only below the base folder: a path beside it that shares its
// beginning, a path outside and one that climbs out with ".." fail the archive, which then writes
// nothing.
struct EntryCase {
    const char* name;
    const char* file;    // relative to the test folder
    const char* entry;   // nullptr: refused
};

class ArchiveEntry : public ::testing::TestWithParam<EntryCase> {};

TEST_P(ArchiveEntry, OnlyBelowTheBaseFolder) {
    const EntryCase& c = GetParam();
    fs::path dir = fs::temp_directory_path() / ("tervix-entry-" + std::to_string(getpid()) + "-" + c.name);
    fs::remove_all(dir);
    for (const char* f : {"root/biltosys/a.dbd", "rootkat/a.dbd", "outside/db/anyag.db3"}) {
        fs::create_directories((dir / f).parent_path());
        std::ofstream(dir / f) << f;
    }
    fs::create_directories(dir / "dest");
    ZLib z;
    z.baseFolder = (dir / "root").string().c_str();
    z.files = {(dir / c.file).string().c_str()};
    z.archive = (dir / "dest" / "a.zip").string().c_str();
    AnsiString entry;
    EXPECT_EQ(z.entryName(z.files[0], entry), c.entry != nullptr);
    EXPECT_EQ(z.zip(), c.entry != nullptr) << z.error.c_str();
    if (c.entry) {
        EXPECT_EQ(entry.str(), c.entry);
        int rc = 0;
        EXPECT_NE(Shell("unzip -l '" + (dir / "dest" / "a.zip").string() + "'", rc).find(c.entry), std::string::npos);
    } else {
        EXPECT_FALSE(z.error.IsEmpty());
        EXPECT_TRUE(fs::is_empty(dir / "dest"));
    }
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Paths, ArchiveEntry,
                         ::testing::Values(EntryCase{"Below", "root/biltosys/a.dbd", "biltosys/a.dbd"},
                                           EntryCase{"BesideWithTheSameBeginning", "rootkat/a.dbd", nullptr},
                                           EntryCase{"Outside", "outside/db/anyag.db3", nullptr},
                                           EntryCase{"ClimbingOut", "root/../outside/db/anyag.db3", nullptr}),
                         [](const ::testing::TestParamInfo<EntryCase>& i) { return std::string(i.param.name); });

// A catalogue entry naming a database folder outside the data root is refused before the
// database is opened: nothing is written.
TEST_F(ArchiveTest, DatabaseOutsideTheDataRootIsRefused) {
    fs::create_directories(dir / "outside" / "biltosys");
    fs::copy_file(dir / "root" / "biltosys" / "biltosys.dbd", dir / "outside" / "biltosys" / "biltosys.dbd");
    Insert(base(dir / "outside"), 1, 5);
    ZipDatabaseRequest r = request();
    for (const fs::path& folder : {dir / "root" / ".." / "outside" / "biltosys", dir / "outside" / "biltosys"}) {
        r.databaseFolder = folder.string().c_str();
        ZipDatabaseResult res;
        EXPECT_FALSE(ZipDatabase(r, res)) << folder;
        EXPECT_NE(res.error.str().find(folder.string()), std::string::npos) << res.error.c_str();
        EXPECT_TRUE(fs::is_empty(dir / "dest")) << folder;
    }
}

// What a killed save left in the backup folder (its temporary archive and its snapshot) goes at
// the next save when nobody holds the temporary's lock, whatever process id its name carries
// (here this very process's, which runs); a locked one stays until it is a day old.
TEST_F(ArchiveTest, ADeadSavesTemporariesGoAtTheNextSave) {
    Insert(base(dir / "root"), 1, 5);
    const std::string pid = std::to_string(getpid());
    auto leave = [&](const std::string& name) {
        std::ofstream(dir / "dest" / name) << std::string(1000, 'z');
        return dir / "dest" / name;
    };
    fs::path deadZip = leave(".0012-001-00-000-990101.zip." + pid + ".tmp");
    fs::path deadDb = leave(".0012-001-00-000-990101." + pid + ".db3");
    fs::path liveZip = leave(".0012-001-00-000-990102.zip.7.tmp");
    fs::path liveDb = leave(".0012-001-00-000-990102.7.db3");
    fs::path stuckZip = leave(".0012-001-00-000-990103.zip.8.tmp");
    fs::path other = leave(".beallitas.tmp");   // not a save's name
    int live = ::open(liveZip.c_str(), O_RDONLY);
    int stuck = ::open(stuckZip.c_str(), O_RDONLY);
    ASSERT_EQ(::flock(live, LOCK_EX), 0);
    ASSERT_EQ(::flock(stuck, LOCK_EX), 0);
    fs::last_write_time(stuckZip, fs::file_time_type::clock::now() - std::chrono::hours(25));

    ZipDatabaseResult res;
    ASSERT_TRUE(ZipDatabase(request(), res)) << res.error.c_str();
    for (const fs::path& gone : {deadZip, deadDb, stuckZip}) EXPECT_FALSE(fs::exists(gone)) << gone;
    for (const fs::path& kept : {liveZip, liveDb, other}) EXPECT_TRUE(fs::exists(kept)) << kept;
    ::close(live);
    ::close(stuck);
}

// Files of others in the backup folder the user chose, left there long ago and locked by no one:
// the clean-up of a save touches none of them, whatever their names look like.
enum class Planted { kFile, kFolder, kLinkToFolder, kOtherAccountsFile };

struct ForeignCase {
    const char* name;
    const char* entry;
    Planted kind;
};

class ArchiveForeignFiles : public ArchiveTest, public ::testing::WithParamInterface<ForeignCase> {};

TEST_P(ArchiveForeignFiles, StayAtASave) {
    const ForeignCase& c = GetParam();
    Insert(base(dir / "root"), 1, 5);
    const fs::path entry = dir / "dest" / c.entry, elsewhere = dir / "sajat";
    switch (c.kind) {
        case Planted::kFile:
        case Planted::kOtherAccountsFile: std::ofstream(entry) << "adat"; break;
        case Planted::kFolder:
            fs::create_directories(entry);
            std::ofstream(entry / "kep.jpg") << "adat";
            break;
        case Planted::kLinkToFolder:
            fs::create_directories(elsewhere);
            std::ofstream(elsewhere / "kep.jpg") << "adat";
            fs::create_directory_symlink(elsewhere, entry);
            break;
    }
    if (c.kind == Planted::kOtherAccountsFile && ::chown(entry.c_str(), 54321, 54321) != 0)
        GTEST_SKIP() << "files of another account need root";
    if (c.kind != Planted::kLinkToFolder) fs::last_write_time(entry, fs::file_time_type::clock::now() - std::chrono::hours(48));

    ZipDatabaseResult res;
    ASSERT_TRUE(ZipDatabase(request(), res)) << res.error.c_str();
    EXPECT_TRUE(fs::exists(fs::symlink_status(entry)));
    switch (c.kind) {
        case Planted::kFile:
        case Planted::kOtherAccountsFile: EXPECT_EQ(Slurp(entry), "adat"); break;
        case Planted::kFolder: EXPECT_EQ(Slurp(entry / "kep.jpg"), "adat"); break;
        case Planted::kLinkToFolder:
            EXPECT_TRUE(fs::is_symlink(entry));
            EXPECT_EQ(Slurp(elsewhere / "kep.jpg"), "adat");
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ArchiveForeignFiles,
    ::testing::Values(ForeignCase{"AnotherProgramsTemporary", ".jegyzet.123.tmp", Planted::kFile},
                      ForeignCase{"AnotherProgramsDatabase", ".konyveles.2024.db3", Planted::kFile},
                      ForeignCase{"AnotherProgramsFolder", ".fenykepek.2023.d", Planted::kFolder},
                      ForeignCase{"AnotherZipsTemporary", ".mentes.zip.5.tmp", Planted::kFile},
                      ForeignCase{"ABackupNameWithAnotherExtension", ".0012-001-00-000-990101.txt.5.tmp", Planted::kFile},
                      ForeignCase{"ANameOfOtherDigits", ".12-1-0-0-990101.zip.5.tmp", Planted::kFile},
                      ForeignCase{"ALinkNamedAsACopyFolder", ".0012-001-00-000-990101.5.d", Planted::kLinkToFolder},
                      ForeignCase{"AFolderNamedAsASnapshot", ".0012-001-00-000-990101.5.db3", Planted::kFolder},
                      ForeignCase{"AnotherAccountsTemporaryArchive", ".0012-001-00-000-990101.zip.5.tmp",
                                  Planted::kOtherAccountsFile}),
    [](const ::testing::TestParamInfo<ForeignCase>& i) { return std::string(i.param.name); });

// An archive holds the databases, password hashes too: it is the user's alone, or the group's
// too in a backup folder shared with a group on purpose, whatever the umask. The database files
// the engine makes are the user's alike.
struct ArchiveRightsCase {
    const char* name;
    mode_t destination;
    mode_t archive;
};

class ArchiveRights : public ArchiveTest, public ::testing::WithParamInterface<ArchiveRightsCase> {};

TEST_P(ArchiveRights, FollowTheBackupFolder) {
    const ArchiveRightsCase& c = GetParam();
    const mode_t oldMask = ::umask(022);
    Insert(base(dir / "root"), 1, 5);
    ::chmod((dir / "dest").c_str(), c.destination);
    ZipDatabaseResult res;
    const bool ok = ZipDatabase(request(), res);
    ::umask(oldMask);
    ASSERT_TRUE(ok) << res.error.c_str();
    struct stat st {};
    ASSERT_EQ(::stat(res.archive.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.archive);
    ASSERT_EQ(::stat((base(dir / "root") + ".db3").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u) << "the database the engine made";
}

INSTANTIATE_TEST_SUITE_P(Folders, ArchiveRights,
                         ::testing::Values(ArchiveRightsCase{"Private", 0700, 0600}, ArchiveRightsCase{"MadeWithTheUmask", 0755, 0600},
                                           ArchiveRightsCase{"SharedWithAGroup", 02770, 0660}),
                         [](const ::testing::TestParamInfo<ArchiveRightsCase>& i) { return std::string(i.param.name); });

}  // namespace
