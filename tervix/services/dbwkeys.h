// Key images the services build for their selectors (packed as the engine stores keys), and
// the bounds of an open range end.
#pragma once
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace dbw {

constexpr int32_t kMaxLong = 0x7FFFFFFF;

#pragma pack(push, 1)
template <int N>
struct TextKey {
    char text[N];
};
struct Long2 {
    int32_t a, b;
};
struct Long3 {
    int32_t a, b, c;
};
template <int N>
struct LongTextKey {
    int32_t number;
    char text[N];
};
template <int N>
struct TextLongKey {
    char text[N];
    int32_t number;
};
template <int N>
struct Long2TextLong {
    int32_t a, b;
    char text[N];
    int32_t c;
};
#pragma pack(pop)

// A text copied into a key of N bytes: at most N characters.
template <int N>
void CopyKeyText(char (&to)[N], const char* text) {
    std::memset(to, 0, N);
    if (text) std::memcpy(to, text, strnlen(text, N));
}
// The same, cut to the N - 1 characters a char[N] member holds.
template <int N>
void CopyMemberText(char (&to)[N], const char* text) {
    std::memset(to, 0, N);
    if (text) std::memcpy(to, text, strnlen(text, N - 1));
}

template <int N>
TextKey<N> MakeTextKey(const char* text) {
    TextKey<N> k{};
    CopyKeyText(k.text, text);
    return k;
}

// The highest text of a char[N] key: N - 1 bytes 0xFF and the terminating zero.
template <int N>
void SetHighestText(char (&to)[N]) {
    std::memset(to, 0xFF, N - 1);
    to[N - 1] = 0;
}
template <int N>
TextKey<N> HighestText() {
    TextKey<N> k{};
    SetHighestText(k.text);
    return k;
}

// The text of a search as a number (0 for an empty text or one that is not a number); `end`
// receives where the number's digits stop.
inline long SearchNumber(const char* text, const char** end = nullptr) {
    if (end) *end = text;
    if (!text || !text[0]) return 0;
    errno = 0;
    char* stop = nullptr;
    long v = std::strtol(text, &stop, 10);
    if (end) *end = stop;
    if (errno != 0 || stop == text) return 0;
    return std::clamp<long>(v, -kMaxLong, kMaxLong);
}

// A search text as the prefix of a code key: at most its first 6 characters, zero-filled.
template <int N>
void CopySearchText(char (&to)[N], const char* text) {
    std::memset(to, 0, N);
    if (text) std::strncpy(to, text, std::min(N - 1, 6));
}

}  // namespace dbw
