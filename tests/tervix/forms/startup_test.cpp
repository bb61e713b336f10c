// The program's start-up on a data root with a system database: splash, login window, main
// window, and the ends of the run (normal close, a cancelled login, a failed login).
#include <gtest/gtest.h>

#include "platform/vcl/dbclient.h"

#include <QApplication>
#include <QTimer>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/sys/literal.h"
#include "tests/tervix/framekit/fixture.h"
#include "systemdb.h"
#include "testutil.h"
#include "tervix/db/engine/rdmdb.h"
#include "tervix/db/records/biltosys.h"
#include "tervix/forms/dbbaseform.h"
#include "tervix/forms/framekitimp.h"
#include "tervix/forms/programstart.h"
#include "tervix/forms/defaultdata.h"
#include "tervix/services/DBWBiltosys.h"

namespace {

using namespace dbrec::biltosys;

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitWindows();
        Fill();
    }
    void TearDown() override {
        SetMessageboxSink(nullptr);
        Application->ResetTerminated();
    }
    // The administrator "tervix" with a hashed password, one company.
    void Fill() { FillAdministrator(root.dir.path()); }
    // Acts on the windows as a user would, from the event loop.
    void Script(std::function<bool()> step) {
        auto* timer = new QTimer(qApp);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, step] {
            if (step()) timer->deleteLater();
        });
        timer->start(20);
    }
    int Run(const std::string& args) { return RunProgram(AnsiString(root.CommandLine("-sys_modules=dkmsys " + args))); }
    static bool LoginShown() { return FrameworkLoginForm && FrameworkLoginForm->WindowWidget()->isVisible(); }
    // Types user and password into the login window and presses its OK button.
    static void LogIn(const char* user, const char* password) {
        FrameworkLoginForm->edUsr->SetText(user);
        FrameworkLoginForm->edPwd->SetText(password);
        FrameworkLoginForm->btnOk->Click();
    }

    DataRoot root;
};

TEST_F(StartupTest, LoginThenMainWindowThenCloseEndsWithZero) {
    bool splashSeen = false, typed = false, mainSeen = false;
    AnsiString userLabel;
    std::vector<std::string> printers;
    int selectedPrinter = -1;
    Script([&] {
        if (SplashForm && SplashForm->WindowWidget()->isVisible()) splashSeen = true;
        if (!typed && LoginShown()) {
            EXPECT_FALSE(QZForm->WindowWidget()->isVisible()) << "the main window waits for the login";
            SaveScreenshot(FrameworkLoginForm->WindowWidget(), "startup_login");
            LogIn("tervix", "kalmor");
            typed = true;
            return false;
        }
        if (typed && QZForm && QZForm->WindowWidget()->isVisible() && !QZForm->startingUp) {
            mainSeen = true;
            userLabel = QZForm->labUser->Caption();
            for (int i = 0; i < QZForm->cbPrinters->Items().Count(); ++i)
                printers.push_back(QZForm->cbPrinters->Items().Strings(i).str());
            selectedPrinter = QZForm->cbPrinters->ItemIndex();
            SaveScreenshot(QZForm->WindowWidget(), "startup_mainwindow");
            QZForm->Close();
            return true;
        }
        return false;
    });
    EXPECT_EQ(Run(""), 0);
    EXPECT_TRUE(splashSeen);
    EXPECT_TRUE(typed);
    EXPECT_TRUE(mainSeen);
    EXPECT_GT(userLabel.Pos("tervix"), 0) << userLabel;
    // The print toolbar offers the PDF printer the jobs print to, after the installed ones, and
    // a printer is chosen.
    ASSERT_FALSE(printers.empty());
    EXPECT_EQ(printers.back(), "PDF");
    EXPECT_EQ(std::count(printers.begin(), printers.end(), "PDF"), 1);
    EXPECT_GE(selectedPrinter, 0);
    EXPECT_EQ(GetFramekitPublicImp(), nullptr) << "the factory is gone after the run";
    EXPECT_EQ(GetCoreWindowFactory(), nullptr);
}

// A first start on the data folder the program prepares: the program runs in it with nothing
// on its command line but its own path, and the administrator logs in with the initial password
// into the first company.
TEST_F(StartupTest, TheAdministratorLogsInOnAFreshlyPreparedDataFolder) {
    TempDir fresh;
    const std::string data = fresh / "tervix";
    ASSERT_TRUE(PrepareDataRoot(data.c_str(), (std::string(TERVIX_SOURCE_DIR) + "/data").c_str(), "kalmor").created);
    CurrentDirGuard cwd(data);
    bool typed = false, mainSeen = false;
    Script([&] {
        if (!typed && LoginShown()) {
            LogIn("tervix", "kalmor");
            typed = true;
            return false;
        }
        if (typed && QZForm && QZForm->WindowWidget()->isVisible() && !QZForm->startingUp) {
            mainSeen = true;
            EXPECT_GT(QZForm->labUser->Caption().Pos("tervix"), 0) << QZForm->labUser->Caption().c_str();
            EXPECT_GT(QZForm->labUser->Caption().Pos("Minta Kft."), 0) << "the first company is open";
            SaveScreenshot(QZForm->WindowWidget(), "default_mainwindow");
            QZForm->Close();
            return true;
        }
        return false;
    });
    EXPECT_EQ(RunProgram(AnsiString(("\"" + (fresh / "prog/tervix") + "\"").c_str())), 0);
    EXPECT_TRUE(typed);
    EXPECT_TRUE(mainSeen);
    EXPECT_TRUE(std::filesystem::exists(data + "/user/tervix")) << "the administrator's own folder";
}

// A data form of the first company, open while the company is switched.
class CompanyForm;
CompanyForm* OpenCompanyForm = nullptr;
class CompanyForm : public TDbBaseForm {
public:
    explicit CompanyForm(TComponent* owner) : TDbBaseForm(owner, &OpenCompanyForm) { SetCaption("Partnerek"); }
    ~CompanyForm() override { DoDestroy(); }
};

TEST_F(StartupTest, SwitchingTheCompanyRestartsTheCoreAndLogsInAgain) {
    int logins = 0;
    bool switched = false;
    Script([&] {
        if (LoginShown()) {
            ++logins;
            if (logins == 1) {
                LogIn("tervix", "kalmor");
            } else {
                EXPECT_TRUE(switched);
                EXPECT_NE(GetFramekitPublicImp()->GetLoginFrameForm(), nullptr) << "the background is back";
                // The first company's forms went with its core: none is left open or registered.
                EXPECT_EQ(OpenCompanyForm, nullptr);
                EXPECT_TRUE(QZForm->formCenter->connectors().empty());
                FrameworkLoginForm->btnCancel->Click();
                return true;
            }
            return false;
        }
        if (!switched && logins == 1 && QZForm && QZForm->WindowWidget()->isVisible() && !QZForm->startingUp) {
            if (!OpenCompanyForm) {
                OpenCompanyForm = new CompanyForm(QZForm);
                OpenCompanyForm->Show();
                return false;
            }
            if (QZForm->formCenter->connectors().empty()) return false;  // registered at its first show
            switched = true;
            PostMessage(QZForm->Handle(), WM_MAIN_STARTUP, 2, 0);
        }
        return false;
    });
    EXPECT_EQ(Run(""), 0);
    EXPECT_EQ(logins, 2);
    EXPECT_EQ(OpenCompanyForm, nullptr);
}

TEST_F(StartupTest, AWrongPasswordIsShownAndCancelQuits) {
    int boxes = 0, logins = 0;
    SetMessageboxSink([&](TFormMessagebox&) {
        ++boxes;
        return 1;
    });
    Script([&] {
        if (!LoginShown()) return false;
        ++logins;
        if (logins == 1) {
            LogIn("tervix", "rossz");
            return false;
        }
        FrameworkLoginForm->btnCancel->Click();
        return true;
    });
    EXPECT_EQ(Run(""), 0);
    EXPECT_GE(logins, 2) << "the dialog comes back after the refusal";
    EXPECT_EQ(boxes, 1);
}

TEST_F(StartupTest, AFailedStartLeavesTheMainWindowWithItsMessages) {
    std::vector<AnsiString> lines;
    std::vector<AnsiString> headings;
    AnsiString body;
    SetMessageboxSink([&](TFormMessagebox& box) {
        headings.push_back(box.labTitle->Caption());
        body = box.labBody->Caption();
        SaveScreenshot(box.WindowWidget(), "startup_failed_box");
        return 1;
    });
    Script([&] {
        if (!QZForm || !QZForm->WindowWidget()->isVisible()) return false;
        TClientDataSet* log = QZForm->messageLog;
        for (log->First(); !log->Eof(); log->Next()) lines.push_back(log->FieldByName("text")->AsString());
        log->First();
        SaveScreenshot(QZForm->WindowWidget(), "startup_failed");
        QZForm->Close();
        return true;
    });
    const std::string args = "-sys_modules=nincsilyen";
    EXPECT_EQ(RunProgram(AnsiString(root.CommandLine(args))), 1) << "a failed start-up ends with a non-zero status";
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Indítási feltétel nem teljesül!"_a), lines.end());
    EXPECT_EQ(headings, std::vector<AnsiString>{"Indítási feltétel nem teljesül!"_a});
    // The box names the data folder to check, and speaks of nothing this system does not have.
    EXPECT_GT(body.Pos(root.dir.path().c_str()), 0) << body.c_str();
    EXPECT_EQ(body.LowerCase().Pos("windows"), 0) << body.c_str();
}

// A program log that cannot be written (in a folder that is not there, a link to another file
// of the user's put at its name) does not stop the start: the login window comes, and what the link names is
// neither written nor given other rights.
TEST_F(StartupTest, ALogThatCannotBeOpenedDoesNotStopTheStart) {
    const std::string victim = root.dir.Write("sajat.txt", "a felhasznalo fajlja");
    ::chmod(victim.c_str(), 0600);
    struct Case {
        const char* name;
        std::string log;
        bool link;
    };
    const Case cases[] = {
        {"in a folder that is not there", root.dir / "nincs/naplo.log", false},
        {"a link to another file", root.dir / "naplo.log", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string& log = c.log;
        if (c.link) std::filesystem::create_symlink(victim, log);
        bool shown = false;
        Script([&] {
            if (!LoginShown()) return false;
            shown = true;
            FrameworkLoginForm->btnCancel->Click();
            return true;
        });
        EXPECT_EQ(Run("-logfile=" + log), 0);
        EXPECT_TRUE(shown) << "the login window";
        Application->ResetTerminated();
        EXPECT_EQ(root.dir.Read("sajat.txt"), "a felhasznalo fajlja");
        struct stat st {};
        ASSERT_EQ(::stat(victim.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0600u);
        std::filesystem::remove(log);
    }
}

// A settings file of binary garbage ends the start at once with a box that names it, before any
// login is tried.
TEST_F(StartupTest, ASettingsFileOfGarbageStopsTheStartNamingTheFile) {
    static const char garbage[] = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x01\0servername=lockmgr";
    const std::string file = root.dir.Write("tervix.cfg", std::string(garbage, sizeof garbage - 1));
    std::vector<std::string> shown;
    SetMessageboxSink([&](TFormMessagebox& box) {
        shown.push_back(box.labTitle->Caption().str() + "|" + box.labBody->Caption().str());
        SaveScreenshot(box.WindowWidget(), "startup_bad_settings_box");
        return 1;
    });
    EXPECT_EQ(Run(""), 1);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].rfind("Indítási probléma!|"_a.str(), 0), 0u) << shown[0];
    EXPECT_NE(shown[0].find(file), std::string::npos) << shown[0];
    EXPECT_EQ(FrameworkLoginForm, nullptr) << "no login is offered";
}

}  // namespace
