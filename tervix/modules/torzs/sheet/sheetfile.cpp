/*
 * Converts between rows of typed cells and text files with tab, comma, semicolon or fixed-width
 * columns. Setup turns a layout into the list of file columns and a map from field identifier to
 * column, and has to run before any cell is used; a reader with a header must be opened before
 * that, as its Setup reads the first line. ReadRow splits a line with ReadLine and converts each
 * field with ReadCell, after which the getters serve the values. The writer goes the other way:
 * setters fill the row, WriteRow formats it through WriteCell and fitted, and Close puts the
 * collected text on disk. Faults are left in status, with column numbers counted from 1.
 */
#include "tervix/modules/torzs/sheet/sheetfile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string_view>

#include "platform/sys/codepage.h"
#include "platform/sys/datetime.h"
#include "platform/sys/files.h"
#include "platform/vcl/db.h"

namespace {

bool IsNumeric(int type) { return type == ftSmallint || type == ftInteger || type == ftFloat || type == ftCurrency; }
bool IsDate(int type) { return type == ftDate || type == ftDateTime; }
// Setup turns a column of any other type into a blank one, so ReadCell and WriteCell need to
// handle just these types.
bool IsKnownType(int type) {
    return type == ftString || IsNumeric(type) || IsDate(type) || type == ftBoolean;
}

// Halves go away from zero: 1.23456 becomes 12345.6, then 12346, then 1.2346.
double RoundTo4(double v) { return std::round(v * 10000.0) / 10000.0; }

// Removes every occurrence of a character.
std::string Without(std::string s, char c) {
    s.erase(std::remove(s.begin(), s.end(), c), s.end());
    return s;
}

// The first characters of a text that a spreadsheet program takes for the start of a formula,
// and the quote that marks a text as text (so a text beginning with it is guarded too).
bool StartsLikeAFormula(std::string_view s) {
    return !s.empty() && std::string_view("=+-@\t\r'").find(s.front()) != std::string_view::npos;
}

}  // namespace

// ---- SheetFile ----------------------------------------------------------------------------------

SheetFile::SheetFile(const AnsiString& name, int k) : fileName(name), kind(k) {}

SheetFile::~SheetFile() = default;

// Column 0 means the fault belongs to no single column. The line is not touched here; ReadRow
// fills it in, as only it knows where the row began.
void SheetFile::setError(int column, const AnsiString& text) {
    status.code = kSheetError;
    status.column = column;
    status.text = text;
}

// fileColumnOf_ holds column numbers from 1, and 0 for a field the layout does not have. Null is
// thus the normal answer for an absent field, and the getters and setters simply do nothing then.
// The pointer leads into row_ and must not be kept across a Setup.
SheetFile::Cell* SheetFile::cellOf(int id) {
    if (id <= 0 || id >= static_cast<int>(fileColumnOf_.size())) return nullptr;
    int c = fileColumnOf_[static_cast<size_t>(id)];
    return c > 0 ? &row_[static_cast<size_t>(c - 1)] : nullptr;
}

const SheetFile::Cell* SheetFile::cellOf(int id) const { return const_cast<SheetFile*>(this)->cellOf(id); }

bool SheetFile::Setup(TDataSet* layout, TDataSet* available) {
    // Everything built by an earlier call goes first, so the same object can be set up again with
    // another layout.
    columns_.clear();
    row_.clear();
    fileColumnOf_.clear();
    struct Known {
        int id, type, width;
    };
    std::map<std::string, Known> known;
    int highest = 0;
    for (available->First(); !available->Eof(); available->Next()) {
        Known k{available->FieldByName("pozicio")->AsInteger(), available->FieldByName("tipus")->AsInteger(),
                std::max(1, available->FieldByName("meret")->AsInteger())};
        highest = std::max(highest, k.id);
        // When a name occurs twice, emplace keeps the first entry.
        known.emplace(available->FieldByName("nev")->AsString().str(), k);
    }
    // The layout in position order, whatever its index.
    std::vector<std::pair<int, std::string>> order;
    std::vector<int> types;
    for (layout->First(); !layout->Eof(); layout->Next())
        order.emplace_back(layout->FieldByName("pozicio")->AsInteger(), layout->FieldByName("nev")->AsString().str());
    std::map<std::string, int> layoutTypes;
    for (layout->First(); !layout->Eof(); layout->Next())
        layoutTypes[layout->FieldByName("nev")->AsString().str()] = layout->FieldByName("tipus")->AsInteger();
    // Columns with the same position keep the order in which the dataset gave them.
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Indexed directly by identifier, so it must reach the highest one whatever the number of
    // columns: five columns with identifiers up to 38 need 39 entries. Entry 0 stays unused.
    fileColumnOf_.assign(static_cast<size_t>(std::max<int>(highest, static_cast<int>(order.size())) + 1), 0);
    for (const auto& [pos, name] : order) {
        Column c;
        auto it = known.find(name);
        // The layout's type only says whether the column is in use; the real type, width and
        // identifier come from the available fields. A column that fails the test stays in the
        // list as a blank one, since dropping it would shift every later column of the file.
        if (layoutTypes[name] != 0 && it != known.end() && it->second.type != 0 && it->second.id > 0 &&
            IsKnownType(it->second.type)) {
            c.name = AnsiString(name);
            c.type = it->second.type;
            c.width = it->second.width;
            c.id = it->second.id;
            // The column is added only below, so the present size plus 1 is its own number.
            fileColumnOf_[static_cast<size_t>(c.id)] = static_cast<int>(columns_.size()) + 1;
        } else {
            c.name = "ures";
        }
        columns_.push_back(c);
    }
    row_.assign(columns_.size(), Cell{});
    status = SheetStatus{};
    if (columns_.empty()) {
        setError(0, "");
        return false;
    }
    // Date forms: 1 ISO, 2 Hungarian, 3 US (month first), 4 UK (day first), 5 German.
    static const int dateLcid[] = {1038, 1038, 1038, 1033, 2057, 1031};
    // A form outside 1 to 5 gets the Hungarian settings. The first entry of the array only fills
    // index 0, so that the form number can be the index.
    dateSettings_ = sys::FormatSettingsForLcid(dateFormat >= 1 && dateFormat <= 5 ? dateLcid[dateFormat] : 1038);
    if (dateFormat == 1) {
        dateSettings_.ShortDateFormat = "yyyy-MM-dd";
        dateSettings_.DateSeparator = '-';
    }
    // Number forms: 1 plain with a decimal point, 2 Hungarian, 3 UK English, 4 German.
    static const int numberLcid[] = {1038, 1038, 1038, 2057, 1031};
    numberSettings_ = sys::FormatSettingsForLcid(numberFormat >= 1 && numberFormat <= 4 ? numberLcid[numberFormat] : 1038);
    if (numberFormat == 1) {
        numberSettings_.DecimalSeparator = '.';
        // Zero stands for no separator: ReadCell then removes nothing from a number before
        // converting it.
        numberSettings_.ThousandSeparator = 0;
    }
    return true;
}

void SheetFile::ClearRow() { row_.assign(columns_.size(), Cell{}); }

// Both ends belong to the range: with 0 to 100, 100 is accepted and 100.5 is an error. Only
// ReadCell checks it, and only for numbers; a second call for the same field replaces the first.
void SheetFile::SetRange(int id, double low, double high) { ranges_[id] = Range{low, high}; }

AnsiString SheetFile::WriteCell(int column) const {
    const Column& c = columns_[static_cast<size_t>(column - 1)];
    const Cell& v = row_[static_cast<size_t>(column - 1)];
    switch (c.type) {
        case ftString: return v.null ? AnsiString() : v.text;
        case ftSmallint:
        case ftInteger: return v.null ? AnsiString() : IntToStr(static_cast<int64_t>(v.number));
        case ftFloat:
            // Form 1 writes plain floats with two decimals, so 1234.5 becomes 1234.50. The other
            // forms group the thousands and write four decimals, which gives 1.234,5000 in the
            // German form.
            if (numberFormat == 1) {
                char buf[64];
                std::snprintf(buf, sizeof buf, "%.2f", v.number);
                return AnsiString(buf);
            }
            return FormatFloat("#,##0.0000", v.number, numberSettings_);
        case ftCurrency:
            return FormatFloat(numberFormat == 1 ? "0.0000" : "#,##0.0000", RoundTo4(v.number), numberSettings_);
        case ftDate:
        case ftDateTime:
            if (v.null || v.number == 0) return AnsiString();
            // Only the day is written: floor drops the time of day. A value of 0 counts as no date
            // and gives an empty text above.
            return FormatDateTime(dateSettings_.ShortDateFormat, TDateTime(std::floor(v.number)), dateSettings_);
        case ftBoolean: return v.flag ? "1" : "0";
        default: return AnsiString();
    }
}

// Converts one field of the line into the cell of that column. The raw text is kept next to the
// value, which lets GetString return it for a number or date too.
bool SheetFile::ReadCell(int column, const AnsiString& text) {
    const Column& c = columns_[static_cast<size_t>(column - 1)];
    Cell& v = row_[static_cast<size_t>(column - 1)];
    v = Cell{};
    v.text = text;
    const std::string s = text.str();
    // An empty cell is an empty value of any type.
    if (s.empty()) return true;
    v.null = false;
    const auto range = ranges_.find(c.id);
    auto inRange = [&](double d) { return range == ranges_.end() || (d >= range->second.low && d <= range->second.high); };
    // A case that accepts the value returns true; a break from the switch means the text is not
    // valid and leads to the error at the end.
    switch (c.type) {
        case ftString:
            // The "'" the writer put before a text that looks like a formula is not part of it.
            if (s.size() > 1 && s.front() == '\'' && StartsLikeAFormula(std::string_view(s).substr(1))) {
                // The writer puts ' before =A1, and here it goes again. A text that itself begins
                // with a quote, 'x, is written as ''x and comes back as 'x, while 'abc in a sheet
                // stays whole because a does not start a formula. The width is checked without the
                // added quote.
                v.text = AnsiString(s.substr(1));
                if (s.size() - 1 > static_cast<size_t>(c.width)) break;
                return true;
            }
            // A text longer than its field would be cut, and two codes that differ only past the
            // cut would become one.
            if (s.size() > static_cast<size_t>(c.width)) break;
            return true;
        case ftSmallint:
        case ftInteger: {
            int64_t n = 0;
            if (!TryStrToInt64(text, n)) break;
            // A number outside its type's range would wrap: it is an error of the cell.
            const int64_t low = c.type == ftSmallint ? INT16_MIN : INT32_MIN;
            const int64_t high = c.type == ftSmallint ? INT16_MAX : INT32_MAX;
            // In a smallint column 40000 is refused here, as it is above 32767; the cast in
            // GetShort would otherwise turn it into another number.
            if (n < low || n > high || !inRange(static_cast<double>(n))) break;
            v.number = static_cast<double>(n);
            return true;
        }
        case ftFloat:
        case ftCurrency: {
            std::string t = s;
            // The conversion is given digits without grouping: the German 1.234,5 becomes 1234,5
            // and then 1234.5. A text of nothing but separators ends up empty and is refused
            // below.
            if (numberSettings_.ThousandSeparator) t = Without(t, numberSettings_.ThousandSeparator);
            // Hungarian numbers are often typed with plain blanks between the thousands.
            if (numberFormat == 2) t = Without(t, ' ');
            double d = 0;
            if (t.empty() || !TryStrToFloat(AnsiString(t), d, numberSettings_)) break;
            // A number its field cannot hold (a discount of 1e308, an infinite price) is an
            // error of the cell, not a value to store.
            if (!std::isfinite(d) || !inRange(d)) break;
            // Currency is rounded to the same four decimals that WriteCell writes, so a value that
            // is exported and read back does not change.
            v.number = c.type == ftCurrency ? RoundTo4(d) : d;
            return true;
        }
        case ftDate:
        case ftDateTime: {
            TDateTime d;
            bool ok = TryStrToDate(text, d, dateSettings_);
            if (!ok && dateFormat == 1) {
                // Files of the older ISO form carry points between the parts.
                TFormatSettings old = dateSettings_;
                old.ShortDateFormat = "yyyy.MM.dd";
                old.DateSeparator = '.';
                // Tried only after the normal form failed, and on a copy of the settings, so
                // writing keeps the form with hyphens.
                ok = TryStrToDate(text, d, old);
            }
            if (!ok) break;
            v.number = static_cast<double>(d);
            return true;
        }
        case ftBoolean: {
            // Short texts are tried as a number first: 0 is false, and any other number such as 1
            // or -1 is true. Longer ones and words go to TryStrToBool.
            if (s.size() <= 4) {
                int64_t n = 0;
                if (TryStrToInt64(text, n)) {
                    v.flag = n != 0;
                    return true;
                }
            }
            bool b = false;
            if (!TryStrToBool(text, b)) break;
            v.flag = b;
            return true;
        }
        default: return true;  // text and empty columns take the text as it is
    }
    // The offending text goes into the status, so that a message can show what stood in the cell.
    setError(column, text);
    return false;
}

// ---- SheetReader --------------------------------------------------------------------------------

bool SheetReader::Setup(TDataSet* layout, TDataSet* available) {
    if (!SheetFile::Setup(layout, available) || !header) return IsReady();
    std::vector<AnsiString> names;
    // Uses up the first line, so the next ReadRow begins with the data.
    if (!ReadHeader(names)) return false;
    const size_t n = columns_.size();
    size_t k = 0;
    AnsiString entry;
    // Stops at the first name that differs. Blank columns accept any heading, and headings beyond
    // the layout's last column are not looked at.
    for (; k < n && k < names.size(); ++k) {
        entry = names[k];
        if (columns_[k].type != 0 && names[k] != columns_[k].name) break;
    }
    if (k == n) {
        status.text = AnsiString();
        return true;
    }
    // Stopped at the layout's last column with an entry there: that entry is wrong; otherwise
    // the header runs out of matching entries before the layout does.
    if (k + 1 == n && k < names.size()) {
        status.code = kSheetBadHeader;
        status.text = entry;
    } else {
        status.code = kSheetShortHeader;
        status.text = AnsiString();
    }
    status.column = static_cast<int>(k) + 1;
    status.line = 1;
    return false;
}

// Fills a fixed record field. An absent column leaves the buffer as it was. A length below 1 means
// the column's width plus one byte, so the buffer must have that much room.
void SheetReader::GetText(int id, char* buffer, int length) const {
    const Cell* c = cellOf(id);
    if (!c) return;
    const int col = fileColumnOf_[static_cast<size_t>(id)];
    if (length < 1) length = columns_[static_cast<size_t>(col - 1)].width + 1;
    const std::string& s = c->text.str();
    const size_t n = std::min(s.size(), static_cast<size_t>(length - 1));
    std::memcpy(buffer, s.data(), n);
    // Clears up to the full length, so nothing of a longer earlier value remains: with length 7,
    // AB12 is four bytes and three zeros.
    std::memset(buffer + n, 0, static_cast<size_t>(length) - n);
}

// The cast loses nothing for an integer column, because ReadCell has already refused numbers
// outside 32 bits.
void SheetReader::GetLong(int id, int32_t& out) const {
    if (const Cell* c = cellOf(id)) out = static_cast<int32_t>(c->number);
}
void SheetReader::GetShort(int id, int16_t& out) const {
    if (const Cell* c = cellOf(id)) out = static_cast<int16_t>(c->number);
}
void SheetReader::GetDouble(int id, double& out) const {
    if (const Cell* c = cellOf(id)) out = c->number;
}
void SheetReader::GetBool(int id, bool& out) const {
    if (const Cell* c = cellOf(id)) out = c->flag;
}
// Unlike the other getters it cannot show that a column is absent: that gives an empty text, just
// as an empty cell does.
AnsiString SheetReader::GetString(int id) const {
    const Cell* c = cellOf(id);
    return c ? c->text : AnsiString();
}

// ---- SheetWriter --------------------------------------------------------------------------------

void SheetWriter::SetText(int id, const AnsiString& text) {
    if (Cell* c = cellOf(id)) {
        c->null = false;
        c->text = text;
    }
}
void SheetWriter::SetLong(int id, int32_t value) {
    if (Cell* c = cellOf(id)) {
        c->null = false;
        c->number = value;
    }
}
void SheetWriter::SetShort(int id, int16_t value) { SetLong(id, value); }
void SheetWriter::SetDouble(int id, double value) {
    if (Cell* c = cellOf(id)) {
        c->null = false;
        c->number = value;
    }
}
void SheetWriter::SetBool(int id, bool value) {
    if (Cell* c = cellOf(id)) {
        c->null = false;
        c->flag = value;
    }
}

// Null for a kind outside 1 to 4, so the caller has to test the result, which it then owns.
std::unique_ptr<SheetReader> NewSheetReader(const AnsiString& fileName, int kind) {
    if (kind < 1 || kind > 4) return nullptr;
    return std::make_unique<TextSheetReader>(fileName, kind);
}

std::unique_ptr<SheetWriter> NewSheetWriter(const AnsiString& fileName, int kind) {
    if (kind < 1 || kind > 4) return nullptr;
    return std::make_unique<TextSheetWriter>(fileName, kind);
}

// ---- text files ---------------------------------------------------------------------------------

namespace {
// Zero means the kind has no separator, as with the fixed-width kind 4: the writer then puts
// nothing between columns, and ReadLine refuses to read.
char Separator(int kind) { return kind == 1 ? '\t' : kind == 2 ? ',' : kind == 3 ? ';' : 0; }
}  // namespace

bool TextSheetReader::Open() {
    std::string bytes;
    sys::CodePage cp;
    if (!sys::CodePageFromNumber(codePage, cp) || !sys::ReadFileBytes(fileName, bytes)) return false;
    // From here on all texts are in code page 1250, whatever the file used; the writer starts from
    // the same page and converts only in Close.
    data_ = cp == sys::CodePage::Cp1250 ? std::move(bytes) : sys::Recode(bytes, cp, sys::CodePage::Cp1250);
    pos_ = 0;
    line_ = 0;
    open_ = true;
    return true;
}

bool TextSheetReader::Close() {
    data_.clear();
    open_ = false;
    return true;
}

// Splits the next record into its fields. With quoting, a record may run over several lines of the
// file.
bool TextSheetReader::ReadLine(std::vector<AnsiString>& fields) {
    const char sep = Separator(kind);
    if (!sep || !open_) {
        setError(0, "ReadLine");
        return false;
    }
    const bool quoted = kind == 2 || kind == 3;
    fields.clear();
    std::string field;
    ++line_;
    const size_t n = data_.size();
    while (pos_ < n) {
        char ch = data_[pos_];
        // A quote opens a quoted field only at its start; in the middle, as in ab"c, it is an
        // ordinary character.
        if (quoted && ch == '"' && field.empty()) {
            // A quoted field: to its closing quote; "" inside is one quote.
            ++pos_;
            while (pos_ < n) {
                ch = data_[pos_++];
                if (ch == '"') {
                    // The field "a""b" gives a"b: the first of two quotes in a row adds one quote,
                    // and the second is stepped over.
                    if (pos_ < n && data_[pos_] == '"') {
                        field += '"';
                        ++pos_;
                    } else {
                        break;
                    }
                } else {
                    // Line ends inside quotes are counted too, so that line_ stays the true line
                    // of the file and the next record's number is right.
                    if (ch == '\n') ++line_;
                    field += ch;
                }
            }
            // What follows the closing quote is left to the outer loop, where a separator or line
            // end finishes the field as usual.
            continue;
        }
        ++pos_;
        if (ch == sep) {
            fields.emplace_back(field);
            field.clear();
        } else if (ch == '\n') {
            // Lines may end in a line feed alone or in the pair; a carriage return without a line
            // feed stays part of the field.
            break;
        } else if (ch == '\r' && pos_ < n && data_[pos_] == '\n') {
            ++pos_;
            break;
        } else {
            field += ch;
        }
    }
    // The last field has no separator after it and is added here. Hence a; gives two fields and an
    // empty line gives one empty field.
    fields.emplace_back(field);
    return true;
}

bool TextSheetReader::ReadHeader(std::vector<AnsiString>& names) {
    if (!ReadLine(names)) return false;
    return true;
}

bool TextSheetReader::ReadRow() {
    const size_t n = columns_.size();
    if (pos_ >= data_.size()) {
        status.code = kSheetEnd;
        return false;
    }
    const int first = line_ + 1;
    if (!ReadLine(fields_)) return false;
    if (fields_.size() < n) {
        // An empty last line is the end of the file; any other short line is a fault of the file.
        if (pos_ >= data_.size() && fields_.size() == 1 && fields_[0].IsEmpty()) {
            status.code = kSheetEnd;
            return false;
        }
        // Points at the first missing column: three fields for a layout of five report column 4.
        // Extra fields at the end of a line are ignored.
        setError(static_cast<int>(fields_.size()) + 1, "");
        status.line = first;
        return false;
    }
    // Stops at the first bad cell. The columns before it already hold the new values and those
    // after it still the old ones, so the row must not be used after a false.
    for (size_t k = 0; k < n; ++k)
        if (!ReadCell(static_cast<int>(k) + 1, fields_[k])) {
            status.line = first;
            return false;
        }
    status.line = first;
    return true;
}

// Does not write anything: lines not yet put out by Close are dropped with the object.
TextSheetWriter::~TextSheetWriter() = default;

// Touches no file yet. It only checks the code page and the kind, so a path that cannot be written
// shows up first in Close.
bool TextSheetWriter::Open() {
    sys::CodePage cp;
    if (!sys::CodePageFromNumber(codePage, cp) || kind < 1 || kind > 4) return false;
    out_.clear();
    open_ = true;
    failed_ = false;
    return true;
}

bool TextSheetWriter::Close() {
    if (!open_) return true;
    open_ = false;
    sys::CodePage cp = sys::CodePage::Cp1250;
    sys::CodePageFromNumber(codePage, cp);
    // The whole text goes out in one call, converted from code page 1250 if the file is to have
    // another one.
    const bool ok = sys::AtomicWriteFile(fileName, cp == sys::CodePage::Cp1250 ? out_ : sys::Recode(out_, sys::CodePage::Cp1250, cp));
    // The reason of a file that could not be written, for the job's log.
    if (!ok) setError(0, AnsiString(std::strerror(errno)));
    out_.clear();
    return ok;
}

void TextSheetWriter::endLine(const std::string& line) {
    out_ += line;
    out_ += "\r\n";
}

// Makes a value fit the file's kind. isText asks for quotes in any case, and guard for the '
// before a text that looks like a formula.
std::string TextSheetWriter::fitted(const AnsiString& text, int column, bool isText, bool guard) const {
    std::string s = text.str();
    const char sep = Separator(kind);
    if (kind == 2 || kind == 3) {
        if (guard && StartsLikeAFormula(s)) s.insert(0, 1, '\'');
        // Values that are not text get quotes only when they need them: 1,5000 in a comma file
        // would otherwise read as two fields.
        const bool needs = isText || s.find_first_of(std::string{sep, '"', '\r', '\n'}) != std::string::npos;
        if (!needs) return s;
        std::string q = "\"";
        for (char ch : s) {
            if (ch == '"') q += '"';
            q += ch;
        }
        return q + '"';
    }
    // Tab and fixed-width files have no quoting: a tab or line end inside a value becomes a blank.
    std::replace_if(s.begin(), s.end(), [](char ch) { return ch == '\t' || ch == '\r' || ch == '\n'; }, ' ');
    // Comes after the replacement, so a leading tab has already become a blank and needs no guard.
    if (guard && StartsLikeAFormula(s)) s.insert(0, 1, '\'');
    if (kind == 4) {
        const size_t width = static_cast<size_t>(std::max(1, columns_[static_cast<size_t>(column - 1)].width));
        // Values stand at the right edge of the column: with width 5, AB gets three blanks in
        // front and ABCDEFG is cut to ABCDE. The guarding quote counts towards the width.
        if (s.size() > width) s.resize(width);
        else s.insert(0, width - s.size(), ' ');
    }
    return s;
}

bool TextSheetWriter::WriteHeader() {
    std::string line;
    const char sep = Separator(kind);
    for (size_t k = 0; k < columns_.size(); ++k) {
        if (k > 0 && sep) line += sep;
        // Names are written without the guard, because the reader's Setup compares headings as
        // they stand and does not take off a leading quote.
        line += fitted(columns_[k].name, static_cast<int>(k) + 1, columns_[k].type == ftString, false);
    }
    endLine(line);
    return true;
}

// Leaves the cells as they are, so ClearRow has to come before the next row, or a field not set
// again repeats its old value.
bool TextSheetWriter::WriteRow() {
    std::string line;
    const char sep = Separator(kind);
    for (size_t k = 0; k < columns_.size(); ++k) {
        if (k > 0 && sep) line += sep;
        const int type = columns_[k].type;
        // Blank columns are quoted like text, but only true text columns are guarded: a negative
        // number such as -5 begins like a formula and would no longer be read as a number with a
        // quote in front.
        line += fitted(WriteCell(static_cast<int>(k) + 1), static_cast<int>(k) + 1, type == ftString || type == 0,
                       type == ftString);
    }
    endLine(line);
    return true;
}
