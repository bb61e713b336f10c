// The main window's base: head, record toolbar with the printer panel, navigator, MDI area for
// the module forms, message panel and status bar; window messages 0x8515 and 0x8516.
//
// What needs the core is reached through hooks the core sets: StartUp runs on 0x8515 with
// wParam 0, SwitchCompany on wParam 2, Notify receives 0x8516 (not while the window closes) and
// ShutDown runs when the window closes. 0x8515 with wParam 1 shows (lParam 1) or hides the
// navigator here.
#pragma once
#include <functional>

#include "platform/vcl/actions.h"
#include "platform/vcl/extctrls.h"
#include "platform/vcl/menus.h"
#include "platform/vcl/stdctrls.h"
#include "tervix/forms/baseform.h"
#include "tervix/forms/formcenter.h"

constexpr unsigned WM_MAIN_STARTUP = 0x8515;
constexpr unsigned WM_MAIN_NOTIFY = 0x8516;


class TMainBaseForm : public TBaseForm {
public:
    explicit TMainBaseForm(TComponent* owner);
    ~TMainBaseForm() override;

    virtual void ExecuteFrameActions(TAction* action) {}
    virtual void LayoutRecToolBar() {}
    virtual void SetupFormatting() {}
    // Loads "lang_" + code + ".bmp" of the skin folder for each language code (in order) into the
    // language image list, "flag_joker.bmp" for a missing one.
    virtual void LoadLanguageImages(const std::vector<AnsiString>& codes);
    virtual void ShowUserInfo() {}
    virtual bool Print(int kind, int zoom, int orientation) { return false; }

    // The queued start-up and login messages, shown in the message panel.
    void ShowMessages(const std::vector<AnsiString>& messages);
    void ShowNavigator(bool show);

    std::function<void()> StartUp;
    std::function<void()> SwitchCompany;
    std::function<void(uintptr_t code, intptr_t param)> Notify;
    std::function<void()> ShutDown;
    // The warnings of the main window (the core sets the message-box sink here).
    std::function<void(const AnsiString& heading, const AnsiString& text)> ShowWarning;

    bool closing = false;
    DatasetActionSetup actionSetup;
    TColor statusColor = 0;
    int expandedNavigatorWidth = 120;

    TActionManager* MenuActionManager = nullptr;
    TActionManager* NavigatorActionManager = nullptr;
    TActionClientItem* MenuRootItem = nullptr;

    TPanel* panHead;
    TPanel* panToolbar;
    TActionToolBar* RecToolBar;
    TPanel* panToolbarMiddle;
    TPanel* panPrinter;
    TComboBox* cbPrinters;
    TEdit* edPageFrom;
    TEdit* edPageTo;
    TPanel* panNavigator;
    TLabel* labNavigator;
    TActionToolBar* NavigatorToolBar;
    TPanel* panMessages;
    TMemo* memoMessages;
    TStatusBar* StatusBar;
    TSpeedButton* btnUser;
    TSpeedButton* btnVersion;
    TSpeedButton* btnMessages;
    TLabel* labUser;
    TLabel* labVersion;
    TLabel* labStatusMessage;
    TImageList* imgsLanguages;
};
