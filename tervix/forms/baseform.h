// TBaseForm: the base of every framework form. It adds to the class library's form
//  - a first-show hook: the form posts itself 0x844D when it is created and runs initForm when
//    that message arrives (after the creator has configured and shown it);
//  - chained events: its own OnCreate, OnDestroy, OnClose, OnActivate and OnDeactivate run
//    around the handlers the form assigned;
//  - an exception barrier in its window procedure: an exception escaping any message (every
//    event of the form and its controls passes through it) goes to reportException; one from
//    initForm also closes the form;
//  - its own modal loop (showModalFor), with 0xB000 sent before and 0xB001 after it. The loop
//    ends when the modal result is set: a close that canClose refuses does not end it, a forced
//    close always does;
//  - a global form pointer that is cleared when the form is destroyed.
#pragma once
#include <QPointer>
#include <QWidget>
#include <functional>

#include "platform/vcl/forms.h"

constexpr unsigned WM_FORM_FIRSTSHOW = 0x844D;
constexpr unsigned WM_FORM_MODALSTART = 0xB000;
constexpr unsigned WM_FORM_MODALEND = 0xB001;

class TBaseForm : public TForm {
public:
    explicit TBaseForm(TComponent* owner) : TForm(owner) {}
    // `global` is the variable through which the program finds this form (may be null).
    template <class T>
    TBaseForm(TComponent* owner, T** global) : TForm(owner) {
        if (global) globalFormPointer = [global] { *global = nullptr; };
    }
    ~TBaseForm() override;

    virtual void initForm() { initialized = true; }
    virtual void doneForm() { initialized = false; }
    virtual bool canClose(bool force) { return true; }
    virtual void focusChanged(TWinControl* control, int entered) {}
    virtual void releaseForm() { Release(); }
    virtual void showForm() { Show(); }
    virtual bool showModalFor(int expectedResult, TWinControl* callerControl);
    virtual bool isModal() const { return inOwnModalLoop || IsShownModal(); }
    virtual void updateForm() { Update(); }
    virtual void closeForm(bool force);
    virtual void hideForm() { Hide(); }
    virtual void setEnabled(bool enabled) { SetEnabled(enabled); }
    virtual void activated() {}
    virtual void deactivated() {}
    virtual void reportException(const AnsiString& text, const char* detail) {}
    virtual void reportMessage(const AnsiString& text, const char* detail) {}

    void chainEvents();
    void unchainEvents();

    bool inOwnModalLoop = false;
    TWinControl* callerControl = nullptr;
    bool initialized = false;
    // The action a permitted close of a form that is not modal takes (0 means free).
    TCloseAction closeActionPreset = caNone;
    bool forceClose = false;
    TWinControl* previousFocus = nullptr;
    TWinControl* currentFocus = nullptr;
    // The window of currentFocus: it goes with its control, so a focus that was on a control
    // deleted since (its form closed) is known to be gone.
    QPointer<QWidget> currentFocusWidget;

protected:
    void DoCreate() override;
    // The destroy steps (OnDestroy chain); a subclass's destructor may call it first. A form
    // deleted before its creation event still takes the base's steps.
    void DoDestroy() {
        chainEvents();
        TForm::DoDestroy();
    }

private:
    void windowProc(TMessage& m);
    void onCreate(TObject* sender);
    void onDestroy(TObject* sender);
    void onClose(TObject* sender, TCloseAction& action);
    void onActivate(TObject* sender);
    void onDeactivate(TObject* sender);
    void activeControlChanged();
    void hookScreen();

    std::function<void()> globalFormPointer;
    bool chained_ = false;
    TNotifyEvent savedCreate_, savedDestroy_, savedActivate_, savedDeactivate_;
    TCloseEvent savedClose_;
    TWndMethod savedProc_;
};
