// Helpers shared by the sources of the record engine.
#pragma once

#include <exception>
#include <new>
#include <string>
#include <vector>

#include "platform/rdm/engine_impl.h"

namespace rdm::impl {

// How long a call waits for a database file that another process is writing, before status 5.
constexpr int kBusyMillis = 3000;

const char* StatusText(int status);
// Maps an SQLite result to an engine status and keeps SQLite's message for the error callback.
int SqlStatus(Task& t, int rc);
Task* LookupTask(RDM_TASK task);
// Hands a negative status to the error callback; returns the status.
int Done(Task* t, int status);
int Exec(Task& t, const char* sql);
int StepTask(Task& t, int key, const char* sql);
int CommitOrRollback(Task& t);
// Fills the schema-derived tables of a database (key and set layouts, table names) and
// registers the collations its keys need.
void BuildDbInfo(Task& t, Db& d);
// Fills key tables (by field number) from the records and computes the sort values of sets
// (by set index) again; inside the caller's transaction.
int RebuildIndexes(Task& t, Db& d, const std::vector<int>& keyFields, const std::vector<int>& sets);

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
class WriteScope {
public:
    explicit WriteScope(Task& task) : t(task) {}
    ~WriteScope();
    WriteScope(const WriteScope&) = delete;
    WriteScope& operator=(const WriteScope&) = delete;
    int begin();
    int commit();

private:
    Task& t;
    bool active_ = false;
};

// A cached prepared statement of a database; makeSql builds its text the first time.
// Null (with SQLite's message kept) when it cannot be prepared.
template <class F>
sqlite3_stmt* Prepare(Db& d, long long key, F&& makeSql) {
    auto it = d.stmts.find(key);
    if (it != d.stmts.end()) return it->second;
    std::string sql = makeSql();
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v3(d.task->conn, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK) {
        d.task->detail = sqlite3_errmsg(d.task->conn);
        return nullptr;
    }
    d.stmts[key] = s;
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
