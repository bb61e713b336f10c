// The supervision module on a freshly prepared data root (the administrator "tervix" with the
// initial password, the company "Minta Kft." with its databases): a host that hands the module the
// login's session and a users-and-rights service of a chosen right level, a recording box sink,
// and the module built and attached as the core builds it.
#pragma once
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/sys/files.h"
#include "platform/vcl/forms.h"
#include "tests/packedvalue.h"
#include "tests/tervix/framekit/fixture.h"
#include "tests/tervix/forms/testutil.h"
#include "tervix/db/engine/dkysession.h"
#include "tervix/db/engine/rdmdb.h"
#include "tervix/db/records/biltosys.h"
#include "tervix/framework/core/appserver.h"
#include "tervix/forms/defaultdata.h"
#include "tervix/framework/core/dkmsysbase.h"
#include "tervix/forms/formcenter.h"
#include "tervix/framework/core/modulemanager.h"
#include "tervix/framework/services/featureswitches.h"
#include "tervix/modules/felugyelet/felugyeletdmod.h"
#include "tervix/modules/felugyelet/felugyeletmodule.h"
#include "tests/tervix/modules/fixedrights.h"
#include "tests/tervix/db/engine/serverrun.h"

// A module host over an outside session and the rights above.
class TestHost : public ModuleManager {
public:
    // The rights are borrowed and not owned, so they must outlive the host.
    TestHost(Appserver* server, FixedRights* rights) : ModuleManager(server, 1), rights_(rights) {}
    void* FindModule(const char* name) override {
        // The pointer is turned into DKMSysBase* before it becomes void*, because a caller that
        // casts the void* back to that type needs the address of exactly that base. Other names go
        // on to the real module manager.
        if (name && std::strcmp(name, "dkmsys") == 0) return static_cast<DKMSysBase*>(rights_);
        return ModuleManager::FindModule(name);
    }

private:
    FixedRights* rights_;
};

// Records what the data forms show through FormCenter.
class FormSlots : public FormCenterSlots {
public:
    // One line per call in order of arrival: the kind, then the text, and for warnings and errors
    // a bar and the detail, as in "error text|detail". Calls with an empty body below leave no
    // trace here.
    std::vector<std::string> calls;
    void add(const std::string& s) { calls.push_back(s); }
    void showTitle(const char*) override {}
    void updateWindowList(DbFormConnector*, const AnsiString&, int) override {}
    void operationFailed(int op, const AnsiString&, const char*) override { add("failed " + std::to_string(op)); }
    // Agrees at once, as askLoseData does, so a window closes without a question.
    bool confirmClose(const AnsiString&) override { return true; }
    void showException(const AnsiString&, const AnsiString& text, const char*) override { add("exception " + text.str()); }
    void showNotImplemented(const AnsiString&, const AnsiString&) override { add("notimpl"); }
    void showAccessDenied(const AnsiString&, const char*) override { add("denied"); }
    void showMustSelect(const AnsiString&, const char*) override {}
    void showInsufficientInput(const AnsiString&, const char*) override {}
    bool askLoseData(const AnsiString&, const char*) override { return true; }
    void showMessage(const AnsiString&, const AnsiString& text, const char*) override { add("message " + text.str()); }
    void showWarning(const AnsiString&, const AnsiString& text, const char* d, const char*) override {
        // A null detail becomes an empty one, since a std::string cannot be built from null.
        add("warning " + text.str() + "|" + (d ? d : ""));
    }
    void showError(const AnsiString&, const AnsiString& text, const char* d, const char*) override {
        add("error " + text.str() + "|" + (d ? d : ""));
    }
    void showSuccess(const AnsiString&, const AnsiString& text, const char*, const char*) override {
        add("success " + text.str());
    }
    int askQuestion(const AnsiString&, const AnsiString& text, const char*, int, int, const char*) override {
        add("question " + text.str());
        // The value in `answer` comes back whatever default or buttons the caller offered. A test
        // that wants another path sets it before the call.
        return answer;
    }
    bool askYesNo(const AnsiString&, const char* text, const char*) override {
        add(std::string("yesno ") + (text ? text : ""));
        return answer == kAnswerYes;
    }
    void showStatus(int, int, int, DbFormConnector*) override {}
    void applyActionSetup(const DatasetActionSetup*) override {}
    int answer = kAnswerYes;
};

// Opens a session of its own (another task) on the root and the parameter database of company 1
// in it; null when either does not open.
inline RDMDb* OpenCompanyParamDb(DKYSession& s, const std::string& root) {
    s.setup(root.c_str(), "", "INTERNAL");
    // A busy database is tried again after 1 ms, which keeps a test with two sessions from waiting
    // long.
    s.busyRetryPauseMs = 1;
    // The system database and the catalogue come first, because the lookup below depends on them.
    // On null the session may be partly open; the caller owns it and does the closing.
    if (!s.open() || !s.openModuleDb(0, 0) || !s.loadCatalogue()) return nullptr;
    int companies[kModuleCount] = {};
    s.moduleCompanies(companies, 1);
    // The array is indexed by module. The entry of module 1 names the company whose parameter
    // database serves company 1, so it is looked up and not taken to be 1.
    return s.openModuleDb(1, companies[1]);
}

// One prepared root per test program, copied for every test.
inline const std::string& PreparedRootTemplate() {
    // Both statics live until the process ends, so the template stays on disk for the later tests,
    // and the first caller alone pays for the preparation.
    static std::string path;
    static TempDir dir;
    if (path.empty()) {
        // The path is set before the preparation, so a failure is reported once and the
        // preparation is not repeated.
        path = dir / "root";
        const DataRootPreparation r = PrepareDataRoot(path.c_str(), (std::string(TERVIX_SOURCE_DIR) + "/data").c_str(), "kalmor");
        EXPECT_TRUE(r.ok) << r.error.str();
    }
    return path;
}

// Builds everything the module needs but does not start it. A test calls Start itself, after it
// has changed the rights, switches, variant or files that the module is to find.
class FelugyeletFixture : public ::testing::Test {
protected:
    void SetUp() override {
        InitWindows();
        formCenter = std::make_unique<FormCenter>(&formSlots);
        serverrun::FilesFirst();
        root = dir / "root";
        // Every test gets its own copy and can write to it without touching the template.
        std::filesystem::copy(PreparedRootTemplate(), root, std::filesystem::copy_options::recursive);
        ASSERT_TRUE(serverrun::MoveToServer(root));
        OpenSession();
        host = std::make_unique<TestHost>(&server, &rights);
        // The host gets a bare pointer, so TearDown drops the host before it closes the session.
        host->SetDbSession(session.get());
        host->GetLoginInfo().database = "1";
        host->GetUserDbSession().user = "tervix";
        // With variant 6 the module builds no menu; the test for variant 7 changes this before
        // Start.
        context.productVariant = 6;
        context.moduleHost = host.get();
        context.cfgDir = (dir / "cfg").c_str();
        context.textDir = (dir / "msg").c_str();
        context.userCfgDir = (dir / "user").c_str();
        context.skinDir = AnsiString(TERVIX_SOURCE_DIR) + "/data/skin";
        context.messageBoxes = &boxes;
        SetSwitches(true);
    }
    void TearDown() override {
        // The module goes first because it works through the host, the box sink and the session.
        // The session closes last, and it can be null when SetUp stopped early.
        module.reset();
        formCenter.reset();
        host.reset();
        if (session) {
            session->closeAll();
            session->close();
        }
    }
    void OpenSession() {
        session = std::make_unique<DKYSession>();
        session->setup(root.c_str(), "", "INTERNAL");
        ASSERT_TRUE(session->open());
        ASSERT_NE(session->openModuleDb(0, 0), nullptr);
        ASSERT_TRUE(session->loadCatalogue());
    }
    // The feature switches of this program, with "Jogosultsagok" (2) as asked.
    void SetSwitches(bool rightsOn, int off = -1, int on = -1) {
        NimbrelComplexity s;
        // The starting values are those of variant 6 even when a test has set
        // context.productVariant to 7.
        FillFeatureSwitchesForVariant(s, 6);
        s.GetSwitch(2) = rightsOn ? 1 : 0;
        // An index of -1 leaves the switches alone. SetSwitches(true, 1) gives the set of variant
        // 6 with switch 2 on and switch 1 off. If both arguments name the same switch, it ends up
        // on.
        if (off >= 0) s.GetSwitch(off) = 0;
        if (on >= 0) s.GetSwitch(on) = 1;
        // The result goes into the context that Init receives, so a test restarts the module after
        // changing a switch.
        s.WriteTo(context.generalParams);
    }
    FelugyeletGuiModule& Start() {
        // Reset a running module before calling this again: the assignment would construct the new
        // one while the old one still exists, and the module has a single global instance.
        module = std::make_unique<FelugyeletGuiModule>("");
        EXPECT_TRUE(module->Init(context));
        return *module;
    }
    FelugyeletGuiFront& Front() { return *module->Front(); }
    // Valid just while the data module exists. After notification 4 it is null, so tests ask
    // Front().GetDMod() then.
    TFelugyeletDMod& DMod() { return *module->Front()->GetDMod(); }
    RDMDb* SystemDb() { return session->getModuleDb(0, 0); }
    std::vector<std::string> BoxKinds() const {
        std::vector<std::string> out;
        for (const auto& b : boxes.boxes) out.push_back(b.kind);
        return out;
    }

    // Members are destroyed in reverse order, so the directory declared first outlasts the
    // session, the host and the module that use its files.
    TempDir dir;
    std::string root;
    std::unique_ptr<DKYSession> session;
    Appserver server;
    FixedRights rights;
    std::unique_ptr<TestHost> host;
    RecordingSink boxes;
    FormSlots formSlots;
    std::unique_ptr<FormCenter> formCenter;
    UIModuleShared context;
    std::unique_ptr<FelugyeletGuiModule> module;
};
