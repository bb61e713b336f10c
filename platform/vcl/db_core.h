// The engine behind TClientDataSet (private to platform/vcl): the row store shared by clones,
// the sorted row-id lists of the indexes, the compiled filter and aggregate expressions, and the
// cursor state of one dataset.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/vcl/dbclient.h"

namespace vcl_detail {

// ---- layout of a stored row: [has-value bits][field data...]; blob fields live beside it ----
struct Slot {
    AnsiString name;
    TFieldType type = ftUnknown;
    int size = 0;    // the field's Size
    int offset = 0;  // of the data in the row
    int width = 0;   // bytes of the data in the row
    int blob = -1;   // blob number for memo and blob fields
    bool required = false;
    int precision = 0;
};

struct Layout {
    std::vector<Slot> slots;
    int nullBytes = 0;
    int rowSize = 0;
    int blobCount = 0;
    int Find(const AnsiString& name) const;  // -1 when absent
    bool SameAs(const Layout& o) const;
};

int NativeWidth(TFieldType type, int size);

// One record: the row bytes and the blob texts.
struct RecRef {
    char* data = nullptr;
    AnsiString* blobs = nullptr;
    explicit operator bool() const { return data != nullptr; }
};

inline bool HasValue(RecRef r, int slot) { return (r.data[slot >> 3] >> (slot & 7)) & 1; }
inline void SetHasValue(RecRef r, int slot, bool on) {
    if (on) r.data[slot >> 3] |= static_cast<char>(1 << (slot & 7));
    else r.data[slot >> 3] &= static_cast<char>(~(1 << (slot & 7)));
}

// An owned record buffer (edit buffer, key buffer, stored row).
struct RecBuf {
    std::unique_ptr<char[]> data;
    std::unique_ptr<AnsiString[]> blobs;
    void Init(const Layout& L);  // all fields null
    void CopyFrom(const Layout& L, RecRef src);
    RecRef Ref() const { return RecRef{data.get(), blobs.get()}; }
    explicit operator bool() const { return data != nullptr; }
};

Variant ReadSlot(const Layout& L, RecRef r, int slot);
// Converts the value to the slot's type; Null or Empty clears it. EConvertError on bad text.
void WriteSlot(const Layout& L, RecRef r, int slot, const Variant& v);
// The dataset's text order: the Hungarian collation (accented letters right after their base
// letter), letter case ignored when ci. TextCompare is 0 for texts of equal weight; TextOrder
// breaks those ties by the bytes, so that it is a total order.
int TextCompare(std::string_view a, std::string_view b, bool ci);
int TextOrder(std::string_view a, std::string_view b, bool ci);
// Whether text begins with prefix: by the collation, ignoring letter case, when ci; else bytes.
bool TextStartsWith(std::string_view text, std::string_view prefix, bool ci);

// <0, 0, >0 for searching: texts by the collation (letter case ignored when caseInsensitive,
// otherwise equal only when their bytes are); blobs and bytes by their bytes.
int CompareSlot(const Slot& s, RecRef a, RecRef b, bool caseInsensitive);
// The same by the total order an index keeps its rows in (texts of equal weight by their bytes).
int OrderSlot(const Slot& s, RecRef a, RecRef b, bool caseInsensitive);
// Text of a string or memo slot (empty when null); numbers as double.
double SlotNumber(const Slot& s, RecRef r);
std::string_view SlotText(const Slot& s, RecRef r);

// ---- row-id lists in blocks, so that inserting into a large list stays cheap ----
class OrderList {
public:
    size_t size() const { return n_; }
    int32_t at(size_t pos) const;
    void insert(size_t pos, int32_t id);
    void erase(size_t pos);
    void clear() { blocks_.clear(); prefix_.clear(); n_ = 0; }
    void assign(const std::vector<int32_t>& ids);
    // The first position whose id is not less than the target (less(id) says "id < target").
    template <class Less>
    size_t lowerBound(Less less) const {
        size_t lo = 0, hi = blocks_.size();
        while (lo < hi) {
            size_t mid = (lo + hi) / 2;
            if (less(blocks_[mid].back())) lo = mid + 1;
            else hi = mid;
        }
        if (lo == blocks_.size()) return n_;
        const auto& b = blocks_[lo];
        size_t off = static_cast<size_t>(std::partition_point(b.begin(), b.end(), less) - b.begin());
        return start(lo) + off;
    }

private:
    static constexpr size_t kBlock = 512;
    size_t start(size_t block) const;
    void locate(size_t pos, size_t& block, size_t& off) const;
    void renumber() const;
    std::vector<std::vector<int32_t>> blocks_;
    mutable std::vector<size_t> prefix_;
    mutable bool dirty_ = true;
    size_t n_ = 0;
};

struct Store;

// An order of the rows: the default order (by the rows' sequence numbers) or by fields.
struct Index {
    bool byDefault = false;
    std::vector<int> slots;
    std::vector<char> desc, ci;
    bool unique = false;
    AnsiString signature;
    OrderList order;

    // Key comparison of two records on the first `fields` fields, for searching: texts of a
    // case-insensitive field match whatever their letter case (CompareSlot).
    int CompareKeys(const Store& st, RecRef a, RecRef b, int fields) const;
    // The same by the index's total order (OrderSlot): where a row stands.
    int OrderKeys(const Store& st, RecRef a, RecRef b, int fields) const;
    // Full order: key, then row id (the sequence number for the default order).
    bool Less(const Store& st, int32_t a, int32_t b) const;
    size_t PositionOf(const Store& st, int32_t id) const;
    void Add(const Store& st, int32_t id);
    void Rebuild(const Store& st);
};

// The rows of one data, shared by the datasets cloned from one another. Rows lie side by side
// in chunks of kChunkRows rows; the first chunk starts small and grows (moving its rows) until
// it is full, later chunks never move. A row id is its place. Deleted rows stay as unused
// places until the data is emptied.
struct Store {
    static constexpr int kChunkShift = 10;
    static constexpr int32_t kChunkRows = 1 << kChunkShift;

    Layout L;
    std::vector<std::unique_ptr<char[]>> chunks;
    std::vector<std::unique_ptr<AnsiString[]>> blobChunks;
    std::vector<double> seq;     // per row: place in the default order
    std::vector<uint8_t> alive;  // per row
    int32_t firstCapacity = 0;   // rows the first chunk has room for
    std::vector<std::unique_ptr<Index>> indexes;  // [0] is the default order
    uint64_t version = 1;
    int live = 0;
    // Differs between stores and after each emptying, so that an old bookmark finds no row.
    uint32_t epoch = 0;

    Store();
    int32_t RowCount() const { return static_cast<int32_t>(seq.size()); }
    RecRef Ref(int32_t id) const {
        size_t c = static_cast<size_t>(id) >> kChunkShift, o = static_cast<size_t>(id) & (kChunkRows - 1);
        return RecRef{chunks[c].get() + o * static_cast<size_t>(L.rowSize),
                      L.blobCount ? blobChunks[c].get() + o * static_cast<size_t>(L.blobCount) : nullptr};
    }
    bool Live(int32_t id) const { return id >= 0 && id < RowCount() && alive[static_cast<size_t>(id)]; }
    // A new place holding rec (not yet in any order).
    int32_t NewRow(RecRef rec);
    Index* DefaultOrder() const { return indexes[0].get(); }
    Index* GetIndex(const std::vector<int>& slots, const std::vector<char>& desc, const std::vector<char>& ci,
                    bool unique);
    // Raises EDBClient "Key violation." when a unique index holds another row with rec's key.
    void CheckUnique(RecRef rec, int32_t self) const;
    // New row from rec before the row `before` of the default order (-1: at the end).
    int32_t AddRow(RecRef rec, int32_t before);
    void UpdateRow(int32_t id, RecRef rec);
    void DeleteRow(int32_t id);
    void Clear();
    std::shared_ptr<Store> CloneData() const;
};

// ---- expressions of filters and aggregates ----
struct Expr {
    enum Kind { Const, FieldRef, Not, And, Or, Cmp, IsNull, Arith, Neg, Agg };
    Kind kind = Const;
    int op = 0;  // Cmp: 0 = 1 <> 2 < 3 > 4 <= 5 >=; Arith: + - * /; Agg: 0 sum 1 count 2 min 3 max 4 avg
    Variant value;
    int slot = -1;
    bool negate = false;   // IsNull: "is not null"
    bool partial = false;  // Cmp with a text ending in '*'
    int depth = 1;         // of the tree below and including this node
    std::unique_ptr<Expr> a, b;
};

struct Evaluator {
    const Store* st = nullptr;
    TFilterOptions options = 0;
    Variant Eval(const Expr& e, RecRef r) const;
    bool Test(const Expr& e, RecRef r) const;
};

// Parses a filter or aggregate expression; EDatabaseError on a syntax error or unknown field.
std::unique_ptr<Expr> ParseExpression(const AnsiString& text, const Layout& L, bool aggregates);
// Value of an aggregate expression over the given rows.
Variant EvalAggregate(const Expr& e, const Store& st, const std::vector<int32_t>& rows);

// ---- one dataset's cursor on the data ----
struct Core {
    std::shared_ptr<Store> store;
    Index* index = nullptr;  // the order of the view
    // position
    int32_t curId = -1;
    size_t curPos = 0;
    uint64_t posVersion = 0;
    // range: the applied keys, and the keys being entered in dsSetKey (applied by ApplyRange, so
    // that entering keys leaves the range in force as it is)
    bool rangeOn = false;
    RecBuf rangeKey[2];
    int rangeFields[2] = {0, 0};
    size_t rangeLo = 0, rangeHi = 0;
    uint64_t rangeVersion = 0;
    RecBuf editKey[2];
    bool keyEnd = false;  // dsSetKey edits editKey[keyEnd]
    bool keyRange = false;  // editKey holds the keys of the last range entered
    // filter
    std::unique_ptr<Expr> filter;
    uint64_t filterGen = 1;
    int countCache = -1;
    uint64_t countVersion = 0, countFilterGen = 0;
    // editing
    RecBuf edit;
    int32_t editId = -1;     // the row being edited; -1 while inserting
    uint32_t editEpoch = 0;  // the data's epoch when the edit began
    int32_t insertBefore = -1;  // default-order neighbour of a row being inserted
    // records used while filtering and calculating
    RecRef temp;
    // another row shown in place of the current one (SetDisplayRecNo); the last place found for
    // a view number, so that a filtered view is walked from the row drawn before
    int32_t peekId = -1;
    int peekRecNo = 0;
    int walkRecNo = 0;
    size_t walkPos = 0;
    uint64_t walkVersion = 0, walkGen = 0;
    // calculated and lookup values of the current record
    std::vector<Variant> calc;
    int32_t calcFor = -3;   // row id; -2 the edit buffer; -3 none
    bool calculating = false;
    int calcCount = 0;

    std::vector<TField*> dynamicFields;  // created from the data's structure, freed on close
    std::vector<std::unique_ptr<Expr>> aggExpr;  // per aggregate field, parsed on first use
    std::vector<AnsiString> aggText;
    // whole-view aggregate values, valid while the data version and the view stay the same
    std::vector<Variant> aggCache;
    std::vector<uint64_t> aggCacheVersion, aggCacheGen;
    uint64_t viewGen = 1;  // changes with the filter, the order and the range
    uint64_t calcVersion = 0;

    const Layout& L() const { return store->L; }
    RecRef ActiveRec(TDataSetState state);
    size_t Lo();  // range start in the index
    size_t Hi();
    void SyncPos();
    bool Accept(TDataSet* ds, int32_t id);  // filter only
    // Position of the first visible row at or after pos (Hi() when none), or at or before pos.
    size_t NextVisible(TDataSet* ds, size_t pos);
    bool PrevVisible(TDataSet* ds, size_t pos, size_t& out);
    int32_t IdAt(size_t pos) const { return index->order.at(pos); }
    void SetCurrent(size_t pos) {
        curPos = pos;
        curId = pos < index->order.size() ? IdAt(pos) : -1;
        posVersion = store->version;
    }
    void FilterChanged() { ++filterGen; ++viewGen; countCache = -1; }
    // The row is still stored (and, for an edit, the data was not emptied since the edit began,
    // so that the place holds no newer row).
    bool RowStillThere(int32_t id, bool editing) const {
        return store->Live(id) && (!editing || store->epoch == editEpoch);
    }
    // Lower/upper bound of a key (first `fields` index fields) in the index.
    size_t KeyLower(RecRef key, int fields) const;
    size_t KeyUpper(RecRef key, int fields) const;
};

}  // namespace vcl_detail
