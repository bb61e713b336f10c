// TClientDataSet: creating the data, indexes, key search, ranges, aggregates, data packets,
// files and clones.
#include <algorithm>
#include <cstring>

#include "platform/sys/files.h"
#include "platform/vcl/db_core.h"

using namespace vcl_detail;

namespace {

// Runs an in-memory dataset from a row store and an index over it; the store's row layout is
// computed from the field definitions. A store must be in the core before Open, because OpenData
// then picks the index through SelectOrder. Key search, ranges and grouped aggregates work on
// positions in that index and pass candidate rows through Accept. Packets and files carry copies
// of the data, while a cloned cursor shares the store itself. A change of order or range raises
// viewGen, which makes cached aggregates stale.
std::vector<AnsiString> Names(const AnsiString& names) {
    std::vector<AnsiString> out;
    AnsiString cur;
    // The loop goes one index past the end so that the last name is stored by the same branch as
    // the others. Blank pieces are dropped: "a; b;" gives "a" and "b".
    for (int i = 1; i <= names.Length() + 1; ++i) {
        if (i > names.Length() || names[i] == ';') {
            if (!cur.Trim().IsEmpty()) out.push_back(cur.Trim());
            cur = AnsiString();
        } else {
            cur += names[i];
        }
    }
    return out;
}

bool InList(const std::vector<AnsiString>& list, const AnsiString& name) {
    for (const AnsiString& n : list)
        if (sys::SameTextIC(n.view(), name.view())) return true;
    return false;
}

// The most bytes a row takes: far above any dataset of the program, and a full chunk of rows
// stays addressable.
constexpr int64_t kMaxRowBytes = int64_t{16} << 20;

// EDatabaseError for fields of an unknown type and for a row over kMaxRowBytes (the widths are
// summed in 64 bits: thousands of wide text fields pass 4 GiB).
Layout LayoutOf(const TFieldDefs& defs) {
    Layout L;
    int n = defs.Count();
    // One null bit per field, rounded up to whole bytes, stands at the front of the row. With 9
    // fields that is (9 + 7) / 8 = 2 bytes, so the first field starts at offset 2.
    L.nullBytes = (n + 7) / 8;
    int64_t off = L.nullBytes;
    auto tooLarge = [] { throw EDatabaseError("Record size exceeds " + AnsiString(static_cast<int>(kMaxRowBytes)) + " bytes"); };
    for (int i = 0; i < n; ++i) {
        const TFieldDef* d = defs.Items(i);
        Slot s;
        s.name = d->Name;
        s.type = d->DataType;
        // A negative size counts as 0 for text and raw bytes; other types keep their size as
        // defined.
        s.size = (d->DataType == ftString || d->DataType == ftBytes) ? std::max(d->Size, 0) : d->Size;
        s.required = d->Required;
        s.precision = d->Precision;
        if (s.size > kMaxRowBytes) tooLarge();   // before its width is computed in an int
        s.width = NativeWidth(s.type, s.size);
        s.offset = static_cast<int>(off);
        off += s.width;
        if (off > kMaxRowBytes) tooLarge();
        // Memo and blob fields are numbered from 0 in field order. The number is the place of the
        // value in the row's blobs array, which SaveToFile and LoadFromFile walk from 0 to
        // blobCount - 1.
        if (s.type == ftMemo || s.type == ftBlob) s.blob = L.blobCount++;
        if (s.type == ftUnknown) throw EDatabaseError("Field '" + d->Name + "' is of an unknown type");
        L.slots.push_back(s);
    }
    L.rowSize = static_cast<int>(off);
    return L;
}

// The reverse of LayoutOf: replaces the definitions with those of an existing store, so that after
// SetData or CloneCursor they describe the data actually held.
void DefsFromLayout(TFieldDefs& defs, const Layout& L) {
    defs.Clear();
    for (const Slot& s : L.slots) {
        TFieldDef* d = defs.AddFieldDef();
        d->Name = s.name;
        d->DataType = s.type;
        d->Size = s.size;
        d->Required = s.required;
        d->Precision = s.precision;
    }
}

// Opens every saved file, and LoadFromFile refuses a file without it. The array has no terminating
// NUL, so its length must be taken with sizeof.
const char kMagic[8] = {'T', 'V', 'X', 'D', 'A', 'T', 'A', '1'};

}  // namespace

TClientDataSet::TClientDataSet(TComponent* owner) : TDataSet(owner), indexDefs_(this) {}

TClientDataSet::~TClientDataSet() = default;

// Creates an empty store from the field definitions and opens it. Without definitions they are
// first made from the data fields; calculated and lookup fields are passed over because they take
// no room in a row.
void TClientDataSet::CreateDataSet() {
    if (Active()) DatabaseError("Cannot perform this operation on an open dataset", this);
    if (FieldDefs()->Count() == 0) {
        for (int i = 0; i < FieldCount(); ++i) {
            TField* f = Fields(i);
            if (f->FieldKind != fkData) continue;
            TFieldDef* d = FieldDefs()->AddFieldDef();
            d->Name = f->FieldName;
            d->DataType = f->DataType();
            d->Size = f->Size;
            d->Required = f->Required;
        }
    }
    if (FieldDefs()->Count() == 0) DatabaseError("Missing data provider or data packet.", this);
    auto st = std::make_shared<Store>();
    // The layout is computed before the store goes into the core, so a layout that is refused
    // leaves the core as it was.
    st->L = LayoutOf(*FieldDefs());
    core().store = st;
    Open();
}

void TClientDataSet::OpenData() {
    Core& c = core();
    if (!c.store) DatabaseError("Missing data provider or data packet.", this);
    SelectOrder();
}

// The index of a definition or a field list, built on the data when not there yet.
static Index* IndexFor(TClientDataSet* ds, Store& st, const AnsiString& fields, TIndexOptions options,
                       const AnsiString& descFields, const AnsiString& ciFields) {
    // The three vectors run in parallel, one entry per key field. For fields "a;b" with descFields
    // "b" and no options, desc becomes {0, 1} and ci {0, 0}.
    std::vector<int> slots;
    std::vector<char> desc, ci;
    for (const AnsiString& n : Names(fields)) {
        int slot = st.L.Find(n);
        if (slot < 0) DatabaseError("Field '" + n + "' not found", ds);
        slots.push_back(slot);
        desc.push_back((options & ixDescending) || InList(Names(descFields), n));
        ci.push_back((options & ixCaseInsensitive) || InList(Names(ciFields), n));
    }
    if (slots.empty()) return st.DefaultOrder();
    // Direction and letter case are already spread over the fields here, so uniqueness is the one
    // option still passed on.
    return st.GetIndex(slots, desc, ci, options & ixUnique);
}

// Picks the index to show: the field list first, then the named definition, else the default
// order. SetIndexName and SetIndexFieldNames clear each other's setting, so the last one called
// decides.
void TClientDataSet::SelectOrder() {
    Core& c = core();
    Store& st = *c.store;
    // every unique index is kept, so that a duplicate key is refused whatever the order shown
    for (int i = 0; i < indexDefs_.Count(); ++i) {
        TIndexDef* d = indexDefs_.Items(i);
        // A unique definition without fields is skipped, since IndexFor would just return the
        // default order for it.
        if ((d->Options & ixUnique) && !d->Fields.IsEmpty())
            IndexFor(this, st, d->Fields, d->Options, d->DescFields, d->CaseInsFields);
    }
    if (!indexFieldNames_.IsEmpty()) {
        // A plain field list has no options: ascending, with letter case respected and duplicates
        // allowed.
        c.index = IndexFor(this, st, indexFieldNames_, 0, "", "");
    } else if (!indexName_.IsEmpty() && !sys::SameTextIC(indexName_.view(), "DEFAULT_ORDER")) {
        TIndexDef* d = indexDefs_.Find(indexName_);
        c.index = IndexFor(this, st, d->Fields, d->Options, d->DescFields, d->CaseInsFields);
    } else {
        c.index = st.DefaultOrder();
    }
    // Range keys are filled by the slots of the index in use, so they mean nothing in another
    // order. Clearing keyRange also makes the next EditRangeKey start with two blank keys.
    c.rangeOn = false;
    c.keyRange = false;
    ++c.viewGen;
}

void TClientDataSet::SetIndexName(const AnsiString& name) {
    if (Active()) {
        CheckBrowseMode();
        // Looked up just for the exception: an unknown name is refused before the present order is
        // given up. On a closed dataset the name is stored unchecked and resolved by SelectOrder
        // on opening.
        if (!name.IsEmpty() && !sys::SameTextIC(name.view(), "DEFAULT_ORDER")) indexDefs_.Find(name);
    }
    indexName_ = name;
    indexFieldNames_ = AnsiString();
    if (Active()) {
        SelectOrder();
        Resync();
    }
}

void TClientDataSet::SetIndexFieldNames(const AnsiString& names) {
    if (Active()) {
        CheckBrowseMode();
        // As in SetIndexName, an unknown field raises here, while the old order is still in place.
        for (const AnsiString& n : Names(names)) FieldByName(n);
    }
    indexFieldNames_ = names;
    indexName_ = AnsiString();
    if (Active()) {
        SelectOrder();
        Resync();
    }
}

int TClientDataSet::IndexFieldCount() const {
    if (!Active()) return 0;
    return static_cast<int>(core().index->slots.size());
}

TField* TClientDataSet::IndexFields(int i) const {
    const Core& c = core();
    // Active() is tested first because the index is read right after it.
    if (!Active() || i < 0 || i >= static_cast<int>(c.index->slots.size())) return nullptr;
    // Slots count from 0 and field numbers from 1, so slot 2 is field number 3.
    return FieldByNumber(c.index->slots[static_cast<size_t>(i)] + 1);
}

void TClientDataSet::EmptyDataSet() {
    if (!Active()) DatabaseError("Cannot perform this operation on a closed dataset", this);
    CheckBrowseMode();
    core().store->Clear();
    // The remembered row count belongs to the old rows; -1 marks it as unknown. The cursor is
    // reset before the event, so listeners already find it on the emptied view.
    core().countCache = -1;
    ResetCursor();
    DataEvent(deDataSetChange);
}

// ---- keys and ranges ----

namespace {

// Writes the values into a blank record in the order of the index fields and returns how many were
// used. Callers compare just that many fields: with index "a;b" and the single value 5, rows match
// on a alone. Values beyond the index fields are ignored, and the default order is refused because
// it offers no key.
int FillKey(Core& c, RecBuf& buf, std::initializer_list<Variant> keys, TComponent* ds) {
    buf.Init(c.L());
    if (c.index->byDefault) DatabaseError("No index currently active", ds);
    int n = 0;
    for (const Variant& v : keys) {
        if (n >= static_cast<int>(c.index->slots.size())) break;
        WriteSlot(c.L(), buf.Ref(), c.index->slots[static_cast<size_t>(n)], v);
        ++n;
    }
    return n;
}

}  // namespace

bool TClientDataSet::FindKey(std::initializer_list<Variant> keys) {
    CheckBrowseMode();
    Core& c = core();
    RecBuf key;
    int n = FillKey(c, key, keys, this);
    // Raised here, whether or not a row is found; MoveToPosition therefore gets false, so that the
    // event does not come twice.
    if (BeforeScroll) BeforeScroll(this);
    size_t hi = c.Hi();
    // Starts at the key's lower position or the start of the range, whichever is later, and
    // follows the run of equal keys. When the filter hides the first match, a later duplicate can
    // still be found; without any match the cursor stays put.
    for (size_t p = std::max(c.Lo(), c.KeyLower(key.Ref(), n)); p < hi; ++p) {
        int32_t id = c.IdAt(p);
        if (c.index->CompareKeys(*c.store, c.store->Ref(id), key.Ref(), n) != 0) break;
        if (c.Accept(this, id)) {
            MoveToPosition(p, false);
            return true;
        }
    }
    return false;
}

void TClientDataSet::FindNearest(std::initializer_list<Variant> keys) {
    CheckBrowseMode();
    Core& c = core();
    RecBuf key;
    int n = FillKey(c, key, keys, this);
    // The first visible row at or after the key, but not before the start of the range.
    size_t p = c.NextVisible(this, std::max(c.Lo(), c.KeyLower(key.Ref(), n))), q;
    if (BeforeScroll) BeforeScroll(this);
    if (p >= c.Hi()) {
        // Nothing visible follows the key, so the last visible row is taken instead. The test of
        // Hi() keeps the unsigned subtraction from wrapping in an empty view. If no row is visible
        // at all, AfterScroll still completes the BeforeScroll already raised.
        if (!c.PrevVisible(this, c.Hi() ? c.Hi() - 1 : 0, q)) {
            if (AfterScroll) AfterScroll(this);
            return;
        }
        p = q;
    }
    MoveToPosition(p, false);
}

void TClientDataSet::SetRange(std::initializer_list<Variant> startKeys, std::initializer_list<Variant> endKeys) {
    CheckBrowseMode();
    Core& c = core();
    // The two ends may use different numbers of fields: start {2020} and end {2020, 6} give counts
    // 1 and 2.
    c.rangeFields[0] = FillKey(c, c.rangeKey[0], startKeys, this);
    c.rangeFields[1] = FillKey(c, c.rangeKey[1], endKeys, this);
    // a later SetRangeStart or SetRangeEnd starts from these keys
    for (int k = 0; k < 2; ++k) c.editKey[k].CopyFrom(c.L(), c.rangeKey[k].Ref());
    c.keyRange = true;
    c.rangeOn = true;
    c.rangeVersion = 0;
    c.countCache = -1;
    // AggregateValue compares this number with the one kept beside its cached value. The store's
    // version does not change with a range, so without this step totals of the former range would
    // be returned.
    ++c.viewGen;
    First();
}

// dsSetKey on the start or end key; the other key stays as the last range left it.
void TClientDataSet::EditRangeKey(bool end) {
    CheckBrowseMode();
    Core& c = core();
    if (c.index->byDefault) DatabaseError("No index currently active", this);
    // Without earlier range keys both are blanked, so nothing stale remains in the other one.
    // Otherwise just the chosen key is: after SetRange({1}, {9}), setting a new end of 5 gives the
    // range 1 to 5.
    if (!c.keyRange) {
        c.editKey[0].Init(c.L());
        c.editKey[1].Init(c.L());
        c.keyRange = true;
    } else {
        c.editKey[end ? 1 : 0].Init(c.L());
    }
    // Records which key is being edited. The keys go to editKey, so a range in force keeps its own
    // rangeKey until ApplyRange.
    c.keyEnd = end;
    SetState(dsSetKey);
}

void TClientDataSet::SetRangeStart() { EditRangeKey(false); }
void TClientDataSet::SetRangeEnd() { EditRangeKey(true); }

void TClientDataSet::ApplyRange() {
    CheckBrowseMode();
    Core& c = core();
    if (!c.keyRange) return;
    for (int k = 0; k < 2; ++k) {
        // Copied rather than moved, so a later SetRangeStart or SetRangeEnd can change one end and
        // keep the other.
        c.rangeKey[k].CopyFrom(c.L(), c.editKey[k].Ref());
        // the leading index fields that were given a value
        int n = 0;
        while (n < static_cast<int>(c.index->slots.size()) && HasValue(c.rangeKey[k].Ref(), c.index->slots[static_cast<size_t>(n)])) ++n;
        // Counting stops at the first index field without a value. With index "a;b;c" and values
        // for a and c the count is 1, and c plays no part.
        c.rangeFields[k] = n;
    }
    c.rangeOn = true;
    c.rangeVersion = 0;
    c.countCache = -1;
    ++c.viewGen;
    First();
}

void TClientDataSet::CancelRange() {
    CheckBrowseMode();
    Core& c = core();
    // Cleared even when no range is applied, so keys that were entered but not applied are
    // forgotten too.
    c.keyRange = false;
    if (!c.rangeOn) return;
    c.rangeOn = false;
    c.countCache = -1;
    ++c.viewGen;
    Resync();
}

bool TClientDataSet::RangeActive() const { return Active() && core().rangeOn; }

// ---- aggregates ----

void TClientDataSet::SetAggregatesActive(bool on) {
    aggregatesActive_ = on;
    if (Active()) DataEvent(deDataSetChange);
}

// Gives Null unless the dataset is open and both the dataset's and the field's switches are on.
// Level 0 covers the visible rows of the whole view and is cached; higher levels depend on the
// current row and are computed on each call.
Variant TClientDataSet::AggregateValue(const TAggregateField* f) const {
    if (!Active() || !aggregatesActive_ || !f->Active) return Variant::Null();
    Core& c = core();
    TClientDataSet* self = const_cast<TClientDataSet*>(this);
    size_t i = 0;
    while (i < static_cast<size_t>(AggFieldCount()) && AggFields(static_cast<int>(i)) != f) ++i;
    // The field's position among the aggregate fields is its index in all the cache arrays.
    if (i >= c.aggExpr.size()) return Variant::Null();
    // Parsed on first use and again when the Expression text has changed, since that is a public
    // member which can be set without notice.
    if (!c.aggExpr[i] || c.aggText[i] != f->Expression) {
        c.aggExpr[i] = ParseExpression(f->Expression, c.L(), true);
        c.aggText[i] = f->Expression;
        c.aggCacheVersion[i] = 0;  // the value of the old expression is no longer good
        if (!c.aggExpr[i]) return Variant::Null();
    }
    std::vector<int32_t> rows;
    size_t lo = c.Lo(), hi = c.Hi();
    if (f->GroupingLevel <= 0) {
        // Both numbers must match: version covers changes of the data, viewGen changes of order or
        // range.
        if (c.aggCacheVersion[i] == c.store->version && c.aggCacheGen[i] == c.viewGen) return c.aggCache[i];
        for (size_t p = lo; p < hi; ++p)
            if (c.Accept(self, c.IdAt(p))) rows.push_back(c.IdAt(p));
        c.aggCache[i] = EvalAggregate(*c.aggExpr[i], *c.store, rows);
        c.aggCacheVersion[i] = c.store->version;
        c.aggCacheGen[i] = c.viewGen;
        return c.aggCache[i];
    } else {
        // the group of the current row in the aggregate's index
        AnsiString ix = f->IndexName.IsEmpty() ? indexName_ : f->IndexName;
        // Rows of a group lie next to each other only in the aggregate's own index, so any other
        // order gives Null.
        if (!sys::SameTextIC(ix.view(), indexName_.view()) || c.index->byDefault) return Variant::Null();
        // curPos is used below to find the group, so it has to be brought in line with the current
        // row first.
        c.SyncPos();
        if (c.curId < 0) return Variant::Null();
        int n = std::min(f->GroupingLevel, static_cast<int>(c.index->slots.size()));
        RecRef cur = c.store->Ref(c.curId);
        size_t a = c.curPos;
        while (a > lo && c.index->CompareKeys(*c.store, c.store->Ref(c.IdAt(a - 1)), cur, n) == 0) --a;
        // The line above has walked back to the start of the group; this loop goes forward to its
        // end. With keys 1, 1, 2, 2, 2, 3 and the cursor at position 3, a becomes 2 and positions
        // 2 to 4 are read. Hidden rows do not end the group, but Accept keeps them out of the
        // result.
        for (size_t p = a; p < hi; ++p) {
            int32_t id = c.IdAt(p);
            if (c.index->CompareKeys(*c.store, c.store->Ref(id), cur, n) != 0) break;
            if (c.Accept(self, id)) rows.push_back(id);
        }
    }
    return EvalAggregate(*c.aggExpr[i], *c.store, rows);
}

// The highest level asked for by the index definition or by an active aggregate on the same index,
// capped at the number of index fields. A definition with 1 and an aggregate with 2 on a
// three-field index give 2.
int TClientDataSet::GroupingLevel() const {
    if (!Active()) return 0;
    int level = 0;
    if (indexFieldNames_.IsEmpty() && indexDefs_.IndexOf(indexName_) >= 0)
        level = indexDefs_.Find(indexName_)->GroupingLevel;
    for (int i = 0; i < AggFieldCount(); ++i) {
        const TAggregateField* f = AggFields(i);
        if (f->Active && f->GroupingLevel > level && sys::SameTextIC(f->IndexName.view(), indexName_.view()))
            level = f->GroupingLevel;
    }
    return std::min(level, IndexFieldCount());
}

// Tells where the current row stands in its group by comparing it with its nearest visible
// neighbours on the first n index fields. A row alone in its group is both first and last, so the
// result is 1 | 4 = 5.
TGroupPosInds TClientDataSet::GetGroupState(int level) const {
    if (!Active() || !aggregatesActive_) return 0;
    if (level > GroupingLevel()) DatabaseError("Grouping level " + AnsiString(level) + " is not supported by the current index", const_cast<TClientDataSet*>(this));
    Core& c = core();
    TClientDataSet* self = const_cast<TClientDataSet*>(this);
    c.SyncPos();
    if (c.curId < 0) return 0;
    int n = std::min(level, static_cast<int>(c.index->slots.size()));
    RecRef cur = c.store->Ref(c.curId);
    size_t q;
    // The order of the tests matters: position 0 must not be decremented, and q holds a position
    // only after PrevVisible has succeeded.
    bool first = c.curPos == 0 || !c.PrevVisible(self, c.curPos - 1, q) ||
                 (n > 0 && c.index->CompareKeys(*c.store, c.store->Ref(c.IdAt(q)), cur, n) != 0);
    size_t p = c.NextVisible(self, c.curPos + 1);
    bool last = p >= c.Hi() || (n > 0 && c.index->CompareKeys(*c.store, c.store->Ref(c.IdAt(p)), cur, n) != 0);
    // At level 0 the whole view is one group, so only its two ends count and no keys are compared.
    if (level <= 0) {
        first = c.curPos == 0 || !c.PrevVisible(self, c.curPos - 1, q);
        last = p >= c.Hi();
    }
    TGroupPosInds r = 0;
    if (first) r |= gbFirst;
    if (last) r |= gbLast;
    if (!first && !last) r |= gbMiddle;
    return r;
}

// ---- data packets ----

TDataPacket TClientDataSet::Data() const {
    TDataPacket p;
    // The packet gets its own copy, so later edits here do not reach it. A closed dataset gives an
    // empty packet.
    if (Active()) p.store_ = core().store->CloneData();
    return p;
}

void TClientDataSet::SetData(const TDataPacket& data) {
    if (data.IsEmpty()) {
        Close();
        return;
    }
    // check the persistent fields against the packet before anything is given up
    const Layout& L = data.store_->L;
    for (int i = 0; i < FieldCount(); ++i) {
        TField* f = Fields(i);
        // Fields that were made from the old data go away with it and need not match the packet;
        // the check is for persistent fields.
        if (f->FieldKind == fkData && !core().dynamicFields.empty()) break;
        if (f->FieldKind == fkData && L.Find(f->FieldName) < 0)
            DatabaseError("Field '" + f->FieldName + "' not found", this);
    }
    // Copied before Close, so a copy that fails leaves the dataset open with its data. The new
    // store is put in place after Close, which drops the old one.
    auto st = data.store_->CloneData();
    Close();
    DefsFromLayout(*FieldDefs(), st->L);
    core().store = st;
    Open();
}

// Writes the mark, the field definitions, the row count and the rows. A row is its rowSize raw
// bytes followed by a 4-byte length and the content for each memo or blob; an empty blob thus adds
// 4 bytes.
void TClientDataSet::SaveToFile(const AnsiString& fileName) const {
    if (!Active()) DatabaseError("Cannot perform this operation on a closed dataset", const_cast<TClientDataSet*>(this));
    const Store& st = *core().store;
    std::string out(kMagic, sizeof kMagic);
    // Numbers are written as they lie in memory, and get32 in LoadFromFile reads them the same
    // way. Any change of the format has to be made on both sides.
    auto put32 = [&](uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); };
    put32(static_cast<uint32_t>(st.L.slots.size()));
    for (const Slot& s : st.L.slots) {
        put32(static_cast<uint32_t>(s.name.Length()));
        out += s.name.str();
        put32(static_cast<uint32_t>(s.type));
        put32(static_cast<uint32_t>(s.size));
        put32(static_cast<uint32_t>(s.required ? 1 : 0));
        put32(static_cast<uint32_t>(s.precision));
    }
    // Rows come from the default order, so the index shown, the range and the filter have no
    // influence on the file.
    const Index* def = st.DefaultOrder();
    put32(static_cast<uint32_t>(def->order.size()));
    for (size_t i = 0; i < def->order.size(); ++i) {
        RecRef r = st.Ref(def->order.at(i));
        out.append(r.data, static_cast<size_t>(st.L.rowSize));
        for (int b = 0; b < st.L.blobCount; ++b) {
            put32(static_cast<uint32_t>(r.blobs[b].Length()));
            out += r.blobs[b].str();
        }
    }
    // a temporary file renamed over the target: a failed save leaves the old file as it was
    if (!sys::AtomicWriteFile(fileName, out)) throw EFCreateError("Cannot create file \"" + fileName + "\"");
}

// Reads the file into a separate store and hands it to SetData at the very end, so a damaged file
// is refused while the present data is still open.
void TClientDataSet::LoadFromFile(const AnsiString& fileName) {
    std::string in;
    if (!sys::ReadFileBytes(fileName, in)) throw EFOpenError("Cannot open file \"" + fileName + "\"");
    size_t p = 0;
    auto bad = [&]() -> void { throw EDBClient("Hibás adatcsomag: "_a + fileName); };
    auto get32 = [&]() {
        // Compares with the bytes left instead of adding to p, so a huge length cannot overflow
        // the sum. p does not pass the end, which keeps the subtraction from wrapping.
        if (in.size() - p < 4) bad();
        uint32_t v;
        std::memcpy(&v, in.data() + p, 4);
        p += 4;
        return v;
    };
    auto getBytes = [&](size_t n) {
        if (in.size() - p < n) bad();
        std::string s = in.substr(p, n);
        p += n;
        return s;
    };
    if (in.size() < sizeof kMagic || std::memcmp(in.data(), kMagic, sizeof kMagic) != 0) bad();
    p = sizeof kMagic;
    TFieldDefs defs;
    uint32_t nf = get32();
    if (nf == 0 || nf > 4096) bad();
    for (uint32_t i = 0; i < nf; ++i) {
        uint32_t len = get32();
        if (len > 1024) bad();
        TFieldDef* d = defs.AddFieldDef();
        d->Name = getBytes(len);
        uint32_t t = get32();
        // Type numbers are stored as the enum's values, from ftString (1) to ftByte (16).
        // Reordering TFieldType would change the meaning of files already saved.
        if (t == ftUnknown || t > ftByte) bad();
        d->DataType = static_cast<TFieldType>(t);
        uint32_t size = get32();
        if (size > 1 << 20) bad();
        d->Size = static_cast<int>(size);
        d->Required = get32() != 0;
        d->Precision = static_cast<int>(get32());
    }
    auto st = std::make_shared<Store>();
    try {
        st->L = LayoutOf(defs);
    } catch (const EDatabaseError&) {
        bad();   // rows too large for the dataset
    }
    uint32_t nr = get32();
    // The row count is held against the bytes left before any row is made: 100 bytes with rows of
    // 30 allow at most 3. The lower bound of 1 avoids a division by zero.
    if (nr > (in.size() - p) / static_cast<size_t>(std::max(st->L.rowSize, 1))) bad();
    RecBuf row;
    row.Init(st->L);
    for (uint32_t i = 0; i < nr; ++i) {
        std::string bytes = getBytes(static_cast<size_t>(st->L.rowSize));
        std::memcpy(row.data.get(), bytes.data(), bytes.size());
        for (const Slot& s : st->L.slots)
            if (s.type == ftString) row.data[s.offset + s.size] = 0;  // texts always end
        // One buffer serves all rows; every blob is overwritten here, so none is carried over from
        // the row before.
        for (int b = 0; b < st->L.blobCount; ++b) row.blobs[b] = getBytes(get32());
        int32_t id = st->NewRow(row.Ref());
        // The file holds the rows in default order, and numbering them from 1 as they are read
        // records that order.
        st->seq[static_cast<size_t>(id)] = i + 1;
    }
    // Bytes left over after the last row mean that the file does not fit its own header.
    if (p != in.size()) bad();
    st->DefaultOrder()->Rebuild(*st);
    TDataPacket packet;
    packet.store_ = st;
    SetData(packet);
}

// ---- clones ----

void TClientDataSet::CloneCursor(TClientDataSet* source, bool reset, bool keepSettings) {
    if (!source || !source->Active()) DatabaseError("Cannot perform this operation on a closed dataset", this);
    Close();
    Core& src = source->core();
    // A reset wins over keepSettings and drops this dataset's own order and filter. With
    // keepSettings alone they stay, and with neither flag the source's are taken. This has to
    // happen before Open, which chooses the index from these settings.
    if (reset) {
        indexName_ = indexFieldNames_ = AnsiString();
        SetFilter("");
        SetFiltered(false);
        OnFilterRecord = nullptr;
    } else if (!keepSettings) {
        indexName_ = source->indexName_;
        indexFieldNames_ = source->indexFieldNames_;
        if (indexDefs_.Count() == 0)
            for (int i = 0; i < source->indexDefs_.Count(); ++i) *indexDefs_.AddIndexDef() = *source->indexDefs_.Items(i);
        SetFilter(source->Filter());
        SetFilterOptions(source->FilterOptions());
        SetFiltered(source->Filtered());
        OnFilterRecord = source->OnFilterRecord;
    }
    DefsFromLayout(*FieldDefs(), src.store->L);
    // The store is shared, not copied as in SetData, so both datasets work on the same rows while
    // each has its own cursor, order and filter.
    core().store = src.store;
    Open();
    Core& c = core();
    // Opening has cleared the range, so it is copied afterwards. The keys fit only the index they
    // were filled for, hence the test that both datasets use the same Index object.
    if (!reset && !keepSettings && src.rangeOn && c.index == src.index) {
        c.rangeOn = true;
        for (int k = 0; k < 2; ++k) {
            c.rangeKey[k].CopyFrom(c.L(), src.rangeKey[k].Ref());
            c.rangeFields[k] = src.rangeFields[k];
        }
        c.rangeVersion = 0;
    }
    src.SyncPos();
    // Row ids mean the same in both datasets because the store is shared. The source's current row
    // is taken over if it lies within this dataset's range and passes its filter; otherwise the
    // cursor is reset.
    if (c.store->Live(src.curId)) {
        size_t pos = c.index->PositionOf(*c.store, src.curId);
        if (pos >= c.Lo() && pos < c.Hi() && c.Accept(this, src.curId)) {
            c.SetCurrent(pos);
            return;
        }
    }
    ResetCursor();
}
