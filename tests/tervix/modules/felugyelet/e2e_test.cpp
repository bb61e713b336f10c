// The program on a fresh data root with the supervision module: the administrator logs in with
// the initial password and must change it first (or is logged out by Escape), keeps the own
// company through the central menu, creates a user with a password, and that user logs in.
#include <QApplication>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>

#include "fixture.h"
#include "platform/sys/literal.h"
#include "tervix/db/datasets/biltosys/cegcds.h"
#include "tervix/db/datasets/biltosys/felhasznalocds.h"
#include "tervix/forms/central/tervixmenuforms.h"
#include "tervix/forms/framekitimp.h"
#include "tervix/forms/programstart.h"
#include "tervix/forms/qzform.h"
#include "tervix/framework/core/qzcore.h"
#include "tervix/modules/felugyelet/adatmentesform.h"
#include "tervix/modules/felugyelet/beallitasokform.h"
#include "tervix/modules/keszlet/keszletmodule.h"
#include "tervix/modules/partner/partnermodule.h"
#include "tervix/modules/szamla/szamlamodule.h"
#include "tervix/modules/torzs/torzsmodule.h"
#include "tervix/modules/felugyelet/cegform.h"
#include "tervix/modules/felugyelet/felhasznaloform.h"
#include "tervix/modules/felugyelet/jelszoform.h"
#include "tervix/services/DBWBiltosys.h"
#include "tervix/services/DBWParam.h"

namespace {

// Searches depth first: an item is tested before its own children, and the children before its
// next sibling. A heading with the wanted caption but no Action is not a match, yet its children
// are still searched. The parent passed in is not tested itself, and null means that nothing below
// it fits.
TActionClientItem* FindMenuItem(TActionClientItem* parent, const AnsiString& caption) {
    for (int i = 0; i < parent->Count(); ++i) {
        TActionClientItem* item = parent->Items(i);
        if (item->Caption == caption && item->Action) return item;
        if (TActionClientItem* found = FindMenuItem(item, caption)) return found;
    }
    return nullptr;
}

// Runs the item's action as a click would, then lets the queued events run so that a window it
// opens exists when the caller looks. The ASSERT leaves just this function when the caption is
// missing, so callers go on and must check the window pointer themselves.
void RunMenu(TQZForm* main, const AnsiString& caption) {
    TActionClientItem* top = &main->MainMenuBar->Items();
    TActionClientItem* item = FindMenuItem(top, caption);
    ASSERT_NE(item, nullptr) << caption.str();
    item->Action->Execute();
    QApplication::processEvents();
}

// Runs the program in-process on its own data root. Tests drive it through Run or
// RunOnCentralPage, and once the program has ended they open a session of their own on the root,
// so they check what was stored and not what a window still shows.
class ProgramRun : public ::testing::Test {
protected:
    void SetUp() override {
        InitWindows();
        RegisterFelugyeletModule();
        root = base / "tervix";
        // The password given here is the one the tests type at the first login, so the two must
        // stay equal.
        const DataRootPreparation prepared =
            PrepareDataRoot(root.c_str(), (std::string(TERVIX_SOURCE_DIR) + "/data").c_str(), "kalmor");
        ASSERT_TRUE(prepared.ok) << prepared.error.c_str();
        // Boxes are answered with 1 at once, since nobody is there to click a modal box away. Each
        // is kept as "title|body".
        SetMessageboxSink([this](TFormMessagebox& box) {
            boxTexts.push_back(box.labTitle->Caption().str() + "|" + box.labBody->Caption().str());
            return 1;
        });
    }
    void TearDown() override {
        // The sink holds this fixture's address, so it has to go before the fixture does.
        SetMessageboxSink(nullptr);
        // Application is shared by the tests of this process, so the mark that one run leaves
        // behind is taken back before the next test runs the program again.
        Application->ResetTerminated();
    }
    // Runs the program in the root; `step` is called from a timer until it answers false. The
    // login window gets `user` and `password` once.
    int Run(const char* user, const char* password, const std::function<bool()>& step) {
        // The working directory picks the data root, while the path in `program` picks the program
        // folder; the two differ here.
        CurrentDirGuard inRoot(root);
        bool typed = false;
        // RunProgram does not return until the program ends, so the test can act just from inside
        // its event loop, which is what the timer is for. The callback refers to locals of Run and
        // of the test; a step must therefore answer false by the time it ends the program.
        auto* timer = new QTimer(qApp);
        QObject::connect(timer, &QTimer::timeout, timer, [&, timer, user, password] {
            // The login window may exist before it is visible, so both are waited for; `typed`
            // then keeps the fields from being filled a second time.
            if (!typed && FrameworkLoginForm && FrameworkLoginForm->WindowWidget()->isVisible()) {
                FrameworkLoginForm->edUsr->SetText(user);
                FrameworkLoginForm->edPwd->SetText(password);
                FrameworkLoginForm->btnOk->Click();
                typed = true;
                return;
            }
            // Until the login is sent the step is not called, so the tick counters in the tests
            // start after it.
            if (!typed) return;
            if (step()) return;
            timer->stop();
            // The timer is inside its own signal here and may not be deleted on the spot.
            timer->deleteLater();
        });
        // At 20 ms a tick, the limit of 500 ticks in the steps gives the program about 10 seconds
        // before the test calls it stuck.
        timer->start(20);
        return RunProgram(AnsiString("\"" + program + "\""));
    }
    // The initial password window, once it shows, gets the initial and a new password: true then.
    static bool ChangeInitialPassword() {
        // The window object can exist before its modal loop runs; answering false then makes the
        // caller try again on the next tick.
        if (!JelszoForm || !JelszoForm->IsShownModal()) return false;
        JelszoForm->edRegijelszo->SetText("kalmor");
        JelszoForm->edUjjelszo->SetText("fonok12");
        JelszoForm->edUjjelszo2->SetText("fonok12");
        JelszoForm->btnOk->Click();
        // True means that OK was clicked, not that the new password was accepted. Callers see the
        // acceptance by JelszoForm becoming null.
        return true;
    }
    // Logs in as the administrator with the initial password, changes it, runs `work` once the
    // central page shows and closes the program; the program's status. `ran`: work was reached.
    int RunOnCentralPage(const std::function<void()>& work, bool& ran) {
        int phase = 0, waited = 0;
        ran = false;
        return Run("tervix", "kalmor", [&] {
            // A program that hangs would keep RunProgram from returning for good. Closing the main
            // window ends the run, and the phase in the message tells where it stopped.
            if (++waited > 500) {
                ADD_FAILURE() << "stuck in phase " << phase;
                if (QZForm) QZForm->Close();
                return false;
            }
            if (phase == 0) {
                if (ChangeInitialPassword()) phase = 1;
                return true;
            }
            // After OK the password window can live on for some ticks, and the central page may
            // come later still, so work waits until the first is gone and the second is there.
            if (JelszoForm || !TervixMenuForm) return true;
            // Set before the call, so that work which gives up early still counts as reached; its
            // own ADD_FAILURE reports the reason.
            ran = true;
            work();
            // Closing the main window is what lets RunProgram return its status to the test. The
            // check is repeated because work may have closed the window already.
            if (QZForm) QZForm->Close();
            return false;
        });
    }
    std::string CompanyName(int32_t id) {
        DKYSession s;
        s.setup(root.c_str(), "", "INTERNAL");
        EXPECT_TRUE(s.open());
        RDMDb* db = s.openModuleDb(0, 0);
        // Zeroed, so a missing database or an unknown code gives an empty name and not leftover
        // bytes.
        ceg_rec c{};
        // The key search makes the found record the current one, and recRead then reads that
        // record. Both calls depend on this order.
        if (db && db->keyFind(dbrec::biltosys::K_CEG_CEGKOD, &id) == 0) db->recRead(c);
        s.closeAll();
        s.close();
        return c.cegnev;
    }
    bool PasswordChecks(const char* user, const char* password) {
        DKYSession s;
        s.setup(root.c_str(), "", "INTERNAL");
        EXPECT_TRUE(s.open());
        EXPECT_NE(s.openModuleDb(0, 0), nullptr);
        DBWBiltosys svc(&s);
        svc.AttachSession(&s);
        // The answer is taken while the session is still open, because the service works on its
        // databases.
        const bool ok = svc.CheckPassword(user, password);
        s.closeAll();
        s.close();
        return ok;
    }

    TempDir base;
    std::string root;
    std::string program = std::string(TERVIX_SOURCE_DIR) + "/data/tervix";   // its folder is the program folder
    std::vector<std::string> boxTexts;
};

// Goes through three phases, at most one per tick: change the password, open the company window,
// then edit the company and add the user. Going back to the event loop between phases gives the
// windows time to open and close.
TEST_F(ProgramRun, TheAdministratorChangesTheInitialPasswordKeepsTheCompanyAndMakesAUser) {
    int phase = 0, waited = 0;
    bool mainShownFirst = false;
    const int status = Run("tervix", "kalmor", [&] {
        if (++waited > 500) {
            ADD_FAILURE() << "stuck in phase " << phase;
            if (QZForm) QZForm->Close();
            return false;
        }
        switch (phase) {
            case 0:  // the password window comes first, modal over the main window
                if (!JelszoForm || !JelszoForm->IsShownModal()) return true;
                // Read before the password is changed, since the main window would be visible
                // afterwards in either case.
                mainShownFirst = QZForm && QZForm->WindowWidget()->isVisible();
                EXPECT_TRUE(JelszoForm->labInitial->Visible());
                if (ChangeInitialPassword()) phase = 1;
                return true;
            case 1:
                if (JelszoForm || !TervixMenuForm) return true;
                EXPECT_FALSE(GetCore()->InitialPasswordInUse());
                RunMenu(QZForm, "Saját cég(ek)"_a);
                // The comma expression reports the failure, closes the program and yields false,
                // which stops the timer.
                if (!CegForm) return ADD_FAILURE() << "no company window", QZForm->Close(), false;
                phase = 2;
                return true;
            case 2: {
                CegForm->edit->Edit();
                CegForm->edit->FieldByName("cegnev")->SetAsString("Kovács és Társa Kft."_a);
                CegForm->edit->FieldByName("varos")->SetAsString("Szeged");
                CegForm->edit->FieldByName("utca")->SetAsString("Kárász"_a);
                // Post puts the row into the window's own data set; the database gets it with the
                // commit below.
                CegForm->edit->Post();
                int reason = 0;
                EXPECT_TRUE(CegForm->getConnector()->commit(reason)) << reason;
                RunMenu(QZForm, "Felhasználók"_a);
                if (!FelhasznaloForm) return ADD_FAILURE() << "no users window", QZForm->Close(), false;
                TFelhasznaloForm& f = *FelhasznaloForm;
                EXPECT_TRUE(f.getConnector()->newRecord());
                f.edit->Edit();
                f.edit->FieldByName("rovidnev")->SetAsString("kata");
                f.edit->FieldByName("felhasznalonev")->SetAsString("Kiss Kata");
                f.edit->FieldByName("defaultjogkod")->SetAsInteger(15);
                f.edit->Post();
                f.btnJelszoClick(nullptr);
                // The password is typed into two plain edit fields and not into the record set, so
                // it has to be there before the commit. The login at the end of the test proves
                // that it was stored.
                f.edPwd1->SetText("titok7");
                f.edPwd2->SetText("titok7");
                EXPECT_TRUE(f.getConnector()->commit(reason)) << reason;
                QZForm->Close();
                return false;
            }
        }
        return false;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(phase, 2);
    EXPECT_TRUE(mainShownFirst);
    EXPECT_TRUE(PasswordChecks("tervix", "fonok12"));
    // The initial password has to fail as well, which shows that it was replaced and not merely
    // joined by a second one.
    EXPECT_FALSE(PasswordChecks("tervix", "kalmor"));
    EXPECT_EQ(CompanyName(1), "Kovács és Társa Kft."_a.str());

    // the new user logs in through the login service, with no password to change
    ScriptedLogin dialog;
    TestFactory factory;
    factory.login = &dialog;
    // The core keeps a pointer to this local factory, so it is set back to null before the test
    // returns.
    SetCoreWindowFactory(&factory);
    dialog.steps = {{kModalOk, "kata", "titok7", "1", "hun"}};
    {
        CurrentDirGuard inRoot(root);
        QZCore* core = GetCore();
        // Here the quoted path lies in the data root, not in the shipped folder that Run uses.
        // Configure, Start and Login must come in this order, and Logout and Shutdown undo them.
        ASSERT_TRUE(core->Configure(("\"" + root + "/tervix\"").c_str()));
        ASSERT_TRUE(core->Start());
        RecordingSink sink;
        EXPECT_EQ(core->Login(&sink), kLoginOk);
        EXPECT_EQ(core->UserName(), "kata");
        EXPECT_FALSE(core->InitialPasswordInUse());
        EXPECT_TRUE(sink.boxes.empty());
        core->Logout();
        core->Shutdown();
    }
    // The core goes first and the factory after it, so the core has its factory for as long as it
    // lives.
    DeleteCore();
    SetCoreWindowFactory(nullptr);
}

TEST_F(ProgramRun, EscapeInTheInitialPasswordWindowLogsOut) {
    bool escaped = false;
    int waited = 0;
    const int status = Run("tervix", "kalmor", [&] {
        if (++waited > 500) {
            ADD_FAILURE() << "no password window";
            if (QZForm) QZForm->Close();
            return false;
        }
        if (!JelszoForm || !JelszoForm->IsShownModal()) return true;
        QTest::keyClick(JelszoForm->WindowWidget(), Qt::Key_Escape);
        escaped = true;
        // No Close follows: Escape alone has to end the program, otherwise RunProgram would not
        // return.
        return false;
    });
    EXPECT_TRUE(escaped);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(QZForm, nullptr) << "the program ended";
    EXPECT_TRUE(PasswordChecks("tervix", "kalmor")) << "nothing stored";
}

TEST_F(ProgramRun, TheAdministratorChangesAnOperatingParameterThroughTheCentralMenu) {
    // the program with the modules whose parameters the window keeps
    RegisterTorzsModule();
    RegisterPartnerModule();
    RegisterSzamlaModule();
    RegisterKeszletModule();
    bool ran = false;
    const int status = RunOnCentralPage([&] {
        RunMenu(QZForm, "Működési paraméterek"_a);
        // RunMenu cannot stop this lambda, so the window is checked here. After the return
        // RunOnCentralPage still closes the program.
        if (!BeallitasokForm) {
            ADD_FAILURE() << "no parameters window";
            return;
        }
        TBeallitasokForm& f = *BeallitasokForm;
        EXPECT_TRUE(f.WindowWidget()->isVisible());
        QWidget* w = f.WindowWidget();
        f.pageCfg->SetActivePage(f.sheetMukodes);
        SaveScreenshot(w, "parameters_mukodes");
        f.pageCfg->SetActivePage(f.sheetSzamla);
        SaveScreenshot(w, "parameters_szamlazas");
        f.pageCfg->SetActivePage(f.sheetKeszlet);
        SaveScreenshot(w, "parameters_keszlet");
        // Back to the first page before editing; the other pages were turned up for their
        // pictures.
        f.pageCfg->SetActivePage(f.sheetMukodes);
        TClientDataSet* s = f.Settings();
        s->Edit();
        s->FieldByName("mennyisegprec")->SetAsInteger(3);
        s->Post();
        int reason = 0;
        EXPECT_TRUE(f.getConnector()->commit(reason)) << reason;
    }, ran);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(ran);
    DKYSession s;
    ASSERT_NE(OpenCompanyParamDb(s, root), nullptr);
    DBWParam param(&s);
    // Starts at 0, so the 3 expected below can come from the stored parameter alone, here number 4
    // of group 1.
    int decimals = 0;
    EXPECT_EQ(param.GetParamInt(decimals, 1, 4, true), 0);
    EXPECT_EQ(decimals, 3);
    s.closeAll();
    s.close();
}

// While the backup window is open the other modules have let their databases go; closing it
// gives them back.
TEST_F(ProgramRun, TheBackupWindowReleasesTheOtherModulesDatabasesUntilItCloses) {
    RegisterPartnerModule();
    // closing the window writes its settings into the program folder's "cfg": a copy of the
    // shipped folder serves as the program folder
    const std::string copy = base / "program";
    std::filesystem::copy(std::string(TERVIX_SOURCE_DIR) + "/data", copy, std::filesystem::copy_options::recursive);
    // Run reads this member when it starts the program, so it must be changed before that.
    program = copy + "/tervix";
    // Answers null for a name that is not loaded. It asks the running core, so it is of use just
    // inside the work below.
    auto loaded = [](const char* name) {
        const auto& modules = GetCore()->LoadedModules();
        auto it = modules.find(name);
        return it == modules.end() ? nullptr : it->second.module;
    };
    bool ran = false;
    const int status = RunOnCentralPage([&] {
        auto* module = dynamic_cast<ShellGuiModule*>(loaded("partner"));
        auto* supervision = dynamic_cast<FelugyeletGuiModule*>(loaded("felugyelet"));
        // A dynamic_cast of null is null, so this catches a module that is not loaded as well as
        // one of another type.
        if (!module || !supervision) {
            ADD_FAILURE() << "modules missing";
            return;
        }
        // The starting state: without a data module here, the null seen while the backup window is
        // open would prove nothing.
        EXPECT_NE(module->GetDMod(), nullptr);
        // what the central module's "Adatbázisok" link calls
        EXPECT_TRUE(supervision->Front()->CallFunc(8, nullptr));
        QApplication::processEvents();
        if (!AdatmentesForm) {
            ADD_FAILURE() << "no backup window";
            return;
        }
        EXPECT_TRUE(AdatmentesForm->WindowWidget()->isVisible());
        EXPECT_EQ(module->GetDMod(), nullptr);
        AdatmentesForm->Close();
        // The close may leave work in the event queue, so the queue is emptied before the data
        // module is looked for again.
        QApplication::processEvents();
        EXPECT_NE(module->GetDMod(), nullptr);
    }, ran);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(program).parent_path() / "cfg" / "felugyelet.cfg"));
}

}  // namespace
