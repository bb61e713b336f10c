// The exchange-rate lookup of the forms: the rate of a currency valid on a date, read from the
// parameter database, written into a rate field.
#pragma once
#include <memory>

class DBWBiltosys;
class DBWParam;
class TDBWDevizaCDS;
class TClientDataSet;
class TField;

class ArfolyamBrowser {
public:
    // Rate kinds: 0 selling, 1 buying, 2 middle; 3 asks for the default kind.
    enum { kEladas = 0, kVetel = 1, kKozep = 2, kAlap = 3 };

    // Without any of the three fields the browser works on a dataset of its own with the fields
    // devizanem, arfolyam and datum.
    ArfolyamBrowser(DBWParam* param, TField* currencyField, TField* rateField, TField* dateField);
    ~ArfolyamBrowser();
    ArfolyamBrowser(const ArfolyamBrowser&) = delete;
    ArfolyamBrowser& operator=(const ArfolyamBrowser&) = delete;

    // The rate of the kind of the currency valid on the date (today when the date is null): the
    // rate of that day or of the latest earlier day. A rate of 0 of the kind gives the middle
    // rate when that is above 0; an empty currency, no rate or no usable rate clears the rate
    // field. Always true.
    bool FillRate(int kind = kAlap);

    DBWParam* param;
    TField* currencyField;
    TField* rateField;
    TField* dateField;
    int defaultKind = kVetel;

private:
    void clearRate();
    std::unique_ptr<TClientDataSet> own_;
};

// The currency choice of the forms: an empty row (the home currency), then every currency of the
// system database (none without the service), ordered by importance and code.
void FillDevizaList(TDBWDevizaCDS* list, DBWBiltosys* biltosys);
