// Names the rows of a table of cases, so that ctest and a failing row say which case it is
// instead of dumping the case's bytes. A name is the row's index and a few of its values, each
// reduced to letters and digits ('-' becomes "m", '.' and ',' become "p", any other run of bytes
// one '_', a Hungarian accented letter in UTF-8 its base letter), at most 60 characters: the
// index keeps two rows with the same values apart.
#pragma once
#include <cstddef>
#include <sstream>
#include <string>
#include <type_traits>

namespace casename {

inline std::string Clean(const std::string& text) {
    // Hungarian accented letters written in UTF-8 stand as their base letters.
    static const char* const kAccents[][2] = {
        {"á", "a"}, {"é", "e"}, {"í", "i"}, {"ó", "o"}, {"ö", "o"}, {"ő", "o"}, {"ú", "u"}, {"ü", "u"}, {"ű", "u"},
        {"Á", "A"}, {"É", "E"}, {"Í", "I"}, {"Ó", "O"}, {"Ö", "O"}, {"Ő", "O"}, {"Ú", "U"}, {"Ü", "U"}, {"Ű", "U"},
    };
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const char* base = nullptr;
        for (const auto& a : kAccents)
            if (text.compare(i, 2, a[0]) == 0) base = a[1];
        if (base) {
            out += base;
            ++i;
        } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
            out += static_cast<char>(c);
        } else if (c == '-') {
            out += 'm';
        } else if (c == '.' || c == ',') {
            out += 'p';
        } else if (!out.empty() && out.back() != '_') {
            out += '_';
        }
    }
    while (!out.empty() && out.back() == '_') out.pop_back();
    return out;
}

template <class T>
std::string Piece(const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        return value ? "yes" : "no";
    } else if constexpr (std::is_enum_v<T>) {
        return std::to_string(static_cast<long long>(value));
    } else if constexpr (std::is_arithmetic_v<T>) {
        std::ostringstream s;
        s << value;
        return Clean(s.str());
    } else if constexpr (std::is_convertible_v<T, const char*>) {
        const char* p = value;
        return p ? Clean(p) : std::string("null");
    } else if constexpr (requires { value.c_str(); }) {
        return Clean(value.c_str());
    } else {
        return Clean(std::string(value));
    }
}

template <class... T>
std::string Make(std::size_t index, const T&... values) {
    std::string name = std::to_string(index);
    ((name += "_" + Piece(values)), ...);
    while (!name.empty() && name.back() == '_') name.pop_back();
    if (name.size() > 60) name.resize(60);
    while (name.back() == '_') name.pop_back();
    return name;
}

}  // namespace casename
