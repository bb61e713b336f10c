/*
 * Exercises the file layer against a real file system, mostly inside a fresh temporary folder for
 * each test. The program names files in CP1250, with either slash and in any letter case, while
 * the disk holds UTF-8 names that are case-sensitive, so many tests create a file under one
 * spelling and reach it under another. Others cover atomic replacement, log files, access rights
 * and the folders chosen from environment variables. Several tests change state of the whole
 * process, such as the environment, the umask, the current folder or a resource limit, and have to
 * put it back. Some start child processes to see what a killed or slow writer leaves behind.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <dirent.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <string>

#include "platform/sys/datetime.h"
#include "platform/sys/exceptions.h"
#include "platform/sys/files.h"

namespace fs = std::filesystem;

namespace {

// Reads the whole file unconverted. A file that cannot be opened gives an empty string, so a test
// that expects empty content has to check for existence separately.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces any earlier content. The stream closes on return, so the bytes are in the file before
// the next step of the test looks at it.
void spit(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// Names in a folder, for checking that no temporary file was left behind.
std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename().string());
    // The order of a directory listing is unspecified, so the names are sorted to make them
    // comparable with a fixed list.
    std::sort(out.begin(), out.end());
    return out;
}

// Gives each test a folder of its own under root and removes it afterwards with whatever is left
// inside. Removal does not follow symbolic links, so links planted by a test cannot lead it out of
// the folder.
class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the generated name over the X characters, so this has to be a writable
        // array and not a pointer to a literal.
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
        // The value is copied because a later setenv or unsetenv may invalidate the pointer that
        // getenv returned.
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
    // The pointer is kept, not the text, so the name must outlive the guard; the callers pass
    // string literals.
    const char* name_;
    // Tells a variable that was unset from one that was set to an empty string, since the two are
    // restored differently.
    bool had_ = false;
    std::string old_;
};

}  // namespace

TEST(NativePath, SeparatorsAndDrives) {
    // A drive letter and its colon are dropped, so "c:adat" becomes the relative "adat" while
    // "C:\\tervix" keeps its leading slash. Runs of separators shrink to one.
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
    fs::create_directories(root + "/ÁRU");  // UTF-8 on disk, CP1250 in the program
    spit(root + "/ÁRU/Név.txt", "x");
    // Two folders that differ in letter case alone need a case-sensitive file system. They decide
    // which one wins when a request matches both.
    fs::create_directories(root + "/Dup");
    fs::create_directories(root + "/dup");

    // Both columns are relative to root. Resolution replaces the spelling of components that exist
    // and changes nothing else: "." and ".." stay in the text, and from the first missing
    // component on the rest is left as it was written.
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
    // For a root of /tmp/x this makes C:\tmp\x, so the drive, the separators and the letter case
    // all have to be handled in one call.
    for (char& ch : winRoot)
        if (ch == '/') ch = '\\';
    EXPECT_EQ(sys::ResolvePath(AnsiString(winRoot + "\\ADAT\\sub\\File.Txt")), AnsiString(root + "/Adat/Sub/file.txt"));

    // The file functions go through the resolution.
    EXPECT_TRUE(sys::FileExists(AnsiString(root + "\\ADAT\\CIKK.DB")));
    // A folder does not count as a file, even when its name matches.
    EXPECT_FALSE(sys::FileExists(AnsiString(root + "\\ADAT")));
    EXPECT_TRUE(sys::DirectoryExists(AnsiString(root + "\\adat\\SUB")));
    EXPECT_EQ(sys::FileSize(AnsiString(root + "/adat/cikk.db")), 1);
    // A missing file gives -1, which keeps it apart from an empty file with size 0.
    EXPECT_EQ(sys::FileSize(AnsiString(root + "/adat/nincs.db")), -1);
}

TEST_F(FilesTest, RelativePathsResolveFromTheCurrentFolder) {
    fs::create_directories(root + "/Adat");
    spit(root + "/Adat/Cikk.DB", "x");
    // The current folder belongs to the whole process and root is deleted after the test, so the
    // old one is restored at the end.
    AnsiString old = sys::GetCurrentDir();
    ASSERT_TRUE(sys::SetCurrentDir(AnsiString(root)));
    // ResolvePath corrects the spelling but keeps a relative path relative. ExpandFileName below
    // also puts the current folder in front and folds "ADAT\\.." away.
    EXPECT_EQ(sys::ResolvePath("adat\\cikk.db"), "Adat/Cikk.DB");
    EXPECT_EQ(sys::ResolvePath("adat\\uj.db"), "Adat/uj.db");
    EXPECT_EQ(sys::ExpandFileName("ADAT\\..\\adat\\cikk.db"), AnsiString(root + "/Adat/Cikk.DB"));
    ASSERT_TRUE(sys::SetCurrentDir(old));
}

TEST(PathText, PartsOfAPath) {
    // The rows hold the edges of the splitting rules. A root such as "/" or "C:\\" keeps its
    // separator as a folder, a drive colon separates like a slash, the dot in "/a/b.c/d" belongs
    // to the folder and starts no extension, and of several dots in a name the last one counts.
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
        // A name without an extension gets the new one appended, and "a.tar.gz" loses just its
        // last part.
        EXPECT_EQ(sys::ChangeFileExt(c.in, ".bak"), c.changed) << c.in;
    }
    // The backslash variant adds a backslash where the path delimiter variant adds a slash.
    // Neither converts the separators already in the path.
    EXPECT_EQ(IncludeTrailingBackslash("C:\\adat"), "C:\\adat\\");
    EXPECT_EQ(IncludeTrailingPathDelimiter("/adat"), "/adat/");
    EXPECT_EQ(IncludeTrailingPathDelimiter("/adat/"), "/adat/");
    EXPECT_EQ(ExcludeTrailingPathDelimiter("/adat/"), "/adat");
    EXPECT_EQ(ExcludeTrailingBackslash("C:\\adat\\"), "C:\\adat");
    // The root itself keeps its slash, since without it the path would be empty.
    EXPECT_EQ(ExcludeTrailingPathDelimiter("/"), "/");
    EXPECT_EQ(sys::JoinPath("a/", "/b"), "a/b");
    EXPECT_EQ(sys::JoinPath("a", "b"), "a/b");
}

TEST(PathText, WildcardMasks) {
    // "*.*" also matches names without a dot, and an empty mask matches anything. In "abcabd"
    // against "*abd" the first try fails at "c", so the matcher has to go back and let the star
    // take "abc".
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
    // This folder has a name that fits the mask, so ListFiles has to leave it out by type and not
    // by name.
    fs::create_directories(root + "/d.txt");
    auto files = sys::ListFiles(AnsiString(root), "*.txt");
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0], "a.TXT");
    EXPECT_EQ(files[1], "b.txt");
    auto all = sys::ListDir(AnsiString(root));
    // The size is asserted first because the next line reads the fourth entry. In sorted order the
    // folder d.txt comes last.
    ASSERT_EQ(all.size(), 4u);
    EXPECT_TRUE(all[3].IsDir);
    EXPECT_TRUE(sys::ListDir(AnsiString(root + "/nincs")).empty());
}

TEST_F(FilesTest, CreatesFoldersWithTheirParents) {
    fs::create_directories(root + "/Adat");
    // The existing Adat must be found in spite of the capitals. Otherwise a second folder named
    // ADAT would appear beside it, which the check two lines below rules out.
    EXPECT_TRUE(sys::ForceDirectories(AnsiString(root + "\\ADAT\\egy\\ketto")));
    EXPECT_TRUE(fs::is_directory(root + "/Adat/egy/ketto"));
    EXPECT_FALSE(fs::exists(root + "/ADAT"));
    EXPECT_TRUE(sys::ForceDirectories(AnsiString(root + "/adat/egy")));  // exists already

    spit(root + "/file", "x");
    // A regular file stands where a parent folder is needed, so the call fails.
    EXPECT_FALSE(sys::ForceDirectories(AnsiString(root + "/file/sub")));
    // CreateDir reports failure for a folder that exists, whereas ForceDirectories counts it as
    // success.
    EXPECT_FALSE(sys::CreateDir(AnsiString(root + "/Adat")));
    EXPECT_TRUE(sys::CreateDir(AnsiString(root + "/Uj")));
    EXPECT_FALSE(sys::RemoveDir(AnsiString(root + "/adat")));  // not empty
    EXPECT_TRUE(sys::RemoveDirTree(AnsiString(root + "/adat")));
    EXPECT_FALSE(fs::exists(root + "/Adat"));
}

TEST_F(FilesTest, DeleteRenameCopy) {
    spit(root + "/Forras.txt", "forras");
    spit(root + "/Cel.txt", "cel");
    // The target is written "cel.txt" but Cel.txt is on disk. The ban on overwriting has to see
    // the file under its real name.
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
    // No second cel.txt or forras.txt in lower case may have appeared during the copies; the
    // existing file was overwritten under its own spelling.
    EXPECT_EQ(namesIn(root), (std::vector<std::string>{"Cel.txt", "Forras.txt"}));
}

TEST_F(FilesTest, AtomicWriteReplacesAndKeepsPermissions) {
    std::string target = root + "/Celfajl.ini";
    spit(target, "old");
    // The new content arrives in a new file that takes over the name, so the mode has to be
    // carried across explicitly. 0640 is chosen apart from the usual 0644 and 0600 so that a lost
    // mode shows.
    chmod(target.c_str(), 0640);
    ASSERT_TRUE(sys::AtomicWriteFile(AnsiString(root + "/CELFAJL.INI"), "new content"));
    EXPECT_EQ(slurp(target), "new content");
    struct stat st;
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(namesIn(root), std::vector<std::string>{"Celfajl.ini"});

    // Through a link, when the caller asks to follow it: the linked file changes, the link stays.
    fs::create_symlink(target, root + "/link.ini");
    // Replacing the name directly would turn the link into a regular file. With kFollow the path
    // is first led to the linked file, and that one is replaced.
    ASSERT_TRUE(sys::AtomicWriteFile(AnsiString(root + "/LINK.ini"), "via link", sys::LinkAtTarget::kFollow));
    EXPECT_TRUE(fs::is_symlink(root + "/link.ini"));
    EXPECT_EQ(slurp(target), "via link");
    fs::remove(root + "/link.ini");

    ASSERT_TRUE(sys::AtomicWriteFile(AnsiString(root + "/uj.txt"), ""));
    EXPECT_TRUE(fs::exists(root + "/uj.txt"));
    // A missing parent folder is an error here; the write does not create it.
    EXPECT_FALSE(sys::AtomicWriteFile(AnsiString(root + "/nincs/uj.txt"), "x"));
}

// A writer told to replace a link at its target: whatever the link names stays untouched, the
// link becomes a regular file of its own, with no permission bits taken from the link's target.
TEST_F(FilesTest, AtomicFileCanReplaceALinkInsteadOfFollowingIt) {
    struct Case {
        const char* what;
        bool victimExists;
    };
    for (const Case& c : {Case{"a link to another file", true}, Case{"a dangling link", false}}) {
        SCOPED_TRACE(c.what);
        const std::string victim = root + "/masik.txt", target = root + "/export.txt";
        if (c.victimExists) {
            spit(victim, "eredeti");
            // 0604 is an unlikely mode for a new file, so finding it on the result would mean that
            // it was copied through the link.
            chmod(victim.c_str(), 0604);
        }
        fs::create_symlink(victim, target);
        {
            sys::AtomicFile f(AnsiString(target), sys::LinkAtTarget::kReplace);
            // With kReplace the path stays that of the link itself. Under kFollow it would be the
            // path of the file behind the link.
            EXPECT_EQ(f.Path(), AnsiString(target));
            f.Write("uj");
            f.Commit();
        }
        EXPECT_FALSE(fs::is_symlink(target));
        EXPECT_EQ(slurp(target), "uj");
        struct stat st;
        ASSERT_EQ(stat(target.c_str(), &st), 0);
        EXPECT_NE(st.st_mode & 0777, 0604u);
        if (c.victimExists) {
            EXPECT_EQ(slurp(victim), "eredeti");
        } else {
            // Following the dangling link would have created this file.
            EXPECT_FALSE(fs::exists(victim));
        }
        // Removing a name that does not exist is no error, so both rows can share this cleanup.
        fs::remove(victim);
        fs::remove(target);
        EXPECT_TRUE(namesIn(root).empty());
    }
}

// A log is appended to only as a regular file of one name: whatever was planted at its name
// (a link to another file of the user, a second name of one, a FIFO) is refused and left as it
// was, never truncated or given other rights. A log takes the mode of the folder it is in (0660
// where a group shares the folder, 0644 elsewhere), and one grown beyond its bound is put aside.
TEST_F(FilesTest, ALogIsAppendedOnlyAsARegularFileOfItsOwn) {
    // One thing found at the log's name before the open. The plant function sets it up, opens
    // tells whether the log may be used, and mode and content are checked just for rows that open.
    struct Case {
        const char* name;
        mode_t folder;
        std::function<void(const std::string& log, const std::string& victim)> plant;
        bool opens;
        mode_t mode;           // of the log after the open
        const char* content;   // of the log after one line was written
    };
    const auto nothing = [](const std::string&, const std::string&) {};
    const Case cases[] = {
        {"a new log", 0700, nothing, true, 0644, "sor\n"},
        {"a new log in a folder a group shares", 02770, nothing, true, 0660, "sor\n"},
        {"an old log of the user's in a shared folder", 02770,
         [](const std::string& log, const std::string&) {
             // The temporary stream closes at the end of this statement, so the line is written
             // before the chmod that follows.
             std::ofstream(log) << "regi\n";
             ::chmod(log.c_str(), 0644);
         },
         true, 0660, "regi\nsor\n"},
        {"a link to another file", 0700, [](const std::string& log, const std::string& victim) { fs::create_symlink(victim, log); },
         false, 0, nullptr},
        {"a dangling link", 0700,
         [](const std::string& log, const std::string& victim) {
             fs::remove(victim);
             fs::create_symlink(victim, log);
         },
         false, 0, nullptr},
        {"a second name of another file", 0700, [](const std::string& log, const std::string& victim) { fs::create_hard_link(victim, log); },
         false, 0, nullptr},
        {"a FIFO", 0700, [](const std::string& log, const std::string&) { ::mkfifo(log.c_str(), 0600); }, false, 0, nullptr},
        {"a log beyond its bound", 0700,
         [](const std::string& log, const std::string&) { std::ofstream(log) << std::string(200, 'x'); }, true, 0644, "sor\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = root + "/log", log = folder + "/tervix.log", victim = root + "/sajat.txt";
        // The folder is created with a mode cut by the umask, so its exact rights, including the
        // set-group-ID bit, are given by a separate chmod.
        fs::create_directories(folder);
        ::chmod(folder.c_str(), c.folder);
        spit(victim, "a felhasznalo fajlja");
        ::chmod(victim.c_str(), 0600);
        // Planting comes after the victim exists, because a hard link can be made just to an
        // existing file. The dangling row removes the victim again before linking.
        c.plant(log, victim);
        // The bound is 100 bytes and the oversized log holds 200, so that one is moved aside and a
        // new log starts. For the FIFO row the call must also return at all: opening a FIFO for
        // writing normally waits for a reader.
        const int fd = sys::OpenAppendLog(AnsiString(log), 100);
        if (c.opens) {
            ASSERT_GE(fd, 0) << std::strerror(errno);
            ASSERT_EQ(::write(fd, "sor\n", 4), 4);
            ::close(fd);
            EXPECT_EQ(slurp(log), c.content);
            struct stat st {};
            // lstat looks at the name itself, so a link left in place would not pass for the file
            // behind it.
            ASSERT_EQ(::lstat(log.c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, c.mode);
        } else {
            EXPECT_LT(fd, 0);
            if (fd >= 0) ::close(fd);
        }
        // The victim is missing after the dangling row. Had the open followed that link, the file
        // would exist here with other content and the comparison would fail.
        if (fs::exists(victim)) {
            EXPECT_EQ(slurp(victim), "a felhasznalo fajlja");
            struct stat st {};
            ASSERT_EQ(::stat(victim.c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, 0600u);
        }
        if (std::string(c.name) == "a log beyond its bound") {
            EXPECT_EQ(slurp(log + ".1"), std::string(200, 'x')) << "the old log is put aside";
        }
        // Each row starts from nothing, so a log or a mode from one row cannot influence the next.
        fs::remove_all(folder);
        fs::remove(victim);
    }
}

TEST_F(FilesTest, AtomicWriteFailureKeepsTheOldFile) {
    std::string target = root + "/adat.ini";
    spit(target, "old");
    // A file size limit makes the write fail half-way, as a full disk would.
    struct rlimit old;
    getrlimit(RLIMIT_FSIZE, &old);
    struct rlimit small = old;
    // Lowering just the soft limit leaves the hard limit alone, which lets the test raise it
    // again. A write of 1000 bytes passes 16 and must fail.
    small.rlim_cur = 16;
    // By default this signal ends the process when a file grows past the limit. When it is ignored
    // the write returns an error instead, so it has to be ignored before the limit is in force.
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool ok = sys::AtomicWriteFile(AnsiString(target), std::string(1000, 'x'));
    // The two interfaces report the same failure differently: AtomicWriteFile returns false, while
    // AtomicFile throws EFCreateError.
    bool threw = false;
    try {
        sys::AtomicFile f{AnsiString(target)};
        f.Write(std::string(1000, 'y'));
        f.Commit();
    } catch (const EFCreateError&) {
        threw = true;
    }
    // The limit applies to every file the process writes, so it is lifted before the results are
    // checked; that is why they wait in ok and threw.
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
        // The object leaves its scope without Commit, so its destructor has to drop the temporary
        // file and leave the target alone.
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
        // After Commit the new content is already in place, so a late write has no file to go to
        // and is refused.
        EXPECT_THROW(f.Write("late"), EFCreateError);
    }
    EXPECT_EQ(slurp(target), "one two");
    // A folder in the way: the rename fails, the temporary goes.
    fs::create_directories(root + "/mappa");
    // A file cannot be renamed over a folder. The failure comes at the last step, when the
    // temporary file already exists and has to be removed.
    EXPECT_FALSE(sys::AtomicWriteFile(AnsiString(root + "/mappa"), "x"));
    EXPECT_EQ(namesIn(root), (std::vector<std::string>{"adat.ini", "mappa"}));
}

TEST_F(FilesTest, TemporaryFilesAndFolders) {
    EnvGuard tmp("TMPDIR");
    tmp.Set(root);
    EXPECT_EQ(sys::TempFolder(), AnsiString(root));
    AnsiString f = sys::MakeTempFile("szla");
    // SubString counts from 1, and "/szla" has 5 characters, so this cuts out the folder and the
    // prefix and leaves the generated tail aside.
    EXPECT_EQ(f.SubString(1, root.size() + 5), AnsiString(root + "/szla"));
    EXPECT_TRUE(fs::is_regular_file(f.c_str()));
    AnsiString d = sys::MakePrivateTempFolder("priv");
    struct stat st;
    ASSERT_EQ(stat(d.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // A TMPDIR that names no existing folder is passed over and /tmp is used.
    tmp.Set(root + "/nincs");
    EXPECT_EQ(sys::TempFolder(), "/tmp");
}

TEST_F(FilesTest, InstallationFolders) {
    // All variables that take part in the choice are guarded, since the test changes or unsets
    // each of them and the calls after it should see the caller's values.
    EnvGuard own("TERVIX_CONFIG"), xdg("XDG_CONFIG_HOME"), home("HOME");
    EnvGuard data("TERVIX_DATA"), xdgData("XDG_DATA_HOME"), prog("TERVIX_PROGRAM_DATA");

    // The order of precedence is tested from the top by removing one variable at a time. The
    // program's own variable is used as it stands, XDG_CONFIG_HOME gets "tervix" appended, and
    // HOME gets ".config/tervix".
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

    // HOME still points below root from the lines above, so the fallback for the data folder stays
    // inside the test folder.
    data.Unset();
    xdgData.Unset();
    EXPECT_EQ(sys::DataRoot(), AnsiString(root + "/home/.local/share/tervix"));
    data.Set(root + "/adat");
    EXPECT_EQ(sys::DataRoot(), AnsiString(root + "/adat"));

    prog.Set(root + "/prog");
    EXPECT_EQ(sys::ProgramDataFolder(), AnsiString(root + "/prog"));
    EXPECT_FALSE(fs::exists(root + "/prog"));  // never created
    // Without the variable the program data comes from the data folder of the source tree.
    prog.Unset();
    EXPECT_EQ(sys::ProgramDataFolder(), AnsiString(std::string(TERVIX_SOURCE_DIR) + "/data"));
}

// The rights of what the program makes for its data, by the folder it goes into: the user's
// alone, or the group's too where the folder is shared with a group on purpose; whatever the
// umask, and never for others. A folder that exists keeps its rights.
struct DataRightsCase {
    const char* name;
    mode_t parent;           // the folder the program makes in
    // The mode of the first folder made, and of a data file placed directly in the parent.
    mode_t folder, file;     // what it makes there
    bool otherGroup = false;  // the folder above is of a group other than the user's
};
// An arbitrary group number. If the test happens to run with it as its own effective group, the
// next number is used so that the two still differ.
constexpr gid_t kOtherGroup = 4242;

class DataRights : public FilesTest, public ::testing::WithParamInterface<DataRightsCase> {};

TEST_P(DataRights, FollowTheFolderAbove) {
    const DataRightsCase& c = GetParam();
    // A fixed umask makes the outcome the same on every machine. It would give folders 0755 and
    // files 0644, which matches none of the expected modes, so the rights must be set explicitly.
    const mode_t oldMask = ::umask(022);
    const std::string parent = root + "/felette";
    fs::create_directories(parent);
    // The user id of -1 leaves the owner as it is. Giving a folder to a group one does not belong
    // to needs privileges, so without them the row is skipped and not failed.
    if (c.otherGroup && ::chown(parent.c_str(), static_cast<uid_t>(-1), ::getegid() == kOtherGroup ? kOtherGroup + 1 : kOtherGroup) != 0)
        GTEST_SKIP() << "the test cannot give a folder another group";
    ::chmod(parent.c_str(), c.parent);
    struct stat above {};
    ASSERT_EQ(::stat(parent.c_str(), &above), 0);
    // Two levels are created at once, because the inner folder must follow the rights of the one
    // just made above it.
    EXPECT_TRUE(sys::ForceDataDirectories(AnsiString(parent + "/adat/001")));
    const int fd = ::open((parent + "/adat.db3").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
    sys::SetDataFileMode(fd, AnsiString(parent));
    ::close(fd);
    ::umask(oldMask);
    struct stat st {};
    for (const std::string& made : {parent + "/adat", parent + "/adat/001"}) {
        ASSERT_EQ(::stat(made.c_str(), &st), 0) << made;
        // The inner folder is judged by "adat" and not by parent: where "adat" is shared it
        // becomes 02770 as well, otherwise 0700.
        EXPECT_EQ(st.st_mode & 07777, made == parent + "/adat" ? c.folder : (c.folder & S_IWGRP ? 02770u : 0700u)) << made;
        if (c.folder & S_IWGRP) {
            // In the row with mode 0770 the parent has no set-group-ID bit, so a new folder would
            // normally get the group of the process. The group has to be handed on explicitly.
            EXPECT_EQ(st.st_gid, above.st_gid) << made << ": shared with the group of the folder above";
        }
    }
    ASSERT_EQ(::stat((parent + "/adat.db3").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.file);
    // The mode can also be asked for by folder alone, and the answer has to agree with what was
    // set on the open file.
    EXPECT_EQ(sys::DataFileMode(AnsiString(parent)), static_cast<int>(c.file));
    ASSERT_EQ(::stat(parent.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.parent) << "the folder above keeps its rights";
}

// Group write permission alone does not make a folder shared: 0775 with the user's own group stays
// private. It takes the set-group-ID bit or a different group, and a folder that others may write
// to is treated as private even then.
INSTANTIATE_TEST_SUITE_P(Folders, DataRights,
                         ::testing::Values(DataRightsCase{"Private", 0700, 0700, 0600},
                                           DataRightsCase{"MadeWithTheUmask", 0755, 0700, 0600},
                                           DataRightsCase{"ReadableByTheGroup", 0750, 0700, 0600},
                                           DataRightsCase{"SharedWithAGroup", 02770, 02770, 0660},
                                           // group-writable by a umask of 002: the user's own group
                                           DataRightsCase{"GroupWritable", 0775, 0700, 0600},
                                           DataRightsCase{"GroupWritableOfAnotherGroup", 0770, 02770, 0660, true},
                                           // a folder anyone may write, as /tmp
                                           DataRightsCase{"AnyoneWrites", 01777, 0700, 0600},
                                           DataRightsCase{"AnyoneWritesOfAnotherGroup", 01777, 0700, 0600, true}),
                         [](const ::testing::TestParamInfo<DataRightsCase>& i) { return std::string(i.param.name); });

TEST_F(FilesTest, TheDataRootIsMadePrivate) {
    EnvGuard data("TERVIX_DATA");
    data.Set(root + "/uj/adat");
    const mode_t oldMask = ::umask(022);
    const AnsiString made = sys::DataRoot();
    ::umask(oldMask);
    EXPECT_EQ(made, AnsiString(root + "/uj/adat"));
    struct stat st {};
    // Both the folder asked for and the parent made on the way are checked; plain creation under
    // this umask would leave them at 0755.
    for (const std::string& f : {root + "/uj", root + "/uj/adat"}) {
        ASSERT_EQ(::stat(f.c_str(), &st), 0) << f;
        EXPECT_EQ(st.st_mode & 07777, 0700u) << f;
    }
}

TEST(FileDates, UnixTimesInTheLocalCalendar) {
    // In a POSIX zone string the sign runs against common use, so "CET-1" lies one hour east of
    // UTC. 1483228799 is 2016-12-31 23:59:59 UTC and therefore 00:59:59 on the first of January
    // there. Serial 25569 is 1970-01-01, and one day of -86400 seconds gives 25568.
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
            // A changed TZ is reliably taken up after tzset, so each row calls it before
            // converting.
            tzset();
            // The two sides are computed in different ways and may differ in the last bits, which
            // this comparison tolerates.
            EXPECT_DOUBLE_EQ(sys::FileDateToDateTime(c.seconds), c.expected) << c.tz << " " << c.seconds;
        }
    }
    tzset();  // the zone of the environment again
}

// ---- names at the operating system -----------------------------------------------------------

namespace {

// The raw names of a folder as the system lists them.
std::set<std::string> rawNames(const std::string& folder) {
    // A set makes the result independent of the order in which the system lists the names. A
    // folder that cannot be opened gives an empty set, the same as an empty folder.
    std::set<std::string> out;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string n = e->d_name;
            if (n != "." && n != "..") out.insert(n);
        }
        closedir(d);
    }
    return out;
}

// Restores the current folder on the way out.
class CwdGuard {
public:
    CwdGuard() {
        // With a null buffer getcwd allocates the result itself, so it has to be freed; freeing
        // null after a failure does no harm.
        char* c = getcwd(nullptr, 0);
        old_ = c ? c : "/";
        std::free(c);
    }
    // The odd form discards the result without a compiler warning. A destructor could not do
    // anything useful about a failure here.
    ~CwdGuard() { (void)!chdir(old_.c_str()); }

private:
    std::string old_;
};

}  // namespace

TEST(OsPath, ConvertsBetweenCp1250AndUtf8) {
    const struct {
        AnsiString cp;
        std::string os;
    } cases[] = {
        {"adat/cikk.db", "adat/cikk.db"},
        {"/home/józsef/árvíztűrő tükörfúrógép"_a, "/home/józsef/árvíztűrő tükörfúrógép"},
        {"ÁRVÍZTŰRŐ TÜKÖRFÚRÓGÉP"_a, "ÁRVÍZTŰRŐ TÜKÖRFÚRÓGÉP"},
        {"Łódź/ťažký/Žluť"_a, "Łódź/ťažký/Žluť"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sys::ToOsPath(c.cp), c.os) << c.os;
        AnsiString back;
        EXPECT_TRUE(sys::TryFromOsPath(c.os, back)) << c.os;
        EXPECT_EQ(back, c.cp) << c.os;
    }
    // Every byte comes back unchanged, so any name the program makes can be found again.
    std::string all;
    // Byte 0 is left out because a path cannot contain it. The bytes to which CP1250 assigns no
    // character are included and have to come back as well.
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(sys::FromOsPath(sys::ToOsPath(AnsiString(all))), AnsiString(all));
}

TEST(OsPath, NamesCp1250CannotHoldAreRefused) {
    const char* cases[] = {
        "ñandú.txt",        // a letter outside CP1250
        "/home/日本",
        "\xC1RU",           // CP1250 bytes: not UTF-8
        "a\xC3",            // a cut sequence
        "\xC0\xAF" "etc",   // an overlong "/"
        "\xED\xA0\x80",     // a surrogate
    };
    for (const char* c : cases) {
        // Filled beforehand to show that a refused name empties the output and does not leave an
        // old value in it.
        AnsiString out = "x";
        EXPECT_FALSE(sys::TryFromOsPath(c, out)) << c;
        EXPECT_TRUE(out.IsEmpty()) << c;
        EXPECT_TRUE(sys::FromOsPath(c).IsEmpty()) << c;
    }
}

TEST_F(FilesTest, AccentedNamesAreUtf8OnDisk) {
    const struct {
        const char* os;  // the name on disk
        AnsiString cp;   // the name in the program
        bool folder;
    } cases[] = {
        {"árvíz.txt", "árvíz.txt"_a, false},
        {"ÁRVÍZTŰRŐ", "ÁRVÍZTŰRŐ"_a, true},
        {"Łódź.db", "Łódź.db"_a, false},
        {"ťažký tükör", "ťažký tükör"_a, true},
        {"Őrség.ini", "Őrség.ini"_a, false},
    };
    const AnsiString base(root);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.os);
        const AnsiString path = base + "/" + c.cp;
        if (c.folder) ASSERT_TRUE(sys::CreateDir(path));
        else ASSERT_TRUE(sys::AtomicWriteFile(path, "tartalom"));
        // Comparing the whole set shows two things at once: the name on disk has exactly these
        // UTF-8 bytes, and no second file under another spelling came into being.
        EXPECT_EQ(rawNames(root), std::set<std::string>{c.os});

        // Exact and in the other letter case, as a whole and through a listing.
        for (const AnsiString& name : {c.cp, c.cp.UpperCase(), c.cp.LowerCase()}) {
            // Whatever spelling is asked for, the answer is the one on disk. This needs upper and
            // lower case pairs of the accented CP1250 letters too.
            EXPECT_EQ(sys::ResolvePath(base + "/" + name), path) << name;
            EXPECT_EQ(c.folder ? sys::DirectoryExists(base + "/" + name) : sys::FileExists(base + "/" + name), true);
            // The name serves as a mask here, so the mask comparison has to ignore the case of
            // accented letters as well.
            auto listed = sys::ListDir(base, name);
            ASSERT_EQ(listed.size(), 1u) << name;
            EXPECT_EQ(listed[0].Name, c.cp);
            EXPECT_EQ(listed[0].IsDir, c.folder);
        }
        if (!c.folder) {
            std::string bytes;
            EXPECT_TRUE(sys::ReadFileBytes(base + "/" + c.cp.UpperCase(), bytes));
            EXPECT_EQ(bytes, "tartalom");
            EXPECT_EQ(sys::FileSize(base + "/" + c.cp.LowerCase()), 8);
            ASSERT_TRUE(sys::CopyFile(path, base + "/másolat "_a + c.cp, false));
            EXPECT_EQ(slurp(root + "/másolat " + c.os), "tartalom");
            // Deleting the copy under its capitalised name leaves one entry, which the check after
            // the rename relies on.
            EXPECT_TRUE(sys::DeleteFile(base + "/MÁSOLAT "_a + c.cp.UpperCase()));
        }

        const AnsiString renamed = base + "/régi "_a + c.cp;
        ASSERT_TRUE(sys::RenameFile(base + "/" + c.cp.UpperCase(), renamed));
        EXPECT_EQ(rawNames(root), std::set<std::string>{"régi " + std::string(c.os)});
        const AnsiString other = base + "/RÉGI "_a + c.cp.UpperCase();
        EXPECT_TRUE(c.folder ? sys::RemoveDir(other) : sys::DeleteFile(other));
        // The folder has to be empty again, since the next round compares its full content with a
        // single name.
        EXPECT_TRUE(rawNames(root).empty());
    }
}

TEST_F(FilesTest, AccentedFoldersResolveComponentByComponent) {
    const AnsiString base(root);
    ASSERT_TRUE(sys::ForceDirectories(base + "/ÁRVÍZ/Tűrő"_a));
    // Both folders are written in the other case with backslashes. The file has to land in the
    // existing folders, while its own new name is kept as given.
    ASSERT_TRUE(sys::AtomicWriteFile(base + "\\árvíz\\TŰRŐ\\fúrógép.txt"_a, "x"));
    EXPECT_TRUE(fs::is_regular_file(root + "/ÁRVÍZ/Tűrő/fúrógép.txt"));
    EXPECT_EQ(sys::ResolvePath(base + "/árvíz/tűrő/FÚRÓGÉP.TXT"_a), base + "/ÁRVÍZ/Tűrő/fúrógép.txt"_a);
    // The first component exists and takes its spelling from the disk; the missing one and what
    // follows it stay as written.
    EXPECT_EQ(sys::ResolvePath(base + "/árvíz/új/x.txt"_a), base + "/ÁRVÍZ/új/x.txt"_a);
    EXPECT_EQ(sys::ListFiles(base + "/árvíz/tűrő"_a, "F*.TXT"), std::vector<AnsiString>{"fúrógép.txt"_a});

    // A followed link with an accented name: the file it names is replaced, the link stays.
    fs::create_symlink(root + "/ÁRVÍZ/Tűrő/fúrógép.txt", root + "/hivatkozás.txt");
    sys::AtomicFile f(base + "/HIVATKOZÁS.TXT"_a, sys::LinkAtTarget::kFollow);
    // The link is found in spite of the capitals, and the path reported is that of the file it
    // points to.
    EXPECT_EQ(f.Path(), base + "/ÁRVÍZ/Tűrő/fúrógép.txt"_a);
    f.Write("új"_a);
    f.Commit();
    EXPECT_TRUE(fs::is_symlink(root + "/hivatkozás.txt"));
    // Only names are converted to UTF-8. The content is written as it is, so the first letter
    // remains the single CP1250 byte 0xFA.
    EXPECT_EQ(slurp(root + "/ÁRVÍZ/Tűrő/fúrógép.txt"), "\xFAj");

    EXPECT_TRUE(sys::RemoveDirTree(base + "/árvíz"_a));
    EXPECT_FALSE(fs::exists(root + "/ÁRVÍZ"));
}

TEST_F(FilesTest, SystemNamesCp1250CannotHoldArePassedOver) {
    // One folder and two files that have no CP1250 name are mixed with an ordinary file. Listing
    // must leave them out without giving up on the rest.
    fs::create_directories(root + "/sub/ñandú");
    spit(root + "/sub/ñandú.txt", "x");
    spit(root + "/sub/\xC1RU", "x");  // not UTF-8
    spit(root + "/sub/ok.txt", "x");
    const AnsiString sub(root + "/sub");
    auto listed = sys::ListDir(sub);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].Name, "ok.txt");
    // The "?" a lossy conversion would give must not find the file.
    EXPECT_EQ(sys::ResolvePath(sub + "/?ANDÚ.TXT"_a), sub + "/?ANDÚ.TXT"_a);
    EXPECT_FALSE(sys::FileExists(sub + "/?andú.txt"_a));
    EXPECT_FALSE(sys::DirectoryExists(sub + "/?andú"_a));
    // Removing the folder takes them along.
    EXPECT_TRUE(sys::RemoveDirTree(sub));
    EXPECT_FALSE(fs::exists(root + "/sub"));
}

TEST_F(FilesTest, CurrentFolderWithAccentedName) {
    // Declared first, so the old current folder is restored on any way out of the test and before
    // TearDown deletes root.
    CwdGuard guard;
    const AnsiString folder = AnsiString(root) + "/Ékezetes mappa"_a;
    ASSERT_TRUE(sys::CreateDir(folder));
    ASSERT_TRUE(sys::SetCurrentDir(AnsiString(root) + "/ÉKEZETES MAPPA"_a));
    EXPECT_EQ(sys::GetCurrentDir(), folder);
    EXPECT_EQ(sys::ExpandFileName("..\\ékezetes mappa\\új.txt"_a), folder + "/új.txt"_a);

    // A folder CP1250 cannot name: relative paths still reach the right files.
    fs::create_directories(root + "/ñ");
    // The system call is used directly because no AnsiString can hold this name.
    ASSERT_EQ(chdir((root + "/ñ").c_str()), 0);
    EXPECT_TRUE(sys::GetCurrentDir().IsEmpty());
    // With no nameable current folder there is nothing to put in front, so the path stays relative
    // and just its separator is converted. The system still resolves it from the right place, as
    // the next lines show.
    EXPECT_EQ(sys::ExpandFileName("adat\\új.txt"_a), "adat/új.txt"_a);
    ASSERT_TRUE(sys::AtomicWriteFile("új.txt"_a, "x"));
    EXPECT_TRUE(fs::exists(root + "/ñ/új.txt"));
    EXPECT_TRUE(sys::FileExists("ÚJ.TXT"_a));
}

TEST_F(FilesTest, EnvironmentFoldersWithAccentedNames) {
    EnvGuard config("TERVIX_CONFIG"), xdgConfig("XDG_CONFIG_HOME"), home("HOME");
    EnvGuard data("TERVIX_DATA"), xdgData("XDG_DATA_HOME"), prog("TERVIX_PROGRAM_DATA");
    // The list lets each round clear all the variables before setting the one under test.
    EnvGuard* all[] = {&config, &xdgConfig, &home, &data, &xdgData, &prog};
    const struct {
        EnvGuard* var;
        const char* value;     // below root, UTF-8
        const char* expected;  // below root, UTF-8
        // A pointer to the function whose answer depends on the variable, so one loop covers three
        // different folders.
        AnsiString (*folder)();
        bool created;
    } cases[] = {
        {&data, "/józsef/adat", "/józsef/adat", sys::DataRoot, true},
        {&xdgData, "/Ádám", "/Ádám/tervix", sys::DataRoot, true},
        {&home, "/home/Gábor", "/home/Gábor/.local/share/tervix", sys::DataRoot, true},
        {&config, "/beállítások", "/beállítások", sys::ConfigFolder, true},
        {&home, "/home/Ödön", "/home/Ödön/.config/tervix", sys::ConfigFolder, true},
        {&prog, "/programadatok-ű", "/programadatok-ű", sys::ProgramDataFolder, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // A variable of higher precedence left over from an earlier round would hide the one being
        // tested.
        for (EnvGuard* g : all) g->Unset();
        c.var->Set(root + c.value);
        AnsiString got = c.folder();
        EXPECT_EQ(got, sys::FromOsPath(root + c.expected));
        EXPECT_EQ(fs::is_directory(root + c.expected), c.created);
        // The program data folder is just named and not made, so there is nothing to write into.
        if (!c.created) continue;
        // The folder works with the file functions, in any letter case.
        ASSERT_TRUE(sys::AtomicWriteFile(got + "/cég.ini"_a, "x"));
        EXPECT_TRUE(fs::is_regular_file(root + c.expected + "/cég.ini"));
        // root is plain ASCII and has the same length in both encodings, so this cuts off exactly
        // the part below it, the part that may hold accented letters.
        const AnsiString below = got.SubString(static_cast<int>(root.size()) + 1, got.Length());
        EXPECT_TRUE(sys::FileExists(AnsiString(root) + below.UpperCase() + "/CÉG.INI"_a));
    }

    // A name CP1250 cannot hold is refused with a message naming the variable; nothing is created.
    const struct {
        EnvGuard* var;
        const char* name;
        AnsiString (*folder)();
    } refused[] = {
        {&data, "TERVIX_DATA", sys::DataRoot},
        {&xdgData, "XDG_DATA_HOME", sys::DataRoot},
        {&home, "HOME", sys::ConfigFolder},
        {&config, "TERVIX_CONFIG", sys::ConfigFolder},
        {&prog, "TERVIX_PROGRAM_DATA", sys::ProgramDataFolder},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        for (EnvGuard* g : all) g->Unset();
        c.var->Set(root + "/ñandú");
        try {
            c.folder();
            ADD_FAILURE() << "no exception";
        } catch (const EInOutError& e) {
            // Pos counts from 1 and gives 0 when the text is not found.
            EXPECT_GT(e.Message.Pos(c.name), 0) << e.Message;
        }
        // The three checks cover the name in UTF-8, the name with a question mark from a lossy
        // conversion, and that last form written as raw CP1250 bytes.
        EXPECT_FALSE(fs::exists(root + "/ñandú"));
        EXPECT_FALSE(fs::exists(root + "/?andú"));
        EXPECT_FALSE(fs::exists(root + "/?and\xFA"));
    }
}

TEST_F(FilesTest, TemporaryFilesInAnAccentedFolder) {
    EnvGuard tmp("TMPDIR");
    fs::create_directories(root + "/átmeneti");
    tmp.Set(root + "/átmeneti");
    const AnsiString folder = AnsiString(root) + "/átmeneti"_a;
    EXPECT_EQ(sys::TempFolder(), folder);
    AnsiString f = sys::MakeTempFile("számla"_a);
    // "/számla" has 7 characters, and in CP1250 each takes one byte; in UTF-8 it would be 8.
    EXPECT_EQ(f.SubString(1, folder.Length() + 7), folder + "/számla"_a);
    EXPECT_TRUE(fs::is_regular_file(sys::ToOsPath(f)));
    AnsiString d = sys::MakePrivateTempFolder("saját"_a);
    EXPECT_TRUE(sys::DirectoryExists(d));
    EXPECT_TRUE(fs::is_directory(sys::ToOsPath(d)));

    // A $TMPDIR CP1250 cannot name is not used.
    fs::create_directories(root + "/ñ");
    tmp.Set(root + "/ñ");
    // This folder exists, yet the program could not name files in it, so the choice falls back to
    // /tmp.
    EXPECT_EQ(sys::TempFolder(), "/tmp");
}

namespace {

// A writer process that replaces `target` with `bytes` again and again until it is killed.
pid_t startEndlessWriter(const std::string& target, const std::string& bytes) {
    const pid_t pid = fork();
    if (pid == 0) {
        try {
            for (;;) {
                sys::AtomicFile f{AnsiString(target)};
                // 64 KiB go out in 16 separate writes, which lengthens the time during which a
                // kill finds a half-written temporary file.
                for (size_t at = 0; at < bytes.size(); at += 4096) f.Write(std::string_view(bytes).substr(at, 4096));
                f.Commit();
            }
        } catch (...) {
        }
        // Reached after an exception. _exit ends the child without running the parent's exit
        // handlers or flushing its buffered output a second time.
        _exit(1);
    }
    return pid;
}

}  // namespace

// Writers killed in the middle of an atomic write leave their temporary files; the next write of
// the same target removes those of writers that are gone, and the target is always whole.
TEST_F(FilesTest, KilledWritersLeaveNoTemporaryFiles) {
    const std::string target = root + "/atadas.ini";
    const std::string killed(64 * 1024, 'k');
    // The target starts with the same bytes that the writers produce, so after any kill the
    // expected content is the same, whether or not a commit got through.
    spit(target, killed);
    spit(root + "/.masik.ini.1.abcdef.tmp", "another target's temporary");
    // The fixed seed repeats the same delays in each run, between 200 and 3199 microseconds. Where
    // a kill lands still depends on the machine.
    std::mt19937 random(31);
    int hits = 0;  // kills that left a temporary file
    for (int i = 0; i < 200; ++i) {
        const pid_t pid = startEndlessWriter(target, killed);
        ASSERT_GT(pid, 0);
        usleep(static_cast<useconds_t>(200 + random() % 3000));
        kill(pid, SIGKILL);
        int status = 0;
        // Waiting makes sure that the writer is gone before the folder is looked at, and leaves no
        // zombie process behind.
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // A writer that ended by itself met an exception, which would make the round meaningless.
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(slurp(target), killed) << "after kill " << i;
        // rfind with position 0 is a test for a prefix, and each matching name adds 1 to the
        // count.
        for (const auto& n : namesIn(root)) hits += n.rfind(".atadas.ini.", 0) == 0;
    }
    // If no kill had left a temporary file, the cleanup check below would pass without having
    // tested anything.
    ASSERT_GT(hits, 0) << "no kill hit a write in progress";

    ASSERT_TRUE(sys::AtomicWriteFile(AnsiString(target), "good"));
    EXPECT_EQ(slurp(target), "good");
    // The write clears the leftovers of its own target and leaves the temporary file that belongs
    // to another one.
    EXPECT_EQ(namesIn(root), (std::vector<std::string>{".masik.ini.1.abcdef.tmp", "atadas.ini"}));
}

// The temporary file of a writer that is still at work stays: its write completes afterwards.
TEST_F(FilesTest, ALiveWritersTemporaryFileStays) {
    const std::string target = root + "/atadas.ini";
    // Two pipes fix the order of events without any sleeping: the child reports through ready that
    // its temporary file exists, then waits on go until the parent has finished its own write.
    int ready[2], go[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(go), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        bool ok = false;
        try {
            sys::AtomicFile f{AnsiString(target)};
            f.Write("from the slow writer");
            char c = 1;
            // Exit code 2 marks a failure of the pipes, apart from 1 for a failed write, so the
            // two causes can be told from each other in the result.
            if (write(ready[1], &c, 1) != 1 || read(go[0], &c, 1) != 1) _exit(2);
            f.Commit();
            ok = true;
        } catch (const EFCreateError&) {
        }
        _exit(ok ? 0 : 1);
    }
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    // This write meets the temporary file of a process that is still running and must not clear it
    // away, or the later Commit would fail.
    EXPECT_TRUE(sys::AtomicWriteFile(AnsiString(target), "from the quick writer"));
    EXPECT_EQ(slurp(target), "from the quick writer");
    ASSERT_EQ(write(go[1], &c, 1), 1);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The slow writer commits last, so its content replaces the quick one's.
    EXPECT_EQ(slurp(target), "from the slow writer");
    EXPECT_EQ(namesIn(root), std::vector<std::string>{"atadas.ini"});
    for (int fd : {ready[0], ready[1], go[0], go[1]}) close(fd);
}
