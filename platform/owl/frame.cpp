/*
 * Builds two kinds of window on Qt widgets: a frame with a control bar above its client, and a
 * window that places and scrolls its children. The frame keeps a record of each gadget and makes
 * the widgets from these records, so gadgets can be set up before the bar exists; a button click
 * goes through EvCommand to the client. In the layout window the stored scroll position is the
 * master: user moves of the bars and calls from code both end in ScrollTo, which clamps it and
 * runs Layout to update the bars and move the children.
 */
#include "platform/owl/frame.h"

#include <QAction>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QScrollBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/owl/qtbridge.h"

namespace owl {
QWidget* NewHost(TWindow* w, QWidget* parent, bool topLevelDialog);
}

namespace {
// The object name ties an id to its widget: id 101 is found again as "gadget101".
QString gadgetName(int id) { return QStringLiteral("gadget%1").arg(id); }
}  // namespace

TDecoratedFrame::TDecoratedFrame(TWindow* parent, const char* title, TWindow* client)
    : TWindow(parent, title), client_(client) {
    // The client is made inside the frame, below the control bar.
    if (client_) client_->SetParent(this);
}

TDecoratedFrame::~TDecoratedFrame() = default;

// The given parent is not used: the host is made without one. Its box layout takes the bar first,
// so a client that adds itself to the layout later lands below.
QWidget* TDecoratedFrame::MakeWidget(QWidget* parentWidget) {
    QWidget* w = owl::NewHost(this, nullptr, false);
    auto* box = new QVBoxLayout(w);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    bar_ = new QToolBar(w);
    bar_->setMovable(false);
    // The font is set before the gadgets are built, because a text gadget measures its width in
    // it. The point size is read only here.
    QFont f = bar_->font();
    f.setPointSize(fontPoints_);
    f.setBold(false);
    f.setItalic(false);
    bar_->setFont(f);
    bar_->setIconSize(QSize(64, 22));
    box->addWidget(bar_);
    // Gadgets inserted before the bar existed are only records until now; later ones are built as
    // they are inserted.
    for (const Gadget& g : gadgets_) buildGadget(g);
    return w;
}

void TDecoratedFrame::buildGadget(const Gadget& g) {
    if (!bar_) return;
    switch (g.kind) {
        case Gadget::Separator: {
            auto* s = new QWidget(bar_);
            // A size of 0 or less gives the default gap of 6 pixels.
            s->setFixedWidth(g.size > 0 ? g.size : 6);
            bar_->addWidget(s);
            break;
        }
        case Gadget::Button: {
            auto* b = new QToolButton(bar_);
            QImage img = owl::SkinImage(g.face.c_str());
            if (!img.isNull()) {
                b->setIcon(QIcon(QPixmap::fromImage(img)));
                // Each button takes the size of its own picture instead of the bar's 64 by 22.
                b->setIconSize(img.size());
            }
            b->setToolTip(owl::ToQ(g.hint.c_str()));
            b->setStatusTip(owl::ToQ(g.hint.c_str()));
            b->setObjectName(gadgetName(g.id));
            b->setEnabled(g.enabled);
            b->setAutoRaise(false);
            // The id is copied because `g` refers to an element of gadgets_, which may move when
            // the vector grows.
            int id = g.id;
            QObject::connect(b, &QToolButton::clicked, b, [this, id] { EvCommand(id); });
            bar_->addWidget(b);
            break;
        }
        case Gadget::Text: {
            auto* l = new QLabel(owl::ToQ(g.text.c_str()), bar_);
            l->setTextFormat(Qt::PlainText);
            l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            l->setAlignment((g.right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
            // Room for `size` average characters plus 8 pixels: 10 characters of 7 pixels give 78.
            // It is a minimum, so a longer text can widen the label.
            l->setMinimumWidth(l->fontMetrics().averageCharWidth() * g.size + 8);
            l->setToolTip(owl::ToQ(g.hint.c_str()));
            l->setObjectName(gadgetName(g.id));
            bar_->addWidget(l);
            break;
        }
    }
}

void TDecoratedFrame::InsertSeparator(int size) {
    gadgets_.push_back({Gadget::Separator, 0, size, "", "", "", true, false});
    if (bar_) buildGadget(gadgets_.back());
}

void TDecoratedFrame::InsertButton(int id, const char* face, const char* hint, bool enabled) {
    gadgets_.push_back({Gadget::Button, id, 0, face ? face : "", hint ? hint : "", "", enabled, false});
    if (bar_) buildGadget(gadgets_.back());
}

void TDecoratedFrame::InsertText(int id, int chars, bool rightAligned, const char* text, const char* hint) {
    gadgets_.push_back({Gadget::Text, id, chars, "", hint ? hint : "", text ? text : "", true, rightAligned});
    if (bar_) buildGadget(gadgets_.back());
}

QWidget* TDecoratedFrame::gadgetWidget(int id) const { return bar_ ? bar_->findChild<QWidget*>(gadgetName(id)) : nullptr; }

void TDecoratedFrame::EnableGadget(int id, bool enable) {
    for (Gadget& g : gadgets_)
        if (g.id == id) g.enabled = enable;
    if (QWidget* w = gadgetWidget(id)) w->setEnabled(enable);
}

// The widget's own state answers first; the record serves while there is no bar. An unknown id
// gives false.
bool TDecoratedFrame::IsGadgetEnabled(int id) const {
    if (QWidget* w = gadgetWidget(id)) return w->isEnabled();
    for (const Gadget& g : gadgets_)
        if (g.id == id) return g.enabled;
    return false;
}

void TDecoratedFrame::SetGadgetText(int id, const char* text) {
    for (Gadget& g : gadgets_)
        if (g.id == id) g.text = text ? text : "";
    if (auto* l = qobject_cast<QLabel*>(gadgetWidget(id))) l->setText(owl::ToQ(text));
}

// Read from the record, so it works without a bar too; an unknown id gives an empty string.
std::string TDecoratedFrame::GetGadgetText(int id) const {
    for (const Gadget& g : gadgets_)
        if (g.id == id) return g.text;
    return {};
}

// Runs the same clicked signal as the mouse, and so EvCommand. Without a bar, or for a text
// gadget, nothing happens.
void TDecoratedFrame::ClickGadget(int id) {
    if (auto* b = qobject_cast<QToolButton*>(gadgetWidget(id)))
        if (b->isEnabled()) b->click();
}

void TDecoratedFrame::EvCommand(int id) {
    if (client_) client_->EvCommand(id);
}

// ---- TLayoutWindow ----------------------------------------------------------------------------

TLayoutWindow::TLayoutWindow(TWindow* parent, const char* title) : TWindow(parent, title) {}
TLayoutWindow::~TLayoutWindow() = default;

QWidget* TLayoutWindow::MakeWidget(QWidget* parentWidget) {
    QWidget* w = owl::NewHost(this, parentWidget, false);
    if (parentWidget && parentWidget->layout()) parentWidget->layout()->addWidget(w);
    auto* h = new QScrollBar(Qt::Horizontal, w);
    auto* v = new QScrollBar(Qt::Vertical, w);
    hBar_ = h;
    vBar_ = v;
    // The comparison stops a bar that already shows the stored position from starting another
    // layout.
    QObject::connect(h, &QScrollBar::valueChanged, w, [this](int x) { if (x != xPos_) ScrollTo(x, yPos_); });
    QObject::connect(v, &QScrollBar::valueChanged, w, [this](int y) { if (y != yPos_) ScrollTo(xPos_, y); });
    return w;
}

// One entry is kept per child, found by address, and a second call replaces it. The child is not
// owned and Layout calls into it, so remove its entry before destroying it. Nothing moves until
// the next Layout.
void TLayoutWindow::SetChildLayoutMetrics(TWindow& child, const TLayoutMetrics& m) {
    for (auto& [c, mm] : metrics_)
        if (c == &child) {
            mm = m;
            return;
        }
    metrics_.emplace_back(&child, m);
}

bool TLayoutWindow::RemoveChildLayoutMetrics(TWindow& child) {
    auto n = std::erase_if(metrics_, [&](const auto& p) { return p.first == &child; });
    return n > 0;
}

bool TLayoutWindow::GetChildLayoutMetrics(const TWindow& child, TLayoutMetrics& m) const {
    for (const auto& [c, mm] : metrics_)
        if (c == &child) {
            m = mm;
            return true;
        }
    return false;
}

TSize TLayoutWindow::GetLayoutSize() const {
    TSize s = GetClientSize();
    if (vShown_ && vBar_) s.cx -= vBar_->sizeHint().width();
    if (hShown_ && hBar_) s.cy -= hBar_->sizeHint().height();
    return {std::max(0, s.cx), std::max(0, s.cy)};
}

// Sizes come from the layout size, then the scroll offset is subtracted. With a layout width of
// 400, 50 percent gives 200 and centring gives x = 100; at scroll position 3, origin 0 and unit
// 20, the child stands at 100 - 60 = 40.
void TLayoutWindow::Layout() {
    if (!widget_) return;
    syncBars();
    TSize s = GetLayoutSize();
    for (auto& [c, m] : metrics_) {
        if (!c->GetWidget()) continue;
        int w = static_cast<int>(s.cx * m.widthPercent / 100.0);
        int h = static_cast<int>(s.cy * m.heightPercent / 100.0);
        int x = m.centerX ? (s.cx - w) / 2 : m.left;
        int y = m.centerY ? (s.cy - h) / 2 : m.top;
        c->GetWidget()->setGeometry(x - (xPos_ - xOrigin_) * xUnit_, y - (yPos_ - yOrigin_) * yUnit_, std::max(1, w), std::max(1, h));
    }
    // A scrolled child can reach over the bars, so they are brought back to the front.
    if (hBar_) hBar_->raise();
    if (vBar_) vBar_->raise();
}

void TLayoutWindow::SetScrollUnits(int x, int y) {
    xUnit_ = std::max(1, x);
    yUnit_ = std::max(1, y);
}

// Going through ScrollTo pulls the present position into the new range: position 30 with range 10
// becomes 10.
void TLayoutWindow::SetScrollRange(int x, int y) {
    xRange_ = std::max(0, x);
    yRange_ = std::max(0, y);
    ScrollTo(xPos_, yPos_);
}

// Before the widget exists only the position is stored, and a later Layout applies it.
void TLayoutWindow::ScrollTo(int x, int y) {
    xPos_ = std::clamp(x, 0, xRange_);
    yPos_ = std::clamp(y, 0, yRange_);
    Layout();
}

void TLayoutWindow::ShowScrollBar(bool horizontal, bool show) {
    (horizontal ? hShown_ : vShown_) = show;
    // Only the bars are updated here; children take up the changed layout size at the next Layout.
    syncBars();
}

void TLayoutWindow::syncBars() {
    if (!widget_ || !hBar_ || !vBar_) return;
    auto* h = static_cast<QScrollBar*>(hBar_);
    auto* v = static_cast<QScrollBar*>(vBar_);
    int W = widget_->width(), H = widget_->height();
    int vw = v->sizeHint().width(), hh = h->sizeHint().height();
    h->setVisible(hShown_);
    v->setVisible(vShown_);
    // Each bar stops short of the other so that the corner stays free. In a 300 by 200 window with
    // bars 16 thick, the horizontal one is 284 wide at y = 184 and the vertical one 184 high at x
    // = 284.
    h->setGeometry(0, H - hh, W - (vShown_ ? vw : 0), hh);
    v->setGeometry(W - vw, 0, vw, H - (hShown_ ? hh : 0));
    // With signals blocked, setting range and value does not call back into ScrollTo, which may be
    // what led here.
    h->blockSignals(true);
    v->blockSignals(true);
    h->setRange(0, xRange_);
    v->setRange(0, yRange_);
    h->setValue(xPos_);
    v->setValue(yPos_);
    h->blockSignals(false);
    v->blockSignals(false);
}

// The arguments are not needed, as Layout reads the present size itself.
void TLayoutWindow::EvSize(int, int) { Layout(); }
