/*
 * Puts the request records of the posting search and the posting editor back to their blank state,
 * field by field.
 */
#include "tervix/modules/keszlet/keszletparams.h"

#include <cstring>

void RaktariKonyvKeresesFuncParams::clear() {
    kulcs = raktarkod = tetelszam = datum = 0;
    std::memset(bizonylatszam, 0, sizeof bizonylatszam);
    std::memset(szoveg, 0, sizeof szoveg);
    std::memset(partnerkod, 0, sizeof partnerkod);
    mozgasnem = 0;
    ertek = 0;
}

// Leaves the inherited members alone; reset() calls the base reset before it comes here.
void RaktariKonyvKeszitesFuncParams::clear() {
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
