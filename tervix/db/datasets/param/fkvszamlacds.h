// Ledger accounts of the parameter database (fkvszamla_rec, 10006), keyed by account number
// without regard to letter case, and the heads of their descriptions (fkvszlaleirasfej_rec,
// 10015), which own the description's text segments (10016). Both convert by their members
// alone.
#pragma once
#include "tervix/db/datasets/fielddefs.h"
#include "tervix/db/records/param.h"

class TDBWFkvszamlaCDS : public TStructCDS<fkvszamla_rec, dbrec::param::FKVSZAMLA> {
public:
    explicit TDBWFkvszamlaCDS(TComponent* owner, int recordType = kRecordType);
    int fieldCount() const override { return 8; }

    AuditFields audit;
    TStringField* fkvszamlaszam;
    TStringField* fkvszamlanev;
};

class TDBWFkvszlaleirasfejCDS : public TStructCDS<fkvszlaleirasfej_rec, dbrec::param::FKVSZLALEIRASFEJ> {
public:
    explicit TDBWFkvszlaleirasfejCDS(TComponent* owner, int recordType = kRecordType);
    int fieldCount() const override { return 3; }

    TStringField* fkvszamlaszam;
    TIntegerField* blank1;
    TStringField* blank2;
};
