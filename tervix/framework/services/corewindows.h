// What the core needs of the windows of start-up, as interfaces the windows implement: the main
// window, the login dialog and the window factory. The core never includes a widget header.
#pragma once
#include <vector>

#include "platform/sys/ansistring.h"

class MessageMachine;
class MessageboxMachine;
class FormCenter;
class FormAction;
class UIModuleInfo;
class UIFuncInfo;
struct DbGroupInfo;

// Modal results of a dialog.
enum { kModalNone = 0, kModalOk = 1, kModalCancel = 2 };

// The main window as the core and the modules use it.
class CoreMainWindow {
public:
    virtual ~CoreMainWindow() = default;
    virtual void AddFuncAction(const UIModuleInfo& module, const UIFuncInfo& func) = 0;
    virtual void RemoveFuncAction(const UIModuleInfo& module, const UIFuncInfo& func) = 0;
    virtual void AddNavigatorEntry(const UIModuleInfo& module, const UIFuncInfo& func) = 0;
    virtual void RemoveNavigatorEntry(const UIModuleInfo& module, const UIFuncInfo& func) = 0;
    virtual void AddFuncHook(const UIFuncInfo& func) {}
    virtual void AddFuncHook2(const UIFuncInfo& func, const AnsiString& moduleName) {}
    virtual void RemoveFuncHook(const UIFuncInfo& func) {}
    virtual void RemoveFuncHook2(const UIFuncInfo& func, const AnsiString& moduleName) {}
    // Re-lays the two side panels.
    virtual void Relayout() {}
    virtual MessageMachine* GetMessageMachine() = 0;
    virtual MessageboxMachine* GetMessageboxMachine() = 0;
    virtual FormCenter* GetFormCenter() { return nullptr; }
    virtual FormAction* GetFormAction() { return nullptr; }
    virtual void* WindowHandle() { return this; }
    virtual const void* GetLook() { return nullptr; }
    virtual int StatusColour() { return 0; }
    virtual int ImageList() { return 0; }
    // Window messages 0x8515 / 0x8516 sent synchronously.
    virtual void SendMessage(unsigned message, int wParam, int lParam) {}
    virtual void SelectPrinter(int index, const AnsiString& name) {}
    virtual void GetSelectedPrinter(int& index, AnsiString& name) {}
    // Lets the application process its pending messages.
    virtual void ProcessMessages() {}
};

// The login dialog's operations.
class LoginDialog {
public:
    virtual ~LoginDialog() = default;
    virtual void SetDatabases(const std::vector<DbGroupInfo>& databases, const AnsiString& languages) = 0;
    // A null argument leaves that field alone (user and password: null gives the empty text).
    virtual void SetFields(const AnsiString* user, const AnsiString* password, const AnsiString* database,
                           const AnsiString* languageCode, const bool* remember) = 0;
    // A null out argument is skipped.
    virtual void GetFields(AnsiString* user, AnsiString* password, AnsiString* database, AnsiString* languageCode,
                           bool* remember) = 0;
    virtual void SetStyle(bool showDatabases, bool showLanguages, bool third) = 0;
    virtual void SetProduct(const AnsiString* title, const AnsiString* pictureFile) = 0;
    // Shows the dialog modally; its modal result.
    virtual int ShowModal() = 0;
    virtual int ModalResult() = 0;
    virtual void SetModalResult(int result) = 0;
};

// The window factory.
class CoreWindowFactory {
public:
    virtual ~CoreWindowFactory() = default;
    virtual void CreateMainForm() = 0;
    virtual void ReleaseMainForm() = 0;
    virtual CoreMainWindow* GetMainForm() = 0;
    virtual void* CreateLoginFrameForm() = 0;
    virtual void* GetLoginFrameForm() = 0;
    virtual void ReleaseLoginFrameForm() = 0;
    virtual LoginDialog* CreateLoginForm(int unused) = 0;
    virtual LoginDialog* GetLoginForm() = 0;
    virtual void ReleaseLoginForm() = 0;
    virtual void ShowSplash(int productId, int statusColour) = 0;
    virtual void ReshowSplash() = 0;
    virtual void ReleaseSplash() = 0;
    virtual void HideSplash() = 0;
    virtual void SetSplashStatus(const AnsiString& text) = 0;
    // Repaints the login background window, when there is one.
    virtual void RepaintLoginFrameForm() {}
};

// The program's window factory; null until one is set (the window side sets it when it makes
// the factory and clears it when it deletes it).
CoreWindowFactory* GetCoreWindowFactory();
void SetCoreWindowFactory(CoreWindowFactory* factory);
