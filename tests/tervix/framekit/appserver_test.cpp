// The application server: its settings from the start text and the module parameter file, the
// clients, and the module manager's user folder and log lines.
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <regex>

#include "fixture.h"
#include "platform/rdm/rdm.h"
#include "tervix/framework/services/easyparam.h"
#include "tests/unwritablefolder.h"

namespace {

// Builds an Appserver whose settings come from two texts. The start text gets "prog " in front so
// that it has the shape of a command line, program name first; an empty one is not parsed at all,
// so its list stays empty. The file text goes through ParseStream. ReadSettings takes the start
// list first and the file list second, and the precedence tested below hangs on that order.
Appserver Read(const std::string& start, const std::string& file) {
    EasyParam s, f;
    if (!start.empty()) s.ParseText(("prog " + start).c_str());
    std::istringstream in(file);
    f.ParseStream(in);
    Appserver a;
    a.ReadSettings(s, f);
    return a;
}

TEST(ServerSettings, DefaultsWithoutAnySource) {
    Appserver a = Read("", "");
    const ServerSettings& s = a.GetSettings();
    EXPECT_STREQ(s.dbServerType, "rdm");
    EXPECT_STREQ(s.lockManagerName, "lockmgr");
    EXPECT_STREQ(s.lockComm, "internal");
    EXPECT_FALSE(s.startDbServer);
    EXPECT_STREQ(s.dataFolder, "qzdb");
    EXPECT_STREQ(s.userFolderRoot, "qzdb/user");
    EXPECT_STREQ(s.catalogueFolder, "qzdb/cat");
    EXPECT_STREQ(s.reportFolder, "qzdb/report");
    EXPECT_STREQ(s.logFolder, "log");
    EXPECT_STREQ(s.cfgFolder, "cfg");
    EXPECT_STREQ(s.loadFolder, ".");
    EXPECT_STREQ(s.languages, "hun");
    EXPECT_EQ(s.languageId, 1038);
    EXPECT_STREQ(s.country, "HU");
    EXPECT_EQ(a.GetClientMax(), 3);
    EXPECT_EQ(a.GetSessionMax(), 1);
    // Without a "valid_modules" key the first entry has id 0, which is how an empty table looks.
    EXPECT_EQ(a.ModuleTable()[0].id, 0);
}

TEST(ServerSettings, TheStartTextWinsAndSomeKeysComeOnlyFromTheFile) {
    const struct {
        const char* start;
        const char* file;
        const char* dataFolder;
        // "usrcfg_path" of the start text counts as long as no "dbdev_path" is given. With /u at
        // the start and /b as data folder in the file the result is /b/user; without the data
        // folder it is /u, and the file's own /v is passed over.
        const char* userRoot;
        // "dbsrv_start" is the reverse of the data folder: the file decides and the start text is
        // ignored. The last row has off at the start and on in the file, and expects true.
        bool startDb;
    } cases[] = {
        {"-dbdev_path=/a", "dbdev_path=/b", "/a", "/a/user", false},
        {"", "DBDEV_PATH=/b", "/b", "/b/user", false},  // keys ignore letter case
        {"-usrcfg_path=/u", "dbdev_path=/b", "/b", "/b/user", false},
        {"-usrcfg_path=/u", "usrcfg_path=/v", "qzdb", "/u", false},
        {"", "dbsrv_start=off", "qzdb", "qzdb/user", false},
        {"", "dbsrv_start=On", "qzdb", "qzdb/user", true},
        {"-dbsrv_start=off", "dbsrv_start=on", "qzdb", "qzdb/user", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " | " + c.file);
        Appserver a = Read(c.start, c.file);
        EXPECT_STREQ(a.GetSettings().dataFolder, c.dataFolder);
        EXPECT_STREQ(a.GetSettings().userFolderRoot, c.userRoot);
        EXPECT_EQ(a.GetSettings().startDbServer, c.startDb);
    }
}

TEST(ServerSettings, AFolderThatWouldNotFitIsNotCut) {
    // The name has 257 characters and is kept whole. With "/cat" it would have 261 and with
    // "/user" 262, and both of these come out empty. A shortened path would name some other
    // folder, so a derived folder is either complete or missing.
    const std::string data = "/" + std::string(256, 'a');
    Appserver a = Read("-dbdev_path=" + data, "");
    EXPECT_EQ(std::string(a.GetSettings().dataFolder), data);
    EXPECT_STREQ(a.GetSettings().userFolderRoot, "");  // data + "/user" has no room: no folder at all
    EXPECT_STREQ(a.GetSettings().catalogueFolder, "");
}

TEST(ServerSettings, LanguagesValidModulesAndLimits) {
    Appserver a = Read("-client_max=5", "languages=eng,hun,ger\nlanguage=hun\nvalid_modules=1:dkmsys:SYS,0:x:y,7:bad\n"
                                        "dbsession_max=4\nlanguage_x=1\n");
    // The chosen language is moved to the front and the others keep their order: eng,hun,ger with
    // hun chosen gives hun,eng,ger.
    EXPECT_STREQ(a.GetSettings().languages, "hun,eng,ger");
    EXPECT_EQ(a.GetClientMax(), 5);
    EXPECT_EQ(a.GetSessionMax(), 4);
    const ModuleEntry* t = a.ModuleTable();
    EXPECT_EQ(t[0].id, 1);
    EXPECT_STREQ(t[0].name, "dkmsys");
    EXPECT_STREQ(t[0].code, "SYS");
    // No further module with a code follows the first one: "0:x:y" carries the id 0 and "7:bad"
    // has no third part.
    EXPECT_EQ(t[1].code[0], 0);
    // An unknown language falls back on 1038, the same id as without any setting.
    EXPECT_EQ(Read("", "language=xx").GetLanguage(), 1038);
}

TEST(Clients, TheMaximumReconnectsAndIds) {
    Appserver a = Read("", "");
    // The id stays 0 unless given, and Connect writes the assigned one back into the struct, so
    // the clients have to be variables and not temporaries. The name is copied without a length
    // check and must fit the field.
    auto client = [](const char* name, int id = 0) {
        Appserver::ClientInfo i;
        std::strcpy(i.name, name);
        i.id = id;
        return i;
    };
    auto c1 = client("egy"), c2 = client("ketto"), c3 = client("harom"), c4 = client("negy");
    ModuleManager* m1 = a.Connect(c1, nullptr);
    ASSERT_NE(m1, nullptr);
    ASSERT_NE(a.Connect(c2, nullptr), nullptr);
    ASSERT_NE(a.Connect(c3, nullptr), nullptr);
    AnsiString error;
    // The default maximum is 3, so the fourth client gets null and a reason. The other calls pass
    // null for the error, which is allowed.
    EXPECT_EQ(a.Connect(c4, &error), nullptr);
    EXPECT_EQ(error, AppserverText("asmsg_max_client_limited"));
    EXPECT_EQ(a.Clients().size(), 3u);
    // A client is recognised by its name. This new struct has id 0, yet it gets the manager of the
    // first "egy" and the id 1. It also gets in while the table is full, because a reconnect adds
    // no client.
    auto again = client("egy");
    EXPECT_EQ(a.Connect(again, nullptr), m1);
    EXPECT_EQ(again.id, 1);
    EXPECT_EQ(a.Clients().size(), 3u);
    EXPECT_TRUE(a.Disconnect(2, nullptr));
    // The id 2 was freed a line earlier, so a second disconnect is an error with its own text and
    // not a silent success.
    EXPECT_FALSE(a.Disconnect(2, &error));
    EXPECT_EQ(error, AppserverText("asmsg_invuser"));
    ASSERT_NE(a.Connect(c4, nullptr), nullptr);
    EXPECT_EQ(c4.id, 4);  // clients 1 and 3 remain: the next id is 4
    std::vector<Appserver::ClientInfo> list;
    a.ListClients(list);
    ASSERT_EQ(list.size(), 3u);
    // The newest client stands last in the list, after the two that stayed.
    EXPECT_STREQ(list[2].name, "negy");
    a.DisconnectAll();
    EXPECT_TRUE(a.Clients().empty());
}

TEST(ServerTexts, BuiltInTextsAndTheKeyItself) {
    EXPECT_EQ(AppserverText("asmsg_start_time"), "Indítás:"_a);
    // A key without a built-in text comes back unchanged, so a missing text shows up as its key
    // and not as an empty message.
    EXPECT_EQ(AppserverText("asmsg_nincs"), "asmsg_nincs");
}

// ---- module manager: user folder and user log --------------------------------------------------

class UserHomeTest : public ::testing::Test {
protected:
    // The manager comes out of the running server, so the start has to precede the connect. A
    // failed ASSERT here skips the test body, but TearDown still runs.
    void SetUp() override {
        server = StartAppserver(root.CommandLine("").c_str());
        ASSERT_NE(server, nullptr);
        Appserver::ClientInfo info;
        std::strcpy(info.name, "teszt");
        manager = server->Connect(info, nullptr);
        ASSERT_NE(manager, nullptr);
    }
    // One of the tests stops the server itself before it gets here, so a second stop has to be
    // harmless.
    void TearDown() override { StopAppserver(); }
    // Goes through both steps of a user's login: the database first, then the folder and the log.
    // The && leaves out the second step when the first fails, so the error text belongs to the
    // step that failed.
    bool Login(const char* user, AnsiString* error) {
        LoginInfo info;
        info.user = user;
        info.password = "titok1";
        return manager->Login(info, error) && manager->OpenUserHome(error);
    }
    // The start line and the checked paths both come from this root. Being a member it lives until
    // after TearDown, so the server is stopped before the root goes.
    DataRoot root;
    Appserver* server = nullptr;
    ModuleManager* manager = nullptr;
};

TEST_F(UserHomeTest, TheUserFolderGetsItsFilesAndTheLogItsLines) {
    AnsiString error;
    ASSERT_TRUE(Login("anna", &error)) << error.c_str();
    for (const char* f : {"desktop.cfg", "favorites.cfg", "datapref.cfg"})
        EXPECT_TRUE(std::filesystem::exists(root.dir / (std::string("user/anna/") + f))) << f;
    EXPECT_NE(manager->GetUserDbSession().session, nullptr);
    EXPECT_GT(manager->WorkDate(), 40000);
    manager->Logout(LoginInfo{}, nullptr);
    // The log is named after the user and is read after the logout, when both lines have been
    // written.
    std::ifstream in(root.dir / "log/anna.log");
    std::string login, logout;
    std::getline(in, login);
    std::getline(in, logout);
    // Matches a stamp such as "2024.01.31. 08:05:09 -". Since regex_match compares the whole
    // string, nothing may follow the dash.
    const std::regex stamp(R"(\d{4}\.\d{2}\.\d{2}\. \d{2}:\d{2}:\d{2} -)");
    // Both labels are 9 characters wide: "- LOGIN  " has two blanks at its end where "- LOGOUT "
    // has one. The stamp therefore starts at index 9 in either line.
    EXPECT_TRUE(std::regex_match(login.substr(9), stamp)) << login;
    EXPECT_EQ(login.substr(0, 9), "- LOGIN  ");
    EXPECT_EQ(logout.substr(0, 9), "- LOGOUT ");
    EXPECT_TRUE(std::regex_match(logout.substr(9), stamp)) << logout;
    struct stat st {};
    ASSERT_EQ(::stat((root.dir / "log/anna.log").c_str(), &st), 0);
    // The mask drops the file type bits from the mode. What remains says that the owner may write
    // the log and everybody may read it.
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    EXPECT_EQ(manager->GetUserDbSession().session, nullptr);
}

TEST_F(UserHomeTest, UserNamesThatAreNoPlainNameAreRefused) {
    // A plain name has 1 to 8 characters, so "12345678" passes and "123456789" does not. The name
    // becomes part of a folder and of a log file name, hence no dots alone, separators or colon.
    // Brackets, the equals sign and line breaks, which have a meaning in settings text, are
    // refused too.
    const struct {
        const char* name;
        bool plain;
    } cases[] = {{"anna", true}, {"12345678", true}, {"123456789", false}, {"", false}, {"..", false},
                 {".", false},   {"a/b", false},     {"a\\b", false},      {"c:x", false}, {"a\tb", false},
                 {"a]b", false}, {"a=b", false},     {"a\nb", false},      {"[x", false}};
    for (const auto& c : cases) EXPECT_EQ(IsPlainUserName(c.name), c.plain) << c.name;
    AnsiString error;
    EXPECT_FALSE(Login("../kint", &error));
    // Pos counts from 1 and gives 0 when nothing is found, so 1 means that the message begins with
    // this text.
    EXPECT_EQ(error.Pos(AppserverText("asmsg_dblogin_failed")), 1);
    EXPECT_GT(error.Pos(AppserverText("asmsg_user_home_error")), 0);
    // If the name were used as it is, user/../kint would end up as "kint" in the root and
    // log/../kint.log as "kint.log". Neither may appear there.
    EXPECT_FALSE(std::filesystem::exists(root.dir / "kint"));
    EXPECT_FALSE(std::filesystem::exists(root.dir / "kint.log"));
}

TEST_F(UserHomeTest, AReadOnlyUserFolderFailsWithoutAPathLine) {
    std::filesystem::create_directories(root.dir / "user/bela");
    // The folder is created beforehand and stays unwritable as long as this object lives, so it
    // has to remain in scope during the login.
    testfs::UnwritableFolder readOnly(root.dir / "user/bela");
    if (!readOnly.holds()) GTEST_SKIP() << "this file system lets every folder be written";
    AnsiString error;
    EXPECT_FALSE(Login("bela", &error));
    // The comparison is for equality, so the message is just these two lines and no path can
    // follow them.
    EXPECT_EQ(error, AppserverText("asmsg_dblogin_failed") + "\n" + AppserverText("asmsg_user_home_error"));
    EXPECT_FALSE(manager->UserLogOpen());
}

TEST_F(UserHomeTest, AMissingTemplateNamesItsTarget) {
    // The files of a new user are copied from the templates in cat/user, so one of them has to go
    // before the login.
    std::filesystem::remove(root.dir / "cat/user/favorites.cfg");
    AnsiString error;
    EXPECT_FALSE(Login("cili", &error));
    EXPECT_GT(error.Pos("favorites.cfg"), 0);
    EXPECT_TRUE(std::filesystem::exists(root.dir / "user/cili/datapref.cfg"));  // the rest still copied
}

// A failed database login names server and user but not the password, whether the embedded files
// are missing or the database server ("dbsrv_type" pgsql) does not answer; the stop gives the
// engine its embedded files back.
TEST_F(UserHomeTest, AFailedDatabaseLoginNamesServerAndUserButNoPassword) {
    const struct {
        // The first row names a data folder that does not exist, the second a server name under
        // which nothing runs. The third puts a password into the server name itself, and that text
        // must not reach the message either.
        std::string start;
        const char* engineStore;
    } cases[] = {
        {"\"" + (root.dir / "prog/tervix") + "\" -dbdev_path=" + (root.dir / "nincs/meg"), "rdm"},
        {root.CommandLine("-dbsrv_type=pgsql -dbsrv_name=" + (root.dir / "nincs") + " -dbsrv_net=internal"), "pgsql"},
        {root.CommandLine("\"-dbsrv_type=pgsql\" \"-dbsrv_name=password=titok1 host=x\""), "pgsql"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.engineStore);
        // SetUp has already started a server. Stopping it ends the old manager's use as well,
        // which is why both pointers are set anew in each round.
        StopAppserver();
        server = StartAppserver(c.start.c_str());
        ASSERT_NE(server, nullptr);
        EXPECT_STREQ(rdm_dbserver_type(), c.engineStore);
        Appserver::ClientInfo ci;
        std::strcpy(ci.name, "teszt");
        manager = server->Connect(ci, nullptr);
        LoginInfo info;
        info.user = "anna";
        info.password = "titok1";
        AnsiString error;
        EXPECT_FALSE(manager->Login(info, &error));
        EXPECT_EQ(error.Pos(AppserverText("asmsg_dblogin_failed")), 1);
        EXPECT_GT(error.Pos("username=anna"), 0);
        // The login password and the one inside the third server name are the same word, so one
        // search covers both sources.
        EXPECT_EQ(error.Pos("titok1"), 0);
        EXPECT_EQ(manager->GetUserDbSession().session, nullptr);
    }
    EXPECT_GT(AnsiString(server->GetSettings().lockManagerName).Length(), 0);
    StopAppserver();
    server = nullptr;
    // The engine's type is shared by the whole process. If it stayed at pgsql, later tests would
    // not run on the embedded files.
    EXPECT_STREQ(rdm_dbserver_type(), "rdm");
}

// The settings of a database server as the README shows them in tervix.cfg.
TEST(ServerSettings, ADatabaseServerFromTheFile) {
    // Only the first equals sign separates key and value, so "dbsrv_name=host=dbsrv user=iroda"
    // yields the value "host=dbsrv user=iroda", blanks included. The name lands in lockManagerName
    // and "dbsrv_net" in lockComm.
    Appserver a = Read("", "dbsrv_type=pgsql\ndbsrv_name=host=dbsrv user=iroda\ndbsrv_net=TCP\n");
    const ServerSettings& s = a.GetSettings();
    EXPECT_STREQ(s.dbServerType, "pgsql");
    EXPECT_STREQ(s.lockManagerName, "host=dbsrv user=iroda");
    EXPECT_STREQ(s.lockComm, "TCP");
    EXPECT_TRUE(OpensEngineSession(s.dbServerType));
    EXPECT_FALSE(OpensEngineSession("oracle"));
}

TEST(ServerSettings, AServerNameIsShownWithoutItsPassword) {
    EXPECT_STREQ(ShownServerName("host=db password=titok1 user=anna").c_str(), "host=db password=*** user=anna");
    EXPECT_STREQ(ShownServerName("PASSWORD = titok1").c_str(), "PASSWORD = ***");
    // The password here is 'ti tok\'1' in quotes. The blank does not end it and neither does the
    // quote after the backslash; ending at either would leave part of the password visible.
    EXPECT_STREQ(ShownServerName("host=db password='ti tok\\'1' user=anna").c_str(), "host=db password=*** user=anna");
    // In the address form the password stands between the user's colon and the @ sign. The next
    // line has a colon before its port but no @, so nothing is hidden there.
    EXPECT_STREQ(ShownServerName("postgresql://anna:titok1@db/tervix").c_str(), "postgresql://anna:***@db/tervix");
    EXPECT_STREQ(ShownServerName("dbsrv:5432/tervix").c_str(), "dbsrv:5432/tervix");
}

}  // namespace
