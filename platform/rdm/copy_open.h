// The copy of a database that a task holds open into the embedded files: what the task reads of
// it, written as a database of its own elsewhere.
#pragma once

#include <functional>
#include <string>

#include "platform/rdm/copy.h"
#include "platform/rdm/rdm.h"

namespace rdm {

// Copies the database srcDb open in src (whatever its store; d_open's 0, d_iopen's 1, 2, ...) into the embedded files at
// targetBase (its path without extension; its schema file "<targetBase>.dbd", the same as the
// source's, must lie there; a store file there is made anew): every record at its address, the
// stored optional keys, the set memberships in their order, in one transaction of the target.
// The copy holds what src reads: a src that reads in a snapshot (rdm_snapshot, the server) gets
// one committed state, the one of the snapshot's start, while other tasks go on writing; one
// that holds the database's write byte (a write lock taken in a transaction) gets one while
// other tasks wait to write. ctbFolder: the folder of the country table the keys follow (empty:
// none). progress (when given) gets the name of each record type and set before it is read.
// Statuses are the engine's; failures go to result.problems.
int CopyOpenDatabase(RDM_TASK src, const std::string& targetBase, const std::string& ctbFolder, CopyResult& result,
                     const std::function<void(const std::string&)>& progress = {}, int srcDb = 0);

}  // namespace rdm
