// Forms, the application object and the screen of the class library, over Qt 6 Widgets.
//
// TForm is a top-level window (or, with FormStyle fsMDIChild, a sub-window in the MDI area of
// the application's main form, whose FormStyle is fsMDIForm). Show shows it; ShowModal shows it
// with the other windows disabled and runs its own event loop until ModalResult is set (a close
// then asks OnCloseQuery and OnClose with the action caHide; caNone keeps the loop running).
// Close asks OnCloseQuery, then OnClose with the default action (caHide; caNone for an MDI child,
// or caMinimize when it has a minimise icon) and carries the action out: caHide hides, caFree
// releases, caMinimize minimises; the main form's close ends the application's loop. Release
// deletes the form after the events already queued. The window's close button, Escape/Enter (the
// Cancel/Default buttons), key preview, activation, showing and resizing all pass through the
// form's WindowProc, so every handler of a form runs inside its exception barrier.
//
// OnCreate runs once, after the constructors, at the first of: Show, ShowModal, or the event
// loop's next turn (a queued event); forms that need it earlier call EnsureCreated.
#pragma once
#include <functional>
#include <vector>

#include "platform/vcl/controls.h"

class QMdiArea;
class QMdiSubWindow;
class TButton;

enum TCloseAction { caNone, caHide, caFree, caMinimize };
enum TPosition { poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter,
                 poDesktopCenter, poMainFormCenter, poOwnerFormCenter };
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TBorderIconBits : uint8_t { biSystemMenu = 1, biMinimize = 2, biMaximize = 4, biHelp = 8 };
using TBorderIcons = uint8_t;
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };

using TModalResult = int;
constexpr TModalResult mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5,
                       mrYes = 6, mrNo = 7, mrAll = 8, mrNoToAll = 9, mrYesToAll = 10;

using TCloseEvent = std::function<void(TObject* sender, TCloseAction& action)>;
using TCloseQueryEvent = std::function<void(TObject* sender, bool& canClose)>;

class TForm : public TWinControl {
public:
    explicit TForm(TComponent* owner);
    ~TForm() override;

    void EnsureCreated();
    void Show();
    void Hide();
    void SetVisible(bool v) override;
    // Raises EInvalidOperation when the form is already visible or modal.
    virtual TModalResult ShowModal();
    void Close();
    // Deletes the form after the events already queued; the form is hidden at once.
    void Release();
    bool CloseQuery();

    TModalResult ModalResult() const { return modalResult_; }
    void SetModalResult(TModalResult r);
    // True while ShowModal runs.
    bool IsShownModal() const { return inShowModal_; }
    bool Active() const;
    void BringToFront();

    void SetBounds(int left, int top, int width, int height) override;
    int ClientWidth() const override;
    int ClientHeight() const override;
    void SetClientWidth(int w) override;
    void SetClientHeight(int h) override;
    void SetCaption(const AnsiString& c) override;
    void SetColor(TColor c) override;
    void SetEnabled(bool e) override;

    TPosition Position = poDefaultPosOnly;
    TFormBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TFormBorderStyle s);
    TBorderIcons BorderIcons() const { return borderIcons_; }
    void SetBorderIcons(TBorderIcons icons);
    TWindowState WindowState() const;
    void SetWindowState(TWindowState s);
    TFormStyle FormStyle() const { return formStyle_; }
    // Set before the form is first shown.
    void SetFormStyle(TFormStyle s);
    bool KeyPreview = false;
    // Sizes the client area to its (non-aligned) controls whenever the form is shown or AutoSizeNow
    // is called.
    bool AutoSize = false;
    bool Scaled = true;
    void AutoSizeNow();
    // Moves the shown window so that its frame's centre is the centre of `parent`'s frame; with
    // no visible parent, of the application's active window, else of the main form, else of the
    // screen's free area. For a window whose size is known only once it is shown (a message box
    // laid out in its OnShow).
    void CentreOnParent(TForm* parent);
    // The icon of the window (loaded from a picture file; an empty name clears it).
    void SetIconFile(const AnsiString& path);

    TWinControl* ActiveControl() const;
    void SetActiveControl(TWinControl* c);
    // The MDI area of a form with FormStyle fsMDIForm (null otherwise).
    QMdiArea* MDIArea() const { return mdiArea_; }
    // The background of the MDI area.
    void SetMDIColor(TColor c);
    int MDIChildCount() const;
    TForm* MDIChildren(int i) const;
    TForm* ActiveMDIChild() const;

    TNotifyEvent OnCreate;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TNotifyEvent OnDestroy;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;

    // Called by the key filter of the application (Enter and Escape): runs the Default or Cancel
    // button; true when the key was used.
    virtual bool DialogKey(WORD key, TShiftState shift);
    // The top-level widget of the window (the sub-window of an MDI child).
    QWidget* WindowWidget() const;
    // Internal: handlers of the Qt events of the window.
    void QtClose();
    void QtActivate(bool active);
    void QtShown(bool shown);
    void QtResized();
    void QtRelease();
    bool QtEvent(QObject* obj, QEvent* e) override;

protected:
    void AlignRemainder(int x, int y, int w, int h) override;
    void DefaultHandler(TMessage& m) override;
    virtual void DoClose(TCloseAction& action);
    virtual void DoCreate();
    virtual void DoShow();
    virtual void DoHide();
    virtual void Activate();
    virtual void Deactivate();
    // Called by the destructor of the most derived form before its controls go: OnDestroy.
    void DoDestroy();
    void ApplyPosition();

private:
    void ApplyWindowFlags();
    void EnsureMdiChild();
    void ActivateNextWindow();
    TModalResult modalResult_ = mrNone;
    bool created_ = false;
    bool destroyed_ = false;
    bool inShowModal_ = false;
    bool positioned_ = false;
    bool releasing_ = false;
    TFormBorderStyle borderStyle_ = bsSizeable;
    TBorderIcons borderIcons_ = biSystemMenu | biMinimize | biMaximize;
    TWindowState pendingState_ = wsNormal;
    TFormStyle formStyle_ = fsNormal;
    QMdiArea* mdiArea_ = nullptr;
    void* mdiSub_ = nullptr;  // a QPointer<QMdiSubWindow>
    void* activeBefore_ = nullptr;  // a QPointer<QWidget>: the window active when this one was shown
    // A QPointer<QMdiSubWindow>: the maximised child that was restored when this child was shown
    // over it, maximised again when this one goes (HandBackMaximised).
    void* maximisedUnder_ = nullptr;
    void HandBackMaximised();
    QMdiSubWindow* Sub() const;
    void ApplyFixedSize();
    bool flagsDirty_ = true;
    TWinControl* activeControl_ = nullptr;
    void* loop_ = nullptr;  // the QEventLoop of ShowModal
};

using TExceptionEvent = std::function<void(TObject* sender, const std::exception& e)>;
using TMessageEvent = std::function<void(TMessage& msg, bool& handled)>;
using TMessageBoxHook = std::function<int(const AnsiString& text, const AnsiString& caption, int flags)>;

constexpr int MB_OK = 0x0, MB_OKCANCEL = 0x1, MB_YESNO = 0x4, MB_ICONERROR = 0x10,
              MB_ICONQUESTION = 0x20, MB_ICONWARNING = 0x30, MB_ICONINFORMATION = 0x40;
constexpr int IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7;

class TApplication : public TComponent {
public:
    TApplication();
    ~TApplication() override;

    // Makes the Qt application object when none exists (with the C numeric locale kept, see
    // platform/sys/format.h) and installs the key filter and the focus tracking.
    void Initialize();
    // Shows the main form (when ShowMainForm) and runs the event loop until Terminate; returns the
    // exit code given to Terminate.
    int Run();
    void ProcessMessages();
    // Waits for the next event and handles it (and what is queued with it).
    void HandleMessage();
    void Terminate(int exitCode = 0);
    bool Terminated() const { return terminated_; }
    // Clears Terminated so that a test can run the loop again.
    void ResetTerminated() { terminated_ = false; }

    TForm* MainForm() const { return mainForm_; }
    // The first form created with CreateForm becomes the main form; a test may set it.
    void SetMainForm(TForm* f) { mainForm_ = f; }
    template <class F, class... Args>
    F* CreateForm(Args&&... args) {
        F* f = new F(std::forward<Args>(args)...);
        if (!mainForm_) mainForm_ = f;
        return f;
    }
    bool ShowMainForm = true;
    bool ShowHint = true;
    bool MainFormOnTaskBar = true;
    bool UpdateFormatSettings = true;
    AnsiString Title;
    AnsiString ExeName;

    int ModalLevel() const { return modalLevel_; }
    // A modal window or box begins and ends: the window active when it began is active again
    // when it ends (the window system may leave no window active after a box).
    void ModalStarted();
    void ModalFinished();

    // Exceptions that escape a handler: OnException when set, else ShowException.
    void HandleException(const std::exception& e);
    void HandleUnknownException();
    void ShowException(const std::exception& e);
    TExceptionEvent OnException;
    // Called for every posted window message before it is dispatched, and for every key press
    // (WM_KEYDOWN with the key code; GetKeyState tells its modifiers) before the focused form
    // sees it; a message it marks handled goes no further.
    TMessageEvent OnMessage;
    // The class library's plain message box (text, caption, MB_ flags) -> ID answer. Goes to
    // MessageBoxHook when set (tests answer through it), else to a Qt message box.
    int MessageBox(const AnsiString& text, const AnsiString& caption, int flags);
    TMessageBoxHook MessageBoxHook;

    // Internal.
    void FormDestroyed(TForm* f);

private:
    TForm* mainForm_ = nullptr;
    int modalLevel_ = 0;
    bool terminated_ = false;
    int exitCode_ = 0;
};

class TScreen : public TComponent {
public:
    TScreen();
    TForm* ActiveForm() const;
    TWinControl* ActiveControl() const;
    TNotifyEvent OnActiveControlChange;
    TCursor Cursor() const { return cursor_; }
    void SetCursor(TCursor c);
    // The screen's logical dots per inch (96 unless the display says otherwise); a test may fix it.
    int PixelsPerInch() const;
    void SetPixelsPerInch(int ppi) { ppiOverride_ = ppi; }
    int Width() const;
    int Height() const;
    int FormCount() const { return static_cast<int>(forms_.size()); }
    TForm* Forms(int i) const { return forms_.at(static_cast<size_t>(i)); }

    // Internal.
    void AddForm(TForm* f) { forms_.push_back(f); }
    void RemoveForm(TForm* f);
    void FocusChanged(TWinControl* now);

private:
    std::vector<TForm*> forms_;
    TCursor cursor_ = crDefault;
    int ppiOverride_ = 0;
    TWinControl* activeControl_ = nullptr;
};

// The state of a modifier key (VK_SHIFT, VK_CONTROL, VK_MENU): negative while it is down. During
// the application's message hook for a key press it answers for that key press.
short GetKeyState(int virtualKey);
namespace vcl {
extern TShiftState CurrentKeyShift;
}

extern TApplication* Application;
extern TScreen* Screen;
