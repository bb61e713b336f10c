// The supervision module "felugyelet": the module object, its published front (19 functions, each
// opening one administration window, and the program defaults) and its registration. The central
// module reaches the functions through the front by module id 103; the module builds a main-menu
// entry and a navigator node only in product variant 7.
#pragma once
#include "tervix/forms/central/programmodule.h"
#include "tervix/framework/services/publicfuncoper.h"
#include "tervix/framework/services/uimodel.h"

class FelugyeletGuiModule;
class TFelugyeletDMod;
class TComponent;

// The front's function indexes.
enum FelugyeletFuncIndex : int {
    ffCegek = 0,
    ffFelhasznalok = 2,
    ffJogosultsagok = 3,
    ffParameterek = 4,
    ffNyomtatok = 5,
    ffTestreszabas = 6,
    ffJelszo = 7,
    ffBackup = 8,
    ffTavfelugyelet = 10,
    ffProgramUpdate = 11,
    ffNimbrelImportDBW = 13,
    ffLightConv = 15,
    ffUpgradeV6 = 16,
    ffRendszerKarbantartas = 17,
    ffCegvalasztas = 18,
    ffSetProgramDefs = 24,
};
constexpr int kFelugyeletFuncCount = 19;

class FelugyeletGuiFrontBase : public UIModulePublics {
public:
    int getVersion() override { return 62; }
    virtual int Reserved1() { return 0; }
    virtual bool Cegek(int index, void* request) = 0;
    virtual bool Func1(int index, void* request) = 0;
    virtual bool Felhasznalok(int index, void* request) = 0;
    virtual bool Jogosultsagok(int index, void* request) = 0;
    virtual bool Parameterek(int index, void* request) = 0;
    virtual bool Nyomtatok(int index, void* request) = 0;
    virtual bool Testreszabas(int index, void* request) = 0;
    virtual bool Jelszo(int index, void* request) = 0;
    virtual bool Backup(int index, void* request) = 0;
    virtual bool Func9(int index, void* request) = 0;
    virtual bool Tavfelugyelet(int index, void* request) = 0;
    virtual bool ProgramUpdate(int index, void* request) = 0;
    virtual bool Func12(int index, void* request) = 0;
    virtual bool NimbrelImportDBW(int index, void* request) = 0;
    virtual bool Func14(int index, void* request) = 0;
    virtual bool LightConv(int index, void* request) = 0;
    virtual bool UpgradeV6(int index, void* request) = 0;
    virtual bool RendszerKarbantartas(int index, void* request) = 0;
    virtual bool Cegvalasztas(int index, void* request) = 0;
    virtual int Reserved19() { return 0; }
    virtual int Reserved20() { return 0; }
    virtual int Reserved21() { return 0; }
    virtual int Reserved22() { return 0; }
    virtual int Reserved23() { return 0; }
    virtual bool SetProgramDefs(const char* printerName) = 0;
};

class FelugyeletGuiFront : public FelugyeletGuiFrontBase {
public:
    explicit FelugyeletGuiFront(FelugyeletGuiModule* module) : module_(module) {}
    ~FelugyeletGuiFront() override;

    // Functions 0 to 18 by the table (the request is a DKYOperationParam or null); 24 writes the
    // program defaults with the argument as the printer name. Any other index does nothing: false.
    bool CallFunc(int index, void* argument) override;

    bool Cegek(int index, void* request) override;
    bool Func1(int, void*) override { return true; }
    bool Felhasznalok(int index, void* request) override;
    bool Jogosultsagok(int index, void* request) override { return notImplemented(index, request); }
    bool Parameterek(int index, void* request) override;
    bool Nyomtatok(int index, void* request) override { return notImplemented(index, request); }
    bool Testreszabas(int index, void* request) override { return notImplemented(index, request); }
    bool Jelszo(int index, void* request) override;
    bool Backup(int index, void* request) override;
    bool Func9(int, void*) override { return true; }
    bool Tavfelugyelet(int index, void* request) override { return notImplemented(index, request); }
    bool ProgramUpdate(int index, void* request) override { return notImplemented(index, request); }
    bool Func12(int, void*) override { return true; }
    bool NimbrelImportDBW(int, void*) override { return true; }
    bool Func14(int, void*) override { return true; }
    bool LightConv(int index, void* request) override;
    bool UpgradeV6(int index, void* request) override;
    bool RendszerKarbantartas(int index, void* request) override;
    bool Cegvalasztas(int, void*) override { return true; }
    // Program defaults at start-up: system parameter 1 becomes the printer name when it is empty
    // or "rendszer" (any letter case); the registered-user record gets the installation's number
    // and name, in the transaction "setProgramDefs" under a write lock on it. False when the
    // transaction cannot begin or the lock is refused (nothing written).
    bool SetProgramDefs(const char* printerName) override;

    // The data module: made and attached once (owner: the main window); released on request.
    bool CreateDMod(TComponent* owner, const UIModuleShared& context);
    void ReleaseDMod();
    TFelugyeletDMod* GetDMod() const { return dmod_; }
    TComponent* Owner() const { return owner_; }
    FelugyeletGuiModule* Module() const { return module_; }

    // The password window over the data module; `initial`: the administrator's first login with
    // the initial password, where only a stored new password lets the program go on. The modal
    // result is returned.
    int RunJelszoForm(bool initial);

private:
    bool notImplemented(int index, void* request);
    FelugyeletGuiModule* module_;
    TComponent* owner_ = nullptr;
    ModuleManager* connection_ = nullptr;
    UIModuleShared context_;
    TFelugyeletDMod* dmod_ = nullptr;
};

class TFelugyeletGuiForm;

class FelugyeletGuiModule : public ProgramGuiModule {
public:
    explicit FelugyeletGuiModule(const char* argument);
    ~FelugyeletGuiModule() override;

    bool Init(const UIModuleShared& context) override;
    void BuildUI() override;
    void TeardownUI() override;
    void OnNotify(int code, void* argument) override;

    FelugyeletGuiFront* Front() { return &front_; }
    // The published fronts of the master-data (104) and partner (105) modules, or null.
    UIModulePublics* TorzsFront() const { return torzsFront_; }
    UIModulePublics* PartnerFront() const { return partnerFront_; }
    MessageboxMachine* MessageBoxes() const { return messageBoxes_; }

    // The installation's registered number and name ("regszam", "regnev" of the module's
    // parameters; 0 and empty by default).
    int RegisteredNumber() const;
    AnsiString RegisteredName() const;

private:
    FelugyeletGuiFront front_;
    UIModulePublics* torzsFront_ = nullptr;
    UIModulePublics* partnerFront_ = nullptr;
};

// Registers the factory of "felugyelet" (the single FelugyeletGuiModule) with the module registry.
void RegisterFelugyeletModule();
