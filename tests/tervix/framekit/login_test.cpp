// The login of the core against the users-and-rights module on a data root with a system
// database: automatic login, wrong and right passwords, the default-login user, cancelling, a
// path-like user name, running without the application server, and the status texts.
#include <sys/stat.h>

#include <fstream>

#include "fixture.h"
#include "platform/sys/codepage.h"
#include "tervix/framework/core/startup.h"

namespace {

// A file that cannot be opened gives an empty string, so Count on the log of a user who never
// logged in is simply 0. Binary mode keeps the bytes as written.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The search resumes one character after each hit, so overlapping matches count too: "aa" occurs
// twice in "aaa".
int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// SetUp fills the shared user data and registers the window factory, Start brings up a core on the
// data root, and TearDown takes the core down. The core holds plain pointers to window and
// factory, so it has to be deleted before these members are destroyed.
class LoginTest : public ::testing::Test {
protected:
    void SetUp() override {
        FakeSystemData& data = FakeSystemData::instance();
        // The data outlives each test, so rights, users and flags left by an earlier one are wiped
        // here.
        data = FakeSystemData{};
        // The columns are id, name, password, default right, active flag and default-login flag.
        // The order matters: NoDefaultUser reaches "auto" by index 2, and the rights test relies
        // on "anna" having id 1.
        data.users = {
            {1, "anna", "titok1", 7, 1, false},
            {2, "bela", "titok2", 1, 0, false},
            {3, "auto", "nincs", 63, 1, true},
            {4, "../x", "titok4", 1, 1, false},
        };
        SetSystemDbServiceMaker(&FakeSystemDbService::Make);
        RegisterDkmsysModule();
        factory.login = &dialog;
        factory.main = &window;
        SetCoreWindowFactory(&factory);
    }
    void TearDown() override {
        // The flag keeps TearDown from asking for a core that a test has already deleted itself.
        // Such tests leave or set started to false.
        if (QZCore* core = started ? GetCore() : nullptr) {
            core->UnloadModules();
            if (core->IsLoggedIn()) core->Logout();
            core->Shutdown();
        }
        DeleteCore();
        // The factory is a member of this fixture, so its registered pointer must be withdrawn
        // before it dangles.
        SetCoreWindowFactory(nullptr);
    }
    // Configures and starts a core with the system module running.
    QZCore* Start(const std::string& args) {
        QZCore* core = GetCore();
        const std::string cmd =
            root.CommandLine("-sys_modules=dkmsys -logfile=" + (root.dir / "tervix.log") + " " + args);
        // EXPECT is used because the ASSERT macros return without a value and so do not compile in
        // a function that returns a pointer.
        EXPECT_TRUE(core->Configure(cmd.c_str()));
        core->SetMainForm(&window);
        // Set before the start is tried, so that TearDown also shuts down a core whose Start
        // failed.
        started = true;
        EXPECT_TRUE(core->Start());
        return core;
    }
    // With the flag left on, "auto" would be logged in without a dialog. Tests about typed or
    // command-line credentials call this before Login.
    void NoDefaultUser() { FakeSystemData::instance().users[2].defaultLogin = false; }
    std::string UserLog(const std::string& user) { return ReadAll(root.dir / ("log/" + user + ".log")); }

    DataRoot root;
    ScriptedLogin dialog;
    RecordingMainWindow window;
    RecordingSink sink;
    TestFactory factory;
    bool started = false;
};

TEST_F(LoginTest, AutologinChecksThePasswordAndPreparesTheUser) {
    NoDefaultUser();
    QZCore* core = Start("-autologin -usr=anna -pwd=titok1 -db=db001");
    ASSERT_EQ(core->Login(&sink), kLoginOk);
    EXPECT_TRUE(core->IsLoggedIn());
    EXPECT_EQ(dialog.shown, 0);
    EXPECT_EQ(core->UserName(), "anna");
    // The "db001" of the command line has become the number 1.
    EXPECT_EQ(core->DatabaseNumber(), 1);
    // The spaces pad LOGIN to the width of LOGOUT, and neither pattern matches the other's line,
    // so the two can be counted apart in one log.
    EXPECT_EQ(Count(UserLog("anna"), "- LOGIN  "), 1);
    for (const char* f : {"desktop.cfg", "favorites.cfg", "datapref.cfg"})
        EXPECT_TRUE(std::filesystem::exists(root.dir / (std::string("qzdb/user/anna/") + f)) ||
                    std::filesystem::exists(root.dir / (std::string("user/anna/") + f)))
            << f;
    struct stat st {};
    ASSERT_EQ(::stat((root.dir / "log/anna.log").c_str(), &st), 0);
    // The mask drops the file type and leaves the permissions: the owner may read and write, all
    // others only read.
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    core->Logout();
    EXPECT_EQ(Count(UserLog("anna"), "- LOGOUT "), 1);
    EXPECT_EQ(ReadAll(root.dir / "tervix.log").find("titok1"), std::string::npos);
}

TEST_F(LoginTest, AWrongPasswordIsRefusedShownAndEmptiedThenTheRightOneLogsIn) {
    NoDefaultUser();
    QZCore* core = Start("");
    dialog.steps = {{kModalOk, "anna", "rossz1", "1", "hun"}, {kModalOk, "anna", "titok1", "1", "hun"}};
    ASSERT_EQ(core->Login(&sink), kLoginOk);
    EXPECT_EQ(dialog.shown, 2);
    // Two showings but a single box: the refusal is reported once and the successful second try
    // adds nothing.
    ASSERT_EQ(sink.boxes.size(), 1u);
    EXPECT_EQ(sink.boxes[0].kind, "exception");
    EXPECT_EQ(sink.boxes[0].text, core->GetMessageText("msg_invalid_user").str());
    ASSERT_FALSE(dialog.passwordsSet.empty());
    EXPECT_EQ(dialog.passwordsSet[1], "");  // emptied after the refusal
    EXPECT_EQ(Count(UserLog("anna"), "- LOGIN  "), 1);
    const std::string log = ReadAll(root.dir / "tervix.log");
    EXPECT_NE(log.find(core->GetMessageText("msg_invalid_user").str()), std::string::npos);
    EXPECT_EQ(log.find("rossz1"), std::string::npos);
}

// Covers a wrong password, an inactive user with the right password and an unknown name. All three
// end in the same message, so the text does not reveal which part was wrong.
TEST_F(LoginTest, RefusedLoginsLeaveNoLoginLine) {
    NoDefaultUser();
    struct Case {
        const char* user;
        const char* password;
    } cases[] = {{"anna", "rossz1"}, {"bela", "titok2"} /* inactive */, {"senki", "titok1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user);
        QZCore* core = Start("");
        dialog.steps = {{kModalOk, c.user, c.password, "1", "hun"}, {kModalCancel, "", "", "", ""}};
        EXPECT_EQ(core->Login(&sink), kLoginCancelled);
        EXPECT_FALSE(core->IsLoggedIn());
        EXPECT_FALSE(std::filesystem::exists(root.dir / (std::string("log/") + c.user + ".log")));
        ASSERT_FALSE(sink.boxes.empty());
        EXPECT_EQ(sink.boxes.back().text, core->GetMessageText("msg_invalid_user").str());
        // Emptied so that back() in the next round can only be a box of that round.
        sink.boxes.clear();
        // Each case runs on a core of its own, so the current one is taken down fully before Start
        // is called again. No logout is needed, as nobody got in.
        core->UnloadModules();
        core->Shutdown();
        DeleteCore();
    }
    started = false;
}

TEST_F(LoginTest, TheDefaultLoginUserLogsInWithoutTheDialog) {
    QZCore* core = Start("");
    ASSERT_EQ(core->Login(&sink), kLoginOk);
    EXPECT_EQ(dialog.shown, 0);
    EXPECT_EQ(core->UserName(), "auto");
    EXPECT_EQ(Count(UserLog("auto"), "- LOGIN  "), 1);
}

TEST_F(LoginTest, TheDefaultLoginIsOfferedOnceNotToATypedEmptyPassword) {
    QZCore* core = Start("");
    // A static_cast keeps a null pointer null, so the assertion below catches a module that was
    // not found before it is used.
    DKMSysBase* rights = static_cast<DKMSysBase*>(core->GetModuleManager()->FindModule("dkmsys"));
    ASSERT_NE(rights, nullptr);
    // The default-login flag of "auto" is still on here, and its stored password is "nincs". The
    // empty password must therefore be refused like any wrong one, with status 2.
    EXPECT_EQ(rights->checkLogin("auto", ""), 2);  // nobody offered it
}

// Without -autologin the command-line values only prepare the dialog. After the cancel the user,
// the password and the database number must all be gone, not left over from the arguments.
TEST_F(LoginTest, ACancelledLoginLeavesNobodyLoggedIn) {
    NoDefaultUser();
    QZCore* core = Start("-usr=anna -pwd=titok1 -db=7");
    dialog.steps = {{kModalCancel, "", "", "", ""}};
    EXPECT_EQ(core->Login(&sink), kLoginCancelled);
    EXPECT_FALSE(core->IsLoggedIn());
    EXPECT_EQ(core->UserName(), "");
    EXPECT_EQ(core->Password(), "");
    EXPECT_EQ(core->DatabaseNumber(), 0);
    EXPECT_EQ(factory.loginReleased, 1);
}

// The user is active and the password is right, so the refusal can only come from the name. The
// script holds one step; the next showing finds it empty and cancels, which gives kLoginCancelled.
TEST_F(LoginTest, APathLikeUserNameNeverBecomesAFolderOrALog) {
    NoDefaultUser();
    QZCore* core = Start("");
    dialog.steps = {{kModalOk, "../x", "titok4", "1", "hun"}};
    EXPECT_EQ(core->Login(&sink), kLoginCancelled);
    // These are the places the name would reach if joined to a path unchecked: "log/../x.log" is
    // x.log in the root, and "qzdb/user/../x" is qzdb/x.
    EXPECT_FALSE(std::filesystem::exists(root.dir / "x.log"));
    EXPECT_FALSE(std::filesystem::exists(root.dir / "x"));
    EXPECT_FALSE(std::filesystem::exists(root.dir / "qzdb/x"));
    ASSERT_EQ(sink.boxes.size(), 1u);
    EXPECT_NE(sink.boxes[0].text.find(AppserverText("asmsg_user_home_error").str()), std::string::npos);
}

TEST_F(LoginTest, AFailedAutologinAsksAgainWithTheUserAndAnEmptyPassword) {
    NoDefaultUser();
    QZCore* core = Start("-autologin -usr=anna -pwd=rossz1 -db=1");
    dialog.steps = {{kModalCancel, "", "", "", ""}};
    EXPECT_EQ(core->Login(&sink), kLoginCancelled);
    EXPECT_EQ(dialog.shown, 1);
    EXPECT_EQ(dialog.userField, "anna");
    ASSERT_FALSE(dialog.passwordsSet.empty());
    // Entry 0 is the first filling of the dialog, so the refused command-line password was not
    // carried over into the field.
    EXPECT_EQ(dialog.passwordsSet[0], "");
}

TEST_F(LoginTest, WithoutTheApplicationServerNobodyLogsIn) {
    QZCore* core = Start("-skip_appserver=On");
    EXPECT_EQ(core->GetModuleManager(), nullptr);
    dialog.steps = {{kModalOk, "anna", "titok1", "1", "hun"}};
    // The credentials are valid, yet the result is a failure rather than a refusal: one box
    // appears and the dialog is not offered for another try.
    EXPECT_EQ(core->Login(&sink), kLoginFailed);
    EXPECT_FALSE(core->IsLoggedIn());
    EXPECT_EQ(core->UserName(), "");
    ASSERT_EQ(sink.boxes.size(), 1u);
    EXPECT_EQ(sink.boxes[0].text, core->GetMessageText("msg_sys_module_fail").str());
}

TEST_F(LoginTest, RightsLevelsAfterALogin) {
    NoDefaultUser();
    // The row for user 2 carries the high level 63 to show that it does not leak: ReadRights
    // filters by id, so anna, with id 1, receives only the first row. The database defaults use
    // user 0.
    FakeSystemData::instance().rights = {Right(6, 1, 1, 15), Right(6, 2, 2, 63)};
    FakeSystemData::instance().databaseRights = {Right(6, 1, 0, 1), Right(6, 2, 0, 3), Right(11, 1, 0, 31)};
    QZCore* core = Start("-autologin -usr=anna -pwd=titok1 -db=1");
    auto* rights = static_cast<DKMSysBase*>(core->GetModuleManager()->FindModule("dkmsys"));
    ASSERT_NE(rights, nullptr);
    EXPECT_EQ(rights->getRightsLevel(6, 1), -1);  // nothing read before a login
    ASSERT_EQ(core->Login(&sink), kLoginOk);
    const struct {
        int module, db, level;
    } cases[] = {{6, 1, 15} /* own row */, {6, 2, 7} /* another user's row: the default right 7 wins over 3 */,
                 {11, 1, 31} /* the database's default above the user's */, {12, 1, 7} /* no row */};
    for (const auto& c : cases) EXPECT_EQ(rights->getRightsLevel(c.module, c.db), c.level) << c.module << "/" << c.db;
    EXPECT_TRUE(rights->hasRight(12, 1, 0));
    // Anna's level there is 15, which does not reach the 31 asked for.
    EXPECT_FALSE(rights->hasRight(6, 1, 31));
}

// Drives the free functions for configuring, starting and shutting down instead of the fixture's
// Start. The rows cover a successful login, a cancel, a core without the application server and a
// system module that does not exist.
TEST_F(LoginTest, TheStartupStepsAroundTheCore) {
    NoDefaultUser();
    const std::string common = "-logfile=" + (root.dir / "tervix.log");
    const struct {
        std::string args;
        std::vector<LoginStep> steps;
        StartupResult result;
        const char* message;
    } cases[] = {
        {"-sys_modules=dkmsys -autologin -usr=anna -pwd=titok1 -db=1", {}, kStartupOk, nullptr},
        {"-sys_modules=dkmsys", {{kModalCancel, "", "", "", ""}}, kStartupCancelled, nullptr},
        {"-sys_modules=dkmsys -skip_appserver=on", {{kModalOk, "anna", "titok1", "1", "hun"}}, kStartupFailed,
         "Nem sikerült a felhasználói belépés!"},
        {"-sys_modules=nincsilyen", {}, kStartupFailed, "Indítási feltétel nem teljesül!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        dialog.steps.assign(c.steps.begin(), c.steps.end());
        QZCore* core = ConfigureCore(root.CommandLine(common + " " + c.args).c_str(), &sink);
        ASSERT_NE(core, nullptr);
        core->SetMainForm(&window);
        EXPECT_EQ(RunCoreStartup(*core, &sink), c.result);
        if (c.message) {
            const auto& m = core->SystemMessages();
            // The expected text is UTF-8 in this source and is converted first, because the
            // comparison with the stored messages is exact.
            EXPECT_NE(std::find(m.begin(), m.end(), AnsiString(sys::FromUtf8(c.message))), m.end());
        }
        EXPECT_EQ(core->IsLoggedIn(), c.result == kStartupOk);
        // Has to succeed after failed and cancelled startups as well, not only after a login.
        EXPECT_TRUE(ShutdownCore(*core, &sink));
        EXPECT_FALSE(core->IsLoggedIn());
        DeleteCore();
    }
    // Only the first row logs in, and the test never calls Logout itself, so the single line comes
    // from ShutdownCore.
    EXPECT_EQ(Count(UserLog("anna"), "- LOGOUT "), 1);
}

// Success (0) and statuses without a message of their own give a null key. Null is turned into an
// empty string on both sides before the comparison.
TEST(LoginStatus, StatusesOfTheRightsModuleMapToTheirMessages) {
    const struct {
        int status;
        const char* key;
    } cases[] = {{2, "msg_invalid_user"}, {-4, "msg_invalid_db"}, {-921, "msg_duplicated_user"},
                 {-925, "msg_lockman_noaccess"}, {0, nullptr}, {5, nullptr}, {-100, nullptr}};
    for (const auto& c : cases) {
        const char* key = QZCore::LoginStatusKey(c.status);
        EXPECT_STREQ(key ? key : "", c.key ? c.key : "") << c.status;
    }
}

// Quotes, the "db" prefix and leading zeros are dropped, so "db0012" becomes "12". A text of zeros
// alone becomes empty, not "0", the same as no database given.
TEST(LoginDatabase, TheDatabaseTextBecomesANumberText) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"db0012", "12"}, {"7", "7"}, {"db007", "7"}, {"000", ""}, {"\"db5\"", "5"}, {"", ""}};
    for (const auto& c : cases) EXPECT_EQ(NormaliseDatabaseText(c.in), c.out) << c.in;
}

}  // namespace
