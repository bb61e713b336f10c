#include "tervix/modules/felugyelet/felugyeletforms.h"

#include "tervix/db/datasets/vcldbutil.h"
#include "tervix/db/engine/dkysession.h"
#include "tervix/forms/modulebinding.h"

void CopyRowQuiet(TClientDataSet* target, TDataSource* targetSource, TDataSet* source, bool append) {
    DisableDataChange quiet(targetSource);
    if (append || target->RecordCount() == 0) target->Append();
    else target->Edit();
    CopyFieldValues(target, source, true);
    target->Post();
}

bool KeepRequestUntilShown(bool initialized, DKYOperationParam& stored, const DKYOperationParam& request) {
    if (initialized) return false;
    stored.select = request.select;
    stored.mode = request.mode;
    return true;
}
