// The catalogue of module databases (adatbazis_rec, 10005): which database of which module
// belongs to which company, where it lies and the right it gives by default. The period
// (idoszak) is kept as four characters in the rogzitesido member.
#pragma once
#include "tervix/db/datasets/biltosys/sysstructcds.h"
#include "tervix/db/records/biltosys.h"

class TDBWAdatbazisCDS : public TSysStructCDS<adatbazis_rec, 10005> {
public:
    explicit TDBWAdatbazisCDS(TComponent* owner, int recordType = kRecordType);
    void recordToFields(const adatbazis_rec* record) override;
    bool fieldsToRecord(adatbazis_rec* record) override;
};
