/*
 * Resolves the country table's path and loads the table from it.
 */
#include "tervix/db/engine/rdmcmp.h"

#include "platform/sys/files.h"

bool RDMCmp::loadCountryTable(const AnsiString& file) {
    return table_.load(sys::ResolvePath(file).str());
}
