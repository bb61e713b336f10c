// Steps the supervision data windows share: a dataset row copied into another quietly, and a
// request kept until the window's first show.
#pragma once
class DKYOperationParam;
class TClientDataSet;
class TDataSet;
class TDataSource;

// Copies every field of the source's current row (key fields too) into the target's current row,
// or into a new one when `append` or the target is empty, and posts; the target source's change
// handler is off meanwhile.
void CopyRowQuiet(TClientDataSet* target, TDataSource* targetSource, TDataSet* source, bool append);

// Before the window's first show the request is only kept (true: nothing more to do now).
bool KeepRequestUntilShown(bool initialized, DKYOperationParam& stored, const DKYOperationParam& request);
