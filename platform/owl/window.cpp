/*
 * Puts the window and dialog classes on top of Qt widgets. A window object and its widget live
 * separately: Create builds the widget, applies the settings stored so far, creates the children
 * and then calls SetupWindow; Destroy cuts the links between the two before Qt deletes the widget
 * later. In between, Host passes Qt's paint, size, mouse, close and posted events to the window. A
 * dialog builds its controls from a template and finds them again by an object name made from
 * their number. Execute runs it modally in a nested event loop, or through a hook when one is set,
 * until CloseWindow gives the result.
 */
#include "platform/owl/window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QEventLoop>
#include <QFrame>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QValidator>
#include <map>

#include "platform/owl/dc.h"
#include "platform/owl/qtbridge.h"
#include "platform/owl/validate.h"

namespace owl {

namespace {
// The number is registered once and kept, so the posting side and Host::event compare the same
// type.
QEvent::Type msgType() {
    static int t = QEvent::registerEventType();
    return static_cast<QEvent::Type>(t);
}
struct MsgEvent : QEvent {
    MsgEvent(unsigned m, uintptr_t w, intptr_t l) : QEvent(msgType()), msg(m), wp(w), lp(l) {}
    unsigned msg;
    uintptr_t wp;
    intptr_t lp;
};
}  // namespace

// The widget of a TWindow: hands its events to the window.
class Host : public QWidget {
public:
    Host(TWindow* w, QWidget* parent, Qt::WindowFlags f) : QWidget(parent, f), win(w) {}
    // Reached with `win` set when Qt deletes the widget on its own, for example along with a
    // parent widget; the window is then told. Destroy clears `win` first, so this stays silent
    // there.
    ~Host() override {
        if (win) win->hostWidgetGone();
    }
    TWindow* win;

protected:
    bool event(QEvent* e) override {
        if (e->type() == msgType() && win) {
            auto* m = static_cast<MsgEvent*>(e);
            win->EvMessage(m->msg, m->wp, m->lp);
            return true;
        }
        return QWidget::event(e);
    }
    void paintEvent(QPaintEvent*) override {
        if (win) win->hostPaint();
    }
    void resizeEvent(QResizeEvent* e) override {
        if (win) win->hostSize(e->size().width(), e->size().height());
    }
    // An ignored event keeps the widget open. A dialog takes this way too: its EvClose has already
    // closed it through EvCommand and returns false.
    void closeEvent(QCloseEvent* e) override {
        if (win && !win->hostClose()) e->ignore();
        else e->accept();
    }
    void contextMenuEvent(QContextMenuEvent* e) override {
        if (win && win->systemMenu()) win->systemMenu()->exec(e->globalPos());
    }
    void mouse(unsigned msg, QMouseEvent* e) {
        if (!win) return;
        // Qt's buttons() is the state after the event, so a left release arrives with bit 1
        // already clear. The callers below report any button other than the right one as the left.
        unsigned keys = (e->buttons() & Qt::LeftButton ? 1 : 0) | (e->buttons() & Qt::RightButton ? 2 : 0);
        win->EvMouse(msg, keys, {e->position().toPoint().x(), e->position().toPoint().y()});
    }
    void mousePressEvent(QMouseEvent* e) override { mouse(e->button() == Qt::RightButton ? WM_RBUTTONDOWN : WM_LBUTTONDOWN, e); }
    void mouseReleaseEvent(QMouseEvent* e) override { mouse(e->button() == Qt::RightButton ? WM_RBUTTONUP : WM_LBUTTONUP, e); }
    void mouseMoveEvent(QMouseEvent* e) override { mouse(WM_MOUSEMOVE, e); }
};

QWidget* NewHost(TWindow* w, QWidget* parent, bool topLevelDialog) {
    EnsureApplication();
    // Qt::Dialog makes a window of its own even with a parent, whereas a plain widget with a
    // parent is embedded in it.
    Qt::WindowFlags f = topLevelDialog ? Qt::Dialog : (parent ? Qt::Widget : Qt::Window);
    auto* h = new Host(w, parent, f);
    return h;
}

void PostTo(QWidget* w, unsigned msg, uintptr_t wp, intptr_t lp) {
    // Qt takes over the event and deletes it after delivery, so it must come from new. Events
    // still waiting when the widget is deleted are dropped with it.
    QCoreApplication::postEvent(w, new MsgEvent(msg, wp, lp));
}

// One horizontal unit is 1.5 pixels and one vertical unit 1.625, rounded down by the integer
// division: 7 units give 10 pixels across and 11 down.
int DluX(int x) { return x * 3 / 2; }
int DluY(int y) { return y * 13 / 8; }

namespace {
// Built on first use, so templates may be registered while other static objects are still being
// set up. A map keeps its entries in place, so a pointer from FindDialogTemplate survives later
// registrations; registering the same name again changes the entry behind it.
std::map<std::string, TDlgTemplate>& templates() {
    static std::map<std::string, TDlgTemplate> t;
    return t;
}

QKeySequence keyOf(const TAccel& a) {
    int k = 0;
    Qt::KeyboardModifiers mods;
    switch (a.key) {
        case VK_ESCAPE: k = Qt::Key_Escape; break;
        case VK_PRIOR: k = Qt::Key_PageUp; break;
        case VK_NEXT: k = Qt::Key_PageDown; break;
        case VK_END: k = Qt::Key_End; break;
        case VK_HOME: k = Qt::Key_Home; break;
        case VK_LEFT: k = Qt::Key_Left; break;
        case VK_UP: k = Qt::Key_Up; break;
        case VK_RIGHT: k = Qt::Key_Right; break;
        case VK_DOWN: k = Qt::Key_Down; break;
        // The keypad modifier ties the shortcut to the plus of the numeric pad and keeps it apart
        // from the one on the main keyboard.
        case VK_ADD: k = Qt::Key_Plus; mods |= Qt::KeypadModifier; break;
        case VK_SUBTRACT: k = Qt::Key_Minus; mods |= Qt::KeypadModifier; break;
        case VK_F1: k = Qt::Key_F1; break;
        // Letters and digits have the same codes in Qt as in ASCII, with letters in upper case:
        // 'A' is 0x41 in both.
        default: k = a.key; break;
    }
    if (a.alt) mods |= Qt::AltModifier;
    if (a.shift) mods |= Qt::ShiftModifier;
    return QKeySequence(QKeyCombination(mods, static_cast<Qt::Key>(k)));
}

QCursor cursorOf(const std::string& name) {
    if (name == "WAIT") return QCursor(Qt::WaitCursor);
    // Tests for the beginning of the name, so a MAGNIFY name other than the two listed still gets
    // the plain magnifier. A picture that can't be loaded gives a cross.
    if (name.rfind("MAGNIFY", 0) == 0) {
        const char* file = name == "MAGNIFY_PLUS" ? "magnify_plus.png" : name == "MAGNIFY_MINUS" ? "magnify_minus.png" : "magnify.png";
        QImage img = SkinImage(file);
        if (!img.isNull()) return QCursor(QPixmap::fromImage(img), 12, 12);
        return QCursor(Qt::CrossCursor);
    }
    return QCursor(Qt::ArrowCursor);
}
}  // namespace

void RegisterDialogTemplate(const TDlgTemplate& t) { templates()[t.name] = t; }
const TDlgTemplate* FindDialogTemplate(const char* name) {
    auto it = templates().find(name ? name : "");
    return it == templates().end() ? nullptr : &it->second;
}

}  // namespace owl

TWaitCursor::TWaitCursor() {
    // Without a QApplication there is no cursor to set. `on_` remembers whether one was pushed,
    // because Qt keeps override cursors on a stack and each push needs its own restore.
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        on_ = true;
    }
}

TWaitCursor::~TWaitCursor() {
    if (on_) QApplication::restoreOverrideCursor();
}

// ---- TWindow ----------------------------------------------------------------------------------

TWindow::TWindow(TWindow* parent, const char* title) : parent_(parent), title_(title ? title : "") {
    // Only links the two objects; no widget exists before Create. The parent keeps a plain pointer
    // and does not delete its children.
    if (parent_) parent_->adoptChild(this);
}

TWindow::~TWindow() {
    // Children may outlive their parent, so they lose their link to it and won't call dropChild on
    // a dead object. The list itself must stay until Destroy has run, which uses it to clear the
    // children's widget pointers.
    for (TWindow* c : children_) c->parent_ = nullptr;
    if (parent_) parent_->dropChild(this);
    Destroy();
    delete sysMenu_;
}

// Changes the links between the window objects only; a widget that already exists keeps its Qt
// parent.
void TWindow::SetParent(TWindow* parent) {
    if (parent_ == parent) return;
    if (parent_) parent_->dropChild(this);
    parent_ = parent;
    if (parent_) parent_->adoptChild(this);
}

void TWindow::adoptChild(TWindow* w) { children_.push_back(w); }
void TWindow::dropChild(TWindow* w) { std::erase(children_, w); }

QWidget* TWindow::MakeWidget(QWidget* parentWidget) { return owl::NewHost(this, parentWidget, false); }

bool TWindow::Create() {
    if (widget_) return true;
    owl::EnsureApplication();
    // A parent that has no widget yet yields null here, and the new widget then becomes a window
    // of its own.
    QWidget* pw = parent_ ? parent_->GetWidget() : nullptr;
    widget_ = MakeWidget(pw);
    if (!widget_) return false;
    if (!title_.empty()) widget_->setWindowTitle(owl::ToQ(title_.c_str()));
    // 0xFFFFFFFF stands for "no colour set" and leaves the palette alone.
    if (bkgnd_ != 0xFFFFFFFF) SetBkgndColor(bkgnd_);
    if (!cursor_.empty()) SetCursorName(cursor_.c_str());
    widget_->setEnabled(enabled_);
    SetAccelerators(accels_);
    rememberActiveWindow();
    // Works on a copy, since creating a child can run code that adds or removes children and would
    // upset a loop over the list itself.
    for (TWindow* c : std::vector<TWindow*>(children_))
        if (!c->IsCreated()) c->Create();
    SetupWindow();
    // SetupWindow may already have closed the window, so success is judged by whether the widget
    // is still there.
    return widget_ != nullptr;
}

void TWindow::rememberActiveWindow() {
    // Only a hidden top-level window has a predecessor worth noting; once it is visible, it may be
    // the active one itself. The QPointer turns null if the noted widget is deleted meanwhile.
    if (!widget_ || !widget_->isWindow() || widget_->isVisible()) return;
    QWidget* active = QApplication::activeWindow();
    if (active == widget_) return;
    activeBefore_ = std::make_shared<QPointer<QWidget>>(active);
}

// A top-level window that goes while it is active hands the activation back to the window that
// was active before it: the window system may leave no window active, and the user's keys would
// go nowhere.
void TWindow::handBackActivation(QWidget* going) {
    if (!activeBefore_ || QApplication::activeWindow() != going) return;
    QWidget* before = static_cast<QPointer<QWidget>*>(activeBefore_.get())->data();
    going->hide();
    if (before && before != going && before->isVisible()) before->activateWindow();
}

void TWindow::Destroy() {
    if (!widget_) return;
    QWidget* w = widget_;
    // Cleared before anything else, so calls that come back here while the widget is going find
    // nothing left to do.
    widget_ = nullptr;
    if (auto* h = dynamic_cast<owl::Host*>(w)) h->win = nullptr;
    // Qt deletes these child widgets along with this one, so their windows forget them now. The
    // windows themselves live on and can be created again.
    for (TWindow* c : children_)
        if (c->widget_ && c->widget_->parentWidget() == w) {
            if (auto* h = dynamic_cast<owl::Host*>(c->widget_)) h->win = nullptr;
            c->widget_ = nullptr;
        }
    // Timers, shortcuts and buttons of the widget must not reach the window object any more.
    w->blockSignals(true);
    for (QObject* o : w->findChildren<QObject*>()) o->blockSignals(true);
    // Must come before the widget is hidden, as it does nothing unless the widget is still the
    // active window.
    handBackActivation(w);
    w->hide();
    // Destroy may be running inside an event or a signal of this very widget, such as a button
    // click, so the deletion waits for the event loop.
    w->deleteLater();
}

void TWindow::SetCaption(const char* title) {
    title_ = title ? title : "";
    if (widget_) widget_->setWindowTitle(owl::ToQ(title_.c_str()));
}

void TWindow::Show(bool show) {
    if (!widget_) return;
    if (show) rememberActiveWindow();
    else handBackActivation(widget_);
    widget_->setVisible(show);
    // The frame's size is known once shown: place the window's outer rectangle again.
    if (show && widget_->isWindow() && pendingRect_.Width() > 0) {
        TRect r = pendingRect_;
        pendingRect_ = {};
        MoveWindow(r);
    }
}
bool TWindow::IsVisible() const { return widget_ && widget_->isVisible(); }
void TWindow::EnableWindow(bool enable) {
    enabled_ = enable;
    if (widget_) widget_->setEnabled(enable);
}
// Before Create the wish stored by EnableWindow answers; afterwards Qt does, which also reports
// false when a parent widget is disabled.
bool TWindow::IsWindowEnabled() const { return widget_ ? widget_->isEnabled() : enabled_; }
void TWindow::Invalidate() {
    if (widget_) widget_->update();
}
void TWindow::UpdateWindow() {
    if (widget_) widget_->repaint();
}
TRect TWindow::GetWindowRect() const {
    if (!widget_) return {};
    QRect g = widget_->isWindow() ? widget_->frameGeometry() : widget_->geometry();
    // The right and bottom edges are exclusive, while QRect's are the last pixel: left 10 and
    // width 100 give right() 109 and an edge of 110.
    return {g.left(), g.top(), g.right() + 1, g.bottom() + 1};
}
void TWindow::MoveWindow(const TRect& r) {
    if (!widget_) return;
    if (widget_->isWindow()) {
        // A hidden window may not know its frame yet, so the rectangle is kept for Show to apply
        // again.
        if (!widget_->isVisible()) pendingRect_ = r;
        widget_->move(r.left, r.top);
        QRect fg = widget_->frameGeometry(), g = widget_->geometry();
        // The rectangle is the outer one but resize() takes the inside, so the frame is
        // subtracted: an outer width of 400 with 8 pixels of frame leaves 392. The size never
        // drops below 1.
        widget_->resize(std::max(1, r.Width() - (fg.width() - g.width())), std::max(1, r.Height() - (fg.height() - g.height())));
    } else {
        widget_->setGeometry(r.left, r.top, r.Width(), r.Height());
    }
}
TSize TWindow::GetClientSize() const { return widget_ ? TSize{widget_->width(), widget_->height()} : TSize{}; }

void TWindow::SetBkgndColor(TColorRef c) {
    bkgnd_ = c;
    if (widget_ && c != 0xFFFFFFFF) {
        widget_->setAutoFillBackground(true);
        QPalette p = widget_->palette();
        // Red sits in the lowest byte and blue in the third, so 0x0000FF is red.
        p.setColor(QPalette::Window, QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
        widget_->setPalette(p);
    }
}

void TWindow::SetCursorName(const char* name) {
    cursor_ = name ? name : "";
    if (widget_) widget_->setCursor(owl::cursorOf(cursor_));
}

void TWindow::SetAccelerators(const std::vector<TAccel>& table) {
    accels_ = table;
    if (!widget_) return;
    // The shortcuts of the earlier table go first. Two shortcuts with the same keys would be
    // ambiguous to Qt, and `activated` would not fire for either.
    for (QShortcut* s : widget_->findChildren<QShortcut*>(QStringLiteral("owlAccel"), Qt::FindDirectChildrenOnly)) delete s;
    for (const TAccel& a : accels_) {
        auto* s = new QShortcut(owl::keyOf(a), widget_);
        s->setObjectName(QStringLiteral("owlAccel"));
        s->setContext(Qt::WindowShortcut);
        int cmd = a.command;
        // The widget is the context of the connection, so the captured window pointer is not used
        // once the widget has gone.
        QObject::connect(s, &QShortcut::activated, widget_, [this, cmd] { EvCommand(cmd); });
    }
}

void TWindow::PostMessage(unsigned msg, uintptr_t wParam, intptr_t lParam) {
    // A message to a window without a widget is dropped, not kept for a later Create.
    if (widget_) owl::PostTo(widget_, msg, wParam, lParam);
}

void TWindow::CloseWindow(int) { Destroy(); }

void TWindow::EvPaint() {
    if (!widget_ || !paints_) return;
    TWindowDC dc(widget_);
    Paint(dc);
}

bool TWindow::hostClose() {
    // The window manager may ask for closing even without a close button, so the request is
    // refused here as well.
    if (closeGreyed_) return false;
    return EvClose();
}

void TWindow::AddSystemMenuSeparator() {
    // The menu is made on first use and has no Qt parent; the window's destructor deletes it, so
    // it outlasts a Destroy and a new Create.
    if (!sysMenu_) sysMenu_ = new QMenu;
    sysMenu_->addSeparator();
}

void TWindow::AddSystemMenuItem(int id, const char* text, bool checked) {
    if (!sysMenu_) sysMenu_ = new QMenu;
    QAction* a = sysMenu_->addAction(owl::ToQ(text));
    a->setData(id);
    // Every item is checkable, so Qt has already flipped its mark when EvSysCommand runs. A
    // handler that wants another state sets it with CheckSystemMenuItem.
    a->setCheckable(true);
    a->setChecked(checked);
    QObject::connect(a, &QAction::triggered, [this, id] { EvSysCommand(id); });
    // The name lookup keeps it to one Alt+Space shortcut however many items are added.
    if (widget_ && !widget_->findChild<QShortcut*>(QStringLiteral("owlSysMenu"))) {
        auto* s = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Space), widget_);
        s->setObjectName(QStringLiteral("owlSysMenu"));
        QObject::connect(s, &QShortcut::activated, widget_, [this] {
            if (sysMenu_ && widget_) sysMenu_->popup(widget_->mapToGlobal(QPoint(0, 0)));
        });
    }
}

namespace {
QAction* findAction(QMenu* m, int id) {
    if (!m) return nullptr;
    // Separators are skipped because their empty data reads as 0 and would pass for an item
    // numbered 0.
    for (QAction* a : m->actions())
        if (!a->isSeparator() && a->data().toInt() == id) return a;
    return nullptr;
}
}  // namespace

void TWindow::CheckSystemMenuItem(int id, bool checked) {
    if (QAction* a = findAction(sysMenu_, id)) a->setChecked(checked);
}
bool TWindow::IsSystemMenuItemChecked(int id) const {
    QAction* a = findAction(sysMenu_, id);
    return a && a->isChecked();
}
bool TWindow::HasSystemMenuItem(int id) const { return findAction(sysMenu_, id) != nullptr; }

// Qt hides a visible window when one of its flags changes, so this belongs before Show.
void TWindow::GreySystemClose() {
    closeGreyed_ = true;
    if (widget_ && widget_->isWindow()) {
        widget_->setWindowFlag(Qt::WindowCloseButtonHint, false);
    }
}

// ---- TDialog ----------------------------------------------------------------------------------

namespace {
// One hook serves all dialogs of the process; an empty one means that Execute runs its own event
// loop.
std::function<int(TDialog&)>& executeHook() {
    static std::function<int(TDialog&)> h;
    return h;
}
// The name is the only link between an item's number and its control: number 5 is found as
// "item5". MakeWidget, Item and GetFocusItem must agree on it.
QString itemName(int id) { return QStringLiteral("item%1").arg(id); }

// An edit's validator as Qt's: the text after a change goes through IsValidInput (completed
// when it grew, so a deletion is not filled in again), and IsValid tells a complete text.
class ValidatorBridge : public QValidator {
public:
    ValidatorBridge(std::shared_ptr<TValidator> v, QLineEdit* edit) : QValidator(edit), v_(std::move(v)) {
        last_ = owl::FromQ(edit->text());
        // Also follows texts set by the program, so the next keystroke is compared with what
        // really stands in the edit.
        QObject::connect(edit, &QLineEdit::textChanged, this, [this](const QString& t) { last_ = owl::FromQ(t); });
    }
    State validate(QString& input, int& pos) const override {
        std::string text = owl::FromQ(input);
        // With a picture "##-##", typing the 2 of "12" makes the text grow and may fill it to
        // "12-". Deleting the "-" gives "12" again, now shorter than before, so it isn't put back.
        // A replacement of equal length doesn't fill either.
        const bool grew = text.size() > last_.size();
        if (!v_->IsValidInput(text, !grew)) return Invalid;
        const QString now = owl::ToQ(text.c_str());
        if (now != input) {
            input = now;
            // A rewritten text puts the cursor at its end, behind the literals filled in.
            pos = static_cast<int>(input.size());
        }
        return v_->IsValid(text.c_str()) ? Acceptable : Intermediate;
    }

private:
    std::shared_ptr<TValidator> v_;
    std::string last_;
};

// Sends an edit's focus changes to its dialog once the focus has moved.
class EditNotifier : public QObject {
public:
    EditNotifier(QObject* parent, std::function<void(int)> notify) : QObject(parent), notify_(std::move(notify)) {}
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::FocusOut || e->type() == QEvent::FocusIn) {
            const int code = e->type() == QEvent::FocusOut ? EN_KILLFOCUS : EN_SETFOCUS;
            // Queued, so the handler runs from the event loop and not in the middle of the focus
            // change. The edit is the receiver, so a notice still waiting when it is deleted is
            // dropped.
            QMetaObject::invokeMethod(watched, [n = notify_, code] { n(code); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    std::function<void(int)> notify_;
};
}  // namespace

void TDialog::SetExecuteHook(std::function<int(TDialog&)> hook) { executeHook() = std::move(hook); }
bool TDialog::HasExecuteHook() { return static_cast<bool>(executeHook()); }

TDialog::TDialog(TWindow* parent, const char* templateName)
    : TWindow(parent, nullptr), tmpl_(owl::FindDialogTemplate(templateName)) {
    if (tmpl_) title_ = tmpl_->caption ? tmpl_->caption : "";
}

TDialog::~TDialog() = default;

// Takes effect when the widget is built: MakeWidget puts these items behind those of the template.
void TDialog::AddItem(const TDlgItem& item) { extra_.push_back(item); }

QWidget* TDialog::MakeWidget(QWidget* parentWidget) {
    // The dialog hangs on the top-level window around the parent, even when the parent is an
    // embedded widget.
    QWidget* w = owl::NewHost(this, parentWidget ? parentWidget->window() : nullptr, true);
    // An unknown template name leaves a bare dialog without controls.
    if (!tmpl_) return w;
    w->setFixedSize(owl::DluX(tmpl_->w), owl::DluY(tmpl_->h));
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(11);
    w->setFont(f);
    std::vector<TDlgItem> items = tmpl_->items;
    items.insert(items.end(), extra_.begin(), extra_.end());
    for (const TDlgItem& it : items) {
        QRect r(owl::DluX(it.x), owl::DluY(it.y), owl::DluX(it.w), owl::DluY(it.h));
        QWidget* c = nullptr;
        switch (it.kind) {
            case TDlgItem::Static: {
                auto* l = new QLabel(owl::ToQ(it.text), w);
                l->setTextFormat(Qt::PlainText);
                l->setAlignment((it.align == 1 ? Qt::AlignHCenter : it.align == 2 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
                c = l;
                break;
            }
            case TDlgItem::Button:
            case TDlgItem::DefButton: {
                auto* b = new QPushButton(w);
                QString cap = owl::ToQ(it.text);
                QImage face = it.face ? owl::SkinImage(it.face) : QImage();
                if (!face.isNull()) {
                    b->setIcon(QIcon(QPixmap::fromImage(face)));
                    b->setIconSize(QSize(r.width() - 6, r.height() - 6));
                    // A button with a picture has no text for Qt to take the Alt key from, so the
                    // key is read from the caption: "&Yes" gives Alt+Y.
                    b->setShortcut(QKeySequence::mnemonic(cap));
                } else {
                    b->setText(cap);
                }
                b->setDefault(it.kind == TDlgItem::DefButton);
                // Otherwise Qt would make the focused button the default one, and Enter would
                // press it instead of the DefButton.
                b->setAutoDefault(false);
                int id = it.id;
                QObject::connect(b, &QPushButton::clicked, w, [this, id] { EvCommand(id); });
                c = b;
                break;
            }
            case TDlgItem::Edit: {
                auto* e = new QLineEdit(w);
                const int id = it.id;
                // The widget may outlive the dialog object until Qt deletes it.
                std::weak_ptr<int> alive = alive_;
                e->installEventFilter(new EditNotifier(e, [this, id, alive](int code) {
                    if (!alive.expired() && !closed_) EvChildNotify(id, code);
                }));
                c = e;
                break;
            }
            case TDlgItem::Combo: c = new QComboBox(w); break;
            case TDlgItem::Panel: {
                auto* fr = new QFrame(w);
                fr->setFrameStyle(QFrame::Panel | QFrame::Sunken);
                c = fr;
                break;
            }
            case TDlgItem::Divider: {
                auto* fr = new QFrame(w);
                fr->setFrameStyle(QFrame::HLine | QFrame::Sunken);
                r.setHeight(2);
                c = fr;
                break;
            }
            case TDlgItem::Picture: {
                auto* l = new QLabel(w);
                QImage face = it.face ? owl::SkinImage(it.face) : QImage();
                if (!face.isNull()) l->setPixmap(QPixmap::fromImage(face));
                // The name is kept beside the picture because GetItemPicture can't get it back
                // from the pixels.
                l->setProperty("face", QString::fromLatin1(it.face ? it.face : ""));
                c = l;
                break;
            }
        }
        c->setObjectName(itemName(it.id));
        c->setGeometry(r);
    }
    // Limits and validators set before Create found no control, so they were only stored and are
    // applied now.
    for (auto [id, n] : limits_)
        if (auto* e = qobject_cast<QLineEdit*>(w->findChild<QWidget*>(itemName(id)))) e->setMaxLength(n);
    for (const auto& [id, v] : validators_)
        if (auto* e = qobject_cast<QLineEdit*>(w->findChild<QWidget*>(itemName(id))))
            e->setValidator(new ValidatorBridge(v, e));
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), w);
    // Escape takes the same way as a button numbered IDCANCEL, so both meet in EvCommand.
    QObject::connect(esc, &QShortcut::activated, w, [this] { EvCommand(IDCANCEL); });
    return w;
}

QWidget* TDialog::Item(int id) const { return widget_ ? widget_->findChild<QWidget*>(itemName(id)) : nullptr; }
bool TDialog::HasItem(int id) const { return Item(id) != nullptr; }

void TDialog::SetDlgItemText(int id, const char* text) {
    QWidget* c = Item(id);
    // A cast of a null pointer gives null, so an unknown number or a missing widget changes
    // nothing.
    if (auto* l = qobject_cast<QLabel*>(c)) l->setText(owl::ToQ(text));
    else if (auto* e = qobject_cast<QLineEdit*>(c)) e->setText(owl::ToQ(text));
    else if (auto* b = qobject_cast<QPushButton*>(c)) b->setText(owl::ToQ(text));
}

std::string TDialog::GetDlgItemText(int id) const {
    QWidget* c = Item(id);
    if (auto* l = qobject_cast<QLabel*>(c)) return owl::FromQ(l->text());
    if (auto* e = qobject_cast<QLineEdit*>(c)) return owl::FromQ(e->text());
    if (auto* b = qobject_cast<QPushButton*>(c)) return owl::FromQ(b->text());
    return {};
}

void TDialog::EnableDlgItem(int id, bool enable) {
    if (QWidget* c = Item(id)) c->setEnabled(enable);
}
bool TDialog::IsDlgItemEnabled(int id) const {
    QWidget* c = Item(id);
    return c && c->isEnabled();
}

void TDialog::SetItemLimit(int id, int chars) {
    limits_.emplace_back(id, chars);
    if (auto* e = qobject_cast<QLineEdit*>(Item(id))) e->setMaxLength(chars);
}

void TDialog::SetItemPicture(int id, const char* face) {
    QWidget* c = Item(id);
    QImage img = face ? owl::SkinImage(face) : QImage();
    if (auto* l = qobject_cast<QLabel*>(c)) {
        l->setPixmap(QPixmap::fromImage(img));
        l->setProperty("face", QString::fromLatin1(face ? face : ""));
    } else if (auto* b = qobject_cast<QPushButton*>(c)) {
        b->setIcon(QIcon(QPixmap::fromImage(img)));
        b->setProperty("face", QString::fromLatin1(face ? face : ""));
    }
}

std::string TDialog::GetItemPicture(int id) const {
    QWidget* c = Item(id);
    return c ? c->property("face").toString().toStdString() : std::string();
}

void TDialog::SetFocusItem(int id) {
    if (QWidget* c = Item(id)) c->setFocus();
}

int TDialog::GetFocusItem() const {
    if (!widget_) return 0;
    // The focus may sit in a widget inside a control, so the search climbs until it reaches a
    // direct child of the dialog, whose name holds the number. 0 means no item has the focus.
    for (QWidget* f = QApplication::focusWidget(); f; f = f->parentWidget()) {
        if (f->parentWidget() == widget_) {
            const QString name = f->objectName();
            return name.startsWith(QStringLiteral("item")) ? name.mid(4).toInt() : 0;
        }
    }
    return 0;
}

void TDialog::SetItemValidator(int id, TValidator* validator) {
    // The dialog takes over the validator. Sharing it with the ValidatorBridge keeps a replaced
    // one alive as long as an older bridge still refers to it.
    std::shared_ptr<TValidator> v(validator);
    bool replaced = false;
    for (auto& [item, old] : validators_)
        if (item == id) old = v, replaced = true;
    if (!replaced) validators_.emplace_back(id, v);
    applyValidator(id);
}

TValidator* TDialog::GetItemValidator(int id) const {
    for (const auto& [item, v] : validators_)
        if (item == id) return v.get();
    return nullptr;
}

void TDialog::applyValidator(int id) {
    auto* e = qobject_cast<QLineEdit*>(Item(id));
    if (!e) return;
    for (const auto& [item, v] : validators_)
        if (item == id) e->setValidator(v ? new ValidatorBridge(v, e) : nullptr);
}

void TDialog::ClickDlgItem(int id) {
    // Goes through Qt's own click, so the handler runs as it does for the user; a disabled button
    // ignores it.
    if (auto* b = qobject_cast<QPushButton*>(Item(id)))
        if (b->isEnabled()) b->click();
}

void TDialog::Center() {
    if (!widget_) return;
    QScreen* s = QGuiApplication::primaryScreen();
    QRect d = s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
    QSize sz = widget_->frameGeometry().size();
    // On a free area of 1024 by 768 at 0,0, a dialog of 300 by 200 lands at 362,284.
    widget_->move(d.left() + (d.width() - sz.width()) / 2, d.top() + (d.height() - sz.height()) / 2);
}

int TDialog::Execute() {
    result_ = 0;
    if (!Create()) return -1;
    // Set only after Create, so a first run whose SetupWindow calls CloseWindow destroys the
    // widget, Create fails and the result is -1.
    modal_ = true;
    closed_ = false;
    rememberActiveWindow();
    if (executeHook()) {
        int r = executeHook()(*this);
        // The hook's value counts only if it did not close the dialog; otherwise the result given
        // to CloseWindow stands.
        if (!closed_) result_ = r;
    } else if (widget_) {
        widget_->setWindowModality(Qt::ApplicationModal);
        widget_->show();
        QEventLoop loop;
        // The loop lives on the stack, so the pointer is valid only while exec runs and is cleared
        // right after it.
        loop_ = &loop;
        loop.exec(QEventLoop::DialogExec);
        loop_ = nullptr;
    }
    modal_ = false;
    // The window stays (hidden) until the object goes, so the caller can read its controls.
    if (widget_) {
        handBackActivation(widget_);
        widget_->hide();
    }
    return result_;
}

void TDialog::CloseWindow(int result) {
    result_ = result;
    closed_ = true;
    if (modal_) {
        // Only asks the loop to end; Execute goes on once the current handler has returned. The
        // widget is hidden but kept, whereas a dialog that isn't modal is destroyed below.
        if (loop_) static_cast<QEventLoop*>(loop_)->exit(result);
        if (widget_) handBackActivation(widget_);
        if (widget_) widget_->hide();
        return;
    }
    Destroy();
}

void TDialog::EvCommand(int id) {
    if (id == IDOK || id == IDCANCEL) CloseWindow(id);
}

bool TDialog::EvClose() {
    EvCommand(IDCANCEL);
    // False makes Host ignore Qt's close event, as EvCommand has already done the hiding or
    // destroying.
    return false;
}

void TDialog::SetComboItems(int id, const std::vector<std::string>& items, int selected) {
    auto* cb = qobject_cast<QComboBox*>(Item(id));
    if (!cb) return;
    cb->clear();
    for (const std::string& s : items) cb->addItem(owl::ToQ(s.c_str()));
    cb->setCurrentIndex(selected);
}
int TDialog::GetComboSelection(int id) const {
    auto* cb = qobject_cast<QComboBox*>(Item(id));
    // -1 means either that nothing is selected or that there is no such combo box.
    return cb ? cb->currentIndex() : -1;
}
void TDialog::SetComboSelection(int id, int index) {
    if (auto* cb = qobject_cast<QComboBox*>(Item(id))) cb->setCurrentIndex(index);
}
const char* TDialog::GetTemplateName() const { return tmpl_ ? tmpl_->name : ""; }
