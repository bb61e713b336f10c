/*
 * Splits a one-line street address around its public-space type word and builds such a line again
 * from the parts. Parse goes from left to right through street, type, house number and building
 * letters; text it cannot place undoes the whole split. Format also writes the district,
 * staircase, floor and door, which Parse leaves empty and which have to come from SetPart.
 */
#include "tervix/modules/felugyelet/cim.h"

#include <string>

#include "platform/sys/literal.h"

namespace {

// Public-space type words in the order they are tried; the first one found after a space wins.
const char* const kTypeWords[] = {
    "út"_cp,      "utca"_cp,     "u."_cp,       "ut"_cp,        "útja"_cp,     "tér"_cp,
    "tere"_cp,    "köz"_cp,      "körtér"_cp,   "körút"_cp,     "krt."_cp,     "krt"_cp,
    "ltp"_cp,     "ltp."_cp,     "rakpart"_cp,  "hrsz."_cp,     "hrsz"_cp,     "sétány"_cp,
    "sor"_cp,     "park"_cp,     "liget"_cp,    "ösvény"_cp,    "part"_cp,     "dűlő"_cp,
    "fasor"_cp,   "határút"_cp,  "lejtő"_cp,    "üdülőpart"_cp, "árok"_cp,     "átjáró"_cp,
    "dűlőút"_cp,  "erdősor"_cp,  "forduló"_cp,  "gát"_cp,       "határsor"_cp, "kapu"_cp,
    "körönd"_cp,  "lejáró"_cp,   "lépcső"_cp,   "mélyút"_cp,    "orom"_cp,     "pincesor"_cp,
    "sugárút"_cp, "udvar"_cp,    "telep"_cp,    "hídfő"_cp,
};
static_assert(sizeof(kTypeWords) / sizeof(kTypeWords[0]) == 46);

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLatinLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

void Cim::Clear() {
    for (auto& p : parts_) p = AnsiString();
}

int Cim::Parse(const AnsiString& text) {
    Clear();
    const std::string& s = text.str();
    // Clears first, so parts already filled do not remain beside the whole text.
    const auto fail = [&] {
        Clear();
        parts_[Utca] = text;
        return 0;
    };
    size_t after = std::string::npos;
    // The order of the table decides, not the position in the text. "utca" has to come before
    // "ut": otherwise "Fő utca 12" would be cut after "ut", and the "c" that follows would make
    // the parse fail.
    for (const char* word : kTypeWords) {
        const size_t at = s.find(word);
        if (at == std::string::npos || at == 0 || s[at - 1] != ' ') continue;
        parts_[Utca] = AnsiString(s.substr(0, at - 1));
        parts_[Kozttipus] = AnsiString(word);
        after = at + std::char_traits<char>::length(word);
        break;
    }
    if (after == std::string::npos) return fail();

    size_t i = after;
    while (i < s.size() && s[i] == ' ') ++i;
    // A street and type without a house number is a valid address.
    if (i == s.size()) return 1;
    if (!isDigit(s[i])) return fail();
    const size_t numberStart = i;
    while (i < s.size() && (isDigit(s[i]) || s[i] == '-')) ++i;
    // "12-14" is taken as one number, but a letter directly after the digits, as in "12A", fails.
    // In "12/A" the number is "12" and the slash leads to the building "A".
    if (i < s.size() && s[i] != '.' && s[i] != ' ' && s[i] != '/') return fail();
    parts_[Hazszam] = AnsiString(s.substr(numberStart, i - numberStart));
    if (i == s.size()) return 1;

    if (s[i] == '/') {
        const size_t lettersStart = ++i;
        while (i < s.size() && isLatinLetter(s[i])) ++i;
        if (i < s.size() && s[i] != '.' && s[i] != ' ') return fail();
        parts_[Epulet] = AnsiString(s.substr(lettersStart, i - lettersStart));
        return 1;
    }
    // Only spaces may follow the dot or space after the number: "12. " succeeds, while "12. 3"
    // fails.
    ++i;
    while (i < s.size() && s[i] == ' ') ++i;
    return i == s.size() ? 1 : fail();
}

// With street "Fő", type "utca", number "12", building "A", floor "2" and door "3" the result is
// "Fő utca 12/A 2/3". Without a building the number ends in a dot instead.
AnsiString Cim::Format() const {
    std::string s;
    const auto has = [this](int i) { return !parts_[i].IsEmpty(); };
    if (has(Kerulet)) s += parts_[Kerulet].str() + ", ";
    s += parts_[Utca].str() + " " + parts_[Kozttipus].str() + " ";
    // A number typed with its dot keeps one dot ("9." stays "9.", never "9..").
    const auto withoutDot = [](std::string text) {
        while (!text.empty() && text.back() == '.') text.pop_back();
        return text;
    };
    if (has(Hazszam)) {
        s += withoutDot(parts_[Hazszam].str());
        s += has(Epulet) ? "/" + parts_[Epulet].str() : std::string(".");
    }
    if (has(Lepcsohaz)) s += " " + withoutDot(parts_[Lepcsohaz].str()) + ".";
    if (has(Emelet)) s += " " + parts_[Emelet].str();
    if (has(Ajto)) s += (has(Emelet) ? "/" : "") + parts_[Ajto].str();
    return AnsiString(s);
}
