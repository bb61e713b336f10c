// Invoice headers (szamlafej_rec, 10016), the addresses stored with invoices and pads
// (szamlacim_rec, 10029), the issuing company's data of an invoice (szlaceg_rec, 10021), the
// store through which the invoice search fills headers, and the header row operations.
//
// The header keeps newer values in older members: arformakod the accounting performance date
// (YYYYMMDD), nyomtatva the printed marker, sztornirozva two flags, gyujtoperiodus, ismetles
// and ismtetelszam the key of the final invoice. The dataset shows them in fields of their own,
// which overwrite those members when a row is written.
#pragma once
#include <functional>

#include "tervix/db/datasets/cdsrecstore.h"
#include "tervix/db/datasets/fielddefs.h"
#include "tervix/db/records/szamla.h"

class TDBWFizetesimodCDS;

class TDBWSzamlafejCDS : public TStructCDS<szamlafej_rec, dbrec::szamla::SZAMLAFEJ> {
public:
    explicit TDBWSzamlafejCDS(TComponent* owner, int recordType = kRecordType);

    int fieldCount() const override { return 62; }
    // szamvitelitelj := the date at offset 261 (19700101 to 30000100, a real date; else
    // empty); nyomtatott := nyomtatva is not 0; ervenytelenitve, vegszamlazva := bits 0 and 1
    // of sztornirozva; vegjelleg, vegallomany, vegtetelszam := the members at 315, 342, 344.
    void recordToFields(const szamlafej_rec* record) override;
    // After the members: offset 261 := szamvitelitelj (0 when empty); nyomtatva := 0 when not
    // printed, a printed marker already set stays, otherwise 1; sztornirozva := 1 invalidated,
    // else 2 final-invoiced, else 0; 315, 342, 344 := the final invoice's key. A final-invoice
    // pad kind or code that a short cannot hold is refused.
    bool fieldsToRecord(szamlafej_rec* record) override;

    AuditFields audit;
    TIntegerField* allomanyjelleg;
    TIntegerField* allomanykod;
    TIntegerField* tetelszam;
    TStringField* szamlaszam;
    TStringField* vevokod;
    TStringField* vevonev;
    TStringField* iranyitoszam;
    TStringField* varos;
    TStringField* kerulet;
    TStringField* orszag;
    TStringField* utca;
    TStringField* kozttipus;
    TStringField* hazszam;
    TStringField* epulet;
    TStringField* lepcsohaz;
    TStringField* emelet;
    TStringField* ajto;
    TIntegerField* fizmodkod;
    TDateTimeField* teljesites;
    TDateTimeField* kelt;
    TDateTimeField* hatarido;
    TStringField* mnbkod;
    TFloatField* arfolyam;
    TFloatField* ertek;
    TFloatField* arszorzo;
    TIntegerField* arformakod;
    TStringField* partnerkod;
    TStringField* partnernev;
    TSmallintField* nyomtatva;
    TIntegerField* nyomtatasmodkod;
    TSmallintField* sztornirozva;
    TIntegerField* stornosorszam;
    TSmallintField* gyujtoperiodus;
    TIntegerField* gyujtvesorszam;
    TStringField* ismallomanynev;
    TSmallintField* ismetles;
    TIntegerField* ismtetelszam;
    TFloatField* afakulcs1;
    TFloatField* afakulcs2;
    TFloatField* afakulcs3;
    TDateTimeField* szamvitelitelj;
    TMemoField* megjegyzes;
    TIntegerField* allomany_id;
    TBooleanField* nyomtatott;
    TBooleanField* ervenytelenitve;
    TBooleanField* vegszamlazva;
    TFloatField* nettoertek;
    TFloatField* afaertek;
    TFloatField* devnettoertek;
    TFloatField* devafaertek;
    TFloatField* devertek;
    TFloatField* fizetve;
    TFloatField* devfizetve;
    TIntegerField* vegjelleg;
    TIntegerField* vegallomany;
    TIntegerField* vegtetelszam;
};

// The address fields shared by the invoice's address record.
class TDBWSzamlacimCDS : public TStructCDS<szamlacim_rec, dbrec::szamla::SZAMLACIM> {
public:
    explicit TDBWSzamlacimCDS(TComponent* owner, int recordType = kRecordType);
    int fieldCount() const override { return 16; }

    TIntegerField* allomanyjelleg;
    TIntegerField* allomanykod;
    TIntegerField* tetelszam;
    TStringField* nev1;
    TStringField* nev2;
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
};

// The company data of an invoice. The record carries no invoice key: allomanyjelleg,
// allomanykod and tetelszam are filled by the loader. tbszam keeps the bank's SWIFT code.
class TDBWSzlacegCDS : public TStructCDS<szlaceg_rec, dbrec::szamla::SZLACEG> {
public:
    explicit TDBWSzlacegCDS(TComponent* owner, int recordType = kRecordType);
    int fieldCount() const override { return 19; }
    // bankswift := the text at offset 191.
    void recordToFields(const szlaceg_rec* record) override;
    // The 16 bytes at offset 191 := bankswift, at most 15 characters, zero-filled.
    bool fieldsToRecord(szlaceg_rec* record) override;

    TStringField* cegnev;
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
    TStringField* banknev;
    TStringField* tbszam;
    TStringField* adoszam;
    TStringField* bankszamla;
    TIntegerField* allomanyjelleg;
    TIntegerField* allomanykod;
    TIntegerField* tetelszam;
    TStringField* bankswift;
};

// The key of the owner invoice in a dataset whose records do not store it (filled by the
// loader): three integer fields and the dataset's index over them.
void DefineInvoiceOwnerKey(TRecCDS* ds, FieldDescriptors* d, const AnsiString& indexName, TIntegerField*& jelleg,
                           TIntegerField*& kod, TIntegerField*& szam);

// The paid amounts that the invoice search hands over after a header (kind 1).
struct SzamlafejFizetve {
    double fizetve;
    double devfizetve;
};

// The store of the invoice search. Kind 0: a header record, a new row; kind 1: a
// SzamlafejFizetve for the current row; any other kind is refused (false).
class SzamlafejKeresesStore : public CDSRecStore<szamlafej_rec, dbrec::szamla::SZAMLAFEJ> {
public:
    explicit SzamlafejKeresesStore(TDBWSzamlafejCDS* dataSet, int rowLimit = 0);
    bool receive(const void* record, int kind) override;

private:
    TDBWSzamlafejCDS* headers_;
};

// The header row operations. Modes 0 and 2 walk every row (edit, work, post) and return to
// the row the dataset was on; modes 1 and 3 work on the current row, which the caller holds
// in edit.

// Modes 2 and 3: allomany_id := the packed pad key (PackAllomanyAzon); 0 and 1 change nothing.
void SyncSzamlafejAllomanyAzon(TDBWSzamlafejCDS* headers, int mode);
// The target := the invoice type's name found by nyomtatasmodkod in the types (over their
// current index); code 0 clears it, a code not found shows "???". The types return to their row.
void FillSzamlatipusNev(TDBWSzamlafejCDS* headers, TField* target, TDataSet* types, int mode);
// The target := 0 when the payment method found by fizmodkod has type 1 (paid at once),
// otherwise ertek - fizetve, the amount still open. Without payment methods always the open
// amount.
void FillFizetesimodAdatok(TDBWSzamlafejCDS* headers, TField* target, TDBWFizetesimodCDS* methods, int mode);
// The current row: fizetve and devfizetve.
void FillSzamlafejFizetve(TDBWSzamlafejCDS* headers, const SzamlafejFizetve& paid);

// The work on the dataset's current row: a browsing dataset is put into edit first and posted
// after the work (cancelled when the work answers false or raises). The work's answer.
bool WorkOnCurrentRow(TDataSet* dataSet, const std::function<bool()>& work);

// The walk of the header and item row operations: modes 0 and 2 every row with edit and post,
// the dataset returned to its row afterwards; modes 1 and 3 the current row alone.
void ForRowsByMode(TDataSet* dataSet, int mode, const std::function<void()>& work);
