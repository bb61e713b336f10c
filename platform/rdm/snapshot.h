// A consistent copy of one database while other tasks and processes may read and write it.
#pragma once

#include <string>

namespace rdm {

// Writes the store file of a database (base: its path without extension, as d_open takes it)
// into target (a file path in the same form; replaced): one committed state of the database,
// read under the file's shared lock while other connections keep using it. A commit under way
// is waited for up to waitMillis. The copy is not synced to the disk (a working copy, not a
// durable one). On a failure target is removed and detail says why.
// Statuses: S_OKAY; S_NOFILE when the database's file cannot be opened or is no database;
// S_UNAVAIL when writers kept it busy past the wait; S_WRITE when target cannot be written;
// S_NOTIMPLEMENTED when the databases are kept on a database server.
int SnapshotDatabase(const std::string& base, const std::string& target, int waitMillis, std::string& detail);

}  // namespace rdm
