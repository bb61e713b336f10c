/*
 * Runs a list query on a database task of its own. The task's slots own the databases: the system
 * database is opened first, because its catalogue says where the company's parameter and partner
 * databases lie, and the headings are read from it too. After a run that succeeds on the database
 * server the task goes to one process-wide place, from which the next query takes it. The task has
 * to be current before a database is made, since a database belongs to the task current at that
 * moment.
 */
#include "tervix/lists/modulquery.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>


#include "optbase/optset.h"
#include "platform/rdm/rdm.h"
#include "platform/sys/files.h"
#include "tervix/lists/tempdb.h"

namespace {

// Engine options of a list task: the ones the list engine's record walks rely on.
constexpr unsigned long kListTaskOptions[] = {64, 1, 0x40000, 256, 0x80000004UL};

bool given(const char* text) { return text && *text; }

// A record's character field may fill its whole array with no NUL, so the array's size bounds the
// length: a 4-byte field holding ABCD gives 4 characters, AB and a NUL give 2.
std::string fixed(const char* p, size_t size) { return std::string(p, strnlen(p, size)); }

// The kept task (not deleted at the process's end: the engine may be gone by then, and the
// system frees the connection and the files).
PRINT_TASK*& keptTask() {
    static PRINT_TASK* task = nullptr;
    return task;
}

// Ownership moves out and the place is emptied at once, so two queries alive together never share
// a task: the second finds nothing kept and gets a new one.
std::unique_ptr<PRINT_TASK> takeKeptTask() {
    std::unique_ptr<PRINT_TASK> task(keptTask());
    keptTask() = nullptr;
    return task ? std::move(task) : std::make_unique<PRINT_TASK>();
}

// At most one task is kept: one that another query put aside in the meantime is deleted before
// this one takes its place.
void keepForNextRun(std::unique_ptr<PRINT_TASK> task) {
    ReleaseKeptListTask();
    keptTask() = task.release();
}

// A key for comparing two sets of settings. The NUL between the parts keeps (ab, c) apart from (a,
// bc), a null part equals an empty one, and the leading word keeps the key from being empty, which
// in openedWith means not opened.
std::string taskSettings(const char* taf, const char* log, const char* userId, const char* ctbPath, int lockComm,
                         const char* lockMgr, const char* rdmIni) {
    std::string s = "open";
    for (const char* part : {taf, log, userId, ctbPath, lockMgr, rdmIni}) s.append(1, '\0').append(part ? part : "");
    return s + '\0' + std::to_string(lockComm);
}

}  // namespace

void ReleaseKeptListTask() {
    delete keptTask();
    keptTask() = nullptr;
}

bool ListTaskKept() { return keptTask() != nullptr; }

bool TModulQuery::OnServer() { return std::strcmp(rdm_dbserver_type(), "pgsql") == 0; }

// ---- PRINT_TASK ----

PRINT_TASK::PRINT_TASK(const char* openMode) : DavekTask(openMode) { SetOptions(); }

// The databases go while the base task still exists, because closing one needs its task.
PRINT_TASK::~PRINT_TASK() { CloseAll(); }

void PRINT_TASK::CloseAll() {
    for (StoreDb** slot : {&partner, &param, &system, &finance, &invoice, &stock}) Replace(*slot, nullptr);
}

// Passing the database already in the slot does nothing; without that test it would be deleted and
// then stay in the slot.
void PRINT_TASK::Replace(StoreDb*& slot, StoreDb* db) {
    if (slot == db) return;
    if (slot) {
        if (slot->IsOpen()) slot->Close();
        StoreDb** cell = slot->CurrentCell();
        // The cell is cleared only while it points at this database, as another one may have
        // become current since.
        if (cell && *cell == slot) *cell = nullptr;
        delete slot;
    }
    slot = db;
}

void PRINT_TASK::SetOptions() {
    partner = param = system = finance = invoice = stock = nullptr;
    lastStatus_ = 0;
    DavekTask::MakeCurrent();
    for (unsigned long bits : kListTaskOptions) on_opt(bits);
    setpages(32, 8);
    set_dberr(&ListROMErrorProc, this);
}

void PRINT_TASK::MakeCurrent() {
    DavekTask::MakeCurrent();
    // An empty slot is skipped, so the current pointer of that kind stays as it was.
    for (StoreDb* db : {system, param, partner, finance, invoice, stock})
        if (db) db->MakeCurrent();
}

long PRINT_TASK::Open(const char* taf, const char* log, const char* userId, const char* ctbPath, int lockComm,
                      const char* lockMgr, const char* rdmIni) {
    long code = 0;
    lastStatus_ = 0;
    // Runs a setting only while no earlier one failed and its argument was given. After a refused
    // dblog, for example, the result is 622, the later settings are left out and LastStatus gives
    // the engine's reason.
    auto step = [&](bool wanted, int failure, auto&& call) {
        if (code != 0 || lastStatus_ != 0 || !wanted) return;
        lastStatus_ = call();
        if (lastStatus_ != 0) code = failure;
    };
    step(true, 0, [&] {
        MakeCurrent();
        return 0;
    });
    step(given(rdmIni), 620, [&] { return rdmini(rdmIni); });
    step(given(taf), 621, [&] { return dbtaf(taf); });
    step(given(log), 622, [&] { return dblog(log); });
    step(given(ctbPath), 623, [&] { return ctbpath(ctbPath); });
    // A refused lock manager has no code of its own: the open reports the refusal as a
    // refused lock communication, the step that needs the manager.
    step(given(lockMgr), 626, [&] { return lockmgr(lockMgr); });
    lockComm_ = 0;
    // A negative kind, or a task opened for one user, leaves the lock communication unset.
    // lockComm_ is then 0, and a refused user id is reported as 627.
    step(lockComm >= 0 && mode() != 'o' && mode() != 'O', 626, [&] {
        lockComm_ = lockComm;
        return lockcomm(lockComm);
    });
    if (code == 0 && lastStatus_ == 0 && SetUserId(userId) != 0) {
        switch (lockComm_) {
        case 0: code = 627; break;
        case 3: code = 629; break;
        case 2:
        case 5:
        case 6: code = 630; break;
        default: code = 628; break;
        }
    }
    return code;
}

long PRINT_TASK::SetUserId(const char* id) {
    const int16_t st = takeUserId(id, "DBWLST");
    // A failure must not pass for success: when the id was refused but the task's status reads 0,
    // -1 is stored instead.
    return lastStatus_ = st == 0 ? 0 : (status() != 0 ? status() : -1);
}

long PRINT_TASK::SetTimeout(long seconds) {
    if (seconds == 0x7fffffff) return 0;
    lastStatus_ = timeout(static_cast<int16_t>(seconds));
    return lastStatus_ != 0 ? 620 : 0;
}

// ---- TModulQuery ----

TModulQuery::TModulQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder, const char* jobSection,
                         TPrnOut* stream)
    : TModulRootQuery(window, abort, handOverFolder, jobSection, stream), ownTask_(takeKeptTask()), task(*ownTask_) {
    // The order of the members in the class matters: ownTask_ stands before the task reference,
    // which is bound to what it points at.
    SetTask(&task);
    SetLock(&lock);
    lineCounter = 0;
}

TModulQuery::~TModulQuery() {
    // The locks are given back before the task can pass to the next run, which would otherwise
    // take it over with them still held.
    lock.Unlock();
    lock.Clear();
    // The record objects of the run are gone by now; its databases stay open with the task.
    if (keepNow_) keepForNextRun(std::move(ownTask_));
}

long TModulQuery::MakeQuery() {
    // Cleared first, so that a run left through an exception does not keep its task.
    keepNow_ = false;
    const long st = TModulRootQuery::MakeQuery();
    // Only the server's opens and connections cost round trips; the files are opened again.
    keepNow_ = KeepsTask() && st == 0 && !task.openedWith.empty() && !task.InTransaction();
    return st;
}

void TModulQuery::MakeCurrent() { task.MakeCurrent(); }

long TModulQuery::OpenTask(const char* taf, const char* log, const char* userId, const char* ctbPath, int lockComm,
                           const char* lockMgr, const char* rdmIni) {
    const std::string with = taskSettings(taf, log, userId, ctbPath, lockComm, lockMgr, rdmIni);
    if (!task.openedWith.empty()) {
        if (task.openedWith == with) {
            task.MakeCurrent();
            return 0;
        }
        // A kept task of other settings: a new task takes its place (the old one closes its
        // databases and its connection).
        task.~PRINT_TASK();
        new (&task) PRINT_TASK();
    }
    const long st = task.Open(taf, log, userId, ctbPath, lockComm, lockMgr, rdmIni);
    // Recorded only on success: after a failed Open the key stays empty, so the next call goes
    // through the settings again and MakeQuery does not keep the task.
    if (st == 0) task.openedWith = with;
    return st;
}

long TModulQuery::SetLockTimeout(long seconds) { return task.SetTimeout(seconds); }

int TModulQuery::OpenBiltosysDb(const char* folder) {
    // No separator is added, so a folder that is given has to end in one.
    return OpenInto<BILTOSYS_DB>(task.system, AnsiString(folder ? folder : "") + "biltosys/biltosys");
}
int TModulQuery::OpenParamDb(const char* path) { return OpenInto<PARAM_DB>(task.param, path ? path : ""); }
int TModulQuery::OpenPartnerDb(const char* path) { return OpenInto<PARTNER_DB>(task.partner, path ? path : ""); }

AnsiString TModulQuery::ModuleDbName(const AnsiString& folder, long module) {
    // The program's company catalogue names the database itself ("001\01\001\param"); an
    // entry that names only its folder gets the module's short name.
    if (!folder.IsEmpty() && folder[folder.Length()] != '\\' && folder[folder.Length()] != '/') return folder;
    // Reached with an empty folder or one ending in a separator. Modules 1 to 16 take their names
    // from texts 121 to 136, so module 11 reads text 131; for another module nothing is appended.
    const char* shortName = module >= 1 && module <= 16 ? GetOPTSETString(120 + static_cast<int>(module), nullptr) : "";
    return folder + (shortName ? shortName : "");
}

const TLinkedDb* TModulQuery::IsLinked(long module) const { return FindLinkedDb(linkedDbs, module); }

AnsiString TModulQuery::LinkedDbPath(long module) const {
    const TLinkedDb* link = IsLinked(module);
    return link ? AnsiString(link->path) : AnsiString();
}

// The list's own module needs no lookup, as its path is already in modulDbPath. A link wins over
// the catalogue, so linkedDbs has to be filled before this is called.
AnsiString TModulQuery::CompanyDbPath(ADATBAZIS& byCompany, long module) const {
    if (module == moduleIndex) return modulDbPath;
    AnsiString linked = LinkedDbPath(module);
    if (!linked.IsEmpty()) return linked;
    // Find puts byCompany in company order, so NavNext runs through one company's entries and the
    // loop ends at the first entry of another. An entry with workstatus -1, or with a path the
    // check refuses, is passed over for a later one.
    int32_t key = static_cast<int32_t>(company);
    for (int st = byCompany.Find(KeyObj(dbrec::biltosys::K_ADATBAZIS_CEGKOD, &key, sizeof key));
         st == 0 && byCompany.rec.cegkod == company; st = byCompany.Goto(NavNext)) {
        if (byCompany.rec.modulkod != module || byCompany.rec.workstatus == -1) continue;
        std::string rel = fixed(byCompany.rec.eleresiut, sizeof byCompany.rec.eleresiut);
        if (IsSafeCataloguePath(rel.c_str())) return systemFolder + rel.c_str();
    }
    return AnsiString();
}

long TModulQuery::ReadCatalogue(AnsiString& paramPath, AnsiString& partnerPath) {
    ADATBAZIS catalogue(KeyObj(dbrec::biltosys::K_ADATBAZIS_AZON, nullptr));
    ADATBAZIS byCompany;
    KAPCSADATBAZIS links;
    for (StoreObj* o : std::initializer_list<StoreObj*>{&catalogue, &byCompany, &links}) o->BindDb(task.system);
    // The lock is released on every way out, the early ones included.
    struct Release {
        GroupLock& lock;
        // The guard is declared after the three record objects and so destroyed before them: Clear
        // drops the lock's pointers to them while they still exist.
        ~Release() {
            lock.Unlock();
            lock.Clear();
        }
    } release{lock};
    lock.Clear();
    // byCompany is not listed because locks are taken by record type, and it has the type of
    // catalogue.
    lock.AddRead(&catalogue, &links, nullptr);
    if (lock.Lock() != 0 || lock.GetLockStatus() != 2) return kListLockRefused;

    int st = GetModulDatabasePath(&catalogue, &byCompany, systemFolder.c_str(), modulDbPath, heading, company,
                                  moduleIndex, dbCode);
    if (st != 0) return st;
    if (moduleIndex != kParamModule)
        FillLinkedDbArray(&catalogue, &links, systemFolder.c_str(), company, moduleIndex, dbCode, linkedDbs);
    if (needsParamDb) {
        paramPath = CompanyDbPath(byCompany, kParamModule);
        if (paramPath.IsEmpty()) return kListNoParamDb;
    }
    // An empty partner path is no error, unlike an empty parameter path; OpenSystemDatabases then
    // does not open that database.
    if (needsPartnerDb) partnerPath = CompanyDbPath(byCompany, kPartnerModule);
    return 0;
}

long TModulQuery::OpenSystemDatabases() {
    if (!OpenBiltosysDb(systemFolder.c_str())) return classStatus_ = kListSystemDbFailed;
    AnsiString paramPath, partnerPath;
    if (long st = ReadCatalogue(paramPath, partnerPath)) return classStatus_ = st;
    if (needsParamDb && !OpenParamDb(ModuleDbName(paramPath, kParamModule).c_str()))
        return classStatus_ = kListParamDbFailed;
    if (needsPartnerDb && !partnerPath.IsEmpty()) {
        if (OpenPartnerDb(ModuleDbName(partnerPath, kPartnerModule).c_str()))
            partnerDbOpen = true;
        else
            classStatus_ = kListPartnerDbFailed;
    }
    return classStatus_;
}

void TModulQuery::CloseSystemDatabases() {
    task.MakeCurrent();
    if (KeepsTask()) return;   // kept with the task after a run that succeeded, else closed with it
    // The closed objects stay in their slots; OpenInto replaces a slot whose database is not open.
    for (StoreDb* db : {task.partner, task.param, task.system})
        if (db && db->IsOpen()) db->Close();
}

void TModulQuery::SetupGlobalData() {
    TModulRootQuery::SetupGlobalData();
    VEVO vevo;
    vevo.BindDb(task.system);
    CEG ceg(KeyObj(dbrec::biltosys::K_CEG_CEGKOD, nullptr));
    ceg.BindDb(task.system);
    GroupLock global('r', &vevo, &ceg, nullptr);
    if (global.Lock() != 0 || global.GetLockStatus() != 2) {
        classStatus_ = kListLockRefused;
        return;
    }
    // The first record is taken without a key. When there is none, the registered number and name
    // stay as they were.
    if (vevo.Goto(NavFirst) == 0) {
        registeredNumber = vevo.rec.vevokod;
        std::snprintf(registeredName, sizeof registeredName, "%s",
                      fixed(vevo.rec.vevonev, sizeof vevo.rec.vevonev).c_str());
    }
    int32_t key = static_cast<int32_t>(company);
    if (ceg.Find(KeyObj(dbrec::biltosys::K_CEG_CEGKOD, &key, sizeof key)) == 0 && ceg.rec.cegkod == company)
        std::snprintf(companyName, sizeof companyName, "%s", fixed(ceg.rec.cegnev, sizeof ceg.rec.cegnev).c_str());
    global.Unlock();
}

long GetDevizaEgyseg(TModulRootQuery* query, const char* code) {
    DEVIZA deviza;
    return query ? query->DevizaEgyseg(&deviza, code) : 0;
}

const char* GetDevizaNev(TModulRootQuery* query, const char* code) {
    DEVIZA deviza;
    return query ? query->DevizaNev(&deviza, code) : "";
}

int TModulQuery::OpenTempDatabase() {
    TEMP_TASK& temp = TEMP_TASK::Instance();
    const AnsiString& ctb = taskCtbPath.IsEmpty() ? systemFolder : taskCtbPath;
    // The steps stop at the first that fails. On both ways out the query's own task is made
    // current again, so that databases made afterwards belong to it.
    if (!temp.Setup(ctb.c_str()) || !temp.PrepareFiles(tempFolder.c_str()) || !temp.OpenDb()) {
        classStatus_ = kListTempDbFailed;
        MakeCurrent();
        return 0;
    }
    MakeCurrent();
    return 1;
}

void TModulQuery::CloseTempDatabase() {
    TEMP_TASK& temp = TEMP_TASK::Instance();
    // The database is closed before its files are removed.
    temp.CloseDb();
    temp.RemoveFiles(true);
    MakeCurrent();
}

void TModulQuery::ReadHeadlineDate() {
    LONGPARAM param;
    param.BindDb(task.param);
    long value = 0;
    // A closed parameter database, a missing parameter and a stored 0 all give 0, so no earlier
    // date is left standing.
    headlineDate_ = task.param && task.param->IsOpen() && LongParam(&param, 1, value) && value != 0 ? value : 0;
}

DbEntry TModulQuery::Version(StoreDb* db) {
    DbEntry entry;
    if (!db || !db->IsOpen() || db->GetDbEntry(entry) != 0) return DbEntry();
    return entry;
}
