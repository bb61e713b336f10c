/*
 * Connects record walks to two kinds of holder: a record dataset, with one row per record, and a
 * blob store, with one segment per record. Incoming records pass through receive(), which for a
 * dataset begins a row, asks the filters, writes the fields and posts or cancels. Outgoing rows
 * are walked with first() and next() and turned into records by fillRecord(). Both stores also
 * pass on the images and digests of what was read, together with functions that bring these up to
 * date after a write. A store without its holder mostly answers false, null or an empty function.
 */
#include "tervix/db/datasets/cdsrecstore.h"

#include "platform/sys/exceptions.h"

// ---- CDSRecStoreBase ----

CDSRecStoreBase::CDSRecStoreBase(TRecCDS* dataSet, int rowLimit, int recordType, int recordSize)
    : RecStore(recordType, recordSize), rowLimit_(rowLimit), dataSet_(dataSet) {}

// False means the row limit was reached, a filter refused the record or the dataset raised an
// error. Only a row begun here is posted, counted or cancelled here; one begun by the caller stays
// open for finishRow().
bool CDSRecStoreBase::receive(const void* record, int partKey) {
    if (rowLimit_ > 0 && rowsTaken_ >= rowLimit_) return false;
    if (!dataSet_) return false;
    bool started = false;
    try {
        // A row the caller has already begun takes the record as it is; the caller posts it.
        if (dataSet_->State() == dsBrowse) {
            startRow();
            started = true;
        }
        bool accepted = !preFilter || preFilter->accept(record, partKey);
        if (accepted && !dataSet_->writeRecord(record, partKey ? partKey : recordType_)) {
            // A part the dataset does not know is no part of its rows: nothing was written, a row
            // begun for it alone is dropped, and the walk goes on.
            if (started) dataSet_->Cancel();
            return true;
        }
        // Only a record of the store's own type becomes the read image, since readImage() looks it
        // up under recordType_ and expects recordSize_ bytes.
        if (accepted && ownType(partKey)) dataSet_->keepReadImage(recordType_, record, recordSize_);
        // This filter is asked after the fields are written, so it can judge the filled row; a
        // refusal cancels a row begun here.
        if (accepted && postFilter) accepted = postFilter->accept(record, partKey);
        if (started) {
            if (accepted) {
                dataSet_->Post();
                ++rowsTaken_;
            } else {
                dataSet_->Cancel();
            }
        }
        return accepted;
    } catch (const EDatabaseError&) {
    } catch (const EConvertError&) {
    }
    if (started) dataSet_->Cancel();
    return false;
}

void CDSRecStoreBase::startRow() {
    if (!dataSet_) return;
    // The limit -1 doubles as a mode: the record overwrites the current row, where other limits
    // append a new one.
    if (rowLimit_ == -1) dataSet_->Edit();
    else dataSet_->Append();
}

// Status 0 discards the open row. A Post refused with EDBClient also cancels it, so neither case
// counts towards the row limit.
bool CDSRecStoreBase::finishRow(int status) {
    if (!dataSet_) return false;
    if (!status) {
        dataSet_->Cancel();
        return false;
    }
    try {
        dataSet_->Post();
    } catch (const EDBClient&) {
        dataSet_->Cancel();
        return false;
    }
    ++rowsTaken_;
    return true;
}

bool CDSRecStoreBase::fillRecord(void* record, int partKey) {
    if (!dataSet_) return false;
    try {
        return dataSet_->readRecord(record, partKey ? partKey : recordType_);
    } catch (const EDatabaseError&) {
        return false;
    } catch (const EConvertError&) {
        return false;
    }
}

void CDSRecStoreBase::clear() {
    if (dataSet_) dataSet_->EmptyDataSet();
    // The count restarts with the empty dataset, otherwise a store that had reached its limit
    // would refuse the next selection.
    rowsTaken_ = 0;
}

void CDSRecStoreBase::end() {
    if (preFilter) preFilter->end();
    if (postFilter) postFilter->end();
}

bool CDSRecStoreBase::first() {
    if (!dataSet_) return false;
    dataSet_->First();
    return !dataSet_->Eof();
}

bool CDSRecStoreBase::next() {
    if (!dataSet_) return false;
    dataSet_->Next();
    return !dataSet_->Eof();
}

bool CDSRecStoreBase::deleteRow() {
    if (!dataSet_ || dataSet_->Eof()) return false;
    dataSet_->Delete();
    return true;
}

bool CDSRecStoreBase::hasRow() { return dataSet_ && !dataSet_->Eof() && state_ == 0; }

bool CDSRecStoreBase::ownType(int partKey) const {
    if (recordType_ <= 0) return false;
    // Keys are compared by their remainder, so recordType_ plus a multiple of kModuleFactor still
    // names the own type, as does 0.
    return partKey == 0 || partKey % TRecCDS::kModuleFactor == recordType_ % TRecCDS::kModuleFactor;
}

const void* CDSRecStoreBase::readImage() {
    if (!dataSet_ || recordType_ <= 0) return nullptr;
    const std::string* image = dataSet_->readImage(recordType_);
    // An image of another length is withheld, so a caller may read recordSize_ bytes from the
    // result.
    return image && image->size() == static_cast<size_t>(recordSize_) ? image->data() : nullptr;
}

std::function<void()> CDSRecStoreBase::imageAfterWrite(const void* record) {
    // The result may be an empty function, which throws std::bad_function_call when called, so
    // test it first.
    if (!dataSet_ || recordType_ <= 0) return {};
    return dataSet_->imageUpdate(recordType_, record, recordSize_);
}

const std::string* CDSRecStoreBase::membersImage(const std::string& tag) {
    return dataSet_ ? dataSet_->membersImage(tag) : nullptr;
}

void CDSRecStoreBase::keepMembersImage(const std::string& tag, const std::string& digest) {
    if (dataSet_) dataSet_->keepMembersImage(tag, digest);
}

std::function<void()> CDSRecStoreBase::membersImageAfterWrite(const std::string& tag, const std::string& digest) {
    if (!dataSet_) return {};
    return dataSet_->membersImageUpdate(tag, digest);
}

// ---- BlobRecStoreBase ----

BlobRecStoreBase::BlobRecStoreBase(BlobStore* blobStore, int recordType, int segmentSize)
    : RecStore(recordType, segmentSize), blob_(blobStore) {
    // The blob store keeps this raw pointer into the store's own buffer, so a cut must not go on
    // once this store is gone.
    if (blob_) blob_->setBuffer(buffer_, recordSize_);
}

bool BlobRecStoreBase::receive(const void* record, int partKey) {
    if (!blob_) return false;
    // A part of another type is passed over with true, so the walk goes on. The key must match
    // exactly here, unlike in ownType().
    if (partKey != 0 && partKey != recordType_) return true;
    try {
        blob_->putSegment(record);
        ++count_;
        return true;
    } catch (const EDatabaseError&) {
        return false;
    }
}

bool BlobRecStoreBase::fillRecord(void* record, int partKey) {
    // A foreign part counts as done, although the record is left as it was.
    if (partKey != 0 && partKey != recordType_) return true;
    if (!blob_) return false;
    try {
        return blob_->getSegment(record);
    } catch (const EDatabaseError&) {
        return false;
    }
}

void BlobRecStoreBase::clear() {
    if (blob_) blob_->clear();
    count_ = 0;
}

// This is what puts a rebuilt text into its field; errors from finish() are not caught here,
// unlike those in receive().
void BlobRecStoreBase::end() {
    if (blob_) blob_->finish();
}

// Cutting writes into the buffer the blob is bound to; another store made on the same blob since
// (and maybe gone by now) bound its own, so the cutting store binds its buffer again.
bool BlobRecStoreBase::first() {
    if (!blob_) return false;
    blob_->setBuffer(buffer_, recordSize_);
    return blob_->first();
}

bool BlobRecStoreBase::next() { return blob_ && blob_->next(); }

bool BlobRecStoreBase::hasRow() { return blob_ && !blob_->atEnd(); }

const std::string* BlobRecStoreBase::membersImage(const std::string& tag) {
    if (!blob_) return nullptr;
    auto it = blob_->membersImages.find(tag);
    // The pointer leads into the map itself, so a later keepMembersImage() for the same tag
    // changes the text behind it.
    return it == blob_->membersImages.end() ? nullptr : &it->second;
}

void BlobRecStoreBase::keepMembersImage(const std::string& tag, const std::string& digest) {
    if (blob_) blob_->membersImages[tag] = digest;
}

std::function<void()> BlobRecStoreBase::membersImageAfterWrite(const std::string& tag, const std::string& digest) {
    if (!blob_) return {};
    return blob_->membersImageUpdate(tag, digest);
}
