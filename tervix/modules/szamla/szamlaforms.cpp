/*
 * Hands both windows over to the front's not-implemented notice; the request is not read.
 */
#include "tervix/modules/szamla/szamlaforms.h"

#include "tervix/modules/szamla/szamlafront.h"

void OpenFizetesimodForm(SzamlaGuiFront* front, const DKYOperationParam&) { front->NotYet(sfFizetesiModok, nullptr); }
void OpenSzamlatipusForm(SzamlaGuiFront* front, const DKYOperationParam&) { front->NotYet(sfSzamlatipusok, nullptr); }
