// GridCustomizer: dresses a list grid. The form adds the grid's columns through it (width,
// whether the column may stretch, a sort key and the client-dataset index that sorts by it, a
// filter control), then SetupGridLook spreads the widths, colours every second row and the
// sortable titles, bolds the title of the current sort and takes over the grid's drawing,
// mouse-move, column-move and key-press events. A title click (TitleClick, installed by the form)
// switches the dataset's index and writes the column's sort key into the form's sort variable.
// Boolean and numeric columns can be drawn as check boxes; a form's cell-draw hook (OnDrawCell,
// called before the default text) may draw single cells as check boxes through drawCheckCell.
#pragma once
#include <functional>
#include <vector>

#include "platform/vcl/dbclient.h"
#include "platform/vcl/dbgrids.h"

class GridCustColumn {
public:
    GridCustColumn() = default;
    GridCustColumn(int sortKey, const char* indexFieldNames, const char* indexName, int width, bool fixedWidth,
                   TWinControl* filterControl);
    int sortKey = 0;
    int columnIndex = -1;
    AnsiString indexName;
    AnsiString indexFieldNames;
    int width = 10;
    bool fixedWidth = false;
    TWinControl* filterControl = nullptr;
};

class GridCustomizer {
public:
    static int MaxAttrColumn;
    enum ColumnAttribute { boolCheck = 1, intCheck = 2, digitCheck = 4 };

    GridCustomizer(TDBGrid* grid, TColor altRowColor, TColor sortTitleColor);
    ~GridCustomizer();
    GridCustomizer(const GridCustomizer&) = delete;
    GridCustomizer& operator=(const GridCustomizer&) = delete;

    TColumn* addColumn(const AnsiString& fieldName, int width, bool fixedWidth = false, int sortKey = 0,
                       const char* indexFieldNames = nullptr, TWinControl* filterControl = nullptr,
                       const char* indexName = nullptr);
    TColumn* addColumn(TField* field, int width, bool fixedWidth = false, int sortKey = 0,
                       const char* indexFieldNames = nullptr, TWinControl* filterControl = nullptr,
                       const char* indexName = nullptr);
    TColumn* addColumn(TField* field, int width, bool fixedWidth, int sortKey, TField* sortField,
                       TWinControl* filterControl = nullptr, const char* indexName = nullptr);
    void delColumn(int index);
    void addColAttr(int column, ColumnAttribute attr);
    short getColAttr(int column) const;
    bool checkColAttr(int column, ColumnAttribute attr) const;

    void fixColumnsWidth();
    void setSortTitleBold(int sortKey);
    void setSortTitleColor();
    void adaptVisibility();
    void changeSortOrder(int sortKey);
    void showSortOrder(int sortKey);
    void setIndex(GridCustColumn* entry, TClientDataSet* dataSet);
    void showScrollBar(bool vertical, bool horizontal);
    void alignCtrlsWithColumns(TWinControl* first, ...);
    bool getSortBareText(AnsiString& text, int sortKey);
    GridCustColumn* findCtrlParam(TObject* control);
    int findCtrlKey(TObject* control);

    // Event handlers (SetupGridLook installs the first four; a form may install the others).
    void DrawColumnCell(TObject* sender, const TRect& rect, int dataCol, TColumn* column, TGridDrawState state);
    void MouseMove(TObject* sender, TShiftState shift, int x, int y);
    void ColumnMoved(TObject* sender, int fromIndex, int toIndex);
    void KeyPressDblClick(TObject* sender, char& key);
    void TitleClick(TColumn* column);
    // For a cell-draw hook (OnDrawCell): draws the cell as a check box, ticked or not, in the
    // brush the cell is drawn with, and marks the cell as drawn.
    void drawCheckCell(const TRect& rect, bool checked);
    void DblClickDataChange(TObject* sender);
    void DblClickDataScroll(TObject* sender);

    TDBGrid* grid;
    TColor altRowColor;
    TColor sortTitleColor;
    TDataSource* dataSource = nullptr;
    int sortKey = 0;
    int* sortKeyVar = nullptr;
    int sortColumn = 0;
    TDrawColumnCellEvent OnDrawCell;
    bool customDrawOnly = false;
    bool cellDrawn = false;
    int totalWidth = 0;
    std::vector<GridCustColumn> columns;
    short* attributes;

private:
    void SortBy(GridCustColumn* entry, int column);
};

void SetupGridLook(GridCustomizer* customizer, int sortKey, TColor altRowColor, TColor sortTitleColor);
void SetupGridLook2(GridCustomizer* customizer, int sortKey, TColor altRowColor, TColor sortTitleColor, bool fixWidths);
// A search grid's hooks: an unselected row's text takes the colour `rowColor` gives (the
// window's text colour leaves it as drawn), and a title click sorts unless it is the second half
// of a double click, which the form's double-click handler marks in `skipTitleClick`.
void HookRowColorAndTitleClick(GridCustomizer* customizer, std::function<TColor()> rowColor, bool* skipTitleClick);
TColumn* addGridCol(TDBGrid* grid, const AnsiString& fieldName, int width);
void SetColumnTitleBold(TDBGrid* grid, int column);
bool getEditBareText(TWinControl* control, AnsiString& text);
