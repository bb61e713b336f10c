// Self-painting controls over plain Qt widgets.
#include "platform/vcl/paintctrls.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include "platform/vcl/qtbridge.h"

namespace {

// Anything other than the right or middle button counts as left, extra buttons included.
TMouseButton ButtonOf(Qt::MouseButton b) {
    if (b == Qt::RightButton) return mbRight;
    if (b == Qt::MiddleButton) return mbMiddle;
    return mbLeft;
}

// Modifiers add up, so Shift with Ctrl gives ssShift | ssCtrl. The held mouse buttons do not enter
// the result.
TShiftState ShiftOf(Qt::KeyboardModifiers m, Qt::MouseButtons buttons) {
    TShiftState s = 0;
    if (m & Qt::ShiftModifier) s |= ssShift;
    if (m & Qt::AltModifier) s |= ssAlt;
    if (m & Qt::ControlModifier) s |= ssCtrl;
    (void)buttons;
    return s;
}

}  // namespace

// The sender is self_, the control itself, since this shared part is not a TObject. An override
// that leaves out the base call also silences the event.
void TPaintedControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (OnMouseDown) OnMouseDown(self_, button, shift, x, y);
}
void TPaintedControl::MouseMove(TShiftState shift, int x, int y) {
    if (OnMouseMove) OnMouseMove(self_, shift, x, y);
}
void TPaintedControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (OnMouseUp) OnMouseUp(self_, button, shift, x, y);
}

// Turns the widget's Qt events into the virtual methods. Paint and mouse button or move events are
// consumed with true; Enter and Leave return false so that the caller can pass them on to the base
// class.
bool TPaintedControl::PaintedEvent(QObject* obj, QEvent* e) {
    QWidget* w = self_->Widget();
    if (!w || obj != w) return false;
    switch (e->type()) {
        case QEvent::Paint: {
            // The painter has to stay alive from Begin to End, so it is declared first and
            // destroyed only on return.
            QPainter p(w);
            // Each paint starts from the control's font, whatever an earlier Paint left in the
            // canvas.
            canvas_.Font()->AssignQuiet(self_->Font());
            canvas_.Begin(&p);
            // An exception from Paint stops at the barrier, so End still runs and the canvas does
            // not keep a pointer to a dead painter.
            GuardedCall([this] { Paint(); });
            canvas_.End();
            return true;
        }
        case QEvent::MouseButtonPress: {
            auto* me = static_cast<QMouseEvent*>(e);
            const QPoint pt = me->position().toPoint();
            GuardedCall([&] { MouseDown(ButtonOf(me->button()), ShiftOf(me->modifiers(), me->buttons()), pt.x(), pt.y()); });
            return true;
        }
        case QEvent::MouseMove: {
            auto* me = static_cast<QMouseEvent*>(e);
            const QPoint pt = me->position().toPoint();
            GuardedCall([&] { MouseMove(ShiftOf(me->modifiers(), me->buttons()), pt.x(), pt.y()); });
            return true;
        }
        case QEvent::MouseButtonRelease: {
            auto* me = static_cast<QMouseEvent*>(e);
            const QPoint pt = me->position().toPoint();
            GuardedCall([&] { MouseUp(ButtonOf(me->button()), ShiftOf(me->modifiers(), me->buttons()), pt.x(), pt.y()); });
            return true;
        }
        case QEvent::Enter:
            inside_ = true;
            GuardedCall([this] { MouseEnter(); });
            return false;
        case QEvent::Leave:
            // Cleared before the handlers run, so MouseInside() is already false inside them.
            inside_ = false;
            GuardedCall([this] {
                // With the capture held, the move to (-1, -1) comes before MouseLeave and carries
                // no shift state.
                if (capture_) MouseMove(0, -1, -1);
                MouseLeave();
            });
            return false;
        default: return false;
    }
}

// ---- TCustomControl ----

TCustomControl::TCustomControl(TComponent* owner) : TWinControl(owner), TPaintedControl(this) {
    auto* w = new QWidget;
    // Without tracking, Qt reports moves only while a button is held down.
    w->setMouseTracking(true);
    w->setFocusPolicy(Qt::StrongFocus);
    SetWidget(w);
}

void TCustomControl::PaintNow() {
    if (QWidget* w = Widget()) w->repaint();
}

void TCustomControl::Click() {
    if (OnClick) OnClick(this);
}

void TCustomControl::KeyPress(char& key) {
    if (OnKeyPress) OnKeyPress(this, key);
}

void TCustomControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TPaintedControl::MouseUp(button, shift, x, y);
    // OnMouseUp fires before the click. Qt sends the release to the widget that got the press,
    // even when the pointer has left it, hence the bounds check: a control of 65 by 17 accepts x
    // 0..64 and y 0..16.
    if (button == mbLeft && x >= 0 && y >= 0 && x < Width() && y < Height()) Click();
}

// Tries the keyboard first, then painting and mouse, then the base class. While the control is
// being destroyed both own steps are passed over, so no handler of a half-destroyed control runs.
bool TCustomControl::QtEvent(QObject* obj, QEvent* e) {
    if (!destroying_ && obj == Widget() && e->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(e);
        // Zero means no character. Arrow keys, for example, produce no text, so their events go on
        // to the base class.
        char key = 0;
        if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) key = 13;
        else if (!ke->text().isEmpty()) key = vcl::FromQ(ke->text().left(1)).c_str()[0];
        if (key) {
            // A key with a character is consumed here and does not reach the base class. KeyPress
            // may change the key, but the new value is not read afterwards.
            GuardedCall([&] { KeyPress(key); });
            return true;
        }
    }
    if (!destroying_ && PaintedEvent(obj, e)) return true;
    return TWinControl::QtEvent(obj, e);
}

TGraphicControl::TGraphicControl(TComponent* owner) : TCustomControl(owner) {
    TabStop = false;
    // The base constructor has just set StrongFocus; this takes it back, so neither Tab nor a
    // click moves the focus here.
    if (QWidget* w = Widget()) w->setFocusPolicy(Qt::NoFocus);
}

// ---- TStaticText ----

TStaticText::TStaticText(TComponent* owner) : TCustomControl(owner) {
    bounds_[2] = 65;
    bounds_[3] = 17;
    // The widget exists since the base constructor, so it is sized here to match the new bounds.
    if (QWidget* w = Widget()) w->resize(65, 17);
}

void TStaticText::SetColor(TColor c) {
    parentColor_ = false;
    TControl::SetColor(c);
    Invalidate();
}

void TStaticText::SetParentColor(bool on) {
    parentColor_ = on;
    // Copies the parent's colour into the control's own, so turning ParentColor off later leaves
    // that colour in place.
    if (on) TControl::SetColor(ParentsColor());
    Invalidate();
}

// Without a parent the answer is the button face colour.
TColor TStaticText::ParentsColor() const { return Parent() ? Parent()->Color() : clBtnFace; }

void TStaticText::SetCaption(const AnsiString& c) {
    TControl::SetCaption(c);
    Invalidate();
}

void TStaticText::Paint() {
    QPainter* p = canvas_.Painter();
    QWidget* w = Widget();
    if (!p || !w) return;
    // The parent is asked again at each paint, so a colour it changed since SetParentColor shows
    // at the next repaint.
    const TColor back = parentColor_ ? ParentsColor() : Color();
    // clNone and clDefault are not real colours to fill with; the background then stays as the
    // widget drew it.
    if (back != clNone && back != clDefault) p->fillRect(w->rect(), vcl::ToQColor(back));
    p->setFont(vcl::ToQFont(Font()));
    p->setPen(vcl::ToQColor(Font().Color()));
    // Any alignment other than centred or right-justified ends up on the left.
    const int align = Alignment == taCenter ? Qt::AlignHCenter : Alignment == taRightJustify ? Qt::AlignRight : Qt::AlignLeft;
    p->drawText(w->rect(), align | Qt::AlignVCenter | Qt::TextSingleLine, vcl::ToQ(Caption()));
}
