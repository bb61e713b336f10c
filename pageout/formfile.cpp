/*
 * Reads a form and the font table from an ini file into memory and writes them back. Loading goes
 * through readOnce, which keeps the file's content in source_ for readKey, while Save gives
 * writeKey, keysOf and keyExists a pending content in batch_. With their pointer null, these
 * helpers use the profile functions directly. To build a form in memory, AddFormat gathers cells
 * in work_ until AddHeader, AddHeadline, AddFooter or AddData stores them as one line of a part.
 * Save empties the model, so it must be loaded or built again before the next Save.
 */
#include "pageout/formfile.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "pageout/printinfo.h"
#include "pageout/xyprofile.h"
#include "platform/sys/ansistring.h"
#include "platform/sys/inifiles.h"
#include "platform/sys/profile.h"

namespace {

const char kSetup[] = "SETUP";

// `limit` counts characters without the terminator, so a caller passes at most the array size less
// one, as with 195 for the 196 bytes of FileName.
void copyCut(char* dst, const char* src, unsigned limit) { xstrncpy(dst, src, limit + 1); }

// Appends a copy of `item`; when it cannot be stored, `status` becomes 1002 and the result is
// false.
template <class List, class Item>
bool append(List& list, const Item& item, int& status) {
    try {
        list.push_back(item);
        return true;
    } catch (const std::bad_alloc&) {
        // Nothing in this class sets the status back to 0, so after one failed append isOK stays
        // false for the life of the object.
        status = 1002;
        return false;
    }
}

// A format of "Font%%%d" with n = 1 gives "Font%1", the key of the companion text, next to
// "Font#1" for the font itself.
std::string keyName(const char* format, int n) {
    char key[48];
    std::snprintf(key, sizeof key, format, n);
    return key;
}

// The fields of a cell text split at ','.
std::vector<std::string> splitFields(const std::string& text) {
    // Empty fields are kept so that positions hold: "5,,7" gives three fields and an empty text
    // gives one empty field.
    std::vector<std::string> f;
    size_t start = 0;
    for (;;) {
        size_t comma = text.find(',', start);
        f.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return f;
}

// Parsing stops at the first character that is not part of a number, and an empty field counts as
// 0.
int32_t number(const std::string& field) { return static_cast<int32_t>(std::strtol(field.c_str(), nullptr, 10)); }

}  // namespace

// ---- model ----------------------------------------------------------------------------------

bool TFormat::operator==(const TFormat& o) const {
    return Flags == o.Flags && Align == o.Align && X == o.X && Y == o.Y && Width == o.Width && Height == o.Height &&
           Color == o.Color && BkColor == o.BkColor && LineWidth == o.LineWidth;
}

TFormatFont::TFormatFont() : Flags(0), Pitch(10.0f), Size(12), HasLogFont(0) {
    // Zeroing the whole structure first matters because operator== compares logical fonts with
    // memcmp, which would also see leftover bytes.
    std::memset(Name, 0, sizeof Name);
    std::memset(&LogFont, 0, sizeof LogFont);
    LogFont.lfHeight = -16;
    LogFont.lfWeight = FW_NORMAL;
    LogFont.lfOutPrecision = 3;
    LogFont.lfClipPrecision = 2;
    LogFont.lfQuality = 1;
    LogFont.lfPitchAndFamily = 49;
}

bool TFormatFont::operator==(const TFormatFont& o) const {
    // Name takes no part in either comparison, so fonts that differ in their companion text alone
    // are equal.
    if (HasLogFont) return std::memcmp(&LogFont, &o.LogFont, sizeof LogFont) == 0;
    return Flags == o.Flags && Pitch == o.Pitch && Size == o.Size &&
           std::strncmp(LogFont.lfFaceName, o.LogFont.lfFaceName, sizeof LogFont.lfFaceName) == 0;
}

// ---- construction ---------------------------------------------------------------------------

TFormatFile::TFormatFile(TPrintInfo* info, int load) {
    // Both names start empty so that a null `info` leaves an object without a file. Init has to
    // come last, because loading already needs the file name and section.
    FileName[0] = 0;
    Section[0] = 0;
    if (info) {
        copyCut(FileName, info->GetFormFile(), 195);
        copyCut(Section, info->GetFormFileSection(), 127);
    }
    Init(load);
}

TFormatFile::TFormatFile(const char* file, const char* section, int load) {
    copyCut(FileName, file ? file : "", 195);
    copyCut(Section, section ? section : "", 127);
    Init(load);
}

void TFormatFile::Init(int load) {
    QueueId[0] = 0;
    FormatName[0] = 0;
    // Going through readOnce lets the version key, the fonts and the form come from a single
    // reading of the file.
    if (load) readOnce(&TFormatFile::loadAll);
}

// ---- reading --------------------------------------------------------------------------------

int TFormatFile::readOnce(int (TFormatFile::*load)()) {
    // A nested call finds source_ set and runs at once. That lets Load, LoadFont and LoadFormat be
    // called alone or from one another without reading the file twice.
    if (source_) return (this->*load)();
    sys::IniData content;
    content.Load(sys::ProfilePath(AnsiString(FileName)));
    // Clears source_ on every way out, exceptions included. Declared after `content`, it is
    // destroyed first, so source_ does not outlive the content it points to.
    struct Reset {
        const sys::IniData*& source;
        ~Reset() { source = nullptr; }
    } reset{source_};
    source_ = &content;
    return (this->*load)();
}

int TFormatFile::loadAll() {
    if (FileName[0]) copyCut(QueueId, readKey(kSetup, "Version", 62).c_str(), 62);
    return Load();
}

std::string TFormatFile::readKey(const char* section, const char* key, size_t limit) const {
    if (!source_) {
        // The extra byte is for the terminator, which the returned count leaves out. A missing key
        // yields an empty string, and the numbered loops of the loaders take that as the end of
        // their list.
        std::string buf(limit + 1, '\0');
        uint32_t n = GetPrivateProfileString(section, key, "", buf.data(), static_cast<uint32_t>(buf.size()), FileName);
        buf.resize(n);
        return buf;
    }
    AnsiString value;
    if (!source_->Read(section, key, value)) return std::string();
    // The profile functions strip the quotes around a value themselves; here it has to be done
    // before the length is cut, so that both ways give the same text.
    std::string text = sys::UnquoteProfileValue(value).str();
    if (text.size() > limit) text.resize(limit);
    return text;
}

int TFormatFile::Load() {
    // Starts over inside readOnce, so the code below runs with source_ set and the nested loads
    // share its content.
    if (!source_) return readOnce(&TFormatFile::Load);
    New();
    int r = LoadFont();
    if (r) r = LoadFormat();
    return r;
}

// The names, Status and savedFonts_ are left alone. The next SaveFont still needs savedFonts_ to
// know which font keys an earlier save wrote.
void TFormatFile::New() {
    work_.clear();
    header_.clear();
    headLine_.clear();
    footer_.clear();
    data_.clear();
    fonts_.clear();
}

int TFormatFile::LoadFont() {
    if (!FileName[0]) return 0;
    if (!source_) return readOnce(&TFormatFile::LoadFont);
    fonts_.clear();
    // Keys are numbered from 1 without gaps: if "Font#3" is missing or empty, "Font#4" is not
    // reached.
    for (int n = 1;; ++n) {
        std::string line = readKey(kSetup, keyName("Font#%d", n).c_str(), 1022);
        if (line.empty()) break;
        std::string name = readKey(kSetup, keyName("Font%%%d", n).c_str(), 62);
        if (name.size() > 31) name.resize(31);
        AnalyseFontLine(line.c_str(), name.c_str());
    }
    return 1;
}

// Needs at least three commas, otherwise it adds no font and returns 0. "1,10.00,12,Arial" gives
// Flags 1, Pitch 10, Size 12 and the face name, with HasLogFont left 0. A fourth comma sets
// HasLogFont, and the text after it fills the logical font.
int TFormatFile::AnalyseFontLine(const char* text, const char* name) {
    if (!text) return 0;
    TFormatFont font;
    std::string t = text;
    size_t c1 = t.find(',');
    if (c1 == std::string::npos) return 0;
    font.Flags = static_cast<uint32_t>(std::strtoul(t.substr(0, c1).c_str(), nullptr, 10));
    size_t c2 = t.find(',', c1 + 1);
    if (c2 == std::string::npos) return 0;
    font.Pitch = std::strtof(t.substr(c1 + 1, c2 - c1 - 1).c_str(), nullptr);
    size_t c3 = t.find(',', c2 + 1);
    if (c3 == std::string::npos) return 0;
    font.Size = number(t.substr(c2 + 1, c3 - c2 - 1));
    size_t c4 = t.find(',', c3 + 1);
    std::string face = t.substr(c3 + 1, c4 == std::string::npos ? std::string::npos : c4 - c3 - 1);
    copyCut(font.LogFont.lfFaceName, face.c_str(), 31);
    if (c4 != std::string::npos) {
        font.HasLogFont = 1;
        std::vector<std::string> f = splitFields(t.substr(c4 + 1));
        LOGFONTA& lf = font.LogFont;
        // The order of these two tables has to match the order in which SaveFont prints the
        // fields: five long values, then eight byte values.
        int32_t* longs[5] = {&lf.lfHeight, &lf.lfWidth, &lf.lfEscapement, &lf.lfOrientation, &lf.lfWeight};
        uint8_t* bytes[8] = {&lf.lfItalic,       &lf.lfUnderline,     &lf.lfStrikeOut, &lf.lfCharSet,
                             &lf.lfOutPrecision, &lf.lfClipPrecision, &lf.lfQuality,   &lf.lfPitchAndFamily};
        // Fields 0 to 4 go to the long values and 5 to 12 to the bytes. Missing fields keep the
        // values set by the constructor, and fields past the thirteenth are ignored.
        for (size_t i = 0; i < f.size() && i < 13; ++i) {
            if (i < 5)
                *longs[i] = number(f[i]);
            else
                *bytes[i - 5] = static_cast<uint8_t>(number(f[i]));
        }
    }
    copyCut(font.Name, name ? name : "", 31);
    return AddFonts(font) ? 1 : 0;
}

int TFormatFile::loadPart(TFormatLines& part, const char* keyFormat) {
    part.clear();
    for (int n = 1;; ++n) {
        std::string text = readKey(Section, keyName(keyFormat, n).c_str(), MaxLineText);
        if (text.empty()) break;
        TFormatLine line;
        // The result is not looked at: a line that breaks off at an incomplete cell is kept with
        // the cells before it, and a ";" line is kept without cells, so the numbering of later
        // lines does not shift.
        AnalyseLine(text.c_str(), line);
        if (!append(part, line, Status)) return 0;
    }
    return 1;
}

int TFormatFile::LoadFormat() {
    if (!FileName[0] && !Section[0]) return 0;
    if (!source_) return readOnce(&TFormatFile::LoadFormat);
    // The results of the four calls are not looked at. When a line cannot be stored, that shows in
    // Status and isOK, not in the return value.
    loadPart(header_, "HEADER#%d");
    loadPart(headLine_, "HEADLINE#%d");
    loadPart(footer_, "FOOTER#%d");
    loadPart(data_, "DATA#%d");
    return 1;
}

// Cells are appended to `line`, which is not cleared first. "0,1,0,5,3,20;0,2,2,0,0,10,4;" gives
// two cells: the first has six fields and keeps Height 0, the second has Height 4. A text that
// begins with ';' adds no cell.
int TFormatFile::AnalyseLine(const char* text, TFormatLine& line) {
    if (!text || text[0] == ';') return 1;
    std::string t = text;
    size_t start = 0;
    while (start < t.size()) {
        size_t semi = t.find(';', start);
        if (semi == std::string::npos) break;  // text after the last ';' is dropped
        std::vector<std::string> f = splitFields(t.substr(start, semi - start));
        start = semi + 1;
        if (f.size() < 6) break;  // an incomplete cell ends the line
        TFormat cell;
        cell.Flags = number(f[0]);
        cell.Font = number(f[1]);
        cell.Align = number(f[2]);
        cell.X = number(f[3]);
        cell.Y = number(f[4]);
        cell.Width = number(f[5]);
        // The optional fields keep the defaults of TFormat when absent. MakeFormatLine relies on
        // this when it leaves out default colours.
        if (f.size() > 6) cell.Height = number(f[6]);
        if (f.size() > 7) cell.Color = number(f[7]);
        if (f.size() > 8) cell.BkColor = number(f[8]);
        if (!append(line, cell, Status)) return 0;
    }
    return 1;
}

// ---- writing --------------------------------------------------------------------------------

int TFormatFile::Save() {
    int r = 0;
    if (FileName[0]) {
        // SaveFont changes savedFonts_ while its keys are still in the pending content, so the old
        // count is kept for the case that the file is not written.
        const int savedBefore = savedFonts_;
        bool written = sys::UpdateIniFile(sys::ProfilePath(AnsiString(FileName)), [&](sys::IniData& data) {
            // Set just for the length of this callback, so that later calls to the single save
            // methods go to the file again and not to a content that is gone.
            batch_ = &data;
            r = SaveFont();
            if (r) r = SaveFormat();
            batch_ = nullptr;
        });
        if (!written) {
            r = 0;
            savedFonts_ = savedBefore;  // the file kept what it held
        }
    }
    // Runs on failure and without a file name too, so a caller that wants to retry has to build
    // the model again.
    New();
    return r;
}

bool TFormatFile::writeKey(const char* section, const char* key, const char* value) {
    // Changes to the pending content report success here; whether they reach the file is known
    // from the result of UpdateIniFile in Save.
    if (batch_) {
        if (value)
            batch_->Write(section, key, value);
        else
            batch_->DeleteKey(section, key);
        return true;
    }
    return WritePrivateProfileString(section, key, value, FileName) != 0;
}

std::vector<std::string> TFormatFile::keysOf(const char* section) {
    std::vector<std::string> names;
    if (batch_) {
        for (const AnsiString& k : batch_->Keys(section)) names.push_back(k.str());
        return names;
    }
    // With a null key the profile function returns the key names, each ended by a null character,
    // with one more null after the last. A list that was cut returns the buffer size less two, so
    // the loop doubles the buffer, 4096 to 8192 and so on, until the count stays below that.
    std::string keys(4096, '\0');
    for (;;) {
        uint32_t n = GetPrivateProfileString(section, nullptr, "", keys.data(), static_cast<uint32_t>(keys.size()), FileName);
        if (n + 2 < keys.size()) break;
        keys.assign(keys.size() * 2, '\0');
    }
    for (const char* k = keys.c_str(); *k; k += std::strlen(k) + 1) names.emplace_back(k);
    return names;
}

bool TFormatFile::keyExists(const char* section, const char* key) {
    if (batch_) return batch_->ValueExists(section, key);
    // Looks through the names because a read value cannot tell a missing key from an empty one.
    // Case is ignored, as in ini files.
    for (const std::string& k : keysOf(section))
        if (sys::SameTextIC(k, key)) return true;
    return false;
}

// Deletes the keys "<prefix><n>" of a section with n above `last`, so that a save with fewer
// entries than the file held leaves no stale entries to be read back.
bool TFormatFile::removeKeysAbove(const char* section, const char* prefix, int last) {
    bool ok = true;
    size_t plen = std::strlen(prefix);
    // keysOf returns its own list, so deleting keys in the loop does not disturb it. With prefix
    // "DATA#" and `last` 3, "DATA#4" and "data#12" go, while "DATA#3", "DATA#" and "DATA#4x" stay.
    for (const std::string& k : keysOf(section)) {
        if (k.size() <= plen || !sys::StartsWithIC(k, prefix)) continue;
        bool numeric = true;
        for (size_t i = plen; i < k.size(); ++i)
            if (!std::isdigit(static_cast<unsigned char>(k[i]))) numeric = false;
        if (!numeric || std::atol(k.c_str() + plen) <= last) continue;
        if (!writeKey(section, k.c_str(), nullptr)) ok = false;
    }
    return ok;
}

int TFormatFile::SaveFont() {
    if (!FileName[0]) return 0;
    bool ok = writeKey(kSetup, "Version", "1.00");
    int n = 0;
    for (const TFormatFont& font : fonts_) {
        ++n;
        char text[512];
        // These fields are in the order AnalyseFontLine expects, and the number of commas decides
        // how the text is read back: with three there is no logical font, with more there is one.
        int len = std::snprintf(text, sizeof text, "%u,%.2f,%d,%s", font.Flags, static_cast<double>(font.Pitch), font.Size,
                                font.LogFont.lfFaceName);
        if (font.HasLogFont) {
            const LOGFONTA& lf = font.LogFont;
            std::snprintf(text + len, sizeof text - static_cast<size_t>(len), ",%d,%d,%d,%d,%d,%u,%u,%u,%u,%u,%u,%u,%u",
                          lf.lfHeight, lf.lfWidth, lf.lfEscapement, lf.lfOrientation, lf.lfWeight, lf.lfItalic,
                          lf.lfUnderline, lf.lfStrikeOut, lf.lfCharSet, lf.lfOutPrecision, lf.lfClipPrecision,
                          lf.lfQuality, lf.lfPitchAndFamily);
        }
        if (!writeKey(kSetup, keyName("Font#%d", n).c_str(), text)) ok = false;
        std::string companion = keyName("Font%%%d", n);
        if (font.Name[0]) {
            if (!writeKey(kSetup, companion.c_str(), font.Name)) ok = false;
        } else if (keyExists(kSetup, companion.c_str())) {
            // An old companion text would otherwise be read back with this font.
            if (!writeKey(kSetup, companion.c_str(), nullptr)) ok = false;
        }
    }
    // Fonts above this save's own that this object wrote in its previous save; the rest of the
    // table may belong to other forms of the file.
    for (int stale = n + 1; stale <= savedFonts_; ++stale) {
        // The font line and its companion go together. After a save of five fonts and now one of
        // three, the outer loop runs for 4 and 5.
        for (const char* format : {"Font#%d", "Font%%%d"}) {
            const std::string key = keyName(format, stale);
            if (keyExists(kSetup, key.c_str()) && !writeKey(kSetup, key.c_str(), nullptr)) ok = false;
        }
    }
    savedFonts_ = n;
    return ok ? 1 : 0;
}

int TFormatFile::SaveFormat() {
    if (!FileName[0] || !Section[0]) return 0;
    bool ok = true;
    // An empty FormatName leaves the "NAME" key of the file as it is.
    if (FormatName[0] && !writeKey(Section, "NAME", FormatName)) ok = false;
    struct {
        const TFormatLines& part;
        const char* format;
        const char* prefix;
    } parts[] = {{header_, "HEADER#%d", "HEADER#"},
                 {headLine_, "HEADLINE#%d", "HEADLINE#"},
                 {footer_, "FOOTER#%d", "FOOTER#"},
                 {data_, "DATA#%d", "DATA#"}};
    for (const auto& p : parts) {
        // The lines are numbered from 1 and written first, then higher numbers are removed. An
        // empty part writes nothing and has its old lines removed, because `last` is then 0.
        if (!writePart(p.part, p.format, 1)) ok = false;
        if (!removeKeysAbove(Section, p.prefix, static_cast<int>(p.part.size()))) ok = false;
    }
    return ok ? 1 : 0;
}

// With `first` 4, two lines are written under numbers 4 and 5. A failed line does not stop the
// rest; it just turns the result to 0.
int TFormatFile::writePart(const TFormatLines& part, const char* keyFormat, int first) {
    bool ok = true;
    for (size_t i = 0; i < part.size(); ++i)
        if (!WriteFormatLine(Section, keyName(keyFormat, first + static_cast<int>(i)).c_str(), part[i])) ok = false;
    return ok ? 1 : 0;
}

// Unlike SaveFormat, these four remove no stale keys and leave the model filled. `first` lets a
// part be written after lines the section already holds.
int TFormatFile::SaveHeader(int first) { return FileName[0] && Section[0] ? WriteFormatHeader(header_, first) : 0; }
int TFormatFile::SaveHeadline(int first) { return FileName[0] && Section[0] ? WriteFormatHeadLine(headLine_, first) : 0; }
int TFormatFile::SaveFooter(int first) { return FileName[0] && Section[0] ? WriteFormatFooter(footer_, first) : 0; }
int TFormatFile::SaveData(int first) { return FileName[0] && Section[0] ? WriteFormatData(data_, first) : 0; }

int TFormatFile::WriteFormatHeader(TFormatHeader& part, int first) { return writePart(part, "HEADER#%d", first); }
int TFormatFile::WriteFormatHeadLine(TFormatHeadLine& part, int first) { return writePart(part, "HEADLINE#%d", first); }
int TFormatFile::WriteFormatFooter(TFormatFooter& part, int first) { return writePart(part, "FOOTER#%d", first); }
int TFormatFile::WriteFormatData(TFormatData& part, int first) { return writePart(part, "DATA#%d", first); }

int TFormatFile::WriteFormatLine(const char* section, const char* key, const TFormatLine& line) {
    // Has to start as an empty string, since MakeFormatLine finds the place to append with strlen.
    char text[MaxLineText + 1];
    text[0] = 0;
    for (const TFormat& cell : line)
        if (!MakeFormatLine(text, cell)) break;  // the line holds at most 1023 characters: whole cells only
    // A line without cells is written as ";" so that it reads back as an empty line instead of
    // ending the part.
    if (!text[0]) std::strcpy(text, ";");
    return writeKey(section, key, text) ? 1 : 0;
}

int TFormatFile::MakeFormatLine(char* text, const TFormat& cell) {
    // Nine numbers of up to 11 characters with their separators need 108 bytes and a terminator,
    // so 160 is enough.
    char c[160];
    int len = std::snprintf(c, sizeof c, "%d,%d,%d,%d,%d,%d,%d", cell.Flags, cell.Font, cell.Align, cell.X, cell.Y,
                            cell.Width, cell.Height);
    // Fields are told apart by position, so a background that is not white forces the text colour
    // out as well: black on background 255 ends in ",0,255;". With both at their defaults neither
    // is written, as in "0,1,0,0,0,10,0;".
    if (cell.Color != 0 || cell.BkColor != 16777215)
        len += std::snprintf(c + len, sizeof c - static_cast<size_t>(len), ",%d", cell.Color);
    if (cell.BkColor != 16777215) len += std::snprintf(c + len, sizeof c - static_cast<size_t>(len), ",%d", cell.BkColor);
    c[len++] = ';';
    c[len] = 0;
    size_t have = std::strlen(text);
    // Checked before copying, so a cell that does not fit leaves `text` unchanged: 1010 characters
    // plus a cell of 15 would make 1025, over the 1023 allowed.
    if (have + static_cast<size_t>(len) > MaxLineText) return 0;
    std::memcpy(text + have, c, static_cast<size_t>(len) + 1);
    return 1;
}

// ---- building in memory ---------------------------------------------------------------------

bool TFormatFile::AddFormat(TFormat& cell) { return append(work_, cell, Status); }

// Ends the line that AddFormat has been filling. The part gets a copy and work_ is cleared for the
// next line; if the copy cannot be stored, work_ keeps its cells. Without cells an empty line is
// added, which is saved as ";".
bool TFormatFile::add(TFormatLines& part) {
    if (!append(part, work_, Status)) return false;
    work_.clear();
    return true;
}

bool TFormatFile::AddHeader() { return add(header_); }
bool TFormatFile::AddHeadline() { return add(headLine_); }
bool TFormatFile::AddFooter() { return add(footer_); }
bool TFormatFile::AddData() { return add(data_); }

bool TFormatFile::AddFonts(TFormatFont& font) { return append(fonts_, font, Status); }

// An empty id clears the stored one, while null changes nothing. The three setters below ignore an
// empty text too, so they cannot clear a name.
void TFormatFile::SetQueueId(const char* id) {
    if (id) copyCut(QueueId, id, 63);
}
void TFormatFile::SetFormatName(const char* name) {
    if (name && *name) copyCut(FormatName, name, 63);
}
void TFormatFile::SetFileName(const char* name) {
    if (name && *name) copyCut(FileName, name, 195);
}
void TFormatFile::SetSection(const char* section) {
    if (section && *section) copyCut(Section, section, 127);
}
