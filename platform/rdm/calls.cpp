// The record, key and set calls of the record engine, and the key order. The stored data is
// reached through the task's store (storage.h).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <string_view>
#include <type_traits>
#include <unordered_map>

#include "platform/rdm/engine_util.h"

namespace rdm::impl {

// The new record's writes one by one, the unique keys checked first.
int Storage::insertNew(Db& d, int ri, const std::string& data, const std::vector<NewKey>& keys, long long& slot,
                       bool& duplicate) {
    duplicate = false;
    int st = S_OKAY;
    for (const NewKey& n : keys) {
        if (!n.k->unique) continue;
        if ((st = keyTaken(d, *n.k, n.sk, 0, duplicate)) != S_OKAY || duplicate) return st;
    }
    if ((st = recordInsert(d, ri, data, slot)) != S_OKAY || slot > 0xFFFFFF) return st;
    const DB_ADDR a = (static_cast<DB_ADDR>(ri) << 24) | static_cast<DB_ADDR>(slot);
    for (const NewKey& n : keys)
        if ((st = keyInsert(d, *n.k, n.sk, a, n.key)) != S_OKAY) return st;
    return S_OKAY;
}

int Storage::keyStore(Db& d, const KeyInfo& k, const std::string& sk, DB_ADDR dba, const std::string& key, bool& had,
                      bool& taken) {
    taken = false;
    int st = keyHas(d, k, sk, dba);
    had = st == S_OKAY;
    if (st != S_NOTFOUND) return st;
    if (k.unique && ((st = keyTaken(d, k, sk, dba, taken)) != S_OKAY || taken)) return st;
    return keyInsert(d, k, sk, dba, key);
}

int Storage::setConnect(Db& d, const SetInfo& si, DB_ADDR member, DB_ADDR owner, const std::string& sk, bool first,
                        long long step, long long& pos, bool& owned) {
    DB_ADDR o = 0;
    std::string osk;
    long long opos = 0;
    int st = memberRow(d, si, member, o, osk, opos);
    owned = st == S_OKAY;
    if (st != S_NOTFOUND) return st;
    long long lo = 0, hi = 0;
    bool any = false;
    if ((st = minMaxPos(d, si, owner, any, lo, hi)) != S_OKAY) return st;
    pos = !any ? 0 : first ? lo - step : hi + step;
    return setInsert(d, si, member, owner, sk, pos);
}

namespace {

// ---- key order -----------------------------------------------------------------------------
//
// Keys and sort orders are stored as sort bytes whose plain byte order (memcmp, the store's order
// of BLOB values) is the key order, so that any tool reads and checks the tables: each part in
// turn, of fixed width except texts.
// - short, long: the sign bit flipped, big-endian; dbaddr big-endian.
// - float, double: big-endian with the sign bit flipped for positive numbers and every bit
//   flipped for negative ones; -0 as 0; a NaN after every number (all of them equal).
// - byte, binary: as they are.
// - texts: the country table's weight of each character up to the terminating zero, then 0
//   (CountryTable::sortKey; without a table the bytes themselves).
// - a descending part: every byte of its sort bytes inverted.
// Arrays are their elements one after another.

void PutBig(std::string& out, uint64_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

template <class T>
void PutNumber(std::string& out, const unsigned char* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    if constexpr (std::is_floating_point_v<T>) {
        using U = std::conditional_t<sizeof(T) == 8, uint64_t, uint32_t>;
        constexpr U sign = U(1) << (8 * sizeof(T) - 1);
        U bits;
        if (std::isnan(v)) bits = ~U(0);
        else {
            if (v == 0) v = 0;   // -0 as 0
            std::memcpy(&bits, &v, sizeof bits);
            bits = (bits & sign) ? ~bits : (bits | sign);
        }
        PutBig(out, bits, sizeof(T));
    } else if constexpr (std::is_signed_v<T>) {
        using U = std::make_unsigned_t<T>;
        PutBig(out, static_cast<U>(v) ^ (U(1) << (8 * sizeof(T) - 1)), sizeof(T));
    } else
        PutBig(out, v, sizeof(T));
}

template <class T>
void PutArray(std::string& out, const unsigned char* p, int count) {
    for (int i = 0; i < count; ++i) PutNumber<T>(out, p + i * sizeof(T));
}

// The sort bytes of a key value (or sort value) of a layout.
std::string SortBytes(const Task& t, const Layout& L, const std::string& raw) {
    std::string out;
    out.reserve(raw.size() + 8);
    const auto* b = reinterpret_cast<const unsigned char*>(raw.data());
    size_t off = 0;
    for (const PartLayout& p : L.parts) {
        if (off + static_cast<size_t>(p.size) > raw.size()) break;
        size_t from = out.size();
        const unsigned char* x = b + off;
        switch (p.type) {
            case FieldType::Char: t.ctb.sortKey(reinterpret_cast<const char*>(x), p.size, false, out); break;
            case FieldType::Byte:
            case FieldType::Binary: out.append(reinterpret_cast<const char*>(x), static_cast<size_t>(p.size)); break;
            case FieldType::Short: PutArray<int16_t>(out, x, p.count); break;
            case FieldType::Long: PutArray<int32_t>(out, x, p.count); break;
            case FieldType::Float: PutArray<float>(out, x, p.count); break;
            case FieldType::Double: PutArray<double>(out, x, p.count); break;
            case FieldType::DbAddr: PutArray<uint32_t>(out, x, p.count); break;
        }
        if (p.desc)
            for (size_t i = from; i < out.size(); ++i) out[i] = static_cast<char>(~static_cast<unsigned char>(out[i]));
        off += static_cast<size_t>(p.size);
    }
    return out;
}

const Layout* GetLayout(Task& t, std::vector<PartLayout> parts) {
    static const char kLetters[] = {'C', 'B', 'H', 'L', 'F', 'D', 'A', 'X'};
    std::string name = "rdm";
    long long size = 0;   // in 64 bits: a sorted set's order may have several parts of up to 2 GiB
    bool text = false;
    for (const auto& p : parts) {
        name += '_';
        name += kLetters[static_cast<int>(p.type)];
        name += std::to_string(p.size);
        if (p.desc) name += 'd';
        size += p.size;
        text = text || p.type == FieldType::Char;
    }
    auto it = t.layouts.find(name);
    if (it != t.layouts.end()) return it->second.get();
    auto L = std::make_unique<Layout>();
    L->parts = std::move(parts);
    L->size = size;
    L->name = name;
    L->hasText = text;
    const Layout* out = L.get();
    t.layouts[name] = std::move(L);
    return out;
}

PartLayout PartOf(const Field& f, bool desc) { return PartLayout{f.type, f.size, f.count, desc}; }

// ---- values ----------------------------------------------------------------------------------

// Text parts keep their bytes up to the terminating zero; the rest of the part is zeroed, so
// that equal texts are equal keys whatever the record held after the zero.
void Normalize(const Layout& L, std::string& key) {
    size_t off = 0;
    for (const auto& p : L.parts) {
        if (p.type == FieldType::Char && off + p.size <= key.size()) {
            size_t end = off + static_cast<size_t>(p.size);
            size_t z = key.find('\0', off);
            if (z != std::string::npos && z < end) std::memset(&key[z], 0, end - z);
        }
        off += static_cast<size_t>(p.size);
    }
}

std::string Pick(const Extract& bytes, const Layout& L, const std::string& rec) {
    std::string key;
    key.reserve(static_cast<size_t>(L.size));
    for (const auto& [off, size] : bytes) {
        size_t o = static_cast<size_t>(off), n = static_cast<size_t>(size);
        if (o + n <= rec.size()) key.append(rec, o, n);
        else {
            std::string part(n, '\0');
            if (o < rec.size()) part.replace(0, rec.size() - o, rec, o, rec.size() - o);
            key += part;
        }
    }
    Normalize(L, key);
    return key;
}

std::string KeyFromRecord(const KeyInfo& k, const std::string& rec) { return Pick(k.bytes, *k.layout, rec); }

std::string KeyFromValue(const KeyInfo& k, const void* value) {
    const char* v = static_cast<const char*>(value);
    size_t size = static_cast<size_t>(k.layout->size);
    // A key of one text is read up to its terminating zero, so a shorter text buffer will do.
    if (k.layout->parts.size() == 1 && k.layout->parts[0].type == FieldType::Char) {
        std::string key(v, strnlen(v, size));
        key.resize(size, '\0');
        return key;
    }
    std::string key(v, size);
    Normalize(*k.layout, key);
    return key;
}

std::string KeySort(const Db& d, const KeyInfo& k, const std::string& raw) { return SortBytes(*d.task, *k.layout, raw); }

int RecIndex(DB_ADDR a) { return static_cast<int>(a >> 24); }
long long Slot(DB_ADDR a) { return static_cast<long long>(a & 0xFFFFFFu); }
DB_ADDR MakeAddr(int rec, long long slot) { return (static_cast<DB_ADDR>(rec) << 24) | static_cast<DB_ADDR>(slot); }

// ---- records ---------------------------------------------------------------------------------

// The bytes of a record; S_NOTFOUND when it no longer exists.
int GetRecord(Task& t, Db& d, DB_ADDR a, std::string& data) {
    int ri = RecIndex(a);
    if (a == 0 || ri >= static_cast<int>(d.schema.records.size())) return S_INVADDR;
    int st = t.store->recordGet(d, ri, Slot(a), data);
    // A shorter stored record (the schema grew) is padded with zeros.
    if (st == S_OKAY) data.resize(static_cast<size_t>(d.schema.records[static_cast<size_t>(ri)].size), '\0');
    return st;
}

int CurRecord(Task& t, Db& d, std::string& data) {
    if (d.cur == 0) return S_NOCR;
    return GetRecord(t, d, d.cur, data);
}

int FindKey(Db& d, int field, KeyInfo*& k) {
    auto it = d.keys.find(field);
    if (it == d.keys.end()) return d.schema.field(field) ? S_NOTKEY : S_INVFLD;
    k = &it->second;
    return S_OKAY;
}

// A key with its position and read-ahead batch.
int KeyState(Db& d, int field, KeyInfo*& k, KeyPos*& p, KeyBatch*& b) {
    if (!d.hot.valid || d.hot.field != field) {
        KeyInfo* found = nullptr;
        if (int st = FindKey(d, field, found); st != S_OKAY) return st;
        d.hot = Db::HotKey{true, field, found, &d.keyPos[field], &d.keyBatch[field]};
    }
    k = d.hot.key;
    p = d.hot.pos;
    b = d.hot.batch;
    return S_OKAY;
}

// Whether the key entry (value, record) exists; S_OKAY or S_NOTFOUND.
int HasKey(Task& t, Db& d, const KeyInfo& k, const std::string& key, DB_ADDR a) {
    return t.store->keyHas(d, k, KeySort(d, k, key), a);
}

// S_DUPLICATE when another record holds the value of a unique key.
int CheckUnique(Task& t, Db& d, const KeyInfo& k, const std::string& key, DB_ADDR self) {
    if (!k.unique) return S_OKAY;
    bool taken = false;
    int st = t.store->keyTaken(d, k, KeySort(d, k, key), self, taken);
    return st != S_OKAY ? st : taken ? S_DUPLICATE : S_OKAY;
}

int InsertKey(Task& t, Db& d, const KeyInfo& k, const std::string& key, DB_ADDR a) {
    return t.store->keyInsert(d, k, KeySort(d, k, key), a, key);
}

int DeleteKey(Task& t, Db& d, const KeyInfo& k, const std::string& key, DB_ADDR a) {
    return t.store->keyDelete(d, k, KeySort(d, k, key), a);
}

// The sort bytes of a sorted set's member.
std::string SortKey(const Task& t, const SetInfo& si, int recIndex, const std::string& rec) {
    auto it = si.memberBytes.find(recIndex);
    if (it == si.memberBytes.end()) return std::string();
    return SortBytes(t, *si.layout, Pick(it->second, *si.layout, rec));
}

// The key batches that follow the task's own writes of a record type (see the key navigation).
struct KeptBatch {
    const KeyInfo* k = nullptr;
    KeyBatch* b = nullptr;
};
std::vector<KeptBatch> WriterBatches(Task& t, Db& d, int ri);
void FollowWrite(Db& d, std::vector<KeptBatch>& kept, DB_ADDR a, const std::string* before, const std::string& after);
void FollowEntry(Db& d, std::vector<KeptBatch>& kept, const KeyInfo& k, DB_ADDR a, const std::string& key, bool stored);

// Writes new bytes over the current record, moving its keys and sorted-set places along.
// makeNew gets the record as it is when the task holds the database.
template <class F>
int WriteRecord(Task& t, Db& d, F&& makeNew) {
    int ri = RecIndex(d.cur);
    WriteScope w(t, d);
    w.touches(ri);
    int st = w.begin();
    if (st != S_OKAY) return st;
    std::vector<KeptBatch> kept = WriterBatches(t, d, ri);
    // Read again under the write byte: another task may have written it since the caller's read.
    std::string oldData;
    if ((st = CurRecord(t, d, oldData)) != S_OKAY) return st;
    const std::string newData = makeNew(oldData);
    for (const KeyInfo* k : d.recKeys[ri]) {
        std::string ok = KeyFromRecord(*k, oldData), nk = KeyFromRecord(*k, newData);
        if (ok == nk) continue;
        if (k->optional) {
            // An optional key's entry moves only when the record has one. A duplicate found
            // after the delete takes the call's writes back with it.
            bool had = false;
            if ((st = t.store->keyRemove(d, *k, KeySort(d, *k, ok), d.cur, had)) != S_OKAY) return st;
            if (!had) continue;
            if ((st = CheckUnique(t, d, *k, nk, d.cur)) != S_OKAY) return st;
        } else {
            if ((st = CheckUnique(t, d, *k, nk, d.cur)) != S_OKAY) return st;
            if ((st = DeleteKey(t, d, *k, ok, d.cur)) != S_OKAY) return st;
        }
        if ((st = InsertKey(t, d, *k, nk, d.cur)) != S_OKAY) return st;
    }
    if ((st = t.store->recordUpdate(d, ri, Slot(d.cur), newData)) != S_OKAY) return st;
    for (size_t i = 0; i < d.sets.size(); ++i) {
        const SetInfo& si = d.sets[i];
        if (!si.sorted || !si.def->hasMember(ri)) continue;
        std::string osk = SortKey(t, si, ri, oldData), nsk = SortKey(t, si, ri, newData);
        if (osk == nsk) continue;
        if ((st = t.store->setSort(d, si, d.cur, nsk)) != S_OKAY) return st;
        if (d.setCur[i].member == d.cur) d.setCur[i].memberSk = nsk;
    }
    if ((st = w.commit()) != S_OKAY) return st;
    FollowWrite(d, kept, d.cur, &oldData, newData);
    return S_OKAY;
}

// The field of the current record that a field number names.
int CurField(Db& d, int field, const Field*& f) {
    if (d.cur == 0) return S_NOCR;
    f = d.schema.field(field);
    if (!f) return S_INVFLD;
    if (field / 1000 != RecIndex(d.cur)) return S_BADFIELD;
    if (f->compound) return S_ISCOMKEY;
    return S_OKAY;
}

// ---- key navigation --------------------------------------------------------------------------

enum class Move { First, Last, Next, Prev };

// A walk reads ahead: the first read from a new position takes a few entries, each batch that
// was handed out whole lets the next one grow, up to kBatchMax.
constexpr size_t kBatchFirst = 4, kBatchMax = 1024;

// Whether the rows of a read-ahead batch are still what the key table holds.
// - Read while the task held the database's write byte: no other
//   task of the engine can write the database until the task gives the byte back, so only the
//   task's own writes can change the rows, and each one counts the database's generation up.
// - Otherwise another task or process may have committed since. The batch was read together
//   with the database's change counter of that moment; while the counter is still that one, no
//   commit has finished since, and answering from the batch orders this call before any commit
//   still in progress, as a reader a moment earlier would have been. The counter is read
//   without waiting for anyone.
//   A write the batch does not show (another record type's, another set's) leaves it as it is.
unsigned long long WrittenAt(const std::vector<unsigned long long>& v, int i) {
    return i >= 0 && static_cast<size_t>(i) < v.size() ? v[static_cast<size_t>(i)] : 0;
}
template <class Batch>
bool Untouched(const Db& d, const Batch& b) {
    return b.rec >= 0 && d.allWritten <= b.gen && WrittenAt(d.recWritten, b.rec) <= b.gen;
}
bool Untouched(const Db& d, const SetBatch& b) {
    return b.set >= 0 && b.rec >= 0 && d.allWritten <= b.gen && WrittenAt(d.setWritten, b.set) <= b.gen &&
           WrittenAt(d.recWritten, b.rec) <= b.gen;
}

template <class Batch>
bool StillHolds(Task& t, Db& d, const Batch& b) {
    if (!b.valid) return false;
    // Nothing read over a link that is known lost is served, whatever lock it was read under.
    if (t.store->lost(false)) return false;
    if (b.viaWriter) return d.writer && b.writerSerial == d.writerSerial && (b.gen == d.gen || Untouched(d, b));
    if (b.gen != d.gen || d.writer) return false;
    uint32_t c = 0;
    return t.store->changeCounter(d, c) && c == b.counter;
}

bool ValidBatch(Task& t, Db& d, const KeyBatch& b) { return StillHolds(t, d, b); }
bool ValidBatch(Task& t, Db& d, const SetBatch& b) { return StillHolds(t, d, b); }
bool ValidBatch(Task& t, Db& d, const RecBatch& b) { return StillHolds(t, d, b); }

// Reads a batch of entries from a place into b (rows, end, validity, bound). The batch is to
// carry the records' bytes when the walk or the finds read their records. S_OKAY also for an
// empty batch; on a failure the rows read stay (and the batch is not valid).
int ReadKeyBatch(Task& t, Db& d, const KeyInfo& k, KeyBatch& b, KeyFrom from, const std::string& sk, DB_ADDR dba,
                 size_t limit, bool withRecords = false) {
    if (b.hasData) b.withData = b.dataUsed;   // a walk that stopped reading records stops carrying them
    b.dataUsed = false;
    const bool withData = b.withData || withRecords;
    b.valid = false;
    b.rows.clear();
    b.forward = from == KeyFrom::First || from == KeyFrom::After || from == KeyFrom::AtOrAfter;
    b.hasData = withData;
    b.viaWriter = d.writer;
    b.writerSerial = d.writerSerial;
    b.bounded = from != KeyFrom::First;
    b.boundIncl = from == KeyFrom::AtOrAfter;
    if (b.bounded) b.boundSk = sk;
    b.served = 0;
    b.next = 0;
    bool counted = false;
    int st = t.store->keyRead(d, k, from, sk, dba, limit, withData, b.rows, counted, b.counter);
    counted = counted || d.writer;
    b.end = st == S_OKAY && b.rows.size() < limit;
    b.valid = counted && st == S_OKAY;
    b.gen = d.gen;
    b.rec = k.rec->index;
    return st;
}

// The sort bytes of a batch row, computed once: equal to the stored ones, which the same
// computation made from the same value.
const std::string& RowSk(const Db& d, const KeyInfo& k, KeyRow& r) {
    if (!r.skDone) {
        r.sk = KeySort(d, k, r.key);
        r.skDone = true;
    }
    return r.sk;
}

// Batches of a record type's keys that the task read while holding the database's write byte
// hold only while it writes nothing of that type (Untouched). A write of one record of the
// task's own, whose bytes before and after it knows, is put into them instead: the record's
// rows get its new bytes, an entry whose value changed leaves its row and takes the row of its
// new place, a new record's entries take theirs, and the batches hold after the write. One
// they cannot follow (an optional key's entry that moved, an entry at the very bound of a
// batch, a new entry in a batch read backwards) leaves them to be read again.
// The batches of the type that hold when the write begins (under the write byte).
std::vector<KeptBatch> WriterBatches(Task& t, Db& d, int ri) {
    // A read-ahead of the type still on its way would show the records as they were before
    // the write: it is dropped (its values are read again when wanted).
    for (auto it = d.aheadWait.begin(); it != d.aheadWait.end();)
        it = it->second->rec == ri ? d.aheadWait.erase(it) : std::next(it);
    for (auto it = d.walkWait.begin(); it != d.walkWait.end();)
        it = it->second->rec == ri ? d.walkWait.erase(it) : std::next(it);
    std::vector<KeptBatch> kept;
    if (!d.writer) return kept;
    auto take = [&](int field, KeyBatch& b) {
        if (b.rec != ri || !b.viaWriter || !ValidBatch(t, d, b)) return;
        if (auto it = d.keys.find(field); it != d.keys.end()) kept.push_back({&it->second, &b});
    };
    for (auto& [field, b] : d.keyBatch) take(field, b);
    for (auto& [field, list] : d.keyAhead)
        for (KeyBatch& b : list) take(field, b);
    return kept;
}

// The entry of the record at `a` leaves a batch's rows.
void DropRow(KeyBatch& b, DB_ADDR a) {
    auto at = std::find_if(b.rows.begin(), b.rows.end(), [a](const KeyRow& r) { return r.dba == a; });
    if (at == b.rows.end()) return;
    const size_t i = static_cast<size_t>(at - b.rows.begin());
    b.rows.erase(at);
    if (i < b.next) --b.next;
}

// A new entry of the record at `a` takes its place among a batch's rows, with the record's bytes
// when the batch carries them and they are given; false when the batch cannot tell its place.
bool PlaceRow(Db& d, const KeyInfo& k, KeyBatch& b, DB_ADDR a, const std::string& key, const std::string* data) {
    if (!b.forward) return false;
    std::string sk = KeySort(d, k, key);
    if (b.bounded) {
        const int c = sk.compare(b.boundSk);
        if (c < 0) return true;   // before the batch's range
        if (c == 0 && !b.boundIncl) return false;
    }
    // Its place in the order of (sort bytes, address).
    size_t lo = 0, hi = b.rows.size();
    while (lo < hi) {
        const size_t mid = lo + (hi - lo) / 2;
        const int c = RowSk(d, k, b.rows[mid]).compare(sk);
        if (c < 0 || (c == 0 && b.rows[mid].dba < a)) lo = mid + 1;
        else hi = mid;
    }
    if (lo == b.rows.size() && !b.end) return true;   // past the batch's last row: after its range
    KeyRow row;
    row.dba = a;
    row.key = key;
    row.sk = std::move(sk);
    row.skDone = true;
    row.hasData = b.hasData && data;
    if (row.hasData) row.data = *data;
    b.rows.insert(b.rows.begin() + static_cast<long>(lo), std::move(row));
    if (lo < b.next) ++b.next;
    return true;
}

// The write of the record at `a` (its bytes before, null for a new record, and after) put into
// a batch of one of its keys; false when the batch cannot follow it.
bool Follow(Db& d, const KeyInfo& k, KeyBatch& b, DB_ADDR a, const std::string* before, const std::string& after) {
    const std::string key = KeyFromRecord(k, after);
    if (before && KeyFromRecord(k, *before) == key) {
        // The entry stays: the row, when the batch holds it, shows the new bytes.
        auto at = std::find_if(b.rows.begin(), b.rows.end(), [a](const KeyRow& r) { return r.dba == a; });
        if (at != b.rows.end() && at->hasData) at->data = after;
        return true;
    }
    // A new record has no entry of an optional key; whether an old one had one is not known here.
    if (k.optional) return !before;
    DropRow(b, a);
    return PlaceRow(d, k, b, a, key, &after);
}

// After the write (its call's writes kept): each batch that follows it holds at the database's
// generation after it; the others do not.
void FollowWrite(Db& d, std::vector<KeptBatch>& kept, DB_ADDR a, const std::string* before, const std::string& after) {
    for (KeptBatch& e : kept)
        if (Follow(d, *e.k, *e.b, a, before, after)) e.b->gen = d.gen;
}

// The same for an entry of an optional key of the record at `a` stored or deleted (the batches
// of the type's other keys show nothing of it).
void FollowEntry(Db& d, std::vector<KeptBatch>& kept, const KeyInfo& k, DB_ADDR a, const std::string& key, bool stored) {
    for (KeptBatch& e : kept) {
        bool follows = true;
        if (e.k == &k) {
            if (stored) follows = PlaceRow(d, k, *e.b, a, key, nullptr);
            else DropRow(*e.b, a);
        }
        if (follows) e.b->gen = d.gen;
    }
}

// Where the first entry of at least the sort bytes lies in a forward batch that holds every
// entry around it: its row (rows.size() when the key ends before it); -1 when the batch cannot
// tell (not valid, another range).
long CoveredAt(Task& t, Db& d, const KeyInfo& k, KeyBatch& b, const std::string& sk) {
    // An empty batch that ends the key tells that nothing lies from its bound on.
    if (!b.valid || !b.forward || (b.rows.empty() && !b.end)) return -1;
    if (b.bounded) {
        int c = sk.compare(b.boundSk);
        if (c < 0 || (c == 0 && !b.boundIncl)) return -1;
    }
    size_t lo = 0, hi = b.rows.size();
    while (lo < hi) {
        size_t mid = lo + (hi - lo) / 2;
        if (RowSk(d, k, b.rows[mid]).compare(sk) < 0) lo = mid + 1;
        else hi = mid;
    }
    if (lo == b.rows.size() && !b.end) return -1;
    if (!ValidBatch(t, d, b)) return -1;
    return static_cast<long>(lo);
}

// The key position on a batch's row, which the batch's next step follows.
void StandOn(Db& d, KeyPos& p, KeyBatch& b, size_t row) {
    const KeyRow& r = b.rows[row];
    b.next = row + 1;
    p.state = KeyPos::On;
    p.key = r.key;
    p.dba = r.dba;
    p.skValid = false;
    d.cur = p.dba;
}

// The batch of a read-ahead that waited for the next statement (Db::WaitState): its `rows` of
// the `asked` entries read, along the key or back from its end, from the bound when there is
// one, under the locks and writes it was asked under. Valid as read; the caller checks it.
KeyBatch WaitedBatch(const Db::WaitState& w, std::vector<KeyRow>& rows, size_t asked, bool forward,
                     const std::string* bound) {
    KeyBatch b;
    b.rows = std::move(rows);
    b.forward = forward;
    b.end = b.rows.size() < asked;
    b.hasData = b.withData = true;
    b.viaWriter = w.viaWriter;
    b.writerSerial = w.writerSerial;
    b.counter = w.counter;
    b.bounded = b.boundIncl = bound != nullptr;
    if (bound) b.boundSk = *bound;
    b.gen = w.gen;
    b.rec = w.rec;
    b.valid = true;
    return b;
}

// The first entries of a walk asked for before it (rdm_walkahead) that start at the place
// become the key's batch: true when they hold. `rows` gets how many entries the walk asked for
// (0 when none were asked for that place). Taken once, whatever the place.
bool TakeWalk(Task& t, Db& d, int field, KeyBatch& b, KeyFrom from, const std::string& sk, size_t& rows) {
    rows = 0;
    auto it = d.walkWait.find(field);
    if (it == d.walkWait.end()) return false;
    std::shared_ptr<Db::WalkWait> w = std::move(it->second);
    d.walkWait.erase(it);
    if (w->from != from || (from == KeyFrom::AtOrAfter && w->sk != sk)) return false;
    rows = w->rows;
    if (!w->waits) return false;
    if (!w->done) t.store->sendWaiting();
    if (!w->done || w->status != S_OKAY) return false;
    b = WaitedBatch(*w, w->got, w->rows, from != KeyFrom::Last, from == KeyFrom::AtOrAfter ? &sk : nullptr);
    b.valid = w->counted && ValidBatch(t, d, b);
    return b.valid;
}

int KeyMove(Task& t, Db& d, int field, Move m) {
    KeyInfo* k = nullptr;
    KeyPos* pp = nullptr;
    KeyBatch* bp = nullptr;
    int st = KeyState(d, field, k, pp, bp);
    if (st != S_OKAY) return st;
    KeyPos& p = *pp;
    KeyBatch& b = *bp;
    t.keyDb = &d;
    t.keyField = field;
    bool forward = m == Move::First || m == Move::Next;
    // A step from the entry the batch handed out last, in the batch's direction.
    bool walking = (m == Move::Next || m == Move::Prev) && p.state == KeyPos::On && b.valid && b.forward == forward &&
                   b.next > 0 && b.rows[b.next - 1].dba == p.dba && b.rows[b.next - 1].key == p.key;
    if (walking && ValidBatch(t, d, b)) {
        if (b.next < b.rows.size()) {
            const KeyRow& row = b.rows[b.next++];
            p.key = row.key;
            p.dba = row.dba;
            p.skValid = false;
            d.cur = p.dba;
            return S_OKAY;
        }
        if (b.end) {
            p = KeyPos();
            b.valid = false;
            return S_NOTFOUND;
        }
    }
    // The step after a failed find, from the batch that answered it (or holds its place).
    if (m == Move::Next && p.state == KeyPos::Between && p.skValid) {
        long at = CoveredAt(t, d, *k, b, p.sk);
        if (at >= 0 && static_cast<size_t>(at) < b.rows.size()) {
            StandOn(d, p, b, static_cast<size_t>(at));
            return S_OKAY;
        }
        if (at >= 0) {
            p = KeyPos();
            return S_NOTFOUND;
        }
    }
    size_t limit = walking && b.next == b.rows.size() ? std::min(kBatchMax, b.rows.size() * 4) : kBatchFirst;
    KeyFrom from;
    if ((m == Move::Next || m == Move::Prev) && p.state == KeyPos::On)
        from = m == Move::Next ? KeyFrom::After : KeyFrom::Before;
    else if (m == Move::First || (m == Move::Next && p.state == KeyPos::None))
        from = KeyFrom::First;
    else if (m == Move::Last || (m == Move::Prev && p.state == KeyPos::None))
        from = KeyFrom::Last;
    else
        from = m == Move::Next ? KeyFrom::AtOrAfter : KeyFrom::Below;
    if (p.state != KeyPos::None && !p.skValid) {
        p.sk = KeySort(d, *k, p.key);
        p.skValid = true;
    }
    // A walk from an end whose first entries were asked for before it.
    size_t asked = 0;
    if (from == KeyFrom::First || from == KeyFrom::Last) {
        if (TakeWalk(t, d, field, b, from, std::string(), asked)) {
            if (b.rows.empty()) {
                p = KeyPos();
                return S_NOTFOUND;
            }
            StandOn(d, p, b, 0);
            return S_OKAY;
        }
        limit = std::max(limit, asked);
    }
    // On a server a walk's first few entries come with their records, as a find's do: most
    // walks read them, and reading them after the batch would be a round trip more. So do
    // those of a walk that said how many it takes.
    st = ReadKeyBatch(t, d, *k, b, from, p.state != KeyPos::None ? p.sk : std::string(), p.dba, limit,
                      t.server.server() && (limit <= kBatchFirst || asked > 0));
    if (st != S_OKAY && b.rows.empty()) return st;
    if (b.rows.empty()) {
        // Past either end: the next step in the other direction starts at that end.
        p = KeyPos();
        return S_NOTFOUND;
    }
    // A read that failed after some rows answers with what it has; the next read reports it.
    StandOn(d, p, b, 0);
    return S_OKAY;
}

// The batches of values read ahead one by one (kPrefetchRows entries each, as of one moment),
// after the key's other batches.
void AheadBatches(Db& d, std::vector<KeyBatch>& ahead, std::vector<std::string>& sks,
                  std::vector<std::vector<KeyRow>>& rows, bool counted, uint32_t counter, bool viaWriter,
                  unsigned long long writerSerial, unsigned long long gen, int rec);

size_t HeldUpTo(const Db& d, const KeyInfo& k, KeyBatch& range, const std::vector<std::string>& sks, size_t from,
                bool& close);
int ReadAheadRanges(Task& t, Db& d, const KeyInfo& k, std::vector<KeyBatch>& ahead, std::vector<std::string>& sks,
                    size_t from, bool close);

// A read-ahead still on its way (Db::AheadWait) becomes the key's read-ahead batches: its
// answer is waited for here when no read brought it yet; one that failed leaves the values
// unread. A range of many values takes the values up to its last entry; those after it are
// read now, as the read-ahead would have read them.
void SettleAhead(Task& t, Db& d, int field) {
    auto it = d.aheadWait.find(field);
    if (it == d.aheadWait.end()) return;
    std::shared_ptr<Db::AheadWait> w = it->second;
    if (!w->done) t.store->sendWaiting();
    d.aheadWait.erase(field);
    if (!w->done || w->status != S_OKAY) return;
    std::vector<KeyBatch>& ahead = d.keyAhead[field];
    if (!w->range) {
        AheadBatches(d, ahead, w->sks, w->rows, true, w->counter, w->viaWriter, w->writerSerial, w->gen, w->rec);
        return;
    }
    auto k = d.keys.find(field);
    if (k == d.keys.end() || w->rows.size() != 1 || w->sks.empty()) return;
    KeyBatch& range = ahead.emplace_back(WaitedBatch(*w, w->rows[0], w->range, true, &w->sks[0]));
    bool close = false;
    const size_t upto = HeldUpTo(d, k->second, range, w->sks, 0, close);
    if (upto < w->sks.size()) ReadAheadRanges(t, d, k->second, ahead, w->sks, upto, close);
}

// A batch read ahead for several values (rdm_keyprefetch) that holds the sort bytes becomes the
// key's batch: the find, the step after it and the read of its record are answered from it as
// from any batch. The row of the value in it, or -1 when none holds it.
long FromAhead(Task& t, Db& d, int field, const KeyInfo& k, KeyBatch& b, const std::string& sk) {
    SettleAhead(t, d, field);
    auto it = d.keyAhead.find(field);
    if (it == d.keyAhead.end() || it->second.empty()) return -1;
    std::vector<KeyBatch>& ahead = it->second;
    // The last batch whose bound is not above the value.
    auto pos = std::upper_bound(ahead.begin(), ahead.end(), sk,
                                [](const std::string& v, const KeyBatch& a) { return v.compare(a.boundSk) < 0; });
    if (pos == ahead.begin()) return -1;
    --pos;
    long at = CoveredAt(t, d, k, *pos, sk);
    if (at < 0) return -1;
    // Taken once: the place keeps its bound (the order of the places) and no longer holds.
    b = std::move(*pos);
    pos->valid = false;
    pos->boundSk = b.boundSk;
    return at;
}

// Finds read ahead too: a find reads the entries from its value on, and a later find of a value
// that batch holds (or the step after it) is answered from the rows while they still hold. Finds
// one after another along the key let the batches grow, as a walk's do; scattered finds read
// two rows (the second answers the step after a failed find).
constexpr size_t kFindBatches[] = {2, 8, 32, 128, 512, 1024};
// A value read ahead by rdm_keyprefetch: its first entry and the one after it.
constexpr size_t kPrefetchRows = 2;
// At most so many values of a read-ahead wait for the next statement (more are read at once,
// in ranges where they lie close).
constexpr size_t kLaterValues = 16;

void AheadBatches(Db&, std::vector<KeyBatch>& ahead, std::vector<std::string>& sks,
                  std::vector<std::vector<KeyRow>>& rows, bool counted, uint32_t counter, bool viaWriter,
                  unsigned long long writerSerial, unsigned long long gen, int rec) {
    size_t first = ahead.size();
    ahead.resize(first + sks.size());
    for (size_t i = 0; i < sks.size(); ++i) {
        KeyBatch& a = ahead[first + i];
        a.rows = std::move(rows[i]);
        a.forward = true;
        a.end = a.rows.size() < kPrefetchRows;
        a.hasData = a.withData = true;
        a.viaWriter = viaWriter;
        a.writerSerial = writerSerial;
        a.counter = counter;
        a.bounded = a.boundIncl = true;
        a.boundSk = std::move(sks[i]);
        a.gen = gen;
        a.rec = rec;
        a.valid = counted;
    }
}

// How far the values from `from` on lie in a range read from the first of them: those up to
// its last entry are in it (all of them when the key ends). Whether the range held at least half
// as many values as it read entries (the values after it may lie close too).
size_t HeldUpTo(const Db& d, const KeyInfo& k, KeyBatch& range, const std::vector<std::string>& sks, size_t from,
                bool& close) {
    size_t upto = sks.size();
    if (!range.end && !range.rows.empty()) {
        const std::string& last = RowSk(d, k, range.rows.back());
        upto = static_cast<size_t>(std::upper_bound(sks.begin() + static_cast<long>(from), sks.end(), last) - sks.begin());
    }
    close = (upto - from) * 2 >= range.rows.size();
    return upto;
}

// The values from `from` on read ahead at once, as ranges where they lie close and one by one
// in one read where they lie far apart, after the key's other batches.
int ReadAheadRanges(Task& t, Db& d, const KeyInfo& k, std::vector<KeyBatch>& ahead, std::vector<std::string>& sks,
                    size_t from, bool close = true) {
    int st = S_OKAY;
    // Values close together along the key are read as ranges: one from the first value not
    // yet read, of as many entries as values remain (and one more), holds every value up to
    // its last entry. While a range holds at least half as many values as it read entries,
    // the next one follows; the values left then lie far apart and are read one by one, all
    // in one read.
    while (close && from < sks.size()) {
        ahead.emplace_back();
        KeyBatch& range = ahead.back();
        range.withData = true;
        st = ReadKeyBatch(t, d, k, range, KeyFrom::AtOrAfter, sks[from], 0, std::min(kBatchMax, sks.size() - from + 1));
        if (st != S_OKAY) {
            ahead.clear();
            return st;
        }
        from = HeldUpTo(d, k, range, sks, from, close);
    }
    if (from == sks.size()) return S_OKAY;
    sks.erase(sks.begin(), sks.begin() + static_cast<long>(from));
    std::vector<std::vector<KeyRow>> rows;
    bool counted = false;
    uint32_t counter = 0;
    st = t.store->keyReadEach(d, k, sks, kPrefetchRows, true, rows, counted, counter);
    if (st != S_OKAY) {
        ahead.clear();
        return st;
    }
    AheadBatches(d, ahead, sks, rows, counted || d.writer, counter, d.writer, d.writerSerial, d.gen, k.rec->index);
    return S_OKAY;
}

// A find that a walk along the key follows from its value on (rdm_keywalkfind): when it reads,
// it takes as many entries as a short list holds, so that such a list is one read.
constexpr size_t kWalkFindRows = 32;

int KeyFind(Task& t, Db& d, int field, KeyInfo& k, KeyPos& p, KeyBatch& b, const std::string& key,
            bool walkFollows = false) {
    t.keyDb = &d;
    t.keyField = field;
    std::string sk = KeySort(d, k, key);
    long at = CoveredAt(t, d, k, b, sk);
    if (at < 0) at = FromAhead(t, d, field, k, b, sk);
    size_t asked = 0;
    if (at < 0 && TakeWalk(t, d, field, b, KeyFrom::AtOrAfter, sk, asked)) at = CoveredAt(t, d, k, b, sk);
    if (at >= 0) ++b.served;
    else {
        // Along the key: past the last batch, which answered finds for at least a quarter of
        // its rows (scattered finds seldom land in a batch; a run of finds lands in it often).
        bool along = b.forward && b.served > 0 && !b.rows.empty() && b.served * 4 >= b.rows.size() &&
                     sk.compare(RowSk(d, k, b.rows.back())) > 0;
        b.findRun = along ? std::min(b.findRun + 1, static_cast<int>(std::size(kFindBatches)) - 1) : 0;
        // On a server a find's record comes with it (a record is mostly read after its find,
        // and each read would be a round trip of its own).
        const size_t rows = std::max(asked, walkFollows ? std::max(kWalkFindRows, kFindBatches[b.findRun])
                                                        : kFindBatches[b.findRun]);
        int st = ReadKeyBatch(t, d, k, b, KeyFrom::AtOrAfter, sk, 0, rows, t.server.server());
        if (st != S_OKAY) {
            b.valid = false;
            return st;
        }
        at = 0;
    }
    size_t row = static_cast<size_t>(at);
    if (row < b.rows.size() && RowSk(d, k, b.rows[row]) == sk) {
        StandOn(d, p, b, row);
        p.sk = std::move(sk);
        p.skValid = true;
        return S_OKAY;
    }
    // Not found: the position lies where the value would be.
    p.state = KeyPos::Between;
    p.sk = std::move(sk);
    p.skValid = true;
    p.key = key;
    p.dba = 0;
    return S_NOTFOUND;
}

// ---- sets ------------------------------------------------------------------------------------

constexpr long long kGap = 1LL << 20;

int GetSet(Db& d, int set, SetInfo*& si, SetCur*& c) {
    int i = set - 20000;
    if (i < 0 || i >= static_cast<int>(d.sets.size())) return S_INVSET;
    si = &d.sets[static_cast<size_t>(i)];
    c = &d.setCur[static_cast<size_t>(i)];
    return S_OKAY;
}

int OwnerOf(const SetInfo& si, const SetCur& c, DB_ADDR& owner) {
    if (si.def->systemOwned()) {
        owner = 0;
        return S_OKAY;
    }
    if (!c.hasOwner) return S_NOCO;
    owner = c.owner;
    return S_OKAY;
}

// The set row of a member: owner, sort key, position. S_NOTFOUND when not connected.
int MemberRow(Task& t, Db& d, const SetInfo& si, DB_ADDR m, DB_ADDR& owner, std::string& sk, long long& pos) {
    return t.store->memberRow(d, si, m, owner, sk, pos);
}

constexpr size_t kSetBatchMax = 1024;

// The owner and, when a key walk stands on it, the owners of the same record type that the
// walk's batch holds after it: their members are read in one go.
std::vector<DB_ADDR> OwnersAhead(Task& t, Db& d, DB_ADDR owner) {
    std::vector<DB_ADDR> owners{owner};
    if (t.keyDb != &d) return owners;
    KeyBatch* kb = nullptr;
    if (d.hot.valid && d.hot.field == t.keyField) kb = d.hot.batch;
    else if (auto it = d.keyBatch.find(t.keyField); it != d.keyBatch.end()) kb = &it->second;
    if (!kb || !kb->valid || !kb->forward || kb->next == 0 || kb->rows[kb->next - 1].dba != owner) return owners;
    for (size_t i = kb->next; i < kb->rows.size() && owners.size() < Storage::kSetReadOwners; ++i) {
        const DB_ADDR a = kb->rows[i].dba;
        if (RecIndex(a) == RecIndex(owner) && a != owner) owners.push_back(a);
    }
    return owners;
}

// The owner's place among the owners a set batch read whole and that no walk took yet; null
// when it has none.
SetBatch::Owner* AheadOf(SetBatch& b, DB_ADDR owner) {
    auto it = std::lower_bound(b.ahead.begin(), b.ahead.end(), owner,
                               [](const SetBatch::Owner& o, DB_ADDR a) { return o.owner < a; });
    return it != b.ahead.end() && it->owner == owner && !it->taken ? &*it : nullptr;
}

// A walk from an owner's first member reads the members of it and of the owners ahead (one
// store call); its next steps come from the rows while they hold. False when the step is to
// go to the store.
bool SetBatchStep(Task& t, Db& d, const SetInfo& si, SetCur& c, DB_ADDR owner, Move m, int& st) {
    SetBatch& b = d.setBatch[static_cast<size_t>(&si - d.sets.data())];
    if (m == Move::First) {
        if (si.def->systemOwned()) return false;
        SetBatch::Owner* own = b.valid ? AheadOf(b, owner) : nullptr;
        if (!own || !ValidBatch(t, d, b)) {
            // A new read into the batch's buffers, which keep their room.
            b.valid = false;
            b.rows.clear();
            b.bytes.clear();
            b.ahead.clear();
            b.from = b.to = b.next = 0;
            std::vector<DB_ADDR> owners = OwnersAhead(t, d, owner);
            bool counted = false;
            // A read without rows tells as much as one with them: none of the owners has members.
            if (t.store->setRead(d, si, owners, kSetBatchMax, b.rows, b.bytes, counted, b.counter) != S_OKAY ||
                !(counted || d.writer)) {
                b.rows.clear();
                b.bytes.clear();
                return false;
            }
            // The rows come in the order of the owners' addresses: when the limit cut them, the
            // owners from the last row's on are not known whole; of those only the walk's own
            // rows read so far are kept.
            const bool cut = b.rows.size() >= kSetBatchMax;
            const DB_ADDR cutAt = cut ? b.rows.back().owner : 0;
            std::sort(owners.begin(), owners.end());
            owners.erase(std::unique(owners.begin(), owners.end()), owners.end());
            size_t i = 0;
            for (DB_ADDR o : owners) {
                while (i < b.rows.size() && b.rows[i].owner < o) ++i;
                size_t j = i;
                while (j < b.rows.size() && b.rows[j].owner == o) ++j;
                if (!cut || o < cutAt) b.ahead.push_back({o, i, j, false});
                else if (o == owner) b.from = i, b.to = j;
                i = j;
            }
            b.valid = true;
            b.gen = d.gen;
            b.set = si.def->index;
            b.rec = si.def->members.size() == 1 ? d.schema.records.at(static_cast<size_t>(si.def->members.front())).index : -1;
            b.viaWriter = d.writer;
            b.writerSerial = d.writerSerial;
            own = AheadOf(b, owner);
            b.end = own != nullptr;   // otherwise cut: the owner's rows read so far
        } else {
            b.end = true;
        }
        if (own) {
            own->taken = true;
            b.from = own->from;
            b.to = own->to;
        }
        b.owner = owner;
        b.next = b.from;
        if (b.from == b.to) {
            if (!b.end) return false;
            st = S_EOS;
            return true;
        }
    } else {
        if (!b.valid || b.owner != owner || b.next == b.from || b.rows[b.next - 1].member != c.member) return false;
        if (b.next >= b.to && !b.end) return false;
        if (!ValidBatch(t, d, b)) {
            b.valid = false;
            return false;
        }
        if (b.next >= b.to) {
            st = S_EOS;
            return true;
        }
    }
    const SetRow& r = b.rows[b.next++];
    c.member = r.member;
    c.memberSk.assign(b.bytes, r.skAt, r.skSize);
    c.memberPos = r.pos;
    d.cur = r.member;
    st = S_OKAY;
    return true;
}

int SetMove(Task& t, Db& d, int set, Move m) {
    SetInfo* si;
    SetCur* c;
    int st = GetSet(d, set, si, c);
    if (st != S_OKAY) return st;
    DB_ADDR owner;
    if ((st = OwnerOf(*si, *c, owner)) != S_OKAY) return st;
    if (m == Move::Next && c->member == 0) m = Move::First;
    if (m == Move::Prev && c->member == 0) m = Move::Last;
    if ((m == Move::First || m == Move::Next) && SetBatchStep(t, d, *si, *c, owner, m, st)) return st;
    SetFrom from = m == Move::First ? SetFrom::First : m == Move::Last ? SetFrom::Last
                   : m == Move::Next ? SetFrom::Next : SetFrom::Prev;
    DB_ADDR member = 0;
    std::string sk = c->memberSk;
    long long pos = c->memberPos;
    st = t.store->setStep(d, *si, owner, from, member, sk, pos);
    if (st == S_OKAY) {
        c->member = member;
        c->memberSk = std::move(sk);
        c->memberPos = pos;
        d.cur = c->member;
        return S_OKAY;
    }
    return st == S_NOTFOUND ? S_EOS : st;
}

// Spreads the positions of an owner's members out again; returns the new position of the
// member at `after` (or -1).
int Renumber(Task& t, Db& d, const SetInfo& si, DB_ADDR owner, DB_ADDR after, long long& afterPos, long long& nextPos) {
    std::vector<DB_ADDR> members;
    int st = t.store->setList(d, si, owner, members);
    if (st != S_OKAY) return st;
    afterPos = -1;
    nextPos = -1;
    for (size_t i = 0; i < members.size(); ++i) {
        long long pos = static_cast<long long>(i) * kGap;
        if ((st = t.store->setPosition(d, si, members[i], pos)) != S_OKAY) return st;
        if (afterPos >= 0 && nextPos < 0) nextPos = pos;
        if (members[i] == after) afterPos = pos;
    }
    return S_OKAY;
}

}  // namespace

void BuildDbInfo(Task& t, Db& d) {
    const Schema& sc = d.schema;
    d.recKeys.assign(sc.records.size(), {});
    d.hot = Db::HotKey();
    d.keys.clear();
    for (const auto& r : sc.records) {
        for (const auto& f : r.fields) {
            if (!f.isKey()) continue;
            KeyInfo k;
            k.rec = &r;
            k.field = &f;
            k.unique = f.key == KeyKind::Unique;
            k.optional = f.optional;
            std::vector<PartLayout> parts;
            if (!f.compound) {
                k.bytes.emplace_back(f.offset, f.size);
                parts.push_back(PartOf(f, false));
            } else
                for (const auto& p : f.parts) {
                    const Field* pf = r.field(p.findex);
                    k.bytes.emplace_back(pf->offset, pf->size);
                    parts.push_back(PartOf(*pf, p.desc));
                }
            k.layout = GetLayout(t, std::move(parts));
            k.table = KeyTableName(r.index, f.findex);
            d.keys[f.number] = std::move(k);
        }
    }
    for (auto& [n, k] : d.keys) d.recKeys[static_cast<size_t>(k.rec->index)].push_back(&k);
    d.sets.clear();
    for (const auto& sd : sc.sets) {
        SetInfo si;
        si.def = &sd;
        si.table = SetTableName(sd.index);
        si.sorted = sd.order == SetOrder::Sorted;
        if (si.sorted) {
            std::vector<PartLayout> parts;
            const Record& first = sc.records[static_cast<size_t>(sd.members.front())];
            for (const auto& sp : sd.sortParts) parts.push_back(PartOf(*first.fieldByName(sp.field), sp.desc));
            si.layout = GetLayout(t, std::move(parts));
            for (int m : sd.members) {
                Extract ex;
                for (const auto& sp : sd.sortParts) {
                    const Field* f = sc.records[static_cast<size_t>(m)].fieldByName(sp.field);
                    ex.emplace_back(f->offset, f->size);
                }
                si.memberBytes[m] = std::move(ex);
            }
        }
        d.sets.push_back(std::move(si));
    }
    d.setCur.assign(d.sets.size(), SetCur());
    d.setBatch.assign(d.sets.size(), SetBatch());
}

int RebuildIndexes(Task& t, Db& d, const std::vector<int>& keyFields, const std::vector<int>& sets) {
    for (int f : keyFields) {
        const KeyInfo& k = d.keys.at(f);
        if (k.optional) continue;   // optional entries are stored again by the program
        int st = t.store->recordEach(d, k.rec->index, [&](long long slot, const std::string& stored) {
            std::string data = stored;
            data.resize(static_cast<size_t>(k.rec->size), '\0');
            return InsertKey(t, d, k, KeyFromRecord(k, data), MakeAddr(k.rec->index, slot));
        });
        if (st != S_OKAY) return st;
    }
    for (int i : sets) {
        const SetInfo& si = d.sets[static_cast<size_t>(i)];
        if (!si.sorted) continue;
        std::vector<DB_ADDR> members;
        int st = t.store->setAll(d, si, members);
        if (st != S_OKAY) return st;
        for (DB_ADDR m : members) {
            std::string data;
            st = GetRecord(t, d, m, data);
            if (st == S_NOTFOUND) continue;
            if (st != S_OKAY) return st;
            if ((st = t.store->setSort(d, si, m, SortKey(t, si, RecIndex(m), data))) != S_OKAY) return st;
        }
    }
    return S_OKAY;
}

int RecreateKey(Task& t, Db& d, const KeyInfo& k) {
    std::vector<std::pair<std::string, DB_ADDR>> rows;
    int st = t.store->takeKeyEntries(d, k, rows);
    for (auto& [key, dba] : rows) {
        if (st != S_OKAY) break;
        key.resize(static_cast<size_t>(k.layout->size), '\0');
        st = InsertKey(t, d, k, key, dba);
    }
    return st;
}

}  // namespace rdm::impl

using namespace rdm;
using namespace rdm::impl;

// ---- keys --------------------------------------------------------------------------------------

namespace {
int FindCall(int field, const void* value, RDM_TASK task, int db, bool walkFollows) {
    return RunDb(task, db, [&](Task& t, Db& d) {
        KeyInfo* k = nullptr;
        KeyPos* p = nullptr;
        KeyBatch* b = nullptr;
        int st = KeyState(d, field, k, p, b);
        if (st != S_OKAY) return st;
        if (!value) return S_KEYREQD;
        return KeyFind(t, d, field, *k, *p, *b, KeyFromValue(*k, value), walkFollows);
    });
}
}  // namespace

int d_keyfind(int field, const void* value, RDM_TASK task, int db) { return FindCall(field, value, task, db, false); }

int rdm_keywalkfind(int field, const void* value, RDM_TASK task, int db) { return FindCall(field, value, task, db, true); }

// The first entries of a walk read ahead: waiting for the next statement where the store lets
// them, otherwise only the size of the walk's first read.
int rdm_walkahead(int field, const void* value, int last, int rows, RDM_TASK task, int db) {
    return RunDb(task, db, [&](Task& t, Db& d) {
        KeyInfo* k = nullptr;
        int st = FindKey(d, field, k);
        if (st != S_OKAY) return st;
        d.walkWait.erase(field);
        if (rows <= 0) return S_OKAY;
        auto w = std::make_shared<Db::WalkWait>();
        w->from = value ? KeyFrom::AtOrAfter : last ? KeyFrom::Last : KeyFrom::First;
        if (value) w->sk = KeySort(d, *k, KeyFromValue(*k, value));
        w->rows = std::min(kBatchMax, static_cast<size_t>(rows));
        w->counted = t.store->changeCounter(d, w->counter);
        w->viaWriter = d.writer;
        w->writerSerial = d.writerSerial;
        w->gen = d.gen;
        w->rec = k->rec->index;
        if (!d.writer) {
            std::weak_ptr<Db::WalkWait> weak = w;
            auto done = [weak](int status, std::vector<KeyRow>& got) {
                if (std::shared_ptr<Db::WalkWait> on = weak.lock()) {
                    on->done = true;
                    on->status = status;
                    on->got = std::move(got);
                }
            };
            w->waits = t.store->keyReadLater(d, *k, w->from, w->sk, w->rows, true, std::weak_ptr<void>(w), done);
        }
        d.walkWait[field] = std::move(w);
        return S_OKAY;
    });
}

// The entries of each value read ahead, with their records, in one read of the store: the
// finds of those values that follow (in any order) are answered from them while they hold.
int rdm_keyprefetch(int field, const void* values, int count, RDM_TASK task, int db) {
    return RunDb(task, db, [&](Task& t, Db& d) {
        KeyInfo* k = nullptr;
        int st = FindKey(d, field, k);
        if (st != S_OKAY) return st;
        std::vector<KeyBatch>& ahead = d.keyAhead[field];
        ahead.clear();
        d.aheadWait.erase(field);
        if (count <= 0) return S_OKAY;
        if (!values) return S_INVPTR;
        const size_t size = static_cast<size_t>(k->layout->size);
        std::vector<std::string> sks;
        sks.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            sks.push_back(KeySort(d, *k, KeyFromValue(*k, static_cast<const char*>(values) + size * static_cast<size_t>(i))));
        std::sort(sks.begin(), sks.end());
        sks.erase(std::unique(sks.begin(), sks.end()), sks.end());
        // A few values go with the statement sent next where the store lets them wait (a
        // server, outside a transaction): the reads that follow are answered from them.
        // More wait as one range from the first value, as they are read at once below.
        if (!d.writer) {
            auto w = std::make_shared<Db::AheadWait>();
            w->sks = sks;
            w->counter = static_cast<uint32_t>(t.syncEpoch);
            w->writerSerial = d.writerSerial;
            w->gen = d.gen;
            w->rec = k->rec->index;
            std::weak_ptr<Db::AheadWait> weak = w;
            auto done = [weak](int status, std::vector<std::vector<KeyRow>>& rows) {
                if (std::shared_ptr<Db::AheadWait> on = weak.lock()) {
                    on->done = true;
                    on->status = status;
                    on->rows = std::move(rows);
                }
            };
            bool waits = false;
            if (sks.size() <= kLaterValues) {
                waits = t.store->keyReadEachLater(d, *k, sks, kPrefetchRows, true, std::weak_ptr<void>(w), done);
            } else {
                w->range = std::min(kBatchMax, sks.size() + 1);
                waits = t.store->keyReadLater(d, *k, KeyFrom::AtOrAfter, sks[0], w->range, true, std::weak_ptr<void>(w),
                                              [done](int status, std::vector<KeyRow>& rows) {
                                                  std::vector<std::vector<KeyRow>> one(1);
                                                  one[0] = std::move(rows);
                                                  done(status, one);
                                              });
            }
            if (waits) {
                d.aheadWait[field] = std::move(w);
                return S_OKAY;
            }
        }
        return ReadAheadRanges(t, d, *k, ahead, sks, 0);
    });
}

int d_keyfrst(int field, RDM_TASK task, int db) {
    return RunDb(task, db, [&](Task& t, Db& d) { return KeyMove(t, d, field, Move::First); });
}
int d_keylast(int field, RDM_TASK task, int db) {
    return RunDb(task, db, [&](Task& t, Db& d) { return KeyMove(t, d, field, Move::Last); });
}
int d_keynext(int field, RDM_TASK task, int db) {
    return RunDb(task, db, [&](Task& t, Db& d) { return KeyMove(t, d, field, Move::Next); });
}
int d_keyprev(int field, RDM_TASK task, int db) {
    return RunDb(task, db, [&](Task& t, Db& d) { return KeyMove(t, d, field, Move::Prev); });
}

int d_keyread(void* value, RDM_TASK task) {
    return Run(task, [&](Task& t) {
        if (!value) return static_cast<int>(S_INVPTR);
        if (!t.keyDb) return static_cast<int>(S_NOTFOUND);
        Db& d = *t.keyDb;
        const KeyPos* p = nullptr;
        if (d.hot.valid && d.hot.field == t.keyField) p = d.hot.pos;
        else if (auto it = d.keyPos.find(t.keyField); it != d.keyPos.end()) p = &it->second;
        if (!p || p->state != KeyPos::On) return static_cast<int>(S_NOTFOUND);
        std::memcpy(value, p->key.data(), p->key.size());
        return static_cast<int>(S_OKAY);
    });
}

namespace {
// The key of a field and its value in the current record, which must be of the key's record
// type; with optionalOnly the key must be optional.
int CurKeyValue(Task& t, Db& d, int field, bool optionalOnly, KeyInfo*& k, std::string& key) {
    int st = FindKey(d, field, k);
    if (st != S_OKAY) return st;
    if (optionalOnly && !k->optional) return S_NOTOPTKEY;
    std::string rec;
    if ((st = CurRecord(t, d, rec)) != S_OKAY) return st;
    if (RecIndex(d.cur) != k->rec->index) return S_BADFIELD;
    key = KeyFromRecord(*k, rec);
    return S_OKAY;
}
}  // namespace

int d_keyexist(int field, RDM_TASK task, int db) {
    return RunDb(task, db, [&](Task& t, Db& d) {
        KeyInfo* k = nullptr;
        std::string key;
        int st = CurKeyValue(t, d, field, false, k, key);
        return st != S_OKAY ? st : HasKey(t, d, *k, key, d.cur);
    });
}

int d_keystore(int field, RDM_TASK task, int db) {
    return RunDb(task, db, [&](Task& t, Db& d) {
        KeyInfo* k = nullptr;
        std::string key;
        int st = CurKeyValue(t, d, field, true, k, key);
        if (st != S_OKAY) return st;
        WriteScope w(t, d);
        w.touches(k->rec->index);
        if ((st = w.begin()) != S_OKAY) return st;
        if ((st = CurKeyValue(t, d, field, true, k, key)) != S_OKAY) return st;
        std::vector<KeptBatch> kept = WriterBatches(t, d, k->rec->index);
        bool had = false, taken = false;
        if ((st = t.store->keyStore(d, *k, KeySort(d, *k, key), d.cur, key, had, taken)) != S_OKAY) return st;
        if (had) return S_OKAY;   // stored already
        if (taken) return S_DUPLICATE;
        if ((st = w.commit()) != S_OKAY) return st;
        FollowEntry(d, kept, *k, d.cur, key, true);
        return S_OKAY;
    });
}

int d_keydel(int field, RDM_TASK task, int db) {
    return RunDb(task, db, [&](Task& t, Db& d) {
        KeyInfo* k = nullptr;
        std::string key;
        int st = CurKeyValue(t, d, field, true, k, key);
        if (st != S_OKAY) return st;
        WriteScope w(t, d);
        w.touches(k->rec->index);
        if ((st = w.begin()) != S_OKAY) return st;
        if ((st = CurKeyValue(t, d, field, true, k, key)) != S_OKAY) return st;
        std::vector<KeptBatch> kept = WriterBatches(t, d, k->rec->index);
        if ((st = HasKey(t, d, *k, key, d.cur)) != S_OKAY) return st;
        if ((st = DeleteKey(t, d, *k, key, d.cur)) != S_OKAY) return st;
        if ((st = w.commit()) != S_OKAY) return st;
        FollowEntry(d, kept, *k, d.cur, key, false);
        return S_OKAY;
    });
}

int d_curkey(RDM_TASK task, int db) {
    return RunDb(task, db, [&](Task& t, Db& d) {
        std::string rec;
        int st = CurRecord(t, d, rec);
        if (st != S_OKAY) return st;
        for (const KeyInfo* k : d.recKeys[static_cast<size_t>(RecIndex(d.cur))]) {
            std::string key = KeyFromRecord(*k, rec);
            KeyPos& p = d.keyPos[k->field->number];
            if (k->optional) {
                st = HasKey(t, d, *k, key, d.cur);
                if (st == S_NOTFOUND) {
                    p = KeyPos();
                    continue;
                }
                if (st != S_OKAY) return st;
            }
            p.state = KeyPos::On;
            p.sk = KeySort(d, *k, key);
            p.skValid = true;
            p.key = key;
            p.dba = d.cur;
        }
        return S_OKAY;
    });
}

// ---- records -----------------------------------------------------------------------------------

namespace {
// A new record with its keys, at the store's next slot or (at != 0) at that address.
int FillNew(Task& t, Db& d, int rectype, const void* record, DB_ADDR at) {
    const Record* r = d.schema.record(rectype);
    if (!r) return S_INVREC;
    if (!record) return S_INVPTR;
    if (at != 0 && (RecIndex(at) != r->index || Slot(at) == 0)) return S_INVADDR;
    std::string data(static_cast<const char*>(record), static_cast<size_t>(r->size));
    const auto& keys = d.recKeys[static_cast<size_t>(r->index)];
    std::vector<std::string> values;
    for (const KeyInfo* k : keys) values.push_back(KeyFromRecord(*k, data));
    WriteScope w(t, d);
    w.touches(r->index);
    int st = w.begin();
    if (st != S_OKAY) return st;
    std::vector<KeptBatch> kept = WriterBatches(t, d, r->index);
    if (at == 0) {
        // At the next slot: the store checks and writes the record with its keys (a server in
        // one round trip).
        std::vector<NewKey> entries;
        for (size_t i = 0; i < keys.size(); ++i)
            if (!keys[i]->optional) entries.push_back(NewKey{keys[i], KeySort(d, *keys[i], values[i]), values[i]});
        long long slot = 0;
        bool duplicate = false;
        if ((st = t.store->insertNew(d, r->index, data, entries, slot, duplicate)) != S_OKAY) return st;
        if (duplicate) return S_DUPLICATE;
        if (slot > 0xFFFFFF) {
            t.detail = r->name;
            return S_RECLIMIT;
        }
        if ((st = w.commit()) != S_OKAY) return st;
        d.cur = MakeAddr(r->index, slot);
        FollowWrite(d, kept, d.cur, nullptr, data);
        return S_OKAY;
    }
    for (size_t i = 0; i < keys.size(); ++i)
        if (!keys[i]->optional && (st = CheckUnique(t, d, *keys[i], values[i], 0)) != S_OKAY) return st;
    // At a given address (a slot of 24 bits).
    std::string old;
    st = t.store->recordGet(d, r->index, Slot(at), old);
    if (st == S_OKAY) {
        t.detail = "the address holds a record";
        return S_INVADDR;
    }
    if (st != S_NOTFOUND || (st = t.store->recordInsertAt(d, r->index, Slot(at), data)) != S_OKAY) return st;
    for (size_t i = 0; i < keys.size(); ++i)
        if (!keys[i]->optional && (st = InsertKey(t, d, *keys[i], values[i], at)) != S_OKAY) return st;
    if ((st = w.commit()) != S_OKAY) return st;
    d.cur = at;
    FollowWrite(d, kept, at, nullptr, data);
    return S_OKAY;
}
}  // namespace

int d_fillnew(int rectype, const void* record, RDM_TASK task, int db) {
    return RunDb(task, db, [&](Task& t, Db& d) { return FillNew(t, d, rectype, record, 0); });
}

int rdm_fillat(int rectype, const void* record, DB_ADDR addr, RDM_TASK task, int db) {
    return RunDb(task, db, [&](Task& t, Db& d) { return FillNew(t, d, rectype, record, addr); });
}

namespace {
// The records of a batch's rows from `from` on, read in one go into the rows (those the store
// has); the batch then carries its records. False when the store reads them one by one.
bool ReadBatchRecords(Task& t, Db& d, KeyBatch& b, size_t from) {
    std::vector<long long> slots;
    slots.reserve(b.rows.size() - from);
    for (size_t i = from; i < b.rows.size(); ++i)
        if (RecIndex(b.rows[i].dba) == b.rec) slots.push_back(Slot(b.rows[i].dba));
    std::vector<RecRow> got;
    if (slots.empty() || t.store->recordGetEach(d, b.rec, slots, got) != S_OKAY) return false;
    std::unordered_map<long long, std::string*> bySlot;
    bySlot.reserve(got.size());
    for (RecRow& g : got) bySlot.emplace(g.slot, &g.data);
    for (size_t i = from; i < b.rows.size(); ++i) {
        KeyRow& r = b.rows[i];
        if (RecIndex(r.dba) != b.rec) continue;
        auto it = bySlot.find(Slot(r.dba));
        if (it == bySlot.end()) continue;
        r.data = std::move(*it->second);
        r.hasData = true;
    }
    b.hasData = true;
    return true;
}

// The current record's bytes from a set walk's read-ahead that stands on it (a view of the
// batch's bytes, as stored: a record shorter than the schema's is padded by the reader).
bool FromSetBatch(Task& t, Db& d, std::string_view& data) {
    for (SetBatch& b : d.setBatch) {
        if (!b.valid || b.next == b.from || b.rows[b.next - 1].member != d.cur) continue;
        const SetRow& r = b.rows[b.next - 1];
        if (!r.hasData || !ValidBatch(t, d, b)) return false;
        data = std::string_view(b.bytes).substr(r.dataAt, r.dataSize);
        return true;
    }
    return false;
}

// The current record's bytes from the key walk's batch, when the batch carries them and still
// holds. A read of the record a walk stands on asks the walk's next batches to carry them.
// A batch without them gets the records of the row read and of the rows after it in one read
// of the store (the walk reads them next), valid as long as the batch is.
bool FromKeyBatch(Task& t, Db& d, std::string_view& data) {
    if (t.keyDb != &d) return false;
    KeyBatch* bp = nullptr;
    if (d.hot.valid && d.hot.field == t.keyField) bp = d.hot.batch;
    else if (auto it = d.keyBatch.find(t.keyField); it != d.keyBatch.end()) bp = &it->second;
    if (!bp) return false;
    KeyBatch& b = *bp;
    if (!b.valid || b.next == 0 || b.rows[b.next - 1].dba != d.cur) return false;
    if (!b.hasData) b.withData = true;
    if (!ValidBatch(t, d, b) || (!b.hasData && !ReadBatchRecords(t, d, b, b.next - 1))) return false;
    const KeyRow& r = b.rows[b.next - 1];
    if (!r.hasData) return false;
    b.dataUsed = true;
    data = r.data;
    return true;
}

// The current record's bytes from the walk in slot order that stands on it.
bool FromRecBatch(Task& t, Db& d, std::string_view& data) {
    const RecBatch& b = d.recBatch;
    if (!b.valid || b.next == 0 || MakeAddr(b.rec, b.rows[b.next - 1].slot) != d.cur || !ValidBatch(t, d, b)) return false;
    data = b.rows[b.next - 1].data;
    return true;
}

bool FromBatch(Task& t, Db& d, std::string_view& data) {
    return FromKeyBatch(t, d, data) || FromSetBatch(t, d, data) || FromRecBatch(t, d, data);
}

// Bytes [at, at + n) of a record as stored, zeros past its end (the schema grew), into `to`.
void CopyPadded(void* to, std::string_view stored, size_t at, size_t n) {
    const size_t have = at < stored.size() ? std::min(n, stored.size() - at) : 0;
    if (have) std::memcpy(to, stored.data() + at, have);
    if (have < n) std::memset(static_cast<char*>(to) + have, 0, n - have);
}

// The current record's bytes (d_recread's and d_crread's): from a read-ahead batch that stands
// on it, otherwise read into `rec`.
int CurBytes(Task& t, Db& d, std::string& rec, std::string_view& bytes) {
    if (FromBatch(t, d, bytes)) return S_OKAY;
    int st = CurRecord(t, d, rec);
    bytes = rec;
    return st;
}
}  // namespace

int d_recread(void* record, RDM_TASK task, int db) { return rdm_recread(record, SIZE_MAX, task, db); }

int rdm_recread(void* record, size_t size, RDM_TASK task, int db) {
    return RunDb(task, db, [&](Task& t, Db& d) {
        if (!record) return S_INVPTR;
        std::string rec;
        std::string_view bytes;
        int st = CurBytes(t, d, rec, bytes);
        if (st != S_OKAY) return st;
        const size_t length = static_cast<size_t>(d.schema.records[static_cast<size_t>(RecIndex(d.cur))].size);
        if (length > size) return S_INCOMPAT;
        CopyPadded(record, bytes, 0, length);
        return S_OKAY;
    });
}

int d_recwrite(const void* record, RDM_TASK task, int db) {
    return RunDb(task, db, [&](Task& t, Db& d) {
        if (!record) return S_INVPTR;
        std::string rec;
        int st = CurRecord(t, d, rec);
        if (st != S_OKAY) return st;
        return WriteRecord(t, d, [&](const std::string& old) { return std::string(static_cast<const char*>(record), old.size()); });
    });
}

int d_crread(int field, void* value, RDM_TASK task, int db) {
    return RunDb(task, db, [&](Task& t, Db& d) {
        const Field* f = nullptr;
        int st = CurField(d, field, f);
        if (st != S_OKAY) return st;
        if (!value) return S_INVPTR;
        std::string rec;
        std::string_view bytes;
        if ((st = CurBytes(t, d, rec, bytes)) != S_OKAY) return st;
        CopyPadded(value, bytes, static_cast<size_t>(f->offset), static_cast<size_t>(f->size));
        return S_OKAY;
    });
}

int d_crwrite(int field, const void* value, RDM_TASK task, int db) {
    return RunDb(task, db, [&](Task& t, Db& d) {
        const Field* f = nullptr;
        int st = CurField(d, field, f);
        if (st != S_OKAY) return st;
        if (!value) return S_INVPTR;
        std::string rec;
        if ((st = CurRecord(t, d, rec)) != S_OKAY) return st;
        return WriteRecord(t, d, [&](const std::string& old) {
            std::string data = old;
            std::memcpy(&data[static_cast<size_t>(f->offset)], value, static_cast<size_t>(f->size));
            return data;
        });
    });
}

int d_delete(RDM_TASK task, int db) {
    return RunDb(task, db, [&](Task& t, Db& d) {
        std::string rec;
        int st = CurRecord(t, d, rec);
        if (st != S_OKAY) return st;
        int ri = RecIndex(d.cur);
        WriteScope w(t, d);
        w.touches(ri);
        if ((st = w.begin()) != S_OKAY) return st;
        if ((st = CurRecord(t, d, rec)) != S_OKAY) return st;   // as it is under the write byte
        for (const auto& si : d.sets) {
            if (si.def->owner == ri) {
                bool any = false;
                if ((st = t.store->hasMembers(d, si, d.cur, any)) != S_OKAY) return st;
                if (any) return S_HASMEM;
            }
            if (si.def->hasMember(ri)) {
                DB_ADDR owner;
                std::string sk;
                long long pos;
                st = MemberRow(t, d, si, d.cur, owner, sk, pos);
                if (st == S_OKAY) return S_ISMEM;
                if (st != S_NOTFOUND) return st;
            }
        }
        for (const KeyInfo* k : d.recKeys[static_cast<size_t>(ri)])
            if ((st = DeleteKey(t, d, *k, KeyFromRecord(*k, rec), d.cur)) != S_OKAY) return st;
        if ((st = t.store->recordDelete(d, ri, Slot(d.cur))) != S_OKAY) return st;
        if ((st = w.commit()) != S_OKAY) return st;
        for (auto& c : d.setCur) {
            if (c.hasOwner && c.owner == d.cur) c = SetCur();
            if (c.member == d.cur) c.member = 0;
        }
        d.cur = 0;
        return S_OKAY;
    });
}

namespace {
// The slot of the record after `after` in slot order (from the first when negative). A walk
// reads ahead as a key walk does: the records after a new position come a few at a time, each
// batch handed out whole lets the next one grow; a store that reads no batches steps one by one.
int RecStep(Task& t, Db& d, int ri, long long after, long long& slot) {
    RecBatch& b = d.recBatch;
    const bool walking = after >= 0 && b.valid && b.rec == ri && b.next > 0 && b.rows[b.next - 1].slot == after;
    if (walking && ValidBatch(t, d, b)) {
        if (b.next < b.rows.size()) {
            slot = b.rows[b.next++].slot;
            return S_OKAY;
        }
        if (b.end) {
            b.valid = false;
            return S_NOTFOUND;
        }
    }
    const size_t limit = walking && b.next == b.rows.size() ? std::min(kBatchMax, b.rows.size() * 4) : kBatchFirst;
    b.valid = false;
    b.rows.clear();
    b.next = 0;
    bool counted = false;
    int st = t.store->recordRead(d, ri, after, limit, b.rows, counted, b.counter);
    if (st == S_NOTIMPLEMENTED) return t.store->recordNext(d, ri, after, slot);
    if (st != S_OKAY) {
        b.rows.clear();
        return st;
    }
    b.end = b.rows.size() < limit;
    b.valid = counted || d.writer;
    b.rec = ri;
    b.gen = d.gen;
    b.viaWriter = d.writer;
    b.writerSerial = d.writerSerial;
    if (b.rows.empty()) {
        b.valid = false;
        return S_NOTFOUND;
    }
    slot = b.rows[b.next++].slot;
    return S_OKAY;
}
}  // namespace

int d_recfrst(int rectype, RDM_TASK task, int db) {
    return RunDb(task, db, [&](Task& t, Db& d) {
        const Record* r = d.schema.record(rectype);
        if (!r) return S_INVREC;
        d.scanType = rectype;
        d.scanDba = 0;
        long long slot = 0;
        int st = RecStep(t, d, r->index, -1, slot);
        if (st == S_OKAY) d.scanDba = d.cur = MakeAddr(r->index, slot);
        return st;
    });
}

int d_recnext(RDM_TASK task, int db) {
    return RunDb(task, db, [&](Task& t, Db& d) {
        if (d.scanType == 0) {
            if (d.cur == 0) return S_NOTYPE;
            d.scanType = 10000 + RecIndex(d.cur);
            d.scanDba = d.cur;
        }
        int ri = d.scanType - 10000;
        long long slot = 0;
        int st = RecStep(t, d, ri, d.scanDba ? Slot(d.scanDba) : 0, slot);
        if (st == S_OKAY) d.scanDba = d.cur = MakeAddr(ri, slot);
        return st;
    });
}

int d_recset(int rectype, RDM_TASK task, int db) {
    return RunDb(task, db, [&](Task&, Db& d) {
        const Record* r = d.schema.record(rectype);
        if (!r) return S_INVREC;
        if (d.cur == 0) return S_NOCR;
        if (RecIndex(d.cur) != r->index) return S_INVREC;
        d.scanType = rectype;
        d.scanDba = d.cur;
        return S_OKAY;
    });
}

int d_crget(DB_ADDR* addr, RDM_TASK task, int db) {
    return RunDb(task, db, [&](Task&, Db& d) {
        if (!addr) return S_INVPTR;
        *addr = d.cur;
        return S_OKAY;
    });
}

int d_crset(const DB_ADDR* addr, RDM_TASK task, int db) {
    return RunDb(task, db, [&](Task&, Db& d) {
        if (!addr) return S_INVPTR;
        if (*addr != 0 && (RecIndex(*addr) >= static_cast<int>(d.schema.records.size()) || Slot(*addr) == 0))
            return S_INVADDR;
        d.cur = *addr;
        return S_OKAY;
    });
}

// ---- sets --------------------------------------------------------------------------------------

int d_setor(int set, RDM_TASK task, int db) {
    return RunDb(task, db, [&](Task&, Db& d) {
        SetInfo* si;
        SetCur* c;
        int st = GetSet(d, set, si, c);
        if (st != S_OKAY) return st;
        if (d.cur == 0) return S_NOCR;
        if (si->def->systemOwned() || RecIndex(d.cur) != si->def->owner) return S_INVOWN;
        *c = SetCur();
        c->owner = d.cur;
        c->hasOwner = true;
        return S_OKAY;
    });
}

int d_setro(int set, RDM_TASK task, int db) {
    return RunDb(task, db, [&](Task&, Db& d) {
        SetInfo* si;
        SetCur* c;
        int st = GetSet(d, set, si, c);
        if (st != S_OKAY) return st;
        if (si->def->systemOwned() || !c->hasOwner) return S_NOCO;
        d.cur = c->owner;
        return S_OKAY;
    });
}

int d_setrm(int set, RDM_TASK task, int db) {
    return RunDb(task, db, [&](Task&, Db& d) {
        SetInfo* si;
        SetCur* c;
        int st = GetSet(d, set, si, c);
        if (st != S_OKAY) return st;
        if (c->member == 0) return S_NOCM;
        d.cur = c->member;
        return S_OKAY;
    });
}

// The current record becomes the set's current member, and its owner the current owner.
int d_setmr(int set, RDM_TASK task, int db) {
    return RunDb(task, db, [&](Task& t, Db& d) {
        SetInfo* si;
        SetCur* c;
        int st = GetSet(d, set, si, c);
        if (st != S_OKAY) return st;
        if (d.cur == 0) return S_NOCR;
        if (!si->def->hasMember(RecIndex(d.cur))) return S_INVMEM;
        DB_ADDR owner = 0;
        std::string sk;
        long long pos = 0;
        st = MemberRow(t, d, *si, d.cur, owner, sk, pos);
        if (st == S_NOTFOUND) return S_NOTCON;
        if (st != S_OKAY) return st;
        *c = SetCur();
        if (!si->def->systemOwned()) {
            c->owner = owner;
            c->hasOwner = true;
        }
        c->member = d.cur;
        c->memberSk = std::move(sk);
        c->memberPos = pos;
        return S_OKAY;
    });
}

int d_connect(int set, RDM_TASK task, int db) {
    return RunDb(task, db, [&](Task& t, Db& d) {
        SetInfo* si;
        SetCur* c;
        int st = GetSet(d, set, si, c);
        if (st != S_OKAY) return st;
        std::string rec;
        if ((st = CurRecord(t, d, rec)) != S_OKAY) return st;
        int ri = RecIndex(d.cur);
        if (!si->def->hasMember(ri)) return S_INVMEM;
        DB_ADDR owner;
        if ((st = OwnerOf(*si, *c, owner)) != S_OKAY) return st;
        WriteScope w(t, d);
        w.touchesSet(si->def->index);
        if ((st = w.begin()) != S_OKAY) return st;
        if ((st = CurRecord(t, d, rec)) != S_OKAY) return st;   // as it is under the write byte
        SetOrder order = si->def->order;
        if (order != SetOrder::Next || c->member == 0) {
            // At either end of the owner's members (a server in one statement). Equal sort
            // values stay in the order they came.
            std::string sk = order == SetOrder::Sorted ? SortKey(t, *si, ri, rec) : std::string();
            long long pos = 0;
            bool owned = false;
            st = t.store->setConnect(d, *si, d.cur, owner, sk, order == SetOrder::First || order == SetOrder::Next,
                                     order == SetOrder::Sorted ? 1 : kGap, pos, owned);
            if (st != S_OKAY) return st;
            if (owned) return S_ISOWNED;
            if ((st = w.commit()) != S_OKAY) return st;
            c->member = d.cur;
            c->memberSk = sk;
            c->memberPos = pos;
            return S_OKAY;
        }
        {
            DB_ADDR o;
            std::string sk;
            long long pos;
            st = MemberRow(t, d, *si, d.cur, o, sk, pos);
            if (st == S_OKAY) return S_ISOWNED;
            if (st != S_NOTFOUND) return st;
        }
        long long lo = 0, hi = 0;
        bool any = false;
        if ((st = t.store->minMaxPos(d, *si, owner, any, lo, hi)) != S_OKAY) return st;
        std::string sk;
        long long pos = 0;
        if (order == SetOrder::Sorted) {
            sk = SortKey(t, *si, ri, rec);
            pos = any ? hi + 1 : 0;   // equal sort values stay in the order they came
        } else if (order == SetOrder::Last) {
            pos = any ? hi + kGap : 0;
        } else {
            DB_ADDR mo = 0;
            std::string msk;
            long long mpos = 0;
            bool after = false;
            if (order == SetOrder::Next && c->member != 0) {
                st = MemberRow(t, d, *si, c->member, mo, msk, mpos);
                if (st != S_OKAY && st != S_NOTFOUND) return st;
                after = st == S_OKAY && mo == owner;
            }
            if (!after) pos = any ? lo - kGap : 0;
            else {
                long long next = 0;
                bool hasNext = false;
                if ((st = t.store->nextPos(d, *si, owner, mpos, hasNext, next)) != S_OKAY) return st;
                if (hasNext && next - mpos < 2) {
                    if ((st = Renumber(t, d, *si, owner, c->member, mpos, next)) != S_OKAY) return st;
                }
                pos = hasNext ? mpos + (next - mpos) / 2 : mpos + kGap;
            }
        }
        if ((st = t.store->setInsert(d, *si, d.cur, owner, sk, pos)) != S_OKAY) return st;
        if ((st = w.commit()) != S_OKAY) return st;
        c->member = d.cur;
        c->memberSk = sk;
        c->memberPos = pos;
        return S_OKAY;
    });
}

int d_discon(int set, RDM_TASK task, int db) {
    return RunDb(task, db, [&](Task& t, Db& d) {
        SetInfo* si;
        SetCur* c;
        int st = GetSet(d, set, si, c);
        if (st != S_OKAY) return st;
        if (c->member == 0) return S_NOCM;
        WriteScope w(t, d);
        w.touchesSet(si->def->index);
        if ((st = w.begin()) != S_OKAY) return st;
        st = t.store->setDelete(d, *si, c->member);
        if (st == S_NOTFOUND) return S_NOTCON;
        if (st != S_OKAY) return st;
        if ((st = w.commit()) != S_OKAY) return st;
        c->member = 0;
        return S_OKAY;
    });
}

int d_findfm(int set, RDM_TASK task, int db) {
    return RunDb(task, db, [&](Task& t, Db& d) { return SetMove(t, d, set, Move::First); });
}
int d_findlm(int set, RDM_TASK task, int db) {
    return RunDb(task, db, [&](Task& t, Db& d) { return SetMove(t, d, set, Move::Last); });
}
int d_findnm(int set, RDM_TASK task, int db) {
    return RunDb(task, db, [&](Task& t, Db& d) { return SetMove(t, d, set, Move::Next); });
}
int d_findpm(int set, RDM_TASK task, int db) {
    return RunDb(task, db, [&](Task& t, Db& d) { return SetMove(t, d, set, Move::Prev); });
}
