// The list library: the query bases of every report list (TQueryRoot, TQuery, TModulRootQuery
// with MakeQuery), the list profile, text output files, record locks held for a scope, the
// module database paths of a company and its linked databases, the user's ini files and the
// database error procedure of the list tasks.
#pragma once
#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tervix/lists/objcore/dbcore.h"
#include "tervix/lists/listcore/address.h"
#include "platform/outside/numbers.h"
#include "platform/sys/ansistring.h"

class TAbortWindow;
class TPrnOut;
class TWindow;

// ---- profile, text output, user ini files ----

// A section of an ini file ("\" paths in any letter case).
class TListProfile {
public:
    TListProfile(const char* section, const char* file);
    int GetInt(const char* key, int def) const;
    long GetLong(const char* key, long def) const;
    // Decimal comma or point.
    double GetDouble(const char* key, double def) const;
    // At most size - 1 characters and a closing zero; a null default is empty.
    char* GetString(const char* key, char* buffer, int size, const char* def) const;
    int WriteInt(const char* key, int value);
    int WriteLong(const char* key, long value);
    // A null value empties the key.
    int WriteString(const char* key, const char* value);
    const char* Section() const { return section_.c_str(); }
    const char* File() const { return file_.c_str(); }

private:
    AnsiString section_;
    AnsiString file_;
};

namespace sys {
class AtomicFile;
}

// A text export file. It is written to a fresh temporary file beside the target (made by
// sys::AtomicFile: a new name, created exclusively) and takes the target's name when closed,
// synced to the disk, so a reader never sees half a file.
class TTextOut : public std::ofstream {
public:
    TTextOut() = default;
    TTextOut(const char* file, const char* mode) { OpenTextOutput(file, mode); }
    ~TTextOut() override;
    // mode "w" (a new file) or "a" (appended to an existing one); the stream's state tells success.
    void OpenTextOutput(const char* file, const char* mode);
    // 0 when the file is complete under its name.
    int CloseTextOutput();
    // Closes the stream and removes what it wrote: the target keeps what it held before.
    void DiscardTextOutput();

private:
    sys::AtomicFile* file_ = nullptr;
    bool failed_ = false;  // an open that could not make its temporary
};

// The user whose ini files the list library reads (the logged-in user); empty: none.
void SetListUser(const char* name);
const char* ListUser();
// Whether a user name can name a folder: letters, digits, blanks, "_", "-" and inner dots, at
// most 31 characters, not starting with a dot.
bool IsPlainUserName(const char* name);
// The user's ini folder (ending in a separator) in the configuration folder, "" when there is
// no user, the name is not plain, or the folder does not exist. buffer: at least 300 bytes.
char* GetUserIniPath(const char* userName, char* buffer);
// The user's ini file (the folder and "USER.INI"), "" as above.
char* GetUserIni(const char* userName, char* buffer);
// The same for the list user.
char* GetUserIniPath(TWindow* window, char* buffer);
char* GetUserIni(TWindow* window, char* buffer);

// ---- catalogue of module databases ----

struct TLinkedDb {
    long module = 0;
    long number = 0;
    char path[300] = {};
};
typedef std::vector<TLinkedDb> TLinkedDbArray;

// Statuses of the catalogue functions besides 0 and the lock refusal 601.
inline constexpr int kNoModuleDatabase = 541;   // no usable catalogue entry for the list's database
inline constexpr int kUnsafeDatabasePath = 543; // an entry's path leaves the system data folder

// The folder of the list's own module database: the catalogue entry (module, database code)
// of the company, in use, with a path inside the system data folder; `path` becomes the system
// data folder followed by its relative path (a buffer of 300 bytes) and `heading` its name (64
// bytes). The
// catalogue objects are the catalogue's record objects (adatbazis records; the second one is
// walked by the company key); they are read under a read lock. 0 or a status.
int GetModulDatabasePath(StoreObj* catalogue, StoreObj* byCompany, const char* systemFolder, char* path,
                         char* heading, long company, long module, long dbCode);
// The databases linked to the list's database (link records of module and database code), each
// with its module, database code and path; entries not in use or of another company are left out.
int FillLinkedDbArray(StoreObj* catalogue, StoreObj* links, const char* systemFolder, long company, long module,
                      long dbCode, TLinkedDbArray& out);
const TLinkedDb* FindLinkedDb(const TLinkedDbArray& array, long module);
// Whether a catalogue entry's relative path stays inside the system data folder.
bool IsSafeCataloguePath(const char* relative);

// ---- errors ----

// The database error procedure of the list tasks: remembers the last error (the engine's error
// log has the line already); the failing call returns its status to the query as well.
void ListROMErrorProc(ROMErrInfo& info);
const ROMErrInfo& ListLastError();

// ---- VAT keys ----

struct afa_kulcs {
    double rate = 0;      // percent; the special keys -1 to -6 are negative
    char label[8] = {};   // printed beside each amount
    char name[32] = {};   // used in the totals
};

// The VAT keys of a run: the rates of the VAT table, then the special keys, then a last entry
// for any other rate.
class TAfaKulcs : public std::vector<afa_kulcs> {
public:
    // The entry of a rate given as a fraction (percent × 0.01); a rate without a key gives the
    // last entry.
    int pos(double rate) const;
};
// Fills the keys from the records of the VAT table (the record object walks them; each holds
// up to three rates as doubles after its validity date, as the VAT table records do). The
// folder is the program's data folder (not read). Null when the table cannot be read.
TAfaKulcs* InitAfaKulcs(StoreObj* vatRecord, const char* folder);

// ---- queries ----

class GroupLock;
class TransAction;

// A walk over one record object's key range, filtered by FilterFunc.
class TQueryRoot {
public:
    TQueryRoot() = default;
    virtual ~TQueryRoot() = default;

    virtual int FilterFunc() { return 1; }
    virtual int FilterFuncIdx(void*) { return 1; }
    virtual int QueryFilterData() { return 0; }
    virtual int QueryNonFilterData() { return 0; }

    // Positions the object on the first record of the key whose first keyLength bytes lie
    // between from and to (both included; textBounds 1: the bounds are texts) and that
    // FilterFunc accepts: 0, 2 when none, else the database status.
    int InitQuery(StoreObj* record, int keyLength, int keyField, const void* from, const void* to, int textBounds);
    // The next such record: 0, 2 at the end, else the database status (or the non-zero answer
    // of BetweenRecords, which stops the walk).
    int GetNextObj();
    // Called before each step of GetNextObj; non-zero stops the walk with that status.
    virtual int BetweenRecords() { return 0; }

protected:
    int accept(int status);
    StoreObj* walk_ = nullptr;
    int keyLength_ = 0;
    int keyField_ = 0;
    int textBounds_ = 0;
    std::string upper_;
};

class TQuery : public TQueryRoot {
public:
    TQuery() = default;
    // A sub query: works in the parent's task and databases.
    explicit TQuery(TQuery* parent);

    virtual int QueryHole(int) { return 0; }
    virtual void MakeCurrent() {
        if (parent_) parent_->MakeCurrent();
    }
    virtual int QueryLockHole(GroupLock*) { return 0; }
    // Called between records of a writing walk; non-zero stops the walk with that status.
    virtual int QueryTransactionHole(TransAction*, GroupLock*) { return 0; }
    virtual int LockHole(GroupLock*) { return 0; }
    virtual int TransactionHole(TransAction*, GroupLock*) { return 0; }

    // A writing walk: between its records QueryTransactionHole gets the transaction and lock.
    void BeginWritingWalk(TransAction* trans, GroupLock* lock) {
        walkTrans_ = trans;
        walkLock_ = lock;
    }
    void EndWritingWalk() { walkTrans_ = nullptr, walkLock_ = nullptr; }
    int BetweenRecords() override { return walkTrans_ ? QueryTransactionHole(walkTrans_, walkLock_) : 0; }

    DavekTask* Task() const { return task_ ? task_ : (parent_ ? parent_->Task() : nullptr); }
    GroupLock* Lock() const { return lock_ ? lock_ : (parent_ ? parent_->Lock() : nullptr); }
    void SetTask(DavekTask* task) { task_ = task; }
    void SetLock(GroupLock* lock) { lock_ = lock; }

protected:
    TQuery* parent_ = nullptr;
    DavekTask* task_ = nullptr;
    GroupLock* lock_ = nullptr;
    TransAction* walkTrans_ = nullptr;
    GroupLock* walkLock_ = nullptr;
};

// A sub query whose walk keeps the records a test of its caller accepts.
class TFilterWalk : public TQuery {
public:
    TFilterWalk(TQuery* parent, std::function<int()> keep) : TQuery(parent), keep_(std::move(keep)) {}
    int FilterFunc() override { return keep_(); }

private:
    std::function<int()> keep_;
};

// List status codes.
inline constexpr int kListDone = 0;
inline constexpr int kListStopped = 102;
inline constexpr int kListNothing = 103;
inline constexpr int kListLockRefused = 601;

class TModulRootQuery : public TQuery {
public:
    TModulRootQuery(TWindow* parent, TAbortWindow* abort, const char* handOverFolder, const char* jobSection,
                    TPrnOut* stream);
    ~TModulRootQuery() override;

    int isOK() const { return classStatus_ == 0; }
    long GetClassStatus() const { return classStatus_; }
    void SetClassStatus(long status) { classStatus_ = status; }

    virtual int MakeHeader(const char* prefix, const char* title);
    virtual long HeadlineDate() { return headlineDate_ ? headlineDate_ : runDate_; }
    virtual int MakeHeadline(const char* title, const char* v1, const char* l1, const char* v2, const char* l2,
                             const char* v3, const char* l3, const char* v4, const char* l4);
    virtual int Execute();
    virtual int FetchList() { return 0; }
    virtual int QueryList() { return 0; }
    virtual int PrintList() { return 0; }
    virtual int TerminateList() { return 0; }
    virtual void SetupProgramVersion();
    virtual void SetupGlobalData() {}
    virtual int StartQuery(int, int, int, char*) { return 0; }
    virtual int EndQuery() { return 0; }
    // The slots a derived query fills in (the task, the system databases, its own database);
    // the defaults succeed without doing anything.
    virtual long OpenTask(const char* taf, const char* log, const char* userId, const char* ctbPath, int lockComm,
                          const char* lockMgr, const char* rdmIni);
    virtual long SetLockTimeout(long seconds);
    virtual long OpenSystemDatabases() { return 0; }
    virtual void CloseSystemDatabases() {}
    virtual int OpenModulDatabase() { return 1; }
    virtual int CloseModulDatabase() { return 1; }
    // Runs the query: task, lock time-out, system databases, own database, global data, the
    // job's name, then Execute; the databases are closed again in every case. The query's status.
    virtual long MakeQuery();
    // The name of the print job, which names the PDF file and the spool document: the handed-over
    // "JOBNAME" when "PRINTJOBNAME" is set, else the list's title and the handed-over period
    // ("DATUM1", "DATUM2" as YYMMDD), at most kJobNameLength characters; empty leaves the job
    // unnamed.
    virtual std::string JobName();
    static constexpr size_t kJobNameLength = 35;
    // The title and the period joined by "_" in kJobNameLength characters: the period stays
    // whole, a long title gives way at a word and never inside a parenthesis it opened.
    static std::string TitleWithPeriod(std::string title, const std::string& period);

    // A numbered long parameter through the record object (its Find by number): non-zero when
    // found, the value in `value` (the record's buffer holds {number, value}).
    int LongParam(StoreObj* record, long number, long& value);
    // The unit and name of a currency through its record object (found by code).
    long DevizaEgyseg(StoreObj* record, const char* code);
    const char* DevizaNev(StoreObj* record, const char* code);
    // A collector code's or ledger account's name, or its code and name ("code name"), through
    // its record object (found by code); "" when not found.
    const char* GyujtoNev(StoreObj* record, const char* code);
    const char* GyujtoKodNev(StoreObj* record, const char* code);
    const char* FkvSzamlaNev(StoreObj* record, const char* code);
    const char* FkvSzamlaKodNev(StoreObj* record, const char* code);
    // Texts in the task's text order: negative, 0 or positive.
    int rstrcmp(const char* a, const char* b, int mode) const;
    // Whether the user stopped the job (the progress window's stop).
    bool Stopped();
    // A file the list could not open or write: the print window's status box names the file and
    // the system's reason (errno) under the status's own text.
    void ReportFileFailure(const char* file, int err);
    // The module's list settings file (ModulIniPath of printwin.h).
    char* ModulINIPath(char* buffer) const;

    // State of the list (filled by the constructor, the print window and the derived classes).
    TWindow* window = nullptr;
    TAbortWindow* abortWindow = nullptr;
    TPrnOut* prnOut = nullptr;
    AnsiString handOverFolder;
    AnsiString jobSection;
    AnsiString systemFolder;   // the system data folder (ends in a separator)
    AnsiString dataFolder;
    AnsiString tempFolder;
    char modulDbPath[300] = {};
    char heading[64] = {};
    char companyName[64] = {};
    char registeredName[64] = {};
    long registeredNumber = 0;
    long company = 0;
    long moduleIndex = 0;
    long dbCode = 0;
    long programVersion = 0;
    TLinkedDbArray linkedDbs;
    bool needsParamDb = false;
    bool needsPartnerDb = false;
    bool partnerDbOpen = false;
    bool needsTempDb = false;
    // The task settings MakeQuery opens the task with.
    AnsiString taskTaf, taskLog, taskUserId, taskCtbPath, taskLockMgr, taskRdmIni;
    int taskLockComm = -1;
    long lockTimeout = 0x7fffffff;
    TListProfile* listProfile = nullptr;   // the job section of "DBWPRINT.INI"
    TListProfile* modulProfile = nullptr;  // the module's list settings

protected:
    long classStatus_ = 0;
    long runDate_ = 0;
    long headlineDate_ = 0;
    std::string text_;
};

// Texts in the list library's text order (the current task's collation): negative, 0 or positive.
int rstrcmp(const char* a, const char* b, int mode);

// A read or write lock on one record object for as long as it lives.
class recLock {
public:
    recLock(TQuery* query, StoreObj* record, char mode);
    ~recLock();
    recLock(const recLock&) = delete;
    recLock& operator=(const recLock&) = delete;
    int ok() const { return ok_; }

private:
    StoreObj* record_;
    int ok_ = 0;
};
