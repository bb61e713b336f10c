// The finance module "penzugy": its front (51 functions by index; the settlement search and the
// invoice settlement have a body), its data module over the finance, invoice, parameter, partner
// and system databases (parameter group 2 with its seventeen defaults), its main menu, navigator
// entry 8000 and menu page "Pénzügy".
#pragma once
#include "tervix/modules/common/moduleshell.h"

enum PenzugyGuiFuncIndex : int {
    pzPenztarKereses = 0,
    pzPenztarKeszites = 1,
    pzBankKereses = 2,
    pzBankKeszites = 3,
    pzVevoSzamlaKereses = 4,
    pzVevoSzamlaKeszites = 5,
    pzSzallitoSzamlaKereses = 6,
    pzSzallitoSzamlaKeszites = 7,
    pzIgazolandoKereses = 8,
    pzIgazolandoKeszites = 9,
    pzFolyoszamlaKereses = 10,
    pzFolyoszamlaKeszites = 11,
    pzPenzugyiAllomanyok = 12,
    pzPenztarAllomanyok = 13,
    pzBankAllomanyok = 14,
    pzVevoAllomanyok = 15,
    pzSzallitoAllomanyok = 16,
    pzFokonyviFeladas = 17,
    pzAfatipusok = 18,
    pzDevizasSzamlak = 19,
    pzPenzugyParameterek = 20,
    pzABEVOsszerendelesek = 21,
    pzGazdasagiEsemenyek = 22,
    pzEvnyitas = 23,
    pzPuLogo = 24,
    pzPenzugyBizonylatKereses = 25,
    pzPenzugyBizonylatKeszites = 26,
    pzKiegyenlitesKereses = 27,
    pzKiegyenlitesKeszites = 28,
    pzPenzugyKarbantartas = 29,
    pzPenzugyExpImp = 30,
    pzPenzugyTetelExpImp = 31,
    pzVevoOsszesites = 34,
    pzSzallitoOsszesites = 35,
    pzLikviditasiMerleg = 36,
    pzPuPartnerLista = 37,
    pzPuSorszamLista = 38,
    pzPenzugyAfaLista = 39,
    pzLejartSzamlaLista = 40,
    pzKesedelmiKamatLista = 41,
    pzAtutalasLista = 42,
    pzArfolyamErtekelesLista = 43,
    pzKintlevosegLista = 44,
    pzIgazolandoSzamlakLista = 45,
    pzPenztarJelentes = 46,
    pzPenztarForgalom = 47,
    pzPuGyujtokodLista = 48,
    pzPuGykodPartnerLista = 49,
    pzKontirozasiLista = 50,
};
constexpr int kPenzugyFuncCount = 51;

class PenzugyGuiModule;

class PenzugyGuiFront : public ShellGuiFront {
public:
    explicit PenzugyGuiFront(PenzugyGuiModule* module);
    bool CallFunc(int index, void* request) override;
    // The settlement search (27) and the invoice settlement (28).
    bool KiegyenlitesKereses(int index, void* request);
    bool KiegyenlitesKeszites(int index, void* request);
};

class PenzugyGuiModule : public ShellGuiModule {
public:
    explicit PenzugyGuiModule(const char* argument);
    ~PenzugyGuiModule() override;
    PenzugyGuiFront* Front() { return &front_; }
    void CloseWindows() override;

private:
    PenzugyGuiFront front_;
};

const char* PenzugyMsg(const char* key);

// Registers the factory of "penzugy" over its stub.
void RegisterPenzugyModule();
