/*
 * Turns the pages of a finished queue into a stream of text and control bytes for a character
 * printer. Each Print run stores the printer and code-page types, builds the control sequences of
 * the form's fonts from them, and then has eachPage call printPage for the pages. printPage pairs
 * queue texts with form cells, and printCell expands tokens, works out a column and sends the
 * result through the virtual put. The two derived classes differ in where put sends the bytes, in
 * the tokens they accept and in when they reset the printer. The current font is state shared by
 * all cells of a page, so cells must be printed in sequence.
 */
#include "pageout/prnchar.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "pageout/printinfo.h"
#include "pageout/prnutil.h"
#include "pageout/xyprinter.h"
#include "platform/owl/dc.h"
#include "platform/owl/rawdc.h"
#include "platform/sys/ansistring.h"

namespace {

// The kind changes two things in printCell: title tokens are replaced only in kHeadLine, and right
// alignment rounds differently in kHeader. kData and kFooter are treated alike.
enum PartKind { kHeader = 0, kHeadLine = 1, kData = 2, kFooter = 3 };

const char ESC = 0x1B;

bool startsWith(const std::string& s, const char* prefix) { return s.compare(0, std::strlen(prefix), prefix) == 0; }

int truncToInt(double v) { return static_cast<int>(std::trunc(v)); }

// Positions and widths of a cell (tenths of an inch) are held to a hundred inches either way
// before anything is computed from them: far past the widest carriage, so no column or fill a
// printer can show changes, and no value of a form file overflows the arithmetic.
const int32_t kMaxSpan = 1000;
TFormat onPage(const TFormat& cell) {
    TFormat c = cell;
    c.X = std::clamp(c.X, -kMaxSpan, kMaxSpan);
    c.Width = std::clamp(c.Width, -kMaxSpan, kMaxSpan);
    return c;
}

}  // namespace

// ---- TByCharRoot ------------------------------------------------------------------------------

TByCharRoot::TByCharRoot(TAbortWindow* progress, const char* jobName, TPrintInfo* job, bool driverTokens)
    : TQueueOutput(progress, job), jobName_(jobName ? jobName : ""), driverTokens_(driverTokens) {
    // The form is loaded only for a readable queue, so form_ may be null and buildFonts and
    // printPage check for that.
    if (queue_->isOK()) form_ = std::make_unique<TFormatFile>(job, 1);
}

TByCharRoot::~TByCharRoot() = default;

// The whole name must match: "epson" gives ptEpson, while a name with a model after it gives
// ptAnyPrinter.
int TByCharRoot::PrinterType(const char* name) {
    if (!name) return ptAnyPrinter;
    std::string n = sys::UpperCase(name);
    return n == "EPSON" ? ptEpson : n == "HP" ? ptHp : ptAnyPrinter;
}

void TByCharRoot::setTypes(const char* codePage, const char* printerType) {
    printerType_ = PrinterType(printerType);
    codePageType_ = CodePageType(codePage);
}

// Start and End switch the font on and off once for a run of cells; Start2 and End2 are repeated
// around each text. The positioning pitch comes in three steps: a form pitch of 12 rounds above 11
// and is placed at 17.3 characters an inch.
TByCharFont TByCharRoot::MakeFont(const TFormatFont& ff, int printerType) {
    TByCharFont f;
    f.Flags = ff.Flags;
    f.FormPitch = ff.Pitch;
    double rounded = Round(ff.Pitch, 0);
    f.Pitch = rounded > 11 ? 17.3 : rounded < 9 ? 5.0 : 10.0;
    if (ff.Pitch == 5.0f) {
        f.Start = {ESC, 'W', '1'};
        f.End = {ESC, 'W', '0'};
    } else if (ff.Pitch == 10.0f) {
        f.Start.assign(1, '\x12');
    } else {
        f.Start.assign(1, '\x0F');
        f.End.assign(1, '\x12');
    }
    if (ff.Flags & 0x20) {
        f.Start += {ESC, 'E'};
        f.End += {ESC, 'F'};
    }
    if (ff.Flags & 0x02) {
        f.Start2 += {ESC, '-', '1'};
        f.End2 += {ESC, '-', '0'};
        f.Extra = true;
    }
    // Only a printer named as Epson gets these bytes; for other types the flag has no effect on
    // the sequences.
    if ((ff.Flags & 0x01) && printerType == ptEpson) {
        f.Start2 += {ESC, '4'};
        f.End2 += {ESC, '5'};
        f.Extra = true;
    }
    return f;
}

// Must run after setTypes, because the sequences depend on the printer type. It also sets the
// character count that separator-line tokens fill, for data cells only; a cell with an unknown
// font keeps the LineWidth it had.
void TByCharRoot::buildFonts() {
    fonts_.clear();
    if (!form_) return;
    for (const TFormatFont& ff : form_->GetFontFormat()) fonts_.push_back(MakeFont(ff, printerType_));
    for (TFormatLine& line : form_->GetDataFormat())
        for (TFormat& cell : line) {
            if (cell.Font < 0 || cell.Font >= static_cast<int>(fonts_.size())) continue;
            double p = fonts_[static_cast<size_t>(cell.Font)].FormPitch;
            cell.LineWidth = p < 10 ? 38 : p == 10 ? 76 : 131;
        }
}

const TByCharFont& TByCharRoot::fontOf(int font) const {
    // A cell whose font the form lacks is placed at 10 characters an inch with no sequences.
    return font >= 0 && font < static_cast<int>(fonts_.size()) ? fonts_[static_cast<size_t>(font)] : default_;
}

// Closes the old font before opening the new one, and sends nothing when the font stays the same.
// This relies on currentFont_ matching what the printer was last told.
void TByCharRoot::selectFont(int font) {
    if (font == currentFont_) return;
    if (currentFont_ != -1)
        for (char c : fontOf(currentFont_).End) put(&c, 1);
    for (char c : fontOf(font).Start) put(&c, 1);
    currentFont_ = font;
}

void TByCharRoot::reset(bool always) {
    const char bytes[2] = {ESC, printerType_ == ptHp ? 'E' : '@'};
    put(&bytes[0], 1, always);
    put(&bytes[1], 1, always);
}

void TByCharRoot::expandToken(std::string& text, const TFormat& cell) {
    size_t close = text.find("*/", 3);
    if (close == std::string::npos) return;
    std::string name = text.substr(3, close - 3);
    std::string tail = text.substr(close + 2);
    auto fill = [&](int count) {
        text = tail.empty() || count <= 0 ? std::string() : std::string(static_cast<size_t>(count), tail[0]);
    };
    if (startsWith(name, "page")) {
        text = PageTokenText(tail, std::to_string(currentPage_), copy_);
    } else if (startsWith(name, "totalpage")) {
        text = PageTokenText(tail, std::to_string(currentPage_) + "/" + std::to_string(pageCount_), copy_);
    } else if (startsWith(name, "separator-line") || startsWith(name, "separator-double-line")) {
        fill(cell.LineWidth);
    } else if (startsWith(name, "separator-cell") || startsWith(name, "separator-double-cell")) {
        fill(cell.Width);
    } else if (driverTokens_ && startsWith(name, "textcolor")) {
        text = tail;
    } else if (driverTokens_ && startsWith(name, "array")) {
        text = tail.substr(0, cell.Width > 0 ? static_cast<size_t>(cell.Width) : 0);
    } else {
        // Unknown tokens print as nothing, including textcolor and array when driverTokens_ is
        // off.
        text.clear();
    }
}

void TByCharRoot::printCell(const TFormatString& item, const TFormat& formCell, int kind) {
    const TFormat cell = onPage(formCell);
    std::string text = item.GetText();
    if (kind == kHeadLine) {
        if (startsWith(text, "!/*title*/"))
            text = queue_->GetTitle();
        else if (startsWith(text, "!/*subtitle*/"))
            text = queue_->GetSubTitle();
    }
    if (startsWith(text, "!/*")) expandToken(text, cell);
    // The font is selected before the blanks are sent, since their printed width depends on it. A
    // cell skipped below because of its Flags still changes the font.
    selectFont(cell.Font);
    const TByCharFont& font = fontOf(cell.Font);
    // Characters per tenth of an inch, the unit of X and Width: 1.0 at pitch 10, 1.73 at pitch
    // 17.3.
    const double factor = font.Pitch * 0.1;
    const int length = static_cast<int>(text.size());
    int offset = 0;
    if (cell.Align == 2) {
        // The order of truncation matters once a text is wider than its cell. With width 10 at
        // pitch 17.3 and 20 characters, a header gets 17 - 20 = -3, other parts get -2.7 cut to
        // -2.
        offset = kind == kHeader ? truncToInt(cell.Width * factor) - length : truncToInt(cell.Width * factor - length);
    } else if (cell.Align != 0) {
        // Half the cell's width in characters less half the text: width 40 at pitch 10 with 7
        // characters gives 20 - 3 = 17, so X = 50 puts the text at column 67.
        offset = truncToInt(cell.Width * font.Pitch * 0.05 - length / 2);
    }
    if (cell.Flags != 0) return;
    int column = truncToInt(cell.X * factor + offset);
    if (column < 0) column = 0;
    // Only the starting column is limited; the text itself is not shortened here.
    if (column > 137) column = 137;
    put("\r", 1);
    if (column > 0) put(std::string(static_cast<size_t>(column), ' ').data(), static_cast<size_t>(column));
    // Sent after the blanks, so that underlining covers the text and not the gap before it.
    if (font.Extra)
        for (char c : font.Start2) put(&c, 1);
    CodeConvert(text, codePageType_);
    put(text.data(), text.size());
    if (font.Extra)
        for (char c : font.End2) put(&c, 1);
}

// Pairs lines and cells with the form by index; whatever has no partner on the other side is
// dropped. A non-zero result_ stops it before the next line.
void TByCharRoot::printPart(const std::vector<TLine>& part, const TFormatLines& form, int kind) {
    for (size_t i = 0; i < part.size() && i < form.size() && result_ == 0; ++i) {
        const TLine& line = part[i];
        const TFormatLine& cells = form[i];
        for (size_t j = 0; j < line.size() && j < cells.size(); ++j) printCell(line[j], cells[j], kind);
        put("\r\n", 2);
        goOn();
    }
}

void TByCharRoot::printPage() {
    // Each page starts with no font selected, so its first cell sends a full start sequence; the
    // matching end sequence is sent before the form feed.
    currentFont_ = -1;
    if (!form_) return;
    if (goOn()) printPart(queue_->GetHeader(), form_->GetHeaderFormat(), kHeader);
    if (goOn()) printPart(queue_->GetHeadLine(), form_->GetHeadLineFormat(), kHeadLine);
    if (goOn()) {
        const TFormatData& data = form_->GetDataFormat();
        for (const TLine& line : queue_->GetPage()) {
            if (result_ != 0) break;
            for (size_t j = 0; j < line.size(); ++j) {
                // Unlike the other parts, each data text names its own form line, while its index
                // in the queue line selects the cell.
                int fl = line[j].GetFormLine();
                // A text without a form line or a cell of its own is not printed.
                if (fl < 0 || fl >= static_cast<int>(data.size()) || j >= data[static_cast<size_t>(fl)].size())
                    continue;
                printCell(line[j], data[static_cast<size_t>(fl)][j], kData);
            }
            // Sent even when no text of the line was printed, so the following lines keep their
            // vertical place.
            put("\r\n", 2);
            goOn();
        }
    }
    if (goOn()) printPart(queue_->GetFooter(), form_->GetFooterFormat(), kFooter);
    if (currentFont_ != -1)
        for (char c : fontOf(currentFont_).End) put(&c, 1);
    bool last = currentPage_ == pageCount_;
    if (!job_->Flag(pfNoFormFeed) && !(last && job_->Flag(pfNoLastFormFeed))) put("\f", 1);
}

// ---- TByCharPrint -----------------------------------------------------------------------------

TByCharPrint::TByCharPrint(TWindow*, TAbortWindow* progress, const char* jobName, TPrintInfo* job)
    : TByCharRoot(progress, jobName, job, false) {}

// Defined here, where TPortFile is complete; the header only declares it, and unique_ptr needs the
// full type to delete it.
TByCharPrint::~TByCharPrint() = default;

void TByCharPrint::put(const char* data, size_t count, bool always) {
    if (port_) portWrite(*port_, data, count, always);
}

int TByCharPrint::Print(const char* port, const char* codePage, const char* printerType) {
    result_ = 0;
    setTypes(codePage, printerType);
    buildFonts();
    // Checked before the port is opened, so an unreadable queue leaves the port or file untouched.
    if (!queue_->isOK()) return result_ = queue_->GetClassStatus();
    port_ = std::make_unique<TPortFile>();
    if (!port_->Open(port ? port : "")) {
        port_.reset();
        return result_ = poPortOpen;
    }
    eachPage([this] { printPage(); });
    // Runs whatever result the pages ended with, so the printer is also reset after a broken-off
    // job.
    reset(true);
    // Bytes the system could not put on disk are a failed print, not a finished one.
    if (!port_->Close() && result_ == 0) result_ = SP_ERROR;
    port_.reset();
    return result_;
}

// ---- TByCharPrintX ----------------------------------------------------------------------------

TByCharPrintX::TByCharPrintX(TWindow*, TAbortWindow* progress, const char* jobName, TPrintInfo* job)
    : TByCharRoot(progress, jobName, job, true) {}

TByCharPrintX::~TByCharPrintX() = default;

void TByCharPrintX::put(const char* data, size_t count, bool always) {
    if (dc_) passThrough(*dc_, data, count, always);
}

int TByCharPrintX::Print(const char* codePage, const char* printerType) {
    result_ = 0;
    setTypes(codePage, printerType);
    buildFonts();
    if (!queue_->isOK()) return result_ = queue_->GetClassStatus();
    // On failure startDocument has left its code in result_, and no document needs ending. Once it
    // succeeds, endDocument runs even if a page fails, while the closing reset is sent only after
    // success.
    if (!startDocument(jobName_)) return result_;
    reset(false);
    eachPage([this] { printPage(); });
    if (result_ == 0) reset(false);
    endDocument();
    return result_;
}
