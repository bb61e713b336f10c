// A login with "dbsrv_type" pgsql: the user's session registers the user on the tests' private
// database server (RDM_TEST_PG) and opens its databases there; no file of theirs appears in the
// data folder.
#include <filesystem>
#include <fstream>

#include "fixture.h"
#include "platform/rdm/rdm.h"

namespace {

// The module manager of a client of an application server started on the root with the
// server settings given.
ModuleManager* Connect(const DataRoot& root, const std::string& serverArgs) {
    Appserver* server = StartAppserver(root.CommandLine(serverArgs).c_str());
    if (!server) return nullptr;
    Appserver::ClientInfo ci;
    std::strcpy(ci.name, "teszt");
    return server->Connect(ci, nullptr);
}

TEST(ServerLogin, TheSessionOfALoginOpensItsDatabasesOnTheServer) {
    const std::string host = ServerHost();
    ASSERT_FALSE(host.empty()) << "RDM_TEST_PG names no test server";
    ASSERT_LT(host.size(), 30u);   // "dbsrv_name" holds 29 characters
    DataRoot root;
    ModuleManager* manager = Connect(root, "-dbsrv_type=pgsql -dbsrv_name=" + host + " -dbsrv_net=internal");
    ASSERT_NE(manager, nullptr);
    LoginInfo info;
    info.user = "anna";
    info.password = "titok1";
    AnsiString error;
    EXPECT_TRUE(manager->Login(info, &error)) << error.c_str();
    RDMSession* session = manager->GetUserDbSession().session;
    ASSERT_NE(session, nullptr);
    // The user is registered on the server: another task of the installation (its task file)
    // sees the id taken there.
    RDM_TASK t = nullptr;
    ASSERT_EQ(d_opentask(&t), S_OKAY);   // on the server, as the application server said
    ASSERT_EQ(d_dbtaf(session->taskFilePath.c_str(), t), S_OKAY);
    EXPECT_EQ(d_checkid("anna", t), S_DUPLICATE);
    // The session's databases are stored there, not in the data folder.
    const std::string base = root.dir / "biltosys/biltosys";
    RDMDb* db = session->openDb(base.c_str(), nullptr, true);
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(d_stored(base.c_str(), t), S_OKAY);
    EXPECT_FALSE(std::filesystem::exists(base + ".db3"));
    d_closetask(t);
    session->closeDb(db);
    manager->Logout(info, nullptr);
    StopAppserver();
}

// A connection that fails says why in the login's text: the server's (or libpq's) reason, never
// a password; a server name longer than its 29 characters is refused whole, not cut to another.
TEST(ServerLogin, AFailedConnectionSaysWhyWithoutThePassword) {
    const struct {
        const char* name;
        const char* shown;     // a part of the text
        const char* hidden;    // what the text never holds, or empty
    } cases[] = {
        {"/tmp/tervix-nincs-ilyen", "/tmp/tervix-nincs-ilyen", ""},
        {"host=/tmp/x password=titok9", "password file", "titok9"},
        {"/tmp/tervix-nincs-ilyen-szerver-0", "legfeljebb 29 karakter", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DataRoot root;
        ModuleManager* manager = Connect(root, std::string("-dbsrv_type=pgsql \"-dbsrv_name=") + c.name + "\" -dbsrv_net=internal");
        ASSERT_NE(manager, nullptr);
        LoginInfo info;
        info.user = "anna";
        info.password = "titok1";
        AnsiString error;
        EXPECT_FALSE(manager->Login(info, &error));
        EXPECT_NE(error.str().find(c.shown), std::string::npos) << error.c_str();
        if (*c.hidden) { EXPECT_EQ(error.str().find(c.hidden), std::string::npos) << error.c_str(); }
        EXPECT_EQ(error.str().find("titok1"), std::string::npos);
        manager->Logout(info, nullptr);
        StopAppserver();
    }
}

}  // namespace
