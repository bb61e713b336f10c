// Inner structures of the record engine (not part of its interface).
#pragma once

#include <sqlite3.h>

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/sys/collation.h"
#include "platform/rdm/rdm.h"
#include "platform/rdm/schema.h"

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
    int size = 0;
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
    std::string table;   // qualified: "<alias>.k_<record>_<field>"
    bool unique = false;
    bool optional = false;
};

struct SetInfo {
    const SetDef* def = nullptr;
    std::string table;   // qualified: "<alias>.s_<index>"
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

struct KeyRow {
    DB_ADDR dba = 0;
    std::string key;
    std::string data;      // the record's bytes, when the batch carries them
    bool hasData = false;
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
    bool viaWriter = false;       // read by the writing connection while the task held the database
    unsigned long long writerSerial = 0;   // which holding of the database (viaWriter)
    uint32_t counter = 0;         // the database file's change counter when read (otherwise)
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
    std::string alias;
    std::string base;   // path of the database without extension
    Schema schema;
    std::vector<std::string> recTable;   // per record index, qualified
    std::map<int, KeyInfo> keys;         // by field number
    std::vector<std::vector<const KeyInfo*>> recKeys;   // per record index
    std::vector<SetInfo> sets;
    int lockFd = -1;
    sqlite3_file* file = nullptr;   // the reading connection's handle of the file (for its header)
    // The task holds the database's write byte: it alone of the engine's tasks writes the
    // database until its transaction (or its one writing call) ends. Its statements then run
    // on the writing connection, which sees the task's own uncommitted writes.
    bool writer = false;
    unsigned long long writerSerial = 0;   // counts the task's holdings of the write byte
    // Counts up at every write of the task to this database and at every end of a transaction
    // that wrote it: a read-ahead key batch of another generation is not used.
    unsigned long long gen = 1;

    DB_ADDR cur = 0;
    std::map<int, KeyPos> keyPos;
    std::map<int, KeyBatch> keyBatch;   // by key field
    std::vector<SetCur> setCur;
    int scanType = 0;
    DB_ADDR scanDba = 0;
    std::map<int, ItemLock> locks;   // by item (record or set type)
    std::unordered_map<long long, sqlite3_stmt*> stmts;    // of the reading connection
    std::unordered_map<long long, sqlite3_stmt*> wstmts;   // of the writing connection
};

struct Task {
    // Two connections, each with every database of the task attached. The reading one is
    // always in autocommit: a read holds a file only for the statement. The writing one runs
    // the task's writes; it takes SQLite's write lock of a file only when it first writes it,
    // and commits every file it wrote at once (its main file is the task's private file, beside
    // which SQLite keeps the super-journal of a commit over several files).
    sqlite3* conn = nullptr;
    sqlite3* wconn = nullptr;
    sqlite3* errConn = nullptr;   // the connection whose message the next error reports
    std::string mainPath;         // the private task file (UTF-8)
    int mainFd = -1;              // holds the private file's live lock
    bool writing = false;         // the writing connection is inside a transaction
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
    unsigned long long options = 0;   // the option bits of d_on_opt/d_off_opt (no effect here)
    Db* keyDb = nullptr;
    int keyField = 0;
    std::map<std::string, std::unique_ptr<Layout>> layouts;
    std::unordered_map<int, sqlite3_stmt*> stmts;   // of the writing connection
    int aliasCounter = 0;
    std::string detail;   // extra text for the next error callback
};

}  // namespace rdm::impl
