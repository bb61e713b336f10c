// The request records other modules' forms hand to the master-data front.
#pragma once
#include "tervix/db/engine/dkysession.h"

// The product search (front function 14): the search key and its text, the narrowing filters;
// in select mode the chosen product's code comes back in `cikkszam` (empty when nothing was
// chosen). Modes: 1 browse, 4 new product, 8 search and show, 64 search and show the list alone.
struct AruKeresesFuncParams : DKYOperationParam {
    AruKeresesFuncParams() { AruKeresesFuncParams::reset(); }
    void reset() override;
    int kulcs;             // 2006 code, 2008 name, 29001 barcode, 31000 identifier
    unsigned char osszes;  // list all: an empty search text lists without a row limit
    char cikkszam[17];
    char nev[31];
    char vonalkod[20];
    char azonosito[21];    // search text of key 31000; the product form neither reads nor writes it
    int cikkcsoport;       // 0 every group
    int termektipus;       // 100 every type
    unsigned char tiltottak;
    unsigned char csakTiltottak;
};
