// The function indexes of the invoice front and the request records other modules' forms hand to
// it (a search of invoices, a new document); header-only, so that a module can call the invoice
// front without linking the invoice module.
#pragma once
#include <cstdint>
#include <cstring>

#include "tervix/db/engine/dkysession.h"

// The function indexes of the front (0..54).
enum SzamlaGuiFuncIndex : int {
    sfSzamlaKereses = 0,
    sfSzamlaKeszites = 1,
    sfSzallitoLevelKereses = 2,
    sfSzallitoLevelKeszites = 3,
    sfDevizasSzamlaKereses = 4,
    sfDevizasSzamlaKeszites = 5,
    sfEgyszeruSzamlaKereses = 6,
    sfEgyszeruSzamlaKeszites = 7,
    sfEgyebbizKereses = 8,
    sfEgyebbizKeszites = 9,
    sfIsmetlodoSzamlaKereses = 10,
    sfIsmetlodoSzamlaKeszites = 11,
    sfSzamlaAllomanyok = 12,
    sfSzallitolevelAllomanyok = 13,
    sfEgyebbizAllomanyok = 14,
    // For the printing screens, 15 to 22 pair each print function with its preview at the next
    // number. Of these, 17 prints without a screen and 18 is turned into 16 before the screen
    // opens.
    sfSzamlaNyomtatas = 15,
    sfSzamlaPreview = 16,
    sfEgyszeruSzamlaNyomtatas = 17,
    sfEgyszeruSzamlaPreview = 18,
    sfSzallitolevelNyomtatas = 19,
    sfSzallitolevelPreview = 20,
    sfEgyebbizNyomtatas = 21,
    sfEgyebbizPreview = 22,
    sfBizonylatKinyomtatas = 23,
    sfBizonylatKeszites = 24,
    sfBizonylatKereses = 25,
    sfBizonylatNyomtatas = 26,
    sfBizonylatPreview = 27,
    sfGyujtoSzamlaKeszites = 28,
    sfVevoErtekeles = 29,
    sfKedvezmenyTablazat = 30,
    sfSzamlatipusok = 31,
    sfDevizasFkvszla = 32,
    sfFizetesiModok = 33,
    sfSzamlazasParameterek = 34,
    sfSzamlaLogo = 35,
    sfSzamlaKarbantartas = 36,
    sfSzamlaExportImport = 37,
    sfTetelExpImp = 38,
    sfKedvezmenyExpImp = 39,
    sfNavExport = 40,
    sfSzamlaVevoLista = 41,
    // The list dialog's number is computed by subtracting this value, so this and the next two
    // entries must keep their order without gaps.
    sfSzamlaTetelesLista = 42,
    sfSzallitolevelTetelesLista = 43,
    sfEgyebbizTetelesLista = 44,
    sfSzamlaAfaLista = 45,
    sfSzamlaKontirLista = 46,
    sfTetelOsszesitok = 47,
    sfAruOsszesitok = 48,
    sfTetelkodLista = 49,
    sfEladasOsszesitoLista = 50,
    sfKeszletcsokkentesEllenorzes = 51,
    sfBankiAtutalasLista = 52,
    sfTermekdijLista = 53,
    sfPenzugyiEllenorzes = 54,
};
// One more than the last index (54 + 1 = 55), so it has to grow when a function is added at the
// end.
constexpr int kSzamlaFuncCount = 55;

struct SzamlaKeresesFuncParams : DKYOperationParam {
    // The qualified name calls this struct's own reset without virtual dispatch, so a new record
    // starts in the same state that a later reset restores.
    SzamlaKeresesFuncParams() { SzamlaKeresesFuncParams::reset(); }
    void reset() override {
        // The base part goes first, so that the values set below are the ones that stay.
        DKYOperationParam::reset();
        kulcsmezo = 0;
        allomanyjelleg = allomanykod = tetelszam = 0;
        tombtipus = 0;
        egyeb = 0;
        // Here sizeof gives the full 256 bytes because sorszamok is an array member. Were it
        // changed to a pointer, only a pointer's size would be cleared.
        std::memset(sorszamok, 0, sizeof sorszamok);
        datumtol = datumig = 0;
        std::memset(vevokod, 0, sizeof vevokod);
        std::memset(vevonev, 0, sizeof vevonev);
        std::memset(ugynokkod, 0, sizeof ugynokkod);
        ertek = 0;
        szamlatipus = 0;
    }
    // The fields have no initialisers of their own and get their first values from reset. A field
    // added here must be added there too, or it starts out indeterminate.
    int kulcsmezo;
    // In a serial pick tetelszam works both ways: it carries in the serial the field holds and
    // brings back the chosen one, with 0 or less meaning that none was chosen.
    int32_t allomanyjelleg, allomanykod, tetelszam;
    int tombtipus;
    int egyeb;
    char sorszamok[256];
    int32_t datumtol, datumig;
    char vevokod[8];
    char vevonev[32];
    char ugynokkod[8];
    double ertek;
    int szamlatipus;
};

// Follows the same scheme as the search record: the constructor runs reset, and reset gives each
// field its start value.
struct SzamlaKeszitesFuncParams : DKYOperationParam {
    SzamlaKeszitesFuncParams() { SzamlaKeszitesFuncParams::reset(); }
    void reset() override {
        DKYOperationParam::reset();
        allomanyjelleg = allomanykod = tetelszam = 0;
        forrasjelleg = forraskod = forrastetelszam = 0;
        std::memset(szoveg, 0, sizeof szoveg);
        raktarkod = bizonylatszam = 0;
        // Not every default is zero: this starts at 1 and tombtipus at 2, whereas tombtipus in the
        // search record starts at 0. Clearing the whole record with zeros would therefore not
        // equal a reset.
        nyomtatasmodkod = 1;
        tombtipus = 2;
        devizas = 0;
        std::memset(vevokod, 0, sizeof vevokod);
        std::memset(vevonev, 0, sizeof vevonev);
        forrasfajta = 0;
    }
    int32_t allomanyjelleg, allomanykod, tetelszam;
    // Repeats the kind, code and serial triple above for a source document. All three are zero
    // after a reset, so a caller sets them together.
    int32_t forrasjelleg, forraskod, forrastetelszam;
    char szoveg[256];
    int32_t raktarkod, bizonylatszam;
    int nyomtatasmodkod;
    int tombtipus;
    unsigned char devizas;
    char vevokod[8];
    char vevonev[32];
    int forrasfajta;
};
