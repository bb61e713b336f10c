// The class library's controls: TControl (a component with a Qt widget), TWinControl (a control
// that holds others), window messages, alignment, key codes.
//
// Properties with side effects are member functions (Caption() / SetCaption(t), Left() /
// SetLeft(x) ...); events are public std::function members, set by the form that owns the
// control. A control's widget is created with the control; SetParent places it in the parent's
// widget. Deleting a control deletes its widget; a widget that Qt deleted with its parent leaves
// the control without one (every call then does nothing).
//
// Window messages: Perform(msg, w, l) calls the control's WindowProc directly (exceptions reach
// the caller); SendMessage and PostMessage deliver through MainWndProc, the exception barrier,
// which hands an escaping exception to Application->HandleException. PostMessage queues the
// message as a Qt event, so it is handled by the event loop after the poster returns. Events of
// the controls on a form (clicks, changes, keys) reach their handlers through the form's
// WindowProc as WM_COMMAND, so a form that replaces WindowProc sees and guards every one of them.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "platform/sys/ansistring.h"
#include "platform/vcl/component.h"
#include "platform/vcl/graphics.h"

class QWidget;
class QObject;
class QEvent;
class TWinControl;
class TForm;
class TPopupMenu;

struct TMessage {
    unsigned Msg = 0;
    uintptr_t WParam = 0;
    intptr_t LParam = 0;
    intptr_t Result = 0;
};
using TWndMethod = std::function<void(TMessage&)>;
using HWND = TWinControl*;

constexpr unsigned WM_NULL = 0x0000;
constexpr unsigned WM_SIZE = 0x0005;
constexpr unsigned WM_ACTIVATE = 0x0006;
constexpr unsigned WM_CLOSE = 0x0010;
constexpr unsigned WM_QUIT = 0x0012;
constexpr unsigned WM_SHOWWINDOW = 0x0018;
constexpr unsigned WM_KEYDOWN = 0x0100;
constexpr unsigned WM_COMMAND = 0x0111;
constexpr unsigned WM_USER = 0x0400;
constexpr unsigned WM_APP = 0x8000;

// Key codes.
using WORD = uint16_t;
constexpr WORD VK_BACK = 0x08, VK_TAB = 0x09, VK_RETURN = 0x0D, VK_ESCAPE = 0x1B, VK_SPACE = 0x20,
               VK_PRIOR = 0x21, VK_NEXT = 0x22, VK_END = 0x23, VK_HOME = 0x24, VK_LEFT = 0x25,
               VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28, VK_INSERT = 0x2D, VK_DELETE = 0x2E, VK_SHIFT = 0x10, VK_CONTROL = 0x11, VK_MENU = 0x12,
               VK_F1 = 0x70, VK_F2 = 0x71, VK_F3 = 0x72, VK_F4 = 0x73, VK_F5 = 0x74, VK_F6 = 0x75,
               VK_F7 = 0x76, VK_F8 = 0x77, VK_F9 = 0x78, VK_F10 = 0x79, VK_F11 = 0x7A, VK_F12 = 0x7B;
enum TShiftStateBits : uint8_t { ssShift = 1, ssAlt = 2, ssCtrl = 4 };
using TShiftState = uint8_t;

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
#ifndef TERVIX_VCL_TALIGNMENT
#define TERVIX_VCL_TALIGNMENT
// Shared by the controls and the fields (a header may include both).
enum TAlignment { taLeftJustify, taRightJustify, taCenter };
#endif
enum TTextLayout { tlTop, tlCenter, tlBottom };
// The sides a control keeps its distance to; read by the forms' own layout (alignment ignores it).
enum TAnchorKind : uint8_t { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
using TAnchors = uint8_t;
enum TCursor : int { crDefault = 0, crArrow = -2, crHourGlass = -11, crHandPoint = -21 };

using TNotifyEvent = std::function<void(TObject* sender)>;
using TKeyEvent = std::function<void(TObject* sender, WORD& key, TShiftState shift)>;
using TKeyPressEvent = std::function<void(TObject* sender, char& key)>;

class TControl : public TComponent {
public:
    explicit TControl(TComponent* owner);
    ~TControl() override;

    TWinControl* Parent() const { return parent_; }
    virtual void SetParent(TWinControl* parent);
    // The form that holds this control (itself for a form), or null.
    TForm* ParentForm() const;

    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void SetLeft(int x) { SetBounds(x, Top(), Width(), Height()); }
    void SetTop(int y) { SetBounds(Left(), y, Width(), Height()); }
    void SetWidth(int w) { SetBounds(Left(), Top(), w, Height()); }
    void SetHeight(int h) { SetBounds(Left(), Top(), Width(), h); }
    virtual void SetBounds(int left, int top, int width, int height);
    virtual int ClientWidth() const { return Width(); }
    virtual int ClientHeight() const { return Height(); }
    virtual void SetClientWidth(int w) { SetWidth(w); }
    virtual void SetClientHeight(int h) { SetHeight(h); }
    int BoundsRight() const { return Left() + Width(); }
    int BoundsBottom() const { return Top() + Height(); }

    TAlign Align() const { return align_; }
    void SetAlign(TAlign a);
    bool Visible() const { return visible_; }
    virtual void SetVisible(bool v);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    bool Enabled() const { return enabled_; }
    virtual void SetEnabled(bool e);
    AnsiString Caption() const { return caption_; }
    virtual void SetCaption(const AnsiString& c);
    AnsiString Hint() const { return hint_; }
    void SetHint(const AnsiString& h);
    bool ShowHint() const { return showHint_; }
    void SetShowHint(bool s);
    TColor Color() const { return color_; }
    virtual void SetColor(TColor c);
    // The font; changing it applies it to this control (ParentFont becomes false).
    TFont& Font() { return font_; }
    const TFont& Font() const { return font_; }
    bool ParentFont() const { return parentFont_; }
    TPopupMenu* PopupMenu = nullptr;
    TAnchors Anchors = akLeft | akTop;
    int HelpContext = 0;
    TCursor Cursor() const { return cursor_; }
    void SetCursor(TCursor c);

    void Repaint();
    void Refresh() { Repaint(); }
    void Update();
    void Invalidate();
    void BringToFront();
    void SendToBack();

    // Window messages (see the file comment).
    TWndMethod WindowProc;
    intptr_t Perform(unsigned msg, uintptr_t wParam = 0, intptr_t lParam = 0);
    // Runs WindowProc inside the exception barrier.
    void MainWndProc(TMessage& m);
    // Registers the handler of one message number (the form's message map); a handler replaces
    // an earlier one of the same number.
    void SetMessageHandler(unsigned msg, std::function<void(TMessage&)> handler);

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TNotifyEvent OnResize;

    QWidget* Widget() const;
    // Internal: the Qt events of the widgets this control watches; true when consumed.
    virtual bool QtEvent(QObject* obj, QEvent* e);

protected:
    // Takes the widget that stands for this control (owned).
    void SetWidget(QWidget* w);
    // Watches the events of another widget of this control (a window frame).
    void HookWidget(QWidget* w);
    virtual void WndProc(TMessage& m);
    void Dispatch(TMessage& m);
    virtual void DefaultHandler(TMessage& m) {}
    virtual void FontChanged();
    virtual void AdjustSize() {}
    // Runs a handler of this control through its form's window procedure (see the file comment);
    // a control without a form runs it inside the exception barrier.
    void Fire(const std::function<void()>& handler);
    void FireNotify(const TNotifyEvent& ev) { if (ev) Fire([this, ev] { ev(this); }); }
    void RequestParentAlign();
    // Set on the controls of a form that is being deleted: no event handler runs any more.
    bool destroying_ = false;
    // Left, top, width, height as last set (a form keeps them in step with its window).
    int bounds_[4] = {0, 0, 0, 0};

private:
    friend class TWinControl;
    friend class TForm;
    TWinControl* parent_ = nullptr;
    void* widget_ = nullptr;  // a QPointer<QWidget>, kept opaque
    TAlign align_ = alNone;
    bool visible_ = true;
    bool enabled_ = true;
    bool parentFont_ = true;
    bool showHint_ = false;
    AnsiString caption_;
    AnsiString hint_;
    TColor color_ = clDefault;
    TFont font_;
    TCursor cursor_ = crDefault;
    std::map<unsigned, std::function<void(TMessage&)>> handlers_;
};

class TWinControl : public TControl {
public:
    explicit TWinControl(TComponent* owner);
    ~TWinControl() override;

    HWND Handle() { return this; }
    // Moves and sizes the control; a new size re-aligns its children and fires OnResize.
    void SetBounds(int left, int top, int width, int height) override;
    int ControlCount() const { return static_cast<int>(controls_.size()); }
    TControl* Controls(int i) const { return controls_.at(static_cast<size_t>(i)); }
    // Lays out the aligned children in the client area (alTop by their Top, then alBottom,
    // alLeft, alRight, and alClient in what remains).
    virtual void AlignControls();
    int BorderWidth() const { return borderWidth_; }
    void SetBorderWidth(int w);
    // Extra space inside the client area (the class library's Padding), all four sides.
    void SetPadding(int left, int top, int right, int bottom);
    int TabOrder = -1;
    bool TabStop = true;

    bool Focused() const;
    bool CanFocus() const;
    virtual void SetFocus();

    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TKeyEvent OnKeyDown;
    TKeyPressEvent OnKeyPress;

    // The widget that holds the children (the control's widget unless a subclass says so).
    virtual QWidget* ClientWidget() const;
    // Called by the focus tracking of the application.
    void DoEnter() { FireNotify(OnEnter); }
    void DoExit() { FireNotify(OnExit); }
    // Called by the key filter of the application; returns true when the key was consumed.
    bool DoKeyDown(WORD& key, TShiftState shift);

protected:
    friend class TControl;
    // The client area in which the children are aligned, relative to the control's widget.
    virtual void ClientRect(int& x, int& y, int& w, int& h) const;
    // What is left of the client area after the aligned children (an MDI area fills it).
    virtual void AlignRemainder(int x, int y, int w, int h) {}
    void InsertControl(TControl* c);
    void RemoveControl(TControl* c);
    int padding_[4] = {0, 0, 0, 0};

private:
    std::vector<TControl*> controls_;
    int borderWidth_ = 0;
    bool aligning_ = false;
};

// Posts a window message to a control; false when there is none.
bool PostMessage(HWND target, unsigned msg, uintptr_t wParam, intptr_t lParam);
// Sends a window message to a control and returns its result (0 when there is none).
intptr_t SendMessage(HWND target, unsigned msg, uintptr_t wParam, intptr_t lParam);

// Runs a handler inside the exception barrier of the class library: an exception goes to
// Application->HandleException and never reaches the caller (the Qt event loop).
void GuardedCall(const std::function<void()>& fn);
