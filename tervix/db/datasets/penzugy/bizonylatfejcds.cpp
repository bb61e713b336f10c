/*
 * Maps finance document headers to fields and back, with the status word split into flags and a
 * supplier rate scaled into an audit member. Reading fills the decoded fields after the inherited
 * copy. Writing takes the rate first, lets the inherited copy fill the record, then replaces
 * allapot and rogzitesido. devertek is worked out on reading only, and the payment amounts such as
 * fizetendo and fizetve are touched by neither method.
 */
#include "tervix/db/datasets/penzugy/bizonylatfejcds.h"

#include "platform/sys/literal.h"
#include "platform/sys/rounding.h"
#include "tervix/db/datasets/anyag/rowmodes.h"
#include "tervix/db/datasets/recvalues.h"

TDBWBizonylatfejCDS::TDBWBizonylatfejCDS(TComponent* owner, int recordType) : TStructCDS(owner, recordType) {
    using R = bizonylatfej_rec;
    auto* d = &descriptors_;
// The member name becomes the field name and its array size bounds the text, so renaming a member
// also renames the field that lookups go by. The macro leans on the local d and R.
#define BTEXT(m, label) DefineStringField(this, d, #m, sizeof(R::m), offsetof(R, m), label)
    audit = DefineAuditFields(this, d);
    bizjellegkod = DefineIntegerField(this, d, "bizjellegkod", offsetof(R, bizjellegkod), "Jelleg"_a);
    bizadatbaziskod = DefineIntegerField(this, d, "bizadatbaziskod", offsetof(R, bizadatbaziskod), "Állomány"_a);
    tetelszam = DefineIntegerField(this, d, "tetelszam", offsetof(R, tetelszam), "Tételszám"_a);
    mozgasiranykod = DefineSmallintField(this, d, "mozgasiranykod", offsetof(R, mozgasiranykod), "Irány"_a);
    bizonylatkod = DefineIntegerField(this, d, "bizonylatkod", offsetof(R, bizonylatkod), "Bizonylatkód"_a);
    bizonylatszam = BTEXT(bizonylatszam, "Bizonylatszám"_a);
    kiallitva = DefineDateField(this, d, "kiallitva", offsetof(R, kiallitva), "Kiállítva"_a);
    teljesitve = DefineDateField(this, d, "teljesitve", offsetof(R, teljesitve), "Teljesítve"_a);
    fizhatarido = DefineDateField(this, d, "fizhatarido", offsetof(R, fizhatarido), "Határidő"_a);
    partnerkod = BTEXT(partnerkod, "Partner kód"_a);
    mnbkod = BTEXT(mnbkod, "Devizanem"_a);
    arfolyam = DefineFloatField(this, d, "arfolyam", offsetof(R, arfolyam), "Árfolyam"_a);
    ertek = DefineFloatField(this, d, "ertek", offsetof(R, ertek), "Érték"_a);
    allapot = DefineSmallintField(this, d, "allapot", offsetof(R, allapot), "Állapot"_a);
    bizfkvszamla = BTEXT(bizfkvszamla, "Fkv.szám"_a);
    afatipuskod = DefineIntegerField(this, d, "afatipuskod", offsetof(R, afatipuskod), "Áfatípus"_a);
    afafkvszamla = BTEXT(afafkvszamla, "ÁFA fkv. szám"_a);
    szoveg = BTEXT(szoveg, "Szöveg"_a);
    masodlagosszla = BTEXT(masodlagosszla, "Másodlagos fkv. szám"_a);
    gyujtokod = BTEXT(gyujtokod, "Gyűjtőkód"_a);
#undef BTEXT
    fkvadatbazis = DefineIntegerField(this, d, "fkvadatbazis", offsetof(R, fkvadatbazis), "Fkv adatbázis"_a);
    naplosorszam = DefineIntegerField(this, d, "naplosorszam", offsetof(R, naplosorszam), "Naplósorszám"_a);
    stornosorszam = DefineIntegerField(this, d, "stornosorszam", offsetof(R, stornosorszam), "Stornó sorszám"_a);
    afadatum = DefineDateField(this, d, "afadatum", offsetof(R, afadatum), "ÁFA dátum"_a);
    allomany_id = DefineIntegerField(this, d, "allomany_id", kComputed, "Állomány"_a);
    nyomtatva = DefineBooleanField(this, d, "nyomtatva", kComputed, "Nyomtatva");
    ervenytelenitve = DefineBooleanField(this, d, "ervenytelenitve", kComputed, "Érvénytelenítve"_a);
    konyvelve = DefineBooleanField(this, d, "konyvelve", kComputed, "Könyvelve"_a);
    torolve = DefineBooleanField(this, d, "torolve", kComputed, "Törölve"_a);
    devizas = DefineBooleanField(this, d, "devizas", kComputed, "Devizás"_a);
    devertek = DefineFloatField(this, d, "devertek", kComputed, "Dev.érték"_a);
    fizetendo = DefineFloatField(this, d, "fizetendo", kComputed, "Fizetendő"_a);
    devfizetendo = DefineFloatField(this, d, "devfizetendo", kComputed, "Dev.fizetendő"_a);
    fizetve = DefineFloatField(this, d, "fizetve", kComputed, "Fizetve");
    devfizetve = DefineFloatField(this, d, "devfizetve", kComputed, "Dev.fizetve");
    szallitoarfolyam = DefineFloatField(this, d, "szallitoarfolyam", kComputed, "Szállító árf"_a);
    NewIndexDef("bizonylatfej_azon", "bizjellegkod;bizadatbaziskod;tetelszam", true, true, false, this);
    SetIndexName("bizonylatfej_azon");
}

void TDBWBizonylatfejCDS::recordToFields(const bizonylatfej_rec* r) {
    TStructCDS::recordToFields(r);
    if (!r) return;
    torolve->SetAsBoolean(BitSet(r->allapot, 0));
    konyvelve->SetAsBoolean(BitSet(r->allapot, 1));
    nyomtatva->SetAsBoolean(BitSet(r->allapot, 2));
    ervenytelenitve->SetAsBoolean(BitSet(r->allapot, 3));
    // Bit 5 alone decides the currency side. Bit 4, which fieldsToRecord sets for the other case,
    // is not consulted, so a word with neither bit reads as not foreign.
    bool foreign = BitSet(r->allapot, 5);
    devizas->SetAsBoolean(foreign);
    szallitoarfolyam->SetAsFloat(MemberToScaled(r->rogzitesido, kSzallitoArfolyamScale));
    // A foreign document of 100 at rate 390.5 gives 39050; one of 39050 that is not foreign gives
    // 100 at the same rate. The zero test keeps the division from yielding an infinity or NaN.
    double value = foreign ? r->ertek * r->arfolyam : (r->arfolyam == 0.0 ? 0.0 : r->ertek / r->arfolyam);
    devertek->SetAsFloat(sys::RoundMoney(value, 2));
}

bool TDBWBizonylatfejCDS::fieldsToRecord(bizonylatfej_rec* r) {
    // The inherited method's answer is not used below, so this test is what reports a missing row
    // to the caller.
    if (!hasCurrentRow()) return false;
    // The rate is converted while the record is still untouched: 390.5 becomes 3905000.
    int32_t rate = ScaleFieldToMember(szallitoarfolyam, kSzallitoArfolyamScale);
    TStructCDS::fieldsToRecord(r);
    // Exactly one of bits 4 and 5 is set. A printed and booked document gives 32 | 4 | 2 = 38 when
    // foreign and 16 | 4 | 2 = 22 otherwise.
    r->allapot = static_cast<int16_t>((devizas->AsBoolean() ? 32 : 16) | BitOf(nyomtatva, 2) |
                                      BitOf(ervenytelenitve, 3) | BitOf(konyvelve, 1) | BitOf(torolve, 0));
    // Has to follow the inherited copy, which fills this member from the audit field and would
    // overwrite the rate.
    r->rogzitesido = rate;
    return true;
}
