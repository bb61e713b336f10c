// TTransRadioButton: a radio button that draws its own ring, dot and caption on a transparent
// background, and switches off the other radio buttons of its parent with the same GroupIndex.
// It is checked when it takes the focus (and unchecked when it loses it), by a click and by its
// accelerator.
#pragma once
#include <cstdint>

#include "platform/vcl/paintctrls.h"

class TTransRadioButton : public TCustomControl {
public:
    explicit TTransRadioButton(TComponent* owner);

    bool Checked() const { return checked_; }
    void SetChecked(bool on);
    bool Down() const { return down_; }
    void SetDown(bool on);
    TColor CheckedOnColor() const { return checkedOnColor_; }
    void SetCheckedOnColor(TColor c);
    bool Transparency() const { return transparency_; }
    void SetTransparency(bool on);
    void SetCaption(const AnsiString& c) override;
    uint8_t GroupIndex = 0;
    bool Ctl3D = true;

    // The accelerator: true (handled) when ch is the caption's "&" letter and the control can
    // take the focus, which it then takes.
    bool DialogChar(char ch);
    // The button's command notifications: 0 click, 5 double click.
    void Command(int notification);

    void Paint() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    bool QtEvent(QObject* obj, QEvent* e) override;

private:
    void TurnSiblingsOff();
    bool checked_ = false;
    bool down_ = false;
    bool transparency_ = true;
    TColor checkedOnColor_ = clBtnShadow;
};
