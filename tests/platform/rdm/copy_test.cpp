// Moving databases between the files and the database server through the engine: records at
// their addresses, stored optional keys, set orders; the check finds what differs. Runs against
// the tests' private server (RDM_TEST_PG).
#include "platform/rdm/copy.h"

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "platform/sys/files.h"
#include "rdm_fixture.h"

using namespace rdmtest;

namespace {

class RdmCopy : public RdmTest {
protected:
    void SetUp() override {
        RdmTest::SetUp();
        ASSERT_TRUE(OnServer()) << "RDM_TEST_PG names no test server";
        server = rdm::CurrentStore();
    }
    void TearDown() override {
        rdm::UseStore(server);
        RdmTest::TearDown();
    }
    // A task on one store.
    RDM_TASK On(const rdm::Store& s, const char* db = "shop") {
        rdm::UseStore(s);
        RDM_TASK t = NewTask(db);
        rdm::UseStore(server);
        return t;
    }
    // A shop with gaps between its addresses, a stored optional key and members in every kind
    // of set.
    void Fill(RDM_TASK t) {
        std::vector<DB_ADDR> items;
        for (int i = 0; i < 12; ++i) {
            Item it = MakeItem(("c" + std::to_string(i)).c_str(), ("n" + std::to_string(i % 4)).c_str(), i * 1.5, i % 3);
            ASSERT_EQ(d_fillnew(kItem, &it, t, 0), S_OKAY);
            DB_ADDR a;
            d_crget(&a, t, 0);
            items.push_back(a);
        }
        for (int i : {2, 5, 6}) {
            ASSERT_EQ(d_crset(&items[static_cast<size_t>(i)], t, 0), S_OKAY);
            ASSERT_EQ(d_delete(t, 0), S_OKAY);
        }
        Item it;
        ASSERT_EQ(d_keyfind(kCode, "c3", t, 0), S_OKAY);
        ASSERT_EQ(d_recread(&it, t, 0), S_OKAY);
        std::strcpy(it.alias, "al3");
        ASSERT_EQ(d_recwrite(&it, t, 0), S_OKAY);
        ASSERT_EQ(d_keystore(kAlias, t, 0), S_OKAY);
        for (int o = 0; o < 2; ++o) {
            Order ord{o + 1, 100 * o, "rendeles"};
            ASSERT_EQ(d_fillnew(kOrder, &ord, t, 0), S_OKAY);
            for (int set : {kOrderFirst, kOrderSorted, kOrderNext}) ASSERT_EQ(d_setor(set, t, 0), S_OKAY);
            DB_ADDR owner;
            d_crget(&owner, t, 0);
            for (int l = 0; l < 5; ++l) {
                Line line{l, (l * 7) % 3, "sor"};
                ASSERT_EQ(d_fillnew(kLine, &line, t, 0), S_OKAY);
                for (int set : {kOrderFirst, kOrderSorted, kOrderNext}) ASSERT_EQ(d_connect(set, t, 0), S_OKAY);
            }
            ASSERT_EQ(d_crset(&owner, t, 0), S_OKAY);
        }
        for (int i : {0, 4, 9, 1}) {
            ASSERT_EQ(d_crset(&items[static_cast<size_t>(i)], t, 0), S_OKAY);
            ASSERT_EQ(d_connect(kAllItems, t, 0), S_OKAY);
        }
    }

    // The shop in the files, no task left open.
    void FilesWithAShop() {
        Fill(On(files));
        for (RDM_TASK t : tasks) d_closetask(t);
        tasks.clear();
    }

    const rdm::Store files;
    rdm::Store server;
};

TEST_F(RdmCopy, BothWaysKeepAddressesKeysAndSetOrders) {
    FilesWithAShop();

    rdm::CopyResult there;
    ASSERT_EQ(rdm::CopyDatabase(Path("shop"), files, server, dir, there), S_OKAY);
    EXPECT_TRUE(there.ok()) << there.problems.front();
    EXPECT_EQ(there.databases, 1);
    EXPECT_EQ(there.records, 9 + 2 + 10);

    // The copy goes on where the original would: a new record's address lies above the copied.
    RDM_TASK s = On(server);
    EXPECT_EQ(d_keyfind(kAlias, "al3", s, 0), S_OKAY);
    Item it = MakeItem("new", "uj");
    ASSERT_EQ(d_fillnew(kItem, &it, s, 0), S_OKAY);
    DB_ADDR a;
    d_crget(&a, s, 0);
    EXPECT_EQ(a & 0xFFFFFF, 13u);
    d_closetask(s);
    tasks.clear();

    // Back to the files: what the files held is replaced.
    rdm::CopyResult back;
    ASSERT_EQ(rdm::CopyDatabase(Path("shop"), server, files, dir, back), S_OKAY);
    EXPECT_TRUE(back.ok()) << back.problems.front();
    RDM_TASK f = On(files);
    EXPECT_EQ(Count(f, kItem), 10);
    EXPECT_EQ(d_keyfind(kCode, "new", f, 0), S_OKAY);
}

TEST_F(RdmCopy, TheCheckFindsADifferenceAndTheSameStoreIsRefused) {
    FilesWithAShop();
    rdm::CopyResult r;
    ASSERT_EQ(rdm::CopyDatabase(Path("shop"), files, server, dir, r), S_OKAY);
    ASSERT_TRUE(r.ok());
    RDM_TASK s = On(server);
    int32_t q = 7;
    ASSERT_EQ(d_keyfind(kCode, "c7", s, 0), S_OKAY);
    ASSERT_EQ(d_crwrite(kQty, &q, s, 0), S_OKAY);
    d_closetask(s);
    tasks.clear();
    rdm::CopyResult check;
    EXPECT_EQ(rdm::CheckCopy(Path("shop"), files, server, dir, check), S_OKAY);
    ASSERT_EQ(check.problems.size(), 2u);   // the record and its quantity key
    EXPECT_NE(check.problems[0].find("the record"), std::string::npos);
    EXPECT_NE(check.problems[1].find("the key qty"), std::string::npos);

    rdm::CopyResult same;
    EXPECT_NE(rdm::CopyDatabase(Path("shop"), server, server, dir, same), S_OKAY);
    EXPECT_FALSE(same.ok());
}

TEST_F(RdmCopy, AnInstallationMovesEveryStoredDatabase) {
    ASSERT_TRUE(sys::ForceDirectories(AnsiString(Path("001/01"))));
    WriteFile("001/01/shop.dbd", kShopSchema);
    WriteFile("empty.dbd", kShopSchema);   // a schema file without a database
    for (const char* db : {"shop", "001/01/shop"}) {
        RDM_TASK t = On(files, db);
        Fill(t);
    }
    for (RDM_TASK t : tasks) d_closetask(t);
    tasks.clear();
    std::vector<std::string> seen;
    rdm::CopyResult r;
    EXPECT_EQ(rdm::CopyInstallation(dir, files, server, dir, false, r, [&](const std::string& b) { seen.push_back(b); }),
              S_OKAY);
    EXPECT_TRUE(r.ok()) << r.problems.front();
    EXPECT_EQ(seen, (std::vector<std::string>{Path("001/01/shop"), Path("shop")}));
    EXPECT_EQ(r.databases, 2);
    rdm::CopyResult check;
    EXPECT_EQ(rdm::CopyInstallation(dir, files, server, dir, true, check, nullptr), S_OKAY);
    EXPECT_TRUE(check.ok());
    EXPECT_EQ(check.databases, 2);
}

// After a move to the server the files are put aside: a task on the files refuses each moved
// database (it neither opens the stale data nor makes an empty one), and a copy back to the files
// makes them usable again.
TEST_F(RdmCopy, AfterAMoveToTheServerTheFilesAreRefused) {
    ASSERT_TRUE(sys::ForceDirectories(AnsiString(Path("001/01"))));
    WriteFile("001/01/shop.dbd", kShopSchema);
    for (const char* db : {"shop", "001/01/shop"}) Fill(On(files, db));
    for (RDM_TASK t : tasks) d_closetask(t);
    tasks.clear();
    rdm::CopyResult r;
    ASSERT_EQ(rdm::CopyInstallation(dir, files, server, dir, false, r, nullptr), S_OKAY);
    ASSERT_EQ(rdm::PutFilesAside(r), S_OKAY);
    for (const char* db : {"shop", "001/01/shop"}) {
        SCOPED_TRACE(db);
        rdm::UseStore(files);
        RDM_TASK t = nullptr;
        ASSERT_EQ(d_opentask(&t), S_OKAY);
        tasks.push_back(t);
        EXPECT_EQ(d_open(Path(db).c_str(), "s", t), S_ONSERVER);
        EXPECT_EQ(d_stored(Path(db).c_str(), t), S_NOTFOUND);
        EXPECT_FALSE(std::filesystem::exists(Path(db) + ".db3"));
        rdm::UseStore(server);
        EXPECT_EQ(Count(On(server, db), kItem), 9);
    }
    for (RDM_TASK t : tasks) d_closetask(t);
    tasks.clear();
    // Back to the files: they open with the server's data.
    rdm::CopyResult back;
    ASSERT_EQ(rdm::CopyInstallation(dir, server, files, dir, false, back, nullptr), S_OKAY);
    EXPECT_TRUE(back.ok());
    EXPECT_EQ(Count(On(files, "shop"), kItem), 9);
}

// A copy that cannot reach the server names the server's reason, not only the engine's status.
TEST_F(RdmCopy, AFailedConnectionNamesTheServersReason) {
    FilesWithAShop();
    rdm::Store nowhere = server;
    nowhere.name = "host=" + dir + "/nosocket";
    rdm::CopyResult r;
    EXPECT_NE(rdm::CopyDatabase(Path("shop"), files, nowhere, dir, r), S_OKAY);
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.problems.front().find("database server: connection to server on socket"), std::string::npos)
        << r.problems.front();
}

// What the copy tool prints (its output and its errors) and its exit code.
struct ToolRun {
    std::string out;
    int code = -1;
};
ToolRun RunCopyTool(const std::string& args) {
    ToolRun r;
    const std::string cmd = std::string(RDMCOPY_PROGRAM) + " " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[512];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) r.out.append(buf, n);
    const int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// The check an administrator runs after a move (the files put aside): the tool compares the
// server with the put-aside files, finds a change made on the server since, and reports a folder
// without any database as a failure, never as a check without a difference.
TEST_F(RdmCopy, TheCheckAfterAMoveComparesTheServerWithThePutAsideFiles) {
    ASSERT_TRUE(sys::ForceDirectories(AnsiString(Path("001/01"))));
    ASSERT_TRUE(sys::ForceDirectories(AnsiString(Path("ures"))));
    WriteFile("001/01/shop.dbd", kShopSchema);
    for (const char* db : {"shop", "001/01/shop"}) Fill(On(files, db));
    for (RDM_TASK t : tasks) d_closetask(t);
    tasks.clear();
    const std::string server = "--to pgsql --server '" + this->server.name + "' --net " + this->server.net + " ";
    ToolRun move = RunCopyTool("--from rdm " + server + "'" + dir + "'");
    ASSERT_EQ(move.code, 0) << move.out;
    ASSERT_FALSE(std::filesystem::exists(Path("shop") + ".db3"));
    ASSERT_TRUE(std::filesystem::exists(Path("shop") + ".db3.onserver"));

    ToolRun check = RunCopyTool("--check --from rdm " + server + "'" + dir + "'");
    EXPECT_EQ(check.code, 0) << check.out;
    EXPECT_NE(check.out.find("2 adatbázis, 42 rekord összevetve, eltérés nélkül."), std::string::npos) << check.out;
    EXPECT_NE(check.out.find("most törölje őket"), std::string::npos) << check.out;
    // The put-aside files are read, never opened or given back their names.
    EXPECT_TRUE(std::filesystem::exists(Path("shop") + ".db3.onserver"));
    EXPECT_FALSE(std::filesystem::exists(Path("shop") + ".db3"));

    RDM_TASK s = On(this->server, "001/01/shop");
    int32_t q = 7;
    ASSERT_EQ(d_keyfind(kCode, "c7", s, 0), S_OKAY);
    ASSERT_EQ(d_crwrite(kQty, &q, s, 0), S_OKAY);
    d_closetask(s);
    tasks.clear();
    ToolRun changed = RunCopyTool("--check --from rdm " + server + "'" + dir + "'");
    EXPECT_EQ(changed.code, 1) << changed.out;
    EXPECT_NE(changed.out.find("001/01/shop: the record"), std::string::npos) << changed.out;
    EXPECT_NE(changed.out.find("HIBÁVAL"), std::string::npos) << changed.out;
    EXPECT_EQ(changed.out.find("most törölje"), std::string::npos) << changed.out;

    for (const char* how : {"--check --from rdm ", "--from rdm "}) {
        ToolRun nothing = RunCopyTool(how + server + "'" + Path("ures") + "'");
        EXPECT_EQ(nothing.code, 1) << how << nothing.out;
        EXPECT_NE(nothing.out.find("nincs mit"), std::string::npos) << how << nothing.out;
        EXPECT_EQ(nothing.out.find("eltérés nélkül"), std::string::npos) << how << nothing.out;
    }
}

}  // namespace
