// TXyProfile: one section of an ini file, or of WIN.INI when no file is named; and the text
// functions of the print library: null-safe length and copy, and CP1250 comparison and letter
// case with the Hungarian accented letters in their places.
#pragma once

class TXyProfile {
public:
    TXyProfile(const char* section, const char* file);
    ~TXyProfile() = default;

    int GetInt(const char* key, int def);
    long GetLong(const char* key, long def);
    double GetDouble(const char* key, double def);
    // The value (or `def`, empty when null) into `buffer` of `size` bytes; 1 when at least one
    // character was copied.
    int GetString(const char* key, char* buffer, unsigned size, const char* def);
    int WriteInt(const char* key, int value);
    int WriteLong(const char* key, long value);
    int WriteDouble(const char* key, double value, int decimals);
    int WriteString(const char* key, const char* value);

    const char* GetSection() const { return section_; }
    const char* GetFile() const { return file_; }

private:
    char section_[64];
    char file_[128];
};

// The number of bytes above the blank read as signed bytes (33..127); 0 for null.
int xstrlen(const char* text);
// Copies at most size - 1 characters and a terminator; nothing for a null argument.
char* xstrncpy(char* dst, const char* src, unsigned size);

// Compares by the Hungarian collation: letters in the order a A á Á b B ... z Z, digits and
// punctuation before letters. Texts of equal weight that differ in their bytes are ordered by
// the bytes, so the order is total.
int Hstrcmp(const char* a, const char* b);
int Hstricmp(const char* a, const char* b);
char* Hstrupr(char* text);
char* Hstrlwr(char* text);
