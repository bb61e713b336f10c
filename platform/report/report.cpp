/*
 * Turns a report's drawing calls into a list of placed items per page and renders that list as
 * PDF, text, HTML, RTF, printer output or a screen preview. TRvSystem::Execute runs the report's
 * generator on a TRvCanvas, whose calls append items to a TRvNDRStream; the finished stream then
 * goes to the chosen destination. Positions are millimetres from the paper's top-left corner and
 * pages count from 1. PDF, printer, preview and page image share PaintPage, while the text, HTML
 * and RTF writers walk the items themselves. Page-number tokens stay unresolved until rendering,
 * because the page total is known only once the generator has returned.
 */
#include "platform/report/report.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "platform/sys/codepage.h"
#include "platform/sys/datetime.h"
#include "platform/sys/files.h"
#include "platform/sys/literal.h"
#include "platform/vcl/db.h"
#include "platform/vcl/graphics.h"

namespace report {

namespace {

// The QString takes its own copy of the characters, so the local buffer may go at return. FitText
// counts on one UTF-16 unit for each byte of the text.
QString ToQ(const AnsiString& s) {
    const std::u16string u = sys::ToUtf16(s.view());
    return QString(reinterpret_cast<const QChar*>(u.data()), static_cast<qsizetype>(u.size()));
}

std::string ToUtf8(const AnsiString& s) { return sys::ToUtf8(s.view()); }

// A point is 1/72 inch: a 12 point font is 12 * 25.4 / 72 = 4.23 mm high.
constexpr double kMmPerPoint = 25.4 / 72.0;

// Colours carry red in the lowest byte: 0x0000FF is red and 0xFF0000 is blue.
QColor ToQColor(uint32_t bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

// The font at `pxPerMm` device pixels per millimetre.
QFont MakeFont(const TRvFont& f, double pxPerMm) {
    QFont q(QString::fromLatin1(vcl::InstalledFontFamily(f.name)));
    // The size is set in pixels, not points, so that it follows the caller's scale and not the
    // device's own resolution. 10 points at 20 pixels a millimetre are 70.56, rounded to 71
    // pixels. The lower bound of 1 is there because Qt refuses a pixel size of zero.
    q.setPixelSize(std::max(1, static_cast<int>(std::lround(f.size * kMmPerPoint * pxPerMm))));
    q.setBold(f.bold);
    q.setItalic(f.italic);
    q.setUnderline(f.underline);
    return q;
}

// Metrics are taken at 20 pixels a millimetre and scaled back.
constexpr double kMetricScale = 20.0;

// Results are in twentieths of a millimetre: callers divide them by kMetricScale.
QFontMetricsF Metrics(const TRvFont& f) { return QFontMetricsF(MakeFont(f, kMetricScale)); }

// The text comes in by value and is changed in place. The search goes on behind each replacement,
// so a replacement that contains the pattern is not replaced again. The pattern must not be empty,
// or the search would match without end.
AnsiString ReplaceAll(AnsiString text, const char* what, const AnsiString& with) {
    std::string& s = text.str();
    const std::string w = what;
    for (size_t p = 0; (p = s.find(w, p)) != std::string::npos; p += with.Length()) s.replace(p, w.size(), with.str());
    return text;
}

// Pages from..to (0 = first / last), clamped; empty when the range holds no page.
std::pair<int, int> PageRange(const TRvNDRStream& s, int from, int to) {
    // With 5 pages, 0..0 gives 1..5 and 2..9 gives 2..5. The start is not pulled back to the last
    // page: 7..0 gives 7..5, and a stream without pages gives 1..0. Renderers recognise such an
    // empty range by first > last.
    const int n = s.PageCount();
    if (from < 1) from = 1;
    if (to < 1 || to > n) to = n;
    return {from, to};
}

QPageLayout LayoutOf(const TRvNDRStream& s) {
    const bool landscape = s.pageWidth > s.pageHeight;
    // QPageSize is given the portrait size and the orientation turns it: a 297 x 210 page becomes
    // 210 x 297 with Landscape. The margins are zero because item positions already count from the
    // paper's edge.
    const QSizeF portrait(std::min(s.pageWidth, s.pageHeight), std::max(s.pageWidth, s.pageHeight));
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter), landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

}  // namespace

// what() gives the message as UTF-8, while message_ keeps it in the program's own code page.
ERvError::ERvError(const AnsiString& message) : std::runtime_error(ToUtf8(message)), message_(message) {}

// Thrown from PageStarted, it unwinds the generator up to Execute, which closes the status and
// passes it on.
ERvAborted::ERvAborted() : ERvError("A riport futása megszakadt."_a) {}

// ---- stream and painting ------------------------------------------------------------------------

AnsiString TRvNDRStream::ItemText(const TRvItem& item, int page) const {
    // The two tokens differ only in case: "%P" is the page total, "%p" the page itself. "%p. oldal
    // / %P" on page 2 of 7 becomes "2. oldal / 7". Items without the tokens flag keep a literal
    // "%p".
    if (!item.tokens) return item.text;
    AnsiString t = ReplaceAll(item.text, "%P", AnsiString(PageCount()));
    return ReplaceAll(t, "%p", AnsiString(page));
}

// Draws one page at `scale` device pixels per millimetre, with the paper's corner at (ox, oy). A
// page number outside the stream draws nothing. Items are painted in the order they were added, so
// a fill covers what was drawn before it and must come ahead of its text.
void PaintPage(QPainter& p, const TRvNDRStream& s, int page, double scale, double ox, double oy) {
    if (page < 1 || page > s.PageCount()) return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    auto X = [&](double mm) { return ox + mm * scale; };
    auto Y = [&](double mm) { return oy + mm * scale; };
    for (const TRvItem& it : s.pages[static_cast<size_t>(page - 1)].items) {
        switch (it.kind) {
            case TRvItem::kText: {
                const QFont f = MakeFont(it.font, scale);
                p.setFont(f);
                p.setPen(ToQColor(it.font.color));
                const QString text = ToQ(s.ItemText(it, page));
                // Measured for the painter's own device, so that right-aligned and centred texts
                // meet their edge with the letters really drawn there.
                const QFontMetricsF m(f, p.device());
                const double w = m.horizontalAdvance(text);
                // With a width, x is the left edge of a box and the text is aligned inside it;
                // without one, x is itself the anchor. Right-aligned at x = 20 with width 30, the
                // text ends at 50 mm; at x = 200 with width 0 it ends at 200 mm.
                double left = X(it.x);
                if (it.w > 0) {
                    if (it.align == raRight) left = X(it.x + it.w) - w;
                    else if (it.align == raCenter) left = X(it.x + it.w / 2) - w / 2;
                } else if (it.align == raRight) {
                    left = X(it.x) - w;
                } else if (it.align == raCenter) {
                    left = X(it.x) - w / 2;
                }
                // An item's y is the top of its text, but drawText wants the baseline, hence the
                // ascent.
                p.drawText(QPointF(left, Y(it.y) + m.ascent()), text);
                break;
            }
            case TRvItem::kLine: {
                QPen pen(ToQColor(it.color));
                // At least one device pixel, so that thin rules stay visible on screen: 0.2 mm at
                // 96 dpi would be 0.76 pixel, while at 300 dpi it is 2.36.
                pen.setWidthF(std::max(1.0, it.pen * scale));
                p.setPen(pen);
                // For a line, w and h are the offsets to its end point and may be negative.
                p.drawLine(QPointF(X(it.x), Y(it.y)), QPointF(X(it.x + it.w), Y(it.y + it.h)));
                break;
            }
            case TRvItem::kRect: {
                QPen pen(ToQColor(it.color));
                pen.setWidthF(std::max(1.0, it.pen * scale));
                p.setPen(pen);
                p.setBrush(Qt::NoBrush);
                p.drawRect(QRectF(X(it.x), Y(it.y), it.w * scale, it.h * scale));
                break;
            }
            case TRvItem::kFill:
                p.fillRect(QRectF(X(it.x), Y(it.y), it.w * scale, it.h * scale), ToQColor(it.color));
                break;
        }
    }
    p.restore();
}

// The image is sized from the paper: 210 mm at 96 dpi are 793.7, rounded to 794 pixels.
QImage PageImage(const TRvNDRStream& s, int page, double dpi) {
    const double scale = dpi / 25.4;
    QImage img(std::max(1, static_cast<int>(std::lround(s.pageWidth * scale))),
               std::max(1, static_cast<int>(std::lround(s.pageHeight * scale))), QImage::Format_RGB32);
    // A new QImage has undefined contents, and PaintPage does not paint the paper itself.
    img.fill(Qt::white);
    QPainter p(&img);
    PaintPage(p, s, page, scale);
    return img;
}

// ---- canvas -------------------------------------------------------------------------------------

TRvCanvas::TRvCanvas(TRvSystem& engine, TRvNDRStream& stream) : engine_(engine), stream_(stream) { YPos = MarginTop; }

// The page is added before the engine is told, so the page count is already the new page's number.
// PageStarted may throw ERvAborted, so a generator can be left at any page break.
void TRvCanvas::NewPage() {
    stream_.pages.emplace_back();
    YPos = MarginTop;
    engine_.PageStarted(stream_.PageCount());
}

TRvPage& TRvCanvas::Page() {
    // Lets a generator draw without calling NewPage first.
    if (stream_.pages.empty()) NewPage();
    return stream_.pages.back();
}

void TRvCanvas::Text(double x, double y, const AnsiString& text, const TRvFont& font, TRvAlign align, double width,
                     bool tokens) {
    TRvItem it;
    it.kind = TRvItem::kText;
    it.x = x;
    it.y = y;
    it.w = width;
    // A text with a width is cut to its box here, once, so that the renderers get the same text.
    // Token texts are left whole, since their final wording is known only at rendering; width 0
    // means there is no box.
    it.text = width > 0 && !tokens ? FitText(text, font, width) : text;
    it.font = font;
    it.align = align;
    it.tokens = tokens;
    Page().items.push_back(std::move(it));
}

namespace {
TRvItem Shape(TRvItem::Kind kind, double x, double y, double w, double h, double pen, uint32_t color) {
    TRvItem it;
    it.kind = kind;
    it.x = x;
    it.y = y;
    it.w = w;
    it.h = h;
    it.pen = pen;
    it.color = color;
    return it;
}
}  // namespace

void TRvCanvas::Line(double x1, double y1, double x2, double y2, double pen, uint32_t color) {
    // The end point is stored as an offset from the start. Its signs must be kept, because
    // RtfShape tells the line's diagonal from them.
    Page().items.push_back(Shape(TRvItem::kLine, x1, y1, x2 - x1, y2 - y1, pen, color));
}

void TRvCanvas::Rect(double x, double y, double w, double h, double pen, uint32_t color) {
    Page().items.push_back(Shape(TRvItem::kRect, x, y, w, h, pen, color));
}

void TRvCanvas::FillRect(double x, double y, double w, double h, uint32_t color) {
    Page().items.push_back(Shape(TRvItem::kFill, x, y, w, h, 0, color));
}

// Height in millimetres, independent of the device the report will go to, so page breaks fall at
// the same place for each destination.
double TRvCanvas::LineHeight(const TRvFont& font) { return Metrics(font).height() / kMetricScale; }

double TRvCanvas::TextWidth(const AnsiString& text, const TRvFont& font) {
    return Metrics(font).horizontalAdvance(ToQ(text)) / kMetricScale;
}

// Drops characters from the end until the rest fits; no mark shows that something was cut. A width
// too small for the first character gives an empty text.
AnsiString TRvCanvas::FitText(const AnsiString& text, const TRvFont& font, double width) {
    if (TextWidth(text, font) <= width) return text;
    const QFontMetricsF m = Metrics(font);
    const QString q = ToQ(text);
    int n = static_cast<int>(q.size());
    while (n > 0 && m.horizontalAdvance(q.left(n)) / kMetricScale > width) --n;
    // n counts UTF-16 units but cuts bytes, which agrees only because each byte of the code page
    // becomes one unit.
    return AnsiString(text.str().substr(0, static_cast<size_t>(n)));
}

// ---- dataset report -----------------------------------------------------------------------------

std::function<void(TRvCanvas&)> DataSetReport(TDataSet* dataset, const AnsiString& title, std::vector<TRvColumn> columns) {
    // The returned generator holds the dataset as a plain pointer, so the dataset must live until
    // the report has run. It is mutable because it narrows its own copy of the columns; those
    // widths stay narrowed for its later runs.
    return [dataset, title, columns](TRvCanvas& c) mutable {
        TRvFont titleFont;
        titleFont.size = 14;
        titleFont.bold = true;
        TRvFont headFont;
        headFont.size = 9;
        headFont.bold = true;
        TRvFont rowFont;
        rowFont.size = 9;
        TRvFont footFont;
        footFont.size = 8;
        const double left = c.MarginLeft, right = c.SectionRight();
        // Columns wider than the paper are narrowed in proportion.
        double total = 0;
        // With 380 mm of columns on 190 mm of room each width is halved. Narrower tables are left
        // as they are and not stretched.
        for (const TRvColumn& col : columns) total += col.width;
        if (total > right - left && total > 0)
            for (TRvColumn& col : columns) col.width *= (right - left) / total;
        const double rowH = TRvCanvas::LineHeight(rowFont) * 1.15;
        // The footer is placed upwards from the bottom of the section, and the row loop breaks the
        // page against it.
        const double footY = c.SectionBottom() - TRvCanvas::LineHeight(footFont);
        // Taken once per run, so that each page bears the same time.
        const AnsiString printed = FormatDateTime("yyyy.mm.dd hh:nn", Now());
        // Draws title, column heads and footer of the current page and leaves YPos at the first
        // row. The footer can be drawn this early because its position is fixed and the page total
        // is a token. It must run after every NewPage, which only resets YPos.
        auto heads = [&] {
            c.Text(left, c.YPos, title, titleFont);
            c.YPos += TRvCanvas::LineHeight(titleFont) + 2;
            c.Line(left, c.YPos, right, c.YPos, 0.4);
            c.YPos += 1;
            double x = left;
            for (const TRvColumn& col : columns) {
                AnsiString caption = col.caption;
                // A column without a caption takes its field's display label; an unknown field
                // leaves the head empty.
                if (caption.IsEmpty() && dataset)
                    if (TField* f = dataset->FindField(col.fieldName)) caption = f->DisplayLabel();
                // The text keeps 0.8 mm clear on both sides of its column: a 30 mm column has 28.4
                // mm for text. The rows below use the same inset, so heads and values line up.
                c.Text(x + 0.8, c.YPos, caption, headFont, col.align, col.width - 1.6);
                x += col.width;
            }
            c.YPos += TRvCanvas::LineHeight(headFont) + 0.5;
            c.Line(left, c.YPos, right, c.YPos, 0.2);
            c.YPos += 1;
            c.Line(left, footY - 1, right, footY - 1, 0.2);
            c.Text(left, footY, printed, footFont);
            // Width 0 makes the right edge itself the anchor, and the last argument turns on the
            // page tokens.
            c.Text(right, footY, "%p. oldal / %P", footFont, raRight, 0, true);
        };
        c.NewPage();
        heads();
        // Without an open dataset the report is still one page with its heads.
        if (!dataset || !dataset->Active()) return;
        // The report walks the caller's own dataset. The place is remembered and the bound
        // controls are switched off, so that they do not follow the cursor through each record.
        const TBookmark mark = dataset->GetBookmark();
        dataset->DisableControls();
        try {
            std::vector<TField*> fields;
            // Looked up once before the loop. An unknown field stays in the list as null, so that
            // the indexes match the columns; its cells are empty.
            for (const TRvColumn& col : columns) fields.push_back(dataset->FindField(col.fieldName));
            for (dataset->First(); !dataset->Eof(); dataset->Next()) {
                // A row must end 2 mm above the footer text, which is 1 mm above the footer's
                // rule. The test runs only when a record is waiting, so no page with heads alone
                // follows the last row.
                if (c.YPos + rowH > footY - 2) {
                    c.NewPage();
                    heads();
                }
                double x = left;
                for (size_t i = 0; i < columns.size(); ++i) {
                    const AnsiString text = fields[i] ? fields[i]->DisplayText() : AnsiString();
                    c.Text(x + 0.8, c.YPos, text, rowFont, columns[i].align, columns[i].width - 1.6);
                    x += columns[i].width;
                }
                c.YPos += rowH;
            }
        } catch (...) {
            // An abort thrown by NewPage comes through here too. Without this the bound controls
            // would stay switched off.
            dataset->EnableControls();
            throw;
        }
        // The cursor goes back before the controls are switched on, so that they wake up on the
        // record they showed before.
        if (!mark.empty()) dataset->GotoBookmark(mark);
        dataset->EnableControls();
    };
}

// ---- project ------------------------------------------------------------------------------------

TRvReport& TRvProject::AddReport(const AnsiString& name, const AnsiString& fullName, std::function<void(TRvCanvas&)> g) {
    // Names are not checked for duplicates: of two equal names FindReport returns the one added
    // first.
    reports_.push_back(TRvReport{name, fullName, std::move(g)});
    return reports_.back();
}

// The case of the name does not matter. Null means not found, which Execute turns into an
// ERvError.
const TRvReport* TRvProject::FindReport(const AnsiString& name) const {
    for (const TRvReport& r : reports_)
        if (sys::SameTextIC(r.name.view(), name.view())) return &r;
    return nullptr;
}

// ---- renderers ----------------------------------------------------------------------------------

bool TRvRenderPDF::Render(const TRvNDRStream& s, const AnsiString& fileName, int from, int to) {
    const auto [first, last] = PageRange(s, from, to);
    if (fileName.IsEmpty() || first > last) return false;
    // QSaveFile writes beside the target and puts the file in place only at commit(). Each return
    // before that leaves an existing file as it was.
    QSaveFile file(QString::fromStdString(sys::ToOsPath(fileName)));
    if (!file.open(QIODevice::WriteOnly)) return false;
    {
        // The inner block makes sure that painter and writer are finished before the file is
        // committed.
        QPdfWriter writer(&file);
        writer.setResolution(300);
        // The layout must be set before the painter begins, since beginning opens the first page.
        writer.setPageLayout(LayoutOf(s));
        writer.setTitle(ToQ(DocumentTitle.IsEmpty() ? s.title : DocumentTitle));
        writer.setCreator(QStringLiteral("Tervix"));
        QPainter p(&writer);
        if (!p.isActive()) return false;
        for (int page = first; page <= last; ++page) {
            // The painter has already opened the first page, so only the later ones need a new
            // one.
            if (page > first) writer.newPage();
            PaintPage(p, s, page, writer.resolution() / 25.4);
        }
        p.end();
    }
    return file.commit();
}

// Lays the page's texts on a grid of 10 characters and 6 lines to the inch; lines, frames and
// fills are left out. A text at x = 25.4 mm, y = 25.4 mm falls on column 10 less the 4 of the
// margin, so 6, and on row 6. Where texts overlap, the later item overwrites the earlier one. The
// bytes stay in the program's code page.
std::string TRvRenderText::PageText(const TRvNDRStream& s, int page) {
    constexpr double kColMm = 25.4 / 10, kRowMm = 25.4 / 6;
    std::vector<std::string> rows;
    for (const TRvItem& it : s.pages[static_cast<size_t>(page - 1)].items) {
        if (it.kind != TRvItem::kText) continue;
        const std::string text = s.ItemText(it, page).str();
        const int len = static_cast<int>(text.size());
        // The same rule as in PaintPage: with a width the anchor is an edge or the centre of the
        // box, without one it is x.
        double anchor = it.x;
        if (it.w > 0 && it.align == raRight) anchor = it.x + it.w;
        if (it.w > 0 && it.align == raCenter) anchor = it.x + it.w / 2;
        int col = static_cast<int>(std::lround(anchor / kColMm));
        // Alignment counts characters: 5 right-aligned characters anchored at 101.6 mm (column 40)
        // start at 35, or 31 once the margin is taken off.
        if (it.align == raRight) col -= len;
        if (it.align == raCenter) col -= len / 2;
        col = std::max(0, col - 4);  // the left margin of the paper is not written
        const int row = std::max(0, static_cast<int>(std::lround(it.y / kRowMm)));
        if (static_cast<int>(rows.size()) <= row) rows.resize(static_cast<size_t>(row) + 1);
        std::string& line = rows[static_cast<size_t>(row)];
        // The line is padded with blanks up to the text's end first, because replace() throws when
        // its position lies behind the end of the string.
        if (static_cast<int>(line.size()) < col + len) line.resize(static_cast<size_t>(col + len), ' ');
        line.replace(static_cast<size_t>(col), static_cast<size_t>(len), text);
    }
    // The empty lines above the first text stand for the top margin: they are dropped.
    size_t start = 0;
    while (start < rows.size() && rows[start].find_first_not_of(' ') == std::string::npos) ++start;
    std::string out;
    for (size_t i = start; i < rows.size(); ++i) {
        std::string line = rows[i];
        // For a line of blanks only, the search gives npos, and npos + 1 is 0, so the whole line
        // is erased.
        line.erase(line.find_last_not_of(' ') + 1);
        out += line;
        out += "\r\n";
    }
    return out;
}

bool TRvRenderText::Render(const TRvNDRStream& s, const AnsiString& fileName, int from, int to) {
    const auto [first, last] = PageRange(s, from, to);
    if (fileName.IsEmpty() || first > last) return false;
    std::string out;
    for (int page = first; page <= last; ++page) {
        // The form feed stands between pages and does not follow the last one.
        if (page > first) out += "\f";
        out += PageText(s, page);
    }
    // The output is built whole in memory and written in one step, as in the HTML and RTF
    // renderers.
    return sys::AtomicWriteFile(fileName, out);
}

namespace {
// Works byte by byte on UTF-8: the escaped characters are ASCII, and an ASCII byte does not occur
// inside a multi-byte character.
std::string HtmlEscape(const std::string& utf8) {
    std::string out;
    for (char ch : utf8) {
        switch (ch) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += ch;
        }
    }
    return out;
}

// Two decimals, so HTML positions are exact to a hundredth of a millimetre.
std::string Num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

// Turns the byte order round for CSS: 0x0000FF, red, becomes "#ff0000".
std::string CssColor(uint32_t bgr) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
    return buf;
}
}  // namespace

bool TRvRenderHTML::Render(const TRvNDRStream& s, const AnsiString& fileName, int from, int to) {
    const auto [first, last] = PageRange(s, from, to);
    if (fileName.IsEmpty() || first > last) return false;
    const std::string title = HtmlEscape(ToUtf8(DocumentTitle.IsEmpty() ? s.title : DocumentTitle));
    std::string out = "<!DOCTYPE html>\n<html lang=\"hu\">\n<head>\n<meta charset=\"utf-8\">\n<title>" + title +
                      "</title>\n<style>body{background:#808080;margin:0;padding:8px}"
                      "svg.page{display:block;margin:0 auto 8px auto;background:#fff}</style>\n</head>\n<body>\n";
    for (int page = first; page <= last; ++page) {
        // Each page is an inline SVG whose viewBox has the paper's size in millimetres. One user
        // unit is therefore one millimetre, and the items' positions go out without conversion.
        out += "<svg class=\"page\" xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Num(s.pageWidth) + "mm\" height=\"" +
               Num(s.pageHeight) + "mm\" viewBox=\"0 0 " + Num(s.pageWidth) + " " + Num(s.pageHeight) + "\">\n";
        for (const TRvItem& it : s.pages[static_cast<size_t>(page - 1)].items) {
            switch (it.kind) {
                case TRvItem::kText: {
                    // Alignment is left to text-anchor, so the browser aligns by the width of the
                    // face it really uses. Only the anchor point is worked out here, by the rule
                    // of PaintPage.
                    double x = it.x;
                    const char* anchor = "start";
                    if (it.align == raRight) {
                        anchor = "end";
                        if (it.w > 0) x = it.x + it.w;
                    } else if (it.align == raCenter) {
                        anchor = "middle";
                        if (it.w > 0) x = it.x + it.w / 2;
                    }
                    // SVG places text by its baseline as well, so the ascent is added to the
                    // item's top.
                    const double baseline = it.y + Metrics(it.font).ascent() / kMetricScale;
                    // The font size is in user units too: 12 points are written as 4.23. xml:space
                    // keeps runs of blanks from being merged into one.
                    out += "<text x=\"" + Num(x) + "\" y=\"" + Num(baseline) + "\" text-anchor=\"" + anchor +
                           "\" font-family=\"" + vcl::InstalledFontFamily(it.font.name) + ", sans-serif\" font-size=\"" +
                           Num(it.font.size * kMmPerPoint) + "\"" + (it.font.bold ? " font-weight=\"bold\"" : "") +
                           (it.font.italic ? " font-style=\"italic\"" : "") +
                           (it.font.underline ? " text-decoration=\"underline\"" : "") + " fill=\"" +
                           CssColor(it.font.color) + "\" xml:space=\"preserve\">" +
                           HtmlEscape(ToUtf8(s.ItemText(it, page))) + "</text>\n";
                    break;
                }
                case TRvItem::kLine:
                    out += "<line x1=\"" + Num(it.x) + "\" y1=\"" + Num(it.y) + "\" x2=\"" + Num(it.x + it.w) + "\" y2=\"" +
                           Num(it.y + it.h) + "\" stroke=\"" + CssColor(it.color) + "\" stroke-width=\"" + Num(it.pen) +
                           "\"/>\n";
                    break;
                case TRvItem::kRect:
                case TRvItem::kFill:
                    // Frames and fills share the element: a fill has a colour and no stroke, a
                    // frame has a stroke and fill "none", so that what lies under it still shows.
                    out += "<rect x=\"" + Num(it.x) + "\" y=\"" + Num(it.y) + "\" width=\"" + Num(it.w) + "\" height=\"" +
                           Num(it.h) + "\"" +
                           (it.kind == TRvItem::kFill ? " fill=\"" + CssColor(it.color) + "\""
                                                      : " fill=\"none\" stroke=\"" + CssColor(it.color) +
                                                            "\" stroke-width=\"" + Num(it.pen) + "\"") +
                           "/>\n";
                    break;
            }
        }
        out += "</svg>\n";
    }
    out += "</body>\n</html>\n";
    return sys::AtomicWriteFile(fileName, out);
}

// ---- RTF ----------------------------------------------------------------------------------------

namespace {

// RTF measures in twips, 1440 to the inch: 25.4 mm are 1440 and 210 mm are 11906.
constexpr double kTwipsPerMm = 1440.0 / 25.4;
// Shape line widths are in EMU instead: 0.2 mm are 7200.
constexpr double kEmuPerMm = 36000.0;

long Twips(double mm) { return std::lround(mm * kTwipsPerMm); }

// A CP1250 text as RTF: ASCII as it is (the three special characters escaped), every other
// character as its Unicode value followed by its CP1250 byte for readers without Unicode.
// Control characters other than the tab are left out.
std::string RtfText(const AnsiString& text) {
    const char16_t* table = sys::CodePageTable(sys::CodePage::Cp1250);
    std::string out;
    for (const char c : text.str()) {
        // The byte must be unsigned before it is compared or used as a table index, because a
        // plain char above 0x7F may be negative.
        const auto ch = static_cast<unsigned char>(c);
        if (ch == '\\' || ch == '{' || ch == '}') {
            out += '\\';
            out += c;
        } else if (ch == '\t') {
            // The blank ends the control word and is not part of the text.
            out += "\\tab ";
        } else if (ch < 0x20 || ch == 0x7F) {
            // Line breaks fall here as well, so an item's text stays one paragraph.
            continue;
        } else if (ch < 0x80) {
            out += c;
        } else {
            char buf[24];
            // \u takes a signed 16-bit value.
            std::snprintf(buf, sizeof buf, "\\u%d\\'%02x", static_cast<int>(static_cast<int16_t>(table[ch])), ch);
            out += buf;
        }
    }
    return out;
}

// The font and colour tables of the pages written: each font name and each colour once, in the
// order first used. Colour index 0 is the reader's automatic colour; the class library's colours
// start at 1.
struct RtfTables {
    std::vector<AnsiString> fonts;
    std::vector<uint32_t> colors;
    // Returns the index for \f, counted from 0, and adds the name when it is new. Names that
    // differ only in case share an entry.
    int Font(const AnsiString& name) {
        for (size_t i = 0; i < fonts.size(); ++i)
            if (sys::SameTextIC(fonts[i].view(), name.view())) return static_cast<int>(i);
        fonts.push_back(name);
        return static_cast<int>(fonts.size() - 1);
    }
    // Returns the index for \cf, counted from 1: the first colour added gets 1, and 0 stays free
    // for the automatic colour.
    int Color(uint32_t bgr) {
        for (size_t i = 0; i < colors.size(); ++i)
            if (colors[i] == bgr) return static_cast<int>(i + 1);
        colors.push_back(bgr);
        return static_cast<int>(colors.size());
    }
};

// A control word with its value: "\name<value>".
std::string Cw(const char* name, long value) { return std::string("\\") + name + std::to_string(value); }

// A drawing-shape property: "{\sp{\sn name}{\sv value}}".
std::string ShapeProp(const char* name, long value) {
    return std::string("{\\sp{\\sn ") + name + "}{\\sv " + std::to_string(value) + "}}";
}

std::string RtfColor(uint32_t bgr) {
    // The semicolon closes the entry; readers number colours by counting these.
    return Cw("red", bgr & 0xFF) + Cw("green", (bgr >> 8) & 0xFF) + Cw("blue", (bgr >> 16) & 0xFF) + ";";
}

// A line, frame or fill as a drawing shape placed on the page. The shape's box runs from its
// top-left to its bottom-right corner; a line that rises to the right is the box's other
// diagonal (flipped). Fills lie behind the texts.
std::string RtfShape(const TRvItem& it, int id) {
    // A line's offsets may be negative, but the shape's box needs its corners in order.
    const double x1 = std::min(it.x, it.x + it.w), x2 = std::max(it.x, it.x + it.w);
    const double y1 = std::min(it.y, it.y + it.h), y2 = std::max(it.y, it.y + it.h);
    const bool fill = it.kind == TRvItem::kFill;
    std::string out = "{\\shp{\\*\\shpinst";
    out += Cw("shpleft", Twips(x1)) + Cw("shptop", Twips(y1)) + Cw("shpright", Twips(x2)) + Cw("shpbottom", Twips(y2));
    out += "\\shpfhdr0\\shpbxpage\\shpbxignore\\shpbypage\\shpbyignore\\shpwr3\\shpwrk0";
    // The running id is also the stacking order, so shapes lie over one another in the order they
    // were drawn.
    out += Cw("shpfblwtxt", fill ? 1 : 0) + Cw("shpz", id) + Cw("shplid", 1024 + id);
    out += ShapeProp("shapeType", it.kind == TRvItem::kLine ? 20 : 1);
    // From (10, 50) to (60, 20) the offsets are 50 and -30: the box runs from (10, 20) to (60, 50)
    // and is flipped. With both offsets negative the line lies on the ordinary diagonal, so no
    // flip is needed.
    if (it.kind == TRvItem::kLine && (it.w < 0) != (it.h < 0)) out += ShapeProp("fFlipV", 1);
    out += ShapeProp("fFilled", fill ? 1 : 0);
    if (fill) {
        // Shape properties hold the colour as one number with red in the lowest byte, as the items
        // do, so it goes out unchanged. The colour table needs the three parts separately.
        out += ShapeProp("fillColor", static_cast<long>(it.color));
        out += ShapeProp("fLine", 0);
    } else {
        out += ShapeProp("lineColor", static_cast<long>(it.color));
        // A pen thinner than 0.05 mm, zero included, is written as 0.05 mm, which is 1800 EMU.
        out += ShapeProp("lineWidth", std::lround(std::max(0.05, it.pen) * kEmuPerMm));
    }
    out += "}}";
    return out;
}

// A text as a frame paragraph placed on the page: its box is the item's box, or the text's own
// width at its anchor, widened so that a face with wider letters than ours does not wrap it; the
// height is exact, so that the items below stay where they stand.
std::string RtfTextFrame(const TRvNDRStream& s, const TRvItem& it, int page, RtfTables& tables) {
    const AnsiString text = s.ItemText(it, page);
    // For a 30 mm box with a 20 mm text the frame is 30 * 1.15 + 2 = 36.5 mm wide.
    const double width = std::max(it.w, TRvCanvas::TextWidth(text, it.font)) * 1.15 + 2;
    double anchor = it.x;  // the left edge, the centre or the right edge by the alignment
    if (it.w > 0 && it.align == raRight) anchor = it.x + it.w;
    if (it.w > 0 && it.align == raCenter) anchor = it.x + it.w / 2;
    // The frame grows away from the anchor: right-aligned at 50 mm and 36.5 mm wide it starts at
    // 13.5, so its right edge stays at 50. A centred frame grows by half on each side.
    double left = anchor;
    if (it.align == raRight) left = anchor - width;
    if (it.align == raCenter) left = anchor - width / 2;
    left = std::max(0.0, left);
    std::string out = "\\pard\\plain\\phpg\\pvpg";
    out += Cw("posx", Twips(left)) + Cw("posy", Twips(std::max(0.0, it.y)));
    // A negative height means exactly this height; a positive one would let the reader enlarge the
    // frame.
    out += Cw("absw", std::max(1L, Twips(width))) + Cw("absh", -std::max(1L, Twips(TRvCanvas::LineHeight(it.font))));
    out += "\\dxfrtext0\\dfrmtxtx0\\dfrmtxty0";
    out += it.align == raRight ? "\\qr" : it.align == raCenter ? "\\qc" : "\\ql";
    out += "\\sb0\\sa0\\sl0";
    // \fs counts half points: 9 points are written as 18.
    out += Cw("f", tables.Font(it.font.name)) + Cw("fs", std::max(2L, std::lround(it.font.size * 2)));
    if (it.font.bold) out += "\\b";
    if (it.font.italic) out += "\\i";
    if (it.font.underline) out += "\\ul";
    // Black is left to the reader's automatic colour and takes no entry in the table.
    if (it.font.color != 0) out += Cw("cf", tables.Color(it.font.color));
    // The blank ends the last control word. Without it a text beginning with digits would run into
    // the number: "\fs18" and "2024" would be read as "\fs182024".
    out += ' ';
    out += RtfText(text);
    out += "\\par\n";
    return out;
}

}  // namespace

bool TRvRenderRTF::Render(const TRvNDRStream& s, const AnsiString& fileName, int from, int to) {
    const auto [first, last] = PageRange(s, from, to);
    if (fileName.IsEmpty() || first > last) return false;
    RtfTables tables;
    // Registered first so that it gets index 0, the font that \deff0 in the header names as the
    // default.
    tables.Font("Arial");
    // The body: per page its texts as frames, then the paragraph they are anchored to, which
    // holds the page's lines and boxes and starts the page (the paragraph's page break before).
    std::string body;
    // Counts on through the whole document, so that no two shapes on different pages share an id.
    int shapeId = 0;
    for (int page = first; page <= last; ++page) {
        // Texts go straight into the body, but shapes must wait: they belong inside the paragraph
        // that closes the page's frames.
        std::string shapes;
        for (const TRvItem& it : s.pages[static_cast<size_t>(page - 1)].items) {
            if (it.kind == TRvItem::kText) body += RtfTextFrame(s, it, page, tables);
            else shapes += RtfShape(it, ++shapeId);
        }
        body += "\\pard\\plain";
        if (page > first) body += "\\pagebb";
        // The anchoring paragraph is made 20 twips, one point, high, so that it takes hardly any
        // room on the page.
        body += "\\sb0\\sa0\\sl-20\\slmult0\\fs2 ";
        body += shapes;
        body += "\\par\n";
    }
    const bool landscape = s.pageWidth > s.pageHeight;
    // The header can be put together only now: the font and colour tables were filled while the
    // body was written.
    std::string out = "{\\rtf1\\ansi\\ansicpg1250\\uc1\\deff0\\deflang1038\n{\\fonttbl";
    for (size_t i = 0; i < tables.fonts.size(); ++i) {
        out += '{';
        out += Cw("f", static_cast<long>(i));
        out += "\\fnil\\fcharset238 ";
        out += RtfText(tables.fonts[i]);
        out += ";}";
    }
    // The lone semicolon is entry 0, the automatic colour; RtfTables::Color counts from 1 to match
    // it.
    out += "}\n{\\colortbl;";
    for (uint32_t c : tables.colors) out += RtfColor(c);
    out += "}\n{\\info{\\title ";
    out += RtfText(DocumentTitle.IsEmpty() ? s.title : DocumentTitle);
    out += "}}\n";
    // Width and height go out as the stream has them, already turned for landscape; the \landscape
    // words only state the orientation.
    out += Cw("paperw", Twips(s.pageWidth));
    out += Cw("paperh", Twips(s.pageHeight));
    out += "\\margl360\\margr360\\margt360\\margb360";
    if (landscape) out += "\\landscape";
    out += "\\viewkind1\n\\sectd";
    out += Cw("pgwsxn", Twips(s.pageWidth));
    out += Cw("pghsxn", Twips(s.pageHeight));
    if (landscape) out += "\\lndscpsxn";
    out += '\n';
    out += body;
    out += "}\n";
    return sys::AtomicWriteFile(fileName, out);
}

// ---- printer ------------------------------------------------------------------------------------

bool TRvRenderPrinter::Print(const TRvNDRStream& s, int from, int to) {
    const auto [first, last] = PageRange(s, from, to);
    if (first > last) return false;
    // Cleared at the start, so that after a failed print no earlier file is reported as the
    // result.
    lastPdf_ = AnsiString();
    QPrinterInfo info;
    const bool pdf = sys::SameTextIC(PrinterName.view(), "PDF");
    // An empty name means the default printer. When there is none, or the named printer is
    // unknown, info is null and the pages go to a PDF file, just as with the name "PDF".
    if (!pdf) info = PrinterName.IsEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(ToQ(PrinterName));
    const bool toFile = pdf || info.isNull();
    auto made = toFile ? std::make_unique<QPrinter>(QPrinter::HighResolution)
                       : std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    QPrinter& printer = *made;
    AnsiString target, temp;
    if (toFile) {
        target = PdfFileName;
        // Without a given name the file goes into the "pdf" folder under the data root and is
        // named after the document. A title with slashes must not be read as a path: "2024/05"
        // becomes "2024_05.pdf".
        if (target.IsEmpty()) {
            const AnsiString folder = sys::JoinPath(sys::DataRoot(), "pdf");
            sys::ForceDirectories(folder);
            AnsiString name = DocumentTitle.IsEmpty() ? s.title : DocumentTitle;
            for (char& ch : name.str())
                if (ch == '/' || ch == '\\' || static_cast<unsigned char>(ch) < 32) ch = '_';
            target = sys::JoinPath(folder, (name.IsEmpty() ? AnsiString("riport") : name) + ".pdf");
        }
        // The printed file appears only when it is whole.
        temp = target + ".part";
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(sys::ToOsPath(temp)));
    }
    // Counts positions from the paper's edge instead of the printable area, as the items do.
    printer.setFullPage(true);
    QPageLayout layout = LayoutOf(s);
    printer.setPageLayout(layout);
    printer.setCopyCount(std::max(1, Copies));
    printer.setDocName(ToQ(DocumentTitle.IsEmpty() ? s.title : DocumentTitle));
    QPainter p;
    // Beginning starts the job, so name, layout and copies must be set before it.
    if (!p.begin(&printer)) return false;
    const double scale = printer.resolution() / 25.4;
    for (int page = first; page <= last; ++page) {
        if (page > first) printer.newPage();
        PaintPage(p, s, page, scale);
    }
    // Finishes the output; the temporary file may be renamed only after this.
    const bool ok = p.end();
    if (toFile) {
        if (!ok || !sys::RenameFile(temp, target)) {
            sys::DeleteFile(temp);
            return false;
        }
        // Set only once the file has its final name, so LastPdfFile() does not point to a partial
        // one.
        lastPdf_ = target;
    }
    return ok;
}

// ---- preview ------------------------------------------------------------------------------------

namespace {
// The picture of the preview's current page. It holds nothing but its owner and reads stream,
// page, zoom and shadow anew at each paint, so a change needs only TRvRenderPreview::Redraw.
class PageWidget : public QWidget {
public:
    explicit PageWidget(TRvRenderPreview* owner) : owner_(owner) {
        // Leaves Qt to paint the background around the paper, which paintEvent does not fill.
        setAttribute(Qt::WA_OpaquePaintEvent, false);
        // Without tracking, move events arrive only while a mouse button is held.
        setMouseTracking(false);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const TRvNDRStream* s = owner_->Stream();
        if (!s || owner_->CurrentPage() < 1) return;
        // Must stay the same formula as in Redraw, which sizes the widget; otherwise the paper
        // would not fit it.
        const double scale = TRvRenderPreview::ScreenScale() * owner_->ZoomFactor() / 100.0;
        const QRectF paper(kMargin, kMargin, s->pageWidth * scale, s->pageHeight * scale);
        const int d = owner_->ShadowDepth;
        // Drawn before the paper, which then covers all but the strip at the right and bottom.
        if (d > 0) p.fillRect(paper.translated(d, d), Qt::black);
        p.fillRect(paper, Qt::white);
        p.setPen(QColor(0x60, 0x60, 0x60));
        p.drawRect(paper.adjusted(0, 0, -1, -1));
        PaintPage(p, *s, owner_->CurrentPage(), scale, paper.left(), paper.top());
    }
    // The handlers get 0 for the left button, 1 for the right and 2 for any other, with the
    // position in screen coordinates.
    void mousePressEvent(QMouseEvent* e) override {
        if (owner_->OnImageMouseDown)
            owner_->OnImageMouseDown(e->button() == Qt::LeftButton ? 0 : e->button() == Qt::RightButton ? 1 : 2,
                                     e->globalPosition().toPoint().x(), e->globalPosition().toPoint().y());
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (owner_->OnImageMouseMove) owner_->OnImageMouseMove(e->globalPosition().toPoint().x(), e->globalPosition().toPoint().y());
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (owner_->OnImageMouseUp)
            owner_->OnImageMouseUp(e->button() == Qt::LeftButton ? 0 : e->button() == Qt::RightButton ? 1 : 2,
                                   e->globalPosition().toPoint().x(), e->globalPosition().toPoint().y());
    }
    // In pixels, and not scaled with the zoom; Border takes account of it.
    static constexpr int kMargin = 10;

private:
    TRvRenderPreview* owner_;
};
}  // namespace

struct TRvRenderPreview::Impl {
    QScrollArea* area = nullptr;
    // True when the area was created in SetScrollBox; only then is it deleted here.
    bool ownArea = false;
    PageWidget* page = nullptr;
};

TRvRenderPreview::TRvRenderPreview() : impl_(std::make_unique<Impl>()) {}

// The page widget is taken out first, because a scroll area deletes the widget it holds and the
// next line would delete it again. The area is a plain pointer: a box that goes away earlier must
// be released with SetScrollBox(nullptr) before that.
TRvRenderPreview::~TRvRenderPreview() {
    if (impl_->area && impl_->area->widget() == impl_->page) impl_->area->takeWidget();
    delete impl_->page;
    if (impl_->ownArea) delete impl_->area;
}

// Moves the page picture to another box; null only detaches it. A QScrollArea is used directly,
// while any other widget gets an area of our own inside it. The page widget outlives the change
// and is reused.
void TRvRenderPreview::SetScrollBox(QWidget* box) {
    if (impl_->area && impl_->area->widget() == impl_->page) impl_->area->takeWidget();
    if (impl_->ownArea) delete impl_->area;
    impl_->area = nullptr;
    impl_->ownArea = false;
    if (!box) return;
    if (auto* area = qobject_cast<QScrollArea*>(box)) {
        impl_->area = area;
    } else {
        impl_->area = new QScrollArea(box);
        impl_->ownArea = true;
        auto* layout = box->layout();
        if (!layout) {
            layout = new QVBoxLayout(box);
            layout->setContentsMargins(0, 0, 0, 0);
        }
        layout->addWidget(impl_->area);
        impl_->area->show();
    }
    impl_->area->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // The widget keeps the size Redraw gives it, so the area shows scroll bars instead of
    // squeezing the page.
    impl_->area->setWidgetResizable(false);
    impl_->area->setBackgroundRole(QPalette::Dark);
    if (!impl_->page) impl_->page = new PageWidget(this);
    impl_->area->setWidget(impl_->page);
    Redraw();
}

QScrollArea* TRvRenderPreview::ScrollBox() const { return impl_->area; }
QWidget* TRvRenderPreview::PageImage() const { return impl_->page; }

void TRvRenderPreview::SetStream(std::shared_ptr<TRvNDRStream> stream) {
    stream_ = std::move(stream);
    // Page 0 means that there is nothing to show, either for lack of a stream or of pages in it.
    page_ = stream_ && stream_->PageCount() > 0 ? 1 : 0;
    Redraw();
}

void TRvRenderPreview::ReleaseStream() {
    stream_.reset();
    page_ = 0;
    Redraw();
}

// Chooses the page that is shown; nothing goes to a printer. Numbers outside the stream go to the
// nearest page: 0 shows the first.
void TRvRenderPreview::PrintPage(int page) {
    if (!stream_ || stream_->PageCount() == 0) return;
    page_ = std::clamp(page, 1, stream_->PageCount());
    Redraw();
}

void TRvRenderPreview::SetZoomFactor(double percent) {
    zoom_ = std::clamp(percent, 5.0, 400.0);
    Redraw();
}

// Screen pixels per millimetre at 100 percent: 96 dpi give 3.78. 96 also stands in when there is
// no screen or it reports no resolution.
double TRvRenderPreview::ScreenScale() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInch() : 96.0;
    return (dpi > 0 ? dpi : 96.0) / 25.4;
}

namespace {
// Room the page picture leaves around the paper: the margins and the shadow.
double Border(int shadow) { return 2.0 * PageWidget::kMargin + shadow; }
}  // namespace

// Returns the percentage at which the whole page fits, without setting it. For A4 at 96 dpi in an
// 800 x 600 view without shadow, the width allows (800 - 20) / 793.7 = 98 percent and the height
// (600 - 20) / 1122.5 = 52, so 52 wins. The view is measured as if no scroll bars were shown, and
// A4 is assumed while there is no stream.
double TRvRenderPreview::ZoomPageFactor() const {
    if (!impl_->area) return zoom_;
    const double pw = (stream_ ? stream_->pageWidth : 210) * ScreenScale();
    const double ph = (stream_ ? stream_->pageHeight : 297) * ScreenScale();
    const QSize v = impl_->area->maximumViewportSize();
    const double fw = (v.width() - Border(ShadowDepth)) / pw, fh = (v.height() - Border(ShadowDepth)) / ph;
    return std::max(5.0, std::min(fw, fh) * 100.0);
}

double TRvRenderPreview::ZoomPageWidthFactor() const {
    if (!impl_->area) return zoom_;
    const double pw = (stream_ ? stream_->pageWidth : 210) * ScreenScale();
    // Room for the vertical scroll bar is taken off beforehand, because a page fitted to the width
    // is often taller than the view and brings the bar up.
    const int bar = impl_->area->verticalScrollBar() ? impl_->area->verticalScrollBar()->sizeHint().width() : 0;
    const QSize v = impl_->area->maximumViewportSize();
    return std::max(5.0, (v.width() - bar - Border(ShadowDepth)) / pw * 100.0);
}

void TRvRenderPreview::Redraw() {
    // Stream, page and zoom may therefore be set before there is a scroll box.
    if (!impl_->page) return;
    const double scale = ScreenScale() * zoom_ / 100.0;
    const double pw = stream_ ? stream_->pageWidth : 0, ph = stream_ ? stream_->pageHeight : 0;
    // Rounded up so that no edge is cut: A4 at 100 percent and 96 dpi with a shadow of 4 needs
    // 793.7 + 24, so 818 pixels. Without a stream the widget shrinks to one pixel.
    const int w = stream_ ? static_cast<int>(std::ceil(pw * scale + Border(ShadowDepth))) : 1;
    const int h = stream_ ? static_cast<int>(std::ceil(ph * scale + Border(ShadowDepth))) : 1;
    impl_->page->resize(w, h);
    impl_->page->update();
}

// ---- engine -------------------------------------------------------------------------------------

TRvSystem::TRvSystem() = default;

// The preview is not told at destruction: its owner goes away with the engine.
TRvSystem::~TRvSystem() = default;

void TRvSystem::FreePreview() {
    if (!preview_) return;
    TRvRenderPreview* p = preview_;
    // Cleared before the handler runs, so that a call back into the engine finds no preview and
    // does not report it twice.
    preview_ = nullptr;
    if (OnOverridePreview) OnOverridePreview(*this, 3, p);
}

// The abort flag is tested on both sides of the handler: it may have been set since the last page,
// or by the handler itself. The exception leaves the generator from inside NewPage.
void TRvSystem::PageStarted(int page) {
    currentPage_ = page;
    if (aborted_) throw ERvAborted();
    if (OnPrintPage) OnPrintPage(*this, page);
    if (aborted_) throw ERvAborted();
}

AnsiString TRvSystem::StatusText() const {
    // The generating format also serves for printing when no printing format is set.
    const AnsiString& format = generating_ || StatusFormatPrinting.IsEmpty() ? StatusFormatGenerating : StatusFormatPrinting;
    // Both tokens give the current page, since the total is not known while pages are still being
    // made.
    return ReplaceAll(ReplaceAll(format, "%P", AnsiString(currentPage_)), "%p", AnsiString(currentPage_));
}

// Runs the report into a new stream and sends it to DefaultDest. An unknown name fails before any
// state is changed or any handler is called.
void TRvSystem::Execute(TRvProject& project, const AnsiString& reportName) {
    const TRvReport* r = project.FindReport(reportName);
    if (!r || !r->generate) throw ERvError("A riport nem található: "_a + reportName);
    aborted_ = false;
    currentPage_ = 0;
    auto stream = std::make_shared<TRvNDRStream>();
    stream->title = !TitlePrinter.IsEmpty() ? TitlePrinter : !r->fullName.IsEmpty() ? r->fullName : r->name;
    // Takes a new stream to have portrait size. It must happen before the generator runs, because
    // the layout depends on the paper's width.
    if (Orientation == poLandscape) std::swap(stream->pageWidth, stream->pageHeight);
    // Status calls come in pairs: 0 opens the status, and 3 closes it on success as well as on
    // failure.
    if (OnOverrideStatus) OnOverrideStatus(*this, 0);
    generating_ = true;
    try {
        TRvCanvas canvas(*this, *stream);
        r->generate(canvas);
        // A generator that drew nothing still yields one blank page; without it the renderers
        // would find an empty range and report failure.
        if (stream->pages.empty()) canvas.NewPage();
    } catch (...) {
        generating_ = false;
        if (OnOverrideStatus) OnOverrideStatus(*this, 3);
        throw;
    }
    generating_ = false;
    if (OnOverrideStatus) OnOverrideStatus(*this, 3);
    // Replaced only after a successful run, so an aborted report leaves the previous stream in
    // place. It is set before the output, so the pages remain even when that fails.
    last_ = stream;
    switch (DefaultDest) {
        case rdPreview: {
            // The handler is asked to drop the old preview (3) before it is asked for a new one
            // (0). It puts the new one into the variable passed to it, and is called again (1)
            // when the stream has been loaded. Without a handler nothing is shown.
            FreePreview();
            if (!OnOverridePreview) break;
            TRvRenderPreview* preview = nullptr;
            OnOverridePreview(*this, 0, preview);
            preview_ = preview;
            if (preview) preview->SetStream(stream);
            OnOverridePreview(*this, 1, preview);
            break;
        }
        case rdPrinter: {
            TRvRenderPrinter printer;
            printer.PrinterName = PrinterName;
            printer.PdfFileName = PdfFileName;
            printer.Orientation = Orientation;
            printer.Copies = Copies;
            printer.DocumentTitle = stream->title;
            // A page range that starts behind the last page ends here too, because Print returns
            // false for it.
            if (!printer.Print(*stream, FirstPage, LastPage)) throw ERvError("A nyomtatás nem sikerült."_a);
            lastPdf_ = printer.LastPdfFile();
            break;
        }
        case rdFile:
            if (RenderObject && !RenderObject->Render(*stream, OutputFileName))
                throw ERvError("A fájl nem írható: "_a + OutputFileName);
            break;
    }
}

}  // namespace report
