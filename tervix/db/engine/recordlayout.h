// The record layouts a database's dictionary (its schema file, which travels with the data in
// backups and converted folders) gives the record types the program reads into its structs:
// a dictionary that lays a record out otherwise is refused before anything is read with it.
#pragma once
#include <string>

#include "platform/sys/ansistring.h"

namespace rdm {
struct Record;
struct Schema;
}  // namespace rdm
namespace dbrec {
struct RecordLayout;
struct DatabaseLayout;
}  // namespace dbrec

// "" when the dictionary's record agrees with the struct: not longer than the struct, as long
// when it names any field, each named field at its member's offset and size. Else what differs.
std::string RecordLayoutMismatch(const rdm::Record& record, const dbrec::RecordLayout& layout);
// The first disagreement of a record type of `layout` that the schema defines ("" none).
std::string SchemaLayoutMismatch(const rdm::Schema& schema, const dbrec::DatabaseLayout& layout);
// The program's layouts of a database by its dictionary's name; null when it has none.
const dbrec::DatabaseLayout* CompiledLayoutOf(const std::string& databaseName);
// The schema file of a database named as the engine opens it (the path without ".dbd"), checked
// against the program's layouts of its database: "" when it agrees or the program has none,
// else what differs (also when the file cannot be read).
std::string DictionaryMismatch(const AnsiString& dbPath);
// Whether the schema file of a database named as the engine opens it declares the field a key
// (false also when the file cannot be read).
bool DictionaryHasKey(const AnsiString& dbPath, int field);
