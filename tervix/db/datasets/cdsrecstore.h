// Record stores over record datasets and blob stores: the receivers that fill a dataset from a
// selection (one row per record) and the sources that hand a dataset's rows to the writers.
#pragma once
#include "tervix/db/datasets/blobstore.h"
#include "tervix/db/datasets/reccds.h"
#include "tervix/db/engine/recstore.h"

// Asked about each record a dataset store receives (true keeps it); told when the selection
// has ended.
class RecordFilter {
public:
    virtual ~RecordFilter() = default;
    virtual bool accept(const void* record, int partKey) = 0;
    virtual void end() {}
};

class CDSRecStoreBase : public RecStore {
public:
    // rowLimit above 0: at most that many rows; 0 or less: no limit; -1 also edits the
    // current row instead of appending one.
    CDSRecStoreBase(TRecCDS* dataSet, int rowLimit, int recordType, int recordSize);

    // Writes the record into the row (a new row unless the caller began one) as the dataset's
    // part of that key (0: the store's record type), and a record of the store's own type as
    // the row's read image. A part the dataset does not know writes nothing and posts no row;
    // the answer is true, so the walk goes on.
    bool receive(const void* record, int partKey) override;
    void startRow() override;
    bool finishRow(int status) override;
    bool fillRecord(void* record, int partKey) override;
    void clear() override;
    void end() override;
    bool first() override;
    bool next() override;
    bool deleteRow() override;
    bool hasRow() override;
    // The current row's image of the store's record type (kept by receive).
    const void* readImage() override;
    std::function<void()> imageAfterWrite(const void* record) override;
    // The members images, kept by the dataset (TRecCDS::keepMembersImage).
    const std::string* membersImage(const std::string& tag) override;
    void keepMembersImage(const std::string& tag, const std::string& digest) override;
    std::function<void()> membersImageAfterWrite(const std::string& tag, const std::string& digest) override;

    TRecCDS* dataSet() const { return dataSet_; }
    void setDataSet(TRecCDS* ds) { dataSet_ = ds; }
    int rowLimit() const { return rowLimit_; }
    void setRowLimit(int limit) { rowLimit_ = limit; }
    int rowsTaken() const { return rowsTaken_; }

    RecordFilter* preFilter = nullptr;   // not owned
    RecordFilter* postFilter = nullptr;  // not owned

protected:
    // Whether a part key names the store's own record type.
    bool ownType(int partKey) const;
    int rowLimit_;
    TRecCDS* dataSet_;
    int rowsTaken_ = 0;
};

template <class Rec, int RecordType>
class CDSRecStore : public CDSRecStoreBase {
public:
    explicit CDSRecStore(TRecCDS* dataSet, int rowLimit = 0, int recordType = RecordType,
                         int recordSize = static_cast<int>(sizeof(Rec)))
        : CDSRecStoreBase(dataSet, rowLimit, recordType, recordSize) {}
    Rec* record() { return reinterpret_cast<Rec*>(buffer_); }
};

// Passes segment records between the readers and writers and a blob store.
class BlobRecStoreBase : public RecStore {
public:
    // Binds the store's record buffer and the segment size to the blob store.
    BlobRecStoreBase(BlobStore* blobStore, int recordType, int segmentSize);

    bool receive(const void* record, int partKey) override;
    bool fillRecord(void* record, int partKey) override;
    void clear() override;
    void end() override;
    bool first() override;
    bool next() override;
    bool hasRow() override;

    const std::string* membersImage(const std::string& tag) override;
    void keepMembersImage(const std::string& tag, const std::string& digest) override;
    std::function<void()> membersImageAfterWrite(const std::string& tag, const std::string& digest) override;

    int segmentCount() const { return count_; }
    BlobStore* blobStore() const { return blob_; }

protected:
    BlobStore* blob_;
    int count_ = 0;
};

template <class Rec, int RecordType>
class BlobRecStore : public BlobRecStoreBase {
public:
    explicit BlobRecStore(BlobStore* blobStore, int recordType = RecordType,
                          int segmentSize = static_cast<int>(sizeof(Rec)))
        : BlobRecStoreBase(blobStore, recordType, segmentSize) {}
};
