/*
 * Loads the decimals and currency of price forms 1 to 49 into memory and answers lookups from that
 * table. Load has to run first; until then the lookups find nothing and give kNoEntry, null or the
 * caller's default. They share find, and PriceDecimals combines the other two.
 */
#include "tervix/lists/arformaprec.h"

#include <cstdio>
#include <cstring>
#include <fstream>

#include "platform/sys/files.h"
#include "tervix/lists/listcore/listcore.h"

namespace {
constexpr int kFirstForm = 1;
constexpr int kLastForm = 49;
}  // namespace

int ArformaPrec::Load(const char* paramDbName) {
    std::string name = paramDbName ? paramDbName : "";
    // "C:\db\firm" gives "C:\db\param_db.ini"; a name without a separator gives the bare file
    // name.
    size_t cut = name.find_last_of("\\/");
    // The file beside the database, in the database's folder.
    path_ = (cut == std::string::npos ? std::string() : name.substr(0, cut + 1)) + "param_db.ini";
    entries_.clear();
    AnsiString file(path_.c_str());
    if (!sys::FileExists(file) || !std::ifstream(sys::ToOsPath(sys::ResolvePath(file))).good()) return 0;
    TListProfile precision("arforma_pontossag", path_.c_str());
    TListProfile currency("arforma_deviza", path_.c_str());
    for (int form = kFirstForm; form <= kLastForm; ++form) {
        char key[8];
        std::snprintf(key, sizeof key, "%d", form);
        arforma_prec e;
        e.arforma = form;
        e.precision = precision.GetInt(key, -1);
        currency.GetString(key, e.currency, sizeof e.currency, "");
        // A form with neither value gets no entry, so find returns null for it.
        if (e.precision >= 0 || e.currency[0]) entries_.push_back(e);
    }
    return 1;
}

const ArformaPrec::arforma_prec* ArformaPrec::find(int arforma) const {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
        if (it->arforma == arforma) return &*it;
    return nullptr;
}

int ArformaPrec::Decimals(int arforma) const {
    const arforma_prec* e = find(arforma);
    return e ? e->precision : kNoEntry;
}

const char* ArformaPrec::Currency(int arforma) const {
    const arforma_prec* e = find(arforma);
    return e ? e->currency : nullptr;
}

// With 2 decimals and currency "EUR" the result is 2; with an empty currency it is def.
int ArformaPrec::PriceDecimals(int arforma, int def) const {
    int p = Decimals(arforma);
    const char* c = Currency(arforma);
    // A form with a currency and no decimals (-1) keeps the caller's default: -1 decimals would
    // round its prices to tens.
    return p != kNoEntry && p >= 0 && c && *c ? p : def;
}

// Returns a reference, so callers can set and clear the shared pointer itself; it starts as null.
ArformaPrec*& TheArformaPrec() {
    static ArformaPrec* table = nullptr;
    return table;
}
