/*
 * Maps the three character arrays of the in-memory item name record to fields and orders the rows
 * by item code, with each field size taken from its array.
 */
#include "tervix/db/datasets/anyag/cikknevcds.h"

#include "platform/sys/literal.h"

TCikknevCDS::TCikknevCDS(TComponent* owner, int recordType) : TStructCDS(owner, recordType) {
    using R = cikknev_rec;
    auto* d = &descriptors_;
    cikkszam = DefineStringField(this, d, "cikkszam", sizeof(R::cikkszam), offsetof(R, cikkszam), "Cikkszám"_a);
    nev = DefineStringField(this, d, "nev", sizeof(R::nev), offsetof(R, nev), "Név"_a);
    egyseg = DefineStringField(this, d, "egyseg", sizeof(R::egyseg), offsetof(R, egyseg), "Egység"_a);
    NewIndexDef("cikkszam", "cikkszam", false, true, true, this);
    SetIndexName("cikkszam");
}
