// The main window's base: head, record toolbar with the printer panel, navigator, MDI area for
// the module forms, the message panel with the message log, and the status bar with the message,
// language, mode, state, user and version buttons and the status line; window messages 0x8515
// and 0x8516.
//
// It owns the FormCenter and the Modebox of the data forms and shows what they report
// (MainFormCenterSlots: boxes through the message-box sink, the status line, the window list),
// the function-key table with its application-wide key hook, the record actions
// (DatasetActions) that run either the dataset action on the active form's data source or the
// operation through FormCenter, the print and zoom actions, the module menus and the language
// menu.
//
// What needs the core is reached through hooks the core sets: StartUp runs on 0x8515 with
// wParam 0, SwitchCompany on wParam 2, Notify receives 0x8516 (not while the window closes) and
// ShutDown runs when the window closes (after every data form was closed). 0x8515 with wParam 1
// shows (lParam 1) or hides the navigator here.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/vcl/actions.h"
#include "platform/vcl/comctrls.h"
#include "platform/vcl/dbactns.h"
#include "platform/vcl/extctrls.h"
#include "platform/vcl/menus.h"
#include "platform/vcl/stdctrls.h"
#include "tervix/forms/baseform.h"
#include "tervix/forms/formcenter.h"
#include "tervix/framework/services/uimodel.h"

constexpr unsigned WM_MAIN_STARTUP = 0x8515;
constexpr unsigned WM_MAIN_NOTIFY = 0x8516;

class TMainBaseForm;
class TClientDataSet;
class TDataSource;
class TDBGrid;
class MessageboxMachine;
class UIModuleInfo;
class UIFuncInfo;
class GenericOperation;
struct KeyboardAssignment;

// What FormCenter reports, shown by the main window.
class MainFormCenterSlots : public FormCenterSlots {
public:
    explicit MainFormCenterSlots(TMainBaseForm* m) : m(m) {}
    void showTitle(const char* header) override;
    void updateWindowList(DbFormConnector* form, const AnsiString& title, int action) override;
    void operationFailed(int operation, const AnsiString& title, const char* details) override;
    bool confirmClose(const AnsiString& title) override;
    void showException(const AnsiString& title, const AnsiString& text, const char* detail) override;
    void showNotImplemented(const AnsiString& title, const AnsiString& note) override;
    void showAccessDenied(const AnsiString& title, const char* caption) override;
    void showMustSelect(const AnsiString& title, const char* caption) override;
    void showInsufficientInput(const AnsiString& title, const char* reserved) override;
    bool askLoseData(const AnsiString& title, const char* caption) override;
    void showMessage(const AnsiString& title, const AnsiString& text, const char* detail) override;
    void showWarning(const AnsiString& title, const AnsiString& text, const char* detail, const char* caption) override;
    void showError(const AnsiString& title, const AnsiString& text, const char* detail, const char* caption) override;
    void showSuccess(const AnsiString& title, const AnsiString& text, const char* detail, const char* caption) override;
    int askQuestion(const AnsiString& title, const AnsiString& text, const char* detail, int buttons,
                    int defaultButton, const char* caption) override;
    bool askYesNo(const AnsiString& title, const char* text, const char* detail) override;
    void showStatus(int operation, int result, int count, DbFormConnector* connector) override;
    void applyActionSetup(const DatasetActionSetup* setup) override;

private:
    TMainBaseForm* m;
};

class MainModeboxSlots : public ModeboxSlots {
public:
    explicit MainModeboxSlots(TMainBaseForm* m) : m(m) {}
    void stateChanged() override;
    void modeChanged() override;

private:
    TMainBaseForm* m;
};

// One function key of the table: the key with its modifiers, the record operation and the
// editing sub-operation (0 none).
struct FunctionKeyEntry {
    int key = 0;
    uint8_t shift = 0, ctrl = 0, alt = 0;
    int operation = 0;
    int subOperation = 0;
};

class FunctionKeyTable : public FormAction {
public:
    std::vector<FunctionKeyEntry> entries;
    std::vector<std::pair<int, int>> ranges;
    // Clears the table and fills it from the assignments (an empty list: the defaults), in
    // order; a key given twice keeps its first entry.
    void Build(const std::vector<KeyboardAssignment>& assignments);
    bool InRange(int key) const;
    const FunctionKeyEntry* Find(int key, bool shift, bool ctrl, bool alt) const;
    // The key-table interface for the data-entry controls.
    int SubOperationOf(const Key& key) const override { return SubOperationOf(key.key, key.ctrl, key.alt, key.shift); }
    int SubOperationOf(int key, bool ctrl, bool alt, bool shift) const override;
    bool KeyOf(int subOperation, Key* out) const override;
    bool KeyOf(int subOperation, FunctionKeyEntry* out) const;
};

// The default assignments, in order: "save=F2" ... "browse=F9".
std::vector<KeyboardAssignment> DefaultKeyAssignments();

class TMainBaseForm : public TBaseForm {
public:
    explicit TMainBaseForm(TComponent* owner);
    ~TMainBaseForm() override;

    virtual void refreshTexts() {}
    virtual void ExecuteFrameActions(TAction* action) {}
    virtual void refreshToolbars() {}
    virtual void LayoutRecToolBar() {}
    virtual void SetupFormatting() {}
    // Loads "lang_" + code + ".bmp" of the skin folder for each language code (in order) into the
    // language image list, "flag_joker.bmp" for a missing one.
    virtual void LoadLanguageImages(const std::vector<AnsiString>& codes);
    // The 21 status pictures of the skin folder into imgsStatusbar.
    virtual void LoadStatusImages();
    virtual void ShowUserInfo() {}
    // The page edits turned into a page range, then FormCenter's print.
    virtual bool Print(int kind, int zoom, int orientation);

    // The steps after the modules were loaded: form area, printers, message panel, status
    // glyphs, key hook, mode box, language menu, key table.
    void LoadStage();
    // The free client area handed to FormCenter.
    void LayoutFormArea();
    // Closes every data form and detaches FormCenter's slots (the first step of the shut-down);
    // AttachFormCenter puts them back after a company switch.
    void CloseForms();
    void AttachFormCenter();

    // ---- message log, start failure, status line ----
    // A row of the message log: type as its decimal text, the sender and the text (null: empty).
    void AddMessageRow(int type, const char* sender, const char* text);
    // The window as the display of the queued start-up messages, one row per line.
    void ShowStartFailure(const std::vector<AnsiString>& messages);
    void ShowStatus(int operation, int result, int count);
    void ShowPageStatus();
    void ShowModeAndState();
    void LayoutStatusBar();
    void ShowNavigator(bool show);
    // The navigator side panel goes from the left to the right side and back.
    void NavSideAlignClick();

    // ---- record actions and keys ----
    bool DispatchKey(int key, bool shift, bool ctrl, bool alt);
    bool ExecuteAction(TAction* action, int argument);
    void UpdateAction(TAction* action);
    void UpdateRecordActions();
    void DataSetPrintExecute(TObject* sender);
    void CurrentPageClick(TObject* sender);
    void FillPrinters(const std::vector<AnsiString>& fullNames, const std::vector<AnsiString>& shownNames,
                      int selected);
    void SelectPrinter(const AnsiString& name, int& index);
    void GetSelectedPrinter(int& index, AnsiString& name) const;
    // The application's message hook of the function keys.
    void KeyHook(TMessage& msg, bool& handled);
    void InstallKeyHook();

    // ---- module menus, window list, languages ----
    void AddFuncAction(const UIModuleInfo& module, const UIFuncInfo& func);
    void AddModuleMenu(const UIModuleInfo& module, const UIFuncInfo& func);
    void RemoveFuncAction(const UIModuleInfo& module, const UIFuncInfo& func);
    void RemoveModuleMenu(const UIModuleInfo& module, const UIFuncInfo& func);
    void Relayout();
    void RunModuleFunction(TAction* action);
    // The navigator: a module's first entry is a top-level node, its later entries the children
    // of that node; choosing a node runs its entry like the menu item.
    void AddNavigatorNode(const UIModuleInfo& module, TAction* action);
    TTreeNode* NavigatorNodeOf(const TAction* action) const;
    void ChooseNavigatorNode(TTreeNode* node);
    void UpdateWindowList(DbFormConnector* form, const AnsiString& title, int action);
    void ShowListedWindow(TAction* action);
    void BuildLanguageMenu();
    bool SwitchLanguage(int id);

    std::function<void()> StartUp;
    // True while StartUp runs; the start-up processes events on its way (the window is shown
    // before its start messages are logged), so a caller can tell a finished start from one
    // still under way.
    bool startingUp = false;
    std::function<void()> SwitchCompany;
    std::function<void(uintptr_t code, intptr_t param)> Notify;
    std::function<void()> ShutDown;
    // The warnings of the main window (the core sets the message-box sink here).
    std::function<void(const AnsiString& heading, const AnsiString& text)> ShowWarning;
    // The framework texts by key (the key itself when missing).
    std::function<AnsiString(const AnsiString& key)> MessageText;
    // Opens the help document of a topic (null: the contents).
    std::function<void(const char* topic)> OpenDocument;
    // The core's language: set one (true on success) and the current id (0: none set).
    std::function<bool(int id)> SetLanguage;
    std::function<int()> CurrentLanguage;

    // The message-box sink of the main window (set by the core's side; null shows nothing).
    MessageboxMachine* boxes = nullptr;
    FormCenter* formCenter;
    Modebox* modebox;
    MainFormCenterSlots centerSlots{this};
    MainModeboxSlots modeboxSlots{this};
    FunctionKeyTable keyTable;

    bool closing = false;
    bool navigatorShown = true;
    bool languageMenuEnabled = false;
    bool moduleUiEnabled = true;
    bool messagePanelShown = false;
    DatasetActionSetup actionSetup;
    TColor statusColor = 0;
    int expandedNavigatorWidth = 120;
    std::vector<AnsiString> languageCodes;
    std::vector<AnsiString> printerNames;

    // The window-level actions (set by the window subclass); all but FrameExitAction follow the
    // navigator's visibility.
    std::vector<TAction*> FrameActions;
    TAction* FrameExitAction = nullptr;
    TActionManager* MenuActionManager = nullptr;
    TActionManager* NavigatorActionManager = nullptr;
    TActionManager* WindowListActionManager = nullptr;
    TActionMainMenuBar* MainMenuBar = nullptr;
    TActionClientItem* MenuRootItem = nullptr;
    // The window-list item of the main menu (set by the window subclass; may be absent).
    TActionClientItem* WindowListItem = nullptr;
    int windowListCounter = 0;

    TPanel* panHead;
    TPanel* panToolbar;
    TActionToolBar* RecToolBar;
    TPanel* panToolbarMiddle;
    TPanel* panPrinter;
    TComboBox* cbPrinters;
    TEdit* edPageFrom;
    TEdit* edPageTo;
    TLabel* lanPrinterPageSep;
    TSpeedButton* btnPortrait;
    TSpeedButton* btnLandscape;
    TSpeedButton* btnCurrentPage;
    TSpeedButton* btnAllPages;
    TPanel* panNavigator;
    TLabel* labNavigator;
    TSpeedButton* btnNavSideAlign;
    TActionToolBar* NavigatorToolBar;
    TTreeView* NavigatorTree = nullptr;
    TPanel* panMessages;
    TPageControl* pageMessages;
    TTabSheet* sheetMsgs;
    TTabSheet* sheetEvents;
    TTabSheet* sheetUpdates;
    TMemo* edUserMsg;
    TDBGrid* gridSystem;
    TClientDataSet* messageLog;
    TDataSource* messageSource;
    TStatusBar* StatusBar;
    TSpeedButton* btnMessages;
    TSpeedButton* btnLanguages;
    TSpeedButton* btnModebox;
    TSpeedButton* btnStatebox;
    TSpeedButton* btnUser;
    TSpeedButton* btnVersion;
    TLabel* labUser;
    TLabel* labVersion;
    TLabel* labStatusMessage;
    TImage* imgResultType;
    TImageList* imgsLanguages;
    TImageList* imgsStatusbar;
    TImageList* imgsModules;
    TPopupMenu* languageMenu;
    TPopupMenu* mnuPrintFileType;

    TActionManager* DatasetActions;
    TDataSetAction* DataSetPost;
    TDataSetAction* DataSetInsert;
    TDataSetAction* DataSetDelete;
    TDataSetAction* DataSetRefresh;
    TDataSetAction* DataSetFirst;
    TDataSetAction* DataSetPrior;
    TDataSetAction* DataSetNext;
    TDataSetAction* DataSetLast;
    TDataSetAction* DataSetCancel;
    TAction* DataBrowse;
    TAction* DataSetPrint;
    TAction* PrintPreview;
    TAction* ZoomFullPage;
    TAction* ZoomPageWidth;
    TAction* ZoomOptimal;
    TActionManager* PrintActions;
    TAction* PrintPDF;
    TAction* PrintRTF;
    TAction* PrintTXT;
    TAction* PrintXLS;
    TAction* PrintXML;
    TAction* PrintHTML;
    TAction* PrintCharacter;

    // The status line as last shown (for the tests and the repaint).
    bool statusShown = false;
    int lastStateImage = 0;
    int lastModeImage = 0;

private:
    struct RecordAction {
        TAction* action;
        int operation;
        int entry;        // the execution entry of the set-up (-1: the print handler)
        int updateEntry;  // the update entry (-1: none)
    };
    const RecordAction* FindRecordAction(const TAction* action) const;
    TDataSource* SourceOf(const TAction* action) const;
    void SetGlyph(TSpeedButton* button, int image);
    AnsiString Text(const char* key) const;
    void ForgetModuleAction(TAction* action);
    std::vector<RecordAction> recordActions_;
    std::vector<std::pair<TAction*, GenericOperation*>> moduleActions_;
    // The action of each module's top-level navigator node, by module name.
    std::map<std::string, TAction*> navigatorRoots_;
    struct WindowEntry {
        DbFormConnector* form;
        TAction* action;
        AnsiString title;
    };
    std::vector<WindowEntry> windows_;
    TMessageEvent previousHook_;
    bool hookInstalled_ = false;
};
