// "Termékek törlése": the maintenance frame that deletes products in bulk (the blocked ones, a
// product group, or a code range) in one transaction of the bulk product maintenance. Products
// that stock documents name are kept and counted.
#pragma once
#include "platform/vcl/dbctrls.h"
#include "platform/vcl/stdctrls.h"
#include "tervix/db/datasets/anyag/kodtablacds.h"
#include "tervix/db/datasets/anyag/termekkarbantartascds.h"
#include "tervix/forms/karbantartform.h"

class TorzsGuiModule;
class TQzDBEdit;

class TTermekTorlesFrame : public TQzKarbantartasFrame {
public:
    TTermekTorlesFrame(TDbBaseForm* window, TorzsGuiModule* module);
    // Fills the group list and starts in the blocked-products range.
    void refreshFrame() override;
    // Deletes the chosen range and reports it. A group range without a group, or a code range
    // without a code from, is refused (-1) without a call; otherwise the service's result.
    int btnTorlesClick();
    // Choosing a group clears the code range.
    void cikkcsoportClick();

    TDBRadioGroup* grpMod;
    TDBLookupComboBox* cbCikkcsoport;
    TQzDBEdit* edKodtol;
    TQzDBEdit* edKodig;
    TButton* btnTorles;
    TTermekKarbantartasCDS* params = nullptr;
    TDBWCikkcsoportCDS* cikkcsoportok = nullptr;

private:
    TorzsGuiModule* module_;
};
