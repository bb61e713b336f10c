// Dataset, control and grid functions.
#include "vclkit/Vclhelper.h"

#include <QString>
#include <QWidget>
#include <cstdarg>

#include "platform/vcl/qtbridge.h"
#include "vclkit/Dropdownbutton.h"
#include "vclkit/Nulllist.h"
#include "vclkit/Qzdbedit.h"
#include "vclkit/Qzdbmemo.h"

namespace {

// Holds the separator concatStrings uses when given none. It starts as a comma, but each non-zero
// separator passed in replaces it for later calls too. FieldNamesDefault does the same for
// ConcatFieldNames, separately and starting with a semicolon.
char& ConcatDefault() {
    static char c = ',';
    return c;
}
char& FieldNamesDefault() {
    static char c = ';';
    return c;
}

// Empty items still get their separators: "a", "" and "b" with "," give "a,,b".
AnsiString JoinWith(const std::vector<AnsiString>& items, const AnsiString& sep) {
    AnsiString out;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) out += sep;
        out += items[i];
    }
    return out;
}

// A null pointer counts as empty, which lets FieldToAnsiString and FieldToc_str accept a missing
// field.
bool EmptyValue(TField* f) {
    if (!f) return true;
    if (f->IsNull()) return true;
    const Variant v = f->Value();
    return v.IsEmpty();
}

TQzEditType EditTypeOf(TField* f) {
    // bindFields passes on whatever field the edit resolved, so null has to be handled and is
    // treated as text.
    if (!f) return etText;
    switch (f->DataType()) {
        case ftSmallint: case ftInteger: case ftFloat: case ftWord: case ftByte: return etNumber;
        case ftCurrency: return etMoney;
        case ftDate: case ftDateTime: return etDate;
        case ftTime: return etTime;
        default: return etText;
    }
}

// Where a control's corner lies in another parent's coordinates (through the screen).
QPoint MapInto(TControl* from, QPoint p, TWinControl* into) {
    // The point p is in the coordinates of from's parent. If either widget is missing, it comes
    // back unchanged.
    QWidget* fw = from ? from->Widget() : nullptr;
    QWidget* tw = into ? into->ClientWidget() : nullptr;
    if (!fw || !tw) return p;
    QWidget* fp = fw->parentWidget();
    // Without a parent widget, subtracting from's own position makes p relative to from itself,
    // which can then do the mapping.
    const QPoint global = fp ? fp->mapToGlobal(p) : fw->mapToGlobal(p - fw->pos());
    return tw->mapFromGlobal(global);
}

}  // namespace

// ---- datasets and fields ----

void createCDSWithDS(TClientDataSet* dataSet, TDataSource*& source, TDataChangeEvent onDataChange, TComponent* owner) {
    // The caller's source pointer is overwritten with a new data source that belongs to owner. The
    // change handler goes on last, so it is not yet in place while the dataset is being connected.
    dataSet->CreateDataSet();
    source = new TDataSource(owner);
    source->SetDataSet(dataSet);
    if (onDataChange) source->OnDataChange = std::move(onDataChange);
}

void createDS(TClientDataSet* dataSet, TDataSource*& source, TDataChangeEvent onDataChange, TComponent* owner) {
    createCDSWithDS(dataSet, source, std::move(onDataChange), owner);
}

void CancelEdits(TDataSet* dataSet) {
    if (dataSet && dataSet->State() != dsBrowse) dataSet->Cancel();
}

void postCDSs(TClientDataSet* first, ...) {
    VCLKIT_NULL_LIST(TClientDataSet, first, list);
    // Post is an error on a dataset that is only browsing, so just those with a pending edit or
    // insert are posted.
    for (TClientDataSet* ds : list)
        if (ds->State() == dsEdit || ds->State() == dsInsert) ds->Post();
}

void emptyDataSets(TClientDataSet* first, ...) {
    VCLKIT_NULL_LIST(TClientDataSet, first, list);
    for (TClientDataSet* ds : list) ds->EmptyDataSet();
}

void list_push_fields(std::list<TField*>& list, TField* first, ...) {
    VCLKIT_NULL_LIST(TField, first, fields);
    for (TField* f : fields) list.push_back(f);
}

// Returns true when none of the fields is empty. Names are appended to what the string already
// holds, and a comma is put only between names found in this call.
bool getEmptyFields(AnsiString& names, bool displayNames, TField* first, ...) {
    VCLKIT_NULL_LIST(TField, first, fields);
    bool none = true;
    for (TField* f : fields) {
        // A string field counts as empty when it holds "" as well as when it is null.
        const bool empty = f->IsNull() || (f->DataType() == ftString && f->AsString().IsEmpty());
        if (!empty) continue;
        if (!none) names += ",";
        names += displayNames ? f->DisplayName() : f->FieldName;
        none = false;
    }
    return none;
}

AnsiString ConcatFieldNames(char separator, TField* first, ...) {
    VCLKIT_NULL_LIST(TField, first, fields);
    // A separator of 0 means the one last used; any other value is remembered.
    if (separator) FieldNamesDefault() = separator;
    std::vector<AnsiString> names;
    for (TField* f : fields) names.push_back(f->FieldName);
    return JoinWith(names, AnsiString(FieldNamesDefault()));
}

AnsiString FieldToAnsiString(TField* field, const AnsiString& fallback) {
    return EmptyValue(field) ? fallback : field->AsString();
}
AnsiString FieldToAnsiString(TField* field) { return FieldToAnsiString(field, AnsiString()); }

const char* FieldToc_str(TField* field, AnsiString& buffer, const char* fallback) {
    // The result points into buffer, so it is valid only until the caller changes or destroys that
    // string.
    buffer = EmptyValue(field) ? AnsiString(fallback ? fallback : "") : field->AsString();
    return buffer.c_str();
}

// ---- binding ----

void bindFields(TDataSource* source, FieldBind* table) {
    if (!table) return;
    // The table ends at the first entry without a control.
    for (FieldBind* e = table; e->control; ++e) {
        // A field object, if given, takes precedence over the name in the table.
        const AnsiString name = e->field ? e->field->FieldName : e->fieldName;
        // Tested before the general case because this edit also needs its edit type, which can be
        // looked up only once source and field name are set.
        if (auto* q = dynamic_cast<TQzDBEdit*>(e->control)) {
            q->SetDataSource(source);
            q->SetDataField(name);
            q->EditType = EditTypeOf(q->Field());
        } else if (auto* c = dynamic_cast<TDBFieldControl*>(e->control)) {
            // every data-aware control of the class library binds the same way
            c->SetDataSource(source);
            c->SetDataField(name);
        }
    }
}

namespace {
// Common wiring of the lookup combo box and list box. An empty dataField leaves the box's field
// name as it was. The list source gets its dataset before the box gets the list source, and the
// change handler is attached after all of that.
void SetupLookup(TDBLookupControl* box, const AnsiString& dataField, TDataSource* dataSource,
                 TClientDataSet* listDataSet, TDataSource* listSource, const AnsiString& keyField,
                 const AnsiString& listField, TDataChangeEvent onListChange) {
    box->SetDataSource(dataSource);
    if (!dataField.IsEmpty()) box->SetDataField(dataField);
    if (listSource && listDataSet) listSource->SetDataSet(listDataSet);
    box->SetListSource(listSource);
    box->SetKeyField(keyField);
    box->SetListField(listField);
    if (listSource && onListChange) listSource->OnDataChange = std::move(onListChange);
}
}  // namespace

void setupDBLookupComboBox(TDBLookupComboBox* box, const AnsiString& dataField, TDataSource* dataSource,
                           TClientDataSet* listDataSet, TDataSource* listSource, const AnsiString& keyField,
                           const AnsiString& listField, TDataChangeEvent onListChange) {
    SetupLookup(box, dataField, dataSource, listDataSet, listSource, keyField, listField, std::move(onListChange));
}

void setupDBLookupListBox(TDBLookupListBox* box, const AnsiString& dataField, TDataSource* dataSource,
                          TClientDataSet* listDataSet, TDataSource* listSource, const AnsiString& keyField,
                          const AnsiString& listField, TDataChangeEvent onListChange) {
    SetupLookup(box, dataField, dataSource, listDataSet, listSource, keyField, listField, std::move(onListChange));
}

void assignReadOnly(bool readOnly, TWinControl* first, ...) {
    VCLKIT_NULL_LIST(TWinControl, first, list);
    // Controls of other kinds in the list are skipped. A kind added to this test must derive from
    // TDBFieldControl, because the result of the cast is used directly.
    for (TWinControl* c : list)
        if (dynamic_cast<TDBEdit*>(c) || dynamic_cast<TDBCheckBox*>(c) || dynamic_cast<TDBLookupComboBox*>(c) ||
            dynamic_cast<TDBRadioGroup*>(c))
            dynamic_cast<TDBFieldControl*>(c)->SetReadOnly(readOnly);
}

namespace {
void ClearEdits(TObject* keep, const std::vector<TObject*>& controls) {
    for (TObject* o : controls) {
        if (o == keep) continue;
        if (auto* db = dynamic_cast<TDBEdit*>(o)) {
            TDataSource* s = db->DataSource();
            // A bound edit is emptied through its field, so the change is made in the dataset's
            // current row and not just in the displayed text. The dataset must be in a state that
            // allows changes.
            if (s && s->DataSet()) s->DataSet()->FieldByName(db->DataField())->Clear();
            else db->SetText(AnsiString());
        } else if (auto* e = dynamic_cast<TEdit*>(o)) {
            e->SetText(AnsiString());
        }
    }
}
}  // namespace

void clearOtherEdits(TObject* keep, ...) {
    std::vector<TObject*> controls;
    va_list ap;
    va_start(ap, keep);
    // The arguments are read back as TObject pointers, so callers must pass them as that type and
    // end the list with a null one.
    for (TObject* p = va_arg(ap, TObject*); p; p = va_arg(ap, TObject*)) controls.push_back(p);
    va_end(ap);
    ClearEdits(keep, controls);
}

void clearOtherEdits(TObject* keep, TWinControl** list) {
    std::vector<TObject*> controls;
    // The array ends at its first null entry; a null array counts as empty.
    for (TWinControl** p = list; p && *p; ++p) controls.push_back(*p);
    ClearEdits(keep, controls);
}

void SetDBComboMaxLength(TDBComboBox* box, int length) { box->SetMaxLength(length); }

void addRadioValue(TDBRadioGroup* group, int value, const char* caption) {
    // Caption and value must land at the same index of the two lists, so both are added together.
    group->Items().Add(caption ? caption : "");
    group->Values().Add(AnsiString(value));
}

void addRadioValue(TDBRadioGroup* group, int value, const wchar_t* caption) {
    // The converted temporary lives until the end of this full expression, long enough for the
    // inner call to read its text.
    addRadioValue(group, value, vcl::FromQ(QString::fromWCharArray(caption ? caption : L"")).c_str());
}

void setVisibleEnable(TControl* control, bool on) {
    control->SetVisible(on);
    control->SetEnabled(on);
}

TFont* ChangeFontStyle(TFont* font, TFontStyle style, bool on) {
    // Adds or removes only the given style bits; the font's other styles stay.
    font->SetStyle(on ? (font->Style() | style) : (font->Style() & ~style));
    return font;
}

bool findObjList(TObject* object, TObject* first, ...) {
    VCLKIT_NULL_LIST(TObject, first, list);
    return std::find(list.begin(), list.end(), object) != list.end();
}

bool findObjArr(TObject* object, TObject** array) {
    for (TObject** p = array; p && *p; ++p)
        if (*p == object) return true;
    return false;
}

// ---- pop-up controls, menus, layout ----

TDBLookupComboBox* newDropDownCombo(TForm* form, int rows) {
    auto* box = new TDBLookupComboBox(form);
    box->SetParent(form);
    // The box starts hidden, and a row count of 0 or less becomes 10.
    box->SetVisible(false);
    box->SetDropDownRows(rows > 0 ? rows : 10);
    return box;
}

TDBLookupComboBox* newDBDropDown(TWinControl* parent, TDBEdit* model, TNotifyEvent onCloseUp, int width, int rows) {
    auto* box = new TDBLookupComboBox(parent);
    box->SetParent(parent);
    box->SetVisible(false);
    if (model) {
        box->SetColor(model->Color());
        box->Font().Assign(model->Font());
    }
    // A width of 0 means the model's width, or 100 when there is no model.
    box->SetWidth(width != 0 ? width : model ? model->Width() : 100);
    box->SetDropDownRows(rows > 0 ? rows : 10);
    box->OnCloseUp = std::move(onCloseUp);
    return box;
}

void selectDate(TMonthCalendar* calendar, TControl* anchor, TWinControl* parent) {
    // The anchor's lower left corner is translated into the new parent's coordinates, since the
    // two may have different parents.
    const QPoint p = MapInto(anchor, QPoint(anchor->Left(), anchor->BoundsBottom()), parent);
    calendar->SetParent(parent);
    calendar->SetBounds(p.x(), p.y(), calendar->Width(), calendar->Height());
    calendar->Show();
    calendar->BringToFront();
    // Keeps the anchor's address, so code handling the calendar can cast Tag back to the control
    // it was opened for.
    calendar->Tag = reinterpret_cast<intptr_t>(anchor);
}

void showCtrlBelowOther(TWinControl* control, TWinControl* anchor, TWinControl* owner, TWinControl* fourth) {
    // The control's top left corner goes onto the anchor's own, so it covers the anchor.
    // Coordinates need translating only when the parents differ.
    QPoint p(anchor->Left(), anchor->Top());
    if (control->Parent() != anchor->Parent()) p = MapInto(anchor, p, control->Parent());
    control->SetBounds(p.x(), p.y(), control->Width(), control->Height());
    if (!control->Visible()) control->Show();
    // Tag holds the owner, or the anchor when no owner is given.
    control->Tag = reinterpret_cast<intptr_t>(owner ? owner : anchor);
}

// Gives the width that ends one pixel before next: with control at 50 and next at 200 it is 149.
// Without control the distance counts from previous, or from 0; with control alone it is its own
// width less 1.
int AlignedWidth(TWinControl* control, TWinControl* next, TWinControl* previous) {
    if (control && next) return next->Left() - control->Left() - 1;
    if (next) return next->Left() - (previous ? previous->Left() : 0) - 1;
    if (control) return control->Width() - 1;
    return 0;
}

TPopupMenu* createPopupMenuFunctions(NotifyEventDesc* table, TComponent* owner, TPopupMenu* menu, bool flaggedOnly) {
    if (!menu) menu = new TPopupMenu(owner);
    // The table ends at an entry with a null or empty caption. Items are added to a menu passed
    // in, or to a new one, and belong to owner.
    for (NotifyEventDesc* e = table; e && e->caption && *e->caption; ++e) {
        if (flaggedOnly && !e->flagged) continue;
        auto* item = new TMenuItem(owner);
        item->Caption = e->caption;
        item->OnClick = e->handler;
        item->Tag = e->tag;
        menu->Items()->Add(item);
    }
    return menu;
}

void adaptPopupMenuFunction(TObject* item, TDropdownButton* button) {
    // A call from the main button itself changes nothing; a menu item hands its caption and
    // handler to that button, which then repeats the choice.
    if (!button || item == button->btnDropdownButton) return;
    auto* mi = dynamic_cast<TMenuItem*>(item);
    if (!mi) return;
    button->btnDropdownButton->SetCaption(mi->Caption);
    button->btnDropdownButton->OnClick = mi->OnClick;
}

// ---- grids and texts ----

void FixGridColumnsWidth(TDBGrid* grid) {
    TDBGridColumns* cols = grid->Columns();
    int sum = 0, free = 0;
    for (int i = 0; i < cols->Count(); ++i) {
        sum += cols->Items(i)->Width();
        TField* f = cols->Items(i)->Field();
        // A non-zero Tag on the field marks its column as fixed in width; the others share the
        // spare room.
        if (!f || f->Tag == 0) ++free;
    }
    // Also prevents a division by zero below.
    if (free == 0) return;
    if (grid->Options() & dgColLines) sum += cols->Count();
    if (grid->Options() & dgIndicator) sum += 11;
    // Three free columns of 100 in a client width of 400, with lines and indicator, give a sum of
    // 300 + 3 + 11 = 314 and a share of 85 / 3 = 28, so each grows by 27 to 127. A negative share
    // shrinks them.
    const int share = (grid->ClientWidth() - sum - 1) / free;
    for (int i = 0; i < cols->Count(); ++i) {
        TColumn* c = cols->Items(i);
        TField* f = c->Field();
        if (!f || f->Tag == 0) c->SetWidth(c->Width() + share - 1);
    }
}

AnsiString GridToText(TStringGrid& grid, const TGridRect& area) {
    AnsiString out;
    // Both ends of the area are included. Tabs and line breaks go only between cells and rows, so
    // the text has none at its end.
    for (int r = area.Top; r <= area.Bottom; ++r) {
        if (r > area.Top) out += "\r\n";
        for (int c = area.Left; c <= area.Right; ++c) {
            if (c > area.Left) out += '\t';
            out += grid.Cells(c, r);
        }
    }
    return out;
}

void GridToClipboard(TStringGrid& grid, const TGridRect& area) { Clipboard()->SetAsText(GridToText(grid, area)); }

void concatStrings(AnsiString& text, char separator, const char* separatorText, const AnsiString* first, ...) {
    std::vector<const AnsiString*> items;
    va_list ap;
    va_start(ap, first);
    for (const AnsiString* p = first; p; p = va_arg(ap, const AnsiString*)) items.push_back(p);
    va_end(ap);
    // The character is remembered even when separatorText is given and wins for this call.
    if (separator) ConcatDefault() = separator;
    const AnsiString sep = separatorText ? AnsiString(separatorText) : AnsiString(ConcatDefault());
    for (size_t i = 0; i < items.size(); ++i) {
        // Nothing is put between the existing text and the first item: "x" with "a" and "b"
        // becomes "xa,b".
        if (i) text += sep;
        text += *items[i];
    }
}

// Empty parts keep their place: "a" and "" give "a;".
AnsiString concatWithSemicolon(const AnsiString& a, const AnsiString& b) { return a + ";" + b; }
AnsiString concatWithSemicolon(const AnsiString& a, const AnsiString& b, const AnsiString& c) {
    return a + ";" + b + ";" + c;
}
