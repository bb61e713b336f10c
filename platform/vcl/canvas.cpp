// TCanvas over a QPainter.
#include "platform/vcl/canvas.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

#include "platform/vcl/qtbridge.h"

TCanvas::TCanvas() = default;
TCanvas::~TCanvas() = default;

// The painter is borrowed, not owned. End must come before it is destroyed, because the drawing
// calls only test painter_ for null.
void TCanvas::Begin(QPainter* painter) { painter_ = painter; }
void TCanvas::End() { painter_ = nullptr; }

// Turns edges into position and size; a reversed rectangle becomes empty instead of negative, so
// Left 10 and Right 4 give width 0.
static QRect ToQRect(const TRect& r) { return QRect(r.Left, r.Top, std::max(0, r.Width()), std::max(0, r.Height())); }

void TCanvas::FillRect(const TRect& r) {
    // clNone means no background. TextRect calls this first, so with clNone its text goes over
    // what is already painted.
    if (!painter_ || brush_.Color == clNone) return;
    painter_->fillRect(ToQRect(r), vcl::ToQColor(brush_.Color));
}

void TCanvas::FrameRect(const TRect& r) {
    if (!painter_) return;
    painter_->save();
    painter_->setPen(vcl::ToQColor(brush_.Color));
    painter_->setBrush(Qt::NoBrush);
    // A one-pixel outline in Qt covers one pixel more than the given width and height. A 10 by 10
    // rectangle is passed as 9 by 9, so the frame stays inside r.
    painter_->drawRect(ToQRect(r).adjusted(0, 0, -1, -1));
    painter_->restore();
}

void TCanvas::TextRect(const TRect& r, int x, int y, const AnsiString& text) {
    if (!painter_) return;
    FillRect(r);
    painter_->save();
    painter_->setClipRect(ToQRect(r));
    painter_->setFont(vcl::ToQFont(font_));
    painter_->setPen(vcl::ToQColor(font_.Color()));
    // drawText takes the baseline while y is the top of the text, so the ascent is added: y 2 with
    // an ascent of 11 draws at 13.
    const QFontMetrics fm(painter_->font());
    // drawText with a point draws the characters as they are: no markup, no mnemonics
    painter_->drawText(QPoint(x, y + fm.ascent()), vcl::ToQ(text));
    painter_->restore();
}

void TCanvas::TextOut(int x, int y, const AnsiString& text) {
    if (!painter_) return;
    painter_->save();
    painter_->setFont(vcl::ToQFont(font_));
    painter_->setPen(vcl::ToQColor(font_.Color()));
    const QFontMetrics fm(painter_->font());
    painter_->drawText(QPoint(x, y + fm.ascent()), vcl::ToQ(text));
    painter_->restore();
}

int TCanvas::TextWidth(const AnsiString& text) const {
    return QFontMetrics(vcl::ToQFont(font_)).horizontalAdvance(vcl::ToQ(text));
}
// The height depends on the font alone, so an empty text gives the same height as a full one.
int TCanvas::TextHeight(const AnsiString& text) const { return QFontMetrics(vcl::ToQFont(font_)).height(); }

bool DrawFrameControl(TCanvas* canvas, const TRect& rect, unsigned type, unsigned state) {
    if (!canvas || !canvas->Painter() || type != DFC_BUTTON) return false;
    QStyleOptionButton opt;
    // The box is square and at most 16 pixels: a 30 by 20 cell gives 16, a 12 by 10 cell gives 10.
    // It is then centred in the rectangle.
    const int side = std::max(0, std::min({rect.Width(), rect.Height(), 16}));
    opt.rect = QRect(rect.Left + (rect.Width() - side) / 2, rect.Top + (rect.Height() - side) / 2, side, side);
    opt.state = QStyle::State_Enabled | ((state & DFCS_CHECKED) ? QStyle::State_On : QStyle::State_Off);
    QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &opt, canvas->Painter());
    return true;
}
