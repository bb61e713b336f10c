// The request records of the stock module's forms: the posting search, the posting editor and
// the three stock list dialogs. Header-only, so that the invoice module fills them for the stock
// front's calls without linking the stock module.
#pragma once
#include <cstdint>
#include <cstring>

#include "tervix/db/datasets/anyag/anyaglstcds.h"
#include "tervix/db/engine/dkysession.h"

// Search keys of the posting search.
constexpr int kRkKeySorszam = 15024;
constexpr int kRkKeyDatum = 15025;
constexpr int kRkKeyPartner = 15026;
constexpr int kRkKeyBizonylat = 15028;

// The posting search: its reset empties every member and keeps the select flag and the mode.
struct RaktariKonyvKeresesFuncParams : DKYOperationParam {
    RaktariKonyvKeresesFuncParams() { clear(); }
    void reset() override { clear(); }
    void clear() {
        kulcs = raktarkod = tetelszam = datum = 0;
        std::memset(bizonylatszam, 0, sizeof bizonylatszam);
        std::memset(szoveg, 0, sizeof szoveg);
        std::memset(partnerkod, 0, sizeof partnerkod);
        mozgasnem = 0;
        ertek = 0;
    }
    int32_t kulcs;         // search key (15024, 15025, 15026, 15028)
    int32_t raktarkod;     // 0: the first warehouse offered
    int32_t tetelszam;     // with 15024 the first number; -N the last N; 0 the last 50
    int32_t datum;         // YYYYMMDD, with 15025
    char bizonylatszam[16];
    char szoveg[31];       // kept empty
    char partnerkod[7];
    int32_t mozgasnem;     // 0: every movement type
    double ertek;
};

// Source kinds of a new posting.
enum RkForras { rkfNincs = 0, rkfMasolat = 1, rkfStorno = 2, rkfSzamla = 3, rkfSzallitolevel = 4 };

// The posting editor: reset gives every member 0 or empty and movement type 2.
struct RaktariKonyvKeszitesFuncParams : DKYOperationParam {
    RaktariKonyvKeszitesFuncParams() { clear(); }
    void reset() override {
        DKYOperationParam::reset();
        clear();
    }
    void clear() {
        raktarkod = tetelszam = forrasraktar = forrastetelszam = 0;
        szamlajelleg = szamlaallomany = szamlatetelszam = 0;
        szallitojelleg = szallitoallomany = szallitotetelszam = 0;
        mozgasnem = 2;
        tartalek1 = 0;
        std::memset(partnerkod, 0, sizeof partnerkod);
        std::memset(cikkszam, 0, sizeof cikkszam);
        std::memset(tartalek2, 0, sizeof tartalek2);
        forrasfajta = 0;
    }
    int32_t raktarkod, tetelszam;
    int32_t forrasraktar, forrastetelszam;
    int32_t szamlajelleg, szamlaallomany, szamlatetelszam;
    int32_t szallitojelleg, szallitoallomany, szallitotetelszam;
    int32_t mozgasnem;
    int32_t tartalek1;
    char partnerkod[7];
    char cikkszam[17];
    unsigned char tartalek2[8];
    int32_t forrasfajta;
};

// The three list dialogs: one list-parameter record each.
struct RaktarikartonListaFuncParams : DKYOperationParam {
    RaktarikartonListaFuncParams() { RaktarikartonListaFuncParams::reset(); }
    void reset() override {
        DKYOperationParam::reset();
        lista.reset();
    }
    anyaglstkartonlista_rec lista;
};

struct LeltarListaFuncParams : DKYOperationParam {
    LeltarListaFuncParams() { LeltarListaFuncParams::reset(); }
    void reset() override {
        DKYOperationParam::reset();
        lista.reset();
    }
    anyaglstleltar_rec lista;
};

struct RaktarikonyvListaFuncParams : DKYOperationParam {
    RaktarikonyvListaFuncParams() { RaktarikonyvListaFuncParams::reset(); }
    void reset() override {
        DKYOperationParam::reset();
        lista.reset();
    }
    anyaglstnaplolista_rec lista;
};
