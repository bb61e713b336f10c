// TMsgNotifier: a desktop notification. A small borderless window that stays on top of the
// others shows a title, a message, an optional footer and an optional icon in a corner of the
// screen; it fades in (or slides in from a screen edge), stays a while, and fades or slides out
// again. The mouse over it pauses it; a click reports where it was; an optional caption strip
// lets the user drag it and close it with its close button (TOffice11Button).
//
// The timers, the short pauses, the mouse position, the screen size and the desktop theme come
// from a TNotifierEnv: the real one (the default) runs on the event loop's clock; tests give
// their own and step the timers themselves.
#pragma once
#include <functional>
#include <memory>

#include "platform/sys/classes.h"
#include "platform/vcl/canvas.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/paintctrls.h"

enum TShowEffect { seNone, seFade, seLeftRight, seBottomTop, seRightLeft, seTopBottom };
enum TShowPosition { spTopLeft, spBottomLeft, spBottomRight, spTopRight };
enum class TClickLocation { clNone, clTitle, clBody, clFooter, clIcon, clCaption, clIgnore };
enum TPaintStage { psBeforeTitle, psBeforeBody, psBeforeFooter };
enum TButtonStyle { bsCustom, bsClose, bsPin };
enum TOffice2003ColorType { ctNormal, ctMetallic, ctHomestead };

TERVIX_EXCEPTION(EMsgNotifier, Exception);

class TMsgNotifier;
using TNotifierCloseEvent = std::function<void(TMsgNotifier* sender)>;
using TNotifierClickEvent =
    std::function<void(TMsgNotifier* sender, int x, int y, TClickLocation location, bool& closeMessage)>;
using TMeasureHeightEvent = std::function<void(TMsgNotifier* sender, int& height)>;
using TNotifierPaintEvent =
    std::function<void(TMsgNotifier* sender, TCanvas* canvas, TPaintStage stage, const TRect& rect, bool& defaultPaint)>;
using TPaintButtonEvent = std::function<void(TObject* sender, TCanvas* canvas, const TRect& rect)>;
using TBeforePopupEvent = std::function<void(TObject* sender, bool abort)>;

// A timer of the notifier: fires OnTimer every Interval milliseconds while enabled.
class TNotifierTimer {
public:
    virtual ~TNotifierTimer() = default;
    virtual int Interval() const = 0;
    virtual void SetInterval(int ms) = 0;
    virtual bool Enabled() const = 0;
    virtual void SetEnabled(bool on) = 0;
    std::function<void()> OnTimer;
};

// What the notifier takes from its surroundings.
class TNotifierEnv {
public:
    virtual ~TNotifierEnv() = default;
    virtual std::unique_ptr<TNotifierTimer> NewTimer() = 0;
    // Waits (the short pause before a click is reported).
    virtual void Pause(int ms) = 0;
    virtual TPoint CursorPos() = 0;
    virtual int ScreenWidth() = 0;
    virtual int ScreenHeight() = 0;
    // Whether a mouse button is held down now.
    virtual bool MouseButtonDown() = 0;
    // The desktop theme's file and colour scheme names (empty without themes).
    virtual void ThemeNames(AnsiString& file, AnsiString& scheme) = 0;
    // The environment of the running program (timers on the event loop, the primary screen).
    static TNotifierEnv* Real();
};

// The flat button of the desktop theme: the caption strip's close button.
class TOffice11Button : public TGraphicControl {
public:
    explicit TOffice11Button(TComponent* owner, TNotifierEnv* env = nullptr);
    TButtonStyle ButtonStyle() const { return style_; }
    void SetButtonStyle(TButtonStyle s);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool on);
    bool KeepHighlighted() const { return keepHighlighted_; }
    void SetKeepHighlighted(bool on);
    bool Down() const { return down_; }
    void SetDown(bool on);
    // The action the button runs (preferred over OnClick when set).
    std::function<void()> Action;
    TPaintButtonEvent OnPaintButton;
    bool MouseIn() const { return mouseIn_; }

    void Paint() override;
    void MouseEnter() override;
    void MouseLeave() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

private:
    TNotifierEnv* env_;
    TButtonStyle style_ = bsCustom;
    bool transparent_ = true;
    bool keepHighlighted_ = false;
    bool down_ = false;
    bool mouseIn_ = false;
    bool hasGlyph_ = false;
};

class TFonts {
public:
    TFonts();
    TFont FooterFont, TitleFont, MsgBodyFont, CaptionFont;
    // Copies the footer, title and body fonts.
    void Assign(const TFonts& other);
};

class TBorderOptions {
public:
    TColor Color = clNavy;
    int Width = 2;
    bool Visible = true;
    void Assign(const TBorderOptions& o) { Color = o.Color; Width = o.Width; Visible = o.Visible; }
};

class TIconOptions {
public:
    bool Visible = true;
    TBitmap Icon;
    void Assign(const TIconOptions& o) { Visible = o.Visible; Icon.Assign(o.Icon); }
};

class TCaptionOptions {
public:
    explicit TCaptionOptions(TNotifierEnv* env);
    ~TCaptionOptions();
    bool ShowCaption() const { return showCaption_; }
    void SetShowCaption(bool on);
    AnsiString Caption;  // not drawn
    TRect ClientRect() const { return clientRect_; }
    // Places the close button in the strip (while the caption is shown).
    void SetClientRect(const TRect& r);
    // The window the close button stands in.
    void SetClientForm(TWinControl* form);
    void SetOnCloseBtnClick(TNotifyEvent ev);
    TOffice11Button* CloseButton() const { return button_; }
    void Assign(const TCaptionOptions& o) { SetShowCaption(o.ShowCaption()); }

private:
    bool showCaption_ = false;
    TRect clientRect_;
    TOffice11Button* button_;  // owned until the window takes it as its parent's child
    bool buttonOwned_ = true;
};

class TMsgNotifier : public TComponent {
public:
    explicit TMsgNotifier(TComponent* owner, TNotifierEnv* env = nullptr);
    ~TMsgNotifier() override;

    void Show(const AnsiString& title, const AnsiString& message, const AnsiString& footer);
    // Shows Title and the lines of Message, without a footer.
    void Execute();
    // Shows the "Multiple messages not supported" box; nothing else.
    void Add(const AnsiString& title, const AnsiString& message);
    // Closes the notification (hidden, opacity 50, timers stopped).
    void CloseNotification();

    // Published properties.
    bool AllowMulipleMsgs = false;
    TShowEffect ShowEffect() const { return effect_; }
    void SetShowEffect(TShowEffect e) { effect_ = e; }
    TShowPosition ShowPosition() const { return position_; }
    // Refused (an error box, the old value kept) when the position does not fit the effect.
    void SetShowPosition(TShowPosition p);
    TColor InactiveColor() const { return inactiveColor_; }
    void SetInactiveColor(TColor c);
    TColor ActiveColor = clRed;
    int DisplayedMsgLines = 2;
    bool DrawFooterSeperator = true;
    TFonts* Fonts() { return &fonts_; }
    void SetFonts(const TFonts& f) { fonts_.Assign(f); }
    unsigned WaitInterval = 2000;
    unsigned FadeInterval = 75;
    TBorderOptions* BorderOptions() { return &border_; }
    void SetBorderOptions(const TBorderOptions& o) { border_.Assign(o); }
    TIconOptions* IconOptions() { return &icon_; }
    void SetIconOptions(const TIconOptions& o) { icon_.Assign(o); }
    TCaptionOptions* CaptionOptions() { return caption_.get(); }
    void SetCaptionOptions(const TCaptionOptions& o) { caption_->Assign(o); }
    bool IndentFromScreenEdge() const { return indent_; }
    // True moves the window 100 pixels in from the edges; a slide effect becomes seFade.
    void SetIndentFromScreenEdge(bool on);
    int Transparency = 200;
    AnsiString Title;
    TStringList Message;
    AnsiString Footer;
    TNotifierCloseEvent OnNotifierClose;  // not raised
    TNotifierClickEvent OnNotifierClick;
    TMeasureHeightEvent OnMeasureHeight;
    TNotifierPaintEvent OnNotifierPaint;

    // Whether a position fits an effect (seNone and seFade take any).
    static bool PositionFits(TShowEffect effect, TShowPosition position);
    static const char* const kInvalidPosition;

    // The state, for the screens and tests.
    TForm* Window() const { return window_; }
    int Alpha() const { return alpha_; }
    bool Showing() const { return showing_; }
    bool Dragging() const { return dragging_; }
    TOffice2003ColorType ColorType() const { return colorType_; }
    TNotifierTimer* FadeTimer() const { return fadeTimer_.get(); }
    TNotifierTimer* EnterTimer() const { return enterTimer_.get(); }
    int ScreenOffset() const { return indent_ ? 100 : 0; }

    // The window's events (the notifier's window procedure).
    void FadeTick();
    void EnterTick();
    void MouseEntered();
    // A left press in the window; true when it started the drag by the caption strip.
    bool LeftButtonDown(int x, int y);
    void LeftButtonUp(int x, int y);
    // Where a point of the window lies.
    TClickLocation LocationOf(int x, int y) const;
    void PaintWindow(TCanvas* canvas);
    TRect TitleRect() const;
    TRect MessageRect(bool forClick = false) const;
    TRect FooterRect() const;

private:
    void SetAlpha(int a);
    void Settle();
    int LineHeight(const TFont& f) const;
    int IconMargin() const;
    TOffice2003ColorType ThemeColorType();

    TNotifierEnv* env_;
    TForm* window_ = nullptr;
    std::unique_ptr<TNotifierTimer> enterTimer_, fadeTimer_;
    TShowEffect effect_ = seFade;
    TShowPosition position_ = spBottomRight;
    TColor inactiveColor_ = 15780518;
    TFonts fonts_;
    TBorderOptions border_;
    TIconOptions icon_;
    std::unique_ptr<TCaptionOptions> caption_;
    bool indent_ = false;
    AnsiString curTitle_, curMessage_, curFooter_;
    bool showing_ = false;
    bool dragging_ = false;
    int alpha_ = 50;
    TOffice2003ColorType colorType_ = ctNormal;
};
