// The item-code part of a walk's key range: the first and the last code, each cut to the key's
// field; with neither code given the range is every code, up to the highest key (0xFF bytes,
// above every code, accented ones included).
#pragma once
#include <algorithm>
#include <cstring>
#include <string>

template <size_t N>
void ItemCodeRange(const std::string& first, const std::string& last, char (&from)[N], char (&to)[N]) {
    std::memset(from, 0, N);
    std::memset(to, 0, N);
    std::memcpy(from, first.data(), std::min(first.size(), N - 1));
    if (first.empty() && last.empty())
        std::memset(to, 0xFF, N);
    else
        std::memcpy(to, last.data(), std::min(last.size(), N - 1));
}
