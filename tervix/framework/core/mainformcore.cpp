/*
 * Carries the main program from its command line to its running GUI modules. Configure must come
 * first: it finds the settings file and fills the parameters that the lookups read, with the
 * command line ahead of the file. Start then opens the log, loads the texts, starts the
 * application server, connects as a client and starts the system modules, each step relying on the
 * one before; Shutdown goes back the same way. GUI modules are reference-counted in
 * loadedModules_, and their functions are entered in the main window and removed from it again.
 * Problems on the way are queued as system messages for the caller to collect.
 */
#include "tervix/framework/core/mainformcore.h"

#include <sys/utsname.h>

#include <cstdio>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>

#include "platform/sys/codepage.h"
#include "platform/sys/datetime.h"
#include "platform/sys/files.h"
#include "platform/sys/format.h"
#include "platform/sys/literal.h"
#include "tervix/framework/core/appserver.h"
#include "tervix/framework/core/modulemanager.h"
#include "tervix/framework/services/configdata.h"
#include "tervix/framework/services/corewindows.h"
#include "tervix/framework/services/dynamodule.h"
#include "tervix/framework/services/easyparam.h"
#include "tervix/framework/services/exexception.h"
#include "tervix/framework/services/logfile.h"
#include "tervix/framework/services/logging.h"
#include "tervix/framework/services/paramlookup.h"
#include "tervix/framework/services/utilities.h"
#include "tervix/framework/startparams.h"

uint32_t GetProductVersion(int kind);

namespace {
// AnsiString counts characters from 1, so n[1] is the first one and the test for an empty path
// must come before it.
bool IsAbsolute(const AnsiString& p) {
    const AnsiString n = sys::NativePath(p);
    return !n.IsEmpty() && n[1] == '/';
}

// A settings file is text of "[section]" and "key=value" lines, notes and blank lines. Control
// bytes other than tabs and line ends (a binary or damaged file, a file in UTF-16), or a file
// with text but neither a section nor a value, are no settings: read as such they would give
// keys made of garbage and no setting at all.
bool IsSettingsText(std::string_view bytes) {
    bool blank = true, settings = false;
    // The bytes must be unsigned: as signed values the accented letters of a single-byte code page
    // would be negative, fall below 32 and make a good file look binary.
    for (const unsigned char c : bytes) {
        if (c < 32 && c != '\t' && c != '\n' && c != '\r' && c != '\f') return false;
        if (c == '=' || c == '[') settings = true;
        if (c > 32) blank = false;
    }
    // An empty file or one of blanks only passes, as does "language=hun"; "hello" has text but no
    // '=' or '[' and is refused.
    return blank || settings;
}

}  // namespace

AnsiString FormatWithName(const AnsiString& format, const AnsiString& name) {
    // The texts come from a file: only a single "%s" is honoured, anything else stays literal.
    const int at = format.Pos("%s");
    if (at <= 0) return format;
    // In "Loading %s..." the marker is at position 9, so the first 8 characters, the name and
    // everything from position 11 are joined.
    return format.SubString(1, at - 1) + name + format.SubString(at + 2, format.Length());
}

// Shared by Configure, which fills it, and StartAppServer, which hands it to the server module, so
// Configure has to run before Start.
AnsiString& StoredCommandLine() {
    static AnsiString text;
    return text;
}

int ProgramCodePage() { return 1250; }

// An absolute file wins over everything else. With the folder "/var/log/app" and the file "a.log",
// an existing directory gives "/var/log/app/a.log"; if "/var/log/app" is no directory, it is taken
// as the full path of the file itself.
AnsiString ResolveFolderFile(const AnsiString& folder, const AnsiString& base, const AnsiString& file) {
    if (!file.IsEmpty() && IsAbsolute(file)) return file;
    if (folder.IsEmpty()) {
        if (base.IsEmpty()) return file;
        return file.IsEmpty() ? base : sys::JoinPath(base, file);
    }
    // With no base there is nothing to join to, so a relative folder is then used as it stands.
    const bool absolute = IsAbsolute(folder) || base.IsEmpty();
    if (sys::DirectoryExists(absolute ? folder : sys::JoinPath(base, folder)))
        return absolute ? sys::JoinPath(folder, file) : sys::JoinPath(sys::JoinPath(base, folder), file);
    return absolute ? folder : sys::JoinPath(sys::JoinPath(base, folder), file);
}

MainFormCore::MainFormCore()
    : params_(std::make_unique<EasyParam>()), options_(std::make_unique<ConfigData>()),
      publics_(std::make_unique<UIPublicsStore>()), centralGui_(std::make_unique<CentralGui>()) {
    workingDate_ = static_cast<int>(Date().Val);
}

// The shared log channel holds a plain pointer to this object's log, so it has to be detached
// before the log is destroyed.
MainFormCore::~MainFormCore() { CloseLogFile(); }

// ---- configuration ------------------------------------------------------------------------------

bool MainFormCore::Configure(const char* commandLine) {
    // A null command line means configuring again with the stored one.
    if (commandLine)
        StoredCommandLine() = commandLine;
    params_->ParseText(StoredCommandLine().c_str());
    // A company switch never logs in on its own.
    if (!commandLine && params_->HasFlag("autologin")) params_->Remove("autologin");
    // The program folder is worked out once and kept when Configure runs again.
    if (programDir_.IsEmpty()) {
        if (const char* arg0 = params_->GetArg(0)) {
            AnsiString program = arg0;
            // Strips the surrounding quotes: "/opt/t/app" in quotes is 12 characters long, so 10
            // are taken from position 2, and the folder becomes /opt/t.
            if (program.Length() >= 2 && program[1] == '"') program = program.SubString(2, program.Length() - 2);
            programDir_ = sys::ExtractFileDir(program);
        }
    }
    AnsiString userConfig;
    // A failure to find the user's configuration folder must not end the start; the search then
    // goes on with an empty folder.
    try {
        userConfig = sys::ConfigFolder();
    } catch (const std::exception&) {
        userConfig = AnsiString();
    }
    configPath_ = FindConfigFile(*params_, programDir_, cfgFileName_, userConfig).path;
    configProblem_ = AnsiString();
    std::string bytes;
    // Only a file that could be read and does not look like settings is refused here. A missing or
    // unreadable one goes on to Open, whose result decides what is returned.
    if (sys::FileExists(configPath_) && sys::ReadFileBytes(configPath_, bytes) && !IsSettingsText(bytes)) {
        configProblem_ = "A beállításfájl nem olvasható beállításként (sérült vagy nem szöveges fájl):\n"_a +
                         sys::ExpandFileName(configPath_);
        // Leaves before Open, so the options, the password note, the display formats and the
        // general parameters keep the values they had.
        return false;
    }
    const bool ok = options_->Open(configPath_, "options");
    passwordOptionNote_ = AnsiString();
    // A password in a file that others can read is not used, as the database clients treat
    // their password files; the file itself stays as it is.
    const int mode = sys::FileMode(configPath_);
    // The mask 077 picks the rights of the group and of all others: mode 0640 leaves 040 and the
    // password is refused, mode 0600 leaves 0 and it is accepted.
    if (options_->ValueExists("pwd") && mode >= 0 && (mode & 077) != 0) {
        char bits[16];
        std::snprintf(bits, sizeof bits, "%04o", static_cast<unsigned>(mode));
        passwordOptionNote_ = "A(z) "_a + configPath_ +
                              " \"pwd\" beállítását a program nem használja: a fájlt a tulajdonosán kívül mások is "
                              "olvashatják (jogok: "_a +
                              bits + "). Jelszót csak olyan fájlból vesz át, amelyet egyedül a tulajdonosa olvashat (chmod 600)."_a;
    }
    // Filled even when Open failed; the failure is only reported through the result.
    FillDisplayFormats(displayFormats_);
    FillGeneralParameters(generalParams_);
    return ok;
}

// The note doubles as the flag: while it holds text, the "pwd" value of the settings file counts
// as absent in every lookup below. One given on the command line is still used.
bool MainFormCore::OptionRefused(const char* key) const {
    return !passwordOptionNote_.IsEmpty() && key && sys::SameTextIC(key, "pwd");
}

bool MainFormCore::HasParam(const char* key) const {
    return params_->HasValue(key) || (!OptionRefused(key) && options_->ValueExists(key));
}

// Differs from HasParam in that a bare flag on the command line, one without a value, is enough.
bool MainFormCore::HasFlagOrKey(const char* key) const {
    return params_->HasFlag(key) || (!OptionRefused(key) && options_->ValueExists(key));
}

// A value on the command line hides the one in the settings file. The result can be null, which
// ParamText turns into an empty text and ParamIs into false.
const char* MainFormCore::GetParam(const char* key) const {
    if (params_->HasValue(key)) return GetValueIC(*params_, key);
    return OptionRefused(key) ? nullptr : options_->ReadString(key);
}

AnsiString MainFormCore::ParamText(const char* key, int maxLength) const {
    const char* v = GetParam(key);
    AnsiString s = v ? AnsiString(v) : AnsiString();
    return s.Length() > maxLength ? s.SubString(1, maxLength) : s;
}

bool MainFormCore::ParamIs(const char* key, const char* word) const {
    const char* v = GetParam(key);
    return v && sys::SameTextIC(v, word);
}

bool MainFormCore::SetOption(const char* key, const char* value) {
    AnsiString current;
    options_->ReadSectionText("options", key, current);
    const AnsiString next = value ? AnsiString(value) : AnsiString();
    if (options_->ValueExists(key) && current.SubString(1, 29) == next.SubString(1, 29)) return true;
    // A null and an empty value mean the same: the key is removed rather than stored empty.
    if (next.IsEmpty())
        options_->DeleteKey(key);
    else
        options_->WriteString(key, next);
    return true;
}

bool MainFormCore::SaveOptions() { return options_->Rename(); }

// ---- start and shut-down --------------------------------------------------------------------------

bool MainFormCore::Start() {
    // The log has to be open before the password note can be written; Configure could only store
    // the note.
    if (!OpenLogFile()) return false;
    if (!passwordOptionNote_.IsEmpty()) LogLine(1, passwordOptionNote_);
    if (HasParam("language")) {
        const AnsiString code = ParamText("language", 29);
        currentLanguage_ = LanguageIdByCode(code.c_str());
    }
    // A language id below 1 means that none has been chosen. The texts are loaded before the
    // checks that follow, so their messages can appear in that language; without texts the bare
    // keys are shown.
    const int language = currentLanguage_ < 1 ? defaultLanguage_ : currentLanguage_;
    if (language > 0) {
        LoadMessages(language, false);
        LoadFormTexts(language, false);
    }
    if (HasParam("languages")) languageList_ = ParamText("languages");
    if (ProgramCodePage() != 1250) {
        QueueSystemMessage(GetMessageText("msg_ansi_cp_incompat", 861));
        return false;
    }
    if (sys::FormatSettingsForLcid(1038).ShortDateFormat != "yyyy.MM.dd") {
        QueueSystemMessage("A dátum rövid formátumát \"yyyy.mm.dd\"-re kell állítani a területi beállításoknál!"_a);
        return false;
    }
    // In this mode the start succeeds with no server, no module manager and no system modules. GUI
    // modules loaded later then get a null module host.
    if (ParamIs("skip_appserver", "on")) return true;
    // The order is binding: ConnectClient needs the server_ that StartAppServer sets, and
    // StartSysModules needs the manager that ConnectClient receives. After a failure the parts
    // already running are left for Shutdown to stop.
    bool ok = StartAppServer() && ConnectClient() && moduleManager_ != nullptr;
    if (ok && !ParamIs("autoload", "off")) ok = StartSysModules();
    if (!ok) {
        QueueSystemMessage(GetMessageText("msg_sys_module_fail", 843));
        return false;
    }
    return true;
}

void MainFormCore::Shutdown() {
    if (!ParamIs("skip_appserver", "on")) {
        DisconnectClient();
        // DisconnectClient has already stopped the server, so this call normally finds no module
        // and just returns true; then the log can be closed.
        if (StopAppServer()) CloseLogFile();
    }
    // Comes last because disconnecting still looks up its messages in these texts.
    UnloadMessages();
}

// ---- application server ---------------------------------------------------------------------------

bool MainFormCore::StartAppServer() {
    appserverModule_ = GetAppserverModule(StoredCommandLine().c_str());
    if (!appserverModule_) return false;
    auto* base = static_cast<ModuleBase*>(appserverModule_->Cast("ModuleBase"));
    void* server = nullptr;
    // The server counts as started only when the module's Init, its Start and the Owns check have
    // all succeeded, in that order.
    const bool ok = base && base->Init(nullptr, 0, nullptr) && (server = base->Start(nullptr)) != nullptr &&
                    base->Owns(server, nullptr);
    if (ok) {
        server_ = static_cast<Appserver*>(server);
        return true;
    }
    QueueSystemMessage(GetMessageText("msg_ior_access_fail", 851));
    if (base) {
        base->Stop(server, nullptr);
        base->Unload();
    }
    // With server_ null, StopAppServer skips the Shutdown, Stop and Unload calls, so the module
    // that was just stopped and unloaded above is only released.
    server_ = nullptr;
    StopAppServer();
    return false;
}

// Can be called repeatedly: once the module is released, further calls return true at once.
// Shutdown and DisconnectClient rely on this.
bool MainFormCore::StopAppServer() {
    if (!appserverModule_) return true;
    auto* base = static_cast<ModuleBase*>(appserverModule_->Cast("ModuleBase"));
    if (server_ && base) {
        base->Shutdown(server_, nullptr);
        base->Stop(server_, nullptr);
        server_ = nullptr;
        base->Unload();
    }
    ReleaseAppserverModule();
    appserverModule_ = nullptr;
    return true;
}

bool MainFormCore::ConnectClient() {
    if (!server_) return false;
    Appserver::ClientInfo info;
    info.id = 0;
    // A name given with "client" takes precedence over the host name.
    const AnsiString client = ParamText("client", 63);
    if (!client.IsEmpty())
        StrCopyBounded(info.name, client.c_str(), sizeof info.name);
    else
        GetHostName(info.name, sizeof info.name);
    struct utsname u {};
    StrCopyBounded(info.system, ::uname(&u) == 0 ? u.sysname : "", sizeof info.system);
    AnsiString error;
    ModuleManager* manager = nullptr;
    try {
        // An ExException is turned into an ordinary failed connection and its text is queued
        // below; other exceptions pass through to the caller.
        manager = server_->Connect(info, &error);
    } catch (const ExException& e) {
        error = e.FullText();
        manager = nullptr;
    }
    if (manager) {
        moduleManager_ = manager;
        QueueSystemMessage(GetMessageText("msg_connect_ok", 849));
        // Replaces the default only for later lookups: GetTextDir uses it while no language is
        // chosen and the text folder has not been worked out yet.
        defaultLanguage_ = server_->GetLanguage();
        return true;
    }
    QueueSystemMessage(GetMessageText("msg_connect_fail", 850));
    if (!error.IsEmpty()) QueueSystemMessage(error);
    return false;
}

bool MainFormCore::DisconnectClient() {
    bool ok = true;
    if (moduleManager_ && moduleManager_->GetClientId() != 0 && server_) {
        AnsiString error;
        ok = server_->Disconnect(moduleManager_->GetClientId(), &error);
        // Cleared whether or not the server accepted the disconnect, so nothing here uses the
        // manager afterwards. The client id therefore has to be read before this point.
        moduleManager_ = nullptr;
        QueueSystemMessage(GetMessageText(ok ? "msg_disconnect_ok" : "msg_disconnect_fail", ok ? 844 : 845));
    }
    moduleManager_ = nullptr;
    StopAppServer();
    return ok;
}

bool MainFormCore::StartSysModules() {
    QueueSystemMessage(GetMessageText("msg_start_automod", 846));
    if (!moduleManager_) return false;
    std::vector<AnsiString> names;
    SplitTokens(names, ParamText("sys_modules", 511), ",");
    bool ok = true;
    // An empty list is a success. The loop ends at the first module that fails, so the final
    // result is true only if every named module has started.
    for (AnsiString name : names) {
        name = name.Trim().SubString(1, 40);
        if (name.IsEmpty()) continue;
        // The system modules speak the framework modules' interface version.
        ok = moduleManager_->StartModule(name.c_str(), FrameworkModuleVersion()) != nullptr;
        // Large enough for the longest line: a message of at most 499 characters, the 2 of the
        // separator, a name of at most 40 and the terminator make 542.
        char line[600];
        std::snprintf(line, sizeof line, "%s :%s",
                      GetMessageText(ok ? "msg_start_module_ok" : "msg_start_module_fail", ok ? 847 : 848).c_str(),
                      name.c_str());
        QueueSystemMessage(line);
        ModuleEntry& e = sysModules_[name];
        e.name = name;
        e.count = 1;
        if (!ok) break;
    }
    return ok;
}

// Without a module manager nothing is stopped, yet the entries are cleared all the same.
bool MainFormCore::StopSysModules() {
    bool ok = true;
    for (auto& [name, entry] : sysModules_)
        if (moduleManager_) ok = moduleManager_->StopModule(name.c_str());
    sysModules_.clear();
    return ok;
}

// ---- language and texts ---------------------------------------------------------------------------

void MainFormCore::GetLanguages(AnsiString& out) { out = languageList_.IsEmpty() ? AnsiString("hun") : languageList_; }

// Changes no loaded texts and no cached text folder; for those LoadMessages and LoadFormTexts must
// be called with reload set.
bool MainFormCore::SetLanguage(int languageId) {
    if (languageId == currentLanguage_) return true;
    currentLanguage_ = languageId;
    if (!ParamIs("skip_appserver", "on") && moduleManager_) return moduleManager_->SetLanguage(languageId);
    return true;
}

// The program folder is used only if it contains the message folder; otherwise the data folder is
// used if there is one. The skins follow the same choice, although only the message folder is
// tested.
AnsiString MainFormCore::ShippedDir() const {
    if (!programDir_.IsEmpty() && sys::DirectoryExists(sys::JoinPath(programDir_, msgFolderName_))) return programDir_;
    try {
        const AnsiString data = sys::ProgramDataFolder();
        return data.IsEmpty() ? programDir_ : data;
    } catch (const std::exception&) {
        return programDir_;
    }
}

AnsiString MainFormCore::GetTextDir() {
    // Worked out once and then kept, even when the language changes, until LoadTextStore clears it
    // on a reload. A language without a code falls back on "hun".
    if (textDir_.IsEmpty()) {
        const int language = currentLanguage_ < 1 ? defaultLanguage_ : currentLanguage_;
        const char* code = LanguageCodeById(language);
        textDir_ = sys::JoinPath(sys::JoinPath(ShippedDir(), msgFolderName_), code ? code : "hun");
    }
    return textDir_;
}

// With "cfgdir" on the command line this is the folder of the settings file actually found, not
// the parameter's own text. The result is kept from then on.
AnsiString MainFormCore::GetCfgDir() {
    if (cfgDir_.IsEmpty()) {
        if (params_->HasValueExact("cfgdir"))
            cfgDir_ = sys::ExtractFileDir(configPath_);
        else
            cfgDir_ = sys::JoinPath(programDir_, "cfg");
    }
    return cfgDir_;
}

AnsiString MainFormCore::BuildSkinDir() {
    if (skinDir_.IsEmpty()) skinDir_ = sys::JoinPath(ShippedDir(), skinFolderName_);
    return skinDir_;
}

bool MainFormCore::LoadTextStore(std::unique_ptr<ConfigData>& store, const AnsiString& fileName, bool reload) {
    if (reload) {
        // Both cached folders depend on the language, so a reload must forget them before
        // GetTextDir is asked again.
        textDir_ = docDir_ = AnsiString();
        store.reset();
    }
    // The store is created even if the file turns out to be missing. LinkTextStores then still has
    // a form text store to which it can attach the framework texts.
    if (!store) store = std::make_unique<ConfigData>();
    const AnsiString path = sys::JoinPath(GetTextDir(), fileName + ".txr");
    if (!sys::FileExists(path)) return false;
    store->Open(path, "messages");
    return true;
}

// The product's form texts fall back on the framework's messages: the message boxes look their
// texts up as form texts, and the framework keys ("msg_not_implemented", ...) live in the
// framework file, so a product file without them (or none at all) still gives the text.
void MainFormCore::LinkTextStores() {
    if (formTexts_) formTexts_->SetFallback(frameworkTexts_.get());
}

bool MainFormCore::LoadMessages(int, bool reload) {
    // The form texts hold a plain pointer to the framework store, and a reload destroys that
    // store. The link is cut first and set again afterwards, so it never points to a deleted
    // object.
    if (formTexts_) formTexts_->SetFallback(nullptr);
    const bool ok = LoadTextStore(frameworkTexts_, frameworkTextFile_, reload);
    LinkTextStores();
    return ok;
}

void MainFormCore::UnloadMessages() {
    // The link must go before the framework store does; the form texts stay loaded but lose their
    // fallback.
    if (formTexts_) formTexts_->SetFallback(nullptr);
    frameworkTexts_.reset();
}

bool MainFormCore::LoadFormTexts(int, bool reload) {
    const bool ok = LoadTextStore(formTexts_, productTextFile_, reload);
    // A reload makes a new form text store that has no fallback yet, so it must be linked again.
    LinkTextStores();
    return ok;
}

AnsiString MainFormCore::GetMessageText(const char* key, int) const {
    // The leading :: selects the free function of the same name instead of this method.
    AnsiString text = frameworkTexts_ ? ::GetMessageText(frameworkTexts_.get(), key) : AnsiString();
    if (text.Length() > 499) text = text.SubString(1, 499);
    return text.IsEmpty() ? AnsiString(key) : text;
}

AnsiString MainFormCore::GetFormText(const AnsiString& key) { return GetMessageTextOrKey(formTexts_.get(), key); }

bool MainFormCore::GetUserLabelText1(AnsiString& out) const {
    if (displayUser_.IsEmpty()) return false;
    out = displayUser_;
    return true;
}

bool MainFormCore::GetUserLabelText2(AnsiString& out) const {
    if (userName_.IsEmpty()) return false;
    out = userName_;
    return true;
}

// Appends to what the caller already has and then empties the queue, so a message is handed over
// once.
void MainFormCore::TakeSystemMessages(std::vector<AnsiString>& out) {
    out.insert(out.end(), systemMessages_.begin(), systemMessages_.end());
    systemMessages_.clear();
}

// ---- program log ----------------------------------------------------------------------------------

bool MainFormCore::OpenLogFile() {
    logToTerminal_ = false;
    // The path and folder are worked out even if no log file is opened, because LoadGuiModule
    // passes the folder on to the modules.
    logPath_ = HasParam("logfile") ? ResolveFolderFile(ParamText("logfile"), programDir_, logFileName_) : logFileName_;
    const size_t slash = logPath_.str().find_last_of("/\\");
    logDir_ = slash == std::string::npos ? logPath_ : AnsiString(logPath_.str().substr(0, slash));
    if (HasFlagOrKey("logconsole") || HasParam("logconsole")) return true;
    if (logPath_.IsEmpty()) return true;
    log_ = ::OpenLogFile(logPath_);
    // The error number is read first in this branch, since building and printing the message could
    // overwrite it.
    if (!log_) {
        // A log that cannot be written (another user's, a link, no rights) never stops the start:
        // its lines go to the terminal.
        const int error = errno;
        std::cerr << sys::ToUtf8(("A napló nem írható: "_a + logPath_ + " (" + std::strerror(error) + ")").view()) << std::endl;
        logToTerminal_ = true;
        return true;
    }
    // The channel gets only a plain pointer; the log stays owned here, and CloseLogFile has to
    // detach it before freeing it.
    FrameworkLogChannel().SetTarget(log_.get());
    return true;
}

void MainFormCore::CloseLogFile() {
    if (log_) {
        log_->flush();
        // Detaches only if the channel still writes to this log, so a target set by someone else
        // is left alone.
        if (FrameworkLogChannel().Target() == log_.get()) FrameworkLogChannel().Detach();
        log_.reset();
    }
}

void MainFormCore::LogLine(int level, const AnsiString& text) {
    if (!log_ && !logToTerminal_) return;
    std::string line = text.str();
    // Keeps each entry on one line: "a\r\nb" has a break of 2 characters at index 1 and becomes
    // "a| b". Advancing by 2 continues the search behind the inserted marker.
    for (size_t at = 0; (at = line.find_first_of("\r\n", at)) != std::string::npos;) {
        const size_t n = line.compare(at, 2, "\r\n") == 0 ? 2 : 1;
        line.replace(at, n, "| ");
        at += 2;
    }
    const AnsiString stamped = FormatDateTime("ddddd t", Now()) + " " + AnsiString(line);
    if (!log_) {
        // This way round WriteLogLine is not used, so the channel's level filter has to be applied
        // here.
        if (FrameworkLogChannel().IsEnabled(level)) std::cerr << sys::ToUtf8(stamped.view()) << std::endl;
        return;
    }
    WriteLogLine(FrameworkLogChannel(), level, stamped);
}

// ---- GUI modules ----------------------------------------------------------------------------------

bool MainFormCore::LoadModule(const AnsiString& name, const AnsiString& folder) {
    // A module already loaded only gains a reference; its interface is not built a second time,
    // and the folder is not looked at.
    auto it = loadedModules_.find(name);
    if (it != loadedModules_.end()) {
        ++it->second.count;
        return true;
    }
    UIModuleBase* ui = LoadGuiModule(name, folder);
    if (!ui) return false;
    // LoadGuiModule has already made this entry with a count of 1. A copy of the module's
    // description is added, from which UnloadModule later takes the interface down again.
    ModuleEntry& e = loadedModules_[name];
    UIModuleInfo* info = nullptr;
    ui->ModuleInfo(info);
    if (info) e.info = *info;
    BuildModuleUI(name, e.info);
    return true;
}

UIModuleBase* MainFormCore::LoadGuiModule(const AnsiString& name, const AnsiString& folder) {
    MessageMachine* log = mainForm_ ? mainForm_->GetMessageMachine() : nullptr;
    DynaModule* module = nullptr;
    UIModuleBase* ui = nullptr;
    // Modules come only from the built-in registry; a folder would name a library, never loaded.
    if (folder.IsEmpty()) {
        if (log) log->Message(0, FormatWithName(GetMessageText("msg_loading_guimod", 853), name));
        AnsiString argument = name;
        // Hands the folder on in the module's own argument text, for example "stock
        // -cfgdir=/etc/app".
        if (params_->HasValue("cfgdir")) argument += " -cfgdir=" + ParamText("cfgdir");
        try {
            if (CreateStaticModule(&module, name.c_str(), argument.c_str(), GetProductVersion(100)))
                ui = static_cast<UIModuleBase*>(module->Cast("UIModuleBase"));
            if (ui) {
                if (log) log->Message(0, FormatWithName(GetMessageText("msg_starting_guimod", 852), name));
                UIModuleShared ctx;
                ctx.productVariant = productId_;
                ctx.moduleHost = moduleManager_;
                ctx.mainWindow = mainForm_;
                ctx.mainWindowHandle = mainForm_ ? mainForm_->WindowHandle() : nullptr;
                ctx.formCenter = mainForm_ ? mainForm_->GetFormCenter() : nullptr;
                ctx.keyTable = mainForm_ ? mainForm_->GetFormAction() : nullptr;
                ctx.formTexts = formTexts_.get();
                ctx.mainWindowLook = mainForm_ ? mainForm_->GetLook() : nullptr;
                ctx.messageLog = log;
                ctx.messageBoxes = mainForm_ ? mainForm_->GetMessageboxMachine() : nullptr;
                ctx.skinDir = ctx.skinDir2 = ctx.skinDir3 = BuildSkinDir();
                ctx.textDir = GetTextDir();
                ctx.logDir = logDir_;
                ctx.cfgDir = GetCfgDir();
                ctx.dbCfgFile = dbCfgFileName_;
                // Without a server the user folder keeps its default; QzGuiModule::LoadTexts
                // builds the path of the user's settings file from it.
                if (server_) ctx.userCfgDir = server_->GetSettings().userFolderRoot;
                ctx.mainWindowColour = mainForm_ ? mainForm_->StatusColour() : 0;
                ctx.moduleFlag = moduleFlag_;
                for (int i = 0; i < 3; ++i) ctx.toolbarBitmaps[i] = toolbarBitmaps_[i];
                ctx.mainWindowImages = mainForm_ ? mainForm_->ImageList() : 0;
                ctx.formats = displayFormats_.Profile();
                ctx.generalParams = generalParams_;
                ctx.publics = publics_.get();
                // A refused start and an exception both leave ui null, so every failure takes the
                // same path at the end.
                if (!ui->InitModule(ctx)) ui = nullptr;
            }
        } catch (const ExException&) {
            ui = nullptr;
        } catch (const std::exception&) {
            ui = nullptr;
        }
    }
    if (ui) {
        // The entry is made only after a successful start, so a failed module leaves no trace in
        // loadedModules_ and can be tried again.
        ModuleEntry& e = loadedModules_[name];
        e.name = name;
        e.module = module;
        e.count = 1;
        if (log) log->Message(0, FormatWithName(GetMessageText("msg_guimod_started", 854), name));
        return ui;
    }
    // The module object may exist even though its cast or its start failed, and then it has to be
    // given back here.
    if (module) ReleaseModule(module, nullptr);
    const AnsiString text = FormatWithName(GetMessageText("msg_guimod_fail", 855), name);
    QueueSystemMessage(text);
    if (log) log->Message(0, text);
    return nullptr;
}

void MainFormCore::BuildModuleUI(const AnsiString& name, const UIModuleInfo& info) {
    if (mainForm_) {
        // Each pass covers all functions before the next begins, so every action is registered
        // before the first navigator entry is added.
        for (const auto& f : info.functions)
            if (f.visitor) mainForm_->AddFuncAction(info, f);
        for (const auto& f : info.functions)
            if (f.operation || !f.caption.IsEmpty() || !f.children.empty()) mainForm_->AddNavigatorEntry(info, f);
        for (const auto& f : info.functions)
            if (f.hook1) mainForm_->AddFuncHook(f);
        for (const auto& f : info.functions)
            if (f.hook2) mainForm_->AddFuncHook2(f, info.name);
    }
    // Done without a main window as well; publishing depends only on the module having a front
    // object.
    if (info.front) publics_->Publish(name.c_str(), info.front);
}

void MainFormCore::TeardownModuleUI(const AnsiString& name, const UIModuleInfo& info) {
    if (mainForm_) {
        // These conditions must stay the same as in BuildModuleUI, or entries would be left
        // behind. The navigator entries go before the actions they were added after.
        for (const auto& f : info.functions)
            if (f.operation || !f.caption.IsEmpty() || !f.children.empty()) mainForm_->RemoveNavigatorEntry(info, f);
        for (const auto& f : info.functions)
            if (f.visitor) mainForm_->RemoveFuncAction(info, f);
        for (const auto& f : info.functions)
            if (f.hook1) mainForm_->RemoveFuncHook(f);
        for (const auto& f : info.functions)
            if (f.hook2) mainForm_->RemoveFuncHook2(f, info.name);
    }
    if (info.front) publics_->Unpublish(name.c_str(), info.front);
}

bool MainFormCore::UnloadModule(const AnsiString& name, const AnsiString& folder) {
    auto it = loadedModules_.find(name);
    if (it == loadedModules_.end()) return false;
    // With a count of 2 only the count drops. With 1 it drops to 0, the interface is taken down
    // while the entry still exists, and ReleaseGuiModule lowers it to -1, which is also below 1,
    // and releases the module.
    if (--it->second.count < 1) {
        TeardownModuleUI(name, it->second.info);
        ReleaseGuiModule(name, folder);
    }
    return true;
}

bool MainFormCore::ReleaseGuiModule(const AnsiString& name, const AnsiString&) {
    auto it = loadedModules_.find(name);
    if (it == loadedModules_.end()) return false;
    if (--it->second.count < 1) {
        // The pointer is copied because erasing the entry destroys it. UnloadModule has to run
        // before ReleaseModule, while the object is still there.
        DynaModule* module = it->second.module;
        if (auto* ui = module ? static_cast<UIModuleBase*>(module->Cast("UIModuleBase")) : nullptr) ui->UnloadModule();
        loadedModules_.erase(it);
        ReleaseModule(module, nullptr);
    }
    return true;
}

void MainFormCore::NotifyUIModules(int code, void* argument) {
    // A copy of the names: a module may unload another while it is notified.
    std::vector<AnsiString> names;
    for (const auto& [name, e] : loadedModules_) names.push_back(name);
    for (const auto& name : names) {
        // Looked up again by name, since an earlier module in this round may have removed the
        // entry. Modules loaded during the round are not notified in it.
        auto it = loadedModules_.find(name);
        if (it == loadedModules_.end() || !it->second.module) continue;
        if (auto* ui = static_cast<UIModuleBase*>(it->second.module->Cast("UIModuleBase"))) ui->Notify(code, argument);
    }
}

bool MainFormCore::PublishCentralGui() {
    if (centralGui_) {
        // The main window is set before publishing, so whoever finds the object already sees the
        // current window. The object itself stays owned here.
        centralGui_->mainWindow = mainForm_;
        publics_->Publish("CentralGui", centralGui_.get());
    }
    return true;
}
