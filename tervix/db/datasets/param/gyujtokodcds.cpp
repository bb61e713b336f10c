/*
 * Binds collection codes to rows and fills in their type names, which the record does not store.
 * Conversion leaves the computed name field alone; a separate join looks up each row's type in a
 * second dataset and writes the name.
 */
#include "tervix/db/datasets/param/gyujtokodcds.h"

#include "platform/sys/format.h"
#include "platform/sys/literal.h"

TDBWGyujtokodCDS::TDBWGyujtokodCDS(TComponent* owner, int recordType) : TStructCDS(owner, recordType) {
    using R = gyujtokod_rec;
    audit = DefineAuditFields(this, &descriptors_);
    gyujtotipuskod = DefineIntegerField(this, &descriptors_, "gyujtotipuskod", offsetof(R, gyujtotipuskod),
                                        "Típus"_a);
    gyujtokod = DefineStringField(this, &descriptors_, "gyujtokod", sizeof(R::gyujtokod), offsetof(R, gyujtokod),
                                  "Kód"_a);
    gyujtonev = DefineStringField(this, &descriptors_, "gyujtonev", sizeof(R::gyujtonev), offsetof(R, gyujtonev),
                                  "Név"_a);
    gyujtotipusnev = DefineStringField(this, &descriptors_, "gyujtotipusnev", 31, kComputed, "Típus név"_a);
    NewIndexDef("gyujtokod", "gyujtokod", true, true, true, this);
    SetIndexName("gyujtokod");
}

bool GyujtotipusnevFiller::apply(TDataSet* master, TDataSet* detail) {
    // FindKey belongs to TClientDataSet, so a detail of another class is handled like a type that
    // was not found: type 7 then shows as 7 with a question mark.
    auto* types = dynamic_cast<TClientDataSet*>(detail);
    TField* name = master->FieldByName("gyujtotipusnev");
    int type = master->FieldByName("gyujtotipuskod")->AsInteger();
    if (type == 0) name->Clear();
    else if (types && types->FindKey({Variant(type)})) name->SetAsString(types->FieldByName("gyujtotipusnev")->AsString());
    else name->SetAsString(IntToStr(type) + "?");
    return true;
}

void FillGyujtotipusNev(TDBWGyujtokodCDS* codes, TDBWGyujtotipusCDS* types, int mode) {
    if (!codes || !types) return;
    GyujtotipusnevFiller filler;
    // Only modes 0 and 2 ask for the whole walk; any other number is handled as the current row.
    JoinRows(codes, types, filler, mode == 0 || mode == 2);
}
