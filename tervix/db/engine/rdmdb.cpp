/*
 * Binds the engine's C calls to one database: the wrappers add the task and database number and
 * pass the result through set(), and the compound reads chain them and return status_. The larger
 * part keeps held_, the list of locks this database has, in step with the engine. A lock request
 * is merged into held_ before the engine is asked and taken out again when refused; an unlock
 * frees the items, then takes back read locks that outer operations still need. The last three
 * methods carry read locks over a transaction's end as type 'k'.
 */
#include "tervix/db/engine/rdmdb.h"

#include <vector>

#include "tervix/db/engine/rdmlocks.h"
#include "tervix/db/engine/rdmsession.h"

// held_ belongs to this object and is deleted with it, while the session is only referred to.
// Without a session the task is null; a null name leaves the member as it was constructed.
RDMDb::RDMDb(RDMSession* session, int dbNumber, const char* name, const char* shortName)
    : task_(session ? session->task() : nullptr), number_(dbNumber), held_(new RDMLocks), session_(session) {
    held_->reset(this);
    if (name) name_ = name;
    if (shortName) shortName_ = shortName;
}

RDMDb::~RDMDb() { delete held_; }

int RDMDb::keyFind(int field, const void* value) { return set(d_keyfind(field, value, task_, number_)); }
int RDMDb::keyWalkFind(int field, const void* value) { return set(rdm_keywalkfind(field, value, task_, number_)); }
int RDMDb::keyFirst(int field) { return set(d_keyfrst(field, task_, number_)); }
int RDMDb::keyLast(int field) { return set(d_keylast(field, task_, number_)); }
int RDMDb::keyNext(int field) { return set(d_keynext(field, task_, number_)); }
int RDMDb::keyPrev(int field) { return set(d_keyprev(field, task_, number_)); }
// Unlike its neighbours this call passes no database number, only the task, so read the key
// directly after the call that positioned on it, as findKeyOrNextRead and keyNextRead do.
int RDMDb::keyRead(void* value) { return set(d_keyread(value, task_)); }
int RDMDb::keyExist(int field) { return set(d_keyexist(field, task_, number_)); }
int RDMDb::keyStore(int field) { return set(d_keystore(field, task_, number_)); }
int RDMDb::keyPrefetch(int field, const void* values, int count) {
    return set(rdm_keyprefetch(field, values, count, task_, number_));
}

int RDMDb::walkAhead(int field, const void* value, bool fromLast, int rows) {
    return set(rdm_walkahead(field, value, fromLast ? 1 : 0, rows, task_, number_));
}

int RDMDb::recRead(void* record, size_t size) { return set(rdm_recread(record, size, task_, number_)); }
int RDMDb::recWrite(const void* record) { return set(d_recwrite(record, task_, number_)); }
int RDMDb::fillNew(int recordType, const void* record) { return set(d_fillnew(recordType, record, task_, number_)); }
int RDMDb::deleteRec() { return set(d_delete(task_, number_)); }
int RDMDb::beforeDelete() { return set(d_curkey(task_, number_)); }
int RDMDb::recFirst(int recordType) { return set(d_recfrst(recordType, task_, number_)); }
int RDMDb::recNext() { return set(d_recnext(task_, number_)); }
int RDMDb::recSet(int recordType) { return set(d_recset(recordType, task_, number_)); }
int RDMDb::crGet(DB_ADDR* addr) { return set(d_crget(addr, task_, number_)); }
int RDMDb::crSet(const DB_ADDR* addr) { return set(d_crset(addr, task_, number_)); }
int RDMDb::crRead(int field, void* value) { return set(d_crread(field, value, task_, number_)); }
int RDMDb::crWrite(int field, const void* value) { return set(d_crwrite(field, value, task_, number_)); }

int RDMDb::connect(int s) { return set(d_connect(s, task_, number_)); }
int RDMDb::disconnect(int s) { return set(d_discon(s, task_, number_)); }
int RDMDb::setOwner(int s) { return set(d_setor(s, task_, number_)); }
int RDMDb::findFirstMember(int s) { return set(d_findfm(s, task_, number_)); }
int RDMDb::findNextMember(int s) { return set(d_findnm(s, task_, number_)); }
int RDMDb::setRecFromMember(int s) { return set(d_setrm(s, task_, number_)); }
int RDMDb::setRecFromOwner(int s) { return set(d_setro(s, task_, number_)); }
int RDMDb::setMemberFromRec(int s) { return set(d_setmr(s, task_, number_)); }

int RDMDb::recFree(int recordType) { return set(d_recfree(recordType, task_, number_)); }
int RDMDb::setFree(int s) { return set(d_setfree(s, task_, number_)); }
int RDMDb::lockPackets(int count, LOCK_REQUEST* packets) { return set(d_lock(count, packets, task_, number_)); }
int RDMDb::initialize() { return set(d_initialize(task_, number_)); }

// The record is read only when the key was found; otherwise status_ still holds the result of
// keyFind.
int RDMDb::findRead(int field, const void* value, void* record, size_t size) {
    if (keyFind(field, value) == 0) recRead(record, size);
    return status_;
}

// With keys 10, 20 and 30, a search for 25 gives S_NOTFOUND, keyPrev steps to 20 and that record
// is read. Any other error returns at once, as there is no position to step from.
int RDMDb::findOrPrevRead(int field, const void* value, void* record, size_t size) {
    int s = keyFind(field, value);
    if (s != 0 && s != S_NOTFOUND) return s;
    if (s == S_NOTFOUND) s = keyPrev(field);
    if (s == 0) recRead(record, size);
    return status_;
}

// The counterpart upwards: with keys 10, 20 and 30, a search for 25 ends on 30. A null keyOut only
// sets the position.
int RDMDb::findKeyOrNextRead(int field, const void* value, void* keyOut) {
    int s = keyFind(field, value);
    if (s == S_NOTFOUND) s = keyNext(field);
    if (s == 0 && keyOut) keyRead(keyOut);
    return status_;
}

int RDMDb::keyNextRead(int field, void* keyOut) {
    if (keyNext(field) == 0) keyRead(keyOut);
    return status_;
}

bool RDMDb::lock(RDMLocks& request) {
    if (request.count() == 0) return true;
    // The merge leaves in the request only what the engine must still be asked for. If it comes
    // back empty, everything was held already, and no call is made.
    held_->merge(request);
    if (request.count() == 0) return true;
    int s;
    try {
        s = lockPackets(request.count(), request.packets());
    } catch (...) {
        // The merge ran before the engine call, so an exception has to take it back as a refusal
        // does, or held_ would list locks that were never granted.
        held_->undoMerge();
        throw;
    }
    if (s == 0) return true;
    // Refused: nothing of the request is held, so it must not stay in the held list either.
    held_->undoMerge();
    return false;
}

// The task all the requests have in common, or null when they cannot go in one engine call: for
// two different tasks, for a database named twice, and also for an empty list, which callers must
// tell apart.
RDM_TASK RDMDb::sharedTask(const std::vector<std::pair<RDMDb*, RDMLocks*>>& requests) {
    RDM_TASK task = nullptr;
    for (size_t i = 0; i < requests.size(); ++i) {
        RDMDb* db = requests[i].first;
        if (!task) task = db->task_;
        if (db->task_ != task) return nullptr;
        for (size_t j = 0; j < i; ++j)
            if (requests[j].first == db) return nullptr;
    }
    return task;
}

bool RDMDb::lockTogether(const std::vector<std::pair<RDMDb*, RDMLocks*>>& requests) {
    RDM_TASK task = sharedTask(requests);
    // A database named twice, or another task's, is locked on its own (a held list undoes
    // only its last merge).
    if (!task && !requests.empty()) {
        for (const auto& [d, r] : requests)
            if (!d->lock(*r)) return false;
        return true;
    }
    // A database can be in merged and not in sets: when all its items were held already, there is
    // nothing to ask for, but its merge must still be undone if the common call fails. With two
    // databases, one of them fully held, merged has two entries and sets one.
    std::vector<RDMDb*> merged;
    std::vector<RDM_LOCKSET> sets;
    auto undo = [&] {
        for (auto it = merged.rbegin(); it != merged.rend(); ++it) (*it)->held_->undoMerge();
    };
    for (const auto& [db, request] : requests) {
        if (request->count() == 0) continue;
        db->held_->merge(*request);
        merged.push_back(db);
        if (request->count() > 0) sets.push_back(RDM_LOCKSET{db->number_, request->count(), request->packets()});
    }
    if (sets.empty()) return true;
    int s;
    try {
        s = rdm_lockdbs(static_cast<int>(sets.size()), sets.data(), task);
    } catch (...) {
        undo();
        throw;
    }
    // One result stands for the whole call, so it is recorded in each merged database, also in
    // those that asked for nothing.
    for (RDMDb* db : merged) db->set(s);
    if (s == 0) return true;
    // Refused: nothing of any request is held.
    undo();
    return false;
}

bool RDMDb::unlock(RDMLocks& request) {
    unlockTogether({{this, &request}});
    return status_ == 0;
}

bool RDMDb::unlockTogether(const std::vector<std::pair<RDMDb*, RDMLocks*>>& requests) {
    RDM_TASK task = sharedTask(requests);
    // The size test matters: unlock() comes back here with a single request, and without the test
    // a database with a null task would call itself without end.
    if (!task && requests.size() > 1) {
        bool ok = true;
        // Frees in reverse order of the list, and calls unlock before testing ok so that one
        // failure does not leave the rest locked.
        for (auto it = requests.rbegin(); it != requests.rend(); ++it) ok = it->first->unlock(*it->second) && ok;
        return ok;
    }
    // A database in a transaction is passed over both here and in the loop that takes locks back,
    // so its held_ entries stay along with the engine's locks.
    auto inTrans = [](const RDMDb* db) { return db->session_ && db->session_->transState() == 1; };
    // Every item of every database freed at once.
    std::vector<std::vector<int>> items(requests.size());
    // The sets point into the items vectors, which therefore must not change between here and the
    // engine call.
    std::vector<RDM_FREESET> sets;
    for (size_t i = 0; i < requests.size(); ++i) {
        const auto& [db, request] = requests[i];
        if (inTrans(db)) continue;   // the transaction's end frees them
        // A packet is packed: its item is read by value, never bound to a reference.
        for (int k = 0; k < request->count(); ++k) items[i].push_back(int32_t{request->packet(k).item});
        if (!items[i].empty()) sets.push_back(RDM_FREESET{db->number_, static_cast<int>(items[i].size()), items[i].data()});
    }
    // The result of the free per database, put aside because the relocking below overwrites
    // status_.
    std::vector<int> remembered(requests.size(), 0);
    if (!sets.empty()) {
        const int s = rdm_freedbs(static_cast<int>(sets.size()), sets.data(), task);
        for (size_t i = 0; i < requests.size(); ++i)
            if (!items[i].empty()) remembered[i] = requests[i].first->set(s);
    }
    // Freeing an item frees it whole in the engine, also the read lock an outer operation took
    // before this write lock was merged over it: that read lock is taken again, so the outer
    // operation keeps what it holds. When another task took the item in between, the read
    // lock is gone: it leaves the held list and the unlock reports 5.
    // They are asked for together first; when that is refused, one by one, so that each one
    // another task took stays out alone.
    std::vector<std::vector<LOCK_REQUEST>> again(requests.size());
    std::vector<RDM_LOCKSET> relock;
    size_t asked = 0;
    for (size_t i = 0; i < requests.size(); ++i) {
        const auto& [db, request] = requests[i];
        if (inTrans(db) || request->count() == 0) continue;
        // This has to come before the find below: an entry still found after the removal belongs
        // to an outer operation.
        db->held_->remove(*request);
        for (int k = 0; k < request->count(); ++k) {
            const RDMLock* e = request->entry(k);
            // Only a write lock merged over a read lock needs restoring. Example: an outer
            // operation reads item 7 and an inner one writes it. Freeing 7 drops both in the
            // engine, held_ still lists 7 after the removal, and so {7, 'r'} is asked for again.
            if (!e || e->lockType != 'w' || e->upgradeMark != 'k') continue;
            RDMLock key;
            key.item = e->item;
            if (db->held_->find(key) >= 0) again[i].push_back(LOCK_REQUEST{e->item, 'r'});
        }
        if (!again[i].empty()) relock.push_back(RDM_LOCKSET{db->number_, static_cast<int>(again[i].size()), again[i].data()});
        asked += again[i].size();
    }
    // A single item goes straight to the loop below, where the common call would gain nothing.
    // Success here empties the lists, so that loop has nothing left to ask.
    if (asked > 1) {
        const int s = rdm_lockdbs(static_cast<int>(relock.size()), relock.data(), task);
        for (size_t i = 0; i < requests.size(); ++i)
            if (!again[i].empty()) requests[i].first->set(s);
        if (s == 0)
            for (auto& a : again) a.clear();
    }
    for (size_t i = 0; i < requests.size(); ++i) {
        RDMDb* db = requests[i].first;
        for (LOCK_REQUEST& one : again[i]) {
            RDMLock key;
            key.item = one.item;
            const int s = db->lockPackets(1, &one);
            if (s != 0) {
                const int h = db->held_->find(key);
                if (h >= 0) {
                    db->held_->dropEntry(h);
                    db->held_->compact();
                }
                // The first failure is kept: neither a failed free nor an earlier refusal is
                // replaced by a later one.
                if (remembered[i] == 0) remembered[i] = s;
            }
        }
        // A later relock that succeeded may have set status_ to 0, so the remembered failure is
        // put back before the result is formed.
        if (remembered[i] != 0) db->status_ = remembered[i];
    }
    bool ok = true;
    for (const auto& r : requests) ok = ok && r.first->status_ == 0;
    return ok;
}

// Changes only the types in held_ and makes no engine call; relockKept is what asks the engine for
// them.
void RDMDb::keepReadLocks() {
    for (int i = 0; i < held_->count(); ++i)
        if (held_->packet(i).type == 'r') held_->setPacketType(i, 'k');
}

// Builds its packets as copies, so held_ stays as it is even when the engine refuses. With nothing
// kept it succeeds without a call.
bool RDMDb::relockKept() {
    std::vector<LOCK_REQUEST> kept;
    for (int i = 0; i < held_->count(); ++i)
        if (held_->packet(i).type == 'k') kept.push_back(LOCK_REQUEST{held_->packet(i).item, 'k'});
    if (kept.empty()) return true;
    return lockPackets(static_cast<int>(kept.size()), kept.data()) == 0;
}

// Changes the list alone and frees nothing in the engine. If held_ has item 3 as 'r', 5 as 'k' and
// 7 as 'w', only 5 remains.
void RDMDb::dropUnkeptLocks() {
    RDMLocks& h = *held_;
    bool dropped = false;
    for (int i = h.count() - 1; i >= 0; --i)
        if (h.packet(i).type != 'k') {
            h.dropEntry(i);
            dropped = true;
        }
    if (dropped) h.compact();
    // The write locks merged over kept read locks ended with the transaction.
    for (int i = 0; i < h.count(); ++i) h.entry(i)->upgradeMark = 0;
}
