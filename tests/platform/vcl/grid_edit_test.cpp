// In-place editing of a grid cell (a typed key or a double click opens the editor, Enter writes
// the text through the dataset, Escape keeps the old value, a refused text leaves the row as it
// was) and the tab position of a page control's active page among its shown tabs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include "dataset_fixture.h"
#include "platform/sys/codepage.h"
#include "platform/sys/exceptions.h"
#include "platform/vcl/comctrls.h"
#include "platform/vcl/dbgrids.h"
#include "platform/vcl/forms.h"

namespace {

// Drives a real grid through Qt mouse and key events and checks the effect on the warehouse
// dataset behind it. SetUp binds three columns, with column 0 read-only, and turns in-place
// editing on. The tests share one helper that clicks a cell, types into it and ends with Enter or
// Escape. Model rows count from 0 while RecNo counts from 1, so grid row 1 is record 2.
class GridEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application->Initialize();
        Application->ResetTerminated();
        owner = std::make_unique<TForm>(nullptr);
        form = owner.get();
        ds = MakeWarehouses();
        source = new TDataSource(form);
        source->SetDataSet(ds.get());
        form->SetBounds(0, 0, 500, 300);
        grid = new TDBGrid(form);
        grid->SetParent(form);
        grid->SetAlign(alClient);
        grid->SetDataSource(source);
        grid->Columns()->Add()->SetFieldName("raktarkod");
        grid->Columns()->Add()->SetFieldName("nev");
        grid->Columns()->Add()->SetFieldName("ertek");
        grid->Columns()->Items(0)->ReadOnly = true;
        grid->SetInPlaceEditing(true);
        form->Show();
        // Lets the shown form lay itself out, because CellCentre reads cell rectangles that are
        // only meaningful after that.
        QApplication::processEvents();
    }
    void TearDown() override {
        // The handler may capture a test's local variable by reference, and Application outlives
        // the test, so it must not stay set.
        Application->OnException = nullptr;
        // The form goes while the dataset is still alive. Left to the members' own destruction, ds
        // would go first, since it is declared after owner, and the data source would still refer
        // to it.
        owner.reset();
        QApplication::processEvents();
    }
    QTableView* View() { return grid->View(); }
    QPoint CellCentre(int row, int col) { return View()->visualRect(View()->model()->index(row, col)).center(); }
    // Null when the viewport has no line edit. A closed editor may still be found until Qt deletes
    // it.
    QLineEdit* Editor() { return View()->viewport()->findChild<QLineEdit*>(); }
    // Clicks the cell, types the text into a freshly opened editor and ends with the key.
    void TypeInto(int row, int col, const char* text, Qt::Key end) {
        QTest::mouseClick(View()->viewport(), Qt::LeftButton, {}, CellCentre(row, col));
        const QString typed = QString::fromUtf8(text);
        // Only the first character goes to the view, which opens the editor with it; the rest goes
        // to the editor itself. For "Uj nev" the view gets "U" and the editor "j nev".
        QTest::keyClicks(View(), typed.left(1));
        QLineEdit* e = Editor();
        // A failed ASSERT leaves only this helper, so the calling test still runs its own checks
        // afterwards.
        ASSERT_NE(e, nullptr) << "a typed key opens the editor";
        ASSERT_EQ(e->text(), typed.left(1)) << "the typed key replaces the cell's text";
        QTest::keyClicks(e, typed.mid(1));
        QTest::keyClick(e, end);
        QApplication::processEvents();
    }

    std::unique_ptr<TForm> owner;
    TForm* form = nullptr;
    std::unique_ptr<TClientDataSet> ds;
    TDataSource* source = nullptr;
    TDBGrid* grid = nullptr;
};

TEST_F(GridEditTest, ATypedTextReplacesTheCellAndIsPostedThroughTheDataset) {
    int posts = 0;
    ds->AfterPost = [&](TDataSet*) { ++posts; };
    TypeInto(1, 1, "Uj nev", Qt::Key_Return);
    EXPECT_EQ(ds->RecNo(), 2) << "the edited row is the current one";
    EXPECT_EQ(ds->FieldByName("nev")->AsString(), "Uj nev");
    EXPECT_EQ(ds->State(), dsBrowse);
    EXPECT_EQ(posts, 1);
}

TEST_F(GridEditTest, EscapeKeepsTheOldValue) {
    // Makes the record shown in grid row 0 current, so that the old value is read from the row
    // about to be edited.
    ds->SetRecNo(1);
    const AnsiString before = ds->FieldByName("nev")->AsString();
    TypeInto(0, 1, "Elvetett", Qt::Key_Escape);
    EXPECT_EQ(ds->FieldByName("nev")->AsString(), before);
    EXPECT_EQ(ds->State(), dsBrowse);
    // Either outcome counts as closed: the editor is already deleted, or it is hidden and waiting
    // for deletion.
    EXPECT_EQ(Editor() == nullptr || !Editor()->isVisible(), true);
}

TEST_F(GridEditTest, ADoubleClickOpensTheEditorWithTheFieldsText) {
    ds->SetRecNo(3);
    QTest::mouseClick(View()->viewport(), Qt::LeftButton, {}, CellCentre(2, 1));
    QTest::mouseDClick(View()->viewport(), Qt::LeftButton, {}, CellCentre(2, 1));
    QLineEdit* e = Editor();
    ASSERT_NE(e, nullptr);
    // The editor holds UTF-16 and the field holds code page text, so both are brought to UTF-8 for
    // the comparison.
    EXPECT_EQ(e->text().toStdString(), sys::ToUtf8(ds->FieldByName("nev")->AsString().view()));
}

TEST_F(GridEditTest, AReadOnlyColumnACalculatedFieldAndAGridThatIsOffAreNotEdited) {
    EXPECT_FALSE(grid->CellEditable(0)) << "a read-only column";
    EXPECT_TRUE(grid->CellEditable(1));
    grid->SetInPlaceEditing(false);
    EXPECT_FALSE(grid->CellEditable(1));
    grid->SetInPlaceEditing(true);
    // Column 2 itself stays writable, so the refusal can only come from the field, and it takes
    // effect without rebinding the grid.
    ds->FieldByName("ertek")->ReadOnly = true;
    EXPECT_FALSE(grid->CellEditable(2)) << "a read-only field";
    const int code = ds->FieldByName("raktarkod")->AsInteger();
    QTest::mouseClick(View()->viewport(), Qt::LeftButton, {}, CellCentre(0, 0));
    QTest::keyClicks(View(), QStringLiteral("9"));
    QApplication::processEvents();
    EXPECT_EQ(ds->FieldByName("raktarkod")->AsInteger(), code);
}

TEST_F(GridEditTest, ARefusedTextCancelsTheRowAndReachesTheBarrier) {
    int reported = 0;
    Application->OnException = [&](TObject*, const std::exception&) { ++reported; };
    // Throwing from the field's text handler stands for any refusal. The exception must end up in
    // Application->OnException exactly once instead of escaping through Qt's event handling.
    ds->FieldByName("nev")->OnSetText = [](TField*, const AnsiString&) { throw Exception("rossz"); };
    ds->SetRecNo(1);
    const AnsiString before = ds->FieldByName("nev")->AsString();
    TypeInto(0, 1, "rossz", Qt::Key_Return);
    EXPECT_EQ(ds->FieldByName("nev")->AsString(), before);
    EXPECT_EQ(ds->State(), dsBrowse) << "the row is not left in edit";
    EXPECT_EQ(reported, 1);
}

TEST(PageControlTabIndex, CountsOnlyTheShownTabsBeforeTheActivePage) {
    // This test has no fixture, so it initializes the application itself before creating a form.
    Application->Initialize();
    TForm form(nullptr);
    auto* pc = new TPageControl(&form);
    pc->SetParent(&form);
    TTabSheet* pages[5];
    for (auto*& p : pages) {
        p = new TTabSheet(&form);
        p->SetPageControl(pc);
    }
    pages[1]->SetTabVisible(false);
    pages[2]->SetTabVisible(false);
    pc->SetActivePageIndex(0);
    EXPECT_EQ(pc->TabIndex(), 0);
    pc->SetActivePageIndex(3);
    EXPECT_EQ(pc->ActivePageIndex(), 3);
    // Page 3 has pages 0, 1 and 2 before it, but 1 and 2 are hidden, so its tab is at position 1.
    // Page 4 also has page 3 before it and gets 2.
    EXPECT_EQ(pc->TabIndex(), 1);
    pc->SetActivePageIndex(4);
    EXPECT_EQ(pc->TabIndex(), 2);
    // A hidden page can still be made active; it just has no position among the tabs.
    pc->SetActivePageIndex(2);
    EXPECT_EQ(pc->TabIndex(), -1) << "the active page has no tab";
    pc->SetActivePageIndex(-1);
    EXPECT_EQ(pc->TabIndex(), -1);
}

}  // namespace
