// A new installation started the program's way: the data root is prepared from the shipped
// files, the program runs in it without a data folder on the command line, the administrator logs
// in, and the GUI modules of its "tervix.cfg" are loaded: the navigator tree shows the start page
// and the central module's entries, the central menu page opens at start, and choosing a node
// (by mouse or by Enter) runs its entry. Screenshots of the main window with the navigator.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QScrollBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QImage>
#include <utility>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/sys/literal.h"
#include "freshroot.h"
#include "testutil.h"
#include "tests/tervix/framework/tempdir.h"
#include "tervix/forms/central/tervixmenuforms.h"
#include "tervix/forms/framekitimp.h"
#include "tervix/forms/programstart.h"
#include "tervix/forms/qzform.h"
#include "tervix/forms/startlap/startlapmodule.h"
#include "tervix/forms/defaultdata.h"

namespace {

std::vector<std::string> Texts(TTreeNode* root) {
    std::vector<std::string> out;
    for (int i = 0; i < root->Count(); ++i) out.push_back(root->Item(i)->Text().str());
    return out;
}

// Every entry of the navigator tree as shown: in the compact navigator its picture whole inside
// the tree, no text and its text as tooltip; in the wide one its text and no tooltip. Every entry
// has a picture of its own: no two entries share one, so none shows the stand-in of a missing
// picture.
void ExpectEntries(QTreeWidget* tree, bool compact) {
    const int visibleWidth = tree->viewport()->width();
    std::vector<std::pair<QString, QImage>> pictures;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        QTreeWidgetItem* item = *it;
        const QString text = compact ? item->toolTip(0) : item->text(0);
        SCOPED_TRACE(text.toStdString());
        EXPECT_FALSE(text.isEmpty());
        EXPECT_TRUE((compact ? item->text(0) : item->toolTip(0)).isEmpty());
        ASSERT_FALSE(item->icon(0).isNull());
        const QImage picture = item->icon(0).pixmap(32, 32).toImage();
        for (const auto& [other, seen] : pictures)
            EXPECT_NE(picture, seen) << "the same picture as " << other.toStdString();
        pictures.emplace_back(text, picture);
        if (!compact) {
            // The text whole beside its picture: nothing is cut off at the tree's edge.
            const QRect r = tree->visualItemRect(item);
            const int needed = tree->fontMetrics().horizontalAdvance(text) + tree->iconSize().width();
            EXPECT_LE(r.left() + needed, visibleWidth) << "text cut";
            continue;
        }
        const QRect r = tree->visualItemRect(item);
        ASSERT_FALSE(r.isEmpty()) << "not shown";
        EXPECT_GE(r.left(), 0);
        EXPECT_LE(r.left() + tree->iconSize().width(), visibleWidth) << "picture cut";
    }
}

void ClickNode(TTreeView* tree, TTreeNode* node) {
    int x, y, w, h;
    tree->NodeRect(node, x, y, w, h);
    ASSERT_GT(w, 0) << node->Text().c_str() << " is not shown";
    auto* widget = static_cast<QTreeWidget*>(tree->Widget());
    const QPoint at = widget->viewport()->mapFrom(widget, QPoint(x + w / 2, y + h / 2));
    QTest::mouseClick(widget->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QApplication::processEvents();
}

TEST(NavigatorEndToEnd, AFreshDataRootOpensTheMainWindowWithTheModulesNavigator) {
    std::vector<std::string> bodies;
    SetMessageboxSink([&](TFormMessagebox& box) {
        bodies.push_back(box.labBody->Caption().str());
        return 1;
    });
    TempDir base;
    RunOnAFreshDataRoot(base, [&](TQZForm& mainWindow) {
        TQZForm* main = &mainWindow;
        const std::string cfg = base.Read("tervix/tervix.cfg");
        EXPECT_NE(cfg.find("modules=tervix,startlap,"), std::string::npos) << cfg;
        EXPECT_NE(cfg.find("valid_modules=103:felugyelet:FEL,"), std::string::npos) << cfg;

        EXPECT_NE(TervixMenuForm, nullptr) << "the central menu page opens at start";
        EXPECT_TRUE(main->NavigatorTree->Visible());
        EXPECT_FALSE(main->NavigatorToolBar->Visible());
        // The modules load in the order of their names: the start page before the central module.
        TTreeNodes& nodes = main->NavigatorTree->Items();
        ASSERT_EQ(nodes.Count(), 2);
        EXPECT_EQ(nodes.Item(0)->Text(), "Információ"_a);
        EXPECT_EQ(nodes.Item(0)->Count(), 0);
        TTreeNode* central = nodes.Item(1);
        EXPECT_EQ(central->Text(), "Tervix");
        EXPECT_TRUE(central->Expanded());
        EXPECT_EQ(Texts(central), (std::vector<std::string>{"Számlák"_a.str(), "Szállítólevelek"_a.str(),
                                                             "Kiegyenlítések"_a.str(), "Raktári könyv."_a.str(),
                                                             "Termékek"_a.str(), "Partnerek", "Számla lista"_a.str(),
                                                             "ÁFA lista"_a.str()}));
        // The central module's own menu lies under its top-level item.
        bool centralMenu = false;
        for (int i = 0; i < main->MainMenuBar->Items().Count(); ++i) {
            TActionClientItem* item = main->MainMenuBar->Items().Items(i);
            if (item->Caption == "Tervix" && item->Count() > 0) centralMenu = true;
        }
        EXPECT_TRUE(centralMenu);
        SaveScreenshot(main->WindowWidget(), "e2e_mainwindow_navigator");

        // A click on "Számlák" reaches the invoice module's front (a stub here): function 0.
        ClickNode(main->NavigatorTree, central->Item(0));
        const std::string invoices = "A funkció neve: Számlák"_a.str(), vat = "A funkció neve: ÁFA lista"_a.str();
        EXPECT_EQ(bodies, std::vector<std::string>{invoices});
        // Enter on the selected "ÁFA lista": invoice function 45.
        main->NavigatorTree->SetSelected(central->Item(7));
        main->NavigatorTree->SetFocus();
        QTest::keyClick(main->NavigatorTree->Widget(), Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(bodies, (std::vector<std::string>{invoices, vat}));
        // A double click chooses the node once.
        int x, y, w, h;
        main->NavigatorTree->NodeRect(central->Item(0), x, y, w, h);
        auto* widget = static_cast<QTreeWidget*>(main->NavigatorTree->Widget());
        const QPoint at = widget->viewport()->mapFrom(widget, QPoint(x + w / 2, y + h / 2));
        QTest::mouseClick(widget->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(widget->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QApplication::processEvents();
        EXPECT_EQ(bodies, (std::vector<std::string>{invoices, vat, invoices}));
        // "Információ" opens the information page.
        ClickNode(main->NavigatorTree, nodes.Item(0));
        EXPECT_NE(StartlapMenuForm, nullptr);
        SaveScreenshot(main->WindowWidget(), "e2e_mainwindow_startpage");
        // A window narrower than 1024 pixels has the compact navigator.
        main->SetBounds(main->Left(), main->Top(), 1000, 700);
        QApplication::processEvents();
        EXPECT_EQ(main->panNavigator->Width(), main->compactNavigatorWidth);
        EXPECT_EQ(main->labNavigator->Caption(), "Nav");
        // Pictures only: every entry shows its whole picture and no (cut) text, its text is its
        // tooltip, and the tree does not scroll sideways.
        ExpectEntries(widget, /*compact=*/true);
        EXPECT_EQ(widget->horizontalScrollBar()->maximum(), 0);
        EXPECT_FALSE(widget->horizontalScrollBar()->isVisible());
        SaveScreenshot(main->WindowWidget(), "e2e_mainwindow_compact");
        // Wide again: texts beside the pictures, no tooltips.
        main->SetBounds(main->Left(), main->Top(), 1280, 800);
        QApplication::processEvents();
        EXPECT_GE(main->panNavigator->Width(), main->wideNavigatorWidth);
        ExpectEntries(widget, /*compact=*/false);

        // The company switch's check, through the running core's engine settings: the data
        // root in use holds a company, an empty folder does not; the running core goes on.
        ASSERT_TRUE(main->CheckDatabasePath);
        const std::string root = base / "tervix";
        EXPECT_TRUE(main->CheckDatabasePath(root.c_str()).IsEmpty()) << main->CheckDatabasePath(root.c_str()).c_str();
        std::filesystem::create_directories(base / "ures");
        EXPECT_FALSE(main->CheckDatabasePath((base / "ures").c_str()).IsEmpty());
        ClickNode(main->NavigatorTree, central->Item(0));
        EXPECT_EQ(bodies.back(), invoices) << "the modules still answer";

        // The record toolbar follows the page: a menu page has no record operation, so it shows
        // none; with no page open nothing can act on a record either.
        auto expectNoRecordButton = [&](const char* when) {
            for (int i = 0; i < main->RecToolBar->Items().Count(); ++i) {
                QWidget* b = main->RecToolBar->ButtonOf(i);
                TActionClientItem* item = main->RecToolBar->Items().Items(i);
                if (!b || !item->Action) continue;
                EXPECT_FALSE(b->isVisible() && b->isEnabled()) << when << ": " << item->Caption.str();
            }
        };
        expectNoRecordButton("menu page");
        for (TForm* page : std::vector<TForm*>{StartlapMenuForm, TervixMenuForm})
            if (page) page->Close();
        QApplication::processEvents();
        ASSERT_EQ(TervixMenuForm, nullptr);
        ASSERT_EQ(StartlapMenuForm, nullptr);
        expectNoRecordButton("no page");
        SaveScreenshot(main->WindowWidget(), "e2e_toolbar_nopage");
        for (TAction* a : std::vector<TAction*>{main->DataSetPost, main->DataSetInsert, main->DataSetFirst, main->DataBrowse})
            EXPECT_FALSE(a->Enabled) << a->Caption.str();
        main->Close();
    });
    EXPECT_EQ(TervixMenuForm, nullptr);
    SetMessageboxSink(nullptr);
}

}  // namespace
