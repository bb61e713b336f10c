// The published interface of the invoice module: the 55 front functions that open its screens,
// the dispatch table CallFunc uses, and the parameter records that travel with the calls.
#pragma once
#include <cstdint>
#include <functional>

#include "tervix/db/datasets/szamla/szlalstcds.h"
#include "tervix/db/engine/dkysession.h"
#include "tervix/framework/services/uimodel.h"
#include "tervix/modules/szamla/szamlaparams.h"

class TComponent;
class TSzamlaDMod;
class SzamlaGuiModule;
class ModuleManager;


// What a front function does while its screen is not built: 0 does nothing, 1 shows the
// not-implemented warning, 2 opens a screen of this module.
enum SzamlaFuncKind { sfkNothing = 0, sfkLater = 1, sfkScreen = 2 };
SzamlaFuncKind SzamlaFuncKindOf(int index);
// The caption key of a function index (row i of the message table up to 39, row i - 1 from 41;
// null for 40 and outside 0..54).
const char* SzamlaCaptionKey(int index);

// ---- parameter records ----

struct SzamlaallomanyKeresesFuncParams : DKYOperationParam {
    SzamlaallomanyKeresesFuncParams() { SzamlaallomanyKeresesFuncParams::reset(); }
    void reset() override;
    int32_t allomanyjelleg, allomanykod;
    int tombtipus;  // 0: every type
};

struct SzamlaNyomtatasFuncParams : DKYOperationParam {
    SzamlaNyomtatasFuncParams() { SzamlaNyomtatasFuncParams::reset(); }
    void reset() override;
    szlalstszamla_rec lista;
    int raktarikonyveles;
    int negativkeszlet;
    int penzugyikonyveles;
    int egyeb;
    // Set by the print procedure: 0 printed, 1 refused, 2 failed (SzamlaPrintResult).
    int eredmeny;
    // The invoice (pad kind, pad code, serial) before which the caller has just found every
    // invoice of its pad printed (serial 0: none). Printed marks are never taken back, so a print
    // of that pad from that serial on needs not read the pad's last printed invoice again.
    int32_t elozokNyomtatvaJelleg, elozokNyomtatvaKod, elozokNyomtatvaTetelszam;
    bool earlierPrinted(int32_t jelleg, int32_t kod, int32_t tetelszam) const {
        return elozokNyomtatvaTetelszam > 0 && elozokNyomtatvaJelleg == jelleg && elozokNyomtatvaKod == kod &&
               elozokNyomtatvaTetelszam == tetelszam;
    }
};

struct SzamlaListaFuncParams : DKYOperationParam {
    SzamlaListaFuncParams() { SzamlaListaFuncParams::reset(); }
    void reset() override;
    szlalstszamlalista_rec lista;
};

struct AFAListaFuncParams : DKYOperationParam {
    AFAListaFuncParams() { AFAListaFuncParams::reset(); }
    void reset() override;
    szlalstafalista_rec lista;
};

struct SzamlaVevoListaFuncParams : DKYOperationParam {
    SzamlaVevoListaFuncParams() { SzamlaVevoListaFuncParams::reset(); }
    void reset() override;
    char vevokodtol[8];
    char vevokodig[8];
    int32_t datumtol, datumig;
    bool csaknyitott;
    char tombok[601];  // the pad selection text, at most 600 characters
};

struct SzamlaLogoFuncParams : DKYOperationParam {
    SzamlaLogoFuncParams() { SzamlaLogoFuncParams::reset(); }
    // Clears the payload only; the select flag and the mode stay.
    void reset() override;
    int32_t cegkod;
    int32_t aktiv;
    char fajl[260];
};

// The issuing function the dispatcher runs for a function number and its request (or none).
int SzamlaBizonylatFunction(int function, const void* argument);

// ---- the front ----

class SzamlaGuiFrontBase : public UIModulePublics {
public:
    int getVersion() override { return 62; }
    virtual int Reserved1() { return 0; }
    virtual int Reserved2() { return 0; }
};

class SzamlaGuiFront : public SzamlaGuiFrontBase {
public:
    explicit SzamlaGuiFront(SzamlaGuiModule* module) : module_(module) {}
    ~SzamlaGuiFront() override;
    // Finds the function through the dispatch table and runs it; false when no entry holds the
    // index (55 and above).
    bool CallFunc(int index, void* argument) override;

    // Opens the data module with the owner and the context; true at once when it is open.
    bool Connect(TComponent* owner, const UIModuleShared& context);
    // Closes and deletes the data module. The module's windows never keep its address: they ask
    // the front for it at every use and refuse their work while it is gone.
    void Disconnect();
    TSzamlaDMod* GetDMod() const { return dmod_; }
    SzamlaGuiModule* Module() const { return module_; }
    TComponent* Owner() const { return owner_; }
    const UIModuleShared& Shared() const { return context_; }

    // The master-data module's ledger-account selection: (the account's number, the name shown
    // beside it, out number, out name) -> true when the user chose an account. Set by the
    // binding to the master-data module; empty while that module offers none (nothing is chosen).
    std::function<bool(const AnsiString&, const AnsiString&, AnsiString&, AnsiString&)> selectLedgerAccount;

    // The front functions in index order (one member per index; a kind argument where noted).
    template <int I>
    bool Func(int index, void* argument);

    // The screens of this module.
    bool SzamlaAllomanyok(int index, void* argument);
    bool SzallitolevelAllomanyok(int index, void* argument);
    bool EgyebbizAllomanyok(int index, void* argument);
    bool Szamlatipusok(int index, void* argument);
    bool FizetesiModok(int index, void* argument);
    // The tax-authority invoice data export (the invoice search's right).
    bool NavExport(int index, void* argument);
    // The invoice searches (functions 0, 2, 4, 6, 8 and 25 by the caller's index).
    bool SzamlaKeresesek(int function, int index, void* argument);
    bool SzamlaVevoLista(int index, void* argument);
    bool SzamlaKarbantartas(int index, void* argument);
    // The issuing functions 1, 3, 5, 7, 9 (by index) and their dispatcher (by function number).
    bool BizonylatKeszitese(int index, void* argument);
    bool BizonylatKeszites(int function, void* argument);
    // Printing (szamlanyomtatasfront.cpp): the printing screens 15, 16, 18 to 22, the simplified
    // invoice's print 17, the print procedure 23, print and preview by function index 26 and 27
    // (through CallFunc the index is 26 or 27 itself, which does nothing), the logo set-up 35,
    // the invoice lists 42 to 44 and the VAT list 45.
    bool SzamlaNyomtatasok(int index, void* argument);
    bool EgyszeruSzamlaNyomtatas(int index, void* argument);
    bool BizonylatKinyomtatas(int index, void* argument);
    bool BizonylatNyomtatas(int function, void* argument);
    bool BizonylatPreview(int function, void* argument);
    bool SzamlaLogo(int index, void* argument);
    bool SzamlaListak(int index, void* argument);
    bool AfaLista(int index, void* argument);
    // A screen a later version builds: the not-implemented warning naming the function.
    bool NotYet(int index, void* argument);
    bool Nothing(int, void*) { return true; }
    // The front another module published under its module id (108 finance, 111 stock), or null
    // while that module is not running.
    UIModulePublics* ModuleFront(int moduleId) const;

private:
    bool openPads(int windowKind, void* argument);
    // The rights check (level 8 for the module index), a selection request ignored, the opener.
    bool openCodeForm(int moduleIndex, void* argument, void (*open)(SzamlaGuiFront*, const DKYOperationParam&));
    SzamlaGuiModule* module_;
    TComponent* owner_ = nullptr;
    ModuleManager* host_ = nullptr;
    TSzamlaDMod* dmod_ = nullptr;
    UIModuleShared context_;
};
