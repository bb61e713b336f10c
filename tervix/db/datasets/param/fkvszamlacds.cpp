/*
 * Sets up two datasets, ledger accounts and the heads of their descriptions. Each constructor
 * binds fields to record members by offset and size, then builds and selects an index over the
 * account number. No field is computed here, so neither class overrides the conversions of the
 * base class.
 */
#include "tervix/db/datasets/param/fkvszamlacds.h"

#include "platform/sys/literal.h"
#include "tervix/db/datasets/vcldbutil.h"

TDBWFkvszamlaCDS::TDBWFkvszamlaCDS(TComponent* owner, int recordType) : TStructCDS(owner, recordType) {
    using R = fkvszamla_rec;
    audit = DefineAuditFields(this, &descriptors_);
    fkvszamlaszam = DefineStringField(this, &descriptors_, "fkvszamlaszam", sizeof(R::fkvszamlaszam),
                                      offsetof(R, fkvszamlaszam), "Fkv.szám"_a);
    fkvszamlanev = DefineStringField(this, &descriptors_, "fkvszamlanev", sizeof(R::fkvszamlanev),
                                     offsetof(R, fkvszamlanev), "Név"_a);
    // Letter case does not separate keys, so 38a and 38A count as the same account.
    NewIndexDef("fkvszamlaszam", "fkvszamlaszam", true, true, true, this);
    SetIndexName("fkvszamlaszam");
}

TDBWFkvszlaleirasfejCDS::TDBWFkvszlaleirasfejCDS(TComponent* owner, int recordType) : TStructCDS(owner, recordType) {
    using R = fkvszlaleirasfej_rec;
    fkvszamlaszam = DefineStringField(this, &descriptors_, "fkvszamlaszam", sizeof(R::fkvszamlaszam),
                                      offsetof(R, fkvszamlaszam), "Fkv.szám"_a);
    // Both blank members get fields too and are part of the three that fieldCount() returns.
    blank1 = DefineIntegerField(this, &descriptors_, "blank1", offsetof(R, blank1), "blank1");
    blank2 = DefineStringField(this, &descriptors_, "blank2", sizeof(R::blank2), offsetof(R, blank2), "blank2");
    NewIndexDef("fkvszamlaszam", "fkvszamlaszam", true, true, false, this);
    SetIndexName("fkvszamlaszam");
}
