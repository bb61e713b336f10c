// The selling prices of an item in a warehouse by price form (eladasiar_rec, 10007), keyed by
// warehouse, item and price form, with the price form's name, currency and decimals.
#pragma once
#include "tervix/db/datasets/fielddefs.h"
#include "tervix/db/datasets/param/arformacds.h"
#include "tervix/db/records/anyag.h"

class TDBWEladasiarCDS : public TStructCDS<eladasiar_rec, dbrec::anyag::ELADASIAR> {
public:
    explicit TDBWEladasiarCDS(TComponent* owner, int recordType = kRecordType);
    int fieldCount() const override { return 7; }
    TIntegerField* raktarkod;
    TStringField* cikkszam;
    TIntegerField* arforma;
    TFloatField* ar;
    TStringField* arformanev;  // by FillEladasiarArforma
    TStringField* devizanem;
    TIntegerField* arformaprec;
};

// arformanev, devizanem and arformaprec of the prices' rows (rowmodes.h) from the price forms,
// searched in their current order: form 0 shows no name and 0 decimals, a form not found
// "???" and 0; the currency is the found form's, else empty. Both datasets return to their
// rows in modes 0 and 2, the price forms in every mode.
void FillEladasiarArforma(TDBWEladasiarCDS* prices, TDBWArformaCDS* forms, int mode);
