/*
 * Draws a queued page on a device context by pairing each queue item with a cell of the form.
 * MakePage takes the device's measures through InitPage, which also makes the fonts when they are
 * pending, then draws header, headline, data and footer with one running row counter. Each item
 * goes through drawItem, which either writes text or, for a marker that StringAnalayse recognises,
 * draws a line or calls the extra function. The page number kept here and the page loaded in the
 * queue must move together. One derived printout goes to the page it is asked for; the other draws
 * the page that PaintPage chose earlier.
 */
#include "pageout/xyprintout.h"

#include <QApplication>
#include <QCursor>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "pageout/pictures.h"
#include "pageout/printinfo.h"
#include "pageout/prnutil.h"
#include "pageout/xyprofile.h"
#include "platform/owl/window.h"

namespace {

bool startsWith(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

// The profile entry that can name a face, the faces tried in order when it does not, and the pitch
// and family bits used when no face is found.
struct Family {
    const char* key;
    const char* candidates[3];
    uint8_t pitchAndFamily;
};
// Times (Flags bit 7), Arial (bit 8), Courier (neither).
const Family kFamilies[3] = {
    {"Times", {"Times New Roman CE", "Times New Roman", "H-Times New Roman"}, 0x12},
    {"Arial", {"Arial CE", "Arial", "H-Arial"}, 0x22},
    {"Courier", {"Courier New CE", "Courier New", "H-Courier New"}, 0x31},
};
// Bit 7 is tested first, so flags with both bits set, 0x180, give Times.
int familyOf(uint32_t flags) { return (flags & 0x80) ? 0 : (flags & 0x100) ? 1 : 2; }

// `v` held to -limit .. limit.
int32_t heldTo(int64_t v, int64_t limit) { return static_cast<int32_t>(std::clamp(v, -limit, limit)); }

}  // namespace

TXyRootPrintout::TXyRootPrintout(const char* title, TPrintInfo* job) : TPrintout(title), job_(job) {
    text_[0] = 0;
    title_[0] = 0;
    queue_ = std::make_unique<TInputQueue>(job);
    currentPage_ = 1;
    // The queue's own count: a queue without pages has none, whatever the job held before.
    pageCount_ = queue_->isOK() ? queue_->GetPageCount() : 0;
    int images = queue_->GetNumofImage();
    if (images > 0) {
        pictures_ = std::make_unique<TPictures>(images);
        for (int i = 0; i < images; ++i) pictures_->AddPicture(queue_->GetImage(i), 1);
    }
    if (queue_->isOK()) form_ = std::make_unique<TFormatFile>(job, 1);
    TXyProfile prof("PAGEOUT", nullptr);
    int pen = prof.GetInt("PEN SIZE", 1);
    // A width outside 0 to 256 falls back to 1.
    if (pen < 0 || pen > 256) pen = 1;
    penWidth_ = pen;
    pen_ = std::make_unique<TPen>(RGB(0, 0, 0), pen);
}

TXyRootPrintout::~TXyRootPrintout() { FreeExtraFuncLibrary(); }

void TXyRootPrintout::InitPage() {
    TDC* dc = GetDC();
    if (!dc) return;
    dc->SetBkMode(TRANSPARENT);
    resX_ = dc->GetDeviceCaps(LOGPIXELSX);
    resY_ = dc->GetDeviceCaps(LOGPIXELSY);
    // A row is a sixth of an inch: 100 units at 600 dots per inch.
    lineHeight_ = resY_ / 6;
    pageWidth_ = std::max(1, dc->GetDeviceCaps(HORZRES));
    pageHeight_ = std::max(1, dc->GetDeviceCaps(VERTRES));
    // Paper wider than 205 mm is divided into 78 columns; narrower paper gets ten columns to the
    // inch. The division is done in whole units before the cast, so 4961 units give 63, not 63.6.
    if (dc->GetDeviceCaps(HORZSIZE) > 205) charWidth_ = static_cast<float>(dc->GetDeviceCaps(HORZRES) / 78);
    else charWidth_ = static_cast<float>(resX_ / 10);
    // Has to follow the measures above: InitFonts scales by the resolution and limits sizes by the
    // page.
    if (fontsPending_) InitFonts();
    // Margins are in tenths of a millimetre, 254 to the inch: 20 at 600 dots per inch gives 47
    // units.
    x0_ = resX_ * leftMargin_ / 254;
    y0_ = resY_ * topMargin_ / 254;
}

// Makes one font for each form font, in the form's order, because a cell's Font is an index into
// this list. First a face is found for each family, from the profile or from the candidates, and
// only if the device has it; a family may end up without one.
void TXyRootPrintout::InitFonts() {
    TDC* dc = GetDC();
    fontsPending_ = false;
    TXyProfile prof("PAGEOUT", nullptr);
    char winIni[3][31];
    const char* face[3] = {nullptr, nullptr, nullptr};
    bool fromWinIni[3] = {false, false, false};
    for (int f = 0; f < 3; ++f) {
        prof.GetString(kFamilies[f].key, winIni[f], sizeof winIni[f], nullptr);
        if (winIni[f][0] && dc->EnumFontFace(winIni[f], nullptr)) {
            face[f] = winIni[f];
            fromWinIni[f] = true;
            continue;
        }
        for (const char* c : kFamilies[f].candidates)
            if (dc->EnumFontFace(c, nullptr)) {
                face[f] = c;
                break;
            }
    }
    fonts_.clear();
    if (form_) {
        for (const TFormatFont& ff : form_->GetFontFormat()) {
            int fam = familyOf(ff.Flags);
            char own[33];
            std::memcpy(own, ff.LogFont.lfFaceName, 32);
            // A face name may fill all 32 bytes without a terminator.
            own[32] = 0;
            const char* chosen = nullptr;
            // A face set in the profile overrides the form's own; the form's own face comes next
            // if the device has it, then the family's candidate.
            if (fromWinIni[fam]) chosen = face[fam];
            else if (own[0] && dc->EnumFontFace(own, nullptr)) chosen = own;
            else chosen = face[fam];
            LOGFONT lf{};
            // Fetches the device's description of the face; the size and style below then replace
            // its own.
            if (chosen) dc->EnumFontFace(chosen, &lf);
            else if (ff.HasLogFont) lf = ff.LogFont;
            else {
                lf.lfOutPrecision = 3;
                lf.lfClipPrecision = 2;
                lf.lfQuality = 1;
                lf.lfPitchAndFamily = kFamilies[fam].pitchAndFamily;
            }
            // Sizes are held to the page: no letter is higher or wider than the page.
            if (ff.HasLogFont) {
                // The form gives heights in points: 12 at 600 dots per inch becomes 100. The minus
                // sign asks for character height instead of cell height, and the 64-bit product
                // keeps a huge value from overflowing before it is limited.
                lf.lfHeight = -heldTo(std::llabs(int64_t{ff.LogFont.lfHeight} * resY_ / 72), pageHeight_);
                // Widths are in 300ths of an inch: 30 at 600 dots per inch becomes 60.
                lf.lfWidth = heldTo(int64_t{ff.LogFont.lfWidth} * resX_ / 300, pageWidth_);
                lf.lfEscapement = ff.LogFont.lfEscapement;
                lf.lfOrientation = ff.LogFont.lfOrientation;
                lf.lfWeight = ff.LogFont.lfWeight;
                lf.lfItalic = ff.LogFont.lfItalic;
                lf.lfUnderline = ff.LogFont.lfUnderline;
                lf.lfStrikeOut = ff.LogFont.lfStrikeOut;
            } else {
                lf.lfHeight = -(resY_ / 6);
                // Pitch is characters per inch: 12 at 600 gives 50 units. A width of 0 leaves the
                // choice to the font mapper.
                lf.lfWidth = ff.Pitch > 0 ? static_cast<int32_t>(std::min<double>(resX_ / ff.Pitch, pageWidth_)) : 0;
                lf.lfEscapement = lf.lfOrientation = 0;
                lf.lfWeight = (ff.Flags & 0x8) ? FW_BOLD : FW_NORMAL;
                lf.lfItalic = (ff.Flags & 0x1) ? 1 : 0;
                lf.lfUnderline = (ff.Flags & 0x2) ? 1 : 0;
                lf.lfStrikeOut = (ff.Flags & 0x10) ? 1 : 0;
            }
            fonts_.push_back(std::make_unique<TFont>(lf));
        }
    }
    LOGFONT def{};
    def.lfHeight = -(resY_ / 6);
    def.lfWidth = resX_ / 10;
    def.lfWeight = FW_NORMAL;
    def.lfOutPrecision = 3;
    def.lfClipPrecision = 2;
    def.lfQuality = 1;
    def.lfPitchAndFamily = 0x31;
    // The default font must stay last, because drawItem falls back to the highest index. It also
    // keeps the list from being empty when there is no form.
    fonts_.push_back(std::make_unique<TFont>(def));
}

std::string TXyRootPrintout::FontFace(int i) const {
    if (i < 0 || i >= static_cast<int>(fonts_.size())) return {};
    return fonts_[static_cast<size_t>(i)]->GetInstalledFace();
}

int TXyRootPrintout::MakePage() {
    TDC* dc = GetDC();
    if (!dc) return 0;
    InitPage();
    // No font counts as selected yet, so the first text of the page selects its own.
    selectedFont_ = -1;
    dc->SelectObject(*pen_);
    // Copy and page share one number: copy 2, page 3 gives 131075. Page numbers must stay below
    // 65536 to keep the keys distinct.
    unsigned key = static_cast<unsigned>(copy_) * 65536u + static_cast<unsigned>(currentPage_);
    if (pictures_) pictures_->DrawPictures(dc, key, 1);
    row_ = 0;
    // A queue that did not open well has no form: the page stays empty.
    if (form_) {
        MakePagePart(*dc, queue_->GetHeader(), form_->GetHeaderFormat());
        MakePagePart(*dc, queue_->GetHeadLine(), form_->GetHeadLineFormat());
        const TFormatData& data = form_->GetDataFormat();
        for (const TLine& line : queue_->GetPage()) {
            for (size_t i = 0; i < line.size(); ++i) {
                // Data items carry the number of their form line, since many queue lines can use
                // the same one; the other parts are paired by position.
                int fl = line[i].GetFormLine();
                // An item without a form line or a cell of its own is not drawn.
                if (fl < 0 || fl >= static_cast<int>(data.size()) || i >= data[static_cast<size_t>(fl)].size()) continue;
                drawItem(*dc, line[i], data[static_cast<size_t>(fl)][i], false);
            }
            // The row advances even when nothing on the line could be drawn, so later lines keep
            // their place.
            ++row_;
        }
        MakePagePart(*dc, queue_->GetFooter(), form_->GetFooterFormat());
    }
    // This second pass comes after the text, so its pictures lie over it.
    if (pictures_) pictures_->DrawPictures(dc, key, -1);
    dc->RestoreObjects();
    return 0;
}

// Pairs lines and items by position and ignores the surplus on either side. The row counter is not
// reset, so each part starts below the one before it.
void TXyRootPrintout::MakePagePart(TDC& dc, const std::vector<TLine>& queuePart, const TFormatLines& formPart) {
    size_t n = std::min(queuePart.size(), formPart.size());
    for (size_t l = 0; l < n; ++l) {
        const TLine& line = queuePart[l];
        const TFormatLine& cells = formPart[l];
        size_t m = std::min(line.size(), cells.size());
        for (size_t i = 0; i < m; ++i) drawItem(dc, line[i], cells[i], true);
        ++row_;
    }
}

// Returns a copy of the cell with its position and size held to about twice the page, so the
// products in drawItem stay within int. For a page 4800 units wide at 600 dots per inch, an
// absolute X is held to 1601 hundredths of an inch, which is 9606 units. The max calls keep a tiny
// resolution or character width from causing a division by zero.
TFormat TXyRootPrintout::onPage(const TFormat& cell) const {
    TFormat c = cell;
    const int64_t w = 2 * int64_t{pageWidth_}, h = 2 * int64_t{pageHeight_};
    if (c.Flags & 1) {
        // Absolute: X and Y in hundredths of an inch, the width in device units.
        c.X = heldTo(c.X, w * 100 / std::max(1, resX_) + 1);
        c.Y = heldTo(c.Y, h * 100 / std::max(1, resY_) + 1);
        c.Width = heldTo(c.Width, w);
    } else {
        // On the grid: X and the width in character widths.
        const int64_t columns = w / std::max(1, static_cast<int>(charWidth_)) + 1;
        c.X = heldTo(c.X, columns);
        c.Width = heldTo(c.Width, columns);
    }
    c.Height = heldTo(c.Height, h / std::max(1, lineHeight_) + 1);
    return c;
}

void TXyRootPrintout::drawItem(TDC& dc, const TFormatString& item, const TFormat& formCell, bool replaceTitles) {
    const TFormat cell = onPage(formCell);
    xstrncpy(text_, item.GetText(), sizeof text_);
    // Done before the marker test below, so a title that itself begins with a marker is analysed
    // like any other item.
    if (replaceTitles) {
        if (startsWith(text_, "!/*title*/")) xstrncpy(text_, queue_->GetTitle(), sizeof text_);
        else if (startsWith(text_, "!/*subtitle*/")) xstrncpy(text_, queue_->GetSubTitle(), sizeof text_);
    }
    int code = startsWith(text_, "!/*") ? StringAnalayse(text_, &cell) : tkText;
    int top = y0_ + row_ * lineHeight_;
    if (code == tkText) {
        int nFonts = static_cast<int>(fonts_.size());
        // A cell whose font the form does not have is drawn in the default font.
        int f = cell.Font >= 0 && cell.Font < nFonts ? cell.Font : nFonts - 1;
        if (f != selectedFont_) {
            dc.SelectObject(*fonts_[static_cast<size_t>(f)]);
            selectedFont_ = f;
        }
        int offset = 0;
        bool absolute = (cell.Flags & 1) != 0;
        // Align 2 sets text flush right, other non-zero values centre it. On the grid, a width of
        // 20 columns of 60 units and a text of 400 give an offset of 800 for right and 400 for
        // centre. For absolute cells Width is in device units and, when centring, is itself the
        // distance to the middle.
        if (cell.Align != 0) {
            int cx = dc.GetTextExtent(text_).cx;
            if (absolute) offset = cell.Align == 2 ? cell.Width - cx : cell.Width - cx / 2;
            else offset = cell.Align == 2 ? static_cast<int>(cell.Width * charWidth_) - cx
                                          : static_cast<int>(cell.Width * (charWidth_ * 0.5f)) - cx / 2;
        }
        // Absolute cells ignore the row counter: a Y of 150 at 600 dots per inch lies 900 units
        // below the top margin.
        if (absolute) dc.TextOut(resX_ * cell.X / 100 + offset + x0_, resY_ * cell.Y / 100 + y0_, text_);
        else dc.TextOut(static_cast<int>(x0_ + cell.X * charWidth_ + offset), top, text_);
        return;
    }
    int x = static_cast<int>(x0_ + cell.X * charWidth_);
    int w = static_cast<int>(cell.Width * charWidth_);
    // Rules run through the middle of the row, and vertical ones go down from there for the cell's
    // height in rows.
    int m = top + lineHeight_ / 2;
    // Full-width rules span 76 columns from the left margin, whatever the cell says.
    int full = static_cast<int>(x0_ + 76 * charWidth_);
    auto hline = [&](int x1, int x2, int y) {
        dc.MoveTo(x1, y);
        dc.LineTo(x2, y);
    };
    auto vline = [&](int xx) {
        dc.MoveTo(xx, m);
        dc.LineTo(xx, m + cell.Height * lineHeight_);
    };
    switch (code) {
        case tkSeparatorLine: hline(x0_, full, m); break;
        case tkSeparatorCell: hline(x, x + w, m); break;
        case tkSeparatorDoubleLine:
            hline(x0_, full, m - 3);
            hline(x0_, full, m + 3);
            break;
        case tkSeparatorDoubleCell:
            hline(x, x + w, m - 3);
            hline(x, x + w, m + 3);
            break;
        case tkLineVerticalLeft: vline(x); break;
        case tkLineVerticalCenter: vline(static_cast<int>(x + charWidth_ / 2)); break;
        case tkLineVerticalRight: vline(static_cast<int>(x0_ + (cell.X + 1) * charWidth_)); break;
        case tkExtra: {
            int nFonts = static_cast<int>(fonts_.size());
            int f = cell.Font >= 0 && cell.Font < nFonts ? cell.Font : nFonts - 1;
            // A cell without a height gets three rows.
            CallExtraFunc(1, text_, &dc, x, top, w, (cell.Height ? cell.Height : 3) * lineHeight_, cell.Align,
                          fonts_[static_cast<size_t>(f)].get());
            break;
        }
        default: break;
    }
}

// Splits a marker into the name before the closing sign and the rest after it, rewrites text in
// place and returns the kind of item. The text must begin with the three marker characters, which
// drawItem checks, and its buffer must have room for 128 bytes.
int TXyRootPrintout::StringAnalayse(char* text, const TFormat*) {
    const char* close = std::strstr(text + 3, "*/");
    // A marker that is never closed is printed as it stands.
    if (!close) return tkText;
    std::string name(static_cast<const char*>(text) + 3, close);
    std::string rest(close + 2);
    // Only the beginning of the name is compared, so a longer name starting with a known one
    // counts as that one.
    auto is = [&](const char* n) { return startsWith(name.c_str(), n); };
    auto setText = [&](const std::string& s) { xstrncpy(text, s.c_str(), 128); };
    if (is("page") || is("totalpage")) {
        char num[32];
        if (is("page")) std::snprintf(num, sizeof num, "%d", currentPage_);
        else std::snprintf(num, sizeof num, "%d/%d", currentPage_, pageCount_);
        setText(PageTokenText(rest, num, copy_));
        return tkText;
    }
    if (is("extra01")) {
        setText(rest);
        return tkExtra;
    }
    // The order must match the consecutive codes from tkSeparatorLine on, since the index is added
    // to that code: line-vertical-left, at index 4, gives tkSeparatorLine + 4.
    static const char* const lines[] = {"separator-line",     "separator-cell",       "separator-double-line",
                                        "separator-double-cell", "line-vertical-left", "line-vertical-center",
                                        "line-vertical-right"};
    text[0] = 0;
    for (int i = 0; i < 7; ++i)
        if (is(lines[i])) return tkSeparatorLine + i;
    // An unknown name draws nothing; its text has already been emptied.
    return tkNothing;
}

int TXyRootPrintout::LoadNextPage() {
    queue_->NextPage();
    bool ok = queue_->isOK() != 0;
    // The number moves only if the queue did, so a failed read leaves it on the last good page.
    if (ok) ++currentPage_;
    return ok ? 1 : 0;
}

const char* TXyRootPrintout::GetCurrPageName() { return queue_->GetName(); }

// Without a job name the printout's own title is used. A single copy takes the plain name; copy 2
// of 3 of a job named list becomes list_2_3. The result lies in a member buffer, so the next call
// overwrites it.
const char* TXyRootPrintout::GetTitle(int copies, int copy) {
    const char* job = queue_->GetJob();
    if (!job || !*job) xstrncpy(title_, GetTitleText(), sizeof title_);
    else if (copies == 1 && copy == 1) xstrncpy(title_, job, sizeof title_);
    else {
        char t[300];
        std::snprintf(t, sizeof t, "%s_%d_%d", job, copy, copies);
        xstrncpy(title_, t, sizeof title_);
    }
    return title_;
}

const char* TXyRootPrintout::GetModulName() const { return job_ ? job_->GetModulName() : ""; }
const char* TXyRootPrintout::GetSubModulName() const { return job_ ? job_->GetSubModulName() : ""; }
const char* TXyRootPrintout::GetFunctionName() const { return job_ ? job_->GetFunctionName() : ""; }
// An empty string stands in for a missing job, so callers can read the first character without a
// null test.
const char* TXyRootPrintout::GetProgramName() const { return job_ ? job_->GetPrgLongName() : ""; }

// The companion library is not looked for: no library is ever loaded by name, so its items draw
// nothing, as when it is missing.
int TXyRootPrintout::LoadExtraFuncLibrary() {
    // A negative state means not tried yet; from the first call on it is 0.
    if (extraState_ < 0) extraState_ = 0;
    return extraState_;
}
void TXyRootPrintout::FreeExtraFuncLibrary() {}
int TXyRootPrintout::CallExtraFunc(int, char*, TDC*, int, int, int, int, int, TFont*) {
    LoadExtraFuncLibrary();
    return 0;
}


// ---- the two printouts ------------------------------------------------------------------------

TXyPrevPrnPrintout::TXyPrevPrnPrintout(const char* title, TPrintInfo* job) : TXyRootPrintout(title, job) {
    TXyProfile prof("PAGEOUT", nullptr);
    // The profile gives tenths of a millimetre, so the default of 20.0 is 2 mm; fractions are cut
    // off.
    leftMargin_ = static_cast<int>(prof.GetDouble("LEFT MARGIN", 20.0));
    topMargin_ = static_cast<int>(prof.GetDouble("TOP MARGIN", 0.0));
}

void TXyPrevPrnPrintout::PrintPage(int page, TRect&, unsigned copy) {
    // Nothing is read when the page is already current, as after LoadNextPage or at the start of a
    // one-page job's next copy.
    if (page != currentPage_) {
        if (page == currentPage_ + 1) queue_->NextPage();
        else queue_->GotoPage(page);
        currentPage_ = page;
    }
    // Set before MakePage, which uses the copy for the picture key and the page markers.
    copy_ = static_cast<int>(copy);
    MakePage();
}

TXyPreviewPrintout::TXyPreviewPrintout(const char* title, TPrintInfo* job) : TXyRootPrintout(title, job) {
    leftMargin_ = 20;
    topMargin_ = 0;
}

// Ignores the page and copy it is given: it draws the page that PaintPage last selected, as copy
// 1.
void TXyPreviewPrintout::PrintPage(int, TRect&, unsigned) {
    TWaitCursor w;
    copy_ = 1;
    MakePage();
}

// Only moves the queue and draws nothing itself. The codes -4, -3, -2 and -1 go to the last, next,
// previous and first page; other values are page numbers. The page number changes only when the
// queue reports success, so a failed move keeps the old number.
void TXyPreviewPrintout::PaintPage(int page) {
    TWaitCursor w;
    switch (page) {
        case -4:
            if (currentPage_ < pageCount_ && queue_->LastPage()) currentPage_ = pageCount_;
            break;
        case -3:
            if (currentPage_ < pageCount_ && queue_->NextPage()) ++currentPage_;
            break;
        case -2:
            if (currentPage_ > 1 && queue_->PrevPage()) --currentPage_;
            break;
        case -1:
            if (currentPage_ > 1 && queue_->FirstPage()) currentPage_ = 1;
            break;
        default:
            // Page 0 and numbers beyond the count are ignored.
            if (page >= 1 && page <= pageCount_ && queue_->GotoPage(page)) currentPage_ = page;
            break;
    }
}
