// Copies a text into a record's fixed character field: cut to the N - 1 characters it holds and
// zero-filled, the bytes taken as they are.
#pragma once
#include <cstddef>
#include <cstring>

template <std::size_t N>
void FieldText(char (&to)[N], const char* text) {
    const std::size_t n = text ? strnlen(text, N - 1) : 0;
    std::memcpy(to, text, n);
    std::memset(to + n, 0, N - n);
}
