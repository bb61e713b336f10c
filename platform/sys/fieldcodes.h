// Helpers of fixed-size record fields, shared from the record layer up: four-character codes
// packed into integers, the leading decimal number of a text and a bounded copy of a C string.
#pragma once
#include <cstddef>
#include <cstdint>

// The leading decimal number of a text: blanks skipped, optional sign, digits up to the first
// other character; 0 without digits or for null; cut to the int range.
int LeadingDecimal(const char* text);

// Copies at most size-1 characters and always ends the target with NUL (nothing for size 0).
char* StrCopyBounded(char* target, const char* text, size_t size);

// ---- four-character codes -------------------------------------------------------------------
// The 4 bytes of the value into the target (never more than size bytes); when size > 1 the
// character at size-1 becomes NUL.
void PackField4(int32_t value, char* target, size_t size);
// The value zeroed, then up to 4 characters of the text (stopping at NUL) copied into its bytes.
int32_t UnpackField4(const char* text, int32_t& value);
// value1's 4 bytes, then (when size > 4) value2's; when size > 1 the character at size-1 is NUL.
void PackField8(int32_t value1, int32_t value2, char* target, size_t size);
// value1 from the first 4 characters, value2 from the next 4 (copying stops at NUL).
void UnpackField8(const char* text, int32_t& value1, int32_t& value2);
