// The invoice image for the report engine (header and lines, in-memory rows that are never
// stored) and the invoice logo settings: a fixed 296-byte parameter block shown as one row per
// logo.
#pragma once
#include <cstddef>
#include <cstdint>

#include "tervix/db/datasets/fielddefs.h"

// The header of an invoice image (natural alignment).
struct szamlakepfej_rec {
    int32_t allomanyjelleg;
    int32_t allomanykod;
    int32_t tetelszam;
    char szallito_nev[31];
    char szallito_irszam[11];
    char szallito_varos[21];
    char szallito_cim[31];
    char szallito_adoszam[16];
    char szallito_bank[31];
    char szallito_bankszamlaszam[31];
    char vevo_nev[31];
    char vevo_irszam[11];
    char vevo_varos[21];
    char vevo_cim[31];
    char vevo_adoszam[16];
    char vevo_jovengszam[16];
    char fizetesimodnev[21];
    int32_t teljesites;  // YYYYMMDD
    int32_t kiallitva;
    int32_t hatarido;
    char szamlaszam[17];
    double ossz_netto;
    double ossz_afa;
    double ossz_brutto;
    double fizetendo;
    char fizetendonev[50];
    unsigned char eredeti;
    int32_t peldany;
    int32_t peldany_count;
    char verzio[30];
    char user[10];
};

// One line of an invoice image (natural alignment).
struct szamlakepsor_rec {
    int32_t allomanyjelleg;
    int32_t allomanykod;
    int32_t tetelszam;
    int32_t tetelsorszam;
    char megnevezes[31];
    double afakulcs;
    double afa;
    double netto;  // the field "nettó"
    double mennyiseg;
    char egyseg[10];
    double brutto;
};

// The invoice logo parameter block as the parameter database keeps it.
#pragma pack(push, 1)
struct SzamlaLogoParams {
    int32_t aktiv;
    char file[260];
    int32_t ismetles;
    int32_t pozicio;
    int32_t egyseg;
    int32_t arany;
    int32_t x;
    int32_t y;
    int32_t w;
    int32_t h;
};
#pragma pack(pop)
static_assert(sizeof(SzamlaLogoParams) == 296);
static_assert(offsetof(SzamlaLogoParams, ismetles) == 264);

class TSzamlakepFejCDS : public TStructCDS<szamlakepfej_rec, 0> {
public:
    explicit TSzamlakepFejCDS(TComponent* owner, int recordType = 0);
    int fieldCount() const override { return 31; }
};

class TSzamlakepSorCDS : public TStructCDS<szamlakepsor_rec, 0> {
public:
    explicit TSzamlakepSorCDS(TComponent* owner, int recordType = 0);
    int fieldCount() const override { return 11; }
};

// One logo per row; id is set by the code that fills the rows.
class TSzamlaLogoCDS : public TRecCDS {
public:
    explicit TSzamlaLogoCDS(TComponent* owner);
    int fieldCount() const override { return 11; }
    // A SzamlaLogoParams into the current row (the part key is not used): aktiv, the first 50
    // characters of the file path, the eight longs.
    bool writeRecord(const void* block, int partKey) override;
    // The current row into a SzamlaLogoParams: aktiv 1/0, the path (at most 50 characters; the
    // rest of the 260 bytes is left as it was), the eight longs (0 for an empty field). False
    // without a current row.
    bool readRecord(void* block, int partKey) override;

    TIntegerField* id;
    TBooleanField* aktiv;
    TStringField* file;
    TIntegerField* ismetles;
    TIntegerField* pozicio;
    TIntegerField* egyseg;
    TIntegerField* arany;
    TIntegerField* x;
    TIntegerField* y;
    TIntegerField* w;
    TIntegerField* h;
};
