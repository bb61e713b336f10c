// The interface through which the blob record store hands segment records to the object that
// holds the whole text (TBlobSegmentCDS), and takes them back from it.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>

class BlobStore {
public:
    virtual ~BlobStore() { *self_ = nullptr; }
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

    // The digests of the segments as read, by tag (see MemberDigest of the writers), and what
    // makes one the tag's digest after a commit (nothing once the object is gone).
    std::map<std::string, std::string> membersImages;
    std::function<void()> membersImageUpdate(const std::string& tag, const std::string& digest) {
        std::weak_ptr<BlobStore*> self = self_;
        return [self, tag, digest] {
            auto alive = self.lock();
            if (alive && *alive) (*alive)->membersImages[tag] = digest;
        };
    }

private:
    std::shared_ptr<BlobStore*> self_ = std::make_shared<BlobStore*>(this);
};
