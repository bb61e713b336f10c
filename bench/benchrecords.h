// Record helpers the benchmarks fill their databases with: text fields, product codes and names
// spread over the alphabet.
#pragma once
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace bench {

// A record's text field, cut to its size and padded with zeros.
template <size_t N>
void Text(char (&to)[N], const std::string& s) {
    std::memset(to, 0, N);
    std::memcpy(to, s.data(), std::min(s.size(), N - 1));
}

// The code of the i-th product: "C" and eight digits.
inline std::string Code(int i) {
    char b[17];
    std::snprintf(b, sizeof b, "C%08d", i);
    return b;
}

// Names spread over the alphabet ("Xy <word> 00042"): a one-letter prefix finds about a 26th.
inline std::string SpreadName(int i, const char* word) {
    char b[31];
    std::snprintf(b, sizeof b, "%c%c %s %05d", 'A' + (i * 7) % 26, 'a' + (i / 26) % 26, word, i);
    return b;
}

}  // namespace bench
