// Inner structures of the record engine (not part of its interface).
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/sys/collation.h"
#include "platform/rdm/rdm.h"
#include "platform/rdm/schema.h"
#include "platform/rdm/storage.h"

namespace rdm::impl {

using sys::CountryTable;

// Byte layout of a key or of a sorted set's order: the parts as they lie one after another.
struct PartLayout {
    FieldType type = FieldType::Binary;
    int size = 0;
    int count = 1;
    bool desc = false;
};

struct Task;

struct Layout {
    std::vector<PartLayout> parts;
    long long size = 0;   // the parts' sizes summed
    std::string name;   // derived from the parts: names the layout a key table was built with
    bool hasText = false;
};

// Where the bytes of each part lie in a record.
using Extract = std::vector<std::pair<int, int>>;   // (offset, size)

struct KeyInfo {
    const Record* rec = nullptr;
    const Field* field = nullptr;
    Extract bytes;
    const Layout* layout = nullptr;
    std::string table;   // "k_<record>_<field>"
    bool unique = false;
    bool optional = false;
};

struct SetInfo {
    const SetDef* def = nullptr;
    std::string table;   // "s_<index>"
    bool sorted = false;
    const Layout* layout = nullptr;          // sorted sets
    std::map<int, Extract> memberBytes;      // sorted sets: member record index -> sort bytes
};

// A key position: the entry's key value as d_keyread returns it and its address, and the sort
// bytes of the value (computed from it when a read needs them: a walk along a batch does not).
struct KeyPos {
    enum State { None, On, Between } state = None;
    std::string key;
    DB_ADDR dba = 0;
    std::string sk;
    bool skValid = false;
};

// Key entries that follow a key position, read ahead by one statement, so that a walk along a
// key reads the key table once per batch instead of once per step. The rows are handed out only
// while nothing can have changed them (see ValidBatch in calls.cpp).
struct KeyBatch {
    bool valid = false;
    bool forward = true;
    std::vector<KeyRow> rows;
    size_t next = 0;              // the next row to hand out; rows[next - 1] is the position
    bool end = false;             // the key ends after the last row
    bool hasData = false;         // the rows carry their records' bytes
    bool withData = false;        // the next batch is to carry them (the walk reads its records)
    bool dataUsed = false;        // a record of this batch was read from it
    unsigned long long gen = 0;   // the database's write generation when read
    int rec = -1;                 // the key's record type (WriteScope's touches)
    bool viaWriter = false;       // read while the task held the database
    unsigned long long writerSerial = 0;   // which holding of the database (viaWriter)
    uint32_t counter = 0;         // the database file's change counter when read (otherwise)
    // A forward batch holds every entry of the key from its bound up to its last row (and past it
    // when end): a find of a value in that range is answered from the rows. First: no bound.
    std::string boundSk;
    bool bounded = false;         // a batch from the first entry has none
    bool boundIncl = false;       // the entries of boundSk itself are in the batch
    unsigned served = 0;          // finds answered from this batch
    int findRun = 0;              // how many batches read by finds in a row each lay past the last
};

// The members of owners read ahead by a set walk from an owner's first member, with their
// records' bytes: the members of the owner the walk stands on (rows) and of the next owners of
// the key walk that reached it (ahead). The walk's steps and the reads of its members are
// answered from them while nothing can have changed them (the rules of a key batch, see
// ValidBatch in calls.cpp).
struct SetBatch {
    bool valid = false;
    DB_ADDR owner = 0;
    // The rows of the last read, in the order of their owners' addresses, and their bytes; the
    // next read reuses both (no allocation per row).
    std::vector<SetRow> rows;
    std::string bytes;
    // The rows of the owner the walk stands on are [from, to); next is the next row to hand
    // out (rows[next - 1] is the position when next > from).
    size_t from = 0, to = 0, next = 0;
    bool end = false;             // the owner has no member after rows[to - 1]
    // The owners read whole with their rows, in the order of their addresses; each is taken
    // once (an owner's walk from its first member after that reads again).
    struct Owner {
        DB_ADDR owner = 0;
        size_t from = 0, to = 0;
        bool taken = false;
    };
    std::vector<Owner> ahead;
    unsigned long long gen = 0;
    int set = -1, rec = -1;       // the set and its member type (WriteScope's touches)
    bool viaWriter = false;
    unsigned long long writerSerial = 0;
    uint32_t counter = 0;
};

// The records that follow a walk's position in slot order (d_recfrst, d_recnext), read ahead
// with their bytes by one statement, as a key walk's entries are: handed out while nothing can
// have changed them (the rules of a key batch, see ValidBatch in calls.cpp).
struct RecBatch {
    bool valid = false;
    int rec = -1;                 // the record type
    std::vector<RecRow> rows;
    size_t next = 0;              // the next row to hand out; rows[next - 1] is the position
    bool end = false;             // the type has no record after the last row
    unsigned long long gen = 0;
    bool viaWriter = false;
    unsigned long long writerSerial = 0;
    uint32_t counter = 0;
};

struct SetCur {
    DB_ADDR owner = 0;
    bool hasOwner = false;
    DB_ADDR member = 0;   // 0: none
    std::string memberSk;
    long long memberPos = 0;
};

struct ItemLock {
    int level = 0;   // 1 shared, 2 exclusive
    bool keep = false;
};

struct Db {
    Task* task = nullptr;
    std::string base;   // path of the database without extension
    Schema schema;
    std::map<int, KeyInfo> keys;         // by field number
    std::vector<std::vector<const KeyInfo*>> recKeys;   // per record index
    std::vector<SetInfo> sets;
    int lockFd = -1;
    std::unique_ptr<DbStore> store;   // the store's part of the database
    // The task holds the database's write byte: it alone of the engine's tasks writes the
    // database until its transaction (or its one writing call) ends. Its reads then see the
    // task's own uncommitted writes.
    bool writer = false;
    unsigned long long writerSerial = 0;   // counts the task's holdings of the write byte
    // Counts up at every write of the task to this database and at every end of a transaction
    // that wrote it: a read-ahead key batch of another generation is not used.
    unsigned long long gen = 1;
    // The generation of the last write of each record type's keys and records, of each set's
    // rows, and of a write of anything (WriteScope): a batch read under the write byte holds
    // while none of what it shows was written since.
    std::vector<unsigned long long> recWritten, setWritten;
    unsigned long long allWritten = 0;

    DB_ADDR cur = 0;
    std::map<int, KeyPos> keyPos;
    std::map<int, KeyBatch> keyBatch;   // by key field
    // Batches read ahead at several values of a key at once (rdm_keyprefetch), by key field, in
    // the order of their bounds: a find of a value one of them holds takes it as the key's batch.
    std::map<int, std::vector<KeyBatch>> keyAhead;
    // What a read-ahead that waits for the next statement knows when its answer comes, and the
    // locks and writes it was asked under (those of its rows, as a batch's).
    struct WaitState {
        bool done = false;
        int status = S_OKAY;
        uint32_t counter = 0;
        bool viaWriter = false;
        unsigned long long writerSerial = 0, gen = 0;
        int rec = 0;
    };
    // A read-ahead whose statement waits to go with the next one sent (a server's
    // keyReadEachLater): its rows become batches of keyAhead when they are first wanted.
    // Many values wait as one range from the first of them (range: its entries; rows[0] its
    // rows); those past it are read when it comes.
    struct AheadWait : WaitState {
        std::vector<std::string> sks;
        std::vector<std::vector<KeyRow>> rows;
        size_t range = 0;
    };
    std::map<int, std::shared_ptr<AheadWait>> aheadWait;   // by key field
    // The first entries of a walk asked for before it (rdm_walkahead): from the first entry, the
    // last, or the first of at least sk. The read waits to go with the next statement sent where
    // the store lets it (waits); the walk's first read of that place takes its rows as its own
    // batch, or, when there are none to take, reads as many entries itself.
    struct WalkWait : WaitState {
        KeyFrom from = KeyFrom::First;
        std::string sk;
        size_t rows = 0;
        bool waits = false;
        std::vector<KeyRow> got;
        bool counted = false;
    };
    std::map<int, std::shared_ptr<WalkWait>> walkWait;   // by key field
    // The key of the last key call with its position and batch (the maps' entries stay where
    // they are): a walk's steps find them without a look-up. Emptied with the maps.
    struct HotKey {
        bool valid = false;
        int field = 0;
        KeyInfo* key = nullptr;
        KeyPos* pos = nullptr;
        KeyBatch* batch = nullptr;
    } hot;
    std::vector<SetCur> setCur;
    std::vector<SetBatch> setBatch;   // by set, beside setCur: it outlives a change of owner
    int scanType = 0;
    DB_ADDR scanDba = 0;
    RecBatch recBatch;   // the walk in slot order
    std::map<int, ItemLock> locks;   // by item (record or set type)
};

// Where a task's databases are stored: the embedded files, or a database server.
struct ServerSettings {
    std::string type = "rdm";   // "rdm" the embedded files; "pgsql" a PostgreSQL server
    std::string name;           // the server: "host[:port][/database]", a socket folder or a connection text
    std::string net;            // "TCP" or "INTERNAL" (the local socket)
    bool server() const;        // the type names the server
    bool valid() const;         // the type is known
};

struct Task {
    // The store of the task's databases, made at the first open (storage.h).
    std::unique_ptr<Storage> store;
    ServerSettings server;        // copied from the process's settings when the task is opened
    // Counts the task's lock and transaction calls, the user actions begun before its calls
    // (sys::UserActions) and the changes by others its reads met: a read-ahead batch of the
    // server store is used only until the next one (see ValidBatch in calls.cpp).
    unsigned long long syncEpoch = 0;
    unsigned long long userAction = 0;   // sys::UserActions() at the task's last call
    bool userOnServer = false;    // the user id is registered with the server store
    // When the task's last call ended (the server store): a call after a pause looks whether the
    // link was lost meanwhile.
    std::chrono::steady_clock::time_point lastCall{};
    std::string mainPath;         // the private task file (UTF-8)
    int mainFd = -1;              // holds the private file's live lock
    bool writing = false;         // the store's writing transaction has begun
    int attachLimit = 10;
    int lockTimeout = 0;          // seconds a lock request waits; 0: never
    std::vector<std::unique_ptr<Db>> dbs;
    RDM_ERRFN errfn = nullptr;
    CountryTable ctb;
    std::string taf;
    std::string userId;
    int userFd = -1;
    char mode = 's';
    bool inTrans = false;
    // The task reads in a snapshot of its store (rdm_snapshot): it neither writes nor opens.
    bool snapshot = false;
    unsigned long long options = 0;   // the option bits of d_on_opt/d_off_opt (no effect here)
    Db* keyDb = nullptr;
    int keyField = 0;
    std::map<std::string, std::unique_ptr<Layout>> layouts;
    std::string detail;   // extra text for the next error callback
};

}  // namespace rdm::impl
