// Record bytes and field texts for the record dataset tests.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/sys/datetime.h"
#include "platform/sys/literal.h"
#include "platform/vcl/db.h"
#include "tervix/db/datasets/reccds.h"
#include "tervix/db/datasets/recvalues.h"

namespace dstest {

inline std::string Hex(const void* p, size_t n) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) {
        out += digits[b[i] >> 4];
        out += digits[b[i] & 15];
    }
    return out;
}

template <class R>
std::string Bytes(const R& r) {
    return std::string(reinterpret_cast<const char*>(&r), sizeof r);
}

template <class R>
R Zeroed() {
    R r;
    std::memset(&r, 0, sizeof r);
    return r;
}

// Four characters into a long member, as the records keep short codes in audit members.
inline int32_t Chars4(const char* text) {
    char b[4] = {};
    std::memcpy(b, text, std::min<size_t>(std::strlen(text), 4));
    int32_t v;
    std::memcpy(&v, b, 4);
    return v;
}

// "(null)" for no value, a date as yyyy.mm.dd, otherwise the field's text.
inline std::string FieldText(const TField* f) {
    if (f->IsNull()) return "(null)";
    if (f->DataType() == ftDateTime) return FormatDateTime("yyyy.mm.dd", f->AsDateTime()).c_str();
    return f->AsString().c_str();
}

template <class DS>
void AppendRecord(DS& ds, const typename DS::Record& rec) {
    ds.Append();
    ASSERT_TRUE(ds.writeRecord(&rec, 0));
    ds.Post();
}

// Stores the current row into a record prefilled with 0x77; nullopt when the row is refused,
// and then the record must be untouched and the message must say why.
template <class DS>
std::optional<typename DS::Record> Store(DS& ds) {
    typename DS::Record r;
    std::memset(&r, 0x77, sizeof r);
    const std::string before = Bytes(r);
    try {
        EXPECT_TRUE(ds.readRecord(&r, 0));
        return r;
    } catch (const ERecordValueError& e) {
        EXPECT_EQ(Bytes(r), before) << "a refused row writes nothing";
        EXPECT_NE(std::string(e.Message.c_str()).find("nem tárolható"_cp), std::string::npos) << e.Message.c_str();
        return std::nullopt;
    }
}

// A field's text expected after record -> row.
struct Shown {
    const char* field;
    std::string text;
};

// Record bytes -> row -> record bytes through a fresh dataset: its field count, its default
// index (name, fields, options), the texts of the fields named, and the bytes read back into a
// record prefilled with `prefill` (a stored record gets every byte written; in-memory rows 0).
inline void CheckRecordRoundTrip(std::unique_ptr<TRecCDS> ds, const std::string& record,
                                 const std::vector<Shown>& shown, int fields, const char* index,
                                 const char* indexFields, TIndexOptions options,
                                 unsigned char prefill = 0x5A) {
    ds->CreateDataSet();
    EXPECT_EQ(ds->FieldCount(), fields);
    EXPECT_EQ(ds->fieldCount(), fields);
    ASSERT_EQ(ds->IndexName(), index);
    TIndexDef* def = ds->IndexDefs()->Find(index);
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def->Fields, indexFields);
    EXPECT_EQ(def->Options, options);

    ds->Append();
    ASSERT_TRUE(ds->writeRecord(record.data(), 0));
    ds->Post();
    for (const Shown& s : shown) EXPECT_EQ(FieldText(ds->FieldByName(s.field)), s.text) << s.field;

    std::string back(record.size(), static_cast<char>(prefill));
    ASSERT_TRUE(ds->readRecord(back.data(), 0));
    EXPECT_EQ(Hex(back.data(), back.size()), Hex(record.data(), record.size()));
}

}  // namespace dstest
