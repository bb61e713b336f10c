/*
 * Defines the fields of the rating grades and selects an index over the grade number. The fields
 * are bound to record members, so the base class converts both ways without an override.
 */
#include "tervix/db/datasets/param/minositescds.h"

#include "platform/sys/literal.h"

TDBWMinositesCDS::TDBWMinositesCDS(TComponent* owner, int recordType) : TStructCDS(owner, recordType) {
    using R = minosites_rec;
    audit = DefineAuditFields(this, &descriptors_);
    osztalyzat = DefineIntegerField(this, &descriptors_, "osztalyzat", offsetof(R, osztalyzat), "Osztályzat"_a);
    minositesnev = DefineStringField(this, &descriptors_, "minositesnev", sizeof(R::minositesnev),
                                     offsetof(R, minositesnev), "Név"_a);
    NewIndexDef("osztalyzat", "osztalyzat", true, true, false, this);
    SetIndexName("osztalyzat");
}
