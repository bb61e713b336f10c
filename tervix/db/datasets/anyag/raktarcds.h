// The warehouses of the stock database (raktar_rec, 10000), keyed by raktarkod. Several
// members carry packed settings; their decoded fields win when a row is written back.
#pragma once
#include "tervix/db/datasets/fielddefs.h"
#include "tervix/db/records/anyag.h"

class TDBWRaktarCDS : public TStructCDS<raktar_rec, dbrec::anyag::RAKTAR> {
public:
    explicit TDBWRaktarCDS(TComponent* owner, int recordType = kRecordType);
    int fieldCount() const override { return 24; }
    void recordToFields(const raktar_rec* record) override;
    bool fieldsToRecord(raktar_rec* record) override;

    AuditFields audit;  // rogzitesido holds the decimals of the registry price
    TIntegerField* raktarkod;
    TStringField* nev;
    TIntegerField* artipus;
    TByteField* tizedes;
    TByteField* ertekkonyveles;  // bit 0 fkvkonyveles, bit 1 jovedeki
    TByteField* tetelertek;
    TByteField* devizas;
    TByteField* naplo;  // bit 0 segednaplo
    TStringField* mnbkod;
    TIntegerField* szallitosorszam;  // bit 0 kerekvegosszeg
    TStringField* cim1;
    TStringField* cim2;
    TBooleanField* fkvkonyveles;
    TBooleanField* devizasnyilv;
    TBooleanField* segednaplo;
    TIntegerField* nyilvartizedes;
    TBooleanField* kerekvegosszeg;
    TBooleanField* jovedeki;
};
