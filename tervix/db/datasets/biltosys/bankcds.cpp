/*
 * Maps the bank record to fields by fixed byte offsets; the base class does the copying in both
 * directions.
 */
#include "tervix/db/datasets/biltosys/bankcds.h"

TDBWBankCDS::TDBWBankCDS(TComponent* owner, int recordType) : TSysStructCDS(owner, recordType) {
    auditFields();
    storedInt("bankkod", 24, "Kód"_a);
    // Each offset is the previous one plus its width (28 + 51 = 79), so changing a width moves
    // every later member.
    storedText("banknev", 28, 51, "Név"_a);
    storedText("rovidnev", 79, 21, "Rövidnév"_a);
    storedText("varos", 100, 31, "Város"_a);
    storedText("iranyitoszam", 131, 11, "Ir.szám"_a);
    storedText("utcahazszam", 142, 31, "Utca"_a);
    storedText("orszag", 173, 31, "Ország"_a);
    storedText("orszagkod", 204, 3, "Ország kód"_a);
    storedText("swift", 207, 12, "SWIFT"_a);
    defaultIndex("bankkod", "bankkod");
}
