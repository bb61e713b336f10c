/*
 * Builds receipt lines in line_ and sends each finished one through emit, to the sink if one is
 * set, otherwise to the stream. AddField collects converted, padded and styled fields; PrintField
 * and PrintLine print the line and empty it. The profile values steer conversion, escape sequences
 * and the closing feed, so ReadProfile belongs before the first field.
 */
#include "tervix/lists/blockcontrol.h"

#include <algorithm>

#include "pageout/prnout.h"
#include "pageout/prnutil.h"
#include "pageout/xyprofile.h"

namespace {

constexpr char ESC = 27;

struct Sequences {
    std::string before, after;
};

Sequences styleSequences(int style, int printerType, int highlight) {
    auto esc = [](std::initializer_list<char> bytes) {
        std::string s(1, ESC);
        s.append(bytes.begin(), bytes.end());
        return s;
    };
    Sequences type1, every;
    switch (style) {
    case 1:
        type1 = {esc({'-', 1}), esc({'-', 0})};
        every = {esc({'-', '1'}), esc({'-', '0'})};
        break;
    case 2:
        type1 = {esc({'E', 1}), esc({'E', 0})};
        every = {esc({'E'}), esc({'F'})};
        break;
    case 3:
        if (!highlight) return {};
        type1 = {esc({'r', 1}), esc({'r', 0})};
        every = {esc({'4'}), esc({'5'})};
        break;
    default: return {};
    }
    // Type 1 gets both forms one after the other: style 2 starts with ESC E 1 and then ESC E.
    if (printerType == 1) return {type1.before + every.before, type1.after + every.after};
    return every;
}

}  // namespace

BlockControl::BlockControl(TPrnOut* stream) : stream_(stream) { ClearLine(); }

// The closing feed and cut go out here, so the stream or sink must still be alive.
BlockControl::~BlockControl() { Finish(); }

void BlockControl::ReadProfile(const char* iniPath, const char* section) {
    TXyProfile p(section && *section ? section : "BLOKK", iniPath ? iniPath : "");
    cutter = p.GetInt("CUTTER", 0);
    highlight = p.GetInt("HIGHLIGHT", 1);
    codePage = p.GetInt("CODEPAGE", 1);
    printerType = p.GetInt("TYPE", 0);
    lastLines = p.GetInt("LASTLINE", 7);
    lastLinesCutter = p.GetInt("LASTLINECUTTER", 7);
}

void BlockControl::ClearLine() { line_.clear(); }

void BlockControl::Convert(char* text) const {
    if (text) CodeConvert(text, codePage);
}
void BlockControl::Convert(std::string& text) const { CodeConvert(text, codePage); }

void BlockControl::AddField(int width, int align, const char* text, int style) {
    width = std::clamp(width, 0, kLineBytes);
    std::string t = text ? text : "";
    // Conversion comes before the cut, so the width counts bytes of the converted text.
    Convert(t);
    if (static_cast<int>(t.size()) > width) t.resize(static_cast<size_t>(width));
    Sequences seq = styleSequences(style, printerType, highlight);
    int pad = width - static_cast<int>(t.size());
    // "abc" in width 10 leaves a pad of 7: centred, it gets 3 blanks before and 4 after. Escape
    // bytes do not count in the pad.
    int before = 0;
    if (align == 2) before = pad;
    else if (align == 1 && pad >= 2) before = pad / 2;
    std::string field = std::string(static_cast<size_t>(before), ' ') + seq.before + t + seq.after +
                        std::string(static_cast<size_t>(pad - before), ' ');
    // The line holds at most kLineBytes: the rest of a field that does not fit is left out.
    size_t room = static_cast<size_t>(kLineBytes) - line_.size();
    // line_ grows only here, by at most room, so it stays within 63 bytes and the subtraction
    // above cannot wrap.
    line_ += field.substr(0, room);
}

void BlockControl::PrintField(int width, int align, const char* text, int style) {
    AddField(width, align, text, style);
    std::string printed = line_;
    // The printed line is 40 bytes: blanks make up a shorter one.
    printed.resize(kPrintedBytes, ' ');
    emit(printed);
    ClearLine();
}

void BlockControl::PrintLine() {
    emit(line_);
    ClearLine();
}

void BlockControl::Finish() {
    // With the defaults (no cutter, 7 lines) the loop and the final empty line make 8 line feeds.
    int feeds = cutter ? lastLinesCutter : lastLines;
    for (int i = 0; i < feeds; ++i) emit("");
    if (cutter) emit(printerType == 1 ? std::string{ESC, 'm'} : std::string{ESC, 'd', '1'});
    else emit("");
}

void BlockControl::emit(const std::string& line) {
    if (sink_) {
        sink_(line);
        return;
    }
    if (!stream_) return;
    if (!line.empty()) stream_->AddString(line);
    stream_->AddLineFeed();
}
