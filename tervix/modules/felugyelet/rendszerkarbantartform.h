// The system maintenance window "Rendszer karbantartása" with its one frame, the company data
// repair "Cég adat javítása": the first company record is put back into an empty base state (id
// 1, name "Saját cég") once the user agreed.
#pragma once
#include "platform/vcl/stdctrls.h"
#include "tervix/forms/karbantartform.h"

class FelugyeletGuiModule;
class TFelugyeletDMod;

class TCegResetKarbFrame : public TQzKarbantartasFrame {
public:
    TCegResetKarbFrame(TDbBaseForm* window, TFelugyeletDMod* dmod);
    // The repair; it asks first. An open own company window reads the company again afterwards.
    void btnStart2Click(TObject* sender);

    TLabel* labCim;
    TLabel* labLeiras;
    TPanel* panEgyceg;
    TButton* btnStart2;
    TPanel* panCegek;
    TButton* btnStart;

private:
    TFelugyeletDMod* dmod_;
};

class TRendszerKarbantartForm : public TKarbantartForm {
public:
    TRendszerKarbantartForm(TComponent* owner, FelugyeletGuiModule* module);
    TCegResetKarbFrame* cegReset;

private:
    TFelugyeletDMod* dmod_;
};

extern TRendszerKarbantartForm* RendszerKarbantartForm;
