// The record datasets: an in-memory client dataset whose rows are database records.
//
// TRecCDS keeps a table of record parts, so that one row can be assembled from several records
// (each part keyed module index * 100000 + record type); TStructCDS<Rec, Type> binds a dataset
// to one packed record struct. Both copy members and fields byte for byte by field descriptors
// {field index, byte offset, size}: size 0 for numbers, dates and flags, 4 for a 4-byte float,
// n for a char[n] text or byte array. Text stays CP1250 bytes; no code page is converted.
//
// Record to row: a long YYYYMMDD member becomes a date (0 or an impossible date: null), a
// 4-byte float is widened, a flag byte is false for 0 and true otherwise, a text gives its
// characters up to the NUL (at most n - 1). Row to record: a null date is 0, a null number 0,
// a null text or byte array clears its whole member.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/dbclient.h"

struct FieldDescriptor {
    int fieldIndex;  // position of the field among the dataset's fields
    int offset;      // byte offset of the member in the record
    int size;        // 0, 4 for a 4-byte float, n for char[n]
};
using FieldDescriptors = std::vector<FieldDescriptor>;

// A date field from a long YYYYMMDD: 0, a value out of range (years 1000 to 3000) or a date
// that does not exist clears the field.
void RDMDateToField(int32_t value, TField* field);
// year * 10000 + month * 100 + day of the field's date; 0 for a null field or the empty date.
int32_t FieldToRDMDate(const TField* field);

class TRecCDS : public TClientDataSet {
public:
    explicit TRecCDS(TComponent* owner);
    ~TRecCDS() override;

    static constexpr int kModuleFactor = 100000;
    static constexpr int partKey(int recordType, int moduleIndex) { return moduleIndex * kModuleFactor + recordType; }

    // Appends a part {module * 100000 + record type, no descriptors} and returns its vector.
    FieldDescriptors* addRecordPart(int recordType, int moduleIndex);
    // Sets the field's display label and appends {field index, offset, size} to the vector.
    // The field is created beforehand by one of the factories of vcldbutil.h.
    void addField(TField* field, int offset, int size, int fieldIndex, const AnsiString& label,
                  FieldDescriptors* descriptors);

    // Copies a record into the current row as the part of that key (0: the first part).
    // False when the key names no part: nothing is written.
    virtual bool writeRecord(const void* record, int partKey);
    // Copies the current row's part into the record. False when there is no current row;
    // true with nothing written when the key names no part.
    virtual bool readRecord(void* record, int partKey);
    // The number of fields the concrete dataset defines.
    virtual int fieldCount() const { return 0; }

    // ---- read images ----
    // The stored bytes of the records each row was read from, by record type: a save compares
    // the stored record with them before it writes (CheckReadImage of the writers) and makes
    // what it wrote the row's new image once committed. A row being inserted takes the images
    // given meanwhile when it is posted; a row copied from another record dataset with its keys
    // takes that row's images (CopyFieldValues). The dataset's BeforeInsert, AfterPost and
    // AfterCancel events are its own for this.
    void keepReadImage(int recordType, const void* record, int size);
    // The current row's image of the record type; null when it has none.
    const std::string* readImage(int recordType) const;
    // The current row's images become those of the source's current row (none: none).
    void copyReadImages(const TRecCDS& source);
    // Run after a commit: makes `record` the image of the record type of the current row as it
    // is now (wherever the cursor stands by then); nothing once the dataset is gone. Empty when
    // there is no current row.
    std::function<void()> imageUpdate(int recordType, const void* record, int size);
    // The digests of the members a save replaces beside an owner record, as read (see
    // MemberDigest of the writers): kept by the dataset whatever row is current, each under its
    // tag (the group of members and the owner's key), so that one of another owner is never
    // compared. copyReadImages copies them with a row's images.
    void keepMembersImage(const std::string& tag, const std::string& digest) { membersImages_[tag] = digest; }
    const std::string* membersImage(const std::string& tag) const;
    // Run after a commit: makes `digest` the tag's image; nothing once the dataset is gone.
    std::function<void()> membersImageUpdate(const std::string& tag, const std::string& digest);

    int partCount() const { return static_cast<int>(parts_.size()); }
    int partKeyAt(int i) const { return parts_.at(static_cast<size_t>(i)).key; }
    const FieldDescriptors* partDescriptors(int i) const { return parts_.at(static_cast<size_t>(i)).descriptors.get(); }

protected:
    // The two conversions over one descriptor vector.
    void copyRecordToFields(const FieldDescriptors& descriptors, const void* record);
    void copyFieldsToRecord(const FieldDescriptors& descriptors, void* record) const;
    static void fieldToBuffer(const TField* field, void* record, const FieldDescriptor& d);
    static void bufferToField(TField* field, const void* record, const FieldDescriptor& d);
    // False when the dataset has no current row (record number -1, or at its start and end).
    bool hasCurrentRow() const;

private:
    struct Part {
        int key;
        std::unique_ptr<FieldDescriptors> descriptors;
    };
    const Part* findPart(int partKey) const;
    std::vector<Part> parts_;

    using Images = std::map<int, std::string>;
    // The images of the current row (of the row being inserted: kept until its post); null
    // when the row has none and make is false, or there is no current row.
    Images* currentImages(bool make);
    const Images* currentImages() const;
    void dropStaleImages();
    // Bookmarks in byte order, compared over their common length and then by length.
    struct BookmarkLess {
        bool operator()(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) const;
    };
    std::map<std::vector<uint8_t>, Images, BookmarkLess> images_;
    size_t pruneAt_ = 64;
    Images pending_;
    std::map<std::string, std::string> membersImages_;
    // Points at the dataset while it lives: the updates run after a commit hold it.
    std::shared_ptr<TRecCDS*> self_;
};

// A dataset over one record struct. The concrete dataset's constructor creates its fields in
// order, each with its factory, and calls addField for every field stored in the record;
// computed fields get no descriptor. It may override recordToFields / fieldsToRecord, calling
// these first and then converting its own fields.
template <class Rec, int RecordTypeValue>
class TStructCDS : public TRecCDS {
public:
    using Record = Rec;
    static constexpr int kRecordType = RecordTypeValue;

    explicit TStructCDS(TComponent* owner, int recordType = RecordTypeValue)
        : TRecCDS(owner), recordType_(recordType) {}

    // Copies a record of the dataset's own part: key 0, or the dataset's record type, also as a
    // module's part key (module * 100000 + record type). Any other key names no part of this
    // dataset: nothing is written (false). A dataset of record type 0 takes every key.
    bool writeRecord(const void* record, int partKey) override {
        if (!ownPart(partKey)) return false;
        recordToFields(static_cast<const Rec*>(record));
        return true;
    }
    bool readRecord(void* record, int) override { return fieldsToRecord(static_cast<Rec*>(record)); }

    virtual void recordToFields(const Rec* record) { copyRecordToFields(descriptors_, record); }
    virtual bool fieldsToRecord(Rec* record) {
        if (!hasCurrentRow()) return false;
        copyFieldsToRecord(descriptors_, record);
        return true;
    }

    int recordType() const { return recordType_; }
    const FieldDescriptors& descriptors() const { return descriptors_; }
    bool ownPart(int partKey) const {
        return partKey == 0 || recordType_ == 0 || partKey % kModuleFactor == recordType_;
    }

protected:
    using TRecCDS::addField;
    // addField into the dataset's own descriptor vector.
    void addField(TField* field, int offset, int size, int fieldIndex, const AnsiString& label) {
        TRecCDS::addField(field, offset, size, fieldIndex, label, &descriptors_);
    }
    // A field that has no member: only its display label.
    void addField(TField* field, const AnsiString& label) { field->SetDisplayLabel(label); }
    FieldDescriptors descriptors_;

private:
    int recordType_;
};
