// The grid customizer.
#include "vclkit/Gridhelper.h"

#include <QHeaderView>
#include <QStyle>
#include <QTableView>

#include "vclkit/Nulllist.h"
#include "vclkit/Qzdbedit.h"
#include "vclkit/Vclhelper.h"

// Sizes the attribute array in the constructor and bounds every later access to it, so it must not
// change while a customizer exists.
int GridCustomizer::MaxAttrColumn = 50;

GridCustColumn::GridCustColumn(int key, const char* fieldNames, const char* name, int w, bool fixed, TWinControl* filter)
    : sortKey(key), indexName(name ? name : ""), indexFieldNames(fieldNames ? fieldNames : ""), width(w),
      fixedWidth(fixed), filterControl(filter) {}

// The array starts zeroed, meaning no attributes. A grid without a data source yet is accepted:
// SetupGridLook2 fetches the source later.
GridCustomizer::GridCustomizer(TDBGrid* g, TColor alt, TColor title)
    : grid(g), altRowColor(alt), sortTitleColor(title), dataSource(g ? g->DataSource() : nullptr),
      attributes(new short[static_cast<size_t>(MaxAttrColumn)]()) {}

GridCustomizer::~GridCustomizer() { delete[] attributes; }

// ---- columns ----

TColumn* GridCustomizer::addColumn(const AnsiString& fieldName, int width, bool fixedWidth, int key,
                                   const char* indexFieldNames, TWinControl* filterControl, const char* indexName) {
    GridCustColumn entry(key, indexFieldNames, indexName, width, fixedWidth, filterControl);
    // The entry's place in columns doubles as the grid column's index. This holds as long as the
    // grid's columns are added through addColumn, in the same order.
    entry.columnIndex = static_cast<int>(columns.size());
    columns.push_back(entry);
    totalWidth += width;
    return addGridCol(grid, fieldName, width);
}

TColumn* GridCustomizer::addColumn(TField* field, int width, bool fixedWidth, int key, const char* indexFieldNames,
                                   TWinControl* filterControl, const char* indexName) {
    // A negative width becomes 0, which addGridCol reads as a request to compute the width. A null
    // field gives a column without a field name.
    return addColumn(field ? field->FieldName : AnsiString(), width < 0 ? 0 : width, fixedWidth, key, indexFieldNames,
                     filterControl, indexName);
}

TColumn* GridCustomizer::addColumn(TField* field, int width, bool fixedWidth, int key, TField* sortField,
                                   TWinControl* filterControl, const char* indexName) {
    // Kept in a local so that the pointer from c_str() stays valid during the call; the entry
    // makes its own copy.
    const AnsiString names = sortField ? sortField->FieldName : AnsiString();
    return addColumn(field ? field->FieldName : AnsiString(), width, fixedWidth, key, names.c_str(), filterControl,
                     indexName);
}

void GridCustomizer::delColumn(int index) {
    grid->Columns()->Delete(index);
    if (index >= 0 && index < static_cast<int>(columns.size())) {
        columns.erase(columns.begin() + index);
        // Entries behind the deleted one move up with the grid's columns: after deleting column 1
        // of four, the former 2 and 3 become 1 and 2. The attributes are shifted likewise below.
        for (size_t i = static_cast<size_t>(index); i < columns.size(); ++i) --columns[i].columnIndex;
    }
    for (int i = std::max(0, index); i + 1 < MaxAttrColumn; ++i) attributes[i] = attributes[i + 1];
}

void GridCustomizer::addColAttr(int column, ColumnAttribute attr) {
    // -1 means the grid's last column, so a call right after addColumn marks the new one. In an
    // empty grid it stays -1 and is ignored, as is a column beyond the array. Attributes are added
    // to those already set.
    if (column == -1) column = grid->Columns()->Count() - 1;
    if (column < 0 || column >= MaxAttrColumn) return;
    attributes[column] = static_cast<short>(attributes[column] | attr);
}

short GridCustomizer::getColAttr(int column) const {
    return column >= 0 && column < MaxAttrColumn ? attributes[column] : 0;
}

bool GridCustomizer::checkColAttr(int column, ColumnAttribute attr) const { return (getColAttr(column) & attr) != 0; }

// ---- widths, titles, sorting ----

void GridCustomizer::fixColumnsWidth() {
    TDBGridColumns* cols = grid->Columns();
    const int n = cols->Count();
    // The grid may hold more columns than were described, or fewer; only indexes valid in both are
    // adjusted.
    const int described = std::min(n, static_cast<int>(columns.size()));
    int stretchable = 0;
    for (int i = 0; i < described; ++i)
        if (!columns[static_cast<size_t>(i)].fixedWidth) ++stretchable;
    // Also keeps the division below from dividing by zero.
    if (stretchable == 0) return;
    int used = 0;
    for (int i = 0; i < n; ++i)
        if (cols->Items(i)->Visible()) used += cols->Items(i)->Width() + ((grid->Options() & dgColLines) ? 1 : 0);
    if (grid->Options() & dgIndicator) used += 11;
    // Example: client width 400, three visible columns of 100 with lines, an indicator, two of
    // them stretchable. used is 303 + 11 = 314, extra is 85 / 2 = 42, and each stretchable column
    // grows by 41 to 141. In a grid that is too narrow extra is negative and the columns shrink.
    const int extra = (grid->ClientWidth() - used - 1) / stretchable;
    for (int i = 0; i < described; ++i) {
        TColumn* c = cols->Items(i);
        const GridCustColumn& e = columns[static_cast<size_t>(i)];
        if (!c->Visible()) continue;
        if (!e.fixedWidth && c->Width() + extra - 1 > 0) c->SetWidth(c->Width() + extra - 1);
        else if (c->Width() < e.width) c->SetWidth(e.width);
    }
}

void GridCustomizer::setSortTitleBold(int key) {
    // Key 0 stands for no sorting and leaves the titles as they are. Otherwise the first entry
    // with the key gets the bold title and SetColumnTitleBold takes it from the others.
    if (key == 0) return;
    for (const GridCustColumn& e : columns)
        if (e.sortKey == key) {
            SetColumnTitleBold(grid, e.columnIndex);
            return;
        }
}

void GridCustomizer::setSortTitleColor() {
    for (const GridCustColumn& e : columns)
        if (e.sortKey != 0 && e.columnIndex >= 0 && e.columnIndex < grid->Columns()->Count())
            grid->Columns()->Items(e.columnIndex)->Title()->Font()->SetColor(sortTitleColor);
}

void GridCustomizer::adaptVisibility() {
    TDataSet* ds = dataSource ? dataSource->DataSet() : nullptr;
    if (!ds) return;
    for (int i = grid->Columns()->Count() - 1; i >= 0; --i) {
        TColumn* c = grid->Columns()->Items(i);
        if (c->FieldName().IsEmpty()) continue;
        // FieldByName raises for an unknown name, so every named column must have its field in the
        // dataset. Columns without a name are skipped above.
        const bool visible = ds->FieldByName(c->FieldName())->Visible;
        if (c->Visible() != visible) c->SetVisible(visible);
    }
}

void GridCustomizer::setIndex(GridCustColumn* entry, TClientDataSet* ds) {
    if (!entry) {
        if (ds) ds->SetIndexName("DEFAULT_ORDER");
        return;
    }
    if (!ds) return;
    // A named index takes precedence over field names, and an entry with neither leaves the order
    // unchanged. Comparing first avoids setting an index that is already active.
    if (!entry->indexName.IsEmpty()) {
        if (ds->IndexName() != entry->indexName) ds->SetIndexName(entry->indexName);
    } else if (!entry->indexFieldNames.IsEmpty()) {
        if (ds->IndexFieldNames() != entry->indexFieldNames) ds->SetIndexFieldNames(entry->indexFieldNames);
    }
}

void GridCustomizer::SortBy(GridCustColumn* entry, int column) {
    TDataSet* ds = dataSource ? dataSource->DataSet() : nullptr;
    // Only a client dataset is really reordered; for another kind just the sort state and the bold
    // title change. The entry must not be null here, although setIndex accepts one.
    if (auto* cds = dynamic_cast<TClientDataSet*>(ds)) setIndex(entry, cds);
    sortKey = entry->sortKey;
    sortColumn = column;
    setSortTitleBold(sortKey);
    if (sortKeyVar) *sortKeyVar = sortKey;
}

void GridCustomizer::TitleClick(TColumn* column) {
    if (!column) return;
    for (GridCustColumn& e : columns)
        if (e.columnIndex == column->Index()) {
            SortBy(&e, column->Index());
            return;
        }
}

void GridCustomizer::changeSortOrder(int key) {
    // Does nothing for the key already in force; showSortOrder applies it again regardless. An
    // unknown key changes nothing in either.
    if (key != sortKey) showSortOrder(key);
}

void GridCustomizer::showSortOrder(int key) {
    for (GridCustColumn& e : columns)
        if (e.sortKey == key) {
            SortBy(&e, e.columnIndex);
            return;
        }
}

void GridCustomizer::showScrollBar(bool vertical, bool horizontal) { grid->ShowScrollBars(vertical, horizontal); }

void GridCustomizer::alignCtrlsWithColumns(TWinControl* first, ...) {
    VCLKIT_NULL_LIST(TWinControl, first, controls);
    for (TWinControl* c : controls) {
        auto* edit = dynamic_cast<TQzDBEdit*>(c);
        if (!edit) continue;
        for (int i = 0; i < grid->Columns()->Count(); ++i) {
            TColumn* col = grid->Columns()->Items(i);
            if (!sys::SameTextIC(col->FieldName().view(), edit->DataField().view())) continue;
            // the column's place in the grid, in the coordinates of the edit's parent
            const TRect r = grid->CellRect(i + grid->IndicatorOffset(), 0);
            QWidget* gw = grid->Widget();
            QWidget* pw = edit->Widget() ? edit->Widget()->parentWidget() : nullptr;
            int x = r.Left;
            // Grid and edit may have different parents, so the position goes through screen
            // coordinates. Without both widgets the grid's own coordinate is used.
            if (gw && pw) x = pw->mapFromGlobal(gw->mapToGlobal(QPoint(r.Left, 0))).x();
            edit->SetBounds(std::max(2, x), edit->Top(), col->Width(), edit->Height());
            break;
        }
    }
}

bool GridCustomizer::getSortBareText(AnsiString& text, int key) {
    // The first entry with the key decides. Without such an entry, or when its control is null or
    // of an unsupported kind, the result is false and text is untouched.
    for (const GridCustColumn& e : columns)
        if (e.sortKey == key) return getEditBareText(e.filterControl, text);
    return false;
}

GridCustColumn* GridCustomizer::findCtrlParam(TObject* control) {
    if (!control) return nullptr;
    // The returned pointer points into columns: adding or deleting a column makes it invalid.
    for (GridCustColumn& e : columns)
        if (e.filterControl && static_cast<TObject*>(e.filterControl) == control) return &e;
    return nullptr;
}

int GridCustomizer::findCtrlKey(TObject* control) {
    GridCustColumn* e = findCtrlParam(control);
    return e ? e->sortKey : -1;
}

// ---- events ----

namespace {
// AnsiString counts from 1, so s[1] is the first character.
bool BeginsWithDigit(const AnsiString& s) { return !s.IsEmpty() && s[1] >= '0' && s[1] <= '9'; }
}  // namespace

void GridCustomizer::DrawColumnCell(TObject* sender, const TRect& rect, int dataCol, TColumn* column,
                                    TGridDrawState state) {
    // Reset for each cell; drawCheckCell sets it, which keeps the default drawing from painting
    // over the box.
    cellDrawn = false;
    TCanvas* canvas = grid->Canvas();
    TDataSet* ds = dataSource ? dataSource->DataSet() : nullptr;
    // Rows with an even record number get the alternate colour; selected cells keep the brush the
    // grid prepared.
    if (altRowColor != clNone && ds && !(state & gdSelected) && ds->RecNo() % 2 == 0)
        canvas->Brush()->Color = altRowColor;
    const short attr = column ? getColAttr(column->Index()) : 0;
    TField* f = column ? column->Field() : nullptr;
    // With digitCheck, a text that does not begin with a digit is drawn as ordinary text, while a
    // null gets an unchecked box.
    if (f && (attr & (boolCheck | intCheck | digitCheck)) &&
        !((attr & digitCheck) && !f->IsNull() && !BeginsWithDigit(f->AsString()))) {
        bool checked = false;
        // A value such as "1a" passes the digit test but cannot be converted; it shows as
        // unchecked instead of raising during painting.
        try {
            if (!f->IsNull()) {
                if (attr & boolCheck) checked = f->AsBoolean();
                else if (attr & intCheck) checked = BeginsWithDigit(f->AsString()) && f->AsInteger() != 0;
                else checked = BeginsWithDigit(f->AsString()) && f->AsInteger() != 0;
            }
        } catch (const Exception&) {
            checked = false;
        }
        TRect box = rect;
        // The digit box takes only the left 22 pixels. drawCheckCell clears just the box's own
        // area, so the whole cell is filled first.
        if (attr & digitCheck) box.Right = box.Left + 22;
        if (box.Right != rect.Right) canvas->FillRect(rect);
        drawCheckCell(box, checked);
    }
    if (OnDrawCell) OnDrawCell(sender, rect, dataCol, column, state);
    if (!cellDrawn && !customDrawOnly) grid->DefaultDrawColumnCell(rect, dataCol, column, state);
}

void GridCustomizer::drawCheckCell(const TRect& rect, bool checked) {
    TCanvas* canvas = grid->Canvas();
    // Filled with the canvas's current brush, so the alternate row colour shows around the box.
    canvas->FillRect(rect);
    const TRect box(rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1);
    DrawFrameControl(canvas, box, DFC_BUTTON, DFCS_BUTTONCHECK | (checked ? DFCS_CHECKED : 0));
    cellDrawn = true;
}

void GridCustomizer::MouseMove(TObject*, TShiftState, int x, int y) {
    const TGridCoord cell = grid->MouseCoord(x, y);
    bool hand = false;
    if (cell.Y == 0 && (grid->Options() & dgTitles)) {
        // Over the indicator this is negative and matches no entry. A hand appears only above
        // titles whose sort key is positive.
        const int col = cell.X - grid->IndicatorOffset();
        for (const GridCustColumn& e : columns)
            if (e.columnIndex == col && col >= 0) hand = e.sortKey > 0;
    }
    const TCursor want = hand ? crHandPoint : crDefault;
    if (grid->Cursor() != want) grid->SetCursor(want);
}

void GridCustomizer::ColumnMoved(TObject*, int from, int to) {
    if (from < 0 || to < 0 || from >= MaxAttrColumn || to >= MaxAttrColumn || from == to) return;
    // The attributes between the two places move by one to close the gap. Moving 1 to 3 turns a,
    // b, c, d into a, c, d, b.
    const short moved = attributes[from];
    if (from < to)
        for (int i = from; i < to; ++i) attributes[i] = attributes[i + 1];
    else
        for (int i = from; i > to; --i) attributes[i] = attributes[i - 1];
    attributes[to] = moved;
}

void GridCustomizer::KeyPressDblClick(TObject* sender, char& key) {
    // 13 is Enter: it runs the grid's double-click handler, so a row can be chosen from the
    // keyboard.
    if (key == 13 && grid->OnDblClick) grid->OnDblClick(sender);
}

void GridCustomizer::DblClickDataChange(TObject*) {
    TDataSet* ds = dataSource ? dataSource->DataSet() : nullptr;
    // Runs the data source's change handler by hand for the current row, with the grid as sender
    // and no particular field; without a current row nothing runs.
    if (ds && ds->RecNo() > 0 && dataSource->OnDataChange) dataSource->OnDataChange(grid, nullptr);
}

void GridCustomizer::DblClickDataScroll(TObject*) {
    TDataSet* ds = dataSource ? dataSource->DataSet() : nullptr;
    if (ds && ds->RecNo() > 0 && ds->AfterScroll) ds->AfterScroll(ds);
}

// ---- free functions ----

void SetupGridLook2(GridCustomizer* c, int key, TColor alt, TColor title, bool fixWidths) {
    if (!c->dataSource) c->dataSource = c->grid->DataSource();
    // Set before the widths, because fixColumnsWidth measures the client area.
    c->showScrollBar(true, false);
    if (fixWidths) c->fixColumnsWidth();
    if (title != clNone) c->sortTitleColor = title;
    if (c->sortTitleColor != clNone) c->setSortTitleColor();
    if (key != 0) c->setSortTitleBold(key);
    TDBGrid* g = c->grid;
    // The handlers hold the bare pointer c, so the customizer must outlive their use by the grid.
    // They replace those set on the grid before.
    g->OnDrawColumnCell = [c](TObject* s, const TRect& r, int dc, TColumn* col, TGridDrawState st) {
        c->DrawColumnCell(s, r, dc, col, st);
    };
    if (alt != clNone) c->altRowColor = alt;
    g->OnMouseMove = [c](TObject* s, TShiftState sh, int x, int y) { c->MouseMove(s, sh, x, y); };
    g->OnColumnMoved = [c](TObject* s, int from, int to) { c->ColumnMoved(s, from, to); };
    g->OnKeyPress = [c](TObject* s, char& k) { c->KeyPressDblClick(s, k); };
}

void SetupGridLook(GridCustomizer* c, int key, TColor alt, TColor title) { SetupGridLook2(c, key, alt, title, true); }

void HookRowColorAndTitleClick(GridCustomizer* c, std::function<TColor()> rowColor, bool* skipTitleClick) {
    TDBGrid* g = c->grid;
    // Replaces the drawing handler that SetupGridLook2 installs, so call this after it.
    // clWindowText from rowColor means no special colour, and selected cells keep theirs.
    g->OnDrawColumnCell = [c, g, rowColor](TObject* s, const TRect& rect, int dataCol, TColumn* column, TGridDrawState state) {
        if (!(state & gdSelected)) {
            const TColor color = rowColor();
            if (color != clWindowText) g->Canvas()->Font()->SetColor(color);
        }
        c->DrawColumnCell(s, rect, dataCol, column, state);
    };
    g->OnTitleClick = [c, skipTitleClick](TColumn* column) {
        // The flag swallows one title click and is then cleared. It is read at click time, so the
        // variable must live as long as the handler.
        if (skipTitleClick && *skipTitleClick) {
            *skipTitleClick = false;
            return;
        }
        c->TitleClick(column);
    };
}

TColumn* addGridCol(TDBGrid* grid, const AnsiString& fieldName, int width) {
    TColumn* col = grid->Columns()->Add();
    if (!fieldName.IsEmpty()) col->SetFieldName(fieldName);
    // 0 asks for a computed width: the grid's width less the columns' widths and a vertical scroll
    // bar, taken as 16 pixels without a widget.
    if (width == 0) {
        int sum = 0;
        for (int i = 0; i < grid->Columns()->Count(); ++i) sum += grid->Columns()->Items(i)->Width();
        const int bar = grid->Widget() ? grid->Widget()->style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 16;
        width = grid->Width() - sum - bar;
    }
    col->SetWidth(width);
    TDataSource* s = grid->DataSource();
    // Only hides the column of an invisible field. With a dataset present the field must exist, as
    // FieldByName raises otherwise.
    if (!fieldName.IsEmpty() && s && s->DataSet() && !s->DataSet()->FieldByName(fieldName)->Visible)
        col->SetVisible(false);
    return col;
}

void SetColumnTitleBold(TDBGrid* grid, int column) {
    // Every title is visited, so at most one ends up bold; a column of -1 clears them all.
    for (int i = grid->Columns()->Count() - 1; i >= 0; --i)
        ChangeFontStyle(grid->Columns()->Items(i)->Title()->Font(), fsBold, i == column);
}

bool getEditBareText(TWinControl* control, AnsiString& text) {
    // A null control fails both casts and gives false, with text left as it was.
    if (auto* q = dynamic_cast<TQzDBEdit*>(control)) {
        q->getBareText(text);
        return true;
    }
    if (auto* e = dynamic_cast<TEdit*>(control)) {
        text = e->Text();
        return true;
    }
    return false;
}
