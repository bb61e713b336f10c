// The invoice module over a freshly prepared data root ("Minta Kft.", company 1) through the real
// services: a module host whose users-and-rights service answers one level, a FormCenter that
// records what the windows would show, and the module started as the core starts it.
#pragma once
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QWidget>
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tervix/db/records/biltosys.h"
#include "platform/sys/codepage.h"
#include "platform/sys/files.h"
#include "platform/sys/literal.h"
#include "platform/vcl/forms.h"
#include "tests/tervix/framekit/fixture.h"
#include "tervix/db/engine/dbwriters.h"
#include "tervix/db/engine/dkysession.h"
#include "tervix/db/engine/rdmdb.h"
#include "tervix/db/records/param.h"
#include "tervix/db/records/penzugy.h"
#include "tervix/services/DBWSzamla.h"
#include "tervix/forms/formcenter.h"
#include "tervix/framework/core/appserver.h"
#include "tervix/forms/defaultdata.h"
#include "tervix/framework/core/dkmsysbase.h"
#include "tervix/framework/core/modulemanager.h"
#include "tervix/framework/services/featureswitches.h"
#include "tervix/modules/szamla/szamladmod.h"
#include "tervix/modules/szamla/szamlamodule.h"
#include "tests/tervix/modules/fixedrights.h"
#include "tests/tervix/db/engine/serverrun.h"

namespace szamlatest {

// Turns code page bytes into UTF-8, so that recorded boxes and failure messages compare with the
// UTF-8 texts of the tests. Callers with a detail that may be null check it first.
inline std::string S(const AnsiString& a) { return sys::ToUtf8(a.view()); }

class TestHost : public ModuleManager {
public:
    explicit TestHost(Appserver* server) : ModuleManager(server, 1) {}
    void* FindModule(const char* name) override {
        // Only "dkmsys" is answered here, every other name goes on to ModuleManager. The address
        // points into the host, so whatever keeps it must be gone before the host is; TearDown
        // resets the module and the center first for this.
        if (name && std::string(name) == "dkmsys") return &rights;
        return ModuleManager::FindModule(name);
    }
    FixedRights rights;
};

// Records the boxes of the windows (UTF-8 lines "kind text|detail") and answers the questions.
class BoxSlots : public FormCenterSlots {
public:
    std::vector<std::string> shown;
    // Answers both askQuestion and askYesNo. The latter only compares it with kAnswerYes, so any
    // other value counts as no.
    int answer = kAnswerYes;
    void add(const std::string& s) { shown.push_back(s); }
    std::string last() const { return shown.empty() ? std::string() : shown.back(); }
    void showTitle(const char*) override {}
    void updateWindowList(DbFormConnector*, const AnsiString&, int) override {}
    // Only the number of the operation is recorded, not its texts.
    void operationFailed(int op, const AnsiString&, const char*) override { add("failed " + std::to_string(op)); }
    bool closeAnswer = true;  // to the lose-data question
    bool confirmClose(const AnsiString&) override {
        add("loseData");
        return closeAnswer;
    }
    // A null detail leaves the part after the bar empty, but the bar stays: text "A" without a
    // detail is recorded as "exception A|".
    void showException(const AnsiString&, const AnsiString& t, const char* d) override {
        add("exception " + S(t) + "|" + (d ? S(d) : ""));
    }
    void showNotImplemented(const AnsiString&, const AnsiString& n) override { add("notimpl " + S(n)); }
    void showAccessDenied(const AnsiString&, const char*) override { add("denied"); }
    void showMustSelect(const AnsiString&, const char*) override { add("mustselect"); }
    void showInsufficientInput(const AnsiString&, const char*) override { add("insufficient"); }
    // Answers yes without leaving a line in shown, unlike confirmClose, which records "loseData"
    // and answers closeAnswer.
    bool askLoseData(const AnsiString&, const char*) override { return true; }
    // Messages and successes are recorded without the bar and the detail, so an expected line must
    // not contain them.
    void showMessage(const AnsiString&, const AnsiString& t, const char*) override { add("message " + S(t)); }
    void showWarning(const AnsiString&, const AnsiString& t, const char* d, const char*) override {
        add("warning " + S(t) + "|" + (d ? S(d) : ""));
    }
    void showError(const AnsiString&, const AnsiString& t, const char* d, const char*) override {
        add("error " + S(t) + "|" + (d ? S(d) : ""));
    }
    void showSuccess(const AnsiString&, const AnsiString& t, const char*, const char*) override { add("success " + S(t)); }
    int askQuestion(const AnsiString&, const AnsiString& t, const char* d, int, int, const char*) override {
        add("question " + S(t) + "|" + (d ? S(d) : ""));
        return answer;
    }
    bool askYesNo(const AnsiString&, const char* t, const char* d) override {
        add("yesno " + (t ? S(t) : "") + "|" + (d ? S(d) : ""));
        return answer == kAnswerYes;
    }
    void showStatus(int, int, int, DbFormConnector*) override {}
    void applyActionSetup(const DatasetActionSetup*) override {}
};

// The row with number 0 closes the table, as SetModuleTable is given the array without a count.
inline const ModuleEntry kModules[] = {
    {103, "FEL", "felugyelet"}, {104, "TOR", "torzs"},   {105, "PAR", "partner"},
    {106, "SZA", "szamla"},     {108, "PEN", "penzugy"}, {111, "KES", "keszlet"}, {0, "", ""},
};

// A UTF-8 text into a record's character array as CP1250, cut to fit and zero-filled.
template <size_t N>
void PutText(char (&to)[N], const char* utf8) {
    // At most N - 1 bytes are copied over the zeros, so the text always ends in a zero: "abcde"
    // into char[4] becomes "abc".
    std::memset(to, 0, N);
    // Converted before it is cut. In CP1250 each letter is one byte, so the cut cannot split an
    // accented letter as it could in UTF-8.
    const std::string cp = sys::FromUtf8(utf8);
    std::memcpy(to, cp.data(), std::min(N - 1, cp.size()));
}

inline void InitWindows() {
    Application->Initialize();
    // Application is shared by the tests of one process; a termination asked for in an earlier
    // test must not carry over into the next.
    Application->ResetTerminated();
}

inline void SaveScreenshot(QWidget* w, const char* name) {
    QDir().mkpath(QString::fromUtf8(TERVIX_SCREENSHOT_DIR));
    // Pending layout and paint events run first, so the picture shows the window's present state.
    // The name is read as Latin-1 and the folder as UTF-8, so names are best kept to ASCII.
    QApplication::processEvents();
    w->grab().save(QString::fromUtf8(TERVIX_SCREENSHOT_DIR) + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
}

// Each test gets its own temporary folder, session, host and FormCenter. The module is not started
// here: a test that needs windows calls Start(), while one that only reads the databases can use
// session directly.
class SzamlaModuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitWindows();
        serverrun::FilesFirst();
        dir = sys::MakePrivateTempFolder("szamlamodul");
        root = dir + "/adat";
        const DataRootPreparation p = PrepareDataRoot(root, AnsiString(TERVIX_SOURCE_DIR) + "/data", "kalmor");
        ASSERT_TRUE(p.ok) << S(p.error);
        // Stands between preparing the root and session.setup, so the session opens only after the
        // move.
        ASSERT_TRUE(serverrun::MoveToServer(root.c_str()));
        std::strcpy(server.GetSettings().dataFolder, root.c_str());
        session.setup(root, "", "INTERNAL");
        // A retry on a busy database waits one millisecond, which keeps the tests quick.
        session.busyRetryPauseMs = 1;
        ASSERT_TRUE(session.open());
        ASSERT_NE(session.openModuleDb(0, 0), nullptr);
        ASSERT_TRUE(session.loadCatalogue());
        {
            // The own company gets the address and tax number without which no document prints.
            RDMDb* sys = session.getModuleDb(0, 0);
            ceg_rec own{};
            int32_t first = 1;
            // The whole record is read first and written back with four fields changed, so the
            // company's other data stay as the sample data left them. The texts are plain ASCII
            // and need no code page conversion.
            ASSERT_EQ(sys->findRead(dbrec::biltosys::K_CEG_CEGKOD, &first, &own), 0);
            std::strcpy(own.iranyitoszam, "1051");
            std::strcpy(own.varos, "Budapest");
            std::strcpy(own.utca, "Nador");
            std::strcpy(own.adoszam, "12345676-2-41");
            ASSERT_EQ(sys->recWrite(&own), 0);
        }
        host = std::make_unique<TestHost>(&server);
        host->SetModuleTable(kModules);
        host->SetDbSession(&session);
        host->GetLoginInfo().database = "1";
        context.productVariant = 6;
        // The first call of SetSwitch, so this is also where the defaults of product 6 get into
        // generalParams. The 6 must agree with productVariant above.
        SetSwitch(7, false);
        context.moduleHost = host.get();
        context.cfgDir = dir;
        context.textDir = dir;
        context.skinDir = AnsiString(TERVIX_SOURCE_DIR) + "/data/skin";
        // The context holds plain pointers to members of the fixture, which therefore have to
        // outlive the module started with it.
        context.messageBoxes = &boxes;
        context.publics = &publics;
        center = std::make_unique<FormCenter>(&shown, nullptr);
        context.formCenter = center.get();
    }
    void TearDown() override {
        // The order matters: windows close and their pending events run while the module and the
        // session still live, then the module, the center and the host go, and the session after
        // them. The folder is removed last, when nothing should be using its files.
        center->closeAll();
        QApplication::processEvents();
        module.reset();
        center.reset();
        host.reset();
        session.closeAll();
        while (session.isOpen()) session.close();
        sys::RemoveDirTree(dir);
    }
    SzamlaGuiModule& Start() {
        module = std::make_unique<SzamlaGuiModule>("szamla");
        // EXPECT, because a fatal assertion cannot stand in a function that returns a value. A
        // failed Init is reported, but the test goes on with the module. Switches that Init should
        // see must be set before this call.
        EXPECT_TRUE(module->Init(context));
        return *module;
    }
    // Feature switches of product 6, with one changed.
    void SetSwitch(int index, bool on) {
        NimbrelComplexity sw;
        sw.ReadFrom(context.generalParams);
        // The defaults are filled in only once. Without the flag a second call would undo the
        // first: a test that turns another switch on would get switch 7 back at its default,
        // although SetUp turned it off.
        if (!switchesSet_) FillFeatureSwitchesForVariant(sw, 6);
        switchesSet_ = true;
        sw.GetSwitch(index) = on ? 1 : 0;
        sw.WriteTo(context.generalParams);
    }
    // Removes the first start's sample pads, registers and payment methods, for the tests that
    // begin with an empty company.
    void RemoveSampleData() {
        int companies[kModuleCount] = {};
        session.moduleCompanies(companies, 1);
        RDMDb* szamla = session.openModuleDb(6, companies[6]);
        RDMDb* penzugy = session.openModuleDb(2, companies[2]);
        RDMDb* param = session.openModuleDb(1, companies[1]);
        ASSERT_TRUE(szamla && penzugy && param);
        DBWSzamla pads(&session);
        pads.AttachSession();
        for (int kind : {1, 8, 64}) {
            // One pad is selected by its kind and its number, which is 1 for all three sample
            // pads.
            SzamlaallomanySelector one(dbw::Long2{kind, 1});
            ASSERT_EQ(pads.DeleteSzamlaallomany(one, true), 0);
        }
        DbRef ref;
        // These selectors name only a record type, so every register and every payment method
        // goes, not just the sample ones. Call this before storing the test's own.
        DbaSelector registers(dbrec::penzugy::BIZADATBAZIS), payments(dbrec::param::FIZETESIMOD);
        EXPECT_EQ(ref.erase(registers, true, nullptr, penzugy), 0);
        EXPECT_EQ(ref.erase(payments, true, nullptr, param), 0);
        // Gives back the three databases opened above; their pointers must not be used after this.
        session.releaseModuleDb(6, companies[6]);
        session.releaseModuleDb(2, companies[2]);
        session.releaseModuleDb(1, companies[1]);
    }
    // Null until Start() has made the module.
    TSzamlaDMod* DMod() { return module ? module->Front()->GetDMod() : nullptr; }
    // Stores the records of one type in one transaction.
    template <class R>
    void PutRecords(RDMDb* db, int type, const std::vector<R>& rows) {
        ASSERT_TRUE(session.beginTrans("fill"));
        // The record type is passed as a number beside the struct, so the caller must see to it
        // that R is the struct of that type.
        for (const R& r : rows) ASSERT_EQ(db->fillNew(type, &r), 0);
        ASSERT_TRUE(session.commitTrans());
    }

    // Members are destroyed in reverse order, so what others point to is declared earlier: server
    // and session before host, shown before center, and context before module.
    AnsiString dir, root;
    Appserver server;
    DKYSession session;
    std::unique_ptr<TestHost> host;
    UIPublicsStore publics;
    RecordingSink boxes;
    BoxSlots shown;
    std::unique_ptr<FormCenter> center;
    UIModuleShared context;
    std::unique_ptr<SzamlaGuiModule> module;
    bool switchesSet_ = false;
};

}  // namespace szamlatest
