// The in-memory VAT datasets: the VAT key list that translates between a rate and the short
// key text typed and printed beside it (TAfakulcsCDS), the VAT summary of one invoice
// (TDBWAfaosszesitesCDS) and the VAT rate sets by validity date (TErvenyesAfakulcsCDS).
//
// A key list row is an ordinary rate r > 0 (kod "27", afaprint and nev "27%", ertek 2700, kulcs
// 27) or a special key encoded as a rate of 0 or below (kod "aam", afaprint "AAM", ertek -300,
// kulcs 0). A rate r <= 0 is found by ertek = r * 100, and a special key gives its rate back as
// ertek / 100.
#pragma once
#include <cstddef>
#include <cstdint>

#include "tervix/db/datasets/fielddefs.h"
#include "tervix/db/records/inmemory.h"

// One row of the VAT key list (natural alignment).
struct afakulcs_rec {
    int32_t id;
    char kod[7];
    char afaprint[7];
    int32_t ertek;  // the rate * 100; negative for the special keys
    char nev[30];
    double kulcs;   // the rate in percent; 0 for the special keys
};

// One VAT key of an invoice's VAT summary.
struct afaosszesites_rec {
    char nev[31];
    double afakulcs;
    char afakod[7];
    double netto;
    double afa;
    double brutto;
    double osszeg;
};

// A rate as the key lists print it: the nearest whole number (halves away from zero).
AnsiString WholeRateText(double rate);
// The number at the start of a key text ("12.6x" gives 12.6); 0 when it begins with none.
double RateOfText(const AnsiString& text);

class TAfakulcsCDS : public TStructCDS<afakulcs_rec, 0> {
public:
    explicit TAfakulcsCDS(TComponent* owner, int recordType = 0);
    int fieldCount() const override { return 6; }

    // Brings the VAT fields of another dataset's current row into step (no edit, no post).
    // Modes 2 and 3 write the key (and print) field from the percentage field; other modes the
    // percentage (and print) field from the key field. An empty row (both identity fields
    // empty, or a zero rate with a zero amount) gets its fields cleared. The list must be
    // ordered by ertek in modes 2 and 3 and by kod otherwise; the list's row moves.
    void syncAfaFields(TField* percentage, TField* key, TField* print, TField* identity1, TField* identity2,
                       TField* amount, int mode);
    // The same on plain values: modes 2 and 3 write the key text of the rate into text (at most
    // size - 1 characters), other modes read the rate from text. The list's order is set to the
    // field searched; with restore its index name is set back afterwards.
    static void afaText(int mode, TAfakulcsCDS* list, double& rate, char* text, size_t size, bool restore);
    // The key text of a rate without moving the list or changing its order; a null list leaves
    // the text as it was.
    static void lookupAfaText(TAfakulcsCDS*& list, double rate, char* text, size_t size);

    TIntegerField* id;
    TStringField* kod;
    TStringField* afaprint;
    TStringField* nev;
    TIntegerField* ertek;
    TFloatField* kulcs;
};

class TDBWAfaosszesitesCDS : public TStructCDS<afaosszesites_rec, 0> {
public:
    explicit TDBWAfaosszesitesCDS(TComponent* owner, int recordType = 0);
    int fieldCount() const override { return 7; }

    TStringField* nev;
    TFloatField* afakulcs;
    TStringField* afakod;
    TFloatField* netto;
    TFloatField* afa;
    TFloatField* brutto;
    TFloatField* osszeg;
};

class TErvenyesAfakulcsCDS : public TStructCDS<ervenyesafakulcs_rec, 0> {
public:
    explicit TErvenyesAfakulcsCDS(TComponent* owner, int recordType = 0);
    int fieldCount() const override { return 6; }

    TDateTimeField* ervenyes;
    TFloatField* afa1;
    TFloatField* afa2;
    TFloatField* afa3;
    TFloatField* afa4;
    TFloatField* afa5;
};
