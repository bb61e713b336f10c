// A process printing invoices with their stock posting is killed at random moments: after each
// kill every invoice is either printed with its stock booked and linked, or neither, and the
// stock balance matches exactly the printed invoices.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include "qztest.h"

namespace {

using namespace qztest;

constexpr int kInvoices = 24;
constexpr double kStock = 1000;

// A session of its own on the data root with the parameter, stock and invoice databases.
std::unique_ptr<DKYSession> OpenSession(const AnsiString& root) {
    for (int attempt = 0; attempt < 300; ++attempt) {
        auto s = std::make_unique<DKYSession>();
        s->setup(root, "", "INTERNAL");
        s->busyRetryPauseMs = 1;
        if (s->open() && s->openModuleDb(0, 0) && s->loadCatalogue() && s->openModuleDb(1, 1) &&
            s->openModuleDb(7, 1) && s->openModuleDb(6, 1))
            return s;
        usleep(10000);
    }
    return nullptr;
}

void CloseSession(std::unique_ptr<DKYSession>& s) {
    s->closeAll();
    s->close();
    s.reset();
}

int16_t Printed(RDMDb* szamla, int32_t serial) {
    dbw::Long3 k{1, 1, serial};
    szamlafej_rec h{};
    return szamla->findRead(K_SZAMLAFEJ_AZON, &k, &h) == 0 ? h.nyomtatva : -1;
}

// The printing workstation: every invoice not printed yet, one print run each, tried again
// while another holds the files; a byte to the progress pipe after each. Exit code 0 when all
// are printed.
int PrintAll(const AnsiString& root, int progress) {
    auto s = OpenSession(root);
    if (!s) return 10;
    {
        QzSzamlazas qz(s.get(), 0);
        RDMDb* szamla = s->getModuleDb(6, 0);
        for (int32_t serial = 1; serial <= kInvoices; ++serial) {
            if (Printed(szamla, serial) != 0) continue;
            int r = -1;
            for (int attempt = 0; attempt < 1000; ++attempt) {
                int counter = 0;
                r = qz.NyomtatSzamla(SzamlaKulcs{1, 1, serial}, serial, counter, QzSzamlazas::kCsakUjat, 1, 0, true);
                if (r != 5 && r != -26) break;
                usleep(1000);
            }
            if (r != 0) return 20;
            const char b = 1;
            if (progress >= 0 && write(progress, &b, 1) != 1) progress = -1;  // nobody listens any more
        }
    }
    CloseSession(s);
    return 0;
}

class KillTest : public QzTest {};

TEST_F(KillTest, EveryInvoiceIsPrintedWithItsStockOrNeither) {
    stockUp(kStock, kStock);
    std::vector<double> qtyA, qtyB;
    for (int i = 0; i < kInvoices; ++i) {
        qtyA.push_back(1 + i % 3);
        qtyB.push_back(2 + i % 5);
        ASSERT_EQ(issue({WLine("A", qtyA.back()), WLine("B", qtyB.back())}), i + 1);
    }
    szsvc.reset();
    svc.reset();
    session.closeAll();
    session.close();

    std::minstd_rand random(20261217);
    int kills = 0;
    for (int round = 0; round < 12; ++round) {
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            signal(SIGPIPE, SIG_IGN);
            close(pipeFds[0]);
            _exit(PrintAll(root, pipeFds[1]));
        }
        close(pipeFds[1]);
        int status = 0;
        const bool last = round == 11;
        pid_t done = 0;
        if (!last) {
            // let it print a few invoices, then kill it somewhere inside the next ones
            for (int wait = static_cast<int>(random() % 3); wait > 0; --wait) {
                char b;
                if (read(pipeFds[0], &b, 1) != 1) break;
            }
            usleep(random() % 15000);
            done = waitpid(child, &status, WNOHANG);
            if (done == 0) {
                kill(child, SIGKILL);
                ++kills;
            }
        }
        close(pipeFds[0]);
        if (done == 0) {
            ASSERT_EQ(waitpid(child, &status, 0), child);
        }
        if (last) {
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(WEXITSTATUS(status), 0);
        }

        // what the kill left
        auto s = OpenSession(root);
        ASSERT_NE(s, nullptr);
        {
            DBWSzamla szamlaSvc(s.get());
            DBWAnyag anyagSvc(s.get());
            RDMDb* szamla = s->getModuleDb(6, 0);
            RDMDb* anyagDb = s->getModuleDb(7, 0);
            double outA = 0, outB = 0;
            int printed = 0;
            for (int32_t serial = 1; serial <= kInvoices; ++serial) {
                const bool isPrinted = Printed(szamla, serial) > 0;
                szlaanyagkontir_rec link{};
                TypedSingleRecStore<szlaanyagkontir_rec, SZLAANYAGKONTIR> ls(&link);
                ASSERT_EQ(szamlaSvc.ReadAnyagkontir(ls, SzamlaKulcs{1, 1, serial}, true), 0);
                int docs = 0;
                for (int st = anyagDb->recFirst(dbrec::anyag::ANYAGFEJ); st == 0; st = anyagDb->recNext()) {
                    anyagfej_rec h{};
                    ASSERT_EQ(anyagDb->recRead(h), 0);
                    if (h.rogzitette == 1 && h.rogzitesdatum == 1 && h.rogzitesido == serial) ++docs;
                }
                EXPECT_EQ(link.anyagtetelszam[0] != 0, isPrinted) << "round " << round << " invoice " << serial;
                EXPECT_EQ(docs, isPrinted ? 1 : 0) << "round " << round << " invoice " << serial;
                if (isPrinted) {
                    ++printed;
                    outA += qtyA[serial - 1];
                    outB += qtyB[serial - 1];
                }
            }
            double a = -1, b = -1;
            ASSERT_EQ(anyagSvc.GetKeszlet(1, "A", &a, true), 0);
            ASSERT_EQ(anyagSvc.GetKeszlet(1, "B", &b, true), 0);
            EXPECT_DOUBLE_EQ(a, kStock - outA) << "round " << round;
            EXPECT_DOUBLE_EQ(b, kStock - outB) << "round " << round;
            if (last) {
                EXPECT_EQ(printed, kInvoices);
            }
        }
        CloseSession(s);
        if (HasFailure()) break;
    }
    EXPECT_GT(kills, 0);
    // the fixture's teardown closes a session of its own
    ASSERT_TRUE(session.open());
}

}  // namespace
