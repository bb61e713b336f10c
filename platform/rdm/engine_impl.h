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
    std::string name;   // the SQLite collation name, derived from the parts
    Task* task = nullptr;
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

struct KeyPos {
    enum State { None, On, Between } state = None;
    std::string key;
    DB_ADDR dba = 0;
};

// Key entries that follow a key position, read ahead by one statement, so that a walk along a
// key reads the key table once per batch instead of once per step. The rows are handed out only
// while nothing can have changed them (see ValidBatch in calls.cpp).
struct KeyBatch {
    bool valid = false;
    bool forward = true;
    std::vector<std::pair<std::string, DB_ADDR>> rows;
    size_t next = 0;              // the next row to hand out; rows[next - 1] is the position
    bool end = false;             // the key ends after the last row
    unsigned long long gen = 0;   // the task's write generation when read
    bool inTrans = false;         // read inside a transaction of the task
    uint32_t counter = 0;         // the database file's change counter when read (outside one)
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

    DB_ADDR cur = 0;
    std::map<int, KeyPos> keyPos;
    std::map<int, KeyBatch> keyBatch;   // by key field
    std::vector<SetCur> setCur;
    int scanType = 0;
    DB_ADDR scanDba = 0;
    std::map<int, ItemLock> locks;   // by item (record or set type)
    std::unordered_map<long long, sqlite3_stmt*> stmts;
};

struct Task {
    sqlite3* conn = nullptr;
    std::string mainPath;
    bool privateMain = false;
    int attachLimit = 10;
    std::vector<std::unique_ptr<Db>> dbs;
    RDM_ERRFN errfn = nullptr;
    CountryTable ctb;
    std::string taf;
    std::string userId;
    int userFd = -1;
    char mode = 's';
    bool inTrans = false;
    // Counts up at every statement that may write and at every begin, end or rollback of a
    // transaction or savepoint: a read-ahead key batch of another generation is not used.
    unsigned long long gen = 1;
    Db* keyDb = nullptr;
    int keyField = 0;
    std::map<std::string, std::unique_ptr<Layout>> layouts;
    std::unordered_map<int, sqlite3_stmt*> stmts;
    int aliasCounter = 0;
    std::string detail;   // extra text for the next error callback
};

}  // namespace rdm::impl
