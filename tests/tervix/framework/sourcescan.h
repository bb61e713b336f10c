// A small reader of this program's C++ sources for the tests that check them as text: the string
// literals of a file (comments and character literals skipped, adjacent literals joined into one
// group), and the walk over the program's own source folders.
#pragma once
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace sourcescan {

// One group of adjacent string literals ("a" "b"_cp is one group).
struct Literal {
    int line = 0;              // of the group's first literal
    std::string text;          // the bodies joined, escapes left as written
    std::string prefix;        // the encoding prefix of the first literal: "", "u8", "u", "U", "L"
    std::string suffix;        // a user-defined suffix of any literal of the group ("_a", "_cp"), or ""
    std::string before;        // up to 40 characters of code before the group, comments removed
};

inline bool IsIdent(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

inline std::vector<Literal> Literals(const std::string& s) {
    std::vector<Literal> out;
    std::string code;  // the code seen so far, comments and literals removed
    int line = 1;
    size_t i = 0;
    const size_t n = s.size();
    bool joinable = false;  // only blanks and comments since the last group's end
    auto skipBlank = [&](size_t& k) {
        while (k < n) {
            if (s[k] == '\n') {
                ++line;
                ++k;
            } else if (s[k] == ' ' || s[k] == '\t' || s[k] == '\r') {
                ++k;
            } else if (s.compare(k, 2, "//") == 0) {
                while (k < n && s[k] != '\n') ++k;
            } else if (s.compare(k, 2, "/*") == 0) {
                const size_t e = s.find("*/", k + 2);
                const size_t stop = e == std::string::npos ? n : e + 2;
                for (size_t m = k; m < stop; ++m) line += s[m] == '\n';
                k = stop;
            } else {
                break;
            }
        }
    };
    while (i < n) {
        const size_t blankStart = i;
        skipBlank(i);
        if (i > blankStart) code += ' ';
        if (i >= n) break;
        const char c = s[i];
        if (c == '\'' && !(i > 0 && IsIdent(s[i - 1]) && i + 1 < n && IsIdent(s[i + 1]))) {
            size_t j = i + 1;
            while (j < n && s[j] != '\'' && s[j] != '\n') j += s[j] == '\\' ? 2 : 1;
            i = j + 1;
            code += "' '";
            joinable = false;
            continue;
        }
        if (c != '"') {
            code += c;
            ++i;
            if (c != ' ') joinable = false;
            continue;
        }
        // A string literal: its prefix is the identifier glued before it.
        size_t p = code.size();
        while (p > 0 && IsIdent(code[p - 1])) --p;
        std::string glued = code.substr(p);
        bool raw = !glued.empty() && glued.back() == 'R';
        std::string prefix = raw ? glued.substr(0, glued.size() - 1) : glued;
        if (prefix != "u8" && prefix != "u" && prefix != "U" && prefix != "L") {
            prefix.clear();
            if (raw && glued != "R") raw = false;
        }
        if (!prefix.empty() || raw) code.erase(p);
        const int startLine = line;
        std::string body;
        size_t j;
        if (raw) {
            const size_t open = s.find('(', i);
            std::string delim(1, ')');
            delim.append(s, i + 1, open - i - 1);
            delim += '"';
            const size_t close = s.find(delim, open);
            body = s.substr(open + 1, close - open - 1);
            j = close + delim.size();
        } else {
            j = i + 1;
            while (j < n && s[j] != '"' && s[j] != '\n') j += s[j] == '\\' ? 2 : 1;
            body = s.substr(i + 1, j - i - 1);
            ++j;
        }
        for (char ch : body) line += ch == '\n';
        std::string suffix;
        while (j < n && IsIdent(s[j])) suffix += s[j++];
        if (joinable && !out.empty()) {
            out.back().text += body;
            if (!suffix.empty()) out.back().suffix = suffix;
        } else {
            Literal l;
            l.line = startLine;
            l.text = body;
            l.prefix = prefix;
            l.suffix = suffix;
            l.before = code.size() > 40 ? code.substr(code.size() - 40) : code;
            out.push_back(l);
        }
        code += "\"\"";
        i = j;
        joinable = true;
    }
    return out;
}

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The program's own C++ sources (not the tests, benchmarks or the build), relative to the root.
inline std::vector<std::filesystem::path> ProgramSources(const std::filesystem::path& root) {
    std::vector<std::filesystem::path> out;
    for (const char* folder : {"tervix", "vclkit", "platform", "pageout", "optbase"}) {
        if (!std::filesystem::is_directory(root / folder)) continue;
        for (const auto& e : std::filesystem::recursive_directory_iterator(root / folder)) {
            const std::string ext = e.path().extension().string();
            if (e.is_regular_file() && (ext == ".cpp" || ext == ".h")) out.push_back(e.path().lexically_relative(root));
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace sourcescan
