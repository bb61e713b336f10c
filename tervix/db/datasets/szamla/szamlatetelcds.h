// Invoice items (szamlatetel_rec, 10017) and the postings made from an invoice: finance
// (szlapenzkontir_rec, 10018) and stock (szlaanyagkontir_rec, 10019); the text that the item
// record keeps in its filler, and the item row operations that keep the VAT, code and amount
// fields in step.
//
// The item's 12-byte filler holds the zero-terminated text "afatipus;arforma;devnem" (VAT
// type 27, price form 1, currency EUR: "27;1;EUR").
#pragma once
#include <cstddef>

#include "tervix/db/datasets/fielddefs.h"
#include "tervix/db/records/szamla.h"

class TAfakulcsCDS;
class TDBWArformaCDS;

// The three values of the filler text.
struct TetelToltelek {
    int afatipus = 0;
    int arforma = 0;
    AnsiString devnem;  // at most three characters
};
// Reads the text of a filler of `size` bytes (up to its first zero byte).
TetelToltelek ParseTetelToltelek(const unsigned char* filler, size_t size);
// Builds the text into the 12 bytes of a filler, zero-filled. A text that would not fit with
// its terminator (more than 11 characters) is refused (ERecordValueError) and the filler is
// left as it was: cutting it would change the VAT type or the price form.
void BuildTetelToltelek(const TetelToltelek& values, unsigned char (&filler)[12], const AnsiString& label);

class TDBWSzamlatetelCDS : public TStructCDS<szamlatetel_rec, dbrec::szamla::SZAMLATETEL> {
public:
    explicit TDBWSzamlatetelCDS(TComponent* owner, int recordType = kRecordType);
    int fieldCount() const override { return 29; }
    // afatipus, arforma, devnem := the filler text.
    void recordToFields(const szamlatetel_rec* record) override;
    // The filler := the text of afatipus, arforma and devnem (refused when it does not fit).
    bool fieldsToRecord(szamlatetel_rec* record) override;

    TIntegerField* allomanyjelleg;
    TIntegerField* allomanykod;
    TIntegerField* tetelszam;
    TIntegerField* tetelsorszam;
    TStringField* tetelkod;
    TStringField* arukod;
    TStringField* megnevezes;
    TFloatField* mennyiseg;
    TStringField* egysegnev;
    TFloatField* afakulcs;
    TStringField* itj;
    TStringField* arbevfkvszla;
    TFloatField* nyilvar;
    TFloatField* arformaar;
    TFloatField* kedvar;
    TFloatField* kialar;
    TIntegerField* raktarkod;
    TBytesField* toltelek;
    TIntegerField* afatipus;
    TIntegerField* arforma;
    TFloatField* nettoertek;
    TStringField* afakod;
    TStringField* devnem;
    TFloatField* afaertek;
    TFloatField* bruttoertek;
    TFloatField* devnettoertek;
    TFloatField* devafaertek;
    TFloatField* devbruttoertek;
    TFloatField* devkialar;
};

// The stock posting of an invoice; the owner invoice's key is filled by the loader.
class TDBWSzlaanyagkontirCDS : public TStructCDS<szlaanyagkontir_rec, dbrec::szamla::SZLAANYAGKONTIR> {
public:
    explicit TDBWSzlaanyagkontirCDS(TComponent* owner, int recordType = kRecordType);
    int fieldCount() const override { return 7; }

    TStringField* arugyujto1;
    TStringField* arugyujto2;
    TStringField* anyagtetelszam;
    TStringField* arukonyvszam;
    TIntegerField* allomanyjelleg;
    TIntegerField* allomanykod;
    TIntegerField* tetelszam;
};

// The finance posting of an invoice; the owner invoice's key is filled by the loader.
class TDBWSzlapenzkontirCDS : public TStructCDS<szlapenzkontir_rec, dbrec::szamla::SZLAPENZKONTIR> {
public:
    explicit TDBWSzlapenzkontirCDS(TComponent* owner, int recordType = kRecordType);
    int fieldCount() const override { return 10; }

    TStringField* vevofkvszla;
    TIntegerField* afatipuskod;
    TStringField* arbevgyujto;
    TStringField* masodlagosfkvszla;
    TSmallintField* bizjelleg;
    TSmallintField* bizadatbaziskod;
    TIntegerField* biztetelszam;
    TIntegerField* allomanyjelleg;
    TIntegerField* allomanykod;
    TIntegerField* tetelszam;
};

// The item row operations; modes 0 and 2 walk every row (edit, work, post) and return to the
// row, modes 1 and 3 work on the current row, which the caller holds in edit.

// Mode 2: afatipus, arforma, devnem from the filler field; any other mode: the filler text
// from those fields into the record at offset 153, or without a record into the filler field.
void SyncTetelToltelek(TField* filler, szamlatetel_rec* record, TField* afatipus, TField* arforma, TField* devnem,
                       int mode);
// Modes 2 and 3: target := quantity * price (not rounded); modes 0 and 1: nothing.
void CalcTetelNetto(TField* target, TField* quantity, TField* price, int mode);
// Per row: the VAT key list's syncAfaFields over afakulcs, afakod, the print field, arukod,
// megnevezes and kialar. The list is ordered by ertek (modes 2, 3) or kod (0, 1) meanwhile and
// gets its order and row back.
void UpdateTetelAfaFields(TDBWSzamlatetelCDS* items, int mode, TAfakulcsCDS* keys, TField* print);
// Per row: as UpdateTetelAfaFields, then SyncTetelToltelek (without record), then the net
// values in both currencies (CalcTetelNetto).
void UpdateTetelErtekek(TDBWSzamlatetelCDS* items, int mode, TAfakulcsCDS* keys, TField* print);
// The largest decimals (pontossag) among the price forms that the items name; 0 when none is
// found. The price forms return to their row; the items are left past their last row.
int MaxTetelArformaErtek(TDBWSzamlatetelCDS* items, TDBWArformaCDS* priceForms);
