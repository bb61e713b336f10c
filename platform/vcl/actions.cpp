#include "platform/vcl/actions.h"

#include <algorithm>

#include <QFontMetrics>
#include <QFrame>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QToolButton>

#include "platform/vcl/extctrls.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/qtbridge.h"

bool TAction::Execute() {
    if (!Enabled || !OnExecute) return false;
    GuardedCall([this] { OnExecute(this); });
    return true;
}

bool TAction::Update() {
    if (!OnUpdate) return false;
    GuardedCall([this] { OnUpdate(this); });
    return true;
}

void TActionManager::Remove(TAction* action) {
    Actions.erase(std::remove(Actions.begin(), Actions.end(), action), Actions.end());
}

void TActionManager::UpdateActions() {
    const std::vector<TAction*> all = Actions;
    for (TAction* a : all) a->Update();
}

TActionClientItem* TActionClientItem::Add() {
    items_.push_back(std::make_unique<TActionClientItem>());
    return items_.back().get();
}
void TActionClientItem::Delete(int i) {
    if (i >= 0 && i < Count()) items_.erase(items_.begin() + i);
}
AnsiString TActionClientItem::ShownCaption() const {
    if (!Caption.IsEmpty() || !Action) return Caption;
    return Action->Caption;
}
int TActionClientItem::ShownImage() const {
    if (ImageIndex >= 0 || !Action) return ImageIndex;
    return Action->ImageIndex;
}

TActionBar::TActionBar(TComponent* owner, QWidget* w) : TWinControl(owner) { SetWidget(w); }
TImageList* TActionBar::Images() const { return ActionManager ? ActionManager->Images : nullptr; }

TAction* TActionManager::AddAction(const AnsiString& name, const AnsiString& caption, TNotifyEvent onExecute) {
    auto* a = new TAction(Owner() ? Owner() : this);
    a->Name = name;
    a->Caption = caption;
    a->OnExecute = std::move(onExecute);
    Actions.push_back(a);
    return a;
}

namespace {
QIcon IconOf(TImageList* images, int index) {
    TBitmap bmp;
    if (images && images->GetBitmap(index, bmp)) return QIcon(QPixmap::fromImage(bmp.Image()));
    return QIcon();
}
void RunItem(TActionClientItem* item) {
    if (item->Action) item->Action->Execute();
}
bool Holds(const TActionClientItem& parent, const TActionClientItem* item) {
    for (int i = 0; i < parent.Count(); ++i)
        if (parent.Items(i) == item || Holds(*parent.Items(i), item)) return true;
    return false;
}
}  // namespace

// The chosen item's action runs when the event loop next turns, not inside the click: an action
// that opens a window rebuilds bars (the window list, the record toolbar) and may let the event
// loop run while the window opens, which frees the old menus and buttons while the toolkit is
// still in the chosen one's mouse handling. By then the item may be gone with the bar's items:
// then nothing runs.
void TActionBar::RunLater(TActionClientItem* item) {
    QWidget* host = Widget();
    if (!host) return;
    QMetaObject::invokeMethod(host, [this, item] {
        if (Holds(root_, item)) RunItem(item);
    }, Qt::QueuedConnection);
}

TActionToolBar::TActionToolBar(TComponent* owner) : TActionBar(owner, new QFrame) {
    bounds_[2] = 150;
    bounds_[3] = 29;
}

QWidget* TActionToolBar::ButtonOf(int i) const {
    if (i < 0 || i >= static_cast<int>(buttons_.size())) return nullptr;
    return buttons_[static_cast<size_t>(i)];
}

void TActionToolBar::RecreateControls() {
    // The old buttons go when the event loop next turns, not here: an action run by a button's
    // click may rebuild its own bar, and the toolkit still works on the clicked button after the
    // click's handler returns. Hidden and cut off from their items, they can do nothing meanwhile.
    for (QWidget* b : buttons_) {
        if (!b) continue;
        b->hide();
        if (auto* button = qobject_cast<QToolButton*>(b))
            QObject::disconnect(button, &QToolButton::clicked, nullptr, nullptr);
        b->deleteLater();
    }
    buttons_.clear();
    QWidget* host = Widget();
    if (!host) return;
    TImageList* images = Images();
    int pos = HorzMargin;
    for (int i = 0; i < root_.Count(); ++i) {
        TActionClientItem* item = root_.Items(i);
        const bool visible = item->Visible && (!item->Action || item->Action->Visible);
        if (!visible) {
            buttons_.push_back(nullptr);
            continue;
        }
        if (item->IsSeparator()) {
            auto* line = new QFrame(host);
            line->setFrameStyle((Orientation == boLeftToRight ? QFrame::VLine : QFrame::HLine) | QFrame::Sunken);
            if (Orientation == boLeftToRight) line->setGeometry(pos + SeparatorWidth / 2 - 1, 3, 2, Height() - 6);
            else line->setGeometry(3, pos + SeparatorWidth / 2 - 1, Width() - 6, 2);
            line->show();
            pos += SeparatorWidth;
            buttons_.push_back(line);
            continue;
        }
        auto* b = new QToolButton(host);
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        const QIcon icon = IconOf(images, item->ShownImage());
        const QString text = vcl::ToQ(item->ShownCaption());
        const bool caption = ShowCaptions && item->ShowCaption && !text.isEmpty();
        if (!icon.isNull()) {
            b->setIcon(icon);
            if (images) b->setIconSize(QSize(images->Width, images->Height));
        }
        b->setText(text);
        b->setToolButtonStyle(icon.isNull() ? Qt::ToolButtonTextOnly
                                            : caption ? (Orientation == boLeftToRight ? Qt::ToolButtonTextUnderIcon
                                                                                       : Qt::ToolButtonTextBesideIcon)
                                                      : Qt::ToolButtonIconOnly);
        const AnsiString hint = !item->Hint.IsEmpty() ? item->Hint : item->Action ? item->Action->Hint : AnsiString();
        b->setToolTip(vcl::ToQ(hint.IsEmpty() ? item->ShownCaption() : hint));
        b->setEnabled(!item->Action || item->Action->Enabled);
        // A bar with a text colour of its own sets it for every state: a disabled button's
        // caption is greyed here, as its picture is, so that it does not look as if it could act.
        QPalette pal = b->palette();
        const QColor fore = pal.color(QPalette::Active, QPalette::ButtonText);
        const QColor back = pal.color(QPalette::Active, QPalette::Button);
        pal.setColor(QPalette::Disabled, QPalette::ButtonText,
                     QColor((fore.red() + 2 * back.red()) / 3, (fore.green() + 2 * back.green()) / 3,
                            (fore.blue() + 2 * back.blue()) / 3));
        b->setPalette(pal);
        QObject::connect(b, &QToolButton::clicked, b, [this, item] { RunLater(item); });
        const QSize hintSize = b->sizeHint();
        if (Orientation == boLeftToRight) {
            // A caption never gets cut: a button is at least as wide as its text needs.
            const int w = std::max(ButtonWidth, hintSize.width());
            b->setGeometry(pos, 1, w, ButtonHeight > 0 ? ButtonHeight : Height() - 2);
            pos += w;
        } else {
            const int h = ButtonHeight > 0 ? ButtonHeight : hintSize.height();
            b->setGeometry(HorzMargin, pos, Width() - 2 * HorzMargin, h);
            pos += h;
        }
        b->show();
        buttons_.push_back(b);
    }
    contentWidth_ = pos;
}

void TActionToolBar::UpdateStates() {
    for (int i = 0; i < root_.Count() && i < static_cast<int>(buttons_.size()); ++i) {
        TActionClientItem* item = root_.Items(i);
        if (!item->Action) continue;
        item->Action->Update();
        if (QWidget* b = buttons_[static_cast<size_t>(i)]) b->setEnabled(item->Action->Enabled);
    }
}

TActionMainMenuBar::TActionMainMenuBar(TComponent* owner) : TActionBar(owner, new QMenuBar) {
    bounds_[2] = 150;
    bounds_[3] = 24;
}

void TActionMainMenuBar::RecreateControls() {
    auto* bar = static_cast<QMenuBar*>(Widget());
    if (!bar) return;
    // The old menus go with their actions when the event loop next turns: the bar is rebuilt
    // from its own items' actions too (a window opened from the menu joins the window list),
    // while the chosen menu still works on the action it triggered.
    const QList<QMenu*> old = bar->findChildren<QMenu*>(Qt::FindDirectChildrenOnly);
    bar->clear();
    for (QMenu* m : old) {
        m->menuAction()->setVisible(false);
        m->deleteLater();
    }
    TImageList* images = Images();
    std::function<void(QMenu*, TActionClientItem*)> fill = [&](QMenu* menu, TActionClientItem* parent) {
        for (int i = 0; i < parent->Count(); ++i) {
            TActionClientItem* item = parent->Items(i);
            if (!item->Visible || (item->Action && !item->Action->Visible)) continue;
            if (item->IsSeparator()) {
                menu->addSeparator();
                continue;
            }
            if (item->Count() > 0) {
                QMenu* sub = menu->addMenu(IconOf(images, item->ShownImage()), vcl::ToQ(item->ShownCaption()));
                fill(sub, item);
                continue;
            }
            QAction* a = menu->addAction(IconOf(images, item->ShownImage()), vcl::ToQ(item->ShownCaption()));
            a->setEnabled(!item->Action || item->Action->Enabled);
            QObject::connect(a, &QAction::triggered, menu, [this, item] { RunLater(item); });
            // The actions are updated each time the menu opens.
            QObject::connect(menu, &QMenu::aboutToShow, a, [a, item] {
                if (!item->Action) return;
                item->Action->Update();
                a->setEnabled(item->Action->Enabled);
            });
        }
    };
    for (int i = 0; i < root_.Count(); ++i) {
        TActionClientItem* item = root_.Items(i);
        if (!item->Visible) continue;
        if (item->Count() > 0) {
            QMenu* m = bar->addMenu(vcl::ToQ(item->ShownCaption()));
            fill(m, item);
        } else {
            QAction* a = bar->addAction(vcl::ToQ(item->ShownCaption()));
            QObject::connect(a, &QAction::triggered, bar, [this, item] { RunLater(item); });
        }
    }
}
