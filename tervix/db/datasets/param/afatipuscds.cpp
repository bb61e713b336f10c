/*
 * Converts VAT types between a packed record and a row with one field per value. The base class
 * copies the fields bound to member offsets; the code here then unpacks the flags, the second
 * account and the split percentage. The way back reads and checks the computed fields first, lets
 * the base class copy, and packs last. Both directions share the masks and the scale below, so a
 * change to these affects reading and writing alike.
 */
#include "tervix/db/datasets/param/afatipuscds.h"

#include <cstring>

#include "platform/sys/literal.h"
#include "tervix/db/datasets/recvalues.h"
#include "platform/sys/fieldcodes.h"

namespace {

// Single-bit masks, so kinds combine: a fajta of 9 is 1 + 8 and sets fizetendo and
// eusszolgaltatas.
constexpr int kFizetendo = 1;
constexpr int kVisszaigenyelheto = 2;
constexpr int kEusszolgaltatas = 8;
// member 8 holds the split in hundredths of a percent; only 1 to 100 percent reads back
constexpr int kMegosztasScale = 100;
constexpr int32_t kMegosztasMin = 100;
constexpr int32_t kMegosztasMax = 10000;

}  // namespace

TDBWAfatipusCDS::TDBWAfatipusCDS(TComponent* owner, int recordType) : TStructCDS(owner, recordType) {
    using R = afatipus_rec;
    audit = DefineAuditFields(this, &descriptors_);
    afatipuskod = DefineIntegerField(this, &descriptors_, "afatipuskod", offsetof(R, afatipuskod), "Kód"_a);
    afatipusnev = DefineStringField(this, &descriptors_, "afatipusnev", sizeof(R::afatipusnev),
                                    offsetof(R, afatipusnev), "Név"_a);
    fkvszamla = DefineStringField(this, &descriptors_, "fkvszamla", sizeof(R::fkvszamla), offsetof(R, fkvszamla),
                                  "Fkv.szám"_a);
    fajta = DefineSmallintField(this, &descriptors_, "fajta", offsetof(R, fajta), "Fajta"_a);
    fizetendo = DefineBooleanField(this, &descriptors_, "fizetendo", kComputed, "Fiztendő"_a);
    visszaigenyelheto = DefineBooleanField(this, &descriptors_, "visszaigenyelheto", kComputed, "Visszaigényelhető"_a);
    eusszolgaltatas = DefineBooleanField(this, &descriptors_, "eusszolgaltatas", kComputed, "EU-s szolg"_a);
    masodfkvszam = DefineStringField(this, &descriptors_, "masodfkvszam", 7, kComputed, "Másod fkv.szám"_a);
    megosztas = DefineFloatField(this, &descriptors_, "megosztas", kComputed, "ÁFA megosztás"_a);
    NewIndexDef("afatipuskod", "afatipuskod", true, true, false, this);
    SetIndexName("afatipuskod");
}

void TDBWAfatipusCDS::recordToFields(const afatipus_rec* r) {
    TStructCDS::recordToFields(r);
    if (!r) return;
    fizetendo->SetAsBoolean((r->fajta & kFizetendo) != 0);
    visszaigenyelheto->SetAsBoolean((r->fajta & kVisszaigenyelheto) != 0);
    eusszolgaltatas->SetAsBoolean((r->fajta & kEusszolgaltatas) != 0);
    char account[8];
    PackField8(r->modositasdatum, r->modositasido, account, sizeof account);
    masodfkvszam->SetAsString(account);
    // A member of 2500 shows as 25.0, while 50 or 20000 lies outside the limits and shows as 0.0.
    bool split = r->rogzitesido >= kMegosztasMin && r->rogzitesido <= kMegosztasMax;
    megosztas->SetAsFloat(split ? MemberToScaled(r->rogzitesido, kMegosztasScale) : 0.0);
}

bool TDBWAfatipusCDS::fieldsToRecord(afatipus_rec* r) {
    if (!r || !hasCurrentRow()) return false;
    int32_t split = ScaleFieldToMember(megosztas, kMegosztasScale);
    // Runs before r is touched, so a refusal leaves the record as it was. Zero passes as no split;
    // 0.5 percent becomes 50 and is refused.
    if (split != 0 && (split < kMegosztasMin || split > kMegosztasMax))
        RefuseRecordValue(megosztas->DisplayName(), megosztas->AsString(), "0, vagy 1 és 100 közötti százalék"_a);
    int32_t first = 0, second = 0;
    AnsiString account = masodfkvszam->AsString();
    UnpackField8(account.c_str(), first, second);

    TStructCDS::fieldsToRecord(r);
    // Starts from zero and replaces what the base copy took from the fajta field, so a bit without
    // a field of its own is dropped: 12 comes back as 8.
    int16_t kinds = 0;
    if (fizetendo->AsBoolean()) kinds |= kFizetendo;
    if (visszaigenyelheto->AsBoolean()) kinds |= kVisszaigenyelheto;
    if (eusszolgaltatas->AsBoolean()) kinds |= kEusszolgaltatas;
    r->fajta = kinds;
    r->modositasdatum = first;
    r->modositasido = second;
    r->rogzitesido = split;
    return true;
}
