// TMsgPosition: the picker with which a settings screen chooses the screen corner of a
// notifier: a small picture of the screen with the notification's box in the chosen corner;
// a click in a quadrant chooses that corner. It can be linked to a notifier (which follows the
// choice) and to a check box that switches the indent from the screen edges.
#pragma once
#include <vector>

#include "platform/vcl/stdctrls.h"
#include "vclkit/MsgNotifier.h"

class TMsgPosition : public TGraphicControl {
public:
    explicit TMsgPosition(TComponent* owner);
    ~TMsgPosition() override;

    TColor BorderColor() const { return borderColor_; }
    void SetBorderColor(TColor c);
    bool IndentFromScreenEdge() const { return indent_; }
    // True with a linked notifier whose effect is not seFade: the effect becomes seFade when
    // ForceCorrectShowEffect, else nothing changes.
    void SetIndentFromScreenEdge(bool on);
    TShowPosition ShowPosition() const { return position_; }
    void SetShowPosition(TShowPosition p);
    TMsgNotifier* MsgNotifier() const { return notifier_; }
    void SetMsgNotifier(TMsgNotifier* n);
    TCheckBox* IndentCheckBox() const { return checkBox_; }
    // Links the check box; its click toggles IndentFromScreenEdge.
    void SetIndentCheckBox(TCheckBox* c);
    bool ForceCorrectShowEffect = true;

    // After the form has set it up: the box size from the control's size.
    void Loaded();
    // The position box in the control.
    TRect BoxRect() const;

    void Paint() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void SetBounds(int left, int top, int width, int height) override;

private:
    // Watches a linked component: the link is emptied when it goes.
    void Watch(TComponent* target, TComponent*& watcher, std::function<void()> gone);
    void Unwatch(TComponent*& watcher);

    TColor borderColor_ = clBlack;
    bool indent_ = false;
    TShowPosition position_ = spBottomRight;
    TMsgNotifier* notifier_ = nullptr;
    TCheckBox* checkBox_ = nullptr;
    TComponent* notifierWatch_ = nullptr;
    TComponent* checkBoxWatch_ = nullptr;
    int boxW_ = 18, boxH_ = 10;
};
