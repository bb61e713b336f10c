#pragma once
// Descriptions of the packed record structs, kept beside each struct so that the
// schema files of the databases can be checked against the structs the program uses.

#include <cstddef>

namespace dbrec {

// A constant view of an array of T (empty when default constructed).
template <class T>
struct Span {
    const T* data = nullptr;
    std::size_t size = 0;
    constexpr Span() = default;
    template <std::size_t N>
    constexpr Span(const T (&a)[N]) : data(a), size(N) {}
    constexpr const T* begin() const { return data; }
    constexpr const T* end() const { return data + size; }
};

// One member of a record struct that the schema addresses by field number.
struct FieldLayout {
    const char* name;
    std::size_t offset;
    std::size_t size;
};

// One record struct: its stored name, record type and packed size.
struct RecordLayout {
    const char* name;
    int recordType;
    std::size_t size;
    Span<FieldLayout> fields;
};

// A named key, field or set number.
struct NumberedName {
    const char* name;
    int number;
};

// Every record struct, key and set constant of one database.
struct DatabaseLayout {
    const char* name;
    Span<RecordLayout> records;
    Span<NumberedName> keys;
    Span<NumberedName> sets;
};

}  // namespace dbrec

// The entries of the layout tables (the struct is named from the global namespace).
#define TERVIX_DBREC_FIELD(rec, member) \
    ::dbrec::FieldLayout { #member, offsetof(::rec, member), sizeof(::rec::member) }
#define TERVIX_DBREC_RECORD(rec, type) \
    ::dbrec::RecordLayout {                                           \
        #rec, type, sizeof(::rec), ::dbrec::Span<::dbrec::FieldLayout>(rec##_fields) \
    }
