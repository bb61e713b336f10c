/*
 * Turns the calls of a list code into the cells, lines and pages of a TOutputQueue. Values are
 * formatted by the inherited PrnExFormat and go as cells into the queue's current line or, in
 * multi-page mode, into the buffer of the current table. AddLineFeed ends a line in the part
 * chosen by AddTo, and AddFormFeed ends a page of data; counter_ counts the data lines between
 * form feeds and drives the automatic page break. Failures of the queue are copied into status_ by
 * sync. The functions in namespace pageout wrap the same methods as stream manipulators.
 */
#include "pageout/prnout.h"

#include <algorithm>
#include <cstring>

#include "pageout/printinfo.h"
#include "pageout/xyprinter.h"

namespace {

const char kPageFormat[] = "#. oldal";
const char kCellSep[] = "!/*separator-cell*/\x97";
const char kCellDoubleSep[] = "!/*separator-double-cell*/\x97";
const char kLineSep[] = "!/*separator-line*/\x97";
const char kLineDoubleSep[] = "!/*separator-double-line*/\x97";
// These two are not stored as cells: AddStr recognises them and sets the queue's job or name from
// the text behind them.
const char kJob[] = "!/*job*/";
const char kName[] = "!/*name*/";

bool isExport(TPrintInfo* info) { return info && info->GetTarget() == ptExport; }

// The buffer of a formatted number: 64 bytes, and room for a zero text of any length (zero is
// written as that text); on the stack unless the zero text is long.
class NumberBuffer {
public:
    explicit NumberBuffer(const char* zeroText) {
        const size_t need = 64 + (zeroText ? std::strlen(zeroText) : 0);
        // A zero text of 64 characters needs 128 bytes and still fits on the stack; one of 65
        // needs 129 and goes to the heap.
        if (need > sizeof local_) heap_.resize(need);
    }
    char* data() { return heap_.empty() ? local_ : heap_.data(); }

private:
    char local_[128];
    std::string heap_;
};

}  // namespace

// An empty thousands separator switches grouping off, so an export gets 1234567 where the other
// targets get 1.234.567.
TPrnOut::TPrnOut(TPrintInfo* info)
    : PrnExFormat(isExport(info) ? "" : nullptr), queue_(new TOutputQueue(info)), info_(info) {
    sync();
}

// Table lines still held in memory are dropped here unless End or AddFormFeed ran before.
TPrnOut::~TPrnOut() { delete queue_; }

void TPrnOut::sync() {
    // Only a failure is copied, so status_ keeps an earlier one.
    if (queue_->GetClassStatus() != 0) status_ = queue_->GetClassStatus();
}

int TPrnOut::End() {
    // Data lines after the last form feed end their page here, as a form feed would, so that
    // they reach the queue file and are counted.
    bool held = !queue_->GetPage().empty();
    for (const auto& lines : tablePages_) held = held || !lines.empty();
    // An empty page is not fed again, which matters after a caller's own form feed, as in
    // TPrnList::PrintList.
    if (held) AddFormFeed();
    queue_->Close();
    sync();
    return queue_->isOK() ? 1 : queue_->GetClassStatus();
}

// ---- cells ----------------------------------------------------------------------------------

void TPrnOut::AddtoQueue(const char* text) {
    // In multi-page mode the cell waits in memory with its form line, because the queue takes the
    // tables one after the other at the form feed. EnableMultiPage and SetPage keep tableCurrent_
    // within the tables.
    if (multiPage_) {
        tableLines_[static_cast<size_t>(tableCurrent_)].emplace_back(text, formLine_);
        return;
    }
    queue_->AddText(text, formLine_);
    sync();
}

void TPrnOut::AddStr(const char* text, unsigned length) {
    if (!text) text = "";
    // Length 0 takes the whole text as a cell and looks for no token.
    if (length == 0) {
        AddtoQueue(text);
        return;
    }
    size_t n = length - 1;
    if (std::strncmp(text, kJob, n) == 0) {
        queue_->SetJob(std::strlen(text) > n ? text + n : "");
    } else if (std::strncmp(text, kName, n) == 0) {
        queue_->SetName(std::strlen(text) > n ? text + n : "");
    } else {
        // The smaller of the two lengths is taken, so a length beyond the end of the text reads
        // nothing behind it.
        cell(std::string(text, std::min(n, std::strlen(text))));
    }
}

// The second argument is not used, and the text ends at its first zero character because it goes
// on as a C string.
void TPrnOut::AddString(const std::string& text, unsigned) { AddtoQueue(text.c_str()); }

void TPrnOut::AddLong(long value, const char* zeroText, const char* suffix) {
    // Without this a zero would be exported as "-"; the empty zero text makes it "0". A caller who
    // gives a zero text or a suffix keeps the usual rule.
    if (!zeroText && !suffix && isExport(info_)) zeroText = "";
    NumberBuffer buffer(zeroText);
    numberCell(FormatLong(value, buffer.data(), zeroText), suffix);
}

void TPrnOut::AddDouble(double value, int decimals, const char* zeroText, const char* suffix) {
    // As in AddLong, but the zero keeps its decimals: with 2 decimals the export gets "0,00".
    if (!zeroText && !suffix && isExport(info_)) zeroText = "";
    NumberBuffer buffer(zeroText);
    numberCell(FormatDouble(value, buffer.data(), decimals, zeroText), suffix);
}

void TPrnOut::numberCell(const char* text, const char* suffix) {
    // The suffix joins the number in the same cell, and it also follows a zero text.
    if (suffix)
        cell(std::string(text) + suffix);
    else
        AddtoQueue(text);
}

void TPrnOut::AddDate(long yyyymmdd) {
    char buffer[64];
    // The modes give four-digit year, month and day: 20240305 becomes "2024.03.05". A date of 100
    // or less still adds a cell, an empty one, so the columns keep their places.
    AddtoQueue(FormatDate(yyyymmdd, buffer, 1, 0, 0));
}

void TPrnOut::AddTime(long hhmmss, int seconds) {
    char buffer[64];
    AddtoQueue(FormatTime(hhmmss, buffer, seconds));
}

void TPrnOut::AddBlank(unsigned n) {
    for (unsigned i = 0; i < n; ++i) AddtoQueue("");
}

void TPrnOut::AddPageNumber(const char* format) {
    // Only the token and its format are stored; no number is filled in here.
    cell(std::string("!/*page*/") + (format ? format : kPageFormat));
}

void TPrnOut::AddTotalPageNumber(const char* format) {
    cell(std::string("!/*totalpage*/") + (format ? format : kPageFormat));
}

void TPrnOut::AddCellSeparator() { AddtoQueue(kCellSep); }
void TPrnOut::AddCellDoubleSeparator() { AddtoQueue(kCellDoubleSep); }

void TPrnOut::AddVerticalLine(int kind) {
    // Any kind other than 0 and 2 gives the center line.
    const char* side = kind == 0 ? "left" : kind == 2 ? "right" : "center";
    cell(std::string("!/*line-vertical-") + side + "*/|");
}

// Without an argument a token cell is added to the line; the overload with a text sets the queue's
// title and adds no cell. TExport looks for this token in the headline to decide whether to write
// title lines.
void TPrnOut::AddPageTitle() { AddtoQueue("!/*title*/"); }

void TPrnOut::AddPageTitle(const char* title) {
    if (title) queue_->SetTitle(title);
}

void TPrnOut::AddPageSubTitle() { AddtoQueue("!/*subtitle*/"); }

void TPrnOut::AddPageSubTitle(const char* subtitle) {
    if (subtitle) queue_->SetSubTitle(subtitle);
}

// ---- lines, parts and pages -----------------------------------------------------------------

int TPrnOut::AddTo(int part) {
    // The part only moves forward and not beyond dfData; a request to go back is ignored, though
    // the requested part is still returned.
    if (part > part_ && part <= dfData) part_ = part;
    return part;
}

int TPrnOut::SetDataFormLine(int n) {
    formLine_ = n;
    return n;
}

int TPrnOut::AddLineFeed(int n) {
    for (int i = 0; i < n; ++i) {
        switch (part_) {
            case dfHeader: queue_->AddHeader(); break;
            case dfHeadLine: queue_->AddHeadLine(); break;
            case dfFooter: queue_->AddFooter(); break;
            default:
                if (multiPage_) {
                    // One line feed ends the line in every table, so the tables stay equally long,
                    // with empty lines where a table got no cells.
                    for (int t = 0; t < tableCount_; ++t) {
                        tablePages_[static_cast<size_t>(t)].push_back(std::move(tableLines_[static_cast<size_t>(t)]));
                        // A moved-from line has no guaranteed content, so the next one starts from
                        // a new object.
                        tableLines_[static_cast<size_t>(t)] = TLine();
                    }
                } else {
                    queue_->AddLine();
                }
                ++counter_;
                // With a page length of 50 the 50th data line triggers the form feed, which sets
                // counter_ back to 0; the loop then goes on with the new page.
                if (autoPage_ && formFeed_ && counter_ >= pageLength_) AddFormFeed();
                break;
        }
    }
    sync();
    return queue_->isOK() ? 1 : queue_->GetClassStatus();
}

void TPrnOut::separator(const char* token, int formLine) {
    int saved = formLine_;
    // A negative form line keeps the current one; another value holds for this token only.
    if (formLine >= 0) formLine_ = formLine;
    if (multiPage_) {
        // Every table gets the token, because the line feed that follows ends the line in every
        // table.
        for (int t = 0; t < tableCount_; ++t) tableLines_[static_cast<size_t>(t)].emplace_back(token, formLine_);
    } else {
        AddtoQueue(token);
    }
    formLine_ = saved;
}

int TPrnOut::AddLineSeparator(int formLine) {
    separator(kLineSep, formLine);
    return AddLineFeed(1);
}

int TPrnOut::AddLineDoubleSeparator(int formLine) {
    separator(kLineDoubleSep, formLine);
    return AddLineFeed(1);
}

void TPrnOut::AddFormFeed() {
    // Header, headline and footer lines do not belong to a page of data, so a form feed among them
    // does nothing.
    if (part_ != dfData) return;
    if (autoPage_ && pageLengthForce_) {
        // Automatic paging is off while the page is filled up with empty lines. With 47 of 50
        // lines used, the third added line would otherwise make AddLineFeed call this method again
        // from inside itself.
        autoPage_ = 0;
        while (counter_ < pageLength_) AddLineFeed(1);
        autoPage_ = 1;
    }
    if (!multiPage_) {
        queue_->AddPage(0);
    } else {
        // Each table becomes a queue page of its own: with three tables one form feed writes three
        // pages, in table order.
        for (int t = 0; t < tableCount_; ++t) {
            for (const TLine& line : tablePages_[static_cast<size_t>(t)]) {
                for (const TFormatString& c : line) queue_->AddText(c.GetText(), c.GetFormLine());
                queue_->AddLine();
            }
            queue_->AddPage(0);
            tablePages_[static_cast<size_t>(t)].clear();
        }
    }
    sync();
    counter_ = 0;
}

void TPrnOut::CheckPaperSize(int lines, int& used, int limit, int lineFeeds) {
    // The caller keeps the count in used. With 45 used, 5 more and a limit of 50 the page is fed,
    // as reaching the limit is enough; with 2 line feeds used then restarts at 2.
    used += lines;
    if (used >= limit) {
        AddFormFeed();
        if (lineFeeds) AddLineFeed(lineFeeds);
        used = lineFeeds;
    }
}

int TPrnOut::lineRequest(unsigned n) {
    // The lines must fit as a block: with 48 of 50 used, 2 more fit and give 1, while 3 start a
    // new page and give 0. The cast keeps the sum signed. Unlike the break in AddLineFeed, this
    // one does not heed disableFormFeed.
    if (autoPage_ && counter_ + static_cast<long>(n) > pageLength_) {
        AddFormFeed();
        return 0;
    }
    return 1;
}

// ---- paging settings ------------------------------------------------------------------------

int TPrnOut::SetAutoPage(int on) {
    autoPage_ = on ? 1 : 0;
    // Setting the mode, on or off, also ends an earlier disableFormFeed.
    formFeed_ = 1;
    return autoPage_;
}

int TPrnOut::SetPageLengthForce(int on) {
    pageLengthForce_ = on ? 1 : 0;
    return pageLengthForce_;
}

void TPrnOut::SetSize(unsigned n) {
    if (n == 0) {
        int target = info_ ? info_->GetTarget() : 0;
        // Without a job the target is 0, so the test stops before info_ is used. The orientation
        // is read once, so a later change of the printer does not alter the page length.
        bool landscape = (target == ptPreview || target == ptPrinter) && info_->GetPrinterA() &&
                         info_->GetPrinterA()->IsLandscape();
        pageLength_ = landscape ? 30 : 50;
    } else {
        pageLength_ = static_cast<int>(n);
    }
}

int TPrnOut::SetCounter(unsigned n) {
    // Only the count changes; a page that is now full is fed by a later line feed or by
    // enableFormFeed.
    counter_ = static_cast<int>(n);
    return counter_;
}

void TPrnOut::enableFormFeed() {
    formFeed_ = 1;
    // Lines are still counted while form feeds are disabled, so a page that filled up meanwhile is
    // ended here.
    if (autoPage_ && counter_ >= pageLength_) AddFormFeed();
}

void TPrnOut::disableFormFeed() { formFeed_ = 0; }

int TPrnOut::EnableMultiPage(int n) {
    if (n <= 0) return 0;
    // A larger n is cut to MaxTablePages and still returns 1. The assignments below drop all lines
    // held from an earlier call.
    tableCount_ = n < MaxTablePages ? n : MaxTablePages;
    tableLines_.assign(static_cast<size_t>(tableCount_), TLine());
    tablePages_.assign(static_cast<size_t>(tableCount_), std::vector<TLine>());
    tableCurrent_ = 0;
    multiPage_ = 1;
    return 1;
}

int TPrnOut::SetPage(int i) {
    // An index outside the tables leaves the current one in force, yet it is what the method
    // returns.
    if (i >= 0 && i < tableCount_) tableCurrent_ = i;
    return i;
}

// ---- job header -----------------------------------------------------------------------------

void TPrnOut::AddNumberofCopies(int n) {
    // The count goes into the job, where PrintList reads it for target 2 after the list is made;
    // values below 1 are ignored.
    if (n >= 1 && info_) info_->SetNumofCopy(n);
}

void TPrnOut::AddImage(const char* pictureFile, int where, int layout, long x, long y, long width, long height,
                       int measure) {
    std::string item;
    // Seven numbers and then the file name, as in "0,1,10,20,300,200,0,logo.bmp". The name comes
    // last, so a comma in it cannot shift the numbers. The casts give the braced list one common
    // type.
    for (long v : {static_cast<long>(where), static_cast<long>(layout), x, y, width, height, static_cast<long>(measure)})
        item += std::to_string(v) + ",";
    item += pictureFile ? pictureFile : "";
    queue_->AddImage(item.c_str());
}

void TPrnOut::AddImage(const char* descriptionFile, const char* section) {
    // The leading "#" tells this form from the one that begins with a number.
    std::string item = "#";
    item += descriptionFile ? descriptionFile : "";
    item += ",";
    item += section ? section : "";
    queue_->AddImage(item.c_str());
}

void TPrnOut::AddImage(const char* folder, const char* fileName, const char* section) {
    std::string path = folder ? folder : "";
    // An empty folder gets no backslash, so the bare file name stays relative.
    if (!path.empty() && path.back() != '\\') path += '\\';
    path += fileName ? fileName : "";
    AddImage(path.c_str(), section);
}

// ---- manipulators ---------------------------------------------------------------------------

namespace pageout {

TPrnOut& linefeed(TPrnOut& out) { out.AddLineFeed(1); return out; }
TPrnOut& formfeed(TPrnOut& out) { out.AddFormFeed(); return out; }
TPrnOut& blank(TPrnOut& out) { out.AddBlank(1); return out; }
TPrnOut& header(TPrnOut& out) { out.AddTo(dfHeader); return out; }
TPrnOut& headline(TPrnOut& out) { out.AddTo(dfHeadLine); return out; }
TPrnOut& footer(TPrnOut& out) { out.AddTo(dfFooter); return out; }
TPrnOut& data(TPrnOut& out) { out.AddTo(dfData); return out; }
TPrnOut& cellseparator(TPrnOut& out) { out.AddCellSeparator(); return out; }
TPrnOut& cell2separator(TPrnOut& out) { out.AddCellDoubleSeparator(); return out; }
// The -1 keeps the form line set by SetDataFormLine.
TPrnOut& lineseparator(TPrnOut& out) { out.AddLineSeparator(-1); return out; }
TPrnOut& line2separator(TPrnOut& out) { out.AddLineDoubleSeparator(-1); return out; }
TPrnOut& enableformfeed(TPrnOut& out) { out.enableFormFeed(); return out; }
TPrnOut& disableformfeed(TPrnOut& out) { out.disableFormFeed(); return out; }

namespace {
// These functions give the methods the plain signature that a manipulator object can hold together
// with its argument.
TPrnOut& doForm(TPrnOut& o, int n) { o.SetDataFormLine(n); return o; }
TPrnOut& doDate(TPrnOut& o, long d) { o.AddDate(d); return o; }
// This manipulator gives hh:mm; seconds need a direct call of AddTime.
TPrnOut& doTime(TPrnOut& o, long t) { o.AddTime(t, 0); return o; }
TPrnOut& doCopy(TPrnOut& o, int n) { o.AddNumberofCopies(n); return o; }
TPrnOut& doVertical(TPrnOut& o, int k) { o.AddVerticalLine(k); return o; }
TPrnOut& doAutoPage(TPrnOut& o, bool on) { o.SetAutoPage(on); return o; }
TPrnOut& doPageLengthForce(TPrnOut& o, bool on) { o.SetPageLengthForce(on); return o; }
TPrnOut& doSize(TPrnOut& o, unsigned n) { o.SetSize(n); return o; }
TPrnOut& doCounter(TPrnOut& o, unsigned n) { o.SetCounter(n); return o; }
// The result is dropped, so a list code that must know whether a new page began calls lineRequest
// itself.
TPrnOut& doRequest(TPrnOut& o, unsigned n) { o.lineRequest(n); return o; }
// With an argument formfeed is a switch, not a page end, though switching on may feed a page that
// is already full.
TPrnOut& doFormFeedSwitch(TPrnOut& o, int on) {
    if (on) o.enableFormFeed();
    else o.disableFormFeed();
    return o;
}
TPrnOut& doLineFeed(TPrnOut& o, int n) { o.AddLineFeed(n); return o; }
// A negative count becomes 0; cast to unsigned it would ask for billions of cells.
TPrnOut& doBlank(TPrnOut& o, int n) { o.AddBlank(n > 0 ? static_cast<unsigned>(n) : 0); return o; }
// A null text adds the title token as a cell, any other text sets the title.
TPrnOut& doTitle(TPrnOut& o, const char* t) {
    if (t) o.AddPageTitle(t);
    else o.AddPageTitle();
    return o;
}
TPrnOut& doSubTitle(TPrnOut& o, const char* t) {
    if (t) o.AddPageSubTitle(t);
    else o.AddPageSubTitle();
    return o;
}
TPrnOut& doPaging(TPrnOut& o, const char* f) { o.AddPageNumber(f); return o; }
TPrnOut& doTotalPaging(TPrnOut& o, const char* f) { o.AddTotalPageNumber(f); return o; }
TPrnOut& doMultiPage(TPrnOut& o, int n) { o.EnableMultiPage(n); return o; }
TPrnOut& doPage(TPrnOut& o, int i) { o.SetPage(i); return o; }
TPrnOut& doWord(TPrnOut& o, long v, const char* z) { o.AddLong(v, z, nullptr); return o; }
TPrnOut& doStr(TPrnOut& o, const char* t, unsigned n) { o.AddStr(t, n); return o; }
TPrnOut& doReal(TPrnOut& o, double v, int d, const char* z) { o.AddDouble(v, d, z, nullptr); return o; }
}  // namespace

// Nothing reaches the stream until the returned object is applied to it. A text argument travels
// as a bare pointer, so the text must live until then.
prnoutmanip<int> form(int n) { return {doForm, n}; }
prnoutmanip<long> date(long d) { return {doDate, d}; }
prnoutmanip<long> time(long t) { return {doTime, t}; }
prnoutmanip<int> copy(int n) { return {doCopy, n}; }
prnoutmanip<int> verticalline(int kind) { return {doVertical, kind}; }
prnoutmanip<bool> autopage(bool on) { return {doAutoPage, on}; }
prnoutmanip<bool> pagelengthforce(bool on) { return {doPageLengthForce, on}; }
prnoutmanip<unsigned> size(unsigned n) { return {doSize, n}; }
prnoutmanip<unsigned> counter(unsigned n) { return {doCounter, n}; }
prnoutmanip<unsigned> request(unsigned n) { return {doRequest, n}; }
prnoutmanip<int> formfeed(int on) { return {doFormFeedSwitch, on}; }
prnoutmanip<int> linefeed(int n) { return {doLineFeed, n}; }
prnoutmanip<int> blank(int n) { return {doBlank, n}; }
prnoutmanip<const char*> title(const char* t) { return {doTitle, t}; }
prnoutmanip<const char*> subtitle(const char* t) { return {doSubTitle, t}; }
prnoutmanip<const char*> paging(const char* f) { return {doPaging, f}; }
prnoutmanip<const char*> totalpaging(const char* f) { return {doTotalPaging, f}; }
prnoutmanip<int> multipage(int n) { return {doMultiPage, n}; }
prnoutmanip<int> page(int i) { return {doPage, i}; }
prnoutmanip2<long, const char*> word(long v, const char* z) { return {doWord, v, z}; }
// The length follows AddStr: 4 takes all of "abc", 0 takes the whole text.
prnoutmanip2<const char*, unsigned> str(const char* t, unsigned n) { return {doStr, t, n}; }
prnoutmanip3<double, int, const char*> real(double v, int d, const char* z) { return {doReal, v, d, z}; }

}  // namespace pageout
