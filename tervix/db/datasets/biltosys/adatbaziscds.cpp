#include "tervix/db/datasets/biltosys/adatbaziscds.h"

#include <cstring>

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
    // The four bytes as a text; a leading year from 1 to 3000 makes it the period.
    char text[5] = {};
    std::memcpy(text, &record->rogzitesido, 4);
    int year = 0, digits = 0;
    while (digits < 4 && text[digits] >= '0' && text[digits] <= '9') year = year * 10 + (text[digits++] - '0');
    TField* idoszak = FieldByName("idoszak");
    if (digits > 0 && year >= 1 && year <= 3000) idoszak->SetAsString(AnsiString(text));
    else idoszak->Clear();
}

bool TDBWAdatbazisCDS::fieldsToRecord(adatbazis_rec* record) {
    if (!TSysStructCDS::fieldsToRecord(record)) return false;
    AnsiString idoszak = FieldByName("idoszak")->AsString();
    char packed[4] = {};
    std::memcpy(packed, idoszak.c_str(), std::min<size_t>(4, idoszak.Length()));
    std::memcpy(&record->rogzitesido, packed, 4);
    return true;
}
