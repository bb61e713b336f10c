// TQZForm: the program's main window on the main-window base: title and version, the record
// toolbar layout, the formatting of the whole program, the user and database menus, the window
// placement, the frame actions (about box, documents, feedback mail) and the refusal to close
// while a modal window is open. What it needs of the core comes in QZFormSettings and through the
// hooks below, which the core sets.
#pragma once
#include <functional>
#include <vector>

#include "platform/vcl/actions.h"
#include "platform/vcl/menus.h"
#include "tervix/forms/mainbaseform.h"
#include "tervix/framework/services/utilities.h"
#include "vclkit/Valueformatter.h"

struct QZFormSettings {
    int productId = 6;
    // The version text of the status bar and the feedback mail.
    AnsiString versionText = ProgramVersionText();
    // The "window" parameter: "max", or WxH, or empty.
    AnsiString window;
    // The documentation folder: the help and the Program menu's pages ("<name>.html").
    AnsiString docFolder;
    // The address of the feedback mail (empty: the mail program asks for it).
    AnsiString supportMail;
    // The core's small and large toolbar picture names.
    std::vector<AnsiString> smallBitmaps;
    std::vector<AnsiString> largeBitmaps;
};

class TQZForm : public TMainBaseForm {
public:
    TQZForm(TComponent* owner, const QZFormSettings& settings);
    ~TQZForm() override;

    void ExecuteFrameActions(TAction* action) override;
    void LayoutRecToolBar() override;
    void SetupFormatting() override;
    void LoadLanguageImages(const std::vector<AnsiString>& codes) override;
    void ShowUserInfo() override;

    void ApplyWindowPlacement(const AnsiString& window);
    // Places the feedback button at the head's right edge.
    void LayoutHead();
    void LayoutNavigator();
    // The wide navigator's width: wideNavigatorWidth, or more when an entry's text needs it.
    int WideNavigatorWidth() const;
    void ChooseOtherDatabase();
    // The feedback mail link (blanks written as %20).
    AnsiString FeedbackMailLink() const;
    // False when no mail program could take the link (the user is told).
    bool SendFeedbackMail();
    // The page name of a document entry of the Program menu ("Megfeleloseg", ...).
    AnsiString SupportDocumentPage(TAction* action);
    // Opens the entry's page of the documentation folder; false (and a box saying why) when the
    // installation has no such page or the desktop cannot show it.
    bool OpenSupportDocument(TAction* action);

    // What ShowUserInfo shows (set by the core before it runs).
    AnsiString companyName;
    AnsiString userText;
    AnsiString dataPath;
    bool freeDbPath = false;
    // Hooks of the core: the about box, setting "dbdev_path" (true when the options changed and
    // were saved), and the check of a folder chosen as the data folder ("" when it holds a
    // company's databases, else why not).
    std::function<void()> ShowAboutBox;
    std::function<bool(const AnsiString& path)> SetDatabasePath;
    std::function<AnsiString(const AnsiString& path)> CheckDatabasePath;

    QZFormSettings settings;
    int compactNavigatorWidth = 64;
    int wideNavigatorWidth = 122;
    int recButtonWidth = 68, recSeparatorWidth = 15, recStartWidth = 30;
    AnsiString keyboardAssignment;

    TActionManager* MenuActMan;
    TActionManager* NavigatorActMan;
    TActionManager* RecActMan;
    TActionMainMenuBar* MainMenuActionBar;
    TLabel* labTitle;
    TImageList* imgShared16;
    TImageList* imgShared24;
    TImageList* imgsMenu;
    TImage* imgLogoUpper;
    TImage* imgLogoLower;
    TSpeedButton* btnContact;
    TAction* actNevjegy;
    TAction* actNyilatkozat;
    TAction* actUgyfelszolgalat;
    TAction* actTavfelugyelet;
    TAction* actWeboldal;
    TAction* actHirek;
    TAction* actUpgrade;
    TAction* actContact;
    TAction* actExit;
    TPopupMenu* userMenu = nullptr;
    TPopupMenu* databaseMenu = nullptr;
    ValueFormatterImp* valueFormatter = nullptr;

private:
    int Scale(int px) const;
    void CloseQuery(bool& canClose);
};

extern TQZForm* QZForm;
