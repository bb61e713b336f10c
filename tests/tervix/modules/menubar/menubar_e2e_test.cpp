// The main menu bar used as people use it: on a freshly prepared data root, after the first login,
// every entry of every menu of the bar (and of each submenu) is chosen with the mouse on the open
// menu, one after another in one main window. The boxes an entry shows are answered, a modal
// window it opens is closed, the windows it opens stay open; the program lives through all of
// them: no menu is freed while it handles its own click (the sanitizer run of ./test reports any
// other use of a freed object).
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "platform/sys/codepage.h"
#include "tests/tervix/modules/e2ehelpers.h"
#include "tervix/forms/central/tervixmenuforms.h"
#include "tervix/forms/qzform.h"

namespace {

using MenuBarRun = ProgramRunFixture;

// An entry of the bar: the titles from the bar's menu down to the entry's own text.
using EntryPath = std::vector<QString>;

bool Chooseable(const QAction* a) { return a->isVisible() && !a->isSeparator() && !a->text().isEmpty(); }

QAction* ActionOf(const QList<QAction*>& actions, const QString& text) {
    for (QAction* a : actions)
        if (Chooseable(a) && a->text() == text) return a;
    return nullptr;
}

// Every entry below `menu`, each submenu's entries after the submenu itself.
void CollectEntries(QMenu* menu, EntryPath path, std::vector<EntryPath>& into) {
    for (QAction* a : menu->actions()) {
        if (!Chooseable(a)) continue;
        EntryPath entry = path;
        entry.push_back(a->text());
        into.push_back(entry);
        if (a->menu()) CollectEntries(a->menu(), entry, into);
    }
}

// Moves the mouse onto the action of the open `menu` and clicks it. False (with a failure) when
// the action is not shown, or when the menu was freed while it still handled the click (the
// toolkit's own code, which the sanitizers do not watch, goes on working on the freed menu).
bool ClickInMenu(QMenu* menu, QAction* a) {
    const QRect r = menu->actionGeometry(a);
    if (r.isEmpty() || !menu->isVisible()) {
        ADD_FAILURE() << "not shown: " << a->text().toStdString();
        return false;
    }
    bool freedInItsClick = false;
    const QMetaObject::Connection freed =
        QObject::connect(menu, &QObject::destroyed, [&freedInItsClick] { freedInItsClick = true; });
    QTest::mouseMove(menu, r.center());
    QTest::mousePress(menu, Qt::LeftButton, Qt::NoModifier, r.center());
    QTest::mouseRelease(menu, Qt::LeftButton, Qt::NoModifier, r.center());
    if (!freedInItsClick) QObject::disconnect(freed);
    EXPECT_FALSE(freedInItsClick) << "the menu was freed inside its own mouse release";
    return !freedInItsClick;
}

// Chooses the entry with the mouse: its menu opened by a click on the bar, each submenu on the
// way opened by a click on its item, then a click on the entry itself.
void Choose(QMenuBar* bar, const EntryPath& path) {
    QAction* top = ActionOf(bar->actions(), path.front());
    ASSERT_NE(top, nullptr) << path.front().toStdString();
    const QPoint at = bar->actionGeometry(top).center();
    QTest::mouseMove(bar, at);
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, at);
    QPointer<QMenu> menu = top->menu();
    if (!menu) return;  // an entry of the bar itself: the click chose it
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu && menu->isVisible(); }, 2000)) << path.front().toStdString();
    for (size_t i = 1; i < path.size(); ++i) {
        QAction* a = ActionOf(menu->actions(), path[i]);
        ASSERT_NE(a, nullptr) << path[i].toStdString();
        if (!a->isEnabled()) {
            // A greyed entry does nothing; the menu is closed as a user leaves it.
            menu->close();
            return;
        }
        ASSERT_TRUE(ClickInMenu(menu, a));
        if (i + 1 == path.size()) return;
        QPointer<QMenu> sub = a->menu();
        ASSERT_FALSE(sub.isNull()) << path[i].toStdString();
        ASSERT_TRUE(QTest::qWaitFor([&] { return sub && sub->isVisible(); }, 2000)) << path[i].toStdString();
        menu = sub;
    }
}

// What the program's main menu bar shows: its Qt widget.
QMenuBar* BarOf(TQZForm* main) { return static_cast<QMenuBar*>(main->MainMenuBar->Widget()); }

// Entries left out: they end the run or leave the company it works in.
bool EndsTheRun(const EntryPath& path) {
    const QString text = QString(path.back()).remove(QLatin1Char('&'));
    for (const char* word : {"Kilépés", "Cégváltás", "Kijelentkezés"})
        if (text.startsWith(QString::fromUtf8(word))) return true;
    return false;
}

TEST_F(MenuBarRun, EveryEntryOfEveryMenuChosenWithTheMouseOneAfterAnother) {
    std::vector<std::string> boxes;
    RecordMessageBoxes(boxes, kAnswerNo);
    std::vector<std::string> modals;
    // A modal window an entry opens is closed as the user closes it.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget* w = QApplication::activePopupWidget()) return (void)w;
        if (QWidget* w = QApplication::activeModalWidget()) {
            modals.push_back(w->windowTitle().toStdString());
            w->close();
        }
    });
    int chosen = 0;
    std::set<QString> toOpen;
    for (const char* entry : {"Új partner", "Termékek", "Partnerek"}) toOpen.insert(QString::fromUtf8(entry));
    EXPECT_TRUE(RunAfterFirstLogin(
        root, [] { return TervixMenuForm != nullptr; },
        [&] {
            // from here on, after the login's own modal windows
            closer.start(50);
            std::vector<EntryPath> entries;
            for (QAction* top : BarOf(QZForm)->actions()) {
                if (!Chooseable(top)) continue;
                if (top->menu()) CollectEntries(top->menu(), {top->text()}, entries);
                else entries.push_back({top->text()});
            }
            ASSERT_GT(entries.size(), 20u);
            for (const EntryPath& path : entries) {
                if (EndsTheRun(path)) continue;
                std::string name;
                for (const QString& t : path) name += (name.empty() ? "" : " > ") + t.toStdString();
                SCOPED_TRACE(name);
                std::fprintf(stderr, "menu entry: %s\n", name.c_str());
                const int windows = QZForm->MDIChildCount();
                ASSERT_NO_FATAL_FAILURE(Choose(BarOf(QZForm), path));
                // A submenu opened as the last step is left as the user leaves it.
                while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
                QApplication::processEvents();
                QTest::qWait(20);
                ++chosen;
                ASSERT_NE(QZForm, nullptr);
                // Entries that killed the program as it opened their window: each opens one ("Új
                // termék" after "Termékek" takes the product window already open).
                if (toOpen.erase(path.back()) > 0) {
                    EXPECT_EQ(QZForm->MDIChildCount(), windows + 1);
                }
            }
            closer.stop();
            EXPECT_TRUE(toOpen.empty()) << "not chosen: " << toOpen.begin()->toStdString();
        },
        5000))
        << ::testing::PrintToString(boxes);
    EXPECT_GT(chosen, 20);
    SetMessageboxSink(nullptr);
}

}  // namespace
