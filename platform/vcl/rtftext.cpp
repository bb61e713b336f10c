/*
 * Reads RTF into paragraphs made of runs, each run being text in one character format, and can
 * flatten the result to plain text. Parser::run goes through the input once: braces save and
 * restore the State, a backslash goes to controlWord, and other bytes are text. Text reaches the
 * last run of the last paragraph through addChar, while control words change the state that
 * decides how later text is stored. Broken input ends in a std::runtime_error and gives no partial
 * document.
 */
#include "platform/vcl/rtftext.h"

#include <cctype>
#include <cstdlib>
#include <stdexcept>

#include "platform/sys/codepage.h"

namespace rtf {

std::u16string Paragraph::Text() const {
    std::u16string out;
    for (const Run& r : runs) out += r.text;
    return out;
}

// The line feed stands between paragraphs, not after the last: "a" and "b" give "a\nb". A line
// break inside a paragraph, kept as U+2028, becomes a line feed too.
std::u16string Document::PlainText() const {
    std::u16string out;
    for (size_t i = 0; i < paragraphs.size(); ++i) {
        if (i) out += u'\n';
        for (char16_t c : paragraphs[i].Text()) out += c == u'\u2028' ? u'\n' : c;
    }
    return out;
}

namespace {

// What an opening brace saves and the matching one restores. Alignment and indent are kept in the
// parser instead, so they outlast the group that set them.
struct State {
    bool bold = false, italic = false, underline = false;
    // In half-points, so 12 points; "\plain" returns to the same value.
    int halfPoints = 24;
    bool skip = false;  // a group whose text is not shown
    int ucSkip = 1;     // characters after "\uN" that stand in for it
};

// The groups whose contents are not text of the document.
bool SkippedDestination(const std::string& word) {
    // Whole words are compared, which is why each header and footer variant has its own entry.
    static const char* const kWords[] = {"fonttbl",  "colortbl",  "stylesheet", "info",       "pict",
                                         "header",   "headerl",   "headerr",    "headerf",    "footer",
                                         "footerl",  "footerr",   "footerf",    "listtable",  "listoverridetable",
                                         "rsidtbl",  "generator", "xmlnstbl",   "themedata",  "colorschememapping",
                                         "datastore", "latentstyles", "filetbl", "revtbl",    "object",
                                         "fldinst",  "bkmkstart", "bkmkend",    "footnote",   "annotation"};
    for (const char* w : kWords)
        if (word == w) return true;
    return false;
}

// Good for one run, which moves doc_ out. pos_ is the next unread byte and stack_ has one entry
// for each open group. From the start of run there is at least one paragraph, which current()
// depends on.
class Parser {
public:
    explicit Parser(std::string_view text) : s_(text) {}

    Document run() {
        // Only these five bytes are checked, and a leading space already fails. pos_ stays at 0,
        // so the loop then reads the same brace as the outermost group.
        if (s_.substr(0, 5) != "{\\rtf") throw std::runtime_error("not RTF: the text does not start with {\\rtf");
        doc_.paragraphs.emplace_back();
        while (pos_ < s_.size()) {
            const char c = s_[pos_];
            if (c == '{') {
                ++pos_;
                // state_ itself stays as it is, so an inner group inherits the format. In "{\b
                // a{\i b}c}" the b is bold and italic, and the c is bold only.
                stack_.push_back(state_);
                // Holds until the next item has been read, since a destination word counts only
                // directly after the brace.
                groupStart_ = true;
                continue;
            }
            if (c == '}') {
                ++pos_;
                if (stack_.empty()) throw std::runtime_error("unbalanced groups: a } without its {");
                state_ = stack_.back();
                stack_.pop_back();
                groupStart_ = false;
                // The brace that closes the first group ends the document; whatever follows it is
                // not read.
                if (stack_.empty()) {
                    closed_ = true;
                    break;
                }
                continue;
            }
            if (c == '\\') {
                controlWord();
                // Cleared after the call, because word_ still has to see whether its word was the
                // first in the group.
                groupStart_ = false;
                continue;
            }
            groupStart_ = false;
            ++pos_;
            if (c == '\r' || c == '\n') continue;
            if (pendingSkip_ > 0) {
                --pendingSkip_;
                continue;
            }
            addByte(static_cast<unsigned char>(c));
        }
        if (!closed_) throw std::runtime_error("unbalanced groups: the document is not closed");
        // A last paragraph mark ends the text; it does not start an empty paragraph.
        if (doc_.paragraphs.size() > 1 && doc_.paragraphs.back().runs.empty()) doc_.paragraphs.pop_back();
        return std::move(doc_);
    }

private:
    // Starts at a backslash and leaves pos_ behind the whole control. "\fs28 x" gives the word
    // "fs" with the value 28, takes the space and stops at the x. A non-letter after the backslash
    // is a one-character symbol instead.
    void controlWord() {
        ++pos_;  // the backslash
        if (pos_ >= s_.size()) throw std::runtime_error("an escape is cut off at the end");
        const char c = s_[pos_];
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            ++pos_;
            symbol(c);
            return;
        }
        std::string word;
        while (pos_ < s_.size() && std::isalpha(static_cast<unsigned char>(s_[pos_]))) word += s_[pos_++];
        bool hasValue = false;
        long value = 0;
        const size_t numberStart = pos_;
        if (pos_ < s_.size() && (s_[pos_] == '-' || std::isdigit(static_cast<unsigned char>(s_[pos_])))) {
            size_t end = pos_ + 1;
            while (end < s_.size() && std::isdigit(static_cast<unsigned char>(s_[end]))) ++end;
            // A minus needs at least one digit after it. In "\par-x" it has none, so the word has
            // no value and the minus is read as text.
            if (end > numberStart + (s_[pos_] == '-' ? 1 : 0)) {
                // A string_view has no terminating zero, which strtol needs, hence the copy.
                value = std::strtol(std::string(s_.substr(numberStart, end - numberStart)).c_str(), nullptr, 10);
                hasValue = true;
                pos_ = end;
            }
        }
        // Just one space is taken; a second one is text.
        if (pos_ < s_.size() && s_[pos_] == ' ') ++pos_;  // the delimiter belongs to the word
        word_(word, hasValue, value);
    }

    void symbol(char c) {
        switch (c) {
            case '\'': {
                // pos_ is already past the quote, so two more characters must follow.
                if (pos_ + 2 > s_.size()) throw std::runtime_error("a \\' escape is cut off");
                const std::string hex(s_.substr(pos_, 2));
                if (!std::isxdigit(static_cast<unsigned char>(hex[0])) || !std::isxdigit(static_cast<unsigned char>(hex[1])))
                    throw std::runtime_error("a \\' escape without two hexadecimal digits");
                pos_ += 2;
                if (pendingSkip_ > 0) {
                    --pendingSkip_;
                    return;
                }
                addByte(static_cast<unsigned char>(std::strtol(hex.c_str(), nullptr, 16)));
                return;
            }
            case '*':
                // "{\*\word ...}": a destination a reader may ignore when it does not know it.
                state_.skip = true;
                return;
            case '\\':
            case '{':
            case '}':
                addChar(static_cast<char16_t>(c));
                return;
            case '~':
                addChar(u'\u00A0');
                return;
            case '_':
                addChar(u'\u2011');
                return;
            case '\r':
            case '\n':
                // A backslash at the end of a line means the same as "\par".
                newParagraph();
                return;
            default:
                return;  // "\-" (an optional hyphen) and the symbols a reader need not show
        }
    }

    void word_(const std::string& w, bool hasValue, long value) {
        // "\b" and "\b1" switch on, "\b0" switches off.
        const bool on = !hasValue || value != 0;
        // The skip lasts until the group closes, and groups nested in it inherit it with the
        // copied state.
        if (groupStart_ && SkippedDestination(w)) {
            state_.skip = true;
            return;
        }
        // Words not found in this chain have no effect, and the text after them is kept.
        if (w == "par") newParagraph();
        else if (w == "pard") {
            // Resets the paragraph only; bold, size and the rest stay until "\plain", which in
            // turn leaves the paragraph alone.
            setAlign(Paragraph::Left);
            setIndent(0);
        } else if (w == "li" && hasValue) setIndent(static_cast<int>(value));
        else if (w == "line") addChar(u'\u2028');
        else if (w == "tab") addChar(u'\t');
        else if (w == "qc") setAlign(Paragraph::Center);
        else if (w == "qr") setAlign(Paragraph::Right);
        else if (w == "qj") setAlign(Paragraph::Justify);
        else if (w == "ql") setAlign(Paragraph::Left);
        else if (w == "b") state_.bold = on;
        else if (w == "i") state_.italic = on;
        else if (w == "ul") state_.underline = on;
        else if (w == "ulnone") state_.underline = false;
        else if (w == "fs" && hasValue && value > 0) state_.halfPoints = static_cast<int>(value);
        else if (w == "plain") {
            state_.bold = state_.italic = state_.underline = false;
            state_.halfPoints = 24;
        } else if (w == "uc" && hasValue && value >= 0) state_.ucSkip = static_cast<int>(value);
        else if (w == "u" && hasValue) {
            // RTF writes the value as a signed 16-bit number, so codes above 32767 arrive
            // negative: -3913 + 65536 = 61623.
            addChar(static_cast<char16_t>(value < 0 ? value + 65536 : value));
            pendingSkip_ = state_.ucSkip;
        } else if (w == "ansicpg" && hasValue) {
            sys::CodePage cp;
            // A number that CodePageFromNumber does not accept leaves the code page in use
            // unchanged.
            if (sys::CodePageFromNumber(static_cast<int>(value), cp)) codePage_ = cp;
        } else if (w == "emdash") addChar(u'\u2014');
        else if (w == "endash") addChar(u'\u2013');
        else if (w == "bullet") addChar(u'\u2022');
        else if (w == "lquote") addChar(u'\u2018');
        else if (w == "rquote") addChar(u'\u2019');
        else if (w == "ldblquote") addChar(u'\u201C');
        else if (w == "rdblquote") addChar(u'\u201D');
    }

    Paragraph& current() { return doc_.paragraphs.back(); }

    void setAlign(Paragraph::Align a) {
        // Stored for later paragraphs as well as the current one: in "\qc a\par b" both are
        // centred, until "\pard" or another alignment word.
        paragraphAlign_ = a;
        current().align = a;
    }

    void setIndent(int twips) {
        paragraphIndent_ = twips;
        current().leftIndent = twips;
    }

    void newParagraph() {
        // A paragraph mark inside a skipped group, such as a page header, must not break the body
        // text.
        if (state_.skip) return;
        doc_.paragraphs.emplace_back();
        current().align = paragraphAlign_;
        current().leftIndent = paragraphIndent_;
    }

    void addByte(unsigned char b) {
        if (state_.skip) return;
        const char byte = static_cast<char>(b);
        // Decoded one at a time with the code page in force now, so "\ansicpg" affects only the
        // bytes after it.
        const std::u16string text = sys::ToUtf16(std::string_view(&byte, 1), codePage_);
        for (char16_t ch : text) addChar(ch);
    }

    void addChar(char16_t ch) {
        // Tested here as well as in addByte, because symbol and word_ call this directly.
        if (state_.skip) return;
        std::vector<Run>& runs = current().runs;
        // A run starts only when a character arrives in a format unlike the last run's. So no run
        // is empty, format switches without text between them leave no trace, and run() can
        // recognise an empty paragraph by its lack of runs.
        if (runs.empty() || runs.back().bold != state_.bold || runs.back().italic != state_.italic ||
            runs.back().underline != state_.underline || runs.back().halfPoints != state_.halfPoints) {
            Run r;
            r.bold = state_.bold;
            r.italic = state_.italic;
            r.underline = state_.underline;
            r.halfPoints = state_.halfPoints;
            runs.push_back(std::move(r));
        }
        runs.back().text += ch;
    }

    std::string_view s_;
    size_t pos_ = 0;
    Document doc_;
    State state_;
    std::vector<State> stack_;
    bool groupStart_ = false;
    bool closed_ = false;
    int pendingSkip_ = 0;
    Paragraph::Align paragraphAlign_ = Paragraph::Left;
    int paragraphIndent_ = 0;
    // Applies until an "\ansicpg" names another supported page.
    sys::CodePage codePage_ = sys::CodePage::Cp1250;
};

}  // namespace

// The parser only views the text, which has to stay valid during the call; the document returned
// holds its own strings.
Document Parse(std::string_view text) { return Parser(text).run(); }

}  // namespace rtf
