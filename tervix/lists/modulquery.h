// The program's base of every list query: its own database task (PRINT_TASK) and group lock, the
// accounting system database with its catalogue of company databases, the company's parameter
// and partner databases, and the company name for headings.
#pragma once
#include <memory>
#include <string>

#include "tervix/lists/listcore/listcore.h"
#include "tervix/lists/listdb.h"

// Statuses of the query base besides those of the list library.
inline constexpr int kListTempDbFailed = 490;
inline constexpr int kListSystemDbFailed = 501;
inline constexpr int kListParamDbFailed = 502;
inline constexpr int kListInvoiceDbFailed = 505;
inline constexpr int kListPartnerDbFailed = 506;
inline constexpr int kListStockDbFailed = 507;
inline constexpr int kListNoParamDb = 542;
inline constexpr int kListNoInvoiceDb = 545;
inline constexpr int kListNoStockDb = 547;
inline constexpr int kListNoQuery = 198;

// The module indexes of the databases the query base opens itself.
inline constexpr long kParamModule = 1;
inline constexpr long kPartnerModule = 11;

// The database task of one query, shared ("s"): it owns the databases it opens.
class PRINT_TASK : public DavekTask {
public:
    explicit PRINT_TASK(const char* openMode = "s");
    ~PRINT_TASK() override;
    PRINT_TASK(const PRINT_TASK&) = delete;
    PRINT_TASK& operator=(const PRINT_TASK&) = delete;

    // Makes the task current and then each database it holds.
    void MakeCurrent() override;

    // The task's settings one after the other, each only while the ones before succeeded: 0 or
    // 620 (rdm ini), 621 (taf folder), 622 (log folder), 623 (ctb path), 626 (lock
    // communication), 627-630 (no user id, by lock communication type).
    long Open(const char* taf, const char* log, const char* userId, const char* ctbPath, int lockComm,
              const char* lockMgr, const char* rdmIni);
    // The given id, or when another task has it one "DBWLST<0-99>"; the engine status.
    long SetUserId(const char* id);
    // 0x7fffffff leaves the lock time-out as it is; 0 or 620.
    long SetTimeout(long seconds);

    long LastStatus() const { return lastStatus_; }
    int LockComm() const { return lockComm_; }

    // The databases (owned; replacing one deletes the one before).
    StoreDb* partner = nullptr;
    StoreDb* param = nullptr;
    StoreDb* system = nullptr;
    StoreDb* finance = nullptr;
    StoreDb* invoice = nullptr;
    StoreDb* stock = nullptr;
    void Replace(StoreDb*& slot, StoreDb* db);
    // Closes and deletes every database the task holds.
    void CloseAll();

    // The settings the task was opened with (Open's arguments), empty while it was not.
    std::string openedWith;

private:
    void SetOptions();
    long lastStatus_ = 0;
    int lockComm_ = 0;
};

// The task of the last run that keeps its task (`TModulQuery::keepTask`), with the databases
// that run had open: the next run of the process takes it and, when its task settings are the
// same, opens neither the task nor a database it already holds again (on the database server
// each open costs its round trips and a task its connection). Nothing else outlives the run: its
// locks are freed and its read-ahead goes with them, as always. The program's release of its
// databases (a backup, a logout, the invoice module's close) lets it go: ReleaseKeptListTask
// closes it with its databases.
void ReleaseKeptListTask();
// A task is kept.
bool ListTaskKept();

class TModulQuery : public TModulRootQuery {
public:
    TModulQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder, const char* jobSection,
                TPrnOut* stream);
    ~TModulQuery() override;

    // The run, with the task kept afterwards when it succeeded and the query keeps it.
    long MakeQuery() override;

    void MakeCurrent() override;
    void SetupGlobalData() override;
    long OpenTask(const char* taf, const char* log, const char* userId, const char* ctbPath, int lockComm,
                  const char* lockMgr, const char* rdmIni) override;
    long SetLockTimeout(long seconds) override;
    long OpenSystemDatabases() override;
    void CloseSystemDatabases() override;

    // 1 when the database opened.
    virtual int OpenBiltosysDb(const char* folder);
    virtual int OpenParamDb(const char* path);
    virtual int OpenPartnerDb(const char* path);

    // The path of the company's database of a module linked to the list's database, or "".
    AnsiString LinkedDbPath(long module) const;
    const TLinkedDb* IsLinked(long module) const;
    // The database name of a module in a catalogue folder: the folder and the module's short name.
    static AnsiString ModuleDbName(const AnsiString& folder, long module);

    // The temporary sort database of the run, when the list asks for it: set up, prepared in a
    // private folder inside the list's temporary folder and opened; 490 on any failure.
    int OpenTempDatabase();
    // Closes it and removes its files, whatever happened before.
    void CloseTempDatabase();
    // Opens the module database named by a catalogue folder (a folder ending in a separator
    // gets the database's own name) into the task's slot: 1 when open.
    template <class Db>
    int OpenModuleDb(StoreDb*& slot, AnsiString path, const char* name);
    // Long parameter 1 of the parameter database, when it is set, becomes the headline date.
    void ReadHeadlineDate();
    // The database's version numbers from its entry (0, 0 when it has none).
    static DbEntry Version(StoreDb* db);

    PRINT_TASK& PrintTask() { return task; }
    GroupLock& QueryLock() { return lock; }
    int lineCounter = 0;
    // The run's task and its databases are kept open for the next run once it succeeded, on the
    // database server (the run's own closes leave them open there).
    bool keepTask = false;
    bool KeepsTask() const { return keepTask && OnServer(); }
    static bool OnServer();

protected:
    // The path of the company's database of a module: linked, else the first catalogue entry
    // of the company in use; "" when there is none.
    AnsiString CompanyDbPath(ADATBAZIS& byCompany, long module) const;
    // The catalogue part of the system databases' open, under the query's read lock, which it
    // releases on every way out: the list's own path, the links, the parameter and partner paths.
    long ReadCatalogue(AnsiString& paramPath, AnsiString& partnerPath);
    // Opens a database of a kind into the task's slot.
    template <class Db>
    int OpenInto(StoreDb*& slot, const AnsiString& name);

private:
    std::unique_ptr<PRINT_TASK> ownTask_;   // the kept task or a new one
    bool keepNow_ = false;                  // the run succeeded: the task is kept at the end

protected:
    PRINT_TASK& task;
    GroupLock lock;
};

template <class Db>
int TModulQuery::OpenInto(StoreDb*& slot, const AnsiString& name) {
    task.MakeCurrent();
    // A kept task's database of the same name and kind is open already.
    if (slot && slot->IsOpen() && dynamic_cast<Db*>(slot) && name == slot->Name()) return 1;
    task.Replace(slot, new Db(name.c_str()));
    task.MakeCurrent();
    return slot->Open() ? 1 : 0;
}

template <class Db>
int TModulQuery::OpenModuleDb(StoreDb*& slot, AnsiString path, const char* name) {
    if (!path.IsEmpty() && (path[path.Length()] == '\\' || path[path.Length()] == '/')) path += name;
    return OpenInto<Db>(slot, path);
}

// The unit and the name of a currency, through a DEVIZA record of the current system database.
long GetDevizaEgyseg(TModulRootQuery* query, const char* code);
const char* GetDevizaNev(TModulRootQuery* query, const char* code);
