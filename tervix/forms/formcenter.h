// FormCenter: the mediator between the main window and the data forms. The main window owns
// one FormCenter, one Modebox and one FormCenterSlots implementation; every data form registers
// its DbFormConnector at its first show. FormCenter runs the record operations of the toolbar
// and the function keys on the active form, turns their results into messages and status-line
// entries, keeps the mode box in step with the active form and the window list up to date. It
// shows nothing itself: every output goes through the slots (none attached: nothing is shown,
// the close questions answer true, askQuestion -1 and askYesNo false).
#pragma once
#include <memory>
#include <vector>

#include "platform/sys/ansistring.h"

class TDataSource;
class ConfigData;
class TAction;
class DbFormConnector;

// Form modes.
enum FormMode { fmFallback = 1, fmRead = 2, fmNew = 4, fmModify = 8, fmDelete = 16, fmSpecial = 64, fmPage = 256 };
// Bits of the allowed-mode mask.
enum AllowedModeBits {
    amFallback = 0x01, amRead = 0x02, amNew = 0x04, amModify = 0x08, amDelete = 0x10, amNavigate = 0x20,
    amSpecial = 0x40, amBrowse = 0x80, amPage = 0x100
};
constexpr int DefaultAllowedModes = 510;
// Edit states.
enum EditState { esClean = 0, esChanged = 1, esInProgress = 2, esNone = 3 };
// Record operation numbers of the toolbar, the function keys, FormCenter and the status line.
enum RecordOp {
    opNone = 1, opView = 2, opRefresh = 3, opNew = 4, opRestore = 5, opDelete = 6, opSave = 7, opFirst = 8,
    opPrior = 9, opNext = 10, opLast = 11, opSelect = 14, opBrowse = 15, opSearch = 16, opClose = 17,
    opCloseForce = 18, opTitle = 19, opPrint = 20, opPreview = 21
};
// Print kinds and zoom codes.
enum PrintKind {
    pkPreview = -1, pkPrinter = -2, pkPdf = -11, pkRtf = -12, pkText = -13, pkSheet = -14, pkXml = -15, pkHtml = -16,
    pkCharacter = -17
};
enum ZoomCode { zcPageWidth = -1, zcWholePage = -2, zcOptimal = -3, zcZoomIn = -4, zcZoomOut = -5 };

// 2, 4, 8, 16 and 64 stay; every other mode becomes 1.
int NormalizeFormMode(int mode);
inline int NormalizeRequestedMode(int mode) { return NormalizeFormMode(mode); }

// A data form's binding of the record toolbar.
struct DatasetActionSetup {
    // The entries in their fixed order: nine execution entries (0 the class library's own
    // handling, 1 the dataset action on the bound source, 2 or 3 through FormCenter), the page
    // status and a spare entry, then five update entries (0 off, 1 by the data source, 2 the
    // active form decides, 3 on).
    enum Entry {
        Save, Insert, Delete, Refresh, First, Next, Prior, Last, Browse, PageStatus, Spare, EditingUpdate,
        NavigationUpdate, RefreshUpdate, PrintUpdate, PreviewUpdate, EntryCount
    };
    DatasetActionSetup() { reset(); }
    void reset();
    void setAll(int value);
    void setEditing(int value);     // save, insert, delete
    void setNavigation(int value);  // first, next, prior, last, browse
    bool showPageStatus() const { return entries[PageStatus] != 0; }

    TDataSource* gridSource = nullptr;
    TDataSource* editSource = nullptr;
    int entries[EntryCount];
    int currentPage = 0;
    int pageCount = 0;
    int zoomCode = 100;
    int zoomPercent = 100;
    int printKind = 0;
    bool portrait = true;
    // The form shows its print preview in place of its parameters: the record toolbar's preview
    // button then leads back to the parameters.
    bool previewShown = false;
};

// The listener of the mode box.
class ModeboxSlots {
public:
    virtual ~ModeboxSlots() = default;
    virtual void stateChanged() = 0;
    virtual void modeChanged() = 0;
};

// The model of the main window's mode and state indicators.
class Modebox {
public:
    explicit Modebox(ModeboxSlots* listener = nullptr) : slots_(listener) {}
    virtual ~Modebox() = default;
    virtual void modeChanged() { if (slots_) slots_->modeChanged(); }
    virtual void stateChanged() { if (slots_) slots_->stateChanged(); }
    void setMode(int allowed, int mode);
    void setState(int state);
    int getMode() const { return mode_; }
    int getAllowed() const { return allowed_; }
    int getState() const { return state_; }
    void setSlots(ModeboxSlots* listener) { slots_ = listener; }

private:
    int mode_ = 1;
    int allowed_ = 0;
    int state_ = 3;
    ModeboxSlots* slots_;
};

// Window-list actions of FormCenterSlots::updateWindowList.
enum WindowListAction { wlAdd = 0, wlRemove = 1, wlRefresh = 2, wlDisable = 3, wlEnable = 4, wlPageMode = 5 };

// What FormCenter shows, implemented by the main window. Every call made for a form carries the
// form (its connector, null when none) and its title.
class FormCenterSlots {
public:
    virtual ~FormCenterSlots() = default;
    virtual void showTitle(const char* header) = 0;
    virtual void updateWindowList(DbFormConnector* form, const AnsiString& title, int action) = 0;
    virtual void operationFailed(int operation, const AnsiString& title, const char* reserved) = 0;
    virtual bool confirmClose(const AnsiString& title) = 0;
    virtual void showException(const AnsiString& title, const AnsiString& text, const char* detail) = 0;
    virtual void showNotImplemented(const AnsiString& title, const AnsiString& note) = 0;
    virtual void showAccessDenied(const AnsiString& title, const char* caption) = 0;
    virtual void showMustSelect(const AnsiString& title, const char* caption) = 0;
    virtual void showInsufficientInput(const AnsiString& title, const char* reserved) = 0;
    virtual bool askLoseData(const AnsiString& title, const char* caption) = 0;
    virtual void showMessage(const AnsiString& title, const AnsiString& text, const char* detail) = 0;
    virtual void showWarning(const AnsiString& title, const AnsiString& text, const char* detail,
                             const char* caption) = 0;
    virtual void showError(const AnsiString& title, const AnsiString& text, const char* detail,
                           const char* caption) = 0;
    virtual void showSuccess(const AnsiString& title, const AnsiString& text, const char* detail,
                             const char* caption) = 0;
    virtual int askQuestion(const AnsiString& title, const AnsiString& text, const char* detail, int buttons,
                            int defaultButton, const char* caption) = 0;
    virtual bool askYesNo(const AnsiString& title, const char* text, const char* detail) = 0;
    virtual void showStatus(int operation, int result, int count, DbFormConnector* connector) = 0;
    virtual void applyActionSetup(const DatasetActionSetup* setup) = 0;
};

class FormCenter {
public:
    // The options, fixed.
    enum Option {
        AskOnClose, AskOnNew, AskOnRestore, AskOnDelete, AskOnNavigate, SaveClean, Ctl3D, OptionCount
    };
    explicit FormCenter(FormCenterSlots* listener = nullptr, Modebox* modebox = nullptr);
    ~FormCenter();
    FormCenter(const FormCenter&) = delete;
    FormCenter& operator=(const FormCenter&) = delete;

    // The first FormCenter made in the process (null after it is destroyed).
    static FormCenter* instance();

    bool execute(int operation, int argument = 0);
    bool print(int operation, int from, int to, int zoom, int orientation, int kind);
    bool updateAction(TAction* action, int operation, bool& handled);
    void registerConnector(DbFormConnector* c);
    void unregisterConnector(DbFormConnector* c);
    void activate(DbFormConnector* c, bool on);
    void setEnabled(DbFormConnector* c, bool enabled);
    void refreshModebox(DbFormConnector* c);
    bool showTitle(const char* text);
    bool confirmClose(const AnsiString& title);
    bool askLoseData(DbFormConnector* c, const char* caption);
    void closeAll();
    // Whether an open form holds changes not saved yet (changed or in progress).
    bool hasUnsavedWork() const;
    void notifyAll(int value);

    void showException(DbFormConnector* c, const AnsiString& text, const char* detail);
    void showClientDatasetError(DbFormConnector* c, const std::exception& e, const char* detail);
    void showMessage(DbFormConnector* c, const AnsiString& text, const char* detail);
    void showWarning(DbFormConnector* c, const AnsiString& text, const char* detail, const char* caption);
    void showError(DbFormConnector* c, const AnsiString& text, const char* detail, const char* caption);
    void showSuccess(DbFormConnector* c, const AnsiString& text, const char* detail, const char* caption);
    int askQuestion(DbFormConnector* c, const AnsiString& text, const char* detail, int buttons, int defaultButton,
                    const char* caption);
    bool askYesNo(DbFormConnector* c, const char* text, const char* detail);
    void showNotImplemented(DbFormConnector* c, const AnsiString& note);
    void showAccessDenied(DbFormConnector* c, const char* caption = nullptr);
    void showMustSelect(DbFormConnector* c, const char* caption = nullptr);
    void showInsufficientInput(DbFormConnector* c);
    void showStatus(DbFormConnector* c, int operation, int result, int count);
    void sendActionSetup(DbFormConnector* c, const DatasetActionSetup* setup);

    void setSlots(FormCenterSlots* s) { slots_ = s; }
    FormCenterSlots* getSlots() const { return slots_; }
    void setModebox(Modebox* m) { modebox_ = m; }
    Modebox* modebox() const { return modebox_; }
    void setClientRect(int left, int top, int right, int bottom);
    void clientRect(int& left, int& top, int& right, int& bottom) const;
    DbFormConnector* activeConnector() const { return active_; }
    // Every connector made while this FormCenter lives; when it is destroyed they and their
    // forms forget it, so that a form closed later does not reach it.
    void attach(DbFormConnector* c) { known_.push_back(c); }
    void detach(DbFormConnector* c);
    const std::vector<DbFormConnector*>& connectors() const { return connectors_; }
    bool isRegistered(const DbFormConnector* c) const;
    int option(Option o) const { return options_[o]; }
    // The message store (the product's form texts), made empty when missing.
    ConfigData* messages();
    bool loadMessages(const AnsiString& path);
    // A text of the "messages" section (100 characters at most), or the default when the key is
    // missing or empty.
    AnsiString messageText(const char* key, const char* defaultText);

    AnsiString DuplicatedDataText(int variant);
    AnsiString MissingDataText(int variant);
    AnsiString NoCurrentDataText(int variant);
    // A save refused because another user saved the record since the window read it.
    AnsiString ChangedByAnotherText(int variant);

private:
    AnsiString titleOf(DbFormConnector* c) const;
    std::vector<DbFormConnector*> connectors_;
    std::vector<DbFormConnector*> known_;
    DbFormConnector* active_ = nullptr;
    FormCenterSlots* slots_;
    Modebox* modebox_;
    int rect_[4] = {0, 0, 0, 0};
    int options_[OptionCount] = {1, 1, 0, 1, 1, 1, 0};
    std::unique_ptr<ConfigData> messages_;
};
