// TDataSet: states, events, navigation, bookmarks, searching and filtering over the cursor.
#include <algorithm>
#include <cstring>

#include "platform/sys/classes.h"
#include "platform/vcl/db_core.h"

using namespace vcl_detail;

namespace {

// Restores the state even when the guarded code throws. It writes state_ through the reference and
// so bypasses SetState, which means the data sources get no deUpdateState for these short switches
// made by EnsureCalc and Lookup.
struct StateSaver {
    TDataSetState& ref;
    TDataSetState old;
    StateSaver(TDataSetState& r, TDataSetState s) : ref(r), old(r) { ref = s; }
    ~StateSaver() { ref = old; }
};

// AnsiString counts characters from 1. Blanks around a name are trimmed and an empty last part is
// dropped, but an empty part in the middle stays: "A; B;" gives A and B, while "A;;B" gives A, an
// empty name and B, which GetFieldList then passes to FieldByName.
std::vector<AnsiString> SplitNames(const AnsiString& names) {
    std::vector<AnsiString> out;
    AnsiString cur;
    for (int i = 1; i <= names.Length(); ++i) {
        if (names[i] == ';') {
            out.push_back(cur.Trim());
            cur = AnsiString();
        } else {
            cur += names[i];
        }
    }
    if (!cur.Trim().IsEmpty()) out.push_back(cur.Trim());
    return out;
}

}  // namespace

namespace vcl_detail {

// Picks the record that field reads and writes work on in the given state. A row chosen by
// SetDisplayRecNo takes precedence in browse, edit and insert, but not while a key, a calculation
// or a filter test is under way. The result is a pair of pointers and no copy, so do not keep a
// reference to a stored row across an AddRow: the first chunk moves its rows when it grows.
RecRef Core::ActiveRec(TDataSetState state) {
    if (peekId >= 0 && (state == dsBrowse || state == dsEdit || state == dsInsert))
        return store->Live(peekId) ? store->Ref(peekId) : RecRef{};
    switch (state) {
    case dsEdit: case dsInsert: return edit.Ref();
    case dsSetKey: return editKey[keyEnd ? 1 : 0].Ref();
    case dsCalcFields: case dsFilter: return temp;
    case dsInactive: return RecRef{};
    default:
        if (!store) return RecRef{};
        // The shared store may have changed through a clone, so the place is brought up to date
        // before curId is used.
        if (posVersion != store->version) SyncPos();
        return store->Live(curId) ? store->Ref(curId) : RecRef{};
    }
}

// First position whose key is not below the given one; together with KeyUpper it bounds a
// half-open stretch of equal keys. With ascending keys 10, 20, 20, 30 and key 20, KeyLower gives 1
// and KeyUpper gives 3, so positions 1 and 2 match.
size_t Core::KeyLower(RecRef key, int fields) const {
    return index->order.lowerBound([&](int32_t x) { return index->CompareKeys(*store, store->Ref(x), key, fields) < 0; });
}

// The test with <= also passes over the equal keys, so the result is the position just behind the
// last match.
size_t Core::KeyUpper(RecRef key, int fields) const {
    return index->order.lowerBound([&](int32_t x) { return index->CompareKeys(*store, store->Ref(x), key, fields) <= 0; });
}

// Works out both range ends in one go and keeps them until the store's version changes. Code that
// alters the range without altering the data has to reset rangeVersion to 0, as Resync does, or
// the old bounds stay in use.
size_t Core::Lo() {
    if (!rangeOn) return 0;
    if (rangeVersion != store->version) {
        // An end with no key fields is open: it takes the start or the end of the index.
        rangeLo = rangeFields[0] ? KeyLower(rangeKey[0].Ref(), rangeFields[0]) : 0;
        rangeHi = rangeFields[1] ? KeyUpper(rangeKey[1].Ref(), rangeFields[1]) : index->order.size();
        // Crossed keys give an empty range. In an ascending index of 10, 20, 30, 40, a start key
        // of 30 and an end key of 10 give 2 and 1, and the end is raised to 2. Without this the
        // unsigned difference Hi() - Lo() in RecordCount would wrap around.
        if (rangeHi < rangeLo) rangeHi = rangeLo;
        rangeVersion = store->version;
    }
    return rangeLo;
}

size_t Core::Hi() {
    if (!rangeOn) return index->order.size();
    // Called for its side effect: it refreshes rangeHi along with rangeLo.
    Lo();
    return rangeHi;
}

// The row id says which row is current, and curPos is a remembered position that inserts and
// deletes elsewhere can make stale. The position is searched for again only if the id is no longer
// found there.
void Core::SyncPos() {
    if (!store) return;
    if (store->Live(curId)) {
        if (curPos >= index->order.size() || IdAt(curPos) != curId) curPos = index->PositionOf(*store, curId);
    } else {
        // the row went away under us (deleted through a clone): keep the place
        size_t n = index->order.size();
        if (curPos >= n) curPos = n ? n - 1 : 0;
        curId = n ? IdAt(curPos) : -1;
    }
    posVersion = store->version;
}

// Starts no earlier than the range and returns Hi() when nothing at or after pos passes the
// filter, so callers compare the result with Hi() before using it.
size_t Core::NextVisible(TDataSet* ds, size_t pos) {
    size_t hi = Hi();
    pos = std::max(pos, Lo());
    while (pos < hi && !Accept(ds, IdAt(pos))) ++pos;
    return std::min(pos, hi);
}

// Writes out only when it returns true. A pos beyond the range is pulled back to its last row, and
// an empty range gives false.
bool Core::PrevVisible(TDataSet* ds, size_t pos, size_t& out) {
    size_t lo = Lo(), hi = Hi();
    if (hi == 0 || hi <= lo) return false;
    if (pos >= hi) pos = hi - 1;
    for (;;) {
        if (pos < lo) return false;
        if (Accept(ds, IdAt(pos))) { out = pos; return true; }
        // Positions are unsigned, so the walk has to stop at 0 before the decrement; otherwise pos
        // would wrap to a huge value and pos < lo would never end the loop.
        if (pos == 0) return false;
        --pos;
    }
}

}  // namespace vcl_detail

// ---------------------------------------------------------------------------------------------

TDataSet::TDataSet(TComponent* owner) : TComponent(owner), core_(std::make_unique<Core>()) {}

TDataSet::~TDataSet() {
    while (!sources_.empty()) sources_.back()->SetDataSet(nullptr);
    // From here on the object counts as closed, so state checks made while the fields are taken
    // apart find no open data.
    state_ = dsInactive;
    // Fields made from the data are unlinked by hand and lose their back pointer before the
    // delete, so they no longer refer to this dataset when their destructors run.
    for (TField* f : core_->dynamicFields) {
        fields_.erase(std::remove(fields_.begin(), fields_.end(), f), fields_.end());
        f->dataSet_ = nullptr;
        delete f;
    }
    core_->dynamicFields.clear();
    // Fields the dataset owns are deleted, and those with another owner are merely detached
    // because that owner frees them. Both branches must take the field out of the list, or the
    // loop would not end.
    while (!fields_.empty()) {
        TField* f = fields_.back();
        if (f->Owner() == this) delete f;  // leaves the list itself
        else f->SetDataSet(nullptr);
    }
    while (!aggFields_.empty()) {
        TField* f = aggFields_.back();
        if (f->Owner() == this) delete f;
        else f->SetDataSet(nullptr);
    }
}

void TDataSet::CheckActive() const {
    if (state_ == dsInactive) DatabaseError("Cannot perform this operation on a closed dataset", const_cast<TDataSet*>(this));
}

void TDataSet::CheckEditing() const {
    if (state_ != dsEdit && state_ != dsInsert) DatabaseError("Dataset not in edit or insert mode", const_cast<TDataSet*>(this));
}

// Searches fields_ before aggFields_, so a name present in both lists gives the field from
// fields_. FieldByName is the variant that raises instead of returning null.
TField* TDataSet::FindField(const AnsiString& name) const {
    for (TField* f : fields_)
        if (sys::SameTextIC(f->FieldName.view(), name.view())) return f;
    for (TField* f : aggFields_)
        if (sys::SameTextIC(f->FieldName.view(), name.view())) return f;
    return nullptr;
}

TField* TDataSet::FieldByName(const AnsiString& name) const {
    TField* f = FindField(name);
    if (!f) DatabaseError("Field '" + name + "' not found", const_cast<TDataSet*>(this));
    return f;
}

// BindFields numbers a stored field as its slot + 1, so slot 2 answers to number 3. Computed
// fields and fields of a closed dataset carry 0.
TField* TDataSet::FieldByNumber(int fieldNo) const {
    for (TField* f : fields_)
        if (f->fieldNo_ == fieldNo) return f;
    return nullptr;
}

void TDataSet::GetFieldNames(TStrings* list) const {
    list->Clear();
    for (TField* f : fields_) list->Add(f->FieldName);
}

std::vector<TField*> TDataSet::GetFieldList(const AnsiString& names) const {
    std::vector<TField*> out;
    for (const AnsiString& n : SplitNames(names)) out.push_back(FieldByName(n));
    return out;
}

// ---- opening ----

bool TDataSet::Active() const { return state_ != dsInactive; }

// There is no data to load at this level, so opening fails here; SetActive then calls ReleaseData
// and passes the exception on, and the dataset stays closed.
void TDataSet::OpenData() { DatabaseError("Missing data provider or data packet.", this); }

// The state stays dsInactive until the data is loaded and the fields are bound, so a failure in
// either leaves a closed dataset and AfterOpen does not run. ReleaseData clears whatever was set
// up by then.
void TDataSet::SetActive(bool on) {
    if (on == Active()) return;
    if (on) {
        if (BeforeOpen) BeforeOpen(this);
        try {
            OpenData();
            BindFields();
        } catch (...) {
            ReleaseData();
            throw;
        }
        bof_ = eof_ = true;
        modified_ = false;
        SetState(dsBrowse);
        ResetCursor();
        if (AfterOpen) AfterOpen(this);
        if (!IsEmpty() && AfterScroll) AfterScroll(this);
    } else {
        if (BeforeClose) BeforeClose(this);
        // The state changes before the data goes, so that attached sources hear of the close while
        // the fields made from the data still exist. Nothing here posts an edit in progress; its
        // buffer is dropped by ReleaseData.
        SetState(dsInactive);
        ReleaseData();
        bof_ = eof_ = true;
        modified_ = false;
        if (AfterClose) AfterClose(this);
    }
}

// Serves both a normal close and a failed open, so it has to cope with a partly filled core.
void TDataSet::ReleaseData() {
    Core& c = *core_;
    for (TField* f : c.dynamicFields) {
        auto& v = fields_;
        v.erase(std::remove(v.begin(), v.end(), f), v.end());
        f->dataSet_ = nullptr;
        delete f;
    }
    c.dynamicFields.clear();
    // With slot_ at -1, FieldValue returns Null for these fields and does not reach for the
    // released store.
    for (TField* f : fields_) { f->slot_ = -1; f->fieldNo_ = 0; }
    // Gives up this dataset's share of the store; clones that hold it keep the rows. The index
    // belongs to the store, so the raw pointer to it has to be cleared too.
    c.store.reset();
    c.index = nullptr;
    c.rangeOn = false;
    c.keyRange = false;
    c.filter.reset();
    c.curId = -1;
    c.calc.clear();
    c.calcFor = -3;
    c.aggExpr.clear();
    c.aggText.clear();
    c.edit = RecBuf();
    bof_ = eof_ = true;
    modified_ = false;
}

// Returns null for a type with no field class here, and BindFields then leaves that column without
// a field object.
static TField* NewFieldOfType(TFieldType t, TComponent* owner) {
    switch (t) {
    case ftString: return new TStringField(owner);
    case ftSmallint: return new TSmallintField(owner);
    case ftInteger: return new TIntegerField(owner);
    case ftWord: return new TWordField(owner);
    case ftByte: return new TByteField(owner);
    case ftLargeint: return new TLargeintField(owner);
    case ftBoolean: return new TBooleanField(owner);
    case ftFloat: return new TFloatField(owner);
    case ftCurrency: return new TCurrencyField(owner);
    case ftBCD: return new TBCDField(owner);
    case ftDate: return new TDateField(owner);
    case ftTime: return new TTimeField(owner);
    case ftDateTime: return new TDateTimeField(owner);
    case ftBytes: return new TBytesField(owner);
    case ftMemo: return new TMemoField(owner);
    case ftBlob: return new TBlobField(owner);
    default: return nullptr;
    }
}

// Ties each field object to its place in the data. If the dataset has at least one stored field of
// its own, just those are bound and other columns get no field; otherwise one field per column is
// created. The later steps size the per-dataset caches and compile the filter, which needs the
// layout and so cannot be done before the open.
void TDataSet::BindFields() {
    Core& c = *core_;
    const Layout& L = c.L();
    bool anyData = std::any_of(fields_.begin(), fields_.end(), [](TField* f) { return f->FieldKind == fkData; });
    if (!anyData) {
        // no stored fields of our own: the data's structure gives them
        std::vector<TField*> extra(fields_.begin(), fields_.end());
        fields_.clear();
        for (const Slot& s : L.slots) {
            TField* f = NewFieldOfType(s.type, nullptr);
            if (!f) continue;
            f->FieldName = s.name;
            f->Size = s.size;
            f->Required = s.required;
            f->dataSet_ = this;
            fields_.push_back(f);
            c.dynamicFields.push_back(f);
        }
        // Calculated and lookup fields that existed before are put back behind the columns of the
        // data.
        fields_.insert(fields_.end(), extra.begin(), extra.end());
    }
    // slot_ has two meanings: for a stored field it is the column in the layout, for a computed
    // one the index into calc. With columns A and B plus computed X and Y, A and B get slots 0 and
    // 1 and numbers 1 and 2, while X and Y get slots 0 and 1 and number 0. Check FieldKind before
    // using slot_.
    int calc = 0;
    for (TField* f : fields_) {
        if (f->FieldKind == fkData) {
            int slot = L.Find(f->FieldName);
            if (slot < 0) {
                c.store.reset();
                DatabaseError("Field '" + f->FieldName + "' not found", this);
            }
            const Slot& s = L.slots[static_cast<size_t>(slot)];
            // Types have to match exactly, except that date, time and date-time fields may stand
            // for one another.
            bool sameKind = s.type == f->dataType_ ||
                            ((s.type == ftDate || s.type == ftTime || s.type == ftDateTime) &&
                             (f->dataType_ == ftDate || f->dataType_ == ftTime || f->dataType_ == ftDateTime));
            if (!sameKind) {
                c.store.reset();
                DatabaseError("Type mismatch for field '" + f->FieldName + "'", this);
            }
            f->slot_ = slot;
            f->fieldNo_ = slot + 1;
            // For strings and bytes the length in the data overrides the size set on the field.
            if (f->dataType_ == ftString || f->dataType_ == ftBytes) f->Size = s.size;
        } else {
            f->slot_ = calc++;
            f->fieldNo_ = 0;
        }
    }
    c.calcCount = calc;
    c.calc.assign(static_cast<size_t>(calc), Variant::Null());
    c.calcFor = -3;
    c.aggExpr.clear();
    // The elements are unique_ptr and cannot be copied, so the list is cleared and resized to get
    // null entries where the others use assign.
    c.aggExpr.resize(aggFields_.size());
    c.aggText.assign(aggFields_.size(), AnsiString());
    c.aggCache.assign(aggFields_.size(), Variant::Null());
    // The store's version starts at 1, so 0 marks a value that has not been computed yet.
    c.aggCacheVersion.assign(aggFields_.size(), 0);
    c.aggCacheGen.assign(aggFields_.size(), 0);
    // A filter text set while the dataset was closed is first parsed here, so a syntax error in it
    // makes the open fail.
    c.filter = filterText_.Trim().IsEmpty() ? nullptr : ParseExpression(filterText_, L, false);
    c.FilterChanged();
}

// Goes to the first visible row without firing scroll events or telling the sources; First and
// Resync add what they need around it.
void TDataSet::ResetCursor() {
    Core& c = *core_;
    size_t p = c.NextVisible(this, c.Lo());
    if (p < c.Hi()) {
        c.SetCurrent(p);
        bof_ = true;
        eof_ = false;
    } else {
        c.curId = -1;
        c.curPos = 0;
        // Marks the place as current, so that ActiveRec does not go on to SyncPos, which would
        // pick a row for curId -1 although the filter or range hides it.
        c.posVersion = c.store->version;
        bof_ = eof_ = true;
    }
    ClearCalc();
}

void TDataSet::Refresh() {
    CheckActive();
    if (state_ == dsEdit || state_ == dsInsert) Cancel();
    Resync();
}

// Rebuilds the view state and stays on the current row if it still lies in the range and passes
// the filter; otherwise it goes to the first visible row. The data's version may be unchanged, so
// the cached range and count are thrown away explicitly.
void TDataSet::Resync() {
    Core& c = *core_;
    c.rangeVersion = 0;
    c.countCache = -1;
    if (c.store->Live(c.curId)) {
        c.curPos = c.index->PositionOf(*c.store, c.curId);
        c.posVersion = c.store->version;
        size_t lo = c.Lo(), hi = c.Hi();
        if (c.curPos >= lo && c.curPos < hi && c.Accept(this, c.curId)) {
            bof_ = eof_ = false;
            ClearCalc();
            DataEvent(deDataSetChange);
            return;
        }
    }
    ResetCursor();
    DataEvent(deDataSetChange);
}

// Marks the computed values as belonging to no record, so the next read goes through a full
// EnsureCalc.
void TDataSet::ClearCalc() { core_->calcFor = -3; }

// A row being inserted counts as content. Otherwise the search stops at the first visible row,
// which is cheaper than asking RecordCount to count a filtered view.
bool TDataSet::IsEmpty() const {
    if (state_ == dsInactive) return true;
    if (state_ == dsInsert) return false;
    Core& c = *core_;
    return c.NextVisible(const_cast<TDataSet*>(this), c.Lo()) >= c.Hi();
}

void TDataSet::SetState(TDataSetState s) {
    if (state_ == s) return;
    state_ = s;
    DataEvent(deUpdateState);
}

// Does the dataset's own bookkeeping first, so modified_ and the computed values stay right while
// the controls are disabled. Events raised in that time are dropped and not queued; EnableControls
// makes up for them with a general one.
void TDataSet::DataEvent(TDataEvent event, TField* field, int info) {
    if (event == deFieldChange && field) {
        if (field->FieldKind == fkData) modified_ = true;
        if (state_ == dsEdit || state_ == dsInsert) ClearCalc();
    }
    if (disableCount_ > 0) {
        // closing while disabled drops the fields made from the data: the controls must lay
        // themselves out again when enabled
        if (event == deLayoutChange || (event == deUpdateState && state_ == dsInactive)) pendingEnableEvent_ = true;
        return;
    }
    // Works on a copy because a notified source may attach or detach itself and change sources_
    // during the loop.
    std::vector<TDataSource*> srcs = sources_;
    for (TDataSource* s : srcs) s->Notify(event, field, info);
}

// Calls nest: the outermost one records the state, and two calls need two EnableControls before
// events flow again.
void TDataSet::DisableControls() {
    if (disableCount_ == 0) {
        disableState_ = state_;
        pendingEnableEvent_ = false;
    }
    ++disableCount_;
}

// Surplus calls are ignored. On the last one the sources hear of a changed state, then get one
// change event if the dataset was open before and is open now. A close and reopen in between
// leaves the state at dsBrowse, but the close has set pendingEnableEvent_, so deLayoutChange is
// sent.
void TDataSet::EnableControls() {
    if (disableCount_ == 0) return;
    if (--disableCount_ == 0) {
        if (disableState_ != state_) DataEvent(deUpdateState);
        if (disableState_ != dsInactive && state_ != dsInactive)
            DataEvent(pendingEnableEvent_ ? deLayoutChange : deDataSetChange);
    }
}

// ---- field values ----

Variant TDataSet::FieldValue(const TField* f) const {
    Core& c = *core_;
    if (f->FieldKind == fkAggregate) return AggregateValue(static_cast<const TAggregateField*>(f));
    if (f->slot_ < 0) return Variant::Null();
    if (f->FieldKind != fkData) {
        // A key buffer holds stored columns alone, so computed fields have no value during key
        // entry.
        if (state_ == dsSetKey) return Variant::Null();
        EnsureCalc();
        return c.calc[static_cast<size_t>(f->slot_)];
    }
    RecRef r = c.ActiveRec(state_);
    return ReadSlot(c.L(), r, f->slot_);
}

void TDataSet::SetFieldValue(TField* f, const Variant& v) {
    Core& c = *core_;
    if (f->FieldKind == fkAggregate) DatabaseError("Field '" + f->DisplayName() + "' cannot be modified", this);
    if (f->FieldKind != fkData) {
        if (state_ != dsCalcFields && state_ != dsEdit && state_ != dsInsert)
            DatabaseError("Dataset not in edit or insert mode", this);
        if (state_ != dsCalcFields) EnsureCalc();
        c.calc[static_cast<size_t>(f->slot_)] = v;
        if (state_ != dsCalcFields) {
            if (f->OnChange) f->OnChange(f);
            DataEvent(deFieldChange, f);
        }
        return;
    }
    // Key values go straight into the key buffer: ReadOnly, OnValidate, OnChange and modified_
    // play no part.
    if (state_ == dsSetKey) {
        WriteSlot(c.L(), c.ActiveRec(state_), f->slot_, v);
        return;
    }
    if (state_ != dsEdit && state_ != dsInsert) DatabaseError("Dataset not in edit or insert mode", this);
    if (f->ReadOnly) DatabaseError("Field '" + f->DisplayName() + "' cannot be modified", this);
    RecRef r = c.edit.Ref();
    const Slot& s = c.L().slots[static_cast<size_t>(f->slot_)];
    // keep the old value so that a refusing OnValidate leaves the field as it was
    std::string oldBytes(r.data + s.offset, static_cast<size_t>(s.width));
    // The old value is kept in up to three parts, namely data bytes, has-value bit and blob text,
    // and the restore below has to put back all of them.
    bool oldHas = HasValue(r, f->slot_);
    AnsiString oldBlob = s.blob >= 0 ? r.blobs[s.blob] : AnsiString();
    WriteSlot(c.L(), r, f->slot_, v);
    // Runs after the write, so the handler reads the new value through the field and rejects it by
    // throwing.
    if (f->OnValidate) {
        try {
            f->OnValidate(f);
        } catch (...) {
            std::memcpy(r.data + s.offset, oldBytes.data(), oldBytes.size());
            SetHasValue(r, f->slot_, oldHas);
            if (s.blob >= 0) r.blobs[s.blob] = oldBlob;
            throw;
        }
    }
    modified_ = true;
    // Comes before OnChange, so that a handler reading a computed field gets it worked out from
    // the new value.
    ClearCalc();
    if (f->OnChange) f->OnChange(f);
    DataEvent(deFieldChange, f);
}

// Fills calc for the active record if it does not hold that record's values yet. The calculating
// flag and the dsCalcFields test end the recursion when a key field or OnCalcFields reads a
// computed field: such a read gets what has been worked out so far.
void TDataSet::EnsureCalc() const {
    Core& c = *core_;
    if (c.calcCount == 0 || c.calculating || state_ == dsCalcFields) return;
    // The key names the record the values belong to: a row id, -2 for the edit buffer or -4 for a
    // record under a filter test. In browse on row 7 the key is 7, and repeated reads calculate
    // once until the store's version changes. Under -4 nothing is reused, since the tested record
    // changes without a new key.
    int32_t key = c.peekId >= 0 ? c.peekId : (state_ == dsEdit || state_ == dsInsert) ? -2 : state_ == dsFilter ? -4 : c.curId;
    if (c.calcFor == key && key != -4 && c.calcVersion == c.store->version) return;
    TDataSet* self = const_cast<TDataSet*>(this);
    // Must be fetched before the state switches, because in dsCalcFields ActiveRec returns temp,
    // which is set from this.
    RecRef rec = c.ActiveRec(state_);
    c.calculating = true;
    try {
        StateSaver saver(self->state_, dsCalcFields);
        c.temp = rec;
        std::fill(c.calc.begin(), c.calc.end(), Variant::Null());
        if (rec) {
            // Lookups are resolved before OnCalcFields runs, so the handler can use their results.
            // They follow the order of fields_, so a lookup keyed on another computed field sees
            // that one's value only if it was filled earlier in this pass.
            for (TField* f : fields_) {
                if (f->FieldKind != fkLookup || !f->LookupDataSet || f->slot_ < 0) continue;
                std::vector<TField*> keys = GetFieldList(f->KeyFields);
                // One key field gives a plain value and several give an array, which is the form
                // FindRow expects.
                Variant kv;
                if (keys.size() == 1) kv = keys[0]->Value();
                else {
                    std::vector<Variant> vals;
                    for (TField* k : keys) vals.push_back(k->Value());
                    kv = VarArrayOf(vals);
                }
                // A key with a null part is not searched for, and the lookup field stays Null.
                bool anyNull = kv.IsNull();
                for (int i = 0; i < kv.ArrayCount(); ++i) anyNull = anyNull || kv[i].IsNull();
                if (!anyNull && f->LookupDataSet->Active())
                    c.calc[static_cast<size_t>(f->slot_)] = f->LookupDataSet->Lookup(f->LookupKeyFields, kv, f->LookupResultField);
            }
            if (OnCalcFields) OnCalcFields(self);
        }
    } catch (...) {
        // Without this reset, later calls would return at the top and computed fields would stop
        // updating. The state has already been restored by the saver.
        c.calculating = false;
        c.calcFor = -3;
        throw;
    }
    c.calculating = false;
    c.calcFor = key;
    c.calcVersion = c.store->version;
}

Variant TDataSet::AggregateValue(const TAggregateField*) const { return Variant::Null(); }

// ---- editing ----

void TDataSet::CheckBrowseMode() {
    // Brings the dataset back to browse before an operation that moves or changes the view.
    // Controls first hand over pending input through deUpdateRecord, since that may set modified_
    // and so decide between Post and Cancel. An exception from Post reaches the caller and stops
    // its operation.
    CheckActive();
    if (state_ == dsEdit || state_ == dsInsert) {
        DataEvent(deUpdateRecord);
        if (modified_) Post();
        else Cancel();
    } else if (state_ == dsSetKey) {
        SetState(dsBrowse);
    }
}

// Prepares an empty record in the edit buffer; the store is not touched until Post. curId keeps
// pointing at the former row, so Cancel can return to it.
void TDataSet::InsertAppend(bool append) {
    CheckBrowseMode();
    Core& c = *core_;
    if (BeforeInsert) BeforeInsert(this);
    if (BeforeScroll) BeforeScroll(this);
    c.SyncPos();
    c.edit.Init(c.L());
    c.editId = -1;
    // in the default order a row inserted goes before the current one; an index places it itself
    c.insertBefore = (!append && c.index->byDefault && c.store->Live(c.curId)) ? c.curId : -1;
    bof_ = false;
    // For a new row eof_ also records that it was appended, and RecNo then reports RecordCount +
    // 1.
    eof_ = append;
    ClearCalc();
    SetState(dsInsert);
    try {
        if (OnNewRecord) OnNewRecord(this);
    } catch (...) {
        SetState(dsBrowse);
        bof_ = eof_ = c.curId < 0;
        DataEvent(deDataSetChange);
        throw;
    }
    // Defaults filled in by OnNewRecord do not count as a change, so CheckBrowseMode cancels a new
    // row nobody has touched since.
    modified_ = false;
    DataEvent(deDataSetChange);
    if (AfterInsert) AfterInsert(this);
    if (AfterScroll) AfterScroll(this);
}

void TDataSet::Append() { InsertAppend(true); }
void TDataSet::Insert() { InsertAppend(false); }

// Values go to the fields by position and surplus ones are ignored. A computed field uses up its
// value: with stored A, calculated X and stored B, the values 1, 2, 3 set A to 1 and B to 3. An
// Empty value skips its field, while Null is assigned.
void TDataSet::AddRecord(bool append, std::initializer_list<Variant> values) {
    InsertAppend(append);
    int i = 0;
    for (const Variant& v : values) {
        if (i >= FieldCount()) break;
        TField* f = Fields(i++);
        if (f->FieldKind == fkData && !v.IsEmpty()) f->SetValue(v);
    }
    Post();
}

void TDataSet::AppendRecord(std::initializer_list<Variant> values) { AddRecord(true, values); }
void TDataSet::InsertRecord(std::initializer_list<Variant> values) { AddRecord(false, values); }

// On an empty view this starts an insert. Otherwise the row is copied into the edit buffer, so the
// store and its clones see no change before Post.
void TDataSet::Edit() {
    if (state_ == dsEdit || state_ == dsInsert) return;
    CheckActive();
    if (IsEmpty()) {
        Insert();
        return;
    }
    CheckBrowseMode();
    Core& c = *core_;
    if (BeforeEdit) BeforeEdit(this);
    c.SyncPos();
    c.edit.CopyFrom(c.L(), c.store->Ref(c.curId));
    // The row is remembered apart from curId together with the epoch, so Post can tell whether its
    // place still holds the same row after other cursors have deleted it or emptied the data.
    c.editId = c.curId;
    c.editEpoch = c.store->epoch;
    ClearCalc();
    SetState(dsEdit);
    modified_ = false;
    DataEvent(deRecordChange);
    if (AfterEdit) AfterEdit(this);
}

// Everything that can refuse the record runs before the store changes, so a failed Post leaves the
// dataset in its editing state with the buffer intact for correction.
void TDataSet::Post() {
    CheckEditing();
    DataEvent(deUpdateRecord);
    // Receivers of deUpdateRecord may already have posted or cancelled, in which case nothing is
    // left to do.
    if (state_ != dsEdit && state_ != dsInsert) return;
    DataEvent(deCheckBrowseMode);
    if (BeforePost) BeforePost(this);
    Core& c = *core_;
    RecRef r = c.edit.Ref();
    // Checked after BeforePost, so that handler can still supply missing values. ReadOnly fields
    // are exempt, since SetFieldValue would refuse to fill them.
    for (TField* f : fields_)
        if (f->FieldKind == fkData && f->Required && !f->ReadOnly && !HasValue(r, f->slot_))
            DatabaseError("Field '" + f->DisplayName() + "' must have a value", this);
    if (state_ == dsInsert) {
        // There is no stored row to exclude from the comparison yet, hence -1; an edit passes its
        // own id so that it does not collide with itself.
        c.store->CheckUnique(r, -1);
        c.curId = c.store->AddRow(r, c.insertBefore);
    } else {
        if (!c.RowStillThere(c.editId, true)) DatabaseError("Record not found", this);
        c.store->CheckUnique(r, c.editId);
        c.store->UpdateRow(c.editId, r);
        c.curId = c.editId;
    }
    c.countCache = -1;
    SetState(dsBrowse);
    modified_ = false;
    Reposition();
    DataEvent(deDataSetChange);
    if (AfterPost) AfterPost(this);
}

// Finds the place again after Post or Cancel. If the row no longer fits the filter or range, the
// next visible row is taken, or else the last one before the end. With five rows of which 0 and 1
// are visible, a row at 3 that drops out gives no hit from 3 on, so the backward walk from 4 ends
// at 1.
void TDataSet::Reposition() {
    Core& c = *core_;
    if (c.store->Live(c.curId)) {
        c.curPos = c.index->PositionOf(*c.store, c.curId);
        c.posVersion = c.store->version;
    } else {
        c.SyncPos();
    }
    size_t lo = c.Lo(), hi = c.Hi();
    bool visible = c.curId >= 0 && c.curPos >= lo && c.curPos < hi && c.Accept(this, c.curId);
    if (!visible) {
        // std::clamp needs lo <= hi, which Lo() guarantees.
        size_t p = c.NextVisible(this, std::clamp(c.curPos, lo, hi));
        size_t q;
        if (p < hi) c.SetCurrent(p);
        else if (c.PrevVisible(this, hi ? hi - 1 : 0, q)) c.SetCurrent(q);
        else { c.curId = -1; c.posVersion = c.store->version; }
    }
    bof_ = eof_ = c.curId < 0;
    ClearCalc();
}

// Leaves the store alone and goes back to the stored row that was current. During key entry it
// just ends that state.
void TDataSet::Cancel() {
    if (state_ != dsEdit && state_ != dsInsert) {
        if (state_ == dsSetKey) SetState(dsBrowse);
        return;
    }
    DataEvent(deCheckBrowseMode);
    if (BeforeCancel) BeforeCancel(this);
    // dropping a new row moves back to a stored one: that is a scroll
    bool scrolls = state_ == dsInsert;
    if (scrolls && BeforeScroll) BeforeScroll(this);
    SetState(dsBrowse);
    modified_ = false;
    Reposition();
    DataEvent(deDataSetChange);
    if (AfterCancel) AfterCancel(this);
    if (scrolls && AfterScroll) AfterScroll(this);
}

void TDataSet::Delete() {
    CheckActive();
    if (state_ == dsInsert || state_ == dsSetKey) {
        Cancel();  // a new row or a key being entered is dropped; no stored row goes
        return;
    }
    if (IsEmpty()) DatabaseError("Cannot perform this operation on an empty dataset", this);
    Core& c = *core_;
    // During an edit the target is the row whose copy is in the buffer.
    int32_t id = state_ == dsEdit ? c.editId : c.curId;
    // the row may have gone through another cursor of the data: then nothing else is deleted
    if (!c.RowStillThere(id, state_ == dsEdit)) {
        c.SyncPos();
        DatabaseError("Record not found", this);
    }
    DataEvent(deCheckBrowseMode);
    if (BeforeDelete) BeforeDelete(this);
    if (BeforeScroll) BeforeScroll(this);
    c.SyncPos();
    // The position has to be read before DeleteRow, while the row is still in the index.
    size_t pos = c.curId == id ? c.curPos : c.index->PositionOf(*c.store, id);
    c.store->DeleteRow(id);
    c.countCache = -1;
    c.curId = -1;
    c.curPos = pos;
    if (state_ != dsBrowse) SetState(dsBrowse);
    modified_ = false;
    size_t hi = c.Hi(), q;
    // The following row has moved up into pos. Deleting B from A, B, C at position 1 leaves C at
    // 1, which becomes current. Deleting C at 2 finds nothing there, so the search goes back from
    // 1 and takes B.
    size_t p = c.NextVisible(this, pos);
    if (p < hi) c.SetCurrent(p);
    else if (c.PrevVisible(this, pos ? pos - 1 : 0, q) && pos > 0) c.SetCurrent(q);
    else { c.curId = -1; c.posVersion = c.store->version; }
    bof_ = eof_ = c.curId < 0;
    ClearCalc();
    DataEvent(deDataSetChange);
    if (AfterDelete) AfterDelete(this);
    if (AfterScroll) AfterScroll(this);
}

// ---- navigation ----

void TDataSet::First() {
    CheckBrowseMode();
    if (BeforeScroll) BeforeScroll(this);
    ResetCursor();
    DataEvent(deDataSetChange);
    if (AfterScroll) AfterScroll(this);
}

// Sets eof_ at once, even though the cursor stands on a row, so a forward MoveBy from here does
// not move.
void TDataSet::Last() {
    CheckBrowseMode();
    if (BeforeScroll) BeforeScroll(this);
    Core& c = *core_;
    size_t hi = c.Hi(), q;
    if (hi > 0 && c.PrevVisible(this, hi - 1, q)) {
        c.SetCurrent(q);
        bof_ = false;
        eof_ = true;
    } else {
        c.curId = -1;
        bof_ = eof_ = true;
    }
    ClearCalc();
    DataEvent(deDataSetChange);
    if (AfterScroll) AfterScroll(this);
}

// Returns the signed number of visible rows actually passed. eof_ and bof_ are set by a step that
// finds no further row, not by arriving on the last one. With three rows and the second current,
// MoveBy(5) goes to the third, sets eof_ and returns 1; a further MoveBy(1) returns 0.
int TDataSet::MoveBy(int distance) {
    CheckBrowseMode();
    if (BeforeScroll) BeforeScroll(this);
    int moved = 0;
    if ((distance > 0 && !eof_) || (distance < 0 && !bof_)) {
        Core& c = *core_;
        c.SyncPos();
        bof_ = eof_ = false;
        if (c.curId < 0) {
            bof_ = eof_ = true;
        } else {
            while (distance > 0) {
                size_t p = c.NextVisible(this, c.curPos + 1);
                if (p >= c.Hi()) { eof_ = true; break; }
                c.SetCurrent(p);
                --distance;
                ++moved;
            }
            while (distance < 0) {
                size_t q;
                if (c.curPos == 0 || !c.PrevVisible(this, c.curPos - 1, q)) { bof_ = true; break; }
                c.SetCurrent(q);
                ++distance;
                --moved;
            }
        }
        ClearCalc();
        // The distance goes along, so receivers can shift their display by that many rows.
        DataEvent(deDataSetScroll, nullptr, moved);
        if (AfterScroll) AfterScroll(this);
    }
    return moved;
}

// Numbers count from 1 within the range; with the range starting at 4 and the cursor at 6 the
// result is 3. Under a filter the accepted rows up to the cursor are counted, so the cost grows
// with the position.
int TDataSet::RecNo() const {
    if (state_ == dsInactive) return -1;
    Core& c = *core_;
    if (c.peekId >= 0) return c.peekRecNo;
    TDataSet* self = const_cast<TDataSet*>(this);
    if (state_ == dsInsert) {
        if (eof_ || c.curId < 0) return RecordCount() + 1;
    }
    c.SyncPos();
    if (c.curId < 0) return -1;
    size_t lo = c.Lo();
    if (!(filtered_ && (c.filter || OnFilterRecord))) return static_cast<int>(c.curPos - lo) + 1;
    int n = 0;
    for (size_t p = lo; p <= c.curPos; ++p)
        if (c.Accept(self, c.IdAt(p))) ++n;
    return n;
}

// Numbers outside 1 to RecordCount() are ignored without an error.
void TDataSet::SetRecNo(int recNo) {
    CheckBrowseMode();
    Core& c = *core_;
    if (recNo < 1 || recNo > RecordCount() || recNo == RecNo()) return;
    size_t pos;
    if (!(filtered_ && (c.filter || OnFilterRecord))) {
        pos = c.Lo() + static_cast<size_t>(recNo - 1);
    } else {
        int n = 0;
        pos = c.Lo();
        // With visible rows at positions 2, 5 and 7, number 2 stops at 5. The check against
        // RecordCount() above is what lets the loop count on a hit.
        for (size_t hi = c.Hi(); pos < hi; ++pos)
            if (c.Accept(this, c.IdAt(pos)) && ++n == recNo) break;
    }
    MoveToPosition(pos, true);
}

// Makes field reads show another row without moving the cursor or firing events, which suits
// drawing a list. Call it with 0 when done: that ends the display of the other row and returns
// false.
bool TDataSet::SetDisplayRecNo(int recNo) {
    Core& c = *core_;
    if (c.peekId >= 0) ClearCalc();
    c.peekId = -1;
    c.peekRecNo = 0;
    if (recNo < 1 || state_ == dsInactive || state_ == dsSetKey || !c.store) return false;
    size_t pos;
    if (!(filtered_ && (c.filter || OnFilterRecord))) {
        pos = c.Lo() + static_cast<size_t>(recNo - 1);
        if (pos >= c.Hi()) return false;
    } else {
        // walk from the place found last (a grid asks for neighbouring rows)
        int n = 0;
        pos = c.Lo();
        // The remembered place holds while data, filter and view are unchanged, and helps only for
        // numbers at or after it; a smaller number restarts at the range start.
        if (c.walkVersion == c.store->version && c.walkGen == c.viewGen + c.filterGen && c.walkRecNo >= 1 &&
            c.walkRecNo <= recNo) {
            n = c.walkRecNo;
            pos = c.walkPos;
        }
        // A remembered row is already counted, so scanning goes on behind it. With visible rows at
        // 2, 5 and 7 and number 2 known at 5, a request for 3 scans from 6 and finds 7. A repeat
        // of 2 skips the loop and keeps 5.
        size_t scan = n > 0 ? pos + 1 : pos;
        for (size_t hi = c.Hi(); n < recNo; ++scan) {
            if (scan >= hi) return false;
            if (c.Accept(this, c.IdAt(scan)) && ++n == recNo) pos = scan;
        }
        c.walkRecNo = recNo;
        c.walkPos = pos;
        c.walkVersion = c.store->version;
        c.walkGen = c.viewGen + c.filterGen;
    }
    c.SyncPos();
    int32_t id = c.IdAt(pos);
    // the current row shows its edit buffer while it is edited
    if (id == c.curId && (state_ == dsEdit || state_ == dsInsert)) return true;
    c.peekId = id;
    c.peekRecNo = recNo;
    ClearCalc();
    return true;
}

// Takes a position and does not check it, so the caller must pass one inside the view.
void TDataSet::MoveToPosition(size_t pos, bool fireBefore) {
    Core& c = *core_;
    if (fireBefore && BeforeScroll) BeforeScroll(this);
    c.SetCurrent(pos);
    bof_ = eof_ = false;
    ClearCalc();
    DataEvent(deDataSetChange);
    if (AfterScroll) AfterScroll(this);
}

int TDataSet::RecordCount() const {
    if (state_ == dsInactive) return 0;
    Core& c = *core_;
    TDataSet* self = const_cast<TDataSet*>(this);
    if (!(filtered_ && (c.filter || OnFilterRecord))) return static_cast<int>(c.Hi() - c.Lo());
    // The cached count follows the data and the filter. An OnFilterRecord whose answer depends on
    // something else does not invalidate it; Refresh does.
    if (c.countCache >= 0 && c.countVersion == c.store->version && c.countFilterGen == c.filterGen) return c.countCache;
    int n = 0;
    for (size_t p = c.Lo(), hi = c.Hi(); p < hi; ++p)
        if (c.Accept(self, c.IdAt(p))) ++n;
    c.countCache = n;
    c.countVersion = c.store->version;
    c.countFilterGen = c.filterGen;
    return n;
}

// ---- bookmarks ----

// A bookmark is the row id and the epoch of its data.
static int32_t BookmarkId(const TBookmark& bm, const Store* st) {
    // The wrong length, a closed dataset or an epoch from before the data was emptied gives -1,
    // which Live rejects.
    if (bm.size() != 8 || !st) return -1;
    int32_t id;
    uint32_t epoch;
    std::memcpy(&id, bm.data(), 4);
    std::memcpy(&epoch, bm.data() + 4, 4);
    return epoch == st->epoch ? id : -1;
}

// A new row has no id before Post and gives an empty bookmark. While another row is displayed
// through SetDisplayRecNo, the bookmark is that row's.
TBookmark TDataSet::GetBookmark() const {
    if (state_ == dsInactive) return {};
    Core& c = *core_;
    c.SyncPos();
    int32_t id = c.peekId >= 0 ? c.peekId : state_ == dsEdit ? c.editId : c.curId;
    if ((state_ == dsInsert && c.peekId < 0) || id < 0) return {};
    TBookmark bm(8);
    std::memcpy(bm.data(), &id, 4);
    std::memcpy(bm.data() + 4, &c.store->epoch, 4);
    return bm;
}

// Requires more than a stored row: it must also lie in the range and pass the filter. Places of
// deleted rows are not used again until the data is emptied, so an id cannot lead to a different
// row within one epoch.
bool TDataSet::BookmarkValid(const TBookmark& bm) const {
    if (state_ == dsInactive) return false;
    Core& c = *core_;
    int32_t id = BookmarkId(bm, c.store.get());
    if (!c.store->Live(id)) return false;
    size_t pos = c.index->PositionOf(*c.store, id);
    return pos >= c.Lo() && pos < c.Hi() && c.Accept(const_cast<TDataSet*>(this), id);
}

void TDataSet::GotoBookmark(const TBookmark& bm) {
    // Comes before the test because a pending Post may change whether the row is visible and where
    // it stands.
    CheckBrowseMode();
    if (!BookmarkValid(bm)) DatabaseError("Record not found", this);
    Core& c = *core_;
    MoveToPosition(c.index->PositionOf(*c.store, BookmarkId(bm, c.store.get())), true);
}

int TDataSet::CompareBookmarks(const TBookmark& a, const TBookmark& b) const {
    Core& c = *core_;
    int32_t x = BookmarkId(a, c.store.get()), y = BookmarkId(b, c.store.get());
    // An unusable bookmark sorts before a usable one, and two unusable ones are equal.
    if (x < 0 || y < 0) return (x >= 0) - (y >= 0);
    if (x == y) return 0;
    // A deleted row has no place in the index, so the row ids decide.
    if (!c.store->Live(x) || !c.store->Live(y)) return x < y ? -1 : 1;
    return c.index->Less(*c.store, x, y) ? -1 : 1;
}

TBookmarkStr TDataSet::Bookmark() const {
    TBookmark bm = GetBookmark();
    // The text is raw bytes and may contain zeros, so the length is passed explicitly.
    return bm.empty() ? AnsiString() : AnsiString(reinterpret_cast<const char*>(bm.data()), static_cast<int>(bm.size()));
}

void TDataSet::SetBookmark(const TBookmarkStr& s) {
    TBookmark bm(s.data(), s.data() + s.Length());
    GotoBookmark(bm);
}

// ---- searching ----

int32_t TDataSet::FindRow(const AnsiString& keyFields, const Variant& keyValues, TLocateOptions options,
                          size_t* posOut) const {
    // Finds the first match in view order, honouring range and filter, without moving the cursor.
    // Returns the row id or -1, and writes posOut only on a hit.
    Core& c = *core_;
    TDataSet* self = const_cast<TDataSet*>(this);
    std::vector<TField*> fields = GetFieldList(keyFields);
    std::vector<Variant> values;
    if (fields.size() == 1) values.push_back(keyValues.IsArray() && keyValues.ArrayCount() == 1 ? keyValues[0] : keyValues);
    else {
        if (!keyValues.IsArray() || keyValues.ArrayCount() != static_cast<int>(fields.size()))
            DatabaseError("Key values do not match the key fields", self);
        for (int i = 0; i < keyValues.ArrayCount(); ++i) values.push_back(keyValues[i]);
    }
    // Search values are put into a record of the same layout, so they are converted to the column
    // types and compared by the same functions as stored rows.
    RecBuf key;
    key.Init(c.L());
    std::vector<int> slots;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (fields[i]->FieldKind != fkData) DatabaseError("Field '" + fields[i]->FieldName + "' is not a stored field", self);
        slots.push_back(fields[i]->slot_);
        WriteSlot(c.L(), key.Ref(), fields[i]->slot_, values[i]);
    }
    bool ci = options & loCaseInsensitive, partial = options & loPartialKey;
    const Layout& L = c.L();
    auto matches = [&](int32_t id) {
        RecRef r = c.store->Ref(id), k = key.Ref();
        for (int sl : slots) {
            bool hr = HasValue(r, sl), hk = HasValue(k, sl);
            const Slot& s = L.slots[static_cast<size_t>(sl)];
            bool text = s.type == ftString || s.type == ftMemo;
            if (!hk) {
                // A null search value matches null columns only, except in a partial text search,
                // where it acts as an empty prefix and matches everything.
                if (hr && !(text && partial)) return false;
                continue;
            }
            if (!hr) return false;
            if (text && partial) {
                if (!TextStartsWith(SlotText(s, r), SlotText(s, k), ci)) return false;
            } else if (CompareSlot(s, r, k, ci && text) != 0) {
                return false;
            }
        }
        return true;
    };
    size_t lo = c.Lo(), hi = c.Hi();
    // the index serves when its leading fields are the key fields with the same letter case rule
    bool useIndex = !c.index->byDefault && !partial && c.index->slots.size() >= slots.size();
    for (size_t i = 0; useIndex && i < slots.size(); ++i) {
        const Slot& s = L.slots[static_cast<size_t>(slots[i])];
        bool text = s.type == ftString || s.type == ftMemo;
        if (c.index->slots[i] != slots[i] || (text && static_cast<bool>(c.index->ci[i]) != ci)) useIndex = false;
    }
    if (useIndex) {
        int n = static_cast<int>(slots.size());
        // Equal keys lie side by side, so the scan starts at the first one inside the range and
        // stops at the first different key.
        size_t p = std::max(lo, c.KeyLower(key.Ref(), n));
        for (; p < hi; ++p) {
            int32_t id = c.IdAt(p);
            if (c.index->CompareKeys(*c.store, c.store->Ref(id), key.Ref(), n) != 0) break;
            if (c.Accept(self, id)) {
                if (posOut) *posOut = p;
                return id;
            }
        }
        return -1;
    }
    for (size_t p = lo; p < hi; ++p) {
        int32_t id = c.IdAt(p);
        // The key is compared first, so the filter, which may call OnFilterRecord, runs just for
        // matching rows.
        if (matches(id) && c.Accept(self, id)) {
            if (posOut) *posOut = p;
            return id;
        }
    }
    return -1;
}

// A miss leaves the cursor where it was and fires no AfterScroll, though a pending edit has been
// posted or cancelled by then.
bool TDataSet::Locate(const AnsiString& keyFields, const Variant& keyValues, TLocateOptions options) {
    CheckBrowseMode();
    if (BeforeScroll) BeforeScroll(this);
    size_t pos;
    if (FindRow(keyFields, keyValues, options, &pos) < 0) return false;
    Core& c = *core_;
    c.SetCurrent(pos);
    bof_ = eof_ = false;
    ClearCalc();
    DataEvent(deDataSetChange);
    if (AfterScroll) AfterScroll(this);
    return true;
}

// Reads from a matching row without moving the cursor or ending an edit. One result field gives a
// plain value, several an array, and a miss or a closed dataset gives Null.
Variant TDataSet::Lookup(const AnsiString& keyFields, const Variant& keyValues, const AnsiString& resultFields) {
    if (state_ == dsInactive) return Variant::Null();
    int32_t id = FindRow(keyFields, keyValues, 0, nullptr);
    if (id < 0) return Variant::Null();
    Core& c = *core_;
    std::vector<TField*> res = GetFieldList(resultFields);
    std::vector<Variant> out;
    for (TField* f : res) {
        if (f->FieldKind == fkData) {
            out.push_back(ReadSlot(c.L(), c.store->Ref(id), f->slot_));
        } else {
            // a computed result: calculate it for that row
            StateSaver saver(state_, dsFilter);
            RecRef keepTemp = c.temp;
            // In dsFilter ActiveRec returns temp, so the calculation works on the found row.
            // calcFor is reset before, to force that calculation, and after, so that its values
            // are not taken for the current record's.
            c.temp = c.store->Ref(id);
            c.calcFor = -3;
            out.push_back(FieldValue(f));
            c.temp = keepTemp;
            c.calcFor = -3;
        }
    }
    return out.size() == 1 ? out[0] : VarArrayOf(out);
}

// ---- filtering ----

namespace vcl_detail {
// The compiled expression is tested first, and OnFilterRecord is asked only about rows that pass
// it, so both must agree. The range is not looked at here.
bool Core::Accept(TDataSet* ds, int32_t id) {
    if (!ds->Filtered() || (!filter && !ds->OnFilterRecord)) return true;
    RecRef r = store->Ref(id);
    if (filter) {
        Evaluator ev{store.get(), ds->FilterOptions()};
        if (!ev.Test(*filter, r)) return false;
    }
    if (ds->OnFilterRecord) {
        // During the handler, field reads go to the tested row through dsFilter and temp. The
        // former values are saved because a test can run inside a calculation or another lookup
        // that still needs them.
        RecRef keepTemp = temp;
        TDataSetState keepState = ds->state_;
        ds->state_ = dsFilter;
        temp = r;
        calcFor = -3;
        bool accept = true;
        try {
            ds->OnFilterRecord(ds, accept);
        } catch (...) {
            ds->state_ = keepState;
            temp = keepTemp;
            calcFor = -3;
            throw;
        }
        ds->state_ = keepState;
        temp = keepTemp;
        calcFor = -3;
        return accept;
    }
    return true;
}
}  // namespace vcl_detail

void TDataSet::SetFilter(const AnsiString& text) {
    if (state_ != dsInactive) {
        // Parsed before anything else changes, so a faulty text raises while the old filter and a
        // pending edit stay as they were.
        auto e = text.Trim().IsEmpty() ? nullptr : ParseExpression(text, core_->L(), false);
        if (filtered_) CheckBrowseMode();
        filterText_ = text;
        core_->filter = std::move(e);
        core_->FilterChanged();
        if (filtered_) First();
    } else {
        filterText_ = text;
    }
}

void TDataSet::SetFiltered(bool on) {
    if (on == filtered_) return;
    // Runs before the flag flips: if posting the pending edit fails, the view keeps its old
    // setting.
    if (state_ != dsInactive) CheckBrowseMode();
    filtered_ = on;
    core_->FilterChanged();
    if (state_ != dsInactive) First();
}

void TDataSet::SetFilterOptions(TFilterOptions options) {
    if (options == filterOptions_) return;
    if (state_ != dsInactive) CheckBrowseMode();
    filterOptions_ = options;
    core_->FilterChanged();
    if (state_ != dsInactive && filtered_) First();
}
