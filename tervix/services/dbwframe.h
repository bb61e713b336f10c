// The shared steps of the module data services' methods: the database of a call, the read
// locks of a reader, the named transaction and locks of a writer, and the result codes.
//
// A method given its flag takes its own locks (a writer also its own transaction, named after
// the method); without the flag the caller holds both. Transactions nest: only the outermost
// begin and end reach the engine, so a caller's abort undoes what an inner method wrote. An
// engine error raised inside the work ends the frame (locks freed, the method's transaction
// level aborted) and comes back as its status.
#pragma once
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <optional>

#include "tervix/db/engine/dbwriters.h"
#include "tervix/db/engine/opguard.h"
#include "tervix/db/engine/rdmdb.h"
#include "tervix/db/engine/rdmsession.h"
#include "tervix/db/engine/recstore.h"

namespace dbw {

constexpr int kOk = 0;
constexpr int kEndOfSet = 1;
constexpr int kNotFound = 2;
constexpr int kLockRefused = 5;
constexpr int kNoDb = kNoDatabase;         // -4
constexpr int kNoRow = kMissingRecord;     // -7
constexpr int kNoTrans = kNoTransaction;   // -26
constexpr int kRefused = -100;             // the program's own refusal

// The database of a call: the one passed, else the service's slot.
inline RDMDb* CallDb(RDMDb* given, RDMDb* slot) { return given ? given : slot; }

// A reader: -4 without a database; with the flag, read locks on the types (refused: 5);
// the work; the locks freed; the work's result.
template <class Work>
int Read(RDMDb* db, bool lock, std::initializer_list<int> readTypes, Work work) {
    if (!db) return kNoDb;
    try {
        OperationGuard g(db);
        if (lock) {
            for (int t : readTypes) g.request().add('r', t);
            if (!g.lock()) return kLockRefused;
        }
        int status = work(*db);
        g.unlock();
        return status;
    } catch (const RDMEngineError& e) {
        return e.status;
    }
}

// A writer: -4 without a database; with the flag, the transaction of the method's name
// (cannot begin: -26) and write locks on writeTypes, read locks on readTypes (refused: the
// transaction is closed again, 5); the work, which stops at its first non-zero status; the
// locks freed and the transaction ended with the result (non-zero aborts).
template <class Work>
int Write(RDMDb* db, bool flag, const char* name, std::initializer_list<int> writeTypes,
          std::initializer_list<int> readTypes, Work work) {
    if (!db) return kNoDb;
    try {
        OperationGuard g(db);
        if (flag) {
            if (!g.beginTrans(name)) return kNoTrans;
            for (int t : writeTypes) g.request().add('w', t);
            for (int t : readTypes) g.request().add('r', t);
            if (!g.lock()) {
                g.endTrans(true);
                return kLockRefused;
            }
        }
        return g.finish(work(*db));
    } catch (const RDMEngineError& e) {
        return e.status;
    }
}

// Deletes the current record.
inline int DeleteCurrentRec(RDMDb& d) {
    int s = d.beforeDelete();
    return s ? s : d.deleteRec();
}

// One row of a built-in code list: a code and a text of at most 43 characters (48 bytes).
#pragma pack(push, 1)
struct CodeListRow {
    int32_t kod;
    char szoveg[44];
};
#pragma pack(pop)
static_assert(sizeof(CodeListRow) == 48);

struct CodeListEntry {
    int32_t kod;
    const char* szoveg;  // CP1250
};

// Hands each row to the receiver (part key 0) until a row with a negative code or an empty
// text; returns 0.
inline int HandCodeList(const CodeListEntry* rows, RecStore& receiver) {
    for (const CodeListEntry* r = rows; r->kod >= 0 && r->szoveg[0]; ++r) {
        CodeListRow row{};
        row.kod = r->kod;
        std::strncpy(row.szoveg, r->szoveg, sizeof row.szoveg - 1);
        receiver.receive(&row, 0);
    }
    return kOk;
}

// Read locks on the record types of one database, held until the holder ends (no database: none).
inline bool LockRead(std::optional<OperationGuard>& g, RDMDb* db, std::initializer_list<int> types) {
    if (!db) return true;
    g.emplace(db);
    for (int t : types) g->request().add('r', t);
    return g->lock();
}

// The own transaction of an operation over one or two databases: the named transaction (cannot
// begin: -26), the write and read locks on the first database, then read locks on the second
// (none without a second database); either refused: everything taken released, the
// transaction ended, 5. 0 when all is held.
inline int BeginLocked(OperationGuard& g, const char* name, std::initializer_list<int> writeTypes,
                       std::initializer_list<int> readTypes, std::optional<OperationGuard>& second, RDMDb* secondDb,
                       std::initializer_list<int> secondReadTypes) {
    if (!g.beginTrans(name)) return kNoTrans;
    for (int t : writeTypes) g.request().add('w', t);
    for (int t : readTypes) g.request().add('r', t);
    if (g.lock() && LockRead(second, secondDb, secondReadTypes)) return kOk;
    second.reset();
    g.unlock();
    g.endTrans(true);
    return kLockRefused;
}
inline int BeginLocked(OperationGuard& g, const char* name, std::initializer_list<int> writeTypes,
                       std::initializer_list<int> readTypes) {
    std::optional<OperationGuard> none;
    return BeginLocked(g, name, writeTypes, readTypes, none, nullptr, {});
}

}  // namespace dbw
