// A database server that stops and starts again while a task has its databases open: the task
// connects anew at its next call that starts outside a transaction and holds no lock; a call
// that cannot be served fails with its own status (never an empty answer).
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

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
    // The name of the record found by its code, read with the task's locks as they are.
    static std::string NameOf(RDM_TASK t, const char* code, int& st) {
        Item it{};
        if ((st = Find(t, code)) == S_OKAY) st = d_recread(&it, t, 0);
        return st == S_OKAY ? std::string(it.name) : std::string();
    }
    void Restart() {
        Cluster("down");
        Cluster("up");
    }
    // A task on the server the settings name now.
    RDM_TASK Other(const char* uid, const char* mode = "s") {
        RDM_TASK t = NewTask(nullptr);
        EXPECT_EQ(d_dbuserid(uid, t), S_OKAY);
        EXPECT_EQ(d_open(Path("shop").c_str(), mode, t), S_OKAY);
        return t;
    }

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


// Calls of every kind, each the first of its task after a server restart that happened while
// the task was outside a transaction and held no lock: each one connects anew and succeeds.
struct FirstCall {
    const char* name;
    int (*call)(RDM_TASK t, const std::string& shop);
};

int WriteTransaction(RDM_TASK t, const std::string&) {
    LOCK_REQUEST w{kItem, 'w'};
    Item it = MakeItem("W1", "W1");
    int st = d_trbegin("t", t);
    if (st == S_OKAY) st = d_lock(1, &w, t, 0);
    if (st == S_OKAY) st = d_fillnew(kItem, &it, t, 0);
    if (st != S_OKAY) {
        d_trabort(t);
        return st;
    }
    return d_trend(t);
}

const FirstCall kFirstCalls[] = {
    {"Read", [](RDM_TASK t, const std::string&) {
         Item it{};
         return d_recread(&it, t, 0);
     }},
    {"Find", [](RDM_TASK t, const std::string&) { return d_keyfind(kCode, "A1", t, 0); }},
    {"Walk", [](RDM_TASK t, const std::string&) { return d_keynext(kCode, t, 0); }},
    {"RecordWalk", [](RDM_TASK t, const std::string&) { return d_recfrst(kItem, t, 0); }},
    {"Lock", [](RDM_TASK t, const std::string&) {
         LOCK_REQUEST r{kItem, 'r'};
         return d_lock(1, &r, t, 0);
     }},
    {"Write", [](RDM_TASK t, const std::string&) {
         Item it = MakeItem("W2", "W2");
         return d_fillnew(kItem, &it, t, 0);
     }},
    {"WriteTransaction", WriteTransaction},
    {"CloseAndOpen", [](RDM_TASK t, const std::string& shop) {
         int st = d_close(t);
         return st == S_OKAY ? d_open(shop.c_str(), "s", t) : st;
     }},
};

class RdmRestartFirstCall : public RdmRestart, public ::testing::WithParamInterface<FirstCall> {};

TEST_P(RdmRestartFirstCall, SucceedsOverANewLink) {
    RDM_TASK t = Task("kati");
    ASSERT_EQ(Add(t, "A1"), S_OKAY);
    ASSERT_EQ(Add(t, "A2"), S_OKAY);
    ASSERT_EQ(d_keyfrst(kCode, t, 0), S_OKAY);
    Restart();
    EXPECT_EQ(GetParam().call(t, Path("shop")), S_OKAY);
    EXPECT_EQ(Errors(), std::vector<int>());
    // The task is the same as before: it reads, and its user id is its own again.
    EXPECT_EQ(Find(t, "A2"), S_OKAY);
    RDM_TASK other = NewTask(nullptr);
    EXPECT_EQ(d_dbuserid("kati", other), S_OKAY);
    EXPECT_EQ(d_open(Path("shop").c_str(), "s", other), S_DUPUSERID);
}

INSTANTIATE_TEST_SUITE_P(Kinds, RdmRestartFirstCall, ::testing::ValuesIn(kFirstCalls),
                         [](const auto& info) { return std::string(info.param.name); });

// Calls inside a transaction that the restart ended fail with the status of a lost link (never
// as a busy lock or an engine fault), until the transaction ends.
struct InTransaction {
    const char* name;
    int (*call)(RDM_TASK t);
};

const InTransaction kInTransaction[] = {
    {"Lock", [](RDM_TASK t) {
         LOCK_REQUEST w{kOrder, 'w'};
         return d_lock(1, &w, t, 0);
     }},
    {"Find", [](RDM_TASK t) { return d_keyfind(kCode, "A1", t, 0); }},
    {"Read", [](RDM_TASK t) {
         Item it{};
         return d_recread(&it, t, 0);
     }},
    {"Write", [](RDM_TASK t) {
         Item it = MakeItem("T2", "T2");
         return d_fillnew(kItem, &it, t, 0);
     }},
    {"End", [](RDM_TASK t) { return d_trend(t); }},
};

class RdmRestartInTransaction : public RdmRestart, public ::testing::WithParamInterface<InTransaction> {};

TEST_P(RdmRestartInTransaction, FailsAsALostLink) {
    RDM_TASK t = Task("kati");
    ASSERT_EQ(Add(t, "A1"), S_OKAY);
    LOCK_REQUEST w{kItem, 'w'};
    ASSERT_EQ(d_trbegin("t", t), S_OKAY);
    ASSERT_EQ(d_lock(1, &w, t, 0), S_OKAY);
    ASSERT_EQ(Add(t, "T1"), S_OKAY);
    ASSERT_EQ(Find(t, "A1"), S_OKAY);
    Restart();
    EXPECT_EQ(GetParam().call(t), S_NETERR);
    d_trabort(t);
    EXPECT_EQ(Find(t, "T1"), S_NOTFOUND);
    EXPECT_EQ(Find(t, "A1"), S_OKAY);
}

INSTANTIATE_TEST_SUITE_P(Kinds, RdmRestartInTransaction, ::testing::ValuesIn(kInTransaction),
                         [](const auto& info) { return std::string(info.param.name); });

// A task holds a read lock and has read a record when the server restarts; another task then
// changes the record. What the first task read over the old link is not served: its reads fail
// until it frees the lost lock, and its next lock reads what is stored now.
TEST_F(RdmRestart, NothingReadUnderALostReadLockIsServed) {
    RDM_TASK t = Task("kati");
    ASSERT_EQ(Add(t, "A1"), S_OKAY);
    LOCK_REQUEST r{kItem, 'r'}, w{kItem, 'w'};
    ASSERT_EQ(d_lock(1, &r, t, 0), S_OKAY);
    int st = S_OKAY;
    ASSERT_EQ(NameOf(t, "A1", st), "A1");
    Restart();

    RDM_TASK other = Task("zoli");
    ASSERT_EQ(d_lock(1, &w, other, 0), S_OKAY);
    ASSERT_EQ(Find(other, "A1"), S_OKAY);
    Item changed = MakeItem("A1", "changed");
    ASSERT_EQ(d_recwrite(&changed, other, 0), S_OKAY);
    ASSERT_EQ(d_recfree(kItem, other, 0), S_OKAY);

    Item it{};
    EXPECT_EQ(d_recread(&it, t, 0), S_NETERR);
    EXPECT_EQ(NameOf(t, "A1", st), "");
    EXPECT_EQ(st, S_NETERR);
    EXPECT_EQ(d_lock(1, &w, t, 0), S_NETERR);   // the task holds nothing on the new link
    EXPECT_EQ(d_recfree(kItem, t, 0), S_OKAY);
    ASSERT_EQ(d_lock(1, &r, t, 0), S_OKAY);
    EXPECT_EQ(NameOf(t, "A1", st), "changed");
    EXPECT_EQ(st, S_OKAY);
}

// A database the task opened alone, which another task opens alone while the link is lost: the
// task's calls fail, every one, until the other task closes it; it never works on beside it.
TEST_F(RdmRestart, ADatabaseOpenedAloneIsNotWorkedOnWithoutItsOpenLock) {
    RDM_TASK t = NewTask(nullptr);
    ASSERT_EQ(d_dbuserid("kati", t), S_OKAY);
    ASSERT_EQ(d_open(Path("shop").c_str(), "x", t), S_OKAY);
    ASSERT_EQ(Add(t, "A1"), S_OKAY);
    Restart();
    RDM_TASK other = Other("zoli", "x");
    for (int i = 0; i < 2; ++i) {
        usleep(5000);
        EXPECT_EQ(Find(t, "A1"), S_NETERR) << i;
        EXPECT_EQ(Add(t, "B1"), S_NETERR) << i;
    }
    EXPECT_EQ(Count(other, kItem), 1);
    ASSERT_EQ(d_close(other), S_OKAY);
    usleep(5000);
    EXPECT_EQ(Find(t, "A1"), S_OKAY);
    EXPECT_EQ(Add(t, "B1"), S_OKAY);
    // Alone again: nobody else opens it.
    RDM_TASK third = NewTask(nullptr);
    EXPECT_EQ(d_dbuserid("pali", third), S_OKAY);
    EXPECT_EQ(d_open(Path("shop").c_str(), "s", third), S_UNAVAIL);
}

// A link between the tasks and the test's cluster that the test cuts: a socket folder of its
// own, each connection carried to the cluster's socket by a thread of its own.
class CuttableLink {
public:
    CuttableLink(const std::string& folder, const std::string& clusterFolder)
        : server_(clusterFolder + "/.s.PGSQL.5432") {
        listen_ = Socket(folder + "/.s.PGSQL.5432", true);
        if (listen_ >= 0) acceptor_ = std::thread([this] { Accept(); });
    }
    ~CuttableLink() {
        stop_ = true;
        if (listen_ >= 0) ::shutdown(listen_, SHUT_RDWR);
        if (acceptor_.joinable()) acceptor_.join();
        CutNow();
        for (std::thread& c : carriers_) c.join();
        if (listen_ >= 0) ::close(listen_);
    }
    bool ok() const { return listen_ >= 0; }
    // The next message of a task that holds `text` ends every connection: handed to the server
    // first when `deliver`, never otherwise.
    void CutAt(const std::string& text, bool deliver) {
        std::lock_guard<std::mutex> g(m_);
        at_ = text;
        deliver_ = deliver;
    }
    bool cut() const { return cut_; }
    void CutNow() {
        std::lock_guard<std::mutex> g(m_);
        for (int fd : open_) ::shutdown(fd, SHUT_RDWR);
    }

private:
    static int Socket(const std::string& path, bool listening) {
        int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::strncpy(a.sun_path, path.c_str(), sizeof a.sun_path - 1);
        const auto* sa = reinterpret_cast<const sockaddr*>(&a);
        bool done = listening ? ::bind(fd, sa, sizeof a) == 0 && ::listen(fd, 16) == 0 : ::connect(fd, sa, sizeof a) == 0;
        if (!done) {
            ::close(fd);
            return -1;
        }
        return fd;
    }
    void Accept() {
        while (!stop_) {
            int client = ::accept(listen_, nullptr, nullptr);
            if (client < 0) return;
            int server = Socket(server_, false);
            if (server < 0) {
                ::close(client);
                continue;
            }
            std::lock_guard<std::mutex> g(m_);
            open_.insert(client);
            open_.insert(server);
            carriers_.emplace_back([this, client, server] { Carry(client, server); });
        }
    }
    static bool WriteAll(int fd, const char* p, size_t n) {
        while (n > 0) {
            ssize_t k = ::send(fd, p, n, MSG_NOSIGNAL);
            if (k <= 0) return false;
            p += k, n -= static_cast<size_t>(k);
        }
        return true;
    }
    void Carry(int client, int server) {
        pollfd p[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
        char buf[65536];
        for (bool on = true; on;) {
            if (::poll(p, 2, -1) <= 0) break;
            for (int i = 0; i < 2 && on; ++i) {
                if (!(p[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
                ssize_t n = ::recv(p[i].fd, buf, sizeof buf, 0);
                if (n <= 0) {
                    on = false;
                    break;
                }
                bool cutHere = false, deliver = true;
                if (i == 0) {
                    std::lock_guard<std::mutex> g(m_);
                    if (!at_.empty() && std::string(buf, static_cast<size_t>(n)).find(at_) != std::string::npos) {
                        cutHere = true;
                        deliver = deliver_;
                        at_.clear();
                    }
                }
                if (deliver && !WriteAll(p[1 - i].fd, buf, static_cast<size_t>(n))) on = false;
                if (cutHere) {
                    cut_ = true;
                    CutNow();
                    on = false;
                }
            }
        }
        std::lock_guard<std::mutex> g(m_);
        ::shutdown(client, SHUT_RDWR);
        ::shutdown(server, SHUT_RDWR);
        open_.erase(client);
        open_.erase(server);
        ::close(client);
        ::close(server);
    }

    std::string server_;
    int listen_ = -1;
    std::atomic<bool> stop_{false}, cut_{false};
    std::thread acceptor_;
    std::mutex m_;
    std::set<int> open_;
    std::vector<std::thread> carriers_;
    std::string at_;
    bool deliver_ = true;
};

class RdmCutLink : public RdmRestart {
protected:
    void SetUp() override {
        RdmRestart::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        std::filesystem::create_directories(dir + "/link");
        link = std::make_unique<CuttableLink>(dir + "/link", host);
        ASSERT_TRUE(link->ok());
        Via(true);
    }
    void TearDown() override {
        if (!OnServer()) return;
        for (RDM_TASK t : tasks) d_closetask(t);
        tasks.clear();
        link.reset();
        RdmRestart::TearDown();
    }
    // Tasks opened from now on reach the server over the link, or straight.
    void Via(bool cuttable) {
        std::string name = "host=" + (cuttable ? dir + "/link" : host) + " dbname=tervix";
        ASSERT_EQ(rdm_dbserver("pgsql", name.c_str(), "INTERNAL"), S_OKAY);
    }
    std::unique_ptr<CuttableLink> link;
};

// A transaction whose link is cut as its COMMIT leaves: the COMMIT reached the server or it did
// not. The end answers what the server did, and the document is stored once or not at all.
struct CommitCut {
    const char* name;
    bool reached;
};

class RdmCommitCut : public RdmCutLink, public ::testing::WithParamInterface<CommitCut> {};

TEST_P(RdmCommitCut, TheEndAnswersWhatTheServerDid) {
    RDM_TASK t = Task("kati");
    LOCK_REQUEST w{kItem, 'w'};
    ASSERT_EQ(d_trbegin("invoice", t), S_OKAY);
    ASSERT_EQ(d_lock(1, &w, t, 0), S_OKAY);
    ASSERT_EQ(Add(t, "D1"), S_OKAY);
    ASSERT_EQ(Find(t, "D0"), S_NOTFOUND);   // the next number looked for
    link->CutAt("COMMIT", GetParam().reached);
    EXPECT_EQ(d_trend(t), GetParam().reached ? S_OKAY : S_NETERR);
    EXPECT_TRUE(link->cut());
    Via(false);
    RDM_TASK other = Task("zoli");
    EXPECT_EQ(Count(other, kItem), GetParam().reached ? 1 : 0);
    // The task goes on over a new link, its lock given back.
    EXPECT_EQ(Count(t, kItem), GetParam().reached ? 1 : 0);
    EXPECT_EQ(d_lock(1, &w, other, 0), S_OKAY);
}

INSTANTIATE_TEST_SUITE_P(Cut, RdmCommitCut,
                         ::testing::Values(CommitCut{"CommitReachedTheServer", true}, CommitCut{"CommitLost", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A link that ends between two calls without a word from the server, the next call right after:
// the call meets the dead link, and, holding nothing, runs again over a new one.
TEST_F(RdmCutLink, ACallThatMeetsADeadLinkRunsAgain) {
    RDM_TASK t = Task("kati");
    ASSERT_EQ(Add(t, "A1"), S_OKAY);
    struct Step {
        const char* name;
        int (*call)(RDM_TASK);
        int answer;
    } steps[] = {
        {"find", [](RDM_TASK x) { return Find(x, "Z9"); }, S_NOTFOUND},
        {"write", [](RDM_TASK x) { return Add(x, "B1"); }, S_OKAY},
        {"lock", [](RDM_TASK x) {
             LOCK_REQUEST r{kItem, 'r'};
             int st = d_lock(1, &r, x, 0);
             return st == S_OKAY ? d_recfree(kItem, x, 0) : st;
         }, S_OKAY},
    };
    for (const Step& s : steps) {
        ASSERT_EQ(Find(t, "A1"), S_OKAY) << s.name;
        link->CutNow();
        EXPECT_EQ(s.call(t), s.answer) << s.name;
    }
    EXPECT_EQ(Count(t, kItem), 2);
    EXPECT_EQ(Errors(), std::vector<int>());
}
}  // namespace
}  // namespace rdmtest
