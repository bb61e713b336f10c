// The row selector.
#include "vclkit/Rowselector.h"

#include "vclkit/Datasetguards.h"

// Stores the pointers and does nothing else, so Bind has to come after it.
void RowSelector::init(TClientDataSet* source, TClientDataSet* target, TComponent* c1, TComponent* c2, TComponent*,
                       TComponent*, TComponent* c5, TComponent* c6) {
    sourceDataSet = source;
    targetDataSet = target;
    addButton = c1;
    removeButton = c2;
    sourceGrid = c5;
    targetGrid = c6;
}

void RowSelector::Bind() {
    if (!sourceDataSet || !targetDataSet) return;
    // The handler keeps a plain pointer to this selector, which must therefore live as long as the
    // bound controls can fire.
    TNotifyEvent handler = [this](TObject* sender) { OnMove(sender); };
    for (TComponent* c : {addButton, removeButton, sourceGrid, targetGrid})
        if (c) BindOnClick(c, handler);
}

void RowSelector::BindOnClick(TComponent* component, TNotifyEvent handler) {
    // TBitBtn and TSpeedButton are buttons of the class library's TButton family here
    if (auto* b = dynamic_cast<TButton*>(component)) b->OnClick = std::move(handler);
    else if (auto* g = dynamic_cast<TDBGrid*>(component)) g->OnDblClick = std::move(handler);
}

void RowSelector::OnMove(TObject* sender) {
    // the controls of both datasets come back also when a move fails
    EnableControlsGuards quiet(sourceDataSet, targetDataSet, static_cast<TDataSet*>(nullptr));
    // The null test stops an unset control from matching a null sender.
    auto is = [sender](TComponent* c) { return c && c == sender; };
    if (is(addButton) || is(sourceGrid)) Move(moveToTarget);
    else if (is(removeButton) || is(targetGrid)) Move(moveToSource);
}

void RowSelector::CopyRow(TDataSet* from, TDataSet* to, bool skipKeys) {
    for (int i = from->FieldCount() - 1; i >= 0; --i) {
        TField* f = from->Fields(i);
        TField* t = to->FindField(f->FieldName);
        // Fields the target lacks are passed over, so the two datasets need not have the same
        // structure.
        if (!t || (skipKeys && (t->ProviderFlags & pfInKey))) continue;
        t->SetValue(f->Value());
    }
}

void RowSelector::Move(Movements movement) {
    TClientDataSet* from = nullptr;
    TClientDataSet* to = nullptr;
    switch (movement) {
        case moveToTarget: case moveAllToTarget: from = sourceDataSet; to = targetDataSet; break;
        case moveToSource: case moveAllToSource: from = targetDataSet; to = sourceDataSet; break;
        default: return;
    }
    // Reached with a null pointer when a dataset was never set, since Move can be called without
    // Bind.
    if (!from || !to) return;
    // a row whose copy cannot be posted is not left half-made in the other dataset
    auto moveOne = [from, to] {
        // The copy is posted before the original is deleted, so an error on the way leaves the row
        // in its own dataset. The rethrow also ends a move of all rows at the failed one.
        to->Append();
        try {
            CopyRow(from, to);
            to->Post();
        } catch (...) {
            if (to->State() == dsInsert) to->Cancel();
            throw;
        }
        from->Delete();
    };
    if (movement == moveToTarget || movement == moveToSource) {
        // An empty dataset or one without a current row has nothing to move.
        if (from->RecordCount() < 1 || from->RecNo() < 1) return;
        moveOne();
        return;
    }
    // Deleting the current row brings up the next one, so the loop gets to the end without calling
    // Next.
    from->First();
    while (!from->Eof()) moveOne();
}
