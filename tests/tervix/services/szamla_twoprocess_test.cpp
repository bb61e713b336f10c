// Two processes issue invoices from one pad at the same time: every serial from the pad's start
// number up is used exactly once, with no gap.
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <random>

#include "szamlatest.h"

namespace {

using namespace szamlatest;

constexpr int kPerProcess = 200;
constexpr int32_t kStart = 1000;

// One issuing workstation: its own session on the data root, kPerProcess invoices, each tried
// again after a short pause while the other holds the pad (5) or the database (-26). The exit
// code says where it stopped (0: all stored).
int Issue(const AnsiString& root, int who) {
    // Opening waits too while the other process holds the files for a moment.
    std::unique_ptr<DKYSession> session;
    for (int attempt = 0; attempt < 200 && !session; ++attempt) {
        auto s = std::make_unique<DKYSession>();
        s->setup(root, "", "INTERNAL");
        if (s->open() && s->openModuleDb(0, 0) && s->loadCatalogue() && s->openModuleDb(6, 1))
            session = std::move(s);
        else
            usleep(10000);
    }
    if (!session) return 10;
    DKYSession& s = *session;
    DBWSzamla svc(&s);
    std::minstd_rand pause(static_cast<unsigned>(who + 1));
    char name[16];
    std::snprintf(name, sizeof name, "gep%d", who);
    for (int n = 0; n < kPerProcess; ++n) {
        Invoice inv;
        inv.add(Header(1, 1, 0, name), {Line("A", n + 1)});
        int32_t serial = 0;
        int result = -1;
        for (int attempt = 0; attempt < 100000; ++attempt) {
            result = inv.insert(svc, serial);
            if (result != 5 && result != -26) break;
            usleep(50 + pause() % 400);
        }
        if (result != 0) return 20;
    }
    s.closeAll();
    s.close();
    return 0;
}

class SzamlaTwoProcesses : public SzamlaTest {};

TEST_F(SzamlaTwoProcesses, EverySerialFromTheStartNumberUsedOnce) {
    putPads({Pad(1, 1, {.kezdo = kStart})});
    // no engine connection crosses the fork
    svc.reset();
    session.closeAll();
    session.close();

    pid_t kids[2];
    for (int who = 0; who < 2; ++who) {
        pid_t p = fork();
        ASSERT_GE(p, 0);
        if (p == 0) _exit(Issue(root, who));
        kids[who] = p;
    }
    for (pid_t p : kids) {
        int status = 0;
        ASSERT_EQ(waitpid(p, &status, 0), p);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }

    ASSERT_TRUE(session.open());
    ASSERT_NE(session.openModuleDb(0, 0), nullptr);
    ASSERT_TRUE(session.loadCatalogue());
    szamla = session.openModuleDb(6, 1);
    ASSERT_NE(szamla, nullptr);

    std::vector<int32_t> expected;
    for (int32_t s = kStart; s < kStart + 2 * kPerProcess; ++s) expected.push_back(s);
    EXPECT_EQ(serials(1, 1), expected);
    std::map<std::string, int> byWho;
    // each process's invoices in the order it issued them (its line quantities 1, 2, ...)
    std::map<std::string, std::vector<int>> order;
    for (int32_t s : expected) {
        szamlafej_rec h = header(1, 1, s);
        char number[17];
        DBWSzamla::FormatSzamlaszam(number, 1, "N", s, "2010", 1, 1, 2);
        EXPECT_STREQ(h.szamlaszam, number);
        ++byWho[h.vevonev];
        struct {
            int32_t a, b, c, d;
        } lk{1, 1, s, 1};
        szamlatetel_rec line{};
        ASSERT_EQ(szamla->findRead(K_SZAMLATETEL_AZON, &lk, &line), 0) << s;
        order[h.vevonev].push_back(static_cast<int>(line.mennyiseg));
    }
    EXPECT_EQ(byWho, (std::map<std::string, int>{{"gep0", kPerProcess}, {"gep1", kPerProcess}}));
    std::vector<int> issued;
    for (int n = 1; n <= kPerProcess; ++n) issued.push_back(n);
    EXPECT_EQ(order["gep0"], issued);
    EXPECT_EQ(order["gep1"], issued);
    EXPECT_EQ(countOf(szamla, SZAMLATETEL), 2 * kPerProcess);
    EXPECT_EQ(countOf(szamla, SZAMLACIM), 2 * kPerProcess);
}

}  // namespace
