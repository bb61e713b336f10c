// The country table ("vista.ctb") and the text order it gives. The engine orders the text parts
// of keys with it; the program's own comparisons of key texts should use this same class (or
// copy its tables), so that a range the program computes agrees with the engine's key order.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace sys {

// One line of a country table: the character, the second character and the digit of the line
// (kept, not used), the sort string (one or two characters; sort1 is 0 for one) and the rank.
struct CtbEntry {
    unsigned char ch = 0;
    unsigned char ch2 = 0;
    unsigned char digit = 0;
    unsigned char sort0 = 0;
    unsigned char sort1 = 0;
    int rank = 0;   // the entry's position after sorting; a file may have more than 256 lines
};

class CountryTable {
public:
    CountryTable();

    // Reads a country table file: an optional first line "ignorecase", then one line per
    // character: the character at column 0, a second character at column 2, a digit at column 4,
    // the sort string at columns 6 and 7 (column 7 counts only when it is a letter or a digit).
    // Lines are read in chunks of at most 19 characters. False when the file cannot be opened
    // (the table is then empty).
    bool load(const std::string& path);
    // The same from the bytes of a table file held in memory; false for an empty text.
    bool loadText(const std::string& text);
    void clear();

    bool loaded() const { return !a_.empty(); }
    bool ignoreCase() const { return ignoreCase_; }

    // -1, 0 or 1. Compares at most n characters when n > 0; stops at the first NUL.
    // useB selects the case-insensitive table. With no table loaded, texts compare as
    // unsigned bytes (useB: by their CP1250 lower-case forms).
    int compare(const char* a, const char* b, int n, bool useB) const;

    const std::vector<CtbEntry>& entriesA() const { return a_; }
    const std::vector<CtbEntry>& entriesB() const { return b_; }
    // Index of a character's entry in table A (B), -1 when it has none; 256 positions.
    const int16_t* indexMapA() const { return indexA_; }
    const int16_t* indexMapB() const { return indexB_; }
    // CP1250 lower-case form of each code; 0 stays 0, 255 stays 255.
    const unsigned char* lowerMap() const { return lower_; }

    // A number that changes whenever the order the table gives changes (0 with no table).
    uint64_t fingerprint() const;

    // Whether the order of compare() (table A, or B with useB) can be written as sort keys: the
    // comparison of single characters must be a total order of classes. A table whose sort
    // strings mix letter cases can give an order in which a < b, b < c and c < a.
    bool sortable(bool useB = false) const { return useB ? sortableB_ : sortableA_; }
    // Appends the sort key of a text (at most n characters when n > 0, up to its first NUL):
    // one weight byte (1..255) per character, then a 0. The memcmp order of two sort keys is the
    // order compare() gives the texts, and texts that compare equal get equal bytes. Only
    // meaningful when sortable(useB).
    void sortKey(const char* text, int n, bool useB, std::string& out) const;

private:
    void parse(FILE* f);
    void build(std::vector<CtbEntry>& table, int16_t* index, bool caseInsensitiveSort);
    bool buildWeights(bool useB, unsigned char* weights) const;

    std::vector<CtbEntry> a_, b_;
    bool ignoreCase_ = false;
    int16_t indexA_[256];
    int16_t indexB_[256];
    unsigned char lower_[256];
    unsigned char weightA_[256];
    unsigned char weightB_[256];
    bool sortableA_ = true;
    bool sortableB_ = true;
};

// The Hungarian order of the shipped "vista.ctb" (data/vista.ctb, built into the program): the
// text order of the client dataset's text indexes and searches, and of every task that loads
// the shipped table.
const CountryTable& HungarianCountryTable();

}  // namespace sys
