// One open database of an engine task: thin calls of the engine's database functions, the
// combined lookups and the locks the program holds on it.
#pragma once
#include <utility>
#include <vector>
#include <climits>
#include <cstddef>
#include <type_traits>

#include "platform/rdm/rdm.h"
#include "platform/sys/ansistring.h"

class RDMSession;
class RDMLocks;

class RDMDb {
public:
    static constexpr int kNotOpen = INT_MAX;

    RDMDb(RDMSession* session, int dbNumber = kNotOpen, const char* name = nullptr,
          const char* shortName = nullptr);
    virtual ~RDMDb();
    RDMDb(const RDMDb&) = delete;
    RDMDb& operator=(const RDMDb&) = delete;

    void setStatus(int status) { status_ = status; }
    int getStatus() const { return status_; }
    bool statusOk() const { return status_ == 0; }
    RDMSession* GetSession() const { return session_; }
    int dbNumber() const { return number_; }
    void GetName(AnsiString& out) const { out = name_; }
    const AnsiString& name() const { return name_; }
    const AnsiString& shortName() const { return shortName_; }
    RDMLocks& heldLocks() { return *held_; }

    // Set by the session: at open, and when a database before it in the task is closed.
    void setDbNumber(int n) { number_ = n; }
    void setTask(RDM_TASK task) { task_ = task; }
    void setName(const AnsiString& n) { name_ = n; }
    void setShortName(const AnsiString& n) { shortName_ = n; }

    // Keys.
    int keyFind(int field, const void* value);
    // A find that a walk along the key follows (a range from the value on).
    int keyWalkFind(int field, const void* value);
    int keyFirst(int field);
    int keyLast(int field);
    int keyNext(int field);
    int keyPrev(int field);
    int keyRead(void* value);  // the task's current key position
    int keyExist(int field);
    int keyStore(int field);
    // Reads ahead the entries (and records) of count values of the key, laid one after another
    // at the key's size, so that the finds of them that follow need no read of their own.
    int keyPrefetch(int field, const void* values, int count);
    // Reads ahead the first `rows` entries (and records) of a walk along the key that follows:
    // from the value's find, or (value null) from the first entry or the last. On the server
    // they go with the next statement sent, so that the first reads of several walks asked one
    // after another cost one round trip.
    int walkAhead(int field, const void* value, bool fromLast, int rows);

    // Records.
    // The current record into `record`, whose size is the caller's layout of the record type:
    // refused (S_INCOMPAT, nothing copied) when the dictionary makes the record longer.
    template <class T>
    int recRead(T& record) {
        static_assert(std::is_trivially_copyable_v<T> && !std::is_pointer_v<T>, "a record buffer, not a pointer");
        return recRead(&record, sizeof record);
    }
    int recRead(void* record, size_t size);
    int recWrite(const void* record);
    int fillNew(int recordType, const void* record);
    int deleteRec();
    int beforeDelete();
    int recFirst(int recordType);
    int recNext();
    int recSet(int recordType);
    int crGet(DB_ADDR* addr);
    int crSet(const DB_ADDR* addr);
    int crRead(int field, void* value);
    int crWrite(int field, const void* value);

    // Sets.
    int connect(int set);
    int disconnect(int set);
    int setOwner(int set);
    int findFirstMember(int set);
    int findNextMember(int set);
    int setRecFromMember(int set);
    int setRecFromOwner(int set);
    int setMemberFromRec(int set);

    // Locks.
    int recFree(int recordType);
    int setFree(int set);
    int lockPackets(int count, LOCK_REQUEST* packets);
    int initialize();

    // Combined lookups.
    // The record read is bounded by the pointed-to type's size, as recRead's.
    template <class T>
    int findRead(int field, const void* value, T* record) {
        static_assert(!std::is_arithmetic_v<T> && !std::is_void_v<T>, "a record, not a byte buffer: pass its size");
        return findRead(field, value, record, sizeof(T));
    }
    template <class T>
    int findOrPrevRead(int field, const void* value, T* record) {
        static_assert(!std::is_arithmetic_v<T> && !std::is_void_v<T>, "a record, not a byte buffer: pass its size");
        return findOrPrevRead(field, value, record, sizeof(T));
    }
    int findRead(int field, const void* value, void* record, size_t size);
    int findOrPrevRead(int field, const void* value, void* record, size_t size);
    int findKeyOrNextRead(int field, const void* value, void* keyOut);
    int keyNextRead(int field, void* keyOut);

    // Lock requests: merged into the held list, so that an item held already is neither
    // locked again nor freed by the inner operation.
    bool lock(RDMLocks& request);
    // The requests of several databases of one task taken in one request to the engine (one
    // statement on the server), each merged over its database's held locks as lock() does; all
    // or nothing. Databases of different tasks are each locked on their own.
    static bool lockTogether(const std::vector<std::pair<RDMDb*, RDMLocks*>>& requests);
    // Frees the request's items and takes it out of the held list; a read lock held from before
    // a write lock merged over it is taken again. Inside a transaction nothing is freed.
    bool unlock(RDMLocks& request);
    // The requests of several databases of one task freed in one request to the engine (one
    // statement on the server), each as unlock() frees it; the read locks to take again are
    // asked for together too. Databases of different tasks, or one named twice, are each
    // unlocked on their own, the last first. Whether every database's status is good.
    static bool unlockTogether(const std::vector<std::pair<RDMDb*, RDMLocks*>>& requests);
    // At a transaction's begin: held read locks become keep locks.
    void keepReadLocks();
    // Before the transaction's end: the keep locks are requested again as 'k'.
    bool relockKept();
    // After the transaction's end: the locks the engine freed with it leave the held list.
    void dropUnkeptLocks();

private:
    int set(int status) { return status_ = status; }
    // The one task of the requests' databases, each named once; null otherwise.
    static RDM_TASK sharedTask(const std::vector<std::pair<RDMDb*, RDMLocks*>>& requests);

    RDM_TASK task_ = nullptr;
    int status_ = 0;
    int number_;
    RDMLocks* held_;
    RDMSession* session_;
    AnsiString name_;
    AnsiString shortName_;
};
