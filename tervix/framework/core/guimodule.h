// The base of every GUI module object: its copy of the shared context, the display formats, the
// feature switches, the user's database session, the users-and-rights service, the module's
// texts and settings, and the services every module form uses (texts by key, access checks, the
// feature guard, the delete question and the window messages to the main window).
#pragma once
#include <memory>

#include "platform/sys/ansistring.h"
#include "tervix/framework/core/modulemanager.h"
#include "tervix/framework/services/dynamodule.h"
#include "tervix/framework/services/easyparam.h"
#include "tervix/framework/services/featureswitches.h"
#include "tervix/framework/services/uimodel.h"

class ConfigData;
class DKMSysBase;
class MessageMachine;
class MessageboxMachine;
class TMemIniFile;

// Window messages to the main window.
constexpr unsigned kMsgMainStart = 0x8515;
constexpr unsigned kMsgMainNotify = 0x8516;

// The rights level an operation mode needs: 2 → 1, 4 → 3, 8 and 16 → 7, any other → 63.
int RequiredRightsLevel(int mode);

class QzGuiModule : public DynaModule, public UIModuleBase {
public:
    using BuiltInTexts = const char* (*)(const char* key);

    QzGuiModule(const char* argument, const char* moduleName);
    ~QzGuiModule() override;

    void* Cast(const char* className) override;
    bool CheckVersion(uint32_t, AnsiString*) override { return true; }

    // UIModuleBase, forwarded to the module's own operations.
    bool InitModule(const UIModuleShared& context) override { return Init(context); }
    bool UnloadModule() override { return Unload(); }
    void ModuleInfo(UIModuleInfo*& out) override { GetModuleInfo(out); }
    void Notify(int code, void* argument) override { OnNotify(code, argument); }

    virtual bool Init(const UIModuleShared& context);
    virtual bool Unload();
    virtual void GetModuleInfo(UIModuleInfo*& out) { out = moduleInfo_; }
    virtual bool LoadTexts();
    virtual bool UnloadTexts();
    virtual void BuildUI() {}
    virtual void TeardownUI() {}
    virtual void StartModule() {}
    virtual void StopModule() {}
    virtual bool OpenSession();
    virtual void CloseSession();
    virtual void Hook1() {}
    virtual void Hook2() {}
    virtual void OnNotify(int code, void* argument) {}

    AnsiString GetText(const char* key) const;
    AnsiString GetMessage(const char* key) const;
    // Yes/No question with the delete texts (default Yes); -1 without a message-box sink.
    int ConfirmDelete(const char* formTitle);
    // 0 without a rights service; else 16 above level 6, 2 above 0, 1 otherwise.
    int GetRightGrade(int moduleIndex, int dbCode);
    bool CheckFunctionRight(int requiredMode, int moduleIndex, int dbCode);
    // Without a running users-and-rights service every check fails.
    bool CheckAccess(int mode, int moduleIndex, int dbCode);
    bool CheckAccessLevel(int level, int moduleIndex, int dbCode);
    bool CheckFeature(int switchIndex);
    int CheckFeatureWarn(int kind, int switchIndex, const char* name);
    bool NotifyMainForm4();
    bool NotifyMainForm5();
    void ShowNavigator(bool show);
    bool ReopenSystemModule();
    bool CloseSystemModule();

    const UIModuleShared& Context() const { return context_; }
    const NimbrelComplexity& Switches() const { return switches_; }
    const DisplayFormats& Formats() const { return formats_; }
    DKMSysBase* RightsService() const { return rights_; }
    ModuleManager* ModuleHost() const { return host_; }
    const UserDbSession& UserSession() const { return userSession_; }
    ConfigData* ModuleTexts() const { return texts_.get(); }
    TMemIniFile* Settings() const { return settings_.get(); }

protected:
    ModuleManager* host_ = nullptr;
    int value1_ = 0;
    int value2_ = 0;
    UIModuleShared context_;
    CoreMainWindow* mainWindow_ = nullptr;
    FormCenter* formCenter_ = nullptr;
    UIModuleInfo* moduleInfo_ = nullptr;  // owned; built by BuildUI, deleted by TeardownUI
    MessageMachine* messageLog_ = nullptr;
    MessageboxMachine* messageBoxes_ = nullptr;
    ConfigData* formTexts_ = nullptr;
    DisplayFormats formats_;
    NimbrelComplexity switches_;
    UIPublicsStore* publics_ = nullptr;
    std::unique_ptr<ConfigData> texts_;
    UserDbSession userSession_;
    DKMSysBase* rights_ = nullptr;
    EasyParam moduleParams_;
    EasyParam argumentParams_;
    AnsiString settingsFileName_;
    std::unique_ptr<TMemIniFile> settings_;
    AnsiString textFileName_;
    AnsiString senderName_;
    int majorVersion_ = 0;
    int minorVersion_ = 0;
    BuiltInTexts builtInTexts_ = nullptr;
};

// The value of section/key of a settings store, or the key itself (at most 199 characters) when
// missing or empty.
AnsiString GetIniText(TMemIniFile* settings, const char* section, const char* key);
