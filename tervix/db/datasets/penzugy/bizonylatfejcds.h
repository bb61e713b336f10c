// The finance documents of the finance database (bizonylatfej_rec, 10000), keyed by document
// kind, register and serial, with the status word decoded, the value in the other currency
// and the supplier exchange rate kept in a reused member.
#pragma once
#include "tervix/db/datasets/fielddefs.h"
#include "tervix/db/records/penzugy.h"

// The supplier exchange rate is kept in rogzitesido with four decimals.
constexpr int kSzallitoArfolyamScale = 10000;

class TDBWBizonylatfejCDS : public TStructCDS<bizonylatfej_rec, dbrec::penzugy::BIZONYLATFEJ> {
public:
    explicit TDBWBizonylatfejCDS(TComponent* owner, int recordType = kRecordType);
    int fieldCount() const override { return 42; }
    // torolve, konyvelve, nyomtatva, ervenytelenitve, devizas := bits 0, 1, 2, 3, 5 of allapot;
    // szallitoarfolyam := rogzitesido / 10000; devertek := ertek * arfolyam for a document in
    // foreign currency, else ertek / arfolyam (0 for rate 0), rounded to 2 decimals.
    void recordToFields(const bizonylatfej_rec* record) override;
    // allapot := 32 (foreign currency) or 16, with bits 0 to 3 from the flags; rogzitesido :=
    // szallitoarfolyam * 10000 rounded (a rate a long cannot hold is refused).
    bool fieldsToRecord(bizonylatfej_rec* record) override;

    AuditFields audit;  // rogzitesido holds the supplier exchange rate x 10000
    TIntegerField* bizjellegkod;
    TIntegerField* bizadatbaziskod;
    TIntegerField* tetelszam;
    TSmallintField* mozgasiranykod;
    TIntegerField* bizonylatkod;
    TStringField* bizonylatszam;
    TDateTimeField* kiallitva;
    TDateTimeField* teljesitve;
    TDateTimeField* fizhatarido;
    TStringField* partnerkod;
    TStringField* mnbkod;
    TFloatField* arfolyam;
    TFloatField* ertek;
    TSmallintField* allapot;
    TStringField* bizfkvszamla;
    TIntegerField* afatipuskod;
    TStringField* afafkvszamla;
    TStringField* szoveg;
    TStringField* masodlagosszla;
    TStringField* gyujtokod;
    TIntegerField* fkvadatbazis;
    TIntegerField* naplosorszam;
    TIntegerField* stornosorszam;
    TDateTimeField* afadatum;
    TIntegerField* allomany_id;  // work fields of the finance service from here to devfizetve
    TBooleanField* nyomtatva;
    TBooleanField* ervenytelenitve;
    TBooleanField* konyvelve;
    TBooleanField* torolve;
    TBooleanField* devizas;
    TFloatField* devertek;
    TFloatField* fizetendo;
    TFloatField* devfizetendo;
    TFloatField* fizetve;
    TFloatField* devfizetve;
    TFloatField* szallitoarfolyam;
};
