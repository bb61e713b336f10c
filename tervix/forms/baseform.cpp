/*
 * Runs the framework's own steps before or after the handlers already assigned to a form's events,
 * and turns exceptions from its messages into reports. The creation step swaps in the window
 * procedure and posts the message that later leads to initForm. Closes, forced or not, pass
 * through onClose, which also supplies the modal loop with a result. Destruction puts the earlier
 * handlers and window procedure back. The forms share one screen focus hook, held by the form that
 * last took it.
 */
#include "tervix/forms/baseform.h"

#include <stdexcept>

#include "tervix/forms/dbbaseform.h"
#include "tervix/framework/services/exexception.h"

namespace {
// The form whose focus hook the screen's active-control event runs.
TBaseForm* g_focusHookOwner = nullptr;
}

TBaseForm::~TBaseForm() { DoDestroy(); }

void TBaseForm::DoCreate() {
    chainEvents();
    TForm::DoCreate();
}

void TBaseForm::chainEvents() {
    // A second pass would save the form's own wrappers as the assigned handlers, and each event
    // would then call itself without end.
    if (chained_) return;
    chained_ = true;
    savedCreate_ = OnCreate;
    savedDestroy_ = OnDestroy;
    savedClose_ = OnClose;
    savedActivate_ = OnActivate;
    savedDeactivate_ = OnDeactivate;
    OnCreate = [this](TObject* s) { onCreate(s); };
    OnDestroy = [this](TObject* s) { onDestroy(s); };
    OnClose = [this](TObject* s, TCloseAction& a) { onClose(s, a); };
    OnActivate = [this](TObject* s) { onActivate(s); };
    OnDeactivate = [this](TObject* s) { onDeactivate(s); };
}

void TBaseForm::unchainEvents() {
    if (!chained_) return;
    chained_ = false;
    OnCreate = savedCreate_;
    OnDestroy = savedDestroy_;
    OnClose = savedClose_;
    OnActivate = savedActivate_;
    OnDeactivate = savedDeactivate_;
    savedCreate_ = savedDestroy_ = savedActivate_ = savedDeactivate_ = nullptr;
    savedClose_ = nullptr;
}

void TBaseForm::windowProc(TMessage& m) {
    const bool firstShow = m.Msg == WM_FORM_FIRSTSHOW;
    AnsiString text, detail;
    bool caught = false;
    try {
        if (firstShow) initForm();
        else if (savedProc_) savedProc_(m);
        else WndProc(m);
    } catch (const Exception& e) {
        text = e.Message;
        caught = true;
    } catch (const ExException& e) {
        text = AnsiString(e.what());
        caught = true;
    } catch (const std::logic_error& e) {
        text = AnsiString(e.what());
        caught = true;
    } catch (const std::runtime_error& e) {
        if (!LostLinkTexts(e, text, detail)) text = AnsiString(e.what());
        caught = true;
    }
    if (!caught) return;
    reportException(text, detail.IsEmpty() ? nullptr : detail.c_str());
    // Forced, so canClose cannot keep a form whose initForm failed; inside showModalFor this sets
    // mrCancel and so ends the loop.
    if (firstShow) closeForm(true);
}

void TBaseForm::onCreate(TObject* sender) {
    savedProc_ = WindowProc;
    WindowProc = [this](TMessage& m) { windowProc(m); };
    if (savedCreate_) savedCreate_(sender);
    PostMessage(Handle(), WM_FORM_FIRSTSHOW, 0, 0);
    hookScreen();
}

void TBaseForm::hookScreen() {
    if (!Screen) return;
    Screen->OnActiveControlChange = [this](TObject*) { activeControlChanged(); };
    g_focusHookOwner = this;
}

void TBaseForm::onDestroy(TObject* sender) {
    doneForm();
    if (savedDestroy_) savedDestroy_(sender);
    if (globalFormPointer && !inOwnModalLoop) globalFormPointer();
    unchainEvents();
    if (savedProc_) {
        WindowProc = savedProc_;
        savedProc_ = nullptr;
    }
    // Another form may have taken the hook since. Clearing it then would stop that form from
    // hearing focus changes.
    if (g_focusHookOwner == this) {
        g_focusHookOwner = nullptr;
        if (Screen) Screen->OnActiveControlChange = nullptr;
    }
}

void TBaseForm::onClose(TObject* sender, TCloseAction& action) {
    action = caNone;
    // canClose stands first so that it is called on a forced close too, where its answer no longer
    // counts.
    const bool allowed = canClose(forceClose) || forceClose;
    if (allowed && !inOwnModalLoop) {
        if (IsShownModal()) action = caHide;
        else action = closeActionPreset == caNone ? caFree : closeActionPreset;
    }
    if (savedClose_) savedClose_(sender, action);
    // Inside the own modal loop a permitted close ends the loop with cancel; a refused one keeps
    // the loop (and the form) as they are.
    if (inOwnModalLoop && allowed && ModalResult() == mrNone) SetModalResult(mrCancel);
}

void TBaseForm::onActivate(TObject* sender) {
    if (savedActivate_) savedActivate_(sender);
    if (Screen && Screen->ActiveForm() == this) hookScreen();
    activated();
}

void TBaseForm::onDeactivate(TObject* sender) {
    if (savedDeactivate_) savedDeactivate_(sender);
    deactivated();
}

void TBaseForm::activeControlChanged() {
    // Only a control that still lives hears that it lost the focus.
    previousFocus = currentFocus && currentFocusWidget ? currentFocus : nullptr;
    if (previousFocus) focusChanged(previousFocus, 0);
    TWinControl* now = Screen ? Screen->ActiveControl() : nullptr;
    // Runs before currentFocus is updated, so during this call currentFocus still holds the
    // earlier control.
    if (now) focusChanged(now, 1);
    currentFocus = now;
    currentFocusWidget = now ? now->Widget() : nullptr;
}

void TBaseForm::closeForm(bool force) {
    // onClose reads this flag while Close runs. It is reset on the exception path as well, or the
    // next ordinary close would override canClose.
    forceClose = force;
    try {
        Close();
    } catch (...) {
        forceClose = false;
        throw;
    }
    forceClose = false;
}

bool TBaseForm::showModalFor(int expectedResult, TWinControl* caller) {
    Show();
    SendMessage(Handle(), WM_FORM_MODALSTART, 0, 0);
    SetModalResult(mrNone);
    inOwnModalLoop = true;
    callerControl = caller;
    if (caller) caller->SetEnabled(false);
    Application->ModalStarted();
    while (ModalResult() == mrNone && !Application->Terminated()) Application->HandleMessage();
    Application->ModalFinished();
    SendMessage(Handle(), WM_FORM_MODALEND, 0, 0);
    if (caller) {
        caller->SetEnabled(true);
        caller->BringToFront();
    }
    // Must run while inOwnModalLoop is still set: onClose then leaves the action at caNone instead
    // of choosing to hide or free the form, whose result is read below. A result already set is
    // kept, while mrNone, left when the application terminated, becomes mrCancel. With mrOk
    // expected, a cancelled loop therefore returns false.
    closeForm(true);
    inOwnModalLoop = false;
    callerControl = nullptr;
    return ModalResult() == expectedResult;
}
