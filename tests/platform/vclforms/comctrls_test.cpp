// The common controls (page control, tree view, progress bar), the dataset actions and the
// application's key hook with the modifier state of the key.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>

#include "platform/sys/literal.h"
#include "platform/vcl/comctrls.h"
#include "platform/vcl/dbactns.h"
#include "platform/vcl/dbclient.h"
#include "platform/vcl/extctrls.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/stdctrls.h"

namespace {

// The Application object is shared by the whole test program, while each test builds its own form
// on the stack and, for the most part, lets that form own the controls.
class ComCtrlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application->Initialize();
        Application->ResetTerminated();
    }
    void TearDown() override {
        // The key hook set by a test captures that test's locals by reference. They are gone by
        // now, so the hook must be cleared before the events still waiting are delivered.
        Application->OnMessage = nullptr;
        QApplication::processEvents();
    }
};

TEST_F(ComCtrlsTest, PageControlShowsTheActivePageAndTheVisibleTabs) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 400, 300);
    auto* pc = new TPageControl(&form);
    pc->SetParent(&form);
    pc->SetAlign(alClient);
    TTabSheet* pages[3];
    for (int i = 0; i < 3; ++i) {
        pages[i] = new TTabSheet(&form);
        pages[i]->SetPageControl(pc);
        pages[i]->SetCaption(AnsiString("Lap ") + AnsiString(std::to_string(i + 1).c_str()));
    }
    form.Show();
    QApplication::processEvents();
    // No page was chosen yet, so the first sheet added is the active one.
    EXPECT_EQ(pc->ActivePage(), pages[0]);
    pc->SetActivePage(pages[1]);
    EXPECT_TRUE(pages[1]->Visible());
    EXPECT_FALSE(pages[0]->Visible());
    EXPECT_GT(pages[1]->Top(), 0) << "the page lies below the tabs";
    EXPECT_EQ(pages[1]->Width(), pc->Width());
    // From here tab numbers and page numbers differ: with the first tab hidden, tab 0 is "Lap 2"
    // and tab 1 is "Lap 3", so index 1 below has to lead to pages[2].
    pages[0]->SetTabVisible(false);
    auto* tabs = pc->Widget()->findChild<QTabBar*>();
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->count(), 2);
    int changes = 0;
    // Set only after SetActivePage, so the count covers nothing but the switch made on the tab
    // bar.
    pc->OnChange = [&](TObject*) { ++changes; };
    tabs->setCurrentIndex(1);  // "Lap 3"
    EXPECT_EQ(pc->ActivePage(), pages[2]);
    EXPECT_EQ(changes, 1);
    // The form owns this sheet, yet it may be deleted earlier; it has to leave the page control's
    // list as it goes, which takes the count from 3 to 2. The sheet with the hidden tab still
    // counts.
    delete pages[2];
    EXPECT_EQ(pc->PageCount(), 2);
}

TEST_F(ComCtrlsTest, APageControlThatOwnsItsPagesIsDeletedWithThem) {
    TForm form(nullptr);
    auto* pc = new TPageControl(&form);
    pc->SetParent(&form);
    for (int i = 0; i < 3; ++i) {
        // Owner and page control are the same object here, unlike in the test above where the form
        // owned the sheets. Deleting the control therefore destroys sheets that are also in its
        // page list.
        auto* page = new TTabSheet(pc);
        page->SetPageControl(pc);
        page->SetCaption("Lap");
        new TLabel(page);
    }
    form.Show();
    QApplication::processEvents();
    EXPECT_EQ(pc->PageCount(), 3);
    // The three sheets and their labels go with the control, and the control takes itself off its
    // owner's list, hence the count of 0.
    delete pc;
    EXPECT_EQ(form.ComponentCount(), 0);
    // And with the form: the control and its pages go with their owner.
    auto* other = new TPageControl(&form);
    // Nothing is checked after this: the form's destructor deletes the control at the end of the
    // scope, and the test passes if that runs through.
    other->SetParent(&form);
    (new TTabSheet(other))->SetPageControl(other);
}

TEST_F(ComCtrlsTest, ATreeNodeIsChosenByClickEnterAndOnceByDoubleClick) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 200, 200);
    auto* tree = new TTreeView(&form);
    tree->SetParent(&form);
    tree->SetAlign(alClient);
    TTreeNode* root = tree->Items().Add("Modul");
    TTreeNode* child = tree->Items().AddChild(root, "Számlák"_a);
    // The child can only be clicked while its parent is expanded; a collapsed root would leave it
    // without a place on the screen.
    root->SetExpanded(true);
    std::vector<TTreeNode*> chosen;
    tree->OnChoose = [&](TObject*, TTreeNode* n) { chosen.push_back(n); };
    form.Show();
    QApplication::processEvents();
    auto* w = static_cast<QTreeWidget*>(tree->Widget());
    // Gives the middle of a node's rectangle. NodeRect answers in the coordinates of the tree
    // widget, but the mouse events are sent to its viewport, so the point is mapped from one to
    // the other.
    auto at = [&](TTreeNode* n) {
        int x, y, cw, ch;
        tree->NodeRect(n, x, y, cw, ch);
        EXPECT_GT(cw, 0);
        return w->viewport()->mapFrom(w, QPoint(x + cw / 2, y + ch / 2));
    };
    QTest::mouseClick(w->viewport(), Qt::LeftButton, Qt::NoModifier, at(child));
    QApplication::processEvents();
    EXPECT_EQ(chosen, std::vector<TTreeNode*>{child});
    // Selecting from code does not count as choosing: the list below gains root once, and that
    // comes from the Return key.
    tree->SetSelected(root);
    QTest::keyClick(w, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(chosen, (std::vector<TTreeNode*>{child, root}));
    chosen.clear();
    // A click followed by a double click on the same node must still leave a single entry.
    QTest::mouseClick(w->viewport(), Qt::LeftButton, Qt::NoModifier, at(child));
    QTest::mouseDClick(w->viewport(), Qt::LeftButton, Qt::NoModifier, at(child));
    QApplication::processEvents();
    EXPECT_EQ(chosen, std::vector<TTreeNode*>{child}) << "a double click chooses once";
    tree->SetSelected(nullptr);
    // The arrow key moves the selection from nothing to a node. The size stays 1, which is the
    // entry left by the double click.
    QTest::keyClick(w, Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_EQ(chosen.size(), 1u) << "moving the selection chooses nothing";
}

TEST_F(ComCtrlsTest, TreeViewNodesSelectionAndDeletion) {
    TForm form(nullptr);
    auto* tree = new TTreeView(&form);
    tree->SetParent(&form);
    TTreeNode* root = tree->Items().Add("Számlázás");
    TTreeNode* child = tree->Items().AddChild(root, "Számlák");
    int data = 7;
    // The last argument is an untyped pointer kept in the node's Data. The node does not know the
    // type, so the reader casts it back, and the int must outlive that use.
    TTreeNode* second = tree->Items().AddChild(root, "Tömbök", &data);
    EXPECT_EQ(root->Count(), 2);
    EXPECT_EQ(second->Index(), 1);
    EXPECT_EQ(second->Parent(), root);
    TTreeNode* seen = nullptr;
    // Unlike OnChoose in the test above, OnChange does answer a selection made from code.
    tree->OnChange = [&](TObject*, TTreeNode* n) { seen = n; };
    tree->SetSelected(second);
    EXPECT_EQ(tree->Selected(), second);
    EXPECT_EQ(seen, second);
    EXPECT_EQ(*static_cast<int*>(seen->Data), 7);
    tree->Items().Delete(child);
    EXPECT_EQ(root->Count(), 1);
    // The Qt item has to go together with the node, or the screen would still show a row whose
    // node is deleted.
    EXPECT_EQ(static_cast<QTreeWidget*>(tree->Widget())->topLevelItem(0)->childCount(), 1);
    root->DeleteChildren();
    EXPECT_EQ(root->Count(), 0);
    tree->Items().Clear();
    EXPECT_EQ(tree->Items().Count(), 0);

    TProgressBar bar(nullptr);
    bar.SetMax(10);
    // A position above the maximum is cut to it: 12 with a maximum of 10 reads back as 10.
    bar.SetPosition(12);
    EXPECT_EQ(bar.Position(), 10);
}

TEST_F(ComCtrlsTest, AScrollBoxScrollsToChildrenOutsideItsView) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    auto* box = new TScrollBox(&form);
    box->SetParent(&form);
    box->SetBounds(0, 0, 200, 100);
    auto* inside = new TPanel(&form);
    inside->SetParent(box);
    inside->SetBounds(10, 10, 50, 30);
    form.Show();
    QApplication::processEvents();
    auto* area = static_cast<QScrollArea*>(box->Widget());
    // The inner area is worked out by AlignControls, so it is called before the scroll bars are
    // read. The panel ends at 60 by 40, well within the 200 by 100 box.
    box->AlignControls();
    EXPECT_EQ(area->verticalScrollBar()->maximum(), 0) << "everything is in view";
    // A child below and right of the view: the inner area reaches it and the box scrolls.
    auto* far = new TPanel(&form);
    far->SetParent(box);
    // The far edges are 150 + 120 = 270 and 400 + 60 = 460, which are the least width and height
    // expected of the inner area below. Both exceed the box, so both bars get a range.
    far->SetBounds(150, 400, 120, 60);
    box->AlignControls();
    QApplication::processEvents();
    EXPECT_GE(box->ClientWidget()->height(), 460);
    EXPECT_GE(box->ClientWidget()->width(), 270);
    EXPECT_GT(area->verticalScrollBar()->maximum(), 0);
    EXPECT_GT(area->horizontalScrollBar()->maximum(), 0);
    // A hidden child takes no room.
    far->SetVisible(false);
    box->AlignControls();
    QApplication::processEvents();
    // Only the panel ending at 40 still counts, so the area must shrink again and not keep its
    // former 460.
    EXPECT_LT(box->ClientWidget()->height(), 400);
}

TEST_F(ComCtrlsTest, DatasetActionsFollowAndMoveTheirSource) {
    TClientDataSet ds(nullptr);
    ds.FieldDefs()->Add("n", ftInteger);
    ds.CreateDataSet();
    TDataSource src(nullptr);
    src.SetDataSet(&ds);
    TDataSetAction post(nullptr, dakPost), insert(nullptr, dakInsert), del(nullptr, dakDelete), next(nullptr, dakNext),
        first(nullptr, dakFirst);
    EXPECT_TRUE(post.HandlesTarget(&src));
    EXPECT_FALSE(post.HandlesTarget(&ds)) << "the target is a data source";
    // The dataset is open but has no rows yet.
    del.UpdateTarget(&src);
    EXPECT_FALSE(del.Enabled) << "nothing to delete";
    // Leaves the dataset in insert state with a row not yet posted, which is what enables the post
    // action next.
    insert.ExecuteTarget(&src);
    post.UpdateTarget(&src);
    EXPECT_TRUE(post.Enabled);
    ds.FieldByName("n")->SetAsInteger(1);
    post.ExecuteTarget(&src);
    // The second row is added without the actions, leaving the cursor on it, so that the first
    // action has a real move to make.
    ds.Append();
    ds.FieldByName("n")->SetAsInteger(2);
    ds.Post();
    first.ExecuteTarget(&src);
    first.UpdateTarget(&src);
    EXPECT_FALSE(first.Enabled) << "at the first row";
    // Moves from row 1 to row 2; the field value tells which row is current. The delete then
    // removes row 2 and leaves one record.
    next.ExecuteTarget(&src);
    EXPECT_EQ(ds.FieldByName("n")->AsInteger(), 2);
    del.ExecuteTarget(&src);
    EXPECT_EQ(ds.RecordCount(), 1);
    ds.Close();
    // With the dataset closed there is no row to ask about, so the update has to switch the action
    // off and not fail.
    next.UpdateTarget(&src);
    EXPECT_FALSE(next.Enabled) << "a closed dataset";
}

TEST_F(ComCtrlsTest, TheKeyHookSeesKeysWithTheirModifiersFirst) {
    TForm form(nullptr);
    auto* edit = new TEdit(&form);
    edit->SetParent(&form);
    int formKeys = 0;
    form.KeyPreview = true;
    form.OnKeyDown = [&](TObject*, WORD&, TShiftState) { ++formKeys; };
    std::vector<std::string> seen;
    // Writes down each key press as its decimal code, with "c" or "s" added when Ctrl or Shift is
    // held. GetKeyState reports a held key as a negative number.
    Application->OnMessage = [&](TMessage& m, bool& handled) {
        if (m.Msg != WM_KEYDOWN) return;
        seen.push_back(std::to_string(m.WParam) + (GetKeyState(VK_CONTROL) < 0 ? "c" : "") +
                       (GetKeyState(VK_SHIFT) < 0 ? "s" : ""));
        // Only F2 is marked as handled, so it alone is kept from the form.
        handled = m.WParam == VK_F2;
    };
    form.Show();
    edit->SetFocus();
    QApplication::processEvents();
    QTest::keyClick(edit->Widget(), Qt::Key_F8, Qt::ControlModifier);
    QTest::keyClick(edit->Widget(), Qt::Key_F9, Qt::ShiftModifier);
    QTest::keyClick(edit->Widget(), Qt::Key_F2);
    EXPECT_EQ(seen, (std::vector<std::string>{"119c", "120s", "113"}));
    // Three keys were pressed and F2 (113) stopped at the hook, so the previewing form counted F8
    // and F9.
    EXPECT_EQ(formKeys, 2) << "a key the hook handled goes no further";
    EXPECT_EQ(GetKeyState(VK_CONTROL), 0) << "outside a key press";
}

}  // namespace
