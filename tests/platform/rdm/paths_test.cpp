// Databases in folders with accented names: the engine's paths are CP1250, the names on disk
// are their UTF-8 form.
#include <sys/stat.h>

#include "platform/sys/files.h"
#include "platform/sys/literal.h"
#include "rdm_fixture.h"

namespace rdmtest {
namespace {

bool ExistsOnDisk(const std::string& utf8Path) {
    struct stat st;
    return ::stat(utf8Path.c_str(), &st) == 0;
}

TEST_F(RdmTest, AccentedFoldersHoldTheDatabaseAndTheTaskFile) {
    const AnsiString folder = AnsiString(dir) + "/" + "Árvíz Ügyfél"_a;
    ASSERT_TRUE(sys::ForceDirectories(folder));
    ASSERT_TRUE(sys::AtomicWriteFile(folder + "/shop.dbd", kShopSchema));
    const AnsiString db = folder + "/shop";
    const AnsiString taf = folder + "/" + "feladat.taf"_a;

    RDM_TASK t = NewTask(nullptr);
    ASSERT_EQ(d_dbtaf(taf.c_str(), t), S_OKAY);
    ASSERT_EQ(d_open(db.c_str(), "s", t), S_OKAY);
    ASSERT_EQ(d_initialize(t, 0), S_OKAY);
    Item item = MakeItem("A1", "alma");
    ASSERT_EQ(d_fillnew(kItem, &item, t, 0), S_OKAY);
    ASSERT_EQ(d_close(t), S_OKAY);

    const std::string onDisk = sys::ToOsPath(folder);
    EXPECT_EQ(onDisk, dir + "/\xC3\x81rv\xC3\xADz \xC3\x9cgyf\xC3\xA9l");
    // On the server the data and the locks lie there, and the task keeps no files.
    EXPECT_EQ(ExistsOnDisk(onDisk + "/shop.db3"), !OnServer());
    EXPECT_EQ(ExistsOnDisk(onDisk + "/shop.lck"), !OnServer());
    EXPECT_EQ(ExistsOnDisk(sys::ToOsPath(taf)), !OnServer());

    // Another letter case of the accented folder finds the same database.
    RDM_TASK u = NewTask(nullptr);
    const AnsiString other = AnsiString(dir) + "/" + "ÁRVÍZ ÜGYFÉL"_a + "/shop";
    ASSERT_EQ(d_open(other.c_str(), "s", u), S_OKAY);
    EXPECT_EQ(Count(u, kItem), 1);
    EXPECT_TRUE(Errors().empty());
}

// A folder whose name begins with "file:" is a folder, never an SQLite URI with options.
TEST_F(RdmTest, AFolderNamedLikeAUriIsAFolder) {
    const std::string before = std::filesystem::current_path();
    ASSERT_EQ(::chdir(dir.c_str()), 0);
    ASSERT_TRUE(sys::ForceDirectories("file:x?mode=ro"));
    ASSERT_TRUE(sys::AtomicWriteFile("file:x?mode=ro/shop.dbd", kShopSchema));
    RDM_TASK t = NewTask(nullptr);
    ASSERT_EQ(d_open("file:x?mode=ro/shop", "s", t), S_OKAY);
    ASSERT_EQ(d_initialize(t, 0), S_OKAY);
    Item item = MakeItem("A1", "alma");
    EXPECT_EQ(d_fillnew(kItem, &item, t, 0), S_OKAY);
    EXPECT_EQ(ExistsOnDisk(dir + "/file:x?mode=ro/shop.db3"), !OnServer());
    EXPECT_EQ(Query("file:x?mode=ro/shop", "SELECT count(*) FROM r_0"), "1\n");
    d_closetask(t);
    tasks.clear();
    EXPECT_EQ(::chdir(before.c_str()), 0);
}

}  // namespace
}  // namespace rdmtest
