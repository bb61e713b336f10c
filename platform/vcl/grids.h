// TStringGrid: a grid of texts over a QTableView. Fixed rows and columns (titles) are drawn in
// the button face colour and do not scroll with the others; cells are plain text.
#pragma once
#include <memory>
#include <vector>

#include "platform/vcl/controls.h"

enum TGridOption : unsigned {
    goFixedVertLine = 1u << 0, goFixedHorzLine = 1u << 1, goVertLine = 1u << 2, goHorzLine = 1u << 3,
    goRangeSelect = 1u << 4, goDrawFocusSelected = 1u << 5, goRowSizing = 1u << 6, goColSizing = 1u << 7,
    goRowMoving = 1u << 8, goColMoving = 1u << 9, goEditing = 1u << 10, goTabs = 1u << 11,
    goRowSelect = 1u << 12, goAlwaysShowEditor = 1u << 13, goThumbTracking = 1u << 14, goFixedColClick = 1u << 15,
    goFixedRowClick = 1u << 16
};
using TGridOptions = unsigned;
constexpr TGridOptions kDefaultGridOptions = goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect;

// Columns Left..Right and rows Top..Bottom, both inclusive.
struct TGridRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
};

class TStringGrid : public TWinControl {
public:
    explicit TStringGrid(TComponent* owner);
    ~TStringGrid() override;

    int ColCount() const { return cols_; }
    void SetColCount(int n);
    int RowCount() const { return rows_; }
    void SetRowCount(int n);
    int FixedCols() const { return fixedCols_; }
    void SetFixedCols(int n);
    int FixedRows() const { return fixedRows_; }
    void SetFixedRows(int n);
    int DefaultRowHeight() const { return defaultRowHeight_; }
    void SetDefaultRowHeight(int h);
    int DefaultColWidth() const { return defaultColWidth_; }
    void SetDefaultColWidth(int w);
    int ColWidths(int col) const;
    void SetColWidths(int col, int w);
    TGridOptions Options() const { return options_; }
    void SetOptions(TGridOptions o);

    // The text of a cell (column, row); outside the grid: empty, and setting it does nothing.
    AnsiString Cells(int col, int row) const;
    void SetCells(int col, int row, const AnsiString& text);

    int Row() const;
    void SetRow(int r);
    int Col() const;
    void SetCol(int c);
    TGridRect Selection() const;
    void SetSelection(const TGridRect& r);

    // Internal.
    class Impl;

private:
    void Resize();
    std::unique_ptr<Impl> impl_;
    int cols_ = 5, rows_ = 5, fixedCols_ = 1, fixedRows_ = 1;
    int defaultRowHeight_ = 24, defaultColWidth_ = 64;
    TGridOptions options_ = kDefaultGridOptions;
    std::vector<std::vector<AnsiString>> cells_;
    std::vector<int> widths_;
};
