/*
 * Turns a picture into lists of one-character items, one list for each comma-separated
 * alternative, and checks texts against them. The parsing happens once, in the constructor; a
 * picture it can't take only sets a flag, which Picture reports before any matching. Typing goes
 * through IsValidInput, which may rewrite the text, while IsValid judges a copy with filling off.
 */
#include "platform/owl/validate.h"

#include <cctype>
#include <cstring>

#include "platform/sys/ansistring.h"

namespace {

// A letter of CP1250 (the accented ones included): a byte with a case.
bool isLetter(char c) { return sys::UpperChar(c) != sys::LowerChar(c) || c == '\xDF'; }
char upper(char c) { return sys::UpperChar(c); }

}  // namespace

TValidator::~TValidator() = default;
bool TValidator::IsValidInput(std::string&, bool) { return true; }
bool TValidator::IsValid(const char*) { return true; }

TPictureValidator::TPictureValidator(const char* picture, bool autoFill)
    : picture_(picture ? picture : ""), autoFill_(autoFill) {
    // One alternative exists from the start, so the other branches can use back(); an empty
    // picture thus has one empty alternative, which no typed text fits.
    alternatives_.emplace_back();
    for (size_t i = 0; i < picture_.size(); ++i) {
        const char c = picture_[i];
        switch (c) {
        case '#':
        case '?':
        case '&':
        case '!':
        case '@': alternatives_.back().push_back({c, 0}); break;
        case ',': alternatives_.emplace_back(); break;
        case ';':
            // The escaped character is stored with kind 0, so ";#" asks for a "#" itself and not
            // for a digit. A ";" at the very end has nothing to escape and spoils the picture.
            if (i + 1 < picture_.size()) alternatives_.back().push_back({0, picture_[++i]});
            else syntaxError_ = true;
            break;
        case '*':
        case '[':
        case ']':
        case '{':
        case '}': syntaxError_ = true; break;
        default: alternatives_.back().push_back({0, c}); break;
        }
    }
}

TPictureValidator::TPicResult TPictureValidator::Match(const Sequence& s, const std::string& text, bool autoFill,
                                                       std::string& out) {
    out.clear();
    size_t i = 0, j = 0;
    // Each item takes exactly one byte, so both indexes move together. With "##-##" and "12" the
    // loop stops at the "-"; filling then gives "12-", still incomplete.
    for (; j < s.size() && i < text.size(); ++j, ++i) {
        const Item& item = s[j];
        const char c = text[i];
        switch (item.kind) {
        case '#':
            if (!std::isdigit(static_cast<unsigned char>(c))) return prError;
            out += c;
            break;
        case '?':
            if (!isLetter(c)) return prError;
            out += c;
            break;
        case '&':
            if (!isLetter(c)) return prError;
            out += upper(c);
            break;
        case '!': out += upper(c); break;
        case '@': out += c; break;
        default:
            if (upper(c) != upper(item.literal)) return prError;
            out += item.literal;
            break;
        }
    }
    if (i < text.size()) return prError;  // more text than the picture holds
    if (autoFill)
        for (; j < s.size() && s[j].kind == 0; ++j) out += s[j].literal;
    if (j == s.size()) return prComplete;
    return text.empty() ? prEmpty : prIncomplete;
}

TPictureValidator::TPicResult TPictureValidator::Picture(std::string& text, bool autoFill) {
    if (syntaxError_) return prSyntax;
    if (text.empty()) return prEmpty;
    std::string filled;
    TPicResult result = prError;
    int fitting = 0;
    for (const Sequence& s : alternatives_) {
        std::string out;
        const TPicResult r = Match(s, text, autoFill, out);
        // A text that already matches an alternative whole stands as it is.
        if (r == prComplete && out == text) return prComplete;
        // Only a single fitting alternative may rewrite the text, for example "a" to "A" under
        // "&".
        if (r == prComplete || r == prIncomplete) {
            if (++fitting == 1) filled = out, result = r;
        }
    }
    if (fitting == 0) return prError;
    // The beginning of several alternatives: nothing is filled in.
    if (fitting > 1) return prAmbiguous;
    text = filled;
    return result;
}

bool TPictureValidator::IsValidInput(std::string& text, bool suppressFill) {
    return Picture(text, autoFill_ && !suppressFill) != prError;
}

bool TPictureValidator::IsValid(const char* text) {
    std::string t = text ? text : "";
    // A missing trailing literal counts as incomplete here, since nothing is filled in.
    const TPicResult r = Picture(t, false);
    return r == prComplete || r == prSyntax;
}
