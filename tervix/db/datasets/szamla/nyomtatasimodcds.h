// Print modes and invoice types (nyomtatasimod_rec, 10027), keyed by nyomtatasimodkod: the
// print-mode list of the pad screen and the invoice-type dataset. Both show the three effect
// bits of hatas as flags; the invoice types also keep their base type in rogzitesido.
#pragma once
#include "tervix/db/datasets/fielddefs.h"
#include "tervix/db/records/szamla.h"

// The fields both datasets share, and their effect bits.
class TNyomtatasimodBaseCDS : public TStructCDS<nyomtatasimod_rec, dbrec::szamla::NYOMTATASIMOD> {
public:
    // The three flags := bits 0, 1, 2 of hatas.
    void recordToFields(const nyomtatasimod_rec* record) override;
    // hatas := the three flags alone.
    bool fieldsToRecord(nyomtatasimod_rec* record) override;

    AuditFields audit;
    TIntegerField* nyomtatasimodkod;
    TStringField* nev;
    TStringField* fejlec;
    TSmallintField* hatas;
    TBooleanField* keszletcsokkentes;
    TBooleanField* bizomanyosfeloldas;
    TBooleanField* foglalasfeloldas;

protected:
    TNyomtatasimodBaseCDS(TComponent* owner, int recordType, const AnsiString& stock, const AnsiString& consignment,
                          const AnsiString& reservation);
    void makeIndex();
};

class TDBWNyomtatasimodCDS : public TNyomtatasimodBaseCDS {
public:
    explicit TDBWNyomtatasimodCDS(TComponent* owner, int recordType = kRecordType);
    int fieldCount() const override { return 13; }
};

class TDBWSzamlatipusCDS : public TNyomtatasimodBaseCDS {
public:
    explicit TDBWSzamlatipusCDS(TComponent* owner, int recordType = kRecordType);
    int fieldCount() const override { return 14; }
    // alaptipus := rogzitesido when from 0 to 8, else 0.
    void recordToFields(const nyomtatasimod_rec* record) override;
    // rogzitesido := alaptipus (0 when empty). A base type outside 0..8 is refused, as it
    // would read back as 0.
    bool fieldsToRecord(nyomtatasimod_rec* record) override;

    TIntegerField* alaptipus;
};
