// The databases of the data backup screen with their check and save marks and results, and
// the parameter row of the invoice data export for the tax authority: in-memory rows (record
// type 0).
#pragma once
#include <cstdint>

#include "tervix/db/datasets/fielddefs.h"

struct dbmaintain_rec {
    char nev[51];
    char path[128];
    int32_t tipus;
    char tipusnev[31];
    int32_t kod;  // module index
    int32_t ceg;  // company code
    char cegnev[51];
    int32_t id;
    int32_t size;
    unsigned char check;
    unsigned char checked;
    unsigned char save;
    unsigned char saved;
    char fajlnev[51];
    int32_t savesize;
};
static_assert(sizeof(dbmaintain_rec) == 344);

struct navexpparam_rec {
    int32_t id;
    int32_t tipus;  // 0 by issue date, 1 by serial or invoice number
    int32_t allomanyjelleg;
    int32_t allomanykod;
    int32_t datumtol;  // YYYYMMDD
    int32_t datumig;
    char szamlaszamtol[17];
    char szamlaszamig[17];
    int32_t sorszamtol;
    int32_t sorszamig;
    char fajlnev[1024];  // the whole chosen path (the row is never stored)
};
static_assert(sizeof(navexpparam_rec) == 1092);

class TDbMaintainCDS : public TStructCDS<dbmaintain_rec, 0> {
public:
    explicit TDbMaintainCDS(TComponent* owner, int recordType = kRecordType);
    int fieldCount() const override { return 15; }

    TStringField* nev;
    TStringField* path;
    TIntegerField* tipus;
    TStringField* tipusnev;
    TIntegerField* kod;
    TIntegerField* ceg;
    TStringField* cegnev;
    TIntegerField* id;
    TIntegerField* size;
    TBooleanField* check;
    TBooleanField* checked;
    TBooleanField* save;
    TBooleanField* saved;
    TStringField* fajlnev;
    TIntegerField* savesize;
};

class TNavExpParamCDS : public TStructCDS<navexpparam_rec, 0> {
public:
    explicit TNavExpParamCDS(TComponent* owner, int recordType = kRecordType);
    int fieldCount() const override { return 11; }

    TIntegerField* id;
    TIntegerField* tipus;
    TIntegerField* allomanyjelleg;
    TIntegerField* allomanykod;
    TDateTimeField* datumtol;
    TDateTimeField* datumig;
    TStringField* szamlaszamtol;
    TStringField* szamlaszamig;
    TIntegerField* sorszamtol;
    TIntegerField* sorszamig;
    TStringField* fajlnev;
};
