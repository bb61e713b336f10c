// Generic record writers and readers over selectors and stores, and the database reference of
// a data service.
//
// Every writer takes, after its own arguments, the lock flag (true: run in a transaction level
// of its own, default-named after the operation, with write locks on the record types it
// writes; false: the caller has done both), the transaction name (null: the default) and the
// database. Results: 0; 2 not found (where stated); 5 a lock or a store refused; -4 no
// database; -7 a required record, row or owner is missing; -26 the transaction did not begin;
// -101 the stored record is no longer the one the row was read from (another user saved it
// since): nothing was written; otherwise the engine status that ended the operation. A failed
// writer aborts its level.
//
// A writer that rewrites a stored record from a row whose store knows the row's read image
// (RecStore::readImage) compares the stored bytes with it first, inside the write locks; once
// the write is committed, the written bytes become the row's read image, so the next save of
// the same row compares with what it wrote.
#pragma once
#include "platform/sys/ansistring.h"
#include "tervix/db/engine/recselector.h"
#include "tervix/db/engine/recstore.h"

class RDMDb;

constexpr int kNoDatabase = -4;
constexpr int kMissingRecord = -7;
constexpr int kNoTransaction = -26;
constexpr int kChangedByAnother = -101;

// Whether the database's current record still is the one the store's current row was read
// from: 0 (also when the store knows no read image), kChangedByAnother, or the read's status.
int CheckReadImage(RecStore& store, RDMDb* db);
// After the store's current row was written as `record`: at the commit it becomes the row's
// read image.
void KeepWrittenImage(RecStore& store, const void* record, RDMDb* db);

int create_rec(RecStore& store, bool lock, const char* trName, RDMDb* db);
int update_rec(SingleRecSelector& sel, RecStore& store, bool lock, const char* trName, RDMDb* db);
int find_erase_rec(RecSelector& sel, bool lock, const char* trName, RDMDb* db);
int crud_rec(SingleRecSelector& sel, RecStore& store, bool lock, const char* trName, RDMDb* db);
int crup_rec(SingleRecSelector& sel, RecStore& store, bool lock, const char* trName, RDMDb* db);
int cr_rec(SingleRecSelector& sel, RecStore& store, bool lock, const char* trName, RDMDb* db);

int create_set(SingleRecSelector* ownerSel, RecStore* ownerStore, SetSelector& setSel, RecStore& memberStore,
               bool lock, const char* trName, RDMDb* db);
int crud_set(SingleRecSelector* ownerSel, RecStore* ownerStore, SetSelector& setSel, RecStore& memberStore,
             bool lock, const char* trName, RDMDb* db);
int create_set_members(SingleRecSelector* ownerSel, int ownerRecordType, bool makeOwner, SetSelector& setSel,
                       RecStore& memberStore, bool lock, const char* trName, RDMDb* db);
int update_set_members(SingleRecSelector* ownerSel, bool findOwner, SetSelector& setSel, RecStore& memberStore,
                       bool eraseFirst, int nestedSet, bool lock, const char* trName, RDMDb* db);

int select_set(SingleRecSelector& ownerSel, RecStore* ownerStore, SetSelector& setSel, RecStore& memberStore,
               bool lock, RDMDb* db);
int select_set_members(SingleRecSelector* ownerSel, bool findOwner, RecStore* ownerStore, SetSelector& setSel,
                       RecStore& memberStore, bool lock, RDMDb* db);

// The value of the last key of a field; 2 when there is none.
int ReadLastKey(void* keyOut, int keyField, int recordType, bool lock, RDMDb* db);
// Deletes every member of the set of the current owner (made the owner first with makeOwner),
// each member's own members of the nested set first (one level deeper with nested2).
int EraseSetMembers(int set, bool makeOwner, int nested, int nested2, RDMDb* db);
int EraseSetMembers(int set, bool makeOwner, RDMDb* db);
// A path's file name without folder (up to the last "\", else "/") and without extension.
AnsiString StripPathAndExtension(const AnsiString& path);

// The first member of every data service: the address of the service's member that holds its
// main database. Each call uses the database given, else the one the reference points at.
class DbRef {
public:
    explicit DbRef(RDMDb** slot = nullptr) : slot_(slot) {}
    void bind(RDMDb** slot) { slot_ = slot; }
    RDMDb* database(RDMDb* given = nullptr) const { return given ? given : (slot_ ? *slot_ : nullptr); }

    int select(RecStore& store, RecSelector& sel, bool lock, RDMDb* db = nullptr);
    int selectRecords(RecStore& store, RecSelector& sel, bool lock, RDMDb* db = nullptr) {
        return select(store, sel, lock, db);
    }
    int selectSingle(RecStore& store, SingleRecSelector& sel, bool lock, RDMDb* db = nullptr);
    int exists(SingleRecSelector& sel, bool lock, RDMDb* db = nullptr);
    int selectNeighbour(RecStore& store, SingleRecSelector& sel, int direction, bool lock, RDMDb* db = nullptr);
    int createRecords(RecStore& store, bool lock, const char* trName = nullptr, RDMDb* db = nullptr);
    int updateRecord(RecStore& store, SingleRecSelector& sel, bool lock, const char* trName = nullptr,
                     RDMDb* db = nullptr);
    int erase(RecSelector& sel, bool lock, const char* trName = nullptr, RDMDb* db = nullptr);

private:
    RDMDb** slot_;
};
