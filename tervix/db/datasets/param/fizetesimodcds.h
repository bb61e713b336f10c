// Payment methods of the parameter database (fizetesimod_rec, 10004), keyed by
// fizetesimodkod. rogzitesido keeps the method's type (bits 0 to 2) and whether it is used
// often (bit 6).
#pragma once
#include "tervix/db/datasets/fielddefs.h"
#include "tervix/db/records/param.h"

class TDBWFizetesimodCDS : public TStructCDS<fizetesimod_rec, dbrec::param::FIZETESIMOD> {
public:
    explicit TDBWFizetesimodCDS(TComponent* owner, int recordType = kRecordType);

    int fieldCount() const override { return 11; }
    // tipus := bits 0 to 2 of member 8; gyakori := bit 6.
    void recordToFields(const fizetesimod_rec* record) override;
    // member 8 := tipus, plus 64 when gyakori. A type outside 0 to 7 is refused: its bits would
    // read back as another type and could set gyakori.
    bool fieldsToRecord(fizetesimod_rec* record) override;

    AuditFields audit;
    TIntegerField* fizetesimodkod;
    TIntegerField* fizetesihatarido;
    TStringField* fizetesimodnev;
    TIntegerField* tipus;
    TBooleanField* gyakori;
};
