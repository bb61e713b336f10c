/*
 * Turns off the Qt widget's focus and automatic background fill, which the empty Paint alone would
 * leave as they were.
 */
#include "vclkit/TransparentPanel.h"

#include <QWidget>

TTransPanel::TTransPanel(TComponent* owner) : TCustomControl(owner) {
    SetBounds(Left(), Top(), 185, 41);
    TabStop = false;
    if (QWidget* w = Widget()) {
        w->setFocusPolicy(Qt::NoFocus);
        w->setAutoFillBackground(false);
    }
}

void TTransPanel::SetBorder(bool on) {
    if (on == border_) return;
    border_ = on;
    Invalidate();
}
