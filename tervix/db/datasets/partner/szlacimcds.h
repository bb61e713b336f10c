// The billing address of a partner (szlacim_rec, 10016), one per partner. The three work
// fields allomanyjelleg, allomanykod and tetelszam belong to the caller and key the dataset;
// the 27 bytes at the end of the record are neither shown nor changed.
#pragma once
#include "tervix/db/datasets/fielddefs.h"
#include "tervix/db/records/partner.h"

class TDBWSzlacimCDS : public TStructCDS<szlacim_rec, dbrec::partner::SZLACIM> {
public:
    // Always of record type 10016, whatever the caller passes.
    explicit TDBWSzlacimCDS(TComponent* owner, int recordType = kRecordType);
    int fieldCount() const override { return 19; }
    TStringField* partnerkod;
    TStringField* nev1;
    TStringField* nev2;
    TStringField* cim1;
    TStringField* cim2;
    TStringField* iranyitoszam;
    TStringField* varos;
    TStringField* kerulet;
    TStringField* utca;
    TStringField* kozttipus;
    TStringField* hazszam;
    TStringField* epulet;
    TStringField* lepcsohaz;
    TStringField* emelet;
    TStringField* ajto;
    TStringField* orszag;
    TIntegerField* allomanyjelleg;
    TIntegerField* allomanykod;
    TIntegerField* tetelszam;
};
