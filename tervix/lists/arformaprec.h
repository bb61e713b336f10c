// The decimals and the currency of each price form, read from "param_db.ini" beside the
// company's parameter database; the lists that print prices by price form use a form's
// decimals only when the form also has a currency.
#pragma once
#include <string>
#include <vector>

class ArformaPrec {
public:
    static constexpr int kNoEntry = 2147483647;

    struct arforma_prec {
        int arforma = 0;
        int precision = kNoEntry;
        char currency[4] = {};
        bool operator==(const arforma_prec& b) const { return arforma != 0 && arforma == b.arforma; }
    };

    ArformaPrec() { entries_.reserve(10); }

    // Reads "<folder of the database>\param_db.ini" (the database name is a path without
    // extension): 1 when it was read, 0 when it cannot be (the table stays empty). The table is
    // emptied first.
    int Load(const char* paramDbName);
    // The decimals of a form: kNoEntry without an entry, -1 for a form with a currency only.
    int Decimals(int arforma) const;
    // The currency of a form, null without an entry.
    const char* Currency(int arforma) const;
    // The decimals of the form's prices: its own when it has a currency and decimals (0 or more),
    // else def.
    int PriceDecimals(int arforma, int def) const;

    const std::string& Path() const { return path_; }
    const std::vector<arforma_prec>& Entries() const { return entries_; }

private:
    const arforma_prec* find(int arforma) const;
    std::string path_;
    std::vector<arforma_prec> entries_;
};

// The one table of the process: each list that prints prices by price form creates it when made
// and deletes it when it goes.
ArformaPrec*& TheArformaPrec();
