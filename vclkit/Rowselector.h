// RowSelector: the two-list picker of the list dialogs. Rows move between a source and a target
// client dataset by an add and a remove button and by double clicks on the two grids: a copy of
// the row is appended to the other dataset and the row is deleted from its own.
#pragma once
#include "platform/vcl/dbclient.h"
#include "platform/vcl/dbgrids.h"
#include "platform/vcl/stdctrls.h"

class RowSelector : public TObject {
public:
    enum Movements { moveToTarget = 0, moveToSource = 1, moveAllToTarget = 2, moveAllToSource = 3 };

    RowSelector() = default;
    void init(TClientDataSet* source, TClientDataSet* target, TComponent* c1, TComponent* c2, TComponent* c3,
              TComponent* c4, TComponent* c5, TComponent* c6);
    // Binds the buttons and grids that are set to OnMove, only when both datasets are set.
    void Bind();
    void BindOnClick(TComponent* component, TNotifyEvent handler);
    void OnMove(TObject* sender);
    void Move(Movements movement);
    // Copies the from row's fields into the same-named fields of the to row (last to first);
    // skipKeys leaves out target fields flagged as key fields for the provider.
    static void CopyRow(TDataSet* from, TDataSet* to, bool skipKeys = false);

    TComponent* addButton = nullptr;
    TComponent* removeButton = nullptr;
    TComponent* sourceGrid = nullptr;
    TComponent* targetGrid = nullptr;
    TClientDataSet* sourceDataSet = nullptr;
    TClientDataSet* targetDataSet = nullptr;
};
