// The master-data module "torzs": its front (32 functions by index), its data module over the
// parameter, partner, invoice, stock and system databases (parameter group 1 with its defaults),
// its main menu, navigator entry 4000, menu page "Törzsadatok" and maintenance window.
#pragma once
#include "tervix/forms/karbantartform.h"
#include "tervix/modules/common/moduleshell.h"

enum TorzsGuiFuncIndex : int {
    tzFokonyviSzamok = 0,
    tzDevizanemek = 1,
    tzDevizaArfolyamok = 2,
    tzKamatszintek = 3,
    tzAfaKulcsok = 4,
    tzBankok = 5,
    tzMennyegysegek = 6,
    tzVTSZ = 7,
    tzFkvtipusok = 8,
    tzIranyitoszamok = 9,
    tzOrszagok = 10,
    tzGyujtokodok = 11,
    tzGyujtotipusok = 12,
    tzEsemenyek = 13,
    tzTermekKereses = 14,
    tzTermekKeszites = 15,
    tzCikkcsoportok = 16,
    tzArformak = 17,
    tzCikkcsoportArformak = 18,
    tzTermekJellemzok = 19,
    tzArgeneralas = 20,
    tzVonalkodgeneralas = 21,
    tzMennyKedvezmeny = 22,
    tzEtikettNyomt = 23,
    tzFkvszamLista = 24,
    tzGyujtokodLista = 25,
    tzArfolyamLista = 26,
    tzAfakulcsModositas = 27,
    tzTorzsParameterek = 28,
    tzTorzsKarbantartas = 29,
    tzTorzsExpImp = 30,
    tzTermekExpImp = 31,
};
constexpr int kTorzsFuncCount = 32;

class TorzsGuiModule;

class TorzsGuiFront : public ShellGuiFront {
public:
    explicit TorzsGuiFront(TorzsGuiModule* module);
    // Function `index` through the table; false for an index past it.
    bool CallFunc(int index, void* request) override;

    // The maintenance window "Törzsadatok karbantartása".
    bool TorzsKarbantartas(int index, void* request);
    // The code screens.
    bool Devizanemek(int index, void* request);
    bool DevizaArfolyamok(int index, void* request);
    bool AfaKulcsok(int index, void* request);
    bool Bankok(int index, void* request);
    bool Mennyegysegek(int index, void* request);
    bool Cikkcsoportok(int index, void* request);
    bool TermekJellemzok(int index, void* request);
    // "Termék export/import".
    bool TermekExportImport(int index, void* request);
    // The products: the search (14, select mode with a selecting request) and a new product (15).
    bool TermekKereses(int index, void* request);
    bool TermekKeszites(int index, void* request);
    // The ledger accounts (0), collector codes (11) and collector types (12).
    bool FokonyviSzamok(int index, void* request);
    bool Gyujtokodok(int index, void* request);
    bool Gyujtotipusok(int index, void* request);
    // The price forms with their group-0 rules (18) and the sale-price generation (20).
    bool CikkcsoportArformak(int index, void* request);
    bool Argeneralas(int index, void* request);

    // The ledger-account lookup: by the code, or by the name when only the name is given; true
    // with the chosen number and name when an account was chosen.
    bool SelectFkvszam(const AnsiString& code, const AnsiString& name, AnsiString& outCode, AnsiString& outName);
    // The collector-code lookup within the type (every type below 1): by the code, or by the
    // name when one is given; true with the chosen code and name when a code was chosen.
    bool SelectGyujtokod(int tipus, const AnsiString& code, const AnsiString& name, AnsiString& outCode,
                         AnsiString& outName);
};

class TorzsGuiModule : public ShellGuiModule {
public:
    explicit TorzsGuiModule(const char* argument);
    ~TorzsGuiModule() override;
    TorzsGuiFront* Front() { return &front_; }
    void CloseWindows() override;

private:
    TorzsGuiFront front_;
};

class TTermekAfakulcsFrame;

// The maintenance window of the master data: the information frame and the VAT-key change of
// the products.
class TTorzsKarbantartForm : public TKarbantartForm {
public:
    TTorzsKarbantartForm(TComponent* owner, TorzsGuiModule* module);
    TTermekAfakulcsFrame* afakulcsFrame = nullptr;
};
extern TTorzsKarbantartForm* TorzsKarbantartForm;

// Registers the factory of "torzs" over its stub.
void RegisterTorzsModule();
