/*
 * Implements the base store's zero-filled record buffer and the single-record store, which copies
 * one record into and out of either that buffer or memory the caller keeps.
 */
#include "tervix/db/engine/recstore.h"

RecStore::RecStore(int recordType, int recordSize) : recordType_(recordType), recordSize_(recordSize) {
    if (recordSize > 0) buffer_ = new char[static_cast<size_t>(recordSize)]();
}

RecStore::~RecStore() { delete[] buffer_; }

SingleRecStore::SingleRecStore(int recordType, int recordSize, void* outside)
    : RecStore(recordType, recordSize), record_(outside ? outside : buffer_) {}

bool SingleRecStore::receive(const void* record, int) {
    // memcpy must not get overlapping regions, hence the self-copy check.
    if (record_ && record && record != record_) std::memcpy(record_, record, static_cast<size_t>(recordSize_));
    return true;
}

bool SingleRecStore::fillRecord(void* record, int) {
    if (record_ && record && record != record_) std::memcpy(record, record_, static_cast<size_t>(recordSize_));
    return true;
}
