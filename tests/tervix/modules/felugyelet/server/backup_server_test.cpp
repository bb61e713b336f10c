// The data backup on a database server: a company's database saved while another process keeps
// writing into it on the tests' private server (RDM_TEST_PG). The archive, unzipped, is a database
// of the files that holds one committed state, record by record the server's, and that the copy
// to the server takes back.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/rdm/check.h"
#include "platform/rdm/copy.h"
#include "platform/rdm/rdm.h"
#include "tervix/modules/felugyelet/adatmentesarchive.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kSchema = R"(database szamla
record item 0 40
  field 0 code long 0 4 unique
  field 1 name char 4 36 key
end
record head 1 8
  field 0 id long 0 4 unique
  field 1 count long 4 4
end
set items 0 head next item
)";

constexpr int kItem = 10000, kHead = 10001, kItems = 20000, kHeadId = 1000;

#pragma pack(push, 1)
struct Item {
    int32_t code;
    char name[36];
};
struct Head {
    int32_t id;
    int32_t count;
};
#pragma pack(pop)

rdm::Store Server() {
    const char* state = std::getenv("RDM_TEST_PG");
    std::ifstream in(std::string(state ? state : "") + "/host");
    std::string host;
    std::getline(in, host);
    rdm::Store s;
    if (host.empty()) return s;
    s.type = "pgsql";
    s.name = "host=" + host + " dbname=tervix";
    s.net = "INTERNAL";
    return s;
}

std::string Shell(const std::string& cmd, int& rc) {
    std::string out;
    FILE* p = popen((cmd + " 2>&1").c_str(), "r");
    char buf[4096];
    size_t n;
    while (p && (n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    int st = p ? pclose(p) : -1;
    rc = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return out;
}

// Every item by address, and the head's count, as a task of the current store reads them.
struct State {
    std::map<DB_ADDR, std::string> items;
    std::vector<DB_ADDR> members;   // the head's set in order
    int count = -1;
    bool keysAgree = true;          // every item found by its code key and its name key
};

int Read(const std::string& base, State& s) {
    RDM_TASK t = nullptr;
    int st = d_opentask(&t);
    if (st != S_OKAY) return st;
    if ((st = d_open(base.c_str(), "s", t)) == S_OKAY) {
        for (st = d_recfrst(kItem, t, 0); st == S_OKAY; st = d_recnext(t, 0)) {
            DB_ADDR a = 0;
            Item it{};
            d_crget(&a, t, 0);
            d_recread(&it, t, 0);
            s.items[a] = std::string(reinterpret_cast<const char*>(&it), sizeof it);
            DB_ADDR byKey = 0;
            if (d_keyfind(0, &it.code, t, 0) != S_OKAY || d_crget(&byKey, t, 0) != S_OKAY || byKey != a) s.keysAgree = false;
            if (d_keyfind(1, it.name, t, 0) != S_OKAY || d_crget(&byKey, t, 0) != S_OKAY || byKey != a) s.keysAgree = false;
        }
        int32_t id = 1;
        if (d_keyfind(kHeadId, &id, t, 0) == S_OKAY) {
            Head h{};
            d_recread(&h, t, 0);
            s.count = h.count;
            d_setor(kItems, t, 0);
            for (int m = d_findfm(kItems, t, 0); m == S_OKAY; m = d_findnm(kItems, t, 0)) {
                DB_ADDR a = 0;
                d_crget(&a, t, 0);
                s.members.push_back(a);
            }
        }
        st = st == S_NOTFOUND ? S_OKAY : st;
        d_close(t);
    }
    d_closetask(t);
    return st;
}

// Adds up to `count` items from `first` on, one transaction each, every one counted in the head
// and connected to it, until the stop file appears; the exit code is 0 when every transaction
// went in. A lock waits up to `waitSeconds`.
int Writer(const std::string& base, const fs::path& stop, int first, int count, int waitSeconds = 60) {
    RDM_TASK t = nullptr;
    if (d_opentask(&t) != S_OKAY) return 10;
    d_timeout(waitSeconds, t);
    if (d_open(base.c_str(), "s", t) != S_OKAY) return 11;
    for (int i = first; !fs::exists(stop) && i < first + count; ++i) {
        if (d_trbegin("irás", t) != S_OKAY) return 12;
        int32_t id = 1;
        Head h{};
        Item it{};
        it.code = i;
        std::snprintf(it.name, sizeof it.name, "tétel %06d", i);
        LOCK_REQUEST lock{};
        lock.item = kHead;
        lock.type = 'w';
        int st = d_lock(1, &lock, t, 0);
        if (st == S_OKAY) st = d_keyfind(kHeadId, &id, t, 0);
        if (st == S_OKAY) st = d_recread(&h, t, 0);
        if (st == S_OKAY) st = d_setor(kItems, t, 0);
        ++h.count;
        if (st == S_OKAY) st = d_recwrite(&h, t, 0);
        if (st == S_OKAY) st = d_fillnew(kItem, &it, t, 0);
        if (st == S_OKAY) st = d_connect(kItems, t, 0);
        if (st == S_OKAY) st = d_trend(t);
        if (st != S_OKAY) {
            std::fprintf(stderr, "writer: %d at %d\n", st, i);
            d_trabort(t);
            return 13;
        }
    }
    d_close(t);
    d_closetask(t);
    return 0;
}

class ServerBackup : public ::testing::Test {
protected:
    void SetUp() override {
        server = Server();
        ASSERT_FALSE(server.type.empty()) << "RDM_TEST_PG names no test server";
        ASSERT_EQ(rdm::UseStore(server), S_OKAY);
        dir = fs::temp_directory_path() / ("tervix-srvbackup-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "root" / "ceg001" / "szamla");
        fs::create_directories(dir / "dest");
        std::ofstream(dir / "root" / "ceg001" / "szamla" / "szamla.dbd") << kSchema;
        base = (dir / "root" / "ceg001" / "szamla" / "szamla").string();
    }
    void TearDown() override {
        RDM_TASK t = nullptr;
        if (d_opentask(&t) == S_OKAY) {
            for (const std::string& b : {base, restored}) d_destroy(b.c_str(), t);
            d_closetask(t);
        }
        rdm::UseStore(rdm::Store{});
        fs::remove_all(dir);
    }
    // The database on the server, anew, with its head counting no item.
    void MakeHead() {
        RDM_TASK t = nullptr;
        ASSERT_EQ(d_opentask(&t), S_OKAY);
        d_destroy(base.c_str(), t);
        ASSERT_EQ(d_open(base.c_str(), "s", t), S_OKAY);
        ASSERT_EQ(d_trbegin("fej", t), S_OKAY);
        Head h{1, 0};
        ASSERT_EQ(d_fillnew(kHead, &h, t, 0), S_OKAY);
        ASSERT_EQ(d_trend(t), S_OKAY);
        d_close(t);
        d_closetask(t);
    }
    // The save of company 1's invoice database into the destination folder.
    ZipDatabaseRequest Request() const {
        ZipDatabaseRequest r;
        r.dataRoot = (dir / "root").string().c_str();
        r.databaseFolder = (dir / "root" / "ceg001" / "szamla").string().c_str();
        r.destination = (dir / "dest").string().c_str();
        r.module = 6;
        r.database = 1;
        r.company = 1;
        r.installation = 12;
        r.waitSeconds = 30;
        return r;
    }
    // The archive unzipped into the folder "restored", read on the files.
    void ReadArchive(const ZipDatabaseResult& res, State& archived) {
        fs::create_directories(dir / "restored");
        int rc = 0;
        std::string out = Shell("cd '" + (dir / "restored").string() + "' && unzip -q '" + std::string(res.archive.c_str()) + "'", rc);
        ASSERT_EQ(rc, 0) << out;
        restored = (dir / "restored" / "ceg001" / "szamla" / "szamla").string();
        ASSERT_EQ(rdm::UseStore(rdm::Store{}), S_OKAY);
        EXPECT_EQ(Read(restored, archived), S_OKAY);
        ASSERT_EQ(rdm::UseStore(server), S_OKAY);
    }
    rdm::Store server;
    fs::path dir;
    std::string base, restored;
};

TEST_F(ServerBackup, ACompanyDatabaseSavedWhileAnotherProcessWritesHoldsOneStateOfTheServer) {
    MakeHead();
    EXPECT_TRUE(StoredOnServer((dir / "root" / "ceg001" / "szamla").string().c_str(), 6));
    EXPECT_FALSE(StoredOnServer((dir / "root" / "ceg002" / "szamla").string().c_str(), 6));
    ASSERT_EQ(Writer(base, dir / "never", 1, 1), 0);   // a first item, so the state is never empty
    const fs::path stop = dir / "stop";
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) _exit(Writer(base, stop, 2, 100000));
    // the other process is writing
    for (int i = 0; i < 200; ++i) {
        State s;
        if (Read(base, s) == S_OKAY && s.count >= 20) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ZipDatabaseRequest r = Request();
    ZipDatabaseResult res;
    bool ok = ZipDatabase(r, res);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));   // the writer goes on afterwards
    std::ofstream(stop) << "";
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(ok) << res.error.c_str();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    // the archive holds the same entries as on the files, nothing beside them is left
    int rc = 0;
    std::string list = Shell("unzip -Z1 '" + std::string(res.archive.c_str()) + "'", rc);
    EXPECT_EQ(list, "ceg001/szamla/szamla.dbd\nceg001/szamla/szamla.db3\n");
    int entries = 0;
    for (const auto& e : fs::directory_iterator(dir / "dest")) ++entries, (void)e;
    EXPECT_EQ(entries, 1);
    State archived, now;
    ReadArchive(res, archived);
    if (HasFatalFailure()) return;
    ASSERT_EQ(Read(base, now), S_OKAY);
    // one committed state: as many items as the head counted, all of them in its set, found by keys
    EXPECT_GE(archived.count, 20);
    EXPECT_EQ(static_cast<int>(archived.items.size()), archived.count);
    EXPECT_EQ(archived.members.size(), archived.items.size());
    EXPECT_TRUE(archived.keysAgree);
    EXPECT_GT(now.count, archived.count) << "the writer went on after the save";
    // record by record the server's, at the same addresses and in the same set order
    for (const auto& [addr, bytes] : archived.items) {
        auto it = now.items.find(addr);
        ASSERT_NE(it, now.items.end()) << addr;
        EXPECT_EQ(it->second, bytes) << addr;
    }
    std::vector<DB_ADDR> thenOnServer;   // the server's order of the archived members
    for (DB_ADDR a : now.members)
        if (archived.items.count(a)) thenOnServer.push_back(a);
    EXPECT_EQ(archived.members, thenOnServer);

    // the check of a server database reads such a copy: the check tool's findings on it
    AnsiString copyBase, error;
    ASSERT_TRUE(CopyServerDatabase(r, (dir / "check").string().c_str(), copyBase, error)) << error.c_str();
    std::vector<std::string> findings;
    ASSERT_EQ(rdm::UseStore(rdm::Store{}), S_OKAY);   // the tool's own process works on the files
    EXPECT_EQ(rdm::CheckDatabase(copyBase.str(), std::string(), findings), S_OKAY);
    EXPECT_TRUE(findings.empty()) << findings.front();
    ASSERT_EQ(rdm::UseStore(server), S_OKAY);

    // the unzipped files go back to a server as they are
    rdm::CopyResult back;
    EXPECT_EQ(rdm::CopyDatabase(restored, rdm::Store{}, server, std::string(), back), S_OKAY);
    EXPECT_TRUE(back.ok()) << (back.problems.empty() ? "" : back.problems.front());
}

// Another workstation's writer commits while the save reads the database: after the records
// are read and before the set is. It waits for nobody, and nothing of its commit reaches the
// archive, which holds the state of the read's start record by record, key by key and member by
// member.
TEST_F(ServerBackup, AWriterCommitsWhileTheDatabaseIsReadAndTheArchiveHoldsTheStateOfTheReadsStart) {
    MakeHead();
    ASSERT_EQ(Writer(base, dir / "never", 1, 3), 0);
    State before;
    ASSERT_EQ(Read(base, before), S_OKAY);
    ASSERT_EQ(before.count, 3);
    const fs::path go = dir / "go";
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        while (!fs::exists(go)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        _exit(Writer(base, dir / "never", 4, 1, 10));
    }
    ZipDatabaseRequest r = Request();
    std::vector<std::string> parts;
    int writer = -1;   // the writer's exit status, once it ended during the read
    r.progress = [&](const AnsiString& part) {
        parts.push_back(part.c_str());
        if (part != "items") return;
        std::ofstream(go) << "";
        int status = 0;
        for (int i = 0; i < 1500; ++i) {
            if (waitpid(child, &status, WNOHANG) == child) {
                writer = WIFEXITED(status) ? WEXITSTATUS(status) : 100;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    };
    ZipDatabaseResult res;
    const bool ok = ZipDatabase(r, res);
    if (writer < 0) waitpid(child, nullptr, 0);
    ASSERT_TRUE(ok) << res.error.c_str();
    EXPECT_EQ(parts, (std::vector<std::string>{"item", "head", "items"}));
    EXPECT_EQ(writer, 0) << "the writer did not commit while the database was read";

    State archived, now;
    ReadArchive(res, archived);
    if (HasFatalFailure()) return;
    ASSERT_EQ(Read(base, now), S_OKAY);
    EXPECT_EQ(now.count, 4);
    EXPECT_EQ(now.members.size(), 4u);
    EXPECT_EQ(archived.count, before.count);
    EXPECT_EQ(archived.items, before.items);
    EXPECT_EQ(archived.members, before.members);
    EXPECT_TRUE(archived.keysAgree);
}

}  // namespace
