// The settlement rows of the finance module (in memory, record type 0): one finance document
// item paired with the document (usually an invoice) it settles.
#pragma once
#include <cstdint>

#include "tervix/db/datasets/fielddefs.h"
#include "tervix/db/datasets/param/gyujtokodcds.h"

struct kiegyenlites_rec {
    int32_t id;
    int32_t bizjellegkod;
    int32_t bizadatbaziskod;
    int32_t tetelszam;
    int32_t tetelsorszam;
    int32_t mozgasiranykod;
    int32_t kiallitva;   // YYYYMMDD
    int32_t teljesitve;  // YYYYMMDD
    char bizonylatszam[21];
    double ertek;
    char mnbkod[5];
    double arfolyam;
    char vevokod[7];
    char szoveg[31];
    char gyujtokod[7];
    int32_t szamlajelleg;
    int32_t szamlaallomany;
    int32_t szamlasorszam;
    int32_t kivezeteskod;
    char szamlaszam[17];
    double szamlaertek;
    double ft_alap;
    double ft_afa;
    double dev_alap;
    double dev_afa;
    int32_t ellenbizjellegkod;
    int32_t ellenbizadatbaziskod;
    int32_t ellentetelszam;
    int32_t ellensorkiegy;
    int32_t sordatum;  // YYYYMMDD
    char sorbizonylat[21];
};
static_assert(sizeof(kiegyenlites_rec) == 256);

class TDBWKiegyenlitesCDS : public TStructCDS<kiegyenlites_rec, 0> {
public:
    explicit TDBWKiegyenlitesCDS(TComponent* owner, int recordType = kRecordType);
    int fieldCount() const override { return 31; }
    TIntegerField* id;
    TIntegerField* bizjellegkod;
    TIntegerField* bizadatbaziskod;
    TIntegerField* tetelszam;
    TIntegerField* tetelsorszam;
    TIntegerField* mozgasiranykod;
    TDateTimeField* kiallitva;
    TDateTimeField* teljesitve;
    TStringField* bizonylatszam;
    TFloatField* ertek;
    TStringField* mnbkod;
    TFloatField* arfolyam;
    TStringField* vevokod;
    TStringField* szoveg;
    TStringField* gyujtokod;
    TIntegerField* szamlajelleg;
    TIntegerField* szamlaallomany;
    TIntegerField* szamlasorszam;
    TIntegerField* kivezeteskod;
    TStringField* szamlaszam;
    TFloatField* szamlaertek;
    TFloatField* ft_alap;
    TFloatField* ft_afa;
    TFloatField* dev_alap;
    TFloatField* dev_afa;
    TIntegerField* ellenbizjellegkod;
    TIntegerField* ellenbizadatbaziskod;
    TIntegerField* ellentetelszam;
    TIntegerField* ellensorkiegy;
    TDateTimeField* sordatum;
    TStringField* sorbizonylat;
};

// The customer's name into `target` (a string field the screen adds) of every settlement row
// whose vevokod the collection codes hold (searched over their current index, "gyujtokod");
// other rows keep what they show. The settlements stand after their last row afterwards.
void FillKiegyenlitesVevoAdat(TDBWKiegyenlitesCDS* settlements, TDBWGyujtokodCDS* codes, TField* target);
