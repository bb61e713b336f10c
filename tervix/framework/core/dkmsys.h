// The users-and-rights module "dkmsys" and the service it gives each module manager: it owns the
// database session through which the program reaches the system and postal-code databases,
// checks a user's name and password, keeps the logged-in user's id, default right and rights,
// and answers the rights level of a module database.
#pragma once
#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

#include "platform/sys/ansistring.h"
#include "tervix/db/records/biltosys.h"
#include "tervix/framework/core/dkmsysbase.h"
#include "tervix/framework/services/modulebase.h"

class DKYSession;
class OperationGuard;
class RDMDb;

// What the users-and-rights service needs of the system database's data service.
class SystemDbService {
public:
    virtual ~SystemDbService() = default;
    // Takes the session's open system and postal-code databases.
    virtual void AttachSession(DKYSession* session) = 0;
    virtual bool CheckPassword(const char* shortName, const char* password) = 0;
    // True when the user is marked for log-in without a typed password.
    virtual bool IsDefaultLoginUser(const char* shortName) = 0;
    // The user record by short name; the read's status (0 found, 2 not found).
    virtual int ReadUser(const char* shortName, felhasznalo_rec& out) = 0;
    // Every user record in user-id order.
    virtual int ReadUsers(std::vector<felhasznalo_rec>& out) = 0;
    virtual int ReadRights(const char* shortName, std::vector<jogosultsag_rec>& out) = 0;
    // One row per catalogue database: module, database code and its default right.
    virtual int ReadDatabaseRights(std::vector<jogosultsag_rec>& out) = 0;
    // The same answers for a user whose record (read by ReadUser or ReadUsers) is at hand: a
    // service may then spare the record's reading again.
    virtual bool CheckPasswordOf(const felhasznalo_rec& user, const char* shortName, const char* password) {
        return CheckPassword(shortName, password);
    }
    virtual bool IsDefaultLoginRecord(const felhasznalo_rec& user) {
        return IsDefaultLoginUser(AnsiString(user.rovidnev, static_cast<int>(strnlen(user.rovidnev, sizeof user.rovidnev))).c_str());
    }
    virtual int ReadRightsOf(const felhasznalo_rec& user, const char* shortName, std::vector<jogosultsag_rec>& out) {
        return ReadRights(shortName, out);
    }
};

// Makes the data service on a session; set once by the program (and by tests).
using SystemDbServiceMaker = std::unique_ptr<SystemDbService> (*)(DKYSession& session);
void SetSystemDbServiceMaker(SystemDbServiceMaker maker);
SystemDbServiceMaker GetSystemDbServiceMaker();

class DKMSys : public DKMSysBase {
public:
    struct LastLoginData {
        AnsiString lockMgrName, lockComm, userId, taskFilePath, unused1, ctbPath, errorLogName;
        int unused2 = 0, unused3 = 0;
        AnsiString unused4, user, password;  // in memory only
    };

    explicit DKMSys(ModuleManager* host);
    ~DKMSys() override;

    bool open() override;
    void close() override;
    bool connect(bool withPostalCodes) override;
    bool disconnect() override;
    int checkLogin(const char* shortName, const char* password) override;
    int getDefaultLogin(std::vector<DKYDbGroupInfo>& companies, LoginInfo& login) override;
    int getRightsLevel(int moduleIndex, int dbCode) override;
    int getDefaultRight() override { return defaultRight_; }

    DKYSession* session() const { return session_.get(); }
    SystemDbService* service() const { return service_.get(); }
    int userId() const { return userId_; }
    bool holdsSystemDb() const { return systemDb_ != nullptr; }
    bool holdsPostalDb() const { return postalDb_ != nullptr; }
    const LastLoginData& lastLogin() const { return last_; }

private:
    // connect, with the read locks of the record types of the system database taken in one set
    // as soon as it is open (before the catalogue is read, whose own lock they cover) and left in
    // `held`, which the caller lets go before the databases are released (or with them,
    // releaseDatabases); refused, each read locks on its own.
    bool connect(bool withPostalCodes, std::unique_ptr<OperationGuard>& held, std::initializer_list<int> readTypes);
    void copySessionSettings(LastLoginData& to) const;
    // The databases released; the read locks of `held` (on the system database) with its
    // close, in one request, where the release closes it.
    void releaseDatabases(std::unique_ptr<OperationGuard>* held = nullptr);

    std::unique_ptr<DKYSession> session_;
    std::unique_ptr<SystemDbService> service_;
    RDMDb* systemDb_ = nullptr;
    RDMDb* postalDb_ = nullptr;
    int userId_ = 0;
    int defaultRight_ = -1;
    std::vector<jogosultsag_rec> userRights_;
    std::vector<jogosultsag_rec> databaseRights_;
    LastLoginData last_;
    AnsiString offeredDefaultUser_;
    // The database server holds no system database of this installation: nothing is made there
    // empty; the login says that the installation was not copied to the server yet.
    bool missingOnServer_ = false;
};

class DKMSysModule : public DynaModule, public FrameworkModule {
public:
    explicit DKMSysModule(const char* argument) : DynaModule("dkmsys"), argument_(argument ? argument : "") {}

    void* Cast(const char* className) override;
    bool CheckVersion(uint32_t, AnsiString*) override { return true; }

    using FrameworkModule::CheckVersion;
    bool Init(ModuleManager*, int, void*) override { return true; }
    bool Unload() override { return true; }
    void* Start(ModuleManager* manager) override;
    bool Stop(void* instance, ModuleManager*) override;
    bool Owns(void* instance, ModuleManager*) override;
    bool Shutdown(void* instance, ModuleManager*) override;
    void SetLogParent(LogGroup* group) override;

    DKMSys* lastCreated() const { return last_; }

private:
    AnsiString argument_;
    DKMSys* last_ = nullptr;
    int value_ = 0;
};

// Registers the creator of "dkmsys" among the built-in modules.
void RegisterDkmsysModule();
