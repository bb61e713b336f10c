// The framework's core base: the configuration (command line over the "options" section of the
// main configuration file), the folders, the message texts, the program log, the connection to
// the application server with its module manager, the started system modules and the loaded
// GUI modules with the user interface each puts into the main window.
#pragma once
#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <vector>

#include "platform/sys/ansistring.h"
#include "tervix/framework/services/generalparams.h"
#include "tervix/framework/services/msgsink.h"
#include "tervix/framework/services/uimodel.h"

class Appserver;
class AppserverModule;
class ConfigData;
class CoreMainWindow;
class DynaModule;
class EasyParam;
class ModuleManager;

// The process-wide command-line text given to the first configure (a company switch reuses it).
AnsiString& StoredCommandLine();
// The text with its single "%s" replaced by the name (a text without one stays as it is).
AnsiString FormatWithName(const AnsiString& format, const AnsiString& name);
// The code page of the program's texts (always 1250: every text inside is CP1250).
int ProgramCodePage();
// Folder, base folder and file joined: an absolute file wins; without a folder the base and the
// file; an existing folder that is absolute (or without a base) takes the file, else base,
// folder and file; a folder that is no directory is the path itself when absolute (or without a
// base), else base, folder and file.
AnsiString ResolveFolderFile(const AnsiString& folder, const AnsiString& base, const AnsiString& file);

class MainFormCore : public FormTextSource {
public:
    struct ModuleEntry {
        AnsiString name;
        DynaModule* module = nullptr;
        UIModuleInfo info;
        int count = 0;
        int flag = 0;
    };

    MainFormCore();
    ~MainFormCore() override;
    MainFormCore(const MainFormCore&) = delete;
    MainFormCore& operator=(const MainFormCore&) = delete;

    // Reads the command line and the settings file; false (with ConfigProblem) when the settings
    // file is there but holds no settings text (a binary or damaged file).
    virtual bool Configure(const char* commandLine);
    virtual bool Start();
    virtual void Shutdown();
    // Left to the product's core: 0 logged in, 1 failed, 2 cancelled.
    virtual int Login(MessageboxMachine* sink) = 0;
    virtual bool Logout() = 0;
    virtual bool IsLoggedIn() = 0;
    virtual void LoadModules() = 0;
    virtual bool UnloadModules() = 0;
    virtual AnsiString GetSkinDir() { return BuildSkinDir(); }
    virtual void GetLanguages(AnsiString& out);
    virtual bool SetLanguage(int languageId);
    virtual void AfterStart() {}
    AnsiString GetFormText(const AnsiString& key) override;
    virtual bool LoadMessages(int language, bool reload);
    virtual void UnloadMessages();
    virtual bool LoadFormTexts(int language, bool reload);
    virtual void FillGeneralParameters(GeneralParameters& params) {}
    virtual void FillDisplayFormats(DisplayFormats& formats) {}

    // ---- parameters: the command line first, then the "options" section -----------------------
    // A "pwd" of the options section counts only when the configuration file is readable by its
    // owner alone (no group or other permission bits); otherwise these lookups pass it over and
    // Start writes why to the program log.
    bool HasParam(const char* key) const;
    bool HasFlagOrKey(const char* key) const;
    // The value, with the key's letter case ignored as HasParam ignores it; null when absent.
    const char* GetParam(const char* key) const;
    AnsiString ParamText(const char* key, int maxLength = 259) const;
    // True when the value equals `word` ignoring letter case.
    bool ParamIs(const char* key, const char* word) const;
    bool SetOption(const char* key, const char* value);
    bool SaveOptions();

    // ---- texts ---------------------------------------------------------------------------------
    // The framework text of the key (without a pair of enclosing quotes), else the key itself.
    AnsiString GetMessageText(const char* key, int number = 0) const;

    // ---- folders -------------------------------------------------------------------------------
    const AnsiString& GetProgramDir() const { return programDir_; }
    AnsiString GetTextDir();
    const AnsiString& GetLogDir() const { return logDir_; }
    AnsiString GetCfgDir();
    AnsiString BuildSkinDir();
    // Where the shipped read-only files lie: the program folder when it holds "msg", else the
    // installation's data folder.
    AnsiString ShippedDir() const;

    bool GetUserLabelText1(AnsiString& out) const;
    bool GetUserLabelText2(AnsiString& out) const;

    // ---- system messages for the main window's message panel -------------------------------------
    void QueueSystemMessage(const AnsiString& text) { systemMessages_.push_back(text); }
    void TakeSystemMessages(std::vector<AnsiString>& out);
    const std::vector<AnsiString>& SystemMessages() const { return systemMessages_; }

    // ---- program log ---------------------------------------------------------------------------
    bool OpenLogFile();
    void CloseLogFile();
    void LogLine(int level, const AnsiString& text);
    const AnsiString& LogPath() const { return logPath_; }

    void SetMainForm(CoreMainWindow* window) { mainForm_ = window; }
    CoreMainWindow* MainForm() const { return mainForm_; }

    // ---- application server and system modules -----------------------------------------------
    bool StartAppServer();
    bool StopAppServer();
    bool ConnectClient();
    bool DisconnectClient();
    bool StartSysModules();
    bool StopSysModules();

    // ---- GUI modules ---------------------------------------------------------------------------
    bool LoadModule(const AnsiString& name, const AnsiString& folder);
    bool UnloadModule(const AnsiString& name, const AnsiString& folder);
    UIModuleBase* LoadGuiModule(const AnsiString& name, const AnsiString& folder);
    bool ReleaseGuiModule(const AnsiString& name, const AnsiString& folder);
    void BuildModuleUI(const AnsiString& name, const UIModuleInfo& info);
    void TeardownModuleUI(const AnsiString& name, const UIModuleInfo& info);
    void NotifyUIModules(int code, void* argument);
    bool PublishCentralGui();

    // ---- state ---------------------------------------------------------------------------------
    int ProductId() const { return productId_; }
    int CurrentLanguage() const { return currentLanguage_; }
    int DefaultLanguage() const { return defaultLanguage_; }
    ModuleManager* GetModuleManager() const { return moduleManager_; }
    Appserver* GetServer() const { return server_; }
    const AnsiString& UserName() const { return userName_; }
    const AnsiString& DisplayUser() const { return displayUser_; }
    const DisplayFormats& GetDisplayFormats() const { return displayFormats_; }
    const GeneralParameters& GetGeneralParameters() const { return generalParams_; }
    const EasyParam& Params() const { return *params_; }
    ConfigData& Options() { return *options_; }
    ConfigData* FormTexts() const { return formTexts_.get(); }
    const AnsiString& ConfigPath() const { return configPath_; }
    // Why the last Configure failed, naming the file ("" when it did not).
    const AnsiString& ConfigProblem() const { return configProblem_; }
    UIPublicsStore& Publics() { return *publics_; }
    const std::map<AnsiString, ModuleEntry>& LoadedModules() const { return loadedModules_; }
    const std::map<AnsiString, ModuleEntry>& StartedSysModules() const { return sysModules_; }
    int WorkingDate() const { return workingDate_; }
    bool ModuleFlag() const { return moduleFlag_; }

protected:
    // True for a key of the options section that the lookups pass over (a refused "pwd").
    bool OptionRefused(const char* key) const;
    bool LoadTextStore(std::unique_ptr<ConfigData>& store, const AnsiString& fileName, bool reload);
    void LinkTextStores();

    std::unique_ptr<ConfigData> frameworkTexts_;
    AnsiString toolbarBitmaps_[3];
    AnsiString cfgFileName_ = "test.cfg";
    AnsiString dbCfgFileName_ = "testdb.cfg";
    AnsiString traceFileName_ = "test.trace";
    AnsiString logFileName_ = "test.log";
    AnsiString consoleTitle_ = "Test Console";
    AnsiString frameworkTextFile_;
    AnsiString productTextFile_;
    AnsiString serverHost_ = "localhost";
    AnsiString serverPort_ = "4444";
    AnsiString skinFolderName_ = "skin";
    AnsiString msgFolderName_ = "msg";
    AnsiString docFolderName_ = "doc";
    AnsiString helpStartPage_ = "index.html";
    int productId_ = 0;
    int currentLanguage_ = 1038;
    int defaultLanguage_ = 1038;
    AnsiString languageList_;
    int workingDate_ = 0;
    bool moduleFlag_ = true;
    DisplayFormats displayFormats_;
    GeneralParameters generalParams_;
    AnsiString userName_;
    AnsiString password_;  // in memory only; never logged or shown
    AnsiString displayUser_;
    std::unique_ptr<EasyParam> params_;
    std::unique_ptr<ConfigData> options_;
    std::unique_ptr<ConfigData> formTexts_;
    ModuleManager* moduleManager_ = nullptr;
    Appserver* server_ = nullptr;
    std::map<AnsiString, ModuleEntry> loadedModules_;
    std::map<AnsiString, ModuleEntry> sysModules_;
    AnsiString frameworkModuleName_ = "vclkit";
    AnsiString formModuleName_ = "formkit";
    AnsiString configPath_;
    AnsiString passwordOptionNote_;  // the log line on a refused "pwd" of the file; empty when none
    AnsiString configProblem_;
    std::unique_ptr<std::ofstream> log_;
    bool logToTerminal_ = false;  // the log file could not be opened: its lines go to stderr
    AnsiString logPath_;
    AnsiString programDir_;
    AnsiString textDir_;
    AnsiString docDir_;
    AnsiString cfgDir_;
    AnsiString logDir_;
    AnsiString skinDir_;
    CoreMainWindow* mainForm_ = nullptr;
    std::vector<AnsiString> systemMessages_;
    std::unique_ptr<UIPublicsStore> publics_;
    AppserverModule* appserverModule_ = nullptr;
    std::unique_ptr<CentralGui> centralGui_;
};
