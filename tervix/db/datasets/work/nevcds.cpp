/*
 * Sets up two small lookup datasets, one keyed by a number and one by a flag, by binding record
 * members to fields and then making kod the active index. The pointers declared in the classes are
 * usable once the constructor has run.
 */
#include "tervix/db/datasets/work/nevcds.h"

#include "platform/sys/literal.h"

TNevCDS::TNevCDS(TComponent* owner, int recordType) : TStructCDS(owner, recordType) {
    using R = nev_rec;
    FieldDescriptors* d = &descriptors_;
    kod = DefineIntegerField(this, d, "kod", offsetof(R, kod), "Kód"_a);
    nev = DefineStringField(this, d, "nev", sizeof(R::nev), offsetof(R, nev), "Név"_a);
    rovidnev = DefineStringField(this, d, "rovidnev", sizeof(R::rovidnev), offsetof(R, rovidnev), "Rövid név"_a);
    NewIndexDef("kod", "kod", true, true, true, this);
    SetIndexName("kod");
}

TBoolCDS::TBoolCDS(TComponent* owner, int recordType) : TStructCDS(owner, recordType) {
    using R = bool_rec;
    FieldDescriptors* d = &descriptors_;
    // The key is a single byte in the record, hence a Boolean field.
    kod = DefineBooleanField(this, d, "kod", offsetof(R, kod), "Kód"_a);
    nev = DefineStringField(this, d, "nev", sizeof(R::nev), offsetof(R, nev), "Név"_a);
    NewIndexDef("kod", "kod", true, true, true, this);
    SetIndexName("kod");
}
