// The requests of the finance front's settlement functions: the settlement search (function 27)
// and the invoice settlement (function 28).
#pragma once
#include <cstdint>
#include <cstring>

#include "tervix/db/engine/dkysession.h"

// The search: key 30 item number (negative: counted from the end), 32 customer code, 35 document
// number, 37 issue date; in select mode the chosen row's document and invoice keys come back.
struct KiegyenlitesKeresesFuncParams : DKYOperationParam {
    KiegyenlitesKeresesFuncParams() { KiegyenlitesKeresesFuncParams::reset(); }
    void reset() override {
        DKYOperationParam::reset();
        kulcs = bizjelleg = allomany = tetelszam = 0;
        kiallitva = 0;
        std::memset(vevokod, 0, sizeof vevokod);
        std::memset(szoveg, 0, sizeof szoveg);
        std::memset(bizonylatszam, 0, sizeof bizonylatszam);
        egyeb = 0;
        szamlajelleg = szamlaallomany = szamlasorszam = 0;
    }
    int kulcs;
    int bizjelleg, allomany, tetelszam;
    int32_t kiallitva;  // YYYYMMDD
    char vevokod[7];
    char szoveg[31];
    char bizonylatszam[22];
    int egyeb;
    int szamlajelleg, szamlaallomany, szamlasorszam;
};

// The invoice settlement: mode 4 a new settlement of the invoice, 8 the invoice with its
// settlements.
struct KiegyenlitesKeszitesFuncParams : DKYOperationParam {
    KiegyenlitesKeszitesFuncParams() { KiegyenlitesKeszitesFuncParams::reset(); }
    void reset() override {
        DKYOperationParam::reset();
        tartalek1 = tartalek2 = tartalek3 = 0;
        szamlajelleg = szamlaallomany = szamlasorszam = 0;
    }
    int tartalek1, tartalek2, tartalek3;  // not read
    int szamlajelleg, szamlaallomany, szamlasorszam;
};
