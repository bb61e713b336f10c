/*
 * Maps the module database catalogue to fields by fixed byte offsets and converts the period,
 * which shares the rogzitesido member, in both directions.
 */
#include "tervix/db/datasets/biltosys/adatbaziscds.h"

#include "tervix/db/datasets/recvalues.h"

TDBWAdatbazisCDS::TDBWAdatbazisCDS(TComponent* owner, int recordType) : TSysStructCDS(owner, recordType) {
    auditFields();
    storedInt("modulkod", 24, "Modulkód"_a);
    storedInt("adatbaziskod", 28, "Adatbáziskód"_a);
    storedInt("cegkod", 32, "Cégkód"_a);
    storedInt("defaultjogkod", 36, "Def.jog"_a);
    storedInt("workstatus", 40, "Státusz"_a);
    storedText("adatbazisnev", 44, 31, "Név"_a);
    storedText("eleresiut", 75, 79, "Útvonal"_a);
    derivedText("idoszak", 4, "Időszak"_a);
    defaultIndex("adatbazis_azon", "modulkod;adatbaziskod");
}

void TDBWAdatbazisCDS::recordToFields(const adatbazis_rec* record) {
    TSysStructCDS::recordToFields(record);
    if (!record) return;
    // The period is taken from the record itself, since idoszak is a derived field that the base
    // copy does not fill.
    FieldByName("idoszak")->SetAsString(PeriodOfMember(record->rogzitesido));
}

bool TDBWAdatbazisCDS::fieldsToRecord(adatbazis_rec* record) {
    if (!TSysStructCDS::fieldsToRecord(record)) return false;
    // Runs after the base copy, so the converted period is what stays in rogzitesido.
    record->rogzitesido = PeriodToMember(FieldByName("idoszak")->AsString());
    return true;
}
