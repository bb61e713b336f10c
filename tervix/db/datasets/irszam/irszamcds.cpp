/*
 * Binds postal-code records to dataset rows by member size and offset and adds a computed row
 * number, which completes the key of the selected index.
 */
#include "tervix/db/datasets/irszam/irszamcds.h"

#include "platform/sys/literal.h"

TDBWIrszamCDS::TDBWIrszamCDS(TComponent* owner, int recordType) : TStructCDS(owner, recordType) {
    using R = irszam_rec;
    auto* d = &descriptors_;
    megye = DefineStringField(this, d, "megye", sizeof(R::megye), offsetof(R, megye), "Megye");
    irszam = DefineStringField(this, d, "irszam", sizeof(R::irszam), offsetof(R, irszam), "Irszám"_a);
    helyseg = DefineStringField(this, d, "helyseg", sizeof(R::helyseg), offsetof(R, helyseg), "Helység"_a);
    id = DefineIntegerField(this, d, "id", kComputed, "Id");
    NewIndexDef("irszam_azon", "irszam;helyseg;id", true, true, true, this);
    SetIndexName("irszam_azon");
}

void TDBWIrszamCDS::recordToFields(const irszam_rec* r) {
    TStructCDS::recordToFields(r);
    // With two rows stored, the next one gets 3; a null record sets no number.
    if (r) id->SetAsInteger(RecordCount() + 1);
}
