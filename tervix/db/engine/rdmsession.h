// The program's engine task: its settings, the error callback that writes the engine error log,
// the numbered table of open databases, the collation and the nesting of named transactions.
#pragma once
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/rdm/rdm.h"
#include "platform/sys/ansistring.h"

class RDMDb;
class RDMCmp;

struct RDMError {
    int code = 0;
    AnsiString message;
    AnsiString text2;
};

// What the error callback raises for every engine error: a runtime error "dberr_handler" that
// also carries the status.
class RDMEngineError : public std::runtime_error {
public:
    explicit RDMEngineError(int status) : std::runtime_error("dberr_handler"), status(status) {}
    int status;
};

// The program-wide path of the engine error log; empty until the first session is set up.
AnsiString& RDMErrorLogPath();
// The callback installed in every task: appends the log line, then raises RDMEngineError.
void RDMErrorCallback(int status, char* message);
// The text of the thread's last engine error as the callback logged it (the status's text and
// the engine's reason: the database server's answer, a file's error), until cleared.
const std::string& RDMLastErrorText();
void RDMClearLastErrorText();

class RDMSession {
public:
    struct DbEntry {
        RDMDb* db = nullptr;
        AnsiString name;
        AnsiString shortName;
    };

    RDMSession();
    virtual ~RDMSession();
    RDMSession(const RDMSession&) = delete;
    RDMSession& operator=(const RDMSession&) = delete;

    virtual bool open();
    virtual bool close();
    virtual bool isOpen() { return openCount_ > 0; }
    // The open task goes on under another user id (the old one given up, the new one registered
    // as an open registers it); false with the engine's status when refused (another task has the
    // id: S_DUPUSERID), the task then registered under none.
    bool changeUserId(const AnsiString& id);
    // Release of one use of a shared registry entry; no session of this program has one.
    virtual void releaseShared(int index) {}
    // Closes the database at a table index.
    virtual bool closeDatabaseByIndex(int index);

    bool openDatabase(RDMDb* db, const char* name, const char* shortName, bool reg);
    RDMDb* openDb(const char* name, const char* shortName, bool reg);
    bool closeDatabase(RDMDb* db);
    void closeDb(RDMDb* db);
    RDMDb* findDb(const char* name);
    int registerDb(RDMDb* db, int index);
    RDMCmp* getCmp() { return cmp_; }

    // Named transactions: only the outermost begin names the engine transaction; only the
    // outermost end commits or aborts.
    bool beginTrans(const char* name);
    bool commitTrans();
    bool abortTrans();
    bool endTrans(bool failed) { return failed ? abortTrans() : commitTrans(); }
    // Runs `done` when what the task has written so far is committed: at once outside a
    // transaction (the write was its own), else at the outermost commit; an abort drops it.
    void afterCommit(std::function<void()> done);

    int getStatus() const { return lastStatus_; }
    RDM_TASK task() const { return task_; }
    int openCount() const { return openCount_; }
    int dbCount() const { return dbCount_; }
    int dbCapacity() const { return static_cast<int>(table_.size()); }
    const DbEntry& dbEntry(int i) const { return table_[static_cast<size_t>(i)]; }
    int transDepth() const { return trDepth_; }
    int transState() const { return trState_; }

    // Settings, filled by the owner before open.
    AnsiString lockMgrName;
    AnsiString lockComm = "INTERNAL";
    AnsiString userId;
    AnsiString taskFilePath;
    AnsiString taskFileName = "vista.taf";
    AnsiString ctbPath;
    AnsiString errorLogName = "rdmerr.log";
    char openMode = 's';
    RDMError lastError;

    // Pause between two attempts to open a database that another task holds (status 5).
    int busyRetryPauseMs = 100;

protected:
    int openCount_ = 0;
    RDM_TASK task_ = nullptr;
    int lastStatus_ = 0;
    std::vector<DbEntry> table_;
    // Databases the engine closed with the task: no longer in the table, so that a reopened task
    // numbers its databases from 0 as the engine does, but kept until the session is deleted
    // (or closeDb is called on them), so that nobody who still holds one holds a deleted object.
    std::vector<RDMDb*> closedWithTask_;
    int dbCount_ = 0;
    int trDepth_ = 0;
    int trState_ = 0;
    RDMCmp* cmp_;
    std::vector<std::function<void()>> afterCommit_;

private:
    bool runOpenSteps();
    bool closedWithTask(RDMDb* db) const;
    bool step(int status, const char* message);
    void endTransaction(bool committed, int relockFailedAt);
    int relockAll(int& reached);
    bool endOutermost(bool commit);
};
