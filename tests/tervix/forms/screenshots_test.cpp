// Screenshots of the start-up windows and of every message-box kind, saved as PNG into the build
// folder's "screenshots" (looked at by the developers); the test checks that nothing is clipped.
#include <gtest/gtest.h>

#include <QLabel>

#include "platform/sys/literal.h"
#include "tervix/forms/framekitimp.h"
#include "testutil.h"
#include "vclkit/Msgbox.h"

namespace {

// Cuts the list at its commas, without trimming blanks: "hun,eng" gives two entries. Empty pieces
// are kept, so an empty list gives one empty entry and not an empty vector.
std::vector<AnsiString> Split(const char* list) {
    std::vector<AnsiString> out;
    std::string s = list;
    size_t start = 0;
    // The piece runs from start up to the comma at p, and start then steps past that comma. The
    // loop ends at the last comma, which leaves the final piece to the line after it.
    for (size_t p; (p = s.find(',', start)) != std::string::npos; start = p + 1) out.emplace_back(s.substr(start, p - start));
    out.emplace_back(s.substr(start));
    return out;
}

// Every label of the window shows its whole text within its parent.
void ExpectNothingClipped(TWinControl* parent) {
    for (int i = 0; i < parent->ControlCount(); ++i) {
        TControl* c = parent->Controls(i);
        // A hidden control is passed over together with all it contains, since the recursion below
        // is not reached for it.
        if (!c->Visible()) continue;
        // Labels with an alignment are left out, because their bounds come from the layout and not
        // from a fixed position.
        if (auto* l = dynamic_cast<TLabel*>(c); l && !l->Caption().IsEmpty() && l->Align() == alNone) {
            int w, h;
            l->TextExtent(w, h);
            // The text width is capped by the label's own width, so a label too narrow for its
            // text is reported by the last check and not here. With Left 10, text 200, label 150
            // and parent 180 this passes (160), but the last check fails (152 against 200).
            EXPECT_LE(l->Left() + std::min(w, l->Width()), parent->ClientWidth()) << l->Caption();
            EXPECT_LE(l->Top() + h, parent->ClientHeight()) << l->Caption();
            // Two pixels of slack: a text 102 wide still passes in a label of 100, one of 103 does
            // not.
            EXPECT_GE(l->Width() + 2, w) << l->Caption();
        }
        // Positions are relative to the direct parent, so a nested container's labels are measured
        // against that container's own client area.
        if (auto* wc = dynamic_cast<TWinControl*>(c)) ExpectNothingClipped(wc);
    }
}

class Screenshots : public ::testing::Test {
protected:
    void SetUp() override { InitWindows(); }
};

TEST_F(Screenshots, Splash) {
    FramekitPublicImp factory;
    factory.ShowSplash(6, 0);
    // An ASSERT, because the lines below dereference the form.
    ASSERT_NE(SplashForm, nullptr);
    EXPECT_EQ(SplashForm->ClientWidth(), SplashForm->Image1->Picture.Width());
    // Needed beside the comparison above, which would also hold for a missing picture if both
    // widths were 0.
    EXPECT_GT(SplashForm->Image1->Picture.Width(), 0) << "TervixSplash.jpg is in the skin";
    SaveScreenshot(SplashForm->WindowWidget(), "splash");
    factory.ReleaseSplash();
    QApplication::processEvents();
}

TEST_F(Screenshots, LoginWindow) {
    FramekitPublicImp factory;
    QZFormSettings settings;
    settings.smallBitmaps = Split("ok.bmp,cancel.bmp,help.bmp,browse.bmp");
    // CreateMainForm takes no arguments, so the settings go into the factory before the call.
    factory.mainFormSettings = settings;
    factory.CreateMainForm();
    QZForm->LoadLanguageImages(Split("hun,eng"));
    // The factory returns the base class; the cast gives access to labDb and the other members of
    // TLoginForm.
    auto* login = static_cast<TLoginForm*>(factory.CreateLoginForm(0));
    login->SetStyle(false, false, false);
    login->SetProduct("Davek Tervix", (SkinDir() + "/TervixLogo.ico").c_str());
    // The list is handed over by its address and stays alive until after ReleaseLoginForm.
    const std::vector<LoginDbChoice> dbs = {{"1", "Kovács és Társa Kft."_a}, {"2", "Őszibarack Gyümölcsös Bt."_a}};
    login->SetDatabases(&dbs, "hun,eng");
    login->SetFields("tervix", "kalmor", "2", "hun", nullptr);
    login->Show();
    EXPECT_EQ(login->labDb->Caption(), "2 - Őszibarack Gyümölcsös Bt."_a);
    ExpectNothingClipped(login);
    SaveScreenshot(login->WindowWidget(), "login");
    // The windows are released in the reverse order of their creation, and queued events are
    // handled while the factory still exists.
    factory.ReleaseLoginForm();
    factory.ReleaseMainForm();
    QApplication::processEvents();
}

TEST_F(Screenshots, MainWindow) {
    FramekitPublicImp factory;
    QZFormSettings settings;
    settings.smallBitmaps = Split("ok.bmp,cancel.bmp,help.bmp,browse.bmp,fullrange.bmp,select.bmp,select_l.bmp,selectall.bmp,selectall_l.bmp,deselect.bmp,deselect_r.bmp,deselectall.bmp,deselectall_r.bmp,rowadd.bmp,rowupdate.bmp,rowdel.bmp,rowcancel.bmp,printer.bmp,printview.bmp,closeform.bmp,helpform.bmp,fileopen.bmp,filesave.bmp");
    settings.largeBitmaps = Split("recsave.bmp,recnew.bmp,reccancel.bmp,recdel.bmp,print.bmp,preview.bmp,recfirst.bmp,recprev.bmp,recnext.bmp,reclast.bmp,recbrowse.bmp,pagewidth.bmp,pageheight.bmp,pageopt.bmp,newdata.bmp,browsedata.bmp,reports.bmp,topinfo.bmp,listparams.bmp,basedata.bmp,hirek.bmp,updatelist.bmp,impexp.bmp");
    factory.mainFormSettings = settings;
    factory.CreateMainForm();
    TQZForm* main = QZForm;
    main->LoadLanguageImages(Split("hun,eng"));
    // Each of the two picture lists above names 23 files, so a name added to or taken from them
    // changes this number.
    EXPECT_EQ(main->imgShared24->Count(), 23);
    // The modes have to be set before LayoutRecToolBar, which shows the buttons according to them;
    // with all of them at 0 the toolbar would be empty.
    main->actionSetup.setAll(1);
    main->companyName = "Kovács és Társa Kft."_a;
    main->userText = "Rendszergazda"_a;
    main->dataPath = "/home/konyvelo/tervix/adat"_a;
    // Called after the company and user texts are set, as the label checked below is put together
    // from both.
    main->ShowUserInfo();
    main->LayoutRecToolBar();
    main->SetupFormatting();
    main->LoadStatusImages();
    main->LoadStage();
    main->AddMessageRow(1, nullptr, "Sikeres bejelentkezés: Rendszergazda (2026.12.17. 08:15:02)"_a.c_str());
    main->panMessages->SetVisible(true);
    main->Show();
    EXPECT_EQ(main->labUser->Caption(), "Kovács és Társa Kft. / Rendszergazda"_a);
    SaveScreenshot(main->WindowWidget(), "mainwindow");
    factory.ReleaseMainForm();
    QApplication::processEvents();
}

// Opens each kind of box through its public function while a sink answers in the user's place. The
// sink does the checks and the screenshot, since the box exists just for the length of the call.
TEST_F(Screenshots, MessageBoxKinds) {
    struct Case {
        const char* file;
        std::function<int()> show;
        int buttons;
    };
    // The lambdas open nothing until show() is called in the loop, after the sink is in place. The
    // question box passes six different bits and expects six buttons.
    const std::vector<Case> cases = {
        {"msg_info", [] { return Msgbox(nullptr, nullptr, "Az adatok mentése sikeresen befejeződött."_a.c_str()); }, 1},
        {"msg_warning", [] { return Warningbox(nullptr, "Figyelem!", "A számla dátuma eltér a mai naptól.\nFolytatja a mentést?"_a.c_str()); }, 1},
        {"msg_error", [] { return Errorbox(nullptr, "Nem sikerült a mentés!"_a.c_str(), "Az adatbázis zárolva van egy másik felhasználó által, kérem próbálja meg később újra, vagy értesítse a rendszergazdát."_a.c_str(), "Állapotkód: 5 (zárolás elutasítva)"_a.c_str()); }, 1},
        {"msg_success", [] { return Successbox(nullptr, nullptr, "A könyvelés elkészült."_a.c_str()); }, 1},
        {"msg_exception", [] { return Exceptionbox(nullptr, "Váratlan hiba", "Érvénytelen művelet: az űrlap már nem létezik."_a.c_str()); }, 1},
        {"msg_yesno", [] { return YesNobox(nullptr, "Biztos benne hogy egy másik cég adataira vált át?"_a.c_str(), "Az adatbázis útvonal direkt kiválasztása haladó szintű hozzáértést kíván!\nA választás végleges, a legközelebbi indításnál is az új adatbázis látja majd."_a.c_str(), nullptr, 8); }, 2},
        {"msg_okcancel", [] { return OkCancelbox(nullptr, nullptr, "Törli a kijelölt tételt?\nA törlés nem vonható vissza."_a.c_str()); }, 2},
        {"msg_question", [] { return Questionbox(nullptr, "Mi legyen a nyomtatással?"_a.c_str(), "Válasszon!"_a.c_str(), 1 + 2 + 16 + 32 + 64 + 128, 32); }, 6},
    };
    for (const Case& c : cases) {
        // Stays -1 if the sink is never called, which tells that apart from a box with no visible
        // button (0).
        int visible = -1;
        SetMessageboxSink([&](TFormMessagebox& box) {
            visible = 0;
            for (int i = 0; i < 8; ++i)
                if (box.ButtonInOrder(i)->Visible()) {
                    ++visible;
                    EXPECT_LE(box.ButtonInOrder(i)->BoundsRight(), box.panButton->Width()) << c.file;
                    EXPECT_GE(box.ButtonInOrder(i)->Left(), 0) << c.file;
                }
            ExpectNothingClipped(&box);
            // Clicked after the labels were checked and before the picture is taken, so the
            // screenshot shows the box as the click leaves it.
            if (box.btnDetails->Visible()) box.btnDetails->Click();
            SaveScreenshot(box.WindowWidget(), c.file);
            // This answer comes back as the result of show(), which is compared with 1 below.
            return 1;
        });
        EXPECT_EQ(c.show(), 1) << c.file;
        EXPECT_EQ(visible, c.buttons) << c.file;
    }
    // The last sink refers to loop variables that are gone by now, so it must not stay for a box
    // opened by a later test.
    SetMessageboxSink(nullptr);
}

}  // namespace
