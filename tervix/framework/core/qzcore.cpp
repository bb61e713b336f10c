/*
 * Holds the program's one core object and runs its main sequences: login, logout, and the loading
 * and unloading of GUI modules. A login passes through three gates in order: the module manager
 * opens the database session, the running "dkmsys" instance checks the user, and the manager
 * prepares the user's home; loggedIn_ becomes true only after the last two have passed. In the
 * dialog route the companies are listed first under a throwaway user id, and that session is
 * handed on to the real login. GUI modules are loaded by name from the "modules" parameter. Engine
 * status numbers become user texts in StatusText.
 */
#include "tervix/framework/core/qzcore.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <cstdlib>
#include <cstring>

#include "platform/sys/files.h"
#include "platform/sys/literal.h"
#include "platform/rdm/rdm.h"
#include "tervix/db/engine/dkysession.h"
#include "tervix/db/engine/rdmerrortext.h"
#include "tervix/framework/core/adminpassword.h"
#include "tervix/framework/core/dkmsysbase.h"
#include "tervix/framework/services/configdata.h"
#include "tervix/framework/services/corewindows.h"
#include "tervix/framework/services/dynamodule.h"
#include "tervix/framework/services/easyparam.h"
#include "tervix/framework/services/exexception.h"
#include "tervix/framework/services/utilities.h"

namespace {
// Returns a reference to the pointer, so that GetCore and DeleteCore can assign through it. The
// static sits inside the function, so it is ready whenever the first caller arrives, whatever the
// start order of other globals.
QZCore*& CorePointer() {
    static QZCore* core = nullptr;
    return core;
}

// Null until SetModuleStartShareMaker is called; LoadModules then starts each module without a
// share.
ModuleStartShareMaker& StartShareMaker() {
    static ModuleStartShareMaker maker = nullptr;
    return maker;
}

}  // namespace

// The maker is read once in each LoadModules run, so it has to be set before that call to have an
// effect on it. Setting null turns sharing off again.
void SetModuleStartShareMaker(ModuleStartShareMaker maker) { StartShareMaker() = maker; }

// Kinds 1 to 4 give the plain parts and 100 the packed number; 5 and 6 are cut out of the packed
// number by VersionPart. An unknown kind gives 0, which is also the proper answer for kind 3, so 0
// cannot be used to detect a wrong kind.
uint32_t GetProductVersion(int kind) {
    const uint32_t packed = PackVersion(6, 4, 0, 161016);
    switch (kind) {
        case 1: return 6;
        case 2: return 4;
        case 3: return 0;
        case 4: return 161016;
        case 100: return packed;
        case 5:
        case 6: return VersionPart(packed, kind);
        default: return 0;
    }
}

// After DeleteCore the next call builds a new core with the constructor's defaults, so a pointer
// kept from before must not be used any more.
QZCore* GetCore() {
    if (!CorePointer()) CorePointer() = new QZCore;
    return CorePointer();
}

// May be called when no core exists, as deleting null does nothing. The pointer is cleared only
// after the destructor has run, so a GetCore call made during destruction still returns the dying
// object instead of creating a second one.
void DeleteCore() {
    delete CorePointer();
    CorePointer() = nullptr;
}

// Reduces a company given as text to its bare number, step by step: "db007" in quotes becomes
// db007, then 007, then 7. The quotes must go first, because the prefix is looked for only at the
// very start. The prefix match is case-sensitive, and a text of zeros alone ends up empty, which
// Login treats as no company chosen.
AnsiString NormaliseDatabaseText(const AnsiString& text) {
    std::string s = text.str();
    // The two quotes are removed independently and need not form a pair. A text that is a single
    // quote is already empty after this line, which is why the next one tests for empty again
    // before looking at the last character.
    if (!s.empty() && s.front() == '"') s.erase(0, 1);
    if (!s.empty() && s.back() == '"') s.pop_back();
    if (s.compare(0, 2, "db") == 0) s.erase(0, 2);
    size_t zeros = 0;
    while (zeros < s.size() && s[zeros] == '0') ++zeros;
    // When every character is a zero the start equals the length, for which substr gives an empty
    // text and does not throw.
    return s.substr(zeros);
}

QZCore::QZCore() {
    // Selects the variant from which FillFeatureSwitches takes its base values.
    productId_ = 6;
    cfgFileName_ = "tervix.cfg";
    dbCfgFileName_ = "tervixdb.cfg";
    consoleTitle_ = "Test Console";
    logFileName_ = "tervix.log";
    traceFileName_ = "tervix.trace";
    helpStartPage_ = "index.html";
    msgFolderName_ = "msg";
    skinFolderName_ = "skin";
    docFolderName_ = "doc";
    frameworkTextFile_ = "framekit";
    productTextFile_ = "qz";
    // The pieces are joined into one comma-separated text, so each line except the last must end
    // with a comma; without it two file names would fuse into one.
    toolbarBitmaps_[0] =
        "ok.bmp,cancel.bmp,help.bmp,browse.bmp,fullrange.bmp,select.bmp,select_l.bmp,selectall.bmp,selectall_l.bmp,"
        "deselect.bmp,deselect_r.bmp,deselectall.bmp,deselectall_r.bmp,rowadd.bmp,rowupdate.bmp,rowdel.bmp,"
        "rowcancel.bmp,printer.bmp,printview.bmp,closeform.bmp,helpform.bmp,fileopen.bmp,filesave.bmp";
    toolbarBitmaps_[1] =
        "recsave.bmp,recnew.bmp,reccancel.bmp,recdel.bmp,print.bmp,preview.bmp,recfirst.bmp,recprev.bmp,recnext.bmp,"
        "reclast.bmp,recbrowse.bmp,pagewidth.bmp,pageheight.bmp,pageopt.bmp,newdata.bmp,browsedata.bmp,reports.bmp,"
        "topinfo.bmp,listparams.bmp,basedata.bmp,hirek.bmp,updatelist.bmp,impexp.bmp";
}

void QZCore::FillDisplayFormats(DisplayFormats& formats) {
    // The position is the format's index: 0 to 4 are the first row, 5 is the date, 6 the format
    // after it. Inserting an entry in the middle shifts all later ones. If kDisplayFormatCount
    // grows without new entries here, the rest of the array is null pointers that would be passed
    // to Set.
    static const char* const kFormats[kDisplayFormatCount] = {
        "0.,;-0.,;#", "0.0,;-0.0,;#", "0.00,;-0.00,;#", "0.000,;-0.000,;#", "0.0000,;-0.0000,;#",
        "yyyy.mm.dd", "0.00,;-0.00,;#",
        "0%;-0%;#", "0.0%;-0.0%;#", "0.00%;-0.00%;#", "0.000%;-0.000%;#", "0.0000%;-0.0000%;#",
        "0.,;-0.,;#", "0.0,;-0.0,;#", "0.00,;-0.00,;#", "0.000,;-0.000,;#", "0.0000,;-0.0000,;#",
    };
    for (int i = 0; i < kDisplayFormatCount; ++i) formats.Set(i, kFormats[i]);
}

// The order matters: the variant fills the switches first and the parameters are applied on top,
// so an override wins. params_ is dereferenced and must be set before this is called.
void QZCore::FillFeatureSwitches() {
    FillFeatureSwitchesForVariant(switches_, productId_);
    ApplySwitchOverrides(switches_, *params_);
}

// Works the switches out again on each call, so parameters changed since the last one are taken
// in.
void QZCore::FillGeneralParameters(GeneralParameters& params) {
    FillFeatureSwitches();
    switches_.WriteTo(params);
}

// ---- login --------------------------------------------------------------------------------------

AnsiString QZCore::CompanyListUserId() {
    // The process id is shifted into the upper half before mixing, so process 4660 (hex 1234)
    // flips bits with 12340000. Two processes on one machine thus differ by more than the random
    // number alone.
    std::random_device rd;
    char text[16];
    // The text fills the buffer exactly: 7 characters of prefix, 8 hex digits and the closing zero
    // make 16. A longer prefix needs a larger buffer, otherwise snprintf cuts off digits.
    std::snprintf(text, sizeof text, "listdb-%08x", static_cast<unsigned>(rd() ^ (static_cast<unsigned>(getpid()) << 16)));
    return AnsiString(text);
}

// Null means that the status has no message key of its own; StatusText then goes on to its other
// sources.
const char* QZCore::LoginStatusKey(int status) {
    switch (status) {
        case 2: return "msg_invalid_user";
        case -4: return "msg_invalid_db";
        case -921: return "msg_duplicated_user";
        case -925: return "msg_lockman_noaccess";
        default: return nullptr;
    }
}

// Tries the sources from the most specific to the most general: a message key, the two fixed texts
// about where the data is kept, and last the engine's own error text.
AnsiString QZCore::StatusText(int status) {
    if (const char* key = LoginStatusKey(status)) return GetMessageText(key);
    if (status == kNoInstallationOnServer)
        return "Az adatbázis-szerveren még nincs meg ennek a telepítésnek az adata! Előbb az adatmappát át kell "
               "másolni a szerverre (rdmcopy --from rdm --to pgsql --server ... <adatmappa>), utána indítható a program."_a;
    if (status == S_ONSERVER)
        return "Ennek a telepítésnek az adatai az adatbázis-szerveren vannak, a helyi fájlok félre vannak téve! "
               "Az adatmappa tervix.cfg fájljában kell megadni a szervert (dbsrv_type=pgsql, dbsrv_name, dbsrv_net)."_a;
    return RDMErrorText(status);
}

// FindModule returns an untyped pointer, so the cast relies on "dkmsys" being registered with a
// DKMSysBase instance. On success errorText is left as it was, so callers should look at it only
// after false.
bool QZCore::CheckLogin(const AnsiString& user, const AnsiString& password, AnsiString* errorText) {
    // Without the running users-and-rights module nobody can be checked, so nobody logs in.
    auto* rights = moduleManager_ ? static_cast<DKMSysBase*>(moduleManager_->FindModule("dkmsys")) : nullptr;
    if (!rights) {
        if (errorText) *errorText = GetMessageText("msg_sys_module_fail", 843);
        return false;
    }
    const int status = rights->checkLogin(user.c_str(), password.c_str());
    if (status == 0) return true;
    if (errorText) *errorText = StatusText(status);
    return false;
}

// Besides the company list, the module can put a default login into the login argument. The caller
// therefore empties the user name beforehand, to be able to tell whether one came back.
bool QZCore::GetDbGroups(std::vector<DKYDbGroupInfo>& out, LoginInfo& login, AnsiString* errorText) {
    auto* rights = moduleManager_ ? static_cast<DKMSysBase*>(moduleManager_->FindModule("dkmsys")) : nullptr;
    if (!rights) {
        if (errorText) *errorText = GetMessageText("msg_sys_module_fail", 843);
        return false;
    }
    const int status = rights->getDefaultLogin(out, login);
    if (status == 0) return true;
    if (errorText) *errorText = StatusText(status);
    return false;
}

bool QZCore::WriteUserFile(bool remember, const AnsiString& path, const LoginInfo&) {
    if (remember) {
        // The file keeps no values: only its "login" section.
        ConfigData store;
        store.Open(path, "login");
        try {
            return store.Rename(path);
        } catch (const std::exception&) {
            return false;
        }
    }
    // With remember off, a file that does not exist counts as success, so false means only that an
    // existing file could not be deleted.
    return !sys::FileExists(path) || sys::DeleteFile(path);
}

// Without a manager this returns false and leaves the error text untouched. In Login that case
// never gets this far, because CheckLogin has already failed with a text.
bool QZCore::FinishLogin(AnsiString* errorText) { return moduleManager_ && moduleManager_->OpenUserHome(errorText); }

void QZCore::ReportLoginError(const AnsiString& text) {
    if (text.IsEmpty()) return;
    QueueSystemMessage(text);
    LogLine(1, text);
}

// Takes one of three routes: "skip_appserver" checks the user without opening a session,
// "autologin" uses the start parameters, and otherwise, or after a failed automatic try, the
// dialog loop runs. The routes leave their outcome in result, and the common end alone copies or
// clears the user's data.
int QZCore::Login(MessageboxMachine* sink) {
    int result = kLoginFailed;
    CoreWindowFactory* factory = GetCoreWindowFactory();
    LoginDialog* dialog = factory ? factory->CreateLoginForm(0) : nullptr;
    LoginInfo info;
    const AnsiString userFile = "./qzuser.cfg";
    bool remember = ReadUserFile(userFile, info);

    info.user = ParamText("usr", 63);
    info.password = ParamText("pwd", 63);
    info.database = NormaliseDatabaseText(ParamText("db", 63));
    // The "lang" parameter comes first, then the language already in use if it is at least 1, then
    // the default. If the code lookup gives 0, the automatic login below is not tried.
    int language = HasParam("lang") ? LanguageIdByCode(ParamText("lang", 29).c_str())
                                    : (currentLanguage_ < 1 ? defaultLanguage_ : currentLanguage_);
    info.language = language;

    try {
        if (ParamIs("skip_appserver", "on")) {
            // Without the application server the typed user is still checked: with no running
            // users-and-rights module the check fails and nobody logs in.
            result = kLoginCancelled;
            // This route makes a single attempt and does not loop. Without a dialog it ends as
            // cancelled.
            if (dialog && dialog->ShowModal() == kModalOk) {
                AnsiString code;
                dialog->GetFields(&info.user, &info.password, &info.database, &code, &remember);
                AnsiString error;
                if (CheckLogin(info.user, info.password, &error) && FinishLogin(&error)) {
                    loggedIn_ = true;
                    result = kLoginOk;
                } else {
                    result = kLoginFailed;
                    ReportLoginError(error);
                    if (sink && !error.IsEmpty()) sink->exceptionMsg("Bejelentkezési probléma"_a.c_str(), error.c_str(), "");
                }
            }
        } else {
            if (HasFlagOrKey("autologin") && !info.user.IsEmpty() && !info.password.IsEmpty() &&
                !info.database.IsEmpty() && language != 0) {
                loggedIn_ = false;
                AnsiString error;
                if (!moduleManager_) {
                    ReportLoginError(GetMessageText("msg_sys_module_fail", 843));
                } else if (moduleManager_->Login(info, &error)) {
                    // The check must stand before FinishLogin, which prepares a folder and a log
                    // under the user's name; the short circuit keeps that from happening for a
                    // refused user.
                    if (CheckLogin(info.user, info.password, &error) && FinishLogin(&error)) {
                        loggedIn_ = true;
                        result = kLoginOk;
                    } else {
                        ReportLoginError(error);
                        result = kLoginFailed;
                        // The database session was opened before the user was refused, so it has
                        // to be closed here. A manager Login that fails has already logged itself
                        // out and needs no such call.
                        moduleManager_->Logout(info, nullptr);
                    }
                } else {
                    ReportLoginError(error);
                    result = kLoginFailed;
                }
                // The dialog that follows a failed automatic login asks for the password again.
                if (!loggedIn_) info.password = AnsiString();
            }
            if (mainForm_) mainForm_->ProcessMessages();
            if (!loggedIn_) {
                AnsiString languages;
                GetLanguages(languages);
                const AnsiString keptUser = info.user;
                bool direct = false;
                std::vector<DbGroupInfo> databases;
                bool listed = false;   // the list was read (it may hold no company)
                AnsiString listError;  // why it was not
                // The companies are listed by a session of this start's own user id: starts at the
                // same moment on several workstations never refuse each other's listing.
                auto listCompanies = [&] {
                    // The dialog loop may call this a second time, so nothing from the failed
                    // first reading may remain.
                    databases.clear();
                    listed = false;
                    listError = AnsiString();
                    // The assignment of listing to info further down replaces the user name, so
                    // the typed one is saved to be put back when no default login is found.
                    const AnsiString typed = info.user;
                    const AnsiString listingId = CompanyListUserId();
                    LoginInfo listing = info;
                    listing.user = listingId;
                    if (!moduleManager_ || !moduleManager_->Login(listing, &listError)) return;
                    // Emptied so that a name found here afterwards can only be the default user
                    // supplied by the module, and not the listing id.
                    listing.user = AnsiString();
                    std::vector<DKYDbGroupInfo> groups;
                    if (GetDbGroups(groups, listing, &listError)) {
                        listed = true;
                        for (const auto& g : groups) databases.push_back({g.companyName, AnsiString(g.companyCode), g.companyCode});
                    }
                    // The default login of the installation logs in without the dialog.
                    info = listing;
                    if (!info.user.IsEmpty())
                        direct = true;
                    else
                        info.user = typed;
                    // A listing that worked keeps its session for the login that follows, which
                    // goes on in it under the user's own id.
                    listing.user = listingId;
                    // A session whose list could not be read is logged out under the listing id,
                    // so a repeated reading begins with a new login.
                    if (listed)
                        moduleManager_->KeepListingSession();
                    else
                        moduleManager_->Logout(listing, nullptr);
                };
                info.user = keptUser;
                // Runs before the dialog is shown, since the dialog needs the companies. A failure
                // stays silent at this point; the list is read again when the user tries to log
                // in, and the text of that second failure is the one shown.
                listCompanies();
                // Only a starting value: each way through the loop body sets result again.
                result = kLoginOk;
                do {
                    // Even a default login needs the dialog object, because the loop passes the
                    // fields through it and asks it for the modal result.
                    if (!dialog) {
                        result = kLoginFailed;
                        break;
                    }
                    dialog->SetStyle(false, false, false);
                    const AnsiString title = "Davek Tervix", picture = BuildSkinDir() + "/TervixLogo.ico";
                    dialog->SetProduct(&title, &picture);
                    dialog->SetDatabases(databases, languages);
                    if (info.database.IsEmpty() && !databases.empty()) info.database = databases.front().idText;
                    // The code is null for a language without one; it is turned into an empty text
                    // because SetFields gets the address of a string object.
                    const char* code = LanguageCodeById(language);
                    const AnsiString codeText = code ? code : "";
                    dialog->SetFields(&info.user, &info.password, &info.database, &codeText, &remember);
                    // A default login counts as confirmed without the window being shown, and the
                    // fields are not read back from it below.
                    const int modal = direct ? kModalOk : dialog->ShowModal();
                    if (factory) factory->RepaintLoginFrameForm();
                    if (modal == kModalOk || direct) {
                        if (!direct) {
                            AnsiString typedCode;
                            dialog->GetFields(&info.user, &info.password, &info.database, &typedCode, &remember);
                            language = LanguageIdByCode(typedCode.c_str());
                            if (language == 0) language = defaultLanguage_;
                            info.language = language;
                        }
                        AnsiString error;
                        // No session is opened without a company: a list that could not be read
                        // is read again first.
                        if (!listed && moduleManager_) {
                            // listCompanies overwrites info and may set direct. Both are saved and
                            // put back, so the retry neither loses what the user typed nor
                            // switches to the default login.
                            const LoginInfo typed = info;
                            const bool wasDirect = direct;
                            listCompanies();
                            info = typed;
                            direct = wasDirect;
                            if (!databases.empty()) {
                                dialog->SetDatabases(databases, languages);
                                if (info.database.IsEmpty()) info.database = databases.front().idText;
                            }
                        }
                        if (!moduleManager_) {
                            error = GetMessageText("msg_sys_module_fail", 843);
                            ReportLoginError(error);
                            result = kLoginFailed;
                        } else if (!listed) {
                            error = "A cégek listája nem olvasható be, ezért nem lehet bejelentkezni! Próbálja meg újra; "
                                    "a hiba oka a log/rdmerr.log fájlban olvasható."_a;
                            if (!listError.IsEmpty()) error += "\n" + listError;
                            ReportLoginError(error);
                            result = kLoginFailed;
                        } else if (moduleManager_->Login(info, &error)) {
                            if (CheckLogin(info.user, info.password, &error) && FinishLogin(&error)) {
                                loggedIn_ = true;
                                result = kLoginOk;
                                // Written only after a complete login. The return value is
                                // ignored: failing to write the file does not undo the login.
                                WriteUserFile(remember, userFile, info);
                            } else {
                                loggedIn_ = false;
                                result = kLoginFailed;
                                if (direct) {
                                    direct = false;
                                    // ShowModal has not run for a default login, so the loop
                                    // condition would not find an OK. Setting it by hand brings
                                    // another pass, in which direct is false and the user gets the
                                    // window.
                                    dialog->SetModalResult(kModalOk);
                                }
                                ReportLoginError(error);
                                // listed stays true after this, so the next try goes straight to
                                // the manager's Login without reading the companies again.
                                moduleManager_->Logout(info, nullptr);
                            }
                        } else {
                            result = kLoginFailed;
                            // The same program user working on another workstation is told as such.
                            if (moduleManager_->LastDbStatus() == -921) error = StatusText(-921);
                            ReportLoginError(error);
                        }
                        if (result != kLoginOk) {
                            if (sink && !error.IsEmpty())
                                sink->exceptionMsg("Bejelentkezési probléma"_a.c_str(), error.c_str(), "");
                            const AnsiString empty;
                            dialog->SetFields(nullptr, &empty, nullptr, nullptr, nullptr);
                        }
                    } else {
                        result = kLoginCancelled;
                    }
                } while (dialog->ModalResult() == kModalOk && result != kLoginOk);
            }
        }
    } catch (const ExException& e) {
        // Sets the result to failed even if the exception came after loggedIn_ was set, so the
        // common end clears that flag and the user data.
        result = kLoginFailed;
        QueueSystemMessage(e.FullText());
    }

    if (result == kLoginOk) {
        userName_ = info.user;
        password_ = info.password;
        // An empty password never counts as the initial one, whatever InitialAdminPassword
        // returns.
        initialPassword_ = !info.password.IsEmpty() && info.password == InitialAdminPassword();
        displayUser_ = info.user;
        currentLanguage_ = language;
        // The database text was reduced to digits for this: "12" gives 12. A text that does not
        // start with a number gives 0, the same value as after a failed login.
        dbNumber_ = std::atoi(info.database.c_str());
    } else {
        // A failed or cancelled login leaves nobody logged in.
        loggedIn_ = false;
        initialPassword_ = false;
        userName_ = password_ = displayUser_ = AnsiString();
        dbNumber_ = 0;
    }
    // A listing's session that no login took over (the dialog cancelled) is closed.
    if (moduleManager_ && result != kLoginOk) moduleManager_->DropListingSession();
    // Reached after success, refusal and cancellation alike; the dialog pointer must not be used
    // after this.
    if (factory) factory->ReleaseLoginForm();
    return result;
}

// The manager gets an empty login, as it keeps its own login data. currentLanguage_ is left alone,
// so the next Login starts in the same language unless "lang" is given.
bool QZCore::Logout() {
    if (moduleManager_) moduleManager_->Logout(LoginInfo{}, nullptr);
    loggedIn_ = false;
    initialPassword_ = false;
    userName_ = displayUser_ = password_ = AnsiString();
    return true;
}

// ---- GUI modules ----------------------------------------------------------------------------------

void QZCore::LoadModules() {
    std::vector<AnsiString> names;
    SplitTokens(names, ParamText("modules", 247), ",");
    // Trimmed before sorting, so that "a" and " a" are recognised as the same name.
    for (auto& n : names) n = n.Trim();
    // unique drops only neighbouring duplicates and so needs the sorted order. As a result modules
    // start alphabetically and not as listed: "qb, qa,qb" starts qa, then qb.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    // Held while the modules start; a failed maker only leaves each start on its own.
    ModuleStartShare shared;
    if (ModuleStartShareMaker maker = StartShareMaker(); maker && moduleManager_ && loggedIn_) {
        try {
            shared = maker(*moduleManager_);
        } catch (const std::exception&) {
            shared.reset();
        }
    }
    for (const auto& n : names) {
        // Names are cut to 40 characters. An empty one, as left by a list made only of blanks, is
        // skipped without a message.
        const AnsiString name = n.SubString(1, 40);
        if (name.IsEmpty()) continue;
        // A module that fails is reported by name and the rest are still loaded.
        if (!LoadModule(name, AnsiString()))
            QueueSystemMessage(FormatWithName(GetMessageText("msg_guimod_fail", 855), name));
    }
    // Released here and not at the end of the function, so that the publishing, layout and
    // notification below run without the share.
    shared.reset();
    PublishCentralGui();
    if (mainForm_) mainForm_->Relayout();
    // Comes last, so the modules are told only after all of them have been tried and the layout is
    // done.
    NotifyUIModules(1, nullptr);
}

bool QZCore::UnloadModules() {
    while (!loadedModules_.empty()) {
        // The name is copied because the key belongs to the map entry that unloading removes; a
        // reference would be left dangling. Starting from begin() each time avoids keeping an
        // iterator across the removal. The loop ends only if each call takes its entry out of the
        // map.
        const AnsiString name = loadedModules_.begin()->first;
        UnloadModule(name, AnsiString());
    }
    // With "autoload" set to "off" the system modules are not stopped here and the result is
    // false, so false does not always mean that stopping failed.
    if (!ParamIs("autoload", "off")) return StopSysModules();
    return false;
}
