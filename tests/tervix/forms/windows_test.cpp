// The login window's fields, the window factory's slots and the splash, the main window's
// placement, record toolbar, menus, formatting, close refusal and feedback mail.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include "platform/sys/codepage.h"
#include "platform/sys/files.h"
#include "platform/sys/format.h"
#include "platform/sys/literal.h"
#include "platform/vcl/shell.h"
#include "testutil.h"
#include "tervix/forms/central/helpdocument.h"
#include "tervix/forms/framekitimp.h"
#include "vclkit/Msgbox.h"

namespace {

// Common ground of the window tests: each starts from the skin of the source tree and a reset
// application. The shell hook, the message-box sink and the screen resolution are program-wide, so
// what one test sets there would reach the next unless it is undone at the end.
class Windows : public ::testing::Test {
protected:
    void SetUp() override { InitWindows(); }
    // Runs after a failed ASSERT too, when a test has left early without its own clean-up. The
    // hooks hold references to locals of the test body, so they must not outlive it.
    void TearDown() override {
        vcl::SetShellOpenHook(nullptr);
        SetMessageboxSink(nullptr);
        // Takes back the 120 set by the toolbar test, so that windows of later tests are not
        // scaled by it.
        Screen->SetPixelsPerInch(0);
        QApplication::processEvents();
    }
};

// The keys 11 to 13 differ from the positions 1 to 3, so a mix-up of key and position shows in the
// results.
std::vector<LoginDbChoice> ThreeDbs() {
    return {{"11", "Alfa Kft."}, {"12", "Béta Bt."_a}, {"13", "Gamma Zrt."}};
}

TEST_F(Windows, LoginWindowSelectsTheDatabaseAndReadsTheFields) {
    TLoginForm login(nullptr, nullptr, nullptr);
    login.SetStyle(false, false, false);
    const auto dbs = ThreeDbs();
    login.SetDatabases(&dbs, "hun,eng");
    login.SetFields("tervix", nullptr, "12", "hun", nullptr);
    // The key "12" selects the second entry, and the caption begins with the position in the list,
    // 2, not with the key.
    EXPECT_EQ(login.labDb->Caption(), "2 - Béta Bt."_a);
    AnsiString user, pwd, db, lang;
    // Starts as true so that the EXPECT_FALSE below proves that GetFields wrote it.
    bool remember = true;
    login.GetFields(&user, &pwd, &db, &lang, &remember);
    EXPECT_EQ(user, "tervix");
    EXPECT_EQ(pwd, "");
    EXPECT_EQ(db, "12");
    EXPECT_EQ(lang, "hun");
    EXPECT_FALSE(remember);
    EXPECT_FALSE(login.panLang->Visible());
    // With the language panel hidden, the group is just the database panel and 18 more in height.
    EXPECT_EQ(login.grpDb->Height(), login.panDb->Height() + 18);
    EXPECT_EQ(login.styleBits, 0);

    // A database text that matches nothing: with one entry that one is taken.
    const std::vector<LoginDbChoice> one = {{"7", "Egyetlen Kft."}};
    login.SetDatabases(&one, nullptr);
    login.SetFields("", "", "nincs ilyen", nullptr, nullptr);
    // Outputs that are not wanted may be null.
    login.GetFields(nullptr, nullptr, &db, nullptr, nullptr);
    EXPECT_EQ(db, "7");
    // With three and no match nothing is selected; the caption shows the text itself.
    login.SetDatabases(&dbs, nullptr);
    login.SetFields("", "", "nincs ilyen", nullptr, nullptr);
    EXPECT_EQ(login.labDb->Caption(), "nincs ilyen");
    login.GetFields(nullptr, nullptr, &db, nullptr, nullptr);
    // The variable still held "7" from the single-entry case, so an empty value shows that
    // GetFields cleared it.
    EXPECT_EQ(db, "");
}

// The picture index depends on the language and not on its place in the list: "hun" has 0 and
// "eng" has 1 although "eng" comes first here, and the unknown "xyz" gets -1, no picture.
TEST_F(Windows, LoginLanguagesTakeTheirFlagsByKnownPosition) {
    // Declared before the window that is given its address, so it is destroyed after it.
    TImageList flags(nullptr);
    TLoginForm login(nullptr, nullptr, &flags);
    const auto dbs = ThreeDbs();
    login.SetDatabases(&dbs, "eng,hun,xyz");
    ASSERT_EQ(login.cbLanguage->ItemCount(), 3);
    EXPECT_EQ(login.cbLanguage->ItemsEx(0).ImageIndex, 1);
    EXPECT_EQ(login.cbLanguage->ItemsEx(1).ImageIndex, 0);
    EXPECT_EQ(login.cbLanguage->ItemsEx(2).ImageIndex, -1);
}

TEST_F(Windows, LoginKeysAndLengthLimits) {
    TLoginForm login(nullptr, nullptr, nullptr);
    // ShowModal does not return until the window closes, so the keys are queued beforehand and
    // arrive from within its event loop.
    QTimer::singleShot(0, qApp, [&] {
        login.edPwd->SetFocus();
        // Thirteen letters, of which the last, "m", is dropped by the limit.
        QTest::keyClicks(login.edUsr->Widget(), "abcdefghijklm");
        QTest::keyClick(login.edPwd->Widget(), Qt::Key_Escape);
    });
    EXPECT_EQ(login.ShowModal(), mrCancel) << "Escape cancels even from an edit";
    EXPECT_EQ(login.edUsr->Text(), "abcdefghijkl") << "at most 12 characters";
    QTimer::singleShot(0, qApp, [&] { QTest::keyClick(login.edPwd->Widget(), Qt::Key_Return); });
    EXPECT_EQ(login.ShowModal(), mrOk) << "Enter presses Ok";
    // "Segít" opens the installation's help page, or says why it cannot.
    std::vector<AnsiString> opened;
    // Returning true plays a desktop that opened the page, so no browser is started.
    vcl::SetShellOpenHook([&](const AnsiString& t, bool) { opened.push_back(t); return true; });
    std::vector<std::string> boxes;
    SetMessageboxSink([&](TFormMessagebox& box) {
        boxes.push_back(box.labTitle->Caption().str());
        return 1;
    });
    const AnsiString docs = AnsiString(TERVIX_SOURCE_DIR) + "/data/doc";
    SetHelpFolder(docs);
    login.btnInfo->Click();
    EXPECT_EQ(opened, std::vector<AnsiString>{docs + "/index.html"});
    EXPECT_TRUE(boxes.empty());
    SetHelpFolder("/nincs/ilyen/mappa");
    login.btnInfo->Click();
    // Still the one page from before: with the folder missing, the shell is not asked at all and
    // the box appears instead.
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_EQ(boxes, std::vector<std::string>{"A súgó nem nyitható meg."_a.str()});
    // The help folder is set program-wide and TearDown does not reset it, so the test does.
    SetHelpFolder("");
    SetMessageboxSink(nullptr);
    vcl::SetShellOpenHook(nullptr);
}

// Follows each window of the factory through creation, lookup and release. The order matters: the
// windows are released and the queued events handled before the factory itself is deleted.
TEST_F(Windows, FactorySlots) {
    EXPECT_EQ(GetFramekitPublicImp(), nullptr);
    FramekitPublicImp* f = CreateFramekitPublicImp();
    // A second call hands back the existing factory and makes no new one.
    EXPECT_EQ(CreateFramekitPublicImp(), f);
    EXPECT_EQ(GetFramekitPublicImp(), f);
    TForm* main = f->CreateMainForm();
    EXPECT_EQ(f->GetMainForm(), main);
    EXPECT_EQ(Application->MainForm(), main);
    // The form is registered as the main form but stays hidden, since the main window waits for
    // the login.
    EXPECT_FALSE(Application->ShowMainForm);
    EXPECT_FALSE(main->WindowWidget()->isVisible());
    TLoginFrameForm* frame = f->CreateLoginFrameForm();
    EXPECT_EQ(f->CreateLoginFrameForm(), frame) << "created once";
    EXPECT_EQ(frame->WindowState(), wsMaximized);
    EXPECT_TRUE(frame->imgLoginFrame->Visible()) << "LoginFrame.jpg is in the skin";
    f->ReleaseLoginFrameForm();
    EXPECT_EQ(f->GetLoginFrameForm(), nullptr);
    f->ReleaseLoginFrameForm();  // nothing to release
    // After a release the slot can be filled again.
    EXPECT_NE(f->CreateLoginFrameForm(), nullptr);
    f->ReleaseLoginFrameForm();
    TLoginBaseForm* login = f->CreateLoginForm(0);
    EXPECT_EQ(f->GetLoginForm(), login);
    // The global pointer and the factory's slot name the same window.
    EXPECT_EQ(FrameworkLoginForm, login);
    f->ReleaseLoginForm();
    EXPECT_EQ(f->GetLoginForm(), nullptr);
    f->ReleaseMainForm();
    EXPECT_EQ(f->GetMainForm(), nullptr);
    QApplication::processEvents();
    DeleteFramekitPublicImp();
    EXPECT_EQ(GetFramekitPublicImp(), nullptr);
}

TEST_F(Windows, SplashPictureByProductAndItsLeastTime) {
    FramekitPublicImp f;
    f.HideSplash();  // no splash: returns at once
    // The second round also shows that a splash can be shown again after HideSplash has cleared
    // the global pointer, and that its least time is counted afresh.
    for (int product : {6, 7}) {
        // The least time counts from the showing, so the clock starts before it.
        QElapsedTimer clock;
        clock.start();
        f.ShowSplash(product, clRed);
        ASSERT_NE(SplashForm, nullptr);
        // The colour is already set on the label while the label is still hidden.
        EXPECT_EQ(SplashForm->labConnect->Font().Color(), clRed);
        EXPECT_FALSE(SplashForm->labConnect->Visible());
        f.SetSplashStatus("Kapcsolódás...");
        EXPECT_EQ(SplashForm->labConnect->Caption(), "Kapcsolódás...");
        EXPECT_GT(SplashForm->Image1->Picture.Width(), 0) << product;
        f.HideSplash();
        // HideSplash itself waits out the rest of the time. The limit is 10 ms below the full
        // second.
        EXPECT_GE(clock.elapsed(), 990) << "the splash stays at least a second from its showing";
        EXPECT_EQ(SplashForm, nullptr);
        QApplication::processEvents();
    }
}

// One window setting and the placement expected from it; width and height are not looked at when
// maximised is true.
struct PlacementCase {
    const char* window;
    bool maximised;
    int width, height;
};

TEST_F(Windows, MainWindowPlacement) {
    // An empty text gives 1024 x 730. "700x900" keeps its height, but the width is raised to 1024.
    // "1280" has no height part and "Max" differs in case from "max", so both fall back to the
    // default size.
    const PlacementCase cases[] = {{"", false, 1024, 730},    {"max", true, 0, 0},       {"1280x900", false, 1280, 900},
                                   {"700x900", false, 1024, 900}, {"1280", false, 1024, 730}, {"Max", false, 1024, 730}};
    for (const PlacementCase& c : cases) {
        QZFormSettings s;
        s.window = c.window;
        // The placement is taken from the settings given to the constructor, so each case needs a
        // window of its own.
        TQZForm form(nullptr, s);
        EXPECT_EQ(form.WindowState() == wsMaximized, c.maximised) << c.window;
        if (!c.maximised) {
            EXPECT_EQ(form.Width(), c.width) << c.window;
            EXPECT_EQ(form.Height(), c.height) << c.window;
        }
        EXPECT_EQ(form.Caption(), "Davek Tervix");
    }
}

TEST_F(Windows, RecordToolbarWidthFollowsTheModesAndTheScreen) {
    QZFormSettings s;
    TQZForm form(nullptr, s);
    form.actionSetup.setAll(0);
    form.LayoutRecToolBar();
    EXPECT_EQ(form.RecToolBar->Width(), 40) << "no items: 30 + 10";
    for (int i = 0; i < 18; ++i) EXPECT_FALSE(form.RecToolBar->Items().Items(i)->Visible) << i;
    EXPECT_FALSE(form.panPrinter->Visible());
    // Changing the modes does not move the buttons by itself; LayoutRecToolBar has to be called
    // again.
    form.actionSetup.entries[DatasetActionSetup::Save] = 1;
    form.actionSetup.entries[DatasetActionSetup::Next] = 1;
    form.LayoutRecToolBar();
    EXPECT_TRUE(form.RecToolBar->Items().Items(5)->Visible) << "the separator after the first group";
    // Two buttons of 68 with the fixed 30 and 10 make 176; the separator now visible adds nothing
    // to the width.
    EXPECT_EQ(form.RecToolBar->Width(), 30 + 68 + 68 + 10);
    // Set before the second window is built. 120 against the usual 96 is a factor of 1.25, which
    // turns the navigator's 64 into 80 and the button's 68 into 85.
    Screen->SetPixelsPerInch(120);
    TQZForm scaled(nullptr, s);
    EXPECT_EQ(scaled.compactNavigatorWidth, 80);
    EXPECT_EQ(scaled.RecToolBar->ButtonWidth, 85);
}

TEST_F(Windows, MenusFormattingAndVersion) {
    QZFormSettings s;
    TQZForm form(nullptr, s);
    // The build's version, the one text every window shows.
    EXPECT_EQ(form.labVersion->Caption(), "v" TERVIX_TEST_VERSION);
    EXPECT_EQ(form.btnVersion->Hint(), "Programváltozat: v"_a + TERVIX_TEST_VERSION);
    form.companyName = "Kovács & Társa Kft."_a;
    form.ShowUserInfo();
    EXPECT_EQ(form.databaseMenu->Items()->Count(), 1);
    // No user text was set, so question marks stand in its place.
    EXPECT_EQ(form.userMenu->Items()->Items(1)->Caption, "Felhasználó:\t???"_a);
    EXPECT_EQ(form.labUser->Caption(), "Kovács & Társa Kft. / ???"_a);
    // With a free database path the menu has three entries instead of one, once ShowUserInfo has
    // run again.
    form.freeDbPath = true;
    form.ShowUserInfo();
    EXPECT_EQ(form.databaseMenu->Items()->Count(), 3);
    form.SetupFormatting();
    bool v = false;
    // The variable is false before this call and true before the next one, so both calls must
    // really write their result.
    EXPECT_TRUE(TryStrToBool("ok", v) && v);
    EXPECT_TRUE(TryStrToBool("no", v) && !v);
    EXPECT_FALSE(TryStrToBool("", v));
    AnsiString out;
    ASSERT_NE(GlobalValueFormatter::get(), nullptr);
    // The date is a number in the form year, month, day: 20161016 splits into 2016, 10 and 16.
    EXPECT_EQ(GlobalValueFormatter::get()->PrintDate(20161016, out), "2016.10.16");
}

TEST_F(Windows, MainWindowRefusesToCloseDuringAModalBrowse) {
    QZFormSettings s;
    TQZForm form(nullptr, s);
    form.Show();
    std::vector<AnsiString> warnings;
    // Replaces the window's own warning, so the heading is recorded and nothing waits for a click.
    form.ShowWarning = [&](const AnsiString& heading, const AnsiString&) { warnings.push_back(heading); };
    // Stands for an open modal window without showing one. It must be paired with ModalFinished,
    // or the application would still count a modal window afterwards.
    Application->ModalStarted();
    form.Close();
    Application->ModalFinished();
    EXPECT_TRUE(form.WindowWidget()->isVisible());
    EXPECT_EQ(warnings, std::vector<AnsiString>{"Tallózás közben nem lehet lekapcsolni a programot!"_a});
}

TEST_F(Windows, FrameActionsOpenDocumentsAndTheMailLinkThroughTheDesktop) {
    QZFormSettings s;
    s.docFolder = AnsiString(TERVIX_SOURCE_DIR) + "/data/doc";
    s.supportMail = "tamogatas@example.org";
    s.versionText = "v1.2.3";
    TQZForm form(nullptr, s);
    std::vector<std::pair<AnsiString, bool>> opened;
    // The hook reads this by reference, so changing it later switches between a desktop that opens
    // things and one that cannot.
    bool desktopWorks = true;
    vcl::SetShellOpenHook([&](const AnsiString& t, bool url) {
        opened.push_back({t, url});
        return desktopWorks;
    });
    std::vector<std::string> boxes;
    SetMessageboxSink([&](TFormMessagebox& box) {
        boxes.push_back(box.labTitle->Caption().str() + "|" + box.labBody->Caption().str());
        return 1;
    });
    // Every document entry of the Program menu opens the installation's page of its own.
    const struct {
        TAction* action;
        const char* page;
    } docs[] = {{form.actNyilatkozat, "Megfeleloseg"}, {form.actUgyfelszolgalat, "Ugyfelszolgalat"},
                {form.actTavfelugyelet, "Tavfelugyelet"}, {form.actWeboldal, "Honlap"},
                {form.actHirek, "Hirek"},                 {form.actUpgrade, "Frissites"}};
    for (const auto& d : docs) {
        SCOPED_TRACE(d.page);
        // Emptied for each entry, so that the size of 1 below counts this action alone.
        opened.clear();
        form.ExecuteFrameActions(d.action);
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0].first, s.docFolder + "/" + d.page + ".html");
        EXPECT_TRUE(sys::FileExists(opened[0].first)) << "the page is shipped";
    }
    EXPECT_TRUE(boxes.empty());
    // Without the page, or with no viewer on the desktop, the user is told why.
    form.settings.docFolder = "/nincs/ilyen/mappa";
    opened.clear();
    EXPECT_FALSE(form.OpenSupportDocument(form.actHirek));
    // A missing page is noticed before the desktop is asked, unlike the next case, where the page
    // exists and the desktop refuses it. The two boxes have different texts.
    EXPECT_TRUE(opened.empty());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("Hírek"_a.str()), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find("nem tartozik"), std::string::npos) << boxes[0];
    form.settings.docFolder = s.docFolder;
    desktopWorks = false;
    EXPECT_FALSE(form.OpenSupportDocument(form.actHirek));
    // The boxes are not emptied between the cases, so the expected count goes up by one with each
    // failure.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[1].find("weblapok"), std::string::npos) << boxes[1];

    desktopWorks = true;
    opened.clear();
    form.ExecuteFrameActions(form.actContact);
    ASSERT_EQ(opened.size(), 1u);
    // The mail link is passed on as a URL.
    EXPECT_TRUE(opened[0].second);
    const AnsiString link = opened[0].first;
    // Pos counts from 1, so 1 means that the link begins with this text, and the 0 below means not
    // found.
    EXPECT_EQ(link.Pos("mailto:tamogatas@example.org?subject="), 1);
    EXPECT_EQ(link.Pos(" "), 0) << "blanks are written as %20";
    EXPECT_GT(link.Pos("v1.2.3"), 0);
    EXPECT_FALSE(sys::FileExists("sendmail.bat")) << "no batch file is written";
    // No mail program: a box says so and names the version to write.
    desktopWorks = false;
    // Called directly and not through the action, to see the result it returns.
    EXPECT_FALSE(form.SendFeedbackMail());
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_NE(boxes[2].find("levelezőprogram"_a.str()), std::string::npos) << boxes[2];
    SetMessageboxSink(nullptr);
    vcl::SetShellOpenHook(nullptr);
}

TEST_F(Windows, NavigatorAndStartupMessages) {
    QZFormSettings s;
    TQZForm form(nullptr, s);
    form.Show();
    EXPECT_EQ(form.labNavigator->Caption(), "Navigátor"_a);
    // Narrowing the window to 900 switches the navigator to its short caption and to the compact
    // width of 64.
    form.SetBounds(0, 0, 900, 700);
    EXPECT_EQ(form.labNavigator->Caption(), "Nav");
    EXPECT_EQ(form.panNavigator->Width(), 64);
    // PostMessage just queues the message, so nothing changes until processEvents runs. With 1 as
    // the first value, the second one hides (0) or shows (1) the navigator.
    PostMessage(form.Handle(), WM_MAIN_STARTUP, 1, 0);
    QApplication::processEvents();
    EXPECT_FALSE(form.panNavigator->Visible());
    PostMessage(form.Handle(), WM_MAIN_STARTUP, 1, 1);
    QApplication::processEvents();
    EXPECT_TRUE(form.panNavigator->Visible());
    std::vector<uintptr_t> codes;
    int starts = 0;
    form.StartUp = [&] { ++starts; };
    form.Notify = [&](uintptr_t code, intptr_t) { codes.push_back(code); };
    // With 0 as the first value, the same message calls the StartUp handler instead.
    PostMessage(form.Handle(), WM_MAIN_STARTUP, 0, 0);
    PostMessage(form.Handle(), WM_MAIN_NOTIFY, 2, 0);
    QApplication::processEvents();
    // Set after code 2 has been delivered, so that code 4 alone meets a closing window and is
    // dropped.
    form.closing = true;
    PostMessage(form.Handle(), WM_MAIN_NOTIFY, 4, 0);
    QApplication::processEvents();
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(codes, std::vector<uintptr_t>{2}) << "nothing reaches the modules while the window closes";
}

}  // namespace
