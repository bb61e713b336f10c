// The invoice GUI module "szamla": the module object, its registration over the stub of the same
// name, the user-interface build (the module menu and navigator node only for product 7), the
// release and reattach notifications and the module's image lists.
#pragma once
#include "tervix/forms/central/programmodule.h"
#include "tervix/forms/central/tervixguiform.h"
#include "tervix/modules/szamla/szamlafront.h"

// The invoice module's shared image lists (imgShared32 holds "SzamlaModul.bmp").
class TSzamlaGuiForm : public TModuleImageHolder {
public:
    explicit TSzamlaGuiForm(TComponent* owner);
    void LoadImages(const UIModuleShared& context);
};
extern TSzamlaGuiForm* SzamlaGuiForm;

class SzamlaGuiModule : public ProgramGuiModule {
public:
    explicit SzamlaGuiModule(const char* argument);
    ~SzamlaGuiModule() override;

    bool Init(const UIModuleShared& context) override;
    void BuildUI() override;
    void TeardownUI() override;
    // 4 closes the data module, 5 opens it again; every code binds the master-data, partner and
    // stock fronts anew.
    void OnNotify(int code, void* argument) override;

    SzamlaGuiFront* Front() { return &front_; }
    UIModulePublics* TorzsFront() const { return torzsFront_; }
    UIModulePublics* PartnerFront() const { return partnerFront_; }
    UIModulePublics* KeszletFront() const { return keszletFront_; }
    MessageboxMachine* MessageBoxes() const { return messageBoxes_; }

    // The module's main menu and navigator node (product 7).
    void addMainMenuEntries(UIModuleInfo* info);
    void addNavigatorEntries(UIModuleInfo* info);

private:
    SzamlaGuiFront front_;
    UIModulePublics* torzsFront_ = nullptr;
    UIModulePublics* partnerFront_ = nullptr;
    UIModulePublics* keszletFront_ = nullptr;
};

// Registers the factory under "szamla" (over the stub); the registration also runs when the
// library is loaded.
void RegisterSzamlaModule();
// The module singleton, or null: `GetSzamlaGuiModule` (tervix/forms/modulebinding.h).
SzamlaGuiModule* GetSzamlaGuiModule();
