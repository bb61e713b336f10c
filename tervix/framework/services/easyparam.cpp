#include "tervix/framework/services/easyparam.h"

#include <cstring>
#include <istream>
#include <sstream>

#include "platform/sys/files.h"
#include "tervix/framework/services/utilities.h"

namespace {

constexpr char kItemSeparator = '\x0B';

bool SameChars(const char* a, const char* b, size_t n, bool caseSensitive) {
    if (caseSensitive) return std::memcmp(a, b, n) == 0;
    return sys::CompareIC(std::string_view(a, n), std::string_view(b, n)) == 0;
}

// An option item's key (between the leading character and the first "=") or, without "=", the
// text after the leading character, compared whole with the name.
bool OptionMatches(const char* item, const char* name, bool caseSensitive) {
    const char* body = item + 1;
    const size_t nameLen = std::strlen(name);
    if (std::strlen(body) < nameLen) return false;
    const char* eq = std::strchr(body, '=');
    const size_t keyLen = eq ? static_cast<size_t>(eq - body) : std::strlen(body);
    return keyLen == nameLen && SameChars(body, name, nameLen, caseSensitive);
}

bool WordMatches(const char* item, const char* name, bool caseSensitive) {
    const size_t len = std::strlen(item);
    return len == std::strlen(name) && SameChars(item, name, len, caseSensitive);
}

}  // namespace

bool EasyParam::ParseText(const char* text) {
    if (!text || !*text) return false;
    const std::string copy(text);
    std::vector<std::string> tokens;
    size_t pos = 0;
    while (pos < copy.size()) {
        while (pos < copy.size() && copy[pos] == ' ') ++pos;
        if (pos >= copy.size()) break;
        // A token in double quotes keeps its blanks; a doubled quote inside stands for one quote.
        // Without a closing quote the quote is an ordinary character.
        if (copy[pos] == '"') {
            std::string token;
            size_t at = pos + 1;
            bool closed = false;
            while (at < copy.size()) {
                if (copy[at] != '"') {
                    token += copy[at++];
                } else if (at + 1 < copy.size() && copy[at + 1] == '"') {
                    token += '"';
                    at += 2;
                } else {
                    closed = true;
                    break;
                }
            }
            if (closed) {
                tokens.push_back(std::move(token));
                pos = at + 1;
                continue;
            }
        }
        size_t end = copy.find(' ', pos);
        if (end == std::string::npos) end = copy.size();
        tokens.push_back(copy.substr(pos, end - pos));
        pos = end;
    }
    std::vector<const char*> texts;
    for (const auto& t : tokens) texts.push_back(t.c_str());
    return ParseArgv(static_cast<int>(texts.size()), texts.data(), static_cast<int>(copy.size())) == 1;
}

AnsiString EasyParam::QuoteItem(const char* item) {
    std::string out = "\"";
    for (const char* c = item ? item : ""; *c; ++c) {
        if (*c == '"') out += '"';
        out += *c;
    }
    out += '"';
    return AnsiString(out);
}

bool EasyParam::LoadFile(const AnsiString& path) {
    // Through the file layer, so that "\" separators and any letter case of the name find the
    // file; a folder or an unreadable file leaves everything as it was.
    std::string bytes;
    if (path.IsEmpty() || !sys::ReadFileBytes(path, bytes)) return false;
    fileName_ = path;
    std::istringstream in(bytes);
    return ParseStream(in);
}

bool EasyParam::ParseStream(std::istream& in) {
    if (!in.good()) return false;
    std::vector<std::string> tokens{"program.exe"};
    std::string line;
    while (std::getline(in, line)) {
        // Lines may end with CR LF; the CR is not part of the value.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos) continue;
        std::string token = line.substr(start);
        if (token[0] == '#' || token[0] == ';') continue;
        if (token[0] == '/')
            token[0] = '-';
        else if (token[0] != '-' && token.find('=') != std::string::npos)
            token.insert(token.begin(), '-');
        tokens.push_back(std::move(token));
    }
    std::vector<const char*> texts;
    int total = 0;
    for (const auto& t : tokens) {
        texts.push_back(t.c_str());
        total += static_cast<int>(t.size()) + 2;
    }
    ParseArgv(static_cast<int>(texts.size()), texts.data(), total);
    return true;
}

int EasyParam::ParseArgv(int count, const char* const* texts, int total) {
    parsed_ = true;
    offsets_.clear();
    kinds_.clear();
    buffer_.assign(1, '\0');
    if (count <= 0 || !texts) return 0;

    std::string joined;
    for (int i = 0; i < count; ++i) {
        const char* t = texts[i] ? texts[i] : "";
        if (i > 0) joined += kItemSeparator;
        // A flag ("-word" or "/word") is stored without its leading character. The first text
        // is the program, whose path begins with "/" and is kept whole.
        if (i > 0 && (t[0] == '-' || t[0] == '/') && !std::strchr(t, '=')) ++t;
        joined += t;
    }
    buffer_.assign(joined.begin(), joined.end());
    buffer_.push_back('\0');

    // A separator inside one of the texts starts an item too; the arrays grow with the items.
    offsets_.push_back(0);
    kinds_.push_back(kindNone);
    for (size_t i = 0; i + 1 < buffer_.size(); ++i) {
        if (buffer_[i] != kItemSeparator) continue;
        buffer_[i] = '\0';
        const char first = buffer_[i + 1];
        offsets_.push_back(static_cast<int>(i + 1));
        kinds_.push_back(first == '-' || first == '/' ? kindOption : kindPlain);
    }
    return 1;
}

const char* EasyParam::GetItem(int index) const {
    if (!parsed_ || index < 0 || index >= Count()) return nullptr;
    return buffer_.data() + offsets_[index];
}

const char* EasyParam::GetArg(int n) const {
    if (!parsed_) return nullptr;
    if (n == 0) return Count() > 0 ? GetItem(0) : buffer_.data();
    int plain = 0;
    for (int i = 1; i < Count(); ++i)
        if (kinds_[i] == kindPlain && ++plain == n) return GetItem(i);
    return nullptr;
}

int EasyParam::Find(const char* name, int selector, bool flag) const {
    if (!name) return -1;
    int any = 0, plain = -1, option = -1;
    for (int i = 1; const char* item = GetItem(i); ++i) {
        ++any;
        const int kind = kinds_[i];
        if (kind == kindNone) continue;
        bool match = false;
        if (kind == kindOption) {
            ++option;
            // Keys respect letter case when the flag is set.
            if (selector == selectAny || selector == selectOption) match = OptionMatches(item, name, flag);
        } else {
            ++plain;
            // Words ignore letter case when the flag is set.
            if (selector == selectAny || selector == selectPlain) match = WordMatches(item, name, !flag);
        }
        if (!match) continue;
        switch (selector) {
            case selectAny: return any;
            case selectPlain: return plain;
            case selectOption: return option;
            default: return -1;
        }
    }
    return -1;
}

bool EasyParam::HasFlag(const char* name) const { return Find(name, selectPlain, false) >= 0; }
bool EasyParam::HasValue(const char* name) const { return Find(name, selectOption, false) >= 0; }
bool EasyParam::HasValueExact(const char* name) const { return Find(name, selectOption, true) >= 0; }

const char* EasyParam::GetValue(const char* name) const {
    if (!name) return nullptr;
    for (int i = 1; const char* item = GetItem(i); ++i) {
        if (kinds_[i] != kindOption || !OptionMatches(item, name, true)) continue;
        const char* eq = std::strchr(item, '=');
        return eq ? eq + 1 : nullptr;
    }
    return nullptr;
}

int EasyParam::GetInt(const char* name, int def) const {
    if (!HasValue(name)) return def;
    const char* value = GetValue(name);
    if (!value) return def;
    return LeadingDecimal(value);
}

bool EasyParam::Remove(const char* name) {
    const int index = Find(name, selectAny, true);
    if (index < 1) return false;
    buffer_[static_cast<size_t>(offsets_[index])] = '\0';
    kinds_[index] = kindNone;
    return true;
}
