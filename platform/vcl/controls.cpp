// TControl and TWinControl over QWidget; window messages; the exception barrier.
#include "platform/vcl/controls.h"

#include <QApplication>
#include <QCursor>
#include <QPointer>
#include <QWidget>
#include <algorithm>

#include "platform/vcl/forms.h"
#include "platform/vcl/qtbridge.h"

namespace {

using WidgetPtr = QPointer<QWidget>;

// Forwards the watched widget's events to its control.
class Hook : public QObject {
public:
    explicit Hook(TControl* c, QObject* parent) : QObject(parent), control(c) {}
    // False lets the event go on to the widget; this is also the answer once UnhookWidget has
    // cleared control.
    bool eventFilter(QObject* obj, QEvent* e) override { return control && control->QtEvent(obj, e); }
    TControl* control;
};

}  // namespace

// Cuts the hooks parented to w off from their control, so that events Qt sends during the widget's
// deletion do not call into a control whose destructor is running. Qt deletes the hooks themselves
// with w.
void vcl::UnhookWidget(QWidget* w) {
    if (!w) return;
    for (QObject* child : w->children())
        if (auto* h = dynamic_cast<Hook*>(child)) h->control = nullptr;
}

void GuardedCall(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        if (Application) Application->HandleException(e);
    } catch (...) {
        if (Application) Application->HandleUnknownException();
    }
}

// ---- TControl ----

TControl::TControl(TComponent* owner) : TComponent(owner) {
    widget_ = new WidgetPtr();
    // WndProc is looked up when a message arrives, so a subclass's override is used although this
    // is set in the base constructor. Code that replaces WindowProc must call the old one for
    // messages it does not handle, or Dispatch is not reached.
    WindowProc = [this](TMessage& m) { WndProc(m); };
    // Changing the control's own font ends the link to the parent's, so a later SetParent no
    // longer copies a parent font over it.
    font_.OnChange = [this] {
        parentFont_ = false;
        FontChanged();
    };
}

TControl::~TControl() {
    if (parent_) parent_->RemoveControl(this);
    auto* p = static_cast<WidgetPtr*>(widget_);
    // Null when Qt has already deleted the widget with its parent, which prevents a second delete.
    if (QWidget* w = p->data()) {
        vcl::BindWidget(w, nullptr);
        vcl::UnhookWidget(w);
        delete w;
    }
    delete p;
}

QWidget* TControl::Widget() const { return static_cast<WidgetPtr*>(widget_)->data(); }

// Needs a non-null widget, and bounds_ filled in beforehand. A shown widget without a parent would
// be a window of its own, so it stays hidden until SetParent places it.
void TControl::SetWidget(QWidget* w) {
    *static_cast<WidgetPtr*>(widget_) = w;
    vcl::BindWidget(w, this);
    HookWidget(w);
    w->setGeometry(bounds_[0], bounds_[1], bounds_[2], bounds_[3]);
    if (!parent_) w->hide();
}

void TControl::HookWidget(QWidget* w) {
    if (w) w->installEventFilter(new Hook(this, w));
}

bool TControl::QtEvent(QObject* obj, QEvent* e) {
    if (obj == Widget()) {
        if (e->type() == vcl::MessageEvent::TypeId()) {
            auto* me = static_cast<vcl::MessageEvent*>(e);
            TMessage m{me->msg, me->wParam, me->lParam, 0};
            bool handled = false;
            // The application-wide handler sees a posted message first and can stop it through
            // handled. It has its own barrier: if it throws before setting that, the message still
            // goes on to MainWndProc.
            if (Application && Application->OnMessage) GuardedCall([&] { Application->OnMessage(m, handled); });
            if (!handled) MainWndProc(m);
            return true;
        }
        if (e->type() == QEvent::FontChange) AdjustSize();
        if (e->type() == QEvent::MouseButtonDblClick && OnDblClick) FireNotify(OnDblClick);
    }
    return false;
}

void TControl::SetParent(TWinControl* parent) {
    if (parent == parent_) return;
    if (parent_) parent_->RemoveControl(this);
    parent_ = parent;
    QWidget* w = Widget();
    if (parent_) {
        parent_->InsertControl(this);
        if (parentFont_) font_.AssignQuiet(parent_->Font());
        if (w) {
            w->setParent(parent_->ClientWidget());
            // Qt moves a widget to the origin and hides it when its parent changes, so geometry
            // and visibility are applied again.
            w->setGeometry(bounds_[0], bounds_[1], bounds_[2], bounds_[3]);
            w->setVisible(visible_);
        }
        RequestParentAlign();
    } else if (w) {
        w->hide();
        w->setParent(nullptr);
    }
}

TForm* TControl::ParentForm() const {
    for (const TControl* c = this; c; c = c->parent_)
        if (auto* f = dynamic_cast<const TForm*>(c)) return const_cast<TForm*>(f);
    return nullptr;
}

int TControl::Left() const { return bounds_[0]; }
int TControl::Top() const { return bounds_[1]; }
int TControl::Width() const { return bounds_[2]; }
int TControl::Height() const { return bounds_[3]; }

// Negative sizes become 0, and unchanged bounds return early. An aligned control asks its parent
// for a new layout, which may override the values given: an alTop child set to 200 wide in a plain
// 300 wide parent returns to 300.
void TControl::SetBounds(int left, int top, int width, int height) {
    width = std::max(0, width);
    height = std::max(0, height);
    const bool sizeChanged = width != bounds_[2] || height != bounds_[3];
    const bool moved = left != bounds_[0] || top != bounds_[1];
    if (!sizeChanged && !moved) return;
    bounds_[0] = left;
    bounds_[1] = top;
    bounds_[2] = width;
    bounds_[3] = height;
    if (QWidget* w = Widget()) w->setGeometry(left, top, width, height);
    if (align_ != alNone) RequestParentAlign();
}

void TControl::SetAlign(TAlign a) {
    if (a == align_) return;
    align_ = a;
    RequestParentAlign();
}

void TControl::RequestParentAlign() {
    if (parent_ && align_ != alNone) parent_->AlignControls();
}

void TControl::SetVisible(bool v) {
    visible_ = v;
    // Without a parent only the flag is stored; SetParent applies it later.
    if (QWidget* w = Widget(); w && parent_) w->setVisible(v);
    RequestParentAlign();
}

void TControl::SetEnabled(bool e) {
    enabled_ = e;
    if (QWidget* w = Widget()) w->setEnabled(e);
}

void TControl::SetCaption(const AnsiString& c) {
    caption_ = c;
    AdjustSize();
}

void TControl::SetHint(const AnsiString& h) {
    hint_ = h;
    if (QWidget* w = Widget()) w->setToolTip(showHint_ ? vcl::ToQ(h) : QString());
}

void TControl::SetShowHint(bool s) {
    showHint_ = s;
    // Runs SetHint again with the stored text, since the tooltip is filled or emptied there.
    SetHint(hint_);
}

void TControl::SetColor(TColor c) {
    color_ = c;
    vcl::ApplyColor(Widget(), c);
}

void TControl::FontChanged() {
    if (QWidget* w = Widget()) {
        w->setFont(vcl::ToQFont(font_));
        vcl::ApplyTextColor(w, font_.Color());
    }
    AdjustSize();
}

void TControl::SetCursor(TCursor c) {
    cursor_ = c;
    if (QWidget* w = Widget()) {
        switch (c) {
            case crHourGlass: w->setCursor(Qt::WaitCursor); break;
            case crHandPoint: w->setCursor(Qt::PointingHandCursor); break;
            // Other values, crArrow included, give the widget back the cursor it inherits.
            default: w->unsetCursor(); break;
        }
    }
}

void TControl::Repaint() {
    if (QWidget* w = Widget()) w->repaint();
}
void TControl::Update() {
    if (QWidget* w = Widget()) w->repaint();
}
// Queues a paint, and Qt may merge several requests; Repaint and Update paint before they return.
void TControl::Invalidate() {
    if (QWidget* w = Widget()) w->update();
}
void TControl::BringToFront() {
    if (QWidget* w = Widget()) w->raise();
}
void TControl::SendToBack() {
    if (QWidget* w = Widget()) w->lower();
}

intptr_t TControl::Perform(unsigned msg, uintptr_t wParam, intptr_t lParam) {
    TMessage m{msg, wParam, lParam, 0};
    WindowProc(m);
    return m.Result;
}

void TControl::MainWndProc(TMessage& m) {
    GuardedCall([&] { WindowProc(m); });
}

void TControl::WndProc(TMessage& m) { Dispatch(m); }

void TControl::Dispatch(TMessage& m) {
    auto it = handlers_.find(m.Msg);
    // An empty function counts as no handler, so registering one sends the message to
    // DefaultHandler again.
    if (it != handlers_.end() && it->second) {
        auto handler = it->second;  // a handler may replace itself
        handler(m);
    } else {
        DefaultHandler(m);
    }
}

void TControl::SetMessageHandler(unsigned msg, std::function<void(TMessage&)> handler) {
    handlers_[msg] = std::move(handler);
}

void TControl::Fire(const std::function<void()>& handler) {
    if (destroying_) return;
    if (TForm* f = ParentForm()) {
        // LParam carries the address of the caller's function object. It stays valid only because
        // MainWndProc finishes before Fire returns, so this message must not be posted, nor its
        // LParam kept.
        TMessage m{WM_COMMAND, 0xFFFF, reinterpret_cast<intptr_t>(&handler), 0};
        f->MainWndProc(m);
    } else {
        GuardedCall(handler);
    }
}

// ---- TWinControl ----

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

// Clearing parent_ keeps the children's later destructors from calling RemoveControl on a parent
// that is gone. The children are not deleted here; that is up to their owner.
TWinControl::~TWinControl() {
    for (TControl* c : controls_) c->parent_ = nullptr;
    controls_.clear();
}

void TWinControl::SetBounds(int left, int top, int width, int height) {
    // Compared before the base call overwrites the old size. The children are aligned before
    // OnResize, so its handler sees the new layout.
    const bool sized = width != Width() || height != Height();
    TControl::SetBounds(left, top, width, height);
    if (sized) {
        AlignControls();
        if (OnResize && !destroying_ && !dynamic_cast<TForm*>(this)) FireNotify(OnResize);
    }
}

QWidget* TWinControl::ClientWidget() const { return Widget(); }

void TWinControl::InsertControl(TControl* c) {
    if (std::find(controls_.begin(), controls_.end(), c) == controls_.end()) controls_.push_back(c);
}
void TWinControl::RemoveControl(TControl* c) {
    controls_.erase(std::remove(controls_.begin(), controls_.end(), c), controls_.end());
    // The child is already off the list, so the others close the gap. Its parent_ is left for the
    // caller to change.
    if (c->Align() != alNone && !destroying_) AlignControls();
}

void TWinControl::SetBorderWidth(int w) {
    borderWidth_ = w;
    AlignControls();
}
void TWinControl::SetPadding(int left, int top, int right, int bottom) {
    padding_[0] = left;
    padding_[1] = top;
    padding_[2] = right;
    padding_[3] = bottom;
    AlignControls();
}

// The border counts on both sides: width 100, border 2, left padding 4 and right padding 6 give x
// = 6 and w = 86. In a small control w and h can be negative; child sizes are clamped later.
void TWinControl::ClientRect(int& x, int& y, int& w, int& h) const {
    x = borderWidth_ + padding_[0];
    y = borderWidth_ + padding_[1];
    w = ClientWidth() - 2 * borderWidth_ - padding_[0] - padding_[2];
    h = ClientHeight() - 2 * borderWidth_ - padding_[1] - padding_[3];
}

// Each aligned child cuts a strip off the rectangle x, y, w, h. In a 200 by 100 area, a top child
// 20 high and a bottom child 10 high leave y = 20 and h = 70; a left child 50 wide then leaves 150
// by 70 at (50, 20) for alClient. Several alClient children get the same rectangle and overlap.
void TWinControl::AlignControls() {
    // Placing a child makes it request alignment from this parent again; the flag ends that nested
    // call at once.
    if (aligning_) return;
    aligning_ = true;
    int x, y, w, h;
    ClientRect(x, y, w, h);
    auto pick = [&](TAlign a) {
        std::vector<TControl*> v;
        for (TControl* c : controls_)
            if (c->Align() == a && c->Visible()) v.push_back(c);
        return v;
    };
    auto tops = pick(alTop);
    // Sorting by current position keeps the order stable between passes, and equal positions keep
    // insertion order.
    std::stable_sort(tops.begin(), tops.end(), [](TControl* a, TControl* b) { return a->Top() < b->Top(); });
    for (TControl* c : tops) {
        c->SetBounds(x, y, w, c->Height());
        y += c->Height();
        h -= c->Height();
    }
    auto bottoms = pick(alBottom);
    // Lowest first, because the strips stack upwards from the bottom edge.
    std::stable_sort(bottoms.begin(), bottoms.end(), [](TControl* a, TControl* b) { return a->Top() > b->Top(); });
    for (TControl* c : bottoms) {
        c->SetBounds(x, y + h - c->Height(), w, c->Height());
        h -= c->Height();
    }
    auto lefts = pick(alLeft);
    std::stable_sort(lefts.begin(), lefts.end(), [](TControl* a, TControl* b) { return a->Left() < b->Left(); });
    for (TControl* c : lefts) {
        c->SetBounds(x, y, c->Width(), std::max(0, h));
        x += c->Width();
        w -= c->Width();
    }
    auto rights = pick(alRight);
    // Rightmost first, working inwards: x stays and only w shrinks.
    std::stable_sort(rights.begin(), rights.end(), [](TControl* a, TControl* b) { return a->Left() > b->Left(); });
    for (TControl* c : rights) {
        c->SetBounds(x + w - c->Width(), y, c->Width(), std::max(0, h));
        w -= c->Width();
    }
    for (TControl* c : pick(alClient)) c->SetBounds(x, y, std::max(0, w), std::max(0, h));
    AlignRemainder(x, y, std::max(0, w), std::max(0, h));
    aligning_ = false;
}

bool TWinControl::Focused() const {
    QWidget* w = Widget();
    return w && w->hasFocus();
}

bool TWinControl::CanFocus() const {
    QWidget* w = Widget();
    return w && w->isVisible() && w->isEnabled();
}

void TWinControl::SetFocus() {
    if (QWidget* w = Widget()) {
        w->setFocus(Qt::OtherFocusReason);
        if (Screen) Screen->FocusChanged(this);
    }
}

bool TWinControl::DoKeyDown(WORD& key, TShiftState shift) {
    if (OnKeyDown) OnKeyDown(this, key, shift);
    // A handler consumes the key by setting it to 0, which also changes the caller's variable.
    return key == 0;
}

// ---- messages ----

bool PostMessage(HWND target, unsigned msg, uintptr_t wParam, intptr_t lParam) {
    if (!target || !target->Widget()) return false;
    // Qt owns the event from here and discards it if the widget is deleted before delivery, so
    // true means queued, not handled.
    QCoreApplication::postEvent(target->Widget(), new vcl::MessageEvent(msg, wParam, lParam));
    return true;
}

intptr_t SendMessage(HWND target, unsigned msg, uintptr_t wParam, intptr_t lParam) {
    if (!target) return 0;
    TMessage m{msg, wParam, lParam, 0};
    target->MainWndProc(m);
    // Still 0 when no handler sets it, or when one throws before doing so, as the barrier keeps
    // the exception.
    return m.Result;
}
