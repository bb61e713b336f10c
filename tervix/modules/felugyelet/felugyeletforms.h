// Steps the supervision data windows share: a dataset row copied into another quietly, and a
// request kept until the window's first show.
#pragma once
#include <functional>

class DKYOperationParam;
class RDMDb;
class TClientDataSet;
class TDataSet;
class TDataSource;

// Copies every field of the source's current row (key fields too) into the target's current row,
// or into a new one when `append` or the target is empty, and posts; the target source's change
// handler is off meanwhile.
void CopyRowQuiet(TClientDataSet* target, TDataSource* targetSource, TDataSet* source, bool append);

// Runs a window's request: before its first show the request is only kept in `stored`; mode 1
// does nothing, mode 4 runs `startNew`, any other mode `reload`. True.
bool RunWindowRequest(bool initialized, DKYOperationParam& stored, const DKYOperationParam* request,
                      const std::function<void()>& startNew, const std::function<void()>& reload);

// The id of a new record: the last value of the key field (read under a read lock) + 1, or 1
// when there is none or no database.
int NextRecordId(RDMDb* db, int keyField, int recordType);
