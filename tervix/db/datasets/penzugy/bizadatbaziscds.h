// The document registers of the finance database (bizadatbazis_rec, 10002), keyed by document
// kind and register code, with their flag words, the period and the VAT type decoded.
#pragma once
#include "tervix/db/datasets/fielddefs.h"
#include "tervix/db/records/penzugy.h"

class TDBWBizadatbazisCDS : public TStructCDS<bizadatbazis_rec, dbrec::penzugy::BIZADATBAZIS> {
public:
    explicit TDBWBizadatbazisCDS(TComponent* owner, int recordType = kRecordType);
    int fieldCount() const override { return 28; }
    void recordToFields(const bizadatbazis_rec* record) override;
    bool fieldsToRecord(bizadatbazis_rec* record) override;

    AuditFields audit;  // rogzitesdatum holds afatipuskod, rogzitesido the period
    TIntegerField* bizjellegkod;
    TIntegerField* bizadatbaziskod;
    TStringField* nev;
    TSmallintField* devizas;
    TStringField* mnbkod;
    TSmallintField* konyvelendo;  // bit 0 konyvelheto, bit 1 belfoldidevizas, bit 2 sablon
    TStringField* fkvszamlaszam;
    TFloatField* egyenleg;
    TFloatField* arfolyam;
    TSmallintField* atszamitas;
    TSmallintField* kerekitett;  // bit 0 kerekosszeg, 1 kereknetto, 2 kerekafa, 3 kerek5ft
    TIntegerField* id;           // work field of the finance service
    TBooleanField* devizasallomany;
    TBooleanField* konyvelheto;
    TBooleanField* kereknetto;
    TBooleanField* kerekafa;
    TBooleanField* kerekosszeg;
    TBooleanField* kerek5ft;
    TBooleanField* belfoldidevizas;
    TBooleanField* sablon;
    TStringField* idoszak;
    TIntegerField* afatipuskod;
};
