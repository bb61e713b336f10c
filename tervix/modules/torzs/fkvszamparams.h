// The request of the ledger-account function of the master-data front (function 0): search key
// and texts and the list-all flag; in select mode the chosen account's number and name come back
// (an empty number when nothing was chosen).
#pragma once
#include "tervix/db/engine/dkysession.h"

struct FkvszamokFuncParams : DKYOperationParam {
    FkvszamokFuncParams() { FkvszamokFuncParams::reset(); }
    // Key, flag, texts and the spare number cleared; the select flag and the mode stay.
    void reset() override;
    int kulcs;    // 6006 by number, 6007 by name
    bool osszes;  // list every account
    char kod[7];  // the account number
    char nev[31];
    int tartalek;  // not read by the window
};
