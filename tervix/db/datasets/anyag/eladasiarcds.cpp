/*
 * Maps selling price records to fields and fills in the name, currency and decimals of each row's
 * price form. The fill looks up every visited price row in the forms dataset by key, so that
 * dataset's current index must start with the form code.
 */
#include "tervix/db/datasets/anyag/eladasiarcds.h"

#include <memory>

#include "platform/sys/literal.h"
#include "tervix/db/datasets/anyag/rowmodes.h"

TDBWEladasiarCDS::TDBWEladasiarCDS(TComponent* owner, int recordType) : TStructCDS(owner, recordType) {
    using R = eladasiar_rec;
    auto* d = &descriptors_;
    raktarkod = DefineIntegerField(this, d, "raktarkod", offsetof(R, raktarkod), "Raktárkód"_a);
    cikkszam = DefineStringField(this, d, "cikkszam", sizeof(R::cikkszam), offsetof(R, cikkszam), "Cikkszám"_a);
    arforma = DefineIntegerField(this, d, "arforma", offsetof(R, arforma), "Árforma"_a);
    ar = DefineFloatField(this, d, "ar", offsetof(R, ar), "Ár"_a);
    arformanev = DefineStringField(this, d, "arformanev", 31, kComputed, "Árforma név"_a);
    devizanem = DefineStringField(this, d, "devizanem", 5, kComputed, "Devizanem"_a);
    arformaprec = DefineIntegerField(this, d, "arformaprec", kComputed, "Prec"_a);
    NewIndexDef("eladasiar_azon", "raktarkod;cikkszam;arforma", true, true, false, this);
    SetIndexName("eladasiar_azon");
}

void FillEladasiarArforma(TDBWEladasiarCDS* prices, TDBWArformaCDS* forms, int mode) {
    if (!prices || !forms) return;
    // The searches below move the forms' cursor in every mode, but the prices' cursor leaves its
    // row only when all rows are walked, hence the conditional second bookmark.
    AutoBookmark formsBack(forms);
    std::unique_ptr<AutoBookmark> pricesBack;
    if (ModeWalksAllRows(mode)) pricesBack = std::make_unique<AutoBookmark>(prices);
    ForRowsOfMode(prices, mode, [&] {
        int code = prices->arforma->AsInteger();
        // The search runs for code 0 too, because the currency depends on it alone: if a form 0
        // exists, the row gets its currency but still no name and 0 decimals.
        bool found = forms->FindKey({Variant(code)});
        if (code == 0) {
            prices->arformanev->Clear();
            prices->arformaprec->SetAsInteger(0);
        } else if (found) {
            prices->arformanev->SetAsString(forms->arformanev->AsString());
            prices->arformaprec->SetAsInteger(forms->pontossag->AsInteger());
        } else {
            prices->arformanev->SetAsString("???");
            prices->arformaprec->SetAsInteger(0);
        }
        if (found) prices->devizanem->SetAsString(forms->devizanem->AsString());
        else prices->devizanem->Clear();
    });
}
