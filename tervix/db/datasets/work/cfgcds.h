// One page of operating parameters of the settings screen, as in-memory rows (record type 0).
#pragma once
#include <cstdint>

#include "tervix/db/datasets/fielddefs.h"

struct cfg_rec {
    int32_t kod;    // code within its page; 0 ends a table of rows
    int32_t modul;  // module index
    int32_t tipus;  // 1 text, 3 integer, 5 logical ("true" or "false")
    char ertek[51];
    char nev[51];
    char toltelek[6];  // no field; 0 in every built-in row
};
static_assert(sizeof(cfg_rec) == 120);

class TCfgCDS : public TStructCDS<cfg_rec, 0> {
public:
    explicit TCfgCDS(TComponent* owner, int recordType = kRecordType);
    int fieldCount() const override { return 5; }

    TIntegerField* kod;
    TIntegerField* modul;
    TIntegerField* tipus;
    TStringField* ertek;
    TStringField* nev;
};

// One row per entry of the table up to the first whose kod is 0 (append, convert, post); the
// dataset is not emptied first. Returns 0.
int AppendCfgRows(TCfgCDS* dataSet, const cfg_rec* table);
