/*
 * Converts exchange rates, keeping the middle rate as a scaled integer in a member with another
 * name. The fields vetel and eladas are bound to their own members and copied by the base class,
 * so only kozep needs code here.
 */
#include "tervix/db/datasets/param/arfolyamcds.h"

#include "platform/sys/literal.h"
#include "tervix/db/datasets/recvalues.h"

namespace {
constexpr int kKozepScale = 1000;
}

TDBWArfolyamCDS::TDBWArfolyamCDS(TComponent* owner, int recordType) : TStructCDS(owner, recordType) {
    using R = arfolyam_rec;
    audit = DefineAuditFields(this, &descriptors_);
    mnbkod = DefineStringField(this, &descriptors_, "mnbkod", sizeof(R::mnbkod), offsetof(R, mnbkod), "Devizanem"_a);
    ervenyes = DefineDateField(this, &descriptors_, "ervenyes", offsetof(R, ervenyes), "Érvényes"_a);
    vetel = DefineFloatField(this, &descriptors_, "vetel", offsetof(R, vetel), "Vétel"_a);
    eladas = DefineFloatField(this, &descriptors_, "eladas", offsetof(R, eladas), "Eladás"_a);
    kozep = DefineFloatField(this, &descriptors_, "kozep", kComputed, "Közép"_a);
    NewIndexDef("arfolyam_azon", "mnbkod;ervenyes", true, true, false, this);
    SetIndexName("arfolyam_azon");
}

void TDBWArfolyamCDS::recordToFields(const arfolyam_rec* r) {
    TStructCDS::recordToFields(r);
    if (r) kozep->SetAsFloat(MemberToScaled(r->rogzitesido, kKozepScale));
}

bool TDBWArfolyamCDS::fieldsToRecord(arfolyam_rec* r) {
    if (!r || !hasCurrentRow()) return false;
    // Comes before the base copy so that a refused rate leaves the record unchanged. A rate of
    // 402.35 becomes 402350; the largest that fits is 2147483.647.
    int32_t middle = ScaleFieldToMember(kozep, kKozepScale);
    TStructCDS::fieldsToRecord(r);
    r->rogzitesido = middle;
    return true;
}
