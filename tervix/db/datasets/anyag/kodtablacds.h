// The small code tables of the stock database: secondary codes (bar codes) of items, units of
// measure, item groups, customs tariff codes and movement types. Members only.
#pragma once
#include "tervix/db/datasets/fielddefs.h"
#include "tervix/db/records/anyag.h"

// masodcikk_rec (10029), one secondary code per item (index "cikkszam", case-blind).
class TDBWMasodcikkCDS : public TStructCDS<masodcikk_rec, dbrec::anyag::MASODCIKK> {
public:
    explicit TDBWMasodcikkCDS(TComponent* owner, int recordType = kRecordType);
    int fieldCount() const override { return 2; }
    TStringField* cikkszam;
    TStringField* vonalkod;
};

// anyagmegyseg_rec (10010), keyed by egysegnev (case-blind).
class TDBWAnyagmegysegCDS : public TStructCDS<anyagmegyseg_rec, dbrec::anyag::ANYAGMEGYSEG> {
public:
    explicit TDBWAnyagmegysegCDS(TComponent* owner, int recordType = kRecordType);
    int fieldCount() const override { return 1; }
    TStringField* egysegnev;
};

// cikkcsoport_rec (10001), keyed by cikkcsoportkod.
class TDBWCikkcsoportCDS : public TStructCDS<cikkcsoport_rec, dbrec::anyag::CIKKCSOPORT> {
public:
    explicit TDBWCikkcsoportCDS(TComponent* owner, int recordType = kRecordType);
    int fieldCount() const override { return 9; }
    AuditFields audit;
    TIntegerField* cikkcsoportkod;
    TStringField* nev;
    TStringField* itj;
};

// vamtarifa_rec (10026), keyed by vamtarifakod (case-blind).
class TDBWVamtarifaCDS : public TStructCDS<vamtarifa_rec, dbrec::anyag::VAMTARIFA> {
public:
    explicit TDBWVamtarifaCDS(TComponent* owner, int recordType = kRecordType);
    int fieldCount() const override { return 2; }
    TStringField* vamtarifakod;
    TStringField* vamtarifanev;
};

// mozgasnem_rec (10022), keyed by mozgasnemkod; its audit dates show as plain numbers.
class TDBWMozgasnemCDS : public TStructCDS<mozgasnem_rec, dbrec::anyag::MOZGASNEM> {
public:
    explicit TDBWMozgasnemCDS(TComponent* owner, int recordType = kRecordType);
    int fieldCount() const override { return 10; }
    TIntegerField* mozgasnemkod;
    TIntegerField* mozgastipuskod;
    TStringField* nev;
    TByteField* irany;
};

// The six audit members with both dates as plain YYYYMMDD numbers.
void DefineNumericAuditFields(TRecCDS* ds, FieldDescriptors* d);
