// The postal codes of the postal-code database (irszam_rec, 10000). The dataset numbers its
// rows in load order (id), which keeps rows of the same code and settlement apart in its index.
#pragma once
#include "tervix/db/datasets/fielddefs.h"
#include "tervix/db/records/irszam.h"

class TDBWIrszamCDS : public TStructCDS<irszam_rec, dbrec::irszam::IRSZAM> {
public:
    explicit TDBWIrszamCDS(TComponent* owner, int recordType = kRecordType);
    int fieldCount() const override { return 4; }
    // The copy, then id := the rows already in the dataset + 1.
    void recordToFields(const irszam_rec* record) override;
    TStringField* megye;
    TStringField* irszam;
    TStringField* helyseg;
    TIntegerField* id;
};
