// Lock requests and the list of locks the program holds on a database.
#pragma once
#include <cstddef>
#include <vector>

#include "platform/rdm/rdm.h"

class RDMDb;

// One requested or held lock.
struct RDMLock {
    int item = 0;          // record type, or set type when above 19999
    char lockType = 'r';   // 'r' or 'w' as requested
    int secondId = 0;      // matched instead of the item when the item is 0
    char upgradeMark = 0;  // 'k' once a write request was merged over a held read lock
};

// A lock request bound to one database, or the held-lock list of an RDMDb. Packet i mirrors
// entry i: {item, packet type}; the packet type starts as the entry's lock type and becomes 'k'
// in the held list while a transaction runs.
class RDMLocks {
public:
    explicit RDMLocks(RDMDb* db = nullptr);
    // Bound, with one entry of the given type per item; the item list ends with 0.
    RDMLocks(RDMDb* db, char lockType, int item, ...);
    ~RDMLocks();
    RDMLocks(const RDMLocks&) = delete;
    RDMLocks& operator=(const RDMLocks&) = delete;

    // Deletes all entries and binds the database.
    void reset(RDMDb* db);
    void add(char lockType, int item);
    // Items up to a terminating 0.
    void add(char lockType, int item, int item2, ...);
    void append(RDMLock* entry);
    void grow(int newCapacity);

    // Takes already-held items out of the request and appends copies of the rest to this held
    // list. The merge can be undone (undoMerge) when the engine refuses the remaining request.
    void merge(RDMLocks& request);
    void undoMerge();
    // Takes out of the request every item already held here (the table of the lock rules).
    void dropHeld(RDMLocks& request);
    // For each request entry, from the last: deletes the last held entry of the same item.
    void remove(RDMLocks& request);
    void compact();
    int find(const RDMLock& entry) const;
    void dropEntry(int index);
    void clear();

    int count() const { return count_; }
    int capacity() const { return capacity_; }
    RDMLock* entry(int i) const { return entries_[static_cast<std::size_t>(i)]; }
    LOCK_REQUEST* packets() { return packets_.data(); }
    const LOCK_REQUEST& packet(int i) const { return packets_[static_cast<std::size_t>(i)]; }
    void setPacketType(int i, char type) { packets_[static_cast<std::size_t>(i)].type = type; }
    RDMDb* database() const { return db_; }

private:
    std::vector<LOCK_REQUEST> packets_;
    std::vector<RDMLock*> entries_;
    int count_ = 0;
    int capacity_ = 20;
    RDMDb* db_ = nullptr;
    // What the last merge changed: the held count before it and the held entries it marked.
    int mergeStart_ = -1;
    std::vector<int> mergeMarked_;
};
