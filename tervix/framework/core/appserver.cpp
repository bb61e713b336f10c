#include "tervix/framework/core/appserver.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/rdm/rdm.h"
#include "platform/sys/files.h"
#include "platform/sys/literal.h"
#include "tervix/framework/core/modulemanager.h"
#include "tervix/framework/services/configdata.h"
#include "tervix/framework/services/easyparam.h"
#include "tervix/framework/services/exexception.h"
#include "tervix/framework/services/logfile.h"
#include "tervix/framework/services/logging.h"
#include "tervix/framework/services/msgsink.h"
#include "tervix/framework/services/paramlookup.h"
#include "tervix/framework/services/utilities.h"

namespace {

struct BuiltInText {
    const char* key;
    const char* text;
};
const BuiltInText kTexts[] = {
    {"asmsg_dbdev_create_fail", "Adatcsoport tárolóhely létrehozás sikertelen!"_cp},
    {"asmsg_dbdev_dir_in_use", "Adatcsoport tárolóhely fizikai útvonala már használatban van!"_cp},
    {"asmsg_dbdev_dev_in_use", "Adatcsoport tárolóhely már használatban van!"_cp},
    {"asmsg_dbdev_badpath", "Adatcsoport tárolóhely fizikai útvonala hibás!"_cp},
    {"asmsg_create_dir_fail", "Könyvtár létrehozása nem sikerült!"_cp},
    {"asmsg_name_long", "Túl hosszú elnevezés"_cp},
    {"asmsg_dbinst_cretate_fail", "Nem sikerült egy adatbázis létrehozása:"_cp},
    {"asmsg_dbinst_exists", "A létrehozandó adatbázis már létezik egy másik csoportban."_cp},
    {"asmsg_init_fail", "Rendszer modul alapveto beállítása nem sikerült!"_cp},
    {"asmsg_as_inst_fail", "A modul vezérelemét nem sikerült elindítani!"_cp},
    {"asmsg_dir_create_fail", "Könyvtár létrehozása nem sikerült!)"_cp},
    {"asmsg_file_access_fail", "Fájlrendszer elérési probléma!)"_cp},
    {"asmsg_max_client_limited", "Több felhasználó jelenleg nem kapcsolódhat!"_cp},
    {"asmsg_reconnect_invalid", "Megismételt belépés nem lehetséges!"_cp},
    {"asmsg_invuser", "Nem létezo felhasználói azonosító!"_cp},
    {"asmsg_auth_failed", "Az azonosító vagy a jelszó hibás!"_cp},
    {"asmsg_user_home_error", "Probléma a felhasználó saját könyvtárával"_cp},
    {"asmsg_start_time", "Indítás:"_cp},
    {"asmsg_user_connected", "Kapcsolódás:     %8s USER-%02d (%04d.%02d.%02d %02d:%02d:%02d)"_cp},
    {"asmsg_user_disconnected", "Lekapcsolás:     %8s USER-%02d (%04d.%02d.%02d %02d:%02d:%02d)"_cp},
    {"asmsg_user_reconnected", "Újrakapcsolódás: %8s USER-%02d (%04d.%02d.%02d %02d:%02d:%02d)"_cp},
    {"asmsg_usercount_connected", "Összesen kapcsolatban: %d"_cp},
    {"asmsg_unkown_user", "Azonosítatlan felhasználó!"_cp},
    {"asmsg_dblogin_failed", "Adatbázis bejelentkezés nem sikerült."_cp},
};

AppserverModule*& ModulePointer() {
    static AppserverModule* module = nullptr;
    return module;
}
Appserver*& ServerPointer() {
    static Appserver* server = nullptr;
    return server;
}
AnsiString& DataFolder() {
    static AnsiString folder;
    return folder;
}
EasyParam& ModuleCommandLine() {
    static EasyParam params;
    return params;
}
std::unique_ptr<std::ofstream>& ModuleLog() {
    static std::unique_ptr<std::ofstream> log;
    return log;
}

void LogLine(const AnsiString& text) { WriteLogLine(GetModKitLog(), 1, text); }

// The text of a client line: name, id and the local date and time.
AnsiString ClientLine(const char* key, const char* name, int id) {
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    char buf[512];
    std::snprintf(buf, sizeof buf, AppserverText(key).c_str(), name, id, t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                  t.tm_hour, t.tm_min, t.tm_sec);
    return buf;
}

AnsiString CountLine(int count) {
    char buf[200];
    std::snprintf(buf, sizeof buf, AppserverText("asmsg_usercount_connected").c_str(), count);
    return buf;
}

// The value of a key: the start text wins over the parameter file.
const char* Lookup(const EasyParam& start, const EasyParam& file, const char* key) {
    if (const char* v = GetValueIC(start, key)) return v;
    return GetValueIC(file, key);
}

int LookupInt(const EasyParam& start, const EasyParam& file, const char* key, int def) {
    const char* v = Lookup(start, file, key);
    return v ? LeadingDecimal(v) : def;
}

template <size_t N>
void SetField(char (&field)[N], const char* value) {
    if (value) StrCopyBounded(field, value, N);
}

// A folder below the data folder; empty when the whole path does not fit (a cut path would name
// another folder).
template <size_t N>
void DeriveFolder(char (&field)[N], const char* base, const char* sub) {
    const AnsiString path = sys::JoinPath(base, sub);
    if (path.Length() < static_cast<int>(N))
        StrCopyBounded(field, path.c_str(), N);
    else
        field[0] = 0;
}

void DeriveDataFolders(ServerSettings& s) {
    DeriveFolder(s.userFolderRoot, s.dataFolder, "user");
    DeriveFolder(s.catalogueFolder, s.dataFolder, "cat");
    DeriveFolder(s.reportFolder, s.dataFolder, "report");
}

bool IsOn(const char* value) {
    if (!value) return false;
    return sys::SameTextIC(value, "on") || sys::SameTextIC(value, "1") || sys::SameTextIC(value, "yes") ||
           sys::SameTextIC(value, "true");
}

void OrderLanguages(ServerSettings& s) {
    if (!*s.languages) return;
    std::vector<AnsiString> items;
    SplitTokens(items, s.languages, ",");
    const char* code = LanguageCodeById(s.languageId);
    std::stable_partition(items.begin(), items.end(), [&](const AnsiString& i) { return code && i == code; });
    AnsiString joined;
    JoinTokens(joined, items, ",");
    StrCopyBounded(s.languages, joined.c_str(), sizeof s.languages);
}

}  // namespace

AnsiString AppserverText(const char* key) {
    if (!key) return AnsiString();
    if (AppserverModule* m = ModulePointer()) {
        AnsiString t = m->GetText(key);
        if (!t.IsEmpty()) return t;
    }
    for (const auto& e : kTexts)
        if (std::strcmp(e.key, key) == 0) return e.text;
    return key;
}

AppserverBase& AppserverBase::inst() {
    if (!ServerPointer()) {
        LogLine("Appserver indítása nem sikerült."_a);
        throw ExApplication(AppserverText("asmsg_as_inst_fail"), "AppserverBase::inst()");
    }
    return *ServerPointer();
}

// ---- server -----------------------------------------------------------------------------------

Appserver::Appserver() { DeriveDataFolders(settings_); }

Appserver::~Appserver() { clients_.clear(); }

void Appserver::ReadSettings(const EasyParam& start, const EasyParam& file) {
    ServerSettings& s = settings_;
    SetField(s.dbServerType, Lookup(start, file, "dbsrv_type"));
    SetField(s.lockManagerName, Lookup(start, file, "dbsrv_name"));
    {
        const char* name = Lookup(start, file, "dbsrv_name");
        s.serverNameTooLong = name && std::strlen(name) >= sizeof s.lockManagerName;
    }
    SetField(s.lockComm, Lookup(start, file, "dbsrv_net"));
    // The database server starts when the setting says "on" (the start text wins).
    if (start.HasValue("dbsrv_start") || file.HasValue("dbsrv_start"))
        s.startDbServer = IsOn(Lookup(start, file, "dbsrv_start"));
    SetField(s.dataDeviceName, Lookup(start, file, "dbdev_name"));
    SetField(s.dataFolder, Lookup(start, file, "dbdev_path"));
    SetField(s.dbUserId, Lookup(start, file, "dbusr_name"));
    SetField(s.dbUserPassword, Lookup(start, file, "dbusr_pwd"));
    DeriveDataFolders(s);
    if (file.HasValue("usrcfg_path")) SetField(s.userFolderRoot, Lookup(start, file, "usrcfg_path"));
    if (file.HasValue("dbcat_path")) SetField(s.catalogueFolder, Lookup(start, file, "dbcat_path"));
    if (file.HasValue("report_path")) SetField(s.reportFolder, Lookup(start, file, "report_path"));
    SetField(s.logFolder, Lookup(start, file, "logdir"));
    if (file.HasValue("cfgdir")) SetField(s.cfgFolder, Lookup(start, file, "cfgdir"));
    if (file.HasValue("loadpath")) {
        const char* v = GetValueIC(file, "loadpath");
        SetField(s.loadFolder, v && *v && sys::DirectoryExists(v) ? sys::ResolvePath(v).c_str() : ".");
    }
    SetField(s.languages, Lookup(start, file, "languages"));
    if (file.HasValue("language")) {
        const char* code = Lookup(start, file, "language");
        const int id = LanguageIdByCode(code);
        s.languageId = id > 0 ? id : LanguageIdByCode("hun");
    }
    SetField(s.country, Lookup(start, file, "country"));
    s.isolation = LookupInt(start, file, "isolation", s.isolation);
    clientMax_ = LookupInt(start, file, "client_max", clientMax_);
    sessionMax_ = LookupInt(start, file, "dbsession_max", sessionMax_);

    // The valid-module table: "id:name:code" items from the parameter file only.
    for (auto& m : modules_) m = ModuleEntry{};
    if (const char* list = GetValueIC(file, "valid_modules")) {
        char bounded[501];
        StrCopyBounded(bounded, list, sizeof bounded);
        StringTokenizer items(500, bounded, ',');
        int n = 0;
        while (const char* item = items.Next()) {
            if (n >= 30) break;
            const char* c1 = std::strchr(item, ':');
            const char* c2 = c1 ? std::strchr(c1 + 1, ':') : nullptr;
            const int id = LeadingDecimal(item);
            if (id <= 0 || !c2) continue;
            ModuleEntry& e = modules_[n++];
            e.id = id;
            const AnsiString name(c1 + 1, static_cast<int>(c2 - c1 - 1));
            StrCopyBounded(e.name, name.c_str(), sizeof e.name);
            StrCopyBounded(e.code, c2 + 1, sizeof e.code);
        }
    }
    OrderLanguages(s);
}

ModuleManager* Appserver::Connect(ClientInfo& info, AnsiString* errorText) {
    auto found = std::find_if(clients_.begin(), clients_.end(),
                              [&](const ClientInfo& c) { return std::strcmp(c.name, info.name) == 0; });
    if (found != clients_.end()) {
        LogLine("Újrakapcsolódás client id: "_a + found->name);
    } else if (info.id != 0) {
        found = std::find_if(clients_.begin(), clients_.end(), [&](const ClientInfo& c) { return c.id == info.id; });
    }
    if (found != clients_.end()) {
        LogLine(ClientLine("asmsg_user_reconnected", found->name, found->id));
        if (!found->manager) {
            LogLine("Hiányzó ModuleManager: "_a + found->name);
            return nullptr;
        }
        info.id = found->id;
        return found->manager;
    }
    if (static_cast<int>(clients_.size()) >= clientMax_) {
        const AnsiString text = AppserverText("asmsg_max_client_limited");
        if (errorText) *errorText = text;
        LogLine(text + info.name);
        return nullptr;
    }
    int highest = 0;
    for (const auto& c : clients_) highest = std::max(highest, c.id);
    const int id = std::max(static_cast<int>(clients_.size()) + 1, highest + 1);
    ClientInfo c = info;
    c.id = id;
    c.manager = new ModuleManager(this, id);
    clients_.push_back(c);
    info.id = id;
    info.manager = c.manager;
    c.manager->SetModuleTable(modules_);
    LogLine(ClientLine("asmsg_user_connected", c.name, id));
    LogLine(CountLine(static_cast<int>(clients_.size())));
    return c.manager;
}

bool Appserver::Disconnect(int clientId, AnsiString* errorText) {
    auto it = std::find_if(clients_.begin(), clients_.end(), [&](const ClientInfo& c) { return c.id == clientId; });
    if (it == clients_.end()) {
        if (errorText) *errorText = AppserverText("asmsg_invuser");
        return false;
    }
    LogLine(ClientLine("asmsg_user_disconnected", it->name, it->id));
    delete it->manager;
    clients_.erase(it);
    LogLine(CountLine(static_cast<int>(clients_.size())));
    return true;
}

void Appserver::DisconnectAll() {
    for (auto& c : clients_) delete c.manager;
    clients_.clear();
}

void Appserver::ListClients(std::vector<ClientInfo>& out) {
    out.clear();
    for (const auto& c : clients_) {
        if (!c.manager) continue;
        ClientInfo i;
        i.id = c.id;
        std::memcpy(i.name, c.name, sizeof i.name);
        std::memcpy(i.system, c.system, sizeof i.system);
        out.push_back(i);
    }
}

uint32_t Appserver::GetVersion() { return FrameworkModuleVersion(); }
bool Appserver::CheckVersion(uint32_t packed) { return FrameworkVersionAccepted(packed); }

ModuleManager* Appserver::FindManager(int clientId) {
    for (auto& c : clients_)
        if (c.id == clientId) return c.manager;
    return nullptr;
}

// ---- start and stop ---------------------------------------------------------------------------

Appserver* StartAppserver(const char* startText) {
    if (!ServerPointer()) {
        auto server = std::make_unique<Appserver>();
        EasyParam start;
        if (startText && *startText) start.ParseText(startText);
        server->ReadSettings(start, GetAppserverConfig());
        ServerPointer() = server.release();
    }
    Appserver* server = ServerPointer();
    try {
        HandDbServerToEngine(server->GetSettings());
        if (server->GetSettings().startDbServer) DbServer::instance().start();
        if (DataFolder().IsEmpty()) DataFolder() = server->GetSettings().dataFolder;
        LogLine(AppserverText("asmsg_start_time") + AscTimeText());
    } catch (...) {
        UnloadAllModules();
        delete server;
        ServerPointer() = nullptr;
        return nullptr;
    }
    return server;
}

void StopAppserver() {
    // The clients end first: each stops the instances it started while their modules are still
    // loaded. What is left loaded after them is released.
    if (Appserver* s = ServerPointer()) s->DisconnectAll();
    UnloadAllModules();
    if (Appserver* s = ServerPointer()) delete s;
    ServerPointer() = nullptr;
    DataFolder() = AnsiString();
    rdm_dbserver("rdm", nullptr, nullptr);
}

bool OpensEngineSession(const char* type) {
    return sys::SameTextIC(type, "rdm") || sys::SameTextIC(type, "pgsql") || sys::SameTextIC(type, "postgresql");
}

AnsiString ShownServerName(const char* name) {
    std::string s = name ? name : "";
    std::string lower = AnsiString(s.c_str()).LowerCase().str();
    // password=... (up to the next blank) and the password of a URI (scheme://user:password@host)
    for (size_t at = lower.find("password"); at != std::string::npos; at = lower.find("password", at + 1)) {
        size_t eq = lower.find_first_not_of(' ', at + 8);
        if (eq == std::string::npos || lower[eq] != '=') continue;
        size_t from = lower.find_first_not_of(' ', eq + 1), to = from;
        if (from == std::string::npos) break;
        if (s[from] == '\'') {
            // A quoted value runs to its closing quote (a backslash takes the next character).
            for (to = from + 1; to < s.size() && s[to] != '\'';) to += s[to] == '\\' ? 2 : 1;
            to = to < s.size() ? to + 1 : std::string::npos;
        } else
            to = lower.find(' ', from);
        s.replace(from, (to == std::string::npos ? s.size() : to) - from, "***");
        lower = AnsiString(s.c_str()).LowerCase().str();
    }
    size_t scheme = s.find("://");
    if (scheme != std::string::npos) {
        size_t atSign = s.find('@', scheme + 3), colon = s.find(':', scheme + 3);
        if (atSign != std::string::npos && colon != std::string::npos && colon < atSign)
            s.replace(colon + 1, atSign - colon - 1, "***");
    }
    return AnsiString(s.c_str());
}

void HandDbServerToEngine(const ServerSettings& s) {
    // The engine's tasks store their databases where the type says: the embedded files ("rdm")
    // or the database server that "dbsrv_name" names and "dbsrv_net" reaches. Other types open
    // no engine session at all (ModuleManager::Login).
    if (OpensEngineSession(s.dbServerType) && !sys::SameTextIC(s.dbServerType, "rdm"))
        rdm_dbserver(s.dbServerType, s.lockManagerName, s.lockComm);
    else
        rdm_dbserver("rdm", nullptr, nullptr);
}

const AnsiString& AppserverDataFolder() { return DataFolder(); }

EasyParam& GetAppserverConfig() {
    static EasyParam params;
    return params;
}

AppserverModule* GetAppserverModule(const char* startText) {
    if (AppserverModule* m = ModulePointer()) return m;
    EasyParam& cmd = ModuleCommandLine();
    if (startText && *startText) cmd.ParseText(startText);
    AnsiString program;
    if (const char* arg0 = cmd.GetArg(0)) {
        program = sys::ExtractFileName(arg0);
        const int dot = program.Pos(".");
        if (dot > 0) program = program.SubString(1, dot - 1);
    }
    const AnsiString fileName = program.IsEmpty() ? AnsiString("test.cfg") : program + ".cfg";
    AnsiString path = fileName;
    const char* cfgdir = cmd.HasValueExact("cfgdir") ? cmd.GetValue("cfgdir") : nullptr;
    if (cfgdir && sys::FileExists(sys::JoinPath(cfgdir, fileName)))
        path = sys::JoinPath(cfgdir, fileName);
    else if (sys::FileExists(sys::JoinPath("cfg", fileName)))
        path = sys::JoinPath("cfg", fileName);
    GetAppserverConfig() = EasyParam();
    GetAppserverConfig().LoadFile(path);

    const AnsiString logName = program.IsEmpty() ? AnsiString("test.log") : program + ".log";
    // Every start of every workstation appends its lines; an old log is put aside at 1 MiB.
    ModuleLog() = OpenLogFile(sys::JoinPath("log", logName), int64_t{1} << 20);
    if (ModuleLog()) GetModKitLog().SetTarget(ModuleLog().get());

    ModulePointer() = new AppserverModule(startText);
    return ModulePointer();
}

void ReleaseAppserverModule() {
    GetModKitLog().Detach();
    if (ModuleLog()) ModuleLog()->close();
    ModuleLog().reset();
    delete ModulePointer();
    ModulePointer() = nullptr;
}

// ---- the module -------------------------------------------------------------------------------

AppserverModule::AppserverModule(const char* startText) : DynaModule("AppservModule"), startText_(startText ? startText : "") {}
AppserverModule::~AppserverModule() = default;

void* AppserverModule::Cast(const char* className) {
    return className && std::strcmp(className, "ModuleBase") == 0 ? static_cast<ModuleBase*>(this) : nullptr;
}

bool AppserverModule::Init(ModuleManager*, int value, void*) {
    value_ = value;
    return true;
}
bool AppserverModule::Unload() {
    texts_.reset();
    return true;
}

void* AppserverModule::Start(ModuleManager*) {
    server_ = StartAppserver(startText_.c_str());
    if (!server_) return nullptr;
    char folder[16];
    const char* code = LanguageFolderName(server_->GetLanguage(), folder, sizeof folder) ? folder : "l.hun";
    const AnsiString path =
        sys::JoinPath(sys::JoinPath(sys::JoinPath(server_->GetSettings().loadFolder, "msg"), code), "appserv.txr");
    if (sys::FileExists(path)) {
        texts_ = std::make_unique<ConfigData>();
        texts_->Open(path, "messages");
    }
    return server_;
}

bool AppserverModule::Stop(void*, ModuleManager*) {
    StopAppserver();
    server_ = nullptr;
    return true;
}

bool AppserverModule::Owns(void* instance, ModuleManager*) { return instance && instance == server_; }

void AppserverModule::SetLogParent(LogGroup* group) {
    if (group)
        GetModKitLog().SetParent(group);
    else
        GetModKitLog().Detach();
}

AnsiString AppserverModule::GetText(const char* key) const { return texts_ ? GetMessageText(texts_.get(), key) : AnsiString(); }

DbServer& DbServer::instance() {
    static DbServer server;
    return server;
}

bool DbServer::start() {
    // The record engine is part of the program; there is no service to start.
    state_ = 1;
    return true;
}

bool DbServer::stop() {
    state_ = 0;
    return true;
}
