// The stock record of one item in one warehouse (raktartorzs_rec, 10004), keyed by warehouse
// and item code, with its balance and margins computed on reading and the three flags of
// evzarastorles decoded.
#pragma once
#include "tervix/db/datasets/fielddefs.h"
#include "tervix/db/records/anyag.h"

class TDBWRaktartorzsCDS : public TStructCDS<raktartorzs_rec, dbrec::anyag::RAKTARTORZS> {
public:
    explicit TDBWRaktartorzsCDS(TComponent* owner, int recordType = kRecordType);
    int fieldCount() const override { return 42; }
    // The copy, then ertek = beertek - kiertek, arres = eladasiertek - elabe, the margins as
    // percentages of the sales and of the purchase value (0 when either is 0), and the flags.
    bool writeRecord(const void* record, int partKey) override;
    // The copy, then evzarastorles from the three flags; the computed values are not stored.
    bool readRecord(void* record, int partKey) override;

    AuditFields audit;
    TIntegerField* raktarkod;
    TStringField* cikkszam;
    TFloatField* nyilvar;
    TFloatField* korrkoltseg;
    TFloatField* utolsoftar;
    TFloatField* utolsodevar;
    TStringField* szallcikkszam;
    TStringField* szallitokod;
    TByteField* evzarastorles;  // bit 0 evzarastorli, bit 1 inkurrensaru, bit 2 tiltottaru
    TByteField* minszamitassal;
    TFloatField* minmennyiseg;
    TFloatField* maxmennyiseg;
    TFloatField* minertek;
    TFloatField* maxertek;
    TStringField* vamtarifakod;
    TStringField* mnbkod;
    TSmallintField* idoszakegyseg;
    TSmallintField* figyelendo;
    TSmallintField* inkurrens;
    TSmallintField* atfutas;
    TFloatField* eladottmenny;
    TFloatField* idoszakatlag;
    TSmallintField* szamitasimod;
    TFloatField* beertek;
    TFloatField* kiertek;
    TFloatField* eladasiertek;
    TFloatField* elabe;
    TBooleanField* minimumszamitas;  // not filled here
    TBooleanField* evzarastorli;
    TBooleanField* inkurrensaru;
    TBooleanField* tiltottaru;
    TFloatField* ertek;
    TFloatField* keszletertek;  // not filled here
    TFloatField* arres;
    TFloatField* arresfelso;
    TFloatField* arresalso;
};

// The blocked-item bit of a stock record's flag byte.
constexpr int kTiltottaruBit = 2;
