// The Windows profile functions over the ini engine of inifiles.h.
//
// The file name may use "\" and any letter case; a bare file name (no folder) and a null or empty
// name mean a file of sys::ConfigFolder() (see sys::ProfilePath). The WIN.INI calls
// (GetProfileString, GetProfileInt, WriteProfileString) use "win.ini" in sys::ConfigFolder().
// Every call reads the file as it is on disk; every write is saved at once, atomically.
#pragma once
#include <cstdint>

// Copies the value of `key` in `section` into `buffer` (at most size - 1 bytes and a closing
// zero) and returns the number of bytes copied without the zero. A value enclosed in a pair of
// double or single quotes is given without them. A missing key gives `def` (null: empty) with
// its trailing blanks removed.
// With a null `section`: the section names; with a null `key`: the key names of the section;
// each name is followed by a zero and the list by one more zero. When the list does not fit it
// is cut, closed with two zeros, and size - 2 is returned.
// A zero size copies nothing and returns 0.
uint32_t GetPrivateProfileString(const char* section, const char* key, const char* def, char* buffer,
                                 uint32_t size, const char* fileName);

// The value of `key` read as an integer: optional blanks and sign, then decimal digits ("0x"
// for hexadecimal) up to the first other character; a value without digits gives 0, a missing
// or empty value gives `def`. Negative values come back as their unsigned bit pattern.
unsigned int GetPrivateProfileInt(const char* section, const char* key, int def, const char* fileName);

// Writes "key=value". A null `key` erases the whole section; a null `value` deletes the key.
// A null `section` changes nothing and returns 0 (false). Returns 1 on success, 0 when the
// file cannot be written (it then stays as it was).
int WritePrivateProfileString(const char* section, const char* key, const char* value, const char* fileName);

uint32_t GetProfileString(const char* section, const char* key, const char* def, char* buffer, uint32_t size);
unsigned int GetProfileInt(const char* section, const char* key, int def);
int WriteProfileString(const char* section, const char* key, const char* value);
