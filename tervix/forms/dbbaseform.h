// TDbBaseForm: the base of every data form. It gives a form a mode, an allowed-mode mask and an
// edit state (mirrored in the main window's mode box through FormCenter), the record slots that
// the main window's toolbar and function keys reach through the form's DbFormConnector, the
// toolbar binding (DatasetActionSetup) and message operations that show boxes through FormCenter
// with the form's title. Data forms never show boxes themselves.
//
// DbFormConnector links one data form to FormCenter: it enforces the allowed-mode mask, asks
// before unsaved changes are lost and catches every exception a record slot throws. A slot that
// threw is reported in one exception box and counts as failed (false, reason 0), and a form that
// was in progress returns to changed.
//
// TDbFrame: the base of the frames on the tab sheets of a frames window; it borrows the hosting
// form's FormCenter and connector, so its messages carry the hosting form's title.
#pragma once
#include <vector>

#include "platform/vcl/actions.h"
#include "platform/vcl/stdctrls.h"
#include "tervix/forms/baseform.h"
#include "tervix/forms/formcenter.h"
#include "tervix/db/engine/rdmsession.h"

class TDbBaseForm;
class TScrollBox;

// One label link of a form: the control and the handler its click runs.
struct BrowseFieldEntry {
    TControl* control = nullptr;
    int reserved = 0;
    TNotifyEvent handler;
};

class DbFormConnector {
public:
    DbFormConnector() : formCenter_(FormCenter::instance()) {
        if (formCenter_) formCenter_->attach(this);
    }
    virtual ~DbFormConnector() {
        if (formCenter_) formCenter_->detach(this);
    }
    DbFormConnector(const DbFormConnector&) = delete;
    DbFormConnector& operator=(const DbFormConnector&) = delete;
    // FormCenter is going: the connector and its form forget it.
    void forgetFormCenter();
    void setForm(TDbBaseForm* form) { if (!form_) form_ = form; }
    TDbBaseForm* form() const { return form_; }
    FormCenter* formCenter() const { return formCenter_; }

    virtual bool updateAction(TAction* action, int operation, bool& handled);
    virtual bool commit(int& reason);
    virtual bool newRecord();
    virtual bool deleteRecord(int& reason);
    virtual bool refresh(int mode);
    virtual bool navigate(int operation);
    virtual bool print(int from, int to, int zoom, int orientation, int kind);
    virtual bool browse(int argument);
    virtual bool search();
    virtual bool view();
    virtual bool select();
    virtual bool restore();
    virtual void close(bool force);
    virtual AnsiString title() const;
    virtual AnsiString subtitle() const;
    virtual void notify(int value);
    virtual int mode() const;
    virtual int allowedModes() const;
    virtual int state() const;
    virtual void leaveState();
    virtual void setState(int state);
    // The last record slot this connector called threw (and was reported in its box).
    bool slotThrew() const { return threw_; }

private:
    bool allowed(int bit);
    bool dirtyQuestion(FormCenter::Option option);
    // Runs a record slot inside the exception barrier (see the file comment).
    template <class Fn>
    bool guarded(Fn&& fn);
    FormCenter* formCenter_;
    TDbBaseForm* form_ = nullptr;
    bool threw_ = false;
};

class TDbBaseForm : public TBaseForm {
public:
    template <class T>
    TDbBaseForm(TComponent* owner, T** global) : TBaseForm(owner, global) {
        construct();
    }
    explicit TDbBaseForm(TComponent* owner) : TBaseForm(owner) { construct(); }
    ~TDbBaseForm() override;

    // Record slots: true when the operation was done or needs no further message, false when it
    // failed. commitRec and deleteRec may set the reason: 2 no current record, 3 the identifier
    // exists already (save), any other non-zero value makes FormCenter report the failure. The
    // defaults show the not-implemented box; a save or delete that is not implemented fails.
    virtual bool isEditing();
    virtual bool updateAction(TAction* action, int operation, bool& handled);
    virtual bool commitRec(int& reason);
    virtual bool newRec();
    virtual bool deleteRec(int& reason);
    virtual bool refreshRec(int mode);
    virtual bool navigateRec(int operation);
    virtual bool printRec(int from, int to, int zoom, int orientation, int kind, int ownPrint);
    virtual bool browseRec(int argument);
    virtual bool searchRec();
    virtual bool viewRec();
    virtual bool selectRec();
    virtual bool restoreRec();
    virtual AnsiString getTitle() const { return Caption(); }
    virtual AnsiString getSubtitle() const { return headerText; }
    virtual void languageChanged(int language) {}
    virtual int getState() const { return editState; }
    virtual void leaveState() { resetState(); }
    virtual void setState(int state);
    virtual TScrollBox* getPreviewBox() { return nullptr; }
    virtual void afterModeChange() {}
    virtual void applyLook() {}
    virtual void markEditing(TObject* sender, bool changed) { if (changed) setState(esChanged); }
    virtual void setZoom(int zoomCode) {}
    virtual bool isPreviewActive() { return false; }
    virtual void showProgress(int phase) {}
    virtual void previewEvent(int phase) {}
    virtual void reportSetupChanged() {}
    virtual void selectPrinter(int printer, int orientation) {}

    void initForm() override;
    void doneForm() override;
    bool canClose(bool force) override;
    void setEnabled(bool enabled) override;
    void activated() override;
    void deactivated() override;
    // The modal loop of a chooser; when it ends, the form that was active before it (the one
    // whose button opened the chooser) is the toolbar's form again.
    bool showModalFor(int expectedResult, TWinControl* callerControl) override;
    void reportException(const AnsiString& text, const char* detail) override;
    void reportMessage(const AnsiString& text, const char* detail) override;

    void showWarning(const AnsiString& text, const char* detail = nullptr, const char* caption = nullptr);
    // A null text shows the text of "msg_error_in_general".
    void showError(const char* text, const char* detail = nullptr, const char* caption = nullptr);
    void showSuccess(const char* text, const char* detail = nullptr, const char* caption = nullptr);
    int askQuestion(const AnsiString& text, const char* detail, int buttons, int defaultButton,
                    const char* caption = nullptr);
    void showNotImplemented(const AnsiString& note);
    void showErrorByKey(const char* key, const char* text, const char* detail);
    void showIncorrectData(const char* text, const char* detail);
    void showMustSelect(const char* caption = nullptr);
    bool askYesNo(const char* text, const char* detail = nullptr);
    void showStatus(int operation, int result, int count);
    // The end of a search or list: the status the read gave (the service's). A read that failed
    // (a refused lock, a lost server connection, any engine error) shows why in a box and the
    // status line says the search failed, whatever rows came; otherwise the status line shows
    // result and count (1 done, 3 the row limit reached).
    void showSearchStatus(int status, int result, int count);
    ConfigData* getMessages();

    DbFormConnector* getConnector() const { return registeredConnector; }
    FormCenter* getFormCenter() const { return formCenter; }
    int getMode() const { return formMode; }
    bool isModeAllowed(int mode) const { return (mode & allowedModes) == mode; }
    void setMode(int mode);
    void setAccess(int kind);
    void resetState() { setState(esClean); }
    void refreshModebox();
    static void initActionSetup(DatasetActionSetup& setup, int preset);
    // Null frees the table; a table without entries (its first control null) changes nothing.
    void setBrowseFields(const BrowseFieldEntry* table);
    void BrowseField(TObject* sender);
    bool runBrowseField(TControl* control);
    void selectFirstControl();
    // Handlers for the controls of module forms.
    void confirmSelection(TObject* sender);
    void refreshOnEnter(TObject* sender, char& key);
    void escapeKeyDown(TObject* sender, WORD& key, TShiftState shift);

    FormCenter* formCenter = nullptr;
    int formMode = fmRead;
    int allowedModes = DefaultAllowedModes;
    int editState = esClean;
    DatasetActionSetup actionSetup;
    DbFormConnector* ownConnector = nullptr;
    DbFormConnector* registeredConnector = nullptr;
    AnsiString headerText;
    AnsiString reportName;
    AnsiString exportFileName;
    std::vector<BrowseFieldEntry> browseFields;
    bool hasReport = false;
    bool autoReport = false;
    bool previewInput = false;
    bool showHeader = true;
    int previewState = 0;

protected:
    // The slot's default: the not-implemented box naming the slot.
    void notImplemented(const char* slot);
    // During `activated`: whether another form (or none) was the active one before, so this
    // activation follows work in another window that may have changed the master data this
    // form lists (a box closing gives the activation back without it).
    bool returnedFromOtherForm() const { return returnedFromOther_; }

private:
    void construct();
    bool returnedFromOther_ = false;
};

// Whether a read's status is a failure rather than an answer (found, not found, end of set).
inline bool ReadFailed(int status) { return status != 0 && status != 1 && status != 2; }
// A list's read (`read` returns its status) whose engine error, raised on a lost server
// connection or a refused lock mid-read, comes back as its status instead of leaving the screen.
template <class Read>
int ListRead(Read&& read) {
    try {
        return read();
    } catch (const RDMEngineError& e) {
        return e.status;
    }
}
// The box texts of a failed read or write by its status: a refused lock, a lost connection to
// the database server, or another engine error (whose reason the engine error log holds).
void DbFailureTexts(int status, AnsiString& text, AnsiString& detail);
// The box texts of an exception that reached a form's handler, when it is the engine's error of
// a lost connection to the database server (the texts every form gives it); false otherwise.
bool LostLinkTexts(const std::exception& e, AnsiString& text, AnsiString& detail);

// The not-implemented text of FormCenter's message store and the slot-name note.
AnsiString NotImplementedText(FormCenter* fc);
AnsiString FunctionNameNote(const char* name);
// The text of a key in the "messages" section (200 characters), the key itself when missing.
AnsiString FormTextOrKey(FormCenter* fc, const char* key);

class TDbFrame : public TPanel {
public:
    TDbFrame(TDbBaseForm* host, ConfigData* frameworkMessages, ConfigData* moduleTexts, const AnsiString& title);
    virtual void run() {}
    void reportMessage(const AnsiString& text, const char* detail);
    void showError(const char* text, const char* detail = nullptr, const char* caption = nullptr);
    bool askYesNo(const char* text, const char* detail = nullptr);
    // With a store: the key's text in the section (the key when missing or empty). Without: the
    // key's text in the module text store when the key is there, else null (`found` false).
    AnsiString getText(const char* section, const char* key, ConfigData* store, bool* found = nullptr);
    AnsiString getMessage(const char* key, ConfigData* store, bool* found = nullptr);
    AnsiString getOwnText(const char* section, const char* key);
    AnsiString getOwnMessage(const char* key);
    void setBrowseFields(const BrowseFieldEntry* table);

    FormCenter* formCenter;
    DbFormConnector* connector;
    std::vector<BrowseFieldEntry> browseFields;
    ConfigData* moduleTexts;
    ConfigData* frameworkMessages;
    AnsiString title;
};
