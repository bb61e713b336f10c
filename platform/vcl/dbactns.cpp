/*
 * Runs the standard commands on the dataset behind a data source and sets whether each is enabled.
 * Both paths find the dataset through one lookup; without a dataset, executing does nothing and
 * updating disables the action.
 */
#include "platform/vcl/dbactns.h"

#include "platform/vcl/db.h"

TDataSet* TDataSetAction::DataSetOf(TObject* target) const {
    // A given target that is not a data source yields null; DataSource steps in only when target
    // itself is null.
    auto* src = dynamic_cast<TDataSource*>(target ? target : DataSource);
    return src ? src->DataSet() : nullptr;
}

bool TDataSetAction::HandlesTarget(TObject* target) { return DataSetOf(target) != nullptr; }

void TDataSetAction::ExecuteTarget(TObject* target) {
    TDataSet* ds = DataSetOf(target);
    if (!ds) return;
    switch (Kind) {
        case dakPost: ds->Post(); break;
        case dakInsert: ds->Insert(); break;
        case dakDelete: ds->Delete(); break;
        case dakRefresh: ds->Refresh(); break;
        case dakCancel: ds->Cancel(); break;
        case dakFirst: ds->First(); break;
        case dakPrior: ds->Prior(); break;
        case dakNext: ds->Next(); break;
        case dakLast: ds->Last(); break;
    }
}

void TDataSetAction::UpdateTarget(TObject* target) {
    TDataSet* ds = DataSetOf(target);
    if (!ds || !ds->Active()) {
        Enabled = false;
        return;
    }
    const bool editing = ds->State() == dsEdit || ds->State() == dsInsert;
    switch (Kind) {
        case dakPost:
        case dakCancel: Enabled = editing; break;
        case dakInsert:
        case dakRefresh: Enabled = true; break;
        case dakDelete: Enabled = !ds->IsEmpty(); break;
        case dakFirst:
        // A record being edited keeps these moves enabled even at the first row.
        case dakPrior: Enabled = !ds->Bof() || editing; break;
        case dakNext:
        case dakLast: Enabled = !ds->Eof() || editing; break;
    }
}
