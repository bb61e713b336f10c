/*
 * Defines the fields of the collection type record, with offsets and text width taken from the
 * structure itself, and leaves all copying to the base class. Rows are ordered by gyujtotipuskod,
 * the index made current here.
 */
#include "tervix/db/datasets/biltosys/gyujtotipuscds.h"

#include "platform/sys/literal.h"

TDBWGyujtotipusCDS::TDBWGyujtotipusCDS(TComponent* owner, int recordType) : TStructCDS(owner, recordType) {
    using R = gyujtotipus_rec;
    audit = DefineAuditFields(this, &descriptors_);
    gyujtotipuskod = DefineIntegerField(this, &descriptors_, "gyujtotipuskod", offsetof(R, gyujtotipuskod), "Kód"_a);
    gyujtotipusnev = DefineStringField(this, &descriptors_, "gyujtotipusnev", sizeof(R::gyujtotipusnev),
                                       offsetof(R, gyujtotipusnev), "Név"_a);
    NewIndexDef("gyujtotipuskod", "gyujtotipuskod", true, true, false, this);
    SetIndexName("gyujtotipuskod");
}
