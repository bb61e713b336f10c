// The record engine's store on a PostgreSQL server, for several machines on one installation.
// One connection per task. Each engine database is one schema "rdm_<id>" of the server's
// database, its id given by the catalog table public.rdm_catalog (the database's path, as the
// engine resolves it, to the id); its tables are those of the SQLite store with bytea sort bytes
// (compared as bytes by the server's btree, as memcmp). The task's writing transaction is one
// server transaction (READ COMMITTED) over all its databases: a statement on a database the task
// does not hold sees what others have committed, one on a database it holds also its own writes.
// A task's reading snapshot (rdm_snapshot) is a REPEATABLE READ, READ ONLY transaction of its
// connection: every statement in it sees one committed state, and it holds back no writer.
// Writes whose result the engine does not need wait and go with the next statement whose result
// it reads, or with the COMMIT and the transaction's lock frees, in one round trip (libpq's
// pipeline mode); one the server refuses after its call told success ends the transaction whole
// (PgStorage::queue). While the task holds a database's write byte it knows the next slots and
// the new records' keys and set places (Holding): those writes need no answer either.
// The engine's lock bytes are session advisory locks (two keys: the database's id and the byte;
// user ids under key -1 and a hash of their folder and id), taken with the try forms, so that a refused lock is S_UNAVAIL at once
// and the server frees every lock of a task whose connection ends (a killed process).
#include <arpa/inet.h>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <poll.h>

#include <algorithm>
#include <cctype>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <functional>
#include <set>
#include <string_view>
#include <unordered_map>

#include "platform/rdm/engine_impl.h"
#include "platform/sys/ansistring.h"

namespace rdm::impl {

namespace {

constexpr long long kUserKey = -1;      // advisory key of the user ids
constexpr long long kCatalogKey = -2;   // advisory key serialising changes of the catalog
constexpr const char* kDefaultDatabase = "tervix";
constexpr const char* kProtocolViolation = "08P01";
// The server ends the session (a stop or restart of the server, or of this session alone): what
// it answers last before it closes the link.
bool Farewell(const std::string& state) { return state == "57P01" || state == "57P02" || state == "57P05"; }
// The settings of every connection. No statement waits long for a table another task holds (a
// schema change at an open): it is refused as busy. The engine's own locks never wait on the
// server (the try forms).
constexpr const char* kSessionSettings = "SET lock_timeout = '10s'";

std::atomic<long long> gRoundTrips{0};   // rdm_server_round_trips
std::atomic<long long> gPrepared{0};     // rdm_server_statements_prepared

// Parameters of one statement, sent in the server's binary form (int8 big-endian, bytea raw).
struct Params {
    std::vector<std::string> bufs;
    Params& bytes(const std::string& v) {
        bufs.push_back(v);
        return *this;
    }
    Params& int8(long long v) {
        std::string b(8, '\0');
        for (int i = 0; i < 8; ++i) b[static_cast<size_t>(i)] = static_cast<char>((static_cast<unsigned long long>(v) >> (56 - 8 * i)) & 0xFF);
        bufs.push_back(b);
        return *this;
    }
    // An int8[] in the server's binary form.
    Params& int8Array(const std::vector<long long>& v) {
        return array(v, 20, [](std::string& b, long long x) { Put(b, 8, 4), Put(b, static_cast<unsigned long long>(x), 8); });
    }
    // A bytea[] in the server's binary form.
    Params& byteaArray(const std::vector<std::string>& v) {
        return array(v, 17, [](std::string& b, const std::string& x) { Put(b, x.size(), 4), b += x; });
    }

private:
    static void Put(std::string& b, unsigned long long x, int bytes) {
        for (int i = bytes - 1; i >= 0; --i) b.push_back(static_cast<char>((x >> (8 * i)) & 0xFF));
    }
    // A one-dimensional array of the element type `oid`: dimensions, element type, then each
    // element (its length and bytes, as `each` writes it).
    template <class T, class Each>
    Params& array(const std::vector<T>& v, unsigned oid, Each each) {
        std::string b;
        Put(b, 1, 4);     // one dimension
        Put(b, 0, 4);     // no nulls
        Put(b, oid, 4);
        Put(b, v.size(), 4);
        Put(b, 1, 4);     // from 1
        for (const T& x : v) each(b, x);
        bufs.push_back(std::move(b));
        return *this;
    }
};

// Parameters as libpq takes them: every one in binary.
struct Binary {
    std::vector<const char*> vals;
    std::vector<int> lens, fmts;
    int n = 0;
    explicit Binary(const Params& p) {
        for (const auto& b : p.bufs) {
            vals.push_back(b.data());
            lens.push_back(static_cast<int>(b.size()));
            fmts.push_back(1);
        }
        n = static_cast<int>(vals.size());
    }
};

long long GetInt(const PGresult* r, int row, int col) {
    const auto* p = reinterpret_cast<const unsigned char*>(PQgetvalue(r, row, col));
    int n = PQgetlength(r, row, col);
    unsigned long long v = 0;
    for (int i = 0; i < n; ++i) v = (v << 8) | p[i];
    if (n == 4) return static_cast<int32_t>(static_cast<uint32_t>(v));
    if (n == 2) return static_cast<int16_t>(static_cast<uint16_t>(v));
    if (n == 1) return p[0];
    return static_cast<long long>(v);
}

std::string GetBytes(const PGresult* r, int row, int col) {
    return std::string(PQgetvalue(r, row, col), static_cast<size_t>(PQgetlength(r, row, col)));
}

// A text[] in the server's binary form (dimensions, element type, then each element's length
// and bytes); the elements of its first dimension, a null one left out.
std::vector<std::string> GetTextArray(const PGresult* r, int row, int col) {
    const auto* p = reinterpret_cast<const unsigned char*>(PQgetvalue(r, row, col));
    const size_t n = static_cast<size_t>(PQgetlength(r, row, col));
    auto int32 = [&](size_t at) {
        return static_cast<int32_t>((uint32_t{p[at]} << 24) | (uint32_t{p[at + 1]} << 16) | (uint32_t{p[at + 2]} << 8) | p[at + 3]);
    };
    std::vector<std::string> out;
    if (n < 12 || int32(0) < 1 || n < 20) return out;
    const int32_t count = int32(12);
    size_t at = 12 + 8 * static_cast<size_t>(int32(0));
    for (int32_t i = 0; i < count && at + 4 <= n; ++i) {
        const int32_t len = int32(at);
        at += 4;
        if (len < 0) continue;
        if (at + static_cast<size_t>(len) > n) break;
        out.emplace_back(reinterpret_cast<const char*>(p + at), static_cast<size_t>(len));
        at += static_cast<size_t>(len);
    }
    return out;
}

// A result freed when it goes out of scope.
struct Result {
    PGresult* r = nullptr;
    Result() = default;
    explicit Result(PGresult* p) : r(p) {}
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    Result(Result&& o) noexcept : r(o.r) { o.r = nullptr; }
    Result& operator=(Result&& o) noexcept {
        if (this != &o) {
            if (r) PQclear(r);
            r = o.r;
            o.r = nullptr;
        }
        return *this;
    }
    ~Result() {
        if (r) PQclear(r);
    }
    int rows() const { return r ? PQntuples(r) : 0; }
};

enum Op : long long {
    R_GET = 1, R_INS, R_UPD, R_DEL, R_NEXT, R_EACH, R_INSAT, R_INSNEW, R_INSNEXT,
    K_FIND, K_HAS, K_DUP, K_INS, K_DEL, K_STORE, K_FIRST, K_LAST, K_AFTER, K_BEFORE, K_ATORAFTER, K_BELOW,
    S_GETMEM, S_HASOWN, S_MINMAX, S_NEXTPOS, S_INS, S_DEL, S_UPDSK, S_LIST, S_SETPOS,
    S_FIRST, S_LAST, S_NEXT, S_PREV, S_READ, S_CONNFIRST, S_CONNLAST, K_EACH,
    R_READ, R_GETEACH,
};
long long Key(Op op, int item) { return static_cast<long long>(op) * 1000000LL + item; }

// A record's bytes as the task last read or wrote them. While the task holds the database's
// write byte no other task writes the database: what the task read or wrote under it stays
// what the database holds (its own writes pass through here) until it gives the byte back or a
// call's writes are taken back. Otherwise a record read serves, like a key or set batch, until
// the task's next lock or transaction call or its next write (ValidBatch, calls.cpp).
struct CachedRecord {
    std::string data;
    bool viaWriter = false;
    unsigned long long writerSerial = 0;   // viaWriter: which holding of the write byte
    unsigned long long epoch = 0, gen = 0;   // otherwise: the task's lock calls and the writes
};

// What the task knows of a database while it holds its write byte: no other task writes it
// meanwhile, so what the task learnt or wrote under it stays true until it gives the byte back
// (a new holding: another serial), a call's writes or the transaction are taken back, or the
// link is made anew (then all of it is forgotten). With it, writes whose result would otherwise
// be asked of the server are computed here and sent later with other statements.
struct Holding {
    unsigned long long serial = 0;   // Db::writerSerial of the holding
    // The highest slot of a record type: a new record takes the next one.
    std::unordered_map<int, long long> high;
    // A record inserted at the next slot in this holding is in no set and owns no members but
    // those the task connected; its key entries are those the task stored.
    struct Fresh {
        std::set<std::pair<int, std::string>> keys;   // (key field, sort bytes)
        std::set<int> sets;                           // the sets it is a member of
    };
    std::unordered_map<DB_ADDR, Fresh> fresh;
    // An owner's end positions in a set, each when known; `empty` when it has no members.
    struct Ends {
        bool empty = false, hasLo = false, hasHi = false;
        long long lo = 0, hi = 0;
    };
    std::map<std::pair<int, DB_ADDR>, Ends> ends;   // by (set index, owner)
    void forgetSet(int set) {
        ends.erase(ends.lower_bound({set, 0}), ends.lower_bound({set + 1, 0}));
    }
    // Per unique key (its field number): ranges of sort bytes that hold no entry, each from the
    // value of an entry the task inserted (excluded) to the next entry the server had above it
    // (excluded; none above when `open`). No other task writes the database while the task
    // holds it, and the task's own entries split a range, so a new value inside one is free
    // without asking. The task's deletes only free more; a rollback forgets them all.
    struct Gap {
        std::string hi;
        bool open = false;
    };
    std::unordered_map<int, std::map<std::string, Gap>> gaps;
    static constexpr size_t kGapsPerKey = 256;
    bool inGap(int field, const std::string& sk) const {
        auto g = gaps.find(field);
        if (g == gaps.end()) return false;
        auto it = g->second.lower_bound(sk);   // the first range from sk on: not one that holds it
        if (it == g->second.begin()) return false;
        --it;   // it->first < sk
        return it->second.open || sk < it->second.hi;
    }
    // The task wrote an entry of the value: the range holding it now starts at it.
    void taken(int field, const std::string& sk) {
        auto g = gaps.find(field);
        if (g == gaps.end()) return;
        auto it = g->second.lower_bound(sk);
        if (it != g->second.end() && it->first == sk) return;   // the range's own start
        if (it == g->second.begin()) return;
        --it;
        if (!it->second.open && !(sk < it->second.hi)) return;
        Gap rest = it->second;
        g->second.erase(it);
        g->second[sk] = rest;
    }
    // After the task's insert of the value, the server found the next entry above it (none
    // when `open`).
    void learnGap(int field, const std::string& sk, const std::string& hi, bool open) {
        std::map<std::string, Gap>& m = gaps[field];
        if (m.size() >= kGapsPerKey) m.clear();
        m[sk] = Gap{hi, open};
    }
};

struct PgDb : DbStore {
    long long id = 0;
    std::string schema;   // "rdm_<id>"
    std::unordered_map<long long, std::string> stmts;   // prepared statements by key
    std::unordered_map<DB_ADDR, CachedRecord> records;   // by address
    // Since the task's last lock or transaction call (`seenEpoch`): a hash of the newest bytes
    // of each record the task received, by address (NoteBytes).
    std::unordered_map<DB_ADDR, size_t> seen;
    unsigned long long seenEpoch = 0;
    Holding known;
    std::string path;     // in the catalog
    std::string shape;    // Shape of the database as opened
    // The schema's tables and meta data as the open found them, for the first reading of its state.
    bool tablesTaken = false;
    std::set<std::string> tables;
    std::map<std::string, std::string> meta;
    std::string q(const std::string& table) const { return schema + "." + table; }
};

// What a database's statements are made from besides its schema's name: its keys (their
// tables, record types and kinds) and its sets (their tables, orders and member types). Two
// opens of a database with the same shape send the same statement texts.
std::string Shape(const Db& d) {
    std::string s;
    for (const auto& [number, k] : d.keys)
        s += "k" + std::to_string(number) + ":" + k.table + ":" + std::to_string(k.rec ? k.rec->index : -1) +
             (k.unique ? "u" : "") + (k.optional ? "o" : "") + ";";
    for (const SetInfo& si : d.sets) {
        s += "s" + std::to_string(si.def ? si.def->index : -1) + ":" + si.table + (si.sorted ? ":sorted" : "");
        if (si.def)
            for (int m : si.def->members) s += ":" + std::to_string(m);
        s += ";";
    }
    return s;
}

DB_ADDR Address(int ri, long long slot) { return (static_cast<DB_ADDR>(ri) << 24) | static_cast<DB_ADDR>(slot); }
// Records kept per database at most; past them the task reads again.
constexpr size_t kCachedRecords = 4096;
// Records whose newest bytes are known per database at most; past them every batch is read anew.
constexpr size_t kSeenRecords = 1 << 17;

PgDb& P(Db& d) { return static_cast<PgDb&>(*d.store); }

// A user id is registered in a folder, as in the files' "rdmuser.lck" there: the key of the
// folder's path and the id.
uint32_t UserHash(const std::string& folder, const std::string& id) {
    uint32_t h = 2166136261u;
    auto add = [&h](unsigned char c) {
        h ^= c;
        h *= 16777619u;
    };
    for (unsigned char c : folder) add(c);
    add(0);
    for (unsigned char c : id) add(c);
    return h & 0x7FFFFFFFu;
}

class PgStorage final : public Storage {
public:
    explicit PgStorage(Task& task) : t(task) {}
    ~PgStorage() override { close(); }

    int open(const std::string& mainPath) override;
    void close() override;
    // A task whose link was lost stays connected as far as the engine is concerned: its calls
    // fail with S_NETERR until it reconnects.
    bool isOpen() const override { return c != nullptr || down; }
    bool lost(bool probe) override;
    int reconnect() override;
    void abandon() override {
        if (c) PQfinish(c);   // the server frees what the new link took
        c = nullptr;
        down = true;
        held.clear();
        userHeld = false;
    }
    bool mayRepeat() const override { return !commitUnknown; }
    int attachLimit() const override { return 125; }
    bool clearDeadTask(const std::string&, const std::string&, const std::vector<std::string>&) override {
        return false;
    }

    bool keepsLocks() const override { return true; }
    int lockByte(Db& d, long long byte, LockMode m) override { return lockKey(P(d).id, byte, m); }
    int lockBytes(std::vector<ByteLock>& locks) override;
    int registerUser(const std::string& folder, const std::string& id) override;
    int userTaken(const std::string& folder, const std::string& id, bool& taken) override;
    int destroy(const std::string& base) override;
    int stored(const std::string& base, bool& yes) override;
    int storedSize(const std::string& base, long long& bytes) override;

    int attach(Db& d, const std::string& file, LockMode open) override;
    void detach(Db& d, bool linkEnds) override;
    int readState(Db& d, DbState& out) override;
    int makeTables(Db& d, const Plan& p) override;
    int takeKeyEntries(Db& d, const KeyInfo& k, std::vector<std::pair<std::string, DB_ADDR>>& rows) override;
    int remakeSet(Db& d, const SetInfo& si) override;
    int writeMeta(Db& d, const std::vector<std::pair<std::string, std::string>>& rows) override;
    int clear(Db& d) override;

    // Read committed whatever the server's default: the task's reads of a database it takes
    // for writing inside the transaction, and its unique key checks, must see what others
    // committed before, not a snapshot of the transaction's start.
    // It goes with the transaction's first statement (nothing is learnt from it alone).
    // The transaction's id goes with it, read with the first answer the transaction waits for:
    // a COMMIT whose answer is lost is then asked after (commit).
    int begin() override {
        callFrom = 0;   // outside a task transaction the statements are all of the one call
        xid = -1;
        if (int st = queue(nullptr, "BEGIN ISOLATION LEVEL READ COMMITTED", Params()); st != S_OKAY) return st;
        Queued id{"", "SELECT pg_current_xact_id()", Params()};
        id.take = [this](const Result* r) {
            if (r && r->rows() == 1) xid = GetInt(r->r, 0, 0);
        };
        queued.push_back(std::move(id));
        return queued.size() >= kMaxQueued ? flush() : S_OKAY;
    }
    int commit() override {
        std::vector<ByteLock> none;
        return commit(none);
    }
    int commit(std::vector<ByteLock>& after) override;
    int rollback() override {
        std::vector<ByteLock> none;
        return rollback(none);
    }
    int rollback(std::vector<ByteLock>& after) override;
    int savepoint() override;
    int release() override;
    int rollbackTo() override;
    bool doomed(int& status, std::string& why) const override {
        if (!doom.on) return false;
        status = doom.status;
        why = "the transaction can no longer be committed, an earlier write of it failed (" + doom.why +
              "); it can only be ended";
        return true;
    }

    // The transaction's snapshot is taken at its first query, not at BEGIN: the SELECT takes it
    // now, in the same round trip.
    int snapshotBegin() override { return command("BEGIN ISOLATION LEVEL REPEATABLE READ, READ ONLY; SELECT 1"); }
    int snapshotEnd() override { return command("ROLLBACK"); }

    int recordGet(Db& d, int ri, long long slot, std::string& data) override;
    int recordInsert(Db& d, int ri, const std::string& data, long long& slot) override;
    int recordInsertAt(Db& d, int ri, long long slot, const std::string& data) override;
    int insertNew(Db& d, int ri, const std::string& data, const std::vector<NewKey>& keys, long long& slot,
                  bool& duplicate) override;
    int recordUpdate(Db& d, int ri, long long slot, const std::string& data) override;
    int recordDelete(Db& d, int ri, long long slot) override;
    int recordNext(Db& d, int ri, long long after, long long& slot) override;
    int recordEach(Db& d, int ri, const std::function<int(long long, const std::string&)>& f) override;
    int recordRead(Db& d, int ri, long long after, size_t limit, std::vector<RecRow>& rows, bool& counted,
                   uint32_t& counter) override;
    int recordGetEach(Db& d, int ri, const std::vector<long long>& slots, std::vector<RecRow>& rows) override;

    int keyHas(Db& d, const KeyInfo& k, const std::string& sk, DB_ADDR dba) override;
    int keyTaken(Db& d, const KeyInfo& k, const std::string& sk, DB_ADDR self, bool& taken) override;
    int keyInsert(Db& d, const KeyInfo& k, const std::string& sk, DB_ADDR dba, const std::string& key) override;
    int keyDelete(Db& d, const KeyInfo& k, const std::string& sk, DB_ADDR dba) override;
    int keyRemove(Db& d, const KeyInfo& k, const std::string& sk, DB_ADDR dba, bool& had) override;
    int keyStore(Db& d, const KeyInfo& k, const std::string& sk, DB_ADDR dba, const std::string& key, bool& had,
                 bool& taken) override;
    int keyRead(Db& d, const KeyInfo& k, KeyFrom from, const std::string& sk, DB_ADDR dba, size_t limit,
                bool withData, std::vector<KeyRow>& rows, bool& counted, uint32_t& counter) override;
    int keyReadEach(Db& d, const KeyInfo& k, const std::vector<std::string>& sks, size_t limit, bool withData,
                    std::vector<std::vector<KeyRow>>& rows, bool& counted, uint32_t& counter) override;
    bool keyReadEachLater(Db& d, const KeyInfo& k, const std::vector<std::string>& sks, size_t limit, bool withData,
                          std::weak_ptr<void> owner,
                          std::function<void(int st, std::vector<std::vector<KeyRow>>& rows)> done) override;
    bool keyReadLater(Db& d, const KeyInfo& k, KeyFrom from, const std::string& sk, size_t limit, bool withData,
                      std::weak_ptr<void> owner, std::function<void(int st, std::vector<KeyRow>& rows)> done) override;
    int sendWaiting() override { return flush(); }
    bool changeCounter(Db& d, uint32_t& counter) override;

    int memberRow(Db& d, const SetInfo& si, DB_ADDR member, DB_ADDR& owner, std::string& sk, long long& pos) override;
    int hasMembers(Db& d, const SetInfo& si, DB_ADDR owner, bool& any) override;
    int minMaxPos(Db& d, const SetInfo& si, DB_ADDR owner, bool& any, long long& lo, long long& hi) override;
    int nextPos(Db& d, const SetInfo& si, DB_ADDR owner, long long pos, bool& any, long long& next) override;
    int setInsert(Db& d, const SetInfo& si, DB_ADDR member, DB_ADDR owner, const std::string& sk,
                  long long pos) override;
    int setDelete(Db& d, const SetInfo& si, DB_ADDR member) override;
    int setSort(Db& d, const SetInfo& si, DB_ADDR member, const std::string& sk) override;
    int setList(Db& d, const SetInfo& si, DB_ADDR owner, std::vector<DB_ADDR>& members) override;
    int setAll(Db& d, const SetInfo& si, std::vector<DB_ADDR>& members) override;
    int setPosition(Db& d, const SetInfo& si, DB_ADDR member, long long pos) override;
    int setConnect(Db& d, const SetInfo& si, DB_ADDR member, DB_ADDR owner, const std::string& sk, bool first,
                   long long step, long long& pos, bool& owned) override;
    int setStep(Db& d, const SetInfo& si, DB_ADDR owner, SetFrom from, DB_ADDR& member, std::string& sk,
                long long& pos) override;
    int setRead(Db& d, const SetInfo& si, const std::vector<DB_ADDR>& owners, size_t limit, std::vector<SetRow>& rows,
                std::string& bytes, bool& counted, uint32_t& counter) override;

private:
    Task& t;
    PGconn* c = nullptr;
    int counter = 0;   // names of prepared statements
    bool catalogMade = false;
    bool openFunction = false;   // the server has the open's function (kOpenFunction)
    bool openFunctionFailed = false;   // its statement failed on this connection: not tried again
    // The connection's settings (SessionSettings) wait for its first round trip.
    bool settingsWait = false;
    std::map<std::pair<long long, long long>, LockMode> held;   // the task's advisory locks
    std::unordered_map<long long, std::string> taskStmts;
    // The prepared statements of databases closed while the connection stayed, by database id,
    // with the shape (Shape) they were made for: the server keeps them with the connection, and
    // an open of the same database of the same shape takes them up again instead of preparing
    // them anew (the login opens the system database that the company list closed). At most
    // kParkedStatements in all: past them, those parked longest ago are freed on the server.
    struct Parked {
        std::string shape;
        std::unordered_map<long long, std::string> stmts;
        unsigned long long serial = 0;   // the order of parking
    };
    std::unordered_map<long long, Parked> parked;
    unsigned long long parkSerial = 0;
    static constexpr size_t kParkedStatements = 2000;
    // A closed database's statements parked (detach).
    void park(PgDb& x);
    // The statements parked for a database opened again, when made for its shape.
    void unpark(Db& d, PgDb& x);
    // Frees prepared statements on the server in one round trip, outside a transaction only
    // (a failure inside one would end it); inside one they stay until the connection ends.
    void deallocate(const std::unordered_map<long long, std::string>& stmts);
    bool userHeld = false;
    long long userKey = 0;
    std::string userFolder, userId;   // the registration, taken again after a reconnect
    bool down = false;   // the link was lost: calls fail with S_NETERR until reconnect
    // The link is known lost: nothing read over it is served any more (cachedRecord,
    // changeCounter), and every call fails with S_NETERR until the task connects anew.
    void linkLost() {
        down = true;
        forgetRecords();
    }

    // Connects to the server as the settings name it (open).
    int connect(PGconn*& to);
    // The writing transaction's id on the server (pg_current_xact_id), learnt in the round trip
    // that sends its BEGIN; -1 until its answer came.
    long long xid = -1;
    // A COMMIT went out over a link lost before its answer came, and whether it committed could
    // not be learnt: the call that sent it is not repeated.
    bool commitUnknown = false;
    size_t lastSent = 0;      // the statements the last pipeline handed to the link
    std::string lastState;    // the SQLSTATE of the last failure status() took
    // Whether the writing transaction whose COMMIT went out over a lost link committed, asked
    // of the server over a connection of its own: S_OKAY when it did.
    int commitOutcome(int pid);

    // The status of a call made without a link.
    int noLink() {
        if (!down) return S_DBOPEN;
        if (t.detail.empty()) t.detail = "the connection to the database server was lost";
        return S_NETERR;
    }

    // Statements whose result the engine does not read (savepoints and their releases, writes
    // of records, key entries and set rows whose outcome is known) wait to be sent with the next
    // statement that is read, or with the commit: all of them go in one round trip (libpq's
    // pipeline mode). Inside a task transaction they wait across calls; the first of them that
    // fails gives its status to the call that sends it: a statement of that call's own is taken
    // back with the call (rollbackTo), one of an earlier call, which already told success, dooms
    // the transaction (doom).
    // A statement's first use prepares it in the same round trip as its first execution: its
    // preparing is queued before it (`cache` set: `prepared` names it, `sql` is its text) and
    // its name is in the cache from then on; when the server did not prepare it (a failure, or
    // the preparing skipped or never sent) the cache's entry under `key` goes again.
    struct Queued {
        std::string prepared;   // a prepared statement's name, or empty for sql
        std::string sql;
        Params p;
        bool commit = false;    // a COMMIT: the server answers ROLLBACK for a failed transaction
        std::unordered_map<long long, std::string>* cache = nullptr;   // a preparing's cache
        long long key = 0;
        // A read-ahead (keyReadEachLater) or its preparing: its failure fails no other call.
        bool ahead = false;
        std::function<void(const Result*)> take = nullptr;   // a read-ahead's answer, null when unread
    };
    // A read-ahead's database and what the records it brings are kept as (read when it was asked).
    struct Stamp {
        Db* db = nullptr;
        CachedRecord as;
    };
    bool queueAhead(Db& d, long long key, const std::function<std::string()>& sql, Params p, std::weak_ptr<void> owner,
                    std::function<void(const Result*, const Stamp&)> take);
    void restamp(const Stamp& s, const KeyRow& row);
    // A queued read-ahead left without its answer.
    static void unread(const Queued& q) {
        if (q.take) q.take(nullptr);
    }
    // A queued preparing that the server did not carry out: its statement is not prepared.
    static void unprepared(const Queued& q) {
        if (!q.cache) return;
        auto it = q.cache->find(q.key);
        if (it != q.cache->end() && it->second == q.prepared) q.cache->erase(it);
    }
    // Drops the queued statements from `from` on, unsent.
    void dropQueued(size_t from) {
        std::vector<Queued> gone;
        for (size_t i = from; i < queued.size(); ++i) {
            unprepared(queued[i]);
            gone.push_back(std::move(queued[i]));
        }
        queued.resize(std::min(from, queued.size()));
        for (const Queued& one : gone) unread(one);
    }
    std::vector<Queued> queued;
    // The results of the queued statements come back after all of them are sent: a few
    // hundred small answers lie far below the socket buffers.
    static constexpr size_t kMaxQueued = 256;
    static constexpr size_t kNoCall = static_cast<size_t>(-1);
    // Where the statements of the writing call under way begin in `queued` (kNoCall between
    // the calls of a task transaction: every statement queued is of an earlier call).
    size_t callFrom = kNoCall;
    bool inCall = false;   // the call's savepoint is set (queued or sent)
    bool callSent = false;   // statements of the call, its savepoint first, reached the server
    size_t failedAt = 0;   // the last pipeline's first failed statement
    struct Doom {
        bool on = false;
        int status = S_OKAY;
        std::string why;
    } doom;
    // A statement of an earlier call failed: nothing of the transaction can be kept.
    void doomTransaction(int st);
    int doomStatus() {
        std::string why;
        int st = S_SYSERR;
        doomed(st, why);
        t.detail = why;
        return st;
    }
    int queue(const char* prepared, const char* sql, const Params& p);
    // A statement prepared once under key whose result is not read, queued.
    int defer(Db& d, long long key, const std::function<std::string()>& sql, const Params& p) {
        int st;
        const char* name = prepare(P(d).stmts, key, sql, st);
        return name ? queue(name, nullptr, p) : st;
    }
    // Sends the queued statements and then the given one (prepared, or sql; none when both
    // are null) in one round trip; the given one's result, st the first failure's status.
    Result pipeline(const char* prepared, const char* sql, const Params& p, int& st);
    int flush() {
        int st = S_OKAY;
        if (!queued.empty() || settingsWait) pipeline(nullptr, nullptr, Params(), st);
        return st;
    }

    int status(const PGresult* r);
    int command(const char* sql);
    // The name of a statement prepared once under key in the cache; null on a failure.
    const char* prepare(std::unordered_map<long long, std::string>& cache, long long key,
                        const std::function<std::string()>& sql, int& st);
    // Runs a statement with parameters, prepared once under key in the cache.
    Result run(std::unordered_map<long long, std::string>& cache, long long key, const std::function<std::string()>& sql,
               const Params& p, int& st);
    Result run(Db& d, long long key, const std::function<std::string()>& sql, const Params& p, int& st) {
        return run(P(d).stmts, key, sql, p, st);
    }
    // A statement run once (opening work).
    Result once(const std::string& sql, const Params& p, int& st);
    // The open's statement (kOpenFunction) for a database's path, taking its open byte so.
    int openRead(const std::string& file, LockMode open, Result& r);
    // The tables and meta data of an open's row, kept for the first reading of the state.
    static void takeState(const Result& r, PgDb& x);
    // Runs a prepared statement (by name) or a statement text with parameters.
    Result exec(const char* prepared, const char* sql, const Params& p, int& st);
    int lockKey(long long k1, long long k2, LockMode m);
    // The changes of several locks as one statement's arrays (lockBytes): each lock not done
    // whose mode differs, by its index; those already as asked are marked done.
    struct LockPlan {
        std::vector<long long> k1, k2, change;
        std::vector<size_t> at;
    };
    void planLocks(std::vector<ByteLock>& locks, LockPlan& plan);
    const char* lockStatement(int& st);
    int applyLocks(Result& r, std::vector<ByteLock>& locks, const LockPlan& plan);
    // What the task knows of a database while it holds it (Holding); null otherwise.
    Holding* known(Db& d) {
        if (!d.writer) return nullptr;
        Holding& h = P(d).known;
        if (h.serial != d.writerSerial) {
            h = Holding();
            h.serial = d.writerSerial;
        }
        return &h;
    }
    Holding::Fresh* fresh(Db& d, DB_ADDR a) {
        Holding* h = known(d);
        if (!h) return nullptr;
        auto it = h->fresh.find(a);
        return it == h->fresh.end() ? nullptr : &it->second;
    }
    void forgetKnown() {
        for (auto& d : t.dbs)
            if (d->store) P(*d).known = Holding();
    }
    // A connect's or insert's new position of an owner's member in the known ends.
    void learnPos(Db& d, const SetInfo& si, DB_ADDR owner, long long pos, bool first);
    // The records read and written (CachedRecord).
    bool cachedRecord(Db& d, DB_ADDR a, std::string& data) const {
        if (down) return false;
        const PgDb& x = P(d);
        auto it = x.records.find(a);
        if (it == x.records.end()) return false;
        const CachedRecord& e = it->second;
        const bool holds = e.viaWriter ? d.writer && e.writerSerial == d.writerSerial
                                       : !d.writer && e.epoch == t.syncEpoch && e.gen == d.gen;
        if (holds) data = e.data;
        return holds;
    }
    // A record's bytes as the server or the task's own write gave them. Batches and records read
    // without the write byte serve until the task's next lock or transaction call; when bytes
    // come that differ from those received before since then, another task committed meanwhile,
    // and what was read before it may be older: it serves no more (as after a lock call), so that
    // no read answers older bytes than the task already received. The same when the task can no
    // longer tell what it received.
    void noteBytes(Db& d, DB_ADDR a, const char* data, size_t size) {
        PgDb& x = P(d);
        if (x.seenEpoch != t.syncEpoch) {
            x.seen.clear();
            x.seenEpoch = t.syncEpoch;
        }
        const size_t hash = std::hash<std::string_view>()(std::string_view(data, size));
        auto [it, added] = x.seen.try_emplace(a, hash);
        if (added ? x.seen.size() <= kSeenRecords : it->second == hash) return;
        if (!added && d.writer) {   // the task's own write
            it->second = hash;
            return;
        }
        ++t.syncEpoch;
        x.seen.clear();
        x.seen.emplace(a, hash);
        x.seenEpoch = t.syncEpoch;
    }
    void keepRecord(Db& d, DB_ADDR a, const char* data, size_t size) {
        noteBytes(d, a, data, size);
        PgDb& x = P(d);
        if (x.records.size() >= kCachedRecords && !x.records.count(a)) x.records.clear();
        CachedRecord& e = x.records[a];
        e.data.assign(data, size);
        e.viaWriter = d.writer;
        e.writerSerial = d.writerSerial;
        e.epoch = t.syncEpoch;
        e.gen = d.gen;
    }
    void keepRecord(Db& d, DB_ADDR a, const std::string& data) { keepRecord(d, a, data.data(), data.size()); }
    void forgetRecords() {
        for (auto& d : t.dbs)
            if (d->store) P(*d).records.clear();
        forgetKnown();
    }
    // A key entry of a read's row i, its address in column `col`, its key and (withData) its
    // record's bytes after it; the record is kept.
    void takeKeyRow(Db& d, const Result& r, int i, int col, bool withData, std::vector<KeyRow>& rows) {
        KeyRow& row = rows.emplace_back();
        row.dba = static_cast<DB_ADDR>(GetInt(r.r, i, col));
        row.key = GetBytes(r.r, i, col + 1);
        row.hasData = withData && !PQgetisnull(r.r, i, col + 2);
        if (row.hasData) {
            row.data = GetBytes(r.r, i, col + 2);
            keepRecord(d, row.dba, row.data);
        }
    }
    // The records of a read's rows (slot, data), kept.
    void takeRecords(Db& d, int ri, const Result& r, std::vector<RecRow>& rows) {
        rows.reserve(rows.size() + static_cast<size_t>(r.rows()));
        for (int i = 0; i < r.rows(); ++i) {
            RecRow& row = rows.emplace_back();
            row.slot = GetInt(r.r, i, 0);
            row.data = GetBytes(r.r, i, 1);
            keepRecord(d, Address(ri, row.slot), row.data);
        }
    }
    int setRow(Result& r, int st, DB_ADDR& a, std::string& sk, long long& pos) {
        if (st != S_OKAY) return st;
        if (r.rows() == 0) return S_NOTFOUND;
        a = static_cast<DB_ADDR>(GetInt(r.r, 0, 0));
        sk = GetBytes(r.r, 0, 1);
        pos = GetInt(r.r, 0, 2);
        return S_OKAY;
    }
    int modified(Result& r, int st) {
        if (st != S_OKAY) return st;
        const char* n = PQcmdTuples(r.r);
        return n && *n && std::strcmp(n, "0") != 0 ? S_OKAY : S_NOTFOUND;
    }
};

// ---- connection and errors -------------------------------------------------------------------

int PgStorage::status(const PGresult* r) {
    std::string msg = r ? PQresultErrorMessage(r) : "";
    if (msg.empty() && c) msg = PQerrorMessage(c);
    while (!msg.empty() && (msg.back() == '\n' || msg.back() == ' ')) msg.pop_back();
    t.detail = msg;
    const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    std::string s = state ? state : "";
    lastState = s;
    // A statement the server could not take is the engine's fault, whatever became of the link.
    if (s == kProtocolViolation) return S_SYSERR;
    // The server's farewell (a stop, a restart, an ended session) comes before the link is seen
    // closed: the link is gone all the same.
    if (!c || PQstatus(c) != CONNECTION_OK || Farewell(s) || s.compare(0, 2, "08") == 0) {
        linkLost();
        t.detail = "the connection to the database server was lost" + (msg.empty() ? std::string() : ": " + msg);
        return S_NETERR;
    }
    return PgStatus(s);
}

void NoNotices(void*, const char*) {}

}  // namespace

// A statement the server could not take (a wrong count of parameters, say) is a fault of the
// engine's, which a retry repeats: only the link's faults of class 08 are the server's.
int PgStatus(const std::string& s) {
    if (s.compare(0, 2, "40") == 0 || s == "55P03" || s == "55006") return S_UNAVAIL;
    if (s == "53100") return S_NOSPACE;
    if (s == "53200") return S_NOMEMORY;
    if (s == kProtocolViolation) return S_SYSERR;
    if (s.compare(0, 2, "08") == 0 || s.compare(0, 2, "57") == 0) return S_LMCERROR;
    if (s == "42501") return S_READONLY;
    return S_SYSERR;
}

namespace {

const char* Env(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? v : nullptr;
}

bool Has(const PgOptions& opts, const char* key) {
    for (const auto& kv : opts)
        if (kv.first == key) return true;
    return false;
}

// Whether a host is a loopback address: one of 127.0.0.0/8, or ::1 (also in brackets). A name
// that merely begins like one ("127.example.com") is a name, resolved elsewhere.
bool Loopback(std::string h) {
    if (h.size() > 2 && h.front() == '[' && h.back() == ']') h = h.substr(1, h.size() - 2);
    in_addr v4{};
    if (inet_pton(AF_INET, h.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    return inet_pton(AF_INET6, h.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

// Whether every host of a comma-separated list is on this machine: a socket folder (an
// absolute path, or an abstract socket "@name"), "localhost" or a loopback address. An empty
// list is libpq's default, the local socket.
bool AllLocal(const std::string& list) {
    size_t from = 0;
    while (from <= list.size()) {
        size_t comma = list.find(',', from);
        std::string h = list.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
        bool local = h.empty() || h[0] == '/' || h[0] == '@' || sys::SameTextIC(h, "localhost") || Loopback(h);
        if (!local) return false;
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    return true;
}

// Whether a connection text may hold a password: a keyword or URI parameter naming one
// ("password", "sslpassword"), or a URI's user part ("scheme://user:password@host").
bool MayHoldPassword(const std::string& name) {
    std::string lower = name;
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (lower.find("password") != std::string::npos) return true;
    const size_t scheme = lower.find("://");
    return scheme != std::string::npos && lower.find('@', scheme + 3) != std::string::npos;
}

}  // namespace

int PgConnectOptions(const std::string& name, const std::string& net, PgOptions& opts, std::string& detail,
                     bool& tlsAsked) {
    tlsAsked = false;
    opts.clear();
    bool text = name.find('=') != std::string::npos || name.rfind("postgresql://", 0) == 0 || name.rfind("postgres://", 0) == 0;
    if (text) {
        char* err = nullptr;
        PQconninfoOption* o = PQconninfoParse(name.c_str(), &err);
        if (!o) {
            // libpq's text quotes the part it could not read, which may be the password.
            detail = MayHoldPassword(name) ? "bad server name (it holds a password, so the reason is not shown)"
                                           : "bad server name: " + std::string(err ? err : "");
            if (err) PQfreemem(err);
            return S_NOLOCKCOMM;
        }
        for (PQconninfoOption* i = o; i->keyword; ++i)
            if (i->val && *i->val) opts.emplace_back(i->keyword, i->val);
        PQconninfoFree(o);
    } else if (!name.empty() && name[0] == '/') {
        opts.emplace_back("host", name);   // a socket folder
    } else if (!sys::SameTextIC(net, "INTERNAL") && !name.empty()) {
        // host[:port][/database]
        std::string host = name, db;
        auto slash = host.find('/');
        if (slash != std::string::npos) {
            db = host.substr(slash + 1);
            host.resize(slash);
        }
        auto colon = host.find(':');
        if (colon != std::string::npos) {
            opts.emplace_back("port", host.substr(colon + 1));
            host.resize(colon);
        }
        if (!host.empty()) opts.emplace_back("host", host);
        if (!db.empty()) opts.emplace_back("dbname", db);
    }
    bool hasDb = false;
    for (const auto& [k, v] : opts) {
        // A password in a setting would lie in the clear: the server's password file or the
        // local socket's peer authentication give it instead.
        if (k == "password") {
            detail = "the server name carries a password; put it into the password file (~/.pgpass, mode 0600)";
            return S_NOLOCKCOMM;
        }
        if (k == "sslpassword") {
            detail = "the server name carries the client key's password (sslpassword); a setting holds no password";
            return S_NOLOCKCOMM;
        }
        hasDb = hasDb || k == "dbname";
    }
    // The database: the name's, a service's or PGDATABASE's (libpq's own way), else "tervix".
    if (!hasDb && !Has(opts, "service") && !Env("PGSERVICE") && !Env("PGDATABASE"))
        opts.emplace_back("dbname", kDefaultDatabase);
    opts.emplace_back("fallback_application_name", "tervix");
    // An unreachable server or a dead network path ends in an error within seconds instead of
    // leaving the user waiting for the system's TCP time-outs; a setting may say otherwise.
    auto byDefault = [&opts](const char* key, const char* value) {
        for (const auto& kv : opts)
            if (kv.first == key) return;
        opts.emplace_back(key, value);
    };
    byDefault("connect_timeout", "10");
    byDefault("keepalives_idle", "30");
    byDefault("keepalives_interval", "10");
    byDefault("keepalives_count", "3");
    // TLS for a server elsewhere: libpq's own default ("prefer") lets the link be read, or
    // downgraded by whoever stands between. A socket folder and this machine's loopback
    // addresses stay as they are; a setting, PGSSLMODE or a service (whose file may name one)
    // says otherwise.
    if (!Has(opts, "sslmode") && !Has(opts, "service") && !Env("PGSSLMODE") && !Env("PGSERVICE")) {
        auto value = [&opts](const char* key) {
            for (const auto& kv : opts)
                if (kv.first == key) return kv.second;
            return std::string();
        };
        std::string host = value("host"), addr = value("hostaddr");
        if (host.empty() && Env("PGHOST")) host = Env("PGHOST");
        if (addr.empty() && Env("PGHOSTADDR")) addr = Env("PGHOSTADDR");
        if (!AllLocal(host) || !AllLocal(addr)) {
            opts.emplace_back("sslmode", "require");
            tlsAsked = true;
        }
    }
    return S_OKAY;
}

namespace {

int PgStorage::open(const std::string&) {
    int st = connect(c);
    if (st == S_OKAY) settingsWait = true;   // sent with the first statement
    return st;
}

int PgStorage::connect(PGconn*& to) {
    std::vector<std::pair<std::string, std::string>> opts;
    bool tlsAsked = false;
    if (int st = PgConnectOptions(t.server.name, t.server.net, opts, t.detail, tlsAsked); st != S_OKAY) return st;
    std::vector<const char*> keys, vals;
    for (const auto& [k, v] : opts) {
        keys.push_back(k.c_str());
        vals.push_back(v.c_str());
    }
    keys.push_back(nullptr);
    vals.push_back(nullptr);
    to = PQconnectdbParams(keys.data(), vals.data(), 0);
    if (!to || PQstatus(to) != CONNECTION_OK) {
        std::string msg = to ? PQerrorMessage(to) : "out of memory";
        while (!msg.empty() && (msg.back() == '\n' || msg.back() == ' ')) msg.pop_back();
        t.detail = "database server: " + msg;
        if (tlsAsked)
            t.detail += " (TLS was asked for, sslmode=require, as for every server elsewhere: a server without it is "
                        "reached with sslmode named in the server setting or in PGSSLMODE)";
        if (to) PQfinish(to);
        to = nullptr;
        return S_LMCERROR;
    }
    PQsetNoticeProcessor(to, NoNotices, nullptr);
    return S_OKAY;
}

bool PgStorage::lost(bool probe) {
    if (down) return true;
    if (!c || !probe) return false;
    // Between calls the server sends nothing on the link (every answer was read with its
    // statement): whatever arrives now is its farewell (a stop or restart ends every
    // connection), and an end of file is the link closed. Either one is the link lost, found by
    // a look at the socket, without a round trip. The farewell alone does not mark libpq's link
    // bad (only a later read finds the end of file), so the arrival itself counts.
    if (PQstatus(c) == CONNECTION_OK) {
        if (PQtransactionStatus(c) == PQTRANS_ACTIVE) return false;   // a statement under way
        pollfd p{PQsocket(c), POLLIN, 0};
        if (p.fd >= 0 && ::poll(&p, 1, 0) <= 0) return false;   // nothing arrived
        PQconsumeInput(c);
    }
    linkLost();
    std::string msg = PQerrorMessage(c);
    while (!msg.empty() && (msg.back() == '\n' || msg.back() == ' ')) msg.pop_back();
    t.detail = "the connection to the database server was lost" + (msg.empty() ? std::string() : ": " + msg);
    return true;
}

int PgStorage::reconnect() {
    if (c) PQfinish(c);
    c = nullptr;
    commitUnknown = false;
    // What the old link held is gone with it.
    dropQueued(0);
    doom = Doom();
    callFrom = kNoCall;
    inCall = false;
    forgetRecords();
    held.clear();
    taskStmts.clear();
    userHeld = false;
    catalogMade = false;
    openFunction = false;
    openFunctionFailed = false;
    for (auto& d : t.dbs)
        if (d->store) P(*d).stmts.clear();
    parked.clear();
    int st = open(std::string());
    if (st != S_OKAY) {
        if (c) PQfinish(c);
        c = nullptr;
        t.detail = "the connection to the database server was lost and could not be made again: " + t.detail;
        return S_NETERR;
    }
    down = false;
    if (!userId.empty()) {
        std::string folder = userFolder, id = userId;
        if ((st = registerUser(folder, id)) != S_OKAY) {
            // The task does not go on without its user id: the link stays down, and the next
            // call tries again.
            if (st == S_DUPUSERID) t.detail = id + ": taken by another task while the connection was lost";
            std::string keep = t.detail;
            PQfinish(c);
            c = nullptr;
            down = true;
            userFolder = folder;
            userId = id;
            t.detail = keep;
            return st;
        }
    }
    return S_OKAY;
}

void PgStorage::close() {
    if (c) PQfinish(c);   // the server ends the transaction and frees every lock of the task
    c = nullptr;
    down = false;
    userFolder.clear();
    userId.clear();
    dropQueued(0);
    doom = Doom();
    callFrom = kNoCall;
    inCall = false;
    held.clear();
    taskStmts.clear();
    parked.clear();
    userHeld = false;
    catalogMade = false;
    openFunction = false;
    openFunctionFailed = false;
    settingsWait = false;
}

int PgStorage::command(const char* sql) {
    if (!c || down) return noLink();
    if (doom.on) return doomStatus();
    // A text of several statements goes alone (the pipeline takes one statement at a time).
    if (int st = flush(); st != S_OKAY) return st;
    ++gRoundTrips;
    Result r(PQexec(c, sql));
    ExecStatusType k = PQresultStatus(r.r);
    if (k != PGRES_COMMAND_OK && k != PGRES_TUPLES_OK) return status(r.r);
    return S_OKAY;
}

void PgStorage::doomTransaction(int st) {
    doom.on = true;
    doom.status = st < 0 ? st : S_SYSERR;
    doom.why = t.detail;
    t.detail = "an earlier write of the transaction failed: " + doom.why;
    dropQueued(0);
    callFrom = kNoCall;
    inCall = false;
    forgetRecords();
    // Nothing read ahead under the transaction is used again.
    for (auto& d : t.dbs) ++d->gen;
}

int PgStorage::savepoint() {
    if (doom.on) return doomStatus();
    callFrom = queued.size();
    inCall = true;
    callSent = false;
    return queue(nullptr, "SAVEPOINT rdmcall", Params());
}

// Nothing of the call is read: its release goes with the next statement.
int PgStorage::release() {
    if (doom.on) return doomStatus();
    if (!inCall) return S_OKAY;   // taken back whole before anything of it was sent
    inCall = false;
    callFrom = kNoCall;
    return queue(nullptr, "RELEASE SAVEPOINT rdmcall", Params());
}

int PgStorage::rollbackTo() {
    forgetRecords();
    if (doom.on) return doomStatus();
    if (!inCall) return S_OKAY;
    if (!callSent && callFrom != kNoCall && callFrom < queued.size()) {
        // Nothing of the call was sent yet (its savepoint waits among the queued): it is
        // dropped here and never reaches the server.
        dropQueued(callFrom);
        inCall = false;
        callFrom = kNoCall;
        return S_OKAY;
    }
    // The server may be in the call's failure: the rollback goes first in the next round trip.
    return queue(nullptr, "ROLLBACK TO SAVEPOINT rdmcall", Params());
}

int PgStorage::queue(const char* prepared, const char* sql, const Params& p) {
    if (!c || down) return noLink();
    if (doom.on) return doomStatus();
    queued.push_back(Queued{prepared ? prepared : "", sql ? sql : "", p});
    return queued.size() >= kMaxQueued ? flush() : S_OKAY;
}

Result PgStorage::pipeline(const char* prepared, const char* sql, const Params& p, int& st) {
    std::vector<Queued> q;
    q.swap(queued);
    // The statements of q before `mine` are of earlier calls of the task transaction.
    const size_t mine = std::min(callFrom, q.size());
    if (callFrom != kNoCall) {
        callFrom = 0;   // the call's later statements begin the queue anew
        callSent = true;
    }
    st = S_OKAY;
    failedAt = kNoCall;
    lastSent = 0;
    lastState.clear();
    if (!c || down || doom.on) {
        for (const Queued& one : q) {
            unprepared(one);
            unread(one);
        }
        st = c && !down ? doomStatus() : noLink();
        return Result();
    }
    auto send = [&](const Queued& one) {
        if (one.cache) {
            ++gPrepared;
            return PQsendPrepare(c, one.prepared.c_str(), one.sql.c_str(), 0, nullptr) == 1;
        }
        Binary b(one.p);
        return (one.prepared.empty()
                    ? PQsendQueryParams(c, one.sql.c_str(), b.n, nullptr, b.vals.data(), b.lens.data(), b.fmts.data(), 1)
                    : PQsendQueryPrepared(c, one.prepared.c_str(), b.n, b.vals.data(), b.lens.data(), b.fmts.data(), 1)) == 1;
    };
    if (PQenterPipelineMode(c) != 1) {
        for (const Queued& one : q) {
            unprepared(one);
            unread(one);
        }
        st = status(nullptr);
        return Result();
    }
    bool given = prepared || sql;
    if (given) q.push_back(Queued{prepared ? prepared : "", sql ? sql : "", p});
    // The given statement's own preparing, queued just before it, is of the given statement.
    size_t own = given ? q.size() - 1 : q.size();
    if (given && prepared && own > 0 && q[own - 1].cache && q[own - 1].prepared == prepared) --own;
    // The connection's settings go first while no transaction is open and none is begun or
    // ended here: the pipeline is then one implicit transaction, which a failure of a later
    // statement takes back with them (they are sent again with the next round trip).
    bool settings = settingsWait && PQtransactionStatus(c) == PQTRANS_IDLE &&
                    std::none_of(q.begin(), q.begin() + static_cast<long>(given ? q.size() - 1 : q.size()),
                                 [](const Queued& one) { return one.prepared.empty(); });
    if (settings) settings = PQsendQueryParams(c, kSessionSettings, 0, nullptr, nullptr, nullptr, nullptr, 1) == 1;
    size_t sent = 0;
    while (sent < q.size() && send(q[sent])) ++sent;
    lastSent = sent;
    for (size_t i = sent; i < q.size(); ++i) {
        unprepared(q[i]);
        unread(q[i]);
    }
    ++gRoundTrips;
    bool synced = PQpipelineSync(c) == 1;
    Result last;
    bool ownFault = false;   // the first failure was a statement the server could not take
    if (settings) {
        Result r(PQgetResult(c));
        while (PGresult* more = PQgetResult(c)) PQclear(more);
        if (PQresultStatus(r.r) != PGRES_COMMAND_OK) {
            st = status(r.r);
            failedAt = given ? own : 0;   // of the statement that brought them
        }
    }
    // The first failure of a read-ahead, which the statements after it may be sent again for.
    size_t aheadAt = kNoCall;
    int aheadSt = S_OKAY;
    const std::string detailBefore = t.detail;
    for (size_t i = 0; i < sent; ++i) {
        Result r(PQgetResult(c));
        while (PGresult* more = PQgetResult(c)) PQclear(more);   // each statement's results end with a null
        ExecStatusType k = PQresultStatus(r.r);
        if (k != PGRES_COMMAND_OK) unprepared(q[i]);
        if (q[i].take) q[i].take(k == PGRES_TUPLES_OK ? &r : nullptr);
        if (k != PGRES_COMMAND_OK && k != PGRES_TUPLES_OK && st == S_OKAY && aheadAt == kNoCall && q[i].ahead) {
            aheadAt = i;
            aheadSt = status(r.r);
            continue;
        }
        // After a failure the server skips the rest (PGRES_PIPELINE_ABORTED): the first one counts.
        if (k != PGRES_COMMAND_OK && k != PGRES_TUPLES_OK && st == S_OKAY && aheadAt == kNoCall) {
            st = status(r.r);
            failedAt = i;
            const char* state = PQresultErrorField(r.r, PG_DIAG_SQLSTATE);
            ownFault = state && std::strcmp(state, kProtocolViolation) == 0;
        } else if (q[i].commit && st == S_OKAY && aheadAt == kNoCall && std::strcmp(PQcmdStatus(r.r), "COMMIT") != 0) {
            t.detail = "the transaction failed and was rolled back";
            st = S_SYSERR;
            failedAt = i;
        }
        if (given && i + 1 == q.size()) last = std::move(r);
    }
    if (st == S_OKAY && sent < q.size()) {
        st = status(nullptr);
        failedAt = sent;
    }
    // The synchronisation point's own result.
    for (int nulls = 0; synced && nulls < 2;) {
        PGresult* r = PQgetResult(c);
        if (!r) {
            ++nulls;
            continue;
        }
        bool sync = PQresultStatus(r) == PGRES_PIPELINE_SYNC;
        PQclear(r);
        if (sync) break;
    }
    PQexitPipelineMode(c);
    if (st == S_OKAY && !synced) {
        st = status(nullptr);
        failedAt = 0;
    }
    // A server that ended the link answers the first statement with its farewell, which comes
    // before the link is seen closed: only now, all read, does the link tell it is gone.
    if (st != S_OKAY && st != S_NETERR && !ownFault && PQstatus(c) != CONNECTION_OK) {
        linkLost();
        t.detail = "the connection to the database server was lost" + (t.detail.empty() ? std::string() : ": " + t.detail);
        st = S_NETERR;
    }
    if (aheadAt != kNoCall && st == S_OKAY) {
        // A read-ahead failed and the server skipped what followed it. Only read-aheads come
        // before it and no transaction is open (keyReadEachLater), so nothing of the others
        // took effect: outside a failed state they are sent again without it.
        if (synced && sent == q.size() && !down && PQstatus(c) == CONNECTION_OK && PQtransactionStatus(c) == PQTRANS_IDLE) {
            t.detail = detailBefore;
            std::vector<Queued> again;
            for (size_t i = aheadAt + 1; i < q.size() - (given ? 1 : 0); ++i) {
                if (q[i].ahead) continue;
                if (q[i].cache) (*q[i].cache)[q[i].key] = q[i].prepared;   // its preparing goes again
                again.push_back(std::move(q[i]));
            }
            for (Queued& one : queued) again.push_back(std::move(one));
            queued.swap(again);
            if (!given) return pipeline(nullptr, nullptr, Params(), st);
            Queued mineToo = std::move(q.back());
            return pipeline(mineToo.prepared.empty() ? nullptr : mineToo.prepared.c_str(),
                            mineToo.prepared.empty() ? mineToo.sql.c_str() : nullptr, mineToo.p, st);
        }
        st = aheadSt;
        failedAt = aheadAt;
    }
    if (settings && st == S_OKAY) settingsWait = false;
    // A write that an earlier call of the transaction handed over failed.
    if (st != S_OKAY && t.inTrans && failedAt < mine && failedAt < own) doomTransaction(st);
    return last;
}

int PgStorage::commit(std::vector<ByteLock>& after) {
    if (!c || down) return noLink();
    if (doom.on) return doomStatus();
    queued.push_back(Queued{"", "COMMIT", Params(), true});
    const size_t at = queued.size() - 1;
    // The locks freed by the transaction's end follow its COMMIT: skipped by the server when
    // the commit fails.
    LockPlan plan;
    planLocks(after, plan);
    const char* name = nullptr;
    int st = S_OKAY;
    if (!plan.at.empty() && !(name = lockStatement(st))) {
        queued.pop_back();
        return st;
    }
    callFrom = kNoCall;
    inCall = false;
    const int pid = PQbackendPID(c);
    Result r = name ? pipeline(name, nullptr, Params().int8Array(plan.k1).int8Array(plan.k2).int8Array(plan.change), st)
                    : pipeline(nullptr, nullptr, Params(), st);
    // The link was lost after the COMMIT went out, before its answer came (the server's farewell
    // before it is a session that ended without it): whether it committed is the server's to
    // say. The locks of the old link are gone with it.
    if (st == S_NETERR && failedAt <= at && lastSent > at && !Farewell(lastState)) {
        std::string keep = t.detail;
        st = commitOutcome(pid);
        if (st == S_OKAY) {
            doom = Doom();
            return S_OKAY;
        }
        t.detail = keep + "; " + t.detail;
    }
    if (st != S_OKAY && failedAt <= at) {
        // Ended on the server, or in a failed state there: only its rollback is taken.
        if (!doom.on) {
            std::string keep = t.detail;
            doomTransaction(st);
            t.detail = keep;
        }
        return st;
    }
    // The commit is done; a failure of the locks' statement leaves them to the caller.
    if (st == S_OKAY && name) applyLocks(r, after, plan);
    return S_OKAY;
}

int PgStorage::commitOutcome(int pid) {
    if (xid < 0) {
        commitUnknown = true;
        t.detail = "whether the transaction committed is not known (its id had not come back)";
        return S_NETERR;
    }
    PGconn* o = nullptr;
    if (connect(o) != S_OKAY) {
        commitUnknown = true;
        t.detail = "whether the transaction committed is not known: " + t.detail;
        return S_NETERR;
    }
    const std::string id = std::to_string(xid), session = std::to_string(pid);
    const char* vals[2] = {id.c_str(), session.c_str()};
    std::string answer;
    for (int round = 0; round < 2; ++round) {
        ++gRoundTrips;
        Result r(PQexecParams(o, "SELECT pg_xact_status($1::text::xid8)", 1, nullptr, vals, nullptr, nullptr, 0));
        answer = r.rows() == 1 && !PQgetisnull(r.r, 0, 0) ? PQgetvalue(r.r, 0, 0) : "";
        if (answer != "in progress" || round > 0) break;
        // The old session is still in the transaction (its COMMIT never reached it, or the
        // server has not yet seen the link end): ended now (the session of that pid while it
        // still runs the transaction), its transaction ends with it, and the status is final.
        ++gRoundTrips;
        Result end(PQexecParams(o,
                                "SELECT pg_terminate_backend(pid, 10000) FROM pg_stat_activity WHERE pid = $2::int4 "
                                "AND backend_xid::text::int8 = $1::text::int8 % 4294967296",
                                2, nullptr, vals, nullptr, nullptr, 0));
    }
    PQfinish(o);
    if (answer == "committed") return S_OKAY;
    if (answer == "aborted") {
        t.detail = "the transaction did not commit";
        return S_NETERR;
    }
    commitUnknown = true;
    t.detail = "whether the transaction committed is not known: " + (answer.empty() ? std::string("no answer") : answer);
    return S_NETERR;
}

int PgStorage::rollback(std::vector<ByteLock>& after) {
    dropQueued(0);   // undone with the rest
    doom = Doom();
    callFrom = kNoCall;
    inCall = false;
    forgetRecords();
    if (!c || down) return noLink();
    LockPlan plan;
    planLocks(after, plan);
    if (plan.at.empty()) return command("ROLLBACK");
    // The ROLLBACK first: the lock statement's preparing would fail in a transaction the
    // server holds as failed.
    queued.push_back(Queued{"", "ROLLBACK", Params()});
    int st = S_OKAY;
    const char* name = lockStatement(st);
    if (!name) {
        dropQueued(0);
        return command("ROLLBACK");
    }
    Result r = pipeline(name, nullptr, Params().int8Array(plan.k1).int8Array(plan.k2).int8Array(plan.change), st);
    if (st == S_OKAY) applyLocks(r, after, plan);
    return st != S_OKAY && failedAt == 0 ? st : S_OKAY;
}

Result PgStorage::exec(const char* prepared, const char* sql, const Params& p, int& st) {
    st = S_OKAY;
    if (!c || down) {
        st = noLink();
        return Result();
    }
    if (doom.on) {
        st = doomStatus();
        return Result();
    }
    if (!queued.empty()) {
        if (prepared) return pipeline(prepared, nullptr, p, st);
        // A text (opening work) goes after the waiting writes.
        if ((st = flush()) != S_OKAY) return Result();
    }
    if (settingsWait) return pipeline(prepared, sql, p, st);
    Binary b(p);
    ++gRoundTrips;
    Result r(prepared ? PQexecPrepared(c, prepared, b.n, b.vals.data(), b.lens.data(), b.fmts.data(), 1)
                      : PQexecParams(c, sql, b.n, nullptr, b.vals.data(), b.lens.data(), b.fmts.data(), 1));
    ExecStatusType k = PQresultStatus(r.r);
    if (k != PGRES_COMMAND_OK && k != PGRES_TUPLES_OK) st = status(r.r);
    return r;
}

const char* PgStorage::prepare(std::unordered_map<long long, std::string>& cache, long long key,
                               const std::function<std::string()>& sql, int& st) {
    st = S_OKAY;
    if (!c || down) {
        st = noLink();
        return nullptr;
    }
    if (doom.on) {
        st = doomStatus();
        return nullptr;
    }
    auto it = cache.find(key);
    if (it == cache.end()) {
        // Prepared with the statement's first execution, in its round trip (Queued).
        std::string name = "q" + std::to_string(++counter);
        it = cache.emplace(key, name).first;
        Queued q{name, sql(), Params()};
        q.cache = &cache;
        q.key = key;
        queued.push_back(std::move(q));
    }
    return it->second.c_str();
}

Result PgStorage::run(std::unordered_map<long long, std::string>& cache, long long key,
                      const std::function<std::string()>& sql, const Params& p, int& st) {
    const char* name = prepare(cache, key, sql, st);
    if (!name) return Result();
    return exec(name, nullptr, p, st);
}

Result PgStorage::once(const std::string& sql, const Params& p, int& st) {
    st = S_OKAY;
    if (!c || down) {
        st = noLink();
        return Result();
    }
    return exec(nullptr, sql.c_str(), p, st);
}

// ---- locks and user ids ----------------------------------------------------------------------

int PgStorage::lockKey(long long k1, long long k2, LockMode m) {
    auto at = std::make_pair(k1, k2);
    auto it = held.find(at);
    LockMode have = it == held.end() ? LockMode::Free : it->second;
    if (have == m) return S_OKAY;
    // The task's own lock never stands in its way: a change of mode takes the new mode first,
    // then gives the old one back.
    static const char* const kSql[3][3] = {
        // from Free
        {nullptr, "SELECT pg_try_advisory_lock_shared($1::int8::int4, $2::int8::int4)",
         "SELECT pg_try_advisory_lock($1::int8::int4, $2::int8::int4)"},
        // from Shared
        {"SELECT pg_advisory_unlock_shared($1::int8::int4, $2::int8::int4)", nullptr,
         "SELECT CASE WHEN pg_try_advisory_lock($1::int8::int4, $2::int8::int4) "
         "THEN pg_advisory_unlock_shared($1::int8::int4, $2::int8::int4) ELSE false END"},
        // from Exclusive
        {"SELECT pg_advisory_unlock($1::int8::int4, $2::int8::int4)",
         "SELECT CASE WHEN pg_try_advisory_lock_shared($1::int8::int4, $2::int8::int4) "
         "THEN pg_advisory_unlock($1::int8::int4, $2::int8::int4) ELSE false END",
         nullptr},
    };
    int from = static_cast<int>(have), to = static_cast<int>(m);
    const char* sql = kSql[from][to];
    int st;
    Result r = run(taskStmts, from * 3 + to, [&] { return std::string(sql); }, Params().int8(k1).int8(k2), st);
    if (st != S_OKAY) return st;
    bool ok = r.rows() == 1 && GetInt(r.r, 0, 0) != 0;
    if (!ok) {
        if (m == LockMode::Free) {
            held.erase(at);   // not held on the server after all
            return S_OKAY;
        }
        return S_UNAVAIL;
    }
    if (m == LockMode::Free) held.erase(at);
    else held[at] = m;
    return S_OKAY;
}

void PgStorage::planLocks(std::vector<ByteLock>& locks, LockPlan& plan) {
    for (size_t i = 0; i < locks.size(); ++i) {
        ByteLock& l = locks[i];
        if (l.done) continue;
        auto it = held.find(std::make_pair(P(*l.db).id, l.byte));
        const LockMode have = it == held.end() ? LockMode::Free : it->second;
        if (have == l.mode) {
            l.done = true;
            continue;
        }
        plan.k1.push_back(P(*l.db).id);
        plan.k2.push_back(l.byte);
        plan.change.push_back(static_cast<int>(have) * 3 + static_cast<int>(l.mode));
        plan.at.push_back(i);
    }
}

// Every change in one statement: the try forms of each, as lockKey's, over the arrays of the
// keys and of the changes, in their order.
const char* PgStorage::lockStatement(int& st) {
    return prepare(taskStmts, 100, [] {
        const char* const a = "t.k1::int4, t.k2::int4";
        auto f = [a](const char* fn) { return std::string(fn) + "(" + a + ")"; };
        return "SELECT t.n, CASE t.change"
               " WHEN 1 THEN " + f("pg_try_advisory_lock_shared") +
               " WHEN 2 THEN " + f("pg_try_advisory_lock") +
               " WHEN 3 THEN " + f("pg_advisory_unlock_shared") +
               " WHEN 5 THEN CASE WHEN " + f("pg_try_advisory_lock") + " THEN " + f("pg_advisory_unlock_shared") +
               " ELSE false END"
               " WHEN 6 THEN " + f("pg_advisory_unlock") +
               " WHEN 7 THEN CASE WHEN " + f("pg_try_advisory_lock_shared") + " THEN " + f("pg_advisory_unlock") +
               " ELSE false END"
               " END FROM unnest($1::int8[], $2::int8[], $3::int8[]) WITH ORDINALITY AS t(k1, k2, change, n)";
    }, st);
}

int PgStorage::applyLocks(Result& r, std::vector<ByteLock>& locks, const LockPlan& plan) {
    if (r.rows() != static_cast<int>(plan.at.size())) {
        t.detail = "lock statement answered " + std::to_string(r.rows()) + " rows";
        return S_SYSERR;
    }
    bool refused = false;
    for (int row = 0; row < r.rows(); ++row) {
        const long long n = GetInt(r.r, row, 0);
        if (n < 1 || n > static_cast<long long>(plan.at.size())) return S_SYSERR;
        ByteLock& l = locks[plan.at[static_cast<size_t>(n - 1)]];
        const bool ok = GetInt(r.r, row, 1) != 0;
        const auto key = std::make_pair(P(*l.db).id, l.byte);
        if (l.mode == LockMode::Free) {
            held.erase(key);   // freed, or not held on the server after all
            l.done = true;
        } else if (ok) {
            held[key] = l.mode;
            l.done = true;
        } else
            refused = true;
    }
    return refused ? S_UNAVAIL : S_OKAY;
}

int PgStorage::lockBytes(std::vector<ByteLock>& locks) {
    LockPlan plan;
    planLocks(locks, plan);
    if (plan.at.empty()) return S_OKAY;
    if (plan.at.size() == 1) {
        ByteLock& l = locks[plan.at[0]];
        int st = lockKey(plan.k1[0], plan.k2[0], l.mode);
        l.done = st == S_OKAY;
        return st;
    }
    int st;
    const char* name = lockStatement(st);
    if (!name) return st;
    Result r = exec(name, nullptr, Params().int8Array(plan.k1).int8Array(plan.k2).int8Array(plan.change), st);
    if (st != S_OKAY) return st;
    return applyLocks(r, locks, plan);
}

int PgStorage::registerUser(const std::string& folder, const std::string& id) {
    const long long k = id.empty() ? 0 : UserHash(folder, id);
    if (userHeld && !id.empty() && k != userKey) {
        // The id in place of the one held, in one statement: the old one freed, the new one
        // taken (refused: the task is then registered under none).
        const long long old = userKey;
        userHeld = false;
        userFolder.clear();
        userId.clear();
        int st;
        const char* name = lockStatement(st);
        Result r;
        if (name) r = exec(name, nullptr, Params().int8Array({kUserKey, kUserKey}).int8Array({old, k}).int8Array({6, 2}), st);
        bool taken = false, valid = st == S_OKAY && r.rows() == 2;
        for (int row = 0; valid && row < 2; ++row)
            if (GetInt(r.r, row, 0) == 2) taken = GetInt(r.r, row, 1) != 0;
        if (!valid) {
            // Not known what the server did: the old one is freed as a lone request would.
            const std::string keep = t.detail;
            lockKey(kUserKey, old, LockMode::Free);
            held.erase(std::make_pair(kUserKey, k));
            t.detail = keep;
            return st != S_OKAY ? st : S_SYSERR;
        }
        held.erase(std::make_pair(kUserKey, old));
        if (!taken) return S_DUPUSERID;
        held[std::make_pair(kUserKey, k)] = LockMode::Exclusive;
        userHeld = true;
        userKey = k;
        userFolder = folder;
        userId = id;
        return S_OKAY;
    }
    if (userHeld) {
        lockKey(kUserKey, userKey, LockMode::Free);
        userHeld = false;
    }
    userFolder.clear();
    userId.clear();
    if (id.empty()) return S_OKAY;
    int st = lockKey(kUserKey, k, LockMode::Exclusive);
    if (st == S_UNAVAIL) return S_DUPUSERID;
    if (st != S_OKAY) return st;
    userHeld = true;
    userKey = k;
    userFolder = folder;
    userId = id;
    return S_OKAY;
}

int PgStorage::userTaken(const std::string& folder, const std::string& id, bool& taken) {
    long long k = UserHash(folder, id);
    taken = false;
    if (userHeld && userKey == k) return S_OKAY;
    int st = lockKey(kUserKey, k, LockMode::Exclusive);
    if (st == S_UNAVAIL) {
        taken = true;
        return S_OKAY;
    }
    if (st != S_OKAY) return st;
    return lockKey(kUserKey, k, LockMode::Free);
}

// ---- the catalog and the tables of a database -------------------------------------------------

// The open of a database the catalog holds, one statement: its id, its schema's tables and
// meta data, and its open byte (lock: 0 none, 1 shared, 2 exclusive; locked tells whether it
// was set). What the open byte guards (the database staying what the catalog names) is read
// first and the byte taken last; the catalog is then read again, each statement of the function
// seeing what was committed before it: a database destroyed (and made anew) meanwhile gives no
// row and its byte freed, as one not in the catalog or without its schema (being made).
constexpr const char* kOpenFunction = R"(CREATE OR REPLACE FUNCTION public.rdm_open_v1(p_path bytea, p_lock int4)
RETURNS TABLE (db int8, tables text[], names text[], vals text[], locked bool)
LANGUAGE plpgsql VOLATILE AS $f$
DECLARE
  s text;
BEGIN
  SELECT c.id INTO db FROM public.rdm_catalog AS c WHERE c.path = p_path;
  IF db IS NULL THEN RETURN; END IF;
  s := 'rdm_' || db;
  IF NOT EXISTS (SELECT 1 FROM pg_catalog.pg_namespace WHERE nspname = s) THEN RETURN; END IF;
  tables := ARRAY(SELECT t.tablename::text FROM pg_catalog.pg_tables AS t WHERE t.schemaname = s);
  IF 'rdm_meta' = ANY (tables) THEN
    EXECUTE pg_catalog.format('SELECT pg_catalog.array_agg(name), pg_catalog.array_agg(coalesce(value, %L)) FROM %I.rdm_meta', '', s)
      INTO names, vals;
  END IF;
  locked := CASE p_lock WHEN 1 THEN pg_catalog.pg_try_advisory_lock_shared(db::int4, 0)
                        WHEN 2 THEN pg_catalog.pg_try_advisory_lock(db::int4, 0) ELSE true END;
  IF p_lock <> 0 AND locked AND NOT EXISTS (SELECT 1 FROM public.rdm_catalog AS c WHERE c.path = p_path AND c.id = db) THEN
    IF p_lock = 1 THEN PERFORM pg_catalog.pg_advisory_unlock_shared(db::int4, 0);
    ELSE PERFORM pg_catalog.pg_advisory_unlock(db::int4, 0); END IF;
    RETURN;
  END IF;
  RETURN NEXT;
END $f$)";

int PgStorage::openRead(const std::string& file, LockMode open, Result& r) {
    int st;
    r = run(taskStmts, 101,
            [] { return std::string("SELECT db, tables, names, vals, locked FROM public.rdm_open_v1($1::bytea, $2::int8::int4)"); },
            Params().bytes(file).int8(static_cast<int>(open)), st);
    if (st == S_OKAY) openFunction = catalogMade = true;
    return st;
}

void PgStorage::takeState(const Result& r, PgDb& x) {
    x.tables.clear();
    x.meta.clear();
    for (std::string& name : GetTextArray(r.r, 0, 1)) x.tables.insert(std::move(name));
    const std::vector<std::string> names = GetTextArray(r.r, 0, 2), vals = GetTextArray(r.r, 0, 3);
    for (size_t i = 0; i < names.size() && i < vals.size(); ++i) x.meta[names[i]] = vals[i];
    x.tablesTaken = true;
}

int PgStorage::attach(Db& d, const std::string& file, LockMode open) {
    int st;
    // A database the catalog holds with its schema is found in one statement, without the
    // catalog's lock (nothing is made), with its state and its open byte. Only outside a server
    // transaction: a server without the function (or the catalog) fails the statement, which
    // would end a transaction; the catalog's lock then makes them.
    if (!t.writing && !t.snapshot && (openFunction || !openFunctionFailed)) {
        const std::string keep = t.detail;
        Result r;
        st = openRead(file, open, r);
        openFunctionFailed = st != S_OKAY;
        if (st == S_OKAY && r.rows() == 1) {
            auto x = std::make_unique<PgDb>();
            x->id = GetInt(r.r, 0, 0);
            x->schema = "rdm_" + std::to_string(x->id);
            x->path = file;
            if (GetInt(r.r, 0, 4) == 0) return S_UNAVAIL;   // the open byte is another task's
            if (open != LockMode::Free) held[std::make_pair(x->id, 0LL)] = open;
            takeState(r, *x);
            unpark(d, *x);
            d.store = std::move(x);
            return S_OKAY;
        }
        if (!c || down) return st != S_OKAY ? st : noLink();
        t.detail = keep;
    }
    // The catalog and a database's schema are made by one task at a time.
    Result lk = once("SELECT pg_advisory_lock($1::int8::int4, 0)", Params().int8(kCatalogKey), st);
    if (st != S_OKAY) return st;
    long long id = 0;
    if (!catalogMade) {
        once("CREATE TABLE IF NOT EXISTS public.rdm_catalog (id serial PRIMARY KEY, path bytea UNIQUE NOT NULL)",
             Params(), st);
        catalogMade = st == S_OKAY;
        // Without the function the opens take the longer way (this one): its failure fails nothing.
        if (st == S_OKAY && !openFunction) {
            const std::string keep = t.detail;
            int fst = command(kOpenFunction);
            openFunction = fst == S_OKAY;
            t.detail = keep;
        }
    }
    if (st == S_OKAY)
        once("INSERT INTO public.rdm_catalog (path) VALUES ($1::bytea) ON CONFLICT (path) DO NOTHING",
             Params().bytes(file), st);
    if (st == S_OKAY) {
        Result r = once("SELECT id::int8 FROM public.rdm_catalog WHERE path = $1::bytea", Params().bytes(file), st);
        if (st == S_OKAY && r.rows() == 1) id = GetInt(r.r, 0, 0);
        else if (st == S_OKAY) st = S_SYSERR;
    }
    auto x = std::make_unique<PgDb>();
    x->id = id;
    x->schema = "rdm_" + std::to_string(id);
    x->path = file;
    if (st == S_OKAY) once("CREATE SCHEMA IF NOT EXISTS " + x->schema, Params(), st);
    int keep = st;
    std::string detail = t.detail;
    once("SELECT pg_advisory_unlock($1::int8::int4, 0)", Params().int8(kCatalogKey), st);
    if (keep != S_OKAY) {
        t.detail = file + ": " + detail;
        return keep;
    }
    unpark(d, *x);
    d.store = std::move(x);
    return S_OKAY;
}

void PgStorage::detach(Db& d, bool linkEnds) {
    if (!d.store) return;
    // What waits is sent first (nothing when the link ends with the close).
    if (!linkEnds) flush();
    // Nothing queued refers to its cache afterwards (with the link ending, nothing is sent).
    std::erase_if(queued, [&d](const Queued& q) { return q.cache == &P(d).stmts; });
    // The database's prepared statements stay with the connection, costing no round trip now
    // and none when the database is opened again; with the link they go, when it ends.
    if (c && !down && !linkEnds) park(P(d));
    d.store.reset();
}

void PgStorage::deallocate(const std::unordered_map<long long, std::string>& stmts) {
    if (!c || down || stmts.empty() || PQtransactionStatus(c) != PQTRANS_IDLE) return;
    std::string sql;
    for (const auto& [k, name] : stmts) sql += "DEALLOCATE " + name + ";";
    ++gRoundTrips;
    PQclear(PQexec(c, sql.c_str()));
}

void PgStorage::park(PgDb& x) {
    if (x.stmts.empty()) return;
    Parked& p = parked[x.id];
    deallocate(p.stmts);   // none: an open takes the database's parked statements up
    p.shape = x.shape;
    p.stmts = std::move(x.stmts);
    x.stmts.clear();
    p.serial = ++parkSerial;
    size_t count = 0;
    for (const auto& [id, one] : parked) count += one.stmts.size();
    while (count > kParkedStatements && parked.size() > 1) {
        auto oldest = std::min_element(parked.begin(), parked.end(),
                                       [](const auto& a, const auto& b) { return a.second.serial < b.second.serial; });
        count -= oldest->second.stmts.size();
        deallocate(oldest->second.stmts);
        parked.erase(oldest);
    }
}

void PgStorage::unpark(Db& d, PgDb& x) {
    x.shape = Shape(d);
    auto it = parked.find(x.id);
    if (it == parked.end()) return;
    // Statements made for other tables would read or write the wrong ones: freed instead.
    if (it->second.shape == x.shape) x.stmts = std::move(it->second.stmts);
    else deallocate(it->second.stmts);
    parked.erase(it);
}

int PgStorage::destroy(const std::string& base) {
    bool yes = false;
    int st = stored(base, yes);
    if (st != S_OKAY || !yes) return st;
    // Under the catalog's lock, as a database is made: an opener that makes it meanwhile finds
    // it whole or gone, never its catalog entry without its schema (or one of them made again).
    once("SELECT pg_advisory_lock($1::int8::int4, 0)", Params().int8(kCatalogKey), st);
    if (st != S_OKAY) return st;
    auto unlockCatalog = [&](int keep) {
        const std::string detail = t.detail;
        int ust;
        once("SELECT pg_advisory_unlock($1::int8::int4, 0)", Params().int8(kCatalogKey), ust);
        t.detail = detail;
        return keep;
    };
    Result r = once("SELECT id::int8 FROM public.rdm_catalog WHERE path = $1::bytea", Params().bytes(base), st);
    if (st != S_OKAY || r.rows() == 0) return unlockCatalog(st);
    long long id = GetInt(r.r, 0, 0);
    // Not while another task has it open.
    if ((st = lockKey(id, 0, LockMode::Exclusive)) != S_OKAY) {
        if (st == S_UNAVAIL) t.detail = base + ": open in another task";
        return unlockCatalog(st);
    }
    once("DROP SCHEMA IF EXISTS rdm_" + std::to_string(id) + " CASCADE", Params(), st);
    if (st == S_OKAY) once("DELETE FROM public.rdm_catalog WHERE id = $1::int8", Params().int8(id), st);
    int keep = st;
    lockKey(id, 0, LockMode::Free);
    return unlockCatalog(keep);
}

int PgStorage::stored(const std::string& base, bool& yes) {
    yes = false;
    int st;
    // A connection that found the catalog (an open) knows it is there: it is never dropped.
    if (!catalogMade) {
        Result r = once("SELECT 1 FROM pg_catalog.pg_tables WHERE schemaname = 'public' AND tablename = 'rdm_catalog'", Params(), st);
        if (st != S_OKAY || r.rows() == 0) return st;
    }
    Result id = once("SELECT 1 FROM public.rdm_catalog WHERE path = $1::bytea", Params().bytes(base), st);
    yes = st == S_OKAY && id.rows() > 0;
    return st;
}

int PgStorage::storedSize(const std::string& base, long long& bytes) {
    bytes = 0;
    bool yes = false;
    int st = stored(base, yes);
    if (st != S_OKAY) return st;
    if (!yes) return S_NOTFOUND;
    Result r = once("SELECT coalesce(sum(pg_total_relation_size(c.oid)), 0)::int8 FROM pg_catalog.pg_class c "
                    "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace JOIN public.rdm_catalog k "
                    "ON n.nspname = 'rdm_' || k.id WHERE k.path = $1::bytea AND c.relkind = 'r'",
                    Params().bytes(base), st);
    if (st != S_OKAY) return st;
    if (r.rows() == 1) bytes = GetInt(r.r, 0, 0);
    return S_OKAY;
}

int PgStorage::readState(Db& d, DbState& out) {
    out = DbState();
    int st = S_OKAY;
    PgDb& x = P(d);
    if (!x.tablesTaken && openFunction && !t.snapshot) {
        // Read again in one statement (the open's, without a lock).
        Result r;
        if ((st = openRead(x.path, LockMode::Free, r)) != S_OKAY) return st;
        if (r.rows() == 1 && GetInt(r.r, 0, 0) == x.id) takeState(r, x);
    }
    if (x.tablesTaken) {
        // The open's look at the schema serves the first reading (a later one reads it again).
        x.tablesTaken = false;
        out.tables.swap(x.tables);
        out.meta.swap(x.meta);
        return S_OKAY;
    } else {
        Result r = once("SELECT tablename::text FROM pg_catalog.pg_tables WHERE schemaname = $1::text",
                        Params().bytes(x.schema), st);
        if (st != S_OKAY) return st;
        for (int i = 0; i < r.rows(); ++i) out.tables.insert(GetBytes(r.r, i, 0));
    }
    if (!out.tables.count("rdm_meta")) return S_OKAY;
    Result m = once("SELECT name, value FROM " + P(d).q("rdm_meta"), Params(), st);
    if (st != S_OKAY) return st;
    for (int i = 0; i < m.rows(); ++i) out.meta[GetBytes(m.r, i, 0)] = GetBytes(m.r, i, 1);
    return S_OKAY;
}

namespace {
std::string CreateKey(const PgDb& x, const std::string& table) {
    return "CREATE TABLE " + x.q(table) + " (sk bytea NOT NULL, dba int8 NOT NULL, key bytea NOT NULL, PRIMARY KEY (sk, dba));";
}
std::string CreateSet(const PgDb& x, const SetInfo& si) {
    return "CREATE TABLE " + x.q(si.table) + " (member int8 PRIMARY KEY, owner int8 NOT NULL, sk bytea, pos int8 NOT NULL);" +
           "CREATE INDEX i" + si.table + " ON " + x.q(si.table) + (si.sorted ? " (owner, sk, pos);" : " (owner, pos);");
}
}  // namespace

int PgStorage::makeTables(Db& d, const Plan& p) {
    P(d).known = Holding();
    const PgDb& x = P(d);
    std::string ddl;
    if (p.createMeta) ddl += "CREATE TABLE " + x.q("rdm_meta") + " (name text PRIMARY KEY, value text);";
    for (int ri : p.createRecords)
        ddl += "CREATE TABLE " + x.q(RecordTableName(ri)) + " (slot bigserial PRIMARY KEY, data bytea NOT NULL);";
    // The tables of keys the schema no longer has: names read from the catalog, each dropped by
    // a statement of its own.
    for (const auto& name : p.dropKeys)
        if (int st = command(("DROP TABLE " + x.schema + "." + QuotedName(name)).c_str()); st != S_OKAY) return st;
    for (int f : p.remakeKeys) ddl += "DROP TABLE " + x.q(d.keys.at(f).table) + ";";
    for (int f : p.createKeys) ddl += CreateKey(x, d.keys.at(f).table);
    for (int f : p.remakeKeys) ddl += CreateKey(x, d.keys.at(f).table);
    for (int i : p.createSets) ddl += CreateSet(x, d.sets[static_cast<size_t>(i)]);
    return ddl.empty() ? S_OKAY : command(ddl.c_str());
}

int PgStorage::takeKeyEntries(Db& d, const KeyInfo& k, std::vector<std::pair<std::string, DB_ADDR>>& rows) {
    P(d).known = Holding();
    int st;
    Result r = once("SELECT key, dba FROM " + P(d).q(k.table), Params(), st);
    if (st != S_OKAY) return st;
    for (int i = 0; i < r.rows(); ++i) rows.emplace_back(GetBytes(r.r, i, 0), static_cast<DB_ADDR>(GetInt(r.r, i, 1)));
    return command(("DROP TABLE " + P(d).q(k.table) + ";" + CreateKey(P(d), k.table)).c_str());
}

int PgStorage::remakeSet(Db& d, const SetInfo& si) {
    P(d).known = Holding();
    const PgDb& x = P(d);
    std::string keep = "rdm_keep_" + si.table;
    std::string sql = "CREATE TEMP TABLE " + keep + " ON COMMIT DROP AS SELECT member, owner, pos FROM " + x.q(si.table) +
                      ";DROP TABLE " + x.q(si.table) + ";" + CreateSet(x, si) + "INSERT INTO " + x.q(si.table) +
                      " (member, owner, pos) SELECT member, owner, pos FROM " + keep + ";DROP TABLE " + keep + ";";
    return command(sql.c_str());
}

int PgStorage::writeMeta(Db& d, const std::vector<std::pair<std::string, std::string>>& rows) {
    for (const auto& [name, value] : rows) {
        int st;
        once("INSERT INTO " + P(d).q("rdm_meta") +
                 " VALUES ($1::text, $2::text) ON CONFLICT (name) DO UPDATE SET value = EXCLUDED.value",
             Params().bytes(name).bytes(value), st);
        if (st != S_OKAY) return st;
    }
    return S_OKAY;
}

int PgStorage::clear(Db& d) {
    PgDb& x = P(d);
    x.records.clear();
    x.known = Holding();
    std::string sql;
    for (const auto& r : d.schema.records) sql += "DELETE FROM " + x.q(RecordTableName(r.index)) + ";";
    for (const auto& [n, k] : d.keys) sql += "DELETE FROM " + x.q(k.table) + ";";
    for (const auto& s : d.sets) sql += "DELETE FROM " + x.q(s.table) + ";";
    return sql.empty() ? S_OKAY : command(sql.c_str());   // a database without record types
}

// ---- records ---------------------------------------------------------------------------------

int PgStorage::recordGet(Db& d, int ri, long long slot, std::string& data) {
    if (cachedRecord(d, Address(ri, slot), data)) return S_OKAY;
    int st;
    Result r = run(d, Key(R_GET, ri), [&] { return "SELECT data FROM " + P(d).q(RecordTableName(ri)) + " WHERE slot = $1::int8"; },
                   Params().int8(slot), st);
    if (st != S_OKAY) return st;
    if (r.rows() == 0) return S_NOTFOUND;
    data = GetBytes(r.r, 0, 0);
    keepRecord(d, Address(ri, slot), data);
    return S_OKAY;
}

// A new record takes the slot after the highest one its table holds, as in the files: slots of
// deleted records at the end and of rolled back inserts are taken again, so a type's 2^24
// addresses are not used up by the records it once had. Only the holder of the database's write
// byte inserts, so no two tasks take one slot.
int PgStorage::recordInsert(Db& d, int ri, const std::string& data, long long& slot) {
    int st;
    Result r = run(d, Key(R_INS, ri), [&] {
        std::string table = P(d).q(RecordTableName(ri));
        return "INSERT INTO " + table + " (slot, data) VALUES ((SELECT COALESCE(max(slot), 0) + 1 FROM " + table +
               "), $1::bytea) RETURNING slot";
    }, Params().bytes(data), st);
    if (st != S_OKAY) return st;
    slot = GetInt(r.r, 0, 0);
    if (Holding* h = known(d)) h->high[ri] = slot;
    keepRecord(d, Address(ri, slot), data);
    return S_OKAY;
}

// One statement: the record, its key entries (their address made from the slot the record
// took) and, for each unique key, whether the value was held before (the statement's checks see
// the table as it was before its own inserts).
int PgStorage::insertNew(Db& d, int ri, const std::string& data, const std::vector<NewKey>& keys, long long& slot,
                         bool& duplicate) {
    duplicate = false;
    Holding* h = known(d);
    auto learn = [&] {
        if (!h) return;
        h->high[ri] = slot;
        const DB_ADDR a = Address(ri, slot);
        Holding::Fresh& f = h->fresh[a];
        f = Holding::Fresh();
        for (const NewKey& n : keys) f.keys.emplace(n.k->field->number, n.sk);
        for (const SetInfo& si : d.sets)
            if (si.def->owner == ri) h->ends[{si.def->index, a}] = Holding::Ends{true, false, false, 0, 0};
    };
    // Whether every unique value of the record lies where the holding knows no entry.
    const bool free = h && std::all_of(keys.begin(), keys.end(), [&](const NewKey& n) {
                          return !n.k->unique || h->inGap(n.k->field->number, n.sk);
                      });
    if (auto high = free ? h->high.find(ri) : std::unordered_map<int, long long>::iterator();
        free && high != h->high.end()) {
        // The next slot is known and no value can be held by another: nothing to ask.
        slot = high->second + 1;
        if (slot > 0xFFFFFF) return S_OKAY;   // refused by the caller; nothing written
        Params p;
        p.int8(slot).bytes(data);
        // The address only where key entries use it: the server refuses a parameter its
        // statement does not name.
        if (!keys.empty()) p.int8(static_cast<long long>(Address(ri, slot)));
        for (const NewKey& n : keys) p.bytes(n.sk).bytes(n.key);
        int st = defer(d, Key(R_INSNEXT, ri), [&] {
            const PgDb& x = P(d);
            std::string sql;
            for (size_t i = 0; i < keys.size(); ++i)
                sql += std::string(i ? ", " : "WITH ") + "k" + std::to_string(i) + " AS (INSERT INTO " + x.q(keys[i].k->table) +
                       " (sk, dba, key) VALUES ($" + std::to_string(4 + 2 * i) + "::bytea, $3::int8, $" +
                       std::to_string(5 + 2 * i) + "::bytea))";
            return sql + (keys.empty() ? "" : " ") + "INSERT INTO " + x.q(RecordTableName(ri)) +
                   " (slot, data) VALUES ($1::int8, $2::bytea)";
        }, p);
        if (st != S_OKAY) return st;
        for (const NewKey& n : keys)
            if (n.k->unique) h->taken(n.k->field->number, n.sk);
        learn();
        keepRecord(d, Address(ri, slot), data);
        return S_OKAY;
    }
    Params p;
    p.bytes(data);
    // The type's part of the address, only where key entries use it: the server refuses a
    // parameter its statement does not name.
    if (!keys.empty()) p.int8(static_cast<long long>(ri) << 24);
    for (const NewKey& n : keys) p.bytes(n.sk).bytes(n.key);
    int st;
    Result r = run(d, Key(R_INSNEW, ri), [&] {
        const PgDb& x = P(d);
        const std::string table = x.q(RecordTableName(ri));
        std::string sql = "WITH nr AS (INSERT INTO " + table + " (slot, data) VALUES ((SELECT COALESCE(max(slot), 0) + 1 FROM " +
                          table + "), $1::bytea) RETURNING slot)";
        std::string checks;
        for (size_t i = 0; i < keys.size(); ++i) {
            const std::string sk = "$" + std::to_string(3 + 2 * i) + "::bytea", key = "$" + std::to_string(4 + 2 * i) + "::bytea";
            sql += ", k" + std::to_string(i) + " AS (INSERT INTO " + x.q(keys[i].k->table) + " (sk, dba, key) SELECT " + sk +
                   ", nr.slot | $2::int8, " + key + " FROM nr)";
            // the form of keyTaken's look-up, which the server answers from the key's index, and
            // the next entry above the value, both as the table was before the statement
            if (keys[i].k->unique)
                checks += ", (SELECT 1 FROM " + x.q(keys[i].k->table) + " WHERE sk = " + sk +
                          " AND dba <> 0 LIMIT 1), (SELECT sk FROM " + x.q(keys[i].k->table) + " WHERE sk > " + sk +
                          " AND dba <> 0 ORDER BY sk LIMIT 1)";
        }
        return sql + " SELECT nr.slot" + checks + " FROM nr";
    }, p, st);
    if (st != S_OKAY) return st;
    if (r.rows() != 1) return S_SYSERR;
    slot = GetInt(r.r, 0, 0);
    int col = 1;
    for (const NewKey& n : keys)
        if (n.k->unique) {
            duplicate = duplicate || !PQgetisnull(r.r, 0, col);
            col += 2;
        }
    // A duplicate's writes are taken back by the caller (rollbackTo).
    if (!duplicate && slot <= 0xFFFFFF) {
        learn();
        keepRecord(d, Address(ri, slot), data);
        col = 1;
        for (const NewKey& n : keys)
            if (n.k->unique && h) {
                // Another unique value of the record may have sent it here while this one lay in a
                // known range: the range now starts at this value, up to the entry found above it.
                const bool open = PQgetisnull(r.r, 0, col + 1);
                h->taken(n.k->field->number, n.sk);
                h->learnGap(n.k->field->number, n.sk, open ? std::string() : GetBytes(r.r, 0, col + 1), open);
                col += 2;
            }
    }
    return S_OKAY;
}

int PgStorage::recordInsertAt(Db& d, int ri, long long slot, const std::string& data) {
    int st;
    run(d, Key(R_INSAT, ri), [&] { return "INSERT INTO " + P(d).q(RecordTableName(ri)) + " (slot, data) VALUES ($1::int8, $2::bytea)"; },
        Params().int8(slot).bytes(data), st);
    if (st != S_OKAY) return st;
    if (Holding* h = known(d))
        if (auto it = h->high.find(ri); it != h->high.end() && slot > it->second) it->second = slot;
    keepRecord(d, Address(ri, slot), data);
    return st;
}

int PgStorage::recordUpdate(Db& d, int ri, long long slot, const std::string& data) {
    int st = defer(d, Key(R_UPD, ri),
                   [&] { return "UPDATE " + P(d).q(RecordTableName(ri)) + " SET data = $2::bytea WHERE slot = $1::int8"; },
                   Params().int8(slot).bytes(data));
    if (st == S_OKAY) keepRecord(d, Address(ri, slot), data);
    else P(d).records.erase(Address(ri, slot));
    return st;
}

int PgStorage::recordDelete(Db& d, int ri, long long slot) {
    const DB_ADDR a = Address(ri, slot);
    P(d).records.erase(a);
    if (Holding* h = known(d)) {
        // The highest slot deleted: the next record takes the slot after the highest that stays.
        if (auto it = h->high.find(ri); it != h->high.end() && it->second == slot) h->high.erase(it);
        h->fresh.erase(a);
        for (auto it = h->ends.begin(); it != h->ends.end();) it = it->first.second == a ? h->ends.erase(it) : std::next(it);
    }
    return defer(d, Key(R_DEL, ri), [&] { return "DELETE FROM " + P(d).q(RecordTableName(ri)) + " WHERE slot = $1::int8"; },
                 Params().int8(slot));
}

int PgStorage::recordNext(Db& d, int ri, long long after, long long& slot) {
    int st;
    Result r = run(d, Key(R_NEXT, ri),
                   [&] { return "SELECT slot FROM " + P(d).q(RecordTableName(ri)) + " WHERE slot > $1::int8 ORDER BY slot LIMIT 1"; },
                   Params().int8(after < 0 ? 0 : after), st);
    if (st != S_OKAY) return st;
    if (r.rows() == 0) return S_NOTFOUND;
    slot = GetInt(r.r, 0, 0);
    return S_OKAY;
}

int PgStorage::recordEach(Db& d, int ri, const std::function<int(long long, const std::string&)>& f) {
    int st;
    Result r = once("SELECT slot, data FROM " + P(d).q(RecordTableName(ri)) + " ORDER BY slot", Params(), st);
    for (int i = 0; st == S_OKAY && i < r.rows(); ++i) st = f(GetInt(r.r, i, 0), GetBytes(r.r, i, 1));
    return st;
}

// One statement: the records with their bytes, of one moment. The batch size is written into
// the statement, as a key read's.
int PgStorage::recordRead(Db& d, int ri, long long after, size_t limit, std::vector<RecRow>& rows, bool& counted,
                          uint32_t& value) {
    counted = false;
    int st;
    Result r = run(d, Key(R_READ, ri) + static_cast<long long>(limit) * 1000000000LL, [&] {
        return "SELECT slot, data FROM " + P(d).q(RecordTableName(ri)) + " WHERE slot > $1::int8 ORDER BY slot LIMIT " +
               std::to_string(limit);
    }, Params().int8(after < 0 ? 0 : after), st);
    if (st != S_OKAY) return st;
    takeRecords(d, ri, r, rows);
    counted = changeCounter(d, value);
    return S_OKAY;
}

int PgStorage::recordGetEach(Db& d, int ri, const std::vector<long long>& slots, std::vector<RecRow>& rows) {
    if (slots.empty()) return S_OKAY;
    int st;
    Result r = run(d, Key(R_GETEACH, ri), [&] {
        return "SELECT slot, data FROM " + P(d).q(RecordTableName(ri)) + " WHERE slot = ANY ($1::int8[])";
    }, Params().int8Array(slots), st);
    if (st != S_OKAY) return st;
    takeRecords(d, ri, r, rows);
    return S_OKAY;
}

// ---- keys ----------------------------------------------------------------------------------

int PgStorage::keyHas(Db& d, const KeyInfo& k, const std::string& sk, DB_ADDR dba) {
    if (const Holding::Fresh* f = fresh(d, dba)) return f->keys.count({k.field->number, sk}) ? S_OKAY : S_NOTFOUND;
    int st;
    Result r = run(d, Key(K_HAS, k.field->number),
                   [&] { return "SELECT 1 FROM " + P(d).q(k.table) + " WHERE sk = $1::bytea AND dba = $2::int8"; },
                   Params().bytes(sk).int8(dba), st);
    if (st != S_OKAY) return st;
    return r.rows() ? S_OKAY : S_NOTFOUND;
}

int PgStorage::keyTaken(Db& d, const KeyInfo& k, const std::string& sk, DB_ADDR self, bool& taken) {
    int st;
    Result r = run(d, Key(K_DUP, k.field->number),
                   [&] { return "SELECT 1 FROM " + P(d).q(k.table) + " WHERE sk = $1::bytea AND dba <> $2::int8 LIMIT 1"; },
                   Params().bytes(sk).int8(self), st);
    taken = st == S_OKAY && r.rows() > 0;
    return st;
}

int PgStorage::keyInsert(Db& d, const KeyInfo& k, const std::string& sk, DB_ADDR dba, const std::string& key) {
    int st = defer(d, Key(K_INS, k.field->number), [&] {
        return "INSERT INTO " + P(d).q(k.table) + " (sk, dba, key) VALUES ($1::bytea, $2::int8, $3::bytea)";
    }, Params().bytes(sk).int8(dba).bytes(key));
    if (Holding::Fresh* f = st == S_OKAY ? fresh(d, dba) : nullptr) f->keys.emplace(k.field->number, sk);
    if (Holding* h = st == S_OKAY && k.unique ? known(d) : nullptr) h->taken(k.field->number, sk);
    return st;
}

// Its result is not read: it waits for the next statement, as an insert of a key entry does.
int PgStorage::keyDelete(Db& d, const KeyInfo& k, const std::string& sk, DB_ADDR dba) {
    if (Holding::Fresh* f = fresh(d, dba)) f->keys.erase({k.field->number, sk});
    return defer(d, Key(K_DEL, k.field->number),
                 [&] { return "DELETE FROM " + P(d).q(k.table) + " WHERE sk = $1::bytea AND dba = $2::int8"; },
                 Params().bytes(sk).int8(dba));
}

// One statement: whether the entry exists, whether another record holds the value of a unique
// key (the form of keyTaken's look-up), and the entry written when neither.
int PgStorage::keyStore(Db& d, const KeyInfo& k, const std::string& sk, DB_ADDR dba, const std::string& key, bool& had,
                        bool& taken) {
    Holding::Fresh* f = fresh(d, dba);
    if (f && !k.unique) {
        // A record of this holding: its entries are known, and no other record's matter.
        taken = false;
        had = f->keys.count({k.field->number, sk}) > 0;
        return had ? S_OKAY : keyInsert(d, k, sk, dba, key);
    }
    int st;
    Result r = run(d, Key(K_STORE, k.field->number), [&] {
        const std::string table = P(d).q(k.table);
        const std::string held = "SELECT 1 FROM " + table + " WHERE sk = $1::bytea AND dba = $2::int8";
        const std::string other = k.unique ? "SELECT 1 FROM " + table + " WHERE sk = $1::bytea AND dba <> $2::int8 LIMIT 1"
                                           : "SELECT 1 WHERE false";
        return "WITH ins AS (INSERT INTO " + table + " (sk, dba, key) SELECT $1::bytea, $2::int8, $3::bytea WHERE NOT EXISTS (" +
               held + ") AND NOT EXISTS (" + other + ") RETURNING 1) SELECT EXISTS (" + held + "), EXISTS (" + other + ")";
    }, Params().bytes(sk).int8(dba).bytes(key), st);
    if (st != S_OKAY) return st;
    if (r.rows() != 1) return S_SYSERR;
    had = GetInt(r.r, 0, 0) != 0;
    taken = GetInt(r.r, 0, 1) != 0;
    if (f && !had && !taken) f->keys.emplace(k.field->number, sk);
    if (Holding* h = !had && !taken && k.unique ? known(d) : nullptr) h->taken(k.field->number, sk);
    return S_OKAY;
}

int PgStorage::keyRemove(Db& d, const KeyInfo& k, const std::string& sk, DB_ADDR dba, bool& had) {
    if (const Holding::Fresh* f = fresh(d, dba)) {
        had = f->keys.count({k.field->number, sk}) > 0;
        return had ? keyDelete(d, k, sk, dba) : S_OKAY;
    }
    int st;
    Result r = run(d, Key(K_DEL, k.field->number),
                   [&] { return "DELETE FROM " + P(d).q(k.table) + " WHERE sk = $1::bytea AND dba = $2::int8"; },
                   Params().bytes(sk).int8(dba), st);
    st = modified(r, st);
    had = st == S_OKAY;
    return st == S_NOTFOUND ? S_OKAY : st;
}

// The server's batches are checked against the task's lock and transaction calls, not against
// other tasks' commits (a round trip per step would undo the read-ahead): a batch serves the
// walk until the task's next lock or transaction call or its own write (ValidBatch, calls.cpp).
bool PgStorage::changeCounter(Db&, uint32_t& value) {
    if (down) return false;   // what was read over a lost link is not served
    value = static_cast<uint32_t>(t.syncEpoch);
    return true;
}

namespace {
// The rest of a key read's select list and its source: the record's bytes joined when withData
// (the key table as k, the records as r).
std::string KeyRows(const PgDb& x, const KeyInfo& k, bool withData) {
    if (!withData) return " FROM " + x.q(k.table) + " AS k";
    return ", r.data FROM " + x.q(k.table) + " AS k LEFT JOIN " + x.q(RecordTableName(k.rec->index)) +
           " AS r ON r.slot = (k.dba & 16777215)";
}
}  // namespace

namespace {
// keyRead's statement from a place: the key of its preparing, its parameters and its text (made
// only when the statement is prepared). The batch size is written into the statement (one
// statement per size; the sizes are few): a limit the server's plan does not know lets it choose
// a plan for many rows.
struct ReadFrom {
    long long item = 0;
    Params p;
    std::function<std::string()> sql;
};
ReadFrom KeyReadFrom(const PgDb& x, const KeyInfo& k, KeyFrom from, const std::string& sk, DB_ADDR dba, size_t limit,
                     bool withData) {
    const char* where = "";
    bool desc = false;
    Op op = K_FIRST;
    ReadFrom out;
    switch (from) {
        case KeyFrom::First: op = K_FIRST; break;
        case KeyFrom::Last: op = K_LAST; desc = true; break;
        case KeyFrom::After: op = K_AFTER; where = " WHERE (k.sk, k.dba) > ($1::bytea, $2::int8)"; break;
        case KeyFrom::Before: op = K_BEFORE; where = " WHERE (k.sk, k.dba) < ($1::bytea, $2::int8)"; desc = true; break;
        case KeyFrom::AtOrAfter: op = K_ATORAFTER; where = " WHERE k.sk >= $1::bytea"; break;
        case KeyFrom::Below: op = K_BELOW; where = " WHERE k.sk < $1::bytea"; desc = true; break;
    }
    if (from != KeyFrom::First && from != KeyFrom::Last) out.p.bytes(sk);
    if (from == KeyFrom::After || from == KeyFrom::Before) out.p.int8(dba);
    out.item = Key(op, 0) + k.field->number + (withData ? 500000 : 0) + static_cast<long long>(limit) * 1000000000LL;
    out.sql = [&x, &k, where, desc, limit, withData] {
        return "SELECT k.dba, k.key" + KeyRows(x, k, withData) + where +
               (desc ? " ORDER BY k.sk DESC, k.dba DESC" : " ORDER BY k.sk, k.dba") + " LIMIT " + std::to_string(limit);
    };
    return out;
}
}  // namespace

int PgStorage::keyRead(Db& d, const KeyInfo& k, KeyFrom from, const std::string& sk, DB_ADDR dba, size_t limit,
                       bool withData, std::vector<KeyRow>& rows, bool& counted, uint32_t& value) {
    ReadFrom q = KeyReadFrom(P(d), k, from, sk, dba, limit, withData);
    int st;
    Result r = run(d, q.item, q.sql, q.p, st);
    counted = false;
    if (st != S_OKAY) return st;
    // One statement: the rows are of one moment (counted after them: the bytes they bring may
    // end what was read before).
    for (int i = 0; i < r.rows(); ++i) takeKeyRow(d, r, i, 0, withData, rows);
    counted = changeCounter(d, value);
    return S_OKAY;
}

// One statement for all the values: each value's entries from the first of at least it on, as
// keyRead reads them, of one moment.
namespace {
// keyReadEach's statement and the key of its preparing.
long long EachItem(const KeyInfo& k, size_t limit, bool withData) {
    return Key(K_EACH, 0) + k.field->number + (withData ? 500000 : 0) + static_cast<long long>(limit) * 1000000000LL;
}
std::string EachSql(const PgDb& x, const KeyInfo& k, size_t limit, bool withData) {
    const std::string inner = "SELECT k.sk, k.dba, k.key" + KeyRows(x, k, withData) +
                              " WHERE k.sk >= v.sk ORDER BY k.sk, k.dba LIMIT " + std::to_string(limit);
    return std::string("SELECT v.i, e.dba, e.key") + (withData ? ", e.data" : "") +
           " FROM unnest($1::bytea[]) WITH ORDINALITY AS v(sk, i) CROSS JOIN LATERAL (" + inner +
           ") AS e ORDER BY v.i, e.sk, e.dba";
}
}  // namespace

int PgStorage::keyReadEach(Db& d, const KeyInfo& k, const std::vector<std::string>& sks, size_t limit, bool withData,
                           std::vector<std::vector<KeyRow>>& rows, bool& counted, uint32_t& value) {
    rows.assign(sks.size(), {});
    counted = false;
    if (sks.empty()) return S_OKAY;
    const PgDb& x = P(d);
    int st;
    Result r = run(d, EachItem(k, limit, withData), [&] { return EachSql(x, k, limit, withData); },
                   Params().byteaArray(sks), st);
    if (st != S_OKAY) return st;
    for (int i = 0; i < r.rows(); ++i) {
        const long long at = GetInt(r.r, i, 0) - 1;
        if (at < 0 || static_cast<size_t>(at) >= sks.size()) return S_SYSERR;
        takeKeyRow(d, r, i, 1, withData, rows[static_cast<size_t>(at)]);
    }
    counted = changeCounter(d, value);
    return S_OKAY;
}

// Outside a transaction, while nothing but read-aheads waits, a read-ahead waits too: it goes
// with the next statement sent. Its failure then only leaves its values unread.
bool PgStorage::queueAhead(Db& d, long long key, const std::function<std::string()>& sql, Params p,
                           std::weak_ptr<void> owner, std::function<void(const Result*, const Stamp&)> take) {
    if (!c || down || doom.on || t.inTrans) return false;
    if (!std::all_of(queued.begin(), queued.end(), [](const Queued& q) { return q.ahead; })) return false;
    const size_t from = queued.size();
    int st;
    const char* name = prepare(P(d).stmts, key, sql, st);
    if (!name) return false;
    for (size_t i = from; i < queued.size(); ++i) queued[i].ahead = true;   // its preparing
    Queued q{name, "", std::move(p)};
    q.ahead = true;
    // The records it brings are kept as read now, under the locks and writes of this moment.
    Stamp stamp{&d, CachedRecord{std::string(), d.writer, d.writerSerial, t.syncEpoch, d.gen}};
    q.take = [stamp, owner = std::move(owner), take = std::move(take)](const Result* r) {
        std::shared_ptr<void> alive = owner.lock();
        if (!alive) return;   // dropped meanwhile (its database with it, perhaps)
        take(r, stamp);
    };
    queued.push_back(std::move(q));
    if (queued.size() >= kMaxQueued) flush();
    return true;
}

void PgStorage::restamp(const Stamp& s, const KeyRow& row) {
    if (!row.hasData) return;
    auto kept = P(*s.db).records.find(row.dba);
    if (kept == P(*s.db).records.end()) return;
    kept->second.viaWriter = s.as.viaWriter;
    kept->second.writerSerial = s.as.writerSerial;
    kept->second.epoch = s.as.epoch;
    kept->second.gen = s.as.gen;
}

bool PgStorage::keyReadEachLater(Db& d, const KeyInfo& k, const std::vector<std::string>& sks, size_t limit,
                                 bool withData, std::weak_ptr<void> owner,
                                 std::function<void(int st, std::vector<std::vector<KeyRow>>& rows)> done) {
    if (sks.empty()) return false;
    const PgDb& x = P(d);
    const size_t n = sks.size();
    return queueAhead(d, EachItem(k, limit, withData), [&] { return EachSql(x, k, limit, withData); },
                      Params().byteaArray(sks), std::move(owner),
                      [this, n, withData, done = std::move(done)](const Result* r, const Stamp& stamp) {
        std::vector<std::vector<KeyRow>> rows(n);
        if (!r) {
            done(S_SYSERR, rows);
            return;
        }
        for (int i = 0; i < r->rows(); ++i) {
            const long long at = GetInt(r->r, i, 0) - 1;
            if (at < 0 || static_cast<size_t>(at) >= n) {
                rows.assign(n, {});
                done(S_SYSERR, rows);
                return;
            }
            std::vector<KeyRow>& into = rows[static_cast<size_t>(at)];
            takeKeyRow(*stamp.db, *r, i, 1, withData, into);
            restamp(stamp, into.back());
        }
        done(S_OKAY, rows);
    });
}

bool PgStorage::keyReadLater(Db& d, const KeyInfo& k, KeyFrom from, const std::string& sk, size_t limit,
                             bool withData, std::weak_ptr<void> owner,
                             std::function<void(int st, std::vector<KeyRow>& rows)> done) {
    ReadFrom q = KeyReadFrom(P(d), k, from, sk, 0, limit, withData);
    return queueAhead(d, q.item, q.sql, std::move(q.p), std::move(owner),
                      [this, withData, done = std::move(done)](const Result* r, const Stamp& stamp) {
        std::vector<KeyRow> rows;
        if (!r) {
            done(S_SYSERR, rows);
            return;
        }
        for (int i = 0; i < r->rows(); ++i) {
            takeKeyRow(*stamp.db, *r, i, 0, withData, rows);
            restamp(stamp, rows.back());
        }
        done(S_OKAY, rows);
    });
}

// ---- sets ----------------------------------------------------------------------------------

int PgStorage::memberRow(Db& d, const SetInfo& si, DB_ADDR m, DB_ADDR& owner, std::string& sk, long long& pos) {
    if (const Holding::Fresh* f = fresh(d, m); f && !f->sets.count(si.def->index)) return S_NOTFOUND;
    int st;
    Result r = run(d, Key(S_GETMEM, si.def->index),
                   [&] { return "SELECT owner, sk, pos FROM " + P(d).q(si.table) + " WHERE member = $1::int8"; },
                   Params().int8(m), st);
    return setRow(r, st, owner, sk, pos);
}

int PgStorage::hasMembers(Db& d, const SetInfo& si, DB_ADDR owner, bool& any) {
    if (Holding* h = known(d))
        if (auto it = h->ends.find({si.def->index, owner}); it != h->ends.end() && it->second.empty) {
            any = false;
            return S_OKAY;
        }
    int st;
    Result r = run(d, Key(S_HASOWN, si.def->index),
                   [&] { return "SELECT 1 FROM " + P(d).q(si.table) + " WHERE owner = $1::int8 LIMIT 1"; },
                   Params().int8(owner), st);
    any = st == S_OKAY && r.rows() > 0;
    return st;
}

int PgStorage::minMaxPos(Db& d, const SetInfo& si, DB_ADDR owner, bool& any, long long& lo, long long& hi) {
    if (Holding* h = known(d))
        if (auto it = h->ends.find({si.def->index, owner});
            it != h->ends.end() && (it->second.empty || (it->second.hasLo && it->second.hasHi))) {
            any = !it->second.empty;
            lo = it->second.lo;
            hi = it->second.hi;
            return S_OKAY;
        }
    int st;
    Result r = run(d, Key(S_MINMAX, si.def->index),
                   [&] { return "SELECT min(pos), max(pos) FROM " + P(d).q(si.table) + " WHERE owner = $1::int8"; },
                   Params().int8(owner), st);
    if (st != S_OKAY) return st;
    any = r.rows() == 1 && !PQgetisnull(r.r, 0, 0);
    if (any) {
        lo = GetInt(r.r, 0, 0);
        hi = GetInt(r.r, 0, 1);
    }
    return S_OKAY;
}

int PgStorage::nextPos(Db& d, const SetInfo& si, DB_ADDR owner, long long pos, bool& any, long long& next) {
    int st;
    Result r = run(d, Key(S_NEXTPOS, si.def->index),
                   [&] { return "SELECT min(pos) FROM " + P(d).q(si.table) + " WHERE owner = $1::int8 AND pos > $2::int8"; },
                   Params().int8(owner).int8(pos), st);
    if (st != S_OKAY) return st;
    any = r.rows() == 1 && !PQgetisnull(r.r, 0, 0);
    if (any) next = GetInt(r.r, 0, 0);
    return S_OKAY;
}

void PgStorage::learnPos(Db& d, const SetInfo& si, DB_ADDR owner, long long pos, bool first) {
    Holding* h = known(d);
    if (!h) return;
    Holding::Ends& e = h->ends[{si.def->index, owner}];
    if (e.empty) {
        e = Holding::Ends{false, true, true, pos, pos};
        return;
    }
    if (first) {
        e.lo = e.hasLo ? std::min(e.lo, pos) : pos;
        e.hasLo = true;
    } else {
        e.hi = e.hasHi ? std::max(e.hi, pos) : pos;
        e.hasHi = true;
    }
}

// Its result is not read: the engine computed the position, the member's row is its own.
int PgStorage::setInsert(Db& d, const SetInfo& si, DB_ADDR member, DB_ADDR owner, const std::string& sk, long long pos) {
    int st = si.sorted ? defer(d, Key(S_INS, si.def->index), [&] {
        return "INSERT INTO " + P(d).q(si.table) + " (member, owner, sk, pos) VALUES ($1::int8, $2::int8, $3::bytea, $4::int8)";
    }, Params().int8(member).int8(owner).bytes(sk).int8(pos))
                       : defer(d, Key(S_INS, si.def->index), [&] {
        return "INSERT INTO " + P(d).q(si.table) + " (member, owner, pos) VALUES ($1::int8, $2::int8, $3::int8)";
    }, Params().int8(member).int8(owner).int8(pos));
    if (st != S_OKAY) return st;
    if (Holding* h = known(d)) {
        // A position inside the known ends leaves them; one outside them is a new end.
        auto it = h->ends.find({si.def->index, owner});
        if (it != h->ends.end()) {
            Holding::Ends& e = it->second;
            if (e.empty) e = Holding::Ends{false, true, true, pos, pos};
            else {
                if (e.hasLo) e.lo = std::min(e.lo, pos);
                if (e.hasHi) e.hi = std::max(e.hi, pos);
            }
        }
        if (Holding::Fresh* f = fresh(d, member)) f->sets.insert(si.def->index);
    }
    return S_OKAY;
}

int PgStorage::setDelete(Db& d, const SetInfo& si, DB_ADDR member) {
    Holding* h = known(d);
    if (h) h->forgetSet(si.def->index);   // an end of the owner may go with it
    if (Holding::Fresh* f = fresh(d, member)) {
        if (!f->sets.erase(si.def->index)) return S_NOTFOUND;
        return defer(d, Key(S_DEL, si.def->index), [&] { return "DELETE FROM " + P(d).q(si.table) + " WHERE member = $1::int8"; },
                     Params().int8(member));
    }
    int st;
    Result r = run(d, Key(S_DEL, si.def->index),
                   [&] { return "DELETE FROM " + P(d).q(si.table) + " WHERE member = $1::int8"; }, Params().int8(member), st);
    return modified(r, st);
}

int PgStorage::setSort(Db& d, const SetInfo& si, DB_ADDR member, const std::string& sk) {
    return defer(d, Key(S_UPDSK, si.def->index),
                 [&] { return "UPDATE " + P(d).q(si.table) + " SET sk = $2::bytea WHERE member = $1::int8"; },
                 Params().int8(member).bytes(sk));
}

int PgStorage::setList(Db& d, const SetInfo& si, DB_ADDR owner, std::vector<DB_ADDR>& members) {
    int st;
    Result r = run(d, Key(S_LIST, si.def->index),
                   [&] { return "SELECT member FROM " + P(d).q(si.table) + " WHERE owner = $1::int8 ORDER BY pos"; },
                   Params().int8(owner), st);
    for (int i = 0; st == S_OKAY && i < r.rows(); ++i) members.push_back(static_cast<DB_ADDR>(GetInt(r.r, i, 0)));
    return st;
}

int PgStorage::setAll(Db& d, const SetInfo& si, std::vector<DB_ADDR>& members) {
    int st;
    Result r = once("SELECT member FROM " + P(d).q(si.table), Params(), st);
    for (int i = 0; st == S_OKAY && i < r.rows(); ++i) members.push_back(static_cast<DB_ADDR>(GetInt(r.r, i, 0)));
    return st;
}

int PgStorage::setPosition(Db& d, const SetInfo& si, DB_ADDR member, long long pos) {
    if (Holding* h = known(d)) h->forgetSet(si.def->index);
    return defer(d, Key(S_SETPOS, si.def->index),
                 [&] { return "UPDATE " + P(d).q(si.table) + " SET pos = $2::int8 WHERE member = $1::int8"; },
                 Params().int8(member).int8(pos));
}

// One statement: the position from the owner's rows and the row, unless the member has one.
int PgStorage::setConnect(Db& d, const SetInfo& si, DB_ADDR member, DB_ADDR owner, const std::string& sk, bool first,
                          long long step, long long& pos, bool& owned) {
    if (Holding* h = known(d)) {
        // A member of this holding that is in no row of the set, and the owner's end known:
        // the position is computed here and the row queued.
        const Holding::Fresh* f = fresh(d, member);
        auto e = h->ends.find({si.def->index, owner});
        if (f && !f->sets.count(si.def->index) && e != h->ends.end() &&
            (e->second.empty || (first ? e->second.hasLo : e->second.hasHi))) {
            pos = e->second.empty ? 0 : first ? e->second.lo - step : e->second.hi + step;
            owned = false;
            return setInsert(d, si, member, owner, sk, pos);
        }
    }
    Params p;
    p.int8(member).int8(owner).int8(step);
    if (si.sorted) p.bytes(sk);
    int st;
    Result r = run(d, Key(first ? S_CONNFIRST : S_CONNLAST, si.def->index), [&] {
        const std::string table = P(d).q(si.table);
        return "INSERT INTO " + table + " (member, owner, sk, pos) SELECT $1::int8, $2::int8, " +
               (si.sorted ? "$4::bytea" : "NULL") + ", COALESCE(" + (first ? "min(pos) - $3::int8" : "max(pos) + $3::int8") +
               ", 0) FROM " + table + " WHERE owner = $2::int8 ON CONFLICT (member) DO NOTHING RETURNING pos";
    }, p, st);
    if (st != S_OKAY) return st;
    owned = r.rows() == 0;
    if (owned) return S_OKAY;
    pos = GetInt(r.r, 0, 0);
    // The new end of the owner's members.
    learnPos(d, si, owner, pos, first);
    if (Holding::Fresh* f = fresh(d, member)) f->sets.insert(si.def->index);
    return S_OKAY;
}

int PgStorage::setStep(Db& d, const SetInfo& si, DB_ADDR owner, SetFrom from, DB_ADDR& member, std::string& sk,
                       long long& pos) {
    const std::string table = P(d).q(si.table);
    std::string order = si.sorted ? " ORDER BY sk, pos" : " ORDER BY pos";
    std::string orderDesc = si.sorted ? " ORDER BY sk DESC, pos DESC" : " ORDER BY pos DESC";
    Params p;
    p.int8(owner);
    Op op = S_FIRST;
    std::string where, ord = order;
    switch (from) {
        case SetFrom::First: op = S_FIRST; break;
        case SetFrom::Last: op = S_LAST; ord = orderDesc; break;
        case SetFrom::Next:
            op = S_NEXT;
            where = si.sorted ? " AND (sk, pos) > ($2::bytea, $3::int8)" : " AND pos > $2::int8";
            break;
        case SetFrom::Prev:
            op = S_PREV;
            where = si.sorted ? " AND (sk, pos) < ($2::bytea, $3::int8)" : " AND pos < $2::int8";
            ord = orderDesc;
            break;
    }
    if (from == SetFrom::Next || from == SetFrom::Prev) {
        if (si.sorted) p.bytes(sk);
        p.int8(pos);
    }
    int st;
    Result r = run(d, Key(op, si.def->index),
                   [&] { return "SELECT member, sk, pos FROM " + table + " WHERE owner = $1::int8" + where + ord + " LIMIT 1"; },
                   p, st);
    return setRow(r, st, member, sk, pos);
}

// One statement: the members of all the owners with their records joined, of one moment.
int PgStorage::setRead(Db& d, const SetInfo& si, const std::vector<DB_ADDR>& owners, size_t limit,
                       std::vector<SetRow>& rows, std::string& bytes, bool& counted, uint32_t& value) {
    counted = false;
    if (si.def->members.size() != 1 || owners.empty() || owners.size() > kSetReadOwners) return S_NOTIMPLEMENTED;
    const int ri = d.schema.records.at(static_cast<size_t>(si.def->members.front())).index;
    std::vector<long long> list(owners.begin(), owners.end());
    int st;
    // The limit is written into the statement, as a key read's (one statement per size).
    Result r = run(d, Key(S_READ, si.def->index) + static_cast<long long>(limit) * 1000000000LL, [&] {
        const PgDb& x = P(d);
        return std::string("SELECT s.owner, s.member, ") + (si.sorted ? "s.sk" : "NULL::bytea") + ", s.pos, r.data FROM " +
               x.q(si.table) + " AS s LEFT JOIN " + x.q(RecordTableName(ri)) +
               " AS r ON r.slot = (s.member & 16777215) WHERE s.owner = ANY ($1::int8[])" +
               (si.sorted ? " ORDER BY s.owner, s.sk, s.pos" : " ORDER BY s.owner, s.pos") + " LIMIT " +
               std::to_string(limit);
    }, Params().int8Array(list), st);
    if (st != S_OKAY) return st;
    for (int i = 0; i < r.rows(); ++i) {
        SetRow& row = rows.emplace_back();
        row.owner = static_cast<DB_ADDR>(GetInt(r.r, i, 0));
        row.member = static_cast<DB_ADDR>(GetInt(r.r, i, 1));
        row.skAt = bytes.size();
        row.skSize = PQgetisnull(r.r, i, 2) ? 0 : static_cast<size_t>(PQgetlength(r.r, i, 2));
        bytes.append(PQgetvalue(r.r, i, 2), row.skSize);
        row.pos = GetInt(r.r, i, 3);
        row.hasData = !PQgetisnull(r.r, i, 4);
        row.dataAt = bytes.size();
        if (row.hasData) {
            row.dataSize = static_cast<size_t>(PQgetlength(r.r, i, 4));
            bytes.append(PQgetvalue(r.r, i, 4), row.dataSize);
            keepRecord(d, row.member, PQgetvalue(r.r, i, 4), row.dataSize);
        }
    }
    counted = changeCounter(d, value);   // after the rows, as a key read's
    return S_OKAY;
}

}  // namespace

std::unique_ptr<Storage> MakePgStorage(Task& t) { return std::make_unique<PgStorage>(t); }

}  // namespace rdm::impl

long long rdm_server_round_trips() { return rdm::impl::gRoundTrips.load(); }
long long rdm_server_statements_prepared() { return rdm::impl::gPrepared.load(); }
