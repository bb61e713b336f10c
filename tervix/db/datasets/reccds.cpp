/*
 * Moves raw database records into dataset fields and back by lists of offsets, and remembers for
 * each row the record bytes last read. Each record part has its own descriptor list, chosen by
 * key, and the field's data type decides how the bytes are converted. Images are filed under the
 * row's bookmark; a row being inserted waits with its images in pending_ until the post. The
 * update functions let a caller prepare a new image now and apply it later, even if the dataset is
 * gone by then.
 */
#include "tervix/db/datasets/reccds.h"

#include <algorithm>
#include <cstring>

#include "platform/sys/datetime.h"
#include "tervix/db/datasets/vcldbutil.h"

namespace {

// Goes through memcpy because a member's place in a char buffer need not be aligned for T, and
// reading it through a cast pointer would be undefined.
template <class T>
T get(const char* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <class T>
void put(char* p, T v) {
    std::memcpy(p, &v, sizeof v);
}

bool isDate(TFieldType t) { return t == ftDateTime || t == ftDate; }
bool isFloat(TFieldType t) { return t == ftFloat || t == ftCurrency || t == ftBCD; }

}  // namespace

void RDMDateToField(int32_t value, TField* field) {
    if (!field) return;
    if (value == 0) {
        field->Clear();
        return;
    }
    // 20240315 splits into 2024, 315 / 100 = 3 and 15. The range test lets month 0 and day 0
    // through; TryEncodeDate turns those down, as it does days a month lacks, such as 20240230,
    // and the field is cleared.
    int year = value / 10000;
    int month = (value - year * 10000) / 100;
    int day = value - year * 10000 - month * 100;
    TDateTime date;
    if (day < 0 || day > 31 || month < 0 || month > 12 || year < 1000 || year > 3000 ||
        !TryEncodeDate(year, month, day, date)) {
        field->Clear();
        return;
    }
    field->SetAsDateTime(date);
}

int32_t FieldToRDMDate(const TField* field) { return !field || field->IsNull() ? 0 : DateToLong(field->AsDateTime()); }

// ---- TRecCDS ----

TRecCDS::TRecCDS(TComponent* owner) : TClientDataSet(owner), self_(std::make_shared<TRecCDS*>(this)) {
    // A row being inserted gets no bookmark before its post: its images wait for it.
    BeforeInsert = [this](TDataSet*) { pending_.clear(); };
    AfterCancel = [this](TDataSet*) { pending_.clear(); };
    // The new row has a bookmark only now, so the waiting images move under it. A post that ends
    // an edit finds pending_ empty and changes nothing.
    AfterPost = [this](TDataSet*) {
        if (pending_.empty()) return;
        TBookmark bm = GetBookmark();
        if (!bm.empty()) images_[bm] = std::move(pending_);
        pending_.clear();
    };
}

// The update functions hold only a weak_ptr to self_. The null also stops one that had already
// locked the pointer when the dataset went away.
TRecCDS::~TRecCDS() { *self_ = nullptr; }

// Orders bookmarks by bytes, then by length: {1, 2} comes before {1, 2, 0}. memcmp is skipped for
// length 0, where data() may be null.
bool TRecCDS::BookmarkLess::operator()(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) const {
    const size_t n = std::min(a.size(), b.size());
    const int c = n == 0 ? 0 : std::memcmp(a.data(), b.data(), n);
    return c != 0 ? c < 0 : a.size() < b.size();
}

// Finds the images of the current row; with make false, a row that has none gives null and the map
// stays unchanged. While inserting, pending_ is returned whatever make says.
TRecCDS::Images* TRecCDS::currentImages(bool make) {
    if (State() == dsInsert) return &pending_;
    if (!hasCurrentRow() && State() != dsEdit) return nullptr;
    TBookmark bm = GetBookmark();
    if (bm.empty()) return nullptr;
    auto it = images_.find(bm);
    if (it != images_.end()) return &it->second;
    if (!make) return nullptr;
    dropStaleImages();
    return &images_[bm];
}

const TRecCDS::Images* TRecCDS::currentImages() const { return const_cast<TRecCDS*>(this)->currentImages(false); }

// Rows deleted or emptied away leave images no bookmark finds again.
// Looked for each time the table has doubled since, so that keeping an image stays cheap.
void TRecCDS::dropStaleImages() {
    if (images_.size() < pruneAt_) return;
    for (auto it = images_.begin(); it != images_.end();)
        it = BookmarkValid(it->first) ? std::next(it) : images_.erase(it);
    // With 100 images left the next sweep waits for 200; with 10 left it waits for the floor of
    // 64.
    pruneAt_ = std::max<size_t>(64, 2 * images_.size());
}

void TRecCDS::keepReadImage(int recordType, const void* record, int size) {
    if (!record || size <= 0) return;
    if (Images* images = currentImages(true))
        (*images)[recordType] = std::string(static_cast<const char*>(record), static_cast<size_t>(size));
}

const std::string* TRecCDS::readImage(int recordType) const {
    const Images* images = currentImages();
    if (!images) return nullptr;
    auto it = images->find(recordType);
    return it == images->end() ? nullptr : &it->second;
}

void TRecCDS::copyReadImages(const TRecCDS& source) {
    if (&source == this) return;
    // Member images are merged tag by tag, while the row's images are replaced whole: a source row
    // without images empties the ones held here.
    for (const auto& [tag, digest] : source.membersImages_) membersImages_[tag] = digest;
    const Images* from = source.currentImages();
    if (Images* to = currentImages(from != nullptr)) {
        if (from) *to = *from;
        else to->clear();
    }
}

// Copies the bytes now and returns a function that files them later under this row's bookmark, if
// dataset and row still exist then. Without data, during an insert or without a bookmark the
// function returned is empty, so the caller must test it before calling.
std::function<void()> TRecCDS::imageUpdate(int recordType, const void* record, int size) {
    if (!record || size <= 0) return {};
    TBookmark bm = State() == dsInsert ? TBookmark() : GetBookmark();
    if (bm.empty()) return {};
    std::weak_ptr<TRecCDS*> self = self_;
    return [self, bm, recordType, bytes = std::string(static_cast<const char*>(record), static_cast<size_t>(size))] {
        auto alive = self.lock();
        if (!alive || !*alive) return;
        TRecCDS* ds = *alive;
        if (ds->BookmarkValid(bm)) ds->images_[bm][recordType] = bytes;
    };
}

const std::string* TRecCDS::membersImage(const std::string& tag) const {
    auto it = membersImages_.find(tag);
    return it == membersImages_.end() ? nullptr : &it->second;
}

std::function<void()> TRecCDS::membersImageUpdate(const std::string& tag, const std::string& digest) {
    std::weak_ptr<TRecCDS*> self = self_;
    return [self, tag, digest] {
        auto alive = self.lock();
        if (alive && *alive) (*alive)->membersImages_[tag] = digest;
    };
}

// Each list is allocated on its own, so the returned pointer stays valid when parts_ grows.
FieldDescriptors* TRecCDS::addRecordPart(int recordType, int moduleIndex) {
    parts_.push_back(Part{partKey(recordType, moduleIndex), std::make_unique<FieldDescriptors>()});
    return parts_.back().descriptors.get();
}

void TRecCDS::addField(TField* field, int offset, int size, int fieldIndex, const AnsiString& label,
                       FieldDescriptors* descriptors) {
    if (field) field->SetDisplayLabel(label);
    if (descriptors) descriptors->push_back(FieldDescriptor{fieldIndex, offset, size});
}

const TRecCDS::Part* TRecCDS::findPart(int key) const {
    if (parts_.empty()) return nullptr;
    // Key 0 stands for the first part added, whatever its own key is.
    if (key == 0) return &parts_.front();
    for (const Part& p : parts_)
        if (p.key == key) return &p;
    return nullptr;
}

bool TRecCDS::writeRecord(const void* record, int key) {
    const Part* part = findPart(key);
    if (!part) return false;
    copyRecordToFields(*part->descriptors, record);
    return true;
}

bool TRecCDS::readRecord(void* record, int key) {
    if (!hasCurrentRow()) return false;
    if (const Part* part = findPart(key)) copyFieldsToRecord(*part->descriptors, record);
    return true;
}

bool TRecCDS::hasCurrentRow() const {
    if (!Active() || RecNo() == -1) return false;
    return !(Bof() && Eof());
}

void TRecCDS::copyRecordToFields(const FieldDescriptors& descriptors, const void* record) {
    if (!record) return;
    for (const FieldDescriptor& d : descriptors) {
        if (d.fieldIndex < 0 || d.fieldIndex >= FieldCount()) continue;
        TField* f = Fields(d.fieldIndex);
        if (f->DataType() == ftUnknown) continue;
        bufferToField(f, record, d);
    }
}

void TRecCDS::copyFieldsToRecord(const FieldDescriptors& descriptors, void* record) const {
    if (!record) return;
    for (const FieldDescriptor& d : descriptors) {
        // A member whose field is missing keeps the bytes that the caller's record already had.
        if (d.fieldIndex < 0 || d.fieldIndex >= FieldCount()) continue;
        const TField* f = Fields(d.fieldIndex);
        if (f->DataType() == ftUnknown) continue;
        fieldToBuffer(f, record, d);
    }
}

void TRecCDS::bufferToField(TField* f, const void* record, const FieldDescriptor& d) {
    const char* p = static_cast<const char*>(record) + d.offset;
    TFieldType t = f->DataType();
    if (isDate(t)) {
        RDMDateToField(get<int32_t>(p), f);
    } else if (isFloat(t) && d.size == 4) {
        // A 4-byte member has to be widened here, since SetData below would read a full double
        // from it.
        f->SetAsFloat(static_cast<double>(get<float>(p)));
    } else if (t == ftBoolean) {
        f->SetAsBoolean(*p != 0);
    } else if (t == ftString && d.size > 0) {
        // the characters up to the NUL, never past the member
        int room = std::min(f->Size, d.size);
        f->SetAsString(AnsiString(p, static_cast<int>(strnlen(p, static_cast<size_t>(room)))));
    } else if (f->DataSize() > 0) {
        f->SetData(p);
    }
}

void TRecCDS::fieldToBuffer(const TField* f, void* record, const FieldDescriptor& d) {
    char* p = static_cast<char*>(record) + d.offset;
    TFieldType t = f->DataType();
    bool null = f->IsNull();
    if (isDate(t)) {
        put<int32_t>(p, FieldToRDMDate(f));
    } else if (t == ftInteger) {
        put<int32_t>(p, null ? 0 : f->AsInteger());
    } else if (t == ftSmallint) {
        put<int16_t>(p, null ? 0 : static_cast<int16_t>(f->AsInteger()));
    } else if (isFloat(t)) {
        if (d.size == 4) put<float>(p, null ? 0.0f : static_cast<float>(f->AsFloat()));
        else put<double>(p, null ? 0.0 : f->AsFloat());
    } else if (t == ftBoolean) {
        *p = (!null && f->AsBoolean()) ? 1 : 0;
    } else if (null) {
        // no value leaves nothing of an earlier text behind in the member
        std::memset(p, 0, static_cast<size_t>(d.size > 0 ? d.size : 1));
    } else {
        int width = f->DataSize();
        if (width <= 0) return;
        std::vector<char> native(static_cast<size_t>(width));
        f->GetData(native.data());
        // With a field 9 bytes wide and a member of 7, 7 bytes are copied and the last becomes the
        // NUL, which leaves 6 characters.
        int n = d.size > 0 ? std::min(width, d.size) : width;
        std::memcpy(p, native.data(), static_cast<size_t>(n));
        // a text cut to its member still ends in a NUL
        if (t == ftString && n < width && n > 0) p[n - 1] = 0;
    }
}
