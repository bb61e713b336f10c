// TDBGrid over a QTableView with a model that reads the rows of the dataset as they are drawn.
#include "platform/vcl/dbgrids.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <algorithm>

#include "platform/vcl/qtbridge.h"

namespace {

// Shows one row of the dataset to its fields for the length of a scope.
class DisplayRow {
public:
    // A recNo of 0 or less sets nothing, and callers pass a null dataset for the row being
    // inserted, so its fields are read from the live buffer.
    DisplayRow(TDataSet* ds, int recNo) : ds_(ds) {
        if (ds_ && recNo > 0) ds_->SetDisplayRecNo(recNo);
    }
    ~DisplayRow() {
        // The display row goes back to 0, not to an earlier value, so two of these scopes on one
        // dataset must not be nested: the end of the inner one would also end the outer one.
        if (ds_) ds_->SetDisplayRecNo(0);
    }
    DisplayRow(const DisplayRow&) = delete;
    DisplayRow& operator=(const DisplayRow&) = delete;

private:
    TDataSet* ds_;
};

Qt::Alignment QtAlign(TAlignment a) {
    switch (a) {
        case taRightJustify: return Qt::AlignRight | Qt::AlignVCenter;
        case taCenter: return Qt::AlignHCenter | Qt::AlignVCenter;
        default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

}  // namespace

// ---- the parts behind the grid ----

class TDBGrid::GridImpl {
public:
    explicit GridImpl(TDBGrid* g);
    TDBGrid* grid;
    // The view, while the grid has it (Qt deletes it with a parent window that goes first).
    QTableView* V() const { return grid->destroying_ ? nullptr : grid->View(); }

    // Turns the dataset's notices into the least work each one needs: a new layout or a change of
    // active state rebuilds everything, a scroll moves only the current row, and a changed record
    // only repaints.
    class Link : public TDataLink {
    public:
        explicit Link(GridImpl* i) : impl(i) {}
        GridImpl* impl;

    protected:
        void ActiveChanged() override { impl->Reset(); }
        void DataSetChanged() override { impl->DataChanged(); }
        void DataSetScrolled(int) override { impl->SyncCurrent(); }
        void LayoutChanged() override { impl->Reset(); }
        void RecordChanged(TField*) override { impl->RepaintRows(); }
        // Starting or ending an insert changes RowCount() by one, so a change of editing state has
        // to go through the row count check of DataChanged.
        void EditingChanged() override { impl->DataChanged(); }
    } link{this};

    class Model : public QAbstractTableModel {
    public:
        explicit Model(GridImpl* i) : impl(i) {}
        GridImpl* impl;
        // The model reports the cached count, not RowCount(). The dataset may have grown or shrunk
        // already, but the view may learn of it only between beginResetModel and endResetModel.
        int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : impl->rows; }
        int columnCount(const QModelIndex& parent) const override {
            return parent.isValid() ? 0 : impl->grid->columns_.Count();
        }
        QVariant data(const QModelIndex& index, int role) const override {
            if (role == Qt::EditRole) return vcl::ToQ(impl->CellText(index.row(), index.column(), false));
            if (role != Qt::DisplayRole) return {};
            return vcl::ToQ(impl->CellText(index.row(), index.column()));
        }
        // A cell can open an editor only with this flag, and the view's edit triggers must allow
        // it too; SetInPlaceEditing governs both.
        Qt::ItemFlags flags(const QModelIndex& index) const override {
            Qt::ItemFlags f = QAbstractTableModel::flags(index);
            if (index.isValid() && impl->grid->CellEditable(index.column())) f |= Qt::ItemIsEditable;
            return f;
        }
        bool setData(const QModelIndex& index, const QVariant& value, int role) override {
            if (role != Qt::EditRole || !index.isValid()) return false;
            return impl->WriteCell(index.row(), index.column(), vcl::FromQ(value.toString()));
        }
        QVariant headerData(int section, Qt::Orientation o, int role) const override {
            return impl->Header(section, o, role);
        }
        void Reset() {
            beginResetModel();
            // The one place that refreshes the cached count, inside the reset bracket that Qt
            // requires for such a change.
            impl->rows = impl->RowCount();
            endResetModel();
        }
    } model{this};

    class Delegate : public QStyledItemDelegate {
    public:
        explicit Delegate(GridImpl* i) : impl(i) {}
        GridImpl* impl;
        void paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& index) const override {
            impl->grid->PaintCell(p, opt.rect, index.row(), index.column(), opt.state & QStyle::State_Selected);
        }
    } delegate{this};

    int rows = 0;
    // Set while the grid itself moves the current cell or the header sections, so that the signal
    // handlers do not take this for the user's doing. It is a plain flag, not a counter: the first
    // code to clear it ends the guard.
    bool syncing = false;
    // True while the columns are derived from the dataset's fields; TDBGridColumns::Add turns it
    // off.
    bool defaultColumns = true;

    TDataSet* DataSet() const { return link.Active() ? link.DataSet() : nullptr; }
    bool Inserting() const { TDataSet* ds = DataSet(); return ds && ds->State() == dsInsert; }
    int RowCount() const {
        TDataSet* ds = DataSet();
        // A row being inserted is not in RecordCount yet, so it gets one extra view row.
        return ds ? ds->RecordCount() + (Inserting() ? 1 : 0) : 0;
    }
    // The record number a view row shows (0: the row being inserted, shown from its buffer).
    int RecNoOf(int row) const {
        if (!Inserting()) return row + 1;
        const int at = DataSet()->RecNo();
        // The inserted row takes the view row at RecNo, and the records from there on move down by
        // one. With 5 records and an insert at 3, view rows 0 to 5 show records 1, 2, 0, 3, 4, 5.
        return row + 1 == at ? 0 : row + 1 > at ? row : row + 1;
    }
    int CurrentRow() const {
        TDataSet* ds = DataSet();
        if (!ds || ds->IsEmpty()) return -1;
        return ds->RecNo() - 1;
    }
    // The field's display text of a cell, or its edit text (what the in-place editor starts with).
    AnsiString CellText(int row, int col, bool display = true) const {
        TDataSet* ds = DataSet();
        if (!ds || col < 0 || col >= grid->columns_.Count()) return AnsiString();
        TField* f = grid->columns_[col]->Field();
        if (!f) return AnsiString();
        const int recNo = RecNoOf(row);
        // The scope must outlive the read on the next line, because the field takes its text from
        // the row being displayed. For record 0 the dataset is left alone and the insert buffer is
        // read.
        DisplayRow shown(recNo > 0 ? ds : nullptr, recNo);
        return display ? f->DisplayText() : f->Text();
    }
    // The text of a closed in-place editor into the cell's field through the dataset: the row
    // becomes current, is edited, takes the text and is posted; a refusal cancels the row.
    bool WriteCell(int row, int col, const AnsiString& text) {
        TDataSet* ds = DataSet();
        if (!ds || !grid->CellEditable(col)) return false;
        bool written = false;
        GuardedCall([&] {
            const int recNo = RecNoOf(row);
            // MoveBy takes a distance: from record 4 to record 7 it is 3. The move has to come
            // before the field's text is compared, or the comparison would use another row.
            if (recNo > 0 && recNo != ds->RecNo()) ds->MoveBy(recNo - ds->RecNo());
            TField* f = grid->columns_[col]->Field();
            if (!f) return;
            // Closing an editor without a change must not put the dataset into edit state or post
            // the row. In a row already being edited the text goes on to Post even when it is
            // equal.
            if (f->Text() == text && ds->State() == dsBrowse) return;  // nothing changed
            const bool wasEditing = ds->State() == dsEdit || ds->State() == dsInsert;
            // A row already in edit or insert state keeps its pending changes, and the Post below
            // writes them together with this cell.
            if (!wasEditing) ds->Edit();
            try {
                f->SetText(text);
                ds->Post();
            } catch (...) {
                // Post may have failed after the state had already changed, so the state is asked
                // again before Cancel. The cancel drops the pending changes of the whole row, not
                // just this cell's.
                if (ds->State() == dsEdit || ds->State() == dsInsert) ds->Cancel();
                throw;
            }
            // Reached only after Post has returned, so a missing field, unchanged text and a
            // refused write leave the result false.
            written = true;
        });
        RepaintRows();
        return written;
    }
    QVariant Header(int section, Qt::Orientation o, int role) const {
        if (o == Qt::Vertical) {
            // The vertical header serves as the indicator column: only the current row has a mark,
            // an asterisk during an insert and a small triangle otherwise.
            if (role == Qt::DisplayRole && section == CurrentRow())
                return Inserting() ? QStringLiteral("*") : QString(QChar(0x25B8));
            return {};
        }
        if (section < 0 || section >= grid->columns_.Count()) return {};
        TColumn* c = grid->columns_[section];
        switch (role) {
            case Qt::DisplayRole: return vcl::ToQ(c->Title()->Caption());
            case Qt::FontRole: return vcl::ToQFont(*c->Title()->Font());
            // A QFont carries no colour, so the title's colour has to be handed to the header
            // separately.
            case Qt::ForegroundRole: return QBrush(vcl::ToQColor(c->Title()->Font()->Color()));
            case Qt::TextAlignmentRole: return static_cast<int>(QtAlign(c->Title()->Alignment));
            default: return {};
        }
    }
    void ApplyColumns() {
        if (!V()) return;
        // Both resizeSection and hiding a section make the header emit sectionResized. Without the
        // flag that handler would write the sizes back, and a hidden column would lose its stored
        // width to 0.
        syncing = true;
        QHeaderView* h = V()->horizontalHeader();
        for (int i = 0; i < grid->columns_.Count(); ++i) {
            h->resizeSection(i, grid->columns_[i]->Width());
            V()->setColumnHidden(i, !grid->columns_[i]->Visible());
        }
        syncing = false;
    }
    // Rebuilds the columns from the dataset's visible fields, but only while no column was added
    // from outside. The old TColumn objects are destroyed, so pointers to default columns do not
    // survive a Reset. Without an active dataset no columns remain.
    void MakeDefaultColumns() {
        if (!defaultColumns) return;
        grid->columns_.Clear();
        defaultColumns = true;
        if (TDataSet* ds = DataSet())
            for (int i = 0; i < ds->FieldCount(); ++i)
                if (ds->Fields(i)->Visible) grid->columns_.Add()->SetFieldName(ds->Fields(i)->FieldName);
        // The first Add in the loop took itself for an outside one and cleared the flag. Setting
        // it again keeps the columns derived, so the next Reset rebuilds them.
        defaultColumns = true;
    }
    // The order matters: the model reset announces the new column and row counts, the widths need
    // the sections that exist after it, and SyncCurrent checks its row against the refreshed
    // count.
    void Reset() {
        if (!V()) return;
        MakeDefaultColumns();
        model.Reset();
        ApplyColumns();
        SyncCurrent();
    }
    void DataChanged() {
        if (!V()) return;
        // A model reset closes an open in-place editor and makes the view start over, so it is
        // done only when the number of rows differs from the cached one. Changed contents need
        // just the repaint below.
        if (RowCount() != rows) {
            model.Reset();
            ApplyColumns();
        }
        SyncCurrent();
        RepaintRows();
    }
    void RepaintRows() {
        if (!V()) return;
        V()->viewport()->update();
        V()->verticalHeader()->viewport()->update();
    }
    // Brings the view's current cell to the dataset's record; UserMoved is the opposite direction.
    // The syncing flag keeps the selection signal raised here from moving the dataset again.
    void SyncCurrent() {
        if (!V()) return;
        const int row = CurrentRow();
        syncing = true;
        QItemSelectionModel* sm = V()->selectionModel();
        // The dataset can be ahead of the cached row count, so a row the model does not have yet
        // clears the selection instead of giving an invalid index.
        if (row < 0 || row >= rows) {
            sm->clear();
        } else {
            // The user's column is kept when the row changes; it falls back to 0 when there is no
            // current cell or the column is gone.
            int col = V()->currentIndex().isValid() ? V()->currentIndex().column() : 0;
            if (col >= grid->columns_.Count()) col = 0;
            const QModelIndex idx = model.index(row, col);
            // NoUpdate has the value 0 and adds nothing to ClearAndSelect, so without dgRowSelect
            // just the one cell is selected.
            sm->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect |
                                         ((grid->options_ & dgRowSelect) ? QItemSelectionModel::Rows
                                                                          : QItemSelectionModel::NoUpdate));
            V()->scrollTo(idx);
        }
        syncing = false;
        RepaintRows();
    }
    // The user chose another row: the dataset follows.
    void UserMoved(int row) {
        if (syncing) return;
        TDataSet* ds = DataSet();
        if (!ds) return;
        GuardedCall([&] {
            const int recNo = RecNoOf(row);
            // The row being inserted has record number 0, and choosing it moves nothing.
            if (recNo > 0 && recNo != ds->RecNo()) ds->MoveBy(recNo - ds->RecNo());
        });
        // The dataset decides where it stands: if it did not move to the chosen row, this puts the
        // view back on the dataset's record.
        SyncCurrent();
    }
};

TDBGrid::GridImpl::GridImpl(TDBGrid* g) : grid(g) {}

// ---- columns ----

AnsiString TColumnTitle::Caption() const {
    // A caption that was set wins even when it is empty. Otherwise the title follows the field's
    // label, and while no field is found, the field name.
    if (captionSet_ || !column_) return caption_;
    TField* f = column_->Field();
    return f ? f->DisplayLabel() : column_->FieldName();
}
void TColumnTitle::SetCaption(const AnsiString& c) {
    caption_ = c;
    captionSet_ = true;
    if (column_) column_->Grid()->ColumnsChanged();
}

// The title and the font handlers keep a pointer to this column, so a column must stay at one
// address; the list therefore holds columns through unique_ptr and moves only the pointers. The
// fonts start as quiet copies of the grid's, and the handlers are attached after that.
TColumn::TColumn(TDBGrid* grid) : grid_(grid) {
    title_.column_ = this;
    title_.font_.AssignQuiet(*grid->TitleFont());
    font_.AssignQuiet(grid->Font());
    title_.font_.OnChange = [this] {
        if (QTableView* v = grid_->View()) v->horizontalHeader()->viewport()->update();
    };
    font_.OnChange = [this] {
        if (QTableView* v = grid_->View()) v->viewport()->update();
    };
}

int TColumn::Index() const { return grid_->Columns()->IndexOf(this); }

// When the field can be found now, its display width replaces the column's width, including one
// set earlier: 10 characters give 10 * 7 + 4 = 74 pixels, 1 counts as 2 and gives 18, and 100
// counts as 60 and gives 424. With a closed dataset the width stays.
void TColumn::SetFieldName(const AnsiString& name) {
    fieldName_ = name;
    if (TField* f = Field(); f && f->DisplayWidth > 0)
        width_ = std::clamp(f->DisplayWidth, 2, 60) * 7 + 4;
    grid_->ColumnsChanged();
}

// The field is looked up by name on each call and not kept, so callers must expect null whenever
// the dataset is missing or closed, or the name is empty or unknown.
TField* TColumn::Field() const {
    TDataSource* s = grid_->DataSource();
    TDataSet* ds = s ? s->DataSet() : nullptr;
    return ds && ds->Active() && !fieldName_.IsEmpty() ? ds->FindField(fieldName_) : nullptr;
}

void TColumn::SetWidth(int w) {
    width_ = std::max(0, w);
    grid_->ColumnWidthChanged(this);
}

// Hiding leaves width_ untouched, so the column comes back at its former width.
void TColumn::SetVisible(bool v) {
    visible_ = v;
    grid_->ColumnWidthChanged(this);
}

TAlignment TColumn::Alignment() const {
    if (alignmentSet_) return alignment_;
    TField* f = Field();
    return f ? f->Alignment : taLeftJustify;
}

// The first column added from outside replaces the derived ones and ends their automatic
// rebuilding. The list owns the new column; the returned pointer is good until the column is
// deleted or the list is cleared.
TColumn* TDBGridColumns::Add() {
    if (grid_->Impl() && grid_->Impl()->defaultColumns) {
        grid_->Impl()->defaultColumns = false;
        items_.clear();
    }
    items_.push_back(std::make_unique<TColumn>(grid_));
    grid_->ColumnsChanged();
    return items_.back().get();
}

void TDBGridColumns::Delete(int i) {
    if (i < 0 || i >= Count()) return;
    items_.erase(items_.begin() + i);
    grid_->ColumnsChanged();
}

void TDBGridColumns::Clear() {
    items_.clear();
    grid_->ColumnsChanged();
}

// The target index counts in the list after the removal. Moving 0 to 2 in A B C D gives B C A D,
// and Count() - 1 puts the column last. An index out of range changes nothing.
void TDBGridColumns::Move(int from, int to) {
    if (from < 0 || from >= Count() || to < 0 || to >= Count() || from == to) return;
    auto c = std::move(items_[static_cast<size_t>(from)]);
    items_.erase(items_.begin() + from);
    items_.insert(items_.begin() + to, std::move(c));
    grid_->ColumnsChanged();
}

int TDBGridColumns::IndexOf(const TColumn* c) const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].get() == c) return static_cast<int>(i);
    return -1;
}

// ---- selected rows ----

bool TBookmarkList::Contains(const TBookmark& bm) const {
    // An empty bookmark stands for no row and does not match.
    return !bm.empty() && std::find(items_.begin(), items_.end(), bm) != items_.end();
}
bool TBookmarkList::CurrentRowSelected() const {
    TDataSource* s = grid_->DataSource();
    return s && s->DataSet() && Contains(s->DataSet()->GetBookmark());
}
// Works on the dataset's current row, so the dataset must be on the wanted row before the call. A
// bookmark is added only when it is not in the list yet, which lets one erase remove it.
void TBookmarkList::SetCurrentRowSelected(bool on) {
    TDataSource* s = grid_->DataSource();
    if (!s || !s->DataSet()) return;
    const TBookmark bm = s->DataSet()->GetBookmark();
    if (bm.empty()) return;
    auto it = std::find(items_.begin(), items_.end(), bm);
    if (on && it == items_.end()) items_.push_back(bm);
    if (!on && it != items_.end()) items_.erase(it);
    if (QTableView* v = grid_->View()) v->viewport()->update();
}
void TBookmarkList::Clear() {
    items_.clear();
    if (QTableView* v = grid_->View()) v->viewport()->update();
}

// ---- TDBGrid ----

TDBGrid::TDBGrid(TComponent* owner)
    : TWinControl(owner), columns_(this), selectedRows_(this), impl_(std::make_unique<GridImpl>(this)) {
    titleFont_.AssignQuiet(Font());
    auto* v = new QTableView;
    // The view does not take ownership of the model or the delegate. Both are members of impl_,
    // and the destructor has to detach them.
    v->setModel(&impl_->model);
    v->setItemDelegate(&impl_->delegate);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    v->setWordWrap(false);
    v->setTextElideMode(Qt::ElideNone);
    v->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    v->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    QHeaderView* vh = v->verticalHeader();
    vh->setSectionResizeMode(QHeaderView::Fixed);
    // The same lower limit as in SetDefaultRowHeight.
    vh->setMinimumSectionSize(4);
    vh->setDefaultSectionSize(defaultRowHeight_);
    vh->setFixedWidth(12);
    vh->setDefaultAlignment(Qt::AlignCenter);
    QHeaderView* hh = v->horizontalHeader();
    hh->setSectionsMovable(true);
    hh->setHighlightSections(false);
    hh->setStretchLastSection(false);
    // Lets a column be as narrow as TColumn::SetWidth allows, down to 0.
    hh->setMinimumSectionSize(0);
    hh->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    hh->setSectionsClickable(true);
    // Without tracking, Qt sends mouse moves only while a button is down, and OnMouseMove would
    // miss plain hovering.
    v->viewport()->setMouseTracking(true);
    hh->setMouseTracking(true);
    hh->viewport()->setMouseTracking(true);
    bounds_[2] = 320;
    bounds_[3] = 120;
    SetWidget(v);
    // The mouse events of the cells and titles go to these inner widgets, not to the view, so each
    // is hooked for QtEvent.
    HookWidget(v->viewport());
    HookWidget(hh);
    HookWidget(hh->viewport());

    // setModel creates the selection model, so this connection must come after it. Using the view
    // as context ends the connections when the view is deleted.
    QObject::connect(v->selectionModel(), &QItemSelectionModel::currentRowChanged, v,
                     [this](const QModelIndex& now, const QModelIndex&) {
                         if (now.isValid()) impl_->UserMoved(now.row());
                     });
    QObject::connect(hh, &QHeaderView::sectionClicked, v, [this](int section) {
        if ((options_ & dgTitleClick) && OnTitleClick && section >= 0 && section < columns_.Count()) {
            TColumn* c = columns_[section];
            Fire([this, c] { OnTitleClick(c); });
        }
    });
    QObject::connect(hh, &QHeaderView::sectionResized, v, [this](int section, int, int size) {
        if (impl_->syncing || section < 0 || section >= columns_.Count()) return;
        // The user's width is stored directly; SetWidth would apply all columns to the header
        // again in the middle of the drag.
        columns_[section]->width_ = size;
    });
    // Keeps the header's visual order equal to the column order. When column 0 is dragged to 2,
    // the header is first moved back from 2 to 0, and then the column list is reordered the same
    // way as the drag. Because each drag is undone in the header, its visual positions can be used
    // as column indexes.
    QObject::connect(hh, &QHeaderView::sectionMoved, v, [this](int, int from, int to) {
        if (impl_->syncing) return;
        QHeaderView* h = View()->horizontalHeader();
        // moveSection emits sectionMoved again, and the flag makes that inner call return at once.
        impl_->syncing = true;
        h->moveSection(to, from);
        impl_->syncing = false;
        columns_.Move(from, to);
        if (OnColumnMoved) Fire([this, from, to] { OnColumnMoved(this, from, to); });
    });
    // Pressing the mouse has already made the clicked row current through UserMoved, so the marks
    // apply to that row. Ctrl toggles its mark and a plain click drops all marks; this comes
    // before OnCellClick, whose handler sees the new marks.
    QObject::connect(v, &QTableView::clicked, v, [this](const QModelIndex& idx) {
        if ((options_ & dgMultiSelect) && (QApplication::keyboardModifiers() & Qt::ControlModifier))
            selectedRows_.SetCurrentRowSelected(!selectedRows_.CurrentRowSelected());
        else if (options_ & dgMultiSelect)
            selectedRows_.Clear();
        if (OnCellClick && idx.column() >= 0 && idx.column() < columns_.Count()) {
            TColumn* c = columns_[idx.column()];
            Fire([this, c] { OnCellClick(c); });
        }
    });
    // Applies the initial options, overriding the selection behaviour and movable sections set
    // above. It needs the view, so it has to follow SetWidget.
    SetOptions(options_);
}

TDBGrid::~TDBGrid() {
    // Must come first: leaving the data source can call back into the link, and with this flag V()
    // gives null and those callbacks do nothing.
    destroying_ = true;
    impl_->link.SetDataSource(nullptr);
    if (QTableView* v = View()) {
        // The members, impl_ with them, are destroyed before the base class part that holds the
        // widget. The view must not keep pointers to the model and the delegate beyond this point.
        v->setModel(nullptr);
        v->setItemDelegate(nullptr);
    }
}

QTableView* TDBGrid::View() const { return static_cast<QTableView*>(Widget()); }
TDataSource* TDBGrid::DataSource() const { return impl_->link.DataSource(); }
TDataLink* TDBGrid::DataLink() { return &impl_->link; }

void TDBGrid::SetDataSource(TDataSource* s) {
    impl_->link.SetDataSource(s);
    // Rebuilds the columns and rows even when the link raised no notice for the change.
    impl_->Reset();
}

void TDBGrid::SetOptions(TDBGridOptions o) {
    options_ = o;
    QTableView* v = View();
    if (!v) return;
    v->horizontalHeader()->setVisible(o & dgTitles);
    v->verticalHeader()->setVisible(o & dgIndicator);
    // Qt has a single switch for the grid lines, so either option turns on both the vertical and
    // the horizontal ones.
    v->setShowGrid(o & (dgColLines | dgRowLines));
    v->setSelectionBehavior((o & dgRowSelect) ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    v->horizontalHeader()->setSectionResizeMode((o & dgColumnResize) ? QHeaderView::Interactive : QHeaderView::Fixed);
    // dgColumnResize governs dragging columns to another place as well as resizing them.
    v->horizontalHeader()->setSectionsMovable(o & dgColumnResize);
    v->setTabKeyNavigation(o & dgTabs);
    // Selects the current row or cell again, since dgRowSelect may have changed.
    impl_->SyncCurrent();
}

void TDBGrid::SetInPlaceEditing(bool on) {
    inPlaceEditing_ = on;
    if (QTableView* v = View())
        v->setEditTriggers(on ? QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed |
                                    QAbstractItemView::EditKeyPressed
                              : QAbstractItemView::NoEditTriggers);
}

// Asked by the model's flags before an editor opens and again by WriteCell before the text is
// written, as the state may change in between. The grid, the column and the field must all permit
// it, the field must be a data field, and an empty dataset has nothing to edit.
bool TDBGrid::CellEditable(int col) const {
    if (!inPlaceEditing_ || ReadOnly || col < 0 || col >= columns_.Count()) return false;
    TColumn* c = columns_[col];
    TField* f = c->Field();
    TDataSet* ds = impl_->DataSet();
    return !c->ReadOnly && f && ds && !ds->IsEmpty() && f->FieldKind == fkData && !f->ReadOnly;
}

void TDBGrid::SetDefaultRowHeight(int h) {
    defaultRowHeight_ = std::max(4, h);
    if (QTableView* v = View()) v->verticalHeader()->setDefaultSectionSize(defaultRowHeight_);
}

// Computed from the control's own width, with the indicator column counted in. A width of 320 with
// a frame of 1 and a bar of 16 gives 320 - 2 - 16 = 302. A bar forced on by ShowScrollBars counts
// even while the view is not showing yet.
int TDBGrid::ClientWidth() const {
    QTableView* v = View();
    if (!v) return Width();
    const int bar = vbarAlways_ || v->verticalScrollBar()->isVisible() ? v->style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0;
    return std::max(0, Width() - 2 * v->frameWidth() - bar);
}

int TDBGrid::ClientHeight() const {
    QTableView* v = View();
    if (!v) return Height();
    const int bar = hbarAlways_ || v->horizontalScrollBar()->isVisible() ? v->style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0;
    return std::max(0, Height() - 2 * v->frameWidth() - bar);
}

// Adds the missing difference to the outer width: with 320 outside and 302 inside, asking for 400
// sets 418.
void TDBGrid::SetClientWidth(int w) { SetWidth(Width() + w - ClientWidth()); }

// False switches a bar off for good, not to showing it when needed.
void TDBGrid::ShowScrollBars(bool vertical, bool horizontal) {
    vbarAlways_ = vertical;
    hbarAlways_ = horizontal;
    if (QTableView* v = View()) {
        v->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        v->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    }
}

void TDBGrid::ColumnsChanged() {
    // Columns can report changes while the grid is still being built or already being torn down,
    // when there is no impl_ or no usable view.
    if (destroying_ || !impl_ || !View()) return;
    // Only the model is reset here. GridImpl::Reset would rebuild the default columns, whose Clear
    // and Add come back to this method.
    impl_->model.Reset();
    impl_->ApplyColumns();
    impl_->SyncCurrent();
}

void TDBGrid::ColumnWidthChanged(TColumn* c) {
    if (destroying_ || !impl_ || !View()) return;
    impl_->ApplyColumns();
}

// Draws with the brush and font that the canvas holds now, so an OnDrawColumnCell handler can
// change them and call this. The text is that of the dataset's display row, which PaintCell sets
// up; outside of it the current record would be drawn.
void TDBGrid::DefaultDrawColumnCell(const TRect& rect, int dataCol, TColumn* column, TGridDrawState state) {
    canvas_.FillRect(rect);
    QPainter* p = canvas_.Painter();
    if (!p || !column) return;
    TField* f = column->Field();
    if (!f) return;
    p->save();
    p->setFont(vcl::ToQFont(*canvas_.Font()));
    p->setPen(vcl::ToQColor(canvas_.Font()->Color()));
    // The text keeps 2 pixels from each side, so a cell 100 wide leaves 96. The limit at 0 is for
    // cells narrower than 4.
    const QRect r(rect.Left + 2, rect.Top, std::max(0, rect.Width() - 4), rect.Height());
    p->setClipRect(QRect(rect.Left, rect.Top, rect.Width(), rect.Height()));
    QString text = vcl::ToQ(f->DisplayText());
    // Line breaks become spaces one by one, so a carriage return with a line feed leaves two.
    text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    // drawText with a rectangle and flags draws the characters as they are (no markup)
    p->drawText(r, static_cast<int>(QtAlign(column->Alignment())) | Qt::TextSingleLine, text);
    p->restore();
}

// Called by the delegate for each visible cell. The DisplayRow scope covers the bookmark test, the
// default drawing and the handler, so field values read in OnDrawColumnCell belong to the painted
// row, and the dataset's cursor stays where it is.
void TDBGrid::PaintCell(QPainter* p, const QRect& qr, int row, int col, bool selected) {
    if (col < 0 || col >= columns_.Count()) return;
    TDataSet* ds = impl_->DataSet();
    TColumn* c = columns_[col];
    const int recNo = impl_->RecNoOf(row);
    DisplayRow shown(recNo > 0 ? ds : nullptr, recNo);
    if ((options_ & dgMultiSelect) && ds && selectedRows_.Count() > 0 && selectedRows_.Contains(ds->GetBookmark()))
        selected = true;
    // Without the focus the selection is not shown, unless dgAlwaysShowSelection or dgMultiSelect
    // is set.
    if (selected && !(options_ & dgAlwaysShowSelection) && !View()->hasFocus() && !(options_ & dgMultiSelect))
        selected = false;
    // QRect::right() is the last pixel inside, while TRect's edges lie one past it: left 10 and
    // width 50 give right() 59 and Right 60.
    const TRect rect(qr.left(), qr.top(), qr.right() + 1, qr.bottom() + 1);
    canvas_.Begin(p);
    canvas_.Brush()->Color = selected ? clHighlight : c->Color;
    canvas_.Font()->AssignQuiet(*c->Font());
    // The white goes into a copy, so the column's own font stays as it is and no change handler
    // asks for another repaint during painting.
    if (selected) canvas_.Font()->AssignQuiet([&] {
        TFont f;
        f.AssignQuiet(*c->Font());
        f.SetColor(clWhite);
        return f;
    }());
    TGridDrawState state = 0;
    if (selected) state |= gdSelected;
    // Any cell of the current row counts as focused, whatever the current column is.
    if (row == impl_->CurrentRow() && View()->hasFocus()) state |= gdFocused;
    if (DefaultDrawing) DefaultDrawColumnCell(rect, col, c, state);
    // Runs after the default drawing and so paints over it; with DefaultDrawing off the handler is
    // all that paints the cell.
    if (OnDrawColumnCell) GuardedCall([&] { OnDrawColumnCell(this, rect, col, c, state); });
    canvas_.End();
}

// Takes pixels from the view's outer corner, frame included. With a frame of 1, a 12 pixel
// indicator and a 20 pixel title, the point (15, 30) is 2 pixels into the columns and 9 into the
// rows; unscrolled that is the first column and row, so Y is 1 with dgTitles. Rows are numbered by
// model row, so scrolling does not renumber them. Space past the last column or row gives -1.
TGridCoord TDBGrid::MouseCoord(int x, int y) const {
    TGridCoord g;
    QTableView* v = View();
    if (!v) return g;
    const int f = v->frameWidth();
    const int hh = v->horizontalHeader()->isVisible() ? v->horizontalHeader()->height() : 0;
    const int iw = v->verticalHeader()->isVisible() ? v->verticalHeader()->width() : 0;
    const int xi = x - f, yi = y - f;
    if (xi < 0 || yi < 0 || xi >= v->width() - 2 * f || yi >= v->height() - 2 * f) return g;
    if (xi < iw) {
        g.X = 0;
    } else {
        const int c = v->columnAt(xi - iw);
        g.X = c < 0 ? -1 : c + IndicatorOffset();
    }
    const int top = (options_ & dgTitles) ? 1 : 0;
    if (yi < hh) {
        g.Y = 0;
    } else {
        const int r = v->rowAt(yi - hh);
        g.Y = r < 0 ? -1 : r + top;
    }
    return g;
}

int TDBGrid::TopRecNo() const {
    QTableView* v = View();
    // Row at the viewport's top edge; an empty grid has none there and gives 0.
    const int r = v ? v->rowAt(0) : -1;
    return r < 0 ? 0 : r + 1;
}

int TDBGrid::VisibleRowCount() const {
    QTableView* v = View();
    if (!v) return 0;
    const int h = v->viewport()->height();
    // Counts the whole rows that fit, filled or not: 100 pixels at a height of 17 give 5. This
    // holds because the row header is fixed to one height.
    return std::max(0, h / std::max(1, defaultRowHeight_));
}

// The reverse of MouseCoord, with the same numbering and origin. With a frame of 1 and an
// indicator of 12, a column at viewport position 50 and 80 wide spans 63 to 143. The positions
// follow scrolling, so the rectangle of a scrolled-out cell lies outside the visible area.
TRect TDBGrid::CellRect(int col, int row) const {
    QTableView* v = View();
    if (!v) return {};
    const int f = v->frameWidth();
    const int hh = v->horizontalHeader()->isVisible() ? v->horizontalHeader()->height() : 0;
    const int iw = v->verticalHeader()->isVisible() ? v->verticalHeader()->width() : 0;
    const int top = (options_ & dgTitles) ? 1 : 0;
    int x, w, y, h;
    if (col < IndicatorOffset()) {
        x = f;
        w = iw;
    } else {
        const int c = col - IndicatorOffset();
        x = f + iw + v->columnViewportPosition(c);
        w = v->columnWidth(c);
    }
    if (row < top) {
        y = f;
        h = hh;
    } else {
        y = f + hh + v->rowViewportPosition(row - top);
        h = v->rowHeight(row - top);
    }
    return TRect(x, y, x + w, y + h);
}

bool TDBGrid::QtEvent(QObject* obj, QEvent* e) {
    QTableView* v = View();
    if (v && !destroying_) {
        switch (e->type()) {
            case QEvent::MouseMove:
                if (OnMouseMove && obj->isWidgetType()) {
                    auto* me = static_cast<QMouseEvent*>(e);
                    // The event may come from the viewport or the header, each with its own
                    // origin. Mapping to the view gives the coordinates that MouseCoord expects.
                    const QPoint p = static_cast<QWidget*>(obj)->mapTo(v, me->position().toPoint());
                    TShiftState shift = 0;
                    if (me->modifiers() & Qt::ShiftModifier) shift |= ssShift;
                    if (me->modifiers() & Qt::ControlModifier) shift |= ssCtrl;
                    if (me->modifiers() & Qt::AltModifier) shift |= ssAlt;
                    Fire([this, shift, p] { OnMouseMove(this, shift, p.x(), p.y()); });
                }
                break;
            case QEvent::MouseButtonDblClick:
                if (obj == v->viewport()) {
                    if (OnDblClick) FireNotify(OnDblClick);
                    // The double click is not consumed, so the view can still open the in-place
                    // editor on it.
                    return false;
                }
                if (obj != v) return false;
                break;
            case QEvent::KeyPress:
                if (obj == v && OnKeyPress) {
                    auto* ke = static_cast<QKeyEvent*>(e);
                    char key = 0;
                    if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) key = 13;
                    else if (ke->key() == Qt::Key_Escape) key = 27;
                    else if (!ke->text().isEmpty()) {
                        const AnsiString t = vcl::FromQ(ke->text());
                        // AnsiString counts from 1, so this is the first byte of the typed text.
                        // Keys without text, such as the arrows, leave key at 0 and raise no
                        // OnKeyPress.
                        key = t.IsEmpty() ? 0 : t[1];
                    }
                    if (key) {
                        char k = key;
                        Fire([this, &k] { OnKeyPress(this, k); });
                        // A handler swallows the key by setting it to 0; then neither the base
                        // class nor the view acts on it.
                        if (k == 0) return true;
                    }
                }
                break;
            default: break;
        }
    }
    // Events of the hooked inner widgets end here. The base class handles only those of the view
    // itself, as the control's own widget.
    if (obj != Widget()) return false;
    return TWinControl::QtEvent(obj, e);
}
