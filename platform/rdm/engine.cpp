// The record engine over SQLite: tasks, databases, transactions and locks. The record, key and
// set calls are in calls.cpp; both share the helpers of engine_util.h.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>

#include "platform/rdm/engine_util.h"
#include "platform/sys/files.h"

namespace rdm::impl {

namespace {

std::mutex gTasksMutex;
std::set<Task*> gTasks;

struct StatusEntry {
    int status;
    const char* text;
};
const StatusEntry kTexts[] = {
    {S_EOS, "end of set"},
    {S_NOTFOUND, "key not found"},
    {S_DUPLICATE, "duplicate key"},
    {S_UNAVAIL, "database or lock unavailable"},
    {S_DBOPEN, "database not opened"},
    {S_INVSET, "invalid set"},
    {S_INVREC, "invalid record"},
    {S_INVDB, "can not open dictionary"},
    {S_INVFLD, "invalid field name"},
    {S_INVADDR, "invalid database address"},
    {S_NOCR, "no current record"},
    {S_NOCO, "set has no current owner"},
    {S_NOCM, "set has no current member"},
    {S_KEYREQD, "key value required"},
    {S_BADTYPE, "invalid lock value"},
    {S_HASMEM, "record is owner of non-empty set(s)"},
    {S_ISMEM, "record is member of set(s)"},
    {S_ISOWNED, "member already owned"},
    {S_ISCOMKEY, "field is a compound key"},
    {S_NOTCON, "record not connected to set"},
    {S_NOTKEY, "field is not a valid key"},
    {S_INVOWN, "record not legal owner of set"},
    {S_INVMEM, "record not legal member of set"},
    {S_INCOMPAT, "incompatible dictionary file"},
    {S_DELSYS, "illegal attempt to delete/add system record"},
    {S_NOTFREE, "illegal attempt to lock locked set/record"},
    {S_NOTLOCKED, "attempt to access unlocked set/record"},
    {S_TRANSID, "transaction ID not supplied"},
    {S_TRACTIVE, "transaction already active"},
    {S_TRNOTACT, "transaction not active"},
    {S_BADPATH, "directory string is invalid"},
    {S_TRFREE, "cannot free locks within a transaction"},
    {S_EXCLUSIVE, "exclusive access required"},
    {S_USERID, "unspecified user id"},
    {S_NAMELEN, "database path or file name too long"},
    {S_NOTOPTKEY, "field is not an optional key field"},
    {S_BADFIELD, "field is not defined in current record type"},
    {S_INVNUM, "invalid record or set number"},
    {S_BADUSERID, "bad DBUSERID (too long or contains non-alphanumeric)"},
    {S_NOTYPE, "no current record type"},
    {S_INVSORT, "invalid country table sort string"},
    {S_DBCLOSE, "database not closed"},
    {S_INVPTR, "invalid pointer"},
    {S_INVLOCK, "invalid lockmgr communication type"},
    {S_INVTASK, "invalid task"},
    {S_NOLOCKCOMM, "Lock Manager Communication not initialized"},
    {S_NOTIMPLEMENTED, "option is not implemented in this version"},
    {S_NOSPACE, "out of disk space"},
    {S_SYSERR, "system error"},
    {S_NOMEMORY, "out of memory"},
    {S_NOFILE, "error opening data or key file"},
    {S_DBLACCESS, "unable to open TAF or DBL or LOG file"},
    {S_RECLIMIT, "file record limit exceeded"},
    {S_KEYERR, "key file inconsistency"},
    {S_READ, "error reading from a data or key file"},
    {S_WRITE, "error writing to a data or key file"},
    {S_DUPUSERID, "DBUSERID is already being used"},
    {S_CLOSE, "error closing file"},
    {S_READONLY, "unable to update file due to READONLY option"},
    {S_EACCESS, "file in use"},
    {S_DBLIMIT, "too many databases open in one task"},
};

// Lock file bytes: 0 the open byte, 1 + record index the record types, 1024 + set index the sets.
constexpr off_t kOpenByte = 0;
off_t ItemByte(int item) { return item >= 20000 ? 1024 + (item - 20000) : 1 + (item - 10000); }

int OfdLock(int fd, short type, off_t start) {
    struct flock fl;
    std::memset(&fl, 0, sizeof fl);
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = start;
    fl.l_len = 1;
    if (fcntl(fd, F_OFD_SETLK, &fl) == 0) return S_OKAY;
    if (errno == EAGAIN || errno == EACCES) return S_UNAVAIL;
    return S_SYSERR;
}

std::string Folder(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string Resolve(const char* name) { return sys::ResolvePath(AnsiString(name)).str(); }

// The name SQLite gets for a database file: its UTF-8 form, and never a URI (SQLite may be
// built to read names beginning with "file:" as URIs with options of their own).
std::string NotUri(std::string os) {
    if (sys::StartsWithIC(os, "file:")) os = "./" + os;
    return os;
}
std::string SqliteFileName(const std::string& path) { return NotUri(sys::ToOsPath(AnsiString(path))); }

uint64_t Fnv(const std::string& s) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// Registers the task's user id: an exclusive lock on a byte of "rdmuser.lck" in the folder,
// derived from the id. A second task with the same id is refused.
int RegisterUser(Task& t, const std::string& folder) {
    if (t.userId.empty() || t.userFd >= 0) return S_OKAY;
    std::string path = folder + "/rdmuser.lck";
    int fd = ::open(sys::ToOsPath(AnsiString(path)).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        t.detail = path + ": " + std::strerror(errno);
        return S_DBLACCESS;
    }
    off_t byte = 1 + static_cast<off_t>(Fnv(t.userId) % (1ull << 40));
    int st = OfdLock(fd, F_WRLCK, byte);
    if (st != S_OKAY) {
        ::close(fd);
        if (st == S_UNAVAIL) {
            t.detail = t.userId;
            return S_DUPUSERID;
        }
        t.detail = path + ": " + std::strerror(errno);
        return st;
    }
    t.userFd = fd;
    return S_OKAY;
}

void ReleaseUser(Task& t) {
    if (t.userFd >= 0) ::close(t.userFd);
    t.userFd = -1;
}

int OpenConnection(Task& t, const std::string& dbFolder) {
    if (t.conn) return S_OKAY;
    std::string main;
    if (!t.taf.empty()) {
        // SQLite and the system take UTF-8 file names; the engine's paths are CP1250.
        main = SqliteFileName(t.taf);
        t.privateMain = false;
    } else {
        std::string tmpl = sys::ToOsPath(AnsiString(dbFolder)) + "/rdmtask-XXXXXX";
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        buf.push_back(0);
        int fd = mkstemp(buf.data());
        if (fd < 0) {
            t.detail = tmpl + ": " + std::strerror(errno);
            return S_DBLACCESS;
        }
        ::close(fd);
        main = NotUri(buf.data());
        t.privateMain = true;
    }
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(main.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) {
        t.detail = main + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        if (db) sqlite3_close(db);
        if (t.privateMain) ::unlink(main.c_str());
        return S_DBLACCESS;
    }
    t.conn = db;
    t.mainPath = main;
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyMillis);
    sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 125);
    t.attachLimit = sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, -1);
    int st = Exec(t, "PRAGMA main.journal_mode=DELETE; PRAGMA main.synchronous=FULL;");
    if (st != S_OKAY) {
        t.detail = main + ": " + t.detail;
        sqlite3_close(db);
        t.conn = nullptr;
        if (t.privateMain) ::unlink(main.c_str());
        return S_DBLACCESS;
    }
    return S_OKAY;
}

void FinalizeAll(std::unordered_map<long long, sqlite3_stmt*>& m) {
    for (auto& [k, s] : m) sqlite3_finalize(s);
    m.clear();
}

void CloseConnection(Task& t) {
    if (!t.conn) return;
    for (auto& [k, s] : t.stmts) sqlite3_finalize(s);
    t.stmts.clear();
    sqlite3_close_v2(t.conn);
    t.conn = nullptr;
    if (t.privateMain) {
        ::unlink(t.mainPath.c_str());
        ::unlink((t.mainPath + "-journal").c_str());
    }
    t.mainPath.clear();
    t.layouts.clear();
}

// Creates what the schema needs and is missing; reorders the keys when the database was built
// with another text order.
int PrepareTables(Task& t, Db& d) {
    std::map<std::string, std::string> have;   // table and index names -> their SQL
    {
        std::string sql = "SELECT name, sql FROM " + d.alias + ".sqlite_master";
        sqlite3_stmt* s = nullptr;
        int rc = sqlite3_prepare_v2(t.conn, sql.c_str(), -1, &s, nullptr);
        if (rc != SQLITE_OK) return SqlStatus(t, rc);
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            const unsigned char* q = sqlite3_column_text(s, 1);
            have[reinterpret_cast<const char*>(sqlite3_column_text(s, 0))] = q ? reinterpret_cast<const char*>(q) : "";
        }
        sqlite3_finalize(s);
        if (rc != SQLITE_DONE) return SqlStatus(t, rc);
    }
    std::string ddl;
    if (!have.count("rdm_meta"))
        ddl += "CREATE TABLE IF NOT EXISTS " + d.alias + ".rdm_meta (name TEXT PRIMARY KEY, value TEXT);";
    for (const auto& r : d.schema.records) {
        std::string n = "r_" + std::to_string(r.index);
        if (!have.count(n)) ddl += "CREATE TABLE IF NOT EXISTS " + d.alias + "." + n + " (slot INTEGER PRIMARY KEY, data BLOB NOT NULL);";
    }
    // A key or sort order whose layout changed in the schema is rebuilt from the records.
    std::vector<int> rebuildKeys, rebuildSets;
    for (const auto& [num, k] : d.keys) {
        std::string n = k.table.substr(d.alias.size() + 1);
        auto it = have.find(n);
        if (it != have.end() && it->second.find("COLLATE " + k.layout->name + ",") == std::string::npos) {
            ddl += "DROP TABLE " + k.table + ";";
            rebuildKeys.push_back(num);
        } else if (it != have.end())
            continue;
        else if (have.count("r_" + std::to_string(k.rec->index)))
            rebuildKeys.push_back(num);   // a new key of records that exist already
        ddl += "CREATE TABLE IF NOT EXISTS " + k.table + " (key TEXT NOT NULL COLLATE " + k.layout->name +
               ", dba INTEGER NOT NULL);";
        ddl += "CREATE INDEX IF NOT EXISTS " + d.alias + ".i" + n + " ON " + n + " (key, dba);";
    }
    for (const auto& si : d.sets) {
        std::string n = si.table.substr(d.alias.size() + 1);
        std::string sk = si.sorted ? "sk TEXT COLLATE " + si.layout->name + "," : "sk TEXT,";
        std::string create = "CREATE TABLE IF NOT EXISTS " + si.table +
                             " (member INTEGER PRIMARY KEY, owner INTEGER NOT NULL, " + sk + " pos INTEGER NOT NULL);" +
                             "CREATE INDEX IF NOT EXISTS " + d.alias + ".i" + n + " ON " + n +
                             (si.sorted ? " (owner, sk, pos);" : " (owner, pos);");
        auto it = have.find(n);
        if (it == have.end()) ddl += create;
        else if (it->second.find(sk) == std::string::npos) {
            // The memberships stay; the sort values are computed again.
            ddl += "DROP INDEX IF EXISTS " + d.alias + ".i" + n + ";ALTER TABLE " + si.table + " RENAME TO " + n +
                   "_old;" + create + "INSERT INTO " + si.table + " (member, owner, pos) SELECT member, owner, pos FROM " +
                   si.table + "_old;DROP TABLE " + si.table + "_old;";
            rebuildSets.push_back(si.def->index);
        }
    }
    std::string order = std::to_string(t.ctb.fingerprint());
    std::string stored;
    bool haveOrder = false;
    if (have.count("rdm_meta")) {
        std::string sql = "SELECT value FROM " + d.alias + ".rdm_meta WHERE name='textorder'";
        sqlite3_stmt* s = nullptr;
        int rc = sqlite3_prepare_v2(t.conn, sql.c_str(), -1, &s, nullptr);
        if (rc != SQLITE_OK) return SqlStatus(t, rc);
        rc = sqlite3_step(s);
        if (rc == SQLITE_ROW) {
            stored = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            haveOrder = true;
        }
        sqlite3_finalize(s);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) return SqlStatus(t, rc);
    }
    bool reorder = haveOrder && stored != order;
    if (ddl.empty() && haveOrder && !reorder) return S_OKAY;

    int st = Exec(t, "BEGIN IMMEDIATE");
    if (st != S_OKAY) return st;
    st = Exec(t, ddl.c_str());
    if (st == S_OKAY && (!rebuildKeys.empty() || !rebuildSets.empty())) st = RebuildIndexes(t, d, rebuildKeys, rebuildSets);
    if (st == S_OKAY && reorder) {
        // The text parts of keys and sort orders follow the task's country table.
        for (const auto& [num, k] : d.keys)
            if (st == S_OKAY) st = Exec(t, ("REINDEX " + d.alias + ".i" + k.table.substr(d.alias.size() + 1)).c_str());
        for (const auto& si : d.sets)
            if (st == S_OKAY && si.sorted)
                st = Exec(t, ("REINDEX " + d.alias + ".i" + si.table.substr(d.alias.size() + 1)).c_str());
    }
    if (st == S_OKAY)
        st = Exec(t, ("INSERT OR REPLACE INTO " + d.alias + ".rdm_meta VALUES ('textorder', '" + order + "')").c_str());
    if (st == S_OKAY) st = Exec(t, "COMMIT");
    if (st != S_OKAY) {
        std::string keep = t.detail;
        Exec(t, "ROLLBACK");
        t.detail = keep;
    }
    return st;
}

void DropDb(Task& t, size_t index) {
    ++t.gen;
    Db& d = *t.dbs[index];
    FinalizeAll(d.stmts);
    if (t.conn) {
        std::string sql = "DETACH DATABASE " + d.alias;
        sqlite3_exec(t.conn, sql.c_str(), nullptr, nullptr, nullptr);
    }
    if (d.lockFd >= 0) ::close(d.lockFd);
    if (t.keyDb == &d) t.keyDb = nullptr;
    t.dbs.erase(t.dbs.begin() + static_cast<long>(index));
}

int OpenDb(Task& t, const char* name, char mode) {
    if (!name || !*name) return S_BADPATH;
    if (std::strlen(name) > 4000) return S_NAMELEN;
    if (t.inTrans) return S_TRACTIVE;
    // The schema file names the database on disk; its data and lock files lie beside it
    // under the same name.
    std::string dbd = Resolve((std::string(name) + ".dbd").c_str());
    std::string base = dbd.substr(0, dbd.size() - 4);
    for (const auto& d : t.dbs)
        if (d->base == base) {
            t.detail = base;
            return S_EACCESS;
        }
    if (static_cast<int>(t.dbs.size()) >= t.attachLimit) {
        t.detail = "at most " + std::to_string(t.attachLimit);
        return S_DBLIMIT;
    }
    auto d = std::make_unique<Db>();
    d->task = &t;
    d->base = base;
    try {
        d->schema = LoadSchemaFile(dbd);
    } catch (const SchemaError& e) {
        t.detail = e.what();
        return S_INVDB;
    }
    std::string lck = Resolve((base + ".lck").c_str());
    d->lockFd = ::open(sys::ToOsPath(AnsiString(lck)).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (d->lockFd < 0) {
        t.detail = lck + ": " + std::strerror(errno);
        return S_DBLACCESS;
    }
    int st = OfdLock(d->lockFd, mode == 's' ? F_RDLCK : F_WRLCK, kOpenByte);
    if (st != S_OKAY) {
        ::close(d->lockFd);
        return st;
    }
    std::string folder = Folder(base);
    bool newConn = !t.conn;
    st = OpenConnection(t, folder);
    if (st == S_OKAY) st = RegisterUser(t, t.taf.empty() ? folder : Folder(t.taf));
    if (st != S_OKAY) {
        ::close(d->lockFd);
        if (newConn) CloseConnection(t);
        return st;
    }
    d->alias = "d" + std::to_string(++t.aliasCounter);
    BuildDbInfo(t, *d);
    std::string db3 = Resolve((base + ".db3").c_str());
    {
        sqlite3_stmt* s = nullptr;
        std::string sql = "ATTACH DATABASE ?1 AS " + d->alias;
        int rc = sqlite3_prepare_v2(t.conn, sql.c_str(), -1, &s, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_bind_text(s, 1, SqliteFileName(db3).c_str(), -1, SQLITE_TRANSIENT);
            rc = sqlite3_step(s);
            if (rc == SQLITE_DONE) rc = SQLITE_OK;
        }
        if (rc != SQLITE_OK) t.detail = db3 + ": " + sqlite3_errmsg(t.conn);
        sqlite3_finalize(s);
        if (rc != SQLITE_OK) {
            ::close(d->lockFd);
            if (newConn) CloseConnection(t);
            return S_NOFILE;
        }
    }
    t.dbs.push_back(std::move(d));
    Db& db = *t.dbs.back();
    // A page cache of up to 8 MiB per database (SQLite's default is 2 MiB): a record, its key
    // entries and its set rows lie in several tables, and a bulk write that outgrows the cache
    // reads evicted pages back and spills pages into the file before the commit, which takes
    // the file exclusively early. Pages are allocated only as they are used.
    st = Exec(t, ("PRAGMA " + db.alias + ".journal_mode=DELETE; PRAGMA " + db.alias + ".synchronous=FULL; PRAGMA " +
                  db.alias + ".cache_size=-8192;")
                     .c_str());
    if (st == S_OKAY) st = PrepareTables(t, db);
    if (st != S_OKAY) {
        std::string keep = t.detail;
        DropDb(t, t.dbs.size() - 1);
        if (newConn) CloseConnection(t);
        t.detail = db3 + ": " + keep;
        if (st != S_UNAVAIL && st > S_NOSPACE) st = S_NOFILE;
    }
    return st;
}

// Frees the locks that a transaction's end frees: every lock but the keep locks, which stay
// as read locks.
void EndTransLocks(Task& t) {
    for (auto& d : t.dbs) {
        for (auto it = d->locks.begin(); it != d->locks.end();) {
            ItemLock& l = it->second;
            if (l.keep) {
                if (l.level == 2) OfdLock(d->lockFd, F_RDLCK, ItemByte(it->first));
                l.level = 1;
                l.keep = false;
                ++it;
            } else {
                OfdLock(d->lockFd, F_UNLCK, ItemByte(it->first));
                it = d->locks.erase(it);
            }
        }
    }
}

int CloseAll(Task& t) {
    if (t.inTrans) {
        Exec(t, "ROLLBACK");
        t.inTrans = false;
        EndTransLocks(t);
    }
    while (!t.dbs.empty()) DropDb(t, t.dbs.size() - 1);
    CloseConnection(t);
    return S_OKAY;
}

bool ValidItem(const Db& d, int item) {
    return item >= 20000 ? d.schema.set(item) != nullptr : d.schema.record(item) != nullptr;
}

}  // namespace

int Exec(Task& t, const char* sql) {
    ++t.gen;
    char* err = nullptr;
    int rc = sqlite3_exec(t.conn, sql, nullptr, nullptr, &err);
    if (err) sqlite3_free(err);
    return rc == SQLITE_OK ? S_OKAY : SqlStatus(t, rc);
}

const char* StatusText(int status) {
    if (status == 0) return "";
    for (const auto& e : kTexts)
        if (e.status == status) return e.text;
    return "engine error";
}

int SqlStatus(Task& t, int rc) {
    t.detail = t.conn ? sqlite3_errmsg(t.conn) : sqlite3_errstr(rc);
    switch (rc & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return S_UNAVAIL;
        case SQLITE_FULL: return S_NOSPACE;
        case SQLITE_NOMEM: return S_NOMEMORY;
        case SQLITE_CANTOPEN: return S_NOFILE;
        case SQLITE_READONLY: return S_READONLY;
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB: return S_READ;
        case SQLITE_IOERR: {
            int ext = rc;
            if (ext == SQLITE_IOERR_READ || ext == SQLITE_IOERR_SHORT_READ) return S_READ;
            return S_WRITE;
        }
        default: return S_SYSERR;
    }
}

Task* LookupTask(RDM_TASK task) {
    std::lock_guard<std::mutex> g(gTasksMutex);
    Task* t = reinterpret_cast<Task*>(task);
    return gTasks.count(t) ? t : nullptr;
}

int Done(Task* t, int status) {
    if (status < 0 && t && t->errfn) {
        std::string msg = StatusText(status);
        if (!t->detail.empty()) msg += " (" + t->detail + ")";
        t->detail.clear();
        std::vector<char> buf(msg.begin(), msg.end());
        buf.push_back(0);
        t->errfn(status, buf.data());
    } else if (t)
        t->detail.clear();
    return status;
}

sqlite3_stmt* Task_Stmt(Task& t, int key, const char* sql) {
    auto it = t.stmts.find(key);
    if (it != t.stmts.end()) return it->second;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v3(t.conn, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK) return nullptr;
    t.stmts[key] = s;
    return s;
}

int StepTask(Task& t, int key, const char* sql) {
    ++t.gen;   // transaction control and the writes it brackets
    sqlite3_stmt* s = Task_Stmt(t, key, sql);
    if (!s) return SqlStatus(t, sqlite3_errcode(t.conn));
    int rc = sqlite3_step(s);
    sqlite3_reset(s);
    return (rc == SQLITE_DONE || rc == SQLITE_ROW) ? S_OKAY : SqlStatus(t, rc);
}

int CommitOrRollback(Task& t) {
    // A reader holds the file only for one call, so the busy timeout normally outlasts it;
    // after a few rounds the transaction is given up whole.
    int st = S_UNAVAIL;
    for (int i = 0; i < 5 && st == S_UNAVAIL; ++i) st = StepTask(t, 2, "COMMIT");
    if (st != S_OKAY) {
        std::string keep = t.detail;
        StepTask(t, 3, "ROLLBACK");
        t.detail = keep;
    }
    return st;
}

int WriteScope::begin() {
    if (t.inTrans) {
        int st = StepTask(t, 4, "SAVEPOINT rdmcall");
        active_ = st == S_OKAY;
        return st;
    }
    int st = StepTask(t, 1, "BEGIN IMMEDIATE");
    active_ = st == S_OKAY;
    return st;
}

int WriteScope::commit() {
    if (!active_) return S_OKAY;
    active_ = false;
    if (t.inTrans) return StepTask(t, 5, "RELEASE rdmcall");
    return CommitOrRollback(t);
}

WriteScope::~WriteScope() {
    if (!active_) return;
    std::string keep = t.detail;
    if (t.inTrans) {
        StepTask(t, 6, "ROLLBACK TO rdmcall");
        StepTask(t, 5, "RELEASE rdmcall");
    } else
        StepTask(t, 3, "ROLLBACK");
    t.detail = keep;
}

}  // namespace rdm::impl

using namespace rdm;
using namespace rdm::impl;

const char* rdm_status_text(int status) { return StatusText(status); }

int d_opentask(RDM_TASK* task) {
    if (!task) return S_INVPTR;
    Task* t = new (std::nothrow) Task;
    if (!t) return S_NOMEMORY;
    {
        std::lock_guard<std::mutex> g(gTasksMutex);
        gTasks.insert(t);
    }
    *task = reinterpret_cast<RDM_TASK>(t);
    return S_OKAY;
}

int d_closetask(RDM_TASK task) {
    Task* t = LookupTask(task);
    if (!t) return S_INVTASK;
    CloseAll(*t);
    ReleaseUser(*t);
    {
        std::lock_guard<std::mutex> g(gTasksMutex);
        gTasks.erase(t);
    }
    delete t;
    return S_OKAY;
}

int d_set_dberr(RDM_ERRFN callback, RDM_TASK task) {
    return Run(task, [&](Task& t) {
        t.errfn = callback;
        return S_OKAY;
    });
}

int d_ctbpath(const char* folder, RDM_TASK task) {
    return Run(task, [&](Task& t) {
        if (!folder) return S_BADPATH;
        if (!t.dbs.empty()) return S_DBCLOSE;
        std::string f = folder;
        while (!f.empty() && (f.back() == '\\' || f.back() == '/')) f.pop_back();
        std::string path = Resolve((f.empty() ? std::string("vista.ctb") : f + "\\vista.ctb").c_str());
        t.ctb.clear();
        if (sys::FileExists(AnsiString(path))) t.ctb.load(path);
        return S_OKAY;
    });
}

int d_dbtaf(const char* path, RDM_TASK task) {
    return Run(task, [&](Task& t) {
        if (!path || !*path) return S_BADPATH;
        if (t.conn) return S_DBCLOSE;
        t.taf = Resolve(path);
        return S_OKAY;
    });
}

int d_dbuserid(const char* id, RDM_TASK task) {
    return Run(task, [&](Task& t) {
        if (!id) return S_USERID;
        size_t n = std::strlen(id);
        if (n == 0 || n > 64) return S_BADUSERID;
        for (size_t i = 0; i < n; ++i)
            if (static_cast<unsigned char>(id[i]) < 32) return S_BADUSERID;
        if (t.userFd >= 0 && t.userId == id) return S_OKAY;
        ReleaseUser(t);
        t.userId = id;
        if (!t.taf.empty()) {
            int st = RegisterUser(t, Folder(t.taf));
            if (st != S_OKAY) t.userId.clear();
            return st;
        }
        if (!t.dbs.empty()) return RegisterUser(t, Folder(t.dbs.front()->base));
        return S_OKAY;   // registered at the first open
    });
}

int d_lockcomm(int kind, RDM_TASK task) {
    return Run(task, [&](Task&) { return (kind == LOCKCOMM_INTERNAL || kind == LOCKCOMM_TCP) ? S_OKAY : S_INVLOCK; });
}

int d_lockmgr(const char* name, RDM_TASK task) {
    return Run(task, [&](Task&) { return name ? S_OKAY : S_INVPTR; });
}

int d_open(const char* name, const char* mode, RDM_TASK task) {
    return Run(task, [&](Task& t) {
        char m = 's';
        if (mode && (mode[0] == 'x' || mode[0] == 'X')) m = 'x';
        else if (mode && (mode[0] == 'o' || mode[0] == 'O')) m = 'o';
        if (t.dbs.empty()) t.mode = m;
        return OpenDb(t, name, m);
    });
}

int d_iopen(const char* name, RDM_TASK task) {
    return Run(task, [&](Task& t) { return OpenDb(t, name, t.mode); });
}

int d_iclose(RDM_TASK task, int db) {
    return Run(task, [&](Task& t) {
        if (db < 0 || db >= static_cast<int>(t.dbs.size())) return S_DBOPEN;
        if (t.inTrans) return S_TRACTIVE;
        DropDb(t, static_cast<size_t>(db));
        return S_OKAY;
    });
}

int d_close(RDM_TASK task) {
    return Run(task, [&](Task& t) { return CloseAll(t); });
}

int d_initialize(RDM_TASK task, int db) {
    return RunDb(task, db, [&](Task& t, Db& d) {
        WriteScope w(t);
        int st = w.begin();
        if (st != S_OKAY) return st;
        std::string sql;
        for (const auto& r : d.recTable) sql += "DELETE FROM " + r + ";";
        for (const auto& [n, k] : d.keys) sql += "DELETE FROM " + k.table + ";";
        for (const auto& s : d.sets) sql += "DELETE FROM " + s.table + ";";
        st = Exec(t, sql.c_str());
        if (st == S_OKAY) st = w.commit();
        if (st != S_OKAY) return st;
        d.cur = 0;
        d.keyPos.clear();
        for (auto& c : d.setCur) c = SetCur();
        d.scanType = 0;
        d.scanDba = 0;
        if (t.keyDb == &d) t.keyDb = nullptr;
        return S_OKAY;
    });
}

int d_trbegin(const char* name, RDM_TASK task) {
    return Run(task, [&](Task& t) {
        if (!name) return S_TRANSID;
        if (t.inTrans) return S_TRACTIVE;
        if (!t.conn) return S_DBOPEN;
        int st = StepTask(t, 1, "BEGIN IMMEDIATE");
        if (st == S_OKAY) t.inTrans = true;
        return st;
    });
}

int d_trend(RDM_TASK task) {
    return Run(task, [&](Task& t) {
        if (!t.inTrans) return S_TRNOTACT;
        int st = CommitOrRollback(t);
        t.inTrans = false;
        EndTransLocks(t);
        return st;
    });
}

int d_trabort(RDM_TASK task) {
    return Run(task, [&](Task& t) {
        if (!t.inTrans) return S_TRNOTACT;
        int st = StepTask(t, 3, "ROLLBACK");
        t.inTrans = false;
        EndTransLocks(t);
        return st;
    });
}

int d_lock(int count, LOCK_REQUEST* packets, RDM_TASK task, int db) {
    return RunDb(task, db, [&](Task& t, Db& d) {
        if (count < 0 || (count > 0 && !packets)) return S_INVPTR;
        for (int i = 0; i < count; ++i) {
            char c = packets[i].type;
            if (c != 'r' && c != 'w' && c != 'k') return S_BADTYPE;
            if (!ValidItem(d, packets[i].item)) return S_INVNUM;
        }
        if (t.mode == 'o') return S_OKAY;   // one user: the open lock excludes everybody else
        // All or nothing: on a refusal every change of this request is undone.
        std::vector<std::pair<int, ItemLock>> before;
        int st = S_OKAY;
        for (int i = 0; i < count && st == S_OKAY; ++i) {
            int item = packets[i].item;
            char c = packets[i].type;
            auto it = d.locks.find(item);
            ItemLock old = it == d.locks.end() ? ItemLock() : it->second;
            ItemLock now = old;
            if (c == 'w') {
                if (old.level < 2) {
                    st = OfdLock(d.lockFd, F_WRLCK, ItemByte(item));
                    now.level = 2;
                }
            } else {
                if (old.level < 1) {
                    st = OfdLock(d.lockFd, F_RDLCK, ItemByte(item));
                    now.level = 1;
                }
                if (c == 'k') now.keep = true;
            }
            if (st != S_OKAY) break;
            before.emplace_back(item, old);
            d.locks[item] = now;
        }
        if (st != S_OKAY) {
            for (auto it = before.rbegin(); it != before.rend(); ++it) {
                const ItemLock& old = it->second;
                if (old.level == 0) {
                    OfdLock(d.lockFd, F_UNLCK, ItemByte(it->first));
                    d.locks.erase(it->first);
                } else {
                    if (old.level == 1 && d.locks[it->first].level == 2) OfdLock(d.lockFd, F_RDLCK, ItemByte(it->first));
                    d.locks[it->first] = old;
                }
            }
            if (st != S_UNAVAIL) t.detail = std::strerror(errno);
        }
        return st;
    });
}

namespace {
int FreeItem(Task& t, Db& d, int item) {
    if (!ValidItem(d, item)) return S_INVNUM;
    if (t.inTrans) return S_TRFREE;
    auto it = d.locks.find(item);
    if (it == d.locks.end()) return S_OKAY;   // nothing held: nothing to free
    OfdLock(d.lockFd, F_UNLCK, ItemByte(item));
    d.locks.erase(it);
    return S_OKAY;
}
}  // namespace

int d_recfree(int rectype, RDM_TASK task, int db) {
    return RunDb(task, db, [&](Task& t, Db& d) { return rectype >= 20000 ? S_INVREC : FreeItem(t, d, rectype); });
}

int d_setfree(int settype, RDM_TASK task, int db) {
    return RunDb(task, db, [&](Task& t, Db& d) { return settype < 20000 ? S_INVSET : FreeItem(t, d, settype); });
}
