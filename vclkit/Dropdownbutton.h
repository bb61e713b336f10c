// TDropdownButton: a push button with a drop-down arrow beside it that pops the frame's pop-up
// menu; the pop-up-menu functions give the main button the caption and the click handler of the
// chosen menu item (Vclhelper.h).
#pragma once
#include "platform/vcl/menus.h"
#include "platform/vcl/stdctrls.h"

class TDropdownButton : public TPanel {
public:
    explicit TDropdownButton(TComponent* owner);
    TButton* btnDropdownButton;
    TSpeedButton* btnArrow;
    TPopupMenu* Popup = nullptr;
};
