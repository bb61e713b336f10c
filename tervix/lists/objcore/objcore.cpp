/*
 * Puts C++ objects over the record engine: a task holds the session, a database is opened in it,
 * and a record object keeps a buffer, the address of its record and the way it walks. The engine's
 * current record is shared by the objects of a database, so an object makes its own record current
 * before it rereads, writes or deletes it, and notes the new address after a move. Locks,
 * transactions and long texts split over the members of a set are built on the same calls. A
 * database joins the task that is current when it is constructed.
 */
#include "tervix/lists/objcore/objcore.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <random>
#include <cstring>
#include <thread>

#include <unistd.h>

#include "platform/rdm/schema.h"
#include "platform/sys/files.h"
#include "tervix/db/datasets/blobsegmentcds.h"
#include "tervix/db/engine/rdmcmp.h"
#include "tervix/db/engine/rdmdb.h"
#include "tervix/db/engine/rdmlocks.h"

namespace {
// One pointer for the whole process, not one for each thread. It is null until a task makes itself
// current and again once that task is destroyed; a database constructed meanwhile has no task, and
// its Open fails with S_INVTASK.
RDXTask*& currentTask() {
    static RDXTask* task = nullptr;
    return task;
}

// The status a walk reports at its end: the end of a set counts as "no further record".
int endAsNotFound(int st) { return st == S_EOS ? S_NOTFOUND : st; }
}  // namespace

// ---- RDXTask ----

RDXTask::RDXTask(const char* openMode) {
    // Setting bit 0x20 turns a capital ASCII letter into a small one, so O and o are the same
    // mode. Null, an empty text and an unknown letter mean s.
    char m = openMode && *openMode ? static_cast<char>(*openMode | 0x20) : 's';
    this->openMode = (m == 'o' || m == 'x') ? m : 's';
    lockComm = "";  // the caller chooses the lock communication with lockcomm()
    open();
}

RDXTask::~RDXTask() {
    // Databases that outlive the task are told first. They drop their engine object and their task
    // pointer, so their own destructors later neither call the engine nor detach from a task that
    // is gone.
    for (RDXDb* db : std::vector<RDXDb*>(dbs_)) db->taskGone();
    if (currentTask() == this) currentTask() = nullptr;
    while (openCount_ > 0) close();
}

RDXTask* RDXTask::Current() { return currentTask(); }
void RDXTask::makeCurrentTask() { currentTask() = this; }

void RDXTask::attach(RDXDb* db) { dbs_.push_back(db); }
void RDXTask::detach(RDXDb* db) { dbs_.erase(std::remove(dbs_.begin(), dbs_.end(), db), dbs_.end()); }

void RDXTask::reportError(int status, const char* function) {
    if (!errProc_) return;
    ROMErrInfo info;
    info.status = status;
    info.text = rdm_status_text(status);
    info.function = function ? function : "";
    info.data = errData_;
    errProc_(info);
}

int16_t RDXTask::on_opt(unsigned long bits) { return call("on_opt", [&] { return d_on_opt(bits, task_); }); }
int16_t RDXTask::off_opt(unsigned long bits) { return call("off_opt", [&] { return d_off_opt(bits, task_); }); }
int16_t RDXTask::setpages(int pages, int size) {
    return call("setpages", [&] { return d_setpages(pages, size, task_); });
}
int16_t RDXTask::set_dberr(ROMErrProc proc, void* data) {
    // The engine keeps the program's own callback (it writes the engine error log); the
    // procedure is called by this layer for every negative status.
    errProc_ = proc;
    errData_ = data;
    return 0;
}
int16_t RDXTask::rdmini(const char* path) { return call("rdmini", [&] { return d_rdmini(path, task_); }); }
int16_t RDXTask::dbtaf(const char* path) {
    int st = call("dbtaf", [&] { return d_dbtaf(path, task_); });
    // The path is remembered only once the engine has accepted it. lockmgr, dbuserid and timeout
    // treat their values the same way, so these members show what is in force.
    if (st == 0) taskFilePath = path ? path : "";
    return st;
}
int16_t RDXTask::dblog(const char* path) { return call("dblog", [&] { return d_dblog(path, task_); }); }
int16_t RDXTask::ctbpath(const char* folder) {
    int st = call("ctbpath", [&] { return d_ctbpath(folder, task_); });
    if (st == 0 && folder) {
        // The task's collation follows the country table the engine now uses.
        ctbPath = folder;
        // Without a vista.ctb in the folder the collation stays as it was, and the call still
        // succeeds.
        AnsiString ctb = sys::IncludeTrailingPathDelimiter(AnsiString(folder)) + "vista.ctb";
        if (sys::FileExists(ctb)) cmp_->loadCountryTable(ctb);
    }
    return st;
}
int16_t RDXTask::lockmgr(const char* name) {
    int st = call("lockmgr", [&] { return d_lockmgr(name, task_); });
    if (st == 0) lockMgrName = name ? name : "";
    return st;
}
int16_t RDXTask::lockcomm(int kind) { return call("lockcomm", [&] { return d_lockcomm(kind, task_); }); }
int16_t RDXTask::dbuserid(const char* id) {
    int st = call("dbuserid", [&] { return d_dbuserid(id, task_); });
    if (st == 0) userId = id ? id : "";
    return st;
}
int16_t RDXTask::timeout(int seconds) {
    int st = call("timeout", [&] { return d_timeout(seconds, task_); });
    if (st == 0) timeout_ = seconds;
    return st;
}
// The sense is the reverse of a status: 1 means that the engine refuses the id, 0 that it can be
// taken.
int RDXTask::checkid(const char* id) {
    int st = call("checkid", [&] { return d_checkid(id, task_); });
    return st != 0;
}

int16_t RDXTask::takeUserId(const char* preferred, const char* prefix) {
    if (preferred && *preferred && !checkid(preferred)) return dbuserid(preferred);
    // The process id goes into the seed too, so two programs starting a list in the same second
    // do not begin at the same number.
    static std::minstd_rand draw(static_cast<unsigned>(std::time(nullptr)) ^ static_cast<unsigned>(::getpid()));
    const int start = static_cast<int>(draw() % 100);
    int16_t st = -1;
    // Each of the 100 numbers is tried once, wrapping round: from 97 the order is 97, 98, 99, 0
    // and on to 96. A duplicate moves on to the next number, while another failure is returned at
    // once. When checkid refuses them all, the result is still -1. The prefix and two digits have
    // to fit in 15 characters.
    for (int i = 0; i < 100; ++i) {
        char id[16];
        std::snprintf(id, sizeof id, "%s%d", prefix, (start + i) % 100);
        if (checkid(id)) continue;
        // Another process may take the id between the check and the registration.
        st = dbuserid(id);
        if (st != S_DUPUSERID) return st;
    }
    return st;
}

int RDXTask::openOnce(RDMDb* db, const AnsiString& name) {
    const char* mode = openMode == 'o' ? "o" : (openMode == 'x' ? "x" : "s");
    db->setName(name);
    db->setTask(task_);
    // The first database of the task is opened with the mode; later ones are added to those
    // already open and take no mode of their own.
    int st = call("open", [&] { return dbCount_ == 0 ? d_open(name.c_str(), mode, task_) : d_iopen(name.c_str(), task_); });
    db->setStatus(st);
    if (st != 0) return st;
    // The number is the count before this database is registered, so the third one gets 2. A
    // failed open has returned by now and uses up no number.
    db->setDbNumber(dbCount_);
    registerDb(db, -1);
    return 0;
}

// ---- RDXDb, StoreDb ----

RDXDb::RDXDb(const char* name, RDXTask* task) : name_(name ? name : ""), task_(task) {
    // Joining the task's list is what lets the task's destructor reach this database.
    if (task_) task_->attach(this);
}

RDXDb::~RDXDb() {
    if (task_) task_->detach(this);
}

void RDXDb::taskGone() {
    // The task's table deletes the engine database objects it holds.
    db_ = nullptr;
    open_ = 0;
    task_ = nullptr;
}

int RDXDb::Number() const { return db_ ? db_->dbNumber() : RDMDb::kNotOpen; }

// The schema is read from the .dbd file at the first call and then kept. A failed load gives null
// and is not remembered, so the next call tries again. The pointer belongs to this object and is
// not to be deleted by the caller.
const rdm::Schema* RDXDb::schema() {
    if (!schema_) {
        try {
            AnsiString path = sys::ResolvePath(name_ + ".dbd");
            schema_ = std::make_shared<rdm::Schema>(rdm::LoadSchemaFile(sys::ToOsPath(path)));
        } catch (const std::exception&) {
            return nullptr;
        }
    }
    return schema_.get();
}

int16_t RDXDb::GetDbEntry(DbEntry& entry) {
    entry = DbEntry();
    if (!open_) return setStatus(S_DBOPEN);
    const rdm::Schema* s = schema();
    if (!s) return setStatus(S_INVDB);
    entry.recordCount = static_cast<int32_t>(s->records.size());
    entry.setCount = static_cast<int32_t>(s->sets.size());
    // A record type counts as one file and each of its key fields as one more: two record types
    // with three keys between them give 5.
    int files = 0, fields = 0;
    for (const rdm::Record& r : s->records) {
        ++files;
        for (const rdm::Field& f : r.fields) {
            ++fields;
            if (f.isKey()) ++files;
        }
    }
    entry.fileCount = files;
    entry.fieldCount = fields;
    std::strncpy(entry.name, s->name.c_str(), sizeof entry.name - 1);
    return setStatus(0);
}

int16_t RDXDb::initialize() {
    // An absent task is answered like a closed database, because the engine object can be reached
    // only through both. keyexist and keystore follow the same rule.
    if (!open_ || !task_) return setStatus(S_DBOPEN);
    return setStatus(task_->call("initialize", [&] { return db_->initialize(); }));
}

int16_t RDXDb::keyexist(int field) {
    if (!open_ || !task_) return setStatus(S_DBOPEN);
    return setStatus(task_->call("keyexist", [&] { return db_->keyExist(field); }));
}

int16_t RDXDb::keystore(int field) {
    if (!open_ || !task_) return setStatus(S_DBOPEN);
    return setStatus(task_->call("keystore", [&] { return db_->keyStore(field); }));
}

StoreDb::StoreDb(const char* name, StoreDb** current) : RDXDb(name, RDXTask::Current()), current_(current) {}
StoreDb::StoreDb(StoreDb** current) : StoreDb(nullptr, current) {}

// Close comes first, while the task pointer is still there. The current pointer is cleared only
// when it names this database, so another one made current since is left alone.
StoreDb::~StoreDb() {
    Close();
    if (current_ && *current_ == this) *current_ = nullptr;
}

int StoreDb::Open() {
    // Opening twice does no harm: the second call answers 1 and leaves the status alone.
    if (open_) return 1;
    if (!task_) {
        setStatus(S_INVTASK);
        return 0;
    }
    // Until the open succeeds the engine object belongs to this database; from then on the task's
    // table holds it, which is why Close only forgets the pointer.
    if (!db_) db_ = new RDMDb(task_, RDMDb::kNotOpen, name_.c_str());
    int st = task_->openOnce(db_, name_);
    setStatus(st);
    if (st != 0) {
        // A database that did not open is no engine database of the task: a new one is made
        // for the next attempt.
        delete db_;
        db_ = nullptr;
        return 0;
    }
    open_ = 1;
    return 1;
}

int StoreDb::Close() {
    if (!open_ || !task_ || !db_) return 0;
    task_->closeDb(db_);
    setStatus(task_->getStatus());
    db_ = nullptr;
    open_ = 0;
    return 1;
}

void StoreDb::MakeCurrent() {
    if (current_) *current_ = this;
}

// ---- KeyObj ----

KeyObj::KeyObj(int field, const void* value, int length) : field_(field) {
    // A key comes in three forms. Without a value it names only the field to walk by. With a
    // negative length the caller's pointer is kept, so the value has to outlive the key. Otherwise
    // the bytes are copied.
    if (!value) return;
    if (length < 0) {
        inPlace_ = value;
        return;
    }
    length_ = length;
    value_.assign(static_cast<const char*>(value), static_cast<size_t>(length));
    // The copy is filled up with zeros to the longest key, so an engine read of that many bytes
    // stays inside the buffer even for a 4-byte number.
    if (value_.size() < static_cast<size_t>(RDM_MAXKEYLEN)) value_.resize(RDM_MAXKEYLEN, '\0');
}

// ---- StoreObj ----

StoreObj::StoreObj() = default;
// A key without a field, like a set number of 0 below, falls back to walking the records by type.
StoreObj::StoreObj(const KeyObj& key) : key_(key), walk_(key.empty() ? ByType : ByKey) {}
StoreObj::StoreObj(const SetObj& set) : set_(set.Set()), walk_(set.Set() ? BySet : ByType) {}

StoreObj::~StoreObj() {
    if (lock_ != 'f') FreeLock();
}

// The status goes to the object and to its database, so either can be asked afterwards. Without a
// database only the object has it.
int16_t StoreObj::keep(int st) {
    status_ = static_cast<int16_t>(st);
    if (StoreDb* db = Db()) db->setStatus(st);
    return status_;
}

// After a move: the record at the current position into the buffer.
int16_t StoreObj::readCurrent() {
    // Callers have checked that the database is open. The address is taken only after a good read;
    // when the read fails, the object keeps the address it had.
    StoreDb* db = Db();
    RDXTask* task = db->Task();
    int st = task->call("recread", [&] { return db->Engine()->recRead(RecData(), static_cast<size_t>(RecDataSize())); });
    if (st == 0) task->call("crget", [&] { return db->Engine()->crGet(&addr_); });
    return keep(st);
}

int StoreObj::makeCurrent(StoreDb* db) {
    // Address 0 means that the object stands on no record. Otherwise its record is made current
    // again, since another object may have moved the engine in the meantime.
    if (addr_ == 0) return S_NOCR;
    return db->Task()->call("crset", [&] { return db->Engine()->crSet(&addr_); });
}

int16_t StoreObj::Find(const KeyObj& key) {
    StoreDb* db = Db();
    if (!db || !db->IsOpen()) return keep(S_DBOPEN);
    RDXTask* task = db->Task();
    // The walk goes on in the order of the key found by.
    key_ = KeyObj(key.Field(), nullptr);
    walk_ = ByKey;
    int st = task->call("keyfind", [&] { return db->Engine()->keyFind(key.Field(), key.Value()); });
    if (st == 0) return readCurrent();
    if (st != S_NOTFOUND) return keep(st);
    // Not found: the object stands on the next record in key order, when there is one.
    addr_ = 0;
    // The status stays S_NOTFOUND even when a following record was read. With keys 10 and 30, a
    // search for 20 fills the buffer with 30, so a caller has to test the status and not the
    // buffer. With no following record the address stays 0.
    int next = task->call("keynext", [&] { return db->Engine()->keyNext(key.Field()); });
    if (next == 0) readCurrent();
    return keep(S_NOTFOUND);
}

// Searches in the field the object already walks by. The value is not copied, which is enough
// because it is used only during this call.
int16_t StoreObj::Find(const void* value) { return Find(KeyObj(key_.Field(), value, -1)); }

int16_t StoreObj::Goto(int nav) {
    StoreDb* db = Db();
    if (!db || !db->IsOpen()) return keep(S_DBOPEN);
    RDXTask* task = db->Task();
    RDMDb* e = db->Engine();
    int st;
    // Key and set walks go on from where the engine stands in that key or set; only the walk by
    // type puts this object's record back first. A direction other than first, last or previous
    // means next.
    if (walk_ == ByKey && !key_.empty()) {
        int f = key_.Field();
        st = task->call("keynav", [&] {
            switch (nav) {
                case NavFirst: return e->keyFirst(f);
                case NavLast: return e->keyLast(f);
                case NavPrev: return e->keyPrev(f);
                default: return e->keyNext(f);
            }
        });
    } else if (walk_ == BySet && set_ != 0) {
        st = task->call("setnav", [&] {
            switch (nav) {
                case NavFirst: return d_findfm(set_, e->GetSession()->task(), e->dbNumber());
                case NavLast: return d_findlm(set_, e->GetSession()->task(), e->dbNumber());
                case NavPrev: return d_findpm(set_, e->GetSession()->task(), e->dbNumber());
                default: return d_findnm(set_, e->GetSession()->task(), e->dbNumber());
            }
        });
    } else {
        st = task->call("recnav", [&] {
            // The engine walks records of a type forwards only.
            if (nav == NavLast || nav == NavPrev) return S_NOTFOUND;
            // An object that stands on no record begins at the first one, so a loop of NavNext
            // alone covers the whole type.
            if (nav == NavFirst || addr_ == 0) return e->recFirst(RecType());
            int c = e->crSet(&addr_);
            return c != 0 ? c : e->recNext();
        });
    }
    // Running off the end gives S_NOTFOUND in all three walks. The buffer and the address then
    // still hold the last record read.
    st = endAsNotFound(st);
    if (st != 0) return keep(st);
    return readCurrent();
}

int16_t StoreObj::ReadKey(void* value) {
    StoreDb* db = Db();
    if (!db || !db->IsOpen()) return S_DBOPEN;
    // Takes the key value from the engine without reading the record; the object's status, buffer
    // and address do not change. The caller's buffer needs room for the whole key.
    return static_cast<int16_t>(db->Task()->call("keyread", [&] { return db->Engine()->keyRead(value); }));
}

int16_t StoreObj::GotoDirect(DbAddr addr) {
    StoreDb* db = Db();
    if (!db || !db->IsOpen()) return keep(S_DBOPEN);
    // Only the position changes: a later Goto still follows the walk set before.
    int st = db->Task()->call("crset", [&] { return db->Engine()->crSet(&addr); });
    if (st != 0) return keep(st);
    return readCurrent();
}

int16_t StoreObj::FromOwner(StoreObj& owner, int set) {
    StoreDb* db = Db();
    if (!db || !db->IsOpen()) return keep(S_DBOPEN);
    // The object walks this set from now on, so NavNext afterwards steps through the same owner's
    // members.
    set_ = set;
    walk_ = BySet;
    RDXTask* task = db->Task();
    RDMDb* e = db->Engine();
    // The owner's address is made current in this object's database, so both have to lie in the
    // same one. An owner without a record gives S_NOCR, an owner without members S_NOTFOUND.
    int st = owner.makeCurrent(db);
    if (st == 0) st = task->call("setor", [&] { return e->setOwner(set); });
    if (st == 0) st = task->call("findfm", [&] { return e->findFirstMember(set); });
    st = endAsNotFound(st);
    if (st != 0) return keep(st);
    return readCurrent();
}

int16_t StoreObj::FromMember(StoreObj& member, int set) {
    StoreDb* db = Db();
    if (!db || !db->IsOpen()) return keep(S_DBOPEN);
    if (member.Addr() == 0) return keep(S_NOCR);
    RDXTask* task = db->Task();
    RDMDb* e = db->Engine();
    // The member's set row names its owner: the member becomes the set's current member, and
    // the set's current owner the current record.
    DbAddr at = member.Addr();
    int st = task->call("crset", [&] { return e->crSet(&at); });
    if (st == 0) st = task->call("setmr", [&] { return e->setMemberFromRec(set); });
    // A member that is not connected has no owner, which callers see as an ordinary S_NOTFOUND and
    // not as an engine error.
    if (st == S_NOTCON || st == S_INVMEM) st = S_NOTFOUND;
    if (st == 0) st = task->call("setro", [&] { return e->setRecFromOwner(set); });
    if (st != 0) return keep(endAsNotFound(st));
    return readCurrent();
}

int16_t StoreObj::Read() {
    StoreDb* db = Db();
    if (!db || !db->IsOpen()) return keep(S_DBOPEN);
    // The stored record replaces the buffer, so changes not yet written are lost.
    int st = makeCurrent(db);
    if (st != 0) return keep(st);
    return readCurrent();
}

int16_t StoreObj::NewObj() {
    StoreDb* db = Db();
    if (!db || !db->IsOpen()) return keep(S_DBOPEN);
    RDXTask* task = db->Task();
    // The buffer is stored as a new record and the object then stands on it, so a following Write
    // or Connect acts on the new record.
    int st = task->call("fillnew", [&] { return db->Engine()->fillNew(RecType(), RecData()); });
    if (st == 0) task->call("crget", [&] { return db->Engine()->crGet(&addr_); });
    return keep(st);
}

int16_t StoreObj::Write() {
    StoreDb* db = Db();
    if (!db || !db->IsOpen()) return keep(S_DBOPEN);
    int st = makeCurrent(db);
    if (st == 0) st = db->Task()->call("recwrite", [&] { return db->Engine()->recWrite(RecData()); });
    return keep(st);
}

int16_t StoreObj::Delete() {
    StoreDb* db = Db();
    if (!db || !db->IsOpen()) return keep(S_DBOPEN);
    int st = makeCurrent(db);
    if (st == 0) st = db->Task()->call("delete", [&] { return db->Engine()->deleteRec(); });
    // With the address gone, Read and Write answer S_NOCR until the next move, and NavNext in a
    // walk by type starts again at the first record.
    if (st == 0) addr_ = 0;
    return keep(st);
}

int16_t StoreObj::Clone() {
    // The record is reread first, so the copy is made from what is stored and not from changes in
    // the buffer. Afterwards the object stands on the copy.
    int16_t st = Read();
    return st != 0 ? st : NewObj();
}

int16_t StoreObj::Connect(StoreObj& owner, int set) {
    StoreDb* db = Db();
    if (!db || !db->IsOpen()) return keep(S_DBOPEN);
    RDXTask* task = db->Task();
    RDMDb* e = db->Engine();
    int st = owner.makeCurrent(db);
    if (st == 0) st = task->call("setor", [&] { return e->setOwner(set); });
    // Making the owner current moved the engine off this object's record, so it has to be made
    // current again before connect, which links the current record.
    if (st == 0) st = makeCurrent(db);
    if (st == 0) st = task->call("connect", [&] { return e->connect(set); });
    return keep(st);
}

int16_t StoreObj::Lock(const char* type) {
    StoreDb* db = Db();
    if (!db || !db->IsOpen()) return keep(S_DBOPEN);
    char t = type && (*type == 'w' || *type == 'W') ? 'w' : 'r';
    // A lock already held is released before the new one is asked for. Going from read to write is
    // therefore not one step, and a refusal leaves the object with no lock at all.
    if (lock_ != 'f') FreeLock();
    held_ = std::make_unique<RDMLocks>(db->Engine());
    held_->add(t, RecType());
    int st = 0;
    bool ok = false;
    st = db->Task()->call("lock", [&] {
        ok = db->Engine()->lock(*held_);
        return ok ? 0 : db->Engine()->getStatus();
    });
    if (!ok) {
        held_.reset();
        return keep(st ? st : S_UNAVAIL);
    }
    lock_ = t;
    return 0;
}

int16_t StoreObj::FreeLock() {
    if (lock_ == 'f' || !held_) return 0;
    StoreDb* db = Db();
    int st = 0;
    // The engine is asked only while the database is still open on the engine object the lock was
    // taken on. After a close or a reopening the lock is merely forgotten.
    if (db && db->IsOpen() && held_->database() == db->Engine())
        st = db->Task()->call("unlock", [&] { return db->Engine()->unlock(*held_) ? 0 : db->Engine()->getStatus(); });
    held_.reset();
    lock_ = 'f';
    return static_cast<int16_t>(st);
}

// ---- GroupLock ----

struct GroupLock::Held {
    // One request for each database of the group, gathering the record types that lie in it.
    StoreDb* db;
    RDMLocks request;
    explicit Held(StoreDb* d) : db(d), request(d->Engine()) {}
};

GroupLock::GroupLock() = default;

GroupLock::~GroupLock() { Unlock(); }

void GroupLock::Add(char mode, StoreObj* obj) {
    // Null objects are skipped, and a mode other than w means read. Only the pointer is stored, so
    // an object has to live until Clear or until the last Lock has been made.
    if (obj) items_.push_back({obj, (mode == 'w' || mode == 'W') ? 'w' : 'r'});
}

void GroupLock::Clear() {
    Unlock();
    items_.clear();
}

// One attempt at every lock of the group: all are held afterwards, or none.
int GroupLock::lockOnce() {
    std::vector<std::unique_ptr<Held>> taken;
    // The requests are gathered before a lock is taken, so a closed database ends the attempt with
    // S_DBOPEN and nothing to undo.
    for (const Item& it : items_) {
        StoreDb* db = it.obj->Db();
        if (!db || !db->IsOpen()) return S_DBOPEN;
        auto h = std::find_if(taken.begin(), taken.end(), [&](const auto& x) { return x->db == db; });
        if (h == taken.end()) {
            taken.push_back(std::make_unique<Held>(db));
            h = taken.end() - 1;
        }
        (*h)->request.add(it.mode, it.obj->RecType());
    }
    int status = 0;
    size_t done = 0;
    for (; done < taken.size(); ++done) {
        StoreDb* db = taken[done]->db;
        bool ok = false;
        status = db->Task()->call("lock", [&] {
            ok = db->Engine()->lock(taken[done]->request);
            return ok ? 0 : db->Engine()->getStatus();
        });
        if (!ok) {
            if (status == 0) status = S_UNAVAIL;
            break;
        }
    }
    if (done < taken.size()) {
        // Only the databases before the refused one are unlocked: when the third refuses, done is
        // 2 and the first two are given back. The result of unlocking is ignored, so the caller
        // gets the status of the refusal.
        for (size_t i = 0; i < done; ++i) {
            StoreDb* db = taken[i]->db;
            db->Task()->call("unlock", [&] { return db->Engine()->unlock(taken[i]->request) ? 0 : 0; });
        }
        return status;
    }
    held_ = std::move(taken);
    return 0;
}

int GroupLock::Lock() {
    Unlock();
    int st = 0;
    for (int attempt = 0; attempt < tries_; ++attempt) {
        if (attempt > 0 && pauseMs_ > 0) std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs_));
        st = lockOnce();
        // Only a busy answer is worth another attempt. Nothing is held during the pause, so two
        // programs that want the same records do not block each other while they wait.
        if (!rdm_busy(st)) break;
    }
    // Status 2 means that the whole group is held. An empty group also succeeds, with nothing
    // locked.
    lockStatus_ = st == 0 ? 2 : S_UNAVAIL;
    return st;
}

void GroupLock::Unlock() {
    for (auto& h : held_) {
        StoreDb* db = h->db;
        if (db->IsOpen() && db->Engine() == h->request.database())
            db->Task()->call("unlock", [&] { return db->Engine()->unlock(h->request) ? 0 : 0; });
    }
    held_.clear();
    // Only a held group goes back to 0; after a refusal S_UNAVAIL can still be read.
    if (lockStatus_ == 2) lockStatus_ = 0;
}

// ---- TransAction ----

TransAction::TransAction(RDXTask* task) : task_(task) {}

TransAction::~TransAction() {
    // A transaction that was neither ended nor aborted keeps its writes.
    if (active_) End();
}

int TransAction::Begin(const char* name) {
    if (!task_) return S_INVTASK;
    // Transactions do not nest: a second Begin is refused and the running one goes on untouched.
    if (active_) return S_TRACTIVE;
    bool ok = false;
    int st = task_->call("trbegin", [&] {
        ok = task_->beginTrans(name && *name ? name : "trans");
        return ok ? 0 : task_->getStatus();
    });
    active_ = ok;
    return ok ? 0 : (st ? st : S_TRACTIVE);
}

int TransAction::End(GroupLock* lock) {
    int st = 0;
    if (active_) {
        // Cleared before the commit, so that after a failed commit the destructor does not try a
        // second one.
        active_ = false;
        bool ok = false;
        st = task_->call("trend", [&] {
            ok = task_->commitTrans();
            return ok ? 0 : (task_->getStatus() ? task_->getStatus() : S_UNAVAIL);
        });
    }
    // The locks go only after the commit, so others cannot lock the records before the changes are
    // in. They are released even when the commit failed or no transaction was running.
    if (lock) lock->Unlock();
    return st;
}

int TransAction::Abort(GroupLock* lock) {
    int st = 0;
    if (active_) {
        active_ = false;
        st = task_->call("trabort", [&] { return task_->abortTrans() ? 0 : task_->getStatus(); });
    }
    // As in End, the locks are held until the changes have been taken back.
    if (lock) lock->Unlock();
    return st;
}

// ---- OmBlob ----

OmBlob::OmBlob(int set, StoreDb* db) : set_(set), db_(db) {}
OmBlob::~OmBlob() = default;

void OmBlob::SetOwner(StoreObj* owner, int load) {
    owner_ = owner;
    loaded_ = false;
    text_.clear();
    if (!db_ && owner) db_ = owner->Db();
    // With load set, nothing is read yet: the first Length or Buffer fetches the text.
    if (!load) loaded_ = true;  // a new, empty text
}

int OmBlob::segmentType() {
    const rdm::Schema* s = db_ ? db_->schema() : nullptr;
    const rdm::SetDef* d = s ? s->set(set_) : nullptr;
    // The record type of the segments comes from the set's first member: member 7 gives 10007.
    // Without a schema, a set or a member it is 0, for which segmentSize finds no record.
    return d && !d->members.empty() ? 10000 + d->members.front() : 0;
}

int OmBlob::segmentSize() {
    const rdm::Schema* s = db_ ? db_->schema() : nullptr;
    const rdm::Record* r = s ? s->record(segmentType()) : nullptr;
    return r ? r->size : 0;
}

int16_t OmBlob::load() {
    // Set before the read, so a failed one is not repeated at each Length or Buffer; the text is
    // then empty and the status tells why.
    loaded_ = true;
    text_.clear();
    if (!db_ || !db_->IsOpen() || !owner_ || owner_->Addr() == 0) return status_ = S_NOCR;
    int size = segmentSize();
    if (size < 9) return status_ = S_INVSET;
    RDXTask* task = db_->Task();
    RDMDb* e = db_->Engine();
    DbAddr owner = owner_->Addr();
    std::string seg(static_cast<size_t>(size), '\0');
    int st = task->call("crset", [&] { return e->crSet(&owner); });
    if (st == 0) st = task->call("setor", [&] { return e->setOwner(set_); });
    if (st == 0) st = task->call("findfm", [&] { return e->findFirstMember(set_); });
    std::string text;
    for (int number = 0; st == 0; ++number) {
        st = task->call("recread", [&] { return e->recRead(seg.data(), seg.size()); });
        if (st != 0) break;
        int numberOffset, payload;
        blobSegmentOffsets(number, &numberOffset, &payload);
        // The whole rest of the segment is taken, its zero filling included. Where the text begins
        // depends on the segment's number, so the offset is asked for each time.
        text.append(seg, static_cast<size_t>(payload), static_cast<size_t>(size - payload));
        st = task->call("findnm", [&] { return e->findNextMember(set_); });
    }
    st = endAsNotFound(st);
    if (st != S_NOTFOUND && st != 0) return status_ = static_cast<int16_t>(st);
    // The text ends at the first NUL, which removes the filling of the last segment. A text with a
    // NUL inside therefore comes back only up to that point.
    size_t end = text.find('\0');
    if (end != std::string::npos) text.erase(end);
    text_ = std::move(text);
    return status_ = 0;
}

long OmBlob::Length() {
    if (!loaded_) load();
    return static_cast<long>(text_.size());
}

const char* OmBlob::Buffer() {
    if (!loaded_) load();
    // The pointer is good only until the text is next set, loaded or given another owner.
    return text_.data();
}

void OmBlob::SetText(const char* text, long length) {
    // A negative length means up to the NUL, and a null text is empty. The change stays in memory
    // until Store.
    text_.assign(text ? text : "", text ? static_cast<size_t>(length < 0 ? std::strlen(text) : length) : 0);
    loaded_ = true;
}

int16_t OmBlob::Store() {
    // The owner must already be a stored record. No transaction is begun here and the old text is
    // deleted before the new one is written, so a caller who wants all or nothing puts a
    // TransAction around the call.
    if (!db_ || !db_->IsOpen() || !owner_ || owner_->Addr() == 0) return status_ = S_NOCR;
    int type = segmentType(), size = segmentSize();
    if (size < 9) return status_ = S_INVSET;
    RDXTask* task = db_->Task();
    RDMDb* e = db_->Engine();
    DbAddr owner = owner_->Addr();
    // The old segments go first.
    int st = task->call("crset", [&] { return e->crSet(&owner); });
    if (st == 0) st = task->call("setor", [&] { return e->setOwner(set_); });
    while (st == 0) {
        // Always the first member, since the one before it has just left the set. It is
        // disconnected before it is deleted, and the loop ends when the set is empty.
        st = task->call("findfm", [&] { return e->findFirstMember(set_); });
        if (st != 0) break;
        st = task->call("discon", [&] { return e->disconnect(set_); });
        if (st == 0) st = task->call("delete", [&] { return e->deleteRec(); });
    }
    st = endAsNotFound(st);
    if (st != S_NOTFOUND) return status_ = static_cast<int16_t>(st);
    std::string seg(static_cast<size_t>(size), '\0');
    size_t pos = 0;
    // An empty text still gets one segment, through the test for number 0. If each segment had
    // room for 100 bytes, a text of 250 would take three, with 100, 100 and 50.
    for (int number = 0; number == 0 || pos < text_.size(); ++number) {
        // Cleared each time, so that a short last piece is followed by zeros, where load finds the
        // end, and not by bytes of the piece before.
        std::fill(seg.begin(), seg.end(), '\0');
        setBlobSegmentHeader(seg.data(), number, static_cast<int>(text_.size()));
        int numberOffset, payload;
        blobSegmentOffsets(number, &numberOffset, &payload);
        size_t n = std::min(text_.size() - pos, static_cast<size_t>(size - payload));
        std::memcpy(seg.data() + payload, text_.data() + pos, n);
        pos += n;
        st = task->call("fillnew", [&] { return e->fillNew(type, seg.data()); });
        if (st == 0) {
            // The new segment's address is noted because selecting the set's owner moves the
            // current record. The segment is then made current again for connect.
            DbAddr rec = 0;
            task->call("crget", [&] { return e->crGet(&rec); });
            st = task->call("crset", [&] { return e->crSet(&owner); });
            if (st == 0) st = task->call("setor", [&] { return e->setOwner(set_); });
            if (st == 0) st = task->call("crset", [&] { return e->crSet(&rec); });
            if (st == 0) st = task->call("connect", [&] { return e->connect(set_); });
        }
        if (st != 0) return status_ = static_cast<int16_t>(st);
    }
    return status_ = 0;
}
