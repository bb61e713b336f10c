#include "tervix/modules/partner/adoszamellenorzes.h"

#include <cstring>

#include "tervix/modules/partner/checkvatclient.h"

namespace {

const VatCountryPattern kPatterns[] = {
    {"AT", {"ATU12345678"}},
    {"BE", {"BE0999999999"}},
    {"BG", {"BG123456789", "BG9999999999"}},
    {"CY", {"CY12345678L"}},
    {"CZ", {"CZ12345678", "CZ123456789", "CZ9999999999"}},
    {"DE", {"DE123456789"}},
    {"DK", {"DK12345678"}},
    {"EE", {"EE123456789"}},
    {"EL", {"EL123456789"}},
    {"ES", {"ESX1234567X"}},
    {"FI", {"FI12345678"}},
    {"FR", {"FRXX999999999"}},
    {"GB", {"GB123456789", "GB999999999999", "GBGD123", "GBHA123"}},
    {"HU", {"HU12345678"}},
    {"IE", {"IE9S12345L"}},
    {"IT", {"IT99999999999"}},
    {"LT", {"LT123456789", "LT999999999999"}},
    {"LU", {"LU12345678"}},
    {"LV", {"LV99999999999"}},
    {"MT", {"MT12345678"}},
    {"NL", {"NL123456789B99"}},
    {"PL", {"PL9999999999"}},
    {"PT", {"PT123456789"}},
    {"RO", {"RO9999999999"}},
    {"SE", {"SE999999999999"}},
    {"SI", {"SI12345678"}},
    {"SK", {"SK123456789", "SK9999999999"}},
    {"", {}},
};

constexpr int kWeights[8] = {9, 7, 3, 1, 9, 7, 3, 1};

bool Digit(char c) { return c >= '0' && c <= '9'; }

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The weighted sum of eight digits from position `from` (1-based) is divisible by 10.
bool CheckDigitOk(const AnsiString& s, int from) {
    int sum = 0;
    for (int i = 0; i < 8; ++i) sum += (s[from + i] - '0') * kWeights[i];
    return sum % 10 == 0;
}

}  // namespace

const VatCountryPattern* VatCountryPatterns() { return kPatterns; }

void AdoszamEllenorzes::Reset() {
    result = kUndecided;
    kind = kNeither;
    vatCode = 2;
    number = AnsiString();
    countryCode = AnsiString();
    onlineDone = 0;
}

bool AdoszamEllenorzes::Check(const AnsiString& text) {
    Reset();
    for (char c : text.str())
        if (c != ' ') number.str() += c;
    // The number decides, not the text as typed: a blank before it changes nothing. No form of
    // either kind is shorter than four characters.
    if (number.Length() < 4) {
        result = kBadlyFormed;
        return false;
    }
    if (Digit(number[1]) && Digit(number[2])) {
        checkHungarian();
    } else {
        // The country prefix is the same in either case: "hu12892312" is "HU12892312".
        for (int i = 1; i <= 2; ++i) number.str()[i - 1] = Upper(number[i]);
        int entry = -1;
        for (int i = 0; kPatterns[i].code[0]; ++i)
            if (number[1] == kPatterns[i].code[0] && number[2] == kPatterns[i].code[1]) {
                entry = i;
                break;
            }
        if (entry < 0) {
            result = kBadlyFormed;
            kind = kNeither;
        } else {
            checkEu(entry);
        }
    }
    return result == kValid;
}

void AdoszamEllenorzes::checkHungarian() {
    kind = kHungarian;
    AnsiString& s = number;
    if (s.Length() == 13) {
        if (s[9] != '-' || s[11] != '-') result = kBadlyFormed;
        else s.Delete(11, 1).Delete(9, 1);
    }
    if (result == kUndecided) {
        bool digits = s.Length() == 11;
        for (int i = 1; digits && i <= 11; ++i) digits = Digit(s[i]);
        if (!digits) result = kBadlyFormed;
    }
    if (result == kUndecided) {
        if (s[9] >= '1' && s[9] <= '5') vatCode = s[9] - '0';
        else result = kBadlyFormed;
    }
    if (result == kUndecided) result = CheckDigitOk(s, 1) ? kValid : kWrongCheckDigit;
}

void AdoszamEllenorzes::checkEu(int entry) {
    kind = kEuVat;
    const AnsiString& s = number;
    countryCode = s.SubString(1, 2);
    const char* pattern = nullptr;
    for (const char* p : kPatterns[entry].patterns)
        if (p && static_cast<int>(std::strlen(p)) == s.Length()) {
            pattern = p;
            break;
        }
    if (!pattern || s.Length() < 2 || s[1] != pattern[0] || s[2] != pattern[1]) {
        result = kBadlyFormed;
        return;
    }
    for (int i = s.Length(); i >= 3; --i)
        if (pattern[i - 1] >= '1' && pattern[i - 1] <= '9' && !Digit(s[i])) {
            result = kBadlyFormed;
            return;
        }
    const bool hungarian = countryCode == "HU";
    if (hungarian) {
        bool digits = s.Length() == 10;
        for (int i = 3; digits && i <= 10; ++i) digits = Digit(s[i]);
        if (!digits) {
            result = kBadlyFormed;
            return;
        }
        if (!CheckDigitOk(s, 3)) {
            result = kWrongCheckDigit;
            return;
        }
    }
    result = kValid;
    if (online && hungarian) {
        CheckEUVatNumberParam call;
        call.countryCode = countryCode;
        call.vatNumber = s;
        if (!onlineEndpoint.IsEmpty()) call.endpoint = onlineEndpoint;
        if (call.Check()) {
            onlineDone = 1;
            result = call.valid ? kValid : kWrongCheckDigit;
            if (call.valid) {
                traderName = call.traderName;
                traderAddress = call.traderAddress;
            }
        } else {
            onlineDone = 0;
        }
    }
}
