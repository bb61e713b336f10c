// Controls that paint themselves and read the mouse: the class library's TCustomControl (a
// window control with a canvas and a Paint method), TGraphicControl (the same without the
// keyboard focus) and TStaticText (a text that paints its caption in its own colours).
//
// TPaintedControl is the shared part, also for other controls that take over their widget's
// painting: while the widget paints, Canvas() draws on it and Paint() runs; the mouse reaches
// MouseDown, MouseMove and MouseUp (coordinates in the control), and MouseEnter and MouseLeave
// when the pointer crosses the edge. A control that holds the mouse capture (SetMouseCapture)
// also sees the pointer leave it as one MouseMove at (-1, -1), since a window only sees the
// pointer move while it is over it.
#pragma once
#include <functional>

#include "platform/vcl/canvas.h"
#include "platform/vcl/controls.h"

enum TMouseButton { mbLeft, mbRight, mbMiddle };
using TMouseEvent = std::function<void(TObject* sender, TMouseButton button, TShiftState shift, int x, int y)>;
using TMouseMoveEvent = std::function<void(TObject* sender, TShiftState shift, int x, int y)>;

class TPaintedControl {
public:
    explicit TPaintedControl(TControl* self) : self_(self) {}
    virtual ~TPaintedControl() = default;
    TPaintedControl(const TPaintedControl&) = delete;
    TPaintedControl& operator=(const TPaintedControl&) = delete;

    TCanvas* Canvas() { return &canvas_; }
    bool MouseCapture() const { return capture_; }
    void SetMouseCapture(bool on) { capture_ = on; }

    // Draws the control (the canvas is ready, its font the control's).
    virtual void Paint() {}
    // The default handlers fire the events.
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseMove(TShiftState shift, int x, int y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseEnter() {}
    virtual void MouseLeave() {}
    // Whether the pointer is over the control now.
    bool MouseInside() const { return inside_; }

    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;

    // Internal: handles the paint and mouse events of the widget; true when consumed.
    bool PaintedEvent(QObject* obj, QEvent* e);

protected:
    TControl* self_;
    TCanvas canvas_;
    bool capture_ = false;
    bool inside_ = false;
};

class TCustomControl : public TWinControl, public TPaintedControl {
public:
    explicit TCustomControl(TComponent* owner);
    // Repaints at once (Invalidate repaints later).
    void PaintNow();
    // The usual click: OnClick.
    virtual void Click();
    // A character typed while the control has the focus (Enter is 13): OnKeyPress.
    virtual void KeyPress(char& key);
    bool QtEvent(QObject* obj, QEvent* e) override;
    // A left button released over the control clicks it.
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
};

class TGraphicControl : public TCustomControl {
public:
    explicit TGraphicControl(TComponent* owner);
};

// A one-line text that paints its caption in its font; its background is its colour, or its
// parent's while ParentColor holds (setting a colour clears ParentColor).
class TStaticText : public TCustomControl {
public:
    explicit TStaticText(TComponent* owner);
    void SetColor(TColor c) override;
    bool ParentColor() const { return parentColor_; }
    void SetParentColor(bool on);
    // The parent's colour (the colour shown while ParentColor holds).
    TColor ParentsColor() const;
    void SetCaption(const AnsiString& c) override;
    TAlignment Alignment = taLeftJustify;
    void Paint() override;

private:
    bool parentColor_ = true;
};
