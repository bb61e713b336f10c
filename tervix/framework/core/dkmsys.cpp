/*
 * Keeps the database session of one module manager and answers logins and rights questions from
 * the system database. The module part creates a DKMSys in Start, opens it in Owns, closes it in
 * Shutdown and deletes it in Stop. Opening just prepares the session; connect opens the databases
 * when a login or the company listing needs them. A successful checkLogin keeps them open and
 * stores the user's rights, from which getRightsLevel answers without reading again. A failed
 * login and the listing release them.
 */
#include "tervix/framework/core/dkmsys.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <memory>

#include "platform/rdm/rdm.h"
#include "tervix/db/engine/dkysession.h"
#include "tervix/db/engine/opguard.h"
#include "tervix/db/records/biltosys.h"
#include "tervix/framework/core/appserver.h"
#include "tervix/framework/core/modulemanager.h"

namespace {
// A function-local static is initialised at its first use, so the maker can be set during program
// start whatever the order of the source files' own statics.
SystemDbServiceMaker& Maker() {
    static SystemDbServiceMaker maker = nullptr;
    return maker;
}
constexpr int kSystemModule = 0;
constexpr int kPostalModule = 17;
}  // namespace

void SetSystemDbServiceMaker(SystemDbServiceMaker maker) { Maker() = maker; }
SystemDbServiceMaker GetSystemDbServiceMaker() { return Maker(); }

DKMSys::DKMSys(ModuleManager* host) : DKMSysBase(host) {}

// close() resets session_, so a service already shut down is not closed a second time here.
DKMSys::~DKMSys() {
    if (session_) close();
}

// Copies the server settings into a new session without opening any database. The session is
// stored in session_ before the maker runs, because the service is built on a reference to it. The
// host receives a plain pointer, which close() takes back.
bool DKMSys::open() {
    const ServerSettings& s = host_->GetAppserver()->GetSettings();
    auto session = std::make_unique<DKYSession>();
    session->setup(s.dataFolder, s.lockManagerName, s.lockComm);
    session->openMode = 's';
    if (session->lockComm.IsEmpty()) session->lockComm = "INTERNAL";
    session_ = std::move(session);
    host_->SetDbSession(session_.get());
    service_ = Maker() ? Maker()(*session_) : nullptr;
    if (service_) service_->AttachSession(nullptr);
    return true;
}

// Takes things down in the reverse order of their dependence: databases, session, service, session
// object, and last the host's pointer. Errors while closing the session are swallowed so that the
// remaining steps still run.
void DKMSys::close() {
    disconnect();
    if (session_) {
        try {
            session_->closeAll();
            while (session_->isOpen()) session_->close();
        } catch (const std::exception&) {
        }
    }
    // The service was made on a reference to the session, so it has to go first.
    service_.reset();
    session_.reset();
    systemDb_ = postalDb_ = nullptr;
    if (host_) host_->SetDbSession(nullptr);
}

// Needs a session. The user and password of the target are left alone; checkLogin fills them
// itself.
void DKMSys::copySessionSettings(LastLoginData& to) const {
    to.lockMgrName = session_->lockMgrName;
    to.lockComm = session_->lockComm;
    to.userId = session_->userId;
    to.taskFilePath = session_->taskFilePath;
    to.ctbPath = session_->ctbPath;
    to.errorLogName = session_->errorLogName;
}

// Both pointers end up null, so a second call releases nothing. Without a session just the locks
// are let go.
void DKMSys::releaseDatabases(std::unique_ptr<OperationGuard>* held) {
    if (session_ && systemDb_) {
        if (held) session_->releaseModuleDb(systemDb_, *held);
        else session_->releaseModuleDb(systemDb_);
    }
    if (held) held->reset();   // freed on their own when no system database took them
    if (!session_) return;
    if (postalDb_) session_->releaseModuleDb(postalDb_);
    systemDb_ = postalDb_ = nullptr;
}

bool DKMSys::connect(bool withPostalCodes) {
    std::unique_ptr<OperationGuard> none;
    return connect(withPostalCodes, none, {});
}

// Opens what is not open yet: the session, the system database with its catalogue, then the postal
// database if asked for. Calling it again after connect(false) with true adds just the postal
// database. Any failure after the session is open, including an exception, releases both databases
// and the locks, but leaves the session itself open.
bool DKMSys::connect(bool withPostalCodes, std::unique_ptr<OperationGuard>& held, std::initializer_list<int> readTypes) {
    held.reset();
    if (!session_) return false;
    try {
        if (!session_->isOpen()) {
            // The settings remembered by the last successful login replace the session's own when
            // it has to be reopened. An empty task path means that there are none to restore.
            if (!last_.taskFilePath.IsEmpty()) {
                session_->lockMgrName = last_.lockMgrName;
                session_->lockComm = last_.lockComm;
                session_->userId = last_.userId;
                session_->taskFilePath = last_.taskFilePath;
                session_->ctbPath = last_.ctbPath;
                session_->errorLogName = last_.errorLogName;
            }
            if (!session_->open()) return false;
        }
        // Databases already held stay held: a second connect keeps them.
        bool result = true;
        missingOnServer_ = false;
        // With "rdm" this test is skipped, as it is for a database already held. Returning here
        // comes before openModuleDb, and missingOnServer_ lets the callers report the special
        // status.
        if (!systemDb_ && std::strcmp(rdm_dbserver_type(), "rdm") != 0) {
            const AnsiString base = session_->dataPath() + "\\biltosys\\biltosys";
            missingOnServer_ = d_stored(base.c_str(), session_->task()) == S_NOTFOUND;
            if (missingOnServer_) return false;
        }
        // Remembered now because the next line changes the pointer; the catalogue is loaded just
        // when this call opened the database.
        const bool fresh = !systemDb_;
        if (fresh) systemDb_ = session_->openModuleDb(kSystemModule, 0);
        if (systemDb_ && readTypes.size() > 0) held = HoldReadLocks(systemDb_, readTypes);
        if (fresh) result = systemDb_ && session_->loadCatalogue();
        if (result && withPostalCodes && !postalDb_) {
            postalDb_ = session_->openModuleDb(kPostalModule, 0);
            result = postalDb_ != nullptr;
        }
        if (result) {
            // The service takes the databases from the session, so it is attached after they are
            // open.
            if (service_) service_->AttachSession(session_.get());
        } else {
            // The locks lie on the system database, so they are let go before it is released.
            held.reset();
            releaseDatabases();
        }
        return result;
    } catch (const std::exception&) {
        held.reset();
        releaseDatabases();
        return false;
    }
}

// Gives back the databases but leaves the session open, so a later connect need not open it again.
// False means that no session was open.
bool DKMSys::disconnect() {
    if (!session_ || !session_->isOpen()) return false;
    releaseDatabases();
    return true;
}

// Returns 0 for a successful login, 2 for a refused one, and another status when the database or
// the service could not be reached. The name offered by getDefaultLogin is used up even if this
// login fails.
int DKMSys::checkLogin(const char* shortName, const char* password) {
    const AnsiString offered = offeredDefaultUser_;
    offeredDefaultUser_ = AnsiString();  // good for the one login that asked for it
    int status = 0;
    // The login's reads of the system database (the catalogue's among them) under one read lock:
    // the reads inside ask for none of their own. Released before the databases are, or with
    // the system database's close.
    std::unique_ptr<OperationGuard> held;
    if (!connect(true, held, {dbrec::biltosys::ADATBAZIS, dbrec::biltosys::KAPCSADATBAZIS, dbrec::biltosys::FELHASZNALO,
                              dbrec::biltosys::JELSZOHASH, dbrec::biltosys::JOGOSULTSAG})) {
        status = missingOnServer_ ? kNoInstallationOnServer : session_ ? session_->getStatus() : -4;
        // A failed connect may leave the session's status at 0, which the caller would take for
        // success.
        if (status == 0) status = -4;
    } else if (!service_) {
        status = -100;
    } else {
        // The user's record is read once: the password check, the default login and the rights
        // take it from here. A user not found is a wrong password unless the default login holds.
        felhasznalo_rec user{};
        const int read = service_->ReadUser(shortName, user);
        // Login without a typed password needs all of these: an empty but non-null password, the
        // very name last offered, a record that was found, and the mark still on that record. If
        // getDefaultLogin offered "anna", then "anna" with "" passes, while "anna" with "x" goes
        // through the password check.
        const bool defaultLogin = password && !*password && !offered.IsEmpty() && shortName && offered == shortName &&
                                  read == 0 && service_->IsDefaultLoginRecord(user);
        if (!defaultLogin && !(read == 0 && service_->CheckPasswordOf(user, shortName, password))) {
            status = 2;
        } else {
            status = read;
            if (status == 0) {
                userId_ = user.felhasznalokod;
                defaultRight_ = user.defaultjogkod;
                // The service appends rows, so the previous user's rights must be cleared before
                // reading.
                userRights_.clear();
                databaseRights_.clear();
                service_->ReadRightsOf(user, shortName, userRights_);
                status = service_->ReadDatabaseRights(databaseRights_);
                // Status 2 means that no rows were found, which is acceptable: getRightsLevel then
                // falls back on the default right. This has to precede the next test, which uses 2
                // to refuse an inactive user.
                if (status == 2) status = 0;
                if (status == 0 && user.aktiv == 0) status = 2;
            }
        }
    }
    if (status == 0) {
        // The databases stay open for the program after a login; just the read locks end here. The
        // settings are kept for a later connect.
        held.reset();
        copySessionSettings(last_);
        last_.user = host_->GetUserDbSession().user;
        last_.password = host_->GetUserDbSession().password;
    } else if (session_ && session_->isOpen()) {
        releaseDatabases(&held);   // the read locks go with the close
    } else {
        held.reset();
    }
    return status;
}

// Lists the companies and offers the first user, in user-id order, who is marked for default
// login. If none is marked, login stays as the caller passed it. The databases are released at the
// end, so checkLogin connects again.
int DKMSys::getDefaultLogin(std::vector<DKYDbGroupInfo>& companies, LoginInfo& login) {
    // The catalogue, the companies and the users read under one read lock (released with the
    // system database's close).
    std::unique_ptr<OperationGuard> held;
    if (!connect(false, held, {dbrec::biltosys::ADATBAZIS, dbrec::biltosys::KAPCSADATBAZIS, dbrec::biltosys::CEG,
                               dbrec::biltosys::FELHASZNALO})) {
        // The caller learns why the listing failed.
        if (missingOnServer_) return kNoInstallationOnServer;
        const int status = session_ ? session_->getStatus() : -4;
        return status == 0 ? -4 : status;
    }
    int status = -100;
    if (session_ && session_->loadCompanies(companies)) {
        std::vector<felhasznalo_rec> users;
        // Without a service the user list stays empty, so the loop below does not touch the null
        // pointer.
        status = service_ ? service_->ReadUsers(users) : -100;
        for (const auto& u : users) {
            if (!service_->IsDefaultLoginRecord(u)) continue;
            login.user = AnsiString(u.rovidnev, static_cast<int>(strnlen(u.rovidnev, sizeof u.rovidnev)));
            login.password = AnsiString();  // a stored password is never readable
            login.database = "1";
            offeredDefaultUser_ = login.user;
            break;
        }
    }
    if (session_ && session_->isOpen()) releaseDatabases(&held);
    else held.reset();
    return status;
}

// A row of the user's own wins over the database's row, and the default right is the lower limit
// of either. With a user row of 3, a database row of 5 and a default of 1 the answer is 3; with a
// default of 4 it is 4.
int DKMSys::getRightsLevel(int moduleIndex, int dbCode) {
    int level = 0;
    bool found = false;
    if (userId_ > 0) {
        for (const auto& r : userRights_)
            if (r.modulkod == moduleIndex && r.adatbaziskod == dbCode && r.felhasznalokod == userId_) {
                level = r.jogkod;
                found = true;
                break;
            }
    }
    if (!found) {
        for (const auto& r : databaseRights_)
            if (r.modulkod == moduleIndex && r.adatbaziskod == dbCode) {
                level = r.jogkod;
                found = true;
                break;
            }
    }
    // Without any row the default right answers (-1 before a login).
    return found ? std::max(level, defaultRight_) : defaultRight_;
}

// ---- the module -------------------------------------------------------------------------------

void* DKMSysModule::Cast(const char* className) {
    // The cast happens before the pointer becomes void*, because with several base classes the
    // address of a base may differ from the object's. Other names give null.
    return className && std::strcmp(className, "ModuleBase") == 0 ? static_cast<ModuleBase*>(this) : nullptr;
}


void* DKMSysModule::Start(ModuleManager* manager) {
    last_ = new DKMSys(manager);
    // Handed out as DKMSysBase because Stop, Owns and Shutdown cast the void* back to exactly that
    // type.
    return static_cast<DKMSysBase*>(last_);
}

bool DKMSysModule::Stop(void* instance, ModuleManager*) {
    auto* service = static_cast<DKMSysBase*>(instance);
    // Cleared before the deletion, so lastCreated() does not return a deleted service.
    if (service == last_) last_ = nullptr;
    delete service;
    return true;
}

// Despite its name this opens the instance, handing it the module value first. Null gives false.
bool DKMSysModule::Owns(void* instance, ModuleManager*) {
    auto* service = static_cast<DKMSysBase*>(instance);
    if (!service) return false;
    service->setModuleValue(value_);
    return service->open();
}

// Closes the service but keeps the object, which Stop deletes.
bool DKMSysModule::Shutdown(void* instance, ModuleManager*) {
    if (!instance) return false;
    static_cast<DKMSysBase*>(instance)->close();
    return true;
}

void DKMSysModule::SetLogParent(LogGroup*) {}

void RegisterDkmsysModule() { RegisterStaticModule("dkmsys", &SingleModuleCreator<DKMSysModule>); }
