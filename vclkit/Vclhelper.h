// Dataset, control and grid functions of the package: in-memory datasets with their sources,
// binding controls to fields from a table, lookup boxes, clearing, posting and cancelling, empty
// mandatory fields, pop-up controls and menus, grid widths, and grid cells as text.
//
// Functions taking "first, ..." take a list of pointers ended by a null pointer.
#pragma once
#include <functional>
#include <list>

#include "platform/sys/ansistring.h"
#include "platform/vcl/choicectrls.h"
#include "platform/vcl/datectrls.h"
#include "platform/vcl/dbclient.h"
#include "platform/vcl/dbctrls.h"
#include "platform/vcl/dbgrids.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/grids.h"
#include "platform/vcl/menus.h"

class TDropdownButton;

using TDataChangeEvent = std::function<void(TObject* sender, TField* field)>;

// One entry of a form's control-binding table (an entry with a null control ends a table).
struct FieldBind {
    FieldBind() = default;
    FieldBind(TObject* c, TField* f) : control(c), field(f) {}
    FieldBind(TObject* c, TField* f, const AnsiString& name) : control(c), field(f), fieldName(name) {}
    TObject* control = nullptr;
    TField* field = nullptr;
    AnsiString fieldName;
};

// One line of a pop-up menu table; an entry with an empty caption ends the table.
struct NotifyEventDesc {
    const char* caption;
    const void* reserved;
    TNotifyEvent handler;
    int tag;
    bool flagged;
};

// ---- datasets and fields ----
void createCDSWithDS(TClientDataSet* dataSet, TDataSource*& source, TDataChangeEvent onDataChange, TComponent* owner);
void createDS(TClientDataSet* dataSet, TDataSource*& source, TDataChangeEvent onDataChange, TComponent* owner);
void CancelEdits(TDataSet* dataSet);
void postCDSs(TClientDataSet* first, ...);
void emptyDataSets(TClientDataSet* first, ...);
void list_push_fields(std::list<TField*>& list, TField* first, ...);
bool getEmptyFields(AnsiString& names, bool displayNames, TField* first, ...);
AnsiString ConcatFieldNames(char separator, TField* first, ...);
AnsiString FieldToAnsiString(TField* field, const AnsiString& fallback);
AnsiString FieldToAnsiString(TField* field);
const char* FieldToc_str(TField* field, AnsiString& buffer, const char* fallback);

// ---- binding and control set-up ----
void bindFields(TDataSource* source, FieldBind* table);
void setupDBLookupComboBox(TDBLookupComboBox* box, const AnsiString& dataField, TDataSource* dataSource,
                           TClientDataSet* listDataSet, TDataSource* listSource, const AnsiString& keyField,
                           const AnsiString& listField, TDataChangeEvent onListChange);
void setupDBLookupListBox(TDBLookupListBox* box, const AnsiString& dataField, TDataSource* dataSource,
                          TClientDataSet* listDataSet, TDataSource* listSource, const AnsiString& keyField,
                          const AnsiString& listField, TDataChangeEvent onListChange);
void assignReadOnly(bool readOnly, TWinControl* first, ...);
void clearOtherEdits(TObject* keep, ...);
void clearOtherEdits(TObject* keep, TWinControl** list);
void SetDBComboMaxLength(TDBComboBox* box, int length);
void addRadioValue(TDBRadioGroup* group, int value, const char* caption);
void addRadioValue(TDBRadioGroup* group, int value, const wchar_t* caption);
void setVisibleEnable(TControl* control, bool on);
TFont* ChangeFontStyle(TFont* font, TFontStyle style, bool on);
bool findObjList(TObject* object, TObject* first, ...);
bool findObjArr(TObject* object, TObject** array);

// ---- pop-up controls, menus and layout ----
TDBLookupComboBox* newDropDownCombo(TForm* form, int rows);
TDBLookupComboBox* newDBDropDown(TWinControl* parent, TDBEdit* model, TNotifyEvent onCloseUp, int width, int rows);
void selectDate(TMonthCalendar* calendar, TControl* anchor, TWinControl* parent);
void showCtrlBelowOther(TWinControl* control, TWinControl* anchor, TWinControl* owner, TWinControl* fourth);
int AlignedWidth(TWinControl* control, TWinControl* next, TWinControl* previous);
TPopupMenu* createPopupMenuFunctions(NotifyEventDesc* table, TComponent* owner, TPopupMenu* menu, bool flaggedOnly);
void adaptPopupMenuFunction(TObject* item, TDropdownButton* button);

// ---- grids and texts ----
void FixGridColumnsWidth(TDBGrid* grid);
AnsiString GridToText(TStringGrid& grid, const TGridRect& area);
void GridToClipboard(TStringGrid& grid, const TGridRect& area);
void concatStrings(AnsiString& text, char separator, const char* separatorText, const AnsiString* first, ...);
AnsiString concatWithSemicolon(const AnsiString& a, const AnsiString& b);
AnsiString concatWithSemicolon(const AnsiString& a, const AnsiString& b, const AnsiString& c);
