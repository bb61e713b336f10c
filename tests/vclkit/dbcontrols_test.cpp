// The data-aware controls of the class library as the package's forms use them: the grid's
// events and marked rows, the lookup box's list, key and close-up, the check box and the edit.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTableView>

#include "kittestutil.h"
#include "platform/vcl/dbctrls.h"
#include "vclkit/Qzdatetimepicker.h"
#include "vclkit/Qzdbgrid.h"

namespace {

// Five-row data and a two-row lookup list, each behind its own data source, feed controls that the
// tests create on one form. A test binds a control by source and field name, drives it through its
// own methods or through the Qt widget beneath it, then reads the result back from the dataset,
// the control or the Qt view. All of them share the dataset's current record and its edit state,
// so a step that posts or moves the cursor decides what the next check sees. The date picker test
// at the end uses none of this data.
class DBControlsTest : public ::testing::Test, protected KitInit {
protected:
    void SetUp() override {
        ds.FieldDefs()->Add("kod", ftInteger);
        ds.FieldDefs()->Add("nev", ftString, 20);
        ds.FieldDefs()->Add("afa", ftInteger);
        ds.FieldDefs()->Add("aktiv", ftBoolean);
        ds.CreateDataSet();
        // Each row gets kod 1 to 5, nev "n1" to "n5" and the same afa 27, which is the key of the
        // first list row.
        for (int i = 1; i <= 5; ++i)
            ds.AppendRecord({Variant(i), Variant(AnsiString("n") + AnsiString(i)), Variant(27), Variant(false)});
        // Appending leaves the cursor on the last row, and the tests count on starting at kod 1.
        ds.First();
        src.SetDataSet(&ds);
        list.FieldDefs()->Add("kulcs", ftInteger);
        list.FieldDefs()->Add("szoveg", ftString, 20);
        list.CreateDataSet();
        list.AppendRecord({Variant(27), Variant("27%")});
        list.AppendRecord({Variant(5), Variant("5%")});
        list.First();
        listSrc.SetDataSet(&list);
    }
    // Members are destroyed in reverse order, so the sources and datasets go before the form and
    // the controls created on it.
    TForm form{nullptr};
    TClientDataSet ds{nullptr}, list{nullptr};
    TDataSource src{nullptr}, listSrc{nullptr};
};

TEST_F(DBControlsTest, GridRaisesTitleClickDoubleClickAndMarksRows) {
    auto* grid = new TQzDBGrid(&form);
    grid->SetParent(&form);
    grid->SetBounds(0, 0, 300, 200);
    grid->SetDataSource(&src);
    form.Show();
    ASSERT_EQ(grid->Columns()->Count(), 4) << "without own columns every field has one";
    auto* view = static_cast<QTableView*>(grid->Widget());
    TColumn* clicked = nullptr;
    grid->OnTitleClick = [&](TColumn* c) { clicked = c; };
    // The header's signal is emitted directly, so no pixel position is involved; section 1 is the
    // second column, nev.
    emit view->horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(clicked, grid->Columns()->Items(1));
    grid->SetOptions(grid->Options() & ~dgTitleClick);
    // Cleared so that the column left from the first click cannot hide a missing or an unwanted
    // second one.
    clicked = nullptr;
    emit view->horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(clicked, nullptr) << "without dgTitleClick titles are not clicked";

    int doubles = 0;
    grid->OnDblClick = [&](TObject*) { ++doubles; };
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(20, 30), QPointF(20, 30), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
    // Qt's scrolling views take mouse events through their viewport, and sendEvent delivers at
    // once, so the count can be read on the next line.
    QApplication::sendEvent(view->viewport(), &dbl);
    EXPECT_EQ(doubles, 1);

    const TGridCoord title = grid->MouseCoord(10, 5);
    EXPECT_EQ(title.Y, 0);
    EXPECT_EQ(title.X, 0);

    grid->SetOptions(grid->Options() | dgMultiSelect);
    // Marking works on the dataset's current record, so the cursor is moved before each mark:
    // records 2 and 4 end up marked.
    ds.SetRecNo(2);
    grid->SelectedRows()->SetCurrentRowSelected(true);
    ds.SetRecNo(4);
    grid->SelectedRows()->SetCurrentRowSelected(true);
    EXPECT_EQ(grid->SelectedRows()->Count(), 2);
    EXPECT_TRUE(grid->SelectedRows()->CurrentRowSelected());
    // The cursor stands on record 4 here; going to the first mark has to bring it back to kod 2.
    ds.GotoBookmark(grid->SelectedRows()->Items(0));
    EXPECT_EQ(ds.FieldByName("kod")->AsInteger(), 2);
    grid->SelectedRows()->Clear();
    EXPECT_EQ(grid->SelectedRows()->Count(), 0);

    // a row added or deleted shows at once
    ds.AppendRecord({Variant(6), Variant("n6"), Variant(5), Variant(true)});
    // No events are processed in between, so the model must follow the dataset synchronously. The
    // new sixth record is current, which is view row 5 counted from 0.
    EXPECT_EQ(view->model()->rowCount(), 6);
    EXPECT_EQ(view->currentIndex().row(), 5);
    ds.Delete();
    EXPECT_EQ(view->model()->rowCount(), 5);
}

TEST_F(DBControlsTest, LookupBoxShowsTheKeysTextAndWritesTheChosenKey) {
    auto* box = new TDBLookupComboBox(&form);
    box->SetParent(&form);
    box->SetDataSource(&src);
    box->SetDataField("afa");
    box->SetListSource(&listSrc);
    box->SetKeyField("kulcs");
    box->SetListField("szoveg");
    box->SetDropDownRows(4);
    ASSERT_EQ(box->ListCount(), 2);
    EXPECT_EQ(box->Text(), "27%");
    EXPECT_EQ(list.RecNo(), 1) << "reading the list does not move it";
    int closed = 0;
    // The counter also proves that the check inside the handler ran at all.
    box->OnCloseUp = [&](TObject*) {
        ++closed;
        EXPECT_EQ(VarToStr(box->KeyValue()), "5") << "the close-up follows the choice";
    };
    // List row 1 is key 5, so the close-up changes afa from 27 to 5 in the first record only.
    box->SelectListRow(1);
    box->CloseUp(false);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(ds.FieldByName("afa")->AsInteger(), 5);
    ds.Post();
    // The second record still holds 27, so the box must follow the cursor back to "27%".
    ds.Next();
    EXPECT_EQ(box->Text(), "27%");
    box->SetKeyValue(Variant(99));
    EXPECT_EQ(box->Text(), "") << "a key not in the list shows nothing";
}

TEST_F(DBControlsTest, LookupBoxClosesUpOnlyAfterItsListWasShown) {
    auto* box = new TDBLookupComboBox(&form);
    box->SetParent(&form);
    box->SetListSource(&listSrc);
    box->SetKeyField("kulcs");
    box->SetListField("szoveg");
    int closed = 0;
    box->OnCloseUp = [&](TObject*) { ++closed; };
    form.Show();
    QApplication::processEvents();
    // a form hiding and showing its combos (pads swapped by kind) is no close-up
    box->SetVisible(false);
    box->SetVisible(true);
    form.Hide();
    form.Show();
    QApplication::processEvents();
    EXPECT_EQ(closed, 0);
    auto* combo = static_cast<QComboBox*>(box->Widget());
    // The list is opened through the control but closed on the Qt combo, so the control has to
    // notice the closing by itself.
    box->DropDown();
    combo->hidePopup();
    QApplication::processEvents();
    EXPECT_EQ(closed, 1) << "a list that was dropped down and closed is a close-up";
    // Hiding the box after a real close-up must not report that close-up again.
    box->SetVisible(false);
    QApplication::processEvents();
    EXPECT_EQ(closed, 1);
}

TEST_F(DBControlsTest, CheckBoxAndEditWriteTheirFieldsOrRefuse) {
    auto* check = new TDBCheckBox(&form);
    check->SetParent(&form);
    check->SetDataSource(&src);
    check->SetDataField("aktiv");
    auto* edit = new TDBEdit(&form);
    edit->SetParent(&form);
    edit->SetDataSource(&src);
    edit->SetDataField("nev");
    form.Show();
    EXPECT_FALSE(check->Checked());
    // Clicking the Qt button takes the path of a user's click: the field changes at once and the
    // dataset enters edit state, unposted.
    static_cast<QAbstractButton*>(check->Widget())->click();
    EXPECT_TRUE(ds.FieldByName("aktiv")->AsBoolean());
    EXPECT_EQ(ds.State(), dsEdit);
    // Back to browse state, so that typing in the edit has to start an edit of its own.
    ds.Post();

    EXPECT_EQ(edit->Text(), "n1");
    auto* line = static_cast<QLineEdit*>(edit->Widget());
    // The cursor goes behind "n1", so the typed letter is appended and gives "n1x".
    line->setCursorPosition(2);
    Type(edit->Widget(), "x");
    EXPECT_EQ(edit->Text(), "n1x");
    edit->ExitMessage();
    EXPECT_EQ(ds.FieldByName("nev")->AsString(), "n1x");
    ds.Post();

    // The dataset is in browse state after the post, and without AutoEdit a keystroke may not
    // start an edit.
    src.AutoEdit = false;
    line->setCursorPosition(3);
    Type(edit->Widget(), "y");
    EXPECT_EQ(edit->Text(), "n1x") << "a dataset that cannot edit keeps its value in view";
    EXPECT_EQ(ds.State(), dsBrowse);
}

}  // namespace

namespace {

TEST(QzDateTimePicker, BlankUntilClickedOrChanged) {
    InitKit();
    TForm form(nullptr);
    auto* picker = new TQzDateTimePicker(&form);
    picker->SetParent(&form);
    EXPECT_EQ(picker->Width(), 90);
    EXPECT_FALSE(picker->BlankEnabled());
    // One picker serves all three rounds: each sets the blank format again, then leaves it by a
    // click, by a new date with Change, or by turning blanks off.
    for (int way = 0; way < 3; ++way) {
        picker->SetUseBlank(true);
        picker->SetFormat(TQzDateTimePicker::BlankFormat);
        if (way == 0) picker->Click();
        // The comma keeps both calls under the if; Change is called by hand after the date is set.
        if (way == 1) picker->SetDateTime(EncodeDate(2016, 6, 12)), picker->Change();
        if (way == 2) picker->SetUseBlank(false);
        EXPECT_EQ(picker->Format(), "") << way;
    }
}

}  // namespace
