/*
 * Binds each used member of cfg_rec to a dataset field by its offset and copies built-in rows into
 * such a dataset. The constructor has to run first, since appending converts rows through those
 * fields.
 */
#include "tervix/db/datasets/work/cfgcds.h"

#include "platform/sys/literal.h"

TCfgCDS::TCfgCDS(TComponent* owner, int recordType) : TStructCDS(owner, recordType) {
    using R = cfg_rec;
    FieldDescriptors* d = &descriptors_;
    kod = DefineIntegerField(this, d, "kod", offsetof(R, kod), "Kód"_a);
    modul = DefineIntegerField(this, d, "modul", offsetof(R, modul), "Modul"_a);
    tipus = DefineIntegerField(this, d, "tipus", offsetof(R, tipus), "Adattípus"_a);
    ertek = DefineStringField(this, d, "ertek", sizeof(R::ertek), offsetof(R, ertek), "Érték"_a);
    nev = DefineStringField(this, d, "nev", sizeof(R::nev), offsetof(R, nev), "Név"_a);
    NewIndexDef("kod", "kod", true, true, false, this);
    SetIndexName("kod");
}

int AppendCfgRows(TCfgCDS* ds, const cfg_rec* table) {
    if (!ds) return 0;
    // A null table adds nothing; any other must hold a closing row with kod 0, or the loop reads
    // past its end.
    for (const cfg_rec* e = table; e && e->kod != 0; ++e) {
        ds->Append();
        ds->recordToFields(e);
        ds->Post();
    }
    return 0;
}
