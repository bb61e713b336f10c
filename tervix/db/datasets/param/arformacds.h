// Price forms of the parameter database (arforma_rec, 10005), keyed by arformakod. Audit
// members keep the price form's settings: rogzitesdatum the currency code (four bytes),
// rogzitesido the number of decimals, modositasdatum and modositasido the first and last day
// of validity (YYYYMMDD).
#pragma once
#include "tervix/db/datasets/fielddefs.h"
#include "tervix/db/records/param.h"

class TDBWArformaCDS : public TStructCDS<arforma_rec, dbrec::param::ARFORMA> {
public:
    explicit TDBWArformaCDS(TComponent* owner, int recordType = kRecordType);

    int fieldCount() const override { return 12; }
    // pontossag := member 8; devizanem := the three characters of member 4 when each is from
    // "A" to "z" and the fourth byte is 0, else empty; datumtol, datumig := the dates of
    // members 16 and 20 when from 19700101 to 30000100 and real dates, else empty.
    void recordToFields(const arforma_rec* record) override;
    // member 8 := pontossag; member 4 := up to four characters of devizanem, zero-filled;
    // members 16 and 20 := datumtol and datumig as YYYYMMDD, 0 when empty.
    bool fieldsToRecord(arforma_rec* record) override;

    AuditFields audit;
    TIntegerField* arformakod;
    TStringField* arformanev;
    TIntegerField* pontossag;
    TStringField* devizanem;
    TDateTimeField* datumtol;
    TDateTimeField* datumig;
};
