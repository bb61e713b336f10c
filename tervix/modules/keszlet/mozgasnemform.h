// The movement types "Mozgásnemek": a code screen of the stock database whose new types need the
// switch `DbEditor`; and the maintenance frame that restores the built-in movement types.
#pragma once
#include "tervix/forms/karbantartform.h"
#include "tervix/modules/common/codescreen.h"

class KeszletGuiModule;
class TDBWMozgasnemCDS;

class TMozgasnemForm : public TCodeScreenForm {
public:
    TMozgasnemForm(TComponent* owner, KeszletGuiModule* module);
    // Without `DbEditor` the error "Újabb mozgásnemeket nem lehet felvenni!": false.
    bool newRec() override;

protected:
    bool beforeCheck() override;

private:
    void refuseNew();
};

extern TCodeScreenForm* MozgasnemForm;

// Front function 4: the function right (level 8, module 1, the parameter company), no select mode.
bool OpenMozgasnemForm(KeszletGuiModule* module, void* request);

// "Mozgásnemek helyreállítása": the movement types of the stock database and the button that
// puts the built-in ones (1, 2, 3, 5) back in place of all.
class TMozgasnemKarbanFrame : public TQzKarbantartasFrame {
public:
    TMozgasnemKarbanFrame(TDbBaseForm* window, KeszletGuiModule* module);
    void refreshFrame() override;
    void btnGyariMozgasnemClick(TObject* sender);

    TLabel* labCaption;
    TButton* btnGyariMozgasnem;
    TGroupBox* grpMozgasnem;
    TDBGrid* gridMozgasnem;
    TDBWMozgasnemCDS* mozgasnemek = nullptr;
    TDataSource* mozgasnemSource = nullptr;

private:
    KeszletGuiModule* module_;
    std::unique_ptr<GridCustomizer> customizer_;
};
