/*
 * Maps five small code tables to fields. Each constructor binds the members of its record by
 * offset, then defines an index on the table's code and selects it, so key searches take that
 * code. Tables with a text key use a case-blind index, those with a numeric key do not. Two tables
 * also show audit data, one through the common audit fields and one through the numeric variant
 * defined here.
 */
#include "tervix/db/datasets/anyag/kodtablacds.h"

#include "platform/sys/literal.h"

// The offsets are fixed numbers: six 4-byte integers filling bytes 0 to 23. The record must
// therefore begin with its audit members in this order, and moving them would make the fields read
// other data without a compile error. The field pointers are not returned, so callers reach these
// fields by name.
void DefineNumericAuditFields(TRecCDS* ds, FieldDescriptors* d) {
    DefineIntegerField(ds, d, "rogzitette", 0, "Rögzitette"_a);
    DefineIntegerField(ds, d, "rogzitesdatum", 4, "Rögzítés dátum"_a);
    DefineIntegerField(ds, d, "rogzitesido", 8, "Rögzítés idő"_a);
    DefineIntegerField(ds, d, "modositotta", 12, "Módosította"_a);
    DefineIntegerField(ds, d, "modositasdatum", 16, "Módosítás dátum"_a);
    DefineIntegerField(ds, d, "modositasido", 20, "Módosítás idő"_a);
}

TDBWMasodcikkCDS::TDBWMasodcikkCDS(TComponent* owner, int recordType) : TStructCDS(owner, recordType) {
    using R = masodcikk_rec;
    cikkszam = DefineStringField(this, &descriptors_, "cikkszam", sizeof(R::cikkszam), offsetof(R, cikkszam),
                                 "Cikkszám"_a);
    vonalkod = DefineStringField(this, &descriptors_, "vonalkod", sizeof(R::vonalkod), offsetof(R, vonalkod),
                                 "Vonalkód"_a);
    // The order is by item code, so a key search on this index takes an item code and cannot find
    // a row by its bar code.
    NewIndexDef("cikkszam", "cikkszam", true, true, true, this);
    SetIndexName("cikkszam");
}

TDBWAnyagmegysegCDS::TDBWAnyagmegysegCDS(TComponent* owner, int recordType) : TStructCDS(owner, recordType) {
    using R = anyagmegyseg_rec;
    egysegnev = DefineStringField(this, &descriptors_, "egysegnev", sizeof(R::egysegnev), offsetof(R, egysegnev),
                                  "Egységnév"_a);
    NewIndexDef("egysegnev", "egysegnev", true, true, true, this);
    SetIndexName("egysegnev");
}

TDBWCikkcsoportCDS::TDBWCikkcsoportCDS(TComponent* owner, int recordType) : TStructCDS(owner, recordType) {
    using R = cikkcsoport_rec;
    auto* d = &descriptors_;
    // The six audit fields and the three below give the 9 of fieldCount.
    audit = DefineAuditFields(this, d);
    cikkcsoportkod = DefineIntegerField(this, d, "cikkcsoportkod", offsetof(R, cikkcsoportkod), "Kód"_a);
    nev = DefineStringField(this, d, "nev", sizeof(R::nev), offsetof(R, nev), "Név"_a);
    itj = DefineStringField(this, d, "itj", sizeof(R::itj), offsetof(R, itj), "VTSZ"_a);
    NewIndexDef("cikkcsoportkod", "cikkcsoportkod", true, true, false, this);
    SetIndexName("cikkcsoportkod");
}

TDBWVamtarifaCDS::TDBWVamtarifaCDS(TComponent* owner, int recordType) : TStructCDS(owner, recordType) {
    using R = vamtarifa_rec;
    vamtarifakod = DefineStringField(this, &descriptors_, "vamtarifakod", sizeof(R::vamtarifakod),
                                     offsetof(R, vamtarifakod), "Kód"_a);
    vamtarifanev = DefineStringField(this, &descriptors_, "vamtarifanev", sizeof(R::vamtarifanev),
                                     offsetof(R, vamtarifanev), "Név"_a);
    // The tariff code is text, so rows sort by characters: "10" comes before "9", and leading
    // zeros count.
    NewIndexDef("vamtarifakod", "vamtarifakod", true, true, true, this);
    SetIndexName("vamtarifakod");
}

TDBWMozgasnemCDS::TDBWMozgasnemCDS(TComponent* owner, int recordType) : TStructCDS(owner, recordType) {
    using R = mozgasnem_rec;
    auto* d = &descriptors_;
    // This takes the place of DefineAuditFields, so the class has no audit member; the six fields
    // still count towards the 10 of fieldCount.
    DefineNumericAuditFields(this, d);
    mozgasnemkod = DefineIntegerField(this, d, "mozgasnemkod", offsetof(R, mozgasnemkod), "Mozgásnem"_a);
    mozgastipuskod = DefineIntegerField(this, d, "mozgastipuskod", offsetof(R, mozgastipuskod), "Mozgástípus"_a);
    nev = DefineStringField(this, d, "nev", sizeof(R::nev), offsetof(R, nev), "Név"_a);
    irany = DefineByteField(this, d, "irany", offsetof(R, irany), "Irány"_a);
    NewIndexDef("mozgasnemkod", "mozgasnemkod", true, true, false, this);
    SetIndexName("mozgasnemkod");
}
