// Action bars on real widgets (offscreen): a toolbar button or a menu item whose action rebuilds
// its own bar, clicked as the user clicks it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <string>
#include <vector>

#include "platform/sys/literal.h"
#include "platform/vcl/actions.h"
#include "platform/vcl/forms.h"

namespace {

// The captions of the bar's shown buttons, left to right.
std::vector<std::string> ShownCaptions(TActionToolBar& bar) {
    std::vector<std::string> out;
    for (int i = 0; i < bar.Items().Count(); ++i)
        if (auto* b = qobject_cast<QToolButton*>(bar.ButtonOf(i)); b && b->isVisible())
            out.push_back(b->text().toStdString());
    return out;
}

// Deletes what waits for the event loop to delete it.
void FlushDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

// A bar of kind Bar across the top of `form`, `height` pixels high.
template <class Bar>
Bar* PlaceBar(TForm& form, int height) {
    form.SetBounds(0, 0, 400, 80);
    auto* bar = new Bar(&form);
    bar->SetParent(&form);
    bar->SetBounds(0, 0, 400, height);
    return bar;
}

struct RebuildCase {
    const char* name;
    // What the clicked action does to the bar's items before the bar is rebuilt.
    std::function<void(TActionToolBar&, TActionManager&)> change;
    std::vector<std::string> after;
};

class ToolBarRebuiltByItsOwnButton : public ::testing::TestWithParam<RebuildCase> {
protected:
    void SetUp() override { Application->Initialize(); }
};

TEST_P(ToolBarRebuiltByItsOwnButton, TheClickedButtonOutlivesItsClickAndTheNewButtonsShow) {
    const RebuildCase& c = GetParam();
    TForm form(nullptr);
    TActionManager manager(&form);
    auto* bar = PlaceBar<TActionToolBar>(form, 40);
    bar->ActionManager = &manager;
    bool ranInClick = false;
    QPointer<QWidget> clicked;
    bool aliveAfterRebuild = false;
    TAction* print = manager.AddAction("actPrint", "Nyomtatás"_a, [&](TObject*) {
        ranInClick = true;
        c.change(*bar, manager);
        bar->RecreateControls();
        aliveAfterRebuild = !clicked.isNull();
    });
    TAction* back = manager.AddAction("actBack", "Vissza", nullptr);
    bar->Items().Add()->Action = print;
    bar->Items().Add()->Caption = "-";
    bar->Items().Add()->Action = back;
    bar->RecreateControls();
    form.Show();
    QApplication::processEvents();
    ASSERT_EQ(ShownCaptions(*bar), (std::vector<std::string>{"Nyomtatás", "Vissza"}));

    clicked = bar->ButtonOf(0);
    ASSERT_FALSE(clicked.isNull());
    QTest::mouseClick(clicked.data(), Qt::LeftButton);
    EXPECT_FALSE(ranInClick) << "the action waits until the click's handling has ended";
    QApplication::processEvents();
    EXPECT_TRUE(ranInClick);
    EXPECT_TRUE(aliveAfterRebuild) << "the button was deleted inside its own click";
    EXPECT_TRUE(!clicked || !clicked->isVisible()) << "the old button is out of sight at once";
    EXPECT_EQ(ShownCaptions(*bar), c.after);
    FlushDeletes();
    EXPECT_TRUE(clicked.isNull()) << "the old button is freed once the loop turns";
    EXPECT_EQ(ShownCaptions(*bar), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ToolBarRebuiltByItsOwnButton,
    ::testing::Values(
        RebuildCase{"ItsCaptionChanges",
                    [](TActionToolBar& bar, TActionManager&) { bar.Items().Items(0)->Caption = "Paraméterek"_a; },
                    {"Paraméterek", "Vissza"}},
        RebuildCase{"ItsItemHides", [](TActionToolBar& bar, TActionManager&) { bar.Items().Items(0)->Visible = false; },
                    {"Vissza"}},
        // The clicked button's own item is freed: the bar gets new items.
        RebuildCase{"TheItemsAreReplaced",
                    [](TActionToolBar& bar, TActionManager& manager) {
                        bar.Items().Clear();
                        bar.Items().Add()->Action = manager.AddAction("actNew", "Új"_a, nullptr);
                    },
                    {"Új"}}),
    [](const ::testing::TestParamInfo<RebuildCase>& info) { return std::string(info.param.name); });

// A menu item whose action rebuilds the main menu (a window opened from it joins the window
// list): the menu that was chosen lives through its own action, and the old menus are freed.
TEST(MenuBarRebuiltByItsOwnItem, TheChosenMenuOutlivesItsActionAndTheOldMenusGo) {
    Application->Initialize();
    TForm form(nullptr);
    TActionManager manager(&form);
    auto* bar = PlaceBar<TActionMainMenuBar>(form, 24);
    auto* menuBar = static_cast<QMenuBar*>(bar->Widget());
    TActionClientItem* windows = bar->Items().Add();
    windows->Caption = "Ablakok";
    QPointer<QMenu> chosen;
    bool aliveAfterRebuild = false;
    TAction* open = manager.AddAction("actOpen", "Partnerek", [&](TObject*) {
        bar->Items().Items(0)->Add()->Caption = "1 Partnerek";
        bar->RecreateControls();
        aliveAfterRebuild = !chosen.isNull();
    });
    windows->Add()->Action = open;
    bar->RecreateControls();
    form.Show();
    QApplication::processEvents();

    auto menuTitles = [&] {
        std::vector<std::string> out;
        for (QAction* a : menuBar->actions())
            if (a->isVisible()) out.push_back(a->text().toStdString());
        return out;
    };
    auto itemsOf = [](QMenu* m) {
        std::vector<std::string> out;
        for (QAction* a : m->actions()) out.push_back(a->text().toStdString());
        return out;
    };
    ASSERT_EQ(menuTitles(), std::vector<std::string>{"Ablakok"});
    chosen = menuBar->actions().at(0)->menu();
    ASSERT_FALSE(chosen.isNull());
    chosen->actions().at(0)->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(aliveAfterRebuild);
    FlushDeletes();
    EXPECT_TRUE(chosen.isNull()) << "the old menu is freed once the loop turns";
    const QList<QMenu*> menus = menuBar->findChildren<QMenu*>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(menus.size(), 1) << "only the menu of the bar's one item is left";
    EXPECT_EQ(itemsOf(menus.at(0)), (std::vector<std::string>{"Partnerek", "1 Partnerek"}));
    EXPECT_EQ(menuTitles(), std::vector<std::string>{"Ablakok"});
}

}  // namespace
