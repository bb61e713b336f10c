// Currencies of the system database (deviza_rec, 10001), keyed by the national bank code.
// rogzitesido keeps the currency's importance (0 to 100).
#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "tervix/db/datasets/fielddefs.h"
#include "tervix/db/records/biltosys.h"

class TDBWDevizaCDS : public TStructCDS<deviza_rec, dbrec::biltosys::DEVIZA> {
public:
    explicit TDBWDevizaCDS(TComponent* owner, int recordType = kRecordType);

    int fieldCount() const override { return 10; }
    // fontossag := member 8 when from 0 to 100, otherwise 100.
    void recordToFields(const deviza_rec* record) override;
    // member 8 := fontossag.
    bool fieldsToRecord(deviza_rec* record) override;

    // The exchange unit of a currency: the row's valtasiegyseg found by code over the index
    // "mnbkod", 1 for a null code or a code no row carries. The current row is kept, and so
    // is an index given by field names; otherwise "mnbkod" stays the current index.
    int valtasiegyseg(const char* code);
    int valtasiegyseg(const AnsiString& code);
    // Every currency's exchange unit by code; the current row is kept.
    std::map<std::string, int32_t> valtasiegysegek();

    AuditFields audit;
    TStringField* mnbkod;
    TStringField* devizanev;
    TIntegerField* valtasiegysegField;
    TIntegerField* fontossag;
};
