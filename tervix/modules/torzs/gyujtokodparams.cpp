/*
 * Sets a request back to a blank search with no key or texts.
 */
#include "tervix/modules/torzs/gyujtokodparams.h"

#include <cstring>

void GyujtokodokFuncParams::reset() {
    DKYOperationParam::reset();
    kulcs = 0;
    tipus = 0;
    osszes = false;
    std::memset(kod, 0, sizeof kod);
    std::memset(nev, 0, sizeof nev);
}
