/*
 * Converts payment methods, packing a small type number and a flag into one integer member. The
 * flag's bit lies above those of the type, so neither disturbs the other while the type stays
 * within its limit. The way back checks that limit, lets the base class copy, and then writes the
 * packed member.
 */
#include "tervix/db/datasets/param/fizetesimodcds.h"

#include "platform/sys/literal.h"
#include "tervix/db/datasets/recvalues.h"

namespace {
constexpr int32_t kTipusBits = 7;
constexpr int32_t kGyakori = 64;
}  // namespace

TDBWFizetesimodCDS::TDBWFizetesimodCDS(TComponent* owner, int recordType) : TStructCDS(owner, recordType) {
    using R = fizetesimod_rec;
    audit = DefineAuditFields(this, &descriptors_);
    fizetesimodkod = DefineIntegerField(this, &descriptors_, "fizetesimodkod", offsetof(R, fizetesimodkod), "Kód"_a);
    fizetesihatarido = DefineIntegerField(this, &descriptors_, "fizetesihatarido", offsetof(R, fizetesihatarido),
                                          "Határidő"_a);
    fizetesimodnev = DefineStringField(this, &descriptors_, "fizetesimodnev", sizeof(R::fizetesimodnev),
                                       offsetof(R, fizetesimodnev), "Név"_a);
    tipus = DefineIntegerField(this, &descriptors_, "tipus", kComputed, "Típus"_a);
    gyakori = DefineBooleanField(this, &descriptors_, "gyakori", kComputed, "Gyakori"_a);
    NewIndexDef("fizetesimodkod", "fizetesimodkod", true, true, false, this);
    SetIndexName("fizetesimodkod");
}

void TDBWFizetesimodCDS::recordToFields(const fizetesimod_rec* r) {
    TStructCDS::recordToFields(r);
    if (!r) return;
    tipus->SetAsInteger(FizetesimodTipus(*r));
    gyakori->SetAsBoolean((r->rogzitesido & kGyakori) != 0);
}

bool TDBWFizetesimodCDS::fieldsToRecord(fizetesimod_rec* r) {
    if (!r || !hasCurrentRow()) return false;
    int32_t kind = tipus->AsInteger();
    // The mask 7 has its low three bits set, so it is also the largest type. Checking first keeps
    // a refused row from changing r.
    CheckMemberRange(kind, 0, kTipusBits, tipus->DisplayName());
    TStructCDS::fieldsToRecord(r);
    // Type 3 with gyakori set gives 3 + 64 = 67.
    r->rogzitesido = kind | (gyakori->AsBoolean() ? kGyakori : 0);
    return true;
}
