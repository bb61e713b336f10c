/*
 * Binds in-memory list parameters and the rows of a customer invoice list to dataset fields, and
 * turns that filled list into a grouped report. The parameter records with a reset of their own
 * take their defaults from it, after calling the reset of their base. Two template helpers define
 * the fields that the printing, VAT and invoice lists share; the constructors add their own fields
 * and select an index. The report relies on the key order and the group sums set up by its
 * dataset's constructor, so the list must still be on that index when the group rows are added.
 */
#include "tervix/db/datasets/szamla/szlalstcds.h"

#include "platform/sys/literal.h"
#include "tervix/db/datasets/param/gyujtokodcds.h"

// Works only where R names the record type, as a template parameter or a local alias. For an
// inherited member, &R::m has the type of a base class member, which is why MemberOffset deduces
// that class separately from R.
#define OFF(m) MemberOffset<R>(&R::m)
// The whole array counts, with the place of its terminating zero: Nyelv gives 31.
#define WIDTH(m) static_cast<int>(sizeof(R::m))

// ---- resets ----

void szlalst_rec::reset() {
    // Building a 601 record runs these lines twice, first from this class's constructor and then
    // through the derived reset.
    lst_rec::reset();
    Allomanyjelleg = Allomanykod = Sorszamtol = Sorszamig = Datumtol = Datumig = 0;
}

void szlalstszamla_rec::reset() {
    // The constructor has no initialisers of its own, so a member added to the record needs its
    // value here too, or it starts undefined. The strings are emptied by their first byte; the
    // bytes behind it are not cleared.
    szlalst_rec::reset();
    Cikkszammal = 0;
    Nyelv[0] = 0;
    Peldanyszam = 1;
    Uressorok = 0;
    Nyomtatasimod = 1;
    Szallitoar = Targyiadomentes = Nincsnyomtatas = 0;
    Formatum = 0;
    Jellemzokod1 = 0;
    Jellemzonev1 = 0;
    Jellemzokod2 = 0;
    Jellemzonev2 = 0;
    Blokkport[0] = 0;
    Penztarbizonylat = Eszamla = Eszamlamasolat = Devizas = Egyszerusitett = Keszletcsokkentes = 0;
    NegativKeszlet = OsszegPrec = TetelPrec = AFAPrec = UnitPrec = PenzugyiFeladas = 0;
    Sorszamozas = 0;
    Szallitokod = 0;
    Szallitonev = 0;
}

void szlalstafalista_rec::reset() {
    szlalst_rec::reset();
    Tipus = 2;
    Blokknyomtatora = 0;
    Blokkport[0] = 0;
    Tombok[0] = 0;
}

void szlalstszamlalista_rec::reset() {
    szlalst_rec::reset();
    Tipus = 1;
    Blokknyomtatora = 0;
    Blokkport[0] = 0;
    // Nyomtatasimod starts at 0 here but at 1 in the 601 record, so the two defaults are not
    // interchangeable.
    Mod = 1;
    Nyomtatasimod = 0;
    Etikettol = 0;
    Ugyintezovel = 0;
}

// ---- shared fields ----

namespace {

// Defines the fields of lst_rec, with offsets measured in the caller's full record R.
// kozvetlenFirst changes only the order of two fields: true puts Kozvetlen before KellJobnev, as
// in the 601 dataset, false puts it after, as in 602 and 606. The returned struct names the
// pointers the same way in both cases.
template <class R>
LstFields defineLst(TRecCDS* ds, FieldDescriptors* d, bool kozvetlenFirst) {
    LstFields f{};
    f.Id = DefineIntegerField(ds, d, "Id", OFF(Id), "Id");
    f.Cel = DefineIntegerField(ds, d, "Cel", OFF(Cel), "Cél"_a);
    f.Karakteres = DefineBooleanField(ds, d, "Karakteres", OFF(Karakteres), "Karakteres");
    f.Nyomtato = DefineStringField(ds, d, "Nyomtato", WIDTH(Nyomtato), OFF(Nyomtato), "Nyomtató"_a);
    f.Port = DefineStringField(ds, d, "Port", WIDTH(Port), OFF(Port), "Port");
    f.Fajlnev = DefineStringField(ds, d, "Fajlnev", WIDTH(Fajlnev), OFF(Fajlnev), "Fájlnév"_a);
    // Exactly one of the two tests below runs this, so the field is defined once. It captures by
    // reference because it writes into f.
    auto kozvetlen = [&] { f.Kozvetlen = DefineBooleanField(ds, d, "Kozvetlen", OFF(Kozvetlen), "Közvetlen"_a); };
    if (kozvetlenFirst) kozvetlen();
    f.KellJobnev = DefineBooleanField(ds, d, "KellJobnev", OFF(KellJobnev), "");
    if (!kozvetlenFirst) kozvetlen();
    return f;
}

// Defines the fields of szlalst_rec. R must not declare these names again: with the 600 record,
// OFF(Datumtol) would reach that record's own date instead of the inherited one.
template <class R>
SzlalstFields defineRange(TRecCDS* ds, FieldDescriptors* d) {
    SzlalstFields f{};
    f.Allomanyjelleg = DefineIntegerField(ds, d, "Allomanyjelleg", OFF(Allomanyjelleg), "Tömbjelleg"_a);
    f.Allomanykod = DefineIntegerField(ds, d, "Allomanykod", OFF(Allomanykod), "Tömb kód"_a);
    f.Sorszamtol = DefineIntegerField(ds, d, "Sorszamtol", OFF(Sorszamtol), "Sorszamtól"_a);
    f.Sorszamig = DefineIntegerField(ds, d, "Sorszamig", OFF(Sorszamig), "Sorszamig");
    f.Datumtol = DefineDateField(ds, d, "Datumtol", OFF(Datumtol), "Dátumtól"_a);
    f.Datumig = DefineDateField(ds, d, "Datumig", OFF(Datumig), "Dátumig"_a);
    return f;
}

// Called last in the parameter constructors, once the Id field that the index names is defined.
void idIndex(TClientDataSet* ds) {
    NewIndexDef("id", "Id", true, true, false, ds);
    ds->SetIndexName("id");
}

}  // namespace

// ---- 600 ----

TSzamlaVevoListaParamCDS::TSzamlaVevoListaParamCDS(TComponent* owner, int recordType) : TStructCDS(owner, recordType) {
    using R = szlalstvevolista_rec;
    // Id is the only field bound to an inherited member here. Datumtol and Datumig are declared
    // again in this record and hide those of szlalst_rec, so OFF gives the offsets of the record's
    // own pair.
    auto* d = &descriptors_;
    Id = DefineIntegerField(this, d, "Id", OFF(Id), "ID");
    Partnertol = DefineStringField(this, d, "Partnertol", WIDTH(Partnertol), OFF(Partnertol), "Partnertől"_a);
    Partnerig = DefineStringField(this, d, "Partnerig", WIDTH(Partnerig), OFF(Partnerig), "Partnerig");
    Datumtol = DefineDateField(this, d, "Datumtol", OFF(Datumtol), "Dátumtól"_a);
    Datumig = DefineDateField(this, d, "Datumig", OFF(Datumig), "Dátumig"_a);
    Csakegyenleggel = DefineBooleanField(this, d, "Csakegyenleggel", OFF(Csakegyenleggel), "Egyenleggel");
    Tombok = DefineStringField(this, d, "Tombok", WIDTH(Tombok), OFF(Tombok), "Tömbök"_a);
    idIndex(this);
}

// ---- 601 ----

TDBWSzamlanyomtatasParamCDS::TDBWSzamlanyomtatasParamCDS(TComponent* owner, int recordType)
    : TStructCDS(owner, recordType) {
    using R = szlalstszamla_rec;
    auto* d = &descriptors_;
    // The 8 fields from here, the 6 of the range and the 29 below make the 43 that fieldCount
    // returns; a field added or removed must change that number as well.
    lst = defineLst<R>(this, d, true);
    range = defineRange<R>(this, d);
    Cikkszammal = DefineBooleanField(this, d, "Cikkszammal", OFF(Cikkszammal), "cikkszammal");
    Nyelv = DefineStringField(this, d, "Nyelv", WIDTH(Nyelv), OFF(Nyelv), "nyelv");
    Peldanyszam = DefineIntegerField(this, d, "Peldanyszam", OFF(Peldanyszam), "példányszám"_a);
    Uressorok = DefineIntegerField(this, d, "Uressorok", OFF(Uressorok), "uressorok");
    Nyomtatasimod = DefineIntegerField(this, d, "Nyomtatasimod", OFF(Nyomtatasimod), "nyomtatasimod");
    Szallitoar = DefineBooleanField(this, d, "Szallitoar", OFF(Szallitoar), "szallitoar");
    Targyiadomentes = DefineBooleanField(this, d, "Targyiadomentes", OFF(Targyiadomentes), "targyiadomentes");
    Nincsnyomtatas = DefineBooleanField(this, d, "Nincsnyomtatas", OFF(Nincsnyomtatas), "nincsnyomtatas");
    Formatum = DefineIntegerField(this, d, "Formatum", OFF(Formatum), "formatum");
    Jellemzokod1 = DefineIntegerField(this, d, "Jellemzokod1", OFF(Jellemzokod1), "jellemzokod1");
    Jellemzonev1 = DefineBooleanField(this, d, "Jellemzonev1", OFF(Jellemzonev1), "jellemzonev1");
    Jellemzokod2 = DefineIntegerField(this, d, "Jellemzokod2", OFF(Jellemzokod2), "jellemzokod2");
    Jellemzonev2 = DefineBooleanField(this, d, "Jellemzonev2", OFF(Jellemzonev2), "jellemzonev2");
    Blokkport = DefineStringField(this, d, "Blokkport", WIDTH(Blokkport), OFF(Blokkport), "blokkport");
    Penztarbizonylat = DefineBooleanField(this, d, "Penztarbizonylat", OFF(Penztarbizonylat), "penztarbizonylat");
    Eszamla = DefineBooleanField(this, d, "Eszamla", OFF(Eszamla), "eszamla");
    Eszamlamasolat = DefineBooleanField(this, d, "Eszamlamasolat", OFF(Eszamlamasolat), "eszamlamasolat");
    Devizas = DefineBooleanField(this, d, "Devizas", OFF(Devizas), "devizas");
    Egyszerusitett = DefineBooleanField(this, d, "Egyszerusitett", OFF(Egyszerusitett), "egyszerusitett");
    Keszletcsokkentes = DefineBooleanField(this, d, "Keszletcsokkentes", OFF(Keszletcsokkentes), "keszletcsokkentes");
    NegativKeszlet = DefineIntegerField(this, d, "NegativKeszlet", OFF(NegativKeszlet), "negativKeszlet");
    OsszegPrec = DefineIntegerField(this, d, "OsszegPrec", OFF(OsszegPrec), "osszegprec");
    TetelPrec = DefineIntegerField(this, d, "TetelPrec", OFF(TetelPrec), "tetelprec");
    // UnitPrec comes before AFAPrec here but after it in the record. The order of definition is
    // free to differ, as each field carries its own offset.
    UnitPrec = DefineIntegerField(this, d, "UnitPrec", OFF(UnitPrec), "unitprec");
    AFAPrec = DefineIntegerField(this, d, "AFAPrec", OFF(AFAPrec), "afaprec");
    PenzugyiFeladas = DefineIntegerField(this, d, "PenzugyiFeladas", OFF(PenzugyiFeladas), "Pénzügyi feladás"_a);
    Sorszamozas = DefineBooleanField(this, d, "Sorszamozas", OFF(Sorszamozas), "Sorszamozas");
    Szallitokod = DefineIntegerField(this, d, "Szallitokod", OFF(Szallitokod), "Szallitokod");
    Szallitonev = DefineBooleanField(this, d, "Szallitonev", OFF(Szallitonev), "Szallitonev");
    idIndex(this);
}

// ---- 602 ----

TDBWAFAListaParamCDS::TDBWAFAListaParamCDS(TComponent* owner, int recordType) : TStructCDS(owner, recordType) {
    using R = szlalstafalista_rec;
    auto* d = &descriptors_;
    lst = defineLst<R>(this, d, false);
    range = defineRange<R>(this, d);
    Tipus = DefineIntegerField(this, d, "Tipus", OFF(Tipus), "Típus"_a);
    Blokknyomtatora = DefineBooleanField(this, d, "Blokknyomtatora", OFF(Blokknyomtatora), "Blokknyomtóra"_a);
    Blokkport = DefineStringField(this, d, "Blokkport", WIDTH(Blokkport), OFF(Blokkport), "Blokk port");
    Tombok = DefineStringField(this, d, "Tombok", WIDTH(Tombok), OFF(Tombok), "Tömbök"_a);
    TetelPrec = DefineIntegerField(this, d, "TetelPrec", OFF(TetelPrec), "Tétel prec"_a);
    AFAPrec = DefineIntegerField(this, d, "AFAPrec", OFF(AFAPrec), "ÁFA prec"_a);
    OsszegPrec = DefineIntegerField(this, d, "OsszegPrec", OFF(OsszegPrec), "Összeg prec"_a);
    idIndex(this);
}

// ---- 606 ----

TDBWSzamlalistaParamCDS::TDBWSzamlalistaParamCDS(TComponent* owner, int recordType) : TStructCDS(owner, recordType) {
    using R = szlalstszamlalista_rec;
    auto* d = &descriptors_;
    lst = defineLst<R>(this, d, false);
    range = defineRange<R>(this, d);
    // These 10 fields join the 14 shared ones to give the fieldCount of 24.
    Tipus = DefineIntegerField(this, d, "Tipus", OFF(Tipus), "Lista típus"_a);
    Blokknyomtatora = DefineBooleanField(this, d, "Blokknyomtatora", OFF(Blokknyomtatora), "Blokknyomtóra"_a);
    Blokkport = DefineStringField(this, d, "Blokkport", WIDTH(Blokkport), OFF(Blokkport), "Blokk port");
    Mod = DefineIntegerField(this, d, "Mod", OFF(Mod), "List mód"_a);
    Nyomtatasimod = DefineIntegerField(this, d, "Nyomtatasimod", OFF(Nyomtatasimod), "Nyomtatási mód"_a);
    Etikettol = DefineIntegerField(this, d, "Etikettol", OFF(Etikettol), "Etikett kezdés"_a);
    Ugyintezovel = DefineBooleanField(this, d, "Ugyintezovel", OFF(Ugyintezovel), "Ügyintézővel"_a);
    TetelPrec = DefineIntegerField(this, d, "TetelPrec", OFF(TetelPrec), "Tétel prec"_a);
    AFAPrec = DefineIntegerField(this, d, "AFAPrec", OFF(AFAPrec), "ÁFA prec"_a);
    OsszegPrec = DefineIntegerField(this, d, "OsszegPrec", OFF(OsszegPrec), "Összeg prec"_a);
    idIndex(this);
}

// ---- the customer list ----

TSzamlaVevoListaCDS::TSzamlaVevoListaCDS(TComponent* owner, int recordType) : TStructCDS(owner, recordType) {
    using R = szamlavevolista_rec;
    auto* d = &descriptors_;
    // This record has no base class and no virtual method, so the standard offsetof serves in
    // place of OFF.
    id = DefineIntegerField(this, d, "id", offsetof(R, id), "Id");
    allomanyjelleg = DefineIntegerField(this, d, "allomanyjelleg", offsetof(R, allomanyjelleg), "Jelleg");
    allomanykod = DefineIntegerField(this, d, "allomanykod", offsetof(R, allomanykod), "Állomány"_a);
    tetelszam = DefineIntegerField(this, d, "tetelszam", offsetof(R, tetelszam), "Tételszám"_a);
    bizonylatszam = DefineStringField(this, d, "bizonylatszam", sizeof(R::bizonylatszam), offsetof(R, bizonylatszam),
                                      "Bizonylatszám"_a);
    vevokod = DefineStringField(this, d, "vevokod", sizeof(R::vevokod), offsetof(R, vevokod), "Vevő kód"_a);
    kiallitva = DefineDateField(this, d, "kiallitva", offsetof(R, kiallitva), "Kiállítva"_a);
    teljesitve = DefineDateField(this, d, "teljesitve", offsetof(R, teljesitve), "Teljesítve"_a);
    devizanem = DefineStringField(this, d, "devizanem", sizeof(R::devizanem), offsetof(R, devizanem), "Deviza");
    fizetendo = DefineFloatField(this, d, "fizetendo", offsetof(R, fizetendo), "Fizetendő"_a);
    hatarido = DefineDateField(this, d, "hatarido", offsetof(R, hatarido), "Határidő"_a);
    fizetes = DefineDateField(this, d, "fizetes", offsetof(R, fizetes), "Fizetés"_a);
    fizetve = DefineFloatField(this, d, "fizetve", offsetof(R, fizetve), "Fizetve");
    egyenleg = DefineFloatField(this, d, "egyenleg", offsetof(R, egyenleg), "Egyenleg");
    szoveg = DefineStringField(this, d, "szoveg", sizeof(R::szoveg), offsetof(R, szoveg), "Szöveg"_a);
    sortipus = DefineIntegerField(this, d, "sortipus", offsetof(R, sortipus), "Típus"_a);
    // The sums run over groups of the first two fields of "pk", vevokod and devizanem, and so
    // depend on that index. With the 16 record fields above, the three sums make the fieldCount of
    // 19.
    egyenleg_sum = NewAggregateField("egyenleg_sum", 0, this, "sum(egyenleg)", "pk", 2);
    fizetve_sum = NewAggregateField("fizetve_sum", 0, this, "sum(fizetve)", "pk", 2);
    fizetendo_sum = NewAggregateField("fizetendo_sum", 0, this, "sum(fizetendo)", "pk", 2);
    // Within a customer and currency the rows sort by allomanykod, then tetelszam, which lets a
    // heading with pad 0 and a total with the largest integer enclose the invoices. GroupingLevel
    // 2 matches the level of the sums and of GetGroupState in BuildVevolista.
    NewIndexDef("pk", "vevokod;devizanem;allomanykod;tetelszam", true, true, true, this)->GroupingLevel = 2;
    NewIndexDef("id", "id", false, false, false, this);
    SetIndexName("pk");
}

namespace {

// The largest 32-bit integer, so that the total row sorts behind the invoices of its group.
constexpr int kTotalRowPad = 2147483647;

// Joins the parts with " - ", as in "1001 - Minta - EUR". The name is left out when there is no
// code dataset, no match or an empty name, and an empty currency adds nothing, so no separator is
// left dangling. The search moves the current row of codes.
AnsiString groupLabel(TDBWGyujtokodCDS* codes, const AnsiString& customer, const AnsiString& currency) {
    AnsiString label = customer;
    if (codes && codes->FindKey({Variant(customer)}) && !codes->gyujtonev->AsString().IsEmpty())
        label += " - " + codes->gyujtonev->AsString();
    if (!currency.IsEmpty()) label += " - " + currency;
    return label;
}

// Leaves the new row unposted, so the caller must post it; the total row gets its amounts in
// between. The label is cut to the Size of szoveg.
void appendGroupRow(TSzamlaVevoListaCDS* list, const AnsiString& customer, const AnsiString& currency, int pad,
                    int serial, int id, int kind, const AnsiString& label) {
    list->Append();
    list->vevokod->SetAsString(customer);
    list->devizanem->SetAsString(currency);
    list->allomanykod->SetAsInteger(pad);
    list->tetelszam->SetAsInteger(serial);
    list->id->SetAsInteger(id);
    list->sortipus->SetAsInteger(kind);
    list->szoveg->SetAsString(label.SubString(1, list->szoveg->Size));
}

}  // namespace

// Makes one pass in "pk" order and adds the group rows while walking. n is the next free id. For a
// group of one invoice starting at n = 1, the invoice gets 2, the heading 1 and the total 3, and
// the next group starts at 4. An empty list only changes its index.
void BuildVevolista(TSzamlaVevoListaCDS* list, TDBWGyujtokodCDS* codes) {
    int n = 1;
    list->First();
    while (!list->Eof()) {
        TGroupPosInds pos = list->GetGroupState(2);
        bool first = pos & gbFirst, last = pos & gbLast;
        list->Edit();
        // The first invoice of a group skips one number, which the heading added below takes.
        list->id->SetAsInteger(first ? n + 1 : n);
        list->szoveg->SetAsString(list->bizonylatszam->AsString());
        list->Post();
        // Copied now, because after an Append the fields belong to the new row and no longer to
        // the invoice.
        AnsiString customer = list->vevokod->AsString(), currency = list->devizanem->AsString();
        int serial = list->tetelszam->AsInteger();
        AnsiString label;
        if (first || last) label = groupLabel(codes, customer, currency);
        if (first) {
            appendGroupRow(list, customer, currency, 0, 0, n, 1, label);
            // Pad 0 puts the heading at the front of its group, so the invoices after it no longer
            // count as the group's first and no second heading is made.
            list->Post();
            ++n;
        }
        ++n;
        if (last) {
            // Read before the total row exists, since its own amounts join the same group once
            // posted: invoices of 100 and 50 sum to 150 here, but to 300 afterwards.
            double balance = list->egyenleg_sum->AsFloat(), paid = list->fizetve_sum->AsFloat(),
                   payable = list->fizetendo_sum->AsFloat();
            appendGroupRow(list, customer, currency, kTotalRowPad, serial + 1, n++, 2, label);
            list->egyenleg->SetAsFloat(balance);
            list->fizetve->SetAsFloat(paid);
            list->fizetendo->SetAsFloat(payable);
            list->Post();
        }
        list->Next();
    }
    // Changed only after the loop, because group states and sums need "pk", and because giving out
    // ids under an index on id would move rows during the walk.
    list->SetIndexName("id");
}
