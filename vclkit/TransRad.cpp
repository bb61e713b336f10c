/*
 * Keeps the checked and pressed states of a self-drawn radio button and paints it from them. Mouse
 * release, focus, accelerator and click notifications all end in SetChecked, which alone changes
 * the checked state, switches off the siblings and fires the click. The other setters store a
 * value and call Invalidate, so that Paint later draws the new state.
 */
#include "vclkit/TransRad.h"

#include <QEvent>
#include <QPainter>
#include <QWidget>

#include "platform/vcl/qtbridge.h"

namespace {
constexpr TColor kBtnHighlight = clWhite;
}

TTransRadioButton::TTransRadioButton(TComponent* owner) : TCustomControl(owner) {
    SetBounds(Left(), Top(), 150, 17);
    // Matches the unchecked start; SetChecked moves the tab stop along with the check.
    TabStop = false;
    TabOrder = -1;
}

void TTransRadioButton::SetChecked(bool on) {
    // This early return lets focus, mouse and accelerator ask for the same check in turn while the
    // click fires once.
    if (on == checked_) return;
    TabStop = on;
    checked_ = on;
    if (on) {
        // The state is stored and the siblings are off before Click, so a click handler already
        // sees the finished group. Siblings get SetChecked(false), which neither clicks nor looks
        // for siblings itself.
        TurnSiblingsOff();
        Click();
    }
    Invalidate();
}

void TTransRadioButton::TurnSiblingsOff() {
    TWinControl* parent = Parent();
    if (!parent) return;
    for (int i = 0; i < parent->ControlCount(); ++i) {
        auto* other = dynamic_cast<TTransRadioButton*>(parent->Controls(i));
        if (other && other != this && other->GroupIndex == GroupIndex) other->SetChecked(false);
    }
}

void TTransRadioButton::SetDown(bool on) {
    if (on == down_) return;
    down_ = on;
    Invalidate();
}

void TTransRadioButton::SetCheckedOnColor(TColor c) {
    checkedOnColor_ = c;
    Invalidate();
}

void TTransRadioButton::SetTransparency(bool on) {
    if (on == transparency_) return;
    transparency_ = on;
    Invalidate();
}

void TTransRadioButton::SetCaption(const AnsiString& c) {
    if (c != Caption()) TCustomControl::SetCaption(c);
    Invalidate();
}

bool TTransRadioButton::DialogChar(char ch) {
    const AnsiString c = Caption();
    const int amp = c.Pos("&");
    // Pos counts from 1 and gives 0 for no match; an ampersand at the very end has no letter after
    // it.
    if (amp == 0 || amp >= c.Length()) return false;
    const char letter = c[amp + 1];
    // Setting bit 0x20 folds ASCII case: S (0x53) and s (0x73) both become 0x73.
    const bool same = letter == ch || (letter | 0x20) == (ch | 0x20);
    if (!same || !CanFocus()) return false;
    SetFocus();
    SetChecked(true);  // taking the focus checks it (also where the display gives no focus)
    return true;
}

void TTransRadioButton::Command(int notification) {
    if (notification == 0) SetChecked(true);
    else if (notification == 5 && OnDblClick) OnDblClick(this);
}

void TTransRadioButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TPaintedControl::MouseDown(button, shift, x, y);
    SetDown(true);
}

void TTransRadioButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    SetDown(false);
    // A release outside the control leaves the check as it was, so a press can be abandoned by
    // dragging away.
    if (x >= 0 && x <= Width() && y >= 0 && y <= Height() && !checked_) SetChecked(true);
    // the check fires OnClick; the release itself fires only OnMouseUp
    TPaintedControl::MouseUp(button, shift, x, y);
}

bool TTransRadioButton::QtEvent(QObject* obj, QEvent* e) {
    if (!destroying_ && obj == Widget()) {
        if (e->type() == QEvent::FocusIn) GuardedCall([this] { SetChecked(true); });
        else if (e->type() == QEvent::FocusOut) GuardedCall([this] { SetChecked(false); });
        else if (e->type() == QEvent::MouseButtonDblClick) GuardedCall([this] { Command(5); });
    }
    return TCustomControl::QtEvent(obj, e);
}

void TTransRadioButton::Paint() {
    QPainter* p = canvas_.Painter();
    if (!p) return;
    p->setRenderHint(QPainter::Antialiasing, true);
    const int h = Height();
    // At the default height of 17 the ring starts at y = 8 - 6 = 2 and the inner disc is 8 by 8 at
    // (3, 4).
    const QRect ring(1, h / 2 - 6, 12, 12);
    const QRect inner = ring.adjusted(2, 2, -2, -2);
    const QColor shadow = vcl::ToQColor(clBtnShadow), light = vcl::ToQColor(kBtnHighlight);
    QColor upperLeft = shadow, lowerRight = light;
    // Pressing an unchecked button swaps the two edge colours; a checked one keeps them.
    if (down_) {
        upperLeft = checked_ ? shadow : light;
        lowerRight = checked_ ? light : shadow;
    }
    p->setBrush(Qt::NoBrush);
    p->setPen(QPen(upperLeft, 1.5));
    // Qt takes angles in sixteenths of a degree, counterclockwise from three o'clock: this arc
    // runs from 45 to 225 degrees, the upper left half.
    p->drawArc(ring, 45 * 16, 180 * 16);
    p->setPen(QPen(lowerRight, 1.5));
    p->drawArc(ring, 225 * 16, 180 * 16);
    if (!down_) {
        p->setPen(QPen(Qt::black, 1));
        p->setBrush(vcl::ToQColor(clBtnFace));
        p->drawEllipse(inner);
    }
    if (checked_) {
        // the dot keeps the black pen of the disc
        p->setPen(QPen(Qt::black, 1));
        p->setBrush(vcl::ToQColor(checkedOnColor_));
        p->drawEllipse(inner);
    }
    p->setRenderHint(QPainter::Antialiasing, false);
    // the caption: the font's (negative) height centres it on the ring
    const TFont& f = Font();
    // With a font height of -11 and a control height of 17, top is -5 + 8 - 1 = 2.
    const int top = f.Height() / 2 + h / 2 - 1;
    p->setFont(vcl::ToQFont(f));
    const QString text = vcl::ToQ(Caption());
    const QRect at(18, top, Width() - 18, h - top);
    if (!transparency_) p->fillRect(p->boundingRect(at, Qt::AlignLeft | Qt::AlignTop, text), vcl::ToQColor(clBtnFace));
    p->setPen(vcl::ToQColor(f.Color()));
    p->drawText(at, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
}
