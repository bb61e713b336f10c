// The grid customizer: spreading widths, title clicks, check-box columns, alternate rows; the
// grid functions FixGridColumnsWidth and GridToText.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "kittestutil.h"
#include "platform/sys/literal.h"
#include "vclkit/Gridhelper.h"
#include "vclkit/Qzdbgrid.h"
#include "vclkit/Qzgrid.h"
#include "vclkit/Vclhelper.h"

namespace {

// Runs the grid customizer and two free grid functions against real grids. The fixture builds a
// four-record client dataset and joins it to a grid through a data source; where the customizer is
// under test, one is built over that grid to size columns, sort on title clicks or draw cells.
// Cells are drawn by calling the customizer directly while the grid's canvas is open on an image,
// so no window has to be shown. The application must exist before the form member is constructed,
// which the second base class takes care of. GridToText needs no dataset and gets a string grid of
// its own.
class GridTest : public ::testing::Test, protected KitInit {
protected:
    void SetUp() override {
        InitKit();
        ds.FieldDefs()->Add("kod", ftInteger);
        ds.FieldDefs()->Add("nev", ftString, 30);
        ds.FieldDefs()->Add("jelzo", ftString, 5);
        ds.FieldDefs()->Add("aktiv", ftBoolean);
        ds.IndexDefs()->Add("ix_nev", "nev", 0);
        ds.CreateDataSet();
        // The names are out of alphabetical order on purpose of the sort test: sorted by nev,
        // record 2 ("Alma") comes first, not record 1.
        const char* names[] = {"Cékla", "Alma", "Bab", "Dió"};
        const char* flags[] = {"1", "0", "x", nullptr};
        // Record numbers equal kod, 1 to 4. The nullptr flag becomes a Null variant rather than an
        // empty string, and aktiv is true in records 1 and 3.
        for (int i = 0; i < 4; ++i)
            ds.AppendRecord({Variant(i + 1), Variant(Cp(names[i])),
                             flags[i] ? Variant(flags[i]) : Variant::Null(), Variant(i % 2 == 0)});
        ds.First();
        src.SetDataSet(&ds);
        // The form owns the grid and frees it, so the fixture has no matching delete.
        grid = new TQzDBGrid(&form);
        grid->SetParent(&form);
        grid->SetDataSource(&src);
        grid->SetClientWidth(500);
    }
    TForm form{nullptr};
    TClientDataSet ds{nullptr};
    TDataSource src{nullptr};
    TQzDBGrid* grid = nullptr;
};

TEST_F(GridTest, StretchableColumnTakesTheFreeWidth) {
    struct Case {
        TDBGridOptions options;
        int width;
    };
    // 500 - 300 - 1 = 199 spare; column lines count 3 pixels more, the indicator 11
    const Case cases[] = {{dgTitles, 298}, {dgTitles | dgColLines, 295}, {dgTitles | dgIndicator, 287}};
    for (const Case& c : cases) {
        // The grid is shared by the turns of the loop; without clearing, the columns of the
        // previous case would stay in front and Items(0) to Items(2) would not be the new ones.
        grid->Columns()->Clear();
        grid->SetOptions(c.options);
        GridCustomizer gc(grid, clNone, clNone);
        gc.addColumn("kod", 100, true);
        gc.addColumn("nev", 100, false);
        gc.addColumn("jelzo", 100, true);
        grid->SetClientWidth(500);
        gc.fixColumnsWidth();
        EXPECT_EQ(grid->Columns()->Items(0)->Width(), 100);
        // Only the column added with false stretches, and it stays one pixel below the full spare:
        // 100 + 199 - 1 = 298. With column lines the spare is 196, giving 295, and with the
        // indicator 188, giving 287.
        EXPECT_EQ(grid->Columns()->Items(1)->Width(), c.width) << c.options;
        EXPECT_EQ(grid->Columns()->Items(2)->Width(), 100);
        // The total counts the widths asked for in addColumn, not the widths after fitting.
        EXPECT_EQ(gc.totalWidth, 300);
    }
}

TEST_F(GridTest, ShrinkNeverMakesAColumnVanish) {
    grid->SetOptions(dgTitles);
    GridCustomizer gc(grid, clNone, clNone);
    gc.addColumn("kod", 80, true);
    gc.addColumn("nev", 300, false);
    grid->SetClientWidth(200);
    grid->Columns()->Items(0)->SetWidth(30);  // narrower than asked: gets its width back
    gc.fixColumnsWidth();
    EXPECT_EQ(grid->Columns()->Items(0)->Width(), 80);
    // The spare is taken from the widths found on entry, 30 + 300, before the first column gets
    // its 80 back. That makes 200 - 330 - 1 = -131, and the stretching column ends at 300 - 131 -
    // 1 = 168.
    EXPECT_EQ(grid->Columns()->Items(1)->Width(), 300 + (200 - 330 - 1) - 1);
    // From 80 + 168 the spare is now 50 - 248 - 1 = -199, which would take the stretching column
    // to -32. The width must stay above zero all the same.
    grid->SetClientWidth(50);
    gc.fixColumnsWidth();
    EXPECT_GT(grid->Columns()->Items(1)->Width(), 0);
}

TEST_F(GridTest, TitleClickSortsAndMarksTheTitle) {
    GridCustomizer gc(grid, clNone, clNone);
    // Starts at a value that is no column's key, so the checks below prove that a click writes the
    // key through sortKeyVar.
    int sortVar = -1;
    gc.sortKeyVar = &sortVar;
    gc.addColumn("kod", 60, true, 0);
    gc.addColumn("nev", 120, false, 2007, nullptr, nullptr, "ix_nev");
    gc.addColumn("jelzo", 60, true, 3, "jelzo");
    SetupGridLook(&gc, 0, 15333114, clBlue);
    grid->OnTitleClick = [&](TColumn* c) { gc.TitleClick(c); };
    EXPECT_EQ(grid->Columns()->Items(1)->Title()->Font()->Color(), clBlue) << "sortable titles are coloured";
    EXPECT_NE(grid->Columns()->Items(0)->Title()->Font()->Color(), clBlue);

    struct Case {
        int column;
        int key;
        const char* indexName;
        const char* indexFields;
        int bold;
    };
    const Case cases[] = {
        {1, 2007, "ix_nev", "", 1},
        {2, 3, "", "jelzo", 2},
        // sort key 0 without index names: nothing changes but the key
        {0, 0, "", "jelzo", 2},
    };
    // The cases depend on their order: the third expects the index fields and the bold title that
    // the second one left behind.
    for (const Case& c : cases) {
        gc.TitleClick(grid->Columns()->Items(c.column));
        EXPECT_EQ(gc.sortKey, c.key);
        EXPECT_EQ(sortVar, c.key);
        // A dataset sorts either by a named index or by a field list, so choosing one has to empty
        // the other. Both are checked after each click.
        EXPECT_EQ(ds.IndexName(), c.indexName);
        EXPECT_EQ(ds.IndexFieldNames(), c.indexFields);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ((grid->Columns()->Items(i)->Title()->Font()->Style() & fsBold) != 0, i == c.bold) << c.column;
    }
    // Without an index name the dataset goes back to its default order instead of keeping the last
    // index.
    gc.setIndex(nullptr, &ds);
    EXPECT_EQ(ds.IndexName(), "DEFAULT_ORDER");
    // The key alone is enough here: 2007 was given to the nev column, whose index name is then
    // applied.
    gc.changeSortOrder(2007);
    EXPECT_EQ(ds.IndexName(), "ix_nev");
    ds.First();
    EXPECT_EQ(ds.FieldByName("nev")->AsString(), "Alma");
}

// Draws one cell of the grid through its draw event on an image and tells what was drawn.
struct DrawnCell {
    bool checkBox;
    bool text;
    TColor brush;
};

TEST_F(GridTest, CheckBoxColumnsAndAlternateRows) {
    GridCustomizer gc(grid, clNone, clNone);
    gc.addColumn("kod", 60, true);
    gc.addColumn("jelzo", 60, true);
    gc.addColumn("aktiv", 60, true);
    gc.addColAttr(1, GridCustomizer::digitCheck);
    // The attribute -1 is resolved when it is added, so the columns must exist by then. With three
    // columns it lands on index 2.
    gc.addColAttr(-1, GridCustomizer::boolCheck);
    EXPECT_EQ(gc.getColAttr(2), GridCustomizer::boolCheck) << "-1 marks the last column";
    // MaxAttrColumn is one past the last index that can hold an attribute; reading there answers
    // 0, the same as a column without one.
    EXPECT_EQ(gc.getColAttr(GridCustomizer::MaxAttrColumn), 0);
    SetupGridLook(&gc, 0, 15333114, clNone);

    int defaultDraws = 0, userDraws = 0;
    TColor lastBrush = clNone;
    gc.OnDrawCell = [&](TObject*, const TRect&, int, TColumn*, TGridDrawState) {
        ++userDraws;
        // The brush is read inside the hook because that is the moment at which the row colour has
        // been chosen for the cell.
        lastBrush = grid->Canvas()->Brush()->Color;
    };
    QImage img(200, 40, QImage::Format_ARGB32);
    QPainter p(&img);
    struct Case {
        int recNo;
        int column;
        bool checkBox;
    };
    // jelzo: "1" checked box, "0" unchecked box, "x" drawn as text, null an unchecked box
    const Case cases[] = {{1, 1, true}, {2, 1, true}, {3, 1, false}, {4, 1, true}, {1, 2, true}, {2, 0, false}};
    for (const Case& c : cases) {
        // Lets the fields answer from this record while the cell is drawn, without moving the
        // dataset's cursor. Setting 0 afterwards ends that state and must not be forgotten.
        ds.SetDisplayRecNo(c.recNo);
        grid->Canvas()->Begin(&p);
        // The canvas brush keeps its colour between cells, so it is put back to the window colour;
        // otherwise an odd row could show the alternate colour of the row before.
        grid->Canvas()->Brush()->Color = clWindow;
        grid->DefaultDrawing = false;
        const int before = userDraws;
        gc.DrawColumnCell(grid, TRect(0, 0, 60, 20), c.column, grid->Columns()->Items(c.column), 0);
        grid->Canvas()->End();
        ds.SetDisplayRecNo(0);
        EXPECT_EQ(gc.cellDrawn, c.checkBox) << c.recNo << "/" << c.column;
        // The hook runs once for each cell, whether the cell became a check box or text.
        EXPECT_EQ(userDraws, before + 1);
        EXPECT_EQ(lastBrush, c.recNo % 2 == 0 ? 15333114 : clWindow) << "even rows take the alternate colour";
        (void)defaultDraws;
    }
    // a selected cell keeps the selection colour
    ds.SetDisplayRecNo(2);
    grid->Canvas()->Begin(&p);
    grid->Canvas()->Brush()->Color = clHighlight;
    // Record 2 is an even row and would take the alternate colour; gdSelected has to win over it.
    gc.DrawColumnCell(grid, TRect(0, 0, 60, 20), 0, grid->Columns()->Items(0), gdSelected);
    grid->Canvas()->End();
    ds.SetDisplayRecNo(0);
    EXPECT_EQ(lastBrush, clHighlight);

    // The attributes stand at 0, digitCheck, boolCheck for columns 0 to 2. Moving column 1 to 0
    // turns them into digitCheck, 0, boolCheck.
    gc.ColumnMoved(grid, 1, 0);
    EXPECT_EQ(gc.getColAttr(0), GridCustomizer::digitCheck) << "the attribute moves with its column";
    EXPECT_EQ(gc.getColAttr(1), 0);
    // Deleting column 0 shifts the remaining attributes down to 0, boolCheck, and the stored
    // column indexes have to be renumbered with them.
    gc.delColumn(0);
    EXPECT_EQ(gc.getColAttr(1), GridCustomizer::boolCheck);
    EXPECT_EQ(gc.columns.size(), 2u);
    EXPECT_EQ(gc.columns[1].columnIndex, 1);
}

TEST_F(GridTest, ACellDrawHookDrawsSingleCellsAsCheckBoxesInsteadOfTheirText) {
    GridCustomizer gc(grid, clNone, clNone);
    gc.addColumn("kod", 60, true);
    gc.addColumn("nev", 60, true);
    SetupGridLook(&gc, 0, clNone, clNone);
    grid->DefaultDrawing = false;
    int box = -1;  // -1: no box, 0 unticked, 1 ticked
    // The hook is called for any column, so it picks its cell by field name. Calling drawCheckCell
    // from inside it also sets cellDrawn, which keeps the text from being drawn afterwards.
    gc.OnDrawCell = [&](TObject*, const TRect& r, int, TColumn* c, TGridDrawState) {
        if (box >= 0 && c->FieldName() == "nev") gc.drawCheckCell(r, box == 1);
    };
    auto draw = [&](int asBox) {
        box = asBox;
        QImage img(60, 20, QImage::Format_ARGB32);
        // A new QImage has undefined pixels. Since whole images are compared below, the background
        // must be the same in each run.
        img.fill(Qt::white);
        QPainter p(&img);
        ds.SetDisplayRecNo(1);
        grid->Canvas()->Begin(&p);
        grid->Canvas()->Brush()->Color = clWindow;
        gc.DrawColumnCell(grid, TRect(0, 0, 60, 20), 1, grid->Columns()->Items(1), 0);
        grid->Canvas()->End();
        ds.SetDisplayRecNo(0);
        // The painter has to let go of the image before the image is returned.
        p.end();
        return img;
    };
    const QImage text = draw(-1);
    EXPECT_FALSE(gc.cellDrawn);
    const QImage unticked = draw(0);
    EXPECT_TRUE(gc.cellDrawn);
    const QImage ticked = draw(1);
    EXPECT_TRUE(gc.cellDrawn);
    EXPECT_NE(unticked, ticked);
    EXPECT_NE(text, unticked) << "the box stands instead of the text";
    EXPECT_NE(text, ticked);
    // Drawing unticked again after a ticked box must give the same pixels, so nothing of the
    // previous cell is carried over.
    const QImage again = draw(0);
    EXPECT_EQ(again, unticked);
}

TEST_F(GridTest, NewGridsHaveTheirOwnDefaults) {
    TQzDBGrid g(nullptr);
    EXPECT_EQ(g.Options(), dgTitles | dgColumnResize | dgColLines | dgRowLines | dgRowSelect | dgAlwaysShowSelection |
                               dgTitleClick | dgTitleHotTrack);
    EXPECT_EQ(g.DefaultRowHeight(), 20);
    TQzGrid s(nullptr);
    EXPECT_EQ(s.RowCount(), 2);
    EXPECT_EQ(s.ColCount(), 2);
    EXPECT_EQ(s.FixedRows(), 1);
    EXPECT_EQ(s.FixedCols(), 0);
    EXPECT_TRUE(s.Options() & goRowSelect);
    EXPECT_TRUE(s.Options() & goColSizing);
}

TEST(GridFunctions, GridToTextGoldenTable) {
    InitKit();
    TStringGrid g(nullptr);
    g.SetColCount(3);
    g.SetRowCount(3);
    // The table is written row first, while SetCells takes the column first, hence the swapped
    // indexes in the loop.
    const char* cells[3][3] = {{"Kód", "Név", "Ár"}, {"1", "Tűzifa <b>x</b>", "1 200"}, {"2", "", "&amp;"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) g.SetCells(c, r, Cp(cells[r][c]));
    struct Case {
        TGridRect area;
        const char* text;
    };
    // Both corners of the area are included, so equal corners give one cell. Cells are joined by
    // tabs and rows by CR LF, with no line end after the last row. An empty cell keeps its tab,
    // and markup and entities are copied as they are.
    const Case cases[] = {
        {{1, 1, 1, 1}, "Tűzifa <b>x</b>"},
        {{0, 0, 1, 1}, "Kód\tNév\r\n1\tTűzifa <b>x</b>"},
        {{1, 1, 2, 2}, "Tűzifa <b>x</b>\t1 200\r\n\t&amp;"},
        {{0, 0, 2, 2}, "Kód\tNév\tÁr\r\n1\tTűzifa <b>x</b>\t1 200\r\n2\t\t&amp;"},
    };
    for (const Case& c : cases) EXPECT_EQ(GridToText(g, c.area), Cp(c.text));
}

TEST_F(GridTest, FixGridColumnsWidthSharesAmongFreeColumns) {
    grid->SetOptions(dgTitles | dgColLines);
    grid->Columns()->Clear();
    for (const char* f : {"kod", "nev", "jelzo"}) addGridCol(grid, f, 100);
    grid->SetClientWidth(500);
    ds.FieldByName("kod")->Tag = 1;  // a field with a tag keeps its column's width
    FixGridColumnsWidth(grid);
    // spare 500 - 303 - 1 = 196, two free columns: 98 each, less one
    EXPECT_EQ(grid->Columns()->Items(0)->Width(), 100);
    // The three column lines add 3 pixels to the 300. Each free column gets half of 196 and loses
    // one: 100 + 98 - 1 = 197.
    EXPECT_EQ(grid->Columns()->Items(1)->Width(), 197);
    EXPECT_EQ(grid->Columns()->Items(2)->Width(), 197);
    ds.FieldByName("nev")->Tag = 1;
    ds.FieldByName("jelzo")->Tag = 1;
    // With every field tagged there is no column to share the spare among, a case that must not
    // end in a division by zero.
    FixGridColumnsWidth(grid);
    EXPECT_EQ(grid->Columns()->Items(1)->Width(), 197) << "no free column: nothing changes";
}

}  // namespace
