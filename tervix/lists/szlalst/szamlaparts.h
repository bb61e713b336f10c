// Small pieces the invoice printout variants share: the street line of an address record, the
// postcode before the town, a text cut to a field's length, and a row of empty cells.
#pragma once
#include <cstring>
#include <string>

#include "pageout/prnout.h"
#include "tervix/modules/felugyelet/cim.h"

namespace szamlaparts {

// The street line (district to door) composed by the address formatter; `withDistrict` false
// leaves the district out.
template <class Rec>
std::string StreetLine(const Rec& r, bool withDistrict = true) {
    Cim c;
    if constexpr (requires { r.kerulet; })
        if (withDistrict) c.SetPart(Cim::Kerulet, r.kerulet);
    c.SetPart(Cim::Utca, r.utca);
    c.SetPart(Cim::Kozttipus, r.kozttipus);
    c.SetPart(Cim::Hazszam, r.hazszam);
    c.SetPart(Cim::Epulet, r.epulet);
    c.SetPart(Cim::Lepcsohaz, r.lepcsohaz);
    c.SetPart(Cim::Emelet, r.emelet);
    c.SetPart(Cim::Ajto, r.ajto);
    return c.Format().c_str();
}

// "postcode town", the town alone without a postcode.
inline std::string PostTown(const char* postcode, const char* town) {
    return *postcode ? std::string(postcode) + " " + town : std::string(town);
}

// The first n characters of a text (the whole text when shorter).
inline std::string Cut(const char* text, size_t n) { return std::string(text, strnlen(text, n)); }

// a, the separator and b; either alone when the other is empty.
inline std::string Joined(const std::string& a, const char* separator, const std::string& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return a + separator + b;
}

// A label and its value joined by ": "; a label that ends in a colon of its own keeps only that
// one ("Számla sorszáma: 12", never "Számla sorszáma:: 12").
inline std::string Labelled(const char* label, const std::string& value) {
    std::string text = label;
    while (!text.empty() && text.back() == ' ') text.pop_back();
    if (!text.empty() && text.back() == ':') text.pop_back();
    return text + ": " + value;
}

// The rate before a caption of the VAT summary: a caption that begins with a letter or digit
// gets "% " between, so that 27 and "Adóalap" read "27% Adóalap"; a caption that brings its own
// "%" or blank is joined as it stands.
inline std::string RateCaption(const std::string& rate, const char* caption) {
    const unsigned char first = static_cast<unsigned char>(caption[0]);
    const bool word = first && first != '%' && first != ' ';
    return rate + (word ? "% " : "") + caption;
}

// `n` empty cells of a form line.
inline void Blanks(TPrnOut& out, int n) {
    for (int i = 0; i < n; ++i) out << pageout::blank;
}

}  // namespace szamlaparts
