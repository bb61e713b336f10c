// VAT types of the parameter database (afatipus_rec, 10008), keyed by afatipuskod. The record
// keeps more than its members say: fajta holds three flags as bits, modositasdatum and
// modositasido hold the eight characters of a second ledger account, rogzitesido the VAT split
// percentage times 100.
#pragma once
#include "tervix/db/datasets/fielddefs.h"
#include "tervix/db/records/param.h"

class TDBWAfatipusCDS : public TStructCDS<afatipus_rec, dbrec::param::AFATIPUS> {
public:
    explicit TDBWAfatipusCDS(TComponent* owner, int recordType = kRecordType);

    int fieldCount() const override { return 15; }
    // fizetendo, visszaigenyelheto, eusszolgaltatas := bits 0, 1, 3 of fajta; masodfkvszam :=
    // the characters of members 16 and 20; megosztas := member 8 / 100 when from 100 to 10000,
    // otherwise 0.
    void recordToFields(const afatipus_rec* record) override;
    // fajta := the three flags alone; members 16 and 20 := masodfkvszam (zeros when empty);
    // member 8 := megosztas * 100 rounded. A split other than 0 or 1 to 100 percent is refused,
    // as it would read back as 0.
    bool fieldsToRecord(afatipus_rec* record) override;

    AuditFields audit;
    TIntegerField* afatipuskod;
    TStringField* afatipusnev;
    TStringField* fkvszamla;
    TSmallintField* fajta;
    TBooleanField* fizetendo;
    TBooleanField* visszaigenyelheto;
    TBooleanField* eusszolgaltatas;
    TStringField* masodfkvszam;
    TFloatField* megosztas;
};
