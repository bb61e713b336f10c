// A database server that stops and starts again while a task has its databases open: the task
// connects anew at its next call that starts outside a transaction and holds no lock; a call
// that cannot be served fails with its own status (never an empty answer).
#include <cstdlib>
#include <string>

#include "platform/rdm/copy.h"
#include "rdm_fixture.h"

namespace rdmtest {
namespace {

// A cluster of the test's own (scripts/pg-test-cluster), which the test stops and starts; the
// tests' shared cluster serves other tests at the same time.
class RdmRestart : public RdmTest {
protected:
    static std::string Script(const std::string& cmd) {
        return std::string(TERVIX_SOURCE_DIR) + "/scripts/pg-test-cluster " + cmd + " '" + state + "' >/dev/null";
    }
    static void Cluster(const std::string& cmd) { ASSERT_EQ(std::system(Script(cmd).c_str()), 0) << cmd; }

    void SetUp() override {
        if (!OnServer()) GTEST_SKIP() << "a server of the test's own";
        RdmTest::SetUp();
        before = rdm::CurrentStore();
        state = dir + "/cluster";
        Cluster("start");
        std::ifstream in(state + "/host");
        std::getline(in, host);
        ASSERT_FALSE(host.empty());
        ASSERT_EQ(rdm_dbserver("pgsql", ("host=" + host + " dbname=tervix").c_str(), "INTERNAL"), S_OKAY);
    }
    void TearDown() override {
        if (!OnServer()) return;
        for (RDM_TASK t : tasks) d_closetask(t);
        tasks.clear();
        std::system(Script("stop").c_str());
        rdm::UseStore(before);
        RdmTest::TearDown();
    }

    RDM_TASK Task(const char* uid) {
        RDM_TASK t = NewTask(nullptr);
        EXPECT_EQ(d_dbuserid(uid, t), S_OKAY);
        EXPECT_EQ(d_open(Path("shop").c_str(), "s", t), S_OKAY);
        return t;
    }
    static int Add(RDM_TASK t, const char* code) {
        Item it = MakeItem(code, code);
        return d_fillnew(kItem, &it, t, 0);
    }
    static int Find(RDM_TASK t, const char* code) { return d_keyfind(kCode, code, t, 0); }

    static inline std::string state;
    std::string host;
    rdm::Store before;
};

// What the task holds when the server goes away.
enum class Holds { Nothing, Transaction, KeepLock };

class RdmRestartHolding : public RdmRestart, public ::testing::WithParamInterface<Holds> {};

TEST_P(RdmRestartHolding, TheTaskWorksOnAfterTheServerRestarts) {
    RDM_TASK t = Task("kati");
    ASSERT_EQ(Add(t, "A1"), S_OKAY);
    LOCK_REQUEST w{kItem, 'w'}, k{kItem, 'k'};
    if (GetParam() == Holds::Transaction) {
        ASSERT_EQ(d_trbegin("t", t), S_OKAY);
        ASSERT_EQ(d_lock(1, &w, t, 0), S_OKAY);
        ASSERT_EQ(Add(t, "T1"), S_OKAY);
    }
    if (GetParam() == Holds::KeepLock) {
        ASSERT_EQ(d_lock(1, &k, t, 0), S_OKAY);
    }

    Cluster("down");
    // During the outage a read fails; it is never an answer "no such record".
    EXPECT_EQ(Find(t, "A1"), S_NETERR);
    EXPECT_EQ(d_recfrst(kItem, t, 0), S_NETERR);
    Cluster("up");

    switch (GetParam()) {
        case Holds::Nothing: break;
        case Holds::Transaction:
            // What the transaction held is gone with the link: its calls fail until it ends.
            EXPECT_EQ(Add(t, "T2"), S_NETERR);
            EXPECT_EQ(d_trend(t), S_NETERR);
            break;
        case Holds::KeepLock:
            // The lock is gone with the link: the task learns it until it frees the lock.
            EXPECT_EQ(Find(t, "A1"), S_NETERR);
            EXPECT_EQ(d_recfree(kItem, t, 0), S_OKAY);
            break;
    }
    // The next call connects anew: the write is stored, the earlier data is read.
    EXPECT_EQ(Add(t, "B1"), S_OKAY);
    EXPECT_EQ(Find(t, "A1"), S_OKAY);
    EXPECT_EQ(Find(t, "B1"), S_OKAY);
    EXPECT_EQ(Find(t, "T1"), S_NOTFOUND);
    EXPECT_EQ(Count(t, kItem), 2);

    // Others see what the task stored, and its user id and locks are the task's again.
    RDM_TASK other = NewTask(nullptr);
    EXPECT_EQ(d_dbuserid("kati", other), S_OKAY);
    EXPECT_EQ(d_open(Path("shop").c_str(), "s", other), S_DUPUSERID);
    RDM_TASK third = Task("zoli");
    EXPECT_EQ(Find(third, "B1"), S_OKAY);
    ASSERT_EQ(d_trbegin("t", t), S_OKAY);
    ASSERT_EQ(d_lock(1, &w, t, 0), S_OKAY);
    EXPECT_EQ(d_lock(1, &w, third, 0), S_UNAVAIL);
    EXPECT_EQ(d_trend(t), S_OKAY);
}

INSTANTIATE_TEST_SUITE_P(Holding, RdmRestartHolding,
                         ::testing::Values(Holds::Nothing, Holds::Transaction, Holds::KeepLock),
                         [](const auto& info) {
                             switch (info.param) {
                                 case Holds::Nothing: return std::string("Nothing");
                                 case Holds::Transaction: return std::string("Transaction");
                                 case Holds::KeepLock: return std::string("KeepLock");
                             }
                             return std::string();
                         });

// A server that is still away when the task calls: every call fails with the status of a lost
// connection, and the first call after it is back succeeds.
TEST_F(RdmRestart, CallsFailUntilTheServerIsBack) {
    RDM_TASK t = Task("kati");
    ASSERT_EQ(Add(t, "A1"), S_OKAY);
    Cluster("down");
    for (int i = 0; i < 3; ++i) {
        usleep(5000);
        EXPECT_EQ(Add(t, "B1"), S_NETERR);
        EXPECT_EQ(d_keyfrst(kCode, t, 0), S_NETERR);
    }
    Cluster("up");
    EXPECT_EQ(d_keyfrst(kCode, t, 0), S_OKAY);
    EXPECT_EQ(Add(t, "B1"), S_OKAY);
    // Leaving needs no server.
    Cluster("down");
    usleep(5000);
    EXPECT_EQ(d_close(t), S_OKAY);
}

}  // namespace
}  // namespace rdmtest
