// Small types the invoicing and stock operations and the modules' forms share: the item-name
// store that keeps one row per item code, the operator that stamps integer fields on every
// row, and the instances of the record-dataset templates for the records these operations
// move. The pad rounding and currency (SzamlatombKerekites, SzamlatombDeviza) and the row
// scaling (ScaleOperation) are the invoice datasets' and the dataset helpers' own.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/sys/ansistring.h"
#include "platform/sys/datetime.h"
#include "tervix/db/datasets/anyag/arutorzscds.h"
#include "tervix/db/datasets/anyag/cikknevcds.h"
#include "tervix/db/datasets/anyag/raktartorzscds.h"
#include "tervix/db/datasets/cdsrecstore.h"
#include "tervix/db/datasets/vcldbutil.h"
#include "tervix/db/engine/keymanip.h"
#include "tervix/db/engine/recselector.h"
#include "tervix/db/records/anyag.h"

// Item names of document lines, one row per item code (codes compared without regard to
// case). With row limit -1 a received record overwrites the current row, as every dataset
// store does.
class CikknevCDSStore : public CDSRecStore<cikknev_rec, 0> {
public:
    CikknevCDSStore(TCikknevCDS* dataSet, int rowLimit = 0);
    bool receive(const void* record, int partKey) override;
};

// Stamps fixed values on two or three integer fields of a row (a document's raktarkod and
// tetelszam on all its lines, through ApplyToAllRows). The fourth value is held unused.
class IntegerFieldsAssignOperator : public CdsFieldsOperator<TIntegerField> {
public:
    IntegerFieldsAssignOperator(long first, long second, long third = 0, long fourth = 0)
        : first_(first), second_(second), third_(third), fourth_(fourth) {}
    bool apply(TIntegerField* first, TIntegerField* second) override;
    bool apply(TIntegerField* first, TIntegerField* second, TIntegerField* third) override;

private:
    long first_, second_, third_, fourth_;
};

// "%hu" of the number.
AnsiString WordToText(uint16_t value);
// The date-time plus a number of days (a payment deadline).
inline TDateTime DatePlusDays(const TDateTime& date, int days) { return date + days; }

// The template instances of the stock records these operations move.
using LocalCikknevCds = LocalCds<TCikknevCDS>;
using LocalRaktartorzsCds = LocalCds<TDBWRaktartorzsCDS>;
using LocalArutorzsCds = LocalCds<TDBWArutorzsCDS>;
using RaktartorzsCDSStore = CDSRecStore<raktartorzs_rec, dbrec::anyag::RAKTARTORZS>;
using ArutorzsCikkszamKey = TypedSingleRecSelector<char[17], dbrec::anyag::ARUTORZS, dbrec::anyag::K_ARUTORZS_CIKKSZAM,
                                                   ByteStructManipS<17>>;

// Collects the records it receives in a vector (the reads of a whole invoice or document
// that an operation only walks, without an editing dataset).
template <class Rec>
class RecordListStore : public RecStore {
public:
    explicit RecordListStore(int recordType) : RecStore(recordType, static_cast<int>(sizeof(Rec))) {}
    bool receive(const void* record, int) override {
        rows.push_back(*static_cast<const Rec*>(record));
        return true;
    }
    std::vector<Rec> rows;
};
