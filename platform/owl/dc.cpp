/*
 * Draws text, lines and pictures with Qt behind device contexts for images, printers and widgets.
 * TDC does the drawing on a QPainter that a derived class creates and lends it by attach();
 * without one the drawing calls do nothing or return false. Fonts are selected by address and
 * their metrics cached by it, so detach() and RestoreObjects() drop the cache. A print job runs
 * StartDoc, then StartPage and EndPage for each page, then EndDoc or AbortDoc.
 */
#include "platform/owl/dc.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QWidget>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>

#include "platform/owl/qtbridge.h"
#include "platform/sys/files.h"

namespace {

// The order matters: installedFor uses the value as an index into its two lists of families.
enum class Kind { Mono, Sans, Serif };

// The faces the forms and profiles name, by metrics class.
struct FaceRow {
    const char* face;
    Kind kind;
    uint8_t charSet;
};
// Names are compared whole and without regard to case, so the order of the rows does not matter.
const FaceRow kFaces[] = {
    {"Courier New CE", Kind::Mono, EASTEUROPE_CHARSET},
    {"Courier New", Kind::Mono, ANSI_CHARSET},
    {"H-Courier New", Kind::Mono, ANSI_CHARSET},
    {"Courier", Kind::Mono, ANSI_CHARSET},
    {"Arial CE", Kind::Sans, EASTEUROPE_CHARSET},
    {"Arial", Kind::Sans, ANSI_CHARSET},
    {"H-Arial", Kind::Sans, ANSI_CHARSET},
    {"Helv", Kind::Sans, ANSI_CHARSET},
    {"MS Sans Serif", Kind::Sans, ANSI_CHARSET},
    {"Times New Roman CE", Kind::Serif, EASTEUROPE_CHARSET},
    {"Times New Roman", Kind::Serif, ANSI_CHARSET},
    {"H-Times New Roman", Kind::Serif, ANSI_CHARSET},
    {"Times", Kind::Serif, ANSI_CHARSET},
};

// The family list is read once and kept, so a font installed later is not noticed here. The second
// choice is returned without a check that it exists. The results are literals and stay valid.
const char* installedFor(Kind k) {
    static const QStringList families = [] {
        owl::EnsureApplication();
        return QFontDatabase::families();
    }();
    const char* first[] = {"Liberation Mono", "Liberation Sans", "Liberation Serif"};
    const char* second[] = {"DejaVu Sans Mono", "DejaVu Sans", "DejaVu Serif"};
    int i = static_cast<int>(k);
    return families.contains(QString::fromLatin1(first[i])) ? first[i] : second[i];
}

const FaceRow* findFace(const char* face) {
    if (!face || !*face) return nullptr;
    for (const FaceRow& r : kFaces)
        if (QString::fromLatin1(r.face).compare(QString::fromLatin1(face), Qt::CaseInsensitive) == 0) return &r;
    return nullptr;
}

bool installedFamily(const char* face) {
    if (!face || !*face) return false;
    owl::EnsureApplication();
    return QFontDatabase::families().contains(owl::ToQ(face), Qt::CaseInsensitive);
}

// The high four bits carry the family and the low ones the pitch, hence the mask. A family other
// than roman or swiss falls to Mono.
Kind kindOf(uint8_t pitchAndFamily) {
    switch (pitchAndFamily & 0xF0) {
        case FF_ROMAN: return Kind::Serif;
        case FF_SWISS: return Kind::Sans;
        default: return Kind::Mono;
    }
}

// Red is in the lowest byte and blue in the third: 0x0000FF is pure red, 0xFF0000 pure blue.
QColor toQColor(TColorRef c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

}  // namespace

namespace owl {

// Fills the record under the name asked for, not the family that will stand in for it. A face
// outside the table that the system has is described as sans, variable pitch and ANSI, since
// nothing more is looked up.
bool EnumFontFace(const char* face, LOGFONT* lf) {
    const FaceRow* row = findFace(face);
    bool known = row || installedFamily(face);
    if (!known) return false;
    if (lf) {
        std::memset(lf, 0, sizeof *lf);
        // The record was zeroed and one byte is held back, so a long name is cut but still
        // terminated.
        std::strncpy(lf->lfFaceName, face, sizeof lf->lfFaceName - 1);
        Kind k = row ? row->kind : Kind::Sans;
        lf->lfCharSet = row ? row->charSet : static_cast<uint8_t>(ANSI_CHARSET);
        lf->lfOutPrecision = 3;
        lf->lfClipPrecision = 2;
        lf->lfQuality = 1;
        lf->lfPitchAndFamily = k == Kind::Mono ? (FF_MODERN | FIXED_PITCH)
                               : k == Kind::Sans ? (FF_SWISS | VARIABLE_PITCH)
                                                 : (FF_ROMAN | VARIABLE_PITCH);
    }
    return true;
}

std::string InstalledFace(const char* face, uint8_t pitchAndFamily) {
    if (const FaceRow* row = findFace(face)) return installedFor(row->kind);
    if (installedFamily(face)) return face;
    return installedFor(kindOf(pitchAndFamily));
}

}  // namespace owl

// ---- TFont ------------------------------------------------------------------------------------

TFont::TFont(const LOGFONT& lf) : lf_(lf), font_(std::make_unique<QFont>()) {
    owl::EnsureApplication();
    // The record's name may fill all 32 bytes with no terminator, so it is copied into 33 and
    // closed by hand.
    char face[33];
    std::memcpy(face, lf.lfFaceName, 32);
    face[32] = 0;
    QFont& f = *font_;
    f.setFamily(QString::fromStdString(owl::InstalledFace(face, lf.lfPitchAndFamily)));
    f.setStyleStrategy(QFont::PreferOutline);
    f.setHintingPreference(QFont::PreferNoHinting);
    // Without kerning a character's advance does not depend on its neighbour.
    f.setKerning(false);
    int h = lf.lfHeight;
    // A negative height is the character height (the em), a positive one the cell height.
    int px = h < 0 ? -h : h;
    // Zero asks for a default height; it becomes an em of 16 pixels and skips the cell correction
    // below.
    if (px == 0) px = 16;
    f.setPixelSize(px);
    if (h > 0) {
        QFontMetricsF m(f);
        double cell = m.ascent() + m.descent();
        // The face was first set with px as its em and measured; the em is then shrunk in
        // proportion so that the cell comes out near px. For a height of 20 and a measured cell of
        // 23, 400 / 23 rounds to 17.
        if (cell > 0) f.setPixelSize(std::max(1, static_cast<int>(std::lround(px * px / cell))));
    }
    f.setWeight(lf.lfWeight >= 600 ? QFont::Bold : QFont::Normal);
    f.setItalic(lf.lfItalic != 0);
    f.setUnderline(lf.lfUnderline != 0);
    f.setStrikeOut(lf.lfStrikeOut != 0);
    if (lf.lfWidth > 0) {
        // The record's width is the average character width: stretch the face to it.
        QFontMetricsF m(f);
        double avg = m.averageCharWidth();
        if (avg > 0) {
            // A percentage of the natural width: 6 wanted against an average of 8 gives 75. The
            // clamp keeps it within the range Qt accepts.
            int stretch = static_cast<int>(std::lround(100.0 * lf.lfWidth / avg));
            f.setStretch(std::clamp(stretch, 1, 4000));
        }
    }
}

TFont::~TFont() = default;

std::string TFont::GetInstalledFace() const { return font_->family().toStdString(); }

// ---- TDib -------------------------------------------------------------------------------------

TDib::TDib(const char* fileName) : image_(std::make_unique<QImage>()) {
    if (!fileName || !*fileName) return;
    AnsiString path = sys::ResolvePath(AnsiString(fileName));
    // A file that fails to load leaves the image null, which IsOK reports; nothing is thrown or
    // returned here.
    image_->load(QString::fromStdString(sys::ToOsPath(path)));
}
TDib::~TDib() = default;
bool TDib::IsOK() const { return !image_->isNull(); }
int TDib::Width() const { return image_->width(); }
int TDib::Height() const { return image_->height(); }

// ---- TDC --------------------------------------------------------------------------------------

TDC::~TDC() = default;

// Rebuilds the metrics only when the font's address changes. They are measured for the painter's
// device, or for device_ when no painter is attached, so text can be measured without drawing.
const QFontMetricsF& TDC::metrics() const {
    const TFont* f = font_ ? font_ : stockFont_.get();
    if (!metrics_ || metricsFont_ != f) {
        QFont qf = f ? f->GetQFont() : QFont();
        metrics_ = std::make_unique<QFontMetricsF>(qf, painter_ ? painter_->device() : device_);
        metricsFont_ = f;
    }
    return *metrics_;
}

// The painter stays the property of the derived class. A new painter knows none of our state, so
// the pen is applied now and the font is marked as not yet set.
void TDC::attach(QPainter* p) {
    painter_ = p;
    painterFont_ = nullptr;
    if (painter_) {
        painter_->setRenderHint(QPainter::TextAntialiasing, true);
        applyPen();
    }
}

void TDC::forgetFonts() {
    painterFont_ = nullptr;
    metrics_.reset();
    metricsFont_ = nullptr;
}

void TDC::detach() {
    painter_ = nullptr;
    forgetFonts();
}

// Only the address is kept: the font must outlive its selection. A new font at the address of a
// destroyed one would match the cache, so RestoreObjects() has to run before selected fonts go.
void TDC::SelectObject(const TFont& font) { font_ = &font; }

// Unlike a font the pen is copied, so the caller's object may go at once.
void TDC::SelectObject(const TPen& pen) {
    pen_ = pen;
    applyPen();
}

void TDC::RestoreObjects() {
    font_ = nullptr;
    // The fonts selected so far may go now: forget what was cached of them.
    forgetFonts();
    pen_ = TPen();
    applyPen();
}

// With no painter the pen is only remembered, and attach() applies it later. The flat cap ends a
// line exactly at its end point instead of half a pen width beyond.
void TDC::applyPen() {
    if (!painter_) return;
    QPen p(toQColor(pen_.GetColor()));
    p.setWidth(pen_.GetWidth());
    p.setCapStyle(Qt::FlatCap);
    painter_->setPen(p);
}

bool TDC::TextOut(int x, int y, const char* text) {
    if (!painter_ || !text) return false;
    if (!font_) {
        if (!stockFont_) {
            LOGFONT lf{};
            // A sixth of an inch, negative to mean the em: at 600 dots per inch that is -100. The
            // font is made once and kept, and stays selected until another is chosen or
            // RestoreObjects() runs.
            lf.lfHeight = -(GetDeviceCaps(LOGPIXELSY) / 6);
            lf.lfPitchAndFamily = FF_MODERN | FIXED_PITCH;
            stockFont_ = std::make_unique<TFont>(lf);
        }
        font_ = stockFont_.get();
    }
    // Setting the painter's font is skipped while the same one is in use, as in a run of texts.
    if (painterFont_ != font_) {
        painter_->setFont(font_->GetQFont());
        painterFont_ = font_;
    }
    const QFontMetricsF& m = metrics();
    QString s = owl::ToQ(text);
    if (bkMode_ == OPAQUE) {
        // The background covers the text cell, from y down by the font's height, and is drawn
        // first so that the text lies on it.
        QRectF r(x, y, m.horizontalAdvance(s), m.height());
        painter_->fillRect(r, Qt::white);
    }
    // Text takes the pen's colour; the pen changes only when the text colour differs from it.
    QColor tc = toQColor(textColor_);
    if (painter_->pen().color() == tc) {
        // The caller's y is the top of the cell, while Qt places text by its baseline, so the
        // ascent is added: y 100 with an ascent of 12 draws at 112.
        painter_->drawText(QPointF(x, y + m.ascent()), s);
    } else {
        // The pen is put back afterwards, or the next LineTo would draw in the text colour.
        QPen keep = painter_->pen();
        painter_->setPen(tc);
        painter_->drawText(QPointF(x, y + m.ascent()), s);
        painter_->setPen(keep);
    }
    return true;
}

TSize TDC::GetTextExtent(const char* text) const {
    if (!text) return {};
    const QFontMetricsF& m = metrics();
    QString s = owl::ToQ(text);
    return {static_cast<int>(std::lround(m.horizontalAdvance(s))), static_cast<int>(std::lround(m.height()))};
}

bool TDC::LineTo(int x, int y) {
    if (!painter_) return false;
    painter_->drawLine(pos_.x, pos_.y, x, y);
    // The end point becomes the start of the next line, so successive calls draw a connected path.
    pos_ = {x, y};
    return true;
}

bool TDC::StretchDib(const TRect& dest, const TDib& dib) {
    if (!painter_ || !dib.IsOK()) return false;
    painter_->save();
    // Source mode replaces what is underneath instead of blending with it; save and restore keep
    // the mode from reaching later drawing.
    painter_->setCompositionMode(QPainter::CompositionMode_Source);
    painter_->drawImage(QRect(dest.left, dest.top, dest.Width(), dest.Height()), dib.Image());
    painter_->restore();
    return true;
}

void TDC::FillRect(const TRect& r, TColorRef color) {
    if (painter_) painter_->fillRect(QRect(r.left, r.top, r.Width(), r.Height()), toQColor(color));
}

// ---- TImageDC ---------------------------------------------------------------------------------

TImageDC::TImageDC(int width, int height, int dpiX, int dpiY)
    : image_(std::make_unique<QImage>(width, height, QImage::Format_RGB32)), dpiX_(dpiX), dpiY_(dpiY) {
    owl::EnsureApplication();
    image_->fill(Qt::white);
    // Qt stores the resolution per metre: 300 dots per inch over 0.0254 gives 11811.
    image_->setDotsPerMeterX(static_cast<int>(std::lround(dpiX / 0.0254)));
    image_->setDotsPerMeterY(static_cast<int>(std::lround(dpiY / 0.0254)));
    device_ = image_.get();
    // This painter is a plain new and is deleted by Finish(), which the destructor also calls.
    attach(new QPainter(image_.get()));
}

TImageDC::~TImageDC() { Finish(); }

// Ends the painter before the image is read or saved. Further calls just return the image; after
// the first one, drawing calls no longer have a painter and return false or do nothing.
const QImage& TImageDC::Finish() {
    if (painter_) {
        painter_->end();
        delete painter_;
        detach();
    }
    return *image_;
}

bool TImageDC::SavePng(const char* path) { return Finish().save(QString::fromStdString(path), "PNG"); }

int TImageDC::GetDeviceCaps(int index) const {
    switch (index) {
        case LOGPIXELSX: return dpiX_;
        case LOGPIXELSY: return dpiY_;
        case HORZRES: return image_->width();
        case VERTRES: return image_->height();
        // Pixels to millimetres, cut down rather than rounded: 2480 pixels at 300 dots per inch
        // are 209.97 mm and give 209.
        case HORZSIZE: return static_cast<int>(image_->width() * 25.4 / dpiX_);
        case VERTSIZE: return static_cast<int>(image_->height() * 25.4 / dpiY_);
        default: return 0;
    }
}

// ---- TPrintDC ---------------------------------------------------------------------------------

TPrintDC::TPrintDC(const char* device, const char* pdfFolder, bool landscape, int paperSize)
    : folder_(pdfFolder ? pdfFolder : "") {
    owl::EnsureApplication();
    // No folder means a real printer, found by name. If it is unknown the constructor stops with
    // printer_ empty, and GetDeviceCaps then answers 0 for every index.
    if (folder_.empty()) {
        QPrinterInfo info = QPrinterInfo::printerInfo(owl::ToQ(device));
        if (info.isNull()) return;
        printer_ = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    } else {
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer_->setOutputFormat(QPrinter::PdfFormat);
        printer_->setResolution(600);
    }
    printer_->setPageSize(QPageSize(paperSize == 8 ? QPageSize::A3 : paperSize == 11 ? QPageSize::A5 : QPageSize::A4));
    printer_->setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer_->setFullPage(false);
    // The margins shrink the area that GetDeviceCaps reports: A4 portrait, 210 by 297 mm, leaves
    // 200 by 287.
    printer_->setPageMargins(QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter);
    device_ = printer_.get();
    ok_ = printer_->isValid();
}

TPrintDC::~TPrintDC() {
    // A document still open here never reached EndDoc, so it is dropped, and its PDF file with it.
    if (inDoc_) AbortDoc();
}

int TPrintDC::GetDeviceCaps(int index) const {
    if (!printer_) return 0;
    QRect px = printer_->pageLayout().paintRectPixels(printer_->resolution());
    QRectF mm = printer_->pageLayout().paintRect(QPageLayout::Millimeter);
    switch (index) {
        case LOGPIXELSX:
        case LOGPIXELSY: return printer_->resolution();
        case HORZRES: return px.width();
        case VERTRES: return px.height();
        case HORZSIZE: return static_cast<int>(mm.width());
        case VERTSIZE: return static_cast<int>(mm.height());
        default: return 0;
    }
}

namespace owl {
namespace {
// The highest "(n)" tried for a document name before the document is refused.
const int kMaxDocumentNumber = 9999;
}  // namespace

// Picks a free name and takes it by creating an empty file, so the path returned already exists
// and the caller must write it or delete it. With "a/b" and ".pdf" it tries "a_b.pdf", then
// "a_b(2).pdf", and so on. An empty result means no name could be had.
std::string DocumentPath(const std::string& folder, const char* name, const char* ext) {
    std::string base = name && *name ? name : "nyomtatas";
    for (char& c : base)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 32 || c == ':' || c == '*' || c == '?') c = '_';
    for (int n = 1; n <= kMaxDocumentNumber; ++n) {
        std::string path = folder + "/" + base;
        if (n > 1) path.append("(").append(std::to_string(n)).append(")");
        path += ext;
        // Resolved as the other file functions do, so a name taken in another letter case is
        // taken here too.
        const AnsiString resolved = sys::ResolvePath(AnsiString(path));
        // O_EXCL makes the test and the creation one step, so two programs cannot both get the
        // same name. A symbolic link of that name is not followed.
        int fd = ::open(sys::ToOsPath(resolved).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return resolved.str();
        }
        // Only a name already taken is worth another number. A missing folder or a lack of rights
        // would fail the same way each time, so the loop ends.
        if (errno != EEXIST && errno != ELOOP) break;
    }
    return {};
}
}  // namespace owl

// The output file must be set before the painter begins, since begin() opens the document. A
// second StartDoc while one is open is refused and leaves the first alone.
int TPrintDC::StartDoc(const char* name) {
    if (!ok_ || inDoc_) return SP_ERROR;
    if (!folder_.empty()) {
        AnsiString folder(folder_);
        if (!sys::ForceDirectories(folder)) return SP_ERROR;
        std::string path = owl::DocumentPath(folder_, name, ".pdf");
        if (path.empty()) return SP_ERROR;
        lastFile_ = path;
        printer_->setOutputFileName(QString::fromStdString(sys::ToOsPath(AnsiString(path))));
    }
    printer_->setDocName(owl::ToQ(name ? name : ""));
    own_ = std::make_unique<QPainter>();
    if (!own_->begin(printer_.get())) {
        own_.reset();
        // The empty file that held the document's name goes with the document.
        if (!folder_.empty()) sys::DeleteFile(AnsiString(lastFile_));
        lastFile_.clear();
        return SP_ERROR;
    }
    attach(own_.get());
    inDoc_ = true;
    pageInDoc_ = 0;
    return 1;
}

int TPrintDC::StartPage() {
    if (!inDoc_) return SP_ERROR;
    // begin() has already opened the first page, so newPage() is called only from the second on;
    // calling it for the first would leave a blank sheet in front.
    if (pageInDoc_++ > 0 && !printer_->newPage()) return SP_OUTOFDISK;
    return 1;
}

// Nothing is sent here: the page break comes with the next StartPage, so no empty page follows the
// last.
int TPrintDC::EndPage() { return inDoc_ ? 1 : SP_ERROR; }

int TPrintDC::EndDoc() {
    if (!inDoc_) return SP_ERROR;
    // Ending the painter completes the output, so its result decides the return value. detach()
    // comes before the reset so that painter_ never points at a destroyed painter.
    bool ok = own_->end();
    detach();
    own_.reset();
    inDoc_ = false;
    return ok ? 1 : SP_ERROR;
}

int TPrintDC::AbortDoc() {
    if (!inDoc_) return SP_ERROR;
    // The job is aborted while the painter is still active; ending it first would complete the
    // document normally.
    printer_->abort();
    own_->end();
    detach();
    own_.reset();
    inDoc_ = false;
    if (!folder_.empty() && !lastFile_.empty()) QFile::remove(QString::fromStdString(sys::ToOsPath(AnsiString(lastFile_))));
    return 1;
}

// ---- TWindowDC --------------------------------------------------------------------------------

TWindowDC::TWindowDC(QWidget* widget, const TDC* scaledFrom, TSize logical) : source_(scaledFrom), widget_(widget) {
    own_ = std::make_unique<QPainter>(widget);
    device_ = widget;
    if (source_) {
        // A size that is not positive is taken from the source device, so the whole printable area
        // is fitted to the widget.
        int lw = logical.cx > 0 ? logical.cx : source_->GetDeviceCaps(HORZRES);
        int lh = logical.cy > 0 ? logical.cy : source_->GetDeviceCaps(VERTRES);
        // The two axes scale on their own, so the proportions hold only if the widget has the
        // page's. A page 4000 wide in a widget of 800 gives 0.2. The lower bound of 1 prevents a
        // division by zero.
        double sx = static_cast<double>(widget->width()) / std::max(1, lw);
        double sy = static_cast<double>(widget->height()) / std::max(1, lh);
        own_->scale(sx, sy);
        own_->setRenderHint(QPainter::SmoothPixmapTransform, true);
    }
    attach(own_.get());
}

// The painter is ended while the widget is still there to be painted on; own_ itself is destroyed
// after this body.
TWindowDC::~TWindowDC() {
    own_->end();
    detach();
}

int TWindowDC::GetDeviceCaps(int index) const {
    // With a source the answers are those of the source device, so a layout is computed in its
    // units and the painter's scale fits it to the widget.
    if (source_) return source_->GetDeviceCaps(index);
    switch (index) {
        case LOGPIXELSX: return widget_->logicalDpiX();
        case LOGPIXELSY: return widget_->logicalDpiY();
        case HORZRES: return widget_->width();
        case VERTRES: return widget_->height();
        case HORZSIZE: return widget_->widthMM();
        case VERTSIZE: return widget_->heightMM();
        default: return 0;
    }
}
