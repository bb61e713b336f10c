#include "vclkit/MsgNotifier.h"

#include <algorithm>

#include <QCursor>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QThread>
#include <QWidget>
#include <QWindow>

#include "platform/vcl/extctrls.h"
#include "platform/vcl/qtbridge.h"

namespace {

constexpr int kWidth = 329;
constexpr int kStrip = 8;

// The colours of a desktop theme's colour type (class-library values, 0x00BBGGRR).
struct ThemeColors {
    TColor stripFrom, stripTo, gripLight, gripDark, border, bodyFrom, bodyTo;
};
constexpr ThemeColors kThemes[] = {
    {0xDE8A5A, 0x9C4108, 0x9C7563, 0x423029, 0x840000, 0xFFEBDE, 0xEFC7AD},  // ctNormal
    {0xEFE7E7, 0xCEB6B5, 0xEFE7E7, 0x423029, 0x6B494A, 0xF7EBEF, 0xCEB2B5},  // ctMetallic
    {0xCEEFE7, 0x94CFBD, 0x4A5D4A, 0x423029, 0x395D39, 0xCEEFEF, 0x9CD3C6},  // ctHomestead
};

QColor Qc(TColor c) { return vcl::ToQColor(c); }
QRect Qr(const TRect& r) { return QRect(r.Left, r.Top, r.Width(), r.Height()); }

void VerticalGradient(QPainter& p, const QRect& r, TColor from, TColor to) {
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, Qc(from));
    g.setColorAt(1, Qc(to));
    p.fillRect(r, g);
}

// ---- the environment of the running program ----

class LoopTimer : public TNotifierTimer {
public:
    LoopTimer() : timer_(nullptr) {
        timer_.SetEnabled(false);
        timer_.OnTimer = [this](TObject*) {
            if (OnTimer) OnTimer();
        };
    }
    int Interval() const override { return timer_.Interval(); }
    void SetInterval(int ms) override { timer_.SetInterval(ms); }
    bool Enabled() const override { return timer_.Enabled(); }
    void SetEnabled(bool on) override { timer_.SetEnabled(on); }

private:
    TTimer timer_;
};

class RealEnv : public TNotifierEnv {
public:
    std::unique_ptr<TNotifierTimer> NewTimer() override { return std::make_unique<LoopTimer>(); }
    void Pause(int ms) override { QThread::msleep(static_cast<unsigned long>(ms)); }
    TPoint CursorPos() override {
        const QPoint p = QCursor::pos();
        return {p.x(), p.y()};
    }
    int ScreenWidth() override { return Screen().width(); }
    int ScreenHeight() override { return Screen().height(); }
    bool MouseButtonDown() override { return QGuiApplication::mouseButtons() != Qt::NoButton; }
    void ThemeNames(AnsiString& file, AnsiString& scheme) override {
        // no desktop theme library here: the normal colours
        file = AnsiString();
        scheme = AnsiString();
    }

private:
    static QRect Screen() {
        QScreen* s = QGuiApplication::primaryScreen();
        return s ? s->geometry() : QRect(0, 0, 1024, 768);
    }
};

}  // namespace

TNotifierEnv* TNotifierEnv::Real() {
    static RealEnv env;
    return &env;
}

// ---- the notification window: the notifier's window procedure ----

namespace {

class NotifierWindow : public TForm {
public:
    NotifierWindow(TMsgNotifier* n) : TForm(nullptr), n_(n) {
        SetBorderStyle(bsNone);
        SetFormStyle(fsStayOnTop);
        Position = poDesigned;
        if (QWidget* w = Widget()) w->setMouseTracking(true);
        // a notification never takes the focus from the form the user works in
        if (QWidget* w = WindowWidget()) w->setAttribute(Qt::WA_ShowWithoutActivating);
    }
    bool QtEvent(QObject* obj, QEvent* e) override {
        if (obj == Widget() && n_) {
            switch (e->type()) {
                case QEvent::Paint: {
                    QPainter p(Widget());
                    canvas_.Begin(&p);
                    GuardedCall([this] { n_->PaintWindow(&canvas_); });
                    canvas_.End();
                    return true;
                }
                case QEvent::Enter: GuardedCall([this] { n_->MouseEntered(); }); break;
                case QEvent::MouseButtonPress: {
                    auto* me = static_cast<QMouseEvent*>(e);
                    if (me->button() == Qt::LeftButton) {
                        const QPoint pt = me->position().toPoint();
                        bool dragged = false;
                        GuardedCall([&] { dragged = n_->LeftButtonDown(pt.x(), pt.y()); });
                        if (dragged) {
                            if (QWindow* h = Widget()->windowHandle()) h->startSystemMove();
                            return true;
                        }
                    }
                    break;
                }
                case QEvent::MouseButtonRelease: {
                    auto* me = static_cast<QMouseEvent*>(e);
                    if (me->button() == Qt::LeftButton) {
                        const QPoint pt = me->position().toPoint();
                        GuardedCall([&] { n_->LeftButtonUp(pt.x(), pt.y()); });
                    }
                    break;
                }
                default: break;
            }
        }
        return TForm::QtEvent(obj, e);
    }
    TMsgNotifier* n_;
    TCanvas canvas_;
};

}  // namespace

// ---- TOffice11Button ----

TOffice11Button::TOffice11Button(TComponent* owner, TNotifierEnv* env)
    : TGraphicControl(owner), env_(env ? env : TNotifierEnv::Real()) {
    SetBounds(Left(), Top(), 18, 18);
}

void TOffice11Button::SetButtonStyle(TButtonStyle s) {
    if (s == bsCustom) hasGlyph_ = false;
    else if (s == bsClose) hasGlyph_ = true;
    style_ = s;
    Repaint();
}
void TOffice11Button::SetTransparent(bool on) {
    if (on == transparent_) return;
    transparent_ = on;
    Repaint();
}
void TOffice11Button::SetKeepHighlighted(bool on) {
    if (on == keepHighlighted_) return;
    keepHighlighted_ = on;
    Invalidate();
}
void TOffice11Button::SetDown(bool on) {
    if (on == down_) return;
    down_ = on;
    Repaint();
}

void TOffice11Button::MouseEnter() {
    if (!Enabled()) return;
    mouseIn_ = true;
    Repaint();
}
void TOffice11Button::MouseLeave() {
    if (!mouseIn_ || !Enabled()) return;
    if (!keepHighlighted_ || !env_->MouseButtonDown()) {
        mouseIn_ = false;
        Invalidate();
    }
}
void TOffice11Button::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TPaintedControl::MouseDown(button, shift, x, y);
    Repaint();
}
void TOffice11Button::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    mouseIn_ = x >= 0 && x < ClientWidth() && y >= 0 && y <= ClientHeight();
    Repaint();
    TPaintedControl::MouseUp(button, shift, x, y);
    if (!mouseIn_) return;
    if (Action) {
        Action();
    } else {
        env_->Pause(80);
        if (OnClick) OnClick(this);
    }
}

void TOffice11Button::Paint() {
    QPainter* p = canvas_.Painter();
    if (!p) return;
    const QRect r(0, 0, Width(), Height());
    if (!mouseIn_) {
        if (!transparent_) VerticalGradient(*p, r, clBtnFace, clGray);
    } else {
        const bool pressed = env_->MouseButtonDown() || down_;
        p->fillRect(r, Qc(pressed ? 0x3982FF : 0xC6EFFF));
        p->setPen(QPen(Qc(0x840000), 1));
        p->setBrush(Qt::NoBrush);
        p->drawRect(r.adjusted(0, 0, -1, -1));
    }
    if (style_ == bsClose && hasGlyph_) {
        // the close glyph, 10 x 9, centred: a cross of two-pixel strokes
        const int x = (Width() - 10) / 2, y = (Height() - 9) / 2;
        p->setPen(QPen(Qt::black, 2));
        p->drawLine(x + 1, y + 1, x + 9, y + 8);
        p->drawLine(x + 9, y + 1, x + 1, y + 8);
    } else if (style_ == bsCustom && OnPaintButton) {
        OnPaintButton(this, &canvas_, TRect(0, 0, ClientWidth(), ClientHeight()));
    }
}

// ---- the option objects ----

TFonts::TFonts() { CaptionFont.SetColor(clWhite); }

void TFonts::Assign(const TFonts& other) {
    FooterFont.Assign(other.FooterFont);
    TitleFont.Assign(other.TitleFont);
    MsgBodyFont.Assign(other.MsgBodyFont);
}

TCaptionOptions::TCaptionOptions(TNotifierEnv* env) : button_(new TOffice11Button(nullptr, env)) {
    button_->SetButtonStyle(bsClose);
    button_->SetVisible(false);
}
TCaptionOptions::~TCaptionOptions() { delete button_; }

void TCaptionOptions::SetShowCaption(bool on) {
    showCaption_ = on;
    if (!on) button_->SetVisible(false);
}
void TCaptionOptions::SetClientRect(const TRect& r) {
    clientRect_ = r;
    if (!showCaption_) return;
    button_->SetBounds(r.Width() - 19, 7, 18, 18);
    button_->SetVisible(true);
    button_->BringToFront();
}
void TCaptionOptions::SetClientForm(TWinControl* form) {
    if (button_->Parent() != form) button_->SetParent(form);
}
void TCaptionOptions::SetOnCloseBtnClick(TNotifyEvent ev) { button_->OnClick = std::move(ev); }

// ---- TMsgNotifier ----

const char* const TMsgNotifier::kInvalidPosition = "The selected ShowPosition is invalid for the current ShowEffect value";

TMsgNotifier::TMsgNotifier(TComponent* owner, TNotifierEnv* env)
    : TComponent(owner), env_(env ? env : TNotifierEnv::Real()), caption_(std::make_unique<TCaptionOptions>(env_)) {
    Title = "Title";
    caption_->SetOnCloseBtnClick([this](TObject*) {
        if (window_) window_->Hide();
    });
    fonts_.TitleFont.SetStyle(fsBold);
    window_ = new NotifierWindow(this);
    window_->SetColor(inactiveColor_);
    window_->SetBounds(0, 0, kWidth, 93);
    SetAlpha(50);
    enterTimer_ = env_->NewTimer();
    enterTimer_->SetInterval(10);
    enterTimer_->SetEnabled(false);
    enterTimer_->OnTimer = [this] { EnterTick(); };
    fadeTimer_ = env_->NewTimer();
    fadeTimer_->SetInterval(static_cast<int>(FadeInterval));
    fadeTimer_->SetEnabled(false);
    fadeTimer_->OnTimer = [this] { FadeTick(); };
}

TMsgNotifier::~TMsgNotifier() {
    enterTimer_->SetEnabled(false);
    fadeTimer_->SetEnabled(false);
    if (TOffice11Button* b = caption_->CloseButton()) b->SetParent(nullptr);
    static_cast<NotifierWindow*>(window_)->n_ = nullptr;
    delete window_;
}

void TMsgNotifier::SetAlpha(int a) {
    alpha_ = a;
    if (QWidget* w = window_ ? window_->WindowWidget() : nullptr) w->setWindowOpacity(std::clamp(a, 0, 255) / 255.0);
}

bool TMsgNotifier::PositionFits(TShowEffect effect, TShowPosition p) {
    switch (effect) {
        case seLeftRight: return p == spTopLeft || p == spBottomLeft;
        case seBottomTop: return p == spBottomLeft || p == spBottomRight;
        case seRightLeft: return p == spBottomRight || p == spTopRight;
        case seTopBottom: return p == spTopLeft || p == spTopRight;
        default: return true;
    }
}

void TMsgNotifier::SetShowPosition(TShowPosition p) {
    if (!PositionFits(effect_, p)) {
        if (Application) Application->MessageBox(kInvalidPosition, "Error", MB_OK | MB_ICONERROR);
        return;
    }
    position_ = p;
}

void TMsgNotifier::SetInactiveColor(TColor c) {
    inactiveColor_ = c;
    if (window_) window_->SetColor(c);
}

void TMsgNotifier::SetIndentFromScreenEdge(bool on) {
    indent_ = on;
    if (on && effect_ >= seLeftRight) effect_ = seFade;
}

void TMsgNotifier::Add(const AnsiString&, const AnsiString&) {
    if (Application) Application->MessageBox("Multiple messages not supported", "Not Implemented", MB_OK);
}

void TMsgNotifier::Execute() {
    AnsiString text = Message.Text();
    while (!text.IsEmpty() && (text[text.Length()] == '\n' || text[text.Length()] == '\r'))
        text = text.SubString(1, text.Length() - 1);
    Show(Title, text, AnsiString());
}

TOffice2003ColorType TMsgNotifier::ThemeColorType() {
    AnsiString file, scheme;
    env_->ThemeNames(file, scheme);
    if (file.IsEmpty()) return ctNormal;
    AnsiString name = file;
    for (int i = name.Length(); i >= 1; --i)
        if (name[i] == '\\' || name[i] == '/') {
            name = name.SubString(i + 1, name.Length() - i);
            break;
        }
    if (name.LowerCase() != "luna.msstyles") return ctNormal;
    const AnsiString s = scheme.LowerCase();
    if (s == "metallic") return ctMetallic;
    if (s == "homestead") return ctHomestead;
    return ctNormal;
}

int TMsgNotifier::LineHeight(const TFont& f) const { return QFontMetrics(vcl::ToQFont(f)).height(); }

int TMsgNotifier::IconMargin() const { return icon_.Visible && !icon_.Icon.Empty() ? icon_.Icon.Width() + 10 : 5; }

void TMsgNotifier::Show(const AnsiString& title, const AnsiString& message, const AnsiString& footer) {
    colorType_ = ThemeColorType();
    curTitle_ = title;
    curMessage_ = message;
    curFooter_ = footer;
    const bool cap = caption_->ShowCaption();
    int h = LineHeight(fonts_.TitleFont) + 20 + LineHeight(fonts_.MsgBodyFont) * DisplayedMsgLines + 10;
    if (!footer.IsEmpty()) h += LineHeight(fonts_.FooterFont) + 10;
    if (cap) h += kStrip;
    if (OnMeasureHeight) OnMeasureHeight(this, h);
    const int w = kWidth, sw = env_->ScreenWidth(), sh = env_->ScreenHeight(), o = ScreenOffset();

    int x = 0, y = 0;
    if (effect_ == seNone || effect_ == seFade) {
        switch (position_) {
            case spTopLeft: x = o, y = o; break;
            case spBottomLeft: x = o, y = sh - h - o; break;
            case spBottomRight: x = sw - w - o, y = sh - h - o; break;
            case spTopRight: x = sw - w - o, y = o; break;
        }
    } else {
        int a = 255;
        switch (effect_) {
            case seLeftRight: x = -w, y = position_ == spTopLeft ? 0 : sh - h; break;
            case seBottomTop: x = position_ == spBottomLeft ? 0 : sw - w, y = sh; break;
            case seRightLeft: x = sw, y = position_ == spTopRight ? 0 : sh - h; break;
            case seTopBottom:
                x = position_ == spTopLeft ? 0 : sw - w, y = -h;
                if (position_ == spTopLeft) a = 0;
                break;
            default: break;
        }
        SetAlpha(a);
    }
    window_->SetBounds(x, y, w, h);
    showing_ = true;
    fadeTimer_->SetEnabled(true);
    if (effect_ == seNone) SetAlpha(Transparency);
    window_->Show();
    window_->BringToFront();
    window_->Invalidate();
}

void TMsgNotifier::CloseNotification() {
    enterTimer_->SetInterval(10);
    enterTimer_->SetEnabled(false);
    fadeTimer_->SetInterval(static_cast<int>(FadeInterval));
    fadeTimer_->SetEnabled(false);
    window_->SetColor(inactiveColor_);
    window_->Hide();
    window_->SetHeight(93);
    SetAlpha(50);
    showing_ = false;
    dragging_ = false;
    curFooter_ = AnsiString();
}

// The end of an entry or of the wait: after the wait the exit begins; opaque; the timer restarts.
void TMsgNotifier::Settle() {
    int next;
    if (fadeTimer_->Interval() == static_cast<int>(WaitInterval)) {
        showing_ = false;
        next = static_cast<int>(FadeInterval);
    } else {
        next = static_cast<int>(WaitInterval);
    }
    SetAlpha(255);
    fadeTimer_->SetEnabled(false);
    fadeTimer_->SetInterval(next);
    fadeTimer_->SetEnabled(true);
}

void TMsgNotifier::FadeTick() {
    const int sw = env_->ScreenWidth(), sh = env_->ScreenHeight();
    const int w = window_->Width(), h = window_->Height();
    int left = window_->Left(), top = window_->Top();
    switch (effect_) {
        case seNone:
            if (fadeTimer_->Interval() == static_cast<int>(WaitInterval)) {
                CloseNotification();
            } else {
                SetAlpha(Transparency);
                fadeTimer_->SetEnabled(false);
                fadeTimer_->SetInterval(static_cast<int>(WaitInterval));
                fadeTimer_->SetEnabled(true);
            }
            return;
        case seFade:
            fadeTimer_->SetEnabled(false);
            // Up to full opacity while showing. A notification shown again while it faded out
            // comes back from where the fade-out left it (235, 215, ...): it must still reach
            // 250, or the window would stay on the screen for ever.
            if (showing_ && alpha_ < 250) SetAlpha(alpha_ + 20);
            else if (!showing_) SetAlpha(alpha_ - 20);
            if (showing_ && alpha_ >= 250) Settle();
            else if (alpha_ > 50) fadeTimer_->SetEnabled(true);
            else CloseNotification();
            return;
        case seLeftRight:
            if (showing_) {
                left += 20;
            } else {
                left -= 20;
                window_->SetWidth(w - 20);
            }
            if (showing_ && left >= 19) {
                window_->SetLeft(0);
                Settle();
            } else if (left < -window_->Width()) {
                CloseNotification();
            } else {
                window_->SetLeft(left);
            }
            return;
        case seBottomTop:
            top += showing_ ? -5 : 5;
            if (showing_ && top <= sh - h) {
                window_->SetTop(sh - h);
                Settle();
            } else if (top >= sh) {
                CloseNotification();
            } else {
                window_->SetTop(top);
            }
            return;
        case seRightLeft:
            left += showing_ ? -20 : 20;
            if (showing_ && left <= sw - w) {
                window_->SetLeft(sw - w);
                Settle();
            } else if (left > sw) {
                CloseNotification();
            } else {
                window_->SetLeft(left);
            }
            return;
        case seTopBottom:
            top += showing_ ? 5 : -5;
            if (showing_ && top >= -4) {
                window_->SetTop(0);
                Settle();
            } else if (top <= -h) {
                CloseNotification();
            } else {
                window_->SetTop(top);
            }
            return;
    }
}

void TMsgNotifier::MouseEntered() {
    window_->SetColor(ActiveColor);
    if (effect_ == seFade) SetAlpha(255);
    else if (effect_ != seNone && PositionFits(effect_, position_)) {
        const int sw = env_->ScreenWidth(), sh = env_->ScreenHeight();
        switch (effect_) {
            case seLeftRight: window_->SetLeft(0); break;
            case seTopBottom: window_->SetTop(0); break;
            case seRightLeft: window_->SetLeft(sw - window_->Width()); break;
            case seBottomTop: window_->SetTop(sh - window_->Height()); break;
            default: break;
        }
    }
    fadeTimer_->SetEnabled(false);
    enterTimer_->SetEnabled(true);
    showing_ = false;
    window_->Invalidate();
}

void TMsgNotifier::EnterTick() {
    const TPoint c = env_->CursorPos();
    const bool inside = c.X >= window_->Left() && c.X < window_->Left() + window_->Width() && c.Y >= window_->Top() &&
                        c.Y < window_->Top() + window_->Height();
    if (inside) return;
    fadeTimer_->SetInterval(static_cast<int>(FadeInterval));
    fadeTimer_->SetEnabled(true);
    enterTimer_->SetEnabled(false);
    window_->SetColor(inactiveColor_);
    window_->Invalidate();
}

bool TMsgNotifier::LeftButtonDown(int x, int y) {
    if (caption_->ShowCaption() && (effect_ == seNone || effect_ == seFade) && x >= 0 && x < window_->Width() &&
        y >= 0 && y < kStrip) {
        fadeTimer_->SetEnabled(false);
        dragging_ = true;
        return true;
    }
    return false;
}

void TMsgNotifier::LeftButtonUp(int x, int y) {
    fadeTimer_->SetEnabled(true);
    dragging_ = false;
    if (x >= 0 && x < window_->Width() && y >= 0 && y < kStrip) return;
    const TClickLocation where = LocationOf(x, y);
    env_->Pause(80);
    bool close = false;
    if (OnNotifierClick) OnNotifierClick(this, x, y, where, close);
    if (close) CloseNotification();
}

namespace {
bool In(const TRect& r, int x, int y) { return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom; }
}  // namespace

TClickLocation TMsgNotifier::LocationOf(int x, int y) const {
    if (In(TitleRect(), x, y)) return TClickLocation::clTitle;
    if (In(MessageRect(true), x, y)) return TClickLocation::clBody;
    if (In(FooterRect(), x, y)) return TClickLocation::clFooter;
    if (icon_.Visible && In(TRect(5, 5, icon_.Icon.Width() + 5, icon_.Icon.Height() + 5), x, y))
        return TClickLocation::clIcon;
    const int cw = window_->ClientWidth();
    if (caption_->ShowCaption() && In(TRect(cw - 30, 7, cw, 21), x, y)) return TClickLocation::clIgnore;
    return TClickLocation::clNone;
}

TRect TMsgNotifier::TitleRect() const {
    const bool cap = caption_->ShowCaption();
    const int w = window_->Width(), th = LineHeight(fonts_.TitleFont);
    return TRect(IconMargin(), cap ? 19 : 10, w - (cap ? 23 : 5), th + (cap ? 19 : 10));
}

TRect TMsgNotifier::MessageRect(bool forClick) const {
    const int th = LineHeight(fonts_.TitleFont);
    const int t = forClick ? th + 20 : th + (caption_->ShowCaption() ? 8 : 0) + 20;
    return TRect(IconMargin(), t, window_->Width() - 5, t + LineHeight(fonts_.MsgBodyFont) * DisplayedMsgLines);
}

TRect TMsgNotifier::FooterRect() const {
    const int h = window_->Height(), fh = LineHeight(fonts_.FooterFont);
    return TRect(IconMargin(), h - fh - 10, window_->Width() - 5, h - 10);
}

void TMsgNotifier::PaintWindow(TCanvas* canvas) {
    QPainter* p = canvas->Painter();
    if (!p) return;
    const ThemeColors& tc = kThemes[colorType_];
    const bool cap = caption_->ShowCaption();
    const int w = window_->ClientWidth(), h = window_->ClientHeight();
    if (cap) VerticalGradient(*p, QRect(0, kStrip, w, h - kStrip), tc.bodyFrom, tc.bodyTo);
    else p->fillRect(QRect(0, 0, w, h), Qc(window_->Color()));
    if (cap) {
        caption_->SetClientForm(window_);
        caption_->SetClientRect(TRect(0, 0, w, kStrip));
        VerticalGradient(*p, QRect(0, 0, w, kStrip), tc.stripFrom, tc.stripTo);
        for (int i = 0; i < 9; ++i) {
            const int x = w / 2 - 17 + i * 4, y = 2;
            p->fillRect(x + 1, y + 1, 2, 2, Qt::white);
            p->fillRect(x, y, 2, 2, Qc(tc.gripDark));
            p->fillRect(x, y, 1, 1, Qc(tc.gripLight));
        }
    }
    if (border_.Visible && border_.Width > 0) {
        QPen pen(Qc(cap ? tc.border : border_.Color), border_.Width);
        pen.setJoinStyle(Qt::MiterJoin);
        p->setPen(pen);
        p->setBrush(Qt::NoBrush);
        const int half = border_.Width / 2;
        p->drawRect(QRect(half, half, w - border_.Width, h - border_.Width));
    }
    auto text = [&](TPaintStage stage, const TRect& r, const TFont& f, const AnsiString& s, int flags) {
        bool def = true;
        if (OnNotifierPaint) OnNotifierPaint(this, canvas, stage, r, def);
        if (!def) return;
        p->setFont(vcl::ToQFont(f));
        p->setPen(Qc(f.Color()));
        p->drawText(Qr(r), flags, vcl::ToQ(s));
    };
    text(psBeforeTitle, TitleRect(), fonts_.TitleFont, curTitle_, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine);
    text(psBeforeBody, MessageRect(), fonts_.MsgBodyFont, curMessage_, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);
    if (!curFooter_.IsEmpty()) {
        if (DrawFooterSeperator) {
            const int y = h - LineHeight(fonts_.FooterFont) - 15;
            const int x0 = icon_.Visible && !icon_.Icon.Empty() ? icon_.Icon.Width() + 15 : 15;
            p->setPen(QPen(Qt::black, 1));
            p->drawLine(x0, y, w - 15, y);
        }
        text(psBeforeFooter, FooterRect(), fonts_.FooterFont, curFooter_,
             Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine);
    }
    if (icon_.Visible && !icon_.Icon.Empty()) p->drawImage(5, 5 + (cap ? kStrip : 0), icon_.Icon.Image());
}
