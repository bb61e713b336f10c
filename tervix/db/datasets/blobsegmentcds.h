// Long texts stored as a chain of fixed-size segment records (members of a set owned by the
// record they describe), shown as one memo field "BlobFld" of a private client dataset.
//
// Segment layout (the record size is the segment size s):
//   segment 0: bytes 0-1 the low 16 bits of the text's size, 2-3 the number 0, 4-7 "bLoB",
//              then s - 8 payload bytes;
//   segment n: bytes 0-1 the number n, then s - 2 payload bytes.
// A text that does not fill its last payload area ends there with a 0 byte and zeros after it;
// rebuilding takes the payload areas in order and ends the text at its first 0 byte.
#pragma once
#include <memory>
#include <string>

#include "platform/vcl/dbclient.h"
#include "tervix/db/datasets/blobstore.h"

// The offsets of the number field and of the payload within segment `number`.
void blobSegmentOffsets(int number, int* numberOffset, int* payloadOffset);
// Writes the header of segment `number` into the record buffer.
void setBlobSegmentHeader(void* record, int number, int textSize);

// The bytes of a memo field while they are cut into or rebuilt from segments.
class BlobFieldSegments {
public:
    explicit BlobFieldSegments(TMemoField* field = nullptr) : field(field) {}

    void reset();
    // Takes the field's content into the buffer; false without a field.
    bool load();
    // Cutting: up to `room` bytes from the position into dest; a shorter piece is followed by
    // zeros up to `room`. Returns the bytes taken (0 when the text is exhausted).
    int read(void* dest, int room);
    int remaining() const;
    bool dropBuffer();
    // Rebuilding: an empty buffer; false without a field.
    bool beginWrite();
    int write(const void* src, int length);
    // The buffered bytes up to the first 0 byte into the field (which must be editing).
    bool store();

    TMemoField* field;  // not owned
    int position = 0;

private:
    int fieldSize() const;
    std::string stream_;
    size_t streamPos_ = 0;
};

class TBlobSegmentCDS : public BlobStore {
public:
    TBlobSegmentCDS();
    ~TBlobSegmentCDS() override;
    TBlobSegmentCDS(const TBlobSegmentCDS&) = delete;
    TBlobSegmentCDS& operator=(const TBlobSegmentCDS&) = delete;

    // The private dataset: screens create its table, bind it and edit its text.
    TClientDataSet* DataSet() const { return cds_.get(); }
    TMemoField* BlobField() const { return blobField_; }

    bool putSegment(const void* segment) override;
    bool getSegment(void* record) override;
    void clear() override;
    void finish() override;
    bool first() override;
    bool next() override;
    bool atEnd() override;
    void setBuffer(void* buffer, int size) override;

    enum { kIdle = 0, kCutting = 1, kRebuilding = 2 };
    int state() const { return state_; }
    int segmentNumber() const { return number_; }
    int segmentSize() const { return segmentSize_; }

private:
    std::unique_ptr<TClientDataSet> cds_;
    TMemoField* blobField_ = nullptr;
    int segmentSize_ = 0;
    char* segment_ = nullptr;  // the blob record store's buffer, not owned
    int number_ = -1;
    int state_ = kIdle;
    BlobFieldSegments text_;
};
