// Key images the services build for their selectors (packed as the engine stores keys), and
// the bounds of an open range end.
#pragma once
#include <cstdint>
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
#pragma pack(pop)

// A text copied into a key of N bytes: at most N characters.
template <int N>
void CopyKeyText(char (&to)[N], const char* text) {
    std::memset(to, 0, N);
    if (text) std::strncpy(to, text, N);
}
// The same, cut to the N - 1 characters a char[N] member holds.
template <int N>
void CopyMemberText(char (&to)[N], const char* text) {
    std::memset(to, 0, N);
    if (text) std::strncpy(to, text, N - 1);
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

}  // namespace dbw
