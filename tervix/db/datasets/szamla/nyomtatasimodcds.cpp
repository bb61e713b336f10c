/*
 * Presents print mode records as rows, unpacking the bits of hatas into three flag fields and
 * packing them again on the way back. The second dataset also shows the rogzitesido member as a
 * base type limited to a small range. Each override lets its base class copy first and then
 * handles its own computed fields, so the computed values have the last word in the record.
 */
#include "tervix/db/datasets/szamla/nyomtatasimodcds.h"

#include "platform/sys/literal.h"
#include "tervix/db/datasets/recvalues.h"

namespace {

// Both directions use this limit, but differently: reading turns a value outside 0 to 8 into 0,
// while storing refuses it.
constexpr int kMaxAlaptipus = 8;

}  // namespace

TNyomtatasimodBaseCDS::TNyomtatasimodBaseCDS(TComponent* owner, int recordType, const AnsiString& stock,
                                             const AnsiString& consignment, const AnsiString& reservation)
    : TStructCDS(owner, recordType) {
    using R = nyomtatasimod_rec;
    auto* d = &descriptors_;
    audit = DefineAuditFields(this, d);
    nyomtatasimodkod = DefineIntegerField(this, d, "nyomtatasimodkod", offsetof(R, nyomtatasimodkod), "Kód"_a);
    nev = DefineStringField(this, d, "nev", sizeof(R::nev), offsetof(R, nev), "Név"_a);
    fejlec = DefineStringField(this, d, "fejlec", sizeof(R::fejlec), offsetof(R, fejlec), "Fejléc"_a);
    hatas = DefineSmallintField(this, d, "hatas", offsetof(R, hatas), "Hatás"_a);
    // These three have no member of their own, so the descriptor copy passes them by;
    // recordToFields and fieldsToRecord must carry them.
    keszletcsokkentes = DefineBooleanField(this, d, "keszletcsokkentes", kComputed, stock);
    bizomanyosfeloldas = DefineBooleanField(this, d, "bizomanyosfeloldas", kComputed, consignment);
    foglalasfeloldas = DefineBooleanField(this, d, "foglalasfeloldas", kComputed, reservation);
}

// Each derived constructor calls this last, after its own fields are defined.
void TNyomtatasimodBaseCDS::makeIndex() {
    NewIndexDef("nyomtatasimodkod", "nyomtatasimodkod", true, true, false, this);
    SetIndexName("nyomtatasimodkod");
}

void TNyomtatasimodBaseCDS::recordToFields(const nyomtatasimod_rec* r) {
    TStructCDS::recordToFields(r);
    if (!r) return;
    // A hatas of 5 (1 + 4) sets the stock and reservation flags and leaves the consignment flag
    // false.
    keszletcsokkentes->SetAsBoolean(r->hatas & 1);
    bizomanyosfeloldas->SetAsBoolean(r->hatas & 2);
    foglalasfeloldas->SetAsBoolean(r->hatas & 4);
}

bool TNyomtatasimodBaseCDS::fieldsToRecord(nyomtatasimod_rec* r) {
    if (!TStructCDS::fieldsToRecord(r)) return false;
    // This overwrites the value the base class has just copied from the hatas field, so the flags
    // decide what is stored. Stock and reservation set give 1 | 4 = 5, and no bit beyond these
    // three is kept.
    r->hatas = static_cast<int16_t>((keszletcsokkentes->AsBoolean() ? 1 : 0) | (bizomanyosfeloldas->AsBoolean() ? 2 : 0) |
                                    (foglalasfeloldas->AsBoolean() ? 4 : 0));
    return true;
}

TDBWNyomtatasimodCDS::TDBWNyomtatasimodCDS(TComponent* owner, int recordType)
    : TNyomtatasimodBaseCDS(owner, recordType, "Készletcsökkentés"_a, "Bizományos kezelés"_a, "Foglalás kezelés"_a) {
    makeIndex();
}

TDBWSzamlatipusCDS::TDBWSzamlatipusCDS(TComponent* owner, int recordType)
    : TNyomtatasimodBaseCDS(owner, recordType, "Készlet."_a, "Bizom."_a, "Foglal."_a) {
    alaptipus = DefineIntegerField(this, &descriptors_, "alaptipus", kComputed, "Alaptípus"_a);
    makeIndex();
}

void TDBWSzamlatipusCDS::recordToFields(const nyomtatasimod_rec* r) {
    TNyomtatasimodBaseCDS::recordToFields(r);
    if (!r) return;
    alaptipus->SetAsInteger(r->rogzitesido >= 0 && r->rogzitesido <= kMaxAlaptipus ? r->rogzitesido : 0);
}

bool TDBWSzamlatipusCDS::fieldsToRecord(nyomtatasimod_rec* r) {
    if (!r || !hasCurrentRow()) return false;
    // The check may throw, so it comes before the base class writes anything and a refused row
    // leaves the record as it was. It follows the current row test because it reads a field of
    // that row.
    CheckMemberRange(alaptipus->AsInteger(), 0, kMaxAlaptipus, alaptipus->DisplayName());
    if (!TNyomtatasimodBaseCDS::fieldsToRecord(r)) return false;
    r->rogzitesido = alaptipus->AsInteger();
    return true;
}
