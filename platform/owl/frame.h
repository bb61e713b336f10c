// The decorated frame with its control bar of gadgets, and the layout window with a scroller.
#pragma once
#include <string>
#include <vector>

#include "platform/owl/window.h"

class QToolBar;

// A top-level window around a client window, with a control bar at its top. A gadget's command
// goes to the frame's EvCommand, which hands it to the client by default.
class TDecoratedFrame : public TWindow {
public:
    TDecoratedFrame(TWindow* parent, const char* title, TWindow* client);
    ~TDecoratedFrame() override;

    TWindow* GetClientWindow() const { return client_; }

    // Gadgets, in order; before or after Create.
    void SetGadgetFontSize(int points) { fontPoints_ = points; }
    void InsertSeparator(int size = 0);
    // A button showing the skin picture; `hint` (CP1250) is shown while the mouse is over it.
    void InsertButton(int id, const char* face, const char* hint, bool enabled = true);
    // A recessed text of `chars` characters, right-aligned or left-aligned.
    void InsertText(int id, int chars, bool rightAligned, const char* text, const char* hint);
    void EnableGadget(int id, bool enable);
    bool IsGadgetEnabled(int id) const;
    void SetGadgetText(int id, const char* text);
    std::string GetGadgetText(int id) const;
    // As the user's click (nothing when disabled).
    void ClickGadget(int id);

    void EvCommand(int id) override;

protected:
    QWidget* MakeWidget(QWidget* parentWidget) override;

private:
    struct Gadget {
        enum Kind { Separator, Button, Text } kind;
        int id;
        int size;
        std::string face, hint, text;
        bool enabled;
        bool right;
    };
    void buildGadget(const Gadget& g);
    QWidget* gadgetWidget(int id) const;
    TWindow* client_;
    std::vector<Gadget> gadgets_;
    QToolBar* bar_ = nullptr;
    int fontPoints_ = 10;
};

// Where a child of a layout window goes: centred or at an offset, sized in percent of the
// layout window's client size.
struct TLayoutMetrics {
    bool centerX = true;
    int left = 0;
    bool centerY = false;
    int top = 10;
    double widthPercent = 100;
    double heightPercent = 100;
};

// A window that places its children by layout metrics and scrolls them: positions move by the
// scroll position (from the scroll origin) times the scroll unit.
class TLayoutWindow : public TWindow {
public:
    explicit TLayoutWindow(TWindow* parent = nullptr, const char* title = nullptr);
    ~TLayoutWindow() override;

    void SetChildLayoutMetrics(TWindow& child, const TLayoutMetrics& m);
    bool RemoveChildLayoutMetrics(TWindow& child);
    bool GetChildLayoutMetrics(const TWindow& child, TLayoutMetrics& m) const;
    // Places the children for the present size and scroll position.
    void Layout();

    // The scroller.
    void SetScrollUnits(int x, int y);
    // The scroll position at which children stand where their metrics put them (default 0, 0);
    // other positions move them by the difference times the unit.
    void SetScrollOrigin(int x, int y) {
        xOrigin_ = x;
        yOrigin_ = y;
    }
    void SetScrollRange(int x, int y);
    void ScrollTo(int x, int y);
    void ScrollBy(int dx, int dy) { ScrollTo(xPos_ + dx, yPos_ + dy); }
    int GetScrollX() const { return xPos_; }
    int GetScrollY() const { return yPos_; }
    int GetRangeX() const { return xRange_; }
    int GetRangeY() const { return yRange_; }
    void ShowScrollBar(bool horizontal, bool show);
    bool IsScrollBarShown(bool horizontal) const { return horizontal ? hShown_ : vShown_; }
    // The client size without the scroll bars shown.
    TSize GetLayoutSize() const;

    void EvSize(int width, int height) override;

protected:
    QWidget* MakeWidget(QWidget* parentWidget) override;

private:
    void syncBars();
    std::vector<std::pair<TWindow*, TLayoutMetrics>> metrics_;
    int xUnit_ = 20, yUnit_ = 20, xRange_ = 40, yRange_ = 40, xPos_ = 0, yPos_ = 0, xOrigin_ = 0, yOrigin_ = 0;
    bool hShown_ = true, vShown_ = true;
    QWidget* hBar_ = nullptr;
    QWidget* vBar_ = nullptr;
};
