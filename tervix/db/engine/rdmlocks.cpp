/*
 * Keeps locks in two arrays that run in step: the owned entries and the packets that mirror them.
 * The same type serves as a request and as the held list. A merge strips from the request what is
 * held already and copies the rest behind the held entries; undoMerge takes that back, provided
 * the held list has not changed in between. Appending relies on entries packed from index 0, so a
 * hole left in the middle must be compacted first.
 */
#include "tervix/db/engine/rdmlocks.h"

#include <cstdarg>

RDMLocks::RDMLocks(RDMDb* db) { reset(db); }

// The loop tests the first item too, so a 0 there gives an empty list. Each further item must be
// passed as an int, as va_arg reads it so.
RDMLocks::RDMLocks(RDMDb* db, char lockType, int item, ...) {
    reset(db);
    va_list ap;
    va_start(ap, item);
    for (int it = item; it != 0; it = va_arg(ap, int)) add(lockType, it);
    va_end(ap);
}

RDMLocks::~RDMLocks() { clear(); }

void RDMLocks::reset(RDMDb* db) {
    clear();
    db_ = db;
    // True only on the constructor's call; later resets keep the storage, grown or not.
    if (entries_.empty()) {
        entries_.assign(static_cast<std::size_t>(capacity_), nullptr);
        packets_.assign(static_cast<std::size_t>(capacity_), LOCK_REQUEST{0, 0});
    }
}

void RDMLocks::add(char lockType, int item) {
    auto* e = new RDMLock;
    e->item = item;
    e->lockType = lockType;
    append(e);
}

void RDMLocks::add(char lockType, int item, int item2, ...) {
    add(lockType, item);
    va_list ap;
    va_start(ap, item2);
    for (int it = item2; it != 0; it = va_arg(ap, int)) add(lockType, it);
    va_end(ap);
}

// Takes ownership of the entry. The packet is a copy made now, so a later change of the entry's
// lock type does not reach it.
void RDMLocks::append(RDMLock* entry) {
    if (count_ >= capacity_) grow(capacity_ * 2);
    entries_[static_cast<std::size_t>(count_)] = entry;
    packets_[static_cast<std::size_t>(count_)] = LOCK_REQUEST{entry->item, entry->lockType};
    ++count_;
}

// May move the packets, so a pointer got from packets() earlier no longer holds.
void RDMLocks::grow(int newCapacity) {
    if (newCapacity <= capacity_) return;
    capacity_ = newCapacity;
    entries_.resize(static_cast<std::size_t>(capacity_), nullptr);
    packets_.resize(static_cast<std::size_t>(capacity_), LOCK_REQUEST{0, 0});
}

int RDMLocks::find(const RDMLock& e) const {
    // Runs over every slot, not up to count_, because remove searches while holes are still open.
    // The lowest match wins, so a held read is found before the write merged over it.
    for (int i = 0; i < static_cast<int>(entries_.size()); ++i) {
        const RDMLock* h = entries_[static_cast<std::size_t>(i)];
        if (!h) continue;
        if (e.item != 0 && e.secondId == 0 && h->item == e.item) return i;
        if (e.item == 0 && e.secondId != 0 && h->secondId == e.secondId) return i;
    }
    return -1;
}

void RDMLocks::dropEntry(int index) {
    delete entries_[static_cast<std::size_t>(index)];
    entries_[static_cast<std::size_t>(index)] = nullptr;
    packets_[static_cast<std::size_t>(index)] = LOCK_REQUEST{0, 0};
    --count_;
}

void RDMLocks::compact() {
    std::size_t to = 0;
    for (std::size_t from = 0; from < entries_.size(); ++from) {
        if (!entries_[from]) continue;
        if (to != from) {
            entries_[to] = entries_[from];
            packets_[to] = packets_[from];
            entries_[from] = nullptr;
            packets_[from] = LOCK_REQUEST{0, 0};
        }
        ++to;
    }
}

void RDMLocks::clear() {
    for (auto& e : entries_) {
        delete e;
        e = nullptr;
    }
    for (auto& p : packets_) p = LOCK_REQUEST{0, 0};
    count_ = 0;
    mergeStart_ = -1;
    mergeMarked_.clear();
}

void RDMLocks::dropHeld(RDMLocks& request) {
    bool dropped = false;
    for (int i = request.count_ - 1; i >= 0; --i) {
        RDMLock* r = request.entries_[static_cast<std::size_t>(i)];
        if (!r) continue;
        int h = find(*r);
        if (h < 0) continue;
        RDMLock* held = entries_[static_cast<std::size_t>(h)];
        bool takeOut = false;
        if (r->lockType == 'r') {
            takeOut = true;  // read or write held already covers a read
        } else if (r->lockType == 'w') {
            if (held->lockType == 'w') {
                takeOut = true;
            } else if (held->upgradeMark == 'k') {
                r->upgradeMark = 'k';
                takeOut = true;  // the upgrade is held already
            } else {
                // The first write over a held read stays in the request and marks both entries. A
                // second write of the same item in this request then finds the 'k' and is taken
                // out.
                r->upgradeMark = 'k';
                held->upgradeMark = 'k';
                mergeMarked_.push_back(h);
            }
        }
        if (takeOut) {
            // dropEntry lowers the count; the entries after this one still sit at their places
            // until the request is compacted below, so the loop's indexes stay valid.
            delete request.entries_[static_cast<std::size_t>(i)];
            request.entries_[static_cast<std::size_t>(i)] = nullptr;
            request.packets_[static_cast<std::size_t>(i)] = LOCK_REQUEST{0, 0};
            dropped = true;
        }
    }
    if (dropped) {
        request.compact();
        // The loop freed entries without dropEntry, so the count is still the old one.
        int n = 0;
        for (auto* e : request.entries_)
            if (e) ++n;
        request.count_ = n;
    }
}

void RDMLocks::merge(RDMLocks& request) {
    mergeMarked_.clear();
    dropHeld(request);
    mergeStart_ = count_;
    int rc = request.count_, hc = count_;
    if (rc + hc >= capacity_) {
        // With capacity 20 and 10 held, a request of 15 grows to 30; with 5 held, one of 45 grows
        // to (50 / 20 + 1) * 20 + 5 = 65.
        if (capacity_ < rc)
            grow(((rc + hc) / capacity_ + 1) * capacity_ + hc);
        else
            grow(hc + capacity_);
    }
    for (int i = 0; i < rc; ++i) {
        auto* copy = new RDMLock(*request.entries_[static_cast<std::size_t>(i)]);
        append(copy);
        // Replaces the packet that append built from the lock type, so a packet type set on the
        // request carries over.
        packets_[static_cast<std::size_t>(count_ - 1)] = request.packets_[static_cast<std::size_t>(i)];
    }
}

void RDMLocks::undoMerge() {
    if (mergeStart_ < 0) return;
    while (count_ > mergeStart_) dropEntry(count_ - 1);
    // Clears only the marks of the last merge. Entries that it took out of the request do not come
    // back.
    for (int h : mergeMarked_)
        if (RDMLock* e = entries_[static_cast<std::size_t>(h)]) e->upgradeMark = 0;
    mergeStart_ = -1;
    mergeMarked_.clear();
}

void RDMLocks::remove(RDMLocks& request) {
    bool removed = false;
    for (int i = request.count_ - 1; i >= 0; --i) {
        const RDMLock* r = request.entries_[static_cast<std::size_t>(i)];
        if (!r) continue;
        // From the end, so the write goes before the read under it: with a marked read and a write
        // of item 5 held, removing the write leaves the read, unmarked.
        for (int h = static_cast<int>(entries_.size()) - 1; h >= 0; --h) {
            const RDMLock* e = entries_[static_cast<std::size_t>(h)];
            if (!e) continue;
            bool same = (r->item != 0 && e->item == r->item) || (r->item == 0 && r->secondId != 0 && e->secondId == r->secondId);
            if (same) {
                bool wasWrite = e->lockType == 'w';
                // Copied because dropEntry deletes the entry while the search below still needs
                // its item.
                RDMLock key = *e;
                dropEntry(h);
                removed = true;
                // A read lock that the freed write lock was merged over is no longer upgraded.
                if (wasWrite) {
                    int other = find(key);
                    if (other >= 0) entries_[static_cast<std::size_t>(other)]->upgradeMark = 0;
                }
                break;
            }
        }
    }
    if (removed) compact();
}
