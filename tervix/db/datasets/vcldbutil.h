// Helpers for the client datasets: field factories, index definitions, saving the index
// around a walk, loops over all rows, required-field checks, record dates (long YYYYMMDD),
// small value helpers and scope guards.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "platform/vcl/dbclient.h"

// ---- fields and indexes ----

// Attaches a new field as the dataset's last field. An open dataset is closed first and, after
// the field is added, created again (empty) from its fields. String and bytes fields get
// size - 1 (0 when size is below 1): size is the width of the record member. calculated 1
// makes the field calculated.
TField* SetupField(TField* field, const AnsiString& name, int size, TClientDataSet* dataSet, int calculated);

TStringField* NewStringField(const AnsiString& name, int size, TClientDataSet* dataSet, int calculated = 0);
TIntegerField* NewIntegerField(const AnsiString& name, int size, TClientDataSet* dataSet, int calculated = 0);
TSmallintField* NewSmallintField(const AnsiString& name, int size, TClientDataSet* dataSet, int calculated = 0);
TByteField* NewByteField(const AnsiString& name, int size, TClientDataSet* dataSet, int calculated = 0);
TDateTimeField* NewDateTimeField(const AnsiString& name, int size, TClientDataSet* dataSet, int calculated = 0);
TFloatField* NewFloatField(const AnsiString& name, int size, TClientDataSet* dataSet, int calculated = 0);
TMemoField* NewMemoField(const AnsiString& name, int size, TClientDataSet* dataSet, int calculated = 0);
TBooleanField* NewBooleanField(const AnsiString& name, int size, TClientDataSet* dataSet, int calculated = 0);
TBytesField* NewBytesField(const AnsiString& name, int size, TClientDataSet* dataSet, int calculated = 0);
// An active aggregate field over the expression; an empty index name takes the dataset's
// current index name.
TAggregateField* NewAggregateField(const AnsiString& name, int size, TClientDataSet* dataSet,
                                   const AnsiString& expression, const AnsiString& indexName, int groupingLevel);
// A lookup string field owned by `owner` in the dataset; it takes the size of the result
// field when that is a string field.
TStringField* NewLookupField(TComponent* owner, TClientDataSet* dataSet, const AnsiString& name,
                             const AnsiString& keyFields, TDataSet* lookupDataSet, const AnsiString& lookupKeyFields,
                             const AnsiString& resultField);
// An index definition over "a;b" (the name itself when no list is given).
TIndexDef* NewIndexDef(const AnsiString& name, const AnsiString& fields, bool primary, bool unique,
                       bool caseInsensitive, TClientDataSet* dataSet);

// ---- the index around a walk ----

// Remembers the index name (kind 1) or else the index field names (kind 2) and switches the
// dataset to its record order "DEFAULT_ORDER". Without either, text and kind stay as given.
void SaveIndex(TClientDataSet* dataSet, AnsiString& text, int& kind);
// Kind 1 sets the index name, kind 2 the index field names; any other kind leaves the order.
void RestoreIndex(TClientDataSet* dataSet, const AnsiString& text, int kind);

// ---- row loops ----
// JoinRows, ZeroNullFields and FillFromLookup[ById] reach every row once in the dataset's
// order, also a row their change moves within that order.

template <class F>
class CdsFieldOperator {
public:
    virtual ~CdsFieldOperator() = default;
    virtual bool apply(F* field) = 0;
};

// Operators over two or three fields of one row; the base answers true and does nothing.
template <class F>
class CdsFieldsOperator {
public:
    virtual ~CdsFieldsOperator() = default;
    virtual bool apply(F* first, F* second) { return true; }
    virtual bool apply(F* first, F* second, F* third) { return true; }
};

// An operation on the current rows of two datasets.
class MasterDetailCdsOper {
public:
    virtual ~MasterDetailCdsOper() = default;
    virtual bool apply(TDataSet* master, TDataSet* detail) = 0;
};

// Every row of the field's dataset, in its record order: edit, the operator, post. The index
// is switched back afterwards.
void ApplyToAllRows(TStringField* field, CdsFieldOperator<TStringField>& op);
void ApplyToAllRows(TIntegerField* field, CdsFieldOperator<TIntegerField>& op);
void ApplyToAllRows(TIntegerField* first, TIntegerField* second, CdsFieldsOperator<TIntegerField>& op);
void ApplyToAllRows(TIntegerField* first, TIntegerField* second, TIntegerField* third,
                    CdsFieldsOperator<TIntegerField>& op);
// Numbers the field 1, 2, 3 ... in the dataset's order, passing through values above the
// largest one so that no value in use is repeated on the way (for datasets ordered by it).
void RenumberRows(TIntegerField* field);
// The operator over the current row (allRows false, no edit) or over every row of dataSet
// (edit, operator, post). False when the operator refused; both datasets return to their rows.
bool JoinRows(TDataSet* dataSet, TDataSet* other, MasterDetailCdsOper& op, bool allRows);
// The largest value of the field over all rows, never below 0; the position is kept.
int MaxFieldValue(TIntegerField* field);
// last: the last row's value (0 when empty); otherwise MaxFieldValue. The record number is
// restored when it was above 0.
int MaxFieldValueOrLast(TIntegerField* field, bool last);
// The same with the controls disabled and the after-scroll handler detached meanwhile.
int MaxFieldValueQuiet(TIntegerField* field, bool last);
// In every row, null integer fields become 0, null booleans false, null floats 0.
void ZeroNullFields(TDataSet* dataSet);
// The source's current row into the same-named fields of the target's current row (which must
// be in edit), last field first; read-only target fields are skipped, and so are key fields
// (provider flag pfInKey) unless withKeys.
void CopyFieldValues(TDataSet* target, TDataSet* source, bool withKeys);
// For every row of the target's dataset, the result field's text of the lookup row found by
// the key field's text (the lookup dataset is the result field's, searched with FindKey on
// the given index); rows whose key is empty or not found are cleared.
void FillFromLookup(TField* target, TField* keyField, TField* resultField, const AnsiString& indexName,
                    const AnsiString& indexFieldNames);
// The same with an integer key on the lookup dataset's current index: key 0 clears the target
// unless keep; a key not found sets SetUnknownText(missingKind). singleRow: only the current
// row, without edit and post.
void FillFromLookupById(TIntegerField* keyField, TField* target, TField* resultField, bool keep, int missingKind,
                        bool singleRow, bool restorePosition);

// ---- checks ----

// True when the field has a value: not null, not an empty text, not 0 for an integer or float
// field. Otherwise ", " (when the text is not empty) and the field's display name are appended.
bool CheckRequiredField(TField* field, AnsiString& errorText);
// Every field is checked, so the text names every missing one; a null entry ends the list.
bool CheckRequiredFields(AnsiString& errorText, std::initializer_list<TField*> fields);
// The list form: stops at the first missing field (a braced list calls the form above).
bool CheckRequiredFields(AnsiString& errorText, const std::vector<TField*>& fields);
bool FieldIsZero(TField* field, int decimals);
bool StringFieldIsEmpty(TField* field);

// ---- dates and values ----

// year * 10000 + month * 100 + day; the empty date 0.0 gives 0, never the day 1899-12-30.
int32_t DateToLong(const TDateTime& date);
// The date of a YYYYMMDD value; a value without a year, month (1 to 12) or day (1 to 31) gives
// the zero date 0.0. A value that passes these tests but names no date (20260230) raises
// EConvertError.
TDateTime LongToDate(int32_t value);
// False for values below 19700101 or above 30000100 and for dates that do not exist.
bool LongToDateChecked(TDateTime& date, int32_t value);
void ValidateDateField(TField* field, int32_t value);
int VariantToInt(const Variant& value, int def);
// flag: value / count (value when count is 0); otherwise count / value (0 when value is 0).
double SafeRatio(bool flag, double value, double count);
// Kind 1 shows "???"; any other kind clears the field.
void SetUnknownText(TField* field, int kind);

struct ScaleOperation {
    TFloatField* field;
    double factor;
    int decimals;  // rounded to these when from -3 to 3
};
void ScaleFieldValue(const ScaleOperation& op, TDataSet* dataSet);

// The captions of the three price kinds, in order.
extern AnsiString PriceKindCaptions[3];

// ---- guards ----

// Puts a browsing dataset into edit and posts it when the scope ends, only when the guard
// started the edit and the dataset is still editing.
class LocalCdsEdit {
public:
    explicit LocalCdsEdit(TDataSet* dataSet, bool editNow = true);
    ~LocalCdsEdit() noexcept(false);
    LocalCdsEdit(const LocalCdsEdit&) = delete;
    LocalCdsEdit& operator=(const LocalCdsEdit&) = delete;
    void edit();
    void post();
    bool started() const { return started_; }

private:
    bool started_ = false;
    TDataSet* dataSet_;
    bool edited_ = false;
    int uncaught_;
};

// Returns the dataset to the row it was on when the scope ends; a database error while going
// back is ignored.
class AutoBookmark {
public:
    explicit AutoBookmark(TDataSet* dataSet);
    ~AutoBookmark() noexcept(false);
    AutoBookmark(const AutoBookmark&) = delete;
    AutoBookmark& operator=(const AutoBookmark&) = delete;
    void save();
    void restore();

private:
    TDataSet* dataSet_;
    TBookmark bookmark_;
    bool hasBookmark_ = false;
    int uncaught_;
};

// A record dataset of class T owned by the scope: created without owner with T's record
// type, its in-memory table created.
template <class T>
class LocalCds {
public:
    LocalCds() : ds_(new T(nullptr, T::kRecordType)) { ds_->CreateDataSet(); }
    LocalCds(const LocalCds&) = delete;
    LocalCds& operator=(const LocalCds&) = delete;
    T* get() const { return ds_.get(); }
    T* operator->() const { return ds_.get(); }
    T& operator*() const { return *ds_; }
    operator T*() const { return ds_.get(); }

private:
    std::unique_ptr<T> ds_;
};
