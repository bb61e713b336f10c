/*
 * Converts warehouse records to dataset fields and back, splitting members that carry packed
 * settings into fields of their own. The constructor ties the plain fields to offsets in
 * raktar_rec and marks the decoded ones kComputed, which leaves them to the two overrides. Both
 * overrides run the base conversion first: reading then decodes the packed members, and writing
 * then replaces those members from the decoded fields, so an edit has to go to the decoded field
 * to reach the record.
 */
#include "tervix/db/datasets/anyag/raktarcds.h"

#include "platform/sys/literal.h"
#include "tervix/db/datasets/anyag/rowmodes.h"

TDBWRaktarCDS::TDBWRaktarCDS(TComponent* owner, int recordType) : TStructCDS(owner, recordType) {
    using R = raktar_rec;
    auto* d = &descriptors_;
    audit = DefineAuditFields(this, d);
    raktarkod = DefineIntegerField(this, d, "raktarkod", offsetof(R, raktarkod), "Raktárkód"_a);
    nev = DefineStringField(this, d, "nev", sizeof(R::nev), offsetof(R, nev), "Név"_a);
    artipus = DefineIntegerField(this, d, "artipus", offsetof(R, artipus), "Ártípus"_a);
    tizedes = DefineByteField(this, d, "tizedes", offsetof(R, tizedes), "Tizedesek"_a);
    ertekkonyveles = DefineByteField(this, d, "ertekkonyveles", offsetof(R, ertekkonyveles), "Értékkönyvelés"_a);
    tetelertek = DefineByteField(this, d, "tetelertek", offsetof(R, tetelertek), "Tételérték"_a);
    devizas = DefineByteField(this, d, "devizas", offsetof(R, devizas), "Devizás"_a);
    naplo = DefineByteField(this, d, "naplo", offsetof(R, naplo), "Napló"_a);
    mnbkod = DefineStringField(this, d, "mnbkod", sizeof(R::mnbkod), offsetof(R, mnbkod), "Devizanem"_a);
    szallitosorszam = DefineIntegerField(this, d, "szallitosorszam", offsetof(R, szallitosorszam), "Szállító sorszám"_a);
    cim1 = DefineStringField(this, d, "cim1", sizeof(R::cim1), offsetof(R, cim1), "Cím 1"_a);
    cim2 = DefineStringField(this, d, "cim2", sizeof(R::cim2), offsetof(R, cim2), "Cím 2"_a);
    fkvkonyveles = DefineBooleanField(this, d, "fkvkonyveles", kComputed, "Kontírozás"_a);
    devizasnyilv = DefineBooleanField(this, d, "devizasnyilv", kComputed, "Devizás"_a);
    segednaplo = DefineBooleanField(this, d, "segednaplo", kComputed, "Segédnapló"_a);
    nyilvartizedes = DefineIntegerField(this, d, "nyilvartizedes", kComputed, "Nyilv.ár prec"_a);
    kerekvegosszeg = DefineBooleanField(this, d, "kerekvegosszeg", kComputed, "Kerek végösszeg"_a);
    jovedeki = DefineBooleanField(this, d, "jovedeki", kComputed, "Jövedéki"_a);
    NewIndexDef("raktarkod", "raktarkod", true, true, true, this);
    SetIndexName("raktarkod");
}

void TDBWRaktarCDS::recordToFields(const raktar_rec* r) {
    TStructCDS::recordToFields(r);
    // The base call has already been given the null record; there is nothing to decode, so this
    // method sets none of the computed fields.
    if (!r) return;
    fkvkonyveles->SetAsBoolean(BitSet(r->ertekkonyveles, 0));
    jovedeki->SetAsBoolean(BitSet(r->ertekkonyveles, 1));
    devizasnyilv->SetAsBoolean(r->devizas != 0);
    segednaplo->SetAsBoolean(BitSet(r->naplo, 0));
    kerekvegosszeg->SetAsBoolean(BitSet(r->szallitosorszam & 0xFF, 0));
    // Decimals outside 0 to 4 are shown as 2: a stored 3 stays 3, a stored 7 becomes 2, and 2 is
    // then what the next write stores.
    nyilvartizedes->SetAsInteger(r->rogzitesido >= 0 && r->rogzitesido <= 4 ? r->rogzitesido : 2);
}

bool TDBWRaktarCDS::fieldsToRecord(raktar_rec* r) {
    if (!TStructCDS::fieldsToRecord(r)) return false;
    // The byte is rebuilt from the two flags alone, so both set give 1 | 2 = 3. This has to follow
    // the base call, or the raw field would win.
    r->ertekkonyveles = static_cast<unsigned char>(BitOf(fkvkonyveles, 0) | BitOf(jovedeki, 1));
    r->devizas = devizasnyilv->AsBoolean() ? 1 : 0;
    r->naplo = static_cast<unsigned char>(BitOf(segednaplo, 0));
    r->szallitosorszam = BitOf(kerekvegosszeg, 0);
    r->rogzitesido = nyilvartizedes->AsInteger();
    return true;
}
