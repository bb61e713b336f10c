/*
 * Keeps a tree of menu items and turns it into a Qt menu each time the popup is shown. Popup lets
 * OnPopup adjust the items, BuildMenu walks the tree into a temporary QMenu, and a chosen action
 * leads back to the item's Click. Parent and child point at each other, so the methods that change
 * the tree update both sides.
 */
#include "platform/vcl/menus.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <algorithm>

#include "platform/vcl/extctrls.h"
#include "platform/vcl/qtbridge.h"

namespace {
// The menu lives on Popup's stack; a QPointer becomes null by itself when the menu is destroyed.
QPointer<QMenu> g_openMenu;
}

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner) {}
TMenuItem::~TMenuItem() {
    // Unlinks both ways so that no dangling pointer stays behind. The sub-items are only detached
    // here; Clear is what deletes them.
    if (parent_) parent_->items_.erase(std::remove(parent_->items_.begin(), parent_->items_.end(), this), parent_->items_.end());
    for (TMenuItem* i : items_) i->parent_ = nullptr;
}
void TMenuItem::Add(TMenuItem* item) { Insert(Count(), item); }
void TMenuItem::Insert(int index, TMenuItem* item) {
    if (!item) return;
    if (item->parent_) item->parent_->Remove(item);
    // Clamped after the removal, because moving an item within its own parent shortens the list:
    // Add on a member of a three-item menu passes 3, which becomes 2.
    index = std::clamp(index, 0, Count());
    items_.insert(items_.begin() + index, item);
    item->parent_ = this;
}
void TMenuItem::Remove(TMenuItem* item) {
    items_.erase(std::remove(items_.begin(), items_.end(), item), items_.end());
    if (item) item->parent_ = nullptr;
}
void TMenuItem::Clear() {
    std::vector<TMenuItem*> old;
    // The list is emptied and each parent_ cleared before the delete; otherwise the item's
    // destructor would go back and erase from this list.
    old.swap(items_);
    for (TMenuItem* i : old) {
        i->parent_ = nullptr;
        delete i;
    }
}
void TMenuItem::Click() {
    if (OnClick) GuardedCall([this] { OnClick(this); });
}

void TMenuItem::BuildMenu(QMenu* menu, TImageList* images) {
    for (TMenuItem* item : items_) {
        if (!item->Visible) continue;
        if (item->IsLine()) {
            menu->addSeparator();
            continue;
        }
        if (item->Count() > 0) {
            // An item with sub-items becomes a submenu and gets no triggered connection, so
            // choosing it does not run its Click.
            QMenu* sub = menu->addMenu(vcl::ToQ(item->Caption));
            item->BuildMenu(sub, images);
            continue;
        }
        // A literal "&" stays a character; the text after a tab is shown at the right edge.
        QString text = vcl::ToQ(item->Caption);
        text.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction* a = menu->addAction(text);
        a->setEnabled(item->Enabled);
        if (item->Checked) {
            a->setCheckable(true);
            a->setChecked(true);
        }
        TBitmap bmp;
        if (images && images->GetBitmap(item->ImageIndex, bmp)) a->setIcon(QIcon(QPixmap::fromImage(bmp.Image())));
        QPointer<QMenu> guard(menu);
        // The item is captured as a plain pointer and must outlive the open menu. With the menu as
        // context, the connection ends with it.
        QObject::connect(a, &QAction::triggered, menu, [item] { item->Click(); });
    }
}

// The root item has no owner, so the destructor deletes it.
TPopupMenu::TPopupMenu(TComponent* owner) : TComponent(owner), items_(new TMenuItem(nullptr)) {}
TPopupMenu::~TPopupMenu() { delete items_; }

void TPopupMenu::Popup(int x, int y) {
    // Runs before BuildMenu, so whatever the handler changes in the items shows in this popup.
    if (OnPopup) GuardedCall([this] { OnPopup(this); });
    QMenu menu;
    items_->BuildMenu(&menu, Images);
    g_openMenu = &menu;
    // exec runs its own event loop until the menu closes, which is why g_openMenu is set
    // beforehand.
    menu.exec(QPoint(x, y));
    g_openMenu = nullptr;
}

QMenu* TPopupMenu::OpenMenu() { return g_openMenu.data(); }
