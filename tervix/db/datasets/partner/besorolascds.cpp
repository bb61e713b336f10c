/*
 * Defines the fields and indexes of two datasets and lets the code list supply names to a
 * partner's rows. The constructors tie stored fields to record offsets, while besorolasnev and
 * selected of the partner rows are computed and have no place in the record. FillBesorolasNev
 * names rows that already exist; CompletePartnerBesorolas adds the absent ones and names only
 * those, so a fully named check list needs both.
 */
#include "tervix/db/datasets/partner/besorolascds.h"

#include "platform/sys/literal.h"
#include "tervix/db/datasets/anyag/rowmodes.h"

TDBWBesorolasCDS::TDBWBesorolasCDS(TComponent* owner, int recordType) : TStructCDS(owner, recordType) {
    using R = besorolas_rec;
    audit = DefineAuditFields(this, &descriptors_);
    besorolaskod = DefineIntegerField(this, &descriptors_, "besorolaskod", offsetof(R, besorolaskod), "Kód"_a);
    besorolasnev = DefineStringField(this, &descriptors_, "besorolasnev", sizeof(R::besorolasnev),
                                     offsetof(R, besorolasnev), "Név"_a);
    NewIndexDef("besorolaskod", "besorolaskod", true, true, false, this);
    SetIndexName("besorolaskod");
}

TDBWPartnerbesorolasCDS::TDBWPartnerbesorolasCDS(TComponent* owner, int recordType) : TStructCDS(owner, recordType) {
    using R = partnerbesorolas_rec;
    auto* d = &descriptors_;
    besorolaskod = DefineIntegerField(this, d, "besorolaskod", offsetof(R, besorolaskod), "Besorolás kód"_a);
    partnerkod = DefineStringField(this, d, "partnerkod", sizeof(R::partnerkod), offsetof(R, partnerkod), "Partner kód"_a);
    besorolasnev = DefineStringField(this, d, "besorolasnev", 31, kComputed, "Besorolás név"_a);
    selected = DefineBooleanField(this, d, "selected", kComputed, "Kiválasztva"_a);
    NewIndexDef("partnerbesorolas_azon", "partnerkod;besorolaskod", true, true, true, this);
    SetIndexName("partnerbesorolas_azon");
}

void FillBesorolasNev(TDBWPartnerbesorolasCDS* classifications, TDBWBesorolasCDS* codes, int mode) {
    if (!classifications || !codes) return;
    AutoBookmark codesBack(codes);
    // Only a walk over all rows moves this cursor, so the single-row modes pass null here.
    AutoBookmark rowBack(ModeWalksAllRows(mode) ? classifications : nullptr);
    ForRowsOfMode(classifications, mode, [&] {
        if (codes->FindKey({Variant(classifications->besorolaskod->AsInteger())}))
            classifications->besorolasnev->SetAsString(codes->besorolasnev->AsString());
        else
            classifications->besorolasnev->SetAsString("???");
    });
}

void CompletePartnerBesorolas(TDBWPartnerbesorolasCDS* classifications, TDBWBesorolasCDS* codes,
                              const AnsiString& partnerkod) {
    if (!classifications || !codes) return;
    AutoBookmark codesBack(codes);
    // Ticking must come before the loop, or the appended rows would be ticked too. It ignores
    // partnerkod, so the dataset should hold the rows of this partner alone.
    ForRowsOfMode(classifications, 0, [&] { classifications->selected->SetAsBoolean(true); });
    // FindKey below gives partner and then code, the key order of this index, which stays selected
    // after the return.
    classifications->SetIndexName("partnerbesorolas_azon");
    for (codes->First(); !codes->Eof(); codes->Next()) {
        int code = codes->besorolaskod->AsInteger();
        // With codes 1, 2 and 3 and a partner having 2, the row of 2 keeps its tick and 1 and 3
        // are appended unticked.
        if (classifications->FindKey({Variant(partnerkod), Variant(code)})) continue;
        classifications->Append();
        classifications->besorolaskod->SetAsInteger(code);
        classifications->partnerkod->SetAsString(partnerkod);
        classifications->besorolasnev->SetAsString(codes->besorolasnev->AsString());
        classifications->selected->SetAsBoolean(false);
        classifications->Post();
    }
}
