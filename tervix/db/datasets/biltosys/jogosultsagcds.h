// The rights of users on module databases (jogosultsag_rec, 10008). The login also fills one
// with a row per catalogue database (user 0, the database's default right).
#pragma once
#include "tervix/db/datasets/biltosys/sysstructcds.h"
#include "tervix/db/records/biltosys.h"

class TDBWJogosultsagCDS : public TSysStructCDS<jogosultsag_rec, 10008> {
public:
    explicit TDBWJogosultsagCDS(TComponent* owner, int recordType = kRecordType);
};
