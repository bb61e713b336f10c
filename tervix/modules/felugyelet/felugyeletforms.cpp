/*
 * Helpers for the data windows: a row copy that keeps the target's change handler silent, the
 * dispatch of a window request by its mode, and the choice of the next record id.
 */
#include "tervix/modules/felugyelet/felugyeletforms.h"

#include "tervix/db/datasets/vcldbutil.h"
#include "tervix/db/engine/dbwriters.h"
#include "tervix/db/engine/dkysession.h"
#include "tervix/forms/modulebinding.h"

void CopyRowQuiet(TClientDataSet* target, TDataSource* targetSource, TDataSet* source, bool append) {
    // Held until the function returns, so the Post below is covered too.
    DisableDataChange quiet(targetSource);
    if (append || target->RecordCount() == 0) target->Append();
    else target->Edit();
    CopyFieldValues(target, source, true);
    target->Post();
}

bool RunWindowRequest(bool initialized, DKYOperationParam& stored, const DKYOperationParam* request,
                      const std::function<void()>& startNew, const std::function<void()>& reload) {
    if (!request) return true;
    // Only select and mode are kept; neither callback runs yet.
    if (!initialized) {
        stored.select = request->select;
        stored.mode = request->mode;
    } else if (request->mode == 4) {
        startNew();
    } else if (request->mode != 1) {
        reload();
    }
    return true;
}

int NextRecordId(RDMDb* db, int keyField, int recordType) {
    int32_t last = 0;
    // A last key of 41 gives 42.
    return db && ReadLastKey(&last, keyField, recordType, true, db) == 0 ? last + 1 : 1;
}
