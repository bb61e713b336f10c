// Path and file utilities on a temporary tree.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>

#include "platform/sys/files.h"
#include "platform/sys/literal.h"
#include "tervix/forms/pathutils.h"

namespace {

// Gives each test its own temporary folder, so the tests share no files and can run in any order.
// Test paths use "\", which File turns into "/" before it writes to disk; calls made straight to
// the system, such as chmod and symlink, spell their paths with "/".
class PathUtils : public ::testing::Test {
protected:
    void SetUp() override { root = sys::MakePrivateTempFolder("tvxpath"); }
    // The mode goes back to 0700 first, because files cannot be deleted from a folder without
    // write permission. In tests that make no "locked" folder the chmod just fails, and its result
    // is ignored.
    void TearDown() override {
        ::chmod((root + "/locked").c_str(), 0700);
        sys::RemoveDirTree(root);
    }
    // Paths are written with "\" as the program writes them.
    AnsiString P(const char* rel) const { return root + "\\" + rel; }
    void File(const char* rel, const char* text = "x") {
        AnsiString p = root + "/" + rel;
        // AnsiString counts characters from 1, so the loop includes Length(). "src\sub\c.txt"
        // becomes "src/sub/c.txt" under root.
        for (int i = 1; i <= p.Length(); ++i)
            if (p[i] == '\\') p[i] = '/';
        // ofstream does not create missing folders, so they must exist before the file is opened.
        sys::ForceDirectories(sys::ExtractFileDir(p));
        std::ofstream(p.c_str()) << text;
    }
    bool Exists(const char* rel) const { return sys::PathExists(P(rel)); }
    AnsiString root;
};

TEST_F(PathUtils, MakeDirTreeAndEnsureDir) {
    AnsiString msg;
    AnsiString deep = P("a\\b\\c");
    EXPECT_EQ(MakeDirTree(deep, msg), 0);
    EXPECT_TRUE(IsDirectory(deep.c_str()));
    // "a\b" already exists as a parent of the tree made above: an existing folder counts as
    // success.
    EXPECT_EQ(EnsureDir(P("a\\b"), msg), 0);
    File("plain.txt");
    // A plain file stands where a folder is needed. The message quotes the whole requested path,
    // not the part that blocked it.
    AnsiString blocked = P("plain.txt\\x\\y");
    EXPECT_NE(MakeDirTree(blocked, msg), 0);
    EXPECT_EQ(msg, "Nem sikerült létrehozni a könyvtárat!"_a + " (" + blocked + ")");
}

TEST_F(PathUtils, CopyAndMoveByPattern) {
    File("src\\a.txt");
    File("src\\b.dat");
    File("src\\sub\\c.txt");
    AnsiString msg;
    // The first argument selects copy (1) or move (2); the two flags are overwrite and recursion.
    EXPECT_EQ(CopyMoveFiles(1, P("src\\*"), P("dst"), true, false, msg), 0) << msg;
    EXPECT_TRUE(Exists("dst\\a.txt"));
    EXPECT_TRUE(Exists("dst\\b.dat"));
    EXPECT_FALSE(Exists("dst\\sub")) << "not recursive";
    // The pattern filters files, not the folders entered: "sub" does not match "*.txt", yet its
    // c.txt is copied.
    EXPECT_EQ(CopyMoveFiles(1, P("src\\*.txt"), P("rec"), true, true, msg), 0) << msg;
    EXPECT_TRUE(Exists("rec\\sub\\c.txt"));
    EXPECT_FALSE(Exists("rec\\b.dat"));
    // Moving only the text files leaves the folder with what did not match.
    EXPECT_EQ(CopyMoveFiles(2, P("src\\*.txt"), P("moved"), true, false, msg), 0) << msg;
    EXPECT_TRUE(Exists("moved\\a.txt"));
    EXPECT_FALSE(Exists("src\\a.txt"));
    EXPECT_TRUE(Exists("src\\b.dat")) << "a folder that still holds files is never removed";
    // c.txt matches the pattern but stays, since this move is not recursive.
    EXPECT_TRUE(Exists("src\\sub\\c.txt"));
    // A folder whose files all moved goes.
    File("empty\\only.txt");
    EXPECT_EQ(CopyMoveFiles(2, P("empty\\*"), P("moved2"), true, false, msg), 0) << msg;
    EXPECT_FALSE(Exists("empty"));
}

TEST_F(PathUtils, SingleFilesAndMissingSources) {
    File("one.txt", "new");
    File("dst\\one.txt", "old");
    AnsiString msg;
    // Keeping an existing target is not an error: the result is still 0.
    EXPECT_EQ(CopyMoveFiles(1, P("one.txt"), P("dst"), false, false, msg), 0);
    std::string text;
    sys::ReadFileBytes(P("dst\\one.txt"), text);
    EXPECT_EQ(text, "old") << "no overwrite keeps the target";
    EXPECT_EQ(CopyMoveFiles(1, P("one.txt"), P("dst"), true, false, msg), 0);
    sys::ReadFileBytes(P("dst\\one.txt"), text);
    EXPECT_EQ(text, "new");
    EXPECT_EQ(CopyMoveFiles(1, P("nincs.txt"), P("dst"), true, false, msg), -1);
    EXPECT_EQ(msg, "Nem létezik a megadott útvonal!"_a + " (" + P("nincs.txt") + " -> " + P("dst") + ")");
}

TEST_F(PathUtils, RemoveDirTreeNeverFollowsALink) {
    File("keep\\precious.txt");
    File("tree\\a\\b.txt");
    // Both links inside "tree" lead to "keep" outside it, one to the folder and one to a file, so
    // following either would destroy precious.txt.
    ASSERT_EQ(::symlink((root + "/keep").c_str(), (root + "/tree/link").c_str()), 0);
    ASSERT_EQ(::symlink((root + "/keep/precious.txt").c_str(), (root + "/tree/a/flink").c_str()), 0);
    ASSERT_EQ(::symlink((root + "/keep").c_str(), (root + "/toplink").c_str()), 0);
    AnsiString msg;
    EXPECT_NE(RemoveDirTree(P("toplink"), msg), 0) << "a link given as the folder is refused";
    EXPECT_TRUE(Exists("keep\\precious.txt"));
    EXPECT_EQ(RemoveDirTree(P("tree"), msg), 0) << msg;
    EXPECT_FALSE(Exists("tree"));
    EXPECT_TRUE(Exists("keep\\precious.txt")) << "what a link pointed to stays";
    AnsiString empty = P("empty");
    AnsiString m2;
    MakeDirTree(empty, m2);
    EXPECT_EQ(RemoveDirTree(empty, msg), 0);
    // Root ignores permission bits, so the deletion would succeed and the failure could not be
    // tested.
    if (::geteuid() != 0) {
        File("locked\\f.txt");
        ::chmod((root + "/locked").c_str(), 0500);
        EXPECT_NE(RemoveDirTree(P("locked"), msg), 0);
        // Mode 0500 lets the folder be listed but not changed, so the failure comes at f.txt, and
        // the message names that file.
        EXPECT_EQ(msg, "Nem sikerült az állomány törlése!"_a + " (" + P("locked") + "\\f.txt)");
    }
}

TEST_F(PathUtils, TextFunctions) {
    char buf[256];
    for (auto parts : {std::pair{"C:\\adat", "cikk.db"}, std::pair{"C:\\adat\\", "cikk.db"},
                       std::pair{"C:\\adat", "\\cikk.db"}})
        EXPECT_STREQ(JoinPath(buf, parts.first, parts.second, nullptr), "C:\\adat\\cikk.db");
    // The null pointer ends the list of parts, so "c" is never read.
    EXPECT_STREQ(JoinPath(buf, "a", "b", nullptr, "c"), "a\\b");
    struct AbsCase { const char* path; bool abs; };
    // A lone "\" and a drive without a separator, "C:x", both count as not absolute.
    for (const AbsCase c : {AbsCase{"\\x", true}, AbsCase{"\\", false}, AbsCase{"C:\\x", true}, AbsCase{"C:x", false},
                            AbsCase{"adat\\x", false}, AbsCase{nullptr, false}})
        EXPECT_EQ(IsAbsolutePath(c.path), c.abs) << (c.path ? c.path : "null");
    EXPECT_STREQ(ResolvePath(buf, nullptr, "\\base", "f.txt"), "\\base\\f.txt");
    EXPECT_STREQ(ResolvePath(buf, "nincs", "\\base", "f.txt"), "\\base\\nincs\\f.txt");
    // An absolute second argument is returned alone, without the base or the file name.
    EXPECT_STREQ(ResolvePath(buf, "\\abs", "\\base", "f.txt"), "\\abs");
    EXPECT_STREQ(ResolvePath(buf, "x", "\\base", "\\abs\\f.txt"), "\\abs\\f.txt");
    std::strcpy(buf, "keep");
    EXPECT_STREQ(ResolvePath(buf, "", "\\base", ""), "keep");
    EXPECT_TRUE(MatchesExtension("a.txt", "*.txt;*.dat"));
    EXPECT_FALSE(MatchesExtension("a.doc", "*.txt"));
    AnsiString out;
    EXPECT_TRUE(GetExtension("a.b.txt", out));
    EXPECT_EQ(out, "txt");
    EXPECT_FALSE(GetFileNamePart("nosep", out));
    EXPECT_TRUE(GetFileNamePart("C:\\x\\f.txt", out));
    EXPECT_EQ(out, "f.txt");
    // A changed path comes back in a new array that the caller frees with delete[].
    const char* n = NormalizeSeparators("a/b/");
    EXPECT_STREQ(n, "a\\b");
    delete[] n;
    const char* same = "a\\b";
    // This compares pointers, not text: with nothing to change the argument itself is returned,
    // and must not be freed.
    EXPECT_EQ(NormalizeSeparators(same), same);
    AnsiString folder, name, ext;
    SplitPath("C:\\adat\\cikk.db", folder, name, ext);
    EXPECT_EQ(folder, "C:\\adat");
    EXPECT_EQ(name, "cikk");
    // SplitPath keeps the dot of the extension, while GetExtension above drops it.
    EXPECT_EQ(ext, ".db");
    const AnsiString before = sys::GetCurrentDir();
    {
        CurrentPathGuard guard;
        sys::SetCurrentDir(root);
    }
    // The guard restores the folder when its block ends, before TearDown deletes root.
    EXPECT_EQ(sys::GetCurrentDir(), before);
}

}  // namespace
