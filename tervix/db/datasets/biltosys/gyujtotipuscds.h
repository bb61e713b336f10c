// Types of collection codes in the system database (gyujtotipus_rec, 10000), keyed by type.
// The collection codes themselves are gyujtokod_rec of the parameter database.
#pragma once
#include "tervix/db/datasets/fielddefs.h"
#include "tervix/db/records/biltosys.h"

class TDBWGyujtotipusCDS : public TStructCDS<gyujtotipus_rec, dbrec::biltosys::GYUJTOTIPUS> {
public:
    explicit TDBWGyujtotipusCDS(TComponent* owner, int recordType = kRecordType);
    int fieldCount() const override { return 8; }

    AuditFields audit;
    TIntegerField* gyujtotipuskod;
    TStringField* gyujtotipusnev;
};
