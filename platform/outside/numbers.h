// Bank account numbers and Community tax numbers of the list library: the IBAN with its mod-97
// check digits and the Hungarian account (a bank part and an account part, each weighted 9, 7,
// 3, 1), and the recognition of EU tax numbers by country prefix and form.
#pragma once
#include <string>

class IBAN {
public:
    // An IBAN ("HU42 1177 3016 ...") or a Hungarian account of 16 or 24 digits (blanks and
    // dashes allowed); a Hungarian account is turned into its IBAN. The other two arguments are
    // kept for callers that pass a bank code and a country; null means none.
    IBAN(const char* account, const char* bankCode = nullptr, const char* country = nullptr);
    // Non-zero when the number is a valid IBAN (or a valid Hungarian account).
    int ok() const { return ok_; }
    // The electronic form: no blanks ("" when not ok).
    const char* get() const { return ok_ ? iban_.c_str() : ""; }
    // The paper form, groups of four separated by blanks, into the buffer (at least 43 bytes);
    // "" when not ok.
    char* getform(char* buffer) const;

    // The check of one Hungarian account of 16 or 24 digits (nothing else in the text): the
    // first 8 digits and the rest each end in their 9-7-3-1 check digit.
    static bool HungarianAccountOk(const std::string& digits);
    // The IBAN length of a country ("HU" 28), 0 when unknown.
    static int CountryLength(const char* country);

private:
    std::string iban_;
    int ok_ = 0;
};

// Non-zero when the text is a Community tax number: a member state's prefix followed by the
// form of that state's numbers (blanks, dots, dashes, slashes, commas and brackets between are
// allowed).
int EUTax(const char* taxNumber);
