#include "tervix/db/engine/rdmsession.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <thread>

#include "platform/sys/files.h"
#include "tervix/db/engine/rdmcmp.h"
#include "tervix/db/engine/rdmdb.h"
#include "tervix/db/engine/rdmlocks.h"

namespace {
constexpr int kTableStep = 10;
constexpr int kOpenAttempts = 10;

// "<user>@<host>" of this process: the system account's name (its number when it has none)
// and the machine's name.
std::string LoggedUserAndHost() {
    std::string user;
    struct passwd pw {};
    struct passwd* found = nullptr;
    char buf[1024];
    if (::getpwuid_r(::geteuid(), &pw, buf, sizeof buf, &found) == 0 && found && found->pw_name) user = found->pw_name;
    if (user.empty()) user = std::to_string(::geteuid());
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0) host[0] = 0;
    std::string line = user + "@" + host;
    for (char& c : line)
        if (c == '\t' || c == '\r' || c == '\n') c = ' ';
    return line;
}

AnsiString stripPathAndExtension(const AnsiString& name) {
    std::string s = name.str();
    size_t slash = s.find_last_of("\\/");
    if (slash != std::string::npos) s.erase(0, slash + 1);
    size_t dot = s.rfind('.');
    if (dot != std::string::npos) s.erase(dot);
    return AnsiString(s);
}
}  // namespace

AnsiString& RDMErrorLogPath() {
    static AnsiString path;
    return path;
}

namespace {
thread_local std::string tLastErrorText;
}

const std::string& RDMLastErrorText() { return tLastErrorText; }
void RDMClearLastErrorText() { tLastErrorText.clear(); }

void RDMErrorCallback(int status, char* message) {
    tLastErrorText = message ? message : "";
    const AnsiString& path = RDMErrorLogPath();
    if (!path.IsEmpty()) {
        std::time_t now = std::time(nullptr);
        std::tm tm{};
        localtime_r(&now, &tm);
        std::string text = message ? message : "";
        for (char& c : text)
            if (c == '\r' || c == '\n') c = ' ';
        AnsiString file = sys::ResolvePath(path);
        sys::ForceDirectories(sys::ExtractFileDir(file));
        // The log of every workstation and user of the data folder: each line says whose it is.
        const int fd = sys::OpenAppendLog(file, int64_t{1} << 20);
        if (fd >= 0) {
            char head[64];
            std::snprintf(head, sizeof head, "%4d.%02d.%02d. %02d:%02d:%02d\t", tm.tm_year + 1900, tm.tm_mon + 1,
                          tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
            const std::string line = head + LoggedUserAndHost() + "\t" + std::to_string(status) + "\t" + text + "\n";
            // One write: lines of several processes appended at once stay whole.
            [[maybe_unused]] const ssize_t written = ::write(fd, line.data(), line.size());
            ::close(fd);
        }
    }
    throw RDMEngineError(status);
}

RDMSession::RDMSession() : table_(kTableStep), cmp_(new RDMCmp) {}

RDMSession::~RDMSession() {
    // A session deleted while its task is open (its user never logged out) closes the task
    // first: the engine then closes the task's databases and frees their connections and locks.
    if (task_) {
        openCount_ = 1;
        RDMSession::close();
    }
    for (auto& e : table_) delete e.db;
    for (RDMDb* db : closedWithTask_) delete db;
    delete cmp_;
}

bool RDMSession::closedWithTask(RDMDb* db) const {
    return std::find(closedWithTask_.begin(), closedWithTask_.end(), db) != closedWithTask_.end();
}

bool RDMSession::step(int status, const char* message) {
    lastStatus_ = status;
    if (status != 0) {
        lastError.code = status;
        lastError.message = message;
        return false;
    }
    return true;
}

// Steps 3 to 5 of opening a task: the callback, then each setting that is given.
bool RDMSession::runOpenSteps() {
    const char* pending = "set_dberr error";
    try {
        if (!step(d_set_dberr(&RDMErrorCallback, task_), pending)) return false;
        if (!ctbPath.IsEmpty() && !step(d_ctbpath(ctbPath.c_str(), task_), pending = "ctbpath error")) return false;
        if (!taskFilePath.IsEmpty() && !step(d_dbtaf(taskFilePath.c_str(), task_), pending = "dbtaf error"))
            return false;
        if (!userId.IsEmpty() && !step(d_dbuserid(userId.c_str(), task_), pending = "dbuserid error")) return false;
        if (!lockComm.IsEmpty()) {
            pending = "lockcomm error";
            int kind = 0;
            if (sys::SameTextIC(lockComm.view(), "TCP"))
                kind = LOCKCOMM_TCP;
            else if (sys::SameTextIC(lockComm.view(), "INTERNAL"))
                kind = LOCKCOMM_INTERNAL;
            if (!step(kind ? d_lockcomm(kind, task_) : S_NOLOCKCOMM, pending)) return false;
        }
        if (!lockMgrName.IsEmpty() && !step(d_lockmgr(lockMgrName.c_str(), task_), pending = "lockmgr error"))
            return false;
    } catch (const RDMEngineError& e) {
        // The callback has logged the error; a failed open reports it as its status.
        return step(e.status, pending);
    }
    return true;
}

bool RDMSession::open() {
    if (openCount_ > 0) {
        ++openCount_;
        return true;
    }
    lastError = RDMError();
    task_ = nullptr;
    if (!step(d_opentask(&task_), "opentask error")) {
        task_ = nullptr;
        return false;
    }
    if (!runOpenSteps()) {
        try {
            d_closetask(task_);
        } catch (const RDMEngineError&) {
        }
        task_ = nullptr;
        return false;
    }
    if (!ctbPath.IsEmpty()) {
        AnsiString ctb = ctbPath + "\\" + "vista.ctb";
        if (sys::FileExists(ctb)) cmp_->loadCountryTable(ctb);
    }
    openCount_ = 1;
    return lastStatus_ == 0;
}

bool RDMSession::changeUserId(const AnsiString& id) {
    if (!task_ || id.IsEmpty()) return step(S_USERID, "dbuserid error");
    int status;
    try {
        status = d_dbuserid(id.c_str(), task_);
    } catch (const RDMEngineError& e) {
        status = e.status;
    }
    if (!step(status, "dbuserid error")) return false;
    userId = id;
    return true;
}

bool RDMSession::close() {
    if (openCount_ > 0) --openCount_;
    if (openCount_ >= 1) return true;
    if (task_) {
        try {
            d_close(task_);
        } catch (const RDMEngineError&) {
        }
        try {
            d_closetask(task_);
        } catch (const RDMEngineError&) {
        }
        task_ = nullptr;
        if (lockComm == "INTERNAL" && openMode == 'o' && !taskFilePath.IsEmpty()) {
            AnsiString taf = sys::ResolvePath(taskFilePath);
            if (sys::FileExists(taf) && ::access(sys::ToOsPath(taf).c_str(), R_OK | W_OK) == 0) sys::DeleteFile(taf);
        }
        // The engine closed every database of the task: the table starts empty again.
        for (DbEntry& e : table_) {
            if (e.db) {
                e.db->setDbNumber(RDMDb::kNotOpen);
                e.db->setTask(nullptr);
                closedWithTask_.push_back(e.db);
            }
            e = DbEntry();
        }
        table_.assign(kTableStep, DbEntry());
        dbCount_ = 0;
        trDepth_ = 0;
        trState_ = 0;
    }
    cmp_->free();
    lastStatus_ = 0;
    return true;
}

bool RDMSession::closeDatabaseByIndex(int index) {
    if (isOpen() && index >= 0 && index < dbCapacity() && table_[static_cast<size_t>(index)].db)
        closeDatabase(table_[static_cast<size_t>(index)].db);
    return true;
}

RDMDb* RDMSession::findDb(const char* name) {
    if (!name) return nullptr;
    for (int i = 0; i < dbCount_ && i < dbCapacity(); ++i) {
        const DbEntry& e = table_[static_cast<size_t>(i)];
        if (e.db && e.name == name) return e.db;
    }
    return nullptr;
}

int RDMSession::registerDb(RDMDb* db, int index) {
    if (index < 0) {
        if (dbCount_ >= dbCapacity()) table_.resize(table_.size() + kTableStep);
        index = dbCount_;
    } else {
        while (index >= dbCapacity()) table_.resize(table_.size() + kTableStep);
    }
    DbEntry& e = table_[static_cast<size_t>(index)];
    e.db = db;
    e.name = db->name();
    e.shortName = db->shortName();
    ++dbCount_;
    return index;
}

bool RDMSession::openDatabase(RDMDb* db, const char* name, const char* shortName, bool reg) {
    if (!db) return false;
    AnsiString nm = name ? AnsiString(name) : db->name();
    if (findDb(nm.c_str())) return false;
    db->setName(nm);
    if (shortName)
        db->setShortName(shortName);
    else if (db->shortName().IsEmpty())
        db->setShortName(stripPathAndExtension(nm));
    const char* mode = openMode == 's' ? "s" : (openMode == 'x' ? "x" : "o");
    db->setTask(task_);

    int status = S_UNAVAIL;
    try {
        for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
            if (attempt > 0 && busyRetryPauseMs > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(busyRetryPauseMs));
            status = dbCount_ == 0 ? d_open(nm.c_str(), mode, task_) : d_iopen(nm.c_str(), task_);
            if (status != S_UNAVAIL) break;
        }
    } catch (const RDMEngineError& e) {
        // Logged by the callback; the open reports failure with the engine's status.
        status = e.status;
    }
    lastStatus_ = status;
    db->setStatus(status);
    if (status != 0) return false;
    db->setDbNumber(dbCount_);
    if (reg) registerDb(db, -1);
    return true;
}

RDMDb* RDMSession::openDb(const char* name, const char* shortName, bool reg) {
    AnsiString shortText = shortName ? AnsiString(shortName) : stripPathAndExtension(name ? name : "");
    auto* db = new RDMDb(this, RDMDb::kNotOpen, name, shortText.c_str());
    if (!openDatabase(db, name, shortText.c_str(), reg)) {
        delete db;
        return nullptr;
    }
    return db;
}

bool RDMSession::closeDatabase(RDMDb* db) {
    if (!db || closedWithTask(db)) return true;
    int n = db->dbNumber();
    int status;
    try {
        status = d_iclose(task_, n);
    } catch (const RDMEngineError& e) {
        status = e.status;
    }
    lastStatus_ = status;
    db->setStatus(status);
    // Only a database the engine closed leaves the table: the engine renumbers the later ones
    // only then, and the numbers of the table must stay the engine's (a refused close, inside a
    // transaction, would otherwise send the later databases' calls to their neighbours).
    if (status == 0 && n >= 0 && n < dbCount_ && n < dbCapacity() && table_[static_cast<size_t>(n)].db == db) {
        table_.erase(table_.begin() + n);
        table_.push_back(DbEntry());
        --dbCount_;
        for (int i = n; i < dbCount_; ++i)
            if (RDMDb* later = table_[static_cast<size_t>(i)].db) later->setDbNumber(i);
        db->setDbNumber(RDMDb::kNotOpen);
    }
    return true;
}

void RDMSession::closeDb(RDMDb* db) {
    if (!db) return;
    auto closed = std::find(closedWithTask_.begin(), closedWithTask_.end(), db);
    if (closed != closedWithTask_.end()) {
        closedWithTask_.erase(closed);
        delete db;
        return;
    }
    closeDatabase(db);
    // A database the engine refused to close stays open in the task and in the table, which
    // deletes it with the session; the table never points at a deleted database.
    for (int i = 0; i < dbCapacity(); ++i)
        if (table_[static_cast<size_t>(i)].db == db) return;
    delete db;
}

bool RDMSession::beginTrans(const char* name) {
    if (trDepth_ < 1) {
        int status = d_trbegin(name, task_);
        lastStatus_ = status;
        if (status != 0) return false;
        trDepth_ = 1;
        trState_ = 1;
        for (int i = 0; i < dbCount_; ++i)
            if (RDMDb* db = table_[static_cast<size_t>(i)].db) db->keepReadLocks();
    } else {
        ++trDepth_;
    }
    return true;
}

void RDMSession::afterCommit(std::function<void()> done) {
    if (!done) return;
    if (trDepth_ < 1) done();
    else afterCommit_.push_back(std::move(done));
}

void RDMSession::endTransaction(bool committed, int relockFailedAt) {
    trDepth_ = 0;
    trState_ = committed ? 0 : 2;
    std::vector<std::function<void()>> done;
    done.swap(afterCommit_);
    if (committed)
        for (auto& f : done) f();
    for (int i = 0; i < dbCount_; ++i) {
        RDMDb* db = table_[static_cast<size_t>(i)].db;
        if (!db) continue;
        // From the database whose keep locks could not be had again on, the engine kept
        // nothing past the transaction's end.
        if (relockFailedAt >= 0 && i >= relockFailedAt)
            db->heldLocks().clear();
        else
            db->dropUnkeptLocks();
    }
}

// Requests the keep locks of every registered database again; the index of the first
// database where that failed, or -1. `reached` follows the databases tried, so that an engine
// error raised on the way tells where it stopped.
int RDMSession::relockAll(int& reached) {
    for (reached = 0; reached < dbCount_; ++reached)
        if (RDMDb* db = table_[static_cast<size_t>(reached)].db)
            if (!db->relockKept()) return reached;
    return -1;
}

// The outermost end: keep locks requested again, then d_trend (commit) or d_trabort. The
// engine ends its transaction in every case, also when it answers with an error or refuses the
// commit (the file busy past its timeout: nothing is committed), so the session's level ends
// with it: a session left at depth 1 would only deepen the next begin and write outside any
// engine transaction.
bool RDMSession::endOutermost(bool commit) {
    int failedAt = -1;
    int reached = 0;
    try {
        failedAt = relockAll(reached);
    } catch (const RDMEngineError&) {
        if (commit) {
            try {
                lastStatus_ = d_trabort(task_);
            } catch (const RDMEngineError&) {
            }
            endTransaction(false, reached);
            throw;
        }
        failedAt = reached;
    }
    // A keep lock that cannot be had again would make the commit unsafe: abort, and report
    // that nothing was committed.
    bool committing = commit && failedAt < 0;
    int status;
    try {
        status = committing ? d_trend(task_) : d_trabort(task_);
    } catch (const RDMEngineError& e) {
        lastStatus_ = e.status;
        endTransaction(false, failedAt);
        throw;
    }
    lastStatus_ = status;
    if (status != 0) {
        endTransaction(false, failedAt);
        return false;
    }
    endTransaction(committing, failedAt);
    return failedAt < 0;
}

bool RDMSession::commitTrans() {
    if (trDepth_ > 1) {
        --trDepth_;
        return true;
    }
    if (trDepth_ < 1) return false;  // no transaction runs
    return endOutermost(true);
}

bool RDMSession::abortTrans() {
    if (trDepth_ > 1) {
        --trDepth_;
        return true;
    }
    if (trDepth_ < 1) return false;
    return endOutermost(false);
}
