/*
 * Draws a small picture of the screen and turns a click on it into a choice of corner, which goes
 * on to the linked notifier. SetShowPosition stores the choice, and BoxRect works out from the
 * stored state the rectangle that Paint draws. Either end of a link may be destroyed first: a
 * LinkWatch owned by the target empties the picker's pointer, and the picker's destructor disarms
 * the watchers that remain.
 */
#include "vclkit/MsgOptionCtrls.h"

#include <QPainter>

#include "platform/vcl/qtbridge.h"

namespace {

// Owned by a linked component, so that it goes with it and tells the picker.
class LinkWatch : public TComponent {
public:
    LinkWatch(TComponent* target, std::function<void()> gone) : TComponent(target), gone_(std::move(gone)) {}
    ~LinkWatch() override {
        if (gone_) gone_();
    }
    void Forget() { gone_ = nullptr; }

private:
    std::function<void()> gone_;
};

}  // namespace

TMsgPosition::TMsgPosition(TComponent* owner) : TGraphicControl(owner) {
    SetColor(clWindow);
    SetBounds(Left(), Top(), 90, 50);
}

TMsgPosition::~TMsgPosition() {
    // the linked check box outlives the picker: its click must not reach it any more
    if (checkBox_) checkBox_->OnClick = nullptr;
    // The watchers belong to their targets and would otherwise call back into a destroyed picker.
    Unwatch(notifierWatch_);
    Unwatch(checkBoxWatch_);
}

void TMsgPosition::Watch(TComponent* target, TComponent*& watcher, std::function<void()> gone) {
    Unwatch(watcher);
    if (target) watcher = new LinkWatch(target, std::move(gone));
}

// Forget comes before the delete because the destructor would run the callback, which empties the
// link. When a link is replaced, that would wipe out the new target already stored in it.
void TMsgPosition::Unwatch(TComponent*& watcher) {
    if (!watcher) return;
    auto* w = static_cast<LinkWatch*>(watcher);
    w->Forget();
    delete w;
    watcher = nullptr;
}

void TMsgPosition::Loaded() {
    boxW_ = Width() / 5;
    boxH_ = Height() / 4;
}

void TMsgPosition::SetBounds(int left, int top, int width, int height) {
    TGraphicControl::SetBounds(left, top, width, height);
    boxW_ = width / 5;
    boxH_ = height / 5;
}

void TMsgPosition::SetBorderColor(TColor c) {
    if (c == borderColor_) return;
    borderColor_ = c;
    Repaint();
}

void TMsgPosition::SetShowPosition(TShowPosition p) {
    position_ = p;
    if (notifier_) notifier_->SetShowPosition(p);
    Repaint();
}

void TMsgPosition::SetIndentFromScreenEdge(bool on) {
    if (on == indent_) return;
    if (on && notifier_ && notifier_->ShowEffect() != seFade) {
        if (!ForceCorrectShowEffect) return;
        notifier_->SetShowEffect(seFade);
    }
    indent_ = on;
    if (notifier_) notifier_->SetIndentFromScreenEdge(on);
    if (checkBox_) {
        // SetChecked may raise a click, and the linked handler toggles the indent. It is set aside
        // meanwhile, so that showing the new state does not switch it back.
        TNotifyEvent click = std::move(checkBox_->OnClick);
        checkBox_->OnClick = nullptr;
        checkBox_->SetChecked(on);
        checkBox_->OnClick = std::move(click);
    }
    Repaint();
}

void TMsgPosition::SetMsgNotifier(TMsgNotifier* n) {
    notifier_ = n;
    Watch(n, notifierWatch_, [this] {
        // Emptying the watcher pointer as well keeps the picker from deleting a watcher that is
        // already being destroyed.
        notifier_ = nullptr;
        notifierWatch_ = nullptr;
    });
}

void TMsgPosition::SetIndentCheckBox(TCheckBox* c) {
    checkBox_ = c;
    Watch(c, checkBoxWatch_, [this] {
        checkBox_ = nullptr;
        checkBoxWatch_ = nullptr;
    });
    if (c) c->OnClick = [this](TObject*) { SetIndentFromScreenEdge(!indent_); };
}

// With a 90 x 50 control, an 18 x 10 box and no indent, spBottomRight gives (70, 38, 88, 48); the
// indent moves it 10 pixels inwards to (60, 28, 78, 38).
TRect TMsgPosition::BoxRect() const {
    const int a = indent_ ? 10 : 0, w = Width(), h = Height(), bw = boxW_, bh = boxH_;
    switch (position_) {
        case spTopLeft: return TRect(a + 2, a + 2, a + bw, a + bh);
        case spBottomLeft: return TRect(a + 2, h - bh - a - 2, a + bw, h - a - 2);
        case spBottomRight: return TRect(w - bw - a - 2, h - bh - a - 2, w - a - 2, h - a - 2);
        case spTopRight: return TRect(w - bw - a - 2, a + 2, w - a - 2, a + bh);
    }
    return TRect();
}

void TMsgPosition::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TPaintedControl::MouseDown(button, shift, x, y);
    const int w = Width(), h = Height();
    // A click exactly on the middle column counts as left, and one on the middle row as bottom.
    if (x > w / 2) SetShowPosition(y < h / 2 ? spTopRight : spBottomRight);
    else SetShowPosition(y >= h / 2 ? spBottomLeft : spTopLeft);
}

void TMsgPosition::Paint() {
    QPainter* p = canvas_.Painter();
    if (!p) return;
    const QRect all(0, 0, Width(), Height());
    p->fillRect(all, vcl::ToQColor(Color()));
    p->setPen(QPen(vcl::ToQColor(borderColor_), 1));
    p->setBrush(Qt::NoBrush);
    // A one-pixel pen draws a rectangle one pixel wider and higher than its size, hence the
    // reduction here and for the box.
    p->drawRect(all.adjusted(0, 0, -1, -1));
    const TRect b = BoxRect();
    p->setPen(QPen(vcl::ToQColor(clNavy), 1));
    p->setBrush(vcl::ToQColor(15780518));
    p->drawRect(QRect(b.Left, b.Top, b.Width() - 1, b.Height() - 1));
}
