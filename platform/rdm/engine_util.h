// Helpers shared by the sources of the record engine.
#pragma once

#include <exception>
#include <new>
#include <string>
#include <vector>

#include "platform/rdm/engine_impl.h"

namespace rdm::impl {

// How long SQLite waits for a file that another connection holds: a reader for another's
// commit, a commit for the readers of the moment (each holds a file for one statement only).
// Writers of the engine never meet in SQLite: the write byte of the lock file decides first.
constexpr int kBusyMillis = 10000;
// How long an open waits for the write byte of a database whose tables it must build or
// rebuild (another opener may be building them).
constexpr int kOpenWaitMillis = 120000;

const char* StatusText(int status);
// Maps an SQLite result to an engine status and keeps SQLite's message for the error callback.
int SqlStatus(Task& t, int rc);
Task* LookupTask(RDM_TASK task);
// Hands a negative status to the error callback; returns the status.
int Done(Task* t, int status);
int Exec(Task& t, sqlite3* conn, const char* sql);
// A statement of the writing connection's transaction control.
int StepTask(Task& t, int key, const char* sql);
// Takes the database's write byte (waiting up to waitMillis); S_UNAVAIL when another task holds it.
int TakeWriter(Task& t, Db& d, int waitMillis);
// Ends the writing connection's transaction (commit or rollback) and gives back every write
// byte; on a failed commit everything is rolled back and the status returned.
int EndWrites(Task& t, bool commit);
// The connection a database's statements run on: the writing one while the task holds it.
inline sqlite3* ConnOf(const Db& d) { return d.writer ? d.task->wconn : d.task->conn; }
// Fills the schema-derived tables of a database (key and set layouts, table names).
void BuildDbInfo(Task& t, Db& d);
// Fills key tables (by field number) from the records and computes the sort values of sets
// (by set index) again; inside the caller's transaction.
int RebuildIndexes(Task& t, Db& d, const std::vector<int>& keyFields, const std::vector<int>& sets);
// Makes a key's table anew by `create`, its entries kept with their sort bytes computed afresh
// from their raw values (optional entries stay): for another text order or table format. The
// old table is read without its index, whose order an old file may name by a collation that
// no longer exists.
int RecreateKey(Task& t, Db& d, const KeyInfo& k, const std::string& create);

// Runs one call of the interface: catches what the engine code throws and reports the status.
template <class F>
int Run(RDM_TASK task, F&& f) {
    Task* t = LookupTask(task);
    if (!t) return S_INVTASK;
    int st;
    try {
        st = f(*t);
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
        return f(t, *t.dbs[static_cast<size_t>(db)]);
    });
}

// One writing call: its own transaction outside a task transaction, a savepoint inside one,
// so that a call that fails half-way leaves nothing behind.
// The database's write byte is taken first: writers of one database follow each other,
// writers of different databases never wait for each other.
class WriteScope {
public:
    WriteScope(Task& task, Db& db) : t(task), d(db) {}
    ~WriteScope();
    WriteScope(const WriteScope&) = delete;
    WriteScope& operator=(const WriteScope&) = delete;
    int begin();
    int commit();

private:
    Task& t;
    Db& d;
    bool active_ = false;
};

// A cached prepared statement of a database; makeSql builds its text the first time.
// Null (with SQLite's message kept) when it cannot be prepared.
template <class F>
sqlite3_stmt* Prepare(Db& d, long long key, F&& makeSql) {
    sqlite3* c = ConnOf(d);
    d.task->errConn = c;
    auto& cache = d.writer ? d.wstmts : d.stmts;
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    std::string sql = makeSql();
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v3(c, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK) {
        d.task->detail = sqlite3_errmsg(c);
        return nullptr;
    }
    cache[key] = s;
    return s;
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

}  // namespace rdm::impl
