// TDataSource and TDataLink: how controls hear of a dataset's changes.
#include <algorithm>

#include "platform/vcl/db.h"

// Dropping the dataset first lets the links hear that they are inactive while they still have a
// source. Each SetDataSource(nullptr) then takes the link out of links_, which is what ends the
// loop.
TDataSource::~TDataSource() {
    SetDataSet(nullptr);
    while (!links_.empty()) links_.back()->SetDataSource(nullptr);
}

void TDataSource::SetDataSet(TDataSet* ds) {
    if (ds == dataSet_) return;
    if (dataSet_) {
        auto& v = dataSet_->sources_;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
    dataSet_ = ds;
    if (ds) ds->sources_.push_back(this);
    // Works on a copy, since a link that reacts by attaching or detaching would change links_
    // under the loop.
    std::vector<TDataLink*> links = links_;
    for (TDataLink* l : links) l->Notify(deUpdateState, nullptr, 0);
    if (OnStateChange) OnStateChange(this);
}

// A disabled source reports dsInactive even while its dataset is open, so links treat both cases
// alike.
TDataSetState TDataSource::State() const {
    return (dataSet_ && enabled_) ? dataSet_->State() : dsInactive;
}

void TDataSource::SetEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    // Calls the links directly, because Notify drops events once enabled_ is false and the links
    // would not hear of the switch-off.
    std::vector<TDataLink*> links = links_;
    for (TDataLink* l : links) l->Notify(deUpdateState, nullptr, 0);
}

void TDataSource::Notify(TDataEvent event, TField* field, int info) {
    if (!enabled_) return;
    std::vector<TDataLink*> links = links_;
    // Handled before the State() test below, since the change to inactive must reach the links
    // too.
    if (event == deUpdateState) {
        for (TDataLink* l : links) l->Notify(event, field, info);
        if (OnStateChange) OnStateChange(this);
        return;
    }
    if (State() == dsInactive) return;
    for (TDataLink* l : links) l->Notify(event, field, info);
    switch (event) {
    case deFieldChange:
        if (OnDataChange) OnDataChange(this, field);
        break;
    case deRecordChange: case deDataSetChange: case deDataSetScroll: case deLayoutChange:
        // A null field stands for the whole record rather than one field.
        if (OnDataChange) OnDataChange(this, nullptr);
        break;
    case deUpdateRecord:
        if (OnUpdateData) OnUpdateData(this);
        break;
    default: break;
    }
}

TDataLink::~TDataLink() { SetDataSource(nullptr); }

void TDataLink::SetDataSource(TDataSource* src) {
    if (src == source_) return;
    if (source_) {
        auto& v = source_->links_;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
    source_ = src;
    if (src) src->links_.push_back(this);
    // Recomputes active_ and editing_ for the new source; with a null source both become false.
    Notify(deUpdateState, nullptr, 0);
}

bool TDataLink::Active() const { return source_ && source_->State() != dsInactive; }

bool TDataLink::Editing() const { return editing_; }

bool TDataLink::Edit() {
    if (!ReadOnly && source_ && source_->AutoEdit && source_->State() == dsBrowse) source_->DataSet()->Edit();
    // A link made writable while its dataset was already editing has not heard a state change
    // since: it takes the state now, or the control's input would be dropped.
    if (!editing_ && !ReadOnly && Active()) Notify(deUpdateState, nullptr, 0);
    // The answer is editing_, which Notify sets when the dataset's state change arrives, so an
    // edit that did not start gives false.
    return editing_;
}

void TDataLink::UpdateRecord() {
    // While updating_ is set, Notify skips RecordChanged, so the control's own write does not
    // reload it halfway. The flag is cleared on an exception too, or the control would stay deaf
    // to later changes.
    updating_ = true;
    try {
        UpdateData();
    } catch (...) {
        updating_ = false;
        throw;
    }
    updating_ = false;
}

void TDataLink::Notify(TDataEvent event, TField* field, int info) {
    switch (event) {
    case deUpdateState: {
        bool active = Active();
        if (active != active_) {
            active_ = active;
            ActiveChanged();
        }
        // The source is read only when active is true, which implies that there is one.
        bool editing = active && !ReadOnly && (source_->State() == dsEdit || source_->State() == dsInsert);
        if (editing != editing_) {
            editing_ = editing;
            EditingChanged();
        }
        break;
    }
    case deFieldChange: case deRecordChange:
        if (!updating_) RecordChanged(field);
        break;
    case deDataSetChange: DataSetChanged(); break;
    case deDataSetScroll: DataSetScrolled(info); break;
    case deLayoutChange: LayoutChanged(); break;
    case deUpdateRecord: UpdateRecord(); break;
    case deCheckBrowseMode: CheckBrowseMode(); break;
    case deFocusControl: FocusControl(field); break;
    }
}
