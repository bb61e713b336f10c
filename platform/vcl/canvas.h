// The drawing surface of owner-drawn cells (TCanvas with its brush, pen and font) and the few
// drawing calls the grids' draw events use: FillRect, TextRect, FrameRect and DrawFrameControl
// (the push-button check box). A canvas draws on a QPainter that the control hands it while it
// paints; texts are plain (never interpreted as markup).
#pragma once
#include "platform/sys/ansistring.h"
#include "platform/vcl/graphics.h"

class QPainter;

struct TPoint {
    int X = 0, Y = 0;
};

struct TRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    TRect() = default;
    TRect(int l, int t, int r, int b) : Left(l), Top(t), Right(r), Bottom(b) {}
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool operator==(const TRect&) const = default;
};

class TBrush {
public:
    TColor Color = clWindow;
};

class TPen {
public:
    TColor Color = clBlack;
    int Width = 1;
};

class TCanvas {
public:
    TCanvas();
    ~TCanvas();
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    TBrush* Brush() { return &brush_; }
    TPen* Pen() { return &pen_; }
    TFont* Font() { return &font_; }

    void FillRect(const TRect& r);
    void FrameRect(const TRect& r);
    // The text at (x, y) (its top-left corner), clipped to r; the background is filled first.
    void TextRect(const TRect& r, int x, int y, const AnsiString& text);
    void TextOut(int x, int y, const AnsiString& text);
    int TextWidth(const AnsiString& text) const;
    int TextHeight(const AnsiString& text) const;

    // Internal: the painter the canvas draws on while a control paints (null: draws nothing).
    void Begin(QPainter* painter);
    void End();
    QPainter* Painter() const { return painter_; }

private:
    QPainter* painter_ = nullptr;
    TBrush brush_;
    TPen pen_;
    TFont font_;
};

// DrawFrameControl of the push-button kind: a check box filling the rectangle.
constexpr unsigned DFC_BUTTON = 4;
constexpr unsigned DFCS_BUTTONCHECK = 0x0000;
constexpr unsigned DFCS_CHECKED = 0x0400;
bool DrawFrameControl(TCanvas* canvas, const TRect& rect, unsigned type, unsigned state);
