// Stock documents of the stock database: the header (anyagfej_rec, 10015) with the linked
// invoice, the cancellation flags and the paired document decoded from reused members, and
// the lines (anyaglab_rec, 10016) with the item names filled from an item-name dataset.
#pragma once
#include "tervix/db/datasets/anyag/cikknevcds.h"
#include "tervix/db/datasets/fielddefs.h"
#include "tervix/db/records/anyag.h"

class TDBWAnyagfejCDS : public TStructCDS<anyagfej_rec, dbrec::anyag::ANYAGFEJ> {
public:
    explicit TDBWAnyagfejCDS(TComponent* owner, int recordType = kRecordType);
    int fieldCount() const override { return 31; }
    void recordToFields(const anyagfej_rec* record) override;
    bool fieldsToRecord(anyagfej_rec* record) override;

    TIntegerField* rogzitette;     // holds the linked invoice's pad kind
    TIntegerField* rogzitesdatum;  // holds its pad code
    TIntegerField* rogzitesido;    // holds its serial number
    TIntegerField* modositotta;
    TIntegerField* modositasdatum;
    TIntegerField* modositasido;  // holds the cancellation flags
    TIntegerField* raktarkod;
    TIntegerField* tetelszam;
    TIntegerField* mozgastipus;
    TIntegerField* mozgasnem;
    TByteField* beki;
    TStringField* bizonylatszam;
    TDateTimeField* datum;
    TFloatField* ertek;
    TStringField* szoveg;
    TStringField* utobizszam;
    TStringField* szallitoszam;
    TIntegerField* atvevoraktar;     // the paired document's warehouse when flagged
    TIntegerField* atveteliarforma;  // the paired document's number when flagged
    TStringField* mnbkod;
    TFloatField* arfolyam;
    TByteField* konyvmod;
    TStringField* partner1;
    TStringField* partner2;
    TBooleanField* ervenytelenitve;  // cancelled
    TBooleanField* ervenytelenito;   // cancels another document
    TIntegerField* bizjelleg;
    TIntegerField* bizallomany;
    TIntegerField* biztetelszam;
    TIntegerField* parositasraktar;
    TIntegerField* parositastetel;
};

class TDBWAnyaglabCDS : public TStructCDS<anyaglab_rec, dbrec::anyag::ANYAGLAB> {
public:
    explicit TDBWAnyaglabCDS(TComponent* owner, int recordType = kRecordType);
    int fieldCount() const override { return 18; }
    TIntegerField* raktarkod;
    TIntegerField* tetelszam;
    TIntegerField* tetelsorszam;
    TIntegerField* datum;
    TStringField* cikkszam;
    TFloatField* mozgas;
    TFloatField* mozgasiar;
    TFloatField* eladasiar;
    TStringField* gyujtokod1;
    TStringField* gyujtokod2;
    TStringField* azonosito;
    TFloatField* athozat1;
    TFloatField* athozat2;
    TFloatField* mozgasiardev;
    TFloatField* eladasiardev;
    TStringField* megnevezes;    // by UpdateMegysegNevek
    TFloatField* mozgasiertek;   // not filled here
    TFloatField* eladasiertek;   // not filled here
};

// megnevezes (and the unit field when given) of every line from the item names, searched by
// item code over their default index; a line whose item is missing loses a name it shows, a
// line without a name is not touched. The lines stand at their end afterwards.
void UpdateMegysegNevek(TDBWAnyaglabCDS* lines, TCikknevCDS* names, TField* unitField);
