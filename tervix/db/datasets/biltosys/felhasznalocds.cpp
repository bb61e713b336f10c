/*
 * Maps users to fields and keeps the typed password apart from the user record. The password lives
 * only in the derived field pwd; readRecord with the credential part turns it into a hash record,
 * while other parts take the base path.
 */
#include "tervix/db/datasets/biltosys/felhasznalocds.h"

#include <cstring>

#include "tervix/db/datasets/biltosys/passwordhash.h"

TDBWFelhasznaloCDS::TDBWFelhasznaloCDS(TComponent* owner, int recordType) : TSysStructCDS(owner, recordType) {
    auditFields();
    storedInt("felhasznalokod", 24, "Felhasználó kód"_a);
    storedText("rovidnev", 28, 9, "Rövid név"_a);
    storedText("felhasznalonev", 37, 51, "Név"_a);
    storedBytes("jelszo", 88, 9, "Jelszó"_a);
    storedInt("defaultjogkod", 97, "Alap jog"_a);
    storedShort("aktiv", 101, "Aktív"_a);
    derivedText("pwd", 8, "Jelszó"_a);
    derivedBool("deflogin", "login"_a);
    defaultIndex("felhasznalokod", "felhasznalokod", true);
}

void TDBWFelhasznaloCDS::recordToFields(const felhasznalo_rec* record) {
    TSysStructCDS::recordToFields(record);
    if (!record) return;
    // Cleared on each load, so a password typed for an earlier record cannot stay in the row.
    FieldByName("pwd")->Clear();
    FieldByName("deflogin")->SetAsBoolean((record->modositasido & 1) != 0);
}

bool TDBWFelhasznaloCDS::fieldsToRecord(felhasznalo_rec* record) {
    if (!TSysStructCDS::fieldsToRecord(record)) return false;
    // Has to follow the base copy, which handles jelszo as a stored field.
    std::memset(record->jelszo, 0, sizeof record->jelszo);
    TField* deflogin = FieldByName("deflogin");
    // The whole member becomes 0 or 1; an empty deflogin counts as false.
    record->modositasido = (!deflogin->IsNull() && deflogin->AsBoolean()) ? 1 : 0;
    return true;
}

bool TDBWFelhasznaloCDS::credentialRecord(jelszohash_rec& out) {
    std::memset(&out, 0, sizeof out);
    if (!hasCurrentRow()) return false;
    AnsiString pwd = FieldByName("pwd")->AsString();
    if (!pwhash::Hash(pwd.c_str(), out.jelszohash)) return false;
    // Set only after hashing succeeds, so a failed call leaves the user id at zero.
    out.felhasznalokod = FieldByName("felhasznalokod")->AsInteger();
    return true;
}

bool TDBWFelhasznaloCDS::readRecord(void* record, int partKey) {
    if (partKey == kCredentialPart) return record && credentialRecord(*static_cast<jelszohash_rec*>(record));
    return TSysStructCDS::readRecord(record, partKey);
}
