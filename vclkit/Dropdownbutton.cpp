/*
 * Builds a panel from two buttons and wires the arrow's click to a handler that asks DropPoint for
 * a position and opens the menu there.
 */
#include "vclkit/Dropdownbutton.h"

#include <QToolButton>

TDropdownButton* DropdownButton = nullptr;

TDropdownButton::TDropdownButton(TComponent* owner) : TPanel(owner) {
    SetBevelOuter(bvNone);
    SetBounds(0, 0, 80, 25);
    btnDropdown = new TSpeedButton(this);
    btnDropdown->SetParent(this);
    if (auto* b = static_cast<QToolButton*>(btnDropdown->Widget())) b->setArrowType(Qt::DownArrow);
    btnDropdown->SetBounds(65, 0, 15, 25);
    btnDropdown->SetAlign(alRight);
    btnDropdown->OnClick = [this](TObject* s) { btnDropdownClick(s); };
    btnDropdownButton = new TButton(this);
    btnDropdownButton->SetParent(this);
    btnDropdownButton->SetCaption("Kapcsolat");
    btnDropdownButton->SetBounds(0, 0, 65, 25);
    // Takes the space the right-aligned arrow leaves, so widening the panel widens this button.
    btnDropdownButton->SetAlign(alClient);
}

void TDropdownButton::DropPoint(int& x, int& y) const {
    // With the button at 0, 0 and 25 high this gives (1, 25) in the panel; without a widget it is
    // returned unmapped.
    x = btnDropdownButton->Left() + 1;
    y = btnDropdownButton->Top() + btnDropdownButton->Height();
    if (QWidget* w = Widget()) {
        const QPoint p = w->mapToGlobal(QPoint(x, y));
        x = p.x();
        y = p.y();
    }
}

void TDropdownButton::btnDropdownClick(TObject*) {
    if (!PopupMenu) return;
    int x, y;
    DropPoint(x, y);
    PopupMenu->Popup(x, y);
}
