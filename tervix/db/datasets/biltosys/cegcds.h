// The companies (ceg_rec, 10017). The bank account is shown as three groups of 8 characters
// (bankszla1 to bankszla3); the reserve members hold the GLN (tiltakozom1) and the period and
// state (tiltakozom2: characters 1-4 the year, character 5 the state digit).
#pragma once
#include "tervix/db/datasets/biltosys/sysstructcds.h"
#include "tervix/db/records/biltosys.h"

class TDBWCegCDS : public TSysStructCDS<ceg_rec, 10017> {
public:
    explicit TDBWCegCDS(TComponent* owner, int recordType = kRecordType);
    void recordToFields(const ceg_rec* record) override;
    bool fieldsToRecord(ceg_rec* record) override;
};
