// Transactions, locks between tasks and processes, user ids and the database table of a task.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>

#include "platform/rdm/copy.h"
#include "rdm_fixture.h"

using namespace rdmtest;

namespace {

class RdmTrans : public RdmTest {
protected:
    void SetUp() override {
        RdmTest::SetUp();
        WriteFile("shop2.dbd", kShopSchema);
    }

    // A task of a child process: no error callback (negative statuses come back as results).
    RDM_TASK ChildTask(const char* db = "shop", const char* mode = "s") {
        RDM_TASK t = nullptr;
        d_opentask(&t);
        if (db && d_open(Path(db).c_str(), mode, t) != S_OKAY) return nullptr;
        return t;
    }

    static int Lock(RDM_TASK t, int item, char type, int db = 0) {
        LOCK_REQUEST p{item, type};
        return d_lock(1, &p, t, db);
    }

    static int Add(RDM_TASK t, const char* code, int db = 0, int32_t qty = 0) {
        Item it = MakeItem(code, code, 0, qty);
        return d_fillnew(kItem, &it, t, db);
    }
};

TEST_F(RdmTrans, AbortRestoresEveryDatabaseAndEndKeepsBoth) {
    RDM_TASK t = NewTask();
    ASSERT_EQ(d_iopen(Path("shop2").c_str(), t), S_OKAY);
    ASSERT_EQ(Add(t, "base0", 0, 1), S_OKAY);
    ASSERT_EQ(Add(t, "base1", 1, 1), S_OKAY);

    ASSERT_EQ(d_trbegin("work", t), S_OKAY);
    EXPECT_EQ(d_trbegin("inner", t), S_TRACTIVE);
    ASSERT_EQ(Add(t, "new0", 0), S_OKAY);
    ASSERT_EQ(Add(t, "new1", 1), S_OKAY);
    int32_t one = 1, nine = 9;
    ASSERT_EQ(d_keyfind(kQty, &one, t, 0), S_OKAY);
    ASSERT_EQ(d_crwrite(kQty, &nine, t, 0), S_OKAY);
    ASSERT_EQ(d_keyfind(kQty, &one, t, 1), S_OKAY);
    ASSERT_EQ(d_delete(t, 1), S_OKAY);
    // A refused write inside the transaction leaves the rest of it standing.
    EXPECT_EQ(Add(t, "new0", 0), S_DUPLICATE);
    EXPECT_EQ(Count(t, kItem, 0), 2);
    EXPECT_EQ(Count(t, kItem, 1), 1);
    ASSERT_EQ(d_trabort(t), S_OKAY);

    EXPECT_EQ(Count(t, kItem, 0), 1);
    EXPECT_EQ(Count(t, kItem, 1), 1);
    EXPECT_EQ(d_keyfind(kQty, &one, t, 0), S_OKAY);
    EXPECT_EQ(d_keyfind(kQty, &one, t, 1), S_OKAY);
    EXPECT_EQ(d_keyfind(kCode, "new0\0\0\0\0", t, 0), S_NOTFOUND);

    ASSERT_EQ(d_trbegin("work", t), S_OKAY);
    ASSERT_EQ(Add(t, "new0", 0), S_OKAY);
    ASSERT_EQ(Add(t, "new1", 1), S_OKAY);
    ASSERT_EQ(d_trend(t), S_OKAY);
    d_close(t);
    ASSERT_EQ(d_open(Path("shop2").c_str(), "s", t), S_OKAY);
    EXPECT_EQ(Count(t, kItem, 0), 2);
    EXPECT_EQ(Errors(), std::vector<int>{S_TRACTIVE});
}

TEST_F(RdmTrans, KilledWriterLeavesTheDataWhole) {
    {
        RDM_TASK t = NewTask();
        ASSERT_EQ(d_iopen(Path("shop2").c_str(), t), S_OKAY);
        for (int i = 0; i < 10; ++i) ASSERT_EQ(Add(t, ("b" + std::to_string(i)).c_str(), i % 2, i), S_OKAY);
        d_close(t);
    }
    struct Case {
        bool commit;
        int expected0, expected1;
    } cases[] = {{false, 5, 5}, {true, 305, 306}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.commit);
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        if (pid == 0) {
            RDM_TASK t = ChildTask();
            if (!t || d_iopen(Path("shop2").c_str(), t) != S_OKAY || d_trbegin("bulk", t) != S_OKAY) _exit(1);
            for (int i = 0; i < 600; ++i)
                if (Add(t, ("k" + std::to_string(c.commit) + "_" + std::to_string(i)).c_str(), i % 2, 5000 + i) != S_OKAY) _exit(2);
            int32_t zero = 0, big = 1000;
            if (d_keyfind(kQty, &zero, t, 0) != S_OKAY || d_crwrite(kQty, &big, t, 0) != S_OKAY) _exit(3);
            if (c.commit && d_trend(t) != S_OKAY) _exit(4);
            if (write(fds[1], "x", 1) != 1) _exit(5);
            pause();
            _exit(0);
        }
        char b;
        close(fds[1]);
        if (read(fds[0], &b, 1) != 1) {
            int status = 0;
            waitpid(pid, &status, 0);
            FAIL() << "writer failed: " << WEXITSTATUS(status);
        }
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        close(fds[0]);

        RDM_TASK t = NewTask();
        ASSERT_EQ(d_iopen(Path("shop2").c_str(), t), S_OKAY);
        EXPECT_EQ(Count(t, kItem, 0), c.expected0);
        EXPECT_EQ(Count(t, kItem, 1), c.expected1);
        int32_t zero = 0;
        EXPECT_EQ(d_keyfind(kQty, &zero, t, 0), c.commit ? S_NOTFOUND : S_OKAY);
        // Nothing of the dead writer holds the files.
        EXPECT_EQ(Add(t, ("after" + std::to_string(c.commit)).c_str(), 1, 7), S_OKAY);
        d_close(t);
    }
}

TEST_F(RdmTrans, LocksBetweenTasksOfOneProcess) {
    RDM_TASK a = NewTask(), b = NewTask();
    EXPECT_EQ(Lock(a, kItem, 'r'), S_OKAY);
    EXPECT_EQ(Lock(b, kItem, 'r'), S_OKAY);   // shared
    EXPECT_EQ(Lock(b, kItem, 'w'), S_UNAVAIL);
    EXPECT_EQ(Lock(a, kItem, 'w'), S_UNAVAIL);
    ASSERT_EQ(d_recfree(kItem, b, 0), S_OKAY);
    EXPECT_EQ(Lock(a, kItem, 'w'), S_OKAY);   // the read lock becomes a write lock
    EXPECT_EQ(Lock(b, kItem, 'r'), S_UNAVAIL);
    // A refused request keeps nothing of itself.
    LOCK_REQUEST req[] = {{kOrder, 'w'}, {kItemOrders, 'r'}, {kItem, 'r'}};
    EXPECT_EQ(d_lock(3, req, b, 0), S_UNAVAIL);
    EXPECT_EQ(Lock(a, kOrder, 'w'), S_OKAY);
    EXPECT_EQ(Lock(a, kItemOrders, 'w'), S_OKAY);
    // A write without a lock is not refused.
    EXPECT_EQ(Add(b, "free"), S_OKAY);
    // Locks are freed one by one outside transactions only.
    ASSERT_EQ(d_trbegin("t", a), S_OKAY);
    EXPECT_EQ(d_recfree(kItem, a, 0), S_TRFREE);
    ASSERT_EQ(d_trend(a), S_OKAY);
    EXPECT_EQ(Lock(b, kItem, 'w'), S_OKAY);   // the transaction's end freed a's locks
    EXPECT_EQ(Lock(b, 99999, 'r'), S_INVNUM);
    EXPECT_EQ(Lock(b, kItem, 'q'), S_BADTYPE);
    EXPECT_EQ(Errors(), (std::vector<int>{S_TRFREE, S_INVNUM, S_BADTYPE}));
}

// Locks of two databases asked for at once: all or nothing, a lock already held and asked to be
// stronger staying as it was; granted, each database's locks are the task's as d_lock's are.
TEST_F(RdmTrans, LocksOfTwoDatabasesAtOnce) {
    RDM_TASK a = NewTask(), b = NewTask(), c = NewTask();
    for (RDM_TASK t : {a, b, c}) ASSERT_EQ(d_iopen(Path("shop2").c_str(), t), S_OKAY);
    ASSERT_EQ(Lock(b, kOrder, 'r', 0), S_OKAY);
    ASSERT_EQ(d_trbegin("a", a), S_OKAY);
    ASSERT_EQ(Lock(a, kItem, 'w', 1), S_OKAY);
    LOCK_REQUEST first[] = {{kItem, 'r'}, {kOrder, 'w'}}, second[] = {{kItem, 'r'}};
    const RDM_LOCKSET sets[] = {{0, 2, first}, {1, 1, second}};
    EXPECT_EQ(rdm_lockdbs(2, sets, b), S_UNAVAIL);
    // Nothing of the refused request is b's; its read lock stays.
    EXPECT_EQ(Lock(c, kItem, 'w', 0), S_OKAY);
    EXPECT_EQ(d_recfree(kItem, c, 0), S_OKAY);
    EXPECT_EQ(Lock(c, kOrder, 'w', 0), S_UNAVAIL);
    EXPECT_EQ(Lock(c, kOrder, 'r', 0), S_OKAY);
    EXPECT_EQ(d_recfree(kOrder, c, 0), S_OKAY);
    ASSERT_EQ(d_trend(a), S_OKAY);
    EXPECT_EQ(rdm_lockdbs(2, sets, b), S_OKAY);
    EXPECT_EQ(Lock(c, kItem, 'w', 0), S_UNAVAIL);
    EXPECT_EQ(Lock(c, kOrder, 'r', 0), S_UNAVAIL);
    EXPECT_EQ(Lock(c, kItem, 'w', 1), S_UNAVAIL);
    EXPECT_EQ(Lock(c, kItem, 'r', 1), S_OKAY);
    // Freed as d_lock's are, database by database.
    const int items[] = {kItem, kOrder};
    EXPECT_EQ(rdm_freelocks(2, items, b, 0), S_OKAY);
    EXPECT_EQ(Lock(c, kOrder, 'w', 0), S_OKAY);
    // Bad requests are refused whole.
    LOCK_REQUEST bad[] = {{99999, 'r'}};
    const RDM_LOCKSET badDb[] = {{0, 1, second}, {2, 1, second}}, badItem[] = {{0, 1, second}, {1, 1, bad}};
    EXPECT_EQ(rdm_lockdbs(2, badDb, b), S_DBOPEN);
    EXPECT_EQ(rdm_lockdbs(2, badItem, b), S_INVNUM);
    EXPECT_EQ(Lock(c, kItem, 'w', 0), S_OKAY);
}

// Locks of two databases freed at once, as rdm_freelocks frees each database's: a bad request
// or one inside a transaction frees nothing; granted, every item named is free for others and
// the locks not named stay held.
TEST_F(RdmTrans, FreesOfTwoDatabasesAtOnce) {
    RDM_TASK b = NewTask(), c = NewTask();
    for (RDM_TASK t : {b, c}) ASSERT_EQ(d_iopen(Path("shop2").c_str(), t), S_OKAY);
    LOCK_REQUEST first[] = {{kItem, 'w'}, {kOrder, 'r'}, {kAllItems, 'r'}}, second[] = {{kItem, 'r'}, {kOrder, 'w'}};
    const RDM_LOCKSET sets[] = {{0, 3, first}, {1, 2, second}};
    ASSERT_EQ(rdm_lockdbs(2, sets, b), S_OKAY);
    const int items0[] = {kItem, kOrder}, items1[] = {kItem, kOrder}, bad[] = {99999};
    const RDM_FREESET badDb[] = {{0, 2, items0}, {2, 2, items1}}, badItem[] = {{0, 2, items0}, {1, 1, bad}};
    EXPECT_EQ(rdm_freedbs(2, badDb, b), S_DBOPEN);
    EXPECT_EQ(rdm_freedbs(2, badItem, b), S_INVNUM);
    const RDM_FREESET both[] = {{0, 2, items0}, {1, 2, items1}};
    ASSERT_EQ(d_trbegin("b", b), S_OKAY);
    EXPECT_EQ(rdm_freedbs(2, both, b), S_TRFREE);
    ASSERT_EQ(d_trabort(b), S_OKAY);
    // The transaction's end freed them: taken again, then freed at once.
    ASSERT_EQ(rdm_lockdbs(2, sets, b), S_OKAY);
    EXPECT_EQ(rdm_freedbs(2, badItem, b), S_INVNUM);
    EXPECT_EQ(Lock(c, kItem, 'r', 0), S_UNAVAIL);   // nothing of a refused free was freed
    EXPECT_EQ(Lock(c, kOrder, 'r', 1), S_UNAVAIL);
    EXPECT_EQ(rdm_freedbs(2, both, b), S_OKAY);
    EXPECT_EQ(Lock(c, kItem, 'w', 0), S_OKAY);
    EXPECT_EQ(Lock(c, kOrder, 'w', 0), S_OKAY);
    EXPECT_EQ(Lock(c, kItem, 'w', 1), S_OKAY);
    EXPECT_EQ(Lock(c, kOrder, 'w', 1), S_OKAY);
    EXPECT_EQ(Lock(c, kAllItems, 'w', 0), S_UNAVAIL);   // not named: still b's
    EXPECT_EQ(rdm_freedbs(0, nullptr, b), S_OKAY);
}

// A transaction that has written one database sees what another task committed to a second one
// since, when it comes to read and write that one: a unique key taken meanwhile is refused. On
// the server this holds even where the installation makes its transactions read from a snapshot
// of their start by default.
TEST_F(RdmTrans, ATransactionSeesCommitsMadeAfterItsFirstWrite) {
    rdm::Store before = rdm::CurrentStore();
    if (OnServer()) {
        rdm::Store snapshots = before;
        snapshots.name += " options='-c default_transaction_isolation=repeatable\\\\ read'";
        ASSERT_EQ(rdm::UseStore(snapshots), S_OKAY);
    }
    RDM_TASK a = NewTask(), b = NewTask("shop2");
    if (OnServer()) {
        ASSERT_EQ(rdm::UseStore(before), S_OKAY);
    }
    ASSERT_EQ(d_iopen(Path("shop2").c_str(), a), S_OKAY);

    ASSERT_EQ(d_trbegin("t", a), S_OKAY);
    ASSERT_EQ(Add(a, "first", 0), S_OKAY);
    ASSERT_EQ(Add(b, "taken", 0), S_OKAY);
    char code[9] = "taken";
    EXPECT_EQ(d_keyfind(kCode, code, a, 1), S_OKAY);
    EXPECT_EQ(Add(a, "taken", 1), S_DUPLICATE);
    ASSERT_EQ(d_trend(a), S_OKAY);
    EXPECT_EQ(Count(b, kItem, 0), 1);
    int entries = 0;
    for (int st = d_keyfrst(kCode, b, 0); st == S_OKAY; st = d_keynext(kCode, b, 0)) ++entries;
    EXPECT_EQ(entries, 1);
}

TEST_F(RdmTrans, LocksBetweenProcesses) {
    RDM_TASK p = NewTask();
    ASSERT_EQ(Lock(p, kItem, 'w'), S_OKAY);
    // The child's status; a refusal that took half a second or more reports 50.
    auto tryLock = [&](int item, char type) {
        return InChild([&] {
            RDM_TASK c = ChildTask();
            if (!c) return 100;
            auto t0 = std::chrono::steady_clock::now();
            int st = Lock(c, item, type);
            auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
            return st == S_UNAVAIL && ms >= 500 ? 50 : st;
        });
    };
    EXPECT_EQ(tryLock(kItem, 'r'), 5);   // refused at once
    EXPECT_EQ(tryLock(kOrder, 'w'), 0);
    ASSERT_EQ(d_recfree(kItem, p, 0), S_OKAY);
    EXPECT_EQ(tryLock(kItem, 'w'), 0);

    // A read lock kept through a transaction outlives it; one taken inside does not.
    ASSERT_EQ(Lock(p, kOrder, 'r'), S_OKAY);
    ASSERT_EQ(d_trbegin("t", p), S_OKAY);
    ASSERT_EQ(Lock(p, kLine, 'r'), S_OKAY);
    ASSERT_EQ(Lock(p, kOrderFirst, 'w'), S_OKAY);
    ASSERT_EQ(Lock(p, kOrder, 'k'), S_OKAY);
    ASSERT_EQ(d_trend(p), S_OKAY);
    EXPECT_EQ(tryLock(kOrder, 'w'), 5);
    EXPECT_EQ(tryLock(kOrder, 'r'), 0);
    EXPECT_EQ(tryLock(kLine, 'w'), 0);
    EXPECT_EQ(tryLock(kOrderFirst, 'w'), 0);
    ASSERT_EQ(d_recfree(kOrder, p, 0), S_OKAY);
    EXPECT_EQ(tryLock(kOrder, 'w'), 0);
}

TEST_F(RdmTrans, AnIdleReaderDoesNotHoldUpAWriter) {
    RDM_TASK p = NewTask();
    for (int i = 0; i < 3; ++i) ASSERT_EQ(Add(p, ("r" + std::to_string(i)).c_str(), 0, i), S_OKAY);
    // Half-way through walks along a key and through the records.
    ASSERT_EQ(d_keyfrst(kQty, p, 0), S_OKAY);
    ASSERT_EQ(d_recfrst(kItem, p, 0), S_OKAY);
    Item it;
    ASSERT_EQ(d_recread(&it, p, 0), S_OKAY);
    int result = InChild([&] {
        RDM_TASK c = ChildTask();
        if (!c) return 100;
        auto t0 = std::chrono::steady_clock::now();
        if (d_trbegin("w", c) != S_OKAY || Add(c, "child", 0, 50) != S_OKAY || d_trend(c) != S_OKAY) return 1;
        auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
        return ms < 1000 ? 0 : 2;
    });
    EXPECT_EQ(result, 0);
    // The walks go on and see the new record (on the server after the reader's next lock call:
    // its read-ahead serves until then).
    if (OnServer()) Sync(p);
    EXPECT_EQ(d_keynext(kQty, p, 0), S_OKAY);
    int n = 1;
    while (d_recnext(p, 0) == S_OKAY) ++n;
    EXPECT_EQ(n, 4);
}

// A task reading in a snapshot sees the state of the snapshot's start: other tasks' commits
// meanwhile neither wait for it nor show in its reads and walks; it writes nothing, begins no
// transaction and opens nothing until the snapshot ends, and then it sees them. The files have no
// snapshot (a reader there holds the write byte).
TEST_F(RdmTrans, AReadingSnapshotSeesTheStateOfItsStartWhileOthersCommit) {
    RDM_TASK r = NewTask(), w = NewTask();
    ASSERT_EQ(Add(w, "a", 0, 1), S_OKAY);
    EXPECT_EQ(rdm_endsnapshot(r), S_TRNOTACT);
    if (!OnServer()) {
        EXPECT_EQ(rdm_snapshot(r), S_NOTIMPLEMENTED);
        return;
    }
    EXPECT_EQ(rdm_snapshot(NewTask(nullptr)), S_DBOPEN);
    ASSERT_EQ(rdm_snapshot(r), S_OKAY);
    EXPECT_EQ(rdm_snapshot(r), S_TRACTIVE);
    ASSERT_EQ(d_trbegin("w", w), S_OKAY);
    ASSERT_EQ(Lock(w, kItem, 'w'), S_OKAY);
    ASSERT_EQ(Add(w, "b", 0, 2), S_OKAY);
    ASSERT_EQ(d_trend(w), S_OKAY);
    EXPECT_EQ(Count(r, kItem), 1);
    ASSERT_EQ(Add(w, "c", 0, 3), S_OKAY);
    char b[9] = "b";
    EXPECT_EQ(d_keyfind(kCode, b, r, 0), S_NOTFOUND);
    EXPECT_EQ(Walk<int32_t>(r, kQty), std::vector<int32_t>{1});
    EXPECT_EQ(Add(r, "d", 0), S_READONLY);
    EXPECT_EQ(d_trbegin("r", r), S_TRACTIVE);
    EXPECT_EQ(d_iopen(Path("shop2").c_str(), r), S_TRACTIVE);
    EXPECT_EQ(Count(r, kItem), 1);
    ASSERT_EQ(rdm_endsnapshot(r), S_OKAY);
    EXPECT_EQ(Walk<int32_t>(r, kQty), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(Add(r, "d", 0, 4), S_OKAY);
    EXPECT_EQ(Count(w, kItem), 4);
}

TEST_F(RdmTrans, ExclusiveOpenRefusesOtherOpeners) {
    RDM_TASK p = NewTask();   // shop, shared
    RDM_TASK x = NewTask("shop2", "x");
    auto tryOpen = [&](const char* db, const char* mode) {
        return InChild([&] {
            RDM_TASK c = nullptr;
            d_opentask(&c);
            return d_open(Path(db).c_str(), mode, c);
        });
    };
    EXPECT_EQ(tryOpen("shop2", "s"), S_UNAVAIL);
    EXPECT_EQ(tryOpen("shop2", "x"), S_UNAVAIL);
    EXPECT_EQ(tryOpen("shop", "x"), S_UNAVAIL);
    EXPECT_EQ(tryOpen("shop", "s"), S_OKAY);
    // One-user open excludes others as well and grants every lock.
    d_close(x);
    RDM_TASK o = NewTask("shop2", "o");
    EXPECT_EQ(tryOpen("shop2", "s"), S_UNAVAIL);
    EXPECT_EQ(Lock(o, kItem, 'w'), S_OKAY);
    d_close(o);
    EXPECT_EQ(tryOpen("shop2", "x"), S_OKAY);
    (void)p;
}

TEST_F(RdmTrans, UserIdIsUniqueAmongTasks) {
    std::string taf = Path("vista.taf");
    RDM_TASK a = NewTask(nullptr), b = NewTask(nullptr);
    ASSERT_EQ(d_dbtaf(taf.c_str(), a), S_OKAY);
    ASSERT_EQ(d_dbtaf(taf.c_str(), b), S_OKAY);
    ASSERT_EQ(d_dbuserid(Uid("anna").c_str(), a), S_OKAY);
    EXPECT_EQ(d_dbuserid(Uid("anna").c_str(), b), S_DUPUSERID);
    EXPECT_EQ(d_dbuserid(Uid("bela").c_str(), b), S_OKAY);
    EXPECT_EQ(InChild([&] {
                  RDM_TASK c = nullptr;
                  d_opentask(&c);
                  d_dbtaf(taf.c_str(), c);
                  return -d_dbuserid(Uid("anna").c_str(), c) - 900;
              }),
              21);
    // The id stays its task's when the task closes its databases, and is free again once the task
    // is closed.
    ASSERT_EQ(d_open(Path("shop").c_str(), "s", a), S_OKAY);
    ASSERT_EQ(d_close(a), S_OKAY);
    EXPECT_EQ(d_checkid(Uid("anna").c_str(), b), S_DUPLICATE);
    d_closetask(a);
    tasks.erase(tasks.begin());
    RDM_TASK c = NewTask(nullptr);
    d_dbtaf(taf.c_str(), c);
    EXPECT_EQ(d_dbuserid(Uid("anna").c_str(), c), S_OKAY);
    // Without a task file the id is registered beside the first database.
    RDM_TASK d = NewTask(nullptr), e = NewTask(nullptr);
    ASSERT_EQ(d_dbuserid(Uid("cecil").c_str(), d), S_OKAY);
    ASSERT_EQ(d_dbuserid(Uid("cecil").c_str(), e), S_OKAY);
    ASSERT_EQ(d_open(Path("shop").c_str(), "s", d), S_OKAY);
    EXPECT_EQ(d_open(Path("shop").c_str(), "s", e), S_DUPUSERID);
    EXPECT_EQ(Errors(), (std::vector<int>{S_DUPUSERID, S_DUPUSERID}));
}

// A user id is registered in its folder, the task file's or the first database's: two
// installations open at once in one process (two data folders, as a program that has two
// companies of two installations open, or a list task's private folder) each have the id once,
// on the server as on the files.
TEST_F(RdmTrans, EachInstallationHasItsOwnUserIds) {
    std::filesystem::create_directories(Path("other"));
    WriteFile("other/shop.dbd", kShopSchema);
    struct Case {
        const char* what;
        const char* taf;   // the task file, or the database opened first
        const char* db;
    };
    const Case kCases[] = {{"task files", "vista.taf", nullptr}, {"first databases", nullptr, "shop"}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        auto task = [&](const std::string& folder) {
            RDM_TASK t = NewTask(nullptr);
            if (c.taf) {
                EXPECT_EQ(d_dbtaf(Path(folder + c.taf).c_str(), t), S_OKAY);
            }
            int st = d_dbuserid(Uid("dora").c_str(), t);
            if (st == S_OKAY && c.db) st = d_open(Path(folder + c.db).c_str(), "s", t);
            return std::make_pair(t, st);
        };
        auto [here, hereSt] = task("");
        auto [there, thereSt] = task("other/");
        EXPECT_EQ(hereSt, S_OKAY);
        EXPECT_EQ(thereSt, S_OKAY);
        EXPECT_EQ(task("").second, S_DUPUSERID);
        EXPECT_EQ(task("other/").second, S_DUPUSERID);
        EXPECT_EQ(d_checkid(Uid("dora").c_str(), here), S_OKAY);
        RDM_TASK fresh = NewTask(c.db);
        if (c.taf) {
            EXPECT_EQ(d_dbtaf(Path(c.taf).c_str(), fresh), S_OKAY);
        }
        EXPECT_EQ(d_checkid(Uid("dora").c_str(), fresh), S_DUPLICATE);
        (void)there;
        for (RDM_TASK t : tasks) d_closetask(t);
        tasks.clear();
    }
}

TEST_F(RdmTrans, DatabaseTableOfATask) {
    RDM_TASK t = NewTask();
    constexpr int kMost = 130;
    for (int i = 2; i <= kMost; ++i) WriteFile("shop" + std::to_string(i) + ".dbd", kShopSchema);
    // Names are resolved without regard to letter case and with either separator.
    std::string mixed = dir + "\\SHOP2";
    ASSERT_EQ(d_iopen(mixed.c_str(), t), S_OKAY);
    ASSERT_EQ(d_iopen(Path("shop3").c_str(), t), S_OKAY);
    ASSERT_EQ(Add(t, "x", 2), S_OKAY);
    ASSERT_EQ(Add(t, "y", 2), S_OKAY);
    // Closing number 1 moves number 2 down to 1.
    ASSERT_EQ(d_iclose(t, 1), S_OKAY);
    EXPECT_EQ(Count(t, kItem, 1), 2);
    EXPECT_EQ(Count(t, kItem, 0), 0);
    EXPECT_EQ(d_iopen(Path("shop3").c_str(), t), S_EACCESS);
    EXPECT_EQ(d_iopen(Path("nothere").c_str(), t), S_INVDB);
    // A task holds every database a user works with at once (the system and postal-code
    // databases and a company's sixteen module databases, with room for linked companies);
    // more than it can hold are refused with their own status.
    int st = S_OKAY, opened = 2;
    for (int i = 4; i <= kMost && st == S_OKAY; ++i)
        if ((st = d_iopen(Path("shop" + std::to_string(i)).c_str(), t)) == S_OKAY) ++opened;
    EXPECT_EQ(st, S_DBLIMIT);
    EXPECT_GE(opened, 100);
    EXPECT_EQ(Add(t, "last", opened - 1), S_OKAY);
    EXPECT_EQ(Errors(), (std::vector<int>{S_EACCESS, S_INVDB, S_DBLIMIT}));
}

}  // namespace
