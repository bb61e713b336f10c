/*
 * Draws a label as a link by switching between a recorded normal look and the link colours. The
 * first mouse move captures the mouse, so later moves outside the label still arrive and can end
 * the highlight. fixedStyle_ decides whether leaving or clicking restores the normal look.
 */
#include "vclkit/Labellink.h"

TLabelLink::TLabelLink(TComponent* owner) : TStaticText(owner) {
    SetCursor(crHandPoint);
    SetHeight(13);
    Font().SetStyle(NormalFontStyle);
    normalFontColor_ = Font().Color();
}

void TLabelLink::Loaded() { GetBasicFontStyle(); }

// Call this while the normal look is drawn, or the highlight is recorded as normal. clNone stands
// for the parent's colour, which lets DrawStyle restore ParentColor.
void TLabelLink::GetBasicFontStyle() {
    normalBkgnd_ = ParentColor() ? clNone : Color();
    normalFontColor_ = Font().Color();
    NormalFontStyle = Font().Style();
}

void TLabelLink::SetStyle(LinkStyle style) {
    DrawStyle(style);
    fixedStyle_ = style;
}

void TLabelLink::DrawStyle(LinkStyle style) {
    if (style == 1) {
        if (LinkBkgndColor != clNone) SetColor(LinkBkgndColor);
        if (LinkFontColor != clNone) Font().SetColor(LinkFontColor);
        if (LinkFontStyle != 0) Font().SetStyle(LinkFontStyle);
    } else {
        if (normalBkgnd_ == clNone) SetParentColor(true);
        else SetColor(normalBkgnd_);
        Font().SetColor(normalFontColor_);
        Font().SetStyle(NormalFontStyle);
    }
    Invalidate();
}

// The label's own OnMouseMove is not fired: the moves only draw the look.
void TLabelLink::MouseMove(TShiftState, int x, int y) {
    if (!LinkActive) return;
    if (!MouseCapture()) {
        if (Enabled() && Visible()) {
            SetMouseCapture(true);
            if (fixedStyle_ != 1) DrawStyle(1);
        }
    } else if (inside_ && (x < 0 || y < 0 || x > Width() || y > Height())) {
        SetMouseCapture(false);
        inside_ = false;
        if (fixedStyle_ == 0) DrawStyle(0);
    } else if (!inside_ && x >= 0 && x <= Width() && y >= 0 && y <= Height()) {
        inside_ = true;
    }
}

void TLabelLink::Click() {
    // Capture is released before the inherited Click, so click handling does not run with the
    // mouse still held.
    if (MouseCapture()) SetMouseCapture(false);
    if (fixedStyle_ == 0) DrawStyle(0);
    TStaticText::Click();
}

void TLabelLink::KeyPress(char& key) {
    if (key == 13) Click();
    else TStaticText::KeyPress(key);
}
