// The rating grades of partners (minosites_rec, 10001 of the parameter database), keyed by
// osztalyzat. Members only.
#pragma once
#include "tervix/db/datasets/fielddefs.h"
#include "tervix/db/records/param.h"

class TDBWMinositesCDS : public TStructCDS<minosites_rec, dbrec::param::MINOSITES> {
public:
    explicit TDBWMinositesCDS(TComponent* owner, int recordType = kRecordType);
    int fieldCount() const override { return 8; }
    AuditFields audit;
    TIntegerField* osztalyzat;
    TStringField* minositesnev;
};
