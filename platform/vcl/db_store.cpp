// Row store, row layout and indexes of the in-memory dataset.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/sys/collation.h"
#include "platform/sys/datetime.h"
#include "platform/sys/format.h"
#include "platform/vcl/db_core.h"

namespace vcl_detail {

// Bytes a field takes in the fixed part of a row. The widths must match the types that ReadSlot
// and WriteSlot copy, such as two bytes for a Boolean. Memo and blob fields fall to the default 0,
// as their contents live in the separate blobs array.
int NativeWidth(TFieldType type, int size) {
    switch (type) {
    // One byte more than the size, for the terminating zero that ReadSlot relies on: size 10 takes
    // 11 bytes.
    case ftString: return size + 1;
    case ftSmallint: case ftWord: case ftBoolean: return 2;
    case ftByte: return 1;
    case ftInteger: return 4;
    case ftLargeint: case ftFloat: case ftCurrency: case ftBCD: case ftDate: case ftTime: case ftDateTime: return 8;
    case ftBytes: return size;
    default: return 0;
    }
}

int Layout::Find(const AnsiString& name) const {
    for (size_t i = 0; i < slots.size(); ++i)
        if (sys::SameTextIC(slots[i].name.view(), name.view())) return static_cast<int>(i);
    return -1;
}

// Order matters: the same fields in another order make a different layout.
bool Layout::SameAs(const Layout& o) const {
    if (slots.size() != o.slots.size()) return false;
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i].type != o.slots[i].type || slots[i].size != o.slots[i].size ||
            !sys::SameTextIC(slots[i].name.view(), o.slots[i].name.view()))
            return false;
    return true;
}

void RecBuf::Init(const Layout& L) {
    // The trailing () zeroes the bytes, so a new record starts blank. At least one byte is
    // allocated, so data is non-null even for an empty layout and CopyFrom can take it as the sign
    // of an initialised buffer.
    data.reset(new char[static_cast<size_t>(std::max(L.rowSize, 1))]());
    blobs.reset(L.blobCount ? new AnsiString[static_cast<size_t>(L.blobCount)] : nullptr);
}

void RecBuf::CopyFrom(const Layout& L, RecRef src) {
    // An existing buffer is reused without a size check, so a RecBuf must stay with layouts of the
    // same row size and blob count.
    if (!data) Init(L);
    std::memcpy(data.get(), src.data, static_cast<size_t>(L.rowSize));
    for (int i = 0; i < L.blobCount; ++i) blobs[i] = src.blobs[i];
}

namespace {

template <class T>
T Get(const char* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
template <class T>
void Put(char* p, T v) {
    std::memcpy(p, &v, sizeof v);
}

[[noreturn]] void RangeError(const Slot& s, const AnsiString& value) {
    throw EDatabaseError(value + " is not a valid value for field '" + s.name + "'. The allowed range is " +
                         (s.type == ftSmallint ? "-32768 to 32767" : s.type == ftWord ? "0 to 65535" : "0 to 255"));
}

int64_t IntegerOf(const Slot& s, const Variant& v) {
    if (v.IsString()) {
        return StrToInt64(v.AsString().Trim());
    }
    return v.AsInt64();
}

double FloatOf(const Variant& v) {
    if (v.IsString()) return StrToFloat(v.AsString().Trim());
    return v.AsDouble();
}

double DateOf(const Slot& s, const Variant& v) {
    if (v.IsString()) {
        AnsiString t = v.AsString().Trim();
        if (s.type == ftDate) return static_cast<double>(StrToDate(t));
        if (s.type == ftTime) return static_cast<double>(StrToTime(t));
        return static_cast<double>(StrToDateTime(t));
    }
    return v.AsDate();
}

}  // namespace

Variant ReadSlot(const Layout& L, RecRef r, int slot) {
    if (!r || !HasValue(r, slot)) return Variant::Null();
    const Slot& s = L.slots[static_cast<size_t>(slot)];
    const char* p = r.data + s.offset;
    switch (s.type) {
    case ftString: return AnsiString(p);
    case ftSmallint: return Variant(static_cast<int>(Get<int16_t>(p)));
    case ftWord: return Variant(static_cast<int>(Get<uint16_t>(p)));
    case ftByte: return Variant(static_cast<int>(static_cast<uint8_t>(*p)));
    case ftInteger: return Variant(static_cast<int>(Get<int32_t>(p)));
    case ftLargeint: return Variant(static_cast<long long>(Get<int64_t>(p)));
    case ftBoolean: return Variant(Get<uint16_t>(p) != 0);
    // a currency field keeps its double; only the BCD field holds the 4-decimal currency type
    case ftFloat: case ftCurrency: return Variant(Get<double>(p));
    case ftBCD: return Variant::FromCurrency(Get<double>(p));
    case ftDate: case ftTime: case ftDateTime: return Variant::FromDate(Get<double>(p));
    // Takes the full size, zero padding included, since binary data may hold zero bytes where a C
    // string would end.
    case ftBytes: return AnsiString(p, s.size);
    case ftMemo: case ftBlob: return r.blobs[s.blob];
    default: return Variant::Null();
    }
}

// Converts v to the slot's type and stores it. The range checks come before the store, so a
// refused number leaves the old value and its flag as they were.
void WriteSlot(const Layout& L, RecRef r, int slot, const Variant& v) {
    const Slot& s = L.slots[static_cast<size_t>(slot)];
    char* p = r.data + s.offset;
    if (v.IsNull() || v.IsEmpty()) {
        SetHasValue(r, slot, false);
        if (s.width) std::memset(p, 0, static_cast<size_t>(s.width));
        if (s.blob >= 0) r.blobs[s.blob] = AnsiString();
        return;
    }
    switch (s.type) {
    case ftString: {
        // An empty text is no value, as in the class library's client datasets.
        AnsiString t = v.AsString();
        std::memset(p, 0, static_cast<size_t>(s.width));
        // Longer text is cut without an error: with size 5, "abcdefg" is kept as "abcde". The
        // cleared buffer already supplies the terminating zero.
        int n = std::min(t.Length(), s.size);
        std::memcpy(p, t.c_str(), static_cast<size_t>(n));
        SetHasValue(r, slot, n > 0);
        return;
    }
    case ftSmallint: {
        int64_t x = IntegerOf(s, v);
        if (x < -32768 || x > 32767) RangeError(s, AnsiString(static_cast<long long>(x)));
        Put<int16_t>(p, static_cast<int16_t>(x));
        break;
    }
    case ftWord: {
        int64_t x = IntegerOf(s, v);
        if (x < 0 || x > 65535) RangeError(s, AnsiString(static_cast<long long>(x)));
        Put<uint16_t>(p, static_cast<uint16_t>(x));
        break;
    }
    case ftByte: {
        int64_t x = IntegerOf(s, v);
        if (x < 0 || x > 255) RangeError(s, AnsiString(static_cast<long long>(x)));
        *p = static_cast<char>(x);
        break;
    }
    case ftInteger: {
        int64_t x = IntegerOf(s, v);
        if (x < std::numeric_limits<int32_t>::min() || x > std::numeric_limits<int32_t>::max())
            throw EConvertError("'" + AnsiString(static_cast<long long>(x)) + "' is not a valid integer value");
        Put<int32_t>(p, static_cast<int32_t>(x));
        break;
    }
    case ftLargeint: Put<int64_t>(p, IntegerOf(s, v)); break;
    case ftBoolean: {
        bool b = v.IsString() ? StrToBool(v.AsString().Trim()) : v.AsBoolean();
        Put<uint16_t>(p, b ? 1 : 0);
        break;
    }
    case ftFloat: case ftCurrency: Put<double>(p, FloatOf(v)); break;
    // Rounds to four decimals: 1.23456 becomes 12345.6, then 12346, then 1.2346.
    case ftBCD: Put<double>(p, std::round(FloatOf(v) * 10000.0) / 10000.0); break;
    case ftDate: Put<double>(p, std::floor(DateOf(s, v))); break;
    // Keeps the fraction of the day, and floor keeps it non-negative: 2.25 gives 0.25 and -0.25
    // gives 0.75.
    case ftTime: { double d = DateOf(s, v); Put<double>(p, d - std::floor(d)); break; }
    case ftDateTime: Put<double>(p, DateOf(s, v)); break;
    case ftBytes: {
        AnsiString t = v.AsString();
        // Shorter data is padded with zeros. Unlike in a string slot, empty input still counts as
        // a value, because the flag is set at the end.
        std::memset(p, 0, static_cast<size_t>(s.width));
        std::memcpy(p, t.c_str(), static_cast<size_t>(std::min(t.Length(), s.size)));
        break;
    }
    case ftMemo: case ftBlob: {
        AnsiString t = v.AsString();
        r.blobs[s.blob] = t;
        SetHasValue(r, slot, !t.IsEmpty());
        return;
    }
    default: return;
    }
    SetHasValue(r, slot, true);
}

// The view points into the record itself, so it is valid only until that record is changed or
// freed.
std::string_view SlotText(const Slot& s, RecRef r) {
    const char* p = r.data + s.offset;
    if (s.type == ftString) return std::string_view(p, strnlen(p, static_cast<size_t>(s.size)));
    if (s.type == ftBytes) return std::string_view(p, static_cast<size_t>(s.size));
    if (s.blob >= 0) return r.blobs[s.blob].view();
    return {};
}

double SlotNumber(const Slot& s, RecRef r) {
    const char* p = r.data + s.offset;
    switch (s.type) {
    case ftSmallint: return Get<int16_t>(p);
    case ftWord: return Get<uint16_t>(p);
    case ftByte: return static_cast<uint8_t>(*p);
    case ftInteger: return Get<int32_t>(p);
    // A double cannot hold every integer above 2^53, so CompareValues compares ftLargeint as
    // integers instead of coming here.
    case ftLargeint: return static_cast<double>(Get<int64_t>(p));
    case ftBoolean: return Get<uint16_t>(p) ? 1 : 0;
    case ftFloat: case ftCurrency: case ftBCD: case ftDate: case ftTime: case ftDateTime: return Get<double>(p);
    default: return 0;
    }
}

namespace {

int Sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

// The collation of texts that are not zero-terminated: the first characters both have, then
// the shorter text first (the collation compares character by character).
int Collate(std::string_view a, std::string_view b, bool ci) {
    size_t n = std::min(a.size(), b.size());
    if (n > 0) {
        int r = sys::HungarianCountryTable().compare(a.data(), b.data(), static_cast<int>(std::min<size_t>(n, INT32_MAX)), ci);
        if (r) return r;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// total asks for an order that tells apart texts the collation calls equal. Without it, a
// case-insensitive comparison lets "abc" and "ABC" match; with it, the bytes decide. A
// case-sensitive comparison uses the byte tie-break either way.
int CompareText(const Slot& s, RecRef a, RecRef b, bool ci, bool total) {
    std::string_view x = SlotText(s, a), y = SlotText(s, b);
    if (s.type == ftString || s.type == ftMemo) {
        if (ci && !total) return TextCompare(x, y, true);
        return TextOrder(x, y, ci);
    }
    if (ci) return sys::CompareIC(x, y);
    return Sign(x.compare(y));
}

int CompareValues(const Slot& s, RecRef a, RecRef b, bool ci, bool total) {
    switch (s.type) {
    case ftString: case ftMemo: case ftBlob: case ftBytes: return CompareText(s, a, b, ci, total);
    case ftInteger: {
        int32_t x = Get<int32_t>(a.data + s.offset), y = Get<int32_t>(b.data + s.offset);
        return x < y ? -1 : x > y;
    }
    case ftLargeint: {
        int64_t x = Get<int64_t>(a.data + s.offset), y = Get<int64_t>(b.data + s.offset);
        return x < y ? -1 : x > y;
    }
    default: {
        double x = SlotNumber(s, a), y = SlotNumber(s, b);
        return x < y ? -1 : x > y;
    }
    }
}

}  // namespace

int TextCompare(std::string_view a, std::string_view b, bool ci) { return Collate(a, b, ci); }

// Collation first, then the raw bytes, so 0 comes back only for identical texts.
int TextOrder(std::string_view a, std::string_view b, bool ci) {
    if (int r = Collate(a, b, ci)) return r;
    return Sign(a.compare(b));
}

bool TextStartsWith(std::string_view text, std::string_view prefix, bool ci) {
    if (prefix.size() > text.size()) return false;
    if (prefix.empty()) return true;
    if (!ci) return text.substr(0, prefix.size()) == prefix;
    return Collate(text.substr(0, prefix.size()), prefix, true) == 0;
}

int CompareSlot(const Slot& s, RecRef a, RecRef b, bool ci) { return CompareValues(s, a, b, ci, false); }

int OrderSlot(const Slot& s, RecRef a, RecRef b, bool ci) { return CompareValues(s, a, b, ci, true); }

// ---- OrderList ----

void OrderList::renumber() const {
    // prefix_[i] is the position of block i's first id, and one extra entry holds the total:
    // blocks of 3 and 2 ids give 0, 3, 5. It is a cache, so const readers rebuild it when an edit
    // has set dirty_.
    prefix_.resize(blocks_.size() + 1);
    size_t acc = 0;
    for (size_t i = 0; i < blocks_.size(); ++i) {
        prefix_[i] = acc;
        acc += blocks_[i].size();
    }
    prefix_[blocks_.size()] = acc;
    dirty_ = false;
}

size_t OrderList::start(size_t block) const {
    if (dirty_) renumber();
    return prefix_[block];
}

// Expects pos below the size. With prefix_ 0, 3, 5 and pos 4, mid 1 starts at 3, so the search
// ends with block 1 and offset 1.
void OrderList::locate(size_t pos, size_t& block, size_t& off) const {
    if (dirty_) renumber();
    // the last block whose start is <= pos
    size_t lo = 0, hi = blocks_.size();
    while (hi - lo > 1) {
        size_t mid = (lo + hi) / 2;
        if (prefix_[mid] <= pos) lo = mid;
        else hi = mid;
    }
    block = lo;
    off = pos - prefix_[lo];
}

int32_t OrderList::at(size_t pos) const {
    size_t b, o;
    locate(pos, b, o);
    return blocks_[b][o];
}

void OrderList::insert(size_t pos, int32_t id) {
    if (blocks_.empty()) {
        blocks_.emplace_back();
        blocks_.back().reserve(kBlock);
    }
    size_t b, o;
    // An append goes straight to the last block without locate, so a run of appends does not
    // rebuild prefix_ each time.
    if (pos >= n_) {
        b = blocks_.size() - 1;
        o = blocks_[b].size();
    } else {
        locate(pos, b, o);
    }
    auto& blk = blocks_[b];
    blk.insert(blk.begin() + static_cast<long>(o), id);
    ++n_;
    // A block that reaches twice kBlock is split into two halves, which bounds how many ids an
    // insert has to shift. Inserting into blocks_ invalidates blk, so nothing may use it past this
    // point.
    if (blk.size() >= 2 * kBlock) {
        std::vector<int32_t> tail(blk.begin() + static_cast<long>(kBlock), blk.end());
        blk.resize(kBlock);
        blocks_.insert(blocks_.begin() + static_cast<long>(b) + 1, std::move(tail));
    }
    dirty_ = true;
}

void OrderList::erase(size_t pos) {
    size_t b, o;
    locate(pos, b, o);
    auto& blk = blocks_[b];
    blk.erase(blk.begin() + static_cast<long>(o));
    // Empty blocks are removed, so block starts stay distinct and locate lands on a block that
    // holds the position.
    if (blk.empty()) blocks_.erase(blocks_.begin() + static_cast<long>(b));
    --n_;
    dirty_ = true;
}

void OrderList::assign(const std::vector<int32_t>& ids) {
    blocks_.clear();
    for (size_t i = 0; i < ids.size(); i += kBlock) {
        size_t e = std::min(ids.size(), i + kBlock);
        blocks_.emplace_back(ids.begin() + static_cast<long>(i), ids.begin() + static_cast<long>(e));
    }
    n_ = ids.size();
    dirty_ = true;
}

// ---- Index ----

namespace {

// Compares the first key fields of the index, as many as fields says. A missing value sorts below
// any value and equals another missing one; a descending field reverses this too, putting missing
// values last.
int CompareRecords(const Index& ix, const Store& st, RecRef a, RecRef b, int fields, bool total) {
    for (int i = 0; i < fields && i < static_cast<int>(ix.slots.size()); ++i) {
        int sl = ix.slots[static_cast<size_t>(i)];
        bool ha = HasValue(a, sl), hb = HasValue(b, sl);
        int c;
        if (!ha || !hb) c = ha == hb ? 0 : (ha ? 1 : -1);
        else c = CompareValues(st.L.slots[static_cast<size_t>(sl)], a, b, ix.ci[static_cast<size_t>(i)], total);
        if (c) return ix.desc[static_cast<size_t>(i)] ? -c : c;
    }
    return 0;
}

}  // namespace

int Index::CompareKeys(const Store& st, RecRef a, RecRef b, int fields) const {
    return CompareRecords(*this, st, a, b, fields, false);
}

int Index::OrderKeys(const Store& st, RecRef a, RecRef b, int fields) const {
    return CompareRecords(*this, st, a, b, fields, true);
}

// Ties are broken by row id, so no two rows of a keyed index compare equal and each has exactly
// one place, which PositionOf depends on.
bool Index::Less(const Store& st, int32_t a, int32_t b) const {
    if (byDefault) return st.seq[static_cast<size_t>(a)] < st.seq[static_cast<size_t>(b)];
    int c = OrderKeys(st, st.Ref(a), st.Ref(b), static_cast<int>(slots.size()));
    if (c) return c < 0;
    return a < b;
}

// Gives the row's place if it is in the index, or the place where it belongs if not. A row already
// in the index must still have the key values and seq it was added with, or the search misses it.
size_t Index::PositionOf(const Store& st, int32_t id) const {
    return order.lowerBound([&](int32_t x) { return Less(st, x, id); });
}

void Index::Add(const Store& st, int32_t id) { order.insert(PositionOf(st, id), id); }

void Index::Rebuild(const Store& st) {
    std::vector<int32_t> ids;
    ids.reserve(static_cast<size_t>(st.live));
    for (int32_t i = 0; i < st.RowCount(); ++i)
        if (st.alive[static_cast<size_t>(i)]) ids.push_back(i);
    std::stable_sort(ids.begin(), ids.end(), [&](int32_t a, int32_t b) { return Less(st, a, b); });
    order.assign(ids);
}

// ---- Store ----

static uint32_t NextEpoch() {
    // One counter serves the whole process, so a new store and a cleared one each get a fresh
    // number. Being atomic, it can be used from several threads.
    static std::atomic<uint32_t> counter{0};
    return ++counter;
}

Store::Store() : epoch(NextEpoch()) {
    auto def = std::make_unique<Index>();
    def->byDefault = true;
    def->signature = "DEFAULT_ORDER";
    indexes.push_back(std::move(def));
}

Index* Store::GetIndex(const std::vector<int>& slots, const std::vector<char>& desc, const std::vector<char>& ci,
                       bool unique) {
    // The signature names slot, direction and case rule of each key field: slot 2 ascending
    // ignoring case, then slot 0 descending, gives "2AI;0DS;". Callers asking for the same key
    // share one index.
    AnsiString sig;
    for (size_t i = 0; i < slots.size(); ++i)
        sig.cat_sprintf("%d%c%c;", slots[i], desc[i] ? 'D' : 'A', ci[i] ? 'I' : 'S');
    for (auto& ix : indexes)
        if (ix->signature == sig) {
            // A later caller that does not ask for uniqueness must not lift the rule for an
            // earlier one.
            ix->unique = ix->unique || unique;
            return ix.get();
        }
    auto ix = std::make_unique<Index>();
    ix->slots = slots;
    ix->desc = desc;
    ix->ci = ci;
    ix->unique = unique;
    ix->signature = sig;
    ix->Rebuild(*this);
    // The vector owns the index through a unique_ptr, so pointers handed out earlier survive its
    // growth.
    indexes.push_back(std::move(ix));
    return indexes.back().get();
}

void Store::CheckUnique(RecRef rec, int32_t self) const {
    for (auto& ix : indexes) {
        if (!ix->unique) continue;
        int n = static_cast<int>(ix->slots.size());
        size_t pos = ix->order.lowerBound(
            [&](int32_t x) { return ix->CompareKeys(*this, Ref(x), rec, n) < 0; });
        for (; pos < ix->order.size(); ++pos) {
            int32_t id = ix->order.at(pos);
            if (ix->CompareKeys(*this, Ref(id), rec, n) != 0) break;
            // A row being updated is still in the index under its old key and must not clash with
            // itself.
            if (id != self) throw EDBClient("Key violation.");
        }
    }
}

// Stores a copy of rec under the next id and leaves the indexes alone, with seq at 0: the caller
// has to set seq before the default order sees the row. rec must not point into this store's first
// chunk, which may be replaced before the copy is made.
int32_t Store::NewRow(RecRef rec) {
    int32_t id = RowCount();
    size_t c = static_cast<size_t>(id) >> kChunkShift;
    size_t rowBytes = static_cast<size_t>(std::max(L.rowSize, 1)), nb = static_cast<size_t>(L.blobCount);
    // The capacity goes 16, 32 and so on, capped at kChunkRows; later chunks have full size from
    // the start.
    if (c == 0 && id >= firstCapacity) {
        // a small dataset takes little room: the first chunk doubles as it fills
        int32_t cap = std::min(kChunkRows, std::max<int32_t>(16, firstCapacity * 2));
        std::unique_ptr<char[]> data(new char[static_cast<size_t>(cap) * rowBytes]());
        std::unique_ptr<AnsiString[]> blobs(nb ? new AnsiString[static_cast<size_t>(cap) * nb] : nullptr);
        if (!chunks.empty()) {
            // The bytes can be copied as a block, but the strings must be moved one by one.
            // References into the old chunk are dead after this.
            std::memcpy(data.get(), chunks[0].get(), static_cast<size_t>(firstCapacity) * rowBytes);
            for (size_t i = 0; i < static_cast<size_t>(firstCapacity) * nb; ++i) blobs[i] = std::move(blobChunks[0][i]);
            chunks[0] = std::move(data);
            blobChunks[0] = std::move(blobs);
        } else {
            chunks.push_back(std::move(data));
            blobChunks.push_back(std::move(blobs));
        }
        firstCapacity = cap;
    } else if (c >= chunks.size()) {
        chunks.emplace_back(new char[static_cast<size_t>(kChunkRows) * rowBytes]());
        blobChunks.emplace_back(nb ? new AnsiString[static_cast<size_t>(kChunkRows) * nb] : nullptr);
    }
    seq.push_back(0);
    alive.push_back(1);
    RecRef r = Ref(id);
    std::memcpy(r.data, rec.data, static_cast<size_t>(L.rowSize));
    for (int i = 0; i < L.blobCount; ++i) r.blobs[i] = rec.blobs[i];
    ++live;
    return id;
}

// Adds the row in front of before, or at the end when before is negative or not live. The place in
// the default order is a double in seq, so a row fits between two others without renumbering:
// between 1 and 2 it gets 1.5.
int32_t Store::AddRow(RecRef rec, int32_t before) {
    int32_t id = NewRow(rec);
    Index* def = DefaultOrder();
    size_t n = def->order.size();
    double& mine = seq[static_cast<size_t>(id)];
    if (before < 0 || !Live(before) || n == 0) {
        mine = n ? seq[static_cast<size_t>(def->order.at(n - 1))] + 1 : 1;
    } else {
        size_t pos = def->PositionOf(*this, before);
        double hi = seq[static_cast<size_t>(before)];
        // In front of the first row there is no lower neighbour, so one is assumed two below and
        // mid comes out as hi - 1.
        double lo = pos ? seq[static_cast<size_t>(def->order.at(pos - 1))] : hi - 2;
        double mid = (lo + hi) / 2;
        // Repeated halving ends when no double lies strictly between the neighbours. Renumbering
        // gives 2, 4, 6, so a row in front of the third gets 5. The relative order does not
        // change, so def->order stays sorted.
        if (!(mid > lo && mid < hi)) {
            // the gap is used up: number the default order anew
            for (size_t i = 0; i < n; ++i) seq[static_cast<size_t>(def->order.at(i))] = 2.0 * static_cast<double>(i + 1);
            mid = seq[static_cast<size_t>(before)] - 1;
        }
        seq[static_cast<size_t>(id)] = mid;
    }
    for (auto& ix : indexes) ix->Add(*this, id);
    ++version;
    return id;
}

void Store::UpdateRow(int32_t id, RecRef rec) {
    RecRef old = Ref(id);
    std::vector<Index*> moved;
    for (auto& ix : indexes) {
        if (ix->byDefault) continue;
        // Any change of the index's order moves the row, also one of letter case only.
        if (ix->OrderKeys(*this, old, rec, static_cast<int>(ix->slots.size())) != 0) {
            // The entry is found by its old values, so it must be erased before the record is
            // overwritten and added again after. Where the key order is unchanged, the row's place
            // is too, and the index is left alone.
            ix->order.erase(ix->PositionOf(*this, id));
            moved.push_back(ix.get());
        }
    }
    std::memcpy(old.data, rec.data, static_cast<size_t>(L.rowSize));
    for (int i = 0; i < L.blobCount; ++i) old.blobs[i] = rec.blobs[i];
    for (Index* ix : moved) ix->Add(*this, id);
    ++version;
}

void Store::DeleteRow(int32_t id) {
    // Must come before the record is wiped, since PositionOf compares its key values.
    for (auto& ix : indexes) ix->order.erase(ix->PositionOf(*this, id));
    RecRef r = Ref(id);
    std::memset(r.data, 0, static_cast<size_t>(L.rowSize));
    for (int i = 0; i < L.blobCount; ++i) r.blobs[i] = AnsiString();
    alive[static_cast<size_t>(id)] = 0;
    --live;
    ++version;
}

void Store::Clear() {
    chunks.clear();
    blobChunks.clear();
    firstCapacity = 0;
    // Ids start again at 0 after this, so the new epoch sets them apart from ids handed out
    // before.
    epoch = NextEpoch();
    seq.clear();
    alive.clear();
    live = 0;
    for (auto& ix : indexes) ix->order.clear();
    ++version;
}

// Copies the live rows in default order, so the copy has ids 0, 1, 2 without gaps and seq 1, 2, 3.
// Indexes other than the default one are not carried over.
std::shared_ptr<Store> Store::CloneData() const {
    auto s = std::make_shared<Store>();
    s->L = L;
    const Index* def = DefaultOrder();
    for (size_t i = 0; i < def->order.size(); ++i) {
        int32_t id = s->NewRow(Ref(def->order.at(i)));
        s->seq[static_cast<size_t>(id)] = static_cast<double>(i + 1);
    }
    // NewRow does not touch the indexes, so the default order is built here in one go.
    s->DefaultOrder()->Rebuild(*s);
    return s;
}

}  // namespace vcl_detail
