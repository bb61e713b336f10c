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
//
// A writer that replaces an owner's members (erases and re-creates a set's members or a key
// range of records beside the owner) compares them in the same way when the window keeps a
// digest of them as read (MemberDigest, below): a save over members another user changed since
// is refused with kChangedByAnother and writes nothing.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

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

// The members a save replaces beside one owner record: a digest of the member records, whatever
// their order, tagged with the group (a set, or the record type of a key range) and the owner's
// key bytes. The reader digests the members it reads and keeps the digest in one of the window's
// stores, the holder (KeepReadMembers); the writer digests the stored members again inside its
// write locks before it replaces them (CheckMembers) and, once committed, keeps the digest of
// what it wrote in the holder (KeepWrittenMembers), so the window's next save compares with it.
class MemberDigest {
public:
    MemberDigest(int group, const void* ownerKey, size_t keySize);
    // Tagged with the owner the selector finds.
    MemberDigest(int group, const SingleRecSelector& owner)
        : MemberDigest(group, owner.key(), owner.key() ? static_cast<size_t>(owner.getKeyLength()) : 0) {}
    void add(const void* record, size_t size);
    const std::string& tag() const { return tag_; }
    std::string value() const;

private:
    std::string tag_;
    std::vector<uint64_t> hashes_;
};

// Passes a read's records on to `inner`, digesting each record of inner's own record type.
class DigestingStore : public RecStore {
public:
    DigestingStore(RecStore& inner, MemberDigest& digest);
    bool receive(const void* record, int partKey) override;
    void startRow() override { inner_.startRow(); }
    bool finishRow(int status) override { return inner_.finishRow(status); }
    bool fillRecord(void* record, int partKey) override { return inner_.fillRecord(record, partKey); }
    void clear() override { inner_.clear(); }
    bool begin() override { return inner_.begin(); }
    void end() override { inner_.end(); }
    void* recordBuffer() override { return inner_.recordBuffer(); }
    int getRecordType() override { return inner_.getRecordType(); }
    int getRecordSize() override { return inner_.getRecordSize(); }
    bool first() override { return inner_.first(); }
    bool next() override { return inner_.next(); }
    bool hasRow() override { return inner_.hasRow(); }
    int rowsWanted() override { return inner_.rowsWanted(); }

private:
    RecStore& inner_;
    MemberDigest& digest_;
};

// The holder's digest of the tag becomes `read` (nothing without a holder).
void KeepReadMembers(RecStore* holder, const MemberDigest& read);
// 0 when the holder keeps no digest of the tag (nothing is walked then) or the members the
// walk digests into `stored` are still those; kChangedByAnother otherwise, or the walk's status.
template <class Walk>
int CheckMembers(RecStore* holder, MemberDigest& stored, Walk walk) {
    const std::string* read = holder ? holder->membersImage(stored.tag()) : nullptr;
    if (!read) return 0;
    const int status = walk(stored);
    if (status != 0) return status;
    return stored.value() == *read ? 0 : kChangedByAnother;
}
// Digests the members of the set's current owner (each read as `size` bytes).
int DigestSetMembers(RDMDb* db, int set, int size, MemberDigest& out);
// Digests the records of the selector's range (each of the selector's record type, `size` bytes).
int DigestRange(RDMDb* db, RecSelector& range, int size, MemberDigest& out);
// Once committed, `written` becomes the holder's digest of the tag.
void KeepWrittenMembers(RecStore* holder, const MemberDigest& written, RDMDb* db);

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
// With a holder (eraseFirst, the owner found by ownerSel): the members are compared with the
// holder's digest (tag: the set and the owner selector's key) before they are erased.
int update_set_members(SingleRecSelector* ownerSel, bool findOwner, SetSelector& setSel, RecStore& memberStore,
                       bool eraseFirst, int nestedSet, bool lock, const char* trName, RDMDb* db,
                       RecStore* holder = nullptr);
// Reads the set's members as select_set_members does and keeps their digest in the holder (tag:
// the set and the owner selector's key).
int select_set_members(SingleRecSelector& ownerSel, SetSelector& setSel, RecStore& memberStore, RecStore* holder,
                       bool lock, RDMDb* db);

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
