/*
 * Puts a product search request back to empty search texts and no narrowing by item group or type.
 */
#include "tervix/modules/torzs/torzsparams.h"

#include <cstring>

void AruKeresesFuncParams::reset() {
    DKYOperationParam::reset();
    kulcs = 0;
    osszes = 0;
    std::memset(cikkszam, 0, sizeof cikkszam);
    std::memset(nev, 0, sizeof nev);
    std::memset(vonalkod, 0, sizeof vonalkod);
    std::memset(azonosito, 0, sizeof azonosito);
    cikkcsoport = 0;
    // 0 is itself an item kind, so "every type" needs a value outside the list.
    termektipus = 100;
    tiltottak = 0;
    csakTiltottak = 0;
}
