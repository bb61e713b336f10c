// The partner module "partner": its front (13 functions by index), its data module over the
// partner, parameter and system databases (parameter group 11, no defaults), its main menu,
// navigator entry 5000 and menu page "Partnerek".
#pragma once
#include "tervix/modules/common/codescreen.h"
#include "tervix/modules/common/moduleshell.h"

enum PartnerGuiFuncIndex : int {
    pfPartnerKereses = 0,
    pfPartnerKeszites = 1,
    pfBesorolasok = 2,
    pfMinositesek = 3,
    pfEDIAdatok = 4,
    pfPartnerBeallitas = 5,
    pfPartnerKarbantartas = 6,
    pfPartnerExpImp = 7,
    pfPartnerLista = 8,
    pfBesorolasLista = 9,
    pfMinositesLista = 10,
    pfEsemenyLista = 11,
    pfTelefonkonyvLista = 12,
};
constexpr int kPartnerFuncCount = 13;

class PartnerGuiModule;

class PartnerGuiFront : public ShellGuiFront {
public:
    explicit PartnerGuiFront(PartnerGuiModule* module);
    bool CallFunc(int index, void* request) override;
    // The partner search "Partner keresése" (a modal chooser for a select request).
    bool PartnerKereses(int index, void* request);
    // The partner editor "Partner" (a modal editor for a select request).
    bool PartnerKeszites(int index, void* request);
    // The partner classifications code screen "Besorolások".
    bool Besorolasok(int index, void* request);
    // "Partnerek karbantartása".
    bool Karbantartas(int index, void* request);
    // "Partner export/import".
    bool ExportImport(int index, void* request);
};

class PartnerGuiModule : public ShellGuiModule {
public:
    explicit PartnerGuiModule(const char* argument);
    ~PartnerGuiModule() override;
    PartnerGuiFront* Front() { return &front_; }
    void CloseWindows() override;

private:
    PartnerGuiFront front_;
};

const char* PartnerMsg(const char* key);

// The module's list of 16-pixel pictures (null without the module's window).
TImageList* PartnerImages16(PartnerGuiModule* module);
// Picture `index` of that list onto a picture button; nothing when the list lacks it.
void PartnerButtonImage(PartnerGuiModule* module, TButton* button, int index);

extern TCodeScreenForm* BesorolasForm;

// Registers the factory of "partner" over its stub.
void RegisterPartnerModule();
