// TClientDataSet: the in-memory dataset. Rows are kept in compact byte records; every index in
// use is a sorted list of row ids kept up to date on each post and delete; a filter text is
// compiled once into an expression tree. Clones made with CloneCursor share the rows and have
// their own position, index, range and filter.
#pragma once
#include <initializer_list>
#include <memory>

#include "platform/vcl/db.h"

TERVIX_EXCEPTION(EDBClient, EDatabaseError);

namespace vcl_detail {
struct Store;
}

// The whole data of a dataset (structure and every row, whatever the filter or range) as one
// value: assigning it to a dataset replaces that dataset's data with a copy.
class TDataPacket {
public:
    TDataPacket() = default;
    bool IsEmpty() const { return !store_; }

private:
    friend class TClientDataSet;
    std::shared_ptr<const vcl_detail::Store> store_;
};

class TClientDataSet : public TDataSet {
public:
    explicit TClientDataSet(TComponent* owner);
    ~TClientDataSet() override;

    // Creates the empty in-memory data from FieldDefs (or, when FieldDefs is empty, from the
    // stored persistent fields) and opens the dataset.
    void CreateDataSet();
    // Deletes every row (of every clone of the data).
    void EmptyDataSet();

    // ---- indexes ----
    TIndexDefs* IndexDefs() { return &indexDefs_; }
    AnsiString IndexName() const { return indexName_; }
    void SetIndexName(const AnsiString& name);  // "" or "DEFAULT_ORDER": the order of the rows
    AnsiString IndexFieldNames() const { return indexFieldNames_; }
    void SetIndexFieldNames(const AnsiString& names);  // "a;b", ascending, case-sensitive
    int IndexFieldCount() const;
    TField* IndexFields(int i) const;

    // Key search on the current index (values for its leading fields).
    bool FindKey(std::initializer_list<Variant> keys);
    void FindNearest(std::initializer_list<Variant> keys);
    // Ranges over the current index: the rows whose leading index fields lie between the keys
    // (both inclusive; fewer keys than fields compare the leading fields only).
    void SetRange(std::initializer_list<Variant> startKeys, std::initializer_list<Variant> endKeys);
    void SetRangeStart();  // dsSetKey: field assignments give the start key
    void SetRangeEnd();    // dsSetKey: field assignments give the end key
    void ApplyRange();
    void CancelRange();
    bool RangeActive() const;

    // ---- aggregates ----
    bool AggregatesActive() const { return aggregatesActive_; }
    void SetAggregatesActive(bool on);
    // Where the current row stands in its group of the given level of the current index; empty
    // while aggregates are off; EDatabaseError beyond GroupingLevel().
    TGroupPosInds GetGroupState(int level) const;
    // The deepest grouping the current index supports: its definition's GroupingLevel or the
    // deepest active aggregate on it, at most its field count.
    int GroupingLevel() const;

    // ---- data ----
    TDataPacket Data() const;
    void SetData(const TDataPacket& data);
    // Our own packet format; LoadFromFile raises EDBClient on a file that is not one (its rows
    // over 16 MiB included), and the dataset keeps what it held.
    void SaveToFile(const AnsiString& fileName) const;
    void LoadFromFile(const AnsiString& fileName);

    // Shares the source's data. reset: own index, range, filter and filter event cleared;
    // keepSettings: this dataset's own settings stay as they are; neither: the index, range,
    // filter settings and filter event are taken from the source.
    void CloneCursor(TClientDataSet* source, bool reset, bool keepSettings = false);

protected:
    void OpenData() override;
    Variant AggregateValue(const TAggregateField* field) const override;

private:
    void SelectOrder();
    void EditRangeKey(bool end);
    TIndexDefs indexDefs_;
    AnsiString indexName_;
    AnsiString indexFieldNames_;
    bool aggregatesActive_ = false;
};
