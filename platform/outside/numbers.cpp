#include "platform/outside/numbers.h"

#include <cctype>
#include <cstring>
#include <regex>
#include <vector>

namespace {

std::string compact(const char* text, const char* drop) {
    std::string out;
    for (const char* p = text ? text : ""; *p; ++p) {
        if (std::strchr(drop, *p)) continue;
        out += static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
    }
    return out;
}

bool allDigits(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// The remainder of the number modulo 97, letters counting as 10 to 35.
int mod97(const std::string& s) {
    int r = 0;
    for (char c : s) {
        if (c >= '0' && c <= '9')
            r = (r * 10 + (c - '0')) % 97;
        else if (c >= 'A' && c <= 'Z')
            r = (r * 100 + (c - 'A' + 10)) % 97;
        else
            return -1;
    }
    return r;
}

struct CountryLen {
    const char* cc;
    int length;
};
// The EU member states, the other EEA states, Switzerland and the United Kingdom.
const CountryLen kIbanLengths[] = {
    {"AT", 20}, {"BE", 16}, {"BG", 22}, {"CY", 28}, {"CZ", 24}, {"DE", 22}, {"DK", 18}, {"EE", 20},
    {"ES", 24}, {"FI", 18}, {"FR", 27}, {"GR", 27}, {"HR", 21}, {"HU", 28}, {"IE", 22}, {"IT", 27},
    {"LT", 20}, {"LU", 20}, {"LV", 21}, {"MT", 31}, {"NL", 18}, {"PL", 28}, {"PT", 25}, {"RO", 24},
    {"SE", 24}, {"SI", 19}, {"SK", 24}, {"IS", 26}, {"LI", 21}, {"NO", 15}, {"CH", 21}, {"GB", 22},
};

}  // namespace

int IBAN::CountryLength(const char* country) {
    if (!country) return 0;
    for (const CountryLen& c : kIbanLengths)
        if (std::strncmp(c.cc, country, 2) == 0) return c.length;
    return 0;
}

bool IBAN::HungarianAccountOk(const std::string& digits) {
    if ((digits.size() != 16 && digits.size() != 24) || !allDigits(digits)) return false;
    // Two parts, each closed by its check digit: the bank and branch (8 digits) and the account
    // (the other 8 or 16 digits). Within a part the weights 9, 7, 3, 1 repeat from its first
    // digit, and the weighted sum is a multiple of 10. The 16 digits of a long account form one
    // part: its middle 8 need not pass on their own.
    static const int w[4] = {9, 7, 3, 1};
    auto partOk = [&](size_t from, size_t to) {
        int sum = 0;
        for (size_t i = from; i < to; ++i) sum += (digits[i] - '0') * w[(i - from) % 4];
        return sum % 10 == 0;
    };
    return partOk(0, 8) && partOk(8, digits.size());
}

IBAN::IBAN(const char* account, const char*, const char*) {
    std::string s = compact(account, " -\t");
    if (allDigits(s)) {
        // A Hungarian account: its IBAN is HU, the check digits and the 24 digits.
        if (!HungarianAccountOk(s)) return;
        if (s.size() == 16) s += "00000000";
        int check = 98 - mod97(s + "HU00");
        iban_ = "HU" + std::string(1, static_cast<char>('0' + check / 10)) + static_cast<char>('0' + check % 10) + s;
        ok_ = 1;
        return;
    }
    if (s.size() < 5 || !std::isalpha(static_cast<unsigned char>(s[0])) ||
        !std::isalpha(static_cast<unsigned char>(s[1])) || !std::isdigit(static_cast<unsigned char>(s[2])) ||
        !std::isdigit(static_cast<unsigned char>(s[3])))
        return;
    int len = CountryLength(s.c_str());
    if (len == 0 || static_cast<int>(s.size()) != len) return;
    for (char c : s)
        if (!std::isalnum(static_cast<unsigned char>(c))) return;
    if (mod97(s.substr(4) + s.substr(0, 4)) != 1) return;
    if (s.compare(0, 2, "HU") == 0 && !HungarianAccountOk(s.substr(4))) return;
    iban_ = s;
    ok_ = 1;
}

char* IBAN::getform(char* buffer) const {
    if (!buffer) return buffer;
    std::string out;
    if (ok_)
        for (size_t i = 0; i < iban_.size(); ++i) {
            if (i > 0 && i % 4 == 0) out += ' ';
            out += iban_[i];
        }
    std::memcpy(buffer, out.c_str(), out.size() + 1);
    return buffer;
}

int EUTax(const char* taxNumber) {
    std::string s = compact(taxNumber, " -./,()\t");
    if (s.size() < 4) return 0;
    struct Form {
        const char* cc;
        const char* pattern;
    };
    // The forms of the member states' numbers after the prefix.
    static const Form forms[] = {
        {"AT", "U[0-9]{8}"},
        {"BE", "[01][0-9]{9}|[0-9]{9}"},
        {"BG", "[0-9]{9,10}"},
        {"CY", "[0-9]{8}[A-Z]"},
        {"CZ", "[0-9]{8,10}"},
        {"DE", "[0-9]{9}"},
        {"DK", "[0-9]{8}"},
        {"EE", "[0-9]{9}"},
        {"EL", "[0-9]{9}"},
        {"GR", "[0-9]{9}"},
        {"ES", "[0-9A-Z][0-9]{7}[0-9A-Z]"},
        {"FI", "[0-9]{8}"},
        {"FR", "[0-9A-HJ-NP-Z]{2}[0-9]{9}"},
        {"HR", "[0-9]{11}"},
        {"HU", "[0-9]{8}"},
        {"IE", "[0-9]{7}[A-W][A-IW]?|[0-9][A-Z+*][0-9]{5}[A-W]"},
        {"IT", "[0-9]{11}"},
        {"LT", "[0-9]{9}|[0-9]{12}"},
        {"LU", "[0-9]{8}"},
        {"LV", "[0-9]{11}"},
        {"MT", "[0-9]{8}"},
        {"NL", "[0-9]{1,9}B[0-9]{2}"},
        {"PL", "[0-9]{10}"},
        {"PT", "[0-9]{9}"},
        {"RO", "[0-9]{2,10}|[0-9]{13}"},
        {"SE", "[0-9]{10}01"},
        {"SI", "[0-9]{8}"},
        {"SK", "[0-9]{10}"},
        {"XI", "[0-9]{9}|[0-9]{12}|GD[0-4][0-9]{2}|HA[5-9][0-9]{2}"},
    };
    // The patterns are compiled once.
    static const std::vector<std::regex> compiled = [] {
        std::vector<std::regex> v;
        for (const Form& f : forms) v.emplace_back(f.pattern);
        return v;
    }();
    for (size_t i = 0; i < sizeof forms / sizeof forms[0]; ++i) {
        if (s.compare(0, 2, forms[i].cc) != 0) continue;
        return std::regex_match(s.substr(2), compiled[i]) ? 1 : 0;
    }
    return 0;
}
