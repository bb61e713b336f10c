// Device contexts and drawing objects over Qt: a TDC is a QPainter on a printer (TPrintDC), on an
// image (TImageDC) or on a window (TWindowDC, optionally scaled from a printer's page). Every
// coordinate is in device units of the context, y growing downward; texts are CP1250.
//
// Fonts: the faces the forms name ("Courier New CE", "Arial CE", "Times New Roman" ...) map through
// one table to installed faces of the same metrics class (Liberation Mono, Sans, Serif; DejaVu
// when Liberation is missing). A face is "known to the device" when the table maps it or Qt has
// the family; every device knows the same faces.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/owl/gdi.h"

class QPainter;
class QPaintDevice;
class QPrinter;
class QImage;
class QWidget;
class QFont;
class QFontMetricsF;

// A logical font, created from a LOGFONT record. Its linker name is owl::TFont: the class
// library's TFont is another class, and a process may load both libraries.
namespace owl {
class TFont {
public:
    explicit TFont(const LOGFONT& lf);
    ~TFont();
    TFont(const TFont&) = delete;
    TFont& operator=(const TFont&) = delete;

    const LOGFONT& GetLogFont() const { return lf_; }
    // The installed face that draws this font.
    std::string GetInstalledFace() const;
    const QFont& GetQFont() const { return *font_; }

private:
    LOGFONT lf_;
    std::unique_ptr<QFont> font_;
};
}  // namespace owl
using owl::TFont;

// A solid pen; width 0 draws lines one device unit wide.
class TPen {
public:
    explicit TPen(TColorRef color = RGB(0, 0, 0), int width = 1) : color_(color), width_(width < 0 ? 0 : width) {}
    TColorRef GetColor() const { return color_; }
    int GetWidth() const { return width_; }

private:
    TColorRef color_;
    int width_;
};

// A device-independent bitmap read from a file (Windows bitmap, PNG ...).
class TDib {
public:
    explicit TDib(const char* fileName);
    ~TDib();
    TDib(const TDib&) = delete;
    TDib& operator=(const TDib&) = delete;

    bool IsOK() const;
    int Width() const;
    int Height() const;
    const QImage& Image() const { return *image_; }

private:
    std::unique_ptr<QImage> image_;
};

namespace owl {
// True when the face maps to an installed face; `lf` then receives the device's record for it
// (face name as asked, character set, pitch and family; the rest zero).
bool EnumFontFace(const char* face, LOGFONT* lf);
// The installed face for a face name or, when that is empty or unknown, for the pitch-and-family
// byte of a record.
std::string InstalledFace(const char* face, uint8_t pitchAndFamily);
// Creates a new, empty file in a printer's output folder for a document and returns its path:
// the document name without folder separators or control characters ("nyomtatas" when empty)
// and `ext`; "name(2).ext" and so on when the name is taken. The file is created exclusively and
// never through a link, so a link named like the document (even one that points nowhere) counts
// as taken and the document cannot land outside the folder. Empty when no file can be created.
std::string DocumentPath(const std::string& folder, const char* name, const char* ext);
}  // namespace owl

class TDC {
public:
    virtual ~TDC();
    TDC(const TDC&) = delete;
    TDC& operator=(const TDC&) = delete;

    virtual int GetDeviceCaps(int index) const = 0;
    // The painter while the context can draw (a printer only inside a document).
    QPainter* Painter() const { return painter_; }

    void SetBkMode(int mode) { bkMode_ = mode; }
    int GetBkMode() const { return bkMode_; }
    void SetTextColor(TColorRef c) { textColor_ = c; }
    void SelectObject(const TFont& font);
    void SelectObject(const TPen& pen);
    // Back to the context's own font and pen.
    void RestoreObjects();
    const TFont* GetSelectedFont() const { return font_; }

    // Draws the text with its top-left corner at (x, y) in the selected font; neither cut nor
    // clipped. False when the context cannot draw now.
    bool TextOut(int x, int y, const char* text);
    // Width and height of the text in the selected font.
    TSize GetTextExtent(const char* text) const;
    void MoveTo(int x, int y) { pos_ = {x, y}; }
    bool LineTo(int x, int y);
    // Copies the whole bitmap stretched into the rectangle.
    bool StretchDib(const TRect& dest, const TDib& dib);
    void FillRect(const TRect& r, TColorRef color);
    bool EnumFontFace(const char* face, LOGFONT* lf) const { return owl::EnumFontFace(face, lf); }

protected:
    TDC() = default;
    void attach(QPainter* p);
    void detach();
    QPainter* painter_ = nullptr;
    QPaintDevice* device_ = nullptr;

private:
    void applyPen();
    void forgetFonts();
    // The metrics of the selected font on this device, made once per font.
    const QFontMetricsF& metrics() const;
    const TFont* font_ = nullptr;
    mutable const TFont* metricsFont_ = nullptr;
    mutable std::unique_ptr<QFontMetricsF> metrics_;
    const TFont* painterFont_ = nullptr;
    TPen pen_;
    std::unique_ptr<TFont> stockFont_;
    int bkMode_ = OPAQUE;
    TColorRef textColor_ = RGB(0, 0, 0);
    TPoint pos_;
};

// A context over an image of its own (white at the start) at a fixed resolution.
class TImageDC : public TDC {
public:
    TImageDC(int width, int height, int dpiX, int dpiY);
    ~TImageDC() override;
    int GetDeviceCaps(int index) const override;
    const QImage& Image() const { return *image_; }
    // Ends drawing (further calls draw nothing) and gives the picture.
    const QImage& Finish();
    bool SavePng(const char* path);

private:
    std::unique_ptr<QImage> image_;
    int dpiX_, dpiY_;
};

// Spooler results (negative: errors).
enum : int {
    SP_ERROR = -1,
    SP_APPABORT = -2,
    SP_USERABORT = -3,
    SP_OUTOFDISK = -4,
    SP_OUTOFMEMORY = -5,
};

// A printer context: documents of pages go to a CUPS printer or, for the PDF printer, each
// document into its own file "<document name>.pdf" in the output folder.
class TPrintDC : public TDC {
public:
    // `pdfFolder` empty: the named installed printer. Copies are printed by the caller.
    TPrintDC(const char* device, const char* pdfFolder, bool landscape, int paperSize);
    ~TPrintDC() override;
    bool IsOK() const { return ok_; }
    int GetDeviceCaps(int index) const override;

    int StartDoc(const char* name);
    int StartPage();
    int EndPage();
    int EndDoc();
    int AbortDoc();
    // The files written by the documents of this context (PDF printer).
    const std::string& LastFile() const { return lastFile_; }
    QPrinter* Printer() const { return printer_.get(); }

private:
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<QPainter> own_;
    std::string folder_;
    std::string lastFile_;
    bool ok_ = false;
    bool inDoc_ = false;
    int pageInDoc_ = 0;
};

// A context on a window while it paints. With a source context, it answers that context's
// capabilities and scales its device units onto the window's rectangle (a page preview).
class TWindowDC : public TDC {
public:
    // `logical`: the source's page size that fills the window (default: the source's own).
    TWindowDC(QWidget* widget, const TDC* scaledFrom = nullptr, TSize logical = {});
    ~TWindowDC() override;
    int GetDeviceCaps(int index) const override;

private:
    std::unique_ptr<QPainter> own_;
    const TDC* source_;
    QWidget* widget_;
};
