/*
 * Keeps the books of one locked operation: a transaction level, a lock request and the stores
 * begun inside it. Each is noted once begun, and its note is cleared before the call that ends it,
 * so the destructor undoes just what is still open and repeats nothing that threw. Read-lock
 * guards are the same frame without a transaction, and ListReadLocks collects them to lock and
 * free several databases in one request where it can.
 */
#include "tervix/db/engine/opguard.h"

#include "tervix/db/engine/rdmdb.h"
#include "tervix/db/engine/rdmsession.h"
#include "tervix/db/engine/recstore.h"

OperationGuard::OperationGuard(RDMDb* db) : db_(db), request_(db) {}

// Each step has its own try, so a throwing store end cannot keep the unlock or the abort from
// running, and no exception leaves the destructor, which would terminate the program.
OperationGuard::~OperationGuard() {
    // Only reached with work left open when an exception leaves the operation.
    while (!stores_.empty()) {
        RecStore* s = stores_.back();
        stores_.pop_back();
        try {
            s->end();
        } catch (...) {
        }
    }
    try {
        unlock();
    } catch (...) {
    }
    try {
        if (inTrans_) {
            inTrans_ = false;
            db_->GetSession()->abortTrans();
        }
    } catch (...) {
    }
}

bool OperationGuard::beginTrans(const char* name) {
    if (!db_->GetSession()->beginTrans(name)) return false;
    inTrans_ = true;
    return true;
}

bool OperationGuard::lock() {
    if (!db_->lock(request_)) return false;
    locked_ = true;
    return true;
}

bool OperationGuard::beginStore(RecStore* store) {
    if (!store->begin()) return false;
    stores_.push_back(store);
    return true;
}

void OperationGuard::watchStore(RecStore* store) { stores_.push_back(store); }

// A store that is not in the list is ignored, so a second call for the same store does not end it
// twice.
void OperationGuard::endStore(RecStore* store) {
    for (size_t i = 0; i < stores_.size(); ++i)
        if (stores_[i] == store) {
            stores_.erase(stores_.begin() + static_cast<long>(i));
            store->end();
            return;
        }
}

void OperationGuard::endStore() {
    while (!stores_.empty()) {
        RecStore* s = stores_.back();
        stores_.pop_back();
        s->end();
    }
}

void OperationGuard::unlock() {
    if (!locked_) return;
    locked_ = false;
    db_->unlock(request_);
}

bool OperationGuard::endTrans(bool failed) {
    if (!inTrans_) return true;
    inTrans_ = false;
    return db_->GetSession()->endTrans(failed);
}

// The unlock comes first, while the transaction is still open: RDMDb::unlockTogether then passes
// over the locks and leaves them to the transaction's end. With status 3 the level is aborted and
// 3 comes back, whatever the abort returned; with status 0 and a failed commit the result is
// S_UNAVAIL.
int OperationGuard::finish(int status) {
    unlock();
    // A commit that did not happen (the engine refused it, or a keep lock could not be had
    // again and the transaction was aborted) must not be reported as done.
    if (!endTrans(status != 0) && status == 0) return S_UNAVAIL;
    return status;
}

std::unique_ptr<OperationGuard> HoldReadLocks(RDMDb* db, std::initializer_list<int> recordTypes) {
    if (!db) return nullptr;
    auto g = std::make_unique<OperationGuard>(db);
    for (int t : recordTypes) g->request().add('r', t);
    // The result is not passed on: a refused guard is returned all the same, and the caller has to
    // ask locked().
    g->lock();
    return g;
}

ListReadLocks::ListReadLocks() = default;

ListReadLocks::~ListReadLocks() {
    std::vector<std::pair<RDMDb*, RDMLocks*>> requests;
    for (auto& g : held_)
        if (g->locked()) {
            requests.emplace_back(g->db(), &g->request());
            // Marked as unlocked before the common release, or each guard's own destructor would
            // free its request a second time. The guards outlive this body, so the request
            // pointers stay valid.
            g->unlockedTogether();
        }
    try {
        RDMDb::unlockTogether(requests);
    } catch (...) {
    }
}

bool ListReadLocks::hold(RDMDb* db, std::initializer_list<int> types) {
    auto g = HoldReadLocks(db, types);
    if (!g) return false;
    const bool locked = g->locked();
    held_.push_back(std::move(g));
    return locked;
}

bool ListReadLocks::hold(std::initializer_list<Of> all) {
    std::vector<std::unique_ptr<OperationGuard>> guards;
    std::vector<std::pair<RDMDb*, RDMLocks*>> requests;
    for (const Of& o : all) {
        if (!o.db) continue;
        auto g = std::make_unique<OperationGuard>(o.db);
        for (int t : o.types) g->request().add('r', t);
        // The pointer stays good when the guard moves into the vectors, since only the unique_ptr
        // moves and not the guard it owns.
        requests.emplace_back(o.db, &g->request());
        guards.push_back(std::move(g));
    }
    const bool together = RDMDb::lockTogether(requests);
    bool each = true;
    for (auto& g : guards) {
        if (together) g->lockedTogether();
        else each = g->lock() && each;
        held_.push_back(std::move(g));
    }
    return together || each;
}

bool ListReadLocks::holds(const RDMDb* db) const {
    for (const auto& g : held_)
        if (g->db() == db && g->locked()) return true;
    return false;
}
