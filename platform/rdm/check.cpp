/*
 * Compares a stored database with its schema and collects every mismatch as a line of text in the
 * caller's vector, without writing to the database. The entry function at the end loads the
 * schema, opens the SQLite file read-only and runs the checker's passes one after another. Their
 * order matters: the table list is read first because the later passes look names up in it, and
 * the records come before the sets because set rows are checked against the slots gathered from
 * the records. A broken table becomes a finding and the passes go on, so one run can report many
 * problems.
 */
#include "platform/rdm/check.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <utility>

#include "platform/rdm/copy.h"
#include "platform/rdm/rdm.h"
#include "platform/rdm/schema.h"
#include "platform/rdm/storage.h"
#include "platform/sys/ansistring.h"
#include "platform/sys/collation.h"
#include "platform/sys/files.h"

namespace rdm {

namespace {

// The format of the key and set tables that the engine writes (its meta row "format").
constexpr const char* kStoreFormat = "2";

// SQLite can take a name that begins with "file:" as a URI; the "./" in front keeps such a name a
// plain relative path.
std::string OsFile(const std::string& path) {
    std::string os = sys::ToOsPath(sys::ResolvePath(AnsiString(path)));
    if (sys::StartsWithIC(os, "file:")) os = "./" + os;
    return os;
}

// Shows an address as type and slot: 0x02000005 becomes "2:5", with the low 24 bits as the slot
// and the bits above them as the record type.
std::string Addr(DB_ADDR a) { return std::to_string(a >> 24) + ":" + std::to_string(a & 0xFFFFFFu); }

// Where a key's parts lie in its record, and which of them are texts.
struct KeyBytes {
    const Record* rec = nullptr;
    const Field* field = nullptr;
    // In key order; the pointers go into the schema, which must outlive this object.
    std::vector<const Field*> parts;
    std::string table;
};

// A key value as the engine takes it from a record: its parts' bytes one after another, each
// text part zeroed after its terminating zero.
std::string KeyOf(const KeyBytes& k, const std::string& rec) {
    std::string key;
    for (const Field* f : k.parts) {
        std::string part(static_cast<size_t>(f->size), '\0');
        size_t o = static_cast<size_t>(f->offset);
        // A record shorter than its layout leaves the missing bytes of the part zero. The test
        // also keeps the subtraction below from wrapping and replace() from throwing on an offset
        // past the end.
        if (o < rec.size()) {
            size_t n = std::min(part.size(), rec.size() - o);
            part.replace(0, n, rec, o, n);
        }
        // Leftover bytes behind the text must not count: in a 5-byte field, 'a' 'b' 0 'x' 'y'
        // becomes 'a' 'b' 0 0 0. A text that fills its field without a zero is taken whole.
        if (f->type == FieldType::Char) {
            size_t z = part.find('\0');
            if (z != std::string::npos) std::fill(part.begin() + static_cast<long>(z), part.end(), '\0');
        }
        key += part;
    }
    return key;
}

class Checker {
public:
    Checker(sqlite3* db, const Schema& schema, std::vector<std::string>& findings)
        : db_(db), schema_(schema), out_(findings) {}

    // Runs a query, handing each row to f; a failure is a finding and false.
    template <class F>
    bool query(const std::string& sql, const std::string& what, F&& f) {
        // Stays null when the prepare fails, which sqlite3_finalize accepts. The result of
        // finalize is not stored, so rc still tells how the prepare or the last step ended. Rows
        // read before a failure have already gone to f.
        sqlite3_stmt* s = nullptr;
        int rc = sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr);
        if (rc == SQLITE_OK)
            while ((rc = sqlite3_step(s)) == SQLITE_ROW) f(s);
        sqlite3_finalize(s);
        if (rc == SQLITE_DONE || rc == SQLITE_OK) return true;
        add(what + ": cannot be read (" + sqlite3_errmsg(db_) + ")");
        return false;
    }
    void add(const std::string& line) { out_.push_back(line); }
    // Copies the bytes, since SQLite's pointer holds only until the next step or finalize. NULL
    // and a zero-length blob both give an empty string.
    static std::string Blob(sqlite3_stmt* s, int col) {
        const void* p = sqlite3_column_blob(s, col);
        return p ? std::string(static_cast<const char*>(p), static_cast<size_t>(sqlite3_column_bytes(s, col)))
                 : std::string();
    }

    void integrity() {
        // SQLite answers with the single row "ok" or with one row for each problem, and each of
        // those becomes its own finding.
        query("PRAGMA integrity_check", "the file", [&](sqlite3_stmt* s) {
            const char* t = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            std::string line = t ? t : "";
            if (line != "ok") add("file integrity: " + line);
        });
    }

    // Needs readTables() to have run, or the meta table counts as missing.
    void meta(const std::string& ctbFolder) {
        std::map<std::string, std::string> m;
        if (!tables_.count("rdm_meta")) {
            add("the engine's meta table is missing");
            return;
        }
        query("SELECT name, value FROM rdm_meta", "meta table", [&](sqlite3_stmt* s) {
            const char* n = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            const char* v = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
            m[n ? n : ""] = v ? v : "";
        });
        // A missing format row reads as an empty string here and so is reported as well.
        if (m["format"] != kStoreFormat) add("key and set tables of format \"" + m["format"] + "\", not " + kStoreFormat);
        // Without a folder or a vista.ctb in it, the table keeps its default state, and the stored
        // text order is compared with the fingerprint of that.
        sys::CountryTable ctb;
        if (!ctbFolder.empty()) {
            std::string f = ctbFolder;
            while (!f.empty() && (f.back() == '\\' || f.back() == '/')) f.pop_back();
            std::string path = sys::ResolvePath(AnsiString(f + "/vista.ctb")).str();
            if (sys::FileExists(AnsiString(path))) ctb.load(path);
        }
        // A database that records no text order is accepted; count() comes first because
        // operator[] would create the entry.
        if (m.count("textorder") && m["textorder"] != std::to_string(ctb.fingerprint()))
            add("the keys follow another text order than the country table's");
    }

    void readTables() {
        query("SELECT name FROM sqlite_master WHERE type = 'table'", "the table list", [&](sqlite3_stmt* s) {
            const char* n = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            if (n) tables_.insert(n);
        });
    }

    // Every record's length against its layout, and its keys' entries against the records. The
    // records of one type are held while their keys are checked; then only their slots.
    void recordsAndKeys() {
        for (const Record& r : schema_.records) {
            std::string table = impl::RecordTableName(r.index);
            if (!tables_.count(table)) {
                add("record " + r.name + ": its table " + table + " is missing");
                continue;
            }
            // Slot to record bytes for this one type, filled once so that each of its keys can be
            // compared without reading the records again.
            std::map<long long, std::string> slots;
            query("SELECT slot, data FROM " + impl::QuotedName(table) + " ORDER BY slot", "record " + r.name,
                  [&](sqlite3_stmt* s) {
                      long long slot = sqlite3_column_int64(s, 0);
                      std::string data = Blob(s, 1);
                      // A slot must fit the low 24 bits of an address, and 0 is not a valid one,
                      // so 1 to 16777215 pass. The length is looked at only for a slot in range.
                      if (slot <= 0 || slot > 0xFFFFFF)
                          add("record " + r.name + ": slot " + std::to_string(slot) + " out of range");
                      else if (data.size() != static_cast<size_t>(r.size))
                          add("record " + r.name + " " + Addr(Dba(r.index, slot)) + ": length " +
                              std::to_string(data.size()) + ", its layout " + std::to_string(r.size));
                      // Kept even after a finding, so that key entries of a malformed record are
                      // still compared and not reported as having no record.
                      slots[slot] = std::move(data);
                  });
            for (const Field& f : r.fields) {
                if (!f.isKey()) continue;
                KeyBytes k;
                k.rec = &r;
                k.field = &f;
                k.table = impl::KeyTableName(r.index, f.findex);
                // A compound key has its bytes drawn from other fields of the record, in the order
                // of its parts; a simple key is its own single part.
                if (f.compound)
                    for (const KeyPart& p : f.parts) k.parts.push_back(r.field(p.findex));
                else
                    k.parts.push_back(&f);
                key(k, slots);
            }
            // sets() looks members and owners up here through exists(). A type whose table is
            // missing never gets this far, so set rows that point to it are reported as having no
            // record.
            auto& kept = slots_[r.index];
            for (const auto& [slot, data] : slots) kept.insert(slot);
        }
    }

    // Every set row: its member and owner exist and are of the set's types, and each owner's
    // positions follow one order.
    void sets() {
        for (const SetDef& sd : schema_.sets) {
            std::string table = impl::SetTableName(sd.index);
            const std::string what = "set " + sd.name;
            if (!tables_.count(table)) {
                add(what + ": its table " + table + " is missing");
                continue;
            }
            // Only a repeated position is a finding, gaps are not: 1, 3, 7 under one owner passes,
            // while 1, 3, 3 gives one line.
            std::map<long long, std::set<long long>> positions;   // owner -> positions
            query("SELECT member, owner, pos FROM " + impl::QuotedName(table) + " ORDER BY owner, pos", what,
                  [&](sqlite3_stmt* s) {
                      DB_ADDR m = static_cast<DB_ADDR>(sqlite3_column_int64(s, 0));
                      DB_ADDR o = static_cast<DB_ADDR>(sqlite3_column_int64(s, 1));
                      long long pos = sqlite3_column_int64(s, 2);
                      int mi = static_cast<int>(m >> 24);
                      // The type is tested before the record, so a wrong member gives one finding,
                      // not two. The owner and position tests below run regardless of the outcome.
                      if (!sd.hasMember(mi))
                          add(what + ": member " + Addr(m) + " is of no member type of the set");
                      else if (!exists(m))
                          add(what + ": member " + Addr(m) + " has no record");
                      // A system set has no owner record; its rows carry owner 0, so there is
                      // nothing to look up.
                      if (sd.systemOwned()) {
                          if (o != 0) add(what + ": member " + Addr(m) + " has owner " + Addr(o) + " in a system set");
                      } else if (static_cast<int>(o >> 24) != sd.owner)
                          add(what + ": member " + Addr(m) + " has owner " + Addr(o) + " of another type");
                      else if (!exists(o))
                          add(what + ": member " + Addr(m) + " has owner " + Addr(o) + ", which has no record");
                      if (!positions[o].insert(pos).second)
                          add(what + ": member " + Addr(m) + " shares its position " + std::to_string(pos) +
                              " under owner " + Addr(o));
                  });
        }
    }

private:
    // Joins what Addr() takes apart: type 2 and slot 5 give 0x02000005. The slot must fit 24 bits,
    // or it would spill into the type.
    static DB_ADDR Dba(int ri, long long slot) {
        return (static_cast<DB_ADDR>(ri) << 24) | static_cast<DB_ADDR>(slot);
    }
    // Answers from slots_, so it is meaningful only after recordsAndKeys().
    bool exists(DB_ADDR a) const {
        auto it = slots_.find(static_cast<int>(a >> 24));
        return it != slots_.end() && it->second.count(static_cast<long long>(a & 0xFFFFFFu));
    }

    // Compares in both directions: each entry must lead to a record with the same key bytes, and
    // then each record must have an entry unless the key is optional.
    void key(const KeyBytes& k, const std::map<long long, std::string>& slots) {
        const std::string what = "key " + k.rec->name + "." + k.field->name;
        if (!tables_.count(k.table)) {
            add(what + ": its table " + k.table + " is missing");
            return;
        }
        std::set<long long> indexed;
        query("SELECT dba, key FROM " + impl::QuotedName(k.table) + " ORDER BY sk, dba", what, [&](sqlite3_stmt* s) {
            DB_ADDR a = static_cast<DB_ADDR>(sqlite3_column_int64(s, 0));
            std::string value = Blob(s, 1);
            long long slot = static_cast<long long>(a & 0xFFFFFFu);
            auto it = slots.find(slot);
            // The type is compared too, because slots holds one record type only and the same slot
            // number may exist in another.
            if (static_cast<int>(a >> 24) != k.rec->index || it == slots.end()) {
                add(what + ": entry of " + Addr(a) + " has no record");
                // Leaves only this row's callback; the query goes on with the next entry.
                return;
            }
            if (!indexed.insert(slot).second) add(what + ": " + Addr(a) + " has more than one entry");
            if (KeyOf(k, it->second) != value) add(what + ": entry of " + Addr(a) + " differs from its record");
        });
        // Records may lack an entry under an optional key, so the search for records without one
        // applies to the other keys only.
        if (k.field->optional) return;
        for (const auto& [slot, data] : slots)
            if (!indexed.count(slot)) add(what + ": record " + Addr(Dba(k.rec->index, slot)) + " has no entry");
    }

    // Borrowed: CheckDatabase() opens and closes the connection.
    sqlite3* db_;
    const Schema& schema_;
    std::vector<std::string>& out_;
    std::set<std::string> tables_;
    std::map<int, std::set<long long>> slots_;   // record index -> the slots of its records
};

}  // namespace

// The result tells whether the check could run, not whether the database is sound: S_OKAY may come
// with findings. On any other result the vector is left empty.
int CheckDatabase(const std::string& base, const std::string& ctbFolder, std::vector<std::string>& findings) {
    findings.clear();
    if (CurrentStore().type != "rdm") return S_NOTIMPLEMENTED;
    Schema schema;
    try {
        schema = LoadSchemaFile(sys::ResolvePath(AnsiString(base + ".dbd")).str());
    } catch (const SchemaError&) {
        return S_INVDB;
    }
    const std::string file = OsFile(base + ".db3");
    sqlite3* db = nullptr;
    // Opening read-only never creates a missing file. NOMUTEX means the connection must not be
    // used by two threads at once.
    int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    // A file that is no database shows when its header is read first.
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    // The low byte of an extended code is its primary code, as 779 & 0xff is 11, SQLITE_CORRUPT. A
    // corrupt database goes on, so that the passes can report the damage; other errors end here.
    if (rc != SQLITE_OK && (rc & 0xff) != SQLITE_CORRUPT) {
        // SQLite can hand out a connection even when opening fails, so it is closed on this path
        // too; a null one is harmless.
        sqlite3_close(db);
        return S_NOFILE;
    }
    // Later statements wait up to 10 seconds for another connection's lock before they fail and
    // become findings.
    sqlite3_busy_timeout(db, 10000);
    Checker c(db, schema, findings);
    // Runs ahead of the transaction below, so it may see an earlier state of the file than the
    // other passes do.
    c.integrity();
    // One read transaction: every table is read as of one committed state, however others write.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    c.readTables();
    c.meta(ctbFolder);
    c.recordsAndKeys();
    c.sets();
    // Only ends the read transaction, as nothing was written. query() has finalized its statements
    // by now, which sqlite3_close needs in order to succeed.
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return S_OKAY;
}

}  // namespace rdm
