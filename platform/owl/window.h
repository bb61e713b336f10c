// Windows and dialogs of the OWL-style layer over Qt widgets.
//
// TWindow owns a widget made by Create (SetupWindow runs then). Commands (buttons, keys of the
// accelerator table, menu items) reach EvCommand; posted messages reach EvMessage after the
// events already queued; the close box asks EvClose. TDialog builds its controls from a
// registered template (positions in dialog units), runs modally with Execute or modelessly after
// Create, and closes with CloseWindow(result). A test (or a run without a screen) can answer
// every modal dialog through SetExecuteHook: the hook sees the set-up dialog and returns its
// result, as the user's answer.
//
// The system menu of a window is a menu of its own (opened with Alt+Space or a right click on
// the window's background), since Qt does not let a program add items to the window manager's.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/owl/gdi.h"

class QWidget;
class QMenu;
class TDC;
class TValidator;

namespace owl {
class Host;
}

// Command ids of the class library's dialogs.
enum : int { IDOK = 1, IDCANCEL = 2 };
// Notifications of a dialog's edit to its dialog (EvChildNotify).
enum : int { EN_SETFOCUS = 0x0100, EN_KILLFOCUS = 0x0200 };
// Key codes of accelerator tables.
enum : int {
    VK_ESCAPE = 0x1B,
    VK_PRIOR = 0x21,
    VK_NEXT = 0x22,
    VK_END = 0x23,
    VK_HOME = 0x24,
    VK_LEFT = 0x25,
    VK_UP = 0x26,
    VK_RIGHT = 0x27,
    VK_DOWN = 0x28,
    VK_ADD = 0x6B,
    VK_SUBTRACT = 0x6D,
    VK_F1 = 0x70,
};
// Window messages carried to EvMessage or EvMouse.
enum : unsigned {
    WM_COMMAND = 0x111,  // a command posted as a message: wParam is the command id
    WM_MOUSEMOVE = 0x200,
    WM_LBUTTONDOWN = 0x201,
    WM_LBUTTONUP = 0x202,
    WM_RBUTTONDOWN = 0x204,
    WM_RBUTTONUP = 0x205,
    WM_USER = 0x400,
};

// Shows the wait cursor over the application while it lives.
class TWaitCursor {
public:
    TWaitCursor();
    ~TWaitCursor();
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;

private:
    bool on_ = false;
};

// One entry of an accelerator table: a key (a VK_ code or an upper-case letter), Alt / Shift, and
// the command it sends.
struct TAccel {
    int key;
    bool alt;
    bool shift;
    int command;
};

class TWindow {
public:
    explicit TWindow(TWindow* parent = nullptr, const char* title = nullptr);
    virtual ~TWindow();
    TWindow(const TWindow&) = delete;
    TWindow& operator=(const TWindow&) = delete;

    // Makes the window (and its children made so far) and runs SetupWindow; true when made.
    bool Create();
    bool IsCreated() const { return widget_ != nullptr; }
    // Deletes the widget; the object stays.
    void Destroy();
    QWidget* GetWidget() const { return widget_; }
    TWindow* GetParentO() const { return parent_; }
    // Before Create: makes the window a child of another.
    void SetParent(TWindow* parent);

    void SetCaption(const char* title);
    const std::string& GetCaption() const { return title_; }
    void Show(bool show = true);
    bool IsVisible() const;
    void EnableWindow(bool enable);
    bool IsWindowEnabled() const;
    void Invalidate();
    void UpdateWindow();
    TRect GetWindowRect() const;
    void MoveWindow(const TRect& r);
    TSize GetClientSize() const;
    void SetBkgndColor(TColorRef c);
    // The picture of the mouse over the window: "MAGNIFY", "MAGNIFY_PLUS", "MAGNIFY_MINUS",
    // "WAIT" or empty for the arrow.
    void SetCursorName(const char* name);
    const std::string& GetCursorName() const { return cursor_; }
    void SetAccelerators(const std::vector<TAccel>& table);

    void PostMessage(unsigned msg, uintptr_t wParam = 0, intptr_t lParam = 0);
    void SendCommand(int id) { EvCommand(id); }
    virtual void CloseWindow(int result = 0);

    // The system-menu substitute.
    void AddSystemMenuSeparator();
    void AddSystemMenuItem(int id, const char* text, bool checked = false);
    void CheckSystemMenuItem(int id, bool checked);
    bool IsSystemMenuItemChecked(int id) const;
    bool HasSystemMenuItem(int id) const;
    // Greys the close item: the close box and Alt+F4 do nothing.
    void GreySystemClose();
    bool IsSystemCloseGreyed() const { return closeGreyed_; }
    // As the user choosing the item.
    void SystemCommand(int id) { EvSysCommand(id); }

    // Handlers.
    virtual void SetupWindow() {}
    virtual void EvCommand(int id) {}
    virtual void EvSysCommand(int id) {}
    virtual void EvMessage(unsigned msg, uintptr_t wParam, intptr_t lParam) {}
    virtual void EvSize(int width, int height) {}
    virtual void EvMouse(unsigned msg, unsigned keys, TPoint pt) {}
    // The close box (or Alt+F4): true lets the window close (Destroy).
    virtual bool EvClose() { return true; }
    // Paints the window when PaintsItself was set.
    virtual void Paint(TDC& dc) {}

    // Paints the window: its background colour, then Paint on a context of the window.
    virtual void EvPaint();

    // Internal: called by the window's widget.
    void hostPaint() { EvPaint(); }
    void hostSize(int w, int h) { EvSize(w, h); }
    bool hostClose();
    void hostWidgetGone() { widget_ = nullptr; }
    QMenu* systemMenu() const { return sysMenu_; }

protected:
    // Makes the widget for Create (a plain window by default) under the parent's widget.
    virtual QWidget* MakeWidget(QWidget* parentWidget);
    void SetPaintsItself(bool on) { paints_ = on; }
    void adoptChild(TWindow* w);
    void dropChild(TWindow* w);
    void rememberActiveWindow();
    void handBackActivation(QWidget* going);

    TWindow* parent_;
    std::string title_;
    QWidget* widget_ = nullptr;

private:
    std::vector<TWindow*> children_;
    TRect pendingRect_;  // a top-level rectangle set before the window was shown
    std::vector<TAccel> accels_;
    std::string cursor_;
    QMenu* sysMenu_ = nullptr;
    TColorRef bkgnd_ = 0xFFFFFFFF;
    // The window that was active when this top-level window was made or shown (a
    // QPointer<QWidget>): it is active again when this one goes while active.
    std::shared_ptr<void> activeBefore_;
    bool paints_ = false;
    bool closeGreyed_ = false;
    bool enabled_ = true;
};

// A control of a dialog template.
struct TDlgItem {
    enum Kind { Static, Button, DefButton, Edit, Panel, Divider, Picture, Combo };
    Kind kind;
    int id;
    const char* text;  // CP1250; for buttons the caption with its '&' key
    int x, y, w, h;    // dialog units
    int align;         // statics: 0 left, 1 centre, 2 right
    const char* face;  // buttons and pictures: the skin picture (data/skin/print)
};

struct TDlgTemplate {
    const char* name;
    const char* caption;  // CP1250
    int x, y, w, h;       // dialog units
    std::vector<TDlgItem> items;
};

namespace owl {
void RegisterDialogTemplate(const TDlgTemplate& t);
const TDlgTemplate* FindDialogTemplate(const char* name);
// Dialog units of an 8-point "Helv" dialog in pixels.
int DluX(int x);
int DluY(int y);
}  // namespace owl

class TDialog : public TWindow {
public:
    TDialog(TWindow* parent, const char* templateName);
    ~TDialog() override;

    // Modal: creates the dialog, runs it until CloseWindow, destroys it; the result.
    virtual int Execute();
    void CloseWindow(int result) override;
    bool IsModal() const { return modal_; }
    int GetResult() const { return result_; }

    // Controls made by code (before Create), beside those of the template.
    void AddItem(const TDlgItem& item);
    bool HasItem(int id) const;
    void SetDlgItemText(int id, const char* text);
    std::string GetDlgItemText(int id) const;
    void EnableDlgItem(int id, bool enable);
    bool IsDlgItemEnabled(int id) const;
    void SetItemLimit(int id, int chars);
    void SetItemPicture(int id, const char* face);
    std::string GetItemPicture(int id) const;
    void SetFocusItem(int id);
    // The control holding the keyboard focus (0 when no control of the dialog has it).
    int GetFocusItem() const;
    // An edit's validator, owned by the dialog from now on: a keystroke that makes the text
    // invalid is dropped, and the validator may complete the text as it is typed.
    void SetItemValidator(int id, TValidator* validator);
    TValidator* GetItemValidator(int id) const;
    // As the user's click on a button (nothing when it is disabled).
    void ClickDlgItem(int id);
    // Moves the dialog to the middle of the desktop.
    void Center();
    QWidget* Item(int id) const;
    // Combo boxes: the choices (CP1250) and the chosen one (-1 none).
    void SetComboItems(int id, const std::vector<std::string>& items, int selected);
    int GetComboSelection(int id) const;
    void SetComboSelection(int id, int index);
    const char* GetTemplateName() const;

    // Every later Execute calls the hook instead of running a modal loop (null: the real loop).
    static void SetExecuteHook(std::function<int(TDialog&)> hook);
    static bool HasExecuteHook();

    void EvCommand(int id) override;
    bool EvClose() override;
    // A notification of a control (EN_SETFOCUS, EN_KILLFOCUS of an edit), delivered after the
    // focus has moved (GetFocusItem names where it went) and never once the dialog is closed.
    virtual void EvChildNotify(int id, int code) {}

protected:
    QWidget* MakeWidget(QWidget* parentWidget) override;

private:
    void applyValidator(int id);

    const TDlgTemplate* tmpl_;
    std::vector<TDlgItem> extra_;
    std::vector<std::pair<int, int>> limits_;
    std::vector<std::pair<int, std::shared_ptr<TValidator>>> validators_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // expires with the dialog object
    bool modal_ = false;
    bool closed_ = false;
    int result_ = 0;
    void* loop_ = nullptr;  // the running QEventLoop
};
