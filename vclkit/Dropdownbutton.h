// TDropdownButton: a small frame with a main button and, at its right, a narrow arrow button
// that drops the frame's popup menu (the control's PopupMenu) below the main button. The using
// form sets the main button's caption and click handler; the pop-up-menu functions can give the
// main button the caption and the click handler of a chosen menu item (Vclhelper.h). A right
// click on the frame never shows the menu as a context menu.
#pragma once
#include "platform/vcl/menus.h"
#include "platform/vcl/stdctrls.h"

class TDropdownButton : public TPanel {
public:
    explicit TDropdownButton(TComponent* owner);
    // Drops the popup menu (nothing without one).
    void btnDropdownClick(TObject* sender);
    // The right click on the frame: handled, so no context menu shows.
    void FrameContextPopup(TObject* sender, int x, int y, bool& handled) { handled = true; }
    // Where the menu opens: one pixel right of the main button's left edge, under the main
    // button, in screen coordinates.
    void DropPoint(int& x, int& y) const;

    TButton* btnDropdownButton;
    TSpeedButton* btnDropdown;
};

extern TDropdownButton* DropdownButton;
