// The login against the real system database: users, rights and hashed passwords written
// through the system data service into a temporary data root.
#include <cstring>
#include <fstream>

#include "fixture.h"
#include "tervix/db/engine/rdmdb.h"
#include "tervix/db/records/biltosys.h"
#include "tervix/framework/core/biltosysservice.h"
#include "tervix/services/DBWBiltosys.h"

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
    }
    QZCore* Start(const std::string& args) {
        QZCore* core = GetCore();
        EXPECT_TRUE(core->Configure(root.CommandLine("-sys_modules=dkmsys " + args).c_str()));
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

}  // namespace
