/*
 * Returns the partner search and editor requests to their empty state, resetting the inherited
 * part first and then each record's own fields.
 */
#include "tervix/modules/partner/partnerparams.h"

#include <cstring>

void PartnerKeresesFuncParams::reset() {
    DKYOperationParam::reset();
    kulcs = 0;
    std::memset(kod, 0, sizeof kod);
    std::memset(nev, 0, sizeof nev);
    std::memset(varos, 0, sizeof varos);
    csakPasszivak = false;
}

void PartnerKeszitesFuncParams::reset() {
    DKYOperationParam::reset();
    std::memset(kod, 0, sizeof kod);
    mentve = false;
}
