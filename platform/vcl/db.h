// The class library's dataset classes: TDataSet, the TField family, TFieldDefs, TIndexDefs,
// TDataSource and TDataLink, and EDatabaseError. The in-memory dataset itself is TClientDataSet
// (dbclient.h); TDataSet is its common interface.
//
// Properties of the class library are member functions: State(), RecNo() / SetRecNo(n),
// Filter() / SetFilter(s), AsInteger() / SetAsInteger(v) ... Plain settings without side effects
// are public members (FieldName, Size, Required, ReadOnly, Visible, DisplayFormat ...), and so are
// the events (std::function).
//
// Text is CP1250 (AnsiString). Field values travel as Variant. Native field data (GetData /
// SetData): string Size bytes and a NUL; smallint int16; integer int32; word uint16; byte uint8;
// largeint int64; boolean a 2-byte word (0 or 1); float, currency and BCD a double; date, time
// and date-time a double TDateTime; bytes Size raw bytes. Memo and blob fields hold any length.
#pragma once
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "platform/sys/ansistring.h"
#include "platform/sys/datetime.h"
#include "platform/sys/exceptions.h"
#include "platform/sys/variant.h"
#include "platform/vcl/component.h"

class TStrings;
class TDataSet;
class TDataSource;
class TDataLink;
class TField;
namespace vcl_detail {
struct Core;
}

TERVIX_EXCEPTION(EDatabaseError, Exception);
[[noreturn]] void DatabaseError(const AnsiString& message, TComponent* component = nullptr);

enum TFieldType {
    ftUnknown, ftString, ftSmallint, ftInteger, ftWord, ftBoolean, ftFloat, ftCurrency, ftBCD, ftDate,
    ftTime, ftDateTime, ftBytes, ftBlob, ftMemo, ftLargeint, ftByte
};
enum TFieldKind { fkData, fkCalculated, fkLookup, fkInternalCalc, fkAggregate };
enum TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert, dsSetKey, dsCalcFields, dsFilter };
#ifndef TERVIX_VCL_TALIGNMENT
#define TERVIX_VCL_TALIGNMENT
// Shared by the controls and the fields (a header may include both).
enum TAlignment { taLeftJustify, taRightJustify, taCenter };
#endif
enum TDataEvent {
    deFieldChange, deRecordChange, deDataSetChange, deDataSetScroll, deLayoutChange, deUpdateRecord,
    deUpdateState, deCheckBrowseMode, deFocusControl
};

// Option sets are bit masks: TLocateOptions(loCaseInsensitive | loPartialKey).
enum TLocateOption : unsigned { loCaseInsensitive = 1, loPartialKey = 2 };
using TLocateOptions = unsigned;
enum TIndexOption : unsigned {
    ixPrimary = 1, ixUnique = 2, ixDescending = 4, ixCaseInsensitive = 8, ixExpression = 16, ixNonMaintained = 32
};
using TIndexOptions = unsigned;
enum TFilterOption : unsigned { foCaseInsensitive = 1, foNoPartialCompare = 2 };
using TFilterOptions = unsigned;
enum TProviderFlag : unsigned { pfInUpdate = 1, pfInWhere = 2, pfInKey = 4, pfHidden = 8 };
using TProviderFlags = unsigned;
enum TGroupPosInd : unsigned { gbFirst = 1, gbMiddle = 2, gbLast = 4 };
using TGroupPosInds = unsigned;

// A bookmark: the row's identity, valid while the row exists (inserts and deletes of other rows
// do not move it). Empty means none.
using TBookmark = std::vector<uint8_t>;
using TBookmarkStr = AnsiString;

using TDataSetNotifyEvent = std::function<void(TDataSet* dataSet)>;
using TFilterRecordEvent = std::function<void(TDataSet* dataSet, bool& accept)>;
using TFieldNotifyEvent = std::function<void(TField* sender)>;
using TFieldGetTextEvent = std::function<void(TField* sender, AnsiString& text, bool displayText)>;
using TFieldSetTextEvent = std::function<void(TField* sender, const AnsiString& text)>;

// ---------------------------------------------------------------------------------------------
// Field and index definitions

class TFieldDef {
public:
    AnsiString Name;
    TFieldType DataType = ftUnknown;
    int Size = 0;
    int Precision = 0;
    bool Required = false;
};

class TFieldDefs {
public:
    void Add(const AnsiString& name, TFieldType type, int size = 0, bool required = false);
    TFieldDef* AddFieldDef();
    int Count() const { return static_cast<int>(items_.size()); }
    TFieldDef* Items(int i) const { return items_.at(static_cast<size_t>(i)).get(); }
    TFieldDef* operator[](int i) const { return Items(i); }
    int IndexOf(const AnsiString& name) const;  // case-insensitive; -1 when absent
    TFieldDef* Find(const AnsiString& name) const;  // EDatabaseError when absent
    void Clear() { items_.clear(); }
    void Update() {}

private:
    std::vector<std::unique_ptr<TFieldDef>> items_;
};

class TIndexDef {
public:
    AnsiString Name;
    AnsiString Fields;         // "a;b"
    TIndexOptions Options = 0;
    AnsiString DescFields;     // fields ordered descending (all of them with ixDescending)
    AnsiString CaseInsFields;  // fields compared without letter case (all with ixCaseInsensitive)
    int GroupingLevel = 0;
};

class TIndexDefs {
public:
    explicit TIndexDefs(TDataSet* owner) : owner_(owner) {}
    void Add(const AnsiString& name, const AnsiString& fields, TIndexOptions options);
    TIndexDef* AddIndexDef();
    int Count() const { return static_cast<int>(items_.size()); }
    TIndexDef* Items(int i) const { return items_.at(static_cast<size_t>(i)).get(); }
    TIndexDef* operator[](int i) const { return Items(i); }
    int IndexOf(const AnsiString& name) const;
    TIndexDef* Find(const AnsiString& name) const;      // EDatabaseError when absent
    TIndexDef* FindIndexForFields(const AnsiString& fields) const;
    void Clear();
    void Update() {}

private:
    TDataSet* owner_;
    std::vector<std::unique_ptr<TIndexDef>> items_;
};

// ---------------------------------------------------------------------------------------------
// Fields

class TField : public TComponent {
public:
    explicit TField(TComponent* owner);
    ~TField() override;

    TDataSet* DataSet() const { return dataSet_; }
    // Attaches the field to a dataset (last among its fields) or detaches it (null). The dataset
    // must be closed.
    void SetDataSet(TDataSet* ds);

    TFieldType DataType() const { return dataType_; }
    int DataSize() const;  // bytes of the native data
    bool IsBlob() const { return dataType_ == ftMemo || dataType_ == ftBlob; }
    bool Calculated() const { return FieldKind == fkCalculated; }
    void SetCalculated(bool on) { FieldKind = on ? fkCalculated : fkData; }
    bool Lookup() const { return FieldKind == fkLookup; }
    void SetLookup(bool on) { FieldKind = on ? fkLookup : fkData; }
    int Index() const;  // position among the dataset's fields, -1 when detached
    void SetIndex(int index);
    int FieldNo() const { return fieldNo_; }  // 1-based among the stored fields, 0 otherwise

    AnsiString DisplayLabel() const { return displayLabel_.IsEmpty() ? FieldName : displayLabel_; }
    void SetDisplayLabel(const AnsiString& s) { displayLabel_ = s; }
    AnsiString DisplayName() const { return DisplayLabel(); }

    // ---- values of the current record ----
    Variant Value() const;  // Null when the field has no value
    void SetValue(const Variant& v);
    Variant AsVariant() const { return Value(); }
    void SetAsVariant(const Variant& v) { SetValue(v); }
    AnsiString AsString() const;  // "" for Null
    void SetAsString(const AnsiString& s);
    int AsInteger() const;  // 0 for Null
    void SetAsInteger(int v);
    int64_t AsLargeInt() const;
    void SetAsLargeInt(int64_t v);
    double AsFloat() const;  // 0 for Null
    void SetAsFloat(double v);
    double AsCurrency() const { return AsFloat(); }
    void SetAsCurrency(double v) { SetAsFloat(v); }
    bool AsBoolean() const;  // false for Null
    void SetAsBoolean(bool v);
    TDateTime AsDateTime() const;  // 0 for Null
    void SetAsDateTime(const TDateTime& v);
    bool IsNull() const;
    void Clear() { SetValue(Variant::Null()); }

    // Edit text (Text) and display text (DisplayText) through OnGetText or the field's formats;
    // SetText goes through OnSetText or parses the text for the field's type.
    AnsiString Text() const { return GetTextOf(false); }
    AnsiString DisplayText() const { return GetTextOf(true); }
    void SetText(const AnsiString& text);

    // Native data (see the top of this file). GetData gives false for Null.
    bool GetData(void* buffer) const;
    void SetData(const void* buffer);  // null clears the field

    AnsiString FieldName;
    int Size = 0;
    TFieldKind FieldKind = fkData;
    bool ReadOnly = false;
    bool Required = false;
    bool Visible = true;
    TAlignment Alignment = taLeftJustify;
    int DisplayWidth = 0;
    TProviderFlags ProviderFlags = pfInUpdate | pfInWhere;
    // Lookup fields: the key fields of this dataset, the dataset looked in, its key fields and
    // the field whose value is shown.
    AnsiString KeyFields;
    TDataSet* LookupDataSet = nullptr;
    AnsiString LookupKeyFields;
    AnsiString LookupResultField;

    TFieldNotifyEvent OnValidate;
    TFieldNotifyEvent OnChange;
    TFieldGetTextEvent OnGetText;
    TFieldSetTextEvent OnSetText;

protected:
    TField(TComponent* owner, TFieldType type, int size);
    virtual AnsiString GetText(bool displayText) const;
    virtual void ParseText(const AnsiString& text);
    AnsiString GetTextOf(bool displayText) const;

    TFieldType dataType_ = ftUnknown;

private:
    friend class TDataSet;
    friend struct vcl_detail::Core;
    TDataSet* dataSet_ = nullptr;
    AnsiString displayLabel_;
    int fieldNo_ = 0;  // 1-based stored-field number while open
    int slot_ = -1;    // stored field: layout slot; calculated/lookup: value slot
};

class TStringField : public TField {
public:
    explicit TStringField(TComponent* owner) : TField(owner, ftString, 20) {}
};

class TNumericField : public TField {
public:
    AnsiString DisplayFormat;
    AnsiString EditFormat;

protected:
    TNumericField(TComponent* owner, TFieldType type, int size) : TField(owner, type, size) {
        Alignment = taRightJustify;
    }
    AnsiString GetText(bool displayText) const override;
};

class TIntegerField : public TNumericField {
public:
    explicit TIntegerField(TComponent* owner) : TNumericField(owner, ftInteger, 0) {}

protected:
    TIntegerField(TComponent* owner, TFieldType type) : TNumericField(owner, type, 0) {}
};
class TSmallintField : public TIntegerField {
public:
    explicit TSmallintField(TComponent* owner) : TIntegerField(owner, ftSmallint) {}
};
class TWordField : public TIntegerField {
public:
    explicit TWordField(TComponent* owner) : TIntegerField(owner, ftWord) {}
};
class TByteField : public TIntegerField {
public:
    explicit TByteField(TComponent* owner) : TIntegerField(owner, ftByte) {}
};
class TLargeintField : public TNumericField {
public:
    explicit TLargeintField(TComponent* owner) : TNumericField(owner, ftLargeint, 0) {}
};
class TFloatField : public TNumericField {
public:
    explicit TFloatField(TComponent* owner) : TNumericField(owner, ftFloat, 0) {}
    bool Currency = false;  // display as money when no DisplayFormat is set
    int Precision = 15;

protected:
    TFloatField(TComponent* owner, TFieldType type) : TNumericField(owner, type, 0) {}
    AnsiString GetText(bool displayText) const override;
};
class TCurrencyField : public TFloatField {
public:
    explicit TCurrencyField(TComponent* owner) : TFloatField(owner, ftCurrency) { Currency = true; }
};
class TBCDField : public TFloatField {
public:
    explicit TBCDField(TComponent* owner) : TFloatField(owner, ftBCD) { Size = 4; }
};

class TBooleanField : public TField {
public:
    explicit TBooleanField(TComponent* owner) : TField(owner, ftBoolean, 0) {}
    // "true text;false text" for Text and DisplayText.
    AnsiString DisplayValues;

protected:
    AnsiString GetText(bool displayText) const override;
    void ParseText(const AnsiString& text) override;
};

class TDateTimeField : public TField {
public:
    explicit TDateTimeField(TComponent* owner) : TField(owner, ftDateTime, 0) {}
    AnsiString DisplayFormat;

protected:
    TDateTimeField(TComponent* owner, TFieldType type) : TField(owner, type, 0) {}
    AnsiString GetText(bool displayText) const override;
    void ParseText(const AnsiString& text) override;
};
class TDateField : public TDateTimeField {
public:
    explicit TDateField(TComponent* owner) : TDateTimeField(owner, ftDate) {}
};
class TTimeField : public TDateTimeField {
public:
    explicit TTimeField(TComponent* owner) : TDateTimeField(owner, ftTime) {}
};

class TBlobField : public TField {
public:
    explicit TBlobField(TComponent* owner) : TField(owner, ftBlob, 0) {}

protected:
    TBlobField(TComponent* owner, TFieldType type) : TField(owner, type, 0) {}
};
class TMemoField : public TBlobField {
public:
    explicit TMemoField(TComponent* owner) : TBlobField(owner, ftMemo) {}
};
class TBytesField : public TField {
public:
    explicit TBytesField(TComponent* owner) : TField(owner, ftBytes, 16) {}
};

// A value computed over the rows: Expression such as "sum(ertek)", "count(*)", "min(x)",
// "max(x)", "avg(x)" or arithmetic of those. GroupingLevel 0 covers every row of the view;
// level n the rows that share the first n fields of the index IndexName (the dataset must be
// ordered by that index). Active only with the dataset's AggregatesActive.
class TAggregateField : public TField {
public:
    explicit TAggregateField(TComponent* owner) : TField(owner, ftUnknown, 0) { FieldKind = fkAggregate; }
    AnsiString Expression;
    int GroupingLevel = 0;
    AnsiString IndexName;
    bool Active = false;
    AnsiString DisplayFormat;

protected:
    AnsiString GetText(bool displayText) const override;
};

// ---------------------------------------------------------------------------------------------
// TDataSet

class TDataSet : public TComponent {
public:
    ~TDataSet() override;

    // ---- structure ----
    TFieldDefs* FieldDefs() { return &fieldDefs_; }
    int FieldCount() const { return static_cast<int>(fields_.size()); }
    TField* Fields(int i) const { return fields_.at(static_cast<size_t>(i)); }
    int AggFieldCount() const { return static_cast<int>(aggFields_.size()); }
    TAggregateField* AggFields(int i) const { return aggFields_.at(static_cast<size_t>(i)); }
    TField* FindField(const AnsiString& name) const;  // case-insensitive; aggregates too
    TField* FieldByName(const AnsiString& name) const;  // EDatabaseError "Field 'x' not found"
    TField* FieldByNumber(int fieldNo) const;
    void GetFieldNames(TStrings* list) const;
    // Fields given as "a;b"; EDatabaseError when one is missing.
    std::vector<TField*> GetFieldList(const AnsiString& names) const;

    // ---- opening ----
    bool Active() const;
    void SetActive(bool on);
    void Open() { SetActive(true); }
    void Close() { SetActive(false); }
    TDataSetState State() const { return state_; }
    bool Modified() const { return modified_; }
    bool IsEmpty() const;

    // ---- rows ----
    void Append();
    void Insert();
    void Edit();
    void Post();
    // Shows the data again (an edit in progress is cancelled first).
    void Refresh();
    void Cancel();
    void Delete();
    void CheckBrowseMode();
    void AppendRecord(std::initializer_list<Variant> values);
    void InsertRecord(std::initializer_list<Variant> values);

    // ---- navigation ----
    void First();
    void Last();
    void Next() { MoveBy(1); }
    void Prior() { MoveBy(-1); }
    int MoveBy(int distance);
    bool Eof() const { return eof_; }
    bool Bof() const { return bof_; }
    // 1-based in the view; -1 with no current row; while inserting, the place of the new row.
    int RecNo() const;
    void SetRecNo(int recNo);
    int RecordCount() const;  // rows of the view (range and filter applied)

    TBookmark GetBookmark() const;
    void GotoBookmark(const TBookmark& bm);
    bool BookmarkValid(const TBookmark& bm) const;
    void FreeBookmark(TBookmark& bm) const { bm.clear(); }
    int CompareBookmarks(const TBookmark& a, const TBookmark& b) const;  // by the view's order
    TBookmarkStr Bookmark() const;
    void SetBookmark(const TBookmarkStr& bm);

    // Lets the fields read the row at recNo of the view (1-based, as RecNo counts) in place of
    // the current one, without moving to it and without any event; RecNo() then answers recNo.
    // 0, or a number outside the view, goes back to the current row. Grids draw the rows they
    // show through it. True when the row is shown.
    bool SetDisplayRecNo(int recNo);

    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return disableCount_ > 0; }

    // ---- searching ----
    // Moves to the first row of the view whose fields equal the values (one value, or
    // VarArrayOf for several fields). loCaseInsensitive compares text ignoring CP1250 letter
    // case; loPartialKey lets a text value match the start of the field.
    bool Locate(const AnsiString& keyFields, const Variant& keyValues, TLocateOptions options = 0);
    // The result field(s) of the first matching row, without moving; Null when none matches.
    Variant Lookup(const AnsiString& keyFields, const Variant& keyValues, const AnsiString& resultFields);

    // ---- filtering ----
    AnsiString Filter() const { return filterText_; }
    void SetFilter(const AnsiString& text);  // EDatabaseError on a malformed expression
    bool Filtered() const { return filtered_; }
    void SetFiltered(bool on);
    TFilterOptions FilterOptions() const { return filterOptions_; }
    void SetFilterOptions(TFilterOptions options);

    // ---- data sources ----
    int DataSourceCount() const { return static_cast<int>(sources_.size()); }

    bool AutoCalcFields = true;

    TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    TDataSetNotifyEvent BeforeInsert, AfterInsert, OnNewRecord;
    TDataSetNotifyEvent BeforeEdit, AfterEdit;
    TDataSetNotifyEvent BeforePost, AfterPost;
    TDataSetNotifyEvent BeforeCancel, AfterCancel;
    TDataSetNotifyEvent BeforeDelete, AfterDelete;
    TDataSetNotifyEvent BeforeScroll, AfterScroll;
    // Calculated and lookup values of a row are computed when one of them is first read after a
    // move, an edit or a change of the data (not on every scroll).
    TDataSetNotifyEvent OnCalcFields;
    TFilterRecordEvent OnFilterRecord;

protected:
    explicit TDataSet(TComponent* owner);
    vcl_detail::Core& core() const { return *core_; }
    void DataEvent(TDataEvent event, TField* field = nullptr, int info = 0);
    void SetState(TDataSetState s);
    // Opens the in-memory data that the dataset holds (TClientDataSet gives it).
    virtual void OpenData();
    void BindFields();       // lays the fields out on the open data
    void ResetCursor();      // the view from its first row, browse state
    void Resync();           // the view after a change of order, range or filter
    virtual Variant AggregateValue(const TAggregateField* field) const;
    // Positions on the row at pos of the index (or the nearest visible one) with scroll events.
    void MoveToPosition(size_t pos, bool fireBefore);

private:
    friend class TField;
    friend class TDataSource;
    friend class TIndexDefs;
    friend struct vcl_detail::Core;

    void InsertAppend(bool append);
    void AddRecord(bool append, std::initializer_list<Variant> values);
    void ReleaseData();  // drops the data, the fields made from it and the view
    Variant FieldValue(const TField* f) const;
    void SetFieldValue(TField* f, const Variant& v);
    void EnsureCalc() const;
    void Reposition();  // after a post or delete: the current row, or the nearest visible one
    int32_t FindRow(const AnsiString& keyFields, const Variant& keyValues, TLocateOptions options, size_t* pos) const;
    void CheckActive() const;
    void CheckEditing() const;
    void DoScrolled();
    void ClearCalc();

    TFieldDefs fieldDefs_;
    std::vector<TField*> fields_;
    std::vector<TAggregateField*> aggFields_;
    std::vector<TDataSource*> sources_;
    std::unique_ptr<vcl_detail::Core> core_;
    TDataSetState state_ = dsInactive;
    bool modified_ = false;
    bool bof_ = true, eof_ = true;
    int disableCount_ = 0;
    TDataSetState disableState_ = dsInactive;
    bool pendingEnableEvent_ = false;
    AnsiString filterText_;
    bool filtered_ = false;
    TFilterOptions filterOptions_ = 0;
};

// ---------------------------------------------------------------------------------------------
// Data sources and data links

class TDataSource : public TComponent {
public:
    explicit TDataSource(TComponent* owner) : TComponent(owner) {}
    ~TDataSource() override;

    TDataSet* DataSet() const { return dataSet_; }
    void SetDataSet(TDataSet* ds);
    TDataSetState State() const;
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool on);

    bool AutoEdit = true;
    // Field is null for a change of the row or of the whole view, the field for a field change.
    std::function<void(TObject* sender, TField* field)> OnDataChange;
    std::function<void(TObject* sender)> OnStateChange;
    std::function<void(TObject* sender)> OnUpdateData;

private:
    friend class TDataSet;
    friend class TDataLink;
    void Notify(TDataEvent event, TField* field, int info);
    TDataSet* dataSet_ = nullptr;
    bool enabled_ = true;
    std::vector<TDataLink*> links_;
};

// The connection of a control to a data source: it hears the dataset's changes through the
// virtual members below.
class TDataLink {
public:
    TDataLink() = default;
    TDataLink(const TDataLink&) = delete;
    TDataLink& operator=(const TDataLink&) = delete;
    virtual ~TDataLink();

    TDataSource* DataSource() const { return source_; }
    void SetDataSource(TDataSource* src);
    TDataSet* DataSet() const { return source_ ? source_->DataSet() : nullptr; }
    bool Active() const;
    bool Editing() const;
    bool ReadOnly = false;
    // Puts the dataset into edit when the source allows it; true when it is editing then.
    bool Edit();
    void UpdateRecord();

protected:
    virtual void ActiveChanged() {}
    virtual void DataSetChanged() { RecordChanged(nullptr); }
    virtual void DataSetScrolled(int distance) { DataSetChanged(); }
    virtual void LayoutChanged() { DataSetChanged(); }
    virtual void RecordChanged(TField* field) {}
    virtual void EditingChanged() {}
    virtual void UpdateData() {}
    virtual void CheckBrowseMode() {}
    virtual void FocusControl(TField* field) {}

private:
    friend class TDataSource;
    void Notify(TDataEvent event, TField* field, int info);
    TDataSource* source_ = nullptr;
    bool active_ = false;
    bool editing_ = false;
    bool updating_ = false;
};
