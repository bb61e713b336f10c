// The banks (bank_rec, 10016).
#pragma once
#include "tervix/db/datasets/biltosys/sysstructcds.h"
#include "tervix/db/records/biltosys.h"

// Binds the shared system-record dataset to bank_rec and its record number, adding only a
// constructor.
class TDBWBankCDS : public TSysStructCDS<bank_rec, 10016> {
public:
    explicit TDBWBankCDS(TComponent* owner, int recordType = kRecordType);
};
