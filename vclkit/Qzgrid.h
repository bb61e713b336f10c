// TQzGrid: a string grid of 2 x 2 cells with one fixed (title) row, rows 20 pixels high, whole-row
// and range selection and resizable columns.
#pragma once
#include "platform/vcl/grids.h"

class TQzGrid : public TStringGrid {
public:
    static constexpr TGridOptions DefaultOptions = goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine |
                                                   goRangeSelect | goColSizing | goRowSelect | goFixedColClick;
    explicit TQzGrid(TComponent* owner) : TStringGrid(owner) {
        SetColCount(2);
        SetRowCount(2);
        SetFixedCols(0);
        SetFixedRows(1);
        SetDefaultRowHeight(20);
        SetOptions(DefaultOptions);
    }
};
