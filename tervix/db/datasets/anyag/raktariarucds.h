// The warehouse item view: one row per item of one warehouse, joining the item master
// (arutorzs_rec), the item's stock record in the warehouse (raktartorzs_rec), its secondary
// code (masodcikk_rec), its current stock from the running totals (halmozas_rec) and up to five
// selling prices (eladasiar_rec). Each source record has its own writer; a row is assembled by
// handing it the records of one item one after another, each with its part key.
#pragma once
#include <cstdint>

#include "tervix/db/datasets/anyag/afakeylist.h"
#include "tervix/db/datasets/anyag/cikkarformacds.h"
#include "tervix/db/datasets/anyag/eladasiarcds.h"
#include "tervix/db/datasets/anyag/kodtablacds.h"
#include "tervix/db/datasets/anyag/raktarcds.h"
#include "tervix/db/datasets/cdsrecstore.h"
#include "tervix/db/records/anyag.h"

class RDMDb;

// The part keys of the view's sources (stock database, module 7).
namespace raktariaru {
constexpr int kModul = 7;
constexpr int kArutorzs = TRecCDS::partKey(dbrec::anyag::ARUTORZS, kModul);        // 710002
constexpr int kRaktartorzs = TRecCDS::partKey(dbrec::anyag::RAKTARTORZS, kModul);  // 710004
constexpr int kEladasiar = TRecCDS::partKey(dbrec::anyag::ELADASIAR, kModul);      // 710007
constexpr int kHalmozas = TRecCDS::partKey(dbrec::anyag::HALMOZAS, kModul);        // 710017
constexpr int kMasodcikk = TRecCDS::partKey(dbrec::anyag::MASODCIKK, kModul);      // 710029
constexpr int kArak = 5;  // price columns ar1 .. ar5
}  // namespace raktariaru

class TDBWRaktariaruCDS : public TRecCDS {
public:
    explicit TDBWRaktariaruCDS(TComponent* owner);
    int fieldCount() const override { return 57; }
    // An item record (whatever the key) into fields 0 to 17 and the three flags 20 to 22.
    bool writeRecord(const void* record, int partKey) override;
    // Fields 0 to 17 into an item record; egyediazonosito and ketegyseges from their flags and
    // bit 0 of specialis from specialisaru (its other bits as field 13 holds them). The audit
    // members keep what the buffer held. False without a current row.
    bool readRecord(void* record, int partKey) override;

    // item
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
    TStringField* afakod;    // by UpdateRaktariaruAfaFields
    TStringField* afaprint;  // by UpdateRaktariaruAfaFields
    TBooleanField* egyediazonositos;
    TBooleanField* specialisaru;  // bit 0 of specialis
    TBooleanField* ketegyseg;
    // stock record
    TIntegerField* raktarkod;
    TFloatField* nyilvar;
    TFloatField* korrkoltseg;
    TFloatField* utolsoftar;
    TFloatField* utolsodevar;
    TStringField* szallcikkszam;
    TStringField* szallitokod;
    TSmallintField* evzarastorles;
    TSmallintField* minszamitassal;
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
    // bar code, stock, prices
    TStringField* vonalkod;
    TFloatField* szabadkeszlet;   // incoming minus outgoing quantity
    TFloatField* foglaltkeszlet;  // no part fills it
    TFloatField* ar[raktariaru::kArak];
};

// The writers of the other parts; none of them edits or posts the row.
void WriteRaktariaruRaktartorzs(TDBWRaktariaruCDS* view, const raktartorzs_rec& record);
void WriteRaktariaruMasodcikk(TDBWRaktariaruCDS* view, const masodcikk_rec& record);
void WriteRaktariaruHalmozas(TDBWRaktariaruCDS* view, const halmozas_rec& record);
// The price into ar(position + 1); positions outside 0 to 4 change nothing.
void WriteRaktariaruEladasiar(TDBWRaktariaruCDS* view, const eladasiar_rec& record, int position);
// The current row's prices from a price dataset: each price lands in the column of its price
// form's place among the first five rows of the price forms (searched in their current order).
void FillRaktariaruArak(TDBWRaktariaruCDS* view, TDBWEladasiarCDS* prices, TDBWArformaCDS* priceForms);
// The VAT fields 18 and 19 (with a key list) and, in modes 2 and 3, the warehouse name (by
// raktarkod) and the item group name (by cikkcsoport) into the target fields given: "???" for a
// code not found, empty for code 0. Mode 2 walks every row and returns to the current one;
// other modes work on the current row, which the caller has in edit.
void UpdateRaktariaruAfaFields(TDBWRaktariaruCDS* view, const AfaKeyList* keys, TField* warehouseName,
                               TDBWRaktarCDS* warehouses, TField* groupName, TDBWCikkcsoportCDS* groups, int mode);

// The receiving store of the view. While the view is browsing, a record of key 0 appends a row
// and one of any other key edits the current row, and the row is posted after the part; inside
// a row the caller began (startRow ... finishRow) the parts only write. Keys 0 and 710002 go
// through the item conversion (and the filters), 710004, 710007 (the price's arforma member
// giving the column), 710017 and 710029 to their writers; other keys are refused.
class RaktariaruErtekekCDSStore : public CDSRecStore<arutorzs_rec, dbrec::anyag::ARUTORZS> {
public:
    explicit RaktariaruErtekekCDSStore(TDBWRaktariaruCDS* view, int rowLimit = 0);
    bool receive(const void* record, int partKey) override;

private:
    bool writePart(const void* record, int partKey);
    TDBWRaktariaruCDS* view_;
};

// The records of one item in one warehouse, read from the stock database and handed to the
// store as one row: the item, its stock record, its first running-total record, one price per
// price form of the list (a price 0 when the item has none or the form is 0; arforma carries
// the column) and its secondary code. Records not found are passed over. Returns 0, or the
// first engine error (the row is then cancelled), or 5 when the store refused the row.
int ReadRaktariaruRow(RDMDb* stock, RaktariaruErtekekCDSStore& store, int32_t warehouse, const arutorzs_rec& item,
                      const int32_t (&priceForms)[raktariaru::kArak]);
// Reads ahead, in one read of the store per key, what the rows of `count` items of `warehouse`
// look up: their stock records, their running totals from number `totalsFrom` on, their
// secondary codes and their prices of the `formCount` price forms (a form 0 is none). The finds
// of those records that follow are answered from what was read. With `wholePriceRanges` the
// prices are read from each item's first price form (0) on, so that a walk of all the prices of
// one of the items (as a product's details read them) is answered too. 0 or the engine's status.
int PrefetchRaktariaruLookups(RDMDb* stock, int32_t warehouse, const arutorzs_rec* items, size_t count,
                              const int32_t* priceForms, int formCount, int32_t totalsFrom,
                              bool wholePriceRanges = false);
// The rows of several items, in their order, as ReadRaktariaruRow reads each; the records they
// look up are read ahead batch by batch. Stops at the first row that does not answer 0 and
// returns its answer.
int ReadRaktariaruRows(RDMDb* stock, RaktariaruErtekekCDSStore& store, int32_t warehouse, const arutorzs_rec* items,
                       size_t count, const int32_t (&priceForms)[raktariaru::kArak]);
