// How one price form is computed for the items of one item group (cikkarforma_rec, 10008),
// keyed by item group and price form.
#pragma once
#include "tervix/db/datasets/fielddefs.h"
#include "tervix/db/records/anyag.h"

class TDBWCikkarformaCDS : public TStructCDS<cikkarforma_rec, dbrec::anyag::CIKKARFORMA> {
public:
    explicit TDBWCikkarformaCDS(TComponent* owner, int recordType = kRecordType);
    int fieldCount() const override { return 9; }
    // brutto := netto is 0; a multiplier of 0 shows as an empty field.
    void recordToFields(const cikkarforma_rec* record) override;
    // netto := 0 when brutto is ticked, else 1 (whatever the netto field holds).
    bool fieldsToRecord(cikkarforma_rec* record) override;

    TIntegerField* cikkcsoportkod;
    TIntegerField* arforma;
    TIntegerField* alaparforma;
    TFloatField* szorzoszam;
    TFloatField* konstans;
    TByteField* netto;
    TBooleanField* brutto;
    TIntegerField* pontossag;  // filled by the caller from the price forms
    TStringField* devizanem;   // filled by the caller from the price forms
};
