/*
 * Maps the item master record to fields and keeps its derived fields in step with the stored ones.
 * The constructor defines stored fields at their record offsets and computed ones without a place
 * in the record. After reading, UpdateAfaFields turns the stored flag bytes into booleans; before
 * writing it packs the booleans back, so edits to the booleans reach the record only if it runs
 * first. Both functions share syncRow for the VAT step, and the mode decides the rows visited and
 * the direction.
 */
#include "tervix/db/datasets/anyag/arutorzscds.h"

#include "platform/sys/literal.h"
#include "tervix/db/datasets/anyag/rowmodes.h"

TDBWArutorzsCDS::TDBWArutorzsCDS(TComponent* owner, int recordType) : TStructCDS(owner, recordType) {
    using R = arutorzs_rec;
    auto* d = &descriptors_;
    audit = DefineAuditFields(this, d);
    cikkszam = DefineStringField(this, d, "cikkszam", sizeof(R::cikkszam), offsetof(R, cikkszam), "Cikkszám"_a);
    cikkcsoport = DefineIntegerField(this, d, "cikkcsoport", offsetof(R, cikkcsoport), "Cikkcsoport"_a);
    nev = DefineStringField(this, d, "nev", sizeof(R::nev), offsetof(R, nev), "Név"_a);
    idegennev = DefineStringField(this, d, "idegennev", sizeof(R::idegennev), offsetof(R, idegennev), "Idegen név"_a);
    itj = DefineStringField(this, d, "itj", sizeof(R::itj), offsetof(R, itj), "SZJ"_a);
    mennyegyseg = DefineStringField(this, d, "mennyegyseg", sizeof(R::mennyegyseg), offsetof(R, mennyegyseg),
                                    "Mennyiségi egység"_a);
    afakulcs = DefineFloatField(this, d, "afakulcs", offsetof(R, afakulcs), "ÁFA kulcs"_a, 4);
    termekado = DefineFloatField(this, d, "termekado", offsetof(R, termekado), "Termék adó"_a, 4);
    kozvkoltseg = DefineFloatField(this, d, "kozvkoltseg", offsetof(R, kozvkoltseg), "Közvetlen költség"_a, 4);
    koltsegszorzo = DefineFloatField(this, d, "koltsegszorzo", offsetof(R, koltsegszorzo), "Költség szorzó"_a, 4);
    fkvtipus = DefineIntegerField(this, d, "fkvtipus", offsetof(R, fkvtipus), "Főkönyvi típus"_a);
    termek = DefineByteField(this, d, "termek", offsetof(R, termek), "Termék"_a);
    egyediazonosito = DefineByteField(this, d, "egyediazonosito", offsetof(R, egyediazonosito), "Egyedi azonosító"_a);
    specialis = DefineByteField(this, d, "specialis", offsetof(R, specialis), "Speciális"_a);
    ketegyseges = DefineByteField(this, d, "ketegyseges", offsetof(R, ketegyseges), "Két egységes"_a);
    mennyegyseg2 = DefineStringField(this, d, "mennyegyseg2", sizeof(R::mennyegyseg2), offsetof(R, mennyegyseg2),
                                     "Mennyiségi egység 2"_a);
    szamlalo = DefineFloatField(this, d, "szamlalo", offsetof(R, szamlalo), "Számláló"_a, 4);
    nevezo = DefineFloatField(this, d, "nevezo", offsetof(R, nevezo), "Nevező"_a, 4);
    // From here on the fields are computed, so their sizes are given as numbers instead of taken
    // from a record member. With 6 audit and 18 stored fields, these 6 bring the total to the 30
    // of fieldCount.
    cikkcsoportnev = DefineStringField(this, d, "cikkcsoportnev", 31, kComputed, "Cikkcsoport név"_a);
    afakod = DefineStringField(this, d, "afakod", 7, kComputed, "ÁFAkulcs"_a);
    egyediazonositos = DefineBooleanField(this, d, "egyediazonositos", kComputed, "Egyedi azonosító"_a);
    specialisaru = DefineBooleanField(this, d, "specialisaru", kComputed, "Speciális"_a);
    jovedeki = DefineBooleanField(this, d, "jovedeki", kComputed, "Jövedéki"_a);
    ketegyseg = DefineBooleanField(this, d, "ketegyseg", kComputed, "Két egységes"_a);
    NewIndexDef("cikkszam", "cikkszam", true, true, true, this);
    SetIndexName("cikkszam");
}

namespace {

// The callback is optional: without a key list or a sync function the row's VAT fields stay as
// they are.
void syncRow(TDBWArutorzsCDS* items, const AfaKeyList* keys, int mode) {
    if (keys && keys->sync) keys->sync(items->afakulcs, items->afakod, nullptr, mode);
}

}  // namespace

void SyncArutorzsAfa(TDBWArutorzsCDS* items, const AfaKeyList* keys, int mode) {
    if (!items || !keys) return;
    AfaKeyOrder order(keys, mode);
    ForRowsOfMode(items, mode, [&] { syncRow(items, keys, mode); });
}

// Unlike SyncArutorzsAfa, a null key list does not end the work here: the VAT step is skipped and
// the flags are still converted.
void UpdateAfaFields(TDBWArutorzsCDS* items, const AfaKeyList* keys, int mode) {
    if (!items) return;
    AfaKeyOrder order(keys, mode);
    bool fromBytes = mode == 2;
    ForRowsOfMode(items, mode, [&] {
        // The row walk is already done by the enclosing loop, so the mode is reduced to its
        // one-row form: 0 and 1 become 1 (rate from key), 2 and 3 become 3 (key from rate).
        syncRow(items, keys, mode == 0 || mode == 1 ? 1 : 3);
        if (fromBytes) {
            // A stored specialis of 2 shows specialisaru as false and jovedeki as true; 3 shows
            // both as true.
            int flags = items->specialis->AsInteger();
            items->egyediazonositos->SetAsBoolean(items->egyediazonosito->AsInteger() != 0);
            items->specialisaru->SetAsBoolean(BitSet(flags, 0));
            items->jovedeki->SetAsBoolean(BitSet(flags, 1));
            items->ketegyseg->SetAsBoolean(items->ketegyseges->AsInteger() != 0);
        } else {
            items->egyediazonosito->SetAsInteger(items->egyediazonositos->AsBoolean() ? 1 : 0);
            // The byte is rebuilt from nothing but the two booleans: both ticked give 1 | 2 = 3,
            // and a stored 7 that was read and is written back becomes 3.
            items->specialis->SetAsInteger(BitOf(items->specialisaru, 0) | BitOf(items->jovedeki, 1));
            items->ketegyseges->SetAsInteger(items->ketegyseg->AsBoolean() ? 1 : 0);
        }
    });
}
