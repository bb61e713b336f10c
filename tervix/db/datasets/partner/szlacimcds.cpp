/*
 * Lays out the billing address dataset: sixteen texts tied to record members, then three computed
 * integers that form its index.
 */
#include "tervix/db/datasets/partner/szlacimcds.h"

#include "platform/sys/literal.h"

// The type argument is unnamed and unused; kRecordType goes to the base class instead.
TDBWSzlacimCDS::TDBWSzlacimCDS(TComponent* owner, int) : TStructCDS(owner, kRecordType) {
    using R = szlacim_rec;
    auto* d = &descriptors_;
// Uses one member for name, width and offset, so the three cannot drift apart.
#define STEXT(m, label) DefineStringField(this, d, #m, sizeof(R::m), offsetof(R, m), label)
    partnerkod = STEXT(partnerkod, "Partnerkód"_a);
    nev1 = STEXT(nev1, "Név1"_a);
    nev2 = STEXT(nev2, "Név2"_a);
    cim1 = STEXT(cim1, "Cim1");
    cim2 = STEXT(cim2, "Cim2");
    iranyitoszam = STEXT(iranyitoszam, "Ir.szám"_a);
    varos = STEXT(varos, "Város"_a);
    kerulet = STEXT(kerulet, "Kerület"_a);
    utca = STEXT(utca, "Utca");
    kozttipus = STEXT(kozttipus, "Közt.típ."_a);
    hazszam = STEXT(hazszam, "Házszám"_a);
    epulet = STEXT(epulet, "Épület"_a);
    lepcsohaz = STEXT(lepcsohaz, "Lépcsőház"_a);
    emelet = STEXT(emelet, "Emelet");
    ajto = STEXT(ajto, "Ajtó"_a);
    orszag = STEXT(orszag, "Ország"_a);
#undef STEXT
    // These have no offset in the record, so reading an address does not supply them; the caller
    // has to set them for the index to tell rows apart.
    allomanyjelleg = DefineIntegerField(this, d, "allomanyjelleg", kComputed, "Állományjelleg"_a);
    allomanykod = DefineIntegerField(this, d, "allomanykod", kComputed, "Állománykód"_a);
    tetelszam = DefineIntegerField(this, d, "tetelszam", kComputed, "Tételszám"_a);
    NewIndexDef("szlacim_azon", "allomanyjelleg;allomanykod;tetelszam", true, true, false, this);
    SetIndexName("szlacim_azon");
}
