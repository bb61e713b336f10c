/*
 * Builds the structure of client datasets at run time, changes or searches their rows in bulk, and
 * tests or converts single field values. Field creation runs inside a StructureChange, so an open
 * dataset is closed, extended and created again without its rows. Bulk edits rest mainly on two
 * walks: walkAllRows steps through the record order, while eachRowOnce keeps the dataset's own
 * order and works from bookmarks taken beforehand. The helpers share no state except the datasets
 * themselves, that is their current row, edit state and index, so a caller must know which helpers
 * put the position back. LocalCdsEdit and AutoBookmark tie an edit or a position to a scope.
 */
#include "tervix/db/datasets/vcldbutil.h"

#include <algorithm>
#include <exception>

#include "platform/sys/datetime.h"
#include "platform/sys/literal.h"
#include "platform/sys/rounding.h"
#include "tervix/db/datasets/reccds.h"

AnsiString PriceKindCaptions[3] = {"Nyilvántartási ár"_a, "Beszerzési ár"_a, "Bevizás beszerzési ár"_a};

namespace {

// Closes an open dataset while its structure changes and creates it again (empty) afterwards.
class StructureChange {
public:
    // Instances may nest: an inner one finds the dataset already closed, so its done() does
    // nothing and only the outermost one creates the dataset again.
    explicit StructureChange(TClientDataSet* ds) : ds_(ds), wasActive_(ds && ds->Active()) {
        if (wasActive_) ds_->Close();
    }
    // Has to be called explicitly once the fields are complete. If an exception leaves the scope
    // earlier, the dataset stays closed.
    void done() {
        if (!wasActive_) return;
        // The old definitions must go first, otherwise CreateDataSet would build the table from
        // them and miss the field just added.
        ds_->FieldDefs()->Clear();
        ds_->CreateDataSet();
    }

private:
    TClientDataSet* ds_;
    bool wasActive_;
};

// The dataset becomes the owner of the new field. The cast back to F is valid because SetupField
// returns the very pointer it was given.
template <class F>
F* newField(const AnsiString& name, int size, TClientDataSet* ds, int calculated) {
    return static_cast<F*>(SetupField(new F(ds), name, size, ds, calculated));
}

TClientDataSet* clientOf(TField* f) { return f ? dynamic_cast<TClientDataSet*>(f->DataSet()) : nullptr; }

// Every row from the first: edit, work, post; with the index switched to the record order.
template <class Work>
void walkAllRows(TDataSet* ds, Work work) {
    // The result of an operator is not looked at here, so a refusal does not stop the walk.
    // Datasets that are not client datasets are walked in their current order.
    if (!ds) return;
    auto* cds = dynamic_cast<TClientDataSet*>(ds);
    AnsiString text;
    // Kind 0 survives when SaveIndex finds no index to remember; RestoreIndex then does nothing
    // and the dataset stays on DEFAULT_ORDER.
    int kind = 0;
    if (cds) SaveIndex(cds, text, kind);
    ds->First();
    while (!ds->Eof()) {
        ds->Edit();
        work();
        ds->Post();
        ds->Next();
    }
    if (cds) RestoreIndex(cds, text, kind);
}

// The controls disabled and the after-scroll handler detached while a helper moves through the
// rows on its own account.
class QuietScroll {
public:
    // The dataset must not be null, as its handler is read at once. Both settings come back in the
    // destructor, so an early return or an exception in the walk cannot leave the controls
    // disabled.
    explicit QuietScroll(TDataSet* ds) : ds_(ds), afterScroll_(ds->AfterScroll) {
        ds_->DisableControls();
        ds_->AfterScroll = nullptr;
    }
    ~QuietScroll() {
        ds_->AfterScroll = afterScroll_;
        ds_->EnableControls();
    }
    // A copy would enable the controls a second time for a single DisableControls.
    QuietScroll(const QuietScroll&) = delete;
    QuietScroll& operator=(const QuietScroll&) = delete;

private:
    TDataSet* ds_;
    TDataSetNotifyEvent afterScroll_;
};

// Every row of the dataset's current order exactly once, even when the work moves its row (a
// changed field the dataset is ordered by): the rows are taken first, quietly, and visited by
// bookmark. The index, a range and the filter stay as they are.
template <class Work>
void eachRowOnce(TDataSet* ds, Work work) {
    // With rows ordered by a field holding 1 and 2, changing 1 to 9 moves that row behind the
    // other, and a plain Next loop would meet it again. The bookmark list fixes the set of rows
    // before any change. Afterwards the dataset stands on the last row visited, so callers that
    // need the old position save it themselves.
    std::vector<TBookmark> rows;
    {
        // The inner block ends the quiet phase before the work starts, so controls and the
        // after-scroll handler are active again while the rows are visited.
        QuietScroll quiet(ds);
        for (ds->First(); !ds->Eof(); ds->Next()) rows.push_back(ds->GetBookmark());
    }
    for (const TBookmark& row : rows) {
        // The work may have deleted a row that was collected earlier; such a row is skipped.
        if (!ds->BookmarkValid(row)) continue;
        ds->GotoBookmark(row);
        // A false from the work ends the walk; the remaining rows stay untouched, and the
        // bookmarks are still freed below.
        if (!work()) break;
    }
    for (TBookmark& row : rows) ds->FreeBookmark(row);
}

// The largest value of the field from the first row to the last, never below 0.
int largestValue(TDataSet* ds, TIntegerField* field) {
    // Starting at 0 gives the lower bound: the values -5 and -2 yield 0, as does an empty dataset.
    // The walk leaves the dataset at its end, and restoring the position is up to the caller.
    int m = 0;
    for (ds->First(); !ds->Eof(); ds->Next()) m = std::max(m, field->AsInteger());
    return m;
}

// The dynamic cast also accepts classes derived from the field class, which a comparison of
// DataType() would not.
bool isIntegerField(const TField* f) { return dynamic_cast<const TIntegerField*>(f) != nullptr; }
bool isFloatField(const TField* f) { return dynamic_cast<const TFloatField*>(f) != nullptr; }

}  // namespace

// ---- fields and indexes ----

TField* SetupField(TField* field, const AnsiString& name, int size, TClientDataSet* dataSet, int calculated) {
    StructureChange change(dataSet);
    field->FieldName = name;
    field->Name = dataSet->Name + "_" + name;
    field->SetDataSet(dataSet);
    // A member width of 31 gives Size 30, while 1 and 0 both give 0. For all other field types the
    // size argument has no effect.
    if (field->DataType() == ftString || field->DataType() == ftBytes) field->Size = size < 1 ? 0 : size - 1;
    if (calculated == 1) field->SetCalculated(true);
    change.done();
    return field;
}

TStringField* NewStringField(const AnsiString& name, int size, TClientDataSet* ds, int calculated) {
    return newField<TStringField>(name, size, ds, calculated);
}
TIntegerField* NewIntegerField(const AnsiString& name, int size, TClientDataSet* ds, int calculated) {
    return newField<TIntegerField>(name, size, ds, calculated);
}
TSmallintField* NewSmallintField(const AnsiString& name, int size, TClientDataSet* ds, int calculated) {
    return newField<TSmallintField>(name, size, ds, calculated);
}
TByteField* NewByteField(const AnsiString& name, int size, TClientDataSet* ds, int calculated) {
    return newField<TByteField>(name, size, ds, calculated);
}
TDateTimeField* NewDateTimeField(const AnsiString& name, int size, TClientDataSet* ds, int calculated) {
    return newField<TDateTimeField>(name, size, ds, calculated);
}
TFloatField* NewFloatField(const AnsiString& name, int size, TClientDataSet* ds, int calculated) {
    return newField<TFloatField>(name, size, ds, calculated);
}
TMemoField* NewMemoField(const AnsiString& name, int size, TClientDataSet* ds, int calculated) {
    return newField<TMemoField>(name, size, ds, calculated);
}
TBooleanField* NewBooleanField(const AnsiString& name, int size, TClientDataSet* ds, int calculated) {
    return newField<TBooleanField>(name, size, ds, calculated);
}
TBytesField* NewBytesField(const AnsiString& name, int size, TClientDataSet* ds, int calculated) {
    return newField<TBytesField>(name, size, ds, calculated);
}

TAggregateField* NewAggregateField(const AnsiString& name, int size, TClientDataSet* ds,
                                   const AnsiString& expression, const AnsiString& indexName, int groupingLevel) {
    // This outer change closes the dataset before SetupField runs, so the table is created only at
    // done() below, when expression, grouping and index are already set.
    StructureChange change(ds);
    auto* f = static_cast<TAggregateField*>(SetupField(new TAggregateField(ds), name, size, ds, 0));
    f->Expression = expression;
    f->GroupingLevel = groupingLevel;
    // The current index name is taken once, at creation; a later switch of the dataset's index
    // does not change the aggregate.
    f->IndexName = indexName.IsEmpty() ? ds->IndexName() : indexName;
    f->Visible = true;
    f->Active = true;
    change.done();
    return f;
}

TStringField* NewLookupField(TComponent* owner, TClientDataSet* ds, const AnsiString& name,
                             const AnsiString& keyFields, TDataSet* lookupDataSet, const AnsiString& lookupKeyFields,
                             const AnsiString& resultField) {
    // SetupField is not used because the owner may differ from the dataset. The component name is
    // therefore not set here.
    StructureChange change(ds);
    auto* f = new TStringField(owner);
    f->FieldName = name;
    f->SetLookup(true);
    f->SetDataSet(ds);
    f->LookupDataSet = lookupDataSet;
    f->KeyFields = keyFields;
    f->LookupKeyFields = lookupKeyFields;
    f->LookupResultField = resultField;
    if (lookupDataSet) {
        TField* result = lookupDataSet->FindField(resultField);
        // Without a lookup dataset, or when the result field is missing or not a string, the field
        // keeps its default size.
        if (result && result->DataType() == ftString) f->Size = result->Size;
    }
    change.done();
    return f;
}

TIndexDef* NewIndexDef(const AnsiString& name, const AnsiString& fields, bool primary, bool unique,
                       bool caseInsensitive, TClientDataSet* ds) {
    // Only the definition is added. Unlike the field factories, this does not close or recreate an
    // open dataset.
    TIndexDef* d = ds->IndexDefs()->AddIndexDef();
    d->Name = name;
    d->Fields = fields.IsEmpty() ? name : fields;
    TIndexOptions options = 0;
    if (primary) options |= ixPrimary;
    if (unique) options |= ixUnique;
    if (caseInsensitive) options |= ixCaseInsensitive;
    d->Options = options;
    return d;
}

// ---- the index around a walk ----

void SaveIndex(TClientDataSet* ds, AnsiString& text, int& kind) {
    // One text is enough, because a client dataset has either an index name or index field names:
    // setting one clears the other.
    if (!ds->IndexName().IsEmpty()) {
        text = ds->IndexName();
        kind = 1;
    } else if (!ds->IndexFieldNames().IsEmpty()) {
        text = ds->IndexFieldNames();
        kind = 2;
    }
    // DEFAULT_ORDER is the client dataset's built-in order and does not depend on field values, so
    // posting a changed field does not move the row during a walk.
    ds->SetIndexName("DEFAULT_ORDER");
}

void RestoreIndex(TClientDataSet* ds, const AnsiString& text, int kind) {
    if (kind == 1) ds->SetIndexName(text);
    else if (kind == 2) ds->SetIndexFieldNames(text);
}

// ---- row loops ----

void ApplyToAllRows(TStringField* field, CdsFieldOperator<TStringField>& op) {
    if (field) walkAllRows(field->DataSet(), [&] { op.apply(field); });
}

void ApplyToAllRows(TIntegerField* field, CdsFieldOperator<TIntegerField>& op) {
    if (field) walkAllRows(field->DataSet(), [&] { op.apply(field); });
}

// Only the first field is tested and only its dataset is walked. The second is handed on as it is,
// so it should belong to the same dataset.
void ApplyToAllRows(TIntegerField* first, TIntegerField* second, CdsFieldsOperator<TIntegerField>& op) {
    if (first) walkAllRows(first->DataSet(), [&] { op.apply(first, second); });
}

void ApplyToAllRows(TIntegerField* first, TIntegerField* second, TIntegerField* third,
                    CdsFieldsOperator<TIntegerField>& op) {
    if (first) walkAllRows(first->DataSet(), [&] { op.apply(first, second, third); });
}

// Two passes keep the rows in place when the dataset is ordered by this field and holds distinct
// positive values in ascending order. For 2, 5, 9 the first pass runs backwards from 10 and gives
// 8, 9, 10; the second runs forwards and gives 1, 2, 3. Numbering directly could make a row jump
// past its neighbours. The position is not restored.
void RenumberRows(TIntegerField* field) {
    TDataSet* ds = field ? field->DataSet() : nullptr;
    if (!ds) return;
    int value = largestValue(ds, field) + 1;
    ds->Last();
    while (!ds->Bof()) {
        ds->Edit();
        field->SetAsInteger(value--);
        ds->Post();
        ds->Prior();
    }
    value = 1;
    for (ds->First(); !ds->Eof(); ds->Next()) {
        ds->Edit();
        field->SetAsInteger(value++);
        ds->Post();
    }
}

bool JoinRows(TDataSet* ds, TDataSet* other, MasterDetailCdsOper& op, bool allRows) {
    if (!ds || !other) return false;
    TBookmark otherMark = other->GetBookmark();
    TBookmark ownMark;
    bool result = true;
    if (allRows) {
        // The own position is saved only for the full walk, since the single-row form does not
        // move the dataset itself.
        ownMark = ds->GetBookmark();
        eachRowOnce(ds, [&] {
            ds->Edit();
            if (!op.apply(ds, other)) {
                // what the operator has set stays, as a browse check would keep it
                ds->CheckBrowseMode();
                result = false;
                return false;
            }
            ds->Post();
            return true;
        });
    } else {
        result = op.apply(ds, other);
    }
    // The operator may have moved in the other dataset or deleted the marked row, hence the
    // validity test before going back.
    if (!otherMark.empty() && other->BookmarkValid(otherMark)) other->GotoBookmark(otherMark);
    if (allRows && !ownMark.empty() && ds->BookmarkValid(ownMark)) ds->GotoBookmark(ownMark);
    other->FreeBookmark(otherMark);
    ds->FreeBookmark(ownMark);
    return result;
}

int MaxFieldValue(TIntegerField* field) {
    TDataSet* ds = field ? field->DataSet() : nullptr;
    if (!ds) return 0;
    // The result is computed before the guard's destructor moves the dataset back, so the order of
    // these two lines matters.
    AutoBookmark mark(ds);
    return largestValue(ds, field);
}

int MaxFieldValueOrLast(TIntegerField* field, bool last) {
    TDataSet* ds = field ? field->DataSet() : nullptr;
    if (!ds) return 0;
    int recNo = ds->RecNo();
    int value = 0;
    if (last) {
        if (!ds->IsEmpty()) {
            // The last row in the current order holds the largest value only if the dataset is
            // ordered ascending by this field. Unlike the full search, this can return a negative
            // number.
            ds->Last();
            value = field->AsInteger();
        }
    } else {
        value = largestValue(ds, field);
    }
    // An empty dataset has no record number to return to. Nothing is edited in between, so the
    // number still means the same row.
    if (recNo > 0) ds->SetRecNo(recNo);
    return value;
}

int MaxFieldValueQuiet(TIntegerField* field, bool last) {
    TDataSet* ds = field ? field->DataSet() : nullptr;
    if (!ds) return 0;
    // Declared before the call, so the move back to the old record also happens while the handler
    // is detached.
    QuietScroll quiet(ds);
    return MaxFieldValueOrLast(field, last);
}

void ZeroNullFields(TDataSet* ds) {
    if (!ds) return;
    eachRowOnce(ds, [&] {
        ds->Edit();
        for (int i = 0; i < ds->FieldCount(); ++i) {
            TField* f = ds->Fields(i);
            // Calculated and lookup fields are passed over; null text and date fields match none
            // of the branches below and stay null. Every row is posted, even one without nulls.
            if (f->FieldKind != fkData || !f->IsNull()) continue;
            if (isIntegerField(f)) f->SetAsInteger(0);
            else if (f->DataType() == ftBoolean) f->SetAsBoolean(false);
            else if (isFloatField(f)) f->SetAsFloat(0);
        }
        ds->Post();
        return true;
    });
}

void CopyFieldValues(TDataSet* target, TDataSet* source, bool withKeys) {
    if (!target || !source) return;
    for (int i = source->FieldCount() - 1; i >= 0; --i) {
        TField* from = source->Fields(i);
        TField* to = target->FindField(from->FieldName);
        if (!to || to->ReadOnly) continue;
        if (!withKeys && (to->ProviderFlags & pfInKey)) continue;
        to->SetValue(from->Value());
    }
    // A row copied with its keys is the source row's record: the save compares with what the
    // source row was read as.
    auto* recordTarget = dynamic_cast<TRecCDS*>(target);
    auto* recordSource = dynamic_cast<TRecCDS*>(source);
    if (withKeys && recordTarget && recordSource) recordTarget->copyReadImages(*recordSource);
}

void FillFromLookup(TField* target, TField* keyField, TField* resultField, const AnsiString& indexName,
                    const AnsiString& indexFieldNames) {
    TClientDataSet* lookup = clientOf(resultField);
    TDataSet* ds = target ? target->DataSet() : nullptr;
    if (!lookup || !ds || !keyField) return;
    AnsiString oldName = lookup->IndexName();
    AnsiString oldFields = lookup->IndexFieldNames();
    // With both index arguments empty, the search uses whatever index the lookup dataset has now.
    // Its first field must be the one the key is compared with.
    if (!indexName.IsEmpty() && indexName != oldName) lookup->SetIndexName(indexName);
    else if (!indexFieldNames.IsEmpty() && indexFieldNames != oldFields) lookup->SetIndexFieldNames(indexFieldNames);
    eachRowOnce(ds, [&] {
        AnsiString key = keyField->AsString();
        if (!key.IsEmpty() && lookup->FindKey({Variant(key)})) {
            // Rows are edited only when there is something to write: a target that is already
            // empty is not touched when the key is missing, so that row is not marked as changed.
            ds->Edit();
            target->SetAsString(resultField->AsString());
            ds->Post();
        } else if (!StringFieldIsEmpty(target)) {
            ds->Edit();
            target->Clear();
            ds->Post();
        }
        return true;
    });
    // Setting empty field names also brings back a lookup dataset that had no index at all. The
    // current rows of both datasets are not restored.
    if (!oldName.IsEmpty()) lookup->SetIndexName(oldName);
    else lookup->SetIndexFieldNames(oldFields);
}

void FillFromLookupById(TIntegerField* keyField, TField* target, TField* resultField, bool keep, int missingKind,
                        bool singleRow, bool restorePosition) {
    TClientDataSet* lookup = clientOf(resultField);
    TDataSet* ds = target ? target->DataSet() : nullptr;
    if (!lookup || !ds || !keyField) return;
    // Shared by both modes and free of edit and post, so the caller's edit state decides. A null
    // key reads as 0 and is treated as no key.
    auto fill = [&] {
        int key = keyField->AsInteger();
        if (key == 0) {
            if (!keep) target->Clear();
        } else if (lookup->FindKey({Variant(key)})) {
            target->SetAsString(resultField->AsString());
        } else {
            SetUnknownText(target, missingKind);
        }
    };
    // The target's dataset must already be in edit here, and posting is left to the caller.
    if (singleRow) {
        fill();
        return;
    }
    TBookmark mark = restorePosition ? ds->GetBookmark() : TBookmark();
    eachRowOnce(ds, [&] {
        ds->Edit();
        fill();
        ds->Post();
        return true;
    });
    if (restorePosition && !mark.empty() && ds->BookmarkValid(mark)) ds->GotoBookmark(mark);
}

// ---- checks ----

bool CheckRequiredField(TField* field, AnsiString& errorText) {
    if (!field) return true;
    // Each test below can only turn filled to false. Booleans and dates need merely be non-null,
    // so a false boolean counts as filled, and so does a text of blanks.
    bool filled = !field->IsNull();
    if (filled && field->DataType() == ftString) filled = !field->AsString().IsEmpty();
    if (filled && isIntegerField(field)) filled = field->AsInteger() != 0;
    if (filled && isFloatField(field)) filled = field->AsFloat() != 0;
    if (filled) return true;
    if (!errorText.IsEmpty()) errorText += ", ";
    errorText += field->DisplayName();
    return false;
}

bool CheckRequiredFields(AnsiString& errorText, std::initializer_list<TField*> fields) {
    bool all = true;
    for (TField* f : fields) {
        if (!f) break;
        if (!CheckRequiredField(f, errorText)) all = false;
    }
    return all;
}

bool CheckRequiredFields(AnsiString& errorText, const std::vector<TField*>& fields) {
    // A null entry counts as filled and the loop goes on, whereas in the braced form above it ends
    // the list.
    for (TField* f : fields)
        if (!CheckRequiredField(f, errorText)) return false;
    return true;
}

bool FieldIsZero(TField* field, int decimals) {
    // Rounds before comparing: with 2 decimals 0.004 counts as zero and 0.006 does not.
    return !field || field->IsNull() || SimpleRoundTo(field->AsFloat(), -decimals) == 0;
}

bool StringFieldIsEmpty(TField* field) { return !field || field->IsNull() || field->AsString().IsEmpty(); }

// ---- dates and values ----

int32_t DateToLong(const TDateTime& date) { return sys::DateToLong(date); }

TDateTime LongToDate(int32_t value) {
    // 20240315 splits into year 2024, month 315 / 100 = 3 and day 315 - 300 = 15. Negative values
    // never reach a month of 1 and so give the zero date.
    int year = value / 10000;
    int month = (value - year * 10000) / 100;
    int day = value % 10000 - month * 100;
    if (value != 0 && year != 0 && day != 0 && month >= 1 && month <= 12 && day < 32)
        return EncodeDate(year, month, day);
    return TDateTime(0.0);
}

bool LongToDateChecked(TDateTime& date, int32_t value) {
    // The upper limit itself has day 0 and fails below, so the latest date accepted is 2999-12-31.
    if (value < 19700101 || value > 30000100) return false;
    int year = value / 10000;
    int month = (value - year * 10000) / 100;
    int day = value % 100;
    return TryEncodeDate(year, month, day, date);
}

void ValidateDateField(TField* field, int32_t value) {
    TDateTime date;
    if (LongToDateChecked(date, value)) field->SetAsDateTime(date);
    else field->Clear();
}

int VariantToInt(const Variant& value, int def) {
    if (value.IsEmpty() || value.IsNull()) return def;
    return value.AsInteger();
}

double SafeRatio(bool flag, double value, double count) {
    // For value 10 and count 4 the flag gives 2.5, and without it the result is 0.4.
    if (flag) return count == 0 ? value : value / count;
    return value == 0 ? 0 : count / value;
}

void SetUnknownText(TField* field, int kind) {
    if (kind == 1) field->SetAsString("???");
    else field->Clear();
}

void ScaleFieldValue(const ScaleOperation& op, TDataSet* ds) {
    if (!op.field || !ds) return;
    ds->Edit();
    double v = op.field->AsFloat() * op.factor;
    // Negative decimals round to tens and above: with -2, 1234 becomes 1200. A number outside the
    // range, such as 9, leaves the product unrounded.
    if (op.decimals >= -3 && op.decimals <= 3) v = SimpleRoundTo(v, -op.decimals);
    op.field->SetAsFloat(v);
    // Posts even if the row was already in edit before the call, together with other changes
    // pending in it.
    ds->Post();
}

// ---- guards ----

LocalCdsEdit::LocalCdsEdit(TDataSet* ds, bool editNow) : dataSet_(ds), uncaught_(std::uncaught_exceptions()) {
    if (editNow) edit();
}

// A failing post may leave this destructor as an exception, so the caller learns that the row was
// not saved. Comparing with the count taken at construction, instead of testing for any exception,
// keeps this working for a guard created while another exception is being handled by unwinding.
LocalCdsEdit::~LocalCdsEdit() noexcept(false) {
    if (!dataSet_) return;
    // While an exception is already on its way, a failing post must not end the program.
    if (std::uncaught_exceptions() > uncaught_) {
        try {
            post();
        } catch (...) {
        }
        return;
    }
    post();
}

void LocalCdsEdit::edit() {
    // A dataset already in edit or insert belongs to whoever started that; started_ then stays
    // false and post() leaves it alone.
    if (dataSet_ && dataSet_->State() == dsBrowse) {
        dataSet_->Edit();
        started_ = true;
        edited_ = true;
    }
}

void LocalCdsEdit::post() {
    // The flags are cleared before Post, so when an explicit post() throws, the destructor does
    // not try the same row again. If the row was posted or cancelled meanwhile, the state test
    // skips it.
    bool mine = started_ && edited_;
    started_ = false;
    edited_ = false;
    if (mine && dataSet_ && (dataSet_->State() == dsEdit || dataSet_->State() == dsInsert)) dataSet_->Post();
}

AutoBookmark::AutoBookmark(TDataSet* ds) : dataSet_(ds), uncaught_(std::uncaught_exceptions()) {
    if (dataSet_) save();
}

AutoBookmark::~AutoBookmark() noexcept(false) {
    if (std::uncaught_exceptions() > uncaught_) {
        try {
            restore();
        } catch (...) {
        }
        return;
    }
    restore();
}

void AutoBookmark::save() {
    if (!dataSet_) return;
    bookmark_ = dataSet_->GetBookmark();
    hasBookmark_ = true;
}

void AutoBookmark::restore() {
    if (hasBookmark_ && dataSet_) {
        try {
            // If the marked row is gone, the dataset stays where it is.
            if (!bookmark_.empty() && dataSet_->BookmarkValid(bookmark_)) dataSet_->GotoBookmark(bookmark_);
        } catch (const EDatabaseError&) {
        }
        dataSet_->FreeBookmark(bookmark_);
        hasBookmark_ = false;
    }
    // Makes the guard single-use: after an explicit restore() the destructor does nothing, and a
    // later save() has no effect.
    dataSet_ = nullptr;
}
