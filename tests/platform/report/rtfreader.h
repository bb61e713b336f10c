// A small RTF reader for the export tests: it splits a file into groups, control words and text,
// and reads back what a word processor places on the pages: the font table, each positioned
// paragraph (frame) with its position, size, alignment, font and text, each drawing shape with
// its box and properties, and the page each of them starts on (a paragraph with a page break
// before it starts a page).
#pragma once
#include <cctype>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "platform/sys/codepage.h"

namespace rtfreader {

struct Token {
    enum Kind { kOpen, kClose, kWord, kSymbol, kText } kind;
    std::string word;  // control word or symbol; text for kText
    bool hasValue = false;
    long value = 0;
};

// Throws std::runtime_error on a file that is not well formed (unbalanced groups, a backslash
// at the end, a bad hex escape).
inline std::vector<Token> Tokenize(const std::string& rtf) {
    std::vector<Token> out;
    int depth = 0;
    size_t i = 0;
    auto fail = [](const char* why) { throw std::runtime_error(why); };
    while (i < rtf.size()) {
        const char c = rtf[i];
        if (c == '{') {
            out.push_back({Token::kOpen, ""});
            ++depth;
            ++i;
        } else if (c == '}') {
            if (--depth < 0) fail("unbalanced }");
            out.push_back({Token::kClose, ""});
            ++i;
        } else if (c == '\\') {
            if (++i >= rtf.size()) fail("backslash at the end");
            const char n = rtf[i];
            if (std::isalpha(static_cast<unsigned char>(n))) {
                Token t{Token::kWord, ""};
                while (i < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf[i]))) t.word += rtf[i++];
                const size_t start = i;
                if (i < rtf.size() && (rtf[i] == '-' || std::isdigit(static_cast<unsigned char>(rtf[i])))) {
                    ++i;
                    while (i < rtf.size() && std::isdigit(static_cast<unsigned char>(rtf[i]))) ++i;
                    t.hasValue = true;
                    t.value = std::strtol(rtf.substr(start, i - start).c_str(), nullptr, 10);
                }
                if (i < rtf.size() && rtf[i] == ' ') ++i;  // the delimiter belongs to the word
                out.push_back(t);
            } else if (n == '\'') {
                if (i + 2 >= rtf.size() || !std::isxdigit(static_cast<unsigned char>(rtf[i + 1])) ||
                    !std::isxdigit(static_cast<unsigned char>(rtf[i + 2])))
                    fail("bad hex escape");
                Token t{Token::kSymbol, "'"};
                t.hasValue = true;
                t.value = std::strtol(rtf.substr(i + 1, 2).c_str(), nullptr, 16);
                out.push_back(t);
                i += 3;
            } else {
                out.push_back({Token::kSymbol, std::string(1, n)});
                ++i;
            }
        } else if (c == '\r' || c == '\n') {
            ++i;
        } else {
            Token t{Token::kText, ""};
            while (i < rtf.size() && rtf[i] != '{' && rtf[i] != '}' && rtf[i] != '\\' && rtf[i] != '\r' && rtf[i] != '\n')
                t.word += rtf[i++];
            out.push_back(t);
        }
    }
    if (depth != 0) fail("unbalanced {");
    return out;
}

// Character properties.
struct Chars {
    int font = 0;
    long fs = 24;
    bool bold = false, italic = false, underline = false;
    int color = 0;
};

struct Paragraph : Chars {
    int page = 1;
    bool framed = false;  // placed on the page (\phpg\pvpg)
    long posx = 0, posy = 0, absw = 0, absh = 0;
    std::string align = "ql";
    std::string text;  // UTF-8
};

struct Shape {
    int page = 1;
    long left = 0, top = 0, right = 0, bottom = 0;
    std::map<std::string, long> props;
};

struct Document {
    std::vector<Token> tokens;
    std::map<int, std::string> fonts;  // index -> name (UTF-8)
    std::vector<std::string> words;    // every control word, in order
    std::vector<Paragraph> paragraphs;
    std::vector<Shape> shapes;
    long paperw = 0, paperh = 0;
    int pages = 1;
    std::string title;
    bool Has(const std::string& word) const {
        for (const std::string& w : words)
            if (w == word) return true;
        return false;
    }
    // The paragraph whose text is `text`; nullptr when there is none.
    const Paragraph* Find(const std::string& text) const {
        for (const Paragraph& p : paragraphs)
            if (p.text == text) return &p;
        return nullptr;
    }
};

inline std::string Utf8(char32_t ch) {
    std::string out;
    if (ch < 0x80) {
        out += static_cast<char>(ch);
    } else if (ch < 0x800) {
        out += static_cast<char>(0xC0 | (ch >> 6));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (ch >> 12));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    }
    return out;
}

// Reads the document. `useUnicode` false reads every \uN as a reader without Unicode does: it
// skips the value and takes the fallback character after it, in the code page of \ansicpg.
inline Document Read(const std::string& rtf, bool useUnicode = true) {
    Document d;
    d.tokens = Tokenize(rtf);
    struct State {
        std::string dest;  // "", "fonttbl", "colortbl", "info", "title", "shp", "sp", "sn", "sv", "skip"
        Chars chars;
        int uc = 1;
    };
    std::vector<State> stack{State{}};
    Paragraph para;  // paragraph properties of the paragraph being read
    int fontIndex = -1;
    std::string fontName, spName, spValue;
    Shape shape;
    int skip = 0;  // fallback characters still to skip after a \u
    sys::CodePage cp = sys::CodePage::Cp1252;
    bool pendingPage = false;
    std::vector<size_t> framesWaiting;
    auto addText = [&](const std::string& utf8) {
        State& s = stack.back();
        if (s.dest == "") para.text += utf8;
        else if (s.dest == "fonttbl") fontName += utf8;
        else if (s.dest == "title") d.title += utf8;
        else if (s.dest == "sn") spName += utf8;
        else if (s.dest == "sv") spValue += utf8;
    };
    for (size_t k = 0; k < d.tokens.size(); ++k) {
        const Token& t = d.tokens[k];
        State& s = stack.back();
        if (t.kind == Token::kOpen) {
            stack.push_back(s);
            if (k + 1 < d.tokens.size() && d.tokens[k + 1].kind == Token::kSymbol && d.tokens[k + 1].word == "*" &&
                !(k + 2 < d.tokens.size() && d.tokens[k + 2].word == "shpinst"))
                stack.back().dest = "skip";
            skip = 0;
            continue;
        }
        if (t.kind == Token::kClose) {
            const std::string dest = stack.back().dest;
            stack.pop_back();
            if (dest == "fonttbl" && stack.back().dest == "fonttbl" && fontIndex >= 0) {
                if (!fontName.empty() && fontName.back() == ';') fontName.pop_back();
                d.fonts[fontIndex] = fontName;
                fontIndex = -1;
                fontName.clear();
            }
            if (dest == "sp" && stack.back().dest != "sp") {
                shape.props[spName] = std::strtol(spValue.c_str(), nullptr, 10);
                spName.clear();
                spValue.clear();
            }
            if (dest == "shp" && stack.back().dest != "shp") {
                shape.page = d.pages + (pendingPage ? 1 : 0);
                d.shapes.push_back(shape);
                shape = Shape{};
            }
            skip = 0;
            continue;
        }
        if (s.dest == "skip") continue;
        if (t.kind == Token::kText) {
            std::string text = t.word;
            size_t drop = std::min(text.size(), static_cast<size_t>(skip));
            skip -= static_cast<int>(drop);
            addText(text.substr(drop));
            continue;
        }
        if (t.kind == Token::kSymbol) {
            if (t.word == "'") {
                if (skip > 0) {
                    --skip;
                    continue;
                }
                const char byte = static_cast<char>(t.value);
                addText(sys::ToUtf8(std::string_view(&byte, 1), cp));
            } else if (t.word == "\\" || t.word == "{" || t.word == "}") {
                if (skip > 0) {
                    --skip;
                    continue;
                }
                addText(t.word);
            }
            continue;
        }
        // control words
        d.words.push_back(t.word);
        const std::string& w = t.word;
        Chars& c = s.chars;
        if (w == "fonttbl" || w == "colortbl" || w == "info") s.dest = w;
        else if (w == "title") s.dest = "title";
        else if (w == "shp") s.dest = "shp";
        else if (w == "sp") s.dest = "sp";
        else if (w == "sn") s.dest = "sn";
        else if (w == "sv") s.dest = "sv";
        else if (w == "ansicpg") sys::CodePageFromNumber(static_cast<int>(t.value), cp);
        else if (w == "uc") s.uc = static_cast<int>(t.value);
        else if (w == "u") {
            if (useUnicode) addText(Utf8(static_cast<char32_t>(static_cast<uint16_t>(t.value))));
            skip = useUnicode ? s.uc : 0;
        } else if (w == "tab") addText("\t");
        else if (w == "paperw") d.paperw = t.value;
        else if (w == "paperh") d.paperh = t.value;
        else if (w == "shpleft") shape.left = t.value;
        else if (w == "shptop") shape.top = t.value;
        else if (w == "shpright") shape.right = t.value;
        else if (w == "shpbottom") shape.bottom = t.value;
        else if (s.dest == "fonttbl" && w == "f") fontIndex = static_cast<int>(t.value);
        else if (w == "pard") {
            para = Paragraph{};
        } else if (w == "plain") {
            c = Chars{};
        } else if (w == "pagebb") pendingPage = true;
        else if (w == "page") ++d.pages;
        else if (w == "phpg" || w == "pvpg") para.framed = true;
        else if (w == "posx") para.posx = t.value;
        else if (w == "posy") para.posy = t.value;
        else if (w == "absw") para.absw = t.value;
        else if (w == "absh") para.absh = t.value;
        else if (w == "ql" || w == "qr" || w == "qc" || w == "qj") para.align = w;
        else if (w == "f") c.font = static_cast<int>(t.value);
        else if (w == "fs") c.fs = t.value;
        else if (w == "b") c.bold = !t.hasValue || t.value != 0;
        else if (w == "i") c.italic = !t.hasValue || t.value != 0;
        else if (w == "ul") c.underline = !t.hasValue || t.value != 0;
        else if (w == "cf") c.color = static_cast<int>(t.value);
        else if (w == "par" && s.dest == "") {
            if (pendingPage) {
                ++d.pages;
                pendingPage = false;
            }
            Paragraph p = para;
            p.page = d.pages;
            // A frame stands on the page of the body paragraph it is anchored to: the next one.
            if (p.framed) {
                framesWaiting.push_back(d.paragraphs.size());
            } else {
                for (size_t f : framesWaiting) d.paragraphs[f].page = d.pages;
                framesWaiting.clear();
            }
            static_cast<Chars&>(p) = c;
            d.paragraphs.push_back(p);
            para.text.clear();
        }
    }
    return d;
}

}  // namespace rtfreader
