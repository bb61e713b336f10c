// The record engine: tasks, databases, transactions and locks. The record, key and set calls are
// in calls.cpp; both share the helpers of engine_util.h and reach the stored data only through
// the task's store (storage.h).
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <set>
#include <thread>

#include "platform/rdm/copy.h"
#include "platform/rdm/engine_util.h"
#include "platform/sys/files.h"

namespace rdm::impl {

namespace {

std::mutex gTasksMutex;
std::set<Task*> gTasks;
// Counts the closings of tasks: a thread's last looked-up task stays valid while it is unchanged.
std::atomic<unsigned long long> gTasksClosed{0};
struct LastTask {
    Task* task = nullptr;
    unsigned long long closed = 0;
};
// Initial-exec: the library is loaded with the program, and the look-up is on every call.
__attribute__((tls_model("initial-exec"))) thread_local LastTask tLastTask;
// What tasks opened from now on use (rdm_dbserver); made at its first use, so that a caller's
// own static initialisation may already set it.
ServerSettings& Server() {
    static ServerSettings s;
    return s;
}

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
    {S_NETERR, "network communications error"},
    {S_WRITE, "error writing to a data or key file"},
    {S_DUPUSERID, "DBUSERID is already being used"},
    {S_LMCERROR, "lock manager communication error"},
    {S_CLOSE, "error closing file"},
    {S_READONLY, "unable to update file due to READONLY option"},
    {S_EACCESS, "file in use"},
    {S_DBLIMIT, "too many databases open in one task"},
    {S_ONSERVER, "the data of the database were moved to the database server"},
};


// Lock file bytes: 0 the open byte, 1 + record index the record types, 1024 + set index the
// sets, kWriteByte the database's writer.
constexpr off_t kOpenByte = 0;
constexpr off_t kWriteByte = 768;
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

// A lock byte of a database: in its lock file, or with the server store that keeps the locks.
int LockByte(Task& t, Db& d, short type, off_t byte) {
    if (t.server.server()) {
        if (!t.store) return S_SYSERR;
        LockMode m = type == F_UNLCK ? LockMode::Free : type == F_RDLCK ? LockMode::Shared : LockMode::Exclusive;
        return t.store->lockByte(d, static_cast<long long>(byte), m);
    }
    return OfdLock(d.lockFd, type, byte);
}

}  // namespace

int Storage::lockBytes(std::vector<ByteLock>& locks) {
    int st = S_OKAY;
    for (ByteLock& l : locks) {
        if (l.done) continue;
        const int one = lockByte(*l.db, l.byte, l.mode);
        if (one == S_OKAY) l.done = true;
        else if (st == S_OKAY || st == S_UNAVAIL) st = one;
    }
    return st;
}

namespace {

// Several locks of the task at once: through the store that keeps them (a server in one
// statement), else in the lock files one by one.
int SetLocks(Task& t, std::vector<ByteLock>& locks) {
    if (t.server.server()) return t.store ? t.store->lockBytes(locks) : S_SYSERR;
    int st = S_OKAY;
    for (ByteLock& l : locks) {
        if (l.done) continue;
        const short type = l.mode == LockMode::Free ? F_UNLCK : l.mode == LockMode::Shared ? F_RDLCK : F_WRLCK;
        const int one = OfdLock(l.db->lockFd, type, l.byte);
        if (one == S_OKAY) l.done = true;
        else if (st == S_OKAY || st == S_UNAVAIL) {
            if (one != S_UNAVAIL) t.detail = std::strerror(errno);
            st = one;
        }
    }
    return st;
}

// The same, trying the refused ones again for up to waitMillis while another holds them; when
// they stay refused (or a failure), every lock set here is set back as it was: nothing of the
// request stays. The locks' done tell which were set before that.
int SetLocksWait(Task& t, std::vector<ByteLock>& locks, int waitMillis) {
    int st = SetLocks(t, locks);
    if (st == S_UNAVAIL && waitMillis > 0) {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMillis);
        int pause = 1;
        while (st == S_UNAVAIL && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(pause));
            pause = std::min(pause * 2, 20);
            st = SetLocks(t, locks);
        }
    }
    if (st != S_OKAY) {
        std::vector<ByteLock> back;
        for (const ByteLock& l : locks)
            if (l.done) back.push_back(ByteLock{l.db, l.byte, l.before, l.mode, false});
        std::string keep = t.detail;
        SetLocks(t, back);
        t.detail = keep;
    }
    return st;
}

// The same, trying again for up to waitMillis while another holds the byte.
int LockByteWait(Task& t, Db& d, short type, off_t byte, int waitMillis) {
    int st = LockByte(t, d, type, byte);
    if (st != S_UNAVAIL || waitMillis <= 0) return st;
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMillis);
    int pause = 1;
    while (st == S_UNAVAIL && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(pause));
        pause = std::min(pause * 2, 20);
        st = LockByte(t, d, type, byte);
    }
    return st;
}

std::string Folder(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string Resolve(const char* name) { return sys::ResolvePath(AnsiString(name)).str(); }

uint64_t Fnv(const std::string& s) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

off_t UserByte(const std::string& id) { return 1 + static_cast<off_t>(Fnv(id) % (1ull << 40)); }

std::string UserFile(const std::string& folder) { return sys::ToOsPath(AnsiString(folder + "/rdmuser.lck")); }

// Opens a lock file for reading and writing, made when missing with the data rights of its
// folder (`path` in the program's text): every user who shares the folder must be able to lock.
int OpenLockFile(const std::string& path) {
    const std::string os = sys::ToOsPath(AnsiString(path));
    int fd = ::open(os.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        sys::SetDataFileMode(fd, sys::ExtractFileDir(AnsiString(path)));
        return fd;
    }
    return errno == EEXIST ? ::open(os.c_str(), O_RDWR | O_CLOEXEC) : -1;
}

// The name of a database or folder on the server: its path made absolute (the catalog's key).
std::string ServerPath(const std::string& path) { return sys::ExpandFileName(AnsiString(path)).str(); }

// The folder the task's user id is registered in: the task file's, or without one the first
// database's (none yet: empty, the id waits for the first open).
std::string UserFolder(const Task& t) {
    if (!t.taf.empty()) return Folder(t.taf);
    return t.dbs.empty() ? std::string() : Folder(t.dbs.front()->base);
}

// Registers the task's user id in a folder: an exclusive lock on a byte of "rdmuser.lck" there,
// derived from the id; on the server a lock of the server's on the folder and the id, taken once
// connected. A second task with the same id in the same folder is refused; other folders (other
// installations, a task's private folder) have ids of their own.
int RegisterUser(Task& t, const std::string& folder) {
    if (t.userId.empty() || t.userFd >= 0) return S_OKAY;
    if (t.server.server()) {
        if (t.userOnServer || folder.empty() || !t.store || !t.store->isOpen()) return S_OKAY;
        int st = t.store->registerUser(ServerPath(folder), t.userId);
        if (st == S_DUPUSERID) t.detail = t.userId;
        t.userOnServer = st == S_OKAY;
        return st;
    }
    std::string path = folder + "/rdmuser.lck";
    int fd = OpenLockFile(path);
    if (fd < 0) {
        t.detail = path + ": " + std::strerror(errno);
        return S_DBLACCESS;
    }
    int st = OfdLock(fd, F_WRLCK, UserByte(t.userId));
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
    // The server frees a registration with the task's connection.
    if (t.userOnServer && t.store && t.store->isOpen()) t.store->registerUser(std::string(), std::string());
    t.userOnServer = false;
}

// ---- private task files ------------------------------------------------------------------
//
// Each task has a private file "rdmtask-XXXXXX" in the task file's folder (without a task file:
// the first database's folder), locked (byte 0, an open-file-description lock) while the task
// lives; the store uses it as its own (SQLite: the writing connection's main file, beside which
// a commit over several files keeps its super-journal "rdmtask-XXXXXX-mj..."). A process killed
// mid-commit leaves it behind; the next task opening in the folder removes it once the store has
// removed what it left there (a super-journal no journal of a database still needs). The file is made and
// locked under another name ("rdmnew-XXXXXX") and then linked to its own, so that it never
// lies there unlocked while its task lives.

constexpr const char* kTaskPrefix = "rdmtask-";
constexpr const char* kNewPrefix = "rdmnew-";
constexpr size_t kTaskNameLen = 14;   // "rdmtask-" and mkstemp's six characters
constexpr int kNewStaleSeconds = 60;  // a left "rdmnew-" file of a process killed while making it

void RemoveStaleTaskFiles(Task& t, const std::string& osFolder, const std::string& ownName) {
    DIR* dir = ::opendir(osFolder.c_str());
    if (!dir) return;
    std::vector<std::string> names, fresh;
    while (dirent* e = ::readdir(dir)) {
        if (std::strncmp(e->d_name, kTaskPrefix, std::strlen(kTaskPrefix)) == 0) names.emplace_back(e->d_name);
        if (std::strncmp(e->d_name, kNewPrefix, std::strlen(kNewPrefix)) == 0) fresh.emplace_back(e->d_name);
    }
    ::closedir(dir);
    for (const std::string& name : fresh) {
        std::string path = osFolder + "/" + name;
        struct stat st;
        if (::stat(path.c_str(), &st) == 0 && st.st_mtime + kNewStaleSeconds < std::time(nullptr)) ::unlink(path.c_str());
    }
    for (const std::string& name : names) {
        if (name.size() != kTaskNameLen || name == ownName) continue;
        std::string path = osFolder + "/" + name;
        int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0) continue;
        // A task file no live task holds: what the store left of the dead task goes first.
        if (OfdLock(fd, F_WRLCK, 0) == S_OKAY && !t.store->clearDeadTask(osFolder, name, names)) ::unlink(path.c_str());
        ::close(fd);
    }
}

void CloseConnection(Task& t);

int OpenConnection(Task& t, const std::string& dbFolder) {
    if (t.store && t.store->isOpen()) return S_OKAY;
    if (!t.server.valid()) {
        t.detail = "unknown database server type \"" + t.server.type + "\"";
        return S_INVLOCK;
    }
    if (t.server.server()) {
        // The server keeps the task's transaction, locks and user id: no files of the task here.
        if (!t.store) t.store = MakePgStorage(t);
        int st = t.store->open(std::string());
        if (st != S_OKAY) {
            t.store.reset();
            return st;
        }
        t.attachLimit = t.store->attachLimit();
        return S_OKAY;
    }
    std::string folder = t.taf.empty() ? dbFolder : Folder(t.taf);
    std::string osFolder = sys::ToOsPath(AnsiString(folder));
    if (!t.taf.empty()) {
        // The task file names the folder of the task's files; it is made when missing.
        int fd = ::open(sys::ToOsPath(AnsiString(t.taf)).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0) {
            t.detail = t.taf + ": " + std::strerror(errno);
            return S_DBLACCESS;
        }
        ::close(fd);
    }
    std::string tmpl = osFolder + "/" + kNewPrefix + "XXXXXX";
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        buf.push_back(0);
        fd = mkostemp(buf.data(), O_CLOEXEC);
        if (fd < 0) break;
        std::string made = buf.data();
        std::string name = osFolder + "/" + kTaskPrefix + made.substr(made.size() - 6);
        bool linked = OfdLock(fd, F_WRLCK, 0) == S_OKAY && ::link(made.c_str(), name.c_str()) == 0;
        int err = errno;
        ::unlink(made.c_str());
        if (linked) t.mainPath = name;
        else {
            ::close(fd);
            fd = -1;
            if (err != EEXIST) {
                errno = err;
                break;
            }
        }
    }
    if (fd < 0) {
        t.detail = tmpl + ": " + std::strerror(errno);
        return S_DBLACCESS;
    }
    t.mainFd = fd;
    if (!t.store) t.store = MakeSqliteStorage(t);
    RemoveStaleTaskFiles(t, osFolder, t.mainPath.substr(t.mainPath.rfind('/') + 1));
    if (t.store->open(t.mainPath) != S_OKAY) {
        CloseConnection(t);
        return S_DBLACCESS;
    }
    t.attachLimit = t.store->attachLimit();
    return S_OKAY;
}

void CloseConnection(Task& t) {
    t.userOnServer = false;   // the server frees it with the connection
    if (t.store) t.store->close();
    t.writing = false;
    if (!t.mainPath.empty()) ::unlink(t.mainPath.c_str());
    // The descriptor goes last: closing it drops the process's locks on the file.
    if (t.mainFd >= 0) ::close(t.mainFd);
    t.mainFd = -1;
    t.mainPath.clear();
    t.layouts.clear();
}

void ReleaseWriter(Db& d) {
    if (!d.writer) return;
    LockByte(*d.task, d, F_UNLCK, kWriteByte);
    d.writer = false;
    ++d.gen;
}

// ---- building the tables of a database -----------------------------------------------------

// Format of the key and set tables: 2 stores sort bytes compared as plain bytes.
constexpr const char* kFormat = "2";

// What an open must do to a database's tables, from what the file holds; empty when nothing.
Plan MakePlan(Task& t, Db& d, const DbState& s) {
    Plan p;
    const auto& have = s.tables;
    auto meta = [&](const std::string& name) -> const std::string* {
        auto it = s.meta.find(name);
        return it == s.meta.end() ? nullptr : &it->second;
    };
    const std::string* format = meta("format");
    bool oldFormat = !format || *format != kFormat;
    std::string order = std::to_string(t.ctb.fingerprint());
    const std::string* stored = meta("textorder");
    p.reorder = stored && *stored != order;

    p.createMeta = !have.count("rdm_meta");
    for (const auto& r : d.schema.records)
        if (!have.count(RecordTableName(r.index))) p.createRecords.push_back(r.index);
    // Tables of keys that the schema no longer has go: a key put back later starts afresh. Only
    // names of the key tables' own form: any other table of the file is left alone.
    std::set<std::string> keyTables;
    for (const auto& [num, k] : d.keys) keyTables.insert(k.table);
    for (const auto& name : have)
        if (IsKeyTableName(name) && !keyTables.count(name)) {
            p.dropKeys.push_back(name);
            p.meta.emplace_back("layout:" + name, "");
        }
    for (const auto& [num, k] : d.keys) {
        const std::string& n = k.table;
        const std::string* layout = meta("layout:" + n);
        bool exists = have.count(n) != 0;
        bool built = exists && !oldFormat && layout && *layout == k.layout->name;
        if (built && !(p.reorder && k.layout->hasText)) continue;
        if (!exists) {
            p.createKeys.push_back(num);
            if (have.count(RecordTableName(k.rec->index))) p.buildKeys.push_back(num);
        } else if (oldFormat ? (s.orders.count(n) && s.orders.at(n).count(k.layout->name))
                             : (layout && *layout == k.layout->name)) {
            // Same layout, other format or text order: the entries keep their raw values.
            p.copyKeys.push_back(num);
        } else {
            // The layout changed: the entries are built from the records.
            p.remakeKeys.push_back(num);
            p.buildKeys.push_back(num);
        }
        p.meta.emplace_back("layout:" + n, k.layout->name);
    }
    for (const auto& si : d.sets) {
        const std::string& n = si.table;
        std::string want = si.sorted ? si.layout->name : "-";
        const std::string* layout = meta("layout:" + n);
        if (!have.count(n)) p.createSets.push_back(si.def->index);
        else if (oldFormat || !layout || *layout != want || (p.reorder && si.sorted && si.layout->hasText)) {
            // The memberships stay; the sort values are computed again.
            p.copySets.push_back(si.def->index);
            if (si.sorted) p.rebuildSets.push_back(si.def->index);
        } else
            continue;
        p.meta.emplace_back("layout:" + n, want);
    }
    if (oldFormat) p.meta.emplace_back("format", kFormat);
    if (!stored || p.reorder) p.meta.emplace_back("textorder", order);
    return p;
}

// Creates what the schema needs and is missing, and rebuilds what was built another way. The
// decision is taken again, and carried out, under the database's write byte: of several tasks
// opening at once one does the work and the others find it done.
int PrepareTables(Task& t, Db& d, char mode) {
    Storage& store = *t.store;
    DbState s;
    int st = store.readState(d, s);
    if (st != S_OKAY) return st;
    Plan first = MakePlan(t, d, s);
    if (first.empty()) return S_OKAY;
    // Keys follow one text order at a time: the order changes only while no other task has
    // the database open.
    auto alone = [&] {
        if (mode != 's') return true;
        if (LockByte(t, d, F_WRLCK, kOpenByte) != S_OKAY) return false;
        LockByte(t, d, F_RDLCK, kOpenByte);
        return true;
    };
    const char* elsewhere = "the keys follow another country table and the database is open elsewhere";
    if (first.reorder && !alone()) {
        t.detail = elsewhere;
        return S_EXCLUSIVE;
    }

    // While another task writes the database (another opener building it, or a writer in a
    // long transaction), the state is read again now and then: the work may be done meanwhile.
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kOpenWaitMillis);
    while ((st = TakeWriter(t, d, 0)) == S_UNAVAIL && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if ((st = store.readState(d, s)) != S_OKAY) return st;
        if (MakePlan(t, d, s).empty()) return S_OKAY;
    }
    if (st != S_OKAY) return st;
    if ((st = store.begin()) != S_OKAY) {
        ReleaseWriter(d);
        return st;
    }
    t.writing = true;
    st = store.readState(d, s);
    Plan p;
    if (st == S_OKAY) p = MakePlan(t, d, s);
    if (st == S_OKAY && p.reorder && !alone()) {
        t.detail = elsewhere;
        st = S_EXCLUSIVE;
    }
    if (st == S_OKAY) st = store.makeTables(d, p);
    for (int num : p.copyKeys)
        if (st == S_OKAY) st = RecreateKey(t, d, d.keys.at(num));
    for (int i : p.copySets)
        if (st == S_OKAY) st = store.remakeSet(d, d.sets[static_cast<size_t>(i)]);
    if (st == S_OKAY && (!p.buildKeys.empty() || !p.rebuildSets.empty())) st = RebuildIndexes(t, d, p.buildKeys, p.rebuildSets);
    if (st == S_OKAY && !p.meta.empty()) st = store.writeMeta(d, p.meta);
    int end = EndWrites(t, st == S_OKAY);
    return st != S_OKAY ? st : end;
}

// The server's locks of databases that are closed go with them (a lock file's go with its
// descriptor), all at once: a lock must be free on the server when the close returns.
void FreeDbLocks(Task& t, const std::vector<Db*>& dbs) {
    if (!(t.store && t.server.server() && t.store->isOpen())) return;
    std::vector<ByteLock> frees;
    for (Db* d : dbs) {
        for (const auto& [item, l] : d->locks)
            frees.push_back(ByteLock{d, ItemByte(item), LockMode::Free, l.level == 2 ? LockMode::Exclusive : LockMode::Shared, false});
        if (d->writer) frees.push_back(ByteLock{d, kWriteByte, LockMode::Free, LockMode::Exclusive, false});
        frees.push_back(ByteLock{d, kOpenByte, LockMode::Free, t.mode == 's' ? LockMode::Shared : LockMode::Exclusive, false});
    }
    if (!frees.empty()) t.store->lockBytes(frees);
}

// A database taken out of the task, its locks freed before (linkEnds: the task's link to the
// store ends right after).
void DetachDb(Task& t, size_t index, bool linkEnds) {
    Db& d = *t.dbs[index];
    if (t.store) t.store->detach(d, linkEnds);
    if (d.lockFd >= 0) ::close(d.lockFd);
    if (t.keyDb == &d) t.keyDb = nullptr;
    t.dbs.erase(t.dbs.begin() + static_cast<long>(index));
}

void DropDb(Task& t, size_t index) {
    FreeDbLocks(t, {t.dbs[index].get()});
    DetachDb(t, index, false);
}

// A database on the server: the task connects at its first open; the database's stored data is
// found (or made) by its path, and the open byte is a lock of the server's.
int OpenServerDb(Task& t, std::unique_ptr<Db> d, char mode) {
    bool newConn = !(t.store && t.store->isOpen());
    int st = OpenConnection(t, Folder(d->base));
    if (st == S_OKAY) st = RegisterUser(t, t.taf.empty() ? Folder(d->base) : Folder(t.taf));
    if (st != S_OKAY) {
        if (newConn) CloseConnection(t);
        return st;
    }
    BuildDbInfo(t, *d);
    st = t.store->attach(*d, ServerPath(d->base), mode == 's' ? LockMode::Shared : LockMode::Exclusive);
    if (st == S_OKAY) {
        st = LockByte(t, *d, mode == 's' ? F_RDLCK : F_WRLCK, kOpenByte);
        if (st != S_OKAY) t.store->detach(*d, false);
    }
    if (st != S_OKAY) {
        if (newConn) CloseConnection(t);
        return st;
    }
    t.dbs.push_back(std::move(d));
    Db& db = *t.dbs.back();
    st = PrepareTables(t, db, mode);
    if (st != S_OKAY) {
        std::string keep = t.detail, base = db.base;
        DropDb(t, t.dbs.size() - 1);
        if (newConn) CloseConnection(t);
        t.detail = base + ": " + keep;
        if (st != S_UNAVAIL && st != S_EXCLUSIVE && st > S_NOSPACE && st != S_LMCERROR) st = S_NOFILE;
    }
    return st;
}

int OpenDb(Task& t, const char* name, char mode) {
    if (!name || !*name) return S_BADPATH;
    if (std::strlen(name) > 4000) return S_NAMELEN;
    if (t.inTrans || t.snapshot) return S_TRACTIVE;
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
    if (t.server.server()) return OpenServerDb(t, std::move(d), mode);
    // A database whose data were moved to a server is not opened on its files, nor made anew
    // empty: two workstations would then work on two stores.
    if (!sys::FileExists(AnsiString(Resolve((base + ".db3").c_str()))) &&
        sys::FileExists(AnsiString(Resolve((base + ".db3.onserver").c_str())))) {
        t.detail = base + ": its data are on the database server; the data folder's tervix.cfg names it "
                          "(dbsrv_type=pgsql, dbsrv_name, dbsrv_net)";
        return S_ONSERVER;
    }
    std::string lck = Resolve((base + ".lck").c_str());
    d->lockFd = OpenLockFile(lck);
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
    bool newConn = !(t.store && t.store->isOpen());
    st = OpenConnection(t, folder);
    if (st == S_OKAY) st = RegisterUser(t, t.taf.empty() ? folder : Folder(t.taf));
    if (st != S_OKAY) {
        ::close(d->lockFd);
        if (newConn) CloseConnection(t);
        return st;
    }
    BuildDbInfo(t, *d);
    std::string db3 = Resolve((base + ".db3").c_str());
    st = t.store->attach(*d, db3, LockMode::Free);
    if (st != S_OKAY && !d->store) {
        ::close(d->lockFd);
        if (newConn) CloseConnection(t);
        return st;
    }
    t.dbs.push_back(std::move(d));
    Db& db = *t.dbs.back();
    if (st == S_OKAY) st = PrepareTables(t, db, mode);
    if (st != S_OKAY) {
        std::string keep = t.detail;
        DropDb(t, t.dbs.size() - 1);
        if (newConn) CloseConnection(t);
        t.detail = db3 + ": " + keep;
        if (st != S_UNAVAIL && st != S_EXCLUSIVE && st > S_NOSPACE) st = S_NOFILE;
    }
    return st;
}

// The changes of the locks that a transaction's end makes: every lock but the keep locks is
// freed, the keep locks stay as read locks (the task's lock table says so from now on).
std::vector<ByteLock> TransLockChanges(Task& t) {
    std::vector<ByteLock> changes;
    for (auto& d : t.dbs) {
        for (auto it = d->locks.begin(); it != d->locks.end();) {
            ItemLock& l = it->second;
            if (l.keep) {
                if (l.level == 2)
                    changes.push_back(ByteLock{d.get(), ItemByte(it->first), LockMode::Shared, LockMode::Exclusive, false});
                l.level = 1;
                l.keep = false;
                ++it;
            } else {
                changes.push_back(ByteLock{d.get(), ItemByte(it->first), LockMode::Free,
                                           l.level == 2 ? LockMode::Exclusive : LockMode::Shared, false});
                it = d->locks.erase(it);
            }
        }
    }
    return changes;
}

// Ends the task's transaction: its writes committed (or taken back) and its locks freed with
// the end, in one round trip where the store can.
int EndTrans(Task& t, bool commit) {
    std::vector<ByteLock> changes = TransLockChanges(t);
    int st = EndWrites(t, commit, &changes);
    t.inTrans = false;
    return st;
}

// Ends the task's reading snapshot, if it reads in one.
int EndSnapshot(Task& t) {
    if (!t.snapshot) return S_OKAY;
    t.snapshot = false;
    ++t.syncEpoch;
    return t.store && t.store->isOpen() ? t.store->snapshotEnd() : S_OKAY;
}

int CloseAll(Task& t) {
    EndSnapshot(t);
    if (t.inTrans || t.writing) EndTrans(t, false);
    // A user id registered with the server stays the task's until d_closetask, as in the files:
    // its connection stays.
    const bool linkEnds = !(t.server.server() && t.userOnServer);
    std::vector<Db*> all;
    for (auto& d : t.dbs) all.push_back(d.get());
    FreeDbLocks(t, all);
    while (!t.dbs.empty()) DetachDb(t, t.dbs.size() - 1, linkEnds);
    if (linkEnds) CloseConnection(t);
    return S_OKAY;
}

bool ValidItem(const Db& d, int item) {
    return item >= 20000 ? d.schema.set(item) != nullptr : d.schema.record(item) != nullptr;
}

int WaitMillis(const Task& t) { return t.lockTimeout > 0 ? t.lockTimeout * 1000 : 0; }

}  // namespace

const char* StatusText(int status) {
    if (status == 0) return "";
    for (const auto& e : kTexts)
        if (e.status == status) return e.text;
    return "engine error";
}

// Every call looks its task up: the thread's last task is known without the lock while no task
// has been closed since (a closed task's memory may hold a new task, which is looked up again).
Task* LookupTask(RDM_TASK task) {
    Task* t = reinterpret_cast<Task*>(task);
    unsigned long long closed = gTasksClosed.load(std::memory_order_acquire);
    if (t && tLastTask.task == t && tLastTask.closed == closed) return t;
    std::lock_guard<std::mutex> g(gTasksMutex);
    if (!gTasks.count(t)) return nullptr;
    tLastTask = LastTask{t, gTasksClosed.load(std::memory_order_relaxed)};
    return t;
}

int Failed(Task* t, int status) {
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

int TakeWriter(Task& t, Db& d, int waitMillis) {
    if (d.writer) return S_OKAY;
    if (t.snapshot) {
        t.detail = d.base + ": the task reads a snapshot";
        return S_READONLY;
    }
    int st = LockByteWait(t, d, F_WRLCK, kWriteByte, waitMillis);
    if (st != S_OKAY) {
        if (st == S_UNAVAIL) t.detail = d.base + ": written by another task";
        else if (!t.server.server()) t.detail = std::strerror(errno);
        return st;
    }
    BecomeWriter(d);
    return S_OKAY;
}

// The task took the database's write byte: from now on the database's reads see the task's own
// writes (the store's writing side).
void BecomeWriter(Db& d) {
    d.writer = true;
    ++d.writerSerial;
    ++d.gen;
}

int EndWrites(Task& t, bool commit, std::vector<ByteLock>* locks) {
    std::vector<ByteLock> own;
    std::vector<ByteLock>& after = locks ? *locks : own;
    for (auto& d : t.dbs)
        if (d->writer) after.push_back(ByteLock{d.get(), kWriteByte, LockMode::Free, LockMode::Exclusive, false});
    int st = S_OKAY;
    if (t.writing) {
        if (commit) {
            // The commit waits (the store's busy time) for the readers of the moment, each of
            // which holds the file for one statement; after a few rounds it is given up whole.
            st = S_UNAVAIL;
            // A store whose transaction failed on its way (doomed) is not asked again.
            int doomed = S_OKAY;
            std::string why;
            for (int i = 0; i < 3 && st == S_UNAVAIL; ++i)
                if ((st = t.store->commit(after)) == S_UNAVAIL && t.store->doomed(doomed, why)) break;
        }
        if (!commit || st != S_OKAY) {
            std::string keep = t.detail;
            t.store->rollback(after);
            t.detail = keep;
        }
        t.writing = false;
    }
    for (auto& d : t.dbs)
        if (d->writer) {
            d->writer = false;
            ++d->gen;
        }
    // The locks the end did not set (a store that sets them apart, or a failed end).
    if (std::any_of(after.begin(), after.end(), [](const ByteLock& l) { return !l.done; })) {
        std::string keep = t.detail;
        SetLocks(t, after);
        if (st != S_OKAY) t.detail = keep;
    }
    return st;
}

int WriteScope::begin() {
    int st = TakeWriter(t, d, t.inTrans ? WaitMillis(t) : 0);
    if (st != S_OKAY) return st;
    if (!t.writing) {
        if ((st = t.store->begin()) != S_OKAY) {
            if (!t.inTrans) EndWrites(t, false);
            return st;
        }
        t.writing = true;
    }
    ++d.gen;
    if (t.inTrans) st = t.store->savepoint();
    active_ = st == S_OKAY;
    if (!active_ && !t.inTrans) EndWrites(t, false);
    return st;
}

// The generation after the scope's writes, as the one of each item it wrote.
void WriteScope::written(bool whole) {
    ++d.gen;
    auto mark = [this](std::vector<unsigned long long>& v, int i) {
        if (static_cast<size_t>(i) >= v.size()) v.resize(static_cast<size_t>(i) + 1, 0);
        v[static_cast<size_t>(i)] = d.gen;
    };
    if (whole || (rec_ < 0 && set_ < 0)) d.allWritten = d.gen;
    if (rec_ >= 0) mark(d.recWritten, rec_);
    if (set_ >= 0) mark(d.setWritten, set_);
}

int WriteScope::commit() {
    if (!active_) return S_OKAY;
    active_ = false;
    written(false);
    if (t.inTrans) return t.store->release();
    return EndWrites(t, true);
}

// One database's part of a lock request: its packets.
struct LockPart {
    Db* d = nullptr;
    int count = 0;
    const LOCK_REQUEST* packets = nullptr;
};

// The locks of a request (d_lock; rdm_lockdbs over several databases), all or nothing, in one
// setting of the locks: each item's strongest request, and with a write lock inside a
// transaction the database's write byte, which declares the intent to write it (the writer
// learns now, with the lock's own status, that another task is writing the database, and not
// at its first write).
int LockItems(Task& t, const std::vector<LockPart>& parts) {
    std::vector<ByteLock> changes;
    struct Step {
        Db* d;
        std::map<int, ItemLock> after;
        size_t writer = SIZE_MAX;   // the write byte's change, when taken
    };
    std::vector<Step> steps;
    for (const LockPart& part : parts) {
        Db& d = *part.d;
        Step& step = steps.emplace_back(Step{&d, {}, SIZE_MAX});
        bool takesWriter = false;
        if (t.inTrans && !d.writer) {
            for (int i = 0; i < part.count; ++i) takesWriter = takesWriter || part.packets[i].type == 'w';
            if (takesWriter && t.snapshot) {
                t.detail = d.base + ": the task reads a snapshot";
                return S_READONLY;
            }
            if (takesWriter) {
                step.writer = changes.size();
                changes.push_back(ByteLock{&d, kWriteByte, LockMode::Exclusive, LockMode::Free, false});
            }
        }
        std::map<int, ItemLock>& after = step.after;
        for (int i = 0; i < part.count; ++i) {
            const int item = part.packets[i].item;
            auto at = after.find(item);
            if (at == after.end()) {
                auto held = d.locks.find(item);
                at = after.emplace(item, held == d.locks.end() ? ItemLock() : held->second).first;
            }
            ItemLock& now = at->second;
            if (part.packets[i].type == 'w') now.level = 2;
            else {
                now.level = std::max(now.level, 1);
                if (part.packets[i].type == 'k') now.keep = true;
            }
        }
        for (const auto& [item, now] : after) {
            auto held = d.locks.find(item);
            const int old = held == d.locks.end() ? 0 : held->second.level;
            if (now.level > old)
                changes.push_back(ByteLock{&d, ItemByte(item), now.level == 2 ? LockMode::Exclusive : LockMode::Shared,
                                           old == 1 ? LockMode::Shared : LockMode::Free, false});
        }
    }
    int st = SetLocksWait(t, changes, WaitMillis(t));
    if (st != S_OKAY) {
        for (const Step& step : steps)
            if (st == S_UNAVAIL && step.writer != SIZE_MAX && !changes[step.writer].done) {
                t.detail = step.d->base + ": written by another task";
                break;
            }
        return st;
    }
    for (const Step& step : steps) {
        for (const auto& [item, now] : step.after) step.d->locks[item] = now;
        if (step.writer != SIZE_MAX) BecomeWriter(*step.d);
    }
    return S_OKAY;
}

int LockItems(Task& t, Db& d, int count, const LOCK_REQUEST* packets) {
    return LockItems(t, {LockPart{&d, count, packets}});
}

// A request's packets checked: S_OKAY, or the status d_lock gives for them.
int CheckPackets(const Db& d, int count, const LOCK_REQUEST* packets) {
    if (count < 0 || (count > 0 && !packets)) return S_INVPTR;
    for (int i = 0; i < count; ++i) {
        char c = packets[i].type;
        if (c != 'r' && c != 'w' && c != 'k') return S_BADTYPE;
        if (!ValidItem(d, packets[i].item)) return S_INVNUM;
    }
    return S_OKAY;
}

bool Unbound(const Task& t) {
    if (t.inTrans || t.writing || t.snapshot) return false;
    for (const auto& d : t.dbs)
        if (!d->locks.empty() || d->writer) return false;
    return true;
}

int Recover(Task& t) {
    // A pause longer than any call's gap in a walk: a stop or restart of the server takes longer.
    constexpr auto kPause = std::chrono::milliseconds(2);
    bool probe = std::chrono::steady_clock::now() - t.lastCall > kPause;
    if (!t.store->lost(probe)) return S_OKAY;
    if (!Unbound(t)) return S_OKAY;
    int st = t.store->reconnect();
    // The databases' open locks are taken again, as their open took them, all at once.
    std::vector<ByteLock> opens;
    for (auto& d : t.dbs) {
        opens.push_back(ByteLock{d.get(), kOpenByte, t.mode == 's' ? LockMode::Shared : LockMode::Exclusive, LockMode::Free, false});
        ++d->gen;   // nothing read ahead over the old link is used
    }
    if (st == S_OKAY && !opens.empty() && (st = t.store->lockBytes(opens)) != S_OKAY) {
        if (st == S_UNAVAIL)
            for (const ByteLock& l : opens)
                if (!l.done) {
                    t.detail = l.db->base + ": opened by another task alone while the connection was lost";
                    break;
                }
        // Without its open locks the task does not go on over the new link: the next call tries
        // again.
        std::string keep = t.detail;
        t.store->abandon();
        t.detail = keep;
        st = S_NETERR;
    }
    ++t.syncEpoch;
    return st;
}

WriteScope::~WriteScope() {
    if (!active_) return;
    written(true);   // taken back: whatever it wrote
    std::string keep = t.detail;
    if (t.inTrans) {
        t.store->rollbackTo();
        t.store->release();
    } else
        EndWrites(t, false);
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
        t->server = Server();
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
        gTasksClosed.fetch_add(1, std::memory_order_acq_rel);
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
        if (!t.ctb.sortable(false) || !t.ctb.sortable(true)) {
            // Keys could not hold the order such a table gives.
            t.ctb.clear();
            t.detail = path + ": the sort strings give no total order (letter cases mixed)";
            return S_INVSORT;
        }
        return S_OKAY;
    });
}

int d_dbtaf(const char* path, RDM_TASK task) {
    return Run(task, [&](Task& t) {
        if (!path || !*path) return S_BADPATH;
        if (t.store && t.store->isOpen()) return S_DBCLOSE;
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
        if ((t.userFd >= 0 || t.userOnServer) && t.userId == id) return S_OKAY;
        std::string folder = UserFolder(t);
        // On the server a registration held is replaced by the new one in one request (the
        // store frees the old one with it); otherwise the old one goes first.
        if (t.userOnServer && !folder.empty() && t.store && t.store->isOpen() && !t.store->lost(false))
            t.userOnServer = false;
        else
            ReleaseUser(t);
        t.userId = id;
        if (folder.empty()) return S_OKAY;   // registered at the first open
        // The server registers it once connected: the task connects now.
        int st = t.server.server() ? OpenConnection(t, folder) : S_OKAY;
        if (st == S_OKAY) st = RegisterUser(t, folder);
        if (st != S_OKAY) t.userId.clear();
        return st;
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
    }, false);
}

int d_close(RDM_TASK task) {
    return Run(task, [&](Task& t) { return CloseAll(t); }, false);
}

int d_initialize(RDM_TASK task, int db) {
    return RunDb(task, db, [&](Task& t, Db& d) {
        WriteScope w(t, d);
        int st = w.begin();
        if (st != S_OKAY) return st;
        st = t.store->clear(d);
        if (st == S_OKAY) st = w.commit();
        if (st != S_OKAY) return st;
        d.cur = 0;
        d.keyPos.clear();
        d.keyAhead.clear();
        d.aheadWait.clear();
        d.walkWait.clear();
        d.hot = Db::HotKey();
        for (auto& c : d.setCur) c = SetCur();
        d.scanType = 0;
        d.scanDba = 0;
        if (t.keyDb == &d) t.keyDb = nullptr;
        return S_OKAY;
    });
}

int d_trbegin(const char* name, RDM_TASK task) {
    return Run(task, [&](Task& t) {
        ++t.syncEpoch;
        if (!name) return S_TRANSID;
        if (t.inTrans || t.snapshot) return S_TRACTIVE;
        if (!t.store || !t.store->isOpen()) return S_DBOPEN;
        // Nothing is locked yet: each database is taken when the transaction first locks a
        // record type of it for writing, or first writes it.
        t.inTrans = true;
        return S_OKAY;
    });
}

int d_trend(RDM_TASK task) {
    return Run(task, [&](Task& t) {
        ++t.syncEpoch;
        if (!t.inTrans) return S_TRNOTACT;
        return EndTrans(t, true);
    });
}

int d_trabort(RDM_TASK task) {
    return Run(task, [&](Task& t) {
        ++t.syncEpoch;
        if (!t.inTrans) return S_TRNOTACT;
        return EndTrans(t, false);
    });
}

int rdm_snapshot(RDM_TASK task) {
    return Run(task, [&](Task& t) {
        ++t.syncEpoch;
        if (t.inTrans || t.writing || t.snapshot) return S_TRACTIVE;
        if (t.dbs.empty() || !t.store || !t.store->isOpen()) return S_DBOPEN;
        int st = t.store->snapshotBegin();
        t.snapshot = st == S_OKAY;
        return st;
    });
}

int rdm_endsnapshot(RDM_TASK task) {
    return Run(task, [&](Task& t) { return t.snapshot ? EndSnapshot(t) : S_TRNOTACT; });
}

int d_lock(int count, LOCK_REQUEST* packets, RDM_TASK task, int db) {
    return RunDb(task, db, [&](Task& t, Db& d) {
        ++t.syncEpoch;
        if (int st = CheckPackets(d, count, packets); st != S_OKAY) return st;
        if (t.mode == 'o') return S_OKAY;   // one user: the open lock excludes everybody else
        return LockItems(t, d, count, packets);
    });
}

int rdm_lockdbs(int count, const RDM_LOCKSET* sets, RDM_TASK task) {
    return Run(task, [&](Task& t) {
        ++t.syncEpoch;
        if (count < 0 || (count > 0 && !sets)) return S_INVPTR;
        // The packets by database, in the order of the databases' first naming: a database
        // named twice is one request.
        std::vector<std::pair<Db*, std::vector<LOCK_REQUEST>>> byDb;
        for (int i = 0; i < count; ++i) {
            const int db = sets[i].db;
            if (db < 0 || db >= static_cast<int>(t.dbs.size())) return S_DBOPEN;
            Db& d = *t.dbs[static_cast<size_t>(db)];
            if (int st = CheckPackets(d, sets[i].count, sets[i].packets); st != S_OKAY) return st;
            auto it = std::find_if(byDb.begin(), byDb.end(), [&d](const auto& e) { return e.first == &d; });
            if (it == byDb.end()) it = byDb.insert(byDb.end(), {&d, {}});
            it->second.insert(it->second.end(), sets[i].packets, sets[i].packets + sets[i].count);
        }
        std::vector<LockPart> parts;
        for (const auto& [d, packets] : byDb) parts.push_back(LockPart{d, static_cast<int>(packets.size()), packets.data()});
        int doomed = S_OKAY;
        if (t.inTrans && t.store && t.store->doomed(doomed, t.detail)) return doomed;
        if (t.mode == 'o') return S_OKAY;
        return LockItems(t, parts);
    });
}

namespace {
// One database's part of a free: its record and set types.
struct FreePart {
    Db* d = nullptr;
    int count = 0;
    const int* items = nullptr;
};

// Frees the task's locks of record and set types of one or more databases, all at once (one
// setting of the locks). Nothing is freed when any part is invalid.
int FreeItems(Task& t, const std::vector<FreePart>& parts) {
    ++t.syncEpoch;
    for (const FreePart& p : parts) {
        if (p.count < 0 || (p.count > 0 && !p.items)) return S_INVPTR;
        for (int i = 0; i < p.count; ++i)
            if (!ValidItem(*p.d, p.items[i])) return S_INVNUM;
    }
    if (t.inTrans) return S_TRFREE;
    std::vector<ByteLock> changes;
    for (const FreePart& p : parts) {
        Db& d = *p.d;
        for (int i = 0; i < p.count; ++i) {
            auto it = d.locks.find(p.items[i]);
            if (it == d.locks.end()) continue;   // nothing held: nothing to free
            changes.push_back(ByteLock{&d, ItemByte(p.items[i]), LockMode::Free,
                                       it->second.level == 2 ? LockMode::Exclusive : LockMode::Shared, false});
            d.locks.erase(it);
        }
    }
    if (!changes.empty()) SetLocks(t, changes);
    return S_OKAY;
}
int FreeItem(Task& t, Db& d, int item) { return FreeItems(t, {FreePart{&d, 1, &item}}); }
}  // namespace

int rdm_freelocks(int count, const int* items, RDM_TASK task, int db) {
    return RunDb(task, db, [&](Task& t, Db& d) { return FreeItems(t, {FreePart{&d, count, items}}); });
}

int rdm_freedbs(int count, const RDM_FREESET* sets, RDM_TASK task) {
    return Run(task, [&](Task& t) {
        if (count < 0 || (count > 0 && !sets)) return S_INVPTR;
        std::vector<FreePart> parts;
        for (int i = 0; i < count; ++i) {
            const int db = sets[i].db;
            if (db < 0 || db >= static_cast<int>(t.dbs.size())) return S_DBOPEN;
            parts.push_back(FreePart{t.dbs[static_cast<size_t>(db)].get(), sets[i].count, sets[i].items});
        }
        int doomed = S_OKAY;
        if (t.inTrans && t.store && t.store->doomed(doomed, t.detail)) return doomed;
        return FreeItems(t, parts);
    });
}

int d_recfree(int rectype, RDM_TASK task, int db) {
    return RunDb(task, db, [&](Task& t, Db& d) { return rectype >= 20000 ? S_INVREC : FreeItem(t, d, rectype); });
}

int d_setfree(int settype, RDM_TASK task, int db) {
    return RunDb(task, db, [&](Task& t, Db& d) { return settype < 20000 ? S_INVSET : FreeItem(t, d, settype); });
}

// ---- task settings -----------------------------------------------------------------------------

int d_timeout(int seconds, RDM_TASK task) {
    return Run(task, [&](Task& t) {
        if (seconds < 0) return S_BADTYPE;
        t.lockTimeout = seconds;
        return S_OKAY;
    });
}

int d_on_opt(unsigned long bits, RDM_TASK task) {
    return Run(task, [&](Task& t) {
        t.options |= bits;
        return S_OKAY;
    });
}

int d_off_opt(unsigned long bits, RDM_TASK task) {
    return Run(task, [&](Task& t) {
        t.options &= ~static_cast<unsigned long long>(bits);
        return S_OKAY;
    });
}

int d_setpages(int pages, int pageSize, RDM_TASK task) {
    return Run(task, [&](Task& t) {
        if (pages < 0 || pageSize < 0) return S_BADTYPE;
        return t.dbs.empty() ? S_OKAY : S_DBCLOSE;
    });
}

int d_rdmini(const char* path, RDM_TASK task) {
    return Run(task, [&](Task&) { return path ? S_OKAY : S_INVPTR; });
}

int d_dblog(const char* path, RDM_TASK task) {
    return Run(task, [&](Task&) { return path ? S_OKAY : S_INVPTR; });
}

int d_checkid(const char* id, RDM_TASK task) {
    return Run(task, [&](Task& t) {
        if (!id) return S_USERID;
        size_t n = std::strlen(id);
        if (n == 0 || n > 64) return S_BADUSERID;
        if ((t.userFd >= 0 || t.userOnServer) && t.userId == id) return S_OKAY;   // the task's own id
        std::string folder = UserFolder(t);
        if (folder.empty()) return S_OKAY;   // no folder yet: no user registered there
        if (t.server.server()) {
            int st = OpenConnection(t, folder);
            if (st != S_OKAY) return st;
            bool taken = false;
            st = t.store->userTaken(ServerPath(folder), id, taken);
            return st != S_OKAY ? st : taken ? S_DUPLICATE : S_OKAY;
        }
        int fd = ::open(UserFile(folder).c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return S_OKAY;
        struct flock fl;
        std::memset(&fl, 0, sizeof fl);
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        fl.l_start = UserByte(id);
        fl.l_len = 1;
        int rc = fcntl(fd, F_OFD_GETLK, &fl);
        ::close(fd);
        return rc == 0 && fl.l_type != F_UNLCK ? S_DUPLICATE : S_OKAY;
    });
}

bool rdm::impl::ServerSettings::server() const {
    return sys::SameTextIC(type, "pgsql") || sys::SameTextIC(type, "postgresql");
}

bool rdm::impl::ServerSettings::valid() const { return type.empty() || sys::SameTextIC(type, "rdm") || server(); }

int rdm_dbserver(const char* type, const char* name, const char* net) {
    ServerSettings s;
    s.type = type && *type ? type : "rdm";
    s.name = name ? name : "";
    s.net = net ? net : "";
    std::lock_guard<std::mutex> g(gTasksMutex);
    Server() = s;
    return s.valid() ? S_OKAY : S_INVLOCK;
}

const char* rdm_dbserver_type() {
    std::lock_guard<std::mutex> g(gTasksMutex);
    static std::string type;
    type = Server().server() ? "pgsql" : "rdm";
    return type.c_str();
}

rdm::Store rdm::CurrentStore() {
    std::lock_guard<std::mutex> g(gTasksMutex);
    const ServerSettings& s = Server();
    Store out;
    out.type = s.type;
    out.name = s.name;
    out.net = s.net;
    return out;
}

int rdm::UseStore(const Store& s) { return rdm_dbserver(s.type.c_str(), s.name.c_str(), s.net.c_str()); }

int d_stored(const char* name, RDM_TASK task) {
    return Run(task, [&](Task& t) {
        if (!name || !*name) return S_BADPATH;
        std::string dbd = Resolve((std::string(name) + ".dbd").c_str());
        std::string base = dbd.substr(0, dbd.size() - 4);
        bool yes = false;
        if (t.server.server()) {
            int st = OpenConnection(t, Folder(base));
            if (st == S_OKAY) st = t.store->stored(ServerPath(base), yes);
            if (st != S_OKAY) return st;
        } else
            yes = sys::FileExists(AnsiString(Resolve((base + ".db3").c_str())));
        return yes ? S_OKAY : S_NOTFOUND;
    });
}

int rdm_storedsize(const char* name, long long* bytes, RDM_TASK task) {
    return Run(task, [&](Task& t) {
        if (!name || !*name) return S_BADPATH;
        if (!bytes) return S_INVPTR;
        *bytes = 0;
        std::string dbd = Resolve((std::string(name) + ".dbd").c_str());
        std::string base = dbd.substr(0, dbd.size() - 4);
        if (t.server.server()) {
            int st = OpenConnection(t, Folder(base));
            return st == S_OKAY ? t.store->storedSize(ServerPath(base), *bytes) : st;
        }
        const AnsiString file(Resolve((base + ".db3").c_str()));
        if (!sys::FileExists(file)) return S_NOTFOUND;
        *bytes = sys::FileSize(file);
        return S_OKAY;
    });
}

int d_destroy(const char* name, RDM_TASK task) {
    return Run(task, [&](Task& t) {
        if (!name || !*name) return S_BADPATH;
        std::string dbd = Resolve((std::string(name) + ".dbd").c_str());
        std::string base = dbd.substr(0, dbd.size() - 4);
        for (const auto& d : t.dbs)
            if (d->base == base) return S_DBCLOSE;
        if (t.snapshot) return S_TRACTIVE;
        if (t.server.server()) {
            int st = OpenConnection(t, Folder(base));
            if (st != S_OKAY) return st;
            return t.store->destroy(ServerPath(base));
        }
        // Not while another task has it open (the open byte of its lock file).
        std::string lck = sys::ToOsPath(AnsiString(Resolve((base + ".lck").c_str()))).c_str();
        int fd = ::open(lck.c_str(), O_RDWR | O_CLOEXEC);
        if (fd >= 0) {
            int st = OfdLock(fd, F_WRLCK, kOpenByte);
            ::close(fd);
            if (st != S_OKAY) {
                t.detail = base + ": open in another task";
                return st;
            }
        }
        for (const char* ext : {".db3", ".db3-journal", ".lck"}) {
            std::string f = sys::ToOsPath(AnsiString(Resolve((base + ext).c_str()))).c_str();
            if (::unlink(f.c_str()) != 0 && errno != ENOENT) {
                t.detail = f + ": " + std::strerror(errno);
                return S_EACCESS;
            }
        }
        return S_OKAY;
    });
}
