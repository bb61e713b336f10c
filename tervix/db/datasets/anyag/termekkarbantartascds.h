// One bulk change of the item master (in memory, no database record), which the master-data
// screen hands to the bulk product maintenance: muvelet 0 changes the VAT key afakulcsrol to
// afakulcsra, 1 deletes the selected items; tartomany 0 selects every item, otherwise the item
// group cikkcsoport when it is not 0, else the code range.
#pragma once
#include <cstdint>

#include "tervix/db/datasets/fielddefs.h"

struct termekkarbantartas_rec {
    int32_t id;
    int32_t muvelet;
    int32_t tartomany;
    char cikkszamtol[17];
    char cikkszamig[17];
    int32_t cikkcsoport;
    char afakulcsrol[7];
    char afakulcsra[7];
};

class TTermekKarbantartasCDS : public TStructCDS<termekkarbantartas_rec, 0> {
public:
    explicit TTermekKarbantartasCDS(TComponent* owner, int recordType = kRecordType);
    int fieldCount() const override { return 8; }
    TIntegerField* id;
    TIntegerField* muvelet;
    TIntegerField* tartomany;
    TStringField* cikkszamtol;
    TStringField* cikkszamig;
    TIntegerField* cikkcsoport;
    TStringField* afakulcsrol;
    TStringField* afakulcsra;
};
