// TDBGrid: a grid of a data source's rows over a QTableView whose model reads the dataset's rows
// only as they are drawn (through TDataSet::SetDisplayRecNo), so a dataset of any size scrolls
// without being copied. The grid's current row is the dataset's current row.
//
// Columns (TColumn) name their fields; OnDrawColumnCell is called for every data cell after the
// default drawing (when DefaultDrawing) with the grid's canvas set up for the cell: its brush
// the cell's background (the highlight for a selected row) and its font the column's. During
// the call the dataset's fields (and RecNo) show the row being drawn. Every cell text is drawn
// as plain text. A title click raises OnTitleClick (with dgTitleClick), a double click
// OnDblClick; with dgMultiSelect, Ctrl+click marks rows into SelectedRows.
//
// Cells are read-only unless SetInPlaceEditing(true): then a typed key or a double click opens an
// editor on a cell of a column that is not ReadOnly and shows a data field (not calculated, not a
// lookup, not ReadOnly) of a dataset that is not ReadOnly; Enter or leaving the cell writes the
// text to the field through the dataset (Edit, the field's SetText, Post; a refusal cancels the
// row and reaches the exception barrier), Escape closes the editor and keeps the old value.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "platform/vcl/canvas.h"
#include "platform/vcl/controls.h"
#include "platform/vcl/db.h"

class TDBGrid;
class QTableView;

enum TDBGridOption : unsigned {
    dgEditing = 1u << 0, dgAlwaysShowEditor = 1u << 1, dgTitles = 1u << 2, dgIndicator = 1u << 3,
    dgColumnResize = 1u << 4, dgColLines = 1u << 5, dgRowLines = 1u << 6, dgTabs = 1u << 7,
    dgRowSelect = 1u << 8, dgAlwaysShowSelection = 1u << 9, dgConfirmDelete = 1u << 10,
    dgCancelOnExit = 1u << 11, dgMultiSelect = 1u << 12, dgTitleClick = 1u << 13, dgTitleHotTrack = 1u << 14
};
using TDBGridOptions = unsigned;
constexpr TDBGridOptions kDefaultDBGridOptions = dgEditing | dgTitles | dgIndicator | dgColumnResize | dgColLines |
                                                 dgRowLines | dgTabs | dgConfirmDelete | dgCancelOnExit |
                                                 dgTitleClick | dgTitleHotTrack;

enum TGridDrawStateBit : unsigned { gdSelected = 1, gdFocused = 2, gdFixed = 4 };
using TGridDrawState = unsigned;

struct TGridCoord {
    int X = -1, Y = -1;
};

class TColumnTitle {
public:
    AnsiString Caption() const;
    void SetCaption(const AnsiString& c);
    TFont* Font() { return &font_; }
    TColor Color = clBtnFace;
    TAlignment Alignment = taLeftJustify;

private:
    friend class TColumn;
    class TColumn* column_ = nullptr;
    AnsiString caption_;
    bool captionSet_ = false;
    TFont font_;
};

class TColumn {
public:
    explicit TColumn(TDBGrid* grid);
    TDBGrid* Grid() const { return grid_; }
    int Index() const;
    AnsiString FieldName() const { return fieldName_; }
    void SetFieldName(const AnsiString& name);
    // The dataset's field of that name (null when there is none or the dataset is closed).
    TField* Field() const;
    int Width() const { return width_; }
    void SetWidth(int w);
    bool Visible() const { return visible_; }
    void SetVisible(bool v);
    TAlignment Alignment() const;
    void SetAlignment(TAlignment a) { alignment_ = a; alignmentSet_ = true; }
    TColumnTitle* Title() { return &title_; }
    TFont* Font() { return &font_; }
    TColor Color = clWindow;
    bool ReadOnly = false;

private:
    friend class TDBGridColumns;
    friend class TDBGrid;
    TDBGrid* grid_;
    AnsiString fieldName_;
    int width_ = 64;
    bool visible_ = true;
    TAlignment alignment_ = taLeftJustify;
    bool alignmentSet_ = false;
    TColumnTitle title_;
    TFont font_;
};

class TDBGridColumns {
public:
    explicit TDBGridColumns(TDBGrid* grid) : grid_(grid) {}
    TColumn* Add();
    int Count() const { return static_cast<int>(items_.size()); }
    TColumn* Items(int i) const { return items_.at(static_cast<size_t>(i)).get(); }
    TColumn* operator[](int i) const { return Items(i); }
    void Delete(int i);
    void Clear();
    // Moves column from to place to (the others shift).
    void Move(int from, int to);
    int IndexOf(const TColumn* c) const;

private:
    TDBGrid* grid_;
    std::vector<std::unique_ptr<TColumn>> items_;
};

// The marked rows of a multi-select grid, as bookmarks in the order they were marked.
class TBookmarkList {
public:
    explicit TBookmarkList(TDBGrid* grid) : grid_(grid) {}
    int Count() const { return static_cast<int>(items_.size()); }
    const TBookmark& Items(int i) const { return items_.at(static_cast<size_t>(i)); }
    bool CurrentRowSelected() const;
    void SetCurrentRowSelected(bool on);
    void Clear();
    bool Contains(const TBookmark& bm) const;

private:
    TDBGrid* grid_;
    std::vector<TBookmark> items_;
};

using TDrawColumnCellEvent =
    std::function<void(TObject* sender, const TRect& rect, int dataCol, TColumn* column, TGridDrawState state)>;
using TDBGridClickEvent = std::function<void(TColumn* column)>;
using TMovedEvent = std::function<void(TObject* sender, int fromIndex, int toIndex)>;
using TMouseMoveEvent = std::function<void(TObject* sender, TShiftState shift, int x, int y)>;

class TDBGrid : public TWinControl {
public:
    explicit TDBGrid(TComponent* owner);
    ~TDBGrid() override;

    TDataSource* DataSource() const;
    void SetDataSource(TDataSource* s);
    TDataLink* DataLink();
    TDBGridColumns* Columns() { return &columns_; }
    TDBGridOptions Options() const { return options_; }
    void SetOptions(TDBGridOptions o);
    int DefaultRowHeight() const { return defaultRowHeight_; }
    void SetDefaultRowHeight(int h);
    bool DefaultDrawing = true;
    bool ReadOnly = false;
    // Cells of the editable columns are edited in place (see the file comment); off by default.
    bool InPlaceEditing() const { return inPlaceEditing_; }
    void SetInPlaceEditing(bool on);
    // Whether the cell of grid column `col` (data columns from 0) can be edited in place now.
    bool CellEditable(int col) const;
    TFont* TitleFont() { return &titleFont_; }
    TCanvas* Canvas() { return &canvas_; }
    TBookmarkList* SelectedRows() { return &selectedRows_; }
    // The client area's width and height: the control less its frame and its scroll bars.
    int ClientWidth() const override;
    int ClientHeight() const override;
    void SetClientWidth(int w) override;
    // Scroll bars that are always shown (true) or shown when needed (false).
    void ShowScrollBars(bool vertical, bool horizontal);
    // Draws the cell's text as the grid does: the brush fills the rectangle, the field's display
    // text follows the column's alignment (plain text).
    void DefaultDrawColumnCell(const TRect& rect, int dataCol, TColumn* column, TGridDrawState state);
    // The cell under a point of the control: X is the grid column (the indicator column 0 when
    // dgIndicator), Y the grid row (the title row 0 when dgTitles); -1 outside the cells.
    TGridCoord MouseCoord(int x, int y) const;
    // The rows shown: the first one's record number and how many fit.
    int TopRecNo() const;
    int VisibleRowCount() const;
    // Where grid column `col` (as MouseCoord counts) and grid row `row` lie in the control.
    TRect CellRect(int col, int row) const;
    int IndicatorOffset() const { return (options_ & dgIndicator) ? 1 : 0; }

    TDrawColumnCellEvent OnDrawColumnCell;
    TDBGridClickEvent OnTitleClick;
    TDBGridClickEvent OnCellClick;
    // Columns indexes (the indicator not counted) of a column the user dragged to another place.
    TMovedEvent OnColumnMoved;
    TMouseMoveEvent OnMouseMove;

    bool QtEvent(QObject* obj, QEvent* e) override;
    // Internal.
    class GridImpl;
    GridImpl* Impl() const { return impl_.get(); }
    void ColumnsChanged();
    void ColumnWidthChanged(TColumn* c);
    void PaintCell(class QPainter* p, const class QRect& r, int row, int col, bool selected);

    QTableView* View() const;

private:
    friend class GridImpl;
    TDBGridColumns columns_;
    TBookmarkList selectedRows_;
    std::unique_ptr<GridImpl> impl_;
    TDBGridOptions options_ = kDefaultDBGridOptions;
    int defaultRowHeight_ = 17;
    TFont titleFont_;
    TCanvas canvas_;
    bool vbarAlways_ = false, hbarAlways_ = false;
    bool inPlaceEditing_ = false;
};
