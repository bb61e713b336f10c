// The interface of the users-and-rights service that the system module "dkmsys" gives each
// module manager: the user check at login, the default login and the rights levels.
#pragma once
#include <vector>

#include "platform/sys/ansistring.h"

class ModuleManager;
struct LoginInfo;
struct DKYDbGroupInfo;

// Rights levels: cumulative masks.
enum RightsLevel { kRightRead = 1, kRightNew = 3, kRightModify = 7, kRightWrite = 15, kRightOperator = 31, kRightAdmin = 63 };

// The status of a login or listing on a database server that holds no data of the installation
// yet (its databases were never copied there).
constexpr int kNoInstallationOnServer = -102;

class DKMSysBase {
public:
    explicit DKMSysBase(ModuleManager* host) : host_(host) {}
    virtual ~DKMSysBase() = default;
    virtual int reserved1() { return 0; }
    virtual bool reserved2() { return true; }
    virtual bool open() = 0;
    virtual void close() = 0;
    virtual bool reserved5() { return true; }
    virtual void setModuleValue(int value) {}
    virtual bool connect(bool withPostalCodes) = 0;
    virtual bool disconnect() = 0;
    // 0 success; 2 wrong user name, wrong password or inactive user; other values are engine or
    // session errors.
    virtual int checkLogin(const char* shortName, const char* password) = 0;
    // The companies, and in `login` the user marked for log-in without the dialog (if any).
    virtual int getDefaultLogin(std::vector<DKYDbGroupInfo>& companies, LoginInfo& login) = 0;
    virtual int getRightsLevel(int moduleIndex, int dbCode) = 0;
    virtual bool hasRight(int moduleIndex, int dbCode, int level) { return getRightsLevel(moduleIndex, dbCode) >= level; }
    virtual int getDefaultRight() = 0;

    ModuleManager* host() const { return host_; }

protected:
    ModuleManager* host_;
};
