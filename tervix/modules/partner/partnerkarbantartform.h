// "Partnerek karbantartása": the partner module's maintenance window with the introduction and
// the rebuild of the missing partner name keys.
#pragma once
#include "platform/vcl/stdctrls.h"
#include "tervix/forms/karbantartform.h"

class PartnerGuiModule;

// "Partner nevek frissítése": stores the name key of every partner that lacks it.
class TPartnerNevKarbFrame : public TQzKarbantartasFrame {
public:
    TPartnerNevKarbFrame(TDbBaseForm* window, PartnerGuiModule* module);
    // The service's result (0 done); a success or error box.
    int btnRunClick();
    TButton* btnRun;

private:
    PartnerGuiModule* module_;
};

class TPartnerKarbantartForm : public TKarbantartForm {
public:
    TPartnerKarbantartForm(TComponent* owner, PartnerGuiModule* module);
    TPartnerNevKarbFrame* nevFrame;
};

extern TPartnerKarbantartForm* PartnerKarbantartForm;

// Front function 6: opens the window (right level 8 on module 11), once.
bool OpenPartnerKarbantartas(PartnerGuiModule* module, void* request);
