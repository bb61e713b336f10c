// The stock module "keszlet": its front (24 functions by index), its data module over the stock,
// parameter, partner, invoice and system databases (parameter group 7 with its eight defaults),
// its main menu, navigator entry, menu page "Készletek" and maintenance window.
#pragma once
#include "tervix/forms/karbantartform.h"
#include "tervix/modules/common/moduleshell.h"
#include "tervix/modules/keszlet/mozgasnemform.h"

class TRkonyvKarbanFrame;
class TRKonyvtetelJavitasFrame;
class TSzamlakRaktariKonyvFrame;

enum KeszletGuiFuncIndex : int {
    kfRaktariKonyvKereses = 0,
    kfRaktariKonyvKeszites = 1,
    kfRaktarak = 2,
    kfLeltarFelvetel = 3,
    kfMozgasnem = 4,
    kfKeszletertekSzamitas = 5,
    kfMinimumSzamitas = 6,
    kfFkvtipusHozzarendeles = 7,
    kfRaktariKonyvParameterek = 8,
    kfKeszletKarbantartas = 9,
    kfRaktariKonyvKarbantartas = 10,
    kfKeszletExportImport = 11,
    kfKonyvelesExpImp = 12,
    kfRaktariKonyvLista = 13,
    kfKartonLista = 14,
    kfLeltarLista = 15,
    kfHalmozasLista = 16,
    kfRaktariKonyvGyujtoLista = 17,
    kfRaktariKonyvPartnerLista = 18,
    kfEladasOsszesito = 19,
    kfRaktariKonyvTermekLista = 20,
    kfFoglalasLista = 21,
    kfForgasiLista = 22,
    kfInkurrensLista = 23,
};
constexpr int kKeszletFuncCount = 24;

class KeszletGuiModule;

class KeszletGuiFront : public ShellGuiFront {
public:
    explicit KeszletGuiFront(KeszletGuiModule* module);
    bool CallFunc(int index, void* request) override;
    // The warehouses "Raktárak".
    bool Raktarak(int index, void* request);
    // The movement types "Mozgásnemek".
    bool Mozgasnem(int index, void* request);
    // The maintenance window "Raktári könyvelés karbantartása".
    bool RaktariKonyvKarbantartas(int index, void* request);
    // The posting search "Raktári könyvelések" and the posting editor "Raktári könyvelés".
    bool RaktariKonyvKereses(int index, void* request);
    bool RaktariKonyvKeszites(int index, void* request);
    // The list dialogs of the posting journal, the stock card and the inventory.
    bool RaktariKonyvLista(int index, void* request);
    bool KartonLista(int index, void* request);
    bool LeltarLista(int index, void* request);
};

class KeszletGuiModule : public ShellGuiModule {
public:
    explicit KeszletGuiModule(const char* argument);
    ~KeszletGuiModule() override;
    KeszletGuiFront* Front() { return &front_; }
    void CloseWindows() override;

private:
    KeszletGuiFront front_;
};

// The stock maintenance window: the information frame and the stock maintenance frames.
class TKeszletKarbantartForm : public TKarbantartForm {
public:
    TKeszletKarbantartForm(TComponent* owner, KeszletGuiModule* module);
    TMozgasnemKarbanFrame* mozgasnemKarban;
    TRkonyvKarbanFrame* rkonyvKarban = nullptr;
    TRKonyvtetelJavitasFrame* rkonyvtetelJavitas = nullptr;  // only with the database editor switch
    TSzamlakRaktariKonyvFrame* szamlakRaktariKonyv = nullptr;
};
extern TKeszletKarbantartForm* KeszletKarbantartForm;

const char* KeszletMsg(const char* key);

// Registers the factory of "keszlet" over its stub.
void RegisterKeszletModule();
