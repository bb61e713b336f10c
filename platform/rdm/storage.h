// The store under the record engine: where records, key entries and set rows lie, how a task's
// writes are made one transaction, and the tables of a database. The engine's calls keep the
// currency, the locks (lock file bytes, a database's write byte), the task's files and the
// decision when a transaction begins and ends; they reach the stored data only through this
// interface. SQLite is the embedded store (storage_sqlite.cpp); a database server is the other
// (storage_pg.cpp), which also keeps the task's locks and user id (the SQLite store leaves those
// to the engine's lock files).
//
// Values cross the interface as the engine computes them: a record's packed bytes, a key entry's
// raw value (what d_keyread returns) with its sort bytes, whose byte order (memcmp) the store
// keeps as the key order, and a set row's owner, sort bytes and position.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/rdm/rdm.h"

namespace rdm::impl {

struct Task;
struct Db;
struct KeyInfo;
struct SetInfo;

// Names of a database's stored items, as its files record them ("layout:<name>" in the meta
// data): "r_<record index>", "k_<record index>_<field index>", "s_<set index>".
std::string RecordTableName(int recIndex);
std::string KeyTableName(int recIndex, int fieldIndex);
std::string SetTableName(int setIndex);
// Whether a table name is of the key tables' form, "k_<number>_<number>": a table of the file
// named otherwise is not the engine's and is never dropped.
bool IsKeyTableName(const std::string& name);
// A table name as a quoted identifier (the same in SQLite and on the server).
std::string QuotedName(const std::string& name);

// What a database holds of the engine's tables and meta data.
struct DbState {
    std::set<std::string> tables;   // by name; "rdm_meta" for the meta data
    // Key tables of the first format: the text orders their definition names.
    std::map<std::string, std::set<std::string>> orders;
    std::map<std::string, std::string> meta;
};

// What an open does to a database's tables (made under its write byte, in one transaction).
struct Plan {
    bool createMeta = false;
    std::vector<int> createRecords;   // record indexes
    std::vector<std::string> dropKeys;   // tables of keys the schema no longer has
    std::vector<int> createKeys;      // key fields: a table made empty
    std::vector<int> remakeKeys;      // key fields: the old table dropped, an empty one made
    std::vector<int> createSets;      // set indexes
    std::vector<int> buildKeys;       // key fields built from the records
    std::vector<int> copyKeys;        // key fields made anew from their raw values
    std::vector<int> copySets;        // set indexes made anew, memberships kept
    std::vector<int> rebuildSets;     // set indexes whose sort values are computed again
    std::vector<std::pair<std::string, std::string>> meta;   // meta rows to write
    bool reorder = false;             // the text order changes
    bool empty() const {
        return !createMeta && createRecords.empty() && dropKeys.empty() && createKeys.empty() &&
               remakeKeys.empty() && createSets.empty() && meta.empty() && copyKeys.empty() && copySets.empty();
    }
};

// One member of a set walk's read-ahead. Its sort bytes and its record's bytes (when the record
// exists) lie one after another in the bytes of the read (Storage::setRead), at their offsets:
// a batch of rows keeps all its bytes in one buffer, which the next read reuses.
struct SetRow {
    DB_ADDR owner = 0;
    DB_ADDR member = 0;
    long long pos = 0;
    size_t skAt = 0, skSize = 0;
    size_t dataAt = 0, dataSize = 0;
    bool hasData = false;
};

// One key entry of a read-ahead batch.
struct KeyRow {
    DB_ADDR dba = 0;
    std::string key;
    std::string data;      // the record's bytes, when the batch carries them
    bool hasData = false;
    std::string sk;        // the key's sort bytes, computed from key when a find needs them
    bool skDone = false;
};

// One record of a read of several (Storage::recordRead, Storage::recordGetEach): its slot and
// its bytes.
struct RecRow {
    long long slot = 0;
    std::string data;
};

// A key entry of a new record (Storage::insertNew): the key, its sort bytes and its value.
struct NewKey {
    const KeyInfo* k = nullptr;
    std::string sk;
    std::string key;
};

// Where a read of key entries starts, and its direction.
enum class KeyFrom {
    First,       // ascending from the first entry
    Last,        // descending from the last entry
    After,       // ascending after the entry (sort bytes, address)
    Before,      // descending before the entry (sort bytes, address)
    AtOrAfter,   // ascending from the first entry of at least the sort bytes
    Below,       // descending from the last entry below the sort bytes
};

enum class SetFrom { First, Last, Next, Prev };

// A lock on one item of a database (the engine's lock bytes: the open byte, the write byte, the
// record types and sets), as the server store takes it for the task.
enum class LockMode { Free, Shared, Exclusive };

// One lock of the task to set (Storage::lockBytes): a byte of a database, the mode it is to
// have and the mode it has; done when it has been set.
struct ByteLock {
    Db* db = nullptr;
    long long byte = 0;
    LockMode mode = LockMode::Free;
    LockMode before = LockMode::Free;
    bool done = false;
};

// The store's part of one database of a task.
class DbStore {
public:
    virtual ~DbStore() = default;
};

// The store of one task. Every call of a database reads what the task sees: while the task holds
// the database's write byte (Db::writer) its own uncommitted writes, otherwise what is committed.
// Statuses are the engine's; a failure leaves its message in the task's detail.
class Storage {
public:
    virtual ~Storage() = default;

    // ---- the task ----
    // Connects the task to the store; mainPath is the task's private file, which the store may
    // use as its own (it is deleted when the task closes).
    virtual int open(const std::string& mainPath) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // Whether the task's link to the store is gone (a database server that stopped or restarted,
    // a network that went away): found out without a round trip (probe: by looking whether the
    // store said farewell since the last call; otherwise only what a call found). Its calls then
    // fail with S_NETERR until reconnect.
    virtual bool lost(bool /*probe*/) { return false; }
    // Connects the task anew after a loss. What the old link held with the store is gone with it
    // (its transaction, its locks, its prepared statements); the store registers the task's user
    // id again (S_DUPUSERID when another task took it meanwhile), the caller takes the open locks.
    virtual int reconnect() { return S_OKAY; }
    // Gives the link made anew up again (the task could not take back what it held): its calls
    // fail with S_NETERR until the next reconnect.
    virtual void abandon() {}
    // Whether a call that met a lost link may be repeated over a new one: nothing of it can have
    // taken effect (no commit whose outcome is unknown went out).
    virtual bool mayRepeat() const { return true; }
    // How many databases a task can hold at once.
    virtual int attachLimit() const = 0;
    // Removes what a dead task left of the store's own files in the folder (names: the folder's
    // files of tasks, the dead one's own among them); true when some of it must stay for now.
    virtual bool clearDeadTask(const std::string& osFolder, const std::string& name,
                               const std::vector<std::string>& names) = 0;

    // ---- locks and user ids, kept by a store that serves several machines ----
    // Whether the store keeps them (otherwise the engine's lock files do).
    virtual bool keepsLocks() const { return false; }
    // Sets the task's lock on a byte of a database: S_OKAY, or S_UNAVAIL at once when another
    // task holds it in a mode that excludes the request (the lock then stays as it was).
    virtual int lockByte(Db&, long long /*byte*/, LockMode) { return S_SYSERR; }
    // Sets several of the task's locks at once (those not done), each as lockByte would, and
    // marks each one set as done: S_OKAY when all are, S_UNAVAIL when another task holds one
    // (the refused ones stay as they were, the others are set). This one sets them one by one.
    virtual int lockBytes(std::vector<ByteLock>& locks);
    // Registers the task's user id in a folder (its absolute path) for the task's life, in place
    // of the one it had (an empty id: none); S_DUPUSERID when another task has it there.
    virtual int registerUser(const std::string& /*folder*/, const std::string& /*id*/) { return S_SYSERR; }
    // Whether another task has the id in the folder.
    virtual int userTaken(const std::string& /*folder*/, const std::string& /*id*/, bool& taken) {
        taken = false;
        return S_OKAY;
    }
    // Removes what the store holds of a database (not open in any task); S_OKAY when nothing.
    virtual int destroy(const std::string& /*base*/) { return S_OKAY; }
    // Whether the store holds data of a database.
    virtual int stored(const std::string& /*base*/, bool& yes) {
        yes = false;
        return S_OKAY;
    }
    // The bytes the store keeps of a database (its tables with their indexes); S_NOTFOUND when
    // it holds none.
    virtual int storedSize(const std::string& /*base*/, long long& bytes) {
        bytes = 0;
        return S_NOTFOUND;
    }

    // ---- opening a database ----
    // Attaches a database's file (made when missing) and makes d.store. A store that keeps the
    // locks may take the database's open byte (byte 0) in the mode `open` with it (none when
    // Free): S_UNAVAIL, and nothing attached, when another task holds it so; the engine's own
    // taking of the byte afterwards then finds it set.
    virtual int attach(Db& d, const std::string& file, LockMode open) = 0;
    // Takes a database's part out of the store; linkEnds: the task's link to the store ends right
    // after (what the link holds for the database goes with it).
    virtual void detach(Db& d, bool linkEnds) = 0;
    virtual int readState(Db& d, DbState& out) = 0;
    // Creates and drops the tables a plan names (inside the writing transaction).
    virtual int makeTables(Db& d, const Plan& p) = 0;
    // Reads every entry of a key (raw value, address) and makes its table anew, empty.
    virtual int takeKeyEntries(Db& d, const KeyInfo& k, std::vector<std::pair<std::string, DB_ADDR>>& rows) = 0;
    // Makes a set's table anew keeping owners and positions; sort values are set afterwards.
    virtual int remakeSet(Db& d, const SetInfo& si) = 0;
    virtual int writeMeta(Db& d, const std::vector<std::pair<std::string, std::string>>& rows) = 0;
    // Deletes every record, key entry and set row.
    virtual int clear(Db& d) = 0;

    // ---- the task's writing transaction ----
    // A transaction spans every database the task writes in it and is committed at once.
    virtual int begin() = 0;
    virtual int commit() = 0;   // S_UNAVAIL: another held a file too long; may be tried again
    virtual int rollback() = 0;
    // The same, and then the locks (those not done) set as lockBytes would set them, each set
    // one marked done: a store that keeps the locks sends them with the end of the transaction
    // (its locks are freed only once the transaction has ended). The locks stay as they were
    // when the transaction's end fails; the caller sets those not done.
    virtual int commit(std::vector<ByteLock>& /*after*/) { return commit(); }
    virtual int rollback(std::vector<ByteLock>& /*after*/) { return rollback(); }
    // Whether the transaction can no longer be committed: a write that an earlier call handed
    // to the store failed when the store sent it (a store that sends writes later than their
    // call). Every call of the transaction then fails with `status` (and `why` as its detail)
    // until the transaction is ended; its end rolls everything back.
    virtual bool doomed(int& /*status*/, std::string& /*why*/) const { return false; }
    // The savepoint of one writing call inside the transaction.
    virtual int savepoint() = 0;
    virtual int release() = 0;
    virtual int rollbackTo() = 0;

    // ---- a reading snapshot (rdm_snapshot) ----
    // From snapshotBegin to snapshotEnd every read of the task sees the state committed when it
    // began; the task writes nothing meanwhile. S_NOTIMPLEMENTED where the store has none.
    virtual int snapshotBegin() { return S_NOTIMPLEMENTED; }
    virtual int snapshotEnd() { return S_OKAY; }

    // ---- records (by record index and slot) ----
    virtual int recordGet(Db& d, int ri, long long slot, std::string& data) = 0;   // S_NOTFOUND
    virtual int recordInsert(Db& d, int ri, const std::string& data, long long& slot) = 0;
    // A record at a slot no record has (a copy between stores keeps the addresses); later
    // inserts get slots above it.
    virtual int recordInsertAt(Db& d, int ri, long long slot, const std::string& data) = 0;
    virtual int recordUpdate(Db& d, int ri, long long slot, const std::string& data) = 0;
    virtual int recordDelete(Db& d, int ri, long long slot) = 0;
    // The first slot after `after` (from the first when negative); S_NOTFOUND at the end.
    virtual int recordNext(Db& d, int ri, long long after, long long& slot) = 0;
    // Every record of a type, in slot order, handed to f; a status other than S_OKAY stops.
    virtual int recordEach(Db& d, int ri, const std::function<int(long long slot, const std::string& data)>& f) = 0;
    // Up to `limit` records of a type after the slot `after` (from the first when negative), in
    // slot order with their bytes, appended to rows; read as of one moment, with `counted` and
    // `counter` as keyRead's. This one reads nothing and returns S_NOTIMPLEMENTED: a walk in
    // slot order then steps by recordNext.
    virtual int recordRead(Db& d, int ri, long long after, size_t limit, std::vector<RecRow>& rows, bool& counted,
                           uint32_t& counter) {
        (void)d, (void)ri, (void)after, (void)limit, (void)rows, (void)counter;
        counted = false;
        return S_NOTIMPLEMENTED;
    }
    // The records of several slots of a type (each slot once), as recordGet reads them and all
    // in one read, appended to rows in any order; a slot without a record has no row. This one
    // reads nothing and returns S_NOTIMPLEMENTED: they are then read one by one.
    virtual int recordGetEach(Db& d, int ri, const std::vector<long long>& slots, std::vector<RecRow>& rows) {
        (void)d, (void)ri, (void)slots, (void)rows;
        return S_NOTIMPLEMENTED;
    }

    // ---- keys (entries ordered by sort bytes, then address) ----
    virtual int keyHas(Db& d, const KeyInfo& k, const std::string& sk, DB_ADDR dba) = 0;   // S_NOTFOUND
    // Whether a record other than self holds the sort bytes.
    virtual int keyTaken(Db& d, const KeyInfo& k, const std::string& sk, DB_ADDR self, bool& taken) = 0;
    virtual int keyInsert(Db& d, const KeyInfo& k, const std::string& sk, DB_ADDR dba, const std::string& key) = 0;
    virtual int keyDelete(Db& d, const KeyInfo& k, const std::string& sk, DB_ADDR dba) = 0;
    // Stores an entry unless it exists (`had`) or, for a unique key, another record holds the
    // sort bytes (`taken`). This one asks first.
    virtual int keyStore(Db& d, const KeyInfo& k, const std::string& sk, DB_ADDR dba, const std::string& key, bool& had,
                         bool& taken);
    // Deletes the entry when it exists; `had` tells whether it did. This one asks first.
    virtual int keyRemove(Db& d, const KeyInfo& k, const std::string& sk, DB_ADDR dba, bool& had) {
        int st = keyHas(d, k, sk, dba);
        had = st == S_OKAY;
        return st == S_OKAY ? keyDelete(d, k, sk, dba) : st == S_NOTFOUND ? S_OKAY : st;
    }
    // A new record at the slot after the highest one with its key entries (their address made
    // from the slot). `duplicate` when another record held the value of a unique key among them;
    // then, and when the slot lies past the addresses (above 0xFFFFFF), the caller takes the
    // call's writes back. This one checks the unique keys first and then writes one by one
    // (nothing when a value is held, no entries past the addresses).
    virtual int insertNew(Db& d, int ri, const std::string& data, const std::vector<NewKey>& keys, long long& slot,
                          bool& duplicate);
    // Up to `limit` entries from a place, appended to rows (with the records' bytes when
    // withData). Read as of one moment; unless the task holds the database, `counted` tells that
    // the change counter of that moment is in `counter`. On a failure the rows read stay.
    virtual int keyRead(Db& d, const KeyInfo& k, KeyFrom from, const std::string& sk, DB_ADDR dba, size_t limit,
                        bool withData, std::vector<KeyRow>& rows, bool& counted, uint32_t& counter) = 0;
    // For each of several sort bytes, up to `limit` entries from the first of at least them on
    // (rows[i] for sks[i]), all read as of one moment, with `counted` and `counter` as keyRead's.
    // This one reads each by keyRead and counts only when every read gave the same counter.
    virtual int keyReadEach(Db& d, const KeyInfo& k, const std::vector<std::string>& sks, size_t limit, bool withData,
                            std::vector<std::vector<KeyRow>>& rows, bool& counted, uint32_t& counter) {
        rows.assign(sks.size(), {});
        counted = true;
        for (size_t i = 0; i < sks.size(); ++i) {
            bool c = false;
            uint32_t n = 0;
            int st = keyRead(d, k, KeyFrom::AtOrAfter, sks[i], 0, limit, withData, rows[i], c, n);
            if (st != S_OKAY) return st;
            if (i == 0) counter = n;
            counted = counted && c && n == counter;
        }
        return S_OKAY;
    }
    // keyReadEach whose statement waits to go with the next statement sent, so that several
    // read-aheads and the read that follows them cost one round trip. `done` gets the rows when
    // the answer comes, or a failure status (the values are then left unread: no other call
    // fails for it); it is not called once `owner` has expired. False when the store reads
    // nothing later: keyReadEach is called instead.
    virtual bool keyReadEachLater(Db& /*d*/, const KeyInfo& /*k*/, const std::vector<std::string>& /*sks*/,
                                  size_t /*limit*/, bool /*withData*/, std::weak_ptr<void> /*owner*/,
                                  std::function<void(int st, std::vector<std::vector<KeyRow>>& rows)> /*done*/) {
        return false;
    }
    // keyRead from the first entry, the last, or the first of at least the sort bytes, whose
    // statement waits to go with the next statement sent, as keyReadEachLater's does: `done` gets
    // the rows when the answer comes, or a failure status; it is not called once `owner` has
    // expired. False when the store reads nothing later.
    virtual bool keyReadLater(Db& /*d*/, const KeyInfo& /*k*/, KeyFrom /*from*/, const std::string& /*sk*/,
                              size_t /*limit*/, bool /*withData*/, std::weak_ptr<void> /*owner*/,
                              std::function<void(int st, std::vector<KeyRow>& rows)> /*done*/) {
        return false;
    }
    // Sends the statements that wait, their answers given to those that wait for them.
    virtual int sendWaiting() { return S_OKAY; }
    // A number that changes at every commit to the database, read without waiting for anyone;
    // false when it cannot be known.
    virtual bool changeCounter(Db& d, uint32_t& counter) = 0;

    // ---- sets (rows by member: owner, sort bytes, position) ----
    virtual int memberRow(Db& d, const SetInfo& si, DB_ADDR member, DB_ADDR& owner, std::string& sk,
                          long long& pos) = 0;   // S_NOTFOUND
    virtual int hasMembers(Db& d, const SetInfo& si, DB_ADDR owner, bool& any) = 0;
    virtual int minMaxPos(Db& d, const SetInfo& si, DB_ADDR owner, bool& any, long long& lo, long long& hi) = 0;
    // The smallest position of the owner's above `pos`.
    virtual int nextPos(Db& d, const SetInfo& si, DB_ADDR owner, long long pos, bool& any, long long& next) = 0;
    virtual int setInsert(Db& d, const SetInfo& si, DB_ADDR member, DB_ADDR owner, const std::string& sk,
                          long long pos) = 0;
    // S_NOTFOUND when the member is in no row.
    virtual int setDelete(Db& d, const SetInfo& si, DB_ADDR member) = 0;
    virtual int setSort(Db& d, const SetInfo& si, DB_ADDR member, const std::string& sk) = 0;
    // The owner's members in position order.
    virtual int setList(Db& d, const SetInfo& si, DB_ADDR owner, std::vector<DB_ADDR>& members) = 0;
    // Every member of the set, of any owner.
    virtual int setAll(Db& d, const SetInfo& si, std::vector<DB_ADDR>& members) = 0;
    virtual int setPosition(Db& d, const SetInfo& si, DB_ADDR member, long long pos) = 0;
    // Connects a member to the owner after the owner's highest position (by `step`), or before
    // its lowest with `first`, or at 0 when the owner has none: its position in pos. `owned`
    // when the member is in a row already; nothing is written then. This one reads the member's
    // row and the owner's positions first.
    virtual int setConnect(Db& d, const SetInfo& si, DB_ADDR member, DB_ADDR owner, const std::string& sk, bool first,
                           long long step, long long& pos, bool& owned);
    // The owner's member at a place in the set's order (Next and Prev from sk, pos); S_NOTFOUND.
    virtual int setStep(Db& d, const SetInfo& si, DB_ADDR owner, SetFrom from, DB_ADDR& member, std::string& sk,
                        long long& pos) = 0;
    // The members of several owners (at most kSetReadOwners) with their records' bytes,
    // appended to rows in the order of the owners' addresses and, for each owner, the set's
    // order, their sort and record bytes appended to `bytes`; at most `limit` rows in all (the
    // last owner's may then be cut); no rows when none of them has members. `counted` and
    // `counter` as keyRead's. For sets of one member record type: S_NOTIMPLEMENTED for others,
    // reading nothing. This one reads nothing and returns S_NOTIMPLEMENTED: the walk then
    // steps by setStep.
    static constexpr size_t kSetReadOwners = 64;
    virtual int setRead(Db& d, const SetInfo& si, const std::vector<DB_ADDR>& owners, size_t limit,
                        std::vector<SetRow>& rows, std::string& bytes, bool& counted, uint32_t& counter) {
        (void)d, (void)si, (void)owners, (void)limit, (void)rows, (void)bytes, (void)counter;
        counted = false;
        return S_NOTIMPLEMENTED;
    }
};

std::unique_ptr<Storage> MakeSqliteStorage(Task& t);
// The server store; the task's server settings name the server (Task::server).
std::unique_ptr<Storage> MakePgStorage(Task& t);
// The engine's status of a server error by its SQLSTATE, the connection still up: a busy or
// unreachable server (the callers retry), no room, no right, or a fault of the engine's own.
int PgStatus(const std::string& sqlstate);
// The connection options (libpq's keywords and values) of a server setting: "host[:port]
// [/database]", a socket folder or a connection text (refused with a password in it), with the
// engine's defaults; tlsAsked when sslmode=require was added for a server elsewhere. A refusal
// is S_NOLOCKCOMM with the reason in detail.
using PgOptions = std::vector<std::pair<std::string, std::string>>;
int PgConnectOptions(const std::string& name, const std::string& net, PgOptions& opts, std::string& detail,
                     bool& tlsAsked);

}  // namespace rdm::impl
