// The name and unit of one item by its code (in memory, no database record), which the stock
// service fills from the item master and the stock document lines read.
#pragma once
#include "tervix/db/datasets/fielddefs.h"

struct cikknev_rec {
    char cikkszam[17];
    char nev[31];
    char egyseg[7];
};
static_assert(sizeof(cikknev_rec) == 55);

class TCikknevCDS : public TStructCDS<cikknev_rec, 0> {
public:
    explicit TCikknevCDS(TComponent* owner, int recordType = kRecordType);
    int fieldCount() const override { return 3; }
    TStringField* cikkszam;
    TStringField* nev;
    TStringField* egyseg;
};
