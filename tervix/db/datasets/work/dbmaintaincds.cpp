/*
 * Builds two in-memory datasets whose fields are views of plain C records. Each constructor
 * registers its fields in the shared descriptor list, tying a column name to an offset and, for
 * text, a size in the record, then defines an index and selects it by the same name. A field added
 * here also needs its record member, the class pointer and a new fieldCount.
 */
#include "tervix/db/datasets/work/dbmaintaincds.h"

#include "platform/sys/literal.h"

TDbMaintainCDS::TDbMaintainCDS(TComponent* owner, int recordType) : TStructCDS(owner, recordType) {
    using R = dbmaintain_rec;
    FieldDescriptors* d = &descriptors_;
    nev = DefineStringField(this, d, "nev", sizeof(R::nev), offsetof(R, nev), "Név"_a);
    path = DefineStringField(this, d, "path", sizeof(R::path), offsetof(R, path), "Útvonal"_a);
    // nev and path fill 51 + 128 = 179 bytes, so one padding byte follows and tipus starts at 180.
    // offsetof accounts for this, where summing the sizes by hand would not.
    tipus = DefineIntegerField(this, d, "tipus", offsetof(R, tipus), "Típus"_a);
    tipusnev = DefineStringField(this, d, "tipusnev", sizeof(R::tipusnev), offsetof(R, tipusnev), "Típus név"_a);
    kod = DefineIntegerField(this, d, "kod", offsetof(R, kod), "Kód"_a);
    ceg = DefineIntegerField(this, d, "ceg", offsetof(R, ceg), "Cég kód"_a);
    cegnev = DefineStringField(this, d, "cegnev", sizeof(R::cegnev), offsetof(R, cegnev), "Cég név"_a);
    id = DefineIntegerField(this, d, "id", offsetof(R, id), "Id");
    size = DefineIntegerField(this, d, "size", offsetof(R, size), "Méret"_a);
    check = DefineBooleanField(this, d, "check", offsetof(R, check), "Ellenőrzés"_a);
    checked = DefineBooleanField(this, d, "checked", offsetof(R, checked), "Ellenőrizve"_a);
    save = DefineBooleanField(this, d, "save", offsetof(R, save), "Mentés"_a);
    saved = DefineBooleanField(this, d, "saved", offsetof(R, saved), "Mentve"_a);
    fajlnev = DefineStringField(this, d, "fajlnev", sizeof(R::fajlnev), offsetof(R, fajlnev), "Fájlnév"_a);
    savesize = DefineIntegerField(this, d, "savesize", offsetof(R, savesize), "Méret2"_a);
    NewIndexDef("id", "id", true, true, false, this);
    SetIndexName("id");
}

// Binds the single-row export parameters. The limits come in from-to pairs of dates, invoice
// numbers and serial numbers, and tipus tells which kind of limit applies.
TNavExpParamCDS::TNavExpParamCDS(TComponent* owner, int recordType) : TStructCDS(owner, recordType) {
    using R = navexpparam_rec;
    FieldDescriptors* d = &descriptors_;
    id = DefineIntegerField(this, d, "id", offsetof(R, id), "Id");
    tipus = DefineIntegerField(this, d, "tipus", offsetof(R, tipus), "Szűrés típus"_a);
    allomanyjelleg = DefineIntegerField(this, d, "allomanyjelleg", offsetof(R, allomanyjelleg), "Tömb jelleg"_a);
    allomanykod = DefineIntegerField(this, d, "allomanykod", offsetof(R, allomanykod), "Tömb kód"_a);
    // The record keeps a whole number while the screen gets a date field: 20240315 stands for 15
    // March 2024.
    datumtol = DefineDateField(this, d, "datumtol", offsetof(R, datumtol), "Dátumtól"_a);
    datumig = DefineDateField(this, d, "datumig", offsetof(R, datumig), "Dátumig"_a);
    szamlaszamtol = DefineStringField(this, d, "szamlaszamtol", sizeof(R::szamlaszamtol), offsetof(R, szamlaszamtol),
                                      "Számlától"_a);
    szamlaszamig = DefineStringField(this, d, "szamlaszamig", sizeof(R::szamlaszamig), offsetof(R, szamlaszamig),
                                     "Számláig"_a);
    sorszamtol = DefineIntegerField(this, d, "sorszamtol", offsetof(R, sorszamtol), "Sorszámtól"_a);
    sorszamig = DefineIntegerField(this, d, "sorszamig", offsetof(R, sorszamig), "Sorszámig"_a);
    fajlnev = DefineStringField(this, d, "fajlnev", sizeof(R::fajlnev), offsetof(R, fajlnev), "Fájlnév"_a);
    NewIndexDef("id", "id", true, true, true, this);
    SetIndexName("id");
}
