// Editing a list dataset through a one-row edit dataset of the same class: the edit row is
// appended to the list (13), written over the list's current row (14), the current row is
// deleted (15) or the edit row is dropped (5). A derived editor checks and completes the row
// before it is posted (`validate`), may ask before a delete (`confirmDelete`) and may adjust the
// copied row (`afterCopy`). A refused row, or one the list's unique index refuses, is cancelled
// and leaves the edit row as the user typed it.
#pragma once
#include "platform/vcl/db.h"
#include "platform/vcl/dbclient.h"
#include "tervix/db/datasets/vcldbutil.h"
#include "tervix/forms/modulebinding.h"

enum CDSRowOperation : int { roCancel = 5, roAdd = 13, roModify = 14, roDelete = 15 };

template <class CDS>
class CDSRowEditor {
public:
    CDSRowEditor(CDS* edit, CDS* list, TDataSource* listSource, bool clearAfter = true)
        : clearAfter(clearAfter), edit_(edit), list_(list), listSource_(listSource) {}
    virtual ~CDSRowEditor() = default;
    CDSRowEditor(const CDSRowEditor&) = delete;
    CDSRowEditor& operator=(const CDSRowEditor&) = delete;

    // Checks (and completes) the list row in edit; false refuses it.
    virtual bool validate(CDS*) { return true; }
    virtual bool confirmDelete() { return true; }
    // Runs after the edit row was copied into the list row.
    virtual void afterCopy() {}

    // One of the operations above; true when it was done.
    bool runOperation(int operation) {
        bool ok = false;
        DisableDataChange quiet(listSource_);
        try {
            switch (operation) {
            case roAdd:
            case roModify:
                if (edit_->State() == dsEdit || edit_->State() == dsInsert) edit_->Post();
                if (operation == roModify && list_->RecordCount() == 0) break;
                if (operation == roAdd) list_->Append();
                else list_->Edit();
                CopyFieldValues(list_, edit_, true);
                afterCopy();
                if (validate(list_)) {
                    list_->Post();
                    ok = true;
                }
                break;
            case roDelete:
                if (list_->RecordCount() == 0) return true;
                if (confirmDelete()) {
                    list_->Delete();
                    ok = true;
                }
                break;
            case roCancel:
                clear();
                return true;
            default:
                break;
            }
        } catch (const EDatabaseError&) {
            ok = false;
        }
        if (!ok) {
            if (list_->State() == dsEdit || list_->State() == dsInsert) list_->Cancel();
            return false;
        }
        if (clearAfter) clear();
        return true;
    }

    bool clearAfter;

protected:
    void clear() {
        if (edit_->State() == dsEdit || edit_->State() == dsInsert) edit_->Cancel();
        if (clearAfter) {
            edit_->EmptyDataSet();
            return;
        }
        if (edit_->RecordCount() == 0) return;
        edit_->Edit();
        for (int i = 0; i < edit_->FieldCount(); ++i)
            if (!edit_->Fields(i)->ReadOnly) edit_->Fields(i)->Clear();
        edit_->Post();
    }

    CDS* edit_;
    CDS* list_;
    TDataSource* listSource_;
};
