// Scope guards over the counted disabling of a dataset's controls: while a guard lives, the
// controls bound to its datasets neither repaint nor follow the current row; when it goes out of
// scope, normally or through an exception, they are enabled again. Also: an edit whose exit event
// is held back, and a kept copy of a client dataset's last reconcile error.
#pragma once
#include <memory>
#include <vector>

#include "platform/vcl/dbclient.h"
#include "platform/vcl/dbctrls.h"
#include "platform/vcl/dbreconcile.h"

// Clears a dataset's after-scroll and before-scroll handlers for the guard's scope (a walk that
// must not run them row by row); at the end each handler that was set is put back.
class DisableOnScroll {
public:
    explicit DisableOnScroll(TDataSet* dataSet) : dataSet_(dataSet) {
        if (!dataSet_) return;
        after_ = std::move(dataSet_->AfterScroll);
        before_ = std::move(dataSet_->BeforeScroll);
        dataSet_->AfterScroll = nullptr;
        dataSet_->BeforeScroll = nullptr;
    }
    ~DisableOnScroll() {
        if (!dataSet_) return;
        if (after_) dataSet_->AfterScroll = std::move(after_);
        if (before_) dataSet_->BeforeScroll = std::move(before_);
    }
    DisableOnScroll(const DisableOnScroll&) = delete;
    DisableOnScroll& operator=(const DisableOnScroll&) = delete;

private:
    TDataSet* dataSet_;
    TDataSetNotifyEvent after_;
    TDataSetNotifyEvent before_;
};

// Suspends a control's click handler for the guard's scope (setting a radio button or a check
// box from the data must not run what a user's click runs); the handler is put back at the end.
template <class T>
class PauseOnClick {
public:
    explicit PauseOnClick(T* control) : control_(control) {
        if (!control_) return;
        held_ = std::move(control_->OnClick);
        control_->OnClick = nullptr;
    }
    ~PauseOnClick() {
        if (control_ && held_) control_->OnClick = std::move(held_);
    }
    PauseOnClick(const PauseOnClick&) = delete;
    PauseOnClick& operator=(const PauseOnClick&) = delete;

private:
    T* control_;
    TNotifyEvent held_;
};

// Writes a chosen code and name into their fields, as the lookup helpers do: the code field's
// dataset is put into edit when browsing; when the name field belongs to another dataset the
// first one is posted and the second put into edit; the dataset edited last is posted. Without
// a code field nothing is written (false).
bool WriteChosenPair(TField* codeField, const AnsiString& code, TField* nameField, const AnsiString& name);

class EnableControlsGuard {
public:
    EnableControlsGuard(TDataSet* dataSet, bool disableFirst);
    ~EnableControlsGuard();
    EnableControlsGuard(const EnableControlsGuard&) = delete;
    EnableControlsGuard& operator=(const EnableControlsGuard&) = delete;
    void EnableControls();
    void DisableControls();
    // Enables the held dataset and holds the new one (disabled at once when disableFirst).
    void reset(TDataSet* dataSet, bool unused = true);
    // Drops the dataset without enabling anything.
    void release() { dataSet = nullptr; }

    TDataSet* dataSet;
    bool disableFirst;
    bool disabled = false;
};

class EnableControlsGuards {
public:
    explicit EnableControlsGuards(TDataSet* first, ...);
    ~EnableControlsGuards();
    EnableControlsGuards(const EnableControlsGuards&) = delete;
    EnableControlsGuards& operator=(const EnableControlsGuards&) = delete;
    void EnableControls();
    void DisableControls();
    void reset();
    void release();

    std::vector<TDataSet*> dataSets;
    bool disabled = false;
};

class EmptyDisableCds {
public:
    explicit EmptyDisableCds(TClientDataSet* first, ...);
    ~EmptyDisableCds();
    EmptyDisableCds(const EmptyDisableCds&) = delete;
    EmptyDisableCds& operator=(const EmptyDisableCds&) = delete;
    void add(TClientDataSet* first, ...);
    void enable();
    void reset();
    void release();

    std::vector<TClientDataSet*> dataSets;
    bool disabled = false;

private:
    void Take(const std::vector<TClientDataSet*>& list);
};

class DisableDBEditOnExit {
public:
    explicit DisableDBEditOnExit(TDBEdit* edit);
    ~DisableDBEditOnExit();
    DisableDBEditOnExit(const DisableDBEditOnExit&) = delete;
    DisableDBEditOnExit& operator=(const DisableDBEditOnExit&) = delete;
    void restore();
    void release() { edit = nullptr; }

    TDBEdit* edit;
    TNotifyEvent savedOnExit;
};

class ReconcileError {
public:
    ReconcileError() = default;
    ReconcileError(const ReconcileError& other);
    ReconcileError(const EReconcileError& error, TUpdateKind kind);
    ReconcileError& operator=(const ReconcileError&) = delete;
    void set(const EReconcileError& error, TUpdateKind kind);
    void clear() { kind = 255; }
    bool clean() const { return kind == 255; }

    std::unique_ptr<EReconcileError> error;
    uint8_t kind = 255;
};
