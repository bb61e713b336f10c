#include "platform/vcl/comctrls.h"

#include <QFrame>
#include <QProgressBar>
#include <QScrollArea>
#include <QTabBar>
#include <algorithm>

#include "platform/vcl/qtbridge.h"

// ---- TTabSheet ----

TTabSheet::TTabSheet(TComponent* owner) : TWinControl(owner) { SetWidget(new QFrame); }

TTabSheet::~TTabSheet() {
    if (pageControl_) pageControl_->RemovePage(this);
}

void TTabSheet::SetPageControl(TPageControl* pc) {
    if (pc == pageControl_) return;
    if (pageControl_) pageControl_->RemovePage(this);
    pageControl_ = pc;
    if (!pc) return;
    SetParent(pc);
    SetAlign(alClient);
    pc->InsertPage(this);
}

void TTabSheet::SetCaption(const AnsiString& c) {
    TWinControl::SetCaption(c);
    if (pageControl_) pageControl_->PagesChanged();
}

void TTabSheet::SetTabVisible(bool v) {
    tabVisible_ = v;
    if (pageControl_) pageControl_->PagesChanged();
}

int TTabSheet::PageIndex() const {
    if (!pageControl_) return -1;
    for (int i = 0; i < pageControl_->PageCount(); ++i)
        if (pageControl_->Pages(i) == this) return i;
    return -1;
}

// ---- TPageControl ----

TPageControl::TPageControl(TComponent* owner) : TWinControl(owner) {
    auto* f = new QFrame;
    tabs_ = new QTabBar(f);
    tabs_->setDrawBase(true);
    tabs_->setExpanding(false);
    QObject::connect(tabs_, &QTabBar::currentChanged, f, [this](int tab) {
        if (syncing_ || tab < 0) return;
        const int page = tabs_->tabData(tab).toInt();
        if (page == active_) return;
        SetActivePageIndex(page);
        if (OnChange) FireNotify(OnChange);
    });
    bounds_[2] = 289;
    bounds_[3] = 193;
    SetWidget(f);
}

void TPageControl::InsertPage(TTabSheet* page) {
    pages_.push_back(page);
    if (active_ < 0) active_ = 0;
    PagesChanged();
}

void TPageControl::RemovePage(TTabSheet* page) {
    auto it = std::find(pages_.begin(), pages_.end(), page);
    if (it == pages_.end()) return;
    const int i = static_cast<int>(it - pages_.begin());
    pages_.erase(it);
    if (active_ >= PageCount()) active_ = PageCount() - 1;
    else if (i < active_) --active_;
    PagesChanged();
}

TTabSheet* TPageControl::ActivePage() const { return active_ >= 0 && active_ < PageCount() ? Pages(active_) : nullptr; }

void TPageControl::SetActivePage(TTabSheet* page) {
    for (int i = 0; i < PageCount(); ++i)
        if (Pages(i) == page) SetActivePageIndex(i);
}

void TPageControl::SetActivePageIndex(int i) {
    if (i < -1 || i >= PageCount()) return;
    active_ = i;
    PagesChanged();
}

void TPageControl::PagesChanged() {
    // The tab bar goes with the control's widget.
    if (!tabs_ || !Widget()) return;
    syncing_ = true;
    while (tabs_->count() > 0) tabs_->removeTab(0);
    for (int i = 0; i < PageCount(); ++i) {
        TTabSheet* p = Pages(i);
        p->SetVisible(i == active_);
        if (!p->TabVisible()) continue;
        const int tab = tabs_->addTab(vcl::ToQ(p->Caption()));
        tabs_->setTabData(tab, i);
        if (i == active_) tabs_->setCurrentIndex(tab);
    }
    tabs_->setVisible(tabs_->count() > 0);
    syncing_ = false;
    AlignControls();
}

void TPageControl::ClientRect(int& x, int& y, int& w, int& h) const {
    TWinControl::ClientRect(x, y, w, h);
    if (tabs_ && Widget() && tabs_->count() > 0) {
        const int th = tabs_->sizeHint().height();
        y += th;
        h -= th;
    }
}

void TPageControl::AlignControls() {
    if (tabs_ && Widget()) tabs_->setGeometry(0, 0, Width(), tabs_->sizeHint().height());
    TWinControl::AlignControls();
}

// ---- TScrollBox ----

TScrollBox::TScrollBox(TComponent* owner) : TWinControl(owner) {
    auto* area = new QScrollArea;
    inner_ = new QWidget;
    area->setWidget(inner_);
    area->setWidgetResizable(false);
    bounds_[2] = 185;
    bounds_[3] = 41;
    SetWidget(area);
}

QWidget* TScrollBox::ClientWidget() const { return inner_; }

void TScrollBox::UpdateScrollRange() {
    auto* area = static_cast<QScrollArea*>(Widget());
    if (!area || !inner_) return;
    int w = 0, h = 0;
    for (int i = 0; i < ControlCount(); ++i) {
        TControl* c = Controls(i);
        if (!c->Visible()) continue;
        w = std::max(w, c->BoundsRight());
        h = std::max(h, c->BoundsBottom());
    }
    const QSize view = area->viewport()->size();
    inner_->resize(std::max(w, view.width()), std::max(h, view.height()));
}

void TScrollBox::AlignControls() {
    TWinControl::AlignControls();
    UpdateScrollRange();
}

// ---- TProgressBar ----

TProgressBar::TProgressBar(TComponent* owner) : TWinControl(owner) {
    auto* p = new QProgressBar;
    p->setTextVisible(false);
    bounds_[2] = 150;
    bounds_[3] = 17;
    SetWidget(p);
    Apply();
}

void TProgressBar::SetMin(int v) {
    min_ = v;
    Apply();
}
void TProgressBar::SetMax(int v) {
    max_ = v;
    Apply();
}
void TProgressBar::SetPosition(int v) {
    position_ = std::clamp(v, min_, std::max(min_, max_));
    Apply();
}
void TProgressBar::Apply() {
    if (auto* p = static_cast<QProgressBar*>(Widget())) {
        p->setRange(min_, max_);
        p->setValue(position_);
    }
}
