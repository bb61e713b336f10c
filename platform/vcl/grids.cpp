// TStringGrid over a QTableView with a model of its own cells.
#include "platform/vcl/grids.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QTableView>
#include <algorithm>

#include "platform/vcl/qtbridge.h"

// Holds no cells of its own: every answer is read from the grid's members at the moment the view
// asks. The grid therefore has to report its changes, through Reset when the shape changes and
// through Changed for one cell.
class TStringGrid::Impl : public QAbstractTableModel {
public:
    explicit Impl(TStringGrid* g) : grid(g) {}
    TStringGrid* grid;
    // A table's cells have no children, so a valid parent has no rows; only the invisible root
    // reports the grid's count.
    int rowCount(const QModelIndex& p) const override { return p.isValid() ? 0 : grid->rows_; }
    int columnCount(const QModelIndex& p) const override { return p.isValid() ? 0 : grid->cols_; }
    QVariant data(const QModelIndex& i, int role) const override {
        // A cell is fixed when it lies in a fixed row or in a fixed column. With the default 5 by
        // 5 grid and one of each, that makes 5 + 5 - 1 = 9 cells.
        const bool fixed = i.row() < grid->fixedRows_ || i.column() < grid->fixedCols_;
        if (role == Qt::DisplayRole) return vcl::ToQ(grid->Cells(i.column(), i.row()));
        if (role == Qt::BackgroundRole && fixed) return QBrush(vcl::ToQColor(clBtnFace));
        return {};
    }
    Qt::ItemFlags flags(const QModelIndex& i) const override {
        // Leaving out ItemIsSelectable keeps the title cells out of a selection, while
        // ItemIsEnabled keeps them from being drawn greyed.
        if (i.row() < grid->fixedRows_ || i.column() < grid->fixedCols_) return Qt::ItemIsEnabled;
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    }
    // A reset makes the view ask for the counts and cells again; it also drops the view's current
    // cell and selection.
    void Reset() {
        beginResetModel();
        endResetModel();
    }
    // Takes the column first like the grid's own methods, while index() wants the row first.
    void Changed(int c, int r) { emit dataChanged(index(r, c), index(r, c)); }
};

TStringGrid::TStringGrid(TComponent* owner) : TWinControl(owner), impl_(std::make_unique<Impl>(this)) {
    auto* v = new QTableView;
    // A view does not take ownership of its model; impl_ keeps it.
    v->setModel(impl_.get());
    v->horizontalHeader()->hide();
    v->verticalHeader()->hide();
    v->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // These minimums match the setters' lower bounds, 4 for a row height and 0 for a column width;
    // a larger minimum here would override small stored sizes.
    v->verticalHeader()->setMinimumSectionSize(4);
    v->horizontalHeader()->setMinimumSectionSize(0);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->setWordWrap(false);
    bounds_[2] = 320;
    bounds_[3] = 120;
    SetWidget(v);
    // Both calls look up the view through Widget(), so they come after SetWidget.
    Resize();
    SetOptions(options_);
}
TStringGrid::~TStringGrid() {
    // impl_ is destroyed after this body, so the view has to let go of the model while it still
    // exists.
    if (auto* v = static_cast<QTableView*>(Widget())) v->setModel(nullptr);
}

// Brings cells, widths, model and view in line with the counts. Texts and widths still inside the
// grid survive. Going from 5 columns to 3 and back to 5 leaves columns 3 and 4 with empty texts
// and the default width.
void TStringGrid::Resize() {
    cells_.resize(static_cast<size_t>(rows_));
    for (auto& r : cells_) r.resize(static_cast<size_t>(cols_));
    widths_.resize(static_cast<size_t>(cols_), defaultColWidth_);
    impl_->Reset();
    auto* v = static_cast<QTableView*>(Widget());
    if (!v) return;
    v->verticalHeader()->setDefaultSectionSize(defaultRowHeight_);
    // The header keeps its own section sizes, so the stored widths are handed to it again after
    // the reset.
    for (int c = 0; c < cols_; ++c) v->setColumnWidth(c, widths_[static_cast<size_t>(c)]);
}

void TStringGrid::SetColCount(int n) { cols_ = std::max(0, n); Resize(); }
void TStringGrid::SetRowCount(int n) { rows_ = std::max(0, n); Resize(); }
// Clamped to 0..cols_, so 9 fixed columns in a grid of 5 become 5. The clamp relies on cols_ not
// being negative, which SetColCount ensures.
void TStringGrid::SetFixedCols(int n) { fixedCols_ = std::clamp(n, 0, cols_); impl_->Reset(); }
void TStringGrid::SetFixedRows(int n) { fixedRows_ = std::clamp(n, 0, rows_); impl_->Reset(); }
void TStringGrid::SetDefaultRowHeight(int h) { defaultRowHeight_ = std::max(4, h); Resize(); }
void TStringGrid::SetDefaultColWidth(int w) {
    defaultColWidth_ = std::max(0, w);
    // Overwrites the widths given through SetColWidths too. Resize alone would give the new
    // default only to columns added later.
    std::fill(widths_.begin(), widths_.end(), defaultColWidth_);
    Resize();
}
int TStringGrid::ColWidths(int col) const {
    return col >= 0 && col < cols_ ? widths_[static_cast<size_t>(col)] : 0;
}
void TStringGrid::SetColWidths(int col, int w) {
    if (col < 0 || col >= cols_) return;
    widths_[static_cast<size_t>(col)] = std::max(0, w);
    if (auto* v = static_cast<QTableView*>(Widget())) v->setColumnWidth(col, widths_[static_cast<size_t>(col)]);
}

void TStringGrid::SetOptions(TGridOptions o) {
    options_ = o;
    auto* v = static_cast<QTableView*>(Widget());
    if (!v) return;
    // The view has one switch for both directions, so either line option turns on all its lines.
    v->setShowGrid(o & (goVertLine | goHorzLine));
    v->setSelectionBehavior((o & goRowSelect) ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    v->setSelectionMode((o & goRangeSelect) ? QAbstractItemView::ContiguousSelection : QAbstractItemView::SingleSelection);
    v->horizontalHeader()->setSectionResizeMode((o & goColSizing) ? QHeaderView::Interactive : QHeaderView::Fixed);
}

AnsiString TStringGrid::Cells(int col, int row) const {
    // The check comes before the casts because a negative index would turn into a huge size_t.
    if (col < 0 || row < 0 || col >= cols_ || row >= rows_) return AnsiString();
    return cells_[static_cast<size_t>(row)][static_cast<size_t>(col)];
}
void TStringGrid::SetCells(int col, int row, const AnsiString& text) {
    if (col < 0 || row < 0 || col >= cols_ || row >= rows_) return;
    cells_[static_cast<size_t>(row)][static_cast<size_t>(col)] = text;
    impl_->Changed(col, row);
}

int TStringGrid::Row() const {
    auto* v = static_cast<QTableView*>(Widget());
    // Without a current cell the answer is the first row below the titles, row 1 with the default
    // single fixed row.
    return v && v->currentIndex().isValid() ? v->currentIndex().row() : fixedRows_;
}
int TStringGrid::Col() const {
    auto* v = static_cast<QTableView*>(Widget());
    return v && v->currentIndex().isValid() ? v->currentIndex().column() : fixedCols_;
}
void TStringGrid::SetRow(int r) {
    // Keeps the current column; when no cell is current, Col() supplies the first column after the
    // fixed ones.
    if (auto* v = static_cast<QTableView*>(Widget())) v->setCurrentIndex(impl_->index(r, Col()));
}
void TStringGrid::SetCol(int c) {
    if (auto* v = static_cast<QTableView*>(Widget())) v->setCurrentIndex(impl_->index(Row(), c));
}

// Gives one rectangle around everything selected, or the current cell when nothing is. Ranges of
// columns 1..2 in row 1 and column 4 in row 3 give Left 1, Top 1, Right 4, Bottom 3, including
// cells between them that are not selected.
TGridRect TStringGrid::Selection() const {
    auto* v = static_cast<QTableView*>(Widget());
    TGridRect r{Col(), Row(), Col(), Row()};
    if (!v) return r;
    const QItemSelection sel = v->selectionModel()->selection();
    if (sel.isEmpty()) return r;
    // Starting from the first range instead of the current cell keeps a current cell outside the
    // selection from widening the result.
    r = {sel.first().left(), sel.first().top(), sel.first().right(), sel.first().bottom()};
    for (const QItemSelectionRange& s : sel) {
        r.Left = std::min(r.Left, s.left());
        r.Top = std::min(r.Top, s.top());
        r.Right = std::max(r.Right, s.right());
        r.Bottom = std::max(r.Bottom, s.bottom());
    }
    return r;
}
void TStringGrid::SetSelection(const TGridRect& r) {
    auto* v = static_cast<QTableView*>(Widget());
    if (!v) return;
    // Making a cell current changes the selection as well, so this goes first and ClearAndSelect
    // then puts the whole block in its place.
    v->setCurrentIndex(impl_->index(r.Top, r.Left));
    v->selectionModel()->select(QItemSelection(impl_->index(r.Top, r.Left), impl_->index(r.Bottom, r.Right)),
                                QItemSelectionModel::ClearAndSelect);
}
