// Collection codes of the parameter database (gyujtokod_rec, 10002), keyed by gyujtokod
// without regard to letter case, and the filling of their type names from the collection
// types of the system database.
#pragma once
#include "tervix/db/datasets/biltosys/gyujtotipuscds.h"
#include "tervix/db/datasets/fielddefs.h"
#include "tervix/db/records/param.h"

class TDBWGyujtokodCDS : public TStructCDS<gyujtokod_rec, dbrec::param::GYUJTOKOD> {
public:
    explicit TDBWGyujtokodCDS(TComponent* owner, int recordType = kRecordType);
    int fieldCount() const override { return 10; }

    AuditFields audit;
    TIntegerField* gyujtotipuskod;
    TStringField* gyujtokod;
    TStringField* gyujtonev;
    TStringField* gyujtotipusnev;  // filled by FillGyujtotipusNev
};

// gyujtotipusnev of a collection-code row (master, in edit) from the collection types
// (detail, searched over their current index): empty for type 0, the type's name when found,
// otherwise the type number followed by "?". Always lets the walk go on.
class GyujtotipusnevFiller : public MasterDetailCdsOper {
public:
    bool apply(TDataSet* master, TDataSet* detail) override;
};

// Mode 0 or 2: every row of the codes (each edited and posted); modes 1 and 3: the current row
// only, which the caller has in edit. Both datasets return to their rows.
void FillGyujtotipusNev(TDBWGyujtokodCDS* codes, TDBWGyujtotipusCDS* types, int mode);
