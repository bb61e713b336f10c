#include "vclkit/Dropdownbutton.h"

#include <QToolButton>

TDropdownButton::TDropdownButton(TComponent* owner) : TPanel(owner) {
    SetBevelOuter(bvNone);
    SetBounds(0, 0, 120, 25);
    btnArrow = new TSpeedButton(this);
    btnArrow->SetParent(this);
    if (auto* b = static_cast<QToolButton*>(btnArrow->Widget())) b->setArrowType(Qt::DownArrow);
    btnArrow->SetWidth(18);
    btnArrow->SetAlign(alRight);
    btnArrow->OnClick = [this](TObject*) {
        if (!Popup || !btnArrow->Widget()) return;
        const QPoint p = btnArrow->Widget()->mapToGlobal(QPoint(0, btnArrow->Height()));
        Popup->Popup(p.x(), p.y());
    };
    btnDropdownButton = new TButton(this);
    btnDropdownButton->SetParent(this);
    btnDropdownButton->SetAlign(alClient);
}
