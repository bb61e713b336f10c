/*
 * Cuts the text of one memo field into fixed-size segments and joins such segments back into the
 * field. For a cut, first() copies the text into a stream and next() moves one payload at a time
 * into the bound buffer, from where getSegment() hands it on with a header. For a rebuild,
 * putSegment() appends payloads and finish() writes the joined text to the field and posts the
 * row. Both directions share state_, number_ and the stream, so only one runs at a time, and
 * setBuffer() must come first because it supplies the segment size.
 */
#include "tervix/db/datasets/blobsegmentcds.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "tervix/db/datasets/vcldbutil.h"

namespace {
constexpr int kSizeBytes = 2;
constexpr int kNumberBytes = 2;
constexpr int kMarkerBytes = 4;
constexpr char kMarker[kMarkerBytes] = {'b', 'L', 'o', 'B'};

void put16(char* p, int v) {
    // Only the low 16 bits are kept: a text size of 70000 is recorded as 4464.
    uint16_t x = static_cast<uint16_t>(v & 0xFFFF);
    std::memcpy(p, &x, 2);
}
}  // namespace

// With 100-byte segments, segment 0 has room for 92 payload bytes and later ones for 98, so a text
// of 200 bytes is cut into 92, 98 and 10, with 88 zeros after the last piece.
void blobSegmentOffsets(int number, int* numberOffset, int* payloadOffset) {
    if (number == 0) {
        *numberOffset = kSizeBytes;
        *payloadOffset = kSizeBytes + kNumberBytes + kMarkerBytes;
    } else {
        *numberOffset = 0;
        *payloadOffset = kNumberBytes;
    }
}

void setBlobSegmentHeader(void* record, int number, int textSize) {
    char* p = static_cast<char*>(record);
    if (number == 0) {
        put16(p, textSize);
        std::memcpy(p + kSizeBytes + kNumberBytes, kMarker, kMarkerBytes);
        put16(p + kSizeBytes, 0);
    } else {
        put16(p, number);
    }
}

// ---- BlobFieldSegments ----

int BlobFieldSegments::fieldSize() const { return field ? field->AsString().Length() : 0; }

void BlobFieldSegments::reset() {
    stream_.clear();
    streamPos_ = 0;
    position = 0;
}

bool BlobFieldSegments::load() {
    if (!field) return false;
    position = 0;
    AnsiString text = field->AsString();
    stream_.assign(text.c_str(), static_cast<size_t>(text.Length()));
    streamPos_ = 0;
    return true;
}

int BlobFieldSegments::read(void* dest, int room) {
    // position is a public member; if it was moved from outside, the stream follows it, clamped to
    // the buffered text.
    if (streamPos_ != static_cast<size_t>(position)) streamPos_ = std::min(static_cast<size_t>(std::max(position, 0)), stream_.size());
    int n = std::min(room, static_cast<int>(stream_.size() - streamPos_));
    // With nothing left, dest stays untouched. A text that ends exactly at a segment's end
    // therefore gets no 0 byte and no extra segment.
    if (n <= 0) return n;
    char* d = static_cast<char*>(dest);
    std::memcpy(d, stream_.data() + streamPos_, static_cast<size_t>(n));
    // The text ends with a 0 byte, and nothing of an earlier segment stays behind it.
    if (n < room) std::memset(d + n, 0, static_cast<size_t>(room - n));
    position += n;
    streamPos_ += static_cast<size_t>(n);
    return n;
}

// Measured against the field and not the stream, so the answer still holds after dropBuffer(),
// which leaves position alone.
int BlobFieldSegments::remaining() const { return fieldSize() - position; }

bool BlobFieldSegments::dropBuffer() {
    stream_.clear();
    streamPos_ = 0;
    return true;
}

bool BlobFieldSegments::beginWrite() {
    if (!field) return false;
    position = 0;
    stream_.clear();
    streamPos_ = 0;
    return true;
}

int BlobFieldSegments::write(const void* src, int length) {
    if (length < 1) return 0;
    stream_.append(static_cast<const char*>(src), static_cast<size_t>(length));
    position += length;
    return length;
}

bool BlobFieldSegments::store() {
    if (!field) return false;
    // The last segment carries the text's 0 byte and the rest of its payload area: the text
    // ends at the first 0 byte.
    size_t end = stream_.find('\0');
    if (end == std::string::npos) end = stream_.size();
    field->SetAsString(AnsiString(stream_.data(), static_cast<int>(end)));
    stream_.clear();
    streamPos_ = 0;
    return true;
}

// ---- TBlobSegmentCDS ----

TBlobSegmentCDS::TBlobSegmentCDS() : cds_(std::make_unique<TClientDataSet>(nullptr)) {
    blobField_ = NewMemoField("BlobFld", 0, cds_.get(), 0);
    text_.field = blobField_;
}

TBlobSegmentCDS::~TBlobSegmentCDS() {
    text_.field = nullptr;
    cds_.reset();
}

void TBlobSegmentCDS::setBuffer(void* buffer, int size) {
    segment_ = static_cast<char*>(buffer);
    segmentSize_ = size;
}

bool TBlobSegmentCDS::putSegment(const void* segment) {
    if (state_ == kIdle) {
        text_.beginWrite();
        state_ = kRebuilding;
        number_ = 0;
    }
    if (state_ != kRebuilding || !segment) return false;
    int numberOffset, payload;
    blobSegmentOffsets(number_, &numberOffset, &payload);
    // Arrival order alone picks the payload offset, as the number inside the segment is not read;
    // segments must come in ascending order from 0.
    ++number_;
    int length = segmentSize_ - payload;
    if (length < 1) return false;
    return text_.write(static_cast<const char*>(segment) + payload, length) == length;
}

bool TBlobSegmentCDS::getSegment(void* record) {
    if (state_ != kCutting || number_ < 0 || !record || !segment_) return false;
    if (record != segment_) std::memcpy(record, segment_, static_cast<size_t>(segmentSize_));
    // The header goes into the caller's record after the copy, because next() fills only the
    // payload area of the bound buffer.
    setBlobSegmentHeader(record, number_, blobField_->AsString().Length());
    return true;
}

void TBlobSegmentCDS::clear() {
    if (cds_->Active()) cds_->EmptyDataSet();
    text_.reset();
    state_ = kIdle;
    number_ = -1;
}

void TBlobSegmentCDS::finish() {
    int was = state_;
    // The state is idle before anything can throw, so a failed Post cannot leave a half-ended
    // rebuild behind; the exception still reaches the caller.
    state_ = kIdle;
    try {
        if (was == kRebuilding) {
            if (cds_->State() == dsBrowse) cds_->Edit();
            text_.store();
            cds_->Post();
        } else if (was == kCutting) {
            text_.dropBuffer();
        }
    } catch (...) {
        text_.reset();
        throw;
    }
    text_.reset();
}

bool TBlobSegmentCDS::first() {
    if (state_ == kRebuilding) {
        text_.store();
        state_ = kIdle;
    }
    number_ = -1;
    if (!text_.load()) {
        state_ = kIdle;
        return false;
    }
    state_ = kCutting;
    return next();
}

bool TBlobSegmentCDS::next() {
    if (state_ != kCutting) return false;
    ++number_;
    int numberOffset, payload;
    blobSegmentOffsets(number_, &numberOffset, &payload);
    int room = segmentSize_ - payload;
    int n = (segment_ && room > 0) ? text_.read(segment_ + payload, room) : 0;
    // An empty text, a missing buffer or a segment size without payload room ends the cut here
    // too, which makes first() return false.
    if (n <= 0) {
        text_.dropBuffer();
        state_ = kIdle;
        number_ = -1;
    }
    return state_ == kCutting;
}

bool TBlobSegmentCDS::atEnd() { return text_.remaining() < 1; }
