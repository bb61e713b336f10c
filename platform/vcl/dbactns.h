// The class library's standard dataset actions: post, insert, delete, refresh, cancel and the
// four moves, each working on the dataset of a data source given as the target. Enabled follows
// the dataset: post and cancel while it is edited, insert and refresh while it is open, delete
// while it has rows, first and prior unless at the first row, next and last unless at the last.
#pragma once
#include "platform/vcl/actions.h"

class TDataSource;
class TDataSet;

enum TDataSetActionKind { dakPost, dakInsert, dakDelete, dakRefresh, dakCancel, dakFirst, dakPrior, dakNext, dakLast };

class TDataSetAction : public TAction {
public:
    TDataSetAction(TComponent* owner, TDataSetActionKind kind) : TAction(owner), Kind(kind) {}
    TDataSetActionKind Kind;
    // The source used when no target is given.
    TDataSource* DataSource = nullptr;
    // A data source with a dataset.
    bool HandlesTarget(TObject* target) override;
    void ExecuteTarget(TObject* target) override;
    void UpdateTarget(TObject* target) override;

private:
    TDataSet* DataSetOf(TObject* target) const;
};
