// The key-text collation of a session, read from its country table ("vista.ctb"). It is the
// engine's own country table, so the program's comparisons of key texts agree with the order
// the engine keeps its keys in.
#pragma once
#include "platform/sys/collation.h"
#include "platform/sys/ansistring.h"

class RDMCmp {
public:
    RDMCmp() = default;
    RDMCmp(const RDMCmp&) = delete;
    RDMCmp& operator=(const RDMCmp&) = delete;

    // Reads a country table; false when the file cannot be opened (the tables are then empty).
    bool loadCountryTable(const AnsiString& file);
    // Drops the loaded tables.
    void free() { table_.clear(); }

    // Compares two zero-terminated texts, at most n characters when n > 0; table B gives the
    // case-insensitive order, table A the exact one. Returns -1, 0 or 1. Without a loaded table
    // texts compare as CP1250 bytes, as the engine orders the keys of a task without one.
    int compare(const char* a, const char* b, int n, bool useB) const { return table_.compare(a, b, n, useB); }

    bool loaded() const { return table_.loaded(); }
    bool ignoreCase() const { return table_.ignoreCase(); }
    const sys::CountryTable& table() const { return table_; }

private:
    sys::CountryTable table_;
};
