// The application server: an object inside the program that owns the server settings, the list
// of connected clients (each with its module manager) and the start of the database server. It
// is reached through the built-in application-server module.
#pragma once
#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "platform/sys/ansistring.h"
#include "tervix/framework/services/modulebase.h"

class ConfigData;
class EasyParam;
class ModuleManager;

struct ServerSettings {
    char dbServerType[10] = "rdm";
    char lockManagerName[30] = "lockmgr";
    bool serverNameTooLong = false;   // "dbsrv_name" did not fit its 29 characters: no login
    char lockComm[20] = "internal";
    bool startDbServer = false;
    char dataDeviceName[30] = "dbdev";
    char dataFolder[260] = "qzdb";
    char dbUserId[20] = "";
    char dbUserPassword[20] = "";  // kept only; never used for a login, never logged
    char userFolderRoot[260] = "";
    char catalogueFolder[260] = "";
    char reportFolder[260] = "";
    char logFolder[260] = "log";
    char cfgFolder[260] = "cfg";
    char loadFolder[260] = ".";
    char languages[80] = "hun";
    int languageId = 1038;
    char country[6] = "HU";
    int isolation = 0;
};

class AppserverBase {
public:
    virtual ~AppserverBase() = default;
    // The running server; without one logs "Appserver indítása nem sikerült." and throws
    // ExApplication.
    static AppserverBase& inst();
};

class Appserver : public AppserverBase {
public:
    struct ClientInfo {
        int id = 0;
        char name[64] = {};
        char system[128] = {};
        char further[256] = {};
        ModuleManager* manager = nullptr;  // owned by the server
    };

    Appserver();
    ~Appserver() override;

    // The client's module manager, or null (the error text tells why when the list is full).
    virtual ModuleManager* Connect(ClientInfo& info, AnsiString* errorText);
    virtual bool Disconnect(int clientId, AnsiString* errorText);
    virtual int GetClientMax() { return clientMax_; }
    virtual int GetSessionMax() { return sessionMax_; }
    virtual void DisconnectAll();
    virtual void ListClients(std::vector<ClientInfo>& out);
    virtual void GetLanguages(AnsiString& out) { out = settings_.languages; }
    virtual int GetLanguage() { return settings_.languageId; }
    virtual uint32_t GetVersion();
    virtual bool CheckVersion(uint32_t packed);
    virtual ModuleManager* FindManager(int clientId);
    virtual void CopySettings(ServerSettings& out) { out = settings_; }
    virtual ServerSettings& GetSettings() { return settings_; }
    virtual int GetValue() { return value_; }
    virtual void SetValue(int v) { value_ = v; }

    // Reads the settings: the start text wins over the module parameter file.
    void ReadSettings(const EasyParam& startText, const EasyParam& fileParams);
    const ModuleEntry* ModuleTable() const { return modules_; }
    const std::list<ClientInfo>& Clients() const { return clients_; }

private:
    ServerSettings settings_;
    std::list<ClientInfo> clients_;
    int clientMax_ = 3;
    int sessionMax_ = 1;
    int value_ = 0;
    ModuleEntry modules_[31];
};

// Server texts: the "messages" of "appserv.txr" when loaded and not empty, else the built-in
// table, else the key.
AnsiString AppserverText(const char* key);

class AppserverModule : public DynaModule, public FrameworkModule {
public:
    explicit AppserverModule(const char* startText);
    ~AppserverModule() override;

    void* Cast(const char* className) override;
    bool CheckVersion(uint32_t packed, AnsiString*) override { return true; }

    using FrameworkModule::CheckVersion;
    bool Init(ModuleManager*, int value, void*) override;
    bool Unload() override;
    void* Start(ModuleManager*) override;
    bool Stop(void* instance, ModuleManager*) override;
    bool Owns(void* instance, ModuleManager*) override;
    bool Shutdown(void*, ModuleManager*) override { return true; }
    void SetLogParent(LogGroup* group) override;

    AnsiString GetText(const char* key) const;
    Appserver* Server() const { return server_; }

private:
    AnsiString startText_;
    Appserver* server_ = nullptr;
    int value_ = 0;
    std::unique_ptr<ConfigData> texts_;
};

// The single application-server module, made on the first call with the program's command line.
AppserverModule* GetAppserverModule(const char* startText);
// Closes the module log, detaches "ModKit" from it and deletes the module.
void ReleaseAppserverModule();
// The list read from the module parameter file (the program name with ".cfg").
EasyParam& GetAppserverConfig();

// Starts the server on the first call (later calls keep it); null on failure.
Appserver* StartAppserver(const char* startText);
// Unloads every module still in the module list and deletes the server; the engine's tasks
// store their databases in the embedded files again.
void StopAppserver();
// Whether a database server type ("dbsrv_type") opens the engine's session at login: "rdm" the
// embedded files, "pgsql" (or "postgresql") a PostgreSQL server.
bool OpensEngineSession(const char* type);
// A server name as messages show it: a password it carries (which the engine refuses) as "***".
AnsiString ShownServerName(const char* name);
// Tells the engine where the tasks opened from now on store their databases (StartAppserver).
void HandDbServerToEngine(const ServerSettings& s);
// The program-wide data folder remembered by the start; empty while no server runs.
const AnsiString& AppserverDataFolder();

// The database server of the settings ("dbsrv_start"): a built-in equivalent of the service,
// which reports the engine as running.
class DbServer {
public:
    static DbServer& instance();
    bool start();
    bool stop();
    bool running() const { return state_ == 1; }

private:
    short state_ = 0;
};
