// The invoice printout's task kept open between prints on the database server: the next print
// opens neither a connection nor a database again, still prints what another task changed
// between the prints, a failed print keeps nothing, and the invoice module's release of its
// databases closes the kept task with its databases (a backup may then take them for itself).
// On the files nothing is kept.
#include <cstring>

#include "golden_date.h"
#include "platform/rdm/rdm.h"
#include "printwindow_test.h"
#include "szamlaprint_fixture.h"
#include "tervix/db/engine/rdmsession.h"
#include "tervix/forms/listconnector.h"
#include "tervix/lists/listconn/szamlalistconnector.h"
#include "tervix/lists/modulquery.h"
#include "tervix/lists/szlalst/szamlaquery.h"

using namespace szamlaprint;

namespace {

bool OnServer() { return std::strcmp(rdm_dbserver_type(), "pgsql") == 0; }

// A company with one invoice to print, nothing kept from an earlier test.
struct KeptTaskCompany : InvoiceCompany {
    KeptTaskCompany() {
        ReleaseKeptListTask();
        InvoiceSpec inv;
        inv.items = {{"X-1", "Tétel", 3, "db", 333.4, 27}, {"X-2", "Másik", 1, "db", 0.4, 27}};
        Add(inv);
    }
    ~KeptTaskCompany() { ReleaseKeptListTask(); }
    int Print() {
        return RunWith([](const char* root, TPrnOut* out, int target) -> std::unique_ptr<TSzamlaRootQuery> {
            return std::make_unique<TSzamlaQuery>(nullptr, nullptr, root, "JOB", out, nullptr, target);
        });
    }
    // The buyer's name of the stored invoice, written by a task of its own.
    void RenameBuyer(const std::string& utf8) {
        listtest::WithDb<ListDb::Invoice>(data.Db("001/06/000", "szamla"), [&](StoreDb&) {
            SZAMLAFEJ h;
            ASSERT_EQ(h.Goto(NavFirst), 0);
            std::memset(h.rec.vevonev, 0, sizeof h.rec.vevonev);
            const std::string cp = Cp(utf8);
            std::memcpy(h.rec.vevonev, cp.data(), std::min(cp.size(), sizeof h.rec.vevonev - 1));
            ASSERT_EQ(h.Write(), 0);
        });
    }
    // Whether a task of its own may open the invoice database for itself alone.
    bool OpensAlone() {
        RDMSession alone;
        alone.openMode = 'x';
        alone.ctbPath = ShippedData();
        alone.busyRetryPauseMs = 1;
        if (!alone.open()) return false;
        RDMDb* db = alone.openDb(data.Db("001/06/000", "szamla").c_str(), "szamla", false);
        const bool opened = db != nullptr;
        if (db) alone.closeDb(db);
        alone.close();
        return opened;
    }
};

TEST(KeptListTask, ASecondPrintOnTheServerOpensNoDatabaseAgain) {
    listtest::EnsureApplication();
    KeptTaskCompany c;
    const long long t0 = rdm_server_round_trips();
    ASSERT_EQ(c.Print(), 0);
    const long long first = rdm_server_round_trips() - t0;
    EXPECT_EQ(ListTaskKept(), OnServer());
    const std::string page = c.pages.empty() ? std::string() : c.pages[0];
    const long long t1 = rdm_server_round_trips();
    ASSERT_EQ(c.Print(), 0);
    const long long second = rdm_server_round_trips() - t1;
    ASSERT_FALSE(c.pages.empty());
    EXPECT_EQ(listtest::WithoutRunDate(c.pages[0]), listtest::WithoutRunDate(page)) << "the same invoice, printed the same";
    if (!OnServer()) return;
    // The first print connects and opens the system, parameter, invoice and stock databases
    // (their look-ups, open locks and meta data, and every statement prepared); the second one
    // reads the catalogue under its lock and the invoice.
    std::printf("round trips of the first print %lld, of the second %lld\n", first, second);
    EXPECT_LE(second, 70) << "first " << first;
}

TEST(KeptListTask, ASecondPrintShowsWhatAnotherTaskChangedBetweenThePrints) {
    listtest::EnsureApplication();
    KeptTaskCompany c;
    ASSERT_EQ(c.Print(), 0);
    ASSERT_FALSE(c.pages.empty());
    EXPECT_NE(c.pages[0].find("Vevő Bt."), std::string::npos) << c.pages[0];
    c.RenameBuyer("Másik Vevő Kft.");
    ASSERT_EQ(c.Print(), 0);
    ASSERT_FALSE(c.pages.empty());
    EXPECT_NE(c.pages[0].find("Másik Vevő Kft."), std::string::npos) << c.pages[0];
}

// A printout whose task follows the country table of another folder (its keys in another text
// order, which only a task that has the database alone may bring about).
class OtherOrderQuery : public TSzamlaQuery {
public:
    OtherOrderQuery(const char* root, TPrnOut* out, int target, AnsiString ctb)
        : TSzamlaQuery(nullptr, nullptr, root, "JOB", out, nullptr, target), ctb_(std::move(ctb)) {}
    long OpenTask(const char* taf, const char* log, const char* userId, const char*, int lockComm,
                  const char* lockMgr, const char* rdmIni) override {
        return TSzamlaQuery::OpenTask(taf, log, userId, ctb_.c_str(), lockComm, lockMgr, rdmIni);
    }

private:
    AnsiString ctb_;
};

TEST(KeptListTask, APrintOfOtherTaskSettingsClosesTheKeptTaskFirst) {
    listtest::EnsureApplication();
    KeptTaskCompany c;
    ASSERT_EQ(c.Print(), 0);
    const AnsiString other = c.data.root;  // no country table there: the plain byte order
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // Were the kept task still open, the other order could not be taken.
        ASSERT_EQ(c.RunWith([&](const char* root, TPrnOut* out, int target) -> std::unique_ptr<TSzamlaRootQuery> {
            return std::make_unique<OtherOrderQuery>(root, out, target, other);
        }), 0);
        ASSERT_FALSE(c.pages.empty());
        EXPECT_NE(c.pages[0].find("Vevő Bt."), std::string::npos) << c.pages[0];
        ASSERT_EQ(c.Print(), 0);
        ASSERT_FALSE(c.pages.empty());
        EXPECT_NE(c.pages[0].find("Vevő Bt."), std::string::npos) << c.pages[0];
    }
}

TEST(KeptListTask, AFailedPrintKeepsNothing) {
    listtest::EnsureApplication();
    KeptTaskCompany c;
    ASSERT_EQ(c.Print(), 0);
    EXPECT_EQ(ListTaskKept(), OnServer());
    // The catalogue names an invoice database that is not there: the print fails.
    listtest::WithDb<ListDb::System>(c.data.root + "biltosys/biltosys", [](StoreDb&) {
        ADATBAZIS a;
        for (int st = a.Goto(NavFirst); st == 0; st = a.Goto(NavNext)) {
            if (a.rec.modulkod != 6) continue;
            std::snprintf(a.rec.eleresiut, sizeof a.rec.eleresiut, "001\\06\\999\\");
            ASSERT_EQ(a.Write(), 0);
        }
    });
    EXPECT_NE(c.Print(), 0);
    EXPECT_FALSE(ListTaskKept()) << "a failed print closes its task";
}

TEST(KeptListTask, TheModulesReleaseOfItsDatabasesClosesIt) {
    listtest::EnsureApplication();
    KeptTaskCompany c;
    ASSERT_EQ(c.Print(), 0);
    if (OnServer()) {
        ASSERT_TRUE(ListTaskKept());
        EXPECT_FALSE(c.OpensAlone()) << "the kept task has the invoice database open";
    }
    // The invoice module calls this as it releases its databases (a backup, its close); the
    // list side registers what it releases with its connector.
    RegisterSzamlaListConnector();
    ReleaseListSide(6);
    EXPECT_FALSE(ListTaskKept());
    EXPECT_TRUE(c.OpensAlone()) << "nothing holds the invoice database any more";
    // The next print opens everything again.
    ASSERT_EQ(c.Print(), 0);
    ASSERT_FALSE(c.pages.empty());
    EXPECT_NE(c.pages[0].find("Vevő Bt."), std::string::npos) << c.pages[0];
}

}  // namespace
