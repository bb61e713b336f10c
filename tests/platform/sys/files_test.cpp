#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/sys/datetime.h"
#include "platform/sys/exceptions.h"
#include "platform/sys/files.h"

namespace fs = std::filesystem;

namespace {

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void spit(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// Names in a folder, for checking that no temporary file was left behind.
std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/tervix-files-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root = tmpl;
    }
    void TearDown() override { fs::remove_all(root); }
    std::string root;
};

// Sets an environment variable for the life of the object and puts the old value back.
class EnvGuard {
public:
    explicit EnvGuard(const char* name) : name_(name) {
        if (const char* v = std::getenv(name)) {
            had_ = true;
            old_ = v;
        }
    }
    ~EnvGuard() {
        if (had_) setenv(name_, old_.c_str(), 1);
        else unsetenv(name_);
    }
    void Set(const std::string& v) { setenv(name_, v.c_str(), 1); }
    void Unset() { unsetenv(name_); }

private:
    const char* name_;
    bool had_ = false;
    std::string old_;
};

}  // namespace

TEST(NativePath, SeparatorsAndDrives) {
    struct Case { const char* in; const char* out; } cases[] = {
        {"adat\\cikk.db", "adat/cikk.db"},
        {"C:\\tervix\\adat", "/tervix/adat"},
        {"c:adat", "adat"},
        {"a\\\\b//c", "a/b/c"},
        {"/already/native", "/already/native"},
        {"", ""},
        {"1:\\x", "1:/x"},  // not a drive letter
    };
    for (auto& c : cases) EXPECT_EQ(sys::NativePath(c.in), c.out) << c.in;
}

TEST_F(FilesTest, ResolvesExistingComponentsIgnoringCase) {
    fs::create_directories(root + "/Adat/Sub");
    spit(root + "/Adat/Cikk.DB", "x");
    spit(root + "/Adat/Sub/file.txt", "x");
    fs::create_directories(root + "/\xC1RU");  // "ÁRU" in CP1250
    spit(root + "/\xC1RU/N\xE9v.txt", "x");    // "Név.txt"
    fs::create_directories(root + "/Dup");
    fs::create_directories(root + "/dup");

    struct Case { std::string in; std::string out; } cases[] = {
        {"/Adat/Cikk.DB", "/Adat/Cikk.DB"},
        {"\\adat\\cikk.db", "/Adat/Cikk.DB"},
        {"/ADAT/SUB/FILE.TXT", "/Adat/Sub/file.txt"},
        {"/adat/uj/x.txt", "/Adat/uj/x.txt"},           // missing tail stays as written
        {"/adat/cikk.db/x", "/Adat/Cikk.DB/x"},         // below a file
        {"/nincs/Adat", "/nincs/Adat"},                 // nothing after a missing folder is looked up
        {"/adat//sub/", "/Adat/Sub/"},
        {"/adat/./sub/../CIKK.db", "/Adat/./Sub/../Cikk.DB"},
        {"/\xE1ru/n\xc9V.TXT", "/\xC1RU/N\xE9v.txt"},  // CP1250 accented letters
        {"/DUP", "/Dup"},                               // no exact name: the first by bytes
        {"/dup", "/dup"},                               // an exact name wins
    };
    for (auto& c : cases) EXPECT_EQ(sys::ResolvePath(AnsiString(root + c.in)), AnsiString(root + c.out)) << c.in;

    // A drive prefix and backslashes all the way through.
    std::string winRoot = "C:" + root;
    for (char& ch : winRoot)
        if (ch == '/') ch = '\\';
    EXPECT_EQ(sys::ResolvePath(AnsiString(winRoot + "\\ADAT\\sub\\File.Txt")), AnsiString(root + "/Adat/Sub/file.txt"));

    // The file functions go through the resolution.
    EXPECT_TRUE(sys::FileExists(AnsiString(root + "\\ADAT\\CIKK.DB")));
    EXPECT_FALSE(sys::FileExists(AnsiString(root + "\\ADAT")));
    EXPECT_TRUE(sys::DirectoryExists(AnsiString(root + "\\adat\\SUB")));
    EXPECT_EQ(sys::FileSize(AnsiString(root + "/adat/cikk.db")), 1);
    EXPECT_EQ(sys::FileSize(AnsiString(root + "/adat/nincs.db")), -1);
}

TEST_F(FilesTest, RelativePathsResolveFromTheCurrentFolder) {
    fs::create_directories(root + "/Adat");
    spit(root + "/Adat/Cikk.DB", "x");
    AnsiString old = sys::GetCurrentDir();
    ASSERT_TRUE(sys::SetCurrentDir(AnsiString(root)));
    EXPECT_EQ(sys::ResolvePath("adat\\cikk.db"), "Adat/Cikk.DB");
    EXPECT_EQ(sys::ResolvePath("adat\\uj.db"), "Adat/uj.db");
    EXPECT_EQ(sys::ExpandFileName("ADAT\\..\\adat\\cikk.db"), AnsiString(root + "/Adat/Cikk.DB"));
    ASSERT_TRUE(sys::SetCurrentDir(old));
}

TEST(PathText, PartsOfAPath) {
    struct Case { const char* in; const char* path; const char* dir; const char* name; const char* ext; const char* changed; } cases[] = {
        {"C:\\dir\\file.txt", "C:\\dir\\", "C:\\dir", "file.txt", ".txt", "C:\\dir\\file.bak"},
        {"/a/b.c/d", "/a/b.c/", "/a/b.c", "d", "", "/a/b.c/d.bak"},
        {"name", "", "", "name", "", "name.bak"},
        {"/file", "/", "/", "file", "", "/file.bak"},
        {"C:\\x", "C:\\", "C:\\", "x", "", "C:\\x.bak"},
        {"a.tar.gz", "", "", "a.tar.gz", ".gz", "a.tar.bak"},
        {"dir/", "dir/", "dir", "", "", "dir/.bak"},
        {"C:name.db", "C:", "C:", "name.db", ".db", "C:name.bak"},
    };
    for (auto& c : cases) {
        EXPECT_EQ(sys::ExtractFilePath(c.in), c.path) << c.in;
        EXPECT_EQ(sys::ExtractFileDir(c.in), c.dir) << c.in;
        EXPECT_EQ(sys::ExtractFileName(c.in), c.name) << c.in;
        EXPECT_EQ(sys::ExtractFileExt(c.in), c.ext) << c.in;
        EXPECT_EQ(sys::ChangeFileExt(c.in, ".bak"), c.changed) << c.in;
    }
    EXPECT_EQ(IncludeTrailingBackslash("C:\\adat"), "C:\\adat\\");
    EXPECT_EQ(IncludeTrailingPathDelimiter("/adat"), "/adat/");
    EXPECT_EQ(IncludeTrailingPathDelimiter("/adat/"), "/adat/");
    EXPECT_EQ(ExcludeTrailingPathDelimiter("/adat/"), "/adat");
    EXPECT_EQ(ExcludeTrailingBackslash("C:\\adat\\"), "C:\\adat");
    EXPECT_EQ(ExcludeTrailingPathDelimiter("/"), "/");
    EXPECT_EQ(sys::JoinPath("a/", "/b"), "a/b");
    EXPECT_EQ(sys::JoinPath("a", "b"), "a/b");
}

TEST(PathText, WildcardMasks) {
    struct Case { const char* name; const char* mask; bool match; } cases[] = {
        {"SZAMLA.INI", "*.ini", true},
        {"szamla.ini", "*.INI", true},
        {"szamla.ini.bak", "*.ini", false},
        {"noext", "*.*", true},
        {"noext", "*", true},
        {"a1.txt", "a?.txt", true},
        {"a12.txt", "a?.txt", false},
        {"\xC1ru.db", "\xE1*.DB", true},  // CP1250 letter case
        {"abcabd", "*abd", true},
        {"x", "", true},
    };
    for (auto& c : cases) EXPECT_EQ(sys::MatchesMask(c.name, c.mask), c.match) << c.name << " " << c.mask;
}

TEST_F(FilesTest, ListsFilesByMask) {
    spit(root + "/b.txt", "");
    spit(root + "/a.TXT", "");
    spit(root + "/c.ini", "");
    fs::create_directories(root + "/d.txt");
    auto files = sys::ListFiles(AnsiString(root), "*.txt");
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0], "a.TXT");
    EXPECT_EQ(files[1], "b.txt");
    auto all = sys::ListDir(AnsiString(root));
    ASSERT_EQ(all.size(), 4u);
    EXPECT_TRUE(all[3].IsDir);
    EXPECT_TRUE(sys::ListDir(AnsiString(root + "/nincs")).empty());
}

TEST_F(FilesTest, CreatesFoldersWithTheirParents) {
    fs::create_directories(root + "/Adat");
    EXPECT_TRUE(sys::ForceDirectories(AnsiString(root + "\\ADAT\\egy\\ketto")));
    EXPECT_TRUE(fs::is_directory(root + "/Adat/egy/ketto"));
    EXPECT_FALSE(fs::exists(root + "/ADAT"));
    EXPECT_TRUE(sys::ForceDirectories(AnsiString(root + "/adat/egy")));  // exists already

    spit(root + "/file", "x");
    EXPECT_FALSE(sys::ForceDirectories(AnsiString(root + "/file/sub")));
    EXPECT_FALSE(sys::CreateDir(AnsiString(root + "/Adat")));
    EXPECT_TRUE(sys::CreateDir(AnsiString(root + "/Uj")));
    EXPECT_FALSE(sys::RemoveDir(AnsiString(root + "/adat")));  // not empty
    EXPECT_TRUE(sys::RemoveDirTree(AnsiString(root + "/adat")));
    EXPECT_FALSE(fs::exists(root + "/Adat"));
}

TEST_F(FilesTest, DeleteRenameCopy) {
    spit(root + "/Forras.txt", "forras");
    spit(root + "/Cel.txt", "cel");
    EXPECT_FALSE(sys::CopyFile(AnsiString(root + "/forras.txt"), AnsiString(root + "/cel.txt"), false));
    EXPECT_EQ(slurp(root + "/Cel.txt"), "cel");
    EXPECT_TRUE(sys::CopyFile(AnsiString(root + "/forras.txt"), AnsiString(root + "/cel.txt"), true));
    EXPECT_EQ(slurp(root + "/Cel.txt"), "forras");
    EXPECT_TRUE(sys::CopyFile(AnsiString(root + "/forras.txt"), AnsiString(root + "/Uj.txt"), false));
    EXPECT_EQ(slurp(root + "/Uj.txt"), "forras");
    EXPECT_FALSE(sys::CopyFile(AnsiString(root + "/nincs.txt"), AnsiString(root + "/x.txt"), true));

    EXPECT_TRUE(sys::RenameFile(AnsiString(root + "/UJ.TXT"), AnsiString(root + "/Masik.txt")));
    EXPECT_TRUE(fs::exists(root + "/Masik.txt"));
    EXPECT_TRUE(sys::DeleteFile(AnsiString(root + "/masik.TXT")));
    EXPECT_FALSE(sys::DeleteFile(AnsiString(root + "/masik.TXT")));
    EXPECT_EQ(namesIn(root), (std::vector<std::string>{"Cel.txt", "Forras.txt"}));
}

TEST_F(FilesTest, AtomicWriteReplacesAndKeepsPermissions) {
    std::string target = root + "/Celfajl.ini";
    spit(target, "old");
    chmod(target.c_str(), 0640);
    ASSERT_TRUE(sys::AtomicWriteFile(AnsiString(root + "/CELFAJL.INI"), "new content"));
    EXPECT_EQ(slurp(target), "new content");
    struct stat st;
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(namesIn(root), std::vector<std::string>{"Celfajl.ini"});

    // Through a link: the linked file changes, the link stays.
    fs::create_symlink(target, root + "/link.ini");
    ASSERT_TRUE(sys::AtomicWriteFile(AnsiString(root + "/LINK.ini"), "via link"));
    EXPECT_TRUE(fs::is_symlink(root + "/link.ini"));
    EXPECT_EQ(slurp(target), "via link");
    fs::remove(root + "/link.ini");

    ASSERT_TRUE(sys::AtomicWriteFile(AnsiString(root + "/uj.txt"), ""));
    EXPECT_TRUE(fs::exists(root + "/uj.txt"));
    EXPECT_FALSE(sys::AtomicWriteFile(AnsiString(root + "/nincs/uj.txt"), "x"));
}

TEST_F(FilesTest, AtomicWriteFailureKeepsTheOldFile) {
    std::string target = root + "/adat.ini";
    spit(target, "old");
    // A file size limit makes the write fail half-way, as a full disk would.
    struct rlimit old;
    getrlimit(RLIMIT_FSIZE, &old);
    struct rlimit small = old;
    small.rlim_cur = 16;
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool ok = sys::AtomicWriteFile(AnsiString(target), std::string(1000, 'x'));
    bool threw = false;
    try {
        sys::AtomicFile f{AnsiString(target)};
        f.Write(std::string(1000, 'y'));
        f.Commit();
    } catch (const EFCreateError&) {
        threw = true;
    }
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(threw);
    EXPECT_EQ(slurp(target), "old");
    EXPECT_EQ(namesIn(root), std::vector<std::string>{"adat.ini"});
}

TEST_F(FilesTest, AtomicFileNeedsCommit) {
    std::string target = root + "/adat.ini";
    spit(target, "old");
    {
        sys::AtomicFile f{AnsiString(target)};
        f.Write("abandoned");
    }
    EXPECT_EQ(slurp(target), "old");
    EXPECT_EQ(namesIn(root), std::vector<std::string>{"adat.ini"});
    {
        sys::AtomicFile f{AnsiString(target)};
        f.Write("one ");
        f.Write(AnsiString("two"));
        f.Commit();
        EXPECT_THROW(f.Write("late"), EFCreateError);
    }
    EXPECT_EQ(slurp(target), "one two");
    // A folder in the way: the rename fails, the temporary goes.
    fs::create_directories(root + "/mappa");
    EXPECT_FALSE(sys::AtomicWriteFile(AnsiString(root + "/mappa"), "x"));
    EXPECT_EQ(namesIn(root), (std::vector<std::string>{"adat.ini", "mappa"}));
}

TEST_F(FilesTest, TemporaryFilesAndFolders) {
    EnvGuard tmp("TMPDIR");
    tmp.Set(root);
    EXPECT_EQ(sys::TempFolder(), AnsiString(root));
    AnsiString f = sys::MakeTempFile("szla");
    EXPECT_EQ(f.SubString(1, root.size() + 5), AnsiString(root + "/szla"));
    EXPECT_TRUE(fs::is_regular_file(f.c_str()));
    AnsiString d = sys::MakePrivateTempFolder("priv");
    struct stat st;
    ASSERT_EQ(stat(d.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    tmp.Set(root + "/nincs");
    EXPECT_EQ(sys::TempFolder(), "/tmp");
}

TEST_F(FilesTest, InstallationFolders) {
    EnvGuard own("TERVIX_CONFIG"), xdg("XDG_CONFIG_HOME"), home("HOME");
    EnvGuard data("TERVIX_DATA"), xdgData("XDG_DATA_HOME"), prog("TERVIX_PROGRAM_DATA");

    own.Set(root + "/sajat");
    xdg.Set(root + "/xdg");
    EXPECT_EQ(sys::ConfigFolder(), AnsiString(root + "/sajat"));
    EXPECT_TRUE(fs::is_directory(root + "/sajat"));
    own.Unset();
    EXPECT_EQ(sys::ConfigFolder(), AnsiString(root + "/xdg/tervix"));
    xdg.Unset();
    home.Set(root + "/home");
    EXPECT_EQ(sys::ConfigFolder(), AnsiString(root + "/home/.config/tervix"));
    EXPECT_TRUE(fs::is_directory(root + "/home/.config/tervix"));

    data.Unset();
    xdgData.Unset();
    EXPECT_EQ(sys::DataRoot(), AnsiString(root + "/home/.local/share/tervix"));
    data.Set(root + "/adat");
    EXPECT_EQ(sys::DataRoot(), AnsiString(root + "/adat"));

    prog.Set(root + "/prog");
    EXPECT_EQ(sys::ProgramDataFolder(), AnsiString(root + "/prog"));
    EXPECT_FALSE(fs::exists(root + "/prog"));  // never created
    prog.Unset();
    EXPECT_EQ(sys::ProgramDataFolder(), AnsiString(std::string(TERVIX_SOURCE_DIR) + "/data"));
}

TEST(FileDates, UnixTimesInTheLocalCalendar) {
    const struct {
        const char* tz;
        int64_t seconds;
        double expected;
    } cases[] = {
        {"UTC0", 0, 25569.0},
        {"UTC0", 1476608703, EncodeDate(2016, 10, 16) + EncodeTime(9, 5, 3, 0)},
        {"CET-1", 1476608703, EncodeDate(2016, 10, 16) + EncodeTime(10, 5, 3, 0)},
        {"CET-1", 1483228799, EncodeDate(2017, 1, 1) + EncodeTime(0, 59, 59, 0)},  // past midnight locally
        {"UTC0", -86400, 25568.0},
    };
    {
        EnvGuard tz("TZ");
        for (const auto& c : cases) {
            tz.Set(c.tz);
            tzset();
            EXPECT_DOUBLE_EQ(sys::FileDateToDateTime(c.seconds), c.expected) << c.tz << " " << c.seconds;
        }
    }
    tzset();  // the zone of the environment again
}
