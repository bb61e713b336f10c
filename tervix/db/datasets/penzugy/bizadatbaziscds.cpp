/*
 * Maps bizadatbazis_rec to dataset fields and back, opening two packed words into boolean fields
 * and two reused audit members into a period and a VAT type. The constructor ties fields to member
 * offsets and marks the derived ones kComputed. On reading, the inherited copy runs first and the
 * derived fields are then filled from the record. Writing keeps the same order, so the derived
 * fields have the last word over the members they are packed into.
 */
#include "tervix/db/datasets/penzugy/bizadatbaziscds.h"

#include "platform/sys/literal.h"
#include "tervix/db/datasets/anyag/rowmodes.h"
#include "tervix/db/datasets/recvalues.h"

TDBWBizadatbazisCDS::TDBWBizadatbazisCDS(TComponent* owner, int recordType) : TStructCDS(owner, recordType) {
    using R = bizadatbazis_rec;
    auto* d = &descriptors_;
    audit = DefineAuditFields(this, d);
    bizjellegkod = DefineIntegerField(this, d, "bizjellegkod", offsetof(R, bizjellegkod), "Jelleg"_a);
    bizadatbaziskod = DefineIntegerField(this, d, "bizadatbaziskod", offsetof(R, bizadatbaziskod), "Kód"_a);
    nev = DefineStringField(this, d, "nev", sizeof(R::nev), offsetof(R, nev), "Név"_a);
    devizas = DefineSmallintField(this, d, "devizas", offsetof(R, devizas), "Devizás"_a);
    mnbkod = DefineStringField(this, d, "mnbkod", sizeof(R::mnbkod), offsetof(R, mnbkod), "Devizanem"_a);
    konyvelendo = DefineSmallintField(this, d, "konyvelendo", offsetof(R, konyvelendo), "Könyvelendő"_a);
    fkvszamlaszam = DefineStringField(this, d, "fkvszamlaszam", sizeof(R::fkvszamlaszam), offsetof(R, fkvszamlaszam),
                                      "Fkvszám"_a);
    egyenleg = DefineFloatField(this, d, "egyenleg", offsetof(R, egyenleg), "Egyenleg"_a);
    arfolyam = DefineFloatField(this, d, "arfolyam", offsetof(R, arfolyam), "Árfolyam"_a);
    atszamitas = DefineSmallintField(this, d, "atszamitas", offsetof(R, atszamitas), "Átszámítás"_a);
    kerekitett = DefineSmallintField(this, d, "kerekitett", offsetof(R, kerekitett), "Kerekített"_a);
    // From here on the fields have no member offset, so the two methods below must carry each
    // value that is to be stored. id is in neither, so its value does not travel with the record.
    id = DefineIntegerField(this, d, "id", kComputed, "id");
    devizasallomany = DefineBooleanField(this, d, "devizasallomany", kComputed, "Devizás"_a);
    konyvelheto = DefineBooleanField(this, d, "konyvelheto", kComputed, "Könyvelhető"_a);
    kereknetto = DefineBooleanField(this, d, "kereknetto", kComputed, "Kerek nettó"_a);
    kerekafa = DefineBooleanField(this, d, "kerekafa", kComputed, "Kerek ÁFA"_a);
    kerekosszeg = DefineBooleanField(this, d, "kerekosszeg", kComputed, "Kerek összeg"_a);
    kerek5ft = DefineBooleanField(this, d, "kerek5ft", kComputed, "Kerek 5Ft"_a);
    belfoldidevizas = DefineBooleanField(this, d, "belfoldidevizas", kComputed, "Belf.dev."_a);
    sablon = DefineBooleanField(this, d, "sablon", kComputed, "Sablon"_a);
    idoszak = DefineStringField(this, d, "idoszak", 5, kComputed, "Időszak"_a);
    afatipuskod = DefineIntegerField(this, d, "afatipuskod", kComputed, "ÁFA típus"_a);
    NewIndexDef("bizadatbazis_azon", "bizjellegkod;bizadatbaziskod", true, true, false, this);
    SetIndexName("bizadatbazis_azon");
}

void TDBWBizadatbazisCDS::recordToFields(const bizadatbazis_rec* r) {
    TStructCDS::recordToFields(r);
    // Without a record there are no bits to decode, and the derived fields keep what they show.
    if (!r) return;
    konyvelheto->SetAsBoolean(BitSet(r->konyvelendo, 0));
    belfoldidevizas->SetAsBoolean(BitSet(r->konyvelendo, 1));
    sablon->SetAsBoolean(BitSet(r->konyvelendo, 2));
    devizasallomany->SetAsBoolean(r->devizas != 0);
    kerekosszeg->SetAsBoolean(BitSet(r->kerekitett, 0));
    kereknetto->SetAsBoolean(BitSet(r->kerekitett, 1));
    kerekafa->SetAsBoolean(BitSet(r->kerekitett, 2));
    kerek5ft->SetAsBoolean(BitSet(r->kerekitett, 3));
    idoszak->SetAsString(PeriodOfMember(r->rogzitesido));
    // Only 0 to 1000 passes as a VAT type: 27 stays 27, while a number in YYYYMMDD form such as
    // 20240315 shows as 0.
    afatipuskod->SetAsInteger(r->rogzitesdatum >= 0 && r->rogzitesdatum <= 1000 ? r->rogzitesdatum : 0);
}

bool TDBWBizadatbazisCDS::fieldsToRecord(bizadatbazis_rec* r) {
    if (!TStructCDS::fieldsToRecord(r)) return false;
    // The word is rebuilt from the flags alone: konyvelheto and sablon set give 1 | 4 = 5. This
    // replaces what the inherited copy took from the konyvelendo field, so a change has to be made
    // through the flags to last.
    r->konyvelendo = static_cast<int16_t>(BitOf(konyvelheto, 0) | BitOf(belfoldidevizas, 1) | BitOf(sablon, 2));
    r->devizas = devizasallomany->AsBoolean() ? 1 : 0;
    // Packed the same way: kereknetto and kerek5ft set give 2 | 8 = 10.
    r->kerekitett = static_cast<int16_t>(BitOf(kerekosszeg, 0) | BitOf(kereknetto, 1) | BitOf(kerekafa, 2) |
                                         BitOf(kerek5ft, 3));
    r->rogzitesido = PeriodToMember(idoszak->AsString());
    r->rogzitesdatum = afatipuskod->AsInteger();
    return true;
}
