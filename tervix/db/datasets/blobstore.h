// The interface through which the blob record store hands segment records to the object that
// holds the whole text (TBlobSegmentCDS), and takes them back from it.
#pragma once

class BlobStore {
public:
    virtual ~BlobStore() = default;
    // Rebuilding: appends one segment read from the database.
    virtual bool putSegment(const void* segment) = 0;
    // Cutting: gives the current segment, with its header, into the record buffer.
    virtual bool getSegment(void* record) = 0;
    virtual void clear() = 0;
    // Ends a rebuild (the text goes into its field) or a cut.
    virtual void finish() = 0;
    // Starts cutting; true when there is a first segment.
    virtual bool first() = 0;
    // Cuts the next segment into the bound buffer; true while cutting goes on.
    virtual bool next() = 0;
    virtual bool atEnd() = 0;
    // Binds the record buffer of the blob record store and the segment size.
    virtual void setBuffer(void* buffer, int size) = 0;
};
