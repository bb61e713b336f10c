/*
 * Runs a step on the current row or on every row; each row's edit scope closes before Next moves
 * on.
 */
#include "tervix/db/datasets/anyag/rowmodes.h"

#include "tervix/db/datasets/vcldbutil.h"

void ForRowsOfMode(TDataSet* dataSet, int mode, const std::function<void()>& step) {
    if (!dataSet) return;
    if (!ModeWalksAllRows(mode)) {
        step();
        return;
    }
    for (dataSet->First(); !dataSet->Eof(); dataSet->Next()) {
        LocalCdsEdit edit(dataSet);
        step();
    }
}
