/*
 * Maps characteristic definitions and the values given to items, and shows each value with the
 * name of its characteristic. The name is not part of the value record; FillJellemzoNev looks it
 * up by code, so it has to run again after codes or definitions change.
 */
#include "tervix/db/datasets/anyag/jellemzocds.h"

#include <memory>

#include "platform/sys/literal.h"
#include "tervix/db/datasets/anyag/rowmodes.h"

TDBWAnyagjellemzoCDS::TDBWAnyagjellemzoCDS(TComponent* owner, int recordType) : TStructCDS(owner, recordType) {
    using R = anyagjellemzo_rec;
    jellemzokod = DefineIntegerField(this, &descriptors_, "jellemzokod", offsetof(R, jellemzokod), "Kód"_a);
    jellemzonev = DefineStringField(this, &descriptors_, "jellemzonev", sizeof(R::jellemzonev),
                                    offsetof(R, jellemzonev), "Név"_a);
    NewIndexDef("jellemzokod", "jellemzokod", true, true, false, this);
    SetIndexName("jellemzokod");
}

TDBWArujellemzoCDS::TDBWArujellemzoCDS(TComponent* owner, int recordType) : TStructCDS(owner, recordType) {
    using R = arujellemzo_rec;
    auto* d = &descriptors_;
    cikkszam = DefineStringField(this, d, "cikkszam", sizeof(R::cikkszam), offsetof(R, cikkszam), "Cikkszám"_a);
    jellemzokod = DefineIntegerField(this, d, "jellemzokod", offsetof(R, jellemzokod), "Jellemző kód"_a);
    jellemzoertek = DefineStringField(this, d, "jellemzoertek", sizeof(R::jellemzoertek), offsetof(R, jellemzoertek),
                                      "Érték"_a);
    // Computed, so the size is a plain number here and does not follow the size of the
    // definition's name array.
    jellemzonev = DefineStringField(this, d, "jellemzonev", 31, kComputed, "Jellemző név"_a);
    NewIndexDef("arujellemzo_azon", "cikkszam;jellemzokod", true, true, true, this);
    SetIndexName("arujellemzo_azon");
}

void FillJellemzoNev(TDBWArujellemzoCDS* values, TDBWAnyagjellemzoCDS* definitions, int mode) {
    if (!values || !definitions) return;
    // FindKey moves the definitions' cursor, so its row is kept in every mode; the values need
    // this only when the mode walks all their rows.
    AutoBookmark definitionsBack(definitions);
    std::unique_ptr<AutoBookmark> valuesBack;
    if (ModeWalksAllRows(mode)) valuesBack = std::make_unique<AutoBookmark>(values);
    ForRowsOfMode(values, mode, [&] {
        int code = values->jellemzokod->AsInteger();
        if (code == 0) values->jellemzonev->Clear();
        else if (definitions->FindKey({Variant(code)})) values->jellemzonev->SetAsString(definitions->jellemzonev->AsString());
        else values->jellemzonev->SetAsString("???");
    });
}
