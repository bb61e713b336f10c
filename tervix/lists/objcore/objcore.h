// The store classes of the list layer over the record engine: the engine task (RDXTask), a
// database of a task (RDXDb, StoreDb), record objects with key and set navigation (StoreObj),
// group locks, transactions and long texts kept as segment records of a set (OmBlob,
// VariLenText).
//
// Every class works on the program's own engine task (RDMSession) and open databases (RDMDb),
// so the list layer shares the files, locks and text order of the rest of the program. Engine
// errors never raise out of these classes: the status is kept in the object and returned, and
// a negative one is first handed to the task's error procedure (set_dberr).
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/rdm/rdm.h"
#include "platform/sys/ansistring.h"
#include "tervix/db/engine/rdmsession.h"

namespace rdm {
struct Schema;
}
class RDMDb;
class RDMLocks;
class RDXDb;
class StoreDb;
class StoreObj;

// What a task's error procedure is handed: the engine status, its text, the call that failed
// and the data given to set_dberr.
struct ROMErrInfo {
    int status = 0;
    const char* text = "";
    const char* function = "";
    void* data = nullptr;
};
typedef void (*ROMErrProc)(ROMErrInfo& info);

typedef DB_ADDR DbAddr;

// Navigation codes of StoreObj::operator[] and Goto.
enum NavCtrl : int { NavFirst = 1, NavLast = 2, NavNext = 3, NavPrev = 4 };

// An engine task. The engine task is made with the object, so its settings can be given one by
// one (each returns the engine status, 0 = done) before databases open.
class RDXTask : public RDMSession {
public:
    explicit RDXTask(const char* openMode = "s");
    ~RDXTask() override;

    int16_t on_opt(unsigned long bits);
    int16_t off_opt(unsigned long bits);
    int16_t setpages(int pages, int pageSize);
    int16_t set_dberr(ROMErrProc proc, void* data);
    int16_t rdmini(const char* path);
    int16_t dbtaf(const char* path);
    int16_t dblog(const char* path);
    int16_t ctbpath(const char* folder);
    int16_t lockmgr(const char* name);
    int16_t lockcomm(int kind);
    int16_t dbuserid(const char* id);
    int16_t timeout(int seconds);
    // Non-zero when another task uses the id.
    int checkid(const char* id);
    // Registers `preferred` as the task's user id or, when it is empty or another task uses it,
    // the first free one of `prefix`0 .. `prefix`99 from a random start, so lists that run at once
    // in one installation each get one. 0 when an id was registered, else the engine's status
    // (-1 when every id was taken).
    int16_t takeUserId(const char* preferred, const char* prefix);

    int16_t status() const { return static_cast<int16_t>(lastStatus_); }
    char mode() const { return openMode; }
    int timeoutSeconds() const { return timeout_; }
    ROMErrProc errorProc() const { return errProc_; }

    // One engine call with the task's error handling: a raised engine error becomes its status,
    // and a negative status goes to the error procedure. The status is kept and returned.
    template <class F>
    int call(const char* function, F&& f) {
        int st;
        try {
            st = f();
        } catch (const RDMEngineError& e) {
            st = e.status;
        }
        lastStatus_ = st;
        if (st < 0) reportError(st, function);
        return st;
    }
    void reportError(int status, const char* function);

    // One attempt to open a database in the task (no retry): the engine status.
    int openOnce(RDMDb* db, const AnsiString& name);

    // The process-wide current task (the one made current last).
    static RDXTask* Current();
    void makeCurrentTask();

    // Databases of the task, told when the task goes so that they never use a dead task.
    void attach(RDXDb* db);
    void detach(RDXDb* db);

private:
    ROMErrProc errProc_ = nullptr;
    void* errData_ = nullptr;
    int timeout_ = 0;
    std::vector<RDXDb*> dbs_;
};

// The task of the record objects: it also tells whether a transaction is open, so that a
// record lock taken outside one can be freed at once.
class StoreTask : public RDXTask {
public:
    explicit StoreTask(const char* openMode = "s") : RDXTask(openMode) {}
    bool InTransaction() const { return transDepth() > 0; }
};

// The dictionary entry of a database: the first two numbers are its version numbers (the
// number of files its dictionary describes, one data file per record type and one key file per
// key, and the number of record types).
struct DbEntry {
    int32_t fileCount = 0;
    int32_t recordCount = 0;
    int32_t fieldCount = 0;
    int32_t setCount = 0;
    char name[80] = {};
};

// A database of a task.
class RDXDb {
public:
    RDXDb(const char* name, RDXTask* task);
    virtual ~RDXDb();
    RDXDb(const RDXDb&) = delete;
    RDXDb& operator=(const RDXDb&) = delete;

    const char* Name() const { return name_.c_str(); }
    int16_t Status() const { return status_; }
    int IsOpen() const { return open_; }
    RDXTask* Task() const { return task_; }
    RDMDb* Engine() const { return db_; }
    int Number() const;

    int16_t GetDbEntry(DbEntry& entry);
    int16_t initialize();
    // The current record's optional key: 0 when its entry exists; store it (0 = done).
    int16_t keyexist(int field);
    int16_t keystore(int field);

    // The schema of the database (read from its dictionary file at first need); null when it
    // cannot be read.
    const rdm::Schema* schema();

    // Keeps the status of an engine call made on this database and returns it.
    int16_t setStatus(int st) { return status_ = static_cast<int16_t>(st); }
    void taskGone();

protected:
    AnsiString name_;
    RDXTask* task_;
    RDMDb* db_ = nullptr;
    int16_t status_ = 0;
    int open_ = 0;
    std::shared_ptr<rdm::Schema> schema_;
};

// A database with the pointer of its kind: make-current stores the object there, and record
// classes of that kind use it as their default database. It belongs to the task current when
// it is made.
class StoreDb : public RDXDb {
public:
    StoreDb(const char* name, StoreDb** current);
    explicit StoreDb(StoreDb** current);
    ~StoreDb() override;

    void SetName(const char* name) { name_ = name ? name : ""; }
    // One attempt; the status tells why it failed (5 or -925: busy). 1 = open.
    virtual int Open();
    virtual int Close();
    virtual void MakeCurrent();
    StoreDb** CurrentCell() const { return current_; }

private:
    StoreDb** current_;
};

// A key of a record object: key field number and value. With a length the value bytes are
// copied, followed by zeros up to the longest key: the engine reads the key's whole size, so a
// value shorter than the key (its first parts) is searched with zeros after it. Without a length
// (-1) the value is used in place, and the caller's buffer must hold the key's whole size and
// outlive the call it is used for.
class KeyObj {
public:
    KeyObj() = default;
    KeyObj(int field, const void* value, int length = -1);
    int Field() const { return field_; }
    const void* Value() const { return inPlace_ ? inPlace_ : value_.data(); }
    int Length() const { return length_; }
    bool empty() const { return field_ < 0; }

private:
    int field_ = -1;
    int length_ = 0;
    std::string value_;
    const void* inPlace_ = nullptr;
};

// The set a record object walks as a member.
class SetObj {
public:
    explicit SetObj(int set = 0) : set_(set) {}
    int Set() const { return set_; }

private:
    int set_;
};

// The record status of a record object: 0 while it stands on a record that was read.
class VistaObj {
public:
    int16_t Status() const { return status_; }
    bool IsOk() const { return status_ == 0; }

protected:
    int16_t status_ = 2;
};

// A record object: a record buffer of one record type, bound to a database (or its default
// database), positioned by key, by set or by address.
class StoreObj : public VistaObj {
public:
    StoreObj();
    explicit StoreObj(const KeyObj& key);
    explicit StoreObj(const SetObj& set);
    virtual ~StoreObj();

    virtual StoreDb* DefaultDb() { return nullptr; }
    StoreDb* Db() { return db_ ? db_ : DefaultDb(); }
    void BindDb(StoreDb* db) { db_ = db; }
    virtual void* RecData() = 0;
    virtual int RecDataSize() = 0;
    virtual int RecType() = 0;

    // Finds the record with the key value and reads it (0); 2 when absent, the object then
    // stands on the next record in key order (its buffer holds that record when there is one).
    int16_t Find(const KeyObj& key);
    int16_t Find(const void* value);  // by the object's own key
    // Moves by navigation code in the order the object was last positioned in: its key (made by
    // the constructor's key or the last Find), its set (the constructor's set or the last
    // FromOwner: the members of the current owner), else the records of its type (first and
    // next only). 0, else 2 at the end.
    int16_t operator[](int nav) { return Goto(nav); }
    int16_t Goto(int nav);
    int16_t operator++() { return Goto(NavNext); }
    int16_t operator--() { return Goto(NavPrev); }
    int16_t GotoDirect(DbAddr addr);
    // This object becomes the first member of the owner's set (the owner must stand on a record).
    int16_t FromOwner(StoreObj& owner, int set);
    // This object becomes the owner of the member in the set.
    int16_t FromMember(StoreObj& member, int set);
    // The key value at the task's key position (after a key move), up to RDM_MAXKEYLEN bytes.
    int16_t ReadKey(void* value);
    // The record's address (0 when the object stands on none).
    DbAddr Addr() const { return addr_; }
    const KeyObj& Key() const { return key_; }
    int SetType() const { return set_; }
    enum Walk { ByType, ByKey, BySet };
    Walk Walking() const { return walk_; }

    // Writes: the buffer as a new record, over the current record, deleting the current one.
    virtual int16_t NewObj();
    virtual int16_t Write();
    virtual int16_t Read();
    virtual int16_t Delete();
    // A new record with the current record's contents (the object then stands on the copy).
    virtual int16_t Clone();
    // Connects the current record into the set of the owner.
    int16_t Connect(StoreObj& owner, int set);

    // A read ("r") or write ("w") lock on the record type; 'f' while none is held.
    int16_t Lock(const char* type);
    char LockStatus() const { return lock_; }
    int16_t FreeLock();

protected:
    int16_t keep(int st);
    int16_t readCurrent();
    // Makes the object's record the database's current record; the engine status.
    int makeCurrent(StoreDb* db);

    StoreDb* db_ = nullptr;
    KeyObj key_;
    int set_ = 0;
    Walk walk_ = ByType;
    DbAddr addr_ = 0;
    char lock_ = 'f';
    std::unique_ptr<RDMLocks> held_;
};

// A group of record-type locks on one or more record objects, taken all or nothing.
class GroupLock {
public:
    GroupLock();
    // mode 'r' or 'w', then record objects, closed by a null or 0. The list is read as typed
    // arguments, not through C varargs: a closing literal 0 and pointers of derived record
    // classes are taken as what they are.
    template <class... Objects>
    GroupLock(char mode, Objects... objects) : GroupLock() {
        addListed(mode, objects...);
    }
    ~GroupLock();
    GroupLock(const GroupLock&) = delete;
    GroupLock& operator=(const GroupLock&) = delete;

    template <class... Objects>
    void AddRead(Objects... objects) {
        addListed('r', objects...);
    }
    template <class... Objects>
    void AddWrite(Objects... objects) {
        addListed('w', objects...);
    }
    void Add(char mode, StoreObj* obj);
    void SetTries(int count) { tries_ = count > 0 ? count : 1; }
    int Tries() const { return tries_; }
    // Pause between two attempts (milliseconds).
    void SetPause(int ms) { pauseMs_ = ms; }
    // 0 when every lock is held; else the engine's status (5 when another task holds one).
    int Lock();
    // 2 while the locks are held, 5 after a refusal, 0 before the first Lock and after Unlock.
    int GetLockStatus() const { return lockStatus_; }
    void Unlock();
    void Clear();
    int Count() const { return static_cast<int>(items_.size()); }

private:
    struct Item {
        StoreObj* obj;
        char mode;
    };
    struct Held;
    // The objects of a list up to its closing null or 0.
    void addListed(char) {}
    template <class... Rest>
    void addListed(char mode, StoreObj* obj, Rest... rest) {
        if (!obj) return;
        Add(mode, obj);
        addListed(mode, rest...);
    }
    template <class... Rest>
    void addListed(char, std::nullptr_t, Rest...) {}
    template <class Int, class... Rest, std::enable_if_t<std::is_integral_v<Int>, int> = 0>
    void addListed(char, Int, Rest...) {}
    int lockOnce();
    std::vector<Item> items_;
    std::vector<std::unique_ptr<Held>> held_;
    int tries_ = 1;
    int pauseMs_ = 50;
    int lockStatus_ = 0;
};

// A named transaction over every database of a task.
class TransAction {
public:
    explicit TransAction(RDXTask* task);
    ~TransAction();
    TransAction(const TransAction&) = delete;
    TransAction& operator=(const TransAction&) = delete;

    int Begin(const char* name);
    // Commit (End) or discard (Abort) the writes; the group lock, when given, is released
    // afterwards. End after Abort does nothing.
    int End(GroupLock* lock = nullptr);
    int Abort(GroupLock* lock = nullptr);
    bool Active() const { return active_; }

private:
    RDXTask* task_;
    bool active_ = false;
};

// A long text kept as the member records of a set of its owner record (segment 0: 16-bit size,
// number 0, "bLoB", then the text; segment n: 16-bit number, then the text).
class OmBlob {
public:
    OmBlob(int set, StoreDb* db);
    virtual ~OmBlob();

    // Binds the blob to the owner's record; with load non-zero the text is read at first need.
    void SetOwner(StoreObj* owner, int load);
    // The text's length and bytes (not terminated); read from the segments at first need.
    long Length();
    const char* Buffer();
    void SetText(const char* text, long length);
    // Replaces the owner's segments with the text (in the caller's transaction). 0 = done.
    int16_t Store();
    int16_t Status() const { return status_; }
    // The blob's last control word (kept for its users).
    int control = 0;

private:
    int16_t load();
    int segmentType();
    int segmentSize();
    int set_;
    StoreDb* db_;
    StoreObj* owner_ = nullptr;
    bool loaded_ = false;
    std::string text_;
    int16_t status_ = 0;
};

class VariLenText : public OmBlob {
public:
    VariLenText(int set, StoreDb* db) : OmBlob(set, db) {}
};
