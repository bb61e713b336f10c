/*
 * Builds the in-memory settlement table and fills customer names into its rows. Every field
 * defined here sits on a struct member, so the inherited copying is enough and the class needs no
 * conversion of its own. The names come from a second dataset, matched on vevokod, and go into a
 * field that the caller supplies.
 */
#include "tervix/db/datasets/penzugy/kiegyenlitescds.h"

#include "platform/sys/literal.h"

TDBWKiegyenlitesCDS::TDBWKiegyenlitesCDS(TComponent* owner, int recordType) : TStructCDS(owner, recordType) {
    using R = kiegyenlites_rec;
    auto* d = &descriptors_;
// Field name, offset and text size all come from the one member name: KTEXT(vevokod, "Partner")
// defines a field "vevokod" of size 7 at that member's offset. The macros need the local d and R,
// so they are undefined after their last use.
#define KINT(m, label) DefineIntegerField(this, d, #m, offsetof(R, m), label)
#define KTEXT(m, label) DefineStringField(this, d, #m, sizeof(R::m), offsetof(R, m), label)
#define KFLOAT(m, label) DefineFloatField(this, d, #m, offsetof(R, m), label)
    id = KINT(id, "id");
    bizjellegkod = KINT(bizjellegkod, "Bizonylat jelleg");
    bizadatbaziskod = KINT(bizadatbaziskod, "Bizonylat tömb"_a);
    tetelszam = KINT(tetelszam, "Tételszám"_a);
    tetelsorszam = KINT(tetelsorszam, "Tétel sorszám"_a);
    mozgasiranykod = KINT(mozgasiranykod, "Irány"_a);
    kiallitva = DefineDateField(this, d, "kiallitva", offsetof(R, kiallitva), "Kiállítva"_a);
    teljesitve = DefineDateField(this, d, "teljesitve", offsetof(R, teljesitve), "Teljesítés"_a);
    bizonylatszam = KTEXT(bizonylatszam, "Bizonylatszám"_a);
    ertek = KFLOAT(ertek, "Érték"_a);
    mnbkod = KTEXT(mnbkod, "Devizanem");
    arfolyam = KFLOAT(arfolyam, "Árfolyam"_a);
    vevokod = KTEXT(vevokod, "Partner");
    szoveg = KTEXT(szoveg, "Szöveg"_a);
    gyujtokod = KTEXT(gyujtokod, "Gyűjtőkód"_a);
    szamlajelleg = KINT(szamlajelleg, "Számla jelleg"_a);
    szamlaallomany = KINT(szamlaallomany, "Számla állomány"_a);
    szamlasorszam = KINT(szamlasorszam, "Számla sorszám"_a);
    kivezeteskod = KINT(kivezeteskod, "Kivezetésszám"_a);
    szamlaszam = KTEXT(szamlaszam, "Számlaszám"_a);
    szamlaertek = KFLOAT(szamlaertek, "Számla érték"_a);
    ft_alap = KFLOAT(ft_alap, "Alap");
    ft_afa = KFLOAT(ft_afa, "ÁFA"_a);
    dev_alap = KFLOAT(dev_alap, "Dev.ALAP");
    dev_afa = KFLOAT(dev_afa, "Dev.ÁFA"_a);
    ellenbizjellegkod = KINT(ellenbizjellegkod, "Bizonylatpár jelleg"_a);
    ellenbizadatbaziskod = KINT(ellenbizadatbaziskod, "Bizonylatpár tömb"_a);
    ellentetelszam = KINT(ellentetelszam, "Bizonylatpár tételszám"_a);
    ellensorkiegy = KINT(ellensorkiegy, "Bizonylatpár kiegy"_a);
    sordatum = DefineDateField(this, d, "sordatum", offsetof(R, sordatum), "Sor dátum"_a);
    sorbizonylat = KTEXT(sorbizonylat, "Sor bizonylat");
#undef KINT
#undef KTEXT
#undef KFLOAT
    NewIndexDef("id", "id", true, true, false, this);
    SetIndexName("id");
}

void FillKiegyenlitesVevoAdat(TDBWKiegyenlitesCDS* settlements, TDBWGyujtokodCDS* codes, TField* target) {
    if (!settlements || !codes || !target) return;
    for (settlements->First(); !settlements->Eof(); settlements->Next()) {
        // A code that is not found skips the row before Edit, so the row is neither changed nor
        // posted.
        if (!codes->FindKey({Variant(settlements->vevokod->AsString())})) continue;
        // Posting in the middle of the walk does not move the row, as long as target is not the
        // field id that the index is built on.
        settlements->Edit();
        target->SetAsString(codes->gyujtonev->AsString());
        settlements->Post();
    }
}
