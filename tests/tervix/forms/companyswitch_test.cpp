// The frame as a new user meets it: Qt's own dialogs in Hungarian, the company switch that
// refuses a folder without a company's databases, and the box of a start that ends before the
// main window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/sys/literal.h"
#include "platform/vcl/dialogs.h"
#include "testutil.h"
#include "tests/tervix/framework/tempdir.h"
#include "tervix/forms/programstart.h"
#include "tervix/forms/qzform.h"
#include "tervix/forms/defaultdata.h"
#include "vclkit/Msgbox.h"

namespace {

// Runs the main form without a user by answering its dialogs from the test. ChooseOtherDatabase
// takes a folder from the dialog, asks for confirmation, passes it to CheckDatabasePath, and only
// then reaches SetDatabasePath and SwitchCompany, which here merely record their calls. The
// message box sink and the dialog hook are global, so whichever test sets them must clear them
// before the variables they capture are gone. One test leaves the dialog hook unset on purpose, so
// that the real Qt dialog opens.
const std::string kShipped = std::string(TERVIX_SOURCE_DIR) + "/data";

TEST(QtTranslations, QtsOwnDialogsSpeakHungarian) {
    InitWindows();
    ASSERT_TRUE(LoadQtTranslations()) << "qtbase_hu not found (package qt6-translations-l10n)";
    EXPECT_TRUE(LoadQtTranslations()) << "a second call keeps the installed texts";
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Save);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text().toStdString(), "Mégse");
    // Checks only that the English text is gone, so this line does not depend on one exact
    // Hungarian wording.
    EXPECT_NE(buttons.button(QDialogButtonBox::Save)->text().toStdString(), "Save");
}

class CompanySwitch : public ::testing::Test {
protected:
    void SetUp() override {
        InitWindows();
        LoadQtTranslations();
        // The prepared root doubles as the accepted folder of the refusal test, so it has to hold
        // a company's databases before any form is built.
        ASSERT_TRUE(PrepareDataRoot(root.c_str(), kShipped.c_str(), "kalmor").ok);
        main = std::make_unique<TQZForm>(nullptr, QZFormSettings{});
        // The folder check is the program's own, while saving and switching are recorders, so no
        // test changes a stored setting.
        main->CheckDatabasePath = [](const AnsiString& path) { return CompanyFolderProblem(path, "rdm", "", "INTERNAL"); };
        main->SetDatabasePath = [this](const AnsiString& path) {
            saved.push_back(path.str());
            return true;
        };
        main->SwitchCompany = [this] { ++switches; };
        main->Show();
        // The return value is the answer given to the box. The confirmation is matched by the
        // start of its title, answered with 4 and not recorded, so boxes holds only the other
        // messages, such as a refusal.
        SetMessageboxSink([this](TFormMessagebox& box) {
            const std::string title = box.labTitle->Caption().str();
            if (title.find("Biztos benne"_a.str()) == 0) return 4;  // yes, another company
            boxes.push_back(title + "|" + box.labBody->Caption().str());
            SaveScreenshot(box.WindowWidget(), "companyswitch_refused");
            return 1;
        });
    }
    void TearDown() override {
        vcl::SetDialogHook(nullptr);
        SetMessageboxSink(nullptr);
        // The form's callbacks write to saved and switches, so it is destroyed here while they
        // still exist; left to the member order, saved would go first.
        main.reset();
        QApplication::processEvents();
    }
    TempDir base;
    // Built from base, which therefore has to stay declared above it.
    std::string root = base / "tervix";
    std::unique_ptr<TQZForm> main;
    std::vector<std::string> saved, boxes;
    int switches = 0;
};

TEST_F(CompanySwitch, TheFolderDialogIsHungarian) {
    bool seen = false;
    std::vector<std::string> texts;
    // ChooseOtherDatabase blocks while the dialog is open, so the checks are queued beforehand and
    // run inside the dialog's own event loop.
    QTimer::singleShot(50, qApp, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        seen = true;
        dialog->resize(640, 420);
        for (QPushButton* b : dialog->findChildren<QPushButton*>()) texts.push_back(b->text().toStdString());
        SaveScreenshot(dialog, "companyswitch_folder_dialog");
        // Ends the modal loop, so that ChooseOtherDatabase returns as if the user had cancelled;
        // neither a save nor a switch may follow.
        dialog->reject();
    });
    main->ChooseOtherDatabase();
    ASSERT_TRUE(seen);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Mégse"), texts.end()) << texts.size();
    EXPECT_EQ(std::find(texts.begin(), texts.end(), "Cancel"), texts.end());
    EXPECT_TRUE(saved.empty());
    EXPECT_EQ(switches, 0);
}

TEST_F(CompanySwitch, AFolderWithoutACompanysDatabasesIsRefusedAndTheSettingKept) {
    const struct {
        const char* name;
        std::string folder;
        bool accepted;
    } cases[] = {
        {"empty folder", base / "ures", false},
        {"foreign folder", base / "kepek", false},
        {"a company's data folder", root, true},
    };
    std::filesystem::create_directories(base / "ures");
    base.Write("kepek/nyaralas.jpg", "not a database");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All three cases share one form and one set of recorders, so what the previous case left
        // is cleared first.
        saved.clear();
        boxes.clear();
        switches = 0;
        // Stands in for the folder dialog: path is an output, and returning true means that a
        // folder was chosen. For "ures" this leads to one box and no save, for root to one save,
        // one switch and no box.
        vcl::SetDialogHook([&](DialogKind kind, const AnsiString&, AnsiString& path) {
            EXPECT_EQ(kind, DialogKind::Folder);
            path = c.folder.c_str();
            return true;
        });
        main->ChooseOtherDatabase();
        if (c.accepted) {
            EXPECT_EQ(saved, std::vector<std::string>{c.folder});
            EXPECT_EQ(switches, 1);
            EXPECT_TRUE(boxes.empty());
        } else {
            EXPECT_TRUE(saved.empty()) << "a refused folder is not saved";
            EXPECT_EQ(switches, 0);
            // Has to stop the test on failure, because the next lines read boxes[0].
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_NE(boxes[0].find(c.folder), std::string::npos) << boxes[0];
            EXPECT_NE(boxes[0].find("nem változott"_a.str()), std::string::npos) << boxes[0];
        }
    }
}

TEST(StartProblem, IsShownInABoxAsWellAsOnTheTerminal) {
    InitWindows();
    std::vector<std::string> shown;
    SetMessageboxSink([&](TFormMessagebox& box) {
        shown.push_back(box.labTitle->Caption().str() + "|" + box.labBody->Caption().str());
        SaveScreenshot(box.WindowWidget(), "start_problem");
        return 1;
    });
    ReportStartProblem("Az adatmappa nem készíthető el: /srv/tervix/adat (Permission denied)"_a);
    // There is no fixture here to clear the sink, and it refers to the local vector shown.
    SetMessageboxSink(nullptr);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "Indítási probléma!|"_a.str() + "Az adatmappa nem készíthető el: /srv/tervix/adat (Permission denied)"_a.str());
}

}  // namespace
