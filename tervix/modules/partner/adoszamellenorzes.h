// The check of one tax number of a partner: a Hungarian tax number (eleven digits, with or
// without the dashes "12345676-2-41") or an EU VAT number (country code and national part) by
// the fixed patterns of each member state; the Hungarian check digit of both; optionally the
// EU VAT-number service for a Hungarian community number. Holds the last check's result.
#pragma once
#include "platform/sys/ansistring.h"

class AdoszamEllenorzes {
public:
    enum Result { kValid = 0, kUndecided = 1, kBadlyFormed = 2, kWrongCheckDigit = 3 };
    enum Kind { kHungarian = 0, kEuVat = 1, kNeither = 2 };

    AdoszamEllenorzes() { Reset(); }
    // True exactly when the result is 0 (valid).
    bool Check(const AnsiString& text);
    void Reset();

    int result;
    int kind;
    int vatCode;            // the ninth digit of a Hungarian tax number, 1..5 (2 after a reset)
    AnsiString number;      // the input without spaces
    AnsiString countryCode; // the first two characters of an EU VAT number
    unsigned char online = 0;      // ask the EU service about a Hungarian community number
    unsigned char onlineDone = 0;  // the online check answered
    AnsiString traderName;
    AnsiString traderAddress;
    // The service's address for the online check ("" the published one).
    AnsiString onlineEndpoint;

private:
    void checkHungarian();
    void checkEu(int entry);
};

// The country patterns: a code and up to four pattern texts; a digit 1..9 in a pattern asks
// for a digit, any other character takes any character.
struct VatCountryPattern {
    const char* code;
    const char* patterns[4];
};
// The 27 entries and an empty end entry.
const VatCountryPattern* VatCountryPatterns();
