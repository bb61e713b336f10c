// Invoice pads (szamlaallomany_rec, 10015), keyed by {allomanyjelleg, allomanykod}: the record
// dataset, the store that loads a pad with its bank account, the packing of a pad key into one
// integer, and the lookups of a pad's rounding and currency for the invoice calculation.
//
// The pad keeps settings in its audit members and bit sets in three shorts: rogzitette the
// invoice number format, rogzitesdatum the price form, rogzitesido the bank, modositasdatum
// the period and modositasido the currency code (four characters each), azonnalnyomtat the pad
// type with the currency flag in bit 0, kerekertek the three rounding switches, folyoszamlara
// ten flags.
#pragma once
#include "tervix/db/datasets/cdsrecstore.h"
#include "tervix/db/datasets/fielddefs.h"
#include "tervix/db/records/szamla.h"

class TDBWDevizaCDS;

class TDBWSzamlaallomanyCDS : public TStructCDS<szamlaallomany_rec, dbrec::szamla::SZAMLAALLOMANY> {
public:
    explicit TDBWSzamlaallomanyCDS(TComponent* owner, int recordType = kRecordType);

    int fieldCount() const override { return 46; }
    // id := the row count + 1; the flags from their bits; bank, arforma, szamlaszamforma := the
    // members at 8, 4, 0 (0 when outside 0..1000); devizanem, idoszak := the four characters of
    // the members at 20 and 16 (devizanem null when empty); tombtipus := the short at 97 without
    // bit 0, devizas := its bit 0.
    void recordToFields(const szamlaallomany_rec* record) override;
    // After the members, the settings overwrite the audit members and the bit sets. bank,
    // arforma and szamlaszamforma outside 0..1000 are refused, as they would read back as 0.
    bool fieldsToRecord(szamlaallomany_rec* record) override;

    AuditFields audit;
    TIntegerField* allomanyjelleg;
    TIntegerField* allomanykod;
    TStringField* nev;
    TStringField* vevofkvszla;
    TStringField* tetelfkvszla;
    TStringField* szamlajel;
    TIntegerField* vevokod;
    TIntegerField* penztarkod;
    TIntegerField* raktarkod;
    TIntegerField* afatipuskod;
    TSmallintField* mennytizedes;
    TSmallintField* azonnalnyomtat;
    TSmallintField* konyvelendo;
    TSmallintField* kerekertek;
    TSmallintField* kerekalap;
    TSmallintField* folyoszamlara;
    TIntegerField* kezdotetelszam;
    TStringField* bankszamla;
    TIntegerField* id;
    TBooleanField* kerekadoalap;
    TBooleanField* kerekafa;
    TBooleanField* kerekvegosszeg;
    TBooleanField* devizaafas;
    TBooleanField* folyamatostelj;
    TBooleanField* eszamla;
    TBooleanField* folyoszamlas;
    TBooleanField* azonnalinyomtatas;
    TBooleanField* osszesitendo;
    TBooleanField* raktarikonyveles;
    TIntegerField* nyomtatasimod;
    TBooleanField* kiegyenlites;
    TIntegerField* bank;
    TIntegerField* arforma;
    TIntegerField* szamlaszamforma;
    TBooleanField* devizas;
    TStringField* devizanem;
    TSmallintField* tombtipus;
    TStringField* idoszak;
    TBooleanField* zarolt;
    TBooleanField* blokknyomtatas;
};

// Loads pads: kind 0 or 10015 a pad record (kind 0 a new row, 10015 the current row), kind
// 10029 the pad's address record, whose nev1 is the pad's bank account (bankszamla of the
// current row). Any other kind is refused (false).
class SzamlaallomanyCDSStore : public CDSRecStore<szamlaallomany_rec, dbrec::szamla::SZAMLAALLOMANY> {
public:
    explicit SzamlaallomanyCDSStore(TDBWSzamlaallomanyCDS* dataSet, int rowLimit = 0);
    bool receive(const void* record, int kind) override;

private:
    TDBWSzamlaallomanyCDS* pads_;
};

// The highest pad code that a packed pad key can hold.
constexpr int kMaxAllomanykod = 9999;

// kind * 10000 + code. A code outside 0..9999 would share its packed value with another pad,
// so it is refused (ERecordValueError).
int PackAllomanyAzon(int kind, int code);
// kind := packed / 10000, code := packed % 10000.
void SplitAllomanyAzon(int packed, int& kind, int& code);
// Mode 2: packed := PackAllomanyAzon(kind, code); any other mode: kind and code from packed
// (an absent packed value counts as 0). Returns the packed value.
int ConvertAllomanyAzon(int* packed, int& kind, int& code, int mode);
// Every row from the first, edited and posted: mode 2 id := the packed key; any other mode
// allomanyjelleg and allomanykod from id. The dataset is left past its last row.
void SyncSzamlaallomanyAzon(TDBWSzamlaallomanyCDS* pads, int mode);

// The rounding of one pad for one invoice calculation: the decimals of the tax base, the VAT
// and the total.
struct SzamlatombKerekites {
    explicit SzamlatombKerekites(TDBWSzamlaallomanyCDS* pads) : pads(pads) {}
    TDBWSzamlaallomanyCDS* pads;  // not owned
    int adoalap = 0;
    int afa = 0;
    int vegosszeg = 0;
};

// The currency of one pad for one invoice calculation.
struct SzamlatombDeviza {
    SzamlatombDeviza(TDBWSzamlaallomanyCDS* pads, TDBWDevizaCDS* currencies) : pads(pads), currencies(currencies) {}
    TDBWSzamlaallomanyCDS* pads;    // not owned
    TDBWDevizaCDS* currencies;      // not owned, indexed on mnbkod
    bool devizas = false;
    AnsiString devizanem;
    int valtasiegyseg = 1;
};

// The pad found by its key: each decimal 0 when its rounding switch is set, else 2; a pad not
// found gives 0, 0, 0. The pad dataset stays on the row found.
void LoadSzamlatombFlags(SzamlatombKerekites& rounding, int kind, int code);
// The pad found by its key: its currency flag and code, and the currency's exchange unit (1
// for no code or an unknown currency); a pad not found gives no currency and unit 1.
void LoadSzamlatombDeviza(SzamlatombDeviza& currency, int kind, int code);

// The values a new pad starts with, into the current row (which must be editing): the kind and
// code, the year as decimal text, the type, number form 1, quantity decimals 0, price form 1,
// the three roundings, foreign-currency VAT and "to be summarised" on, every other flag off,
// warehouse and customer register 0. The sign is the caller's.
void SetNewPadValues(TDBWSzamlaallomanyCDS* pad, int kind, int code, int type, int year);
