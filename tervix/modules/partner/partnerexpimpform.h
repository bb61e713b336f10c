// "Partner export/import": the window of the partner module that writes every partner into a
// text sheet and loads partners from one, on two tabs ("Partner export", "Partner import").
#pragma once
#include "platform/vcl/stdctrls.h"
#include "tervix/forms/karbantartform.h"
#include "tervix/modules/torzs/sheet/sheetframe.h"

class PartnerGuiModule;
class PartnerExpImp;
class TDBCheckBox;

class TPartnerExpFrame : public TSheetJobFrame {
public:
    TPartnerExpFrame(TDbBaseForm* host, PartnerGuiModule* module);
    PartnerExpImp* Job() const;
    TCheckBox* chkTiltottak;

protected:
    void beforeRun() override;
    void reportSuccess() override;
};

class TPartnerImpFrame : public TSheetJobFrame {
public:
    TPartnerImpFrame(TDbBaseForm* host, PartnerGuiModule* module);
    PartnerExpImp* Job() const;
    TCheckBox* chkEgyesevel;  // hidden, without effect

protected:
    void reportSuccess() override;
};

class TPartnerExpImpForm : public TDbFramesForm {
public:
    TPartnerExpImpForm(TComponent* owner, PartnerGuiModule* module);
    TPartnerExpFrame* expFrame;
    TPartnerImpFrame* impFrame;
};

extern TPartnerExpImpForm* PartnerExpImpForm;

// Front function 7: opens the window (right level 8 on module 11), once.
bool OpenPartnerExpImp(PartnerGuiModule* module, void* request);
