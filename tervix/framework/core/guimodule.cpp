/*
 * Gives a GUI module its working surroundings and takes them away again. Init copies the shared
 * context and keeps borrowed pointers out of it, so LoadTexts, OpenSession, the access checks and
 * the messages to the main window depend on Init having run. The checks ask the rights service or
 * the feature switches and report a refusal through the message boxes. Text lookups end with the
 * key itself when nothing better is found. Unload undoes everything in a fixed order and clears
 * the borrowed pointers last.
 */
#include "tervix/framework/core/guimodule.h"

#include <cstring>

#include "platform/sys/files.h"
#include "platform/sys/inifiles.h"
#include "platform/sys/literal.h"
#include "tervix/framework/core/dkmsysbase.h"
#include "tervix/framework/services/configdata.h"
#include "tervix/framework/services/corewindows.h"
#include "tervix/framework/services/logging.h"
#include "tervix/framework/services/msgsink.h"

// The levels are cumulative masks compared with >=, so a higher level satisfies a lower demand:
// mode 8 needs 7, and a user with 15 passes. An unknown mode demands the highest level and so
// fails towards refusal.
int RequiredRightsLevel(int mode) {
    switch (mode) {
        case 2: return kRightRead;
        case 4: return kRightNew;
        case 8:
        case 16: return kRightModify;
        default: return kRightAdmin;
    }
}

QzGuiModule::QzGuiModule(const char* argument, const char* moduleName) : DynaModule(moduleName ? moduleName : "") {
    if (argument && *argument) argumentParams_.ParseText(argument);
}

// Deletes the module description if TeardownUI has left it in place, as the empty base version
// does.
QzGuiModule::~QzGuiModule() {
    if (moduleInfo_) {
        moduleInfo_->ClearFuncs();
        delete moduleInfo_;
        moduleInfo_ = nullptr;
    }
}

// The result is a void pointer to the UIModuleBase part, which with two base classes need not have
// the address of the object. Callers must cast it back to UIModuleBase and to nothing else.
void* QzGuiModule::Cast(const char* className) {
    return className && std::strcmp(className, "UIModuleBase") == 0 ? static_cast<UIModuleBase*>(this) : nullptr;
}

bool QzGuiModule::Init(const UIModuleShared& context) {
    context_.Assign(context);
    host_ = context_.moduleHost;
    mainWindow_ = context_.mainWindow;
    formCenter_ = context_.formCenter;
    messageLog_ = context_.messageLog;
    messageBoxes_ = context_.messageBoxes;
    formTexts_ = context_.formTexts;
    publics_ = context_.publics;
    formats_.FromProfile(context_.formats);
    switches_.ReadFrom(context_.generalParams);
    rights_ = host_ ? static_cast<DKMSysBase*>(host_->FindModule("dkmsys")) : nullptr;
    return true;
}

// The overridable steps run while host_, the message sinks and the context are still set, so a
// module's own TeardownUI or StopModule can use them.
bool QzGuiModule::Unload() {
    CloseSession();
    TeardownUI();
    Hook2();
    StopModule();
    UnloadTexts();
    host_ = nullptr;
    mainWindow_ = nullptr;
    formCenter_ = nullptr;
    messageLog_ = nullptr;
    messageBoxes_ = nullptr;
    formTexts_ = nullptr;
    publics_ = nullptr;
    rights_ = nullptr;
    context_ = UIModuleShared();
    return true;
}

// A missing text file is only logged, and GetText then works from the built-in texts or the key.
bool QzGuiModule::LoadTexts() {
    const AnsiString path = sys::JoinPath(context_.textDir, textFileName_ + ".txr");
    if (!sys::FileExists(path)) {
        LogMessageFrom(messageLog_, 'w', "Hiányzó fájl: "_a + path, senderName_.c_str());
    } else {
        texts_ = std::make_unique<ConfigData>();
        texts_->Open(path);
    }
    if (!settingsFileName_.IsEmpty() && host_) {
        const AnsiString& user = host_->GetUserDbSession().user;
        // The user's settings lie in the user's own folder; only a plain name names one.
        if (IsPlainUserName(user))
            settings_ = std::make_unique<TMemIniFile>(
                sys::JoinPath(sys::JoinPath(context_.userCfgDir, user), settingsFileName_));
    }
    return true;
}

bool QzGuiModule::UnloadTexts() {
    texts_.reset();
    settings_.reset();
    return true;
}

bool QzGuiModule::OpenSession() {
    if (!host_) return false;
    userSession_ = host_->GetUserDbSession();
    // The module keeps the session and the user name, never the password.
    userSession_.password = AnsiString();
    return userSession_.session != nullptr;
}

// Only the session reference is cleared; the user name stays in userSession_.
void QzGuiModule::CloseSession() { userSession_.session = nullptr; }

// A key present in the module's text file with an empty text yields the key; the built-in texts
// are asked only when the file lacks the key.
AnsiString QzGuiModule::GetText(const char* key) const {
    AnsiString text;
    if (texts_ && texts_->ValueExists(key))
        text = ::GetMessageText(texts_.get(), key);
    else if (builtInTexts_)
        text = builtInTexts_(key) ? AnsiString(builtInTexts_(key)) : AnsiString();
    return text.IsEmpty() ? AnsiString(key) : text;
}

// Read from the "messages" section, as the services read the same store: the store's own
// section is empty while the product has no text file of its own, and the framework's texts
// then reach it only through its fallback.
AnsiString QzGuiModule::GetMessage(const char* key) const { return GetMessageTextOrKey(formTexts_, key); }

// The -1 is nonzero, so the result must not be tested as a plain truth value.
int QzGuiModule::ConfirmDelete(const char* formTitle) {
    if (!messageBoxes_) return -1;
    const AnsiString heading = GetMessage("msg_azonosito_torlese"), text = GetMessage("msg_azonosito_torlese_desc");
    return messageBoxes_->questionBox(heading.c_str(), text.c_str(), kAnswerYes | kAnswerNo, kAnswerYes, formTitle ? formTitle : "");
}

// Levels 7 to 63 give 16, levels 1 and 3 give 2, and level 0 gives 1.
int QzGuiModule::GetRightGrade(int moduleIndex, int dbCode) {
    if (!rights_) return 0;
    const int level = rights_->getRightsLevel(moduleIndex, dbCode);
    return level > 6 ? 16 : level > 0 ? 2 : 1;
}

bool QzGuiModule::CheckFunctionRight(int requiredMode, int moduleIndex, int dbCode) {
    if (!switches_.IsOn(2)) return true;  // "Jogosultsagok": rights are no feature of this variant
    if (GetRightGrade(moduleIndex, dbCode) >= requiredMode) return true;
    if (messageBoxes_) messageBoxes_->accessDeniedMsg(0, nullptr);
    return false;
}

bool QzGuiModule::CheckAccess(int mode, int moduleIndex, int dbCode) {
    return CheckAccessLevel(RequiredRightsLevel(mode), moduleIndex, dbCode);
}

// Unlike CheckFunctionRight, this does not look at the feature switches, so it refuses even where
// rights are switched off.
bool QzGuiModule::CheckAccessLevel(int level, int moduleIndex, int dbCode) {
    if (rights_ && rights_->getRightsLevel(moduleIndex, dbCode) >= level) return true;
    if (messageBoxes_) messageBoxes_->accessDeniedMsg(0, nullptr);
    return false;
}

bool QzGuiModule::CheckFeature(int switchIndex) {
    if (switches_.IsOn(switchIndex)) return true;
    if (messageBoxes_) messageBoxes_->featureOffMsg(0, SwitchName(switchIndex), nullptr);
    return false;
}

// Only warns: the result is 1 whether the feature is on or off, so it cannot serve as a guard as
// CheckFeature does.
int QzGuiModule::CheckFeatureWarn(int kind, int switchIndex, const char*) {
    if (!switches_.IsOn(switchIndex) && messageBoxes_) messageBoxes_->featureOffMsg(kind, SwitchName(switchIndex), nullptr);
    return 1;
}

bool QzGuiModule::NotifyMainForm4() {
    if (mainWindow_) mainWindow_->SendMessage(kMsgMainNotify, 4, 0);
    return true;
}

bool QzGuiModule::NotifyMainForm5() {
    if (mainWindow_) mainWindow_->SendMessage(kMsgMainNotify, 5, 0);
    return true;
}

void QzGuiModule::ShowNavigator(bool show) {
    if (!mainWindow_) return;
    mainWindow_->SendMessage(kMsgMainStart, 1, show ? 1 : 0);
    mainWindow_->ProcessMessages();
}

// Looks the service up afresh instead of using rights_, so one that was started after Init is
// found too.
bool QzGuiModule::ReopenSystemModule() {
    auto* service = host_ ? static_cast<DKMSysBase*>(host_->FindModule("dkmsys")) : nullptr;
    if (service && service->open()) service->connect(true);
    return true;
}

bool QzGuiModule::CloseSystemModule() {
    // Disconnects before closing. The pointer is kept.
    if (rights_) {
        rights_->disconnect();
        rights_->close();
    }
    return true;
}

AnsiString GetIniText(TMemIniFile* settings, const char* section, const char* key) {
    AnsiString value = settings ? settings->ReadString(section, key, "") : AnsiString();
    if (value.IsEmpty()) value = AnsiString(key ? key : "").SubString(1, 199);
    return value.SubString(1, 199);
}
