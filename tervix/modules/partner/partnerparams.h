// The request records other modules' forms hand to the partner front. Header-only: the modules
// below the partner module (master data) fill them for the partner front's calls.
#pragma once
#include <cstring>

#include "tervix/db/engine/dkysession.h"

// The partner search (front function 0). Modes: 1 browse (nothing is searched), 2 show, 4 empty
// list, 8 or 64 search. In select mode the chosen partner's code and name come back in `kod` and
// `nev` (the code empty when nothing was chosen).
struct PartnerKeresesFuncParams : DKYOperationParam {
    PartnerKeresesFuncParams() { PartnerKeresesFuncParams::reset(); }
    // Select off, mode 1, key 0, texts and flag cleared.
    void reset() override {
        DKYOperationParam::reset();
        kulcs = 0;
        std::memset(kod, 0, sizeof kod);
        std::memset(nev, 0, sizeof nev);
        std::memset(varos, 0, sizeof varos);
        csakPasszivak = false;
    }
    int kulcs;  // 12006 code, 12011 name, 12022 town, 16001 invoice-address name,
                // 16003 invoice-address town, 2008 collection code
    char kod[7];
    char nev[31];
    char varos[21];
    bool csakPasszivak;
};

// The partner editor (front function 1). Modes: 1 browse, 4 new partner, 8 modify, 16 delete.
// On return `kod` holds the code of the partner the editor holds (empty when none) and `mentve`
// tells whether it was saved in this run.
struct PartnerKeszitesFuncParams : DKYOperationParam {
    PartnerKeszitesFuncParams() { PartnerKeszitesFuncParams::reset(); }
    // Select off, mode 1, code and saved flag cleared.
    void reset() override {
        DKYOperationParam::reset();
        std::memset(kod, 0, sizeof kod);
        mentve = false;
    }
    char kod[7];
    bool mentve;
};
