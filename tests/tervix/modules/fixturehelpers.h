// What the module fixtures share: another user's lock on a company database, and waiting for the
// private select-mode copy of a single window.
#pragma once
#include <QTimer>

#include <functional>
#include <string>

#include "platform/vcl/forms.h"
#include "tervix/db/engine/dkysession.h"
#include "tervix/db/engine/rdmdb.h"
#include "tervix/db/engine/rdmlocks.h"

// Another user's session on the same data root holding a lock of `kind` on one record type of
// the company's database of `module` for its lifetime.
class OtherUserLock {
public:
    OtherUserLock(const std::string& root, int module, int company, char kind, int type) {
        session_.setup(root.c_str(), "", "INTERNAL");
        session_.busyRetryPauseMs = 1;
        if (!session_.open() || !session_.openModuleDb(0, 0) || !session_.loadCatalogue()) return;
        db_ = session_.openModuleDb(module, company);
        if (!db_) return;
        locks_.add(kind, type);
        held = db_->lock(locks_);
    }
    ~OtherUserLock() {
        if (held) db_->unlock(locks_);
        session_.closeAll();
        session_.close();
    }
    OtherUserLock(const OtherUserLock&) = delete;
    OtherUserLock& operator=(const OtherUserLock&) = delete;
    bool held = false;

private:
    DKYSession session_;
    RDMDb* db_ = nullptr;
    RDMLocks locks_;
};

// The open window of type Form other than the single one `single` (the private select-mode copy).
template <typename Form>
Form* PrivateForm(Form* single) {
    for (int i = 0; i < Screen->FormCount(); ++i)
        if (auto* f = dynamic_cast<Form*>(Screen->Forms(i)); f && f != single) return f;
    return nullptr;
}

// Runs `act` once the private copy runs its modal loop with its first search done; `single` is
// read again at each try.
template <typename Form>
void WhenPrivateFormSelecting(Form* const* single, std::function<void(Form*)> act) {
    QTimer::singleShot(5, [single, act] {
        Form* f = PrivateForm(*single);
        if (!f || !f->inOwnModalLoop || !f->initialized) {
            WhenPrivateFormSelecting(single, act);
            return;
        }
        act(f);
    });
}
