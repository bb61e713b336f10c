/*
 * Defines the fields of two stock datasets and translates between the header's record and its
 * decoded fields. The constructors tie a field to a record member by offset, or to none when it is
 * marked kComputed. On reading, the base class's step runs first and the header then derives its
 * computed fields from members that serve a second purpose. On writing, the order is the same, so
 * the computed fields have the last word over those members. The lines get their item names from a
 * separate call of UpdateMegysegNevek.
 */
#include "tervix/db/datasets/anyag/anyagbizcds.h"

#include "platform/sys/literal.h"
#include "tervix/db/datasets/anyag/rowmodes.h"

namespace {

// A null field gives 0, so a value cleared in the dataset is stored as 0 and reads back as 0, not
// as null. The pointer itself must be valid.
int IntOrZero(const TField* f) { return f->IsNull() ? 0 : f->AsInteger(); }

}  // namespace

TDBWAnyagfejCDS::TDBWAnyagfejCDS(TComponent* owner, int recordType) : TStructCDS(owner, recordType) {
    using R = anyagfej_rec;
    auto* d = &descriptors_;
    // The first six fields use literal offsets, four bytes apart from 0 to 20, so these numbers
    // must be changed by hand if the start of the record changes.
    rogzitette = DefineIntegerField(this, d, "rogzitette", 0, "Rögzitette"_a);
    rogzitesdatum = DefineIntegerField(this, d, "rogzitesdatum", 4, "Rögzítés dátum"_a);
    rogzitesido = DefineIntegerField(this, d, "rogzitesido", 8, "Rögzítés idő"_a);
    modositotta = DefineIntegerField(this, d, "modositotta", 12, "Módosította"_a);
    modositasdatum = DefineIntegerField(this, d, "modositasdatum", 16, "Módosítás dátum"_a);
    modositasido = DefineIntegerField(this, d, "modositasido", 20, "Módosítás idő"_a);
    raktarkod = DefineIntegerField(this, d, "raktarkod", offsetof(R, raktarkod), "Raktárkód"_a);
    tetelszam = DefineIntegerField(this, d, "tetelszam", offsetof(R, tetelszam), "Tételszám"_a);
    mozgastipus = DefineIntegerField(this, d, "mozgastipus", offsetof(R, mozgastipus), "Mozgástípus"_a);
    mozgasnem = DefineIntegerField(this, d, "mozgasnem", offsetof(R, mozgasnem), "Mozgásnem"_a);
    beki = DefineByteField(this, d, "beki", offsetof(R, beki), "Irány"_a);
    bizonylatszam = DefineStringField(this, d, "bizonylatszam", sizeof(R::bizonylatszam), offsetof(R, bizonylatszam),
                                      "Bizonylatszám"_a);
    datum = DefineDateField(this, d, "datum", offsetof(R, datum), "Dátum"_a);
    ertek = DefineFloatField(this, d, "ertek", offsetof(R, ertek), "Érték"_a);
    szoveg = DefineStringField(this, d, "szoveg", sizeof(R::szoveg), offsetof(R, szoveg), "Szöveg"_a);
    utobizszam = DefineStringField(this, d, "utobizszam", sizeof(R::utobizszam), offsetof(R, utobizszam), "Bizonylat"_a);
    szallitoszam = DefineStringField(this, d, "szallitoszam", sizeof(R::szallitoszam), offsetof(R, szallitoszam),
                                     "Szállítószám"_a);
    atvevoraktar = DefineIntegerField(this, d, "atvevoraktar", offsetof(R, atvevoraktar), "Átvevő raktár"_a);
    atveteliarforma = DefineIntegerField(this, d, "atveteliarforma", offsetof(R, atveteliarforma), "Átvételi árforma"_a);
    mnbkod = DefineStringField(this, d, "mnbkod", sizeof(R::mnbkod), offsetof(R, mnbkod), "Devizanem"_a);
    arfolyam = DefineFloatField(this, d, "arfolyam", offsetof(R, arfolyam), "Árfolyam"_a);
    konyvmod = DefineByteField(this, d, "konyvmod", offsetof(R, konyvmod), "Könyvelési mód"_a);
    partner1 = DefineStringField(this, d, "partner1", sizeof(R::partner1), offsetof(R, partner1), "Partner1"_a);
    partner2 = DefineStringField(this, d, "partner2", sizeof(R::partner2), offsetof(R, partner2), "Partner2"_a);
    // From here on the fields have no member of their own; recordToFields and fieldsToRecord carry
    // their values. fieldCount() returns 31, the number of fields defined in this constructor, and
    // has to be kept in step.
    ervenytelenitve = DefineBooleanField(this, d, "ervenytelenitve", kComputed, "Érvénytelenítve"_a);
    ervenytelenito = DefineBooleanField(this, d, "ervenytelenito", kComputed, "Érvénytelenítő"_a);
    bizjelleg = DefineIntegerField(this, d, "bizjelleg", kComputed, "Biz.típus"_a);
    bizallomany = DefineIntegerField(this, d, "bizallomany", kComputed, "Biz.tömb"_a);
    biztetelszam = DefineIntegerField(this, d, "biztetelszam", kComputed, "Biz.sorszám"_a);
    parositasraktar = DefineIntegerField(this, d, "parositasraktar", kComputed, "parositasraktar");
    parositastetel = DefineIntegerField(this, d, "parositastetel", kComputed, "parositastetel");
    NewIndexDef("azon", "raktarkod;tetelszam", true, true, false, this);
    SetIndexName("azon");
}

void TDBWAnyagfejCDS::recordToFields(const anyagfej_rec* r) {
    TStructCDS::recordToFields(r);
    if (!r) return;
    // The flags are bits 0 and 1 of modositasido: a value of 2 gives false here and true for
    // ervenytelenito.
    ervenytelenitve->SetAsBoolean(BitSet(r->modositasido, 0));
    ervenytelenito->SetAsBoolean(BitSet(r->modositasido, 1));
    bizjelleg->SetAsInteger(r->rogzitette);
    bizallomany->SetAsInteger(r->rogzitesdatum);
    biztetelszam->SetAsInteger(r->rogzitesido);
    // Either flag turns atvevoraktar and atveteliarforma into the key of the paired document: with
    // modositasido 1 and members 5 and 120, the pair is warehouse 5, number 120.
    if (r->modositasido & 3) {
        parositasraktar->SetAsInteger(r->atvevoraktar);
        parositastetel->SetAsInteger(r->atveteliarforma);
    } else {
        // Without a flag the two members keep their ordinary meaning, so the pair is set to null
        // instead of showing them as a document.
        parositasraktar->Clear();
        parositastetel->Clear();
    }
}

bool TDBWAnyagfejCDS::fieldsToRecord(anyagfej_rec* r) {
    if (!TStructCDS::fieldsToRecord(r)) return false;
    // Rebuilt from the two flags alone, over what the base class has just written: an edit made to
    // the modositasido field itself does not reach the record, nor do its higher bits.
    r->modositasido = BitOf(ervenytelenitve, 0) | BitOf(ervenytelenito, 1);
    // To change the linked invoice, set bizjelleg, bizallomany and biztetelszam; the values of
    // rogzitette, rogzitesdatum and rogzitesido are replaced by them here.
    r->rogzitette = IntOrZero(bizjelleg);
    r->rogzitesdatum = IntOrZero(bizallomany);
    r->rogzitesido = IntOrZero(biztetelszam);
    // Tests the flags just rebuilt, so it must follow them. With neither set, both members keep
    // what the base class wrote from their own fields, and the pair fields are not stored.
    if (r->modositasido & 3) {
        r->atvevoraktar = IntOrZero(parositasraktar);
        r->atveteliarforma = IntOrZero(parositastetel);
    }
    return true;
}

TDBWAnyaglabCDS::TDBWAnyaglabCDS(TComponent* owner, int recordType) : TStructCDS(owner, recordType) {
    using R = anyaglab_rec;
    auto* d = &descriptors_;
    raktarkod = DefineIntegerField(this, d, "raktarkod", offsetof(R, raktarkod), "Raktárkód"_a);
    tetelszam = DefineIntegerField(this, d, "tetelszam", offsetof(R, tetelszam), "Tételszám"_a);
    tetelsorszam = DefineIntegerField(this, d, "tetelsorszam", offsetof(R, tetelsorszam), "Tételsorszám"_a);
    // A plain integer field, unlike the header's datum, which is a date field.
    datum = DefineIntegerField(this, d, "datum", offsetof(R, datum), "Dátum"_a);
    cikkszam = DefineStringField(this, d, "cikkszam", sizeof(R::cikkszam), offsetof(R, cikkszam), "Cikkszám"_a);
    mozgas = DefineFloatField(this, d, "mozgas", offsetof(R, mozgas), "Mennyiség"_a);
    mozgasiar = DefineFloatField(this, d, "mozgasiar", offsetof(R, mozgasiar), "Nyilv.ár"_a);
    eladasiar = DefineFloatField(this, d, "eladasiar", offsetof(R, eladasiar), "Ár"_a);
    gyujtokod1 = DefineStringField(this, d, "gyujtokod1", sizeof(R::gyujtokod1), offsetof(R, gyujtokod1), "Gyűjtő1"_a);
    gyujtokod2 = DefineStringField(this, d, "gyujtokod2", sizeof(R::gyujtokod2), offsetof(R, gyujtokod2), "Gyűjtő2"_a);
    azonosito = DefineStringField(this, d, "azonosito", sizeof(R::azonosito), offsetof(R, azonosito), "Azonosító"_a);
    athozat1 = DefineFloatField(this, d, "athozat1", offsetof(R, athozat1), "Áthozat1"_a);
    athozat2 = DefineFloatField(this, d, "athozat2", offsetof(R, athozat2), "Áthozat2"_a);
    mozgasiardev = DefineFloatField(this, d, "mozgasiardev", offsetof(R, mozgasiardev), "Dev.nyilv.ár"_a);
    eladasiardev = DefineFloatField(this, d, "eladasiardev", offsetof(R, eladasiardev), "Devizás ár"_a);
    // No record member supplies a size for this field, so its width is written out.
    megnevezes = DefineStringField(this, d, "megnevezes", 31, kComputed, "Megnevezés"_a);
    mozgasiertek = DefineFloatField(this, d, "mozgasiertek", kComputed, "Érték"_a);
    eladasiertek = DefineFloatField(this, d, "eladasiertek", kComputed, "Eladási érték"_a);
    // Extends the header's key by the line number, so the lines of one document stand together in
    // their own order.
    NewIndexDef("azon", "raktarkod;tetelszam;tetelsorszam", true, true, false, this);
    SetIndexName("azon");
}

// Looks up the item code of each line, which also moves the cursor of the names. The unit field is
// written under the edit of the lines, so it must belong to that dataset.
void UpdateMegysegNevek(TDBWAnyaglabCDS* lines, TCikknevCDS* names, TField* unitField) {
    if (!lines || !names) return;
    for (lines->First(); !lines->Eof(); lines->Next()) {
        if (names->FindKey({Variant(lines->cikkszam->AsString())})) {
            // The edit lives only to the end of this branch, so it is over before Next() moves on.
            // The name is not part of the "azon" key, so writing it does not move the line during
            // the walk.
            LocalCdsEdit edit(lines);
            lines->megnevezes->SetAsString(names->nev->AsString());
            if (unitField) unitField->SetAsString(names->egyseg->AsString());
        } else if (!StringFieldIsEmpty(lines->megnevezes)) {
            // Reached only when the line still shows a name; the unit is cleared together with
            // that name, never alone.
            LocalCdsEdit edit(lines);
            lines->megnevezes->Clear();
            if (unitField) unitField->Clear();
        }
    }
}
