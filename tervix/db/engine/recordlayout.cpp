/*
 * Compares a dictionary loaded from disk with the record structs built into the program and
 * answers in text, where an empty string means no objection. The check runs from file to schema,
 * from the schema's name to a compiled layout, then record by record and field by field, ending at
 * the first difference. Nothing is kept between calls, so each one loads the schema file again.
 */
#include "tervix/db/engine/recordlayout.h"

#include <strings.h>

#include "platform/rdm/schema.h"
#include "platform/sys/files.h"
#include "tervix/db/records/records.h"

std::string RecordLayoutMismatch(const rdm::Record& record, const dbrec::RecordLayout& layout) {
    const std::string what = record.name + " (" + std::to_string(record.type()) + ")";
    bool named = false;
    for (const rdm::Field& f : record.fields) {
        // A compound field is neither looked up nor counted as named, so a record with only such
        // fields gets just the upper size limit below.
        if (f.compound) continue;
        named = true;
        const dbrec::FieldLayout* member = nullptr;
        for (const dbrec::FieldLayout& m : layout.fields)
            if (strcasecmp(m.name, f.name.c_str()) == 0) member = &m;
        if (!member) return what + ": field " + f.name + " is unknown";
        if (static_cast<size_t>(f.offset) != member->offset || static_cast<size_t>(f.size) != member->size)
            return what + ": field " + f.name + " at " + std::to_string(f.offset) + "+" + std::to_string(f.size) +
                   ", expected " + std::to_string(member->offset) + "+" + std::to_string(member->size);
    }
    const size_t size = static_cast<size_t>(record.size);
    // With a 12-byte struct, a 10-byte record passes if it names no field and fails if it names
    // one; 16 bytes fail either way.
    if (size > layout.size || (named && size != layout.size))
        return what + ": " + std::to_string(size) + " bytes, expected " + std::to_string(layout.size);
    return std::string();
}

std::string SchemaLayoutMismatch(const rdm::Schema& schema, const dbrec::DatabaseLayout& layout) {
    for (const dbrec::RecordLayout& r : layout.records) {
        const rdm::Record* rec = schema.record(r.recordType);
        // A record type absent from this dictionary is no mismatch.
        if (!rec) continue;
        std::string why = RecordLayoutMismatch(*rec, r);
        if (!why.empty()) return why;
    }
    return std::string();
}

const dbrec::DatabaseLayout* CompiledLayoutOf(const std::string& databaseName) {
    for (const dbrec::DatabaseLayout* db : dbrec::allDatabases)
        if (strcasecmp(db->name, databaseName.c_str()) == 0) return db;
    return nullptr;
}

std::string DictionaryMismatch(const AnsiString& dbPath) {
    const AnsiString file = dbPath + ".dbd";
    try {
        const rdm::Schema schema = rdm::LoadSchemaFile(sys::ToOsPath(sys::ResolvePath(file)));
        const dbrec::DatabaseLayout* layout = CompiledLayoutOf(schema.name);
        return layout ? SchemaLayoutMismatch(schema, *layout) : std::string();
    } catch (const std::exception& e) {
        // A load failure becomes a non-empty answer, so callers refuse the database as for a
        // mismatch.
        return file.str() + ": " + e.what();
    }
}

bool DictionaryHasKey(const AnsiString& dbPath, int field) {
    try {
        const rdm::Schema schema = rdm::LoadSchemaFile(sys::ToOsPath(sys::ResolvePath(dbPath + ".dbd")));
        const rdm::Field* f = schema.field(field);
        return f && f->isKey();
    } catch (const std::exception&) {
        return false;
    }
}
