// Several processes writing and reading at once: writers of different databases never wait for
// each other, writers of one database follow each other, readers are not locked out by a long
// transaction, and a writer killed at any moment leaves every database whole.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "platform/rdm/storage.h"
#include "rdm_fixture.h"

using namespace rdmtest;

namespace {

// One byte through a pipe, to step two processes against each other; false after 60 s.
struct Signal {
    int fds[2] = {-1, -1};
    Signal() { EXPECT_EQ(pipe(fds), 0); }
    ~Signal() {
        close(fds[0]);
        close(fds[1]);
    }
    void send() const { EXPECT_EQ(write(fds[1], "x", 1), 1); }
    bool wait(int millis = 60000) const {
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, millis) != 1) return false;
        char c;
        return read(fds[0], &c, 1) == 1;
    }
};

class RdmConcurrency : public RdmTest {
protected:
    void SetUp() override {
        RdmTest::SetUp();
        WriteFile("shop2.dbd", kShopSchema);
        // Both databases are built before the processes start: two children that opened an
        // unbuilt database at once would race to build it, and the one that built it holds its
        // write byte until just after its commit, which the other already sees: the other's
        // first write lock may come in between and be refused, rightly, as the builder is a
        // writer of that database for that moment.
        RDM_TASK t = NewTask();
        ASSERT_EQ(d_iopen(Path("shop2").c_str(), t), S_OKAY);
        d_close(t);
    }

    // Waits for the processes (each must succeed), then counts the items of both databases.
    void ExpectItems(std::initializer_list<pid_t> pids, int in0, int in1) {
        for (pid_t pid : pids) EXPECT_EQ(Join(pid), 0);
        RDM_TASK t = ChildTask();
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(Count(t, kItem, 0), in0);
        EXPECT_EQ(Count(t, kItem, 1), in1);
        d_closetask(t);
    }

    // A task of a child process with both databases open and the task file of the folder, as
    // every user of the program has.
    RDM_TASK ChildTask() {
        RDM_TASK t = nullptr;
        d_opentask(&t);
        if (d_dbtaf(Path("vista.taf").c_str(), t) != S_OKAY) return nullptr;
        if (d_open(Path("shop").c_str(), "s", t) != S_OKAY || d_iopen(Path("shop2").c_str(), t) != S_OKAY) return nullptr;
        return t;
    }

    static int Add(RDM_TASK t, const std::string& code, int db = 0, int32_t qty = 0) {
        Item it = MakeItem(code.c_str(), code.c_str(), 0, qty);
        return d_fillnew(kItem, &it, t, db);
    }

    static int LockW(RDM_TASK t, int item, int db) {
        LOCK_REQUEST p{item, 'w'};
        return d_lock(1, &p, t, db);
    }

    // The object layer's retry: the whole transaction again while a lock or the database is busy.
    static int Retry(const std::function<int()>& transaction) {
        int st = S_UNAVAIL;
        for (int i = 0; i < 2000 && rdm_busy(st); ++i) {
            if (i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
            st = transaction();
        }
        return st;
    }
};

// Each process writes its own database inside a transaction, and neither commits before the
// other has written: if writers of different databases waited for each other, neither would.
TEST_F(RdmConcurrency, WritersOfDifferentDatabasesDoNotWait) {
    NewTask();
    Signal aWrote, bWrote;
    auto writer = [&](int db, const Signal& mine, const Signal& other) {
        return [this, db, mine = &mine, other = &other] {
            RDM_TASK t = ChildTask();
            if (!t || d_trbegin("w", t) != S_OKAY) return 1;
            if (LockW(t, kItem, db) != S_OKAY) return 2;
            for (int i = 0; i < 50; ++i)
                if (Add(t, "p" + std::to_string(db) + "_" + std::to_string(i), db) != S_OKAY) return 3;
            // A read of the other database inside the transaction holds up nobody.
            if (Count(t, kItem, 1 - db) < 0) return 4;
            mine->send();
            if (!other->wait()) return 5;
            if (d_trend(t) != S_OKAY) return 6;
            d_closetask(t);
            return 0;
        };
    };
    pid_t a = Spawn(writer(0, aWrote, bWrote));
    pid_t b = Spawn(writer(1, bWrote, aWrote));
    ExpectItems({a, b}, 50, 50);
}

// Two writers of one database: the second learns at once (5) that the database is being
// written, by its write lock or by its first write, and gets through when the first commits.
TEST_F(RdmConcurrency, WritersOfOneDatabaseFollowEachOther) {
    NewTask();
    Signal inTrans, refused;
    pid_t first = Spawn([&] {
        RDM_TASK t = ChildTask();
        if (!t || d_trbegin("w", t) != S_OKAY || Add(t, "first") != S_OKAY) return 1;
        inTrans.send();
        if (!refused.wait()) return 2;
        return d_trend(t) == S_OKAY ? 0 : 3;
    });
    pid_t second = Spawn([&] {
        RDM_TASK t = ChildTask();
        if (!t || !inTrans.wait()) return 1;
        auto start = std::chrono::steady_clock::now();
        // Outside a transaction, and inside one by the write lock.
        if (Add(t, "second") != S_UNAVAIL) return 2;
        if (d_trbegin("w", t) != S_OKAY || LockW(t, kOrder, 0) != S_UNAVAIL || d_trabort(t) != S_OKAY) return 3;
        // The other database is free.
        if (Add(t, "other", 1) != S_OKAY) return 4;
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(2)) return 5;
        refused.send();
        int st = Retry([&] {
            int s = d_trbegin("w", t);
            if (s == S_OKAY) s = LockW(t, kItem, 0);
            if (s == S_OKAY) s = Add(t, "second");
            if (s == S_OKAY) return d_trend(t);
            d_trabort(t);
            return s;
        });
        return st == S_OKAY ? 0 : 6;
    });
    ExpectItems({first, second}, 2, 1);
}

// Numbers taken under a write lock of their record type: two processes each take the next
// number many times; every number is taken once, none skipped.
TEST_F(RdmConcurrency, NumbersTakenUnderAWriteLockHaveNoGaps) {
    NewTask();
    constexpr int kEach = 60;
    auto taker = [&] {
        RDM_TASK t = ChildTask();
        if (!t) return 1;
        for (int i = 0; i < kEach; ++i) {
            int st = Retry([&] {
                int s = d_trbegin("n", t);
                if (s == S_OKAY) s = LockW(t, kOrder, 0);
                Order o{};
                if (s == S_OKAY) {
                    s = d_keylast(kOrderNo, t, 0);
                    if (s == S_OKAY) s = d_recread(&o, t, 0);
                    else if (s == S_NOTFOUND) s = S_OKAY;
                }
                if (s == S_OKAY) {
                    o.no += 1;
                    s = d_fillnew(kOrder, &o, t, 0);
                }
                if (s == S_OKAY) return d_trend(t);
                d_trabort(t);
                return s;
            });
            if (st != S_OKAY) return 2;
        }
        d_closetask(t);
        return 0;
    };
    pid_t a = Spawn(taker), b = Spawn(taker);
    EXPECT_EQ(Join(a), 0);
    EXPECT_EQ(Join(b), 0);
    RDM_TASK t = ChildTask();
    ASSERT_NE(t, nullptr);
    std::vector<int32_t> nos = Walk<int32_t>(t, kOrderNo);
    ASSERT_EQ(nos.size(), size_t(2 * kEach));
    for (int i = 0; i < 2 * kEach; ++i) EXPECT_EQ(nos[static_cast<size_t>(i)], i + 1);
    d_closetask(t);
}

// A reader while another process writes 60 000 records in one transaction: no read is refused,
// and the reader sees the records only once they are committed.
TEST_F(RdmConcurrency, AReaderIsNotLockedOutByALargeTransaction) {
    {
        RDM_TASK t = NewTask();
        ASSERT_EQ(Add(t, "seed", 0, 1), S_OKAY);
    }
    constexpr int kBulk = 60000;
    Signal written, readerDone;
    pid_t writer = Spawn([&] {
        RDM_TASK t = ChildTask();
        if (!t || d_trbegin("bulk", t) != S_OKAY) return 1;
        for (int i = 0; i < kBulk; ++i)
            if (Add(t, std::string("b") + std::to_string(i), 0, i + 10) != S_OKAY) return 2;
        written.send();
        if (!readerDone.wait()) return 3;
        return d_trend(t) == S_OKAY ? 0 : 4;
    });
    RDM_TASK r = ChildTask();
    ASSERT_NE(r, nullptr);
    ASSERT_TRUE(written.wait(600000));
    int32_t one = 1;
    for (int i = 0; i < 200; ++i) {
        ASSERT_EQ(d_keyfind(kQty, &one, r, 0), S_OKAY) << i;
        ASSERT_EQ(d_keyfrst(kCode, r, 0), S_OKAY) << i;
        ASSERT_EQ(d_keynext(kCode, r, 0), S_NOTFOUND) << i;   // nothing uncommitted is seen
    }
    readerDone.send();
    // Reads during the commit wait for it, then see everything.
    int seen = 0;
    for (int i = 0; i < 1000 && seen < kBulk + 1; ++i) {
        int st = d_keyfrst(kCode, r, 0);
        ASSERT_EQ(st, S_OKAY);
        seen = Count(r, kItem, 0);
        ASSERT_TRUE(seen == 1 || seen == kBulk + 1) << seen;
    }
    EXPECT_EQ(Join(writer), 0);
    EXPECT_EQ(Count(r, kItem, 0), kBulk + 1);
    d_closetask(r);
}

// A writer killed at random moments of transactions over both databases (each adds one record
// to each): the databases always hold the same records, every key holds each record once, and
// the dead writers' task files go.
TEST_F(RdmConcurrency, KilledAtRandomMomentsNothingIsTorn) {
    NewTask();
    std::mt19937 rng(20261217);
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        Signal started;
        pid_t pid = Spawn([&] {
            RDM_TASK t = ChildTask();
            if (!t) return 1;
            started.send();
            for (int i = 0;; ++i) {
                std::string code = std::to_string(round) + "_" + std::to_string(i);
                if (d_trbegin("both", t) != S_OKAY) return 2;
                for (int db = 0; db < 2; ++db)
                    if (Add(t, code, db, i) != S_OKAY) return 3;
                if (d_trend(t) != S_OKAY) return 4;
            }
        });
        ASSERT_TRUE(started.wait());
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(2000, 60000)(rng)));
        kill(pid, SIGKILL);
        Join(pid);

        RDM_TASK t = ChildTask();
        ASSERT_NE(t, nullptr);
        int n0 = Count(t, kItem, 0), n1 = Count(t, kItem, 1);
        EXPECT_EQ(n0, n1);
        for (int db = 0; db < 2; ++db) {
            EXPECT_EQ(static_cast<int>(Walk<Item>(t, kCode, false, db).size()), n0);
            EXPECT_EQ(static_cast<int>(Walk<int32_t>(t, kQty, false, db).size()), n0);
        }
        d_closetask(t);
    }
    // The next task in the folder removes what the dead ones left (a super-journal once the
    // journals naming it are gone: the next write of each database replaces its journal).
    {
        RDM_TASK w = ChildTask();
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(d_trbegin("both", w), S_OKAY);
        for (int db = 0; db < 2; ++db) ASSERT_EQ(Add(w, "last", db), S_OKAY);
        ASSERT_EQ(d_trend(w), S_OKAY);
        d_closetask(w);
    }
    RDM_TASK t = ChildTask();
    ASSERT_NE(t, nullptr);
    int taskFiles = 0, superJournals = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        std::string name = e.path().filename().string();
        if (name.rfind("rdmtask-", 0) == 0) ++(name.find("-mj") == std::string::npos ? taskFiles : superJournals);
    }
    EXPECT_EQ(taskFiles, OnServer() ? 0 : 2);   // its own and the fixture's task's (none on the server)
    EXPECT_EQ(superJournals, 0);
    d_closetask(t);
}

// Lock requests wait up to the task's time-out for a lock another task holds; by default not.
// A database destroyed and made anew again and again (a restore) while another task opens it and
// reads it: each open is refused as busy or opens the database as it then stands, whose records
// are read; never one that is gone.
TEST_F(RdmConcurrency, AnOpenMeetsADatabaseMadeAnewAsItStands) {
    if (!OnServer()) GTEST_SKIP() << "the server's catalog of databases";
    constexpr int kRounds = 100;
    const std::string db = Path("shop2");
    pid_t maker = Spawn([&] {
        for (int i = 0; i < kRounds; ++i) {
            RDM_TASK t = nullptr;
            d_opentask(&t);
            d_set_dberr(RecordError, t);
            int st = d_destroy(db.c_str(), t);
            if (st != S_OKAY && st != S_UNAVAIL) return 1;
            st = d_open(db.c_str(), "s", t);
            if (st == S_OKAY && (st = Add(t, "m" + std::to_string(i))) != S_OKAY && !rdm_busy(st)) return 2;
            if (st != S_OKAY && !rdm_busy(st)) return 3;
            d_closetask(t);
        }
        return 0;
    });
    pid_t opener = Spawn([&] {
        for (int i = 0; i < kRounds; ++i) {
            RDM_TASK t = nullptr;
            d_opentask(&t);
            d_set_dberr(RecordError, t);
            int st = d_open(db.c_str(), "s", t);
            if (st == S_OKAY) {
                for (st = d_recfrst(kItem, t, 0); st == S_OKAY;) st = d_recnext(t, 0);
                if (st != S_NOTFOUND) return 10;
                if (d_keyfind(kCode, "none", t, 0) != S_NOTFOUND) return 11;
            } else if (!rdm_busy(st)) {
                return 12;
            }
            d_closetask(t);
        }
        return 0;
    });
    EXPECT_EQ(Join(maker), 0);
    EXPECT_EQ(Join(opener), 0);
}

TEST_F(RdmConcurrency, LockTimeOut) {
    RDM_TASK a = NewTask(), b = NewTask();
    ASSERT_EQ(LockW(a, kItem, 0), S_OKAY);
    EXPECT_EQ(LockW(b, kItem, 0), S_UNAVAIL);
    ASSERT_EQ(d_timeout(30, b), S_OKAY);
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        d_recfree(kItem, a, 0);
    });
    EXPECT_EQ(LockW(b, kItem, 0), S_OKAY);
    release.join();
    // The write byte of a transaction waits the same way.
    ASSERT_EQ(d_trbegin("w", b), S_OKAY);
    ASSERT_EQ(LockW(b, kOrder, 0), S_OKAY);
    ASSERT_EQ(d_trbegin("w", a), S_OKAY);
    EXPECT_EQ(LockW(a, kLine, 0), S_UNAVAIL);
    ASSERT_EQ(d_timeout(30, a), S_OKAY);
    std::thread commit([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        d_trend(b);
    });
    EXPECT_EQ(LockW(a, kLine, 0), S_OKAY);
    commit.join();
    EXPECT_EQ(Add(a, "x"), S_OKAY);
    EXPECT_EQ(d_trend(a), S_OKAY);
}

TEST_F(RdmConcurrency, UserIdCheckAndAcceptedOptions) {
    RDM_TASK a = NewTask(nullptr), b = NewTask(nullptr);
    std::string taf = Path("vista.taf");
    ASSERT_EQ(d_dbtaf(taf.c_str(), a), S_OKAY);
    ASSERT_EQ(d_dbtaf(taf.c_str(), b), S_OKAY);
    ASSERT_EQ(d_dbuserid(Uid("anna").c_str(), a), S_OKAY);
    EXPECT_EQ(d_checkid(Uid("anna").c_str(), a), S_OKAY);   // its own
    EXPECT_EQ(d_checkid(Uid("anna").c_str(), b), S_DUPLICATE);
    EXPECT_EQ(d_checkid(Uid("bela").c_str(), b), S_OKAY);
    EXPECT_EQ(d_checkid("", b), S_BADUSERID);
    EXPECT_EQ(d_on_opt(0x10, b), S_OKAY);
    EXPECT_EQ(d_off_opt(0x10, b), S_OKAY);
    EXPECT_EQ(d_setpages(64, 4096, b), S_OKAY);
    EXPECT_EQ(d_rdmini(Path("rdm.ini").c_str(), b), S_OKAY);
    EXPECT_EQ(d_dblog(Path("rdm.log").c_str(), b), S_OKAY);
    EXPECT_TRUE(rdm_busy(S_UNAVAIL) && rdm_busy(S_LMCERROR) && !rdm_busy(S_NOTFOUND));
    ASSERT_EQ(d_open(Path("shop").c_str(), "s", b), S_OKAY);
    EXPECT_EQ(d_setpages(64, 4096, b), S_DBCLOSE);
    EXPECT_EQ(Errors(), (std::vector<int>{S_BADUSERID, S_DBCLOSE}));
}

// A server's errors by SQLSTATE: a busy or unreachable server is retried (rdm_busy), a
// statement the server could not take (a protocol violation) is the engine's fault, not retried.
TEST(RdmServerErrors, StatusBySqlState) {
    const std::pair<const char*, int> cases[] = {
        {"08P01", S_SYSERR},   {"08006", S_LMCERROR}, {"08001", S_LMCERROR}, {"08003", S_LMCERROR},
        {"57P01", S_LMCERROR}, {"57014", S_LMCERROR}, {"40001", S_UNAVAIL},  {"40P01", S_UNAVAIL},
        {"55P03", S_UNAVAIL},  {"55006", S_UNAVAIL},  {"53100", S_NOSPACE},  {"53200", S_NOMEMORY},
        {"42501", S_READONLY}, {"42P01", S_SYSERR},   {"23505", S_SYSERR},   {"", S_SYSERR},
    };
    for (const auto& [state, status] : cases) {
        EXPECT_EQ(rdm::impl::PgStatus(state), status) << state;
        EXPECT_EQ(rdm_busy(rdm::impl::PgStatus(state)), status == S_UNAVAIL || status == S_LMCERROR) << state;
    }
}

}  // namespace
