// What the end-to-end runs of the program share: finding and running an item of the central
// main menu, the first login, and a fixture with the supervision, master-data, partner, finance
// and stock modules registered on a freshly prepared data root, every message box answered yes.
#pragma once
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include <cstdlib>
#include <fstream>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/sys/codepage.h"
#include "platform/vcl/dialogs.h"
#include "tests/tervix/modules/felugyelet/fixture.h"
#include "tervix/forms/framekitimp.h"
#include "tervix/forms/loginform.h"
#include "tervix/forms/programstart.h"
#include "tervix/forms/qzform.h"
#include "tervix/modules/felugyelet/jelszoform.h"
#include "tervix/modules/keszlet/keszletmodule.h"
#include "tervix/modules/partner/partnermodule.h"
#include "tervix/lists/listconn/szamlalistconnector.h"
#include "tervix/modules/penzugy/penzugymodule.h"
#include "tervix/modules/szamla/szamlamodule.h"
#include "tervix/modules/torzs/torzsmodule.h"
#include "tests/tervix/db/engine/serverrun.h"
#include "vclkit/Messageboxform.h"

// The menu item with `caption` and an action below `parent`, depth first.
inline TActionClientItem* FindMenuItem(TActionClientItem* parent, const AnsiString& caption) {
    for (int i = 0; i < parent->Count(); ++i) {
        TActionClientItem* item = parent->Items(i);
        if (item->ShownCaption() == caption && item->Action) return item;
        if (TActionClientItem* found = FindMenuItem(item, caption)) return found;
    }
    return nullptr;
}

// Runs the main menu's item `caption`; a missing one fails the test and returns false.
inline bool RunMenu(TQZForm* main, const AnsiString& caption) {
    TActionClientItem* item = FindMenuItem(&main->MainMenuBar->Items(), caption);
    EXPECT_NE(item, nullptr) << caption.str();
    if (!item) return false;
    item->Action->Execute();
    QApplication::processEvents();
    return true;
}

// One timer tick of the first login: "tervix" with the shipped password, then the forced password
// change to "fonok12" (phase 0 to 1). True when the tick was this step's (the caller returns).
inline bool FirstLoginStep(bool& typed, int& phase) {
    if (!typed) {
        if (!FrameworkLoginForm || !FrameworkLoginForm->WindowWidget()->isVisible()) return true;
        FrameworkLoginForm->edUsr->SetText("tervix");
        FrameworkLoginForm->edPwd->SetText("kalmor");
        FrameworkLoginForm->btnOk->Click();
        typed = true;
        return true;
    }
    if (phase == 0) {
        if (!JelszoForm || !JelszoForm->IsShownModal()) return true;
        JelszoForm->edRegijelszo->SetText("kalmor");
        JelszoForm->edUjjelszo->SetText("fonok12");
        JelszoForm->edUjjelszo2->SetText("fonok12");
        JelszoForm->btnOk->Click();
        phase = 1;
        return true;
    }
    return false;
}

// Runs the program as it starts from the shipped folder, in `root`: `login` is asked at every
// timer tick of 20 ms, with the run's phase to keep, until it answers false (its windows done);
// then, once `ready` says the modules are up, `road` runs once and the main window closes. A run
// that does not get that far within `patience` ticks fails, naming the phase it was stuck in.
// True when the road ran to its end without a failure of the test.
inline bool RunProgramThrough(const std::string& root, const std::function<bool(int& phase)>& login,
                              const std::function<bool()>& ready, const std::function<void()>& road,
                              int patience = 1000) {
    int phase = 0, waited = 0;
    bool done = false;
    CurrentDirGuard inRoot(root);
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] {
        if (Application->Terminated()) return;
        ADD_FAILURE() << "the main window did not close";
        Application->Terminate();
    });
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [&, timer] {
        auto stop = [&] {
            timer->stop();
            timer->deleteLater();
            if (QZForm) QZForm->Close();
            // A main window that refuses to close (a question left open, a form that keeps its
            // work) ends the run instead of leaving the test waiting.
            watchdog.start(5000);
        };
        if (++waited > patience) {
            ADD_FAILURE() << "stuck in phase " << phase;
            return stop();
        }
        if (login(phase) || !ready()) return;
        timer->stop();
        road();
        done = !::testing::Test::HasFailure();
        stop();
    });
    timer->start(20);
    EXPECT_EQ(RunProgram(AnsiString("\"" + std::string(TERVIX_SOURCE_DIR) + "/data/tervix\"")), 0);
    return done;
}

// The program run from its first login with the password change (FirstLoginStep), `road` once
// `ready` says the modules are up.
inline bool RunAfterFirstLogin(const std::string& root, const std::function<bool()>& ready,
                               const std::function<void()>& road, int patience = 1000) {
    bool typed = false;
    return RunProgramThrough(
        root, [&](int& phase) { return FirstLoginStep(typed, phase) || JelszoForm; }, ready, road, patience);
}

// A later run of the program: `user` logs in with `password` and no password to change (phase 0
// to 1 when typed), `road` once `ready` says the modules are up.
inline bool RunAfterLogin(const std::string& root, const char* user, const char* password,
                          const std::function<bool()>& ready, const std::function<void()>& road, int patience = 1000) {
    return RunProgramThrough(
        root,
        [&](int& phase) {
            if (phase == 1) return false;
            if (!FrameworkLoginForm || !FrameworkLoginForm->WindowWidget()->isVisible()) return true;
            FrameworkLoginForm->edUsr->SetText(user);
            FrameworkLoginForm->edPwd->SetText(password);
            FrameworkLoginForm->btnOk->Click();
            phase = 1;
            return true;
        },
        ready, road, patience);
}

// An office desktop of 1280 x 1024 for the windows and their screenshots, described in `folder`,
// when this process has not made its application object yet (a run of its own, as ctest runs it).
inline void UseOfficeDesktop(const std::string& folder) {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (qApp || std::string(platform ? platform : "") != "offscreen") return;
    const std::string screen = folder + "/screen.json";
    std::ofstream(screen) << R"({"screens": [{"name": "iroda", "x": 0, "y": 0, "width": 1280, "height": 1024,)"
                          << R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";
    setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screen).c_str(), 1);
}

// Every message box shown from now on answered with `answer`, its "title|text" (UTF-8) kept in
// `into`.
inline void RecordMessageBoxes(std::vector<std::string>& into, int answer) {
    SetMessageboxSink([&into, answer](TFormMessagebox& box) {
        auto utf8 = [](const AnsiString& text) { return sys::ToUtf8(std::string_view(text.str())); };
        into.push_back(utf8(box.labTitle->Caption()) + "|" + utf8(box.labBody->Caption()));
        return answer;
    });
}

// The office desktop for every test of the program, whichever test makes the application object
// first: called from a static initializer of the test program, before any test runs.
inline bool UseOfficeDesktopFromTheStart() {
    static const std::string folder =
        (std::filesystem::temp_directory_path() / ("tervix-desktop-" + std::to_string(::getpid()))).string();
    std::error_code e;
    std::filesystem::create_directories(folder, e);
    if (e) return false;
    UseOfficeDesktop(folder);
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    });
    return true;
}

// The five modules registered and the data root "tervix" prepared below a temporary folder.
class ModulesRunFixture : public ::testing::Test {
protected:
    void SetUp() override {
        InitWindows();
        RegisterFelugyeletModule();
        RegisterTorzsModule();
        RegisterPartnerModule();
        RegisterPenzugyModule();
        RegisterKeszletModule();
        serverrun::FilesFirst();
        root = base / "tervix";
        const DataRootPreparation prepared =
            PrepareDataRoot(root.c_str(), (std::string(TERVIX_SOURCE_DIR) + "/data").c_str(), "kalmor");
        ASSERT_TRUE(prepared.ok) << prepared.error.c_str();
        ASSERT_TRUE(serverrun::MoveToServer(root));
        SetMessageboxSink([](TFormMessagebox&) { return kAnswerYes; });
    }
    void TearDown() override {
        SetMessageboxSink(nullptr);
        Application->ResetTerminated();
    }
    TempDir base;
    std::string root;
};

// The whole program as it starts: the five modules and the invoice module with its list connector
// on an office desktop, the data root named in TERVIX_DATA.
class ProgramRunFixture : public ModulesRunFixture {
protected:
    void SetUp() override {
        UseOfficeDesktop(base.path());
        ModulesRunFixture::SetUp();
        if (HasFatalFailure()) return;
        RegisterSzamlaModule();
        RegisterSzamlaListConnector();
        setenv("TERVIX_DATA", root.c_str(), 1);
        // A user folder of its own (the print hand-over file lives there): runs at once in other
        // processes never read each other's print requests.
        const std::string config = base / "config";
        std::filesystem::create_directories(config);
        setenv("TERVIX_CONFIG", config.c_str(), 1);
    }
    void TearDown() override {
        unsetenv("TERVIX_CONFIG");
        unsetenv("TERVIX_DATA");
        ModulesRunFixture::TearDown();
    }
};
