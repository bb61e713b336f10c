// TTransPanel: a panel that shows what lies beneath it: it paints nothing of its own, so its
// parent's picture or gradient shows through, and the controls placed on it stand over that.
#pragma once
#include "platform/vcl/paintctrls.h"

class TTransPanel : public TCustomControl {
public:
    explicit TTransPanel(TComponent* owner);
    bool Border() const { return border_; }
    // Stored; the panel draws no border of its own.
    void SetBorder(bool on);
    void Paint() override {}

private:
    bool border_ = false;
};
