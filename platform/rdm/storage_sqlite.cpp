// The record engine's store in SQLite files: one file per database, attached to two connections
// of the task. The reading connection (main file in memory) is always in autocommit, so that a
// read holds a file only for the statement; the writing one (main file the task's private file)
// runs the task's writes, takes SQLite's write lock of a file only when it first writes it, and
// commits every file it wrote at once (SQLite keeps the super-journal of such a commit beside the
// main file). A database's statements run on the writing connection while the task holds the
// database (Db::writer): they then see the task's own writes.
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "platform/rdm/engine_impl.h"
#include "platform/sys/files.h"

namespace rdm::impl {

std::string RecordTableName(int recIndex) { return "r_" + std::to_string(recIndex); }
std::string KeyTableName(int recIndex, int fieldIndex) {
    return "k_" + std::to_string(recIndex) + "_" + std::to_string(fieldIndex);
}
std::string SetTableName(int setIndex) { return "s_" + std::to_string(setIndex); }
bool IsKeyTableName(const std::string& name) {
    auto digits = [&](size_t from, size_t to) {
        if (from >= to || to - from > 9) return false;
        for (size_t i = from; i < to; ++i)
            if (name[i] < '0' || name[i] > '9') return false;
        return true;
    };
    size_t under = name.find('_', 2);
    return name.compare(0, 2, "k_") == 0 && under != std::string::npos && digits(2, under) &&
           digits(under + 1, name.size());
}
std::string QuotedName(const std::string& name) {
    std::string out = "\"";
    for (char c : name) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

namespace {

// How long SQLite waits for a file that another connection holds: a reader for another's
// commit, a commit for the readers of the moment (each holds a file for one statement only).
// Writers of the engine never meet in SQLite: the write byte of the lock file decides first.
constexpr int kBusyMillis = 10000;

// How much of a database file the reading connection maps into memory (see attach).
constexpr long long kReadMapBytes = 1LL << 30;

// The name SQLite gets for a database file: its UTF-8 form, and never a URI (SQLite may be
// built to read names beginning with "file:" as URIs with options of their own).
std::string NotUri(std::string os) {
    if (sys::StartsWithIC(os, "file:")) os = "./" + os;
    return os;
}
std::string SqliteFileName(const std::string& path) { return NotUri(sys::ToOsPath(AnsiString(path))); }

bool FileExistsOs(const std::string& p) {
    struct stat st;
    return ::stat(p.c_str(), &st) == 0;
}

// The journals a super-journal names (zero-terminated names one after another).
std::vector<std::string> SuperChildren(const std::string& path) {
    std::vector<std::string> out;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return out;
    std::string text;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0 && text.size() < (1u << 22)) text.append(buf, n);
    std::fclose(f);
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == 0) {
            if (i > start) out.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    return out;
}

// Whether a database's journal may name the super-journal: SQLite writes the name at the
// journal's end, followed by its length (4 bytes, big-endian), a checksum (4) and 8 magic bytes.
// A journal that names it keeps it, even one that is not hot (a writer killed before its
// journal was synced leaves one; the next write of that database replaces it): a later writer
// may reuse the journal file with that name still at its end.
// Names are compared by their last component (the super-journal's own random name), whatever
// form of the folder SQLite wrote; a journal that exists but cannot be read counts as naming it.
bool JournalNames(const std::string& journal, const std::string& super) {
    static const unsigned char kMagic[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
    int fd = ::open(journal.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno != ENOENT;
    auto last = [](const std::string& p) { return p.substr(p.rfind('/') + 1); };
    bool named = false;
    struct stat st;
    unsigned char tail[16];
    if (::fstat(fd, &st) == 0 && st.st_size >= 16 && ::pread(fd, tail, 16, st.st_size - 16) == 16 &&
        std::memcmp(tail + 8, kMagic, 8) == 0) {
        uint32_t len = (uint32_t(tail[0]) << 24) | (uint32_t(tail[1]) << 16) | (uint32_t(tail[2]) << 8) | tail[3];
        std::string name(len, '\0');
        if (len < 4096 && st.st_size >= static_cast<off_t>(16 + len) &&
            ::pread(fd, name.data(), len, st.st_size - 16 - len) == static_cast<ssize_t>(len))
            named = last(name) == last(super);
    }
    // Only a journal that is no descriptor of SQLite's is read here: the journals of dead tasks.
    ::close(fd);
    return named;
}

// Lets SQLite roll back a database's hot journal (it deletes a super-journal no journal needs).
void RecoverDatabase(const std::string& journal) {
    const std::string suffix = "-journal";
    if (journal.size() <= suffix.size() || journal.compare(journal.size() - suffix.size(), suffix.size(), suffix) != 0)
        return;
    std::string db = journal.substr(0, journal.size() - suffix.size());
    if (!FileExistsOs(db)) return;
    sqlite3* c = nullptr;
    if (sqlite3_open_v2(NotUri(db).c_str(), &c, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(c, 200);
        sqlite3_exec(c, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    }
    if (c) sqlite3_close(c);
}

std::string ColumnBlob(sqlite3_stmt* s, int col) {
    const void* p = sqlite3_column_blob(s, col);
    int n = sqlite3_column_bytes(s, col);
    return p ? std::string(static_cast<const char*>(p), static_cast<size_t>(n)) : std::string();
}

void AssignBlob(std::string& to, sqlite3_stmt* s, int col) {
    const void* p = sqlite3_column_blob(s, col);
    if (p) to.assign(static_cast<const char*>(p), static_cast<size_t>(sqlite3_column_bytes(s, col)));
    else to.clear();
}

// Appends a blob column's bytes (none for NULL); their count.
size_t AppendBlob(std::string& to, sqlite3_stmt* s, int col) {
    const void* p = sqlite3_column_blob(s, col);
    if (!p) return 0;
    const size_t n = static_cast<size_t>(sqlite3_column_bytes(s, col));
    to.append(static_cast<const char*>(p), n);
    return n;
}

void BindBlob(sqlite3_stmt* s, int i, const std::string& v) {
    sqlite3_bind_blob(s, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
}

// Resets a statement (and clears its bindings) when it goes out of scope, so that no
// statement stays open between two calls.
struct Reset {
    sqlite3_stmt* s;
    ~Reset() {
        if (s) {
            sqlite3_reset(s);
            sqlite3_clear_bindings(s);
        }
    }
};

enum Op : long long {
    R_GET = 1, R_INS, R_UPD, R_DEL, R_FIRST, R_NEXT,
    K_FIND, K_FIRST, K_LAST, K_NEXT_BT, K_PREV_BT, K_DUP, K_HAS, K_INS, K_DEL,
    S_GETMEM, S_HASOWN, S_FIRST, S_LAST, S_NEXT, S_PREV, S_MINMAX, S_NEXTPOS, S_INS, S_DEL, S_UPDSK,
    S_LIST, S_SETPOS, K_NEXT_DUP, K_PREV_DUP, K_NEXT_GT, R_BEGIN, R_END, R_INSAT, S_READ,
};
long long Key(Op op, int item) { return static_cast<long long>(op) * 1000000LL + item; }

void FinalizeAll(std::unordered_map<long long, sqlite3_stmt*>& m) {
    for (auto& [k, s] : m) sqlite3_finalize(s);
    m.clear();
}

// A database attached to the task's connections.
struct SqliteDb : DbStore {
    std::string alias;              // "d1", "d2", ... on both connections
    sqlite3_file* file = nullptr;   // the reading connection's handle of the file (for its header)
    std::unordered_map<long long, sqlite3_stmt*> stmts;    // of the reading connection
    std::unordered_map<long long, sqlite3_stmt*> wstmts;   // of the writing connection
    ~SqliteDb() override {
        FinalizeAll(stmts);
        FinalizeAll(wstmts);
    }
    std::string q(const std::string& table) const { return alias + "." + table; }
};

SqliteDb& S(Db& d) { return static_cast<SqliteDb&>(*d.store); }

class SqliteStorage final : public Storage {
public:
    explicit SqliteStorage(Task& task) : t(task) {}
    ~SqliteStorage() override { close(); }

    int open(const std::string& mainPath) override;
    void close() override;
    bool isOpen() const override { return conn != nullptr; }
    int attachLimit() const override { return limit; }
    bool clearDeadTask(const std::string& osFolder, const std::string& name,
                       const std::vector<std::string>& names) override;

    int attach(Db& d, const std::string& file, LockMode open) override;
    void detach(Db& d) override;
    int readState(Db& d, DbState& out) override;
    int makeTables(Db& d, const Plan& p) override;
    int takeKeyEntries(Db& d, const KeyInfo& k, std::vector<std::pair<std::string, DB_ADDR>>& rows) override;
    int remakeSet(Db& d, const SetInfo& si) override;
    int writeMeta(Db& d, const std::vector<std::pair<std::string, std::string>>& rows) override;
    int clear(Db& d) override;

    int begin() override { return stepTask(1, "BEGIN"); }
    int commit() override { return stepTask(2, "COMMIT"); }
    int rollback() override { return stepTask(3, "ROLLBACK"); }
    int savepoint() override { return stepTask(4, "SAVEPOINT rdmcall"); }
    int release() override { return stepTask(5, "RELEASE rdmcall"); }
    int rollbackTo() override { return stepTask(6, "ROLLBACK TO rdmcall"); }

    int recordGet(Db& d, int ri, long long slot, std::string& data) override;
    int recordInsert(Db& d, int ri, const std::string& data, long long& slot) override;
    int recordInsertAt(Db& d, int ri, long long slot, const std::string& data) override;
    int recordUpdate(Db& d, int ri, long long slot, const std::string& data) override;
    int recordDelete(Db& d, int ri, long long slot) override;
    int recordNext(Db& d, int ri, long long after, long long& slot) override;
    int recordEach(Db& d, int ri, const std::function<int(long long, const std::string&)>& f) override;

    int keyHas(Db& d, const KeyInfo& k, const std::string& sk, DB_ADDR dba) override;
    int keyTaken(Db& d, const KeyInfo& k, const std::string& sk, DB_ADDR self, bool& taken) override;
    int keyInsert(Db& d, const KeyInfo& k, const std::string& sk, DB_ADDR dba, const std::string& key) override;
    int keyDelete(Db& d, const KeyInfo& k, const std::string& sk, DB_ADDR dba) override;
    int keyRead(Db& d, const KeyInfo& k, KeyFrom from, const std::string& sk, DB_ADDR dba, size_t limit,
                bool withData, std::vector<KeyRow>& rows, bool& counted, uint32_t& counter) override;
    int keyReadEach(Db& d, const KeyInfo& k, const std::vector<std::string>& sks, size_t limit, bool withData,
                    std::vector<std::vector<KeyRow>>& rows, bool& counted, uint32_t& counter) override;
    bool changeCounter(Db& d, uint32_t& counter) override;

    int memberRow(Db& d, const SetInfo& si, DB_ADDR member, DB_ADDR& owner, std::string& sk, long long& pos) override;
    int hasMembers(Db& d, const SetInfo& si, DB_ADDR owner, bool& any) override;
    int minMaxPos(Db& d, const SetInfo& si, DB_ADDR owner, bool& any, long long& lo, long long& hi) override;
    int nextPos(Db& d, const SetInfo& si, DB_ADDR owner, long long pos, bool& any, long long& next) override;
    int setInsert(Db& d, const SetInfo& si, DB_ADDR member, DB_ADDR owner, const std::string& sk,
                  long long pos) override;
    int setDelete(Db& d, const SetInfo& si, DB_ADDR member) override;
    int setSort(Db& d, const SetInfo& si, DB_ADDR member, const std::string& sk) override;
    int setList(Db& d, const SetInfo& si, DB_ADDR owner, std::vector<DB_ADDR>& members) override;
    int setAll(Db& d, const SetInfo& si, std::vector<DB_ADDR>& members) override;
    int setPosition(Db& d, const SetInfo& si, DB_ADDR member, long long pos) override;
    int setStep(Db& d, const SetInfo& si, DB_ADDR owner, SetFrom from, DB_ADDR& member, std::string& sk,
                long long& pos) override;
    int setRead(Db& d, const SetInfo& si, const std::vector<DB_ADDR>& owners, size_t limit,
                std::vector<SetRow>& rows, std::string& bytes, bool& counted, uint32_t& counter) override;

private:
    Task& t;
    sqlite3* conn = nullptr;      // reading
    sqlite3* wconn = nullptr;     // writing
    sqlite3* errConn = nullptr;   // the connection whose message the next error reports
    std::string main;             // the writing connection's main file
    int limit = 10;
    int aliasCounter = 0;
    std::unordered_map<int, sqlite3_stmt*> taskStmts;   // transaction control, writing connection

    sqlite3* connOf(const Db& d) const { return d.writer ? wconn : conn; }
    sqlite3* openConn(const std::string& main);
    int status(int rc);
    int exec(sqlite3* c, const std::string& sql);
    int stepTask(int key, const char* sql);
    int stepDone(sqlite3_stmt* s) {
        int rc = sqlite3_step(s);
        return rc == SQLITE_DONE || rc == SQLITE_ROW ? S_OKAY : status(rc);
    }
    // A cached prepared statement of a database; makeSql builds its text the first time.
    // Null (with SQLite's message kept) when it cannot be prepared.
    template <class F>
    sqlite3_stmt* prepare(Db& d, long long key, F&& makeSql) {
        SqliteDb& x = S(d);
        sqlite3* c = connOf(d);
        errConn = c;
        auto& cache = d.writer ? x.wstmts : x.stmts;
        auto it = cache.find(key);
        if (it != cache.end()) return it->second;
        std::string sql = makeSql();
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v3(c, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK) {
            t.detail = sqlite3_errmsg(c);
            return nullptr;
        }
        cache[key] = s;
        return s;
    }
    // A statement of the writing connection run once (opening work); rows handed to f.
    template <class F>
    int query(const std::string& sql, F&& f) {
        errConn = wconn;
        sqlite3_stmt* s = nullptr;
        int rc = sqlite3_prepare_v2(wconn, sql.c_str(), -1, &s, nullptr);
        int st = S_OKAY;
        if (rc == SQLITE_OK)
            while (st == S_OKAY && (rc = sqlite3_step(s)) == SQLITE_ROW) st = f(s);
        sqlite3_finalize(s);
        if (st != S_OKAY) return st;
        return rc == SQLITE_DONE || rc == SQLITE_ROW ? S_OKAY : status(rc);
    }
    int attachTo(sqlite3* c, const std::string& file, const std::string& alias);
    // The one row of a set statement (an address, sort bytes, a position); S_NOTFOUND for none.
    int setRow(sqlite3_stmt* s, DB_ADDR& a, std::string& sk, long long& pos) {
        int rc = sqlite3_step(s);
        if (rc == SQLITE_ROW) {
            a = static_cast<DB_ADDR>(sqlite3_column_int64(s, 0));
            sk = ColumnBlob(s, 1);
            pos = sqlite3_column_int64(s, 2);
            return S_OKAY;
        }
        return rc == SQLITE_DONE ? S_NOTFOUND : status(rc);
    }
};

#define PREPARE(var, d, op, item, sqlexpr)                                   \
    sqlite3_stmt* var = prepare(d, Key(op, item), [&] { return sqlexpr; }); \
    if (!var) return S_SYSERR;                                               \
    Reset var##_reset{var}

// ---- errors --------------------------------------------------------------------------------

// Maps an SQLite result to an engine status and keeps SQLite's message for the error callback.
int SqliteStorage::status(int rc) {
    sqlite3* c = errConn ? errConn : conn;
    t.detail = c ? sqlite3_errmsg(c) : sqlite3_errstr(rc);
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

int SqliteStorage::exec(sqlite3* c, const std::string& sql) {
    errConn = c;
    char* err = nullptr;
    int rc = sqlite3_exec(c, sql.c_str(), nullptr, nullptr, &err);
    if (err) sqlite3_free(err);
    return rc == SQLITE_OK ? S_OKAY : status(rc);
}

int SqliteStorage::stepTask(int key, const char* sql) {
    errConn = wconn;
    sqlite3_stmt* s = nullptr;
    auto it = taskStmts.find(key);
    if (it != taskStmts.end()) s = it->second;
    else if (sqlite3_prepare_v3(wconn, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) == SQLITE_OK)
        taskStmts[key] = s;
    else
        return status(sqlite3_errcode(wconn));
    int rc = sqlite3_step(s);
    sqlite3_reset(s);
    return (rc == SQLITE_DONE || rc == SQLITE_ROW) ? S_OKAY : status(rc);
}

// ---- the task ------------------------------------------------------------------------------

sqlite3* SqliteStorage::openConn(const std::string& main) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(main.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) {
        t.detail = main + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        if (db) sqlite3_close(db);
        return nullptr;
    }
    sqlite3_extended_result_codes(db, 1);
    // Plans that never depend on bound values: SQLite would otherwise recompile a statement
    // whose LIMIT is bound at every new value (the read-ahead binds its batch size each time).
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_QPSG, 1, nullptr);
    sqlite3_busy_timeout(db, kBusyMillis);
    sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 125);
    return db;
}

int SqliteStorage::open(const std::string& mainPath) {
    main = mainPath;
    conn = openConn(":memory:");
    if (conn) wconn = openConn(NotUri(mainPath));
    int st = conn && wconn ? S_OKAY : S_DBLACCESS;
    if (st == S_OKAY) {
        limit = std::min(sqlite3_limit(conn, SQLITE_LIMIT_ATTACHED, -1), sqlite3_limit(wconn, SQLITE_LIMIT_ATTACHED, -1));
        // No page of a transaction reaches the file before its commit: SQLite would take the
        // file exclusively for the rest of the transaction and lock every reader out.
        st = exec(wconn, "PRAGMA main.journal_mode=DELETE; PRAGMA main.synchronous=FULL; PRAGMA cache_spill=OFF;");
        if (st != S_OKAY) t.detail = mainPath + ": " + t.detail;
    }
    if (st != S_OKAY) {
        close();
        return S_DBLACCESS;
    }
    return S_OKAY;
}

void SqliteStorage::close() {
    for (auto& [k, s] : taskStmts) sqlite3_finalize(s);
    taskStmts.clear();
    if (conn) sqlite3_close_v2(conn);
    if (wconn) sqlite3_close_v2(wconn);
    conn = wconn = errConn = nullptr;
    // The writing connection's own journal, left only by a failed rollback.
    if (!main.empty()) ::unlink((main + "-journal").c_str());
    main.clear();
}

bool SqliteStorage::clearDeadTask(const std::string& osFolder, const std::string& name,
                                  const std::vector<std::string>& names) {
    bool superLeft = false;
    for (const std::string& other : names) {
        if (other.size() <= name.size() + 3 || other.compare(0, name.size() + 3, name + "-mj") != 0) continue;
        std::string super = osFolder + "/" + other;
        std::vector<std::string> children = SuperChildren(super);
        for (const auto& j : children)
            if (JournalNames(j, super)) RecoverDatabase(j);
        bool needed = false;
        for (const auto& j : children) needed = needed || JournalNames(j, super);
        if (!needed) ::unlink(super.c_str());
        superLeft = superLeft || FileExistsOs(super);
    }
    if (!superLeft) ::unlink((osFolder + "/" + name + "-journal").c_str());
    return superLeft;
}

// ---- opening a database ----------------------------------------------------------------------

int SqliteStorage::attachTo(sqlite3* c, const std::string& file, const std::string& alias) {
    sqlite3_stmt* s = nullptr;
    std::string sql = "ATTACH DATABASE ?1 AS " + alias;
    int rc = sqlite3_prepare_v2(c, sql.c_str(), -1, &s, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_bind_text(s, 1, SqliteFileName(file).c_str(), -1, SQLITE_TRANSIENT);
        rc = sqlite3_step(s);
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    if (rc != SQLITE_OK) t.detail = file + ": " + sqlite3_errmsg(c);
    sqlite3_finalize(s);
    return rc == SQLITE_OK ? S_OKAY : S_NOFILE;
}

int SqliteStorage::attach(Db& d, const std::string& file, LockMode) {
    // A new database file is made here with the data rights of its folder (SQLite would make it
    // with 0644 less the umask); its journals take the file's rights.
    const std::string os = SqliteFileName(file);
    if (!FileExistsOs(os)) {
        const int fd = ::open(os.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            sys::SetDataFileMode(fd, sys::ExtractFileDir(AnsiString(file)));
            ::close(fd);
        }
    }
    auto x = std::make_unique<SqliteDb>();
    x->alias = "d" + std::to_string(++aliasCounter);
    const std::string& a = x->alias;
    int st = attachTo(conn, file, a);
    if (st == S_OKAY) {
        st = attachTo(wconn, file, a);
        if (st != S_OKAY) sqlite3_exec(conn, ("DETACH DATABASE " + a).c_str(), nullptr, nullptr, nullptr);
    }
    if (st != S_OKAY) return st;
    d.store = std::move(x);
    // A page cache of up to 8 MiB per database (SQLite's default is 2 MiB): a record, its key
    // entries and its set rows lie in several tables, and a bulk write reads evicted pages back.
    // Pages are allocated only as they are used.
    st = exec(wconn, "PRAGMA " + a + ".journal_mode=DELETE; PRAGMA " + a + ".synchronous=FULL; PRAGMA " + a +
                         ".cache_size=-8192;");
    // The reading connection maps the file (up to kReadMapBytes): its reads take the pages from
    // the mapping instead of a system call and a copy into the page cache each (a walk of a file
    // larger than the cache would read every page so at every walk), and a key walk reads the
    // file's change counter from it at every step. SQLite maps again, at the next read, a file
    // that another's commit grew or shrank.
    if (st == S_OKAY)
        st = exec(conn, "PRAGMA " + a + ".cache_size=-8192; PRAGMA " + a + ".mmap_size=" +
                            std::to_string(kReadMapBytes) + ";");
    return st;
}

void SqliteStorage::detach(Db& d) {
    if (!d.store) return;
    std::string sql = "DETACH DATABASE " + S(d).alias;
    d.store.reset();   // its statements first
    if (conn) sqlite3_exec(conn, sql.c_str(), nullptr, nullptr, nullptr);
    if (wconn) sqlite3_exec(wconn, sql.c_str(), nullptr, nullptr, nullptr);
}

int SqliteStorage::readState(Db& d, DbState& out) {
    out = DbState();
    sqlite3* c = connOf(d);
    errConn = c;
    const std::string& a = S(d).alias;
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1 && !out.tables.count("rdm_meta")) break;
        std::string sql = pass == 0 ? "SELECT name, sql FROM " + a + ".sqlite_master WHERE type='table'"
                                    : "SELECT name, value FROM " + a + ".rdm_meta";
        sqlite3_stmt* s = nullptr;
        int rc = sqlite3_prepare_v2(c, sql.c_str(), -1, &s, nullptr);
        if (rc != SQLITE_OK) return status(rc);
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            const unsigned char* n = sqlite3_column_text(s, 0);
            const unsigned char* v = sqlite3_column_text(s, 1);
            std::string name = n ? reinterpret_cast<const char*>(n) : "";
            std::string value = v ? reinterpret_cast<const char*>(v) : "";
            if (pass == 1) {
                out.meta[name] = value;
                continue;
            }
            out.tables.insert(name);
            // The first format declared a key table's text column with a collation of the
            // engine's own, named after the key's layout ("... COLLATE rdm_C12, ...").
            if (name.compare(0, 2, "k_") != 0) continue;
            const std::string word = "COLLATE ";
            for (size_t at = value.find(word); at != std::string::npos; at = value.find(word, at + 1)) {
                size_t from = at + word.size(), comma = value.find(',', from);
                if (comma != std::string::npos) out.orders[name].insert(value.substr(from, comma - from));
            }
        }
        sqlite3_finalize(s);
        if (rc != SQLITE_DONE) return status(rc);
    }
    return S_OKAY;
}

namespace {
std::string CreateKey(const std::string& table) {
    return "CREATE TABLE " + table +
           " (sk BLOB NOT NULL, dba INTEGER NOT NULL, key BLOB NOT NULL, PRIMARY KEY (sk, dba)) WITHOUT ROWID;";
}
std::string CreateSet(const SqliteDb& x, const SetInfo& si) {
    return "CREATE TABLE " + x.q(si.table) +
           " (member INTEGER PRIMARY KEY, owner INTEGER NOT NULL, sk BLOB, pos INTEGER NOT NULL);" + "CREATE INDEX " +
           x.q("i" + si.table) + " ON " + si.table + (si.sorted ? " (owner, sk, pos);" : " (owner, pos);");
}
}  // namespace

int SqliteStorage::makeTables(Db& d, const Plan& p) {
    const SqliteDb& x = S(d);
    std::string ddl;
    if (p.createMeta) ddl += "CREATE TABLE " + x.q("rdm_meta") + " (name TEXT PRIMARY KEY, value TEXT);";
    for (int ri : p.createRecords)
        ddl += "CREATE TABLE " + x.q(RecordTableName(ri)) + " (slot INTEGER PRIMARY KEY, data BLOB NOT NULL);";
    // The tables of keys the schema no longer has: names read from the file, each dropped by a
    // statement of its own.
    for (const auto& name : p.dropKeys)
        if (int st = exec(wconn, "DROP TABLE " + x.alias + "." + QuotedName(name)); st != S_OKAY) return st;
    for (int f : p.remakeKeys) ddl += "DROP TABLE " + x.q(d.keys.at(f).table) + ";";
    for (int f : p.createKeys) ddl += CreateKey(x.q(d.keys.at(f).table));
    for (int f : p.remakeKeys) ddl += CreateKey(x.q(d.keys.at(f).table));
    for (int i : p.createSets) ddl += CreateSet(x, d.sets[static_cast<size_t>(i)]);
    return ddl.empty() ? S_OKAY : exec(wconn, ddl);
}

// The old table is read without its index, whose order a file of the first format names by a
// collation that no longer exists.
int SqliteStorage::takeKeyEntries(Db& d, const KeyInfo& k, std::vector<std::pair<std::string, DB_ADDR>>& rows) {
    std::string table = S(d).q(k.table);
    int st = query("SELECT key, dba FROM " + table + " NOT INDEXED", [&](sqlite3_stmt* s) {
        rows.emplace_back(ColumnBlob(s, 0), static_cast<DB_ADDR>(sqlite3_column_int64(s, 1)));
        return S_OKAY;
    });
    if (st != S_OKAY) return st;
    return exec(wconn, "DROP TABLE " + table + ";" + CreateKey(table));
}

int SqliteStorage::remakeSet(Db& d, const SetInfo& si) {
    struct Row {
        long long member, owner, pos;
    };
    std::vector<Row> rows;
    const SqliteDb& x = S(d);
    std::string table = x.q(si.table);
    int st = query("SELECT member, owner, pos FROM " + table + " NOT INDEXED", [&](sqlite3_stmt* s) {
        rows.push_back({sqlite3_column_int64(s, 0), sqlite3_column_int64(s, 1), sqlite3_column_int64(s, 2)});
        return S_OKAY;
    });
    if (st != S_OKAY) return st;
    if ((st = exec(wconn, "DROP TABLE " + table + ";" + CreateSet(x, si))) != S_OKAY) return st;
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(wconn, ("INSERT INTO " + table + " (member, owner, pos) VALUES (?1, ?2, ?3)").c_str(),
                                -1, &s, nullptr);
    for (const Row& r : rows) {
        if (rc != SQLITE_OK) break;
        sqlite3_bind_int64(s, 1, r.member);
        sqlite3_bind_int64(s, 2, r.owner);
        sqlite3_bind_int64(s, 3, r.pos);
        rc = sqlite3_step(s);
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    return rc == SQLITE_OK ? S_OKAY : status(rc);
}

int SqliteStorage::writeMeta(Db& d, const std::vector<std::pair<std::string, std::string>>& rows) {
    errConn = wconn;
    sqlite3_stmt* m = nullptr;
    std::string sql = "INSERT OR REPLACE INTO " + S(d).q("rdm_meta") + " VALUES (?1, ?2)";
    int rc = sqlite3_prepare_v2(wconn, sql.c_str(), -1, &m, nullptr);
    for (const auto& [name, value] : rows) {
        if (rc != SQLITE_OK) break;
        sqlite3_bind_text(m, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(m, 2, value.c_str(), -1, SQLITE_TRANSIENT);
        rc = sqlite3_step(m);
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
        sqlite3_reset(m);
    }
    sqlite3_finalize(m);
    return rc == SQLITE_OK ? S_OKAY : status(rc);
}

int SqliteStorage::clear(Db& d) {
    const SqliteDb& x = S(d);
    std::string sql;
    for (const auto& r : d.schema.records) sql += "DELETE FROM " + x.q(RecordTableName(r.index)) + ";";
    for (const auto& [n, k] : d.keys) sql += "DELETE FROM " + x.q(k.table) + ";";
    for (const auto& s : d.sets) sql += "DELETE FROM " + x.q(s.table) + ";";
    return exec(wconn, sql);
}

// ---- records -------------------------------------------------------------------------------

int SqliteStorage::recordGet(Db& d, int ri, long long slot, std::string& data) {
    PREPARE(s, d, R_GET, ri, "SELECT data FROM " + S(d).q(RecordTableName(ri)) + " WHERE slot=?1");
    sqlite3_bind_int64(s, 1, slot);
    int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) {
        data = ColumnBlob(s, 0);
        return S_OKAY;
    }
    return rc == SQLITE_DONE ? S_NOTFOUND : status(rc);
}

int SqliteStorage::recordInsert(Db& d, int ri, const std::string& data, long long& slot) {
    PREPARE(s, d, R_INS, ri, "INSERT INTO " + S(d).q(RecordTableName(ri)) + " (data) VALUES (?1)");
    BindBlob(s, 1, data);
    int st = stepDone(s);
    if (st == S_OKAY) slot = sqlite3_last_insert_rowid(wconn);
    return st;
}

int SqliteStorage::recordInsertAt(Db& d, int ri, long long slot, const std::string& data) {
    PREPARE(s, d, R_INSAT, ri, "INSERT INTO " + S(d).q(RecordTableName(ri)) + " (slot, data) VALUES (?1, ?2)");
    sqlite3_bind_int64(s, 1, slot);
    BindBlob(s, 2, data);
    return stepDone(s);
}

int SqliteStorage::recordUpdate(Db& d, int ri, long long slot, const std::string& data) {
    PREPARE(s, d, R_UPD, ri, "UPDATE " + S(d).q(RecordTableName(ri)) + " SET data=?2 WHERE slot=?1");
    sqlite3_bind_int64(s, 1, slot);
    BindBlob(s, 2, data);
    return stepDone(s);
}

int SqliteStorage::recordDelete(Db& d, int ri, long long slot) {
    PREPARE(s, d, R_DEL, ri, "DELETE FROM " + S(d).q(RecordTableName(ri)) + " WHERE slot=?1");
    sqlite3_bind_int64(s, 1, slot);
    return stepDone(s);
}

int SqliteStorage::recordNext(Db& d, int ri, long long after, long long& slot) {
    sqlite3_stmt* s;
    if (after < 0)
        s = prepare(d, Key(R_FIRST, ri), [&] { return "SELECT slot FROM " + S(d).q(RecordTableName(ri)) + " ORDER BY slot LIMIT 1"; });
    else
        s = prepare(d, Key(R_NEXT, ri), [&] {
            return "SELECT slot FROM " + S(d).q(RecordTableName(ri)) + " WHERE slot>?1 ORDER BY slot LIMIT 1";
        });
    if (!s) return S_SYSERR;
    Reset r{s};
    if (after >= 0) sqlite3_bind_int64(s, 1, after);
    int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) {
        slot = sqlite3_column_int64(s, 0);
        return S_OKAY;
    }
    return rc == SQLITE_DONE ? S_NOTFOUND : status(rc);
}

int SqliteStorage::recordEach(Db& d, int ri, const std::function<int(long long, const std::string&)>& f) {
    return query("SELECT slot, data FROM " + S(d).q(RecordTableName(ri)),
                 [&](sqlite3_stmt* s) { return f(sqlite3_column_int64(s, 0), ColumnBlob(s, 1)); });
}

// ---- keys ----------------------------------------------------------------------------------

int SqliteStorage::keyHas(Db& d, const KeyInfo& k, const std::string& sk, DB_ADDR dba) {
    PREPARE(s, d, K_HAS, k.field->number, "SELECT 1 FROM " + S(d).q(k.table) + " WHERE sk=?1 AND dba=?2");
    BindBlob(s, 1, sk);
    sqlite3_bind_int64(s, 2, dba);
    int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) return S_OKAY;
    return rc == SQLITE_DONE ? S_NOTFOUND : status(rc);
}

int SqliteStorage::keyTaken(Db& d, const KeyInfo& k, const std::string& sk, DB_ADDR self, bool& taken) {
    PREPARE(s, d, K_DUP, k.field->number, "SELECT 1 FROM " + S(d).q(k.table) + " WHERE sk=?1 AND dba<>?2 LIMIT 1");
    BindBlob(s, 1, sk);
    sqlite3_bind_int64(s, 2, self);
    int rc = sqlite3_step(s);
    taken = rc == SQLITE_ROW;
    return rc == SQLITE_ROW || rc == SQLITE_DONE ? S_OKAY : status(rc);
}

int SqliteStorage::keyInsert(Db& d, const KeyInfo& k, const std::string& sk, DB_ADDR dba, const std::string& key) {
    PREPARE(s, d, K_INS, k.field->number, "INSERT INTO " + S(d).q(k.table) + " (sk, dba, key) VALUES (?1, ?2, ?3)");
    BindBlob(s, 1, sk);
    sqlite3_bind_int64(s, 2, dba);
    BindBlob(s, 3, key);
    return stepDone(s);
}

int SqliteStorage::keyDelete(Db& d, const KeyInfo& k, const std::string& sk, DB_ADDR dba) {
    PREPARE(s, d, K_DEL, k.field->number, "DELETE FROM " + S(d).q(k.table) + " WHERE sk=?1 AND dba=?2");
    BindBlob(s, 1, sk);
    sqlite3_bind_int64(s, 2, dba);
    return stepDone(s);
}

// The change counter of a database's file (bytes 24..27 of the file header, counted up by
// every commit that changes the file), read through SQLite's own handle of the file: no lock
// is taken and no descriptor of the file is opened or closed here (closing any descriptor of
// the file would drop the locks SQLite holds on it). False when it cannot be read or the file
// is not in the rollback journal's format (in which commits do not count it up).
bool SqliteStorage::changeCounter(Db& d, uint32_t& counter) {
    SqliteDb& x = S(d);
    // The handle SQLite opened at the attachment stays the same until the database is detached.
    if (!x.file && sqlite3_file_control(conn, x.alias.c_str(), SQLITE_FCNTL_FILE_POINTER, &x.file) != SQLITE_OK)
        x.file = nullptr;
    sqlite3_file* f = x.file;
    if (!f || !f->pMethods) return false;
    unsigned char h[10];   // header bytes 18..27: write and read format versions, ..., change counter
    // The reading connection maps the file's first pages (see attach): the header is then read
    // from the mapping, without a system call. Otherwise by SQLite's read of the handle.
    void* mapped = nullptr;
    if (f->pMethods->iVersion >= 3 && f->pMethods->xFetch && f->pMethods->xFetch(f, 0, 28, &mapped) == SQLITE_OK &&
        mapped) {
        std::memcpy(h, static_cast<const unsigned char*>(mapped) + 18, sizeof h);
        f->pMethods->xUnfetch(f, 0, mapped);
    } else if (f->pMethods->xRead(f, h, sizeof h, 18) != SQLITE_OK)
        return false;
    if (h[0] != 1 || h[1] != 1) return false;
    counter = (static_cast<uint32_t>(h[6]) << 24) | (static_cast<uint32_t>(h[7]) << 16) |
              (static_cast<uint32_t>(h[8]) << 8) | static_cast<uint32_t>(h[9]);
    return true;
}

int SqliteStorage::keyRead(Db& d, const KeyInfo& k, KeyFrom from, const std::string& sk, DB_ADDR dba, size_t limit,
                           bool withData, std::vector<KeyRow>& rows, bool& counted, uint32_t& counter) {
    int n = k.field->number;
    const SqliteDb& x = S(d);
    auto stmt = [&](Op op, const char* where, bool desc) {
        return prepare(d, Key(op, n + (withData ? 500000 : 0)), [&] {
            std::string sql = "SELECT k.dba, k.key";
            if (withData) sql += ", r.data";
            sql += " FROM " + x.q(k.table) + " AS k";
            if (withData)
                sql += " LEFT JOIN " + x.q(RecordTableName(k.rec->index)) + " AS r ON r.slot = (k.dba & 16777215)";
            if (*where) sql += std::string(" WHERE ") + where;
            return sql + (desc ? " ORDER BY k.sk DESC, k.dba DESC LIMIT ?3" : " ORDER BY k.sk, k.dba LIMIT ?3");
        });
    };
    sqlite3_stmt* plan[2] = {nullptr, nullptr};
    bool two = from == KeyFrom::After || from == KeyFrom::Before;
    switch (from) {
        // The entries after an entry are read as the rest of its value's duplicates, then the
        // greater (or smaller) values: SQLite answers both as index ranges without testing
        // each row, which the single comparison of (sk, dba) pairs would cost.
        case KeyFrom::After:
            plan[0] = stmt(K_NEXT_DUP, "k.sk = ?1 AND k.dba > ?2", false);
            plan[1] = stmt(K_NEXT_GT, "k.sk > ?1", false);
            break;
        case KeyFrom::Before:
            plan[0] = stmt(K_PREV_DUP, "k.sk = ?1 AND k.dba < ?2", true);
            plan[1] = stmt(K_PREV_BT, "k.sk < ?1", true);
            break;
        case KeyFrom::First: plan[0] = stmt(K_FIRST, "", false); break;
        case KeyFrom::Last: plan[0] = stmt(K_LAST, "", true); break;
        case KeyFrom::AtOrAfter: plan[0] = stmt(K_NEXT_BT, "k.sk >= ?1", false); break;
        case KeyFrom::Below: plan[0] = stmt(K_PREV_BT, "k.sk < ?1", true); break;
    }
    if (!plan[0] || (two && !plan[1])) return S_SYSERR;
    counted = false;
    int rc = SQLITE_DONE;
    // Two statements on the reading connection run in one read transaction, so that no commit
    // comes between them (and the counter, read under the first, holds for both).
    sqlite3_stmt* end = nullptr;
    if (two && !d.writer) {
        sqlite3_stmt* begin = prepare(d, Key(R_BEGIN, 0), [] { return std::string("BEGIN"); });
        end = prepare(d, Key(R_END, 0), [] { return std::string("COMMIT"); });
        if (!begin || !end) return S_SYSERR;
        rc = sqlite3_step(begin);
        sqlite3_reset(begin);
        if (rc != SQLITE_DONE) return status(rc);
    }
    const size_t first = rows.size();
    for (int i = 0; i < 2; ++i) {
        sqlite3_stmt* s = plan[i];
        if (!s || rc != SQLITE_DONE || rows.size() - first >= limit) continue;
        Reset r{s};
        BindBlob(s, 1, sk);
        sqlite3_bind_int64(s, 2, dba);
        sqlite3_bind_int64(s, 3, static_cast<long long>(limit - (rows.size() - first)));
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            // On the reading connection there is one statement; the counter is read while it
            // holds the file's shared lock: no commit can come between the counter and the rows.
            if (rows.size() == first && !d.writer) counted = changeCounter(d, counter);
            KeyRow& row = rows.emplace_back();
            row.dba = static_cast<DB_ADDR>(sqlite3_column_int64(s, 0));
            AssignBlob(row.key, s, 1);
            row.hasData = withData && sqlite3_column_type(s, 2) != SQLITE_NULL;
            if (row.hasData) AssignBlob(row.data, s, 2);
        }
    }
    if (end) {
        // A read transaction ends without fail; an error of a statement stands.
        int rcEnd = sqlite3_step(end);
        sqlite3_reset(end);
        if (rcEnd != SQLITE_DONE && rc == SQLITE_DONE) rc = rcEnd;
    }
    return rc == SQLITE_DONE ? S_OKAY : status(rc);
}

// The reads of several values run on the reading connection in one read transaction: one
// taking of the file's shared lock (and one check of its header) for all of them, and the
// counter read under it holds for every row.
int SqliteStorage::keyReadEach(Db& d, const KeyInfo& k, const std::vector<std::string>& sks, size_t limit,
                               bool withData, std::vector<std::vector<KeyRow>>& rows, bool& counted,
                               uint32_t& counter) {
    rows.assign(sks.size(), {});
    counted = false;
    if (sks.empty()) return S_OKAY;
    const int n = k.field->number;
    const SqliteDb& x = S(d);
    sqlite3_stmt* s = prepare(d, Key(K_NEXT_BT, n + (withData ? 500000 : 0)), [&] {
        std::string sql = "SELECT k.dba, k.key";
        if (withData) sql += ", r.data";
        sql += " FROM " + x.q(k.table) + " AS k";
        if (withData)
            sql += " LEFT JOIN " + x.q(RecordTableName(k.rec->index)) + " AS r ON r.slot = (k.dba & 16777215)";
        return sql + " WHERE k.sk >= ?1 ORDER BY k.sk, k.dba LIMIT ?3";
    });
    if (!s) return S_SYSERR;
    sqlite3_stmt* end = nullptr;
    if (!d.writer) {
        sqlite3_stmt* begin = prepare(d, Key(R_BEGIN, 0), [] { return std::string("BEGIN"); });
        end = prepare(d, Key(R_END, 0), [] { return std::string("COMMIT"); });
        if (!begin || !end) return S_SYSERR;
        int rc = sqlite3_step(begin);
        sqlite3_reset(begin);
        if (rc != SQLITE_DONE) return status(rc);
    }
    int rc = SQLITE_DONE;
    for (size_t i = 0; i < sks.size() && rc == SQLITE_DONE; ++i) {
        Reset r{s};
        BindBlob(s, 1, sks[i]);
        sqlite3_bind_int64(s, 3, static_cast<long long>(limit));
        std::vector<KeyRow>& out = rows[i];
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            KeyRow& row = out.emplace_back();
            row.dba = static_cast<DB_ADDR>(sqlite3_column_int64(s, 0));
            AssignBlob(row.key, s, 1);
            row.hasData = withData && sqlite3_column_type(s, 2) != SQLITE_NULL;
            if (row.hasData) AssignBlob(row.data, s, 2);
        }
        // The first statement took the file's shared lock, which the read transaction keeps.
        if (i == 0 && !d.writer && (rc == SQLITE_DONE || rc == SQLITE_ROW)) counted = changeCounter(d, counter);
    }
    if (end) {
        int rcEnd = sqlite3_step(end);
        sqlite3_reset(end);
        if (rcEnd != SQLITE_DONE && rc == SQLITE_DONE) rc = rcEnd;
    }
    return rc == SQLITE_DONE ? S_OKAY : status(rc);
}

// ---- sets ----------------------------------------------------------------------------------

int SqliteStorage::memberRow(Db& d, const SetInfo& si, DB_ADDR m, DB_ADDR& owner, std::string& sk, long long& pos) {
    PREPARE(s, d, S_GETMEM, si.def->index, "SELECT owner, sk, pos FROM " + S(d).q(si.table) + " WHERE member=?1");
    sqlite3_bind_int64(s, 1, m);
    return setRow(s, owner, sk, pos);
}

int SqliteStorage::hasMembers(Db& d, const SetInfo& si, DB_ADDR owner, bool& any) {
    PREPARE(s, d, S_HASOWN, si.def->index, "SELECT 1 FROM " + S(d).q(si.table) + " WHERE owner=?1 LIMIT 1");
    sqlite3_bind_int64(s, 1, owner);
    int rc = sqlite3_step(s);
    any = rc == SQLITE_ROW;
    return rc == SQLITE_ROW || rc == SQLITE_DONE ? S_OKAY : status(rc);
}

int SqliteStorage::minMaxPos(Db& d, const SetInfo& si, DB_ADDR owner, bool& any, long long& lo, long long& hi) {
    PREPARE(s, d, S_MINMAX, si.def->index, "SELECT min(pos), max(pos) FROM " + S(d).q(si.table) + " WHERE owner=?1");
    sqlite3_bind_int64(s, 1, owner);
    int rc = sqlite3_step(s);
    if (rc != SQLITE_ROW) return status(rc);
    any = sqlite3_column_type(s, 0) != SQLITE_NULL;
    if (any) {
        lo = sqlite3_column_int64(s, 0);
        hi = sqlite3_column_int64(s, 1);
    }
    return S_OKAY;
}

int SqliteStorage::nextPos(Db& d, const SetInfo& si, DB_ADDR owner, long long pos, bool& any, long long& next) {
    PREPARE(s, d, S_NEXTPOS, si.def->index, "SELECT min(pos) FROM " + S(d).q(si.table) + " WHERE owner=?1 AND pos>?2");
    sqlite3_bind_int64(s, 1, owner);
    sqlite3_bind_int64(s, 2, pos);
    int rc = sqlite3_step(s);
    if (rc != SQLITE_ROW) return status(rc);
    any = sqlite3_column_type(s, 0) != SQLITE_NULL;
    if (any) next = sqlite3_column_int64(s, 0);
    return S_OKAY;
}

int SqliteStorage::setInsert(Db& d, const SetInfo& si, DB_ADDR member, DB_ADDR owner, const std::string& sk,
                             long long pos) {
    PREPARE(s, d, S_INS, si.def->index, "INSERT INTO " + S(d).q(si.table) + " (member, owner, sk, pos) VALUES (?1, ?2, ?3, ?4)");
    sqlite3_bind_int64(s, 1, member);
    sqlite3_bind_int64(s, 2, owner);
    if (si.sorted) BindBlob(s, 3, sk);
    sqlite3_bind_int64(s, 4, pos);
    return stepDone(s);
}

int SqliteStorage::setDelete(Db& d, const SetInfo& si, DB_ADDR member) {
    PREPARE(s, d, S_DEL, si.def->index, "DELETE FROM " + S(d).q(si.table) + " WHERE member=?1");
    sqlite3_bind_int64(s, 1, member);
    int st = stepDone(s);
    if (st == S_OKAY && sqlite3_changes(wconn) == 0) return S_NOTFOUND;
    return st;
}

int SqliteStorage::setSort(Db& d, const SetInfo& si, DB_ADDR member, const std::string& sk) {
    PREPARE(s, d, S_UPDSK, si.def->index, "UPDATE " + S(d).q(si.table) + " SET sk=?2 WHERE member=?1");
    sqlite3_bind_int64(s, 1, member);
    BindBlob(s, 2, sk);
    return stepDone(s);
}

int SqliteStorage::setList(Db& d, const SetInfo& si, DB_ADDR owner, std::vector<DB_ADDR>& members) {
    PREPARE(s, d, S_LIST, si.def->index, "SELECT member FROM " + S(d).q(si.table) + " WHERE owner=?1 ORDER BY pos");
    sqlite3_bind_int64(s, 1, owner);
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) members.push_back(static_cast<DB_ADDR>(sqlite3_column_int64(s, 0)));
    return rc == SQLITE_DONE ? S_OKAY : status(rc);
}

int SqliteStorage::setAll(Db& d, const SetInfo& si, std::vector<DB_ADDR>& members) {
    return query("SELECT member FROM " + S(d).q(si.table), [&](sqlite3_stmt* s) {
        members.push_back(static_cast<DB_ADDR>(sqlite3_column_int64(s, 0)));
        return S_OKAY;
    });
}

int SqliteStorage::setPosition(Db& d, const SetInfo& si, DB_ADDR member, long long pos) {
    PREPARE(s, d, S_SETPOS, si.def->index, "UPDATE " + S(d).q(si.table) + " SET pos=?2 WHERE member=?1");
    sqlite3_bind_int64(s, 1, member);
    sqlite3_bind_int64(s, 2, pos);
    return stepDone(s);
}

namespace {
std::string OrderBy(const SetInfo& si, bool desc) {
    if (si.sorted) return desc ? " ORDER BY sk DESC, pos DESC" : " ORDER BY sk, pos";
    return desc ? " ORDER BY pos DESC" : " ORDER BY pos";
}
}  // namespace

int SqliteStorage::setStep(Db& d, const SetInfo& si, DB_ADDR owner, SetFrom from, DB_ADDR& member, std::string& sk,
                           long long& pos) {
    int n = si.def->index;
    const std::string table = S(d).q(si.table);
    auto select = [&](Op op, const std::string& where, bool desc) {
        return prepare(d, Key(op, n), [&] {
            return "SELECT member, sk, pos FROM " + table + " WHERE owner=?1" + where + OrderBy(si, desc) + " LIMIT 1";
        });
    };
    sqlite3_stmt* s = nullptr;
    switch (from) {
        case SetFrom::First: s = select(S_FIRST, "", false); break;
        case SetFrom::Last: s = select(S_LAST, "", true); break;
        case SetFrom::Next: s = select(S_NEXT, si.sorted ? " AND (sk, pos) > (?2, ?3)" : " AND pos > ?3", false); break;
        case SetFrom::Prev: s = select(S_PREV, si.sorted ? " AND (sk, pos) < (?2, ?3)" : " AND pos < ?3", true); break;
    }
    if (!s) return S_SYSERR;
    Reset r{s};
    sqlite3_bind_int64(s, 1, owner);
    if (from == SetFrom::Next || from == SetFrom::Prev) {
        if (si.sorted) BindBlob(s, 2, sk);
        sqlite3_bind_int64(s, 3, pos);
    }
    return setRow(s, member, sk, pos);
}

// One statement: the members with their records joined, so the statement's one shared lock of
// the file serves the walks of all the owners' members; the change counter is read under it.
int SqliteStorage::setRead(Db& d, const SetInfo& si, const std::vector<DB_ADDR>& owners, size_t limit,
                           std::vector<SetRow>& rows, std::string& bytes, bool& counted, uint32_t& counter) {
    counted = false;
    if (si.def->members.size() != 1 || owners.empty() || owners.size() > kSetReadOwners) return S_NOTIMPLEMENTED;
    const int ri = d.schema.records.at(static_cast<size_t>(si.def->members.front())).index;
    const SqliteDb& x = S(d);
    PREPARE(s, d, S_READ, si.def->index, [&] {
        std::string in;
        for (size_t i = 0; i < kSetReadOwners; ++i) in += (i ? ",?" : "?") + std::to_string(i + 2);
        // An unsorted set's rows hold no sort bytes: the statement then reads the set's index
        // alone (owner, position and the member, which is the row's key), without a look-up of
        // each row in the set's table.
        return std::string("SELECT s.owner, s.member, ") + (si.sorted ? "s.sk" : "NULL") + ", s.pos, r.data FROM " +
               x.q(si.table) + " AS s LEFT JOIN " +
               x.q(RecordTableName(ri)) + " AS r ON r.slot = (s.member & 16777215) WHERE s.owner IN (" + in + ")" +
               (si.sorted ? " ORDER BY s.owner, s.sk, s.pos" : " ORDER BY s.owner, s.pos") + " LIMIT ?1";
    }());
    sqlite3_bind_int64(s, 1, static_cast<long long>(limit));
    // No record has the address 0: the places of the owners not asked for hold it.
    for (size_t i = 0; i < kSetReadOwners; ++i)
        sqlite3_bind_int64(s, static_cast<int>(i + 2), i < owners.size() ? static_cast<long long>(owners[i]) : 0);
    const size_t first = rows.size();
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        if (rows.size() == first && !d.writer) counted = changeCounter(d, counter);
        SetRow& row = rows.emplace_back();
        row.owner = static_cast<DB_ADDR>(sqlite3_column_int64(s, 0));
        row.member = static_cast<DB_ADDR>(sqlite3_column_int64(s, 1));
        row.skAt = bytes.size();
        row.skSize = AppendBlob(bytes, s, 2);
        row.pos = sqlite3_column_int64(s, 3);
        row.hasData = sqlite3_column_type(s, 4) != SQLITE_NULL;
        row.dataAt = bytes.size();
        if (row.hasData) row.dataSize = AppendBlob(bytes, s, 4);
    }
    return rc == SQLITE_DONE ? S_OKAY : status(rc);
}

}  // namespace

std::unique_ptr<Storage> MakeSqliteStorage(Task& t) { return std::make_unique<SqliteStorage>(t); }

}  // namespace rdm::impl
