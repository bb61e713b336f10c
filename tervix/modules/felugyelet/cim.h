// Street address splitter: one address text of the previous program version ("Fő utca 12/A")
// taken apart into street name, public-space type, house number and the letters after a slash,
// and the parts written back as one line.
#pragma once
#include "platform/sys/ansistring.h"

class Cim {
public:
    // Indexes of the parts a successful parse fills; 0..2, 6, 8 and 9 stay empty.
    enum Part { Kerulet = 2, Utca = 3, Kozttipus = 4, Hazszam = 5, Lepcsohaz = 6, Epulet = 7, Emelet = 8, Ajto = 9 };
    static constexpr int kParts = 10;

    Cim() = default;
    ~Cim() = default;

    // Fills the parts from `text` (CP1250). 1 on success; 0 on failure, when part 3 holds the
    // whole text and the others are empty.
    int Parse(const AnsiString& text);
    void Clear();

    const AnsiString& part(int i) const { return parts_[i]; }
    void SetPart(int i, const AnsiString& text) { parts_[i] = text; }
    // The one-line street address: "district, street type number/building staircase. floor/door",
    // each piece only when it is there.
    AnsiString Format() const;

private:
    AnsiString parts_[kParts];
};
