// The login against the real system database: users, rights and hashed passwords written
// through the system data service into a temporary data root.
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>

#include "fixture.h"
#include "platform/rdm/copy.h"
#include "platform/rdm/rdm.h"
#include "platform/sys/literal.h"
#include "tervix/db/engine/dkysession.h"
#include "tervix/db/engine/opguard.h"
#include "tervix/db/engine/rdmdb.h"
#include "tervix/db/engine/rdmsession.h"
#include "tervix/db/records/biltosys.h"
#include "tervix/framework/core/biltosysservice.h"
#include "tervix/services/DBWBiltosys.h"
#include "tests/tervix/db/engine/serverrun.h"

namespace {

using namespace dbrec::biltosys;

felhasznalo_rec User(int id, const char* name, int right, bool defaultLogin = false, int active = 1) {
    felhasznalo_rec u{};
    u.felhasznalokod = id;
    std::strncpy(u.rovidnev, name, sizeof u.rovidnev - 1);
    u.defaultjogkod = right;
    u.modositasido = defaultLogin ? 1 : 0;
    u.aktiv = static_cast<int16_t>(active);
    return u;
}

class SystemLoginTest : public ::testing::Test {
protected:
    void SetUp() override {
        rdm_dbserver("rdm", nullptr, nullptr);
        UseBiltosysRightsModule();
        factory.login = &dialog;
        SetCoreWindowFactory(&factory);
    }
    void TearDown() override {
        if (started) {
            QZCore* core = GetCore();
            core->UnloadModules();
            if (core->IsLoggedIn()) core->Logout();
            core->Shutdown();
        }
        DeleteCore();
        SetCoreWindowFactory(nullptr);
    }
    // Users, one right, a company and its catalogue entry; passwords through the service.
    void Fill(bool withDefaultLogin) {
        DKYSession s;
        s.setup(root.dir.path().c_str(), "", "INTERNAL");
        ASSERT_TRUE(s.open());
        RDMDb* db = s.openModuleDb(0, 0);
        ASSERT_NE(db, nullptr);
        ASSERT_TRUE(s.beginTrans("fill"));
        for (const auto& u : {User(1, "anna", 1), User(2, "admin", 63, withDefaultLogin), User(3, "alvo", 7, false, 0)})
            ASSERT_EQ(db->fillNew(FELHASZNALO, &u), 0);
        jogosultsag_rec r{};
        r.modulkod = 6;
        r.adatbaziskod = 1;
        r.felhasznalokod = 1;
        r.jogkod = 15;
        ASSERT_EQ(db->fillNew(JOGOSULTSAG, &r), 0);
        adatbazis_rec a{};
        a.modulkod = 6;
        a.adatbaziskod = 1;
        a.cegkod = 1;
        a.defaultjogkod = 3;
        std::strcpy(a.eleresiut, "001\\06\\001\\szamla");
        ASSERT_EQ(db->fillNew(ADATBAZIS, &a), 0);
        ceg_rec c{};
        c.cegkod = 1;
        std::strcpy(c.cegnev, "Alfa Kft.");
        ASSERT_EQ(db->fillNew(CEG, &c), 0);
        ASSERT_TRUE(s.commitTrans());
        ASSERT_TRUE(s.loadCatalogue());
        DBWBiltosys svc(&s);
        svc.AttachSession(&s);
        const PasswordChangeAuth admin{"admin", nullptr, 63};
        ASSERT_EQ(svc.writeDBWPwd("anna", "titok1", admin), 0);
        ASSERT_EQ(svc.writeDBWPwd("admin", "fonok99", admin), 0);
        ASSERT_EQ(svc.writeDBWPwd("alvo", "titok3", admin), 0);
        s.closeAll();
        s.close();
        // On the server's run the installation is copied there, as an office does before the start.
        if (!ServerHost().empty()) {
            rdm::Store files, server;
            server.type = "pgsql";
            server.name = ServerHost();
            server.net = "INTERNAL";
            rdm::CopyResult r;
            ASSERT_EQ(rdm::CopyInstallation(root.dir.path(), files, server, root.dir.path(), false, r, nullptr), S_OKAY);
            ASSERT_TRUE(r.ok()) << r.problems.front();
            ASSERT_EQ(rdm::PutFilesAside(r), S_OKAY);
        }
    }
    QZCore* Start(const std::string& args) {
        QZCore* core = GetCore();
        const std::string server =
            ServerHost().empty() ? std::string() : " -dbsrv_type=pgsql -dbsrv_name=" + ServerHost() + " -dbsrv_net=internal";
        EXPECT_TRUE(core->Configure(root.CommandLine("-sys_modules=dkmsys " + args + server).c_str()));
        started = true;
        EXPECT_TRUE(core->Start());
        return core;
    }
    DKMSysBase* Rights(QZCore* core) {
        return static_cast<DKMSysBase*>(core->GetModuleManager()->FindModule("dkmsys"));
    }

    DataRoot root;
    ScriptedLogin dialog;
    RecordingSink sink;
    TestFactory factory;
    bool started = false;
};

TEST_F(SystemLoginTest, TheHashedPasswordDecidesAndTheRightsFollowTheUser) {
    Fill(false);
    QZCore* core = Start("");
    dialog.steps = {{kModalOk, "anna", "rossz1", "1", "hun"},
                    {kModalOk, "alvo", "titok3", "1", "hun"},
                    {kModalOk, "anna", "titok1", "1", "hun"}};
    ASSERT_EQ(core->Login(&sink), kLoginOk);
    EXPECT_EQ(dialog.shown, 3);
    ASSERT_EQ(sink.boxes.size(), 2u);  // wrong password, inactive user
    for (const auto& b : sink.boxes) EXPECT_EQ(b.text, core->GetMessageText("msg_invalid_user").str());
    ASSERT_EQ(dialog.databases.size(), 1u);
    EXPECT_EQ(dialog.databases[0].name, "Alfa Kft.");
    EXPECT_EQ(dialog.databases[0].idText, "1");
    DKMSysBase* rights = Rights(core);
    ASSERT_NE(rights, nullptr);
    EXPECT_EQ(rights->getRightsLevel(6, 1), 15);  // the user's own right
    EXPECT_EQ(rights->getRightsLevel(9, 9), 1);   // the user's default right
    EXPECT_TRUE(rights->hasRight(6, 1, 7));
    EXPECT_FALSE(rights->hasRight(6, 1, 31));
    EXPECT_EQ(rights->getDefaultRight(), 1);
}

TEST_F(SystemLoginTest, TheDefaultLoginAdministratorNeedsNoTypedPassword) {
    Fill(true);
    QZCore* core = Start("");
    ASSERT_EQ(core->Login(&sink), kLoginOk);
    EXPECT_EQ(dialog.shown, 0);
    EXPECT_EQ(core->UserName(), "admin");
    EXPECT_EQ(core->DatabaseNumber(), 1);
}

TEST_F(SystemLoginTest, AutologinWithTheRightPassword) {
    Fill(false);
    QZCore* core = Start("-autologin -usr=anna -pwd=titok1 -db=db001");
    ASSERT_EQ(core->Login(&sink), kLoginOk);
    EXPECT_EQ(dialog.shown, 0);
    std::ifstream log(root.dir / "log/anna.log");
    std::string line;
    std::getline(log, line);
    EXPECT_EQ(line.rfind("- LOGIN  ", 0), 0u);
}

TEST_F(SystemLoginTest, ASecondConnectKeepsTheDatabases) {
    Fill(false);
    QZCore* core = Start("");
    auto* rights = static_cast<DKMSys*>(Rights(core));
    ASSERT_NE(rights, nullptr);
    ASSERT_TRUE(rights->connect(true));
    EXPECT_TRUE(rights->connect(true));
    EXPECT_TRUE(rights->holdsSystemDb());
    EXPECT_TRUE(rights->holdsPostalDb());
    EXPECT_TRUE(rights->disconnect());
    EXPECT_FALSE(rights->holdsSystemDb());
}

TEST_F(SystemLoginTest, AFailedListingReportsItsStatus) {
    Fill(false);
    QZCore* core = Start("");
    DKMSys closed(core->GetModuleManager());  // never opened: no session
    std::vector<DKYDbGroupInfo> companies;
    LoginInfo login;
    EXPECT_EQ(closed.getDefaultLogin(companies, login), -4);
    EXPECT_EQ(closed.checkLogin("anna", "titok1"), -4);
    EXPECT_EQ(closed.getRightsLevel(6, 1), -1);  // nobody logged in, no catalogue
    EXPECT_TRUE(companies.empty());
    auto* rights = static_cast<DKMSys*>(Rights(core));
    EXPECT_EQ(rights->getDefaultLogin(companies, login), 0);
    ASSERT_EQ(companies.size(), 1u);
    EXPECT_EQ(login.user, "");  // nobody marked for the default login
}

// Workstations started at the same moment on one installation: each login window gets the
// companies and each login opens its company.
TEST_F(SystemLoginTest, StartsAtTheSameMomentEachListTheCompaniesAndLogIn) {
    Fill(false);
    int gate[2];
    ASSERT_EQ(pipe(gate), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < 6; ++i) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(gate[1]);
            char c;
            (void)!read(gate[0], &c, 1);   // all of them go when the gate closes
            // One program user per person: the first logs in as anna, the others only list.
            QZCore* core = Start("");
            dialog.steps = {{i == 0 ? kModalOk : kModalCancel, "anna", "titok1", "1", "hun"}};
            const int result = core->Login(&sink);
            const bool listed = dialog.databases.size() == 1;
            const bool company = i != 0 || core->DatabaseNumber() == 1;
            if (core->IsLoggedIn()) core->Logout();
            _exit(!listed ? 2 : i == 0 && (result != kLoginOk || !company) ? 3 : 0);
        }
        children.push_back(pid);
    }
    close(gate[0]);
    close(gate[1]);
    for (pid_t pid : children) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status)) << pid;
        EXPECT_EQ(WEXITSTATUS(status), 0) << "2: no company listed, 3: no login to the company";
    }
}

// A login window whose steps may run something before they answer (another workstation
// leaving meanwhile).
class SteppedLogin : public ScriptedLogin {
public:
    std::vector<std::function<void()>> before;
    int ShowModal() override {
        const size_t at = static_cast<size_t>(shown);
        if (at < before.size() && before[at]) before[at]();
        return ScriptedLogin::ShowModal();
    }
};

// The same program user on a second workstation: the window says at once that the user is
// logged in elsewhere; once the other left, a retry in the same window logs in.
TEST_F(SystemLoginTest, AUserLoggedInElsewhereIsToldSoAndARetryAfterTheOtherLeftLogsIn) {
    Fill(false);
    int hold[2], ready[2];
    ASSERT_EQ(pipe(hold), 0);
    ASSERT_EQ(pipe(ready), 0);
    const pid_t other = fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        close(hold[1]);
        close(ready[0]);
        QZCore* core = Start("");
        dialog.steps = {{kModalOk, "anna", "titok1", "1", "hun"}};
        const int result = core->Login(&sink);
        (void)!write(ready[1], result == kLoginOk ? "1" : "0", 1);
        char c;
        (void)!read(hold[0], &c, 1);   // stays logged in until the test lets it go
        if (core->IsLoggedIn()) core->Logout();
        core->UnloadModules();
        core->Shutdown();
        _exit(result == kLoginOk ? 0 : 1);
    }
    close(hold[0]);
    close(ready[1]);
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, '1') << "the first workstation logged in";

    SteppedLogin window;
    factory.login = &window;
    window.steps = {{kModalOk, "anna", "titok1", "1", "hun"}, {kModalOk, "anna", "titok1", "1", "hun"}};
    int left = -1;
    window.before = {nullptr, [&] {
                         close(hold[1]);   // the other workstation logs out
                         int status = 0;
                         waitpid(other, &status, 0);
                         left = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                     }};
    QZCore* core = Start("");
    const int result = core->Login(&sink);
    std::string boxes;
    {
        std::ifstream log(root.dir / "rdmerr.log");
        boxes.assign(std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>());
    }
    for (const auto& b : sink.boxes) boxes += b.text + "\n";
    ASSERT_EQ(result, kLoginOk) << boxes << " left=" << left;
    EXPECT_EQ(left, 0);
    EXPECT_EQ(window.shown, 2);
    ASSERT_EQ(sink.boxes.size(), 1u);
    EXPECT_EQ(sink.boxes[0].text, core->GetMessageText("msg_duplicated_user").str());
    EXPECT_EQ(core->UserName(), "anna");
    EXPECT_EQ(core->DatabaseNumber(), 1);
}

// Whether another task of this installation can have the user id now (nobody else holds it).
bool IdFree(const std::string& root, const AnsiString& id) {
    DKYSession other;
    other.setup(root.c_str(), "", "INTERNAL");
    other.userId = id;
    const bool opened = other.open();
    other.close();
    return opened;
}

// What the login window saw of the session that listed the companies while it was shown.
struct WhileShown {
    bool open = false;
    RDM_TASK task = nullptr;
    AnsiString userId;
};

// The login typed into the window after the companies were listed goes on in the listing's
// engine session (on the server: its connection, with what it prepared) under the user's own id;
// the listing's id is given up. A window closed without a login leaves no session behind.
TEST_F(SystemLoginTest, TheLoginGoesOnInTheSessionThatListedTheCompanies) {
    Fill(false);
    struct Case {
        const char* name;
        LoginStep step;
        int result;
    } cases[] = {
        {"logged in", {kModalOk, "anna", "titok1", "1", "hun"}, kLoginOk},
        {"cancelled", {kModalCancel, "", "", "", ""}, kLoginCancelled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SteppedLogin window;
        factory.login = &window;
        window.steps = {c.step};
        QZCore* core = Start("");
        auto* rights = static_cast<DKMSys*>(Rights(core));
        ASSERT_NE(rights, nullptr);
        WhileShown shown;
        window.before = {[&] {
            shown.open = rights->session()->isOpen();
            shown.task = rights->session()->task();
            shown.userId = rights->session()->userId;
        }};
        ASSERT_EQ(core->Login(&sink), c.result);
        ASSERT_FALSE(shown.userId.IsEmpty());
        EXPECT_TRUE(IdFree(root.dir.path(), shown.userId)) << "the listing's id is given up";
        if (c.result == kLoginOk) {
            EXPECT_TRUE(shown.open) << "the listing's session waits for the login";
            EXPECT_EQ(rights->session()->task(), shown.task) << "the same engine task";
            EXPECT_EQ(rights->session()->userId, "anna");
            EXPECT_FALSE(IdFree(root.dir.path(), "anna")) << "the user is registered";
            core->Logout();
        } else {
            EXPECT_FALSE(rights->session()->isOpen()) << "nothing left open";
        }
        EXPECT_TRUE(IdFree(root.dir.path(), "anna"));
        core->UnloadModules();
        core->Shutdown();
        DeleteCore();
        started = false;
    }
}

// The system database released with the read locks its reads were made under, as the company
// list leaves it: the locks are free when the release returns (another task writes the record
// types at once), with the database's close when the release closes it, in the close's one
// round trip on the server.
TEST_F(SystemLoginTest, AReleaseFreesTheReadLocksOfItsReads) {
    Fill(false);
    const bool server = !ServerHost().empty();
    if (server) rdm_dbserver("pgsql", ServerHost().c_str(), "INTERNAL");
    const struct {
        const char* name;
        int uses;   // the opens of the system database in the session
    } cases[] = {{"its last use, closed", 1}, {"another use keeps it open", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DKYSession s;
        s.setup(root.dir.path().c_str(), "", "INTERNAL");
        ASSERT_TRUE(s.open());
        RDMDb* db = nullptr;
        for (int i = 0; i < c.uses; ++i) ASSERT_NE(db = s.openModuleDb(0, 0), nullptr);
        std::unique_ptr<OperationGuard> held = HoldReadLocks(db, {ADATBAZIS, FELHASZNALO});
        ASSERT_TRUE(held && held->locked());
        const long long at = rdm_server_round_trips();
        s.releaseModuleDb(db, held);
        const long long trips = rdm_server_round_trips() - at;
        EXPECT_FALSE(held);
        EXPECT_EQ(s.getModuleDb(0, 0) != nullptr, c.uses > 1);
        if (server) {
            EXPECT_LE(trips, 1);
        }
        RDM_TASK other = nullptr;
        ASSERT_EQ(d_opentask(&other), S_OKAY);
        ASSERT_EQ(d_ctbpath(root.dir.path().c_str(), other), S_OKAY);
        ASSERT_EQ(d_open((root.dir / "biltosys/biltosys").c_str(), "s", other), S_OKAY);
        LOCK_REQUEST w[] = {{ADATBAZIS, 'w'}, {FELHASZNALO, 'w'}};
        EXPECT_EQ(d_lock(2, w, other, 0), S_OKAY) << "the read locks are gone";
        d_closetask(other);
        s.closeAll();
        s.close();
    }
    rdm_dbserver("rdm", nullptr, nullptr);
}

// The server ended the listing's connection while the login window was shown (a restart): the
// login opens a session of its own, as it did before the listing's session went on.
TEST_F(SystemLoginTest, ALoginAfterTheListingsConnectionWasLostOpensItsOwn) {
    if (ServerHost().empty()) GTEST_SKIP() << "a database server";
    serverrun::OwnDatabase();
    Fill(false);
    SteppedLogin window;
    factory.login = &window;
    window.steps = {{kModalOk, "anna", "titok1", "1", "hun"}};
    bool cut = false;
    window.before = {[&] { cut = serverrun::Outage() && serverrun::Back(); }};
    QZCore* core = Start("");
    const int result = core->Login(&sink);
    serverrun::Back();
    ASSERT_TRUE(cut);
    std::string boxes;
    for (const auto& b : sink.boxes) boxes += b.text + "\n";
    ASSERT_EQ(result, kLoginOk) << boxes;
    EXPECT_EQ(core->UserName(), "anna");
    EXPECT_EQ(core->DatabaseNumber(), 1);
    EXPECT_EQ(Rights(core)->getRightsLevel(6, 1), 15);
}

// A start against a server that holds no data of the installation yet: the login window says
// so (the installation is to be copied first) and nothing is made there empty.
TEST_F(SystemLoginTest, AServerWithoutTheInstallationIsNamedAtTheLogin) {
    if (ServerHost().empty()) GTEST_SKIP() << "a database server";
    QZCore* core = Start("");
    dialog.steps = {{kModalOk, "anna", "titok1", "1", "hun"}};
    EXPECT_NE(core->Login(&sink), kLoginOk);
    ASSERT_FALSE(sink.boxes.empty());
    EXPECT_NE(sink.boxes[0].text.find("nincs meg ennek a telepítésnek az adata"_a.str()), std::string::npos)
        << sink.boxes[0].text;
    RDM_TASK t = nullptr;
    ASSERT_EQ(d_opentask(&t), S_OKAY);
    EXPECT_EQ(d_stored((root.dir / "biltosys/biltosys").c_str(), t), S_NOTFOUND);
    d_closetask(t);
}

// A server name typed with a password (in its user part or as a parameter) is never repeated:
// not in the login window's boxes, not in any file the start and the login wrote, the logs
// among them. The name is refused before any server is asked.
struct SecretName {
    const char* name;
    const char* secret;
};

class ServerNameSecretTest : public SystemLoginTest, public ::testing::WithParamInterface<SecretName> {};

TEST_P(ServerNameSecretTest, IsNeverRepeated) {
    if (!ServerHost().empty()) GTEST_SKIP() << "the name is refused before any server is asked";
    const SecretName& c = GetParam();
    // The engine's log is named once a process: here, in this test's data root.
    const AnsiString logBefore = RDMErrorLogPath();
    RDMErrorLogPath() = (root.dir / "log/rdmerr.log").c_str();
    QZCore* core = Start(std::string("-dbsrv_type=pgsql -dbsrv_name=") + c.name + " -dbsrv_net=tcp");
    dialog.steps = {{kModalOk, "anna", "titok1", "1", "hun"}};
    EXPECT_NE(core->Login(&sink), kLoginOk);
    ASSERT_FALSE(sink.boxes.empty());
    for (const auto& b : sink.boxes) EXPECT_EQ(b.text.find(c.secret), std::string::npos) << b.text;
    bool logged = false;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root.dir.path())) {
        if (!e.is_regular_file()) continue;
        std::ifstream in(e.path(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(text.find(c.secret), std::string::npos) << e.path();
        logged = logged || e.path().filename() == "rdmerr.log";
    }
    RDMErrorLogPath() = logBefore;
    EXPECT_TRUE(logged) << "the refusal is in rdmerr.log";
}

INSTANTIATE_TEST_SUITE_P(Names, ServerNameSecretTest,
                         ::testing::Values(SecretName{"postgres://k:Ti%zzok@db", "zzok"},
                                           SecretName{"postgres://?sslpassword=Ti%zz", "Ti%zz"},
                                           SecretName{"postgres://?sslpassword=Titok", "Titok"},
                                           SecretName{"postgres://k:Titok@db", "Titok"}));

}  // namespace
