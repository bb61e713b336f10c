// The one-row parameter datasets of the stock lists: the posting journal (list code 701), the
// stock card list (702) and the stocktaking list (707). Their records are in-memory objects
// (never stored) over the list-parameter base; the record type of each is its list code.
#pragma once
#include <cstdint>

#include "tervix/db/datasets/fielddefs.h"
#include "tervix/db/engine/dkysession.h"

struct anyaglst_rec : lst_rec {
    anyaglst_rec() { anyaglst_rec::reset(); }
    void reset() override;

    int32_t Raktar;      // warehouse code
    int32_t Sorszamtol;  // first document number
    int32_t Sorszamig;   // last document number
    char Cikktol[17];    // first item code
    char Cikkig[17];     // last item code
    char Cikkszuro[17];  // item code filter
};

struct anyaglstnaplolista_rec : anyaglst_rec {
    anyaglstnaplolista_rec() { anyaglstnaplolista_rec::reset(); }
    void reset() override;

    int32_t Mozgasnem = 0;
    int32_t reserved1 = 0;
    int32_t Nyomtatasimod = 0;
    unsigned char reserved2 = 0;
    int32_t reserved3 = 0;
};

struct anyaglstkartonlista_rec : anyaglst_rec {
    anyaglstkartonlista_rec() { anyaglstkartonlista_rec::reset(); }
    void reset() override;

    int32_t Mozgastipus = 0;
    int32_t reserved1 = 0;
    int32_t reserved2 = 0;
    unsigned char reserved3 = 0;
    unsigned char reserved4[4] = {};
    int32_t Datumtol = 0;  // YYYYMMDD
    int32_t Datumig = 0;   // YYYYMMDD
    int32_t Nyomtatasimod = 1;
    int32_t reserved5[3] = {};
};

struct anyaglstleltar_rec : anyaglst_rec {
    anyaglstleltar_rec() { anyaglstleltar_rec::reset(); }
    void reset() override;

    int32_t Arforma = 1280;  // price form of the list
};

constexpr int kNaplolistaKod = 701;
constexpr int kKartonlistaKod = 702;
constexpr int kLeltarlistaKod = 707;

// The fields shared by the three datasets (Id to Cikkszuro).
struct AnyaglstFields {
    TIntegerField* Id;
    TIntegerField* Cel;
    TBooleanField* Karakteres;
    TStringField* Nyomtato;
    TStringField* Port;
    TStringField* Fajlnev;
    TBooleanField* KellJobnev;
    TBooleanField* Kozvetlen;
    TIntegerField* Raktar;
    TIntegerField* Sorszamtol;
    TIntegerField* Sorszamig;
    TStringField* Cikktol;
    TStringField* Cikkig;
    TStringField* Cikkszuro;
};

class TDBWAnyagNaplolistaParamCDS : public TStructCDS<anyaglstnaplolista_rec, kNaplolistaKod> {
public:
    explicit TDBWAnyagNaplolistaParamCDS(TComponent* owner, int recordType = kRecordType);
    int fieldCount() const override { return 16; }
    AnyaglstFields lst;
    TIntegerField* Nyomtatasimod;
    TIntegerField* Mozgasnem;
};

class TDBWKartonlistaParamCDS : public TStructCDS<anyaglstkartonlista_rec, kKartonlistaKod> {
public:
    explicit TDBWKartonlistaParamCDS(TComponent* owner, int recordType = kRecordType);
    int fieldCount() const override { return 18; }
    AnyaglstFields lst;
    TIntegerField* Mozgastipus;
    TIntegerField* Nyomtatasimod;
    TDateTimeField* Datumtol;
    TDateTimeField* Datumig;
};

class TDBWLeltarlistaParamCDS : public TStructCDS<anyaglstleltar_rec, kLeltarlistaKod> {
public:
    explicit TDBWLeltarlistaParamCDS(TComponent* owner, int recordType = kRecordType);
    int fieldCount() const override { return 15; }
    AnyaglstFields lst;
    TIntegerField* Arforma;
};
