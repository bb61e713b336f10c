/*
 * Converts between fixed-size character fields and the integers or C strings used elsewhere.
 * Packing and unpacking copy bytes in the machine's own order, so a code without NUL bytes
 * survives the round trip on one machine if the field is long enough. Null pointers are accepted.
 */
#include "platform/sys/fieldcodes.h"

#include <climits>
#include <cstring>

int LeadingDecimal(const char* text) {
    if (!text) return 0;
    while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r' || *text == '\v' || *text == '\f') ++text;
    bool negative = false;
    if (*text == '+' || *text == '-') negative = *text++ == '-';
    long long v = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        v = v * 10 + (*text - '0');
        // Held at one above INT_MAX after each digit, so a long number cannot overflow v and
        // "-2147483648" still comes out exactly.
        if (v > static_cast<long long>(INT_MAX) + 1) v = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) v = -v;
    if (v > INT_MAX) v = INT_MAX;
    return static_cast<int>(v);
}

char* StrCopyBounded(char* target, const char* text, size_t size) {
    if (!target || size == 0) return target;
    size_t n = text ? std::strlen(text) : 0;
    if (n > size - 1) n = size - 1;
    if (n) std::memcpy(target, text, n);
    target[n] = '\0';
    return target;
}

// ---- four-character codes -------------------------------------------------------------------

void PackField4(int32_t value, char* target, size_t size) {
    if (!target) return;
    std::memcpy(target, &value, size < 4 ? size : 4);
    // A field of size 4 thus keeps three characters of the code; size 5 keeps all four.
    if (size > 1) target[size - 1] = '\0';
}

int32_t UnpackField4(const char* text, int32_t& value) {
    value = 0;
    if (!text) return value;
    char bytes[4] = {};
    for (int i = 0; i < 4 && text[i]; ++i) bytes[i] = text[i];
    std::memcpy(&value, bytes, 4);
    return value;
}

void PackField8(int32_t value1, int32_t value2, char* target, size_t size) {
    if (!target) return;
    std::memcpy(target, &value1, size < 4 ? size : 4);
    if (size > 4) std::memcpy(target + 4, &value2, size - 4 < 4 ? size - 4 : 4);
    if (size > 1) target[size - 1] = '\0';
}

void UnpackField8(const char* text, int32_t& value1, int32_t& value2) {
    value1 = value2 = 0;
    if (!text) return;
    UnpackField4(text, value1);
    // The length test keeps text + 4 from pointing past the end of a shorter text.
    if (std::strlen(text) > 4) UnpackField4(text + 4, value2);
}
