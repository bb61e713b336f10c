/*
 * Builds an XML document in a memory buffer and writes it to disk in one go at the end. The
 * constructor creates the output and puts the XML declaration first; Open, Close and Text then
 * append tags and escaped text, with the depth of the element stack giving the indentation. Dates
 * and numbers are formatted first and then go through Text like other content. Finish writes and
 * commits the buffer once; after that, or when the output was never opened, writes do nothing.
 */
#include "tervix/lists/szlalst/xmlexport.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <strings.h>

#include "platform/sys/codepage.h"
#include "platform/sys/files.h"

namespace {

constexpr size_t kNameLength = 127;
constexpr size_t kAttributeLength = 1023;
constexpr size_t kTextBytes = 4007;

// Reads at most n bytes and stops at an earlier terminator; null gives an empty string.
std::string cut(const char* text, size_t n) { return text ? std::string(text, strnlen(text, n)) : std::string(); }

// Whether a Unicode character may stand in an XML 1.0 document (the C1 controls, which code
// page 1250 leaves undefined, are dropped with the other controls).
bool xmlChar(char32_t c) {
    if (c == 0x09) return true;
    if (c < 0x20) return false;
    if (c >= 0x7F && c <= 0x9F) return false;
    if (c == 0xFFFE || c == 0xFFFF) return false;
    return true;
}

}  // namespace

xml_export::xml_export(NameTable names, int nameCount, const char* path, int encoding)
    : names_(names), nameCount_(nameCount), encoding_(encoding), path_(path ? path : "") {
    if (path_.empty()) return;
    try {
        file_ = std::make_unique<sys::AtomicFile>(AnsiString(path_.c_str()));
        // Set only once the output exists: Put drops its bytes while this is false, so the
        // declaration below depends on it.
        open_ = true;
    } catch (const std::exception& e) {
        error_ = e.what();
        return;
    }
    if (encoding_ == Utf8)
        Put("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    else if (encoding_ == Iso8859_2)
        Put("<?xml version=\"1.0\" encoding=\"ISO-8859-2\"?>\n");
}

// The result of Finish is lost here, so a caller that must know whether the file was written calls
// Finish itself first.
xml_export::~xml_export() { Finish(); }

const char* xml_export::NameOf(int index) const {
    if (!names_ || index < 0 || index >= nameCount_) return "";
    return names_[index];
}

void xml_export::Put(const std::string& bytes) {
    if (open_ && !finished_) buffer_ += bytes;
}

void xml_export::Indent(size_t depth) { Put(std::string(depth, '\t')); }

std::string xml_export::Convert(const char* text, int limit) const {
    std::string out;
    if (!text) return out;
    const char16_t* page = sys::CodePageTable(sys::CodePage::Cp1250);
    // The size is checked before each character, so the last one may pass the bound: at 4006 bytes
    // an apostrophe still adds its six-byte entity and gives 4012. No entity or UTF-8 sequence is
    // cut in half this way.
    for (int i = 0; text[i] && (limit < 0 || i < limit) && out.size() < kTextBytes; ++i) {
        // Unsigned, because the byte indexes the code page table and a value above 0x7F would be
        // negative as a signed char.
        const unsigned char byte = static_cast<unsigned char>(text[i]);
        switch (byte) {
        case '\n': out += ' '; continue;
        case '\r':
            out += ' ';
            // A CR LF pair gives one blank, though both bytes count towards the limit.
            if (text[i + 1] == '\n') ++i;
            continue;
        case '&': out += "&amp;"; continue;
        case '<': out += "&lt;"; continue;
        case '>': out += "&gt;"; continue;
        case '\'': out += "&apos;"; continue;
        case '"': out += "&quot;"; continue;
        default: break;
        }
        const char32_t c = page[byte];
        if (!xmlChar(c)) continue;
        if (encoding_ == Utf8) {
            out += sys::ToUtf8(std::string_view(text + i, 1), sys::CodePage::Cp1250);
        } else {
            unsigned char latin2 = '?';
            // A character that ISO-8859-2 lacks, such as the euro sign, becomes a question mark.
            if (!sys::UnicodeToByte(c, sys::CodePage::Iso8859_2, latin2)) latin2 = '?';
            out += static_cast<char>(latin2);
        }
    }
    return out;
}

std::string xml_export::Attribute(const char* name, const char* value) const {
    return std::string(" ") + name + "=\"" + Convert(value) + "\"";
}

// The attributes enter the tag as given, so their values must already be escaped, which Attribute
// does.
void xml_export::Open(int name, const char* attributes) {
    if (!open_ || finished_) return;
    Node n{cut(NameOf(name), kNameLength), cut(attributes, kAttributeLength)};
    Indent(stack_.size());
    Put(n.attributes.empty() ? "<" + n.name + ">\n" : "<" + n.name + " " + n.attributes + ">\n");
    stack_.push_back(std::move(n));
}

void xml_export::Close(int name) {
    if (!open_ || finished_) return;
    const std::string wanted = cut(NameOf(name), kNameLength);
    // With a, b and c open in that order, closing b writes the end tags of c and b and leaves a
    // open. Each node is popped before its indent is written, so the end tag lines up with its
    // start tag.
    while (!stack_.empty()) {
        const Node n = std::move(stack_.back());
        stack_.pop_back();
        Indent(stack_.size());
        Put("</" + n.name + ">\n");
        if (strcasecmp(n.name.c_str(), wanted.c_str()) == 0) break;
    }
}

void xml_export::Text(int name, const char* text, int limit) { Text(name, text, "", limit); }

void xml_export::Text(int name, const char* text, const char* attributes, int limit) {
    if (!open_ || finished_) return;
    const std::string n = cut(NameOf(name), kNameLength);
    const std::string a = cut(attributes, kAttributeLength);
    Indent(stack_.size());
    Put((a.empty() ? "<" + n + ">" : "<" + n + " " + a + ">") + Convert(text, limit) + "</" + n + ">\n");
}

void xml_export::Date(int name, long date) {
    char buf[32] = {};
    // 20240305 splits into 2024, 202403 % 100 = 3 and 5, which gives 2024-03-05.
    if (date >= 1) std::snprintf(buf, sizeof buf, "%04ld-%02ld-%02ld", date / 10000, date / 100 % 100, date % 100);
    Text(name, buf);
}

void xml_export::Integer(int name, long value) { Text(name, std::to_string(value).c_str()); }

void xml_export::Number(int name, double value, int decimals, const char* attributes) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%.*f", decimals < 0 ? 6 : decimals, value);
    Text(name, buf, attributes, -1);
}

bool xml_export::Finish() {
    if (!open_) return false;
    if (finished_) return error_.empty();
    // Set before the write, so a failure is final: the destructor does not try again, and a
    // repeated call answers from the stored error.
    finished_ = true;
    try {
        file_->Write(buffer_);
        file_->Commit();
    } catch (const std::exception& e) {
        error_ = e.what();
        file_.reset();
        return false;
    }
    file_.reset();
    return true;
}
