/*
 * Puts a Qt timer behind TTimer and keeps the pictures of TImageList as bitmaps the list owns.
 * Both timer setters end in one restart step, so the Qt timer follows the interval and the enabled
 * flag together. Pictures enter the list through one fitting step that masks and scales them to
 * the Width and Height of that moment; a later change of size leaves the stored pictures as they
 * are.
 */
#include "platform/vcl/extctrls.h"

#include <QImage>
#include <QPainter>
#include <QTimer>

#include "platform/vcl/forms.h"

TTimer::TTimer(TComponent* owner) : TComponent(owner), timer_(new QTimer) {
    timer_->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer_, &QTimer::timeout, timer_, [this] {
        if (OnTimer) GuardedCall([this] { OnTimer(this); });
    });
    Apply();
}
TTimer::~TTimer() { delete timer_; }
void TTimer::SetInterval(int ms) {
    interval_ = ms;
    Apply();
}
void TTimer::SetEnabled(bool e) {
    enabled_ = e;
    Apply();
}
void TTimer::Apply() {
    // Stopping first leaves the timer silent when it is disabled or the interval is zero or
    // negative. It also means that setting either property starts the wait afresh.
    timer_->stop();
    if (enabled_ && interval_ > 0) timer_->start(interval_);
}

TImageList::TImageList(TComponent* owner) : TComponent(owner) {}
TImageList::~TImageList() = default;

std::unique_ptr<TBitmap> TImageList::Fit(const TBitmap& bmp, TColor maskColor) const {
    auto out = std::make_unique<TBitmap>();
    QImage src = bmp.Image().convertToFormat(QImage::Format_ARGB32);
    if (maskColor != clNone && maskColor != clDefault && !src.isNull()) {
        const TColor m = ColorToRGB(maskColor);
        // TColor keeps red in its low byte and QRgb in its third, so 0x0000FF becomes qRgb(255, 0,
        // 0).
        const QRgb key = qRgb(m & 0xFF, (m >> 8) & 0xFF, (m >> 16) & 0xFF);
        for (int y = 0; y < src.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(src.scanLine(y));
            for (int x = 0; x < src.width(); ++x)
                if ((line[x] & 0xFFFFFF) == (key & 0xFFFFFF)) line[x] = 0;
        }
    }
    QImage img(Width, Height, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    if (!src.isNull()) {
        QPainter p(&img);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        if (src.width() == Width && src.height() == Height) {
            p.drawImage(0, 0, src);
        } else {
            // A 32 x 16 picture in a 16 x 16 list is scaled to 16 x 8 and drawn 4 pixels from the
            // top.
            const QSize s = src.size().scaled(Width, Height, Qt::KeepAspectRatio);
            p.drawImage(QRect((Width - s.width()) / 2, (Height - s.height()) / 2, s.width(), s.height()), src);
        }
    }
    out->Image() = img;
    return out;
}

int TImageList::AddMasked(const TBitmap& bmp, TColor maskColor) {
    images_.push_back(Fit(bmp, maskColor));
    return Count() - 1;
}
bool TImageList::ReplaceMasked(int index, const TBitmap& bmp, TColor maskColor) {
    if (index < 0 || index >= Count()) return false;
    images_[static_cast<size_t>(index)] = Fit(bmp, maskColor);
    return true;
}
void TImageList::Delete(int index) {
    if (index >= 0 && index < Count()) images_.erase(images_.begin() + index);
}
void TImageList::Clear() { images_.clear(); }
bool TImageList::GetBitmap(int index, TBitmap& out) const {
    if (index < 0 || index >= Count()) return false;
    out.Assign(*images_[static_cast<size_t>(index)]);
    return true;
}
