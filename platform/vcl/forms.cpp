// TForm, TApplication and TScreen over Qt.
#include "platform/vcl/forms.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyleFactory>
#include <QTimer>
#include <algorithm>

#include "platform/sys/format.h"
#include "platform/sys/useraction.h"
#include "platform/vcl/qtbridge.h"
#include "platform/vcl/stdctrls.h"

// Both objects are made during static initialisation, before a Qt application need exist, which is
// why several of their methods test qApp first.
TApplication* Application = new TApplication;
TScreen* Screen = new TScreen;

namespace {

constexpr unsigned kCreateMsg = 0xB0FE;  // private: runs OnCreate once

}  // namespace

namespace vcl {
// PreviewKey sets this for the time the OnMessage hook runs. Zero makes GetKeyState ask Qt for the
// modifiers instead.
TShiftState CurrentKeyShift = 0;
}

// Answers for Shift, Ctrl and Alt; for another key `bit` stays 0, so it reads as up. A key that is
// down gives -128, which has the high bit of the low byte set and is negative, so callers can test
// the sign.
short GetKeyState(int virtualKey) {
    TShiftState shift = vcl::CurrentKeyShift;
    if (!shift) {
        const Qt::KeyboardModifiers m = QGuiApplication::keyboardModifiers();
        if (m & Qt::ShiftModifier) shift |= ssShift;
        if (m & Qt::AltModifier) shift |= ssAlt;
        if (m & Qt::ControlModifier) shift |= ssCtrl;
    }
    TShiftState bit = 0;
    if (virtualKey == VK_SHIFT) bit = ssShift;
    else if (virtualKey == VK_CONTROL) bit = ssCtrl;
    else if (virtualKey == VK_MENU) bit = ssAlt;
    return (shift & bit) ? static_cast<short>(-128) : 0;
}

namespace {

// What a WM_KEYDOWN message carries by address in LParam. It lives on PreviewKey's stack, so
// nobody may keep the pointer after the message has been handled.
struct KeyInfo {
    WORD key;
    TShiftState shift;
    TWinControl* target;
};

// Translates a Qt key by its offset in the range: Key_C is Key_A + 2 and gives 'C'. A result of 0
// means the key has no counterpart, and PreviewKey then leaves it to Qt without telling the form.
WORD VirtualKey(int qtKey) {
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return static_cast<WORD>('A' + (qtKey - Qt::Key_A));
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return static_cast<WORD>('0' + (qtKey - Qt::Key_0));
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) return static_cast<WORD>(VK_F1 + (qtKey - Qt::Key_F1));
    switch (qtKey) {
        case Qt::Key_Escape: return VK_ESCAPE;
        case Qt::Key_Return:
        case Qt::Key_Enter: return VK_RETURN;
        case Qt::Key_Tab: return VK_TAB;
        case Qt::Key_Backspace: return VK_BACK;
        case Qt::Key_Space: return VK_SPACE;
        case Qt::Key_Left: return VK_LEFT;
        case Qt::Key_Right: return VK_RIGHT;
        case Qt::Key_Up: return VK_UP;
        case Qt::Key_Down: return VK_DOWN;
        case Qt::Key_Home: return VK_HOME;
        case Qt::Key_End: return VK_END;
        case Qt::Key_PageUp: return VK_PRIOR;
        case Qt::Key_PageDown: return VK_NEXT;
        case Qt::Key_Insert: return VK_INSERT;
        case Qt::Key_Delete: return VK_DELETE;
        default: return 0;
    }
}

// Key preview, the controls' key events and the dialog keys of the forms: one look at every key
// press before Qt delivers it (and before it propagates to the parents).
bool PreviewKey(QObject* obj, QEvent* e) {
    if (e->type() != QEvent::KeyPress || !obj->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(obj);
    TControl* c = vcl::ControlOf(w);
    TForm* f = c ? c->ParentForm() : nullptr;
    if (!f) return false;
    auto* ke = static_cast<QKeyEvent*>(e);
    KeyInfo ki{VirtualKey(ke->key()), 0, dynamic_cast<TWinControl*>(c)};
    if (!ki.key) return false;
    if (ke->modifiers() & Qt::ShiftModifier) ki.shift |= ssShift;
    if (ke->modifiers() & Qt::AltModifier) ki.shift |= ssAlt;
    if (ke->modifiers() & Qt::ControlModifier) ki.shift |= ssCtrl;
    // A handler may delete the widget the key was meant for. The guard then goes null and the key
    // counts as handled, because Qt must not deliver it to a widget that is gone.
    QPointer<QWidget> guard(w);
    // The application's message hook sees the key first, with the modifier state of this key.
    if (Application && Application->OnMessage) {
        // Saved rather than reset to zero, so that a key previewed while the hook runs an event
        // loop of its own puts the outer key's state back.
        const TShiftState saved = vcl::CurrentKeyShift;
        vcl::CurrentKeyShift = ki.shift;
        TMessage hm{WM_KEYDOWN, ki.key, 0, 0};
        bool handled = false;
        GuardedCall([&] { Application->OnMessage(hm, handled); });
        vcl::CurrentKeyShift = saved;
        if (handled || !guard) return true;
    }
    // The message ends in TForm::DefaultHandler, which reads `ki` through LParam and sets Result
    // to 1 when the key has been used up.
    TMessage m{WM_KEYDOWN, ki.key, reinterpret_cast<intptr_t>(&ki), 0};
    f->MainWndProc(m);
    return m.Result != 0 || !guard;
}

// A key or a mouse button pressed begins a user action: what it reads of the databases is what
// was committed before it (sys::UserActions).
void NoteUserInput(const QEvent* e) {
    const QEvent::Type type = e->type();
    if (type == QEvent::KeyPress || type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)
        sys::BeginUserAction();
}

// The application object Initialize creates when there is none. Looking at keys in notify comes
// before the widget's own event filters and key handling.
class App : public QApplication {
public:
    App(int& argc, char** argv) : QApplication(argc, argv) {}
    bool notify(QObject* receiver, QEvent* e) override {
        NoteUserInput(e);
        // Returning without the base call stops the key altogether: neither the receiver nor its
        // parents get it.
        if (e->type() == QEvent::KeyPress && PreviewKey(receiver, e)) return true;
        return QApplication::notify(receiver, e);
    }
};

// For a Qt application object made elsewhere: the same look through an event filter, once per
// event (the filter sees an event again for each parent it propagates to).
class AppFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* obj, QEvent* e) override {
        NoteUserInput(e);
        if (e->type() != QEvent::KeyPress || !obj->isWidgetType()) return false;
        QWidget* fw = QApplication::focusWidget();
        auto* w = static_cast<QWidget*>(obj);
        // With a focus widget, the press is looked at when it reaches that widget; without one,
        // when it reaches a window. The parents the event climbs to afterwards are passed over, so
        // handlers do not run twice for one press.
        if (fw ? w != fw : !w->isWindow()) return false;
        return PreviewKey(obj, e);
    }
};

// Walks the controls depth first in their list order, which decides the button DialogKey picks
// when several qualify. Forms nested in this one are not entered, so their buttons do not answer
// this form's keys.
void CollectButtons(TWinControl* parent, std::vector<TButton*>& out) {
    for (int i = 0; i < parent->ControlCount(); ++i) {
        TControl* c = parent->Controls(i);
        if (auto* b = dynamic_cast<TButton*>(c)) out.push_back(b);
        if (auto* wc = dynamic_cast<TWinControl*>(c); wc && !dynamic_cast<TForm*>(c)) CollectButtons(wc, out);
    }
}

// Qt's isVisible and isEnabled take the parents into account, so a button on a hidden or disabled
// panel does not count as showing.
bool Showing(const TControl* c) {
    const QWidget* w = c->Widget();
    return w && w->isVisible() && w->isEnabled();
}

}  // namespace

// ---- TForm ----

TForm::TForm(TComponent* owner) : TWinControl(owner) {
    // These members hold heap-allocated QPointers behind untyped pointers, so each use casts them
    // back, and the destructor frees them. A QPointer goes null by itself when Qt deletes the
    // window it names.
    mdiSub_ = new QPointer<QMdiSubWindow>();
    activeBefore_ = new QPointer<QWidget>();
    maximisedUnder_ = new QPointer<QMdiSubWindow>();
    QWidget* parentWindow = nullptr;
    if (auto* of = dynamic_cast<TForm*>(owner)) parentWindow = of->Widget();
    auto* w = new QWidget(parentWindow, Qt::Window);
    // Closing must not delete the widget; Close decides whether the form hides, minimises or goes.
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    // bounds_ holds left, top, width and height in that order.
    bounds_[2] = 320;
    bounds_[3] = 240;
    SetWidget(w);
    FontChanged();
    if (Screen) Screen->AddForm(this);
    // Posted rather than called, because derived constructors have not run yet and OnCreate may
    // need what they set up. If the form is shown before the message arrives, EnsureCreated has
    // run already and the message does nothing more.
    QCoreApplication::postEvent(w, new vcl::MessageEvent(kCreateMsg, 0, 0));
}

TForm::~TForm() {
    // OnDestroy runs first, while the form's controls are still whole.
    DoDestroy();
    // No handler of the form's controls runs while they are taken down.
    std::function<void(TComponent*)> mark = [&](TComponent* o) {
        // The walk follows ownership and not parenthood, and goes through non-visual components
        // too, so controls owned further down are marked as well.
        for (int i = 0; i < o->ComponentCount(); ++i) {
            if (auto* c = dynamic_cast<TControl*>(o->Components(i))) c->destroying_ = true;
            mark(o->Components(i));
        }
    };
    destroying_ = true;
    mark(this);
    if (Screen) Screen->RemoveForm(this);
    if (Application) Application->FormDestroyed(this);
    // Ends a modal loop that is still running on this form. ShowModal then finds its guard null
    // and leaves without touching the members.
    if (loop_) static_cast<QEventLoop*>(loop_)->quit();
    auto* sub = static_cast<QPointer<QMdiSubWindow>*>(mdiSub_);
    if (QMdiSubWindow* s = sub->data()) {
        // The event hook and the state signal are cut before the sub-window is deleted; otherwise
        // its last events would call into a form that is half taken down.
        vcl::UnhookWidget(s);
        QObject::disconnect(s, &QMdiSubWindow::windowStateChanged, nullptr, nullptr);
        HandBackMaximised();
        delete s;
    }
    delete sub;
    delete static_cast<QPointer<QWidget>*>(activeBefore_);
    delete static_cast<QPointer<QMdiSubWindow>*>(maximisedUnder_);
}

// The frame around a form hosted in the main form's child area, or null for a form with a window
// of its own. Many methods use it as the test for a hosted child.
QMdiSubWindow* TForm::Sub() const {
    if (!mdiSub_) return nullptr;
    return static_cast<QPointer<QMdiSubWindow>*>(mdiSub_)->data();
}
// The widget that carries position, title and visibility: the frame for a hosted child, else the
// form's own widget. For a hosted child, bounds_ therefore includes the frame.
QWidget* TForm::WindowWidget() const {
    if (QMdiSubWindow* s = Sub()) return s;
    return Widget();
}

void TForm::EnsureCreated() {
    if (created_) return;
    // Set before the call, so an OnCreate handler that shows the form does not start itself again.
    // It also stays set when the handler throws, so creation is not retried.
    created_ = true;
    DoCreate();
}

void TForm::DoCreate() {
    if (OnCreate) OnCreate(this);
}

void TForm::DoDestroy() {
    if (destroyed_) return;
    destroyed_ = true;
    // Guarded because this runs from the destructor, which an exception must not leave.
    if (OnDestroy) GuardedCall([this] { OnDestroy(this); });
}

// Turns the Qt events of the form's window into messages. Events may come from the form's widget
// or from the frame hooked in EnsureMdiChild, so `obj` is compared with both.
bool TForm::QtEvent(QObject* obj, QEvent* e) {
    if (obj == Widget() && e->type() == vcl::MessageEvent::TypeId() &&
        static_cast<vcl::MessageEvent*>(e)->msg == kCreateMsg) {
        GuardedCall([this] { EnsureCreated(); });
        return true;
    }
    if (obj == WindowWidget()) {
        switch (e->type()) {
            case QEvent::Close:
                // Qt's own closing is refused. QtClose sends WM_CLOSE instead, which leads to
                // Close with its query and close action.
                e->ignore();
                QtClose();
                return true;
            // A child window's activation follows the child area (see EnsureMdiChild): the
            // frame's own activation reaches every visible child and says nothing of which one
            // the user works in.
            case QEvent::WindowActivate:
                if (!Sub()) QtActivate(true);
                break;
            case QEvent::WindowDeactivate:
                if (!Sub()) QtActivate(false);
                break;
            case QEvent::Show: QtShown(true); break;
            case QEvent::Hide: QtShown(false); break;
            case QEvent::Resize:
            case QEvent::Move: QtResized(); break;
            default: break;
        }
    } else if (obj == Widget() && Sub() && e->type() == QEvent::Resize) {
        // The frame and the widget inside it change size separately, and the controls are laid out
        // in the inner one, so its resize needs a layout of its own.
        AlignControls();
    }
    return TControl::QtEvent(obj, e);
}

// Like the other Qt... methods below, this sends a message through MainWndProc instead of acting
// directly; DefaultHandler does the work at the end of that path.
void TForm::QtClose() {
    TMessage m{WM_CLOSE, 0, 0, 0};
    MainWndProc(m);
}
void TForm::QtActivate(bool active) {
    TMessage m{WM_ACTIVATE, active ? 1u : 0u, 0, 0};
    MainWndProc(m);
}
void TForm::QtShown(bool shown) {
    TMessage m{WM_SHOWWINDOW, shown ? 1u : 0u, 0, 0};
    MainWndProc(m);
}
void TForm::QtResized() {
    QWidget* ww = WindowWidget();
    if (!ww) return;
    const QRect g = ww->geometry();
    // SetBounds stores the new size before it moves the window. The resize event that follows
    // finds no difference here, so WM_SIZE is not sent a second time for the same change.
    const bool sized = g.width() != bounds_[2] || g.height() != bounds_[3];
    bounds_[0] = g.x();
    bounds_[1] = g.y();
    bounds_[2] = g.width();
    bounds_[3] = g.height();
    if (sized) {
        AlignControls();
        TMessage m{WM_SIZE, 0, 0, 0};
        MainWndProc(m);
    }
}
void TForm::QtRelease() { delete this; }

void TForm::DefaultHandler(TMessage& m) {
    switch (m.Msg) {
        case WM_COMMAND:
            // With WParam 0xFFFF, LParam is the address of a std::function that is run on the
            // spot, so the function must live until the message has been handled.
            if (m.WParam == 0xFFFF && m.LParam) (*reinterpret_cast<const std::function<void()>*>(m.LParam))();
            break;
        case WM_CLOSE: Close(); break;
        case WM_ACTIVATE:
            if (m.WParam) Activate(); else Deactivate();
            break;
        case WM_SHOWWINDOW:
            if (m.WParam) DoShow(); else DoHide();
            break;
        case WM_SIZE:
            if (OnResize) OnResize(this);
            break;
        // A key is offered to the form's preview handler, then to the target control, then to the
        // default and cancel buttons. A handler that sets the key to 0 ends the chain, and Result
        // then tells PreviewKey to keep the key from Qt.
        case WM_KEYDOWN: {
            auto* ki = reinterpret_cast<KeyInfo*>(m.LParam);
            // Without a KeyInfo there is nothing to dispatch, and Result is left as it was.
            if (!ki) break;
            WORD key = ki->key;
            if (KeyPreview && OnKeyDown) OnKeyDown(this, key, ki->shift);
            if (key && ki->target && ki->target != this) ki->target->DoKeyDown(key, ki->shift);
            if (key && (key == VK_RETURN || key == VK_ESCAPE) && DialogKey(key, ki->shift)) key = 0;
            m.Result = key == 0 ? 1 : 0;
            break;
        }
        default: break;
    }
}

// Clicks the button that answers Escape or Return and tells whether there was one. False lets the
// key go on to Qt.
bool TForm::DialogKey(WORD key, TShiftState shift) {
    std::vector<TButton*> buttons;
    CollectButtons(this, buttons);
    if (key == VK_ESCAPE) {
        for (TButton* b : buttons)
            if (b->Cancel && Showing(b)) { b->Click(); return true; }
        return false;
    }
    if (key == VK_RETURN) {
        QWidget* fw = QApplication::focusWidget();
        // A multi-line editor needs Return for its line breaks, so the default button must not
        // take it.
        if (qobject_cast<QPlainTextEdit*>(fw)) return false;
        // A button of this form that has the focus answers Return ahead of the one marked Default.
        if (auto* b = dynamic_cast<TButton*>(vcl::ControlOf(fw)); b && b->ParentForm() == this && Showing(b)) {
            b->Click();
            return true;
        }
        for (TButton* b : buttons)
            if (b->Default && Showing(b)) { b->Click(); return true; }
    }
    return false;
}

void TForm::DoShow() { if (OnShow) OnShow(this); }
void TForm::DoHide() { if (OnHide) OnHide(this); }
void TForm::Activate() { if (OnActivate) OnActivate(this); }
void TForm::Deactivate() { if (OnDeactivate) OnDeactivate(this); }
void TForm::DoClose(TCloseAction& action) { if (OnClose) OnClose(this, action); }

// An MDI frame asks its children first and stops at the first refusal; its own OnCloseQuery is
// asked only when all of them agreed. `can` is true on entry to the handler, so a handler that
// leaves it alone allows the closing.
bool TForm::CloseQuery() {
    bool can = true;
    if (formStyle_ == fsMDIForm)
        for (int i = 0; i < MDIChildCount() && can; ++i) can = MDIChildren(i)->CloseQuery();
    if (can && OnCloseQuery) OnCloseQuery(this, can);
    return can;
}

void TForm::Close() {
    // A modal form is not closed here. The result ends the inner loop, and ShowModal then runs
    // CloseQuery and DoClose itself.
    if (inShowModal_) {
        SetModalResult(mrCancel);
        return;
    }
    if (!CloseQuery()) return;
    // The action OnClose starts from: hide for an ordinary form; for an MDI child, minimise when
    // it has that button, else nothing. The handler may replace it.
    TCloseAction action = caHide;
    if (formStyle_ == fsMDIChild) action = (borderIcons_ & biMinimize) ? caMinimize : caNone;
    DoClose(action);
    if (action == caNone) return;
    // For the main form, an action other than caNone ends the application, so it is neither hidden
    // nor freed here.
    if (Application && Application->MainForm() == this) {
        Application->Terminate();
        return;
    }
    switch (action) {
        case caHide: Hide(); break;
        case caMinimize: SetWindowState(wsMinimized); break;
        case caFree: Release(); break;
        default: break;
    }
}

void TForm::Release() {
    if (releasing_) return;
    // Makes a second call harmless. SetVisible reads it too, and leaves the handing back of a
    // maximised child to the destructor.
    releasing_ = true;
    Hide();
    // If the form is deleted before the queued call runs, its widget is gone too, and the guard
    // keeps the call from touching `this`.
    QPointer<QWidget> guard(Widget());
    // The deletion waits for a later turn of the event loop, so a handler of this form may call
    // Release and still return into a living object.
    QMetaObject::invokeMethod(qApp, [guard, this] {
        if (guard) delete this;
    }, Qt::QueuedConnection);
}

// A result other than mrNone also ends the loop of ShowModal. Outside ShowModal loop_ is null and
// the value is only stored.
void TForm::SetModalResult(TModalResult r) {
    modalResult_ = r;
    if (r != mrNone && loop_) static_cast<QEventLoop*>(loop_)->quit();
}

// Shows the form and runs an inner event loop until a result is set and the close query and
// handler accept it. A form that is already modal, visible or disabled is refused with an
// exception before any modal state is touched.
TModalResult TForm::ShowModal() {
    EnsureCreated();
    QWidget* ww = WindowWidget();
    if (inShowModal_ || (ww && ww->isVisible()) || !Enabled())
        throw EInvalidOperation("Cannot make a visible window modal");
    // Called before Show, so that the window remembered for reactivation is the one active before
    // this form. Both ways out below pair it with ModalFinished.
    Application->ModalStarted();
    inShowModal_ = true;
    modalResult_ = mrNone;
    ww->setWindowModality(Qt::ApplicationModal);
    // Handlers run by the loop may delete the form. Once the guard is null, only locals and
    // Application may be used.
    QPointer<QWidget> guard(Widget());
    Show();
    QEventLoop loop;
    loop_ = &loop;
    TCloseAction action = caHide;
    for (;;) {
        // OnShow may have set a result already. Entering the loop then would wait for a quit that
        // has been and gone.
        if (modalResult_ == mrNone) loop.exec();
        if (!guard) break;
        // Terminate ends nested loops as well. The form then leaves without asking CloseQuery,
        // with mrCancel unless a result was set.
        if (Application->Terminated()) {
            if (modalResult_ == mrNone) modalResult_ = mrCancel;
            break;
        }
        if (modalResult_ != mrNone) {
            // caNone stands unless CloseQuery agrees, so a refusal, or an exception thrown from
            // the query, clears the result and sends the form back to its loop.
            action = caNone;
            GuardedCall([&] {
                if (CloseQuery()) {
                    action = caHide;
                    DoClose(action);
                }
            });
            if (action == caNone) modalResult_ = mrNone;
            else break;
        }
    }
    if (!guard) {
        Application->ModalFinished();
        return mrCancel;
    }
    // The loop is a local, so the pointer must be cleared before hiding runs handlers that could
    // set a result.
    loop_ = nullptr;
    Hide();
    ww->setWindowModality(Qt::NonModal);
    inShowModal_ = false;
    Application->ModalFinished();
    // Release deletes later from the event loop, so modalResult_ can still be read on the next
    // line.
    if (action == caFree) Release();
    return modalResult_;
}

void TForm::Show() {
    // OnCreate must have run before the form becomes visible, even if the message posted by the
    // constructor has not arrived yet.
    EnsureCreated();
    SetVisible(true);
    if (QWidget* ww = WindowWidget()) {
        if (QGuiApplication::platformName() != QLatin1String("offscreen")) ww->raise();
        ww->activateWindow();
    }
}

void TForm::Hide() { SetVisible(false); }

void TForm::ApplyWindowFlags() {
    QWidget* w = Widget();
    // A hosted child keeps the plain widget flags its frame needs, so border style and icons are
    // not applied to it here.
    if (!w || Sub()) return;
    flagsDirty_ = false;
    Qt::WindowFlags f = Qt::Window;
    switch (borderStyle_) {
        case bsNone: f |= Qt::FramelessWindowHint; break;
        case bsDialog: f = Qt::Dialog; break;
        case bsToolWindow:
        case bsSizeToolWin: f = Qt::Tool; break;
        default: break;
    }
    if (borderStyle_ != bsNone) {
        // CustomizeWindowHint switches off Qt's default title bar buttons, so those added below
        // are the ones asked for. A bsDialog form gets neither minimise nor maximise, and maximise
        // needs bsSizeable.
        f |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (borderIcons_ & biSystemMenu) f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if ((borderIcons_ & biMinimize) && borderStyle_ != bsDialog) f |= Qt::WindowMinimizeButtonHint;
        if ((borderIcons_ & biMaximize) && (borderStyle_ == bsSizeable)) f |= Qt::WindowMaximizeButtonHint;
    }
    if (formStyle_ == fsStayOnTop) f |= Qt::WindowStaysOnTopHint;
    // setWindowFlags hides a visible window, so its state is read before and the window shown
    // again after.
    const bool wasVisible = w->isVisible();
    w->setWindowFlags(f);
    if (wasVisible) w->show();
    ApplyFixedSize();
}

void TForm::ApplyFixedSize() {
    QWidget* ww = WindowWidget();
    if (!ww) return;
    const bool fixed = borderStyle_ == bsSingle || borderStyle_ == bsDialog || borderStyle_ == bsToolWindow ||
                       borderStyle_ == bsNone;
    // The size is locked only in the normal state. A locked window could not be maximised, and
    // pendingState_ covers a form that has yet to be shown in another state.
    if (fixed && WindowState() == wsNormal && pendingState_ == wsNormal) {
        ww->setFixedSize(bounds_[2], bounds_[3]);
    } else {
        ww->setMinimumSize(0, 0);
        ww->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
}

// Moves an fsMDIChild form into the main form's child area, once. Without a main form that has
// such an area, it stays a window of its own.
void TForm::EnsureMdiChild() {
    if (formStyle_ != fsMDIChild || Sub()) return;
    TForm* mf = Application ? Application->MainForm() : nullptr;
    if (!mf || mf == this || !mf->mdiArea_) return;
    QWidget* w = Widget();
    // A widget with the window flag would stay top-level, so the flag is dropped before the area
    // takes it in.
    w->setWindowFlags(Qt::Widget);
    QMdiSubWindow* s = mf->mdiArea_->addSubWindow(w);
    s->setAttribute(Qt::WA_DeleteOnClose, false);
    s->setWindowTitle(vcl::ToQ(Caption()));
    // The child shows the main window's icon (or none), never the toolkit's own.
    const QIcon icon = mf->WindowWidget() ? mf->WindowWidget()->windowIcon() : QIcon();
    QPixmap blank(1, 1);
    blank.fill(Qt::transparent);
    s->setWindowIcon(icon.isNull() ? QIcon(blank) : icon);
    *static_cast<QPointer<QMdiSubWindow>*>(mdiSub_) = s;
    // The child is activated when it becomes the area's current child, and deactivated when
    // another one does; clicking the frame's own controls changes neither.
    QObject::connect(s, &QMdiSubWindow::windowStateChanged, s, [this](Qt::WindowStates before, Qt::WindowStates now) {
        // The signal also reports changes such as maximising; the exclusive or lets only a change
        // of the active bit through.
        if ((before ^ now) & Qt::WindowActive) QtActivate((now & Qt::WindowActive) != 0);
    });
    // Brings the frame's close, show, move and resize events to QtEvent, as those of the form's
    // own widget.
    HookWidget(s);
    s->setGeometry(bounds_[0], bounds_[1], bounds_[2], bounds_[3]);
}

void TForm::ApplyPosition() {
    if (positioned_) return;
    // The Position rule applies to the first showing only; later ones keep the place the form has
    // by then.
    positioned_ = true;
    QWidget* ww = WindowWidget();
    if (!ww || Sub()) return;
    QRect area;
    if (QScreen* s = QGuiApplication::primaryScreen()) area = s->availableGeometry();
    // A 320 x 240 form on a 1920 x 1080 area that starts at 0, 0 gets left 800 and top 420.
    auto centreOn = [&](const QRect& r) {
        SetBounds(r.x() + (r.width() - bounds_[2]) / 2, r.y() + (r.height() - bounds_[3]) / 2, bounds_[2], bounds_[3]);
    };
    // An absent or hidden form gives an invalid rectangle, which makes the cases below fall back
    // to the screen.
    auto formRect = [](TForm* f) -> QRect {
        if (!f || !f->WindowWidget() || !f->WindowWidget()->isVisible()) return QRect();
        return f->WindowWidget()->frameGeometry();
    };
    switch (Position) {
        case poScreenCenter:
        case poDesktopCenter: centreOn(area); break;
        case poMainFormCenter: {
            QRect r = formRect(Application ? Application->MainForm() : nullptr);
            centreOn(r.isValid() && Application->MainForm() != this ? r : area);
            break;
        }
        case poOwnerFormCenter: {
            QRect r = formRect(dynamic_cast<TForm*>(Owner()));
            centreOn(r.isValid() ? r : area);
            break;
        }
        case poDesigned: ww->move(bounds_[0], bounds_[1]); break;
        default: break;
    }
}

void TForm::CentreOnParent(TForm* parent) {
    QWidget* ww = WindowWidget();
    if (!ww || Sub()) return;
    auto shownFrame = [ww](QWidget* w) -> QRect {
        return w && w != ww && w->isVisible() ? w->frameGeometry() : QRect();
    };
    // The first visible window wins: the given parent's, then the active one, then the main
    // form's. The primary screen is the last resort. The form's own window is passed over, since
    // it cannot be centred on itself.
    QRect target = shownFrame(parent ? parent->WindowWidget() : nullptr);
    if (!target.isValid()) target = shownFrame(QApplication::activeWindow());
    if (!target.isValid() && Application && Application->MainForm())
        target = shownFrame(Application->MainForm()->WindowWidget());
    if (!target.isValid())
        if (QScreen* s = QGuiApplication::primaryScreen()) target = s->availableGeometry();
    if (!target.isValid()) return;
    // The frame (title bar and borders) around the client area counts in the centring.
    const QRect frame = ww->frameGeometry(), client = ww->geometry();
    // The frame may not be known before the window has been shown, so bounds_ sets the least size
    // to count with.
    const int fw = std::max(frame.width(), bounds_[2]), fh = std::max(frame.height(), bounds_[3]);
    // SetBounds places the client area, so its offset inside the frame is added. With a target 800
    // wide at 0, a frame of 316 and a border of 8, left is 242 + 8 = 250.
    const int left = target.x() + (target.width() - fw) / 2 + (client.x() - frame.x());
    const int top = target.y() + (target.height() - fh) / 2 + (client.y() - frame.y());
    SetBounds(left, top, bounds_[2], bounds_[3]);
}

void TForm::SetVisible(bool v) {
    visible_ = v;
    if (v) {
        // The order matters: hosting comes first because hosted children skip the window flags,
        // and sizing comes before positioning because centring needs the final size.
        EnsureMdiChild();
        if (flagsDirty_) ApplyWindowFlags();
        if (AutoSize) AutoSizeNow();
        ApplyPosition();
        QWidget* ww = WindowWidget();
        if (!ww) return;
        if (QMdiSubWindow* s = Sub()) {
            // The area restores its maximised child when another child comes over it.
            if (!s->isVisible()) {
                // Remembered before this child is shown, because the area has restored the sibling
                // by the time HandBackMaximised needs to know which one it was.
                QMdiSubWindow* under = nullptr;
                if (QMdiArea* area = s->mdiArea())
                    for (QMdiSubWindow* o : area->subWindowList())
                        if (o != s && o->isVisible() && o->isMaximized()) under = o;
                *static_cast<QPointer<QMdiSubWindow>*>(maximisedUnder_) = under;
            }
            Widget()->show();
        } else if (!ww->isVisible()) {
            // Taken before the window is shown, since showing it may change the active window.
            // ActivateNextWindow returns to this one.
            QWidget* active = QApplication::activeWindow();
            *static_cast<QPointer<QWidget>*>(activeBefore_) = active != ww ? active : nullptr;
        }
        // A state set while the form was hidden takes effect here.
        switch (pendingState_) {
            case wsMaximized: ww->showMaximized(); break;
            case wsMinimized: ww->showMinimized(); break;
            default: ww->show(); break;
        }
        AlignControls();
    } else if (QWidget* ww = WindowWidget()) {
        // Both facts are read before hide, which changes them.
        const bool wasActive = !Sub() && ww->isVisible() && QApplication::activeWindow() == ww;
        const bool shownChild = Sub() && ww->isVisible();
        ww->hide();
        if (wasActive) ActivateNextWindow();
        // A released child hands back once it is gone, after what its destruction sends.
        if (shownChild && !releasing_) HandBackMaximised();
    }
}

// A child that goes gives the maximised child it was shown over its maximised state back, as the
// desktop's child area keeps a maximised child maximised while others come and go over it. Once
// the going has run its course (the loop's next turn), that child becomes the area's active one
// and is told so last, after whatever the going child sent: its toolbar set-up is the one shown.
// Nothing changes when it was closed meanwhile or another shown child is maximised now.
void TForm::HandBackMaximised() {
    // The slot is emptied on the first call, so hiding a child and then deleting it hands back
    // once.
    auto* slot = static_cast<QPointer<QMdiSubWindow>*>(maximisedUnder_);
    QPointer<QMdiSubWindow> under = *slot;
    *slot = nullptr;
    if (!under) return;
    // The target is the context of the queued call, so Qt drops the call if that sub-window is
    // deleted first.
    QMetaObject::invokeMethod(under.data(), [under] {
        QMdiArea* area = under ? under->mdiArea() : nullptr;
        if (!area || !under->isVisible()) return;
        for (QMdiSubWindow* o : area->subWindowList())
            if (o != under && o->isVisible() && o->isMaximized()) return;
        if (!under->isMaximized()) under->showMaximized();
        // Making the active child active again changes no state and sends no signal, so in that
        // case the form is told directly.
        const bool wasActive = area->activeSubWindow() == under;
        area->setActiveSubWindow(under);
        if (wasActive)
            if (auto* f = dynamic_cast<TForm*>(vcl::ControlOf(under->widget()))) f->QtActivate(true);
    }, Qt::QueuedConnection);
}

// An active window that hides hands the activation on, as the desktop does: to its owner form,
// else to the window that was active when it was shown, else to the main window. The window
// system may otherwise leave no window active, and the user's keys would go nowhere.
void TForm::ActivateNextWindow() {
    QWidget* ww = WindowWidget();
    QWidget* now = QApplication::activeWindow();
    // If another visible window has become active already, that choice stands.
    if (now && now != ww && now->isVisible()) return;
    auto usable = [ww](QWidget* w) { return w && w != ww && w->isVisible() && w->isEnabled(); };
    QWidget* next = nullptr;
    if (auto* owner = dynamic_cast<TForm*>(Owner()); owner && usable(owner->Widget()->window()))
        next = owner->Widget()->window();
    if (!next && usable(static_cast<QPointer<QWidget>*>(activeBefore_)->data()))
        next = static_cast<QPointer<QWidget>*>(activeBefore_)->data();
    TForm* main = Application ? Application->MainForm() : nullptr;
    if (!next && main && usable(main->WindowWidget())) next = main->WindowWidget();
    if (next) next->activateWindow();
}

bool TForm::Active() const {
    QWidget* ww = WindowWidget();
    return ww && ww->isActiveWindow();
}

void TForm::BringToFront() {
    if (QWidget* ww = WindowWidget()) {
        if (QGuiApplication::platformName() != QLatin1String("offscreen")) ww->raise();
        ww->activateWindow();
    }
    if (QMdiSubWindow* s = Sub()) {
        if (auto* area = s->mdiArea()) area->setActiveSubWindow(s);
    }
}

void TForm::SetBounds(int left, int top, int width, int height) {
    width = std::max(0, width);
    height = std::max(0, height);
    // Compared before bounds_ is overwritten; a mere move sends no WM_SIZE and lays out nothing.
    const bool sized = width != bounds_[2] || height != bounds_[3];
    bounds_[0] = left;
    bounds_[1] = top;
    bounds_[2] = width;
    bounds_[3] = height;
    if (QWidget* ww = WindowWidget()) {
        // The old fixed size would hold the window back, so the limits are renewed before the
        // geometry is set.
        if (sized) ApplyFixedSize();
        ww->setGeometry(left, top, width, height);
    }
    if (sized) {
        AlignControls();
        TMessage m{WM_SIZE, 0, 0, 0};
        MainWndProc(m);
    }
}

int TForm::ClientWidth() const {
    // For a hosted child bounds_ covers the frame, so the client size comes from the inner widget.
    // Otherwise bounds_ is the client size itself.
    if (Sub() && Widget()) return Widget()->width();
    return bounds_[2];
}
int TForm::ClientHeight() const {
    if (Sub() && Widget()) return Widget()->height();
    return bounds_[3];
}
// Adds the difference between outer and client width: with bounds 320 and client 304, asking for
// 400 sets bounds to 416.
void TForm::SetClientWidth(int w) { SetBounds(bounds_[0], bounds_[1], w + (bounds_[2] - ClientWidth()), bounds_[3]); }
void TForm::SetClientHeight(int h) { SetBounds(bounds_[0], bounds_[1], bounds_[2], h + (bounds_[3] - ClientHeight())); }

void TForm::AutoSizeNow() {
    int w = 0, h = 0;
    for (int i = 0; i < ControlCount(); ++i) {
        TControl* c = Controls(i);
        if (!c->Visible()) continue;
        // Controls aligned to the top or bottom do not count for the width, and those at the left
        // or right not for the height, because they stretch with the form and would keep it from
        // shrinking.
        if (c->Align() == alNone || c->Align() == alLeft || c->Align() == alRight) w = std::max(w, c->BoundsRight());
        if (c->Align() == alNone || c->Align() == alTop || c->Align() == alBottom) h = std::max(h, c->BoundsBottom());
    }
    SetClientWidth(w + padding_[2] + BorderWidth());
    SetClientHeight(h + padding_[3] + BorderWidth());
}

void TForm::SetCaption(const AnsiString& c) {
    TControl::SetCaption(c);
    if (QWidget* ww = WindowWidget()) ww->setWindowTitle(vcl::ToQ(c));
    if (Widget()) Widget()->setWindowTitle(vcl::ToQ(c));
}

void TForm::SetColor(TColor c) { TControl::SetColor(c); }

void TForm::SetEnabled(bool e) {
    TControl::SetEnabled(e);
}

void TForm::SetBorderStyle(TFormBorderStyle s) {
    borderStyle_ = s;
    // A hidden form only notes the change, and SetVisible applies it. A visible one is changed at
    // once.
    flagsDirty_ = true;
    if (Widget() && Widget()->isVisible()) ApplyWindowFlags();
}
void TForm::SetBorderIcons(TBorderIcons icons) {
    borderIcons_ = icons;
    flagsDirty_ = true;
    if (Widget() && Widget()->isVisible()) ApplyWindowFlags();
}

TWindowState TForm::WindowState() const {
    QWidget* ww = WindowWidget();
    // A hidden window has no useful state of its own, so the one it will be shown with is
    // reported.
    if (!ww || !ww->isVisible()) return pendingState_;
    const Qt::WindowStates s = ww->windowState();
    if (s & Qt::WindowMinimized) return wsMinimized;
    if (s & Qt::WindowMaximized) return wsMaximized;
    return wsNormal;
}

void TForm::SetWindowState(TWindowState s) {
    // Stored before ApplyFixedSize, which reads it to lift the size limits ahead of maximising or
    // minimising.
    pendingState_ = s;
    QWidget* ww = WindowWidget();
    if (!ww) return;
    ApplyFixedSize();
    if (!ww->isVisible()) return;
    switch (s) {
        case wsMaximized: ww->showMaximized(); break;
        case wsMinimized: ww->showMinimized(); break;
        default: ww->showNormal(); break;
    }
}

void TForm::SetFormStyle(TFormStyle s) {
    formStyle_ = s;
    // The child area is made once and stays, even if the style is changed again later.
    if (s == fsMDIForm && !mdiArea_) {
        mdiArea_ = new QMdiArea(Widget());
        mdiArea_->setViewMode(QMdiArea::SubWindowView);
        mdiArea_->show();
        AlignControls();
    }
    flagsDirty_ = true;
}

void TForm::SetMDIColor(TColor c) {
    if (mdiArea_) mdiArea_->setBackground(QBrush(vcl::ToQColor(c)));
}

void TForm::AlignRemainder(int x, int y, int w, int h) {
    if (mdiArea_) mdiArea_->setGeometry(x, y, w, h);
}

void TForm::SetIconFile(const AnsiString& path) {
    QWidget* w = WindowWidget();
    if (!w) return;
    if (path.IsEmpty()) {
        w->setWindowIcon(QIcon());
        return;
    }
    TBitmap bmp;
    // A picture that cannot be loaded leaves the present icon in place.
    try {
        bmp.LoadFromFile(path);
        w->setWindowIcon(QIcon(QPixmap::fromImage(bmp.Image())));
    } catch (const Exception&) {
    }
}

TWinControl* TForm::ActiveControl() const {
    // A Qt window remembers its focus widget while it is inactive, so this answers for background
    // forms too. The control set last is the fallback.
    if (QWidget* ww = WindowWidget()) {
        if (auto* c = dynamic_cast<TWinControl*>(vcl::ControlOf(ww->focusWidget()))) return c;
    }
    return activeControl_;
}
void TForm::SetActiveControl(TWinControl* c) {
    activeControl_ = c;
    if (c) c->SetFocus();
}

int TForm::MDIChildCount() const { return mdiArea_ ? static_cast<int>(mdiArea_->subWindowList().size()) : 0; }
TForm* TForm::MDIChildren(int i) const {
    if (!mdiArea_) return nullptr;
    const auto list = mdiArea_->subWindowList();
    // An index outside the list gives null, as does a sub-window whose widget belongs to no form.
    if (i < 0 || i >= list.size()) return nullptr;
    return dynamic_cast<TForm*>(vcl::ControlOf(list[i]->widget()));
}
TForm* TForm::ActiveMDIChild() const {
    if (!mdiArea_ || !mdiArea_->activeSubWindow()) return nullptr;
    return dynamic_cast<TForm*>(vcl::ControlOf(mdiArea_->activeSubWindow()->widget()));
}

// ---- TApplication ----

TApplication::TApplication() : TComponent(nullptr) {}
TApplication::~TApplication() = default;

// May be called repeatedly: Run and MessageBox both do. The Qt application is created if there is
// none, and style, font and focus tracking are set up on the first call.
void TApplication::Initialize() {
    bool own = false;
    if (!qApp) {
        // QApplication keeps referring to argc and argv for its whole life, so they are static.
        static int argc = 1;
        static char arg0[] = "tervix";
        static char* argv[] = {arg0, nullptr};
        // The embedded web browser shares the application's graphics contexts; this must be set
        // before the application object exists.
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        new App(argc, argv);
        // Comes after the application object, because its constructor may take the number format
        // from the system's locale.
        sys::UseCNumericLocale();
        own = true;
    }
    static bool hooked = false;
    if (hooked) return;
    hooked = true;
    if (QStyle* s = QStyleFactory::create(QStringLiteral("Fusion"))) QApplication::setStyle(s);
    QApplication::setFont(vcl::ToQFont(TFont()));
    // The library's own App looks at keys in notify; adding the filter there would preview each
    // press twice.
    if (!own && !dynamic_cast<App*>(qApp)) qApp->installEventFilter(new AppFilter(qApp));
    // The old control's exit comes before the new one's entry, and the screen is told last, so
    // OnActiveControlChange runs after both. Forms themselves get neither exit nor entry.
    QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget* old, QWidget* now) {
        if (auto* o = dynamic_cast<TWinControl*>(vcl::ControlOf(old)); o && !dynamic_cast<TForm*>(o)) o->DoExit();
        auto* n = dynamic_cast<TWinControl*>(vcl::ControlOf(now));
        if (n && !dynamic_cast<TForm*>(n)) n->DoEnter();
        if (Screen) Screen->FocusChanged(n);
    });
}

int TApplication::Run() {
    Initialize();
    // Ending a Qt loop before it has started has no effect, so a Terminate during start-up is
    // caught by the flag.
    if (terminated_) return exitCode_;
    if (mainForm_ && ShowMainForm) mainForm_->Show();
    QApplication::exec();
    return exitCode_;
}

// Handles what is waiting and returns, while HandleMessage below sleeps until there is an event.
void TApplication::ProcessMessages() { QCoreApplication::processEvents(QEventLoop::AllEvents); }
void TApplication::HandleMessage() { QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents); }

void TApplication::Terminate(int exitCode) {
    // ShowModal and Run read this flag, since ending the loops alone does not tell them why they
    // ended.
    terminated_ = true;
    exitCode_ = exitCode;
    QCoreApplication::exit(exitCode);
}

void TApplication::HandleException(const std::exception& e) {
    // EAbort ends an operation silently, so it is neither reported nor passed to OnException.
    if (dynamic_cast<const EAbort*>(&e)) return;
    try {
        // An exception from the handler or from the message box is swallowed here, as this is the
        // last stop for errors.
        if (OnException) OnException(this, e);
        else ShowException(e);
    } catch (...) {
    }
}

void TApplication::HandleUnknownException() {
    const Exception e("Unknown exception");
    HandleException(e);
}

void TApplication::ShowException(const std::exception& e) {
    AnsiString text(e.what());
    // AnsiString counts from 1, so the character at Length() is the last one. "Disk full" becomes
    // "Disk full.", and a text that ends in a full stop is left alone.
    if (!text.IsEmpty() && text[text.Length()] != '.') text += ".";
    MessageBox(text, Title.IsEmpty() ? AnsiString("tervix") : Title, MB_OK | MB_ICONERROR);
}

int TApplication::MessageBox(const AnsiString& text, const AnsiString& caption, int flags) {
    // The hook comes before Initialize, so a box answered through it needs no Qt application.
    if (MessageBoxHook) return MessageBoxHook(text, caption, flags);
    Initialize();
    QMessageBox box;
    box.setTextFormat(Qt::PlainText);
    box.setWindowTitle(vcl::ToQ(caption));
    box.setText(vcl::ToQ(text));
    // The flags pack two choices: the second hex digit picks the icon and the lowest one the
    // buttons. A value not listed gives no icon or a lone OK button.
    switch (flags & 0xF0) {
        case MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
        case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
        case MB_ICONWARNING: box.setIcon(QMessageBox::Warning); break;
        case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
        default: break;
    }
    switch (flags & 0x0F) {
        case MB_OKCANCEL: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
        case MB_YESNO: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
        default: box.setStandardButtons(QMessageBox::Ok); break;
    }
    ModalStarted();
    const int r = box.exec();
    ModalFinished();
    switch (r) {
        case QMessageBox::Cancel: return IDCANCEL;
        case QMessageBox::Yes: return IDYES;
        case QMessageBox::No: return IDNO;
        default: return IDOK;
    }
}

namespace {
// The windows that were active when the open modal windows began, innermost last.
std::vector<QPointer<QWidget>>& ModalActivations() {
    static std::vector<QPointer<QWidget>> windows;
    return windows;
}
}  // namespace

// An entry is added even when no window is active, so that each ModalFinished removes the entry of
// its own modal window.
void TApplication::ModalStarted() {
    ++modalLevel_;
    ModalActivations().emplace_back(qApp ? QApplication::activeWindow() : nullptr);
}

void TApplication::ModalFinished() {
    if (modalLevel_ > 0) --modalLevel_;
    auto& windows = ModalActivations();
    if (windows.empty()) return;
    QPointer<QWidget> before = windows.back();
    windows.pop_back();
    // The earlier window may have been deleted or hidden meanwhile; the activation is then left as
    // it is.
    if (before && before->isVisible() && QApplication::activeWindow() != before) {
        before->activateWindow();
    }
}

void TApplication::FormDestroyed(TForm* f) {
    // Keeps MainForm from handing out a deleted form. The form's destructor calls this.
    if (mainForm_ == f) mainForm_ = nullptr;
}

// ---- TScreen ----

TScreen::TScreen() : TComponent(nullptr) {}

TForm* TScreen::ActiveForm() const {
    QWidget* w = QApplication::activeWindow();
    // Null when the active window is not a form, for example a message box.
    return dynamic_cast<TForm*>(vcl::ControlOf(w));
}

TWinControl* TScreen::ActiveControl() const {
    if (auto* c = dynamic_cast<TWinControl*>(vcl::ControlOf(QApplication::focusWidget()))) return c;
    return activeControl_;
}

void TScreen::SetCursor(TCursor c) {
    if (!qApp) {
        cursor_ = c;
        return;
    }
    // Qt stacks override cursors. Removing the previous one first keeps at most one from here on
    // the stack, so going back to crDefault restores the normal cursor in one step.
    if (cursor_ != crDefault) QApplication::restoreOverrideCursor();
    cursor_ = c;
    if (c == crHourGlass) QApplication::setOverrideCursor(Qt::WaitCursor);
    else if (c == crHandPoint) QApplication::setOverrideCursor(Qt::PointingHandCursor);
    else if (c != crDefault) QApplication::setOverrideCursor(Qt::ArrowCursor);
}

int TScreen::PixelsPerInch() const {
    // An override wins over the screen's value, which is rounded to the nearest whole number: 95.6
    // gives 96. Without an application or screen the answer is 96.
    if (ppiOverride_ > 0) return ppiOverride_;
    if (qApp)
        if (QScreen* s = QGuiApplication::primaryScreen()) return static_cast<int>(s->logicalDotsPerInch() + 0.5);
    return 96;
}

int TScreen::Width() const {
    if (qApp)
        if (QScreen* s = QGuiApplication::primaryScreen()) return s->geometry().width();
    return 1024;
}
int TScreen::Height() const {
    if (qApp)
        if (QScreen* s = QGuiApplication::primaryScreen()) return s->geometry().height();
    return 768;
}

void TScreen::RemoveForm(TForm* f) {
    forms_.erase(std::remove(forms_.begin(), forms_.end(), f), forms_.end());
    // Forgets a control of the departing form, which would otherwise be returned by ActiveControl
    // after its deletion.
    if (activeControl_ && activeControl_->ParentForm() == f) activeControl_ = nullptr;
}

void TScreen::FocusChanged(TWinControl* now) {
    if (now == activeControl_) return;
    // Stored before the event, so a handler that asks for the active control can get the new one,
    // or null when no control has the focus.
    activeControl_ = now;
    if (OnActiveControlChange) GuardedCall([this] { OnActiveControlChange(this); });
}
