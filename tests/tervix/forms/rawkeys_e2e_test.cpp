// The program as a new user meets it: started the program's way on a fresh data root, every
// entry of the central module (the navigator, the main menu with its submenus, the links and
// buttons of the central page and of the maintenance page) is chosen once, and no caption and no
// box it shows holds a raw message key ("msg_...") or an internal code ("szamla:0"); the
// not-implemented box names the function in words. "Névjegy" shows the about box; closing a page
// leaves a readable status bar. Screenshots of the box, the about box and the status bar.
#include <gtest/gtest.h>

#include <QApplication>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "platform/sys/literal.h"
#include "platform/vcl/qtbridge.h"
#include "freshroot.h"
#include "testutil.h"
#include "tests/tervix/framework/tempdir.h"
#include "tervix/forms/central/tervixmenuforms.h"
#include "tervix/forms/framekitimp.h"
#include "tervix/forms/programstart.h"
#include "tervix/forms/qzform.h"
#include "tervix/forms/defaultdata.h"

namespace {

// A text the user should never see: a message key, or a module name with a function number.
bool RawKey(const AnsiString& text) {
    static const QRegularExpression key(QStringLiteral("[a-z]*msg_[A-Za-z0-9_]+|^[a-z]+:[0-9]+$"));
    return key.match(vcl::ToQ(text)).hasMatch();
}

struct Shown {
    std::string entry, title, body;
};

void Walk(TActionClientItem* item, const std::string& path, std::vector<std::pair<std::string, TAction*>>& out) {
    for (int i = 0; i < item->Count(); ++i) {
        TActionClientItem* child = item->Items(i);
        if (child->IsSeparator()) continue;
        const std::string name = path + "/" + child->ShownCaption().str();
        if (child->Action) out.push_back({name, child->Action});
        Walk(child, name, out);
    }
}

TEST(RawKeysEndToEnd, NoEntryOfTheCentralModuleShowsARawKey) {
    std::string entry;
    std::vector<Shown> shown;
    bool boxShot = false;
    SetMessageboxSink([&](TFormMessagebox& box) {
        shown.push_back({entry, box.labTitle->Caption().str(), box.labBody->Caption().str()});
        if (!boxShot) {
            SaveScreenshot(box.WindowWidget(), "e2e_not_implemented_box");
            boxShot = true;
        }
        return 1;
    });
    bool aboutShown = false, aboutPhase = false;
    // A modal window an entry opens (none is expected) is closed, so that the walk goes on.
    std::vector<std::string> modals;
    auto* guard = new QTimer(qApp);
    QObject::connect(guard, &QTimer::timeout, guard, [&] {
        if (QWidget* modal = QApplication::activeModalWidget(); modal && !aboutPhase) {
            modals.push_back(entry + ": " + modal->windowTitle().toStdString());
            QTest::keyClick(modal, Qt::Key_Escape);
        }
    });
    guard->start(500);
    TempDir base;
    RunOnAFreshDataRoot(base, [&](TQZForm& mainWindow) {
        TQZForm* main = &mainWindow;
        ASSERT_NE(TervixMenuForm, nullptr);

        // The navigator: every entry of the central module.
        TTreeNodes& nodes = main->NavigatorTree->Items();
        TTreeNode* central = nullptr;
        for (int i = 0; i < nodes.Count(); ++i)
            if (nodes.Item(i)->Text() == "Tervix") central = nodes.Item(i);
        ASSERT_NE(central, nullptr);
        for (int i = 0; i < central->Count(); ++i) {
            TTreeNode* node = central->Item(i);
            entry = "navigator/" + node->Text().str();
            EXPECT_FALSE(RawKey(node->Text())) << entry;
            main->NavigatorTree->SetSelected(node);
            main->NavigatorTree->SetFocus();
            QTest::keyClick(main->NavigatorTree->Widget(), Qt::Key_Return);
            QApplication::processEvents();
        }
        const size_t navigatorBoxes = shown.size();
        EXPECT_GE(navigatorBoxes, static_cast<size_t>(central->Count()) - 1) << "every built-in stub answers";

        // The main menu of the central module, submenus included.
        std::vector<std::pair<std::string, TAction*>> menu;
        for (int i = 0; i < main->MainMenuBar->Items().Count(); ++i) {
            TActionClientItem* top = main->MainMenuBar->Items().Items(i);
            if (top->Caption == "Tervix") Walk(top, "menu/Tervix", menu);
        }
        ASSERT_GT(menu.size(), 40u);
        for (const auto& [name, action] : menu) {
            entry = name;
            EXPECT_FALSE(RawKey(action->Caption)) << entry;
            action->Execute();
            QApplication::processEvents();
        }

        // The links and buttons of the central page and of the maintenance page.
        for (TTervixPageBase* page : {static_cast<TTervixPageBase*>(TervixMenuForm),
                                      static_cast<TTervixPageBase*>(TervixKarbantartasMenuForm)}) {
            ASSERT_NE(page, nullptr) << "the maintenance page opens from the menu";
            for (int i = 0; i < page->bindings.Count(); ++i) {
                auto* control = static_cast<TControl*>(page->bindings.At(i)->control);
                entry = "page/" + page->Caption().str() + "/" + control->Name.str() + " " + control->Caption().str();
                EXPECT_FALSE(RawKey(control->Caption())) << entry;
                page->controlClick(control);
                QApplication::processEvents();
            }
        }
        EXPECT_GT(shown.size(), 60u);
        for (const Shown& s : shown) {
            SCOPED_TRACE(s.entry);
            EXPECT_FALSE(s.title.empty());
            EXPECT_FALSE(RawKey(s.title)) << s.title;
            EXPECT_FALSE(RawKey(s.body)) << s.body;
        }
        // The not-implemented box names the function as the user chose it.
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown[0].title, "Ez a művelet még fejlesztés alatt áll!"_a.str());
        EXPECT_EQ(shown[0].body, "A funkció neve: Számlák"_a.str());

        EXPECT_EQ(modals, std::vector<std::string>{});
        // "Névjegy": the about box over the main window.
        aboutPhase = true;
        QTimer::singleShot(200, qApp, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal) return;
            aboutShown = modal->windowTitle() == QString::fromUtf8("Névjegy");
            SaveScreenshot(modal, "e2e_about_box");
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        main->actNevjegy->Execute();
        QApplication::processEvents();
        EXPECT_TRUE(aboutShown);

        // Closing the pages: the status bar stays readable.
        TervixKarbantartasMenuForm->Close();
        TervixMenuForm->Close();
        QApplication::processEvents();
        const QString status = vcl::ToQ(main->labStatusMessage->Caption());
        EXPECT_FALSE(status.contains(QChar(0x0102))) << status.toStdString();  // "Ă": UTF-8 read as CP1250
        if (!status.isEmpty()) {
            EXPECT_EQ(main->labStatusMessage->Caption(), "Lapok: 0/0   Nagyitás:100%"_a);
        }
        SaveScreenshot(main->StatusBar->Widget(), "e2e_statusbar_after_close");
        main->Close();
    });
    guard->stop();
    guard->deleteLater();
    SetMessageboxSink(nullptr);
}

}  // namespace
