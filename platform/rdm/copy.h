// Moving the databases of an installation between the engine's stores (the embedded files and
// a database server), record by record through the engine, with a check of the copy.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace rdm {

// A store as rdm_dbserver names it: type "rdm" (the files) or "pgsql" with the server's name and
// the way to reach it.
struct Store {
    std::string type = "rdm";
    std::string name;
    std::string net = "TCP";
};

// The store of the tasks opened from now on (rdm_dbserver), and choosing it.
Store CurrentStore();
int UseStore(const Store& s);

struct CopyResult {
    int databases = 0;        // copied (or checked)
    long long records = 0;
    std::vector<std::string> problems;   // one line each: the database and what differs or failed
    std::vector<std::string> copied;     // the databases an installation's copy copied
    // The put-aside files (PutFilesAside) that an installation's check compared with the server
    // and found equal.
    std::vector<std::string> checkedAside;
    bool ok() const { return problems.empty(); }
};

// Copies one database (its path without extension; the schema file lies beside it) from one
// store into the other, replacing what the target held of it: its records at their addresses,
// the optional keys that were stored, the set memberships in their order. The copy is one
// transaction of the target; both sides are opened exclusively (nobody may work meanwhile).
// Then the copy is checked (CheckCopy). ctbFolder: the folder of the country table "vista.ctb"
// whose text order the keys follow (empty: none). Statuses are the engine's.
int CopyDatabase(const std::string& base, const Store& from, const Store& to, const std::string& ctbFolder,
                 CopyResult& result);

// Compares a database in the two stores: every record's bytes at its address, every key's entries
// in order, every set's members in order. Differences go to result.problems.
int CheckCopy(const std::string& base, const Store& from, const Store& to, const std::string& ctbFolder,
              CopyResult& result);

// Every database below a folder (a schema file ".dbd" whose database the source store holds),
// copied and checked, or only checked; progress gets each database before its work. A check
// compares the other store with a database's put-aside file (PutFilesAside) where the files hold
// only that: the check that follows a move.
int CopyInstallation(const std::string& folder, const Store& from, const Store& to, const std::string& ctbFolder,
                     bool checkOnly, CopyResult& result, const std::function<void(const std::string&)>& progress);

// After an installation's copy from the files to a server that went well (result as the copy
// left it): every copied database's file is put aside as "<name>.db3.onserver", so that a task
// on the files refuses it (S_ONSERVER) instead of working on stale data or making it anew. A
// copy back to the files replaces it. Nothing is put aside after a failed copy (S_NOTFOUND).
int PutFilesAside(CopyResult& result);

}  // namespace rdm
