/*
 * Defines the fields of the in-memory request for a bulk item change. Each field is tied to a
 * member of termekkarbantartas_rec by its offset, so the base class can copy a whole request
 * between record and row. Nothing is computed or checked here.
 */
#include "tervix/db/datasets/anyag/termekkarbantartascds.h"

#include "platform/sys/literal.h"

TTermekKarbantartasCDS::TTermekKarbantartasCDS(TComponent* owner, int recordType) : TStructCDS(owner, recordType) {
    using R = termekkarbantartas_rec;
    auto* d = &descriptors_;
    id = DefineIntegerField(this, d, "id", offsetof(R, id), "id");
    muvelet = DefineIntegerField(this, d, "muvelet", offsetof(R, muvelet), "muvelet");
    tartomany = DefineIntegerField(this, d, "tartomany", offsetof(R, tartomany), "tartomany");
    cikkszamtol = DefineStringField(this, d, "cikkszamtol", sizeof(R::cikkszamtol), offsetof(R, cikkszamtol),
                                    "cikkszamtól"_a);
    cikkszamig =
        DefineStringField(this, d, "cikkszamig", sizeof(R::cikkszamig), offsetof(R, cikkszamig), "cikkszámig"_a);
    cikkcsoport = DefineIntegerField(this, d, "cikkcsoport", offsetof(R, cikkcsoport), "cikkcsoport");
    afakulcsrol = DefineStringField(this, d, "afakulcsrol", sizeof(R::afakulcsrol), offsetof(R, afakulcsrol),
                                    "afakulcsrol");
    afakulcsra =
        DefineStringField(this, d, "afakulcsra", sizeof(R::afakulcsra), offsetof(R, afakulcsra), "afakulcsra");
    // The rows are keyed by id alone, and the index is made current at once, so requests are
    // walked in id order.
    NewIndexDef("id", "id", true, true, false, this);
    SetIndexName("id");
}
