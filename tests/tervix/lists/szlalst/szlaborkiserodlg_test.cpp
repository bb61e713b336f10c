// The set-up dialog of the wine accompanying document, answered by the test.
#include "tervix/lists/szlalst/szlaborkiserodlg.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>

#include "platform/owl/profile.h"
#include "platform/sys/files.h"
#include "szlalst_fixture.h"
// Last: the application header defines words the list headers use.
#include "printwindow_test.h"

namespace szlalst {
namespace {

std::string Today() {
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    char text[40];
    std::snprintf(text, sizeof text, "%04d.%02d.%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
    return text;
}

struct DialogRun {
    int result = 0;
    std::string date1, date2, place;
    int placeLimitTyped = 0;  // characters the place field kept of a long text
};

// Runs the dialog over `folder` with `answer` acting as the user.
DialogRun RunDialog(KiseroAdat& data, const std::string& folder, const std::function<void(TDialog&)>& answer) {
    listtest::EnsureApplication();
    DialogRun r;
    TDialog::SetExecuteHook([&](TDialog& d) {
        r.date1 = d.GetDlgItemText(112);
        r.date2 = d.GetDlgItemText(118);
        r.place = d.GetDlgItemText(117);
        answer(d);
        return 0;
    });
    TKiseroSetupDialog dialog(nullptr, &data, folder.c_str());
    r.result = dialog.Execute();
    TDialog::SetExecuteHook(nullptr);
    return r;
}

class KiseroDialog : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::string(::testing::TempDir()) + "kisero_" + std::to_string(::getpid()) + "/";
        sys::ForceDirectories(folder.c_str());
        sys::DeleteFile((folder + "KISERO.INI").c_str());
    }
    std::string Ini() const {
        char text[200] = {};
        TProfile("DATA", (folder + "KISERO.INI").c_str()).GetString("KIADASHELYE", text, sizeof text, "<none>");
        return text;
    }
    std::string folder;
};

TEST_F(KiseroDialog, OkFillsTheDataAndRemembersThePlace) {
    KiseroAdat data;
    const DialogRun first = RunDialog(data, folder, [](TDialog& d) {
        d.SetDlgItemText(111, "SZ-15");
        d.SetDlgItemText(113, "Fuvar Kft.");
        d.SetDlgItemText(116, "ABC-123");
        d.SetDlgItemText(117, "Eger");
        d.SetDlgItemText(118, "09.03.13");
        d.SetDlgItemText(119, "Budapest");
        d.SetDlgItemText(120, "150 l");
        d.ClickDlgItem(10);
    });
    EXPECT_EQ(first.result, 1);
    EXPECT_EQ(first.date1, Today());
    EXPECT_EQ(first.date2, Today());
    EXPECT_EQ(first.place, "");
    EXPECT_STREQ(data.bizonylatszam, "SZ-15");
    EXPECT_STREQ(data.szallitmanyozo1, "Fuvar Kft.");
    EXPECT_STREQ(data.rendszam, "ABC-123");
    EXPECT_STREQ(data.kiadashelye, "Eger");
    EXPECT_EQ(data.kiadasideje, 20090313);
    EXPECT_EQ(std::to_string(data.bizonylatkelte), [] {
        std::string t = Today();
        return t.substr(0, 4) + t.substr(5, 2) + t.substr(8, 2);
    }());
    EXPECT_EQ(Ini(), "Eger");
    // The next run shows the last accepted place.
    KiseroAdat again;
    EXPECT_EQ(RunDialog(again, folder, [](TDialog& d) { d.ClickDlgItem(12); }).place, "Eger");
}

TEST_F(KiseroDialog, CancelLeavesDataAndIniUntouched) {
    KiseroAdat data;
    std::strcpy(data.kiadashelye, "Régi");
    const DialogRun r = RunDialog(data, folder, [](TDialog& d) {
        d.SetDlgItemText(117, "Új hely");
        d.SetDlgItemText(112, "rossz");
        d.ClickDlgItem(12);
    });
    EXPECT_EQ(r.result, 2);
    EXPECT_STREQ(data.kiadashelye, "Régi");
    EXPECT_EQ(Ini(), "<none>");
}

TEST_F(KiseroDialog, AnEmptyFolderNeitherReadsNorWritesTheIni) {
    ASSERT_TRUE(TProfile("DATA", (folder + "KISERO.INI").c_str()).WriteString("KIADASHELYE", "Eger"));
    const std::string cwdIni = "KISERO.INI";
    sys::DeleteFile(cwdIni.c_str());
    KiseroAdat data;
    const DialogRun r = RunDialog(data, "", [](TDialog& d) {
        d.SetDlgItemText(117, "Tokaj");
        d.ClickDlgItem(10);
    });
    EXPECT_EQ(r.result, 1);
    EXPECT_EQ(r.place, "");
    EXPECT_STREQ(data.kiadashelye, "Tokaj");
    EXPECT_FALSE(sys::FileExists(cwdIni.c_str()));
    EXPECT_EQ(Ini(), "Eger");
}

TEST_F(KiseroDialog, TextsAreCutToTheirFields) {
    // A 127-character place in the ini file is shown cut to what the field holds.
    ASSERT_TRUE(TProfile("DATA", (folder + "KISERO.INI").c_str()).WriteString("KIADASHELYE", std::string(127, 'x').c_str()));
    KiseroAdat data;
    const DialogRun r = RunDialog(data, folder, [](TDialog& d) {
        d.SetDlgItemText(119, std::string(80, 'r').c_str());
        d.ClickDlgItem(10);
    });
    EXPECT_EQ(r.place, std::string(23, 'x'));
    EXPECT_EQ(std::string(data.kiadashelye), std::string(23, 'x'));
    EXPECT_EQ(std::string(data.rendeltetesihely), std::string(41, 'r'));
}

TEST_F(KiseroDialog, BadDatesKeepTheDialogOpen) {
    struct Case {
        const char* date1;
        const char* date2;
        int result;
    };
    const Case cases[] = {
        {"2024.13.01", "2024.01.01", 0},  // no such month
        {"2024.02.30", "2024.01.01", 0},
        {"2024.01.01", "", 0},
        {"2024.02.29", "99.12.31", 1},  // a leap day and a two-digit year
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.date1) + " / " + k.date2);
        KiseroAdat data;
        const DialogRun r = RunDialog(data, folder, [&](TDialog& d) {
            d.SetDlgItemText(112, k.date1);
            d.SetDlgItemText(118, k.date2);
            d.ClickDlgItem(10);
        });
        EXPECT_EQ(r.result, k.result);
        if (k.result == 1) EXPECT_EQ(data.kiadasideje, 19991231);
        else EXPECT_EQ(data.bizonylatkelte, 0);
    }
}

// The dialog on the screen and active, so the focus moves as the user moves it.
bool ShowActive(TDialog& d) {
    QWidget* w = d.GetWidget();
    w->show();
    w->activateWindow();
    for (int i = 0; i < 200 && !w->isActiveWindow(); ++i) QApplication::processEvents();
    return w->isActiveWindow();
}

// Keys typed into a control, each through the edit's validator.
void Type(TDialog& d, int id, const std::string& keys) {
    QWidget* c = d.Item(id);
    for (char k : keys) {
        const QString t(QChar::fromLatin1(k));
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, t), release(QEvent::KeyRelease, 0, Qt::NoModifier, t);
        QApplication::sendEvent(c, &press);
        QApplication::sendEvent(c, &release);
    }
}

// Moves the focus and lets the dialog see the notifications: the control with the focus then.
int MoveFocus(TDialog& d, int id) {
    d.SetFocusItem(id);
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    return d.GetFocusItem();
}

TEST_F(KiseroDialog, DatesTypedAndCheckedWhenTheFocusLeaves) {
    KiseroAdat data;
    const DialogRun r = RunDialog(data, folder, [](TDialog& d) {
        ASSERT_TRUE(ShowActive(d));
        // The points come as the date is typed; letters are refused.
        d.SetDlgItemText(112, "");
        EXPECT_EQ(MoveFocus(d, 112), 112);
        Type(d, 112, "2009x0312");
        EXPECT_EQ(d.GetDlgItemText(112), "2009.03.12");
        // A date the picture admits but the calendar does not keeps the focus.
        d.SetDlgItemText(118, "");
        EXPECT_EQ(MoveFocus(d, 118), 118);
        Type(d, 118, "20091301");
        EXPECT_EQ(d.GetDlgItemText(118), "2009.13.01");
        EXPECT_EQ(MoveFocus(d, 119), 118);
        // An empty date too.
        d.SetDlgItemText(118, "");
        EXPECT_EQ(MoveFocus(d, 111), 118);
        // A good one lets it go; a two-digit year is told by its point.
        Type(d, 118, "09.0313");
        EXPECT_EQ(d.GetDlgItemText(118), "09.03.13");
        EXPECT_EQ(MoveFocus(d, 119), 119);
        // Cancel is reached and closes whatever a date field holds.
        d.SetDlgItemText(112, "2009.02.30");
        EXPECT_EQ(MoveFocus(d, 112), 112);
        EXPECT_EQ(MoveFocus(d, 12), 12);
        d.ClickDlgItem(12);
    });
    EXPECT_EQ(r.result, 2);
    EXPECT_EQ(data.bizonylatkelte, 0);
    EXPECT_EQ(data.kiadasideje, 0);
    EXPECT_EQ(Ini(), "<none>");
}

TEST(KiseroDate, Parse) {
    struct Case {
        const char* text;
        long date;
    };
    const Case cases[] = {{"2009.03.15", 20090315}, {"09.03.15", 20090315}, {"49.1.2", 20490102},
                          {"50.12.31", 19501231},   {"2023.02.29", 0},      {"2024.13.01", 0},
                          {"2024.1.0", 0},          {"abc", 0},             {"", 0}};
    for (const Case& k : cases) EXPECT_EQ(TKiseroSetupDialog::ParseDate(k.text), k.date) << k.text;
}

TEST(KiseroDialogShot, Screenshot) {
    listtest::EnsureApplication();
    KiseroAdat data;
    TDialog::SetExecuteHook([](TDialog& d) {
        d.SetDlgItemText(111, "SZ-2009/15");
        d.SetDlgItemText(113, "Fuvar Kft.");
        d.SetDlgItemText(117, "Eger");
        d.SetDlgItemText(119, "Budapest, Pince sor 2.");
        d.SetDlgItemText(120, "150 l");
        const std::string shots = TERVIX_SCREENSHOT_DIR;
        std::system(("mkdir -p '" + shots + "'").c_str());
        d.GetWidget()->show();
        EXPECT_TRUE(d.GetWidget()->grab().save(QString::fromStdString(shots + "/kisero_dialog.png")));
        return 2;
    });
    TKiseroSetupDialog dialog(nullptr, &data, "");
    EXPECT_EQ(dialog.Execute(), 2);
    TDialog::SetExecuteHook(nullptr);
}

}  // namespace
}  // namespace szlalst
