// Exchange rates of the parameter database (arfolyam_rec, 10000): the rates of one currency
// valid from one day, keyed by currency and day. rogzitesido keeps the middle rate times 1000.
#pragma once
#include "tervix/db/datasets/fielddefs.h"
#include "tervix/db/records/param.h"

class TDBWArfolyamCDS : public TStructCDS<arfolyam_rec, dbrec::param::ARFOLYAM> {
public:
    explicit TDBWArfolyamCDS(TComponent* owner, int recordType = kRecordType);

    int fieldCount() const override { return 11; }
    // kozep := member 8 / 1000.
    void recordToFields(const arfolyam_rec* record) override;
    // member 8 := kozep * 1000 rounded to the nearest unit; a rate beyond what a long holds is
    // refused.
    bool fieldsToRecord(arfolyam_rec* record) override;

    AuditFields audit;
    TStringField* mnbkod;
    TDateTimeField* ervenyes;
    TFloatField* vetel;
    TFloatField* eladas;
    TFloatField* kozep;
};
