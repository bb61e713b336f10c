// The list parameters of the invoice module's lists and printing screens, one row each, bound
// to list-parameter records whose record type is the list code (600 invoices of customers, 601
// invoice printing, 602 VAT list, 606 invoice list), and the invoices-by-customer list with its
// heading and total rows per customer and currency.
//
// The list-parameter records are in-memory objects (never stored) with a virtual reset; their
// datasets copy members by their offsets within the object.
#pragma once
#include <cstddef>
#include <cstdint>

#include "tervix/db/datasets/fielddefs.h"
#include "tervix/db/engine/dkysession.h"

class TDBWGyujtokodCDS;

// The byte offset of a member within an object of class R (R default-constructible), for
// records that are no standard-layout structs.
template <class R, class M, class B>
int MemberOffset(M B::*member) {
    static const R probe{};
    return static_cast<int>(reinterpret_cast<const char*>(&(probe.*member)) - reinterpret_cast<const char*>(&probe));
}

// The pad and range members of the invoice lists.
struct szlalst_rec : lst_rec {
    szlalst_rec() { szlalst_rec::reset(); }
    void reset() override;

    int32_t Allomanyjelleg;
    int32_t Allomanykod;
    int32_t Sorszamtol;
    int32_t Sorszamig;
    int32_t Datumtol;  // YYYYMMDD
    int32_t Datumig;
};

// 600: invoices of customers.
struct szlalstvevolista_rec : szlalst_rec {
    szlalstvevolista_rec() : Partnertol{}, Partnerig{}, Datumtol(0), Datumig(0), Csakegyenleggel(0), Tombok{} {}

    char Partnertol[7];
    char Partnerig[7];
    int32_t Datumtol;  // the list's own issue-date range
    int32_t Datumig;
    unsigned char Csakegyenleggel;
    char Tombok[600];  // pad selection string
};

// 601: invoice printing.
struct szlalstszamla_rec : szlalst_rec {
    szlalstszamla_rec() { szlalstszamla_rec::reset(); }
    void reset() override;

    unsigned char Cikkszammal;
    char Nyelv[31];
    int32_t Peldanyszam;
    int32_t Uressorok;
    int32_t Nyomtatasimod;
    unsigned char Szallitoar;
    unsigned char Targyiadomentes;
    unsigned char Nincsnyomtatas;
    int32_t Formatum;
    int32_t Jellemzokod1;
    unsigned char Jellemzonev1;
    int32_t Jellemzokod2;
    unsigned char Jellemzonev2;
    char Blokkport[64];
    unsigned char Penztarbizonylat;
    unsigned char Eszamla;
    unsigned char Eszamlamasolat;
    unsigned char Devizas;
    unsigned char Egyszerusitett;
    unsigned char Keszletcsokkentes;
    int32_t NegativKeszlet;
    int32_t OsszegPrec;
    int32_t TetelPrec;
    int32_t AFAPrec;
    int32_t UnitPrec;
    int32_t PenzugyiFeladas;
    unsigned char Sorszamozas;
    int32_t Szallitokod;
    unsigned char Szallitonev;
};

// 602: VAT list. The precisions keep their values over a reset.
struct szlalstafalista_rec : szlalst_rec {
    szlalstafalista_rec() : TetelPrec(0), AFAPrec(0), OsszegPrec(0) { szlalstafalista_rec::reset(); }
    void reset() override;

    int32_t Tipus;
    unsigned char Blokknyomtatora;
    char Blokkport[64];
    char Tombok[600];
    int32_t TetelPrec;
    int32_t AFAPrec;
    int32_t OsszegPrec;
};

// 606: invoice list. The precisions keep their values over a reset.
struct szlalstszamlalista_rec : szlalst_rec {
    szlalstszamlalista_rec() : TetelPrec(0), AFAPrec(0), OsszegPrec(0) { szlalstszamlalista_rec::reset(); }
    void reset() override;

    int32_t Tipus;
    unsigned char Blokknyomtatora;
    char Blokkport[64];
    int32_t Mod;
    int32_t Nyomtatasimod;
    int32_t Etikettol;
    unsigned char Ugyintezovel;
    int32_t TetelPrec;
    int32_t AFAPrec;
    int32_t OsszegPrec;
};

// The fields every list-parameter dataset of the invoice lists shows from lst_rec and
// szlalst_rec, in the datasets' order.
struct LstFields {
    TIntegerField* Id;
    TIntegerField* Cel;
    TBooleanField* Karakteres;
    TStringField* Nyomtato;
    TStringField* Port;
    TStringField* Fajlnev;
    TBooleanField* KellJobnev;
    TBooleanField* Kozvetlen;
};
struct SzlalstFields {
    TIntegerField* Allomanyjelleg;
    TIntegerField* Allomanykod;
    TIntegerField* Sorszamtol;
    TIntegerField* Sorszamig;
    TDateTimeField* Datumtol;
    TDateTimeField* Datumig;
};

class TSzamlaVevoListaParamCDS : public TStructCDS<szlalstvevolista_rec, 600> {
public:
    explicit TSzamlaVevoListaParamCDS(TComponent* owner, int recordType = kRecordType);
    int fieldCount() const override { return 7; }

    TIntegerField* Id;
    TStringField* Partnertol;
    TStringField* Partnerig;
    TDateTimeField* Datumtol;
    TDateTimeField* Datumig;
    TBooleanField* Csakegyenleggel;
    TStringField* Tombok;
};

class TDBWSzamlanyomtatasParamCDS : public TStructCDS<szlalstszamla_rec, 601> {
public:
    explicit TDBWSzamlanyomtatasParamCDS(TComponent* owner, int recordType = kRecordType);
    int fieldCount() const override { return 43; }

    LstFields lst;
    SzlalstFields range;
    TBooleanField* Cikkszammal;
    TStringField* Nyelv;
    TIntegerField* Peldanyszam;
    TIntegerField* Uressorok;
    TIntegerField* Nyomtatasimod;
    TBooleanField* Szallitoar;
    TBooleanField* Targyiadomentes;
    TBooleanField* Nincsnyomtatas;
    TIntegerField* Formatum;
    TIntegerField* Jellemzokod1;
    TBooleanField* Jellemzonev1;
    TIntegerField* Jellemzokod2;
    TBooleanField* Jellemzonev2;
    TStringField* Blokkport;
    TBooleanField* Penztarbizonylat;
    TBooleanField* Eszamla;
    TBooleanField* Eszamlamasolat;
    TBooleanField* Devizas;
    TBooleanField* Egyszerusitett;
    TBooleanField* Keszletcsokkentes;
    TIntegerField* NegativKeszlet;
    TIntegerField* OsszegPrec;
    TIntegerField* TetelPrec;
    TIntegerField* UnitPrec;
    TIntegerField* AFAPrec;
    TIntegerField* PenzugyiFeladas;
    TBooleanField* Sorszamozas;
    TIntegerField* Szallitokod;
    TBooleanField* Szallitonev;
};

class TDBWAFAListaParamCDS : public TStructCDS<szlalstafalista_rec, 602> {
public:
    explicit TDBWAFAListaParamCDS(TComponent* owner, int recordType = kRecordType);
    int fieldCount() const override { return 21; }

    LstFields lst;
    SzlalstFields range;
    TIntegerField* Tipus;
    TBooleanField* Blokknyomtatora;
    TStringField* Blokkport;
    TStringField* Tombok;
    TIntegerField* TetelPrec;
    TIntegerField* AFAPrec;
    TIntegerField* OsszegPrec;
};

class TDBWSzamlalistaParamCDS : public TStructCDS<szlalstszamlalista_rec, 606> {
public:
    explicit TDBWSzamlalistaParamCDS(TComponent* owner, int recordType = kRecordType);
    int fieldCount() const override { return 24; }

    LstFields lst;
    SzlalstFields range;
    TIntegerField* Tipus;
    TBooleanField* Blokknyomtatora;
    TStringField* Blokkport;
    TIntegerField* Mod;
    TIntegerField* Nyomtatasimod;
    TIntegerField* Etikettol;
    TBooleanField* Ugyintezovel;
    TIntegerField* TetelPrec;
    TIntegerField* AFAPrec;
    TIntegerField* OsszegPrec;
};

// One row of the invoices-by-customer list (natural alignment).
struct szamlavevolista_rec {
    int32_t id;
    int32_t allomanyjelleg;
    int32_t allomanykod;  // 0 in heading rows, 2147483647 in total rows
    int32_t tetelszam;    // 0 in heading rows, the group's last + 1 in total rows
    char bizonylatszam[17];
    char vevokod[7];
    int32_t kiallitva;  // YYYYMMDD
    int32_t teljesitve;
    char devizanem[5];
    double fizetendo;
    int32_t hatarido;
    int32_t fizetes;
    double fizetve;
    double egyenleg;
    char szoveg[50];
    int32_t sortipus;  // 1 heading row, 2 total row
};

// The list ordered by "pk" (vevokod;devizanem;allomanykod;tetelszam, grouping level 2) with
// the sums of egyenleg, fizetve and fizetendo per customer and currency; a second index "id".
class TSzamlaVevoListaCDS : public TStructCDS<szamlavevolista_rec, 0> {
public:
    explicit TSzamlaVevoListaCDS(TComponent* owner, int recordType = 0);
    int fieldCount() const override { return 19; }

    TIntegerField* id;
    TIntegerField* allomanyjelleg;
    TIntegerField* allomanykod;
    TIntegerField* tetelszam;
    TStringField* bizonylatszam;
    TStringField* vevokod;
    TDateTimeField* kiallitva;
    TDateTimeField* teljesitve;
    TStringField* devizanem;
    TFloatField* fizetendo;
    TDateTimeField* hatarido;
    TDateTimeField* fizetes;
    TFloatField* fizetve;
    TFloatField* egyenleg;
    TStringField* szoveg;
    TIntegerField* sortipus;
    TAggregateField* egyenleg_sum;
    TAggregateField* fizetve_sum;
    TAggregateField* fizetendo_sum;
};

// Adds a heading row before and a total row after the invoices of every customer and
// currency of a filled list (in "pk" order, aggregates on), labelled by the customer's code,
// its name from the collection codes (searched over their current index on gyujtokod) and the
// currency, and renumbers id so that the index "id", which the list is left in, shows each
// group as heading, invoices, total.
void BuildVevolista(TSzamlaVevoListaCDS* list, TDBWGyujtokodCDS* codes);
