/*
 * Maps the price form rule of an item group to fields and translates its netto byte to a brutto
 * tick box and back. Both overrides let the base class copy the plain fields first and then adjust
 * the result, an order they depend on.
 */
#include "tervix/db/datasets/anyag/cikkarformacds.h"

#include "platform/sys/literal.h"

TDBWCikkarformaCDS::TDBWCikkarformaCDS(TComponent* owner, int recordType) : TStructCDS(owner, recordType) {
    using R = cikkarforma_rec;
    auto* d = &descriptors_;
    cikkcsoportkod = DefineIntegerField(this, d, "cikkcsoportkod", offsetof(R, cikkcsoportkod), "Cikkcsoport"_a);
    arforma = DefineIntegerField(this, d, "arforma", offsetof(R, arforma), "Árforma"_a);
    alaparforma = DefineIntegerField(this, d, "alaparforma", offsetof(R, alaparforma), "Bázis"_a);
    szorzoszam = DefineFloatField(this, d, "szorzoszam", offsetof(R, szorzoszam), "Szorzó"_a, 4);
    konstans = DefineFloatField(this, d, "konstans", offsetof(R, konstans), "Konstans"_a, 4);
    netto = DefineByteField(this, d, "netto", offsetof(R, netto), "Nettó"_a);
    brutto = DefineBooleanField(this, d, "brutto", kComputed, "Bruttó"_a);
    pontossag = DefineIntegerField(this, d, "pontossag", kComputed, "Pontosság"_a);
    devizanem = DefineStringField(this, d, "devizanem", 5, kComputed, "Devizanem"_a);
    NewIndexDef("cikkarforma_azon", "cikkcsoportkod;arforma", true, true, false, this);
    SetIndexName("cikkarforma_azon");
}

void TDBWCikkarformaCDS::recordToFields(const cikkarforma_rec* r) {
    TStructCDS::recordToFields(r);
    if (!r) return;
    // Any nonzero netto counts as net: 0 ticks brutto, while 1 or 5 leaves it unticked.
    brutto->SetAsBoolean(r->netto == 0);
    if (r->szorzoszam == 0.0f) szorzoszam->Clear();
}

bool TDBWCikkarformaCDS::fieldsToRecord(cikkarforma_rec* r) {
    if (!TStructCDS::fieldsToRecord(r)) return false;
    // This must follow the base copy, which would otherwise overwrite it with the netto field. A
    // record read with netto 5 is therefore written as 1. When the base copy fails, this step is
    // skipped.
    r->netto = brutto->AsBoolean() ? 0 : 1;
    return true;
}
