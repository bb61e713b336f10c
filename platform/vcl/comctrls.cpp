/*
 * Builds paged, scrolling, progress, up-down and tree controls on Qt widgets, keeping the state in
 * its own objects and pushing it to Qt. Pages register with their control, and changes to them end
 * in PagesChanged, which rebuilds the tab bar from the page list and the active index. Tree nodes
 * are owned by their parent's list or the root list and point to Qt items that belong to the
 * widget, so an item may be touched only while the widget exists. Qt's signals come back through
 * lambdas that translate a tab or an item into a page or node before firing the event.
 */
#include "platform/vcl/comctrls.h"

#include <QApplication>
#include <QFrame>
#include <QHeaderView>
#include <QProgressBar>
#include <QScrollArea>
#include <QStyle>
#include <QTabBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <functional>
#include <algorithm>

#include "platform/vcl/extctrls.h"
#include "platform/vcl/qtbridge.h"

// ---- TTabSheet ----

TTabSheet::TTabSheet(TComponent* owner) : TWinControl(owner) { SetWidget(new QFrame); }

// Leaves the control so that its page list keeps no dangling pointer. If the control went first,
// it has already set pageControl_ to null.
TTabSheet::~TTabSheet() {
    if (pageControl_) pageControl_->RemovePage(this);
}

// Leaves the old control before joining the new one, so a sheet is never listed in two. Parent and
// alignment are set before InsertPage, whose PagesChanged lays the pages out. Null only removes
// the sheet from its control and leaves its parent as it is.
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
        // Rebuilding the tab bar also changes its current tab; syncing_ hides that from this
        // handler. Qt reports -1 when no tab is left.
        if (syncing_ || tab < 0) return;
        // Tab numbers skip pages without a tab, so each tab carries its page index: with page 1 of
        // 0 to 2 hidden, tab 1 holds page 2.
        const int page = tabs_->tabData(tab).toInt();
        if (page == active_) return;
        SetActivePageIndex(page);
        // Fired only here, after the page has changed; SetActivePageIndex called from code does
        // not fire it.
        if (OnChange) FireNotify(OnChange);
    });
    bounds_[2] = 289;
    bounds_[3] = 193;
    SetWidget(f);
}

TPageControl::~TPageControl() {
    for (TTabSheet* p : pages_) p->pageControl_ = nullptr;
    pages_.clear();
    active_ = -1;
}

void TPageControl::InsertPage(TTabSheet* page) {
    pages_.push_back(page);
    // The first page to arrive becomes the active one.
    if (active_ < 0) active_ = 0;
    PagesChanged();
}

void TPageControl::RemovePage(TTabSheet* page) {
    auto it = std::find(pages_.begin(), pages_.end(), page);
    if (it == pages_.end()) return;
    const int i = static_cast<int>(it - pages_.begin());
    pages_.erase(it);
    // Keeps the same page active where possible. With three pages and page 2 active, removing page
    // 0 leaves 2 pages and moves the index to 1, still the same page. Removing the active page
    // selects the one that takes its place, or the new last page; with no pages left the result is
    // -1.
    if (active_ >= PageCount()) active_ = PageCount() - 1;
    else if (i < active_) --active_;
    PagesChanged();
}

TTabSheet* TPageControl::ActivePage() const { return active_ >= 0 && active_ < PageCount() ? Pages(active_) : nullptr; }

// A page that is not in this control, or null, changes nothing.
void TPageControl::SetActivePage(TTabSheet* page) {
    for (int i = 0; i < PageCount(); ++i)
        if (Pages(i) == page) SetActivePageIndex(i);
}

int TPageControl::TabIndex() const {
    TTabSheet* active = ActivePage();
    if (!active || !active->TabVisible()) return -1;
    int tab = 0;
    for (int i = 0; i < active_; ++i)
        if (Pages(i)->TabVisible()) ++tab;
    return tab;
}

void TPageControl::SetActivePageIndex(int i) {
    // -1 is allowed and hides all pages; other indices out of range are ignored.
    if (i < -1 || i >= PageCount()) return;
    active_ = i;
    PagesChanged();
}

// Rebuilds the whole tab bar instead of patching it, so captions, visibility and order always come
// from the page list.
void TPageControl::PagesChanged() {
    // The tab bar goes with the control's widget.
    if (!tabs_ || !Widget()) return;
    syncing_ = true;
    while (tabs_->count() > 0) tabs_->removeTab(0);
    for (int i = 0; i < PageCount(); ++i) {
        TTabSheet* p = Pages(i);
        // Done before the tab check: an active page is shown even when it has no tab.
        p->SetVisible(i == active_);
        if (!p->TabVisible()) continue;
        const int tab = tabs_->addTab(vcl::ToQ(p->Caption()));
        tabs_->setTabData(tab, i);
        if (i == active_) tabs_->setCurrentIndex(tab);
    }
    tabs_->setVisible(tabs_->count() > 0);
    syncing_ = false;
    // The tab row may have appeared or gone, which changes the client area the active page fills.
    AlignControls();
}

// Takes the tab row off the top of the client area: with tabs 24 pixels high, a y of 0 and a
// height of 193 become 24 and 169. Without tabs the full area remains.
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
    // The scroll area takes ownership of inner_. It must not resize it, because UpdateScrollRange
    // sets the size.
    area->setWidget(inner_);
    area->setWidgetResizable(false);
    bounds_[2] = 185;
    bounds_[3] = 41;
    SetWidget(area);
}

QWidget* TScrollBox::ClientWidget() const { return inner_; }

// Takes the furthest right and bottom edges of the visible children, but at least the viewport.
// Children reaching 300 by 80 in a 185 by 41 viewport give an inner area of 300 by 80, which
// scrolls both ways.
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
    // The children must be placed first, as the scroll range is measured from their new positions.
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
    // std::clamp needs a lower bound not above the upper one. With min 10 and max 5, as can happen
    // while both are being set, the upper bound becomes 10 too.
    position_ = std::clamp(v, min_, std::max(min_, max_));
    Apply();
}
void TProgressBar::Apply() {
    if (auto* p = static_cast<QProgressBar*>(Widget())) {
        p->setRange(min_, max_);
        p->setValue(position_);
    }
}

// ---- TUpDown ----

TUpDown::TUpDown(TComponent* owner) : TWinControl(owner) {
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The order of the pairs puts the up arrow above the down arrow.
    for (auto [arrow, button] : {std::pair{Qt::UpArrow, btNext}, std::pair{Qt::DownArrow, btPrev}}) {
        auto* b = new QToolButton(box);
        b->setArrowType(arrow);
        // Holding an arrow down repeats clicked, so Click and OnClick run once per repeat.
        b->setAutoRepeat(true);
        // Clicking an arrow leaves the keyboard focus where it was.
        b->setFocusPolicy(Qt::NoFocus);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        QObject::connect(b, &QToolButton::clicked, box, [this, button = button] { Click(button); });
        layout->addWidget(b);
    }
    bounds_[2] = 17;
    bounds_[3] = 24;
    SetWidget(box);
}

// Setting a limit brings the position back inside: at position 50, a max of 30 gives 30. OnClick
// is not called.
void TUpDown::SetMin(int v) {
    min_ = v;
    SetPosition(position_);
}
void TUpDown::SetMax(int v) {
    max_ = v;
    SetPosition(position_);
}
void TUpDown::SetPosition(int v) { position_ = std::clamp(v, min_, std::max(min_, max_)); }

void TUpDown::Click(TUDBtnType button) {
    // The step is cut at the limit: 95 with increment 10 and max 100 gives 100. OnClick is called
    // even if the position did not move.
    SetPosition(position_ + (button == btNext ? increment_ : -increment_));
    if (OnClick) OnClick(this, button);
}

// ---- TTreeView ----

namespace {
QTreeWidget* TreeOf(const TTreeView* t) { return static_cast<QTreeWidget*>(t->Widget()); }
}  // namespace

void TTreeNode::SetText(const AnsiString& t) {
    text_ = t;
    if (tree_) tree_->ApplyText(this);
}

void TTreeNode::SetImageIndex(int i) {
    imageIndex_ = i;
    if (tree_) tree_->ApplyImage(this);
}

// Searches the list that owns the node, the parent's children or the roots, so the cost grows with
// the number of siblings.
int TTreeNode::Index() const {
    const auto& list = parent_ ? parent_->children_ : tree_->Items().roots_;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return static_cast<int>(i);
    return -1;
}

// A node without an item, or whose tree has no widget, counts as collapsed.
bool TTreeNode::Expanded() const { return item_ && tree_ && tree_->Widget() && item_->isExpanded(); }

void TTreeNode::SetExpanded(bool e) {
    if (item_ && tree_ && tree_->Widget()) item_->setExpanded(e);
}

// Delete takes the node out of children_, which is what ends this loop.
void TTreeNode::DeleteChildren() {
    while (!children_.empty()) tree_->Items().Delete(children_.back().get());
}

// The returned node belongs to the tree and its address stays valid until it is deleted, even when
// the list grows. The Qt item is made under the parent's item and appended there, so both orders
// agree.
TTreeNode* TTreeNodes::AddChild(TTreeNode* parent, const AnsiString& text, void* data) {
    auto node = std::make_unique<TTreeNode>();
    TTreeNode* n = node.get();
    n->tree_ = tree_;
    n->parent_ = parent;
    n->text_ = text;
    n->Data = data;
    if (QTreeWidget* w = TreeOf(tree_)) {
        n->item_ = parent && parent->item_ ? new QTreeWidgetItem(parent->item_) : new QTreeWidgetItem(w);
        tree_->ApplyText(n);
    }
    (parent ? parent->children_ : roots_).push_back(std::move(node));
    return n;
}

void TTreeNodes::Delete(TTreeNode* node) {
    // Children go first, so no node outlives its parent and each Qt item is already childless when
    // it is deleted.
    if (!node) return;
    while (!node->children_.empty()) Delete(node->children_.back().get());
    auto& list = node->parent_ ? node->parent_->children_ : roots_;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() != node) continue;
        // The node leaves the list before its Qt item is deleted. That deletion can change the
        // current item and so run the handler that calls NodeOf, which must not find the dying
        // node; keep holds the memory until the item is gone.
        std::unique_ptr<TTreeNode> keep = std::move(*it);
        list.erase(it);
        if (tree_->Widget()) delete keep->item_;
        return;
    }
}

void TTreeNodes::Clear() {
    while (!roots_.empty()) Delete(roots_.back().get());
}

TTreeView::TTreeView(TComponent* owner) : TWinControl(owner), items_(this) {
    auto* w = new QTreeWidget;
    w->setHeaderHidden(true);
    w->setColumnCount(1);
    bounds_[2] = 121;
    bounds_[3] = 97;
    SetWidget(w);
    QObject::connect(w, &QTreeWidget::currentItemChanged, w, [this](QTreeWidgetItem* now, QTreeWidgetItem*) {
        TTreeNode* n = NodeOf(now);
        // The node is null when no item is current any more, so handlers must allow for that.
        if (OnChange) Fire([this, n] { OnChange(this, n); });
    });
    // Styles that activate on a single click send "activated" after "clicked": then only
    // "activated" chooses. Otherwise a click chooses, and "activated" only counts from the keyboard
    // (the double click's second press would choose the node again).
    auto choose = [this](QTreeWidgetItem* item) {
        TTreeNode* n = NodeOf(item);
        if (n && OnChoose) Fire([this, n] { OnChoose(this, n); });
    };
    // The style is asked at each click, so a later change of style is followed.
    auto singleClick = [w] { return w->style()->styleHint(QStyle::SH_ItemView_ActivateItemOnSingleClick, nullptr, w) != 0; };
    QObject::connect(w, &QTreeWidget::itemClicked, w, [choose, singleClick](QTreeWidgetItem* item, int) {
        if (!singleClick()) choose(item);
    });
    QObject::connect(w, &QTreeWidget::itemActivated, w, [choose, singleClick](QTreeWidgetItem* item, int) {
        if (singleClick() || QApplication::mouseButtons() == Qt::NoButton) choose(item);
    });
}

void TTreeView::SetIndent(int pixels) {
    if (QTreeWidget* w = TreeOf(this)) w->setIndentation(std::max(0, pixels));
}

// All four values stay 0 for a node that is not shown. Qt gives the rectangle relative to the
// viewport, so its corner is mapped to the tree widget, which adds the frame's offset.
void TTreeView::NodeRect(const TTreeNode* node, int& x, int& y, int& w, int& h) const {
    x = y = w = h = 0;
    QTreeWidget* tree = TreeOf(this);
    if (!tree || !node || !node->item_) return;
    const QRect r = tree->visualItemRect(node->item_);
    if (r.isEmpty()) return;
    const QPoint at = tree->viewport()->mapTo(tree, r.topLeft());
    x = at.x();
    y = at.y();
    w = r.width();
    h = r.height();
}

TTreeView::~TTreeView() {
    // The Qt items go with the widget; the nodes forget them.
    std::function<void(TTreeNode*)> forget = [&](TTreeNode* n) {
        n->item_ = nullptr;
        for (auto& c : n->children_) forget(c.get());
    };
    for (auto& r : items_.roots_) forget(r.get());
}

// Walks all nodes depth first and compares only item addresses, never reading the item. Each
// lookup can cost a pass over the whole tree.
TTreeNode* TTreeView::NodeOf(const QTreeWidgetItem* item) const {
    if (!item) return nullptr;
    std::function<TTreeNode*(const std::vector<std::unique_ptr<TTreeNode>>&)> find =
        [&](const std::vector<std::unique_ptr<TTreeNode>>& list) -> TTreeNode* {
        for (const auto& n : list) {
            if (n->item_ == item) return n.get();
            if (TTreeNode* f = find(n->children_)) return f;
        }
        return nullptr;
    };
    return find(items_.roots_);
}

TTreeNode* TTreeView::Selected() const {
    QTreeWidget* w = TreeOf(this);
    return w ? NodeOf(w->currentItem()) : nullptr;
}

void TTreeView::SetSelected(TTreeNode* node) {
    // Null clears the current item. A change made here sends currentItemChanged, and so OnChange,
    // just as a user's does.
    if (QTreeWidget* w = TreeOf(this)) w->setCurrentItem(node ? node->item_ : nullptr);
}

// The text goes either to the column or to the tooltip and the other is emptied, so nothing of the
// former mode remains.
void TTreeView::ApplyText(TTreeNode* node) {
    if (!node->item_ || !Widget()) return;
    node->item_->setText(0, showTexts_ ? vcl::ToQ(node->Text()) : QString());
    node->item_->setToolTip(0, showTexts_ ? QString() : vcl::ToQ(node->Text()));
}

// The icon size is read from Images at this moment, so Images must be assigned before the texts
// are switched off.
void TTreeView::SetShowTexts(bool show) {
    showTexts_ = show;
    QTreeWidget* w = TreeOf(this);
    if (!w) return;
    w->setHorizontalScrollBarPolicy(show ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // Without texts the pictures are shown at the image list's size; with texts at the style's.
    w->setIconSize(!show && Images ? QSize(Images->Width, Images->Height) : QSize());
    // No expand marks beside the top-level pictures: a narrow tree has no room for them.
    w->setRootIsDecorated(show);
    // The column as wide as the visible area (the stretched last column would not get narrower
    // than its first size): nothing to scroll to.
    w->header()->setMinimumSectionSize(show ? -1 : 0);
    w->header()->setStretchLastSection(show);
    w->header()->setSectionResizeMode(0, show ? QHeaderView::Interactive : QHeaderView::Stretch);
    // Existing items still hold their text in the place of the former mode, so ApplyText runs
    // again for each node down the tree.
    std::function<void(TTreeNode*)> apply = [&](TTreeNode* n) {
        ApplyText(n);
        for (auto& c : n->children_) apply(c.get());
    };
    for (auto& r : items_.roots_) apply(r.get());
}

// The icon is a copy of what Images holds now; assigning Images later does not refresh it. No
// image list, a negative index or a failed GetBitmap clears the icon.
void TTreeView::ApplyImage(TTreeNode* node) {
    if (!node->item_ || !Widget()) return;
    TBitmap bmp;
    if (Images && node->ImageIndex() >= 0 && Images->GetBitmap(node->ImageIndex(), bmp))
        node->item_->setIcon(0, QIcon(QPixmap::fromImage(bmp.Image())));
    else
        node->item_->setIcon(0, QIcon());
}
