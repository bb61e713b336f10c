// The parsed schema of one database (the text format of docs/schema-format.md).
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace rdm {

enum class FieldType { Char, Byte, Short, Long, Float, Double, DbAddr, Binary };

// Size in bytes of one element of a type (Char and Binary: 1).
int ElementSize(FieldType type);

enum class KeyKind { None, Duplicates, Unique };

// One part of a compound key or of a sorted set's order.
struct KeyPart {
    int findex = 0;     // field index within the record
    bool desc = false;
};

struct Field {
    int findex = 0;           // index within the record
    int number = 0;           // record index * 1000 + findex
    std::string name;
    bool compound = false;    // a compound key: no bytes of its own, parts below
    FieldType type = FieldType::Binary;   // not used by compound keys
    int offset = 0;           // byte offset within the record
    int size = 0;             // bytes (compound: sum of the parts)
    int count = 1;            // array elements (<type>[<count>]); 1 for a scalar
    KeyKind key = KeyKind::None;
    bool optional = false;
    std::vector<KeyPart> parts;   // compound key parts in order
    bool isKey() const { return key != KeyKind::None; }
};

struct Record {
    std::string name;
    int index = 0;
    int size = 0;
    std::vector<Field> fields;   // in the order of the file
    int type() const { return 10000 + index; }
    const Field* field(int findex) const;
    const Field* fieldByName(std::string_view name) const;   // letter case ignored
};

enum class SetOrder { First, Last, Next, Sorted };

struct SortPart {
    std::string field;   // field name, looked up in each member record
    bool desc = false;
};

struct SetDef {
    std::string name;
    int index = 0;
    int owner = -1;                 // owner record index; -1 for a system-owned set
    SetOrder order = SetOrder::Last;
    std::vector<SortPart> sortParts;   // for Sorted
    std::vector<int> members;       // member record indexes
    int type() const { return 20000 + index; }
    bool systemOwned() const { return owner < 0; }
    bool hasMember(int recordIndex) const;
};

struct Schema {
    std::string name;
    std::vector<Record> records;   // records[i].index == i
    std::vector<SetDef> sets;      // sets[i].index == i

    const Record* record(int rectype) const;   // by record type (10000 + index); null if none
    const Record* recordByName(std::string_view name) const;
    const SetDef* set(int settype) const;      // by set type (20000 + index)
    const SetDef* setByName(std::string_view name) const;
    const Field* field(int number) const;      // by field number (index * 1000 + findex)
};

// A schema text that breaks the format: the message names the line.
class SchemaError : public std::runtime_error {
public:
    SchemaError(const std::string& message, int line)
        : std::runtime_error(message), line_(line) {}
    int line() const { return line_; }

private:
    int line_;
};

// Parses a schema text; throws SchemaError.
Schema ParseSchema(std::string_view text);
// Reads and parses a schema file; throws SchemaError (line 0 when the file cannot be read).
Schema LoadSchemaFile(const std::string& path);

}  // namespace rdm
