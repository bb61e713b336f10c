// Item characteristics of the stock database: the definitions (anyagjellemzo_rec, 10011) and
// the values of one item (arujellemzo_rec, 10012) with the name of their characteristic.
#pragma once
#include "tervix/db/datasets/fielddefs.h"
#include "tervix/db/records/anyag.h"

class TDBWAnyagjellemzoCDS : public TStructCDS<anyagjellemzo_rec, dbrec::anyag::ANYAGJELLEMZO> {
public:
    explicit TDBWAnyagjellemzoCDS(TComponent* owner, int recordType = kRecordType);
    int fieldCount() const override { return 2; }
    TIntegerField* jellemzokod;
    TStringField* jellemzonev;
};

class TDBWArujellemzoCDS : public TStructCDS<arujellemzo_rec, dbrec::anyag::ARUJELLEMZO> {
public:
    explicit TDBWArujellemzoCDS(TComponent* owner, int recordType = kRecordType);
    int fieldCount() const override { return 4; }
    TStringField* cikkszam;
    TIntegerField* jellemzokod;
    TStringField* jellemzoertek;
    TStringField* jellemzonev;  // by FillJellemzoNev
};

// jellemzonev of the values' rows (rowmodes.h): the definition's name, "???" for a code
// without one, empty for code 0. The definitions are searched in their current order; both
// datasets return to their rows in modes 0 and 2, the definitions in every mode.
void FillJellemzoNev(TDBWArujellemzoCDS* values, TDBWAnyagjellemzoCDS* definitions, int mode);
