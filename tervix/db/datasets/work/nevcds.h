// In-memory lookup lists (record type 0): a code with its name and short name, and the names
// of the two values of a flag.
#pragma once
#include <cstdint>

#include "tervix/db/datasets/fielddefs.h"

struct nev_rec {
    int32_t kod;
    char nev[31];
    char rovidnev[11];
};
static_assert(sizeof(nev_rec) == 48);

struct bool_rec {
    unsigned char kod;
    char nev[31];
};
static_assert(sizeof(bool_rec) == 32);

class TNevCDS : public TStructCDS<nev_rec, 0> {
public:
    explicit TNevCDS(TComponent* owner, int recordType = kRecordType);
    int fieldCount() const override { return 3; }

    TIntegerField* kod;
    TStringField* nev;
    TStringField* rovidnev;
};

// At most two rows, one per flag value: the index on kod is unique.
class TBoolCDS : public TStructCDS<bool_rec, 0> {
public:
    explicit TBoolCDS(TComponent* owner, int recordType = kRecordType);
    int fieldCount() const override { return 2; }

    TBooleanField* kod;
    TStringField* nev;
};
