// The frame of every locked operation: a transaction level, a lock request and a store that
// began. finish() ends them in the normal order; when an engine error (raised as an exception
// by the error callback) leaves the operation early, the destructor ends the store's walk,
// unlocks and aborts the transaction level, so that nothing stays open or held.
#pragma once
#include <initializer_list>
#include <memory>
#include <vector>

#include "tervix/db/engine/rdmlocks.h"

class RDMDb;
class RecStore;

class OperationGuard {
public:
    explicit OperationGuard(RDMDb* db);
    ~OperationGuard();
    OperationGuard(const OperationGuard&) = delete;
    OperationGuard& operator=(const OperationGuard&) = delete;

    // Begins a transaction level; false when the session refuses.
    bool beginTrans(const char* name);
    // Locks the request (items added by the caller); false when refused.
    bool lock();
    // Begins the store; once begun (or watched) its end is called once, by endStore or on
    // leaving early.
    bool beginStore(RecStore* store);
    void watchStore(RecStore* store);
    void endStore(RecStore* store);
    // Ends every store still open, the last begun first.
    void endStore();
    // Unlocks the request when it was locked.
    void unlock();
    // Ends the transaction level: abort when failed, commit otherwise. False when the outermost
    // level did not end as asked (see RDMSession::commitTrans).
    bool endTrans(bool failed);
    // unlock, then endTrans(status != 0); returns status, or 5 when a successful operation's
    // commit did not happen.
    int finish(int status);

    RDMLocks& request() { return request_; }
    // Whether the request is locked now.
    bool locked() const { return locked_; }
    RDMDb* db() const { return db_; }
    // The request was locked together with other databases' (RDMDb::lockTogether): unlock()
    // frees it as if lock() had taken it.
    void lockedTogether() { locked_ = true; }
    // The request is being unlocked together with other databases' (RDMDb::unlockTogether).
    void unlockedTogether() { locked_ = false; }

private:
    RDMDb* db_;
    RDMLocks request_;
    std::vector<RecStore*> stores_;
    bool locked_ = false;
    bool inTrans_ = false;
};

// A read lock on record types of one database for a step of several reads: the reads inside
// it ask for no lock of their own (a lock already held is not asked for again), so the step
// takes one lock and one release in place of a pair per read. Refused, it holds nothing and
// each read locks, and reports a refusal, on its own. Null without a database. Released when
// the guard goes, which must be before the database is closed.
std::unique_ptr<OperationGuard> HoldReadLocks(RDMDb* db, std::initializer_list<int> recordTypes);

// Read locks that a window holds while it reads its lists, one request per database, so that
// the locks each read asks for are held already and cost nothing more on the server. A lock
// refused here leaves each read to take (or be refused) its own. Freed when it goes, every
// database's in one request.
class ListReadLocks {
public:
    ListReadLocks();
    ~ListReadLocks();
    ListReadLocks(const ListReadLocks&) = delete;
    ListReadLocks& operator=(const ListReadLocks&) = delete;
    // The record types of one database (none without the database); whether they are held.
    bool hold(RDMDb* db, std::initializer_list<int> types);
    // The record types of several databases in one request (one statement on the server);
    // databases left null are skipped. Refused as a whole, each database's are asked for on
    // their own. Whether all are held.
    struct Of {
        RDMDb* db;
        std::initializer_list<int> types;
    };
    bool hold(std::initializer_list<Of> all);
    // Whether the record types asked for in the database are held.
    bool holds(const RDMDb* db) const;
    // Whether any request is held.
    bool holding() const { return !held_.empty(); }

private:
    std::vector<std::unique_ptr<OperationGuard>> held_;
};
