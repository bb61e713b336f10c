/*
 * Maps user rights to four integers at fixed offsets; the key joins module, database and user,
 * leaving jogkod as the value.
 */
#include "tervix/db/datasets/biltosys/jogosultsagcds.h"

TDBWJogosultsagCDS::TDBWJogosultsagCDS(TComponent* owner, int recordType) : TSysStructCDS(owner, recordType) {
    auditFields();
    storedInt("modulkod", 24, "Modulkód"_a);
    storedInt("adatbaziskod", 28, "Adatbáziskód"_a);
    storedInt("felhasznalokod", 32, "Felhasználó"_a);
    storedInt("jogkod", 36, "Jog"_a);
    defaultIndex("jogosultsag_azon", "modulkod;adatbaziskod;felhasznalokod");
}
