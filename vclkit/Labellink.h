// TLabelLink: a static text that behaves like a link: hand cursor, the highlighted look while
// the mouse is over it, click and Enter. The normal look is taken from the label's colours and
// font when the form has set it up (Loaded, or GetBasicFontStyle after a change at run time).
#pragma once
#include "platform/vcl/paintctrls.h"

class TLabelLink : public TStaticText {
public:
    // 1 draws the highlighted look; every other value the normal look.
    using LinkStyle = int;

    explicit TLabelLink(TComponent* owner);

    // Published properties.
    TFontStyles NormalFontStyle = fsUnderline;
    TColor LinkBkgndColor = clNone;   // clNone keeps the background
    TColor LinkFontColor = clBlue;    // clNone keeps the font colour
    TFontStyles LinkFontStyle = fsUnderline;  // empty keeps the style
    bool LinkActive = true;

    // After the form has set the label up.
    void Loaded();
    // Records the normal look from the current colours and font.
    void GetBasicFontStyle();
    // Draws the style and keeps it as the fixed style (0: highlighted only under the mouse,
    // 1: always highlighted).
    void SetStyle(LinkStyle style);
    void DrawStyle(LinkStyle style);
    LinkStyle FixedStyle() const { return fixedStyle_; }

    void MouseMove(TShiftState shift, int x, int y) override;
    void Click() override;
    void KeyPress(char& key) override;

private:
    TColor normalBkgnd_ = clNone;  // clNone: the parent's colour
    TColor normalFontColor_ = clWindowText;
    LinkStyle fixedStyle_ = 0;
    bool inside_ = false;
};
