/*
 * Looks after one client of the application server: its database session, login, home folder,
 * message texts and started modules. Login opens a session where the server type needs one and
 * then fills login_, from which OpenUserHome takes the folder and log names. Modules are counted
 * twice: a process-wide list holds the loaded ones with their references, while started_ holds
 * this client's instances with their starts, so a successful start needs a matching stop.
 * sessionFromOutside_ tells who owns the session and guards its deletion.
 */
#include "tervix/framework/core/modulemanager.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/sys/codepage.h"
#include "platform/sys/datetime.h"
#include "platform/sys/files.h"
#include "platform/sys/literal.h"
#include "tervix/db/engine/rdmsession.h"
#include "tervix/framework/core/appserver.h"
#include "tervix/framework/services/configdata.h"
#include "tervix/framework/services/logfile.h"
#include "tervix/framework/services/logging.h"
#include "tervix/framework/services/logfile.h"
#include "tervix/framework/services/utilities.h"

namespace {

// One list for the whole process, shared by the managers of all clients. Adding or erasing an
// entry can invalidate references and iterators into it.
std::vector<DynaModuleInfo>& ModuleList() {
    static std::vector<DynaModuleInfo> list;
    return list;
}


}  // namespace

// Decides whether a name can serve as one folder or file name: "a/b", ".." and an empty name are
// refused.
bool IsPlainUserName(const AnsiString& name) {
    if (name.IsEmpty() || name.Length() > kMaxUserNameLength) return false;
    if (name == "." || name == "..") return false;
    for (char c : name.view()) {
        // Without the cast, accented CP1250 letters would be negative where char is signed and
        // would be refused as control characters.
        const auto u = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || c == ':' || c == '[' || c == ']' || c == '=' || u < 0x20 || u == 0x7F)
            return false;
    }
    return true;
}

ModuleManager::ModuleManager(Appserver* server, int clientId) : server_(server), clientId_(clientId) {
    // The language must be set before BuildMessageFolder, which derives the folder from it.
    login_.language = server_ ? server_->GetLanguage() : 1038;
    BuildMessageFolder();
    messages_ = std::make_unique<ConfigData>();
}

ModuleManager::~ModuleManager() {
    // Instances still started for this client end with it, as if each start were stopped.
    while (!started_.empty()) {
        // The name is copied because StopModule erases the entry that holds it.
        const AnsiString name = started_.begin()->first;
        for (int n = started_.begin()->second.count; n > 0; --n) StopModule(name.c_str());
        // StopModule leaves started_ alone when the module is no longer in the list; erasing here
        // makes sure the loop ends.
        started_.erase(name);
    }
    if (!sessionFromOutside_) delete userSession_.session;
    userSession_.session = nullptr;
    if (userLog_) userLog_->close();
}

void ModuleManager::BuildMessageFolder() {
    char folder[16] = "l.hun";
    LanguageFolderName(login_.language, folder, sizeof folder);
    messageFolder_ = sys::JoinPath("msg", folder);
}

// Opens the engine session for a login, first trying to take over one kept by KeepListingSession.
// On failure error holds the text for the user and lastDbStatus_ a non-zero status; a session the
// manager owns is deleted, so the next try starts with a new one.
bool ModuleManager::OpenDbSession(const LoginInfo& info, AnsiString& error) {
    const ServerSettings& s = server_->GetSettings();
    if (listingKept_) {
        // The listing's session goes on under this login's user id; where it cannot (another
        // task has the id, the connection is gone ...) it is closed and the session opened anew,
        // which reports what stands in the way as it always did.
        listingKept_ = false;
        if (userSession_.session && userSession_.session->isOpen() && !s.serverNameTooLong &&
            userSession_.session->changeUserId(SessionUserId(s, info))) {
            userSession_.user = info.user;
            userSession_.password = info.password;
            lastDbStatus_ = 0;
            return true;
        }
        CloseDbSession();
    }
    if (!userSession_.session) {
        userSession_.session = new RDMSession;
        sessionFromOutside_ = false;
    }
    RDMSession& rs = *userSession_.session;
    // The user id is set only while the session is closed; an open one changes it through
    // changeUserId, as above.
    if (!rs.isOpen()) rs.userId = SessionUserId(s, info);
    // Only empty fields are filled in, so a session handed over through SetDbSession keeps the
    // values it came with.
    if (rs.lockMgrName.IsEmpty()) rs.lockMgrName = s.lockManagerName;
    if (rs.lockComm.IsEmpty()) rs.lockComm = s.lockComm;
    if (rs.taskFilePath.IsEmpty()) rs.taskFilePath = sys::JoinPath(s.dataFolder, rs.taskFileName);
    if (rs.ctbPath.IsEmpty()) rs.ctbPath = s.dataFolder;
    // A bare file name goes into the data folder; a name with a slash in it is taken as a path and
    // left alone.
    if (!rs.errorLogName.IsEmpty() && rs.errorLogName.Pos("/") == 0)
        rs.errorLogName = sys::JoinPath(s.dataFolder, rs.errorLogName);
    lastDbStatus_ = 0;
    if (s.serverNameTooLong) {
        // A cut name would name another server: nothing is tried with it.
        if (!sessionFromOutside_) {
            delete userSession_.session;
            userSession_.session = nullptr;
        }
        lastDbStatus_ = -35;
        error = "A \"dbsrv_name\" beállítás legfeljebb 29 karakter lehet, a megadott hosszabb. Rövidebb nevet kell "
                "megadni a tervix.cfg fájlban (például a szerver címét, vagy egy szolgáltatás nevét: service=...)."_a;
        return false;
    }
    bool opened = false;
    // Clears what an earlier attempt left, so that the reason read below belongs to this one.
    RDMClearLastErrorText();
    try {
        opened = rs.open();
    } catch (const std::exception&) {
        opened = false;
    }
    if (opened) {
        userSession_.user = info.user;
        userSession_.password = info.password;
        return true;
    }
    // Status and reason are read before the delete below, as rs refers to the session deleted
    // there. A status of 0 becomes -1, so a failed open never looks like success.
    lastDbStatus_ = rs.getStatus() != 0 ? rs.getStatus() : -1;
    // The engine's reason (the server's answer, which never holds a password) goes into the box.
    const std::string reason = RDMLastErrorText();
    // A session the users-and-rights module handed over stays the manager's: the module goes on
    // using it, and a second session of the same user id beside it would refuse every retry.
    if (!sessionFromOutside_) {
        delete userSession_.session;
        userSession_.session = nullptr;
    }
    // The password is never part of the text.
    error = "Nem sikerült bejelentkezni az adatbázisba!"_a  + "\nservername=" + ShownServerName(s.lockManagerName) + "; username=" + info.user;
    // The server's and libpq's texts are UTF-8 (translated ones carry accents).
    if (!reason.empty()) error += "\n"_a + AnsiString(sys::FromUtf8(reason).c_str());
    return false;
}

// Picks the engine's user id: the first 15 characters of the configured one, or the login's user
// name when that is empty. The word "hostname" stands for the machine's name, so on
// "accounting-server-01" the id is "accounting-serv".
AnsiString ModuleManager::SessionUserId(const ServerSettings& s, const LoginInfo& info) {
    AnsiString id = AnsiString(s.dbUserId).SubString(1, 15);
    if (sys::SameTextIC(id.view(), "hostname")) {
        // The buffer starts zeroed, so a call that writes nothing gives an empty id, and the user
        // name is used.
        char host[256] = {};
        GetHostName(host, sizeof host);
        id = AnsiString(host).SubString(1, 15);
    }
    return id.IsEmpty() ? info.user : id;
}

void ModuleManager::CloseDbSession() {
    if (!userSession_.session) return;
    // An exception from close is swallowed so that an owned session is still deleted. A session
    // from outside is closed, but its object and the pointer to it stay.
    try {
        userSession_.session->close();
    } catch (const std::exception&) {
    }
    if (!sessionFromOutside_) {
        delete userSession_.session;
        userSession_.session = nullptr;
    }
}

// Nothing of the login is stored until the session is open. A failure runs through Logout, which
// leaves no user name and no open user log behind.
bool ModuleManager::Login(const LoginInfo& info, AnsiString* errorText) {
    AnsiString error;
    bool ok = true;
    if (OpensEngineSession(server_->GetSettings().dbServerType)) ok = OpenDbSession(info, error);
    if (ok) {
        // The order matters: the message folder follows from the login's language, and the texts
        // are read from that folder.
        login_ = info;
        BuildMessageFolder();
        LoadMessages();
        workDate_ = static_cast<int>(Date().Val);
        return true;
    }
    if (errorText) *errorText = AppserverText("asmsg_dblogin_failed") + "\n" + error;
    Logout(info, nullptr);
    return false;
}

// Makes sure the user's folder exists and holds the three settings files, copying missing ones
// from the catalogue's "user" folder. Files already there are never replaced. failedPath is set
// only when a copy fails, not when the folder itself is the trouble.
bool ModuleManager::PrepareUserHome(AnsiString& failedPath) {
    const ServerSettings& s = server_->GetSettings();
    if (!*s.userFolderRoot) return false;
    userFolder_ = sys::JoinPath(s.userFolderRoot, login_.user);
    const std::string os = sys::ToOsPath(sys::ResolvePath(userFolder_));
    if (::access(os.c_str(), R_OK | W_OK) != 0) {
        // A folder that exists but cannot be read and written is a failure; only a missing one is
        // created.
        if (sys::DirectoryExists(userFolder_) || !sys::ForceDirectories(userFolder_)) return false;
    }
    bool ok = true;
    for (const char* name : {"desktop.cfg", "favorites.cfg", "datapref.cfg"}) {
        const AnsiString target = sys::JoinPath(userFolder_, name);
        if (sys::FileExists(target)) continue;
        const AnsiString source = sys::JoinPath(sys::JoinPath(s.catalogueFolder, "user"), name);
        // The loop goes on after a failed copy, so the other files still arrive; failedPath keeps
        // the first failure.
        if (!sys::CopyFile(source, target, false) && ok) {
            failedPath = target;
            ok = false;
        }
    }
    return ok;
}

// Call it after a successful Login, which sets login_.user. The name check stands first in the
// condition, so a refused name never reaches the file system.
bool ModuleManager::OpenUserHome(AnsiString* errorText) {
    AnsiString failedPath;
    // Only a plain name becomes a folder and a file name; anything path-like is refused.
    const bool ok = IsPlainUserName(login_.user) && PrepareUserHome(failedPath);
    if (ok) {
        userLog_ = OpenLogFile(sys::JoinPath(server_->GetSettings().logFolder, login_.user + ".log"));
        WriteUserLogLine("- LOGIN  ");
        return true;
    }
    if (errorText) {
        *errorText = AppserverText("asmsg_dblogin_failed") + "\n" + AppserverText("asmsg_user_home_error");
        if (!failedPath.IsEmpty()) *errorText += "\n" + failedPath;
    }
    return false;
}

// Does nothing while no user log is open. The tags are padded to equal width, so the timestamps
// line up; each line is flushed at once.
void ModuleManager::WriteUserLogLine(const char* tag) {
    if (!userLog_) return;
    *userLog_ << tag << FormatTimestamp(true).c_str() << " -\n";
    userLog_->flush();
}

void ModuleManager::LoadMessages() {
    const AnsiString path = sys::JoinPath(messageFolder_, "qzmsg.txr");
    // Without the file, messages_ keeps whatever it held before.
    if (sys::FileExists(path)) messages_->Open(path, "messages");
}

// Keeps the open session for the next login, which takes it over in OpenDbSession. If none is open
// there is nothing to keep, and this is a plain logout.
void ModuleManager::KeepListingSession() {
    if (!userSession_.session || !userSession_.session->isOpen()) {
        Logout(LoginInfo{}, nullptr);
        return;
    }
    listingKept_ = true;
    login_.user = AnsiString();
}

void ModuleManager::DropListingSession() {
    // Without the flag the session belongs to a login and must not be closed here.
    if (!listingKept_) return;
    listingKept_ = false;
    CloseDbSession();
}

// Neither argument is used and the result is always true, so it also serves to clean up after a
// failed Login.
bool ModuleManager::Logout(const LoginInfo&, AnsiString*) {
    listingKept_ = false;
    CloseDbSession();
    login_.user = AnsiString();
    if (userLog_) {
        // The closing line has to be written before the log is closed and reset.
        WriteUserLogLine("- LOGOUT ");
        userLog_->close();
        userLog_.reset();
    }
    return true;
}

// Each successful start adds one list reference and one to this client's count; the instance is
// made on the first start only. After two starts both stand at 2 if no other client uses the
// module: the first stop takes them to 1, the second shuts the instance down and releases the
// module.
ModuleBase* ModuleManager::StartModule(const char* name, uint32_t requiredVersion) {
    if (!name || !*name) return nullptr;
    // The application server's own module is built in: it is neither listed nor counted.
    if (std::strcmp(name, "appserv") == 0) return GetAppserverModule(nullptr);
    char argument[400];
    std::snprintf(argument, sizeof argument, "%s -%s=%s", name, "cfgdir", server_->GetSettings().cfgFolder);
    int code = 0;
    ModuleBase* base = LoadModule(name, argument, requiredVersion, &code);
    if (!base) return nullptr;
    const auto& list = LoadedModuleList();
    const auto entry = std::find_if(list.begin(), list.end(), [&](const DynaModuleInfo& e) { return e.base == base; });
    // A reference count of 1 means LoadModule has just created the module, so it still needs its
    // one Init.
    const bool created = entry != list.end() && entry->refCount == 1;
    if (created) {
        base->SetLogParent(&GetModKitLog());
        if (!base->Init(this, server_->GetValue(), nullptr)) {
            UnloadModule(name, &code);
            return nullptr;
        }
    }
    bool ok = false;
    auto it = started_.find(name);
    if (it == started_.end()) {
        void* instance = base->Start(this);
        if (instance) {
            // Entered before the module is asked whether it owns the instance, and taken out again
            // if it does not.
            started_[name] = {base, instance, 1};
            if (base->Owns(instance, this)) {
                ok = true;
            } else {
                started_.erase(name);
                base->Stop(instance, this);
            }
        }
    } else {
        ++it->second.count;
        ok = true;
    }
    if (!ok) {
        // Undoes the Init above, but only when this call made it; other clients may still be using
        // an older module.
        if (created) base->Unload();
        UnloadModule(name, &code);
        return nullptr;
    }
    return base;
}

// Gives back one start. The result is false only for a missing name; a module that is not listed
// still gives true.
bool ModuleManager::StopModule(const char* name) {
    if (!name || !*name) return false;
    if (std::strcmp(name, "appserv") == 0) return true;
    const auto& list = LoadedModuleList();
    const auto entry = std::find_if(list.begin(), list.end(),
                                    [&](const DynaModuleInfo& e) { return std::strcmp(e.name, name) == 0; });
    if (entry != list.end()) {
        auto it = started_.find(name);
        if (it != started_.end() && --it->second.count <= 0) {
            // The instance is shut down and stopped while its entry still exists, since both calls
            // read from it.
            it->second.module->Shutdown(it->second.instance, this);
            it->second.module->Stop(it->second.instance, this);
            started_.erase(it);
        }
        // The last reference in the process: Unload must run before UnloadModule releases the
        // module.
        if (entry->refCount == 1) entry->base->Unload();
    }
    int code = 0;
    UnloadModule(name, &code);
    return true;
}

// An unknown language id changes nothing. Only the folder moves here; the texts are read by
// LoadMessages.
bool ModuleManager::SetLanguage(int languageId) {
    if (!LanguageCodeById(languageId)) return false;
    login_.language = languageId;
    BuildMessageFolder();
    return true;
}

bool ModuleManager::SetWorkDate(int dayNumber) {
    workDate_ = dayNumber;
    return true;
}

// Gives the instance this client started, where GetModule gives the module behind it. A module
// started only by another client is not found.
void* ModuleManager::FindModule(const char* name) {
    if (!name) return nullptr;
    if (std::strcmp(name, "appserv") == 0) return &AppserverBase::inst();
    auto it = started_.find(name);
    return it == started_.end() ? nullptr : it->second.instance;
}

ModuleBase* ModuleManager::GetModule(const char* name) {
    if (!name) return nullptr;
    if (std::strcmp(name, "appserv") == 0) return GetAppserverModule(nullptr);
    auto it = started_.find(name);
    return it == started_.end() ? nullptr : it->second.module;
}

// Takes over a session without owning it: the caller must keep it alive while it is set here. A
// session the manager owned is deleted, unless it is the very one handed in, whose ownership then
// passes to the caller. Null leaves no session and returns false.
bool ModuleManager::SetDbSession(RDMSession* session) {
    if (userSession_.session && !sessionFromOutside_ && userSession_.session != session) delete userSession_.session;
    userSession_.session = session;
    sessionFromOutside_ = session != nullptr;
    return session != nullptr;
}

// Copies the table up to the entry with an empty code and puts a blank entry at each end. Two
// modules thus give four entries, with the real ones at 1 and 2.
void ModuleManager::SetModuleTable(const ModuleEntry* table) {
    table_.clear();
    if (!table) return;
    table_.push_back(ModuleEntry{});
    for (const ModuleEntry* e = table; e->code[0]; ++e) table_.push_back(*e);
    table_.push_back(ModuleEntry{});
}

// Null means there is no manager or table, an empty text that the id is not in it. The search
// starts at 1 to skip the leading blank, and an id of 0 never matches.
const char* FindModuleById(const ModuleManager* manager, int moduleId) {
    if (!manager || !manager->ModuleTable()) return nullptr;
    const auto& t = *manager->ModuleTable();
    for (size_t i = 1; i < t.size() && t[i].id != 0; ++i)
        if (moduleId != 0 && t[i].id == moduleId) return t[i].name;
    return "";
}

// ---- module list --------------------------------------------------------------------------------

const std::vector<DynaModuleInfo>& LoadedModuleList() { return ModuleList(); }

// Finds a listed module and adds a reference, or creates a built-in one. The argument and the
// version matter only on creation. The code is 0 on success, 2 when there is no usable module and
// 3 when the version is refused.
ModuleBase* LoadModule(const char* name, const char* argument, uint32_t requiredVersion, int* code) {
    if (code) *code = 0;
    if (!name) {
        if (code) *code = 2;
        return nullptr;
    }
    auto& list = ModuleList();
    for (auto& e : list) {
        // A name too long for the entry's field never matches, so two long names with the same
        // beginning are not taken for each other.
        if (std::strncmp(e.name, name, sizeof e.name - 1) == 0 && std::strlen(name) < sizeof e.name) {
            ++e.refCount;
            return e.base;
        }
    }
    const AnsiString lower = AnsiString(name).LowerCase();
    DynaModule* module = nullptr;
    // Module libraries are never loaded: a name that asks for one is no usable module.
    if (lower.Pos(".dll") > 0 || !CreateStaticModule(&module, lower.c_str(), argument, requiredVersion)) {
        if (code) *code = 2;
        return nullptr;
    }
    auto* base = static_cast<ModuleBase*>(module->Cast("ModuleBase"));
    int failure = 0;
    if (!base)
        failure = 2;
    else if (requiredVersion != 0 && !base->CheckVersion(requiredVersion))
        failure = 3;
    if (failure) {
        // The module is not listed yet, so it has to be released directly here.
        ReleaseModule(module, argument);
        if (code) *code = failure;
        return nullptr;
    }
    DynaModuleInfo e;
    StrCopyBounded(e.name, name, sizeof e.name);
    e.module = module;
    e.base = base;
    e.refCount = 1;
    list.push_back(e);
    return base;
}

// Drops one reference and releases the module at the last one. The code is written only for an
// unlisted name (1), so callers set it to 0 beforehand.
bool UnloadModule(const char* name, int* code) {
    auto& list = ModuleList();
    auto it = std::find_if(list.begin(), list.end(),
                           [&](const DynaModuleInfo& e) { return name && std::strcmp(e.name, name) == 0; });
    if (it == list.end()) {
        if (code) *code = 1;
        return false;
    }
    if (--it->refCount > 0) return true;
    // The pointer is saved first, because erasing the entry invalidates the iterator.
    DynaModule* module = it->module;
    list.erase(it);
    // A built-in module is released as one: through its creator.
    return ReleaseModule(module, nullptr);
}

// Releases whatever is still listed, whatever its reference count, and logs each name.
void UnloadAllModules() {
    auto& list = ModuleList();
    while (!list.empty()) {
        // Copied and taken off the list first, so the loop moves on whatever the release returns.
        DynaModuleInfo e = list.front();
        list.erase(list.begin());
        AnsiString name;
        if (e.module) e.module->GetName(name);
        WriteLogLine(GetModKitLog(), 1, "Bennt ragadt egy modul: "_a + name);
        ReleaseModule(e.module, nullptr);
    }
}
