/*
 * Writes, reads and erases records and owner-member sets of the database, with transactions and
 * locks taken on request. Writers run their work inside one frame, where a status of 0 commits and
 * any other aborts. Rows come from a RecStore, one buffer at a time, and reads hand records back
 * through its receive. To notice changes made by others, a record is compared with the image kept
 * when it was read, and a set's members with a digest; new images are handed over after commit.
 * Most steps act on the database's current record, owner and member, so their order matters.
 */
#include "tervix/db/engine/dbwriters.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "tervix/db/engine/opguard.h"
#include "tervix/db/engine/rdmdb.h"
#include "tervix/db/engine/rdmsession.h"

namespace {

// The frame of a writer: the transaction level and the write locks when asked, the work,
// then unlock and commit (status 0) or abort. The guard undoes both when the work raises.
template <class Work>
int writeFrame(RDMDb* db, bool lock, const char* name, std::initializer_list<int> types, Work work) {
    if (!db) return kNoDatabase;
    OperationGuard g(db);
    // Without lock no transaction or lock is requested here, so the caller's own must already
    // cover the work.
    if (lock) {
        if (!g.beginTrans(name)) return kNoTransaction;
        // Type 0 means there is no owner type, as ownerTypeOf answers when given neither a
        // selector nor a store; it needs no lock.
        for (int t : types)
            if (t) g.request().add('w', t);
        if (!g.lock()) {
            // The transaction is already open at this point and finish will not be reached, so it
            // is ended here.
            g.endTrans(true);
            return S_UNAVAIL;
        }
    }
    // A nonzero status leads to an abort, so work must turn harmless outcomes, such as nothing to
    // erase, into 0 itself.
    int status = work(g);
    return g.finish(status);
}

// One new member per row of the store, each connected to the set's current owner.
// Each record written goes into `written` when given.
int createMembers(RDMDb* db, int set, bool makeOwner, RecStore& store, MemberDigest* written = nullptr) {
    int status = 0;
    // With makeOwner the current record becomes the set's owner. This has to come before the loop,
    // because fillNew makes each new member the current record.
    if (makeOwner) status = db->setOwner(set);
    if (status != 0) return status;
    void* buf = store.recordBuffer();
    // An empty store creates nothing and gives 0. The first failing row ends the loop; rows
    // written before it are undone only by the transaction's abort.
    for (bool row = store.first(); row && status == 0; row = store.next()) {
        if (!buf || !store.fillRecord(buf, 0)) return kMissingRecord;
        status = db->fillNew(store.getRecordType(), buf);
        if (status == 0) status = db->connect(set);
        // Digested only once connected, and over the full record size, so the result is comparable
        // with a digest of the same members read back from the database.
        if (status == 0 && written) written->add(buf, static_cast<size_t>(store.getRecordSize()));
    }
    return status;
}

// Receives records into a digest only.
class DigestStore : public RecStore {
public:
    DigestStore(int recordType, int recordSize, MemberDigest& digest)
        : RecStore(recordType, recordSize), buf_(static_cast<size_t>(recordSize)), digest_(digest) {}
    bool receive(const void* record, int partKey) override {
        if (partKey == 0 || partKey == recordType_) digest_.add(record, static_cast<size_t>(recordSize_));
        return true;
    }
    void* recordBuffer() override { return buf_.data(); }

private:
    std::vector<char> buf_;
    MemberDigest& digest_;
};

// Moves the current record to the one with the selector's key. A selector without a key counts as
// not found, which sends the upserts down their create branch.
int findKey(RDMDb* db, SingleRecSelector& sel) {
    if (!sel.key()) return S_NOTFOUND;
    return db->keyFind(sel.getKeyField(), sel.key());
}

// The three ways of bringing a record in line with a store. Crud creates, updates, or deletes when
// the store has no row. Crup creates or updates and ignores an empty store. Cr only creates and
// leaves an existing record as it is.
enum class Upsert { Crud, Crup, Cr };

int upsert(Upsert kind, SingleRecSelector& sel, RecStore& store, bool lock, const char* name, RDMDb* db) {
    void* buf = store.recordBuffer();
    if (!buf) return kMissingRecord;
    return writeFrame(db, lock, name, {store.getRecordType()}, [&](OperationGuard&) {
        bool hasRow = store.first();
        if (hasRow && !store.fillRecord(buf, 0)) return kMissingRecord;
        // Only Crud gives an empty store a meaning, namely deletion; the others finish with 0
        // before looking up the key.
        if (!hasRow && kind != Upsert::Crud) return 0;
        int status = findKey(db, sel);
        if (status == 0) {
            if (kind == Upsert::Cr) return 0;
            if (!hasRow) return db->deleteRec();
            // Compares the record that findKey has just made current, so it must stay between the
            // lookup and the write; after recWrite the stored bytes would be our own.
            if ((status = CheckReadImage(store, db)) != 0) return status;
            status = db->recWrite(buf);
            if (status == 0) KeepWrittenImage(store, buf, db);
            return status;
        }
        // No such record: a row is created from the buffer, while an empty store has nothing to
        // delete and gives 0.
        if (status == S_NOTFOUND) return hasRow ? db->fillNew(store.getRecordType(), buf) : 0;
        return status;
    });
}

// The selector's type wins when both are given; 0 says there is no owner.
int ownerTypeOf(SingleRecSelector* ownerSel, RecStore* ownerStore) {
    if (ownerSel) return ownerSel->getRecordType();
    if (ownerStore) return ownerStore->getRecordType();
    return 0;
}

}  // namespace

// The tag says which member list the digest describes: the raw bytes of the group number followed
// by those of the owner's key. Without a key the group alone identifies it.
MemberDigest::MemberDigest(int group, const void* ownerKey, size_t keySize) {
    tag_.assign(reinterpret_cast<const char*>(&group), sizeof group);
    if (ownerKey && keySize) tag_.append(static_cast<const char*>(ownerKey), keySize);
}

void MemberDigest::add(const void* record, size_t size) {
    // FNV-1a over the record's bytes: one number per member, so the digest is the members'
    // numbers in their sorted order and the members' order does not matter.
    uint64_t h = 14695981039346656037ull;
    const auto* p = static_cast<const unsigned char*>(record);
    // Every byte counts, padding included, so a member matches only if its whole record image is
    // the same.
    for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
    hashes_.push_back(h ^ size);
}

// Sorts a copy, leaving the collected numbers in order of arrival. Each member adds 8 bytes, so
// three give 24, and a duplicate record changes the value because it keeps its own entry. No
// members give an empty string.
std::string MemberDigest::value() const {
    std::vector<uint64_t> sorted = hashes_;
    std::sort(sorted.begin(), sorted.end());
    return std::string(reinterpret_cast<const char*>(sorted.data()), sorted.size() * sizeof(uint64_t));
}

DigestingStore::DigestingStore(RecStore& inner, MemberDigest& digest)
    : RecStore(inner.getRecordType(), inner.getRecordSize()), inner_(inner), digest_(digest) {}

// Digests the record if it belongs to the inner store's type, then passes it on. For type 10250,
// part key 310250 (module 3) leaves 10250 after the modulo and is counted, while 310251 is passed
// on uncounted.
bool DigestingStore::receive(const void* record, int partKey) {
    // a part key is the record type, or a module's part: module * 100000 + record type
    if (partKey == 0 || partKey % 100000 == inner_.getRecordType() % 100000)
        digest_.add(record, static_cast<size_t>(inner_.getRecordSize()));
    // The inner store's answer goes back unchanged, so it still decides whether readSet continues.
    return inner_.receive(record, partKey);
}

void KeepReadMembers(RecStore* holder, const MemberDigest& read) {
    if (holder) holder->keepMembersImage(read.tag(), read.value());
}

// Digests the members of the set's current owner, which the caller must have set. It moves the
// current member and record as it goes.
int DigestSetMembers(RDMDb* db, int set, int size, MemberDigest& out) {
    if (!db) return kNoDatabase;
    std::vector<char> buf(static_cast<size_t>(size));
    int status;
    for (status = db->findFirstMember(set); status == 0; status = db->findNextMember(set)) {
        status = db->recRead(buf.data(), buf.size());
        if (status != 0) return status;
        out.add(buf.data(), buf.size());
    }
    // S_EOS is the normal end of the walk, and also what an empty set gives at once; both count as
    // success.
    return status == S_EOS ? 0 : status;
}

int DigestRange(RDMDb* db, RecSelector& range, int size, MemberDigest& out) {
    DigestStore store(range.getRecordType(), size, out);
    // Selects without taking locks, so the caller has to hold them. A range with no records is a
    // valid empty digest rather than an error.
    const int status = RecSelector::select(range, store, false, db);
    return status == S_NOTFOUND ? 0 : status;
}

// Hands the holder its new members digest only after commit, so an aborted transaction leaves the
// digest from the last read in place for the next comparison.
void KeepWrittenMembers(RecStore* holder, const MemberDigest& written, RDMDb* db) {
    if (!holder || !db || !db->GetSession()) return;
    if (auto done = holder->membersImageAfterWrite(written.tag(), written.value()))
        db->GetSession()->afterCommit(std::move(done));
}

int CheckReadImage(RecStore& store, RDMDb* db) {
    const void* image = store.readImage();
    // A store that kept no image asks for no comparison, and the write goes ahead.
    if (!image) return 0;
    if (!db) return kNoDatabase;
    const size_t size = static_cast<size_t>(store.getRecordSize());
    std::vector<char> stored(size);
    const int status = db->recRead(stored.data(), size);
    if (status != 0) return status;
    // The whole record is compared, so a change by another user to any member blocks the write,
    // even one this caller did not touch.
    return std::memcmp(stored.data(), image, size) == 0 ? 0 : kChangedByAnother;
}

// Must follow a successful write. The store's image changes only after commit; otherwise a
// rollback would leave it holding bytes the database never kept.
void KeepWrittenImage(RecStore& store, const void* record, RDMDb* db) {
    if (!db || !db->GetSession()) return;
    if (auto done = store.imageAfterWrite(record)) db->GetSession()->afterCommit(std::move(done));
}

int create_rec(RecStore& store, bool lock, const char* trName, RDMDb* db) {
    return writeFrame(db, lock, trName ? trName : "create_rec", {store.getRecordType()}, [&](OperationGuard& g) {
        g.watchStore(&store);
        void* buf = store.recordBuffer();
        int status = 0;
        for (bool row = store.first(); row && status == 0; row = store.next()) {
            if (!buf || !store.fillRecord(buf, 0)) {
                status = kMissingRecord;
                // Leaves the loop rather than the function, so that endStore below still runs.
                break;
            }
            status = db->fillNew(store.getRecordType(), buf);
            if (status == 0) KeepWrittenImage(store, buf, db);
        }
        g.endStore(&store);
        return status;
    });
}

int update_rec(SingleRecSelector& sel, RecStore& store, bool lock, const char* trName, RDMDb* db) {
    return writeFrame(db, lock, trName ? trName : "update_rec", {store.getRecordType()}, [&](OperationGuard&) {
        int status = findKey(db, sel);
        // Unlike the upserts, an update needs an existing record and passes S_NOTFOUND on, which
        // also aborts the transaction.
        if (status != 0) return status;
        if ((status = CheckReadImage(store, db)) != 0) return status;
        void* buf = store.recordBuffer();
        if (!buf || !store.fillRecord(buf, 0)) return kMissingRecord;
        status = db->recWrite(buf);
        if (status == 0) KeepWrittenImage(store, buf, db);
        return status;
    });
}

// Erases at most one record, the one whose key equals the selector's lower bound. A missing bound
// or an absent key leaves nothing to do and gives 0.
int find_erase_rec(RecSelector& sel, bool lock, const char* trName, RDMDb* db) {
    return writeFrame(db, lock, trName ? trName : "find_erase_rec", {sel.getRecordType()}, [&](OperationGuard&) {
        if (!sel.lowerBound()) return 0;
        int status = db->keyFind(sel.getKeyField(), sel.lowerBound());
        if (status == S_NOTFOUND) return 0;
        if (status != 0) return status;
        return db->deleteRec();
    });
}

int crud_rec(SingleRecSelector& sel, RecStore& store, bool lock, const char* trName, RDMDb* db) {
    return upsert(Upsert::Crud, sel, store, lock, trName ? trName : "crud_rec", db);
}

int crup_rec(SingleRecSelector& sel, RecStore& store, bool lock, const char* trName, RDMDb* db) {
    return upsert(Upsert::Crup, sel, store, lock, trName ? trName : "crup_rec", db);
}

int cr_rec(SingleRecSelector& sel, RecStore& store, bool lock, const char* trName, RDMDb* db) {
    return upsert(Upsert::Cr, sel, store, lock, trName ? trName : "cr_rec", db);
}

int create_set(SingleRecSelector* ownerSel, RecStore* ownerStore, SetSelector& setSel, RecStore& memberStore,
               bool lock, const char* trName, RDMDb* db) {
    int ownerType = ownerTypeOf(ownerSel, ownerStore);
    // Refuses before a transaction is opened; without lock the same code comes from inside the
    // work.
    if (lock && ownerType == 0) return kMissingRecord;
    return writeFrame(db, lock, trName ? trName : "create_set", {ownerType, memberStore.getRecordType()},
                      [&](OperationGuard&) {
                          int status;
                          // When both are given, the store wins: a new owner is created from its
                          // first row, and the selector only supplies the type to lock.
                          if (ownerStore) {
                              void* obuf = ownerStore->recordBuffer();
                              if (!obuf || !ownerStore->first() || !ownerStore->fillRecord(obuf, 0))
                                  return kMissingRecord;
                              status = db->fillNew(ownerStore->getRecordType(), obuf);
                          } else if (ownerSel) {
                              status = findKey(db, *ownerSel);
                          } else {
                              return kMissingRecord;
                          }
                          if (status != 0) return status;
                          // The owner just created or found is still the current record, which is
                          // what makeOwner relies on.
                          return createMembers(db, setSel.set(), true, memberStore);
                      });
}

int create_set_members(SingleRecSelector* ownerSel, int ownerRecordType, bool makeOwner, SetSelector& setSel,
                       RecStore& memberStore, bool lock, const char* trName, RDMDb* db) {
    return writeFrame(db, lock, trName ? trName : "create_set_members", {ownerRecordType, memberStore.getRecordType()},
                      [&](OperationGuard&) {
                          // Without a selector the caller positions the database: on the owner
                          // record if makeOwner is set, otherwise by having set the owner already.
                          // A selector finds the record, but only makeOwner turns it into the
                          // set's owner.
                          if (ownerSel) {
                              int status = findKey(db, *ownerSel);
                              if (status != 0) return status;
                          }
                          return createMembers(db, setSel.set(), makeOwner, memberStore);
                      });
}

int crud_set(SingleRecSelector* ownerSel, RecStore* ownerStore, SetSelector& setSel, RecStore& memberStore, bool lock,
             const char* trName, RDMDb* db) {
    int ownerType = ownerTypeOf(ownerSel, ownerStore);
    return writeFrame(db, lock, trName ? trName : "crud_set", {ownerType, memberStore.getRecordType()},
                      [&](OperationGuard&) {
                          const int set = setSel.set();
                          void* obuf = ownerStore ? ownerStore->recordBuffer() : nullptr;
                          bool hasRow = ownerStore && obuf && ownerStore->first();
                          if (hasRow && !ownerStore->fillRecord(obuf, 0)) return kMissingRecord;
                          int found = ownerSel ? findKey(db, *ownerSel) : S_NOTFOUND;
                          // Owner not in the database: with a row, the owner and its members are
                          // created; without one there is nothing to delete, and the result is 0.
                          if (found != 0) {
                              if (!hasRow) return found == S_NOTFOUND ? 0 : kMissingRecord;
                              int status = db->fillNew(ownerStore->getRecordType(), obuf);
                              if (status != 0) return status;
                              return createMembers(db, set, true, memberStore);
                          }
                          // The owner exists. It is rewritten while still the current record,
                          // since erasing the members afterwards moves that position.
                          int status = db->setOwner(set);
                          if (status == 0 && hasRow) status = db->recWrite(obuf);
                          if (status == 0) status = EraseSetMembers(set, false, db);
                          if (status != 0) return status;
                          // Members are replaced as a whole: the old ones are gone by now, and the
                          // store's rows become the new list.
                          if (hasRow) return createMembers(db, set, false, memberStore);
                          // No owner row means delete the set. The members went first, and the
                          // current record must be brought back to the owner before deleteRec.
                          status = db->setRecFromOwner(set);
                          if (status == 0) status = db->deleteRec();
                          return status;
                      });
}

int update_set_members(SingleRecSelector* ownerSel, bool findOwner, SetSelector& setSel, RecStore& memberStore,
                       bool eraseFirst, int nestedSet, bool lock, const char* trName, RDMDb* db, RecStore* holder) {
    // A digest makes sense only when the whole list is replaced under a known key. Added to
    // existing members, the new rows would describe just part of the list, and without a selector
    // there is no key for the tag.
    if (!eraseFirst || !ownerSel) holder = nullptr;
    int ownerType = ownerSel ? ownerSel->getRecordType() : setSel.getRecordType();
    return writeFrame(db, lock, trName ? trName : "update_set_members", {ownerType, memberStore.getRecordType()},
                      [&](OperationGuard& g) {
                          if (!g.beginStore(&memberStore)) return static_cast<int>(S_UNAVAIL);
                          const int set = setSel.set();
                          int status = 0;
                          // Without findOwner the set's current owner is used as the caller left
                          // it; a selector then only supplies the lock type and the digest's key.
                          if (findOwner) {
                              status = ownerSel ? findKey(db, *ownerSel) : kMissingRecord;
                              if (status == 0) status = db->setOwner(set);
                          }
                          // Has to run before the erase, while the members stored by the last
                          // writer can still be compared with those the holder read.
                          if (status == 0 && holder) {
                              MemberDigest stored(set, *ownerSel);
                              status = CheckMembers(holder, stored, [&](MemberDigest& out) {
                                  return DigestSetMembers(db, set, memberStore.getRecordSize(), out);
                              });
                          }
                          if (status == 0 && eraseFirst) {
                              // With nestedSet given, the records each member owns in that set are
                              // erased too.
                              status = EraseSetMembers(set, false, nestedSet, 0, db);
                              if (status == S_EOS) status = 0;
                          }
                          MemberDigest written =
                              holder ? MemberDigest(set, *ownerSel) : MemberDigest(0, nullptr, 0);
                          if (status == 0)
                              status = createMembers(db, set, false, memberStore, holder ? &written : nullptr);
                          if (status == 0) KeepWrittenMembers(holder, written, db);
                          // Earlier failures only skip steps through status, so the store is ended
                          // on those paths as well.
                          g.endStore(&memberStore);
                          return status;
                      });
}

namespace {

// The frame of the set readers: read locks on the owner and member types, both stores begun.
int readSet(SingleRecSelector* ownerSel, bool findOwner, RecStore* ownerStore, SetSelector& setSel,
            RecStore& memberStore, bool lock, RDMDb* db) {
    if (!db) return kNoDatabase;
    OperationGuard g(db);
    if (lock) {
        g.request().add('r', ownerSel ? ownerSel->getRecordType() : setSel.getRecordType());
        g.request().add('r', memberStore.getRecordType());
        if (!g.lock()) return S_UNAVAIL;
    }
    if (ownerStore && !g.beginStore(ownerStore)) {
        g.unlock();
        return S_UNAVAIL;
    }
    if (!g.beginStore(&memberStore)) {
        g.endStore();
        g.unlock();
        return S_UNAVAIL;
    }
    const int set = setSel.set();
    int status = 0;
    if (findOwner) {
        status = ownerSel ? findKey(db, *ownerSel) : kMissingRecord;
        if (status == 0 && ownerStore) {
            // Reads the owner while findKey's record is still current; walking the members below
            // moves on from it.
            status = db->recRead(ownerStore->recordBuffer(), static_cast<size_t>(ownerStore->getRecordSize()));
            if (status == 0) ownerStore->receive(ownerStore->recordBuffer(), 0);
        }
        if (status == 0) status = db->setOwner(set);
    }
    if (status == 0) {
        void* buf = memberStore.recordBuffer();
        for (status = db->findFirstMember(set); status == 0; status = db->findNextMember(set)) {
            status = db->recRead(buf, static_cast<size_t>(memberStore.getRecordSize()));
            // A store that answers false stops the walk early with status 0, so the caller sees
            // success, not an error.
            if (status != 0 || !memberStore.receive(buf, 0)) break;
        }
        if (status == S_EOS) status = 0;
    }
    // Read errors also come through here, so the stores are ended and the locks released whatever
    // the status.
    g.endStore(&memberStore);
    g.endStore();
    g.unlock();
    return status;
}

}  // namespace

int select_set(SingleRecSelector& ownerSel, RecStore* ownerStore, SetSelector& setSel, RecStore& memberStore,
               bool lock, RDMDb* db) {
    return readSet(&ownerSel, true, ownerStore, setSel, memberStore, lock, db);
}

int select_set_members(SingleRecSelector* ownerSel, bool findOwner, RecStore* ownerStore, SetSelector& setSel,
                       RecStore& memberStore, bool lock, RDMDb* db) {
    return readSet(ownerSel, findOwner, ownerStore, setSel, memberStore, lock, db);
}

int select_set_members(SingleRecSelector& ownerSel, SetSelector& setSel, RecStore& memberStore, RecStore* holder,
                       bool lock, RDMDb* db) {
    // Built from the set and the owner's selector just as in update_set_members, so the tags agree
    // when the members are later written back.
    MemberDigest read = MemberDigest(setSel.set(), ownerSel);
    DigestingStore through(memberStore, read);
    int status = readSet(&ownerSel, true, nullptr, setSel, through, lock, db);
    if (status == S_EOS) status = 0;
    // After a failed read the holder keeps its earlier digest, since this one may cover only some
    // members.
    if (status == 0) KeepReadMembers(holder, read);
    return status;
}

// Fetches the highest key of an index without reading its record. keyOut is filled only if keyLast
// succeeds, and it must have room for the whole key.
int ReadLastKey(void* keyOut, int keyField, int recordType, bool lock, RDMDb* db) {
    if (!db) return kNoDatabase;
    OperationGuard g(db);
    if (lock) {
        g.request().add('r', recordType);
        if (!g.lock()) return S_UNAVAIL;
    }
    int status = db->keyLast(keyField);
    if (status == 0) status = db->keyRead(keyOut);
    g.unlock();
    return status;
}

int EraseSetMembers(int set, bool makeOwner, int nested, int nested2, RDMDb* db) {
    if (!db) return kNoDatabase;
    if (makeOwner) db->setOwner(set);
    for (;;) {
        // Starts from the first member on each round, because the previous one has been deleted;
        // the set is empty when S_EOS comes back.
        int status = db->findFirstMember(set);
        if (status == S_EOS) return 0;
        if (status != 0) return status;
        if (nested) {
            status = db->setRecFromMember(set);
            // The member becomes the owner of the nested set and its own members go first. nested2
            // moves up one level and 0 follows, so the depth ends at three sets.
            if (status == 0) status = EraseSetMembers(nested, true, nested2, 0, db);
            // The recursion has moved the current record, so the member is made current again
            // before it is disconnected and deleted.
            if (status == 0) status = db->setRecFromMember(set);
            if (status != 0) return status;
        }
        status = db->disconnect(set);
        // S_EOS from disconnect is no failure here; the detached record still has to be deleted.
        if (status == 0 || status == S_EOS) status = db->deleteRec();
        if (status != 0) return status;
    }
}

int EraseSetMembers(int set, bool makeOwner, RDMDb* db) { return EraseSetMembers(set, makeOwner, 0, 0, db); }

AnsiString StripPathAndExtension(const AnsiString& path) {
    std::string s = path.str();
    size_t cut = s.rfind('\\');
    if (cut == std::string::npos) cut = s.rfind('/');
    if (cut != std::string::npos) s.erase(0, cut + 1);
    // The folder is cut off first, so a dot in a folder name cannot be taken for the extension.
    // Only the last dot counts: D:\a.b\ceg.2024.zip gives ceg.2024.
    size_t dot = s.rfind('.');
    if (dot != std::string::npos) s.erase(dot);
    return AnsiString(s);
}

// Like the other DbRef calls below, resolves the handle through database(db), answers kNoDatabase
// when that is null, and otherwise forwards. Note that the store comes first here but after the
// selector in the function called.
int DbRef::select(RecStore& store, RecSelector& sel, bool lock, RDMDb* db) {
    RDMDb* d = database(db);
    return d ? RecSelector::select(sel, store, lock, d) : kNoDatabase;
}

int DbRef::selectSingle(RecStore& store, SingleRecSelector& sel, bool lock, RDMDb* db) {
    RDMDb* d = database(db);
    return d ? SingleRecSelector::select(sel, store, lock, d) : kNoDatabase;
}

int DbRef::exists(SingleRecSelector& sel, bool lock, RDMDb* db) {
    RDMDb* d = database(db);
    return d ? SingleRecSelector::exists(sel, lock, d) : kNoDatabase;
}

int DbRef::selectNeighbour(RecStore& store, SingleRecSelector& sel, int direction, bool lock, RDMDb* db) {
    RDMDb* d = database(db);
    return d ? SingleRecSelector::selectNeighbour(sel, direction, store, lock, d) : kNoDatabase;
}

int DbRef::createRecords(RecStore& store, bool lock, const char* trName, RDMDb* db) {
    RDMDb* d = database(db);
    // A null trName may be passed on, as create_rec then uses its own name for the transaction.
    return d ? create_rec(store, lock, trName, d) : kNoDatabase;
}

int DbRef::updateRecord(RecStore& store, SingleRecSelector& sel, bool lock, const char* trName, RDMDb* db) {
    RDMDb* d = database(db);
    return d ? update_rec(sel, store, lock, trName, d) : kNoDatabase;
}

int DbRef::erase(RecSelector& sel, bool lock, const char* trName, RDMDb* db) {
    RDMDb* d = database(db);
    return d ? RecSelector::erase(sel, lock, trName, d) : kNoDatabase;
}
