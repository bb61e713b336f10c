#include "pageout/prnqueue.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "pageout/printinfo.h"
#include "pageout/prnutil.h"
#include "platform/owl/printer.h"
#include "platform/sys/literal.h"

namespace {

const char kCellEnd = '\x7F';
const char kLineEnd[] = "\r\n";

// A text cut to `limit` characters, with each cell terminator and each line break (LF, CR LF
// or a lone CR) turned into one blank, so that no text can break the queue file's lines.
void putCleanText(std::string& out, const char* s, size_t limit) {
    if (!s) {
        out.clear();
        return;
    }
    // Most texts hold nothing to replace and are taken as they are: the scan stops at the end,
    // the limit or the first byte to replace.
    static const auto stops = [] {
        std::array<bool, 256> t{};
        for (unsigned char c : {'\0', '\r', '\n', static_cast<char>(kCellEnd)}) t[c] = true;
        return t;
    }();
    size_t n = 0;
    while (n < limit && !stops[static_cast<unsigned char>(s[n])]) ++n;
    if (n == limit || s[n] == '\0')
        out.assign(s, n);
    else
        out = OneLineText(std::string_view(s, strnlen(s, limit)), kCellEnd);
}

std::string cleanText(const char* s, size_t limit) {
    std::string t;
    putCleanText(t, s, limit);
    return t;
}

void appendNumber(std::string& out, int64_t n) {
    char num[24];
    out.append(num, static_cast<size_t>(std::to_chars(num, num + sizeof num, n).ptr - num));
}

// The bytes of a line of cells: for each cell its form line, ",", its text and the terminator.
void appendLine(std::string& out, const TLine& line) {
    // Room for the longest form line number, ',' and the terminator of each cell, and the line end.
    size_t room = 2;
    for (const TFormatString& cell : line) room += 12 + cell.GetLength();
    const size_t at = out.size();
    out.resize(at + room);
    char* p = out.data() + at;
    for (const TFormatString& cell : line) {
        p = std::to_chars(p, p + 10, cell.GetFormLine()).ptr;
        *p++ = ',';
        std::memcpy(p, cell.GetText(), cell.GetLength());
        p += cell.GetLength();
        *p++ = kCellEnd;
    }
    *p++ = '\r';
    *p++ = '\n';
    out.resize(static_cast<size_t>(p - out.data()));
}

// A text line: the prefix and the text made one line.
void appendText(std::string& out, const char* prefix, const std::string& text) {
    out += prefix;
    out += cleanText(text.c_str(), text.size());
    out += kLineEnd;
}

bool startsWith(const std::string& s, const char* prefix) { return s.compare(0, std::strlen(prefix), prefix) == 0; }

bool contains(const std::string& s, const char* what) { return s.find(what) != std::string::npos; }

// A line of cells: neither a page marker nor the start of a part.
bool isDataLine(const std::string& s) {
    return !(startsWith(s, "*") || startsWith(s, "header:") || startsWith(s, "headline:") ||
             startsWith(s, "footer:") || startsWith(s, "data:"));
}

}  // namespace

// ---- model ----------------------------------------------------------------------------------

void TFormatString::SetText(const char* text) { putCleanText(text_, text, MaxText); }

void TPage::SetName(const char* s) { name_ = cleanText(s, TPrnQueue::MaxName); }
void TPage::SetTitle(const char* s) { title_ = cleanText(s, TPrnQueue::MaxTitle); }
void TPage::SetSubTitle(const char* s) { subTitle_ = cleanText(s, TPrnQueue::MaxTitle); }

TPrnQueue::TPrnQueue(TPrintInfo* info) : info_(info) {
    if (!info_) status_ = pqPartsNotMade;
}

char* TPrnQueue::GetImage(int i) {
    if (i < 0 || i >= GetNumofImage()) return nullptr;
    return images_[static_cast<size_t>(i)].data();
}

void TPrnQueue::AddImage(const char* item) {
    if (!item || !*item || images_.size() >= MaxImages) return;
    images_.push_back(cleanText(item, std::strlen(item)));
}

void TPrnQueue::SetTitle(const char* s) { title_ = cleanText(s, MaxTitle); }
void TPrnQueue::SetSubTitle(const char* s) { subTitle_ = cleanText(s, MaxTitle); }
void TPrnQueue::SetName(const char* s) { name_ = cleanText(s, MaxName); }
void TPrnQueue::SetJob(const char* s) { job_ = cleanText(s, MaxName); }

// ---- writer ---------------------------------------------------------------------------------

namespace {
// Emptied lines kept for reuse: as many as the held pages take.
const size_t kSpareLines = TOutputQueue::MaxLinesPerPage * (TOutputQueue::MaxHeldPages + 1);
}  // namespace

TOutputQueue::TOutputQueue(TPrintInfo* info) : TPrnQueue(info) { spare_.reserve(kSpareLines); }

TOutputQueue::~TOutputQueue() {
    if (open_ && !closed_) Close();
}

void TOutputQueue::AddText(const char* text, int formLine) {
    try {
        line_.emplace_back(text, formLine);
    } catch (const std::bad_alloc&) {
        if (status_ == 0) status_ = pqNoMemory;
    }
}

// The current line goes to a part or page; the next one is a line of a written page, emptied,
// or a new one with room for as many cells.
void TOutputQueue::takeLine(std::vector<TLine>& part) {
    const size_t cells = line_.size();
    part.push_back(std::move(line_));
    if (!spare_.empty()) {
        line_ = std::move(spare_.back());
        spare_.pop_back();
    } else {
        line_ = TLine();
        line_.reserve(cells);
    }
}

void TOutputQueue::AddHeader() { takeLine(header_); }
void TOutputQueue::AddHeadLine() { takeLine(headLine_); }
void TOutputQueue::AddFooter() { takeLine(footer_); }

void TOutputQueue::AddLine() {
    try {
        takeLine(page_);
    } catch (const std::bad_alloc&) {
        if (status_ == 0) status_ = pqNoMemory;
        line_.clear();
    }
    if (page_.size() >= MaxLinesPerPage) AddPage(0);
}

void TOutputQueue::AddPage(int endLineFirst) {
    if (endLineFirst) AddLine();
    if (page_.empty()) return;
    if (!name_.empty()) page_.SetName(name_.c_str());
    if (!title_.empty()) page_.SetTitle(title_.c_str());
    if (!subTitle_.empty()) page_.SetSubTitle(subTitle_.c_str());
    // The next page keeps the number after this one's, its name and titles, and room for as
    // many lines; this page's lines move to the held pages.
    TPage next;
    next.SetNumber(page_.GetNumber() + 1);
    next.SetName(page_.GetName());
    next.SetTitle(page_.GetTitle());
    next.SetSubTitle(page_.GetSubTitle());
    // After an error nothing more is written, so the pages are not held either.
    try {
        next.reserve(page_.size());
        if (status_ == 0) pages_.push_back(std::move(page_));
    } catch (const std::bad_alloc&) {
        status_ = pqNoMemory;
    }
    page_ = std::move(next);
    if (pages_.size() > MaxHeldPages) WritePages();
}

void TOutputQueue::fail(int status) {
    if (status_ == 0) status_ = status;
    pages_.clear();
}

void TOutputQueue::WritePages() {
    if (status_ != 0 || closed_) return;
    if (!open_) {
        if (!queue_.Open(info_->GetQueueFile(), TFile::WriteOnly | TFile::Create)) {
            fail(pqWriteOpen);
            return;
        }
        index_.Open(info_->GetQueueIndex(), TFile::WriteOnly | TFile::Create);
        open_ = true;
    }
    // The bytes of this call are gathered and written at once. An index entry is the offset of
    // the bytes after its page marker: where the queue file stands now and what comes before.
    out_.clear();
    indexOut_.clear();
    const int64_t at = queue_.Position();
    if (!headerWritten_) {
        headerWritten_ = true;
        appendText(out_, "", "XyZdIriziQueue");
        appendText(out_, "Form : ", info_->GetFormFile());
        appendText(out_, "Section : ", info_->GetFormFileSection());
        for (size_t i = 0; i < images_.size(); ++i) {
            std::string prefix = "Image" + std::to_string(i) + " : ";
            appendText(out_, prefix.c_str(), images_[i]);
        }
        appendText(out_, "Copies : ", std::to_string(info_->GetNumofCopy()));
        if (!job_.empty()) appendText(out_, "Job : ", job_);
        appendText(out_, "", ";");
        appendText(out_, "", "header:");
        for (const TLine& l : header_) appendLine(out_, l);
        appendText(out_, "", "headline:");
        for (const TLine& l : headLine_) appendLine(out_, l);
        appendText(out_, "", "footer:");
        for (const TLine& l : footer_) appendLine(out_, l);
        appendText(out_, "", "data:");
    }
    for (const TPage& page : pages_) {
        out_ += '*';
        appendNumber(out_, page.GetNumber());
        out_ += '*';
        out_ += kLineEnd;
        if (index_.IsOpen()) {
            appendNumber(indexOut_, at + static_cast<int64_t>(out_.size()));
            indexOut_ += kLineEnd;
        }
        if (*page.GetName()) appendText(out_, "name:", page.GetName());
        if (*page.GetTitle()) appendText(out_, "title:", page.GetTitle());
        if (*page.GetSubTitle()) appendText(out_, "subtitle:", page.GetSubTitle());
        for (const TLine& l : page) appendLine(out_, l);
    }
    queue_.Write(out_);
    if (!indexOut_.empty()) index_.Write(indexOut_);
    // The written lines, emptied, serve the lines to come.
    for (TPage& page : pages_)
        for (TLine& l : page) {
            if (spare_.size() >= kSpareLines) break;
            l.clear();
            spare_.push_back(std::move(l));
        }
    pages_.clear();
    if (!queue_.Good()) fail(pqWriteFailed);
}

void TOutputQueue::Close() {
    if (closed_) return;
    WritePages();
    if (open_) {
        const std::string count = std::to_string(page_.GetNumber() - 1);
        if (status_ == 0) queue_.Write("*end*\r\n" + count + kLineEnd);
        if (!queue_.Good()) fail(pqWriteFailed);
        if (!queue_.Close()) fail(pqCloseFailed);
        if (index_.IsOpen()) {
            if (status_ == 0 && index_.Good()) index_.Write("end\r\n" + count + kLineEnd);
            index_.Close();
        }
    }
    open_ = false;
    closed_ = true;
}

std::string QueueStatusText(int status, const char* fileName) {
    const char* text = nullptr;
    switch (status) {
        case pqWriteOpen: case 2113: text = "output 'QUEUE' file-t nem lehet létrehozni(megnyitni) vagy abba írni!"_cp; break;
        case pqWriteFailed: case pqCloseFailed: text = "output 'QUEUE' file kezelése közben hiba lépett fel!"_cp; break;
        case pqReadOpen: case 2122: case 2123: case 2124: text = "input 'QUEUE' file kezelése alatt hiba lépett fel!"_cp; break;
        default: return std::string();
    }
    // At most 58 characters of the name, so that the message fits its dialog line.
    std::string name = fileName ? fileName : "";
    if (name.size() > 58) name.resize(58);
    return "A(z) " + name + " " + text;
}

// ---- reader ---------------------------------------------------------------------------------

TInputQueue::TInputQueue(TPrintInfo* info) : TPrnQueue(info) {
    if (status_ != 0) return;
    if (!queue_.Open(info_->GetQueueFile(), TFile::ReadOnly)) {
        status_ = pqReadOpen;
        return;
    }
    open_ = true;
    index_.Open(info_->GetQueueIndex(), TFile::ReadOnly);

    // File header.
    std::string l;
    readLine(l);
    if (readLine(l) && l.size() > 7) info_->SetFormFile(l.c_str() + 7);
    if (readLine(l) && l.size() > 10) info_->SetFormFileSection(l.c_str() + 10);
    bool more = readLine(l);
    while (more && startsWith(l, "Image")) {
        if (l.size() > 9) AddImage(l.c_str() + 9);
        more = readLine(l);
    }
    if (!more || !takeCopies(l)) {
        status_ = pqBadCopies;
        return;
    }
    more = readLine(l);
    if (more && startsWith(l, "Job")) {
        if (l.size() > 6) SetJob(l.c_str() + 6);
        readLine(l);
    }

    // Page template.
    header_.clear();
    headLine_.clear();
    footer_.clear();
    if (readLine(l) && startsWith(l, "header:")) {
        std::string stop;
        readPartLines(header_, stop);
        readPartLines(headLine_, stop);
        readPartLines(footer_, stop);
    }

    readPageCount();
    if (count_ < 1) return;
    if (index_.IsOpen()) {
        load(1);
        return;
    }
    // Without an index: page 1 starts after the "*1*" marker that follows "data:".
    queue_.Seek(0);
    bool found = false;
    while (readLine(l))
        if (startsWith(l, "data:")) break;
    while (readLine(l))
        if (l == "*1*") {
            found = true;
            break;
        }
    if (found) {
        loadPageHere(1);
        current_ = 1;
    }
}

bool TInputQueue::readLine(std::string& line) { return queue_.ReadLine(line); }

// The copies line: "Copies : " and the count. A count below 1 (or none) leaves the job's copies
// as they are; a line of another kind, or a count above the print dialog's limit, refuses the
// file, so that a damaged header cannot make the job print without end.
bool TInputQueue::takeCopies(const std::string& line) {
    static const char prefix[] = "Copies : ";
    if (!startsWith(line, prefix)) return false;
    // strtol gives LONG_MAX for a count too long for it, so that is refused as well.
    long n = std::strtol(line.c_str() + sizeof prefix - 1, nullptr, 10);
    if (n > TPrintDialog::MaxCopies) return false;
    if (n >= 1) info_->SetNumofCopy(static_cast<int>(n));
    return true;
}

void TInputQueue::parseDataLine(const std::string& text, TLine& line) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(kCellEnd, start);
        if (end == std::string::npos) {
            status_ = pqTextAfterCell;
            return;
        }
        std::string cellText = text.substr(start, std::min<size_t>(end - start, 255));
        size_t comma = cellText.find(',');
        if (comma == std::string::npos)
            line.emplace_back("", 0);
        else
            line.emplace_back(cellText.c_str() + comma + 1, std::atoi(cellText.substr(0, comma).c_str()));
        start = end + 1;
    }
}

void TInputQueue::readPartLines(std::vector<TLine>& part, std::string& stop) {
    std::string l;
    while (readLine(l)) {
        if (!isDataLine(l)) {
            stop = l;
            return;
        }
        TLine line;
        parseDataLine(l, line);
        part.push_back(std::move(line));
    }
    stop.clear();
}

void TInputQueue::readPageCount() {
    long count = 0;
    std::string l;
    if (index_.IsOpen()) {
        int64_t len = index_.Length();
        index_.Seek(len > 16 ? 16 : 0);
        while (index_.ReadLine(l)) {
            if (contains(l, "end")) {
                if (index_.ReadLine(l)) count = std::atol(l.c_str());
                break;
            }
        }
    }
    if (count <= 0) {
        // The "*end*" line near the end of the queue file; only a whole line counts, so a cell
        // text holding "*end*" on the last data line is not taken for it.
        count = 0;
        int64_t len = queue_.Length();
        int64_t from = len > 64 ? len - 64 : 0;
        std::string tail(static_cast<size_t>(len - from), '\0');
        queue_.Seek(from);
        tail.resize(queue_.Read(tail.data(), static_cast<uint32_t>(tail.size())));
        for (size_t p = tail.rfind("*end*"); p != std::string::npos; p = p ? tail.rfind("*end*", p - 1) : std::string::npos) {
            bool lineStart = p > 0 ? tail[p - 1] == '\n' : from == 0;
            size_t after = p + 5;
            if (after < tail.size() && tail[after] == '\r') ++after;
            if (lineStart && after < tail.size() && tail[after] == '\n') {
                count = std::atol(tail.c_str() + after + 1);
                break;
            }
        }
    }
    count_ = count > 0 ? static_cast<int>(count) : 0;
    info_->SetNumofPage(count_);
}

bool TInputQueue::loadOffsets() {
    offsetsLoaded_ = true;
    offsets_.clear();
    if (index_.IsOpen()) {
        std::string l;
        index_.Seek(0);
        while (index_.ReadLine(l)) {
            if (contains(l, "end")) break;
            offsets_.push_back(std::atoll(l.c_str()));
        }
    }
    if (!index_.IsOpen() || offsets_.size() != static_cast<size_t>(count_)) rebuildOffsets();
    return status_ == 0;
}

void TInputQueue::rebuildOffsets() {
    offsets_.clear();
    queue_.Seek(0);
    std::string l;
    int expected = 1;
    while (readLine(l)) {
        if (l.empty() || l[0] != '*') continue;
        size_t close = l.find('*', 1);
        if (close == std::string::npos) continue;
        std::string mark = l.substr(1, close - 1);
        if (mark == "end") break;
        if (mark != std::to_string(expected)) {
            status_ = pqBadPageMarker;
            break;
        }
        offsets_.push_back(queue_.Position());
        ++expected;
    }
    count_ = static_cast<int>(offsets_.size());
    info_->SetNumofPage(count_);
}

void TInputQueue::loadPageHere(int n) {
    page_.clear();
    page_.SetNumber(n);
    page_.SetName("");
    page_.SetTitle("");
    page_.SetSubTitle("");
    std::string l;
    bool have = readLine(l);
    if (have && startsWith(l, "name:")) {
        page_.SetName(l.c_str() + 5);
        have = readLine(l);
    }
    if (have && startsWith(l, "title:")) {
        page_.SetTitle(l.c_str() + 6);
        have = readLine(l);
    }
    if (have && startsWith(l, "subtitle:")) {
        page_.SetSubTitle(l.c_str() + 9);
        have = readLine(l);
    }
    while (have && isDataLine(l)) {
        TLine line;
        parseDataLine(l, line);
        page_.push_back(std::move(line));
        have = readLine(l);
    }
    SetName(page_.GetName());
    SetTitle(page_.GetTitle());
    SetSubTitle(page_.GetSubTitle());
}

int TInputQueue::load(int n) {
    if (status_ != 0 || !open_) return 0;
    if (!offsetsLoaded_ && !loadOffsets()) return 0;
    if (n < 1 || n > count_) {
        status_ = pqNoSuchPage;
        return 0;
    }
    if (queue_.Seek(offsets_[static_cast<size_t>(n - 1)]) < 0) {
        status_ = pqNoSuchPage;
        return 0;
    }
    loadPageHere(n);
    current_ = n;
    return 1;
}

int TInputQueue::FirstPage() { return load(1); }
int TInputQueue::LastPage() { return load(count_); }
int TInputQueue::NextPage() { return load(current_ + 1); }
int TInputQueue::PrevPage() { return load(current_ - 1); }
int TInputQueue::GotoPage(int n) { return load(n); }
