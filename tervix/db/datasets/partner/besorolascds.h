// Partner classifications: the classification codes of the partner database (besorolas_rec,
// 10001) and the classifications of each partner (partnerbesorolas_rec, 10015), which the
// partner screen completes into a check list of every code.
#pragma once
#include "tervix/db/datasets/fielddefs.h"
#include "tervix/db/records/partner.h"

class TDBWBesorolasCDS : public TStructCDS<besorolas_rec, dbrec::partner::BESOROLAS> {
public:
    explicit TDBWBesorolasCDS(TComponent* owner, int recordType = kRecordType);
    int fieldCount() const override { return 8; }
    AuditFields audit;
    TIntegerField* besorolaskod;
    TStringField* besorolasnev;
};

class TDBWPartnerbesorolasCDS : public TStructCDS<partnerbesorolas_rec, dbrec::partner::PARTNERBESOROLAS> {
public:
    explicit TDBWPartnerbesorolasCDS(TComponent* owner, int recordType = kRecordType);
    int fieldCount() const override { return 4; }
    TIntegerField* besorolaskod;
    TStringField* partnerkod;
    TStringField* besorolasnev;  // by FillBesorolasNev or CompletePartnerBesorolas
    TBooleanField* selected;     // the partner has the classification
};

// besorolasnev of the rows of the mode (0 and 2 every row, edited and posted; 1 and 3 the
// current row) from the codes, searched over their current index: "???" for a missing code.
// Both datasets return to their rows.
void FillBesorolasNev(TDBWPartnerbesorolasCDS* classifications, TDBWBesorolasCDS* codes, int mode);

// Ticks every classification of the partner and adds an unticked row, with its name, for every
// code the partner does not have. The codes return to their row.
void CompletePartnerBesorolas(TDBWPartnerbesorolasCDS* classifications, TDBWBesorolasCDS* codes,
                              const AnsiString& partnerkod);
