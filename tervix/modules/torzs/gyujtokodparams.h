// The request of the collector-code function of the master-data front (function 11): search
// key and texts, the collector-code type and the list-all flag; in select mode the chosen code,
// name and type come back (an empty code when nothing was chosen).
#pragma once
#include "tervix/db/engine/dkysession.h"

struct GyujtokodokFuncParams : DKYOperationParam {
    GyujtokodokFuncParams() { GyujtokodokFuncParams::reset(); }
    void reset() override;
    int kulcs;    // 2007 code over every type, 2008 name, 2009 code within the type, 2010 name within it
    int tipus;    // collector-code type, 0 every type
    bool osszes;  // list every code of the type
    char kod[7];
    char nev[31];
};
