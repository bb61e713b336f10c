// Record stores: the receivers of the records a selector finds, and the sources of the records
// a writer writes.
#pragma once
#include <cstring>
#include <functional>
#include <string>

class RecStore {
public:
    RecStore(int recordType, int recordSize);
    virtual ~RecStore();
    RecStore(const RecStore&) = delete;
    RecStore& operator=(const RecStore&) = delete;

    // Takes one record (partKey 0: the store's own record; another value: a second record part
    // of the same row); false stops the walk.
    virtual bool receive(const void* record, int partKey) = 0;
    virtual void startRow() {}
    virtual bool finishRow(int status) { return false; }
    // Copies the current row into the record.
    virtual bool fillRecord(void* record, int partKey) { return false; }
    virtual void clear() {}
    // A store that refuses to begin makes the walk return 5.
    virtual bool begin() { return true; }
    // Called once after every walk that began.
    virtual void end() {}
    virtual void* recordBuffer() { return buffer_; }
    virtual int getRecordType() { return recordType_; }
    virtual int getRecordSize() { return recordSize_; }
    virtual bool first() { return false; }
    virtual bool next() { return false; }
    virtual bool deleteRow() { return false; }
    virtual bool hasRow() { return state_ == 0; }
    virtual bool stateIsOne() { return state_ == 1; }
    virtual bool stateIsGood() { return state_ == 0 || state_ == 1; }
    virtual bool stateIsBad() { return state_ != 0 && state_ != 1; }
    virtual int reserved() { return 0; }
    // How many records the store takes from a walk when it knows (a list of so many rows);
    // 0 when not known. A walk then reads that many at once.
    virtual int rowsWanted() { return 0; }

    // The stored bytes (record size) the current row was read from, or null when the store does
    // not know them: a writer that updates the row's record first checks that the stored record
    // still is this one.
    virtual const void* readImage() { return nullptr; }
    // What makes `record` (record size) the current row's read image: run once the write of it
    // is committed. Empty when the store keeps no images.
    virtual std::function<void()> imageAfterWrite(const void* record) { return {}; }
    // The digest of the members a save replaces beside an owner record, as the store's window
    // read them (tag: the group of members and the owner's key; see MemberDigest of the
    // writers); null when the store keeps none of that tag.
    virtual const std::string* membersImage(const std::string& tag) { return nullptr; }
    virtual void keepMembersImage(const std::string& tag, const std::string& digest) {}
    // What makes `digest` the store's members image of the tag: run once its write is committed.
    virtual std::function<void()> membersImageAfterWrite(const std::string& tag, const std::string& digest) {
        return {};
    }

    int state() const { return state_; }
    void setState(int s) { state_ = s; }

protected:
    int recordType_;
    int recordSize_;
    char* buffer_ = nullptr;
    int state_ = 0;
};

// Keeps one record: in the caller's buffer when one is given, else in its own.
class SingleRecStore : public RecStore {
public:
    SingleRecStore(int recordType, int recordSize, void* outside = nullptr);

    bool receive(const void* record, int partKey) override;
    bool fillRecord(void* record, int partKey) override;
    void* recordBuffer() override { return record_; }
    bool first() override { return record_ != nullptr; }
    bool hasRow() override { return record_ != nullptr; }

protected:
    void* record_;
};

template <class Rec, int RecordType>
class TypedSingleRecStore : public SingleRecStore {
public:
    explicit TypedSingleRecStore(Rec* outside = nullptr)
        : SingleRecStore(RecordType, static_cast<int>(sizeof(Rec)), outside) {}
    Rec* record() { return static_cast<Rec*>(record_); }
};
