// Helpers shared by the sources of the record engine.
#pragma once

#include <exception>
#include <new>
#include <string>
#include <vector>

#include "platform/rdm/engine_impl.h"
#include "platform/sys/useraction.h"

namespace rdm::impl {

// How long an open waits for the write byte of a database whose tables it must build or
// rebuild (another opener may be building them).
constexpr int kOpenWaitMillis = 120000;

const char* StatusText(int status);
Task* LookupTask(RDM_TASK task);
// Hands a negative status to the error callback (Failed); returns the status.
int Failed(Task* t, int status);
inline int Done(Task* t, int status) {
    if (status < 0) return Failed(t, status);
    if (t) t->detail.clear();
    return status;
}
// Takes the database's write byte (waiting up to waitMillis); S_UNAVAIL when another task holds it.
int TakeWriter(Task& t, Db& d, int waitMillis);
// Ends the store's writing transaction (commit or rollback) and gives back every write byte,
// after the end and with the other changes of `locks` when given (in the end's round trip where
// the store can); on a failed commit everything is rolled back and the status returned.
int EndWrites(Task& t, bool commit, std::vector<ByteLock>* locks = nullptr);
void BecomeWriter(Db& d);
// The locks of a lock request, all or nothing (d_lock).
int LockItems(Task& t, Db& d, int count, const LOCK_REQUEST* packets);
// Fills the schema-derived tables of a database (key and set layouts, table names).
void BuildDbInfo(Task& t, Db& d);
// Fills key tables (by field number) from the records and computes the sort values of sets
// (by set index) again; inside the caller's transaction.
int RebuildIndexes(Task& t, Db& d, const std::vector<int>& keyFields, const std::vector<int>& sets);
// Makes a key's table anew, its entries kept with their sort bytes computed afresh from their raw
// values (optional entries stay): for another text order or table format.
int RecreateKey(Task& t, Db& d, const KeyInfo& k);

// On the server: a task whose link was lost connects anew when a call starts outside a
// transaction and a snapshot and holding no lock (nothing of the task was lost with the link);
// otherwise the call goes on and fails with S_NETERR. S_OKAY, or the status of a failed reconnect.
int Recover(Task& t);
// Whether the task is outside a transaction and a snapshot and holds no lock.
bool Unbound(const Task& t);

// Runs one call of the interface: catches what the engine code throws and reports the status.
// A call that may work without the server (a close) does not connect anew first (recover).
template <class F>
int Run(RDM_TASK task, F&& f, bool recover = true) {
    Task* t = LookupTask(task);
    if (!t) return S_INVTASK;
    // A call of a new user action reads what was committed before the action began.
    if (const unsigned long long action = sys::UserActions(); action != t->userAction) {
        t->userAction = action;
        ++t->syncEpoch;
    }
    int st;
    try {
        const bool server = recover && t->store && t->server.server();
        st = server ? Recover(*t) : S_OKAY;
        const bool unbound = server && Unbound(*t);
        if (st == S_OKAY) st = f(*t);
        // The call found the link lost itself (the server went away since the last look): when
        // it began and ended holding nothing and nothing of it can have taken effect, it runs
        // once more over a new link.
        if (st == S_NETERR && unbound && Unbound(*t) && t->store && t->store->lost(false) && t->store->mayRepeat()) {
            st = Recover(*t);
            if (st == S_OKAY) st = f(*t);
        }
        if (t->store && t->server.server()) t->lastCall = std::chrono::steady_clock::now();
    } catch (const std::bad_alloc&) {
        st = S_NOMEMORY;
    } catch (const std::exception& e) {
        t->detail = e.what();
        st = S_SYSERR;
    }
    return Done(t, st);
}

template <class F>
int RunDb(RDM_TASK task, int db, F&& f) {
    return Run(task, [&](Task& t) {
        if (db < 0 || db >= static_cast<int>(t.dbs.size())) return static_cast<int>(S_DBOPEN);
        // A transaction whose earlier write failed on the store can only be ended.
        int doomed = S_OKAY;
        if (t.inTrans && t.store && t.store->doomed(doomed, t.detail)) return doomed;
        return f(t, *t.dbs[static_cast<size_t>(db)]);
    });
}

// One writing call: its own transaction outside a task transaction, a savepoint inside one,
// so that a call that fails half-way leaves nothing behind.
// The database's write byte is taken first: writers of one database follow each other,
// writers of different databases never wait for each other.
// What a writing call writes is told by touches: the keys and records of one record type (with
// the sorted sets' orders of its members), or the rows of one set; a scope that tells neither
// may have written anything of the database. Batches the task read while holding the database
// outlive the writes of what they do not show (StillHolds, calls.cpp).
class WriteScope {
public:
    WriteScope(Task& task, Db& db) : t(task), d(db) {}
    WriteScope& touches(int recIndex) {
        rec_ = recIndex;
        return *this;
    }
    WriteScope& touchesSet(int setIndex) {
        set_ = setIndex;
        return *this;
    }
    ~WriteScope();
    WriteScope(const WriteScope&) = delete;
    WriteScope& operator=(const WriteScope&) = delete;
    int begin();
    int commit();

private:
    Task& t;
    Db& d;
    bool active_ = false;
    int rec_ = -1, set_ = -1;
    void written(bool whole);
};

}  // namespace rdm::impl
