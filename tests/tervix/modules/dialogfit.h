// What a window's client area cuts off: the shown controls (as far as the controls they stand in
// show them) that stick out of the window, named by class and place, for the tests of the
// dialogs' opening size.
#pragma once
#include <QWidget>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/vcl/forms.h"
#include "platform/vcl/qtbridge.h"

inline std::vector<std::string> ClippedControls(TForm* form) {
    std::vector<std::string> out;
    QWidget* top = form->Widget();
    const QRect area = top->rect();
    for (QWidget* w : top->findChildren<QWidget*>()) {
        TControl* c = vcl::ControlOf(w);
        if (!c || c->Widget() != w || !w->isVisibleTo(top)) continue;
        // what the controls it stands in leave of it (a design may hide a part on purpose); of
        // that, the window must show all
        QRect shown(w->mapTo(top, QPoint(0, 0)), w->size());
        for (QWidget* p = w->parentWidget(); p && p != top; p = p->parentWidget())
            shown &= QRect(p->mapTo(top, QPoint(0, 0)), p->size());
        if (shown.isEmpty() || area.contains(shown)) continue;
        out.push_back(std::string(typeid(*c).name()) + " " + c->Name.str() + " at " + std::to_string(shown.x()) + "," +
                      std::to_string(shown.y()) + " " + std::to_string(shown.width()) + "x" +
                      std::to_string(shown.height()) + " in " + std::to_string(area.width()) + "x" +
                      std::to_string(area.height()));
    }
    return out;
}
