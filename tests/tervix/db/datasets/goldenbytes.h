// Record images built byte by byte at the stored offsets, and the round trip of one image
// through a record dataset: the fields it shows, then the bytes the row stores back.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <string>

#include "tests/tervix/db/datasets/recordbytes.h"

namespace golden {

// A record image of a fixed size; every setter writes at a byte offset.
class Image {
public:
    explicit Image(size_t size, unsigned char fill = 0) : bytes_(size, static_cast<char>(fill)) {}
    Image& l(size_t at, int32_t v) { return put(at, v); }
    Image& s(size_t at, int16_t v) { return put(at, v); }
    Image& b(size_t at, unsigned char v) { return put(at, v); }
    Image& f(size_t at, float v) { return put(at, v); }
    Image& d(size_t at, double v) { return put(at, v); }
    // A char[width] member: the text and zeros up to the width.
    Image& t(size_t at, size_t width, const std::string& text) {
        EXPECT_LE(at + width, bytes_.size());
        std::memset(&bytes_[at], 0, width);
        std::memcpy(&bytes_[at], text.data(), std::min(text.size(), width));
        return *this;
    }
    Image& raw(size_t at, const std::string& data) {
        std::memcpy(&bytes_[at], data.data(), data.size());
        return *this;
    }
    template <class T>
    T get(size_t at) const {
        T v;
        std::memcpy(&v, &bytes_[at], sizeof v);
        return v;
    }
    const char* data() const { return bytes_.data(); }
    char* data() { return bytes_.data(); }
    size_t size() const { return bytes_.size(); }
    const std::string& str() const { return bytes_; }

private:
    template <class T>
    Image& put(size_t at, T v) {
        EXPECT_LE(at + sizeof v, bytes_.size());
        std::memcpy(&bytes_[at], &v, sizeof v);
        return *this;
    }
    std::string bytes_;
};

// The six audit members of a record image of that size (two real dates).
inline Image Audit(size_t size) {
    return Image(size).l(0, 5).l(4, 20240229).l(8, 101500).l(12, 6).l(16, 20231231).l(20, 235959);
}

using Shown = std::map<std::string, std::string>;

// The image into a new row and the fields it shows; then `edit` may change the row before it
// is posted, and the row is stored into a buffer prefilled with 0xEE, compared with `expected`.
template <class DS>
void RoundTrip(const Image& in, const Shown& shown, const Image& expected,
               const std::function<void(DS&)>& edit = {}) {
    ASSERT_EQ(in.size(), sizeof(typename DS::Record));
    DS ds(nullptr);
    ds.CreateDataSet();
    ds.Append();
    ASSERT_TRUE(ds.writeRecord(in.data(), 0));
    for (const auto& [name, text] : shown) {
        TField* f = ds.FindField(name.c_str());
        ASSERT_NE(f, nullptr) << name;
        EXPECT_EQ(dstest::FieldText(f), text) << name;
    }
    if (edit) edit(ds);
    ds.Post();
    Image out(in.size(), 0xEE);
    ASSERT_TRUE(ds.readRecord(out.data(), 0));
    EXPECT_EQ(dstest::Hex(out.data(), out.size()), dstest::Hex(expected.data(), expected.size()));
}

// Field count (the class's and the dataset's), default index and some labels.
template <class DS>
void Shape(int fields, const char* index, const Shown& labels) {
    DS ds(nullptr);
    EXPECT_EQ(ds.fieldCount(), fields);
    EXPECT_EQ(ds.FieldCount(), fields);
    EXPECT_EQ(ds.IndexName(), AnsiString(index));
    for (const auto& [name, label] : labels) {
        TField* f = ds.FindField(name.c_str());
        ASSERT_NE(f, nullptr) << name;
        EXPECT_EQ(f->DisplayLabel(), AnsiString(label)) << name;
    }
}

}  // namespace golden
