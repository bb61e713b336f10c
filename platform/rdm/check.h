// The consistency check of one database's store file, as the engine keeps it: the file's own
// integrity, every record against its schema layout, every key entry against its record and
// back, every set row against its member and owner.
#pragma once

#include <string>
#include <vector>

namespace rdm {

// Checks the database at base (its path without extension, as d_open takes it; the schema file
// "<base>.dbd" lies beside it) without writing anything. ctbFolder: the folder of the country
// table "vista.ctb" the installation orders its texts by (empty: none); the order the keys were
// built with is checked against it. Each fault found is one line of findings (plain English
// text, no line breaks). Statuses: S_OKAY when the check ran (findings may be empty or not),
// S_INVDB when the schema cannot be read, S_NOFILE when the store file is missing or no
// database, S_NOTIMPLEMENTED when the databases are kept on a database server.
int CheckDatabase(const std::string& base, const std::string& ctbFolder, std::vector<std::string>& findings);

}  // namespace rdm
