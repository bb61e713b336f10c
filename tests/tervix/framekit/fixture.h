// Shared pieces of the core tests: a data root with an empty system and postal-code database, a
// system data service kept in memory, a scripted login dialog, a window factory, a recording
// message-box sink and a main window that records what the core puts into it.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/sys/files.h"
#include "tests/tervix/framework/tempdir.h"
#include "tervix/db/engine/dkysession.h"
#include "tervix/db/engine/rdmsession.h"
#include "tervix/framework/core/appserver.h"
#include "tervix/framework/core/dkmsys.h"
#include "tervix/framework/core/modulemanager.h"
#include "tervix/framework/core/qzcore.h"
#include "tervix/framework/services/corewindows.h"
#include "tervix/framework/services/logging.h"
#include "tervix/framework/services/msgsink.h"
#include "tervix/framework/services/uimodel.h"

// One user of the in-memory system database.
struct FakeUser {
    int id;
    std::string name;
    std::string password;
    int defaultRight;
    int active;
    bool defaultLogin;
};

// The users and rights that the in-memory data service answers with.
struct FakeSystemData {
    std::vector<FakeUser> users;
    std::vector<jogosultsag_rec> rights;
    std::vector<jogosultsag_rec> databaseRights;
    int passwordChecks = 0;
    // The function-local static gives one set of data for the whole process. Services created at
    // different times therefore see the same users, and changes made by one test stay until the
    // data is reset, as LoginTest::SetUp does by assigning a fresh FakeSystemData.
    static FakeSystemData& instance() {
        static FakeSystemData data;
        return data;
    }
};

// Holds no state of its own: each answer is worked out from FakeSystemData::instance() at the
// moment of the call. A test may therefore change users or rights after the core has created its
// service, and the next call sees the change.
class FakeSystemDbService : public SystemDbService {
public:
    void AttachSession(DKYSession*) override {}
    // The counter goes up before the lookup, so attempts with an unknown user or a null password
    // count as well. The active flag plays no part here: an inactive user with the right password
    // still gets true, and callers learn of the inactivity from the record that ReadUser fills.
    bool CheckPassword(const char* shortName, const char* password) override {
        ++FakeSystemData::instance().passwordChecks;
        const FakeUser* u = find(shortName);
        return u && password && u->password == password;
    }
    bool IsDefaultLoginUser(const char* shortName) override {
        const FakeUser* u = find(shortName);
        return u && u->defaultLogin;
    }
    // Returns 0 on success and 2 for an unknown user, in which case out is left untouched. The
    // status 2 is also the one that QZCore::LoginStatusKey maps to msg_invalid_user.
    int ReadUser(const char* shortName, felhasznalo_rec& out) override {
        const FakeUser* u = find(shortName);
        if (!u) return 2;
        out = toRecord(*u);
        return 0;
    }
    // Appends to out without clearing it, so rows already in the caller's vector stay in front.
    int ReadUsers(std::vector<felhasznalo_rec>& out) override {
        for (const auto& u : FakeSystemData::instance().users) out.push_back(toRecord(u));
        return 0;
    }
    // Resolves the short name to the numeric id first, because the rights rows carry only the id.
    // Matching rows are appended to out; a known user without rows gives 0 and adds nothing, while
    // an unknown user gives 2.
    int ReadRights(const char* shortName, std::vector<jogosultsag_rec>& out) override {
        const FakeUser* u = find(shortName);
        if (!u) return 2;
        for (const auto& r : FakeSystemData::instance().rights)
            if (r.felhasznalokod == u->id) out.push_back(r);
        return 0;
    }
    int ReadDatabaseRights(std::vector<jogosultsag_rec>& out) override {
        // Unlike ReadUsers and ReadRights, this assignment replaces whatever out held before.
        out = FakeSystemData::instance().databaseRights;
        return 0;
    }
    // Has the shape that SetSystemDbServiceMaker expects. The session is ignored, since the
    // answers come from memory.
    static std::unique_ptr<SystemDbService> Make(DKYSession&) { return std::make_unique<FakeSystemDbService>(); }

private:
    // The first user with exactly this name wins, and a null name matches nobody. The result
    // points into the users vector, so it must not be kept across a change of that vector.
    static const FakeUser* find(const char* name) {
        for (const auto& u : FakeSystemData::instance().users)
            if (name && u.name == name) return &u;
        return nullptr;
    }
    static felhasznalo_rec toRecord(const FakeUser& u) {
        // Zeroing the record first matters for the strncpy below: it copies at most one byte less
        // than the field holds, so the last byte stays zero and an overlong name is cut but still
        // terminated.
        felhasznalo_rec r{};
        r.felhasznalokod = u.id;
        std::strncpy(r.rovidnev, u.name.c_str(), sizeof r.rovidnev - 1);
        r.defaultjogkod = u.defaultRight;
        r.aktiv = static_cast<int16_t>(u.active);
        return r;
    }
};

// The arguments run module, database, user, level, all plain ints, so a swapped pair compiles
// silently. Right(6, 1, 1, 15) gives user 1 level 15 on module 6 in database 1.
inline jogosultsag_rec Right(int module, int db, int user, int level) {
    jogosultsag_rec r{};
    r.modulkod = module;
    r.adatbaziskod = db;
    r.felhasznalokod = user;
    r.jogkod = level;
    return r;
}

// One answer of the scripted login dialog.
struct LoginStep {
    int modal;
    // An empty user, database or language keeps what the field already shows, as if the person had
    // not touched it. The password is always taken from the step, even when empty.
    std::string user, password, database, language;
};

// Plays one LoginStep per showing. Values set through SetFields stay in the string fields,
// ShowModal lays the step's input over them, and GetFields hands the result back, so a test can
// inspect both what was offered and what was typed.
class ScriptedLogin : public LoginDialog {
public:
    std::deque<LoginStep> steps;
    int shown = 0;
    int modal = kModalNone;
    std::vector<std::string> passwordsSet;  // every password SetFields put into the field
    std::string userField, passwordField, databaseField, languageField;
    std::vector<DbGroupInfo> databases;

    void SetDatabases(const std::vector<DbGroupInfo>& dbs, const AnsiString&) override { databases = dbs; }
    void SetFields(const AnsiString* user, const AnsiString* password, const AnsiString* database,
                   const AnsiString* language, const bool*) override {
        userField = user ? user->str() : userField;
        // A null password empties the field, while a null user, database or language keeps the old
        // value. Each call adds an entry to passwordsSet, null or not, so its indexes count the
        // calls of SetFields.
        passwordField = password ? password->str() : std::string();
        passwordsSet.push_back(passwordField);
        if (database) databaseField = database->str();
        if (language) languageField = language->str();
    }
    // Null pointers are skipped, so a caller may ask for some of the fields only.
    void GetFields(AnsiString* user, AnsiString* password, AnsiString* database, AnsiString* language,
                   bool* remember) override {
        if (user) *user = userField;
        if (password) *password = passwordField;
        if (database) *database = databaseField;
        if (language) *language = languageField;
        if (remember) *remember = true;
    }
    void SetStyle(bool, bool, bool) override {}
    void SetProduct(const AnsiString*, const AnsiString*) override {}
    int ShowModal() override {
        ++shown;
        // An exhausted script answers with cancel, which ends a login that keeps asking after each
        // refusal. Tests can thus script the refused input alone and expect kLoginCancelled.
        if (steps.empty()) return modal = kModalCancel;
        LoginStep s = steps.front();
        steps.pop_front();
        if (!s.user.empty()) userField = s.user;
        passwordField = s.password;
        if (!s.database.empty()) databaseField = s.database;
        if (!s.language.empty()) languageField = s.language;
        return modal = s.modal;
    }
    int ModalResult() override { return modal; }
    void SetModalResult(int result) override { modal = result; }
};

// Hands out the objects that the test put into login and main instead of creating windows. Both
// must outlive their use by the core, and a null pointer is passed on as it is.
class TestFactory : public CoreWindowFactory {
public:
    ScriptedLogin* login = nullptr;  // not owned: the test keeps it
    CoreMainWindow* main = nullptr;
    int loginCreated = 0, loginReleased = 0;
    void CreateMainForm() override {}
    void ReleaseMainForm() override {}
    CoreMainWindow* GetMainForm() override { return main; }
    void* CreateLoginFrameForm() override { return nullptr; }
    void* GetLoginFrameForm() override { return nullptr; }
    void ReleaseLoginFrameForm() override {}
    LoginDialog* CreateLoginForm(int) override {
        ++loginCreated;
        return login;
    }
    LoginDialog* GetLoginForm() override { return login; }
    // Only counts. The dialog stays alive after its release, so its recorded fields can still be
    // checked once Login has returned.
    void ReleaseLoginForm() override { ++loginReleased; }
    void ShowSplash(int, int) override {}
    void ReshowSplash() override {}
    void ReleaseSplash() override {}
    void HideSplash() override {}
    void SetSplashStatus(const AnsiString&) override {}
};

// Records every box; answers with `answer`.
class RecordingSink : public MessageboxMachine {
public:
    struct Box {
        std::string kind, heading, text;
    };
    std::vector<Box> boxes;
    // Shared by all boxes that return a result. The two confirm methods turn it into a bool:
    // confirmLoseData is true for kAnswerOk, confirmYesNo for kAnswerYes.
    int answer = kAnswerOk;
    void exceptionMsg(const char* h, const char* t, const char*) override { add("exception", h, t); }
    void emptyMsg() override {}
    int notImplementedMsg(const char* t) override { return add("notImplemented", "", t); }
    // Only the kind is kept for this box; its number and text are dropped, so tests cannot compare
    // them.
    void accessDeniedMsg(int, const char*) override { add("accessDenied", "", ""); }
    void stdFuncFailedMsg(const char* t, const char*) override { add("stdFuncFailed", "", t); }
    int insufficientInputMsg(const char* t) override { return add("insufficientInput", "", t); }
    int commitFailedMsg(const char* t) override { return add("commitFailed", "", t); }
    bool confirmLoseData(const char*) override { return add("confirmLoseData", "", "") == kAnswerOk; }
    bool confirmYesNo(const char* h, const char* t) override { return add("confirmYesNo", h, t) == kAnswerYes; }
    int insufficientSelectionMsg(const char* t) override { return add("insufficientSelection", "", t); }
    void commitSuccessMsg(const char* t) override { add("commitSuccess", "", t); }
    void queryEmptyMsg(const char* t) override { add("queryEmpty", "", t); }
    int circularFormsMsg(const char* t) override { return add("circularForms", "", t); }
    int notLoadedMsg(const char* t) override { return add("notLoaded", "", t); }
    void featureOffMsg(int, const char* name, const char*) override { add("featureOff", "", name); }
    void mustSelectMsg(int, const char*) override { add("mustSelect", "", ""); }
    int infoBox(const char* h, const char* t, const char*) override { return add("info", h, t); }
    int warningBox(const char* h, const char* t, const char*) override { return add("warning", h, t); }
    int errorBox(const char* h, const char* t, const char*) override { return add("error", h, t); }
    int successBox(const char* h, const char* t, const char*) override { return add("success", h, t); }
    int questionBox(const char* h, const char* t, int, int, const char*) override { return add("question", h, t); }
    bool isShowing() override { return false; }

private:
    // Null texts become empty strings, because building a std::string from a null pointer is
    // undefined.
    int add(const char* kind, const char* h, const char* t) {
        boxes.push_back({kind, h ? h : "", t ? t : ""});
        return answer;
    }
};

// Collects the messages of the main window's log.
class RecordingLog : public MessageMachine {
public:
    std::vector<std::string> lines;
    // The kind becomes a prefix, with 'i' standing in for a zero kind: kind 'e' and text "x" give
    // "e:x", kind 0 gives "i:x". MessageText adds the bare text without a prefix.
    void Message(char kind, const AnsiString& text) override { lines.push_back(std::string(1, kind ? kind : 'i') + ":" + text.str()); }
    void MessageText(const AnsiString& text) override { lines.push_back(text.str()); }
};

// Additions are stored as "module/caption" in actions and entries. Removals go to events and do
// not erase the earlier addition, so the first two lists show what was ever added, not what is
// still present.
class RecordingMainWindow : public CoreMainWindow {
public:
    RecordingLog log;
    RecordingSink sink;
    std::vector<std::string> actions, entries, events;
    int relayouts = 0;
    void AddFuncAction(const UIModuleInfo& m, const UIFuncInfo& f) override { actions.push_back(m.name.str() + "/" + f.caption.str()); }
    void RemoveFuncAction(const UIModuleInfo& m, const UIFuncInfo& f) override { events.push_back("-action " + f.caption.str()); }
    void AddNavigatorEntry(const UIModuleInfo& m, const UIFuncInfo& f) override { entries.push_back(m.name.str() + "/" + f.caption.str()); }
    void RemoveNavigatorEntry(const UIModuleInfo& m, const UIFuncInfo& f) override { events.push_back("-entry " + f.caption.str()); }
    void Relayout() override { ++relayouts; }
    // Both machines are members of the window, so the pointers are valid only as long as the
    // window lives.
    MessageMachine* GetMessageMachine() override { return &log; }
    MessageboxMachine* GetMessageboxMachine() override { return &sink; }
    void SendMessage(unsigned message, int w, int l) override {
        // The three numbers are joined in call order: SendMessage(5, 1, 2) is stored as "5:1:2",
        // in the same list as the removals.
        events.push_back(std::to_string(message) + ":" + std::to_string(w) + ":" + std::to_string(l));
    }
};

// A data root with an empty system and postal-code database and the user template files, the
// current folder moved into it for the test's lifetime.
// The socket folder of the tests' database server (RDM_TEST_PG names its state folder), or
// empty on the files' run.
inline std::string ServerHost() {
    const char* state = std::getenv("RDM_TEST_PG");
    if (!state || !*state) return std::string();
    std::ifstream in(std::string(state) + "/host");
    std::string host;
    // Takes only the first line, without its line end. If the host file cannot be opened the
    // string stays empty, the same result as with the variable unset.
    std::getline(in, host);
    return host;
}

class DataRoot {
public:
    DataRoot() : guard_(dir.path()) {
        // Each database gets a folder of its own name holding its definition, such as
        // biltosys/biltosys.dbd. This form of copy_file throws on failure, so a missing source
        // file stops the fixture from being built.
        for (const char* db : {"biltosys", "irszam"}) {
            const std::string folder = dir / db;
            std::filesystem::create_directories(folder);
            std::filesystem::copy_file(std::string(TERVIX_SOURCE_DIR) + "/data/cat/dbd/" + db + ".dbd",
                                       folder + "/" + db + ".dbd");
        }
        std::filesystem::copy_file(std::string(TERVIX_SOURCE_DIR) + "/data/vista.ctb", dir / "vista.ctb");
        for (const char* f : {"desktop.cfg", "favorites.cfg", "datapref.cfg"}) dir.Write(std::string("cat/user/") + f, "; user settings\n");
        std::filesystem::create_directories(dir / "log");
        std::filesystem::create_directories(dir / "prog");
    }
    // The command-line text of a program in the root's "prog" folder with these arguments.
    std::string CommandLine(const std::string& args) const {
        return "\"" + (dir / "prog/tervix") + "\" -dbdev_path=" + dir.path() + " -logdir=" + (dir / "log") + " " + args;
    }
    // Must stay declared before guard_: members are built in this order, and guard_ is constructed
    // from dir.path(). Destruction runs backwards, so guard_ ends while dir still exists.
    TempDir dir;

private:
    CurrentDirGuard guard_;
};
