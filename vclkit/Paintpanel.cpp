/*
 * Paints the whole panel itself in answer to Qt's paint event: background or picture first, then
 * outer bevel, border and inner bevel, and OnPaint last. The setters change state and ask for a
 * repaint, and Paint decides from that state what is drawn. The canvas has a painter only while
 * QtEvent is handling the paint event.
 */
#include "vclkit/Paintpanel.h"

#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QWidget>


namespace {

QColor Qc(TColor c) {
    // System colours are resolved first. A TColor holds red in its lowest byte, so 0x800000
    // becomes red 0, green 0, blue 128.
    const TColor v = ColorToRGB(c);
    return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
}

}  // namespace

namespace vclkit {

// A 3D frame of the given width inside the rectangle, which shrinks by it: the top-left colour
// on the top and left edges, the bottom-right colour on the others.
void Frame3D(QPainter& p, QRect& r, TColor topLeft, TColor bottomRight, int width) {
    for (int i = 0; i < width; ++i) {
        p.setPen(Qc(topLeft));
        p.drawLine(r.left(), r.top(), r.right(), r.top());
        p.drawLine(r.left(), r.top(), r.left(), r.bottom());
        // Drawn second, this colour also takes the top-right and bottom-left corner pixels.
        p.setPen(Qc(bottomRight));
        p.drawLine(r.right(), r.top(), r.right(), r.bottom());
        p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
        r.adjust(1, 1, -1, -1);
    }
}

}  // namespace vclkit

TPaintPanel::TPaintPanel(TComponent* owner) : TPanel(owner), image_(std::make_unique<TPicture>()) {
    image_->OnChange = [this] { Invalidate(); };
    // Qt must not fill the widget beforehand, or the parent could not show through a transparent
    // panel.
    if (QWidget* w = Widget()) w->setAutoFillBackground(false);
}

TPaintPanel::~TPaintPanel() = default;

void TPaintPanel::SetColor(TColor c) {
    TPanel::SetColor(c);
    if (QWidget* w = Widget()) w->setAutoFillBackground(false);
    Invalidate();
}

void TPaintPanel::SetImage(const TPicture* picture) {
    if (!picture) return;
    image_->Assign(picture->Bitmap);
}

void TPaintPanel::SetTiled(bool on) {
    tiled_ = on;
    // Paint tests transparency before the picture, so tiles would stay hidden without this.
    // Switching tiling off does not bring transparency back.
    if (on) transparent_ = false;
    Invalidate();
}

void TPaintPanel::SetTransparent(bool on) {
    transparent_ = on;
    Invalidate();
}

std::vector<TPoint> TPaintPanel::TilePositions(int w, int h, int bw, int bh) {
    std::vector<TPoint> out;
    // A zero step would never end the loops. A 40 x 30 picture on a 100 x 50 panel gives x = 0,
    // 40, 80 in the rows y = 0 and 30, the outer tiles being cut off at the edge.
    if (bw <= 0 || bh <= 0) return out;
    for (int y = 0; y < h; y += bh)
        for (int x = 0; x < w; x += bw) out.push_back({x, y});
    return out;
}

bool TPaintPanel::QtEvent(QObject* obj, QEvent* e) {
    if (!destroying_ && obj == Widget() && e->type() == QEvent::Paint) {
        QPainter p(Widget());
        canvas_.Begin(&p);
        GuardedCall([this] { Paint(); });
        canvas_.End();
        // Returning here keeps the base class from painting over the result.
        return true;
    }
    return TPanel::QtEvent(obj, e);
}

void TPaintPanel::Paint() {
    QPainter* p = canvas_.Painter();
    if (!p) return;
    QRect area(0, 0, Width(), Height());
    const TBitmap& bmp = image_->Bitmap;
    if (transparent_) {
        // the parent's own painting shows through the unpainted panel
    } else if (!bmp.Empty()) {
        const QImage& img = bmp.Image();
        if (tiled_) {
            for (const TPoint& at : TilePositions(Width(), Height(), img.width(), img.height()))
                p->drawImage(at.X, at.Y, img);
        } else {
            p->drawImage(0, 0, img);
        }
    } else if (!ParentBackground) {
        p->fillRect(area, Qc(Color()));
    }
    const TColor highlight = clWhite, shadow = clBtnShadow;
    if (BevelOuter() != bvNone) {
        const bool lowered = BevelOuter() == bvLowered;
        // Frame3D shrinks area, so each following part lies inside the last: with a bevel of 1 and
        // a border of 3, the inner bevel starts at pixel 4.
        vclkit::Frame3D(*p, area, lowered ? shadow : highlight, lowered ? highlight : shadow, BevelWidth);
    }
    if (ParentBackground) {
        // The border is stepped over unpainted, leaving what lies beneath it visible; otherwise it
        // is drawn in the panel's colour, over any picture.
        area.adjust(BorderWidth(), BorderWidth(), -BorderWidth(), -BorderWidth());
    } else {
        vclkit::Frame3D(*p, area, Color(), Color(), BorderWidth());
    }
    if (BevelInner() != bvNone) {
        const bool lowered = BevelInner() == bvLowered;
        vclkit::Frame3D(*p, area, lowered ? shadow : highlight, lowered ? highlight : shadow, BevelWidth);
    }
    if (OnPaint) OnPaint(this);
}
