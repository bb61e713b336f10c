// The report engine of the data forms over Qt: a project of named reports, each a generator that
// draws its pages onto a report canvas; the engine that runs a report in phases (status, page
// generation, preview, printer or file output) with the events a form hooks; the rendered page
// stream; and its renderers: the preview inside a scroll area (zoom, pages, shadow), the printer
// (QPrinter), PDF (QPdfWriter), plain text, RTF and HTML.
//
// Page geometry is in millimetres, y downwards from the top-left corner of the paper. Texts are
// CP1250 AnsiStrings like everywhere in the program; the renderers convert at the edge.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/sys/ansistring.h"

class QWidget;
class QScrollArea;
class QPainter;
class QImage;
class TDataSet;

namespace report {

// A failure of the report engine (no such report, a renderer that cannot write).
class ERvError : public std::runtime_error {
public:
    explicit ERvError(const AnsiString& message);
    AnsiString Message() const { return message_; }

private:
    AnsiString message_;
};

enum TRvAlign { raLeft, raCenter, raRight };
enum TRvOrientation { poPortrait = 1, poLandscape = 2 };
enum TReportDest { rdPreview, rdPrinter, rdFile };

struct TRvFont {
    AnsiString name = "Arial";  // mapped to an installed face by the vcl font table
    double size = 10;           // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    uint32_t color = 0;         // the class library's BGR colour
};

// One drawn item of a page. Texts whose `tokens` flag is set have "%p" (page) and "%P" (page
// count) replaced when the page is output.
struct TRvItem {
    enum Kind { kText, kLine, kRect, kFill };
    Kind kind = kText;
    double x = 0, y = 0;  // text: the left (raLeft), centre or right edge and the top of its line
    double w = 0, h = 0;  // line: the end point as x + w, y + h; rects: the size
    AnsiString text;
    TRvFont font;
    TRvAlign align = raLeft;
    double pen = 0.2;     // mm
    uint32_t color = 0;   // lines, frames and fills
    bool tokens = false;
};

struct TRvPage {
    std::vector<TRvItem> items;
};

// The rendered report: the pages with their paper size, as the preview, the printer and the file
// renderers read it.
class TRvNDRStream {
public:
    AnsiString title;
    double pageWidth = 210, pageHeight = 297;
    std::vector<TRvPage> pages;
    int PageCount() const { return static_cast<int>(pages.size()); }
    // The item's text as output on page `page` (1-based): the page tokens replaced.
    AnsiString ItemText(const TRvItem& item, int page) const;
};

// Draws one page (1-based) of a stream with `scale` device pixels per millimetre, the paper's
// top-left corner at (offsetX, offsetY) device pixels.
void PaintPage(QPainter& painter, const TRvNDRStream& stream, int page, double scale, double offsetX = 0,
               double offsetY = 0);
// One page as an image at `dpi` on white.
QImage PageImage(const TRvNDRStream& stream, int page, double dpi);

class TRvSystem;

// What a report's generator draws on while the engine runs it. Positions are millimetres; `YPos`
// is the current line position that the helpers advance.
class TRvCanvas {
public:
    TRvCanvas(TRvSystem& engine, TRvNDRStream& stream);
    double PageWidth() const { return stream_.pageWidth; }
    double PageHeight() const { return stream_.pageHeight; }
    double MarginLeft = 15, MarginTop = 12, MarginRight = 15, MarginBottom = 12;
    double SectionRight() const { return PageWidth() - MarginRight; }
    double SectionBottom() const { return PageHeight() - MarginBottom; }
    double YPos = 0;

    // Starts a new page (the first call starts page 1); the engine's page event runs for it.
    void NewPage();
    int CurrentPage() const { return stream_.PageCount(); }
    // Text on the current page; `width` > 0 cuts the text to that width (with the alignment
    // inside the box from x to x + width).
    void Text(double x, double y, const AnsiString& text, const TRvFont& font, TRvAlign align = raLeft,
              double width = 0, bool tokens = false);
    void Line(double x1, double y1, double x2, double y2, double pen = 0.2, uint32_t color = 0);
    void Rect(double x, double y, double w, double h, double pen = 0.2, uint32_t color = 0);
    void FillRect(double x, double y, double w, double h, uint32_t color);
    // Line height and text width of a font, in millimetres.
    static double LineHeight(const TRvFont& font);
    static double TextWidth(const AnsiString& text, const TRvFont& font);
    // The longest start of the text that fits the width.
    static AnsiString FitText(const AnsiString& text, const TRvFont& font, double width);

private:
    TRvPage& Page();
    TRvSystem& engine_;
    TRvNDRStream& stream_;
};

// A named report of a project: its title and its generator.
class TRvReport {
public:
    AnsiString name;
    AnsiString fullName;  // the title shown and printed; empty uses the name
    std::function<void(TRvCanvas&)> generate;
};

// One column of a dataset report.
struct TRvColumn {
    AnsiString fieldName;
    AnsiString caption;  // empty: the field's display label
    double width = 30;   // mm
    TRvAlign align = raLeft;
};

// A report that lists the rows of a dataset: title, column heads on every page, one line per
// row (the fields' display texts), and the page footer "<n>. oldal / <count>" with the print
// date. The dataset's current row is kept.
std::function<void(TRvCanvas&)> DataSetReport(TDataSet* dataset, const AnsiString& title,
                                              std::vector<TRvColumn> columns);

class TRvProject {
public:
    AnsiString ProjectFile;  // the project's name; a project without one does not run
    bool Active = true;
    TRvSystem* Engine = nullptr;  // not owned
    TRvReport& AddReport(const AnsiString& name, const AnsiString& fullName,
                         std::function<void(TRvCanvas&)> generate);
    const TRvReport* FindReport(const AnsiString& name) const;
    const std::vector<TRvReport>& Reports() const { return reports_; }

private:
    std::vector<TRvReport> reports_;
};

// Base of the file and printer renderers.
class TRvRenderer {
public:
    virtual ~TRvRenderer() = default;
    // Writes pages from..to (0 = from the first / to the last) into the file; a file that existed
    // is replaced only when the new one is whole. False when nothing could be written.
    virtual bool Render(const TRvNDRStream& stream, const AnsiString& fileName, int from = 0, int to = 0) = 0;
    AnsiString DocumentTitle;
};

class TRvRenderPDF : public TRvRenderer {
public:
    bool Render(const TRvNDRStream& stream, const AnsiString& fileName, int from = 0, int to = 0) override;
};

// Plain text: each text item at its column (10 characters an inch) and line (6 lines an inch),
// CP1250, CR LF line ends, a form feed between pages.
class TRvRenderText : public TRvRenderer {
public:
    bool Render(const TRvNDRStream& stream, const AnsiString& fileName, int from = 0, int to = 0) override;
    static std::string PageText(const TRvNDRStream& stream, int page);
};

// HTML: UTF-8, one block per page with every item placed where it stands on the paper.
class TRvRenderHTML : public TRvRenderer {
public:
    bool Render(const TRvNDRStream& stream, const AnsiString& fileName, int from = 0, int to = 0) override;
};

// RTF 1.x for word processors (CP1250, \ansicpg1250): each page of the paper size, its texts as
// frame paragraphs placed where they stand with their fonts, sizes, styles, colours and
// alignment; its lines, frames and fills as drawing shapes placed on the page. Letters above ASCII
// are written as Unicode values with the CP1250 byte after them for readers without Unicode.
class TRvRenderRTF : public TRvRenderer {
public:
    bool Render(const TRvNDRStream& stream, const AnsiString& fileName, int from = 0, int to = 0) override;
};

// The printer: the pages go to a printer through QPrinter. The printer "PDF" (or a system
// without printers) writes a PDF file instead: `PdfFileName`, else "<data root>/pdf/<title>.pdf".
class TRvRenderPrinter {
public:
    AnsiString PrinterName;  // empty: the system's default printer
    AnsiString PdfFileName;
    TRvOrientation Orientation = poPortrait;
    int Copies = 1;
    AnsiString DocumentTitle;
    // Prints pages from..to (0 = all); false when no page could be printed.
    bool Print(const TRvNDRStream& stream, int from = 0, int to = 0);
    // The file the last print to PDF wrote.
    AnsiString LastPdfFile() const { return lastPdf_; }

private:
    AnsiString lastPdf_;
};

// The preview: the current page of a stream drawn at a zoom inside a scroll area, with a shadow.
class TRvRenderPreview {
public:
    TRvRenderPreview();
    ~TRvRenderPreview();
    TRvRenderPreview(const TRvRenderPreview&) = delete;
    TRvRenderPreview& operator=(const TRvRenderPreview&) = delete;

    // The scroll area that shows the page: a QScrollArea is used as it is; any other widget gets
    // a scroll area of its own that fills it.
    void SetScrollBox(QWidget* box);
    QScrollArea* ScrollBox() const;
    QWidget* PageImage() const;  // the widget of the page picture (mouse events come from it)

    void SetStream(std::shared_ptr<TRvNDRStream> stream);
    void ReleaseStream();
    const TRvNDRStream* Stream() const { return stream_.get(); }
    bool HasStream() const { return stream_ != nullptr; }

    int Pages() const { return stream_ ? stream_->PageCount() : 0; }
    int CurrentPage() const { return page_; }
    // Shows page n (clamped to the stream's pages).
    void PrintPage(int page);
    void NextPage() { PrintPage(page_ + 1); }
    void PrevPage() { PrintPage(page_ - 1); }

    double ZoomFactor() const { return zoom_; }
    void SetZoomFactor(double percent);
    double ZoomInc = 10;
    int ShadowDepth = 2;
    void ZoomIn() { SetZoomFactor(zoom_ + ZoomInc); }
    void ZoomOut() { SetZoomFactor(zoom_ - ZoomInc); }
    // The zoom that shows the whole page, and the one that fills the width, in the scroll area.
    double ZoomPageFactor() const;
    double ZoomPageWidthFactor() const;
    // Screen pixels per millimetre at 100 %.
    static double ScreenScale();

    std::function<void(int button, int x, int y)> OnImageMouseDown;
    std::function<void(int x, int y)> OnImageMouseMove;
    std::function<void(int button, int x, int y)> OnImageMouseUp;

    struct Impl;

private:
    void Redraw();
    std::shared_ptr<TRvNDRStream> stream_;
    int page_ = 0;
    double zoom_ = 100;
    std::unique_ptr<Impl> impl_;
};

// The engine: runs a report of a project to the preview, the printer or a file.
//   Status phases (OnOverrideStatus): 0 before the first page, 3 after the last one.
//   Per page (OnPrintPage): each new page, with its number.
//   Preview phases (OnOverridePreview): 0 create (the handler gives the preview to use), 1 show
//   (the stream is handed to it), 3 free (when the next run to the preview starts).
// Without a preview handler a preview run keeps the stream only (no window of its own).
class TRvSystem {
public:
    TRvSystem();
    ~TRvSystem();

    TReportDest DefaultDest = rdPreview;
    TRvRenderer* RenderObject = nullptr;  // the file renderer (not owned)
    AnsiString OutputFileName;
    TRvOrientation Orientation = poPortrait;
    AnsiString PrinterName;
    int FirstPage = 0, LastPage = 0;  // the printer's page range; 0 all
    int Copies = 1;
    AnsiString TitlePrinter;           // the print title
    AnsiString StatusFormatPrinting = "Nyomtatott lapok: %p";
    AnsiString StatusFormatGenerating;
    AnsiString PdfFileName;            // where printing to the PDF printer writes

    std::function<void(TRvSystem&, int phase, TRvRenderPreview*& preview)> OnOverridePreview;
    std::function<void(TRvSystem&, int phase)> OnOverrideStatus;
    std::function<void(TRvSystem&, int page)> OnPrintPage;

    // Runs the report; throws ERvError when the project has no such report or the output fails.
    void Execute(TRvProject& project, const AnsiString& reportName);
    // Stops the run at the next page (the run then throws EAbort's kind: ERvAborted).
    void Abort() { aborted_ = true; }
    bool Aborted() const { return aborted_; }
    int CurrentPage() const { return currentPage_; }
    // The status text of the current phase, "%p" the current page and "%P" the page count.
    AnsiString StatusText() const;
    std::shared_ptr<TRvNDRStream> LastStream() const { return last_; }
    // The pages the last printer output wrote (tests, for the PDF printer).
    AnsiString LastPdfFile() const { return lastPdf_; }

private:
    friend class TRvCanvas;
    void PageStarted(int page);
    void FreePreview();
    std::shared_ptr<TRvNDRStream> last_;
    TRvRenderPreview* preview_ = nullptr;
    bool aborted_ = false;
    bool generating_ = false;
    int currentPage_ = 0;
    AnsiString lastPdf_;
};

// The run stopped by TRvSystem::Abort.
class ERvAborted : public ERvError {
public:
    ERvAborted();
};

}  // namespace report
