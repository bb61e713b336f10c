// The program's core object: the product's names and defaults, its version, display formats and
// feature switches, the login against the users-and-rights module, logout, and the loading and
// unloading of the GUI modules named in the configuration.
#pragma once
#include <memory>
#include <vector>

#include "tervix/framework/core/mainformcore.h"
#include "tervix/framework/core/modulemanager.h"
#include "tervix/framework/services/featureswitches.h"

struct DKYDbGroupInfo;

// 1 major 6, 2 minor 4, 3 release 0, 4 build 161016, 100 the packed version, 5 and 6 the sums
// of the packed version's parts; any other kind 0.
uint32_t GetProductVersion(int kind);

// What the GUI modules that start together (after the login) share: made by the program's maker
// before the first of them starts and let go after the last one, it lets their starts read what
// each of them reads once (the module parameters). None without a maker.
using ModuleStartShare = std::shared_ptr<void>;
using ModuleStartShareMaker = ModuleStartShare (*)(ModuleManager& manager);
void SetModuleStartShareMaker(ModuleStartShareMaker maker);

// Login results.
enum { kLoginOk = 0, kLoginFailed = 1, kLoginCancelled = 2 };

class QZCore : public MainFormCore {
public:
    QZCore();
    ~QZCore() override = default;

    int Login(MessageboxMachine* sink) override;
    bool Logout() override;
    bool IsLoggedIn() override { return loggedIn_; }
    void LoadModules() override;
    bool UnloadModules() override;
    void FillGeneralParameters(GeneralParameters& params) override;
    void FillDisplayFormats(DisplayFormats& formats) override;

    // Asks "dkmsys" to check user and password; the error text of a failure.
    bool CheckLogin(const AnsiString& user, const AnsiString& password, AnsiString* errorText);
    bool GetDbGroups(std::vector<DKYDbGroupInfo>& out, LoginInfo& login, AnsiString* errorText);
    bool ReadUserFile(const AnsiString& path, LoginInfo& login) { return true; }
    bool WriteUserFile(bool remember, const AnsiString& path, const LoginInfo& login);
    void FillFeatureSwitches();

    const NimbrelComplexity& FeatureSwitches() const { return switches_; }
    int DatabaseNumber() const { return dbNumber_; }
    const AnsiString& Password() const { return password_; }
    // The logged-in user typed the installation's initial administrator password
    // (InitialAdminPassword): it must be changed before the program goes on.
    bool InitialPasswordInUse() const { return initialPassword_; }
    // A new password was stored for the logged-in user.
    void InitialPasswordChanged() { initialPassword_ = false; }

    // The message key of a users-and-rights status; null for success and for engine statuses.
    static const char* LoginStatusKey(int status);
    // A user id for a session that lists the companies before the login: one of its own.
    static AnsiString CompanyListUserId();

private:
    AnsiString StatusText(int status);
    // The checked login completes: the user's folder and log, then the logged-in state.
    bool FinishLogin(AnsiString* errorText);
    void ReportLoginError(const AnsiString& text);

    NimbrelComplexity switches_;
    bool loggedIn_ = false;
    bool initialPassword_ = false;
    int dbNumber_ = 0;
};

// The process-wide core: created on first use, deleted by DeleteCore.
QZCore* GetCore();
void DeleteCore();
// The database text of the login parameters as a number text: quotes, a leading "db" and
// leading zeros removed ("db007" and "7" give "7", "000" gives "").
AnsiString NormaliseDatabaseText(const AnsiString& text);
