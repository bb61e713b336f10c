/*
 * Cuts a street address into words at blanks, tabs and commas, then looks for two anchors: the
 * type of public place and the first later word that begins with a digit. The words before the
 * type are the name; those after the number become a letter of the number, the building or the
 * door. Closing dots are dropped before a word is compared with the word tables. No state is kept
 * between calls.
 */
#include "tervix/lists/listcore/address.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/sys/ansistring.h"
#include "platform/sys/literal.h"

namespace {

// Types of public places, as written in full and in their usual short forms.
const char* const kPlaceTypes[] = {
    "utca"_cp, "u"_cp, "út"_cp, "útja"_cp, "tér"_cp, "tere"_cp, "köz"_cp, "körút"_cp, "krt"_cp,
    "körtér"_cp, "sor"_cp, "sétány"_cp, "sugárút"_cp, "fasor"_cp, "lakótelep"_cp, "ltp"_cp,
    "liget"_cp, "park"_cp, "rakpart"_cp, "part"_cp, "dűlő"_cp, "dűlőút"_cp, "lejtő"_cp, "lépcső"_cp,
    "sikátor"_cp, "udvar"_cp, "kert"_cp, "telep"_cp, "tanya"_cp, "major"_cp, "puszta"_cp,
    "szőlőhegy"_cp, "hegy"_cp, "domb"_cp, "határút"_cp, "árok"_cp, "átjáró"_cp, "körönd"_cp,
    "sziget"_cp, "zug"_cp, "mélyút"_cp, "forduló"_cp, "gát"_cp, "ösvény"_cp, "erdősor"_cp,
    "pincesor"_cp, "üdülőpart"_cp,
};

const char* const kBuildingWords[] = {"ép"_cp, "épület"_cp};

std::string stripDot(const std::string& t) {
    std::string s = t;
    while (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

bool sameWord(const std::string& token, const char* word) {
    return sys::SameTextIC(std::string_view(stripDot(token)), std::string_view(word));
}

bool isType(const std::string& token) {
    for (const char* t : kPlaceTypes)
        if (sameWord(token, t)) return true;
    return false;
}

bool isBuildingWord(const std::string& token) {
    for (const char* t : kBuildingWords)
        if (sameWord(token, t)) return true;
    return false;
}

bool startsWithDigit(const std::string& t) { return !t.empty() && t[0] >= '0' && t[0] <= '9'; }

std::string join(const std::vector<std::string>& tokens, size_t from, size_t to) {
    std::string out;
    for (size_t i = from; i < to && i < tokens.size(); ++i) {
        if (!out.empty()) out += ' ';
        out += tokens[i];
    }
    return out;
}

void put(char* out, const std::string& text) {
    if (!out) return;
    // One byte is kept for the terminator, so at most kAddressPartSize - 1 = 63 bytes are copied
    // and a longer part loses its end.
    size_t n = std::min(text.size(), static_cast<size_t>(kAddressPartSize - 1));
    std::memcpy(out, text.data(), n);
    out[n] = 0;
}

}  // namespace

int StreetAddressParser(const char* street, char* name, char* type, char* number, char* door, char* building) {
    std::vector<std::string> tokens;
    std::string cur;
    for (const char* p = street ? street : ""; ; ++p) {
        if (*p == 0 || *p == ' ' || *p == '\t' || *p == ',') {
            if (!cur.empty()) tokens.push_back(cur);
            cur.clear();
            if (*p == 0) break;
        } else {
            cur += *p;
        }
    }
    // The type is the first type word after at least one word of the name; the house number
    // the first word after it that begins with a digit.
    size_t typeAt = tokens.size();
    // The search starts at the second word, so a type word in first place stays in the name:
    // "Liget utca 3" gives "Liget" and "utca".
    for (size_t i = 1; i < tokens.size(); ++i)
        if (isType(tokens[i]) && !startsWithDigit(tokens[i])) {
            typeAt = i;
            break;
        }
    size_t numberAt = tokens.size();
    // Without a type the first word is again left out, so the address "12" is all name and returns
    // 0.
    for (size_t i = typeAt < tokens.size() ? typeAt + 1 : 1; i < tokens.size(); ++i)
        if (startsWithDigit(tokens[i])) {
            numberAt = i;
            break;
        }
    size_t nameEnd = typeAt < tokens.size() ? typeAt : numberAt;
    put(name, join(tokens, 0, nameEnd));
    put(type, typeAt < tokens.size() ? tokens[typeAt] : std::string());
    if (numberAt >= tokens.size()) {
        put(number, "");
        put(door, "");
        put(building, "");
        return 0;
    }
    std::string num = stripDot(tokens[numberAt]);
    // A letter before a building word is left for the loop below: "12 B ép." gives number 12 and
    // building B, not 12/B.
    size_t rest = numberAt + 1;
    // A lone letter after the number belongs to it ("12 A", "12/ A").
    if (rest < tokens.size() && stripDot(tokens[rest]).size() == 1 && !startsWithDigit(tokens[rest]) &&
        !(rest + 1 < tokens.size() && isBuildingWord(tokens[rest + 1]))) {
        num += (num.back() == '/' ? "" : "/") + stripDot(tokens[rest]);
        ++rest;
    }
    // The building: "B ép.", "ép. B" or "épület B".
    std::string bld;
    std::vector<std::string> others;
    for (size_t i = rest; i < tokens.size(); ++i) {
        if (isBuildingWord(tokens[i])) {
            // The word before counts as the building only if it has at most three bytes without
            // its dots; otherwise the word after is taken. In "12/A. B ép. II. em. 5." the B moves
            // from others to bld, and "II. em. 5." remains as the door.
            if (!others.empty() && bld.empty() && stripDot(others.back()).size() <= 3) {
                bld = stripDot(others.back());
                others.pop_back();
            } else if (i + 1 < tokens.size() && bld.empty()) {
                bld = stripDot(tokens[++i]);
            }
            continue;
        }
        others.push_back(tokens[i]);
    }
    put(number, num);
    put(door, join(others, 0, others.size()));
    put(building, bld);
    return 1;
}
