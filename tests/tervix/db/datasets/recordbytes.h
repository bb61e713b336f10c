// Record bytes and field texts for the record dataset tests.
#pragma once
#include <cstring>
#include <string>

#include "platform/sys/datetime.h"
#include "platform/vcl/db.h"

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

}  // namespace dstest
