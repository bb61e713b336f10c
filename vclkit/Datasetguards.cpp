// The dataset scope guards.
#include "vclkit/Datasetguards.h"

#include "vclkit/Nulllist.h"

namespace {
// Enables, then empties the list, also when enabling raises.
template <class List, class Enable>
void EnableThenEmpty(List& list, Enable enable) {
    try {
        enable();
    } catch (...) {
        // The list is emptied before the exception travels on, so a later reset or destructor
        // finds no dataset to enable a second time.
        list.clear();
        throw;
    }
    list.clear();
}
// Builds a separate exception object from the four parts of the given one, so the kept error does
// not depend on how long the caught one lives.
std::unique_ptr<EReconcileError> CopyOf(const EReconcileError& e) {
    return std::make_unique<EReconcileError>(e.Message, e.Context, e.ErrorCode, e.PreviousError);
}
}  // namespace

// ---- EnableControlsGuard ----

EnableControlsGuard::EnableControlsGuard(TDataSet* ds, bool first) : dataSet(ds), disableFirst(first) {
    // With first false the guard takes the controls as already disabled by the caller: disabled
    // stays false, yet the end of the scope still enables them.
    if (dataSet && disableFirst) {
        dataSet->DisableControls();
        disabled = true;
    }
}

EnableControlsGuard::~EnableControlsGuard() {
    try {
        EnableControls();
    } catch (...) {
        // a destructor lets nothing escape; the dataset is dropped all the same
    }
    dataSet = nullptr;
}

void EnableControlsGuard::EnableControls() {
    // With disableFirst the flag pairs each enabling with one disabling, so a second call in a row
    // does nothing. Without it the flag is not consulted and a call goes straight to the dataset's
    // counter.
    if (dataSet && (!disableFirst || disabled)) {
        disabled = false;
        dataSet->EnableControls();
    }
}

void EnableControlsGuard::DisableControls() {
    if (dataSet && (!disableFirst || !disabled)) {
        dataSet->DisableControls();
        disabled = true;
    }
}

void EnableControlsGuard::reset(TDataSet* ds, bool) {
    // The old dataset is let go before it is enabled: if that raises, the guard holds nothing and
    // its destructor does not enable it again. A null ds leaves the guard empty.
    if (dataSet) {
        TDataSet* old = dataSet;
        dataSet = nullptr;
        if (!disableFirst || disabled) {
            disabled = false;
            old->EnableControls();
        }
    }
    if (ds) {
        dataSet = ds;
        if (disableFirst) {
            ds->DisableControls();
            disabled = true;
        }
    }
}

// ---- EnableControlsGuards ----

EnableControlsGuards::EnableControlsGuards(TDataSet* first, ...) {
    VCLKIT_NULL_LIST(TDataSet, first, list);
    dataSets = list;
    // A dataset listed twice is disabled twice here and enabled twice later, so its count still
    // comes out even.
    for (TDataSet* ds : dataSets) ds->DisableControls();
    disabled = true;
}

EnableControlsGuards::~EnableControlsGuards() {
    try {
        EnableControls();
    } catch (...) {
    }
    dataSets.clear();
}

void EnableControlsGuards::EnableControls() {
    // One flag stands for the whole list, so calling this by hand and then leaving the scope
    // enables the datasets once.
    if (!disabled) return;
    disabled = false;
    for (TDataSet* ds : dataSets) ds->EnableControls();
}

void EnableControlsGuards::DisableControls() {
    if (disabled) return;
    for (TDataSet* ds : dataSets) ds->DisableControls();
    disabled = true;
}

void EnableControlsGuards::reset() { EnableThenEmpty(dataSets, [this] { EnableControls(); }); }

// Forgets the datasets with their controls still disabled; enabling them becomes the caller's
// task.
void EnableControlsGuards::release() {
    disabled = false;
    dataSets.clear();
}

// ---- EmptyDisableCds ----

void EmptyDisableCds::Take(const std::vector<TClientDataSet*>& list) {
    for (TClientDataSet* ds : list) {
        dataSets.push_back(ds);
        // Disabled first, so that the bound controls do not follow the emptying.
        ds->DisableControls();
        ds->EmptyDataSet();
    }
    disabled = true;
}

EmptyDisableCds::EmptyDisableCds(TClientDataSet* first, ...) {
    VCLKIT_NULL_LIST(TClientDataSet, first, list);
    Take(list);
}

void EmptyDisableCds::add(TClientDataSet* first, ...) {
    VCLKIT_NULL_LIST(TClientDataSet, first, list);
    Take(list);
}

EmptyDisableCds::~EmptyDisableCds() {
    try {
        reset();
    } catch (...) {
    }
}

void EmptyDisableCds::enable() {
    if (!disabled) return;
    disabled = false;
    for (TClientDataSet* ds : dataSets) ds->EnableControls();
}

void EmptyDisableCds::reset() { EnableThenEmpty(dataSets, [this] { enable(); }); }

void EmptyDisableCds::release() {
    disabled = false;
    dataSets.clear();
}

// ---- DisableDBEditOnExit ----

DisableDBEditOnExit::DisableDBEditOnExit(TDBEdit* e) : edit(e) {
    // the base edit's exit event (a typed edit's own OnExit is another member)
    TWinControl* w = edit;
    // The edit must exist: its handler is read without a null check.
    savedOnExit = w->OnExit;
    w->OnExit = nullptr;
}

DisableDBEditOnExit::~DisableDBEditOnExit() {
    if (edit && savedOnExit) static_cast<TWinControl*>(edit)->OnExit = savedOnExit;
}

void DisableDBEditOnExit::restore() {
    // Clearing both members afterwards turns the destructor into a no-op, so a handler assigned
    // after restore is not overwritten.
    if (edit && savedOnExit) static_cast<TWinControl*>(edit)->OnExit = savedOnExit;
    edit = nullptr;
    savedOnExit = nullptr;
}

// ---- ReconcileError ----

ReconcileError::ReconcileError(const ReconcileError& other) : kind(other.kind) {
    if (other.error) error = CopyOf(*other.error);
}

ReconcileError::ReconcileError(const EReconcileError& e, TUpdateKind k) : error(CopyOf(e)), kind(static_cast<uint8_t>(k)) {}

void ReconcileError::set(const EReconcileError& e, TUpdateKind k) {
    // The copy is finished before anything is assigned: if it raises, the former error and kind
    // stay together. clear() resets the kind alone, so ask clean(), not the pointer, whether an
    // error is held.
    error = CopyOf(e);
    kind = static_cast<uint8_t>(k);
}

namespace {
void EditIfBrowsing(TDataSet* ds) {
    if (ds->State() == dsBrowse) ds->Edit();
}
// Posts an edit or insert that was already open before the call too, unlike EditIfBrowsing, which
// leaves such a state alone.
void PostIfEditing(TDataSet* ds) {
    if (ds->State() == dsEdit || ds->State() == dsInsert) ds->Post();
}
}  // namespace

bool WriteChosenPair(TField* codeField, const AnsiString& code, TField* nameField, const AnsiString& name) {
    if (!codeField || !codeField->DataSet()) return false;
    // last is the dataset still to be posted. With both fields in one dataset, a single edit and a
    // single post carry code and name together.
    TDataSet* last = codeField->DataSet();
    EditIfBrowsing(last);
    codeField->SetAsString(code);
    if (nameField && nameField->DataSet()) {
        if (nameField->DataSet() != last) {
            PostIfEditing(last);
            last = nameField->DataSet();
            EditIfBrowsing(last);
        }
        nameField->SetAsString(name);
    }
    PostIfEditing(last);
    return true;
}
