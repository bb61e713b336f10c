// The module manager of one client of the application server: logs the user into the database
// session, keeps the user's folder and log, the login data and the message texts, and starts
// and stops modules by name. Modules are loaded once per program into the module list and
// shared by every manager; each manager keeps its own started instance of each.
#pragma once
#include <fstream>
#include <map>
#include <memory>
#include <vector>

#include "platform/sys/ansistring.h"
#include "tervix/framework/services/modulebase.h"

class Appserver;
class ConfigData;
class RDMSession;
struct ServerSettings;

struct LoginInfo {
    AnsiString user;
    AnsiString password;
    AnsiString database;
    int language = 0;
};

struct UserDbSession {
    RDMSession* session = nullptr;
    int value = 0;
    AnsiString user;
    AnsiString password;
};

// A module a GUI module needs, with the version it asks for.
struct RequiredModule {
    int32_t id = 0;
    char name[32] = {};
    uint32_t version = 0;
    int32_t values[3] = {};
};

// The longest user name that can be a folder and a log name: the login name of a user record.
constexpr int kMaxUserNameLength = 8;
// A name that can safely become a folder, a file name and an ini section name: 1..8 characters,
// no path separator, no drive colon, not "." or "..", no control character (line breaks
// included), no "[", "]" or "=".
bool IsPlainUserName(const AnsiString& name);

class ModuleManager {
public:
    ModuleManager(Appserver* server, int clientId);
    virtual ~ModuleManager();
    ModuleManager(const ModuleManager&) = delete;
    ModuleManager& operator=(const ModuleManager&) = delete;

    // The database login: opens the engine session, copies the request into the login data,
    // loads the message texts and sets the working date. On failure the error text begins with
    // the text of "asmsg_dblogin_failed" and the manager is logged out again. The user's folder
    // and log are not touched here: OpenUserHome does that once the password is checked.
    virtual bool Login(const LoginInfo& info, AnsiString* errorText);
    // The engine's status of the last database login that failed (0 after one that worked).
    int LastDbStatus() const { return lastDbStatus_; }
    // After a checked password: prepares the user folder (only for a plain user name), opens the
    // user log and writes the "- LOGIN" line. On failure the error text begins with the texts of
    // "asmsg_dblogin_failed" and "asmsg_user_home_error".
    virtual bool OpenUserHome(AnsiString* errorText);
    // Closes the database session, writes the "- LOGOUT" line when the user log is open; true.
    virtual bool Logout(const LoginInfo& info, AnsiString* errorText);
    // The end of a login that only listed the companies (under a user id of its own): logged out
    // as by Logout, but its open engine session is kept for the next Login, which goes on in it
    // under its own user id instead of opening another one (one connection to the server, its
    // statements prepared once). A Login that cannot take it over closes it and opens anew.
    void KeepListingSession();
    // Closes a kept listing session that no Login took over (a cancelled login dialog).
    void DropListingSession();
    virtual ModuleBase* StartModule(const char* name, uint32_t requiredVersion);
    virtual bool StopModule(const char* name);
    virtual bool SetLanguage(int languageId);
    virtual bool SetWorkDate(int dayNumber);
    virtual int GetClientId() const { return clientId_; }
    // "appserv": the running server; else this manager's instance of the started module, or null.
    virtual void* FindModule(const char* name);
    virtual ModuleBase* GetModule(const char* name);
    virtual Appserver* GetAppserver() const { return server_; }
    virtual UserDbSession& GetUserDbSession() { return userSession_; }
    virtual bool SetDbSession(RDMSession* session);
    virtual const AnsiString& GetMessageFolder() const { return messageFolder_; }
    virtual LoginInfo& GetLoginInfo() { return login_; }
    virtual int GetFixedValue() const { return 5; }
    virtual ConfigData* GetMessages() { return messages_.get(); }

    void SetModuleTable(const ModuleEntry* table);
    const std::vector<ModuleEntry>* ModuleTable() const { return table_.empty() ? nullptr : &table_; }
    int WorkDate() const { return workDate_; }
    bool UserLogOpen() const { return userLog_ != nullptr; }
    const AnsiString& UserFolder() const { return userFolder_; }

private:
    struct StartedModule {
        ModuleBase* module = nullptr;
        void* instance = nullptr;
        int count = 0;
    };

    bool OpenDbSession(const LoginInfo& info, AnsiString& error);
    // The engine's user id of a login: the "dbuserid" setting ("hostname": this machine's name),
    // else the user's name.
    static AnsiString SessionUserId(const ServerSettings& s, const LoginInfo& info);
    int lastDbStatus_ = 0;
    void CloseDbSession();
    bool PrepareUserHome(AnsiString& failedPath);
    void WriteUserLogLine(const char* tag);
    void LoadMessages();
    void BuildMessageFolder();

    Appserver* server_;
    int clientId_;
    UserDbSession userSession_;
    bool sessionFromOutside_ = false;
    bool listingKept_ = false;
    int workDate_ = 0;
    std::map<AnsiString, StartedModule> started_;
    LoginInfo login_;
    AnsiString messageFolder_;
    AnsiString userFolder_;
    std::unique_ptr<std::ofstream> userLog_;
    std::unique_ptr<ConfigData> messages_;
    std::vector<ModuleEntry> table_;
};

// The name of the module with that id in the manager's table: the empty text when the id is not
// there; null when the manager has no table.
const char* FindModuleById(const ModuleManager* manager, int moduleId);

// ---- the program-wide module list -------------------------------------------------------------
struct DynaModuleInfo {
    char name[30] = {};
    DynaModule* module = nullptr;
    ModuleBase* base = nullptr;
    int refCount = 0;
};

// Codes: 1 not in the list, 2 no such module or not usable as "ModuleBase", 3 version refused.
ModuleBase* LoadModule(const char* name, const char* argument, uint32_t requiredVersion, int* code);
bool UnloadModule(const char* name, int* code);
// Releases every module still loaded, logging "Bennt ragadt egy modul: " and its name.
void UnloadAllModules();
const std::vector<DynaModuleInfo>& LoadedModuleList();
