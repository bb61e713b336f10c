// The openers of the invoice module's own windows: one instance per window (per window kind for
// the pads), shown and brought to the front on a second call, created maximized with the main
// window as owner otherwise, and given the request.
#pragma once
#include "tervix/db/engine/dkysession.h"

class SzamlaGuiFront;
struct SzamlaallomanyKeresesFuncParams;

// Window kind 0 invoice pads, 1 delivery-note pads, 2 other-document pads.
void OpenSzamlaAllomanyForm(SzamlaGuiFront* front, int windowKind, const SzamlaallomanyKeresesFuncParams& request);
void OpenFizetesimodForm(SzamlaGuiFront* front, const DKYOperationParam& request);
void OpenSzamlatipusForm(SzamlaGuiFront* front, const DKYOperationParam& request);
// The tax-authority invoice data export screen (one instance).
void OpenNGMSzamlaExpForm(SzamlaGuiFront* front);
