/*
 * Clears the ledger-account request for reuse, leaving mode and select for the caller to set.
 */
#include "tervix/modules/torzs/fkvszamparams.h"

#include <cstring>

void FkvszamokFuncParams::reset() {
    kulcs = 0;
    osszes = false;
    std::memset(kod, 0, sizeof kod);
    std::memset(nev, 0, sizeof nev);
    tartalek = 0;
}
