// The item master of the stock database (arutorzs_rec, 10002), keyed by cikkszam.
#pragma once
#include "tervix/db/datasets/anyag/afakeylist.h"
#include "tervix/db/datasets/fielddefs.h"
#include "tervix/db/records/anyag.h"

class TDBWArutorzsCDS : public TStructCDS<arutorzs_rec, dbrec::anyag::ARUTORZS> {
public:
    explicit TDBWArutorzsCDS(TComponent* owner, int recordType = kRecordType);
    int fieldCount() const override { return 30; }

    AuditFields audit;
    TStringField* cikkszam;
    TIntegerField* cikkcsoport;
    TStringField* nev;
    TStringField* idegennev;
    TStringField* itj;
    TStringField* mennyegyseg;
    TFloatField* afakulcs;
    TFloatField* termekado;
    TFloatField* kozvkoltseg;
    TFloatField* koltsegszorzo;
    TIntegerField* fkvtipus;
    TByteField* termek;
    TByteField* egyediazonosito;
    TByteField* specialis;  // bit 0 special item, bit 1 excise item
    TByteField* ketegyseges;
    TStringField* mennyegyseg2;
    TFloatField* szamlalo;
    TFloatField* nevezo;
    TStringField* cikkcsoportnev;  // filled by the caller
    TStringField* afakod;          // the VAT key of afakulcs (UpdateAfaFields)
    TBooleanField* egyediazonositos;
    TBooleanField* specialisaru;  // bit 0 of specialis
    TBooleanField* jovedeki;      // bit 1 of specialis
    TBooleanField* ketegyseg;
};

// The VAT step alone: modes 2 and 3 give afakod from afakulcs, modes 0 and 1 afakulcs from
// afakod (rows as rowmodes.h says). Without a key list nothing happens.
void SyncArutorzsAfa(TDBWArutorzsCDS* items, const AfaKeyList* keys, int mode);

// The VAT step and the three flag bytes: mode 2 (after reading) shows the bytes as booleans,
// modes 0, 1 and 3 (before writing) build the bytes from the booleans; specialis keeps only
// its two bits then. After modes 0 and 2 the items stand at their end.
void UpdateAfaFields(TDBWArutorzsCDS* items, const AfaKeyList* keys, int mode);
