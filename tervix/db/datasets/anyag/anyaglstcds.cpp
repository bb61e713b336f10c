/*
 * Sets the start values of three list-parameter records and maps their members to dataset fields.
 * Each record's reset runs its base's reset first and then sets its own members, so a level adds
 * only what it introduces. Each dataset constructor defines the 14 shared fields through one
 * template, then the fields of its own list, and ends by creating and selecting the index on the
 * id. Field positions are measured on the concrete record type, so shared and own fields address
 * the same object layout.
 */
#include "tervix/db/datasets/anyag/anyaglstcds.h"

#include "platform/sys/literal.h"

// The base reset is called by its qualified name; an unqualified call would dispatch back to the
// most derived reset and never end.
void anyaglst_rec::reset() {
    lst_rec::reset();
    Raktar = Sorszamtol = Sorszamig = 0;
    // Only the first character is cleared, which empties the C string; the other bytes of each
    // array keep what they held.
    Cikktol[0] = Cikkig[0] = Cikkszuro[0] = 0;
}

void anyaglstnaplolista_rec::reset() {
    anyaglst_rec::reset();
    Mozgasnem = reserved1 = Nyomtatasimod = 0;
    reserved2 = 0;
    reserved3 = 0;
}

void anyaglstkartonlista_rec::reset() {
    anyaglst_rec::reset();
    Mozgastipus = 0;
    reserved1 = reserved2 = 1;
    reserved3 = 0;
    Datumtol = Datumig = 0;
    // The card list starts in print mode 1, the journal list in 0; the member initialiser in the
    // header holds the same 1.
    Nyomtatasimod = 1;
    reserved5[0] = reserved5[1] = reserved5[2] = 0;
}

void anyaglstleltar_rec::reset() {
    anyaglst_rec::reset();
    Arforma = 1280;
}

namespace {

// The byte offset of a member within an object of R (the records have a virtual reset, so
// the offset is measured on an object).
template <class R, class B, class M>
int MemberOffset(M B::*member) {
    // One probe exists per combination of R, B and M, built on the first call. B is deduced as the
    // class that declares the member: &R::Raktar gives anyaglst_rec even when R is a derived
    // record, and the result still counts from the start of R.
    static const R probe;
    return static_cast<int>(reinterpret_cast<const char*>(&(probe.*member)) - reinterpret_cast<const char*>(&probe));
}

// R must be the record type of the dataset passed in. String sizes come from the arrays
// themselves, so a resized array needs no change here.
template <class R>
AnyaglstFields DefineAnyaglstFields(TRecCDS* ds, FieldDescriptors* d) {
    AnyaglstFields f;
    f.Id = DefineIntegerField(ds, d, "Id", MemberOffset<R>(&R::Id), "Id");
    f.Cel = DefineIntegerField(ds, d, "Cel", MemberOffset<R>(&R::Cel), "Cél"_a);
    f.Karakteres = DefineBooleanField(ds, d, "Karakteres", MemberOffset<R>(&R::Karakteres), "Karakteres");
    f.Nyomtato = DefineStringField(ds, d, "Nyomtato", sizeof(R::Nyomtato), MemberOffset<R>(&R::Nyomtato), "Nyomtató"_a);
    f.Port = DefineStringField(ds, d, "Port", sizeof(R::Port), MemberOffset<R>(&R::Port), "Port");
    f.Fajlnev = DefineStringField(ds, d, "Fajlnev", sizeof(R::Fajlnev), MemberOffset<R>(&R::Fajlnev), "Fájlnév"_a);
    f.KellJobnev = DefineBooleanField(ds, d, "KellJobnev", MemberOffset<R>(&R::KellJobnev), AnsiString());
    f.Kozvetlen = DefineBooleanField(ds, d, "Kozvetlen", MemberOffset<R>(&R::Kozvetlen), "Közvetlen"_a);
    f.Raktar = DefineIntegerField(ds, d, "Raktar", MemberOffset<R>(&R::Raktar), "Raktár"_a);
    f.Sorszamtol = DefineIntegerField(ds, d, "Sorszamtol", MemberOffset<R>(&R::Sorszamtol), "Sorszámtól"_a);
    f.Sorszamig = DefineIntegerField(ds, d, "Sorszamig", MemberOffset<R>(&R::Sorszamig), "Sorszámig"_a);
    f.Cikktol = DefineStringField(ds, d, "Cikktol", sizeof(R::Cikktol), MemberOffset<R>(&R::Cikktol), "Cikktől"_a);
    f.Cikkig = DefineStringField(ds, d, "Cikkig", sizeof(R::Cikkig), MemberOffset<R>(&R::Cikkig), "Cikkig");
    f.Cikkszuro =
        DefineStringField(ds, d, "Cikkszuro", sizeof(R::Cikkszuro), MemberOffset<R>(&R::Cikkszuro), "Cikk szűrő"_a);
    return f;
}

// The index must be defined before it can be selected by name.
void IdIndex(TClientDataSet* ds) {
    NewIndexDef("id", "id", true, true, false, ds);
    ds->SetIndexName("id");
}

}  // namespace

TDBWAnyagNaplolistaParamCDS::TDBWAnyagNaplolistaParamCDS(TComponent* owner, int recordType)
    : TStructCDS(owner, recordType) {
    using R = anyaglstnaplolista_rec;
    // The 14 shared fields and the two below make the 16 that fieldCount reports; a field added
    // here must be counted there too.
    lst = DefineAnyaglstFields<R>(this, &descriptors_);
    Nyomtatasimod = DefineIntegerField(this, &descriptors_, "Nyomtatasimod", MemberOffset<R>(&R::Nyomtatasimod), "Mód"_a);
    Mozgasnem = DefineIntegerField(this, &descriptors_, "Mozgasnem", MemberOffset<R>(&R::Mozgasnem), "Mozgásnem"_a);
    IdIndex(this);
}

TDBWKartonlistaParamCDS::TDBWKartonlistaParamCDS(TComponent* owner, int recordType) : TStructCDS(owner, recordType) {
    using R = anyaglstkartonlista_rec;
    lst = DefineAnyaglstFields<R>(this, &descriptors_);
    Mozgastipus =
        DefineIntegerField(this, &descriptors_, "Mozgastipus", MemberOffset<R>(&R::Mozgastipus), "Mozgástípus"_a);
    Nyomtatasimod =
        DefineIntegerField(this, &descriptors_, "Nyomtatasimod", MemberOffset<R>(&R::Nyomtatasimod), "Nyomtatasimód"_a);
    Datumtol = DefineDateField(this, &descriptors_, "Datumtol", MemberOffset<R>(&R::Datumtol), "Dátumtól"_a);
    Datumig = DefineDateField(this, &descriptors_, "Datumig", MemberOffset<R>(&R::Datumig), "Dátumig"_a);
    IdIndex(this);
}

TDBWLeltarlistaParamCDS::TDBWLeltarlistaParamCDS(TComponent* owner, int recordType) : TStructCDS(owner, recordType) {
    using R = anyaglstleltar_rec;
    lst = DefineAnyaglstFields<R>(this, &descriptors_);
    Arforma = DefineIntegerField(this, &descriptors_, "Arforma", MemberOffset<R>(&R::Arforma), AnsiString());
    IdIndex(this);
}
