/*
 * Declares the fields of a warehouse stock row over raktartorzs_rec and moves data between the
 * record and the row. The constructor ties stored fields to member offsets and adds computed
 * fields that have no member behind them. writeRecord goes from record to fields: the base copy
 * comes first, then the balance, margins and flags are worked out. readRecord goes the other way
 * and packs the flag fields back into evzarastorles, so a flag has to be changed through its
 * boolean field to reach the record.
 */
#include "tervix/db/datasets/anyag/raktartorzscds.h"

#include "platform/sys/literal.h"
#include "tervix/db/datasets/anyag/rowmodes.h"

TDBWRaktartorzsCDS::TDBWRaktartorzsCDS(TComponent* owner, int recordType) : TStructCDS(owner, recordType) {
    using R = raktartorzs_rec;
    auto* d = &descriptors_;
    audit = DefineAuditFields(this, d);
    raktarkod = DefineIntegerField(this, d, "raktarkod", offsetof(R, raktarkod), "Raktárkód"_a);
    // Text widths are taken with sizeof from the member itself, so a field keeps in step with the
    // record when a member's length changes.
    cikkszam = DefineStringField(this, d, "cikkszam", sizeof(R::cikkszam), offsetof(R, cikkszam), "Cikkszám"_a);
    nyilvar = DefineFloatField(this, d, "nyilvar", offsetof(R, nyilvar), "Nyilvántartási ár"_a);
    korrkoltseg = DefineFloatField(this, d, "korrkoltseg", offsetof(R, korrkoltseg), "Korrekciós költség"_a);
    utolsoftar = DefineFloatField(this, d, "utolsoftar", offsetof(R, utolsoftar), "Utolsó Ft ár"_a);
    utolsodevar = DefineFloatField(this, d, "utolsodevar", offsetof(R, utolsodevar), "Utolsó devizás ár"_a);
    szallcikkszam = DefineStringField(this, d, "szallcikkszam", sizeof(R::szallcikkszam), offsetof(R, szallcikkszam),
                                      "Szállítói cikkszám"_a);
    szallitokod = DefineStringField(this, d, "szallitokod", sizeof(R::szallitokod), offsetof(R, szallitokod),
                                    "Szállítói kód"_a);
    evzarastorles = DefineByteField(this, d, "evzarastorles", offsetof(R, evzarastorles), "Évzáráskor törlés"_a);
    minszamitassal =
        DefineByteField(this, d, "minszamitassal", offsetof(R, minszamitassal), "Minimum mennyiség számítással"_a);
    minmennyiseg = DefineFloatField(this, d, "minmennyiseg", offsetof(R, minmennyiseg), "Minimális mennyiség"_a);
    maxmennyiseg = DefineFloatField(this, d, "maxmennyiseg", offsetof(R, maxmennyiseg), "Maximum mennyiség"_a);
    minertek = DefineFloatField(this, d, "minertek", offsetof(R, minertek), "Minimális érték"_a);
    maxertek = DefineFloatField(this, d, "maxertek", offsetof(R, maxertek), "Maximum érték"_a);
    vamtarifakod = DefineStringField(this, d, "vamtarifakod", sizeof(R::vamtarifakod), offsetof(R, vamtarifakod),
                                     "Vámtarifakód"_a);
    mnbkod = DefineStringField(this, d, "mnbkod", sizeof(R::mnbkod), offsetof(R, mnbkod), "Devizanem"_a);
    idoszakegyseg = DefineSmallintField(this, d, "idoszakegyseg", offsetof(R, idoszakegyseg), "Időszak egység"_a);
    figyelendo = DefineSmallintField(this, d, "figyelendo", offsetof(R, figyelendo), "Figyelendő"_a);
    // A stored member of its own, separate from inkurrensaru below, which has the same caption but
    // is decoded from bit 1 of evzarastorles.
    inkurrens = DefineSmallintField(this, d, "inkurrens", offsetof(R, inkurrens), "Inkurrens"_a);
    atfutas = DefineSmallintField(this, d, "atfutas", offsetof(R, atfutas), "Átfutás"_a);
    eladottmenny = DefineFloatField(this, d, "eladottmenny", offsetof(R, eladottmenny), "Eladott mennyiség"_a);
    idoszakatlag = DefineFloatField(this, d, "idoszakatlag", offsetof(R, idoszakatlag), "Időszakátlag"_a);
    szamitasimod = DefineSmallintField(this, d, "szamitasimod", offsetof(R, szamitasimod), "Számítási mód"_a);
    beertek = DefineFloatField(this, d, "beertek", offsetof(R, beertek), "Be érték"_a);
    kiertek = DefineFloatField(this, d, "kiertek", offsetof(R, kiertek), "Ki érték"_a);
    eladasiertek = DefineFloatField(this, d, "eladasiertek", offsetof(R, eladasiertek), "Eladási érték"_a);
    elabe = DefineFloatField(this, d, "elabe", offsetof(R, elabe), "ELABÉ"_a);
    // From here on kComputed takes the place of a member offset: these fields have no member to be
    // copied from and hold a value only after code has set one.
    minimumszamitas = DefineBooleanField(this, d, "minimumszamitas", kComputed, "Min.készlet számítás"_a);
    evzarastorli = DefineBooleanField(this, d, "evzarastorli", kComputed, "Évzárás törli"_a);
    inkurrensaru = DefineBooleanField(this, d, "inkurrensaru", kComputed, "Inkurrens"_a);
    tiltottaru = DefineBooleanField(this, d, "tiltottaru", kComputed, "Tiltott"_a);
    ertek = DefineFloatField(this, d, "ertek", kComputed, "Ki/Be egyenleg"_a);
    keszletertek = DefineFloatField(this, d, "keszletertek", kComputed, "Készlet érték"_a);
    arres = DefineFloatField(this, d, "arres", kComputed, "Árrés"_a);
    arresfelso = DefineFloatField(this, d, "arresfelso", kComputed, "Árrés felső"_a);
    arresalso = DefineFloatField(this, d, "arresalso", kComputed, "Árrés alsó"_a);
    // Rows are ordered by warehouse first and item code second; a key search over this index has
    // to give its values in that order.
    NewIndexDef("raktartorzs_azon", "raktarkod;cikkszam", true, true, true, this);
    SetIndexName("raktartorzs_azon");
}

bool TDBWRaktartorzsCDS::writeRecord(const void* record, int partKey) {
    if (!TStructCDS::writeRecord(record, partKey)) return false;
    // A null record that the base accepts still counts as success, but there is nothing to derive
    // from, and the flag step below would read through the pointer.
    if (!record) return true;
    // Both differences read the fields, not the record, so they depend on the base copy having
    // filled them already.
    ertek->SetAsFloat(beertek->AsFloat() - kiertek->AsFloat());
    arres->SetAsFloat(eladasiertek->AsFloat() - elabe->AsFloat());
    double sales = eladasiertek->AsFloat();
    double purchase = elabe->AsFloat();
    // Either value may be a divisor below, so a zero in one of them sets both percentages to 0
    // while arres keeps its plain difference.
    if (sales == 0.0 || purchase == 0.0) {
        arresalso->SetAsFloat(0.0);
        arresfelso->SetAsFloat(0.0);
    } else {
        // With sales of 200 and a purchase value of 150, arres is 50: arresalso becomes 50 * 100 /
        // 200 = 25 and arresfelso 50 * 100 / 150 = 33.33.
        arresalso->SetAsFloat(arres->AsFloat() * 100.0 / sales);
        arresfelso->SetAsFloat(arres->AsFloat() * 100.0 / purchase);
    }
    // A flag byte of 5 (binary 101) sets evzarastorli and tiltottaru and leaves inkurrensaru
    // false.
    int flags = static_cast<const raktartorzs_rec*>(record)->evzarastorles;
    evzarastorli->SetAsBoolean(BitSet(flags, 0));
    inkurrensaru->SetAsBoolean(BitSet(flags, 1));
    tiltottaru->SetAsBoolean(BitSet(flags, kTiltottaruBit));
    return true;
}

bool TDBWRaktartorzsCDS::readRecord(void* record, int partKey) {
    if (!TStructCDS::readRecord(record, partKey)) return false;
    // The byte is built anew from the three booleans and replaces what the base copied from the
    // evzarastorles field. Bits 0 and 2 give 1 | 4 = 5; a missing or false field adds 0, and bits
    // above 2 come out as 0.
    static_cast<raktartorzs_rec*>(record)->evzarastorles = static_cast<unsigned char>(
        BitOf(evzarastorli, 0) | BitOf(inkurrensaru, 1) | BitOf(tiltottaru, kTiltottaruBit));
    return true;
}
