// Colours, fonts, pictures; and the private Qt conversions of qtbridge.h.
#include "platform/vcl/graphics.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QPalette>
#include <QPointer>

#include "platform/sys/codepage.h"
#include "platform/sys/files.h"
#include "platform/sys/literal.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/qtbridge.h"

// Turns the library's own colours, fonts and pictures into the Qt values that widgets and painters
// use. Colours given to widgets pass through ColorToRGB, which fixes system and special values,
// before ToQColor splits them into channels. A font setter stores its value and then fires
// OnChange, while ToQFont builds a new QFont from the stored fields on request. Bitmaps work on a
// QImage they own. The closing functions tie widgets to their controls through a dynamic property
// and give the two custom events their type numbers.
TColor ColorToRGB(TColor c) {
    if ((static_cast<uint32_t>(c) & 0xFF000000u) == 0x80000000u) {
        switch (c & 0xFF) {
            case 0x05: return clWhite;          // window
            case 0x08: return clBlack;          // window text
            case 0x0D: return RGB(0x33, 0x66, 0xCC);  // highlight
            case 0x10: return RGB(0xA0, 0xA0, 0xA0);  // button shadow
            default: return RGB(0xF0, 0xF0, 0xF0);    // button face and the rest
        }
    }
    // Neither value has 0x80 as its high byte, so both get past the system colour branch. Without
    // this line the mask below would turn clNone (0x1FFFFFFF) into white and clDefault
    // (0x20000000) into black.
    if (c == clNone || c == clDefault) return RGB(0xF0, 0xF0, 0xF0);
    return c & 0xFFFFFF;
}

// ---- TFont ----
TFont::TFont() : name_("Tahoma") {}
// Runs on every setter call, even when the new value equals the old one.
void TFont::Changed() { if (OnChange) OnChange(); }
void TFont::SetName(const AnsiString& name) { name_ = name; Changed(); }
void TFont::SetHeight(int height) { height_ = height; Changed(); }
// Converts pixels to whole points, adding half of ppi so that the division rounds to nearest. At
// 96 dpi a height of -11 gives (792 + 48) / 96 = 8. The sign is dropped, so a cell height counts
// like a character height.
int TFont::Size() const {
    const int ppi = Screen ? Screen->PixelsPerInch() : 96;
    const int h = height_ < 0 ? -height_ : height_;
    return (h * 72 + ppi / 2) / ppi;
}
void TFont::SetSize(int points) {
    const int ppi = Screen ? Screen->PixelsPerInch() : 96;
    // The result is negative because a point size sets the character height, not the cell height.
    // At 96 dpi, 8 points give (768 + 36) / 72 = 11, stored as -11.
    height_ = -((points * ppi + 36) / 72);
    Changed();
}
void TFont::SetStyle(TFontStyles style) { style_ = style; Changed(); }
void TFont::SetColor(TColor color) { color_ = color; Changed(); }
void TFont::Assign(const TFont& other) { AssignQuiet(other); Changed(); }
// OnChange is not copied, so this font keeps its own listener.
void TFont::AssignQuiet(const TFont& other) {
    name_ = other.name_;
    height_ = other.height_;
    style_ = other.style_;
    color_ = other.color_;
}

// ---- TBitmap ----
TBitmap::TBitmap() : image_(std::make_unique<QImage>()) {}
TBitmap::~TBitmap() = default;
QImage& TBitmap::Image() { return *image_; }
const QImage& TBitmap::Image() const { return *image_; }
bool TBitmap::Empty() const { return image_->isNull(); }
int TBitmap::Width() const { return image_->width(); }
int TBitmap::Height() const { return image_->height(); }
void TBitmap::Clear() { *image_ = QImage(); }
// QImage shares its pixels until one side is written to, so this is cheap and later edits stay
// separate.
void TBitmap::Assign(const TBitmap& other) { *image_ = *other.image_; }

void TBitmap::LoadFromFile(const AnsiString& path) {
    const AnsiString resolved = sys::ResolvePath(path);
    QImageReader reader(QString::fromStdString(sys::ToOsPath(resolved)));
    // The file's content picks the decoder, so a picture with the wrong extension still loads.
    reader.setDecideFormatFromContent(true);
    QImage img = reader.read();
    if (img.isNull()) {
        // Existence is checked only after reading has failed, to choose the exception: EFOpenError
        // for a missing file, EInvalidGraphic for one that cannot be decoded. Either way the
        // bitmap keeps its previous picture.
        if (!sys::FileExists(resolved)) throw EFOpenError(AnsiString("Cannot open file \"") + path + "\". No such file or directory.");
        throw EInvalidGraphic("Hibás vagy ismeretlen képformátum: "_a + path);
    }
    *image_ = img.convertToFormat(QImage::Format_ARGB32);
}

void TBitmap::SaveToFile(const AnsiString& path) const {
    QImageWriter writer(QString::fromStdString(sys::ToOsPath(sys::ResolvePath(path))));
    // Qt takes the format from the file name's extension, so an unsupported extension ends in
    // EFCreateError just as an unwritable path does.
    if (!writer.write(*image_)) throw EFCreateError(AnsiString("Cannot create file \"") + path + "\"");
}

static void ResizeCanvas(QImage& img, int w, int h) {
    if (w < 0) w = 0;
    if (h < 0) h = 0;
    QImage out(w, h, QImage::Format_ARGB32);
    // A new QImage has uninitialised pixels, so it must be filled before the old picture is drawn
    // over it.
    out.fill(Qt::transparent);
    if (!img.isNull()) {
        // The painter's scope closes before the image is handed over, so drawing has finished by
        // then. A smaller canvas clips the picture at the right and bottom.
        QPainter p(&out);
        p.drawImage(0, 0, img);
    }
    img = out;
}
void TBitmap::SetWidth(int w) { ResizeCanvas(*image_, w, Height()); }
void TBitmap::SetHeight(int h) { ResizeCanvas(*image_, Width(), h); }

namespace vcl {

const char* InstalledFontFamily(const AnsiString& name) {
    struct Entry { const char* name; const char* family; };
    static const Entry table[] = {
        {"Arial", "Liberation Sans"},          {"Tahoma", "Liberation Sans"},
        {"MS Sans Serif", "Liberation Sans"},  {"Microsoft Sans Serif", "Liberation Sans"},
        {"Segoe UI", "Liberation Sans"},       {"Verdana", "DejaVu Sans"},
        {"Times New Roman", "Liberation Serif"}, {"Courier New", "Liberation Mono"},
        {"Courier", "Liberation Mono"},        {"Consolas", "DejaVu Sans Mono"},
        {"Lucida Console", "DejaVu Sans Mono"},
    };
    for (const Entry& e : table)
        if (sys::SameTextIC(name.view(), e.name)) return e.family;
    return "Liberation Sans";
}

QString ToQ(const AnsiString& s) {
    const std::u16string u = sys::ToUtf16(s.view());
    return QString(reinterpret_cast<const QChar*>(u.data()), static_cast<qsizetype>(u.size()));
}
QString ToQ(const char* s) { return ToQ(AnsiString(s)); }
AnsiString FromQ(const QString& s) {
    return AnsiString(sys::FromUtf16(std::u16string_view(reinterpret_cast<const char16_t*>(s.utf16()),
                                                          static_cast<size_t>(s.size()))));
}
QColor ToQColor(TColor c) {
    const TColor v = ColorToRGB(c);
    // Red is in the low byte: clNavy, 0x800000, becomes QColor(0, 0, 128).
    return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
}
TColor FromQColor(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }

QFont ToQFont(const TFont& f) {
    QFont q(QString::fromLatin1(InstalledFontFamily(f.Name())));
    int h = f.Height();
    if (h < 0) {
        q.setPixelSize(-h);
    } else if (h > 0) {
        // A cell height includes the internal leading: about 80 % of it is the character height.
        q.setPixelSize(std::max(1, h * 4 / 5));
    }
    q.setBold(f.Style() & fsBold);
    q.setItalic(f.Style() & fsItalic);
    q.setUnderline(f.Style() & fsUnderline);
    q.setStrikeOut(f.Style() & fsStrikeOut);
    return q;
}

void ApplyColor(QWidget* w, TColor c) {
    if (!w) return;
    if (c == clNone || c == clDefault) {
        w->setAutoFillBackground(false);
        return;
    }
    QPalette pal = w->palette();
    // Widgets differ in the palette role they paint their background with, so all three get the
    // colour.
    pal.setColor(QPalette::Window, ToQColor(c));
    pal.setColor(QPalette::Base, ToQColor(c));
    pal.setColor(QPalette::Button, ToQColor(c));
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

void ApplyTextColor(QWidget* w, TColor c) {
    if (!w) return;
    QPalette pal = w->palette();
    // Both special values are replaced first, because ColorToRGB would resolve them to light grey;
    // clWindowText gives black.
    const QColor q = ToQColor(c == clDefault || c == clNone ? clWindowText : c);
    // The active and inactive groups only: a disabled control keeps the style's grey text, so it
    // looks disabled whatever colour its font has.
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(g, QPalette::WindowText, q);
        pal.setColor(g, QPalette::Text, q);
        pal.setColor(g, QPalette::ButtonText, q);
    }
    w->setPalette(pal);
}

static const char* kControlProperty = "tervixControl";

// Climbs from the object through its parents to the nearest one bound by BindWidget. The property
// is read before the window test, so a bound window is still found, but the search does not go
// past a window it reaches on the way up. A search that starts at an unbound window does continue
// to its parent.
TControl* ControlOf(const QObject* w) {
    for (const QObject* o = w; o; o = o->parent()) {
        const QVariant v = o->property(kControlProperty);
        if (v.isValid()) return static_cast<TControl*>(v.value<void*>());
        if (o->isWidgetType() && static_cast<const QWidget*>(o)->isWindow() && o != w) break;
    }
    return nullptr;
}
void BindWidget(QWidget* w, TControl* c) {
    // The pointer is stored as void* made from a TControl*, and ControlOf casts it back to exactly
    // that type. Binding null still leaves a valid property, so a lookup stops here with null
    // instead of trying the parents.
    if (w) w->setProperty(kControlProperty, QVariant::fromValue<void*>(c));
}

QEvent::Type MessageEvent::TypeId() {
    // The static registers the number once; a fresh registration on each call would give events
    // types that never match.
    static const QEvent::Type t = static_cast<QEvent::Type>(QEvent::registerEventType());
    return t;
}
MessageEvent::MessageEvent(unsigned m, uintptr_t w, intptr_t l) : QEvent(TypeId()), msg(m), wParam(w), lParam(l) {}
QEvent::Type ReleaseEvent::TypeId() {
    static const QEvent::Type t = static_cast<QEvent::Type>(QEvent::registerEventType());
    return t;
}
ReleaseEvent::ReleaseEvent() : QEvent(TypeId()) {}

}  // namespace vcl
